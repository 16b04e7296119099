#include "perfiles/sync_perfiles.h"

#include "app/json_valor.h"
#include "texto/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace sync_perfiles {

namespace {

const Json& vacio() {
  static const Json v;
  return v;
}

const Json& miembro(const Json& o, std::string_view k) {
  if (!o.is_object()) return vacio();
  auto it = o.find(k);
  return it == o.end() ? vacio() : *it;
}

bool hay(const Json& v) { return app::json_verdadero(v); }

// An object member as an object; empty when missing or empty. Another kind throws.
// objeto_en_sitio gives `v` itself (or an empty object that lives for good), for the large
// sets of the outgoing document that would otherwise be copied whole.
const Json& objeto_en_sitio(const Json& v, std::string_view que) {
  static const Json ninguno = Json::object();
  if (!hay(v)) return ninguno;
  if (!v.is_object()) throw std::invalid_argument(std::string(que) + " no es un objeto");
  return v;
}
Json objeto(const Json& v, std::string_view que) { return objeto_en_sitio(v, que); }

// Objects compare by members whatever their order; everything else as nlohmann compares.
bool mismo_valor(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto jt = b.find(it.key());
      if (jt == b.end() || !mismo_valor(*it, *jt)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!mismo_valor(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

// [alta, baja] of a change-set value: two zeros appended, cut to two.
std::pair<std::int64_t, std::int64_t> par(const Json& v) {
  if (!hay(v)) return {0, 0};
  if (!v.is_array()) throw std::invalid_argument("par alta/baja inválido");
  return {v.size() > 0 ? entero(v[0]) : 0, v.size() > 1 ? entero(v[1]) : 0};
}

Json lista_texto(const std::vector<std::string>& v) {
  Json r = Json::array();
  for (const auto& s : v) r.push_back(s);
  return r;
}

std::vector<std::string> ordenados_unicos(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

std::string caja_de(std::string_view pid) { return pid.empty() ? "_" : std::string(pid); }

// A stored record's kind, read from the word in its "t".
TipoItem tipo_de(const Json& r) { return tipo_de_texto(texto_de(miembro(r, "t"))); }

using ClaveItem = std::pair<TipoItem, std::string>;  // (kind, id as text)

ClaveItem clave_item(const Json& r) { return {tipo_de(r), texto_de(miembro(r, "id"))}; }

const Json& lista_de(const Json& cfg, std::string_view k) {
  const Json& v = miembro(cfg, k);
  return v.is_array() ? v : vacio();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

std::int64_t entero(const Json& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      throw std::invalid_argument("número fuera de rango");
    }
    return v.get<std::int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) throw std::invalid_argument("número fuera de rango");
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) return 0;
    const std::string_view t = texto::recortar(s);
    std::string_view n = t;
    if (!n.empty() && n[0] == '+') n.remove_prefix(1);
    std::int64_t r = 0;
    auto [fin, ec] = std::from_chars(n.data(), n.data() + n.size(), r);
    if (n.empty() || ec != std::errc() || fin != n.data() + n.size()) {
      throw std::invalid_argument("no es un número entero");
    }
    return r;
  }
  if ((v.is_array() || v.is_object()) && v.empty()) return 0;
  throw std::invalid_argument("no es un número");
}

std::int64_t entero(const Json& o, std::string_view k) { return entero(miembro(o, k)); }

std::string texto_de(const Json& v) { return v.is_null() ? std::string() : app::json_texto(v); }

// ---------------------------------------------------------------------------------------------
// Keys, deletion marks, change sets

namespace {

std::string normalizar(std::string_view s) {
  const std::string plano = texto::sin_marcas(texto::nfd(texto::recortar(texto::minusculas(s))));
  std::string r;
  bool blanco = false;
  for (std::size_t i = 0; i < plano.size();) {
    const std::size_t inicio = i;
    const char32_t c = texto::siguiente(plano, i);
    if (texto::es_espacio(c)) {
      if (!blanco) r += ' ';
      blanco = true;
    } else {
      r.append(plano, inicio, i - inicio);
      blanco = false;
    }
  }
  return std::string(texto::subcadena(r, 0, LARGO_CLAVE));
}

}  // namespace

std::string norm(const Json& s) { return hay(s) ? normalizar(texto_de(s)) : std::string(); }

std::string clave(const perfiles::RegistroPerfil& p) {
  if (p.id.empty()) return {};
  std::string k = normalizar(p.nombre);
  if (k.empty()) k = "~" + std::string(texto::subcadena(texto::minusculas(p.nombre), 0, LARGO_CLAVE));
  return k;
}

bool muerto(std::string_view k, const Json& o) {
  if (k.empty() || !o.is_object()) return false;
  const std::int64_t borrado = entero(o, "borrado");
  return borrado > 0 && entero(o, "alta") <= borrado;
}

std::set<std::string> muertos(const Json& doc) {
  std::set<std::string> r;
  const Json ps = objeto(miembro(doc, "perfiles"), "perfiles");
  for (auto it = ps.begin(); it != ps.end(); ++it) {
    if (muerto(it.key(), *it)) r.insert(it.key());
  }
  return r;
}

Json conjunto(const std::vector<std::string>& local, const Json& sombra, std::int64_t ahora) {
  const Json& s = objeto_en_sitio(sombra, "conjunto");
  // Removed ids stay in the set for good, so it only grows: members are found by hash and
  // appended in order, never looked up in the object itself.
  std::unordered_map<std::string_view, const Json*> previos;
  previos.reserve(s.size());
  for (auto it = s.begin(); it != s.end(); ++it) previos.emplace(it.key(), &*it);
  std::unordered_set<std::string_view> vivos;
  vivos.reserve(local.size());
  Json r = Json::object();
  Json::object_t::Container& miembros = r.get_ref<Json::object_t&>();
  miembros.reserve(local.size() + s.size());  // growing would copy every key (they are const)
  for (const auto& id : local) {
    if (!vivos.insert(id).second) continue;
    const auto p = previos.find(id);
    auto [a, b] = par(p == previos.end() ? vacio() : *p->second);
    miembros.emplace_back(id, a > b ? Json::array({a, b}) : Json::array({ahora, b}));
  }
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (vivos.contains(it.key())) continue;
    auto [a, b] = par(*it);
    miembros.emplace_back(it.key(), a > b ? Json::array({a, ahora}) : Json::array({a, b}));
  }
  return r;
}

std::string clave_de_cuenta(std::string_view bu, std::string_view pid) { return std::string(bu) + perfiles::sufijo(pid); }

std::optional<std::pair<TipoItem, std::string>> de_perfil(std::string_view clave_prog, std::string_view pid) {
  const std::size_t tilde = clave_prog.find('~');
  const std::string_view antes = clave_prog.substr(0, tilde);
  const std::string_view despues = tilde == std::string_view::npos ? std::string_view() : clave_prog.substr(tilde + 1);
  const std::string suf = despues.empty() ? std::string() : "~" + std::string(despues);
  if (suf != perfiles::sufijo(pid)) return std::nullopt;
  const std::size_t dos = antes.find(':');
  const TipoItem tipo = tipo_de_texto(antes.substr(0, dos));
  const std::string_view id = dos == std::string_view::npos ? std::string_view() : antes.substr(dos + 1);
  if ((tipo != TipoItem::pelicula && tipo != TipoItem::episodio) || id.empty()) return std::nullopt;
  return std::make_pair(tipo, std::string(id));
}

std::vector<std::string> dep_de(const Json& cfg, std::string_view pid) {
  const Json& caja = miembro(miembro(cfg, "por_perfil"), caja_de(pid));
  const Json& v = caja.is_object() && caja.contains("kuvo_deportes") ? caja.at("kuvo_deportes")
                                                                       : miembro(cfg, "kuvo_deportes");
  std::vector<std::string> r;
  if (v.is_array()) {
    for (const Json& e : v) r.push_back(texto_de(e));
  }
  return ordenados_unicos(std::move(r));
}

void fijar_dep(Json& cfg, std::string_view pid, const std::vector<std::string>& v) {
  Json& pp = cfg["por_perfil"];
  if (!pp.is_object()) pp = Json::object();
  Json& caja = pp[caja_de(pid)];
  if (!caja.is_object()) caja = Json::object();
  caja["kuvo_deportes"] = lista_texto(ordenados_unicos(v));
}

// ---------------------------------------------------------------------------------------------
// The local snapshot

bool operator==(const DatosPerfilLocal& a, const DatosPerfilLocal& b) {
  return a.perfil == b.perfil && a.activo == b.activo && a.tema == b.tema && a.dep == b.dep &&
         mismo_valor(a.fuera, b.fuera) && a.hist == b.hist && a.fav == b.fav && a.mi == b.mi && a.rec == b.rec &&
         mismo_valor(a.avance, b.avance);
}

Locales locales(const Json& cfg, std::string_view bu, std::string_view activo) {
  Locales r;
  const Json pend_todo = objeto(miembro(cfg, "sync_pend"), "sync_pend");
  const Json& progreso = miembro(cfg, "progreso");
  for (const perfiles::RegistroPerfil& p : perfiles::leer(miembro(cfg, "perfiles"))) {
    const std::string a = clave_de_cuenta(bu, p.id);
    DatosPerfilLocal l;
    l.perfil = p;
    // Titles of the positions come from this profile's recents; the later of two wins.
    std::map<ClaveItem, const Json*> titulos;
    std::vector<const Json*> recs;
    for (const Json& e : lista_de(cfg, "recientes")) {
      if (texto_de(miembro(e, "acc")) != a) continue;
      recs.push_back(&e);
      titulos[clave_item(e)] = &e;
    }
    if (progreso.is_object()) {
      for (auto it = progreso.begin(); it != progreso.end(); ++it) {
        auto de = de_perfil(it.key(), p.id);
        if (!de) continue;
        auto [tipo, id] = *de;
        auto t = titulos.find({tipo, id});
        const Json& rec = t == titulos.end() ? vacio() : *t->second;
        Json e = Json::object();
        e["pos"] = entero(*it);
        e["dur"] = entero(miembro(cfg, "progreso_len"), it.key());
        e["ts"] = entero(miembro(cfg, "progreso_ts"), it.key());
        e["fin"] = !hay(*it) || entero(*it) == 0;
        e["tipo"] = tipo == TipoItem::pelicula ? "m" : "s";
        e["titulo"] = texto_de(miembro(rec, "n"));
        e["img"] = texto_de(miembro(rec, "icon"));
        const std::string sid = texto_de(miembro(rec, "sid"));
        const bool digitos = !sid.empty() && std::all_of(sid.begin(), sid.end(), [](char c) { return c >= '0' && c <= '9'; });
        e["serieId"] = digitos ? entero(Json(sid)) : 0;
        e["serieTitulo"] = texto_de(miembro(rec, "sn"));
        e["ext"] = texto_de(miembro(rec, "ext"));
        l.avance[(tipo == TipoItem::pelicula ? "m" : "e") + id] = std::move(e);
      }
    }
    const Json pend = objeto(miembro(pend_todo, a), "sync_pend");
    for (const Json& f : lista_de(cfg, "favoritos")) {
      if (texto_de(miembro(f, "acc")) != a) continue;
      const TipoItem t = tipo_de(f);
      const std::string id = texto_de(miembro(f, "id"));
      if (t == TipoItem::vivo) l.fav.push_back(id);
      if (t == TipoItem::pelicula) l.mi.push_back("m" + id);
      if (t == TipoItem::serie) l.mi.push_back("s" + id);
    }
    for (const char* k : {"fav", "mi"}) {
      const Json& v = miembro(pend, k);
      if (!v.is_array()) continue;
      for (const Json& e : v) (k[0] == 'f' ? l.fav : l.mi).push_back(texto_de(e));
    }
    for (const Json* e : recs) {
      if (tipo_de(*e) == TipoItem::vivo) l.rec.emplace_back(texto_de(miembro(*e, "id")), entero(*e, "ts"));
    }
    l.activo = p.id == activo;
    l.tema = l.activo ? (hay(miembro(cfg, "tema")) ? texto_de(miembro(cfg, "tema")) : std::string()) : p.tema;
    l.dep = dep_de(cfg, p.id);
    l.fuera = objeto(miembro(miembro(cfg, "sync_fuera"), a), "sync_fuera");
    l.hist = entero(miembro(cfg, "sync_hist"), a);
    r.push_back(std::move(l));
  }
  return r;
}

const DatosPerfilLocal* buscar_local(const Locales& locs, std::string_view pid) {
  for (const auto& l : locs) {
    if (l.perfil.id == pid) return &l;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The outgoing document

Json atributos_perfil(const perfiles::RegistroPerfil& p, std::string_view tema, std::vector<std::string> dep) {
  std::sort(dep.begin(), dep.end());
  Json o = Json::object();
  o["nombre"] = p.nombre;
  o["avatar"] = p.avatar;
  o["color"] = p.color;
  o["infantil"] = p.infantil;
  o["tema"] = std::string(tema);
  o["dep"] = lista_texto(dep);
  return o;
}

std::int64_t alta(std::string_view k, const Json* s, bool hay_sombra, std::int64_t creado, std::int64_t ahora) {
  if (k.empty() || !hay_sombra) return 0;
  if (!s) return creado != 0 ? creado : ahora;
  if (muerto(k, *s) && creado > entero(*s, "borrado")) return creado;
  return entero(*s, "alta");
}

Json saliente(const Locales& locs, const Json* sombra, std::int64_t ahora, const Json& borrados, const Json* familia,
              const Json& creados) {
  const Json& sp = sombra ? objeto_en_sitio(miembro(*sombra, "perfiles"), "perfiles") : objeto_en_sitio(vacio(), "");
  Json perfiles_doc = Json::object();
  for (const DatosPerfilLocal& l : locs) {
    const std::string k = clave(l.perfil);
    const Json* s = nullptr;
    if (auto it = sp.find(k); it != sp.end()) {
      if (!it->is_object()) throw std::invalid_argument("entrada de la sombra inválida");
      s = &*it;
    }
    Json o = atributos_perfil(l.perfil, l.tema, l.dep);
    std::vector<std::string> dep_s;
    if (s && miembro(*s, "dep").is_array()) {
      for (const Json& d : s->at("dep")) dep_s.push_back(texto_de(d));
    }
    std::sort(dep_s.begin(), dep_s.end());
    const bool iguales = s && miembro(*s, "nombre") == o["nombre"] && miembro(*s, "avatar") == o["avatar"] &&
                         miembro(*s, "color") == o["color"] && hay(miembro(*s, "infantil")) == l.perfil.infantil &&
                         (l.tema.empty() || texto_de(miembro(*s, "tema")) == l.tema) && lista_texto(dep_s) == o["dep"];
    o["alta"] = alta(k, s, sombra != nullptr, entero(miembro(creados, k)), ahora);
    if (!l.fuera.empty()) o["fuera"] = l.fuera;
    if (l.hist != 0) o["hist"] = l.hist;
    o["attr_ts"] = iguales ? entero(*s, "attr_ts") : (s ? ahora : 0);
    const std::int64_t uso = s ? entero(*s, "uso_ts") : 0;
    o["uso_ts"] = l.activo && ahora - uso > USO_CADA_MS ? ahora : uso;
    o["fav"] = conjunto(l.fav, s ? miembro(*s, "fav") : vacio(), ahora);
    o["mi"] = conjunto(l.mi, s ? miembro(*s, "mi") : vacio(), ahora);
    const Json& sr = s ? miembro(*s, "rec") : vacio();
    std::unordered_map<std::string_view, const Json*> rec_previos;
    if (sr.is_object()) {
      for (auto it = sr.begin(); it != sr.end(); ++it) rec_previos.emplace(it.key(), &*it);
    }
    Json rec = Json::object();
    Json::object_t::Container& rec_miembros = rec.get_ref<Json::object_t&>();
    std::unordered_map<std::string_view, std::size_t> rec_puestos;  // id -> member
    for (std::size_t n = 0; n < l.rec.size(); ++n) {
      const auto& [id, ms] = l.rec[n];
      const auto p = rec_previos.find(id);
      const std::int64_t previo = p == rec_previos.end() ? 0 : entero(*p->second);
      Json v = ms != 0 ? ms : previo != 0 ? previo : ahora - 1000 * static_cast<std::int64_t>(n);
      // A repeated id keeps its first place and takes the last value.
      if (const auto [q, nuevo] = rec_puestos.emplace(id, rec_miembros.size()); nuevo) rec_miembros.emplace_back(id, std::move(v));
      else rec_miembros[q->second].second = std::move(v);
    }
    o["rec"] = std::move(rec);
    o["avance"] = l.avance;
    perfiles_doc[k] = std::move(o);
  }
  if (hay(borrados)) {
    if (!borrados.is_object()) throw std::invalid_argument("sync_borrados inválido");
    for (auto it = borrados.begin(); it != borrados.end(); ++it) {
      if (!it->is_array() || it->size() != 2) throw std::invalid_argument("sync_borrados inválido");
      if (it.key().empty() || perfiles_doc.contains(it.key())) continue;
      perfiles_doc[it.key()] = Json{{"nombre", texto_de((*it)[0])}, {"borrado", entero((*it)[1])}};
    }
  }
  Json doc = Json::object();
  doc["perfiles"] = std::move(perfiles_doc);
  if (familia) doc["familia"] = *familia;
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Applying a merged document

std::vector<std::string> vivos_en_orden(const Json& conj, const std::vector<std::string>& orden_local) {
  constexpr std::int64_t FUERA = 1 << 30;
  std::map<std::string, std::int64_t> pos;
  for (std::size_t i = 0; i < orden_local.size(); ++i) pos[orden_local[i]] = static_cast<std::int64_t>(i);
  struct Vivo {
    std::string k;
    std::int64_t alta, pos;
  };
  std::vector<Vivo> v;
  if (conj.is_object()) {
    for (auto it = conj.begin(); it != conj.end(); ++it) {
      if (!it->is_array() || it->size() != 2) continue;
      const std::int64_t a = entero((*it)[0]);
      if (a <= entero((*it)[1])) continue;
      auto p = pos.find(it.key());
      v.push_back({it.key(), a, p == pos.end() ? FUERA : p->second});
    }
  }
  std::stable_sort(v.begin(), v.end(), [](const Vivo& x, const Vivo& y) {
    if (x.alta != y.alta) return x.alta > y.alta;
    return x.pos < y.pos;
  });
  std::vector<std::string> r;
  for (auto& e : v) r.push_back(std::move(e.k));
  return r;
}

std::optional<Json> elemento_de(const std::optional<Json>& it, std::string_view acc) {
  if (!it || !hay(*it)) return std::nullopt;
  if (!it->contains("t") || !it->contains("id")) throw std::invalid_argument("artículo sin t o id");
  Json r = Json::object();
  r["t"] = it->at("t");
  r["id"] = it->at("id");
  for (const char* k : {"n", "icon", "ext", "cid"}) r[k] = it->contains(k) ? it->at(k) : Json("");
  r["k"] = texto::plegar(texto_de(miembro(*it, "n")));
  r["acc"] = std::string(acc);
  return r;
}

void aplicar_recientes(Json& cfg, std::string_view a, const Json& o, const BuscarItem& buscar_item) {
  std::vector<Json> propios, otros;
  for (const Json& e : lista_de(cfg, "recientes")) (texto_de(miembro(e, "acc")) == a ? propios : otros).push_back(e);
  std::map<ClaveItem, const Json*> indice;
  for (const Json& e : propios) indice[clave_item(e)] = &e;

  std::vector<std::pair<std::string, std::int64_t>> pares;
  const Json rec = objeto(miembro(o, "rec"), "rec");
  for (auto it = rec.begin(); it != rec.end(); ++it) pares.emplace_back(it.key(), entero(*it));
  std::stable_sort(pares.begin(), pares.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  if (pares.size() > MAX_REC_LIVE) pares.resize(MAX_REC_LIVE);

  std::vector<Json> nuevos;
  for (const auto& [id, ms] : pares) {
    std::optional<Json> r;
    if (auto i = indice.find({TipoItem::vivo, id}); i != indice.end()) {
      r = *i->second;
    } else {
      r = elemento_de(buscar_item(TipoItem::vivo, id), a);
    }
    if (!r) continue;
    (*r)["ts"] = ms;
    nuevos.push_back(std::move(*r));
  }
  std::int64_t ahora_rel = 0;
  for (const Json& e : nuevos) ahora_rel = std::max(ahora_rel, entero(e, "ts"));
  std::int64_t numero = 0;
  for (const Json& e : propios) {
    if (tipo_de(e) == TipoItem::vivo) continue;
    Json c = e;
    if (entero(e, "ts") == 0) c["ts"] = ahora_rel - 1 - numero;
    ++numero;
    nuevos.push_back(std::move(c));
  }
  std::stable_sort(nuevos.begin(), nuevos.end(),
                   [](const Json& x, const Json& y) { return entero(x, "ts") > entero(y, "ts"); });
  Json r = Json::array();
  for (auto& e : nuevos) r.push_back(std::move(e));
  for (auto& e : otros) r.push_back(std::move(e));
  cfg["recientes"] = std::move(r);
}

void aplicar_avance(Json& cfg, std::string_view a, std::string_view pid, const Json& o) {
  const std::string suf = perfiles::sufijo(pid);
  for (const char* k : {"progreso", "progreso_len", "progreso_ts"}) {
    if (!cfg[k].is_object()) cfg[k] = Json::object();
  }
  if (!cfg["recientes"].is_array()) cfg["recientes"] = Json::array();

  struct Entrada {
    std::string k;
    const Json* v;
    std::int64_t ts;
  };
  std::vector<Entrada> entradas;
  const Json avance = objeto(miembro(o, "avance"), "avance");
  for (auto it = avance.begin(); it != avance.end(); ++it) {
    if (hay(*it) && !it->is_object()) throw std::invalid_argument("avance inválido");
    entradas.push_back({it.key(), &*it, entero(*it, "ts")});
  }
  std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada& x, const Entrada& y) { return x.ts > y.ts; });
  if (entradas.size() > MAX_AVANCE) entradas.resize(MAX_AVANCE);

  for (const Entrada& e : entradas) {
    const Json& v = *e.v;
    if (!v.is_object() || e.k.size() < 2 || (e.k[0] != 'm' && e.k[0] != 'e')) continue;
    const TipoItem tipo = e.k[0] == 'm' ? TipoItem::pelicula : TipoItem::episodio;
    const std::string palabra(texto_de_tipo(tipo));
    const std::string id = e.k.substr(1);
    const std::string kp = palabra + ":" + id + suf;
    if (e.ts < entero(cfg["progreso_ts"], kp)) continue;
    cfg["progreso"][kp] = hay(miembro(v, "fin")) ? 0 : entero(v, "pos");
    if (const std::int64_t dur = entero(v, "dur"); dur != 0) cfg["progreso_len"][kp] = dur;
    cfg["progreso_ts"][kp] = e.ts;

    Json& recientes = cfg["recientes"];
    const bool existe = std::any_of(recientes.begin(), recientes.end(), [&](const Json& r) {
      return texto_de(miembro(r, "acc")) == a && tipo_de(r) == tipo && texto_de(miembro(r, "id")) == id;
    });
    if (existe) continue;
    const std::string titulo = texto_de(miembro(v, "titulo"));
    const std::string ext = texto_de(miembro(v, "ext"));
    Json r = Json::object();
    r["t"] = palabra;
    r["id"] = id;
    r["n"] = titulo;
    r["icon"] = texto_de(miembro(v, "img"));
    r["ext"] = ext.empty() ? "mp4" : ext;
    r["cid"] = "";
    r["k"] = texto::plegar(titulo);
    r["acc"] = std::string(a);
    r["ts"] = e.ts;
    if (tipo == TipoItem::episodio && hay(miembro(v, "serieId"))) {
      r["sid"] = texto_de(v.at("serieId"));
      r["sn"] = texto_de(miembro(v, "serieTitulo"));
    }
    recientes.push_back(std::move(r));
  }
}

void aplicar_borrados(Json& cfg, std::string_view a, std::string_view pid, const Json& o) {
  const std::int64_t hist = entero(o, "hist");
  const Json fuera = objeto(miembro(o, "fuera"), "fuera");
  if (hist == 0 && fuera.empty()) return;
  auto tope = [&](const std::string& k) { return std::max(hist, entero(miembro(fuera, k))); };

  if (const Json& prog = miembro(cfg, "progreso"); prog.is_object()) {
    std::vector<std::string> claves;
    for (auto it = prog.begin(); it != prog.end(); ++it) claves.push_back(it.key());
    for (const std::string& kp : claves) {
      auto de = de_perfil(kp, pid);
      if (!de) continue;
      const std::string item = (de->first == TipoItem::pelicula ? "m" : "e") + de->second;
      if (entero(miembro(cfg, "progreso_ts"), kp) > tope(item)) continue;
      for (const char* m : {"progreso", "progreso_len", "progreso_ts"}) {
        if (cfg.contains(m) && cfg[m].is_object()) cfg[m].erase(kp);
      }
    }
  }

  auto fuera_r = [&](const Json& r) {
    if (texto_de(miembro(r, "acc")) != a) return false;
    const TipoItem t = tipo_de(r);
    const char letra = t == TipoItem::vivo ? 'c' : t == TipoItem::pelicula ? 'm' : t == TipoItem::episodio ? 'e' : 0;
    if (!letra) return false;
    return entero(r, "ts") <= tope(letra + texto_de(miembro(r, "id")));
  };
  Json r = Json::array();
  for (const Json& e : lista_de(cfg, "recientes")) {
    if (!fuera_r(e)) r.push_back(e);
  }
  cfg["recientes"] = std::move(r);
}

int aplicar(const Json& doc, Json& cfg, std::string_view bu, const BuscarItem& buscar_item, const Locales& locs,
            const std::set<std::string>& quitados) {
  const Json dp = objeto(miembro(doc, "perfiles"), "perfiles");
  struct Visita {
    std::string k;
    std::int64_t uso;
  };
  std::vector<Visita> orden;
  for (auto it = dp.begin(); it != dp.end(); ++it) {
    if (hay(*it) && !it->is_object()) throw std::invalid_argument("entrada de perfil inválida");
    orden.push_back({it.key(), it.key().empty() ? std::numeric_limits<std::int64_t>::max() : entero(*it, "uso_ts")});
  }
  std::stable_sort(orden.begin(), orden.end(), [](const Visita& x, const Visita& y) { return x.uso > y.uso; });

  perfiles::Lista lista = perfiles::leer(miembro(cfg, "perfiles"));
  if (!cfg["sync_pend"].is_object()) cfg["sync_pend"] = Json::object();
  int n = 0;
  for (const Visita& vis : orden) {
    const std::string& k = vis.k;
    const Json o = hay(dp.at(k)) ? dp.at(k) : Json::object();
    if (muerto(k, o)) continue;
    std::size_t i = 0;
    while (i < lista.size() && clave(lista[i]) != k) ++i;
    if (i == lista.size()) {
      if (quitados.count(k)) continue;
      auto [nueva, error] = perfiles::agregar(lista, hay(miembro(o, "nombre")) ? miembro(o, "nombre") : Json(k));
      if (error) continue;
      lista = std::move(nueva);
      i = lista.size() - 1;
    }
    perfiles::RegistroPerfil& p = lista[i];
    if (p.id.empty()) {
      const std::string nombre = perfiles::limpiar_nombre(miembro(o, "nombre"));
      if (!nombre.empty()) p.nombre = nombre;
    }
    const Json& av = miembro(o, "avatar");
    if (av.is_number_integer() && entero(av) >= 0 && entero(av) < perfiles::AVATARES) p.avatar = int(entero(av));
    const Json& co = miembro(o, "color");
    if (co.is_number_integer() && entero(co) >= 0 && entero(co) < perfiles::N_COLORES) p.color = int(entero(co));
    p.infantil = !p.id.empty() && hay(miembro(o, "infantil"));
    if (const Json& t = miembro(o, "tema"); t.is_string() && !t.get_ref<const std::string&>().empty()) {
      p.tema = std::string(texto::subcadena(t.get_ref<const std::string&>(), 0, 40));
    }

    const std::string a = clave_de_cuenta(bu, p.id);
    const DatosPerfilLocal* loc = buscar_local(locs, p.id);
    static const std::vector<std::string> ninguno;
    std::map<ClaveItem, const Json*> viejos;
    Json otros = Json::array();
    for (const Json& f : lista_de(cfg, "favoritos")) {
      if (texto_de(miembro(f, "acc")) == a) {
        viejos[clave_item(f)] = &f;
      } else {
        otros.push_back(f);
      }
    }
    Json nuevos = Json::array();
    std::vector<std::string> pend_fav, pend_mi;
    auto tomar = [&](TipoItem t, const std::string& id) -> std::optional<Json> {
      if (auto v = viejos.find({t, id}); v != viejos.end()) return *v->second;
      return elemento_de(buscar_item(t, id), a);
    };
    for (const std::string& id : vivos_en_orden(miembro(o, "fav"), loc ? loc->fav : ninguno)) {
      if (auto r = tomar(TipoItem::vivo, id)) {
        nuevos.push_back(std::move(*r));
      } else {
        pend_fav.push_back(id);
      }
    }
    for (const std::string& clave_mi : vivos_en_orden(miembro(o, "mi"), loc ? loc->mi : ninguno)) {
      const TipoItem t = !clave_mi.empty() && clave_mi[0] == 'm' ? TipoItem::pelicula : TipoItem::serie;
      if (auto r = tomar(t, clave_mi.empty() ? std::string() : clave_mi.substr(1))) {
        nuevos.push_back(std::move(*r));
      } else {
        pend_mi.push_back(clave_mi);
      }
    }
    for (auto& f : nuevos) otros.push_back(std::move(f));
    cfg["favoritos"] = std::move(otros);
    if (!pend_fav.empty() || !pend_mi.empty()) {
      cfg["sync_pend"][a] = Json{{"fav", lista_texto(pend_fav)}, {"mi", lista_texto(pend_mi)}};
    } else {
      cfg["sync_pend"].erase(a);
    }

    aplicar_recientes(cfg, a, o, buscar_item);
    aplicar_avance(cfg, a, p.id, o);
    aplicar_borrados(cfg, a, p.id, o);
    if (const Json& dep = miembro(o, "dep"); dep.is_array()) {
      std::vector<std::string> v;
      for (const Json& d : dep) {
        if (d.is_string()) v.push_back(d.get<std::string>());
      }
      fijar_dep(cfg, p.id, v);
    }
    ++n;
  }
  cfg["perfiles"] = perfiles::a_json(lista);
  return n;
}

std::string tema_activo(const Json& doc, const Json& cfg, std::string_view pid) {
  std::string k;
  for (const auto& p : perfiles::leer(miembro(cfg, "perfiles"))) {
    if (p.id == pid) {
      k = clave(p);
      break;
    }
  }
  const Json& t = miembro(miembro(miembro(doc, "perfiles"), k), "tema");
  return hay(t) ? texto_de(t) : std::string();
}

bool aplicar_familia(const Json& doc, Json& cfg) {
  const Json& f = miembro(doc, "familia");
  if (!f.is_object()) return false;
  const std::string pin = hay(miembro(f, "pin")) ? texto_de(f.at("pin")) : std::string();
  const Json& fp = miembro(f, "parental");
  const bool par = !(fp.is_boolean() && !fp.get<bool>());
  const std::string pin_antes = hay(miembro(cfg, "pin_parental")) ? texto_de(cfg.at("pin_parental")) : std::string();
  const bool par_antes = !cfg.contains("parental") || hay(cfg.at("parental"));
  const bool cambio = pin != pin_antes || par != par_antes;
  if (cambio) {
    cfg["pin_parental"] = pin;
    cfg["parental"] = par;
  }
  if (const std::int64_t ts = entero(f, "ts"); ts > entero(miembro(cfg, "familia_ts"))) cfg["familia_ts"] = ts;
  return cambio;
}

}  // namespace sync_perfiles
