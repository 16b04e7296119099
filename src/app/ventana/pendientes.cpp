#include "app/ventana/pendientes.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/cierre.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/esqueleto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

Emergentes::Emergentes(App& app) : app_(app) {}

std::pair<int, int> Emergentes::_centrar_en_app(const std::string& top, int w, int h) {
  (void)app_;
  const app::Area a = app::_area_trabajo(".");
  w = std::min(w, a.ancho());
  h = std::min(h, a.alto());
  double cx = a.x1 + (a.ancho() - w) / 2.0, cy = a.y1 + (a.alto() - h) / 2.0;
  try {
    const std::string estado = tk::llamar({"wm", "state", "."}).str();
    if (estado != "withdrawn" && estado != "iconic" && tk::llamar({"winfo", "ismapped", "."}).entero()) {
      const int rx = tk::llamar({"winfo", "rootx", "."}).entero(), ry = tk::llamar({"winfo", "rooty", "."}).entero();
      const int rw = tk::llamar({"winfo", "width", "."}).entero(), rh = tk::llamar({"winfo", "height", "."}).entero();
      if (app::_pantalla_existe(app::Punto{rx + rw / 2.0, ry + rh / 2.0})) {
        cx = rx + (rw - w) / 2.0;
        cy = ry + (rh - h) / 2.0;
      }
    }
  } catch (const tk::Error&) {
  }
  auto [x, y] = app::_clamp_area(a, cx, cy, w, h);
  tk::llamar({"wm", "geometry", top,
              std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y)});
  return {x, y};
}

std::optional<app::HiloSuelto> Recordatorios::_dejar_avisos() { return std::nullopt; }
