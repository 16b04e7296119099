/*
 * Checks what surrounds a send: the stored list of paired TVs, names, the order built from a
 * catalogue item, the release of local playback, the merged device list and the texts shown. No
 * network or real protection is involved: the cipher is a pair of functions handed in, and items
 * and devices are built by small helpers. Stored lists are compared as text where field order
 * matters and as JSON values where it does not.
 */
#include "tv/envio.h"

#include "catalogo/item.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using cast_casa::DispositivoCasa;
using cast_casa::TipoCasa;
using envio::Registro;

// Exactly 64 hexadecimal digits, the length a stored key must have; the records with 63 or 65
// below are dropped for that reason.
const std::string CLAVE(64, 'a');

// A reversible stand-in for the per-user protection: "P:" + text.
std::string cifrar(std::string_view s) { return "P:" + std::string(s); }
// Returns an empty string when the mark is missing, which is how an unreadable record is signalled
// to the reader.
std::string descifrar(std::string_view s) { return s.substr(0, 2) == "P:" ? std::string(s.substr(2)) : std::string(); }

// Reading skips bad entries one by one instead of rejecting the list. Values that are not objects,
// an empty id, a key of the wrong length and a key that cannot be decrypted all go, and three
// records remain.
TEST(EnvioTvs, LecturaYGuardado) {
  const auto tvs = Registro::parse(R"([
    {"id": "a", "nombre": "Sala", "ip": "192.168.1.5", "puerto": 47817, "clave_c": "P:)" + CLAVE + R"("},
    7, "texto", null, [1],
    {"id": "", "clave_c": "P:)" + CLAVE + R"("},
    {"id": "b", "clave_c": "P:)" + std::string(63, 'b') + R"("},
    {"id": "c", "clave_c": "P:)" + std::string(65, 'c') + R"("},
    {"id": "d", "clave_c": "otro usuario"},
    {"id": "e", "clave": "suelta", "clave_c": "P:)" + std::string(64, 'e') + R"(", "extra": 1},
    {"id": "a", "nombre": "Sala 2", "clave_c": "P:)" + CLAVE + R"("}
  ])");
  const auto r = envio::leer_tvs(tvs, descifrar);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]["nombre"], "Sala");
  EXPECT_EQ(r[0]["clave"], CLAVE);
  EXPECT_EQ(r[1]["id"], "e");
  EXPECT_EQ(r[1]["clave"], std::string(64, 'e'));  // the stray clave is never used
  EXPECT_EQ(r[2]["nombre"], "Sala 2");             // same id twice: both kept, in order

  // A stored value that is not an array reads as no TVs, so a missing or damaged setting does not
  // raise an error.
  for (const auto& valor : {Registro(), Registro::object(), Registro("x")})
    EXPECT_TRUE(envio::leer_tvs(valor, descifrar).empty());

  // Round trip: the clave goes, clave_c stays in its place, other fields keep their order.
  const auto guardado = envio::guardar_tvs(r, cifrar);
  EXPECT_EQ(guardado.dump().find("\"clave\""), std::string::npos);
  // Checked as text because the position of clave_c between id and extra is the point here.
  EXPECT_EQ(guardado[1].dump(), R"({"id":"e","clave_c":"P:)" + std::string(64, 'e') + R"(","extra":1})");
  // Compared as plain json, which sorts its keys, so only the content has to match and not the
  // place where clave was put back.
  EXPECT_EQ(nlohmann::json(envio::leer_tvs(guardado, descifrar)), nlohmann::json(r));
  // A new record has no clave_c to keep in place, so the field is added at the end, behind the
  // port.
  const auto nuevo = envio::guardar_tvs({envio::registro_de({"z", "Z", CLAVE, "10.0.0.2", 9})}, cifrar);
  EXPECT_EQ(nuevo.dump(), R"([{"id":"z","nombre":"Z","ip":"10.0.0.2","puerto":9,"clave_c":"P:)" + CLAVE + R"("}])");
  EXPECT_EQ(envio::guardar_tvs({}, cifrar), Registro::array());

  // No half-made list: a record without key, or a protection that fails.
  EXPECT_THROW(envio::guardar_tvs({r[0], Registro{{"id", "x"}}}, cifrar), std::invalid_argument);
  // An empty result from the cipher counts as a failure, the mirror of descifrar. Storing it would
  // leave a record whose key can no longer be recovered.
  EXPECT_THROW(envio::guardar_tvs(r, [](std::string_view) { return std::string(); }), std::runtime_error);
}

// Stored TVs are matched with found ones by id, and only address and port are taken over. The name
// in the list stays, even if the TV now announces another one.
TEST(EnvioTvs, DireccionesYReemparejado) {
  const std::vector<Registro> guardadas = {
      Registro{{"id", "a"}, {"nombre", "Sala"}, {"clave", CLAVE}, {"ip", "10.0.0.1"}, {"puerto", 47817}},
      Registro{{"id", "b"}, {"nombre", "Pieza"}, {"clave", CLAVE}, {"ip", "10.0.0.2"}, {"puerto", 47817}}};
  // A different name alone is not a change: the flag stays false and the list comes back equal.
  auto [igual, cambio0] = envio::actualizar_direcciones(guardadas, {{"a", "Otro nombre", "10.0.0.1", 47817}});
  EXPECT_FALSE(cambio0);
  EXPECT_EQ(igual, guardadas);
  auto [movida, cambio1] = envio::actualizar_direcciones(guardadas, {{"b", "X", "10.0.0.9", 5000}, {"b", "Y", "10.0.0.8", 1}});
  EXPECT_TRUE(cambio1);
  EXPECT_EQ(movida[1]["ip"], "10.0.0.9");
  EXPECT_EQ(movida[1]["puerto"], 5000);
  EXPECT_EQ(movida[1]["nombre"], "Pieza");
  EXPECT_EQ(movida[0], guardadas[0]);

  // With a replacement record the old entry is removed and the new one goes to the end, so pairing
  // again does not leave two entries for one TV. Without it the entry is just removed.
  const auto re = envio::sin_tv(guardadas, "a", guardadas[0]);
  ASSERT_EQ(re.size(), 2u);
  EXPECT_EQ(re[0]["id"], "b");
  EXPECT_EQ(re[1]["id"], "a");
  EXPECT_EQ(envio::sin_tv(guardadas, "b").size(), 1u);
}

// The computer's name is cut to 20 characters, as in "Sala-De-Estar-Portat", before "PC " goes in
// front. A capital follows anything that is not a letter, digits included, which turns 7QK2M9J
// into 7Qk2M9J; accented letters are handled too. An empty name becomes "Linux".
TEST(EnvioNombres, MiNombreYPrefijo) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"DESKTOP-7QK2M9J", "PC Desktop-7Qk2M9J"},
      {"SALA-DE-ESTAR-PORTATIL", "PC Sala-De-Estar-Portat"},
      {"", "PC Linux"},
      {"portátil ñandú", "PC Portátil Ñandú"},
  };
  for (const auto& [equipo, esperado] : casos) EXPECT_EQ(envio::mi_nombre(equipo), esperado) << equipo;
  // The prefix is removed wherever it appears, not just at the start.
  EXPECT_EQ(envio::sin_prefijo("Kuvo · Sala"), "Sala");
  EXPECT_EQ(envio::sin_prefijo("Mi Kuvo · TV Kuvo · 2"), "Mi TV 2");
}

// Builds an item from the type as text, so a case can also use a word such as "radio" for which no
// order exists.
ItemCatalogo item(std::string t, std::string id, std::string n = "Nombre") {
  ItemCatalogo it;
  it.poner_tipo(tipo_de_texto(std::move(t)));
  it.poner_id(std::move(id));
  it.poner_nombre(std::move(n));
  return it;
}

TEST(EnvioPedido, PorTipoDeItem) {
  // The episode has its own id, 77, and its series' id, 12. In the order they come out as ep 77
  // and id 12.
  ItemCatalogo ep = item("ep", "77", "Piloto");
  ep.poner_serie_id("12");
  ep.poner_serie_nombre("Serie");
  ep.poner_linea("T1 · E2 · 40 min");
  // The same episode without its series id: the order cannot name the series, so none is built.
  ItemCatalogo ep_sin = ep;
  ep_sin.poner_serie_id("");
  struct Caso {
    const char* nombre;
    ItemCatalogo it;
    int64_t pos;
    std::optional<std::string> cuerpo;  // accion + datos + etiqueta, or none
  };
  // A channel takes its label from the third argument, not from its own name. A negative position
  // becomes 0, and a series drops the 500 it was given. Ids must be whole numbers from end to end,
  // so "12a", "1.5" and an empty one give no order; unlike pedido_ep with a bad id, this does not
  // throw.
  const std::vector<Caso> casos = {
      {"canal", item("live", "1234"), 0, R"(["canal",{"id":1234},"Vivo"])"},
      {"película", item("vod", "5", "Film"), 61000, R"(["vod",{"tipo":"pelicula","id":5,"pos":61000},"Film"])"},
      {"posición negativa", item("vod", "5", "Film"), -3, R"(["vod",{"tipo":"pelicula","id":5,"pos":0},"Film"])"},
      {"episodio", ep, 1200, R"(["vod",{"tipo":"serie","id":12,"ep":77,"pos":1200},"Serie · T1 E2"])"},
      {"serie", item("series", "12", "Serie"), 500, R"(["vod",{"tipo":"serie","id":12,"pos":0},"Serie"])"},
      {"episodio sin serie", ep_sin, 0, std::nullopt},
      {"otro tipo", item("radio", "3"), 0, std::nullopt},
      {"id no entero (canal)", item("live", "12a"), 0, std::nullopt},
      {"id no entero (película)", item("vod", ""), 0, std::nullopt},
      {"id decimal", item("vod", "1.5"), 0, std::nullopt},
      {"id no entero (serie)", item("series", "x"), 0, std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto p = envio::pedido_tv(c.it, c.pos, "Vivo");
    // Stops the test on a mismatch, so the optional is compared only when both sides agree that it
    // has a value.
    ASSERT_EQ(p.has_value(), c.cuerpo.has_value());
    if (p) {
      EXPECT_EQ(nlohmann::ordered_json::array({p->accion, p->datos, p->etiqueta}).dump(), *c.cuerpo);
    }
  }
}

// Timelines of the release around sends: (step, kind, current item, playing, expected answer).
TEST(EnvioSuelta, MaquinaDeEstados) {
  // The three moments of a send: antes before it starts, then retomar if it failed or al_enviar if
  // it worked.
  enum Paso { antes, retomar, al_enviar };
  struct Evento {
    Paso paso;
    const char* t;
    bool actual, reproduciendo;
    // The first is what the call returns, the second what soltado() says once the call is over.
    bool respuesta, soltado;
  };
  // Playback is released before a send only for a channel, film or episode that is current and
  // playing. After a failure it resumes if that item is still current. After a success the answer
  // is true if something had been released or is playing now. Either outcome clears the release.
  // In the last row the release from the first send is still pending, so a series with nothing
  // playing also answers true.
  const std::vector<std::pair<const char*, std::vector<Evento>>> lineas = {
      {"envío logrado", {{antes, "live", true, true, true, true}, {al_enviar, "live", true, false, true, false}}},
      {"envío fallido, mismo item", {{antes, "vod", true, true, true, true}, {retomar, "", true, false, true, false}}},
      {"envío fallido, otro item", {{antes, "ep", true, true, true, true}, {retomar, "", false, false, false, false}}},
      {"nada suena", {{antes, "live", true, false, false, false}, {al_enviar, "live", true, false, false, false}}},
      {"sin item", {{antes, "live", false, true, false, false}}},
      {"serie", {{antes, "series", true, true, false, false}, {al_enviar, "series", true, true, false, false}}},
      {"sin soltar, algo suena", {{al_enviar, "vod", true, true, true, false}}},
      {"soltado sin desenlace, luego otro envío",
       {{antes, "live", true, true, true, true}, {al_enviar, "series", false, false, true, false}}},
  };
  for (const auto& [nombre, eventos] : lineas) {
    SCOPED_TRACE(nombre);
    envio::Suelta s;
    for (const auto& e : eventos) {
      // retomar takes only whether the item is still current, which is why its rows leave the type
      // empty.
      const bool r = e.paso == antes     ? s.antes(tipo_de_texto(e.t), e.actual, e.reproduciendo)
                     : e.paso == retomar ? s.retomar(e.actual)
                                         : s.al_enviar(tipo_de_texto(e.t), e.actual, e.reproduciendo);
      EXPECT_EQ(r, e.respuesta);
      EXPECT_EQ(s.soltado(), e.soltado);
    }
  }
}

DispositivoCasa dev(TipoCasa tipo, std::string nombre, std::string ip) {
  DispositivoCasa d;
  d.tipo = tipo;
  d.nombre = std::move(nombre);
  d.ip = std::move(ip);
  return d;
}

// Cast and DLNA devices at the address of a TV already found are left out, here both at 10.0.0.9.
// Within one kind the last device at an address wins, so "sala nueva" replaces "sala", while
// Estudio stays twice because its kinds differ. Sorting ignores case: by bytes, "Estudio" would
// come before "cocina".
TEST(EnvioFusion, QuitaTvsDeduplicaYOrdena) {
  const std::vector<enviar_tv::TvEncontrado> tvs = {{"t", "Kuvo · Sala", "10.0.0.9", 47817}};
  const std::vector<DispositivoCasa> cast = {dev(TipoCasa::cast, "sala", "10.0.0.1"),
                                             dev(TipoCasa::cast, "Estudio", "10.0.0.2"),
                                             dev(TipoCasa::cast, "tele del tv", "10.0.0.9"),
                                             dev(TipoCasa::cast, "sala nueva", "10.0.0.1")};
  const std::vector<DispositivoCasa> dlna = {dev(TipoCasa::dlna, "cocina", "10.0.0.3"),
                                             dev(TipoCasa::dlna, "Estudio", "10.0.0.2"),
                                             dev(TipoCasa::dlna, "tele dlna", "10.0.0.9")};
  const auto r = envio::fusionar(tvs, cast, dlna);
  std::vector<std::string> nombres;
  // The kind is put in front of the name, or the two Estudio entries could not be told apart.
  for (const auto& d : r) nombres.push_back(std::string(cast_casa::texto(d.tipo)) + ":" + d.nombre);
  // Equal names keep the order of the merge: the Cast record before the DLNA one.
  EXPECT_EQ(nombres, (std::vector<std::string>{"dlna:cocina", "cast:Estudio", "dlna:Estudio", "cast:sala nueva"}));
  EXPECT_TRUE(envio::fusionar({}, {}, {}).empty());
}

// The extension is lowered, and an empty one counts as mp4. A live channel listed as m3u8 goes out
// as ts. An extension without a type of its own, such as flv, is kept but announced as video/mp4.
TEST(EnvioCasa, ContenedorTipoYTextos) {
  struct Caso {
    const char* t;
    const char* ext;
    const char* contenedor;
    const char* tipo;
  };
  const std::vector<Caso> casos = {
      {"vod", "MKV", "mkv", "video/x-matroska"}, {"vod", "flv", "flv", "video/mp4"}, {"vod", "", "mp4", "video/mp4"},
      {"live", "m3u8", "ts", "video/mp2t"},      {"ep", "avi", "avi", "video/x-msvideo"},
      {"vod", "mpg", "mpg", "video/mpeg"},       {"vod", "M4V", "m4v", "video/mp4"},
  };
  for (const auto& c : casos) {
    const auto ext = envio::ext_casa(tipo_de_texto(c.t), c.ext);
    EXPECT_EQ(ext, c.contenedor) << c.ext;
    EXPECT_EQ(envio::mime(ext), c.tipo) << c.ext;
  }
  // The mark has to be complete and at the very start of the body; a leading space or an HTML page
  // that merely contains it does not count.
  EXPECT_TRUE(envio::es_lista_hls("#EXTM3U\n#EXT-X-VERSION:3"));
  for (const char* no : {"", "#EXTM3", "<html>#EXTM3U", " #EXTM3U"}) EXPECT_FALSE(envio::es_lista_hls(no)) << no;

  // The format is blamed only for the mkv whose load failed. For mp4, or when no answer came, the
  // device's code is shown in lower case instead.
  EXPECT_EQ(envio::texto_carga_fallida("Living", "mkv", "LOAD_FAILED"),
            "Living no lee este formato (MKV). Prueba en un Smart TV o en el TV con Kuvo.");
  EXPECT_EQ(envio::texto_carga_fallida("Living", "mp4", "LOAD_FAILED"), "Living no pudo reproducirlo (load_failed).");
  EXPECT_EQ(envio::texto_carga_fallida("Living", "ts", "SIN_RESPUESTA"), "Living no pudo reproducirlo (sin_respuesta).");
  // The flag tells that this PC relays the stream, so the text warns to keep it on; without the
  // flag the warning is left out.
  EXPECT_EQ(envio::texto_exito("Living", "Canal 5", true),
            "Transmitiendo en Living: Canal 5 · este PC hace de puente: déjalo encendido");
  EXPECT_EQ(envio::texto_exito("Living", "Film", false), "Transmitiendo en Living: Film");
  // With an error code the text shows the code and leaves out the device's name; without one it
  // names the device and suggests something else to try.
  EXPECT_EQ(envio::texto_dlna_rechazo("Tele", 701), "El televisor rechazó la orden (701).");
  EXPECT_EQ(envio::texto_dlna_rechazo("Tele", std::nullopt), "Tele no aceptó el video. Prueba otro canal o el TV con Kuvo.");
}

}  // namespace
