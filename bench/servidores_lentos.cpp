// How long a good request waits for its answer while 16 peers trickle requests that never end
// (one byte every 100 ms), at the cast bridge and at the trailer page server.
//
//   bench_servidores_lentos [--help]
//
// Lines: `puente_hls_16_lentas_ms <ms> ms` and `trailer_16_lentas_ms <ms> ms`.
#include "cifras.h"
#include "red/http.h"
#include "servicio/trailer.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/goteo.h"
#include "tv/cast_puente.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using soporte::Goteo;

int puerto_de(const std::string& url) {
  const auto ini = url.find(':', 5) + 1;
  return std::stoi(url.substr(ini, url.find('/', ini) - ini));
}

// Milliseconds to an answer of `url` with 16 trickling peers open; -1 without one.
double con_lentos(const std::string& url) {
  std::vector<std::unique_ptr<Goteo>> lentos;
  for (int i = 0; i < 16; ++i) lentos.push_back(std::make_unique<Goteo>(puerto_de(url)));
  std::this_thread::sleep_for(500ms);
  red::Cliente cli;
  red::Peticion p;
  p.url = url;
  p.opciones.plazo = 30s;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    const auto r = cli.enviar(p);
    if (r.estado <= 0) return -1;
  } catch (const std::exception&) {
    return -1;
  }
  return cifras::ms_desde(t0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help")) {
      std::puts("bench_servidores_lentos: ms to answer a good request with 16 trickling peers open");
      return 0;
    }
  {
    cast_casa::PuenteHLS puente("127.0.0.1");
    std::printf("puente_hls_16_lentas_ms %.1f ms\n", con_lentos(puente.url()));
  }
  {
    CarpetaTemporal dir;
    const auto script = dir.ruta() / "navegador.sh";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    trailer::Reproductor r(dir.ruta() / "perfil", trailer::Navegador{script.string(), false});
    if (!r.abrir("dQw4w9WgXcQ", "T", {0, 0, 640, 360}, [](const std::string&) {})) return 1;
    std::printf("trailer_16_lentas_ms %.1f ms\n", con_lentos(r.direccion()));
  }
  cifras::imprimir_carga();
  std::fflush(stdout);
  return 0;
}
