/*
 * Assembles a complete make-believe environment out of the fakes: a channel panel, a back end, a
 * sports API, a TV listings page and a programme guide. The Demo constructor builds the panel
 * first, derives the guide and the listings page from its catalogue so that channel names agree,
 * and registers the handlers that answer requests. The sports tables, the team search and the
 * Chilean scoreboard share one numbering of teams, based on a league's position in the list. The
 * accessors then give out the addresses, and variables() gathers them with the account and the
 * certificate bundle as name and value pairs.
 */
#include "fakes/demo/demo.h"

#include "deportes/cartelera.h"
#include "deportes/espn.h"
#include "deportes/estadisticas.h"
#include "deportes/hora_chile.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/certificados.h"
#include "fakes/ficha_falsa.h"
#include "fakes/servidor_falso.h"
#include "fakes/sync_falso.h"
#include "fakes/trailer_falso.h"
#include "texto/cartelera_norm.h"
#include "texto/unicode.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string_view>
#include <utility>
#include <vector>
#include <stdexcept>

namespace demo {

namespace {

constexpr const char* TIENDA_SISTEMA = "/etc/ssl/certs/ca-certificates.crt";
// The six files of the now-and-next guide, by the names the program asks for.
constexpr const char* ARCHIVOS_XMLTV[] = {"CL1", "CO1", "AR1", "DIRECTVSPORTS1", "PE1", "MX1"};

std::string clave_al_azar() {
  // The alphabet leaves out l, o, 0 and 1, which are easily confused when typed by hand. It has 32
  // characters; the -1 below drops the terminating zero.
  static constexpr char letras[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::random_device azar;
  std::string c;
  for (int i = 0; i < 10; ++i) c += letras[azar() % (sizeof letras - 1)];
  return c;
}

std::string leer(const std::string& ruta) {
  // A file that cannot be opened reads as an empty string, with no error. The constructor counts
  // on this when the system store is absent.
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string gzip(const std::string& texto) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib");
  // deflateBound gives room for the worst case, so a single call with Z_FINISH can complete the
  // stream; the string is cut to the real size afterwards.
  std::string r(deflateBound(&z, static_cast<uLong>(texto.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  const int fin = deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  // Checked after deflateEnd, so zlib's memory is released on the failing path as well.
  if (fin != Z_STREAM_END) throw std::runtime_error("zlib");
  return r;
}

std::string escapar_xml(std::string_view t) {
  std::string r;
  // Going character by character means the ampersands it adds are not escaped again: "A&B" becomes
  // "A&amp;B".
  for (const char c : t) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

std::string hora_xmltv(long long t) {
  const auto s = static_cast<std::time_t>(t);
  std::tm u{};
  gmtime_r(&s, &u);
  char b[32];
  // The time is written in UTC with an explicit offset, so the machine's zone plays no part: 0
  // gives "19700101000000 +0000".
  std::strftime(b, sizeof b, "%Y%m%d%H%M%S +0000", &u);
  return b;
}

fakes::Guion respuesta_json(const nlohmann::json& j) {
  fakes::Guion g;
  g.tipo = "application/json";
  g.cuerpo = j.dump();
  return g;
}


// UTC to the minute, seconds dropped: the epoch gives "1970-01-01T00:00Z".
std::string fecha_iso(std::chrono::system_clock::time_point t) {
  const auto s = std::chrono::system_clock::to_time_t(t);
  std::tm u{};
  gmtime_r(&s, &u);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%MZ", &u);
  return b;
}

// Teams of the demo's tables: a few leagues with their own, the rest with made-up clubs.
std::vector<std::string> equipos_de(const estadisticas::LigaEstadisticas& l, std::size_t semilla) {
  static const std::map<std::string, std::vector<std::string>> PROPIOS = {
      {"chi.1", {"Colo Colo", "Universidad de Chile", "Universidad Católica", "Cobreloa", "Palestino", "Everton",
                 "Huachipato", "Audax Italiano", "O'Higgins", "Ñublense", "Cobresal", "Unión Española"}},
      {"arg.1", {"Boca Juniors", "River Plate", "Racing Club", "Independiente", "San Lorenzo", "Vélez Sarsfield",
                 "Estudiantes", "Talleres"}},
      {"conmebol.libertadores", {"Palmeiras", "Flamengo", "Boca Juniors", "Nacional", "River Plate", "Colo Colo",
                                 "Peñarol", "Atlético Nacional"}},
      {"eng.1", {"Liverpool", "Arsenal", "Chelsea", "Manchester City", "Tottenham", "Newcastle", "Aston Villa",
                 "Brighton"}},
      {"esp.1", {"Real Madrid", "Barcelona", "Atlético de Madrid", "Athletic Club", "Real Sociedad", "Villarreal",
                 "Betis", "Sevilla"}},
      {"nba", {"Celtics", "Knicks", "Lakers", "Warriors", "Nuggets", "Bucks", "Heat", "Suns"}},
      {"nfl", {"Chiefs", "Eagles", "49ers", "Bills", "Ravens", "Lions", "Cowboys", "Packers"}},
  };
  // The league's id decides, not its path. A league listed above ignores the seed.
  if (const auto it = PROPIOS.find(l.id); it != PROPIOS.end()) return it->second;
  static const char* NOMBRE[] = {"Atlético", "Deportivo", "Sporting", "Unión", "Racing", "Juventud", "Real", "Club"};
  static const char* LUGAR[] = {"Norte", "Sur", "Central", "del Valle", "Ciudad", "Puerto", "Oriente", "Montaña"};
  std::vector<std::string> r;
  // Steps of 3 over 8 places visit each place once, so a league has no repeated place. With seed 1
  // the clubs start "Atlético Sur", "Deportivo Ciudad", "Sporting Montaña"; another seed shifts
  // the pairing.
  for (std::size_t i = 0; i < 8; ++i) r.push_back(std::string(NOMBRE[i]) + " " + LUGAR[(i * 3 + semilla) % 8]);
  return r;
}

nlohmann::json dato(const std::string& nombre, const std::string& valor) {
  return {{"name", nombre}, {"displayValue", valor}};
}

// One league's standings, leaders first, with the statistics its sport shows.
nlohmann::json posiciones(const estadisticas::LigaEstadisticas& l, std::size_t semilla) {
  // The sport is the part of the path before the slash: "soccer/chi.1" gives "soccer".
  const std::string deporte = l.ruta.substr(0, l.ruta.find('/'));
  const auto equipos = equipos_de(l, semilla);
  nlohmann::json entradas = nlohmann::json::array();
  for (std::size_t i = 0; i < equipos.size(); ++i) {
    const int k = static_cast<int>(i);
    nlohmann::json stats = nlohmann::json::array({dato("rank", std::to_string(k + 1))});
    const auto fraccion = [](int g, int total) {
      char b[16];
      // Integer thousandths with no leading zero: 50 wins of 70 give ".714". Both callers have at
      // least one loss, so the result stays below 1 and fits three digits.
      std::snprintf(b, sizeof b, ".%03d", g * 1000 / total);
      return std::string(b);
    };
    if (deporte == "basketball") {
      // Every team has 70 games. Each rank down has three wins fewer and three losses more, which
      // is three games further behind: second place is 47-23 and 3 behind.
      const int g = 50 - 3 * k, p = 20 + 3 * k;
      for (auto& d : {dato("wins", std::to_string(g)), dato("losses", std::to_string(p)),
                      dato("winPercent", fraccion(g, g + p)), dato("gamesBehind", std::to_string(3 * k))})
        stats.push_back(d);
    } else if (deporte == "football") {
      // Seventeen games each: the leader is 13-4, the next 12-5.
      const int g = 13 - k, p = 4 + k;
      for (auto& d : {dato("wins", std::to_string(g)), dato("losses", std::to_string(p)), dato("ties", "0"),
                      dato("winPercent", fraccion(g, g + p))})
        stats.push_back(d);
    } else {
      // Fourteen games: points fall with the rank.
      const int g = 11 - k, e = k % 3, p = 14 - g - e, dg = 2 * (g - p);
      // Third place (k = 2) has 9 wins, 2 draws and 3 losses, so 29 points and a difference of
      // "+12". Zero carries no sign. The longest list has 12 teams, which leaves the last with no
      // wins; a thirteenth would make them negative.
      for (auto& d : {dato("gamesPlayed", "14"), dato("wins", std::to_string(g)), dato("ties", std::to_string(e)),
                      dato("losses", std::to_string(p)), dato("pointDifferential", (dg > 0 ? "+" : "") + std::to_string(dg)),
                      dato("points", std::to_string(3 * g + e)), dato("pointsFor", std::to_string(20 + g))})
        stats.push_back(d);
    }
    // The id comes from the seed and the position: seed 1 numbers its teams 101, 102 and so on.
    // servir_estadisticas uses the same formula for the search, so the two must change together,
    // and a list of over 100 teams would run into the next seed's ids.
    entradas.push_back({{"team", {{"id", std::to_string(100 * semilla + i + 1)}, {"displayName", equipos[i]}}},
                        {"stats", stats}});
  }
  return {{"standings", {{"seasonDisplayName", "Temporada de la demostración"}, {"entries", entradas}}}};
}

nlohmann::json ranking_tenis(const estadisticas::LigaEstadisticas& l, std::size_t semilla) {
  static const char* JUGADORES[] = {"Tomás Rivas", "Joaquín Soto", "Ignacio Fuentes", "Benjamín Muñoz",
                                    "Diego Herrera", "Vicente Rojas", "Martín Salas", "Pablo Godoy"};
  static const char* JUGADORAS[] = {"Martina Vidal", "Valentina Araya", "Sofía Contreras", "Antonia Reyes",
                                    "Catalina Flores", "Isidora León", "Florencia Paz", "Josefa Lira"};
  // The id "wta" selects the women's list; other rankings get the men's. Both lists have the eight
  // names the loop needs.
  const char* const* nombres = l.id == "wta" ? JUGADORAS : JUGADORES;
  nlohmann::json ranks = nlohmann::json::array();
  // Points go down by 850 a place, from 9000 to 3050 for the eighth.
  for (int i = 0; i < 8; ++i)
    ranks.push_back({{"current", i + 1},
                     {"points", 9000 - 850 * i},
                     {"athlete", {{"id", std::to_string(100 * semilla + i + 1)}, {"displayName", nombres[i]}}}});
  return {{"rankings", nlohmann::json::array({{{"name", "Ranking"}, {"ranks", ranks}}})}};
}

nlohmann::json pilotos() {
  static const char* PILOTOS[] = {"Andrés Lagos", "Matías Pino", "Felipe Orellana", "Cristóbal Ruiz",
                                  "Gabriel Torres", "Lucas Navarro"};
  // The statistics sit in the same name and value form as the team tables, but under "athlete".
  // Points run from 400 down to 125 for the sixth.
  nlohmann::json entradas = nlohmann::json::array();
  for (int i = 0; i < 6; ++i)
    entradas.push_back({{"athlete", {{"id", std::to_string(i + 1)}, {"displayName", PILOTOS[i]}}},
                        {"stats", nlohmann::json::array({dato("rank", std::to_string(i + 1)),
                                                         dato("championshipPts", std::to_string(400 - 55 * i))})}});
  return {{"children", nlohmann::json::array({{{"name", "Driver Standings"}, {"standings", {{"entries", entradas}}}}})}};
}

// A cup's current scoreboard: quarter-finals and semi-finals played, the final to come.
nlohmann::json copa_demo(const estadisticas::LigaEstadisticas& l, std::size_t semilla, int anio) {
  using namespace std::chrono;
  const auto equipos = equipos_de(l, semilla);
  const auto ahora = system_clock::now();
  nlohmann::json eventos = nlohmann::json::array();
  int id = 0;
  // Adds one match to the list. A match still to come has state "pre" and empty scores, so it
  // cannot be mistaken for a goalless draw.
  const auto partido = [&](const std::string& fase, system_clock::time_point cuando, const std::string& local,
                           const std::string& visita, bool jugado, int gl, int gv) {
    const std::string estado = jugado ? "post" : "pre";
    const nlohmann::json lado_l = {{"homeAway", "home"}, {"team", {{"shortDisplayName", local}}}, {"score", jugado ? std::to_string(gl) : ""}};
    const nlohmann::json lado_v = {{"homeAway", "away"}, {"team", {{"shortDisplayName", visita}}}, {"score", jugado ? std::to_string(gv) : ""}};
    // Numbered by seed like the teams: with seed 3 the seven matches are 301 to 307.
    eventos.push_back({{"id", std::to_string(100 * semilla + ++id)},
                       {"date", fecha_iso(cuando)},
                       {"season", {{"year", anio}, {"slug", fase}}},
                       {"competitions", nlohmann::json::array({{{"status", {{"type", {{"state", estado}, {"shortDetail", jugado ? "FT" : ""}}}}},
                                                                {"competitors", nlohmann::json::array({lado_l, lado_v})}}})}});
  };
  // Pairs teams 0-1, 2-3, 4-5 and 6-7 on successive days, so the list must hold at least eight.
  // The home side wins 2-0 or 2-1, which sends teams 0, 2, 4 and 6 through.
  for (int i = 0; i < 4; ++i)
    partido("quarterfinals", ahora - days(30) + days(i), equipos[2 * i], equipos[2 * i + 1], true, 2, i % 2);
  // These pairings follow from the results above: 0 beats 2 and 4 beats 6, which is why the final
  // is 0 against 4. Changing a score means changing the later rounds too.
  partido("semifinals", ahora - days(14), equipos[0], equipos[2], true, 1, 0);
  partido("semifinals", ahora - days(13), equipos[4], equipos[6], true, 3, 2);
  partido("final", ahora + days(7), equipos[0], equipos[4], false, 0, 0);
  const std::string y = std::to_string(anio);
  return {{"leagues", nlohmann::json::array({{{"season", {{"year", anio}, {"startDate", y + "-01-01T04:00Z"}, {"endDate", y + "-12-31T03:59Z"}}}}})},
          {"events", eventos}};
}

// The Chilean league's scoreboard around the moment it is asked for: two matches in play and
// one later, so that the home has matches on now and the statistics page a live table.
fakes::Guion marcador_chileno() {
  using namespace std::chrono;
  // Kick-off times are offsets from this moment: negative for the matches in play, three hours
  // ahead for the one to come.
  const auto ahora = system_clock::now();
  const auto partido = [&](int id, int local, const char* n_local, int visita, const char* n_visita,
                           minutes desde, bool en_juego, int gl, int gv) {
    const std::string fecha = fecha_iso(ahora + desde);
    // One side of a match. The score is "0" rather than empty before kick-off, unlike in the cup
    // scoreboard.
    const auto lado = [&](const char* donde, int equipo, const char* nombre, int goles) {
      return nlohmann::json{{"homeAway", donde},
                            {"score", en_juego ? std::to_string(goles) : "0"},
                            {"team", {{"id", std::to_string(equipo)}, {"displayName", nombre}}}};
    };
    return nlohmann::json{
        {"id", std::to_string(id)},
        {"name", std::string(n_visita) + " at " + n_local},
        {"date", fecha},
        {"competitions",
         nlohmann::json::array({{{"date", fecha},
                                 {"status", {{"displayClock", en_juego ? "35:00" : "0:00"},
                                             {"type", {{"state", en_juego ? "in" : "pre"}, {"shortDetail", en_juego ? "35'" : ""}}}}},
                                 {"competitors", nlohmann::json::array({lado("home", local, n_local, gl),
                                                                        lado("away", visita, n_visita, gv)})}}})}};
  };
  // The ids are those of the league's table (its first teams).
  const nlohmann::json j = {{"leagues", nlohmann::json::array({{{"name", "Primera División"}}})},
                            {"events", nlohmann::json::array({partido(1, 111, "Cobresal", 110, "Ñublense", -minutes(35), true, 1, 0),
                                                              partido(2, 108, "Audax Italiano", 109, "O'Higgins", -minutes(20), true, 0, 0),
                                                              partido(3, 103, "Universidad Católica", 112, "Unión Española", hours(3), false, 0, 0)})}};
  // The team ids above agree with the table while chi.1 has seed 1: Cobresal is at index 10 of its
  // list, hence 111. Moving the league or reordering its teams breaks the link.
  return fakes::json(j.dump());
}

// Every league of the statistics page gets its table, ranking or cup phases.
void servir_estadisticas(fakes::ApiDeportesFalsa& api) {
  using namespace std::chrono;
  // The year as seen at UTC-4: at 02:00 UTC on the first of January it is still the previous one.
  const int anio = int(year_month_day{floor<days>(system_clock::now() - hours(4))}.year());
  std::size_t semilla = 0;
  // Registered as a function, not as a ready text, so that the matches stay in play however long
  // the demo has been running.
  api.fijar(fakes::ruta_marcador("soccer/chi.1"), [](const fakes::Registro&) { return marcador_chileno(); });
  // The team search answers with the teams of the tables, under the ids the tables give them.
  auto buscables = std::make_shared<nlohmann::json>(nlohmann::json::array());
  for (const auto& l : estadisticas::LIGAS()) {
    // Counted before the skip, so a league without a team table still uses up a seed and the
    // numbers agree with the second walk below.
    ++semilla;
    if (l.ranking || l.copa || l.ruta.starts_with("racing/")) continue;
    // Splits the path for the search result: "soccer/chi.1" gives the sport "soccer" and the
    // league "chi.1".
    const auto barra = l.ruta.find('/');
    const auto equipos = equipos_de(l, semilla);
    for (std::size_t i = 0; i < equipos.size(); ++i) {
      const std::string id = std::to_string(100 * semilla + i + 1);
      buscables->push_back({{"type", "team"}, {"sport", l.ruta.substr(0, barra)}, {"league", l.ruta.substr(barra + 1)},
                            {"uid", "s:1~l:" + std::to_string(semilla) + "~t:" + id}, {"id", id},
                            {"displayName", equipos[i]}});
    }
  }
  // The handler holds a share of the list, which keeps it alive after this function returns.
  api.fijar(std::string(fakes::RUTA_BUSQUEDA_EQUIPOS), [buscables](const fakes::Registro& r) {
    std::string q;
    for (const auto& [k, v] : r.consulta)
      if (k == "query") q = estadisticas::norm(v);
    // A team matches when its normalised name contains the normalised query, up to 12 results. An
    // empty query is ruled out, as it would be found in every name.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& e : *buscables)
      if (!q.empty() && items.size() < 12 && estadisticas::norm(e["displayName"].get<std::string>()).find(q) != std::string::npos)
        items.push_back(e);
    return respuesta_json({{"items", items}});
  });
  // The crest search knows no logo for the demo's teams, as the service answers for a club it has none of.
  api.fijar(std::string(fakes::RUTA_BUSQUEDA), fakes::json(R"({"results": []})"));
  // Starting again from zero gives each league the seed it had in the first walk, so the tables
  // carry the ids the search hands out.
  semilla = 0;
  // Scoreboard paths that already have an answer. The last loop skips them, so its empty days do
  // not take the place of the live matches or the cups.
  std::set<std::string> con_marcador = {fakes::ruta_marcador("soccer/chi.1")};
  for (const auto& l : estadisticas::LIGAS()) {
    ++semilla;
    // The order of the cases matters: a ranking or a cup is served as such whatever its path,
    // racing is told by its path, and the rest get a team table.
    if (l.ranking) {
      api.fijar(fakes::ruta_sitio(l.ruta, "rankings"), fakes::json(ranking_tenis(l, semilla).dump()));
    } else if (l.copa) {
      con_marcador.insert(fakes::ruta_marcador(l.ruta));
      api.fijar(fakes::ruta_marcador(l.ruta), fakes::json(copa_demo(l, semilla, anio).dump()));
      // The season's scoreboards add nothing to the current one.
      for (int a : {anio - 1, anio})
        api.fijar(fakes::ruta_marcador(l.ruta), "dates", std::to_string(a), fakes::json(R"({"events": []})"));
    } else if (l.ruta.starts_with("racing/")) {
      api.fijar(fakes::ruta_posiciones(l.ruta), fakes::json(pilotos().dump()));
    } else {
      api.fijar(fakes::ruta_posiciones(l.ruta), fakes::json(posiciones(l, semilla).dump()));
    }
  }
  // The real service answers every league, with an empty day when it has no match: so does the
  // demo, or the program would ask again each minute for the leagues it got nothing from.
  for (const auto& l : deportes::LIGAS_ESPN())
    if (const std::string ruta = fakes::ruta_marcador(l.ruta); !con_marcador.contains(ruta))
      api.fijar(ruta, fakes::json(R"({"events": []})"));
}

}  // namespace

// Builds the listings page from the live channels, so that what it names can be found in the
// account. The rows are gathered by day first, then written as JSON inside a script tag.
std::string cartelera_demo(const fakes::CatalogoXtream& catalogo) {
  using namespace std::chrono;
  const auto& vivos = catalogo.entradas(fakes::Seccion::vivo);
  const auto& cats = catalogo.categorias(fakes::Seccion::vivo);
  // The broadcasters the page names, as it writes them, among those the account carries.
  static const char* EMISORAS[] = {"ESPN",        "ESPN 2",           "TNT Sports",  "Fox Sports", "DirecTV Sports",
                                   "TNT Sports Chile", "Canal del Fútbol", "ESPN 3", "Mega",       "TVN",
                                   "Chilevisión", "Canal 13",         "beIN Sports", "Fox Sports Premium", "DAZN 1"};
  std::set<std::string> claves;
  // Channel names are reduced to a base form, so a broadcaster counts as carried when its
  // normalised name equals one of them. Those not found are left out of the page.
  for (const auto& c : vivos) claves.insert(cartelera::base_canal(c.nombre));
  std::vector<std::string> emisoras;
  for (const char* e : EMISORAS)
    if (claves.contains(cartelera::norm(e))) emisoras.emplace_back(e);
  std::size_t turno = 0;
  const auto plataforma = [&] {
    if (emisoras.empty()) return std::string();
    // The counter is shared by all the rows, so the broadcasters take turns across days too. The
    // fifth, tenth and so on get the second platform. With no broadcaster carried, the field stays
    // empty.
    const std::string p = emisoras[turno % emisoras.size()];
    // Now and then a second platform the account does not carry, as the page lists them.
    return ++turno % 5 == 0 ? p + " / Disney+ Premium" : p;
  };
  struct Fila {
    std::string hora, competencia, evento;
  };
  // The date in Chile, not the machine's, anchors both the event times and the dates of the four
  // days.
  const year_month_day hoy = hora_chile::hoy();
  std::vector<std::vector<Fila>> dias(4);
  // Today: the matches of the account's event channels, at their hour in Chile (the provider
  // writes its times at UTC-5), under their own competition; a second signal adds no row.
  std::set<std::string> vistos;
  for (const auto& c : vivos) {
    // An event channel is told by its category's name. The index is checked first, since a channel
    // may point past the list.
    if (c.categoria >= cats.size() || cats[c.categoria].nombre.find("EVENTO") == std::string::npos) continue;
    std::vector<std::string> partes;
    for (std::size_t i = 0; i <= c.nombre.size();) {
      // Cuts the name at each mark; the last piece ends at the end of the text. "20:00 ◘ A vs. B ◘
      // Liga" gives the hour, the event and the competition, trimmed.
      const std::size_t fin = std::min(c.nombre.find("◘", i), c.nombre.size());
      std::string p = std::string(texto::recortar(std::string_view(c.nombre).substr(i, fin - i)));
      if (!p.empty()) partes.push_back(std::move(p));
      // The mark takes several bytes in UTF-8, so the step is its length, not 1. After the last
      // piece this goes past the end and stops the loop.
      i = fin + std::string_view("◘").size();
    }
    int hh = 0, mm = 0;
    // A channel without the three parts, or whose first is no hour, is passed over: it announces
    // no match now.
    if (partes.size() < 3 || std::sscanf(partes[0].c_str(), "%d:%d", &hh, &mm) != 2) continue;
    // Adding 5 turns UTC-5 into UTC. An hour of 20:00 becomes 25:00, which the date arithmetic
    // carries over to 01:00 of the next day.
    const double ts = duration<double>((sys_days(hoy) + hours(hh + 5) + minutes(mm)).time_since_epoch()).count();
    // A late match may fall on the next day in Chile: 23:30 at the provider is already past
    // midnight there, so it is dropped from today.
    if (year_month_day(floor<days>(hora_chile::de_ts(ts))) != hoy) continue;
    // The event's text is the key, so the first channel that carries it gives the row and its
    // hour.
    if (!vistos.insert(partes[1]).second) continue;
    dias[0].push_back({hora_chile::hhmm(ts), partes[2], partes[1]});
  }
  // Other matches, whose teams have no event channel, every day.
  static const std::pair<const char*, const char*> OTROS[] = {
      {"Liga de Primera", "Deportes Iquique vs. Coquimbo Unido"}, {"NBA", "Nuggets vs. Bucks"},
      {"Premier League", "Newcastle vs. Aston Villa"},            {"Copa Libertadores", "Fluminense vs. Cerro Porteño"},
      {"Liga de Primera", "Deportes La Serena vs. Unión La Calera"}, {"NBA", "Suns vs. Mavericks"},
      {"Premier League", "Brighton vs. Fulham"},              {"LaLiga", "Girona vs. Osasuna"},
  };
  for (std::size_t d = 0; d < dias.size(); ++d) {
    // Today gets four of these besides the event channels' matches; the other days get the full
    // list.
    const std::size_t n = d == 0 ? 4 : std::size(OTROS);
    for (std::size_t i = 0; i < n; ++i) {
      // The start moves on by one each day and wraps around, so the same hour shows a different
      // match from one day to the next.
      const auto& [comp, ev] = OTROS[(i + d) % std::size(OTROS)];
      char hora[16];
      // One row every ninety minutes from nine: i = 0, 1, 2, 3 give 09:00, 10:30, 12:00 and 13:30.
      // The halving rounds down and the odd rows add the half hour.
      std::snprintf(hora, sizeof hora, "%02d:%02d", static_cast<int>(9 + i * 3 / 2), static_cast<int>(i % 2) * 30);
      dias[d].push_back({hora, comp, ev});
    }
  }
  nlohmann::ordered_json pagina = nlohmann::ordered_json::array();
  for (std::size_t d = 0; d < dias.size(); ++d) {
    // Adding days to a day count, not to the day field, carries over the ends of months and years.
    const year_month_day f{sys_days(hoy) + days(d)};
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%04d-%02u-%02u", int(f.year()), unsigned(f.month()), unsigned(f.day()));
    nlohmann::ordered_json em = nlohmann::ordered_json::array();
    for (const auto& fila : dias[d])
      em.push_back({{"hora", fila.hora}, {"competencia", fila.competencia}, {"evento", fila.evento},
                    {"plataforma", plataforma()}});
    pagina.push_back({{"fecha", fecha}, {"emisiones", em}});
  }
  // Serialised twice: the inner dump makes the JSON text, the outer one turns that text into a
  // quoted string with its quotes escaped. A reader has to undo both layers.
  return "<html><body><script>self.__next_f.push([1," + nlohmann::json(pagina.dump()).dump() +
         "])</script></body></html>";
}

std::string xmltv_demo(const fakes::CatalogoXtream& catalogo, long long ahora) {
  static const char* PROGRAMAS[] = {"Noticiero central", "Matinal", "Fútbol en vivo", "Documental", "Cine de la tarde",
                                    "Resumen deportivo", "Teleserie", "Música en la noche"};
  // Rounds down to the hour and goes back three more, so the guide has something already finished:
  // 100000 gives 97200, then 86400.
  const long long hora0 = ahora - ahora % 3600 - 3 * 3600;
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
  const auto& vivos = catalogo.entradas(fakes::Seccion::vivo);
  // A listings file names a channel as its broadcaster does, without the panel's "AR| " prefix.
  const auto sin_prefijo = [](const std::string& n) {
    const std::size_t barra = n.find("| ");
    // The prefix counts only near the start: "AR| Canal" becomes "Canal", while a bar after the
    // fifth byte is taken as part of the name.
    return barra != std::string::npos && barra <= 4 ? n.substr(barra + 2) : n;
  };
  for (const auto& c : vivos)
    x += "<channel id=\"c" + std::to_string(c.id) + "\"><display-name>" + escapar_xml(sin_prefijo(c.nombre)) +
         "</display-name></channel>\n";
  for (const auto& c : vivos) {
    // Forty one-hour programmes reach 37 hours past the current hour, so the guide still covers
    // the next day.
    for (int h = 0; h < 40; ++h) {
      const long long t = hora0 + h * 3600LL;
      // Each programme stops when the next starts, leaving no gap. The "c" plus id must match the
      // channel element above. Adding the channel's id to the hour makes neighbouring channels
      // show different titles at the same time.
      x += "<programme start=\"" + hora_xmltv(t) + "\" stop=\"" + hora_xmltv(t + 3600) + "\" channel=\"c" +
           std::to_string(c.id) + "\"><title>" + PROGRAMAS[(c.id + h) % 8] + "</title><desc>" +
           escapar_xml(c.nombre) + "</desc></programme>\n";
    }
  }
  return x + "</tv>\n";
}

struct Demo::Impl {
  // The panel's options are put together by a function called on the spot, since the panel needs
  // them complete when it is constructed.
  explicit Impl(Opciones op) : panel([&] {
    fakes::OpcionesXtream x;
    x.puerto = op.puerto;
    x.cuenta.usuario = op.usuario;
    // An empty password in the options means a new random one for each Demo; cuenta() tells which.
    x.cuenta.clave = op.clave.empty() ? clave_al_azar() : op.clave;
    x.cuenta.max_conexiones = 2;
    const auto hoy = std::chrono::system_clock::now().time_since_epoch();
    // Seconds since the epoch, 90 days ahead, so the account does not expire during a run.
    x.cuenta.vence = std::chrono::duration_cast<std::chrono::seconds>(hoy).count() + 90 * 86400;
    x.catalogo = op.catalogo;
    return x;
  }()) {}

  fakes::XtreamFalso panel;
  // Must stay above the next two members, which are constructed on its server; members are
  // destroyed in reverse order, so it also outlives them.
  fakes::BackEndFalso backend{true};  // its doorbell over TLS, as the program asks of a back end
  fakes::FichaFalsa fichas{backend.servidor()};
  fakes::TrailerFalso trailers{backend.servidor()};
  fakes::ApiDeportesFalsa deportes;
  // Null until the end of the Demo constructor, once both CAs can be read. The file disappears
  // with the Demo.
  std::unique_ptr<fakes::ArchivoTemporal> confianza;
  // Atomic because the request handler adds to it while reportes() may read it from elsewhere.
  std::atomic<int> reportes{0};
};

Demo::Demo(Opciones opciones) : impl_(std::make_unique<Impl>(std::move(opciones))) {
  auto& i = *impl_;
  fakes::ServidorFalso& be = i.backend.servidor();
  // The service function: the account's server is the panel, the guide rules are the
  // program's own (none from afar), a report is taken, and this is the newest version.
  be.responder("/functions/v1/servicio", [this, panel = i.panel.url()](const fakes::Registro& r) {
    // Parsed without exceptions: a body that is no JSON object gives an empty action and falls
    // through to the last reply.
    const auto q = nlohmann::json::parse(r.cuerpo, nullptr, false);
    const std::string accion = q.is_object() ? q.value("accion", "") : "";
    if (accion == "servidor") return respuesta_json({{"servidor", panel}});
    if (accion == "reglas") return respuesta_json({{"reglas", nlohmann::json::object()}});
    if (accion == "reporte") {
      ++impl_->reportes;
      std::fprintf(stderr, "Demo: reporte de error recibido.\n");
      return respuesta_json({{"ok", true}});
    }
    // An action not handled above gets an empty object instead of an error.
    return respuesta_json(nlohmann::json::object());
  });
  // How many requests reached the back end over HTTPS, for a check that the program trusts it.
  be.responder("/demo/peticiones", [&be = i.backend.servidor()](const fakes::Registro&) {
    int n = 0;
    // Requests under "/demo/" are left out, so asking for the number does not change it.
    for (const auto& p : be.peticiones()) n += p.ruta.starts_with("/demo/") ? 0 : 1;
    return respuesta_json({{"peticiones", n}});
  });
  // The XMLTV folder, made once for today.
  const long long ahora = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  fakes::Guion archivo;
  archivo.tipo = "application/gzip";
  // Compressed once, then the same reply serves the six names: "CL1" is found at
  // /xmltv/epg_ripper_CL1.xml.gz.
  archivo.cuerpo = gzip(xmltv_demo(i.panel.catalogo(), ahora));
  for (const char* id : ARCHIVOS_XMLTV) be.responder(std::string("/xmltv/epg_ripper_") + id + ".xml.gz", archivo);
  // The sports API: the statistics page's tables, rankings and cups; the listings page is the
  // guide's.
  servir_estadisticas(i.deportes);
  fakes::Guion pagina;
  pagina.tipo = "text/html; charset=utf-8";
  // Made once, at start: its first day remains the day the demo was started, unlike the Chilean
  // scoreboard, which follows the clock.
  pagina.cuerpo = cartelera_demo(i.panel.catalogo());
  i.deportes.fijar("/cartelera.html", pagina);
  // The program trusts the system's store and the demo's CAs (its back end's and its
  // doorbell's), in one bundle.
  std::string tienda = leer(TIENDA_SISTEMA);
  // Without a line break at the end, the next certificate's BEGIN line would be joined to the last
  // line of this one and could not be read.
  if (!tienda.empty() && tienda.back() != '\n') tienda += '\n';
  // The channel gives the path of its CA file, not the text, so it is read here.
  std::string timbre = leer(i.backend.canal().ca_pem());
  if (!timbre.empty() && timbre.back() != '\n') timbre += '\n';
  // Written last, when the three parts are known. From here on confianza() has a path to give.
  i.confianza = std::make_unique<fakes::ArchivoTemporal>(tienda + timbre + leer(i.backend.ca_pem()));
}

// Defined here, where Impl is complete, as the owning pointer needs that to delete it.
Demo::~Demo() = default;

// The reference is valid while the Demo lives.
fakes::XtreamFalso& Demo::panel() { return impl_->panel; }
const fakes::CuentaXtream& Demo::cuenta() const { return impl_->panel.cuenta(); }
std::string Demo::backend() const { return impl_->backend.servidor().url(); }
std::string Demo::deportes() const { return impl_->deportes.url(); }
std::string Demo::cartelera() const { return impl_->deportes.url("/cartelera.html"); }
// Just the folder, with its final slash; the file names are added by whoever asks.
std::string Demo::xmltv() const { return impl_->backend.servidor().url("/xmltv/"); }
// The path stops being valid when the Demo is destroyed, because the temporary file is removed
// with it.
std::string Demo::confianza() const { return impl_->confianza->ruta().string(); }
int Demo::reportes() const { return impl_->reportes; }

std::vector<std::pair<std::string, std::string>> Demo::variables() const {
  // The values are copies taken now. They include the account's password, random or given, so a
  // program started with them can sign in to the panel.
  return {{"KUVO_DEMO_SERVIDOR", impl_->panel.url()},
          {"KUVO_DEMO_USUARIO", cuenta().usuario},
          {"KUVO_DEMO_CLAVE", cuenta().clave},
          {"KUVO_DEMO_BACKEND", backend()},
          {"KUVO_DEMO_DEPORTES", deportes()},
          {"KUVO_DEMO_CARTELERA", cartelera()},
          {"KUVO_DEMO_XMLTV", xmltv()},
          {"KUVO_DEMO_CONFIANZA", confianza()}};
}

}  // namespace demo
