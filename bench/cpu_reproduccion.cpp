// The program's own CPU while a live channel plays: the same loopback live MPEG-TS played for
// the same time by the program (the signed-in main window, reproducir, its event loop with
// every timer it keeps) and by libVLC alone in a Tk frame of the same size as the program's
// video frame (under the plain Tk event loop).
// The difference is what the program adds over libVLC's own decoding, in percent of one core.
// Prints "name value unit" lines. Needs an X display (xvfb-run -a bench_cpu_reproduccion).
#include "reproduccion_comun.h"

#include "reproduccion/ventana/vlc.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int segundos = 30;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_cpu_reproduccion [--segundos S]\n"
                  "CPU del proceso mientras se ve un canal en vivo del panel falso S segundos (30 por omisión):\n"
                  "  cpu_libvlc_pct       libVLC solo, en un marco de Tk\n"
                  "  cpu_programa_pct     el programa, con su ventana y sus temporizadores\n"
                  "  sobrecarga_cpu_pct   la diferencia, en %% de un núcleo (meta: < 2)\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
  }
  try {
    banco::Entorno e;
    double cpu_solo = 0;
    const auto [cpu_prog, ancho, alto] = banco::cpu_viendo_un_canal(e, segundos);
    {
      // libVLC alone scales the picture to a frame of the same size: that work is its own. It
      // starts with the program's own options (the same video output, decoders and silent
      // audio), so that the two sides differ only in what the program adds.
      const std::string marco = banco::marco_propio(ancho, alto);
      auto inst = vlc::Instancia::crear(Reproductor::opciones_vlc());
      auto solo = vlc::Jugador::crear(inst);
      if (!solo) throw std::runtime_error("libVLC solo: sin reproductor");
      std::atomic<bool> visto{false};
      solo->al_primer_cuadro([&visto] { visto = true; });
      solo->abrir(e.url_vivo(0), {":network-caching=1500"}, banco::id_x(marco));
      if (!banco::hasta([&] { return visto.load(); })) throw std::runtime_error("libVLC solo: sin imagen");
      banco::bucle_durante(3000);
      const double c0 = banco::cpu_s();
      banco::bucle_durante(segundos * 1000);
      cpu_solo = (banco::cpu_s() - c0) / segundos * 100.0;
      solo.reset();
      tk::llamar({"destroy", ".banco"});
    }
    std::printf("marco_video_ancho_px %d px\n", ancho);
    std::printf("marco_video_alto_px %d px\n", alto);
    std::printf("cpu_libvlc_pct %.2f %%\n", cpu_solo);
    std::printf("cpu_programa_pct %.2f %%\n", cpu_prog);
    std::printf("sobrecarga_cpu_pct %.2f %%\n", cpu_prog - cpu_solo);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cpu_reproduccion: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
