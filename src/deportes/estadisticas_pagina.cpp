/*
 * Turns tables, search answers, key presses and match dates into the decisions and texts the
 * statistics page shows, without drawing or fetching. Results come from the arguments and the
 * league catalogue, except that a date without a zone also depends on the computer's time zone.
 * Rows and leagues are handed back as pointers: the rows point into the caller's table, so that
 * table must outlive them. Nothing is remembered between calls, so the caller passes in the last
 * remote query and the chosen team itself.
 */
#include "deportes/estadisticas_pagina.h"

#include "deportes/deportes.h"
#include "deportes/hora_chile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace estadisticas::pagina {

namespace {

// The first row of the table itself (not of a copy) whose id is `id`.
const FilaPosiciones* por_id(const TablaPosiciones* t, std::string_view id) {
  // Dereferences the table unchecked, so callers must rule out null first.
  for (const auto& g : t->grupos)
    for (const auto& f : g.filas)
      if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

const FilaPosiciones* fila_a_abrir(const TablaPosiciones* t, const LigaEstadisticas& l,
                                   const std::optional<std::string>& pedido, std::string_view fav_liga,
                                   std::string_view fav_id, std::string_view tema_nombre) {
  if (!t || l.ranking) return nullptr;
  const FilaPosiciones* r = nullptr;
  // Falls through step by step: a requested id that is absent from this table still gives the
  // starred team, and then the theme's club, its chance.
  if (pedido) r = por_id(t, *pedido);
  if (!r && !fav_id.empty() && fav_liga == l.id) r = por_id(t, fav_id);
  if (!r && !tema_nombre.empty()) r = equipo_del_tema(tema_nombre, t);
  return r;
}

bool con_vivo(const LigaEstadisticas& l) { return !l.copa && l.ruta.starts_with("soccer/"); }

int espera_vivo_ms(Vivo v) {
  // No default branch: a new state added to the enum can then be reported by the compiler's switch
  // warnings.
  switch (v) {
    case Vivo::oculto:
      return VIVO_OCULTO_MS;
    case Vivo::aplicado:
      return VIVO_ACTIVO_MS;
    case Vivo::sin_juegos:
    case Vivo::fallo:
      break;
  }
  return VIVO_QUIETO_MS;
}

std::string texto_vivo(int vivos) {
  return "●  EN VIVO · tabla provisional (" + std::to_string(vivos) + " partido" + (vivos == 1 ? "" : "s") +
         " en juego)";
}

int paso_columnas(int ancho, std::size_t columnas, const std::function<int(double)>& dp) {
  // At least one column is assumed, which keeps the divisions below away from zero.
  const int n = static_cast<int>(std::max<std::size_t>(1, columnas));
  int cw = dp(columnas > 4 ? 54 : 72);
  // With dp as identity and six columns, a width of 500 leaves 218, so 36 per column replaces the
  // wished 54. A width of 400 leaves 118, so 19, and the floor of 34 wins.
  const int libre = ancho - dp(14) - dp(98) - dp(170);
  // Integer division that rounds down also for a negative room.
  const int cabe = libre >= 0 ? libre / n : -((-libre + n - 1) / n);
  cw = std::min(cw, cabe);
  return std::max(dp(34), cw);
}

Busqueda buscar_izq(std::string_view q, const TablaPosiciones* tabla, const std::optional<std::string>& global_q,
                    const std::vector<EquipoEncontrado>& global) {
  Busqueda r;
  // Both lists arrive uncut; the caps apply to the copies in r, because the duplicate test below
  // needs all matching rows.
  auto [ligas, eqs] = buscar(q, tabla);
  for (std::size_t i = 0; i < ligas.size() && i < MAX_LIGAS; ++i) r.ligas.push_back(ligas[i]);
  for (std::size_t i = 0; i < eqs.size() && i < MAX_EQUIPOS; ++i) r.equipos.push_back(eqs[i]);
  if (global_q && *global_q == q) {
    for (const auto& g : global) {
      if (r.globales.size() >= MAX_GLOBALES) break;
      // Every matching row counts, also those beyond the six shown.
      const bool en_tabla_ya = std::any_of(eqs.begin(), eqs.end(), [&](const FilaPosiciones* f) { return f->id == g.id; });
      if (!en_tabla_ya && g.liga) r.globales.push_back(g);
    }
  }
  const std::size_t largo = norm(q).size();
  if (ligas.empty() && eqs.empty() && r.globales.empty())
    r.guia = largo < MIN_REMOTA ? "Escribe un poco más…" : "Buscando «" + std::string(q) + "»…";
  // An answer already held for this exact text stops a new request, even when that answer was
  // empty.
  r.remota = (!global_q || *global_q != q) && largo >= MIN_REMOTA;
  return r;
}

Tecla tecla(teclas::Que k, bool lista_copa, const std::vector<FilaPosiciones>& fs,
            const std::optional<std::string>& equipo) {
  using Q = teclas::Que;
  Tecla t;
  if (lista_copa) {
    // During a cup the four moving keys scroll and return here; accept gives 0 and goes on to the
    // row rules below.
    const int u = k == Q::arriba ? -1 : k == Q::abajo ? 1 : k == Q::pagina_arriba ? -8 : k == Q::pagina_abajo ? 8 : 0;
    if (u != 0) {
      t.accion = Tecla::Accion::desplazar;
      t.unidades = u;
      return t;
    }
  }
  if (!fs.empty() && k == Q::aceptar) {
    if (equipo) {
      t.accion = Tecla::Accion::panel;
    } else {
      t.accion = Tecla::Accion::elegir;
      t.pos = 0;
    }
    return t;
  }
  if (fs.empty() || (k != Q::arriba && k != Q::abajo)) return t;
  // Stays -1 when no team is chosen or its id is not among the rows. Down then lands on row 0, and
  // up gives -2, which the clamp also turns into 0.
  long i = -1;
  if (equipo) {
    for (std::size_t j = 0; j < fs.size(); ++j)
      if (fs[j].id == *equipo) {
        i = static_cast<long>(j);
        break;
      }
  }
  const long n = static_cast<long>(fs.size());
  const long p = std::clamp(i + (k == Q::abajo ? 1 : -1), 0L, n - 1);
  t.accion = Tecla::Accion::elegir;
  t.pos = static_cast<std::size_t>(p);
  // Leaves three rows visible above the chosen one: row 6 of 16 gives 3/16 = 0.1875, while rows 0
  // to 3 give 0.
  t.fraccion = std::max(0.0, static_cast<double>(p - 3) / static_cast<double>(std::max(1L, n)));
  return t;
}

std::string etiqueta_ficha(std::string_view clave) {
  static const std::pair<std::string_view, std::string_view> T[] = {
      {"Pts", "Puntos"},   {"PJ", "Jugados"}, {"DG", "Dif. de gol"}, {"G", "Ganados"},
      {"P", "Perdidos"},   {"E", "Empates"},  {"%", "Efectividad"},  {"Dif", "Distancia"},
  };
  // A label without an entry passes through unchanged, as "Posición" does.
  for (const auto& [k, v] : T)
    if (k == clave) return std::string(v);
  return std::string(clave);
}

std::vector<std::pair<std::string, std::string>> fichas(const FilaPosiciones& f, const std::vector<std::string>& columnas) {
  std::vector<std::pair<std::string, std::string>> pares{{"Posición", f.pos + "º"}};
  std::vector<std::pair<std::string, std::string>> tabla;
  for (std::size_t i = 0; i < columnas.size() && i < f.valores.size(); ++i) tabla.emplace_back(columnas[i], f.valores[i]);
  // For PJ, G, E, P, DG, Pts this keeps PJ, DG and Pts. The braces copy the three pairs before the
  // assignment replaces the old contents.
  if (tabla.size() >= 6) tabla = {tabla[0], tabla[4], tabla[5]};
  for (auto& p : tabla) pares.push_back(std::move(p));
  std::vector<std::pair<std::string, std::string>> r;
  // Blanks are dropped after the three were picked, so a missing figure leaves fewer tiles and no
  // other column takes its place.
  for (auto& [k, v] : pares)
    if (!v.empty()) r.emplace_back(etiqueta_ficha(k), std::move(v));
  return r;
}

std::string cuando(std::string_view fecha) {
  std::string t(fecha);
  std::optional<double> ts;
  if (t.ends_with('Z')) {
    t.replace(t.size() - 1, 1, "+00:00");
    ts = deportes::instante_iso(t);
  } else {
    ts = deportes::instante_iso(t);
    if (!ts) {
      // No zone: the wall time is the computer's own.
      if (const auto como_utc = deportes::instante_iso(t + "+00:00")) {
        const auto s = static_cast<std::time_t>(*como_utc);
        std::tm loc{};
        localtime_r(&s, &loc);
        // The text was read as if it were UTC, so the local offset has to come off: 15:00 at UTC-3
        // becomes 15:00 + 3 h = 18:00 UTC.
        ts = *como_utc - static_cast<double>(loc.tm_gmtoff);
      }
    }
  }
  if (!ts) {
    // Ten characters, not ten bytes: a cut never splits a letter.
    std::size_t i = 0;
    for (int n = 0; i < fecha.size(); ++i) {
      // Bytes of the form 10xxxxxx continue a letter and are not counted; the loop stops at the
      // start of the eleventh letter, with i as the cut.
      if ((static_cast<unsigned char>(fecha[i]) & 0xC0) != 0x80 && n++ == 10) break;
    }
    return std::string(fecha.substr(0, i));
  }
  using namespace std::chrono;
  const hora_chile::FechaHora c = hora_chile::de_ts(*ts);
  // Flooring, unlike truncation, also gives the right day and a non-negative time of day for
  // instants before 1970.
  const auto dia = floor<days>(c);
  const year_month_day f{dia};
  const hh_mm_ss<minutes> h{floor<minutes>(c - dia)};
  char b[32];
  std::snprintf(b, sizeof b, "%02u/%02u · %02d:%02d", unsigned(f.day()), unsigned(f.month()),
                static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()));
  return b;
}

const LigaEstadisticas& liga_inicial(std::string_view fav_liga) {
  if (const LigaEstadisticas* l = liga(fav_liga)) return *l;
  // Needs a catalogue with at least one league.
  return LIGAS().front();
}

}  // namespace estadisticas::pagina
