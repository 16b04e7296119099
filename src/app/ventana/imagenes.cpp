/*
 * Fetches, decodes and remembers pictures, splitting the work between the UI thread and worker
 * pools. A request in imagen() consults the memory and, when a load is due, queues _bajar_img; the
 * worker runs _cargar and posts the result through al_ui to _img_lista, which stores it and calls
 * the listeners. The memory, the waiting callbacks and the parked fetches have no lock, so workers
 * must reach them only through al_ui. The set of visible posters is shared with workers and has
 * its own mutex.
 */
#include "app/ventana/imagenes.h"

#include "app/registro.h"
#include "app/trabajos.h"
#include "app/ventana/rotas.h"
#include "catalogo/caratulas_rotas.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "plataforma/archivos.h"
#include "red/http.h"
#include "texto/hex.h"
#include "tk/tk.h"
#include "ui/mezcla.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <span>
#include <system_error>
#include <thread>

namespace app {

namespace fs = std::filesystem;

std::string sha1_hex(std::string_view texto) {
  unsigned char resumen[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  // A digest failure gives an empty string, not an exception.
  if (EVP_Digest(texto.data(), texto.size(), resumen, &largo, EVP_sha1(), nullptr) != 1) return {};
  return texto::hex(resumen, largo);
}

double reloj_monotono() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Bajada bajar_imagen(const std::string& url, const std::string& agente, int conexion_ms, int lectura_ms) {
  red::Peticion p;
  p.url = url;
  p.cabeceras.poner("User-Agent", agente);
  p.opciones.conexion = std::chrono::milliseconds(conexion_ms);
  p.opciones.lectura = std::chrono::milliseconds(lectura_ms);
  p.opciones.tope = TOPE_IMAGEN;
  red::Cliente cliente;
  red::Respuesta r = cliente.enviar(p);
  return {r.estado, std::move(r.cuerpo)};
}

bool fallo_pasajero(const std::exception& e) {
  auto* r = dynamic_cast<const red::ErrorRed*>(&e);
  if (!r) return false;
  switch (r->tipo) {
    case red::TipoError::redireccion:
    case red::TipoError::redireccion_sin_fin:
    case red::TipoError::tamano:
    case red::TipoError::estado_http:
    case red::TipoError::cancelada:
      return false;
    // A kind of network error not listed above counts as passing, so a new permanent kind needs
    // its own case.
    default:
      return true;
  }
}

TamImagen TamImagen::poster() { return caja(ui::POSTER.first, ui::POSTER.second); }

bool TamImagen::es_poster() const { return *this == poster(); }

MemoriaFotos::MemoriaFotos(std::size_t maximo, std::size_t quitar, std::function<double()> reloj)
    : maximo_(maximo), quitar_(quitar), reloj_(reloj ? std::move(reloj) : std::function<double()>(reloj_monotono)) {}

MemoriaFotos::~MemoriaFotos() = default;

std::shared_ptr<tk::Foto> MemoriaFotos::consultar(const std::string& k, bool& cargar) {
  cargar = false;
  // A remembered failure also ends here, as a null photo with `cargar` false, so it is not fetched
  // again while its entry lasts.
  if (auto it = indice_.find(k); it != indice_.end()) return it->second->second;
  if (pend_.contains(k)) return nullptr;
  if (auto it = reintento_.find(k); it != reintento_.end()) {
    if (reloj_() < it->second) return nullptr;
    reintento_.erase(it);
  }
  pend_.insert(k);
  cargar = true;
  return nullptr;
}

void MemoriaFotos::soltar(const std::string& k) { pend_.erase(k); }

MemoriaFotos::Llegada MemoriaFotos::llegar(const std::string& k, const Carga& c) {
  pend_.erase(k);
  if (c.tipo == Carga::reintentar) {
    // Bounds the map of held-back keys. Clearing it only lets those keys be tried again before
    // their wait is over.
    if (reintento_.size() > maximo_) reintento_.clear();
    reintento_[k] = reloj_() + REINTENTO_S;
    return Llegada::reintento;
  }
  std::shared_ptr<tk::Foto> foto;
  if (c.tipo == Carga::imagen && c.img) {
    try {
      foto = imagen::a_foto(*c.img);
    } catch (...) {
      app::log_error_lim("imagen_a_foto", app::detalle_excepcion());
      foto = nullptr;
    }
  }
  // Eviction follows storing order, not use. With limits 900 and 400, the list may reach 901; the
  // next arrival drops 400 and, if its key is new, leaves 502.
  if (orden_.size() > maximo_) {
    for (std::size_t n = 0; n < quitar_ && !orden_.empty(); ++n) {
      // The index entry goes first because its key is read from the list node that pop_front
      // destroys.
      indice_.erase(orden_.front().first);
      orden_.pop_front();
    }
  }
  const Llegada r = foto ? Llegada::foto : Llegada::fallo;
  // Looked up after the eviction, which may have removed this very key. List iterators survive
  // changes to other nodes, so the index can keep them.
  if (auto it = indice_.find(k); it != indice_.end()) {
    it->second->second = std::move(foto);
  } else {
    orden_.emplace_back(k, std::move(foto));
    indice_.emplace(k, std::prev(orden_.end()));
  }
  return r;
}

MemoriaFotos::Estado MemoriaFotos::estado(const std::string& k) const {
  // A key waiting out a passing failure is in neither container and reads as `ausente`.
  if (auto it = indice_.find(k); it != indice_.end()) return it->second->second ? Estado::lista : Estado::fallida;
  return pend_.contains(k) ? Estado::pendiente : Estado::ausente;
}

void avisar(const std::function<void()>& cb) {
  if (!cb) return;
  try {
    cb();
  } catch (...) {
    // A listener's own failure must not stop the picture reaching the others.
  }
}

CacheImagenes::CacheImagenes(Config c) : config_(std::move(c)), mem_(MAX_MEMORIA, QUITAR, config_.reloj) {}

std::string CacheImagenes::_clave(const std::string& url, const TamImagen& tam) {
  // Size and colour are part of the key, so one address asked at two sizes is two entries. A side
  // of 48 ends in "48x0", a box of 300 by 450 in "300x450" plus its colour.
  return url + '\n' + std::to_string(tam.ancho) + 'x' + std::to_string(tam.alto) + tam.color;
}

std::shared_ptr<tk::Foto> CacheImagenes::imagen(const std::string& url, const TamImagen& tam,
                                                std::function<void()> cb) {
  if (!url.starts_with("http")) return nullptr;
  bool cargar = false;
  const std::string k = _clave(url, tam);
  auto foto = mem_.consultar(k, cargar);
  if (!cargar) {
    // The callback is kept only while a load is pending. For a failed or held-back key nothing
    // would ever call it, so it is dropped.
    if (!foto && cb && mem_.estado(k) == Estado::pendiente) esperan_[k].push_back(std::move(cb));
    return foto;
  }
  // The key is already marked as pending, so later requests for a parked picture join esperan_ and
  // do not park it twice.
  if (retenido_ && !tam.es_poster()) {
    aparcadas_.emplace_back(url, tam, std::move(cb));
    return nullptr;
  }
  Pool* p = tam.es_poster() ? config_.pool_muro : tam.es_caja() ? config_.pool_ficha : config_.pool;
  // When no pool takes the job the key is released; otherwise it would stay pending and never be
  // asked for again.
  if (!p || !p->enviar([this, url, tam, cb = std::move(cb)] { _bajar_img(url, tam, cb); })) mem_.soltar(k);
  return nullptr;
}

void CacheImagenes::retener(bool si) {
  retenido_ = si;
  if (si) return;
  // The list is emptied before the loop runs over it. Posters are never parked, so only two pools
  // are possible here.
  for (auto& [url, tam, cb] : std::exchange(aparcadas_, {})) {
    Pool* p = tam.es_caja() ? config_.pool_ficha : config_.pool;
    if (!p || !p->enviar([this, url, tam, cb = std::move(cb)] { _bajar_img(url, tam, cb); })) {
      mem_.soltar(_clave(url, tam));
      // Callers may have joined during the hold, so a refused fetch must discard them along with
      // the pending mark.
      esperan_.erase(_clave(url, tam));
    }
  }
}

CacheImagenes::Estado CacheImagenes::estado(const std::string& url, const TamImagen& tam) const {
  return mem_.estado(_clave(url, tam));
}

void CacheImagenes::limpiar_visibles() {
  std::lock_guard lock(vis_mtx_);
  img_vis_.clear();
}

void CacheImagenes::visible(const std::string& url) {
  std::lock_guard lock(vis_mtx_);
  img_vis_.insert(url);
}

fs::path CacheImagenes::disco_ruta(std::string_view url) const { return config_.carpeta / sha1_hex(url); }

void CacheImagenes::_bajar_img(const std::string& url, const TamImagen& tam, const std::function<void()>& cb) {
  // Visibility is checked when the job runs, not when it was queued, so posters scrolled past cost
  // no download. The key is released on the UI thread and its callbacks are dropped uncalled.
  if (tam.es_poster()) {
    std::lock_guard lock(vis_mtx_);
    if (!img_vis_.contains(url)) {
      config_.al_ui([this, k = _clave(url, tam)] {
        mem_.soltar(k);
        esperan_.erase(k);
      });
      return;
    }
  }
  // The capture `res` is computed here, on the worker; only the finished result crosses to the UI
  // thread.
  config_.al_ui([this, url, tam, res = _cargar(url, tam), cb] { _img_lista(url, tam, res, cb); });
}

namespace {

// The whole file, or empty when it cannot be read or holds more than `tope` bytes.
std::string leer_copia(const fs::path& ruta, std::uint64_t tope) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return {};
  std::string s;
  // One byte beyond the cap tells a file of exactly `tope` bytes, which is accepted, from a larger
  // one. A shorter file sets eof and fail but not bad, hence the test below.
  s.resize(static_cast<std::size_t>(tope) + 1);
  f.read(s.data(), static_cast<std::streamsize>(s.size()));
  if (f.bad() || static_cast<std::uint64_t>(f.gcount()) > tope) return {};
  s.resize(static_cast<std::size_t>(f.gcount()));
  return s;
}

// A copy that cannot be written is fetched again next time.
void guardar_copia(const fs::path& ruta, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(ruta.parent_path(), ec);
  try {
    plataforma::escribir_atomico(ruta, bytes);
  } catch (const std::system_error&) {
    // A full or read-only disk: the picture is kept in memory and downloaded again next run.
  }
}

// A view, not a copy: the string must outlive it.
std::span<const std::uint8_t> bytes_de(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// Runs on a worker and touches only config_ and the disk. The result stays `nada`, stored as a
// failure, unless a picture decodes or a small one meets a passing network error.
MemoriaFotos::Carga CacheImagenes::_cargar(const std::string& url, const TamImagen& tam) const {
  MemoriaFotos::Carga r;
  const bool grande = tam.grande();
  try {
    std::string bytes;
    if (tam.es_caja()) bytes = leer_copia(disco_ruta(url), TOPE_IMAGEN);
    if (bytes.empty()) {
      Bajada b = bajar_imagen(url, config_.agente ? config_.agente() : std::string(), grande ? 4000 : 8000, 8000);
      if (grande && config_.rotas && b.estado != 200) config_.rotas->rota_marcar(url, caratulas_rotas::no_existe(b.estado));
      if (b.estado == 200 && !b.cuerpo.empty()) {
        bytes = std::move(b.cuerpo);
        // Only boxes have disk copies, written before decoding and holding the bytes as
        // downloaded, so one file serves every box size of an address.
        if (tam.es_caja() && bytes.size() < TOPE_IMAGEN) guardar_copia(disco_ruta(url), bytes);
      }
    }
    if (!bytes.empty()) {
      imagen::Imagen im = imagen::decodificar(bytes_de(bytes), MAX_PIXELES_IMAGEN);
      if (tam.es_caja()) {
        std::optional<std::string_view> color;
        if (!tam.color.empty()) color = tam.color;
        im = ui::afiche(im, tam.ancho, tam.alto, color);
      } else {
        im = imagen::reducir_para_caber(im, tam.ancho, tam.ancho);
      }
      r.img = std::make_shared<const imagen::Imagen>(std::move(im));
      r.tipo = MemoriaFotos::Carga::imagen;
    }
  } catch (const red::ErrorRed& e) {
    // A large picture's network error is reported to `rotas` and remembered as a failure; only
    // small sides get the timed retry.
    if (grande) {
      if (config_.rotas) config_.rotas->rota_marcar(url, false);
    } else if (fallo_pasajero(e)) {
      r.tipo = MemoriaFotos::Carga::reintentar;
    }
  } catch (...) {
    // A picture that does not decode is remembered as failed, like any other.
  }
  return r;
}

void CacheImagenes::_img_lista(const std::string& url, const TamImagen& tam, const MemoriaFotos::Carga& res,
                               const std::function<void()>& cb) {
  const std::string k = _clave(url, tam);
  std::vector<std::function<void()>> otros;
  if (auto i = esperan_.find(k); i != esperan_.end()) {
    // Moved out before any callback runs, since a callback may call imagen() and change esperan_.
    otros = std::move(i->second);
    esperan_.erase(i);
  }
  // The result is stored before the listeners run, so they find it in memory. A passing failure
  // calls none of them.
  if (mem_.llegar(k, res) == MemoriaFotos::Llegada::reintento) return;
  avisar(cb);
  for (const auto& f : otros) avisar(f);
}

void CacheImagenes::disco_podar() {
  // The task copies the folder path and does not use the cache object.
  if (config_.pool) config_.pool->enviar([carpeta = config_.carpeta] { podar(carpeta, MAX_DISCO); });
}

void CacheImagenes::podar(const fs::path& carpeta, std::size_t maximo) {
  try {
    std::vector<std::pair<fs::file_time_type, fs::path>> archivos;
    for (const auto& entrada : fs::directory_iterator(carpeta)) archivos.emplace_back(entrada.last_write_time(), entrada.path());
    if (archivos.size() <= maximo) return;
    // Pairs sort by time, then path, so the oldest come first: with 1503 files and a maximum of
    // 1500, the first three go.
    std::sort(archivos.begin(), archivos.end());
    for (std::size_t i = 0; i < archivos.size() - maximo; ++i) fs::remove(archivos[i].second);
  } catch (...) {
    // What could not be deleted waits for the next pruning.
  }
}

}  // namespace app
