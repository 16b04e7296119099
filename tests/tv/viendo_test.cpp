/*
 * Checks the logic in viendo behind the controls for a TV: which TV is shown, which catalogue item
 * it plays, the position to display and how taps become seeks. Most cases are rows of a table,
 * with JSON given as text so that wrong types can be tried too. Nothing here touches the network
 * or waits. The one object with state, viendo::Saltos, gets fake timers that the test fires by
 * hand and a clock that stands still.
 */
#include "tv/viendo.h"

#include "catalogo/item.h"
#include "fakes/temporizadores_falsos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using control_tv::FotoTv;
using control_tv::Pista;
using control_tv::VistaTv;
using Json = nlohmann::ordered_json;

// The id decides: without a non-empty text there is no last send at all. A missing or unreadable t
// merely becomes 0 and keeps the id.
TEST(Viendo, UltimoEnvioDeLosAjustes) {
  const struct {
    const char* valor;
    std::optional<viendo::Envio> esperado;
  } casos[] = {
      {R"({"id": "a1b2", "t": 1766100000123.5})", viendo::Envio{"a1b2", 1766100000123.5}},
      {R"({"id": "a1b2"})", viendo::Envio{"a1b2", 0}},
      {R"({"id": "a1b2", "t": "ayer"})", viendo::Envio{"a1b2", 0}},
      {R"({"id": "a1b2", "t": null})", viendo::Envio{"a1b2", 0}},
      {R"({"id": "", "t": 5})", std::nullopt},
      {R"({"t": 5})", std::nullopt},
      {R"({"id": null, "t": 5})", std::nullopt},
      {R"(["a1b2", 5])", std::nullopt},
      {"null", std::nullopt},
      {R"("a1b2")", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(viendo::ultimo_envio(Json::parse(c.valor)), c.esperado) << c.valor;
  // What is stored reads back the same.
  EXPECT_EQ(viendo::ultimo_envio(viendo::registro_envio("a1b2", 2.5)), (viendo::Envio{"a1b2", 2.5}));
  // The stored text is compared as well, since the round trip alone would also pass if both
  // functions changed their keys together.
  EXPECT_EQ(viendo::registro_envio("a1b2", 2.5).dump(), R"({"id":"a1b2","t":2.5})");
}

FotoTv foto(TipoItem tipo, int64_t id, int64_t serie = 0) {
  FotoTv f;
  f.tipo = tipo;
  f.id = id;
  f.serie = serie;
  return f;
}

TEST(Viendo, ItemDelCatalogo) {
  // Catalogue items hold their id as text while FotoTv holds a number, so 1234 has to match
  // "1234".
  auto item = [](std::string t, std::string id) {
    ItemCatalogo it;
    it.poner_tipo(tipo_de_texto(std::move(t)));
    it.poner_id(std::move(id));
    return it;
  };
  // peli2 equals peli in content. The checks below compare pointers, so they can tell which of the
  // two was returned.
  const ItemCatalogo peli = item("vod", "1234"), peli2 = item("vod", "1234"),
                     serie = item("series", "77");
  const struct {
    FotoTv f;
    Seccion seccion;
    std::string id;
  } casos[] = {
      {foto(TipoItem::vivo, 1234), Seccion::vivo, "1234"},
      {foto(TipoItem::pelicula, 1234), Seccion::peliculas, "1234"},
      // An episode maps to its series, whatever its own id.
      {foto(TipoItem::episodio, 9001, 77), Seccion::series, "77"},
      {foto(TipoItem::ninguno, 77, 5), Seccion::series, "77"},
  };
  // Id 1234 leads to live channels or to films depending on the type, so an id means nothing
  // without its section. A photo of type ninguno goes to series by its own id, 77, and not by its
  // serie, 5.
  for (const auto& c : casos) EXPECT_EQ(viendo::donde(c.f), std::pair(c.seccion, c.id)) << control_tv::texto_tv(c.f.tipo);
  // The first match in list order; nothing when the list lacks it or is empty.
  EXPECT_EQ(viendo::item(foto(TipoItem::pelicula, 1234), {&serie, &peli, &peli2}), &peli);
  EXPECT_EQ(viendo::item(foto(TipoItem::episodio, 9001, 77), {&peli, &serie}), &serie);
  EXPECT_EQ(viendo::item(foto(TipoItem::pelicula, 4321), {&peli}), nullptr);
  EXPECT_EQ(viendo::item(foto(TipoItem::pelicula, 1234), {}), nullptr);
}

VistaTv vista(std::string id) {
  VistaTv v;
  v.tv.id = std::move(id);
  return v;
}

// actual returns both the index to show and the id to keep as the choice. When it falls back to
// the first TV, that one becomes the choice; with no TVs the old choice is dropped, so "pieza"
// does not survive an empty list.
TEST(Viendo, TvQueMuestraLaBarra) {
  const struct {
    std::vector<std::string> ids;
    std::optional<std::string> sel;
    std::optional<std::size_t> indice;
    std::optional<std::string> nueva;
  } casos[] = {
      {{"sala", "pieza"}, "pieza", 1, "pieza"},
      // The chosen TV went away: the bar falls back to the first one.
      {{"sala"}, "pieza", 0, "sala"},
      {{"sala", "pieza"}, std::nullopt, 0, "sala"},
      {{}, "pieza", std::nullopt, std::nullopt},
      {{}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : casos) {
    std::vector<VistaTv> vistas;
    for (const auto& id : c.ids) vistas.push_back(vista(id));
    const auto e = viendo::actual(vistas, c.sel);
    EXPECT_EQ(e.indice, c.indice) << c.ids.size() << " " << c.sel.value_or("-");
    EXPECT_EQ(e.sel, c.nueva) << c.ids.size() << " " << c.sel.value_or("-");
  }
}

// Full means that the active connections have reached a limit above zero: 1 of 1 and 3 of 2 are
// full, 1 of 2 is not. Both figures may come as numbers or as text, and a missing count of active
// ones is not full.
TEST(Viendo, CuentaLlena) {
  const struct {
    const char* respuesta;
    bool llena;
  } casos[] = {
      {R"({"user_info": {"max_connections": "1", "active_cons": "1"}})", true},
      {R"({"user_info": {"max_connections": 2, "active_cons": 3}})", true},
      {R"({"user_info": {"max_connections": "2", "active_cons": "1"}})", false},
      // No limit: never full.
      {R"({"user_info": {"max_connections": "0", "active_cons": "4"}})", false},
      {R"({"user_info": {"active_cons": "4"}})", false},
      {R"({"user_info": {"max_connections": "", "active_cons": "4"}})", false},
      {R"({"user_info": {"max_connections": 1}})", false},
      // What cannot be read counts as not full.
      {R"({"user_info": {"max_connections": "uno", "active_cons": "1"}})", false},
      {R"({"user_info": {"max_connections": [1], "active_cons": "1"}})", false},
      {R"({"user_info": null})", false},
      {R"({})", false},
      {R"([])", false},
      {"null", false},
  };
  for (const auto& c : casos) EXPECT_EQ(viendo::cuenta_llena(Json::parse(c.respuesta)), c.llena) << c.respuesta;
}

TEST(Viendo, PosicionDelMando) {
  VistaTv v;
  // While playing, the position is pos plus the time since llego times vel: 60000 + (4000 - 1000)
  // * 2 = 66000. Pending taps are added before clamping, so 66000 + 80000 is shown as 120000, and
  // 60000 - 90000 as 0.
  v.foto.pos = 60000;
  v.foto.dur = 120000;
  v.foto.vel = 2.0;
  v.llego = 1000;
  const struct {
    bool jugando;
    // In these rows the first field overrides jugando and the second, ir, is the target of a seek.
    // With a target of 45000 the clock adds nothing, even while playing, and 10000 of taps gives
    // 55000.
    viendo::Optimista o;
    int64_t pendiente;
    double ahora;
    int64_t esperado;
  } casos[] = {
      {false, {}, 0, 4000, 60000},
      {true, {}, 0, 4000, 66000},
      // Taps not yet sent show at once, within 0..dur.
      {true, {}, 30000, 4000, 96000},
      {false, {}, -90000, 4000, 0},
      {true, {}, 80000, 4000, 120000},
      // A seek under way holds its target, taps on top.
      {true, {std::nullopt, 45000, std::nullopt}, 0, 4000, 45000},
      {false, {std::nullopt, 45000, std::nullopt}, 10000, 4000, 55000},
      // The optimistic play state decides whether the clock moves.
      {false, {true, std::nullopt, std::nullopt}, 0, 4000, 66000},
      {true, {false, std::nullopt, std::nullopt}, 0, 4000, 60000},
  };
  for (const auto& c : casos) {
    // The rows share one view, and this is the one field that changes between them.
    v.foto.jugando = c.jugando;
    EXPECT_EQ(viendo::pos_ahora(v, c.o, c.pendiente, c.ahora), c.esperado)
        << c.jugando << " " << c.pendiente << " " << c.o.ir.value_or(-1);
  }
}

TEST(Viendo, RespuestasYPistas) {
  EXPECT_TRUE(viendo::ok(Json::parse(R"({"ok": true})")));
  // Just the boolean true counts; the text "true" does not, nor does a reply that is not an
  // object.
  EXPECT_FALSE(viendo::ok(Json::parse(R"({"ok": "true"})")));
  EXPECT_FALSE(viendo::ok(Json::parse("[]")));
  EXPECT_EQ(viendo::texto_fallo(Json::parse(R"({"ok": false, "error": "Orden no reconocida."})")),
            "Orden no reconocida.");
  // A missing, empty or non-text error falls back to the general message, so the user never gets a
  // blank one.
  for (const char* r : {R"({"ok": false, "error": ""})", R"({"ok": false})", R"({"ok": false, "error": 3})", "null"})
    EXPECT_EQ(viendo::texto_fallo(Json::parse(r)), "El TV no respondió.") << r;

  // Track ids start at 0 and the names shown at 1, so a nameless track 2 reads "Pista 3".
  EXPECT_EQ(viendo::nombre_pista(Pista{2, "", false}), "Pista 3");
  EXPECT_EQ(viendo::nombre_pista(Pista{0, "Español", true}), "Español");
  FotoTv f;
  f.audios = {{0, "A", false}, {1, "B", true}, {2, "C", true}};
  f.subs = {{4, "Inglés", false}};
  // Two audio tracks are flagged, but the first alone is marked, as one can be heard at a time.
  EXPECT_EQ(viendo::marcadas_audio(f), std::vector<int64_t>{1});
  EXPECT_EQ(viendo::marcadas_subs(f), std::vector<int64_t>{-1});
  const auto subs = viendo::pistas_subs(f);
  ASSERT_EQ(subs.size(), 2u);
  // The entry for no subtitles comes first with id -1, the value marcadas_subs gives when no track
  // is on. Its own flag stays false even then, so the mark has to come from marcadas_subs.
  EXPECT_EQ(subs[0], (Pista{-1, "Sin subtítulos", false}));
  f.subs[0].s = true;
  EXPECT_EQ(viendo::marcadas_subs(f), std::vector<int64_t>{4});
}

// Taps as a timeline: each row taps (or lets the armed timer fire) and says what has been
// sent so far.
TEST(Viendo, SaltosAgrupados) {
  // pendiente and enviados are the state after the step, and enviados lists everything sent since
  // the start of the row, not just in this step.
  struct Paso {
    int64_t tocar;  // 0: the pending timer fires
    int64_t pendiente;
    std::vector<int64_t> enviados;
  };
  const struct {
    const char* nombre;
    std::vector<Paso> pasos;
  } casos[] = {
      {"tres toques, un salto", {{10000, 10000, {}}, {10000, 20000, {}}, {10000, 30000, {}}, {0, 0, {30000}}}},
      {"se anulan", {{10000, 10000, {}}, {-10000, 0, {}}, {0, 0, {}}}},
      {"dos pausas, dos saltos", {{10000, 10000, {}}, {0, 0, {10000}}, {10000, 10000, {10000}}, {0, 0, {10000, 10000}}}},
      {"hacia atrás", {{-10000, -10000, {}}, {-10000, -20000, {}}, {0, 0, {-20000}}}},
  };
  for (const auto& c : casos) {
    fakes::TemporizadoresFalsos t;
    std::vector<int64_t> enviados;
    // Sending goes through the callback, which here just records the total of each group.
    viendo::Saltos s(t.armar(), [&](int64_t ms) { enviados.push_back(ms); }, [] { return 0.0; });
    for (const auto& p : c.pasos) {
      if (p.tocar != 0) {
        EXPECT_EQ(s.tocar(p.tocar), p.pendiente) << c.nombre;
        // Each tap leaves exactly one live timer, of the grouping time.
        ASSERT_EQ(t.vivos().size(), 1u) << c.nombre;
        EXPECT_EQ(t.vivos()[0]->ms, 600) << c.nombre;
      } else {
        // A timer fires even when the taps cancel out: 10000 - 10000 leaves 0 pending, and then
        // nothing is sent.
        EXPECT_EQ(t.disparar(), 1) << c.nombre;
      }
      EXPECT_EQ(s.pendiente(), p.pendiente) << c.nombre;
      EXPECT_EQ(enviados, p.enviados) << c.nombre;
    }
  }
  // A closed window drops its taps unsent, and its timer with them.
  fakes::TemporizadoresFalsos t;
  std::vector<int64_t> enviados;
  {
    // The block ends the life of s before the timers are checked, so neither cancelar nor the
    // destructor may leave one armed; a late one would call into an object that is gone.
    viendo::Saltos s(t.armar(), [&](int64_t ms) { enviados.push_back(ms); }, [] { return 0.0; });
    s.tocar(10000);
    s.cancelar();
    EXPECT_EQ(s.pendiente(), 0);
  }
  EXPECT_TRUE(t.vivos().empty());
  EXPECT_EQ(t.disparar(), 0);
  EXPECT_TRUE(enviados.empty());
}

}  // namespace
