#include "perfiles/bienvenida.h"

#include <gtest/gtest.h>

namespace {

using bienvenida::Paso;

TEST(Bienvenida, CuandoSeMuestra) {
  struct Caso {
    bool forzar, ya_vista, conectado, ocupado;
    int intento;
    Paso paso;
  } casos[] = {
      {false, false, true, false, 0, Paso::mostrar},
      {false, true, true, false, 0, Paso::nada},      // dealt with once: never again by itself
      {false, false, false, false, 0, Paso::nada},    // signed out: no retry either
      {false, false, true, true, 0, Paso::reintentar},
      {false, false, true, true, 19, Paso::reintentar},
      {false, false, true, true, 20, Paso::nada},     // the 21st look gives up
      {false, false, true, false, 20, Paso::mostrar},  // a freed screen at the last look
      {false, true, true, true, 3, Paso::nada},       // flag set while waiting ends the wait
      {false, false, false, true, 3, Paso::nada},     // sign-out while waiting ends it too
      {true, true, false, true, 0, Paso::mostrar},    // the editor opens whatever holds
  };
  for (const auto& c : casos) {
    EXPECT_EQ(bienvenida::decidir(c.forzar, c.ya_vista, c.conectado, c.ocupado, c.intento), c.paso)
        << c.forzar << c.ya_vista << c.conectado << c.ocupado << " " << c.intento;
  }
  // Waiting from the first look: looks at 0, 3, 6 … 60 s, then nothing more.
  int looks = 0;
  for (int i = 0;; ++i) {
    ++looks;
    if (bienvenida::decidir(false, false, true, true, i) != Paso::reintentar) break;
  }
  EXPECT_EQ(looks, bienvenida::REINTENTOS + 1);
  EXPECT_EQ(bienvenida::ESPERA_MS * bienvenida::REINTENTOS, 60000);
}

}  // namespace
