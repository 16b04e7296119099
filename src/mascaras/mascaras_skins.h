// The pieces the club designs share, built on the drawing kit: the official crest with its
// metal plate, the ribbon that carries the channel name, the common club finish and the
// gripping hands; and the club constants.
//
// Crests are our own drawings, read from <base>/skins/originales/<id>.png (one ASCII name per
// club: the theme id). A crest file that is missing is no error: the plate is drawn plain,
// without a crest, so a master can always be built. Prepared crests are kept for the life of
// the process; the cache is safe to use from several drawing threads at once.
#pragma once

#include "mascaras/mascaras_arte.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace mascaras_skins {

using mascaras_arte::Lienzo;
using mascaras_arte::Punto;
using mascaras_arte::Puntos;
using mascaras_arte::Rgb;
using mascara::ArteZonas;

inline constexpr Rgb BLANCO{246, 248, 252};
inline constexpr Rgb CREMA{222, 228, 238};
inline constexpr Rgb ORO{238, 196, 72};
inline constexpr Rgb ORO_OSC{150, 108, 24};

inline constexpr std::pair<int, int> TAM_C{820, 760};
inline constexpr std::pair<int, int> TAM_S{820, 760};
// x0, y0, x1, y1 of the club video hole.
inline constexpr std::array<double, 4> HC{210, 300, 610, 530};

struct BotonesClub {
  mascaras_arte::Transporte transporte;
  mascaras_arte::Volumen volumen;
  Punto volver;
};
inline constexpr BotonesClub CLUB_BOTONES{{410, 690, 72}, {712, 350, 440}, {108, 395}};

// The program folder whose skins/originales holds the crests. Set it before the first drawing
// (the program and the master builder do); by default the working directory.
void poner_base(const std::filesystem::path& base);
std::filesystem::path base();

// Crest file name of each club theme id, in table order.
struct Original {
  std::string_view id, archivo;
};
extern const std::array<Original, 11> ORIGINALES;

// The prepared crest of a club theme (RGBA, background removed when it had none, cropped to
// its visible part), shared by every caller; nullptr when the file is not there. Throws
// std::out_of_range for an id without a row and imagen::Error for a file that is not a
// picture.
std::shared_ptr<const imagen::Imagen> escudo_oficial(std::string_view nombre);
// Forgets the prepared crests (tests and the master builder after changing the base).
void olvidar_escudos();

// Shadow, metal plate, the crest fitted into ancho × alto centred on (cx, cy), and a glass
// highlight. Without a crest file the plate takes the shape of a plain shield filling the box.
void poner_escudo(Lienzo& L, std::string_view nombre, double cx, double cy, double ancho, double alto,
                  const Rgb& filo = ORO, const Rgb& filo_osc = ORO_OSC, double grosor = 9);

// The ribbon band centred on height y, straight from x0 to x1, pointed 22 units beyond.
void pintar_cinta(Lienzo& L, double y, const Rgb& c, const Rgb& co, double x0 = 250, double x1 = 570);

struct Cinta {
  Rgb c, co;
  double x0 = 250, x1 = 570;
};
struct OpcionesClubFin {
  std::string rotulo_color = "#FFFFFF";
  std::array<double, 4> escudo{410, 150, 300, 280};  // cx, cy, ancho, alto
  Rgb filo = ORO, filo_osc = ORO_OSC;
  std::optional<Cinta> cinta;
};
// Ribbon (when given), crest and the finish with the club button places and the label on the
// ribbon at (410, 590).
ArteZonas club_fin(Lienzo& L, const Puntos& pts, std::string_view nombre, Punto cerrar,
                    const Rgb& c_boton, std::optional<Rgb> c_play, mascara::Encima encima,
                    const OpcionesClubFin& op = {});

struct OpcionesAgarre {
  // Finger phase.
  int dedos = 4;
  std::vector<double> largos{48, 54, 50, 40};
  double ancho = 19;
  std::optional<Rgb> unas, garras;
  bool sangre = false;
  // Arm phase.
  std::optional<Rgb> venas;
  std::optional<std::pair<double, double>> hombros;        // (hdx, hy)
  std::optional<std::pair<Rgb, Rgb>> manga;                // (light, dark)
};
// The two layers of hands holding a piece: the arms and hand backs, drawn before the piece,
// and the fingers, drawn after it.
enum class CapaAgarre : std::uint8_t { brazos, dedos };
// Hands holding a piece by its edges bordes at height y, one layer.
void agarre(Lienzo& L, CapaAgarre capa, double y, const Rgb& piel, const Rgb& piel_o,
             std::pair<double, double> bordes, const OpcionesAgarre& op = {});

}  // namespace mascaras_skins
