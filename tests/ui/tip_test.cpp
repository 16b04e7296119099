/*
 * Exercises tooltips, keyboard access and a close button on live Tk widgets. Entering a label
 * starts a timer; when it runs out the tooltip opens its own toplevel and becomes actual(), and
 * leaving the label closes it. Timers fire just while the event loop is pumped, so the tests pump
 * for a set time or until the box appears. The later tests send keys to check that they trigger
 * the action, the focus ring and the click handler.
 */
#include "ui/tip.h"

#include "app/constantes.h"
#include "app/ventana/monitores.h"

#include "entorno_tk.h"

#include <string>
#include <vector>

namespace {

using prueba::bombear;
using prueba::bombear_durante;
using prueba::bombear_hasta;
using prueba::entero;
using prueba::generar;

class TipTest : public prueba::VentanaTk {
 protected:
  std::string etiqueta(int x = 10, int y = 10) {
    // The counter is static so that widget paths stay unique across the tests of one process. The
    // 80 × 24 size matters to the placement tests, which compute positions from it.
    static int n = 0;
    std::string l = top + ".l" + std::to_string(++n);
    tk::llamar({"label", tk::Obj(l), "-text", "Guía"});
    tk::llamar({"place", tk::Obj(l), "-x", x, "-y", y, "-width", 80, "-height", 24});
    bombear();
    return l;
  }
  // Past the 600 ms of the show timer.
  static bool mostrado(const std::shared_ptr<ui::Tip>& t) {
    // tw() is empty until the box exists, so a path there is the sign that it was opened.
    return bombear_hasta([&] { return !t->tw().empty(); });
  }
};

TEST_F(TipTest, AparecePasadoElRetrasoYSeVaAlSalir) {
  std::string l = etiqueta();
  auto t = ui::Tip::crear(l, "Abrir la guía");
  generar(l, "<Enter>", 5, 5);
  bombear();
  EXPECT_TRUE(t->esperando());
  EXPECT_TRUE(t->tw().empty());
  // Halfway through the delay, still nothing.
  bombear_durante(ui::Tip::RETRASO_MS / 2);
  EXPECT_TRUE(t->esperando());
  EXPECT_TRUE(t->tw().empty());
  ASSERT_TRUE(mostrado(t));
  EXPECT_EQ(ui::Tip::actual(), t);
  // With this flag the window manager neither decorates nor places the box.
  EXPECT_EQ(tk::llamar({"wm", "overrideredirect", tk::Obj(t->tw())}).str(), "1");
  std::string texto = tk::llamar({tk::Obj(t->tw() + ".l"), "cget", "-text"}).str();
  EXPECT_EQ(texto, "Abrir la guía");
  // The path is copied first because tw() is empty after the leave, and the check below needs it
  // to prove that the window was really destroyed.
  std::string ventana = t->tw();
  generar(l, "<Leave>", 5, 5);
  EXPECT_TRUE(t->tw().empty());
  EXPECT_FALSE(tk::existe(ventana));
  EXPECT_EQ(ui::Tip::actual(), nullptr);
}

TEST_F(TipTest, CortesAntesDelRetrasoNoMuestranNada) {
  struct Caso {
    const char* nombre;
    const char* corte;
  };
  for (const Caso& c : {Caso{"salir", "<Leave>"}, Caso{"clic", "<Button-1>"}, Caso{"foco fuera", "<FocusOut>"}}) {
    std::string l = etiqueta();
    auto t = ui::Tip::crear(l, "x");
    generar(l, "<Enter>", 5, 5);
    // The focus event is generated without the pointer coordinates that the other two carry.
    if (std::string(c.corte) == "<FocusOut>")
      tk::llamar({"event", "generate", tk::Obj(l), "<FocusOut>"});
    else
      generar(l, c.corte, 5, 5);
    EXPECT_FALSE(t->esperando()) << c.nombre;
    // Waiting beyond the full delay shows that the timer was cancelled, not just that esperando()
    // turned false.
    bombear_durante(ui::Tip::RETRASO_MS + 150);
    EXPECT_TRUE(t->tw().empty()) << c.nombre;
  }
}

TEST_F(TipTest, EntradaYFocoDejanUnSoloTemporizador) {
  std::string l = etiqueta();
  auto t = ui::Tip::crear(l, "x");
  generar(l, "<Enter>", 5, 5);
  // Hovering and focus both ask for the tooltip. The second request arrives while the first is
  // pending and must not leave a second timer running.
  tk::llamar({"event", "generate", tk::Obj(l), "<FocusIn>"});
  ASSERT_TRUE(mostrado(t));
  std::string primera = t->tw();
  // A leftover timer would fire in this time and open another box, changing the path.
  bombear_durante(100);
  EXPECT_EQ(t->tw(), primera);
  // Only one box: the tooltip's window is the one child toplevel of the label.
  int ventanas = 0;
  for (const auto& h : tk::llamar({"winfo", "children", tk::Obj(l)}).elementos())
    ventanas += tk::llamar({"winfo", "class", h}).str() == "Toplevel";
  EXPECT_EQ(ventanas, 1);
}

TEST_F(TipTest, WidgetDestruidoDuranteLaEspera) {
  std::string l = etiqueta();
  // The returned pointer is dropped at once and a weak one kept, so the tooltip lives on through
  // its ties to the label and the timer. Destroying the label mid-wait must release them, or
  // expired() would be false.
  std::weak_ptr<ui::Tip> t = ui::Tip::crear(l, "x");
  generar(l, "<Enter>", 5, 5);
  tk::llamar({"destroy", tk::Obj(l)});
  bombear_durante(ui::Tip::RETRASO_MS + 150);
  EXPECT_TRUE(t.expired());
  EXPECT_EQ(ui::Tip::actual(), nullptr);
}

TEST_F(TipTest, DebajoOEncimaSegunElAreaDeTrabajo) {
  app::Area area = app::area_de_trabajo(top, app::Punto{static_cast<double>(x_top), static_cast<double>(y_top)});
  // The label's top edge decides the side. In an area from 0 to 1000 the limit is 600: a label at
  // 600 has its tooltip below, one at 601 above.
  int limite = area.y1 + static_cast<int>((area.y2 - area.y1) * 0.6);
  struct Caso {
    const char* nombre;
    int arriba_etiqueta;  // wanted screen y of the label's top edge
    bool encima;
  };
  const std::vector<Caso> casos = {
      {"en el 60 %", limite, false},
      {"un pixel mas abajo", limite + 1, true},
      {"arriba del todo", area.y1 + 50, false},
  };
  for (const auto& c : casos) {
    // The label sits 10 pixels down inside the window, so the window goes 10 higher than the
    // wanted position.
    mover_top(x_top, c.arriba_etiqueta - 10);
    std::string l = etiqueta(10, 10);
    // The window manager may adjust a move, and a one-pixel shift would pick the other side, so
    // the real position is confirmed first.
    ASSERT_EQ(entero({"winfo", "rooty", tk::Obj(l)}), c.arriba_etiqueta) << c.nombre;
    auto t = ui::Tip::crear(l, "texto");
    generar(l, "<Enter>", 5, 5);
    ASSERT_TRUE(mostrado(t)) << c.nombre;
    bombear();
    int y = entero({"winfo", "rooty", tk::Obj(t->tw())});
    int x = entero({"winfo", "rootx", tk::Obj(t->tw())});
    EXPECT_EQ(x, entero({"winfo", "rootx", tk::Obj(l)}) + 8) << c.nombre;
    // Above, the box starts 34 pixels over the label's top. Below, it clears the label's height of
    // 24 plus a gap of 6.
    if (c.encima)
      EXPECT_EQ(y, c.arriba_etiqueta - 34) << c.nombre;
    else
      EXPECT_EQ(y, c.arriba_etiqueta + 24 + 6) << c.nombre;
    generar(l, "<Leave>", 5, 5);
  }
}

TEST_F(TipTest, QuedaDentroDelAreaEnElBordeDerecho) {
  app::Area area = app::area_de_trabajo(top, app::Punto{static_cast<double>(x_top), static_cast<double>(y_top)});
  // With the window against the right edge, the label's right side touches the end of the area.
  // The usual offset of 8 would push the text outside, so the box slides left until it ends 4
  // pixels short.
  mover_top(area.x2 - ancho_top, y_top);
  std::string l = etiqueta(ancho_top - 80, 10);
  auto t = ui::Tip::crear(l, "Un texto bastante largo para no caber en el borde");
  generar(l, "<Enter>", 5, 5);
  ASSERT_TRUE(mostrado(t));
  bombear();
  int x = entero({"winfo", "rootx", tk::Obj(t->tw())});
  int w = entero({"winfo", "width", tk::Obj(t->tw())});
  EXPECT_EQ(x + w, area.x2 - 4);
}

TEST_F(TipTest, OcultarQuitaSoloElUltimo) {
  std::string a = etiqueta(10, 10), b = etiqueta(10, 60);
  auto ta = ui::Tip::crear(a, "a");
  auto tb = ui::Tip::crear(b, "b");
  generar(a, "<Enter>", 5, 5);
  ASSERT_TRUE(mostrado(ta));
  // No leave is sent to the first label, so its box stays open while the second becomes the
  // current one.
  generar(b, "<Enter>", 5, 5);
  ASSERT_TRUE(mostrado(tb));
  EXPECT_FALSE(ta->tw().empty());
  ui::Tip::ocultar();
  EXPECT_TRUE(tb->tw().empty());
  EXPECT_FALSE(ta->tw().empty());
  // The current tooltip is already gone, so a second call finds nothing to hide. The older box
  // waits for its own leave event.
  ui::Tip::ocultar();
  EXPECT_FALSE(ta->tw().empty());
  generar(a, "<Leave>", 5, 5);
}

TEST_F(TipTest, AccesibleConAccionCortaLaTecla) {
  std::string l = etiqueta();
  int acciones = 0, atajos = 0;
  tk::Dueno d;
  // Tk passes a key pressed on a widget on to its toplevel's bindings as well. This counter shows
  // whether the space key got through after the label handled it.
  d.enlazar(top, "<space>", [&](const tk::Evento&) { ++atajos; });
  EXPECT_EQ(ui::hacer_accesible(l, [&] { ++acciones; }), l);
  EXPECT_EQ(entero({tk::Obj(l), "cget", "-highlightthickness"}), 2);
  EXPECT_EQ(tk::llamar({tk::Obj(l), "cget", "-highlightcolor"}).str(), app::C.at("rojo"));
  // Without focus the ring takes the parent's background, so it takes up room but cannot be seen.
  EXPECT_EQ(tk::llamar({tk::Obj(l), "cget", "-highlightbackground"}).str(),
            tk::llamar({tk::Obj(top), "cget", "-bg"}).str());
  for (const char* tecla : {"<KeyPress-space>", "<KeyPress-Return>", "<KeyPress-KP_Enter>"})
    ASSERT_TRUE(prueba::tecla(l, tecla)) << tecla;
  bombear();
  EXPECT_EQ(acciones, 3);
  EXPECT_EQ(atajos, 0);
}

// A widget that wears the accent (a chosen chip or category) gets a ring in another colour
// when it takes the focus, on its own ground and on an accent ground alike.
TEST_F(TipTest, ElAnilloSeVeSobreElColorDeAcento) {
  for (const char* fondo : {"bg2", "rojo"}) {
    SCOPED_TRACE(fondo);
    tk::llamar({tk::Obj(top), "configure", "-bg", tk::Obj(app::C.at(fondo))});
    std::string l = etiqueta();
    tk::llamar({tk::Obj(l), "configure", "-bg", tk::Obj(app::C.at("rojo"))});
    ui::hacer_accesible(l, [] {});
    tk::llamar({"event", "generate", tk::Obj(l), "<FocusIn>", "-detail", "NotifyAncestor"});
    bombear();
    EXPECT_NE(tk::llamar({tk::Obj(l), "cget", "-highlightcolor"}).str(), app::C.at("rojo"));
    tk::llamar({"destroy", tk::Obj(l)});
  }
}

TEST_F(TipTest, AccesibleSobreUnWidgetQueNoLoAdmite) {
  std::string c = top + ".c";
  // A ttk frame has no highlight options, so the ring cannot be set. The call still returns the
  // path, but leaves no bindings on the widget.
  tk::llamar({"ttk::frame", tk::Obj(c)});
  int acciones = 0;
  EXPECT_EQ(ui::hacer_accesible(c, [&] { ++acciones; }), c);
  EXPECT_TRUE(ui::atados(c).empty());
}

TEST_F(TipTest, EquisResaltaYSeActivaConTeclado) {
  auto x = ui::Equis::crear(top, {"-text", "✕", "-bg", "#24282E", "-cursor", "hand2"});
  tk::llamar({"place", tk::Obj(x->ruta()), "-x", 10, "-y", 10});
  bombear();
  int clics = 0;
  tk::Dueno d;
  // The Return key reaches this mouse handler as a generated click at 3, 3, so mouse and keyboard
  // share one action. The coordinates tell it apart from the hover events at 2, 2.
  d.enlazar(x->ruta(), "<Button-1>", [&](const tk::Evento& e) {
    ++clics;
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 3);
  });
  auto fg = [&] { return tk::llamar({tk::Obj(x->ruta()), "cget", "-fg"}).str(); };
  // No -fg was given, so the resting colour is t2, the one restored on leave.
  EXPECT_EQ(x->fg0(), app::C.at("t2"));
  generar(x->ruta(), "<Enter>", 2, 2);
  EXPECT_EQ(fg(), app::C.at("blanco"));
  generar(x->ruta(), "<Leave>", 2, 2);
  EXPECT_EQ(fg(), app::C.at("t2"));
  ASSERT_TRUE(prueba::tecla(x->ruta(), "<KeyPress-Return>"));
  EXPECT_EQ(fg(), app::C.at("blanco"));  // it has the focus
  // The click is counted after pumping, once pending events have been handled.
  bombear();
  EXPECT_EQ(clics, 1);
}

}  // namespace
