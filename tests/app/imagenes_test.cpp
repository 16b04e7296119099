// The picture cache and the broken-cover memory against a loopback picture host.
#include "entorno_nucleo.h"

#include "app/cola.h"
#include "app/trabajos.h"
#include "app/ventana/imagenes.h"
#include "app/ventana/rotas.h"
#include "fakes/servidor_falso.h"
#include "imagen/imagen.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::CacheImagenes;
using app::TamImagen;
using Estado = app::CacheImagenes::Estado;

imagen::Imagen roja(int w, int h) { return imagen::Imagen(w, h, imagen::Color{200, 40, 40, 255}); }

// The cache runs against the loopback host with both of its clocks in the test's hands: epoca ages
// the broken-cover marks and monotono ages the retry waits, so no case has to sleep through
// either.
class Imagenes : public nucleo::ConHost {
 protected:
  void SetUp() override {
    ConHost::SetUp();
    rotas = std::make_unique<app::Rotas>(tmp.ruta(), app::Rotas::Programar{}, std::chrono::milliseconds(100),
                                         [this] { return epoca.load(); });
    // The cache gets a plain pointer to rotas, so rotas is made first. The member order below
    // keeps this true at the end, since cache is declared last and destroyed first.
    cache = std::make_unique<CacheImagenes>(CacheImagenes::Config{
        tmp.ruta() / "caratulas", pool_de(4), pool_de(2), pool_de(4), rotas.get(), al_ui(),
        [] { return std::string("VLC/3.0.20 LibVLC/3.0.20"); }, [this] { return monotono; }});
  }

  // Waits for the fetch of a key to end.
  Estado esperar(const std::string& url, const TamImagen& tam) {
    // The wait ends on any state but pendiente. A key that nobody asked for is ausente, so it
    // returns at once instead of waiting.
    drenar_hasta([&] { return cache->estado(url, tam) != Estado::pendiente; });
    return cache->estado(url, tam);
  }
  std::atomic<double> epoca{1'700'000'000.0};
  double monotono = 1000.0;
  std::unique_ptr<app::Rotas> rotas;
  std::unique_ptr<CacheImagenes> cache;
};

TEST_F(Imagenes, AciertosTamanosYCopiasEnDisco) {
  srv.responder("/a.png", png(roja(300, 200)));
  const std::string url = srv.url("/a.png");
  int cbs = 0;
  EXPECT_FALSE(cache->imagen(url, TamImagen::lado(46), [&] { ++cbs; }));
  // The odd step of 100 shows who was called: 1 + 100 = 101 means that each callback ran once,
  // while 1 or 100 alone would mean a lost one.
  EXPECT_FALSE(cache->imagen(url, TamImagen::lado(46), [&] { cbs += 100; })) << "ya pendiente";
  ASSERT_EQ(esperar(url, TamImagen::lado(46)), Estado::lista);
  EXPECT_EQ(cbs, 101) << "one fetch, and both callers hear of it";
  EXPECT_EQ(pedidas("/a.png"), 1u);
  auto f = cache->imagen(url, TamImagen::lado(46));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ancho(), 46);
  // Only the longer side is pinned. 300x200 brought to 46 wide is about 30.7 high, and the
  // rounding is left to the scaler.
  EXPECT_LE(f->alto(), 46);
  EXPECT_FALSE(fs::exists(cache->disco_ruta(url))) << "un logo pequeño no deja copia";

  EXPECT_FALSE(cache->imagen(url, TamImagen::lado(600)));
  ASSERT_EQ(esperar(url, TamImagen::lado(600)), Estado::lista);
  EXPECT_EQ(cache->imagen(url, TamImagen::lado(600))->ancho(), 300) << "nunca se agranda";

  // The source is 3:2 and the box 2:3, yet the result must measure exactly 150x225, unlike the
  // lado sizes, which follow the source's shape.
  const TamImagen caja = TamImagen::caja(150, 225, "#101010");
  EXPECT_FALSE(cache->imagen(url, caja));
  ASSERT_EQ(esperar(url, caja), Estado::lista);
  f = cache->imagen(url, caja);
  EXPECT_EQ(std::make_pair(f->ancho(), f->alto()), std::make_pair(150, 225));
  // The disk holds the bytes as served, not the scaled picture, and its name depends on the
  // address alone. That is what lets one copy serve other sizes.
  EXPECT_EQ(nucleo::leer(cache->disco_ruta(url)), png(roja(300, 200)).cuerpo);
  EXPECT_EQ(cache->disco_ruta(url).filename(), app::sha1_hex(url));

  // Another box of the same address opens from the disk copy.
  const auto antes = pedidas("/a.png");
  // Checks that this box is not in memory yet; otherwise the unchanged request count below would
  // prove nothing about the disk copy.
  ASSERT_EQ(esperar(url, TamImagen::caja(90, 60)), Estado::ausente);
  cache->imagen(url, TamImagen::caja(90, 60));
  ASSERT_EQ(esperar(url, TamImagen::caja(90, 60)), Estado::lista);
  EXPECT_EQ(pedidas("/a.png"), antes);
}

TEST_F(Imagenes, FallosMarcasYReintentos) {
  fakes::Guion no_imagen;
  no_imagen.cuerpo = "hola";
  fakes::Guion cortada = png(roja(64, 64));
  cortada.cortar_en = 10;
  fakes::Guion grande;
  // One byte over the limit. A body of exactly TOPE_IMAGEN is still accepted, as
  // CopiaEnDiscoSoloBajoElTope shows.
  grande.cuerpo.assign(app::TOPE_IMAGEN + 1, 'x');
  fakes::Guion error503;
  error503.estado = 503;
  srv.responder("/ok.png", png(roja(20, 20)));
  srv.responder("/txt", no_imagen);
  srv.responder("/cortada", cortada);
  srv.responder("/grande", grande);
  srv.responder("/503", error503);
  srv.redirigir("/a_ftp", "ftp://127.0.0.1/x.png");
  srv.redirigir("/a_ok", srv.url("/ok.png"));

  // How long rotas must hold the address as broken after the fetch: not at all, 604800 seconds or
  // 600 seconds.
  enum Marca { ninguna, siete_dias, diez_minutos };
  struct Caso {
    const char* nombre;
    const char* ruta;
    TamImagen tam;
    Estado estado;
    // Callbacks expected from the first call. A small picture whose transfer breaks gives 0: it
    // goes back to ausente and its caller hears nothing.
    int cbs;
    Marca marca;
    bool vuelve_a_pedir;  // a second call right away fetches again
  };
  // Both the kind of failure and the size decide the mark. A 404 lasts seven days and a 503 or a
  // broken transfer ten minutes, but lado(149) leaves none where lado(150) does. A caja of 100x100
  // is marked although both its sides are under 150.
  const Caso casos[] = {
      {"404 en el muro", "/no_existe", TamImagen::poster(), Estado::fallida, 1, siete_dias, false},
      {"503 en una carátula", "/503", TamImagen::lado(150), Estado::fallida, 1, diez_minutos, false},
      {"404 de un logo pequeño no se marca", "/no_existe_2", TamImagen::lado(149), Estado::fallida, 1, ninguna, false},
      {"un cuerpo que no es imagen", "/txt", TamImagen::lado(44), Estado::fallida, 1, ninguna, false},
      {"sobre el tope de bytes", "/grande", TamImagen::lado(44), Estado::fallida, 1, ninguna, false},
      {"redirección a una dirección que no es http", "/a_ftp", TamImagen::lado(44), Estado::fallida, 1, ninguna,
       false},
      {"redirección a http", "/a_ok", TamImagen::lado(44), Estado::lista, 1, ninguna, false},
      {"falla de transporte, pequeña: espera y nada", "/cortada", TamImagen::lado(44), Estado::ausente, 0, ninguna,
       false},
      {"falla de transporte, grande: 10 minutos", "/cortada", TamImagen::caja(100, 100), Estado::fallida, 1,
       diez_minutos, false},
  };
  for (const auto& c : casos) {
    const std::string url = srv.url(c.ruta);
    // The poster row needs this: a poster whose address is not visible is dropped without a
    // request and would end as ausente, not fallida.
    cache->visible(url);
    int cbs = 0;
    cache->imagen(url, c.tam, [&] { ++cbs; });
    EXPECT_EQ(esperar(url, c.tam), c.estado) << c.nombre;
    EXPECT_EQ(cbs, c.cbs) << c.nombre;
    const double ahora = epoca;
    switch (c.marca) {
      case ninguna:
        EXPECT_FALSE(rotas->es_rota(url)) << c.nombre;
        break;
      case siete_dias:
        // One second on each side of the expiry, 604800, so a mark that is too short or too long
        // fails. The ten-minute case does the same around 600.
        epoca = ahora + 604799;
        EXPECT_TRUE(rotas->es_rota(url)) << c.nombre;
        epoca = ahora + 604801;
        EXPECT_FALSE(rotas->es_rota(url)) << c.nombre;
        break;
      case diez_minutos:
        epoca = ahora + 599;
        EXPECT_TRUE(rotas->es_rota(url)) << c.nombre;
        epoca = ahora + 601;
        EXPECT_FALSE(rotas->es_rota(url)) << c.nombre;
        break;
    }
    // Back to the time of the first call, so that the second one comes right after it and not days
    // later.
    epoca = ahora;
    const auto pedidas_antes = pedidas(c.ruta);
    cache->imagen(url, c.tam, [&] { ++cbs; });
    esperar(url, c.tam);
    // The count is compared with the one taken just before, because /cortada is used by two rows
    // and already has requests from the first.
    EXPECT_EQ(pedidas(c.ruta) > pedidas_antes, c.vuelve_a_pedir) << c.nombre;
  }
  EXPECT_EQ(pedidas("/a_ftp"), 1u);

  // The small picture whose transfer broke is asked for again once its wait is over.
  const std::string url = srv.url("/cortada");
  const auto antes = pedidas("/cortada");
  // Only the monotonic clock moves. The wait of a small picture does not depend on epoca, which
  // stays where it was.
  monotono += app::REINTENTO_S + 1;
  cache->imagen(url, TamImagen::lado(44));
  esperar(url, TamImagen::lado(44));
  EXPECT_EQ(pedidas("/cortada"), antes + 1);
}

TEST_F(Imagenes, ElMuroNoPideLoQueYaNoSeVe) {
  srv.responder("/p.png", png(roja(150, 225)));
  const std::string url = srv.url("/p.png");
  int cbs = 0;
  cache->limpiar_visibles();
  cache->imagen(url, TamImagen::poster(), [&] { ++cbs; });
  // A dropped poster is ausente and not fallida, so the same key can be fetched as soon as its
  // address becomes visible.
  EXPECT_EQ(esperar(url, TamImagen::poster()), Estado::ausente);
  EXPECT_EQ(cbs, 0);
  EXPECT_EQ(pedidas("/p.png"), 0u);
  cache->visible(url);
  cache->imagen(url, TamImagen::poster(), [&] { ++cbs; });
  EXPECT_EQ(esperar(url, TamImagen::poster()), Estado::lista);
  EXPECT_EQ(cbs, 1);
}

TEST_F(Imagenes, CopiaEnDiscoSoloBajoElTope) {
  // Both bodies are shown, but only the one strictly below TOPE_IMAGEN leaves a disk copy.
  for (std::size_t tam : {app::TOPE_IMAGEN - 1, app::TOPE_IMAGEN}) {
    const std::string ruta = "/p" + std::to_string(tam);
    srv.responder(ruta, png(roja(60, 90), tam));
    const std::string url = srv.url(ruta);
    cache->imagen(url, TamImagen::caja(60, 90));
    EXPECT_EQ(esperar(url, TamImagen::caja(60, 90)), Estado::lista) << tam;
    EXPECT_EQ(fs::exists(cache->disco_ruta(url)), tam < app::TOPE_IMAGEN) << tam;
  }
}

TEST_F(Imagenes, LaMemoriaGuarda900YSueltaLas400MasViejas) {
  // The host has no answer set for /nada, so these fetches fail. Failures take room in memory just
  // as pictures do, and at side 30 they leave no broken mark.
  auto url = [&](int i) { return srv.url("/nada?i=" + std::to_string(i)); };
  std::vector<std::string> llegadas;  // in the order the results were stored
  for (int i = 0; i <= static_cast<int>(CacheImagenes::MAX_MEMORIA); ++i)
    cache->imagen(url(i), TamImagen::lado(30), [&, u = url(i)] { llegadas.push_back(u); });
  ASSERT_TRUE(drenar_hasta([&] { return llegadas.size() == CacheImagenes::MAX_MEMORIA + 1; }, 60000));
  // Going over the limit trims nothing by itself: the 901 results stay until the next one is
  // stored.
  ASSERT_EQ(cache->en_memoria(), CacheImagenes::MAX_MEMORIA + 1);
  cache->imagen(url(5000), TamImagen::lado(30));
  esperar(url(5000), TamImagen::lado(30));
  // Storing one more finds 901 entries, drops the 400 oldest and adds itself: 901 - 400 + 1 = 502.
  // By order of arrival, 0 to 399 are gone and 400 to 900 remain.
  EXPECT_EQ(cache->en_memoria(), 502u);
  for (std::size_t i : {std::size_t{0}, std::size_t{399}})
    EXPECT_EQ(cache->estado(llegadas[i], TamImagen::lado(30)), Estado::ausente) << i;
  for (std::size_t i : {std::size_t{400}, std::size_t{900}})
    EXPECT_EQ(cache->estado(llegadas[i], TamImagen::lado(30)), Estado::fallida) << i;
}

TEST(PodaDeCaratulas, SeQuedanLas1500MasNuevas) {
  nucleo::Temporal tmp;
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 1501; ++i) {
    // Starting at 10000 keeps the names equally long, so path order is also number order. Of the
    // two oldest files, f10000 sorts first and is the one to go.
    const fs::path p = tmp.ruta() / ("f" + std::to_string(10000 + i));
    std::ofstream(p) << "x";
    // The first two share the oldest time: the path decides between them.
    fs::last_write_time(p, base + std::chrono::seconds(i < 2 ? 0 : i));
  }
  CacheImagenes::podar(tmp.ruta(), CacheImagenes::MAX_DISCO);
  EXPECT_FALSE(fs::exists(tmp.ruta() / "f10000"));
  EXPECT_TRUE(fs::exists(tmp.ruta() / "f10001"));
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.ruta())) ++n;
  EXPECT_EQ(n, 1500u);
}

// --- broken-cover memory

class Rotas : public ::testing::Test {
 protected:
  // The saves are held here until the test runs them, as the window's timer would.
  std::unique_ptr<app::Rotas> nuevas() {
    return std::make_unique<app::Rotas>(
        tmp.ruta(),
        [this](std::chrono::milliseconds ms, std::function<void()> f) {
          EXPECT_EQ(ms, std::chrono::milliseconds(500));
          programadas.push_back(std::move(f));
        },
        std::chrono::milliseconds(500), [this] { return epoca.load(); });
  }
  void correr_programadas() {
    // The list is taken out before running, so a save that schedules another adds to a fresh list
    // and not to the one being walked.
    for (auto tareas = std::exchange(programadas, {}); auto& f : tareas) f();
  }
  // Gives null when the file is missing or cannot be read as JSON, so a size check fails instead
  // of throwing. The ordered type keeps the keys as written, which the order test relies on.
  nlohmann::ordered_json archivo() const {
    try {
      return texto::leer_json(nucleo::leer(tmp.ruta() / "caratulas_rotas2.json"));
    } catch (...) {
      return nullptr;
    }
  }

  nucleo::Temporal tmp;
  std::atomic<double> epoca{1'700'000'000.0};
  std::vector<std::function<void()>> programadas;
};

TEST_F(Rotas, LasMarcasDe404SobrevivenAlReinicioYLasOtrasNo) {
  {
    auto r = nuevas();
    for (int i = 0; i < 10; ++i) r->rota_marcar("http://x/" + std::to_string(i), true);
    r->rota_marcar("http://x/503", false);
    EXPECT_TRUE(r->es_rota("http://x/3"));
    EXPECT_TRUE(r->es_rota("http://x/503"));
    EXPECT_EQ(programadas.size(), 1u) << "una ráfaga, una escritura";
    correr_programadas();
    EXPECT_EQ(r->guardados(), 1u);
    r->rota_marcar("http://x/0", true);
    EXPECT_EQ(programadas.size(), 1u) << "una marca después del guardado programa otro";
    // This second save is discarded, so the file read below is the one written by the first.
    programadas.clear();
  }
  EXPECT_EQ(archivo().size(), 10u);
  EXPECT_EQ(nucleo::leer(tmp.ruta() / "caratulas_rotas2.json").find("\n"), std::string::npos);
  auto r = nuevas();
  EXPECT_TRUE(r->es_rota("http://x/9"));
  EXPECT_FALSE(r->es_rota("http://x/503"));
  EXPECT_FALSE(r->es_rota(""));
}

TEST_F(Rotas, ElArchivoGuardaLas4000QueMasDuranEnOrden) {
  auto r = nuevas();
  for (int i = 0; i < 4500; ++i) {
    // Marks one second apart have different expiries, so which ones last longest is settled: 500
    // to 4499, exactly 4000, with the longest first. Unlike the short marks in
    // MemoriaSobre4000SeVacia, the 404 marks are not emptied on passing 4000, or fewer would reach
    // the file.
    epoca = 1'700'000'000.0 + i;
    r->rota_marcar("http://x/" + std::to_string(i), true);
  }
  correr_programadas();
  const auto doc = archivo();
  ASSERT_EQ(doc.size(), 4000u);
  EXPECT_EQ(doc.begin().key(), "http://x/4499");
  EXPECT_EQ(doc.begin().value().get<double>(), 1'700'000'000.0 + 4499 + 604800);
  EXPECT_FALSE(doc.contains("http://x/499"));
  EXPECT_TRUE(doc.contains("http://x/500"));
}

TEST_F(Rotas, MemoriaSobre4000SeVacia) {
  auto r = nuevas();
  // Leaves 4001 marks. The size is checked before adding, so the 4001st found 4000 and was let in;
  // the next finds 4001, empties the memory and stays alone.
  for (int i = 0; i <= 4000; ++i) r->rota_marcar("http://t/" + std::to_string(i), false);
  EXPECT_TRUE(r->es_rota("http://t/0"));
  r->rota_marcar("http://t/nueva", false);
  EXPECT_FALSE(r->es_rota("http://t/0"));
  EXPECT_TRUE(r->es_rota("http://t/nueva"));
}

TEST_F(Rotas, ArchivosRarosYElArchivoViejo) {
  std::ofstream(tmp.ruta() / "caratulas_rotas.json") << "{}";
  std::ofstream(tmp.ruta() / "caratulas_rotas2.json")
      << R"({"http://a": 1800000000.5, "": 1800000000, "http://b": true, "http://c": "1800000000", "http://d": 1})";
  auto r = nuevas();
  EXPECT_FALSE(r->es_rota(""));
  EXPECT_TRUE(fs::exists(tmp.ruta() / "caratulas_rotas.json")) << "una dirección vacía no carga nada";
  EXPECT_TRUE(r->es_rota("http://a"));
  for (const char* u : {"http://b", "http://c", "http://d"}) EXPECT_FALSE(r->es_rota(u)) << u;
  // The file is loaded by the first question about a real address, and that load also removes the
  // old file.
  EXPECT_FALSE(fs::exists(tmp.ruta() / "caratulas_rotas.json"));

  // Valid JSON of the wrong shape, an array instead of an object, must load as no marks at all.
  std::ofstream(tmp.ruta() / "caratulas_rotas2.json", std::ios::trunc) << R"(["http://a"])";
  EXPECT_FALSE(nuevas()->es_rota("http://a"));
}

}  // namespace
