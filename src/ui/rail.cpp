#include "ui/rail.h"

#include "app/ventana/app.h"
#include "app/constantes.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/esqueleto_reglas.h"
#include "ui/tip.h"
#include "catalogo/ventana/navegacion.h"
#include "ui/estilo.h"

using app::C;
using app::F;
using tk::Obj;

Rail::Rail(App& app, const std::string& body, tk::Dueno& d) : app_(app) {
  rail_ = body + ".rail";
  tk::llamar({"frame", Obj(rail_), "-background", C["rail"], "-width", app::dp(62)});
  tk::llamar({"pack", "propagate", Obj(rail_), 0});
  tk::llamar({"pack", Obj(rail_), "-side", "left", "-fill", "y"});
  const std::string espacio = rail_ + ".espacio";
  tk::llamar({"frame", Obj(espacio), "-height", 8, "-background", C["rail"]});
  tk::llamar({"pack", Obj(espacio), "-side", "top"});
  _add(Seccion::inicio, "home", "Inicio", "top", d);
  _add(Seccion::guia, "guia", "Guía Deportiva · partidos y dónde verlos", "top", d);
  _add(Seccion::busqueda, "search", "Buscar", "top", d);
  _add(Seccion::favoritos, "fav", "Favoritos", "top", d);
  _add(Seccion::recientes, "recent", "Recientes", "top", d);
  const std::string sep = rail_ + ".sep";
  tk::llamar({"frame", Obj(sep), "-height", 1, "-background", C["line"]});
  tk::llamar({"pack", Obj(sep), "-side", "top", "-fill", "x", "-padx", 14, "-pady", 6});
  _add(Seccion::vivo, "tv", "TV en vivo", "top", d);
  _add(Seccion::peliculas, "movie", "Películas", "top", d);
  _add(Seccion::series, "series", "Series", "top", d);
  _add(Seccion::estadisticas, "stats", "Estadísticas · tablas, rankings y tu equipo", "top", d);
  _add(Seccion::conexion, "settings", "Conexión", "bottom", d);
  d.enlazar(rail_, "<Configure>", [this](const tk::Evento&) { ajustar_rail(); }, false);
}

void Rail::_add(Seccion clave, const char* icono, const char* tip, const char* side, tk::Dueno& d) {
  Boton b;
  b.fila = rail_ + ".b" + std::to_string(rail_btn_.size());
  tk::llamar({"frame", Obj(b.fila), "-background", C["rail"], "-height", app::dp(52), "-highlightthickness", 2,
              "-highlightbackground", C["rail"], "-highlightcolor", C["rail"]});
  tk::llamar({"pack", "propagate", Obj(b.fila), 0});
  tk::llamar({"pack", Obj(b.fila), "-side", side, "-fill", "x"});
  b.barra = b.fila + ".barra";
  tk::llamar({"frame", Obj(b.barra), "-width", app::dp(3), "-background", C["rail"]});
  tk::llamar({"pack", Obj(b.barra), "-side", "left", "-fill", "y", "-pady", 12});
  b.icono = b.fila + ".icono";
  tk::llamar({"label", Obj(b.icono), "-text", Obj(app::ic(icono)), "-font", F["icon_l"], "-foreground", C["t2"],
              "-background", C["rail"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(b.icono), "-side", "left", "-expand", 1, "-fill", "both"});
  ui::Tip::crear(b.icono, tip);
  for (const auto& w : {b.fila, b.icono}) {
    d.enlazar(w, "<Button-1>", [this, clave](const tk::Evento&) { rail_click(clave); });
    d.enlazar(w, "<Enter>", [this, clave](const tk::Evento&) { _rail_hover(clave, true); });
    d.enlazar(w, "<Leave>", [this, clave](const tk::Evento&) { _rail_hover(clave, false); });
  }
  filas_rail_.push_back(b.fila);
  rail_btn_.emplace_back(clave, std::move(b));
}

const Rail::Boton* Rail::boton(Seccion clave) const {
  for (const auto& [k, b] : rail_btn_)
    if (k == clave) return &b;
  return nullptr;
}

void Rail::ajustar_rail() {
  try {
    const int alto = tk::llamar({"winfo", "height", Obj(rail_)}).entero();
    const int h = esqueleto::alto_fila_rail(alto, static_cast<int>(filas_rail_.size()), [](double n) { return app::dp(n); });
    for (const auto& f : filas_rail_) {
      if (tk::llamar({Obj(f), "cget", "-height"}).entero() == h) continue;
      tk::llamar({Obj(f), "configure", "-height", h});
      ++filas_ajustadas_;
    }
  } catch (const tk::Error&) {
    // The rail went during the layout.
  }
}

void Rail::rail_click(Seccion clave) {
  app_.navegacion()->ir(clave);
  // The box takes the keyboard once the click is over: the window's own click handling,
  // which runs after this, gives the keyboard back to the window.
  if (clave == Seccion::busqueda) app_.after(0, [&app = app_] { app.controles()->zona_ir(teclado::Zona::search); });
}

void Rail::_rail_hover(Seccion clave, bool dentro) {
  const Boton* b = boton(clave);
  if (!b || clave == app_.navegacion()->seccion()) return;
  const std::string& fondo = C[dentro ? "bg2" : "rail"];
  tk::llamar({Obj(b->fila), "configure", "-background", fondo});
  tk::llamar({Obj(b->icono), "configure", "-background", fondo, "-foreground", C[dentro ? "blanco" : "t2"]});
  rail_bordes();
}

void Rail::marcar_rail(Seccion sel) {
  for (const auto& [k, b] : rail_btn_) {
    const bool si = k == sel;
    tk::llamar({Obj(b.fila), "configure", "-background", C[si ? "bg2" : "rail"]});
    tk::llamar({Obj(b.icono), "configure", "-background", C[si ? "bg2" : "rail"], "-foreground", C[si ? "blanco" : "t2"]});
    tk::llamar({Obj(b.barra), "configure", "-background", C[si ? "rojo" : "rail"]});
  }
  rail_bordes();
}

void Rail::rail_bordes() {
  for (std::size_t n = 0; n < rail_btn_.size(); ++n) {
    const auto& b = rail_btn_[n].second;
    const bool anillo = app_.controles()->zona() == teclado::Zona::rail && static_cast<int>(n) == app_.controles()->cursor_rail();
    const std::string color = anillo ? C["rojo"] : tk::llamar({Obj(b.fila), "cget", "-background"}).str();
    tk::llamar({Obj(b.fila), "configure", "-highlightbackground", Obj(color)});
  }
}
