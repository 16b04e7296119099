// The home cards' rules, without a window: what a match shows on its card and in the hero
// (`vista`), the card name of a channel, the name, initial and rating of a channel or cover
// card, a match card's status line and reminder key, what a click on a card does, the hero's
// live buttons and reminder texts, and when a row keeps its cards instead of making them again.
//
// `vista` in plain words: the badge is the state ("●  EN VIVO", "FINAL"), else a phase that
// holds a match past its start ("POR COMENZAR", "DEMORADO"), else the start hour or "--:--".
// The subtitle joins the score (never before the start) and the state text with " · ". A
// head-to-head title ("A vs. B") gives two sides with crests, the scoreboard's own crests first
// and the crest directory's otherwise; the centre shows a score of at most 8 characters, else
// "VS". Channel lines name at most three channels, each name once.
//
// Everything here is pure and may run on any thread; `vista` calls the crest lookup it is
// given (the window's may start a search in the background).
#pragma once

#include "inicio/inicio_reglas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inicio {

// A home card's kind: a match, a channel or episode, a cover, or a row's see-all card.
enum class TipoTarjeta { partido, canal, poster, todos };

// The crest directory: a team's crest address (the rival tells namesakes apart), or "".
using BuscarEscudo = std::function<std::string(std::string_view nombre, std::string_view rival)>;

// What a match shows. Colours are palette names.
struct Vista {
  relevancia::Estado estado = relevancia::Estado::ninguno;
  std::string badge, badge_bg, badge_fg;
  bool tu = false;
  std::string liga_logo, comp, titulo, sub;
  std::string can_hero;  // "Ver en: A / B", or the no-signal sentence
  std::string can;       // "4 canales", or "Sin señal en tu cuenta"
  bool cara = false;
  std::string nom1, nom2, logo1, logo2, mid, emoji;
};
// Without `buscar` only the scoreboard's crests show.
Vista vista(const EntradaPartido& t, const BuscarEscudo& buscar = {});

// A channel's name on a match: "Señal del partido" for a per-event channel, else its short name.
std::string nombre_senal(std::string_view n);

// ---- Channel and cover cards

// The name a card shows for an item of kind `t`: a per-event live channel ("hora ◘ evento ◘
// liga") shows its event, any other live channel its short name; other kinds their name.
std::string nombre_tarjeta(TipoItem t, std::string_view n);
// The first character of a channel card's name in upper case, or "?" for no name.
std::string inicial_canal(std::string_view nombre);
// "★ 8.5" for a rating above 0, read as a decimal number from text or taken as a number; none
// for 0, a negative or non-finite value, or a text that is no number.
std::optional<std::string> texto_rating(std::string_view texto);
std::optional<std::string> texto_rating(double valor);

// ---- Match cards

// The status line: `sub` and the channel line (or "sin señal" for a match without channels),
// the empty ones left out, joined with "  ·  ".
std::string linea_estado(std::string_view sub, std::string_view can, bool sin_senal);

// The reminder key while a reminder applies (not started, a readable start hour later than
// `ahora_min`), else none.
std::optional<std::string> clave_recordatorio(relevancia::Estado estado, std::string_view hora, std::string_view evento,
                                              deportes::Fecha hoy, int ahora_min);

// What a click on a card does.
enum class AccionTarjeta {
  guia,         // the sports guide (a match still more than 30 minutes away)
  ver_partido,  // play the match, or open the guide when it has no channels
  serie,        // the series card
  pelicula,     // the film card
  reciente,     // play the channel or the episode
};
// `tipo`: the card kind; `t`: the item's kind (other cards); `estado`: the match's state.
AccionTarjeta accion_click(TipoTarjeta tipo, TipoItem t, relevancia::Estado estado,
                           const relevancia::EventoDeportivo& ev, int ahora_min);

// ---- Hero buttons

// What the hero shows: its placeholder while the home loads, a match, or, with no match to
// show, a film to watch.
enum class EstadoHero { cargando, partido, sin_partido };

// The hero's buttons, left to right: watch the match (or, far from its start, the reminder),
// more matches (or the films), and the reminder of a match about to start.
enum class BotonHero : std::uint8_t { ver, mas, recordar };
inline constexpr std::array<BotonHero, 3> BOTONES_HERO = {BotonHero::ver, BotonHero::mas, BotonHero::recordar};

// The buttons the pointer and the keyboard can reach, left to right.
std::vector<BotonHero> hero_btns(EstadoHero estado_hero, bool hay_rec, bool lejos);

struct LookHero {
  std::string ver;              // the watch button's text
  std::string recordar;         // the reminder button's text
  std::string recordar_color;   // palette name
  bool recordar_visible = false;
  bool operator==(const LookHero&) const = default;
};
// `ver`: the watch button's own text ("▶  Ver ahora" or "Ver en la Guía"); `activo`: the
// reminder of the shown match is on.
LookHero look_hero(bool hay_rec, bool activo, bool lejos, std::string_view ver, EstadoHero estado_hero);

// ---- Rows

inline constexpr std::string_view CLAVE_TODOS = "__todos__";

// The row's wanted state for `n` items: whether a see-all card ends it (a match row with items)
// and whether it takes part in the layout.
struct FilaDeseada {
  bool extra = false;
  bool visible = false;
};
FilaDeseada fila_deseada(TipoTarjeta tipo, std::size_t n, bool visible_vacio, bool tiene_vacio);
// Whether the row keeps its cards and refills them: the same visibility, the same keys in the
// same order (the see-all card left out) and a see-all card exactly when one is wanted.
bool mantener_fila(bool visible, bool visible_nueva, const std::vector<std::string>& claves_cards,
                   const std::vector<std::string>& claves, bool extra);
// The slide a rebuilt row keeps: the old one, within the new row's range [meta, 0].
double desliz_tras_reconstruir(double off, double meta);
// The most negative slide of a row `contenido` wide in a layout `ancho` wide with margins `m`.
double meta_fila(int ancho, int m, int contenido);

// Whether (mx, my) lies more than 2 pixels inside every edge of the box.
bool dentro_caja(double mx, double my, double x0, double y0, double x1, double y1);

}  // namespace inicio
