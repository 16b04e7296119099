// "ELIGE TU KUVO": the small window in which the current profile picks one of the ten cat
// faces. Two rows of five faces; the pointer rings a face white and makes it blink once; a
// click stores the face on the profile; closing it any way marks the chooser as seen
// ("avatar_elegido"), so that sign-in no longer offers it. One at a time; UI thread.
#pragma once

#include <memory>
#include <string>

class App;

namespace tk {
class Dueno;
}

class ElegirKuvo {
 public:
  explicit ElegirKuvo(App& app);
  ~ElegirKuvo();

  // Opens the chooser (an open one is closed first); `primera`: offered by the first sign-in.
  void elegir_kuvo(bool primera = false);
  // Opens it, or closes it when it is open.
  void alternar();
  void cerrar();
  void elegir(int n);
  bool abierto() const;
  const std::string& ventana() const { return ventana_; }  // the open window, "" when none

 private:
  std::string ventana_;
  void _quitar();
  void _pestaneo(const std::string& cv, int n);
  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // the open window's bindings and timers
};
