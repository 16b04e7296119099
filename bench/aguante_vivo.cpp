// Soak of live supervision, run by hand (not in CI; it takes minutes): the main window plays
// a live channel from a loopback server that drops the connection every `--cada` seconds, for
// `--minutos` minutes, with the playback tick's live watch every 500 ms. A drop counts as
// recovered when a new connection streams and the player's clock moves again. Prints
// `recuperaciones`, `caidas`, `cortes_vistos`, `hilos_inicio`, `hilos_max`, `hilos_final`,
// `rss_mb_inicio` and `rss_mb_final`.
// Needs an X display: xvfb-run -a bench/bench_aguante_vivo [--minutos 10] [--cada 20]
#include "reproduccion_comun.h"

#include "fakes/vivo_falso.h"
#include "gui/sesion_por_dentro.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  double minutos = 10, cada = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "uso: bench_aguante_vivo [--minutos M] [--cada S]\n"
                   "Reproduce un canal en vivo cuyo servidor corta la conexión cada S segundos (20) durante M\n"
                   "minutos (10) e imprime recuperaciones, caidas, hilos_max y rss_mb_final.\n";
      return 0;
    }
    if (a == "--minutos" && i + 1 < argc) minutos = std::stod(argv[++i]);
    else if (a == "--cada" && i + 1 < argc) cada = std::stod(argv[++i]);
  }
  banco::Entorno ent;
  // Plain X11 output: Mesa's software GL would only slow a soak under Xvfb. (Naming the output
  // does not reach a player drawn into our window; with no GL provider, the GL outputs drop out.)
  for (const char* o : {"--gl=none", "--gles2=none"}) Reproductor::opciones_extra().push_back(o);
  fakes::VivoFalso vivo;
  auto a = ent.ventana();
  SesionPorDentro::base(*a->sesion()) = vivo.url();
  SesionPorDentro::formatos(*a->sesion()) = {"ts"};
  auto& r = *a->reproductor();
  tk::Dueno dueno;
  std::function<void()> tic = [&] {
    dueno.despues(500, [&] {
      if (r.jugador() && r.actual() && r.actual()->tipo() == TipoItem::vivo && !r.vlc_ocupado()) a->senal()->revisar(r.jugador()->estado());
      tic();
    });
  };
  tic();
  auto it = std::make_shared<ItemCatalogo>();
  it->poner_tipo(TipoItem::vivo);
  it->poner_id("7");
  it->poner_nombre("Canal Aguante HD");
  r.reproducir(it);
  const auto moviendo = [&](int limite_ms) {
    int64_t t0 = -1;
    return banco::hasta([&] {
      if (!r.jugador() || r.vlc_ocupado()) return false;
      const int64_t t = r.jugador()->tiempo();
      if (t0 < 0 && t > 0) t0 = t;
      return t0 >= 0 && t > t0 + 1000;
    }, limite_ms);
  };
  if (!moviendo(30000)) {
    std::cerr << "el canal no arrancó: " << tk::llamar({"set", a->var_estado()}).str() << "\n";
    return 1;
  }
  const double rss0 = cifras::estado_mb("VmRSS:");
  const int h0 = procesos::hilos();
  int hmax = h0, caidas = 0, recuperaciones = 0;
  const auto fin = banco::reloj::now() + std::chrono::milliseconds(static_cast<int64_t>(minutos * 60000));
  while (banco::reloj::now() < fin) {
    const auto proxima = banco::reloj::now() + std::chrono::milliseconds(static_cast<int64_t>(cada * 1000));
    banco::hasta([&] {
      hmax = std::max(hmax, procesos::hilos());
      return banco::reloj::now() >= proxima;
    }, static_cast<int>(cada * 1000) + 1000);
    const int antes = vivo.peticiones();
    vivo.cerrar();
    ++caidas;
    if (banco::hasta([&] {
          hmax = std::max(hmax, procesos::hilos());
          return vivo.peticiones() > antes;
        }, 60000) &&
        moviendo(60000))
      ++recuperaciones;
    std::fprintf(stderr, "caída %d: %s, rss %.1f MB, %d hilos\n", caidas,
                 recuperaciones == caidas ? "recuperada" : "sin recuperar", cifras::estado_mb("VmRSS:"),
                 procesos::hilos());
  }
  std::printf("recuperaciones %d count\n", recuperaciones);
  std::printf("caidas %d count\n", caidas);
  std::printf("cortes_vistos %d count\n", a->senal()->cortes_total());
  std::printf("hilos_inicio %d count\n", h0);
  std::printf("hilos_max %d count\n", hmax);
  std::printf("hilos_final %d count\n", procesos::hilos());
  std::printf("rss_mb_inicio %.1f MB\n", rss0);
  std::printf("rss_mb_final %.1f MB\n", cifras::estado_mb("VmRSS:"));
  cifras::imprimir_carga();
  return 0;
}
