// The second live channel and the multiview, in the signed-in main window against the fake
// panel's loopback live MPEG-TS. Side by side in one run:
//  - the corner box's first picture after the click that opens it, beside the main player's
//    first picture (the same event, libVLC's first video output or time change);
//  - the process's CPU while the multiview plays three cells, beside three bare libVLC players
//    in three Tk frames of the same size.
// Prints "name value unit" lines. Needs an X display (xvfb-run -a bench_pip).
#include "reproduccion_comun.h"

#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/vlc.h"

#include <cstdio>
#include <cstring>

// Measures the main window first and bare libVLC players second, in one process and one after the
// other. The first block alternates openings of the main player and the corner box, then reads CPU
// with three multiview cells playing. It also records the size of a cell, which the second block
// gives to its own frames. Figures are printed only once both blocks finish, so an exception
// leaves just a message on stderr and exit status 1.
int main(int argc, char** argv) {
  int veces = 5, segundos = 20;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_pip [--veces N] [--segundos S]\n"
                  "  principal_primera_imagen_ms  mediana de N aperturas del reproductor principal\n"
                  "  pip_primera_imagen_ms        mediana de N aperturas del recuadro, desde el clic\n"
                  "  ratio_pip_primera_imagen     recuadro / principal\n"
                  "  multivista_cpu_pct           CPU del proceso con tres cuadros, S segundos (20 por omisión)\n"
                  "  libvlc_tres_cpu_pct          tres reproductores de libVLC solos, del mismo tamaño\n"
                  "  ratio_multivista_cpu         multivista / libVLC solo\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--veces") && i + 1 < argc) veces = std::max(1, std::atoi(argv[++i]));
    // At least 1, since the CPU figures are divided by it.
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
  }
  try {
    banco::Entorno e;
    std::vector<double> t_main, t_pip;
    double cpu_multi = 0, cpu_solo = 0;
    int ancho = 0, alto = 0;
    {
      auto a = e.ventana();
      Reproductor& r = *a->reproductor();
      Pip& pip = *a->pip();
      std::atomic<bool> visto{false};
      // Registered once for all rounds; each round clears the flag and waits for it to be set
      // again.
      r.jugador()->al_primer_cuadro([&visto] { visto = true; });
      for (int i = 0; i < veces; ++i) {
        // The main player alternates channels 0 and 1 and the box takes the one two further on:
        // round 0 plays 0 and 2, round 1 plays 1 and 3, round 2 is back to 0 and 2. The two never
        // share a channel.
        const std::size_t c = static_cast<std::size_t>(i) % 2;
        // Cleared before playing, or the previous round's picture would end the wait at once.
        visto = false;
        auto t0 = banco::reloj::now();
        r.reproducir(e.canal(c));
        if (!banco::hasta([&] { return visto.load(); })) throw std::runtime_error("principal: sin imagen");
        t_main.push_back(banco::ms_desde(t0));
        pip.pip_abrir(e.canal(c + 2));
        if (!banco::hasta([&] { return pip.primera_imagen_ms().has_value(); })) throw std::runtime_error("recuadro: sin imagen");
        // The box keeps its own time, so the wait above only finds out that it exists. The main
        // player is still playing meanwhile.
        t_pip.push_back(*pip.primera_imagen_ms());
        pip.pip_cerrar();
        r.detener();
        banco::hasta([&] { return !r.vlc_ocupado(); });
      }

      // Three cells of the multiview (of four).
      Multivista& mv = *a->multivista();
      mv.multivista(e.canal(0));
      if (!banco::hasta([&] { return mv.con_jugador(0); })) throw std::runtime_error("multivista: no abrió");
      mv.poner(1, e.canal(1));
      mv.poner(2, e.canal(2));
      // Four seconds to settle, so that opening the streams stays out of the CPU reading.
      banco::bucle_durante(4000);
      ancho = tk::llamar({"winfo", "width", mv.video(0)}).entero();
      alto = tk::llamar({"winfo", "height", mv.video(0)}).entero();
      const double c0 = banco::cpu_s();
      banco::bucle_durante(segundos * 1000);
      // CPU seconds over elapsed seconds: 5 s of CPU in a 20 s run give 25 %.
      cpu_multi = (banco::cpu_s() - c0) / segundos * 100.0;
      mv.cerrar();
      // The CPU reading covers the whole process, so the window goes before the bare players
      // start.
      a.reset();
    }
    {
      tk::llamar({"toplevel", ".banco"});
      // Decoding without hardware help keeps its cost in the CPU figure; sound goes to a dummy
      // output.
      auto inst = vlc::Instancia::crear({"--quiet", "--aout=adummy", "--avcodec-hw=none"});
      std::vector<std::shared_ptr<vlc::Jugador>> solos;
      for (int i = 0; i < 3; ++i) {
        const std::string f = ".banco.v" + std::to_string(i);
        tk::llamar({"frame", f, "-width", ancho, "-height", alto, "-background", "black"});
        tk::llamar({"pack", f, "-side", "left"});
      }
      // The last frame packed stands for all three; the players need windows on screen to draw in.
      if (!banco::hasta([] { return tk::llamar({"winfo", "ismapped", ".banco.v2"}).entero() == 1; }))
        throw std::runtime_error("los marcos no están en pantalla");
      for (int i = 0; i < 3; ++i) {
        auto j = vlc::Jugador::crear(inst);
        if (!j) throw std::runtime_error("libVLC solo: sin reproductor");
        // Only the first player keeps its sound.
        j->silenciar(i != 0);
        j->abrir(e.url_vivo(static_cast<std::size_t>(i)), {":network-caching=1500"},
                 banco::id_x(".banco.v" + std::to_string(i)));
        solos.push_back(std::move(j));
      }
      banco::bucle_durante(4000);
      const double c0 = banco::cpu_s();
      banco::bucle_durante(segundos * 1000);
      cpu_solo = (banco::cpu_s() - c0) / segundos * 100.0;
      // Players are let go before the frames they draw in are destroyed.
      solos.clear();
      tk::llamar({"destroy", ".banco"});
    }
    const double m_main = banco::mediana(t_main), m_pip = banco::mediana(t_pip);
    std::printf("principal_primera_imagen_ms %.0f ms\n", m_main);
    std::printf("pip_primera_imagen_ms %.0f ms\n", m_pip);
    // Above 1 means the box is slower: 600 ms against 480 ms gives 1.250.
    std::printf("ratio_pip_primera_imagen %.3f x\n", m_pip / m_main);
    std::printf("multivista_cpu_pct %.2f %%\n", cpu_multi);
    std::printf("libvlc_tres_cpu_pct %.2f %%\n", cpu_solo);
    std::printf("ratio_multivista_cpu %.3f x\n", cpu_multi / cpu_solo);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_pip: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
