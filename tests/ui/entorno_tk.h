// Shared by the widget kit tests: one Tk interpreter for the program, a mapped toplevel per
// test, and helpers to pump events and read what Tk reports.
#pragma once

#include "tk/tk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace prueba {

inline int entero(std::initializer_list<tk::Obj> orden) { return tk::llamar(orden).entero(); }

// Runs pending events and idle calls.
inline void bombear() { tk::actualizar(); }

// Pumps events until cond holds or `limite_ms` pass; returns cond's last value.
inline bool bombear_hasta(const std::function<bool()>& cond, int limite_ms = 5000) {
  auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(limite_ms);
  while (true) {
    bombear();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Pumps events for at least ms milliseconds.
inline void bombear_durante(int ms) {
  auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    bombear();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bombear();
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
