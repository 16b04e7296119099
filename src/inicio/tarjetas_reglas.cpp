/*
 * Works out what the home cards and the hero show and do, from plain values and without keeping
 * state. `vista` merges a match's two sources, taking a scoreboard field when it is filled and the
 * guide or the title's sides otherwise. The rest are small decisions the window asks for: names
 * and ratings, the action of a click, the hero's buttons and their texts, and whether a row can be
 * refilled or must be rebuilt.
 */
#include "inicio/tarjetas_reglas.h"

#include "deportes/cartelera.h"
#include "texto/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace inicio {

namespace {

constexpr std::string_view EVENTO = "◘";

// Empty parts are skipped together with their separator, so callers can pass missing texts without
// testing them first.
std::string unir(const std::vector<std::string>& partes, std::string_view sep) {
  std::string r;
  for (const auto& p : partes) {
    if (p.empty()) continue;
    if (!r.empty()) r += sep;
    r += p;
  }
  return r;
}

}  // namespace

std::string nombre_senal(std::string_view n) {
  if (cartelera::es_evento(n)) return "Señal del partido";
  return cartelera::nombre_corto(n);
}

Vista vista(const EntradaPartido& t, const BuscarEscudo& buscar) {
  Vista v;
  // Null when the scoreboard has no record of the match; it points into `t`, so it is valid for
  // this call only.
  const deportes::RegistroMarcador* m = t.m ? &*t.m : nullptr;
  const deportes::EntradaGuia& e = t.e;
  v.estado = t.info.estado;
  const std::vector<std::string> ls = relevancia::lados(e.evento);
  // Needs sides read from the title, and a scoreboard record can still say that the match is not
  // head to head.
  v.cara = !ls.empty() && (!m || m->cara_a_cara);
  v.nom1 = m && !m->nombre_local.empty() ? m->nombre_local : !ls.empty() ? ls[0] : "";
  v.nom2 = m && !m->nombre_visita.empty() ? m->nombre_visita : ls.size() > 1 ? ls[1] : "";
  // A score the scoreboard carries before the start (0 - 0) is not shown.
  const std::string marc = v.estado == relevancia::Estado::pre || !m ? "" : m->marcador;
  // One start time on the card: the scoreboard's, whose status line tells it too, else the guide's.
  const std::string& hora = m && !m->hora.empty() ? m->hora : e.hora;
  std::string texto = m && !m->texto.empty() ? m->texto
                      : v.estado == relevancia::Estado::in ? "En juego"
                      : v.estado == relevancia::Estado::post ? "Finalizado"
                      : !hora.empty()        ? "Hoy " + hora
                                             : "";
  const bool hay_fase = t.info.fase != relevancia::Fase::ninguna;
  // A phase replaces even the scoreboard's text. It must come before the badge, which shows this
  // same text in capitals.
  if (hay_fase) texto = t.info.fase == relevancia::Fase::por_comenzar ? "Por comenzar" : "Demorado";
  if (v.estado == relevancia::Estado::in) {
    v.badge = "●  EN VIVO";
    v.badge_bg = "rojo";
    v.badge_fg = "sobre";
  } else if (v.estado == relevancia::Estado::post) {
    v.badge = "FINAL";
    v.badge_bg = "bg3";
    v.badge_fg = "t2";
  } else {
    v.badge = hay_fase ? texto::mayusculas(texto) : !hora.empty() ? hora : "--:--";
    v.badge_bg = "bg3";
    v.badge_fg = "blanco";
  }
  v.tu = t.info.tu_equipo;
  v.comp = e.competencia;
  v.liga_logo = m ? m->liga_logo : "";
  v.titulo = e.evento;
  v.sub = unir({marc, texto}, " · ");
  std::vector<std::string> nombres;
  // Only the first three channels are looked at, and repeated names are dropped after that, so the
  // line may name fewer than three.
  for (std::size_t i = 0; i < t.canales.size() && i < 3; ++i) {
    std::string n = nombre_senal(t.canales[i] ? t.canales[i]->nombre() : "");
    if (std::find(nombres.begin(), nombres.end(), n) == nombres.end()) nombres.push_back(std::move(n));
  }
  if (t.canales.empty()) {
    v.can_hero = "Sin señal en tu cuenta · mira la Guía";
    v.can = "Sin señal en tu cuenta";
  } else {
    v.can_hero = "Ver en: ";
    for (std::size_t i = 0; i < nombres.size(); ++i) v.can_hero += (i ? " / " : "") + nombres[i];
    // Counts all the channels, not just those named above: 1 gives "1 canal", 4 gives "4 canales".
    v.can = std::to_string(t.canales.size()) + " canal" + (t.canales.size() == 1 ? "" : "es");
  }
  const auto escudo = [&](const std::string& nombre, const std::string& rival) {
    return buscar && !nombre.empty() ? buscar(nombre, rival) : std::string();
  };
  v.logo1 = m && !m->logo_local.empty() ? m->logo_local : escudo(v.nom1, v.nom2);
  v.logo2 = m && !m->logo_visita.empty() ? m->logo_visita : escudo(v.nom2, v.nom1);
  // The length is measured in characters; a longer score still appears in `sub`, which was joined
  // above.
  v.mid = !marc.empty() && v.cara && texto::longitud(marc) <= 8 ? marc : "VS";
  if (e.deporte == "motor") {
    v.emoji = "🏁";
  } else if (const deportes::Deporte* d = deportes::deporte(e.deporte)) {
    v.emoji = std::string(d->emoji);
  } else {
    v.emoji = "🏅";
  }
  return v;
}

std::string nombre_tarjeta(TipoItem t, std::string_view n) {
  if (t != TipoItem::vivo) return std::string(n);
  std::vector<std::string> partes;
  // Splits at the separator and drops blank pieces: "21:00 ◘ A vs. B ◘ Liga" gives three parts,
  // and the second is the event.
  for (std::size_t i = 0;;) {
    const std::size_t j = n.find(EVENTO, i);
    const std::string_view p = texto::recortar(n.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (!p.empty()) partes.emplace_back(p);
    if (j == std::string_view::npos) break;
    // The separator takes several bytes in UTF-8, so the step is its size and not 1.
    i = j + EVENTO.size();
  }
  if (cartelera::es_evento(n) && partes.size() >= 2) return partes[1];
  return cartelera::nombre_corto(n);
}

std::string inicial_canal(std::string_view nombre) {
  if (nombre.empty()) return "?";
  return texto::mayusculas(texto::subcadena(nombre, 0, 1));
}

std::optional<std::string> texto_rating(double valor) {
  // Written as a negated comparison after the finite test, so NaN, infinities, zero and negatives
  // all end here.
  if (!std::isfinite(valor) || !(valor > 0)) return std::nullopt;
  char b[64];
  std::snprintf(b, sizeof b, "%.1f", valor);
  return "★ " + std::string(b);
}

std::optional<std::string> texto_rating(std::string_view texto) {
  std::string_view s = texto::recortar(texto);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Text left over after the number rejects it: "+7" becomes "★ 7.0", while "7/10" gives none. The
  // range check is left to the numeric overload.
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return texto_rating(v);
}

std::string linea_estado(std::string_view sub, std::string_view can, bool sin_senal) {
  return unir({std::string(sub), sin_senal ? std::string("sin señal") : std::string(can)}, "  ·  ");
}

std::optional<std::string> clave_recordatorio(relevancia::Estado estado, std::string_view hora, std::string_view evento,
                                              deportes::Fecha hoy, int ahora_min) {
  // `hora` is turned into minutes only to decide whether a reminder applies; the key itself keeps
  // the text as it came.
  if (!relevancia::recordable(estado, relevancia::minutos(hora), ahora_min)) return std::nullopt;
  return rec_clave(hoy, hora, evento);
}

AccionTarjeta accion_click(TipoTarjeta tipo, TipoItem t, relevancia::Estado estado,
                           const relevancia::EventoDeportivo& ev, int ahora_min) {
  if (tipo == TipoTarjeta::partido) {
    // Only a match that has not started and cannot be watched yet goes to the guide; `estado`
    // plays no part for the other cards.
    if (estado == relevancia::Estado::pre && !relevancia::puede_ver_ahora(ev, ahora_min, estado)) return AccionTarjeta::guia;
    return AccionTarjeta::ver_partido;
  }
  if (t == TipoItem::serie) return AccionTarjeta::serie;
  if (t == TipoItem::pelicula) return AccionTarjeta::pelicula;
  return AccionTarjeta::reciente;
}

std::vector<BotonHero> hero_btns(EstadoHero estado_hero, bool hay_rec, bool lejos) {
  if (estado_hero == EstadoHero::partido) {
    // Far from the start there is no separate reminder button, because `look_hero` then puts the
    // bell text on the watch button.
    if (hay_rec && !lejos) return {BotonHero::ver, BotonHero::mas, BotonHero::recordar};
    return {BotonHero::ver, BotonHero::mas};
  }
  if (estado_hero == EstadoHero::sin_partido) return {BotonHero::mas};
  return {};
}

LookHero look_hero(bool hay_rec, bool activo, bool lejos, std::string_view ver, EstadoHero estado_hero) {
  const bool on = hay_rec && activo;
  const std::string campana = on ? "🔔  Te aviso" : "🔔  Recordarme";
  LookHero l;
  l.ver = lejos ? campana : std::string(ver);
  l.recordar = campana;
  l.recordar_color = on ? "rojo_h" : "blanco";
  l.recordar_visible = hay_rec && !lejos && estado_hero == EstadoHero::partido;
  return l;
}

FilaDeseada fila_deseada(TipoTarjeta tipo, std::size_t n, bool visible_vacio, bool tiene_vacio) {
  // An empty row stays in the layout only when it both may show empty and has something to show in
  // that state.
  return {tipo == TipoTarjeta::partido && n > 0, n > 0 || (visible_vacio && tiene_vacio)};
}

bool mantener_fila(bool visible, bool visible_nueva, const std::vector<std::string>& claves_cards,
                   const std::vector<std::string>& claves, bool extra) {
  // Compared first, since a row that appears or disappears is rebuilt whatever its keys are.
  if (visible != visible_nueva) return false;
  std::vector<std::string> sin_todos;
  bool todos = false;
  for (const auto& k : claves_cards) {
    if (k == CLAVE_TODOS) {
      todos = true;
    } else {
      sin_todos.push_back(k);
    }
  }
  // Order counts: cards "a", "b", "__todos__" are kept for keys "a", "b" with `extra` true, but
  // not for "b", "a", nor with `extra` false.
  return sin_todos == claves && todos == extra;
}

// The inner `min` keeps the lower bound at or below 0, which `std::clamp` requires. An old slide
// of -500 with a new limit of -300 becomes -300.
double desliz_tras_reconstruir(double off, double meta) { return std::clamp(off, std::min(meta, 0.0), 0.0); }

// With a layout of 1000, margins of 40 and 1500 of content the limit is 1000 - 80 - 1500 = -580;
// content of 800 fits and gives 0.
double meta_fila(int ancho, int m, int contenido) { return std::min(0.0, static_cast<double>(ancho - 2 * m - contenido)); }

bool dentro_caja(double mx, double my, double x0, double y0, double x1, double y1) {
  // The comparisons are strict: for a box from 0 to 100, a coordinate of 2 is outside and 3 is
  // inside.
  return x0 + 2 < mx && mx < x1 - 2 && y0 + 2 < my && my < y1 - 2;
}

}  // namespace inicio
