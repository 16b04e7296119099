#include "catalogo/conexion.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "catalogo/cache.h"
#include "catalogo/secciones.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace sesion {

Listas descargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta, std::string_view seccion,
                 const std::filesystem::path& cache_dir, const std::function<bool()>& guardar) {
  const auto* a = xtream::acciones_de(seccion);
  if (!a) throw std::invalid_argument("sección desconocida");
  std::string cats = cli.texto(cuenta, {{"action", std::string(a->categorias)}});
  Listas l;
  {
    // The downloaded text goes to the reader, which gives it back as it makes the records.
    xtream::TextoDescargado streams = cli.lista(cuenta, {{"action", std::string(a->items)}});
    l.cats = secciones::leer_categorias(cats);
    if (l.cats.is_discarded()) throw app::ApiError(std::string(xtream::SIN_DATOS));
    l.huella = cache::huella_lista(streams.texto());
    auto items = catalogo::items_de_xtream(seccion, std::move(streams));
    if (!items) throw app::ApiError(std::string(xtream::SIN_DATOS));
    l.items = std::make_shared<const std::vector<ItemCatalogo>>(std::move(*items));
  }
  if (!guardar || guardar()) cache::guardar(cache_dir, cuenta.base, cuenta.user, seccion, cats, *l.items, l.huella);
  return l;
}

BuscarServidor buscar_con_plazo(BuscarServidor buscar, Enviar enviar, std::chrono::milliseconds plazo) {
  using Clave = std::pair<std::string, std::string>;
  struct Tardias {
    std::mutex m;
    std::map<Clave, std::string> respuestas;  // guarded by m
  };
  // One wait: the lookup's worker fills it, maybe after the sign-in has stopped waiting.
  struct Espera {
    std::mutex m;
    std::condition_variable cv;
    std::optional<std::string> respuesta;  // guarded by m
  };
  constexpr std::size_t MAX_TARDIAS = 64;
  auto tardias = std::make_shared<Tardias>();
  return [buscar = std::move(buscar), enviar = std::move(enviar), plazo, tardias](std::string_view usuario,
                                                                                  std::string_view defecto) {
    Clave k{std::string(usuario), std::string(defecto)};
    auto e = std::make_shared<Espera>();
    auto tarea = [buscar, tardias, e, k] {
      std::string r = buscar(k.first, k.second);
      {
        std::lock_guard l(tardias->m);
        if (tardias->respuestas.size() >= MAX_TARDIAS) tardias->respuestas.clear();
        tardias->respuestas.insert_or_assign(k, r);
      }
      {
        std::lock_guard l(e->m);
        e->respuesta = std::move(r);
      }
      e->cv.notify_all();
    };
    if (enviar) enviar(std::move(tarea));
    else tarea();
    {
      std::unique_lock l(e->m);
      if (e->cv.wait_for(l, plazo, [&] { return e->respuesta.has_value(); })) return *e->respuesta;
    }
    std::lock_guard l(tardias->m);
    const auto it = tardias->respuestas.find(k);
    return it != tardias->respuestas.end() ? it->second : k.second;
  };
}

Conexion conectar(const xtream::Cliente& cli, const Campos& campos, const BuscarServidor& buscar,
                  const std::filesystem::path& cache_dir, const Aviso& aviso,
                  const std::function<bool()>& guardar) {
  Conexion c;
  // Checked and written in one form (no final "/"), since stream addresses continue it.
  const auto base = servidor_valido(buscar ? buscar(campos.user, campos.servidor) : campos.servidor);
  if (!base) throw app::ApiError(std::string(DIRECCION_INVALIDA));
  c.cuenta = {*base, campos.user, campos.pwd};
  try {
    c.ui_info = verificar_cuenta(cli.api(c.cuenta));
  } catch (const std::exception& e) {
    // A server that does not answer may be one the lookup did not wait for: when the lookup has
    // since named another, that one is tried once. A refused account is an answer, not a miss.
    if (!buscar || e.what() == CUENTA_RECHAZADA) throw;
    const auto otro = servidor_valido(buscar(campos.user, campos.servidor));
    if (!otro || *otro == *base) throw;
    c.cuenta.base = *otro;
    c.ui_info = verificar_cuenta(cli.api(c.cuenta));
  }
  c.formatos = formatos(c.ui_info);
  if (auto copia = cache::leer(cache_dir, c.cuenta.base, c.cuenta.user, "live")) {
    c.vivo = {std::move(copia->cats), std::make_shared<const std::vector<ItemCatalogo>>(std::move(copia->items)),
              std::move(copia->huella)};
    c.de_cache = true;
  } else {
    if (aviso) aviso("Descargando canales…");
    c.vivo = descargar(cli, c.cuenta, "live", cache_dir, guardar);
  }
  return c;
}

std::map<Seccion, Listas> recargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta,
                                   const std::filesystem::path& cache_dir, const std::function<bool()>& guardar) {
  std::map<Seccion, Listas> r;
  for (const Seccion s : SECCIONES_MEDIA) {
    try {
      r.emplace(s, descargar(cli, cuenta, palabra(s), cache_dir, guardar));
    } catch (const std::exception&) {
      // A list that does not download is left out: the others are still reloaded.
    }
  }
  return r;
}

}  // namespace sesion
