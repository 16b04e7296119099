#include "gui/captura.h"

#include "tk/tk.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace captura {

std::vector<unsigned long> pantalla(int x, int y, int w, int h) {
  std::vector<unsigned long> r;
  tk::actualizar();
  Display* d = XOpenDisplay(nullptr);
  if (!d) return r;
  if (XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap)) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) r.push_back(XGetPixel(img, i, j) & 0xFFFFFF);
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
      for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) r.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
      XDestroyImage(img);
    }
  }
  XCloseDisplay(dpy);
  return r;
}

int profundidad(const std::string& top) {
  const unsigned long id = std::stoul(tk::llamar({"wm", "frame", top}).str(), nullptr, 0);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  XWindowAttributes at{};
  const int r = XGetWindowAttributes(d, id, &at) ? at.depth : 0;
  XCloseDisplay(d);
  return r;
}

std::size_t distintos(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace captura
