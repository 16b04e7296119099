#include "ui/escenas.h"

#include "app/carpetas.h"
#include "imagen/foto.h"
#include "ui/lista.h"

#include "entorno_tk.h"
#include "soporte/carpeta_temporal.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using prueba::bombear;

std::set<std::string> imagenes_tk() {
  std::set<std::string> r;
  for (const auto& n : tk::llamar({"image", "names"}).elementos()) r.insert(n.str());
  return r;
}

// A picture whose red channel tells the source column.
imagen::Imagen degradado(int w, int h) {
  imagen::Imagen img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.poner(x, y, {static_cast<std::uint8_t>(x * 255 / (w - 1)), 90, 30, 255});
  return img;
}

class EscenasTest : public prueba::VentanaTk {
 protected:
  void SetUp() override {
    VentanaTk::SetUp();
    base = carpeta_.ruta();
    fs::create_directories(base / "assets" / "escenas");
    fs::create_directories(base / "assets" / "fuentes");
    base_antes = app::BASE_DIR;
    generados_antes = app::GENERADOS_DIR;
    app::BASE_DIR = app::GENERADOS_DIR = base;
    ui::ESC_CACHE().clear();
    ui::poner_tema("boca");
    // The loader goes by content, so PNG bytes serve under the scene's names.
    static const std::vector<std::uint8_t> fondo = imagen::codificar_png(degradado(1920, 1080));
    static const std::vector<std::uint8_t> hero = imagen::codificar_png(degradado(960, 540));
    escribir(fondo, "estadio_boca_fondo.jpg");
    escribir(hero, "estadio_udechile_hero.jpg");
    escribir(fondo, "estadio_udechile_fondo.jpg");
    escribir(hero, "estadio_river_hero.jpg");
  }
  void TearDown() override {
    ui::ESC_CACHE().clear();
    ui::poner_tema("grafito");
    app::BASE_DIR = base_antes;
    app::GENERADOS_DIR = generados_antes;
    VentanaTk::TearDown();
  }
  fs::path dir() const { return base / "assets" / "escenas"; }
  void escribir(const std::vector<std::uint8_t>& bytes, const std::string& nombre) {
    std::ofstream f(dir() / nombre, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::size_t trozos() const {
    return std::count_if(ui::ESC_CACHE().begin(), ui::ESC_CACHE().end(),
                         [](const auto& kv) { return kv.first.tipo == ui::TROZO; });
  }
  std::string marco(int x, int y, int w, int h) {
    static int n = 0;
    std::string f = top + ".m" + std::to_string(++n);
    tk::llamar({"frame", tk::Obj(f)});
    tk::llamar({"place", tk::Obj(f), "-x", x, "-y", y, "-width", w, "-height", h});
    bombear();
    return f;
  }

  CarpetaTemporal carpeta_;
  fs::path base, base_antes, generados_antes;
};

TEST_F(EscenasTest, SinEscenaNoHayNada) {
  std::string f = marco(0, 0, 100, 100);
  // grafito has no scene; river lacks its background file (its banner alone does not count).
  for (const char* tema : {"grafito", "river", "marte"}) {
    EXPECT_EQ(ui::escena(tema), nullptr) << tema;
    EXPECT_EQ(ui::imagen_escena(tema, 300, 86, "hero"), nullptr) << tema;
    EXPECT_EQ(ui::imagen_escena(tema, 300, 86), nullptr) << tema;
    EXPECT_EQ(ui::ambiente_en(f, tema), nullptr) << tema;
    EXPECT_FALSE(ui::cargar_fuente_tema(tema).has_value()) << tema;
  }
  EXPECT_TRUE(ui::ESC_CACHE().empty());
  ASSERT_NE(ui::escena("boca"), nullptr);
  EXPECT_EQ(ui::escena("boca")->img, "estadio_boca");
  EXPECT_EQ(ui::escena("boca")->fuente, "Bebas Neue");
}

TEST_F(EscenasTest, BannerQueFaltaSeRecuerda) {
  EXPECT_EQ(ui::imagen_escena("boca", 300, 86, "hero"), nullptr);
  auto it = ui::ESC_CACHE().find({"boca", "hero", {300, 86, 0}});
  ASSERT_NE(it, ui::ESC_CACHE().end());
  EXPECT_EQ(it->second.foto, nullptr);
  // The file appearing later changes nothing until the memo is emptied.
  imagen::guardar_png(degradado(960, 540), dir() / "estadio_boca_hero.jpg");
  EXPECT_EQ(ui::imagen_escena("boca", 300, 86, "hero"), nullptr);
  EXPECT_NE(ui::imagen_escena("boca", 300, 86, "fondo"), nullptr);
}

TEST_F(EscenasTest, RecorteDelFondoYDelBanner) {
  auto foto = ui::imagen_escena("boca", 800, 600);
  ASSERT_NE(foto, nullptr);
  EXPECT_EQ(foto->ancho(), 800);
  EXPECT_EQ(foto->alto(), 600);
  auto plano = ui::fondo_plano("boca", 800, 600);
  ASSERT_NE(plano, nullptr);
  // Scaled to 1066 × 600 and cut at its right part, from x 266: source column ≈ 479.
  EXPECT_NEAR(plano->pixel(0, 0).r, 479.0 * 255 / 1919, 2);
  EXPECT_NEAR(plano->pixel(799, 599).r, 255, 2);
  auto rgba = foto->leer_rgba();
  EXPECT_EQ(rgba[0], plano->pixel(0, 0).r);

  auto hero = ui::imagen_escena("udechile", 800, 600, "hero");
  ASSERT_NE(hero, nullptr);
  // Centred: cut from x 133 of 1066, source column ≈ 239.9 of 1920 (the banner is half as wide).
  EXPECT_NEAR(hero->leer_rgba()[0], 119.9 * 255 / 959, 2);
  EXPECT_EQ(ui::fondo_plano("udechile", 800, 600), nullptr);  // only backgrounds keep the plain picture
}

TEST_F(EscenasTest, EsquinasRedondeadas) {
  auto foto = ui::imagen_escena("udechile", 200, 100, "hero", 20);
  ASSERT_NE(foto, nullptr);
  auto px = foto->leer_rgba();
  auto alfa = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 4 + 3]; };
  EXPECT_LE(alfa(0, 0), 3);
  EXPECT_LE(alfa(199, 99), 3);
  EXPECT_EQ(alfa(100, 50), 255);
  EXPECT_GE(alfa(100, 0), 250);
  EXPECT_GT(alfa(5, 5), 0);  // smooth, not cut
}

TEST_F(EscenasTest, TamanosDeMenosDeDosNoSeGuardan) {
  std::string f = marco(0, 0, 1, 80);
  EXPECT_EQ(ui::imagen_escena("boca", 1, 100), nullptr);
  EXPECT_EQ(ui::imagen_escena("boca", 100, 1), nullptr);
  EXPECT_EQ(ui::ambiente_en(f), nullptr);
  EXPECT_TRUE(ui::ESC_CACHE().empty());
}

TEST_F(EscenasTest, TrozoDetrasDeCadaWidget) {
  // The toplevel is 500 × 300.
  struct Caso {
    int x, y, w, h;
    int ancho, alto;
  };
  const std::vector<Caso> casos = {
      {0, 0, 200, 300, 200, 300},
      {300, 50, 120, 100, 120, 100},
      {400, 0, 150, 80, 100, 80},  // past the right edge: 100 wide
  };
  for (const auto& c : casos) {
    std::string f = marco(c.x, c.y, c.w, c.h);
    auto trozo = ui::ambiente_en(f);
    ASSERT_NE(trozo, nullptr) << c.x;
    EXPECT_EQ(trozo->ancho(), c.ancho) << c.x;
    EXPECT_EQ(trozo->alto(), c.alto) << c.x;
    auto plano = ui::fondo_plano("boca", 500, 300);
    ASSERT_NE(plano, nullptr);
    EXPECT_EQ(trozo->leer_rgba()[0], plano->pixel(c.x, c.y).r) << c.x;
    EXPECT_EQ(ui::ambiente_en(f), trozo);  // from the memo
  }
  EXPECT_EQ(trozos(), casos.size());
}

TEST_F(EscenasTest, LimitesDeLaMemoria) {
  auto& memo = ui::ESC_CACHE();
  // Twelve pictures that are not pieces: the next new one keeps them all.
  for (int i = 0; i < 12; ++i) ASSERT_NE(ui::imagen_escena("udechile", 100 + i, 50, "hero"), nullptr);
  auto retenida = ui::imagen_escena("udechile", 100, 50, "hero");
  std::string nombre = retenida->nombre();
  auto decima = ui::imagen_escena("udechile", 105, 50, "hero")->nombre();
  ASSERT_NE(ui::imagen_escena("udechile", 200, 50, "hero"), nullptr);
  EXPECT_EQ(memo.size(), 13u);
  // Thirteen: the next new picture empties the memo first.
  ASSERT_NE(ui::imagen_escena("udechile", 201, 50, "hero"), nullptr);
  EXPECT_EQ(memo.size(), 1u);
  // Photos dropped from the memo are freed, unless someone still holds them.
  auto nombres = imagenes_tk();
  EXPECT_TRUE(nombres.contains(nombre));
  EXPECT_FALSE(nombres.contains(decima));
  EXPECT_EQ(retenida->leer_rgba().size(), 100u * 50 * 4);
  retenida.reset();
  EXPECT_FALSE(imagenes_tk().contains(nombre));
}

// A theme change lets the old theme's pictures go (photos still shown stay alive through their
// holders); the new theme's are kept, and the old ones are made again if it comes back.
TEST_F(EscenasTest, CambiarDeTemaSueltaLasImagenesDelAnterior) {
  auto& memo = ui::ESC_CACHE();
  std::string f = marco(0, 0, 100, 100);
  auto mostrada = ui::ambiente_en(f);
  ASSERT_NE(mostrada, nullptr);
  ASSERT_NE(ui::imagen_escena("boca", 640, 360), nullptr);
  const std::string suelta = ui::imagen_escena("boca", 640, 360)->nombre();
  ASSERT_NE(ui::imagen_escena("udechile", 300, 86, "hero"), nullptr);
  ui::poner_tema("udechile");
  for (const auto& [clave, valor] : memo) EXPECT_EQ(clave.tema, "udechile") << clave.tipo;
  EXPECT_EQ(memo.size(), 1u);
  EXPECT_FALSE(imagenes_tk().contains(suelta));
  EXPECT_TRUE(imagenes_tk().contains(mostrada->nombre()));
  ui::poner_tema("boca");
  EXPECT_TRUE(memo.empty());
  EXPECT_NE(ui::imagen_escena("boca", 640, 360), nullptr);
}

TEST_F(EscenasTest, LimiteDeTrozos) {
  auto& memo = ui::ESC_CACHE();
  std::string a = marco(0, 0, 100, 100);
  auto primero = ui::ambiente_en(a);
  ASSERT_NE(primero, nullptr);
  // The background (picture and plain copy) and one piece; fill up with pieces to 25 keys.
  ASSERT_EQ(memo.size(), 3u);
  for (int i = 0; memo.size() < 25; ++i) ui::ESC_CACHE()[{"boca", std::string(ui::TROZO), {500, 300, i, 0, 7, 7}}] = {};
  std::string b = marco(10, 10, 50, 50);
  ASSERT_NE(ui::ambiente_en(b), nullptr);
  // 25 keys: every piece went before the new one was stored; the background stayed.
  EXPECT_EQ(trozos(), 1u);
  EXPECT_EQ(memo.size(), 3u);
  EXPECT_NE(ui::fondo_plano("boca", 500, 300), nullptr);
  // With 24 keys nothing is dropped.
  for (int i = 0; memo.size() < 24; ++i) ui::ESC_CACHE()[{"boca", std::string(ui::TROZO), {500, 300, i, 0, 7, 7}}] = {};
  ASSERT_NE(ui::ambiente_en(a), nullptr);
  EXPECT_EQ(memo.size(), 25u);
}

TEST_F(EscenasTest, LaListaPintaSuTrozo) {
  auto l = ui::Lista::crear(top, 30, nullptr, nullptr, "#000000");
  tk::llamar({"place", tk::Obj(l->ruta()), "-x", 100, "-y", 0, "-width", 300, "-height", 300});
  bombear();
  l->set_items(0);
  bombear();
  auto ids = tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(tk::llamar({tk::Obj(l->cv()), "type", ids[0]}).str(), "image");
  l->set_ambiente(false);  // repaints by itself
  bombear();
  EXPECT_TRUE(tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos().empty());
}

TEST_F(EscenasTest, FuenteDelTema) {
  const fs::path bebas = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";
  if (!fs::exists(bebas)) GTEST_SKIP() << "fonts-bebas-neue no está instalado";
  // Without its file the font is not there.
  EXPECT_FALSE(ui::cargar_fuente_tema("boca").has_value());
  fs::copy_file(bebas, base / "assets" / "fuentes" / "BebasNeue-Regular.otf");
  auto f = ui::cargar_fuente_tema("boca");
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(*f, "Bebas Neue");
  EXPECT_EQ(ui::cargar_fuente_tema("udechile"), f);
  // Tk opens the family.
  tk::llamar({"font", "create", "prueba_tema", "-family", tk::Obj(*f), "-size", 20});
  EXPECT_EQ(tk::llamar({"font", "actual", "prueba_tema", "-family"}).str(), "Bebas Neue");
  tk::llamar({"font", "delete", "prueba_tema"});
}

TEST(TablasDeEscenas, CoincidenConLosTemas) {
  std::vector<std::string_view> en_grupos;
  for (const auto& [titulo, ids] : ui::GRUPOS_TEMA) en_grupos.insert(en_grupos.end(), ids.begin(), ids.end());
  EXPECT_EQ(en_grupos.size(), 18u);
  EXPECT_EQ(ui::ESCENAS.size(), 17u);
  for (const auto& [id, e] : ui::ESCENAS) {
    EXPECT_NE(std::find(en_grupos.begin(), en_grupos.end(), id), en_grupos.end()) << id;
    bool serie = e.colores.size() == 2;
    EXPECT_EQ(e.colores.size(), serie ? 2u : 3u) << id;
    if (!serie) {
      EXPECT_EQ(e.colores[2], "#FFFFFF") << id;
    }
    bool fuente = std::any_of(ui::FUENTES_TEMA.begin(), ui::FUENTES_TEMA.end(),
                              [&](const ui::FuenteTema& f) { return f.familia == e.fuente; });
    EXPECT_TRUE(fuente) << id;
  }
}

}  // namespace
