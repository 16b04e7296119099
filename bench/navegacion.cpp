// From the list cache to a browsable section, on the fake panel's catalogue of 50,000
// channels, 200,000 films and 30,000 series: the cache read, the section's records,
// categories and groups, and the item column's first contents; then a search-box keystroke
// over the whole catalogue (the pause before applying excluded) and the peak memory.
#include "cifras.h"
#include "catalogo/cache.h"
#include "catalogo/columna.h"
#include "catalogo/secciones.h"
#include "deportes/cartelera.h"
#include "fakes/xtream_falso.h"
#include "soporte/carpeta_temporal.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using cifras::mediana;
using cifras::ms_desde;

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

const char* SERVIDOR = "http://127.0.0.1:1";
const char* USUARIO = "bench";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::printf("uso: %s\n  Cifras de la carga de secciones desde la caché de listas (una por línea: nombre valor "
                "unidad). Escribe solo en una carpeta temporal propia, que borra al salir.\n",
                argv[0]);
    return std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ? 0 : 2;
  }
  CarpetaTemporal tmp;
  // The catalogue is made and cached by a child process, so that the peak memory below is the
  // browse views' own.
  if (const pid_t hijo = fork(); hijo == 0) {
    fakes::OpcionesCatalogo op;
    op.canales = 50000;
    op.peliculas = 200000;
    op.series = 30000;
    const fakes::CatalogoXtream cat(op);
    for (const auto& a : {std::tuple{"live", "get_live_categories", "get_live_streams"},
                          std::tuple{"vod", "get_vod_categories", "get_vod_streams"},
                          std::tuple{"series", "get_series_categories", "get_series"}}) {
      cache::guardar(tmp.ruta(), SERVIDOR, USUARIO, std::get<0>(a), cat.lista_json(std::get<1>(a)),
                     std::string_view(cat.lista_json(std::get<2>(a))));
    }
    _exit(0);
  } else {
    int st = 0;
    if (hijo < 0 || waitpid(hijo, &st, 0) != hijo || !WIFEXITED(st) || WEXITSTATUS(st) != 0) return 1;
  }
  const catalogo::Lector corto = [](std::string_view n) { return cartelera::nombre_corto(n); };
  const catalogo::Lector calidad = [](std::string_view n) { return cartelera::calidad(n); };
  const catalogo::Prueba evento = [](std::string_view n) { return cartelera::es_evento(n); };

  std::map<std::string, std::vector<double>> tiempos, leer, procesar;
  std::vector<double> juntas;
  secciones::PorSeccion datos;
  columna::NombresCat nombres;
  for (int ronda = 0; ronda < 5; ++ronda) {
    // The previous round's lists are freed after the timing: a first load has none to free.
    std::vector<secciones::Publicado> viejas;
    for (auto& [s, d] : datos) viejas.push_back(std::move(d.lista));
    double total = 0;
    for (const char* s : {"live", "vod", "series"}) {
      const auto t0 = Reloj::now();
      auto copia = cache::leer(tmp.ruta(), SERVIDOR, USUARIO, s);
      if (!copia) {
        std::fprintf(stderr, "sin copia de %s\n", s);
        return 1;
      }
      leer[s].push_back(ms_desde(t0));
      const auto t1 = Reloj::now();
      auto r = secciones::procesar(copia->cats, std::make_shared<const std::vector<ItemCatalogo>>(std::move(copia->items)),
                                   true);
      const Seccion sec = *seccion_de(s);
      for (auto& [id, n] : r.nombres) nombres[{sec, id}] = n;
      auto& d = datos[sec];
      d.lista = r.contenido;
      d.cargado = true;
      procesar[s].push_back(ms_desde(t1));
      columna::Estado e;
      e.seccion = sec;
      e.datos = &datos;
      e.cat_nombre = &nombres;
      e.corto = corto;
      e.calidad = calidad;
      e.es_evento = evento;
      const auto c = columna::contenido(e);
      const double ms = ms_desde(t0);
      if (!c || c->entradas.empty()) return 1;
      tiempos[s].push_back(ms);
      total += ms;
    }
    juntas.push_back(total);
  }
  for (const char* s : {"live", "vod", "series"}) {
    std::printf("cache_a_navegable_%s_ms %.1f ms\n", s, mediana(tiempos[s]));
    std::printf("cache_leer_%s_ms %.1f ms\n", s, mediana(leer[s]));
    std::printf("procesar_%s_ms %.1f ms\n", s, mediana(procesar[s]));
  }
  std::printf("cache_a_navegable_ms %.1f ms\n", mediana(juntas));

  // A keystroke in the search view, with the index of the three lists built.
  std::vector<const ItemCatalogo*> todos;
  for (const Seccion s : SECCIONES_MEDIA) todos.insert(todos.end(), datos[s].items().begin(), datos[s].items().end());
  const auto t0 = Reloj::now();
  busqueda::Indice ix(todos, busqueda::clave_item);
  std::printf("indice_busqueda_ms %.1f ms\n", ms_desde(t0));
  std::vector<double> teclas;
  const std::string frase = "la casa de papel";
  for (std::size_t n = 1; n <= frase.size(); ++n) {
    columna::Estado e;
    e.seccion = Seccion::busqueda;
    e.txt = frase.substr(0, n);
    e.datos = &datos;
    e.cat_nombre = &nombres;
    e.indice = &ix;
    const auto t = Reloj::now();
    const auto c = columna::contenido(e);
    teclas.push_back(ms_desde(t));
  }
  std::printf("busqueda_tecla_ms %.1f ms\n", mediana(teclas));
  std::printf("busqueda_tecla_max_ms %.1f ms\n", *std::max_element(teclas.begin(), teclas.end()));
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("rss_mb %.0f MB\n", static_cast<double>(u.ru_maxrss) / 1024.0);
  cifras::imprimir_carga();
  return 0;
}
