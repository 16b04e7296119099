/*
 * Finds, places, focuses and closes windows that belong to other programs. Each public function
 * starts with a Guardia, which holds the X mutex and ignores X errors until the function returns,
 * and gives up quietly without a display. The helpers take the Display from it and must run while
 * it lives; as its mutex is not recursive, public functions must not call each other. Some changes
 * go straight to the server, others are messages that the window manager or the window's own
 * program may act on later or not at all, so a return does not mean that the change has happened.
 */
#include "plataforma/ventanas_ajenas.h"

#include "plataforma/conexion_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace plataforma {

namespace {

// Asks the window manager, through the root window, to add (`si`) or take away one state of the
// client window `id`.
void pedir_estado(Display* d, unsigned long id, Atom que, bool si) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = si ? 1 : 0;  // add, remove
  e.xclient.data.l[1] = static_cast<long>(que);
  // One message can name two states to change; 0 says there is no second.
  e.xclient.data.l[2] = 0;
  e.xclient.data.l[3] = 1;  // from a normal program
  // With these masks on the root, the event reaches the window manager, which is the client that
  // selects them there.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Xlib's default error handler ends the process; a window of another program may vanish at
// any moment, so every call here runs under this guard and syncs before letting go.
class Guardia {
 public:
  // Xlib has one error handler for the whole process, so it is swapped with the mutex held: two
  // overlapping swaps could put back the wrong one.
  Guardia() : cerrojo_(detalle::cerrojo_x()), pantalla_(detalle::conexion_x()) {
    if (pantalla_) previo_ = XSetErrorHandler(detalle::ignorar_error_x);
  }
  ~Guardia() {
    if (!pantalla_) return;
    // Brings in the errors of requests still queued while they are ignored. The mutex is released
    // after this body, once the earlier handler is back.
    XSync(pantalla_, False);
    XSetErrorHandler(previo_);
  }
  Guardia(const Guardia&) = delete;
  Guardia& operator=(const Guardia&) = delete;
  Display* d() const { return pantalla_; }

 private:
  // Members are built in the order of declaration, so this must stay first: the connection is then
  // asked for with the mutex already held.
  std::lock_guard<std::mutex> cerrojo_;
  Display* pantalla_;
  XErrorHandler previo_ = nullptr;
};

// The 32-bit items (windows, atoms) of property `a` of `w`, when it has the type `tipo`.
std::vector<unsigned long> lista_propiedad(Display* d, Window w, Atom a, Atom tipo, long largo) {
  std::vector<unsigned long> r;
  Atom tipo_leido = None;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  // `largo` counts 32-bit units, and a longer property is cut there. A property that is absent or
  // of another type brings no items, so the result is empty.
  if (XGetWindowProperty(d, w, a, 0, largo, False, tipo, &tipo_leido, &formato, &n, &resto, &datos) == Success &&
      datos && formato == 32) {
    // Xlib hands over items of format 32 as C longs, of 8 bytes each on a 64-bit system, not as
    // 32-bit integers.
    const auto* v = reinterpret_cast<const unsigned long*>(datos);
    r.assign(v, v + n);
  }
  if (datos) XFree(datos);
  return r;
}

std::vector<unsigned long> lista_ventanas(Display* d, Window w, const char* nombre) {
  // True asks for the atom without creating it: if nobody has made it yet, no window can carry the
  // property.
  const Atom a = XInternAtom(d, nombre, True);
  if (a == None) return {};
  return lista_propiedad(d, w, a, XA_WINDOW, 16384);
}

std::string titulo_de(Display* d, Window w) {
  std::string r;
  const Atom nombre = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom tipo = None;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  // The length is in 32-bit units, so at most 4096 bytes of title are read.
  if (XGetWindowProperty(d, w, nombre, 0, 1024, False, utf8, &tipo, &formato, &n, &resto, &datos) == Success &&
      datos && formato == 8 && tipo == utf8)
    r.assign(reinterpret_cast<const char*>(datos), n);
  if (datos) XFree(datos);
  if (!r.empty()) return r;
  // Without a UTF-8 name the older WM_NAME serves. Its bytes are taken as they stand, with no
  // conversion from their encoding.
  XTextProperty tp{};
  if (XGetWMName(d, w, &tp) != 0 && tp.value) {
    if (tp.format == 8) r.assign(reinterpret_cast<const char*>(tp.value), tp.nitems);
    XFree(tp.value);
  }
  return r;
}

// Gives 0 when the window does not tell its process.
long pid_de(Display* d, Window w) {
  const Atom a = XInternAtom(d, "_NET_WM_PID", True);
  if (a == None) return 0;
  Atom tipo = None;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, a, 0, 1, False, XA_CARDINAL, &tipo, &formato, &n, &resto, &datos) == Success &&
      datos && formato == 32 && n == 1)
    pid = *reinterpret_cast<const long*>(datos);
  if (datos) XFree(datos);
  return pid;
}

void mensaje_raiz(Display* d, Window w, const char* tipo, long a0, long a1) {
  // Takes the same way to the window manager as pedir_estado, for messages that need two values;
  // the other three stay 0.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, tipo, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

std::vector<VentanaAjena> ventanas_clientes() {
  std::vector<VentanaAjena> r;
  Guardia g;
  Display* d = g.d();
  if (!d) return r;
  const Window raiz = DefaultRootWindow(d);
  std::vector<unsigned long> ids = lista_ventanas(d, raiz, "_NET_CLIENT_LIST");
  // Without a list from a window manager, the root's children stand in for it: those on view and
  // of class InputOutput, since InputOnly windows show nothing.
  if (ids.empty()) {
    Window r0 = 0, p0 = 0;
    Window* hijos = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, raiz, &r0, &p0, &hijos, &n) != 0 && hijos) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes at{};
        if (XGetWindowAttributes(d, hijos[i], &at) != 0 && at.map_state == IsViewable && at.c_class == InputOutput)
          ids.push_back(hijos[i]);
      }
      XFree(hijos);
    }
  }
  // A window that vanishes after being listed stays in the result, with an empty title and process
  // 0.
  for (const auto id : ids) r.push_back({id, titulo_de(d, id), pid_de(d, id)});
  return r;
}

bool ventana_visible(unsigned long id) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return false;
  XWindowAttributes at{};
  // A mapped window whose ancestor is not mapped counts as visible here, whereas dar_teclado asks
  // for IsViewable.
  return XGetWindowAttributes(d, id, &at) != 0 && at.map_state != IsUnmapped;
}

void colocar_ventana(unsigned long id, int x, int y, int w, int h) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return;
  mensaje_raiz(d, id, "_NET_ACTIVE_WINDOW", 2, CurrentTime);  // 2: asked for by the user's tool
  // Motif's hints, which window managers still read: the decorations field alone, and none.
  const std::array<long, 5> sin_marco{2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  // Set before the mapping below, so that a window not yet on screen has the hint by the time it
  // is mapped.
  XChangeProperty(d, id, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(sin_marco.data()),
                  static_cast<int>(sin_marco.size()));
  XMapRaised(d, id);
  // X refuses a size of 0, so each side is at least 1.
  XMoveResizeWindow(d, id, x, y, static_cast<unsigned>(std::max(w, 1)), static_cast<unsigned>(std::max(h, 1)));
}

std::optional<LugarVentana> lugar_ventana(unsigned long id) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return std::nullopt;
  Window raiz = 0, hijo = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, borde = 0, prof = 0;
  LugarVentana l;
  // XGetGeometry gives a position relative to the parent, often a window manager's frame, so x and
  // y are left unused and the window's corner is translated to the root. Without borders, a client
  // at (4, 28) in a frame at (100, 50) gives (104, 78).
  if (XGetGeometry(d, id, &raiz, &x, &y, &w, &h, &borde, &prof) == 0 ||
      XTranslateCoordinates(d, id, raiz, 0, 0, &l.x, &l.y, &hijo) == 0)
    return std::nullopt;
  l.w = static_cast<int>(w);
  l.h = static_cast<int>(h);
  return l;
}

bool dar_teclado(unsigned long id) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return false;
  XWindowAttributes at{};
  // X refuses the focus to a window that is not viewable. The result true means that the focus was
  // asked for, not that it has arrived.
  if (XGetWindowAttributes(d, id, &at) == 0 || at.map_state != IsViewable) return false;
  // If the window later stops being viewable, the focus goes back to the pointer root instead of
  // being lost.
  XSetInputFocus(d, id, RevertToPointerRoot, CurrentTime);
  return true;
}

void pedir_cierre(unsigned long id) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // Goes to the window itself, not the root: with an empty mask the server delivers it to the
  // program that created the window, which decides whether to close.
  XSendEvent(d, id, False, NoEventMask, &e);
}

void pedir_debajo(unsigned long id) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return;
  XWindowAttributes at{};
  if (XGetWindowAttributes(d, id, &at) == 0 || at.map_state == IsUnmapped) return;
  pedir_estado(d, id, XInternAtom(d, "_NET_WM_STATE_BELOW", False), true);
}

void pedir_atencion(unsigned long id, bool si) {
  Guardia g;
  Display* d = g.d();
  if (!d || id == 0) return;
  const Atom estado = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom atencion = XInternAtom(d, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  XWindowAttributes at{};
  if (XGetWindowAttributes(d, id, &at) == 0) return;
  // The manager is asked just for a mapped window; for an unmapped one the property written below
  // is the whole change.
  if (at.map_state != IsUnmapped) pedir_estado(d, id, atencion, si);
  std::vector<Atom> lista = lista_propiedad(d, id, estado, XA_ATOM, 1024);
  const bool estaba = std::find(lista.begin(), lista.end(), atencion) != lista.end();
  // Nothing is written when the property already says what is wanted, including a missing one when
  // `si` is false.
  if (si == estaba) return;
  if (si) lista.push_back(atencion);
  else std::erase(lista, atencion);
  // The property is replaced whole, so the list read above carries the window's other states over
  // unchanged.
  XChangeProperty(d, id, estado, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(lista.data()),
                  static_cast<int>(lista.size()));
}

}  // namespace plataforma
