// The overlay scrollbar: a thin pill over the right edge of a scrolled widget (its host),
// hidden until the content scrolls or the pointer nears that edge, faded out 1200 ms after
// the last such activity. It speaks Tk's scroll protocol: the host reports its visible range
// through set (the bar is its y-scroll command) and the bar sends "moveto" and "scroll"
// orders to its command. Sizes are screen pixels.
#pragma once

#include "ui/vida.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class BarraScroll : public Atado {
 public:
  // Receives the orders as Tk's scroll commands do: ("moveto", f), ("scroll", n, "pages"|"units").
  using Orden = std::function<void(const std::vector<tk::Obj>&)>;

  static constexpr int ANCHO = 12;
  static constexpr int GROSOR = 6;
  static constexpr int MIN = 30;
  static constexpr int OCULTAR_MS = 1200;
  static constexpr int BORDE = 40;
  static constexpr int PASO_MS = 16;

  static std::shared_ptr<BarraScroll> crear(std::string_view parent, Orden command = nullptr,
                                            std::string_view bg = {});
  // The y-view operation of a Tk canvas or text widget, as the bar's command.
  static Orden yview_de(std::string host);

  const std::string& ruta() const { return ruta_; }
  // Watches pointer motion anywhere in the host's toplevel; the binding goes with the bar.
  void vincular(std::string_view host);
  void set(double lo, double hi);
  void set(const tk::Obj& lo, const tk::Obj& hi);
  // A script for the host's -yscrollcommand.
  tk::Obj script_set();
  std::pair<double, double> get() const { return {lo_, hi_}; }

  struct Geo {
    double y0, y1, pista, alto, pad;
  };
  // The pill on a bar h pixels high.
  static Geo geo_de(int h, double lo, double hi);

  // A wheel turn over the bar scrolls what it follows.
  void rueda(const tk::Evento& e);

 private:
  Geo _geo() const;
  // Handlers and steps.
  void _dibujar();
  void _press(int y);
  void _drag(int y);
  void _release();
  void _flash();
  void _programar_ocultar();
  void _ocultar();
  void _objetivo(double v);
  void _anim();
  void _host_motion(int X, int Y);
  void _set_estado(bool sobre);
  void _motion(int y);
  bool _en_pastilla(double y) const;
  friend struct BarraScrollPorDentro;  // the tests step the fade and put the pointer near
  BarraScroll() = default;
  void _colocar();
  std::string ruta_;

  Orden command_;
  std::string bg_;
  double lo_ = 0.0, hi_ = 1.0;
  double opacidad_ = 0.0, obj_ = 0.0;  // the pill's opacity now and the one it fades to
  tk::Temporizador job_anim_, job_ocultar_;
  bool puesta_ = false;
  bool cabe_ = true;
  bool cerca_ = false;
  bool sobre_ = false;
  bool hover_ = false;
  bool arrastre_ = false;
  double dy_ = 0;
  std::string host_;
};

}  // namespace ui
