// Ctrl+M to the mask mini-player on screen with the picture in its hole: the signed-in main
// window plays the fake panel's live channel, and the mask is opened and closed N times. "On
// screen" is the first read of the screen that finds the art window mapped and a lit pixel in
// the middle of the hole. Prints the median as "name value unit". Needs an X display
// (xvfb-run -a bench_mascara_abrir).
#include "reproduccion_comun.h"

#include "app/config.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

// Whether any pixel of the screen box is not black.
bool iluminado(int x, int y, int w, int h) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool r = false;
  if (XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap)) {
    for (int j = 0; j < h && !r; ++j)
      for (int i = 0; i < w && !r; ++i) r = (XGetPixel(img, i, j) & 0xFFFFFF) != 0;
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_mascara_abrir [--veces N]\n"
                          "Mediana de N aperturas (5 por omisión) del mini reproductor con máscara:\n"
                          "  mascara_abrir_ms  de Ctrl+M a la máscara en pantalla con la imagen en su hueco\n"))
    return 0;
  try {
    banco::Entorno e;
    auto a = e.ventana();
    Reproductor& r = *a->reproductor();
    std::atomic<bool> visto{false};
    r.jugador()->al_primer_cuadro([&visto] { visto = true; });
    r.reproducir(e.canal(0));
    if (!banco::hasta([&] { return visto.load(); }, 60000)) throw std::runtime_error("sin imagen");
    a->cfg()->set("tema", "grafito");
    Superficie& s = *a->superficie();
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
      const auto t0 = banco::reloj::now();
      s.toggle_mascara();
      const bool ok = banco::hasta([&] {
        const auto* m = s.mascara();
        if (!m || tk::llamar({"winfo", "ismapped", m->top()}).entero() != 1) return false;
        const auto [x0, y0, x1, y1] = m->hueco_v();
        const int cx = m->x() + (x0 + x1) / 2, cy = m->y() + (y0 + y1) / 2;
        return iluminado(cx - 8, cy - 8, 16, 16);
      });
      if (!ok) throw std::runtime_error("la máscara no mostró la imagen");
      t.push_back(banco::ms_desde(t0));
      s.toggle_mascara();
      banco::bucle_durante(500);
    }
    std::printf("mascara_abrir_ms %.0f ms\n", banco::mediana(t));
    a.reset();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_mascara_abrir: %s\n", ex.what());
    return 1;
  }
  cifras::imprimir_carga();
  return 0;
}
