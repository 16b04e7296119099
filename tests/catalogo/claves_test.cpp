/*
 * Checks what follows from the stored settings: the active profile, the account and progress keys,
 * the parental filter, the saved profile list, the corrected clock and the scheduling of syncs.
 * The table cases build an app::CfgPerfil from JSON text. For the keys, the profile id read from
 * it goes to the key functions, which append it as a suffix. Scheduling runs on fake timers that
 * the test fires by hand, so it never waits.
 */
#include "app/config.h"
#include "catalogo/claves.h"
#include "catalogo/sync_programa.h"
#include "fakes/temporizadores_falsos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The ids p1 and p11 overlap on purpose: code that compared only the beginning of an id would mix
// them up.
const char* PERFILES = R"([{"id": "", "nombre": "Principal"},
                           {"id": "p1", "nombre": "Ana", "infantil": true},
                           {"id": "p11", "nombre": "Beto"}])";

// The extra text is pasted right after the profile array, so it must be empty or start with a
// comma.
app::CfgPerfil cfg_con(const std::string& extra) {
  return app::CfgPerfil(Json::parse("{\"perfiles\": " + std::string(PERFILES) + extra + "}"));
}

struct CasoClaves {
  const char* nombre;
  std::string extra;  // more settings after "perfiles"
  std::string pid, acc, kp_vod12, kp_ep7;
};

TEST(Claves, CuentaYProgresoSiguenAlPerfilActivo) {
  // The main profile has an empty id and adds no suffix. An id absent from the list, or stored as
  // a number, falls back to it, so those cases expect the same keys as no choice at all.
  const std::vector<CasoClaves> casos = {
      {"sin perfil elegido", "", "", "http://srv:80|ana", "vod:12", "ep:7"},
      {"perfil vacío", R"(, "perfil": "")", "", "http://srv:80|ana", "vod:12", "ep:7"},
      {"p1", R"(, "perfil": "p1")", "p1", "http://srv:80|ana~p1", "vod:12~p1", "ep:7~p1"},
      {"p11", R"(, "perfil": "p11")", "p11", "http://srv:80|ana~p11", "vod:12~p11", "ep:7~p11"},
      {"perfil borrado", R"(, "perfil": "p3")", "", "http://srv:80|ana", "vod:12", "ep:7"},
      {"perfil no texto", R"(, "perfil": 1)", "", "http://srv:80|ana", "vod:12", "ep:7"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    app::CfgPerfil cfg = cfg_con(c.extra);
    std::string pid = catalogo::perfil_id(cfg);
    EXPECT_EQ(pid, c.pid);
    EXPECT_EQ(catalogo::perfil_activo(cfg).id, c.pid);
    EXPECT_EQ(catalogo::clave_cuenta("http://srv:80", "ana", pid), c.acc);
    // This key starts from a record and the next from JSON with a numeric id; both must receive
    // the same suffix.
    EXPECT_EQ(catalogo::clave_progreso(catalogo::clave(ItemCatalogo({.tipo = TipoItem::pelicula, .id = "12"})), pid), c.kp_vod12);
    EXPECT_EQ(catalogo::clave_progreso(catalogo::clave(Json{{"t", "ep"}, {"id", 7}}), pid), c.kp_ep7);
    // The settings box read is the one of the profile the viewer counts as.
    cfg.doc()["por_perfil"] = Json::parse(R"({"_": {"modo_inicio": "_"}, "p1": {"modo_inicio": "p1"},
        "p11": {"modo_inicio": "p11"}, "p3": {"modo_inicio": "p3"}, "1": {"modo_inicio": "1"}})");
    // Each box holds its own name as value, so the result tells which one was read, with "_" for
    // the main profile. The "p3" and "1" boxes exist to catch a deleted or numeric id that still
    // reached its own settings.
    EXPECT_EQ(cfg.get("modo_inicio"), c.pid.empty() ? "_" : c.pid);
    EXPECT_EQ(cfg.perfil_id(), c.pid);
  }
  // The suffix of p1 is no suffix of p11's keys, and the other way round.
  EXPECT_FALSE(std::string("vod:12~p11").ends_with(catalogo::clave_progreso("", "p1")));
}

TEST(Claves, AntesDeIniciarSesion) {
  // With no server or user the separator remains, so the key is "|" and not an empty text.
  EXPECT_EQ(catalogo::clave_cuenta("", "", ""), "|");
  EXPECT_EQ(catalogo::clave_cuenta("", "", "p1"), "|~p1");
}

TEST(Claves, ClaveDeItem) {
  EXPECT_EQ(catalogo::clave(Json{{"t", "vod"}, {"id", "12"}}), "vod:12");
  EXPECT_EQ(catalogo::clave(Json{{"t", "vod"}, {"id", 12}}), "vod:12") << "un id numérico es su texto";
  // The type is part of the key, so a film and a series with the same id do not collide.
  EXPECT_NE(catalogo::clave(Json{{"t", "vod"}, {"id", "5"}}), catalogo::clave(Json{{"t", "series"}, {"id", "5"}}));
  // Missing fields count as empty text and the colon stays; even a JSON array gives ":" instead of
  // an exception.
  EXPECT_EQ(catalogo::clave(Json{{"id", "5"}}), ":5");
  EXPECT_EQ(catalogo::clave(Json::array()), ":");
}

TEST(Claves, Parental) {
  struct Caso {
    const char* nombre;
    std::string extra;
    bool oculta;
  };
  // The filter is on when the setting is absent, and a children's profile keeps it on even when
  // the setting is off.
  const std::vector<Caso> casos = {
      {"sin ajuste", "", true},
      {"ajuste apagado, perfil adulto", R"(, "parental": false, "perfil": "p11")", false},
      {"ajuste apagado, perfil infantil", R"(, "parental": false, "perfil": "p1")", true},
      {"ajuste apagado, principal", R"(, "parental": false)", false},
      {"ajuste encendido, perfil adulto", R"(, "parental": true, "perfil": "p11")", true},
  };
  for (const auto& c : casos) EXPECT_EQ(catalogo::parental(cfg_con(c.extra)), c.oculta) << c.nombre;
}

TEST(Perfiles, LecturaDeLaListaGuardada) {
  struct Caso {
    const char* nombre;
    const char* guardado;
    std::vector<std::string> ids;
  };
  // The main profile is in each result and comes first, added if the list lacks it. "p07" is a
  // valid id, while "p100", "P3" and "p1 " with its blank are not. The limit of five includes the
  // main profile, so p5 drops out.
  const std::vector<Caso> casos = {
      {"falta", "null", {""}},
      {"objeto", "{}", {""}},
      {"principal añadido al frente", R"([{"id": "p2", "nombre": "Luz"}])", {"", "p2"}},
      {"principal pasa al frente", R"([{"id": "p2", "nombre": "Luz"}, {"nombre": ""}])", {"", "p2"}},
      {"ids inválidos fuera",
       R"([{"id": "p", "nombre": "a"}, {"id": "p100", "nombre": "b"}, {"id": "P3", "nombre": "c"},
           {"id": "p1 ", "nombre": "d"}, {"id": 4, "nombre": "e"}, {"id": "p07", "nombre": "f"}])",
       {"", "p07"}},
      {"repetido: gana el primero con nombre",
       R"([{"id": "p2", "nombre": "  "}, {"id": "p2", "nombre": "Dos"}, {"id": "p2", "nombre": "Otro"}])",
       {"", "p2"}},
      {"a lo más cinco",
       R"([{"id": "p1", "nombre": "a"}, {"id": "p2", "nombre": "b"}, {"id": "p3", "nombre": "c"},
           {"id": "p4", "nombre": "d"}, {"id": "p5", "nombre": "e"}])",
       {"", "p1", "p2", "p3", "p4"}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> ids;
    for (const auto& p : perfiles::leer(Json::parse(c.guardado))) ids.push_back(p.id);
    EXPECT_EQ(ids, c.ids) << c.nombre;
  }
  auto l = perfiles::leer(Json::parse(R"([{"id": "", "nombre": "  Mamá \t y\n papá   largo  ", "infantil": true},
                                           {"id": "p1", "nombre": "Ana", "color": 9, "avatar": true, "infantil": 1}])"));
  ASSERT_EQ(l.size(), 2u);
  // The cut counts characters, not bytes: the 14 kept here take 16 bytes in UTF-8, because each
  // accented a needs two.
  EXPECT_EQ(l[0].nombre, "Mamá y papá la") << "blancos unidos, 14 caracteres";
  EXPECT_FALSE(l[0].infantil) << "el principal nunca es infantil";
  // Colour 9 is out of range and becomes 0. For the children's flag, the number 1 counts as true.
  EXPECT_EQ(l[1].color, 0);
  EXPECT_EQ(l[1].avatar, 0) << "avatar inválido toma el color";
  EXPECT_TRUE(l[1].infantil);
}

TEST(RelojCorregido, SumaElDesfaseGuardado) {
  struct Caso {
    const char* guardado;
    std::int64_t esperado;
  };
  // The offset is added in milliseconds and loses its fraction, so 12.9 adds 12. Empty, null or
  // non-numeric values add nothing.
  const std::vector<Caso> casos = {
      {"{}", 1'000'000}, {R"({"sync_desfase": 5000})", 1'005'000}, {R"({"sync_desfase": -250})", 999'750},
      {R"({"sync_desfase": ""})", 1'000'000}, {R"({"sync_desfase": null})", 1'000'000},
      {R"({"sync_desfase": 12.9})", 1'000'012}, {R"({"sync_desfase": "x"})", 1'000'000},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(catalogo::ahora_ms(app::CfgPerfil(Json::parse(c.guardado)), 1'000'000), c.esperado) << c.guardado;
  }
}

TEST(ProgramaSync, UnaRafagaEsUnIntercambio) {
  fakes::TemporizadoresFalsos reloj;
  int intercambios = 0;
  // The callback holds a reference to the counter, and the fake timers are declared before the
  // scheduler so that they outlive it.
  catalogo::ProgramaSync prog(reloj.armar(), [&] { ++intercambios; });

  prog.pronto(true);
  prog.pronto(true);
  ASSERT_EQ(reloj.vivos().size(), 1u) << "la segunda llamada mueve la primera";
  // 2500 ms is the delay used when the caller gives none.
  EXPECT_EQ(reloj.vivos()[0]->ms, 2500);
  prog.pronto(true, 300);
  ASSERT_EQ(reloj.vivos().size(), 1u);
  EXPECT_EQ(reloj.vivos()[0]->ms, 300);

  prog.pronto(false, 10);
  ASSERT_EQ(reloj.vivos().size(), 1u) << "apagado no programa ni quita lo pendiente";
  EXPECT_EQ(reloj.vivos()[0]->ms, 300);

  // One firing means one exchange, however many calls came before it.
  EXPECT_EQ(reloj.disparar(), 1);
  EXPECT_EQ(intercambios, 1);
  // After firing, the scheduler must accept a new request; a stale pending mark would block it
  // here.
  prog.pronto(true);
  EXPECT_EQ(reloj.disparar(), 1);
  EXPECT_EQ(intercambios, 2);
}

TEST(ProgramaSync, Guardia) {
  // Syncing needs both the stored switch and the second argument; an absent switch counts as off.
  EXPECT_FALSE(catalogo::sync_activo(app::CfgPerfil(Json::parse(R"({"sync_on": true})")), false));
  EXPECT_FALSE(catalogo::sync_activo(app::CfgPerfil(Json::parse(R"({})")), true));
  EXPECT_TRUE(catalogo::sync_activo(app::CfgPerfil(Json::parse(R"({"sync_on": true})")), true));
}

}  // namespace
