// What the demo serves, read back by the program's own readers: every page it feeds comes up
// with data rather than an error or an empty state.
#include "fakes/demo/demo.h"

#include "deportes/estadisticas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace est = estadisticas;

demo::Opciones pequena() {
  demo::Opciones op;
  op.catalogo = {12, 4, 2, 1};
  return op;
}

// Each league the statistics page offers has its table, ranking or cup phases, with the
// columns of its sport filled; the Chilean league has matches in play, which make its live
// table.
TEST(Demo, CadaLigaDeLasEstadisticasTraeSusDatos) {
  demo::Demo d(pequena());
  est::Estadisticas::Config c;
  c.base = d.deportes();
  est::Estadisticas e(c);
  std::set<std::string> deportes;
  for (const auto& l : est::LIGAS()) {
    SCOPED_TRACE(l.id);
    if (l.copa) {
      const auto fases = e.copa(l);
      ASSERT_TRUE(fases) << "sin marcador de la copa";
      ASSERT_FALSE(fases->empty());
      for (const auto& f : *fases) EXPECT_FALSE(f.partidos.empty()) << f.nombre;
      continue;
    }
    const est::Tabla t = e.tabla(l);
    ASSERT_TRUE(t) << "sin tabla";
    const auto filas = est::filas(t.get());
    ASSERT_GE(filas.size(), 2u);
    for (const auto& f : filas) {
      EXPECT_FALSE(f.nombre.empty());
      ASSERT_EQ(f.valores.size(), t->columnas.size());
      for (const auto& v : f.valores) EXPECT_FALSE(v.empty()) << f.nombre;
    }
    deportes.insert(l.deporte);
  }
  EXPECT_EQ(deportes, std::set<std::string>(est::DEPORTES().begin(), est::DEPORTES().end()));

  const est::Tabla chile = e.tabla(*est::liga("chi.1"));
  const auto juegos = e.en_juego(*est::liga("chi.1"));
  ASSERT_EQ(juegos.size(), 2u);
  EXPECT_NE(*est::en_vivo(chile, juegos), *chile) << "the matches in play are teams of the table";
}

}  // namespace
