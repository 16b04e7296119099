/*
 * Reads pixels back from the X root window, so a test judges what is really on screen, whatever
 * else overlaps the window included. Each read opens its own X connection and closes it before
 * returning, while window geometry comes from Tk. encuadre builds on pantalla: it takes a full
 * copy of the window's box and finds the rectangle that is not black. pixeles takes a sparse
 * sample instead, which distintos can compare with another. Failed reads come back as empty or
 * zero results.
 */
#include "gui/captura.h"

#include "tk/tk.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace captura {

std::vector<unsigned long> pantalla(int x, int y, int w, int h) {
  std::vector<unsigned long> r;
  tk::actualizar();
  Display* d = XOpenDisplay(nullptr);
  if (!d) return r;
  if (XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap)) {
    // Written in place: these loops run over whole windows, unoptimised, in the sanitizer build.
    r.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    unsigned long* q = r.data();
    // The mask drops any bits above the 24 of colour, so equal colours compare equal.
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) *q++ = XGetPixel(img, i, j) & 0xFFFFFF;
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return r;
}

std::vector<unsigned long> pixeles(const std::string& ventana) {
  std::vector<unsigned long> r;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return r;
  const int x0 = tk::llamar({"winfo", "rootx", ventana}).entero(), y0 = tk::llamar({"winfo", "rooty", ventana}).entero();
  const int w = tk::llamar({"winfo", "width", ventana}).entero(), h = tk::llamar({"winfo", "height", ventana}).entero();
  if (w > 0 && h > 0) {
    if (XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), AllPlanes, ZPixmap)) {
      // Both steps round up: a 10 × 6 window gives columns 0, 4, 8 and rows 0, 4, so six values.
      for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) r.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
      XDestroyImage(img);
    }
  }
  XCloseDisplay(dpy);
  return r;
}

int profundidad(const std::string& top) {
  // Base 0 lets stoul accept the 0x prefix of the id Tk returns.
  const unsigned long id = std::stoul(tk::llamar({"wm", "frame", top}).str(), nullptr, 0);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  XWindowAttributes at{};
  const int r = XGetWindowAttributes(d, id, &at) ? at.depth : 0;
  XCloseDisplay(d);
  return r;
}

namespace {

// Dark enough to be the frame's black, with the noise of a scaled picture's edge.
bool negro(unsigned long c) { return ((c >> 16) & 0xFF) < 24 && ((c >> 8) & 0xFF) < 24 && (c & 0xFF) < 24; }

// An odd remainder cannot split evenly: 21 spare rows fall as 10 and 11, which still match, while
// 10 and 12 do not.
bool cerca(int a, int b) { return std::abs(a - b) <= 1; }

}  // namespace

bool Encuadre::centrado() const { return cerca(arriba, abajo) && cerca(izquierda, derecha); }

bool Encuadre::como(const Encuadre& otro) const {
  return cerca(arriba, otro.arriba) && cerca(abajo, otro.abajo) && cerca(izquierda, otro.izquierda) &&
         cerca(derecha, otro.derecha);
}

std::ostream& operator<<(std::ostream& o, const Encuadre& e) {
  return o << "black above " << e.arriba << ", below " << e.abajo << ", left " << e.izquierda << ", right " << e.derecha;
}

std::optional<Encuadre> encuadre(const std::string& ventana) {
  // An unmapped window's box would show whatever else lies there.
  if (tk::llamar({"winfo", "ismapped", ventana}).entero() != 1) return std::nullopt;
  const int x = tk::llamar({"winfo", "rootx", ventana}).entero(), y = tk::llamar({"winfo", "rooty", ventana}).entero();
  const int w = tk::llamar({"winfo", "width", ventana}).entero(), h = tk::llamar({"winfo", "height", ventana}).entero();
  if (w < 4 || h < 4) return std::nullopt;
  const auto p = pantalla(x, y, w, h);
  // The box has at least 16 pixels here, so an empty read never passes.
  if (p.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return std::nullopt;
  // The bounds start inverted, so the first pixel that is not black sets all four; x1 stays -1
  // when there is none.
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  const unsigned long* q = p.data();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!negro(*q++)) {
        x0 = std::min(x0, i);
        x1 = std::max(x1, i);
        y0 = std::min(y0, j);
        y1 = std::max(y1, j);
      }
  if (x1 < 0) return std::nullopt;
  // With h = 100 and picture rows 10 to 89, below is 100 - 1 - 89 = 10.
  return Encuadre{y0, h - 1 - y1, x0, w - 1 - x1};
}

std::size_t distintos(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  std::size_t n = 0;
  // Only the common length is compared: surplus pixels are not counted, and an empty read gives 0.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace captura
