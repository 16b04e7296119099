// The sports guide with a week of listings, 300 events a day, from a fake listings page: the
// real window signed in to the fake panel. Prints the median of several openings of the page
// with the listings already held, until its list is drawn, as "guia_primera_pintura_ms value
// ms"; and the median of one search keystroke's filtering over the week's events as
// "guia_filtro_ms value ms". Needs an X display (xvfb-run -a bench_guia); writes only into a
// temporary folder of its own.
#include "bombeo.h"
#include "cifras.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/guia.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "gui/guia_por_dentro.h"
#include "plataforma/carpetas.h"
#include "soporte/carpeta_temporal.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using Reloj = std::chrono::steady_clock;

namespace {

// Returns false when 60 s pass without cond holding; each caller then ends the run with exit code
// 1 and the remaining figures are not printed.
bool hasta(const std::function<bool()>& cond) { return bombeo::hasta(cond, std::chrono::seconds(60)); }

// Writes the date as zero-padded year-month-day: 5 March 2026 gives "2026-03-05". The casts are
// needed because printf's variable arguments cannot take the chrono types. Ten characters and the
// terminator fit in the 16 bytes.
std::string iso(guia::Fecha f) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", int(f.year()), unsigned(f.month()), unsigned(f.day()));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_guia [--veces N]\n"
                          "Una semana de cartelera, 300 eventos por día:\n"
                          "  guia_primera_pintura_ms  de abrir la Guía con la cartelera ya guardada a la lista dibujada (mediana de N)\n"
                          "  guia_filtro_ms           el filtro de una tecla de búsqueda sobre los eventos de la semana\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  CarpetaTemporal tmp;
  tk::preparar_x();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "KuvoTV");
  app::abrir_registro(app::LOG_FILE);

  static const char* LIGAS[] = {"Liga de Primera", "NBA", "ATP Santiago", "Premier League", "MLB", "NFL", "NHL",
                                "Fórmula 1", "UFC", "Copa Libertadores"};
  static const char* EQUIPOS[] = {"Colo Colo", "Audax Italiano", "Cobreloa", "Palestino", "Everton", "Huachipato",
                                  "Lakers", "Celtics", "Arsenal", "Chelsea", "Boca", "River", "Jarry", "Garín"};
  nlohmann::ordered_json dias = nlohmann::ordered_json::array();
  // The same 2,100 events are kept twice: dias becomes the page that the window downloads, semana
  // goes straight to the filter in the second measurement.
  guia::Entradas semana;
  const guia::Fecha hoy = hora_chile::hoy();
  for (int d = 0; d < 7; ++d) {
    // Adding days through sys_days rolls over the end of a month or year: 30 January plus 2 days
    // is 1 February.
    const guia::Fecha f = std::chrono::sys_days(hoy) + std::chrono::days(d);
    nlohmann::ordered_json em = nlohmann::ordered_json::array();
    for (int i = 0; i < 300; ++i) {
      char hora[16];
      // Spreads 300 events over the 1,440 minutes of a day, 4.8 minutes apart and rounded down: i
      // = 1 gives 00:04, i = 150 gives 12:00 and i = 299 gives 23:55, so the hour never reaches
      // 24.
      std::snprintf(hora, sizeof hora, "%02d:%02d", (i * 1440 / 300) / 60, (i * 1440 / 300) % 60);
      // The day shifts the opponent: for i = 0 it is "Colo Colo vs. Audax Italiano" on the first
      // day and "Colo Colo vs. Cobreloa" on the second.
      const std::string ev = std::string(EQUIPOS[i % 14]) + " vs. " + EQUIPOS[(i * 5 + d + 1) % 14];
      em.push_back({{"hora", hora}, {"competencia", LIGAS[i % 10]}, {"evento", ev}, {"plataforma", "ESPN " + std::to_string(i % 4)}});
      // A competition that clasificar does not place is filed under "futbol", so every event has a
      // category.
      semana.push_back(deportes::entrada_guia(hora, ev, LIGAS[i % 10], deportes::clasificar(LIGAS[i % 10]).value_or("futbol")));
    }
    dias.push_back({{"fecha", iso(f)}, {"emisiones", em}});
  }
  fakes::XtreamFalso x;
  fakes::ApiDeportesFalsa api;
  fakes::Guion g;
  g.tipo = "text/html; charset=utf-8";
  // The inner dump writes the days as JSON text; the outer one turns that text into a quoted
  // string with its quotes escaped, so [{"fecha" becomes "[{\"fecha\". The script call needs a
  // string there, not a bare array.
  g.cuerpo = "<script>self.__next_f.push([1," + nlohmann::json(dias.dump()).dump() + "])</script>";
  api.fijar("/cartelera.html", g);
  ::setenv("KUVO_DEPORTES", api.url().c_str(), 1);
  ::setenv("KUVO_CARTELERA", api.url("/cartelera.html").c_str(), 1);
  app::SERVIDOR = x.url();

  auto a = std::make_unique<App>();
  a->cfg()->set("avatar_elegido", true);
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  // The page must be on screen, not merely created, before its fields are filled in. The existence
  // test comes first because winfo fails on an unknown window.
  if (!hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); })) return 1;
  const PaginaConexion& pc = a->esqueleto()->conexion();
  for (auto [e, t] : {std::pair{pc.e_user(), std::string("kuvo")}, std::pair{pc.e_pass(), std::string("prueba")}}) {
    tk::llamar({e, "delete", 0, "end"});
    tk::llamar({e, "insert", 0, t});
  }
  a->sesion()->conectar();
  if (!hasta([&] { return a->sesion()->conectado(); })) {
    std::fprintf(stderr, "no se pudo ingresar\n");
    return 1;
  }
  // The first opening downloads the listings; the measured ones draw what is held.
  a->navegacion()->ir(Seccion::guia);
  // Both parts are needed: the request must have ended, and the list must have something drawn.
  // After this the listings are held and the loop needs no download.
  if (!hasta([&] { return !a->guia()->pidiendo() && !GuiaPorDentro::registro(*a->guia()).empty(); })) {
    std::fprintf(stderr, "la Guía no llegó a dibujarse\n");
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < veces; ++i) {
    // Leaves the guide before each round so that the next ir is a real opening. The update after
    // it keeps the cost of showing the home out of the measured time.
    a->navegacion()->ir(Seccion::inicio);
    tk::actualizar();
    const auto t0 = Reloj::now();
    a->navegacion()->ir(Seccion::guia);
    // There is no waiting here: with the listings held, the list has to be drawn by the time ir
    // returns, and an empty one ends the run.
    if (GuiaPorDentro::registro(*a->guia()).empty()) {
      std::fprintf(stderr, "la lista no se dibujó\n");
      return 1;
    }
    tk::actualizar();
    ms.push_back(cifras::ms_desde(t0));
  }
  std::printf("guia_primera_pintura_ms %.1f ms\n", cifras::mediana(ms));

  std::vector<double> filtro;
  // The first five grow one text as it is typed, from "c" to "colo c"; the others are whole words,
  // the last with two teams.
  const char* consultas[] = {"c", "co", "col", "colo", "colo c", "lakers", "tenis", "arsenal chelsea"};
  for (int r = 0; r < 5; ++r)
    for (const char* q : consultas) {
      // Times the search alone, without the window or any drawing. Five rounds of eight queries
      // give 40 samples, and the median is taken over all of them together, not per query.
      const auto t0 = Reloj::now();
      const auto pos = guia::buscar(semana, q);
      filtro.push_back(cifras::ms_desde(t0));
      // Matches can never outnumber the events; the test also makes use of the result of the timed
      // call.
      if (pos.size() > semana.size()) return 1;
    }
  std::printf("guia_filtro_ms %.2f ms\n", cifras::mediana(filtro));
  a.reset();
  cifras::imprimir_carga();
  return 0;
}
