// The keyboard alone in the real window, on a bare display (no window manager gives any window
// the keyboard there): keys typed through the X server, as a user types them, reach each window
// the program opens, and when it closes they reach the window under it again.
#include "con_inicio.h"

#include "perfiles/ventana/perfiles_ventana.h"
#include "servicio/ventana/acerca.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "ui/ajustes.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using nucleo::bombear_hasta;
using procesos::xdotool;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;
using teclado_x::teclas;

// The open top-level child of the main window whose name starts with `prefijo`, or "".
std::string ventana_que_empieza(const std::string& prefijo) {
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    if (w.str().starts_with(prefijo) && tk::mapeado(w.str())) return w.str();
  return {};
}

class TecladoGui : public con_inicio::ConInicio {
 protected:
  void TearDown() override {
    paso_.reset();
    ConInicio::TearDown();
  }
  // Runs `f` once the window named by `ventana` is on screen, from inside the wait of a dialog
  // that does not return until it closes; the dialog is closed after a deadline regardless.
  void cuando_abra(std::function<std::string()> ventana, std::function<void(const std::string&)> f) {
    paso_ = std::make_unique<tk::Dueno>();
    auto intentos = std::make_shared<int>(0);
    auto paso = std::make_shared<std::function<void()>>();
    *paso = [this, ventana, f, intentos, paso] {
      const std::string w = ventana();
      if (!w.empty() && tk::mapeado(w)) {
        f(w);
        paso_->despues(20000, [ventana] {
          if (const std::string w = ventana(); !w.empty() && tk::existe(w)) tk::llamar({"destroy", w});
        });
        return;
      }
      if (++*intentos < 2000) paso_->despues(10, *paso);
    };
    paso_->despues(10, *paso);
  }
  std::unique_ptr<tk::Dueno> paso_;
};

// From the sign-in, the face chooser, then the welcome dialog, then the settings window with its
// child windows: each takes the keyboard on showing, Escape (or Return) typed there closes it,
// and the keyboard is back in the window under it.
TEST_F(TecladoGui, CadaVentanaTomaElTecladoYLoDevuelveAlCerrar) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("avatar_elegido", false);
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); }));

  auto& elegir = a->esqueleto()->elegir();
  ASSERT_TRUE(bombear_hasta([&] { return elegir.abierto() && tk::mapeado(elegir.ventana()); }));
  const std::string caras = elegir.ventana();
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(caras); })) << donde_teclado();
  teclas({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(caras); })) << "Escape closed the face chooser";
  // Back in the main window, unless the welcome dialog came meanwhile.
  Perfiles& pf = *a->perfiles_ui();
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(".") || !pf.bienvenida().empty(); })) << donde_teclado();

  ASSERT_TRUE(bombear_hasta([&] { return !pf.bienvenida().empty() && tk::mapeado(pf.bienvenida()); }, 60000));
  const std::string bienvenida = pf.bienvenida();
  ASSERT_EQ(tk::llamar({bienvenida + ".cab.t", "cget", "-text"}).str(), "BIENVENIDO A KUVO TV");
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(bienvenida); })) << donde_teclado();
  teclas({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(bienvenida); })) << "Escape closed the welcome dialog";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  // The settings window and the windows it opens.
  const std::string ajustes = a->ajustes()->ventana_ajustes();
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado(ajustes); })) << donde_teclado();
  struct Caso {
    const char* que;
    std::function<void()> abrir;
    const char* prefijo;
    const char* cierra;
  };
  for (const Caso& c : {Caso{"privacidad", [&] { a->acerca()->politica_privacidad(); }, ".texto", "Escape"},
                        Caso{"licencias", [&] { a->acerca()->licencias_terceros(); }, ".texto", "Return"}}) {
    SCOPED_TRACE(c.que);
    c.abrir();
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = ventana_que_empieza(c.prefijo)).empty(); }));
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); })) << donde_teclado();
    teclas({c.cierra});
    ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(w); })) << c.cierra << " closed it";
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(ajustes); })) << donde_teclado();
  }
  // The PIN dialog waits for its answer before the call returns: the PIN is typed from inside.
  bool tenia_teclado = false;
  cuando_abra([&] { return pf.dialogo_pin(); }, [&](const std::string& w) {
    tenia_teclado = bombear_hasta([&] { return con_teclado(w); }, 10000);
    teclas({"1", "2", "3", "4", "Return"});
  });
  pf.cambiar_pin();
  EXPECT_TRUE(tenia_teclado) << donde_teclado();
  EXPECT_TRUE(a->cfg()->get("pin_parental").is_string()) << "the PIN typed in the dialog was stored";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(ajustes); })) << donde_teclado();

  teclas({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(ajustes); })) << "Escape closed the settings";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
}

}  // namespace
