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
#include "tv/cast_puente.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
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

class Goteo {
 public:
  explicit Goteo(int puerto) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    hilo_ = std::thread([this] {
      const std::string peticion = "GET / HTTP/1.1\r\nHost: x\r\nX-Lento: ";
      for (std::size_t i = 0; !parar_; ++i) {
        const char c = i < peticion.size() ? peticion[i] : 'a';
        if (::send(fd_, &c, 1, MSG_NOSIGNAL) != 1) return;
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  ~Goteo() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
};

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
  std::fflush(stdout);
  return 0;
}
