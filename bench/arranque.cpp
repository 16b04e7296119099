// From exec to the first top-level window on screen: the program (its splash) against a bare
// Tk program of our own that shows one label (bench_tk_pelado), alternated N times (15 by
// default), each start with a fresh home and XDG folders (the runtime one in memory, as a
// desktop session's). Prints the medians as
// "arranque_ventana_ms", "arranque_tk_pelado_ms" and their ratio "razon_arranque_tk"; then the
// program's resident memory once its sign-in page has settled, "memoria_pagina_conexion_mb"
// (the median of three starts). Needs an X display (xvfb-run -a bench_arranque); writes only
// into a temporary folder of its own.
#include "cifras.h"
#include "soporte/carpeta_temporal.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

// Drops what the server has told so far (the windows of the last child going away).
void vaciar(Display* d) {
  XSync(d, False);
  XEvent e;
  while (XPending(d)) XNextEvent(d, &e);
}

// The resident memory of process `pid` in MB, or a negative figure once it has gone.
double residente_mb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string linea; std::getline(f, linea);)
    if (linea.rfind("VmRSS:", 0) == 0) return std::atof(linea.c_str() + 6) / 1024.0;
  return -1;
}

// The resident memory once it has stayed within 1 MB for 3 s (the sign-in page drawn, the
// player's library started), at most 40 s after the window.
std::optional<double> memoria_asentada(pid_t pid) {
  const auto limite = Reloj::now() + std::chrono::seconds(40);
  double ultima = residente_mb(pid);
  auto desde = Reloj::now();
  while (ultima >= 0 && Reloj::now() < limite) {
    poll(nullptr, 0, 250);
    const double ahora = residente_mb(pid);
    if (ahora < 0) return std::nullopt;
    if (std::abs(ahora - ultima) > 1.0) {
      ultima = ahora;
      desde = Reloj::now();
    } else if (Reloj::now() - desde >= std::chrono::seconds(3)) {
      return ahora;
    }
  }
  return std::nullopt;
}

// Starts `programa` with its own home under `base` and waits for the first top-level window
// that is mapped: the milliseconds from just before the fork, or nothing when the child ended
// first or took over 30 s. With `memoria`, it also waits for the program's memory to settle
// and writes it there.
// `ejecucion` stands for the session's runtime folder, in memory as a desktop session's is.
std::optional<double> medir(Display* d, const fs::path& programa, const fs::path& base, const fs::path& ejecucion,
                            std::optional<double>* memoria = nullptr) {
  const fs::path casa = base / "casa";
  fs::remove_all(casa);
  fs::remove_all(ejecucion);
  for (const char* sub : {"config", "datos", "cache", "estado"}) fs::create_directories(casa / sub);
  fs::create_directories(ejecucion);
  fs::permissions(ejecucion, fs::perms::owner_all);
  vaciar(d);
  const auto t0 = Reloj::now();
  const pid_t hijo = fork();
  if (hijo == 0) {
    setenv("HOME", casa.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (casa / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (casa / "datos").c_str(), 1);
    setenv("XDG_CACHE_HOME", (casa / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (casa / "estado").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", ejecucion.c_str(), 1);
    // No session bus: the program's keyring and notices stay away from the user's.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kuvo-bench-bus", 1);
    execl(programa.c_str(), programa.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::optional<double> ms;
  const auto limite = t0 + std::chrono::seconds(30);
  while (!ms && Reloj::now() < limite) {
    while (!ms && XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) ms = cifras::ms_desde(t0);
    }
    if (ms) break;
    int estado = 0;
    if (waitpid(hijo, &estado, WNOHANG) == hijo) {
      std::fprintf(stderr, "%s terminó antes de mostrar una ventana\n", programa.c_str());
      return std::nullopt;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 50);
  }
  if (ms && memoria) *memoria = memoria_asentada(hijo);
  kill(hijo, SIGKILL);
  waitpid(hijo, nullptr, 0);
  if (!ms) std::fprintf(stderr, "%s no mostró ninguna ventana en 30 s\n", programa.c_str());
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 15;
  fs::path programa_medido = KUVO_PROGRAMA;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--programa") programa_medido = argv[i + 1];
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_arranque [--veces N] [--programa RUTA]\n"
                          "Medianas de N arranques alternados (15 por omisión), de exec a la primera ventana:\n"
                          "  arranque_ventana_ms    el programa hasta su splash\n"
                          "  arranque_tk_pelado_ms  un programa Tk pelado con una etiqueta\n"
                          "  razon_arranque_tk      el primero sobre el segundo\n"
                          "  memoria_pagina_conexion_mb  la memoria residente del programa con su página\n"
                          "                         de conexión asentada (mediana de 3 arranques)\n"
                          "--programa mide otro ejecutable del programa (otra versión, por ejemplo).\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fputs("bench_arranque: sin pantalla X (xvfb-run -a)\n", stderr);
    return 1;
  }
  // The top-level windows are the root's children: their maps are told to whoever listens there.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  CarpetaTemporal tmp;
  std::error_code ec;
  CarpetaTemporal memoria(fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path());
  const fs::path ejecucion = memoria / "ejecucion";
  std::vector<double> programa, pelado;
  for (int i = 0; i < veces; ++i) {
    if (auto ms = medir(d, programa_medido, tmp.ruta(), ejecucion)) programa.push_back(*ms);
    else return 1;
    if (auto ms = medir(d, KUVO_TK_PELADO, tmp.ruta(), ejecucion)) pelado.push_back(*ms);
    else return 1;
  }
  std::vector<double> memorias;
  for (int i = 0; i < 3; ++i) {
    std::optional<double> mb;
    if (!medir(d, programa_medido, tmp.ruta(), ejecucion, &mb)) return 1;
    if (!mb) {
      std::fputs("bench_arranque: la memoria del programa no se asentó en 40 s\n", stderr);
      return 1;
    }
    memorias.push_back(*mb);
  }
  XCloseDisplay(d);
  const double v = cifras::mediana(programa), t = cifras::mediana(pelado);
  std::printf("arranque_ventana_ms %.1f ms\n", v);
  std::printf("arranque_tk_pelado_ms %.1f ms\n", t);
  std::printf("razon_arranque_tk %.2f x\n", v / t);
  std::printf("memoria_pagina_conexion_mb %.1f MB\n", cifras::mediana(memorias));
  cifras::imprimir_carga();
  return 0;
}
