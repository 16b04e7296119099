// The program's one push button: a flat label with a hand cursor and a hover background, whose
// action fires when the left button, pressed on it, is released with the pointer inside it.
#pragma once

#include "ui/vida.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Btn : public Atado {
 public:
  struct Opciones {
    std::function<void()> command;
    std::string font;   // empty: the font table's "ui"
    std::string fg;     // empty: palette "blanco"
    std::string bg;     // empty: palette "bg2"
    std::string hover;  // empty: palette "bg3"
    int padx = 10;
    int pady = 6;
    std::string tip;           // non-empty: a tooltip
    std::vector<tk::Obj> mas;  // further label options, as "-name", value pairs
  };

  static std::shared_ptr<Btn> crear(std::string_view parent, std::string_view text, Opciones o);
  static std::shared_ptr<Btn> crear(std::string_view parent, std::string_view text) {
    return crear(parent, text, Opciones{});
  }

  const std::string& ruta() const { return ruta_; }
  void set_texto(std::string_view t);
  // Empty arguments keep their colour; the current look is applied again either way.
  void set_colores(std::string_view bg = {}, std::string_view fg = {}, std::string_view hover = {});

  // The action, read at each release.
  std::function<void()> command;
  // Runs the action of the button at `ruta` as its click does; false when no button is there.
  static bool pulsar(std::string_view ruta);

  // Handler of the bind class's press: this button is armed until the next release.
  void armar_pulsacion() { pulsado_ = true; }

  bool dentro() const { return dentro_; }
  bool pulsado() const { return pulsado_; }
  const std::string& fg() const { return fg_; }
  const std::string& bg() const { return bg_; }
  const std::string& hv() const { return hv_; }

  // The bind class that arms every button on a left press.
  static constexpr std::string_view CLASE = "KuvoBtn";

 private:
  Btn() = default;
  void _enter();
  void _leave();
  void _soltar(const tk::Evento& e);

  std::string ruta_;
  std::string fg_, bg_, hv_;
  bool dentro_ = false;
  bool pulsado_ = false;
};

}  // namespace ui
