// The mask mini-player's rules apart from its windows: pixels for the screen, flag words,
// placement over fake monitors, the label, sizes, the drag threshold and the video hole.
#include "mascaras/mini_mascara.h"
#include "mascaras/mascara_primitivas.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using plataforma::Monitor;
using plataforma::Rect;

TEST(MiniMascara, PremultiplicaEnOrdenBgra) {
  struct Caso {
    imagen::Color px;
    std::vector<std::uint8_t> bytes;
  };
  // Each channel is multiplied by alpha / 255 and the order becomes blue, green, red, alpha: 200 ×
  // 128 / 255 is about 100.4, stored as 100 in third place. With alpha 0 all four bytes must be 0.
  for (const Caso& c : std::vector<Caso>{{{200, 100, 50, 128}, {25, 50, 100, 128}},
                                         {{255, 255, 255, 254}, {254, 254, 254, 254}},
                                         {{10, 20, 30, 255}, {30, 20, 10, 255}},
                                         {{10, 20, 30, 0}, {0, 0, 0, 0}}}) {
    imagen::Imagen im(1, 1, c.px);
    EXPECT_EQ(mascara::premultiplicar_bgra(im), c.bytes) << int(c.px.r) << "," << int(c.px.a);
  }
  EXPECT_TRUE(mascara::premultiplicar_bgra(imagen::Imagen()).empty());
  imagen::Imagen dos(2, 2, imagen::Color{0, 0, 0, 255});
  dos.poner(1, 0, {1, 2, 3, 255});
  dos.poner(0, 1, {4, 5, 6, 255});
  const auto b = mascara::premultiplicar_bgra(dos);
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(b[4], 3);   // top row, second pixel
  EXPECT_EQ(b[10], 4);  // bottom row, first pixel: R in third place
}

TEST(MiniMascara, PalabraDeBanderas) {
  // The arguments are the current word, the bits to clear and the bits to set: 0x180 without 0x80
  // is 0x100, and 0xC0000 is then added.
  EXPECT_EQ(mascara::estilo(0x180, 0x80, 0xC0000), 0xC0100);
  // Bit 31 survives as the sign of the same 32-bit pattern.
  const std::int32_t r = mascara::estilo(0x80000010u, 0, 0xA0000);
  EXPECT_LT(r, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(r), 0x800A0010u);
  EXPECT_EQ(static_cast<std::int64_t>(r), static_cast<std::int64_t>(0x800A0010u) - 4294967296LL);
  EXPECT_EQ(mascara::estilo(0, 0x4, 0x4), 0x4);  // cleared then set: set
}

Monitor monitor(Rect geometria, Rect trabajo) { return {geometria, trabajo, false}; }

TEST(MiniMascara, LugarDeApertura) {
  // Rectangles are x, y, width and height. The work area here is 40 pixels shorter than the
  // screen, and placement goes by the work area.
  const Monitor principal = monitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
  const Monitor derecho = monitor({1920, 0, 1920, 1080}, {1920, 0, 1920, 1080});
  const Monitor izquierdo = monitor({-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1040});
  const Rect app{100, 100, 1280, 720};
  const std::pair<int, int> tam{615, 570};
  struct Caso {
    const char* que;
    std::vector<Monitor> monitores;
    std::optional<Rect> ventana;
    // Doubles let the cases hold 300.7, which is cut to 300, and 1e300, which no int can hold and
    // which must lead to the default spot.
    std::optional<std::array<double, 2>> guardada;
    std::pair<int, int> esperada;
  };
  // The default spot is the bottom right of the window's monitor, 24 pixels in: 1920 − 615 − 24 =
  // 1281 and 1040 − 570 − 24 = 446. On the 600-wide area the same sum gives −39, which is raised
  // to 0. A saved place on another monitor than the main window's is ignored, and with no window
  // or no monitors the answer is (100, 100).
  const std::vector<Caso> casos{
      {"sin lugar guardado: abajo a la derecha", {principal}, app, std::nullopt, {1281, 446}},
      {"guardado en el monitor de la ventana", {principal}, app, std::array{300.0, 200.0}, {300, 200}},
      {"guardado con decimales", {principal}, app, std::array{300.7, 200.2}, {300, 200}},
      {"guardado en otro monitor", {principal, derecho}, app, std::array{2500.0, 200.0}, {1281, 446}},
      {"monitor desconectado", {principal}, app, std::array{2500.0, 200.0}, {1281, 446}},
      {"número sin sentido", {principal}, app, std::array{1e300, 0.0}, {1281, 446}},
      {"sin ventana principal", {principal}, std::nullopt, std::nullopt, {100, 100}},
      {"sin monitores", {}, app, std::nullopt, {100, 100}},
      {"área más angosta que la máscara", {monitor({0, 0, 600, 1080}, {0, 0, 600, 1080})}, Rect{0, 0, 500, 500},
       std::nullopt, {0, 486}},
      {"monitor a la izquierda", {principal, izquierdo}, Rect{-1800, 100, 1000, 700}, std::nullopt, {-639, 446}},
  };
  for (const Caso& c : casos) EXPECT_EQ(mascara::posicion_inicial(c.monitores, c.ventana, c.guardada, tam), c.esperada) << c.que;
}

TEST(MiniMascara, DentroDePantalla) {
  const std::vector<Monitor> uno{monitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040})};
  EXPECT_EQ(mascara::dentro_de_pantalla(uno, 1800, 100, 400, 300), std::pair(1520, 100));
  EXPECT_EQ(mascara::dentro_de_pantalla(uno, -50, -20, 400, 300), std::pair(0, 0));
  // A window wider than the area cannot keep both edges inside; the left one wins, so x is 0 and
  // not 1920 − 2000 = −80.
  EXPECT_EQ(mascara::dentro_de_pantalla(uno, 500, 100, 2000, 300).first, 0);
  // Off every monitor: into the nearest one's work area.
  const std::vector<Monitor> dos{uno[0], monitor({1920, 0, 1920, 1080}, {1920, 0, 1920, 1080})};
  // The second monitor is nearest: 1920 + 1920 − 400 = 3440 and 1080 − 300 = 780. With no monitors
  // at all the position comes back unchanged.
  EXPECT_EQ(mascara::dentro_de_pantalla(dos, 4000, 2000, 400, 300), std::pair(3440, 780));
  EXPECT_EQ(mascara::dentro_de_pantalla({}, 4000, 2000, 400, 300), std::pair(4000, 2000));
}

TEST(MiniMascara, TamanosYRueda) {
  struct Caso {
    double tam, siguiente, normal;
  };
  // The sizes go round from 1.0 to 0.75 to 0.55 and back. A value outside the three, such as 0.9,
  // reads as 0.75, yet its next size is 1.0 and not 0.55.
  for (const Caso& c : std::vector<Caso>{{1.0, 0.75, 1.0}, {0.75, 0.55, 0.75}, {0.55, 1.0, 0.55}, {0.9, 1.0, 0.75},
                                         {0.0, 1.0, 0.75}})
    EXPECT_EQ(std::pair(mascara::tam_siguiente(c.tam), mascara::tam_normal(c.tam)), std::pair(c.siguiente, c.normal)) << c.tam;
  struct Rueda {
    double tam;
    long pasos;
    double esperado;
  };
  // The wheel stops at either end instead of going round. From 0.9 the step is counted from 0.75,
  // its normal size, which leads to 1.0 upwards and 0.55 downwards.
  for (const Rueda& r : std::vector<Rueda>{{0.75, 2, 1.0},  // two notches at once: one size
                                           {1.0, 1, 1.0},
                                           {0.55, -1, 0.55},
                                           {0.9, 1, 1.0},
                                           {0.9, -1, 0.55},
                                           {0.75, 0, 0.75}})
    EXPECT_EQ(mascara::tam_rueda(r.tam, r.pasos), r.esperado) << r.tam << " " << r.pasos;
}

TEST(MiniMascara, UnClicHastaCuatroPixelesDeRecorrido) {
  // The first pair is the pointer at the press, the second the window. Distance is the sum of both
  // axes: (902, 701) is 2 + 1 = 3 and (903, 701) is 3 + 1 = 4, after which the window moves by the
  // same offset, from (500, 300) to (503, 301).
  mascara::Arrastre a{900, 700, 500, 300, false, mascara::AccionBoton::sig};
  EXPECT_FALSE(mascara::arrastrar(a, 902, 701)) << "distance 3 is still a click";
  EXPECT_FALSE(a.movido);
  EXPECT_EQ(mascara::arrastrar(a, 903, 701), std::pair(503, 301)) << "distance 4 drags";
  EXPECT_TRUE(a.movido);
  EXPECT_EQ(mascara::arrastrar(a, 900, 700), std::pair(500, 300)) << "once dragging, back to the start still moves";
  mascara::Arrastre b{900, 700, 500, 300, false, std::nullopt};
  EXPECT_EQ(mascara::arrastrar(b, 950, 680), std::pair(550, 280));
}

TEST(MiniMascara, HuecoDelVideo) {
  mascara::Zonas z;
  z.hueco = std::array{100, 100, 300, 200};
  const mascara::Hueco h = hueco_video(z, 400, 300);
  // The box grows by two pixels to the left and above. The far edges 300 and 200 become 303 and
  // 203 and are exclusive, as the shape's size shows: 303 − 98 = 205.
  EXPECT_EQ(h.caja, (std::array{98, 98, 303, 203}));
  EXPECT_EQ(h.forma.ancho(), 205);
  EXPECT_EQ(h.forma.alto(), 105);
  EXPECT_EQ(h.forma.at(0, 0), 255);
  // A hole drawn from the picture wins over the box.
  mascara::Zonas m;
  m.hueco = std::array{0, 0, 400, 300};
  m.hueco_mascara = mascara::Gris(40, 30);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) m.hueco_mascara->poner(x, y, 255);
  // Painted pixels run from 10 to 19 on both axes; two more on each side give 8 to 21, so the
  // exclusive end is 22.
  EXPECT_EQ(mascara::hueco_video(m, 40, 30).caja, (std::array{8, 8, 22, 22}));
  // No hole at all is an error, never an empty window.
  mascara::Zonas vacia;
  // A mask with nothing painted in it counts as no hole, just like zones with neither box nor
  // mask.
  vacia.hueco_mascara = mascara::Gris(40, 30);
  EXPECT_THROW(mascara::hueco_video(vacia, 40, 30), std::runtime_error);
  EXPECT_THROW(mascara::hueco_video(mascara::Zonas{}, 40, 30), std::runtime_error);
}

// Widths by code point: "…" counts one, like any letter.
int letras(const std::string& t, int) {
  int n = 0;
  // UTF-8 continuation bytes have 10 as their top bits and are skipped, so the three bytes of "…"
  // count once. The size parameter is ignored, so shrinking never helps and the cutting is what
  // gets tested.
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(MiniMascara, RotuloSeAchicaYLuegoSeCorta) {
  // Shrinking stops at the first size not above 0.62 of the height: 11 for 19.
  const auto nunca = [](const std::string& t, int px) { return static_cast<int>(t.size()) * px * 100; };
  EXPECT_EQ(mascara::ajustar_rotulo("CANAL", 19, 10, nunca).px, 11);
  const auto cabe_en = [](int px_ok) {
    return [px_ok](const std::string& t, int px) { return px > px_ok ? 1000 : static_cast<int>(t.size()); };
  };
  const mascara::Ajuste a = mascara::ajustar_rotulo("CANAL", 19, 10, cabe_en(15));
  EXPECT_EQ(a.px, 15);
  EXPECT_EQ(a.texto, "CANAL");
  struct Caso {
    std::string texto;
    int resto;
    std::string queda;
  };
  // The ellipsis takes part in the width: 9 leaves room for eight characters and the ellipsis. At
  // 7 the cut would end in the space after CANAL, and that space is dropped. With "AB" in 1 no
  // letter fits beside the ellipsis, and the result is empty instead of a lone ellipsis.
  for (const Caso& c : std::vector<Caso>{{"CANAL 13 HD", 11, "CANAL 13 HD"},
                                         {"CANAL 13 HD", 9, "CANAL 13\xe2\x80\xa6"},
                                         {"CANAL 13 HD", 8, "CANAL 1\xe2\x80\xa6"},
                                         {"CANAL 13 HD", 7, "CANAL\xe2\x80\xa6"},
                                         {"AB", 1, ""},
                                         {"", 0, ""}})
    EXPECT_EQ(mascara::ajustar_rotulo(c.texto, 19, c.resto, letras).texto, c.queda) << c.texto << " in " << c.resto;
}

TEST(MiniMascara, ImagenDelRotulo) {
  const imagen::Imagen vacio = mascara::rotulo_img("", nullptr, 19, 300, "#FFFFFF", "");
  // Margins add 4 across and 8 down, as 44 × 28 for the logo below shows, so having nothing to
  // draw counts as a single pixel and gives 5 × 9.
  EXPECT_EQ(std::pair(vacio.ancho(), vacio.alto()), std::pair(5, 9));
  for (int i = 0; i < 5 * 9; ++i) EXPECT_EQ(vacio.datos()[i * 4 + 3], 0);
  // A logo alone: logo size plus the margins; 40 × 20 at height 16 stays 40 × 20.
  const imagen::Imagen logo(40, 20, imagen::Color{200, 0, 0, 255});
  const imagen::Imagen solo = mascara::rotulo_img("", &logo, 16, 300, "#FFFFFF", "");
  EXPECT_EQ(std::pair(solo.ancho(), solo.alto()), std::pair(44, 28));
  // Names are drawn in capitals.
  EXPECT_EQ(mascara::rotulo_img("señal", nullptr, 19, 300, "#FFFFFF", ""), mascara::rotulo_img("SEÑAL", nullptr, 19, 300, "#FFFFFF", ""));
  // Never wider than asked (plus the 4-pixel margin), however long the name.
  const imagen::Imagen largo = mascara::rotulo_img(std::string(200, 'W'), nullptr, 19, 120, "#FFFFFF", "");
  EXPECT_LE(largo.ancho(), 124);
  EXPECT_GT(largo.ancho(), 20);
}

TEST(MiniMascara, AnillosSoloEnElBotonEncima) {
  imagen::Imagen arte(100, 100, imagen::Color{0, 0, 0, 255});
  mascara::Zonas z;
  z.rotulo = {50, 90};
  z.botones = {{30, 30, 10, mascara::AccionBoton::play, mascara::Icono::play},
               {70, 30, 10, mascara::AccionBoton::sig, mascara::Icono::sig}};
  const auto sin = componer(arte, z, 1.0, "", nullptr, std::nullopt, "");
  EXPECT_EQ(sin, arte);
  const auto con = componer(arte, z, 1.0, "", nullptr, mascara::AccionBoton::play, "");
  // The button's edge is 10 from its centre, so x = 42 falls in the inner part of the ring and x =
  // 45 in the outer. Alpha 230 over opaque art shows that the ring replaces pixels; blending would
  // keep 255.
  EXPECT_EQ(con.pixel(30 + 10 + 6 - 1, 30), (imagen::Color{255, 211, 77, 230})) << "amber outside";
  EXPECT_EQ(con.pixel(30 + 10 + 3 - 1, 30), (imagen::Color{255, 255, 255, 230})) << "white inside";
  EXPECT_EQ(con.pixel(70 + 10 + 6 - 1, 30), (imagen::Color{0, 0, 0, 255})) << "the other button plain";
  EXPECT_EQ(componer(arte, z, 1.0, "", nullptr, mascara::AccionBoton::doble, ""), arte);  // no such button
}

// Paused, the play button trades its pause bars for the play triangle in its own colours and
// nothing around it changes.
TEST(MiniMascara, EnPausaElBotonDePlayMuestraPlay) {
  imagen::Imagen arte(120, 80, imagen::Color{0, 0, 0, 255});
  mascara::Pincel d(arte);
  // The art already carries the pause bars when componer gets it, so showing play means covering
  // them with body colour as well as drawing the triangle.
  mascara::pintar_boton(d, 40, 40, 20, {30, 60, 200}, mascara::Icono::pausa, 1.0, false);
  mascara::pintar_boton(d, 90, 40, 15, {30, 60, 200}, mascara::Icono::sig, 1.0, false);
  mascara::Zonas z;
  z.rotulo = {60, 75};
  z.botones = {{40, 40, 20, mascara::AccionBoton::play, mascara::Icono::pausa}, {90, 40, 15, mascara::AccionBoton::sig, mascara::Icono::sig}};
  EXPECT_EQ(componer(arte, z, 1.0, "", nullptr, std::nullopt, "", false), arte);
  const auto p = componer(arte, z, 1.0, "", nullptr, std::nullopt, "", true);
  auto blanco = [](imagen::Color c) { return c.r > 230 && c.g > 230 && c.b > 230; };
  ASSERT_FALSE(blanco(arte.pixel(40, 40))) << "the gap between the bars";
  ASSERT_TRUE(blanco(arte.pixel(45, 47))) << "a bar";
  EXPECT_TRUE(blanco(p.pixel(40, 40))) << "the triangle";
  EXPECT_EQ(p.pixel(45, 47), arte.pixel(40, 40 + 14)) << "the body where the bar was";
  // Further than 21 pixels from the centre, one more than the radius, nothing may differ, the
  // neighbouring button included. The assertion ends the test at the first difference instead of
  // reporting thousands.
  for (int y = 0; y < arte.alto(); ++y)
    for (int x = 0; x < arte.ancho(); ++x)
      if ((x - 40) * (x - 40) + (y - 40) * (y - 40) > 21 * 21) {
        ASSERT_EQ(p.pixel(x, y), arte.pixel(x, y)) << x << "," << y;
      }
}

}  // namespace
