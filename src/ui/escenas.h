// Theme scenes: each club and series theme brings a window background, a banner, a display
// font for titles, a card adornment style, ambient particles and accent colours. The pictures
// are made at the sizes the screens ask for and kept in one memo; the window background is
// made once for the whole window and cut into the piece behind each list or column. UI thread.
#pragma once

#include "imagen/imagen.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk {
class Foto;
}

namespace ui {

struct Escena {
  std::string_view img;      // base name of the picture files
  std::string_view estilo;   // card adornment style
  std::string_view part;     // ambient particles
  std::vector<std::string_view> colores;  // two for series, three for clubs (the third white)
  std::string_view fuente;   // display font family for titles
};

// Theme id to scene, in stored order; "grafito" has none.
extern const std::vector<std::pair<std::string_view, Escena>> ESCENAS;

// Group title and its theme ids, in the theme chooser's order.
extern const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> GRUPOS_TEMA;

// A display font of the themes: the family the scenes name, the file in assets/fuentes that
// serves it, and the family that file holds (where the named face could not be had, a close
// free face stands in under the same role).
struct FuenteTema {
  std::string_view familia;
  std::string_view archivo;
  std::string_view familia_real;
};
extern const std::array<FuenteTema, 7> FUENTES_TEMA;

// The theme the window is drawn in, "grafito" until the main window sets the saved one. One
// cell with one writer: poner_tema also refills the palette app::C from the same id, so the
// id every reader sees and the colours on screen never disagree. UI thread.
const std::string& tema_actual();
void poner_tema(std::string_view id);

// assets/escenas and assets/fuentes of the program folder.
std::filesystem::path carpeta_escenas();
std::filesystem::path carpeta_fuentes();

// How a W0 × H0 scene file becomes a w × h picture: scaled to w1 × h1 so that it covers the
// size, then cut at (x0, y0): the bottom edge, centred for "hero" and the right edge otherwise.
struct Recorte {
  int w1, h1, x0, y0;
  friend bool operator==(const Recorte&, const Recorte&) = default;
};
Recorte recorte_escena(int w0, int h0, int w, int h, std::string_view cual);

// The scene of the theme when it has one and its background file exists.
const Escena* escena(std::string_view tema);

// Registers the theme's display font for this process (once per file) and returns the family
// to ask Tk for, or nullopt.
std::optional<std::string> cargar_fuente_tema(std::string_view tema);

// The theme's picture of kind cual ("fondo" or "hero") covering ancho × alto, cropped to it,
// corners rounded to `redondeo` when not 0; null when there is none.
std::shared_ptr<tk::Foto> imagen_escena(std::string_view tema, int ancho, int alto,
                                        std::string_view cual = "fondo", int redondeo = 0);

// The piece of the window-wide background that lies behind `widget`, or null. tema empty:
// the current theme.
std::shared_ptr<tk::Foto> ambiente_en(std::string_view widget, std::string_view tema = {});

// The memo. Keys: (theme, kind, w, h, radius) -> photo or a remembered failure;
// (theme, PLANO, w, h) -> the cropped background as a picture; (theme, "trozo", W, H, x, y,
// w, h) -> the photo of a piece. Bounded by emptying: the whole memo above 12 keys that are
// not pieces at a new picture, the pieces above 24 keys at a new piece.
inline constexpr std::string_view PLANO = "#plano";
inline constexpr std::string_view TROZO = "trozo";
inline constexpr std::size_t MAX_IMAGENES = 12;
inline constexpr std::size_t MAX_CLAVES = 24;

struct ClaveEscena {
  std::string tema;
  std::string tipo;
  std::vector<int> medidas;
  auto operator<=>(const ClaveEscena&) const = default;
};
struct ValorEscena {
  std::shared_ptr<tk::Foto> foto;
  std::shared_ptr<const imagen::Imagen> plano;
};
std::map<ClaveEscena, ValorEscena>& ESC_CACHE();

// The cropped background picture of a "fondo" request at ancho × alto, if made.
std::shared_ptr<const imagen::Imagen> fondo_plano(std::string_view tema, int ancho, int alto);

}  // namespace ui
