/*
 * Follows a channel name until it becomes a list of programmes: the name is reduced to a country
 * and key words, these select the sources and the matching channel ids, and a window around the
 * current time selects the programmes. The first tests drive each step alone with small tables.
 * The ConsultaEpg tests then run the whole path through consultar, against a fake HTTPS server
 * that offers generated XMLTV files. Times are fixed epoch seconds, so the programme windows are
 * the same on each run.
 */
#include <gtest/gtest.h>

#include <set>

#include <ctime>
#include <string>
#include <vector>

#include "ayudas.h"
#include "deportes/epg_web.h"
#include "fakes/servidor_falso.h"

namespace {

using epg_web::Claves;
using epg_web::Fuente;

TEST(MapeoEpg, AnalisisDeNombres) {
  struct Caso {
    const char* nombre;
    const char* pais;  // nullptr: no analysis
    Claves claves;
  };
  // A country in brackets at the end wins over a prefix, so "MX | ESPN (Chile)" gives cl, and a
  // name with no known country also gives cl. A final 1 is dropped if other words remain: "ESPN 1"
  // gives espn, but "Canal 1" keeps the 1. When no key is left, as in "HD Latino", there is no
  // analysis.
  const Caso casos[] = {
      {"21:00 \u25D8 Colo Colo vs Audax \u25D8 Liga \u25D8", nullptr, {}},
      {"HBO +1h", nullptr, {}},
      {"Warner -2 hrs", nullptr, {}},
      {"TNT +1H", nullptr, {}},
      {"CL | CHV HD", "cl", {"chilevision"}},
      {"AR: ESPN 2", "ar", {"espn", "2"}},
      {"LAT_CO: Win Sports", "co", {"win", "sports"}},
      {"ARG *| TyC Sports", "ar", {"tyc", "sports"}},
      {"Fox Sports 1 (ARG)", "ar", {"fox", "sports"}},
      {"ESPN (México)", "mx", {"espn"}},
      {"ESPN (Mexico)", "mx", {"espn"}},
      {"MX | ESPN (Chile)", "cl", {"espn"}},
      {"PE | ESPN (ARG)", "ar", {"espn"}},
      {"Canal 1", "cl", {"1"}},
      {"ESPN 1", "cl", {"espn"}},
      {"DirecTV Sports 2", "cl", {"dsports", "2"}},
      {"Nat Geo HD", "cl", {"national", "geographic"}},
      {"T13 HD", "cl", {"13"}},
      {"HD Latino", nullptr, {}},
      {"\u0299\u0280 ESPN", "br", {"espn"}},
      {"ESPN \u207D" "AR\u207E", "ar", {"espn"}},
      {"Win Sports+", "cl", {"win", "sports", "plus"}},
      {"ESPN \u00BB" "2\u00AB Premium", "cl", {"espn", "premium"}},
      {"XX | ESPN", "cl", {"espn"}},  // an unknown prefix is ignored
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto a = epg_web::analizar(c.nombre);
    ASSERT_EQ(a.has_value(), c.pais != nullptr);
    if (a) {
      EXPECT_EQ(a->pais, c.pais);
      EXPECT_EQ(a->claves, c.claves);
    }
  }
}

TEST(MapeoEpg, FuentesQueAplican) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> ids;
  };
  // "Win Sports+" has no country and counts as Chilean, yet Colombia's source applies too. Brazil
  // and Uruguay are recognised countries without a source, so their lists are empty.
  const Caso casos[] = {
      {"CL | ESPN", {"CL1"}},
      {"Win Sports+", {"CL1", "CO1"}},
      {"AR | ESPN", {"AR1", "DIRECTVSPORTS1"}},
      {"CO | ESPN", {"CO1"}},
      {"PE | ESPN", {"PE1"}},
      {"MX | ESPN", {"MX1"}},
      {"\u0299\u0280 ESPN", {}},
      {"UY | ESPN", {}},
  };
  for (const auto& c : casos) {
    const auto a = epg_web::analizar(c.nombre);
    ASSERT_TRUE(a) << c.nombre;
    std::vector<std::string> ids;
    for (const auto& f : epg_web::FUENTES())
      if (epg_web::aplica(f, *a)) ids.push_back(f.id);
    // Comparing vectors also checks the order of the sources, which matters because consultar
    // takes the first one that has programmes.
    EXPECT_EQ(ids, c.ids) << c.nombre;
  }
  // Each source keeps its own cache file and address: two sharing one would overwrite each
  // other's programmes. Chile's main file is one.
  std::set<std::string> archivos, urls;
  int principales = 0;
  for (const auto& f : epg_web::FUENTES()) {
    // The second member of insert's result is false for a duplicate.
    EXPECT_TRUE(archivos.insert(f.archivo).second) << f.archivo;
    EXPECT_TRUE(urls.insert(f.url).second) << f.url;
    principales += f.principal;
  }
  EXPECT_EQ(principales, 1);
}

TEST(MapeoEpg, Confianza) {
  struct Caso {
    Claves a, b;
    double esperado;
  };
  // 1.0 means the same keys in whatever order, 0.85 a single slip in a long word, and 0.0 no
  // match. "chilevsiino" has two swapped pairs, one slip too many. Two empty sets score 0.0, so
  // names without keys never match each other.
  const Caso casos[] = {
      {{"chilevision"}, {"chilevisio"}, 0.85},
      {{"chilevision"}, {"chilevisino"}, 0.85},  // two neighbours swapped
      {{"chilevision"}, {"chilevsiino"}, 0.0},
      {{"warner"}, {"warnr"}, 0.0},       // five letters
      {{"antena3"}, {"antena4"}, 0.0},    // digits
      {{"tnt", "sports"}, {"sports", "tnt"}, 1.0},
      {{"espn", "2"}, {"espn"}, 0.0},
      {{}, {"espn"}, 0.0},
      {{}, {}, 0.0},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(epg_web::confianza(c.a, c.b), c.esperado);
}

TEST(MapeoEpg, MapeoEnUnArchivo) {
  // The near match comes first on purpose, to be displaced by the exact one later. The id tvn.a
  // appears twice under different names and must be returned once.
  const std::vector<epg_web::CanalXmltv> chile{
      {"casi", "Chilevisio"},   {"tvn.a", "TVN HD"},       {"tvn.b", "TVN"}, {"tvn.a", "TVN (Chile)"},
      {"cv", "Chilevision"},    {"espn2", "ESPN 2"},
  };
  EXPECT_EQ(epg_web::mapear_en("CL | TVN", chile), (std::vector<std::string>{"tvn.a", "tvn.b"}));
  // Two ids fit equally well, so no single one is chosen.
  EXPECT_EQ(epg_web::mapear("CL | TVN", chile), std::nullopt);
  // A later exact match replaces the near one gathered before it.
  EXPECT_EQ(epg_web::mapear("CHV", chile), "cv");
  // One changed letter gives "Chilevisio" and one added letter gives "Chilevision", so neither is
  // nearer.
  EXPECT_EQ(epg_web::mapear("Chilevisin", chile), std::nullopt);  // 0.85 for both: two ids
  EXPECT_TRUE(epg_web::mapear_en("ESPN", chile).empty());         // subsets never count
  EXPECT_TRUE(epg_web::mapear_en("Canal 13", chile).empty());
  EXPECT_TRUE(epg_web::mapear_en("\u25D8 Evento \u25D8", chile).empty());

  // Taken by position: it must apply to Argentina and not to Chile, so reordering FUENTES can
  // break the checks below.
  const Fuente& ar = epg_web::FUENTES()[2];
  const std::vector<epg_web::CanalXmltv> argentina{{"espn.co", "ESPN (Colombia)"}, {"espn.ar", "ESPN (Argentina)"}};
  EXPECT_EQ(epg_web::mapear_en("AR | ESPN", argentina, ar), std::vector<std::string>{"espn.ar"});
  // A channel of another country is no fallback, even when it is the only one with the right keys.
  EXPECT_TRUE(epg_web::mapear_en("AR | ESPN", {{"espn.co", "ESPN (Colombia)"}}, ar).empty());
  EXPECT_TRUE(epg_web::mapear_en("CL | ESPN", argentina, ar).empty());  // the source does not apply
  for (const auto& f : epg_web::FUENTES())
    EXPECT_TRUE(epg_web::mapear_en("\u0299\u0280 ESPN", {{"e", "ESPN"}}, f).empty()) << f.id;
}

TEST(MapeoEpg, Ventana) {
  // Programmes follow each other without gaps. The window starts at the first one that ends after
  // the given time and holds three at most: at 99, a still has a second left, so the result is
  // abc.
  const std::vector<epg_web::ProgramaEpg> ps{
      {"a", "", 0, 100}, {"b", "", 100, 200}, {"c", "", 200, 300}, {"d", "", 300, 400},
      {"e", "", 400, 500}, {"f", "", 500, 600},
  };
  const auto titulos = [](const std::vector<epg_web::ProgramaEpg>& v) {
    std::string r;
    for (const auto& p : v) r += p.titulo;
    return r;
  };
  EXPECT_EQ(titulos(epg_web::ventana(ps, 100)), "bcd");  // one ending exactly now is not current
  EXPECT_EQ(titulos(epg_web::ventana(ps, 99)), "abc");
  EXPECT_EQ(titulos(epg_web::ventana(ps, 550)), "f");
  EXPECT_EQ(titulos(epg_web::ventana(ps, 600)), "");
}

// Writes UTC with an explicit +0000, so the result does not depend on the machine's time zone. The
// text takes 20 characters plus the terminator.
std::string hora_xmltv(std::int64_t t) {
  const std::time_t tt = t;
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y%m%d%H%M%S +0000", &tm);
  return b;
}

struct Canal {
  std::string id, nombre;
  // Start and end of each programme, in epoch seconds.
  std::vector<std::pair<std::int64_t, std::int64_t>> programas;
};

// Titles are the channel id and a number that starts at 1 for each channel, so a result such as
// "win.co 2" shows both source and position. Ids and names are not escaped: they must not contain
// & or <.
std::string archivo(const std::vector<Canal>& canales) {
  std::string x = "<?xml version=\"1.0\"?>\n<tv>\n";
  for (const auto& c : canales)
    x += "<channel id=\"" + c.id + "\">\n<display-name>" + c.nombre + "</display-name>\n</channel>\n";
  for (const auto& c : canales) {
    int n = 0;
    for (const auto& [a, b] : c.programas)
      x += "<programme start=\"" + hora_xmltv(a) + "\" stop=\"" + hora_xmltv(b) + "\" channel=\"" + c.id +
           "\">\n<title>" + c.id + " " + std::to_string(++n) + "</title>\n</programme>\n";
  }
  return prueba::gzip(x + "</tv>\n");
}

class ConsultaEpg : public ::testing::Test {
 protected:
  ConsultaEpg()
      : https(fakes::ServidorFalso::Modo::https),
        fuentes(epg_web::fuentes_en(https.url("/"))),
        cargador(epg_web::Descarga{https.ca_pem(), std::chrono::seconds(20)}) {}

  // A source that is not served here answers 404, which is how a test leaves one out.
  void servir(const std::string& id, const std::vector<Canal>& canales) {
    fakes::Guion g;
    g.tipo = "application/gzip";
    g.cuerpo = archivo(canales);
    https.responder("/epg_ripper_" + id + ".xml.gz", g);
  }
  std::optional<epg_web::Consulta> consultar(const std::string& nombre) {
    return epg_web::consultar(carpeta.ruta(), nombre, AHORA, fuentes, cargador);
  }
  // No result and a result without programmes both give an empty string, so tests that need the
  // difference check the optional itself.
  std::string titulos(const std::optional<epg_web::Consulta>& c) {
    std::string r;
    if (c)
      for (const auto& p : c->programas) r += (r.empty() ? "" : ",") + p.titulo;
    return r;
  }

  static constexpr std::int64_t AHORA = 1793372400;
  static constexpr std::int64_t H = 3600;
  // Must be declared before fuentes and cargador: members are built in this order, and both take
  // the server's address or certificate from it.
  fakes::ServidorFalso https;
  std::vector<Fuente> fuentes;
  epg_web::Cargador cargador;
  prueba::Carpeta carpeta;
};

TEST_F(ConsultaEpg, PrimeraFuenteConProgramas) {
  // Chile's file maps the channel but its programmes have ended; Colombia's has them.
  servir("CL1", {{"win.cl", "Win Sports", {{AHORA - 2 * H, AHORA - H}, {AHORA - H, AHORA}}}});
  servir("CO1", {{"win.co", "Win Sports", {{AHORA - H, AHORA + H}, {AHORA + H, AHORA + 2 * H}}}});
  const auto c = consultar("Win Sports");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->etiqueta, "EPG Share (Colombia)");
  EXPECT_EQ(titulos(c), "win.co 1,win.co 2");
}

TEST_F(ConsultaEpg, FuenteQueNoCargaSeSalta) {
  // No Argentine file at all (404); the DSports file answers.
  servir("DIRECTVSPORTS1", {{"tyc", "TyC Sports", {{AHORA + 10, AHORA + H}}}});
  const auto c = consultar("AR | TyC Sports");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->etiqueta, "EPG Share (DSports Argentina)");
  EXPECT_EQ(titulos(c), "tyc 1");  // one starting later than now is in the window
}

TEST_F(ConsultaEpg, LaVentanaMasLargaGana) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cinco{
      {AHORA - H, AHORA + H}, {AHORA + H, AHORA + 2 * H}, {AHORA + 2 * H, AHORA + 3 * H},
      {AHORA + 3 * H, AHORA + 4 * H}, {AHORA + 4 * H, AHORA + 5 * H}};
  // All three ids match the name. Channel a has two programmes in its window, while b and c have
  // three each after the cut; the tie goes to b, the earlier in the file.
  servir("CL1", {{"a", "Canal Uno", {{AHORA - H, AHORA + H}, {AHORA + H, AHORA + 2 * H}}},
                 {"b", "Canal Uno", cinco},
                 {"c", "Canal Uno", cinco},
                 {"m", "Mega", {{AHORA - H, AHORA}}}});
  EXPECT_EQ(titulos(consultar("Canal Uno")), "b 1,b 2,b 3");
  // The channel is found, but an empty window gives no result at all rather than an empty one.
  EXPECT_FALSE(consultar("Mega"));  // its only programme ends exactly now
  EXPECT_FALSE(consultar("Canal Nueve"));
}

TEST_F(ConsultaEpg, NombreRechazadoNoCargaNada) {
  EXPECT_FALSE(consultar("\u25D8 Colo Colo vs Audax \u25D8"));
  EXPECT_FALSE(consultar("HBO +1h"));
  // Both names are refused by the analysis before a source is chosen, so the server receives no
  // request.
  EXPECT_TRUE(https.peticiones().empty());
}

}  // namespace
