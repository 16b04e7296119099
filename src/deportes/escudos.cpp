/*
 * Turns a team name into a crest address, its possible countries or its sport, using tables read
 * from disk on first use plus a map that grows through online searches. buscar answers on the
 * caller's thread; on a miss it marks the name as being searched and hands it to a worker. The
 * worker runs buscar_en_linea, which stores either a crest or a failure time and then removes the
 * mark, so a later buscar sees the outcome. cerrojo_memoria_ guards the maps that change and is
 * not held during requests or file writes. cerrojo_ spans one whole store and is taken before
 * cerrojo_memoria_, never after it.
 */
#include "deportes/escudos.h"

#include "app/errores.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <span>
#include <sstream>

#include <nlohmann/json.hpp>

#include "deportes/json_suelto.h"
#include "imagen/imagen.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace escudos {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
namespace suelto = deportes::suelto;

// Words dropped from a name for the second lookup and ignored when a search result is judged. The
// views point at string literals, so they stay valid for the whole run.
const std::unordered_set<std::string_view>& RUIDO() {
  static const std::unordered_set<std::string_view> r{"fk", "club", "sk", "cd", "fc", "sc",
                                                      "as", "cf",   "ac", "sv", "ca", "afc"};
  return r;
}

// Words too common to identify a team by themselves. Only aceptable skips them; they stay in the
// lookup keys.
const std::unordered_set<std::string_view>& GENERICAS() {
  static const std::unordered_set<std::string_view> g{"real",     "deportes",  "universidad", "city",    "sporting",
                                                      "united",   "union",     "deportivo",   "atletico"};
  return g;
}

// Maps the folder after "teamlogos/" to a sport key; an unlisted folder gives none. std::less<>
// lets the view be looked up without building a string.
std::optional<std::string> familia(std::string_view f) {
  static const std::map<std::string, std::string, std::less<>> t{
      {"soccer", "futbol"}, {"countries", "seleccion"}, {"nba", "basquetbol"}, {"wnba", "basquetbol"},
      {"nfl", "americano"}, {"mlb", "beisbol"},         {"nhl", "hockey"},     {"ncaa", "otros"}};
  const auto it = t.find(f);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

// "club america" becomes "america", while a name made only of noise words becomes empty.
std::string sin_ruido(const std::string& k) {
  std::string r;
  for (const auto w : texto::palabras(k)) {
    if (RUIDO().contains(w)) continue;
    if (!r.empty()) r += ' ';
    r += w;
  }
  return r;
}

// A relative path names one of our own drawings beside the directory file.
std::string direccion(const std::string& v, const fs::path& carpeta) {
  // Text with a scheme, such as "https:", is a full address and passes unchanged, as does
  // everything when no folder is given. Otherwise the path is normalised before the check, so
  // "a/../../x.png" becomes "../x.png" and is refused as leaving the folder, while "a/../x.png"
  // becomes "x.png" and is kept.
  static const texto::Regex esquema(R"([A-Za-z][A-Za-z0-9+.\-]*:)");
  if (v.empty() || esquema.empieza(v) || carpeta.empty()) return v;
  const fs::path p = fs::path(v).lexically_normal();
  if (p.is_absolute() || (!p.empty() && *p.begin() == "..")) return {};
  return "file://" + (carpeta / p).string();
}

std::optional<Json> objeto(std::string_view texto) {
  try {
    Json j = ::texto::leer_json(texto);
    if (j.is_object()) return j;
  } catch (const std::exception&) {
    // Not JSON: no object.
  }
  return std::nullopt;
}

std::string leer_archivo(const fs::path& ruta) {
  if (ruta.empty()) return {};
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return {};
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

double reloj_sistema() { return plataforma::segundos_epoca(); }

// Creates the parent folder first; a bare file name has none to create. Failures there throw, and
// buscar_en_linea catches them.
void escribir_atomico(const fs::path& ruta, const std::string& datos) {
  if (ruta.has_parent_path()) fs::create_directories(ruta.parent_path());
  plataforma::escribir_atomico(ruta, datos, {.modo = 0600});
}

}  // namespace

// Decomposing before removing marks is what keeps accented letters: "Köln" becomes "koln", where
// filtering first would give "k ln". Rebuilding from the words also collapses runs of blanks, so
// "1. FC Köln" gives "1 fc koln".
std::string limpio(std::string_view t) {
  static const texto::Regex fuera("[^a-z0-9 ]");
  const std::string s = fuera.sustituir(texto::sin_marcas(texto::nfd(texto::minusculas(t))), " ");
  std::string r;
  for (const auto w : texto::palabras(s)) {
    if (!r.empty()) r += ' ';
    r += w;
  }
  return r;
}

// The sport folder must be lower-case letters and the next segment exactly "500"; the id ends at
// the first dot or slash.
std::string id_logo(std::string_view u) {
  static const texto::Regex re(R"(teamlogos/([a-z]+/500/[^/.]+))");
  const auto m = re.buscar(u);
  return m ? std::string(m->grupo(1)) : std::string();
}

// Words under four bytes, noise words and generic words do not count, and the sets make repeated
// words count once. A name left with no words is refused, since any result would match it. With
// three words left two must appear in the display name; with two, both must.
bool aceptable(std::string_view k, std::string_view nombre_espn) {
  std::set<std::string_view> a;
  for (const auto w : texto::palabras(k))
    if (w.size() >= 4 && !RUIDO().contains(w) && !GENERICAS().contains(w)) a.insert(w);
  if (a.empty()) return false;
  // Kept in a named variable because the set below holds views into it.
  const std::string l = limpio(nombre_espn);
  std::set<std::string_view> b;
  for (const auto w : texto::palabras(l)) b.insert(w);
  const std::size_t requeridas = a.size() > 2 ? a.size() - 1 : a.size();
  std::size_t hay = 0;
  for (const auto w : a) hay += b.contains(w) ? 1 : 0;
  return hay >= requeridas;
}

std::shared_ptr<const imagen::Imagen> bajar_escudo(const std::string& url, const std::string& bundle,
                                                   const std::atomic<bool>* cancelar) {
  if (!url.starts_with("https://")) return nullptr;
  try {
    red::Cliente cliente;
    red::Opciones op;
    op.conexion = std::chrono::milliseconds(8000);
    op.lectura = std::chrono::milliseconds(8000);
    op.plazo = std::chrono::milliseconds(20000);
    op.tope = TOPE_ESCUDO;
    op.error_si_estado = true;
    op.bundle = bundle;
    op.cancelar = cancelar;
    const red::Respuesta r = cliente.get(url, {}, op);
    // Checked again on the final address, because a redirect may have left HTTPS.
    if (!r.url.starts_with("https://") || r.cuerpo.empty()) return nullptr;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(r.cuerpo.data()), r.cuerpo.size());
    const auto cab = imagen::leer_cabecera(bytes);
    // The size is read from the header alone, so an oversized picture is refused before its pixels
    // are allocated. The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, which would
    // wrap in 32.
    if (static_cast<std::uint64_t>(cab.ancho) * static_cast<std::uint64_t>(cab.alto) > MAX_PIXELES_ESCUDO) return nullptr;
    return std::make_shared<const imagen::Imagen>(imagen::decodificar(bytes, MAX_PIXELES_ESCUDO));
  } catch (...) {
    return nullptr;
  }
}

std::unordered_map<std::string, std::string> leer_directorio(std::string_view json, const fs::path& carpeta) {
  std::unordered_map<std::string, std::string> r;
  if (const auto j = objeto(json))
    for (const auto& [k, v] : j->items())
      if (v.is_string()) r.emplace(k, direccion(v.get<std::string>(), carpeta));
  return r;
}

Ambiguedad leer_ambiguedad(std::string_view json, const fs::path& carpeta) {
  Ambiguedad r;
  const auto j = objeto(json);
  if (!j) return r;
  if (const auto a = j->find("amb"); a != j->end() && a->is_object()) {
    for (const auto& [nombre, por] : a->items()) {
      if (!por.is_object()) continue;
      // The entry is created even if no country below has a text address; paises then answers with
      // an empty set for that name.
      auto& destino = r.amb[nombre];
      for (const auto& [pais, url] : por.items())
        if (url.is_string()) destino.emplace(pais, direccion(url.get<std::string>(), carpeta));
    }
  }
  if (const auto p = j->find("pais"); p != j->end() && p->is_object())
    for (const auto& [id, pais] : p->items())
      if (pais.is_string()) r.pais.emplace(id, pais.get<std::string>());
  return r;
}

// With no folder, direccion leaves each address as it was saved.
std::unordered_map<std::string, std::string> leer_extra(std::string_view json) { return leer_directorio(json, {}); }

// ---- Escudos ----

Escudos::Escudos(Config c) : config_(std::move(c)) {
  if (!config_.pedir) {
    auto cliente = std::make_shared<red::Cliente>();
    config_.pedir = [cliente](const red::Peticion& p) { return cliente->enviar(p); };
  }
  if (!config_.bajar) {
    config_.bajar = [this](const std::string& url) { return bajar_escudo(url, config_.bundle, &cerrar_); };
  }
}

// The flag goes up before any member is destroyed, so running requests that watch it can stop. The
// workers are destroyed first, while the maps and locks they use still exist.
Escudos::~Escudos() { cerrar_ = true; }

double Escudos::_reloj() const { return config_.reloj ? config_.reloj() : reloj_sistema(); }

// After the single load the map is never written, so callers read the returned reference without a
// lock.
const Escudos::Mapa& Escudos::_cargar() {
  std::call_once(d_una_, [this] { mapa_ = leer_directorio(leer_archivo(config_.ruta), config_.ruta.parent_path()); });
  return mapa_;
}

const Escudos::Amb& Escudos::_amb_cargar() {
  std::call_once(amb_una_, [this] {
    // With an empty ruta the joined path would be a bare file name, read from the working
    // directory.
    if (!config_.ruta.empty())
      amb_ = leer_ambiguedad(leer_archivo(config_.ruta.parent_path() / "escudos_amb.json"), config_.ruta.parent_path());
  });
  return amb_;
}

// Takes cerrojo_memoria_ itself, so it must be called without that lock held. The file is read
// before locking.
void Escudos::_extra_cargar() {
  std::call_once(extra_una_, [this] {
    auto leido = leer_extra(leer_archivo(config_.extra));
    std::lock_guard<std::mutex> l(cerrojo_memoria_);
    for (auto& [k, v] : leido) extra_.emplace(k, std::move(v));
  });
}

// Returns a copy, since another thread may change the map once the lock is released.
std::string Escudos::_extra_de(const std::string& k) {
  _extra_cargar();
  std::lock_guard<std::mutex> l(cerrojo_memoria_);
  const auto it = extra_.find(k);
  return it == extra_.end() ? std::string() : it->second;
}

// Returns whichever form of the name is a key of the namesakes table, the full one first, so
// callers can use at() on the result.
std::optional<std::string> Escudos::_clave_amb(const std::string& k) {
  const auto& amb = _amb_cargar().amb;
  if (amb.contains(k)) return k;
  if (const auto s = sin_ruido(k); amb.contains(s)) return s;
  return std::nullopt;
}

// The lookup for paises: it goes through the same tables as buscar but never queues a search.
std::string Escudos::_buscar_simple(const std::string& k) {
  const auto& d = _cargar();
  if (const auto it = d.find(k); it != d.end()) return it->second;
  if (const auto it = d.find(sin_ruido(k)); it != d.end() && !it->second.empty()) return it->second;
  return _extra_de(k);
}

// A shared name gives all its countries. Any other name gives at most one, found through the logo
// id in its crest address.
std::set<std::string> Escudos::paises(std::string_view nombre) {
  const std::string k = limpio(nombre);
  if (k.empty()) return {};
  if (const auto ka = _clave_amb(k)) {
    std::set<std::string> r;
    for (const auto& [pais, url] : _amb_cargar().amb.at(*ka)) r.insert(pais);
    return r;
  }
  const auto& pais = _amb_cargar().pais;
  if (const auto it = pais.find(id_logo(_buscar_simple(k))); it != pais.end() && !it->second.empty())
    return {it->second};
  return {};
}

std::string Escudos::buscar(std::string_view nombre, std::string_view rival) {
  const auto& d = _cargar();
  const std::string k = limpio(nombre);
  if (k.empty()) return {};
  if (!rival.empty()) {
    if (const auto ka = _clave_amb(k)) {
      const auto& por = _amb_cargar().amb.at(*ka);
      const auto de_rival = paises(rival);
      std::vector<std::string_view> comun;
      for (const auto& [pais, url] : por)
        if (de_rival.contains(pais)) comun.push_back(pais);
      // Only a single shared country settles which namesake is meant. With none or several, the
      // ordinary lookup below decides.
      if (comun.size() == 1) return por.at(std::string(comun[0]));
    }
  }
  if (const auto it = d.find(k); it != d.end()) return it->second;
  if (const auto it = d.find(sin_ruido(k)); it != d.end()) return it->second;
  _extra_cargar();
  // Held to the end, so checking for a running search and marking a new one are a single step; two
  // threads asking for the same name cannot both queue it.
  std::lock_guard<std::mutex> l(cerrojo_memoria_);
  if (const auto it = extra_.find(k); it != extra_.end()) return it->second;
  if (!config_.en_linea || texto::longitud(k) < 3 || buscando_.contains(k)) return {};
  const auto f = fallidos_.find(k);
  // A name that never failed counts as failed at time 0, which passes only because the clock gives
  // epoch seconds, far above a day.
  if (_reloj() - (f == fallidos_.end() ? 0.0 : f->second) <= ESPERA_FALLO) return {};
  buscando_.insert(k);
  // The name is copied because the caller's view may be gone when the worker runs. If the queue
  // refuses the job the mark is removed, so a later call can try again.
  if (!obreros_.enviar([this, k, n = std::string(nombre)] { buscar_en_linea(k, n); })) buscando_.erase(k);
  return {};
}

std::optional<std::string> Escudos::deporte_de(std::string_view nombre) {
  const auto& d = _cargar();
  const std::string k = limpio(nombre);
  if (k.empty()) return std::nullopt;
  std::string u;
  if (const auto it = d.find(k); it != d.end()) u = it->second;
  // Unlike in buscar, an empty address does not end the lookup here; the next table is tried.
  if (u.empty())
    if (const auto it = d.find(sin_ruido(k)); it != d.end()) u = it->second;
  if (u.empty()) u = _extra_de(k);
  static const texto::Regex re(R"(teamlogos/([a-z]+)/)");
  const auto m = re.buscar(u);
  if (!m) return std::nullopt;
  return familia(m->grupo(1));
}

bool Escudos::buscando(const std::string& k) const {
  std::lock_guard<std::mutex> l(cerrojo_memoria_);
  return buscando_.contains(k);
}

std::optional<double> Escudos::fallido(const std::string& k) const {
  std::lock_guard<std::mutex> l(cerrojo_memoria_);
  const auto it = fallidos_.find(k);
  if (it == fallidos_.end()) return std::nullopt;
  return it->second;
}

// These three options replace whatever the caller set, so the size cap and cancellation hold for
// both services.
red::Respuesta Escudos::_pedir(red::Peticion p) {
  p.opciones.tope = TOPE_RESPUESTA;
  p.opciones.bundle = config_.bundle;
  p.opciones.cancelar = &cerrar_;
  return config_.pedir(p);
}

// The back end's crest, when its picture comes down within the caps; else empty.
std::string Escudos::_crest_backend(const std::string& nombre) {
  if (config_.base_backend.empty()) return {};
  try {
    red::Peticion p;
    p.url = config_.base_backend + "/functions/v1/ficha";
    p.parametros = {{"equipo", nombre}};
    p.opciones.conexion = std::chrono::milliseconds(10000);
    p.opciones.lectura = std::chrono::milliseconds(10000);
    const red::Respuesta r = _pedir(std::move(p));
    if (r.estado >= 400) {
      app::registrar_fallo_servicio("escudos", r.estado);
      return {};
    }
    const Json j = texto::leer_json(r.cuerpo);
    if (suelto::vacio(&j)) return {};
    if (!j.is_object()) return {};
    const auto e = j.find("escudo");
    if (e == j.end() || !e->is_string() || !e->get_ref<const std::string&>().starts_with("https://")) return {};
    const std::string url = e->get<std::string>();
    // The picture is downloaded only as a test; the address is what gets stored.
    return config_.bajar(url) ? url : std::string();
  } catch (...) {
    // The crest is looked for elsewhere; the log keeps why the back end gave none.
    if (!cerrar_) app::registrar_fallo_servicio("escudos");
    return {};
  }
}

// Copies the map under the lock and writes after releasing it, so buscar never waits for the disk.
// The caller holds cerrojo_, which keeps an older copy from overwriting a newer file.
void Escudos::_guardar_extra() {
  Json todo = Json::object();
  {
    std::lock_guard<std::mutex> l(cerrojo_memoria_);
    for (const auto& [k, v] : extra_) todo[k] = v;
  }
  escribir_atomico(config_.extra, texto::escribir_json(todo, {.ensure_ascii = false}));
}

void Escudos::buscar_en_linea(const std::string& k, const std::string& nombre) {
  double falla = ESPERA_FALLO;
  try {
    // Until a valid answer has been read, any exception counts as a network failure with the short
    // wait.
    falla = ESPERA_ERROR;
    red::Peticion p;
    p.url = config_.base_busqueda + "/apis/search/v2";
    p.parametros = {{"query", nombre}, {"limit", "8"}, {"type", "team"}};
    p.cabeceras.poner("User-Agent", "KuvoTV");
    p.opciones.conexion = std::chrono::milliseconds(12000);
    p.opciones.lectura = std::chrono::milliseconds(12000);
    const red::Respuesta r = _pedir(std::move(p));
    std::optional<Json> j;
    if (r.estado < 400) j = texto::leer_json(r.cuerpo);
    // An error status or a non-object answer joins the exception path, so it is retried after 600
    // s.
    if (!j || !j->is_object()) throw std::runtime_error("respuesta no válida");
    // The service has answered, so from here an empty result or an exception means the long wait.
    falla = ESPERA_FALLO;

    std::string url;
    for (const Json* g : suelto::lista(suelto::miembro(&*j, "results"))) {
      for (const Json* it : suelto::lista(suelto::miembro(g, "contents"))) {
        const Json* u = suelto::miembro(suelto::o_vacio(suelto::miembro(it, "image")), "default");
        if (!u || !u->is_string()) continue;
        const auto& s = u->get_ref<const std::string&>();
        // The first result with a matching name and a logo address wins, in the order the service
        // lists them.
        if (s.starts_with("https://") && s.find("teamlogos") != std::string::npos &&
            aceptable(k, suelto::texto_de(suelto::miembro(it, "displayName")))) {
          url = s;
          break;
        }
      }
      if (!url.empty()) break;
    }
    if (url.empty()) url = _crest_backend(nombre);

    std::lock_guard<std::mutex> guarda(cerrojo_);
    if (!url.empty()) {
      // Earlier finds must be in the map before the new one is saved, or the rewritten file would
      // lose them.
      _extra_cargar();
      {
        // Scoped so the lock is released before _guardar_extra takes it again; the mutex is not
        // recursive.
        std::lock_guard<std::mutex> l(cerrojo_memoria_);
        extra_.emplace(k, url);
      }
      if (!config_.extra.empty()) _guardar_extra();
    } else {
      std::lock_guard<std::mutex> l(cerrojo_memoria_);
      fallidos_[k] = _reloj() - (ESPERA_FALLO - falla);
    }
  } catch (...) {
    std::lock_guard<std::mutex> l(cerrojo_memoria_);
    // buscar always compares against a day, so a shorter wait is stored as an older failure. For
    // 600 s the time is set back 86400 - 600 = 85800 s, leaving 600 s to run; for a full day it is
    // set back by 0.
    fallidos_[k] = _reloj() - (ESPERA_FALLO - falla);
  }
  // Runs after success and failure alike. The mark goes last, once the outcome is stored, so no
  // call in between can start the same search again.
  std::lock_guard<std::mutex> l(cerrojo_memoria_);
  buscando_.erase(k);
}

}  // namespace escudos
