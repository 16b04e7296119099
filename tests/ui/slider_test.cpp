/*
 * Drives a slider in a live Tk window with generated mouse events, then checks what it reports,
 * the value it holds and the shapes on its canvas. The fixture builds and places the slider, lets
 * Tk settle the layout, and gathers each report in ordenes as a value with a released flag. The
 * drawing is judged from the canvas items, so the tests depend on their stacking order: track,
 * filled part, knob.
 */
#include "ui/slider.h"

#include "app/constantes.h"

#include "entorno_tk.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using prueba::bombear;
using prueba::entero;
using prueba::generar;

class SliderTest : public prueba::VentanaTk {
 protected:
  // 216 wide: the track runs from 8 to 208, so x = 8 + 200 × value.
  std::shared_ptr<ui::Slider> slider(int ancho = 216) {
    // The command writes into the fixture through this, so the slider must not report once the
    // fixture is gone.
    auto s = ui::Slider::crear(top, {.command = [this](double v, bool soltado) { ordenes.emplace_back(v, soltado); },
                                     .mas = {"-width", ancho}});
    // The size takes effect when Tk handles its pending work, so the loop is pumped before any
    // event relies on the width.
    tk::llamar({"place", tk::Obj(s->ruta()), "-x", 0, "-y", 0, "-width", ancho, "-height", 18});
    bombear();
    return s;
  }
  std::vector<std::string> tipos(const std::string& cv) {
    std::vector<std::string> r;
    // "find all" lists items from the bottom of the stack up, so the result shows drawing order as
    // well as kind.
    for (const auto& id : tk::llamar({tk::Obj(cv), "find", "all"}).elementos())
      r.push_back(tk::llamar({tk::Obj(cv), "type", id}).str());
    return r;
  }
  // Half the width of the first oval's bounding box, or 0 when no knob is drawn.
  double radio_perilla(const std::string& cv) {
    for (const auto& id : tk::llamar({tk::Obj(cv), "find", "all"}).elementos()) {
      if (tk::llamar({tk::Obj(cv), "type", id}).str() != "oval") continue;
      auto c = tk::llamar({tk::Obj(cv), "coords", id}).elementos();
      return (c[2].real() - c[0].real()) / 2;
    }
    return 0;
  }
  std::vector<std::pair<double, bool>> ordenes;
};

TEST_F(SliderTest, PulsarArrastrarYSoltar) {
  auto s = slider();
  struct Paso {
    const char* evento;
    int x;
    double valor;
    bool soltado;
  };
  // Positions turn into values as (x - 8) / 200, so 58 gives 0.25. Beyond the track the value is
  // held at 0 or 1 and the drag goes on.
  const std::vector<Paso> pasos = {
      {"<Button-1>", 108, 0.5, false},
      {"<B1-Motion>", 58, 0.25, false},
      {"<B1-Motion>", -40, 0.0, false},   // beyond the left end
      {"<B1-Motion>", 400, 1.0, false},   // beyond the right end
      {"<ButtonRelease-1>", 158, 0.75, true},
  };
  for (std::size_t i = 0; i < pasos.size(); ++i) {
    generar(s->ruta(), pasos[i].evento, pasos[i].x, 9);
    // One event must yield exactly one report. Stopping here also keeps the index below within the
    // vector.
    ASSERT_EQ(ordenes.size(), i + 1) << pasos[i].evento;
    EXPECT_DOUBLE_EQ(ordenes[i].first, pasos[i].valor) << i;
    EXPECT_EQ(ordenes[i].second, pasos[i].soltado) << i;
  }
  EXPECT_FALSE(s->arrastrando());
  // A drag or release without a press does nothing.
  generar(s->ruta(), "<B1-Motion>", 20, 9);
  generar(s->ruta(), "<ButtonRelease-1>", 20, 9);
  EXPECT_EQ(ordenes.size(), pasos.size());
}

TEST_F(SliderTest, SetSeIgnoraMientrasSeArrastra) {
  auto s = slider();
  generar(s->ruta(), "<Button-1>", 108, 9);
  // During a drag the pointer owns the value, so an outside update cannot pull the knob away.
  // After the release the same call takes effect.
  s->set(0.9);
  EXPECT_DOUBLE_EQ(s->valor(), 0.5);
  generar(s->ruta(), "<ButtonRelease-1>", 108, 9);
  s->set(0.9);
  EXPECT_DOUBLE_EQ(s->valor(), 0.9);
  struct Caso {
    tk::Obj v;
    double espera;
  };
  // Values are clamped to 0 to 1, and a number held as text is accepted.
  for (const auto& c : {Caso{1.7, 1.0}, Caso{-0.2, 0.0}, Caso{"0.25", 0.25}}) {
    s->set(c.v);
    EXPECT_DOUBLE_EQ(s->valor(), c.espera) << c.v.str();
  }
}

TEST_F(SliderTest, DeshabilitadoNoRespondeNiDibujaPerilla) {
  auto s = slider();
  s->set(0.5);
  // Turning it off or on repaints at once, without waiting for the next value.
  s->habilitar(false);
  EXPECT_FALSE(s->habilitado());
  EXPECT_EQ(tipos(s->ruta()), (std::vector<std::string>{"line", "line"}));
  s->set(0.5);
  generar(s->ruta(), "<Button-1>", 20, 9);
  EXPECT_TRUE(ordenes.empty());
  EXPECT_FALSE(s->arrastrando());
  EXPECT_DOUBLE_EQ(s->valor(), 0.5);
  EXPECT_EQ(tipos(s->ruta()), (std::vector<std::string>{"line", "line"}));
  s->habilitar(true);
  // The value of 0.5 survived the disabled spell, so the filled part is there along with the knob.
  EXPECT_EQ(tipos(s->ruta()), (std::vector<std::string>{"line", "line", "oval"}));
}

TEST_F(SliderTest, Dibujo) {
  auto s = slider();
  s->set(0.0);
  // No filled part at 0; the knob on the left margin.
  EXPECT_EQ(tipos(s->ruta()), (std::vector<std::string>{"line", "oval"}));
  s->set(1.0);
  auto ids = tk::llamar({tk::Obj(s->ruta()), "find", "all"}).elementos();
  ASSERT_EQ(ids.size(), 3u);
  // Item 1 is the filled line above the track. Its coordinates are x1, y1, x2, y2, so index 2 is
  // the right end: 8 + 200 = 208.
  auto relleno = tk::llamar({tk::Obj(s->ruta()), "coords", ids[1]}).elementos();
  EXPECT_DOUBLE_EQ(relleno[2].real(), 208);
  EXPECT_EQ(tk::llamar({tk::Obj(s->ruta()), "itemcget", ids[1], "-fill"}).str(), app::C.at("rojo"));
  EXPECT_DOUBLE_EQ(radio_perilla(s->ruta()), 5);
  generar(s->ruta(), "<Enter>", 5, 5);
  EXPECT_DOUBLE_EQ(radio_perilla(s->ruta()), 7);
  generar(s->ruta(), "<Button-1>", 50, 9);
  generar(s->ruta(), "<Leave>", 5, 5);
  EXPECT_DOUBLE_EQ(radio_perilla(s->ruta()), 7);  // still dragging
  // The pointer left during the drag, so nothing holds the knob at radius 7 after the release.
  generar(s->ruta(), "<ButtonRelease-1>", 50, 9);
  EXPECT_DOUBLE_EQ(radio_perilla(s->ruta()), 5);
}

TEST_F(SliderTest, AngostoNoDibujaPeroInforma) {
  auto s = slider(20);
  s->set(0.5);
  EXPECT_TRUE(tipos(s->ruta()).empty());
  // The press lands 1 pixel past the left margin on a track 4 pixels wide, hence a quarter.
  generar(s->ruta(), "<Button-1>", 9, 9);
  ASSERT_EQ(ordenes.size(), 1u);
  EXPECT_DOUBLE_EQ(ordenes[0].first, 0.25);  // w = max(1, 20 - 16) = 4
}

}  // namespace
