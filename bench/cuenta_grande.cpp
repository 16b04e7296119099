// A big account through the real main window: the demo serves 50,000 channels, 200,000 films
// and 30,000 series from a child process of its own (so that the figures are the window's
// alone), and the window signs in with generated keys, five times over:
//   retorno_a_muro_frio_ms   from Return in the password field to a browsable films wall, with
//                            a fresh data folder (every list comes from the panel)
//   retorno_a_muro_tibio_ms  the same with the lists that first sign-in cached
//   rss_pico_mb              the window's peak resident memory over a sign-in, until its quiet
//                            work settles
//   rss_final_mb             its resident memory then
// Medians. Needs an X display (xvfb-run -a bench_cuenta_grande); writes only into a temporary
// folder of its own.
#include "cifras.h"
#include "ventana_demo.h"
#include "soporte/carpeta_temporal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

using cifras::mediana;
using ventana_demo::DemoAparte;

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_cuenta_grande [--veces N]\n"
                          "Medianas de N entradas (5 por omisión) de la ventana real en una cuenta de 280.000 títulos:\n"
                          "  retorno_a_muro_frio_ms   de Enter en la contraseña al muro de películas, carpeta nueva\n"
                          "  retorno_a_muro_tibio_ms  lo mismo con las listas guardadas\n"
                          "  rss_pico_mb              memoria residente máxima de una entrada\n"
                          "  rss_final_mb             memoria residente al asentarse\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  try {
    // Before any thread: the demo forks off first.
    demo::Opciones o;
    o.catalogo = {50000, 200000, 30000, 1};
    const DemoAparte d(o);
    const CarpetaTemporal tmp;
    ventana_demo::preparar_programa(d, tmp / "previo");

    std::vector<double> frio, tibio, pico, final;
    for (int i = 0; i < veces; ++i) {
      const auto datos = tmp / ("KuvoTV" + std::to_string(i));
      for (auto* t : {&frio, &tibio}) {
        const auto v = ventana_demo::entrar_hasta_el_muro(d, datos, false);
        t->push_back(v.ms);
        pico.push_back(v.pico);
        final.push_back(v.final);
      }
    }
    std::printf("retorno_a_muro_frio_ms %.0f ms\n", mediana(frio));
    std::printf("retorno_a_muro_tibio_ms %.0f ms\n", mediana(tibio));
    std::printf("rss_pico_mb %.0f MB\n", mediana(pico));
    std::printf("rss_final_mb %.0f MB\n", mediana(final));
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cuenta_grande: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
