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
#include "app/registro.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "soporte/carpeta_temporal.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

using cifras::estado_mb;
using cifras::mediana;
using cifras::ms_desde;
using cifras::olvidar_pico;
using reloj = std::chrono::steady_clock;
using ventana_demo::DemoAparte;
using ventana_demo::exigir;

bool hasta(const std::function<bool()>& cond) { return ventana_demo::hasta(cond, 120); }

struct Vuelta {
  double ms, pico, final;
};

// One sign-in into `datos`: Return, the Películas choice as soon as the window is signed in,
// and the wall's first cells drawn.
Vuelta entrar(const DemoAparte& d, const std::filesystem::path& datos) {
  app::preparar_carpetas(plataforma::carpeta_programa(), datos);
  app::abrir_registro("/dev/null");
  auto a = std::make_unique<App>();
  ventana_demo::escribir_cuenta(*a, d);
  olvidar_pico();
  const auto t0 = reloj::now();
  ventana_demo::pulsar_enter(*a);
  exigir(hasta([&] { return a->sesion()->conectado(); }), "no se conectó");
  a->navegacion()->ir("vod");
  auto& lista = *a->esqueleto()->browse().lista_items();
  exigir(hasta([&] {
           return a->navegacion()->estado("vod").cargado && !a->navegacion()->lista_mostrada().entradas.empty() && !lista.pendiente();
         }),
         "el muro de películas no llegó");
  Vuelta r{ms_desde(t0), 0, 0};
  // The quiet work (the refresh from the panel, the indexes) settles: no new peak for 3 s.
  double pico = estado_mb("VmHWM:");
  auto quieto = reloj::now();
  const auto tope = reloj::now() + std::chrono::seconds(60);
  while (reloj::now() - quieto < std::chrono::seconds(3) && reloj::now() < tope) {
    bombeo::hasta([] { return false; }, std::chrono::milliseconds(100));
    if (const double p = estado_mb("VmHWM:"); p > pico + 1) {
      pico = p;
      quieto = reloj::now();
    }
  }
  r.pico = estado_mb("VmHWM:");
  r.final = estado_mb("VmRSS:");
  a.reset();
  tk::actualizar();
  // What the closed window left in the allocator goes back to the system, so that the next
  // sign-in starts as the program's first one does.
  ::malloc_trim(0);
  return r;
}

}  // namespace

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
        const Vuelta v = entrar(d, datos);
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
  return 0;
}
