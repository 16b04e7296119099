// Shared by the widget kit tests: one Tk interpreter for the program, a mapped toplevel per
// test, and helpers to pump events and read what Tk reports.
#pragma once

#include "soporte/esperar.h"
#include "tk/tk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <source_location>
#include <thread>
#include <vector>

namespace prueba {

inline int entero(std::initializer_list<tk::Obj> orden) { return tk::llamar(orden).entero(); }

// Runs pending events and idle calls.
inline void bombear() { tk::actualizar(); }

// Pumps events until cond holds or `limite_ms` pass.
inline testing::AssertionResult bombear_hasta(const std::function<bool()>& cond, int limite_ms = 30000,
                                              std::source_location donde = std::source_location::current()) {
  return soporte::esperar(cond, std::chrono::milliseconds(limite_ms), {}, bombear, donde);
}

// Pumps until a Tk timer of `ms` set now has fired: every timer due by then has run too. The
// pause is told by Tk's own timers, which a loaded machine delays alike, not by the wall clock.
inline void bombear_durante(int ms, std::source_location donde = std::source_location::current()) {
  tk::Dueno d;
  bool paso = false;
  d.despues(ms, [&paso] { paso = true; });
  const auto r = soporte::esperar([&paso] { return paso; }, std::chrono::milliseconds(ms) + soporte::PLAZO,
                                  "el temporizador de la pausa", [] { tk::actualizar(); }, donde);
  if (!r) ADD_FAILURE_AT(donde.file_name(), static_cast<int>(donde.line())) << r.message();
}

inline void generar(const std::string& w, const std::string& evento, int x, int y) {
  tk::llamar({"event", "generate", tk::Obj(w), tk::Obj(evento), "-x", x, "-y", y});
}

// Gives w the keyboard focus and sends it a key. Other programs on the same display may take
// the focus meanwhile, so the focus is checked right before the key, with no event run between.
inline bool tecla(const std::string& w, const std::string& evento) {
  for (int intento = 0; intento < 50; ++intento) {
    tk::llamar({"focus", "-force", tk::Obj(w)});
    bombear();
    if (tk::llamar({"focus"}).str() != w) continue;
    tk::llamar({"event", "generate", tk::Obj(w), tk::Obj(evento)});
    return true;
  }
  return false;
}

// A fresh toplevel of the given size and place for each test, destroyed after it; errors
// that reach the Tk binding's handler are collected.
class VentanaTk : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::iniciar();
    errores.clear();
    tk::al_error([this](const std::string& m) { errores.push_back(m); });
    static int n = 0;
    top = ".prueba" + std::to_string(++n);
    tk::llamar({"toplevel", tk::Obj(top), "-width", ancho_top, "-height", alto_top});
    mover_top(x_top, y_top);
    tk::llamar({"pack", "propagate", tk::Obj(top), 0});
    bombear_hasta([&] { return entero({"winfo", "ismapped", tk::Obj(top)}) == 1; });
  }
  void TearDown() override {
    if (tk::existe(top)) tk::llamar({"destroy", tk::Obj(top)});
    bombear();
    tk::al_error(nullptr);
    EXPECT_TRUE(errores.empty()) << errores.front();
  }
  void mover_top(int x, int y) {
    tk::llamar({"wm", "geometry", tk::Obj(top),
                tk::Obj(std::to_string(ancho_top) + "x" + std::to_string(alto_top) + "+" + std::to_string(x) +
                        "+" + std::to_string(y))});
    bombear();
  }

  int ancho_top = 500, alto_top = 300, x_top = 20, y_top = 20;
  std::string top;
  std::vector<std::string> errores;
};

}  // namespace prueba
