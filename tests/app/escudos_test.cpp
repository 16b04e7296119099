// The crest and logo cache against a loopback picture host.
#include "entorno_nucleo.h"

#include "app/cola.h"
#include "app/trabajos.h"
#include "app/ventana/cache_escudos.h"
#include "fakes/servidor_falso.h"
#include "imagen/imagen.h"
#include "soporte/esperar.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using app::CacheEscudos;

// Wires the cache so that the test thread plays the part of the UI: three workers load, al_ui()
// puts their results in q, and nothing reaches the cache until esperar() runs it. ConHost's
// TearDown waits for the workers before the cache is destroyed with the fixture.
class Escudos : public nucleo::ConHost {
 protected:
  void SetUp() override {
    ConHost::SetUp();
    cache = std::make_unique<CacheEscudos>(CacheEscudos::Config{
        tmp.ruta() / "imagenes", pool_de(3), al_ui(), [] { return std::string("okhttp/4.9.0"); }, [this] { return monotono; }});
  }

  // Runs the next call that came back from a worker (one load ended).
  void esperar() {
    std::optional<std::function<void()>> t;
    // The condition itself takes the call out of the queue and keeps it in t. On a timeout the
    // assertion returns from here, before the empty optional is used.
    ASSERT_TRUE(soporte::esperar([&] { return (t = q.tomar()).has_value(); }, soporte::PLAZO, "el fin de una carga"));
    (*t)();
  }
  // The clock the cache reads, in seconds; a test moves time forward by changing it.
  double monotono = 50.0;
  std::unique_ptr<CacheEscudos> cache;
};

TEST_F(Escudos, DosLadosDosEntradasUnArchivo) {
  srv.responder("/e.png", png(imagen::Imagen(400, 200, imagen::Color{0, 90, 200, 255})));
  const std::string url = srv.url("/e.png");
  int cbs = 0;
  EXPECT_FALSE(cache->foto(url, 22, [&] { ++cbs; }));
  // The first load for this key is still pending, so this callback is dropped: had it run, cbs
  // would be 101 and not 1.
  EXPECT_FALSE(cache->foto(url, 22, [&] { cbs += 100; })) << "una carga por clave";
  esperar();
  auto f22 = cache->foto(url, 22);
  ASSERT_TRUE(f22);
  EXPECT_EQ(std::make_pair(f22->ancho(), f22->alto()), std::make_pair(22, 11));
  EXPECT_EQ(cbs, 1);
  cache->foto(url, 34, [&] { ++cbs; });
  esperar();
  EXPECT_EQ(cache->foto(url, 34)->ancho(), 34);
  EXPECT_EQ(cbs, 2);
  EXPECT_EQ(cache->en_memoria(), 2u);
  EXPECT_EQ(pedidas("/e.png"), 1u) << "el segundo lado sale del disco";
  const auto disco = imagen::leer(cache->archivo(url));
  // The disk keeps one copy per address, shrunk to a longest side of 160: 400 × 200 becomes 160 ×
  // 80. That copy serves the 34 side without a second request.
  EXPECT_EQ(std::make_pair(disco.ancho(), disco.alto()), std::make_pair(160, 80));
  EXPECT_EQ(cache->archivo(url).filename().string().size(), 24u + 4u);
}

TEST_F(Escudos, RecortaElBordeTransparente) {
  struct Caso {
    const char* nombre;
    int alfa_suelto;  // alpha of a lone pixel at (2, 2)
    int ancho, alto;
  };
  // The opaque block covers columns 10 to 29 and rows 15 to 24, so 20 × 10. Once the lone pixel at
  // (2, 2) counts, the box runs from 2 to 29 and from 2 to 24, so 28 × 23. The side asked for,
  // 200, is larger than both, and the picture is not enlarged to it.
  const Caso casos[] = {
      {"alfa 16 cuenta como transparente", 16, 20, 10},
      {"alfa 17 se ve", 17, 28, 23},
  };
  for (const auto& c : casos) {
    imagen::Imagen im(40, 40, imagen::Color{0, 0, 0, 0});
    for (int y = 15; y < 25; ++y)
      for (int x = 10; x < 30; ++x) im.poner(x, y, imagen::Color{250, 250, 0, 255});
    im.poner(2, 2, imagen::Color{250, 0, 0, static_cast<std::uint8_t>(c.alfa_suelto)});
    const std::string ruta = "/t" + std::to_string(c.alfa_suelto) + ".png";
    srv.responder(ruta, png(im));
    cache->foto(srv.url(ruta), 200);
    esperar();
    auto f = cache->foto(srv.url(ruta), 200);
    ASSERT_TRUE(f) << c.nombre;
    EXPECT_EQ(std::make_pair(f->ancho(), f->alto()), std::make_pair(c.ancho, c.alto)) << c.nombre;
  }
}

TEST_F(Escudos, FallosYReintentos) {
  fakes::Guion e503;
  e503.estado = 503;
  srv.responder("/503", e503);
  fakes::Guion basura;
  basura.cuerpo = "no soy una imagen";
  srv.responder("/basura", basura);
  struct Caso {
    const char* nombre;
    const char* ruta;
    bool recordada;  // remembered as failed: never asked again in this run
  };
  const Caso casos[] = {
      {"404 se pide una vez", "/no_existe", true},
      {"datos que no son imagen", "/basura", true},
      {"503 se pide otra vez tras la espera", "/503", false},
  };
  for (const auto& c : casos) {
    const std::string url = srv.url(c.ruta);
    int cbs = 0;
    cache->foto(url, 30, [&] { ++cbs; });
    esperar();
    EXPECT_EQ(cbs, 0) << c.nombre << ": sin imagen no hay aviso";
    EXPECT_FALSE(cache->foto(url, 30)) << c.nombre;
    EXPECT_EQ(pedidas(c.ruta), 1u) << c.nombre << ": ni repintar vuelve a pedir";
    // Moves the clock just past the retry wait, so that only a remembered failure can still hold
    // back a request.
    monotono += app::REINTENTO_S + 1;
    cache->foto(url, 30);
    // A remembered failure starts no load, so waiting for one would run into the time limit.
    if (!c.recordada) esperar();
    EXPECT_EQ(pedidas(c.ruta), c.recordada ? 1u : 2u) << c.nombre;
  }
  // The two remembered failures take an entry each; the 503 leaves none, which is what lets it be
  // asked for again.
  EXPECT_EQ(cache->en_memoria(), 2u);
  for (const char* u : {"ftp://127.0.0.1/e.png", ""}) EXPECT_FALSE(cache->foto(u, 30));
  EXPECT_EQ(pools[0]->en_cola(), 0u);
}

TEST_F(Escudos, LaMemoriaGuarda1500YSueltaLas500MasViejas) {
  auto url = [&](int i) { return srv.url("/nada?i=" + std::to_string(i)); };
  for (int i = 0; i <= static_cast<int>(CacheEscudos::MAX_MEMORIA); ++i) cache->foto(url(i), 20);
  // One wait per load, because esperar() runs a single returned call.
  for (std::size_t n = 0; n <= CacheEscudos::MAX_MEMORIA; ++n) esperar();
  ASSERT_EQ(cache->en_memoria(), CacheEscudos::MAX_MEMORIA + 1);
  cache->foto(url(9999), 20);
  esperar();
  // The memory held 1501 entries, one over the limit, so storing a new one first drops 500: 1501 -
  // 500 + 1 = 1002. Going over the limit alone drops nothing until the next store.
  EXPECT_EQ(cache->en_memoria(), 1002u);
  EXPECT_FALSE(cache->foto(url(499), 20));
}

TEST_F(Escudos, UnAvisoQueFallaNoImpideGuardar) {
  srv.responder("/e.png", png(imagen::Imagen(10, 10, imagen::Color{1, 2, 3, 255})));
  // The callback throws inside the call that esperar() runs; the exception must stay in the cache,
  // and the picture must be kept all the same.
  cache->foto(srv.url("/e.png"), 10, [] { throw std::runtime_error("falla"); });
  esperar();
  EXPECT_TRUE(cache->foto(srv.url("/e.png"), 10));
}

TEST(PodaDeEscudos, TreintaDias) {
  nucleo::Temporal tmp;
  // One reading of the clock dates the files and is also the time given to the pruning, so the
  // ages are exact however long the test takes.
  const auto ahora = std::chrono::system_clock::now();
  const double ahora_s = std::chrono::duration<double>(ahora.time_since_epoch()).count();
  struct Caso {
    const char* nombre;
    int dias;
    bool queda;
  };
  const Caso casos[] = {{"hace 31 días", 31, false}, {"hace 29 días", 29, true}, {"de hoy", 0, true}};
  for (const auto& c : casos) {
    const fs::path p = tmp.ruta() / (std::string(c.nombre) + ".png");
    // The temporary stream closes at the end of this statement, so the write cannot touch the
    // file's time after it is set below.
    std::ofstream(p) << "x";
    fs::last_write_time(p, std::chrono::file_clock::from_sys(ahora - std::chrono::hours(24 * c.dias)));
  }
  CacheEscudos::podar_imagenes(tmp.ruta(), ahora_s);
  for (const auto& c : casos) EXPECT_EQ(fs::exists(tmp.ruta() / (std::string(c.nombre) + ".png")), c.queda) << c.nombre;
  CacheEscudos::podar_imagenes(tmp.ruta() / "no_existe", ahora_s);  // no folder: nothing happens
}

}  // namespace
