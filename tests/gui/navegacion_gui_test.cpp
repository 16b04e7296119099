// The browse views in the real window against the fake panel: signed in, each of the ten
// views lays out as the router says, a row plays, a poster opens its card, the heart keeps a
// favourite, a search finds across the catalogue, and outside titles stay text.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/busqueda.h"
#include "catalogo/cache.h"
#include "catalogo/catalogo.h"
#include "deportes/cartelera.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/gestos.h"
#include "inicio/ventana/detalle.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/xtream_falso.h"
#include "gui/sesion_por_dentro.h"
#include "perfiles/ventana/perfiles.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/barra_superior.h"
#include "vlc_prueba.h"
#include "gui/navegacion_por_dentro.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

namespace fs = std::filesystem;

// The texts drawn on a canvas now.
using tk::mapeado;
using gestos::texto_de;
using nucleo::dibujado;
using nucleo::textos;

class NavegacionApp : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    preparar_vlc_prueba();
    ASSERT_FALSE(app::VLC_ERROR) << *app::VLC_ERROR;
    marca_ = tmp.ruta() / "marca";
    app::SERVIDOR = x.url();
    // A film list of the panel's own kind, with titles a careless program would run.
    x.programar("get_vod_categories",
                {.cuerpo = R"([{"category_id": "1", "category_name": "Acción"}, {"category_id": "2", "category_name": "[exec touch )" +
                               marca_.string() + R"(]"}])"},
                fakes::Vez::siempre);
    const std::string m = marca_.string();
    x.programar("get_vod_streams",
                {.cuerpo = R"j([{"stream_id": 1, "name": "Matrix (1999)", "category_id": "1", "added": "300", "rating": "7.5"},
                   {"stream_id": 2, "name": "[exec touch )j" + m + R"j(]", "category_id": "2", "added": "200"},
                   {"stream_id": 3, "name": "$(touch )j" + m + R"j() {x}", "category_id": "2", "added": "100"}])j"},
                fakes::Vez::siempre);
  }
  void TearDown() override {
    a.reset();
    ConDatos::TearDown();
  }
  Navegacion& nav() { return *a->navegacion(); }
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }
  void entrar(bool parental = true) {
    a = std::make_unique<App>();
    a->cfg()->set("parental", parental);
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(bombear_hasta([&] { return mapeado(pg); }, 60000))
        << "state " << tk::llamar({"wm", "state", "."}).str() << ", mapped " << tk::llamar({"winfo", "ismapped", "."}).str()
        << ", manager " << tk::llamar({"winfo", "manager", pg}).str() << ", section " << palabra(nav().seccion())
        << ", parent mapped " << tk::llamar({"winfo", "ismapped", tk::llamar({"winfo", "parent", pg}).str()}).str();
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    a->sesion()->conectar();
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && nav().seccion() == Seccion::inicio; }));
  }
  // Clicks the item list at (x, y) of its canvas, as the pointer does.
  void click(int x, int y) {
    tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", x, "-y", y});
    tk::actualizar();
  }
  // The films' lists as shown, or a fresh state's before they first load.
  const secciones::EstadoSeccion& pelis() { return nav().estado(Seccion::peliculas); }
  bool pintada() {
    tk::actualizar(true);
    return !b().lista_items()->pendiente();
  }

  fakes::XtreamFalso x{[] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 37;
    op.catalogo.series = 5;
    return op;
  }()};
  fs::path marca_;
  std::unique_ptr<App> a;
};

TEST_F(NavegacionApp, UnEmojiCortadoEnLasCategoriasNoImpideEntrar) {
  // Half an emoji in one category name of a panel's live categories: the sign-in goes on,
  // every channel is shown, and only that escape is lost.
  x.programar("get_live_categories",
              {.cuerpo = R"([{"category_id": "1", "category_name": "Deportes \ud83d cortado"}, {"category_id": "2", "category_name": "Noticias"}])"},
              fakes::Vez::siempre);
  std::string canales = "[";
  for (int i = 1; i <= 100; ++i) {
    if (i > 1) canales += ",";
    canales += R"({"stream_id": )" + std::to_string(i) + R"(, "name": "Canal )" + std::to_string(i) +
               R"(", "category_id": ")" + std::to_string(1 + i % 2) + R"("})";
  }
  x.programar("get_live_streams", {.cuerpo = canales + "]"}, fakes::Vez::siempre);
  a = std::make_unique<App>();
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(pg); }, 60000));
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  // The user presses Enter in the password field.
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] {
    return (a->sesion()->conectado() && nav().seccion() == Seccion::inicio) ||
           !texto_de(a->esqueleto()->conexion().lbl_conn_msg()).empty();
  }));
  ASSERT_TRUE(a->sesion()->conectado()) << texto_de(a->esqueleto()->conexion().lbl_conn_msg());
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(b().lista_items()->ruta()) && pintada(); }));
  EXPECT_EQ(nav().datos().at(Seccion::vivo).items().size(), 100u);
  EXPECT_EQ(texto_de(b().lbl_items_n()), "100");
  const auto& cats = nav().estado(Seccion::vivo).cats();
  ASSERT_EQ(cats.size(), 2u);
  EXPECT_EQ(cats[0].n, "Deportes \uFFFD cortado");
  EXPECT_EQ(cats[0].count, 50u);
  EXPECT_EQ(cats[1].n, "Noticias");
}

TEST_F(NavegacionApp, VistasClicsYFavoritos) {
  entrar(false);
  // The live list: every channel of the panel, the rows beside the video column.
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(b().lista_items()->ruta()) && pintada(); }));
  EXPECT_EQ(nav().datos().at(Seccion::vivo).items().size(), 37u);
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(b().lista_cat()->cv(), "Todos los canales"); }));
  // The category counts the channels as the list shows them: a channel's quality signals once.
  const std::string mostrados = std::to_string(nav().lista_mostrada().entradas.size());
  EXPECT_TRUE(dibujado(b().lista_cat()->cv(), mostrados)) << mostrados;
  EXPECT_EQ(texto_de(b().lbl_items_n()), mostrados);
  EXPECT_FALSE(nav().lista_mostrada().entradas.empty());

  // Each view as the router's table says.
  struct Vista {
    Seccion s;
    bool cat, items, video, orden;
  };
  for (const auto& v : std::vector<Vista>{{Seccion::vivo, true, true, true, false},
                                          {Seccion::peliculas, true, true, false, true},
                                          {Seccion::series, true, true, false, true},
                                          {Seccion::favoritos, false, true, false, false},
                                          {Seccion::recientes, false, true, false, false},
                                          {Seccion::busqueda, false, true, false, false}}) {
    nav().ir(v.s);
    ASSERT_TRUE(bombear_hasta([&] {
      const auto d = nav().datos().find(v.s);
      return d == nav().datos().end() || d->second.cargado;
    })) << palabra(v.s);
    tk::actualizar();
    EXPECT_TRUE(mapeado(b().pagina())) << palabra(v.s);
    EXPECT_EQ(mapeado(b().col_cat()), v.cat) << palabra(v.s);
    EXPECT_EQ(mapeado(b().col_items()), v.items) << palabra(v.s);
    EXPECT_EQ(mapeado(b().col_video()), v.video) << palabra(v.s);
    EXPECT_EQ(mapeado(b().f_orden()), v.orden) << palabra(v.s);
    EXPECT_EQ(b().lista_items()->en_muro(), !v.video) << palabra(v.s) << ": wall or rows";
  }
  const Arbol& arbol = a->esqueleto()->arbol();
  for (const auto& [s, pagina] : std::vector<std::pair<std::string, std::string>>{
           {"home", arbol.pg_home()}, {"guia", arbol.pg_guia()}, {"stats", arbol.pg_stats()}}) {
    nav().ir(*seccion_de(s));
    tk::actualizar();
    EXPECT_TRUE(mapeado(pagina)) << s;
    EXPECT_FALSE(mapeado(b().pagina())) << s;
  }

  // A click on a channel row plays it, with the channels shown as the queue.
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return pintada(); }));
  const int fila = tk::llamar({"winfo", "reqheight", b().lista_items()->cv()}).entero() > 0 ? b().lista_items()->alto_fila() / 2 : 20;
  click(60, fila);
  const ItemCatalogo* primero = nav().lista_mostrada().entradas.at(0).it;
  ASSERT_TRUE(a->reproductor()->actual());
  EXPECT_EQ(a->reproductor()->actual()->id(), primero->id());
  EXPECT_EQ(a->reproductor()->cola().size(), nav().lista_mostrada().entradas.size());
  // The heart zone keeps it as a favourite, and the favourites view shows it.
  const int ancho = tk::llamar({"winfo", "width", b().lista_items()->cv()}).entero();
  click(ancho - 10, fila);
  EXPECT_TRUE(a->memoria()->es_fav(*primero));
  nav().ir(Seccion::favoritos);
  ASSERT_EQ(nav().lista_mostrada().entradas.size(), 1u);
  EXPECT_EQ(nav().lista_mostrada().entradas[0].it->id(), primero->id());
  nav().ir(Seccion::vivo);
  click(ancho - 10, fila);
  EXPECT_FALSE(a->memoria()->es_fav(*primero));

  // A poster of the wall opens the film's card.
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado && pintada(); }));
  EXPECT_EQ(texto_de(b().lbl_items_t()), "Películas");
  click(80, 100);
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_EQ((*a->detalle()->item_abierto())["id"], nav().lista_mostrada().entradas.at(0).it->id());
  EXPECT_EQ(nav().vista(), ::Vista::ficha);

  // The outside titles are drawn as they are and run nothing.
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return pintada(); }));
  bool visto = false;
  for (const auto& t : textos(b().lista_items()->cv())) visto |= t.find("touch") != std::string::npos;
  EXPECT_TRUE(visto);
  nav().click_cat(2, 0, 200);  // the category named like a command
  ASSERT_TRUE(bombear_hasta([&] { return pintada(); }));
  EXPECT_EQ(nav().lista_mostrada().entradas.size(), 2u);
  EXPECT_FALSE(fs::exists(marca_));
}

TEST_F(NavegacionApp, BusquedaEnTodoElCatalogo) {
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; }));
  nav().ir(Seccion::inicio);
  // Typed into the box on the home screen: the search view opens with the text kept.
  const std::string e = a->esqueleto()->barra().e_buscar();
  nav().ph_in();
  tk::llamar({e, "insert", 0, "  MATRIX "});
  nav().buscar_cambio();
  ASSERT_TRUE(bombear_hasta([&] { return nav().seccion() == Seccion::busqueda && !nav().lista_mostrada().entradas.empty(); }));
  EXPECT_EQ(nav().txt_buscar(), "matrix");
  EXPECT_EQ(nav().lista_mostrada().entradas[0].it->nombre(), "Matrix (1999)");
  EXPECT_EQ(texto_de(b().lbl_items_t()), "Resultados");
  // Opening a result remembers the search as typed, trimmed.
  ASSERT_TRUE(bombear_hasta([&] { return pintada(); }));
  click(80, 100);
  EXPECT_EQ(NavegacionPorDentro::busquedas(nav()), (std::vector<std::string>{"MATRIX"}));
  // Escape empties the box and brings the placeholder back.
  nav().limpiar_buscar(true);
  EXPECT_TRUE(nav().buscar_muestra_ayuda());
  EXPECT_EQ(nav().txt_buscar(), "");
  EXPECT_EQ(tk::llamar({e, "get"}).str(), "Buscar en esta sección…");
  // Signed out, a browse view sends back to the sign-in page.
  a->sesion()->cerrar_sesion();
  nav().ir(Seccion::peliculas);
  EXPECT_EQ(nav().seccion(), Seccion::conexion);
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "Conéctate para continuar.");
}

// The pointer reaching the search box has the lists' index made before the click and the
// first key: on a big catalogue that key would otherwise wait for it.
TEST_F(NavegacionApp, ElPunteroSobreLaBusquedaPreparaSuIndice) {
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; }));
  const std::string e = a->esqueleto()->barra().e_buscar();
  ASSERT_FALSE(NavegacionPorDentro::indice_listo(nav()));
  tk::llamar({"event", "generate", e, "<Enter>"});
  EXPECT_TRUE(bombear_hasta([&] { return NavegacionPorDentro::indice_listo(nav()); }));
  EXPECT_NE(tk::llamar({"focus"}).str(), e);
}

// A wall of a big film list shown and left alone: its index is made as soon as it is shown,
// without the pointer near the box nor the keyboard in it, so a first key by keyboard does not
// wait for it.
// The films "Película 1" to "Película <n>", as the panel sends them.
std::string peliculas_numeradas(int n) {
  std::string cuerpo = "[";
  for (int i = 1; i <= n; ++i)
    cuerpo += (i > 1 ? "," : "") + std::string(R"({"stream_id": )") + std::to_string(i) + R"(, "name": "Película )" +
              std::to_string(i) + R"(", "category_id": "1", "added": ")" + std::to_string(i) + R"("})";
  return cuerpo + "]";
}

TEST_F(NavegacionApp, UnMuroGrandeEnReposoPreparaElIndice) {
  x.programar("get_vod_streams", {.cuerpo = peliculas_numeradas(60000)}, fakes::Vez::siempre);
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; }, 60000));
  EXPECT_TRUE(bombear_hasta([&] { return NavegacionPorDentro::indice_listo(nav()); }, 60000));
  EXPECT_NE(tk::llamar({"focus"}).str(), a->esqueleto()->barra().e_buscar());
}

// A key typed on a big films wall: its first screens may come before the rest, but the list
// ends as a plain search of the wall ranks it, its count whole from the start.
TEST_F(NavegacionApp, UnaTeclaEnUnMuroGrandeDaSuListaEnteraYSuCuenta) {
  x.programar("get_vod_streams", {.cuerpo = peliculas_numeradas(60000)}, fakes::Vez::siempre);
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; }, 60000));
  ASSERT_TRUE(bombear_hasta([&] { return NavegacionPorDentro::indice_listo(nav()); }, 60000));
  const auto esperada = busqueda::filtrar(nav().datos().at(Seccion::peliculas).items(), "1", busqueda::clave_item,
                                          std::nullopt, true, busqueda::anio_item);
  ASSERT_GT(esperada.size(), 1000u);
  const std::string antes = texto_de(b().lbl_items_n());
  const std::string e = a->esqueleto()->barra().e_buscar();
  nav().ph_in();
  tk::llamar({e, "insert", 0, "1"});
  nav().buscar_cambio();
  auto mostrada = [&] {
    std::vector<const ItemCatalogo*> r;
    for (const auto& x : nav().lista_mostrada().entradas) r.push_back(x.it);
    return r;
  };
  std::set<std::string> cuentas;
  EXPECT_TRUE(bombear_hasta([&] {
    cuentas.insert(texto_de(b().lbl_items_n()));
    return mostrada() == esperada && !b().lista_items()->pendiente();
  }, 60000));
  EXPECT_EQ(b().lista_items()->cuantos(), static_cast<long>(esperada.size()));
  cuentas.erase(antes);
  EXPECT_EQ(cuentas, std::set<std::string>{std::to_string(esperada.size())});
}

// A whole page pasted into the box: the no-results text echoes its start on one line.
TEST_F(NavegacionApp, UnaBusquedaPegadaMuyLargaSeMuestraAcortada) {
  entrar();
  std::string pegado;
  while (pegado.size() < 5000) pegado += "zqxw ";
  const std::string e = a->esqueleto()->barra().e_buscar();
  nav().ph_in();
  tk::llamar({"clipboard", "clear"});
  tk::llamar({"clipboard", "append", "--", pegado});
  ASSERT_TRUE(nucleo::tecla(e, "<<Paste>>"));
  ASSERT_TRUE(nucleo::tecla(e, "<KeyRelease-v>"));
  EXPECT_EQ(tk::llamar({e, "get"}).str(), pegado);
  std::string vacio;
  ASSERT_TRUE(bombear_hasta([&] {
    for (const auto& t : textos(b().lista_items()->cv()))
      if (t.starts_with("Sin resultados para «")) vacio = t;
    return nav().seccion() == Seccion::busqueda && !vacio.empty();
  }));
  EXPECT_TRUE(nav().lista_mostrada().entradas.empty());
  EXPECT_TRUE(vacio.starts_with("Sin resultados para «zqxw zqxw zqxw zqxw zqxw zqxw zqxw zqxw zqxw zqxw zqxw zqxw…».\n"
                                "Revisa la palabra o prueba con menos letras."))
      << vacio.substr(0, 200);
}

// The live column at sign-in shows the channels grouped by quality variant, the grouping
// made with the section on the sign-in's worker equal to a fresh one over the shown records.
TEST_F(NavegacionApp, LosCanalesLleganAgrupadosTrasEntrar) {
  entrar(false);
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(b().lista_items()->ruta()) && pintada(); }));
  const auto esperados = catalogo::agrupar_canales(
      nav().datos().at(Seccion::vivo).items(), [](std::string_view n) { return cartelera::nombre_corto(n); },
      [](std::string_view n) { return cartelera::calidad(n); }, [](std::string_view n) { return cartelera::es_evento(n); });
  const auto& vistas = nav().lista_mostrada().entradas;
  ASSERT_EQ(vistas.size(), esperados.size());
  std::size_t con_variantes = 0;
  for (std::size_t i = 0; i < vistas.size(); ++i) {
    EXPECT_EQ(vistas[i].it, esperados[i].item) << i;
    const std::size_t n = vistas[i].vars ? vistas[i].vars->size() : 0;
    EXPECT_EQ(n, esperados[i].vars ? esperados[i].vars->size() : 0) << i;
    if (n > 1) ++con_variantes;
  }
  EXPECT_GT(con_variantes, 0u) << "the panel's channels have quality variants";
  EXPECT_LT(vistas.size(), nav().datos().at(Seccion::vivo).items().size());
}

TEST_F(NavegacionApp, SeccionDesdeLaCacheYRefrescoIgual) {
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; }));
  const auto version = nav().datos().at(Seccion::peliculas).lista->version;
  // Signed in again: the films come from the cache at once, and the equal answer of the
  // quiet refresh publishes nothing new.
  a->sesion()->cerrar_sesion();
  const PaginaConexion& pc = a->esqueleto()->conexion();
  for (auto [w, t] : {std::pair{pc.e_user(), std::string("kuvo")}, std::pair{pc.e_pass(), std::string("prueba")}}) {
    tk::llamar({w, "delete", 0, "end"});
    tk::llamar({w, "insert", 0, t});
  }
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && nav().seccion() == Seccion::inicio; }));
  x.borrar_peticiones();
  nav().ir(Seccion::peliculas);
  // Read and processed on a worker, behind the skeleton.
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado; })) << "processed from the cache";
  const auto desde_cache = nav().datos().at(Seccion::peliculas).lista->version;
  EXPECT_NE(desde_cache, version);
  ASSERT_TRUE(bombear_hasta([&] {
    int n = 0;
    for (const auto& p : x.peticiones()) n += p.clave == "get_vod_streams";
    return n == 1;
  }));
  bombear_durante(300);
  EXPECT_EQ(nav().datos().at(Seccion::peliculas).lista->version, desde_cache);
}

// At a sign-in the films wall comes first. The films are held back by the panel for a moment:
// while the wall waits for them, the live lists just downloaded are not written to the cache
// (first sign-in) and the cached channels are not downloaded again (second sign-in); once the
// wall is drawn, both follow.
TEST_F(NavegacionApp, AlEntrarElMuroDePeliculasVaAntesQueLaCopiaYElRefresco) {
  const std::string pelis_txt = R"([{"stream_id": 1, "name": "Matrix", "category_id": "1"}])";
  const auto copia = [&](const char* s) { return cache::archivo(app::CACHE_DIR, x.url(), "kuvo", s); };
  const auto pedidas = [&](std::string_view clave) {
    int n = 0;
    for (const auto& p : x.peticiones()) n += p.clave == clave;
    return n;
  };
  const auto hasta_el_muro = [&] {
    x.limpiar_guion();
    // Held well past the second looked at below, so that a slow turn of the event loop under
    // load cannot let the answer through before the look.
    x.programar("get_vod_streams", {.cuerpo = pelis_txt, .demora = std::chrono::milliseconds(6000)});
    x.programar("get_vod_streams", {.cuerpo = pelis_txt}, fakes::Vez::siempre);
    x.borrar_peticiones();
  };
  struct Caso {
    const char* nombre;
    bool con_copia;  // the live lists are in the cache from the sign-in before
  };
  for (const Caso& c : {Caso{"primera entrada", false}, Caso{"con las listas guardadas", true}}) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    std::error_code ec;
    fs::remove(copia("vod"), ec);
    if (!c.con_copia) fs::remove(copia("live"), ec);
    ASSERT_EQ(fs::exists(copia("live")), c.con_copia);
    hasta_el_muro();
    entrar();
    nav().ir(Seccion::peliculas);
    ASSERT_TRUE(bombear_hasta([&] { return pedidas("get_vod_streams") == 1; }));
    // Longer than a page stays before it counts as the first view.
    bombear_durante(1000);
    ASSERT_FALSE(pelis().cargado) << "the panel still holds the films back";
    EXPECT_EQ(fs::exists(copia("live")), c.con_copia) << "no copy before the wall";
    EXPECT_EQ(pedidas("get_live_streams"), c.con_copia ? 0 : 1) << "no quiet refresh before the wall";
    ASSERT_TRUE(bombear_hasta([&] { return pelis().cargado && pintada(); }));
    EXPECT_TRUE(bombear_hasta([&] { return fs::exists(copia("live")) && fs::exists(copia("vod")); }));
    EXPECT_TRUE(bombear_hasta([&] { return pedidas("get_live_streams") == 1; }));
  }
}

// A quiet refresh whose film list is the cached copy's own text but whose categories changed:
// the section shows the new categories over the records it already had.
TEST_F(NavegacionApp, RefrescoConLasMismasPeliculasYOtrasCategorias) {
  entrar();
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return pelis().cargado; }));
  // The copy of a sign-in's download is written on a worker once the first view is drawn: the
  // next sign-in shows that copy only once it is on disk, else it downloads the films again.
  ASSERT_TRUE(bombear_hasta([&] { return cache::guardado_en(app::CACHE_DIR, x.url(), "kuvo", "vod") > 0; }))
      << "the films' copy";
  const std::vector<ItemCatalogo> antes = *pelis().lista->base;
  a->sesion()->cerrar_sesion();
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  x.programar("get_vod_categories",
              {.cuerpo = R"([{"category_id": "1", "category_name": "Estrenos"}, {"category_id": "2", "category_name": "Clásicos"}])"},
              fakes::Vez::siempre);
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && nav().seccion() == Seccion::inicio; }));
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto& c = pelis().cats();
    return !c.empty() && c.front().n == "Estrenos";
  })) << "the refresh shows the new categories";
  const auto& vod = pelis();
  ASSERT_EQ(vod.cats().size(), 2u);
  EXPECT_EQ(vod.cats()[1].n, "Clásicos");
  EXPECT_EQ(vod.cats()[1].count, 2u);
  EXPECT_EQ(*vod.lista->base, antes);
  EXPECT_EQ(cache::leer(app::CACHE_DIR, x.url(), "kuvo", "vod")->cats.at(0).at("category_name"), "Estrenos");
}

TEST_F(NavegacionApp, RespuestaDeErrorNoCargaNiSeGuarda) {
  x.programar("get_series", {.cuerpo = R"({"user_info": {"auth": 0}})"}, fakes::Vez::siempre);
  entrar();
  // The error dialog is modal: closed by hand as soon as it is up.
  int dialogos = 0;
  tk::Temporizador t;
  std::function<void()> cerrar = [&] {
    if (const std::string m = nucleo::modal_abierto(); !m.empty() && tk::llamar({"winfo", "viewable", m}).entero()) {
      ++dialogos;
      tk::llamar({"destroy", m});
    }
    t = a->after(20, cerrar);
  };
  t = a->after(20, cerrar);
  nav().ir(Seccion::series);
  ASSERT_TRUE(bombear_hasta([&] { return !nav().datos().at(Seccion::series).cargando && dialogos == 1; }));
  EXPECT_FALSE(nav().datos().at(Seccion::series).cargado);
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "El servidor no devolvió datos válidos.");
  EXPECT_EQ(cache::guardado_en(app::CACHE_DIR, x.url(), "kuvo", "series"), 0);
  // Entering the section again tries again.
  x.limpiar_guion();
  nav().ir(Seccion::inicio);
  nav().ir(Seccion::series);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::series).cargado; }));
  EXPECT_EQ(nav().datos().at(Seccion::series).items().size(), 5u);
  EXPECT_GT(cache::guardado_en(app::CACHE_DIR, x.url(), "kuvo", "series"), 0);
  t.cancelar();
}

// The parental switch turned while the films are being prepared on a worker (their answer held
// back by the panel): the films shown follow the new setting, whether the home's quiet load or
// the Películas section was preparing them.
TEST_F(NavegacionApp, ControlParentalCambiadoMientrasSePreparaUnaSeccion) {
  const std::string cats = R"([{"category_id": "1", "category_name": "Acción"}, {"category_id": "2", "category_name": "ADULTOS +18"}])";
  const std::string peliculas = R"([{"stream_id": 1, "name": "Matrix", "category_id": "1"}, {"stream_id": 2, "name": "Alien", "category_id": "1"},
                                {"stream_id": 3, "name": "Noche", "category_id": "2"}])";
  struct Caso {
    const char* nombre;
    bool parental_antes;
    bool a_peliculas;  // else the home's quiet load prepares them
  };
  for (const Caso& c : {Caso{"apagado en el Inicio", true, false}, Caso{"encendido en Películas", false, true}}) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    std::error_code ec;
    fs::remove(cache::archivo(app::CACHE_DIR, x.url(), "kuvo", "vod"), ec);
    x.limpiar_guion();
    x.programar("get_vod_categories", {.cuerpo = cats}, fakes::Vez::siempre);
    x.programar("get_vod_streams", {.cuerpo = peliculas, .demora = std::chrono::milliseconds(3000)});
    x.programar("get_vod_streams", {.cuerpo = peliculas}, fakes::Vez::siempre);
    // Cleared before the sign-in: on a loaded machine the home's quiet load may ask for the
    // films before entrar returns.
    x.borrar_peticiones();
    entrar(c.parental_antes);
    if (c.a_peliculas) nav().ir(Seccion::peliculas);
    ASSERT_TRUE(bombear_hasta([&] {
      for (const auto& p : x.peticiones())
        if (p.clave == "get_vod_streams") return true;
      return false;
    })) << "the films were asked for";
    // Turning it on asks whether to set a PIN, in a modal dialog: closed without one.
    tk::Temporizador t;
    std::function<void()> cerrar = [&] {
      if (const std::string m = nucleo::modal_abierto(); !m.empty() && tk::llamar({"winfo", "viewable", m}).entero())
        tk::llamar({"destroy", m});
      t = a->after(20, cerrar);
    };
    t = a->after(20, cerrar);
    a->perfiles()->alternar_control_parental();
    ASSERT_EQ(nav().parental_activo(), !c.parental_antes);
    // The reload the switch asks for shows the films first; the held answer lands after it.
    std::set<std::uint64_t> versiones;
    ASSERT_TRUE(bombear_hasta([&] {
      if (const auto v = pelis().lista->version) versiones.insert(v);
      return versiones.size() >= 2 && !SesionPorDentro::recargando(*a->sesion());
    }, 20000)) << "both answers shown";
    t.cancelar();
    const auto& vod = pelis();
    EXPECT_EQ(vod.items().size(), c.parental_antes ? 3u : 2u);
    bool adultos = false;
    for (const auto& f : vod.cats()) adultos = adultos || f.n == "ADULTOS +18";
    EXPECT_EQ(adultos, c.parental_antes);
    if (c.a_peliculas) {
      ASSERT_TRUE(bombear_hasta([&] { return pintada(); }));
      EXPECT_EQ(nav().lista_mostrada().entradas.size(), 2u) << "the wall drawn from the lists shown";
    }
  }
}

}  // namespace
