// The statistics page with a league of 20 teams already held by the statistics reader: the
// real window signed in to the fake panel. Prints the median of several loads of the league,
// from asking for it to its table drawn with its rows, as "estadisticas_tabla_ms value ms".
// Needs an X display (xvfb-run -a bench_estadisticas); writes only into a temporary folder of
// its own.
#include "bombeo.h"
#include "cifras.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/estadisticas.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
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

// Pumps window events until cond holds, for 60 s at most. The callers take false as a failed run
// and end with exit code 1, so a stuck window yields no figure.
bool hasta(const std::function<bool()>& cond) { return bombeo::hasta(cond, std::chrono::seconds(60)); }

// Walks every item of the canvas and counts the tags that start with "fila_". It counts tags, not
// rows, so an item with two such tags adds two; the callers only compare the result with zero.
std::size_t filas_dibujadas(const std::string& cv) {
  std::size_t n = 0;
  for (const auto& i : tk::llamar({cv, "find", "all"}).elementos())
    for (const auto& t : tk::llamar({cv, "gettags", i}).elementos())
      if (t.str().starts_with("fila_")) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 9;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_estadisticas [--veces N]\n"
                          "Una liga de 20 equipos ya guardada por el lector de estadísticas:\n"
                          "  estadisticas_tabla_ms  de pedir la liga a su tabla dibujada (mediana de N)\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en una carpeta temporal propia.\n"))
    return 0;
  // Declared before the fakes and the window, so on every return it is destroyed after them, while
  // nothing of theirs still needs the folder.
  CarpetaTemporal tmp;
  tk::preparar_x();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), tmp / "KuvoTV");
  app::abrir_registro(app::LOG_FILE);

  // Rank i gets 40 - i in each of the other six columns: team 1 shows 39 and team 20 shows 20.
  // Teams 1 to 3 carry the green note, 4 to 20 the red one.
  nlohmann::json entradas = nlohmann::json::array();
  for (int i = 1; i <= 20; ++i) {
    nlohmann::json stats = nlohmann::json::array({{{"name", "rank"}, {"displayValue", std::to_string(i)}}});
    for (const char* k : {"gamesPlayed", "wins", "ties", "losses", "pointDifferential", "points"})
      stats.push_back({{"name", k}, {"displayValue", std::to_string(40 - i)}});
    entradas.push_back({{"team", {{"id", std::to_string(i)}, {"displayName", "Club Deportivo " + std::to_string(i)}}},
                        {"note", {{"color", i < 4 ? "#00AA00" : "#AA0000"}, {"description", i < 4 ? "Libertadores" : "Descenso"}}},
                        {"stats", stats}});
  }
  fakes::XtreamFalso x;
  fakes::ApiDeportesFalsa api;
  api.fijar(fakes::ruta_posiciones("soccer/chi.1"), fakes::json(nlohmann::json{{"standings", {{"entries", entradas}}}}.dump()));
  api.fijar(fakes::ruta_marcador("soccer/chi.1"), fakes::json(R"({"events": []})"));
  ::setenv("KUVO_DEPORTES", api.url().c_str(), 1);
  // Both fake servers are running, with their answers set, before the window is built and can ask
  // for anything.
  app::SERVIDOR = x.url();

  auto a = std::make_unique<App>();
  a->cfg()->set("avatar_elegido", true);
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  // Existence is tested first because Tk raises an error when winfo ismapped is given a window
  // that does not exist.
  if (!hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); })) return 1;
  const PaginaConexion& pc = a->esqueleto()->conexion();
  for (auto [e, t] : {std::pair{pc.e_user(), std::string("kuvo")}, std::pair{pc.e_pass(), std::string("prueba")}}) {
    // Whatever the field already holds is cleared, since insert at 0 would put the new text in
    // front of it.
    tk::llamar({e, "delete", 0, "end"});
    tk::llamar({e, "insert", 0, t});
  }
  a->sesion()->conectar();
  if (!hasta([&] { return a->sesion()->conectado(); })) {
    std::fprintf(stderr, "no se pudo ingresar\n");
    return 1;
  }
  PaginaEstadisticas& s = *a->stats();
  // The first showing fetches the table; the measured loads find it in the reader's memory.
  a->navegacion()->ir(Seccion::estadisticas);
  // The table must have arrived, loading must be over and rows must be on the canvas; only then
  // does the timed loop start from a finished page.
  if (!hasta([&] { return s.estado().tabla && !s.estado().cargando && filas_dibujadas(s.lienzo()) > 0; })) {
    std::fprintf(stderr, "la tabla no llegó a dibujarse\n");
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < veces; ++i) {
    // Drains the events left by the previous round, so their cost does not fall inside this one.
    tk::actualizar();
    const auto t0 = Reloj::now();
    s.stats_liga(s.estado().liga);
    if (!hasta([&] { return !s.estado().cargando && filas_dibujadas(s.lienzo()) > 0; })) {
      std::fprintf(stderr, "la tabla no se dibujó\n");
      return 1;
    }
    // Still inside the timed span, so the redraw that follows the rows' creation is part of the
    // figure.
    tk::actualizar();
    ms.push_back(cifras::ms_desde(t0));
  }
  std::printf("estadisticas_tabla_ms %.1f ms\n", cifras::mediana(ms));
  // The window goes here, while both fakes are still alive to answer it, and before the load is
  // printed.
  a.reset();
  cifras::imprimir_carga();
  return 0;
}
