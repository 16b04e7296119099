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

namespace plataforma {

namespace {

// A window that went away meanwhile must not end the process through Xlib's default handler.
int sin_error(Display*, XErrorEvent*) { return 0; }

Display* conexion() {
  Display* d = detalle::conexion_x();
  if (!d) throw std::runtime_error("no hay pantalla X");
  return d;
}

}  // namespace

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
  auto previo = XSetErrorHandler(sin_error);
  for (int tipo : {ShapeBounding, ShapeInput})
    XShapeCombineRectangles(d, ventana, tipo, 0, 0, r.data(), static_cast<int>(r.size()), ShapeSet, Unsorted);
  XSync(d, False);
  XSetErrorHandler(previo);
}

unsigned long padre_x(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return 0;
  auto previo = XSetErrorHandler(sin_error);
  Window raiz = 0, padre = 0;
  Window* hijos = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, ventana, &raiz, &padre, &hijos, &n) == 0) padre = 0;
  if (hijos) XFree(hijos);
  XSync(d, False);
  XSetErrorHandler(previo);
  return padre == raiz ? ventana : padre;
}

bool hay_compositor() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return false;
  const std::string nombre = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  const Atom a = XInternAtom(d, nombre.c_str(), False);
  return XGetSelectionOwner(d, a) != None;
}

int dpi_pantalla() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return 96;
  if (const char* rm = XResourceManagerString(d)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(rm)) {
      char* tipo = nullptr;
      XrmValue v{};
      int r = 0;
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &tipo, &v) && v.addr) r = static_cast<int>(std::lround(std::atof(v.addr)));
      XrmDestroyDatabase(db);
      if (r >= 48 && r <= 480) return r;
    }
  }
  int ev = 0, er = 0, mayor = 0, menor = 0;
  if (XRRQueryExtension(d, &ev, &er) && XRRQueryVersion(d, &mayor, &menor) && (mayor > 1 || (mayor == 1 && menor >= 5))) {
    int n = 0, r = 0;
    if (XRRMonitorInfo* m = XRRGetMonitors(d, DefaultRootWindow(d), True, &n)) {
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
  XChangeProperty(d, ventana, a, a, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(pistas), 5);
  XSync(d, False);
  XSetErrorHandler(previo);
}

void poner_dentro(unsigned long hijo, unsigned long destino, int x, int y, int w, int h) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion();
  auto previo = XSetErrorHandler(sin_error);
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
    XReparentWindow(d, hijo, destino, x, y);
    XMoveResizeWindow(d, hijo, x, y, ancho, alto);
    XMapWindow(d, hijo);
  } else if (leido) {
    if (at.x != x || at.y != y || at.width != static_cast<int>(ancho) || at.height != static_cast<int>(alto))
      XMoveResizeWindow(d, hijo, x, y, ancho, alto);
    if (at.map_state == IsUnmapped) XMapWindow(d, hijo);
  }
  XSync(d, False);
  XSetErrorHandler(previo);
}

void limpiar(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(sin_error);
  XClearArea(d, ventana, 0, 0, 0, 0, True);
  XSync(d, False);
  XSetErrorHandler(previo);
}

}  // namespace plataforma
