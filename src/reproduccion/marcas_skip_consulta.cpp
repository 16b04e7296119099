/*
 * Builds the service address from the environment or the default and performs the blocking lookup
 * of an episode's marks. consultar looks in the cache first, then asks the network, and stores
 * only answers that settle the matter, so a failed lookup is tried again on the next call.
 */
#include "reproduccion/marcas_skip.h"

#include <cstdlib>

#include "red/http.h"

namespace marcas_skip {

namespace {

std::string_view sin_barras_finales(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string url_base() {
  const char* env = std::getenv("KUVO_SKIPDB_BASE");
  // A variable set to empty text counts as unset.
  return std::string(sin_barras_finales(env && *env ? std::string_view(env) : BASE));
}

std::string url(std::string_view imdb, int64_t temporada, int64_t episodio, int64_t duracion_seg,
                std::string_view base) {
  // The id may come from the environment: encode it so that it cannot add parameters.
  return std::string(sin_barras_finales(base)) + "/api/segments?imdb_id=" + red::codificar_url(imdb) +
         "&season=" + std::to_string(temporada) + "&episode=" + std::to_string(episodio) +
         "&duration=" + std::to_string(duracion_seg) + "&adjust=conservative";
}

std::string imdb_forzado() {
  const char* env = std::getenv("KUVO_SKIPDB_IMDB");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return env ? env : "";
}

std::optional<Marcas> consultar(red::Cliente& sesion, std::string_view imdb, int64_t temporada,
                                int64_t episodio, int64_t duracion_ms, Cache& cache, const Tiempos& tiempos) {
  if (imdb.empty() || temporada <= 0 || episodio <= 0 || duracion_ms <= 0) return std::nullopt;
  // The key leaves out the duration, so an answer obtained with one length also serves later calls
  // with another.
  const std::string k = clave(imdb, temporada, episodio);
  if (auto guardada = cache.get(k)) return guardada;

  red::Opciones op;
  op.conexion = tiempos.conexion;
  op.lectura = tiempos.lectura;
  op.plazo = tiempos.plazo;
  op.tope = 1 << 20;  // a few small JSON members
  red::Respuesta r;
  try {
    r = sesion.get(url(imdb, temporada, episodio, duracion_ms / 1000, url_base()), {}, op);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // A 404 is a real answer, "nothing for this episode", and is kept; other statuses are not.
  if (r.estado == 404) {
    cache.put(k, SIN_DATOS);
    return SIN_DATOS;
  }
  if (r.estado != 200) return std::nullopt;
  auto marcas = parsear(r.cuerpo);
  // An unreadable body is not stored.
  if (marcas) cache.put(k, *marcas);
  return marcas;
}

}  // namespace marcas_skip
