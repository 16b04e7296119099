// The item column's contents for every view, the texts of its rows and cells, the click, and
// the merge of the other names' matches.
#include "catalogo/columna.h"

#include "ayudas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using catalogo::Json;
using prueba::lista;
using secciones::EstadoSeccion;

// A quality tag and short name good enough for the tests: the last word when it is a tag.
std::string calidad_final(std::string_view n) {
  // The space before the tag keeps "Canal FHD" from also matching "HD".
  for (const char* q : {"FHD", "HD", "SD"})
    if (n.ends_with(std::string(" ") + q)) return q;
  return {};
}
// Cuts the tag and the space before it: "Canal FHD" has 9 characters, minus 3 and minus 1 leaves
// "Canal".
std::string sin_calidad(std::string_view n) {
  const std::string q = calidad_final(n);
  return std::string(q.empty() ? n : n.substr(0, n.size() - q.size() - 1));
}

// Fixture with a small loaded catalogue and a column state that points at it. The state holds
// pointers to the section data and category names, so both are members declared before it and
// outlive it. Each test changes only the fields it needs on its own fresh copy.
class Columna : public ::testing::Test {
 protected:
  void SetUp() override {
    // The signals of "Canal" are stored as SD, FHD, HD, so a group in quality order cannot come
    // from the input order alone.
    cargar("live", R"([{"category_id": "1", "category_name": "Noticias"}])",
           R"([{"stream_id": 1, "name": "Canal SD", "category_id": "1"}, {"stream_id": 2, "name": "Canal FHD", "category_id": "1"},
               {"stream_id": 3, "name": "Canal HD", "category_id": "1"}, {"stream_id": 4, "name": "Otro", "category_id": "1"}])");
    cargar("vod", R"([{"category_id": "7", "category_name": "★ ACCIÓN VOD ★"}, {"category_id": "8", "category_name": "Vacía"}])",
           R"j([{"stream_id": 10, "name": "Zorro (1998)", "category_id": "7", "added": 300, "rating": 5},
               {"stream_id": 11, "name": "Avatar", "category_id": "7", "added": 100, "rating": 9},
               {"stream_id": 12, "name": "Matrix", "category_id": "7", "added": 200, "rating": 7}])j");
    // Indexing creates the series section without loading it, which is how the tests reach the
    // "Cargando…" text and the note about sections not yet downloaded.
    datos[Seccion::series];
    e.datos = &datos;
    e.cat_nombre = &nombres;
    e.corto = sin_calidad;
    e.calidad = calidad_final;
    e.es_evento = [](std::string_view) { return false; };
    e.acc = "srv|ana";
  }
  // Sends raw category and item JSON through the section reader and stores the result as loaded.
  // Category names are filed under section and id together, so equal ids in two sections cannot
  // clash. The section word must be a known one, since the lookup is dereferenced unchecked.
  void cargar(const std::string& s, const char* cats, const char* items) {
    auto r = secciones::procesar(Json::parse(cats), lista(s, items), false);
    const Seccion sec = *seccion_de(s);
    for (auto& [id, n] : r.nombres) nombres[{sec, id}] = n;
    datos[sec].lista = r.contenido;
    datos[sec].cargado = true;
  }
  std::vector<std::string> ids(const columna::Columna& c) {
    std::vector<std::string> r;
    for (const auto& x : c.entradas) r.push_back(std::string(x.it->tipo_texto()) + ":" + std::string(x.it->id()));
    return r;
  }

  secciones::PorSeccion datos;
  columna::NombresCat nombres;
  columna::Estado e;
};

TEST_F(Columna, SeccionesDelCatalogo) {
  struct Caso {
    Seccion seccion;
    std::optional<std::string> cat;
    std::string txt, orden;
    bool agrupar;
    std::vector<std::string> ids;
    std::string titulo, vacio;
  };
  const std::string sin = "No hay resultados. Intenta otra categoría.";
  // Grouping turns four channels into two rows, the first led by the FHD signal, id 2. The films
  // come out as 10, 12, 11 by date (300, 200, 100) and 11, 12, 10 by rating (9, 7, 5). The
  // category title is shown cleaned, so "★ ACCIÓN VOD ★" reads "Acción". An empty category has its
  // own message, distinct from a section still loading.
  const Caso casos[] = {
      {Seccion::vivo, {}, "", "recientes", true, {"live:2", "live:4"}, "Todos", sin},
      {Seccion::vivo, {}, "", "recientes", false, {"live:1", "live:2", "live:3", "live:4"}, "Todos", sin},
      {Seccion::vivo, "1", "", "recientes", false, {"live:1", "live:2", "live:3", "live:4"}, "Noticias", sin},
      {Seccion::peliculas, {}, "", "recientes", true, {"vod:10", "vod:12", "vod:11"}, "Películas", sin},
      {Seccion::peliculas, "7", "", "nota", true, {"vod:11", "vod:12", "vod:10"}, "Acción", sin},
      {Seccion::peliculas, "7", "", "az", true, {"vod:11", "vod:12", "vod:10"}, "Acción", sin},
      // A search text keeps the relevance order, whatever the sort mode.
      {Seccion::peliculas, "7", "zorro", "az", true, {"vod:10"}, "Acción", sin},
      {Seccion::peliculas, "8", "", "recientes", true, {}, "Vacía", sin},
      {Seccion::series, {}, "", "recientes", true, {}, "Series", "Cargando…"},
      {Seccion::guia, {}, "", "recientes", true, {}, "", ""},
  };
  for (const auto& c : casos) {
    // The same state serves all the cases, so each one sets every field that varies; a field left
    // out would leak from the case before.
    e.seccion = c.seccion;
    e.cat_sel = c.cat;
    e.txt = c.txt;
    e.orden = c.orden;
    e.agrupar = c.agrupar;
    const auto r = columna::contenido(e);
    ASSERT_TRUE(r);
    EXPECT_EQ(ids(*r), c.ids) << palabra(c.seccion) << c.orden << c.txt;
    EXPECT_EQ(r->titulo, c.titulo) << palabra(c.seccion);
    EXPECT_EQ(r->vacio, c.vacio) << palabra(c.seccion);
    EXPECT_EQ(r->cuenta, c.ids.size());
  }
  e.seccion = Seccion::inicio;
  EXPECT_FALSE(columna::contenido(e)) << "home and sign-in leave the column as it is";
}

TEST_F(Columna, GrupoDeSenalesAlLado) {
  // Grouping is not set here, so the test also relies on it being on by default.
  e.seccion = Seccion::vivo;
  const auto r = columna::contenido(e);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->entradas[0].vars);
  std::vector<std::string> vars;
  for (const auto* v : *r->entradas[0].vars) vars.push_back(std::string(v->nombre()));
  EXPECT_EQ(vars, (std::vector<std::string>{"Canal FHD", "Canal HD", "Canal SD"}));
  // The subtitle joins the category, the quality of the leading signal and the number of signals.
  // The single channel below has neither tag nor group, so only its category remains.
  EXPECT_EQ(columna::subtitulo(r->entradas[0], columna::sub_base(r->entradas[0], Seccion::vivo, nombres), calidad_final),
            "Noticias · FHD · 3 calidades");
  EXPECT_EQ(columna::subtitulo(r->entradas[1], columna::sub_base(r->entradas[1], Seccion::vivo, nombres), calidad_final), "Noticias");
}

TEST_F(Columna, FavoritosRecientesYBusqueda) {
  // The state's account is "srv|ana". Entries of another profile, "srv|ana~p2", or of another
  // server, "otra|ana" below, must not show.
  const Json favs = Json::parse(R"([{"t": "vod", "id": "10", "n": "Zorro", "acc": "srv|ana"},
      {"t": "live", "id": "4", "n": "Otro", "acc": "srv|ana"}, {"t": "series", "id": "3", "n": "Serie", "acc": "srv|ana"},
      {"t": "live", "id": "9", "n": "Ajeno", "acc": "srv|ana~p2"}])");
  const Json recs = Json::parse(R"([{"t": "ep", "id": "55", "n": "Episodio 1", "acc": "srv|ana", "sid": "3"},
      {"t": "vod", "id": "12", "n": "Matrix", "acc": "otra|ana"}])");
  // The state keeps only the addresses, so both JSON lists must live as long as it is used.
  e.favoritos = &favs;
  e.recientes = &recs;
  e.seccion = Seccion::favoritos;
  auto r = columna::contenido(e);
  // Favourites are arranged by type, channels before films before series, although the film was
  // saved first.
  EXPECT_EQ(ids(*r), (std::vector<std::string>{"live:4", "vod:10", "series:3"}));
  EXPECT_EQ(r->titulo, "Favoritos y Mi lista");
  // The entry keeps a pointer to its saved JSON, so fields that the record lacks can still be
  // read.
  ASSERT_TRUE(r->entradas[0].guardado);
  EXPECT_EQ((*r->entradas[0].guardado)["n"], "Otro");
  e.seccion = Seccion::recientes;
  r = columna::contenido(e);
  EXPECT_EQ(ids(*r), (std::vector<std::string>{"ep:55"}));
  EXPECT_EQ(columna::sub_base(r->entradas[0], Seccion::recientes, nombres), "Episodio");

  e.seccion = Seccion::busqueda;
  e.txt = "matrix";
  r = columna::contenido(e);
  EXPECT_EQ(ids(*r), (std::vector<std::string>{"vod:12"}));
  // The empty text is filled in even though a result was found, and it names the sections whose
  // lists are not loaded.
  EXPECT_EQ(r->vacio, "Sin resultados para «matrix».\nRevisa la palabra o prueba con menos letras.\n"
                      "(Aún no se han descargado: series. Ábrelas una vez desde el menú.)");
  e.txt = "";
  r = columna::contenido(e);
  EXPECT_TRUE(r->entradas.empty());
  EXPECT_EQ(r->titulo, "Resultados");
  EXPECT_EQ(r->vacio, "Escribe arriba para buscar en todo el contenido.");
}

TEST_F(Columna, SubtitulosYTextos) {
  const auto& vod = datos[Seccion::peliculas].items();
  columna::Entrada zorro{vod[0], nullptr, nullptr, {}, {}};
  // In its section a film shows its rating before the category; in the search view the kind of
  // item takes that place. The category appears here with its stored spelling, not cleaned.
  EXPECT_EQ(columna::sub_base(zorro, Seccion::peliculas, nombres), "★ 5 · ★ ACCIÓN VOD ★");
  EXPECT_EQ(columna::sub_base(zorro, Seccion::busqueda, nombres), "Película · ★ ACCIÓN VOD ★");
  // The last two fields are a ready logo text and subtitle; when filled, they win over anything
  // derived from the record.
  columna::Entrada ep{vod[0], nullptr, nullptr, "E3", "T1 · E3"};
  EXPECT_EQ(columna::sub_base(ep, Seccion::peliculas, nombres), "T1 · E3");
  EXPECT_EQ(columna::texto_logo(ep), "E3");
  EXPECT_EQ(columna::texto_logo(zorro), "Z");
  ItemCatalogo sin_nombre({TipoItem::pelicula, "1", "", "", "", "", "", "", false, 0});
  EXPECT_EQ(columna::texto_logo({&sin_nombre, nullptr, nullptr, {}, {}}), "?");
  ItemCatalogo acento({TipoItem::pelicula, "1", "ángel", "", "", "", "", "", false, 0});
  // The initial is a whole character in upper case: taking only the first byte of "ángel" would
  // split its UTF-8 sequence.
  EXPECT_EQ(columna::texto_logo({&acento, nullptr, nullptr, {}, {}}), "Á");
  EXPECT_EQ(columna::nombre_fila(*vod[0], sin_calidad, nullptr), "Zorro");
  EXPECT_EQ(columna::textos_celda(*vod[0], sin_calidad), (std::pair<std::string, std::string>{"Zorro", "1998"}));
  EXPECT_EQ(columna::textos_celda(*vod[1], sin_calidad).second, "");
  // A channel has no year, so its short name fills both texts: "Canal FHD" gives "Canal" twice.
  EXPECT_EQ(columna::textos_celda(*datos[Seccion::vivo].items()[1], sin_calidad), (std::pair<std::string, std::string>{"Canal", "Canal"}));
  struct Prog {
    double visto, largo;
    std::optional<double> r;
  };
  // Progress shows only past 15000: 15000 gives none and 15001 gives a fraction. A position beyond
  // the end is capped at 1, and a length of zero gives none, which avoids a division by zero.
  for (const auto& p : {Prog{15000, 60000, {}}, Prog{15001, 60000, 15001.0 / 60000}, Prog{90000, 60000, 1.0},
                        Prog{90000, 0, {}}}) {
    EXPECT_EQ(columna::progreso(p.visto, p.largo), p.r) << p.visto << " " << p.largo;
  }
}

TEST(ColumnaClick, ZonaDelCorazonYAcciones) {
  using A = columna::Accion;
  using T = TipoItem;
  struct Caso {
    TipoItem t;
    int x;
    A r;
  };
  // Width 400, heart zone 46: x 354 is outside it, 355 inside.
  for (const auto& c : {Caso{T::pelicula, 354, A::ficha_pelicula}, Caso{T::pelicula, 355, A::favorito},
                        Caso{T::serie, 0, A::ficha_serie}, Caso{T::episodio, 10, A::episodio}, Caso{T::vivo, 10, A::reproducir},
                        Caso{T::ninguno, 10, A::reproducir}}) {
    // A film or series opens its page, while a channel plays at once, as does an item with no
    // type.
    EXPECT_EQ(columna::accion_click(c.t, c.x, 400, 46), c.r) << texto_de_tipo(c.t) << c.x;
  }
  // A search is remembered only if the click opens or plays something, the view is the search and
  // the text is not empty; the three checks below break one condition each.
  EXPECT_TRUE(columna::recuerda_busqueda(A::reproducir, Seccion::busqueda, "ma"));
  EXPECT_FALSE(columna::recuerda_busqueda(A::favorito, Seccion::busqueda, "ma"));
  EXPECT_FALSE(columna::recuerda_busqueda(A::reproducir, Seccion::peliculas, "ma"));
  EXPECT_FALSE(columna::recuerda_busqueda(A::reproducir, Seccion::busqueda, ""));
}

TEST_F(Columna, OtrosNombresSeUnenSinRepetir) {
  const auto& vod = datos[Seccion::peliculas].items();
  const auto& vivos = datos[Seccion::vivo].items();
  const std::vector<const ItemCatalogo*> shown = {vod[0]};
  // The search view never gains a channel; an item already shown is not added again.
  auto r = columna::fusionar_alias(Seccion::busqueda, shown, {{vivos[0], vod[0], vod[2]}, {vod[2], vod[1]}}, nullptr);
  ASSERT_TRUE(r);
  // What is already shown stays first, and the new records follow in the order of the lists. The
  // second vod[2] is skipped, because the first list already added it.
  EXPECT_EQ(*r, (std::vector<const ItemCatalogo*>{vod[0], vod[2], vod[1]}));
  // An empty result tells the caller that the column need not change: the film is already there
  // and the channel is not allowed.
  EXPECT_FALSE(columna::fusionar_alias(Seccion::busqueda, shown, {{vod[0], vivos[1]}}, nullptr)) << "nothing new";
  // In a section only records of the list it shows, by identity.
  const std::vector<const ItemCatalogo*> base = {vod[0], vod[1]};
  r = columna::fusionar_alias(Seccion::peliculas, shown, {{vod[2], vod[1]}}, &base);
  // vod[2] is a match too, but it is not in the base list, so only vod[1] joins.
  EXPECT_EQ(*r, (std::vector<const ItemCatalogo*>{vod[0], vod[1]}));
  // The channel is not counted as a title, so three records give 2.
  EXPECT_EQ(columna::titulos({vivos[0], vod[0], vod[1]}), 2u);
}

}  // namespace
