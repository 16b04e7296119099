// UI scale and design pixels: lengths are written for 96 pixels per inch and turned into
// screen pixels with dp (UI scale) or dpp (UI scale and panel factor).
#pragma once

#include "app/ventana/monitores.h"

#include <optional>
#include <string_view>

namespace app {

// Written once, by the main window's scale step, before any worker exists; read-only after.
extern double ESC;  // 1.0-3.0, two decimals
extern double PAN;  // 0.6-1.0

// n × ESC, rounded to the nearest integer, exact halves to the even neighbour.
int dp(double n);
// n × ESC × PAN, rounded the same way.
int dpp(double n);

// Pixels per inch over 96, correctly rounded to two decimals (ties to even), within 1.0-3.0.
double escala_de_ppp(double pixeles_por_pulgada);
// KUVO_PANTALLA's pretended work area: "1366x768" gives (0, 0, 1366, 768); nullopt otherwise.
std::optional<Area> area_fingida(std::string_view texto);
// The panel factor for a work area at a UI scale.
double factor_panel(const Area& area, double esc);

// The scale step, run by the main window right after its root window exists: applies
// KUVO_ESCALA to Tk's scaling, measures ESC, finds the work area (or KUVO_PANTALLA's) and
// sets PAN. Returns the work area used, for the window's first size.
Area paso_escala(std::string_view raiz = ".");

}  // namespace app
