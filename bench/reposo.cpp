// An idle home: the kuvotv program of this build, started as a user starts it, signs in by
// itself to the demo (the panel and every other service on 127.0.0.1, from a child process of
// its own) with the account remembered in its settings, and is left alone on the home. Once
// it is at rest as a user leaves it (the lists and every picture fetched and stored, nothing
// more written for 10 s, no thread started or ended for 20 s, and under 3 % of a core for the
// last 5 s), the context switches of all its threads are counted over 30 s, a whole period of
// the home's slowest timer (each one is the kernel waking a thread, or taking the core from
// it): "despertares_reposo_por_s value /s", and how long it took from the sign-in to get there,
// "tiempo_hasta_reposo_s value s". The threads that woke are listed on stderr. Needs an X
// display (xvfb-run -a bench_reposo); writes only into a temporary folder of its own.
#include "ventana_demo.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/procesos.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using reloj = std::chrono::steady_clock;

namespace {

// Per thread (by its id): its name and its voluntary plus involuntary context switches so far.
std::map<std::string, std::pair<std::string, long>> cambios(pid_t pid) {
  std::map<std::string, std::pair<std::string, long>> r;
  const std::string tareas = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = ::opendir(tareas.c_str());
  if (!d) return r;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(tareas + "/" + e->d_name + "/status");
    std::string l, nombre;
    long n = 0;
    while (std::getline(f, l)) {
      if (l.starts_with("Name:")) nombre = l.substr(l.find_first_not_of(" \t", 5));
      else if (l.starts_with("voluntary_ctxt_switches:") || l.starts_with("nonvoluntary_ctxt_switches:"))
        n += std::atol(l.c_str() + l.find(':') + 1);
    }
    r[e->d_name] = {nombre, n};
  }
  ::closedir(d);
  return r;
}

// The ids of the process's threads.
std::vector<std::string> ids_de_hilos(pid_t pid) {
  std::vector<std::string> r;
  for (const auto& [tid, v] : cambios(pid)) r.push_back(tid);
  return r;
}

int listas_en_cache(const fs::path& cache) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cache, ec))
    if (e.path().filename().string().starts_with("lista_")) ++n;
  return n;
}

// Longer than the picture decoders' idle workers live after their last picture (about 15 s).
constexpr auto HILOS_QUIETOS = std::chrono::seconds(20);

bool vivo(pid_t p) { return ::waitpid(p, nullptr, WNOHANG) == 0; }

// How many files, and how many bytes, the program has stored under `dir` (its logs and
// runtime folder aside): the pictures it fetches land there.
std::pair<long, long> guardado(const fs::path& dir) {
  std::pair<long, long> r{0, 0};
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    if (it.depth() == 0 && (nombre == "estado" || nombre == "ejecucion")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) {
      ++r.first;
      r.second += static_cast<long>(it->file_size(ec));
    }
  }
  return r;
}

// The CPU seconds process `p` has used so far.
double cpu_s(pid_t p) {
  std::ifstream f("/proc/" + std::to_string(p) + "/stat");
  std::string todo;
  std::getline(f, todo);
  const auto cierre = todo.rfind(')');
  if (cierre == std::string::npos) return 0;
  std::vector<std::string> campos;
  std::string c;
  for (std::size_t i = cierre + 2; i <= todo.size(); ++i) {
    if (i == todo.size() || todo[i] == ' ') {
      campos.push_back(c);
      c.clear();
    } else {
      c += todo[i];
    }
  }
  if (campos.size() < 13) return 0;
  return static_cast<double>(std::atol(campos[11].c_str()) + std::atol(campos[12].c_str())) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  int segundos = 30, reposo_s = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::fputs("uso: bench_reposo [--segundos N] [--reposo S]\n"
                 "El programa de esta compilación ingresa solo a la demostración y queda quieto en el Inicio;\n"
                 "en reposo (listas e imágenes guardadas, 10 s sin escribir nada, 20 s sin empezar ni\n"
                 "acabar un hilo y menos del 3 % de un núcleo los últimos 5 s) y S segundos más (0 por\n"
                 "omisión), cuenta durante N segundos (30 por omisión) los cambios de contexto de todos\n"
                 "sus hilos:\n"
                 "  despertares_reposo_por_s  despertares por segundo del programa en reposo\n"
                 "  tiempo_hasta_reposo_s     desde el ingreso hasta el reposo\n"
                 "Los hilos que despertaron van a stderr. Necesita una pantalla X (xvfb-run -a).\n"
                 "Escribe solo en una carpeta temporal propia.\n",
                 stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--segundos") && i + 1 < argc) segundos = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--reposo") && i + 1 < argc) reposo_s = std::max(0, std::atoi(argv[++i]));
  }
  // The demo forks before this process has any thread.
  const ventana_demo::DemoAparte d(demo::Opciones{});
  CarpetaTemporal tmp;
  const fs::path dir = tmp.ruta();
  for (const char* c : {"datos/KuvoTV", "estado", "ejecucion"}) fs::create_directories(dir / c);
  fs::permissions(dir / "ejecucion", fs::perms::owner_all);
  std::ofstream(dir / "datos/KuvoTV/config.json")
      << R"({"recordar": true, "user": ")" << d["KUVO_DEMO_USUARIO"] << R"(", "pwd": ")" << d["KUVO_DEMO_CLAVE"]
      << R"(", "avatar_elegido": true, "bienvenida_ok": true})";
  std::vector<std::string> entorno = {
      "XDG_DATA_HOME=" + (dir / "datos").string(), "XDG_STATE_HOME=" + (dir / "estado").string(),
      "XDG_RUNTIME_DIR=" + (dir / "ejecucion").string(), "HOME=" + dir.string(),
      "KUVO_SERVIDOR=" + d["KUVO_DEMO_SERVIDOR"], "KUVO_BACKEND=" + d["KUVO_DEMO_BACKEND"],
      "KUVO_DEPORTES=" + d["KUVO_DEMO_DEPORTES"], "KUVO_CARTELERA=" + d["KUVO_DEMO_CARTELERA"],
      "KUVO_XMLTV=" + d["KUVO_DEMO_XMLTV"], "ASAN_OPTIONS=detect_leaks=0"};
  // The demo's hosts are trusted through its bundle, whatever bundle this machine names.
  for (auto& v : procesos::confianza(d["KUVO_DEMO_CONFIANZA"])) entorno.push_back(std::move(v));
  const pid_t p = procesos::lanzar({procesos::programa().string()}, entorno);
  if (p <= 0) {
    std::fprintf(stderr, "el programa no arrancó\n");
    return 1;
  }
  const auto terminar = [p] {
    ::kill(p, SIGTERM);
    for (int i = 0; i < 200 && vivo(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (vivo(p)) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
  };
  // Signed in once the three lists are in the cache.
  const auto fin = reloj::now() + std::chrono::seconds(180);
  while (listas_en_cache(dir / "datos/KuvoTV/cache") < 3) {
    if (!vivo(p) || reloj::now() > fin) {
      std::fprintf(stderr, "el programa no ingresó\n");
      terminar();
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // At rest once nothing more is stored for 10 s, no thread has started or ended for longer
  // than an idle picture worker lives (they wake until they end), and the last 5 s took under
  // 3 % of a core.
  const auto ingreso = reloj::now();
  const auto fin_reposo = ingreso + std::chrono::seconds(300);
  auto huella = guardado(dir);
  auto hilos_vistos = ids_de_hilos(p);
  auto quieto_desde = reloj::now(), hilos_desde = reloj::now();
  std::vector<double> cpu{cpu_s(p)};
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!vivo(p) || reloj::now() > fin_reposo) {
      std::fprintf(stderr, "el programa no quedó en reposo en 300 s\n");
      terminar();
      return 1;
    }
    cpu.push_back(cpu_s(p));
    const auto ahora = guardado(dir);
    if (ahora != huella) {
      huella = ahora;
      quieto_desde = reloj::now();
    }
    if (auto hilos_ahora = ids_de_hilos(p); hilos_ahora != hilos_vistos) {
      hilos_vistos = std::move(hilos_ahora);
      hilos_desde = reloj::now();
    }
    const bool poca_cpu = cpu.size() > 5 && (cpu.back() - cpu[cpu.size() - 6]) / 5.0 < 0.03;
    if (poca_cpu && reloj::now() - quieto_desde >= std::chrono::seconds(10) &&
        reloj::now() - hilos_desde >= HILOS_QUIETOS)
      break;
  }
  const double hasta_reposo = std::chrono::duration<double>(reloj::now() - ingreso).count();
  std::this_thread::sleep_for(std::chrono::seconds(reposo_s));
  const auto antes = cambios(p);
  const auto t0 = reloj::now();
  std::this_thread::sleep_for(std::chrono::seconds(segundos));
  const auto despues = cambios(p);
  const double s = std::chrono::duration<double>(reloj::now() - t0).count();
  const bool siguio = vivo(p);
  terminar();
  if (!siguio) {
    std::fprintf(stderr, "el programa terminó durante la medición\n");
    return 1;
  }
  long total = 0;
  std::vector<std::pair<long, std::string>> hilos;
  for (const auto& [tid, v] : despues) {
    const auto a = antes.find(tid);
    const long n = v.second - (a == antes.end() ? 0 : a->second.second);
    total += n;
    if (n > 0) hilos.emplace_back(n, v.first + " (" + tid + ")");
  }
  std::sort(hilos.rbegin(), hilos.rend());
  for (const auto& [n, h] : hilos) std::fprintf(stderr, "  %-28s %.2f /s\n", h.c_str(), static_cast<double>(n) / s);
  std::printf("despertares_reposo_por_s %.2f /s\n", static_cast<double>(total) / s);
  std::printf("tiempo_hasta_reposo_s %.1f s\n", hasta_reposo);
  cifras::imprimir_carga();
  return 0;
}
