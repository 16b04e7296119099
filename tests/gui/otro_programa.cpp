/*
 * Opens a second X connection with a small mapped window and repeatedly moves the input focus
 * there, so the server sees a separate client holding the keyboard.
 */
#include "gui/otro_programa.h"

#include "app/entorno_nucleo.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace {
Display* conexion(void* p) { return static_cast<Display*>(p); }
}  // namespace

OtroPrograma::OtroPrograma() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) throw std::runtime_error("sin pantalla para el otro programa");
  pantalla_ = d;
  ventana_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0);
  XMapRaised(d, ventana_);
  XSync(d, False);
}

OtroPrograma::~OtroPrograma() {
  XDestroyWindow(conexion(pantalla_), ventana_);
  XCloseDisplay(conexion(pantalla_));
}

testing::AssertionResult OtroPrograma::tomar_teclado(const std::function<bool()>& listo, std::chrono::milliseconds plazo,
                                                     std::source_location donde) {
  Display* d = conexion(pantalla_);
  return nucleo::bombear_hasta(
      [&] {
        XWindowAttributes at{};
        XGetWindowAttributes(d, ventana_, &at);
        // A window manager may delay the mapping, and XSetInputFocus on a window that is not
        // viewable raises BadMatch.
        if (at.map_state != IsViewable) return false;
        XSetInputFocus(d, ventana_, RevertToParent, CurrentTime);
        // Xlib buffers requests, so this makes the server handle the focus change before listo
        // looks.
        XSync(d, False);
        return listo();
      },
      static_cast<int>(plazo.count()), donde);
}
