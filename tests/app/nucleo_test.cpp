// The main window's queue, worker pools, background jobs, text cleaning and error hook.
#include "entorno_nucleo.h"

#include "app/compartido.h"
#include "app/errores.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/sesion.h"
#include "red/http.h"
#include "soporte/pestillo.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using soporte::Pestillo;
using nucleo::modal_abierto;

TEST(Limpiar, FormasDeLasCredenciales) {
  struct Caso {
    const char* nombre;
    const char* user;
    const char* pwd;
    const char* texto;
    const char* esperado;
  };
  // Removing pepe before pepe123 would leave ***123, so the password has to go first. Matches are
  // taken left to right without overlap: in banana, ana is found at index 1 and the remaining na
  // stays, and seven a's hold two matches of aaa and one spare letter. A two-letter name such as
  // jo is replaced only between separators, so jorge keeps its start.
  const Caso casos[] = {
      {"las tres formas, contraseña con blanco y barra", "juan.p", "a b/c",
       "a b/c | a%20b%2Fc | a+b%2Fc | user=juan.p", "*** | *** | *** | user=***"},
      {"antes del inicio de sesión nada cambia", "", "", "password=x&user=y", "password=x&user=y"},
      {"la contraseña que contiene al usuario se quita primero", "pepe", "pepe123", "pepe123 y pepe",
       "*** y ***"},
      {"3 caracteres se quitan donde estén", "ana", "", "banana ana", "b***na ***"},
      {"menos de 3 solo donde están solos", "jo", "", "jorge /live/jo/xx/1.ts?u=jo&p=1",
       "jorge /live/***/xx/1.ts?u=***&p=1"},
      {"UTF-8 codificado por bytes", "", "ñandú12", "p=%C3%B1and%C3%BA12 ñandú12", "p=*** ***"},
      {"sin traslapes, de izquierda a derecha", "", "aaa", "aaaaaaa", "******a"},
  };
  for (const auto& c : casos) EXPECT_EQ(app::limpiar(c.texto, c.user, c.pwd), c.esperado) << c.nombre;
}

using Nucleo = nucleo::ConApp;

// Six threads post 300 closures each, and in each thread i = 50, 150 and 250 throw. The others
// must run in posting order per thread, each failure must be logged with the password masked, and
// the queue must go on working.
TEST_F(Nucleo, LaColaBajoCargaCorreTodoYSaltaLoQueFalla) {
  constexpr int HILOS = 6, CADA = 300;
  app_->sesion()->poner_credenciales("usuario1", "clave-larga");
  // No lock guards this map, so the test depends on the closures running on the thread that pumps
  // the queue and not on the posting threads.
  std::map<int, std::vector<int>> vistos;
  std::vector<std::thread> hilos;
  for (int h = 0; h < HILOS; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < CADA; ++i) {
        if (i % 100 == 50)
          app_->q().poner([] { throw std::runtime_error("falla con clave-larga"); });
        else
          app_->q().poner([&vistos, h, i] { vistos[h].push_back(i); });
      }
    });
  // All posting ends before the pumping starts, so poner must accept 1800 entries without waiting
  // for them to run.
  for (auto& h : hilos) h.join();
  // 300 - 3 = 297 closures per thread that record a value, 1782 over the six.
  const std::size_t por_hilo = CADA - CADA / 100;
  ASSERT_TRUE(bombear_hasta([&] {
    std::size_t n = 0;
    for (const auto& [h, v] : vistos) n += v.size();
    return n == HILOS * por_hilo;
  }));
  for (const auto& [h, v] : vistos) {
    ASSERT_EQ(v.size(), por_hilo);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << "hilo " << h;
  }
  const std::string log = this->log();
  std::size_t fallas = 0;
  for (auto p = log.find("falla con ***"); p != std::string::npos; p = log.find("falla con ***", p + 1)) ++fallas;
  EXPECT_EQ(fallas, static_cast<std::size_t>(HILOS * (CADA / 100)));
  EXPECT_EQ(log.find("clave-larga"), std::string::npos);
  // The chain of runs goes on after the failures.
  bool tarde = false;
  app_->q().poner([&] { tarde = true; });
  EXPECT_TRUE(bombear_hasta([&] { return tarde; }));
}

TEST_F(Nucleo, CadaTrabajoLlamaUnaVezAOkOAErr) {
  struct Caso {
    const char* nombre;
    std::function<std::string()> trabajo;
    bool silencioso;
    const char* ok;   // the result expected, or nullptr
    const char* err;  // the sentence expected, or nullptr
    bool registra;
  };
  const Caso casos[] = {
      {"resultado", [] { return std::string("hecho"); }, false, "hecho", nullptr, false},
      {"resultado vacío va a ok", [] { return std::string(); }, false, "", nullptr, false},
      {"error de la API: su texto",
       []() -> std::string { throw app::ApiError("Usuario o contraseña incorrectos."); }, false, nullptr,
       "Usuario o contraseña incorrectos.", true},
      {"silencioso: sin entrada en el registro",
       []() -> std::string { throw std::runtime_error("x"); }, true, nullptr,
       "Error inesperado (runtime_error). Revisa errores.log.", false},
      {"tiempo agotado", []() -> std::string { throw red::ErrorRed(red::TipoError::tiempo_lectura, "t"); }, false,
       nullptr, "El servidor tardó demasiado en responder.", true},
  };
  for (const auto& c : casos) {
    const auto antes = log().size();
    int oks = 0, errs = 0;
    std::string visto;
    app_->ejecutar(c.trabajo, [&](std::string r) { ++oks, visto = r; }, [&](const std::string& m) { ++errs, visto = m; },
                   c.silencioso);
    ASSERT_TRUE(bombear_hasta([&] { return oks + errs > 0; })) << c.nombre;
    // The wait above ends at the first callback; letting the queue run past that point gives a
    // wrong second one the chance to show in the sum.
    ASSERT_TRUE(nucleo::tras_la_cola(app_->q())) << c.nombre;
    EXPECT_EQ(oks + errs, 1) << c.nombre;
    EXPECT_EQ(oks, c.ok ? 1 : 0) << c.nombre;
    EXPECT_EQ(visto, c.ok ? c.ok : c.err) << c.nombre;
    EXPECT_EQ(log().size() > antes, c.registra) << c.nombre;
  }

  // Many jobs from many threads: one callback each.
  constexpr int HILOS = 6, CADA = 60;
  std::map<int, int> llamadas;
  std::vector<std::thread> hilos;
  for (int h = 0; h < HILOS; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < CADA; ++i) {
        // Ids run from 0 to 359 without repeats, so a map entry belongs to one job. Success counts
        // under the returned value and failure under the captured id, both the same number.
        const int id = h * CADA + i;
        app_->ejecutar(
            [id] {
              if (id % 7 == 0) throw std::runtime_error("impar");
              return id;
            },
            [&llamadas](int r) { ++llamadas[r]; }, [&llamadas, id](const std::string&) { ++llamadas[id]; }, true);
      }
    });
  for (auto& h : hilos) h.join();
  // The size counts distinct ids, so this shows that each job called back at least once; the drain
  // and the loop below rule out a second call.
  ASSERT_TRUE(bombear_hasta([&] { return llamadas.size() == HILOS * CADA; }));
  ASSERT_TRUE(nucleo::tras_la_cola(app_->q()));
  for (const auto& [id, n] : llamadas) EXPECT_EQ(n, 1) << id;
}

// The latch holds the job until its owner is destroyed, so its result can only arrive when nobody
// is left to receive it.
TEST_F(Nucleo, ElDuenoQueSeFueNoRecibeNada) {
  auto dueno = std::make_shared<int>(0);
  Pestillo pestillo;
  std::atomic<bool> termino{false};
  bool llamado = false;
  app_->ejecutar(
      [&] {
        pestillo.esperar();
        termino = true;
        return 1;
      },
      [&](int) { llamado = true; }, [&](const std::string&) { llamado = true; }, false, app::Vigia(dueno));
  // The owner must go before the latch opens; in the other order the job could deliver while dueno
  // still lives.
  dueno.reset();
  pestillo.abrir();
  // A job of nobody in particular, sent later, comes back after the dropped one.
  bool despues = false;
  ASSERT_TRUE(bombear_hasta([&] { return termino.load(); }));
  app_->ejecutar([] { return 0; }, [&](int) { despues = true; }, [](const std::string&) {});
  ASSERT_TRUE(bombear_hasta([&] { return despues; }));
  EXPECT_FALSE(llamado);
}

TEST_F(Nucleo, UnErrorEnUnaLlamadaDeLaVentanaQuedaLimpioEnElRegistro) {
  // The blank in the password makes its plus form, clave+secreta, differ from the plain one, so
  // the log line must lose both.
  app_->sesion()->poner_credenciales("usuario1", "clave secreta");
  EXPECT_EQ(estado(), "Listo.");
  tk::Dueno d;
  tk::llamar({"button", ".prueba_falla", "-command", d.script([] {
                throw std::runtime_error("fallo con clave secreta, clave+secreta y usuario1");
              })});
  tk::llamar({".prueba_falla", "invoke"});
  EXPECT_EQ(estado(), "Ocurrió un error inesperado. Detalle en errores.log");
  const std::string log = this->log();
  EXPECT_NE(log.find("Error del programa (runtime_error): fallo con ***, *** y ***"), std::string::npos) << log;
  const std::string reporte = nucleo::leer(app::REPORTE_PENDIENTE);
  ASSERT_FALSE(reporte.empty());
  EXPECT_NE(reporte.find("conexion"), std::string::npos) << reporte;
  for (const auto* texto : {&log, &reporte}) {
    EXPECT_EQ(texto->find("secreta"), std::string::npos) << *texto;
    EXPECT_EQ(texto->find("usuario1"), std::string::npos) << *texto;
  }
  tk::llamar({"destroy", ".prueba_falla"});

  app_->estado("Hola usuario1");
  EXPECT_EQ(estado(), "Hola ***");
}

// popup_modal does not return until the dialog closes, so A is still running when B and C get
// their turn; its last entry comes after theirs.
TEST_F(Nucleo, UnDialogoAbiertoPorLaColaDejaCorrerLoQueSigue) {
  std::vector<std::string> orden;
  // Starts as true so that the false checked at the end can only come from the dismissed dialog.
  bool respuesta = true;
  // Polls every 20 ms and closes the dialog with Escape only once A, B and C are recorded. It
  // re-arms itself through a reference, so it must outlive the last timer.
  std::function<void()> mirar = [&] {
    if (orden.size() == 3) {
      EXPECT_TRUE(nucleo::tecla(modal_abierto(), "<Key-Escape>"));
      return;
    }
    app_->after(20, mirar);
  };
  app_->q().poner([&] {
    orden.push_back("A");
    // Set before the dialog opens, since the next line blocks this closure until the dialog is
    // closed.
    app_->after(20, mirar);
    respuesta = app_->popup_modal("Pregunta", "¿Seguimos?", TipoDialogo::pregunta);
    orden.push_back("A fin");
  });
  app_->q().poner([&] { orden.push_back(modal_abierto().empty() ? "B" : "B con diálogo"); });
  app_->q().poner([&] { orden.push_back(modal_abierto().empty() ? "C" : "C con diálogo"); });
  ASSERT_TRUE(bombear_hasta([&] { return orden.size() == 4; }));
  EXPECT_EQ(orden, (std::vector<std::string>{"A", "B con diálogo", "C con diálogo", "A fin"}));
  EXPECT_FALSE(respuesta);
  EXPECT_TRUE(modal_abierto().empty());
}

}  // namespace
