// Click to first picture of a loopback live MPEG-TS, side by side in one process: libVLC alone
// opening the stream in a Tk frame, and the program's own road (Reproductor::reproducir in
// the signed-in main window), alternately, N times each. "On screen" is libVLC's first video
// output or first time change, the same event on both sides. Prints the medians and their
// ratio as "name value unit". Needs an X display (xvfb-run -a bench_primera_imagen).
#include "reproduccion_comun.h"

#include "reproduccion/ventana/vlc.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_primera_imagen [--veces N]\n"
                          "Medianas de N aperturas (5 por omisión) del mismo canal en vivo del panel falso:\n"
                          "  primera_imagen_libvlc_ms    libVLC solo, en un marco de Tk\n"
                          "  primera_imagen_programa_ms  reproducir del programa, hasta la primera imagen\n"
                          "  ratio_primera_imagen        programa / libVLC (meta: <= 1.15)\n"))
    return 0;
  try {
    banco::Entorno e;
    auto a = e.ventana();
    Reproductor& r = *a->reproductor();
    std::atomic<bool> visto{false};
    r.jugador()->al_primer_cuadro([&visto] { visto = true; });

    const std::string marco = banco::marco_propio(640, 360);
    auto inst = vlc::Instancia::crear({"--quiet", "--aout=adummy"});
    auto solo = vlc::Jugador::crear(inst);
    if (!solo) throw std::runtime_error("libVLC solo: sin reproductor");
    std::atomic<bool> visto_solo{false};
    solo->al_primer_cuadro([&visto_solo] { visto_solo = true; });
    const unsigned long xid = banco::id_x(marco);

    std::vector<double> t_solo, t_prog;
    for (int i = 0; i < veces; ++i) {
      // Another channel each time, so that neither side finds the stream already open.
      const std::size_t c = static_cast<std::size_t>(i) % 4;
      visto_solo = false;
      auto t0 = banco::reloj::now();
      solo->abrir(e.url_vivo(c), {}, xid);
      if (!banco::hasta([&] { return visto_solo.load(); })) throw std::runtime_error("libVLC solo: sin imagen");
      t_solo.push_back(banco::ms_desde(t0));
      solo->detener();

      visto = false;
      t0 = banco::reloj::now();
      r.reproducir(e.canal(c));
      if (!banco::hasta([&] { return visto.load(); })) throw std::runtime_error("programa: sin imagen");
      t_prog.push_back(banco::ms_desde(t0));
      r.detener();
      banco::hasta([&] { return !r.vlc_ocupado(); });
    }
    const double m_solo = banco::mediana(t_solo), m_prog = banco::mediana(t_prog);
    std::printf("primera_imagen_libvlc_ms %.0f ms\n", m_solo);
    std::printf("primera_imagen_programa_ms %.0f ms\n", m_prog);
    std::printf("ratio_primera_imagen %.3f x\n", m_prog / m_solo);
    solo.reset();
    a.reset();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_primera_imagen: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
