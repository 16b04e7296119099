/*
 * Runs the Chromecast client against CastFalso, a receiver faked on loopback, and checks both what
 * the calls return and what the receiver recorded. The usual path is conectar, lanzar to get a
 * transport and a session, cargar to send media to that transport, and detener. Options given to
 * CastFalso choose how it misbehaves, and EsperasCast shortens the waits so that failing paths end
 * soon. The fake is declared before its client, so the client is destroyed first.
 */
#include "tv/cast_chromecast.h"

#include "fakes/cast_falso.h"
#include "fakes/servidor_falso.h"
#include "tv/cast_mensajes.h"

#include <gtest/gtest.h>

#include "soporte/esperar.h"
#include "tv/chromecast_por_dentro.h"

#include <functional>

#include <thread>

namespace {

using cast_casa::Chromecast;
using cast_casa::EsperasCast;
using fakes::CastFalso;
using fakes::MensajeFalso;
using fakes::OpcionesCast;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Waits in seconds, short enough for tests. Fields not set here, such as latido and conexion, keep
// their defaults, so tests that depend on them set them on the copy.
EsperasCast cortas() {
  EsperasCast e;
  e.lanzar = 2;
  e.sondeo = 2;
  e.pausa = 0.05;
  e.cargar = 2;
  e.detener = 1;
  return e;
}

std::size_t cuantos(const std::vector<MensajeFalso>& v, std::string_view tipo) {
  return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [&](const auto& m) { return m.carga.value("type", "") == tipo; }));
}

TEST(Chromecast, PeliculaDeComienzoAFin) {
  // The same exchange runs with whole, split and joined frames: how bytes are grouped on the wire
  // must not change the messages.
  for (const auto& [nombre, op] : std::vector<std::pair<const char*, OpcionesCast>>{
           {"normal", {}}, {"tramas partidas", {.partir = true}}, {"tramas juntas", {.juntar = true}}}) {
    SCOPED_TRACE(nombre);
    CastFalso tv(op);
    Chromecast cc("127.0.0.1", tv.puerto(), cortas());
    cc.conectar();
    ASSERT_TRUE(cc.lanzar());
    EXPECT_EQ(cc.transporte(), "web-7");
    EXPECT_EQ(cc.sesion(), "sesion-1");
    const auto r = cc.cargar("http://srv/movie/u/p/9.mp4", "video/mp4", false, "Año 1 ñ", "http://srv/p.jpg", 95);
    EXPECT_EQ(r, std::make_pair(true, std::string("MEDIA_STATUS")));
    cc.detener();
    ASSERT_TRUE(soporte::esperar([&] { return !tv.conectado(); }));

    const auto v = tv.recibidos();
    // Heartbeats depend on timing and are left out, which makes the count exact: two CONNECTs,
    // LAUNCH, LOAD and STOP.
    std::vector<MensajeFalso> propios;
    for (const auto& m : v)
      if (m.ns != cast_casa::NS_HB) propios.push_back(m);
    ASSERT_EQ(propios.size(), 5u);
    const auto es = [](const MensajeFalso& m, std::string_view destino, std::string_view ns, const Json& carga) {
      EXPECT_EQ(m.origen, "sender-0");
      EXPECT_EQ(m.destino, destino);
      EXPECT_EQ(m.ns, ns);
      EXPECT_EQ(m.carga.dump(), carga.dump());  // member order too
    };
    es(propios[0], "receiver-0", cast_casa::NS_CONN, Json{{"type", "CONNECT"}});
    // Request ids run 1, 2, 3 over LAUNCH, LOAD and STOP; a CONNECT takes none. LOAD goes to the
    // transport web-7, while STOP goes back to receiver-0 and names the session.
    es(propios[1], "receiver-0", cast_casa::NS_REC, Json{{"type", "LAUNCH"}, {"appId", "CC1AD845"}, {"requestId", 1}});
    es(propios[2], "web-7", cast_casa::NS_CONN, Json{{"type", "CONNECT"}});
    Json media = {{"contentId", "http://srv/movie/u/p/9.mp4"}, {"contentType", "video/mp4"}, {"streamType", "BUFFERED"},
                  {"metadata", {{"metadataType", 0}, {"title", "Año 1 ñ"}, {"images", Json::array({Json{{"url", "http://srv/p.jpg"}}})}}}};
    es(propios[3], "web-7", cast_casa::NS_MEDIA,
       Json{{"type", "LOAD"}, {"media", media}, {"autoplay", true}, {"currentTime", 95}, {"requestId", 2}});
    es(propios[4], "receiver-0", cast_casa::NS_REC, Json{{"type", "STOP"}, {"sessionId", "sesion-1"}, {"requestId", 3}});
    if (op.juntar) {
      EXPECT_GE(cuantos(v, "PONG"), 1u);  // the PINGs that came with the replies
    }
  }
}

TEST(Chromecast, LanzarSondeaHastaQueLaAppAparece) {
  // The app shows up at the third poll, so exactly three GET_STATUS are sent; with -1 it never
  // does, and lanzar gives up after ten, leaving no transport.
  CastFalso tv({.app_tras_sondeos = 3});
  Chromecast cc("127.0.0.1", tv.puerto(), cortas());
  cc.conectar();
  EXPECT_TRUE(cc.lanzar());
  EXPECT_EQ(cuantos(tv.recibidos(), "GET_STATUS"), 3u);

  CastFalso nunca({.app_tras_sondeos = -1});
  Chromecast otro("127.0.0.1", nunca.puerto(), cortas());
  otro.conectar();
  EXPECT_FALSE(otro.lanzar());
  EXPECT_EQ(cuantos(nunca.recibidos(), "GET_STATUS"), 10u);
  EXPECT_EQ(otro.transporte(), std::nullopt);
}

TEST(Chromecast, DispositivoMudoYCargasRechazadas) {
  // A mute device costs the full wait on each poll. With the 2 s of cortas ten polls could take 20
  // s; 0.05 s plus a 0.01 s pause brings them to about 0.6 s.
  EsperasCast e = cortas();
  e.lanzar = 0.2;
  e.sondeo = 0.05;
  e.pausa = 0.01;
  CastFalso mudo({.callar = true});
  Chromecast cc("127.0.0.1", mudo.puerto(), e);
  cc.conectar();
  EXPECT_FALSE(cc.lanzar());
  const auto v = mudo.recibidos();
  EXPECT_EQ(cuantos(v, "LAUNCH"), 1u);
  EXPECT_EQ(cuantos(v, "GET_STATUS"), 10u);
  cc.detener();  // never launched: no STOP
  EXPECT_EQ(cuantos(mudo.recibidos(), "STOP"), 0u);

  for (const auto& [tipo, esperado] : std::vector<std::pair<std::string, std::string>>{
           {"LOAD_FAILED", "LOAD_FAILED"}, {"", "SIN_RESPUESTA"}}) {
    CastFalso tv({.tipo_carga = tipo});
    e.cargar = 0.3;
    Chromecast c("127.0.0.1", tv.puerto(), e);
    c.conectar();
    ASSERT_TRUE(c.lanzar());
    EXPECT_EQ(c.cargar("http://x/1.m3u8", "application/x-mpegurl", true, "Canal", "", -5),
              std::make_pair(false, esperado));
    const auto recibidos = tv.recibidos();
    const auto carga = std::find_if(recibidos.begin(), recibidos.end(), [](const auto& m) { return m.ns == cast_casa::NS_MEDIA; });
    ASSERT_NE(carga, recibidos.end());
    // The start of -5 is raised to 0, and the live flag turns BUFFERED into LIVE.
    EXPECT_EQ(carga->carga["currentTime"], 0);
    EXPECT_EQ(carga->carga["media"]["streamType"], "LIVE");
    EXPECT_EQ(carga->carga["media"]["metadata"]["images"], Json::array());
  }
}

TEST(Chromecast, PingsYLatidos) {
  EsperasCast e = cortas();
  e.latido = 0.1;
  CastFalso tv;
  Chromecast cc("127.0.0.1", tv.puerto(), e);
  cc.conectar();
  tv.ping();
  EXPECT_TRUE(tv.esperar([](const auto& v) {
    return std::any_of(v.begin(), v.end(), [](const auto& m) {
      return m.ns == cast_casa::NS_HB && m.origen == "sender-0" && m.destino == "receiver-0" && m.carga.value("type", "") == "PONG";
    });
  }));
  EXPECT_TRUE(tv.esperar([](const auto& v) { return cuantos(v, "PING") >= 3; }));
  // A reply that comes after its request gave up is dropped and confuses nothing.
  EXPECT_EQ(ChromecastPorDentro(cc).pedir("receiver-0", cast_casa::NS_REC, Json{{"type", "NADA"}}, 0.05), std::nullopt);
  // The abandoned request used id 1, so this one has 2, and its reply is matched by that id. The
  // PINGs and the PONG sent before took no ids.
  const auto r = ChromecastPorDentro(cc).pedir("receiver-0", cast_casa::NS_REC, Json{{"type", "GET_STATUS"}}, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["requestId"], 2);
}

// A receiver that freezes without closing: once three PINGs go unanswered the session ends,
// and a request waiting on it gives up at once instead of at its own time-out.
TEST(Chromecast, SinPongElDispositivoSePierde) {
  EsperasCast e = cortas();
  e.latido = 0.1;
  e.sondeo = 30;
  OpcionesCast op;
  op.sin_pong = true;
  CastFalso tv(op);
  Chromecast cc("127.0.0.1", tv.puerto(), e);
  cc.conectar();
  const auto t0 = std::chrono::steady_clock::now();
  // The request may wait 30 s, so returning within 5 s shows that the lost session ended it.
  EXPECT_EQ(ChromecastPorDentro(cc).pedir("receiver-0", cast_casa::NS_REC, Json{{"type", "NADA"}}, 30), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  EXPECT_GE(cuantos(tv.recibidos(), "PING"), 3u);
  EXPECT_TRUE(soporte::esperar([&] { return !tv.conectado(); }));

  // Answered PINGs keep the session however long it lasts.
  CastFalso vivo;
  Chromecast cc2("127.0.0.1", vivo.puerto(), e);
  cc2.conectar();
  // Eight beats are well past the three that end a silent session, so this holds just if PONGs
  // reset the count.
  ASSERT_TRUE(vivo.esperar([](const auto& v) { return cuantos(v, "PING") >= 8; }));
  EXPECT_TRUE(ChromecastPorDentro(cc2).pedir("receiver-0", cast_casa::NS_REC, Json{{"type", "GET_STATUS"}}, 2));
}

// A fatal TLS error or an oversized frame ends the session instead of spinning: the channel
// closes and later writes fail at once.
TEST(Chromecast, ErroresFatalesTerminanLaSesion) {
  for (const bool tls : {true, false}) {
    SCOPED_TRACE(tls ? "TLS roto" : "trama enorme");
    CastFalso tv;
    Chromecast cc("127.0.0.1", tv.puerto(), cortas());
    cc.conectar();
    ASSERT_TRUE(soporte::esperar([&] { return tv.conectado(); }));
    tls ? tv.romper_tls() : tv.trama_enorme();
    ASSERT_TRUE(soporte::esperar([&] { return !tv.conectado(); }));
    // A write can still succeed for a moment after the far end has closed, so it is repeated until
    // it throws.
    EXPECT_TRUE(soporte::esperar([&] {
      try {
        ChromecastPorDentro(cc).enviar("receiver-0", cast_casa::NS_HB, Json{{"type", "PING"}});
        return false;
      } catch (const std::system_error&) {
        return true;
      }
    }));
    const auto t0 = std::chrono::steady_clock::now();
    // lanzar throws here, whereas with a mute device it returns false. The 1 s limit is below the
    // 2 s launch wait, so a time-out would not pass.
    EXPECT_THROW(cc.lanzar(), std::system_error);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  }
}

TEST(Chromecast, ConexionesImposibles) {
  // A public address is refused by the constructor, before any connection is tried.
  EXPECT_THROW(Chromecast("8.8.8.8"), std::invalid_argument);
  Chromecast nunca("127.0.0.1", fakes::puerto_cerrado());
  nunca.cerrar();  // never connected: nothing happens
  Chromecast cerrado("127.0.0.1", fakes::puerto_cerrado());
  EXPECT_THROW(cerrado.conectar(), std::system_error);
  fakes::PuertoSaturado lleno;
  // The saturated port leaves the connection hanging, so conexion bounds the attempt at 0.3 s.
  EsperasCast e;
  e.conexion = 0.3;
  Chromecast colgado("127.0.0.1", lleno.puerto(), e);
  EXPECT_THROW(colgado.conectar(), std::system_error);
  fakes::ServidorFalso sin_tls;  // answers, but speaks no TLS
  Chromecast plano("127.0.0.1", sin_tls.puerto(), e);
  // A failed TLS handshake is reported with the same exception type as a refused connection.
  EXPECT_THROW(plano.conectar(), std::system_error);
}

}  // namespace
