// Another program's window on the tests' display, for the cases where it takes the desktop's
// keyboard from the program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>

class OtroPrograma {
 public:
  // Made and mapped on a connection of its own; it goes with the object.
  OtroPrograma();
  ~OtroPrograma();
  OtroPrograma(const OtroPrograma&) = delete;
  OtroPrograma& operator=(const OtroPrograma&) = delete;

  // Gives the window the keyboard once it shows, again at each look (pumping Tk), until `listo`.
  testing::AssertionResult tomar_teclado(const std::function<bool()>& listo, std::chrono::milliseconds plazo,
                                         std::source_location donde = std::source_location::current());

 private:
  void* pantalla_ = nullptr;  // the connection (Display*), kept out of this header with Xlib's macros
  unsigned long ventana_ = 0;
};
