/*
 * Turns plain values into what the home shows: hero size, mode limits, subtitles, fitted scores
 * and the day's ranked matches. For matches, calcular takes a snapshot through a chain: indexar
 * prepares channel lookups, armar joins guide entries with scoreboards and channels, plegar folds
 * duplicates, and ranking orders the cards and picks the hero. Channel pointers in the records
 * lead into the live list, which the result holds through its index. The channel cache outlives a
 * run, so runs must not overlap: Corridas opens one in pedir and closes it in ok or err.
 */
#include "inicio/inicio_reglas.h"

#include "deportes/cartelera.h"
#include "texto/cartelera_norm.h"
#include "texto/unicode.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace inicio {

int hero_alto(double escala, int alto_cv, int hero_base, int minimo) {
  if (escala <= 1.01 || alto_cv < 150) return hero_base;
  // The minimum is applied last, so it wins even over a smaller design height. With a base of 430
  // and a minimum of 322, a 600 pixel canvas gives 330, and a 500 pixel one gives 275, raised to
  // 322.
  const double h = std::max(std::min(static_cast<double>(hero_base), 0.55 * alto_cv), static_cast<double>(minimo));
  return static_cast<int>(h);
}

ModoHero modo_hero(int hero_h, int hero_base, int corto) {
  // The 2 pixels of slack absorb truncation: with a base of 300, 298 is still normal and 297 is
  // compact.
  if (hero_h >= hero_base - 2) return ModoHero::normal;
  return hero_h < corto ? ModoHero::compacto_corto : ModoHero::compacto;
}

Desplazamientos desplazamientos(ModoHero m) {
  switch (m) {
    case ModoHero::compacto_corto:
      return {80, 112, 138, 100, 60, 18};
    case ModoHero::compacto:
      return {88, 124, 152, 112, 66, 24};
    case ModoHero::normal:
      // Leaves the switch so that the design offsets below also serve as the return for a value
      // outside the enum.
      break;
  }
  return {98, 140, 172, 128, 76, 32};
}

LimitesModo limites_modo(std::string_view modo) {
  if (modo == "Deportes") return {24, true, true, false};
  if (modo == "Equilibrado") return {6, false, false, false};
  if (modo == "Peliculas") return {0, false, false, true};
  return {24, true, false, false};
}

const ItemCatalogo* peli_hero(const std::vector<const ItemCatalogo*>& pelis,
                              const std::function<bool(const std::string&)>& fallida) {
  // The eight newest by a partial sort (ties in list order): the film list may hold 200,000.
  std::vector<std::pair<std::size_t, const ItemCatalogo*>> con;
  // Null films and films without a cover drop out here. The list position is kept because
  // partial_sort is not stable and needs it to settle ties.
  for (std::size_t i = 0; i < pelis.size(); ++i)
    if (pelis[i] && !pelis[i]->icono().empty()) con.emplace_back(i, pelis[i]);
  const std::size_t n = std::min<std::size_t>(8, con.size());
  std::partial_sort(con.begin(), con.begin() + static_cast<std::ptrdiff_t>(n), con.end(), [](const auto& a, const auto& b) {
    // Values below zero count as 0, so -5 and 0 tie and the earlier film in the list goes first.
    const auto x = std::max<std::int64_t>(a.second->agregado(), 0), y = std::max<std::int64_t>(b.second->agregado(), 0);
    return x != y ? x > y : a.first < b.first;
  });
  // Only these eight are tried: if all their covers have failed the result is null, even when a
  // ninth film has a good one. An empty `fallida` accepts the first.
  for (std::size_t i = 0; i < n; ++i)
    if (!fallida || !fallida(std::string(con[i].second->icono()))) return con[i].second;
  return nullptr;
}

std::string sub_reciente(TipoItem t, double pos_ms, bool progreso, const std::function<std::string(double)>& fmt) {
  if (t == TipoItem::vivo) return "Canal en vivo";
  if (t == TipoItem::serie) return "Serie";
  std::string base = t == TipoItem::pelicula ? "Película" : "Episodio";
  // Without `progreso` the position counts as 0, so a stored position can't produce the resume
  // text.
  const double p = progreso ? pos_ms : 0;
  if (p > 15000) return base + " · reanudar en " + fmt(p);
  return base;
}

// ---- The match worker

std::shared_ptr<const IndicesGuia> indexar(const secciones::Publicado& vivo) {
  auto r = std::make_shared<IndicesGuia>();
  // A null list becomes the empty one, so the index always has a list to read and to keep alive.
  r->vivo = vivo ? vivo : secciones::vacio();
  r->plataforma = cartelera::indexar(r->vivo->items);
  std::unordered_map<std::string, std::string> nombres;
  // emplace keeps the first name when a category id is repeated.
  for (const auto& c : r->vivo->cats) nombres.emplace(c.id, c.n);
  r->eventos = cartelera::indexar_eventos(r->vivo->items, [&nombres](std::string_view cid) {
    auto it = nombres.find(std::string(cid));
    return it == nombres.end() ? std::string() : it->second;
  });
  return r;
}

cartelera::Canales canales_evento(const deportes::EntradaGuia& em, bool es_hoy, const IndicesGuia& idx) {
  cartelera::Canales r;
  std::unordered_set<std::string> vistos;
  // Appends in call order and skips nulls and ids already seen, so a channel found by several
  // steps keeps its earliest, most direct place. Reordering the steps below would change which
  // channels survive the cut to MAX_CANALES.
  const auto sumar = [&](const ItemCatalogo* c) {
    if (c && vistos.insert(std::string(c->id())).second) r.push_back(c);
  };
  for (const ItemCatalogo* c : em.enlaces) sumar(c);
  if (!em.plataforma.empty()) {
    for (const ItemCatalogo* c : cartelera::canales_para(em.plataforma, idx.plataforma)) sumar(c);
    if (cartelera::es_hbo_max(em.plataforma))
      for (const ItemCatalogo* c : cartelera::alternativas_max(em.plataforma, idx.plataforma)) sumar(c);
  }
  for (const ItemCatalogo* c : cartelera::eventos_para(em.evento, idx.eventos)) sumar(c);
  // `!r.empty()` is evaluated once, before the loop adds anything, so it tells whether the earlier
  // steps found a channel.
  for (const auto& [c, tag] : deportes::relacionados(em, idx.eventos, es_hoy, !r.empty())) sumar(c);
  return r;
}

namespace {

std::string antes_de_barra(std::string_view ev) {
  const auto p = ev.find('|');
  return cartelera::norm(p == std::string_view::npos ? ev : ev.substr(0, p));
}

// Without a scoreboard the state, round, countries, league and detail keep their defaults, and the
// ranking works from the guide entry alone.
relevancia::EventoDeportivo evento_de(const deportes::EntradaGuia& e, const deportes::RegistroMarcador* m,
                                      bool con_canal) {
  relevancia::EventoDeportivo ev;
  ev.evento = e.evento;
  ev.competencia = e.competencia;
  ev.deporte = e.deporte;
  ev.hora = e.hora;
  ev.torneo = e.torneo.value_or("");
  if (m) {
    ev.estado = m->estado;
    ev.ronda = m->ronda;
    ev.paises = m->paises;
    ev.liga = m->slug;
    ev.detalle = m->detalle;
  }
  ev.con_canal = con_canal;
  return ev;
}

}  // namespace

std::vector<EntradaPartido> armar(const std::vector<deportes::EntradaGuia>& entradas,
                                  const std::vector<deportes::RegistroMarcador>& marcadores,
                                  const IndicesGuia& idx, CacheCanales& cache) {
  std::vector<EntradaPartido> r;
  r.reserve(entradas.size());
  const std::uint64_t version = idx.vivo ? idx.vivo->version : 0;
  const std::size_t largo = idx.vivo ? idx.vivo->items.size() : 0;
  for (const auto& e : entradas) {
    const deportes::RegistroMarcador* m = deportes::marcador_de(e, marcadores);
    std::string ev_norm = cartelera::norm(e.evento);
    // Cached channels are pointers into one published list, so the key carries its version and
    // length to keep a later list from matching them. `ev_norm` is copied here because the
    // record's own key still needs it below.
    ClaveCanales k{version, largo, ev_norm, e.hora};
    auto it = cache.find(k);
    if (it == cache.end()) it = cache.emplace(std::move(k), canales_evento(e, true, idx)).first;
    EntradaPartido p;
    p.key = {std::move(ev_norm), e.hora};
    p.e = e;
    if (m) p.m = *m;
    // The cache keeps the full channel list and only the record's copy is cut: 14 cached channels
    // give a record of 9. Copying also means that emptying the cache later leaves the records
    // intact.
    p.canales.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(it->second.size(), MAX_CANALES)));
    p.ev = evento_de(e, m, !it->second.empty());
    r.push_back(std::move(p));
  }
  return r;
}

// Keeps the order in which matches first appear. "A vs B | 1" and "A vs B | 2" with the same sport
// and hour share a key and become one record, while a different hour keeps them apart.
std::vector<EntradaPartido> plegar(std::vector<EntradaPartido> registros) {
  using Clave = std::tuple<std::string, std::string, std::string>;
  std::map<Clave, std::size_t> primero;
  std::vector<EntradaPartido> r;
  r.reserve(registros.size());
  for (auto& p : registros) {
    Clave k{p.e.deporte, p.e.hora, antes_de_barra(p.e.evento)};
    // `r.size()` is the position the record takes if it is new, since it is pushed straight away.
    // An index stays valid while `r` grows.
    auto [it, nuevo] = primero.emplace(std::move(k), r.size());
    if (nuevo) {
      r.push_back(std::move(p));
      continue;
    }
    EntradaPartido& a = r[it->second];
    // Only the first record's ids are collected, which is enough because canales_evento leaves no
    // repeats inside the duplicate's own list. With 7 channels and a duplicate bringing 4, 2 of
    // them shared, the result is 9. Beyond that the tail is cut, so the first record's channels
    // stay.
    std::unordered_set<std::string> ids;
    for (const ItemCatalogo* c : a.canales) ids.insert(std::string(c->id()));
    for (const ItemCatalogo* c : p.canales)
      if (!ids.contains(std::string(c->id()))) a.canales.push_back(c);
    if (a.canales.size() > MAX_CANALES) a.canales.resize(MAX_CANALES);
    a.ev.con_canal = a.ev.con_canal || p.ev.con_canal;
    if (!a.m && p.m) a.m = std::move(p.m);
  }
  return r;
}

void acotar(CacheCanales& cache) {
  if (cache.size() > MAX_CACHE_CANALES) cache.clear();
}

Resultado calcular(const Instantanea& in, CacheCanales& cache, const Fuentes& f) {
  std::vector<deportes::RegistroMarcador> marcadores;
  // Scoreboards are optional: if their source throws, the run goes on with none and the matches
  // are still listed.
  try {
    if (f.marcadores) marcadores = f.marcadores(in.dia);
  } catch (...) {
    marcadores.clear();
  }
  relevancia::ContextoRelevancia ctx = in.ctx;
  // The snapshot may have waited before the run began, so the context's clock is replaced with the
  // time of the run.
  ctx.ahora = f.ahora ? f.ahora() : hora_chile::minutos();

  Resultado res;
  // A ready index is reused only if it was built from this same list; otherwise its channel
  // pointers would belong to another one.
  res.idx = in.idx && in.idx->vivo == in.vivo ? in.idx : indexar(in.vivo);
  std::vector<std::vector<deportes::EntradaGuia>> fuentes;
  fuentes.push_back(in.espn ? *in.espn : std::vector<deportes::EntradaGuia>{});
  if (f.eventos_cuenta) fuentes.push_back(f.eventos_cuenta(res.idx->vivo));
  const std::vector<deportes::EntradaGuia> entradas =
      fuentes.size() == 1 ? fuentes[0] : deportes::unir(fuentes, 0);

  // Folding comes before ranking so that duplicates of one match can't take several cards or hero
  // places.
  std::vector<EntradaPartido> regs = plegar(armar(entradas, marcadores, *res.idx, cache));
  std::vector<relevancia::EventoDeportivo> eventos;
  eventos.reserve(regs.size());
  for (const auto& p : regs) eventos.push_back(p.ev);
  const std::vector<relevancia::Par> pares = relevancia::ordenar(eventos, ctx);
  std::vector<Partido> por_indice(regs.size());
  for (const auto& par : pares) {
    // `par.e` points into `eventos`, so the subtraction recovers the record's index: a pair
    // pointing at the fourth event gives 3. `eventos` must not grow or be reordered between
    // ordenar and the hero loop.
    const auto i = static_cast<std::size_t>(par.e - eventos.data());
    // The record is moved out, which relies on an event appearing in just one pair. `por_indice`
    // remembers the new object so that the hero shares it with the cards.
    auto p = std::make_shared<EntradaPartido>(std::move(regs[i]));
    p->info = par.r;
    por_indice[i] = p;
    res.tarjetas.push_back(std::move(p));
  }
  for (const relevancia::Par* par : relevancia::destacados(pares, MAX_DESTACADOS))
    res.hero.push_back(por_indice[static_cast<std::size_t>(par->e - eventos.data())]);
  acotar(cache);
  return res;
}

// A true result has already marked the run as started, so the caller must start it and later call
// ok or err; otherwise later requests would only be marked pending.
bool Corridas::pedir(bool conectado) {
  if (!conectado) return false;
  if (trabajando) {
    pendiente = true;
    return false;
  }
  trabajando = true;
  return true;
}

Corridas::Fin Corridas::ok(bool vigente, bool activo) {
  trabajando = false;
  ++terminadas;
  Fin f{vigente, false};
  if (vigente) {
    // A run that worked ends the failure state, with or without matches.
    hay_datos = true;
    fallo = false;
  }
  // However many requests came in during the run, they leave one flag and so one extra run. If the
  // home is no longer active, the request is dropped.
  if (pendiente) {
    pendiente = false;
    f.otra = activo;
  }
  return f;
}

// Setting `hay_datos` here makes the failure show once: a second failure returns false, and a
// later valid run clears `fallo` through ok.
bool Corridas::err() {
  trabajando = false;
  ++terminadas;
  if (hay_datos) return false;
  fallo = true;
  hay_datos = true;
  return true;
}

// ---- Displays

std::pair<std::string, std::size_t> marcador_cabe(std::string_view texto, std::size_t n,
                                                  const std::function<int(std::size_t, std::string_view)>& medir,
                                                  const std::function<int(std::size_t)>& linea, int ancho, int alto) {
  // With no fonts there is nothing to measure, so `medir` must not be called.
  if (n == 0) return {std::string(texto), 0};
  if (medir(0, texto) <= ancho) return {std::string(texto), 0};
  // Dashes (hyphen-minus or en dash) take the blanks around them; blanks then split sets.
  std::string junto;
  const std::string s(texto);
  for (std::size_t i = 0; i < s.size();) {
    const bool guion = s[i] == '-';
    const bool en = s.compare(i, 3, "\xE2\x80\x93") == 0;
    // "6 - 4  7 - 5" becomes "6-4  7-5", so the split on blanks below yields the two sets "6-4"
    // and "7-5" instead of loose numbers.
    if (guion || en) {
      while (!junto.empty() && (junto.back() == ' ' || junto.back() == '\t')) junto.pop_back();
      junto += '-';
      i += en ? 3 : 1;
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      continue;
    }
    junto += s[i++];
  }
  std::vector<std::string> partes;
  std::string cur;
  for (char c : junto) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!cur.empty()) partes.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) partes.push_back(std::move(cur));
  if (partes.size() > 1) {
    for (std::size_t f = 0; f < n; ++f) {
      int w = 0;
      for (const auto& p : partes) w = std::max(w, medir(f, p));
      // The widest set must fit across and all the lines together must fit down: three sets at 20
      // pixels a line need an `alto` of at least 60.
      if (w <= ancho && static_cast<int>(partes.size()) * linea(f) <= alto) {
        std::string r;
        for (const auto& p : partes) r += (r.empty() ? "" : "\n") + p;
        return {r, f};
      }
    }
  }
  // Starts at font 1 because font 0 was already found too wide. The whole text keeps its original
  // dashes and blanks.
  for (std::size_t f = 1; f < n; ++f)
    if (medir(f, texto) <= ancho) return {std::string(texto), f};
  // Nothing fits, so the text goes out in the last font even though it is wider than `ancho`.
  return {std::string(texto), n - 1};
}

std::string rec_clave(deportes::Fecha dia, std::string_view hora, std::string_view evento) {
  char f[16];
  // Month and day are padded to two digits, so month 3 is written "03". The event goes in exactly
  // as given, so a differently written name makes a different key.
  std::snprintf(f, sizeof f, "%04d-%02u-%02u", static_cast<int>(dia.year()), static_cast<unsigned>(dia.month()),
                static_cast<unsigned>(dia.day()));
  return std::string(f) + "|" + std::string(hora) + "|" + std::string(evento);
}

bool mismos_partidos(const std::vector<Partido>& a, const std::vector<Partido>& b) {
  // The minutes to the start change every minute and only order the list.
  const auto sin_cercania = [](EntradaPartido p) {
    p.info.clave.cercania = 0;
    return p;
  };
  // The same object, or two nulls, match without copying; otherwise copies with `cercania` zeroed
  // are compared and the shared records stay untouched. Lists of different lengths are unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const Partido& x, const Partido& y) {
    return x == y || (x && y && sin_cercania(*x) == sin_cercania(*y));
  });
}

}  // namespace inicio
