// A new user's road through the real main window against the demo (the panel and every other
// service on 127.0.0.1), driven with generated keys and clicks, five times over, each time with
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
#include "fakes/xtream_falso.h"
#include "inicio/ventana/inicio.h"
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

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

void exigir(bool ok, const char* que) {
  if (!ok) throw std::runtime_error(que);
}

bool hasta(const std::function<bool()>& cond, int segundos = 60) {
  return bombeo::hasta(cond, std::chrono::seconds(segundos));
}

bool mapeado(const std::string& w) {
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano();
}

// Types `texto` into the entry w key by key, as the keyboard does.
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
  Ruta(demo::Demo& d, Tiempos& t) : d_(d), t_(t) {}

  void una_vuelta(const std::filesystem::path& datos, int i) {
    app::preparar_carpetas(plataforma::carpeta_programa(), datos);
    app::abrir_registro(app::LOG_FILE);
    const auto t0 = reloj::now();
    auto a = std::make_unique<App>();
    exigir(a->reproductor->jugador() != nullptr, "sin reproductor");
    const std::string pg = a->esqueleto->conexion().pg_conexion;
    exigir(hasta([&] { return mapeado(pg); }), "la página de conexión no llegó");
    t_.arranque.push_back(ms_desde(t0));

    // The face chooser of a first sign-in is a choice of the user's, not a wait of the program.
    a->cfg->set("avatar_elegido", true);
    teclear(a->e_user, d_.cuenta().usuario);
    teclear(a->e_pass, d_.cuenta().clave);
    const auto t1 = reloj::now();
    tk::llamar({"event", "generate", a->e_pass, "<KeyPress>", "-keysym", "Return"});
    exigir(hasta([&] { return lleno(*a); }), "el Inicio no llegó a llenarse");
    t_.entrar.push_back(ms_desde(t1));

    Reproductor& r = *a->reproductor;
    std::atomic<bool> visto{false};
    r.jugador()->al_primer_cuadro([&visto] { visto = true; });

    // Zapping: the channels' list, a click on a row (another channel each round).
    a->navegacion->ir("live");
    auto& lista = *a->esqueleto->browse().lista_items;
    exigir(hasta([&] {
             tk::actualizar(true);
             const auto& s = a->navegacion->estado("live");
             return s.cargado && !a->navegacion->lista_mostrada().entradas.empty() && !lista.pendiente() &&
                    mapeado(a->esqueleto->browse().video);
           }),
           "la lista de canales no llegó");
    visto = false;
    const int fila = 1 + i % 6;
    const auto t2 = reloj::now();
    clic(lista.cv(), 80, fila * lista.row_h + lista.row_h / 2, true);
    exigir(hasta([&] { return visto.load(); }, 30), "el canal no dio imagen");
    t_.zapeo_img.push_back(ms_desde(t2));
    exigir(hasta([&] { return r.jugador()->tiempo() > 0; }, 30), "la imagen del canal no se movió");
    t_.zapeo.push_back(ms_desde(t2));

    // A film: the wall of films, a poster's card, its play button.
    a->navegacion->ir("vod");
    exigir(hasta([&] {
             tk::actualizar(true);
             return a->navegacion->estado("vod").cargado && !a->navegacion->lista_mostrada().entradas.empty() && !lista.pendiente();
           }),
           "el muro de películas no llegó");
    clic(lista.cv(), 80 + (i % 3) * 10, 100, false);
    tk::actualizar();
    std::string jugar;
    exigir(hasta([&] {
             jugar = con_texto(a->esqueleto->browse().f_detalle, "▶  REPRODUCIR");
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
    hasta([&] { return !r._vlc_ocupado(); }, 10);
    a.reset();
    tk::actualizar();
    app::abrir_registro("/dev/null");
  }

 private:
  // Home, hero settled, the rows of films and series drawn with their pictures.
  static bool lleno(App& a) {
    if (!a.sesion->conectado() || a.navegacion->seccion() != "home" || !a.inicio) return false;
    const Inicio& h = *a.inicio;
    if (h.estado_hero == "esqueleto" || h.corridas.trabajando) return false;
    for (const char* f : {"vod", "series"}) {
      const auto& cards = h.filas.at(f).cards;
      if (cards.empty()) return false;
      for (const auto& c : cards) {
        if (c->tipo != "poster") continue;
        // Titles whose panel gives no picture, or a broken one, keep their initials.
        const auto& d = c->item.dato;
        const auto icono = d.find("icon");
        if (icono == d.end() || !icono->is_string()) continue;
        const std::string& url = icono->get_ref<const std::string&>();
        if (!url.starts_with("http") || url.find("/img/rota/") != std::string::npos) continue;
        const auto img = c->fotos.find("img");
        if (img == c->fotos.end() || !img->second) return false;
      }
    }
    return true;
  }

  demo::Demo& d_;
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
    const CarpetaTemporal tmp;
    tk::preparar_x();
    plataforma::acotar_arenas();
    tk::iniciar();
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "previo");
    app::cargar_vlc(app::VLC_LOCAL);
    exigir(!app::VLC_ERROR, "libVLC no cargó");
    // No sound device and no graphics card under Xvfb.
    Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none"};

    demo::Demo d;
    fakes::XtreamFalso::preparar_medios();
    app::SERVIDOR = d.panel().url();
    app::BACKEND = d.backend();
    red::poner_bundle(d.confianza());
    ::setenv("KUVO_DEPORTES", d.deportes().c_str(), 1);
    ::setenv("KUVO_CARTELERA", d.cartelera().c_str(), 1);
    ::setenv("KUVO_XMLTV", d.xmltv().c_str(), 1);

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
  return 0;
}
