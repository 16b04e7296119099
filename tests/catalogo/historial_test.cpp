#include "app/config.h"
#include "catalogo/claves.h"
#include "catalogo/historial.h"
#include "perfiles/perfiles.h"
#include "perfiles/sync_perfiles.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Two accounts, the main profile and profiles p1 and p11, with one of everything each.
Json ajustes() {
  return Json::parse(R"({
    "perfiles": [{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana", "infantil": true},
                 {"id": "p11", "nombre": "Beto"}],
    "perfil": "p1",
    "favoritos": [{"t": "vod", "id": "1", "acc": "s|u"}, {"t": "vod", "id": "1", "acc": "s|u~p1"},
                  {"t": "vod", "id": "1", "acc": "s|u~p11"}, {"t": "vod", "id": "1", "acc": "t|v~p1"},
                  {"t": "vod", "id": "2"}],
    "recientes": [{"t": "live", "id": "3", "acc": "s|u"}, {"t": "live", "id": "3", "acc": "s|u~p1"},
                  {"t": "live", "id": "3", "acc": "s|u~p11"}, {"t": "live", "id": "3", "acc": "t|v~p1"}],
    "busquedas": {"s|u": ["a"], "s|u~p1": ["b"], "t|v~p1": ["c"]},
    "progreso": {"vod:1": 5, "vod:1~p1": 6, "vod:1~p11": 7, "ep:2~p1": 8},
    "progreso_len": {"vod:1": 50, "vod:1~p1": 60},
    "sync_on": true
  })");
}

std::vector<std::string> accs(const Json& lista) {
  std::vector<std::string> r;
  for (const auto& e : lista) r.push_back(e.value("acc", "-"));
  return r;
}

std::vector<std::string> claves(const Json& mapa) {
  std::vector<std::string> r;
  for (auto it = mapa.begin(); it != mapa.end(); ++it) r.push_back(it.key());
  return r;
}

TEST(BorrarHistorial, SoloElPerfilYLaCuentaActuales) {
  struct Caso {
    const char* nombre;
    std::string acc, pid;
    std::vector<std::string> recientes, busquedas, progreso;
  };
  const std::vector<Caso> casos = {
      {"p1", "s|u~p1", "p1", {"s|u", "s|u~p11", "t|v~p1"}, {"s|u", "t|v~p1"}, {"vod:1", "vod:1~p11"}},
      {"principal", "s|u", "", {"s|u~p1", "s|u~p11", "t|v~p1"}, {"s|u~p1", "t|v~p1"},
       {"vod:1~p1", "vod:1~p11", "ep:2~p1"}},
      {"p11", "s|u~p11", "p11", {"s|u", "s|u~p1", "t|v~p1"}, {"s|u", "s|u~p1", "t|v~p1"},
       {"vod:1", "vod:1~p1", "ep:2~p1"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    app::CfgPerfil cfg(ajustes());
    catalogo::borrar_historial(cfg, c.acc, c.pid, std::nullopt);
    const Json& d = cfg.doc();
    EXPECT_EQ(accs(d["recientes"]), c.recientes);
    EXPECT_EQ(claves(d["busquedas"]), c.busquedas);
    EXPECT_EQ(claves(d["progreso"]), c.progreso);
    EXPECT_EQ(d["favoritos"], ajustes()["favoritos"]) << "los favoritos nunca se tocan";
    EXPECT_FALSE(d.contains("sync_hist"));
  }
}

TEST(BorrarHistorial, MarcaDeSyncYMapasQueFaltan) {
  app::CfgPerfil cfg(Json::parse(R"({"recientes": []})"));
  catalogo::borrar_historial(cfg, "s|u", "", 1234);
  const Json& d = cfg.doc();
  for (const char* k : {"progreso", "progreso_len", "progreso_ts"}) EXPECT_EQ(d[k], Json::object()) << k;
  EXPECT_EQ(d["sync_hist"], (Json{{"s|u", 1234}}));
  catalogo::borrar_historial(cfg, "s|u~p1", "p1", 99);
  EXPECT_EQ(d["sync_hist"], (Json{{"s|u", 1234}, {"s|u~p1", 99}}));
}

TEST(BorrarHistorial, Textos) {
  EXPECT_EQ(catalogo::pregunta_borrar_historial("Ana", false),
            "Se borra lo que vio Ana (Seguir viendo y canales recientes) en este equipo.\n\nNo se puede deshacer.");
  EXPECT_EQ(catalogo::estado_historial_borrado("Ana", true), "Historial de Ana borrado en todos tus equipos.");
}

TEST(QuitarPerfilLocal, P1NoTocaP11) {
  Json a = ajustes();
  a["por_perfil"] = Json::parse(R"({"_": {"sonidos": true}, "p1": {"recordatorios": [{"k": "x"}], "stats_fav": {"id": 1}},
                                    "p11": {"recordatorios": [{"k": "y"}]}})");
  a["sync_fuera"] = Json::parse(R"({"s|u~p1": {"m1": 5}, "s|u~p11": {"m1": 6}, "s|u": {"m2": 7}})");
  a["sync_hist"] = Json::parse(R"({"s|u~p1": 5, "t|v~p11": 6})");
  app::CfgPerfil cfg(a);
  catalogo::quitar_perfil_local(cfg, "p1");
  const Json& d = cfg.doc();
  std::vector<std::string> ids;
  for (const auto& p : d["perfiles"]) ids.push_back(p["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"", "p11"}));
  EXPECT_EQ(accs(d["favoritos"]), (std::vector<std::string>{"s|u", "s|u~p11", "-"})) << "de todas las cuentas";
  EXPECT_EQ(accs(d["recientes"]), (std::vector<std::string>{"s|u", "s|u~p11"}));
  EXPECT_EQ(claves(d["progreso"]), (std::vector<std::string>{"vod:1", "vod:1~p11"}));
  EXPECT_EQ(claves(d["progreso_len"]), (std::vector<std::string>{"vod:1"}));
  EXPECT_EQ(d["progreso_ts"], Json::object());
  // Everything keyed by the removed profile goes, so that a later profile given the same id
  // inherits nothing (its reminders and starred team live in its box).
  EXPECT_EQ(claves(d["busquedas"]), (std::vector<std::string>{"s|u"}));
  EXPECT_EQ(claves(d["por_perfil"]), (std::vector<std::string>{"_", "p11"}));
  EXPECT_EQ(claves(d["sync_fuera"]), (std::vector<std::string>{"s|u~p11", "s|u"}));
  EXPECT_EQ(claves(d["sync_hist"]), (std::vector<std::string>{"t|v~p11"}));
}

// The sync records of a removal and of a creation use one key: that of the stored profile.
TEST(RegistrosSync, QuitadoYCreadoConLaMismaClave) {
  using perfiles::RegistroPerfil;
  struct Caso {
    const char* nombre_guardado;  // as perfiles::agregar stores it (cut to 14)
    const char* quitados_antes;
    const char* quitados_despues_de_crear;
  } casos[] = {
      {"Ana", R"(["ana", "beto"])", R"(["beto"])"},
      {"Maximiliano Gó", R"(["maximiliano go", "z"])", R"(["z"])"},
      {"José", R"(["jose"])", R"([])"},
      {"Otro", R"([])", R"([])"},
  };
  for (const auto& c : casos) {
    app::CfgPerfil cfg(Json::parse(std::string(R"({"sync_quitados": )") + c.quitados_antes + "}"));
    const RegistroPerfil p{"p2", c.nombre_guardado, 0, false, "", 0};
    catalogo::anotar_creado(cfg, p, 1000);
    EXPECT_EQ(cfg.doc()["sync_quitados"], Json::parse(c.quitados_despues_de_crear)) << c.nombre_guardado;
    EXPECT_EQ(cfg.doc()["sync_creados"][sync_perfiles::clave(p)], 1000) << c.nombre_guardado;
    // Removed again: the key comes back once, sorted, with the newer stamp.
    catalogo::anotar_quitado(cfg, p, 2000);
    catalogo::anotar_quitado(cfg, p, 3000);
    const Json q = cfg.doc()["sync_quitados"];
    EXPECT_EQ(std::count(q.begin(), q.end(), Json(sync_perfiles::clave(p))), 1) << c.nombre_guardado;
    EXPECT_TRUE(std::is_sorted(q.begin(), q.end())) << c.nombre_guardado;
    EXPECT_EQ(cfg.doc()["sync_borrados"][sync_perfiles::clave(p)], Json::array({c.nombre_guardado, 3000}));
  }
}

TEST(QuitarPerfilLocal, ElPrincipalNoSeQuita) {
  app::CfgPerfil cfg(ajustes());
  catalogo::quitar_perfil_local(cfg, "");
  EXPECT_EQ(cfg.doc(), ajustes());
}

}  // namespace
