/*
 * Checks the HTTP client in red against local peers: scripted ServidorFalso servers for most
 * cases, and two raw-socket peers where a test needs an endless body or a reset in the middle of a
 * request. A typical test registers answers by path, sends requests through a red::Cliente, then
 * compares the response, the type of the ErrorRed or the requests the server logged. Options come
 * from two helpers: one with short time-outs for tests where time must run out, one with long ones
 * for answers that must arrive. The raw peers run a thread that is joined on destruction, so they
 * are declared before the client and outlive its connections.
 */
#include "red/http.h"

#include "fakes/servidor_falso.h"
#include "soporte/memoria_pico.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace red {
// GoogleTest finds this through the namespace of its argument, so it has to live in red; a failed
// comparison then prints the name of the error.
void PrintTo(TipoError t, std::ostream* o) { *o << nombre(t); }
}  // namespace red

namespace {

// Runs `f` and returns the type of the ErrorRed it throws; fails the test if it throws none.
template <class F>
red::TipoError tipo_de_error(F&& f) {
  try {
    f();
  } catch (const red::ErrorRed& e) {
    return e.tipo;
  }
  // ADD_FAILURE records the failure and goes on, whereas FAIL would return without a value, which
  // does not compile here. The test fails even when the caller expected otro, the value returned
  // next.
  ADD_FAILURE() << "no hubo ErrorRed";
  return red::TipoError::otro;
}

// One second each for connecting and reading. The time-out tests build their pauses around it: 200
// ms must pass, 2500 ms must not.
red::Opciones rapidas() {
  red::Opciones o;
  o.conexion = 1s;
  o.lectura = 1s;
  return o;
}

// For answers that must arrive: a loaded machine running the sanitizer build can stall a
// loopback peer for more than a second.
red::Opciones holgadas() {
  red::Opciones o;
  o.conexion = 15s;
  o.lectura = 15s;
  return o;
}

TEST(Url, CodificaComoFormulario) {
  // Encoding goes byte by byte: ñ is two bytes in UTF-8 and gives %C3%B1. A literal plus must
  // become %2B, since a bare one would read back as a blank.
  const std::pair<std::string, std::string> casos[] = {
      {"abcXYZ019_.-~", "abcXYZ019_.-~"},
      {"a b", "a+b"},
      {"a+b&c=d/e?f#g%", "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25"},
      {"ñandú", "%C3%B1and%C3%BA"},
      {"", ""},
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(red::codificar_url(entrada), esperado) << entrada;
  // In a path segment the blank is %20, since "+" stands for itself there.
  EXPECT_EQ(red::codificar_segmento("a+b/c%d&e f"), "a%2Bb%2Fc%25d%26e%20f");
  EXPECT_EQ(red::codificar_segmento("abcXYZ019_.-~"), "abcXYZ019_.-~");
}

TEST(Url, AnadeParametrosSegunLaBase) {
  const red::Parametros p{{"username", "ana maría"}, {"action", "get_live_streams"}};
  EXPECT_EQ(red::construir_url("http://h/p.php", p), "http://h/p.php?username=ana+mar%C3%ADa&action=get_live_streams");
  // The first 26 characters reach just into the first parameter name, enough to show that a base
  // with a query is continued with & and not with a second question mark.
  EXPECT_EQ(red::construir_url("http://h/p.php?x=1", p).substr(0, 26), "http://h/p.php?x=1&usernam");
  // A base that already ends in a question mark gets neither another one nor an &.
  EXPECT_EQ(red::construir_url("http://h/p.php?", {{"a", "1"}}), "http://h/p.php?a=1");
  // The query goes in before the fragment; anything after # would count as part of the fragment
  // and not be sent.
  EXPECT_EQ(red::construir_url("http://h/p#frag", {{"a", "1"}}), "http://h/p?a=1#frag");
  EXPECT_EQ(red::construir_url("http://h/p", {}), "http://h/p");
}

TEST(Cliente, GetLlevaParametrosCabecerasYAgente) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  g.cuerpo = "hola";
  // The letter case differs between these names and the lookups below, and X-Varios comes twice,
  // so that both case-blind lookup and keeping repeated headers in order are checked.
  g.cabeceras = {{"Date", "Tue, 02 Jan 2024 10:00:00 GMT"}, {"age", "30"}, {"X-Varios", "a"}, {"x-varios", "b"}};
  srv.responder("/api", g);
  red::Cliente cli;
  cli.poner_agente("Agente/1.0");
  cli.poner_cabecera("X-Sesion", "s1");
  red::Peticion p;
  p.url = srv.url("/api");
  p.parametros = {{"q", "a b&c"}, {"n", "ñ"}};
  p.cabeceras = {{"X-Propia", "1"}};
  const red::Respuesta r = cli.enviar(p);
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cuerpo, "hola");
  // The reported address includes the encoded parameters, not just the url field of the request.
  EXPECT_EQ(r.url, red::construir_url(srv.url("/api"), p.parametros));
  EXPECT_EQ(r.cabeceras.valor("DATE"), "Tue, 02 Jan 2024 10:00:00 GMT");
  EXPECT_EQ(r.cabeceras.valor("Age"), "30");
  EXPECT_EQ(r.cabeceras.todos("X-VARIOS"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(r.cabeceras.valor("No-Existe"));

  const auto log = srv.peticiones();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].metodo, "GET");
  // The values come back decoded, and n is expected before q although the request gave q first:
  // this is the order of the server's log, not of the sending.
  EXPECT_EQ(log[0].consulta, (red::Parametros{{"n", "ñ"}, {"q", "a b&c"}}));
  EXPECT_EQ(log[0].cabeceras.valor("User-Agent"), "Agente/1.0");
  EXPECT_EQ(log[0].cabeceras.valor("X-Sesion"), "s1");
  EXPECT_EQ(log[0].cabeceras.valor("X-Propia"), "1");
}

TEST(Cliente, CabeceraDeLaPeticionReemplazaLaDelCliente) {
  fakes::ServidorFalso srv;
  srv.responder("/", fakes::Guion{});
  red::Cliente cli;
  cli.poner_cabecera("X-Sesion", "cliente");
  red::Peticion p;
  p.url = srv.url("/");
  p.cabeceras = {{"User-Agent", "Otro/2"}, {"x-sesion", "peticion"}};
  cli.enviar(p);
  const auto log = srv.peticiones();
  EXPECT_EQ(log[0].cabeceras.todos("User-Agent"), std::vector<std::string>{"Otro/2"});
  EXPECT_EQ(log[0].cabeceras.todos("X-Sesion"), std::vector<std::string>{"peticion"});
}

TEST(Cliente, CabeceraConSaltoDeLineaSeRechaza) {
  fakes::ServidorFalso srv;
  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url("/");
  p.cabeceras = {{"X-A", "1\r\nX-Inyectada: 2"}};
  // The line break would end X-A and start a second header. This one is refused when the request
  // is sent, the next two as soon as they are set on the client.
  EXPECT_EQ(tipo_de_error([&] { cli.enviar(p); }), red::TipoError::otro);
  EXPECT_EQ(tipo_de_error([&] { cli.poner_agente("UA\nX-Inyectada: 2"); }), red::TipoError::otro);
  EXPECT_EQ(tipo_de_error([&] { cli.poner_cabecera("X-B:", "1"); }), red::TipoError::otro);
  // No path was registered, and none is needed: an empty log shows that the refusal came before
  // any request went out.
  EXPECT_TRUE(srv.peticiones().empty());
}

TEST(Cliente, PostEnviaCuerpoYTipo) {
  fakes::ServidorFalso srv;
  srv.responder("/f", [](const fakes::Registro& r) {
    fakes::Guion g;
    g.cuerpo = "eco:" + r.cuerpo;
    return g;
  });
  red::Cliente cli;
  const std::string grande(2 << 20, 'x');  // large enough that libcurl would ask for 100-continue
  for (const std::string& cuerpo : {std::string(R"({"accion":"reglas"})"), grande}) {
    const auto r = cli.post(srv.url("/f"), cuerpo, "application/json");
    EXPECT_EQ(r.cuerpo, "eco:" + cuerpo);
  }
  const auto log = srv.peticiones();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].metodo, "POST");
  EXPECT_EQ(log[0].cabeceras.valor("Content-Type"), "application/json");
}

TEST(Cliente, ReusaLaConexionYGuardaCookies) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  g.cabeceras = {{"Set-Cookie", "sesion=abc; Path=/"}};
  srv.responder("/a", g);
  srv.responder("/b", fakes::Guion{});
  red::Cliente cli;
  cli.get(srv.url("/a"));
  cli.get(srv.url("/b"));
  const auto log = srv.peticiones();
  ASSERT_EQ(log.size(), 2u);
  // The same client port in both requests means that they travelled over one TCP connection.
  EXPECT_EQ(log[0].puerto_cliente, log[1].puerto_cliente);
  EXPECT_EQ(log[1].cabeceras.valor("Cookie"), "sesion=abc");

  red::Cliente otro;  // another session shares neither
  otro.get(srv.url("/b"));
  // Index 2 is the third request of the log, after the two made by the first client.
  EXPECT_FALSE(srv.peticiones()[2].cabeceras.tiene("Cookie"));
}

TEST(Cliente, VariosHilosALaVez) {
  fakes::ServidorFalso srv;
  srv.responder("/n", [](const fakes::Registro& r) {
    fakes::Guion g;
    g.cuerpo = r.consulta.at(0).second;
    return g;
  });
  red::Cliente cli;
  std::atomic<int> bien{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 6; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < 15; ++i) {
        // Every request has a value of its own: thread 2, round 7 sends 207, and rounds stay below
        // 100, so threads never overlap. An answer delivered to the wrong thread therefore fails
        // the comparison.
        const std::string v = std::to_string(h * 100 + i);
        if (cli.get(srv.url("/n"), {{"v", v}}).cuerpo == v) ++bien;
      }
    });
  for (auto& t : hilos) t.join();
  // Read after all the joins, so the count is final: 6 threads by 15 rounds, 90 matches. A request
  // that got the wrong body shows up as a lower number.
  EXPECT_EQ(bien, 6 * 15);
}

TEST(Cliente, EstadoDeErrorSoloSiSePide) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  g.estado = 404;
  g.cuerpo = "no está";
  srv.responder("/x", g);
  red::Cliente cli;
  const auto r = cli.get(srv.url("/x"));
  EXPECT_EQ(r.estado, 404);
  EXPECT_EQ(r.cuerpo, "no está");

  // The same 404 that came back above as a normal response now has to be thrown, with the status
  // kept in the error.
  red::Opciones o;
  o.error_si_estado = true;
  try {
    cli.get(srv.url("/x"), {}, o);
    FAIL() << "sin error";
  } catch (const red::ErrorRed& e) {
    EXPECT_EQ(e.tipo, red::TipoError::estado_http);
    EXPECT_EQ(e.estado, 404);
  }
}

TEST(Redirecciones, SeSiguenHastaLaUltima) {
  fakes::ServidorFalso srv;
  // The first hop has a relative Location and the second an absolute one, so both forms are
  // resolved on the way to /3.
  srv.redirigir("/1", "/2", 301);
  srv.redirigir("/2", srv.url("/3"), 302);
  fakes::Guion g;
  g.cuerpo = "final";
  g.cabeceras = {{"X-Final", "si"}};
  srv.responder("/3", g);
  red::Cliente cli;
  const auto r = cli.get(srv.url("/1"));
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cuerpo, "final");  // nothing of the redirect bodies
  EXPECT_EQ(r.url, srv.url("/3"));
  EXPECT_EQ(r.cabeceras.valor("X-Final"), "si");
  // The headers are those of the last answer alone; a Location left over from a hop would show
  // here.
  EXPECT_FALSE(r.cabeceras.tiene("Location"));

  red::Opciones sin;
  // With following turned off, the redirect itself is the response and its Location is left as the
  // server wrote it.
  sin.redirecciones = false;
  const auto r2 = cli.get(srv.url("/1"), {}, sin);
  EXPECT_EQ(r2.estado, 301);
  EXPECT_EQ(r2.cabeceras.valor("Location"), "/2");
}

TEST(Redirecciones, PostPasaAGetTras302) {
  fakes::ServidorFalso srv;
  srv.redirigir("/p", "/g", 302);
  srv.responder("/g", fakes::Guion{});
  red::Cliente cli;
  cli.post(srv.url("/p"), "x=1", "application/x-www-form-urlencoded");
  const auto log = srv.peticiones();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].metodo, "GET");
}

TEST(Redirecciones, PermitidasYRechazadas) {
  fakes::ServidorFalso http;
  fakes::ServidorFalso https(fakes::ServidorFalso::Modo::https);
  http.responder("/fin", fakes::Guion{});
  https.responder("/fin", fakes::Guion{});
  https.redirigir("/a-http", http.url("/fin"));
  https.redirigir("/a-https", https.url("/fin"));
  http.redirigir("/a-https", https.url("/a-http"));  // http -> https -> http
  http.redirigir("/archivo", "file:///etc/passwd");
  http.redirigir("/bucle", "/bucle");
  red::Cliente cli;
  red::Opciones o = holgadas();
  // Without the server's CA the https requests would fail as tls, and the redirect rules would not
  // be reached.
  o.bundle = https.ca_pem();
  o.max_redirecciones = 5;

  EXPECT_EQ(cli.get(https.url("/a-https"), {}, o).estado, 200);
  // The second address starts on plain http, goes up to https and is refused on the way down
  // again: what counts is each hop, not the scheme of the first address.
  for (const std::string& url : {https.url("/a-http"), http.url("/a-https"), http.url("/archivo")})
    EXPECT_EQ(tipo_de_error([&] { cli.get(url, {}, o); }), red::TipoError::redireccion) << url;
  EXPECT_EQ(tipo_de_error([&] { cli.get(http.url("/bucle"), {}, o); }), red::TipoError::redireccion_sin_fin);
  // The http server never saw /fin, so the forbidden hop was stopped before its request was made,
  // not after.
  for (const auto& r : http.peticiones()) EXPECT_NE(r.ruta, "/fin");
}

TEST(Tope, CortaSinLeerTodoElCuerpo) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  // 32 MiB against a cap of 64 KiB: the body is so much larger that the server should still have
  // bytes to send when the client gives up.
  g.cuerpo.assign(32u << 20, 'z');
  srv.responder("/grande", g);
  srv.responder("/justo", fakes::Guion{.cuerpo = std::string(1000, 'j')});
  red::Cliente cli;
  red::Opciones o = holgadas();
  o.tope = 64 * 1024;
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/grande"), {}, o); }), red::TipoError::tamano);
  // The cap is inclusive: 1000 bytes pass under a cap of 1000 and fail under 999.
  o.tope = 1000;
  EXPECT_EQ(cli.get(srv.url("/justo"), {}, o).cuerpo.size(), 1000u);
  o.tope = 999;
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/justo"), {}, o); }), red::TipoError::tamano);
  EXPECT_LT(srv.peticiones()[0].enviados, g.cuerpo.size());
}

TEST(Flujo, TrozosHastaQueElLectorPara) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  g.cuerpo.assign(32u << 20, 'f');
  g.cabeceras = {{"Content-Type", "video/mp2t"}};
  srv.responder("/vivo", g);
  srv.responder("/corto", fakes::Guion{.cuerpo = "abcdef", .trozo = 2});
  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url("/vivo");
  p.opciones = holgadas();
  size_t leidos = 0;
  int estado_visto = 0;
  const auto r = cli.flujo(
      p,
      [&](std::string_view t) {
        leidos += t.size();
        // Returning false ends the transfer. The size of a piece is not fixed, so the total may go
        // past 100,000, and the check below is a lower bound.
        return leidos < 100'000;
      },
      [&](const red::Respuesta& c) {
        estado_visto = c.estado;
        return true;
      });
  EXPECT_EQ(estado_visto, 200);
  // A stop asked for by the reader is not an error: flujo returns the response as usual.
  EXPECT_EQ(r.estado, 200);
  EXPECT_GE(leidos, 100'000u);
  EXPECT_LT(srv.peticiones()[0].enviados, g.cuerpo.size());

  p.url = srv.url("/corto");
  std::string todo;
  cli.flujo(p, [&](std::string_view t) {
    // The pieces are joined before comparing, so the test does not depend on where the body was
    // split.
    todo += t;
    return true;
  });
  EXPECT_EQ(todo, "abcdef");

  // Stopping at the headers reads no body at all.
  bool llamado = false;
  p.url = srv.url("/vivo");
  cli.flujo(
      p,
      [&](std::string_view) { return llamado = true; }, [](const red::Respuesta&) { return false; });
  // Here the header callback returned false, so the body reader must not have run even once.
  EXPECT_FALSE(llamado);
}

TEST(Flujo, ExcepcionDelLectorLlegaAlLlamador) {
  fakes::ServidorFalso srv;
  srv.responder("/", fakes::Guion{.cuerpo = "x"});
  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url("/");
  // The caller must get the reader's own logic_error, not an ErrorRed made from it.
  EXPECT_THROW(cli.flujo(p, [](std::string_view) -> bool { throw std::logic_error("mal"); }), std::logic_error);
  EXPECT_EQ(cli.get(srv.url("/")).cuerpo, "x");  // the client is still usable
}

TEST(Tiempos, ConexionYLecturaSonDistintos) {
  fakes::ServidorFalso srv;
  fakes::Guion goteo;  // a byte every 200 ms
  goteo.cuerpo = "0123456789";
  goteo.trozo = 1;
  goteo.pausa = 200ms;
  srv.responder("/goteo", goteo);
  fakes::Guion lento = goteo;  // then a gap longer than the read time-out
  lento.trozo = 5;
  lento.pausa = 2500ms;
  srv.responder("/lento", lento);
  srv.responder("/mudo", fakes::Guion{.silencio = true});
  srv.responder("/tarde", fakes::Guion{.cuerpo = "ok", .demora = 2500ms});

  red::Cliente cli;
  const red::Opciones o = rapidas();
  // Ten bytes at 200 ms take about two seconds, twice the read time-out, and still arrive whole:
  // the limit is on the silence between bytes, not on the whole transfer.
  EXPECT_EQ(cli.get(srv.url("/goteo"), {}, o).cuerpo, "0123456789");
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/lento"), {}, o); }), red::TipoError::tiempo_lectura);
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/mudo"), {}, o); }), red::TipoError::tiempo_lectura);
  // A server that is late with its first byte counts as a read time-out too, as the connection
  // itself was made.
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/tarde"), {}, o); }), red::TipoError::tiempo_lectura);

  fakes::PuertoSaturado lleno;
  const std::string url_lleno = "http://127.0.0.1:" + std::to_string(lleno.puerto()) + "/";
  EXPECT_EQ(tipo_de_error([&] { cli.get(url_lleno, {}, o); }), red::TipoError::tiempo_conexion);
  // A TLS handshake nobody answers counts as connecting.
  const std::string tls_lleno = "https://127.0.0.1:" + std::to_string(lleno.puerto()) + "/";
  EXPECT_EQ(tipo_de_error([&] { cli.get(tls_lleno, {}, o); }), red::TipoError::tiempo_conexion);

  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/";
  // A closed port answers at once with a refusal, which has its own type, apart from the
  // connection time-out.
  EXPECT_EQ(tipo_de_error([&] { cli.get(cerrado, {}, o); }), red::TipoError::rechazada);
}

TEST(Tiempos, PlazoTerminaUnGoteo) {
  fakes::ServidorFalso srv;
  fakes::Guion goteo;
  goteo.cuerpo.assign(100, 'g');
  goteo.trozo = 1;
  goteo.pausa = 100ms;  // ten seconds in all, never idle for the read time-out
  srv.responder("/goteo", goteo);
  red::Cliente cli;
  red::Opciones o = rapidas();
  // The 100 ms gaps never reach the one-second read time-out, so only this deadline can end the
  // transfer, long before its 100 bytes are through.
  o.plazo = 1500ms;
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/goteo"), {}, o); }), red::TipoError::plazo);

  // A deadline shorter than the connect time-out is what ends a hanging connect.
  fakes::PuertoSaturado lleno;
  o.conexion = 30s;
  o.plazo = 1s;
  EXPECT_EQ(tipo_de_error([&] { cli.get("http://127.0.0.1:" + std::to_string(lleno.puerto()) + "/", {}, o); }),
            red::TipoError::plazo);
}

TEST(Tiempos, BanderaDeCancelar) {
  fakes::ServidorFalso srv;
  srv.responder("/mudo", fakes::Guion{.silencio = true});
  red::Cliente cli;
  std::atomic<bool> cancelar{false};
  red::Opciones o;
  // Far longer than the test should take, so that the flag and not the read time-out ends the
  // request.
  o.lectura = 60s;
  o.cancelar = &cancelar;
  // Raised once the request is waiting on the silent server.
  std::thread t([&] {
    // EXPECT and not ASSERT: the flag below must be raised even if the wait fails, or the request
    // would hang on until its read time-out.
    EXPECT_TRUE(soporte::esperar([&] { return !srv.peticiones().empty(); }, soporte::PLAZO, "la petición en el servidor mudo"));
    cancelar = true;
  });
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/mudo"), {}, o); }), red::TipoError::cancelada);
  t.join();
  // The flag is still up, so a request that starts with it raised is cancelled as well.
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/mudo"), {}, o); }), red::TipoError::cancelada);
}

TEST(Cliente, ConexionCortadaEsUnError) {
  fakes::ServidorFalso srv;
  fakes::Guion g;
  g.cuerpo.assign(5000, 'c');
  // The connection drops after 1000 of 5000 bytes. The client must not hand over the short body as
  // if it were complete, whether its length was announced or it came in chunks.
  g.cortar_en = 1000;
  srv.responder("/largo", g);
  g.por_trozos = true;
  srv.responder("/trozos", g);
  red::Cliente cli;
  for (const char* ruta : {"/largo", "/trozos"})
    EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url(ruta), {}, holgadas()); }), red::TipoError::otro) << ruta;
}

TEST(Tls, VerificaContraElBundleDado) {
  fakes::ServidorFalso srv(fakes::ServidorFalso::Modo::https);
  srv.responder("/", fakes::Guion{.cuerpo = "seguro"});
  red::Cliente cli;
  red::Opciones o = holgadas();
  // No bundle given yet: the certificate of the test server is signed by a CA that the client does
  // not know.
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/"), {}, o); }), red::TipoError::tls);

  o.bundle = srv.ca_pem();
  EXPECT_EQ(cli.get(srv.url("/"), {}, o).cuerpo, "seguro");

  // This sets a default for requests that bring no bundle of their own. It lasts beyond one
  // request, so it is undone below, and the next check confirms that.
  red::poner_bundle(srv.ca_pem());
  EXPECT_EQ(cli.get(srv.url("/"), {}, holgadas()).cuerpo, "seguro");
  red::poner_bundle("");
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/"), {}, holgadas()); }), red::TipoError::tls);

  // Another server's CA does not vouch for this one.
  fakes::ServidorFalso otro(fakes::ServidorFalso::Modo::https);
  o.bundle = otro.ca_pem();
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/"), {}, o); }), red::TipoError::tls);

  o.bundle.clear();
  // With verification off the request succeeds even though no bundle vouches for the server.
  o.verificar_tls = false;
  EXPECT_EQ(cli.get(srv.url("/"), {}, o).cuerpo, "seguro");
}

TEST(Cliente, DireccionNoHttpSeRechaza) {
  red::Cliente cli;
  // An address without a scheme is refused too; http is not assumed for it.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "sin-esquema"})
    EXPECT_EQ(tipo_de_error([&] { cli.get(url); }), red::TipoError::otro) << url;
}

}  // namespace

namespace {

// A listening socket on 127.0.0.1 with a free port. A small receive buffer keeps a sender
// from handing the whole of a large body to the kernel before the peer reads it.
int escuchar_local(int& puerto, int buffer_recepcion = 0) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at zero, so the kernel picks a free one in bind and getsockname then reads it
  // back into a.
  socklen_t largo = sizeof a;
  // The calls run in this order through ||, stopping at the first failure. The receive buffer has
  // to be set before listen, because accepted sockets take it from the listening one.
  if (s < 0 ||
      (buffer_recepcion > 0 && ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer_recepcion, sizeof buffer_recepcion) != 0) ||
      ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
    throw std::runtime_error("no se pudo escuchar en 127.0.0.1");
  puerto = ntohs(a.sin_port);
  return s;
}

// A peer that answers any request with a chunked body that never ends, until the client goes.
class CuerpoSinFin {
 public:
  CuerpoSinFin() {
    // The socket must be listening before the thread starts, as the thread reads escucha_ at once
    // and clients may connect as soon as the constructor returns.
    escucha_ = escuchar_local(puerto_);
    hilo_ = std::thread([this] {
      const int c = ::accept(escucha_, nullptr, nullptr);
      if (c < 0) return;
      char pedido[4096];
      (void)::recv(c, pedido, sizeof pedido, 0);
      const std::string cabeza = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
      // Chunk sizes are in hexadecimal: 10000 is 65536, the 0x10000 characters that follow. The
      // zero-size chunk that would end the body is never sent.
      const std::string trozo = "10000\r\n" + std::string(0x10000, '[') + "\r\n";
      // MSG_NOSIGNAL turns a write to a closed connection into a failed send, which ends the loop;
      // otherwise SIGPIPE would kill the test program.
      bool bien = ::send(c, cabeza.data(), cabeza.size(), MSG_NOSIGNAL) > 0;
      while (bien) bien = ::send(c, trozo.data(), trozo.size(), MSG_NOSIGNAL) > 0;
      ::close(c);
    });
  }
  ~CuerpoSinFin() {
    ::shutdown(escucha_, SHUT_RDWR);
    // The shutdown before this wakes a thread still waiting in accept. One that is sending ends
    // only when the client closes, so the client has to go first. The descriptor is closed after
    // the join, once nobody uses it.
    hilo_.join();
    ::close(escucha_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(puerto_) + "/lista"; }

 private:
  int escucha_ = -1;
  int puerto_ = 0;
  std::thread hilo_;
};

// A peer that resets one request of the first connection as soon as it has read its head,
// while the body is still on its way, and answers everything else with the length of the
// body it got.
class CorteTrasLaCabeza {
 public:
  // peticion_cortada counts from zero within the first connection: 0 cuts its first request, 1
  // lets one through and cuts the second.
  explicit CorteTrasLaCabeza(int peticion_cortada) : cortada_(peticion_cortada) {
    escucha_ = escuchar_local(puerto_, 4096);
    hilo_ = std::thread([this] {
      // Connections are served one at a time: the next is accepted only once the current one is
      // over.
      for (int conexion = 0;; ++conexion) {
        const int c = ::accept(escucha_, nullptr, nullptr);
        if (c < 0) return;
        ++conexiones_;
        // Each turn handles one request of a kept-alive connection. The cut also returns false, so
        // the close below is what sends the reset.
        for (int i = 0; atender(c, conexion == 0 && i == cortada_); ++i) {
        }
        ::close(c);
      }
    });
  }
  ~CorteTrasLaCabeza() {
    ::shutdown(escucha_, SHUT_RDWR);
    // shutdown frees a thread waiting in accept, but not one reading from an open connection. That
    // one ends when the client closes, so the client must be destroyed before this object.
    hilo_.join();
    ::close(escucha_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(puerto_) + "/f"; }
  int conexiones() const { return conexiones_; }

 private:
  // False when the connection is over.
  bool atender(int c, bool cortar) {
    // Starts empty for each request, so it relies on the client waiting for an answer before
    // sending the next request on the same connection.
    std::string leido;
    std::size_t fin;
    while ((fin = leido.find("\r\n\r\n")) == std::string::npos)
      if (!leer(c, leido)) return false;
    if (cortar) {
      // Linger on with zero seconds makes close drop the connection with RST instead of the usual
      // orderly end.
      const linger al_instante{1, 0};  // close with a reset, the way a dropped connection ends
      ::setsockopt(c, SOL_SOCKET, SO_LINGER, &al_instante, sizeof al_instante);
      return false;
    }
    const auto pos = leido.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after the
    // digits. The name must match in this exact case; if it is absent the body counts as empty.
    const std::size_t largo = pos == std::string::npos ? 0 : std::stoul(leido.substr(pos + 16));
    // fin is where the blank line starts and 4 its length, so the loop runs until the whole body
    // is in; part of it may have come with the head.
    while (leido.size() < fin + 4 + largo)
      if (!leer(c, leido)) return false;
    // The answer is the length as text: for a body of {} it is "2", itself sent with a
    // Content-Length of 1.
    const std::string cuerpo = std::to_string(largo);
    const std::string respuesta = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    return ::send(c, respuesta.data(), respuesta.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(respuesta.size());
  }
  static bool leer(int c, std::string& leido) {
    char buf[65536];
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    // Zero means that the peer closed and a negative value an error; both end the connection.
    if (n <= 0) return false;
    leido.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  const int cortada_;
  int escucha_ = -1;
  int puerto_ = 0;
  // Written by the server thread and read by the test while that thread still runs, hence atomic.
  std::atomic<int> conexiones_{0};
  std::thread hilo_;
};

}  // namespace

namespace {
// Far larger than what the kernel can hold for the peer, so the send is cut half-way.
std::string cuerpo_grande() { return std::string(16u << 20, 'p'); }
}  // namespace

TEST(Cliente, UnaConexionReusadaQueSeCortaAlEnviarSeReintentaEnOtra) {
  CorteTrasLaCabeza srv(1);
  red::Cliente cli;
  EXPECT_EQ(cli.post(srv.url(), "{}", "application/json", holgadas()).cuerpo, "2");
  // The first post leaves connection 0 open and the second is cut on it. The retry arrives as the
  // first request of connection 1, which is not cut and answers 16777216, the full length, so the
  // body was sent again from its start.
  EXPECT_EQ(cli.post(srv.url(), cuerpo_grande(), "application/json", holgadas()).cuerpo, std::to_string(cuerpo_grande().size()));
  EXPECT_EQ(srv.conexiones(), 2);
}

TEST(Cliente, UnaConexionNuevaQueSeCortaAlEnviarEsUnError) {
  CorteTrasLaCabeza srv(0);
  red::Cliente cli;
  // The same cut, but on the very first request of a new connection: the error goes to the caller,
  // and the count of one connection shows that nothing was retried.
  EXPECT_EQ(tipo_de_error([&] { cli.post(srv.url(), cuerpo_grande(), "application/json", holgadas()); }), red::TipoError::otro);
  EXPECT_EQ(srv.conexiones(), 1);
}

TEST(Tope, UnCuerpoSinFinNoCreceMasAllaDelTope) {
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
  CuerpoSinFin srv;
  red::Cliente cli;
  red::Opciones o = holgadas();
  o.tope = 48u << 20;
  // Created right before the request, so that the measurement covers the growth of the body.
  soporte::MemoriaPico pico;
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url(), {}, o); }), red::TipoError::tamano);
  // The body held the cap's worth (so the count saw it), and little more.
  EXPECT_GE(pico.bytes(), static_cast<std::int64_t>(o.tope));
  // 48 MiB plus a fifth is 57.6 MiB. A buffer that doubled from 32 to 64 MiB would already be
  // over, even without the old copy it holds while moving.
  EXPECT_LT(pico.bytes(), static_cast<std::int64_t>(o.tope) * 12 / 10) << "pico " << pico.bytes();
}

TEST(Tope, ReservaSegunUnLargoAnunciadoSensato) {
  // An announced length within the cap is reserved once; one past it, or a false one, still
  // ends at the cap. The body comes back whole and no bigger than it is.
  fakes::ServidorFalso srv;
  srv.responder("/justo", fakes::Guion{.cuerpo = std::string(3u << 20, 'j')});
  red::Cliente cli;
  red::Opciones o = holgadas();
  o.tope = 4u << 20;
  const auto r = cli.get(srv.url("/justo"), {}, o);
  EXPECT_EQ(r.cuerpo.size(), 3u << 20);
  // Capacity and not size: spare room reserved past the cap would go unnoticed in the check above.
  EXPECT_LE(r.cuerpo.capacity(), o.tope);
  // One byte less than the body, so the announced length alone is already over the cap.
  o.tope = (3u << 20) - 1;
  EXPECT_EQ(tipo_de_error([&] { cli.get(srv.url("/justo"), {}, o); }), red::TipoError::tamano);
}
