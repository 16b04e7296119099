// How the sign-in grows with the account: the real main window signs in to the demo serving
// 35,000 to 560,000 titles (channels, films and series as 50:200:30), each size in a fresh
// process of its own so that its peak is its own. Per size <n> (thousands of titles):
//   retorno_a_muro_frio_ms_<n>k   from Return in the password field to a browsable films wall,
//                                 with a fresh data folder (every list comes from the panel)
//   retorno_a_muro_tibio_ms_<n>k  the same with the lists that sign-in cached
//   rss_pico_mb_<n>k              the window's peak resident memory over the cold sign-in
//   bytes_por_titulo_<n>k         the records the window keeps, per title: each record and the
//                                 text it holds apart, and the section's pointer to it
// Medians of --veces rounds (1 by default). Needs an X display (xvfb-run -a
// bench_escala_cuenta); writes only into temporary folders of its own.
#include "cifras.h"
#include "ventana_demo.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/procesos.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

constexpr int TAMANOS_MIL[] = {35, 70, 140, 280, 560};

double bytes_por_titulo(const App& a) {
  std::size_t titulos = 0, bytes = 0;
  for (const auto& [sec, estado] : a.navegacion()->datos()) {
    for (const ItemCatalogo* it : estado.items()) {
      ++titulos;
      bytes += sizeof(const ItemCatalogo*) + sizeof *it + it->bytes_aparte();
    }
  }
  return titulos ? static_cast<double>(bytes) / static_cast<double>(titulos) : -1;
}

// One size, in this process.
int medir(int mil, int veces) {
  demo::Opciones o;
  const int n = mil * 1000;
  o.catalogo = {n * 50 / 280, n * 200 / 280, n * 30 / 280, 1};
  // Before any thread: the demo forks off first.
  const ventana_demo::DemoAparte d(o);
  const CarpetaTemporal tmp;
  ventana_demo::preparar_programa(d, tmp / "previo");
  std::vector<double> frio, tibio, pico, bytes;
  for (int i = 0; i < veces; ++i) {
    const auto datos = tmp / ("KuvoTV" + std::to_string(i));
    const auto f = ventana_demo::entrar_hasta_el_muro(d, datos, [&](App& a) { bytes.push_back(bytes_por_titulo(a)); });
    frio.push_back(f.ms);
    pico.push_back(f.pico);
    tibio.push_back(ventana_demo::entrar_hasta_el_muro(d, datos).ms);
  }
  std::printf("retorno_a_muro_frio_ms_%dk %.0f ms\n", mil, cifras::mediana(frio));
  std::printf("retorno_a_muro_tibio_ms_%dk %.0f ms\n", mil, cifras::mediana(tibio));
  std::printf("rss_pico_mb_%dk %.0f MB\n", mil, cifras::mediana(pico));
  std::printf("bytes_por_titulo_%dk %.0f B\n", mil, cifras::mediana(bytes));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 1;
  int solo = 0;
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--tamano") && i + 1 < argc) solo = std::atoi(argv[++i]);
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_escala_cuenta [--veces N] [--tamano MIL]\n"
                          "La entrada de la ventana real en cuentas de 35, 70, 140, 280 y 560 mil títulos,\n"
                          "cada tamaño en un proceso nuevo (medianas de N vueltas, 1 por omisión):\n"
                          "  retorno_a_muro_frio_ms_<n>k   de Enter al muro de películas, carpeta nueva\n"
                          "  retorno_a_muro_tibio_ms_<n>k  lo mismo con las listas guardadas\n"
                          "  rss_pico_mb_<n>k              memoria residente máxima de la entrada en frío\n"
                          "  bytes_por_titulo_<n>k         lo que ocupan los registros, por título\n"
                          "--tamano MIL mide solo ese tamaño en este proceso.\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en carpetas temporales propias.\n"))
    return 0;
  try {
    if (solo > 0) return medir(solo, veces);
    int fallos = 0;
    for (const int mil : TAMANOS_MIL) {
      const pid_t p = procesos::lanzar({"/proc/self/exe", "--tamano", std::to_string(mil), "--veces", std::to_string(veces)});
      const auto rc = p < 0 ? std::nullopt : procesos::estado_al_salir(p, std::chrono::minutes(30));
      if (!rc || *rc != 0) {
        std::fprintf(stderr, "bench_escala_cuenta: el tamaño %dk falló\n", mil);
        ++fallos;
      }
    }
    return fallos ? 1 : 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_escala_cuenta: %s\n", ex.what());
    return 1;
  }
}
