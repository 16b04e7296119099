// The borderless modal dialog of the update windows, which other dialogs share: a top-level
// window without the window manager's frame, on top of the main window and holding the
// application's input grab until it is destroyed; the fitting of such a dialog's height to
// its content; and an update's release notes as the dialogs show them. UI thread only.
#pragma once

#include <string>

class App;

namespace actualizador {
struct InfoActualizacion;
}

namespace ui {

// Fits the height of `top` to what its content asks (never lower than it is now, never
// taller than 85 % of the work area) and centres it again, dp(w) wide, or `w` screen pixels
// wide when `esc` is false.
void ajustar_alto(App& app, const std::string& top, int w = 480, bool esc = true);

// The notes of `info` as bullets (see actualizador::notas_texto); "" when there are none.
std::string notas_act(const actualizador::InfoActualizacion& info);

}  // namespace ui
