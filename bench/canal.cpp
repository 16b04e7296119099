// The channel picker's search on an account of 50,000 live channels: one keystroke through the
// live section's index (what the picker runs on the UI thread after the pause that follows the
// last key) and, beside it, the scan of every channel name that the index replaces. Prints one
// figure a line as "name value unit"; writes no file. `bench_canal --help` lists the figures.
#include "cifras.h"
#include "catalogo/busqueda.h"
#include "catalogo/sugerencias_canal.h"
#include "fakes/xtream_falso.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using cifras::mediana;
using cifras::ms_desde;

using Reloj = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::printf("uso: %s\n  Cifras de la búsqueda del selector de canales sobre 50.000 canales (una por línea: "
                "nombre valor unidad):\n"
                "  indice_canales_ms        armar el índice de la sección en vivo (en un hilo de trabajo)\n"
                "  busqueda_canal_ms        una tecla: mediana de las búsquedas de cada prefijo escrito\n"
                "  busqueda_canal_max_ms    la tecla más lenta\n"
                "  busqueda_canal_escaneo_ms  la misma tecla recorriendo todos los nombres (lo que el índice evita)\n"
                "  ratio_busqueda_canal     escaneo / índice\n",
                argv[0]);
    return std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ? 0 : 2;
  }
  fakes::OpcionesCatalogo op;
  op.canales = 50000;
  op.peliculas = 0;
  op.series = 0;
  const fakes::CatalogoXtream cat(op);
  std::vector<ItemCatalogo> items;
  for (const auto& e : cat.entradas(fakes::Seccion::vivo)) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::vivo);
    it.poner_id(std::to_string(e.id));
    it.poner_nombre(e.nombre);
    it.poner_categoria(std::to_string(e.categoria));
    items.push_back(std::move(it));
  }
  std::vector<const ItemCatalogo*> ptrs;
  for (const auto& it : items) ptrs.push_back(&it);

  const auto t0 = Reloj::now();
  const busqueda::Indice ix(ptrs, sugerencias_canal::clave);
  std::printf("indice_canales_ms %.1f ms\n", ms_desde(t0));

  // What a user types, one key at a time, typos included; the channel on the main player is
  // left out, as the picture-in-picture picker does.
  const std::set<std::string> excluir = {std::string(items.front().id())};
  const std::vector<std::string> frases = {"espn premium", "discovry", "telemundo hd", "fox sports 2",
                                           "canal 13", "deprotes", "cnn chile", "hbo famliy"};
  std::vector<double> indice, escaneo;
  std::size_t hallados = 0;
  for (int ronda = 0; ronda < 3; ++ronda)
    for (const auto& f : frases)
      for (std::size_t n = 1; n <= f.size(); ++n) {
        const std::string txt = f.substr(0, n);
        auto t = Reloj::now();
        hallados += sugerencias_canal::buscar(ix, txt, excluir).size();
        indice.push_back(ms_desde(t));
        t = Reloj::now();
        std::vector<const ItemCatalogo*> candidatos;
        candidatos.reserve(ptrs.size());
        for (const ItemCatalogo* it : ptrs)
          if (!excluir.count(std::string(it->id()))) candidatos.push_back(it);
        hallados += busqueda::filtrar(candidatos, txt, sugerencias_canal::clave, sugerencias_canal::LIMITE).size();
        escaneo.push_back(ms_desde(t));
      }
  if (hallados == 0) return 1;
  const double mi = mediana(indice), me = mediana(escaneo);
  std::printf("busqueda_canal_ms %.2f ms\n", mi);
  std::printf("busqueda_canal_max_ms %.2f ms\n", *std::max_element(indice.begin(), indice.end()));
  std::printf("busqueda_canal_escaneo_ms %.2f ms\n", me);
  std::printf("busqueda_canal_escaneo_max_ms %.2f ms\n", *std::max_element(escaneo.begin(), escaneo.end()));
  std::printf("ratio_busqueda_canal %.1f\n", mi > 0 ? me / mi : 0.0);
  cifras::imprimir_carga();
  return 0;
}
