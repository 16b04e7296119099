/*
 * Drives the timing rules for unattended playback with hand-written millisecond times, then checks
 * the tick difference, the resting particles and the mouse wheel. The three logic objects learn
 * the time only from the calls made to them and keep their own starting point, so each result
 * depends on the calls before it and the calls must run in time order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kuvo/pantalla_viva.h"
#include "kuvo/reposo.h"
#include "kuvo/rueda.h"

namespace {

using pantalla_viva::EstadoSigues;
using pantalla_viva::SIN_PREGUNTA;

// Two hours are 7200000 ms. The seconds left are rounded up: at 7200999 there are 59001 ms to go,
// shown as 60, and 1 ms still shows 1. The last flag is true for the closing call alone.
TEST(Sigues, PreguntaCuentaYCierra) {
  pantalla_viva::LogicaSigues s(2);
  struct Paso {
    std::int64_t t;
    EstadoSigues e;
  };
  const std::vector<Paso> pasos{
      {0, SIN_PREGUNTA},
      {7199999, SIN_PREGUNTA},
      {7200000, {true, 60, false}},
      {7200999, {true, 60, false}},
      {7201000, {true, 59, false}},
      {7259999, {true, 1, false}},
      {7260000, {false, 0, true}},
      {7260000 + 7199999, SIN_PREGUNTA},  // the clock restarted when it closed
      {7260000 + 7200000, {true, 60, false}},
  };
  for (const auto& p : pasos) EXPECT_EQ(s.ver(p.t, true), p.e) << p.t;
}

TEST(Sigues, EntradaPausaYHorasReinician) {
  pantalla_viva::LogicaSigues s(2);
  EXPECT_EQ(s.ver(0, true), SIN_PREGUNTA);
  EXPECT_TRUE(s.ver(7200000, true).preguntando);
  // Activity restarts the wait from its own time, 7205000, not from the next call to ver.
  s.actividad(7205000);
  EXPECT_EQ(s.ver(7210000, true), SIN_PREGUNTA);
  EXPECT_EQ(s.ver(7205000 + 7199999, true), SIN_PREGUNTA);
  EXPECT_TRUE(s.ver(7205000 + 7200000, true).preguntando);
  EXPECT_EQ(s.ver(7205000 + 7200001, false), SIN_PREGUNTA);  // paused: counting from here
  EXPECT_EQ(s.ver(7205001 + 7200000 + 7199999, true), SIN_PREGUNTA);
  EXPECT_TRUE(s.ver(7205001 + 7200000 + 7200000, true).preguntando);

  // Zero hours means never, even when the third argument gives a wait; with 3 hours that argument
  // replaces them, and the question comes after 1000 ms.
  pantalla_viva::LogicaSigues nunca(0, pantalla_viva::CUENTA_MS, 1000);
  for (std::int64_t t : {0, 5000, 100000000}) EXPECT_EQ(nunca.ver(t, true), SIN_PREGUNTA);
  pantalla_viva::LogicaSigues fijo(3, pantalla_viva::CUENTA_MS, 1000);
  EXPECT_EQ(fijo.ver(0, true), SIN_PREGUNTA);
  EXPECT_EQ(fijo.ver(1000, true), (EstadoSigues{true, 60, false}));
}

// The five minutes count from the first paused call. ver is true once per pause, while fue_soltada
// stays true until a call without pause resets both.
TEST(PausaLarga, UnaVezPorPausa) {
  pantalla_viva::PausaLarga p;
  EXPECT_FALSE(p.ver(true, 0));
  EXPECT_FALSE(p.ver(true, 299999));
  EXPECT_TRUE(p.ver(true, 300000));
  EXPECT_TRUE(p.fue_soltada());
  EXPECT_FALSE(p.ver(true, 305000));
  EXPECT_FALSE(p.ver(false, 310000));
  EXPECT_FALSE(p.fue_soltada());
  EXPECT_FALSE(p.ver(true, 400000));
  EXPECT_FALSE(p.ver(true, 699999));
  EXPECT_TRUE(p.ver(true, 700000));
}

// One unlocked or idle call discards the wait; otherwise 290000 would fire, 90 s after the start
// at 200000.
TEST(Bloqueo, NoventaSegundosSeguidos) {
  pantalla_viva::LogicaBloqueo b;
  EXPECT_FALSE(b.ver(true, true, 0));
  EXPECT_FALSE(b.ver(true, true, 89999));
  EXPECT_TRUE(b.ver(true, true, 90000));
  EXPECT_FALSE(b.ver(true, true, 95000));  // the wait restarts here
  EXPECT_FALSE(b.ver(true, true, 184999));
  EXPECT_TRUE(b.ver(true, true, 185000));

  EXPECT_FALSE(b.ver(true, true, 200000));
  EXPECT_FALSE(b.ver(false, true, 250000));  // unlocked once
  EXPECT_FALSE(b.ver(true, true, 290000));
  EXPECT_FALSE(b.ver(true, false, 300000));  // nothing playing
  EXPECT_FALSE(b.ver(true, true, 310000));
  EXPECT_FALSE(b.ver(true, true, 399999));
  EXPECT_TRUE(b.ver(true, true, 400000));
}

TEST(Sesion, TicksAlDarLaVuelta) {
  // The 32-bit counter wraps: 6 ticks up to 2^32 and 5 after it make 11, which unsigned
  // subtraction gives directly.
  EXPECT_EQ(pantalla_viva::ms_entre_ticks(4294967290u, 5u), 11u);
  EXPECT_EQ(pantalla_viva::ms_entre_ticks(100u, 350u), 250u);
}

// Both limits are strict: tecla must be above 0.7 and actividad below 20. Any single unfavourable
// flag stops the particles.
TEST(Reposo, ParticulasSoloEnReposoAtento) {
  struct Caso {
    bool inicio, minimizada, video, activa;
    double tecla, actividad;
    bool mueven;
  };
  const std::vector<Caso> casos{
      {true, false, false, true, 0.7, 1, false},  {true, false, false, true, 0.71, 1, true},
      {true, false, false, true, 5, 19.9, true},  {true, false, false, true, 5, 20, false},
      {true, false, false, true, 5, 25, false},   {true, true, false, true, 5, 1, false},
      {true, false, true, true, 5, 1, false},     {true, false, false, false, 5, 1, false},
      {false, false, false, true, 5, 1, false},   {true, false, false, true, 0.5, 0.5, false},
      {true, false, false, true, 1.5, 1.5, true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(reposo::particulas_mueven(c.inicio, c.minimizada, c.video, c.activa, c.tecla, c.actividad), c.mueven)
        << c.tecla << " " << c.actividad;
}

// A step takes 120 units and the remainder waits in acum: 100 + 100 gives one step and leaves 80.
// Changing direction drops the old remainder, so 30 then −30 leaves −30, not 0.
TEST(Rueda, PasosEnteros) {
  struct Caso {
    std::vector<long> deltas;
    std::vector<long> pasos;
    long acum;
  };
  const std::vector<Caso> casos{
      {{120}, {1}, 0},
      {{-120}, {-1}, 0},
      {{360}, {3}, 0},
      {{15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0},
      {{100, 100}, {0, 1}, 80},
      {{30, -30}, {0, 0}, -30},
      {{-250}, {-2}, -10},
      {{70, 0}, {0, 0}, 70},
  };
  for (const auto& c : casos) {
    rueda::EstadoRueda e;
    std::vector<long> r;
    for (long d : c.deltas) r.push_back(rueda::pasos_rueda(e, d));
    EXPECT_EQ(r, c.pasos);
    EXPECT_EQ(e.acum, c.acum);
  }
  // The far edges are outside: with a width of 10, x = 9 is in and x = 10 is out.
  EXPECT_TRUE(rueda::punto_dentro(0, 0, 10, 10));
  EXPECT_TRUE(rueda::punto_dentro(9, 9, 10, 10));
  EXPECT_FALSE(rueda::punto_dentro(10, 5, 10, 10));
  EXPECT_FALSE(rueda::punto_dentro(5, 10, 10, 10));
  EXPECT_FALSE(rueda::punto_dentro(-1, 5, 10, 10));
}

}  // namespace
