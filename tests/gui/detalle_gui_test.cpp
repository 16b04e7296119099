// The detail card in the real window against the fake panel and the fake vendor back end: a
// film card shows at once and completes, keeping a click held on it, a series card lists its
// seasons and plays an episode, late answers change nothing, another account never sees this
// one's card, and "Más como esto" fills in by stages while the back end is slow.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/ficha_falsa.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "gui/gestos.h"
#include "gui/teclado_x.h"
#include "inicio/ficha_extra.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "vlc_prueba.h"
#include "soporte/esperar.h"
#include "soporte/procesos.h"
#include "gui/detalle_por_dentro.h"

#include <nlohmann/json.hpp>
#include <tcl.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

using namespace std::chrono_literals;

using tk::mapeado;
using nucleo::dibujado;
using nucleo::textos;

const char* PELIS = R"j([
  {"stream_id": 1, "name": "Noche Eterna (1990)", "category_id": "1", "added": "300", "rating": "7.5"},
  {"stream_id": 2, "name": "Noche Eterna 2 (1993)", "category_id": "1", "added": "200"},
  {"stream_id": 3, "name": "Noche Eterna 3 (1995)", "category_id": "1", "added": "100"},
  {"stream_id": 4, "name": "Otra Uno (2000)", "category_id": "1", "added": "90"},
  {"stream_id": 5, "name": "Con Ana Uno (2001)", "category_id": "2", "added": "80"},
  {"stream_id": 6, "name": "Con Ana Dos (2002)", "category_id": "2", "added": "70"}])j";

std::string info_de_pelicula(const std::string& nombre, const std::string& plot) {
  return nlohmann::json({{"info", {{"name", nombre}, {"plot", plot}, {"genre", "Drama"}, {"youtube_trailer", "https://youtu.be/dQw4w9WgXcQ"}}},
                         {"movie_data", {{"stream_id", 1}}}})
      .dump();
}

fakes::OpcionesXtream panel_de_detalle(const std::string& usuario) {
  fakes::OpcionesXtream op;
  op.cuenta.usuario = usuario;
  op.catalogo.canales = 5;
  op.catalogo.series = 4;
  return op;
}

class DetalleApp : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    preparar_vlc_prueba();
    ASSERT_FALSE(app::VLC_ERROR) << *app::VLC_ERROR;
    servidor_antes_ = app::SERVIDOR;
    backend_antes_ = app::BACKEND;
    app::SERVIDOR = x.url();
    app::BACKEND = be.url();
    ficha_extra::olvidar();
    for (auto* p : {&x, &x2}) {
      p->programar("get_vod_categories",
                   {.cuerpo = R"([{"category_id": "1", "category_name": "Acción"}, {"category_id": "2", "category_name": "Drama"}])"},
                   fakes::Vez::siempre);
      p->programar("get_vod_streams", {.cuerpo = PELIS}, fakes::Vez::siempre);
    }
  }
  void TearDown() override {
    a.reset();
    app::SERVIDOR = servidor_antes_;
    app::BACKEND = backend_antes_;
    ConDatos::TearDown();
  }
  Navegacion& nav() { return *a->navegacion(); }
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }
  std::string cv() { return b().f_detalle() + ".cv"; }

  void entrar(const fakes::XtreamFalso& p) {
    if (!a) {
      a = std::make_unique<App>();
      a->cfg()->set("avatar_elegido", true);
      ASSERT_TRUE(bombear_hasta([&] { return mapeado(a->esqueleto()->conexion().pg_conexion()); }, 60000));
    }
    app::SERVIDOR = p.url();
    const PaginaConexion& pc = a->esqueleto()->conexion();
    for (auto [e, t] : {std::pair{pc.e_user(), p.cuenta().usuario}, std::pair{pc.e_pass(), p.cuenta().clave}}) {
      tk::llamar({e, "delete", 0, "end"});
      tk::llamar({e, "insert", 0, t});
    }
    a->sesion()->conectar();
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && nav().seccion() == Seccion::inicio; }, 60000));
  }
  void a_seccion(Seccion s) {
    nav().ir(s);
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      return nav().datos().at(s).cargado && !nav().lista_mostrada().entradas.empty() && !b().lista_items()->pendiente();
    }, 30000));
  }
  // Clicks the first poster of the wall, as the pointer does.
  void primer_poster() {
    tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
    tk::actualizar();
  }
  int pedidas(const fakes::XtreamFalso& p, const std::string& accion) {
    int n = 0;
    for (const auto& r : p.peticiones()) n += r.clave == accion;
    return n;
  }

  fakes::XtreamFalso x{panel_de_detalle("kuvo")};
  fakes::XtreamFalso x2{panel_de_detalle("otra")};
  fakes::ServidorFalso be;
  fakes::FichaFalsa ficha{be};
  std::unique_ptr<App> a;

 private:
  std::string servidor_antes_, backend_antes_;
};

// The films' suggestion index is built in the background a moment after they load, so the
// first card finds it ready; live channels get none.
TEST_F(DetalleApp, ElIndiceDeSugerenciasSeArmaEnElFondoTrasCargarLasPeliculas) {
  entrar(x);
  a_seccion(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return DetallePorDentro(*a->detalle()).indice_sug(Seccion::peliculas, false) != nullptr; }, 15000));
  EXPECT_EQ(DetallePorDentro(*a->detalle()).indice_sug(Seccion::peliculas, false), DetallePorDentro(*a->detalle()).indice_sug(Seccion::peliculas, true)) << "built once";
  EXPECT_EQ(DetallePorDentro(*a->detalle()).indice_sug(Seccion::vivo, false), nullptr);
}

// The settings window is always on top: a card opened in the main window behind it closes it
// rather than stay hidden under it.
TEST_F(DetalleApp, UnaFichaAbiertaDetrasDeLosAjustesLosCierra) {
  entrar(x);
  a_seccion(Seccion::peliculas);
  const std::string top = a->ajustes()->ventana_ajustes();
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(top) && tk::llamar({"winfo", "viewable", top}).booleano(); }));
  primer_poster();
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_FALSE(tk::existe(top));
  EXPECT_TRUE(a->ajustes()->ventana().empty());
}

TEST_F(DetalleApp, PeliculaAlInstanteYCompleta) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Una noche que no acaba."), .demora = 1500ms});
  entrar(x);
  a_seccion(Seccion::peliculas);
  primer_poster();
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_EQ((*a->detalle()->item_abierto())["id"], "1");
  EXPECT_EQ(nav().vista(), Vista::ficha);
  // At once, before the answer: the item's own title and the placeholder synopsis.
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Cargando detalles…"); }, 1200));
  EXPECT_TRUE(dibujado(cv(), "Noche Eterna"));
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Una noche que no acaba."); }, 60000));
  EXPECT_TRUE(dibujado(cv(), "Drama"));
  EXPECT_EQ(pedidas(x, "get_vod_info"), 1);
  // Closed and opened again: complete at once, from the cache, with no request.
  a->detalle()->ocultar_detalle();
  EXPECT_EQ(nav().vista(), Vista::muro);
  primer_poster();
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Una noche que no acaba."); }));
  EXPECT_EQ(pedidas(x, "get_vod_info"), 1);
}

// A press on the placeholder card's ▶ REPRODUCIR held while the film's answer comes: the card
// completes around the button, and the release plays the film.
TEST_F(DetalleApp, UnClicSobreLaFichaQueSeCompletaNoSePierde) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Una noche que no acaba."), .demora = 1500ms});
  entrar(x);
  a_seccion(Seccion::peliculas);
  primer_poster();
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Cargando detalles…"); }, 1200));
  std::string jugar;
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    for (const auto& h : tk::llamar({"winfo", "children", cv() + ".act"}).elementos())
      if (gestos::texto_de(h.str()) == "▶  REPRODUCIR" && mapeado(h.str())) jugar = h.str();
    return !jugar.empty();
  }, 1200));
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, jugar}).entero(); };
  procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
                     "mousedown", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Una noche que no acaba."); }, 60000));
  procesos::xdotool({"mouseup", "1"});
  EXPECT_TRUE(bombear_hasta([&] { return a->reproductor()->actual() && a->reproductor()->actual()->id() == "1"; }, 10000))
      << "the release on the button did not play the film";
}

TEST_F(DetalleApp, SerieConTemporadasYUnEpisodio) {
  entrar(x);
  a_seccion(Seccion::series);
  primer_poster();
  ASSERT_TRUE(a->detalle()->item_abierto());
  ASSERT_TRUE(bombear_hasta([&] { return a->detalle()->episodios() && a->detalle()->episodios()->cuantos() > 0; }, 60000));
  // One button per season, in order, the first chosen.
  std::vector<std::string> botones;
  for (const auto& h : tk::llamar({"winfo", "children", b().f_detalle() + ".bot.cuerpo.eps.tabs"}).elementos())
    botones.push_back(tk::llamar({h, "cget", "-text"}).str());
  ASSERT_FALSE(botones.empty());
  EXPECT_EQ(botones[0], "Temporada 1");
  // The card takes the keyboard on its buttons; its episodes come after them.
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::detalle);
  const auto& eps = a->detalle()->episodios();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return !eps->pendiente() && tk::llamar({"winfo", "width", eps->cv()}).entero() > 1;
  }));
  const std::string primero = a->detalle()->cola_episodios().at(0).at("id").get<std::string>();
  tk::llamar({"event", "generate", eps->cv(), "<Button-1>", "-x", 100, "-y", eps->alto_fila() / 2});
  tk::actualizar();
  ASSERT_TRUE(a->reproductor()->actual());
  EXPECT_EQ(a->reproductor()->actual()->tipo(), TipoItem::episodio);
  EXPECT_EQ(a->reproductor()->actual()->id(), primero);
  EXPECT_EQ(a->reproductor()->cola().size(), a->detalle()->cola_episodios().size()) << "the season is the queue";
  EXPECT_FALSE(a->detalle()->item_abierto()) << "playing closes the card";
}

// An episode's synopsis on its row reads as text: the server's "<br />" breaks are blanks.
TEST_F(DetalleApp, LaSinopsisDelEpisodioSinMarcas) {
  x.programar("get_series_info",
              {.cuerpo = R"({"info": {"name": "Serie", "plot": "Serie de prueba."},
                             "episodes": {"1": [{"id": "901", "episode_num": 1, "title": "Piloto",
                                                 "container_extension": "mp4",
                                                 "info": {"plot": "Primera parte.<br />Segunda parte."}}]}})"},
              fakes::Vez::siempre);
  entrar(x);
  a_seccion(Seccion::series);
  primer_poster();
  ASSERT_TRUE(bombear_hasta([&] { return a->detalle()->episodios() && a->detalle()->episodios()->cuantos() > 0; }, 60000));
  const auto& eps = a->detalle()->episodios();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return !eps->pendiente() && tk::llamar({"winfo", "width", eps->cv()}).entero() > 650;
  }));
  EXPECT_TRUE(dibujado(eps->cv(), "Primera parte. Segunda parte."));
  for (const auto& t : textos(eps->cv())) EXPECT_EQ(t.find("<br"), std::string::npos) << t;
}

TEST_F(DetalleApp, RespuestasTardiasNoCambianNada) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Tarde."), .demora = 1500ms}, fakes::Vez::siempre);
  entrar(x);
  a_seccion(Seccion::peliculas);
  // Closed before the answer: nothing shows, the answer is kept for the next opening.
  primer_poster();
  ASSERT_TRUE(a->detalle()->item_abierto());
  a->detalle()->ocultar_detalle();
  ASSERT_TRUE(bombear_hasta([&] { return pedidas(x, "get_vod_info") == 1 && a->detalle()->ficha_de(TipoItem::pelicula, "1"); }, 60000));
  bombear_durante(300);
  EXPECT_FALSE(a->detalle()->item_abierto());
  EXPECT_FALSE(mapeado(b().f_detalle()));
  EXPECT_EQ(nav().vista(), Vista::muro);
  primer_poster();
  EXPECT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Tarde."); }));
  EXPECT_EQ(pedidas(x, "get_vod_info"), 1);

  // Signed out before the answer: neither shown nor kept.
  a->detalle()->olvidar_fichas();
  a->detalle()->ocultar_detalle();
  primer_poster();
  a->sesion()->cerrar_sesion();
  bombear_durante(2500);
  EXPECT_FALSE(a->detalle()->item_abierto());
  EXPECT_FALSE(mapeado(b().f_detalle()));
  EXPECT_EQ(a->detalle()->fichas_guardadas(), 0u);
  EXPECT_EQ(nav().seccion(), Seccion::conexion);
}

TEST_F(DetalleApp, OtraCuentaNuncaVeLaFichaAnterior) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "De la primera cuenta.")}, fakes::Vez::siempre);
  x2.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "De la segunda cuenta."), .demora = 1000ms},
               fakes::Vez::siempre);
  entrar(x);
  a_seccion(Seccion::peliculas);
  primer_poster();
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "De la primera cuenta."); }, 60000));
  a->sesion()->cerrar_sesion();
  ASSERT_NO_FATAL_FAILURE(entrar(x2));
  a_seccion(Seccion::peliculas);
  primer_poster();
  ASSERT_TRUE(a->detalle()->item_abierto());
  bool vieja = false;
  ASSERT_TRUE(bombear_hasta([&] {
    vieja |= dibujado(cv(), "De la primera cuenta.");
    return dibujado(cv(), "De la segunda cuenta.");
  }, 60000));
  EXPECT_FALSE(vieja);
  EXPECT_EQ(pedidas(x2, "get_vod_info"), 1);
}

// The server answers at once, and the answer is taken before Tk has had an idle moment to map
// the new card: the card is completed all the same.
TEST_F(DetalleApp, UnaRespuestaAntesDeQueLaFichaSeMapeeLaCompleta) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Al instante.")}, fakes::Vez::siempre);
  entrar(x);
  a_seccion(Seccion::peliculas);
  tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
  ASSERT_TRUE(a->detalle()->item_abierto());
  ASSERT_FALSE(tk::llamar({"winfo", "ismapped", b().f_detalle()}).booleano());
  // Only the wake-ups that bring answers in, until this one is in the card cache: a timer or a
  // window event could map the card first (the window's own settling runs idle tasks).
  ASSERT_TRUE(soporte::esperar([&] { return a->detalle()->ficha_de(TipoItem::pelicula, "1") != nullptr; }, soporte::PLAZO,
                               "la respuesta en la caché de fichas",
                               [] { Tcl_DoOneEvent(TCL_FILE_EVENTS | TCL_DONT_WAIT); }));
  ASSERT_FALSE(tk::llamar({"winfo", "ismapped", b().f_detalle()}).booleano());
  EXPECT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Al instante."); }, 30000));
  EXPECT_FALSE(dibujado(cv(), "Cargando detalles…"));
}

TEST_F(DetalleApp, MasComoEstoPorEtapasConUnBackEndLento) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Sinopsis.")}, fakes::Vez::siempre);
  ficha.tarjeta("Noche Eterna", "movie", {{"fuente", "x"}, {"reparto", {"Ana"}}});
  ficha.persona("Ana", "actor", {{{"t", "Con Ana Uno"}, {"a", 2001}}, {{"t", "Con Ana Dos"}, {"a", "2002"}}});
  ficha.demora(2000ms);
  entrar(x);
  a_seccion(Seccion::peliculas);
  primer_poster();
  // The account's own rows first, while the back end is still thinking.
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Más de la saga"); }, 60000));
  EXPECT_FALSE(dibujado(cv(), "Con Ana"));
  EXPECT_TRUE(dibujado(cv(), "MÁS COMO ESTO"));
  // Then the back end's: the cast row.
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Con Ana"); }, 30000));
  EXPECT_TRUE(dibujado(cv(), "Más de la saga"));
  int tarjetas = 0, personas = 0;
  for (const auto& q : ficha.consultas()) {
    for (const auto& [k, v] : q) {
      tarjetas += k == "t" && v == "Noche Eterna";
      personas += k == "persona";
    }
  }
  EXPECT_GE(tarjetas, 1);
  EXPECT_EQ(personas, 1) << "the actor's works, once";
  // A tab click selects that row, on this card and the next.
  const auto ids = tk::llamar({cv(), "find", "withtag", "mas_tab_1"}).elementos();
  ASSERT_FALSE(ids.empty());
  const auto bb = tk::llamar({cv(), "bbox", "mas_tab_1"}).elementos();
  tk::llamar({"event", "generate", cv(), "<Button-1>", "-x", (bb[0].entero() + bb[2].entero()) / 2, "-y",
              (bb[1].entero() + bb[3].entero()) / 2});
  tk::actualizar();
  EXPECT_EQ(a->detalle()->motivo_elegido().value_or(""), "Con Ana");
  // A poster of the strip opens its own card.
  const auto pb = tk::llamar({cv(), "bbox", "mas_it_0"}).elementos();
  ASSERT_EQ(pb.size(), 4u);
  tk::llamar({"event", "generate", cv(), "<Button-1>", "-x", (pb[0].entero() + pb[2].entero()) / 2, "-y",
              (pb[1].entero() + pb[3].entero()) / 2});
  tk::actualizar();
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_EQ((*a->detalle()->item_abierto())["id"], "5");
}

}  // namespace

namespace {

// The box around the canvas items tagged `tag`.
std::vector<int> caja(const std::string& cv, const std::string& tag) {
  std::vector<int> r;
  for (const auto& v : tk::llamar({cv, "bbox", tag}).elementos()) r.push_back(v.entero());
  return r;
}

// The keyboard's ring is drawn around the items tagged `tag`, and around nothing else.
bool anillo_en(const std::string& cv, const std::string& tag) {
  const auto anillo = caja(cv, "kb_anillo"), t = caja(cv, tag);
  if (anillo.size() != 4 || t.size() != 4) return false;
  if (tk::llamar({cv, "find", "withtag", "kb_anillo"}).elementos().size() != 1) return false;
  return anillo[0] < t[0] && anillo[1] < t[1] && anillo[2] > t[2] && anillo[3] > t[3] && anillo[2] - anillo[0] < t[2] - t[0] + 12;
}

// The title written under the tile tagged `tag`: its last text.
std::string titulo_de(const std::string& cv, const std::string& tag) {
  std::string r;
  for (const auto& id : tk::llamar({cv, "find", "withtag", tag}).elementos())
    if (tk::llamar({cv, "type", id}).str() == "text") r = tk::llamar({cv, "itemcget", id, "-text"}).str();
  return r;
}

}  // namespace

// "Más como esto" by the keyboard alone, keys typed through the X server: Down goes from the
// card's buttons to the first tile with a ring around it, Right moves the ring to the next tile,
// Up goes back to the first button, and Return on a tile opens that title's card.
TEST_F(DetalleApp, MasComoEstoConElTeclado) {
  x.programar("get_vod_info", {.cuerpo = info_de_pelicula("Noche Eterna (1990)", "Sinopsis.")}, fakes::Vez::siempre);
  ficha.tarjeta("Noche Eterna", "movie", {{"fuente", "x"}, {"reparto", {"Ana"}}});
  ficha.persona("Ana", "actor", {{{"t", "Con Ana Uno"}, {"a", 2001}}, {{"t", "Con Ana Dos"}, {"a", "2002"}}});
  a = std::make_unique<App>();
  a->cfg()->set("avatar_elegido", true);
  a->cfg()->set("bienvenida_ok", true);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(a->esqueleto()->conexion().pg_conexion()); }, 60000));
  entrar(x);
  a_seccion(Seccion::peliculas);
  primer_poster();
  ASSERT_TRUE(bombear_hasta([&] { return dibujado(cv(), "Más de la saga") && !caja(cv(), "mas_it_1").empty(); }, 60000));
  ASSERT_TRUE(a->detalle()->item_abierto());
  const auto abierta = (*a->detalle()->item_abierto())["id"];
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::detalle);

  teclado_x::teclear({"Down"});
  ASSERT_TRUE(bombear_hasta([&] { return anillo_en(cv(), "mas_it_0"); })) << "Down rang the first tile";
  teclado_x::teclear({"Right"});
  ASSERT_TRUE(bombear_hasta([&] { return anillo_en(cv(), "mas_it_1"); })) << "Right moved the ring to the next tile";
  teclado_x::teclear({"Up"});
  ASSERT_TRUE(bombear_hasta([&] { return a->detalle()->cursor_teclado() == 0; })) << "Up went back to the first button";
  EXPECT_TRUE(caja(cv(), "kb_anillo").empty()) << "no tile keeps a ring";
  teclado_x::teclear({"Down", "Right"});
  ASSERT_TRUE(bombear_hasta([&] { return anillo_en(cv(), "mas_it_1"); }));
  const std::string titulo = titulo_de(cv(), "mas_it_1");
  ASSERT_FALSE(titulo.empty());
  teclado_x::teclear({"Return"});
  ASSERT_TRUE(bombear_hasta([&] {
    const auto& it = a->detalle()->item_abierto();
    return it && (*it)["id"] != abierta;
  })) << "Return opened the card of " << titulo;
  // The tile writes the title cut to its width.
  std::string corto = titulo;
  if (corto.ends_with("…")) corto.resize(corto.size() - std::string("…").size());
  EXPECT_TRUE((*a->detalle()->item_abierto())["n"].get<std::string>().starts_with(corto))
      << (*a->detalle()->item_abierto())["n"] << " / " << titulo;
  EXPECT_FALSE(a->reproductor()->actual()) << "Return on a tile did not play the film";
}
