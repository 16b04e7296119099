// Loading one source: memory entry, failure pause, cache file, download. The module lock only
// guards the maps; the slow parts run outside it while the source is marked as being loaded.
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <system_error>

#include "deportes/epg_web.h"
#include "deportes/hora_chile.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "red/http.h"

namespace epg_web {
namespace {

namespace fs = std::filesystem;

double reloj_pc() {
  return plataforma::segundos_epoca();
}

std::optional<double> modificado(const fs::path& ruta) {
  struct stat st {};
  if (::stat(ruta.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// Server-corrected now, cut to whole seconds.
std::int64_t ahora_corregido(double ahora) { return static_cast<std::int64_t>(std::trunc(hora_chile::corregir(ahora))); }

GuiaWeb descargar(const Fuente& f, const Descarga& d, std::int64_t ahora, std::string& cuerpo) {
  red::Cliente cliente;
  cliente.poner_agente("KuvoTV");
  red::Peticion p;
  p.url = f.url;
  p.opciones.conexion = std::chrono::seconds(8);
  p.opciones.lectura = std::chrono::seconds(30);
  p.opciones.plazo = d.plazo;
  p.opciones.redirecciones = true;
  p.opciones.tope = TOPE_DESCARGA;
  p.opciones.bundle = d.bundle;
  std::string error;
  const auto aceptable = [](const red::Respuesta& r) { return r.estado == 200 && r.url.starts_with("https://"); };
  const red::Respuesta r = cliente.flujo(
      p,
      [&](std::string_view trozo) {
        cuerpo.append(trozo);
        if (cuerpo.size() <= TOPE_DESCARGA) return true;
        error = "archivo demasiado grande";
        return false;
      },
      [&](const red::Respuesta& r) {
        if (aceptable(r)) return true;
        error = "http " + std::to_string(r.estado);
        return false;
      });
  if (error.empty() && !aceptable(r)) error = "http " + std::to_string(r.estado);
  if (!error.empty()) throw ErrorXmltv(error);
  // The body is kept for the cache file anyway; its text is read from it as it inflates.
  return leer_guia_bytes(cuerpo, ahora);
}

void escribir(const fs::path& ruta, const std::string& datos) {
  try {
    plataforma::escribir_atomico(ruta, datos);
  } catch (const std::system_error&) {
    throw ErrorXmltv("no se pudo escribir " + ruta.filename().string());
  }
}

}  // namespace

Cargador::Cargador(Descarga descarga) : descarga_(std::move(descarga)) {}

std::shared_ptr<const GuiaWeb> Cargador::cargar(const Fuente& f, const fs::path& carpeta, double ahora) {
  if (ahora == 0) ahora = reloj_pc();
  std::unique_lock<std::mutex> l(cerrojo_);
  while (true) {
    const auto c = cargadas_.find(f.id);
    if (c != cargadas_.end() && ahora - c->second.cuando < VIGENCIA_ARCHIVO_S) return c->second.guia;
    const auto fa = fallos_.find(f.id);
    if (ahora - (fa == fallos_.end() ? 0.0 : fa->second) < PAUSA_FALLO_S)
      return c == cargadas_.end() ? nullptr : c->second.guia;
    if (!en_curso_.contains(f.id)) break;
    aviso_.wait(l);  // the load running now decides for us too
  }
  en_curso_.insert(f.id);
  const bool en_memoria = cargadas_.contains(f.id);
  l.unlock();

  bool fallo = false;
  std::shared_ptr<const GuiaWeb> guia;
  try {
    guia = _cargar_sin_cerrojo(f, carpeta, ahora, fallo);
  } catch (...) {
    fallo = true;
  }
  // After a failure, a cache file of any age serves for a short grace period, once.
  double cuando = ahora;
  if (fallo && !en_memoria) {
    const fs::path ruta = carpeta / f.archivo;
    try {
      if (modificado(ruta)) {
        guia = std::make_shared<const GuiaWeb>(leer_guia(ruta, ahora_corregido(ahora)));
        cuando = ahora - VIGENCIA_ARCHIVO_S + GRACIA_S;
      }
    } catch (const std::exception&) {
      // A stored listing that does not read is taken as missing and fetched again.
    }
  }

  l.lock();
  en_curso_.erase(f.id);
  if (fallo) fallos_[f.id] = ahora;
  if (guia) cargadas_[f.id] = Cargada{guia, cuando};
  aviso_.notify_all();
  const auto c = cargadas_.find(f.id);
  return c == cargadas_.end() ? nullptr : c->second.guia;
}

std::shared_ptr<const GuiaWeb> Cargador::_cargar_sin_cerrojo(const Fuente& f, const fs::path& carpeta, double ahora,
                                                            bool& fallo) {
  const fs::path ruta = carpeta / f.archivo;
  const std::int64_t corregido = ahora_corregido(ahora);
  try {
    if (const auto t = modificado(ruta); t && ahora - *t <= VIGENCIA_ARCHIVO_S)
      return std::make_shared<const GuiaWeb>(leer_guia(ruta, corregido));
    std::string cuerpo;
    GuiaWeb guia = descargar(f, descarga_, corregido, cuerpo);
    fs::create_directories(carpeta);
    escribir(ruta, cuerpo);
    return std::make_shared<const GuiaWeb>(std::move(guia));
  } catch (const std::exception&) {
    fallo = true;
    return nullptr;
  }
}

Cargador& cargador() {
  static Cargador c;
  return c;
}

}  // namespace epg_web
