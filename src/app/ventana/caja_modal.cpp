#include "app/ventana/caja_modal.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/escala.h"
#include "tk/tk.h"
#include "ui/emergentes.h"

using tk::Obj;

namespace app {

std::string caja_modal(App& app, std::string_view prefijo, int w, int h) {
  const std::string top = tk::nombre_nuevo(prefijo);
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(app::C["line"]), "-highlightcolor", Obj(app::C["line"])});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  app.emergentes()->centrar_en_app(top, app::dp(w), app::dp(h));
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  tk::llamar({"raise", Obj(top)});
  app.emergentes()->dar_teclado(top);
  tk::llamar_si_vive({"grab", "set", Obj(top)});
  return top;
}

}  // namespace app
