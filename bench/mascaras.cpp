// Time to draw one mask master (the design at scale 1.25, without writing it), per design:
// one line "mascara_maestra_ms_<id> <median> ms" each.
#include "cifras.h"
#include "mascaras/disenos.h"
#include "mascaras/mascara.h"
#include "mascaras/mascaras_skins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Times the drawing of each requested design and prints one median per design. Arguments that are
// not options become design ids; with none given, the whole design table plus two extra ids is
// drawn. The base folder has to be settled before the first draw, so the compiled-in default is
// applied only after the arguments are read.
int main(int argc, char** argv) {
  int veces = 3;
  std::vector<std::string> ids;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: %s [--veces N] [--base CARPETA] [id...]\n  Dibuja la maestra de cada diseño (escala 1.25) N "
                  "veces (3 si no se dice) e imprime la mediana: mascara_maestra_ms_<id> <ms> ms. --base es la carpeta "
                  "del programa con skins/originales (la del código fuente si no se dice).\n",
                  argv[0]);
      return 0;
    }
    // atoi gives 0 for text that is not a number, and max lifts it to 1, so the median has at
    // least one sample.
    if (!std::strcmp(argv[i], "--veces") && i + 1 < argc) veces = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--base") && i + 1 < argc) mascaras_skins::poner_base(argv[++i]);
    else ids.emplace_back(argv[i]);
  }
  if (mascaras_skins::base().empty()) mascaras_skins::poner_base(KUVO_GENERADOS);
  if (ids.empty()) {
    for (const auto& d : mascaras_skins::DISENOS) ids.emplace_back(d.id);
    ids.emplace_back("udechile");
    ids.emplace_back("insignia");
  }
  for (const std::string& id : ids) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      // This id has its own generator with fixed colours; the others go through the common drawing
      // call.
      if (id == "insignia") mascara::generar_insignia("#4C5260", "#78AAFF", {}, mascara::ESCALA_MAESTRA, {}, true);
      else mascara::dibujar_mascara(id, mascara::ESCALA_MAESTRA, 1);
      t.push_back(cifras::ms_desde(t0));
    }
    std::printf("mascara_maestra_ms_%s %.1f ms\n", id.c_str(), cifras::mediana(t));
    // Flushed per design so that progress shows even when stdout is a pipe.
    std::fflush(stdout);
  }
  cifras::imprimir_carga();
  return 0;
}
