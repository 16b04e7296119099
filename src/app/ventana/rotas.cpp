#include "app/ventana/rotas.h"

#include "catalogo/caratulas_rotas.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace app {

namespace fs = std::filesystem;

struct Rotas::Estado {
  fs::path carpeta;
  std::chrono::milliseconds espera;
  Reloj reloj;

  std::mutex mtx;
  std::optional<std::unordered_map<std::string, double>> persistentes;  // guarded by mtx
  std::unordered_map<std::string, double> temporales;                  // guarded by mtx
  bool guardar = false;                                                // guarded by mtx
  std::size_t guardados = 0;                                           // guarded by mtx

  std::mutex escritura;  // one writer of the file at a time

  fs::path archivo() const { return carpeta / "caratulas_rotas2.json"; }

  // Under mtx.
  std::unordered_map<std::string, double>& cargar() {
    if (persistentes) return *persistentes;
    std::unordered_map<std::string, double> marcas;
    try {
      std::ifstream f(archivo(), std::ios::binary);
      if (f) {
        std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        marcas = caratulas_rotas::vigentes(texto::leer_json(t), reloj());
      }
    } catch (...) {
      // A stored file that does not read counts as none: a broken cover is only tried again.
      marcas.clear();
    }
    std::error_code ec;
    fs::remove(carpeta / "caratulas_rotas.json", ec);
    persistentes = std::move(marcas);
    return *persistentes;
  }

  // Writes the marks in force; one writer of the file at a time.
  static void escribir(const std::shared_ptr<Estado>& e) {
    std::vector<std::pair<std::string, double>> vivas;
    {
      std::lock_guard lock(e->mtx);
      e->guardar = false;
      const double ahora = e->reloj();
      for (const auto& [url, vence] : e->cargar())
        if (vence > ahora) vivas.emplace_back(url, vence);
    }
    std::sort(vivas.begin(), vivas.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (vivas.size() > MAX_ARCHIVO) vivas.resize(MAX_ARCHIVO);
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& [url, vence] : vivas) doc[url] = vence;
    {
      std::lock_guard escribiendo(e->escritura);
      try {
        plataforma::escribir_atomico(e->archivo(), texto::escribir_json(doc));
      } catch (const std::exception&) {
        // A full or read-only disk: the list stays in memory and is written at the next change.
      }
    }
    std::lock_guard lock(e->mtx);
    ++e->guardados;
  }
};

Rotas::Rotas(fs::path carpeta, Programar programar, std::chrono::milliseconds espera, Reloj reloj)
    : estado_(std::make_shared<Estado>()), programar_(std::move(programar)) {
  estado_->carpeta = std::move(carpeta);
  estado_->espera = espera;
  estado_->reloj = reloj ? std::move(reloj) : Reloj(plataforma::segundos_epoca);
}

Rotas::~Rotas() = default;

bool Rotas::es_rota(std::string_view url) {
  if (url.empty()) return false;
  std::lock_guard lock(estado_->mtx);
  const double ahora = estado_->reloj();
  const std::string clave(url);
  // A persistent mark that ran out during the run leaves the decision to a memory mark.
  for (const auto* marcas : {&estado_->cargar(), &estado_->temporales}) {
    auto it = marcas->find(clave);
    if (it != marcas->end() && it->second > ahora) return true;
  }
  return false;
}

void Rotas::rota_marcar(const std::string& url, bool no_existe) {
  {
    std::lock_guard lock(estado_->mtx);
    const double ahora = estado_->reloj();
    if (!no_existe) {
      if (estado_->temporales.size() > MAX_MEMORIA) estado_->temporales.clear();
      estado_->temporales[url] = ahora + caratulas_rotas::TEMPORAL;
      return;
    }
    estado_->cargar()[url] = ahora + caratulas_rotas::SIETE_DIAS;
    if (estado_->guardar) return;
    estado_->guardar = true;
  }
  auto guardar = [e = estado_] { Estado::escribir(e); };
  if (programar_) {
    programar_(estado_->espera, std::move(guardar));
  } else {
    guardar();
  }
}

std::size_t Rotas::guardados() const {
  std::lock_guard lock(estado_->mtx);
  return estado_->guardados;
}

}  // namespace app
