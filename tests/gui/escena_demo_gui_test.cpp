// A club theme's scene behind text, on the demo in the real main window: the sub-lines of the
// channel list over the stands' crowd, and the hero's lines over its banner, read at least as
// well as the same text over the palette's lightest background. Read from the screen, with the
// text taken away, so what is measured is what lies under it.
#include "con_demo.h"

#include "gui/captura.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "ui/escenas.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using nucleo::bombear_hasta;

namespace {

double luminancia(unsigned long rgb) {
  const auto lineal = [](unsigned long c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineal(rgb >> 16) + 0.7152 * lineal(rgb >> 8) + 0.0722 * lineal(rgb);
}

double contraste(unsigned long a, unsigned long b) {
  const double la = luminancia(a), lb = luminancia(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

unsigned long rgb(const std::string& hex) { return std::stoul(hex.substr(1), nullptr, 16); }

struct Linea {
  int item;
  int x0, y0, x1, y1;  // its box on the screen
};

class EscenaDemo : public con_demo::ConDemo {
 protected:
  void tema(const std::string& tid) {
    a->aplicar_tema(tid);
    ASSERT_TRUE(bombear_hasta([&] { return a->tema() == tid && a->esqueleto() && a->esqueleto()->construido(); }));
    ASSERT_TRUE(ui::escena(tid)) << "the build drew the scene of " << tid;
  }
  int raiz_x(const std::string& w) { return tk::llamar({"winfo", "rootx", w}).entero(); }
  int raiz_y(const std::string& w) { return tk::llamar({"winfo", "rooty", w}).entero(); }
  // The text items of canvas `cv` drawn in `color`, with their boxes on the screen, whose middle
  // lies between the fractions `desde` and `hasta` of the window's height.
  std::vector<Linea> lineas(const std::string& cv, const std::string& color, double desde, double hasta,
                            const std::string& etiqueta = "all") {
    std::vector<Linea> r;
    const std::string top = tk::llamar({"winfo", "toplevel", cv}).str();
    const int H = tk::llamar({"winfo", "height", top}).entero(), y_top = raiz_y(top);
    const int ox = raiz_x(cv) - static_cast<int>(std::lround(tk::llamar({cv, "canvasx", 0}).real()));
    const int oy = raiz_y(cv) - static_cast<int>(std::lround(tk::llamar({cv, "canvasy", 0}).real()));
    for (const auto& i : tk::llamar({cv, "find", "withtag", etiqueta}).elementos()) {
      const int id = i.entero();
      if (tk::llamar({cv, "type", id}).str() != "text" || tk::llamar({cv, "itemcget", id, "-state"}).str() == "hidden")
        continue;
      if (tk::llamar({cv, "itemcget", id, "-fill"}).str() != color) continue;
      if (tk::llamar({cv, "itemcget", id, "-text"}).str().empty()) continue;
      const auto b = tk::llamar({cv, "bbox", id}).elementos();
      if (b.size() != 4) continue;
      Linea l{id, ox + b[0].entero(), oy + b[1].entero(), ox + b[2].entero(), oy + b[3].entero()};
      const double medio = ((l.y0 + l.y1) / 2.0 - y_top) / H;
      // Only what the canvas shows: a line scrolled away has other widgets over its box.
      const bool visible = l.x0 >= raiz_x(cv) && l.y0 >= raiz_y(cv) &&
                           l.x1 <= raiz_x(cv) + tk::llamar({"winfo", "width", cv}).entero() &&
                           l.y1 <= raiz_y(cv) + tk::llamar({"winfo", "height", cv}).entero();
      if (visible && medio >= desde && medio <= hasta) r.push_back(l);
    }
    return r;
  }
  // The lowest contrast between `color` and what the screen shows under the lines once every
  // item of the canvas but the pictures `fondo` is hidden: the scene alone. None when a clock of
  // the page drew on the canvas meanwhile (the hero turns to its next match every few seconds).
  std::optional<double> una_lectura(const std::string& cv, const std::vector<Linea>& ls, const std::string& color,
                                    const std::vector<int>& fondo) {
    std::vector<std::pair<int, std::string>> estados;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      const int id = i.entero();
      if (std::find(fondo.begin(), fondo.end(), id) != fondo.end()) continue;
      estados.emplace_back(id, tk::llamar({cv, "itemcget", id, "-state"}).str());
      tk::llamar({cv, "itemconfigure", id, "-state", "hidden"});
    }
    tk::actualizar();
    double peor = 100;
    std::string aqui;
    for (const auto& l : ls)
      for (unsigned long p : captura::pantalla(l.x0, l.y0, l.x1 - l.x0, l.y1 - l.y0))
        if (const double k = contraste(rgb(color), p); k < peor) {
          peor = k;
          aqui = tk::llamar({cv, "itemcget", l.item, "-text"}).str() + " at " + std::to_string(l.x0) + "," +
                 std::to_string(l.y0) + "-" + std::to_string(l.x1) + "," + std::to_string(l.y1);
        }
    // Nothing drawn anew meanwhile: the same items, all still hidden.
    bool quieto = tk::llamar({cv, "find", "all"}).elementos().size() == estados.size() + fondo.size();
    for (const auto& [id, e] : estados) {
      quieto = quieto && tk::llamar({cv, "itemcget", id, "-state"}).str() == "hidden";
      tk::llamar({cv, "itemconfigure", id, "-state", e});
    }
    tk::actualizar();
    if (!quieto) return std::nullopt;
    donde = aqui;
    return peor;
  }
  // Reads until a reading is undisturbed; `lineas_ahora` and `fondo_ahora` give the lines and
  // the background pictures as they lie then. On a loaded machine the page may go on drawing for
  // a while (logos arriving, the list drawn again with new items, the hero turning): the page
  // gets its events between readings, so it can settle.
  double peor_contraste(const std::string& cv, const std::function<std::vector<Linea>()>& lineas_ahora,
                        const std::string& color, const std::function<std::vector<int>()>& fondo_ahora) {
    std::optional<double> r;
    const bool leida = bombear_hasta([&] {
      const auto ls = lineas_ahora();
      if (!ls.empty()) r = una_lectura(cv, ls, color, fondo_ahora());
      return r.has_value();
    });
    if (leida) return *r;
    ADD_FAILURE() << "no undisturbed reading";
    return 0;
  }
  std::string donde;  // the line where the lowest contrast was read
  // The contrast the palette gives `rol` over its lightest background.
  double de_la_paleta(const std::string& rol) { return contraste(rgb(app::C[rol]), rgb(app::C["bg3"])); }
};

TEST_F(EscenaDemo, LasLineasSecundariasSeLeenSobreLaEscenaDeUnClub) {
  ASSERT_NO_FATAL_FAILURE(tema("colocolo"));

  // The channel list's sub-lines where the crowd of the stands lies behind them.
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::vivo) a->navegacion()->ir(Seccion::vivo);
    return a->navegacion()->lista_mostrada().entradas.size() > 20;
  }, 60000));
  const std::string cv = a->esqueleto()->browse().lista_items()->cv();
  std::vector<Linea> subs;
  ASSERT_TRUE(bombear_hasta([&] {
    subs = lineas(cv, app::C["t3"], 0.45, 0.78);
    return subs.size() >= 3;
  })) << subs.size();
  // The scene's piece is the list's lowest item.
  const auto pieza = [&] { return tk::llamar({cv, "find", "all"}).elementos().at(0).entero(); };
  ASSERT_EQ(tk::llamar({cv, "type", pieza()}).str(), "image");
  EXPECT_GE(peor_contraste(
                cv, [&] { return lineas(cv, app::C["t3"], 0.45, 0.78); }, app::C["t3"],
                [&] { return std::vector<int>{pieza()}; }),
            0.9 * de_la_paleta("t3"))
      << "the channels' sub-lines: " << donde;

  // The hero's lines over the theme's banner.
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::inicio) a->navegacion()->ir(Seccion::inicio);
    if (!a->inicio()) return false;
    auto p = InicioPorDentro(*a->inicio());
    return p.h_img && !lineas(p.cv, app::C["t2"], 0, 1, "hero_partido").empty();
  }, 60000));
  const std::string hcv = InicioPorDentro(*a->inicio()).cv;
  const auto fondo = [&] {
    std::vector<int> f = {InicioPorDentro(*a->inicio()).h.fondo};
    for (const auto& i : tk::llamar({hcv, "find", "withtag", "ambiente"}).elementos()) f.push_back(i.entero());
    return f;
  };
  EXPECT_GE(peor_contraste(hcv, [&] { return lineas(hcv, app::C["t2"], 0, 1, "hero_partido"); }, app::C["t2"], fondo),
            0.9 * de_la_paleta("t2"))
      << "the hero's lines: " << donde;
}

}  // namespace
