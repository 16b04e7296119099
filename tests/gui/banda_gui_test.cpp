// The on-video band in the real main window, before any playback: auto-hide, clicks and
// buttons, the buttons kept while their texts stay, the progress bar, the title cut and the
// placement while the video frame is not on screen.
#include "app/entorno_nucleo.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "tk/tk.h"
#include "gui/senal_vivo_por_dentro.h"

#include <string>
#include <vector>

using nucleo::bombear_hasta;

namespace {

class Banda : public nucleo::ConApp {
 protected:
  SenalVivo& s() { return *app_->senal(); }
  std::string w(const std::string& sub) { return s().ventana_banda() + sub; }
  int entero(std::initializer_list<tk::Obj> a) { return tk::llamar(a).entero(); }
  void clic(const std::string& ventana) {
    tk::actualizar();
    tk::llamar({"event", "generate", ventana, "<Button-1>", "-x", 2, "-y", 2});
    tk::actualizar();
  }
};

TEST_F(Banda, SeOcultaSolaYLosClicsHacenSuAccion) {
  s().banda("Hola", "", 0.3);
  ASSERT_TRUE(bombear_hasta([&] { return s().banda_visible(); }));
  EXPECT_TRUE(bombear_hasta([&] { return !s().banda_visible(); })) << "hidden after 0.3 s";

  // A later notice cancels the earlier auto-hide.
  s().banda("Uno", "", 0.2);
  s().banda("Dos", "", 0);
  nucleo::bombear_durante(600);
  EXPECT_TRUE(s().banda_visible());

  int clics = 0;
  bool visible_al_clic = true;
  s().banda("Con acción", "sub", 0, false, [&] {
    ++clics;
    visible_al_clic = s().banda_visible();
  });
  ASSERT_TRUE(bombear_hasta([&] { return s().banda_visible(); }));
  EXPECT_EQ(tk::llamar({s().ventana_banda(), "cget", "-cursor"}).str(), "hand2");
  clic(w(".caja.tx.s"));
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(visible_al_clic) << "hidden first, then the action";

  s().banda("Sin acción", "", 0);
  clic(w(".caja.tx.t"));
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(s().banda_visible());
}

TEST_F(Banda, BotonesQueSeConservanMientrasSusTextosNoCambian) {
  std::vector<std::string> hechos;
  const auto mostrar = [&](const std::string& marca) {
    OpcionesBanda o;
    o.botones = {{"A", [&, marca] { hechos.push_back("A" + marca); }}, {"B", [&, marca] { hechos.push_back("B" + marca); }}};
    s().banda("Panel", "", 0, true, [&] { hechos.push_back("accion"); }, std::move(o));
  };
  mostrar("1");
  const std::string b1 = w(".caja.tx.bts.b1");
  ASSERT_TRUE(tk::existe(b1));
  const std::string id = tk::llamar({"winfo", "id", b1}).str();
  mostrar("2");
  EXPECT_EQ(tk::llamar({"winfo", "id", b1}).str(), id) << "not rebuilt";
  // A click on the row between the buttons does nothing; a button runs the new command.
  clic(w(".caja.tx.bts"));
  EXPECT_TRUE(hechos.empty());
  EXPECT_TRUE(s().banda_visible());
  clic(b1);
  EXPECT_EQ(hechos, (std::vector<std::string>{"B2"}));
  EXPECT_FALSE(s().banda_visible());
  SenalVivoPorDentro(s()).banda_bt(7);  // outside the list: only hides
  EXPECT_EQ(hechos.size(), 1u);

  // No buttons: no row; the window destroyed from outside is built again with its buttons.
  s().banda("Solo", "", 0);
  EXPECT_EQ(tk::llamar({"winfo", "ismapped", w(".caja.tx.bts")}).entero(), 0);
  tk::llamar({"destroy", s().ventana_banda()});
  mostrar("3");
  EXPECT_TRUE(tk::existe(b1));
}

TEST_F(Banda, BarraDeProgresoTituloCortadoYLugar) {
  for (auto [p, esperado] : {std::pair{-0.2, "0"}, std::pair{0.0, "0"}, std::pair{0.4, "0.4"}, std::pair{1.7, "1"}}) {
    OpcionesBanda o;
    o.progreso = p;
    s().banda("Saltar intro", "", 0, false, {}, std::move(o));
    const std::string info = tk::llamar({"place", "info", w(".caja.tx.pb.f")}).str();
    EXPECT_NE(info.find("-relwidth " + std::string(esperado) + " "), std::string::npos) << p << ": " << info;
  }
  SenalVivoPorDentro(s()).banda_prog(0.5);
  EXPECT_NE(tk::llamar({"place", "info", w(".caja.tx.pb.f")}).str().find("-relwidth 0.5"), std::string::npos);

  s().banda(std::string(400, 'M'), "", 0);
  const std::string t = tk::llamar({w(".caja.tx.t"), "cget", "-text"}).str();
  EXPECT_TRUE(t.ends_with("…"));
  EXPECT_LT(t.size(), 400u);
  EXPECT_EQ(tk::llamar({"winfo", "ismapped", w(".caja.tx.pb")}).entero(), 0) << "no bar without progreso";

  // The video frame is not on screen before sign-in: top right of the main window. The main
  // window may still be taking its size, so the placement is asked again until it holds.
  s().banda("Aviso", "", 0);
  ASSERT_TRUE(bombear_hasta([&] { return s().banda_visible(); }));
  std::string geo, esperado;
  EXPECT_TRUE(bombear_hasta([&] {
    SenalVivoPorDentro(s()).banda_poner();
    tk::actualizar();
    const int W = entero({"winfo", "reqwidth", s().ventana_banda()});
    const int x = entero({"winfo", "rootx", "."}) + entero({"winfo", "width", "."}) - W - 28;
    const int y = entero({"winfo", "rooty", "."}) + 70;
    geo = tk::llamar({"wm", "geometry", s().ventana_banda()}).str();
    esperado = "+" + std::to_string(x) + "+" + std::to_string(y);
    return geo.ends_with(esperado);
  }, 10000)) << geo << " " << esperado;
}

// Pressing Backspace's action with no previous channel only says so.
TEST_F(Banda, SinCanalAnterior) {
  s().canal_anterior();
  EXPECT_EQ(estado(), "Todavía no hay un canal anterior.");
}

}  // namespace
