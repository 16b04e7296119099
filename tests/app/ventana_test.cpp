// The main window's look and placement: fonts, icon, styles, the splash and its end, and the
// rescue from an unplugged screen.
#include "entorno_nucleo.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "gui/app_por_dentro.h"
#include "plataforma/reloj.h"
#include "ui/estilo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nucleo::bombear_hasta;
namespace fs = std::filesystem;

class Ventana : public nucleo::ConApp {
 protected:
  static std::string opcion(const std::string& fuente, const char* op) {
    return tk::llamar({"font", "configure", fuente, op}).str();
  }
};

TEST_F(Ventana, FuentesSinCarasDeWindowsNiFuenteDeTema) {
  struct Caso {
    const char* clave;
    const char* tam;
    const char* peso;
  };
  const Caso casos[] = {{"ui", "10", "normal"},   {"bold", "10", "bold"},    {"small", "9", "normal"},
                        {"small_b", "9", "bold"},  {"medio", "11", "bold"},   {"titulo", "14", "bold"},
                        {"grande", "22", "bold"},  {"icon", "12", "normal"},  {"icon_l", "15", "normal"},
                        {"icon_xl", "17", "normal"}, {"hero", "26", "bold"},   {"hero_s", "21", "bold"},
                        {"score", "34", "bold"},   {"score_s", "16", "bold"}, {"emoji", "44", "normal"},
                        {"emoji_s", "24", "normal"}};
  EXPECT_EQ(app::F.size(), 16u);
  EXPECT_FALSE(app::MDL2);
  // The text face is the first of ours that is installed; Tk's Helvetica alias only without both.
  const auto familias = tk::llamar({"font", "families"}).elementos();
  const auto instalada = [&](const std::string& f) {
    return std::any_of(familias.begin(), familias.end(), [&](const tk::Obj& o) { return o.str() == f; });
  };
  const std::string cara = instalada("Noto Sans") ? "Noto Sans" : instalada("DejaVu Sans") ? "DejaVu Sans" : "Helvetica";
  for (const auto& c : casos) {
    const std::string f = app::F.at(c.clave);
    EXPECT_EQ(opcion(f, "-size"), c.tam) << c.clave;
    EXPECT_EQ(opcion(f, "-weight"), c.peso) << c.clave;
    if (std::string(c.clave) != "hero_s") {
      EXPECT_EQ(opcion(f, "-family"), cara) << c.clave;
    }
  }
}

TEST_F(Ventana, IconoDelArchivoODibujado) {
  EXPECT_EQ(AppPorDentro::icono(*app_).size(), 5u) << "256, 64, 48, 32 y 16";
  EXPECT_EQ(AppPorDentro::icono(*app_).front()->ancho(), 256);

  const fs::path roto = tmp.ruta() / "roto.png";
  std::ofstream(roto) << "no es un png";
  struct Caso {
    const char* nombre;
    fs::path archivo;
    bool registra;
  };
  const Caso casos[] = {{"sin archivo", tmp.ruta() / "no_existe.png", false}, {"archivo dañado", roto, true}};
  for (const auto& c : casos) {
    const auto antes = log().size();
    app::LOGO_ICONO = c.archivo;
    AppPorDentro::icono_ventana(*app_);
    ASSERT_EQ(AppPorDentro::icono(*app_).size(), 1u) << c.nombre;
    const auto rgba = AppPorDentro::icono(*app_)[0]->leer_rgba();
    auto color = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4;
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%02X%02X%02X", rgba[i], rgba[i + 1], rgba[i + 2]);
      return std::string(hex);
    };
    EXPECT_EQ(color(0, 0), app::C["azul_sel"]) << c.nombre;
    EXPECT_EQ(color(15, 1), app::C["blanco"]) << c.nombre << ": el anillo";
    EXPECT_EQ(color(15, 4), app::C["rojo"]) << c.nombre << ": el disco";
    EXPECT_EQ(color(13, 15), app::C["blanco"]) << c.nombre << ": el triángulo";
    EXPECT_EQ(log().size() > antes, c.registra) << c.nombre;
  }
}

TEST_F(Ventana, SeleccionDeTextoEnElColorDelTema) {
  tk::llamar({"entry", ".prueba_entrada"});
  EXPECT_EQ(tk::llamar({".prueba_entrada", "cget", "-selectbackground"}).str(), app::C["rojo"]);
  EXPECT_EQ(tk::llamar({".prueba_entrada", "cget", "-selectforeground"}).str(), app::C["sobre"]);
  tk::llamar({"destroy", ".prueba_entrada"});
}

TEST_F(Ventana, SplashYLuegoLaVentanaMaximizadaDondeSeCerro) {
  ASSERT_EQ(AppPorDentro::splash(*app_), ".splash");
  EXPECT_EQ(tk::llamar({"winfo", "width", ".splash"}).entero(), app::dp(420));
  EXPECT_EQ(tk::llamar({"winfo", "height", ".splash"}).entero(), app::dp(440));
  EXPECT_EQ(tk::llamar({"wm", "state", "."}).str(), "withdrawn");
  // The logo at its size on top, then the name, the slogan and the bar at the bottom.
  std::vector<std::string> partes;
  for (const auto& p : tk::llamar({"pack", "slaves", ".splash"}).elementos()) partes.push_back(p.str());
  EXPECT_EQ(partes, (std::vector<std::string>{".splash.logo", ".splash.nombre", ".splash.eslogan", ".splash.barra"}));
  const tk::Obj logo = tk::llamar({".splash.logo", "cget", "-image"});
  EXPECT_EQ(tk::llamar({"image", "width", logo}).entero(), app::dp(260));
  EXPECT_EQ(tk::llamar({"image", "height", logo}).entero(), app::dp(260));
  const auto y = [](const char* w) { return tk::llamar({"winfo", "y", w}).entero(); };
  EXPECT_LT(y(".splash.logo"), y(".splash.nombre"));
  EXPECT_LT(y(".splash.nombre"), y(".splash.eslogan"));
  EXPECT_LT(y(".splash.eslogan"), y(".splash.barra"));
  // Each text names the family its face resolves to, at its size and weight.
  struct Texto {
    const char* w;
    int tam;
    const char* peso;
  };
  for (const Texto& t : {Texto{".splash.nombre", 24, "bold"}, Texto{".splash.eslogan", 13, "normal"}}) {
    const auto fuente = tk::llamar({t.w, "cget", "-font"}).elementos();
    ASSERT_EQ(fuente.size(), 3u) << t.w;
    EXPECT_EQ(fuente[0].str(), tk::llamar({"font", "actual", tk::llamar({t.w, "cget", "-font"}), "-family"}).str());
    EXPECT_EQ(fuente[1].entero(), t.tam) << t.w;
    EXPECT_EQ(fuente[2].str(), t.peso) << t.w;
  }

  const app::Area a = app::area_de_trabajo(".", app::Punto{1, 1});
  struct Caso {
    const char* nombre;
    nlohmann::ordered_json pantalla_app;
    bool mueve;
  };
  const Caso casos[] = {
      {"un punto de una pantalla conectada", {a.x1 + 100, a.y1 + 100}, true},
      {"tres números", {a.x1 + 100, a.y1 + 100, 1}, false},
      {"un punto fuera de toda pantalla", {-30000, -30000}, false},
  };
  for (const auto& c : casos) {
    tk::llamar({"wm", "withdraw", "."});
    tk::llamar({"wm", "geometry", ".", "+300+200"});
    app_->cfg()->set("pantalla_app", c.pantalla_app);
    AppPorDentro::fin_splash(*app_);
    EXPECT_TRUE(AppPorDentro::splash(*app_).empty());
    EXPECT_FALSE(tk::existe(".splash"));
    EXPECT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "ismapped", "."}).entero() == 1; })) << c.nombre;
    EXPECT_TRUE(tk::llamar({"wm", "attributes", ".", "-zoomed"}).booleano()) << c.nombre;
    const std::string esperado = c.mueve ? "+" + std::to_string(a.x1 + 40) + "+" + std::to_string(a.y1 + 30) : "+300+200";
    EXPECT_TRUE(tk::llamar({"wm", "geometry", "."}).str().ends_with(esperado)) << c.nombre;
  }
  EXPECT_TRUE(AppPorDentro::vigila_pantallas(*app_));
}

// The splash's time counts from when it is on screen: the moment it was mapped, not the start
// of its build (reading and scaling the logo take a good part of a second on a cold start).
TEST_F(Ventana, ElSplashCuentaDesdeQueEstaEnPantalla) {
  app_.reset();
  double mapeado = 0.0;
  tk::Dueno d;
  d.enlazar("Toplevel", "<Map>", [&](const tk::Evento& e) {
    if (e.W == ".splash" && mapeado == 0.0) mapeado = plataforma::segundos_epoca();
  });
  app_ = std::make_unique<App>();
  ASSERT_EQ(AppPorDentro::splash(*app_), ".splash");
  ASSERT_GT(mapeado, 0.0) << "el splash se mostró mientras se armaba la ventana";
  EXPECT_GE(AppPorDentro::splash_desde(*app_), mapeado);
  d.soltar();
}

TEST_F(Ventana, RescateDeUnaPantallaDesconectada) {
  AppPorDentro::fin_splash(*app_);
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "ismapped", "."}).entero() == 1; }));
  const app::Area a = app::area_de_trabajo(".", app::Punto{1, 1});
  // Wherever an earlier case left the main window (this one leaves it off every screen), it
  // starts on the primary one, so that the first look has nothing to rescue.
  tk::llamar({"wm", "geometry", ".", "+" + std::to_string(a.x1 + 60) + "+" + std::to_string(a.y1 + 60)});
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "rootx", "."}).entero() > -20000; }));

  // The watch looks when the X server tells of a change of the screens, not on a clock: a look
  // leaves no timer behind.
  const std::size_t relojes = tk::Temporizador::pendientes();
  AppPorDentro::vigilar_pantallas(*app_);
  EXPECT_EQ(tk::Temporizador::pendientes(), relojes);

  // The main window's centre on no screen: it comes back to the primary one, maximised.
  tk::llamar({"wm", "attributes", ".", "-zoomed", 0});
  tk::llamar({"wm", "geometry", ".", "400x300+-30000+-30000"});
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "rootx", "."}).entero() < -20000; }));
  AppPorDentro::vigilar_pantallas(*app_);
  EXPECT_TRUE(tk::llamar({"wm", "geometry", "."}).str().ends_with("+" + std::to_string(a.x1 + 40) + "+" +
                                                                   std::to_string(a.y1 + 30)));
  EXPECT_TRUE(tk::llamar({"wm", "attributes", ".", "-zoomed"}).booleano());
  EXPECT_EQ(app_->cfg()->get("pantalla_app"), nlohmann::ordered_json::array({a.x1 + 40, a.y1 + 30}));

  // Once the close has begun the watch stops.
  AppPorDentro::cerrando(*app_) = true;
  tk::llamar({"wm", "geometry", ".", "+-30000+-30000"});
  AppPorDentro::vigilar_pantallas(*app_);
  EXPECT_TRUE(tk::llamar({"wm", "geometry", "."}).str().ends_with("+-30000+-30000"));
  AppPorDentro::cerrando(*app_) = false;
}

}  // namespace
