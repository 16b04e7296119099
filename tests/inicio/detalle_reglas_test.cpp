// The detail card's values, seasons, trailer ids and episode columns.
#include "inicio/detalle_reglas.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace dr = detalle_reglas;
using dr::Json;

// Builds a catalogue entry from plain texts, always with id 7. The rating and icon default to
// empty, so a test sets them only when it needs the fallback that a card takes from the item
// itself.
ItemCatalogo item(std::string t, std::string n, std::string r = "", std::string icon = "") {
  ItemCatalogo it;
  it.poner_tipo(tipo_de_texto(std::move(t)));
  it.poner_id("7");
  it.poner_nombre(std::move(n));
  it.poner_nota(std::move(r));
  it.poner_icono(std::move(icon));
  return it;
}

TEST(DetalleReglas, ValoresDeLaFicha) {
  struct Caso {
    Json info;
    const char* campo;
    std::string esperado;
  };
  const ItemCatalogo peli = item("vod", "VOD | Matrix dual", "7.25", "http://icono");
  // A zero duration is not the same as an empty one. "00:00:00" gives no text even with a run time
  // of 45 beside it, while "" falls through to the run time and gives "50 min". A bare number
  // gains " min"; a clock text stays as sent.
  for (const auto& c : std::vector<Caso>{
           {{{"duration", "0"}}, "dur", ""},
           {{{"duration", "00:00:00"}, {"episode_run_time", 45}}, "dur", ""},
           {{{"episode_run_time", 45}}, "dur", "45 min"},
           {{{"duration", 95}}, "dur", "95 min"},
           {{{"duration", "1:35:00"}}, "dur", "1:35:00"},
           {{{"duration", ""}, {"episode_run_time", "50"}}, "dur", "50 min"},
           {{{"plot", "Uno<br />Dos\r\n "}}, "plot", "Uno\nDos"},
           {{{"description", "Otra"}}, "plot", "Otra"},
           {Json::object(), "plot", "Sin sinopsis disponible."},
           {{{"name", "Matrix Reloaded (2003)"}}, "anio", "2003"},
           {{{"releasedate", "1999-03-31"}}, "anio", "1999"},
           {Json::object(), "nota", "7.2"},
           {{{"rating", "8"}}, "nota", "8.0"},
           {{{"cover_big", "http://c"}}, "cover", "http://c"},
           {Json::object(), "cover", "http://icono"},
           {{{"backdrop_path", {"http://f1", "http://f2"}}}, "fondo", "http://f1"},
           {{{"backdrop_path", Json::array()}}, "fondo", ""},
           {{{"backdrop_path", "ftp://x"}}, "fondo", ""},
           {{{"actors", "Ana"}}, "elenco", "Ana"},
       }) {
    const dr::Valores v = dr::valores(peli, c.info, false);
    // Rows name their field by text, and at() throws on an unknown name, so a mistyped field fails
    // the test instead of passing unnoticed.
    const std::map<std::string, std::string> campos{{"dur", v.dur},     {"plot", v.plot},   {"anio", v.anio},
                                                    {"nota", v.nota},   {"cover", v.cover}, {"fondo", v.fondo},
                                                    {"elenco", v.elenco}};
    EXPECT_EQ(campos.at(c.campo), c.esperado) << c.info.dump();
  }
  // The last argument says the details are still on their way: the same empty `info` then shows
  // the loading text in place of "Sin sinopsis disponible."
  EXPECT_EQ(dr::valores(peli, Json::object(), true).plot, "Cargando detalles…");
  EXPECT_EQ(dr::valores(peli, Json::object(), false).titulo, "Matrix");
}

TEST(DetalleReglas, SinopsisCortadaEnElUltimoBlanco) {
  // Words of 8 bytes with their blank, 700 bytes in all. Within the first 620 the last blank is at
  // index 615, so the expected text is 615 bytes plus the ellipsis.
  const std::string palabras = [] {
    std::string s;
    while (s.size() < 700) s += "palabra ";
    return s.substr(0, 700);
  }();
  struct Caso {
    std::string plot;
    std::size_t tope;
    std::string esperado;
  };
  // A text of exactly the limit stays whole and gets no ellipsis. One with no blank to go back to
  // is cut at the limit itself.
  for (const auto& c : {Caso{std::string(620, 'a'), 620, std::string(620, 'a')},
                        Caso{std::string(700, 'a'), 620, std::string(620, 'a') + "…"},
                        Caso{palabras, 620, palabras.substr(0, palabras.substr(0, 620).rfind(' ')) + "…"},
                        Caso{"ñandú ñandú", 7, "ñandú…"}, Caso{std::string(301, 'b'), 300, std::string(300, 'b') + "…"}})
    EXPECT_EQ(dr::cortar_sinopsis(c.plot, c.tope), c.esperado) << c.plot.size();
  // A series cuts at 300.
  const auto v = dr::valores(item("series", "S"), Json{{"plot", std::string(400, 'x')}}, false);
  // With no blank in the text, the length of the result shows the series limit exactly.
  EXPECT_EQ(v.plot, std::string(300, 'x') + "…");
}

TEST(DetalleReglas, IdsDeTrailer) {
  struct Caso {
    const char* video;
    const char* id;
  };
  // The id is the run of id characters that ends the text, after trailing blanks are dropped. Five
  // characters are too few and give nothing; of 25 only the last 20 are kept.
  for (const auto& c : {Caso{"dQw4w9WgXcQ", "dQw4w9WgXcQ"}, Caso{"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
                        Caso{"https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
                        Caso{"https://youtu.be/dQw4w9WgXcQ ", "dQw4w9WgXcQ"}, Caso{"watch?v=abc12", ""},
                        Caso{"", ""}, Caso{"abcdefghijklmnopqrstuvwxy", "fghijklmnopqrstuvwxy"}})
    EXPECT_EQ(dr::id_trailer(c.video), c.id) << c.video;
  // An empty `releasedate` does not end the search: the other spelling is read next.
  EXPECT_EQ(dr::anio_trailer(Json{{"releasedate", ""}, {"releaseDate", "2014-02-01"}}), "2014");
  EXPECT_EQ(dr::anio_trailer(Json{{"year", 2020}}), "2020");
  EXPECT_EQ(dr::anio_trailer(Json::object()), "");
}

TEST(DetalleReglas, TemporadasYLaPrimeraQueSeMuestra) {
  // Text order would put "10" before "2". Numbered seasons sort by value, and keys that are not
  // numbers come ahead of them.
  const Json eps = {{"10", Json::array({{{"id", 100}}})}, {"2", Json::array({{{"id", "20"}}})},
                    {"1", Json::array({{{"id", "10"}}})}, {"x", Json::array()}, {"y", Json::array()}};
  const auto t = dr::temporadas(eps);
  std::vector<std::string> claves;
  for (const auto& [k, l] : t) claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"x", "y", "1", "2", "10"}));
  // Index 4 is season "10" in the sorted list. No id, or one found in no season, gives index 0.
  EXPECT_EQ(dr::temporada_inicial(t, std::string("100")), 4u) << "an id sent as a number matches its text";
  EXPECT_EQ(dr::temporada_inicial(t, std::string("20")), 3u);
  EXPECT_EQ(dr::temporada_inicial(t, std::nullopt), 0u);
  EXPECT_EQ(dr::temporada_inicial(t, std::string("999")), 0u);
  // A bare list is season 1; null or a number gives none.
  EXPECT_EQ(dr::eps_de(Json{{"episodes", Json::array({{{"id", 1}}})}}).begin().key(), "1");
  EXPECT_TRUE(dr::eps_de(Json{{"episodes", nullptr}}).empty());
  EXPECT_TRUE(dr::eps_de(Json::array()).empty());
  // Null values become empty texts and other values keep their type; a list in place of the object
  // counts as no details at all.
  EXPECT_EQ(dr::info_normalizada(Json{{"info", {{"plot", nullptr}, {"n", 3}}}}), (Json{{"plot", ""}, {"n", 3}}));
  EXPECT_EQ(dr::info_normalizada(Json{{"info", Json::array()}}), Json::object());
}

TEST(DetalleReglas, ColumnasDeEpisodio) {
  struct Caso {
    int w;
    bool plot;
    int x_plot, cw_plot, xmax;
  };
  // The synopsis column appears only above 650 px. At 1000 it starts at 550 (55 %), is 430 wide,
  // which leaves 20 px at the right, and the title ends 30 px before it, at 520. Without the
  // column the title runs to 40 px from the right edge.
  for (const auto& c : {Caso{650, true, 0, 0, 610}, Caso{651, true, 358, 273, 328}, Caso{651, false, 0, 0, 611},
                        Caso{1000, true, 550, 430, 520}}) {
    const auto r = dr::columnas_ep(c.w, c.plot);
    EXPECT_EQ(r.x_plot, c.x_plot) << c.w;
    EXPECT_EQ(r.cw_plot, c.cw_plot) << c.w;
    EXPECT_EQ(r.xmax_title, c.xmax) << c.w;
  }
}

TEST(DetalleReglas, SinopsisDeUnEpisodioEnSuFila) {
  // In a row each mark or line break becomes one blank, where the card's synopsis gets a new line.
  // Runs are not collapsed: two marks and one line break leave three blanks. Only the ends are
  // trimmed.
  for (const auto& [crudo, fila] : std::vector<std::pair<std::string, std::string>>{
           {"Uno<br />Dos", "Uno Dos"},
           {" Uno<br /><br />\r\nDos\n", "Uno   Dos"},
           {"<br />", ""},
           {"Sin marcas", "Sin marcas"}})
    EXPECT_EQ(dr::plot_ep(crudo), fila) << crudo;
}

}  // namespace
