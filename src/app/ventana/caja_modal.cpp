/*
 * Builds the box in a fixed order: window, content from `llenar`, check of the first focus stop,
 * keyboard contract, and the grab last, so that a failure while filling leaves no grab behind. The
 * path returned is the caller's to destroy.
 */
#include "app/ventana/caja_modal.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/escala.h"
#include "tk/tk.h"
#include "ui/emergentes.h"

#include <optional>
#include <stdexcept>

using tk::Obj;

namespace app {

std::string caja_modal(App& app, std::string_view prefijo, int w, int h,
                       const std::function<TeclasCaja(const std::string& caja)>& llenar) {
  const std::string top = tk::nombre_nuevo(prefijo);
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(app::C["line"]), "-highlightcolor", Obj(app::C["line"])});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  app.emergentes()->centrar_en_app(top, app::dp(w), app::dp(h));
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  tk::llamar({"raise", Obj(top)});
  // A failure halfway takes the box down with it, and the failure goes on up.
  const auto deshacer = [&top] { tk::llamar_si_vive({"destroy", Obj(top)}); };
  std::optional<TeclasCaja> t;
  try {
    t.emplace(llenar(top));
  } catch (...) {
    deshacer();
    throw;
  }
  // The first stop must be the box itself or a living widget inside it. The added "." matters:
  // without it, ".caja10.b" would pass as a child of ".caja1".
  if (t->primero != top && (!t->primero.starts_with(top + ".") || !tk::existe(t->primero))) {
    deshacer();
    throw std::logic_error("la caja " + top + " no tiene su primera parada: '" + t->primero + "'");
  }
  app.emergentes()->contrato_teclado(top, {.aceptar = t->aceptar, .cancelar = t->cancelar, .primero = t->primero});
  tk::llamar_si_vive({"grab", "set", Obj(top)});
  return top;
}

}  // namespace app
