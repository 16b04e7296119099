// Whether live theme changes swell the window: the real main window signs in to the demo (from
// a child process of its own), shows the home and the films wall, and then changes its theme
// ten times, each time rebuilding every widget, showing the home and the wall again.
//   rss_antes_de_temas_mb         resident memory before the first change, settled
//   memoria_tras_diez_temas_mb    its growth after the ten changes, settled
//   memoria_por_tema_mb           the growth per change over the last five (what each one keeps)
// Needs an X display (xvfb-run -a bench_temas); writes only into a temporary folder.
#include "cifras.h"
#include "ventana_demo.h"
#include "mascaras/temas.h"
#include "soporte/carpeta_temporal.h"


#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

using reloj = std::chrono::steady_clock;
using ventana_demo::exigir;
using ventana_demo::hasta;

// Resident memory once it has not grown for 3 s (at most 60 s).
double asentada() {
  double antes = cifras::estado_mb("VmRSS:");
  auto quieto = reloj::now();
  const auto tope = reloj::now() + std::chrono::seconds(60);
  while (reloj::now() - quieto < std::chrono::seconds(3) && reloj::now() < tope) {
    bombeo::hasta([] { return false; }, std::chrono::milliseconds(250));
    if (const double m = cifras::estado_mb("VmRSS:"); m > antes + 0.5) {
      antes = m;
      quieto = reloj::now();
    }
  }
  return cifras::estado_mb("VmRSS:");
}

// The home, then the films wall with its first cells drawn, then the home again.
void recorrer(App& a) {
  a.navegacion()->ir(Seccion::inicio);
  bombeo::hasta([] { return false; }, std::chrono::milliseconds(1500));
  a.navegacion()->ir(Seccion::peliculas);
  auto& lista = *a.esqueleto()->browse().lista_items();
  exigir(hasta([&] {
           return a.navegacion()->estado(Seccion::peliculas).cargado && !a.navegacion()->lista_mostrada().entradas.empty() &&
                  !lista.pendiente();
         }),
         "el muro de películas no llegó");
  bombeo::hasta([] { return false; }, std::chrono::milliseconds(1500));
  a.navegacion()->ir(Seccion::inicio);
  bombeo::hasta([] { return false; }, std::chrono::milliseconds(1500));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_temas\n"
                  "La ventana real contra la demostración cambia de tema diez veces, en caliente:\n"
                  "  rss_antes_de_temas_mb       memoria residente antes del primer cambio, asentada\n"
                  "  memoria_tras_diez_temas_mb  cuánto creció tras los diez cambios, asentada\n"
                  "  memoria_por_tema_mb         lo que crece cada cambio en los cinco últimos\n"
                  "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n");
      return 0;
    }
  }
  try {
    // Before any thread: the demo forks off first.
    const ventana_demo::DemoAparte d(demo::Opciones{});
    const CarpetaTemporal tmp;
    ventana_demo::preparar_programa(d, tmp / "previo");
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "KuvoTV");
    app::abrir_registro("/dev/null");
    auto a = std::make_unique<App>();
    exigir(a->reproductor()->jugador() != nullptr, "sin reproductor");
    ventana_demo::escribir_cuenta(*a, d, true);
    ventana_demo::pulsar_enter(*a);
    exigir(hasta([&] { return a->sesion()->conectado(); }, 120), "no se conectó");
    recorrer(*a);
    const double antes = asentada();
    std::fprintf(stderr, "(%s: %.0f MB)\n", a->tema().c_str(), antes);
    double quinto = antes;
    int hechos = 0;
    for (const auto& t : temas::TEMAS) {
      if (hechos == 10) break;
      const std::string id(t.id);
      if (id == a->tema()) continue;
      a->cfg()->set("tema", id);
      a->aplicar_tema(id);
      exigir(a->tema() == id, "el tema no cambió en caliente");
      recorrer(*a);
      ++hechos;
      std::fprintf(stderr, "(%s: %.0f MB)\n", id.c_str(), cifras::estado_mb("VmRSS:"));
      if (hechos == 5) quinto = asentada();
    }
    const double despues = asentada();
    std::printf("rss_antes_de_temas_mb %.0f MB\n", antes);
    std::printf("memoria_tras_diez_temas_mb %.1f MB\n", despues - antes);
    std::printf("memoria_por_tema_mb %.2f MB\n", (despues - quinto) / 5.0);
    a.reset();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_temas: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
