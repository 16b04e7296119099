/*
 * Checks the button: when a click fires, which colours it shows, its tooltip, its keyboard use and
 * how it ends. Events are generated on a real Tk widget, and the fixture gives most tests a placed
 * button of known size. A click takes a press and then a release, and the release decides, by its
 * coordinates, whether the current command runs.
 */
#include "ui/btn.h"

#include "app/constantes.h"
#include "app/ventana/dibujo.h"
#include "ui/tip.h"

#include "entorno_tk.h"

#include <string>
#include <vector>

namespace {

using prueba::bombear;
using prueba::entero;
using prueba::generar;

class BtnTest : public prueba::VentanaTk {
 protected:
  void SetUp() override {
    VentanaTk::SetUp();
    // The sound switch is shared by the whole program, so it is turned off before each test rather
    // than per button.
    app::SONIDOS.activar(false);
  }

  // A button made by crear has no place in the window yet. Placing it and letting Tk catch up
  // gives it the 120 × 40 that the coordinates in the tests depend on.
  std::shared_ptr<ui::Btn> boton(ui::Btn::Opciones o = {}) {
    auto b = ui::Btn::crear(top, "Aceptar", std::move(o));
    tk::llamar({"place", tk::Obj(b->ruta()), "-x", 10, "-y", 10, "-width", 120, "-height", 40});
    bombear();
    return b;
  }
};

TEST_F(BtnTest, DisparaAlSoltarDentroSegunCoordenadas) {
  struct Caso {
    const char* nombre;
    bool pulsa;
    int x, y;
    int disparos;
  };
  // The button is 120 × 40; inside means 0 <= x < 120 and 0 <= y < 40.
  const std::vector<Caso> casos = {
      {"dentro", true, 5, 5, 1},
      {"ultima columna y fila", true, 119, 39, 1},
      {"x igual al ancho", true, 120, 5, 0},
      {"y igual al alto", true, 5, 40, 0},
      {"a la izquierda", true, -1, 5, 0},
      {"soltar sin pulsar", false, 5, 5, 0},
  };
  for (const auto& c : casos) {
    int disparos = 0;
    auto b = boton({.command = [&] { ++disparos; }});
    if (c.pulsa) generar(b->ruta(), "<ButtonPress-1>", 5, 5);
    EXPECT_EQ(b->pulsado(), c.pulsa) << c.nombre;
    // Coordinates count from the button's own corner, so -1 and 120 are just outside. A release
    // outside does not fire, but it still clears the pressed state.
    generar(b->ruta(), "<ButtonRelease-1>", c.x, c.y);
    EXPECT_EQ(disparos, c.disparos) << c.nombre;
    EXPECT_FALSE(b->pulsado()) << c.nombre;
    // A second click inside always fires.
    generar(b->ruta(), "<ButtonPress-1>", 5, 5);
    generar(b->ruta(), "<ButtonRelease-1>", 5, 5);
    EXPECT_EQ(disparos, c.disparos + 1) << c.nombre;
    // The command refers to this turn's counter, and the next button goes in the same spot, so
    // this one is removed first.
    tk::llamar({"destroy", tk::Obj(b->ruta())});
  }
}

TEST_F(BtnTest, SinEntradaTambienDisparaYUnaVezPorPulsacion) {
  int disparos = 0;
  auto b = boton({.command = [&] { ++disparos; }});
  // A touchpad tap may come without <Enter>: only the coordinates count.
  generar(b->ruta(), "<ButtonPress-1>", 50, 20);
  generar(b->ruta(), "<ButtonRelease-1>", 50, 20);
  // A second release without a press must not fire: the first one used up the press.
  generar(b->ruta(), "<ButtonRelease-1>", 50, 20);
  EXPECT_EQ(disparos, 1);
  EXPECT_FALSE(b->dentro());
}

TEST_F(BtnTest, CommandSeLeeAlSoltar) {
  std::vector<std::string> llamados;
  auto b = boton({.command = [&] { llamados.push_back("viejo"); }});
  generar(b->ruta(), "<ButtonPress-1>", 5, 5);
  // Swapped between press and release. Only "nuevo" is recorded, so the press does not keep the
  // command it found.
  b->command = [&] { llamados.push_back("nuevo"); };
  generar(b->ruta(), "<ButtonRelease-1>", 5, 5);
  b->command = nullptr;
  generar(b->ruta(), "<ButtonPress-1>", 5, 5);
  generar(b->ruta(), "<ButtonRelease-1>", 5, 5);
  EXPECT_EQ(llamados, std::vector<std::string>{"nuevo"});
}

TEST_F(BtnTest, AccionQueDestruyeElBoton) {
  int disparos = 0;
  std::shared_ptr<ui::Btn> b = boton();
  // The path is copied because b is given up before the click, and the command needs it to destroy
  // the widget.
  std::string ruta = b->ruta();
  b->command = [&] {
    ++disparos;
    tk::llamar({"destroy", tk::Obj(ruta)});
  };
  std::weak_ptr<ui::Btn> debil = b;
  // From here the test holds no strong reference, so the button has to stay alive by other means
  // until its command destroys it.
  b.reset();
  generar(ruta, "<ButtonPress-1>", 5, 5);
  generar(ruta, "<ButtonRelease-1>", 5, 5);
  bombear();
  EXPECT_EQ(disparos, 1);
  // Nothing may keep the object once its widget is gone. The command captures ruta and not b,
  // since holding itself would keep the button alive for good.
  EXPECT_TRUE(debil.expired());
}

TEST_F(BtnTest, ColoresYHover) {
  auto b = boton({.fg = "#111111", .bg = "#222222", .hover = "#333333"});
  auto bg = [&] { return tk::llamar({tk::Obj(b->ruta()), "cget", "-bg"}).str(); };
  auto fg = [&] { return tk::llamar({tk::Obj(b->ruta()), "cget", "-fg"}).str(); };
  generar(b->ruta(), "<Enter>", 5, 5);
  EXPECT_EQ(bg(), "#333333");
  // An empty argument leaves that colour alone. The text colour changes at once, while the pointer
  // inside keeps the hover background.
  b->set_colores({}, "#444444");
  EXPECT_EQ(bg(), "#333333");
  EXPECT_EQ(fg(), "#444444");
  generar(b->ruta(), "<Leave>", 5, 5);
  EXPECT_EQ(bg(), "#222222");
  EXPECT_EQ(fg(), "#444444");
  b->set_colores("", "", "");
  EXPECT_EQ(bg(), "#222222");
  b->set_texto("Cancelar");
  EXPECT_EQ(tk::llamar({tk::Obj(b->ruta()), "cget", "-text"}).str(), "Cancelar");
}

TEST_F(BtnTest, ColoresPorDefectoDeLaPaleta) {
  auto b = boton();
  EXPECT_EQ(b->fg(), app::C.at("blanco"));
  EXPECT_EQ(b->bg(), app::C.at("bg2"));
  EXPECT_EQ(b->hv(), app::C.at("bg3"));
  EXPECT_EQ(tk::llamar({tk::Obj(b->ruta()), "cget", "-cursor"}).str(), "hand2");
}

TEST_F(BtnTest, MilBotonesUnaSolaVinculacionDeClase) {
  std::vector<std::shared_ptr<ui::Btn>> botones;
  for (int i = 0; i < 1000; ++i) botones.push_back(ui::Btn::crear(top, "b"));
  // Asks for the binding on the class tag, not on one widget, so a count of one means a thousand
  // buttons share one handler.
  std::string enlace = tk::llamar({"bind", "KuvoBtn", "<ButtonPress-1>"}).str();
  std::size_t lineas = 0;
  for (std::size_t p = 0; (p = enlace.find("::kuvo::si", p)) != std::string::npos; ++p) ++lineas;
  EXPECT_EQ(lineas, 1u);
  for (const auto& b : botones) {
    auto etiquetas = tk::llamar({"bindtags", tk::Obj(b->ruta())}).elementos();
    ASSERT_GE(etiquetas.size(), 2u);
    // The class tag comes before the button's own path, so the shared handler runs ahead of
    // bindings made on that widget.
    EXPECT_EQ(etiquetas[0].str(), "KuvoBtn");
    EXPECT_EQ(etiquetas[1].str(), b->ruta());
  }
}

TEST_F(BtnTest, TipSoloConTexto) {
  auto sin = boton();
  auto con = boton({.tip = "Abrir la guía"});
  // Without a text no tooltip object is created at all, rather than one that stays empty.
  EXPECT_EQ(ui::buscar<ui::Tip>(sin->ruta()), nullptr);
  auto t = ui::buscar<ui::Tip>(con->ruta());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->texto(), "Abrir la guía");
  // The tooltip adds its bindings beside the button's own.
  generar(con->ruta(), "<Enter>", 5, 5);
  EXPECT_TRUE(t->esperando());
  EXPECT_TRUE(con->dentro());
}

TEST_F(BtnTest, TeclaEnUnBotonAccesibleDispara) {
  int disparos = 0;
  auto b = boton({.command = [&] { ++disparos; }});
  // After this call Return runs the command by itself, with no press, release or pointer involved.
  ui::hacer_accesible(b->ruta());
  ASSERT_TRUE(prueba::tecla(b->ruta(), "<KeyPress-Return>"));
  bombear();
  EXPECT_EQ(disparos, 1);
}

}  // namespace
