// The rules of the sports guide page that need no window.
//
// Data: the listings are fresh for 1800 s. The sports API is read per day; while a day is
// being fetched its entry is a placeholder (request time, empty list) so that a second caller
// does not fetch it again; an answer is stamped with its arrival time, an empty one 1500 s
// earlier, so that it is asked for again after 300 s instead of 1800 s. The merged list of a
// day is remembered under (listings version, the day's stamp, live list version) and handed out
// as an immutable list: whoever needs per-entry state (the page's relation tags, the home's
// status) keeps it on its own side.
//
// Channels of an event: its own links, today's event channels that name both sides, the
// channels of its platform; then the usual repeats of HBO and Max ("MAX") and the related
// channels; each channel once, the first place and tag winning.
//
// Fallback: a channel that failed stays out for 900 s; playing from the guide walks its queue
// in order, skipping channels already tried in this pass and channels that failed recently.
//
// Everything here is pure (MemoGuia is a plain value owned by one thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "deportes/cartelera_canales.h"
#include "deportes/cartelera_pagina.h"
#include "deportes/deportes.h"
#include "reproduccion/teclas.h"

namespace guia {

using Fecha = std::chrono::year_month_day;
using Entradas = std::vector<deportes::EntradaGuia>;
using EntradasPtr = std::shared_ptr<const Entradas>;

inline constexpr double VIDA = 1800;        // listings and a day of the sports API
inline constexpr double ADELANTO_VACIA = 1500;  // an empty day answer is stamped this much earlier
inline constexpr double CAIDO_S = 900;      // how long a failed channel stays out
inline constexpr std::size_t LIMITE = 50;   // rows built per step of the list
inline constexpr std::size_t MAX_TARJETAS = 9;

// Listings held and younger than 1800 s (at exactly 1800 s they are stale).
bool cartelera_fresca(bool hay, double ts, double ahora);

// The day cache of the sports API and the merge memo.
class MemoGuia {
 public:
  struct Clave {
    std::uint64_t cartelera = 0;  // version of the listings; 0 none
    double sello = 0;             // stamp of the day's sports API entry
    std::uint64_t vivo = 0;       // version of the account's live list; 0 none
    bool operator==(const Clave&) const = default;
  };
  // True when the day is missing or older than 1800 s: the placeholder is stored and the
  // caller starts the fetch.
  bool pedir(Fecha f, double ahora);
  void llego(Fecha f, Entradas l, double ahora);
  // The day's list and stamp (an empty list while it is being fetched or unknown).
  EntradasPtr espn(Fecha f) const;
  std::optional<double> sello(Fecha f) const;
  // The merged list of the day: the remembered one when `k` is its key, else `unir()`.
  EntradasPtr unidas(Fecha f, const Clave& k, const std::function<Entradas()>& unir);
  void olvidar_espn() { espn_.clear(); }
  void olvidar() {
    espn_.clear();
    unidas_.clear();
  }

 private:
  std::map<Fecha, std::pair<double, EntradasPtr>> espn_;
  std::map<Fecha, std::pair<Clave, EntradasPtr>> unidas_;
};

// The entries of the listings for `f` (sport classified, no links), the sports API's and the
// account's, merged with the listings first and the sports API deciding the sport.
Entradas unir_dia(const std::vector<cartelera::DiaCartelera>* datos, Fecha f, const Entradas& espn,
                  const Entradas& cuenta);

// ---- Channels of an event ----

struct CanalesEvento {
  cartelera::Canales canales;
  std::map<std::string, std::string, std::less<>> etq;  // id -> tag, probable channels only
};
CanalesEvento canales_evento(const deportes::EntradaGuia& em, bool es_hoy, const cartelera::IndicePlataforma& idx,
                             const cartelera::IndiceEventos& idx_ev);

// Whole minutes since the failure at `t`, or none when there is none within 900 s.
std::optional<int> caido_hace(std::optional<double> t, double ahora);

// The next channel to try: its place in `cola` (the play queue's ids), or none. Nothing when
// `actual` is not one of `cola_guia`. The current channel joins `probados`.
using CaidoReciente = std::function<bool(const std::string& id)>;
std::optional<std::size_t> alternativa(const std::string* actual, const std::vector<std::string>& cola,
                                       const std::vector<std::string>& cola_guia, std::set<std::string>& probados,
                                       const CaidoReciente& caido);

// ---- Day tabs, info line and list buttons ----

// The day on show: `actual` when listed; else today when listed; else the first listed day
// after today; else the last one. `listadas` is not empty.
Fecha elegir_dia(const std::vector<Fecha>& listadas, std::optional<Fecha> actual, Fecha hoy);
std::string etiqueta_dia(Fecha f, Fecha hoy);  // "Hoy  5", "Mié  17"
std::string titulo_dia(Fecha f);               // "Mié 3 de junio"
std::string texto_anteriores(std::size_t n, bool ver);
std::string texto_mas(std::size_t resto);
// The search text of an entry: event, competition and the sport's name.
std::string texto_busqueda(const deportes::EntradaGuia& e);
// Positions of the entries that `q` finds, in list order.
std::vector<std::size_t> buscar(const Entradas& entradas, std::string_view q);

// ---- Rows ----

std::string texto_canales(std::size_t n, bool todos_posibles, bool abierto);
// A bell for the reminder: not in play, a time, and a later day or a start still ahead.
bool hay_campana(bool en_juego, std::string_view hora, Fecha dia, Fecha hoy, bool vigente, int ahora_min);
// The two sides of «A vs. B» (also "VS", without the full stop); empty for any other form.
std::vector<std::string> lados(std::string_view evento);

// ---- Channel cards ----

// Card order: channels without a recent failure first, each group in its given order.
std::vector<std::size_t> orden_tarjetas(const std::vector<bool>& caido);
std::string insignia(std::string_view tag);
// The name on a card: the match piece of a tagged event channel, "Señal del partido" for the
// event's own channel, else the short name.
std::string nombre_tarjeta(std::string_view n, bool con_relacion);
std::string texto_estado(std::optional<int> caido);

// ---- Keyboard ----
//
// The page's stops, in the order they stand on screen: the refresh button; the day tabs and
// the page's search box; the sport chips; then the list, top to bottom: each list button, each
// event row followed by its channels label and its bell, and under a row whose channel panel
// shows, its cards in lines of three. Stops of one line stand side by side: Left and Right walk
// them, and a row's cards go on from line to line. Up and Down go to the line above or below,
// landing on its chosen stop (the day or sport shown), else on its first one; between two card
// lines they keep the column. Tab walks every stop in order and leaves the page at either end.
// Page Up and Page Down jump six list entries, Home and End go to the list's first and last;
// from a card these four and Left on the first column go back to its row. Return or Space
// presses the stop: a row opens its channels on the first card, a card plays, anything else
// runs. With no stop ringed, Tab rings the first stop and Shift+Tab the last, Page Up and Page
// Down scroll, and any other key rings the first event row (the first list entry, or the first
// stop, when there is none) and does nothing else.
enum class Parada : unsigned char { boton, caja, fila, canales, campana, tarjeta };
struct Puesto {
  Parada que = Parada::boton;
  std::size_t linea = 0;    // its line, counted from the top
  bool elegido = false;     // the chosen day or sport of its line
  bool lista = false;       // a stop of the list
  std::size_t entrada = 0;  // in the list: its entry (list button or event row)
  std::size_t tarjeta = 0;  // a card: its place in the row's panel
  bool con_panel = false;   // an event row with channels
  bool abierto = false;     // an event row whose panel shows
};
enum class Accion {
  nada,
  enfocar,  // ring stop i
  abrir,    // row i: unfold when folded, then ring its first card
  plegar,   // row i: fold its panel, the ring stays
  ver,      // card i: play it
  pulsar,   // stop i: run it, the ring stays
  pagina,   // scroll by `paso` pages, no ring
  salir,    // Tab left the page: forward (`paso` 1) or back (-1)
};
struct Movimiento {
  Accion a = Accion::nada;
  std::size_t i = 0;
  int paso = 0;
  bool operator==(const Movimiento&) const = default;
};
// What key `k` of the key table's zones (or the button's press) does, with the ring on stop
// `anillo` of `ps`, or on none.
Movimiento tecla(teclas::Que k, const std::vector<Puesto>& ps, std::optional<std::size_t> anillo);

// Scroll so that the widget at y..y+h (list pixels) shows with a 10-pixel margin in a view of
// height `ch` whose top is `base`; the result is clamped to the list.
double objetivo_scroll(double y, double h, double base, double ch, double total);
// One animation step from `cur` towards `meta`: 35 % of the way, at least one pixel, landing
// on the target when less than a pixel is left (fin).
struct Paso {
  double pos;
  bool fin;
};
Paso paso_scroll(double cur, double meta);
inline constexpr int PASOS_MAX = 60;  // an animation never runs longer than this

}  // namespace guia
