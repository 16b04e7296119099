// A child's standard error as the program keeps it: the last lines, each cut to its width, what
// the child wrote to its standard output left out.
#include "plataforma/procesos.h"

#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using plataforma::SalidaDeError;

std::vector<std::string> numeradas(int desde, int hasta) {
  std::vector<std::string> r;
  for (int i = desde; i <= hasta; ++i) r.push_back("l" + std::to_string(i));
  return r;
}

TEST(Procesos, LaSalidaDeErrorGuardaSusUltimasLineas) {
  struct Caso {
    const char* nombre;
    std::string guion;  // for sh -c
    std::vector<std::string> esperado;
  };
  const std::vector<Caso> casos = {
      {"CR LF, an empty line, an unfinished last one, the standard output apart",
       "printf 'a\\r\\nb\\n\\nc' >&2; echo fuera", {"a", "b", "c"}},
      {"more lines than kept", "i=1; while [ $i -le 40 ]; do echo l$i >&2; i=$((i+1)); done",
       numeradas(40 - static_cast<int>(SalidaDeError::LINEAS) + 1, 40)},
      {"a line longer than kept", "printf '%0900d\\n' 0 >&2", {std::string(SalidaDeError::ANCHO, '0')}},
      {"nothing", "true", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto l = plataforma::lanzar_con_salida_error("/bin/sh", {"-c", c.guion});
    ASSERT_GT(l.pid, 0);
    ASSERT_TRUE(soporte::esperar([&] {
      l.salida_error.leer();
      return !plataforma::hijo_vivo(l.pid);
    }, 10s));
    l.salida_error.leer();
    EXPECT_EQ(l.salida_error.ultimas(), c.esperado);
  }
}

}  // namespace
