// Full screen hides the control bar until the pointer moves. A user who knows where a button
// lies moves there and clicks at once: the click comes before the bar is back under the
// pointer, and it must still be the button's, not the picture's.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "gui/tecla_tabla.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "soporte/procesos.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/slider.h"
#include "ventana_medios.h"

#include <functional>
#include <ostream>
#include <string>

using nucleo::bombear_hasta;

namespace {

std::string linea(App& a) { return tk::llamar({"set", a.var_estado()}).str(); }

struct ClicRapido {
  const char* nombre;
  // The widget of the bar the click aims at, and where in it (fractions of its size).
  std::function<std::string(const BarraCtrl&)> blanco;
  double fx;
  // What the click did, read from the player.
  std::function<bool(App&)> hecho;
};

void PrintTo(const ClicRapido& c, std::ostream* os) { *os << c.nombre; }

class PantallaCompleta : public VentanaMedios, public ::testing::WithParamInterface<ClicRapido> {
 protected:
  PantallaCompleta() : VentanaMedios(panel_vivo(1)) {}
  bool mapeado(const std::string& w) { return tk::mapeado(w); }
  int entero(const char* que, const std::string& w) { return tk::llamar({"winfo", que, w}).entero(); }
  void mover(int x, int y) { procesos::xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
};

TEST_P(PantallaCompleta, UnClicDondeVuelveLaBarraEsDeSuBoton) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  auto& s = *a->superficie();
  const std::string ctrl = a->esqueleto()->arbol().ctrl();
  tk::llamar({"focus", "-force", "."});
  tk::actualizar();
  teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::pantalla_completa);
  ASSERT_TRUE(bombear_hasta([&] { return s.fullscreen() && mapeado(video()); }, 10000));
  const int cx = entero("rootx", video()) + entero("width", video()) / 2;
  const int cy = entero("rooty", video()) + entero("height", video()) / 3;

  // Where the aimed widget lies once the bar is back.
  mover(cx, cy);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(ctrl); }, 5000)) << "the bar did not come with the pointer";
  const std::string w = GetParam().blanco(*a->esqueleto()->arbol().barra_ctrl());
  tk::actualizar();
  const int bx = entero("rootx", w) + static_cast<int>(entero("width", w) * GetParam().fx);
  const int by = entero("rooty", w) + entero("height", w) / 2;

  // The pointer rests on the picture until the bar has gone, then goes to the widget and
  // clicks in the same gesture.
  mover(cx + 40, cy + 40);
  ASSERT_TRUE(bombear_hasta([&] { return !mapeado(ctrl); }, 10000)) << "the bar did not hide";
  ASSERT_TRUE(r().reproduciendo());
  procesos::xdotool({"mousemove", std::to_string(bx), std::to_string(by), "click", "1"});
  EXPECT_TRUE(bombear_hasta([&] { return GetParam().hecho(*a); }, 5000)) << "the first click was lost";
  EXPECT_TRUE(mapeado(ctrl)) << "the bar did not come back with the click";
}

INSTANTIATE_TEST_SUITE_P(
    BotonesDeLaBarra, PantallaCompleta,
    ::testing::Values(
        ClicRapido{"Detener", [](const BarraCtrl& b) { return b.btn_stop()->ruta(); }, 0.5,
                   [](App& a) { return !a.reproductor()->reproduciendo() && linea(a) == "Detenido."; }},
        // A paused channel stops, and says so in words of its own.
        ClicRapido{"Pausa", [](const BarraCtrl& b) { return b.btn_play()->ruta(); }, 0.5,
                   [](App& a) { return !a.reproductor()->reproduciendo() && linea(a).starts_with("Pausado"); }},
        ClicRapido{"Volumen", [](const BarraCtrl& b) { return b.vol_sl()->ruta(); }, 0.2,
                   [](App& a) { return a.superficie()->volumen() < 40; }}),
    [](const ::testing::TestParamInfo<ClicRapido>& i) { return std::string(i.param.nombre); });

}  // namespace
