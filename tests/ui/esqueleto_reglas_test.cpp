// The skeleton's pure rules: rail rows, the sign-in card's compact layout, the loading
// overlay's states, the club badge and the cat-face cache.
#include "ui/esqueleto_reglas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {


std::function<int(double)> escala(double esc) {
  return [esc](double n) { return static_cast<int>(std::nearbyint(n * esc)); };
}

TEST(Rail, AltoDeFila) {
  struct Caso {
    double esc;
    int alto, filas, esperado;
  };
  const Caso casos[] = {
      {1.0, 900, 10, 52},  // room to spare: the ceiling
      {1.0, 500, 10, 47},  // shrinks evenly
      {1.0, 300, 10, 34},  // the floor, even if the rows no longer fit
      {1.5, 600, 10, 56},  // (600 - 12 - 21 - 4) / 10
      {2.0, 2000, 10, 104},
      {1.0, 546, 10, 52},  // exactly the ceiling: (546 - 26) / 10
      {1.0, 545, 10, 51},
      {1.0, 10, 10, 34},   // shorter than the margins
      {1.0, 500, 0, 52},   // no rows counts as one
  };
  for (const auto& c : casos)
    EXPECT_EQ(esqueleto::alto_fila_rail(c.alto, c.filas, escala(c.esc)), c.esperado) << c.esc << " " << c.alto;
}

TEST(TarjetaConexion, CompactoConHisteresis) {
  // A timeline of resizes of one page: (page height, card's requested height now, change).
  struct Paso {
    int alto, tarjeta;
    std::optional<bool> cambio;
    bool v;
    int h;
  };
  const std::vector<Paso> pasos = {
      {79, 500, std::nullopt, false, 0},    // under 80: nothing is measured
      {600, 500, std::nullopt, false, 500},
      {510, 500, std::nullopt, false, 500},  // exactly alto - 10: still normal
      {509, 500, true, true, 500},           // one pixel less: compact
      {450, 420, std::nullopt, true, 500},   // the compact card is smaller; h keeps the full one
      {509, 420, std::nullopt, true, 500},   // would fit compact, but the full card does not
      {510, 420, false, false, 500},         // back to normal once the full height fits
      {511, 500, std::nullopt, false, 500},  // measured anew while normal
      {80, 500, true, true, 500},            // 80 is laid out
  };
  esqueleto::Compacto c;
  for (const auto& p : pasos) {
    EXPECT_EQ(esqueleto::decidir_compacto(c, p.alto, p.tarjeta), p.cambio) << p.alto;
    EXPECT_EQ(c.v, p.v) << p.alto;
    EXPECT_EQ(c.h, p.h) << p.alto;
  }
}

TEST(TarjetaConexion, PosicionVertical) {
  struct Caso {
    int tarjeta, alto;
    double rely;
  };
  const Caso casos[] = {
      {400, 2000, 0.46},               // tall window: 46 %
      {500, 1000, 0.46},               // (250 + 6) / 1000 = 0.256
      {500, 540, 256.0 / 540},         // a little taller than the card: between
      {500, 500, 0.5},                 // too tall even for 0.5: centred
      {900, 500, 0.5},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(esqueleto::rely_tarjeta(c.tarjeta, c.alto), c.rely) << c.tarjeta << "/" << c.alto;
}

TEST(Carga, EstadosDelVelo) {
  using E = esqueleto::EstadoCarga;
  using V = esqueleto::EventoCarga;
  struct Paso {
    V ev;
    bool mapeado;
    E estado;
  };
  struct Linea {
    const char* nombre;
    std::vector<Paso> pasos;
  };
  const std::vector<Linea> lineas = {
      {"se oculta antes del plazo", {{V::mostrar, true, E::sin_boton}, {V::ocultar, true, E::oculto}}},
      {"el plazo muestra el botón", {{V::mostrar, true, E::sin_boton}, {V::plazo, true, E::con_boton}}},
      {"mostrar de nuevo esconde el botón",
       {{V::mostrar, true, E::sin_boton}, {V::plazo, true, E::con_boton}, {V::mostrar, true, E::sin_boton}}},
      {"plazo sin estar en pantalla", {{V::mostrar, true, E::sin_boton}, {V::plazo, false, E::sin_boton}}},
      {"plazo ya oculto", {{V::ocultar, true, E::oculto}, {V::plazo, true, E::oculto}}},
      {"cancelar antes del botón", {{V::mostrar, true, E::sin_boton}, {V::cancelar, true, E::oculto}}},
      {"cancelar con el botón",
       {{V::mostrar, true, E::sin_boton}, {V::plazo, true, E::con_boton}, {V::cancelar, true, E::oculto}}},
  };
  for (const auto& l : lineas) {
    E e = E::oculto;
    for (const auto& p : l.pasos) {
      e = esqueleto::siguiente(e, p.ev, p.mapeado);
      EXPECT_EQ(e, p.estado) << l.nombre;
    }
  }
}

TEST(Carga, CancelarConYSinSesion) {
  const esqueleto::Cancelacion sin = esqueleto::al_cancelar(false);
  EXPECT_TRUE(sin.subir_sesion && sin.boton_conectar && sin.ir_conexion);
  const esqueleto::Cancelacion con = esqueleto::al_cancelar(true);
  EXPECT_FALSE(con.subir_sesion || con.boton_conectar || con.ir_conexion);
}

TEST(Distintivo, FuenteYTema) {
  struct Caso {
    std::string tema, id, fuente;
  };
  const Caso casos[] = {
      {"grafito", "grafito", "medio"},    // "G"
      {"udechile", "udechile", "medio"},  // "U"
      {"colocolo", "colocolo", "small_b"},
      {"river", "river", "small_b"},      // four letters
      {"no-existe", "grafito", "medio"},  // unknown: the default theme
      {"", "grafito", "medio"},
  };
  for (const auto& c : casos) {
    const temas::Tema& t = esqueleto::tema_distintivo(c.tema);
    EXPECT_EQ(t.id, c.id) << c.tema;
    EXPECT_EQ(esqueleto::fuente_siglas(t.siglas), c.fuente) << c.tema;
  }
  // Characters are counted, not bytes.
  EXPECT_EQ(esqueleto::fuente_siglas("É"), "medio");
  EXPECT_EQ(esqueleto::fuente_siglas(""), "medio");
  EXPECT_EQ(esqueleto::fuente_siglas("ÉÑ"), "small_b");
}

TEST(Caras, CacheRecuerdaFallos) {
  struct Foto {
    esqueleto::ClaveCara k;
  };
  std::map<esqueleto::ClaveCara, int> cargas;
  bool en_disco = false;
  esqueleto::CacheCaras<Foto> cache([&](const esqueleto::ClaveCara& k) -> std::shared_ptr<Foto> {
    ++cargas[k];
    if (k.n == 9 && !en_disco) return nullptr;
    if (k.n == 8) throw std::runtime_error("no es una imagen");
    return std::make_shared<Foto>(Foto{k});
  });
  struct Caso {
    esqueleto::ClaveCara k;
    bool hay;
  };
  const Caso casos[] = {
      {{0, 36, false}, true}, {{0, 92, false}, true}, {{0, 92, true}, true},  // one per combination
      {{9, 36, false}, false}, {{8, 36, false}, false},                        // missing, undecodable
  };
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    for (const auto& c : casos) {
      auto f = cache(c.k);
      EXPECT_EQ(f != nullptr, c.hay);
      if (f) {
        EXPECT_EQ(f->k, c.k);
      }
    }
    en_disco = true;  // the missing face appears: the remembered failure stands
  }
  for (const auto& c : casos) EXPECT_EQ(cargas[c.k], 1);
  EXPECT_EQ(cache.size(), 5u);
  EXPECT_EQ(esqueleto::archivo_cara(3, false), "kuvo_3.png");
  EXPECT_EQ(esqueleto::archivo_cara(3, true), "kuvo_3_p.png");
}

}  // namespace
