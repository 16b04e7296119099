// A section's two answers turned into its state, the parental filter with list and non-list
// category answers, when a section loads, and what a quiet refresh does with its answers.
#include "catalogo/secciones.h"

#include "app/compartido.h"
#include "app/constantes.h"
#include "app/errores.h"
#include "catalogo/cache.h"
#include "catalogo/xtream.h"
#include "fakes/xtream_falso.h"
#include "red/http.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/memoria_pico.h"
#include "ayudas.h"
#include "texto/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using prueba::lista;

// Reduces the records to their ids, keeping the order, so that a failed comparison prints
// something readable.
std::vector<std::string> ids(const std::vector<const ItemCatalogo*>& v) {
  std::vector<std::string> r;
  for (const auto* it : v) r.push_back(std::string(it->id()));
  return r;
}

TEST(Secciones, RegistrosDeLasRespuestas) {
  struct Caso {
    const char* tipo;
    const char* entrada;
    const char* campo;
    std::string esperado;
  };
  // The second column is one entry as the panel sends it, the third the field to look at. A series
  // with an empty cover takes "stream_icon", while a film's cover is ignored. A rating keeps its
  // comma, and a rating of 0 becomes "". Dates are trimmed before they are read, and an unreadable
  // one gives 0.
  const Caso casos[] = {
      {"live", R"({"stream_id": 0, "name": ""})", "id", "0"},
      {"live", R"({"stream_id": 0, "name": ""})", "n", "Sin nombre"},
      {"series", R"({"series_id": 4, "name": "S", "cover": "", "stream_icon": "s.png"})", "icon", "s.png"},
      {"vod", R"({"stream_id": 4, "name": "P", "cover": "c.png"})", "icon", ""},
      {"vod", R"({"stream_id": 4, "name": "P", "added": " 1700000000 "})", "add", "1700000000"},
      {"vod", R"({"stream_id": 4, "name": "P", "last_modified": "1600000000"})", "add", "1600000000"},
      {"vod", R"({"stream_id": 4, "name": "P", "added": "ayer"})", "add", "0"},
      {"vod", R"({"stream_id": 4, "name": "P", "rating": "7,5"})", "r", "7,5"},
      {"vod", R"({"stream_id": 4, "name": "P", "rating": 8})", "r", "8"},
      {"vod", R"({"stream_id": 4, "name": "P", "rating": 0})", "r", ""},
  };
  for (const auto& c : casos) {
    const auto l = lista(c.tipo, std::string("[") + c.entrada + "]");
    // The entry must have produced exactly one record before the next line takes the first.
    ASSERT_EQ(l->size(), 1u) << c.entrada;
    const ItemCatalogo& it = (*l)[0];
    const std::string campo = c.campo;
    // The names tested one by one end with "add", which is the remaining case and the only number,
    // hence the conversion to text.
    const std::string v = campo == "id" ? std::string(it.id()) : campo == "n" ? std::string(it.nombre()) : campo == "icon" ? std::string(it.icono()) : campo == "r" ? std::string(it.nota()) : std::to_string(it.agregado());
    EXPECT_EQ(v, c.esperado) << c.entrada;
  }
  // An empty id, an entry that is no map and a null id each drop their entry, and the list itself
  // still counts as read.
  EXPECT_TRUE(lista("live", R"([{"stream_id": "", "name": "x"}, 5, {"stream_id": null}])")->empty());
}

// Ids come both as text and as number, and must match the channels' text ids either way. The
// others cover an adult name, an empty name, a category without channels and an entry without an
// id.
const char* CATEGORIAS = R"([{"category_id": "1", "category_name": "Noticias"},
                       {"category_id": 2, "category_name": "ADULTOS XXX"},
                       {"category_id": "3", "category_name": ""},
                       {"category_id": "9", "category_name": "Vacía"},
                       {"category_name": "sin id"}])";
// Channel 2 is adult by its category and channel 3 only by its own name, inside an ordinary
// category. Channel 5 points to a category that the answer above does not list.
const char* VIVOS = R"([{"stream_id": 1, "name": "Noticias 24", "category_id": "1"},
                        {"stream_id": 2, "name": "Canal X", "category_id": "2"},
                        {"stream_id": 3, "name": "Hot XXX", "category_id": "1"},
                        {"stream_id": 4, "name": "Otro", "category_id": "3"},
                        {"stream_id": 5, "name": "Suelto", "category_id": "77"}])";

TEST(Secciones, FiltroParentalYCategorias) {
  struct Caso {
    const char* cats;
    bool parental;
    std::vector<std::string> items;
    std::vector<secciones::FilaCategoria> filas;
    // Set when the filter is on but the category answer is no list, so that an empty section can
    // be told apart from one that has no channels.
    bool ciego;
  };
  // With the filter on, channels 2 and 3 go, so "Noticias" counts 1; with it off, the count is 2.
  // Category 9 has no channels and 77 no name, so neither gets a row, although channel 5 is still
  // listed.
  const Caso casos[] = {
      {CATEGORIAS, true, {"1", "4", "5"}, {{"1", "Noticias", 1}, {"3", "Sin nombre", 1}}, false},
      {CATEGORIAS, false, {"1", "2", "3", "4", "5"}, {{"1", "Noticias", 2}, {"2", "ADULTOS XXX", 1}, {"3", "Sin nombre", 1}}, false},
      // The adult categories cannot be known: nothing shows rather than everything.
      {R"({"error": "x"})", true, {}, {}, true},
      {R"({"error": "x"})", false, {"1", "2", "3", "4", "5"}, {}, false},
  };
  for (const auto& c : casos) {
    const auto r = secciones::procesar(secciones::Json::parse(c.cats), lista("live", VIVOS), c.parental);
    EXPECT_EQ(ids(r.contenido->items), c.items) << c.cats << c.parental;
    EXPECT_EQ(r.contenido->cats, c.filas) << c.cats << c.parental;
    EXPECT_EQ(r.filtro_ciego, c.ciego);
    EXPECT_EQ(r.contenido->base->size(), 5u) << "the records as sent stay beside";
    // The groups must hold as many records as the visible list: a hidden channel may not linger in
    // a group, and one without a category row may not be lost.
    std::size_t agrupados = 0;
    for (const auto& [cid, v] : r.contenido->por_cat) agrupados += v.size();
    EXPECT_EQ(agrupados, c.items.size());
  }
  // Names are recorded for every category but the hidden ones, also without records.
  const auto r = secciones::procesar(secciones::Json::parse(CATEGORIAS), lista("live", VIVOS), true);
  const std::vector<std::pair<std::string, std::string>> nombres = {
      {"1", "Noticias"}, {"3", "Sin nombre"}, {"9", "Vacía"}};
  // Category 9 has a name here although it gets no row, the hidden category 2 is absent, and the
  // entry without an id cannot be recorded.
  EXPECT_EQ(r.nombres, nombres);
  EXPECT_EQ(r.contenido->por_cat.at("77").size(), 1u) << "a record of an unknown category keeps its group";
}

TEST(Secciones, CadaPublicacionTieneSuVersion) {
  const auto l = lista("live", VIVOS);
  const auto a = secciones::procesar(secciones::Json::array(), l, false);
  const auto b = secciones::procesar(secciones::Json::array(), l, false);
  // Both calls get the same input, so the version identifies the publication and not its contents.
  EXPECT_NE(a.contenido->version, b.contenido->version);
  EXPECT_EQ(secciones::vacio()->version, 0u);
  // Zero belongs to the empty content, so a processed section must never carry it.
  EXPECT_NE(a.contenido->version, 0u);
}

TEST(Secciones, DecisionDeCarga) {
  struct Caso {
    bool cargado, cargando, copia;
    secciones::Carga r;
  };
  // A section already loaded or being loaded does nothing, whether or not a copy exists. Only an
  // idle, unloaded one acts, and the copy then chooses between disk and download.
  const Caso casos[] = {
      {false, false, true, secciones::Carga::desde_cache}, {false, false, false, secciones::Carga::descargar},
      {true, false, true, secciones::Carga::nada},         {false, true, false, secciones::Carga::nada},
      {true, false, false, secciones::Carga::nada},
  };
  for (const auto& c : casos) {
    secciones::EstadoSeccion e;
    e.cargado = c.cargado;
    e.cargando = c.cargando;
    EXPECT_EQ(secciones::decidir_carga(e, c.copia), c.r);
  }
}

// Builds the pair of answers as a download would leave them. Parsing without exceptions gives a
// discarded value for a text such as "<html>", and the raw text is kept next to it, so the
// functions under test have to reject the bad answer themselves.
secciones::Respuestas respuestas(const char* cats, const char* items) {
  secciones::Respuestas r;
  r.cats = secciones::Json::parse(cats, nullptr, false);
  r.cats_txt = cats;
  r.items = catalogo::items_de_xtream("live", items);
  return r;
}

TEST(Secciones, DescargaQueNoEsUnaLista) {
  // An error object, or a category answer that is not JSON, is a failure and is not cached.
  for (auto [cats, items] : {std::pair{"[]", R"({"user_info": {"auth": 0}})"}, std::pair{"<html>", "[]"},
                             std::pair{"[]", "5"}}) {
    // The message prints both answers, since either of the two can be the one that makes the
    // download invalid.
    EXPECT_THROW(secciones::validar_descarga(respuestas(cats, items)), app::ApiError) << cats << items;
  }
  const auto l = secciones::validar_descarga(respuestas("[]", "[]"));
  EXPECT_TRUE(l.items->empty()) << "an empty list is an empty section";
}

TEST(Secciones, CategoriasConUnNombreDanado) {
  struct Caso {
    std::string txt;
    std::string nombre;  // of the second category; "" when the answer is no JSON
  };
  using namespace std::string_literals;
  // An escaped tab is valid JSON and survives as a tab; a raw control byte is not, and each one
  // becomes a space, so NUL and 0x01 give two. The s suffix keeps the text from ending at that
  // NUL, and the literal is split before "C" because C would be read as another hexadecimal digit.
  // The byte F1 is ñ in Latin-1.
  const std::vector<Caso> casos = {
      {R"([{"category_id": "1", "category_name": "A"}, {"category_id": "2", "category_name": "B\tC"}])", "B\tC"},
      {"[{\"category_id\": \"1\", \"category_name\": \"A\"}, {\"category_id\": \"2\", \"category_name\": \"B\tC\"}]",
       "B C"},
      {"[{\"category_id\": \"1\", \"category_name\": \"A\"}, {\"category_id\": \"2\", \"category_name\": \"B\0\x01" "C\"}]"s,
       "B  C"},
      {"[{\"category_id\": \"1\", \"category_name\": \"A\"}, {\"category_id\": \"2\", \"category_name\": \"Espa\xf1\x61\"}]",
       "España"},
      {"<html>", ""},
  };
  // Each case is copied so that leer_categorias receives a text it can change. The last check of
  // the loop reads that same text again.
  for (auto c : casos) {
    SCOPED_TRACE(c.txt);
    const secciones::Json cats = secciones::leer_categorias(c.txt);
    if (c.nombre.empty()) {
      // Control bytes can be replaced, but a page that is not JSON has to stay a failure and not
      // turn into an empty category list.
      EXPECT_TRUE(cats.is_discarded());
      continue;
    }
    ASSERT_TRUE(cats.is_array());
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[1]["category_name"], c.nombre);
    // The text kept for the copy on disk reads as the same categories.
    EXPECT_EQ(secciones::Json(texto::leer_json(c.txt)), cats);
  }
}

TEST(Secciones, RefrescoSilencioso) {
  // Stands for what is on screen when the refresh answers arrive; every case below is judged
  // against it.
  const secciones::Previo previo{secciones::Json::parse(CATEGORIAS), lista("live", VIVOS)};
  // Drops the closing bracket of the list and adds a sixth channel, so the first five stay exactly
  // as they were.
  const std::string uno_mas = std::string(VIVOS).substr(0, std::string(VIVOS).size() - 1) +
                              R"(, {"stream_id": 6, "name": "Nuevo", "category_id": "1"}])";
  struct Caso {
    const char* nombre;
    std::string cats, items;
    bool mismo_usuario;
    secciones::Refresco r;
  };
  // The first flag says whether the answers can be taken, the second whether they change what is
  // shown. An empty list is refused here although a normal download accepts one: while channels
  // are on show, it must not wipe them. Answers that belong to another user are refused even when
  // they are good.
  const Caso casos[] = {
      {"igual", CATEGORIAS, VIVOS, true, {true, false}},
      {"un canal más", CATEGORIAS, uno_mas, true, {true, true}},
      {"otra categoría", R"([{"category_id": "1", "category_name": "Noticias"}])", VIVOS, true, {true, true}},
      {"lista vacía", CATEGORIAS, "[]", true, {false, false}},
      {"objeto de error", CATEGORIAS, R"({"error": 1})", true, {false, false}},
      {"otro usuario", CATEGORIAS, uno_mas, false, {false, false}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(secciones::decidir_refresco(respuestas(c.cats.c_str(), c.items.c_str()), c.mismo_usuario, previo), c.r)
        << c.nombre;
  }
  // An entry answer with the shown copy's own text brings no records of its own: the copy's
  // serve, so only the category answer and the user decide.
  const struct {
    const char* nombre;
    std::string cats;
    bool mismo_usuario;
    secciones::Refresco r;
  } como_previo[] = {
      {"igual", CATEGORIAS, true, {true, false}},
      {"otra categoría", R"([{"category_id": "1", "category_name": "Noticias"}])", true, {true, true}},
      {"categorías que no son JSON", "<html>", true, {false, false}},
      {"otro usuario", CATEGORIAS, false, {false, false}},
  };
  for (const auto& c : como_previo) {
    secciones::Respuestas r;
    r.cats = secciones::Json::parse(c.cats, nullptr, false);
    r.cats_txt = c.cats;
    // The items stay unset on purpose. The flag alone has to make the decision use the previous
    // records instead of treating the answer as failed.
    r.como_previo = true;
    EXPECT_EQ(secciones::decidir_refresco(r, c.mismo_usuario, previo), c.r) << c.nombre;
  }
}

// Films 1 to 26 fall in a trending category and 27 to 30 in "Estrenos". Only the first 24 trending
// films are taken, followed by the one trending series: 24 + 1 = 25.
TEST(Secciones, Sugerencias) {
  secciones::PorSeccion datos;
  std::string pelis = "[";
  for (int i = 1; i <= 30; ++i) pelis += std::string(i > 1 ? "," : "") + R"({"stream_id": )" + std::to_string(i) +
                                        R"(, "name": "P", "category_id": ")" + (i <= 26 ? "1" : "2") + "\"}";
  pelis += "]";
  datos[Seccion::peliculas].lista = secciones::procesar(secciones::Json::parse(R"([{"category_id": "1", "category_name": "Tendencias de hoy"},
      {"category_id": "2", "category_name": "Estrenos"}])"), lista("vod", pelis), false).contenido;
  // The category name is lower case and singular, and the record gives its category as the number
  // 5 where the answer has "5"; both still have to match.
  datos[Seccion::series].lista = secciones::procesar(secciones::Json::parse(R"([{"category_id": "5", "category_name": "tendencia series"}])"),
                                              lista("series", R"([{"series_id": 40, "name": "S", "category_id": 5}])"),
                                              false).contenido;
  const auto r = secciones::sugerencias(datos);
  ASSERT_EQ(r.size(), 25u);
  EXPECT_EQ(r[0]->id(), "1");
  EXPECT_EQ(r[23]->id(), "24");
  EXPECT_EQ(r[24]->id(), "40");
}

// A quiet refresh's entry answer set aside in a folder as it arrives gives what the same
// answer read in memory gives (fingerprint, verdict, records), whether it is the copy's own
// answer or another, opens with a byte-order mark, or comes a byte at a time; nothing stays in
// the folder, and a folder where no file can be made reads in memory as before. The copy's own
// answer is never held whole.
TEST(Secciones, RefrescoApartado) {
  std::string larga = "[";
  for (int i = 0; i < 40000; ++i) {
    if (i) larga += ",";
    larga += R"({"stream_id": )" + std::to_string(i) + R"(, "name": "Película número )" + std::to_string(i) +
             R"(", "category_id": "1", "stream_icon": "http://img.example/)" + std::to_string(i) + R"(.jpg"})";
  }
  larga += "]";
  std::string otra = larga;
  // Changes only the entry with id 7, the first place where the text occurs. The ú takes two
  // bytes, so size() gives 9, and the new text is one byte shorter, which shifts everything after
  // it.
  otra.replace(otra.find("número 7"), std::string_view("número 7").size(), "numero 7");
  const std::string corta = R"([{"stream_id": 1, "name": "Uno"}, {"stream_id": 2, "name": "Dos"}])";
  // The three bytes of the UTF-8 byte-order mark. They are not part of the list, so an answer that
  // opens with them must still match a copy read without them.
  const std::string bom = "\xEF\xBB\xBF";

  fakes::XtreamFalso x;
  red::Cliente http;
  app::TextoCompartido ua(app::UAS[0]);
  const xtream::Cliente cli(http, ua);
  const xtream::Cuenta cuenta{x.url(), x.cuenta().usuario, x.cuenta().clave};
  const CarpetaTemporal carpeta;

  struct Caso {
    const char* nombre;
    std::string cuerpo;
    std::string previa;  // the text the shown copy was read from
    std::size_t trozo;   // bytes per write; 0: the panel's usual
    bool como_previo;
  };
  // Writes of one or two bytes split the mark between pieces, so it cannot be recognised from the
  // first piece alone. "[]" is shorter than the mark, so the answer ends before three bytes have
  // arrived to compare.
  const Caso casos[] = {
      {"la misma", larga, larga, 0, true},
      {"la misma con marca", bom + larga, larga, 0, true},
      {"otra", otra, larga, 0, false},
      {"otra con marca", bom + otra, larga, 0, false},
      {"la misma a trozos de un byte", bom + corta, corta, 1, true},
      {"otra a trozos de dos bytes", bom + corta, larga, 2, false},
      {"más corta que la marca", "[]", corta, 1, false},
  };
  for (const auto& c : casos) {
    // The second folder does not exist, so no file can be opened there and the answer has to be
    // read in memory with the same result.
    for (const auto& donde : {carpeta.ruta(), carpeta / "no_existe"}) {
      SCOPED_TRACE(std::string(c.nombre) + " en " + donde.string());
      // The fingerprint is taken from the text without a mark, as the shown copy would have it.
      const std::string previa = cache::huella_lista(c.previa);
      // Programs one answer for each of the two downloads that follow, so both read the same bytes
      // in the same pieces.
      for (int i = 0; i < 2; ++i) x.programar("get_vod_streams", {.cuerpo = c.cuerpo, .trozo = c.trozo});
      const auto en_memoria = secciones::bajar(cli, cuenta, "vod", previa);
      const auto apartada = secciones::bajar(cli, cuenta, "vod", previa, donde);
      EXPECT_EQ(apartada.como_previo, c.como_previo);
      EXPECT_EQ(en_memoria.como_previo, c.como_previo);
      EXPECT_EQ(apartada.huella, en_memoria.huella);
      EXPECT_EQ(apartada.items, en_memoria.items);
      // Records are present exactly when the answer differs from the copy. When it is the same,
      // the caller goes on with the records it already has.
      EXPECT_EQ(apartada.items.has_value(), !c.como_previo);
      EXPECT_EQ(apartada.cats, en_memoria.cats);
      // Checked after every case and for both folders, so neither a matching answer nor a
      // different one may leave its file behind.
      EXPECT_TRUE(std::filesystem::is_empty(carpeta.ruta()));
    }
  }

  // The panel runs in this process: its own list, made once and sent as it is, so that what
  // is counted is the client's.
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
  fakes::OpcionesXtream op;
  op.catalogo.peliculas = 30000;
  fakes::XtreamFalso grande(op);
  const xtream::Cuenta en_grande{grande.url(), grande.cuenta().usuario, grande.cuenta().clave};
  const std::string texto = grande.catalogo().lista_json("get_vod_streams", grande.url());
  const std::string previa = cache::huella_lista(texto);
  // This first download runs before any counting, so work that the panel does only once is not
  // charged to the measurements below.
  ASSERT_TRUE(secciones::bajar(cli, en_grande, "vod", previa).como_previo);
  // The counter lives just for one download. The expectation inside makes sure that what is
  // measured is the matching answer, the case that should keep no records.
  auto pico_de = [&](const std::filesystem::path& donde) {
    soporte::MemoriaPico pico;
    EXPECT_TRUE(secciones::bajar(cli, en_grande, "vod", previa, donde).como_previo);
    return pico.bytes();
  };
  // An empty path means no folder, so the first figure is the download in memory and the second
  // the one set aside on disk.
  const std::int64_t en_memoria = pico_de({}), apartada = pico_de(carpeta.ruta());
  // Proves that the counter sees the download at all: an answer held whole cannot peak below its
  // own size. Without this, a counter stuck at zero would pass the next check.
  EXPECT_GE(en_memoria, static_cast<std::int64_t>(texto.size()));
  // An eighth of the answer leaves room for buffers and the category answer, but not for the entry
  // text held whole.
  EXPECT_LT(apartada, static_cast<std::int64_t>(texto.size() / 8))
      << "apartada " << apartada << ", en memoria " << en_memoria << ", respuesta de " << texto.size();
}

}  // namespace
