// Moving over the home in the real window, signed in to the fake panel with thirty new films:
// the arrows carry the focus ring over the hero's buttons and the rows' cards (keeping the
// screen column, bringing the row into view and sliding it), Return acts like a click, Page
// Up/Down, Home and End scroll with the focus following, the wheel (Button-4/5) scrolls in eased
// steps that add up and ends on its target, Shift with the wheel slides the row under the
// pointer, a real pointer movement ends keyboard mode, and a relayout that empties the focused
// row ends it too.
#include "con_inicio.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/navegacion.h"
#include "inicio/ventana/detalle.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "gui/controles_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "reproduccion/teclas.h"
#include "tk/tk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

const Inicio::TarjetaInicio& tarjeta(const std::shared_ptr<Inicio::TarjetaInicio>& t) { return *t; }

class NavegacionInicio : public con_inicio::ConInicio {
 protected:
  void SetUp() override {
    ConInicio::SetUp();
    api.fijar(fakes::ruta_marcador("soccer/chi.1"), fakes::json(con_inicio::liga()));
    std::string pelis = "[";
    for (int i = 1; i <= 30; ++i)
      pelis += (i > 1 ? ", " : "") + std::string(R"({"stream_id": )") + std::to_string(i) + R"(, "name": "Película )" +
               std::to_string(i) + R"(", "category_id": "1", "added": ")" + std::to_string(1000 + i) + R"("})";
    x.programar("get_vod_streams", {.cuerpo = pelis + "]"}, fakes::Vez::siempre);
    entrar();
    if (HasFatalFailure()) return;
    // A window lower than the page, so that the page scrolls.
    tk::llamar({"wm", "geometry", ".", "1100x640"});
    ASSERT_TRUE(bombear_hasta([&] {
      const auto& d = a->navegacion()->datos();
      return por_dentro().estado_hero == inicio::EstadoHero::partido && por_dentro().filas.at(inicio::Fila::peliculas).cards.size() == 24 && d.at(Seccion::series).cargado &&
             !por_dentro().corridas.trabajando && por_dentro().total > alto() + 4 * app::dp(96);
    }, 60000)) << log();
    // The keyboard zone on the content, the main window holding the keyboard.
    ControlesPorDentro::zona(*a->controles()) = teclado::Zona::contenido;
    // The pointer moves over the page: the ring the home showed from its first frame goes, and
    // each case starts without keyboard mode.
    tk::Evento e;
    e.X = e.Y = -7;
    por_dentro().mouse_mov(e);
    ASSERT_FALSE(por_dentro().kb);
  }

  std::string cv() { return por_dentro().cv; }
  int alto() { return tk::llamar({"winfo", "height", por_dentro().cv}).entero(); }
  double vista() { return tk::llamar({por_dentro().cv, "canvasy", 0}).real(); }
  // The key of the keyboard zones' row `que` in the key table.
  void tecla(teclas::Que que) {
    ASSERT_TRUE(nucleo::tecla(".", teclas::patrones(teclas::de(teclas::Donde::zonas, que)).at(0)));
    tk::actualizar();
  }
  // Every scroll and slide chain run to its end.
  void quieto() {
    ASSERT_TRUE(bombear_hasta([&] {
      if (por_dentro().sy_job.pendiente()) return false;
      for (const auto& [k, f] : por_dentro().filas)
        if (f.job.pendiente()) return false;
      return true;
    }, 10000));
  }
  std::array<double, 4> caja(int id) {
    const auto xy = tk::llamar({cv(), "coords", id}).elementos();
    std::array<double, 4> b = {1e9, 1e9, -1e9, -1e9};
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
      b = {std::min(b[0], xy[i].real()), std::min(b[1], xy[i + 1].real()), std::max(b[2], xy[i].real()),
           std::max(b[3], xy[i + 1].real())};
    return b;
  }
  std::string estado(int id) { return tk::llamar({cv(), "itemcget", id, "-state"}).str(); }
  std::string relleno(int id) { return tk::llamar({cv(), "itemcget", id, "-fill"}).str(); }
  // The ring stands 3 pixels around the element's background, and shows.
  void aro_alrededor(int id) {
    ASSERT_EQ(estado(por_dentro()._aro), "normal");
    const auto a = caja(por_dentro()._aro), b = caja(id);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(a[i], b[i] + (i < 2 ? -3 : 3)) << i;
  }
  const Inicio::TarjetaInicio& enfocada() {
    const auto& f = por_dentro().filas.at(por_dentro().foco->fila.value());
    return tarjeta(f.cards.at(static_cast<std::size_t>(por_dentro().foco->i)));
  }
  // A wheel notch with the pointer at (x, y) of the canvas.
  void rueda(bool arriba, int x, int y, unsigned estado = 0) {
    const int rx = tk::llamar({"winfo", "rootx", cv()}).entero() + x, ry = tk::llamar({"winfo", "rooty", cv()}).entero() + y;
    tk::llamar({"event", "generate", cv(), arriba ? "<Button-4>" : "<Button-5>", "-x", x, "-y", y, "-rootx", rx, "-rooty",
                ry, "-state", static_cast<int>(estado)});
  }
};

TEST_F(NavegacionInicio, FlechasLlevanElAroYEnterActua) {
  const auto& btns = por_dentro().hero_btns();
  ASSERT_GE(btns.size(), 2u);
  const int b1 = por_dentro().h.boton(inicio::BotonHero::ver).cuerpo, b2 = por_dentro().h.boton(inicio::BotonHero::mas).cuerpo;

  // The first arrow only turns keyboard mode on, at the hero's first button.
  tecla(teclas::Que::abajo);
  ASSERT_TRUE(por_dentro().kb);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  aro_alrededor(b1);
  EXPECT_EQ(relleno(b1), app::C["rojo_h"]);

  // Along the buttons, without wrapping; the highlight follows.
  tecla(teclas::Que::derecha);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(1)));
  aro_alrededor(b2);
  EXPECT_EQ(relleno(b1), app::C["rojo"]);
  EXPECT_EQ(relleno(b2), app::C["azul_sel"]);
  for (std::size_t i = 0; i < btns.size(); ++i) tecla(teclas::Que::derecha);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(static_cast<int>(btns.size()) - 1)));
  tecla(teclas::Que::izquierda);
  tecla(teclas::Que::izquierda);
  tecla(teclas::Que::izquierda);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));

  // Down to the first row: the card whose centre is nearest to the button's column.
  const auto bb = caja(b1);
  const double cx = (bb[0] + bb[2]) / 2;
  tecla(teclas::Que::abajo);
  quieto();
  ASSERT_EQ(por_dentro().foco->fila, inicio::Fila::en_vivo);
  EXPECT_EQ(relleno(b1), app::C["rojo"]);
  const auto distancia = [&](const Inicio::TarjetaInicio& t) {
    const auto c = caja(Inicio::fondo_de(t));
    return std::abs((c[0] + c[2]) / 2 - cx);
  };
  for (const auto& t : por_dentro().filas.at(inicio::Fila::en_vivo).cards)
    EXPECT_LE(distancia(enfocada()), distancia(tarjeta(t))) << tarjeta(t).key;
  aro_alrededor(Inicio::fondo_de(enfocada()));
  EXPECT_EQ(relleno(Inicio::fondo_de(enfocada())), app::C["bg3"]);

  // Down through the rows that can take the focus, each brought into view with its title.
  const std::vector<inicio::Fila> fs = por_dentro().filas_foco();
  ASSERT_EQ(fs.front(), inicio::Fila::en_vivo);
  for (std::size_t j = 1; j < fs.size(); ++j) {
    const int antes = por_dentro().foco->i;
    const inicio::Fila fila_antes = por_dentro().foco->fila.value();
    tecla(teclas::Que::abajo);
    quieto();
    ASSERT_EQ(por_dentro().foco->fila, fs[j]);
    const auto& f = por_dentro().filas.at(fs[j]);
    EXPECT_LE(vista(), f.y - 46 + 0.5) << inicio::etiqueta(fs[j]);
    EXPECT_GE(vista() + alto(), f.y + f.h + 18 - 0.5) << inicio::etiqueta(fs[j]);
    aro_alrededor(Inicio::fondo_de(enfocada()));
    // The row left behind remembers its card and loses the highlight.
    EXPECT_EQ(por_dentro().filas.at(fila_antes).foco_i, antes);
    EXPECT_EQ(relleno(Inicio::fondo_de(tarjeta(por_dentro().filas.at(fila_antes).cards.at(static_cast<std::size_t>(antes))))), app::C["bg2"]);
  }
  tecla(teclas::Que::abajo);  // from the last row: nothing
  EXPECT_EQ(por_dentro().foco->fila, fs.back());

  // Along the film row to its far end: the row slides so that each card shows whole, and the
  // ring follows the card.
  while (por_dentro().foco->fila != inicio::Fila::peliculas) tecla(teclas::Que::arriba);
  quieto();
  const auto& vod = por_dentro().filas.at(inicio::Fila::peliculas);
  const int L = std::max(por_dentro().W, 640);
  for (int i = 0; i < 30; ++i) tecla(teclas::Que::derecha);
  quieto();
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco{inicio::Fila::peliculas, 23}));
  EXPECT_LT(vod.desliz, 0);
  EXPECT_GE(vod.desliz_exacto, vod.desliz_tope);
  const auto ult = caja(Inicio::fondo_de(enfocada()));
  EXPECT_GE(ult[0], por_dentro().m - 1);
  EXPECT_LE(ult[2], L - por_dentro().m + 1);
  aro_alrededor(Inicio::fondo_de(enfocada()));
  tecla(teclas::Que::derecha);  // the last card: stays
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco{inicio::Fila::peliculas, 23}));

  // Up from the first row goes to the first button and the page's top.
  while (por_dentro().foco->fila.has_value()) tecla(teclas::Que::arriba);
  quieto();
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  EXPECT_EQ(vista(), 0);

  // Return on a film card opens it as a click does.
  while (por_dentro().foco->fila != inicio::Fila::peliculas) tecla(teclas::Que::abajo);
  quieto();
  const std::string key = enfocada().key;
  tecla(teclas::Que::aceptar);
  ASSERT_TRUE(bombear_hasta([&] { return a->detalle()->item_abierto() != nullptr; }));
  EXPECT_EQ("vod:" + (*a->detalle()->item_abierto())["id"].get<std::string>(), key);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(NavegacionInicio, EnterSinModoTecladoSoloLoEnciendeYLuegoActua) {
  tecla(teclas::Que::aceptar);
  ASSERT_TRUE(por_dentro().kb);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::inicio);
  // "Más partidos" opens the sports guide.
  tecla(teclas::Que::derecha);
  tecla(teclas::Que::aceptar);
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  // Off the home, the keys are not the home's.
  tk::Evento e;
  EXPECT_FALSE(ini().tecla(teclas::Que::abajo, e));
}

// The ring the page lights as it shows only says where the keyboard is: the hero goes on
// rotating under it. Once a key has put the ring on a hero button, the rotation holds.
TEST_F(NavegacionInicio, ElAroQueEnciendeLaPaginaNoDetieneElHero) {
  ASSERT_GE(por_dentro().hero.size(), 2u);
  // The pointer rests over the rows, away from the hero, where it would hold the rotation.
  tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", tk::llamar({"winfo", "width", "."}).entero() - 20,
              "-y", tk::llamar({"winfo", "height", "."}).entero() - 20});
  bombear_durante(300);
  a->navegacion()->ir(Seccion::peliculas);
  a->navegacion()->ir(Seccion::inicio);
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro().kb; })) << "the home shows where the keyboard is";
  ASSERT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  std::size_t idx = por_dentro().h_idx;
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_NE(por_dentro().h_idx, idx) << "no key yet: the hero rotates";
  EXPECT_TRUE(por_dentro().kb);

  tecla(teclas::Que::derecha);
  tecla(teclas::Que::izquierda);
  ASSERT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  idx = por_dentro().h_idx;
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_EQ(por_dentro().h_idx, idx) << "the keys put the ring on the hero: it holds";
}

TEST_F(NavegacionInicio, PaginasYExtremos) {
  const int H = alto();
  const double limite = por_dentro().total - H;
  // Without keyboard mode the paging keys only scroll.
  tecla(teclas::Que::pagina_abajo);
  quieto();
  EXPECT_NEAR(vista(), std::min(limite, 0.85 * H), 0.5);
  EXPECT_FALSE(por_dentro().kb);
  tecla(teclas::Que::ultimo);
  quieto();
  EXPECT_NEAR(vista(), limite, 0.5);
  tecla(teclas::Que::primero);
  quieto();
  EXPECT_EQ(vista(), 0);

  // In keyboard mode the focus follows, without sliding or scrolling on its own.
  tecla(teclas::Que::abajo);
  ASSERT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  tecla(teclas::Que::pagina_abajo);
  const double dest = por_dentro().sy_meta;
  quieto();
  EXPECT_NEAR(vista(), dest, 0.5);
  std::optional<inicio::Fila> esperada;
  for (const auto& k : por_dentro().filas_foco())
    if (!esperada && por_dentro().filas.at(k).y - 46 >= dest - 4) esperada = k;
  if (!esperada) esperada = por_dentro().filas_foco().back();
  EXPECT_EQ(por_dentro().foco->fila, esperada);
  EXPECT_EQ(estado(por_dentro()._aro), "normal");

  // End: the last row, at the card it remembers.
  auto& ultima = por_dentro().filas.at(por_dentro().filas_foco().back());
  ultima.foco_i = 2;
  tecla(teclas::Que::ultimo);
  quieto();
  EXPECT_NEAR(vista(), limite, 0.5);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco{ultima.fila, std::min(2, static_cast<int>(ultima.cards.size()) - 1)}));
  // Page Down at the bottom does not move; the focus goes to the first row in view.
  tecla(teclas::Que::pagina_abajo);
  quieto();
  EXPECT_NEAR(vista(), limite, 0.5);
  // Page Up to the top puts the focus on the first button; Home to the default element.
  for (int i = 0; i < 10 && vista() > 0; ++i) {
    tecla(teclas::Que::pagina_arriba);
    quieto();
  }
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  tecla(teclas::Que::ultimo);
  tecla(teclas::Que::primero);
  quieto();
  EXPECT_EQ(vista(), 0);
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(NavegacionInicio, RuedaSumaMuescasYTerminaEnSuMeta) {
  const int H = alto(), paso = app::dp(96);
  const int x = 300, y = H / 2;
  // Three notches down in quick succession: the targets add up and one chain runs.
  rueda(false, x, y);
  EXPECT_DOUBLE_EQ(por_dentro().sy_meta, paso);
  EXPECT_TRUE(por_dentro().sy_job.pendiente());
  rueda(false, x, y);
  rueda(false, x, y);
  EXPECT_DOUBLE_EQ(por_dentro().sy_meta, 3.0 * paso);
  quieto();
  EXPECT_EQ(vista(), 3 * paso);
  rueda(true, x, y);
  quieto();
  EXPECT_EQ(vista(), 2 * paso);

  // A target a pixel and a half away: the chain ends on it instead of stepping for ever by
  // less than the canvas's whole pixel.
  por_dentro().scroll_a(vista() + 1.5);
  quieto();
  EXPECT_NEAR(vista(), 2 * paso + 1.5, 0.5);

  // A running chain whose page grows shorter than its target (a taller window) ends too.
  tecla(teclas::Que::ultimo);
  ASSERT_TRUE(por_dentro().sy_job.pendiente());
  tk::llamar({"wm", "geometry", ".", "1100x900"});
  quieto();
  EXPECT_NEAR(vista(), std::max(0, por_dentro().total - alto()), 0.5);
  tk::llamar({"wm", "geometry", ".", "1100x640"});
  bombear_durante(300);

  // A wheel event away from the canvas is not the home's.
  tk::Evento fuera;
  fuera.X = tk::llamar({"winfo", "rootx", cv()}).entero() - 10;
  fuera.Y = tk::llamar({"winfo", "rooty", cv()}).entero() + 10;
  fuera.delta = -120;
  const double antes = por_dentro().sy_meta;
  EXPECT_FALSE(ini().rueda(fuera));
  EXPECT_EQ(por_dentro().sy_meta, antes);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(NavegacionInicio, ShiftRuedaDeslizaLaFilaBajoElPuntero) {
  auto& vod = por_dentro().filas.at(inicio::Fila::peliculas);
  por_dentro().scroll_a(vod.y - 60);
  quieto();
  const double v0 = vista();
  const int y = static_cast<int>(vod.y + vod.h / 2 - v0);
  const int x0 = static_cast<int>(caja(Inicio::fondo_de(tarjeta(vod.cards.front())))[0]);
  const int paso_carta = ini().tam_de(inicio::TipoTarjeta::poster).ancho + por_dentro().gap;
  // A backward turn brings later cards into view: two cards per notch.
  rueda(false, 300, y, 0x1);
  rueda(false, 300, y, 0x1);
  EXPECT_DOUBLE_EQ(*vod.desliz_destino, std::max(vod.desliz_tope, -4.0 * paso_carta));
  quieto();
  EXPECT_EQ(vista(), v0);  // the page stays
  EXPECT_NEAR(vod.desliz_exacto, *vod.desliz_destino, 1);
  EXPECT_EQ(caja(Inicio::fondo_de(tarjeta(vod.cards.front())))[0], x0 + vod.desliz);
  // Forward: back to the start.
  rueda(true, 300, y, 0x1);
  rueda(true, 300, y, 0x1);
  quieto();
  EXPECT_NEAR(vod.desliz_exacto, 0, 1);
  EXPECT_EQ(caja(Inicio::fondo_de(tarjeta(vod.cards.front())))[0], x0 + vod.desliz);
  // Between rows nothing slides.
  const int entre = static_cast<int>(vod.y - 60 - v0);
  rueda(false, 300, entre, 0x1);
  EXPECT_FALSE(vod.job.pendiente());
}

TEST_F(NavegacionInicio, PunteroYRelayoutTerminanElModoTeclado) {
  tecla(teclas::Que::abajo);
  tecla(teclas::Que::abajo);
  quieto();
  ASSERT_EQ(por_dentro().foco->fila, inicio::Fila::en_vivo);
  const int fondo = Inicio::fondo_de(enfocada());
  ASSERT_EQ(estado(por_dentro()._aro), "normal");

  // A motion event at the last seen position is no movement.
  tk::Evento quieto_ev;
  quieto_ev.X = 5;
  quieto_ev.Y = 5;
  por_dentro()._ult_p = std::pair{5, 5};
  por_dentro().mouse_mov(quieto_ev);
  EXPECT_TRUE(por_dentro().kb);
  // A real movement over the canvas ends keyboard mode: ring and highlight go.
  const auto c = caja(fondo);
  const int rx = tk::llamar({"winfo", "rootx", cv()}).entero(), ry = tk::llamar({"winfo", "rooty", cv()}).entero();
  tk::llamar({"event", "generate", cv(), "<Motion>", "-x", static_cast<int>(c[0]) + 20, "-y",
              static_cast<int>(c[1] - vista()) + 20, "-rootx", rx + static_cast<int>(c[0]) + 20, "-rooty",
              ry + static_cast<int>(c[1] - vista()) + 20});
  EXPECT_FALSE(por_dentro().kb);
  EXPECT_EQ(estado(por_dentro()._aro), "hidden");
  EXPECT_EQ(relleno(fondo), app::C["bg2"]);
  // The next arrow starts again at the default element, at the top of the page.
  tecla(teclas::Que::abajo);
  quieto();
  EXPECT_EQ(por_dentro().foco, (Inicio::ValorFoco::hero(0)));
  EXPECT_EQ(vista(), 0);

  // The focused row loses its cards at a refresh: keyboard mode ends and the ring goes.
  tecla(teclas::Que::abajo);
  ASSERT_EQ(por_dentro().foco->fila, inicio::Fila::en_vivo);
  por_dentro().poner_fila(inicio::Fila::en_vivo, {}, true);
  por_dentro().layout();
  EXPECT_FALSE(por_dentro().kb);
  EXPECT_FALSE(por_dentro().foco.has_value());
  EXPECT_EQ(estado(por_dentro()._aro), "hidden");
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

}  // namespace
