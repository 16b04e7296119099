/*
 * Checks the notice data as it goes into Base64 text and back, and the exit status and window of
 * the program when it is started with that text. One group feeds hand-made texts to the decoder,
 * and another encodes oversized data and decodes it again to see what was cut. The tests of main
 * pass arguments as a command line would, and in one of them a callback takes the place of the
 * window and counts its calls. Those tests set XDG_RUNTIME_DIR to a temporary folder before the
 * first call.
 */
#include "sistema/aviso.h"

#include "texto/base64.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gives the URL alphabet without padding, the same form that codificar produces; the padded form
// is built by hand in the one case that needs it.
std::string datos(const std::string& json) {
  return texto::codificar_base64(json, texto::Alfabeto::url, false);
}

TEST(Decodificar, Casos) {
  struct Caso {
    const char* nombre;
    std::string texto;
    bool hay;
    aviso::DatosAviso esperado;
  };
  const std::string bueno = datos(R"({"ev":"A vs. B","h":"21:00","k":"2026-12-18|21:00|A vs. B","f":10})");
  // A bad f is repaired where it can be: -5 becomes 0, 9.7 becomes 9 and "10" is read as 10. Text
  // that is no number, such as "diez", rejects the whole notice, as does an ev that is missing or
  // blank.
  const std::vector<Caso> casos = {
      {"completo", bueno, true, {"A vs. B", "21:00", "2026-12-18|21:00|A vs. B", 10}},
      {"con relleno y blancos", "  " + texto::codificar_base64(R"({"ev":"Ñuble · Colo","f":0})", texto::Alfabeto::url) + " ",
       true, {"Ñuble · Colo", "", "", 0}},
      {"hora larga", datos(R"({"ev":"x","h":"21:00:00"})"), true, {"x", "21:00", "", 0}},
      {"f negativo", datos(R"({"ev":"x","f":-5})"), true, {"x", "", "", 0}},
      {"f con fracción", datos(R"({"ev":"x","f":9.7})"), true, {"x", "", "", 9}},
      {"f en texto", datos(R"({"ev":"x","f":"10"})"), true, {"x", "", "", 10}},
      {"f nulo", datos(R"({"ev":"x","f":null})"), true, {"x", "", "", 0}},
      {"f no entero", datos(R"({"ev":"x","f":"diez"})"), false, {}},
      {"ev vacío", datos(R"({"ev":"  ","f":10})"), false, {}},
      {"sin ev", datos(R"({"f":10})"), false, {}},
      {"lista", datos(R"(["ev"])"), false, {}},
      {"no Base64", "x", false, {}},
      {"no UTF-8", texto::codificar_base64("\xff\xfe", texto::Alfabeto::url, false), false, {}},
  };
  for (const auto& c : casos) {
    auto d = aviso::decodificar(c.texto);
    // An assertion, because the lines below dereference d; rejected cases have nothing more to
    // compare.
    ASSERT_EQ(d.has_value(), c.hay) << c.nombre;
    if (!d) continue;
    EXPECT_EQ(d->ev, c.esperado.ev) << c.nombre;
    EXPECT_EQ(d->h, c.esperado.h) << c.nombre;
    EXPECT_EQ(d->k, c.esperado.k) << c.nombre;
    EXPECT_EQ(d->f, c.esperado.f) << c.nombre;
  }
}

TEST(Main, EstadoDeSalida) {
  const CarpetaTemporal dir;
  setenv("XDG_RUNTIME_DIR", dir.ruta().c_str(), 1);
  const std::string bueno = datos(R"({"ev":"A vs. B","h":"21:00","k":"k","f":0})");
  EXPECT_EQ(aviso::main({"--aviso"}), 1);
  EXPECT_EQ(aviso::main({"--aviso", "x"}), 1);
  // An unknown argument ahead of --aviso is skipped, and in the next call the first --aviso wins,
  // since the second one's "x" would give 1.
  EXPECT_EQ(aviso::main({"--otra", "--aviso", bueno}), 0);
  EXPECT_EQ(aviso::main({"--aviso", bueno, "--aviso", "x"}), 0);
}

TEST(Main, MuestraSoloLoQueToca) {
  const CarpetaTemporal dir;
  setenv("XDG_RUNTIME_DIR", dir.ruta().c_str(), 1);
  int mostrados = 0;
  const aviso::Mostrar mostrar = [&](const aviso::DatosAviso& d, int seg) {
    ++mostrados;
    EXPECT_EQ(d.ev, "A vs. B");
    EXPECT_EQ(seg, aviso::SEGUNDOS);
    return std::string("cerrar");
  };
  // A key that does not read is never late; one of long ago is.
  EXPECT_EQ(aviso::main({"--aviso", datos(R"({"ev":"A vs. B","k":"k","f":0})")}, mostrar), 0);
  EXPECT_EQ(mostrados, 1);
  EXPECT_EQ(aviso::main({"--aviso", datos(R"({"ev":"A vs. B","k":"2026-01-01|20:00|A vs. B","f":0})")}, mostrar), 0);
  EXPECT_EQ(mostrados, 1) << "more than 20 minutes late: no window";
  // Unreadable data ends with 1 before the callback is reached, so the count checked at the end
  // stays at 1.
  EXPECT_EQ(aviso::main({"--aviso", "!!"}, mostrar), 1);
  // An exception from the callback must come back as status 1 and not leave main.
  EXPECT_EQ(aviso::main({"--aviso", datos(R"({"ev":"A vs. B","k":"k"})")},
                        [](const aviso::DatosAviso&, int) -> std::string { throw std::runtime_error("sin pantalla"); }),
            1);
  EXPECT_EQ(mostrados, 1);
}

TEST(Codificar, LimitesYVuelta) {
  const std::string ev130(130, 'e');
  // Each limit is passed on purpose: ev goes from 130 characters to 120, the hour loses its
  // seconds, and k, 17 + 400 = 417 characters long, is cut to 300.
  const std::string largo = aviso::codificar({ev130 + "", "21:00:00", "2026-03-14|21:00|" + std::string(400, 'k'), 10});
  EXPECT_EQ(largo.find_first_of("=+/ "), std::string::npos);
  auto d = aviso::decodificar("  " + largo + "==");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ev, std::string(120, 'e'));
  EXPECT_EQ(d->h, "21:00");
  EXPECT_EQ(d->k.size(), 300u);
  EXPECT_EQ(d->f, 10);
  // The compact form, members in order, accents as they are.
  const std::string c = aviso::codificar({"Colo-Colo · Ñublense", "21:00", "k", 0});
  EXPECT_EQ(*texto::decodificar_base64(c + "=", texto::Alfabeto::url),
            R"({"ev":"Colo-Colo · Ñublense","h":"21:00","k":"k","f":0})");
  EXPECT_EQ(aviso::decodificar(c)->ev, "Colo-Colo · Ñublense");
}

TEST(Textos, Casos) {
  struct Caso {
    aviso::DatosAviso d;
    std::string titulo, sub;
  };
  // With f at 10 the hour goes in the second text, which is empty when there is no hour. With f at
  // 0 the hour moves to the title and the second text is fixed.
  for (const Caso& c : std::vector<Caso>{{{"A vs. B", "21:00", "", 10}, "En 10 min: A vs. B", "Hoy 21:00"},
                                         {{"A vs. B", "", "", 10}, "En 10 min: A vs. B", ""},
                                         {{"A vs. B", "21:00", "", 0}, "Empieza A vs. B · 21:00", "Ya empieza"},
                                         {{"A vs. B", "", "", 0}, "Empieza A vs. B", "Ya empieza"}}) {
    const auto [t, s] = aviso::textos(c.d);
    EXPECT_EQ(t, c.titulo);
    EXPECT_EQ(s, c.sub);
  }
}

}  // namespace
