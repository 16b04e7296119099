// From the sign-in to the home's first full paint, with the lists of a 280,000-title account
// (50,000 channels, 200,000 films, 30,000 series) in the list cache: the hero shows the fake
// sports API's match and the rows of the newest films and series are drawn. The real window
// against the fake panel and the fake sports API, several sign-ins; prints the median as
// "inicio_primera_pintura_ms value ms". Then, with every row of the home full, one wheel notch
// over the home (the event, its first eased step and the canvas redrawn), many times: the
// median as "inicio_paso_rueda_ms value ms". Needs an X display (xvfb-run -a bench_inicio);
// writes only into a temporary folder of its own.
#include "bombeo.h"
#include "cifras.h"
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "catalogo/cache.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "plataforma/carpetas.h"
#include "soporte/carpeta_temporal.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

using cifras::mediana;
using cifras::ms_desde;

// Pumps events until cond holds (60 s at most).
bool hasta(const std::function<bool()>& cond) { return bombeo::hasta(cond, std::chrono::seconds(60)); }

}  // namespace

int main(int argc, char** argv) {
  int veces = 3;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_inicio [--veces N]\n"
                          "Mediana de N ingresos (3 por omisión) con las listas de 280.000 títulos en la caché:\n"
                          "  inicio_primera_pintura_ms  del ingreso a la primera pintura completa del Inicio\n"
                          "  inicio_paso_rueda_ms       un paso de la rueda sobre el Inicio con todas las filas llenas\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  CarpetaTemporal tmp;
  // The display and Tk are made ready before any window is built, and the folders are pointed at
  // the temporary one before the log is opened.
  tk::preparar_x();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "KuvoTV");
  app::abrir_registro(app::LOG_FILE);

  fakes::XtreamFalso x;
  fakes::ApiDeportesFalsa api;
  ::setenv("KUVO_DEPORTES", api.url().c_str(), 1);
  // One match in state "in", Colo-Colo 1 Everton 0. The waits below require the hero to show a
  // match, so without this answer they would run out their 60 s.
  api.fijar(fakes::ruta_marcador("soccer/chi.1"),
            fakes::json(R"({"events": [{"id": "1", "name": "Everton at Colo-Colo", "date": ")" + fakes::iso_desde_ahora(-30) +
                        R"(", "competitions": [{"date": ")" + fakes::iso_desde_ahora(-30) +
                        R"(", "status": {"type": {"state": "in"}}, "competitors": [
                          {"homeAway": "home", "score": "1", "team": {"displayName": "Colo-Colo"}},
                          {"homeAway": "away", "score": "0", "team": {"displayName": "Everton"}}]}]}]})"));
  app::SERVIDOR = x.url();

  auto a = std::make_unique<App>();
  // Fills in the fields and starts the sign-in, but does not wait for it to finish: true means
  // only that it was started, and each caller then waits for the state it needs. False means the
  // sign-in page was not on screen within 60 s.
  const auto entrar = [&] {
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    if (!hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); })) return false;
    const PaginaConexion& pc = a->esqueleto()->conexion();
    for (auto [e, t] : {std::pair{pc.e_user(), std::string("kuvo")}, std::pair{pc.e_pass(), std::string("prueba")}}) {
      tk::llamar({e, "delete", 0, "end"});
      tk::llamar({e, "insert", 0, t});
    }
    a->sesion()->conectar();
    return true;
  };
  // A first sign-in gives the server address the list cache is keyed by.
  if (!entrar() || !hasta([&] { return a->sesion()->conectado(); })) {
    std::fprintf(stderr, "no se pudo ingresar\n");
    return 1;
  }
  // Copied out while the session is still open; the lists saved below are filed under this address
  // and the user "kuvo", the same user that entrar types.
  const std::string base = a->sesion()->base();
  a->sesion()->cerrar_sesion();
  {
    // The block frees the generated catalogue before the timing starts; the sign-ins then have
    // only the saved lists to work from.
    fakes::OpcionesCatalogo op;
    op.canales = 50000;
    op.peliculas = 200000;
    op.series = 30000;
    const fakes::CatalogoXtream cat(op);
    // Each tuple gives the list's name in the cache, the action for its categories and the action
    // for its titles.
    for (const auto& [s, ac, ai] : {std::tuple{"live", "get_live_categories", "get_live_streams"},
                                    std::tuple{"vod", "get_vod_categories", "get_vod_streams"},
                                    std::tuple{"series", "get_series_categories", "get_series"}})
      cache::guardar(app::CACHE_DIR, base, "kuvo", s, cat.lista_json(ac), std::string_view(cat.lista_json(ai)));
  }

  std::vector<double> ms;
  for (int i = 0; i < veces; ++i) {
    // Waits, outside the timed span, for the previous session to finish closing; entrar needs the
    // sign-in page back.
    if (!hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; })) {
      std::fprintf(stderr, "la sesión no se cerró\n");
      return 1;
    }
    // The clock starts before entrar, so filling in the two fields is counted along with the
    // sign-in itself.
    const auto t0 = Reloj::now();
    if (!entrar()) {
      std::fprintf(stderr, "la página de conexión no apareció\n");
      return 1;
    }
    const bool ok = hasta([&] {
      // The order matters: the home is dereferenced on the next line, so a null inicio() has to be
      // ruled out here.
      if (!a->sesion()->conectado() || a->navegacion()->seccion() != Seccion::inicio || !a->inicio()) return false;
      const InicioPorDentro h(*a->inicio());
      return h.estado_hero == inicio::EstadoHero::partido && !h.filas.at(inicio::Fila::peliculas).cards.empty() && !h.filas.at(inicio::Fila::series).cards.empty();
    });
    if (!ok) {
      std::fprintf(stderr, "el Inicio no llegó a pintarse entero\n");
      return 1;
    }
    tk::actualizar();
    ms.push_back(ms_desde(t0));
    // Also done after the last round, so the wheel part below begins with a sign-in of its own.
    a->sesion()->cerrar_sesion();
  }
  std::sort(ms.begin(), ms.end());
  // With the default three sign-ins this is index 1, the middle one; with an even count such as
  // four it is index 2, the higher of the two middle values.
  std::printf("inicio_primera_pintura_ms %.0f ms\n", ms[ms.size() / 2]);

  // The wheel over a home whose nine rows are all full.
  if (!hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }) || !entrar() ||
      !hasta([&] {
        // Stricter than the wait above: at least 20 films and one live match are needed as
        // material to fill the rows, and the home's background runs must be over before the rows
        // are overwritten.
        if (!a->sesion()->conectado() || a->navegacion()->seccion() != Seccion::inicio || !a->inicio()) return false;
        const InicioPorDentro i(*a->inicio());
        return i.estado_hero == inicio::EstadoHero::partido && i.filas.at(inicio::Fila::peliculas).cards.size() >= 20 && !i.filas.at(inicio::Fila::en_vivo).cards.empty() &&
               !i.corridas.trabajando;
      })) {
    std::fprintf(stderr, "el Inicio no llegó a pintarse entero\n");
    return 1;
  }
  InicioPorDentro ini(*a->inicio());
  std::vector<Inicio::ItemFila> pelis, partidos;
  // The items are copied, as is the match below, because poner_fila later replaces the contents of
  // the very rows they come from.
  for (const auto& t : ini.filas.at(inicio::Fila::peliculas).cards) pelis.push_back(t->item);
  const Inicio::ItemFila partido = ini.filas.at(inicio::Fila::en_vivo).cards.front()->item;
  for (int i = 0; i < 12; ++i) {
    partidos.push_back(partido);
    // Gives the twelve copies of one match different keys, ending in "#0" to "#11", so that they
    // stand as separate cards.
    partidos.back().key += "#" + std::to_string(i);
  }
  // Rows of match cards get the twelve matches and all the others get the films, so no row is left
  // with what the sign-in put there.
  for (const auto& f : Inicio::FILAS)
    ini.poner_fila(f.fila, f.tipo == inicio::TipoTarjeta::partido ? partidos : pelis, true);
  // The new size has to be processed before layout runs, or the rows would be laid out for the old
  // window.
  tk::llamar({"wm", "geometry", ".", "1280x720"});
  tk::actualizar();
  ini.layout();
  tk::actualizar();
  const std::string cv = ini.cv;
  // Half the canvas's width and height: the pointer position for the wheel events, at its centre.
  const int px = tk::llamar({"winfo", "width", cv}).entero() / 2, py = tk::llamar({"winfo", "height", cv}).entero() / 2;
  std::vector<double> pasos;
  bool abajo = true;
  for (int i = 0; i < 60; ++i) {
    // The canvas coordinate at the top edge of the view, that is, how far the home is scrolled.
    const double v = tk::llamar({cv, "canvasy", 0}).real();
    if (v <= 0) abajo = true;
    // Turns back at the bottom, where 2 * py stands for the visible height and 1 allows for
    // rounding. With a total of 3000 and a height of 700, scrolling goes up again from 2299. This
    // keeps every notch moving the page instead of pushing against an end.
    if (v >= ini.total - 2 * py - 1) abajo = false;
    const int rx = tk::llamar({"winfo", "rootx", cv}).entero() + px, ry = tk::llamar({"winfo", "rooty", cv}).entero() + py;
    const auto t0 = Reloj::now();
    // Under X11 the wheel arrives as buttons: 5 scrolls down and 4 scrolls up.
    tk::llamar({"event", "generate", cv, abajo ? "<Button-5>" : "<Button-4>", "-x", px, "-y", py, "-rootx", rx, "-rooty", ry});
    tk::actualizar(true);
    pasos.push_back(ms_desde(t0));
    // The rest of the eased scroll runs outside the timed span; the next notch starts only when it
    // has finished, so each sample begins from rest.
    if (!hasta([&] { return !ini.sy_job.pendiente(); })) {
      std::fprintf(stderr, "el desplazamiento no terminó\n");
      return 1;
    }
  }
  // Twelve is the size of the smaller filling, the matches. A row with fewer cards was refilled or
  // emptied meanwhile, and the figure would no longer be that of a full home, so it is not
  // printed.
  for (const auto& f : Inicio::FILAS)
    if (ini.filas.at(f.fila).cards.size() < 12) {
      std::fprintf(stderr, "la fila %s se vació durante la medición\n", std::string(inicio::etiqueta(f.fila)).c_str());
      return 1;
    }
  std::printf("inicio_paso_rueda_ms %.2f ms\n", mediana(pasos));
  a.reset();
  cifras::imprimir_carga();
  return 0;
}
