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
  rail = body + ".rail";
  tk::llamar({"frame", Obj(rail), "-background", C["rail"], "-width", app::dp(62)});
  tk::llamar({"pack", "propagate", Obj(rail), 0});
  tk::llamar({"pack", Obj(rail), "-side", "left", "-fill", "y"});
  const std::string espacio = rail + ".espacio";
  tk::llamar({"frame", Obj(espacio), "-height", 8, "-background", C["rail"]});
  tk::llamar({"pack", Obj(espacio), "-side", "top"});
  add("home", "home", "Inicio", "top", d);
  add("guia", "guia", "Guía Deportiva · partidos y dónde verlos", "top", d);
  add("search", "search", "Buscar", "top", d);
  add("fav", "fav", "Favoritos", "top", d);
  add("recent", "recent", "Recientes", "top", d);
  const std::string sep = rail + ".sep";
  tk::llamar({"frame", Obj(sep), "-height", 1, "-background", C["line"]});
  tk::llamar({"pack", Obj(sep), "-side", "top", "-fill", "x", "-padx", 14, "-pady", 6});
  add("live", "tv", "TV en vivo", "top", d);
  add("vod", "movie", "Películas", "top", d);
  add("series", "series", "Series", "top", d);
  add("stats", "stats", "Estadísticas · tablas, rankings y tu equipo", "top", d);
  add("conexion", "settings", "Conexión", "bottom", d);
  d.enlazar(rail, "<Configure>", [this](const tk::Evento&) { ajustar_rail(); }, false);
}

void Rail::add(const std::string& clave, const char* icono, const char* tip, const char* side, tk::Dueno& d) {
  Boton b;
  b.fila = rail + ".b" + std::to_string(rail_btn.size());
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
  filas_rail.push_back(b.fila);
  rail_btn.emplace_back(clave, std::move(b));
}

const Rail::Boton* Rail::boton(const std::string& clave) const {
  for (const auto& [k, b] : rail_btn)
    if (k == clave) return &b;
  return nullptr;
}

void Rail::ajustar_rail() {
  try {
    const int alto = tk::llamar({"winfo", "height", Obj(rail)}).entero();
    const int h = esqueleto::alto_fila_rail(alto, static_cast<int>(filas_rail.size()), [](double n) { return app::dp(n); });
    for (const auto& f : filas_rail) {
      if (tk::llamar({Obj(f), "cget", "-height"}).entero() == h) continue;
      tk::llamar({Obj(f), "configure", "-height", h});
      ++filas_ajustadas;
    }
  } catch (const tk::Error&) {
    // The rail went during the layout.
  }
}

void Rail::rail_click(const std::string& clave) {
  if (const auto s = seccion_de(clave)) app_.navegacion()->ir(*s);
  // The box takes the keyboard once the click is over: the window's own click handling,
  // which runs after this, gives the keyboard back to the window.
  if (clave == "search") app_.after(0, [&app = app_] { app.controles()->zona_ir("search"); });
}

void Rail::_rail_hover(const std::string& clave, bool dentro) {
  const Boton* b = boton(clave);
  if (!b || clave == palabra(app_.navegacion()->seccion())) return;
  const std::string& fondo = C[dentro ? "bg2" : "rail"];
  tk::llamar({Obj(b->fila), "configure", "-background", fondo});
  tk::llamar({Obj(b->icono), "configure", "-background", fondo, "-foreground", C[dentro ? "blanco" : "t2"]});
  rail_bordes();
}

void Rail::marcar_rail(Seccion sel) {
  for (const auto& [k, b] : rail_btn) {
    const bool si = k == palabra(sel);
    tk::llamar({Obj(b.fila), "configure", "-background", C[si ? "bg2" : "rail"]});
    tk::llamar({Obj(b.icono), "configure", "-background", C[si ? "bg2" : "rail"], "-foreground", C[si ? "blanco" : "t2"]});
    tk::llamar({Obj(b.barra), "configure", "-background", C[si ? "rojo" : "rail"]});
  }
  rail_bordes();
}

void Rail::rail_bordes() {
  for (std::size_t n = 0; n < rail_btn.size(); ++n) {
    const auto& b = rail_btn[n].second;
    const bool anillo = app_.controles()->zona() == "rail" && static_cast<int>(n) == app_.controles()->cursor_rail();
    const std::string color = anillo ? C["rojo"] : tk::llamar({Obj(b.fila), "cget", "-background"}).str();
    tk::llamar({Obj(b.fila), "configure", "-highlightbackground", Obj(color)});
  }
}
