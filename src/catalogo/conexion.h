// The background work of sign-in and of the list reload: what runs off the UI thread between
// the button and the window's callbacks. Blocking; never on the UI thread.
#pragma once

#include "app/json_valor.h"
#include "catalogo/item.h"
#include "catalogo/seccion.h"
#include "catalogo/sesion_reglas.h"
#include "catalogo/xtream.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sesion {

// One section's two lists, ready for the catalogue: the category answer and the entries,
// shared as they are published (never null once made).
struct Listas {
  nlohmann::json cats;
  ListaItems items;
  std::string huella;  // of the entry answer the records were read from, when known
};

// What a sign-in hands to the session it opens.
struct Conexion {
  xtream::Cuenta cuenta;  // the server that accepted the account, with it
  app::Json ui_info;      // its `user_info`
  std::vector<std::string> formatos;
  Listas vivo;            // the live lists
  bool de_cache = false;  // they came from the list cache (a quiet refresh should follow)
};

// The server for a user name and the default server (servicio::servidor).
using BuscarServidor = std::function<std::string(std::string_view usuario, std::string_view defecto)>;
// Runs a task on a worker that outlives the call (a pool's); may drop it when none is left.
using Enviar = std::function<void(std::function<void()> tarea)>;
// A lookup that waits for `buscar`, run through `enviar`, at most `plazo`: its answer when it
// comes in time; else what a late lookup answered for the same user name and default before;
// else the default. A late answer is kept for the next sign-in. `buscar` must not throw.
BuscarServidor buscar_con_plazo(BuscarServidor buscar, Enviar enviar, std::chrono::milliseconds plazo);
// Tells the UI what the work is doing now ("Descargando canales…").
using Aviso = std::function<void(std::string_view texto)>;

// One section downloaded: both lists, the category action first. Written to the list cache
// when `guardar` still holds (the user name has not changed meanwhile). Raises what the
// client raises, and ApiError(SIN_DATOS) for lists that are not JSON.
Listas descargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta, std::string_view seccion,
                 const std::filesystem::path& cache_dir, const std::function<bool()>& guardar);

// The sign-in: the server from the lookup, the account answer checked, then the live lists
// from the list cache or, without a usable copy, from the server. Raises ApiError for a
// refused sign-in and the network's errors as they come. Downloaded live lists are written
// to the list cache unless `guardar` says no (then the caller writes them).
Conexion conectar(const xtream::Cliente& cli, const Campos& campos, const BuscarServidor& buscar,
                  const std::filesystem::path& cache_dir, const Aviso& aviso,
                  const std::function<bool()>& guardar = {});

// The reload: every media section downloaded again; a section that fails is missing from the
// result (and keeps what it had).
std::map<Seccion, Listas> recargar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta,
                                       const std::filesystem::path& cache_dir,
                                       const std::function<bool()>& guardar);

}  // namespace sesion
