/*
 * Drives the reconnection state machine, its retry plan, the no-progress detector and the stutter
 * counter with invented millisecond times, so no test waits on a real clock. Most machine tests
 * are tables of Paso rows: recorrer feeds them in order to aplicar, which turns an event name into
 * a call on Maquina and hands its answer back for comparison. State builds up inside the object
 * from row to row, so moving, dropping or retiming a row changes what the later ones must expect.
 * SinProgreso and Tartamudeo are called directly and likewise receive the time as an argument.
 */
#include "reproduccion/reconexion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using reconexion::abrir;
using reconexion::Accion;
using reconexion::Maquina;
using reconexion::todas;
// Declared ahead of Paso, which takes it as the expected answer of a row that names none.
const Accion NADA = reconexion::NADA;
const Accion ESPERAR = reconexion::ESPERAR;

// Marks a number the row does not check. It cannot be -1, because -1 is a real expectation:
// reintento_en() gives it when no retry is pending.
constexpr int64_t SIN_VER = -2;

// One event of a timeline and what the machine must answer.
struct Paso {
  // "buf+" and "buf-" are accepted too, for loading that starts and ends. The part after a colon
  // is an error name or a signed number of signals.
  std::string ev;  // "corte", "tick", "primer", "adoptar", "iniciar", "error:<f>", "volver", "reintentar", "probar", "saltar:<d>"
  int64_t t;
  Accion esperada = NADA;
  // An absolute time, not a wait: a cut at 2000 followed by a 2 s pause expects 4000.
  int64_t reintento_en = SIN_VER;
  const char* texto = nullptr;      // texto_conectando after the event
  int64_t plazo = SIN_VER;          // plazo_ms after the event
};

// Calls that return no action fall through to NADA, so their rows must leave the expected answer
// at its default. A row checks the action of this one call; effects on the machine's fields show
// up in the later checks.
Accion aplicar(Maquina& m, const std::string& ev, int64_t t) {
  if (ev == "corte") return m.corte(t);
  if (ev == "tick") return m.tick(t);
  if (ev == "iniciar") return m.iniciar(t);
  if (ev == "volver") return m.volver_a_original(t);
  if (ev == "reintentar") return m.reintentar(t);
  if (ev == "probar") return m.probar_otra(t);
  // error_de maps names it does not know to Error::otro, so a misspelt error in a row is not
  // reported as such.
  if (ev.starts_with("error:")) return m.error(t, reconexion::error_de(ev.substr(6)));
  if (ev.starts_with("saltar:")) return m.saltar(t, std::stoi(ev.substr(7)));
  if (ev == "primer") {
    m.primer_cuadro(t);
  } else if (ev == "adoptar") {
    m.adoptar(t);
  } else if (ev == "buf+") {
    m.buffering(t, true);
  } else if (ev == "buf-") {
    m.buffering(t, false);
  } else {
    // Without this failure a misspelt event would return NADA and pass unnoticed in a row that
    // expects nothing.
    ADD_FAILURE() << "unknown event " << ev;
  }
  return NADA;
}

// The machine comes by reference, so a test can stop, inspect its fields and go on with the same
// timeline in a second call. A mismatch does not end the run: rows after it start from an
// unexpected state, so read the first failure, which the trace names by event and time.
void recorrer(Maquina& m, const std::vector<Paso>& pasos) {
  for (const auto& p : pasos) {
    SCOPED_TRACE(p.ev + " at " + std::to_string(p.t));
    EXPECT_EQ(aplicar(m, p.ev, p.t), p.esperada);
    if (p.reintento_en != SIN_VER) {
      EXPECT_EQ(m.reintento_en(), p.reintento_en);
    }
    if (p.texto) {
      EXPECT_EQ(m.texto_conectando(), p.texto);
    }
    if (p.plazo != SIN_VER) {
      EXPECT_EQ(m.plazo_ms(), p.plazo);
    }
  }
}

// Each pair says whether the step goes to another signal and how long to wait first. With several
// signals a switch without wait is slipped in at step 2, which pushes the single-signal waits one
// step back: 3000 ms belongs to step 2 with one signal and to step 3 with several. From there
// every third step (5, 8, 11) switches. Step 40 shows that the wait stays at 30 s.
TEST(Plan, PrimerosPasosConUnaYVariasSenales) {
  struct Caso {
    int j;
    std::pair<bool, int64_t> una, varias;
  };
  const std::vector<Caso> casos = {
      {0, {false, 0}, {false, 0}},         {1, {false, 2000}, {false, 2000}},
      {2, {false, 3000}, {true, 0}},       {3, {false, 6000}, {false, 3000}},
      {4, {false, 12000}, {false, 6000}},  {5, {false, 20000}, {true, 12000}},
      {6, {false, 30000}, {false, 20000}}, {7, {false, 30000}, {false, 30000}},
      {8, {false, 30000}, {true, 30000}},  {9, {false, 30000}, {false, 30000}},
      {11, {false, 30000}, {true, 30000}}, {12, {false, 30000}, {false, 30000}},
      {40, {false, 30000}, {false, 30000}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(reconexion::plan(c.j, false), c.una) << "j=" << c.j;
    EXPECT_EQ(reconexion::plan(c.j, true), c.varias) << "j=" << c.j;
  }
}

TEST(Maquina, SenalInicialLimitadaAlRango) {
  EXPECT_EQ(Maquina(3, 7).indice, 2);
  EXPECT_EQ(Maquina(3, -1).indice, 0);
  EXPECT_EQ(Maquina(0, 4).indice, 0);
  // The index counts from 0 and the text from 1, so index 2 reads as signal 3.
  Maquina m(5, 2);
  EXPECT_EQ(m.texto_conectando(), "Conectando señal 3 de 5…");
  EXPECT_EQ(m.plazo_ms(), 7000);
}

// One signal: every attempt fails at its 12 s deadline until the panel opens at 180 s into the
// recovery; then the panel's automatic attempts.
TEST(Maquina, UnaSenalHastaElPanelYSusIntentosAutomaticos) {
  // Each wait runs from the failure: opened at 100000, failed at 112000, next try at 114000. The
  // 180 s limit is passed at 280000, yet the retry already pending for 287000 is still made; the
  // panel opens when that one fails at 299000.
  Maquina m(1);
  recorrer(m, {
                  {"adoptar", 0},
                  {"corte", 100000, abrir(0), -1, "Reconectando…", 12000},
                  {"tick", 111999, NADA},
                  {"tick", 112000, ESPERAR, 114000},
                  {"tick", 113999, NADA},
                  {"tick", 114000, abrir(0), -1, "Reconectando… (intento 2)"},
                  {"tick", 126000, ESPERAR, 129000},
                  {"tick", 129000, abrir(0)},
                  {"tick", 141000, ESPERAR, 147000},
                  {"tick", 147000, abrir(0)},
                  {"tick", 159000, ESPERAR, 171000},
                  {"tick", 171000, abrir(0)},
                  {"tick", 183000, ESPERAR, 203000},
                  {"tick", 203000, abrir(0)},
                  {"tick", 215000, ESPERAR, 245000},
                  {"tick", 245000, abrir(0)},
                  {"tick", 257000, ESPERAR, 287000},
                  {"tick", 287000, abrir(0)},
                  {"tick", 299000, todas()},
              });
  // With the panel open the recovery is over, but the attempt count goes on: eight openings so
  // far, so the next is number 9. It is due 30 s after the panel opened, at 329000, and the stray
  // error at 300000 does not move it.
  EXPECT_EQ(m.fase, reconexion::Fase::todas);
  EXPECT_TRUE(m.panel_auto);
  EXPECT_FALSE(m.recuperando);
  EXPECT_EQ(m.segundos_para_auto(299000), 30);
  recorrer(m, {
                  {"error:conexion", 300000, NADA},
                  {"tick", 328999, NADA},
                  {"tick", 329000, abrir(0), -1, "Reconectando… (intento 9)", 12000},
                  {"tick", 341000, todas()},
                  {"probar", 342000, NADA},  // one signal: nothing to try
              });
  EXPECT_EQ(m.segundos_para_auto(341000), 30);
  recorrer(m, {{"reintentar", 350000, abrir(0)}, {"primer", 351000}});
  // A picture from a panel attempt is steady play: the next cut starts a fresh count.
  EXPECT_EQ(m.intento, 0);
  recorrer(m, {{"corte", 400000, abrir(0), -1, "Reconectando…"}});
}

TEST(Maquina, DosSenalesAlternanOrigenYOtra) {
  // In a recovery the origin gets 12 s and the other signal 7 s. The origin's second failure, at
  // 27000, opens signal 1 in the same tick because step 2 has no wait; signal 1 then fails at
  // 34000 and the origin returns after 3 s.
  Maquina m(2);
  recorrer(m, {
                  {"adoptar", 0},
                  {"corte", 1000, abrir(0)},
                  {"tick", 13000, ESPERAR, 15000},
                  {"tick", 15000, abrir(0)},
                  {"tick", 27000, abrir(1), -1, "Probando otra señal…", 7000},
                  {"tick", 33999, NADA},
                  {"tick", 34000, ESPERAR, 37000},
                  {"tick", 37000, abrir(0), -1, nullptr, 12000},
                  {"tick", 49000, ESPERAR, 55000},
                  {"tick", 55000, abrir(0)},
                  {"tick", 67000, ESPERAR, 79000},
                  {"tick", 79000, abrir(1)},
                  {"tick", 86000, ESPERAR, 106000},
                  {"tick", 106000, abrir(0)},
                  {"tick", 118000, ESPERAR, 148000},
                  {"tick", 148000, abrir(0)},
                  {"tick", 160000, ESPERAR, 190000},
                  {"tick", 190000, abrir(1)},
                  {"tick", 197000, todas()},
              });
  EXPECT_TRUE(m.panel_auto);
  // Automatic panel attempts alternate origin (12 s) and other (7 s).
  recorrer(m, {
                  {"tick", 227000, abrir(0), -1, nullptr, 12000},
                  {"tick", 239000, todas()},
                  {"tick", 269000, abrir(1), -1, "Probando otra señal…", 7000},
                  {"tick", 276000, todas()},
                  {"tick", 306000, abrir(0)},
              });
}

TEST(Maquina, RotacionDeOtrasSenalesEmpiezaTrasElOrigen) {
  Maquina m(3);
  m.adoptar(0);
  std::vector<int> otras;
  // A cut moves the plan on even while a retry is pending, so nine calls without a tick walk steps
  // 0 to 8. Steps 5 and 8 merely start a wait, yet indice already names the signal that will be
  // opened.
  for (int paso = 0; paso < 9; ++paso) {
    m.corte(1000 + paso);
    if (m.probando_otra) otras.push_back(m.indice);
  }
  EXPECT_EQ(otras, (std::vector<int>{1, 2, 1}));
}

TEST(Maquina, TresSenalesFallanAlAbrir) {
  // While opening, signals follow one another without pauses, 7 s each, and each is tried once.
  // The third argument of abrir is the signal that just failed, counted from 0. When the last one
  // fails the panel opens without automatic attempts, unlike after a recovery, so later ticks do
  // nothing.
  Maquina a(3);
  recorrer(a, {
                  {"iniciar", 0, abrir(0), -1, "Conectando señal 1 de 3…", 7000},
                  {"tick", 6999, NADA},
                  {"tick", 7000, abrir(1, false, 0)},
              });
  EXPECT_EQ(a.aviso, "Señal 1 sin respuesta · probando señal 2 de 3");
  recorrer(a, {{"tick", 14000, abrir(2, false, 1)}});
  EXPECT_EQ(a.aviso, "Señal 2 sin respuesta · probando señal 3 de 3");
  recorrer(a, {{"tick", 21000, todas(2)}});
  EXPECT_FALSE(a.panel_auto);
  EXPECT_EQ(a.segundos_para_auto(21000), std::nullopt);
  EXPECT_EQ(a.tick(99000), NADA);

  // A copy, so that retrying and trying another start from the same panel. Trying another moves on
  // from signal 2 and wraps round to 0.
  Maquina b = a;
  // Retry: the current signal with every signal untried again.
  recorrer(a, {{"reintentar", 22000, abrir(2)}, {"tick", 29000, abrir(0, false, 2)}});
  recorrer(b, {{"probar", 22000, abrir(0)}});
}

TEST(Maquina, CorteDeAutoReintentoAlMilisegundo) {
  // The panel opens at P; an attempt made from it fails at P + falla.
  struct Caso {
    int64_t falla;
    std::optional<int64_t> segundos;
  };
  for (const auto& c : {Caso{400000, 30}, Caso{570000, 30}, Caso{570001, std::nullopt}}) {
    SCOPED_TRACE(c.falla);
    // The recovery starts at 0, so the cut at exactly 180000 is the first to open the panel: the
    // limit is inclusive.
    Maquina m(1);
    m.adoptar(0);
    m.corte(0);
    const int64_t P = 180000;
    ASSERT_EQ(m.corte(P), todas());
    ASSERT_EQ(m.tick(P + 30000), abrir(0));
    ASSERT_EQ(m.error(P + c.falla, reconexion::CONEXION), todas());
    EXPECT_EQ(m.segundos_para_auto(P + c.falla), c.segundos);
    // A failure at P + 570000 still gets its attempt 30 s later, at P + 600000. One millisecond
    // more and none is scheduled: even an hour later tick does nothing, while a manual retry still
    // works.
    if (c.segundos) {
      EXPECT_EQ(m.tick(P + c.falla + 29999), NADA);
      EXPECT_EQ(m.tick(P + c.falla + 30000), abrir(0));
    } else {
      EXPECT_EQ(m.tick(P + c.falla + 3600000), NADA);
      EXPECT_EQ(m.reintentar(P + c.falla + 3600001), abrir(0));
    }
  }
}

TEST(Maquina, SegundosParaAutoRedondeaHaciaArriba) {
  Maquina m(1);
  m.adoptar(0);
  m.corte(0);
  ASSERT_EQ(m.corte(180000), todas());
  // The panel's opening at 180000 plus 30 s. Rounding up keeps the count at 1 until the moment
  // arrives, and a late call gives 0, never a negative number.
  const int64_t auto_en = 210000;
  for (const auto& [resto, seg] : std::vector<std::pair<int64_t, int64_t>>{
           {30000, 30}, {29001, 30}, {29000, 29}, {1, 1}, {0, 0}, {-5000, 0}}) {
    EXPECT_EQ(m.segundos_para_auto(auto_en - resto), seg) << resto;
  }
}

TEST(Maquina, VueltaALaSenalOriginal) {
  Maquina m(2);
  recorrer(m, {
                  {"adoptar", 0},
                  {"corte", 1000, abrir(0)},
                  {"corte", 2000, ESPERAR, 4000},
                  {"tick", 4000, abrir(0)},
                  {"corte", 5000, abrir(1)},
                  {"primer", 6000},
              });
  // The picture came on signal 1, so the origin is remembered as the way back. The recovery stays
  // open until the picture has lasted 20 s, from 6000 to 26000; the way back outlives it.
  EXPECT_EQ(m.volver_a, 0);
  EXPECT_TRUE(m.recuperando);
  recorrer(m, {{"tick", 25999}});
  EXPECT_TRUE(m.recuperando);
  recorrer(m, {{"tick", 26000}});
  EXPECT_FALSE(m.recuperando);
  EXPECT_EQ(m.volver_a, 0);

  // Copied before the return so that one machine can fail it and the other succeed. A failed
  // return keeps the way back for another try; a successful one clears it, and asking again then
  // does nothing.
  Maquina exito = m;
  recorrer(m, {
                  {"volver", 30000, abrir(0), -1, "Volviendo a la señal 1…", 12000},
                  {"volver", 31000, NADA},
                  {"tick", 41999, NADA},
                  // The origin fails: back at once to the signal that was playing.
                  {"tick", 42000, abrir(1), -1, "Reconectando…"},
                  {"primer", 43000},
              });
  EXPECT_EQ(m.volver_a, 0);

  recorrer(exito, {{"volver", 30000, abrir(0)}, {"primer", 31000}});
  EXPECT_EQ(exito.volver_a, std::nullopt);
  EXPECT_EQ(exito.fase, reconexion::Fase::reproduciendo);
  EXPECT_EQ(exito.volver_a_original(32000), NADA);
}

TEST(Maquina, CorteDentroYDespuesDeLaRecuperacion) {
  Maquina m(1);
  recorrer(m, {{"adoptar", 0}, {"corte", 1000, abrir(0)}, {"primer", 2000}});
  // 15 s after the picture: the same recovery goes on at its next step.
  recorrer(m, {{"tick", 17000}, {"corte", 17000, ESPERAR, 19000}});
  // The picture at 20000 has lasted 20 s at this last tick, which closes the recovery and resets
  // the count.
  recorrer(m, {{"tick", 19000, abrir(0)}, {"primer", 20000}, {"tick", 40000}});
  EXPECT_FALSE(m.recuperando);
  EXPECT_EQ(m.intento, 0);
  // After the recovery ended a cut starts again at step 0.
  recorrer(m, {{"corte", 41000, abrir(0), -1, "Reconectando…"}});
}

TEST(Maquina, ErroresDeFormatoCodecYCuenta) {
  // The first format error opens the same signal again with the second argument true; a second one
  // moves on to the next signal. The cut at 400 reopens signal 1, since the origin is whichever
  // signal was playing. Errors that arrive while a retry is pending leave its time at 2500.
  Maquina f(3);
  recorrer(f, {
                  {"iniciar", 0, abrir(0)},
                  {"error:formato", 100, abrir(0, true)},
                  {"error:formato", 200, abrir(1, false, 0)},
                  {"primer", 300},
                  {"corte", 400, abrir(1)},
                  // During a recovery the same error takes the next ladder step.
                  {"error:formato", 500, ESPERAR, 2500},
                  {"error:formato", 600, NADA, 2500},
                  {"error:codec", 700, NADA, 2500},
              });

  // The codec phase is reached once all three signals have failed that way. After it, errors,
  // ticks and even a late first picture change nothing.
  Maquina c(3);
  recorrer(c, {
                  {"iniciar", 0, abrir(0)},
                  {"error:codec", 100, abrir(1)},
                  {"error:codec", 200, abrir(2)},
                  {"error:codec", 300, reconexion::CODEC},
                  {"error:conexion", 400, NADA},
                  {"tick", 500000, NADA},
                  {"primer", 500001},
              });
  EXPECT_EQ(c.fase, reconexion::Fase::codec);

  // A codec error does not take the next ladder step: it abandons the recovery and moves to the
  // next signal at once.
  Maquina r(3);
  recorrer(r, {{"adoptar", 0}, {"corte", 100, abrir(0)}, {"error:codec", 200, abrir(1)}});
  EXPECT_FALSE(r.recuperando);
  EXPECT_FALSE(r.en_recuperacion());

  // An account in use stops the machine: neither time nor further errors move it, and a manual
  // retry does.
  Maquina u(2);
  recorrer(u, {
                  {"adoptar", 0},
                  {"error:cuenta_en_uso", 100, reconexion::CUENTA_EN_USO},
                  {"tick", 10000000, NADA},
                  {"error:otro", 10000001, NADA},
                  {"reintentar", 10000002, abrir(0)},
              });
}

TEST(Maquina, BufferingInestableYCorte) {
  // Loading is reported as unstable after 8 s and treated as a cut after 12 s, both counted from
  // 10000. The tick at 20000 shows that the warning is given once.
  Maquina m(1);
  recorrer(m, {
                  {"adoptar", 0},
                  {"buf+", 10000},
                  {"buf+", 12000},  // repeated reports keep the first start
                  {"tick", 17999},
                  {"tick", 18000, reconexion::INESTABLE},
                  {"tick", 20000},
                  {"tick", 22000, abrir(0)},
              });
  // Loading that ends drops its start time, so the next 8 s run from 19000.
  Maquina b(1);
  recorrer(b, {
                  {"adoptar", 0},
                  {"buf+", 10000},
                  {"buf-", 17000},
                  {"tick", 18000},
                  {"buf+", 19000},
                  {"tick", 26999},
                  {"tick", 27000, reconexion::INESTABLE},
              });
  // Loading before the first picture is not tracked; the connection's own deadline covers that
  // phase.
  Maquina c(1);
  recorrer(c, {{"iniciar", 0, abrir(0)}, {"buf+", 100}});
  EXPECT_FALSE(c.cargando());
}

TEST(Maquina, SaltarYFasesDetenidas) {
  // Jumps wrap both ways: from 0, -1 gives 2; from 2, +4 gives 6, which is 0 among three.
  Maquina m(3);
  recorrer(m, {{"iniciar", 0, abrir(0)}, {"saltar:-1", 100, abrir(2)}, {"saltar:4", 200, abrir(0)}});
  Maquina una(1);
  recorrer(una, {{"iniciar", 0, abrir(0)}, {"saltar:1", 100, NADA}, {"probar", 200, NADA}});
  EXPECT_EQ(una.fase, reconexion::Fase::conectando);

  // A jump drops the way back and any recovery.
  Maquina v(2);
  // Three cuts are needed to reach step 2, the first that switches signal.
  recorrer(v, {{"adoptar", 0}, {"corte", 1, abrir(0)}, {"corte", 2, ESPERAR}, {"corte", 3, abrir(1)}, {"primer", 4}});
  ASSERT_EQ(v.volver_a, 0);
  recorrer(v, {{"saltar:1", 5, abrir(0)}});
  EXPECT_EQ(v.volver_a, std::nullopt);
  EXPECT_FALSE(v.en_recuperacion());

  // A late picture or loading report from the last attempt must not bring the machine out of the
  // panel.
  Maquina t(3);
  recorrer(t, {{"iniciar", 0, abrir(0)}, {"tick", 7000, abrir(1, false, 0)}, {"tick", 14000, abrir(2, false, 1)},
               {"tick", 21000, todas(2)}, {"primer", 21001}, {"buf+", 21002}});
  EXPECT_EQ(t.fase, reconexion::Fase::todas);
  EXPECT_FALSE(t.cargando());
}

}  // namespace

namespace {

using reconexion::SinProgreso;

TEST(SinProgreso, DisparaTrasGraciaYUmbral) {
  // First picture at 1000 (T), last change at 9000 (C): fires once both 10 s after T and
  // 5 s after C hold.
  SinProgreso d;
  EXPECT_FALSE(d.ver(0, 0, 0, true));
  EXPECT_FALSE(d.ver(5, 1, 1000, true));
  EXPECT_FALSE(d.ver(50, 10, 9000, true));
  EXPECT_FALSE(d.ver(50, 10, 13999, true));
  EXPECT_TRUE(d.ver(50, 10, 14000, true));
  // Started over: needs a new grace period from the next picture seen.
  EXPECT_FALSE(d.ver(50, 10, 20000, true));
  EXPECT_FALSE(d.ver(50, 10, 29999, true));
  EXPECT_TRUE(d.ver(50, 10, 30000, true));

  // With no change after the first picture the 5 s are over early, and the 10 s of grace decide.
  SinProgreso g;
  EXPECT_FALSE(g.ver(1, 0, 0, true));
  EXPECT_FALSE(g.ver(1, 0, 9999, true));
  EXPECT_TRUE(g.ver(1, 0, 10000, true));
}

TEST(SinProgreso, SinImagenAudioVivoPausaYDeshabilitado) {
  // Without a first picture the grace period never starts, so a slow opening is not mistaken for a
  // freeze.
  SinProgreso sin_imagen;
  for (int64_t t = 0; t <= 120000; t += 1000) EXPECT_FALSE(sin_imagen.ver(0, 0, t, true));

  // The picture count stands still at 10, but movement in the second count is progress enough.
  SinProgreso audio;
  audio.ver(10, 0, 0, true);
  for (int64_t t = 500; t <= 60000; t += 500) EXPECT_FALSE(audio.ver(10, t, t, true)) << t;

  // A pause restarts the 5 s without progress but not the grace period: 30000 + 5000 = 35000.
  SinProgreso pausa;
  pausa.ver(10, 0, 0, true);
  EXPECT_FALSE(pausa.ver(10, 0, 30000, false));
  EXPECT_FALSE(pausa.ver(10, 0, 34999, true));
  EXPECT_TRUE(pausa.ver(10, 0, 35000, true));

  // Switching off forgets the first picture as well, so the full 10 s apply again from 21000.
  SinProgreso apagado;
  apagado.ver(10, 0, 0, true);
  EXPECT_FALSE(apagado.ver(10, 0, 20000, true, false));
  EXPECT_FALSE(apagado.ver(10, 0, 21000, true));  // the first picture is seen anew here
  EXPECT_FALSE(apagado.ver(10, 0, 30999, true));
  EXPECT_TRUE(apagado.ver(10, 0, 31000, true));
}

TEST(SinProgreso, CuentaQueBajaEsNuevaConexion) {
  SinProgreso d;
  d.ver(100, 0, 0, true);
  EXPECT_FALSE(d.ver(3, 0, 20000, true));  // new first-picture time
  EXPECT_FALSE(d.ver(3, 0, 29999, true));
  EXPECT_TRUE(d.ver(3, 0, 30000, true));
}

using reconexion::Tartamudeo;

// Runs one stay in loading from `a` to `b` and returns salir's answer.
int corte(Tartamudeo& t, int64_t a, int64_t b) {
  t.entrar(a);
  return t.salir(b);
}

TEST(Tartamudeo, SubeConTresCortesEnLaVentana) {
  // A cut needs at least 800 ms, and the 90 s window runs between ends: 10800 to 100800 is exactly
  // 90000 and still counts.
  Tartamudeo t;
  EXPECT_EQ(corte(t, 0, 60000), 0);  // the opening load never counts
  EXPECT_EQ(corte(t, 1000, 1799), 0);  // 799 ms is no cut
  EXPECT_EQ(corte(t, 10000, 10800), 0);
  EXPECT_EQ(corte(t, 50000, 50800), 0);
  EXPECT_EQ(corte(t, 100000, 100800), 1);  // ends within 90 s of the first cut's end
  EXPECT_EQ(t.nivel, 1);
  // No second rise, although 50800, 100800 and 111000 also lie within 90 s. This cut does postpone
  // the fall, which comes 180 s after its end: 111000 + 180000 = 291000.
  EXPECT_EQ(corte(t, 110000, 111000), 0);
  EXPECT_FALSE(t.tick(290999));
  EXPECT_TRUE(t.tick(291000));
  EXPECT_EQ(t.nivel, 0);
  EXPECT_FALSE(t.tick(500000));

  Tartamudeo lejos;
  // Uses up the opening load, so that the next stay is the first that can count.
  corte(lejos, 0, 1);
  corte(lejos, 10000, 10800);
  corte(lejos, 50000, 50800);
  EXPECT_EQ(corte(lejos, 100000, 100801), 0);  // first cut ended 90001 ms earlier
}

TEST(Tartamudeo, SaltoPausaYConexiones) {
  Tartamudeo t;
  t.salir(0);  // marks playback as running
  t.salto(10000);
  // Loading that begins less than 2 s after a jump is put down to the jump, however long it lasts.
  // The one at 42000 begins exactly 2 s after the second jump and counts.
  EXPECT_EQ(corte(t, 11999, 20000), 0);
  corte(t, 30000, 31000);
  t.salto(40000);
  corte(t, 42000, 43000);
  t.entrar(50000);
  // A pause discards the stay in progress, so its 1000 ms are no cut.
  t.pausa();
  EXPECT_EQ(t.salir(51000, true), 0);
  t.entrar(60000);
  t.entrar(60900);  // keeps the first start
  EXPECT_EQ(t.salir(61700), 1);  // third cut: 30000..31000, 42000..43000, this one

  // A new connection keeps the level but makes the next load an opening one, so 10 s of it do not
  // count. A new title clears the level too, leaving tick nothing to lower.
  t.conexion_nueva();
  EXPECT_EQ(t.nivel, 1);
  EXPECT_EQ(corte(t, 70000, 80000), 0);
  t.nuevo_titulo();
  EXPECT_EQ(t.nivel, 0);
  EXPECT_FALSE(t.tick(1000000));
}

}  // namespace

namespace {

TEST(Reconexion, TipoDeErrorPorSuNombre) {
  using reconexion::Error;
  // Both directions must agree for each kind, because callers may carry the error as text.
  for (Error e : {Error::formato, Error::conexion, Error::cuenta_en_uso, Error::codec, Error::otro})
    EXPECT_EQ(reconexion::error_de(reconexion::nombre(e)), e) << reconexion::nombre(e);
  // Matching is exact: a capital letter or a trailing blank is enough to fall back to otro.
  for (const char* raro : {"", "Formato", "codec ", "desconocido"})
    EXPECT_EQ(reconexion::error_de(raro), Error::otro) << raro;
}

}  // namespace
