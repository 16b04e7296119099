/*
 * Runs control_tv::Seguidor on real threads against a scripted TV and an environment that records
 * sleeps and timers instead of waiting for them. A test queues replies with dar, a loop takes them
 * through siguiente, and the result is read back from vistas(), from the lists sent to the
 * callback or from the log of calls. Since the loops run on other threads, a test waits with
 * soporte::esperar for a state to be reached before it checks it. What the callbacks collect is
 * guarded by the fixture's mutex m.
 */
#include "tv/control_tv.h"

#include "fakes/hilos_prueba.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using enviar_tv::Respuesta;
using enviar_tv::TvEmparejado;
using Json = nlohmann::ordered_json;


// Replies handed out in order to estado and esperar; a call with none waiting blocks, like a
// long poll, until the test gives one or closes.
class ApiGuion : public control_tv::ApiTv {
 public:
  // The requested wait is logged as its first three characters: 1.2 becomes "1.200000" and then
  // "1.2". This tells the short start probe from the 6.0 of a TV's own loop.
  Respuesta estado(const TvEmparejado&, const std::string&, const std::string&, double espera_s) override {
    return siguiente("estado:" + std::to_string(espera_s).substr(0, 3));
  }
  Respuesta esperar(const TvEmparejado&, const std::string&, const std::string&, int64_t v) override {
    return siguiente("esperar:" + std::to_string(v));
  }
  // Answers at once with an echo of the order. It neither takes a queued reply nor enters the log,
  // so an order cannot upset the script of the polls.
  Respuesta repro(const TvEmparejado&, const std::string&, const std::string&, const std::string& que,
                  const Json& datos) override {
    return Json{{"ok", true}, {"que", que}, {"datos", datos}};
  }

  // A reply may be queued before anyone asks. Whichever of estado or esperar comes next takes it,
  // so tests with two loops depend on who calls first.
  void dar(Respuesta r) {
    std::lock_guard l(m_);
    cola_.push_back(std::move(r));
    cv_.notify_all();
  }
  // Closing is final. Replies still queued are handed out first, and after them a call gets a
  // plain failure without blocking.
  void cerrar() {
    std::lock_guard l(m_);
    cerrado_ = true;
    cv_.notify_all();
  }
  std::vector<std::string> llamadas() const {
    std::lock_guard l(m_);
    return llamadas_;
  }

 private:
  Respuesta siguiente(std::string que) {
    std::unique_lock l(m_);
    // Logged before the wait, so a call that is still blocked already counts in llamadas(). Tests
    // rely on this to know that the loop has finished with the previous reply.
    llamadas_.push_back(std::move(que));
    cv_.wait(l, [&] { return cerrado_ || !cola_.empty(); });
    if (cola_.empty()) return Json{{"ok", false}};
    auto r = std::move(cola_.front());
    cola_.pop_front();
    return r;
  }

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<Respuesta> cola_;
  std::vector<std::string> llamadas_;
  bool cerrado_ = false;
};

Json jugando(int64_t v, int64_t id) {
  return Json{{"ok", true}, {"v", v}, {"repro", {{"tipo", "pelicula"}, {"id", id}, {"jugando", true}}}, {"ocupado", false}};
}

class SeguidorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Returns at once, so retry pauses of several seconds cost no time and can still be checked by
    // length and order.
    entorno.dormir_ms = [this](double ms) {
      std::lock_guard l(m);
      dormidas.push_back(int64_t(ms));
    };
    // The callback is dropped, so no timer fires in these tests; its delay is all that is kept.
    entorno.crear_timer = [this](double ms, std::function<void()>) {
      std::lock_guard l(m);
      timers.push_back(ms);
      return std::function<void()>([] {});
    };
    entorno.recordar_envio = [this](const std::string& id, int64_t) {
      std::lock_guard l(m);
      recordados.push_back(id);
    };
    entorno.registrar = [this](const std::string& linea) {
      std::lock_guard l(m);
      registro.push_back(linea);
    };
  }

  // Called from the test body and not from SetUp, because some tests build s with their own
  // callback and thread launcher.
  void crear() {
    s = std::make_unique<control_tv::Seguidor>(
        api, "pc1", "cuenta1",
        [this](const std::vector<control_tv::VistaTv>& v) {
          // The callback may run on the thread that called s. A test must therefore not hold m
          // while it makes a change in s, or it would deadlock on this lock.
          std::lock_guard l(m);
          listas.push_back(v);
        },
        hilos.lanzar(), entorno);
  }

  // The order matters. parar makes the generation old before any blocked call returns, cerrar then
  // releases the loops waiting in siguiente, and only after that can they be joined; joining first
  // would hang.
  void TearDown() override {
    if (s) s->parar();
    api->cerrar();
    hilos.unir();
  }

  size_t n_listas() {
    std::lock_guard l(m);
    return listas.size();
  }
  std::vector<control_tv::VistaTv> ultima() {
    std::lock_guard l(m);
    return listas.empty() ? std::vector<control_tv::VistaTv>{} : listas.back();
  }

  std::shared_ptr<ApiGuion> api = std::make_shared<ApiGuion>();
  control_tv::Entorno entorno;
  std::unique_ptr<control_tv::Seguidor> s;
  TvEmparejado tv{"tv1", "Kuvo · Sala", std::string(64, 'a'), "192.168.1.5", 47817};

  fakes::HilosPrueba hilos;
  std::mutex m;
  std::vector<std::vector<control_tv::VistaTv>> listas;
  std::vector<int64_t> dormidas;
  std::vector<double> timers;
  std::vector<std::string> recordados;
  std::vector<std::string> registro;
};

// iniciar and parar each add one to the generation, so work begun under 1 stays stale after a
// restart, which is already 3. The number alone does not decide: after parar the generation is 2
// and vigente(2) is still false.
TEST_F(SeguidorTest, GeneracionesDeIniciarYParar) {
  crear();
  EXPECT_FALSE(s->activo());
  EXPECT_TRUE(s->vistas().empty());
  EXPECT_TRUE(s->vigente(0));
  EXPECT_FALSE(s->vigente(1));
  s->iniciar({tv, TvEmparejado{"sin", "TV", "", "", 1}});
  EXPECT_TRUE(s->activo());
  EXPECT_EQ(s->generacion(), 1);
  s->parar();
  EXPECT_FALSE(s->activo());
  EXPECT_EQ(s->generacion(), 2);
  EXPECT_FALSE(s->vigente(2));
  s->iniciar({tv});
  EXPECT_EQ(s->generacion(), 3);
  EXPECT_FALSE(s->vigente(1));
  EXPECT_TRUE(s->vigente(3));
}

TEST_F(SeguidorTest, EnvioEnPausaSeSigueAlIniciar) {
  crear();
  const auto prov = control_tv::foto_provisional("canal", Json{{"id", 12}}, "Canal 12", tv.nombre);
  // Following before iniciar shows the provisional view and remembers the TV, but sends no request
  // yet.
  s->seguir(tv, true, -1, prov);
  ASSERT_EQ(s->vistas().size(), 1u);
  EXPECT_TRUE(s->vistas()[0].provisional);
  EXPECT_EQ(recordados, std::vector<std::string>{"tv1"});
  EXPECT_TRUE(api->llamadas().empty());

  // The start probe finds nothing playing yet: the pending TV is still followed with a grace.
  api->dar(Json{{"ok", true}, {"v", 1}, {"repro", nullptr}, {"ocupado", false}});
  s->iniciar({tv});
  // The second call proves that the first reply was used up. It then blocks on an empty queue, so
  // the view is sure to be still provisional below.
  ASSERT_TRUE(soporte::esperar([&] { return api->llamadas().size() >= 2; }));
  EXPECT_EQ(api->llamadas()[0], "estado:1.2");
  EXPECT_EQ(api->llamadas()[1], "estado:6.0");
  EXPECT_TRUE(s->vistas()[0].provisional);

  // The TV reports the channel: the view turns real and the loop long-polls from its version.
  api->dar(Json{{"ok", true}, {"v", 2}, {"repro", {{"tipo", "vivo"}, {"id", 12}, {"jugando", true}}}});
  ASSERT_TRUE(soporte::esperar([&] { return api->llamadas().size() >= 3; }));
  EXPECT_EQ(api->llamadas()[2], "esperar:2");
  const auto v = s->vistas();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_FALSE(v[0].provisional);
  EXPECT_EQ(v[0].version, 2);
  EXPECT_EQ(v[0].foto.tipo, TipoItem::vivo);
}

// One good reply creates the view, then four failures follow. The first three are followed by
// pauses of 2, 5 and 10 seconds; the fourth removes the view and ends the loop.
TEST_F(SeguidorTest, FallosSeguidosOcultanYTerminan) {
  crear();
  s->iniciar({tv});
  s->seguir(tv, false);
  api->dar(jugando(1, 5));
  ASSERT_TRUE(soporte::esperar([&] { return s->vistas().size() == 1; }));
  for (int i = 0; i < 4; ++i) api->dar(enviar_tv::fallo());
  ASSERT_TRUE(soporte::esperar([&] { return api->llamadas().size() == 5; }));
  ASSERT_TRUE(soporte::esperar([&] { return s->vistas().empty(); }));
  // The TV's loop has returned (the periodic probe runs until the end): nothing more may come.
  ASSERT_TRUE(soporte::esperar([&] { return hilos.terminados() >= 1; }, soporte::PLAZO, "el fin del bucle del televisor"));
  // The version stays at 1 through the failures, so a retry asks again from the last state that
  // was read.
  EXPECT_EQ(api->llamadas(), std::vector<std::string>({"estado:6.0", "esperar:1", "esperar:1", "esperar:1", "esperar:1"}));
  std::lock_guard l(m);
  EXPECT_EQ(dormidas, (std::vector<int64_t>{2000, 5000, 10000}));
}

TEST_F(SeguidorTest, RechazoDeFirmaTerminaSinReintentos) {
  crear();
  s->iniciar({tv});
  // With a known version the loop skips estado and starts with the long poll, here esperar:7.
  s->seguir(tv, false, 7);
  api->dar(Json{{"ok", false}, {"error", "x"}, {"motivo", "Firma"}});
  ASSERT_TRUE(soporte::esperar([&] { return hilos.lanzados() >= 2; }));
  // Both the start probe (nothing to probe here) and the TV's loop have returned.
  ASSERT_TRUE(soporte::esperar([&] { return !api->llamadas().empty() && hilos.terminados() >= 2; }, soporte::PLAZO,
                               "el fin del bucle del televisor"));
  EXPECT_EQ(api->llamadas(), std::vector<std::string>({"esperar:7"}));
  std::lock_guard l(m);
  EXPECT_TRUE(dormidas.empty());
}

// The id "doce" is not a number, so the reply with version 3 gives no view and one log line. Its
// version is still taken: the next poll asks from 3, not again from 2, which would bring the same
// reply back.
TEST_F(SeguidorTest, EstadoIlegibleNoCortaElBucle) {
  crear();
  s->iniciar({tv});
  s->seguir(tv, false, 1);
  api->dar(jugando(2, 5));
  ASSERT_TRUE(soporte::esperar([&] { return s->vistas().size() == 1; }));
  api->dar(Json{{"ok", true}, {"v", 3}, {"repro", {{"id", "doce"}}}});
  api->dar(jugando(4, 6));
  ASSERT_TRUE(soporte::esperar([&] { return !s->vistas().empty() && s->vistas()[0].foto.id == 6; }));
  // The next long poll follows the view; it may come a moment after it.
  ASSERT_TRUE(soporte::esperar([&] { return api->llamadas().size() >= 4; }));
  EXPECT_EQ(api->llamadas(), std::vector<std::string>({"esperar:1", "esperar:2", "esperar:3", "esperar:4"}));
  std::lock_guard l(m);
  EXPECT_EQ(registro.size(), 1u);
}

// Asked from version 2, the TV answers 2 at once, so the loop pauses 2000 ms. The reply with
// version 3 is news and adds no pause. Without the pause, a TV that does not hold its long polls
// would be asked in a tight loop.
TEST_F(SeguidorTest, RespuestaRapidaSinCambioPausa) {
  crear();
  s->iniciar({tv});
  s->seguir(tv, false, 2);
  api->dar(jugando(2, 5));
  api->dar(jugando(3, 5));
  ASSERT_TRUE(soporte::esperar([&] { return api->llamadas().size() >= 3; }));
  std::lock_guard l(m);
  EXPECT_EQ(dormidas, std::vector<int64_t>{2000});
}

TEST_F(SeguidorTest, OrdenarDevuelveLaRespuesta) {
  crear();
  const auto r = s->ordenar(tv, "ir", Json{{"ms", 90000}});
  EXPECT_EQ(r["que"], "ir");
  EXPECT_EQ(r["datos"].dump(), R"({"ms":90000})");
  // An order to a TV that is not followed does not start following it.
  EXPECT_TRUE(s->vistas().empty());
}

TEST_F(SeguidorTest, LaUltimaListaEsLaMasNueva) {
  // The first change's callback is slow to post; a second change on another thread meanwhile
  // must not be overtaken by the older list.
  std::atomic<int> llamadas{0};
  // The launcher drops its tasks, so no loop runs and the lists come from the two seguir calls
  // alone.
  s = std::make_unique<control_tv::Seguidor>(
      api, "pc1", "c",
      [&](const std::vector<control_tv::VistaTv>& v) {
        // The first callback waits up to 300 ms for another list to arrive. If callbacks could
        // overlap, the list of two would be stored first and this older list of one would end up
        // last. The wait is done without m, which n_listas and the other callback need.
        if (++llamadas == 1) soporte::esperar([&] { return n_listas() > 0; }, std::chrono::milliseconds(300));
        std::lock_guard l(m);
        listas.push_back(v);
      },
      [](std::function<void()>) {}, entorno);
  const auto prov = control_tv::foto_provisional("canal", Json{{"id", 1}}, "", "TV");
  std::thread primero([&] { s->seguir(tv, true, -1, prov); });
  // Makes sure the first change is already inside its callback before the second one starts.
  ASSERT_TRUE(soporte::esperar([&] { return llamadas > 0; }));
  TvEmparejado otro = tv;
  otro.id = "tv2";
  s->seguir(otro, true, -1, prov);
  primero.join();
  ASSERT_EQ(s->vistas().size(), 2u);
  EXPECT_EQ(ultima().size(), 2u);
}

// The exception must stay inside seguir and quitar, and the change must hold all the same.
// Removing an unknown id leads up to the real removal and must not throw either.
TEST_F(SeguidorTest, AlCambiarQueFallaNoPierdeLaVista) {
  s = std::make_unique<control_tv::Seguidor>(
      api, "pc1", "c", [](const std::vector<control_tv::VistaTv>&) { throw std::runtime_error("x"); },
      [](std::function<void()>) {}, entorno);
  s->seguir(tv, true, -1, control_tv::foto_provisional("canal", Json{{"id", 1}}, "", "TV"));
  EXPECT_EQ(s->vistas().size(), 1u);
  s->quitar("otro");
  s->quitar(tv.id);
  EXPECT_TRUE(s->vistas().empty());
}

}  // namespace
