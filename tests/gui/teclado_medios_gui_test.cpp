// The keyboard alone in the real window playing from the loopback live server, on a bare display:
// keys typed through the X server reach the multiview after its channel picker has filled a
// cell and after a cell's menu, the ENVIAR A… window after a click inside it, a film started
// with the mouse, and the sound and the wheel of the corner box.
#include "ventana_medios.h"

#include "app/config.h"
#include "app/constantes.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/controles.h"
#include "servicio/ventana/trailer.h"
#include "ui/barra_superior.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/lista.h"
#include "ui/rail.h"

#include "fakes/udp_falso.h"
#include "gui/emergentes_por_dentro.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/superficie.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tecla_tabla.h"
#include "tv/ventana/envio_tv.h"
#include "ui/emergentes.h"
#include "gui/pip_por_dentro.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using procesos::xdotool;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;
using teclado_x::teclear;

fakes::OpcionesXtream panel_con_peliculas() {
  fakes::OpcionesXtream op;
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 2;
  op.catalogo.series = 0;
  return op;
}

// The widget under `raiz` that shows `texto`, on screen; "" when none.
std::string con_texto(const std::string& raiz, const std::string& texto) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    const std::string w = h.str();
    try {
      if (tk::llamar({w, "cget", "-text"}).str() == texto && tk::mapeado(w)) return w;
    } catch (const tk::Error&) {
    }
    if (std::string r = con_texto(w, texto); !r.empty()) return r;
  }
  return {};
}

class TecladoMedios : public VentanaMedios {
 protected:
  explicit TecladoMedios(fakes::OpcionesXtream panel = panel_vivo(4, 4)) : VentanaMedios(std::move(panel)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    // The welcome dialog would come in the middle and take the keyboard.
    a->cfg()->set("bienvenida_ok", true);
  }
  Emergentes& em() { return *a->emergentes(); }
  // M typed while the multiview holds the keyboard leaves the hidden main player's sound alone.
  void m_sin_llegar_al_principal() {
    const bool mudo_antes = a->superficie()->silenciado();
    teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mudo);
    nucleo::bombear_durante(300);
    EXPECT_EQ(a->superficie()->silenciado(), mudo_antes) << "M reached the hidden main player";
  }
  // Typed in the main window the same key mutes it, and again gives the sound back: the key
  // above was the one that mutes.
  void m_en_el_principal() {
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    const bool mudo_antes = a->superficie()->silenciado();
    for (const bool mudo : {!mudo_antes, mudo_antes}) {
      teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mudo);
      EXPECT_TRUE(bombear_hasta([&] { return a->superficie()->silenciado() == mudo; })) << "M in the main window";
    }
  }
  // A click of the pointer in the middle of `w`, through the X server.
  static void clic_x(const std::string& w) {
    tk::actualizar();
    const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
    xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
             "click", "1"});
  }
  fakes::RespondedorUdp mudo{[](const std::string&) { return std::vector<std::string>{}; }};
};

class TecladoPeliculas : public TecladoMedios {
 protected:
  TecladoPeliculas() : TecladoMedios(panel_con_peliculas()) {}
  // The films wall drawn, with the keyboard in the main window.
  void abrir_muro() {
    Navegacion& nav = *a->navegacion();
    nav.ir(Seccion::peliculas);
    const auto& lista = *a->esqueleto()->browse().lista_items();
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      return nav.seccion() == Seccion::peliculas && nav.datos().at(Seccion::peliculas).cargado && !nav.lista_mostrada().entradas.empty() &&
             !lista.pendiente();
    }, 30000));
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
  // Return on the first category, then on its first film, opens the film's card.
  void abrir_ficha() {
    ASSERT_NO_FATAL_FAILURE(abrir_muro());
    const auto abierta = [&] { return !con_texto(ficha(), "▶  REPRODUCIR").empty(); };
    teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::primero);
    teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::aceptar);
    if (!bombear_hasta(abierta, 3000)) {
      ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
      teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::aceptar);
    }
    ASSERT_TRUE(bombear_hasta(abierta, 20000)) << a->controles()->zona_lista();
    ASSERT_TRUE(a->detalle()->item_abierto());
  }
  const std::string& ficha() const { return a->esqueleto()->browse().f_detalle(); }
  // The card's button that shows `texto` wears the keyboard's ring.
  bool anillo(const std::string& texto) const {
    const std::string w = con_texto(ficha(), texto);
    return !w.empty() && tk::llamar({w, "cget", "-highlightbackground"}).str() == app::C["blanco"];
  }
};

}  // namespace

// The picker of an empty cell takes the keyboard and gives it back to the multiview when a
// channel is chosen: Escape typed then leaves the multiview, and M does not reach the main player.
TEST_F(TecladoMedios, LaMultivistaSigueConElTecladoTrasElSelector) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Multivista& mv = *a->multivista();
  mv.multivista(canal(0));
  ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && tk::mapeado(mv.ventana()); }, 20000));
  const std::string multi = mv.ventana();
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();

  clic_x(mv.video(1));
  ASSERT_TRUE(bombear_hasta([&] {
    auto s = EmergentesPorDentro::selector(em());
    return s && tk::mapeado(s->top) && con_teclado(s->top);
  }, 20000)) << donde_teclado();
  auto s = EmergentesPorDentro::selector(em());
  const auto c = canal(1);
  tk::llamar({"set", s->var, c->nombre()});
  ASSERT_TRUE(bombear_hasta([&] { return !s->filas.empty() && s->filas.front().first->id() == c->id(); }, 20000));
  teclear({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(s->top); })) << "Return chose the channel";
  ASSERT_TRUE(bombear_hasta([&] { return mv.canal(1) && mv.canal(1)->id() == c->id(); }));
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();

  m_sin_llegar_al_principal();
  teclear({"Escape"});
  EXPECT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); })) << "Escape left the multiview; " << donde_teclado();
  m_en_el_principal();
}

// A cell's right-click menu takes the keyboard and gives it back to the multiview however it
// closes, by Escape or by its "Quitar de la multivista": M typed then does not reach the main
// player, and Escape leaves the multiview.
TEST_F(TecladoMedios, LaMultivistaSigueConElTecladoTrasElMenuDeUnCuadro) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Multivista& mv = *a->multivista();
  mv.multivista(canal(0));
  ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && tk::mapeado(mv.ventana()); }, 20000));
  const std::string multi = mv.ventana();
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();
  // A second channel, so that a cell can be taken away.
  mv.poner(1, canal(1));
  ASSERT_TRUE(mv.canal(1));
  for (const bool quitar : {false, true}) {
    SCOPED_TRACE(quitar ? "Quitar de la multivista" : "Escape");
    tk::actualizar();
    const auto e = [&](const char* q) { return tk::llamar({"winfo", q, mv.video(0)}).entero(); };
    xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
             "click", "3"});
    std::string menu;
    ASSERT_TRUE(bombear_hasta([&] {
      menu = em().ultimo_menu();
      return em().menu_abierto() && tk::mapeado(menu) && con_teclado(menu);
    }, 20000)) << donde_teclado();
    if (quitar) {
      const std::string fila = con_texto(menu, "Quitar de la multivista");
      ASSERT_FALSE(fila.empty());
      clic_x(fila);
      ASSERT_TRUE(bombear_hasta([&] { return !mv.canal(0); })) << "the cell was emptied";
    } else {
      teclear({"Escape"});
    }
    ASSERT_TRUE(bombear_hasta([&] { return !em().menu_abierto(); }));
    EXPECT_FALSE(mv.ventana().empty()) << "the key that closed the menu also left the multiview";
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();
    m_sin_llegar_al_principal();
  }
  teclear({"Escape"});
  EXPECT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); })) << "Escape left the multiview; " << donde_teclado();
  m_en_el_principal();
}

// Each click on "Buscar de nuevo" rebuilds the window's rows under the pointer; Escape typed
// afterwards still closes it.
TEST_F(TecladoMedios, EnviarACierraConEscapeTrasUnClicDentro) {
  EnvioTv& e = *a->envio_tv();
  auto d = e.destinos();
  d.tv.difusion = "127.0.0.1";
  d.tv.puerto = mudo.puerto();
  d.tv.ms = 300;
  d.mdns = {"127.0.0.1", mudo.puerto(), 0};
  d.mdns_ms = 300;
  d.ssdp = {"127.0.0.1", mudo.puerto(), 0};
  d.ssdp_ms = 300;
  e.poner_destinos(d);
  for (int vez = 0; vez < 5; ++vez) {
    SCOPED_TRACE("vez " + std::to_string(vez));
    e.ventana_enviar_tv(canal(0));
    ASSERT_TRUE(bombear_hasta([&] { return !e.ventana().empty() && tk::mapeado(e.ventana()); }, 10000));
    const std::string top = e.ventana();
    std::string otra;
    ASSERT_TRUE(bombear_hasta([&] {
      const std::string pie = top + ".pie";
      if (!tk::existe(pie)) return false;
      const auto hijos = tk::llamar({"winfo", "children", pie}).elementos();
      if (hijos.empty() || !tk::mapeado(hijos.at(0).str())) return false;
      otra = hijos.at(0).str();
      return true;
    }, 15000)) << "the search ended with its button";
    clic_x(otra);
    // The click's window holds the keyboard again once its rows are rebuilt (a window manager
    // gives it with its own delay).
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(top); }, 10000)) << donde_teclado();
    teclear({"Escape"});
    EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(top); }, 10000)) << donde_teclado();
    if (tk::existe(top)) tk::llamar({"destroy", top});
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
}

// A film started with the mouse, by its card's ▶ REPRODUCIR: Right typed next skips ahead in
// it, as after a start by the keyboard, with no click on the video first.
TEST_F(TecladoPeliculas, LasTeclasDeLaPeliculaSirvenTrasEmpezarConElMouse) {
  Navegacion& nav = *a->navegacion();
  const auto& lista = *a->esqueleto()->browse().lista_items();
  ASSERT_NO_FATAL_FAILURE(abrir_muro());
  const ItemCatalogo peli = *nav.lista_mostrada().entradas.at(0).it;
  tk::llamar({"event", "generate", lista.cv(), "<Button-1>", "-x", 80, "-y", 100});
  const std::string card = a->esqueleto()->browse().f_detalle();
  std::string jugar;
  ASSERT_TRUE(bombear_hasta([&] { return !(jugar = con_texto(card, "▶  REPRODUCIR")).empty(); }, 20000));
  clic_x(jugar);
  ASSERT_TRUE(reproduciendo(peli)) << estado();
  ASSERT_TRUE(bombear_hasta([&] {
    auto& j = *r().jugador();
    return !r().vlc_ocupado() && j.longitud() > 0 && j.tiempo() > 0;
  }, 30000));
  const int64_t antes = r().jugador()->tiempo();
  ASSERT_LT(antes, 15000);
  // Playing on by itself the film never gets ahead of the clock; the skip puts it 10 s ahead.
  const auto t0 = std::chrono::steady_clock::now();
  const auto adelanto = [&] {
    const auto pasado = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    return r().jugador()->tiempo() - antes - pasado.count();
  };
  teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::adelantar);
  EXPECT_TRUE(bombear_hasta([&] { return !r().vlc_ocupado() && adelanto() > 5000; }, 10000))
      << "Right did not skip ahead: at " << r().jugador()->tiempo() << " ms; " << donde_teclado();
}

// With the corner box heard, M mutes the box; the wheel over its handle sizes the box and
// leaves the window's volume alone.
TEST_F(TecladoMedios, ElRecuadroSeSilenciaConMYSuRuedaNoTocaElVolumen) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Pip& pip = *a->pip();
  pip.pip_abrir(canal(1), true);
  ASSERT_TRUE(bombear_hasta([&] { return pip.primera_imagen_ms().has_value(); }, 45000)) << pip.aviso();
  PipPorDentro(pip).pip_audio();
  ASSERT_TRUE(pip.se_oye());
  EXPECT_FALSE(pip.caja_muda());
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mudo);
  ASSERT_TRUE(bombear_hasta([&] { return a->superficie()->silenciado(); }));
  EXPECT_TRUE(pip.caja_muda()) << "the box heard stayed loud after M";
  teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mudo);
  ASSERT_TRUE(bombear_hasta([&] { return !a->superficie()->silenciado(); }));
  EXPECT_FALSE(pip.caja_muda());

  const int vol = a->superficie()->volumen();
  const double tam = a->cfg()->get("pip_tam", 0.32).get<double>();
  tk::actualizar();
  const std::string h = pip.boton("mover");
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, h}).entero(); };
  xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
           "click", "4"});
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("pip_tam", 0.32).get<double>() != tam; })) << "the wheel sized the box";
  nucleo::bombear_durante(200);
  EXPECT_EQ(a->superficie()->volumen(), vol) << "the wheel over the box changed the window's volume";
}

// Three wheel steps at once over the box's handle, then over its picture, each way: the box
// changes size and the window's volume stays, though the box shrinks from under the pointer.
TEST_F(TecladoMedios, LaRuedaSobreElRecuadroSoloCambiaSuTamano) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Pip& pip = *a->pip();
  pip.pip_abrir(canal(1), true);
  ASSERT_TRUE(bombear_hasta([&] { return pip.primera_imagen_ms().has_value(); }, 45000)) << pip.aviso();
  const int vol = a->superficie()->volumen();
  for (const std::string donde : {"mover", "imagen"}) {
    for (const char* boton : {"5", "4"}) {
      SCOPED_TRACE(donde + ", botón " + boton);
      tk::actualizar();
      const std::string w = donde == "mover" ? pip.boton("mover") : pip.video2();
      const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
      const double tam = a->cfg()->get("pip_tam", 0.32).get<double>();
      xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
               "click", "--repeat", "3", "--delay", "80", boton});
      ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("pip_tam", 0.32).get<double>() != tam; })) << "the wheel sized the box";
      nucleo::bombear_durante(400);
      EXPECT_EQ(a->superficie()->volumen(), vol) << "a wheel step over the box changed the window's volume";
      // The next turn of the wheel starts afresh.
      nucleo::bombear_durante(700);
    }
  }
}

// A film's card by the keyboard alone: it opens with a ring on its first button, Right walks
// the ring through its buttons,
// Return on "+ MI LISTA" adds the film to the list, Space on "Tráiler" asks for its trailer,
// and Left from the first button leaves the card as before.
TEST_F(TecladoPeliculas, LosBotonesDeLaFichaSeAlcanzanConElTeclado) {
  ASSERT_NO_FATAL_FAILURE(abrir_ficha());
  const std::string card = ficha();
  const app::Json peli = *a->detalle()->item_abierto();
  ASSERT_FALSE(a->memoria()->es_fav(peli));
  // The card has the keyboard as it opens, and shows it: its first button is ringed.
  ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::detalle);
  ASSERT_TRUE(bombear_hasta([&] { return anillo("▶  REPRODUCIR"); }))
      << "the ring is on the first button; at " << a->detalle()->cursor_teclado() << "; " << donde_teclado();
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
  ASSERT_TRUE(bombear_hasta([&] { return anillo("+ MI LISTA"); }));
  EXPECT_FALSE(anillo("▶  REPRODUCIR"));
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::aceptar);
  EXPECT_TRUE(bombear_hasta([&] { return a->memoria()->es_fav(peli); })) << "Return added the film to the list";
  EXPECT_FALSE(r().actual()) << "Return on the button did not play the film";
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
  ASSERT_TRUE(bombear_hasta([&] { return anillo("🎬  Tráiler"); }));
  const std::string antes = estado();
  teclado_x::pulsar(teclas::Donde::boton, teclas::Que::pulsar);
  EXPECT_TRUE(bombear_hasta([&] { return a->trailer()->mostrando() || estado() != antes; }, 20000))
      << "Space asked for the trailer; " << estado();
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  for (int i = 0; i < 3; ++i) teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::izquierda);
  EXPECT_TRUE(bombear_hasta([&] { return a->detalle()->cursor_teclado() < 0 && con_texto(card, "▶  REPRODUCIR").empty(); }))
      << "Left from the first button left the card";
}

// The keyboard taken away from an open card by Tab and brought back by Tab or Shift+Tab shows
// itself in the card at once: its first button is ringed again, with no Right typed.
TEST_F(TecladoPeliculas, LaFichaMuestraElTecladoAlVolverAElla) {
  ASSERT_NO_FATAL_FAILURE(abrir_ficha());
  const Controles& c = *a->controles();
  ASSERT_TRUE(bombear_hasta([&] { return anillo("▶  REPRODUCIR"); }));
  for (const bool atras : {false, true}) {
    SCOPED_TRACE(atras ? "Shift+Tab" : "Tab");
    const std::string tecla = atras ? teclado_x::tab_atras() : teclado_x::tab();
    teclear({tecla.c_str()});
    ASSERT_TRUE(bombear_hasta([&] { return c.zona() != teclado::Zona::contenido; })) << donde_teclado();
    EXPECT_TRUE(bombear_hasta([&] { return !anillo("▶  REPRODUCIR"); })) << "the card kept its ring without the keyboard";
    for (int i = 0; i < 8 && c.zona() != teclado::Zona::contenido; ++i) {
      teclear({tecla.c_str()});
      nucleo::bombear_durante(150);
    }
    ASSERT_EQ(c.zona(), teclado::Zona::contenido);
    ASSERT_EQ(c.zona_lista(), teclado::ZonaLista::detalle);
    EXPECT_TRUE(bombear_hasta([&] { return anillo("▶  REPRODUCIR"); }))
        << "back in the card, the ring is on its first button; at " << a->detalle()->cursor_teclado();
  }
  // And the ring shown goes on from there: one Right reaches the second button.
  teclado_x::pulsar(teclas::Donde::zonas, teclas::Que::derecha);
  EXPECT_TRUE(bombear_hasta([&] { return anillo("+ MI LISTA"); }));
}

// On the live page with a channel playing, Tab goes round as the page reads: the rail, the
// search box, the top bar, the categories, the channel list and the player's bar under the
// picture, and Shift+Tab the other way; at every stop exactly one ring shows where the keyboard
// is.
TEST_F(TecladoMedios, TabRecorreElRailLasListasYElReproductor) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Navegacion& nav = *a->navegacion();
  const PaginaBrowse& b = a->esqueleto()->browse();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return nav.seccion() == Seccion::vivo && nav.datos().at(Seccion::vivo).cargado && !b.lista_items()->pendiente() &&
           tk::mapeado(b.col_cat());
  }, 30000));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  const Controles& c = *a->controles();
  const BarraSuperior& barra = a->esqueleto()->barra();
  const Rail& rail = a->esqueleto()->rail();
  // Each stop with the ring that shows it; the stops whose ring shows now.
  const std::vector<std::pair<std::string, std::function<bool()>>> anillos = {
      {"rail", [&] {
         for (const auto& [s, btn] : rail.botones())
           if (tk::llamar({btn.fila, "cget", "-highlightbackground"}).str() == app::C["rojo"]) return true;
         return false;
       }},
      {"buscar", [&] { return tk::llamar({"focus"}).str() == barra.e_buscar(); }},
      {"barra", [&] { return barra.cursor() >= 0; }},
      {"reproductor", [&] {
         const std::string w = c.boton_teclado();
         return !w.empty() && tk::llamar({w, "cget", "-highlightbackground"}).str() == app::C["blanco"];
       }},
      {"categorias", [&] { return b.lista_cat()->teclado() && b.lista_cat()->seleccion() >= 0; }},
      {"canales", [&] { return b.lista_items()->teclado() && b.lista_items()->seleccion() >= 0; }},
  };
  const auto con_anillo = [&] {
    std::vector<std::string> r;
    for (const auto& [n, f] : anillos)
      if (f()) r.push_back(n);
    return r;
  };
  const auto paso = [&](const char* tecla) {
    teclear({tecla});
    nucleo::bombear_durante(150);
    tk::actualizar(true);
    // Two rings read "a+b", none "-".
    std::string r;
    for (const std::string& n : con_anillo()) r += (r.empty() ? "" : "+") + n;
    return r.empty() ? std::string("-") : r;
  };
  for (int i = 0; i < 8 && c.zona() != teclado::Zona::rail; ++i) paso(teclado_x::tab().c_str());
  ASSERT_EQ(c.zona(), teclado::Zona::rail);
  ASSERT_EQ(con_anillo(), std::vector<std::string>{"rail"});
  std::vector<std::string> ida{"rail"};
  for (int i = 0; i < 8; ++i) {
    ida.push_back(paso(teclado_x::tab().c_str()));
    if (ida.back() == "rail") break;
  }
  const std::vector<std::string> esperada = {"rail", "buscar", "barra", "categorias", "canales", "reproductor", "rail"};
  EXPECT_EQ(ida, esperada);
  std::vector<std::string> vuelta{"rail"};
  for (int i = 0; i < 8; ++i) {
    vuelta.push_back(paso(teclado_x::tab_atras().c_str()));
    if (vuelta.back() == "rail") break;
  }
  EXPECT_EQ(vuelta, std::vector<std::string>(esperada.rbegin(), esperada.rend()));
}

// Back into the channel list by Tab round the zones or by Shift+Tab, the ring lands on the row
// the user was on: the channel playing while no row had held the ring, then the row the arrows
// last reached, never the list's first row.
TEST_F(TecladoMedios, AlVolverALaListaDeCanalesElAnilloCaeEnSuFila) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(2)));
  Navegacion& nav = *a->navegacion();
  const PaginaBrowse& b = a->esqueleto()->browse();
  const ui::Lista& lista = *b.lista_items();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return nav.seccion() == Seccion::vivo && nav.datos().at(Seccion::vivo).cargado && !lista.pendiente() &&
           tk::mapeado(b.col_cat());
  }, 30000));
  const auto fila_de = [&](std::string_view id) {
    const auto its = nav.shown_items();
    for (std::size_t i = 0; i < its.size(); ++i)
      if (its[i]->id() == id) return static_cast<long>(i);
    return -1L;
  };
  const long sonando = fila_de(canal(2)->id());
  ASSERT_GT(sonando, 0) << "the channel playing is on a row past the first";
  ASSERT_GE(lista.cuantos(), sonando + 2);
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  const Controles& c = *a->controles();
  const auto pulsar = [&](const std::string& k) {
    teclear({k.c_str()});
    nucleo::bombear_durante(150);
    tk::actualizar(true);
  };
  // From the rail, `k` until the channel list holds the keyboard; the row it rings, -1 for none.
  const auto entrar = [&](const std::string& k) {
    for (int i = 0; i < 8 && c.zona() != teclado::Zona::rail; ++i) pulsar(teclado_x::tab());
    if (c.zona() != teclado::Zona::rail) return -2L;
    for (int i = 0; i < 8 && !(lista.teclado() && c.zona_lista() == teclado::ZonaLista::items); ++i) pulsar(k);
    return lista.teclado() && c.zona_lista() == teclado::ZonaLista::items ? lista.seleccion() : -1L;
  };
  struct Caso {
    const char* como;
    std::string tecla;
  };
  const std::vector<Caso> vueltas = {{"Tab", teclado_x::tab()}, {"Shift+Tab", teclado_x::tab_atras()}};
  for (const Caso& v : vueltas) {
    SCOPED_TRACE(v.como);
    EXPECT_EQ(entrar(v.tecla), sonando) << "the ring on the channel playing";
  }
  pulsar(teclado_x::nombre_x(teclas::Donde::zonas, teclas::Que::abajo));
  ASSERT_EQ(lista.seleccion(), sonando + 1) << "Down moved the ring";
  for (const Caso& v : vueltas) {
    SCOPED_TRACE(std::string(v.como) + " after Down");
    EXPECT_EQ(entrar(v.tecla), sonando + 1) << "the ring on the row Down reached";
  }
}
