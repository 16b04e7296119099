// The sports API's scoreboards against the loopback fake: the cache rules with a clock of the
// test's own, the readers over hand-written answers of several sports and shapes.
#include "deportes/espn.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ayudas.h"
#include "fakes/api_deportes_falsa.h"

namespace {

using namespace std::chrono;
using deportes::ApiEspn;
using deportes::Fecha;
using prueba::utc;

constexpr Fecha DIA{year{2026} / 10 / 28};
constexpr Fecha AYER{year{2026} / 10 / 27};
const std::string RUTA_CHI = fakes::ruta_marcador("soccer/chi.1");

// An API client on the fake, with the test's clocks.
struct Banco {
  fakes::ApiDeportesFalsa api;
  std::atomic<double> pc{1'000'000};
  std::atomic<double> corregido{utc(2026, 10, 28, 20)};
  Fecha hoy = DIA;  // set before any call
  ApiEspn espn{config()};

  ApiEspn::Config config() {
    ApiEspn::Config c;
    c.base = api.url();
    c.reloj = [this] { return pc.load(); };
    c.ahora = [this] { return corregido.load(); };
    c.hoy = [this] { return hoy; };
    c.aprender = [](const red::Respuesta&, double, double) {};
    return c;
  }
  int pedidos(const std::string& dia = "20261028") const { return api.pedidos(RUTA_CHI, "dates", dia); }
};

// The threads of the process, by id.
std::set<std::string> hilos() {
  std::set<std::string> r;
  DIR* d = ::opendir("/proc/self/task");
  while (const dirent* e = d ? ::readdir(d) : nullptr)
    if (e->d_name[0] != '.') r.insert(e->d_name);
  if (d) ::closedir(d);
  return r;
}

// The context switches of the crew's threads not in `fuera`, once they have settled. Other
// threads (the fake's, which keeps a connection open between requests) do not count.
long cambios_sin(const std::set<std::string>& fuera) {
  // The switches of the other threads, and whether each of them is asleep: on a loaded machine
  // a worker that has handed in its share can wait its turn to go back to sleep for longer
  // than one pause, with its count still.
  std::size_t vistos = 0;
  const auto contar = [&](bool& dormidos) {
    long n = 0;
    dormidos = true;
    vistos = 0;
    for (const std::string& t : hilos()) {
      if (fuera.contains(t)) continue;
      std::string nombre;
      std::getline(std::ifstream("/proc/self/task/" + t + "/comm"), nombre);
      if (nombre != "cuadrilla") continue;
      ++vistos;
      std::ifstream f("/proc/self/task/" + t + "/status");
      for (std::string l; std::getline(f, l);) {
        if (l.find("ctxt_switches:") != std::string::npos) n += std::atol(l.c_str() + l.find(':') + 1);
        if (l.rfind("State:", 0) == 0) {
          const auto c = l.find_first_not_of(" \t", 6);
          if (c == std::string::npos || (l[c] != 'S' && l[c] != 'D')) dormidos = false;
        }
      }
    }
    return n;
  };
  bool dormidos = false;
  long antes = contar(dormidos);
  for (int i = 0; i < 250; ++i) {
    // Pacing: workers that have just handed in their part may still be going back to sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long ahora = contar(dormidos);
    if (ahora == antes && dormidos) break;
    antes = ahora;
  }
  if (vistos == 0) ADD_FAILURE() << "no thread of the crew to watch";
  return antes;
}

TEST(CacheEspn, VidaPausaTrasFalloYExito) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", R"({"events": []})");

  // A first request that fails returns nothing, and nothing more is asked for 60 s.
  b.api.fallar(RUTA_CHI, fakes::json("caído", 500));
  EXPECT_EQ(b.espn.espn_json("soccer/chi.1", DIA), nullptr);
  b.pc = b.pc + 59;
  EXPECT_EQ(b.espn.espn_json("soccer/chi.1", DIA), nullptr);
  EXPECT_EQ(b.pedidos(), 1);

  b.pc = b.pc + 2;
  const auto uno = b.espn.espn_json("soccer/chi.1", DIA);
  ASSERT_NE(uno, nullptr);
  EXPECT_EQ(b.pedidos(), 2);

  // Younger than the life: no request.
  b.pc = b.pc + 1799;
  EXPECT_EQ(b.espn.espn_json("soccer/chi.1", DIA), uno);
  EXPECT_EQ(b.pedidos(), 2);
  // A shorter life asks again.
  EXPECT_NE(b.espn.espn_json("soccer/chi.1", DIA, 25), nullptr);
  EXPECT_EQ(b.pedidos(), 3);

  // Old answer, failed 30 s ago: served without a request; 61 s after the failure, asked again.
  b.pc = b.pc + 2000;
  b.api.fallar(RUTA_CHI, fakes::json("{}", 404));
  const auto vieja = b.espn.espn_json("soccer/chi.1", DIA);
  EXPECT_NE(vieja, nullptr);
  EXPECT_EQ(b.pedidos(), 4);
  b.pc = b.pc + 30;
  EXPECT_EQ(b.espn.espn_json("soccer/chi.1", DIA), vieja);
  EXPECT_EQ(b.pedidos(), 4);
  b.pc = b.pc + 31;
  EXPECT_NE(b.espn.espn_json("soccer/chi.1", DIA), vieja);
  EXPECT_EQ(b.pedidos(), 5);
}

TEST(CacheEspn, QueCuentaComoFallo) {
  struct Caso {
    fakes::Guion g;
    bool guarda;
  };
  fakes::Guion html;
  html.tipo = "text/html";
  html.cuerpo = "<html>mantención</html>";
  // Valid JSON nested far deeper than any answer: its text form would exhaust the stack.
  const std::string hondo = std::string(30000, '[') + std::string(30000, ']');
  // Longer than any scoreboard: its tree would cost thirty times its text.
  std::string largo = R"({"events": [[])";
  while (largo.size() <= deportes::TOPE_RESPUESTA) largo += ",[]";
  const std::vector<Caso> casos{{fakes::json("{}", 404), false}, {fakes::json("[]"), false}, {html, false},
                                {fakes::json(R"({"events": [{"name": )" + hondo + "}]}"), false},
                                {fakes::json(largo + "]}"), false},
                                {fakes::json("{}"), true},       {fakes::json("{\"events\": 3}"), true}};
  for (const auto& c : casos) {
    Banco b;
    b.api.fijar(RUTA_CHI, c.g);
    EXPECT_EQ(b.espn.espn_json("soccer/chi.1", DIA) != nullptr, c.guarda) << c.g.cuerpo.substr(0, 80);
    EXPECT_EQ(b.espn.claves(), c.guarda ? 1u : 0u);
  }
}

TEST(CacheEspn, RecorteDeLasMasViejas) {
  Banco b;
  b.api.fijar(RUTA_CHI, fakes::json("{}"));
  const sys_days d0{DIA};
  for (int i = 0; i < 160; ++i) {
    ASSERT_NE(b.espn.espn_json("soccer/chi.1", Fecha{d0 + days{i}}), nullptr);
    b.pc = b.pc + 1;
  }
  EXPECT_EQ(b.espn.claves(), 160u);
  ASSERT_NE(b.espn.espn_json("soccer/chi.1", Fecha{d0 + days{160}}), nullptr);
  EXPECT_EQ(b.espn.claves(), 121u);
  EXPECT_EQ(b.espn.guardada("soccer/chi.1", Fecha{d0 + days{39}}), nullptr);
  EXPECT_NE(b.espn.guardada("soccer/chi.1", Fecha{d0 + days{40}}), nullptr);
}

TEST(CacheEspn, Caliente) {
  const double ahora = utc(2026, 10, 28, 23);
  const auto cal = [&](const std::string& texto) {
    const deportes::Json j = deportes::Json::parse(texto);
    return deportes::esta_caliente(&j, ahora);
  };
  const auto pre = [](const std::string& fecha) {
    return R"({"events": [{"competitions": [{"date": ")" + fecha + R"(", "status": {"type": {"state": "pre"}}}]}]})";
  };
  EXPECT_TRUE(cal(R"({"events": [{"date": "2020-01-01T00:00Z", "competitions": [{"status": {"type": {"state": "in"}}}]}]})"));
  EXPECT_TRUE(cal(pre("2026-10-28T23:20Z")));   // in exactly 1200 s
  EXPECT_FALSE(cal(pre("2026-10-28T23:20:01Z")));
  EXPECT_TRUE(cal(pre("2026-10-28T22:41Z")));   // started 19 minutes ago
  EXPECT_TRUE(cal(pre("2026-10-28T20:00-03:00")));
  EXPECT_FALSE(cal(pre("2026-10-28T23:00")));   // no zone: skipped
  EXPECT_FALSE(cal(R"({"events": [{"date": "2026-10-28T23:00Z", "competitions": [{"status": {"type": {"state": "post"}}}]}]})"));
  EXPECT_FALSE(cal("{}"));
  EXPECT_FALSE(deportes::esta_caliente(nullptr, ahora));
  EXPECT_TRUE(cal(R"({"events": [{"competitions": [], "groupings": [{"competitions": [{"status": {"type": {"state": "in"}}}]}]}]})"));
  EXPECT_TRUE(cal(R"({"events": [{"status": {"type": {"state": "in"}}, "competitions": [{"status": {}}]}]})"));
}

TEST(EventosEspn, CorteEnLaMedianocheDeChile) {
  // 02:30 UTC on 1 March 2025 is 23:30 of 28 February in Chile (summer time).
  const deportes::Json j = deportes::Json::parse(R"({"events": [{"name": "X", "date": "2025-03-01T02:30Z", "competitions": [{}]},
                                             {"name": "Y", "date": "2025-03-01T03:30Z", "competitions": [{}]}]})");
  const auto feb = deportes::eventos_espn(&j, Fecha{year{2025} / 2 / 28});
  ASSERT_EQ(feb.size(), 1u);
  EXPECT_EQ(feb[0].evento, "X");
  const auto mar = deportes::eventos_espn(&j, Fecha{year{2025} / 3 / 1});
  ASSERT_EQ(mar.size(), 1u);
  EXPECT_EQ(mar[0].evento, "Y");  // 00:30 in Chile belongs to the new day
  EXPECT_TRUE(deportes::eventos_espn(nullptr, DIA).empty());
}

TEST(EventosEspn, LecturaDeFormasVariadas) {
  const deportes::Json chi = deportes::Json::parse(prueba::fixture("espn_chi1.json"));
  std::vector<std::string> eventos;
  for (const auto& k : deportes::eventos_espn(&chi, DIA)) eventos.push_back(k.evento);
  EXPECT_EQ(eventos, (std::vector<std::string>{"Colo-Colo vs. Universidad de Chile", "Cobresal vs. Everton",
                                               "Palestino vs. Ñublense"}));

  const deportes::Json atp = deportes::Json::parse(prueba::fixture("espn_atp.json"));
  eventos.clear();
  for (const auto& k : deportes::eventos_espn(&atp, DIA)) eventos.push_back(k.evento);
  EXPECT_EQ(eventos, (std::vector<std::string>{"Pedro Sur vs. Luis Norte", "Ana Este vs. Marta Oeste",
                                               "X Uno vs. Y Dos", "Z Tres vs. W Cuatro"}));

  const deportes::Json nba = deportes::Json::parse(prueba::fixture("espn_nba.json"));
  eventos.clear();
  for (const auto& k : deportes::eventos_espn(&nba, DIA)) eventos.push_back(k.evento);
  EXPECT_EQ(eventos, (std::vector<std::string>{"Los Angeles Lakers vs. Boston Celtics", "Exhibition: TBD at Warriors",
                                               "PHX @ DEN"}));

  const deportes::Json mal = deportes::Json::parse(prueba::fixture("espn_malformado.json"));
  EXPECT_THROW(deportes::eventos_espn(&mal, DIA), std::exception);
}

TEST(EspnDia, LigasEnOrdenSinRepetidos) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_chi1.json"));
  b.api.marcador("soccer/chi.1", "20261027", R"j({"events": [{"name": "Palestino vs. Ñublense (repetido)",
      "date": "2026-10-28T18:00Z", "competitions": [{"competitors": [
      {"homeAway": "home", "team": {"displayName": "Palestino"}}, {"homeAway": "away", "team": {"displayName": "Ñublense"}}]}]}]})j");
  b.api.marcador("basketball/nba", "20261028", prueba::fixture("espn_nba.json"));
  b.api.marcador("tennis/atp", "20261028", prueba::fixture("espn_atp.json"));
  b.api.marcador("racing/f1", "20261028", prueba::fixture("espn_f1.json"));
  b.api.marcador("mma/ufc", "20261028", prueba::fixture("espn_malformado.json"));
  b.api.fallar(fakes::ruta_marcador("basketball/wnba"), fakes::json("", 503), 2);

  const auto dia = b.espn.espn_dia(DIA);
  std::vector<std::string> filas;
  for (const auto& e : dia) filas.push_back(e.hora + " " + e.evento + " | " + e.competencia + " | " + e.deporte);
  EXPECT_EQ(filas, (std::vector<std::string>{
                       "23:30 Los Angeles Lakers vs. Boston Celtics | NBA | basquetbol",
                       "20:30 Exhibition: TBD at Warriors | NBA | basquetbol",
                       "19:00 PHX @ DEN | NBA | basquetbol",
                       "15:00 Palestino vs. Ñublense | Primera División de Chile | futbol",
                       "20:00 Colo-Colo vs. Universidad de Chile | Primera División de Chile | futbol",
                       "21:30 Cobresal vs. Everton | Primera División de Chile | futbol",
                       "10:00 Pedro Sur vs. Luis Norte | ATP | tenis",
                       "12:00 Ana Este vs. Marta Oeste | ATP | tenis",
                       "13:00 X Uno vs. Y Dos | ATP | tenis",
                       "14:00 Z Tres vs. W Cuatro | ATP | tenis",
                       "17:00 Gran Premio de México | Fórmula 1 | motor",
                   }));
  for (const auto& e : dia) {
    EXPECT_EQ(e.torneo.has_value(), e.deporte == "tenis");
    EXPECT_TRUE(e.enlaces.empty());
  }
  EXPECT_EQ(dia[6].torneo, "Open Costa Verde");
  EXPECT_EQ(dia[6].cancha, "Cancha Central");
  EXPECT_EQ(dia[7].cancha, "");
  EXPECT_EQ(b.api.pedidos(), 48);
}

TEST(EspnMarcadores, Registros) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_chi1.json"));
  b.api.marcador("tennis/atp", "20261028", prueba::fixture("espn_atp.json"));
  b.api.marcador("racing/f1", "20261028", prueba::fixture("espn_f1.json"));
  b.api.marcador("basketball/nba", "20261028", prueba::fixture("espn_nba.json"));
  const auto rs = b.espn.espn_marcadores(DIA);
  std::map<std::string, const deportes::RegistroMarcador*> por;
  for (const auto& r : rs) por[r.evento] = &r;

  const auto* cc = por.at("Colo-Colo vs. Universidad de Chile");
  EXPECT_EQ(cc->slug, "chi.1");
  EXPECT_EQ(cc->marcador, "2 – 1");
  EXPECT_EQ(cc->texto, "67'");
  EXPECT_EQ(cc->sigla_local, "CC");
  EXPECT_EQ(cc->sigla_visita, "UCH");
  EXPECT_EQ(cc->logo_local, "https://logos.invalid/cc.png");
  EXPECT_EQ(cc->liga_logo, "https://logos.invalid/chi1.png");
  EXPECT_EQ(cc->ronda, "Fecha 28");
  EXPECT_EQ(cc->periodo, deportes::Json(2));

  const auto* pre = por.at("Cobresal vs. Everton");
  EXPECT_EQ(pre->marcador, "");  // scores of "0" before the start
  EXPECT_EQ(pre->texto, "Hoy 21:30");
  EXPECT_EQ(pre->ronda, "");      // a plain text round
  EXPECT_EQ(pre->nombre_local, "Cobresal");
  EXPECT_EQ(pre->sigla_local, "COB");

  const auto* fin = por.at("Palestino vs. Ñublense");
  EXPECT_EQ(fin->estado, deportes::EstadoPartido::post);
  EXPECT_EQ(fin->texto, "Final");
  EXPECT_EQ(fin->marcador, "3 – 0");

  const auto* tenis = por.at("Pedro Sur vs. Luis Norte");
  EXPECT_EQ(tenis->marcador, "4-6 2-3");  // the set line reads from the side listed first
  EXPECT_EQ(tenis->paises, (std::vector<std::string>{"Chile", "Argentina"}));
  EXPECT_EQ(tenis->sigla_local, "PS");
  EXPECT_EQ(tenis->texto, "2.º set");
  EXPECT_EQ(por.at("Ana Este vs. Marta Oeste")->logo_local, "https://fotos.invalid/ana.png");

  const auto* f1 = por.at("Gran Premio de México");
  EXPECT_FALSE(f1->cara_a_cara);
  EXPECT_EQ(f1->marcador, "");
  EXPECT_EQ(f1->nombre_local, "");
  EXPECT_EQ(f1->paises, (std::vector<std::string>{"Chile", "", ""}));
  EXPECT_EQ(f1->texto, "En vivo");

  const auto* nba = por.at("Los Angeles Lakers vs. Boston Celtics");
  EXPECT_EQ(nba->texto, "2.º cuarto · 5:32");
  EXPECT_EQ(nba->periodo, deportes::Json("2"));
  EXPECT_EQ(por.at("Exhibition: TBD at Warriors")->estado, deportes::EstadoPartido::pre);

  // Matches of a day that is no longer today are not "Hoy".
  Banco c;
  c.hoy = Fecha{year{2026} / 10 / 29};
  c.api.marcador("soccer/chi.1", "20261027", prueba::fixture("espn_chi1.json"));
  const auto ayer = c.espn.marcadores_liga("soccer/chi.1", AYER, DIA);
  ASSERT_FALSE(ayer.empty());
  EXPECT_EQ(ayer[1].texto, "21:30");
  EXPECT_TRUE(c.espn.marcadores_liga("soccer/nada", DIA, DIA).empty());
}

TEST(EspnMarcadores, UnEventoMalFormadoDescartaLaLigaDelDia) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_malformado.json"));
  b.api.marcador("soccer/arg.1", "20261028", prueba::fixture("espn_sin_eventos.json"));
  EXPECT_TRUE(b.espn.marcadores_liga("soccer/chi.1", DIA, DIA).empty());
  EXPECT_TRUE(b.espn.marcadores_liga("soccer/arg.1", DIA, DIA).empty());
  EXPECT_TRUE(b.espn.espn_liga("soccer/chi.1", DIA, DIA).empty());
}

// With every answer still fresh, a second look reads them on the caller's thread: no worker of
// the crew is woken for it.
TEST(EspnMarcadores, LoQueSigueFrescoNoDespiertaANingunHilo) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_chi1.json"));
  b.api.marcador("basketball/nba", "20261028", prueba::fixture("espn_nba.json"));
  b.api.fallar(fakes::ruta_marcador("basketball/wnba"), fakes::json("", 503), 2);
  // The workers are the threads the first look starts.
  std::set<std::string> otros = hilos();
  const auto primera = b.espn.espn_marcadores(DIA);
  ASSERT_EQ(b.api.pedidos(), 48);
  ASSERT_GT(hilos().size(), otros.size());
  const long antes = cambios_sin(otros);
  const auto segunda = b.espn.espn_marcadores(DIA);
  EXPECT_EQ(cambios_sin(otros), antes);
  EXPECT_EQ(b.api.pedidos(), 48) << "the failed league waits too";
  ASSERT_EQ(segunda.size(), primera.size());
  for (std::size_t i = 0; i < primera.size(); ++i) EXPECT_EQ(segunda[i].evento, primera[i].evento);
  // Once the answers are old, the crew fetches them again.
  b.pc = b.pc + 3600;
  (void)b.espn.espn_marcadores(DIA);
  EXPECT_EQ(b.api.pedidos(), 96);
}

TEST(EspnMarcadores, LigaCalienteSeReleeA25Segundos) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_chi1.json"));  // a match in play
  b.api.marcador("tennis/atp", "20261028", R"({"events": []})");
  (void)b.espn.espn_dia(DIA);
  EXPECT_EQ(b.pedidos(), 1);
  b.pc = b.pc + 26;
  (void)b.espn.espn_marcadores(DIA);
  EXPECT_EQ(b.pedidos(), 2);  // hot: life of 25 s
  EXPECT_EQ(b.api.pedidos(fakes::ruta_marcador("tennis/atp"), "dates", "20261028"), 1);
  (void)b.espn.espn_dia(DIA);
  EXPECT_EQ(b.pedidos(), 2);  // the listings keep the 30-minute life
}

// A league in play is read again on the caller's thread: the home's refresh wakes no worker.
TEST(EspnMarcadores, LaLigaEnJuegoSeReleeSinDespertarALaCuadrilla) {
  Banco b;
  b.api.marcador("soccer/chi.1", "20261028", prueba::fixture("espn_chi1.json"));  // a match in play
  std::set<std::string> otros = hilos();
  (void)b.espn.espn_marcadores(DIA);
  ASSERT_EQ(b.pedidos(), 1);
  ASSERT_GT(hilos().size(), otros.size()) << "the first look starts the crew";
  const long antes = cambios_sin(otros);
  b.pc = b.pc + 26;
  const auto r = b.espn.espn_marcadores(DIA);
  EXPECT_EQ(b.pedidos(), 2);
  EXPECT_EQ(cambios_sin(otros), antes) << "a worker of the crew woke";
  EXPECT_FALSE(r.empty());
}

}  // namespace
