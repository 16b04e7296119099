// Every way into a rail page, in the real main window against the fake panel with real
// decoding: from each state a user leaves (a live channel, a film or an episode playing, a
// paused channel, a channel or an episode stopped with the bar's button, the multiview, the
// mask, the columns hidden with their button, full screen) a click on each rail entry shows
// that page with its columns, its control bar (with a film's buttons only while one is loaded)
// and its content or its empty state, and the live picture where it lay, read back from the
// screen.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "catalogo/seccion.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/captura.h"
#include "gui/gestos.h"
#include "gui/tecla_tabla.h"
#include "inicio/ventana/detalle.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "ventana_medios.h"

#include <algorithm>
#include <optional>
#include <string>

using nucleo::bombear_hasta;
using teclas::Donde;
using teclas::Que;

namespace {

enum class Desde {
  vivo,
  pelicula,
  episodio,
  pausa,
  detenido,
  episodio_detenido,
  multivista,
  mascara,
  sin_paneles,
  pantalla_completa
};

const char* nombre(Desde d) {
  switch (d) {
    case Desde::vivo: return "Canal";
    case Desde::pelicula: return "Pelicula";
    case Desde::episodio: return "Episodio";
    case Desde::pausa: return "Pausa";
    case Desde::detenido: return "Detenido";
    case Desde::episodio_detenido: return "EpisodioDetenido";
    case Desde::multivista: return "Multivista";
    case Desde::mascara: return "Mascara";
    case Desde::sin_paneles: return "SinPaneles";
    case Desde::pantalla_completa: return "PantallaCompleta";
  }
  return "";
}

fakes::OpcionesXtream panel_de_paginas() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.cuenta.max_conexiones = 4;
  op.catalogo.canales = 3;
  op.catalogo.peliculas = 2;
  op.catalogo.series = 1;
  return op;
}

class PaginasDelRail : public VentanaMedios, public ::testing::WithParamInterface<Desde> {
 protected:
  PaginasDelRail() : VentanaMedios(panel_de_paginas()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }

  Navegacion& nav() { return *a->navegacion(); }
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }
  bool mapeado(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).entero() == 1; }
  void clic_rail(Seccion s) { gestos::clic(a->esqueleto()->rail().boton(s)->fila); }
  void tecla(Que q) {
    tk::llamar({"focus", "-force", "."});
    tk::actualizar();
    teclado_x::pulsar(Donde::ventana, q);
  }
  void ir(Seccion s) {
    clic_rail(s);
    ASSERT_TRUE(bombear_hasta([&] { return nav().seccion() == s; }, 20000));
  }
  ItemPtr episodio() {
    const auto eps = x.catalogo().episodios(0);
    auto ep = std::make_shared<ItemCatalogo>();
    ep->poner_tipo(TipoItem::episodio);
    ep->poner_id(std::to_string(eps.at(0).id));
    ep->poner_nombre(eps.at(0).titulo);
    ep->poner_extension(eps.at(0).ext);
    ep->poner_serie_id(std::to_string(x.catalogo().entradas(fakes::Seccion::series).at(0).id));
    ep->poner_serie_nombre("Serie");
    return ep;
  }
  // The series wall's first card opened by a click, and its first episode clicked, playing.
  void episodio_de_la_ficha() {
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      return nav().datos().at(Seccion::series).cargado && !nav().lista_mostrada().entradas.empty() && !b().lista_items()->pendiente();
    }, 30000));
    tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
    tk::actualizar();
    ASSERT_TRUE(a->detalle()->item_abierto());
    const auto& eps = a->detalle()->episodios();
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      return eps && !eps->pendiente() && eps->cuantos() > 0 && tk::llamar({"winfo", "width", eps->cv()}).entero() > 1;
    }, 60000));
    tk::llamar({"event", "generate", eps->cv(), "<Button-1>", "-x", 100, "-y", eps->alto_fila() / 2});
    tk::actualizar();
    ASSERT_TRUE(r().actual() && r().actual()->tipo() == TipoItem::episodio);
    ASSERT_TRUE(reproduciendo(r().actual())) << estado();
  }
  // The live picture, once the channel's band over it has gone.
  std::optional<captura::Encuadre> imagen() {
    return a->senal()->banda_visible() ? std::nullopt : captura::encuadre(b().video());
  }
  // A live channel playing on the live page, its picture read where it lies.
  void canal_en_pantalla() {
    ASSERT_NO_FATAL_FAILURE(ir(Seccion::vivo));
    if (!(r().reproduciendo() && r().actual() && r().actual()->tipo() == TipoItem::vivo)) {
      ASSERT_NO_FATAL_FAILURE(reproducir(canal(0), 90000));
    }
    std::optional<captura::Encuadre> lugar;
    ASSERT_TRUE(bombear_hasta([&] {
      // The channel's band lies over the picture and goes by itself after 4 s: put away at
      // once, it is not waited out again before every page of every row.
      if (a->senal()->banda_visible()) a->senal()->banda_ocultar();
      lugar = imagen();
      return lugar && lugar->centrado();
    }, 30000)) << (lugar ? ::testing::PrintToString(*lugar) : std::string("no picture"));
  }

  // The state the user leaves, made again before each page.
  void entrar(Desde d) {
    switch (d) {
      case Desde::vivo:
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        break;
      case Desde::pelicula:
        ASSERT_NO_FATAL_FAILURE(ir(Seccion::peliculas));
        ASSERT_NO_FATAL_FAILURE(reproducir(pelicula_que([](const fakes::EntradaXtream&) { return true; })));
        break;
      case Desde::episodio:
        ASSERT_NO_FATAL_FAILURE(ir(Seccion::series));
        ASSERT_NO_FATAL_FAILURE(reproducir(episodio()));
        break;
      case Desde::sin_paneles:
        // As the user gets there: from a channel playing, the columns hidden, the series card
        // opened by a click, and an episode of its list clicked.
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        ASSERT_NO_FATAL_FAILURE(ir(Seccion::series));
        if (nav().paneles()) {
          nav().toggle_paneles();
          ASSERT_FALSE(nav().paneles());
        }
        ASSERT_NO_FATAL_FAILURE(episodio_de_la_ficha());
        break;
      case Desde::pausa:
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        tecla(Que::play_pausa);
        ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && !r().vlc_ocupado(); }, 20000)) << estado();
        break;
      case Desde::detenido:
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        gestos::clic(a->esqueleto()->arbol().barra_ctrl()->btn_stop()->ruta());
        ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && !r().vlc_ocupado(); }, 20000)) << estado();
        break;
      case Desde::episodio_detenido:
        // Played from the series card by a click, then stopped with the bar's button.
        ASSERT_NO_FATAL_FAILURE(ir(Seccion::series));
        ASSERT_NO_FATAL_FAILURE(episodio_de_la_ficha());
        gestos::clic(a->esqueleto()->arbol().barra_ctrl()->btn_stop()->ruta());
        ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && !r().vlc_ocupado(); }, 20000)) << estado();
        break;
      case Desde::multivista: {
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        auto& mv = *a->multivista();
        mv.multivista(r().actual());
        ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && mv.con_jugador(0); }, 30000)) << estado();
        const std::string top = mv.ventana();
        tk::llamar({"focus", "-force", top});
        tk::actualizar();
        procesos::xdotool({"key", "Escape"});
        ASSERT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); }, 10000));
        break;
      }
      case Desde::mascara: {
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        tecla(Que::mascara);
        auto* s = a->superficie();
        ASSERT_TRUE(bombear_hasta([&] { return s->mascara() && mapeado(s->mascara()->top()); }, 20000)) << estado();
        tk::llamar({"focus", "-force", s->mascara()->top()});
        tk::actualizar();
        teclado_x::pulsar(Donde::mascara, Que::volver);
        ASSERT_TRUE(bombear_hasta([&] { return s->mascara() == nullptr; }, 10000));
        break;
      }
      case Desde::pantalla_completa: {
        ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
        auto* s = a->superficie();
        tecla(Que::pantalla_completa);
        ASSERT_TRUE(bombear_hasta([&] { return s->fullscreen(); }, 10000));
        // A second key within the toggle's guard would be dropped: Escape waits for the mode.
        ASSERT_TRUE(bombear_hasta([&] { return mapeado(b().video()) && !a->senal()->banda_visible(); }, 10000));
        nucleo::bombear_durante(400);
        tecla(Que::escape);
        ASSERT_TRUE(bombear_hasta([&] { return !s->fullscreen(); }, 10000));
        break;
      }
    }
  }

  // What the page `s` shows, one failure at a time; "" when all holds.
  std::string que_falta(Seccion s, Desde d, bool con_imagen = true) {
    const Arbol& ar = a->esqueleto()->arbol();
    if (nav().seccion() != s) return "another section";
    if (!mapeado(a->esqueleto()->rail().marco())) return "no rail";
    // The bar: while a title is loaded, and on the live page always (its volume and columns).
    const bool barra = r().actual() != nullptr || s == Seccion::vivo;
    if (mapeado(ar.ctrl()) != barra) return barra ? "no control bar" : "a control bar with nothing loaded";
    if (barra && tk::llamar({"winfo", "height", ar.ctrl()}).entero() < 20) return "a squeezed control bar";
    if (barra) {
      // "↺", "-10s" and "+10s" act on a film or an episode, and only while one is loaded.
      const bool de_pelicula = r().actual() && es_pelicula(*r().actual());
      const BarraCtrl& bc = *ar.barra_ctrl();
      for (const auto& btn : {bc.btn_inicio(), bc.btn_atras(), bc.btn_adel()}) {
        if (mapeado(btn->ruta()) != de_pelicula)
          return de_pelicula ? "a film loaded without \"" + gestos::texto_de(btn->ruta()) + "\" in the bar"
                             : "\"" + gestos::texto_de(btn->ruta()) + "\" in the bar with no film loaded";
      }
    }
    if (es_pagina(s)) {
      const std::string p = s == Seccion::inicio     ? ar.pg_home()
                            : s == Seccion::guia     ? ar.pg_guia()
                            : s == Seccion::conexion ? ar.conexion().pg_conexion()
                                                     : ar.pg_stats();
      if (!mapeado(p) || tk::llamar({"winfo", "width", p}).entero() < 300) return "the page is not on screen";
      return "";
    }
    if (!mapeado(b().pagina())) return "the browse page is not on screen";
    if (nav().vista() != Vista::video) {
      if (!mapeado(b().col_items())) return "no item column";
      if (es_media(s) && !mapeado(b().col_cat())) return "no category column";
      if (tk::llamar({b().lista_items()->cv(), "find", "all"}).elementos().empty()) return "neither items nor an empty text";
      return "";
    }
    if (!mapeado(b().col_video()) || tk::llamar({"winfo", "height", b().col_video()}).entero() < 100) return "no video area";
    // The columns beside the video: hidden by their button only while a title is loaded.
    const bool columnas = nav().paneles() || !r().actual();
    if (mapeado(b().col_items()) != columnas) return columnas ? "no item column" : "columns shown though hidden";
    if (columnas && es_media(s) && !mapeado(b().col_cat())) return "no category column";
    const std::string hint = b().lbl_vid();
    if (r().reproduciendo() || d == Desde::pausa) {
      if (mapeado(hint)) return "the empty-state text over a picture";
      if (!con_imagen) return "";
      // Where it lay: in the middle, the black bands alike on either side.
      const auto e = imagen();
      if (!e) return "no picture";
      if (!e->centrado()) return "the picture off the middle: " + ::testing::PrintToString(*e);
      return "";
    }
    if (!mapeado(hint)) return "no empty-state text";
    const std::string esperado =
        r().actual() ? Reproductor::nombre_ver(*r().actual()) + "\nPulsa " + teclas::nombre(Que::play_pausa) + " para verlo"
                     : std::string("Elige un canal para comenzar");
    if (gestos::texto_de(hint) != esperado) return "the empty state says \"" + gestos::texto_de(hint) + "\"";
    // Drawn where the user sees it, not mapped under the video's own window: more than one
    // colour in its box.
    auto medida = [&](const char* m) { return tk::llamar({"winfo", m, hint}).entero(); };
    const auto caja = captura::pantalla(medida("rootx"), medida("rooty"), medida("width"), medida("height"));
    if (std::all_of(caja.begin(), caja.end(), [&](unsigned long p) { return p == caja.front(); }))
      return "the empty-state text is not drawn on screen";
    return "";
  }
};

TEST_P(PaginasDelRail, CadaPaginaMuestraSusColumnasSuBarraYSuContenido) {
  const Desde d = GetParam();
  for (const auto& [s, boton] : a->esqueleto()->rail().botones()) {
    SCOPED_TRACE(std::string(nombre(d)) + " to " + std::string(palabra(s)));
    ASSERT_NO_FATAL_FAILURE(entrar(d));
    clic_rail(s);
    std::string falta;
    EXPECT_TRUE(bombear_hasta([&] {
      falta = que_falta(s, d);
      return falta.empty();
    }, 20000)) << falta;
    // A page left on screen stays right: no later step of the way in undoes it.
    if (falta.empty()) {
      tk::Dueno reloj;
      bool fin = false;
      reloj.despues(800, [&] { fin = true; });
      while (!fin && falta.empty()) {
        // The layout only: a resize of the frame may redraw the picture a moment later.
        falta = que_falta(s, d, false);
        nucleo::bombear_durante(100);
      }
      EXPECT_EQ(falta, "") << "after a moment";
    }
    if (s == Seccion::conexion) {
      // The connection page is left by the rail as well, for the next state to be made.
      ASSERT_NO_FATAL_FAILURE(ir(Seccion::vivo));
    }
  }
}

// The mask lends the video frame and gives it back; once back, a stop shows its words over the
// frame, not under it.
using TrasLaMascara = PaginasDelRail;
TEST_F(TrasLaMascara, DetenerMuestraElTextoSobreElVideo) {
  ASSERT_NO_FATAL_FAILURE(entrar(Desde::mascara));
  gestos::clic(a->esqueleto()->arbol().barra_ctrl()->btn_stop()->ruta());
  ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && !r().vlc_ocupado(); }, 20000)) << estado();
  std::string falta;
  EXPECT_TRUE(bombear_hasta([&] {
    falta = que_falta(Seccion::vivo, Desde::detenido);
    return falta.empty();
  }, 10000)) << falta;
}

// The columns' key over what is on screen, a paused picture or a film's card: the columns come and
// go beside it, and nothing it shows is taken off the screen and put back (a blink, or a paused
// picture gone black) on the way.
using PanelesSobreLoMostrado = PaginasDelRail;
TEST_F(PanelesSobreLoMostrado, NadaDeLoMostradoSeQuitaDeLaPantalla) {
  enum class Que_ { pausa, ficha };
  for (const Que_ caso : {Que_::pausa, Que_::ficha}) {
    SCOPED_TRACE(caso == Que_::pausa ? "a paused channel" : "a film's card");
    std::string raiz;
    if (caso == Que_::pausa) {
      ASSERT_NO_FATAL_FAILURE(entrar(Desde::pausa));
      raiz = b().col_video();
    } else {
      ASSERT_NO_FATAL_FAILURE(ir(Seccion::peliculas));
      ASSERT_TRUE(bombear_hasta([&] {
        tk::actualizar(true);
        return nav().datos().at(Seccion::peliculas).cargado && !nav().lista_mostrada().entradas.empty() &&
               !b().lista_items()->pendiente();
      }, 30000));
      tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
      ASSERT_TRUE(bombear_hasta([&] {
        return a->detalle()->item_abierto() && mapeado(b().f_detalle() + ".cv.act");
      }, 20000));
      raiz = b().f_detalle();
    }
    tk::actualizar();
    const bool antes = nav().paneles();
    std::vector<std::string> quitados;
    tk::Dueno d;
    d.enlazar("all", "<Unmap>", [&](const tk::Evento& e) {
      if (e.W == raiz || e.W.starts_with(raiz + ".") || raiz.starts_with(e.W + ".")) quitados.push_back(e.W);
    });
    for (int vez = 0; vez < 2; ++vez) {
      tecla(Que::paneles);
      ASSERT_TRUE(bombear_hasta([&] { return nav().paneles() == (vez == 0 ? !antes : antes); }, 10000));
      nucleo::bombear_durante(500);
      EXPECT_EQ(quitados, std::vector<std::string>{}) << "after the key's press " << vez + 1;
      quitados.clear();
      if (caso == Que_::pausa) {
        // The paused picture fills its new size, still in the middle.
        std::string falta;
        EXPECT_TRUE(bombear_hasta([&] {
          falta = que_falta(Seccion::vivo, Desde::pausa);
          return falta.empty();
        }, 10000)) << falta;
      } else {
        EXPECT_TRUE(mapeado(b().f_detalle() + ".cv.act"));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Desde, PaginasDelRail,
                         ::testing::Values(Desde::vivo, Desde::pelicula, Desde::episodio, Desde::pausa, Desde::detenido,
                                           Desde::episodio_detenido, Desde::multivista, Desde::mascara, Desde::sin_paneles,
                                           Desde::pantalla_completa),
                         [](const ::testing::TestParamInfo<Desde>& i) { return std::string(nombre(i.param)); });

}  // namespace
