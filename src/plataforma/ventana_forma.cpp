/*
 * Changes and reads X11 windows by id over the layer's shared connection: outline, parent,
 * stacking, background and the pixels on screen. The functions of the header each take the X mutex
 * first, and since it is a plain std::mutex, none of them may call another. Those given a window
 * id then put in an error handler that ignores errors, do their work, sync, and put the earlier
 * handler back. Helpers that receive a Display take no lock and count on the caller holding it.
 * Without a display, some calls throw and the others return a neutral value such as 0, false, 96
 * or an empty picture.
 */
#include "plataforma/ventana_forma.h"

#include "plataforma/conexion_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace plataforma {

namespace {

// A window that went away meanwhile must not end the process through Xlib's default handler.
int sin_error(Display*, XErrorEvent*) { return 0; }

// For the calls that promise an exception when there is no display; the others ask
// detalle::conexion_x() themselves and return quietly on null. The X mutex must already be held.
Display* conexion() {
  Display* d = detalle::conexion_x();
  if (!d) throw std::runtime_error("no hay pantalla X");
  return d;
}

}  // namespace

// Also used by dar_forma_entrada, with the X mutex held by the caller. Rectangles without a
// positive size are dropped, because the casts to unsigned short would turn a width of -1 into
// 65535. An empty result is valid and stands for an empty region.
std::vector<XRectangle> detalle::rectangulos_de_forma(Display* d, const std::vector<Rect>& partes) {
  int ev = 0, er = 0;
  if (!XShapeQueryExtension(d, &ev, &er)) throw std::runtime_error("el servidor X no recorta ventanas");
  std::vector<XRectangle> r;
  r.reserve(partes.size());
  for (const Rect& p : partes)
    if (p.w > 0 && p.h > 0)
      r.push_back({static_cast<short>(p.x), static_cast<short>(p.y), static_cast<unsigned short>(p.w),
                   static_cast<unsigned short>(p.h)});
  return r;
}

void dar_forma(unsigned long ventana, const std::vector<Rect>& partes) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion();
  std::vector<XRectangle> r = detalle::rectangulos_de_forma(d, partes);
  // What throws on purpose, a missing display or shape extension, comes before the handler is
  // changed, so an exception leaves the earlier handler in place.
  auto previo = XSetErrorHandler(sin_error);
  // The same region goes to the outline and to the pointer input. ShapeSet replaces the earlier
  // shape instead of adding to it, and Unsorted promises the server nothing about order, so
  // overlapping parts are fine.
  for (int tipo : {ShapeBounding, ShapeInput})
    XShapeCombineRectangles(d, ventana, tipo, 0, 0, r.data(), static_cast<int>(r.size()), ShapeSet, Unsorted);
  // Xlib queues requests and their errors come back later. The sync brings them in while sin_error
  // is still the handler; without it they would reach the earlier one.
  XSync(d, False);
  XSetErrorHandler(previo);
}

// A window directly under the root is returned itself, not the root: a toolkit window 7 inside
// wrapper 9 gives 9, and 9 under the root gives 9 again.
unsigned long padre_x(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return 0;
  auto previo = XSetErrorHandler(sin_error);
  Window raiz = 0, padre = 0;
  Window* hijos = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, ventana, &raiz, &padre, &hijos, &n) == 0) padre = 0;
  // XQueryTree allocates the list of children even though just the parent is wanted here.
  if (hijos) XFree(hijos);
  XSync(d, False);
  XSetErrorHandler(previo);
  return padre == raiz ? ventana : padre;
}

bool hay_compositor() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return false;
  // On screen 0 this is _NET_WM_CM_S0, a selection a compositing manager owns for as long as it
  // runs, so the answer holds for this moment.
  const std::string nombre = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  const Atom a = XInternAtom(d, nombre.c_str(), False);
  return XGetSelectionOwner(d, a) != None;
}

int dpi_pantalla() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return 96;
  // Xlib keeps this string with the connection, as read when the display was opened: it is not
  // freed here, and a later change of the resource does not show in it.
  if (const char* rm = XResourceManagerString(d)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(rm)) {
      char* tipo = nullptr;
      XrmValue v{};
      int r = 0;
      // The value points into the database, so it is turned into a number before the database is
      // destroyed. Text that is no number gives 0, which the range below refuses.
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &tipo, &v) && v.addr) r = static_cast<int>(std::lround(std::atof(v.addr)));
      XrmDestroyDatabase(db);
      // Outside 48 to 480 the resource counts as absent and the monitors are asked instead.
      if (r >= 48 && r <= 480) return r;
    }
  }
  int ev = 0, er = 0, mayor = 0, menor = 0;
  // XRRGetMonitors needs RandR 1.5.
  if (XRRQueryExtension(d, &ev, &er) && XRRQueryVersion(d, &mayor, &menor) && (mayor > 1 || (mayor == 1 && menor >= 5))) {
    int n = 0, r = 0;
    if (XRRMonitorInfo* m = XRRGetMonitors(d, DefaultRootWindow(d), True, &n)) {
      // The first monitor with a known width in millimetres sets r, and the primary one replaces
      // it wherever it stands in the list. For example, 1920 pixels over 508 mm give 1920 * 25.4 /
      // 508 = 96.
      for (int i = 0; i < n; ++i)
        if ((m[i].primary || r == 0) && m[i].mwidth > 0 && m[i].width > 0)
          r = static_cast<int>(std::lround(m[i].width * 25.4 / m[i].mwidth));
      XRRFreeMonitors(m);
    }
    // Servers without a real panel report sizes that make no sense; those count as unknown.
    if (r >= 72 && r <= 480) return r;
  }
  return 96;
}

void sin_decorados(unsigned long ventana, bool fija) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion();
  // flags: functions and decorations given; functions: move, minimise, close (or close alone);
  // no decorations.
  const long pistas[5] = {1L | 2L, fija ? 32L : 4L | 8L | 32L, 0, 0, 0};
  const Atom a = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  auto previo = XSetErrorHandler(sin_error);
  // With format 32 Xlib reads an array of C longs and sends 32 bits of each, so the hints must
  // stay long even where a long has 64 bits.
  XChangeProperty(d, ventana, a, a, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(pistas), 5);
  XSync(d, False);
  XSetErrorHandler(previo);
}

namespace {

// The root's child that holds `w`, 0 when it is gone.
Window de_la_raiz(Display* d, Window w) {
  // Climbs one parent per turn: 30 inside 20 inside 10, with 10 under the root, gives 10. The root
  // itself has parent 0, which ends the loop with 0. A window may vanish between two turns, so the
  // caller must have sin_error in place.
  while (w != 0) {
    Window raiz = 0, padre = 0;
    Window* hijos = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &raiz, &padre, &hijos, &n) == 0) return 0;
    if (hijos) XFree(hijos);
    if (padre == raiz) return w;
    w = padre;
  }
  return 0;
}

}  // namespace

void poner_debajo(unsigned long ventana, unsigned long encima) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0 || encima == 0) return;
  auto previo = XSetErrorHandler(sin_error);
  // X accepts as `sibling` just a window with the same parent, so both are first raised to their
  // ancestors directly under the root. Equal ancestors mean that one top-level holds both, and
  // there is nothing to stack.
  const Window w = de_la_raiz(d, ventana), h = de_la_raiz(d, encima);
  if (w != 0 && h != 0 && w != h) {
    XWindowChanges c{};
    c.sibling = h;
    c.stack_mode = Below;
    XConfigureWindow(d, w, CWSibling | CWStackMode, &c);
  }
  XSync(d, False);
  XSetErrorHandler(previo);
}

void poner_dentro(unsigned long hijo, unsigned long destino, int x, int y, int w, int h, bool debajo) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion();
  auto previo = XSetErrorHandler(sin_error);
  // X refuses a width or height of 0, so the smallest size is 1 × 1.
  const unsigned ancho = static_cast<unsigned>(std::max(w, 1)), alto = static_cast<unsigned>(std::max(h, 1));
  Window raiz = 0, padre = 0;
  Window* hijos = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, hijo, &raiz, &padre, &hijos, &n) == 0) padre = 0;
  if (hijos) XFree(hijos);
  XWindowAttributes at{};
  const bool leido = XGetWindowAttributes(d, hijo, &at) != 0;
  // A re-parenting unmaps the window and maps it again, and the picture goes black until the
  // player draws its next frame (a paused one never does): a window in place is left alone.
  if (padre != destino) {
    // Re-parented while mapped, it would be mapped on top of its new siblings for a moment:
    // one given back under them leaves the screen first.
    if (debajo && leido && at.map_state != IsUnmapped) XUnmapWindow(d, hijo);
    XReparentWindow(d, hijo, destino, x, y);
    XMoveResizeWindow(d, hijo, x, y, ancho, alto);
    // Lowered before it is mapped, so that it comes on screen already under its siblings. `debajo`
    // counts just in this branch: a window already in `destino` keeps its place in the stack.
    if (debajo) XLowerWindow(d, hijo);
    XMapWindow(d, hijo);
  } else if (leido) {
    // XGetWindowAttributes gives the position relative to the parent, the same terms as x and y
    // here.
    if (at.x != x || at.y != y || at.width != static_cast<int>(ancho) || at.height != static_cast<int>(alto))
      XMoveResizeWindow(d, hijo, x, y, ancho, alto);
    if (at.map_state == IsUnmapped) XMapWindow(d, hijo);
  }
  XSync(d, False);
  XSetErrorHandler(previo);
}

namespace {

// The bit shift and width of a colour mask of the visual.
std::pair<int, int> corrimiento(unsigned long mascara) {
  // Skips the zeros below the mask, then counts its ones: 0xF800 gives {11, 5}. A mask of 0 gives
  // {0, 0}; the first loop tests for it, or it would never end.
  int s = 0, n = 0;
  while (mascara && !(mascara & 1)) {
    mascara >>= 1;
    ++s;
  }
  while (mascara & 1) {
    mascara >>= 1;
    ++n;
  }
  return {s, n};
}

unsigned char canal(unsigned long p, std::pair<int, int> c) {
  // A channel without bits has nothing to scale, and the division below would be by zero.
  if (c.second == 0) return 0;
  const unsigned long v = (p >> c.first) & ((1ul << c.second) - 1);
  // Brings the channel to 8 bits: of 5 bits, 31 becomes 31 * 255 / 31 = 255 and 16 becomes 131; of
  // 10 bits, 1023 >> 2 = 255.
  return static_cast<unsigned char>(c.second >= 8 ? v >> (c.second - 8) : v * 255 / ((1ul << c.second) - 1));
}

}  // namespace

Pixeles leer_pixeles(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  Pixeles r;
  if (!d || ventana == 0) return r;
  auto previo = XSetErrorHandler(sin_error);
  XWindowAttributes at{}, ar{};
  XImage* im = nullptr;
  int x0 = 0, y0 = 0, ix = 0, iy = 0, iw = 0, ih = 0;
  Window hijo = 0;
  const Window raiz = DefaultRootWindow(d);
  // Read from the screen, not the window: a window cut to a shape (the mask's hole) refuses
  // to be read whole.
  if (XGetWindowAttributes(d, ventana, &at) && at.map_state == IsViewable && at.width > 0 && at.height > 0 &&
      XGetWindowAttributes(d, raiz, &ar) && ar.visual && ar.visual->c_class == TrueColor &&
      XTranslateCoordinates(d, ventana, raiz, 0, 0, &x0, &y0, &hijo)) {
    // XGetImage refuses an area that leaves the root, so the window is clipped to it. A window 200
    // wide at x0 = -50 gives ix = 0 and iw = 150. One wholly outside gives iw or ih of 0 or less,
    // no image, and an empty result.
    ix = std::max(x0, 0);
    iy = std::max(y0, 0);
    iw = std::min(x0 + at.width, ar.width) - ix;
    ih = std::min(y0 + at.height, ar.height) - iy;
    if (iw > 0 && ih > 0)
      im = XGetImage(d, raiz, ix, iy, static_cast<unsigned>(iw), static_cast<unsigned>(ih), AllPlanes, ZPixmap);
  }
  XSync(d, False);
  XSetErrorHandler(previo);
  if (!im) return r;
  // The pixels come from the root, so its masks decode them, not those of the window.
  const auto cr = corrimiento(ar.visual->red_mask), cg = corrimiento(ar.visual->green_mask),
             cb = corrimiento(ar.visual->blue_mask);
  r.ancho = at.width;
  r.alto = at.height;
  r.rgba.assign(static_cast<std::size_t>(r.ancho) * static_cast<std::size_t>(r.alto) * 4, 0);
  for (int y = 0; y < ih; ++y) {
    // Puts the clipped part where it stands in the window: with x0 = -50 and ix = 0, each row
    // starts at column 50.
    unsigned char* o = r.rgba.data() + (static_cast<std::size_t>(iy - y0 + y) * r.ancho + (ix - x0)) * 4;
    for (int x = 0; x < iw; ++x) {
      const unsigned long p = XGetPixel(im, x, y);
      *o++ = canal(p, cr);
      *o++ = canal(p, cg);
      *o++ = canal(p, cb);
      *o++ = 255;
    }
  }
  // The parts off the screen were filled with zeros; this makes them opaque black.
  for (std::size_t i = 3; i < r.rgba.size(); i += 4) r.rgba[i] = 255;
  XDestroyImage(im);
  return r;
}

void mostrar_fondo(unsigned long ventana, const Pixeles& p, int x, int y) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0 || p.ancho <= 0 || p.alto <= 0) return;
  auto previo = XSetErrorHandler(sin_error);
  XWindowAttributes at{};
  if (XGetWindowAttributes(d, ventana, &at) && at.visual && at.visual->c_class == TrueColor) {
    const auto cr = corrimiento(at.visual->red_mask), cg = corrimiento(at.visual->green_mask),
               cb = corrimiento(at.visual->blue_mask);
    const unsigned w = static_cast<unsigned>(p.ancho), h = static_cast<unsigned>(p.alto);
    if (XImage* im = XCreateImage(d, at.visual, static_cast<unsigned>(at.depth), ZPixmap, 0, nullptr, w, h, 32, 0)) {
      // Allocated with malloc because XDestroyImage frees the data along with the image. The row
      // length is the one XCreateImage worked out.
      im->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(im->bytes_per_line) * h));
      if (im->data) {
        // The reverse of canal for channels of up to 8 bits: 200 in a channel {11, 5} becomes 25
        // << 11. The alpha of `p` is not used.
        auto poner = [](unsigned char v, std::pair<int, int> c) {
          return c.second == 0 ? 0ul : (static_cast<unsigned long>(v) >> std::max(0, 8 - c.second)) << c.first;
        };
        const unsigned char* o = p.rgba.data();
        for (int y = 0; y < p.alto; ++y)
          for (int x = 0; x < p.ancho; ++x, o += 4) XPutPixel(im, x, y, poner(o[0], cr) | poner(o[1], cg) | poner(o[2], cb));
        // A background pixmap must have the depth of its window.
        const Pixmap pm = XCreatePixmap(d, ventana, w, h, static_cast<unsigned>(at.depth));
        const GC gc = XCreateGC(d, pm, 0, nullptr);
        XPutImage(d, pm, gc, im, 0, 0, 0, 0, w, h);
        XFreeGC(d, gc);
        XSetWindowBackgroundPixmap(d, ventana, pm);
        // The server keeps the pixmap for as long as it is a background, so this id can go at
        // once.
        XFreePixmap(d, pm);
      }
      XDestroyImage(im);
    }
    int ev = 0, er = 0;
    // An empty input region lets the pointer through; without the shape extension the window goes
    // on taking it.
    if (XShapeQueryExtension(d, &ev, &er)) XShapeCombineRectangles(d, ventana, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMoveResizeWindow(d, ventana, x, y, static_cast<unsigned>(p.ancho), static_cast<unsigned>(p.alto));
    XRaiseWindow(d, ventana);
    XMapWindow(d, ventana);
    // A new background does not repaint a window already on view; the clear does.
    XClearWindow(d, ventana);
  }
  XSync(d, False);
  XSetErrorHandler(previo);
}

void pintar_al_exponer(unsigned long ventana, bool pintar) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(sin_error);
  // Sets what later exposures do and repaints nothing now. It replaces any background given
  // before, including the picture from mostrar_fondo.
  if (pintar) XSetWindowBackground(d, ventana, BlackPixel(d, DefaultScreen(d)));
  else XSetWindowBackgroundPixmap(d, ventana, None);
  XSync(d, False);
  XSetErrorHandler(previo);
}

void limpiar(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(sin_error);
  // Width and height 0 reach to the far edges, and True sends the exposure events that make the
  // owner draw. With background None nothing is painted, but the events still go out.
  XClearArea(d, ventana, 0, 0, 0, 0, True);
  XSync(d, False);
  XSetErrorHandler(previo);
}

}  // namespace plataforma
