// Other names of a title from the back end's `ficha` function, against a fake back end.
#include "inicio/ficha_extra.h"

#include "fakes/servidor_falso.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Each test has its own fake server, and SetUp clears the remembered names, which live outside the
// fixture and would otherwise answer a later test without any request.
class Alias : public ::testing::Test {
 protected:
  void SetUp() override { ficha_extra::olvidar(); }
  std::vector<fakes::Registro> pedidas() const {
    std::vector<fakes::Registro> r;
    for (auto& p : be.peticiones())
      if (p.ruta == "/functions/v1/ficha") r.push_back(p);
    return r;
  }
  // The handler keeps copies of the body and status because it runs when a request arrives, after
  // this call has returned.
  void responder(std::string cuerpo, int estado = 200) {
    be.responder("/functions/v1/ficha", [cuerpo, estado](const fakes::Registro&) {
      fakes::Guion g;
      g.estado = estado;
      g.tipo = "application/json";
      g.cuerpo = cuerpo;
      return g;
    });
  }
  std::string url() const { return be.url("/functions/v1/ficha"); }
  fakes::ServidorFalso be;
};

TEST_F(Alias, NombresDeLaRespuesta) {
  responder(R"({"ok": true, "nombres": [" El Señor de los Anillos ", 3, "", "La casa de papel", "Money Heist",
               "Money Heist", "A","B","C","D","E","F","G","H","I"]})");
  const auto r = ficha_extra::alias("  la casa de papel ", url());
  // The number, the empty text, the repeated "Money Heist" and the searched title itself drop out.
  // Eleven names remain and the list stops at ten, so "I" is lost.
  EXPECT_EQ(r, (std::vector<std::string>{"El Señor de los Anillos", "Money Heist", "A", "B", "C", "D", "E", "F", "G", "H"}));
  auto p = pedidas();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].metodo, "GET");
  EXPECT_EQ(p[0].consulta, (red::Parametros{{"alias", "la casa de papel"}})) << "only the search text is sent";
  // Remembered for the normalised text.
  EXPECT_EQ(ficha_extra::alias("LA CASA DE PAPEL", url()), r);
  EXPECT_EQ(pedidas().size(), 1u);
}

TEST_F(Alias, FallosNoDanNombres) {
  struct Caso {
    const char* cuerpo;
    int estado;
  };
  // In order: a good body under status 500, an array where an object is expected, a text where the
  // list is expected, and a body that does not parse.
  for (const auto& c : {Caso{R"({"nombres": ["x y"]})", 500}, Caso{"[]", 200}, Caso{R"({"nombres": "x"})", 200},
                        Caso{"no es json", 200}}) {
    // Every case searches the same text, so an answer remembered from one would hide the next.
    ficha_extra::olvidar();
    responder(c.cuerpo, c.estado);
    EXPECT_TRUE(ficha_extra::alias("spiderman", url()).empty()) << c.cuerpo;
  }
  const auto antes = pedidas().size();
  EXPECT_TRUE(ficha_extra::alias("ab", url()).empty()) << "under 3 characters nothing is asked";
  EXPECT_EQ(pedidas().size(), antes);
  // A refusal is not remembered: the next search asks again.
  responder(R"({"ok": false, "nombres": ["Otra"]})");
  EXPECT_EQ(ficha_extra::alias("titulo largo", url()), (std::vector<std::string>{"Otra"}));
  EXPECT_EQ(ficha_extra::alias("titulo largo", url()), (std::vector<std::string>{"Otra"}));
  EXPECT_EQ(pedidas().size(), antes + 2);
  // No back end configured: nothing is sent anywhere.
  EXPECT_TRUE(ficha_extra::alias("titulo largo", "https://backend.kuvotv.invalid/functions/v1/ficha").empty());
}

TEST_F(Alias, DosPeticionesALaVez) {
  std::atomic<int> dentro{0}, maximo{0};
  be.responder("/functions/v1/ficha", [&](const fakes::Registro&) {
    const int n = ++dentro;
    int m = maximo.load();
    // A failed exchange reloads m, so the loop ends once this thread has stored n or another has
    // stored at least as much.
    while (n > m && !maximo.compare_exchange_weak(m, n)) {
    }
    // Paces the fake: each answer is held so that the requests overlap if they can.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Lowered before the answer leaves, so a request that starts once this one is answered is not
    // counted together with it.
    --dentro;
    fakes::Guion g;
    g.cuerpo = R"({"nombres": ["x"]})";
    return g;
  });
  std::vector<std::thread> hilos;
  // The texts differ so that none is answered from memory.
  for (int i = 0; i < 5; ++i) hilos.emplace_back([this, i] { ficha_extra::alias("texto numero " + std::to_string(i), url()); });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(pedidas().size(), 5u);
  // An upper bound only: on a slow machine the requests may never overlap, and the test must still
  // pass.
  EXPECT_LE(maximo.load(), 2);
}

}  // namespace
