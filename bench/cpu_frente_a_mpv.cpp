// The program's CPU while a live channel plays, against mpv's with its plain X11 output
// (--vo=x11) and against a bare libVLC player with the output the program picks, for the same
// loopback stream in a window of the same size on the same display, each with what the X
// server spends drawing for it: what a lean player costs on this machine. They take turns
// (program, mpv, libVLC, program, ...) so that a change in the machine's load falls on all.
// The stream comes from a fake panel in a process of its own (this program run with
// --servir), so the program's figure is the player's alone; the bare libVLC player is this
// program run with --solo-vlc. Prints "name value unit" lines and the load average. Needs an X display (xvfb-run -a
// bench_cpu_frente_a_mpv); skips with a message where mpv is not installed (apt install mpv).
#include "reproduccion_comun.h"

#include "reproduccion/salida_video.h"
#include "reproduccion/ventana/renderizador_gl.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"

#include <poll.h>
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

// The fake panel and its backend, served until SIGTERM; their addresses as "key value" lines
// on standard output, then "listo".
int servir() {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // Blocked before the servers' threads start, so that they inherit it and sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &term, nullptr);
  fakes::XtreamFalso::preparar_medios();
  fakes::XtreamFalso x{banco::Entorno::opciones_panel()};
  fakes::ServidorFalso be;
  fakes::backend_hacia(be, x.url());
  const auto& c = x.catalogo().entradas(fakes::Seccion::vivo).at(0);
  std::printf("panel %s\nbackend %s\nusuario %s\nclave %s\nurl_vivo %s\ncanal_id %lld\ncanal_nombre %s\nlisto\n",
              x.url().c_str(), be.url().c_str(), x.cuenta().usuario.c_str(), x.cuenta().clave.c_str(),
              x.url_flujo(fakes::Seccion::vivo, c.id, "ts").c_str(), static_cast<long long>(c.id), c.nombre.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&term, &sig);
  return 0;
}

// A bare libVLC player: `url` in a plain window of w x h, with only the output the program would
// pick on this display (and `extra`), until SIGTERM.
int solo_vlc(const std::string& url, int w, int h, const std::vector<std::string>& extra) {
  CarpetaTemporal tmp;
  tk::preparar_x();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), tmp.ruta() / "KuvoTV");
  app::abrir_registro("/dev/null");
  app::cargar_vlc(app::VLC_LOCAL);
  if (app::VLC_ERROR) throw std::runtime_error("libVLC: " + *app::VLC_ERROR);
  std::vector<std::string> o = {"--no-video-title-show", "--quiet", "--aout=adummy", "--avcodec-hw=none"};
  if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.starts_with("--gl"); })) {
    const auto v = salida_video::opciones(renderizador_gl::nombre());
    o.insert(o.end(), v.begin(), v.end());
  }
  o.insert(o.end(), extra.begin(), extra.end());
  const std::string marco = banco::marco_propio(w, h);
  auto inst = vlc::Instancia::crear(o);
  if (!inst) throw std::runtime_error("libvlc_new rechazó las opciones");
  auto j = vlc::Jugador::crear(inst);
  if (!j || j->abrir(url, {}, banco::id_x(marco)) != 0) throw std::runtime_error("libVLC no abrió el flujo");
  for (;;) banco::bucle_durante(1000);
}

// The CPU of `pid` and of the X server `x` over `segundos`, in % of a core, after `calma_ms` of
// settling; false when the process ended first.
bool cpu_ajeno(pid_t pid, pid_t x, int segundos, int calma_ms, double& propio, double& del_x) {
  banco::bucle_durante(calma_ms);
  const auto m0 = cpu_de(pid), y0 = cpu_de(x);
  banco::bucle_durante(segundos * 1000);
  const auto m1 = cpu_de(pid), y1 = cpu_de(x);
  if (!m0 || !m1 || !y0 || !y1) return false;
  propio = (*m1 - *m0) / segundos * 100.0;
  del_x = (*y1 - *y0) / segundos * 100.0;
  return true;
}

void terminar(pid_t pid) {
  kill(pid, SIGTERM);
  if (!procesos::estado_al_salir(pid, std::chrono::seconds(10))) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// The panel process's "key value" lines up to "listo".
banco::Entorno::PanelAparte leer_panel(int fd) {
  std::string todo;
  char buf[512];
  while (todo.find("listo\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) throw std::runtime_error("el panel aparte no contestó");
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("el panel aparte terminó");
    todo.append(buf, std::size_t(n));
  }
  banco::Entorno::PanelAparte a;
  std::istringstream lineas(todo);
  for (std::string l; std::getline(lineas, l);) {
    const auto sp = l.find(' ');
    if (sp == std::string::npos) continue;
    const std::string k = l.substr(0, sp), v = l.substr(sp + 1);
    if (k == "panel") a.panel = v;
    if (k == "backend") a.backend = v;
    if (k == "usuario") a.usuario = v;
    if (k == "clave") a.clave = v;
    if (k == "url_vivo") a.url_vivo = v;
    if (k == "canal_id") a.canal_id = v;
    if (k == "canal_nombre") a.canal_nombre = v;
  }
  if (a.panel.empty() || a.url_vivo.empty()) throw std::runtime_error("el panel aparte no dio su dirección");
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  int segundos = 30;
  std::vector<std::string> opciones;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_cpu_frente_a_mpv [--segundos S] [--opcion-vlc O]...\n"
                  "CPU mientras se ve un canal en vivo del panel falso (servido por otro proceso) S segundos\n"
                  "(30 por omisión), por turnos:\n"
                  "  cpu_programa_pct     el programa, con su ventana\n"
                  "  cpu_programa_x_pct   el servidor X mientras tanto\n"
                  "  cpu_mpv_x11_pct      mpv --vo=x11, en una ventana del mismo tamaño\n"
                  "  cpu_mpv_x11_x_pct    el servidor X mientras tanto\n"
                  "  cpu_vlc_mismo_pct    libVLC solo, con la salida que elige el programa, mismo tamaño\n"
                  "  cpu_vlc_mismo_x_pct  el servidor X mientras tanto\n"
                  "  ratio_cpu_mpv_x11    programa y su X / mpv y su X (meta: <= 1.5)\n"
                  "  ratio_cpu_vlc_mismo  programa y su X / libVLC solo y su X (meta: <= 1.1)\n"
                  "--opcion-vlc O pasa O a libVLC en el programa y en libVLC solo (para comparar salidas)\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--opcion-vlc") && i + 1 < argc) opciones.push_back(argv[++i]);
  }
  try {
    if (argc >= 2 && !std::strcmp(argv[1], "--servir")) return servir();
    if (argc >= 5 && !std::strcmp(argv[1], "--solo-vlc"))
      return solo_vlc(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), opciones);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cpu_frente_a_mpv %s: %s\n", argv[1], ex.what());
    return 1;
  }
  if (!hay_mpv()) {
    std::printf("bench_cpu_frente_a_mpv: mpv no está instalado (apt install mpv); se omite\n");
    return 0;
  }
  pid_t panel = -1;
  try {
    const pid_t x = servidor_x();
    if (x < 0) throw std::runtime_error("no se encontró el servidor X de DISPLAY");
    int salida_panel = -1;
    panel = procesos::lanzar({"/proc/self/exe", "--servir"}, {}, &salida_panel);
    if (panel < 0) throw std::runtime_error("el panel aparte no arrancó");
    const auto aparte = leer_panel(salida_panel);
    banco::Entorno e;
    e.aparte = aparte;
    // The program's own choice of outputs, as a user's machine would get it (no sound device
    // under Xvfb: its choice is the silent output).
    Reproductor::opciones_extra() = opciones;
    std::vector<double> prog, prog_x, mpv_solo, mpv_x, vlc_solo, vlc_x;
    int ancho = 0, alto = 0;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      std::optional<double> x0, x1;
      const auto c = banco::cpu_viendo_un_canal(e, segundos, [&](bool fin) { (fin ? x1 : x0) = cpu_de(x); });
      ancho = c.ancho;
      alto = c.alto;
      prog.push_back(c.pct);
      prog_x.push_back(x0 && x1 ? (*x1 - *x0) / segundos * 100.0 : 0);
      double propio = 0, del_x = 0;
      const pid_t mpv = procesos::lanzar({"mpv", "--no-config", "--really-quiet", "--ao=null", "--vo=x11",
                                          "--force-window=immediate",
                                          "--geometry=" + std::to_string(ancho) + "x" + std::to_string(alto),
                                          "--no-border", e.url_vivo(0)});
      if (mpv < 0) throw std::runtime_error("mpv no arrancó");
      const bool mpv_bien = cpu_ajeno(mpv, x, segundos, 5000, propio, del_x);
      terminar(mpv);
      if (!mpv_bien) throw std::runtime_error("mpv terminó antes de tiempo");
      mpv_solo.push_back(propio);
      mpv_x.push_back(del_x);
      std::vector<std::string> args = {"/proc/self/exe", "--solo-vlc", e.url_vivo(0), std::to_string(ancho),
                                       std::to_string(alto)};
      for (const auto& o : opciones) {
        args.push_back("--opcion-vlc");
        args.push_back(o);
      }
      const pid_t vlc_pid = procesos::lanzar(args);
      if (vlc_pid < 0) throw std::runtime_error("libVLC solo no arrancó");
      const bool vlc_bien = cpu_ajeno(vlc_pid, x, segundos, 5000, propio, del_x);
      terminar(vlc_pid);
      if (!vlc_bien) throw std::runtime_error("libVLC solo terminó antes de tiempo");
      vlc_solo.push_back(propio);
      vlc_x.push_back(del_x);
    }
    const double p = cifras::mediana(prog), px = cifras::mediana(prog_x);
    const double m = cifras::mediana(mpv_solo), mx = cifras::mediana(mpv_x);
    const double v = cifras::mediana(vlc_solo), vx = cifras::mediana(vlc_x);
    std::printf("marco_video_ancho_px %d px\n", ancho);
    std::printf("marco_video_alto_px %d px\n", alto);
    std::printf("cpu_programa_pct %.2f %%\n", p);
    std::printf("cpu_programa_x_pct %.2f %%\n", px);
    std::printf("cpu_mpv_x11_pct %.2f %%\n", m);
    std::printf("cpu_mpv_x11_x_pct %.2f %%\n", mx);
    std::printf("cpu_vlc_mismo_pct %.2f %%\n", v);
    std::printf("cpu_vlc_mismo_x_pct %.2f %%\n", vx);
    std::printf("ratio_cpu_mpv_x11 %.2f x\n", m + mx > 0 ? (p + px) / (m + mx) : 0.0);
    std::printf("ratio_cpu_vlc_mismo %.2f x\n", v + vx > 0 ? (p + px) / (v + vx) : 0.0);
    cifras::imprimir_carga();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cpu_frente_a_mpv: %s\n", ex.what());
    if (panel > 0) terminar(panel);
    return 1;
  }
  terminar(panel);
  return 0;
}
