// The pointer and the keyboard as the X server gets them from a user's hands, for the window
// benchmarks: XTest's fake input on a connection of the bench's own, so that each gesture
// reaches the window through the server, in the order and at the moment the bench gives it.
// libXtst (xdotool's own library) is opened at run time: the build needs no header of it.
// Xlib's macros (None, Bool, Status) would replace names in headers after it: include this one
// after the others.
#pragma once

#include "tk/tk.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace entrada_x {

class Manos {
 public:
  Manos() : d_(XOpenDisplay(nullptr)), xtst_(::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)) {
    if (!d_ || !xtst_) throw std::runtime_error("sin XTest en la pantalla");
    movimiento_ = reinterpret_cast<Movimiento>(::dlsym(xtst_, "XTestFakeMotionEvent"));
    boton_ = reinterpret_cast<Boton>(::dlsym(xtst_, "XTestFakeButtonEvent"));
    tecla_ = reinterpret_cast<Tecla>(::dlsym(xtst_, "XTestFakeKeyEvent"));
    if (!movimiento_ || !boton_ || !tecla_) throw std::runtime_error("a libXtst le faltan funciones");
  }
  ~Manos() {
    XCloseDisplay(d_);
    ::dlclose(xtst_);
  }
  Manos(const Manos&) = delete;
  Manos& operator=(const Manos&) = delete;

  // The pointer to the middle of the Tk widget `w`.
  void apuntar(const std::string& w) {
    tk::actualizar(true);
    const long x = tk::llamar({"winfo", "rootx", w}).entero() + tk::llamar({"winfo", "width", w}).entero() / 2;
    const long y = tk::llamar({"winfo", "rooty", w}).entero() + tk::llamar({"winfo", "height", w}).entero() / 2;
    movimiento_(d_, DefaultScreen(d_), static_cast<int>(x), static_cast<int>(y), 0);
    XSync(d_, False);
  }
  // The first button pressed and let go where the pointer is.
  void clic() {
    boton_(d_, 1, True, 0);
    boton_(d_, 1, False, 0);
    XSync(d_, False);
  }
  // One key, by its X name ("o", "space", "k"), pressed and let go; with `control`, while
  // Control is held. Returns once the server has it.
  void tecla(const std::string& nombre, bool control = false) {
    const KeyCode k = XKeysymToKeycode(d_, XStringToKeysym(nombre.c_str()));
    const KeyCode ctrl = XKeysymToKeycode(d_, XK_Control_L);
    if (k == 0) throw std::runtime_error("sin tecla " + nombre);
    if (control) tecla_(d_, ctrl, True, 0);
    tecla_(d_, k, True, 0);
    tecla_(d_, k, False, 0);
    if (control) tecla_(d_, ctrl, False, 0);
    XSync(d_, False);
  }

 private:
  using Movimiento = int (*)(Display*, int, int, int, unsigned long);
  using Boton = int (*)(Display*, unsigned, Bool, unsigned long);
  using Tecla = int (*)(Display*, unsigned, Bool, unsigned long);
  Display* d_;
  void* xtst_;
  Movimiento movimiento_ = nullptr;
  Boton boton_ = nullptr;
  Tecla tecla_ = nullptr;
};

}  // namespace entrada_x
