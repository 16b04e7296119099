// How long a good request waits for its answer while 16 peers trickle requests that never end
// (one byte every 100 ms), at the cast bridge and at the trailer page server; and how long the
// TV waits for the bridge's playlist while a thousand peers ask for segments of a channel of a
// few megabits and never read them (the worst of five asks): peers that come one after another,
// each once the one before is being answered, and peers that all come at once just before.
//
//   bench_servidores_lentos [--help]
//
// Lines: `puente_hls_16_lentas_ms <ms> ms`, `trailer_16_lentas_ms <ms> ms`,
// `puente_hls_1000_sin_leer_ms <ms> ms` and `puente_hls_1000_sin_leer_de_golpe_ms <ms> ms`.
#include "cifras.h"
#include "fakes/origen_ts_falso.h"
#include "red/http.h"
#include "servicio/trailer.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"
#include "soporte/goteo.h"
#include "soporte/sin_leer.h"
#include "tv/cast_puente.h"

#include <algorithm>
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

// The slowest of five playlist asks with a thousand peers that never read, each waiting up to
// `espera_ms` for its answer to begin before the next comes; -1 when an ask fails.
double con_mil_sin_leer(int espera_ms) {
  fakes::OrigenTsFalso origen({.vueltas_de_golpe = 8, .seguir = false, .relleno = 9});
  cast_casa::PuenteHLS puente("127.0.0.1");
  puente.iniciar(origen.url());
  if (!soporte::esperar([&] { return puente.cortador().segmentos().size() == 10; })) return -1;
  std::string pedidos;
  for (const auto& s : puente.cortador().segmentos())
    pedidos += "GET /" + puente.token() + "/s" + std::to_string(s.seq) + ".ts HTTP/1.1\r\nHost: x\r\n\r\n";
  const auto sin_leer = soporte::abrir_sin_leer(puente.puerto(), pedidos, 1000, espera_ms);
  red::Cliente tele;
  red::Peticion p;
  p.url = puente.url();
  p.opciones.plazo = 30s;
  double peor = 0;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    try {
      if (tele.enviar(p).estado != 200) return -1;
    } catch (const std::exception&) {
      return -1;
    }
    peor = std::max(peor, cifras::ms_desde(t0));
  }
  return peor;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help")) {
      std::puts("bench_servidores_lentos: ms to answer a good request with 16 trickling peers open, and the\n"
                "cast bridge's playlist beside a thousand peers that never read their segments");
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
  std::printf("puente_hls_1000_sin_leer_ms %.1f ms\n", con_mil_sin_leer(500));
  std::printf("puente_hls_1000_sin_leer_de_golpe_ms %.1f ms\n", con_mil_sin_leer(0));
  cifras::imprimir_carga();
  std::fflush(stdout);
  return 0;
}
