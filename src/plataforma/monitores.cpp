/*
 * Reads the monitors and the desktop's work area from the X server and answers which monitor holds
 * a point or lies nearest to it. monitores() takes the lock, uses the shared connection, lists the
 * monitors, settles the primary one and then cuts each work area out of the desktop's. The point
 * queries run over such a list, given or freshly read. CambiosPantallas stands apart with its own
 * connection, so draining its events takes none from the shared one.
 */
#include "plataforma/monitores.h"

#include "plataforma/conexion_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <limits>

namespace plataforma {

namespace detalle {

int ignorar_error_x(Display*, XErrorEvent*) { return 0; }

std::mutex& cerrojo_x() {
  static std::mutex m;
  return m;
}

_XDisplay* conexion_x() {
  static Display* d = nullptr;  // guarded by cerrojo_x()
  // A failed opening is tried again at the next call; once open, the connection is kept and
  // shared.
  if (!d) d = XOpenDisplay(nullptr);
  return d;
}

}  // namespace detalle

namespace {

// A 32-bit-format property of the root window, as longs.
std::vector<long> propiedad(Display* d, Window w, const char* nombre) {
  // True asks for an existing atom only: a name the server has never seen gives None, hence an
  // empty result, and is not created.
  const Atom a = XInternAtom(d, nombre, True);
  if (a == None) return {};
  Atom tipo = None;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  std::vector<long> r;
  if (XGetWindowProperty(d, w, a, 0, 1024, False, XA_CARDINAL, &tipo, &formato, &n, &resto, &datos) == Success &&
      datos) {
    if (tipo == XA_CARDINAL && formato == 32) {
      // Xlib hands over 32-bit items as an array of long, even where a long has 64 bits, so the
      // data must not be read as 32-bit integers.
      const long* v = reinterpret_cast<const long*>(datos);
      r.assign(v, v + n);
    }
    XFree(datos);
  }
  return r;
}

// _NET_WORKAREA of the current desktop, else the whole screen.
Rect area_escritorio(Display* d, Window raiz) {
  const Rect pantalla{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  const auto areas = propiedad(d, raiz, "_NET_WORKAREA");
  const auto actual = propiedad(d, raiz, "_NET_CURRENT_DESKTOP");
  std::size_t i = actual.empty() ? 0 : static_cast<std::size_t>(actual[0]);
  // Each desktop has four values: desktop 2 uses indices 8 to 11 and needs at least 12. When the
  // list is too short for the current desktop, the first one's area serves.
  if (areas.size() < 4 * (i + 1)) i = 0;
  if (areas.size() < 4) return pantalla;
  const Rect r{static_cast<int>(areas[4 * i]), static_cast<int>(areas[4 * i + 1]), static_cast<int>(areas[4 * i + 2]),
               static_cast<int>(areas[4 * i + 3])};
  return r.w > 0 && r.h > 0 ? r : pantalla;
}

// Squared distance from the point to the nearest pixel of the rectangle, 0 inside it. For {0, 0,
// 1920, 1080} and the point (1930, 50), dx is 1930 - 1919 = 11 and dy is 0, giving 121.
long distancia2(const Rect& r, int x, int y) {
  const long dx = x < r.x ? r.x - x : x >= r.x + r.w ? x - (r.x + r.w - 1) : 0;
  const long dy = y < r.y ? r.y - y : y >= r.y + r.h ? y - (r.y + r.h - 1) : 0;
  return dx * dx + dy * dy;
}

}  // namespace

// Monitor {1920, 0, 1280, 1024} with desktop area {0, 27, 3200, 1053} gives {1920, 27, 1280, 997}:
// only the top panel is cut off.
Rect area_trabajo(const Rect& m, const Rect& e) {
  const int x0 = std::max(m.x, e.x), y0 = std::max(m.y, e.y);
  const int x1 = std::min(m.x + m.w, e.x + e.w), y1 = std::min(m.y + m.h, e.y + e.h);
  if (x1 <= x0 || y1 <= y0) return m;
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Monitor> monitores() {
  // Held to the end, since area_escritorio() below uses the same connection.
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return {};
  const Window raiz = DefaultRootWindow(d);
  std::vector<Monitor> lista;
  int evento = 0, error = 0, mayor = 0, menor = 0;
  // XRRGetMonitors needs RandR 1.5; asking an older server would end the process.
  if (XRRQueryExtension(d, &evento, &error) && XRRQueryVersion(d, &mayor, &menor) &&
      (mayor > 1 || (mayor == 1 && menor >= 5))) {
    int n = 0;
    if (XRRMonitorInfo* m = XRRGetMonitors(d, raiz, True, &n)) {
      for (int i = 0; i < n; ++i)
        if (m[i].width > 0 && m[i].height > 0)
          lista.push_back({{m[i].x, m[i].y, m[i].width, m[i].height}, {}, m[i].primary != 0});
      XRRFreeMonitors(m);
    }
  }
  if (lista.empty())
    lista.push_back({{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))}, {}, true});
  // With no primary output set (Xvfb, many plain X setups), the monitor at the origin is the
  // primary one: desktops put their panels there.
  if (std::none_of(lista.begin(), lista.end(), [](const Monitor& m) { return m.primario; })) {
    auto origen = std::find_if(lista.begin(), lista.end(), [](const Monitor& m) { return m.geometria.contiene(0, 0); });
    (origen != lista.end() ? *origen : lista.front()).primario = true;
  }
  const Rect escritorio = area_escritorio(d, raiz);
  for (auto& m : lista) m.trabajo = area_trabajo(m.geometria, escritorio);
  return lista;
}

CambiosPantallas::CambiosPantallas() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  int error = 0;
  // RandR's event numbers are given by the server at run time; atender() adds this base to
  // recognise them.
  if (!XRRQueryExtension(d, &base_eventos_, &error)) {
    XCloseDisplay(d);
    return;
  }
  XRRSelectInput(d, DefaultRootWindow(d), RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // The selection would otherwise wait in Xlib's output buffer, and an owner that only watches the
  // descriptor would never be woken.
  XFlush(d);
  // Set last, so that activo() is true only once the events have been asked for.
  pantalla_ = d;
}

CambiosPantallas::~CambiosPantallas() {
  if (pantalla_) XCloseDisplay(pantalla_);
}

int CambiosPantallas::descriptor() const { return pantalla_ ? ConnectionNumber(pantalla_) : -1; }

bool CambiosPantallas::atender() {
  if (!pantalla_) return false;
  bool cambio = false;
  // XPending reads what the descriptor holds; the loop empties Xlib's queue too, so the
  // descriptor only turns readable again for new word.
  while (XPending(pantalla_) > 0) {
    XEvent e;
    XNextEvent(pantalla_, &e);
    // Xlib keeps its own copy of the screen's size, which this brings up to date from the event.
    XRRUpdateConfiguration(&e);
    // RRNotify carries both the CRTC and the output changes; the screen change has an event type
    // of its own.
    if (e.type == base_eventos_ + RRScreenChangeNotify || e.type == base_eventos_ + RRNotify) cambio = true;
  }
  return cambio;
}

std::optional<Monitor> monitor_en(const std::vector<Monitor>& lista, int x, int y) {
  // Where monitors overlap, as mirrored ones do, the first in the list wins.
  for (const auto& m : lista)
    if (m.geometria.contiene(x, y)) return m;
  return std::nullopt;
}

std::optional<Monitor> monitor_cercano(const std::vector<Monitor>& lista, int x, int y) {
  const Monitor* mejor = nullptr;
  long dmin = std::numeric_limits<long>::max();
  for (const auto& m : lista) {
    const long dd = distancia2(m.geometria, x, y);
    // The strict comparison keeps the earlier monitor on a tie; an empty list leaves mejor null.
    if (dd < dmin) dmin = dd, mejor = &m;
  }
  if (!mejor) return std::nullopt;
  return *mejor;
}

std::optional<Monitor> monitor_en(int x, int y) { return monitor_en(monitores(), x, y); }

std::optional<Monitor> monitor_cercano(int x, int y) { return monitor_cercano(monitores(), x, y); }

}  // namespace plataforma
