/*
 * Decides what the guide page shows and how it reacts, while the caller supplies the clock, the
 * listings and the key pressed. For a day, MemoGuia says whether a fetch is due, keeps the answer
 * and remembers the list that unir_dia merges from the three sources. From one merged entry
 * canales_evento gathers the channels, and the card functions order, name and label them. When
 * playback fails, alternativa picks the next channel of the queue, with the caller keeping the set
 * of tried ones between calls. The keyboard part turns a key and the list of stops into a
 * Movimiento that the caller carries out, and the scroll functions compute positions only.
 */
#include "deportes/guia.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "catalogo/busqueda.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace guia {

using namespace std::chrono;

bool cartelera_fresca(bool hay, double ts, double ahora) { return hay && ahora - ts < VIDA; }

bool MemoGuia::pedir(Fecha f, double ahora) {
  const auto it = espn_.find(f);
  if (it != espn_.end() && ahora - it->second.first <= VIDA) return false;
  espn_[f] = {ahora, std::make_shared<const Entradas>()};
  return true;
}

void MemoGuia::llego(Fecha f, Entradas l, double ahora) {
  // Worked out before `l` is moved from below. An empty answer at 10000 is stamped 8500, so
  // pedir() refuses up to 10300 and accepts after it.
  const double sello = l.empty() ? ahora - ADELANTO_VACIA : ahora;
  espn_[f] = {sello, std::make_shared<const Entradas>(std::move(l))};
}

EntradasPtr MemoGuia::espn(Fecha f) const {
  const auto it = espn_.find(f);
  // One shared empty list for unknown days: callers can dereference the result without testing for
  // null.
  static const EntradasPtr vacia = std::make_shared<const Entradas>();
  return it == espn_.end() ? vacia : it->second.second;
}

std::optional<double> MemoGuia::sello(Fecha f) const {
  const auto it = espn_.find(f);
  if (it == espn_.end()) return std::nullopt;
  return it->second.first;
}

// One merged list is kept per day, so a new key replaces the old list; pages still holding the
// earlier pointer keep their list alive. The stamp in the key changes when an answer takes the
// place of its placeholder, which is what forces a new merge. Anything else `unir` reads must be
// reflected in `k`, or a stale list is returned.
EntradasPtr MemoGuia::unidas(Fecha f, const Clave& k, const std::function<Entradas()>& unir) {
  const auto it = unidas_.find(f);
  if (it != unidas_.end() && it->second.first == k) return it->second.second;
  auto l = std::make_shared<const Entradas>(unir());
  unidas_[f] = {k, l};
  return l;
}

Entradas unir_dia(const std::vector<cartelera::DiaCartelera>* datos, Fecha f, const Entradas& espn,
                  const Entradas& cuenta) {
  // `datos` may be null, which leaves this part empty. The loop does not stop at the first match,
  // so several blocks with the same date all contribute. A competition that clasificar does not
  // know counts as "futbol".
  Entradas enc;
  if (datos)
    for (const auto& d : *datos) {
      if (d.fecha != f) continue;
      for (const auto& e : d.emisiones)
        enc.push_back(deportes::entrada_guia(e.hora, e.evento, e.competencia,
                                         deportes::clasificar(e.competencia).value_or("futbol"), e.plataforma));
    }
  return deportes::unir({enc, espn, cuenta});
}

CanalesEvento canales_evento(const deportes::EntradaGuia& em, bool es_hoy, const cartelera::IndicePlataforma& idx,
                             const cartelera::IndiceEventos& idx_ev) {
  CanalesEvento r;
  std::unordered_set<std::string> vistos;
  // Drops null pointers and ids already seen, so the order of the calls below is the priority
  // order. A channel found first without a tag stays untagged even if a later source offers one,
  // because the tag is stored only on first insertion.
  const auto poner = [&](const ItemCatalogo* c, std::string_view tag) {
    if (!c || !vistos.insert(std::string(c->id())).second) return;
    r.canales.push_back(c);
    if (!tag.empty()) r.etq.emplace(c->id(), std::string(tag));
  };
  for (const auto* c : em.enlaces) poner(c, "");
  if (es_hoy)
    for (const auto* c : cartelera::eventos_para(em.evento, idx_ev)) poner(c, "");
  for (const auto* c : cartelera::canales_para(em.plataforma, idx)) poner(c, "");
  // Taken before the "MAX" repeats are added: relacionados is told whether the event has channels
  // of its own, and repeats must not count as such.
  const bool hay = !r.canales.empty();
  for (const auto* c : cartelera::alternativas_max(em.plataforma, idx)) poner(c, "MAX");
  for (const auto& [c, tag] : deportes::relacionados(em, idx_ev, es_hoy, hay)) poner(c, tag);
  return r;
}

// 125 s gives 2, exactly 900 s still gives 15, and anything above gives none. A failure time ahead
// of `ahora` counts as 0 minutes instead of a negative number.
std::optional<int> caido_hace(std::optional<double> t, double ahora) {
  if (!t) return std::nullopt;
  const double seg = ahora - *t;
  if (seg > CAIDO_S) return std::nullopt;
  return static_cast<int>(std::floor(std::max(0.0, seg) / 60));
}

std::optional<std::size_t> alternativa(const std::string* actual, const std::vector<std::string>& cola,
                                       const std::vector<std::string>& cola_guia, std::set<std::string>& probados,
                                       const CaidoReciente& caido) {
  const auto en_guia = [&](const std::string& id) {
    return std::find(cola_guia.begin(), cola_guia.end(), id) != cola_guia.end();
  };
  // Playback that did not start from the guide is left alone, and `probados` stays untouched.
  if (!actual || !en_guia(*actual)) return std::nullopt;
  probados.insert(*actual);
  // The scan starts at the front of `cola`, not after the current channel, so an earlier untried
  // one can be chosen. The chosen id is not added to `probados` here; that happens on the next
  // call, when it is `actual`. An empty `caido` function means no channel is treated as failed.
  for (std::size_t i = 0; i < cola.size(); ++i)
    if (en_guia(cola[i]) && !probados.contains(cola[i]) && !(caido && caido(cola[i]))) return i;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 7> DIAS{"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
constexpr std::array<std::string_view, 12> MESES{"enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
                                                 "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// c_encoding counts from Sunday as 0, while DIAS starts on Monday. Wednesday is 3, (3 + 6) % 7 =
// 2, "mié"; Sunday is 0 and becomes 6, "dom".
std::size_t dia_semana(Fecha f) { return (weekday(sys_days(f)).c_encoding() + 6) % 7; }

// The first letter upper-cased (the names above start with a plain ASCII letter).
std::string capital(std::string_view s) {
  std::string r(s);
  if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 'a' + 'A');
  return r;
}

}  // namespace

Fecha elegir_dia(const std::vector<Fecha>& listadas, std::optional<Fecha> actual, Fecha hoy) {
  const auto esta = [&](Fecha f) { return std::find(listadas.begin(), listadas.end(), f) != listadas.end(); };
  if (actual && esta(*actual)) return *actual;
  if (esta(hoy)) return hoy;
  // Takes the first match in list order, which is the nearest coming day only if `listadas` is in
  // ascending order.
  for (const Fecha f : listadas)
    if (sys_days(f) > sys_days(hoy)) return f;
  return listadas.back();
}

std::string etiqueta_dia(Fecha f, Fecha hoy) {
  const std::string nombre = f == hoy ? "Hoy" : capital(DIAS[dia_semana(f)]);
  return nombre + "  " + std::to_string(unsigned(f.day()));
}

std::string titulo_dia(Fecha f) {
  return capital(DIAS[dia_semana(f)]) + " " + std::to_string(unsigned(f.day())) + " de " +
         std::string(MESES[unsigned(f.month()) - 1]);
}

std::string texto_anteriores(std::size_t n, bool ver) {
  return std::string(ver ? "▴ Ocultar " : "▾ Ver ") + std::to_string(n) + (n == 1 ? " evento" : " eventos") +
         (n == 1 ? " anterior" : " anteriores") + " de hoy";
}

// With 73 left it offers 50 and says 73 remain; with 23 left both numbers are 23.
std::string texto_mas(std::size_t resto) {
  return "Mostrar " + std::to_string(std::min<std::size_t>(LIMITE, resto)) + " más  ·  quedan " + std::to_string(resto);
}

std::string texto_busqueda(const deportes::EntradaGuia& e) {
  const auto* d = deportes::deporte(e.deporte);
  return e.evento + " " + e.competencia + " " + std::string(d ? d->nombre : std::string_view());
}

// Gives positions instead of copies, so they hold only for this same list and must be recomputed
// when the merged list changes.
std::vector<std::size_t> buscar(const Entradas& entradas, std::string_view q) {
  return busqueda::detalle::filtrar_posiciones(
      entradas.size(), [&](std::size_t i) { return texto_busqueda(entradas[i]); }, q, std::nullopt, false, {});
}

std::string texto_canales(std::size_t n, bool todos_posibles, bool abierto) {
  std::string palabra = todos_posibles ? (n == 1 ? "posible" : "posibles") : (n == 1 ? "canal" : "canales");
  return "📺  " + std::to_string(n) + " " + palabra + (abierto ? "  ▴" : "  ▾");
}

bool hay_campana(bool en_juego, std::string_view hora, Fecha dia, Fecha hoy, bool vigente, int ahora_min) {
  if (en_juego || hora.empty()) return false;
  // On a later day any non-empty time is enough, even one min_hora cannot read. Today and earlier
  // days need a readable time strictly after `ahora_min`, and `vigente`; a start at this very
  // minute gets no bell.
  if (sys_days(dia) > sys_days(hoy)) return true;
  const auto m = deportes::min_hora(hora);
  return vigente && m && *m > ahora_min;
}

// The spaces around "vs" are required, so a name that merely contains those letters is not split.
// "A vs B vs C" gives three parts and therefore an empty result. The pattern is built once, on
// first use.
std::vector<std::string> lados(std::string_view evento) {
  static const texto::Regex vs(R"(\s+vs\.?\s+)", texto::ignorar_mayusculas);
  auto partes = vs.dividir(evento);
  if (partes.size() != 2) return {};
  return partes;
}

// Two passes keep each group in its given order: {true, false, true, false} gives 1, 3, 0, 2.
std::vector<std::size_t> orden_tarjetas(const std::vector<bool>& caido) {
  std::vector<std::size_t> r;
  for (int pasada = 0; pasada < 2; ++pasada)
    for (std::size_t i = 0; i < caido.size(); ++i)
      if (caido[i] == (pasada == 1)) r.push_back(i);
  return r;
}

std::string insignia(std::string_view tag) {
  if (tag == "CANCHA") return "TORNEO · MISMA CANCHA";
  if (tag == "TORNEO") return "TORNEO";
  if (tag == "EQUIPO") return "CANAL DEL EQUIPO";
  if (tag == "POSIBLE") return "POSIBLE";
  if (tag == "MAX") return "SUELE REPETIR HBO MAX";
  return std::string(tag);
}

namespace {
}  // namespace

std::string nombre_tarjeta(std::string_view n, bool con_relacion) {
  const bool evento = cartelera::es_evento(n);
  // The name is cut at each mark, pieces are trimmed and empty ones dropped, and the second is
  // shown: "X ◘ A vs B ◘ Y" gives "A vs B". With fewer than two pieces the whole name is kept. A
  // related channel that is not an event falls through to its short name.
  if (con_relacion && evento) {
    static constexpr std::string_view MARCA = "◘";
    std::vector<std::string_view> piezas;
    std::size_t desde = 0;
    while (true) {
      const auto p = n.find(MARCA, desde);
      const auto pieza = texto::recortar(n.substr(desde, p == std::string_view::npos ? n.npos : p - desde));
      if (!pieza.empty()) piezas.push_back(pieza);
      if (p == std::string_view::npos) break;
      desde = p + MARCA.size();
    }
    return piezas.size() >= 2 ? std::string(piezas[1]) : std::string(n);
  }
  if (evento) return "Señal del partido";
  return cartelera::nombre_corto(n);
}

// Takes the result of caido_hace, where 0 means under a minute ago.
std::string texto_estado(std::optional<int> caido) {
  if (!caido) return "▶ Ver ahora";
  if (*caido == 0) return "✗ caído recién";
  return "✗ caído hace " + std::to_string(*caido) + " min";
}

// ---------------------------------------------------------------------------------------------

namespace {

// The stop of line `l` where Up and Down land: its chosen one, else its first; none past the ends.
std::optional<std::size_t> en_linea(const std::vector<Puesto>& ps, std::size_t l) {
  std::optional<std::size_t> r;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    if (ps[i].linea != l) continue;
    if (ps[i].elegido) return i;
    if (!r) r = i;
  }
  return r;
}

// The first stop of list entry `e`.
std::optional<std::size_t> de_entrada(const std::vector<Puesto>& ps, std::size_t e) {
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (ps[i].lista && ps[i].entrada == e) return i;
  return std::nullopt;
}

}  // namespace

Movimiento tecla(teclas::Que k, const std::vector<Puesto>& ps, std::optional<std::size_t> anillo) {
  using Q = teclas::Que;
  const auto ir = [](std::optional<std::size_t> i) { return i ? Movimiento{Accion::enfocar, *i, 0} : Movimiento{}; };
  const std::size_t n = ps.size();
  if (n == 0) return {};
  // A ring index beyond the end, as when the list has shrunk, is handled like no ring at all.
  if (!anillo || *anillo >= n) {
    if (k == Q::pagina_arriba) return {Accion::pagina, 0, -1};
    if (k == Q::pagina_abajo) return {Accion::pagina, 0, 1};
    if (k == Q::zona_anterior) return ir(n - 1);
    if (k == Q::zona_siguiente) return ir(0);
    std::optional<std::size_t> primero;
    for (std::size_t i = 0; i < n && !primero; ++i)
      if (ps[i].que == Parada::fila) primero = i;
    for (std::size_t i = 0; i < n && !primero; ++i)
      if (ps[i].lista) primero = i;
    return ir(primero.value_or(0));
  }
  const std::size_t i = *anillo;
  const Puesto& p = ps[i];
  const bool tarjeta = p.que == Parada::tarjeta;
  std::vector<std::size_t> entradas;  // the list's entries, in order
  // Comparing with the last entry only is enough because the stops of one entry stand together in
  // `ps`.
  for (const Puesto& x : ps)
    if (x.lista && (entradas.empty() || entradas.back() != x.entrada)) entradas.push_back(x.entrada);
  const auto su_fila = [&] { return de_entrada(ps, p.entrada); };
  // The line above or below: between two card lines of one row, the same column, else the
  // last card of the shorter line.
  const auto vertical = [&](int d) -> Movimiento {
    // Needed before the subtraction: `linea` is unsigned and 0 - 1 would wrap round.
    if (d < 0 && p.linea == 0) return {};
    const std::size_t l = d < 0 ? p.linea - 1 : p.linea + 1;
    if (tarjeta) {
      std::optional<std::size_t> ultima;
      for (std::size_t j = 0; j < n; ++j) {
        const Puesto& x = ps[j];
        if (x.linea != l || x.que != Parada::tarjeta || x.entrada != p.entrada) continue;
        if (x.tarjeta % 3 == p.tarjeta % 3) return ir(j);
        ultima = j;
      }
      if (ultima) return ir(ultima);
    }
    return ir(en_linea(ps, l));
  };
  switch (k) {
    case Q::zona_siguiente: return i + 1 < n ? ir(i + 1) : Movimiento{Accion::salir, i, 1};
    case Q::zona_anterior: return i > 0 ? ir(i - 1) : Movimiento{Accion::salir, i, -1};
    case Q::derecha:
      if (i + 1 >= n) return {};
      if (tarjeta) return ps[i + 1].que == Parada::tarjeta && ps[i + 1].entrada == p.entrada ? ir(i + 1) : Movimiento{};
      return ps[i + 1].linea == p.linea ? ir(i + 1) : Movimiento{};
    case Q::izquierda:
      // Card 4 steps back to 3, and card 3, in the first column, returns to the row. The step `i -
      // 1` relies on a row's cards being adjacent and in order.
      if (tarjeta) return p.tarjeta % 3 != 0 ? ir(i - 1) : ir(su_fila());
      if (p.que == Parada::fila && p.abierto) return {Accion::plegar, i, 0};
      return i > 0 && ps[i - 1].linea == p.linea ? ir(i - 1) : Movimiento{};
    case Q::arriba: return vertical(-1);
    case Q::abajo: return vertical(1);
    case Q::pagina_arriba:
    case Q::pagina_abajo:
    case Q::primero:
    case Q::ultimo: {
      if (tarjeta) return ir(su_fila());
      if (entradas.empty()) return {};
      if (k == Q::primero) return ir(de_entrada(ps, entradas.front()));
      if (k == Q::ultimo) return ir(de_entrada(ps, entradas.back()));
      // From above the list, Page Down enters it at the first entry and Page Up does nothing.
      if (!p.lista) return k == Q::pagina_abajo ? ir(de_entrada(ps, entradas.front())) : Movimiento{};
      const auto e = std::find(entradas.begin(), entradas.end(), p.entrada) - entradas.begin();
      // Signed arithmetic, so a jump above the start goes negative and is clamped: in ten entries,
      // 2 up gives -4 and lands on 0, 7 down gives 13 and lands on 9.
      const long j = std::clamp<long>(e + (k == Q::pagina_abajo ? 6 : -6), 0, static_cast<long>(entradas.size()) - 1);
      return ir(de_entrada(ps, entradas[static_cast<std::size_t>(j)]));
    }
    case Q::aceptar:
    case Q::pulsar:
      if (tarjeta) return {Accion::ver, i, 0};
      if (p.que == Parada::fila) return p.con_panel ? Movimiento{Accion::abrir, i, 0} : Movimiento{};
      return {Accion::pulsar, i, 0};
    default: return {};
  }
}

// With a view of 400 at 100, a widget at 600 of height 50 needs 660 visible, so the top becomes
// 260. A widget too tall for the view favours its top edge if that is out of view. The inner max
// keeps the upper bound from falling below 0 when the list is shorter than the view.
double objetivo_scroll(double y, double h, double base, double ch, double total) {
  double nuevo = base;
  if (y - 10 < base) nuevo = y - 10;
  else if (y + h + 10 > base + ch) nuevo = y + h + 10 - ch;
  return std::clamp(nuevo, 0.0, std::max(0.0, total - ch));
}

// From 0 to 100 the first step is 35. From 0 to 1.5 it would be 0.525, is raised to 1, and the
// remaining 0.5 is closed at once, so the step never overshoots the target.
Paso paso_scroll(double cur, double meta) {
  const double d = meta - cur;
  if (std::abs(d) < 1) return {meta, true};
  double paso = 0.35 * d;
  // Where the view moves in whole pixels a step below one would never arrive.
  if (std::abs(paso) < 1) paso = d > 0 ? 1 : -1;
  const double pos = cur + paso;
  if (std::abs(meta - pos) < 1) return {meta, true};
  return {pos, false};
}

}  // namespace guia
