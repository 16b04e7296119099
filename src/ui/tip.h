// Tooltips, keyboard access for clickable labels, and the close cross of headers.
#pragma once

#include "tk/tk.h"
#include "ui/vida.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A small frameless box that explains a widget, shown 600 ms after the pointer or the focus
// reaches it, below the widget or above it in the lowest 40 % of the work area; `encima` puts
// it above always, for a box whose results open right under it. It lives as long as the
// widget; callers need not keep it.
class Tip : public Atado {
 public:
  static constexpr int RETRASO_MS = 600;

  static std::shared_ptr<Tip> crear(std::string_view w, std::string_view texto, bool encima = false);
  // Hides the tooltip on view, if any.
  static void ocultar();
  // The tooltip shown last and not hidden since, or null.
  static std::shared_ptr<Tip> actual();

  const std::string& w() const { return widget_; }
  const std::string& texto() const { return texto_; }
  // The tooltip window while shown, else empty.
  const std::string& tw() const { return tw_; }
  bool esperando() const { return job_.pendiente(); }

 private:
  void _in();
  void _out();
  void _mostrar();
  // The pointer lies within the widget's rectangle (also under another window).
  bool _puntero_dentro() const;
  // The keyboard is in another window of the program than the widget's (a menu aside).
  bool _teclado_en_otra() const;
  Tip() = default;
  std::string widget_, texto_, tw_;
  bool encima_ = false;
  bool clic_ = false;    // clicked, and the pointer has not left the widget since
  bool tapada_ = false;  // and since then a window it opened came over it or took the keyboard
  tk::Temporizador job_;
};

// Puts the label w in the Tab order with a focus ring in the palette's "rojo"; Return, keypad
// Enter and space run accion, or, without one, click the widget at (3, 3). Returns w.
std::string hacer_accesible(std::string_view w, std::function<void()> accion = nullptr);
// The focus ring of `w` in a colour that stands out from the widget and from its ground, on
// every palette: the accent, or the text colour where the accent is what the widget wears.
void poner_anillo(std::string_view w);
// The options that keep a control's room for its ring in its ground's colour `suelo`, so that
// nothing moves when the ring comes.
std::vector<tk::Obj> sitio_anillo(const std::string& suelo);
// Shows the ring on `w` (poner_anillo, 2 px), or gives it back its room of `grueso_sin` px in
// its ground's colour (none with 0).
void anillo_control(const std::string& w, bool si, int grueso_sin = 2);

// The close cross of panel and window headers: brightens under the pointer or the focus and
// is keyboard accessible. Callers give it its caption and bind <Button-1> to their close.
class Equis : public Atado {
 public:
  // opciones: label options as "-name", value pairs.
  static std::shared_ptr<Equis> crear(std::string_view parent, const std::vector<tk::Obj>& opciones);
  const std::string& ruta() const { return ruta_; }
  const std::string& fg0() const { return fg0_; }

 private:
  Equis() = default;
  std::string ruta_;
  std::string fg0_;
};

}  // namespace ui
