// A big account through the real main window: the demo serves 50,000 channels, 200,000 films
// and 30,000 series from a child process of its own (so that the figures are the window's
// alone), and the window signs in with generated keys, five times over:
//   retorno_a_muro_frio_ms   from Return in the password field to a browsable films wall, with
//                            a fresh data folder (every list comes from the panel)
//   retorno_a_muro_tibio_ms  the same with the lists that first sign-in cached
//   rss_pico_mb              the window's peak resident memory over a sign-in, until its quiet
//                            work settles
//   rss_final_mb             its resident memory then
// Medians. Needs an X display (xvfb-run -a bench_cuenta_grande); writes only into a temporary
// folder of its own.
#include "bombeo.h"
#include "cifras.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/demo/demo.h"
#include "plataforma/carpetas.h"
#include "plataforma/proceso.h"
#include "red/http.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/carpeta_temporal.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

using cifras::mediana;
using cifras::ms_desde;
using reloj = std::chrono::steady_clock;

void exigir(bool ok, const char* que) {
  if (!ok) throw std::runtime_error(que);
}

bool hasta(const std::function<bool()>& cond, int segundos = 120) {
  return bombeo::hasta(cond, std::chrono::seconds(segundos));
}

bool mapeado(const std::string& w) {
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano();
}

void teclear(const std::string& w, const std::string& texto) {
  exigir(hasta([&] {
           tk::llamar({"focus", "-force", w});
           tk::actualizar();
           return tk::llamar({"focus"}).str() == w;
         }, 10),
         "el campo no tomó el teclado");
  tk::llamar({w, "delete", 0, "end"});
  for (const char c : texto) {
    const std::string s(1, c);
    tk::llamar({"event", "generate", w, "<KeyPress>", "-keysym", s});
    tk::llamar({"event", "generate", w, "<KeyRelease>", "-keysym", s});
  }
  tk::actualizar();
  exigir(tk::llamar({w, "get"}).str() == texto, "el campo no tiene lo tecleado");
}

// A line "Campo:   N kB" of /proc/self/status, in MB.
double estado_mb(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l))
    if (l.starts_with(campo)) return std::atof(l.c_str() + std::string(campo).size()) / 1024.0;
  return -1;
}

// The kernel forgets the peak so far (VmHWM starts again from the present).
void olvidar_pico() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The demo in a child process: its variables come back through a pipe; it ends when the
// bench closes the other pipe (or ends).
struct DemoAparte {
  std::map<std::string, std::string> v;
  pid_t pid = -1;
  int fin = -1;

  DemoAparte() {
    int datos[2], vida[2];
    exigir(::pipe(datos) == 0 && ::pipe(vida) == 0, "sin tuberías");
    pid = ::fork();
    exigir(pid >= 0, "sin proceso para la demostración");
    if (pid == 0) {
      ::close(datos[0]);
      ::close(vida[1]);
      demo::Opciones o;
      o.catalogo = {50000, 200000, 30000, 1};
      demo::Demo d(o);
      std::string s;
      for (const auto& [k, x] : d.variables()) s += k + "=" + x + "\n";
      s += "\n";
      if (::write(datos[1], s.data(), s.size()) != static_cast<ssize_t>(s.size())) ::_exit(1);
      ::close(datos[1]);
      char c;
      while (::read(vida[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(datos[1]);
    ::close(vida[0]);
    fin = vida[1];
    std::string todo;
    char buf[4096];
    for (ssize_t n; (n = ::read(datos[0], buf, sizeof buf)) > 0;) todo.append(buf, static_cast<std::size_t>(n));
    ::close(datos[0]);
    std::istringstream in(todo);
    for (std::string l; std::getline(in, l);)
      if (auto p = l.find('='); p != std::string::npos) v[l.substr(0, p)] = l.substr(p + 1);
    exigir(v.count("KUVO_DEMO_SERVIDOR") > 0, "la demostración no arrancó");
  }
  ~DemoAparte() {
    ::close(fin);
    ::waitpid(pid, nullptr, 0);
  }
  const std::string& operator[](const char* k) const { return v.at(k); }
};

struct Vuelta {
  double ms, pico, final;
};

// One sign-in into `datos`: Return, the Películas choice as soon as the window is signed in,
// and the wall's first cells drawn.
Vuelta entrar(const DemoAparte& d, const std::filesystem::path& datos) {
  app::preparar_carpetas(plataforma::carpeta_programa(), datos);
  app::abrir_registro("/dev/null");
  auto a = std::make_unique<App>();
  const std::string pg = a->esqueleto->conexion().pg_conexion;
  exigir(hasta([&] { return mapeado(pg); }), "la página de conexión no llegó");
  a->cfg->set("avatar_elegido", true);
  teclear(a->e_user, d["KUVO_DEMO_USUARIO"]);
  teclear(a->e_pass, d["KUVO_DEMO_CLAVE"]);
  olvidar_pico();
  const auto t0 = reloj::now();
  tk::llamar({"event", "generate", a->e_pass, "<KeyPress>", "-keysym", "Return"});
  exigir(hasta([&] { return a->sesion->conectado(); }), "no se conectó");
  a->navegacion->ir("vod");
  auto& lista = *a->esqueleto->browse().lista_items;
  exigir(hasta([&] {
           return a->navegacion->estado("vod").cargado && !a->navegacion->lista_mostrada().entradas.empty() && !lista.pendiente();
         }),
         "el muro de películas no llegó");
  Vuelta r{ms_desde(t0), 0, 0};
  // The quiet work (the refresh from the panel, the indexes) settles: no new peak for 3 s.
  double pico = estado_mb("VmHWM:");
  auto quieto = reloj::now();
  const auto tope = reloj::now() + std::chrono::seconds(60);
  while (reloj::now() - quieto < std::chrono::seconds(3) && reloj::now() < tope) {
    bombeo::hasta([] { return false; }, std::chrono::milliseconds(100));
    if (const double p = estado_mb("VmHWM:"); p > pico + 1) {
      pico = p;
      quieto = reloj::now();
    }
  }
  r.pico = estado_mb("VmHWM:");
  r.final = estado_mb("VmRSS:");
  a.reset();
  tk::actualizar();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_cuenta_grande [--veces N]\n"
                          "Medianas de N entradas (5 por omisión) de la ventana real en una cuenta de 280.000 títulos:\n"
                          "  retorno_a_muro_frio_ms   de Enter en la contraseña al muro de películas, carpeta nueva\n"
                          "  retorno_a_muro_tibio_ms  lo mismo con las listas guardadas\n"
                          "  rss_pico_mb              memoria residente máxima de una entrada\n"
                          "  rss_final_mb             memoria residente al asentarse\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  try {
    // Before any thread: the demo forks off first.
    DemoAparte d;
    const CarpetaTemporal tmp;
    tk::preparar_x();
    plataforma::acotar_arenas();
    tk::iniciar();
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "previo");
    app::cargar_vlc(app::VLC_LOCAL);
    exigir(!app::VLC_ERROR, "libVLC no cargó");
    Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none"};
    app::SERVIDOR = d["KUVO_DEMO_SERVIDOR"];
    app::BACKEND = d["KUVO_DEMO_BACKEND"];
    red::poner_bundle(d["KUVO_DEMO_CONFIANZA"]);
    ::setenv("KUVO_DEPORTES", d["KUVO_DEMO_DEPORTES"].c_str(), 1);
    ::setenv("KUVO_CARTELERA", d["KUVO_DEMO_CARTELERA"].c_str(), 1);
    ::setenv("KUVO_XMLTV", d["KUVO_DEMO_XMLTV"].c_str(), 1);

    std::vector<double> frio, tibio, pico, final;
    for (int i = 0; i < veces; ++i) {
      const auto datos = tmp / ("KuvoTV" + std::to_string(i));
      for (auto* t : {&frio, &tibio}) {
        const Vuelta v = entrar(d, datos);
        t->push_back(v.ms);
        pico.push_back(v.pico);
        final.push_back(v.final);
      }
    }
    std::printf("retorno_a_muro_frio_ms %.0f ms\n", mediana(frio));
    std::printf("retorno_a_muro_tibio_ms %.0f ms\n", mediana(tibio));
    std::printf("rss_pico_mb %.0f MB\n", mediana(pico));
    std::printf("rss_final_mb %.0f MB\n", mediana(final));
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_cuenta_grande: %s\n", ex.what());
    return 1;
  }
  return 0;
}
