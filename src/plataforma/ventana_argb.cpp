#include "plataforma/ventana_argb.h"

#include "plataforma/conexion_x.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace plataforma {

namespace {

Display* conexion_argb() {
  Display* d = detalle::conexion_x();
  if (!d) throw std::runtime_error("no hay pantalla X");
  return d;
}

// Set by the handler while a shared-memory attach is tried: a server on another machine
// refuses it, and the paint then goes the plain way.
bool fallo_shm = false;
int anotar_fallo_shm(Display*, XErrorEvent*) {
  fallo_shm = true;
  return 0;
}

}  // namespace

bool argb_posible() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return false;
  const int pantalla = DefaultScreen(d);
  const std::string nombre = "_NET_WM_CM_S" + std::to_string(pantalla);
  if (XGetSelectionOwner(d, XInternAtom(d, nombre.c_str(), False)) == None) return false;
  XVisualInfo vi{};
  return XMatchVisualInfo(d, pantalla, 32, TrueColor, &vi) != 0;
}

void dar_forma_entrada(unsigned long ventana, const std::vector<Rect>& partes) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion_argb();
  std::vector<XRectangle> r = detalle::rectangulos_de_forma(d, partes);
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  XShapeCombineMask(d, ventana, ShapeBounding, 0, 0, None, ShapeSet);
  XShapeCombineRectangles(d, ventana, ShapeInput, 0, 0, r.data(), static_cast<int>(r.size()), ShapeSet, Unsorted);
  XSync(d, False);
  XSetErrorHandler(previo);
}

struct PintorArgb::Estado {
  unsigned long ventana = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  bool leida = false;
  // The shared segment of the current size; `img` owns no pixels of its own.
  XShmSegmentInfo shm{};
  XImage* img = nullptr;
  int w = 0, h = 0;
  bool por_shm = false;
  bool sin_shm = false;  // the server refused it once: plain paints from then on

  void soltar_shm(Display* d) {
    if (!img) return;
    XShmDetach(d, &shm);
    XSync(d, False);
    img->data = nullptr;
    XDestroyImage(img);
    img = nullptr;
    shmdt(shm.shmaddr);
    shm = {};
    w = h = 0;
  }

  bool preparar_shm(Display* d, int ancho, int alto) {
    if (sin_shm) return false;
    if (img && w == ancho && h == alto) return true;
    soltar_shm(d);
    // The segment is read as it lies: only a server of this machine's byte order can take it.
    if (!XShmQueryExtension(d) || ImageByteOrder(d) != LSBFirst) return !(sin_shm = true);
    XImage* i = XShmCreateImage(d, visual, 32, ZPixmap, nullptr, &shm, static_cast<unsigned>(ancho), static_cast<unsigned>(alto));
    if (!i) return !(sin_shm = true);
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(i->bytes_per_line) * static_cast<std::size_t>(alto), IPC_CREAT | 0600);
    if (shm.shmid < 0) {
      XDestroyImage(i);
      return !(sin_shm = true);
    }
    shm.shmaddr = i->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(shm.shmid, IPC_RMID, nullptr);
      i->data = nullptr;
      XDestroyImage(i);
      shm = {};
      return !(sin_shm = true);
    }
    shm.readOnly = True;
    fallo_shm = false;
    auto previo = XSetErrorHandler(anotar_fallo_shm);
    XShmAttach(d, &shm);
    XSync(d, False);
    XSetErrorHandler(previo);
    // Marked for removal at once: the segment goes with the last detach, even after a crash.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (fallo_shm) {
      shmdt(shm.shmaddr);
      i->data = nullptr;
      XDestroyImage(i);
      shm = {};
      return !(sin_shm = true);
    }
    img = i;
    w = ancho;
    h = alto;
    return true;
  }
};

PintorArgb::PintorArgb(unsigned long ventana) : estado_(std::make_unique<Estado>()) { estado_->ventana = ventana; }

PintorArgb::~PintorArgb() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  if (!d) return;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  estado_->soltar_shm(d);
  if (estado_->gc) XFreeGC(d, estado_->gc);
  XSync(d, False);
  XSetErrorHandler(previo);
}

bool PintorArgb::compartida() const { return estado_->por_shm; }

void PintorArgb::pintar(const std::uint8_t* bgra, int w, int h) {
  if (w <= 0 || h <= 0) return;
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = conexion_argb();
  Estado& e = *estado_;
  auto previo = XSetErrorHandler(detalle::ignorar_error_x);
  if (!e.leida) {
    XWindowAttributes at{};
    if (XGetWindowAttributes(d, e.ventana, &at) == 0 || at.depth != 32) {
      XSetErrorHandler(previo);
      throw std::runtime_error("la ventana no tiene 32 bits");
    }
    e.visual = at.visual;
    e.gc = XCreateGC(d, e.ventana, 0, nullptr);
    e.leida = true;
  }
  const std::size_t fila = 4 * static_cast<std::size_t>(w);
  if (e.preparar_shm(d, w, h)) {
    // The segment's rows may be padded; the picture's are not.
    for (int y = 0; y < h; ++y)
      std::memcpy(e.img->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(e.img->bytes_per_line),
                  bgra + static_cast<std::size_t>(y) * fila, fila);
    e.img->byte_order = LSBFirst;
    XShmPutImage(d, e.ventana, e.gc, e.img, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
    e.por_shm = true;
  } else {
    XImage* img = XCreateImage(d, e.visual, 32, ZPixmap, 0, reinterpret_cast<char*>(const_cast<std::uint8_t*>(bgra)),
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, static_cast<int>(fila));
    if (img) {
      img->byte_order = LSBFirst;
      XPutImage(d, e.ventana, e.gc, img, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
      img->data = nullptr;
      XDestroyImage(img);
    }
    e.por_shm = false;
  }
  // The segment is written again at the next paint: the server must be done reading it.
  XSync(d, False);
  XSetErrorHandler(previo);
}

}  // namespace plataforma
