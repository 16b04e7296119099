// The sports guide in the real main window, against the fake panel, the fake sports API and a
// fake listings page served by it: opened from the rail, narrowed by day, search and sport,
// a row's channels unfolded and played with real decoding, a channel that fails (404) giving
// way to the next one, the keyboard reaching a row and playing it, and names holding Tcl
// syntax shown as plain text.
#include "app/entorno_nucleo.h"

#include "anillos.h"
#include "app/config.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "gui/captura.h"
#include "gui/gestos.h"
#include "gui/guia_por_dentro.h"
#include "gui/pagina_guia_por_dentro.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "perfiles/ventana/recordatorios.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "teclado_x.h"
#include "tecla_tabla.h"
#include "tk/tk.h"
#include "ui/barra_superior.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/rail.h"
#include "ventana_medios.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using captura::distintos;
using captura::pixeles;
using gestos::clic;
using nucleo::bombear_hasta;

namespace {

namespace fs = std::filesystem;

std::string iso(guia::Fecha f) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", int(f.year()), unsigned(f.month()), unsigned(f.day()));
  return b;
}

fakes::OpcionesXtream panel_de_la_guia() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.catalogo.canales = 3;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 1;
  return op;
}

std::string texto_de_etiqueta(const std::string& w) {
  return tk::llamar({"winfo", "class", w}).str() == "Label" ? tk::llamar({w, "cget", "-text"}).str() : std::string();
}

class Guia : public VentanaMedios {
 protected:
  Guia() : VentanaMedios(panel_de_la_guia()) {}

  void SetUp() override {
    mediodia::fijar();
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    poner_entorno("KUVO_DEPORTES", api.url());
    poner_entorno("KUVO_CARTELERA", api.url("/cartelera.html"));
    marca = fs::temp_directory_path() / ("kuvo_guia_" + std::to_string(::getpid()));
    fs::remove(marca);
    // Two channels of the panel under names the listings' platforms name; the first platform
    // names a Chilean feed whose stream the panel does not have (404).
    const auto& vivos = x.catalogo().entradas(fakes::Seccion::vivo);
    bueno = std::to_string(vivos.at(0).id);
    otro = std::to_string(vivos.at(1).id);
    nlohmann::json streams = nlohmann::json::array();
    const auto canal = [&](const std::string& id, const std::string& nombre) {
      streams.push_back({{"num", streams.size() + 1}, {"name", nombre}, {"stream_type", "live"},
                         {"stream_id", id}, {"stream_icon", ""}, {"category_id", "1"}});
    };
    canal(bueno, "CL| ESPN 2 HD");
    canal(otro, "CL| TNT Sports HD");
    canal("987654", "CL| ESPN 9 (CHI) FHD");
    x.programar("get_live_categories", {.cuerpo = R"([{"category_id": "1", "category_name": "Deportes"}])"},
                fakes::Vez::siempre);
    x.programar("get_live_streams", {.cuerpo = streams.dump()}, fakes::Vez::siempre);
    // The listings page: today and tomorrow.
    const guia::Fecha hoy = hora_chile::hoy();
    manana = std::chrono::sys_days(hoy) + std::chrono::days(1);
    const std::string raro = "[exec touch " + marca.string() + "] vs. {";
    // The page's block starts with the day's date: members in writing order.
    const nlohmann::ordered_json dias = nlohmann::ordered_json::array(
        {{{"fecha", iso(hoy)},
          {"emisiones",
           {{{"hora", "18:00"}, {"competencia", "Liga de Primera"}, {"evento", "Colo Colo vs. Audax Italiano"},
             {"plataforma", "ESPN 9 / ESPN 2"}},
            {{"hora", "20:00"}, {"competencia", "NBA"}, {"evento", "Lakers vs. Celtics"}, {"plataforma", "TNT Sports"}},
            {{"hora", "21:00"}, {"competencia", "Copa {rara}"}, {"evento", raro}, {"plataforma", ""}}}}},
         {{"fecha", iso(manana)},
          {"emisiones",
           {{{"hora", "19:00"}, {"competencia", "Liga de Primera"}, {"evento", "Cobreloa vs. Palestino"},
             {"plataforma", "ESPN 2"}}}}}});
    fakes::Guion g;
    g.tipo = "text/html; charset=utf-8";
    g.cuerpo = "<html><body><script>self.__next_f.push([1," + nlohmann::json(dias.dump()).dump() +
               "])</script></body></html>";
    api.fijar("/cartelera.html", g);
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    SesionPorDentro::formatos(*a->sesion()) = {"ts"};
  }
  void TearDown() override {
    VentanaMedios::TearDown();
    mediodia::soltar();
    fs::remove(marca);
  }

  PaginaGuia& g() { return *a->guia(); }
  // The event texts of the rows, top to bottom.
  std::vector<std::string> filas() {
    std::vector<std::string> r;
    for (const auto& e : GuiaPorDentro::registro(g()))
      if (e->es_ev) r.push_back(e->evento);
    return r;
  }
  // The row of `evento` in the current fill: look it up again after pumping events.
  const GuiaPorDentro::Registro* fila(const std::string& evento) {
    for (const auto& e : GuiaPorDentro::registro(g()))
      if (e->es_ev && e->evento == evento) return e.get();
    return nullptr;
  }
  void abrir_guia() {
    const auto* b = a->esqueleto()->rail().boton(Seccion::guia);
    ASSERT_TRUE(b);
    clic(b->fila);
    // Until every answer is in, the list may be drawn again, with new rows.
    ASSERT_TRUE(bombear_hasta(
        [&] { return a->navegacion()->seccion() == Seccion::guia && filas().size() == 3 && !g().pidiendo(); }, 30000))
        << filas().size() << " " << palabra(a->navegacion()->seccion()) << " pidiendo=" << g().pidiendo()
        << " peticiones=" << api.pedidos("/cartelera.html") << " " << estado() << " hijos="
        << tk::llamar({"winfo", "children", a->esqueleto()->arbol().pg_guia() + ".c"}).str();
  }

  // --- the keyboard, as a user types it
  // The guide with the keyboard in the main window, no ring shown yet.
  void abrir_con_teclado() {
    ASSERT_NO_FATAL_FAILURE(abrir_guia());
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  }
  static std::string tecla(teclas::Donde d, teclas::Que q) { return teclado_x::nombre_x(d, q); }
  static std::string zona(teclas::Que q) { return tecla(teclas::Donde::zonas, q); }
  // What wears a ring, named for the user: the rail, the top bar, the window's search box, the
  // lists of the live page, and on the guide a button by its text, a row by its event, a row's
  // parts and channel cards with their event, the guide's own search box.
  std::string nombre(const std::string& w) {
    for (const auto& e : GuiaPorDentro::registro(g())) {
      if (!e->es_ev) continue;
      if (w == e->fila) return "fila " + e->evento;
      if (w == e->fila + ".can") return "canales · " + e->evento;
      if (w == e->fila + ".rec") return "campana · " + e->evento;
      if (e->pn && *e->pn)
        for (std::size_t i = 0; i < (*e->pn)->cards.size(); ++i)
          if (w == (*e->pn)->cards[i]) return "tarjeta " + std::to_string(i) + " · " + e->evento;
    }
    const auto bajo = [&](const std::string& raiz) { return w == raiz || w.rfind(raiz + ".", 0) == 0; };
    if (bajo(a->esqueleto()->rail().marco())) return "rail";
    const std::string& eb = a->esqueleto()->barra().e_buscar();
    if (bajo(eb.substr(0, eb.rfind(".buscar")))) return "barra";
    if (!g().buscador().empty() && w == g().buscador()) return "caja";
    return texto_de_etiqueta(w).empty() ? w : texto_de_etiqueta(w);
  }
  // Every ring on screen now, named; "-" for none, "a+b" for two.
  std::string anillos() {
    std::vector<std::string> r;
    for (const auto& w : anillos::bajo(".")) r.push_back(nombre(w));
    if (tk::llamar({"focus"}).str() == a->esqueleto()->barra().e_buscar()) r.push_back("buscar");
    const PaginaBrowse& b = a->esqueleto()->browse();
    if (tk::mapeado(b.col_cat()) && b.lista_cat()->teclado() && b.lista_cat()->seleccion() >= 0) r.push_back("categorias");
    if (b.lista_items()->teclado() && b.lista_items()->seleccion() >= 0 && tk::mapeado(b.pagina()))
      r.push_back("canales " + std::to_string(b.lista_items()->seleccion()));
    std::string t;
    for (const auto& n : r) t += (t.empty() ? "" : "+") + n;
    return t.empty() ? std::string("-") : t;
  }
  // One key typed; then the one ring is `esperado`.
  testing::AssertionResult paso(const std::string& k, const std::string& esperado) {
    teclado_x::teclear({k.c_str()});
    std::string visto;
    if (bombear_hasta([&] { return (visto = anillos()) == esperado; }, 10000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << k << ": the ring is on '" << visto << "', not on '" << esperado << "'; "
                                       << teclado_x::donde_teclado();
  }
  // Tab until the keyboard is in the rail, each Tab waited for until the ring moves.
  void al_riel() {
    for (int i = 0; i < 40 && anillos() != "rail"; ++i) {
      const std::string antes = anillos();
      teclado_x::teclear({teclado_x::tab().c_str()});
      ASSERT_TRUE(bombear_hasta([&] { return anillos() != antes; }, 10000)) << "Tab left the ring on " << antes;
    }
    ASSERT_EQ(anillos(), "rail");
  }
  // The label of the day tab that is not today's.
  std::string otro_dia() {
    const std::string barra = g().buscador().substr(0, g().buscador().rfind(".buscar"));
    for (const auto& h : tk::llamar({"winfo", "children", barra}).elementos())
      if (!texto_de_etiqueta(h.str()).empty() && !texto_de_etiqueta(h.str()).starts_with("Hoy")) return texto_de_etiqueta(h.str());
    return {};
  }
  std::string hoy() { return "Hoy  " + std::to_string(unsigned(hora_chile::hoy().day())); }

  fakes::ApiDeportesFalsa api;
  fs::path marca;
  std::string bueno, otro;
  guia::Fecha manana{};
};

TEST_F(Guia, ElRielAbreLaGuiaYSeFiltraPorDiaBusquedaYDeporte) {
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  const std::string raro = "[exec touch " + marca.string() + "] vs. {";
  EXPECT_EQ(filas(), (std::vector<std::string>{"Colo Colo vs. Audax Italiano", "Lakers vs. Celtics", raro}));
  // Outside text is shown as it came and runs nothing.
  const auto* r = fila(raro);
  ASSERT_TRUE(r);
  EXPECT_EQ(texto_de_etiqueta(r->fila + ".mid.top.t"), raro);
  EXPECT_EQ(texto_de_etiqueta(r->fila + ".mid.comp"), "⚽  Copa {rara}");
  EXPECT_FALSE(fs::exists(marca));
  EXPECT_TRUE(fila("Colo Colo vs. Audax Italiano")->alt) << "a row with channels";
  EXPECT_FALSE(r->alt) << "no channel carries it";

  // Tomorrow's tab.
  std::string tab;
  for (const auto& h : tk::llamar({"winfo", "children", g().buscador().substr(0, g().buscador().rfind(".buscar"))}).elementos())
    if (!texto_de_etiqueta(h.str()).empty() && texto_de_etiqueta(h.str()) != "Hoy  " + std::to_string(unsigned(hora_chile::hoy().day())))
      tab = h.str();
  ASSERT_FALSE(tab.empty());
  clic(tab);
  ASSERT_TRUE(bombear_hasta([&] { return filas() == std::vector<std::string>{"Cobreloa vs. Palestino"}; }));
  EXPECT_EQ(g().dia(), manana);

  // Search, debounced: the list changes only once the typing pauses.
  const std::string e = g().buscador();
  tk::llamar({e, "insert", "end", "lakers"});
  ASSERT_TRUE(nucleo::tecla(e, "<KeyRelease>"));
  EXPECT_EQ(filas().size(), 1u) << "nothing refills before the pause";
  ASSERT_TRUE(bombear_hasta([&] { return filas().empty(); }, 5000)) << "tomorrow has no Lakers";
  // Today's tab keeps the query.
  std::string hoy_tab;
  for (const auto& h : tk::llamar({"winfo", "children", e.substr(0, e.rfind(".buscar"))}).elementos())
    if (texto_de_etiqueta(h.str()).starts_with("Hoy")) hoy_tab = h.str();
  ASSERT_FALSE(hoy_tab.empty());
  clic(hoy_tab);
  ASSERT_TRUE(bombear_hasta([&] { return filas() == std::vector<std::string>{"Lakers vs. Celtics"}; }));
  EXPECT_EQ(tk::llamar({g().buscador(), "get"}).str(), "lakers");
  // Escape empties the box; the full list comes back after the pause.
  ASSERT_TRUE(nucleo::tecla(g().buscador(), "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return filas().size() == 3; }, 5000));

  // The basketball chip.
  std::string chip;
  for (const auto& h : tk::llamar({"winfo", "children", g().chips()}).elementos())
    if (texto_de_etiqueta(h.str()).find("Básquetbol") != std::string::npos) chip = h.str();
  ASSERT_FALSE(chip.empty());
  EXPECT_EQ(texto_de_etiqueta(chip), "🏀 Básquetbol  1");
  clic(chip);
  ASSERT_TRUE(bombear_hasta([&] { return filas() == std::vector<std::string>{"Lakers vs. Celtics"}; }));
  EXPECT_NE(texto_de_etiqueta(g().info()).find("  ·  1 eventos"), std::string::npos) << texto_de_etiqueta(g().info());
}

TEST_F(Guia, UnCanalCaidoDaPasoAlSiguienteYElTecladoLlegaAUnaFila) {
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  const std::string ev = "Colo Colo vs. Audax Italiano";
  ASSERT_TRUE(fila(ev) && fila(ev)->alt);
  const std::string can = fila(ev)->fila + ".can";
  EXPECT_EQ(texto_de_etiqueta(can), "📺  2 canales  ▾");
  clic(can);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto* fi = fila(ev);
    return fi && *fi->pn && tk::llamar({"winfo", "ismapped", (*fi->pn)->w}).booleano();
  }));
  EXPECT_EQ(texto_de_etiqueta(can), "📺  2 canales  ▴");
  const auto pn = **fila(ev)->pn;
  ASSERT_EQ(pn.cards.size(), 2u);
  EXPECT_EQ(pn.orden[0]->id(), "987654") << "the Chilean feed first";
  EXPECT_EQ(texto_de_etiqueta(pn.cards[0] + ".col.n"), "ESPN 9 (CHI) FHD");
  EXPECT_EQ(texto_de_etiqueta(pn.cards[0] + ".col.i.q"), "FHD");

  // The first channel answers 404: the next one of the match plays by itself, with pictures.
  clic(pn.cards[0] + ".col.i.e");
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == bueno && r().reproduciendo(); }, 60000))
      << estado();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::vivo);
  EXPECT_TRUE(r().caidos().contains("987654"));
  std::vector<unsigned long> antes;
  ASSERT_TRUE(bombear_hasta([&] {
    antes = pixeles(video());
    std::size_t n = 0;
    for (auto p : antes) n += p != 0;
    return n > antes.size() / 4;
  }, 20000)) << "a picture";
  ASSERT_TRUE(bombear_hasta([&] { return distintos(antes, pixeles(video())) > antes.size() / 100; }, 15000))
      << "the picture moves";

  // Back to the guide with the keyboard: the first key marks the first row, Return unfolds its
  // channels (the failed one now last) on the first card, Return again plays that card.
  r().detener();
  a->navegacion()->ir(Seccion::guia);
  ASSERT_TRUE(bombear_hasta([&] { return filas().size() == 3; }));
  ASSERT_TRUE(nucleo::tecla(".", "<Down>"));
  ASSERT_TRUE(bombear_hasta([&] { return a->guia()->con_teclado() && a->guia()->fila_teclado() == 0; }));
  ASSERT_TRUE(fila(ev));
  EXPECT_EQ(tk::llamar({fila(ev)->fila, "cget", "-highlightthickness"}).entero(), 2);
  ASSERT_TRUE(nucleo::tecla(".", "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return a->guia()->tarjeta_teclado() == 0; }));
  ASSERT_TRUE(fila(ev));
  const auto& pn2 = *fila(ev)->pn;
  ASSERT_TRUE(pn2);
  EXPECT_EQ(pn2->orden.back()->id(), "987654");
  EXPECT_NE(texto_de_etiqueta(pn2->cards.back() + ".col.i.e").find("✗ caído"), std::string::npos);
  ASSERT_TRUE(nucleo::tecla(".", "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == bueno && r().reproduciendo(); }, 60000))
      << estado();
  EXPECT_FALSE(a->guia()->con_teclado());
}

// Tab walks every control of the guide in screen order, one ring at a time: the refresh button,
// the day tabs, the guide's own search box, the sport chips, and each row with its channels and
// its bell; Shift+Tab walks them back. The window's zones come before and after.
TEST_F(Guia, ConElTecladoTabRecorreCadaControlConUnAnillo) {
  ASSERT_NO_FATAL_FAILURE(abrir_con_teclado());
  ASSERT_NO_FATAL_FAILURE(al_riel());
  const std::string cc = "Colo Colo vs. Audax Italiano", lk = "Lakers vs. Celtics";
  const std::string raro = "[exec touch " + marca.string() + "] vs. {";
  const std::vector<std::string> orden = {
      "rail", "buscar", "barra", "⟳  Actualizar", hoy(), otro_dia(), "caja", "Todos  3", "⚽ Fútbol  2",
      "🏀 Básquetbol  1", "fila " + cc, "canales · " + cc, "campana · " + cc, "fila " + lk, "canales · " + lk,
      "campana · " + lk, "fila " + raro, "campana · " + raro, "rail"};
  for (std::size_t i = 1; i < orden.size(); ++i) {
    ASSERT_TRUE(paso(teclado_x::tab(), orden[i])) << "step " << i;
    // The page's own view of its ring, which the tests of every page read, says the same.
    const std::string visto = PaginaGuiaPorDentro(g()).anillo();
    EXPECT_EQ(visto.empty() ? std::string("-") : nombre(visto), i < 3 || i + 1 == orden.size() ? "-" : orden[i]);
    // Through the search box and out of it nothing was typed: the list is not filled again
    // (which would fold an open row under the ring).
    if (i > 0 && orden[i - 1] == "caja") {
      EXPECT_FALSE(PaginaGuiaPorDentro(g()).relleno_pendiente());
    }
  }
  std::vector<std::string> paradas;
  for (const auto& w : PaginaGuiaPorDentro(g()).paradas()) paradas.push_back(nombre(w));
  EXPECT_EQ(paradas, std::vector<std::string>(orden.begin() + 3, orden.end() - 1));
  for (std::size_t i = orden.size() - 1; i-- > 0;) ASSERT_TRUE(paso(teclado_x::tab_atras(), orden[i])) << "back to " << i;
}

// The arrows move the one ring as the controls stand on screen: Up and Down between the lines
// (landing on the chosen day or sport), Left and Right along a line and through a row's parts,
// into and out of an open row's channel cards; Home and End go to the ends of the list.
TEST_F(Guia, ConElTecladoLasFlechasVanComoEstanEnPantalla) {
  ASSERT_NO_FATAL_FAILURE(abrir_con_teclado());
  ASSERT_NO_FATAL_FAILURE(al_riel());
  for (const char* n : {"buscar", "barra", "⟳  Actualizar"}) ASSERT_TRUE(paso(teclado_x::tab(), n));
  using Q = teclas::Que;
  const std::string cc = "Colo Colo vs. Audax Italiano", lk = "Lakers vs. Celtics";
  const std::string raro = "[exec touch " + marca.string() + "] vs. {";
  const std::string tab = teclado_x::tab();
  struct Paso {
    std::string k, anillo;
  };
  const std::vector<Paso> pasos = {
      {zona(Q::arriba), "⟳  Actualizar"},  // the top stays
      {zona(Q::abajo), hoy()},
      {zona(Q::derecha), otro_dia()},
      {zona(Q::izquierda), hoy()},
      {zona(Q::abajo), "Todos  3"},
      {zona(Q::derecha), "⚽ Fútbol  2"},
      {zona(Q::derecha), "🏀 Básquetbol  1"},
      {zona(Q::derecha), "🏀 Básquetbol  1"},  // the end of the line stays
      {zona(Q::arriba), hoy()},                  // the chosen day
      {zona(Q::abajo), "Todos  3"},              // the chosen sport
      {zona(Q::abajo), "fila " + cc},
      {zona(Q::derecha), "canales · " + cc},
      {zona(Q::derecha), "campana · " + cc},
      {zona(Q::izquierda), "canales · " + cc},
      {zona(Q::izquierda), "fila " + cc},
      {zona(Q::abajo), "fila " + lk},
      {zona(Q::derecha), "canales · " + lk},
      {zona(Q::abajo), "fila " + raro},
      {zona(Q::abajo), "fila " + raro},  // the last row stays
      {zona(Q::primero), "fila " + cc},
      {zona(Q::ultimo), "fila " + raro},
      {zona(Q::arriba), "fila " + lk},
      {zona(Q::arriba), "fila " + cc},
      {zona(Q::arriba), "Todos  3"},
      {zona(Q::abajo), "fila " + cc},
      // Return on a row opens its channels on the first card; the cards by the arrows.
      {zona(Q::aceptar), "tarjeta 0 · " + cc},
      {zona(Q::derecha), "tarjeta 1 · " + cc},
      {zona(Q::derecha), "tarjeta 1 · " + cc},
      {zona(Q::izquierda), "tarjeta 0 · " + cc},
      {zona(Q::izquierda), "fila " + cc},
      {zona(Q::abajo), "tarjeta 0 · " + cc},  // the open panel lies below its row
      {zona(Q::abajo), "fila " + lk},
      {zona(Q::arriba), "tarjeta 0 · " + cc},
      {zona(Q::arriba), "fila " + cc},
      {tab, "canales · " + cc},
      {tab, "campana · " + cc},
      {tab, "tarjeta 0 · " + cc},
      {tab, "tarjeta 1 · " + cc},
      {tab, "fila " + lk},
      {teclado_x::tab_atras(), "tarjeta 1 · " + cc},
      {tecla(teclas::Donde::ventana, Q::escape), "fila " + cc},  // back to the row
  };
  for (std::size_t i = 0; i < pasos.size(); ++i) ASSERT_TRUE(paso(pasos[i].k, pasos[i].anillo)) << "step " << i;
}

// Space and Return press what the ring is on, and the ring stays on it when the page is drawn
// again: a sport chip narrows the list, a day tab changes the day, the channels of a row fold
// and unfold, the refresh button asks for the listings again; typed into the guide's own box, a
// search narrows the list and Down goes to its first row.
TEST_F(Guia, ConElTecladoEspacioYEnterPulsanCadaControl) {
  ASSERT_NO_FATAL_FAILURE(abrir_con_teclado());
  ASSERT_NO_FATAL_FAILURE(al_riel());
  using Q = teclas::Que;
  const std::string tab = teclado_x::tab(), espacio = tecla(teclas::Donde::boton, Q::pulsar);
  const std::string intro = zona(Q::aceptar);
  const std::string cc = "Colo Colo vs. Audax Italiano", lk = "Lakers vs. Celtics";
  for (const char* n : {"buscar", "barra", "⟳  Actualizar"}) ASSERT_TRUE(paso(tab, n));

  // The refresh button: the listings are asked for again, the ring comes back on it.
  const auto pedidos = api.pedidos("/cartelera.html");
  ASSERT_TRUE(paso(intro, "⟳  Actualizar"));
  ASSERT_TRUE(bombear_hasta([&] { return api.pedidos("/cartelera.html") > pedidos && !g().pidiendo(); }, 30000));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "⟳  Actualizar" && filas().size() == 3; }, 10000)) << anillos();

  // A sport chip by Space, "Todos" by Return.
  for (const std::string& n : {hoy(), otro_dia(), std::string("caja"), std::string("Todos  3"),
                               std::string("⚽ Fútbol  2"), std::string("🏀 Básquetbol  1")})
    ASSERT_TRUE(paso(tab, n));
  teclado_x::teclear({espacio.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return filas() == std::vector<std::string>{lk}; }));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "🏀 Básquetbol  1"; }, 10000)) << anillos();
  ASSERT_TRUE(paso(zona(Q::izquierda), "⚽ Fútbol  2"));
  ASSERT_TRUE(paso(zona(Q::izquierda), "Todos  3"));
  teclado_x::teclear({intro.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return filas().size() == 3; }));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "Todos  3"; }, 10000)) << anillos();

  // A row's channels by Return on them: they unfold and fold, the ring stays.
  ASSERT_TRUE(paso(zona(Q::abajo), "fila " + cc));
  ASSERT_TRUE(paso(zona(Q::derecha), "canales · " + cc));
  teclado_x::teclear({intro.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return fila(cc) && *fila(cc)->pn && tk::mapeado((*fila(cc)->pn)->w); }))
      << anillos() << "; " << teclado_x::donde_teclado() << "; pidiendo=" << g().pidiendo();
  EXPECT_EQ(texto_de_etiqueta(fila(cc)->fila + ".can"), "📺  2 canales  ▴");
  EXPECT_EQ(anillos(), "canales · " + cc);
  teclado_x::teclear({espacio.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::mapeado((*fila(cc)->pn)->w); }));
  EXPECT_EQ(anillos(), "canales · " + cc);

  // Tomorrow's tab by Space: the day changes, the ring stays on its tab.
  ASSERT_TRUE(paso(zona(Q::arriba), "Todos  3"));
  ASSERT_TRUE(paso(zona(Q::arriba), hoy()));
  const std::string manana_tab = otro_dia();
  ASSERT_TRUE(paso(zona(Q::derecha), manana_tab));
  teclado_x::teclear({espacio.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return g().dia() == manana && filas() == std::vector<std::string>{"Cobreloa vs. Palestino"}; }));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == manana_tab; }, 10000)) << anillos();
  ASSERT_TRUE(paso(zona(Q::izquierda), hoy()));
  teclado_x::teclear({intro.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return g().dia() == hora_chile::hoy() && filas().size() == 3; }));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == hoy(); }, 10000)) << anillos();

  // The guide's own box: typed into, the list narrows; Down goes to its first row.
  ASSERT_TRUE(paso(tab, manana_tab));
  ASSERT_TRUE(paso(tab, "caja"));
  EXPECT_EQ(tk::llamar({"focus"}).str(), g().buscador()) << "typing goes into the box";
  procesos::xdotool({"type", "--delay", "40", "lakers"});
  ASSERT_TRUE(bombear_hasta([&] { return filas() == std::vector<std::string>{lk}; }, 10000));
  EXPECT_EQ(anillos(), "caja");
  ASSERT_TRUE(paso(zona(Q::abajo), "fila " + lk));
  EXPECT_EQ(tk::llamar({"focus"}).str(), ".");
}

// A reminder set with keys alone: the ring walks to a row's bell, Return marks the match (the
// bell says so and the profile keeps it), Space takes the mark away again.
TEST_F(Guia, ConElTecladoSePoneUnRecordatorio) {
  ASSERT_NO_FATAL_FAILURE(abrir_con_teclado());
  using Q = teclas::Que;
  const std::string lk = "Lakers vs. Celtics";
  const auto marcas = [&] {
    std::vector<std::string> r;
    for (const auto& m : a->cfg()->get("recordatorios", nlohmann::json::array())) r.push_back(m.value("ev", ""));
    return r;
  };
  ASSERT_TRUE(marcas().empty());
  ASSERT_TRUE(paso(zona(Q::abajo), "fila Colo Colo vs. Audax Italiano"));
  ASSERT_TRUE(paso(zona(Q::abajo), "fila " + lk));
  ASSERT_TRUE(paso(zona(Q::derecha), "canales · " + lk));
  ASSERT_TRUE(paso(zona(Q::derecha), "campana · " + lk));
  const std::string campana = fila(lk)->fila + ".rec";
  EXPECT_EQ(texto_de_etiqueta(campana), "🔔 Recordarme");
  teclado_x::teclear({zona(Q::aceptar).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return marcas() == std::vector<std::string>{lk}; }));
  EXPECT_EQ(texto_de_etiqueta(campana), "🔔 Te aviso");
  EXPECT_NE(estado().find("Te aviso 10 min antes"), std::string::npos) << estado();
  EXPECT_EQ(anillos(), "campana · " + lk);
  teclado_x::teclear({tecla(teclas::Donde::boton, Q::pulsar).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return marcas().empty(); }));
  EXPECT_EQ(texto_de_etiqueta(campana), "🔔 Recordarme");
  EXPECT_EQ(anillos(), "campana · " + lk);
}

// Return on a channel card plays it on the live page, where the ring shows at once on the row
// of the channel that plays: the keyboard is there, and its next key acts there.
TEST_F(Guia, ConElTecladoUnCanalDeLaGuiaDejaElAnilloEnSuFila) {
  ASSERT_NO_FATAL_FAILURE(abrir_con_teclado());
  using Q = teclas::Que;
  const std::string lk = "Lakers vs. Celtics";
  ASSERT_TRUE(paso(zona(Q::abajo), "fila Colo Colo vs. Audax Italiano"));
  ASSERT_TRUE(paso(zona(Q::abajo), "fila " + lk));
  ASSERT_TRUE(paso(zona(Q::aceptar), "tarjeta 0 · " + lk));
  teclado_x::teclear({zona(Q::aceptar).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == otro && r().reproduciendo(); }, 60000))
      << estado();
  ASSERT_EQ(a->navegacion()->seccion(), Seccion::vivo);
  const long fila_canal = a->navegacion()->fila_sonando();
  ASSERT_GE(fila_canal, 0) << "the channel is in the list shown";
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "canales " + std::to_string(fila_canal); }, 10000)) << anillos();
  EXPECT_TRUE(teclado_x::con_teclado(".")) << teclado_x::donde_teclado();
  // The next key moves that ring.
  teclado_x::teclear({zona(fila_canal > 0 ? Q::arriba : Q::abajo).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return anillos() != "canales " + std::to_string(fila_canal); }, 10000));
  EXPECT_TRUE(anillos().starts_with("canales ")) << anillos();
}

}  // namespace
