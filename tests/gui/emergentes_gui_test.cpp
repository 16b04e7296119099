// The program's popups in the real window against the fake panel: one menu at a time, a press
// outside closing it, the keys of the option panel and its sub-panels, a named popup opened
// twice, popups following the main window, another program taking the keyboard, the video's
// right-click menu on a film with two audio tracks, and the channel picker finding a channel by
// a typo.
#include "emergentes_por_dentro.h"
#include "ventana_medios.h"
#include "gui/contrato.h"
#include "gui/otro_programa.h"
#include "soporte/procesos.h"
#include <cstdio>

#include "reproduccion/teclas.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "texto/unicode.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/pagina_conexion.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

using nucleo::bombear_hasta;

namespace {

fakes::OpcionesXtream panel_de_emergentes() {
  fakes::OpcionesXtream op;
  op.catalogo.canales = 60;
  op.catalogo.peliculas = 4;
  op.catalogo.series = 1;
  op.dos_audios = {fakes::CatalogoXtream(op.catalogo).entradas(fakes::Seccion::peliculas).at(0).id};
  return op;
}

class Emergentes_ : public VentanaMedios {
 protected:
  Emergentes_() : VentanaMedios(panel_de_emergentes()) {}

  Emergentes& em() { return *a->emergentes(); }
  // The panel's first film, playing.
  void ver_primera_pelicula() {
    const auto& e = x.catalogo().entradas(fakes::Seccion::peliculas).at(0);
    auto peli = std::make_shared<ItemCatalogo>();
    peli->poner_tipo(TipoItem::pelicula);
    peli->poner_id(std::to_string(e.id));
    peli->poner_nombre(e.nombre);
    peli->poner_extension(e.mkv ? "mkv" : "mp4");
    r().reproducir(peli);
    ASSERT_TRUE(reproduciendo(peli)) << estado();
  }
  // The rows of the panel or menu open now, as they read: "—" for a separator.
  std::vector<std::string> filas() {
    std::vector<std::string> r;
    const std::string c = em().ultimo_menu() + ".c";
    for (const auto& h : tk::llamar({"winfo", "children", c}).elementos()) {
      const std::string w = h.str();
      if (w.ends_with(".h") || w.ends_with(".hs")) continue;
      if (!tk::existe(w + ".t")) {
        r.push_back("—");
        continue;
      }
      r.push_back(tk::llamar({w + ".t", "cget", "-text"}).str());
    }
    return r;
  }
  // The text of the panel's row the keyboard marks, "" when none.
  std::string marcada(const std::string& top) {
    for (const auto& h : tk::llamar({"winfo", "children", top + ".c"}).elementos())
      if (tk::existe(h.str() + ".t") && tk::llamar({h, "cget", "-background"}).str() == app::C["bg3"])
        return tk::llamar({h.str() + ".t", "cget", "-text"}).str();
    return {};
  }
  std::string titulo() { return tk::llamar({em().ultimo_menu() + ".c.h.t", "cget", "-text"}).str(); }
  // The mark shown on a row ("✓", "›" or "").
  std::string marca(size_t k) { return tk::llamar({em().ultimo_menu() + ".c.f" + std::to_string(k) + ".m", "cget", "-text"}).str(); }
  // A key to the open panel or menu, once it holds the keyboard (it takes it when it opens).
  bool tecla(const std::string& keysym) {
    const std::string top = em().ultimo_menu();
    if (!bombear_hasta([&] {
          const std::string f = tk::llamar({"focus"}).str();
          return !f.empty() && tk::llamar({"winfo", "toplevel", f}).str() == top;
        }, 5000))
      return false;
    tk::llamar({"event", "generate", top, "<KeyPress-" + keysym + ">"});
    tk::actualizar();
    return true;
  }
  // A click: the press, then the release where the widget still stands.
  void presionar(const std::string& w) {
    tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 3, "-y", 3});
    if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 3, "-y", 3});
    tk::actualizar();
  }
  // The last open is older than the press-outside handling's grace.
  void pasado_el_margen() { EmergentesPorDentro::atrasar_apertura(em(), 1.0); }
  std::vector<std::string> abiertas() {
    std::vector<std::string> r;
    for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
      if (tk::llamar({"winfo", "toplevel", w}).str() == w.str()) r.push_back(w.str());
    return r;
  }
  bool visible(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "viewable", w}).booleano(); }
};

TEST_F(Emergentes_, UnMenuALaVezYUnClicAfueraLoCierra) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  tk::actualizar();
  const std::string ancla1 = a->esqueleto()->barra().btn_busq()->ruta();
  const std::string ancla2 = a->esqueleto()->barra().chip_cuenta();
  int hechos = 0;
  std::vector<FilaPanel> f = {{"Uno", [&] { ++hechos; }, false, {}}};
  em().panel("Panel", f, std::optional<Emergentes::Xy>(Emergentes::Xy{200, 200}));
  const std::string p1 = em().ultimo_menu();
  ASSERT_TRUE(bombear_hasta([&] { return visible(p1); }));
  // The popup menu takes the slot: the panel goes.
  em().menu_popup(ancla1, {OpcionMenu{"·", "Ajustes", [&] { ++hechos; }, false}, std::nullopt,
                            OpcionMenu{"·", "Cerrar sesión", {}, true}},
                   std::pair<std::string, std::string>{"kuvo", "Cuenta"});
  const std::string m1 = em().ultimo_menu();
  EXPECT_FALSE(tk::existe(p1));
  ASSERT_TRUE(visible(m1));
  EXPECT_EQ(filas(), (std::vector<std::string>{"Ajustes", "—", "Cerrar sesión"}));
  EXPECT_EQ(tk::llamar({m1 + ".c.f2.t", "cget", "-foreground"}).str(), app::C["error"]);
  // A panel from another anchor replaces the menu; the same anchor again only closes it, and
  // a third call opens it again.
  em().panel("Otro", f, ancla2);
  EXPECT_FALSE(tk::existe(m1));
  const std::string p2 = em().ultimo_menu();
  EXPECT_TRUE(visible(p2));
  em().panel("Otro", f, ancla2);
  EXPECT_FALSE(em().menu_abierto());
  em().panel("Otro", f, ancla2);
  EXPECT_TRUE(em().menu_abierto());
  // A press inside the grace after opening leaves it; a press outside after it closes it.
  const std::string lejos = a->esqueleto()->browse().video();
  presionar(lejos);
  EXPECT_TRUE(em().menu_abierto());
  pasado_el_margen();
  presionar(lejos);
  EXPECT_FALSE(em().menu_abierto());
  // A click on the anchor of the open menu closes it on the press, and its release does not
  // open it again (the anchor acts on the release).
  em().menu_popup(ancla1, {OpcionMenu{"·", "Ajustes", [&] { ++hechos; }, false}});
  pasado_el_margen();
  tk::llamar({"event", "generate", ancla1, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  EXPECT_FALSE(em().menu_abierto());
  em().menu_popup(ancla1, {OpcionMenu{"·", "Ajustes", [&] { ++hechos; }, false}});
  EXPECT_FALSE(em().menu_abierto());
  EmergentesPorDentro::atrasar_cierre(em(), 1.0);
  em().menu_popup(ancla1, {OpcionMenu{"·", "Ajustes", [&] { ++hechos; }, false}});
  ASSERT_TRUE(em().menu_abierto());
  // Choosing a row: the menu is gone before its command runs.
  const std::string m2 = em().ultimo_menu();
  bool menu_al_correr = true;
  tk::llamar({"destroy", m2});
  em().menu_popup(ancla1, {OpcionMenu{"·", "Ajustes", [&] {
                              menu_al_correr = em().menu_abierto();
                              ++hechos;
                            }, false}});
  presionar(em().ultimo_menu() + ".c.f0.t");
  EXPECT_FALSE(em().menu_abierto());
  EXPECT_TRUE(bombear_hasta([&] { return hechos == 1; }));
  EXPECT_FALSE(menu_al_correr);
  // Escape closes without running anything.
  em().menu_popup(ancla2, {OpcionMenu{"·", "Ajustes", [&] { ++hechos; }, false}});
  ASSERT_TRUE(tecla("Escape"));
  EXPECT_FALSE(em().menu_abierto());
  nucleo::bombear_durante(50);
  EXPECT_EQ(hechos, 1);
}

TEST_F(Emergentes_, TeclasEnElPanelYSusSubpaneles) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  tk::actualizar();
  std::vector<std::string> hecho;
  auto fila = [&](std::string t, bool on = false) { return FilaPanel{t, [&hecho, t] { hecho.push_back(t); }, on, {}}; };
  FilaPanel con_sub{"Más", {}, false, [&] {
                      return std::pair{std::string("Sub"), std::vector<FilaPanel>{fila("X"), fila("Y", true), fila("Z")}};
                    }};
  const std::vector<FilaPanel> raiz = {fila("A"), FilaPanel{"nota", {}, false, {}}, FilaPanel{}, con_sub, fila("C")};
  const std::string ancla = a->esqueleto()->barra().chip_cuenta();
  em().panel("Raíz", raiz, ancla);
  ASSERT_TRUE(em().menu_abierto());
  EXPECT_EQ(filas(), (std::vector<std::string>{"A", "nota", "—", "Más", "C"}));
  EXPECT_EQ(marca(3), "›");
  // Up from the first active row wraps to the last; the passive row and the separator take
  // no place.
  EXPECT_EQ(em().fila_panel(), 0);
  ASSERT_TRUE(tecla("Up"));
  EXPECT_EQ(em().fila_panel(), 2);
  ASSERT_TRUE(tecla("Down"));
  EXPECT_EQ(em().fila_panel(), 0);
  ASSERT_TRUE(tecla("Down"));
  EXPECT_EQ(em().fila_panel(), 1);
  // Left on a root panel does nothing; Right opens the sub-panel, its bottom-left corner on
  // the parent's, its marked row taken first.
  const std::string padre = em().ultimo_menu();
  const int x0 = tk::llamar({"winfo", "rootx", padre}).entero();
  const int y0 = tk::llamar({"winfo", "rooty", padre}).entero() + tk::llamar({"winfo", "height", padre}).entero();
  ASSERT_TRUE(tecla("Left"));
  EXPECT_EQ(em().ultimo_menu(), padre);
  ASSERT_TRUE(tecla("Right"));
  ASSERT_NE(em().ultimo_menu(), padre);
  EXPECT_FALSE(tk::existe(padre));
  EXPECT_EQ(titulo(), "Sub");
  EXPECT_TRUE(tk::existe(em().ultimo_menu() + ".c.h.atras"));
  EXPECT_EQ(marca(1), "✓");
  EXPECT_EQ(em().fila_panel(), 1);
  const std::string sub = em().ultimo_menu();
  EXPECT_TRUE(bombear_hasta([&] {
    tk::actualizar();
    return tk::llamar({"winfo", "rootx", sub}).entero() == x0 &&
           tk::llamar({"winfo", "rooty", sub}).entero() + tk::llamar({"winfo", "height", sub}).entero() == y0;
  }, 5000));
  // Left goes back, and so does Escape: the parent again, by its anchor, the keyboard on the
  // row that opened the sub-panel; the panel keeps the keys.
  for (const char* atras : {"Left", "Escape"}) {
    SCOPED_TRACE(atras);
    if (titulo() != "Sub") {
      ASSERT_TRUE(tecla("Right"));
    }
    EXPECT_EQ(titulo(), "Sub");
    ASSERT_TRUE(tecla(atras));
    ASSERT_TRUE(em().menu_abierto());
    EXPECT_EQ(titulo(), "Raíz");
    EXPECT_EQ(em().fila_panel(), 1);
    EXPECT_EQ(tk::llamar({em().ultimo_menu() + ".c.f3", "cget", "-background"}).str(), app::C["bg3"]) << "marked";
    EXPECT_FALSE(tk::existe(em().ultimo_menu() + ".c.h.atras"));
  }
  EXPECT_TRUE(hecho.empty());
  // Into the sub-panel again, and Return on Z: the panel closes, then Z runs.
  ASSERT_TRUE(tecla("Return"));
  EXPECT_EQ(titulo(), "Sub");
  ASSERT_TRUE(tecla("Down"));
  ASSERT_TRUE(tecla("Return"));
  EXPECT_FALSE(em().menu_abierto());
  EXPECT_TRUE(bombear_hasta([&] { return hecho == std::vector<std::string>{"Z"}; }));
  // The pointer over a row takes the keyboard position there; a press chooses it.
  em().panel("Raíz", raiz, std::optional<Emergentes::Xy>(Emergentes::Xy{300, 300}));
  const std::string p = em().ultimo_menu();
  tk::llamar({"event", "generate", p + ".c.f4.t", "<Enter>"});
  tk::actualizar();
  EXPECT_EQ(em().fila_panel(), 2);
  tk::llamar({"event", "generate", p + ".c.f4.t", "<Leave>"});
  tk::actualizar();
  ASSERT_TRUE(tecla("Return"));
  EXPECT_TRUE(bombear_hasta([&] { return hecho == std::vector<std::string>{"Z", "C"}; }));
  // A panel of passive lines only: no keyboard position, Escape closes it.
  em().panel("Solo notas", {FilaPanel{"Este contenido trae una sola pista", {}, false, {}}}, ancla);
  ASSERT_TRUE(tecla("Return"));
  ASSERT_TRUE(tecla("Down"));
  EXPECT_TRUE(em().menu_abierto());
  ASSERT_TRUE(tecla("Escape"));
  EXPECT_FALSE(em().menu_abierto());
}

TEST_F(Emergentes_, UnaVentanaConNombreAbiertaDosVecesNoSeDobla) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  int primero = 0;
  const std::string w1 = em().elegir_canal_ventana("Segundo canal", {}, [&](Emergentes::ItemPtr) { ++primero; });
  ASSERT_TRUE(visible(w1));
  const std::string w2 = em().elegir_canal_ventana("Segundo canal", {}, [](Emergentes::ItemPtr) {});
  EXPECT_FALSE(tk::existe(w1));
  EXPECT_TRUE(visible(w2));
  EXPECT_EQ(em().emergente().at("canal"), w2);
  size_t selectores = 0;
  for (const auto& w : abiertas()) selectores += w.starts_with(".canal");
  EXPECT_EQ(selectores, 1u);
  // Brought to the front with the keyboard in its search entry.
  EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == EmergentesPorDentro::selector(em())->entrada; }));
  EXPECT_EQ(primero, 0);
  // The toggle closes an open one and opens a closed one.
  int abiertos = 0;
  em().alternar_emergente("canal", [&] { ++abiertos; });
  EXPECT_FALSE(tk::existe(w2));
  EXPECT_EQ(abiertos, 0);
  em().emergente()["canal"] = w2;  // an entry whose window is gone counts as closed
  em().alternar_emergente("canal", [&] { ++abiertos; });
  EXPECT_EQ(abiertos, 1);
  em().cerrar_emergente("nadie");
}

TEST_F(Emergentes_, LasEmergentesSeEscondenYVuelvenConLaVentana) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const std::string sel = em().elegir_canal_ventana("Segundo canal", {}, [](Emergentes::ItemPtr) {});
  // A borderless window its owner hid: it stays hidden.
  tk::llamar({"toplevel", ".oculta"});
  tk::llamar({"wm", "overrideredirect", ".oculta", 1});
  tk::llamar({"wm", "withdraw", ".oculta"});
  // A decorated window is none of the manager's.
  tk::llamar({"toplevel", ".decorada"});
  em().panel("Opciones", {FilaPanel{"Uno", [] {}, false, {}}}, std::optional<Emergentes::Xy>(Emergentes::Xy{50, 50}));
  const std::string menu = em().ultimo_menu();
  ASSERT_TRUE(bombear_hasta([&] { return visible(sel) && visible(menu) && visible(".decorada"); }));
  const auto ventanas = em().ventanas_emergentes();
  EXPECT_NE(std::find(ventanas.begin(), ventanas.end(), sel), ventanas.end());
  EXPECT_EQ(std::find(ventanas.begin(), ventanas.end(), ".decorada"), ventanas.end());
  tk::llamar({"wm", "withdraw", "."});
  EXPECT_TRUE(bombear_hasta([&] { return !visible(sel); }, 10000));
  EXPECT_FALSE(tk::existe(menu));  // the open menu closes and does not come back
  EXPECT_TRUE(visible(".decorada"));
  tk::llamar({"wm", "deiconify", "."});
  EXPECT_TRUE(bombear_hasta([&] { return visible(sel); }, 10000));
  EXPECT_FALSE(visible(".oculta"));
  EXPECT_FALSE(em().menu_abierto());
  tk::llamar({"destroy", ".oculta"});
  tk::llamar({"destroy", ".decorada"});
}

// The main window hides while a popup is still being brought forward: the popup's later tries
// do not show it over the hidden window; it comes back with the window.
TEST_F(Emergentes_, UnaEmergenteRecienAbiertaEsperaALaVentanaEscondida) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const std::string sel = em().elegir_canal_ventana("Segundo canal", {}, [](Emergentes::ItemPtr) {});
  tk::llamar({"wm", "withdraw", "."});
  nucleo::bombear_durante(800);
  EXPECT_FALSE(visible(sel));
  tk::llamar({"wm", "deiconify", "."});
  EXPECT_TRUE(bombear_hasta([&] { return visible(sel); }, 10000));
}

// In full screen the keyboard is with the video's menu, or the Audio panel opened from it, or
// back with the window while it is open: one Escape closes it (on the Audio panel with the
// keyboard, a first one goes back to the menu), the keyboard comes back to the window, and the
// next Escape leaves full screen.
TEST_F(Emergentes_, EscapeCierraElMenuAntesQueLaPantallaCompleta) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(ver_primera_pelicula());
  for (const bool audio : {false, true}) {
    for (const bool en_menu : {true, false}) {
      SCOPED_TRACE(std::string(audio ? "panel Audio" : "menú del video") +
                   (en_menu ? ", teclado en el menú" : ", teclado en la ventana"));
      a->superficie()->toggle_fullscreen(true);
      ASSERT_TRUE(bombear_hasta([&] { return a->superficie()->fullscreen(); }));
      const std::string v = video();
      ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", v}).booleano(); }));
      const int rx = tk::llamar({"winfo", "rootx", v}).entero() + 40, ry = tk::llamar({"winfo", "rooty", v}).entero() + 30;
      tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
      tk::actualizar();
      ASSERT_TRUE(em().menu_abierto());
      if (audio) {
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(tecla("Down"));
        ASSERT_TRUE(tecla("Right"));
        ASSERT_EQ(titulo(), "Audio");
      }
      // The menu takes the keyboard again when it maps: the window can have it back only after.
      const std::string abierto = em().ultimo_menu();
      ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", abierto}).booleano(); }));
      tk::actualizar();
      tk::llamar({"focus", "-force", en_menu ? abierto : "."});
      ASSERT_EQ(tk::llamar({"focus"}).str(), en_menu ? abierto : ".");
      if (audio && en_menu) {
        ASSERT_TRUE(tecla("Escape"));
        ASSERT_TRUE(em().menu_abierto()) << "Escape went back to the menu";
        EXPECT_NE(em().ultimo_menu(), abierto);
        const std::string menu = em().ultimo_menu();
        ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", menu}).booleano(); }));
        tk::actualizar();
        tk::llamar({"focus", "-force", menu});
      }
      tk::llamar({"event", "generate", ".", "<KeyPress-Escape>"});
      tk::actualizar(true);
      EXPECT_FALSE(em().menu_abierto());
      EXPECT_FALSE(tk::existe(abierto) && tk::llamar({"winfo", "ismapped", abierto}).booleano())
          << "still over the control bar";
      EXPECT_TRUE(a->superficie()->fullscreen());
      std::string foco;
      EXPECT_TRUE(bombear_hasta([&] {
        foco = tk::llamar({"focus"}).str();
        return !foco.empty() && tk::llamar({"winfo", "toplevel", foco}).str() == ".";
      })) << "the keyboard is at '" << foco << "', not back with the window";
      tk::llamar({"event", "generate", ".", "<KeyPress-Escape>"});
      EXPECT_TRUE(bombear_hasta([&] { return !a->superficie()->fullscreen(); }));
    }
  }
}

// The video menu's way back to the last channel names it as the lists do, without the prefix
// the panel puts before it ("CL| ").
TEST_F(Emergentes_, VolverAlCanalAnteriorLoNombraSinElPrefijoDelPanel) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const auto& vivos = x.catalogo().entradas(fakes::Seccion::vivo);
  const auto prefijado = std::find_if(vivos.begin(), vivos.end(), [](const auto& e) { return e.nombre.find("| ") != std::string::npos; });
  ASSERT_NE(prefijado, vivos.end()) << "a channel named with the panel's prefix";
  const auto otro = std::find_if(vivos.begin(), vivos.end(), [&](const auto& e) { return e.id != prefijado->id; });
  const auto antes = canal(std::to_string(prefijado->id), prefijado->nombre);
  ASSERT_NO_FATAL_FAILURE(reproducir(antes));
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(std::to_string(otro->id), otro->nombre)));
  const std::string v = video();
  const int rx = tk::llamar({"winfo", "rootx", v}).entero() + 40, ry = tk::llamar({"winfo", "rooty", v}).entero() + 30;
  tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
  tk::actualizar();
  ASSERT_TRUE(em().menu_abierto());
  const auto f = filas();
  const auto volver = std::find_if(f.begin(), f.end(), [](const std::string& t) { return t.starts_with("Volver a "); });
  ASSERT_NE(volver, f.end()) << ::testing::PrintToString(f);
  EXPECT_EQ(*volver, "Volver a TVN SD  (" + teclas::nombre(teclas::Que::canal_previo) + ")") << antes->nombre();
  EXPECT_EQ(volver->find('|'), std::string::npos) << *volver;
}

TEST_F(Emergentes_, ElMenuDelVideoListaLasPistasYCambiaElAudio) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(ver_primera_pelicula());
  // libVLC lists the film's tracks once it has read them.
  ASSERT_TRUE(bombear_hasta([&] {
    if (r().vlc_ocupado()) return false;
    auto l = r().jugador()->pistas_audio();
    return l && l->size() == 3;
  }, 20000));
  const std::string v = video();
  const int rx = tk::llamar({"winfo", "rootx", v}).entero() + 40, ry = tk::llamar({"winfo", "rooty", v}).entero() + 30;
  tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
  tk::actualizar();
  ASSERT_TRUE(em().menu_abierto());
  EXPECT_EQ(titulo(), "Opciones");
  EXPECT_EQ(filas(), (std::vector<std::string>{"Pausar", "Detener", "Pantalla completa",
                                               "Mini reproductor con máscara (" + teclas::nombre(teclas::Que::mascara) + ")",
                                               "—", "Audio", "Subtítulos",
                                               "Formato de pantalla", "Velocidad", "Enviar a TV / Chromecast…", "—",
                                               "Guardar captura de imagen"}));
  // At the pointer.
  EXPECT_EQ(tk::llamar({"winfo", "rootx", em().ultimo_menu()}).entero(), rx);
  // Down to "Audio" and into its rows.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tecla("Down"));
  ASSERT_TRUE(tecla("Right"));
  EXPECT_EQ(titulo(), "Audio");
  EXPECT_EQ(filas(), (std::vector<std::string>{"Sin sonido", "Spanish", "English"}));
  const auto pistas = *r().jugador()->pistas_audio();
  const int antes = r().jugador()->pista_audio();
  EXPECT_EQ(antes, pistas[1].first);
  EXPECT_EQ(marca(1), "✓");
  // A click on "English" changes the track.
  presionar(em().ultimo_menu() + ".c.f2.t");
  EXPECT_FALSE(em().menu_abierto());
  EXPECT_TRUE(bombear_hasta([&] { return r().jugador()->pista_audio() == pistas[2].first; }, 10000));
  // The panel shows the new choice the next time.
  tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
  tk::actualizar();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tecla("Down"));
  ASSERT_TRUE(tecla("Return"));
  EXPECT_EQ(titulo(), "Audio");
  EXPECT_EQ(marca(2), "✓");
  ASSERT_TRUE(tecla("Escape"));
  // The speed rows set the player's rate.
  tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
  tk::actualizar();
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(tecla("Down"));
  ASSERT_TRUE(tecla("Return"));
  EXPECT_EQ(titulo(), "Velocidad");
  EXPECT_EQ(filas(), (std::vector<std::string>{"0,5x", "0,75x", "Normal", "1,25x", "1,5x", "2,0x"}));
  EXPECT_EQ(marca(2), "✓");
  presionar(em().ultimo_menu() + ".c.f5.t");
  EXPECT_TRUE(bombear_hasta([&] { return r().jugador()->tasa_actual() == 2.0f; }, 10000));
}

TEST_F(Emergentes_, ElSelectorEncuentraUnCanalConUnErrorYLoReproduce) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  // A channel with a word of 5 to 7 letters that no other channel holds.
  const auto& vivos = a->navegacion()->datos().at(Seccion::vivo).items();
  std::map<std::string, std::vector<const ItemCatalogo*>> por_palabra;
  for (const ItemCatalogo* it : vivos) {
    std::string p;
    for (char c : std::string(it->nombre()) + " ") {
      if (std::isalpha(static_cast<unsigned char>(c))) {
        p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        continue;
      }
      if (p.size() >= 5 && p.size() <= 7) por_palabra[p].push_back(it);
      p.clear();
    }
  }
  const ItemCatalogo* meta = nullptr;
  std::string palabra;
  for (const auto& [p, its] : por_palabra)
    if (its.size() == 1) {
      meta = its[0];
      palabra = p;
      break;
    }
  ASSERT_TRUE(meta) << "a channel with a word of its own";
  // The typo: two neighbouring letters swapped.
  std::swap(palabra[1], palabra[2]);
  Emergentes::ItemPtr elegido;
  const std::string w = em().elegir_canal_ventana("Canal para el cuadro 1", {}, [&](Emergentes::ItemPtr it) {
    elegido = it;
    r().reproducir(it);
  });
  auto s = EmergentesPorDentro::selector(em());
  ASSERT_TRUE(s);
  EXPECT_EQ(tk::llamar({s->info, "cget", "-text"}).str(), "Sugeridos · escribe para buscar en todos tus canales");
  for (char c : palabra) ASSERT_TRUE(nucleo::tecla(s->entrada, std::string("<KeyPress-") + c + ">"));
  EXPECT_EQ(tk::llamar({"set", s->var}).str(), palabra);
  // The search runs after the pause that follows the last key, over the index.
  long k = -1;
  ASSERT_TRUE(bombear_hasta([&] {
    for (size_t i = 0; i < s->filas.size(); ++i)
      if (s->filas[i].first->id() == meta->id()) k = static_cast<long>(i);
    return k >= 0;
  }, 20000)) << tk::llamar({s->info, "cget", "-text"}).str();
  EXPECT_EQ(tk::llamar({s->info, "cget", "-text"}).str(),
            std::to_string(s->filas.size()) + (s->filas.size() == 1 ? " resultado" : " resultados"));
  for (long i = 0; i < k; ++i) ASSERT_TRUE(nucleo::tecla(s->entrada, "<KeyPress-Down>"));
  tk::actualizar();
  EXPECT_EQ(s->sel, k);
  ASSERT_TRUE(nucleo::tecla(s->entrada, "<KeyPress-Return>"));
  tk::actualizar();
  EXPECT_FALSE(tk::existe(w));
  ASSERT_TRUE(elegido);
  EXPECT_EQ(elegido->id(), meta->id());
  EXPECT_TRUE(reproduciendo(elegido)) << estado();
  // Escape closes a picker without a choice.
  elegido = nullptr;
  const std::string w2 = em().elegir_canal_ventana("Segundo canal", {}, [&](Emergentes::ItemPtr it) { elegido = it; });
  ASSERT_TRUE(nucleo::tecla(EmergentesPorDentro::selector(em())->entrada, "<KeyPress-Escape>"));
  tk::actualizar();
  EXPECT_FALSE(tk::existe(w2));
  EXPECT_FALSE(elegido);
}

// The pointer resting over the picker's list: the arrow keys still move the selection, and
// moving the pointer over a row selects that row.
TEST_F(Emergentes_, ElPunteroQuietoSobreElSelectorNoLeQuitaLaSeleccionALasFlechas) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  em().elegir_canal_ventana("Canal para el cuadro 1", {}, [](Emergentes::ItemPtr) {});
  auto s = EmergentesPorDentro::selector(em());
  ASSERT_TRUE(s);
  for (char c : std::string("cl")) ASSERT_TRUE(nucleo::tecla(s->entrada, std::string("<KeyPress-") + c + ">"));
  ASSERT_TRUE(bombear_hasta([&] { return s->filas.size() >= 4; }, 20000)) << "channels to move through";
  // Over the middle of row `fila`, once the pointer is there and its moves have come back.
  const auto puntero_en = [&](int fila) {
    const int x = 40, y = fila * s->fila_px + s->fila_px / 2;
    tk::llamar({"event", "generate", s->lienzo, "<Motion>", "-warp", 1, "-x", x, "-y", y});
    const std::string donde = std::to_string(tk::llamar({"winfo", "rootx", s->lienzo}).entero() + x) + " " +
                              std::to_string(tk::llamar({"winfo", "rooty", s->lienzo}).entero() + y);
    return bombear_hasta([&] { return tk::llamar({"winfo", "pointerxy", s->lienzo}).str() == donde; }, 5000);
  };
  ASSERT_TRUE(puntero_en(1));
  tk::actualizar();
  EXPECT_EQ(s->sel, 1);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(nucleo::tecla(s->entrada, "<KeyPress-Down>"));
    // The list redraws, new rows under the pointer.
    tk::actualizar();
  }
  EXPECT_EQ(s->sel, 3);
  ASSERT_TRUE(puntero_en(0));
  tk::actualizar();
  EXPECT_EQ(s->sel, 0);
}

TEST_F(Emergentes_, OtroProgramaConElTecladoCierraElMenuYMarcaLaAusencia) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  em().menu_popup(a->esqueleto()->barra().chip_cuenta(), {OpcionMenu{"·", "Ajustes", [] {}, false}});
  ASSERT_TRUE(em().menu_abierto());
  // The keyboard back in the main window, the menu still open.
  ASSERT_TRUE(bombear_hasta([&] {
    tk::llamar({"focus", "-force", "."});
    tk::actualizar();
    return tk::llamar({"focus"}).str() == ".";
  }, 5000));
  ASSERT_TRUE(em().menu_abierto());
  ASSERT_EQ(em().fuera_desde(), 0.0);
  // Another program's window takes the keyboard.
  OtroPrograma otra;
  ASSERT_TRUE(otra.tomar_teclado([] { return tk::llamar({"focus"}).str().empty(); }, std::chrono::milliseconds(5000)));
  // (The stay-on-top state of borderless windows needs a window manager to show.)
  EXPECT_TRUE(bombear_hasta([&] { return !em().menu_abierto() && em().fuera_desde() > 0; }, 5000));
  const double desde = em().fuera_desde();
  // Back to the program: the time away is handed over once.
  ASSERT_TRUE(bombear_hasta([&] {
    tk::llamar({"focus", "-force", "."});
    tk::actualizar();
    return tk::llamar({"focus"}).str() == ".";
  }, 5000));
  EXPECT_TRUE(bombear_hasta([&] { return em().fuera_desde() == 0.0; }, 5000));
  EXPECT_GT(desde, 0.0);
}

// The settings made again while another program has the keyboard (a change of what "Mi cuenta"
// shows): the window keeps the button it was on, made again, for the keyboard's return, not the
// search box.
TEST_F(Emergentes_, LosAjustesRehechosConElTecladoEnOtroProgramaLoDevuelvenASuBoton) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const std::string aj = a->ajustes()->ventana_ajustes("Mi cuenta");
  ASSERT_FALSE(aj.empty());
  const auto salir = [](const std::string& raiz) { return contrato::boton_con(raiz, "Cerrar sesión"); };
  const std::string b = salir(aj);
  ASSERT_FALSE(b.empty());
  ASSERT_TRUE(bombear_hasta([&] {
    tk::llamar({"focus", "-force", b});
    tk::actualizar();
    return tk::llamar({"focus"}).str() == b;
  }, 5000));
  const std::string id = tk::llamar({"winfo", "id", b}).str();
  OtroPrograma otra;
  ASSERT_TRUE(otra.tomar_teclado([] { return tk::llamar({"focus"}).str().empty(); }, std::chrono::milliseconds(5000)));
  // The search box's variable written again makes the page again, as any change it shows does.
  const std::string var = tk::llamar({a->ajustes()->buscador(), "cget", "-textvariable"}).str();
  tk::llamar({"set", var, tk::llamar({"set", var}).str()});
  tk::actualizar();
  const std::string rehecho = salir(aj);
  ASSERT_FALSE(rehecho.empty());
  EXPECT_NE(tk::llamar({"winfo", "id", rehecho}).str(), id) << "the page was made again";
  EXPECT_TRUE(tk::llamar({"focus"}).str().empty()) << "the other program keeps the keyboard";
  // What the window gives the keyboard back to when the desktop returns it (a window manager
  // hands a window its own last focus); the bare window would pass it on to the search box.
  EXPECT_EQ(tk::llamar({"focus", "-lastfor", aj}).str(), rehecho);
}


TEST_F(Emergentes_, ElMenuDeLaCuentaSeAbreDesdeElChipYCierraLaSesion) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  tk::actualizar(true);
  auto& b = a->esqueleto()->barra();
  auto menus = [&] {
    std::vector<std::string> r;
    for (const auto& w : abiertas())
      if (w.starts_with(".menu")) r.push_back(w);
    return r;
  };
  auto soltar = [&](const std::string& w) {
    tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 3, "-y", 3});
    tk::actualizar();
  };
  auto subtitulo = [&] { return tk::llamar({em().ultimo_menu() + ".c.h.s", "cget", "-text"}).str(); };
  // The settings come first; signed in, the account's facts and the sign-out row close the menu.
  const std::vector<std::string> familia = {"Ajustes…"};
  std::vector<std::string> con_salida = familia;
  con_salida.insert(con_salida.end(), {"—", "Mi cuenta", "Cerrar sesión"});
  auto fila_salida = [&] {
    for (const auto& h : tk::llamar({"winfo", "children", em().ultimo_menu() + ".c"}).elementos())
      if (tk::existe(h.str() + ".t") && tk::llamar({h.str() + ".t", "cget", "-text"}).str() == "Cerrar sesión")
        return h.str() + ".t";
    return std::string();
  };
  // A release over any part of the chip opens the menu: the account, then its one row.
  const std::string texto = tk::llamar({"winfo", "parent", b.lbl_user()}).str();
  for (const auto& w : {b.chip_cuenta(), b.av(), texto, b.lbl_user(), b.lbl_tipo()}) {
    SCOPED_TRACE(w);
    soltar(w);
    ASSERT_TRUE(em().menu_abierto());
    EXPECT_EQ(titulo(), x.cuenta().usuario);
    EXPECT_EQ(subtitulo(), "Cuenta de TV");
    EXPECT_EQ(filas(), con_salida);
    EXPECT_EQ(tk::llamar({fila_salida(), "cget", "-foreground"}).str(), app::C["error"]);
    EXPECT_EQ(menus().size(), 1u);
    tk::llamar({"destroy", em().ultimo_menu()});
  }
  // The press alone opens nothing.
  tk::llamar({"event", "generate", b.chip_cuenta(), "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  EXPECT_FALSE(em().menu_abierto());
  // The chevron (the chip's last button) opens the same menu; a menu of another anchor open
  // before is replaced, and the chevron again closes it instead of opening a second one.
  const auto hijos = tk::llamar({"winfo", "children", b.chip_cuenta()}).elementos();
  const std::string chev = hijos.back().str();
  em().menu_popup(b.btn_busq()->ruta(), {OpcionMenu{"·", "Otro", [] {}, false}});
  const std::string otro = em().ultimo_menu();
  pasado_el_margen();
  presionar(chev);
  EXPECT_FALSE(tk::existe(otro));
  ASSERT_TRUE(em().menu_abierto());
  EXPECT_EQ(titulo(), x.cuenta().usuario);
  EXPECT_EQ(filas(), con_salida);
  EXPECT_EQ(menus(), std::vector<std::string>{em().ultimo_menu()});
  pasado_el_margen();
  presionar(chev);
  EXPECT_FALSE(em().menu_abierto());
  EXPECT_TRUE(menus().empty());
  // Choosing "Cerrar sesión" signs out and shows the sign-in page.
  EmergentesPorDentro::atrasar_cierre(em(), 1.0);
  soltar(b.lbl_user());
  ASSERT_TRUE(em().menu_abierto());
  presionar(fila_salida());
  ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::conexion; }));
  EXPECT_FALSE(em().menu_abierto());
  tk::actualizar(true);
  EXPECT_TRUE(visible(a->esqueleto()->conexion().pg_conexion()));
  EXPECT_EQ(tk::llamar({b.lbl_user(), "cget", "-text"}).str(), "Sin conexión");
  // Signed out, the menu names no account and offers no sign-out.
  soltar(b.chip_cuenta());
  ASSERT_TRUE(em().menu_abierto());
  EXPECT_EQ(titulo(), "Sin conexión");
  EXPECT_EQ(filas(), familia);
}

}  // namespace

// The video's menu and its Audio and Formato de pantalla rows pressed with the pointer, through
// the X server, windowed and in full screen: each sub-panel opens with its bottom-left corner
// on the menu's, never at the screen's corner.
TEST_F(Emergentes_, LosSubpanelesDelMenuDelVideoSeAbrenJuntoAlMenu) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(ver_primera_pelicula());
  const auto e = [](const std::string& w, const char* q) { return static_cast<int>(tk::llamar({"winfo", q, w}).entero()); };
  for (const bool pantalla : {false, true}) {
    a->superficie()->toggle_fullscreen(pantalla);
    ASSERT_TRUE(bombear_hasta([&] { return a->superficie()->fullscreen() == pantalla; }));
    for (const std::string fila : {"Audio", "Formato de pantalla"}) {
      SCOPED_TRACE(fila + (pantalla ? ", pantalla completa" : ", en ventana"));
      nucleo::bombear_durante(500);
      tk::actualizar(true);
      const std::string v = video();
      procesos::xdotool({"mousemove", std::to_string(e(v, "rootx") + 200), std::to_string(e(v, "rooty") + 150), "click", "3"});
      ASSERT_TRUE(bombear_hasta([&] { return em().menu_abierto() && visible(em().ultimo_menu()); }));
      const std::string padre = em().ultimo_menu();
      std::string t;
      for (const auto& h : tk::llamar({"winfo", "children", padre + ".c"}).elementos())
        if (tk::existe(h.str() + ".t") && tk::llamar({h.str() + ".t", "cget", "-text"}).str() == fila) t = h.str() + ".t";
      ASSERT_FALSE(t.empty());
      tk::actualizar();
      const int x0 = e(padre, "rootx"), y0 = e(padre, "rooty") + e(padre, "height");
      procesos::xdotool({"mousemove", std::to_string(e(t, "rootx") + 10), std::to_string(e(t, "rooty") + 5), "click", "1"});
      ASSERT_TRUE(bombear_hasta([&] { return em().ultimo_menu() != padre && visible(em().ultimo_menu()); }));
      const std::string sub = em().ultimo_menu();
      EXPECT_EQ(titulo(), fila);
      // Given time to settle where the window system put it.
      nucleo::bombear_durante(500);
      EXPECT_TRUE(bombear_hasta([&] {
        tk::actualizar();
        return e(sub, "rootx") == x0 && e(sub, "rooty") + e(sub, "height") == y0;
      }, 5000)) << "at " << e(sub, "rootx") << "," << e(sub, "rooty") << ", the menu's corner at " << x0 << "," << y0;
      // Escape goes back to the menu, on the row that opened the sub-panel; a second closes it.
      procesos::xdotool({"key", "Escape"});
      ASSERT_TRUE(bombear_hasta([&] { return em().ultimo_menu() != sub && visible(em().ultimo_menu()); }))
          << "Escape went back to the menu";
      EXPECT_EQ(titulo(), "Opciones");
      const std::string vuelta = em().ultimo_menu();
      EXPECT_TRUE(bombear_hasta([&] { return marcada(vuelta) == fila; })) << marcada(vuelta);
      procesos::xdotool({"key", "Escape"});
      ASSERT_TRUE(bombear_hasta([&] { return !em().menu_abierto(); }));
    }
  }
  a->superficie()->toggle_fullscreen(false);
}
