// Crest lookup over directory files of the test's own, and the online search against the
// loopback sports API and back end.
#include "deportes/escudos.h"

#include "app/registro.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

#include <nlohmann/json.hpp>

#include "ayudas.h"
#include "fakes/api_deportes_falsa.h"
#include "imagen/imagen.h"
#include "soporte/leer_archivo.h"
#include "soporte/esperar.h"

namespace {

namespace fs = std::filesystem;
using escudos::Escudos;

// Writes bytes unchanged, because binary mode does no newline translation. The stream closes on
// return, so an Escudos built afterwards reads a complete file. The parent folder must already
// exist: a failed open is silent.
void escribir(const fs::path& p, const std::string& t) {
  std::ofstream o(p, std::ios::binary);
  o << t;
}

using soporte::leer;

// Two countries share "nacional" and "universidad catolica"; our drawings are relative paths.
void directorio(const fs::path& carpeta) {
  // Each entry drives a different branch of the lookup: a relative path, a full URL, an empty
  // value, a number, a path that climbs out of the folder, and a URL without "teamlogos", from
  // which no sport can be read. Changing one alters what the cases below prove.
  escribir(carpeta / "escudos.json", R"({
    "colo colo": "escudos/teamlogos/soccer/500/colo-colo.png",
    "barcelona": "https://logos.invalid/i/teamlogos/soccer/500/83.png",
    "nacional": "https://logos.invalid/i/teamlogos/soccer/500/nacional-uy.png",
    "chile": "https://logos.invalid/i/teamlogos/countries/500/chi.png",
    "los angeles lakers": "https://logos.invalid/i/teamlogos/nba/500/lal.png",
    "vacio": "",
    "raro": 12,
    "fuera": "../../etc/passwd",
    "penarol": "https://logos.invalid/i/teamlogos/soccer/500/penarol.png",
    "independiente": "https://otra.invalid/escudo.png"
  })");
  // "amb" maps a shared name to one crest per country. "pais" maps a logo id, in the form id_logo
  // returns, to a country; the empty text for 83 means Barcelona has none. "universidad catolica"
  // is left out of escudos.json on purpose, so it has no plain entry to fall back on.
  escribir(carpeta / "escudos_amb.json", R"({
    "amb": {
      "nacional": {"uruguay": "https://logos.invalid/i/teamlogos/soccer/500/nacional-uy.png",
                   "colombia": "https://logos.invalid/i/teamlogos/soccer/500/nacional-co.png"},
      "universidad catolica": {"chile": "escudos/teamlogos/soccer/500/uc-chile.png",
                               "ecuador": "https://logos.invalid/i/teamlogos/soccer/500/uc-ecu.png"}
    },
    "pais": {"soccer/500/penarol": "uruguay", "soccer/500/colo-colo": "chile", "soccer/500/83": ""}
  })");
}

TEST(Escudos, Limpio) {
  // Accented letters fold to their base letter, but "ø" is dropped, and together with the slash it
  // leaves a single space: "Bodø/Glimt" gives "bod glimt", not "bodo glimt". Text of punctuation
  // alone gives an empty key.
  const std::vector<std::pair<std::string, std::string>> casos{{"Universidad Católica", "universidad catolica"},
                                                               {"Atlético-MG", "atletico mg"},
                                                               {"Bodø/Glimt", "bod glimt"},
                                                               {"1. FC Köln", "1 fc koln"},
                                                               {"¡¿…!?", ""}};
  for (const auto& [t, l] : casos) EXPECT_EQ(escudos::limpio(t), l) << t;
  // The id is what follows "teamlogos/", without extension or query, so the same logo matches a
  // "pais" key whatever its host or size parameters.
  EXPECT_EQ(escudos::id_logo("https://x/i/teamlogos/soccer/500/86.png?w=40"), "soccer/500/86");
  EXPECT_EQ(escudos::id_logo("https://x/otro.png"), "");
}

TEST(Escudos, Aceptable) {
  struct Caso {
    std::string k, espn;
    bool si;
  };
  // The check runs one way: the important words of the key are looked for in the name the API
  // shows. For "racing club montevideo uruguay" they are racing, montevideo and uruguay; only
  // uruguay is missing from "Racing Montevideo", so it passes. With one or two important words
  // none may be missing.
  const std::vector<Caso> casos{
      {"deportes concepcion", "Deportes Concepción", true},
      {"deportes concepcion", "Deportes Temuco", false},      // one important word, missing
      {"union san felipe", "Unión La Calera", false},         // "union" is generic; "felipe" missing
      {"atletico nacional medellin", "Atlético Nacional", false},  // two important words: both needed
      {"racing club montevideo uruguay", "Racing Montevideo", true},  // three: one may miss
      {"club atletico river plate", "River Plate", true},
      {"america cali colombia", "America de Cali", true},     // three: one may miss
      {"fc ac", "FC AC", false},                              // no important word
  };
  for (const auto& c : casos) EXPECT_EQ(escudos::aceptable(c.k, c.espn), c.si) << c.k << " / " << c.espn;
}

TEST(Escudos, DirectorioRivalPaisesYDeporte) {
  prueba::Carpeta dir;
  directorio(dir.ruta());
  // Only the main file is named; escudos_amb.json is picked up from the same folder, and relative
  // crests resolve against that folder.
  Escudos e({.ruta = dir.ruta() / "escudos.json"});

  EXPECT_EQ(e.buscar("Colo-Colo"), "file://" + (dir.ruta() / "escudos/teamlogos/soccer/500/colo-colo.png").string());
  EXPECT_EQ(e.buscar("FC Barcelona"), "https://logos.invalid/i/teamlogos/soccer/500/83.png");  // without noise words
  EXPECT_EQ(e.buscar("Vacío"), "");   // present with an empty value
  EXPECT_EQ(e.buscar("Raro"), "");    // not a text
  EXPECT_EQ(e.buscar("Fuera"), "");   // a path out of the folder is no crest
  EXPECT_EQ(e.buscar("   "), "");

  // Namesakes: the rival's single country decides; otherwise the plain entry.
  EXPECT_EQ(e.buscar("Nacional", "Peñarol"), "https://logos.invalid/i/teamlogos/soccer/500/nacional-uy.png");
  // Colo Colo's crest has the id soccer/500/colo-colo, which "pais" places in Chile, and that
  // picks the Chilean namesake.
  EXPECT_EQ(e.buscar("Universidad Católica", "Colo Colo"),
            "file://" + (dir.ruta() / "escudos/teamlogos/soccer/500/uc-chile.png").string());
  EXPECT_EQ(e.buscar("Universidad Católica", "Nacional"), "");  // no country in common, no plain entry
  // "Club" is dropped as a noise word before the namesakes are compared. Uruguay and Colombia
  // share nothing with Chile and Ecuador, so the plain entry answers.
  EXPECT_EQ(e.buscar("Club Nacional", "Universidad Catolica"), "https://logos.invalid/i/teamlogos/soccer/500/nacional-uy.png");
  EXPECT_EQ(e.buscar("Nacional"), "https://logos.invalid/i/teamlogos/soccer/500/nacional-uy.png");

  // The countries of a shared name are the keys of its "amb" entry; those of any other name come
  // from its crest's id through "pais", where an empty country counts as none.
  EXPECT_EQ(e.paises("Nacional"), (std::set<std::string>{"colombia", "uruguay"}));
  EXPECT_EQ(e.paises("Peñarol"), (std::set<std::string>{"uruguay"}));
  EXPECT_EQ(e.paises("Barcelona"), (std::set<std::string>{}));
  EXPECT_EQ(e.paises(""), (std::set<std::string>{}));

  // The sport is read from the crest's path: "countries" is a national team, "nba" basketball,
  // "soccer" football. Without such a path there is no answer.
  EXPECT_EQ(e.deporte_de("Chile"), "seleccion");
  EXPECT_EQ(e.deporte_de("Los Angeles Lakers"), "basquetbol");
  EXPECT_EQ(e.deporte_de("Colo Colo"), "futbol");  // our own drawing keeps the family in its path
  EXPECT_EQ(e.deporte_de("Independiente"), std::nullopt);
  EXPECT_EQ(e.deporte_de("Vacío"), std::nullopt);
  EXPECT_EQ(e.deporte_de("Desconocido"), std::nullopt);
}

TEST(Escudos, ArchivosAusentesOMalos) {
  prueba::Carpeta dir;
  // Valid JSON of the wrong shape here, broken JSON in the next file and a missing extra file:
  // each must read as empty, and building the object must not throw.
  escribir(dir.ruta() / "escudos.json", "[1, 2]");
  escribir(dir.ruta() / "escudos_amb.json", "{no es json");
  Escudos e({.ruta = dir.ruta() / "escudos.json", .extra = dir.ruta() / "no" / "existe.json"});
  EXPECT_EQ(e.buscar("Colo Colo", "Nacional"), "");
  EXPECT_EQ(e.paises("Nacional"), (std::set<std::string>{}));
}

// A crest search against the fake; the test's own clock.
struct Busqueda {
  // Declaration order matters. Members are built top to bottom, and config() already uses the fake
  // and the folder while `e` is being initialised. They are destroyed in reverse, so `e` goes
  // before the server, clock and counters its callbacks reach.
  fakes::ApiDeportesFalsa api;
  prueba::Carpeta dir;
  // Atomic, like the two below, because a search started by buscar calls back from another thread
  // while the test changes these values.
  std::atomic<double> ahora{2'000'000'000};
  std::atomic<int> bajadas{0};
  std::atomic<bool> bajar_si{true};
  Escudos e{config()};

  // No directory file is set, so a crest can only come from the search or the extra file. The
  // lambdas capture `this`, which ties the config to this very object.
  Escudos::Config config() {
    Escudos::Config c;
    c.extra = dir.ruta() / "datos" / "escudos_extra.json";
    c.en_linea = true;
    c.base_busqueda = api.url();
    c.base_backend = api.url();
    c.reloj = [this] { return ahora.load(); };
    // Stands in for the download without any network: it ignores the URL, counts the call, and
    // returns a small image or null as bajar_si says.
    c.bajar = [this](const std::string&) -> std::shared_ptr<const imagen::Imagen> {
      ++bajadas;
      return bajar_si ? std::make_shared<const imagen::Imagen>(4, 4) : nullptr;
    };
    return c;
  }
  // Runs the search of a name as buscar would, on this thread.
  void buscar_ya(const std::string& nombre) {
    // Results and failures are kept under the cleaned key, while the fake's answers are set by the
    // name as written, so both are passed.
    const std::string k = escudos::limpio(nombre);
    e.buscar_en_linea(k, nombre);
  }
};

// Only the fourth result passes every check. The first is plain http, the second another team, the
// third no team logo; the fifth would also do but comes later. Hence 13.png below.
const std::string RESULTADOS = R"({"results": [{"contents": [
  {"displayName": "Deportes Concepción", "image": {"default": "http://a.invalid/i/teamlogos/soccer/500/11.png"}},
  {"displayName": "Deportes Temuco", "image": {"default": "https://a.invalid/i/teamlogos/soccer/500/12.png"}},
  {"displayName": "Deportes Concepción", "image": {"default": "https://a.invalid/i/headshots/1.png"}},
  {"displayName": "Club Deportes Concepción", "image": {"default": "https://a.invalid/i/teamlogos/soccer/500/13.png"}},
  {"displayName": "Deportes Concepción B", "image": {"default": "https://a.invalid/i/teamlogos/soccer/500/14.png"}}]}]})";

TEST(EscudosEnLinea, PrimerResultadoAceptadoQuedaEnMemoriaYArchivo) {
  Busqueda b;
  b.api.equipos("Deportes Concepción", RESULTADOS);
  b.buscar_ya("Deportes Concepción");
  EXPECT_EQ(b.e.buscar("Deportes Concepción"), "https://a.invalid/i/teamlogos/soccer/500/13.png");
  EXPECT_EQ(b.e.deporte_de("deportes concepcion"), "futbol");
  const auto peticion = b.api.peticiones().at(0);
  EXPECT_EQ(peticion.cabeceras.valor("User-Agent"), "KuvoTV");
  // The back end is asked only when the search yields no crest, so an accepted result must leave
  // its route untouched.
  EXPECT_EQ(b.api.pedidos(std::string(fakes::RUTA_FICHA)), 0);

  // A new run reads it from the file, and does not search again.
  Escudos otra({.extra = b.dir.ruta() / "datos" / "escudos_extra.json", .en_linea = true, .base_busqueda = b.api.url()});
  EXPECT_EQ(otra.buscar("Deportes Concepción"), "https://a.invalid/i/teamlogos/soccer/500/13.png");
  EXPECT_EQ(nlohmann::json::parse(leer(b.dir.ruta() / "datos" / "escudos_extra.json")),
            nlohmann::json::parse(R"({"deportes concepcion": "https://a.invalid/i/teamlogos/soccer/500/13.png"})"));
}

TEST(EscudosEnLinea, EsperasTrasFallo) {
  struct Caso {
    std::string nombre;
    fakes::Guion busqueda;
    std::string ficha;  // back end answer; empty: none set (404)
    // Seconds until the name may be searched again: 600 when the search itself failed or could not
    // be read, 86400 when it was answered but gave no usable crest.
    double espera;
    bool crest;
  };
  // A JSON array at the top counts as a failed search, but an object whose "results" has the wrong
  // type counts as an answer with nothing in it. "Equipo Hondo" hides its deep nesting inside an
  // otherwise good result, and must be refused as unreadable.
  const std::vector<Caso> casos{
      {"Equipo Caido", fakes::json("{}", 404), "", 600, false},
      {"Equipo Lista", fakes::json("[]"), "", 600, false},
      {"Equipo Html", fakes::json("<html>", 200), "", 600, false},
      {"Equipo Hondo",
       fakes::json(R"({"results": [{"contents": [{"image": {"default": "https://a.invalid/teamlogos/1.png"}, "displayName": )" +
                   std::string(30000, '[') + std::string(30000, ']') + "}]}]}"),
       "", 600, false},
      {"Equipo Nada", fakes::json(R"({"results": []})"), "", 86400, false},
      {"Equipo Raro", fakes::json(R"({"results": "x"})"), "", 86400, false},
      {"Equipo Http", fakes::json(R"({"results": []})"), R"({"escudo": "http://b.invalid/e.png"})", 86400, false},
      {"Equipo Ficha", fakes::json(R"({"results": []})"), R"({"escudo": "https://b.invalid/e.png"})", 0, true},
  };
  for (const auto& c : casos) {
    Busqueda b;
    b.api.fijar(std::string(fakes::RUTA_BUSQUEDA), c.busqueda);
    if (!c.ficha.empty()) b.api.ficha(c.nombre, c.ficha);
    b.buscar_ya(c.nombre);
    const std::string k = escudos::limpio(c.nombre);
    EXPECT_EQ(!b.e.buscar(c.nombre).empty(), c.crest) << c.nombre;
    if (c.crest) continue;
    ASSERT_TRUE(b.e.fallido(k)) << c.nombre;
    // One limit of 86400 s serves both waits, because a short wait is stored as an older failure.
    // For 600 s the stamp is now - 85800: after 600 s its age is exactly 86400, still waiting, and
    // one second later it is 86401 and the search runs.
    EXPECT_DOUBLE_EQ(*b.e.fallido(k), b.ahora - (86400 - c.espera)) << c.nombre;
    // Exactly the wait: not yet; a second more: searched again.
    b.ahora = b.ahora + c.espera;
    b.e.buscar(c.nombre);
    EXPECT_FALSE(b.e.buscando(k)) << c.nombre;
    b.ahora = b.ahora + 1;
    b.e.buscar(c.nombre);
    // buscar returns before its search is done, so the request is waited for. The exact count
    // afterwards checks that it was not sent more than once.
    EXPECT_TRUE(soporte::esperar([&] { return b.api.pedidos(std::string(fakes::RUTA_BUSQUEDA)) >= 2; },
                                 soporte::PLAZO, "la segunda búsqueda")) << c.nombre;
    EXPECT_EQ(b.api.pedidos(std::string(fakes::RUTA_BUSQUEDA)), 2) << c.nombre;
  }
}

TEST(EscudosEnLinea, CrestaDelBackendSoloSiBajaDentroDeLosTopes) {
  Busqueda b;
  b.api.equipos("Club Sin Logo", R"({"results": []})");
  b.api.ficha("Club Sin Logo", R"({"escudo": "https://b.invalid/e.png"})");
  // The search is empty and the back end's URL is valid https, so the failed download alone
  // decides the outcome. It must be recorded as a failure, or the name would be asked for again at
  // once.
  b.bajar_si = false;
  b.buscar_ya("Club Sin Logo");
  EXPECT_EQ(b.bajadas.load(), 1);
  EXPECT_EQ(b.e.buscar("Club Sin Logo"), "");
  EXPECT_TRUE(b.e.fallido("club sin logo"));
}

// A back end that fails a crest lookup leaves one line in the log, as every other call to it
// does, with its cause; the search goes on without it.
TEST(EscudosEnLinea, UnFalloDelBackEndQuedaEnElRegistro) {
  struct Caso {
    const char* nombre;
    fakes::Guion ficha;
    std::string causa;
  };
  fakes::Guion cortada = fakes::json(R"({"escudo": "https://b.invalid/e.png"})");
  cortada.cortar_en = 4;
  // The 503 has a fixed message. For the answer cut short only the opening bracket of a cause code
  // is required, so the test does not depend on which error the cut produces.
  const std::vector<Caso> casos = {
      {"Equipo Caido", fakes::json("{}", 503), "El servicio respondió con el código 503. [estado_http]"},
      {"Equipo Cortado", cortada, "["},
  };
  prueba::Carpeta dir;
  const fs::path log = dir.ruta() / "errores.log";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case starts with no log, so a line left by the previous one cannot satisfy the check.
    fs::remove(log);
    app::abrir_registro(log);
    {
      // The inner block destroys the search object before the log is read.
      Busqueda b;
      b.api.equipos(c.nombre, R"({"results": []})");
      b.api.fijar(std::string(fakes::RUTA_FICHA), c.ficha);
      b.buscar_ya(c.nombre);
      EXPECT_EQ(b.e.buscar(c.nombre), "");
    }
    const std::string l = leer(log);
    const std::string linea = "Servicio de Kuvo TV, escudos: ";
    const auto p = l.find(linea);
    ASSERT_NE(p, std::string::npos) << l;
    // Only the matched line is examined, so a cause on another line does not count. If there is no
    // newline, the length is so large that substr takes the rest of the text.
    EXPECT_NE(l.substr(p, l.find('\n', p) - p).find(c.causa), std::string::npos) << l;
  }
  // The log is shared by the whole process; this detaches it from the test's folder for the tests
  // that follow.
  app::abrir_registro("/dev/null");
}

TEST(EscudosEnLinea, NombresQueNoSeBuscan) {
  Busqueda b;
  EXPECT_EQ(b.e.buscar("AB"), "");  // two characters
  EXPECT_EQ(b.e.buscar("¡!"), "");
  EXPECT_FALSE(b.e.buscando("ab"));
  // The base URL works, so only the switch can be what stops this search.
  Escudos apagado({.en_linea = false, .base_busqueda = b.api.url()});
  EXPECT_EQ(apagado.buscar("Equipo Largo"), "");
  EXPECT_FALSE(apagado.buscando("equipo largo"));
  EXPECT_EQ(b.api.pedidos(), 0);
}

TEST(Escudos, DirectorioPropioApuntaANuestrosDibujos) {
  const fs::path assets = fs::path(KUVO_DATOS_PRUEBA) / ".." / ".." / "assets";
  Escudos e({.ruta = assets / "escudos.json"});
  const auto archivo = [](const std::string& url) {
    EXPECT_TRUE(url.starts_with("file://")) << url;
    return fs::path(url.substr(7));
  };
  const auto dir = escudos::leer_directorio(leer(assets / "escudos.json"), assets);
  const auto amb = escudos::leer_ambiguedad(leer(assets / "escudos_amb.json"), assets);
  // Stops here if the files did not load; otherwise the loops below would pass over nothing.
  ASSERT_GT(dir.size(), 40u);
  ASSERT_FALSE(amb.amb.empty());
  for (const auto& [k, url] : dir) {
    // Lookups clean the name first, so a key that is not already in cleaned form could never be
    // found.
    EXPECT_EQ(escudos::limpio(k), k);
    EXPECT_EQ(imagen::leer(archivo(url)).ancho(), 160) << k;
  }
  for (const auto& [k, por] : amb.amb)
    for (const auto& [pais, url] : por) EXPECT_TRUE(fs::exists(archivo(url))) << k << " " << pais;

  // Checks by comparison rather than by URL, so drawings can be renamed. The plain Everton is the
  // Chilean one: a Chilean rival gives the same crest, an English one a different crest.
  EXPECT_NE(e.buscar("Everton", "Colo-Colo"), e.buscar("Everton", "Liverpool"));
  EXPECT_EQ(e.buscar("Everton", "Colo-Colo"), e.buscar("Everton"));
  EXPECT_NE(e.buscar("Racing", "Peñarol"), e.buscar("Racing"));
  EXPECT_NE(e.buscar("Barcelona", "Universidad Católica"), e.buscar("Barcelona"));  // Ecuador in common
  EXPECT_EQ(e.buscar("Nacional", "Barcelona"), e.buscar("Nacional"));               // none in common
  EXPECT_EQ(e.deporte_de("Chile"), "seleccion");
  EXPECT_EQ(e.deporte_de("Lakers"), "basquetbol");
}

// ---- The plain crest download ----

std::string png(int lado) {
  // A single flat colour keeps the file small for its pixel count, which lets the pixel limit be
  // tested apart from the byte limit.
  const auto bytes = imagen::codificar_png(imagen::Imagen(lado, lado, imagen::Color{200, 30, 40, 255}));
  return std::string(bytes.begin(), bytes.end());
}

TEST(BajarEscudo, SoloHttpsYDentroDeLosTopes) {
  fakes::ApiDeportesFalsa seguro(fakes::ServidorFalso::Modo::https);
  fakes::ApiDeportesFalsa plano;
  fakes::Guion imagen_ok;
  imagen_ok.tipo = "image/png";
  imagen_ok.cuerpo = png(40);
  seguro.fijar("/ok.png", imagen_ok);
  plano.fijar("/ok.png", imagen_ok);
  fakes::Guion a_http;
  a_http.estado = 302;
  a_http.cabeceras.poner("Location", plano.url("/ok.png"));
  seguro.fijar("/salta.png", a_http);
  fakes::Guion grande = imagen_ok;
  // Zero bytes after a valid PNG push the body over the limit by the length of the image itself,
  // so size is the only thing that differs from the accepted answer.
  grande.cuerpo.append(escudos::TOPE_ESCUDO, '\0');
  seguro.fijar("/grande.png", grande);
  fakes::Guion muchos = imagen_ok;
  muchos.cuerpo = png(4100);  // 16.8 million pixels
  seguro.fijar("/muchos.png", muchos);
  fakes::Guion texto = imagen_ok;
  texto.cuerpo = "no soy una imagen";
  seguro.fijar("/texto.png", texto);

  // The fake's certificate is verified against this bundle. The successful download comes first,
  // to show that the nulls after it are not just failed connections.
  const std::string bundle = seguro.ca_pem();
  const auto ok = escudos::bajar_escudo(seguro.url("/ok.png"), bundle);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->ancho(), 40);
  EXPECT_EQ(escudos::bajar_escudo(plano.url("/ok.png"), bundle), nullptr);
  EXPECT_EQ(escudos::bajar_escudo(seguro.url("/salta.png"), bundle), nullptr);
  // Covers both the direct http URL and the redirect from https: neither may even reach the plain
  // server.
  EXPECT_EQ(plano.pedidos(), 0);
  EXPECT_EQ(escudos::bajar_escudo(seguro.url("/grande.png"), bundle), nullptr);
  EXPECT_EQ(escudos::bajar_escudo(seguro.url("/muchos.png"), bundle), nullptr);
  EXPECT_EQ(escudos::bajar_escudo(seguro.url("/texto.png"), bundle), nullptr);
  EXPECT_EQ(escudos::bajar_escudo(seguro.url("/nada.png"), bundle), nullptr);
}

}  // namespace
