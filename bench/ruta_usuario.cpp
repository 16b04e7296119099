// A new user's road through the real main window against the demo (the panel and every other
// service on 127.0.0.1, from a child process of its own), driven with generated keys and clicks, five times over, each time with
// a data folder of its own (so every sign-in is a first one):
//   arranque_a_conexion_ms    from building the window to the sign-in page on screen (the
//                             splash's time included)
//   entrar_a_inicio_lleno_ms  from Return in the password field to a filled home (the hero
//                             settled, the rows of films and series drawn, every poster the
//                             panel has on screen)
//   zapeo_ms                  from the click on a channel of the list to a moving picture
//   pelicula_ms               from the film card's play button to a moving picture
// "Moving" is the player's clock past zero after the first picture; the first picture alone is
// printed beside each (…_primera_imagen_ms). Medians. Needs an X display (xvfb-run -a
// bench_ruta_usuario); writes only into a temporary folder of its own.
#include "cifras.h"
#include "ventana_demo.h"
#include "app/registro.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "soporte/carpeta_temporal.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What libVLC's modules keep past their unloading is not the benchmark's concern.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

using cifras::mediana;
using cifras::ms_desde;
using reloj = std::chrono::steady_clock;
using ventana_demo::DemoAparte;
using ventana_demo::exigir;
using ventana_demo::hasta;
using ventana_demo::mapeado;

// The descendant of `raiz` whose -text is `texto`, or "".
std::string con_texto(const std::string& raiz, const std::string& texto) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    const std::string w = h.str();
    try {
      if (tk::llamar({w, "cget", "-text"}).str() == texto && mapeado(w)) return w;
    } catch (const tk::Error&) {
    }
    if (std::string r = con_texto(w, texto); !r.empty()) return r;
  }
  return {};
}

void clic(const std::string& w, int x, int y, bool soltar) {
  tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", x, "-y", y});
  if (soltar) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", x, "-y", y});
}

struct Tiempos {
  std::vector<double> arranque, entrar, zapeo, zapeo_img, peli, peli_img;
};

class Ruta {
 public:
  Ruta(const DemoAparte& d, Tiempos& t) : d_(d), t_(t) {}

  void una_vuelta(const std::filesystem::path& datos, int i) {
    app::preparar_carpetas(plataforma::carpeta_programa(), datos);
    app::abrir_registro(app::LOG_FILE);
    const auto t0 = reloj::now();
    auto a = std::make_unique<App>();
    exigir(a->reproductor()->jugador() != nullptr, "sin reproductor");
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    exigir(hasta([&] { return mapeado(pg); }), "la página de conexión no llegó");
    t_.arranque.push_back(ms_desde(t0));

    ventana_demo::escribir_cuenta(*a, d_);
    const auto t1 = reloj::now();
    ventana_demo::pulsar_enter(*a);
    exigir(hasta([&] { return lleno(*a); }), "el Inicio no llegó a llenarse");
    t_.entrar.push_back(ms_desde(t1));

    Reproductor& r = *a->reproductor();
    std::atomic<bool> visto{false};
    r.jugador()->al_primer_cuadro([&visto] { visto = true; });

    // Zapping: the channels' list, a click on a row (another channel each round).
    a->navegacion()->ir(Seccion::vivo);
    auto& lista = *a->esqueleto()->browse().lista_items();
    exigir(hasta([&] {
             tk::actualizar(true);
             const auto& s = a->navegacion()->estado(Seccion::vivo);
             return s.cargado && !a->navegacion()->lista_mostrada().entradas.empty() && !lista.pendiente() &&
                    mapeado(a->esqueleto()->browse().video());
           }),
           "la lista de canales no llegó");
    visto = false;
    const int fila = 1 + i % 6;
    const auto t2 = reloj::now();
    clic(lista.cv(), 80, fila * lista.alto_fila() + lista.alto_fila() / 2, true);
    exigir(hasta([&] { return visto.load(); }, 30), "el canal no dio imagen");
    t_.zapeo_img.push_back(ms_desde(t2));
    exigir(hasta([&] { return r.jugador()->tiempo() > 0; }, 30), "la imagen del canal no se movió");
    t_.zapeo.push_back(ms_desde(t2));

    // A film: the wall of films, a poster's card, its play button.
    a->navegacion()->ir(Seccion::peliculas);
    exigir(hasta([&] {
             tk::actualizar(true);
             return a->navegacion()->estado(Seccion::peliculas).cargado && !a->navegacion()->lista_mostrada().entradas.empty() && !lista.pendiente();
           }),
           "el muro de películas no llegó");
    clic(lista.cv(), 80 + (i % 3) * 10, 100, false);
    tk::actualizar();
    std::string jugar;
    exigir(hasta([&] {
             jugar = con_texto(a->esqueleto()->browse().f_detalle(), "▶  REPRODUCIR");
             return !jugar.empty();
           }),
           "la ficha de la película no mostró su botón");
    visto = false;
    const auto t3 = reloj::now();
    clic(jugar, 4, 4, true);
    exigir(hasta([&] { return visto.load(); }, 30), "la película no dio imagen");
    t_.peli_img.push_back(ms_desde(t3));
    exigir(hasta([&] { return r.jugador()->tiempo() > 0; }, 30), "la imagen de la película no se movió");
    t_.peli.push_back(ms_desde(t3));

    r.detener();
    hasta([&] { return !r.vlc_ocupado(); }, 10);
    a.reset();
    tk::actualizar();
    app::abrir_registro("/dev/null");
  }

 private:
  // Home, hero settled, the rows of films and series drawn with their pictures.
  static bool lleno(App& a) {
    if (!a.sesion()->conectado() || a.navegacion()->seccion() != Seccion::inicio || !a.inicio()) return false;
    const InicioPorDentro h(*a.inicio());
    if (h.estado_hero == inicio::EstadoHero::cargando || h.corridas.trabajando) return false;
    for (const inicio::Fila f : {inicio::Fila::peliculas, inicio::Fila::series}) {
      const auto& cards = h.filas.at(f).cards;
      if (cards.empty()) return false;
      for (const auto& c : cards) {
        if (c->tipo != inicio::TipoTarjeta::poster) continue;
        // Titles whose panel gives no picture, or a broken one, keep their initials.
        const std::string_view url = c->item.registro.icono();
        if (!url.starts_with("http") || url.find("/img/rota/") != std::string_view::npos) continue;
        const auto img = c->fotos.find(Inicio::RolTarjeta::imagen);
        if (img == c->fotos.end() || !img->second) return false;
      }
    }
    return true;
  }

  const DemoAparte& d_;
  Tiempos& t_;
};

}  // namespace

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_ruta_usuario [--veces N]\n"
                          "Medianas de N recorridos (5 por omisión) de la ventana real contra la demostración:\n"
                          "  arranque_a_conexion_ms          de armar la ventana a la página de conexión\n"
                          "  entrar_a_inicio_lleno_ms        de Enter en la contraseña al Inicio lleno\n"
                          "  zapeo_primera_imagen_ms         del clic en un canal a su primera imagen\n"
                          "  zapeo_ms                        del clic en un canal a la imagen en movimiento\n"
                          "  pelicula_primera_imagen_ms      del botón de la ficha a la primera imagen\n"
                          "  pelicula_ms                     del botón de la ficha a la imagen en movimiento\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  try {
    // Before any thread: the demo forks off first, with its videos made.
    const DemoAparte d(demo::Opciones{}, true);
    const CarpetaTemporal tmp;
    ventana_demo::preparar_programa(d, tmp / "previo");

    Tiempos t;
    Ruta ruta(d, t);
    for (int i = 0; i < veces; ++i) ruta.una_vuelta(tmp / ("KuvoTV" + std::to_string(i)), i);
    std::printf("arranque_a_conexion_ms %.0f ms\n", mediana(t.arranque));
    std::printf("entrar_a_inicio_lleno_ms %.0f ms\n", mediana(t.entrar));
    std::printf("zapeo_primera_imagen_ms %.0f ms\n", mediana(t.zapeo_img));
    std::printf("zapeo_ms %.0f ms\n", mediana(t.zapeo));
    std::printf("pelicula_primera_imagen_ms %.0f ms\n", mediana(t.peli_img));
    std::printf("pelicula_ms %.0f ms\n", mediana(t.peli));
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_ruta_usuario: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
