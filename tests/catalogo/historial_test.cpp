#include "app/config.h"
#include "catalogo/claves.h"
#include "catalogo/historial.h"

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
  app::CfgPerfil cfg(ajustes());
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
  EXPECT_EQ(d["busquedas"], ajustes()["busquedas"]) << "las búsquedas quedan";
}

TEST(QuitarPerfilLocal, ElPrincipalNoSeQuita) {
  app::CfgPerfil cfg(ajustes());
  catalogo::quitar_perfil_local(cfg, "");
  EXPECT_EQ(cfg.doc(), ajustes());
}

}  // namespace
