// The mascot on screen, without the window: the card's measures and texts, the settings
// dialogs' rules, the sprite's outline for a shaped window, and the 45 s tick as a state
// machine that the window drives with its clock and its scoreboard reads. Pure functions and
// one class owned by the UI thread.
#pragma once

#include "kuvo/kuvo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kuvo {

// ---- The card ----

// At most n characters: a longer text keeps its first n − 1, without trailing blanks, then "…".
std::string corta(std::string_view s, std::size_t n);
// The middle of a head-to-head row: "vs" before the start or without a score, else the score
// with each "-" spaced as " – " (tennis "6-4 3-2" reads "6 – 4 3 – 2").
std::string texto_marcador(const deportes::RegistroMarcador& m);
// "+1 partido más", "+2 partidos más"; "" for none.
std::string texto_extra(std::size_t extra);
// The clock chip: the start time before the match, else its clock, else its detail; at most
// 7 characters.
std::string chip_de(const deportes::RegistroMarcador& m);
// A row with crests and short names: a match between two named sides.
bool fila_cara_a_cara(const deportes::RegistroMarcador& m);

struct MedidasTarjeta {
  int TW = 0;  // card width
  int FH = 0;  // row pitch
  int lh = 0;  // card height
  int cw = 0, ch = 0;  // canvas
  int x0 = 0, y0 = 0;  // card's top-left corner
  std::size_t filas = 0;
  std::size_t extra = 0;  // matches left out
};
// `dp` turns design pixels into screen pixels; gw, gh: the first trotting frame.
MedidasTarjeta medidas(int ancho_video, int gw, int gh, std::size_t partidos, bool liga_fila,
                       const std::function<int(double)>& dp);
// Row n's top edge and centre line.
int fila_y(const MedidasTarjeta& m, std::size_t n);
int fila_centro(const MedidasTarjeta& m, std::size_t n, bool liga_fila, const std::function<int(double)>& dp);

// ---- The settings dialogs ----

// The sports text: the stored keys' names in stored order, unknown keys skipped; "el del
// partido que veo" when none is left.
std::string texto_deportes(const Json& guardado);
// The stored list as a set of keys; anything that is not a list of texts gives none.
std::set<std::string> deportes_guardados(const Json& guardado);
// A chip's state: a sport is on when chosen; the first chip (no key) when nothing is.
bool chip_encendido(const std::set<std::string>& sel, const std::optional<std::string>& did);
// The first chip empties the choice; a sport chip flips its key.
void alternar_chip(std::set<std::string>& sel, const std::optional<std::string>& did);

struct OpcionCuando {
  std::string modo;
  int cada = 0;  // summary rows only
  std::string texto;
};
// The timing dialog's rows: moments only, one summary row per interval, my teams only.
std::vector<OpcionCuando> opciones_cuando();
struct EleccionCuando {
  std::string modo;
  int cada = CADA_DEFECTO;
};
EleccionCuando eleccion_guardada(const Json& modo, const Json& cada);
// Lit: same mode, and for a summary row the same interval too.
bool fila_encendida(const EleccionCuando& sel, const OpcionCuando& o);
// Choosing a row: its mode; its interval only for a summary row.
void elegir_fila(EleccionCuando& sel, const OpcionCuando& o);

// ---- The sprite's outline ----

struct Tramo {
  int x = 0, y = 0, ancho = 0;
  bool operator==(const Tramo&) const = default;
};
// The runs of each row whose alpha is at least `umbral` (RGBA, rows packed).
std::vector<Tramo> tramos_alfa(const std::uint8_t* rgba, int ancho, int alto, int umbral = 128);

// ---- The tick ----

// One scoreboard read: the day's records and what the job made of them (pointers into it).
struct Lectura {
  std::vector<deportes::RegistroMarcador> candidatos;  // best first
  std::vector<std::size_t> vivos, luego;               // the summary, as places in candidatos
};

// A pass to show: the card's title, its matches (copies), gold, subtitle, rows name leagues.
struct Pase {
  std::string titulo;
  std::vector<deportes::RegistroMarcador> partidos;
  bool gol = false;
  bool resumen = false;
};

// The tick's state between reads. Every working tick is numbered; a completion is applied
// only when it is newer than every completion applied before and than the last skip, so a
// late old read never meets newer snapshots (that would announce a goal twice or lose one).
class Tic {
 public:
  // A tick that skips: the snapshots and the waiting moments go, and reads still running are
  // dropped when they arrive.
  void saltar();
  // A working tick at `ahora` (seconds) with the interval in minutes; returns its number.
  // Makes the quiet start when no last pass is known.
  std::uint64_t empezar(double ahora, int cada_min);
  // The timing dialog's new choice: the next working tick makes the quiet start again.
  void olvidar_pase() { pase_.reset(); }

  struct Valores {
    std::string modo;
    int cada = CADA_DEFECTO;
    std::vector<std::string> nombres;  // the user's team names
    EsTuEquipo es_tu_equipo;
  };
  // A read's completion at `ahora`. None when it is stale (dropped whole), when no pass is due
  // or when the last pass time was cleared meanwhile (the moments then wait).
  std::optional<Pase> completar(std::uint64_t n, std::shared_ptr<const Lectura> l, double ahora, const Valores& v);

  const Fotos& fotos() const { return antes_; }
  bool hay_fotos() const { return hay_antes_; }
  const std::vector<RegistroMomento>& pendientes() const { return pend_; }
  std::optional<double> pase() const { return pase_; }
  std::optional<double> resumen() const { return res_; }

 private:
  void _soltar_lecturas();

  Fotos antes_;
  bool hay_antes_ = false;
  std::vector<RegistroMomento> pend_;  // point into lecturas_
  std::vector<std::shared_ptr<const Lectura>> lecturas_;  // the reads pend_ points into
  std::optional<double> pase_, res_;
  std::uint64_t emitido_ = 0;   // the last number given
  std::uint64_t aplicado_ = 0;  // completions up to this number are stale
};

}  // namespace kuvo
