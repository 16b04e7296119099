#include "reproduccion/formato_imagen.h"

#include "app/constantes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fi = formato_imagen;

namespace {

TEST(FormatoImagen, LosRecortesDeZoomSonVentanasCentradasDeLaFuente) {
  struct Caso {
    unsigned vw, vh;
    const char* clave;
    const char* recorte;
  };
  for (const Caso& c : std::vector<Caso>{
           {1920, 1080, "zoom115", "1669x939+125+70"},
           {1920, 1080, "zoom133", "1443x812+238+134"},
           {1280, 720, "zoom115", "1113x626+83+47"},
           {720, 576, "zoom133", "541x433+89+71"},
           // An odd source: the leftover pixel goes to the right and bottom.
           {321, 181, "zoom133", "241x136+40+22"},
       }) {
    const auto a = fi::ajuste(c.clave, 800, 600, c.vw, c.vh);
    EXPECT_EQ(a.recorte, c.recorte) << c.vw << "x" << c.vh << " " << c.clave;
    EXPECT_FALSE(a.aspecto);
    EXPECT_FALSE(a.esperar_tamano);
  }
}

TEST(FormatoImagen, CadaFormatoPideAlReproductorLoQueDiceLaTabla) {
  struct Caso {
    const char* clave;
    int w, h;
    unsigned vw, vh;
    fi::Ajuste esperado;
  };
  using S = std::string;
  for (const Caso& c : std::vector<Caso>{
           {"auto", 1280, 720, 1920, 1080, {}},
           {"16:9", 1280, 720, 0, 0, {S("16:9"), {}, false}},
           {"4:3", 1280, 720, 0, 0, {S("4:3"), {}, false}},
           {"21:9", 1280, 720, 0, 0, {S("21:9"), {}, false}},
           {"1:1", 1280, 720, 0, 0, {S("1:1"), {}, false}},
           {"stretch", 1280, 720, 0, 0, {S("1280:720"), {}, false}},
           {"stretch", 1280, 690, 0, 0, {S("1280:690"), {}, false}},
           {"zoom", 1000, 450, 0, 0, {{}, S("1000:450"), false}},
           // A frame not laid out yet counts as 1 × 1.
           {"zoom", 0, -5, 0, 0, {{}, S("1:1"), false}},
           // No picture size yet (or a stream without video): wait, set nothing.
           {"zoom115", 1280, 720, 0, 0, {{}, {}, true}},
           {"zoom133", 1280, 720, 1920, 0, {{}, {}, true}},
           {"no-es-formato", 1280, 720, 1920, 1080, {}},
       }) {
    EXPECT_EQ(fi::ajuste(c.clave, c.w, c.h, c.vw, c.vh), c.esperado) << c.clave << " " << c.w << "x" << c.h;
  }
}

// Where the player lays its picture, as its X11 output places the window it draws in: the
// held picture of a pause is laid there too.
TEST(FormatoImagen, LaImagenQuedaDondeLaPoneElReproductor) {
  struct Caso {
    const char* clave;
    int w, h;
    unsigned vw, vh;
    std::optional<fi::Rect> lugar;
  };
  for (const Caso& c : std::vector<Caso>{
           {"auto", 1280, 720, 1920, 1080, fi::Rect{0, 0, 1280, 720}},
           // Bands above and below, the height cut toward zero, the odd pixel below.
           {"auto", 1000, 700, 320, 180, fi::Rect{0, 69, 1000, 562}},
           {"auto", 1001, 700, 320, 180, fi::Rect{0, 68, 1001, 563}},
           // Bands left and right.
           {"auto", 1920, 600, 1920, 1080, fi::Rect{427, 0, 1066, 600}},
           {"auto", 400, 600, 1920, 1080, fi::Rect{0, 187, 400, 225}},
           // A forced ratio needs no source.
           {"4:3", 1920, 1080, 0, 0, fi::Rect{240, 0, 1440, 1080}},
           {"21:9", 1280, 720, 0, 0, fi::Rect{0, 86, 1280, 548}},
           {"1:1", 640, 360, 320, 180, fi::Rect{140, 0, 360, 360}},
           {"stretch", 1000, 450, 320, 180, fi::Rect{0, 0, 1000, 450}},
           {"zoom", 1000, 450, 0, 0, fi::Rect{0, 0, 1000, 450}},
           // The crop's own shape: 1669 × 939 of 1920 × 1080.
           {"zoom115", 1280, 720, 1920, 1080, fi::Rect{0, 0, 1279, 720}},
           {"zoom133", 640, 480, 320, 180, fi::Rect{0, 60, 640, 360}},
           // An unknown key is the reset: the source's shape.
           {"no-es-formato", 1000, 700, 320, 180, fi::Rect{0, 69, 1000, 562}},
           // The shape is unknown, or there is no frame.
           {"auto", 1280, 720, 0, 0, std::nullopt},
           {"zoom133", 1280, 720, 1920, 0, std::nullopt},
           {"4:3", 0, 720, 0, 0, std::nullopt},
       }) {
    EXPECT_EQ(fi::lugar_imagen(c.clave, c.w, c.h, c.vw, c.vh), c.lugar) << c.clave << " " << c.w << "x" << c.h;
  }
}

TEST(FormatoImagen, LaTeclaARecorreLosNueveYVuelveAlPrimero) {
  std::string clave = "auto";
  std::vector<std::string> vistos;
  for (int i = 0; i < 9; ++i) {
    clave = fi::siguiente(clave);
    vistos.push_back(clave);
  }
  EXPECT_EQ(vistos, (std::vector<std::string>{"16:9", "4:3", "21:9", "1:1", "stretch", "zoom", "zoom115", "zoom133",
                                              "auto"}));
  for (const auto& [k, etiqueta] : app::ASPECTOS) EXPECT_TRUE(fi::es_clave(k)) << k;
  EXPECT_FALSE(fi::es_clave("Auto"));
  EXPECT_FALSE(fi::es_clave(""));
  EXPECT_TRUE(fi::sigue_al_marco("stretch"));
  EXPECT_TRUE(fi::sigue_al_marco("zoom"));
  EXPECT_FALSE(fi::sigue_al_marco("zoom115"));
  EXPECT_FALSE(fi::sigue_al_marco("16:9"));
}

TEST(FormatoImagen, ElVolumenRedondeaYQuedaEnRango) {
  struct Caso {
    double v;
    int pct;
  };
  for (const Caso& c : std::vector<Caso>{
           {0.125, 12},  // an exact half to the even neighbour
           {0.375, 38},
           {0.005, 0},
           {0.994, 99},
           {0.8, 80},
           {1.0, 100},
           {1.7, 100},
           {-0.2, 0},
       })
    EXPECT_EQ(fi::volumen_de_deslizador(c.v), c.pct) << c.v;
  struct Paso {
    int antes, d, despues;
  };
  for (const Paso& p : std::vector<Paso>{{98, 5, 100}, {100, 5, 100}, {3, -5, 0}, {150, 5, 100}, {150, -5, 100},
                                         {80, -5, 75}, {-20, 5, 0}})
    EXPECT_EQ(fi::volumen_mas(p.antes, p.d), p.despues) << p.antes << " " << p.d;
  // A stored value outside the range never reaches the player as it is.
  EXPECT_EQ(fi::volumen_guardado(150), 100);
  EXPECT_EQ(fi::volumen_guardado(-3), 0);
  EXPECT_EQ(fi::volumen_guardado(64), 64);
}

TEST(FormatoImagen, LaGuardiaDePantallaCompletaIgnoraLaDoblePulsacion) {
  // (time, forced, expected aim or none), in order, on one guard and one state.
  struct Paso {
    double t;
    std::optional<bool> forzar;
    std::optional<bool> objetivo;
  };
  const std::vector<Paso> linea = {
      {10.0, {}, true},      // F: full screen
      {10.2, {}, {}},        // F again 0.2 s later: ignored
      {10.35, {}, false},    // 0.35 s after the first: back to the window
      {10.4, true, true},    // forced within the guard: accepted...
      {10.5, {}, {}},        // ...and the guard still counts from 10.35
      {10.66, {}, false},    // 0.31 s after 10.35
      {10.7, false, false},  // forced false while off: the caller sees no change to make
  };
  double ultimo = 0.0;
  bool fs = false;
  for (const auto& p : linea) {
    const auto o = fi::objetivo(p.forzar, fs, p.t, ultimo);
    EXPECT_EQ(o, p.objetivo) << "t=" << p.t;
    if (o) fs = *o;
  }
}

TEST(FormatoImagen, LaGeometriaDeVentanaVaYVieneComoTexto) {
  EXPECT_EQ(fi::texto_geometria({-1920, 0, 1920, 1080}), "1920x1080+-1920+0");
  EXPECT_EQ(fi::texto_geometria({0, 0, 1920, 1080}), "1920x1080+0+0");
  struct Caso {
    const char* t;
    std::optional<fi::Rect> r;
  };
  for (const Caso& c : std::vector<Caso>{
           {"1380x820+40+30", fi::Rect{40, 30, 1380, 820}},
           {"1920x1080+-1920+0", fi::Rect{-1920, 0, 1920, 1080}},
           // From the right and bottom edges of a 1920 × 1080 screen.
           {"1000x500-20-30", fi::Rect{900, 550, 1000, 500}},
           {"1x1+0+0", fi::Rect{0, 0, 1, 1}},
           {"1380x820", std::nullopt},
           {"", std::nullopt},
           {"axb+1+2", std::nullopt},
           {"10x10+1+2 ", std::nullopt},
           {"-10x10+1+2", std::nullopt},
       })
    EXPECT_EQ(fi::leer_geometria(c.t, 1920, 1080), c.r) << c.t;
}

TEST(FormatoImagen, LaBarraAparecePorMovimientoDentroYSeVaTresSegundosDespues) {
  using B = fi::Barra;
  const fi::Rect v{0, 0, 1920, 1080};
  // (time, pointer, bar shown before the pass, expected action)
  struct Paso {
    double t;
    std::pair<int, int> puntero;
    bool visible;
    B accion;
  };
  fi::Poll p{{500, 500}, 0.0};
  const std::vector<Paso> linea = {
      {0.2, {500, 500}, false, B::igual},     // no movement: the bar stays hidden
      {5.0, {500, 500}, false, B::igual},     // still none, however long
      {5.2, {510, 500}, false, B::mostrar},   // a movement inside
      {5.4, {510, 500}, true, B::igual},
      {8.2, {510, 500}, true, B::igual},      // exactly 3 s: not yet
      {8.4, {510, 500}, true, B::ocultar},    // more than 3 s after the movement
      {8.6, {2500, 500}, false, B::igual},    // moving on another monitor
      {12.0, {2600, 400}, false, B::igual},
      {12.2, {1920, 1080}, false, B::mostrar},  // the window's far corner counts as inside
  };
  for (const auto& s : linea) EXPECT_EQ(fi::paso_poll(p, s.puntero, v, s.t, s.visible), s.accion) << "t=" << s.t;
  EXPECT_EQ(p.movido, 12.2);
}

TEST(FormatoImagen, DosCapturasEnElMismoSegundoTienenNombresDistintos) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 6;
  t.tm_min = 45;
  t.tm_sec = 0;
  const std::string s = fi::sello(t);
  EXPECT_EQ(s, "20261215_064500");
  EXPECT_EQ(fi::nombre_captura(s, 1), "captura_20261215_064500.png");
  EXPECT_EQ(fi::nombre_captura(s, 2), "captura_20261215_064500_2.png");
  EXPECT_EQ(fi::nombre_captura(s, 12), "captura_20261215_064500_12.png");
}

}  // namespace
