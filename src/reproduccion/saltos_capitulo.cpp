/*
 * Keeps the skip offers of one opened item and decides each tick what the band should do. abrir
 * clears the previous item's state and sets clave_ only for an episode with a series id; without
 * that key, the learning, the ticks and the skips do nothing. User jumps pass through the grouper
 * agr_ and may end up as marks in marcas_, while the service's answer arrives through consulta and
 * respuesta. tick picks an offer from both sources and leaves it in act_, which saltar and
 * descartar then act on. A true result or guardar flag tells the caller that marcas_ changed and
 * must be stored.
 */
#include "reproduccion/saltos_capitulo.h"

#include <algorithm>

#include "catalogo/item.h"

namespace saltos_capitulo {

namespace {

constexpr std::string_view PUNTO = "\xC2\xB7";  // "·"

bool blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void blancos(std::string_view s, size_t& i) {
  while (i < s.size() && blanco(s[i])) ++i;
}

// Digits at `i`; none when there are none (or too many to be a number of episodes).
std::optional<int64_t> numero(std::string_view s, size_t& i) {
  const size_t ini = i;
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // At most 15 digits are read, so v stays below 10^15 and the multiplication cannot overflow an
    // int64_t. A sixteenth digit rejects the whole number instead of cutting it short.
    if (i - ini >= 15) return std::nullopt;
    v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (i == ini) return std::nullopt;
  return v;
}

// "T<n>" at the start (after blanks): the season and where it ends.
std::optional<std::pair<int64_t, size_t>> con_t(std::string_view sub) {
  size_t i = 0;
  blancos(sub, i);
  if (i >= sub.size() || sub[i] != 'T') return std::nullopt;
  ++i;
  const auto n = numero(sub, i);
  if (!n) return std::nullopt;
  return std::pair{*n, i};
}

// End of "T<n> · E<m>" at the start, with both numbers.
std::optional<std::pair<std::pair<int64_t, int64_t>, std::pair<size_t, size_t>>> con_te(std::string_view sub) {
  const auto t = con_t(sub);
  if (!t) return std::nullopt;
  size_t i = t->second;
  blancos(sub, i);
  // blancos never moves i past the end, so substr cannot throw here; at the end it gives an empty
  // view, which fails the comparison.
  if (sub.substr(i, PUNTO.size()) != PUNTO) return std::nullopt;
  i += PUNTO.size();
  blancos(sub, i);
  if (i >= sub.size() || sub[i] != 'E') return std::nullopt;
  ++i;
  const auto e = numero(sub, i);
  if (!e) return std::nullopt;
  // The returned range leaves out leading blanks and counts bytes, the dot taking two: "T2 · E7 ·
  // X" gives the numbers {2, 7} and the range {0, 8}.
  size_t ini = 0;
  blancos(sub, ini);
  return std::pair{std::pair{t->first, *e}, std::pair{ini, i}};
}

}  // namespace

int64_t temporada(std::string_view sub) {
  const auto t = con_t(sub);
  // A sub line without a season and one that says "T0" both give 0, so they lead to the same key
  // in abrir.
  return t ? t->first : 0;
}

std::optional<std::pair<int64_t, int64_t>> temporada_episodio(std::string_view sub) {
  const auto r = con_te(sub);
  if (!r) return std::nullopt;
  return r->first;
}

std::string etiqueta_siguiente(std::string_view sub, std::string_view nombre) {
  std::string out;
  // Only the numbered part of sub is kept, whatever follows it: "T2 · E7 · X" with the name
  // "Final" becomes "T2 · E7 · Final".
  if (const auto r = con_te(sub)) out = std::string(sub.substr(r->second.first, r->second.second - r->second.first));
  if (!nombre.empty()) {
    if (!out.empty()) out += " \xC2\xB7 ";
    out += nombre;
  }
  return out;
}

std::string_view titulo(std::string_view tipo) {
  if (tipo == marcas_skip::RESUMEN) return "\xE2\x8F\xAD Saltar resumen";
  if (tipo == marcas_skip::CREDITOS) return "\xE2\x8F\xAD Siguiente episodio";
  return "\xE2\x8F\xAD Saltar intro";
}

std::string sub_linea(std::string_view tipo, std::string_view sig_txt) {
  if (tipo == marcas_skip::CREDITOS && !sig_txt.empty()) return std::string(sig_txt);
  return "Clic o Enter";
}

bool Estado::abrir(const void* item, const ItemCatalogo& it, std::string_view marcas_txt, int64_t ahora_pared) {
  // A null item never counts as the same record, so opening null always resets the state.
  if (item != nullptr && item == item_) return false;
  // The previous item's key is still set; the new item is already current, so no start point.
  bool guardar = false;
  if (agr_) guardar = aprender(agr_->cerrar(), 0, ahora_pared);
  item_ = item;
  sub_ = it.linea();
  sn_ = it.serie_nombre();
  agr_.emplace();
  est_ = {};
  desc_.clear();
  skip_.reset();
  pedido_ = false;
  act_.reset();
  hay_sig_.reset();
  clave_.reset();
  // guardar is returned here too, since it speaks of the item just left, not of the one being
  // opened.
  if (it.tipo() != TipoItem::episodio || it.serie_id().empty()) return guardar;
  // The episode number is not part of the key, so what is learned in one episode serves the others
  // of its season.
  clave_ = intro::clave(it.serie_id(), temporada(it.linea()));
  // Just learned: the settings are about to hold exactly these marks.
  if (!guardar) marcas_ = intro::leer(marcas_txt);
  return guardar;
}

std::optional<Pedido> Estado::consulta(int64_t ln) {
  if (pedido_ || item_ == nullptr || ln <= 0 || !clave_) return std::nullopt;
  // Set before the sub line is read, so one without numbers uses up the request as well. A call
  // made before the length is known returns earlier and leaves the request available.
  pedido_ = true;
  const auto te = temporada_episodio(sub_);
  if (!te || sn_.empty()) return std::nullopt;
  return Pedido{te->first, te->second, sn_, ln};
}

void Estado::respuesta(const void* item, std::optional<marcas_skip::Marcas> r) {
  if (r && item == item_) skip_ = std::move(r);
}

bool Estado::salto(int64_t desde, int64_t hasta, int64_t ahora_mono, int64_t inicio, int64_t ahora_pared) {
  if (!clave_) return false;
  // A forward jump by hand after a learned offer was shown counts as interest in it, and keeps
  // tick from recording the mark as unused.
  if (est_[0] && hasta > desde) est_[2] = true;
  if (!agr_) agr_.emplace();
  return aprender(agr_->salto(desde, hasta, ahora_mono, intro::USUARIO), inicio, ahora_pared);
}

bool Estado::aprender(std::optional<intro::Obs> g, int64_t inicio, int64_t ahora_pared) {
  if (!clave_ || !g) return false;
  const auto o = intro::registrar_salto(g->first, g->second, inicio);
  if (!o) return false;
  // est_ holds three facts about this opening: [0] a learned offer was shown, [1] its lack of use
  // was already recorded, [2] the user jumped or skipped.
  est_[2] = true;
  marcas_ = intro::aprender(marcas_, *clave_, *o, ahora_pared);
  return true;
}

bool Estado::_hay_siguiente(const BuscarSiguiente& siguiente) {
  // A negative answer is cached too, because tick comes through here repeatedly while the card
  // could show.
  if (hay_sig_) return *hay_sig_;
  try {
    const auto s = siguiente ? siguiente() : std::nullopt;
    hay_sig_ = s.has_value();
    if (s) sig_txt_ = etiqueta_siguiente(s->first, s->second);
  } catch (...) {
    hay_sig_ = false;
  }
  return *hay_sig_;
}

Vista Estado::tick(const Entrada& e, const BuscarSiguiente& siguiente) {
  Vista v;
  if (!clave_) return v;
  if (agr_) v.guardar = aprender(agr_->vencido(e.ahora_mono), e.inicio, e.ahora_pared);
  // Looked up after the learning above, which replaces marcas_, so a mark learned in this very
  // tick already counts.
  const intro::Marca* m = intro::buscar(marcas_, *clave_);
  const bool mostrable = e.reproduciendo && e.video_visible;
  auto act = marcas_skip::boton_activo(e.tm, e.ln, skip_, m);
  // Dropping a dismissed kind leaves act empty, which lets the next-episode card be considered
  // below.
  if (act && desc_.contains(act->tipo)) act.reset();
  std::optional<double> prog;
  if (!act && mostrable) {
    const auto [vis, p] = marcas_skip::momento_siguiente(e.tm, e.ln, marcas_skip::inicio_creditos(skip_, e.ln), true,
                                                         desc_.contains(marcas_skip::CREDITOS));
    // vis is tested first, so the next episode is not searched for until its card is due.
    if (vis && _hay_siguiente(siguiente)) {
      // The zeros are never used as a destination: saltar returns from its CREDITOS branch before
      // reading destino.
      act = marcas_skip::Salto{marcas_skip::CREDITOS, 0, 0, 0, false};
      prog = p;
    }
  }
  if (act && mostrable) {
    if (act->aprendido) est_[0] = true;
    const auto ant = act_;
    act_ = act;
    // The band is filled when it is not ours yet or the kind of offer changed since the last tick.
    // With the same offer still up, only the card's progress is refreshed.
    if (!e.banda_nuestra || (ant && ant->tipo != act->tipo)) {
      // A band of another feature keeps the screen; the offer waits for it to go.
      if (e.banda_nuestra || !e.banda_visible) {
        v.que = Banda::mostrar;
        v.titulo = std::string(titulo(act->tipo));
        v.sub = sub_linea(act->tipo, sig_txt_);
        v.prog = prog;
      }
      return v;
    }
    if (prog && e.banda_nuestra) {
      v.que = Banda::progreso;
      v.prog = prog;
    }
    return v;
  }
  // Reached with no offer, and also while paused or with the video hidden. Clearing act_ makes
  // saltar do nothing until a tick offers something again.
  if (e.banda_nuestra) v.que = Banda::ocultar;
  act_.reset();
  // Records one unused showing per opening. With fin at 90000, the first tick at or past 90000
  // without an offer records it if the learned offer was shown and the user never jumped; est_[1]
  // stops later ticks from repeating it.
  if (m && est_[0] && !est_[1] && !est_[2] && e.tm >= m->fin) {
    est_[1] = true;
    marcas_ = intro::sin_usar(marcas_, *clave_, e.ahora_pared);
    v.guardar = true;
  }
  return v;
}

Accion Estado::saltar(bool banda_nuestra, int64_t ln, int64_t dur_ext, int64_t ahora_pared) {
  Accion a;
  if (!act_ || !clave_) return a;
  const auto act = *act_;
  est_[2] = true;
  a.ocultar = banda_nuestra;
  if (act.tipo == marcas_skip::CREDITOS) {
    desc_.insert(marcas_skip::CREDITOS);
    a.como = Como::siguiente;
    return a;
  }
  const int64_t d = act.destino;
  if (ln > 0) {
    a.como = Como::tiempo;
    a.destino = d;
  } else if (dur_ext != 0) {
    a.como = Como::posicion;
    a.destino = d;
    // Without the player's own length the target is a fraction: 60000 of 2400000 gives 0.025. The
    // cap at 0.99 keeps a destination beyond the estimate from landing on the very end.
    a.posicion = std::min(0.99, static_cast<double>(d) / static_cast<double>(dur_ext));
  } else {
    // With no length at all nothing is sought, and the kind stays out of desc_, so a later tick
    // may offer it again.
    return a;
  }
  desc_.insert(act.tipo);
  if (act.aprendido) {
    marcas_ = intro::usada(marcas_, *clave_, ahora_pared);
    a.guardar = true;
  }
  a.estado = act.tipo == marcas_skip::RESUMEN ? "Resumen saltado" : "Intro saltada";
  return a;
}

bool Estado::descartar(bool banda_nuestra) {
  // est_[2] is left alone, so a learned offer that was dismissed can still be recorded as unused
  // once its end passes.
  if (act_) desc_.insert(act_->tipo);
  return banda_nuestra;
}

}  // namespace saltos_capitulo
