/*
 * Runs the real network code of enviar_tv and control_tv against fakes::TvFalso over loopback. The
 * steps build on each other: descubrir yields the address and port, pedir_codigo and confirmar
 * turn them into a paired TV with its key, and that TV is needed for sending, asking the state and
 * following. The fake keeps the orders it received, so a test can check both the reply and what
 * went over the wire.
 */
#include "fakes/hilos_prueba.h"
#include "fakes/tv_falso.h"
#include "tv/control_tv.h"
#include "tv/enviar_tv.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Json = nlohmann::ordered_json;


// Both the broadcast target and the extra address point to loopback, at the UDP port of this very
// fake. ms is the time given to the search; the tests that expect no result shorten it.
enviar_tv::OpcionesDescubrir hacia(const fakes::TvFalso& tv, int ms = 400) {
  return {.ms = ms, .extras = {"127.0.0.1"}, .difusion = "127.0.0.1", .puerto = tv.puerto_udp()};
}

TEST(TvFalso, DescubrirEmparejarYEnviar) {
  const std::string cuenta = enviar_tv::huella_cuenta("juan");
  fakes::TvFalso tv({.cuenta = cuenta});
  const std::string mi_id = enviar_tv::nuevo_id();

  const auto lista = enviar_tv::descubrir(hacia(tv));
  ASSERT_EQ(lista.size(), 1u);  // asked twice per pass (broadcast stand-in and extra), listed once
  EXPECT_GE(tv.preguntas(), 2);
  EXPECT_EQ(lista[0], (enviar_tv::TvEncontrado{"tv-sala", "Kuvo · Sala", "127.0.0.1", tv.puerto_http()}));

  EXPECT_EQ(enviar_tv::pedir_codigo(lista[0], mi_id, "PC Año")["ok"], true);
  ASSERT_EQ(tv.codigo().size(), 4u);
  // A wrong code does not use up the pairing: the right one is accepted just below without asking
  // for a new code. The blanks around that one check that typed input is trimmed.
  const auto malo = enviar_tv::confirmar(lista[0], mi_id, "0000");
  EXPECT_FALSE(malo.tv);
  EXPECT_EQ(malo.error, "Código incorrecto.");
  const auto par = enviar_tv::confirmar(lista[0], mi_id, " " + tv.codigo() + " ");
  ASSERT_TRUE(par.tv) << par.error;
  EXPECT_TRUE(enviar_tv::clave_valida(par.tv->clave));
  EXPECT_EQ(par.tv->nombre, "Kuvo · Sala");
  const enviar_tv::TvEmparejado& emp = *par.tv;

  EXPECT_EQ(enviar_tv::enviar(emp, mi_id, cuenta, "canal", {{"id", 12}})["ok"], true);
  Json film;
  film["tipo"] = "pelicula";
  film["id"] = 345;
  film["pos"] = 61000;
  EXPECT_EQ(enviar_tv::enviar(emp, mi_id, cuenta, "vod", film)["ok"], true);
  // The episode is sent as its series: sid 77 becomes id, the episode's own 901 becomes ep, and
  // the position is added.
  const auto pedido = enviar_tv::pedido_ep(Json{{"id", 901}, {"sid", 77}, {"sn", "Serie"}, {"sub", "T1 · E2"}}, 120000);
  EXPECT_EQ(enviar_tv::enviar(emp, mi_id, cuenta, pedido.accion, pedido.datos)["ok"], true);

  const auto ordenes = tv.ordenes();
  ASSERT_EQ(ordenes.size(), 3u);
  for (const auto& o : ordenes) {
    // An empty motivo means that the fake found no reason to refuse the order.
    EXPECT_EQ(o.motivo, "");
    EXPECT_EQ(o.disp, mi_id);
    EXPECT_EQ(o.cuerpo["cuenta"], cuenta);
  }
  EXPECT_EQ(ordenes[0].cuerpo["accion"], "canal");
  EXPECT_EQ(ordenes[0].cuerpo["id"], 12);
  EXPECT_EQ(ordenes[1].cuerpo["pos"], 61000);
  // Compares the raw text from the action on, which also fixes the order of the keys; a comparison
  // of parsed fields would not notice a change there.
  EXPECT_EQ(ordenes[2].crudo.substr(ordenes[2].crudo.find("\"accion\"")),
            R"("accion":"vod","tipo":"serie","id":77,"ep":901,"pos":120000})");

  const auto st = enviar_tv::estado(emp, mi_id, cuenta);
  EXPECT_EQ(st["ok"], true);
  // The order said "serie", but the state comes back as "episodio", with the episode's id in ep.
  EXPECT_EQ(st["repro"]["tipo"], "episodio");
  EXPECT_EQ(control_tv::foto_de(st["repro"]).ep, 901);
  EXPECT_EQ(enviar_tv::repro(emp, mi_id, cuenta, "ir", {{"ms", 90000}})["ok"], true);
  EXPECT_EQ(tv.ordenes().back().cuerpo["ms"], 90000);

  // Refusals come back as the TV sent them.
  enviar_tv::TvEmparejado otra_clave = emp;
  // Changed on a copy, because emp with its good key is still needed below.
  otra_clave.clave = std::string(64, '0');
  EXPECT_EQ(enviar_tv::enviar(otra_clave, mi_id, cuenta, "canal", {{"id", 1}})["motivo"], "Firma");
  EXPECT_EQ(enviar_tv::enviar(emp, mi_id, enviar_tv::huella_cuenta("otro"), "canal", {{"id", 1}})["motivo"], "Cuenta");
  const auto formato = enviar_tv::marcar(enviar_tv::enviar(emp, mi_id, cuenta, "nueva"));
  EXPECT_EQ(formato["soportado"], false);
}

TEST(TvFalso, RespuestasDeDescubrimientoMalas) {
  fakes::TvFalso tv;
  // The reply is well formed except for port 0, where no TV can be reached, so it must not be
  // listed.
  tv.responder_descubrir(R"(KUVO!1{"id":"x","puerto":0})");
  EXPECT_TRUE(enviar_tv::descubrir(hacia(tv, 300)).empty());
  tv.responder_descubrir("KUVO!1{\"id\":\"x\",\"n\":\"" + std::string(600, 'a') + "\"}");
  EXPECT_TRUE(enviar_tv::descubrir(hacia(tv, 300)).empty());
}

TEST(TvFalso, ElSeguidorSigueElLargoSondeo) {
  const std::string cuenta = enviar_tv::huella_cuenta("juan");
  fakes::TvFalso tv({.cuenta = cuenta, .espera_larga = std::chrono::milliseconds(3000)});
  const std::string mi_id = enviar_tv::nuevo_id();
  const auto lista = enviar_tv::descubrir(hacia(tv, 200));
  ASSERT_EQ(lista.size(), 1u);
  enviar_tv::pedir_codigo(lista[0], mi_id, "PC");
  const auto emp = *enviar_tv::confirmar(lista[0], mi_id, tv.codigo()).tv;

  fakes::HilosPrueba hilos;
  std::mutex m;
  // Declared outside the block, like m, because the callback holds references to both and they
  // must outlive s and its threads.
  std::vector<control_tv::VistaTv> ultima;
  {
    control_tv::Seguidor s(
        control_tv::api_red(), mi_id, cuenta,
        [&](const std::vector<control_tv::VistaTv>& v) {
          std::lock_guard l(m);
          ultima = v;
        },
        hilos.lanzar());
    s.iniciar({emp});
    Json film;
    film["tipo"] = "pelicula";
    film["id"] = 345;
    film["pos"] = 61000;
    // The film is sent before seguir, so the TV already has it when the new loop first asks. Until
    // that answer arrives, the view is the provisional one built from the same data.
    ASSERT_EQ(enviar_tv::enviar(emp, mi_id, cuenta, "vod", film)["ok"], true);
    s.seguir(emp, true, -1, control_tv::foto_provisional("vod", film, "Película", emp.nombre));
    // Copies the first view under the lock, so the test never reads the list while a callback
    // replaces it.
    const auto vista = [&] {
      std::lock_guard l(m);
      return ultima.empty() ? std::optional<control_tv::VistaTv>() : ultima[0];
    };
    ASSERT_TRUE(soporte::esperar([&] { return vista() && !vista()->provisional && vista()->foto.id == 345; }));
    EXPECT_EQ(vista()->foto.pos, 61000);

    // A change on the TV reaches the view through the long poll in flight.
    ASSERT_EQ(s.ordenar(emp, "pausa")["ok"], true);
    ASSERT_TRUE(soporte::esperar([&] { return vista() && !vista()->foto.jugando; }));
    s.parar();
  }
  // Comes after s is gone and waits for its threads; a long poll in flight may hold this up for as
  // long as the fake's 3 seconds.
  hilos.unir();
}

}  // namespace
