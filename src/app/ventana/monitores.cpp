/*
 * Joins Tk's answers about a window with the platform's monitor list to give the rectangles that
 * window placement works with. area_de_trabajo picks a monitor by point or by window and turns its
 * work area into edges, which clamp_area takes to fit a rectangle inside. geometria_monitor_actual
 * makes the same choice by window but reports the whole monitor. Nothing is kept between calls, so
 * each one measures the window anew.
 */
#include "app/ventana/monitores.h"

#include "app/registro.h"
#include "plataforma/monitores.h"
#include "tk/tk.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {

struct RectVentana {
  int x, y, w, h;
};

RectVentana rect_de(std::string_view widget) {
  tk::Obj w(widget);
  return {tk::llamar({"winfo", "rootx", w}).entero(), tk::llamar({"winfo", "rooty", w}).entero(),
          tk::llamar({"winfo", "width", w}).entero(), tk::llamar({"winfo", "height", w}).entero()};
}

long long interseccion(const plataforma::Rect& a, const RectVentana& b) {
  long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  // Both spans are tested before multiplying: apart on both axes, spans of -10 and -20 would
  // otherwise give an overlap of 200.
  return (w > 0 && h > 0) ? w * h : 0;
}

// The monitor that holds most of the window, else the one nearest to its centre.
std::optional<plataforma::Monitor> monitor_de_ventana(std::string_view widget) {
  RectVentana r = rect_de(widget);
  auto lista = plataforma::monitores();
  const plataforma::Monitor* mejor = nullptr;
  long long mayor = 0;
  for (const auto& m : lista) {
    long long a = interseccion(m.geometria, r);
    // Strictly greater: on a tie the first monitor listed wins, and one without overlap is not
    // chosen, which leaves the nearest-monitor search to answer.
    if (a > mayor) {
      mayor = a;
      mejor = &m;
    }
  }
  if (mejor) return *mejor;
  return plataforma::monitor_cercano(lista, r.x + r.w / 2, r.y + r.h / 2);
}

int truncar(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

Area area_de_trabajo(std::string_view widget, std::optional<Punto> punto) {
  try {
    std::optional<plataforma::Monitor> m;
    if (punto) {
      m = plataforma::monitor_cercano(truncar(punto->x), truncar(punto->y));
    } else if (!widget.empty()) {
      m = monitor_de_ventana(widget);
    }
    // A monitor whose work area has no size counts as no answer, and Tk's screen size is used.
    if (m && m->trabajo.w > 0 && m->trabajo.h > 0) {
      const auto& t = m->trabajo;
      return {t.x, t.y, t.x + t.w, t.y + t.h};
    }
  } catch (const std::exception& e) {
    log_error_lim("_area_trabajo", std::string("_area_trabajo: ") + e.what());
  }
  try {
    if (!widget.empty()) {
      tk::Obj w(widget);
      return {0, 0, tk::llamar({"winfo", "screenwidth", w}).entero(),
              tk::llamar({"winfo", "screenheight", w}).entero()};
    }
  } catch (const tk::Error&) {
    // The widget has gone: the standard size below answers.
  }
  return {0, 0, 1280, 720};
}

std::pair<int, int> clamp_area(const Area& area, double x, double y, int w, int h, int margen) {
  int xi = truncar(x), yi = truncar(y);
  // The lower bound is applied last, so a rectangle too big for the area keeps its left edge
  // visible: area 0 to 1000, w 1200, margin 0 gives min(x, -200), then 0.
  xi = std::max(area.x1 + margen, std::min(xi, area.x2 - w - margen));
  yi = std::max(area.y1 + margen, std::min(yi, area.y2 - h - margen));
  return {xi, yi};
}

bool pantalla_existe(Punto punto) {
  try {
    return plataforma::monitor_en(truncar(punto.x), truncar(punto.y)).has_value();
  } catch (...) {
    // Screens that cannot be read: the window takes its default place, as for a screen unplugged.
    return false;
  }
}

std::optional<Geometria> geometria_monitor_actual(std::string_view widget) {
  try {
    auto m = monitor_de_ventana(widget);
    if (!m) return std::nullopt;
    const auto& g = m->geometria;
    return Geometria{g.x, g.y, g.w, g.h};
  } catch (const std::exception& e) {
    log_error(std::string("_obtener_geom_monitor_actual: ") + e.what());
    return std::nullopt;
  }
}


}  // namespace app
