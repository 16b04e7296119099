// Mask art on disk and the choice of art.
//
// A master is the art of a theme drawn once, at scale 1.25, by the build step into a folder
// of three files per theme: "<id>.webp" (the art), "<id>_hueco.png" (the hole, 1 bit) and
// "<id>.json" (the zones). A master counts only when all three are there; the program reads
// it back at any scale (cargar_pre) and never draws a design on its own thread when one
// exists. Themes without a whole master get the neutral master, and only when that is
// missing too is a design drawn on the spot.
#pragma once

#include "mascaras/zonas.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mascara {

inline constexpr double ESCALA_MAESTRA = 1.25;

// True when the three files of tema's master are regular files in carpeta.
bool tiene_mascara(std::string_view tema, const std::filesystem::path& carpeta);

// The master of tema at escala; none when it is not whole on disk. Throws for a master that
// is there but damaged (undecodable picture, bad zones).
std::optional<ArteZonas> cargar_pre(std::string_view tema, double escala,
                                    const std::filesystem::path& carpeta);

// The zones text of a master read back at k = escala / ESCALA_MAESTRA: positions and the
// label to the nearest integer (halves to even), radii never below 8, radio_hueco truncated;
// no hueco. Throws for text that is not such an object, and for a button whose action or icon
// is no known word.
Zonas zonas_de_json(std::string_view texto, double k);

// The design of tema at escala: the owl for "udechile", else the design table.
ArteZonas dibujar_mascara(std::string_view tema, double escala,
                   std::optional<std::uint64_t> semilla = std::nullopt);

// Writes tema's master into carpeta (created when missing); returns the art's size.
std::pair<int, int> pregenerar(std::string_view tema, const std::filesystem::path& carpeta,
                               std::optional<std::uint64_t> semilla = std::nullopt);
// Writes an already drawn design as tema's master (it must carry hueco_mascara).
std::pair<int, int> guardar_maestra(const ArteZonas& az, std::string_view tema,
                                    const std::filesystem::path& carpeta);
// The zones text of a master: one line of compact JSON, members in the zones' order then tam.
std::string zonas_json(const Zonas& z, int ancho, int alto);

// The request for art: a theme id, or (no id) the owl form or the generic club design's
// colours and crest.
struct Skin {
  std::string id;
  std::string forma;
  std::optional<std::string> c1, c2;
  std::optional<std::filesystem::path> escudo;
};

// The art for skin at escala: the theme's master (the neutral master when the theme has no
// whole one), else its design drawn now; without an id, the owl or the generic club design.
ArteZonas generar(const Skin& skin, double escala, const std::filesystem::path& carpeta,
                  mascara::Encima encima = {});

// The generic club design (a metal badge), 760 × 560 at scale 1.0.
struct Insignia {
  std::array<int, 2> tam{760, 560};
  std::array<int, 4> hueco{150, 170, 610, 430};
  int radio_hueco = 24;
  std::array<int, 2> rotulo{380, 452};
  std::array<Boton, 6> botones{{{55, 270, 22, AccionBoton::ant, Icono::ant},
                                {55, 340, 22, AccionBoton::sig, Icono::sig},
                                {705, 270, 22, AccionBoton::vol, Icono::vol},
                                {705, 340, 22, AccionBoton::volver, Icono::volver},
                                {380, 500, 26, AccionBoton::play, Icono::pausa},
                                {640, 140, 15, AccionBoton::cerrar, Icono::cerrar}}};
};
extern const Insignia INSIGNIA;

// c1 body and c2 accent as "#RRGGBB"; escudo_png may be empty. The zones carry no
// hueco_mascara; con_hueco adds it (the master builder needs it).
ArteZonas generar_insignia(std::string_view c1, std::string_view c2,
                           const std::filesystem::path& escudo_png, double escala = 1.0,
                           mascara::Encima encima = {}, bool con_hueco = false);

}  // namespace mascara
