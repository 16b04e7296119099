// What every mask design hands back: the art (RGBA, straight alpha, transparent inside the
// video hole) and its zones, all in pixels of that art. Also the one-channel plane the kit
// draws its shape masks on.
#pragma once

#include "imagen/imagen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mascara {

// An 8-bit one-channel picture, rows packed top to bottom (shape masks, the hole, alphas).
class Gris {
 public:
  Gris() = default;
  Gris(int ancho, int alto, std::uint8_t valor = 0);

  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  bool vacia() const { return pixeles_.empty(); }
  std::uint8_t* datos() { return pixeles_.data(); }
  const std::uint8_t* datos() const { return pixeles_.data(); }
  std::uint8_t* fila(int y) { return pixeles_.data() + static_cast<std::size_t>(y) * ancho_; }
  const std::uint8_t* fila(int y) const { return pixeles_.data() + static_cast<std::size_t>(y) * ancho_; }
  std::uint8_t at(int x, int y) const { return fila(y)[x]; }
  void poner(int x, int y, std::uint8_t v) { fila(y)[x] = v; }

  friend bool operator==(const Gris&, const Gris&) = default;

 private:
  int ancho_ = 0, alto_ = 0;
  std::vector<std::uint8_t> pixeles_;
};

// What a button of the art asks when clicked; the generic design's loudspeaker (`vol`) asks
// nothing.
enum class AccionBoton { play, ant, sig, vol_mas, vol_menos, vol, mute, volver, cerrar, doble };
// The picture drawn on a button.
enum class Icono { play, pausa, ant, sig, cerrar, volver, vmas, vmenos, vol };
// The words the zones file keeps them under ("play", "vol_mas" …; "pausa", "vmas" …), and
// back: none for a word that names none.
std::string_view nombre(AccionBoton a);
std::string_view nombre(Icono i);
std::optional<AccionBoton> accion_boton(std::string_view palabra);
std::optional<Icono> icono_de(std::string_view palabra);

// The button the pointer is over, when the art is drawn for it; none for no button.
using Encima = std::optional<AccionBoton>;

// A button of the zones: centre, radius, the action it fires and the icon drawn on it.
struct Boton {
  int x = 0, y = 0, r = 0;
  AccionBoton accion = AccionBoton::play;
  Icono icono = Icono::play;
  friend bool operator==(const Boton&, const Boton&) = default;
};

// The zones of a mask art. Stored masters keep the members in this order (hueco_mascara
// apart, which is a picture of its own).
struct Zonas {
  // x0, y0, x1, y1 of the hole, x1 and y1 one past its last column and row; none when the
  // art has no hole.
  std::optional<std::array<int, 4>> hueco;
  int radio_hueco = 0;
  // 255 inside the video hole, 0 elsewhere, the art's size. The generic club design gives
  // none: the window then shapes the video from hueco and radio_hueco.
  std::optional<Gris> hueco_mascara;
  std::array<int, 2> rotulo{};
  // "#RRGGBB"; none means white.
  std::optional<std::string> rotulo_color;
  std::vector<Boton> botones;
};

struct ArteZonas {
  imagen::Imagen arte;
  Zonas zonas;
};

}  // namespace mascara
