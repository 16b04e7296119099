#include "kuvo/vigilancia_pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using vigilancia_pc::Acciones;
using vigilancia_pc::Jugador;
using vigilancia_pc::Pasada;
using vigilancia_pc::PasoCaja;
using vigilancia_pc::ResultadoCaja;
using vigilancia_pc::Vigilancia;

constexpr std::int64_t HORA = 3600000;

// A clock, an idle time and a lock screen that the test moves by hand.
struct Mundo {
  std::int64_t ahora = 1000000;
  std::optional<std::int64_t> ultima_entrada = 1000000;  // none: the idle time is unknown
  bool bloqueada = false;
  vigilancia_pc::Fuentes fuentes() {
    return {[this] { return ahora; },
            [this]() -> std::optional<std::int64_t> {
              if (!ultima_entrada) return std::nullopt;
              return ahora - *ultima_entrada;
            },
            [this] { return bloqueada; }};
  }
};

Pasada jugando(int horas = 3) {
  Pasada p;
  p.jugador = Jugador::reproduciendo;
  p.pelicula = true;
  p.horas = horas;
  return p;
}

TEST(VigilanciaPc, PreguntaTrasLasHorasSinEntradaYCuentaAtras) {
  Mundo m;
  Vigilancia v(m.fuentes());
  EXPECT_EQ(v.pasada(jugando()), Acciones{});
  m.ahora += 3 * HORA - 5000;
  EXPECT_FALSE(v.pasada(jugando()).preguntar);
  m.ahora += 5000;
  ASSERT_TRUE(v.pasada(jugando()).preguntar);
  // The box counts from 60 by the clock, not by its calls.
  EXPECT_EQ(v.paso_caja(true, false), (ResultadoCaja{PasoCaja::contar, 60}));
  m.ahora += 1000;
  EXPECT_EQ(v.paso_caja(true, false), (ResultadoCaja{PasoCaja::contar, 59}));
  m.ahora += 30500;
  EXPECT_EQ(v.paso_caja(true, false), (ResultadoCaja{PasoCaja::contar, 29}));
  m.ahora += 28500;
  EXPECT_EQ(v.paso_caja(true, false).paso, PasoCaja::detener);
}

TEST(VigilanciaPc, LaEntradaEnOtroProgramaRespondeYReiniciaLaCuenta) {
  Mundo m;
  Vigilancia v(m.fuentes());
  m.ahora += 3 * HORA;
  ASSERT_TRUE(v.pasada(jugando()).preguntar);
  m.ahora += 10000;
  m.ultima_entrada = m.ahora - 400;  // a mouse movement anywhere in the session
  EXPECT_EQ(v.paso_caja(true, false).paso, PasoCaja::responder);
  // The hours count again from that input.
  m.ahora += 3 * HORA - 1000;
  EXPECT_FALSE(v.pasada(jugando()).preguntar);
  m.ahora += 1000;
  EXPECT_TRUE(v.pasada(jugando()).preguntar);
}

TEST(VigilanciaPc, SinPreguntaCuandoNoHayQueMirar) {
  struct Caso {
    const char* que;
    Pasada p;
  };
  Pasada nunca = jugando(0);
  Pasada pausa = jugando();
  pausa.jugador = Jugador::pausado;
  Pasada temporizador = jugando();
  temporizador.temporizador = true;
  for (const Caso& c : {Caso{"setting 0: never", nunca}, Caso{"paused", pausa},
                        Caso{"a sleep timer is armed", temporizador}}) {
    Mundo m;
    m.ultima_entrada = std::nullopt;
    Vigilancia v(m.fuentes());
    for (int i = 0; i < 10; ++i) {
      m.ahora += HORA;
      EXPECT_FALSE(v.pasada(c.p).preguntar) << c.que;
    }
  }
  // Playback stopping by itself while the box is open closes it without a stop.
  Mundo m;
  m.ultima_entrada = std::nullopt;
  Vigilancia v(m.fuentes());
  EXPECT_FALSE(v.pasada(jugando()).preguntar);  // playback becoming active starts the count
  m.ahora += 3 * HORA;
  ASSERT_TRUE(v.pasada(jugando()).preguntar);
  m.ahora += 1000;
  EXPECT_EQ(v.paso_caja(false, false).paso, PasoCaja::cerrar);
}

TEST(VigilanciaPc, PausaLargaSueltaUnaVezYSoloPeliculas) {
  Mundo m;
  Vigilancia v(m.fuentes());
  Pasada p = jugando();
  p.jugador = Jugador::pausado;
  Pasada vivo = p;
  vivo.pelicula = false;
  int soltadas = 0, soltadas_vivo = 0;
  Vigilancia w(m.fuentes());
  for (int i = 0; i <= 120; ++i, m.ahora += 5000) {
    soltadas += v.pasada(p).soltar_pausa;
    soltadas_vivo += w.pasada(vivo).soltar_pausa;
  }
  EXPECT_EQ(soltadas, 1);
  EXPECT_EQ(soltadas_vivo, 0);
  // Played and paused anew: released again.
  v.pasada(jugando());
  for (int i = 0; i <= 60; ++i, m.ahora += 5000) soltadas += v.pasada(p).soltar_pausa;
  EXPECT_EQ(soltadas, 2);
}

TEST(VigilanciaPc, SesionBloqueadaNoventaSegundosMientrasReproduce) {
  Mundo m;
  Vigilancia v(m.fuentes());
  m.bloqueada = true;
  v.pasada(jugando());
  m.ahora += 85000;
  EXPECT_FALSE(v.pasada(jugando()).detener_bloqueo);
  // An unlocked pass restarts the count.
  m.bloqueada = false;
  m.ahora += 5000;
  EXPECT_FALSE(v.pasada(jugando()).detener_bloqueo);
  m.bloqueada = true;
  m.ahora += 5000;
  v.pasada(jugando());
  m.ahora += 85000;
  EXPECT_FALSE(v.pasada(jugando()).detener_bloqueo);
  m.ahora += 5000;
  EXPECT_TRUE(v.pasada(jugando()).detener_bloqueo);
  // Locked while paused: the lock does not count, the long pause still does.
  Pasada pausa = jugando();
  pausa.jugador = Jugador::pausado;
  bool soltada = false;
  for (int i = 0; i <= 60; ++i, m.ahora += 5000) {
    const Acciones a = v.pasada(pausa);
    EXPECT_FALSE(a.detener_bloqueo);
    soltada = soltada || a.soltar_pausa;
  }
  EXPECT_TRUE(soltada);
}

TEST(VigilanciaPc, CicloDelAjuste) {
  EXPECT_EQ(Vigilancia::siguientes_horas(2), 3);
  EXPECT_EQ(Vigilancia::siguientes_horas(3), 4);
  EXPECT_EQ(Vigilancia::siguientes_horas(4), 0);
  EXPECT_EQ(Vigilancia::siguientes_horas(0), 2);
  EXPECT_EQ(Vigilancia::siguientes_horas(7), 3);
}

}  // namespace
