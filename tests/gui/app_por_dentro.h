// The window core's state that tests stand in for or look at: the close having begun, the
// media library's release and the start of a restart's new copy (replaced by a hang or a
// failure), the answer of the last dialog, the icon, the splash, the screen watch and whether
// a save waits.
#pragma once

#include "app/almacen_config.h"
#include "app/ventana/app.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <utility>

struct AppPorDentro {
  static bool& cerrando(App& a) { return a.cerrando_; }
  static std::function<void()>& liberar_vlc(App& a) { return a.liberar_vlc_; }
  static std::function<int(const std::vector<std::string>&)>& lanzar_copia(App& a) { return a.lanzar_copia_; }
  static bool& respuesta_modal(App& a) { return a.modal_res_; }
  static const std::vector<std::shared_ptr<tk::Foto>>& icono(const App& a) { return a.icono_; }
  static const std::string& splash(const App& a) { return a.splash_; }
  static double splash_desde(const App& a) { return a.splash_t0_; }
  static bool vigila_pantallas(const App& a) { return a.vigila_pantallas_; }
  static bool guardado_pendiente(const App& a) { return a.cfg_job_ && a.cfg_job_->pendiente(); }
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  template <class... A>
  static decltype(auto) icono_ventana(App& x, A&&... a) { return x._icono_ventana(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) fin_splash(App& x, A&&... a) { return x._fin_splash(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) al_frente(App& x, A&&... a) { return x._al_frente(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) vigilar_pantallas(App& x, A&&... a) { return x._vigilar_pantallas(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) flush_config(App& x, A&&... a) { return x._flush_config(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) cmd_propio(A&&... a) { return App::_cmd_propio(std::forward<A>(a)...); }
};
