// Searching on the demo in the real main window, as a new user meets it: the statistics
// page's team search with a ranking open finds the team of another sport, its "Ver sus
// partidos en la Guía" gives the program-wide search as if the name had been typed.
#include "con_demo.h"

#include "deportes/estadisticas.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "gui/gestos.h"
#include "ui/barra_superior.h"
#include "app/constantes.h"
#include "ui/estilo.h"
#include "ui/lista.h"
#include "ui/rail.h"

#include <string>

using con_demo::etiqueta_bajo;
using gestos::clic;
using nucleo::bombear_hasta;

namespace {

class BusquedaDemo : public con_demo::ConDemo {
 protected:
  PaginaEstadisticas& s() { return *a->stats(); }
  const PaginaEstadisticas::Estado& st() { return s().estado(); }
  bool cargada(const std::string& liga) { return st().liga.id == liga && !st().cargando && (st().tabla || st().copa); }
  std::string con_texto(const std::string& raiz, const std::string& t) {
    return etiqueta_bajo(raiz, [&](const std::string& x) { return x == t; });
  }
  std::string caja() { return a->esqueleto()->barra().e_buscar(); }
};

TEST_F(BusquedaDemo, UnEquipoBuscadoConElRankingAbiertoYSusPartidosComoEscritos) {
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::estadisticas) clic(a->esqueleto()->rail().boton(Seccion::estadisticas)->fila);
    return a->navegacion()->seccion() == Seccion::estadisticas && !st().cargando;
  }, 30000));
  // The ATP ranking open, through the tennis chip.
  std::string w = con_texto(s().izquierda(), "Tenis");
  ASSERT_FALSE(w.empty());
  clic(w);
  ASSERT_TRUE(bombear_hasta([&] { return !con_texto(s().izquierda(), "Ranking ATP").empty(); }));
  clic(con_texto(s().izquierda(), "Ranking ATP"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("atp"); }, 30000));

  // A team of another sport: found by the remote search once the typing pauses.
  tk::llamar({"set", s().var_busqueda(), "boca"});
  const auto resultado = [&] {
    return etiqueta_bajo(s().izquierda(), [](const std::string& x) { return x.starts_with("Boca Juniors  ·  "); });
  };
  ASSERT_TRUE(bombear_hasta([&] { return !resultado().empty(); }, 20000))
      << con_demo::texto_de_etiqueta(etiqueta_bajo(s().izquierda(), [](const std::string& x) { return !x.empty(); }));
  clic(resultado());
  // Its competition opens with the team chosen.
  ASSERT_TRUE(bombear_hasta([&] {
    return !st().cargando && (st().tabla || st().copa) && st().equipo && st().equipo->nombre == "Boca Juniors";
  }, 30000)) << st().liga.id;

  // Its matches: the program-wide search shows the name as typed text, with its results.
  ASSERT_TRUE(bombear_hasta([&] { return !con_texto(s().panel(), "Ver sus partidos en la Guía").empty(); }));
  clic(con_texto(s().panel(), "Ver sus partidos en la Guía"));
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::busqueda; }));
  EXPECT_EQ(tk::llamar({caja(), "get"}).str(), "Boca Juniors");
  EXPECT_EQ(tk::llamar({caja(), "cget", "-foreground"}).str(), app::C["blanco"]) << "typed text, not the grey hint";
  ASSERT_TRUE(bombear_hasta([&] { return !a->navegacion()->lista_mostrada().entradas.empty(); }, 20000))
      << a->navegacion()->lista_mostrada().vacio;
  const auto n = a->navegacion()->lista_mostrada().entradas.size();
  // A click in the box keeps the name and its results.
  clic(caja());
  tk::llamar({"focus", "-force", caja()});
  tk::actualizar();
  EXPECT_EQ(tk::llamar({caja(), "get"}).str(), "Boca Juniors");
  nucleo::bombear_durante(300);
  EXPECT_EQ(a->navegacion()->lista_mostrada().entradas.size(), n);
}

}  // namespace
