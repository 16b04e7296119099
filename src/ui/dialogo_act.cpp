#include "ui/dialogo_act.h"

#include "app/ventana/app.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "servicio/actualizador.h"
#include "tk/tk.h"
#include "ui/emergentes.h"

#include <algorithm>

namespace ui {

using tk::Obj;

std::string toplevel_act(App& app, int w, int h) {
  static int n = 0;
  const std::string top = ".dialogo_act" + std::to_string(++n);
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(app::C["line"]), "-highlightcolor", Obj(app::C["line"])});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  app.emergentes->_centrar_en_app(top, app::dp(w), app::dp(h));
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  tk::llamar({"raise", Obj(top)});
  try {
    tk::llamar({"focus", "-force", Obj(top)});
    tk::llamar({"grab", "set", Obj(top)});
  } catch (const tk::Error&) {
    // Another application holds the grab, or the window is not viewable yet: it still shows.
  }
  return top;
}

void ajustar_alto(App& app, const std::string& top, int w, bool esc) {
  if (!tk::existe(top)) return;
  tk::actualizar(true);
  const app::Area a = app.emergentes->_area_app();
  const int tope = static_cast<int>(0.85 * (a.y2 - a.y1));
  int alto = std::max(tk::llamar({"winfo", "height", Obj(top)}).entero(),
                      tk::llamar({"winfo", "reqheight", Obj(top)}).entero());
  alto = std::min(alto, tope);
  app.emergentes->_centrar_en_app(top, esc ? app::dp(w) : w, alto);
}

std::string notas_act(const actualizador::InfoActualizacion& info) { return actualizador::notas_texto(info); }

}  // namespace ui
