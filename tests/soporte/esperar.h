// The one way tests wait: a condition, a deadline, and a failure that says what was awaited
// and where. Every wait of the tests comes here; a wait that pumps Tk or drains the UI queue
// passes that as `paso`, run before each look.
//
//   ASSERT_TRUE(soporte::esperar([&] { return srv.conexiones() == 2; }, 10s, "la segunda conexión"));
//
// The result converts to bool, and inside EXPECT_/ASSERT_ its message names what was awaited,
// for how long and from which line.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>

namespace soporte {

// The deadline when the caller gives none: a sanitized window among many parallel tests on a
// loaded machine can take seconds for what takes milliseconds alone, and a wait that succeeds
// costs only its own time.
inline constexpr std::chrono::milliseconds PLAZO{30000};

inline testing::AssertionResult esperar(const std::function<bool()>& cond,
                                        std::chrono::milliseconds plazo = PLAZO, std::string_view que = {},
                                        const std::function<void()>& paso = {},
                                        std::source_location donde = std::source_location::current()) {
  const auto inicio = std::chrono::steady_clock::now();
  const auto fin = inicio + plazo;
  for (;;) {
    if (paso) paso();
    if (cond()) return testing::AssertionSuccess();
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora > fin) break;
    // The interval between looks; the condition, not this pause, decides when the wait ends.
    // Most waits end within a few looks; one that goes on looks less often, as each look that
    // pumps Tk is a round trip to the X server and most waits are seconds of a window test.
    std::this_thread::sleep_for(std::chrono::milliseconds(ahora - inicio < std::chrono::milliseconds(100) ? 2 : 10));
  }
  std::string_view archivo = donde.file_name();
  if (auto barra = archivo.rfind('/'); barra != std::string_view::npos) archivo.remove_prefix(barra + 1);
  return testing::AssertionFailure() << "pasaron " << plazo.count() << " ms sin que se cumpliera "
                                     << (que.empty() ? std::string_view("la condición") : que)
                                     << " (esperada en " << archivo << ":" << donde.line() << ")";
}

// `mirar` at most once every `intervalo`, for a look that costs the peer awaited. Each look at
// an X display opens a connection to it: looking at the pace of a wait kept a loaded server
// from taking the connection of the program a test had just started, which then failed.
inline std::function<bool()> sin_prisa(std::function<bool()> mirar,
                                       std::chrono::milliseconds intervalo = std::chrono::milliseconds(100)) {
  auto proxima = std::make_shared<std::chrono::steady_clock::time_point>();
  return [proxima, intervalo, mirar = std::move(mirar)] {
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora < *proxima) return false;
    *proxima = ahora + intervalo;
    return mirar();
  };
}

}  // namespace soporte
