// Time of one scroll step of the virtualised list: the wheel moves the list two rows, the
// list paints what shows and Tk redraws the canvas. A list of 200,000 rows must cost what one of 20 costs, well
// under the 16 ms of a frame. Needs an X display (xvfb-run -a bench_lista). Prints one figure
// a line as "name value unit"; `--help` says which.
#include "cifras.h"
#include "tk/tk.h"
#include "ui/lista.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void preparar() {
  static bool hecho = false;
  if (hecho) return;
  tk::iniciar();
  tk::llamar({"wm", "geometry", ".", "1280x800+0+0"});
  hecho = true;
}

// A row as the browse page paints one: a band, a title and a number.
void fila(const std::string& cv, long i, double y, int ancho, bool resaltado) {
  tk::Obj c(cv);
  tk::llamar({c, "create", "rectangle", 8, y + 2, ancho - 8, y + 54, "-fill", resaltado ? "#24282E" : "#1A1D21",
              "-outline", ""});
  tk::llamar({c, "create", "text", 20, y + 28, "-anchor", "w", "-fill", "#ECEFF2", "-text",
              tk::Obj("Canal número " + std::to_string(i))});
  tk::llamar({c, "create", "text", ancho - 20, y + 28, "-anchor", "e", "-fill", "#7A838E", "-text",
              tk::Obj(static_cast<long>(i + 1))});
}

void BM_PasoDeRueda(benchmark::State& estado) {
  preparar();
  const long filas = estado.range(0);
  auto lista = ui::Lista::crear(".", 56, fila, nullptr, "#121417");
  tk::llamar({"pack", tk::Obj(lista->ruta()), "-fill", "both", "-expand", 1});
  lista->set_items(filas);
  tk::actualizar();
  // Start in the middle, so that the wheel has room both ways.
  lista->scroll_a(lista->max_top() / 2);
  tk::actualizar();
  long paso = 120;
  // One step: the wheel scrolls, then the idle paint and Tk's own redisplay run.
  for (auto _ : estado) {
    lista->rueda(paso);
    if (lista->desplazamiento() <= 0 || lista->desplazamiento() >= lista->max_top()) paso = -paso;
    tk::actualizar(true);
  }
  estado.counters["filas"] = static_cast<double>(filas);
  tk::llamar({"destroy", tk::Obj(lista->ruta())});
  tk::actualizar();
}

// Each run as "paso_rueda_<rows>_ms value ms".
class Cifras : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", r.benchmark_name().c_str(), r.error_message.c_str());
        continue;
      }
      const auto filas = r.counters.find("filas");
      const long n = filas == r.counters.end() ? 0 : static_cast<long>(filas->second.value);
      std::printf("paso_rueda_%ld_ms %.3f ms\n", n, r.GetAdjustedRealTime());
    }
    std::fflush(stdout);
  }
};

}  // namespace

BENCHMARK(BM_PasoDeRueda)->Arg(20)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf("uso: xvfb-run -a bench_lista [opciones de Google Benchmark]\n"
                  "Tiempo de un paso de rueda de la lista virtual (presupuesto 16 ms):\n"
                  "  paso_rueda_20_ms       con 20 filas\n"
                  "  paso_rueda_200000_ms   con 200.000 filas\n");
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Cifras cifras;
  benchmark::RunSpecifiedBenchmarks(&cifras);
  benchmark::Shutdown();
  cifras::imprimir_carga();
  return 0;
}
