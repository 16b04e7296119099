#include "plataforma/ventana_argb.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool...) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A window of depth 32 painted whole, through shared memory on this machine's server, reads
// back with the bytes given; a second paint of another size (a new segment) too; a window of
// another depth is refused.
TEST(VentanaArgb, PintaLosBytesPremultiplicados) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "sin pantalla X";
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XVisualInfo vi{};
  if (!XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &vi)) {
    XCloseDisplay(d);
    GTEST_SKIP() << "sin visual de 32 bits";
  }
  XSetWindowAttributes at{};
  at.colormap = XCreateColormap(d, DefaultRootWindow(d), vi.visual, AllocNone);
  at.border_pixel = 0;
  at.background_pixel = 0;
  const Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 64, 64, 0, 32, InputOutput, vi.visual,
                                 CWColormap | CWBorderPixel | CWBackPixel, &at);
  XMapWindow(d, w);
  XSync(d, False);
  XWindowAttributes wa{};
  for (int i = 0; i < 200 && XGetWindowAttributes(d, w, &wa) && wa.map_state != IsViewable; ++i) XSync(d, False);
  ASSERT_EQ(wa.map_state, IsViewable);
  auto leer = [&](int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long p = img ? XGetPixel(img, 0, 0) : 0;
    if (img) XDestroyImage(img);
    return p;
  };
  {
    plataforma::PintorArgb p(w);
    struct Caso {
      int w, h;
      std::vector<std::uint8_t> bgra;
      unsigned long abajo_derecha;  // the last pixel, as 0xAARRGGBB
    };
    const Caso casos[] = {
        {2, 2, {25, 50, 100, 128, 0, 0, 0, 0, 1, 2, 3, 255, 254, 254, 254, 254}, 0xFEFEFEFE},
        {3, 1, {9, 8, 7, 6, 0, 0, 0, 0, 40, 30, 20, 10}, 0x0A141E28},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.w);
      p.pintar(c.bgra.data(), c.w, c.h);
      EXPECT_TRUE(p.compartida());
      EXPECT_EQ(leer(0, 0), static_cast<unsigned long>(c.bgra[3]) << 24 | c.bgra[2] << 16 | c.bgra[1] << 8 | c.bgra[0]);
      EXPECT_EQ(leer(c.w - 1, c.h - 1), c.abajo_derecha);
    }
  }
  const Window comun = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
  XSync(d, False);
  if (DefaultDepth(d, DefaultScreen(d)) != 32) {
    plataforma::PintorArgb otra(comun);
    const std::uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_THROW(otra.pintar(px, 1, 1), std::runtime_error);
  }
  XDestroyWindow(d, comun);
  XDestroyWindow(d, w);
  XFreeColormap(d, at.colormap);
  XCloseDisplay(d);
}

}  // namespace
