// A test program that ends before its tests are over, where and as it is asked to, for the
// watcher's own test (probar_caidas.sh): in a case that started a child of its own, or in a
// suite's set-up; by a bad read, an abort, a kill or an exit.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

bool pedido(const char* variable, const char* valor) {
  const char* e = std::getenv(variable);
  return e && std::strcmp(e, valor) == 0;
}

void caer() {
  if (pedido("CAER_POR", "lectura")) {
    volatile int* nada = nullptr;
    std::printf("%d\n", *nada);
  } else if (pedido("CAER_POR", "aborto")) {
    std::abort();
  } else if (pedido("CAER_POR", "muerte")) {
    ::raise(SIGKILL);
  } else if (pedido("CAER_POR", "salida")) {
    std::exit(3);
  }
}

class Caidas : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (pedido("CAER_EN", "preparacion")) caer();
  }
};

TEST_F(Caidas, Antes) { SUCCEED(); }

// Its child keeps the program's output as its own; CAER_MARCA names it in its command line.
TEST_F(Caidas, SeCae) {
  if (!pedido("CAER_EN", "caso")) return;
  std::string orden = "sleep 600; : ";
  if (const char* m = std::getenv("CAER_MARCA")) orden += m;
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), orden.data(), nullptr};
  pid_t hijo = 0;
  ASSERT_EQ(::posix_spawn(&hijo, "/bin/sh", nullptr, nullptr, argv, environ), 0);
  caer();
}

TEST_F(Caidas, Despues) { SUCCEED(); }

TEST(Siguiente, Uno) { SUCCEED(); }
TEST(Siguiente, Dos) { SUCCEED(); }

}  // namespace
