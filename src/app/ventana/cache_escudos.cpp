#include "app/ventana/cache_escudos.h"

#include "app/trabajos.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "red/http.h"
#include "tk/tk.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

// config_ is declared before mem_, so it is already filled here; the clock is read from config_
// because c has been moved from.
CacheEscudos::CacheEscudos(Config c) : config_(std::move(c)), mem_(MAX_MEMORIA, QUITAR, config_.reloj) {}

// The side is part of the key: one crest asked for at 24 and at 48 takes two entries in memory,
// though both come from the same disk file.
std::string CacheEscudos::_clave(const std::string& url, int lado) { return url + '\n' + std::to_string(lado); }

fs::path CacheEscudos::archivo(std::string_view url) const {
  return config_.carpeta / (sha1_hex(url).substr(0, 24) + ".png");
}

// A failed read is stored as a null picture, so the next call finds the key and does not try the
// file again.
std::shared_ptr<tk::Foto> CacheEscudos::_local(const std::string& url, int lado) {
  const std::string k = _clave(url, lado);
  if (const auto it = locales_.find(k); it != locales_.end()) return it->second;
  std::shared_ptr<tk::Foto> foto;
  try {
    foto = imagen::a_foto(imagen::reducir_para_caber(imagen::leer(url.substr(7), MAX_PIXELES_IMAGEN), lado, lado));
  } catch (const std::exception&) {
    // A local crest that does not read is shown as missing.
  }
  locales_[k] = foto;
  return foto;
}

// When no load is to start, `cb` is dropped: a second caller for a key already loading gets what
// memory answers and is not called back.
std::shared_ptr<tk::Foto> CacheEscudos::foto(const std::string& url, int lado, std::function<void()> cb) {
  if (url.starts_with("file://")) return _local(url, lado);
  if (!url.starts_with("http")) return nullptr;
  bool cargar = false;
  auto foto = mem_.consultar(_clave(url, lado), cargar);
  if (!cargar) return foto;
  auto trabajo = [this, url, lado, cb = std::move(cb)] {
    // The capture of `res` is evaluated on the pool thread, so the slow load runs there and only
    // the finished result crosses to the UI thread.
    config_.al_ui([this, url, lado, res = _esc_cargar(url, lado), cb] { _esc_lista(url, lado, res, cb); });
  };
  // With no pool, or one that refuses the job, nothing will ever arrive for this key, so it is let
  // go for a later call to ask again.
  if (!config_.pool_esc || !config_.pool_esc->enviar(std::move(trabajo))) mem_.soltar(_clave(url, lado));
  return nullptr;
}

namespace {

// The smallest box holding every pixel with alpha above 16; the picture itself when none does.
imagen::Imagen recortar_transparente(const imagen::Imagen& im) {
  // The box starts inside out; x1 still at -1 after the scan means that no pixel passed the
  // threshold.
  int x0 = im.ancho(), y0 = im.alto(), x1 = -1, y1 = -1;
  for (int y = 0; y < im.alto(); ++y)
    for (int x = 0; x < im.ancho(); ++x) {
      if (im.pixel(x, y).a > 16) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return im;
  // Both edges are inclusive, hence the + 1: columns 3 to 10 make a width of 8.
  return imagen::recortar(im, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace

MemoriaFotos::Carga CacheEscudos::_esc_cargar(const std::string& url, int lado) const {
  MemoriaFotos::Carga r;
  try {
    const fs::path ruta = archivo(url);
    imagen::Imagen im;
    std::error_code ec;
    if (fs::exists(ruta, ec)) {
      im = imagen::leer(ruta, MAX_PIXELES_IMAGEN);
    } else {
      Bajada b = bajar_imagen(url, config_.agente ? config_.agente() : std::string(), 8000, 8000);
      if (b.estado != 200 || b.cuerpo.empty()) {
        // A 503 may pass and is marked for another try; a 404 or an empty 200 leaves the result as
        // it was made.
        if (b.estado >= 500) r.tipo = MemoriaFotos::Carga::reintentar;
        return r;
      }
      std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(b.cuerpo.data()), b.cuerpo.size());
      im = imagen::reducir_para_caber(imagen::decodificar(bytes, MAX_PIXELES_IMAGEN), LADO_DISCO, LADO_DISCO);
      try {
        fs::create_directories(config_.carpeta, ec);
        imagen::guardar_png(im, ruta);
      } catch (...) {
        // The crest is shown all the same; the next run downloads it again.
      }
    }
    // Trimming comes before fitting so that the border takes no room: an 80-pixel crest centred in
    // a 160 picture fills a 40 square, where untrimmed it would come out at 20.
    r.img = std::make_shared<const imagen::Imagen>(imagen::reducir_para_caber(recortar_transparente(im), lado, lado));
    r.tipo = MemoriaFotos::Carga::imagen;
  } catch (const std::exception& e) {
    if (fallo_pasajero(e)) r.tipo = MemoriaFotos::Carga::reintentar;
  } catch (...) {
    // Any other failure: the crest stays missing, as after a failed download.
  }
  return r;
}

void CacheEscudos::_esc_lista(const std::string& url, int lado, const MemoriaFotos::Carga& res,
                              const std::function<void()>& cb) {
  if (mem_.llegar(_clave(url, lado), res) == MemoriaFotos::Llegada::foto) avisar(cb);
}

void CacheEscudos::podar_imagenes(const fs::path& carpeta, double ahora) {
  try {
    const auto limite = std::chrono::system_clock::from_time_t(0) +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(ahora - EDAD_MAXIMA));
    for (const auto& entrada : fs::directory_iterator(carpeta)) {
      // Age counts from the last write, and reading a disk copy does not renew it, so a crest in
      // regular use is also downloaded again once its file is pruned.
      const auto mod = std::chrono::file_clock::to_sys(entrada.last_write_time());
      if (mod < limite) fs::remove(entrada.path());
    }
  } catch (...) {
    // The rest waits for the next start.
  }
}

}  // namespace app
