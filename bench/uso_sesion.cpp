// Whether a session swells with use: the real main window signs in to the demo (from a child
// process of its own) and is used for --minutos minutes (10 by default): round after round it
// browses the live list, the films wall and the series, plays a channel and a film, opens and
// closes the picture-in-picture box; two rounds switch the profile and two change the theme.
//   rss_tras_ingreso_mb   resident memory once the sign-in's quiet work has settled
//   rss_tras_uso_mb       the same after the use, with nothing playing
//   hilos_max             the most threads seen at once
// Needs an X display (xvfb-run -a bench_uso_sesion); writes only into a temporary folder.
#include "cifras.h"
#include "ventana_demo.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/pip.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/procesos.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

using reloj = std::chrono::steady_clock;
using ventana_demo::exigir;
using ventana_demo::hasta;

class Uso {
 public:
  explicit Uso(App& a) : a_(a) {}

  int hilos_max() const { return hilos_max_; }

  void contar_hilos() { hilos_max_ = std::max(hilos_max_, procesos::hilos()); }

  // The event loop for `ms`, counting threads on the way.
  void esperar(int ms) {
    const auto fin = reloj::now() + std::chrono::milliseconds(ms);
    while (reloj::now() < fin) {
      bombeo::hasta([] { return false; }, std::chrono::milliseconds(200));
      contar_hilos();
    }
  }

  // Resident memory once nothing new has been allocated for 3 s (at most 60 s).
  double asentada() {
    double antes = cifras::estado_mb("VmRSS:");
    auto quieto = reloj::now();
    const auto tope = reloj::now() + std::chrono::seconds(60);
    while (reloj::now() - quieto < std::chrono::seconds(3) && reloj::now() < tope) {
      esperar(250);
      if (const double m = cifras::estado_mb("VmRSS:"); m > antes + 1) {
        antes = m;
        quieto = reloj::now();
      }
    }
    return cifras::estado_mb("VmRSS:");
  }

  // A section's list shown; its i-th title.
  std::shared_ptr<const ItemCatalogo> mostrar(const char* sec, std::size_t i) {
    a_.navegacion()->ir(*seccion_de(sec));
    auto& lista = *a_.esqueleto()->browse().lista_items();
    exigir(hasta([&] {
             return a_.navegacion()->estado(*seccion_de(sec)).cargado && !a_.navegacion()->lista_mostrada().entradas.empty() &&
                    !lista.pendiente();
           }),
           "la lista no llegó");
    const auto& items = a_.navegacion()->estado(*seccion_de(sec)).items();
    exigir(!items.empty(), "la sección está vacía");
    return std::make_shared<const ItemCatalogo>(*items[i % items.size()]);
  }

  void ver(const std::shared_ptr<const ItemCatalogo>& it, int ms) {
    Reproductor& r = *a_.reproductor();
    const double antes = r.jugador()->tiempo();
    r.reproducir(it);
    exigir(hasta([&] { return r.jugador()->tiempo() > 0 && r.jugador()->tiempo() != antes; }, 60), "no se movió la imagen");
    esperar(ms);
  }

  void detener() {
    Reproductor& r = *a_.reproductor();
    r.detener();
    hasta([&] { return !r.vlc_ocupado(); }, 20);
  }

  void ronda(int i) {
    const auto n = static_cast<std::size_t>(i);
    ver(mostrar("live", n), 4000);
    Pip& pip = *a_.pip();
    pip.pip_abrir(mostrar("live", n + 1));
    exigir(hasta([&] { return pip.primera_imagen_ms().has_value(); }, 60), "el recuadro no dio imagen");
    esperar(3000);
    pip.pip_cerrar();
    detener();
    ver(mostrar("vod", n * 7), 4000);
    detener();
    mostrar("series", n * 3);
    a_.navegacion()->ir(Seccion::inicio);
    esperar(2000);
    // Two profile switches and two theme changes in the whole session, with nothing playing
    // (a theme chosen while something plays waits for the stop).
    if (i == 1 || i == 3) {
      a_.perfiles()->cambiar_perfil(i == 1 ? "p1" : "", true);
      esperar(2000);
    }
    if (i == 2 || i == 4) {
      const std::string tema = i == 2 ? "boca" : "grafito";
      a_.cfg()->set("tema", tema);
      a_.aplicar_tema(tema);
      esperar(3000);
    }
  }

 private:
  App& a_;
  int hilos_max_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int minutos = 10;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf("uso: bench_uso_sesion [--minutos M]\n"
                  "La ventana real usada M minutos (10 por omisión) contra la demostración:\n"
                  "  rss_tras_ingreso_mb  memoria residente tras entrar, asentada\n"
                  "  rss_tras_uso_mb      memoria residente tras el uso, sin nada sonando\n"
                  "  hilos_max            el máximo de hilos vistos a la vez\n"
                  "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--minutos") && i + 1 < argc) minutos = std::max(1, std::atoi(argv[++i]));
  }
  try {
    // Before any thread: the demo forks off first, with its videos made.
    const ventana_demo::DemoAparte d(demo::Opciones{}, true);
    const CarpetaTemporal tmp;
    ventana_demo::preparar_programa(d, tmp / "previo");
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "KuvoTV");
    app::abrir_registro("/dev/null");
    auto a = std::make_unique<App>();
    exigir(a->reproductor()->jugador() != nullptr, "sin reproductor");
    ventana_demo::escribir_cuenta(*a, d);
    a->cfg()->set("perfiles", nlohmann::ordered_json::array({{{"id", ""}, {"nombre", "Principal"}}, {{"id", "p1"}, {"nombre", "Ana"}}}));
    ventana_demo::pulsar_enter(*a);
    exigir(hasta([&] { return a->sesion()->conectado(); }, 120), "no se conectó");
    Uso uso(*a);
    const double ingreso = uso.asentada();
    const auto fin = reloj::now() + std::chrono::minutes(minutos);
    for (int i = 0; reloj::now() < fin || i < 5; ++i) uso.ronda(i);
    const double tras_uso = uso.asentada();
    std::printf("rss_tras_ingreso_mb %.0f MB\n", ingreso);
    std::printf("rss_tras_uso_mb %.0f MB\n", tras_uso);
    std::printf("hilos_max %d hilos\n", uso.hilos_max());
    a.reset();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_uso_sesion: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
