/*
 * Asks the back end about titles and people, caches its answers, and builds suggestion rows from
 * them. datos, imdb and persona each make a key and an address and hand them to pedir_ficha, which
 * tries memory, then the disk file, then the network. alias has its own memory and request but
 * shares the card lane and the mutex. mas_como_esto reaches the back end through the functions in
 * Fuentes, matches the works to catalogue items with calzan and merges them with the local rows.
 */
#include "inicio/ficha_extra.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "catalogo/catalogo.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "red/http.h"
#include "servicio/servicio.h"
#include "texto/cartelera_norm.h"
#include "texto/hex.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <semaphore>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace ficha_extra {

namespace {

// The back end's answers are small; a longer one is refused unread.
constexpr std::uint64_t TOPE = 256 * 1024;
// Memories of the run are bounded: a whole poster wall of titles fits many times.
constexpr std::size_t MAX_MEMO = 6000;
// Bounds alias_memo, which is emptied whole when it reaches this size.
constexpr std::size_t MAX_RECORDADAS = 500;
// The folder is pruned at the first write of the run and then every so many writes.
constexpr unsigned PODAR_CADA = 200;

// One mutex covers the three containers. It is held for short map operations and not across a
// request or a file access, so a slow back end does not block readers of the memory.
// imdb_reintentado holds the keys for which a missing IMDb code has already been given its one
// extra try.
struct Estado {
  std::mutex m;
  std::unordered_map<std::string, Json> memo;                      // guarded by m
  std::map<std::string, std::vector<std::string>> alias_memo;      // guarded by m
  std::set<std::string> imdb_reintentado;                          // guarded by m
};
Estado& estado() {
  static Estado e;
  return e;
}
// Separate semaphores for cards and background work, so background requests cannot use up the
// slots a card needs.
std::counting_semaphore<2>& cupo_ficha() {
  static std::counting_semaphore<2> s(2);
  return s;
}
std::counting_semaphore<2>& cupo_fondo() {
  static std::counting_semaphore<2> s(2);
  return s;
}
// Epoch seconds until which background requests are held back; 0 leaves the lane open.
std::atomic<double> pausa_fondo{0.0};
std::atomic<unsigned> escritos{0};

// Holds one slot of a lane for its scope, so early returns and exceptions give it back. Copying is
// disabled because a second destructor would release a slot that was never taken.
struct Permiso {
  explicit Permiso(std::counting_semaphore<2>& s) : s_(s) { s_.acquire(); }
  ~Permiso() { s_.release(); }
  Permiso(const Permiso&) = delete;
  Permiso& operator=(const Permiso&) = delete;
  std::counting_semaphore<2>& s_;
};

// Keeps the first n UTF-8 characters, cutting on a lead byte so that the text sent stays whole.
std::string primeros(std::string_view t, std::size_t n) {
  std::size_t i = 0, vistos = 0;
  while (i < t.size()) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
      if (vistos == n) break;
      ++vistos;
    }
    ++i;
  }
  return std::string(t.substr(0, i));
}

// An answer without `ok` counts as accepted; a present but false, null, zero or empty one is a
// refusal.
bool ok_de(const Json& j) {
  auto f = j.find("ok");
  return f == j.end() || app::json_verdadero(*f);
}

std::optional<Json> de_memo(const std::string& k, bool repetir) {
  auto& e = estado();
  std::lock_guard l(e.m);
  auto f = e.memo.find(k);
  // With `repetir`, a remembered answer that lacks "imdb" counts as a miss, so the caller goes on
  // to ask again. One that has the member is still served.
  if (f == e.memo.end() || (repetir && !f->second.contains("imdb"))) return std::nullopt;
  return f->second;
}

void a_memo(const std::string& k, const Json& j) {
  auto& e = estado();
  std::lock_guard l(e.m);
  // A full memory is dropped whole instead of tracking which entry is oldest. Rewriting a key that
  // is already there does not trigger this.
  if (e.memo.size() >= MAX_MEMO && !e.memo.count(k)) e.memo.clear();
  e.memo[k] = j;
}

std::optional<std::string> leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  // One byte more than the limit is requested, so a file of exactly TOPE bytes passes and a longer
  // one shows itself by filling the extra byte.
  std::string s(TOPE + 1, '\0');
  f.read(s.data(), static_cast<std::streamsize>(s.size()));
  const auto n = static_cast<std::size_t>(f.gcount());
  if (n > TOPE) return std::nullopt;
  s.resize(n);
  return s;
}

// A file dated in the future gives a negative age, which pedir_ficha treats as fresh. None means
// the time could not be read, and the file is then not used.
std::optional<double> edad_s(const fs::path& p) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  const auto ahora = fs::file_time_type::clock::now();
  return std::chrono::duration<double>(ahora - t).count();
}

// Null, "", false and 0 become an empty text, which lets partes drop a work whose title is any of
// them.
std::string texto_de(const Json& v) {
  if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty()) || (v.is_boolean() && !v.get<bool>()))
    return {};
  if (v.is_number() && v == 0) return {};
  return app::json_texto(v);
}

// The year a work or a name gives: its leading digits ("2010-05" is 2010); none without.
std::optional<int> anio_inicial(std::string_view a) {
  a = texto::recortar(a);
  int v = 0, n = 0;
  // At most four digits are read, so the value stays below 10000 and cannot overflow.
  while (n < static_cast<int>(a.size()) && n < 4 && a[static_cast<std::size_t>(n)] >= '0' &&
         a[static_cast<std::size_t>(n)] <= '9') {
    v = v * 10 + (a[static_cast<std::size_t>(n)] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  return v;
}

red::Opciones opciones(const Tiempos& t) {
  red::Opciones o;
  o.conexion = t.conexion;
  o.lectura = t.lectura;
  o.plazo = t.plazo;
  o.tope = TOPE;
  return o;
}

}  // namespace

std::string URL_FICHA() { return app::BACKEND + "/functions/v1/ficha"; }

std::string clave_de_ficha(std::string_view nombre) { return cartelera::norm(catalogo::titulo_limpio(nombre).first); }

// The year is part of the key, so two films with the same title and different years keep separate
// answers.
std::string clave_ficha(std::string_view nombre, bool serie) {
  const auto [t, a] = catalogo::titulo_limpio(nombre);
  return std::string("f|") + (serie ? "tv" : "movie") + "|" + cartelera::norm(t) + "|" + a;
}

fs::path archivo_de(const fs::path& carpeta, std::string_view clave) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  // The digest turns a key of any length, with its "|" separators, into a file name of 32 hex
  // digits. A failed digest throws, since a name built without it would not tell keys apart.
  if (EVP_Digest(clave.data(), clave.size(), d, &n, EVP_md5(), nullptr) != 1) throw std::runtime_error("md5");
  return carpeta / (texto::hex(d, n) + ".json");
}

std::string imdb_de(const Json* j) {
  static const texto::Regex patron("tt[0-9]{5,10}");
  if (!j || !j->is_object()) return {};
  auto f = j->find("imdb");
  if (f == j->end() || !f->is_string()) return {};
  const std::string& s = f->get_ref<const std::string&>();
  return patron.completo(s) ? s : std::string();
}

// Accepts null, so callers can pass on the result of a failed lookup directly. A bad entry is
// skipped without losing the rest of the list.
std::vector<ObraFicha> partes(const Json* lista) {
  std::vector<ObraFicha> r;
  if (!lista || !lista->is_array()) return r;
  for (const auto& e : *lista) {
    if (!e.is_object()) continue;
    auto t = e.find("t");
    if (t == e.end()) continue;
    ObraFicha o;
    o.t = texto_de(*t);
    if (o.t.empty()) continue;
    if (auto x = e.find("o"); x != e.end()) o.o = texto_de(*x);
    if (auto x = e.find("a"); x != e.end()) o.a = texto_de(*x);
    r.push_back(std::move(o));
  }
  return r;
}

// Goes by whether the members are set, not just present: `titulos` as an empty list counts as no
// data.
bool vacio(const Json& j) {
  auto verdadero = [&](const char* m) {
    auto f = j.find(m);
    return f != j.end() && app::json_verdadero(*f);
  };
  return !verdadero("fuente") && !verdadero("titulos");
}

std::optional<Json> leer_cache(std::string_view texto) {
  Json j = ::texto::leer_json_o_nada(texto);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

void podar(const fs::path& carpeta, std::size_t maximo, double vida) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> vivos;
  const auto ahora = fs::file_time_type::clock::now();
  // `ec` ends the walk when the folder cannot be read or advanced, while `e2` keeps trouble with a
  // single file from stopping the others.
  for (fs::directory_iterator d(carpeta, ec), fin; !ec && d != fin; d.increment(ec)) {
    std::error_code e2;
    if (!d->is_regular_file(e2)) continue;
    const auto t = d->last_write_time(e2);
    if (e2) continue;
    // The age test comes before the extension test, so old files of any extension go too. The
    // count limit below looks at .json files alone.
    if (std::chrono::duration<double>(ahora - t).count() >= vida) {
      fs::remove(d->path(), e2);
      continue;
    }
    if (d->path().extension() == ".json") vivos.emplace_back(t, d->path());
  }
  if (vivos.size() <= maximo) return;
  // Pairs sort by time first, putting the oldest in front. With 4003 files and a maximum of 4000,
  // indexes 0, 1 and 2 are removed.
  std::sort(vivos.begin(), vivos.end());
  for (std::size_t i = 0; i + maximo < vivos.size(); ++i) fs::remove(vivos[i].second, ec);
}

std::optional<Json> pedir_ficha(const fs::path& carpeta, const std::string& k, const std::string& url, red::Cliente& sesion,
                           bool prioridad, bool exige_imdb, const Tiempos& tiempos) {
  bool repetir = false;
  if (exige_imdb) {
    auto& e = estado();
    std::lock_guard l(e.m);
    // insert reports true just the first time a key comes, so a title without an IMDb code
    // bypasses the caches once per run. The try is used up even if the request then fails.
    repetir = e.imdb_reintentado.insert(k).second;
  }
  if (auto r = de_memo(k, repetir)) return r;
  fs::create_directories(carpeta);
  const fs::path archivo = archivo_de(carpeta, k);
  if (auto texto = leer(archivo)) {
    if (auto j = leer_cache(*texto)) {
      const auto edad = edad_s(archivo);
      // A two-day-old file (172,800 s) is served if it has data, being under 2,592,000, but is
      // asked again if it is empty, being over 86,400.
      const double vida = vacio(*j) ? VIDA_VACIO_S : VIDA_S;
      if (edad && *edad < vida && !(repetir && !j->contains("imdb"))) {
        a_memo(k, *j);
        return j;
      }
    }
  }
  // Tested both before and after waiting for a slot, because another thread's refused answer may
  // close the lane during the wait.
  auto pausado = [&] { return !prioridad && plataforma::segundos_epoca() < pausa_fondo.load(); };
  if (pausado() || servicio::sin_back_end(url)) return std::nullopt;
  Json j;
  {
    Permiso p(prioridad ? cupo_ficha() : cupo_fondo());
    // Another thread may have stored the same key while this one waited for its slot; looking
    // again saves a second request.
    if (auto r = de_memo(k, repetir)) return r;
    if (pausado()) return std::nullopt;
    try {
      const red::Respuesta res = sesion.get(url, {}, opciones(tiempos));
      // A failed request is reported and leaves both caches untouched, so the next call for the
      // key can ask again.
      if (res.estado != 200) {
        app::registrar_fallo_servicio("fichas", res.estado);
        return std::nullopt;
      }
      j = texto::leer_json_o_nada(res.cuerpo);
    } catch (const std::exception&) {
      app::registrar_fallo_servicio("fichas");
      return std::nullopt;
    }
    if (j.is_discarded()) return std::nullopt;
  }
  // Thrown outside the try above, so it is not taken for a network failure and reaches the callers
  // of datos, imdb and persona.
  if (!j.is_object()) throw std::runtime_error("la ficha no respondió un objeto");
  // A refused answer is handed back but not cached. It closes the background lane even when it
  // came from a card request: a refusal at second 1000 holds background work until 1060.
  if (!ok_de(j)) {
    pausa_fondo.store(plataforma::segundos_epoca() + PAUSA_FONDO_S);
    return j;
  }
  a_memo(k, j);
  try {
    // The replace handler writes a substitute for invalid UTF-8, where the default would throw and
    // leave no file.
    plataforma::escribir_atomico(archivo, j.dump(-1, ' ', false, Json::error_handler_t::replace));
    // fetch_add gives the count before this write, so pruning runs on writes 1, 201, 401 and so
    // on.
    if (escritos.fetch_add(1) % PODAR_CADA == 0) podar(carpeta);
  } catch (const std::exception&) {
    // A full or read-only disk: the record stays in memory and is asked again next run.
  }
  return j;
}

Json datos(const fs::path& carpeta, red::Cliente& sesion, std::string_view nombre, bool serie, bool prioridad) {
  const auto [t, a] = catalogo::titulo_limpio(nombre);
  const std::string url =
      red::construir_url(URL_FICHA(), {{"t", t}, {"a", a}, {"tipo", serie ? "tv" : "movie"}});
  auto r = pedir_ficha(carpeta, clave_ficha(nombre, serie), url, sesion, prioridad);
  // A missing answer and an empty one look the same to the caller, who can search the result
  // without checking for null.
  if (!r || r->empty()) return Json::object();
  return std::move(*r);
}

std::string imdb(const fs::path& carpeta, red::Cliente& sesion, std::string_view nombre) {
  const auto [t, a] = catalogo::titulo_limpio(nombre);
  const std::string url = red::construir_url(URL_FICHA(), {{"t", t}, {"a", a}, {"tipo", "tv"}});
  // Uses the same key as datos for a series, so either can serve the other's cached answer. The
  // last argument asks for the extra try when the code is missing.
  const auto r = pedir_ficha(carpeta, clave_ficha(nombre, true), url, sesion, true, true);
  return imdb_de(r ? &*r : nullptr);
}

std::vector<ObraFicha> persona(const fs::path& carpeta, red::Cliente& sesion, std::string_view nombre, bool director,
                               bool serie) {
  const std::string rol = director ? "director" : "actor";
  red::Parametros q{{"persona", std::string(nombre)}, {"rol", rol}};
  if (serie) q.emplace_back("tipo", "tv");
  // The name is lowercased in the key alone, so different capitals share one answer. The "|tv"
  // suffix keeps the works for series apart from those for films, matching the `tipo` parameter.
  const std::string k = "p|" + rol + "|" + texto::minusculas(nombre) + (serie ? "|tv" : "");
  const auto r = pedir_ficha(carpeta, k, red::construir_url(URL_FICHA(), q), sesion);
  if (!r) return {};
  auto f = r->find("titulos");
  return partes(f == r->end() ? nullptr : &*f);
}

std::string caratula_en_cache(const fs::path& carpeta, std::string_view nombre, bool serie) {
  try {
    const std::string k = clave_ficha(nombre, serie);
    // Memory is asked first; the disk is read just for a key not yet seen, and the result is
    // remembered so that the next call needs no file.
    std::optional<Json> j = de_memo(k, false);
    if (!j) {
      auto texto = leer(archivo_de(carpeta, k));
      if (!texto) return {};
      j = leer_cache(*texto);
      if (!j) return {};
      a_memo(k, *j);
    }
    auto p = j->find("poster");
    if (p == j->end() || !app::json_verdadero(*p)) return {};
    return app::json_texto(*p);
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<std::pair<std::vector<std::string>, bool>> nombres_de_respuesta(std::string_view cuerpo,
                                                                               std::string_view consulta_norm) {
  const nlohmann::json d = texto::leer_json_o_nada(cuerpo);
  if (!d.is_object()) return std::nullopt;
  auto n = d.find("nombres");
  if (n == d.end() || !n->is_array()) return std::nullopt;
  std::vector<std::string> r;
  std::set<std::string> vistos;
  for (const auto& v : *n) {
    if (r.size() >= MAX_NOMBRES) break;
    if (!v.is_string()) continue;
    std::string t(texto::recortar(v.get_ref<const std::string&>()));
    // The insert stands last, so a name enters `vistos` after passing the other tests. Repeats are
    // judged on the exact trimmed text, but equality with the query on the normalised one.
    if (t.empty() || cartelera::norm(t) == consulta_norm || !vistos.insert(t).second) continue;
    r.push_back(std::move(t));
  }
  auto ok = d.find("ok");
  // A missing `ok` still lets the names be remembered.
  const bool recordar = !(ok != d.end() && !app::json_verdadero(Json(*ok)));
  return std::pair{std::move(r), recordar};
}

std::vector<std::string> alias(std::string_view consulta, const std::string& url, const Tiempos& tiempos) {
  try {
    const std::string q = cartelera::norm(consulta);
    // The minimum is counted in characters, not bytes, so accented or non-Latin letters do not
    // count double.
    std::size_t letras = 0;
    for (unsigned char c : q) letras += (c & 0xC0) != 0x80;
    if (letras < 3 || servicio::sin_back_end(url)) return {};
    {
      auto& e = estado();
      std::lock_guard lock(e.m);
      if (auto it = e.alias_memo.find(q); it != e.alias_memo.end()) return it->second;
    }
    red::Respuesta res;
    {
      // The slot is held for the request alone and is back before the answer is parsed. The client
      // is local, so no session is shared with other threads.
      Permiso p(cupo_ficha());
      red::Cliente c;
      res = c.get(url, {{"alias", primeros(texto::recortar(consulta), 80)}}, opciones(tiempos));
    }
    if (res.estado != 200) return {};
    auto r = nombres_de_respuesta(res.cuerpo, q);
    if (!r) return {};
    // An empty list is remembered as well, which saves asking again for a query without other
    // names. Names from a refused answer are returned but not kept.
    if (r->second) {
      auto& e = estado();
      std::lock_guard lock(e.m);
      if (e.alias_memo.size() >= MAX_RECORDADAS) e.alias_memo.clear();
      e.alias_memo[q] = r->first;
    }
    return std::move(r->first);
  } catch (...) {
    return {};
  }
}

// Files on disk and the write counter stay as they are, so a later request can still be answered
// from the folder.
void olvidar() {
  auto& e = estado();
  std::lock_guard lock(e.m);
  e.memo.clear();
  e.alias_memo.clear();
  e.imdb_reintentado.clear();
  pausa_fondo.store(0.0);
}

// ---------------------------------------------------------------------------------------------
// "Más como esto"

std::vector<const ItemCatalogo*> calzan(const std::vector<ObraFicha>& ps, const ListaPtr& items,
                                        const std::set<std::string>& excluir, MapaTitulos por,
                                        std::function<bool(const ItemCatalogo&)> vale) {
  // Backs the fallback lookup, which captures it by reference; both live until the end of this
  // call. The result holds the catalogue's own pointers, so the items must outlive it.
  std::unordered_map<std::string, ListaPtr> propio;
  if (!por) {
    for (const ItemCatalogo* x : items)
      if (x) propio[clave_de_ficha(x->nombre())].push_back(x);
    por = [&propio](const std::string& k) -> const ListaPtr* {
      auto f = propio.find(k);
      return f == propio.end() ? nullptr : &f->second;
    };
  }
  std::vector<const ItemCatalogo*> r;
  std::set<std::string> vistos;
  for (const ObraFicha& w : ps) {
    const std::optional<int> aw = anio_inicial(w.a);
    // The original title is tried as well, for catalogues that list a work under that name.
    for (const std::string* titulo : {&w.t, &w.o}) {
      const ListaPtr* l = por(clave_de_ficha(*titulo));
      if (!l) continue;
      for (const ItemCatalogo* x : *l) {
        if (excluir.count(std::string(x->id())) || (vale && !vale(*x))) continue;
        const auto [t, a] = catalogo::titulo_limpio(x->nombre());
        const std::optional<int> ax = anio_inicial(a);
        // A work of 2010 matches an item of 2011 but not one of 2012. If either year is missing,
        // the title alone decides.
        if (aw && ax && std::abs(*aw - *ax) > 1) continue;
        // Copies of one title and year collapse into the first one accepted, and an item found
        // under both titles of a work is added once.
        if (vistos.insert(cartelera::norm(t) + "|" + a).second) r.push_back(x);
      }
    }
  }
  return r;
}

Fuentes fuentes(const fs::path& carpeta, red::Cliente& sesion) {
  Fuentes f;
  // The folder is copied but the session is held by reference, so it must outlive the returned
  // functions.
  f.datos = [carpeta, &sesion](std::string_view nombre, bool serie) { return datos(carpeta, sesion, nombre, serie); };
  f.persona = [carpeta, &sesion](std::string_view nombre, bool director, bool serie) {
    return persona(carpeta, sesion, nombre, director, serie);
  };
  return f;
}

std::vector<post_play::FilaSugerencia> mas_como_esto(const Fuentes& f, const ItemCatalogo& it, const ListaPtr& items,
                                                     const std::map<std::string, std::string>& cat_nombre,
                                                     bool parental, const std::set<std::string>& vistos,
                                                     const AlAvanzar& al_avanzar, const post_play::Indice* indice) {
  using post_play::FilaSugerencia;
  const bool serie = it.tipo() == TipoItem::serie;
  // Keeps an index built here alive for the whole call, since `idx` and the lambdas below refer to
  // it.
  std::optional<post_play::Indice> propio;
  const post_play::Indice& idx = indice ? *indice : propio.emplace(items, cat_nombre);
  const std::string yo = post_play::clave_dup(it);
  // Turns away the card's own item, other copies with its duplicate key and, under parental
  // control, adult titles. An item unknown to the index passes unless it is the card's own.
  auto vale = [&](const ItemCatalogo& x) {
    if (x.id() == it.id()) return false;
    const post_play::Indice::PorId* d = idx.de(std::string(x.id()));
    if (parental && d && d->adulto) return false;
    return !(d && d->clave == yo);
  };
  MapaTitulos por = [&idx](const std::string& k) { return idx.por_titulo(k); };
  const auto titulo_de = [&idx](const ItemCatalogo& x) {
    const auto* d = idx.de(std::string(x.id()));
    return d ? d->clave_titulo : post_play::clave_titulo(x);
  };

  // Worked out without the back end, so there is something to show while the calls below block.
  // Pointers into its items are taken further down, so it must stay unchanged until the end.
  const std::vector<FilaSugerencia> local = post_play::sugerir(it, items, cat_nombre, vistos, parental, 8, &idx);
  if (al_avanzar && !local.empty()) al_avanzar(local);

  const Json d = f.datos ? f.datos(it.nombre(), serie) : Json::object();
  std::vector<const ItemCatalogo*> saga_cands;
  if (auto s = d.find("saga"); s != d.end() && s->is_object()) {
    auto p = s->find("partes");
    saga_cands = calzan(partes(p == s->end() ? nullptr : &*p), {}, {}, por, vale);
  }
  // The local saga row follows the back end's parts, so on a repeated title the back end's match
  // wins.
  for (const auto& fila : local)
    if (fila.motivo == post_play::MOTIVO_SAGA) {
      for (const auto& x : fila.items) saga_cands.push_back(&x);
      break;
    }
  // Each title once, and none that reads as the card's own: a tile shows the title alone.
  std::vector<const ItemCatalogo*> saga;
  // Starting the set with the card's own title key makes the insert below reject items that read
  // the same.
  std::set<std::string> titulos{post_play::clave_titulo(it)};
  for (const ItemCatalogo* x : saga_cands)
    if (titulos.insert(titulo_de(*x)).second) saga.push_back(x);

  std::vector<FilaSugerencia> final;
  auto fila_de = [](std::string motivo, const std::vector<const ItemCatalogo*>& l) {
    FilaSugerencia r{std::move(motivo), {}};
    for (std::size_t i = 0; i < l.size() && i < MAX_FILA; ++i) r.items.push_back(*l[i]);
    return r;
  };
  if (!saga.empty()) final.push_back(fila_de(std::string(post_play::MOTIVO_SAGA), saga));
  std::set<std::string> usados;
  // Taken from the candidates, not from the shown row, so that titles dropped as repeats or past
  // MAX_FILA do not turn up again in later rows.
  for (const ItemCatalogo* x : saga_cands) usados.insert(std::string(x->id()));

  auto primero = [&d](const char* m) -> std::string {
    auto l = d.find(m);
    if (l == d.end() || !l->is_array() || l->empty()) return {};
    return (*l)[0].is_string() ? (*l)[0].get<std::string>() : std::string();
  };
  struct Quien {
    std::string nombre;
    bool director;
    const char* motivo;
  };
  std::vector<Quien> personas{{primero("reparto"), false, "Con "}};
  // Series get no director row, so no request is spent on one.
  if (!serie) personas.push_back({primero("director"), true, "Dirigida por "});
  for (const auto& q : personas) {
    if (q.nombre.empty() || !f.persona) continue;
    const auto l = calzan(f.persona(q.nombre, q.director, serie), {}, usados, por, vale);
    // One match makes no row, and as it is not marked as used it can still appear in a later one.
    if (l.size() < 2) continue;
    final.push_back(fila_de(q.motivo + q.nombre, l));
    // Every match is marked, shown or not: with 15 matches the row holds 12 and the other 3 stay
    // out of the rows below.
    for (const ItemCatalogo* x : l) usados.insert(std::string(x->id()));
  }
  for (const auto& fila : local) {
    // Its items were already merged into the saga row above.
    if (fila.motivo == post_play::MOTIVO_SAGA) continue;
    FilaSugerencia r{fila.motivo, {}};
    for (const auto& x : fila.items)
      if (!usados.count(std::string(x.id()))) r.items.push_back(x);
    if (r.items.size() >= 2) final.push_back(std::move(r));
  }
  if (final.empty()) final = local;
  if (al_avanzar) al_avanzar(final);
  return final;
}

}  // namespace ficha_extra
