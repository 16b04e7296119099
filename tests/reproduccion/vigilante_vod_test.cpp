#include "reproduccion/vigilante_vod.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

namespace vod = vigilante_vod;
using vigilante_vod::Reintentar;
using vigilante_vod::Retroceder;
using vigilante_vod::VigilanteVod;
const vod::Accion ACCION_NADA = vod::NADA;
const vod::Accion ACCION_RENDIRSE = vod::RENDIRSE;

struct EstadoVod {
  bool quiere = true;
  bool cargando = false;
  bool listo = false;
  bool terminado = false;
};

// Observations every 500 ms from t0 at a fixed position, the byte count growing by `sube` per
// observation, until the first action other than NADA. Returns its time and the action, or
// none when `hasta` passes first.
std::optional<std::pair<int64_t, vod::Accion>> hasta_paso(VigilanteVod& v, int64_t t0, int64_t pos, int64_t sube,
                                                     EstadoVod e, int64_t hasta = 1000000) {
  int64_t bytes = 1000;
  for (int64_t t = t0; t <= hasta; t += 500, bytes += sube) {
    const vod::Accion a = v.ver(pos, bytes, e.quiere, e.cargando, e.listo, e.terminado, t);
    if (a != ACCION_NADA) return std::pair{t, a};
  }
  return std::nullopt;
}

TEST(VigilanteVod, TresPasosConSusPlazos) {
  struct Caso {
    const char* que;
    EstadoVod e;
    int64_t primer_paso;
  };
  for (const auto& c : {Caso{"opening, not yet playing", {true, true, false}, 20000},
                        Caso{"reported playing", {true, false, true}, 12000}}) {
    SCOPED_TRACE(c.que);
    VigilanteVod v;
    auto p = hasta_paso(v, 0, 50000, 0, c.e);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (std::pair<int64_t, vod::Accion>{c.primer_paso, Reintentar{50000}}));
    p = hasta_paso(v, c.primer_paso + 500, 50000, 0, c.e);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (std::pair<int64_t, vod::Accion>{c.primer_paso + 12000, Retroceder{40000}}));
    // The next observation is measured from the rewound position: no movement, not a seek.
    p = hasta_paso(v, c.primer_paso + 12500, 40000, 0, c.e);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (std::pair<int64_t, vod::Accion>{c.primer_paso + 24000, ACCION_RENDIRSE}));
    EXPECT_FALSE(hasta_paso(v, c.primer_paso + 24500, 40000, 0, c.e));
    EXPECT_EQ(v.error(40000, 2000000), ACCION_NADA);
    v.reiniciar();
    EXPECT_EQ(v.error(40000, 2000000), vod::Accion{Reintentar{40000}});
  }
}

TEST(VigilanteVod, PrimeraObservacionSoloMarcaListo) {
  VigilanteVod v;
  EXPECT_EQ(v.ver(0, 1000, true, false, true, false, 0), ACCION_NADA);
  // Shown progress at the first observation: the short allowance applies from then on.
  EXPECT_EQ(hasta_paso(v, 500, 0, 0, {true, true, false})->first, 12000);
}

TEST(VigilanteVod, SaltoOAvanceSegunElMovimiento) {
  // From a title that has shown nothing: an advance earns the short allowance, a seek does not.
  struct Caso {
    int64_t mov;
    int64_t paso_en;
  };
  for (const auto& c : {Caso{3000, 12500}, Caso{3001, 20500}, Caso{-1, 20500}, Caso{-60000, 20500}}) {
    SCOPED_TRACE(c.mov);
    VigilanteVod v;
    v.ver(100000, 1000, true, true, false, false, 0);
    EXPECT_EQ(v.ver(100000 + c.mov, 1000, true, true, false, false, 500), ACCION_NADA);
    EXPECT_EQ(hasta_paso(v, 1000, 100000 + c.mov, 0, {true, true, false})->first, c.paso_en);
  }
}

TEST(VigilanteVod, BytesQueSubenMantienenLaApertura) {
  {
    // Bytes rise until 10 s, then stop: 20 s of opening allowance from the last rise.
    VigilanteVod v;
    std::optional<std::pair<int64_t, vod::Accion>> p;
    for (int64_t t = 0; t <= 60000 && !p; t += 500) {
      const vod::Accion a = v.ver(0, std::min<int64_t>(t, 10000), true, true, false, false, t);
      if (a != ACCION_NADA) p = std::pair{t, a};
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->first, 30000);
  }
  {
    // While playing the byte count is ignored.
    VigilanteVod v;
    EXPECT_EQ(hasta_paso(v, 0, 0, 100, {true, true, true})->first, 12000);
  }
  {
    // Data that never becomes pictures: rises keep the title alive for PLAZO_BYTES_MS only,
    // then the opening allowance runs out from the last accepted rise.
    VigilanteVod v;
    EXPECT_EQ(hasta_paso(v, 0, 0, 100, {true, true, false}),
              (std::pair<int64_t, vod::Accion>{59500 + 20000, Reintentar{0}}));
  }
}

TEST(VigilanteVod, PausaYFinNuncaLlevanAUnPaso) {
  for (const EstadoVod e : {EstadoVod{false, true, false, false}, EstadoVod{true, false, true, true}}) {
    VigilanteVod v;
    EXPECT_FALSE(hasta_paso(v, 0, 5000, 0, e, 600000));
  }
  // After a pause the whole allowance is needed again.
  VigilanteVod v;
  v.ver(5000, 0, true, false, true, false, 0);
  v.ver(5000, 0, true, false, true, false, 11500);
  v.ver(5000, 0, false, false, true, false, 12000);
  EXPECT_EQ(hasta_paso(v, 12500, 5000, 0, {true, false, true})->first, 24000);
}

TEST(VigilanteVod, AvanceSostenidoPerdonaLosPasos) {
  // One step taken, then advance from 500 on; a second error after `fin` gives the first step
  // again once 30 s of uninterrupted advance have passed.
  struct Caso {
    int64_t fin;
    std::optional<int64_t> quieto;  // one observation without movement at this time
    vod::Accion esperada;
  };
  for (const auto& c : {Caso{30000, std::nullopt, Retroceder{20000}}, Caso{30500, std::nullopt, Reintentar{30500}},
                        Caso{30500, 10000, Retroceder{20000}}}) {
    SCOPED_TRACE(c.fin);
    VigilanteVod v;
    ASSERT_EQ(v.error(0, 0), vod::Accion{Reintentar{0}});
    int64_t pos = 0;
    for (int64_t t = 0; t <= c.fin; t += 500) {
      if (t > 0 && t != c.quieto) pos += 500;
      ASSERT_EQ(v.ver(pos, 0, true, false, true, false, t), ACCION_NADA);
    }
    EXPECT_EQ(v.error(pos, c.fin + 100), c.esperada);
  }
}

TEST(VigilanteVod, ErroresEscalonanYNuncaDanPosicionNegativa) {
  VigilanteVod v;
  EXPECT_EQ(v.error(-700, 0), vod::Accion{Reintentar{0}});
  EXPECT_EQ(v.error(4000, 10), vod::Accion{Retroceder{0}});
  EXPECT_EQ(v.error(4000, 20), ACCION_RENDIRSE);
  EXPECT_EQ(v.ver(9000, 5, true, false, true, false, 30), ACCION_NADA);
}

}  // namespace
