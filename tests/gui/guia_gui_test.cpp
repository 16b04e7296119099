// The sports guide in the real main window, against the fake panel, the fake sports API and a
// fake listings page served by it: opened from the rail, narrowed by day, search and sport,
// a row's channels unfolded and played with real decoding, a channel that fails (404) giving
// way to the next one, the keyboard reaching a row and playing it, and names holding Tcl
// syntax shown as plain text.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "gui/captura.h"
#include "gui/gestos.h"
#include "gui/guia_por_dentro.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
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

  // Back to the guide with the keyboard: the first key marks the first row, Right unfolds its
  // channels (the failed one now last), Return plays the focused card.
  r().detener();
  a->navegacion()->ir(Seccion::guia);
  ASSERT_TRUE(bombear_hasta([&] { return filas().size() == 3; }));
  ASSERT_TRUE(nucleo::tecla(".", "<Down>"));
  ASSERT_TRUE(bombear_hasta([&] { return a->guia()->con_teclado() && a->guia()->fila_teclado() == 0; }));
  ASSERT_TRUE(fila(ev));
  EXPECT_EQ(tk::llamar({fila(ev)->fila, "cget", "-highlightthickness"}).entero(), 2);
  ASSERT_TRUE(nucleo::tecla(".", "<Right>"));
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

}  // namespace
