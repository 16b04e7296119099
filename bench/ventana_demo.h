// Shared by the benchmarks that drive the real main window against the demo: the demo in a
// child process of its own (so that the figures are the window's alone), the program set up
// to talk to it, the Tk pump, and the sign-in page typed into key by key. Needs an X display.
#pragma once

#include "bombeo.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "app/registro.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/demo/demo.h"
#include "fakes/xtream_falso.h"
#include "inicio/post_play.h"
#include "inicio/ventana/detalle.h"
#include "plataforma/carpetas.h"
#include "plataforma/proceso.h"
#include "red/http.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"

#include "cifras.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ventana_demo {

inline void exigir(bool ok, const char* que) {
  if (!ok) throw std::runtime_error(que);
}

inline bool hasta(const std::function<bool()>& cond, int segundos = 60) {
  return bombeo::hasta(cond, std::chrono::seconds(segundos));
}

inline bool mapeado(const std::string& w) {
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano();
}

// Types `texto` into the entry w key by key, as the keyboard does.
inline void teclear(const std::string& w, const std::string& texto) {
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

// The demo in a child process, made before any thread of the bench: its variables
// (KUVO_DEMO_*) come back through a pipe; it ends when the bench closes the other pipe (or
// ends). With `videos` the panel's test videos are made before the variables go out.
class DemoAparte {
 public:
  explicit DemoAparte(const demo::Opciones& o, bool videos = false) {
    int datos[2], vida[2];
    exigir(::pipe(datos) == 0 && ::pipe(vida) == 0, "sin tuberías");
    pid_ = ::fork();
    exigir(pid_ >= 0, "sin proceso para la demostración");
    if (pid_ == 0) {
      ::close(datos[0]);
      ::close(vida[1]);
      try {
        demo::Demo d(o);
        if (videos) fakes::XtreamFalso::preparar_medios();
        std::string s;
        for (const auto& [k, x] : d.variables()) s += k + "=" + x + "\n";
        s += "\n";
        if (::write(datos[1], s.data(), s.size()) != static_cast<ssize_t>(s.size())) ::_exit(1);
        ::close(datos[1]);
        char c;
        while (::read(vida[0], &c, 1) > 0) {
        }
      } catch (const std::exception&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(datos[1]);
    ::close(vida[0]);
    fin_ = vida[1];
    std::string todo;
    char buf[4096];
    for (ssize_t n; (n = ::read(datos[0], buf, sizeof buf)) > 0;) todo.append(buf, static_cast<std::size_t>(n));
    ::close(datos[0]);
    std::istringstream in(todo);
    for (std::string l; std::getline(in, l);)
      if (auto p = l.find('='); p != std::string::npos) v_[l.substr(0, p)] = l.substr(p + 1);
    exigir(v_.count("KUVO_DEMO_SERVIDOR") > 0, "la demostración no arrancó");
  }
  ~DemoAparte() {
    if (fin_ >= 0) ::close(fin_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  DemoAparte(const DemoAparte&) = delete;
  DemoAparte& operator=(const DemoAparte&) = delete;

  // The demo another process made, from the variables it left in this process's environment
  // (entorno()); that process keeps it running.
  struct DelEntorno {};
  explicit DemoAparte(DelEntorno) {
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (const auto p = v.find('='); v.starts_with("KUVO_DEMO_") && p != std::string_view::npos)
        v_[std::string(v.substr(0, p))] = std::string(v.substr(p + 1));
    }
    exigir(v_.count("KUVO_DEMO_SERVIDOR") > 0, "faltan las variables de la demostración");
  }
  // Its variables as NAME=value, for a process that joins it.
  std::vector<std::string> entorno() const {
    std::vector<std::string> r;
    for (const auto& [k, x] : v_) r.push_back(k + "=" + x);
    return r;
  }

  const std::string& operator[](const char* k) const { return v_.at(k); }

 private:
  std::map<std::string, std::string> v_;
  pid_t pid_ = -1;
  int fin_ = -1;
};

// Tk, libVLC (no sound device and no graphics card under Xvfb) and the demo's services for
// the windows to come; `previo` is the data folder until the first window picks its own.
inline void preparar_programa(const DemoAparte& d, const std::filesystem::path& previo) {
  tk::preparar_x();
  plataforma::acotar_arenas();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), previo);
  app::cargar_vlc(app::VLC_LOCAL);
  exigir(!app::VLC_ERROR, "libVLC no cargó");
  Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none"};
  app::SERVIDOR = d["KUVO_DEMO_SERVIDOR"];
  app::BACKEND = d["KUVO_DEMO_BACKEND"];
  red::poner_bundle(d["KUVO_DEMO_CONFIANZA"]);
  ::setenv("KUVO_DEPORTES", d["KUVO_DEMO_DEPORTES"].c_str(), 1);
  ::setenv("KUVO_CARTELERA", d["KUVO_DEMO_CARTELERA"].c_str(), 1);
  ::setenv("KUVO_XMLTV", d["KUVO_DEMO_XMLTV"].c_str(), 1);
}

// The sign-in page on screen and the demo's account typed in, the cat faces set aside (they
// are a choice of the user's, not a wait of the program), and with `bienvenida_vista` the
// welcome too; the Return is the bench's to press.
inline void escribir_cuenta(App& a, const DemoAparte& d, bool bienvenida_vista = false) {
  const std::string pg = a.esqueleto()->conexion().pg_conexion();
  exigir(hasta([&] { return mapeado(pg); }), "la página de conexión no llegó");
  a.cfg()->set("avatar_elegido", true);
  if (bienvenida_vista) a.cfg()->set("bienvenida_ok", true);
  teclear(a.esqueleto()->conexion().e_user(), d["KUVO_DEMO_USUARIO"]);
  teclear(a.esqueleto()->conexion().e_pass(), d["KUVO_DEMO_CLAVE"]);
}

inline void pulsar_enter(App& a) {
  tk::llamar({"event", "generate", a.esqueleto()->conexion().e_pass(), "<KeyPress>", "-keysym", "Return"});
}

// One sign-in of a new window into the data folder `datos` (the welcome already met with
// `bienvenida_vista`): Return, the Películas choice as soon as the window is signed in, and the
// wall's first cells drawn. `ms` is Return to the browsable wall; `pico` and `final` the
// resident memory (MB) at its peak and once the quiet work settles (the films' suggestion index
// made, then no new peak for 3 s). `asentada` sees the window then, before it closes;
// `al_aparecer` as soon as the wall is browsable, before the quiet work.
struct Entrada {
  double ms, pico, final;
};

inline Entrada entrar_hasta_el_muro(const DemoAparte& d, const std::filesystem::path& datos, bool bienvenida_vista,
                                    const std::function<void(App&)>& asentada = {},
                                    const std::function<void(App&)>& al_aparecer = {}) {
  using reloj = std::chrono::steady_clock;
  app::preparar_carpetas(plataforma::carpeta_programa(), datos);
  app::abrir_registro("/dev/null");
  auto a = std::make_unique<App>();
  escribir_cuenta(*a, d, bienvenida_vista);
  cifras::olvidar_pico();
  const auto t0 = reloj::now();
  pulsar_enter(*a);
  exigir(hasta([&] { return a->sesion()->conectado(); }, 120), "no se conectó");
  a->navegacion()->ir(Seccion::peliculas);
  auto& lista = *a->esqueleto()->browse().lista_items();
  exigir(hasta([&] {
           return a->navegacion()->estado(Seccion::peliculas).cargado && !a->navegacion()->lista_mostrada().entradas.empty() &&
                  !lista.pendiente();
         }, 120),
         "el muro de películas no llegó");
  Entrada r{cifras::ms_desde(t0), 0, 0};
  if (al_aparecer) al_aparecer(*a);
  // The films' suggestion index comes a while after their list, on a worker: among the
  // sign-in's quiet work, which the figures include.
  exigir(hasta([&] {
           return a->detalle()->indices()->de(Seccion::peliculas, a->navegacion()->estado(Seccion::peliculas).lista, {}, false) != nullptr;
         }, 120),
         "el índice de sugerencias de películas no se hizo");
  double pico = cifras::estado_mb("VmHWM:");
  auto quieto = reloj::now();
  const auto tope = reloj::now() + std::chrono::seconds(60);
  while (reloj::now() - quieto < std::chrono::seconds(3) && reloj::now() < tope) {
    bombeo::hasta([] { return false; }, std::chrono::milliseconds(100));
    if (const double p = cifras::estado_mb("VmHWM:"); p > pico + 1) {
      pico = p;
      quieto = reloj::now();
    }
  }
  r.pico = cifras::estado_mb("VmHWM:");
  r.final = cifras::estado_mb("VmRSS:");
  if (asentada) asentada(*a);
  a.reset();
  tk::actualizar();
  // What the closed window left in the allocator goes back to the system, so that the next
  // sign-in starts as the program's first one does.
  ::malloc_trim(0);
  return r;
}

}  // namespace ventana_demo
