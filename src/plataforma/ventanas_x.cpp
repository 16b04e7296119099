/*
 * Reads and changes windows by id on the shared X connection: their children, the keyboard focus,
 * mapping and title. Each public function takes the connection's lock first and holds it to the
 * end, so its requests and the process-wide Xlib error handler it may swap are not mixed with
 * those of another caller here. Without a display they return empty, zero or nothing done.
 */
#include "plataforma/ventanas_x.h"

#include "plataforma/conexion_x.h"

#include "texto/unicode.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>

namespace plataforma {

std::vector<unsigned long> hijos_x(unsigned long ventana) {
  std::vector<unsigned long> r;
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return r;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  Window raiz = 0, padre = 0;
  Window* hijos = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, ventana, &raiz, &padre, &hijos, &n) != 0) {
    r.assign(hijos, hijos + n);
    if (hijos) XFree(hijos);
  }
  // Xlib reports errors late; the round trip brings them in while the temporary handler is still
  // installed, so they do not reach `previo`.
  XSync(d, False);
  XSetErrorHandler(previo);
  return r;
}

unsigned long foco_x() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return 0;
  Window w = 0;
  int revertir = 0;
  // This request names no window, so there is no bad id to handle.
  XGetInputFocus(d, &w, &revertir);
  return w;
}

void dar_foco_x(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  XWindowAttributes at{};
  // Focusing a window that is not viewable is an X error (BadMatch), hence the check.
  if (XGetWindowAttributes(d, ventana, &at) != 0 && at.map_state == IsViewable)
    XSetInputFocus(d, ventana, RevertToParent, CurrentTime);
  XSync(d, False);
  XSetErrorHandler(previo);
}

void mapear_x(const std::vector<unsigned long>& ventanas) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventanas.empty()) return;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  for (unsigned long v : ventanas)
    if (v != 0) XMapWindow(d, v);
  XSync(d, False);
  XSetErrorHandler(previo);
}

namespace {

// WM_NAME's Latin-1 bytes for `utf8`; false when a character has no Latin-1 form.
bool a_latin1(std::string_view utf8, std::string& salida) {
  salida.clear();
  for (char32_t c : texto::decodificar_utf8(utf8)) {
    // "ñ" (U+00F1) becomes the byte 0xF1; "€" (U+20AC) gives false and leaves `salida` half
    // filled.
    if (c > 0xFF) return false;
    salida.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

void nombrar_ventana_x(unsigned long ventana, std::string_view utf8) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  const std::string texto_utf8(utf8);
  std::string latin1;
  XTextProperty p{};
  bool propia = false;
  if (a_latin1(utf8, latin1)) {
    p.value = reinterpret_cast<unsigned char*>(latin1.data());
    p.encoding = XA_STRING;
    p.format = 8;
    p.nitems = latin1.size();
  } else {
    char* lista[] = {const_cast<char*>(texto_utf8.c_str())};
    // A positive result counts characters that could not be converted and is accepted; a negative
    // one is a failure.
    propia = Xutf8TextListToTextProperty(d, lista, 1, XCompoundTextStyle, &p) >= Success;
  }
  if (p.value) XSetWMName(d, ventana, &p);
  // Xlib allocated this value; in the Latin-1 case it belongs to `latin1` and must not be freed.
  if (propia && p.value) XFree(p.value);
  XChangeProperty(d, ventana, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(texto_utf8.data()),
                  static_cast<int>(texto_utf8.size()));
  XSync(d, False);
  XSetErrorHandler(previo);
}

}  // namespace plataforma
