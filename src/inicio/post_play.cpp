/*
 * Decides when a film has reached its credits and which titles to propose next. Names are reduced
 * to keys: `saga` for the series a title belongs to, `clave_dup` and `clave_titulo` for copies and
 * look-alikes. An `Indice` works these keys out for a whole list once, `Indices` caches one index
 * per section behind a mutex, and `sugerir` reads an index to fill the saga row first and the
 * category row second, because the second leaves out whatever the first accepted.
 */
#include "inicio/post_play.h"

#include "catalogo/catalogo.h"
#include "texto/cartelera_norm.h"
#include "texto/regex.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace post_play {

namespace {

// A mark counts only at the end of the key and after white space, so a title that is nothing but a
// number, such as "300", keeps it. The pattern is lower case and expects normalised text.
const texto::Regex& numero_final() {
  static const texto::Regex r(
      R"(\s+(\d{1,2}|ii|iii|iv|v|vi|vii|viii|ix|x|parte \d+|part \d+|capitulo \d+|chapter \d+)$)");
  return r;
}

const texto::Regex& articulo() {
  static const texto::Regex r(R"(^(the|el|la|los|las|le|les)\s+)");
  return r;
}

std::string recortar_blancos(std::string s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "año" takes 4 bytes and
// counts 3. The length limits on saga keys rest on this count, so accents do not make a key look
// longer.
std::size_t letras(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool tiene_blanco(std::string_view s) { return s.find(' ') != std::string_view::npos; }

// `substr` cuts to what is there, so an `s` shorter than `p` compares unequal instead of being
// read past its end.
bool empieza_con(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<std::int64_t> umbral_ms(std::int64_t dur) {
  if (dur <= 0 || dur < MIN_DUR_MS) return std::nullopt;
  // A 40-minute film gets 2400000 * 4 / 100 = 96000 ms; from 125 minutes (7500000 ms) on, the
  // result stays at 300000.
  return std::clamp<std::int64_t>(dur * 4 / 100, 90000, 300000);
}

bool en_creditos(std::int64_t pos, std::int64_t dur) {
  const auto u = umbral_ms(dur);
  // For a length of 6000000 ms the threshold is 240000, so positions from 5760000 up to but not
  // including 6005000 are credits. A length without a threshold gives false.
  return u && dur - *u <= pos && pos < dur + 5000;
}

std::string saga(std::string_view nombre) {
  std::string t = catalogo::titulo_limpio(nombre).first;
  if (auto p = t.find(':'); p != std::string::npos) t.resize(p);
  if (auto p = t.find(" - "); p != std::string::npos) t.resize(p);
  std::string k = cartelera::norm(t);
  // Marks can be stacked, so they come off one at a time from the end: "rocky 2 parte 1" becomes
  // "rocky 2" and then "rocky".
  for (;;) {
    auto m = numero_final().buscar(k);
    if (!m) break;
    std::string sin = k.substr(0, m->inicio()) + k.substr(m->fin());
    // A match that removes nothing would otherwise repeat for ever.
    if (sin == k) break;
    k = std::move(sin);
  }
  // The article needs white space behind it, so a key already reduced to "la" is kept instead of
  // ending up empty.
  if (auto m = articulo().coincidir(k)) k = k.substr(m->fin());
  return recortar_blancos(std::move(k));
}

bool es_continuacion(std::string_view nombre) {
  const std::string t = catalogo::titulo_limpio(nombre).first;
  if (t.find(':') != std::string::npos || t.find(" - ") != std::string::npos) return true;
  return numero_final().encuentra(cartelera::norm(t));
}

bool misma_saga(std::string_view base, std::string_view b) {
  if (base.empty()) return false;
  if (b == base) return true;
  // A short one-word base accepts nothing but its equal; as the start of longer names it would
  // join unrelated titles.
  if (letras(base) < 5 && !tiene_blanco(base)) return false;
  // The blank after the shared part forces whole words: "rocky" takes in "rocky balboa" but not
  // "rockys".
  if (b.size() > base.size() && empieza_con(b, base) && b[base.size()] == ' ') return true;
  return base.size() > b.size() && empieza_con(base, b) && base[b.size()] == ' ' && letras(b) >= 5;
}

double nota_item(const ItemCatalogo& it) {
  std::string_view s = it.nota();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return 0.0;
  double v = 0.0;
  // `from_chars` does not take a leading plus sign.
  if (s.front() == '+') s.remove_prefix(1);
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number, so "8.5/10" gives 0. NaN, which `from_chars` can read, is
  // turned away because the index sorts by this value and NaN would break the ordering.
  if (ec != std::errc() || p != s.data() + s.size() || !(v == v)) return 0.0;
  return v;
}

std::string clave_dup(const ItemCatalogo& it) {
  const auto [t, a] = catalogo::titulo_limpio(it.nombre());
  return cartelera::norm(t) + "|" + a;
}

std::string clave_titulo(const ItemCatalogo& it) { return cartelera::norm(catalogo::titulo_limpio(it.nombre()).first); }

std::shared_ptr<const Indice> Indices::de(Seccion sec, const secciones::Publicado& lista,
                                         const std::map<std::string, std::string>& cats, bool construir) {
  {
    // An entry matches by the list's address alone, and a match is returned even when `construir`
    // is false. `cats` matters only when an index is built.
    std::lock_guard g(cerrojo_);
    auto f = por_sec_.find(sec);
    if (f != por_sec_.end() && f->second.first == lista.get()) return f->second.second;
  }
  if (!construir || !lista || lista->items.empty()) return nullptr;
  // The index holds the list, so its address cannot be reused while it is cached.
  auto ix = std::make_shared<const Indice>(lista->items, cats, lista);
  // The build above ran without the lock, so look-ups for other sections did not wait for it.
  // Storing replaces the index of an older list; callers that still hold that one keep it alive.
  std::lock_guard g(cerrojo_);
  por_sec_[sec] = {lista.get(), ix};
  return ix;
}

Indice::Indice(std::vector<const ItemCatalogo*> items, std::map<std::string, std::string> cat_nombre,
               std::shared_ptr<const void> dueno)
    : dueno_(std::move(dueno)), items_(std::move(items)), cat_nombre_(std::move(cat_nombre)) {
  for (const ItemCatalogo* x : items_) {
    if (!x) continue;
    const auto [t, a] = catalogo::titulo_limpio(x->nombre());
    const std::string tn = cartelera::norm(t);
    PorId d;
    d.clave = tn + "|" + a;
    d.clave_titulo = tn;
    d.saga = saga(x->nombre());
    d.cont = es_continuacion(x->nombre());
    // A title is adult by its own name or by its category's name; a category without a known name
    // is judged as empty text.
    if (catalogo::es_adulto(x->nombre())) {
      d.adulto = true;
    } else {
      auto c = cat_nombre_.find(std::string(x->categoria()));
      d.adulto = catalogo::es_adulto(c == cat_nombre_.end() ? std::string_view() : std::string_view(c->second));
    }
    d.titulo = t;
    d.anio = a;
    // The same lower limit as in `de_saga`, which answers nothing for a shorter base.
    if (letras(d.saga) >= 3) por_saga_[d.saga].push_back(x);
    por_cat_[std::string(x->categoria())].push_back(x);
    por_titulo_[tn].push_back(x);
    // Comes last because `d` is moved away here and its saga key is still needed above. When an id
    // repeats, the later item's record wins.
    por_id_[std::string(x->id())] = std::move(d);
  }
  // Only the category lists are sorted; the saga and title lists keep the catalogue's order, as do
  // items here with equal rating and equal `agregado()`.
  for (auto& [cid, l] : por_cat_)
    std::stable_sort(l.begin(), l.end(), [](const ItemCatalogo* a, const ItemCatalogo* b) {
      const double na = nota_item(*a), nb = nota_item(*b);
      if (na != nb) return na > nb;
      return a->agregado() > b->agregado();
    });
}

const Indice::PorId* Indice::de(const std::string& id) const {
  auto f = por_id_.find(id);
  return f == por_id_.end() ? nullptr : &f->second;
}

const Indice::Lista* Indice::por_titulo(const std::string& clave_titulo) const {
  auto f = por_titulo_.find(clave_titulo);
  return f == por_titulo_.end() ? nullptr : &f->second;
}

const Indice::Lista* Indice::por_cat(const std::string& cid) const {
  auto f = por_cat_.find(cid);
  return f == por_cat_.end() ? nullptr : &f->second;
}

std::vector<std::string> Indice::sagas() const {
  std::vector<std::string> r;
  for (const auto& [k, l] : por_saga_) r.push_back(k);
  return r;
}

Indice::Lista Indice::de_saga(const std::string& base) const {
  Lista r;
  if (letras(base) < 3) return r;
  std::vector<const Lista*> halladas;
  if (auto f = por_saga_.find(base); f != por_saga_.end()) halladas.push_back(&f->second);
  if (letras(base) >= 5 || tiene_blanco(base)) {
    const std::string pref = base + " ";
    // The map is ordered, so the keys that start with `pref` lie side by side from `lower_bound`
    // on and the walk ends at the first that does not.
    for (auto f = por_saga_.lower_bound(pref); f != por_saga_.end() && empieza_con(f->first, pref); ++f)
      halladas.push_back(&f->second);
    // Shorter keys are looked up at each blank: for "ciudad perdida norte" these are "ciudad" and
    // "ciudad perdida".
    for (std::size_t p = base.find(' '); p != std::string::npos; p = base.find(' ', p + 1)) {
      const std::string corto = base.substr(0, p);
      if (letras(corto) < 5) continue;
      if (auto f = por_saga_.find(corto); f != por_saga_.end()) halladas.push_back(&f->second);
    }
  }
  for (const Lista* l : halladas) r.insert(r.end(), l->begin(), l->end());
  return r;
}

std::vector<FilaSugerencia> sugerir(const ItemCatalogo& actual, const std::vector<const ItemCatalogo*>& items,
                                    const std::map<std::string, std::string>& cat_nombre,
                                    const std::set<std::string>& vistos, bool parental, std::size_t maximo,
                                    const Indice* indice) {
  // Declared at function level so that an index built for this call outlives the pointers taken
  // from it below; the rows themselves hold copies.
  std::optional<Indice> propio;
  if (!indice) indice = &propio.emplace(items, cat_nombre);
  maximo = std::max<std::size_t>(maximo, 1);
  const std::string base = saga(actual.nombre());
  const std::string dup = clave_dup(actual);
  const std::string mi_titulo = clave_titulo(actual);
  const bool cont = es_continuacion(actual.nombre());
  auto acepta = [&](const ItemCatalogo& x, const Indice::PorId* d) {
    if (x.id() == actual.id()) return false;
    if (d && d->clave == dup) return false;
    return !(parental && d && d->adulto);
  };

  struct Cand {
    const ItemCatalogo* x;
    const Indice::PorId* d;
  };
  std::vector<Cand> cands;
  std::set<std::string> ids_saga;
  for (const ItemCatalogo* x : indice->de_saga(base)) {
    const Indice::PorId* d = indice->de(std::string(x->id()));
    if (!acepta(*x, d)) continue;
    // Under one saga key, "la momia" and "momia" count as versions of the same work unless at
    // least one of the two carries a mark or subtitle.
    if ((d && d->saga == base) && !cont && !d->cont) continue;
    // Another year of the title's own name would read as the title itself.
    if (d && d->clave_titulo == mi_titulo) continue;
    cands.push_back({x, d});
    // Recorded for all accepted candidates, even those dropped below as a repeated title or beyond
    // `maximo`, so none of them turns up in the category row.
    ids_saga.insert(std::string(x->id()));
  }
  std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
    // Years compare as text, and "9999" stands in for a missing one to send it to the end.
    const std::string ya = a.d && !a.d->anio.empty() ? a.d->anio : "9999";
    const std::string yb = b.d && !b.d->anio.empty() ? b.d->anio : "9999";
    if (ya != yb) return ya < yb;
    return (a.d ? a.d->titulo : std::string()) < (b.d ? b.d->titulo : std::string());
  });
  FilaSugerencia fila_saga{std::string(MOTIVO_SAGA), {}};
  std::set<std::string> tomadas;
  for (const Cand& c : cands) {
    if (!tomadas.insert(c.d ? c.d->clave_titulo : std::string()).second) continue;
    fila_saga.items.push_back(*c.x);
    if (fila_saga.items.size() >= maximo) break;
  }

  FilaSugerencia fila_cat;
  if (const Indice::Lista* l = indice->por_cat(std::string(actual.categoria()))) {
    std::set<std::string> en_fila;
    // The list is already sorted best first, so the walk can stop at `maximo`. `vistos` is applied
    // here and not to the saga row.
    for (const ItemCatalogo* x : *l) {
      const Indice::PorId* d = indice->de(std::string(x->id()));
      if (!acepta(*x, d) || ids_saga.count(std::string(x->id())) || vistos.count(std::string(x->id()))) continue;
      if (!en_fila.insert(d ? d->clave : std::string()).second) continue;
      fila_cat.items.push_back(*x);
      if (fila_cat.items.size() >= maximo) break;
    }
  }
  const auto cn = cat_nombre.find(std::string(actual.categoria()));
  std::string nombre = catalogo::categoria_limpia(cn == cat_nombre.end() ? std::string_view() : cn->second);
  if (!nombre.empty() && catalogo::es_adulto(nombre)) nombre.clear();
  fila_cat.motivo = nombre.empty() ? "Te puede gustar" : "Más de " + nombre;

  std::vector<FilaSugerencia> r;
  if (!fila_saga.items.empty()) r.push_back(std::move(fila_saga));
  if (!fila_cat.items.empty()) r.push_back(std::move(fila_cat));
  return r;
}

}  // namespace post_play
