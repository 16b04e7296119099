// The design table, the generic club design, and masters on disk: written, read back at any
// scale, whole only with their three files.
#include "mascaras/disenos.h"
#include "mascaras/mascara.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using soporte::leer;
using mascara::AccionBoton;
using mascara::Icono;

// Every id gets its row's canvas; ids outside the table (letter case counts) draw grafito.
TEST(Disenos, TablaYDespacho) {
  ASSERT_EQ(mascaras_skins::DISENOS.size(), 17u);
  for (const auto& d : mascaras_skins::DISENOS) {
    const auto r = mascaras_skins::generar(d.id, 0.1, {}, 5);
    // The expected size is truncated at twice the scale and then halved as an integer: 820 × 680
    // at 0.1 gives 164 × 136 and then 82 × 68.
    EXPECT_EQ(r.arte.ancho(), static_cast<int>(d.tam.first * 0.2) / 2) << d.id;
    EXPECT_EQ(r.arte.alto(), static_cast<int>(d.tam.second * 0.2) / 2) << d.id;
    EXPECT_EQ(r.zonas.botones.size(), 7u) << d.id;
  }
  EXPECT_EQ(mascaras_skins::diseno_de("cobreloa").tam, (std::pair<int, int>{820, 680}));
  // Seed and scale match the calls in the loop, because the seed changes the pixels and equal
  // pictures are the proof that the same design was drawn.
  const auto grafito = mascaras_skins::generar("grafito", 0.25, {}, 9);
  for (const char* id : {"Grafito", "no-existe", ""}) {
    const auto r = mascaras_skins::generar(id, 0.25, {}, 9);
    EXPECT_EQ(r.arte, grafito.arte) << id;
  }
}

// The neutral design at 1.0: its zones are the design's numbers; one seed gives the same bytes.
TEST(Disenos, GrafitoZonasYSemilla) {
  const auto a = mascaras_skins::generar("grafito", 1.0, {}, 11);
  EXPECT_EQ(a.arte.ancho(), 820);
  EXPECT_EQ(a.arte.alto(), 720);
  const auto& z = a.zonas;
  EXPECT_EQ(z.rotulo, (std::array<int, 2>{410, 578}));
  EXPECT_EQ(z.rotulo_color, "#FFFFFF");
  const std::vector<mascara::Boton> esperados{{340, 646, 22, AccionBoton::ant, Icono::ant},
                                              {410, 646, 28, AccionBoton::play, Icono::pausa},
                                              {480, 646, 22, AccionBoton::sig, Icono::sig},
                                              {668, 380, 21, AccionBoton::vol_mas, Icono::vmas},
                                              {668, 480, 21, AccionBoton::vol_menos, Icono::vmenos},
                                              {152, 430, 21, AccionBoton::volver, Icono::volver},
                                              {640, 260, 15, AccionBoton::cerrar, Icono::cerrar}};
  EXPECT_EQ(z.botones, esperados);
  ASSERT_TRUE(z.hueco);
  // Each edge may be off by one pixel. The numbers are left, top, right and bottom, which puts the
  // centre near (410, 431), where the first alpha check below reads.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*z.hueco)[i], (std::array<int, 4>{210, 316, 610, 546})[i], 1);
  EXPECT_EQ(a.arte.pixel(410, 430).a, 0);    // the hole
  EXPECT_EQ(a.arte.pixel(410, 140).a, 255);  // the head
  EXPECT_EQ(a.arte.pixel(5, 5).a, 0);
  // Seed 12 must change at least one pixel, so a generator that ignored its seed would fail here.
  const auto chica = mascaras_skins::generar("grafito", 0.3, {}, 11);
  EXPECT_EQ(mascaras_skins::generar("grafito", 0.3, {}, 11).arte, chica.arte);
  EXPECT_NE(mascaras_skins::generar("grafito", 0.3, {}, 12).arte, chica.arte);
}

// Each figure is the one at scale 1.0 multiplied and truncated. At 0.55 the label's 452 becomes
// 248.6 and then 248, and at 1.25 the close radius 15 becomes 18.75 and then 18; rounding to
// nearest would give 249 and 19.
TEST(Insignia, ZonasPorEscala) {
  struct Caso {
    double escala;
    int w, h;
    std::array<int, 4> hueco;
    int radio;
    std::array<int, 2> rotulo;
    mascara::Boton play, cerrar;
  };
  for (const Caso& c : {Caso{1.0, 760, 560, {150, 170, 610, 430}, 24, {380, 452}, {380, 500, 26, AccionBoton::play, Icono::pausa}, {640, 140, 15, AccionBoton::cerrar, Icono::cerrar}},
                        Caso{0.75, 570, 420, {112, 127, 457, 322}, 18, {285, 339}, {285, 375, 19, AccionBoton::play, Icono::pausa}, {480, 105, 11, AccionBoton::cerrar, Icono::cerrar}},
                        Caso{0.55, 418, 308, {82, 93, 335, 236}, 13, {209, 248}, {209, 275, 14, AccionBoton::play, Icono::pausa}, {352, 77, 8, AccionBoton::cerrar, Icono::cerrar}},
                        Caso{1.25, 950, 700, {187, 212, 762, 537}, 30, {475, 565}, {475, 625, 32, AccionBoton::play, Icono::pausa}, {800, 175, 18, AccionBoton::cerrar, Icono::cerrar}}}) {
    const auto r = mascara::generar_insignia("#3050A0", "#E0C040", {}, c.escala);
    EXPECT_EQ(r.arte.ancho(), c.w);
    EXPECT_EQ(r.arte.alto(), c.h);
    EXPECT_EQ(r.zonas.hueco, c.hueco);
    EXPECT_EQ(r.zonas.radio_hueco, c.radio);
    EXPECT_EQ(r.zonas.rotulo, c.rotulo);
    EXPECT_EQ(r.zonas.botones.at(4), c.play);
    EXPECT_EQ(r.zonas.botones.at(5), c.cerrar);
    EXPECT_FALSE(r.zonas.rotulo_color);
    // This design describes its hole by box and radius only, so code that takes its zones cannot
    // count on hueco_mascara.
    EXPECT_FALSE(r.zonas.hueco_mascara);
  }
}

TEST(Insignia, PixelesCrestaYEncima) {
  CarpetaTemporal dir;
  const auto r = mascara::generar_insignia("#3050A0", "#E0C040", {}, 1.0);
  // Row 300 crosses the middle of the hole, whose centre is (150 + 610) / 2 = 380 by (170 + 430) /
  // 2 = 300. Further left it meets the dark body at 140, ten pixels outside the hole, the second
  // colour at 21 and nothing at 10.
  EXPECT_EQ(r.arte.pixel(380, 300).a, 0);
  EXPECT_EQ(r.arte.pixel(140, 300), (imagen::Color{12, 14, 20, 255}));
  EXPECT_EQ(r.arte.pixel(10, 300).a, 0);
  EXPECT_EQ(r.arte.pixel(21, 300), (imagen::Color{0xE0, 0xC0, 0x40, 255}));
  // An empty path and a folder give the art without a crest.
  EXPECT_EQ(mascara::generar_insignia("#3050A0", "#E0C040", dir.ruta(), 1.0).arte, r.arte);
  // A small crest keeps its size and is centred on (380, 100).
  imagen::guardar_png(imagen::Imagen(40, 20, imagen::Color{1, 2, 3, 255}), dir / "e.png");
  const auto c = mascara::generar_insignia("#3050A0", "#E0C040", dir / "e.png", 1.0);
  // Forty by twenty around (380, 100) covers x 360 to 399 and y 90 to 109, so these two are its
  // first and last pixels, and 401 lies just past its right edge.
  EXPECT_EQ(c.arte.pixel(360, 90), (imagen::Color{1, 2, 3, 255}));
  EXPECT_EQ(c.arte.pixel(399, 109), (imagen::Color{1, 2, 3, 255}));
  EXPECT_NE(c.arte.pixel(401, 100), (imagen::Color{1, 2, 3, 255}));
  // Hovering the close button changes it and nothing else; a key of no button changes nothing.
  const auto h = mascara::generar_insignia("#3050A0", "#E0C040", {}, 1.0, AccionBoton::cerrar);
  // (640, 150) is ten below the centre of the close button, inside its radius of 15; (380, 510) is
  // inside the play button in the same way.
  EXPECT_NE(h.arte.pixel(640, 150), r.arte.pixel(640, 150));
  EXPECT_EQ(h.arte.pixel(380, 510), r.arte.pixel(380, 510));
  EXPECT_EQ(mascara::generar_insignia("#3050A0", "#E0C040", {}, 1.0, AccionBoton::doble).arte, r.arte);
  EXPECT_THROW(mascara::generar_insignia("#30", "#E0C040", {}, 1.0), std::invalid_argument);
}

// A synthetic master, so that the reading rules can be checked without drawing.
mascara::ArteZonas maestra_de_prueba(int w, int h) {
  // The art starts fully opaque, so the zero alpha that LecturaAEscala finds at (300, 300) must
  // come from the hole mask.
  mascara::ArteZonas az{imagen::Imagen(w, h, imagen::Color{90, 90, 90, 255}), {}};
  mascara::Gris hueco(w, h);
  // The loops fill a half-open box. For 1025 × 950, integer division gives x 256 to 511 and y 237
  // to 474, which matches the box 256, 237, 512, 475.
  for (int y = h / 4; y < h / 2; ++y)
    for (int x = w / 4; x < w / 2; ++x) hueco.poner(x, y, 255);
  az.zonas.hueco = std::array<int, 4>{w / 4, h / 4, w / 2, h / 2};
  az.zonas.radio_hueco = 32;
  az.zonas.rotulo = {32, 100};
  az.zonas.rotulo_color = "#FFCC00";
  // Radius 5 is below the floor of 8 that reading applies, and LecturaAEscala looks for that
  // button at index 1.
  az.zonas.botones = {{100, 200, 20, AccionBoton::play, Icono::pausa}, {30, 40, 5, AccionBoton::cerrar, Icono::cerrar}};
  az.zonas.hueco_mascara = std::move(hueco);
  return az;
}

TEST(Maestras, EscrituraYFormato) {
  CarpetaTemporal dir;
  const auto tam = mascara::guardar_maestra(maestra_de_prueba(1025, 950), "prueba", dir / "nueva" / "carpeta");
  EXPECT_EQ(tam, (std::pair<int, int>{1025, 950}));
  // The text is compared byte for byte, so key order, spacing and the names of actions and icons
  // are all part of the format.
  EXPECT_EQ(leer(dir / "nueva" / "carpeta" / "prueba.json"),
            "{\"hueco\": [256, 237, 512, 475], \"radio_hueco\": 32, \"rotulo\": [32, 100], \"rotulo_color\": \"#FFCC00\", "
            "\"botones\": [[100, 200, 20, \"play\", \"pausa\"], [30, 40, 5, \"cerrar\", \"cerrar\"]], \"tam\": [1025, 950]}");
  // Written again: still one set of three files.
  mascara::guardar_maestra(maestra_de_prueba(1025, 950), "prueba", dir / "nueva" / "carpeta");
  // A leftover temporary file or a second copy would raise the count above the .webp, the
  // _hueco.png and the .json.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "nueva" / "carpeta"), fs::directory_iterator()), 3);
  mascara::Zonas z;
  z.rotulo_color = "caf\xc3\xa9";
  EXPECT_NE(mascara::zonas_json(z, 1, 1).find("\"caf\\u00e9\""), std::string::npos);
  // Position 1 is right after the opening brace: hueco stays the first key, and zones without a
  // hole write null instead of dropping the key.
  EXPECT_EQ(mascara::zonas_json(z, 1, 1).find("\"hueco\": null"), 1u);
  mascara::ArteZonas sin_hueco{imagen::Imagen(4, 4), {}};
  EXPECT_THROW(mascara::guardar_maestra(sin_hueco, "x", dir.ruta()), std::invalid_argument);
}

// Read back: sizes to the nearest integer (halves to even), label and buttons likewise, radii
// never below 8, radio_hueco truncated, the hole from its picture.
TEST(Maestras, LecturaAEscala) {
  CarpetaTemporal dir;
  mascara::guardar_maestra(maestra_de_prueba(1025, 950), "t", dir.ruta());
  struct Caso {
    double escala;
    int w, h;
  };
  // Masters are stored at 1.25, so the factor is escala / 1.25. At 1.125 it is 0.9, and 1025 gives
  // 922.5, which goes to the even 922. At 0.6875 it is 0.55, giving 563.75 and 522.5, hence 564
  // and 522. At 0.001 the sizes 0.82 and 0.76 still round to one pixel.
  for (const Caso& c : {Caso{1.25, 1025, 950}, Caso{1.125, 922, 855}, Caso{0.6875, 564, 522}, Caso{0.001, 1, 1}}) {
    const auto r = mascara::cargar_pre("t", c.escala, dir.ruta());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->arte.ancho(), c.w) << c.escala;
    EXPECT_EQ(r->arte.alto(), c.h) << c.escala;
    for (const auto& b : r->zonas.botones) EXPECT_GE(b.r, 8);
  }
  const auto uno = mascara::cargar_pre("t", 1.25, dir.ruta());
  EXPECT_EQ(uno->zonas.hueco, (std::array<int, 4>{256, 237, 512, 475}));
  EXPECT_EQ(uno->zonas.botones[1].r, 8);
  EXPECT_EQ(uno->arte.pixel(300, 300).a, 0);
  EXPECT_EQ(uno->arte.pixel(10, 10).a, 255);
  EXPECT_EQ(uno->zonas.rotulo_color, "#FFCC00");
  // The factor is 0.8, and 32 is both the hole's radius and the label's x, so the same 25.6 shows
  // the two ways of rounding side by side.
  const auto k08 = mascara::cargar_pre("t", 1.0, dir.ruta());
  EXPECT_EQ(k08->zonas.radio_hueco, 25);  // 25.6 truncated
  EXPECT_EQ(k08->zonas.rotulo[0], 26);    // 25.6 to the nearest
  // Zones text without radio_hueco or rotulo_color.
  std::ofstream(dir / "t.json") << R"({"rotulo": [10, 20], "botones": [[1, 2, 30, "vol", "vol"]], "tam": [1, 1]})";
  // The stream above is a temporary that closes at the end of its statement, so the text is on
  // disk before this read. Both pictures remain from the earlier save.
  const auto sin = mascara::cargar_pre("t", 1.25, dir.ruta());
  EXPECT_EQ(sin->zonas.radio_hueco, 0);
  EXPECT_EQ(sin->zonas.rotulo_color, "#FFFFFF");
  // A misspelt action or icon is a damaged master, not a button that silently does nothing.
  for (const char* malo : {R"({"botones": []})", R"({"rotulo": [1, 2], "botones": [[1, 2, 3, "a"]]})", "no es json",
                           R"({"rotulo": [1e300, 2], "botones": []})",
                           R"({"rotulo": [1, 2], "botones": [[1, 2, 30, "plya", "pausa"]]})",
                           R"({"rotulo": [1, 2], "botones": [[1, 2, 30, "play", "Pausa"]]})",
                           R"({"rotulo": [1, 2], "botones": [[1, 2, 30, "", ""]]})"}) {
    // The texts break one rule each: no label, a button with four entries, no JSON, a number
    // beyond int, a misspelt action, an icon in the wrong case, empty names. Some exception is
    // required, but its type is left open.
    std::ofstream(dir / "t.json") << malo;
    EXPECT_ANY_THROW(mascara::cargar_pre("t", 1.0, dir.ruta())) << malo;
  }
}

// A master counts only with its three files; otherwise the neutral master is shown, and a
// design is drawn only when even that one is missing.
TEST(Maestras, EnteraSoloConSusTresArchivos) {
  CarpetaTemporal dir;
  // The widths 100 and 200 differ so that the checks below can tell from the result alone which
  // master was used.
  mascara::guardar_maestra(maestra_de_prueba(100, 80), "grafito", dir.ruta());
  mascara::guardar_maestra(maestra_de_prueba(200, 160), "river", dir.ruta());
  for (const char* falta : {".webp", "_hueco.png", ".json"}) {
    CarpetaTemporal otra;
    mascara::guardar_maestra(maestra_de_prueba(200, 160), "river", otra.ruta());
    fs::remove(otra / (std::string("river") + falta));
    EXPECT_FALSE(mascara::tiene_mascara("river", otra.ruta())) << falta;
  }
  EXPECT_TRUE(mascara::tiene_mascara("river", dir.ruta()));
  EXPECT_EQ(mascara::generar({.id = "river"}, 1.25, dir.ruta()).arte.ancho(), 200);
  fs::remove(dir / "river.json");
  EXPECT_EQ(mascara::generar({.id = "river"}, 1.25, dir.ruta()).arte.ancho(), 100);  // the neutral master
  fs::remove(dir / "grafito_hueco.png");
  // At 0.25 the factor for a master is 0.2, so river or grafito read from disk would be 40 or 20
  // wide, not 205.
  EXPECT_EQ(mascara::generar({.id = "river"}, 0.25, dir.ruta()).arte.ancho(), 205);  // drawn: 820 × 0.25
  // Without an id: the generic club design, which needs both colours.
  EXPECT_EQ(mascara::generar({.c1 = "#102030", .c2 = "#405060"}, 0.5, dir.ruta()).arte.ancho(), 380);
  EXPECT_THROW(mascara::generar({.c1 = "#102030"}, 0.5, dir.ruta()), std::invalid_argument);
}

// The masters the build drew, read back at 1.25 and 1.0 against the designs' figures.
TEST(Maestras, LasDelBuild) {
  const fs::path carpeta = fs::path(KUVO_BINARIOS) / "assets" / "mascaras";
  struct Caso {
    const char* id;
    int w, h;
    // The _10 figures belong to scale 1.0, while w and h belong to 1.25: 820 × 1.25 = 1025.
    std::array<int, 4> hueco_10;
    std::array<int, 2> rotulo_10;
    mascara::Boton play_10;
  };
  for (const Caso& c : {Caso{"grafito", 1025, 900, {210, 316, 610, 546}, {410, 578}, {410, 646, 28, AccionBoton::play, Icono::pausa}},
                        Caso{"insignia", 950, 700, {150, 170, 610, 430}, {380, 452}, {380, 500, 26, AccionBoton::play, Icono::pausa}}}) {
    ASSERT_TRUE(mascara::tiene_mascara(c.id, carpeta)) << c.id << " en " << carpeta << " (¿se construyó mascaras_maestras?)";
    const auto m = mascara::cargar_pre(c.id, 1.25, carpeta);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->arte.ancho(), c.w);
    EXPECT_EQ(m->arte.alto(), c.h);
    const auto d = mascara::cargar_pre(c.id, 1.0, carpeta);
    ASSERT_TRUE(d->zonas.hueco);
    // The figures pass through two scales, so an edge may land one pixel off: the insignia's top
    // edge 170 is 212.5 at 1.25, cut to 212, and 212 × 0.8 is 169.6.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((*d->zonas.hueco)[i], c.hueco_10[i], 1) << c.id;
    EXPECT_EQ(d->zonas.rotulo, c.rotulo_10) << c.id;
    // The string_view makes this a comparison of text instead of pointers. The index differs
    // because each design lists its buttons in its own order.
    const auto& p = d->zonas.botones.at(std::string_view(c.id) == "grafito" ? 1 : 4);
    EXPECT_EQ(p.accion, c.play_10.accion);
    EXPECT_NEAR(p.x, c.play_10.x, 1);
    EXPECT_NEAR(p.y, c.play_10.y, 1);
    EXPECT_NEAR(p.r, c.play_10.r, 1);
    const auto& h = *d->zonas.hueco;
    EXPECT_EQ(d->arte.pixel((h[0] + h[2]) / 2, (h[1] + h[3]) / 2).a, 0) << c.id;
    EXPECT_EQ(d->arte.pixel(1, 1).a, 0) << c.id;
  }
}

}  // namespace
