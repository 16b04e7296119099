#include "catalogo/conexion.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "app/marco_app.h"
#include "catalogo/cache.h"

#include <nlohmann/json.hpp>

namespace sesion {

namespace {

const app::MarcoApp::Acciones* acciones(std::string_view seccion) {
  for (const auto& a : app::MarcoApp::ACCIONES) {
    if (a.seccion == seccion) return &a;
  }
  return nullptr;
}

}  // namespace

Listas descargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta, std::string_view seccion,
                 const std::filesystem::path& cache_dir, const std::function<bool()>& guardar) {
  const auto* a = acciones(seccion);
  if (!a) throw std::invalid_argument("sección desconocida");
  const std::string cats = cli.texto(cuenta, {{"action", std::string(a->categorias)}});
  const std::string streams = cli.texto(cuenta, {{"action", std::string(a->items)}});
  Listas l;
  l.cats = nlohmann::json::parse(cats, nullptr, false);
  if (l.cats.is_discarded()) throw app::ApiError(std::string(xtream::SIN_DATOS));
  l.items = catalogo::items_de_xtream(seccion, streams);
  // No entries: either an empty or odd answer, which the catalogue shows as it is, or no JSON.
  if (l.items.empty() && !nlohmann::json::accept(streams)) throw app::ApiError(std::string(xtream::SIN_DATOS));
  if (!guardar || guardar()) cache::guardar(cache_dir, cuenta.base, cuenta.user, seccion, cats, l.items);
  return l;
}

Conexion conectar(const xtream::Cliente& cli, const Campos& campos, const BuscarServidor& buscar,
                  const std::filesystem::path& cache_dir, const Aviso& aviso) {
  Conexion c;
  c.cuenta = {buscar ? buscar(campos.user, campos.servidor) : campos.servidor, campos.user, campos.pwd};
  c.ui_info = verificar_cuenta(cli.api(c.cuenta));
  c.formatos = formatos(c.ui_info);
  if (auto copia = cache::leer(cache_dir, c.cuenta.base, c.cuenta.user, "live")) {
    c.vivo = {std::move(copia->cats), std::move(copia->items)};
    c.de_cache = true;
  } else {
    if (aviso) aviso("Descargando canales…");
    c.vivo = descargar(cli, c.cuenta, "live", cache_dir, {});
  }
  return c;
}

std::map<std::string, Listas> recargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta,
                                       const std::filesystem::path& cache_dir,
                                       const std::function<bool()>& guardar) {
  std::map<std::string, Listas> r;
  for (auto s : app::MEDIA) {
    try {
      r.emplace(s, descargar(cli, cuenta, s, cache_dir, guardar));
    } catch (const std::exception&) {
    }
  }
  return r;
}

}  // namespace sesion
