// The frame's remembered size, timers and aspect key, which the tests set and read directly,
// and its own steps.
#pragma once

#include "reproduccion/formato_imagen.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"

#include <optional>
#include <string>
#include <utility>

struct SuperficiePorDentro {
  explicit SuperficiePorDentro(Superficie& s)
      : s_(s), prev_w(s.prev_video_w_), prev_h(s.prev_video_h_), aspecto(s.aspecto_), aspecto_job(s.aspecto_job_),
        reenganchar_job(s.reenganchar_job_), prev_geom(s.prev_geom_), fs_job(s.fs_job_) {}
  Superficie& s_;
  int& prev_w;
  int& prev_h;
  std::string& aspecto;
  tk::Temporizador& aspecto_job;
  tk::Temporizador& reenganchar_job;
  std::optional<formato_imagen::Rect>& prev_geom;
  tk::Temporizador& fs_job;
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  template <class... A>
  decltype(auto) hijos_vlc(A&&... a) { return s_._hijos_vlc(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) mascara_salir(A&&... a) { return s_._mascara_salir(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) filas_mas(A&&... a) { return s_._filas_mas(std::forward<A>(a)...); }
};
