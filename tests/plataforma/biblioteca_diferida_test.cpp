#include "plataforma/biblioteca_diferida.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using plataforma::BibliotecaDiferida;

bool mapeada(const std::string& nombre) {
  std::ifstream f("/proc/self/maps");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.find(nombre) != std::string::npos) return true;
  return false;
}

std::size_t veces(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (auto i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) ++n;
  return n;
}

// A missing library: every function is null, on every call, and the reason is said once.
TEST(BibliotecaDiferida, LaQueFaltaDaFuncionesNulasYLoDiceUnaVez) {
  BibliotecaDiferida b("libkuvo-no-existe.so.7");
  EXPECT_EQ(b.fallo(), "");  // not asked for yet
  testing::internal::CaptureStderr();
  EXPECT_EQ(b.funcion<int(int)>("abs"), nullptr);
  EXPECT_EQ(b.funcion<int(int)>("abs"), nullptr);
  EXPECT_FALSE(b.disponible());
  const std::string dicho = testing::internal::GetCapturedStderr();
  EXPECT_EQ(veces(dicho, "no se pudo cargar libkuvo-no-existe.so.7"), 1u) << dicho;
  EXPECT_NE(b.fallo().find("libkuvo-no-existe.so.7"), std::string::npos) << b.fallo();
}

void abrir_en_su_primer_uso() {
  ASSERT_FALSE(mapeada("libsecret-1.so")) << "the test program links libsecret";
  BibliotecaDiferida b("libsecret-1.so.0");
  EXPECT_FALSE(mapeada("libsecret-1.so"));
  using Liberar = void(char*);
  std::vector<Liberar*> vistas(8, nullptr);
  std::vector<std::thread> hilos;
  for (auto& v : vistas) hilos.emplace_back([&b, &v] { v = b.funcion<Liberar>("secret_password_free"); });
  for (auto& h : hilos) h.join();
  ASSERT_NE(vistas[0], nullptr);
  for (auto* v : vistas) EXPECT_EQ(v, vistas[0]);
  EXPECT_TRUE(mapeada("libsecret-1.so"));
  EXPECT_TRUE(b.disponible());
  EXPECT_EQ(b.fallo(), "");
  // GLib's functions come through it too: it brings the library that has them.
  EXPECT_NE(b.funcion<void(void*)>("g_error_free"), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(b.funcion<void()>("secret_funcion_que_no_hay"), nullptr);
  const std::string dicho = testing::internal::GetCapturedStderr();
  EXPECT_NE(dicho.find("secret_funcion_que_no_hay"), std::string::npos) << dicho;
  EXPECT_NE(b.funcion<Liberar>("secret_password_free"), nullptr);
}

// A library the program does not link is mapped by its first use only, once for every thread
// that asks at the same time; a function it lacks is null and the rest still work. Another case
// of this program may have used the library already (the secret store does): the check runs in
// a fresh start of the program with this case alone.
TEST(BibliotecaDiferida, SeAbreEnSuPrimerUsoUnaVezParaTodosLosHilos) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        abrir_en_su_primer_uso();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
