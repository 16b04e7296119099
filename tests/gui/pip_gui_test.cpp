// The second live channel in the corner box and the multiview, in the real main window
// against the fake panel, decoding for real and read back from the screen: the box opens from
// the video's right-click menu and its picture moves as the main one does, the swap exchanges
// them, the box is dragged and moved with the arrows; the multiview plays three moving
// pictures with one heard, and removing a cell releases its player and its threads; an
// account of one connection is told there is none free.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "catalogo/sesion_reglas.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/gestos.h"
#include "gui/tecla_tabla.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "catalogo/ventana/sesion.h"
#include "gui/captura.h"
#include "gui/compositor.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"
#include "tk/tk.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "emergentes_por_dentro.h"
#include "ventana_medios.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using nucleo::bombear_hasta;
using procesos::xdotool;

namespace {

struct Caja {
  int x = 0, y = 0, w = 0, h = 0;
};

Caja caja_de(const std::string& w) {
  tk::actualizar();
  auto e = [&](const char* q) { return static_cast<int>(tk::llamar({"winfo", q, w}).entero()); };
  return {e("rootx"), e("rooty"), e("width"), e("height")};
}

// The middle third of a box changes between two reads and is not all one colour.
bool se_mueve(const std::function<Caja()>& donde, int limite_ms = 45000) {
  std::vector<unsigned long> antes;
  return bombear_hasta([&] {
    Caja c = donde();
    c = {c.x + c.w / 3, c.y + c.h / 3, std::max(1, c.w / 3), std::max(1, c.h / 3)};
    auto ahora = captura::pantalla(c.x, c.y, c.w, c.h);
    const bool distinto = !antes.empty() && ahora != antes;
    const bool con_imagen = !ahora.empty() && std::any_of(ahora.begin(), ahora.end(), [&](unsigned long p) { return p != ahora[0]; });
    antes = std::move(ahora);
    return distinto && con_imagen;
  }, limite_ms);
}

// Every text of the labels under a window.
void textos_de_etiquetas(const std::string& w, std::vector<std::string>& r) {
  if (tk::llamar({"winfo", "class", w}).str() == "Label") r.push_back(tk::llamar({w, "cget", "-text"}).str());
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) textos_de_etiquetas(h.str(), r);
}

class ConPip : public VentanaMedios {
 protected:
  explicit ConPip(int conexiones) : VentanaMedios(panel_vivo(6, conexiones)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }

  Emergentes& em() { return *a->emergentes(); }
  Pip& pip() { return *a->pip(); }
  Multivista& mv() { return *a->multivista(); }

  // A press and release on a widget, as a click arrives.
  void clic(const std::string& w) {
    tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 3, "-y", 3});
    if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 3, "-y", 3});
    tk::actualizar();
  }
  // Opens the panel `abrir` shows and chooses its row `texto`; false when there is none.
  bool fila(const std::function<void()>& abrir, const std::string& texto) {
    abrir();
    tk::actualizar();
    const std::string c = em().ultimo_menu() + ".c";
    if (!tk::existe(c)) return false;
    for (const auto& h : tk::llamar({"winfo", "children", c}).elementos()) {
      const std::string t = h.str() + ".t";
      if (tk::existe(t) && tk::llamar({t, "cget", "-text"}).str() == texto) {
        clic(t);
        return true;
      }
    }
    return false;
  }
  bool fila_video(const std::string& texto) {
    return fila([&] {
      const Caja v = caja_de(video());
      tk::Evento e;
      e.X = v.x + 40;
      e.Y = v.y + 40;
      em().menu_contextual_video(e);
    }, texto);
  }
  // In the channel picker, the name of `c` typed and Return on the row that finds it.
  bool elegir(const ItemPtr& c) {
    if (!bombear_hasta([&] {
          auto s = EmergentesPorDentro::selector(em());
          return s && tk::existe(s->top);
        }, 20000))
      return false;
    auto s = EmergentesPorDentro::selector(em());
    tk::llamar({"set", s->var, c->nombre()});
    if (!bombear_hasta([&] { return !s->filas.empty() && s->filas.front().first->id() == c->id(); }, 20000)) return false;
    tk::llamar({"event", "generate", s->entrada, "<KeyPress-Return>"});
    tk::actualizar();
    return !tk::existe(s->top);
  }
  std::string modal_texto() {
    std::vector<std::string> r;
    if (const std::string m = nucleo::modal_abierto(); !m.empty()) textos_de_etiquetas(m, r);
    std::string t;
    for (const auto& s : r) t += s + "\n";
    return t;
  }
  // The main picture outside the box: the column's upper left quarter while the box is in
  // another corner.
  Caja fuera_del_recuadro() {
    const Caja v = caja_de(video());
    return {v.x, v.y, v.w / 2, v.h / 2};
  }
};

class Recuadro : public ConPip {
 protected:
  Recuadro() : ConPip(4) {}
};

class SinConexion : public ConPip {
 protected:
  SinConexion() : ConPip(1) {}
};

}  // namespace

TEST_F(Recuadro, SegundoCanalSeVeSeIntercambiaYSeColoca) {
  auto c0 = canal(0), c1 = canal(1);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  const int jugadores = vlc::Jugador::vivos();

  // Right-click menu, "Ver otro canal a la vez…", the picker's first channel (not the one
  // that plays).
  ASSERT_TRUE(fila_video("Ver otro canal a la vez…"));
  ASSERT_TRUE(bombear_hasta([&] { return EmergentesPorDentro::selector(em()) && tk::existe(EmergentesPorDentro::selector(em())->top); }, 10000));
  EXPECT_EQ(EmergentesPorDentro::selector(em())->excluir.count(std::string(c0->id())), 1u);
  ASSERT_TRUE(elegir(c1));
  ASSERT_TRUE(bombear_hasta([&] { return pip().canal() != nullptr; }, 5000));
  const std::string segundo = std::string(pip().canal()->id());
  EXPECT_EQ(segundo, c1->id());
  EXPECT_EQ(vlc::Jugador::vivos(), jugadores + 1);
  EXPECT_TRUE(estado().starts_with("Segundo canal: ")) << estado();

  // Both pictures move: inside the box and outside it.
  ASSERT_TRUE(bombear_hasta([&] { return pip().primera_imagen_ms().has_value(); }, 45000)) << pip().aviso();
  EXPECT_TRUE(se_mueve([&] { return caja_de(pip().video2()); })) << "the box's picture moves";
  EXPECT_TRUE(se_mueve([&] { return fuera_del_recuadro(); })) << "the main picture moves outside the box";
  const Caja col = caja_de(a->esqueleto()->browse().col_video()), box = caja_de(pip().video2());
  EXPECT_NEAR(box.x + box.w, col.x + col.w - 16, 2) << "lower right corner, 16 px in";
  EXPECT_NEAR(box.w, col.w * 0.32, 2);

  // The sound moves to the box and back.
  const std::string nombre2 = "Telefe HD";
  a->cfg()->set("hint_player", true);  // the player's first-click hint was seen before
  clic(pip().boton("aud"));
  EXPECT_TRUE(pip().se_oye());
  EXPECT_EQ(tk::llamar({pip().boton("aud"), "cget", "-text"}).str(), "🔊");
  EXPECT_EQ(estado(), "Segundo canal: " + nombre2 + " · se escucha (toca 🔊 para silenciarlo)");
  clic(pip().boton("aud"));
  EXPECT_FALSE(pip().se_oye());
  EXPECT_EQ(estado(), "Segundo canal: " + nombre2 + " · toca 🔇 para escucharlo");

  // The swap: the box's channel plays big, the old main one comes back in the box.
  clic(pip().boton("swap"));
  EXPECT_EQ(r().actual()->id(), segundo);
  ASSERT_TRUE(bombear_hasta([&] { return pip().canal() && pip().canal()->id() == c0->id(); }, 10000));
  EXPECT_FALSE(pip().se_oye());
  EXPECT_TRUE(se_mueve([&] { return caja_de(pip().video2()); })) << "the old main channel plays in the box";
  EXPECT_EQ(vlc::Jugador::vivos(), jugadores + 1) << "the box keeps its one player";

  // A drag by the handle to the upper left quarter settles in that corner.
  const Caja h = caja_de(pip().boton("mover"));
  tk::llamar({"focus", "-force", "."});
  xdotool({"mousemove", std::to_string(h.x + h.w / 2), std::to_string(h.y + h.h / 2)});
  xdotool({"mousedown", "1"});
  for (int k = 1; k <= 4; ++k)
    xdotool({"mousemove", std::to_string(h.x + h.w / 2 - k * (col.w / 6)), std::to_string(h.y + h.h / 2 - k * (col.h / 6))});
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("pip_pos") == "nw"; }, 10000)) << a->cfg()->get("pip_pos").dump();
  ASSERT_TRUE(bombear_hasta([&] { return caja_de(pip().video2()).x == col.x + 16; }, 5000));

  // The keyboard mode: Right then Down, Enter keeps it.
  ASSERT_TRUE(fila_video("Mover o achicar el recuadro (flechas)"));
  ASSERT_TRUE(bombear_hasta([&] { return pip().modo_mover(); }, 5000));
  EXPECT_EQ(tk::llamar({pip().video2(), "cget", "-highlightthickness"}).entero(), 4);
  tk::llamar({"focus", "-force", video()});
  tk::actualizar();
  for (const char* k : {"Right", "Down", "plus", "Return"}) xdotool({"key", k});
  ASSERT_TRUE(bombear_hasta([&] { return !pip().modo_mover(); }, 10000));
  EXPECT_EQ(a->cfg()->get("pip_pos"), "se");
  EXPECT_DOUBLE_EQ(a->cfg()->get("pip_tam").get<double>(), 0.38);
  EXPECT_EQ(estado(), "Recuadro guardado");
  EXPECT_EQ(tk::llamar({pip().video2(), "cget", "-highlightthickness"}).entero(), 2);
  const Caja box2 = caja_de(pip().video2());
  EXPECT_NEAR(box2.x + box2.w, col.x + col.w - 16, 2);
  EXPECT_NEAR(box2.w, col.w * 0.38, 2);

  // Closing: the box lets its player go.
  clic(pip().boton("x"));
  EXPECT_EQ(pip().canal(), nullptr);
  EXPECT_EQ(estado(), "Segundo canal cerrado.");
  EXPECT_EQ(tk::llamar({"winfo", "ismapped", pip().video2()}).entero(), 0);
  EXPECT_TRUE(bombear_hasta([&] { return vlc::Jugador::vivos() == jugadores; }, 20000)) << vlc::Jugador::vivos();
}

TEST_F(Recuadro, MultivistaTresImagenesUnaSeEscuchaYQuitarSueltaSuJugador) {
  auto c0 = canal(0);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  const int jugadores = vlc::Jugador::vivos();

  ASSERT_TRUE(fila_video("Varios canales a la vez…"));
  ASSERT_TRUE(bombear_hasta([&] { return !mv().ventana().empty(); }, 20000));
  EXPECT_EQ(mv().n(), 4) << "the grid follows the account's maximum";
  EXPECT_EQ(mv().canal(0)->id(), c0->id());
  // The main player stopped; the first cell opens once the provider's wait is over.
  ASSERT_TRUE(bombear_hasta([&] { return mv().con_jugador(0); }, 15000));

  // Two more channels through the picker of an empty cell.
  for (int i : {1, 2}) {
    auto c = canal(static_cast<std::size_t>(i));
    clic(mv().video(i));
    ASSERT_TRUE(bombear_hasta([&] { return EmergentesPorDentro::selector(em()) && tk::existe(EmergentesPorDentro::selector(em())->top); }, 10000));
    for (int j = 0; j < i; ++j) EXPECT_EQ(EmergentesPorDentro::selector(em())->excluir.count(std::string(mv().canal(j)->id())), 1u);
    ASSERT_TRUE(elegir(c));
    ASSERT_TRUE(bombear_hasta([&] { return mv().con_jugador(i); }, 5000));
    EXPECT_EQ(mv().canal(i)->id(), c->id());
    EXPECT_EQ(mv().audio(), i) << "the channel just placed is heard";
  }
  for (int i : {0, 1, 2}) EXPECT_TRUE(se_mueve([&] { return caja_de(mv().video(i)); })) << "cell " << i;
  // One heard: cell 2 (the test's sound output keeps no mute state to read back).
  for (const auto& [i, nombre] : {std::pair{0, "TVN SD"}, std::pair{1, "Telefe HD"}}) EXPECT_EQ(tk::llamar({mv().nom(i), "cget", "-text"}).str(), nombre);
  EXPECT_EQ(tk::llamar({mv().nom(2), "cget", "-text"}).str(), "♪  La 1   · se escucha");

  // Removing the heard cell releases its player and its threads; the lowest cell is heard.
  const int antes = procesos::hilos();
  ASSERT_TRUE(fila([&] {
    const Caja c = caja_de(mv().video(2));
    tk::Evento e;
    e.X = c.x + 10;
    e.Y = c.y + 10;
    mv().menu(2, e);
  }, "Quitar de la multivista"));
  ASSERT_TRUE(bombear_hasta([&] { return !mv().con_jugador(2); }, 5000));
  EXPECT_EQ(mv().audio(), 0);
  EXPECT_EQ(mv().canal(2), nullptr);
  ASSERT_TRUE(bombear_hasta([&] { return vlc::Jugador::vivos() == jugadores + 2; }, 20000)) << vlc::Jugador::vivos();
  EXPECT_TRUE(bombear_hasta([&] { return procesos::hilos() < antes; }, 20000)) << procesos::hilos() << " of " << antes;

  // Escape leaves: every player released once, the main player stays stopped. Keys go to the
  // window that has the keyboard, which the multiview took when it opened.
  tk::llamar({"focus", "-force", mv().video(0)});
  tk::llamar({"event", "generate", mv().video(0), "<KeyPress-Escape>"});
  tk::actualizar();
  EXPECT_TRUE(mv().ventana().empty());
  ASSERT_TRUE(bombear_hasta([&] { return vlc::Jugador::vivos() == jugadores; }, 20000)) << vlc::Jugador::vivos();
  EXPECT_FALSE(r().reproduciendo());
}

// A box that shows one colour only: no picture left in it.
bool liso(const Caja& c) {
  const auto p = captura::pantalla(c.x + 2, c.y + 2, std::max(1, c.w - 4), std::max(1, c.h - 4));
  return !p.empty() && std::all_of(p.begin(), p.end(), [&](unsigned long x) { return x == p[0]; });
}

// A channel removed from its cell leaves no picture behind, and leaving the multiview leaves
// no stopped picture in the main window and says what happened. Under a compositor too, which
// keeps every window's last pixels when nothing draws over them.
class MultivistaSale : public Recuadro, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    Recuadro::TearDown();
    compositor_.parar();
  }
  Compositor compositor_;
};

TEST_P(MultivistaSale, QuitarYSalirNoDejanCuadrosViejos) {
  if (GetParam()) {
    ASSERT_TRUE(compositor_.arrancar());
  }
  auto c0 = canal(0), c1 = canal(1);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  ASSERT_TRUE(se_mueve([&] { return caja_de(video()); }));
  const int jugadores = vlc::Jugador::vivos();
  mv().multivista(c0);
  ASSERT_TRUE(bombear_hasta([&] { return !mv().ventana().empty(); }, 20000));
  ASSERT_TRUE(bombear_hasta([&] { return mv().con_jugador(0); }, 15000));
  mv().poner(1, c1);
  ASSERT_TRUE(se_mueve([&] { return caja_de(mv().video(1)); })) << "cell 1 plays";
  ASSERT_TRUE(se_mueve([&] { return caja_de(mv().video(0)); })) << "cell 0 plays";

  mv().quitar(1);
  EXPECT_TRUE(bombear_hasta([&] { return liso(caja_de(mv().video(1))); }, 10000)) << "the removed channel's picture is gone";
  EXPECT_TRUE(se_mueve([&] { return caja_de(mv().video(0)); })) << "the other cell plays on";

  // Leaving: the window goes off the screen at once, but a cell's window is destroyed only
  // once its player has stopped and gone.
  const std::string top = mv().ventana(), celda = mv().video(0);
  int vivos_al_destruir = -1;
  tk::Dueno d;
  d.enlazar(celda, "<Destroy>", [&](const tk::Evento& e) {
    if (e.W == celda) vivos_al_destruir = vlc::Jugador::vivos();
  });
  mv().cerrar();
  ASSERT_TRUE(mv().ventana().empty());
  EXPECT_FALSE(tk::existe(top) && tk::llamar({"winfo", "ismapped", top}).entero()) << "off the screen at once";
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(top); }, 20000)) << "the window goes";
  EXPECT_EQ(vivos_al_destruir, jugadores) << "players still there when the cell's window went";
  // The empty state's words stand in the middle; a stopped picture would fill the band above them.
  const auto banda = [&] {
    Caja c = caja_de(video());
    c.h = std::max(8, c.h / 5);
    return c;
  };
  EXPECT_TRUE(bombear_hasta([&] { return liso(banda()); }, 10000)) << "no stopped picture in the main window";
  EXPECT_EQ(estado(), "Multivista cerrada.");
  EXPECT_FALSE(r().reproduciendo());
}

INSTANTIATE_TEST_SUITE_P(Pantallas, MultivistaSale, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("BajoUnCompositor") : std::string("SinCompositor"); });

TEST_F(SinConexion, UnaSolaConexionNoAbreNiRecuadroNiMultivista) {
  auto c0 = canal(0);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  const int jugadores = vlc::Jugador::vivos();
  std::string visto;
  tk::Temporizador t;
  std::function<void()> cerrar = [&] {
    if (const std::string m = nucleo::modal_abierto(); !m.empty() && tk::llamar({"winfo", "viewable", m}).entero()) {
      visto += modal_texto();
      tk::llamar({"destroy", m});
    }
    t = a->after(20, cerrar);
  };
  t = a->after(20, cerrar);
  pip().pip_abrir(canal(1));
  EXPECT_NE(visto.find("DOS CANALES A LA VEZ"), std::string::npos) << visto;
  EXPECT_NE(visto.find("Tu cuenta permite 1 conexión a la vez y ya está en uso."), std::string::npos) << visto;
  EXPECT_EQ(pip().canal(), nullptr);
  EXPECT_EQ(vlc::Jugador::vivos(), jugadores);
  EXPECT_EQ(r().actual()->id(), c0->id());
  EXPECT_TRUE(r().reproduciendo()) << "the main channel plays on";

  visto.clear();
  a->multivista()->multivista(c0);
  EXPECT_NE(visto.find("VARIOS CANALES A LA VEZ"), std::string::npos) << visto;
  EXPECT_NE(visto.find("Tu cuenta permite una conexión a la vez."), std::string::npos) << visto;
  EXPECT_TRUE(mv().ventana().empty());
  EXPECT_TRUE(r().reproduciendo());
  t.cancelar();
}

// M and the box's speaker tell one sound: with the box heard, M mutes it and the box and the
// status line say so; the box's speaker asked again gives the sound back.
TEST_F(Recuadro, LaTeclaMYElRecuadroDicenLoMismo) {
  auto c0 = canal(0), c1 = canal(1);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  pip().pip_abrir(c1, true);
  ASSERT_TRUE(bombear_hasta([&] { return pip().canal() != nullptr; }, 5000));
  const std::string nombre2 = "Telefe HD";
  a->cfg()->set("hint_player", true);
  const std::string aud = pip().boton("aud");
  auto m = [&] {
    std::string w = tk::llamar({"focus"}).str();
    if (w.empty() || tk::llamar({"winfo", "toplevel", w}).str() != ".") w = ".";
    tk::llamar({"focus", "-force", w});
    tk::actualizar();
    tk::llamar({"event", "generate", w, "<KeyPress>", "-keysym", teclado_x::simbolo(teclas::Donde::ventana, teclas::Que::mudo),
                "-state", static_cast<int>(teclado_x::estado(teclas::Donde::ventana, teclas::Que::mudo))});
    tk::actualizar();
  };
  clic(aud);
  ASSERT_TRUE(pip().se_oye());
  ASSERT_FALSE(pip().caja_muda());

  m();
  EXPECT_TRUE(a->superficie()->silenciado());
  EXPECT_TRUE(pip().caja_muda());
  EXPECT_EQ(tk::llamar({aud, "cget", "-text"}).str(), "🔇") << "the box no longer says it is heard";
  EXPECT_EQ(estado().find("se escucha"), std::string::npos) << estado();
  EXPECT_TRUE(estado().starts_with("Segundo canal: " + nombre2 + " · en silencio")) << estado();

  m();
  EXPECT_FALSE(a->superficie()->silenciado());
  EXPECT_FALSE(pip().caja_muda());
  EXPECT_EQ(tk::llamar({aud, "cget", "-text"}).str(), "🔊");
  EXPECT_EQ(estado(), "Segundo canal: " + nombre2 + " · se escucha (toca 🔊 para silenciarlo)");

  // Muted again, the box's speaker is the way back to hearing the box.
  m();
  ASSERT_TRUE(a->superficie()->silenciado());
  clic(aud);
  EXPECT_TRUE(pip().se_oye() && !a->superficie()->silenciado() && !pip().caja_muda()) << "one click: the box is heard";
  EXPECT_EQ(tk::llamar({aud, "cget", "-text"}).str(), "🔊");
}

// A sentence that belongs to a page or a state leaves the status line when the user leaves
// that page or state, unless something else has been said since; then that stays.
TEST_F(Recuadro, UnaFraseDeUnLugarSeVaAlDejarloSalvoQueSeHayaDichoOtra) {
  auto c0 = canal(0), c1 = canal(1);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  const std::string rechazo(sesion::CUENTA_RECHAZADA);
  // A wrong account typed on the sign-in page.
  const auto rechazada = [&] {
    a->navegacion()->ir(Seccion::conexion);
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }));
    nucleo::escribir_cuenta(*a, "otro", "mala");
    ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
    ASSERT_TRUE(bombear_hasta([&] { return estado() == rechazo; }, 30000)) << estado();
  };
  const auto al_vivo = [&] {
    gestos::clic(a->esqueleto()->rail().boton(Seccion::vivo)->fila);
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::vivo; }));
  };
  const std::string mover = "Recuadro: flechas para moverlo · + / − tamaño · Enter listo · Esc cancelar";
  struct Caso {
    const char* nombre;
    std::function<void()> decir;
    std::string dicho;
    std::function<void()> despues;  // may say something else
    std::function<void()> dejar;
    std::string queda;
  };
  const std::vector<Caso> casos = {
      {"the refused sign-in, leaving its page", rechazada, rechazo, {}, al_vivo, ""},
      {"the refused sign-in, the volume said since", rechazada, rechazo, [&] { a->superficie()->cambiar_vol(-5); },
       al_vivo, "Volumen: "},
      {"the box's move mode, left by Escape",
       [&] {
         if (!pip().canal()) pip().pip_abrir(c1, true);
         ASSERT_TRUE(bombear_hasta([&] { return pip().canal() != nullptr; }, 5000));
         ASSERT_TRUE(fila_video("Mover o achicar el recuadro (flechas)"));
         ASSERT_TRUE(bombear_hasta([&] { return pip().modo_mover(); }, 5000));
       },
       mover, {},
       [&] {
         tk::llamar({"focus", "-force", video()});
         tk::actualizar();
         xdotool({"key", "Escape"});
         ASSERT_TRUE(bombear_hasta([&] { return !pip().modo_mover(); }, 10000));
       },
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_NO_FATAL_FAILURE(c.decir());
    ASSERT_EQ(estado(), c.dicho);
    if (c.despues) c.despues();
    ASSERT_NO_FATAL_FAILURE(c.dejar());
    tk::actualizar();
    if (c.queda.empty())
      EXPECT_TRUE(bombear_hasta([&] { return estado() != c.dicho; }, 3000)) << estado();
    else
      EXPECT_TRUE(estado().starts_with(c.queda)) << estado();
  }
}
