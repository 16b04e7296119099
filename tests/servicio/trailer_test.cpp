// Trailers: the id forms, the back end's lookup, the course of one press of the button, the
// page server's routes and the player's page server, close reports and video switch.
#include "servicio/trailer.h"

#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"
#include "fakes/hilos_prueba.h"
#include "fakes/servidor_falso.h"
#include "fakes/trailer_falso.h"
#include "plataforma/procesos.h"
#include "red/http.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using trailer::Curso;

namespace {

TEST(Trailer, IdDeUnTexto) {
  struct Caso {
    std::string texto;
    std::optional<std::string> id;
  };
  const std::vector<Caso> casos = {
      {"  dQw4w9WgXcQ \n", "dQw4w9WgXcQ"},
      {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=10s", "dQw4w9WgXcQ"},
      {"https://youtu.be/abc_DEF-12", "abc_DEF-12"},
      {"https://www.youtube.com/embed/XyZ123", "XyZ123"},
      {"v=abc&x=1 embed/Largo123456", "Largo123456"},  // the first marker lacks six id characters
      {"v=" + std::string(25, 'a'), std::string(20, 'a')},  // at most twenty follow
      {"abcde", std::nullopt},
      {std::string(21, 'a'), std::nullopt},
      {"dQw4w9 WgXcQ", std::nullopt},
      {"", std::nullopt},
      {"vídeo=ñandú", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(trailer::id_valido(c.texto), c.id) << c.texto;
}

TEST(Trailer, LecturaDeLaRespuestaDelBackEnd) {
  struct Caso {
    int estado;
    std::string cuerpo;
    std::optional<std::string> id;
    bool falla = false;
  };
  const std::vector<Caso> casos = {
      {200, R"({"id": "dQw4w9WgXcQ"})", "dQw4w9WgXcQ"},
      {200, R"({"id": "https://youtu.be/dQw4w9WgXcQ"})", "dQw4w9WgXcQ"},
      {200, R"({"id": "abc"})", std::nullopt},
      {200, R"({"id": 12345678})", std::nullopt},
      {200, R"({})", std::nullopt},
      {200, R"(["dQw4w9WgXcQ"])", std::nullopt},
      {404, R"({"id": "dQw4w9WgXcQ"})", std::nullopt},  // only a 200 counts
      {500, "<html>caído</html>", std::nullopt},         // a failed status is no connection failure
      {200, "<html>caído</html>", std::nullopt, true},
      {200, std::string(100'000, '['), std::nullopt, true},
  };
  for (const auto& c : casos) {
    if (c.falla) {
      EXPECT_THROW(trailer::leer_busqueda(c.estado, c.cuerpo), trailer::ErrorBusqueda) << c.cuerpo.substr(0, 40);
    } else {
      EXPECT_EQ(trailer::leer_busqueda(c.estado, c.cuerpo), c.id) << c.estado << " " << c.cuerpo;
    }
  }
}

TEST(Trailer, BusquedaContraElBackEnd) {
  fakes::ServidorFalso be;
  fakes::TrailerFalso tf(be);
  tf.ids("Noche Eterna", "movie", {"dQw4w9WgXcQ"});
  const std::string url = be.url(fakes::TrailerFalso::RUTA);
  EXPECT_EQ(trailer::buscar("Noche Eterna", "1990", "movie", url), "dQw4w9WgXcQ");
  // The type is part of the question: the series of that name has none.
  EXPECT_EQ(trailer::buscar("Noche Eterna", "1990", "tv", url), std::nullopt);
  const auto q = tf.consultas();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0], (red::Parametros{{"a", "1990"}, {"t", "Noche Eterna"}, {"tipo", "movie"}}));  // sorted by name
  // A body that is not JSON, or nobody listening, is a failed lookup, not "nothing found".
  tf.cuerpo_crudo("<html>mantención</html>");
  EXPECT_THROW(trailer::buscar("Noche Eterna", "1990", "movie", url), trailer::ErrorBusqueda);
  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f";
  EXPECT_THROW(trailer::buscar("Noche Eterna", "", "movie", cerrado), trailer::ErrorBusqueda);
}

// One press of the card's button as a timeline: the catalogue's id first, then the back end;
// an id that failed to play is never shown again within the press.
TEST(Trailer, OrdenDeLaBusquedaYIdsFallidos) {
  using P = Curso::Paso;
  enum class Ev { empezar, respuesta, error };
  struct Paso {
    Ev ev;
    std::optional<std::string> id;  // the answer, or the id that failed
    Curso::Accion sale;
  };
  struct Caso {
    std::string nombre, catalogo;
    std::vector<Paso> pasos;
  };
  const std::string A = "AAAAAAAAAAA", B = "BBBBBBBBBBB", C = "CCCCCCCCCCC";
  const std::vector<Caso> casos = {
      {"the catalogue's id opens at once", A, {{Ev::empezar, {}, {P::abrir, A}}}},
      {"no catalogue id: the back end", "", {{Ev::empezar, {}, {P::buscar, ""}}, {Ev::respuesta, B, {P::abrir, B}}}},
      {"a catalogue text that is no bare id: the back end", "https://x", {{Ev::empezar, {}, {P::buscar, ""}}}},
      {"nothing found", "", {{Ev::empezar, {}, {P::buscar, ""}}, {Ev::respuesta, std::nullopt, {P::no_hay, ""}}}},
      {"the catalogue's id fails, the back end's plays",
       A,
       {{Ev::empezar, {}, {P::abrir, A}}, {Ev::error, A, {P::buscar, ""}}, {Ev::respuesta, B, {P::abrir, B}}}},
      {"the back end answers the failed id: the notice",
       A,
       {{Ev::empezar, {}, {P::abrir, A}}, {Ev::error, A, {P::buscar, ""}}, {Ev::respuesta, A, {P::no_hay, ""}}}},
      {"a back end that alternates two failing ids stops",
       A,
       {{Ev::empezar, {}, {P::abrir, A}},
        {Ev::error, A, {P::buscar, ""}},
        {Ev::respuesta, B, {P::abrir, B}},
        {Ev::error, B, {P::buscar, ""}},
        {Ev::respuesta, A, {P::no_hay, ""}}}},
      {"a third id after two failures still plays",
       "",
       {{Ev::empezar, {}, {P::buscar, ""}},
        {Ev::respuesta, A, {P::abrir, A}},
        {Ev::error, A, {P::buscar, ""}},
        {Ev::respuesta, B, {P::abrir, B}},
        {Ev::error, B, {P::buscar, ""}},
        {Ev::respuesta, C, {P::abrir, C}}}},
  };
  for (const auto& c : casos) {
    Curso k(c.catalogo);
    for (std::size_t i = 0; i < c.pasos.size(); ++i) {
      const auto& p = c.pasos[i];
      Curso::Accion a = p.ev == Ev::empezar ? k.empezar() : p.ev == Ev::respuesta ? k.tras_busqueda(p.id) : k.tras_error(*p.id);
      EXPECT_EQ(a, p.sale) << c.nombre << ", step " << i;
    }
  }
}

TEST(Trailer, RutasTokenYHost) {
  const std::string tok = "abcdefghijklmnopqrstuvwx";
  const std::string ent = "ABCDEFGHIJKLMNOPQRSTUVWX";  // the page's address
  const int puerto = 40123;
  const std::string h = "127.0.0.1:40123";
  using A = trailer::Accion;
  struct Caso {
    std::string host, objetivo;
    std::optional<trailer::Ruta> sale;
  };
  const std::vector<Caso> casos = {
      {h, "/" + ent + "/t/dQw4w9WgXcQ", trailer::Ruta{A::pagina, "dQw4w9WgXcQ", ""}},
      // each token opens only its own routes
      {h, "/" + tok + "/t/dQw4w9WgXcQ", std::nullopt},
      {h, "/" + ent + "/actual", std::nullopt},
      {h, "/" + ent + "/cerrar", std::nullopt},
      {h, "/" + tok + "/actual", trailer::Ruta{A::actual, "", ""}},
      {h, "/" + tok + "/actual?c=1", trailer::Ruta{A::actual, "", ""}},
      {h, "/" + tok + "/cerrar", trailer::Ruta{A::cerrar, "", ""}},
      {h, "/" + tok + "/error?c=150", trailer::Ruta{A::error, "", "150"}},
      {h, "/" + tok + "/error?c=1234567", trailer::Ruta{A::error, "", "1234"}},
      {h, "/" + tok + "/error?c=x", trailer::Ruta{A::error, "", ""}},
      {h, "/" + tok + "/error", trailer::Ruta{A::error, "", ""}},
      // 404s: the Host must name this very server.
      {"localhost:40123", "/" + tok + "/actual", std::nullopt},
      {"127.0.0.1", "/" + tok + "/actual", std::nullopt},
      {"127.0.0.1:40124", "/" + tok + "/actual", std::nullopt},
      {"evil.example:40123", "/" + tok + "/actual", std::nullopt},
      {"", "/" + tok + "/actual", std::nullopt},
      // the token: another value of the right form, one character short, none
      {h, "/abcdefghijklmnopqrstuvwy/actual", std::nullopt},
      {h, "/" + tok.substr(1) + "/actual", std::nullopt},
      {h, "/actual", std::nullopt},
      // the path and its query
      {h, "/" + tok + "/actual/", std::nullopt},
      {h, "/" + tok + "/actual?x=1", std::nullopt},
      {h, "/" + tok + "/error?c=1&d=2", std::nullopt},
      {h, "/" + tok + "/error?c=1234567890123", std::nullopt},
      {h, "/" + ent + "/t/abc", std::nullopt},
      {h, "/" + ent + "/t/dQw4w9WgXcQ/x", std::nullopt},
      {h, "/" + tok + "/t/../actual", std::nullopt},
      {h, "/" + tok + "/otra", std::nullopt},
      {h, "", std::nullopt},
  };
  for (const auto& c : casos)
    EXPECT_EQ(trailer::leer_ruta(c.host, c.objetivo, tok, ent, puerto), c.sale) << c.host << " " << c.objetivo;
  // A page already opened (no address token any more) opens no more.
  EXPECT_EQ(trailer::leer_ruta(h, "/" + ent + "/t/dQw4w9WgXcQ", tok, "", puerto), std::nullopt);
  EXPECT_EQ(trailer::leer_ruta(h, "//t/dQw4w9WgXcQ", tok, "", puerto), std::nullopt);
}

// The page's own script, run under node with the few browser pieces it touches
// (tests/data/trailer/pagina.js): without the outside player the page says so in words, and
// once the player is ready it shows no words.
TEST(Trailer, SinElReproductorDeFueraLaPaginaLoDiceConPalabras) {
  const auto node = plataforma::en_ruta("node");
  if (!node) GTEST_SKIP() << "node no está instalado en esta máquina";
  const std::string antes = trailer::API_REPRODUCTOR;
  trailer::API_REPRODUCTOR = "http://127.0.0.1:9/iframe_api";
  const std::string p = trailer::pagina("dQw4w9WgXcQ", "TOKEN", "Prueba");
  trailer::API_REPRODUCTOR = antes;
  const auto desde = p.find("<script>"), hasta = p.find("</script>");
  ASSERT_NE(desde, std::string::npos);
  ASSERT_LT(desde, hasta);
  CarpetaTemporal dir;
  std::ofstream(dir / "pagina_script.js") << p.substr(desde + 8, hasta - desde - 8);
  const std::string palabras =
      "No se pudo cargar el reproductor de YouTube: revisa tu conexión a internet. Esc o × para cerrar.";
  struct Caso {
    const char* caso;
    bool visible;
    std::string texto;
  };
  for (const Caso& c : {Caso{"falla", true, palabras}, Caso{"tarda", true, palabras}, Caso{"carga", false, ""}}) {
    SCOPED_TRACE(c.caso);
    const fs::path salida = dir / (std::string(c.caso) + ".json");
    const std::string orden = "'" + *node + "' '" + KUVO_DATOS_PRUEBA + "/trailer/pagina.js' '" +
                              (dir / "pagina_script.js").string() + "' " + c.caso + " > '" + salida.string() + "'";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    std::ifstream f(salida);
    const auto r = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(r.is_object()) << orden;
    EXPECT_EQ(r.value("fuente", std::string()), "http://127.0.0.1:9/iframe_api") << r.dump();
    EXPECT_EQ(r.value("visible", !c.visible), c.visible) << r.dump();
    EXPECT_EQ(r.value("texto", std::string("?")), c.texto) << r.dump();
  }
}

// The window's own area kept on the place asked: a frame's offset, once seen still, is taken
// off the next ask and kept for a new place; a window still on its way is left alone.
TEST(Trailer, ElEncajeQuitaElDesvioDelMarco) {
  using L = plataforma::LugarVentana;
  using R = trailer::Rect;
  struct Paso {
    R pedido;
    std::optional<L> visto;
    std::optional<R> pide;
  };
  struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
  };
  const R aqui{64, 81, 800, 450}, alla{100, 200, 800, 450};
  const std::vector<Caso> casos = {
      {"no frame", {{aqui, std::nullopt, aqui}, {aqui, L{64, 81, 800, 450}, std::nullopt}, {aqui, L{64, 81, 800, 450}, std::nullopt}}},
      {"a frame's offset",
       {{aqui, std::nullopt, aqui},
        {aqui, L{65, 103, 800, 450}, std::nullopt},
        {aqui, L{65, 103, 800, 450}, R{63, 59, 800, 450}},
        {aqui, L{64, 81, 800, 450}, std::nullopt},
        {alla, L{64, 81, 800, 450}, R{99, 178, 800, 450}}}},
      {"still moving", {{aqui, std::nullopt, aqui}, {aqui, L{10, 10, 800, 450}, std::nullopt}, {aqui, L{30, 40, 800, 450}, std::nullopt}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    trailer::Encaje e;
    for (std::size_t i = 0; i < c.pasos.size(); ++i) {
      const auto r = e.corregir(c.pasos[i].pedido, c.pasos[i].visto);
      ASSERT_EQ(r.has_value(), c.pasos[i].pide.has_value()) << "step " << i;
      if (r) {
        EXPECT_TRUE(r->x == c.pasos[i].pide->x && r->y == c.pasos[i].pide->y && r->w == c.pasos[i].pide->w)
            << "step " << i << ": " << r->x << "," << r->y;
      }
    }
  }
}

TEST(Trailer, CerrojoDelPerfilSoloSiSuProcesoMurio) {
  const auto vivo = [](int pid) { return pid == 100; };
  struct Caso {
    std::string destino;
    bool quitar;
  };
  const std::vector<Caso> casos = {
      {"equipo-200", true},
      {"equipo-100", false},        // its browser still runs
      {"otro-equipo-200", false},   // another machine's lock: we cannot tell
      {"mi-equipo-200", false},
      {"equipo-", false},
      {"equipo-2x", false},
      {"equipo-99999999999", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(trailer::cerrojo_huerfano(c.destino, "equipo", vivo), c.quitar) << c.destino;
  EXPECT_TRUE(trailer::cerrojo_huerfano("mi-equipo-200", "mi-equipo", vivo));
}

// ---------------------------------------------------------------------------------------------
// The player against a browser that is a script: it notes its arguments and ends.

class ReproductorTrailer : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = dir_ / "navegador.sh";
    std::ofstream(script_) << "#!/bin/sh\necho \"$@\" >> \"" << (dir_ / "inicios").string() << "\"\n";
    fs::permissions(script_, fs::perms::owner_all);
  }
  std::unique_ptr<trailer::Reproductor> hacer(bool superpuesto) {
    return std::make_unique<trailer::Reproductor>(dir_ / "perfil", trailer::Navegador{script_.string(), superpuesto});
  }
  std::vector<std::string> inicios() const {
    std::vector<std::string> r;
    std::ifstream f(dir_ / "inicios");
    for (std::string l; std::getline(f, l);) r.push_back(l);
    return r;
  }
  // Every reason the callbacks were given, in order.
  trailer::Reproductor::AlCerrar anotar(const std::string& quien) {
    return [this, quien](const std::string& m) {
      std::lock_guard l(m_);
      motivos_.push_back(quien + ":" + m);
    };
  }
  std::vector<std::string> motivos() const {
    std::lock_guard l(m_);
    return motivos_;
  }
  // Loads the page at `dir` as the browser does; the page's own routes: "http://127.0.0.1:PORT/TOKEN".
  static std::string cargar(const std::string& dir) {
    const auto p = pedir(dir, "");
    EXPECT_EQ(p.estado, 200) << dir;
    const std::string marca = "var TOK = \"";
    const auto i = p.cuerpo.find(marca);
    if (i == std::string::npos) return "";
    const auto ini = i + marca.size();
    const std::string raiz = dir.substr(0, dir.find('/', std::string("http://").size()));
    return raiz + "/" + p.cuerpo.substr(ini, p.cuerpo.find('"', ini) - ini);
  }
  static red::Respuesta pedir(const std::string& url, const std::string& host) {
    red::Cliente c;
    red::Peticion p;
    p.url = url;
    if (!host.empty()) p.cabeceras.poner("Host", host);
    return c.enviar(p);
  }

  CarpetaTemporal dir_;
  fs::path script_;
  mutable std::mutex m_;
  std::vector<std::string> motivos_;  // guarded by m_
};

TEST_F(ReproductorTrailer, NoAbreSinNavegadorNiConUnIdQueNoEsDesnudo) {
  trailer::Reproductor sin(dir_ / "perfil", std::nullopt);
  EXPECT_FALSE(sin.abrir("dQw4w9WgXcQ", "T", {0, 0, 640, 360}, anotar("a")));
  auto r = hacer(false);
  for (const std::string& id : std::vector<std::string>{"", "abcde", std::string(21, 'a'), "https://youtu.be/dQw4w9WgXcQ"})
    EXPECT_FALSE(r->abrir(id, "T", {0, 0, 640, 360}, anotar("a"))) << id;
  EXPECT_FALSE(r->abierto());
  EXPECT_TRUE(inicios().empty());
  trailer::Reproductor roto(dir_ / "perfil", trailer::Navegador{(dir_ / "no-existe").string(), false});
  EXPECT_FALSE(roto.abrir("dQw4w9WgXcQ", "T", {0, 0, 640, 360}, anotar("a")));
  EXPECT_FALSE(roto.abierto());
}

TEST_F(ReproductorTrailer, ServidorDePaginaSoloParaSuTokenYSuHost) {
  auto r = hacer(false);
  ASSERT_TRUE(r->abrir("dQw4w9WgXcQ", "Amor & <Odio> \"1\"", {10, 20, 640, 360}, anotar("a")));
  ASSERT_TRUE(soporte::esperar([&] { return !inicios().empty(); }));
  const std::string dir = r->direccion();
  EXPECT_EQ(inicios(), std::vector<std::string>{dir});  // the desktop's browser gets the address alone
  const std::string entrada = dir.substr(0, dir.find("/t/"));  // http://127.0.0.1:PORT/TOKEN
  const std::string raiz = entrada.substr(0, entrada.rfind('/'));
  const std::string host = raiz.substr(std::string("http://").size());
  const std::string token_entrada = entrada.substr(entrada.rfind('/') + 1);
  EXPECT_EQ(token_entrada.size(), 24u);

  const auto pagina = pedir(dir, "");
  EXPECT_EQ(pagina.estado, 200);
  // The address is on the browser's command line, which any local user can read: it opens
  // the page once, and the page's routes go under a token of the page's own.
  EXPECT_EQ(pedir(dir, "").estado, 404);
  EXPECT_EQ(pedir(entrada + "/actual", "").estado, 404);
  EXPECT_EQ(pedir(entrada + "/cerrar", "").estado, 404);
  const auto tok = pagina.cuerpo.find("var TOK = \"");
  ASSERT_NE(tok, std::string::npos);
  const std::string token = pagina.cuerpo.substr(tok + 11, 24);
  EXPECT_NE(token, token_entrada);
  EXPECT_EQ(pagina.cuerpo.find(token_entrada), std::string::npos);
  const std::string base = raiz + "/" + token;
  EXPECT_EQ(pagina.cabeceras.valor("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(pagina.cabeceras.valor("Cache-Control"), "no-store");
  EXPECT_NE(pagina.cuerpo.find("<title>Tráiler · Kuvo TV</title>"), std::string::npos);
  // Chromium offers to translate a page in another language than its own, in a bubble over
  // the page's close button: the page is the program's, never to be translated.
  EXPECT_NE(pagina.cuerpo.find(R"(<meta name="google" content="notranslate">)"), std::string::npos);
  EXPECT_NE(pagina.cuerpo.find("Amor &amp; &lt;Odio&gt; &quot;1&quot; · Espacio: pausa"), std::string::npos);
  EXPECT_EQ(pagina.cuerpo.find("<Odio>"), std::string::npos);
  EXPECT_NE(pagina.cuerpo.find("\"" + token + "\""), std::string::npos);

  struct Caso {
    std::string url, host;
    int estado;
    std::string cuerpo;
  };
  const std::vector<Caso> casos = {
      {base + "/actual", "", 200, "dQw4w9WgXcQ"},
      {base + "/actual?c=7", "", 200, "dQw4w9WgXcQ"},
      {base + "/actual", "localhost:" + host.substr(host.find(':') + 1), 404, ""},
      {base + "/actual", "kuvo.example", 404, ""},
      {base + "/t/otroIdDeVideo", "", 404, ""},  // only the page of the last start
      {raiz + "/" + std::string(24, 'A') + "/actual", "", 404, ""},
      {raiz + "/" + std::string(24, 'A') + "/cerrar", "", 404, ""},
      {base + "/actual/", "", 404, ""},
      {raiz + "/", "", 404, ""},
  };
  for (const auto& c : casos) {
    const auto s = pedir(c.url, c.host);
    EXPECT_EQ(s.estado, c.estado) << c.url << " Host " << c.host;
    EXPECT_EQ(s.cuerpo, c.cuerpo) << c.url;
    if (c.estado == 404) {
      EXPECT_FALSE(s.cabeceras.tiene("Content-Type")) << c.url;
    }
  }
  EXPECT_TRUE(motivos().empty()) << "no refused request closes the trailer";
  EXPECT_TRUE(r->abierto());

  // The player's error, then a close: reported once, with at most four digits.
  const auto e = pedir(base + "/error?c=150999", "");
  EXPECT_EQ(e.estado, 204);
  EXPECT_TRUE(e.cuerpo.empty());
  ASSERT_TRUE(soporte::esperar([&] { return !motivos().empty(); }));
  EXPECT_EQ(motivos(), std::vector<std::string>{"a:error:1509"});
  EXPECT_FALSE(r->abierto());
  EXPECT_EQ(pedir(base + "/cerrar", "").estado, 204);
  r->cerrar();
  EXPECT_EQ(motivos(), std::vector<std::string>{"a:error:1509"});
}

// A second trailer while one shows switches the page's video: no new browser, the first
// callback never runs, and only the new one hears the close.
TEST_F(ReproductorTrailer, OtroTrailerCambiaElVideoSinOtroNavegador) {
  auto r = hacer(false);
  ASSERT_TRUE(r->abrir("primeroAAAA", "Uno", {0, 0, 640, 360}, anotar("uno")));
  const std::string dir = r->direccion();
  const std::string base = cargar(dir);
  ASSERT_EQ(pedir(base + "/actual", "").cuerpo, "primeroAAAA");
  ASSERT_TRUE(r->abrir("segundoBBBB", "Dos", {5, 5, 800, 450}, anotar("dos")));
  EXPECT_EQ(r->direccion(), dir) << "the page shown stays";
  EXPECT_EQ(pedir(base + "/actual", "").cuerpo, "segundoBBBB");
  EXPECT_EQ(pedir(base + "/cerrar", "").estado, 204);
  ASSERT_TRUE(soporte::esperar([&] { return !motivos().empty(); }));
  EXPECT_EQ(motivos(), std::vector<std::string>{"dos:cerrado"});
  EXPECT_EQ(inicios().size(), 1u);
  // After the close a new trailer starts a browser again, with its own page.
  ASSERT_TRUE(r->abrir("terceroCCCC", "Tres", {0, 0, 640, 360}, anotar("tres")));
  ASSERT_TRUE(soporte::esperar([&] { return inicios().size() == 2; }));
  EXPECT_EQ(pedir(dir, "").estado, 404);
  EXPECT_EQ(pedir(r->direccion(), "").estado, 200);
  r->cerrar();
  EXPECT_EQ(motivos(), (std::vector<std::string>{"dos:cerrado", "tres:cerrado"}));
  r->cerrar();
  EXPECT_EQ(motivos().size(), 2u) << "a second close finds nobody to tell";
}

// With the desktop's browser the page's polling is the only sign of the window: a page that
// keeps asking stays open past the time to show up, one that stops asking or never loads
// counts as closed.
TEST_F(ReproductorTrailer, SinChromiumLaPaginaQueCallaCuentaComoCerrada) {
  for (int preguntas : {0, 5}) {
    trailer::Reproductor r(dir_ / "perfil", trailer::Navegador{script_.string(), false},
                           {.aparecer = 1000ms, .silencio = 1500ms});
    const std::string quien = std::to_string(preguntas);
    ASSERT_TRUE(r.abrir("dQw4w9WgXcQ", "T", {0, 0, 640, 360}, anotar(quien)));
    const std::string dir = r.direccion();
    const std::string base = preguntas ? cargar(dir) : "";
    for (int i = 0; i < preguntas; ++i) {
      EXPECT_EQ(pedir(base + "/actual", "").estado, 200);
      std::this_thread::sleep_for(300ms);  // the page's pace
      EXPECT_TRUE(r.abierto()) << "still asking, question " << i;
    }
    ASSERT_TRUE(soporte::esperar([&] { return !r.abierto(); }, 10s)) << quien;
    EXPECT_EQ(motivos().back(), quien + ":cerrado");
  }
}

// A player that goes while its closing callback still runs (the card left as the trailer ends):
// the close ends with it, and nothing is asked of the player's pool once it is going.
TEST_F(ReproductorTrailer, SeVaMientrasSuCierreAvisa) {
  auto r = hacer(false);
  std::atomic<bool> avisando{false};
  ASSERT_TRUE(r->abrir("dQw4w9WgXcQ", "T", {0, 0, 640, 360}, [&](const std::string&) {
    avisando = true;
    std::this_thread::sleep_for(300ms);
  }));
  r->cerrar_en_fondo("fuera");
  ASSERT_TRUE(soporte::esperar([&] { return avisando.load(); }, 5s));
  r.reset();
}

// The overlaid mode starts Chromium with its own profile, and the profile's lock goes only
// when the process it names is gone. A browser that ends without a window is told as such.
TEST_F(ReproductorTrailer, ChromiumConPerfilPropioYCerrojoHuerfano) {
  std::array<char, 256> host{};
  ASSERT_EQ(::gethostname(host.data(), host.size() - 1), 0);
  const pid_t muerto = fork();
  if (muerto == 0) _exit(0);
  ::waitpid(muerto, nullptr, 0);
  struct Caso {
    std::string destino;
    bool queda;
  };
  const std::vector<Caso> casos = {
      {std::string(host.data()) + "-" + std::to_string(muerto), false},
      {std::string(host.data()) + "-" + std::to_string(getpid()), true},
  };
  for (const auto& c : casos) {
    fs::create_directories(dir_ / "perfil");
    fs::remove(dir_ / "perfil" / "SingletonLock");
    fs::create_symlink(c.destino, dir_ / "perfil" / "SingletonLock");
    const std::size_t antes = motivos().size();
    auto r = hacer(true);
    ASSERT_TRUE(r->abrir("dQw4w9WgXcQ", "T", {10, 20, 700, 400}, anotar(c.destino)));
    EXPECT_EQ(fs::is_symlink(dir_ / "perfil" / "SingletonLock"), c.queda) << c.destino;
    ASSERT_TRUE(soporte::esperar([&] { return !r->abierto() && motivos().size() > antes; }, 5s))
        << "the browser ended without a window";
    EXPECT_EQ(motivos().back(), c.destino + ":" + std::string(trailer::SIN_VENTANA));
  }
  const auto i = inicios();
  ASSERT_FALSE(i.empty());
  EXPECT_NE(i[0].find("--user-data-dir=" + (dir_ / "perfil").string()), std::string::npos);
  EXPECT_NE(i[0].find("--window-position=10,20 --window-size=700,400 --no-first-run"), std::string::npos);
  EXPECT_EQ(i[0].rfind("--app=http://127.0.0.1:", 0), 0u);
}

}  // namespace
