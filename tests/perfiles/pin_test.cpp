// The parental PIN's rules: what is accepted as a PIN, the stored forms and their reading, the
// migration from the older quick hash, and the wait after wrong PINs.
#include "perfiles/pin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

TEST(Pin, Aceptacion) {
  struct Caso {
    std::string texto;
    std::optional<std::string> pin;
  } casos[] = {
      {"1234", "1234"},
      {"  0007\t", "0007"},
      {"123", std::nullopt},
      {"12345", std::nullopt},
      {"12a4", std::nullopt},
      {"", std::nullopt},
      {"12 34", std::nullopt},
      {"١٢٣٤", std::nullopt},           // Arabic-Indic digits
      {"１２３４", std::nullopt},        // full-width digits
      {"\xC2\xA0" "1234", std::nullopt},  // a no-break space is no blank here
      {"+123", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(pin::aceptar(c.texto), c.pin) << c.texto;
}

TEST(Pin, FormaNuevaSalDistintaYComprobable) {
  const std::string a = pin::nuevo("1234"), b = pin::nuevo("1234");
  EXPECT_NE(a, b) << "cada PIN lleva su propia sal";
  EXPECT_TRUE(a.starts_with("pbkdf2-sha256$120000$"));
  EXPECT_TRUE(pin::coincide("1234", a));
  EXPECT_TRUE(pin::coincide("1234", b));
  EXPECT_FALSE(pin::coincide("1235", a));
  EXPECT_FALSE(pin::es_antiguo(a));
  // A known vector: the same PIN, salt and count always give the same text.
  const std::string sal(16, '\x01');
  EXPECT_EQ(pin::con_sal("0000", sal, 1000), pin::con_sal("0000", sal, 1000));
  EXPECT_NE(pin::con_sal("0000", sal, 1000), pin::con_sal("0000", sal, 1001));
}

TEST(Pin, MigracionDeLaFormaAntigua) {
  const std::string viejo = pin::antiguo("4321");
  ASSERT_EQ(viejo.size(), 64u);
  struct Caso {
    std::string guardado, pin;
    bool coincide, antiguo;
  } casos[] = {
      {viejo, "4321", true, true},
      {viejo, "4322", false, true},
      {pin::con_sal("4321", std::string(16, 'x'), 1000), "4321", true, false},
      {"", "4321", false, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(pin::coincide(c.pin, c.guardado), c.coincide) << c.guardado << " " << c.pin;
    EXPECT_EQ(pin::es_antiguo(c.guardado), c.antiguo) << c.guardado;
  }
  // The stored older form in upper case, or a prefix of another length, is no PIN of ours.
  std::string mayus = viejo;
  for (auto& ch : mayus) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_NE(mayus, viejo);
  EXPECT_EQ(pin::leer(mayus).forma, pin::Forma::invalida);
}

TEST(Pin, LecturaDeLoGuardado) {
  const std::string bien = pin::con_sal("1111", std::string(16, 's'), 1000);
  const std::string h = bien.substr(bien.rfind('$') + 1);
  struct Caso {
    std::string texto;
    pin::Forma forma;
  } casos[] = {
      {"", pin::Forma::ninguna},
      {bien, pin::Forma::nueva},
      {std::string(64, 'a'), pin::Forma::antigua},
      {std::string(63, 'a'), pin::Forma::invalida},
      {std::string(64, 'g'), pin::Forma::invalida},
      {"pbkdf2-sha256$1000$73737373$" + h, pin::Forma::invalida},          // salt too short
      {"pbkdf2-sha256$999$7373737373737373$" + h, pin::Forma::invalida},   // too few rounds
      {"pbkdf2-sha256$99999999$7373737373737373$" + h, pin::Forma::invalida},
      {"pbkdf2-sha256$-5$7373737373737373$" + h, pin::Forma::invalida},
      {"pbkdf2-sha1$1000$7373737373737373$" + h, pin::Forma::invalida},
      {"pbkdf2-sha256$1000$7373737373737373$" + h.substr(2), pin::Forma::invalida},
      {"pbkdf2-sha256$1000$7373737373737373", pin::Forma::invalida},
      {"pbkdf2-sha256$1000$7373737373737373$" + h + "$", pin::Forma::invalida},
  };
  for (const auto& c : casos) EXPECT_EQ(pin::leer(c.texto).forma, c.forma) << c.texto;
  // What cannot be read matches no PIN at all, not every PIN.
  EXPECT_FALSE(pin::coincide("1111", "hash"));
}

TEST(Pin, EsperaTrasTresFallos) {
  // (time of the wrong PIN, seconds to wait right after it)
  struct Paso {
    double t, espera;
  } pasos[] = {{100, 0}, {101, 0}, {102, 30}, {140, 60}, {300, 120}, {500, 240}};
  pin::Intentos in;
  for (const auto& p : pasos) {
    in.fallo(p.t);
    EXPECT_DOUBLE_EQ(in.espera(p.t), p.espera) << "fallo " << in.fallos;
  }
  EXPECT_DOUBLE_EQ(in.espera(500 + 240), 0) << "la espera pasa";
  for (int i = 0; i < 20; ++i) in.fallo(1000);
  EXPECT_DOUBLE_EQ(in.espera(1000), pin::ESPERA_MAX_S) << "con tope";
  in.acierto();
  EXPECT_EQ(in.fallos, 0);
  EXPECT_DOUBLE_EQ(in.espera(1000), 0);
}

TEST(Pin, IntentosGuardados) {
  pin::Intentos in;
  in.fallo(10);
  in.fallo(11);
  in.fallo(12);
  const auto j = in.a_json();
  const auto de = pin::Intentos::de_json(j);
  EXPECT_EQ(de.fallos, 3);
  EXPECT_DOUBLE_EQ(de.espera(12), 30);
  for (const char* malo : {R"(null)", R"("x")", R"({"fallos": "3", "hasta": "mucho"})", R"({"fallos": -4})",
                           R"({"fallos": 3, "hasta": 1e400})"}) {
    const auto r = pin::Intentos::de_json(nlohmann::ordered_json::parse(malo, nullptr, false));
    EXPECT_GE(r.fallos, 0) << malo;
    EXPECT_TRUE(std::isfinite(r.hasta)) << malo;
  }
}

}  // namespace
