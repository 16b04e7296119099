// The profile list rules: what a stored list becomes, adding, switching and the small helpers.
#include "perfiles/perfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using perfiles::Lista;
using perfiles::RegistroPerfil;

// Reduces a list to its ids, so a comparison with a plain vector checks which profiles were kept
// and in what order, and nothing else.
std::vector<std::string> ids(const Lista& l) {
  std::vector<std::string> r;
  for (const auto& p : l) r.push_back(p.id);
  return r;
}

// Whatever was stored, the list comes back with the main profile (id "") in front, even from null,
// a lone object or an empty array. Ids that survive here are "p" and one or two digits: "p0",
// "p07" and "p99" pass, while "p100", "P3" and "p1 " with its blank do not.
TEST(Perfiles, LeerHaceValidaCualquierLista) {
  struct Caso {
    const char* guardado;
    std::vector<std::string> ids;
  };
  const Caso casos[] = {
      {"null", {""}},
      {R"({"id": "p1"})", {""}},
      {"[]", {""}},
      // Without an id an entry is the main profile; a second one is dropped.
      {R"([{"nombre": "A"}, {"nombre": "B"}])", {""}},
      {R"([{"id": "p", "nombre": "x"}, {"id": "p100", "nombre": "x"}, {"id": "P3", "nombre": "x"},
           {"id": "q1", "nombre": "x"}, {"id": "p1 ", "nombre": "x"}, {"id": 7, "nombre": "x"},
           {"id": "p0", "nombre": "x"}, {"id": "p07", "nombre": "x"}, {"id": "p99", "nombre": "x"}])",
       {"", "p0", "p07", "p99"}},
      // The first named entry of an id wins; a blank one does not claim it.
      {R"([{"id": "p2", "nombre": " "}, {"id": "p2", "nombre": "B"}, {"id": "p2", "nombre": "C"}])", {"", "p2"}},
      // Seven profiles with the main one last: main first, then the first four.
      {R"([{"id": "p1", "nombre": "a"}, {"id": "p2", "nombre": "b"}, {"id": "p3", "nombre": "c"},
           {"id": "p4", "nombre": "d"}, {"id": "p5", "nombre": "e"}, {"id": "p6", "nombre": "f"},
           {"id": "", "nombre": "M"}])",
       {"", "p1", "p2", "p3", "p4"}},
  };
  for (const auto& c : casos) EXPECT_EQ(ids(perfiles::leer(Json::parse(c.guardado))), c.ids) << c.guardado;
}

TEST(Perfiles, LeerCorrigeNombreColorAvatarEInfantil) {
  const Lista l = perfiles::leer(Json::parse(R"([
      {"id": "", "nombre": "  ", "infantil": true},
      {"id": "p1", "nombre": "Ana\t\t  María", "color": 6, "avatar": 10},
      {"id": "p2", "nombre": "abcdefghijklmnopqrst", "color": 2.0, "avatar": true},
      {"id": "p3", "nombre": "abcdefghijklm nop", "color": true, "avatar": 9, "infantil": "sí", "tema": "uc"},
      {"id": "p4", "nombre": "x", "color": "3", "avatar": -1}])"));
  ASSERT_EQ(l.size(), 5u);
  // A blank name leaves the main profile with its default one, and its infantil flag is ignored:
  // the main profile is never a child's.
  EXPECT_EQ(l[0], perfiles::principal());
  EXPECT_EQ(l[1].nombre, "Ana María");
  // Colour 6 and avatar 10 are both just past their ranges and come back as 0.
  EXPECT_EQ(l[1].color, 0);
  EXPECT_EQ(l[1].avatar, 0);
  // Names are cut at 14 characters: 20 letters end at "n".
  EXPECT_EQ(l[2].nombre, "abcdefghijklmn");
  // 2.0 is a whole number but stored as a float, and that is not accepted as a colour index.
  EXPECT_EQ(l[2].color, 0);
  EXPECT_EQ(l[3].nombre, "abcdefghijklm");  // the cut ends on a blank
  // A boolean does count as a number for the colour: true reads as 1.
  EXPECT_EQ(l[3].color, 1);
  EXPECT_EQ(l[3].avatar, 9);
  // The flag follows truthiness, so the non-empty text "sí" turns it on.
  EXPECT_TRUE(l[3].infantil);
  EXPECT_EQ(l[3].tema, "uc");
  EXPECT_EQ(l[4].avatar, l[4].color);  // an invalid avatar takes the colour index
}

TEST(Perfiles, AgregarRespetaElOrdenDeSusNegativas) {
  const Lista solo = perfiles::leer(Json());
  Lista llena = solo;
  for (const char* n : {"b", "c", "d", "e"}) llena = perfiles::agregar(llena, n).first;
  // The main profile and the four added ones fill the list, which the second case below depends
  // on.
  ASSERT_EQ(llena.size(), perfiles::MAX);
  struct Caso {
    const Lista* lista;
    const char* nombre;
    const char* mensaje;
  };
  // Each case could fail for one reason more than it reports, or pins how names compare. A blank
  // name is refused before the full list is noticed; "B" repeats "b", yet the full list is
  // reported first; "principal" clashes with the main profile's name despite the different case.
  const Caso casos[] = {
      {&llena, " ", "Escribe un nombre para el perfil."},
      {&llena, "B", "Puedes tener hasta 5 perfiles."},
      {&solo, "principal", "Ya hay un perfil con ese nombre."},
  };
  for (const auto& c : casos) {
    auto [l, m] = perfiles::agregar(*c.lista, c.nombre);
    // A refusal hands back the list it was given, so a caller may store the result without looking
    // at the message.
    EXPECT_EQ(l, *c.lista);
    EXPECT_EQ(m.value_or(""), c.mensaje) << c.nombre;
  }
  Lista con_ss = perfiles::agregar(solo, "Straße").first;
  EXPECT_TRUE(perfiles::agregar(con_ss, "STRASSE").second.has_value());  // full case folding
}

TEST(Perfiles, AgregarTomaIdColorYAvatarLibres) {
  auto [l1, m1] = perfiles::agregar(perfiles::leer(Json()), "Nico largo de verdad", true, "colo");
  ASSERT_FALSE(m1);
  // The cut at 14 characters falls on the blank after "de", which is then trimmed, leaving 13. The
  // main profile holds colour 0, so the new one gets 1, and its avatar follows.
  EXPECT_EQ(l1.back(), (RegistroPerfil{"p1", "Nico largo de", 1, true, "colo", 1}));
  const Lista con_p2 = perfiles::leer(Json::parse(R"([{"id": "p2", "nombre": "B", "color": 1, "avatar": 1}])"));
  auto [l2, m2] = perfiles::agregar(con_p2, "C");
  // The lowest free id is taken, not the one after the highest: p2 exists, p1 is still free.
  // Colours 0 and 1 are in use, so colour and avatar are 2.
  EXPECT_EQ(l2.back().id, "p1");
  EXPECT_EQ(l2.back().color, 2);
  EXPECT_EQ(l2.back().avatar, 2);
}

TEST(Perfiles, CambiarGuardaElTemaDelQueSeDeja) {
  const Lista l = perfiles::leer(Json::parse(R"([{"id": "p1", "nombre": "A"}, {"id": "p2", "nombre": "B", "tema": "uc"}])"));
  // The arguments are the list, the profile being left, the theme on screen and the profile
  // entered. p1 has no theme of its own, so "colo" stays on screen and is also noted on the main
  // profile being left.
  auto [l1, t1] = perfiles::cambiar(l, "", "colo", "p1");
  EXPECT_EQ(t1, "colo");
  EXPECT_EQ(l1[0].tema, "colo");
  EXPECT_EQ(l1[1].tema, "");
  auto [l2, t2] = perfiles::cambiar(l, "p1", "", "p2");
  // p2 brings its own theme, while the empty one on screen is what gets stored for p1, at index 1
  // behind the main profile.
  EXPECT_EQ(t2, "uc");
  EXPECT_EQ(l2[1].tema, "");
}

TEST(Perfiles, PinAvatarQuitarBuscar) {
  const Lista l = perfiles::leer(Json::parse(
      R"([{"id": "p1", "nombre": "Niño", "infantil": true}, {"id": "p2", "nombre": "Otro", "infantil": true}])"));
  // The PIN guards the way out of a child's profile: needed from p1 to the main one, but not when
  // no PIN is set, nor between two children's profiles.
  EXPECT_TRUE(perfiles::requiere_pin(l, "p1", "", true));
  EXPECT_FALSE(perfiles::requiere_pin(l, "p1", "", false));
  EXPECT_FALSE(perfiles::requiere_pin(l, "p1", "p2", true));
  // Valid avatars run from 0 to 9; outside them the list comes back unchanged instead of being
  // clamped.
  EXPECT_EQ(perfiles::fijar_avatar(l, "p1", 10), l);
  EXPECT_EQ(perfiles::fijar_avatar(l, "p1", -1), l);
  EXPECT_EQ(perfiles::fijar_avatar(l, "p1", 3)[1].avatar, 3);
  // The main profile cannot be removed.
  EXPECT_EQ(perfiles::quitar(l, ""), l);
  EXPECT_EQ(ids(perfiles::quitar(l, "p1")), (std::vector<std::string>{"", "p2"}));
  // An unknown id falls back to the main profile, and even an empty list yields one, so callers
  // get a usable record.
  EXPECT_EQ(perfiles::buscar(l, "p9").id, "");
  EXPECT_EQ(perfiles::buscar({}, "p1"), perfiles::principal());
}

TEST(Perfiles, ElTemaEsperaMientrasAlgoLoRetiene) {
  struct Caso {
    bool reproduce, completa, pip, obligada, mascara, ventana, espera;
  };
  // No reason gives no wait, each of the six alone gives one, and so do all together: the result
  // is a plain "or", and a forgotten argument would fail its own row.
  const Caso casos[] = {
      {false, false, false, false, false, false, false}, {true, false, false, false, false, false, true},
      {false, true, false, false, false, false, true},   {false, false, true, false, false, false, true},
      {false, false, false, true, false, false, true},   {false, false, false, false, true, false, true},
      {false, false, false, false, false, true, true},   {true, true, true, true, true, true, true},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(perfiles::tema_espera(c.reproduce, c.completa, c.pip, c.obligada, c.mascara, c.ventana), c.espera)
        << c.reproduce << c.completa << c.pip << c.obligada << c.mascara << c.ventana;
  }
}

TEST(Perfiles, InicialYSufijo) {
  EXPECT_EQ(perfiles::inicial("  ana"), "A");
  EXPECT_EQ(perfiles::inicial(" \t"), "?");
  // Upper-casing may lengthen the text: "ß" has no single capital here, so an initial can be two
  // letters.
  EXPECT_EQ(perfiles::inicial("ßeta"), "SS");
  EXPECT_EQ(perfiles::inicial("ñu"), "Ñ");
  // The main profile adds nothing to a key; the others add "~" and their id.
  EXPECT_EQ(perfiles::sufijo(""), "");
  EXPECT_EQ(perfiles::sufijo("p2"), "~p2");
}

}  // namespace
