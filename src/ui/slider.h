// Flat horizontal slider on a canvas: a thin track, the part up to the value in an accent
// colour, and a round knob that grows under the pointer. Sizes are screen pixels.
#pragma once

#include "ui/vida.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Slider : public Atado {
 public:
  // Called with the value and whether this is the release of a drag.
  using Orden = std::function<void(double valor, bool soltado)>;

  struct Opciones {
    Orden command;
    int height = 18;
    std::string color;         // empty: palette "rojo"
    std::string bg;            // empty: palette "bg2"
    std::vector<tk::Obj> mas;  // further canvas options (a width...)
  };

  static std::shared_ptr<Slider> crear(std::string_view parent, Opciones o);

  const std::string& ruta() const { return ruta_; }
  // Ignored while the user drags; otherwise clamped to 0..1 and drawn.
  void set(double v);
  void set(const tk::Obj& v);

  double valor() const { return valor_; }
  bool arrastrando() const { return arrastrando_; }
  // A disabled slider shows its value without a knob and ignores the pointer.
  bool habilitado() const { return habilitado_; }
  void habilitar(bool si);

  bool hover() const { return hover_; }

  // Makes it a stop of Tab with a ring; Left and Down lower the value by `paso`, Right and Up
  // raise it. A burst of keys is one drag: the command hears each step, and the release
  // `espera_ms` after the last key, so that a user who holds the key sends one change.
  void por_teclado(double paso, int espera_ms = 600);

 private:
  // Handlers.
  void _press(int x);
  void _drag(int x);
  void _release(int x);
  void _dibujar();
  double _x2v(double x) const;
  void _set_hover(bool h);
  void _tecla(double d);
  Slider() = default;
  std::string ruta_;
  Orden command_;
  std::string color_;
  double valor_ = 0.0;
  bool habilitado_ = true;
  bool arrastrando_ = false;
  bool hover_ = false;
  int espera_ms_ = 600;
  tk::Temporizador suelta_;  // the release of a burst of keys
};

}  // namespace ui
