/*
 * Checks how Cast messages are written to and read from their protobuf form, and how a byte stream
 * is cut into frames. mensaje_cast returns a four-byte big-endian length followed by the body,
 * while leer_mensaje_cast takes the body alone, so tests strip the prefix or let cortar_tramas do
 * it. Malformed bodies are assembled from cadena_proto fields and raw bytes. Bad payloads and
 * overlong strings are tolerated, but broken varints and oversized frames throw ErrorMensajeCast.
 */
#include "tv/cast_mensajes.h"

#include <gtest/gtest.h>

namespace {

using cast_casa::entero_varint;
using cast_casa::ErrorMensajeCast;
using cast_casa::leer_mensaje_cast;
using cast_casa::mensaje_cast;
using Json = nlohmann::ordered_json;

// Takes ints so that values above 0x7F can be listed without a narrowing error.
std::string bytes(std::initializer_list<int> v) {
  std::string r;
  for (int b : v) r += static_cast<char>(b);
  return r;
}

// Seven bits go in each byte, lowest group first, with the high bit set on all but the last. 300
// is 2 * 128 + 44, so 44 with the high bit gives AC, then 02.
TEST(MensajeCast, Varint) {
  const std::vector<std::pair<std::uint64_t, std::string>> casos = {
      {0, bytes({0x00})},
      {1, bytes({0x01})},
      {127, bytes({0x7F})},
      {128, bytes({0x80, 0x01})},
      {300, bytes({0xAC, 0x02})},
      {16384, bytes({0x80, 0x80, 0x01})},
      {UINT64_MAX, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
  };
  for (const auto& [n, esperado] : casos) EXPECT_EQ(entero_varint(n), esperado) << n;
}

TEST(MensajeCast, TramaConnectDe93Bytes) {
  const std::string t = mensaje_cast("sender-0", "receiver-0", cast_casa::NS_CONN, Json{{"type", "CONNECT"}});
  // The prefix 0x59 is 89, the body without its own four bytes: 2 + 10 + 12 + 42 + 2 + 21. A tag
  // is the field number times 8 plus the wire type, so 0x32 is field 6, a string. Its length 0x13,
  // or 19, includes the space after the colon.
  const std::string esperado = bytes({0, 0, 0, 0x59, 0x08, 0x00, 0x12, 0x08}) + "sender-0" + bytes({0x1A, 0x0A}) +
                               "receiver-0" + bytes({0x22, 0x28}) + "urn:x-cast:com.google.cast.tp.connection" +
                               bytes({0x28, 0x00, 0x32, 0x13}) + "{\"type\": \"CONNECT\"}";
  EXPECT_EQ(t.size(), 93u);
  EXPECT_EQ(t, esperado);
}

TEST(MensajeCast, IdaYVueltaConTextoNoAscii) {
  Json carga = {{"type", "LOAD"}, {"media", {{"title", "Año ñandú 🎬"}, {"images", Json::array()}}}, {"n", 3},
                {"vivo", true}, {"nada", nullptr}};
  const std::string t = mensaje_cast("sender-0", "web-5", cast_casa::NS_MEDIA, carga);
  // The prefix is skipped because it is binary. Length bytes in the body are checked too, so carga
  // must serialise to under 128 bytes: a longer one needs a varint byte with the high bit set.
  EXPECT_TRUE(std::all_of(t.begin() + 4, t.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
  EXPECT_NE(t.find("A\\u00f1o \\u00f1and\\u00fa \\ud83c\\udfac"), std::string::npos);
  const auto m = leer_mensaje_cast(std::string_view(t).substr(4));
  EXPECT_EQ(m.origen, "sender-0");
  EXPECT_EQ(m.destino, "web-5");
  EXPECT_EQ(m.ns, cast_casa::NS_MEDIA);
  EXPECT_EQ(m.carga, carga);
}

TEST(MensajeCast, LecturaDeCamposEnCualquierOrdenYFaltas) {
  using cast_casa::cadena_proto;
  const std::string carga = cadena_proto(6, "{\"a\": 1}");
  struct Caso {
    const char* nombre;
    std::string m;
    std::string origen, destino, ns;
    Json carga;
  };
  // An unreadable or too deeply nested payload becomes an empty object, but a valid array stays an
  // array. Tag 0x09 is field 1 with wire type 1: reading stops there, keeping the origin and
  // losing the payload behind it. A string that declares 32 bytes with 3 left yields those 3.
  const std::vector<Caso> casos = {
      {"orden 6 4 3 2", carga + cadena_proto(4, "ns") + cadena_proto(3, "d") + cadena_proto(2, "o"), "o", "d", "ns", Json{{"a", 1}}},
      {"campo repetido: gana el último", cadena_proto(2, "x") + cadena_proto(2, "o") + carga, "o", "", "", Json{{"a", 1}}},
      {"sin carga", cadena_proto(2, "o"), "o", "", "", Json::object()},
      {"carga que no es JSON", cadena_proto(2, "o") + cadena_proto(6, "{no"), "o", "", "", Json::object()},
      {"carga no UTF-8", cadena_proto(6, "\"\xff\""), "", "", "", Json::object()},
      {"carga que no es objeto", cadena_proto(6, "[1, 2]"), "", "", "", Json::array({1, 2})},
      {"carga anidada 20000 niveles", cadena_proto(6, std::string(20000, '[') + std::string(20000, ']')), "", "", "",
       Json::object()},
      {"binaria (7) no llega", cadena_proto(7, "{\"a\": 1}"), "", "", "", Json::object()},
      {"campo 9 se ignora", cadena_proto(9, "zz") + carga, "", "", "", Json{{"a", 1}}},
      {"tipo 1 corta la lectura", cadena_proto(2, "o") + bytes({0x09, 1, 2, 3, 4, 5, 6, 7, 8}) + carga, "o", "", "",
       Json::object()},
      {"largo que pasa del final", cadena_proto(2, "o") + bytes({0x1A, 0x20}) + "abc", "o", "abc", "", Json::object()},
      {"texto no UTF-8", cadena_proto(2, "a\xff"), "a\xEF\xBF\xBD", "", "", Json::object()},
      {"varint de 10 bytes", bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}) + cadena_proto(2, "o"),
       "o", "", "", Json::object()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto m = leer_mensaje_cast(c.m);
    EXPECT_EQ(m.origen, c.origen);
    EXPECT_EQ(m.destino, c.destino);
    EXPECT_EQ(m.ns, c.ns);
    EXPECT_EQ(m.carga, c.carga);
  }
}

// Unlike a string that runs past the end, a bad varint rejects the whole message. Nine bytes carry
// 63 bits, so a tenth may add just one: 01 is accepted, 02 overflows.
TEST(MensajeCast, VarintsCortadosODesbordadosSeRechazan) {
  const std::vector<std::string> casos = {
      bytes({0x08}),                     // value missing
      bytes({0x08, 0x80}),               // cut after a continuation byte
      bytes({0x12, 0x80, 0x80}),         // a length cut
      bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}),  // 65 bits
      bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),  // 11 bytes
  };
  for (const auto& m : casos) EXPECT_THROW(leer_mensaje_cast(m), ErrorMensajeCast) << ::testing::PrintToString(m);
}

TEST(MensajeCast, TramasPartidasJuntasYDemasiadoLargas) {
  const std::string a = mensaje_cast("sender-0", "receiver-0", cast_casa::NS_HB, Json{{"type", "PING"}});
  const std::string b = mensaje_cast("sender-0", "receiver-0", cast_casa::NS_HB, Json{{"type", "PONG"}});
  // Seven bytes of the second frame are its prefix and three of body, so it must wait in bufer
  // until the rest arrives.
  std::string bufer = a + b.substr(0, 7);
  auto tramas = cast_casa::cortar_tramas(bufer);
  ASSERT_EQ(tramas.size(), 1u);
  EXPECT_EQ(tramas[0], a.substr(4));
  EXPECT_EQ(bufer, b.substr(0, 7));
  bufer += b.substr(7) + a;
  tramas = cast_casa::cortar_tramas(bufer);
  ASSERT_EQ(tramas.size(), 2u);
  EXPECT_EQ(leer_mensaje_cast(tramas[0]).carga["type"], "PONG");
  EXPECT_EQ(leer_mensaje_cast(tramas[1]).carga["type"], "PING");
  EXPECT_TRUE(bufer.empty());

  // 65536 is the largest body accepted. One more is refused from the prefix alone, before any of
  // the body has come.
  std::string justa = bytes({0, 1, 0, 0}) + std::string(65536, '\0');
  EXPECT_EQ(cast_casa::cortar_tramas(justa).size(), 1u);
  std::string larga = bytes({0, 1, 0, 1});
  EXPECT_THROW(cast_casa::cortar_tramas(larga), ErrorMensajeCast);
}

}  // namespace
