// The keyboard alone in the real window, on a bare display (no window manager gives any window
// the keyboard there): keys typed through the X server, as a user types them, reach each window
// the program opens, and when it closes they reach the window under it again.
#include "inicio_teclado.h"
#include "gestos.h"

#include "app/constantes.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/controles.h"
#include "servicio/ventana/acerca.h"
#include "soporte/procesos.h"
#include "tecla_tabla.h"
#include "teclado_x.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/pagina_conexion.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"
#include "ui/selector_tema.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using procesos::xdotool;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;
using teclado_x::teclear;

using inicio_teclado::ventana_que_empieza;

class TecladoGui : public inicio_teclado::InicioConTeclado {
 protected:
  void TearDown() override {
    paso_.reset();
    InicioConTeclado::TearDown();
  }
  // Runs `f` once the window named by `ventana` is on screen, from inside the wait of a dialog
  // that does not return until it closes; the dialog is closed after a deadline regardless.
  void cuando_abra(std::function<std::string()> ventana, std::function<void(const std::string&)> f) {
    paso_ = std::make_unique<tk::Dueno>();
    auto intentos = std::make_shared<int>(0);
    // Held here, not by itself: a step that captured its own holder would never be freed.
    paso_f_ = [this, ventana, f, intentos] {
      const std::string w = ventana();
      if (!w.empty() && tk::mapeado(w)) {
        f(w);
        paso_->despues(20000, [ventana] {
          if (const std::string w = ventana(); !w.empty() && tk::existe(w)) tk::llamar({"destroy", w});
        });
        return;
      }
      if (++*intentos < 2000) paso_->despues(10, [this] { paso_f_(); });
    };
    paso_->despues(10, [this] { paso_f_(); });
  }
  std::unique_ptr<tk::Dueno> paso_;
  std::function<void()> paso_f_;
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
  teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(caras); })) << "Escape closed the face chooser";
  // Back in the main window, unless the welcome dialog came meanwhile.
  Perfiles& pf = *a->perfiles();
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(".") || !pf.bienvenida().empty(); })) << donde_teclado();

  ASSERT_TRUE(bombear_hasta([&] { return !pf.bienvenida().empty() && tk::mapeado(pf.bienvenida()); }, 60000));
  const std::string bienvenida = pf.bienvenida();
  ASSERT_EQ(tk::llamar({bienvenida + ".cab.t", "cget", "-text"}).str(), "BIENVENIDO A KUVO TV");
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(bienvenida); })) << donde_teclado();
  teclear({"Escape"});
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
    teclear({c.cierra});
    ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(w); })) << c.cierra << " closed it";
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(ajustes); })) << donde_teclado();
  }
  // The PIN dialog waits for its answer before the call returns: the PIN is typed from inside.
  bool tenia_teclado = false;
  cuando_abra([&] { return pf.dialogo_pin(); }, [&](const std::string& w) {
    tenia_teclado = bombear_hasta([&] { return con_teclado(w); }, 10000);
    teclear({"1", "2", "3", "4", "Return"});
  });
  pf.cambiar_pin();
  EXPECT_TRUE(tenia_teclado) << donde_teclado();
  EXPECT_TRUE(a->cfg()->get("pin_parental").is_string()) << "the PIN typed in the dialog was stored";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(ajustes); })) << donde_teclado();

  teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(ajustes); })) << "Escape closed the settings";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
}

}  // namespace

// On the sign-in page Return signs in from anywhere, also after a click has ticked "Recordar
// datos"; the shortcuts of the signed-in pages (Ctrl+K to the search box) do nothing there.
TEST_F(TecladoGui, EnElIngresoReturnConectaYLosAtajosNoHacenNada) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("bienvenida_ok", true);
  const PaginaConexion& pc = a->esqueleto()->conexion();
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  const std::string recordar = pc.card() + ".recordar";
  ASSERT_TRUE(tk::mapeado(recordar));
  // The page gives the keyboard to a field of its own a moment after it shows.
  std::string campo;
  ASSERT_TRUE(bombear_hasta([&] {
    campo = tk::llamar({"focus"}).str();
    return campo == pc.e_user() || campo == pc.e_pass();
  }, 10000)) << "the keyboard never reached the page's fields; " << donde_teclado();
  // The click ticks the box and the keyboard stays in the field: a letter then goes there, and
  // Ctrl+K does not take it to the top search box.
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, recordar}).entero(); };
  xdotool({"mousemove", std::to_string(e("rootx") + 8), std::to_string(e("rooty") + e("height") / 2), "click", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return pc.recordar(); })) << "the click ticked the box";
  ASSERT_EQ(tk::llamar({"focus"}).str(), campo) << "the click on the box took the keyboard from the field; " << donde_teclado();
  const std::string escrito = tk::llamar({campo, "get"}).str();
  teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::buscar);
  teclear({"x"});
  EXPECT_TRUE(bombear_hasta([&] {
    const std::string t = tk::llamar({campo, "get"}).str();
    return t.size() == escrito.size() + 1 && t.find('x') != std::string::npos;
  }, 5000)) << donde_teclado();
  const std::string buscar = a->esqueleto()->barra().e_buscar();
  EXPECT_EQ(tk::llamar({buscar, "get"}).str().find('x'), std::string::npos) << "typing went to the top search box";
  EXPECT_NE(tk::llamar({"focus"}).str(), buscar);
  teclear({"BackSpace", "Return"});
  EXPECT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); })) << "Return signed in";
}

// Tab reaches the top bar after the search box. Return on the account chip opens its menu,
// whose rows Down and Return choose; Right goes on to the profile chip and the gear, which
// Return and Space open; Down goes back to the content.
TEST_F(TecladoGui, LaBarraSuperiorSeRecorreConElTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  const Controles& c = *a->controles();
  const BarraSuperior& barra = a->esqueleto()->barra();
  for (int i = 0; i < 4 && c.zona() != teclado::Zona::barra; ++i) {
    teclear({teclado_x::tab().c_str()});
    nucleo::bombear_durante(150);
  }
  ASSERT_EQ(c.zona(), teclado::Zona::barra);
  EXPECT_EQ(barra.cursor(), 0);
  // The ring's room is always there: its colour tells it from the ground.
  EXPECT_EQ(tk::llamar({barra.chip_cuenta(), "cget", "-highlightthickness"}).entero(), 2);
  EXPECT_NE(tk::llamar({barra.chip_cuenta(), "cget", "-highlightbackground"}).str(),
            tk::llamar({tk::llamar({"winfo", "parent", barra.chip_cuenta()}), "cget", "-bg"}).str())
      << "the chip shows the ring";

  Emergentes& em = *a->emergentes();
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::aceptar);
  ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); })) << donde_teclado();
  // It opens with its first row, "Ajustes…", lit.
  teclear({"Return"});
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
      << "\"Ajustes…\" chosen in the menu; " << donde_teclado();
  teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(aj); }));
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
  ASSERT_TRUE(bombear_hasta([&] { return barra.cursor() == 1; }));
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::aceptar);
  Perfiles& pf = *a->perfiles();
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta(); })) << "Return on the profile chip";
  nucleo::bombear_durante(300);
  teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !pf.abierta(); })) << donde_teclado();
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  // Then ☰ and ⛶, each with its ring, and the gear, the last.
  for (const auto& [puesto, boton] : {std::pair{2, barra.btn_paneles()}, std::pair{3, barra.btn_full()}}) {
    teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
    ASSERT_TRUE(bombear_hasta([&] { return barra.cursor() == puesto; })) << "Right reached " << boton->ruta();
    EXPECT_NE(tk::llamar({boton->ruta(), "cget", "-highlightbackground"}).str(),
              tk::llamar({tk::llamar({"winfo", "parent", boton->ruta()}), "cget", "-bg"}).str())
        << boton->ruta() << " shows the ring";
  }
  for (int i = 0; i < 2; ++i) teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
  ASSERT_TRUE(bombear_hasta([&] { return barra.cursor() == BarraSuperior::PUESTO_AJUSTES; })) << "no further than the gear";
  nucleo::bombear_durante(150);
  EXPECT_EQ(barra.cursor(), BarraSuperior::PUESTO_AJUSTES);
  teclado_x::pulsar(teclas::Donde::boton, teclas::Que::pulsar);
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
      << "Space on the gear; " << donde_teclado();
  teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(aj) && con_teclado("."); })) << donde_teclado();
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::abajo);
  EXPECT_TRUE(bombear_hasta([&] { return c.zona() == teclado::Zona::contenido && barra.cursor() == -1; }));
}

// The licences window opened from its row of the settings window, by keys alone, and closed in
// each of its ways: the settings window has the keyboard again, and Escape closes it. (Its row
// buttons are made again after every action, the one that opened the window included.)
TEST_F(TecladoGui, TrasLasLicenciasEscapeCierraLosAjustes) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  using gestos::con_texto;
  for (const char* cierre : {"Escape", "Return", "clic"}) {
    SCOPED_TRACE(cierre);
    a->ajustes()->ventana_ajustes("Ayuda y acerca de");
    std::string aj;
    ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
        << donde_teclado();
    // Tab to the row's "Ver", as a user goes.
    const auto ver = [&] {
      const std::string t = con_texto(aj, "Licencias de terceros");
      return t.empty() ? t : con_texto(tk::llamar({"winfo", "parent", tk::llamar({"winfo", "parent", t}).str()}).str(), "Ver");
    };
    for (int i = 0; i < 40 && tk::llamar({"focus"}).str() != ver(); ++i) {
      teclear({"Tab"});
      nucleo::bombear_durante(40);
    }
    ASSERT_EQ(tk::llamar({"focus"}).str(), ver()) << "Tab reached the licences' button";
    teclear({"Return"});
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = ventana_que_empieza(".texto")).empty() && con_teclado(w); }))
        << donde_teclado();
    // The settings' rows are made again meanwhile.
    nucleo::bombear_durante(400);
    if (std::string_view(cierre) == "clic") {
      const std::string b = con_texto(w + ".pie", "Cerrar");
      ASSERT_FALSE(b.empty());
      tk::actualizar();
      const auto e = [&](const char* q) { return tk::llamar({"winfo", q, b}).entero(); };
      xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
               "click", "1"});
    } else {
      teclear({cierre});
    }
    ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(w); }));
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(aj); })) << "the settings have the keyboard; " << donde_teclado();
    nucleo::bombear_durante(300);
    teclear({"Escape"});
    EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(aj); })) << "Escape closed the settings; " << donde_teclado();
    if (tk::existe(aj)) tk::llamar({"destroy", aj});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
}

// The face chooser and the theme chooser by keys alone: each opens on the face or the card in
// use, the theme in use marked apart from the one ring; the arrows move within the grid, Tab
// leaves it for the way out and Shift+Tab comes back to the cell the arrows reached; Return or
// Space chooses, and the keyboard is back in the main window after.
TEST_F(TecladoGui, LasCarasYLosTemasSeRecorrenConFlechas) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("avatar_elegido", false);
  a->cfg()->set("bienvenida_ok", true);
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  const auto foco = [] { return tk::llamar({"focus"}).str(); };
  // `tecla` moves the keyboard from `desde` to `hasta`.
  const auto mueve = [&](const char* tecla, const std::string& desde, const std::string& hasta) {
    if (foco() != desde) return testing::AssertionFailure() << "the keyboard is in " << foco() << ", not " << desde;
    teclear({tecla});
    if (!bombear_hasta([&] { return foco() == hasta; }, 3000))
      return testing::AssertionFailure() << tecla << " went to '" << foco() << "', not " << hasta;
    return testing::AssertionSuccess();
  };
  auto& elegir = a->esqueleto()->elegir();
  ASSERT_TRUE(bombear_hasta([&] { return elegir.abierto() && con_teclado(elegir.ventana()); })) << donde_teclado();
  const std::string caras = elegir.ventana() + ".caras.c";
  ASSERT_TRUE(bombear_hasta([&] { return foco() == caras + "0"; })) << donde_teclado();
  EXPECT_TRUE(mueve("Right", caras + "0", caras + "1"));
  EXPECT_TRUE(mueve("Down", caras + "1", caras + "6"));
  EXPECT_TRUE(mueve("Left", caras + "6", caras + "5"));
  EXPECT_TRUE(mueve("Up", caras + "5", caras + "0"));
  EXPECT_TRUE(mueve("Right", caras + "0", caras + "1"));
  teclear({"Tab"});
  ASSERT_TRUE(bombear_hasta([&] { return foco() != caras + "1"; }, 3000));
  EXPECT_EQ(tk::llamar({foco(), "cget", "-text"}).str(), "Ahora no") << "Tab left the faces";
  EXPECT_TRUE(mueve("shift+Tab", foco(), caras + "1")) << "Shift+Tab came back to the face reached";
  EXPECT_EQ(tk::llamar({caras + "1", "cget", "-highlightthickness"}).entero(), 2);
  teclear({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return !elegir.abierto(); })) << "Return chose the face";
  EXPECT_EQ(a->cfg()->get("perfiles").at(0).at("avatar"), 1);
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  SelectorTema& temas = a->selector_tema();
  temas.abrir();
  std::string w;
  ASSERT_TRUE(bombear_hasta([&] { return !(w = temas.ventana()).empty() && con_teclado(w); })) << donde_teclado();
  const auto& celdas = temas.rejilla().celdas;
  ASSERT_GE(celdas.size(), 8u);
  std::size_t i = 0;
  while (i < celdas.size() && celdas[i].id != a->tema()) ++i;
  ASSERT_LT(i, celdas.size()) << "the theme in use has a card";
  const std::string en_uso = temas.tile(celdas[i].id);
  ASSERT_TRUE(bombear_hasta([&] { return foco() == en_uso; })) << "opens on the card in use; " << donde_teclado();
  // A ring wide enough to see on a dark card.
  EXPECT_GE(tk::llamar({en_uso, "cget", "-highlightthickness"}).entero(), 3);
  const std::size_t j = i + 1 < celdas.size() ? i + 1 : i - 1;
  const std::string otra = temas.tile(celdas[j].id);
  EXPECT_TRUE(mueve(j > i ? "Right" : "Left", en_uso, otra));
  // One ring, the keyboard's: the card in use keeps its check and wears the plain outline.
  const auto con_contorno = [&] {
    std::vector<std::string> r;
    for (const auto& c : celdas) {
      const std::string t = temas.tile(c.id);
      if (t.empty()) continue;
      if (tk::llamar({t, "cget", foco() == t ? "-highlightcolor" : "-highlightbackground"}).str() != app::C["line"])
        r.push_back(t);
    }
    return r;
  };
  EXPECT_EQ(con_contorno(), std::vector<std::string>{otra});
  EXPECT_TRUE(tk::existe(en_uso + ".ok")) << "the card in use is marked";
  teclear({"Down"});
  ASSERT_TRUE(bombear_hasta([&] { return foco() != otra; }, 3000)) << "Down moved";
  const std::string abajo = foco();
  const auto fila_de = [&](const std::string& t) {
    for (const auto& c : celdas)
      if (temas.tile(c.id) == t) return c.fila;
    return -1;
  };
  EXPECT_GT(fila_de(abajo), fila_de(otra)) << abajo << " is no card of a row below";
  EXPECT_TRUE(mueve("Up", abajo, otra));
  teclear({"Tab"});
  ASSERT_TRUE(bombear_hasta([&] { return foco() != otra; }, 3000));
  EXPECT_EQ(tk::llamar({foco(), "cget", "-text"}).str(), "Cancelar") << "Tab left the cards";
  EXPECT_TRUE(mueve("shift+Tab", foco(), otra));
  const std::string tid = celdas[j].id;
  teclear({"space"});
  ASSERT_TRUE(bombear_hasta([&] { return temas.ventana().empty(); })) << "Space chose the card";
  EXPECT_EQ(a->cfg()->get("tema"), tid);
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
}
