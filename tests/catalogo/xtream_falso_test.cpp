// The fake Xtream panel that the catalogue, sign-in and playback tests stand on: its answers
// must read as a real panel's, through the program's own network client.
#include "fakes/xtream_falso.h"

#include "catalogo/catalogo.h"
#include "fakes/xtream_falso_medios.h"
#include "red/http.h"
#include "texto/base64.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using fakes::Falla;
using fakes::Seccion;
using fakes::Vez;
using fakes::XtreamFalso;

namespace {

// Pairs a fake panel with the client that questions it. Both members are public, so a test can
// script the server or change the client between calls, and each Panel has its own server, account
// and request log.
class Panel {
 public:
  explicit Panel(fakes::OpcionesXtream op = {}) : x(std::move(op)) {}

  // The credentials are read from the panel's own account on each call. An empty accion sends no
  // action parameter, which is how the account itself is asked for. The status comes back
  // unchecked, so tests can look at refusals and scripted errors; a network failure reaches the
  // caller as red::ErrorRed.
  red::Respuesta api(const std::string& accion = "", red::Parametros extra = {}, const red::Opciones& o = {}) {
    red::Parametros p = {{"username", x.cuenta().usuario}, {"password", x.cuenta().clave}};
    if (!accion.empty()) p.emplace_back("action", accion);
    p.insert(p.end(), extra.begin(), extra.end());
    return cli.get(x.url() + "/player_api.php", p, o);
  }
  // Lists hold a few names in Latin-1 bytes, which the program reads as Latin-1 too.
  Json json(const std::string& accion = "", red::Parametros extra = {}) {
    const auto r = api(accion, std::move(extra));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return one. After a wrong status the body is still parsed.
    EXPECT_EQ(r.estado, 200) << accion;
    return texto::leer_json(texto::reparar_utf8_latin1(r.cuerpo));
  }

  // Declared before the client, so the server is built first and destroyed last; the client never
  // outlives the panel it talks to.
  XtreamFalso x;
  red::Cliente cli;
};

// Gives text without its JSON quotes and dumps anything else, so 7 and "7" both become 7 and can
// be compared whichever way the panel sent them.
std::string texto_de(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

TEST(XtreamFalso, CuentaYCredencialesComoUnPanel) {
  fakes::OpcionesXtream op;
  // In order: user, password, status, expiry in Unix seconds, connections allowed, connections in
  // use, formats. The @ and the space in the password make the login depend on correct escaping of
  // the query.
  op.cuenta = {"ana", "cl@ve fuerte", "Active", 1'900'000'000, 3, 1, {"m3u8", "ts"}};
  Panel p(op);
  const Json c = p.json();
  const Json& u = c.at("user_info");
  // The JSON comparison is strict about type: auth must be the number 1, while the fields below
  // must be texts such as "3".
  EXPECT_EQ(u.at("auth"), 1);
  EXPECT_EQ(u.at("username"), "ana");
  EXPECT_EQ(u.at("status"), "Active");
  EXPECT_EQ(u.at("exp_date"), "1900000000");  // panels send counts and times as text
  EXPECT_EQ(u.at("max_connections"), "3");
  EXPECT_EQ(u.at("active_cons"), "1");
  EXPECT_EQ(u.at("allowed_output_formats"), Json::parse(R"(["m3u8","ts"])"));
  EXPECT_EQ(c.at("server_info").at("port"), std::to_string(p.x.puerto()));

  // Whatever is asked, wrong credentials get the refusal panels send, with status 200.
  struct Caso {
    std::string usuario, clave, accion;
  };
  // A wrong password, a user name in another case, nothing at all, a password one letter short and
  // an empty one. The cases that carry an action show that the credentials are judged before the
  // action is.
  for (const Caso& k : {Caso{"ana", "otra", ""}, Caso{"Ana", "cl@ve fuerte", ""}, Caso{"", "", ""},
                        Caso{"ana", "cl@ve fuert", "get_live_streams"}, Caso{"ana", "", "get_series_info"}}) {
    red::Parametros q = {{"username", k.usuario}, {"password", k.clave}};
    if (!k.accion.empty()) q.emplace_back("action", k.accion);
    const auto r = p.cli.get(p.x.url() + "/player_api.php", q);
    EXPECT_EQ(r.estado, 200);
    // The whole object is compared, so a refusal that also carried any other account field would
    // fail.
    EXPECT_EQ(texto::leer_json(r.cuerpo), Json::parse(R"({"user_info":{"auth":0}})")) << k.usuario << "/" << k.clave;
  }

  // Panel takes its options by value, so this change does not reach p; a second panel is needed.
  // Only the status of a refusal changes, and the right credentials still get 200.
  op.estado_rechazo = 401;
  Panel estricto(op);
  EXPECT_EQ(estricto.cli.get(estricto.x.url() + "/player_api.php", {{"username", "ana"}, {"password", "x"}}).estado,
            401);
  EXPECT_EQ(estricto.api().estado, 200);
}

TEST(XtreamFalso, SinCaducidadYPorHttps) {
  fakes::OpcionesXtream op;
  op.https = true;
  Panel p(op);
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // same idiom is used for prefixes in the rest of these tests.
  ASSERT_EQ(p.x.url().rfind("https://127.0.0.1:", 0), 0u);
  red::Opciones o;
  // The client has to be given the panel's own certificate authority to accept its certificate.
  // Panel::json takes no options, which is why this test calls api and parses the body itself.
  o.bundle = p.x.ca_pem();
  const auto r = p.api("", {}, o);
  ASSERT_EQ(r.estado, 200);
  const Json c = texto::leer_json(r.cuerpo);
  // at throws on a missing key, so the field must be present and null when the account has no
  // expiry; leaving it out would not pass.
  EXPECT_TRUE(c.at("user_info").at("exp_date").is_null());
  EXPECT_EQ(c.at("server_info").at("server_protocol"), "https");
}

// What differs between the sections: the action that lists categories, the one that lists entries,
// the field holding the id, and how many entries are expected.
struct CasoSeccion {
  std::string cats, streams, id;
  int cuantos;
};

TEST(XtreamFalso, ListasDeLasTresSecciones) {
  fakes::OpcionesXtream op;
  // Live channels, films, series, and then the seed.
  op.catalogo = {70, 150, 25, 3};
  Panel p(op);
  for (const CasoSeccion& s : {CasoSeccion{"get_live_categories", "get_live_streams", "stream_id", 70},
                               CasoSeccion{"get_vod_categories", "get_vod_streams", "stream_id", 150},
                               CasoSeccion{"get_series_categories", "get_series", "series_id", 25}}) {
    SCOPED_TRACE(s.streams);
    const Json cats = p.json(s.cats);
    const Json todo = p.json(s.streams);
    ASSERT_TRUE(cats.is_array());
    ASSERT_EQ(todo.size(), static_cast<std::size_t>(s.cuantos));

    // Entries are appended in the order of the full list, so each vector can later be compared
    // directly with the filtered answer for its category.
    std::map<std::string, std::vector<Json>> por_cat;
    std::set<long> ids;
    int en_texto = 0;
    for (const Json& e : todo) {
      // Ids come as numbers or as texts of digits, as real panels send them.
      const Json& id = e.at(s.id);
      ASSERT_TRUE(id.is_number_integer() || id.is_string()) << id;
      en_texto += id.is_string();
      // Both forms are reduced to a number before the insert, so 12 and "12" count as the same id;
      // insert reports false in second for a repeat.
      EXPECT_TRUE(ids.insert(id.is_string() ? std::stol(id.get<std::string>()) : id.get<long>()).second)
          << "id repetido";
      EXPECT_FALSE(e.at("name").get<std::string>().empty());
      por_cat[e.at("category_id").get<std::string>()].push_back(e);
    }
    std::set<std::string> con_nombre;
    for (const Json& c : cats) con_nombre.insert(c.at("category_id").get<std::string>());
    // Every category used by an entry must be in the category list. The reverse is not asked: a
    // listed category may be empty.
    for (const auto& [id, lista] : por_cat) EXPECT_TRUE(con_nombre.count(id)) << "categoría sin nombre " << id;
    // Strictly between none and all: the list must really mix ids sent as text with ids sent as
    // numbers, or code that handles just one form would go unnoticed.
    EXPECT_GT(en_texto, 0);
    EXPECT_LT(en_texto, s.cuantos);

    // Filtering by category gives exactly that category's entries, in list order.
    for (const auto& [id, lista] : por_cat) EXPECT_EQ(p.json(s.streams, {{"category_id", id}}), Json(lista)) << id;
    // An unknown category gives an empty list, not an error and not the unfiltered list.
    EXPECT_EQ(p.json(s.streams, {{"category_id", "999999"}}), Json::array());
  }

  // PHP's escapes, as panels write them.
  const std::string crudo = p.api("get_live_streams").cuerpo;
  // Searched in the raw body, because parsing would undo the escapes. The doubled backslashes in
  // the source stand for single ones in the answer.
  EXPECT_NE(crudo.find("\"http:\\/\\/127.0.0.1:"), std::string::npos);
  EXPECT_NE(p.api("get_live_categories").cuerpo.find("ESPA\\u00d1A"), std::string::npos);
  // An unknown action answers the account, as panels do.
  EXPECT_EQ(p.json("get_no_existe").at("user_info").at("auth"), 1);
}

TEST(XtreamFalso, CatalogoConLoQueElProgramaDistingue) {
  const fakes::CatalogoXtream cat({80, 300, 20, 11});
  // An entry's categoria is a position in the category list of its own section, not the
  // category_id that goes over the wire.
  auto nombre_cat = [&](Seccion s, const fakes::EntradaXtream& e) { return cat.categorias(s)[e.categoria].nombre; };

  // One channel in three qualities, which the program groups under one key.
  std::vector<std::string> espn;
  // find_first_of looks for any one of the characters 2, 3 and +, not for the sequence. A name
  // like ESPN 2 HD is therefore another channel and left out, while ESPN 4K stays.
  for (const auto& e : cat.entradas(Seccion::vivo))
    if (e.nombre.rfind("ESPN ", 0) == 0 && e.nombre.find_first_of("23+") == std::string::npos) espn.push_back(e.nombre);
  EXPECT_EQ(espn, (std::vector<std::string>{"ESPN HD", "ESPN FHD", "ESPN 4K"}));
  // A shortener that changes nothing, so the common key "espn" has to come from clave_canal alone.
  const auto corto = [](std::string_view n) { return std::string(n); };
  for (const auto& n : espn) EXPECT_EQ(catalogo::clave_canal(n, corto), "espn");

  // A time of two digits each, two sides around "vs." and a last field, separated by the same
  // sign, as in "20:30 ◘ A vs. B ◘ C". No part may be empty.
  const texto::Regex evento(R"(\d\d:\d\d ◘ .+ vs\. .+ ◘ .+)");
  int eventos = 0;
  for (const auto& e : cat.entradas(Seccion::vivo))
    if (nombre_cat(Seccion::vivo, e) == "EVENTOS EN VIVO") {
      ++eventos;
      EXPECT_TRUE(evento.completo(e.nombre)) << e.nombre;
    }
  // Without this the loop would also pass on a catalogue with no events, having checked nothing.
  EXPECT_GT(eventos, 0);

  // The adult category is judged adult, the others are not; both sections have entries in it.
  for (Seccion s : {Seccion::vivo, Seccion::peliculas, Seccion::series}) {
    std::set<std::string> adultas;
    for (const auto& c : cat.categorias(s))
      if (catalogo::es_adulto(c.nombre)) adultas.insert(c.nombre);
    // Series must have no adult category at all, so there are no entries to count there.
    if (s == Seccion::series) {
      EXPECT_TRUE(adultas.empty());
      continue;
    }
    EXPECT_EQ(adultas, std::set<std::string>{"ADULTOS +18"});
    int en_adultos = 0;
    for (const auto& e : cat.entradas(s)) en_adultos += nombre_cat(s, e) == "ADULTOS +18";
    EXPECT_GT(en_adultos, 0);
  }

  // Film names carry a year the program can read.
  for (const auto& e : cat.entradas(Seccion::peliculas)) {
    const auto [titulo, anio] = catalogo::titulo_limpio(e.nombre);
    EXPECT_FALSE(titulo.empty()) << e.nombre;
    // The year is text, so this is its length: a name without a readable year would fail here.
    EXPECT_EQ(anio.size(), 4u) << e.nombre;
  }
}

TEST(XtreamFalso, MismaSemillaMismoCatalogo) {
  const fakes::OpcionesCatalogo op{400, 1500, 120, 42};
  const fakes::CatalogoXtream a(op), b(op);
  // A copy that differs in its seed alone, so a different film list can come from nothing else.
  auto otra = op;
  otra.semilla = 43;
  const fakes::CatalogoXtream c(otra);
  for (const char* accion : {"get_live_categories", "get_live_streams", "get_vod_categories", "get_vod_streams",
                             "get_series_categories", "get_series"})
    EXPECT_EQ(a.lista_json(accion), b.lista_json(accion)) << accion;
  EXPECT_NE(a.lista_json("get_vod_streams"), c.lista_json("get_vod_streams"));
  // The catalogue has no address of its own; the caller passes the base for links. Both get the
  // same one, so it cannot cause a difference.
  EXPECT_EQ(a.info_serie_json(7, "http://h"), b.info_serie_json(7, "http://h"));
  EXPECT_EQ(texto::leer_json(texto::reparar_utf8_latin1(a.lista_json("get_vod_streams"))).size(), 1500u);
}

TEST(XtreamFalso, FichasDePeliculaYSerie) {
  Panel p;
  const auto& cat = p.x.catalogo();
  const auto& peli = cat.entradas(Seccion::peliculas).at(5);
  const Json f = p.json("get_vod_info", {{"vod_id", std::to_string(peli.id)}});
  EXPECT_EQ(f.at("movie_data").at("stream_id"), peli.id);
  EXPECT_EQ(f.at("movie_data").at("container_extension"), peli.mkv ? "mkv" : "mp4");
  EXPECT_EQ(f.at("info").at("duration_secs"), fakes::medios::SEGUNDOS_PELICULA);  // the real length of the file
  EXPECT_FALSE(f.at("info").at("plot").get<std::string>().empty());
  // Unknown ids get the empty objects panels answer.
  for (const char* id : {"0", "999999", "abc", ""})
    EXPECT_EQ(p.json("get_vod_info", {{"vod_id", id}}), Json::parse(R"({"info":[],"movie_data":[]})")) << id;
  // Empty parts are written as [] even where a known series may have an object, so a reader has to
  // accept both shapes.
  EXPECT_EQ(p.json("get_series_info", {{"series_id", "999999"}}),
            Json::parse(R"({"seasons":[],"info":[],"episodes":[]})"));

  // Episodes by season key, or a bare list for some one-season series, as panels vary.
  for (std::size_t i = 0; i < cat.entradas(Seccion::series).size(); ++i) {
    // Two ways of naming the same series: info_serie_json wants its id, episodios wants its
    // position i. Swapping them would compare different series.
    const auto& serie = cat.entradas(Seccion::series)[i];
    const Json s = texto::leer_json(cat.info_serie_json(serie.id, "http://h"));
    // Both shapes are flattened into pairs of season text and episode, so one loop can check them.
    // A bare list carries no season key and is taken as season 1.
    std::vector<std::pair<std::string, Json>> eps;
    if (s.at("episodes").is_array()) {
      for (const Json& e : s.at("episodes")) eps.emplace_back("1", e);
    } else {
      // ordered_json keeps the keys as they were written. A sorted object would put season "10"
      // before "2", and the comparison by position below would no longer line up with the expected
      // episodes.
      for (const auto& [temporada, lista] : s.at("episodes").items())
        for (const Json& e : lista) eps.emplace_back(temporada, e);
    }
    const auto esperados = cat.episodios(i);
    // Must stop here on a mismatch, since the loop indexes both lists with the same k.
    ASSERT_EQ(eps.size(), esperados.size()) << serie.nombre;
    for (std::size_t k = 0; k < eps.size(); ++k) {
      EXPECT_EQ(eps[k].first, std::to_string(esperados[k].temporada));
      EXPECT_EQ(texto_de(eps[k].second.at("id")), std::to_string(esperados[k].id));  // text or number
      EXPECT_EQ(texto_de(eps[k].second.at("episode_num")), std::to_string(esperados[k].numero));
      EXPECT_EQ(eps[k].second.at("container_extension"), esperados[k].ext);
      // Looking the id up in the whole catalogue must lead back to the same episode.
      EXPECT_EQ(cat.buscar_episodio(esperados[k].id)->titulo, esperados[k].titulo);
    }
    // The season of the last episode serves as the count: if it is 3, three seasons must be
    // listed. This relies on seasons being numbered from 1 without gaps and episodes being in
    // season order.
    EXPECT_EQ(s.at("seasons").size(), esperados.back().temporada);
  }
  // What the server sends is exactly what the catalogue writes when given the panel's own address
  // as its base.
  EXPECT_EQ(p.json("get_series_info", {{"series_id", "1"}}), texto::leer_json(cat.info_serie_json(1, p.x.url())));
}

TEST(XtreamFalso, GuiaCortaConTitulosEnBase64) {
  Panel p;
  const Json lista = p.json("get_live_streams");
  std::string con_guia, sin_guia;
  // The conditional picks which of the two strings is assigned. Each pass overwrites it, so both
  // end up holding the last channel of their kind. The key must be there even without a guide,
  // with null as its value.
  for (const Json& c : lista) (c.at("epg_channel_id").is_null() ? sin_guia : con_guia) = texto_de(c.at("stream_id"));
  ASSERT_FALSE(con_guia.empty());
  ASSERT_FALSE(sin_guia.empty());

  const auto ahora =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const Json g = p.json("get_short_epg", {{"stream_id", con_guia}, {"limit", "2"}});
  const Json& l = g.at("epg_listings");
  ASSERT_EQ(l.size(), 2u);
  // The first listing is the programme on air: it has started and has not ended. Times travel as
  // text in Unix seconds, hence stoll.
  EXPECT_LE(std::stoll(l[0].at("start_timestamp").get<std::string>()), ahora);
  EXPECT_GT(std::stoll(l[0].at("stop_timestamp").get<std::string>()), ahora);
  // The second programme starts at the very second the first one stops, with no gap or overlap.
  EXPECT_EQ(l[1].at("start_timestamp"), l[0].at("stop_timestamp"));
  for (const char* campo : {"title", "description"}) {
    const auto t = texto::decodificar_base64(l[0].at(campo).get<std::string>(), texto::Alfabeto::estandar, true);
    ASSERT_TRUE(t) << campo;
    EXPECT_TRUE(texto::utf8_valido(*t));
    EXPECT_FALSE(t->empty());
  }
  EXPECT_EQ(p.json("get_short_epg", {{"stream_id", con_guia}}).at("epg_listings").size(), 4u);  // the panels' default
  // A channel without a guide gets the usual object with an empty list, and so does an id that is
  // no channel, so a reader needs no special case.
  EXPECT_EQ(p.json("get_short_epg", {{"stream_id", sin_guia}, {"limit", "2"}}), Json::parse(R"({"epg_listings":[]})"));
  EXPECT_EQ(p.json("get_short_epg", {{"stream_id", "0"}}), Json::parse(R"({"epg_listings":[]})"));
}

// One scripted fault and what the client must then see. The expected body is compared only as far
// as it goes, so it may be just the beginning of a page.
struct CasoFalla {
  std::string nombre;
  Falla falla;
  int estado;
  std::string cuerpo;  // empty: the ordinary answer
};

TEST(XtreamFalso, FallasProgramadas) {
  Panel p;
  // Fetched before anything is scripted, to serve as the reference for the ordinary answer.
  const std::string normal = p.api("get_vod_categories").cuerpo;
  const std::string objeto = R"({"user_info":[],"error":"Servicio suspendido"})";
  // A status alone brings an error page of the server's own; a body alone keeps status 200, the
  // case where only the content shows that something is wrong. The last one sends the ordinary
  // body in pieces of 7 bytes, which must come together unchanged.
  const std::vector<CasoFalla> casos = {
      {"404", {.estado = 404}, 404, "<html>\r\n<head><title>404 Not Found</title>"},
      {"502", {.estado = 502}, 502, "<html>\r\n<head><title>502 Bad Gateway</title>"},
      {"no JSON", {.cuerpo = "<html>Mantenimiento</html>", .tipo = "text/html"}, 200, "<html>Mantenimiento</html>"},
      {"objeto de error", {.cuerpo = objeto}, 200, objeto},
      {"a gotas", {.trozo = 7, .pausa = 1ms}, 200, ""},
  };
  for (const auto& c : casos) {
    // Without a Vez argument the fault is used up by one answer, so no case leaks into the next.
    p.x.programar("get_vod_categories", c.falla);
    const auto r = p.api("get_vod_categories");
    EXPECT_EQ(r.estado, c.estado) << c.nombre;
    const std::string esperado = c.cuerpo.empty() ? normal : c.cuerpo;
    EXPECT_EQ(r.cuerpo.substr(0, esperado.size()), esperado) << c.nombre;
  }

  // A cut body and a server that never answers are network errors for the client.
  p.x.programar("get_vod_streams", {.cortar_en = 100});
  // The connection ends after 100 bytes of a longer body. The client must throw and not hand over
  // the short text as if it were complete.
  EXPECT_THROW(p.api("get_vod_streams"), red::ErrorRed);
  red::Opciones corto;
  // Far below the 30 s delay, so both cases end by the client's own deadline and the test stays
  // quick.
  corto.plazo = 300ms;
  for (Falla f : {Falla{.silencio = true}, Falla{.demora = 30s}}) {
    // The empty key stands for the account request, the one without an action.
    p.x.programar("", f);
    try {
      p.api("", {}, corto);
      ADD_FAILURE() << "respondió";
    } catch (const red::ErrorRed& e) {
      // EXPECT_THROW would check only the class of the exception; the catch is needed to see that
      // the cause was the deadline.
      EXPECT_EQ(e.tipo, red::TipoError::plazo);
    }
  }

  // The queue lets one answer through and changes the next; `siempre` takes over when it is empty.
  const std::string otra = fakes::CatalogoXtream({5, 5, 5, 99}).lista_json("get_live_streams");
  // An empty fault is an ordinary answer that still takes a place in the queue. The four calls
  // below thus get the normal list, the other list, 503 and 503 again.
  p.x.programar("get_live_streams", {});
  p.x.programar("get_live_streams", {.cuerpo = otra});
  p.x.programar("get_live_streams", {.estado = 503}, Vez::siempre);
  const std::string primera = p.api("get_live_streams").cuerpo;
  EXPECT_EQ(primera, p.x.catalogo().lista_json("get_live_streams", p.x.url()));
  EXPECT_EQ(p.api("get_live_streams").cuerpo, otra);
  EXPECT_EQ(p.api("get_live_streams").estado, 503);
  EXPECT_EQ(p.api("get_live_streams").estado, 503);
  EXPECT_EQ(p.api("get_live_categories").estado, 200);  // other actions keep their answers
  // Also removes the standing 503, which would otherwise go on answering this action.
  p.x.limpiar_guion();
  EXPECT_EQ(p.api("get_live_streams").cuerpo, primera);
}

TEST(XtreamFalso, RegistroConAgentes) {
  Panel p;
  p.x.programar("", {.estado = 401});
  p.cli.poner_agente("VLC/3.0.20 LibVLC/3.0.20");
  EXPECT_EQ(p.api().estado, 401);
  p.cli.poner_agente("okhttp/4.9.0");
  EXPECT_EQ(p.api().estado, 200);
  EXPECT_EQ(p.api("get_series", {{"category_id", "201"}}).estado, 200);
  // A path the panel does not know is still logged, under the key "?" checked below.
  EXPECT_EQ(p.cli.get(p.x.url() + "/otra/cosa").estado, 404);

  // One record per request, in order of arrival. The agent and the status are those of that
  // moment, so changing the client's agent later does not alter earlier records.
  const auto r = p.x.peticiones();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].clave, "");
  EXPECT_EQ(r[0].agente, "VLC/3.0.20 LibVLC/3.0.20");
  EXPECT_EQ(r[0].estado, 401);
  EXPECT_EQ(r[1].agente, "okhttp/4.9.0");
  EXPECT_EQ(r[1].estado, 200);
  EXPECT_EQ(r[2].clave, "get_series");
  EXPECT_EQ(r[2].ruta, "/player_api.php");
  EXPECT_NE(
      std::find(r[2].consulta.begin(), r[2].consulta.end(), std::pair<std::string, std::string>{"category_id", "201"}),
      r[2].consulta.end());
  EXPECT_EQ(r[3].clave, "?");
  p.x.borrar_peticiones();
  EXPECT_TRUE(p.x.peticiones().empty());
}

// ---- streams (ffmpeg makes the media) ----

bool es_ts(std::string_view d) {
  if (d.size() < 188) return false;
  // Transport stream packets are 188 bytes long and begin with 0x47. Bytes after the last whole
  // packet are ignored: of 400 bytes, positions 0 and 188 are checked and the last 24 are not.
  for (std::size_t i = 0; i + 188 <= d.size(); i += 188)
    if (d[i] != 0x47) return false;
  return true;
}

// Reads a live stream until `cuantos` bytes have come, then hangs up.
std::string leer_vivo(red::Cliente& cli, const std::string& url, std::size_t cuantos, red::Respuesta* cab = nullptr) {
  red::Peticion q;
  q.url = url;
  q.opciones.tope = 0;
  std::string datos;
  // Returning false ends the transfer without an error. Pieces are added whole, so the result may
  // be longer than cuantos, and callers that need an exact length must cut it.
  const auto r = cli.flujo(q, [&](std::string_view t) {
    datos += t;
    return datos.size() < cuantos;
  });
  if (cab) *cab = r;
  return datos;
}

TEST(XtreamFalso, FlujosEnVivoPeliculasYEpisodios) {
  Panel p;
  const auto& cat = p.x.catalogo();
  const auto canal = cat.entradas(Seccion::vivo).front().id;

  red::Respuesta cab;
  const std::string vivo = leer_vivo(p.cli, p.x.url_flujo(Seccion::vivo, canal, "ts"), 188 * 200, &cab);
  EXPECT_EQ(cab.estado, 200);
  EXPECT_EQ(cab.cabeceras.valor("Content-Type"), "video/mp2t");
  EXPECT_FALSE(cab.cabeceras.tiene("Content-Length"));  // endless
  // Cut back to 200 packets, because the last piece received may run past them.
  EXPECT_TRUE(es_ts(std::string_view(vivo).substr(0, 188 * 200)));

  // HLS: a live playlist whose segments are served.
  const auto lista = p.cli.get(p.x.url_flujo(Seccion::vivo, canal, "m3u8"));
  ASSERT_EQ(lista.estado, 200);
  EXPECT_EQ(lista.cuerpo.rfind("#EXTM3U\n", 0), 0u);
  // That tag would tell players that no more segments will come, and they would stop reloading the
  // list.
  EXPECT_EQ(lista.cuerpo.find("#EXT-X-ENDLIST"), std::string::npos);
  const auto ini = lista.cuerpo.find("\n/hlsr/");
  ASSERT_NE(ini, std::string::npos);
  // ini is the line break before the path, so the path starts one later. With breaks at 50 and 90
  // its length is 90 - 50 - 1 = 39. It holds no host, which is why the panel's address is put
  // before it.
  const std::string seg = lista.cuerpo.substr(ini + 1, lista.cuerpo.find('\n', ini + 1) - ini - 1);
  const auto s = p.cli.get(p.x.url() + seg);
  EXPECT_EQ(s.estado, 200);
  EXPECT_TRUE(es_ts(s.cuerpo));

  // Films and episodes are whole files with byte ranges.
  const auto& medios = fakes::medios::medios();
  for (const auto& peli : {cat.entradas(Seccion::peliculas)[0], cat.entradas(Seccion::peliculas)[1]}) {
    const std::string ext = peli.mkv ? "mkv" : "mp4";
    const std::string& archivo = peli.mkv ? medios.mkv : medios.mp4;
    const auto r = p.cli.get(p.x.url_flujo(Seccion::peliculas, peli.id, ext));
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(r.cuerpo, archivo);
    red::Peticion q;
    q.url = p.x.url_flujo(Seccion::peliculas, peli.id, ext);
    q.cabeceras.poner("Range", "bytes=1000-");
    const auto parte = p.cli.enviar(q);
    EXPECT_EQ(parte.estado, 206);
    EXPECT_EQ(parte.cuerpo, archivo.substr(1000));
    // Offsets count from 0, so the file's size is the first position past its end and cannot be
    // satisfied.
    q.cabeceras.poner("Range", "bytes=" + std::to_string(archivo.size()) + "-");
    EXPECT_EQ(p.cli.enviar(q).estado, 416);
  }
  // A scripted delivery counts from the file's first byte: a player's own seek gets only its
  // part of what the script lets through, and a look past the end its 416 at once.
  {
    const auto& peli = cat.entradas(Seccion::peliculas)[0];
    const std::string& archivo = peli.mkv ? medios.mkv : medios.mp4;
    p.x.programar(fakes::PELICULA, {.cortar_en = 5000, .solo_a_mitad = true}, Vez::siempre);
    red::Peticion q;
    q.url = p.x.url_flujo(Seccion::peliculas, peli.id, peli.mkv ? "mkv" : "mp4");
    q.opciones.tope = 0;
    q.cabeceras.poner("Range", "bytes=1000-");
    std::string parte;
    // The callback always asks for more, so only the server can end this transfer. The bytes that
    // came before the error stay in parte.
    EXPECT_THROW(p.cli.flujo(q, [&](std::string_view t) { return parte += t, true; }), red::ErrorRed);
    // Cut at 5000 and started at 1000, it delivers 5000 - 1000 = 4000 bytes, those from 1000 to
    // 4999.
    EXPECT_EQ(parte, archivo.substr(1000, 4000));
    q.cabeceras.poner("Range", "bytes=" + std::to_string(archivo.size()) + "-");
    EXPECT_EQ(p.cli.enviar(q).estado, 416);
    // The rule was set for every film request and would also change the answers to the film paths
    // below.
    p.x.limpiar_guion();
  }
  // An MP4 starts with a four-byte box size followed by "ftyp"; Matroska starts with the four
  // bytes of the EBML header.
  EXPECT_EQ(medios.mp4.substr(4, 4), "ftyp");
  EXPECT_EQ(medios.mkv.substr(0, 4), "\x1A\x45\xDF\xA3");
  const auto ep = cat.episodios(0).front();
  EXPECT_EQ(p.cli.get(p.x.url_flujo(Seccion::series, ep.id, ep.ext)).cuerpo, ep.ext == "mkv" ? medios.mkv : medios.mp4);

  // Refusals.
  const auto& peli = cat.entradas(Seccion::peliculas)[0];
  const std::string ext = peli.mkv ? "mkv" : "mp4";
  struct Caso {
    std::string ruta;
    int estado;
  };
  // Wrong credentials give 403, for HLS segments too. With the right ones, an unknown id, an id
  // from another section or an extension that is not the film's gives 404. The paths are spelled
  // out because url_flujo has no parameter for other credentials.
  for (const Caso& c : {Caso{"/live/kuvo/mala/" + std::to_string(canal) + ".ts", 403},
                        Caso{"/movie/otro/prueba/" + std::to_string(peli.id) + "." + ext, 403},
                        Caso{"/live/kuvo/prueba/999999.ts", 404},
                        Caso{"/live/kuvo/prueba/" + std::to_string(peli.id) + ".ts", 404},  // a film is no channel
                        Caso{"/movie/kuvo/prueba/" + std::to_string(peli.id) + (peli.mkv ? ".mp4" : ".mkv"), 404},
                        Caso{"/series/kuvo/prueba/" + std::to_string(peli.id) + ".mp4", 404},
                        Caso{"/hlsr/kuvo/mala/" + std::to_string(canal) + "/3.ts", 403}})
    EXPECT_EQ(p.cli.get(p.x.url() + c.ruta).estado, c.estado) << c.ruta;

  // A scripted cut drops the live connection after that many bytes.
  p.x.programar(fakes::VIVO, {.cortar_en = 188 * 10});
  std::string cortado;
  red::Peticion q;
  q.url = p.x.url_flujo(Seccion::vivo, canal, "ts");
  q.opciones.tope = 0;
  EXPECT_THROW(p.cli.flujo(q, [&](std::string_view t) { return cortado += t, true; }), red::ErrorRed);
  // Exactly ten packets: everything sent before the cut reaches the callback, and nothing after
  // it.
  EXPECT_EQ(cortado.size(), 188u * 10);
}

TEST(XtreamFalso, SoloLosFormatosDeLaCuenta) {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"m3u8"};
  Panel p(op);
  const auto canal = p.x.catalogo().entradas(Seccion::vivo).front().id;
  // The channel exists, so this 403 is about the format: the account's list is enforced on
  // delivery, not merely announced.
  EXPECT_EQ(p.cli.get(p.x.url_flujo(Seccion::vivo, canal, "ts")).estado, 403);
  EXPECT_EQ(p.cli.get(p.x.url_flujo(Seccion::vivo, canal, "m3u8")).estado, 200);
}

TEST(XtreamFalso, CaratulasYLogos) {
  Panel p;
  const Json canales = p.json("get_live_streams");
  const Json pelis = p.json("get_vod_streams");
  auto tam = [](const std::string& png) {  // IHDR width and height
    // Reads four bytes, highest first. The width is at 16, after 8 bytes of signature, 4 of length
    // and 4 of chunk name, and the height follows at 20. The casts matter: 200 is the byte 0xC8,
    // negative in a signed char, and its sign bits would spoil the result.
    auto be = [&](std::size_t i) {
      return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
             (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
    };
    return std::pair<long, long>(be(16), be(20));
  };
  int rotas = 0, vacias = 0, buenas = 0;
  for (const Json* lista : {&canales, &pelis})
    for (const Json& e : *lista) {
      // A null and an empty text both mean that the entry has no picture.
      const std::string url = e.at("stream_icon").is_null() ? "" : e.at("stream_icon").get<std::string>();
      if (url.empty()) {
        ++vacias;
        continue;
      }
      // Pictures must come from the panel itself, so the request below stays on the local server.
      ASSERT_EQ(url.rfind(p.x.url() + "/img/", 0), 0u) << url;
      const bool rota = url.find("/rota/") != std::string::npos;
      if ((rota ? rotas : buenas) >= 4) continue;  // a few of each kind are enough
      const auto r = p.cli.get(url);
      if (rota) {
        ++rotas;
        EXPECT_EQ(r.estado, 404);
        continue;
      }
      ++buenas;
      ASSERT_EQ(r.estado, 200) << url;
      EXPECT_EQ(r.cabeceras.valor("Content-Type"), "image/png");
      // The signature is checked before tam reads at fixed positions that mean something only in a
      // PNG.
      ASSERT_EQ(r.cuerpo.substr(0, 8), "\x89PNG\r\n\x1A\n");
      EXPECT_EQ(tam(r.cuerpo), (lista == &canales ? std::pair<long, long>(200, 200) : std::pair<long, long>(200, 300)));
    }
  EXPECT_GT(buenas, 0);
  EXPECT_GT(rotas + vacias, 0);  // catalogues have missing and broken pictures too
}

// The live loop is sent over and over; each pass must carry on the previous one's clock and
// packet counters, or players stall at the wrap.
TEST(XtreamFalso, BucleEnVivoContinuo) {
  const auto& m = fakes::medios::medios();
  // A copy, because continuar_ts rewrites the packets in place and the media is shared with the
  // other tests.
  std::string segunda = m.vivo_ts;
  fakes::medios::continuar_ts(segunda, m.cc_vivo, 1);
  const std::string dos = m.vivo_ts + segunda;

  std::map<int, int> cc;  // last counter per PID
  std::vector<long long> pcr;
  for (std::size_t i = 0; i + 188 <= dos.size(); i += 188) {
    const auto* b = reinterpret_cast<const unsigned char*>(dos.data() + i);
    // The PID has 13 bits: the low five of byte 1 and all of byte 2. Bytes 0x41 0x00 give 0x100,
    // that is 256.
    const int pid = ((b[1] & 0x1F) << 8) | b[2];
    // This bit says that the packet has a payload, and only such packets advance the counter. It
    // has four bits, so 15 is followed by 0. The first packet of a PID has nothing to be compared
    // with.
    if (b[3] & 0x10) {
      if (cc.count(pid)) {
        EXPECT_EQ(b[3] & 0x0F, (cc[pid] + 1) & 0x0F) << "PID " << pid << " en " << i;
      }
      cc[pid] = b[3] & 0x0F;
    }
    // A clock is there only if the packet has an adaptation field, long enough for the flags and
    // six clock bytes, with the PCR flag set. The 33-bit base is put together from five bytes; the
    // first is widened because shifting it by 25 can overflow an int.
    if ((b[3] & 0x20) && b[4] >= 7 && (b[5] & 0x10))
      pcr.push_back((static_cast<long long>(b[6]) << 25) | (b[7] << 17) | (b[8] << 9) | (b[9] << 1) | (b[10] >> 7));
  }
  ASSERT_GE(pcr.size(), 4u);
  // Strictly rising over the whole length, so the seam between the two passes is covered like any
  // other place.
  for (std::size_t i = 1; i < pcr.size(); ++i) EXPECT_GT(pcr[i], pcr[i - 1]) << i;
  // Both passes hold the same number of clocks, so the one in the middle is the first of the
  // second pass. It must be ahead of the first by exactly one loop at 90,000 ticks a second: a
  // loop of 10 seconds would give 900,000.
  EXPECT_EQ(pcr[pcr.size() / 2] - pcr[0], fakes::medios::SEGUNDOS_VIVO * 90000LL);
}

}  // namespace
