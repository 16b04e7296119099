// The program's look at start-up: the font table, the window icon and the widget styles.
#include "app/ventana/app.h"

#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/ventana/dibujo.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "imagen/sin_motor.h"
#include "tk/tk.h"
#include "ui/escenas.h"
#include "ui/estilo.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace {

using tk::Obj;

std::set<std::string> familias() {
  std::set<std::string> r;
  for (const auto& f : tk::llamar({"font", "families"}).elementos()) r.insert(f.str());
  return r;
}

// Display faces drawn in their normal weight; any other theme face goes bold.
bool peso_normal(std::string_view familia) {
  static constexpr std::array<std::string_view, 6> NORMALES = {"Creepster", "Bebas Neue", "Righteous",
                                                               "Audiowide", "Special Elite", "Share Tech Mono"};
  for (auto n : NORMALES)
    if (n == familia) return true;
  return false;
}

void fuente(std::string_view clave, std::string_view familia, int tam, bool negrita) {
  const std::string nombre = "kuvo_" + std::string(clave);
  tk::fuente_crear(nombre, familia, tam, negrita);
  app::F[std::string(clave)] = nombre;
}

}  // namespace

void App::_fuentes() {
  const auto fam = familias();
  // No font we ship has the private-use icon glyphs: icons draw their plain characters.
  app::MDL2 = false;
  const std::string ui = tk::familia_texto();
  fuente("ui", ui, 10, false);
  fuente("bold", ui, 10, true);
  fuente("small", ui, 9, false);
  fuente("small_b", ui, 9, true);
  fuente("medio", ui, 11, true);
  fuente("titulo", ui, 14, true);
  fuente("grande", ui, 22, true);
  // Symbols and colour emoji come from fontconfig's fallback (Noto Color Emoji) in the text font.
  const std::string& icono = ui;
  fuente("icon", icono, 12, false);
  fuente("icon_l", icono, 15, false);
  fuente("icon_xl", icono, 17, false);
  fuente("hero", ui, 26, true);
  auto t = ui::cargar_fuente_tema(ui::tema_actual());
  if (t && familias().contains(*t)) {
    const bool bebas = *t == "Bebas Neue";
    const bool negrita = !peso_normal(*t);
    fuente("titulo", *t, bebas ? 16 : 15, negrita);
    fuente("grande", *t, bebas ? 25 : 22, negrita);
    fuente("hero", *t, bebas ? 30 : 26, negrita);
  }
  const std::string hero_fam = tk::llamar({"font", "actual", app::F["hero"], "-family"}).str();
  const bool hero_negrita = tk::llamar({"font", "actual", app::F["hero"], "-weight"}).str() == "bold";
  fuente("hero_s", hero_fam, hero_fam == "Bebas Neue" ? 24 : 21, hero_negrita);
  fuente("score", ui, 34, true);
  fuente("score_s", ui, 16, true);
  const std::string& emoji = ui;
  fuente("emoji", emoji, 44, false);
  fuente("emoji_s", emoji, 24, false);
}

namespace {

// The drawn icon: a disc in the main colour inside a ring, a play sign, the corners in the
// selection colour.
imagen::Imagen icono_dibujado() {
  auto col = [](const char* rol) { return imagen::color_hex(app::C[rol]).value_or(imagen::Color{}); };
  const imagen::Color fondo = col("azul_sel"), blanco = col("blanco"), rojo = col("rojo");
  imagen::Imagen im(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      imagen::Color c = fondo;
      if (d < 15) c = blanco;
      if (d < 13) c = rojo;
      if (x >= 11 && x <= 22 && std::abs(y - 15.5) <= (22 - x) * 0.62) c = blanco;
      im.poner(x, y, c);
    }
  return im;
}

}  // namespace

void App::_icono_ventana() {
  icono_.clear();
  std::error_code ec;
  if (std::filesystem::exists(app::LOGO_ICONO, ec)) {
    try {
      // Without the picture engine: its module loads on a worker meanwhile.
      const auto im = imagen::leer_png_sin_motor(app::LOGO_ICONO);
      std::vector<std::shared_ptr<tk::Foto>> fotos;
      for (int lado : {256, 64, 48, 32, 16})
        fotos.push_back(imagen::a_foto(imagen::escalar_sin_motor(im, lado, lado)));
      icono_ = std::move(fotos);
    } catch (...) {
      log_exc();
    }
  }
  if (icono_.empty()) icono_.push_back(imagen::a_foto(icono_dibujado()));
  std::vector<Obj> orden = {"wm", "iconphoto", ".", "-default"};
  for (const auto& f : icono_) orden.emplace_back(f->nombre());
  tk::llamar(orden);
}

void App::estilos() {
  // A Tk without the clam theme keeps its default one; the colours below still apply.
  tk::llamar_si_vive({"ttk::style", "theme", "use", "clam"});
  for (const char* clase : {"Entry", "Text"}) {
    tk::llamar({"option", "add", std::string("*") + clase + ".selectBackground", app::C["rojo"]});
    tk::llamar({"option", "add", std::string("*") + clase + ".selectForeground", app::C["sobre"]});
  }
}
