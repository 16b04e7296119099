/*
 * Sizes a dialog to its content through the application's Emergentes, and passes release notes on
 * from the updater.
 */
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

void ajustar_alto(App& app, const std::string& top, int w, bool esc) {
  if (!tk::existe(top)) return;
  tk::actualizar(true);
  const app::Area a = app.emergentes()->area_app();
  const int tope = static_cast<int>(0.85 * (a.y2 - a.y1));
  int alto = std::max(tk::llamar({"winfo", "height", Obj(top)}).entero(),
                      tk::llamar({"winfo", "reqheight", Obj(top)}).entero());
  // The cap comes last and wins: in an area 1000 high, a window 300 high whose content asks 900
  // gets min(900, 850) = 850.
  alto = std::min(alto, tope);
  app.emergentes()->centrar_en_app(top, esc ? app::dp(w) : w, alto);
}

std::string notas_act(const actualizador::InfoActualizacion& info) { return actualizador::notas_texto(info); }

}  // namespace ui
