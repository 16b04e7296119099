// The rules of the mask mini-player window, apart from any window: its pixels for the screen,
// where it opens and how it stays on screen, the channel label it wears, its size cycle and
// wheel, the press-or-drag decision and the video hole it cuts. Pure; any thread.
//
// Placement. The mask opens where the user left it when that box's centre lies on a connected
// monitor and that monitor is the main window's; otherwise in the bottom-right corner of the
// main window's work area, 24 pixels in. A saved centre on no monitor (one unplugged since)
// never falls back to the nearest monitor. Any move that lays the mask out keeps it inside the
// work area of the monitor nearest its centre (left and top edges win when it does not fit).
//
// Label. The logo (cropped to its visible part, on a soft white halo) then the name in capitals
// with a dark shadow, never wider than a given width: the type shrinks down to 0.62 of the
// nominal height, then the name loses characters behind an ellipsis, and a name of two
// characters or fewer that still does not fit is dropped.
#pragma once

#include "mascaras/zonas.h"
#include "plataforma/monitores.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mascara {

// Bytes B, G, R, A per pixel, colours multiplied by alpha (rounded down), rows top to bottom.
std::vector<std::uint8_t> premultiplicar_bgra(const imagen::Imagen& im);

// The 32-bit flag word `actual` with `quitar` cleared then `poner` set, as the signed value
// with the same bit pattern (bit 31 makes it negative).
std::int32_t estilo(std::uint32_t actual, std::uint32_t quitar, std::uint32_t poner);

// --- placement. Areas are (l, t, r, b), r and b one past the last column and row.
struct Area {
  int l = 0, t = 0, r = 0, b = 0;
  friend bool operator==(const Area&, const Area&) = default;
};
Area area_de(const plataforma::Monitor& m);
// The index in `lista` of the monitor under the point: with `cercano`, the nearest one when
// none holds it; without, none.
std::optional<std::size_t> monitor_de_punto(const std::vector<plataforma::Monitor>& lista, double x, double y,
                                            bool cercano = true);
// The monitor of a window: the one holding its centre, else the nearest.
std::optional<std::size_t> monitor_de_ventana(const std::vector<plataforma::Monitor>& lista,
                                              const plataforma::Rect& ventana);
// Where the mask of about `tam_aprox` opens. `ventana_app` is the main window, none when it
// cannot be had (then 100, 100).
std::pair<int, int> posicion_inicial(const std::vector<plataforma::Monitor>& lista,
                                     const std::optional<plataforma::Rect>& ventana_app,
                                     const std::optional<std::array<double, 2>>& guardada,
                                     std::pair<int, int> tam_aprox, int margen = 24);
// The corner (x, y) of a w × h window moved inside its monitor's work area.
std::pair<int, int> dentro_de_pantalla(const std::vector<plataforma::Monitor>& lista, int x, int y, int w, int h);

// --- size
// 1.0, 0.75 and 0.55 are the sizes; anything else stored counts as 0.75.
double tam_normal(double tam);
// The right-click cycle 1.0 → 0.75 → 0.55 → 1.0; another value goes to 1.0.
double tam_siguiente(double tam);
// Control+wheel: one size up (n > 0) or down (n < 0) from tam, no wrap-around; a tam outside
// the sizes counts as the middle one. n == 0 gives tam.
double tam_rueda(double tam, long n);

// --- pointer: a press turns into a drag once it has travelled 4 pixels (|dx| + |dy|).
struct Arrastre {
  int px = 0, py = 0;  // pointer at the press, screen
  int mx = 0, my = 0;  // mask corner at the press
  bool movido = false;
  std::optional<AccionBoton> accion;  // the button pressed on the art, if any
};
// The corner to move the mask to for the pointer at (x, y), or none (still a click).
std::optional<std::pair<int, int>> arrastrar(Arrastre& a, int x, int y);

// --- the video hole
struct Hueco {
  std::array<int, 4> caja{};  // x0, y0, x1, y1 in art pixels, x1 and y1 exclusive
  Gris forma;                 // the hole grown by 2 pixels, cropped to caja: 255 inside
};
// The hole of zonas in a w × h art, grown by two pixels on every side. Throws
// std::runtime_error when the art has no hole.
Hueco hueco_video(const Zonas& zonas, int w, int h);

// --- label
// Sizes from the scale: label height, band half height, width cap, ring width.
int alto_rotulo(double esc);
int tope_rotulo(double esc);
int grosor_anillo(double esc);

// Shrinks, then cuts, `t` (already in capitals) until its ink width fits `resto`. `tinta`
// measures the ink width of a text at a font size. Returns the font size and the text kept.
struct Ajuste {
  int px = 0;
  std::string texto;
};
Ajuste ajustar_rotulo(std::string t, int alto, int resto, const std::function<int(const std::string&, int)>& tinta);

// The label picture: see the file's head. `familia` is the theme's font family ("" for the
// program's fallback face); `color` "#RRGGBB".
imagen::Imagen rotulo_img(std::string_view texto, const imagen::Imagen* logo, int alto, int ancho_max,
                          std::string_view color, std::string_view familia);

// The frame of the art window: the art with the label centred on its spot and, around every
// button of `encima`, a white then an amber ring. With `pausa` the play button shows the play
// icon instead of the pause icon, on its own body colour.
imagen::Imagen componer(const imagen::Imagen& arte, const Zonas& zonas, double esc, std::string_view titulo,
                        const imagen::Imagen* logo, const Encima& encima,
                        std::string_view familia, bool pausa = false);

}  // namespace mascara
