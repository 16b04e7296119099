/*
 * Checks the exchange with a TV at home: keys and signatures, the exact bytes of each order,
 * discovery replies, HTTP answers and the orders for series. The signature is computed over the
 * body, which is why bodies are compared as whole strings and not as parsed JSON. The posting
 * tests talk to a fake server on the loopback address and also count the requests that reached it;
 * the others work on values alone.
 */
#include "tv/enviar_tv.h"

#include "fakes/servidor_falso.h"

#include <gtest/gtest.h>

#include <string>

namespace enviar_tv {
// Has to sit in the namespace of TvEncontrado, where GoogleTest finds it by argument-dependent
// lookup; elsewhere a failed comparison would print raw bytes.
void PrintTo(const TvEncontrado& t, std::ostream* os) {
  *os << "{" << t.id << ", " << t.nombre << ", " << t.ip << ", " << t.puerto << "}";
}
}  // namespace enviar_tv

namespace {

using enviar_tv::Respuesta;
using Json = nlohmann::ordered_json;

// A key is exactly 64 hexadecimal digits in either case, which makes 32 bytes. Nothing is trimmed
// or skipped: a leading space, spaces between pairs or NUL characters make it invalid, even when
// the length is 64.
TEST(ClaveTv, Validez) {
  const std::string buena(64, 'a');
  const struct {
    std::string clave;
    bool valida;
  } casos[] = {
      {buena, true},
      {std::string(64, 'F'), true},
      {"00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff", true},
      {std::string(63, 'a'), false},
      {std::string(65, 'a'), false},
      {std::string(63, 'a') + "g", false},
      {"00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 00 11 22 33 44 55", false},
      {" " + std::string(63, 'a'), false},
      {"", false},
      {std::string(32, '\0') + std::string(32, 'a'), false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::clave_valida(c.clave), c.valida) << c.clave;
  }
  // Each pair of digits becomes one byte, so "00ff" gives 0x00 and 0xff. The expected string
  // states its length because a plain literal would end at the first NUL.
  EXPECT_EQ(enviar_tv::bytes_clave("00ff" + std::string(60, '1'))->substr(0, 2), std::string("\x00\xff", 2));
}

TEST(FirmaTv, VectoresRfc4231) {
  // Test cases 1, 2 and 6 (a key longer than the block) of RFC 4231, HMAC-SHA-256.
  EXPECT_EQ(enviar_tv::firma(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(enviar_tv::firma("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(enviar_tv::firma(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");

  // Signing is repeatable and covers the body up to its last byte. The changed copy has the same
  // length and differs only in its closing brace, yet must get another signature.
  const std::string clave = *enviar_tv::bytes_clave(std::string(64, '7'));
  const std::string cuerpo = enviar_tv::cuerpo_orden("0123456789abcdef", "canal", {{"id", 12}}, 1);
  std::string otro = cuerpo;
  otro.back() = ' ';
  EXPECT_EQ(enviar_tv::firma(clave, cuerpo), enviar_tv::firma(clave, cuerpo));
  EXPECT_NE(enviar_tv::firma(clave, cuerpo), enviar_tv::firma(clave, otro));
}

// Every order starts with ts, cuenta and accion, followed by its data in the order given. The same
// content with other spacing or field order would be other bytes, and so would have another
// signature.
TEST(CuerposTv, BytesExactos) {
  const std::string c = "0123456789abcdef";
  const int64_t ts = 1700000000123;
  // Built one field at a time because ordered_json keeps insertion order, and that order is what
  // ends up in the body.
  Json film;
  film["tipo"] = "pelicula";
  film["id"] = 345;
  film["pos"] = 61000;
  Json ep;
  ep["tipo"] = "serie";
  ep["id"] = 77;
  ep["ep"] = 901;
  ep["pos"] = 0;
  Json rel;
  rel["que"] = "ir";
  rel["ms"] = 90000;
  Json con_tilde;
  con_tilde["titulo"] = "Año nuevo";
  // Data may carry a field that the header already has. The value is replaced but keeps its place,
  // so accion stays third with "otra" and extra goes behind it, although extra was inserted first.
  Json pisa;
  pisa["extra"] = 1;
  pisa["accion"] = "otra";
  const struct {
    std::string cuerpo;
    std::string esperado;
  } casos[] = {
      {enviar_tv::cuerpo_orden(c, "canal", {{"id", 12}}, ts),
       R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"canal","id":12})"},
      {enviar_tv::cuerpo_orden(c, "vod", film, ts),
       R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"vod","tipo":"pelicula","id":345,"pos":61000})"},
      {enviar_tv::cuerpo_orden(c, "vod", ep, ts),
       R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"vod","tipo":"serie","id":77,"ep":901,"pos":0})"},
      {enviar_tv::cuerpo_orden(c, "repro", rel, ts),
       R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"repro","que":"ir","ms":90000})"},
      {enviar_tv::cuerpo_orden(c, "estado", {}, ts), R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"estado"})"},
      {enviar_tv::cuerpo_orden(c, "tecla", con_tilde, ts),
       "{\"ts\":1700000000123,\"cuenta\":\"0123456789abcdef\",\"accion\":\"tecla\",\"titulo\":\"A\xc3\xb1o nuevo\"}"},
      {enviar_tv::cuerpo_orden(c, "vod", pisa, ts),
       R"({"ts":1700000000123,"cuenta":"0123456789abcdef","accion":"otra","extra":1})"},
      {enviar_tv::cuerpo_emparejar("a1b2c3d4e5f60718", "PC Año"),
       R"({"id": "a1b2c3d4e5f60718", "nombre": "PC A\u00f1o"})"},
      {enviar_tv::cuerpo_confirmar("a1b2c3d4e5f60718", "  1234 \n"), R"({"id": "a1b2c3d4e5f60718", "codigo": "1234"})"},
  };
  for (const auto& k : casos) EXPECT_EQ(k.cuerpo, k.esperado);
}

// Ids and account fingerprints share one shape, 16 lowercase hexadecimal digits. Two ids made in a
// row must differ, whereas a fingerprint must repeat for the same account.
TEST(IdentidadTv, IdYHuella) {
  const std::string a = enviar_tv::nuevo_id();
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, enviar_tv::nuevo_id());

  // Blanks around the name and its case do not count, so one account typed in different ways keeps
  // one fingerprint.
  const std::string h = enviar_tv::huella_cuenta("Juan");
  EXPECT_EQ(h.size(), 16u);
  EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(enviar_tv::huella_cuenta("  JUAN\t"), h);
  // The folding has to cover letters beyond ASCII; lowering only A to Z would split this account
  // in two.
  EXPECT_EQ(enviar_tv::huella_cuenta("ÑANDÚ"), enviar_tv::huella_cuenta("ñandú"));
  EXPECT_NE(enviar_tv::huella_cuenta("juana"), h);
  EXPECT_EQ(h.find("juan"), std::string::npos);
}

// A reply is the mark KUVO!1 followed by a JSON object. Name and port have defaults, "TV" and
// 47817, but the id is required. The address is the one the datagram came from, never one stated
// in the text.
TEST(DescubrirTv, LecturaDeRespuestas) {
  const std::string casa = "192.168.1.30";
  // Ids are cut at 32 characters and names at 48, after control and zero-width characters are
  // removed; a name left empty becomes "TV". A port may be text or have a fraction, but 0, 70000,
  // null or a word drops the reply instead of using the default. Numeric ids turn into text,
  // except 0. Public origins are refused, among them 2002:c0a8:101::1, a 6to4 address that wraps
  // 192.168.1.1. The last row is 520 bytes long, over the limit of 512.
  const struct {
    std::string datagrama;
    std::string origen;
    std::optional<enviar_tv::TvEncontrado> tv;
  } casos[] = {
      {R"(KUVO!1{"id":"abc"})", casa, enviar_tv::TvEncontrado{"abc", "TV", casa, 47817}},
      {R"(KUVO!1{"id":"abc","nombre":"Kuvo · Sala","puerto":"47820"})", casa,
       enviar_tv::TvEncontrado{"abc", "Kuvo · Sala", casa, 47820}},
      {R"(KUVO!1 {"id": 99, "puerto": 5000.7})", casa, enviar_tv::TvEncontrado{"99", "TV", casa, 5000}},
      {R"(KUVO!1{"id":"abc","nombre":"Sa\nla\u0007\u200b"})", casa, enviar_tv::TvEncontrado{"abc", "Sala", casa, 47817}},
      {R"(KUVO!1{"id":"abc","nombre":"\n\t\u0001"})", casa, enviar_tv::TvEncontrado{"abc", "TV", casa, 47817}},
      {R"(KUVO!1{"id":"abc","nombre":")" + std::string(60, 'x') + "\"}", casa,
       enviar_tv::TvEncontrado{"abc", std::string(48, 'x'), casa, 47817}},
      {R"(KUVO!1{"id":")" + std::string(40, 'i') + "\"}", casa,
       enviar_tv::TvEncontrado{std::string(32, 'i'), "TV", casa, 47817}},
      {R"(KUVO!1{"id":"abc","puerto":0})", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc","puerto":70000})", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc","puerto":null})", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc","puerto":"tele"})", casa, std::nullopt},
      {R"(KUVO!1{"id":""})", casa, std::nullopt},
      {R"(KUVO!1{"id":0})", casa, std::nullopt},
      {R"(KUVO!1{"id":false})", casa, std::nullopt},
      {R"(KUVO!1["abc"])", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc")", casa, std::nullopt},
      {R"(KUVO?1{"id":"abc"})", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc"})", "8.8.8.8", std::nullopt},
      {R"(KUVO!1{"id":"abc"})", "2002:c0a8:101::1", std::nullopt},
      {"\xffKUVO!1{\"id\":\"abc\"}", casa, std::nullopt},
      {R"(KUVO!1{"id":"abc","nombre":")" + std::string(490, 'x') + "\"}", casa, std::nullopt},  // > 512 bytes
  };
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::leer_respuesta_descubrir(c.datagrama, c.origen), c.tv) << c.datagrama;
  }
}

// With no time to listen the list is simply empty, so this runs the same whether or not there is a
// TV on the network.
TEST(DescubrirTv, CeroMsNoPreguntaNada) {
  EXPECT_TRUE(enviar_tv::descubrir({.ms = 0}).empty());
}

// Only a success status with a JSON object, or with an empty body, counts as an answer. Everything
// else becomes the same failure as an unreachable TV: other JSON types, invalid UTF-8, cut text,
// error codes and redirects, even when their body says ok.
TEST(RespuestaTv, LecturaDelCuerpo) {
  const Respuesta sin_tv = enviar_tv::fallo();
  // In the last row 1e999 overflows a double. The field survives as its text, so one odd number
  // does not throw away the rest of the answer.
  const struct {
    int estado;
    std::string cuerpo;
    Respuesta esperada;
  } casos[] = {
      {200, R"({"ok":true,"v":3})", Respuesta{{"ok", true}, {"v", 3}}},
      {200, "", Respuesta::object()},
      {204, "  {}  ", Respuesta::object()},
      {200, "[]", sin_tv},
      {200, "7", sin_tv},
      {200, "null", sin_tv},
      {200, "{\"ok\":true,\"n\":\"\xff\"}", sin_tv},
      {200, "{\"ok\":true", sin_tv},
      {404, R"({"ok":true})", sin_tv},
      {500, R"({"ok":true})", sin_tv},
      {302, R"({"ok":true})", sin_tv},
      {200, "{\"a\":\"" + std::string(70000, 'x') + "\"}", sin_tv},
      // Nested deeper than any answer, inside the body cap: refused before any tree is built.
      {200, "{\"repro\":" + std::string(30000, '[') + std::string(30000, ']') + "}", sin_tv},
      {200, R"({"ok":true,"pos":1e999})", Respuesta{{"ok", true}, {"pos", "1e999"}}},  // only that field is lost
  };
  // Prints just the first 40 characters of the body, since some rows hold tens of thousands.
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::leer_respuesta_http(c.estado, c.cuerpo), c.esperada) << c.estado << " " << c.cuerpo.substr(0, 40);
  }
}

// An order counts as unsupported if the answer is not ok and either motivo is "Formato" or the
// error is the "Orden no reconocida." text, which may come with no ok field. A bad signature or a
// plain failure is another matter, and ok true overrides the motivo.
TEST(RespuestaTv, SinSoporteYMarca) {
  const Respuesta formato{{"ok", false}, {"error", "x"}, {"motivo", "Formato"}};
  const Respuesta vieja{{"error", "Orden no reconocida."}};
  const Respuesta firma{{"ok", false}, {"motivo", "Firma"}};
  EXPECT_TRUE(enviar_tv::sin_soporte(formato));
  EXPECT_TRUE(enviar_tv::sin_soporte(vieja));
  EXPECT_FALSE(enviar_tv::sin_soporte(firma));
  EXPECT_FALSE(enviar_tv::sin_soporte(enviar_tv::fallo()));
  EXPECT_FALSE(enviar_tv::sin_soporte(Respuesta{{"ok", true}, {"motivo", "Formato"}}));
  // The mark is added only to unsupported answers. Its absence is asked with contains, because []
  // on a mutable JSON object would create the missing key as null.
  EXPECT_EQ(enviar_tv::marcar(formato)["soportado"], false);
  EXPECT_FALSE(enviar_tv::marcar(enviar_tv::fallo()).contains("soportado"));
}

// Loopback is accepted as a home address and a public one is not. A redirect is reported as a
// failure, and so is a port with nothing behind it.
TEST(PostTv, SoloRedDeCasaYSinRedirecciones) {
  fakes::ServidorFalso s;
  s.responder("/orden", fakes::Guion{200, {}, "application/json", R"({"ok":true})"});
  s.redirigir("/lejos", "http://127.0.0.1:1/orden");
  s.responder("/vacio", fakes::Guion{200, {}, "application/json", ""});

  EXPECT_EQ(enviar_tv::post("127.0.0.1", s.puerto(), "/orden", "{}")["ok"], true);
  EXPECT_EQ(enviar_tv::post("127.0.0.1", s.puerto(), "/vacio", "{}"), Respuesta::object());
  EXPECT_EQ(enviar_tv::post("127.0.0.1", s.puerto(), "/lejos", "{}"), enviar_tv::fallo());
  EXPECT_EQ(enviar_tv::post("8.8.8.8", s.puerto(), "/orden", "{}"), enviar_tv::fallo());
  EXPECT_EQ(enviar_tv::post("127.0.0.1", 1, "/orden", "{}"), enviar_tv::fallo());
  const auto pet = s.peticiones();
  // The first three posts reach the server, the redirected one included; the other two are aimed
  // elsewhere. The order of the posts matters here, as the header is read from the first.
  ASSERT_EQ(pet.size(), 3u);
  EXPECT_EQ(pet[0].cabeceras.valor("content-type"), "application/json; charset=utf-8");
}

// A key of the wrong length, with a letter outside the hexadecimal range or empty makes both
// enviar and estado answer that the TV must be paired again.
TEST(PostTv, ClaveInvalidaNoEnviaNada) {
  fakes::ServidorFalso s;
  s.responder("/orden", fakes::Guion{200, {}, "application/json", R"({"ok":true})"});
  for (const std::string& clave : {std::string(63, 'a'), std::string(63, 'a') + "g", std::string()}) {
    enviar_tv::TvEmparejado tv{"t", "TV", clave, "127.0.0.1", s.puerto()};
    EXPECT_EQ(enviar_tv::enviar(tv, "id", "c", "canal", {{"id", 1}}),
              enviar_tv::fallo(enviar_tv::REEMPAREJAR));
    EXPECT_EQ(enviar_tv::estado(tv, "id", "c"), enviar_tv::fallo(enviar_tv::REEMPAREJAR));
  }
  // Must be checked before the valid send below, which does add a request. That send uses the same
  // server, which proves that the earlier silence came from the keys and not from a server out of
  // reach.
  EXPECT_TRUE(s.peticiones().empty());
  enviar_tv::TvEmparejado tv{"t", "TV", std::string(64, 'A'), "127.0.0.1", s.puerto()};
  EXPECT_EQ(enviar_tv::enviar(tv, "id", "c", "canal", {{"id", 1}})["ok"], true);
}

// The label joins the series name with season and episode, dropping the dot between them and
// whatever follows: "T1 · E2 · 45 min" gives "T1 E2". If the series name or that pattern is
// missing, the episode's own name is used, and without one the label is empty.
TEST(PedidosSerie, EtiquetasYOrdenes) {
  const struct {
    Json ep;
    std::string etiqueta;
  } etiquetas[] = {
      {{{"sn", "Serie"}, {"sub", "T1 · E2 · 45 min"}, {"n", "Piloto"}}, "Serie · T1 E2"},
      {{{"sn", "Serie"}, {"sub", "T01·E05"}, {"n", "Piloto"}}, "Serie · T01 E05"},
      {{{"sn", "Serie"}, {"sub", "Especial"}, {"n", "Piloto"}}, "Piloto"},
      {{{"sn", ""}, {"sub", "T1 · E2"}, {"n", "Piloto"}}, "Piloto"},
      {{{"sub", "T1 · E2"}}, ""},
  };
  for (const auto& c : etiquetas) EXPECT_EQ(enviar_tv::etiqueta_ep(c.ep), c.etiqueta) << c.ep.dump();

  // The ids change places in the order: sid, the series, goes out as id, and the episode's own id
  // goes out as ep. The text "901" also has to leave as a number.
  const Json ep{{"id", "901"}, {"sid", 77}, {"sn", "Serie"}, {"sub", "T1 · E2"}};
  // A missing or negative position starts from 0, and fractions of a millisecond are cut.
  const struct {
    std::optional<double> pos;
    int64_t enviado;
  } posiciones[] = {{std::nullopt, 0}, {-5, 0}, {61234.9, 61234}, {0, 0}};
  for (const auto& c : posiciones) {
    const auto p = enviar_tv::pedido_ep(ep, c.pos);
    EXPECT_EQ(p.accion, "vod");
    EXPECT_EQ(p.datos.dump(), R"({"tipo":"serie","id":77,"ep":901,"pos":)" + std::to_string(c.enviado) + "}");
    EXPECT_EQ(p.etiqueta, "Serie · T1 E2");
  }
  // Without a series id, or with an id that is not a number, there is no order to send, so it
  // throws instead of sending 0.
  EXPECT_THROW(enviar_tv::pedido_ep(Json{{"id", 1}}), std::invalid_argument);
  EXPECT_THROW(enviar_tv::pedido_ep(Json{{"id", "x"}, {"sid", 1}}), std::invalid_argument);

  // An order for the whole series carries no ep and starts at 0. A missing name only empties the
  // label.
  const auto ficha = enviar_tv::pedido_ficha_serie(Json{{"id", "77"}, {"n", "Serie"}});
  EXPECT_EQ(ficha.datos.dump(), R"({"tipo":"serie","id":77,"pos":0})");
  EXPECT_EQ(ficha.etiqueta, "Serie");
  EXPECT_EQ(enviar_tv::pedido_ficha_serie(Json{{"id", 5}}).etiqueta, "");
}

// Picks the index of the episode to send from the last one seen. With a position it resumes that
// one; without it the episode counts as done and the next is taken, or none after the last. An
// unknown or missing last episode gives nothing.
TEST(PedidosSerie, EpisodioParaEnviar) {
  // The ids 12 appear once as text and once as a number and both match "12". The first match wins,
  // so resuming gives index 1 and moving on gives index 2, although that entry has the same id.
  const std::vector<Json> eps{{{"id", 10}}, {{"id", "12"}}, {{"id", 12}}, {{"id", 13}}};
  const struct {
    std::optional<std::string> ult;
    // A position under one millisecond is treated like 0: with 0.5 the result moves on to the next
    // episode.
    std::optional<double> pos;
    std::optional<size_t> indice;
  } casos[] = {
      {std::nullopt, 5000, std::nullopt}, {"99", 5000, std::nullopt}, {"12", 600000, 1},
      {"12", 0, 2},                       {"12", std::nullopt, 2},    {"12", 0.5, 2},
      {"13", 0, std::nullopt},            {"13", 1000, 3},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::ep_para_enviar(eps, c.ult, c.pos), c.indice) << c.ult.value_or("none");
  }
  EXPECT_EQ(enviar_tv::ep_para_enviar({}, "1", 0), std::nullopt);
}

}  // namespace
