// The keyboard of the windows the program opens, in the real window against the fake panel
// with keys typed through the X server (bare, or under the window manager that
// KUVO_PRUEBAS_GESTOR starts): the windows that open at start, before the main window first
// shows, take the keyboard without a click.
#include "con_inicio.h"
#include "ventana_medios.h"

#include "app/json_valor.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/multivista.h"
#include "gestos.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tecla_tabla.h"
#include "ui/ajustes.h"
#include "ui/btn.h"
#include "ui/barra_superior.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/selector_tema.h"

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

std::string foco() { return tk::llamar({"focus"}).str(); }

bool dentro(const std::string& w, const std::string& top) {
  return w == top || (w.size() > top.size() && w.compare(0, top.size() + 1, top + ".") == 0);
}

// A click of the pointer through the X server, on the middle of `w`.
void clic_x(const std::string& w) {
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
  procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                     std::to_string(e("rooty") + e("height") / 2), "click", "1"});
}

using gestos::con_texto;

// `f`, which has the keyboard, is a stop of the window `top` that draws its ring.
testing::AssertionResult anillo_a_la_vista(const std::string& f, const std::string& top) {
  if (f == top || !dentro(f, top)) return testing::AssertionFailure() << "the keyboard is on '" << f << "'";
  if (tk::llamar({f, "cget", "-highlightthickness"}).entero() <= 0) return testing::AssertionFailure() << f << ": no ring";
  if (tk::llamar({f, "cget", "-highlightcolor"}).str() == tk::llamar({f, "cget", "-highlightbackground"}).str())
    return testing::AssertionFailure() << f << ": its ring wears its ground's colour";
  return testing::AssertionSuccess();
}

void tecla_x(const char* k) { teclado_x::teclear({k}); }

class TecladoVentanas : public con_inicio::ConInicio {
 protected:
  static void tecla(const char* k) { tecla_x(k); }
  // The program starts with the fake panel's account remembered, so that it signs in by itself
  // behind its splash; `mas` adds to the stored settings.
  void arrancar_recordada(const nlohmann::json& mas) {
    nlohmann::json c = {{"recordar", true},         {"user", x.cuenta().usuario}, {"pwd", x.cuenta().clave},
                        {"bienvenida_ok", true},    {"avatar_elegido", true}};
    c.update(mas);
    std::ofstream(app::CONFIG_FILE) << c.dump();
    a = std::make_unique<App>();
  }
  // Signed in by hand, on the home page.
  void entrar() {
    ASSERT_NO_FATAL_FAILURE(abrir());
    a->cfg()->set("bienvenida_ok", true);
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    a->sesion()->conectar();
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
  }
};

// The face chooser of a first sign-in and the "who is watching" window, both opened by a sign-in
// at start while the main window is still behind the splash: each has the keyboard once it shows,
// Tab moves inside it, and Return or Escape acts on it.
TEST_F(TecladoVentanas, LasVentanasDelArranqueTomanElTeclado) {
  struct Caso {
    const char* nombre;
    nlohmann::json cfg;
    bool caras;        // the face chooser, else the profiles window
    const char* tecla;  // the key that acts on it
  };
  const nlohmann::json dos = nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])");
  const Caso casos[] = {
      {"ELIGE TU KUVO, Return", {{"avatar_elegido", false}}, true, "Return"},
      {"ELIGE TU KUVO, Escape", {{"avatar_elegido", false}}, true, "Escape"},
      {"¿QUIÉN ESTÁ VIENDO?, Return", {{"perfiles", dos}, {"perfil_ts", 0}}, false, "Return"},
      {"¿QUIÉN ESTÁ VIENDO?, Escape", {{"perfiles", dos}, {"perfil_ts", 0}}, false, "Escape"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    ASSERT_NO_FATAL_FAILURE(arrancar_recordada(c.cfg));
    const auto ventana = [&]() -> std::string {
      if (c.caras) return a->esqueleto()->elegir().abierto() ? a->esqueleto()->elegir().ventana() : std::string();
      return a->perfiles()->abierta() ? a->perfiles()->ventana() : std::string();
    };
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = ventana()).empty() && tk::mapeado(w); }, 60000));
    ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(".") && a->navegacion()->seccion() == Seccion::inicio; }, 60000));
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); }, 5000)) << "the window takes the keyboard; " << donde_teclado();
    // Still there a moment later: nothing of the main window's own showing takes it back.
    nucleo::bombear_durante(600);
    ASSERT_TRUE(con_teclado(w)) << donde_teclado();
    // On one of its stops, which shows its ring: not on the bare window.
    EXPECT_TRUE(anillo_a_la_vista(foco(), w)) << donde_teclado();
    const std::string antes = foco();
    tecla("Tab");
    EXPECT_TRUE(bombear_hasta([&] { return foco() != antes; }, 3000)) << "Tab moves";
    EXPECT_TRUE(dentro(foco(), w)) << "Tab stays in the window: " << foco();
    tk::llamar({"focus", antes});
    tecla(c.tecla);
    EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(w) || !tk::mapeado(w); }, 5000)) << c.tecla << " closes it";
    if (c.caras) {
      EXPECT_TRUE(app::json_verdadero(a->cfg()->get("avatar_elegido", false))) << "the face chooser has its answer";
    }
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); }, 5000)) << "the keyboard goes back; " << donde_teclado();
  }
}

// "Who is watching" at start shows once, with the main window: never on its own over the
// splash, never taken off the screen and shown again, on top of the main window with the
// keyboard, and it keeps both with no later try.
TEST_F(TecladoVentanas, QuienEstaViendoLlegaUnaVezConLaPrincipal) {
  ASSERT_NO_FATAL_FAILURE(arrancar_recordada(
      {{"perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])")},
       {"perfil_ts", 0}}));
  // Each mapping and unmapping of the profiles window, and whether the main window was on screen.
  std::vector<std::pair<std::string, bool>> vistas;
  tk::Dueno d;
  for (const char* s : {"<Map>", "<Unmap>"})
    d.enlazar("all", s, [&vistas, s](const tk::Evento& e) {
      if (e.W.starts_with(".perfiles") && e.W.find('.', 1) == std::string::npos)
        vistas.emplace_back(s, tk::mapeado("."));
    });
  Perfiles& pf = *a->perfiles();
  std::string w;
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && tk::mapeado(w = pf.ventana()); }, 60000));
  ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(".") && con_teclado(w); }, 60000)) << donde_teclado();
  nucleo::bombear_durante(800);
  const std::vector<std::pair<std::string, bool>> una = {{"<Map>", true}};
  EXPECT_EQ(vistas, una) << "mapped once, after the main window";
  EXPECT_TRUE(con_teclado(w)) << donde_teclado();
  // On top: the main window's middle, under the profiles window, shows the profiles window.
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
  const std::string arriba =
      tk::llamar({"winfo", "containing", e("rootx") + e("width") / 2, e("rooty") + e("height") / 2}).str();
  EXPECT_TRUE(dentro(arriba, w)) << "the window on top there is '" << arriba << "'";
}

// A theme picked by the pointer in the theme chooser while a channel plays is held back until
// the playing stops, and the settings window under the chooser has the keyboard again: the next
// Escape closes it.
class TemaMientrasSuena : public VentanaMedios {
 protected:
  TemaMientrasSuena() : VentanaMedios(panel_vivo(1)) {}
};

TEST_F(TemaMientrasSuena, ElegidoConElPunteroDevuelveElTecladoAAjustes) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  a->ajustes()->ventana_ajustes("Apariencia");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
  // As a user who reads the window before pointing at it.
  nucleo::bombear_durante(600);
  const std::string elegir = con_texto(aj, "Elegir…");
  ASSERT_FALSE(elegir.empty());
  clic_x(elegir);
  std::string sel;
  ASSERT_TRUE(bombear_hasta([&] { return !(sel = a->selector_tema().ventana()).empty() && con_teclado(sel); }))
      << donde_teclado();
  const std::string tile = a->selector_tema().tile("boca");
  ASSERT_FALSE(tile.empty());
  clic_x(tile);
  ASSERT_TRUE(bombear_hasta([&] { return a->selector_tema().ventana().empty(); })) << "the click chose";
  EXPECT_EQ(a->tema_pendiente(), "boca");
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(aj) && con_teclado(aj); }, 5000))
      << "the settings have the keyboard again; " << donde_teclado();
  nucleo::bombear_durante(600);
  ASSERT_TRUE(con_teclado(aj)) << "and keep it; " << donde_teclado();
  tecla_x("Escape");
  EXPECT_TRUE(bombear_hasta([&] { return a->ajustes()->ventana().empty() || !tk::mapeado(aj); }, 5000))
      << "Escape closed the settings";
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); }, 5000)) << donde_teclado();
  EXPECT_TRUE(r().reproduciendo()) << "the channel plays on";
}

// The profiles window lands centred on the main window each time it opens: as "who is
// watching" at start, placed while the main window was still behind the splash, then again
// and again by a click on the profile chip and by keys, with the main window moved meanwhile.
TEST_F(TecladoVentanas, LaVentanaDePerfilesSeAbreCadaVezSobreLaPrincipal) {
  ASSERT_NO_FATAL_FAILURE(arrancar_recordada(
      {{"perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])")},
       {"perfil_ts", 0}}));
  Perfiles& pf = *a->perfiles();
  const auto centro = [](const std::string& w) {
    const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
    return std::pair{e("rootx") + e("width") / 2, e("rooty") + e("height") / 2};
  };
  const auto centrada = [&](const std::string& w) {
    const auto [px, py] = centro(w);
    const auto [mx, my] = centro(".");
    EXPECT_NEAR(px, mx, 40) << "centred across the main window; " << tk::llamar({"wm", "geometry", w}).str();
    EXPECT_NEAR(py, my, 40) << "centred down the main window; " << tk::llamar({"wm", "geometry", w}).str();
  };
  // The main window not filling the screen, as on a bare X display.
  tk::llamar({"wm", "geometry", ".", "1400x850+0+0"});
  std::string w;
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && tk::mapeado(w = pf.ventana()); }, 60000));
  ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(".") && con_teclado(w); }, 60000)) << donde_teclado();
  nucleo::bombear_durante(500);
  {
    SCOPED_TRACE("at start");
    centrada(w);
  }
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return !pf.abierta(); }, 5000));
  const std::string chip = a->esqueleto()->barra().chip_perfil();
  struct Vez {
    bool por_clic;        // else by keys from the top bar
    const char* cierra;   // "Escape", or "" for a click on its cross
    const char* geometria;  // where the main window is meanwhile, "" to leave it
  };
  const Vez veces[] = {{true, "Escape", ""},       {true, "", ""},     {true, "Escape", "1200x800+300+200"},
                       {false, "Escape", ""},      {true, "", "1100x760+60+40"}, {false, "", ""}};
  int n = 0;
  for (const Vez& v : veces) {
    SCOPED_TRACE("opening " + std::to_string(++n));
    if (*v.geometria) {
      // A window manager may keep the window maximised: it is measured where it ends up.
      tk::llamar({"wm", "geometry", ".", v.geometria});
      bombear_hasta([&] { return tk::llamar({"wm", "geometry", "."}).str() == v.geometria; }, 2000);
    }
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    if (v.por_clic) {
      clic_x(chip);
    } else {
      for (int i = 0; i < 4 && a->controles()->zona() != teclado::Zona::barra; ++i) {
        tecla(teclado_x::tab().c_str());
        nucleo::bombear_durante(150);
      }
      ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
      const BarraSuperior& barra = a->esqueleto()->barra();
      for (int i = 0; i < 4 && barra.cursor() != 1; ++i) {
        tecla(barra.cursor() > 1 ? "Left" : "Right");
        nucleo::bombear_durante(100);
      }
      ASSERT_EQ(barra.cursor(), 1) << "the ring on the profile chip";
      tecla("Return");
    }
    ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && tk::mapeado(w = pf.ventana()) && con_teclado(w); }, 10000))
        << donde_teclado();
    // Placed once it is on screen; a moment later it is still where it was put.
    nucleo::bombear_durante(500);
    centrada(w);
    if (*v.cierra) {
      tecla(v.cierra);
    } else {
      clic_x(con_texto(w, "✕"));
    }
    ASSERT_TRUE(bombear_hasta([&] { return !pf.abierta(); }, 5000));
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); }, 5000)) << donde_teclado();
  }
}

// In the settings, Tab goes through a row's buttons as they read, left to right: from
// "Cambiar" of the parental control to its "Poner PIN…", then on to the next row.
TEST_F(TecladoVentanas, TabRecorreLosBotonesDeUnaFilaComoSeLeen) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  a->ajustes()->ventana_ajustes("Familia");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
  const std::string cambiar = con_texto(aj, "Cambiar"), pin = con_texto(aj, "Poner PIN…"), abrir = con_texto(aj, "Abrir");
  ASSERT_FALSE(cambiar.empty() || pin.empty() || abrir.empty());
  tk::actualizar(true);
  ASSERT_LT(tk::llamar({"winfo", "rootx", cambiar}).entero(), tk::llamar({"winfo", "rootx", pin}).entero());
  tk::llamar({"focus", cambiar});
  for (const std::string& siguiente : {pin, abrir}) {
    const std::string antes = foco();
    tecla("Tab");
    ASSERT_TRUE(bombear_hasta([&] { return foco() != antes; }, 3000));
    EXPECT_EQ(foco(), siguiente) << "after " << antes;
  }
  tecla("shift+Tab");
  EXPECT_TRUE(bombear_hasta([&] { return foco() == pin; }, 3000)) << "Shift+Tab back: " << foco();
}

// The settings' categories are one stop of Tab, as a list: Tab from the search box reaches the
// category shown, Up and Down go to the one above or below and show its page, with the ring on
// it and none past the first or the last; Tab leaves the categories and Shift+Tab comes back to
// the one shown.
TEST_F(TecladoVentanas, LasFlechasRecorrenLasCategoriasDeLosAjustes) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  a->ajustes()->ventana_ajustes("Apariencia");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
  const std::string izq = aj + ".cuerpo.izq";
  const auto en_categoria = [&](const std::string& cat) {
    const std::string f = foco();
    return dentro(f, izq) && f != izq && gestos::texto_o_nada(f) == cat && a->ajustes()->categoria() == cat;
  };
  ASSERT_EQ(foco(), a->ajustes()->buscador());
  tecla("Tab");
  ASSERT_TRUE(bombear_hasta([&] { return dentro(foco(), izq); }, 3000)) << "Tab reached the categories: " << foco();
  EXPECT_TRUE(en_categoria("Apariencia")) << "Tab reached the category shown, not " << foco();
  struct Paso {
    const char* tecla;
    const char* cat;
  };
  for (const Paso& p : {Paso{"Down", "Deportes y avisos"}, Paso{"Down", "Familia"}, Paso{"Up", "Deportes y avisos"},
                        Paso{"Up", "Apariencia"}, Paso{"Up", "Mi cuenta"}, Paso{"Up", "Mi cuenta"},
                        Paso{"Down", "Apariencia"}}) {
    SCOPED_TRACE(std::string(p.tecla) + " to " + p.cat);
    tecla(p.tecla);
    ASSERT_TRUE(bombear_hasta([&] { return en_categoria(p.cat); }, 5000))
        << foco() << " on " << a->ajustes()->categoria();
    EXPECT_TRUE(anillo_a_la_vista(foco(), aj));
    EXPECT_FALSE(con_texto(aj + ".cuerpo.marco", p.cat).empty()) << "the page shows its heading";
  }
  const std::string rail = foco();
  tecla("Tab");
  ASSERT_TRUE(bombear_hasta([&] { return foco() != rail; }, 3000));
  EXPECT_FALSE(dentro(foco(), izq)) << "Tab left the categories for " << foco();
  EXPECT_TRUE(dentro(foco(), aj)) << foco();
  tecla("shift+Tab");
  EXPECT_TRUE(bombear_hasta([&] { return foco() == rail; }, 3000)) << "Shift+Tab came back: " << foco();
}

// The settings opened by keys from the top bar's ⚙ have the keyboard in their search box, so
// that what the user types finds a setting at once (and not on the bare window, where keys do
// nothing until Tab).
TEST_F(TecladoVentanas, LosAjustesAbiertosPorTeclasEscribenEnSuBusqueda) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  for (int i = 0; i < 6 && a->controles()->zona() != teclado::Zona::barra; ++i) {
    tecla(teclado_x::tab().c_str());
    nucleo::bombear_durante(150);
  }
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
  const BarraSuperior& barra = a->esqueleto()->barra();
  for (int i = 0; i < 6 && barra.cursor() != BarraSuperior::PUESTO_AJUSTES; ++i) {
    tecla("Right");
    nucleo::bombear_durante(100);
  }
  ASSERT_EQ(barra.cursor(), BarraSuperior::PUESTO_AJUSTES) << "the ring on ⚙";
  tecla("Return");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
  for (const char* k : {"p", "i", "n"}) tecla(k);
  EXPECT_TRUE(bombear_hasta([&] { return !con_texto(aj, "Resultados para «pin»").empty(); }, 5000))
      << "the keys went to " << foco();
}

// A row's button whose caption changes with what it did ("Poner PIN…" becomes "Cambiar PIN…"
// once a PIN is saved) keeps the keyboard when the window is made again, rather than handing
// it to the row's first button.
TEST_F(TecladoVentanas, UnBotonQueCambiaDeTextoGuardaElTeclado) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  a->ajustes()->ventana_ajustes("Familia");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
  const std::string pin = con_texto(aj, "Poner PIN…");
  ASSERT_FALSE(pin.empty());
  tk::llamar({"focus", pin});
  ASSERT_TRUE(bombear_hasta([&] { return foco() == pin; }, 3000));
  // What a saved PIN leaves behind, then the window made again as after the dialog.
  a->cfg()->set("pin_parental", "guardado");
  a->ajustes()->refrescar();
  std::string cambiar;
  ASSERT_TRUE(bombear_hasta([&] { return !(cambiar = con_texto(aj, "Cambiar PIN…")).empty(); }, 3000));
  EXPECT_TRUE(bombear_hasta([&] { return foco() == cambiar; }, 3000)) << "the keyboard went to " << foco();

  // Made again twice before the window is next drawn (a busy machine): the second rebuild
  // still finds the keyboard on the row.
  a->cfg()->set("pin_parental", "");
  a->ajustes()->refrescar();
  a->cfg()->set("pin_parental", "guardado");
  a->ajustes()->refrescar();
  ASSERT_TRUE(bombear_hasta([&] { return !(cambiar = con_texto(aj, "Cambiar PIN…")).empty(); }, 3000));
  EXPECT_TRUE(bombear_hasta([&] { return foco() == cambiar; }, 3000)) << "the keyboard went to " << foco();
}

// A profile switched by keys from the settings' "Perfiles" row, in each category that has the
// row: once the profiles window has gone, the keyboard is back on that row's "Abrir", as after
// every window the settings open, and stays there.
TEST_F(TecladoVentanas, TrasCambiarDePerfilDesdeAjustesElTecladoVuelveAlBotonDeLaFila) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  a->cfg()->set("perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  Perfiles& pf = *a->perfiles();
  // The keyboard on the "Abrir" of the row titled "Perfiles" of the settings window.
  const auto en_abrir = [&] {
    const std::string aj = a->ajustes()->ventana(), f = foco();
    if (aj.empty() || !con_teclado(aj) || !dentro(f, aj) || gestos::texto_o_nada(f) != "Abrir") return false;
    return gestos::texto_o_nada(tk::llamar({"winfo", "parent", f}).str() + ".tx.t") == "Perfiles";
  };
  for (const char* cat : {"Mi cuenta", "Familia"}) {
    SCOPED_TRACE(cat);
    a->ajustes()->ventana_ajustes(cat);
    std::string aj;
    ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); })) << donde_teclado();
    const std::string abrir = con_texto(aj, "Abrir");
    ASSERT_FALSE(abrir.empty());
    tk::llamar({"focus", abrir});
    ASSERT_TRUE(bombear_hasta(en_abrir, 3000)) << donde_teclado();
    tecla("Return");
    ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(pf.ventana()); })) << donde_teclado();
    const std::string antes = pf.perfil_id();
    // The other profile's tile, beside the one in use.
    tecla(antes.empty() ? "Right" : "Left");
    tecla("Return");
    ASSERT_TRUE(bombear_hasta([&] { return pf.perfil_id() != antes && !pf.abierta(); }, 10000)) << "Return switched";
    EXPECT_TRUE(bombear_hasta(en_abrir, 5000)) << donde_teclado();
    // Once the window has been made again for the new profile.
    nucleo::bombear_durante(1500);
    EXPECT_TRUE(en_abrir()) << donde_teclado();
    tecla("Escape");
    ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->ventana().empty() && con_teclado("."); })) << donde_teclado();
  }
}

// The multiview by keys alone: the Menu key (or Shift+F10) opens the video's options menu as a
// right click on the picture does, with the keyboard; its "Varios canales a la vez…" opens the
// multiview, and Escape leaves it.
class MultivistaPorTeclado : public VentanaMedios {
 protected:
  MultivistaPorTeclado() : VentanaMedios(panel_vivo(4, 4)) {}
};

TEST_F(MultivistaPorTeclado, SeAbreDesdeElMenuDelVideoYSeDejaConEscape) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Emergentes& em = *a->emergentes();
  Multivista& mv = *a->multivista();
  // Every key the table gives the video's options menu.
  for (const std::string& k : teclado_x::teclas_de(teclas::Que::opciones)) {
    SCOPED_TRACE(k);
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    tecla_x(k.c_str());
    ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); })) << donde_teclado();
    ASSERT_FALSE(con_texto(em.ultimo_menu(), "Varios canales a la vez…").empty()) << "the menu offers the multiview";
    // Up from the first row goes round to the last, "Guardar captura de imagen"; the one
    // above it, past the separator, is the multiview's.
    tecla_x("Up");
    tecla_x("Up");
    tecla_x("Return");
    ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && tk::mapeado(mv.ventana()); }, 20000));
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(mv.ventana()); })) << donde_teclado();
    tecla_x("Escape");
    EXPECT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); })) << "Escape left the multiview; " << donde_teclado();
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  }
}

// A theme chosen while a channel plays waits for the playing to stop; the multiview opened then
// stops the main channel but plays on itself: the theme waits for it too, instead of a rebuild
// that would take the multiview away, and comes once the multiview is left.
TEST_F(MultivistaPorTeclado, UnTemaEnEsperaNoSeLlevaLaMultivista) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  a->selector_tema().abrir();
  ASSERT_FALSE(a->selector_tema().ventana().empty());
  const std::string tile = a->selector_tema().tile("boca");
  ASSERT_FALSE(tile.empty());
  gestos::clic(tile + ".esc");
  ASSERT_EQ(a->tema_pendiente(), "boca");
  Multivista& mv = *a->multivista();
  mv.multivista(canal(0));
  ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && tk::mapeado(mv.ventana()); }, 20000));
  const std::string multi = mv.ventana();
  ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo(); }, 20000)) << "the main channel stopped";
  // Longer than the wait before a held theme is tried again.
  nucleo::bombear_durante(1500);
  EXPECT_EQ(mv.ventana(), multi) << "the multiview is still open";
  EXPECT_EQ(a->tema_pendiente(), "boca");
  EXPECT_NE(a->tema(), "boca");
  mv.cerrar();
  EXPECT_TRUE(bombear_hasta([&] { return a->tema() == "boca" && !a->tema_pendiente(); }, 30000))
      << "the theme comes once the multiview is left";
}

}  // namespace

