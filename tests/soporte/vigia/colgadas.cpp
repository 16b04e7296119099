// A test program that hangs where it is asked to, for the watcher's own test
// (probar_vigia.sh): in a suite's set-up or tear-down, in a global environment, or in a case
// that waits for a child of its own, whose own child may have left it.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

[[noreturn]] void colgar() {
  for (;;) ::pause();
}

bool pedido(const char* donde) {
  const char* e = std::getenv("COLGAR_EN");
  return e && std::strcmp(e, donde) == 0;
}

class Entorno : public testing::Environment {
 public:
  void SetUp() override {
    if (pedido("entorno")) colgar();
  }
};

[[maybe_unused]] testing::Environment* const entorno = testing::AddGlobalTestEnvironment(new Entorno);

class Colgadas : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (pedido("preparacion")) colgar();
  }
  static void TearDownTestSuite() {
    if (pedido("cierre")) colgar();
  }
};

TEST_F(Colgadas, Pasa) { SUCCEED(); }

// Its child keeps the program's output as its own; asked for "nieto", so does the child's
// child, which its parent left to itself.
TEST_F(Colgadas, EsperaASuHijo) {
  const bool nieto = pedido("nieto");
  if (!pedido("hijo") && !nieto) GTEST_SKIP();
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(nieto ? "(sleep 120 &); sleep 600" : "sleep 60; :"), nullptr};
  pid_t hijo = 0;
  ASSERT_EQ(::posix_spawn(&hijo, "/bin/sh", nullptr, nullptr, argv, environ), 0);
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
}

}  // namespace
