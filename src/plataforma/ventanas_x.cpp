#include "plataforma/ventanas_x.h"

#include "plataforma/conexion_x.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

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
  XSync(d, False);
  XSetErrorHandler(previo);
  return r;
}

void mover_x(unsigned long hijo, unsigned long destino, int w, int h) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) throw std::runtime_error("no hay pantalla X");
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  XReparentWindow(d, hijo, destino, 0, 0);
  XMoveResizeWindow(d, hijo, 0, 0, static_cast<unsigned>(std::max(w, 1)), static_cast<unsigned>(std::max(h, 1)));
  XSync(d, False);
  XSetErrorHandler(previo);
}

unsigned long foco_x() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return 0;
  Window w = 0;
  int revertir = 0;
  XGetInputFocus(d, &w, &revertir);
  return w;
}

void dar_foco_x(unsigned long ventana) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d || ventana == 0) return;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  XWindowAttributes at{};
  if (XGetWindowAttributes(d, ventana, &at) != 0 && at.map_state == IsViewable)
    XSetInputFocus(d, ventana, RevertToParent, CurrentTime);
  XSync(d, False);
  XSetErrorHandler(previo);
}

}  // namespace plataforma
