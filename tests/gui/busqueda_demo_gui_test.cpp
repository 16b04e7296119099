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
#include "ui/pagina_browse.h"
#include "ui/rail.h"
#include "gui/teclado_x.h"
#include "app/entorno_nucleo.h"

#include <string>
#include <vector>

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

// A film's card opened by keys from the search results has its buttons and its ✕ on screen from
// its first frame, and they stay there while its pictures and its suggestions arrive.
TEST_F(BusquedaDemo, UnaPeliculaDeLosResultadosMuestraSusBotonesDesdeElPrimerCuadro) {
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::busqueda) clic(a->esqueleto()->rail().boton(Seccion::busqueda)->fila);
    return a->navegacion()->seccion() == Seccion::busqueda;
  }, 30000));
  const auto& peli = demo_->panel().catalogo().entradas(fakes::Seccion::peliculas).at(0);
  a->navegacion()->ph_in();
  tk::llamar({caja(), "insert", "end", peli.nombre});
  a->navegacion()->buscar_cambio();
  long fila = -1;
  ASSERT_TRUE(bombear_hasta([&] {
    const auto& e = a->navegacion()->lista_mostrada().entradas;
    for (std::size_t i = 0; i < e.size() && fila < 0; ++i)
      if (e[i].it && e[i].it->tipo() == TipoItem::pelicula && e[i].it->id() == std::to_string(peli.id))
        fila = static_cast<long>(i);
    return fila >= 0;
  }, 20000));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  a->esqueleto()->browse().lista_items()->sel_a(fila);
  // The card's buttons and its cross leaving the screen once shown.
  const std::string cv = a->esqueleto()->browse().f_detalle() + ".cv";
  int quitados = 0;
  bool vistos = false;
  std::string visto_que;
  const auto suyos = [&](const std::string& w) {
    return tk::existe(cv) && (w == cv + ".act" || tk::llamar({"winfo", "parent", w}).str() == cv);
  };
  tk::Dueno d;
  d.enlazar("all", "<Unmap>", [&](const tk::Evento& e) {
    if (vistos && tk::existe(e.W) && e.W != cv && suyos(e.W)) {
      ++quitados;
      visto_que = e.W;
    }
  });
  teclado_x::teclear({"Return"});
  // Its first frame: its title drawn, and what is drawn laid out on screen.
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(cv) && !nucleo::textos(cv).empty(); }, 20000));
  tk::actualizar();
  const auto en_pantalla = [&] {
    std::vector<std::string> faltan;
    std::vector<std::string> ws = {cv + ".act"};
    for (const auto& h : tk::llamar({"winfo", "children", cv + ".act"}).elementos()) ws.push_back(h.str());
    for (const auto& h : tk::llamar({"winfo", "children", cv}).elementos())
      if (h.str() != cv + ".act") ws.push_back(h.str());
    for (const auto& w : ws)
      if (!tk::llamar({"winfo", "viewable", w}).booleano()) faltan.push_back(w);
    return faltan;
  };
  EXPECT_EQ(en_pantalla(), std::vector<std::string>{}) << "off the screen in the card's first frame";
  vistos = true;
  // Its pictures: its background and its poster drawn.
  const auto fotos = [&] {
    int n = 0;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) n += tk::llamar({cv, "type", i}).str() == "image";
    return n;
  };
  ASSERT_TRUE(bombear_hasta([&] { return fotos() >= 2; }, 30000)) << fotos() << " pictures on the card";
  nucleo::bombear_durante(500);
  EXPECT_EQ(quitados, 0) << visto_que << " left the screen while the card filled in";
  EXPECT_EQ(en_pantalla(), std::vector<std::string>{});
}

}  // namespace
