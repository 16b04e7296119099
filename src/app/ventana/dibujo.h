// Drawing and text helpers used on every repaint: icon glyphs, text fitted to a width,
// rounded rectangles, the navigation click and clock texts. UI thread, except fmt_t.
#pragma once

#include "tk/tk.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace app {

// Icon name to (private-use glyph of an icon font, plain character), UTF-8.
extern const std::map<std::string_view, std::pair<std::string_view, std::string_view>, std::less<>> ICONOS;
// Whether the private-use glyphs can be drawn; set once by the main window's font set-up.
extern bool MDL2;

// The glyph for `nombre`; std::out_of_range for a name outside ICONOS.
std::string ic(std::string_view nombre);

// Memo of recortar: (text, font name, font size as configured, width truncated) to the result.
using ClaveRecorte = std::tuple<std::string, std::string, int, long long>;
extern std::map<ClaveRecorte, std::string> RECORTES;
inline constexpr std::size_t RECORTES_MAX = 6000;

// `txt` when it fits `px` pixels in the Tk font `fuente`, else its longest beginning that
// fits followed by "…"; "" when px <= 10.
std::string recortar(std::string_view txt, std::string_view fuente, double px);
// The same with the measure given: `medir` gives a text's width; `tam` is the font's size.
std::string recortar(std::string_view txt, std::string_view nombre_fuente, int tam, double px,
                     const std::function<int(std::string_view)>& medir);

// A rounded rectangle as one smoothed canvas polygon; returns the item id. `opciones` are
// further item options by name (-fill, -outline, -tags ...).
int rrect(std::string_view cv, double x1, double y1, double x2, double y2, double r = 8,
          const std::vector<tk::Obj>& opciones = {});

// The navigation sound switch; follows the current profile's "sonidos".
class Sonidos {
 public:
  bool activos() const { return activo_; }
  void activar(bool si) { activo_ = si; }

 private:
  bool activo_ = true;
};
extern Sonidos SONIDOS;
// Plays the navigation click when sounds are on; silent on any failure.
void sonido();

// Milliseconds as "MM:SS", or "H:MM:SS" from an hour on; negative times are "00:00".
std::string fmt_t(double ms);

}  // namespace app
