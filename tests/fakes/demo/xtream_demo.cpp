// Serves the demo on 127.0.0.1 until interrupted, so the program can be tried without an IPTV
// account: the fake Xtream panel and every other service the program talks to. Prints the
// account and the addresses as KEY=value lines once its videos exist (made once and kept in the
// folder of --medios, else made anew in memory).
#include "fakes/demo/demo.h"
#include "fakes/xtream_falso.h"
#include "fakes/xtream_falso_medios.h"

#include <signal.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

void uso() {
  std::fprintf(stderr,
               "uso: xtream_demo [--puerto N] [--usuario U] [--clave C] [--canales N] [--peliculas N]\n"
               "                 [--series N] [--semilla N] [--medios CARPETA]\n"
               "La clave también puede venir en KUVO_DEMO_CLAVE; sin ella se inventa una.\n");
}

bool entero(const char* texto, int& valor) {
  const char* fin = texto + std::strlen(texto);
  const auto r = std::from_chars(texto, fin, valor);
  return r.ec == std::errc() && r.ptr == fin && valor >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Opciones op;
  // Films and episodes long enough to leave one and come back to it; small, so they are cheap.
  fakes::medios::Forma forma{.segundos_pelicula = 200, .cuadros = 10, .kbps = 150, .cache = {}};
  if (const char* c = std::getenv("KUVO_DEMO_CLAVE"); c && *c) op.clave = c;

  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) {
      uso();
      return 2;
    }
    const char* v = argv[++i];
    int semilla = 0;
    bool ok = true;
    if (a == "--medios") {
      forma.cache = v;
    } else if (a == "--usuario") {
      op.usuario = v;
    } else if (a == "--clave") {
      op.clave = v;
    } else if (a == "--puerto") {
      ok = entero(v, op.puerto);
    } else if (a == "--canales") {
      ok = entero(v, op.catalogo.canales);
    } else if (a == "--peliculas") {
      ok = entero(v, op.catalogo.peliculas);
    } else if (a == "--series") {
      ok = entero(v, op.catalogo.series);
    } else if (a == "--semilla") {
      ok = entero(v, semilla);
      op.catalogo.semilla = static_cast<std::uint32_t>(semilla);
    } else {
      ok = false;
    }
    if (!ok || op.usuario.empty() || (std::string_view(a) == "--clave" && op.clave.empty())) {
      uso();
      return 2;
    }
  }
  // Signals are taken by sigwait below, not by whichever server thread they land on.
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGINT);
  sigaddset(&senales, SIGTERM);
  sigaddset(&senales, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &senales, nullptr);

  try {
    demo::Demo d(op);
    // The addresses go out only once the videos exist: the program's first clicks never wait
    // for ffmpeg.
    fakes::medios::formar(forma);
    std::fprintf(stderr, "Preparando los videos de la demostración…\n");
    try {
      fakes::XtreamFalso::preparar_medios();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Sin videos de prueba (¿falta ffmpeg?): %s\n", e.what());
    }
    for (const auto& [nombre, valor] : d.variables()) std::printf("%s=%s\n", nombre.c_str(), valor.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "Demostración en %s (Ctrl+C para detener).\n", d.panel().url().c_str());
    int senal = 0;
    sigwait(&senales, &senal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xtream_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
