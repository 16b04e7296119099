// The program's CPU while a live channel plays, against mpv's with its plain X11 output
// (--vo=x11) for the same loopback stream in a window of the same size on the same display,
// each with what the X server spends drawing for it: what a lean player costs on this machine.
// The two take turns (program, mpv, program, mpv) so that a change in the machine's load
// falls on both. The program's figure is this whole process, which also serves the stream.
// Prints "name value unit" lines and the load average. Needs an X display (xvfb-run -a
// bench_cpu_frente_a_mpv); skips with a message where mpv is not installed (apt install mpv).
#include "reproduccion_comun.h"

#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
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

// The X server of $DISPLAY (the one process whose command line is an X server's for that
// display number), or -1.
pid_t servidor_x() {
  const char* d = std::getenv("DISPLAY");
  if (!d) return -1;
  std::string pantalla(d);
  pantalla = pantalla.substr(pantalla.find(':'));
  if (auto p = pantalla.find('.'); p != std::string::npos) pantalla.resize(p);
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string n = e.path().filename().string();
    if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::ifstream f(e.path() / "cmdline");
    std::vector<std::string> args;
    for (std::string a; std::getline(f, a, '\0');) args.push_back(a);
    if (args.empty()) continue;
    const std::string prog = std::filesystem::path(args[0]).filename().string();
    if (prog != "Xvfb" && prog != "Xorg" && prog != "X" && prog != "Xephyr") continue;
    if (std::find(args.begin(), args.end(), pantalla) != args.end()) return std::stoi(n);
  }
  return -1;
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
                  "  cpu_programa_pct     el programa, con su ventana (y el panel falso que sirve el flujo)\n"
                  "  cpu_programa_x_pct   el servidor X mientras tanto\n"
                  "  cpu_mpv_x11_pct      mpv --vo=x11, en una ventana del mismo tamaño\n"
                  "  cpu_mpv_x11_x_pct    el servidor X mientras tanto\n"
                  "  ratio_cpu_mpv_x11    programa y su X / mpv y su X (meta: <= 1.5), por turnos\n"
                  "--opcion-vlc O pasa O a libVLC en el programa (para comparar salidas)\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--opcion-vlc") && i + 1 < argc) opciones.push_back(argv[++i]);
  }
  if (!hay_mpv()) {
    std::printf("bench_cpu_frente_a_mpv: mpv no está instalado (apt install mpv); se omite\n");
    return 0;
  }
  try {
    const pid_t x = servidor_x();
    if (x < 0) throw std::runtime_error("no se encontró el servidor X de DISPLAY");
    banco::Entorno e;
    // The program's own choice of outputs, as a user's machine would get it (no sound device
    // under Xvfb: its choice is the silent output).
    Reproductor::opciones_extra() = opciones;
    std::vector<double> prog, prog_x, mpv_solo, mpv_x;
    int ancho = 0, alto = 0;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      std::optional<double> x0, x1;
      const auto c = banco::cpu_viendo_un_canal(e, segundos, [&](bool fin) { (fin ? x1 : x0) = cpu_de(x); });
      ancho = c.ancho;
      alto = c.alto;
      prog.push_back(c.pct);
      prog_x.push_back(x0 && x1 ? (*x1 - *x0) / segundos * 100.0 : 0);
      const pid_t mpv = procesos::lanzar({"mpv", "--no-config", "--really-quiet", "--ao=null", "--vo=x11",
                                          "--force-window=immediate",
                                          "--geometry=" + std::to_string(ancho) + "x" + std::to_string(alto),
                                          "--no-border", e.url_vivo(0)});
      if (mpv < 0) throw std::runtime_error("mpv no arrancó");
      // mpv opens the stream and settles; the fake panel answers from this process's event loop.
      banco::bucle_durante(5000);
      const auto m0 = cpu_de(mpv), y0 = cpu_de(x);
      banco::bucle_durante(segundos * 1000);
      const auto m1 = cpu_de(mpv), y1 = cpu_de(x);
      kill(mpv, SIGTERM);
      if (!procesos::estado_al_salir(mpv, std::chrono::seconds(10))) {
        kill(mpv, SIGKILL);
        waitpid(mpv, nullptr, 0);
      }
      if (!m0 || !m1 || !y0 || !y1) throw std::runtime_error("mpv terminó antes de tiempo");
      mpv_solo.push_back((*m1 - *m0) / segundos * 100.0);
      mpv_x.push_back((*y1 - *y0) / segundos * 100.0);
    }
    const double p = cifras::mediana(prog), px = cifras::mediana(prog_x);
    const double m = cifras::mediana(mpv_solo), mx = cifras::mediana(mpv_x);
    std::printf("marco_video_ancho_px %d px\n", ancho);
    std::printf("marco_video_alto_px %d px\n", alto);
    std::printf("cpu_programa_pct %.2f %%\n", p);
    std::printf("cpu_programa_x_pct %.2f %%\n", px);
    std::printf("cpu_mpv_x11_pct %.2f %%\n", m);
    std::printf("cpu_mpv_x11_x_pct %.2f %%\n", mx);
    std::printf("ratio_cpu_mpv_x11 %.2f x\n", m + mx > 0 ? (p + px) / (m + mx) : 0.0);
    cifras::imprimir_carga();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cpu_frente_a_mpv: %s\n", ex.what());
    return 1;
  }
  return 0;
}
