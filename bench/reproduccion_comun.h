// Shared by the playback benchmarks: a data folder of their own, the fake panel with its
// ffmpeg-made live stream, libVLC loaded as the program loads it, and helpers that run the Tk
// event loop. Needs an X display (xvfb-run -a).
#pragma once

#include "cifras.h"
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "plataforma/carpetas.h"
#include "plataforma/proceso.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/carpeta_temporal.h"
#include "texto/json.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// What libVLC's modules keep past their unloading is not the benchmark's concern.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace banco {

using cifras::mediana;
using cifras::ms_desde;

using reloj = std::chrono::steady_clock;

// Pumps Tk events until cond holds; false after `limite_ms`.
inline bool hasta(const std::function<bool()>& cond, int limite_ms = 20000) {
  const auto fin = reloj::now() + std::chrono::milliseconds(limite_ms);
  while (!cond()) {
    if (reloj::now() > fin) return false;
    tk::actualizar();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

// The real event loop for `ms`, as the program's mainloop runs it.
inline void bucle_durante(int ms) {
  tk::llamar({"after", ms, "set", "::kuvo_banco_fin", 1});
  tk::llamar({"vwait", "::kuvo_banco_fin"});
}

// CPU seconds of the whole process so far.
inline double cpu_s() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's setting: folders, log, Tk, libVLC, the fake panel with a few channels.
class Entorno {
 public:
  Entorno() {
    tk::preparar_x();
    plataforma::acotar_arenas();
    tk::iniciar();
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp.ruta() / "KuvoTV");
    app::abrir_registro(app::LOG_FILE);
    app::cargar_vlc(app::VLC_LOCAL);
    if (app::VLC_ERROR) throw std::runtime_error("libVLC: " + *app::VLC_ERROR);
    // No sound device and no graphics card under Xvfb.
    Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none"};
    fakes::XtreamFalso::preparar_medios();
  }

  // A panel served by another process, so that this one's CPU is the player's alone: the
  // window signs in to it and plays its first channel.
  struct PanelAparte {
    std::string panel, backend, usuario, clave, url_vivo, canal_id, canal_nombre;
  };
  std::optional<PanelAparte> aparte;

  std::string url_vivo(std::size_t i) const {
    if (aparte && i == 0) return aparte->url_vivo;
    return x.url_flujo(fakes::Seccion::vivo, x.catalogo().entradas(fakes::Seccion::vivo).at(i).id, "ts");
  }
  ItemPtr canal(std::size_t i) const {
    auto it = std::make_shared<ItemCatalogo>();
    it->poner_tipo(TipoItem::vivo);
    if (aparte && i == 0) {
      it->poner_id(aparte->canal_id);
      it->poner_nombre(aparte->canal_nombre);
      return it;
    }
    const auto& e = x.catalogo().entradas(fakes::Seccion::vivo).at(i);
    it->poner_id(std::to_string(e.id));
    it->poner_nombre(e.nombre);
    return it;
  }

  // The main window, signed in to the fake panel, on the live section with the video shown.
  std::unique_ptr<App> ventana() {
    fakes::backend_hacia(be, x.url());
    app::BACKEND = aparte ? aparte->backend : be.url();
    app::SERVIDOR = aparte ? aparte->panel : x.url();
    auto a = std::make_unique<App>();
    if (!a->reproductor()->jugador()) throw std::runtime_error("sin reproductor");
    const PaginaConexion& pc = a->esqueleto()->conexion();
    const std::string usuario = aparte ? aparte->usuario : x.cuenta().usuario;
    const std::string clave = aparte ? aparte->clave : x.cuenta().clave;
    for (auto [e, t] : {std::pair{pc.e_user(), usuario}, std::pair{pc.e_pass(), clave}}) {
      tk::llamar({e, "delete", 0, "end"});
      tk::llamar({e, "insert", 0, t});
    }
    a->sesion()->conectar();
    if (!hasta([&] { return a->sesion()->conectado(); })) throw std::runtime_error("no se pudo entrar al panel");
    a->reproductor()->poner_guia_web([](const std::string&) {
      return std::optional<std::pair<std::vector<apertura::Programa>, std::string>>();
    });
    // The sign-in may still lay out its own page: the live section is asked for until it shows.
    const std::string v = a->esqueleto()->browse().video();
    if (!hasta([&] {
          if (tk::llamar({"winfo", "ismapped", v}).entero() == 1) return true;
          if (a->navegacion()->seccion() != Seccion::vivo) a->navegacion()->ir(Seccion::vivo);
          return false;
        }))
      throw std::runtime_error("el video no está en pantalla");
    return a;
  }

  CarpetaTemporal tmp;
  static fakes::OpcionesXtream opciones_panel() {
    fakes::OpcionesXtream op;
    op.cuenta.formatos = {"ts", "m3u8"};
    op.cuenta.max_conexiones = 4;  // the corner box and the multiview's cells
    op.catalogo.canales = 4;
    op.catalogo.peliculas = 1;
    op.catalogo.series = 1;
    return op;
  }
  fakes::XtreamFalso x{opciones_panel()};
  fakes::ServidorFalso be;
};

struct CpuViendo {
  double pct;  // of one core
  int ancho, alto;  // of the video frame
};

// The signed-in main window plays the fake panel's first channel for `segundos`, its event loop
// with every timer it keeps: the process's CPU meanwhile and the video frame's size. `marca`,
// when given, is called as that time starts (false) and as it ends (true).
inline CpuViendo cpu_viendo_un_canal(Entorno& e, int segundos, const std::function<void(bool)>& marca = {}) {
  auto a = e.ventana();
  Reproductor& r = *a->reproductor();
  std::atomic<bool> visto{false};
  r.jugador()->al_primer_cuadro([&visto] { visto = true; });
  r.reproducir(e.canal(0));
  if (!hasta([&] { return visto.load(); })) throw std::runtime_error("programa: sin imagen");
  // The first-picture work (programme lookup, resolution) settles first.
  bucle_durante(3000);
  const std::string video = a->esqueleto()->browse().video();
  CpuViendo c{0, tk::llamar({"winfo", "width", video}).entero(), tk::llamar({"winfo", "height", video}).entero()};
  if (marca) marca(false);
  const double c0 = cpu_s();
  bucle_durante(segundos * 1000);
  c.pct = (cpu_s() - c0) / segundos * 100.0;
  if (marca) marca(true);
  return c;
}

// A bare Tk frame of the given size in a window of its own, mapped; its path.
inline std::string marco_propio(int w, int h) {
  tk::llamar({"toplevel", ".banco"});
  tk::llamar({"frame", ".banco.v", "-width", w, "-height", h, "-background", "black"});
  tk::llamar({"pack", ".banco.v"});
  if (!hasta([] { return tk::llamar({"winfo", "ismapped", ".banco.v"}).entero() == 1; }))
    throw std::runtime_error("el marco no está en pantalla");
  return ".banco.v";
}

inline unsigned long id_x(const std::string& w) {
  return std::stoul(tk::llamar({"winfo", "id", w}).str(), nullptr, 0);
}

}  // namespace banco
