// The program's CPU while a live channel plays, against mpv's for the same loopback stream in a
// window of the same size on the same display: what a lean player costs on this machine.
// Prints "name value unit" lines. Needs an X display (xvfb-run -a bench_cpu_frente_a_mpv); skips
// with a message where mpv is not installed.
#include "reproduccion_comun.h"

#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// CPU seconds a process has used so far, from its stat line (fields 14 and 15, in clock ticks).
std::optional<double> cpu_de(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string linea;
  if (!std::getline(f, linea)) return std::nullopt;
  const auto fin_nombre = linea.rfind(')');
  if (fin_nombre == std::string::npos) return std::nullopt;
  std::istringstream resto(linea.substr(fin_nombre + 2));
  std::string campo;
  unsigned long long ut = 0, st = 0;
  for (int i = 3; i <= 15 && resto >> campo; ++i) {
    if (i == 14) ut = std::stoull(campo);
    if (i == 15) st = std::stoull(campo);
  }
  return double(ut + st) / double(sysconf(_SC_CLK_TCK));
}

bool hay_mpv() {
  const char* camino = std::getenv("PATH");
  std::istringstream partes(camino ? camino : "/usr/bin:/bin");
  for (std::string d; std::getline(partes, d, ':');)
    if (!d.empty() && access((d + "/mpv").c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int segundos = 30;
  std::vector<std::string> opciones;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_cpu_frente_a_mpv [--segundos S]\n"
                  "CPU mientras se ve un canal en vivo del panel falso S segundos (30 por omisión):\n"
                  "  cpu_programa_pct   el programa, con su ventana\n"
                  "  cpu_mpv_pct        mpv, en una ventana del mismo tamaño\n"
                  "  ratio_cpu_mpv      programa / mpv (meta: <= 1.5)\n"
                  "--opcion-vlc O pasa O a libVLC en el programa (para comparar salidas)\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--opcion-vlc") && i + 1 < argc) opciones.push_back(argv[++i]);
  }
  if (!hay_mpv()) {
    std::printf("bench_cpu_frente_a_mpv: mpv no está instalado; se omite\n");
    return 0;
  }
  try {
    banco::Entorno e;
    // The program's own choice of outputs, as a user's machine would get it (no sound device
    // under Xvfb: its choice is the silent output).
    Reproductor::opciones_extra() = opciones;
    const auto [cpu_prog, ancho, alto] = banco::cpu_viendo_un_canal(e, segundos);
    const pid_t mpv = procesos::lanzar({"mpv", "--no-config", "--really-quiet", "--ao=null", "--force-window=immediate",
                                        "--geometry=" + std::to_string(ancho) + "x" + std::to_string(alto),
                                        "--no-border", e.url_vivo(0)});
    if (mpv < 0) throw std::runtime_error("mpv no arrancó");
    // mpv opens the stream and settles; the fake panel answers from this process's event loop.
    banco::bucle_durante(5000);
    const auto m0 = cpu_de(mpv);
    banco::bucle_durante(segundos * 1000);
    const auto m1 = cpu_de(mpv);
    kill(mpv, SIGTERM);
    if (!procesos::estado_al_salir(mpv, std::chrono::seconds(10))) {
      kill(mpv, SIGKILL);
      waitpid(mpv, nullptr, 0);
    }
    if (!m0 || !m1) throw std::runtime_error("mpv terminó antes de tiempo");
    const double cpu_mpv = (*m1 - *m0) / segundos * 100.0;
    std::printf("marco_video_ancho_px %d px\n", ancho);
    std::printf("marco_video_alto_px %d px\n", alto);
    std::printf("cpu_programa_pct %.2f %%\n", cpu_prog);
    std::printf("cpu_mpv_pct %.2f %%\n", cpu_mpv);
    std::printf("ratio_cpu_mpv %.2f x\n", cpu_mpv > 0 ? cpu_prog / cpu_mpv : 0.0);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cpu_frente_a_mpv: %s\n", ex.what());
    return 1;
  }
  return 0;
}
