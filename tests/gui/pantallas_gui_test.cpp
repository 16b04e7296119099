// The screen watch in the real main window, on a display of its own: the X server's word that
// a screen went away and came back brings a window left on no screen to the primary one.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "app/ventana/monitores.h"
#include "tk/tk.h"
#include "gui/app_por_dentro.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

namespace {

using nucleo::bombear_hasta;

// Switches the display's first screen off and on again, as a cable pulled and put back, from a
// connection of the test's own.
bool desenchufar_y_enchufar() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool ok = false;
  XRRScreenResources* res = XRRGetScreenResources(d, DefaultRootWindow(d));
  if (res && res->ncrtc > 0) {
    if (XRRCrtcInfo* c = XRRGetCrtcInfo(d, res, res->crtcs[0])) {
      ok = c->mode != None &&
           XRRSetCrtcConfig(d, res, res->crtcs[0], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0) == Success &&
           XRRSetCrtcConfig(d, res, res->crtcs[0], CurrentTime, c->x, c->y, c->mode, c->rotation, c->outputs,
                            c->noutput) == Success;
      XRRFreeCrtcInfo(c);
    }
  }
  if (res) XRRFreeScreenResources(res);
  XCloseDisplay(d);
  return ok;
}

class Pantallas : public nucleo::ConApp {};

TEST_F(Pantallas, UnaPantallaQueSeVaYVuelveTraeLaVentanaALaPrincipal) {
  AppPorDentro::fin_splash(*app_);
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "ismapped", "."}).entero() == 1; }));
  const app::Area a = app::area_de_trabajo(".", app::Punto{1, 1});
  const std::string al_volver = "+" + std::to_string(a.x1 + 40) + "+" + std::to_string(a.y1 + 30);

  // The window stays where its screen was.
  tk::llamar({"wm", "attributes", ".", "-zoomed", 0});
  tk::llamar({"wm", "geometry", ".", "400x300+-30000+-30000"});
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "rootx", "."}).entero() < -20000; }));

  ASSERT_TRUE(desenchufar_y_enchufar());
  EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({"wm", "geometry", "."}).str().ends_with(al_volver); }))
      << tk::llamar({"wm", "geometry", "."}).str();
  EXPECT_TRUE(tk::llamar({"wm", "attributes", ".", "-zoomed"}).booleano());
}

}  // namespace
