// Which other matches the mascot may show, in which order, and the summary card's two lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deportes/relevancia.h"
#include "kuvo/kuvo.h"

namespace {

using deportes::EntradaGuia;
using deportes::RegistroMarcador;

RegistroMarcador reg(std::string evento, std::string deporte = "futbol", std::string competencia = "Primera División",
                     std::string estado = "pre", std::string hora = "20:00") {
  RegistroMarcador m;
  m.evento = std::move(evento);
  m.deporte = std::move(deporte);
  m.competencia = std::move(competencia);
  m.estado = deportes::estado_de(estado);
  m.hora = std::move(hora);
  return m;
}

// Builds what the user is watching. It is a different type from a score record, yet the team and
// same-match functions take either.
EntradaGuia viendo(std::string evento, std::string deporte = "futbol", std::string competencia = "Primera División") {
  EntradaGuia e;
  e.evento = std::move(evento);
  e.deporte = std::move(deporte);
  e.competencia = std::move(competencia);
  return e;
}

// Turns the returned pointers into names for comparing. They point into the caller's records,
// which must still exist here.
std::vector<std::string> eventos(const std::vector<const RegistroMarcador*>& v) {
  std::vector<std::string> r;
  for (const auto* m : v) r.push_back(m->evento);
  return r;
}

// The hour is read from the first two characters and the minutes from the fourth on; the separator
// is not checked, so "12h30" is 12 × 60 + 30 = 750. "7:30" fails for lack of a leading zero, and
// ranges are not checked either: "25:99" is 25 × 60 + 99 = 1599.
TEST(Partidos, MinutoDelReloj) {
  const std::vector<std::pair<std::string, std::optional<int>>> casos{
      {"07:30", 450}, {"00:00", 0},          {"12h30", 750},         {"25:99", 1599},
      {"7:30", std::nullopt}, {"", std::nullopt}, {"12:3", 723}, {"ab:cd", std::nullopt}};
  for (const auto& [h, m] : casos) EXPECT_EQ(kuvo::minutos_del_dia(h), m) << h;
}

TEST(Partidos, EquiposDeUnRegistro) {
  // The competition before the colon and the round in brackets are dropped, then case, accents and
  // dots are normalised away.
  EXPECT_EQ(kuvo::equipos(viendo("Liga de Primera: Colo Colo vs. U. de Chile (Fecha 5)")),
            (std::vector<std::string>{"colo colo", "u de chile"}));
  // An event without two sides has no teams, which sends the same-match check to the event text
  // instead.
  EXPECT_TRUE(kuvo::equipos(viendo("Fórmula 1")).empty());
  // Only the first two sides are kept.
  EXPECT_EQ(kuvo::equipos(viendo("Chile vs Perú vs Bolivia")), (std::vector<std::string>{"chile", "peru"}));
  EXPECT_EQ(kuvo::equipos(viendo("Chile x Perú")), (std::vector<std::string>{"chile", "peru"}));
  EXPECT_EQ(kuvo::equipos(viendo("Chile – Perú")), (std::vector<std::string>{"chile", "peru"}));
  // A hyphen inside a name does not split it, unlike the spaced dash in the line above; it turns
  // into a blank.
  EXPECT_EQ(kuvo::equipos(viendo("Colo-Colo V/S Everton")), (std::vector<std::string>{"colo colo", "everton"}));

  auto m = reg("Colo Colo vs. Everton");
  m.nombre_local = "Colo-Colo";
  m.nombre_visita = "Ñ";  // one character once normalised: left out
  // The side names are merged with the teams from the event text, and "Colo-Colo" adds nothing
  // because it normalises to a name already in the list.
  EXPECT_EQ(kuvo::equipos(m), (std::vector<std::string>{"colo colo", "everton"}));
}

// A name contained in the other is the same team, but a shared first word is not enough when each
// goes on with its own: "manchester united" and "manchester city" differ. Two empty names never
// match.
TEST(Partidos, MismoEquipo) {
  struct Caso {
    std::string x, y;
    bool igual;
  };
  const std::vector<Caso> casos{
      {"manchester united", "manchester city", false}, {"manchester", "manchester united", true},
      {"real madrid", "real sociedad", false},        {"universidad de chile", "universidad catolica", false},
      {"ac milan", "inter milan", true},              {"fc porto", "porto", true},
      {"inter", "inter miami", true},                 {"colo colo", "colo colo femenino", true},
      {"", "", false},                                {"river plate", "river", true},
      {"santos laguna", "santos fc", false}};
  for (const auto& c : casos) {
    // Checked in both directions, since the answer must not depend on which name comes first.
    EXPECT_EQ(kuvo::calza_equipo(c.x, c.y), c.igual) << c.x << " | " << c.y;
    EXPECT_EQ(kuvo::calza_equipo(c.y, c.x), c.igual) << c.y << " | " << c.x;
  }
}

TEST(Partidos, MismoPartidoYMismaCompeticion) {
  // Unlike team names, two empty competitions do count as equal.
  EXPECT_TRUE(kuvo::misma_comp("", ""));
  EXPECT_TRUE(kuvo::misma_comp("Primera División", "primera  division"));
  EXPECT_FALSE(kuvo::misma_comp("Primera División", "Primera B"));

  // Neither side yields teams here, so the normalised event texts are compared, and in the next
  // line two empty ones are equal.
  EXPECT_TRUE(kuvo::mismo_partido(reg("Fórmula 1: GP de Mónaco"), viendo("formula 1 gp de monaco")));
  EXPECT_TRUE(kuvo::mismo_partido(reg(""), reg("")));
  // One team in common is enough, even with different opponents and the sides swapped.
  EXPECT_TRUE(kuvo::mismo_partido(reg("Colo Colo vs. Everton"), viendo("Huachipato vs Colo-Colo")));
  EXPECT_FALSE(kuvo::mismo_partido(reg("Cobreloa vs. Everton"), viendo("Huachipato vs Colo-Colo")));
}

TEST(Candidatos, DeportesFiltrosYOrden) {
  const EntradaGuia actual = viendo("Colo Colo vs. Universidad de Chile", "futbol", "Primera División");
  const std::vector<RegistroMarcador> ms{
      reg("Colo-Colo vs U. de Chile"),                                          // the watched match
      reg("Huachipato vs Colo Colo"),                                           // shares a team
      reg("Lech vs Legia", "futbol", "Ekstraklasa", "in"),                      // level 4 elsewhere
      reg("Cobresal vs Everton", "futbol", "Primera División", "post"),         // level 4, own competition
      reg("Boca Juniors vs River Plate", "futbol", "Liga Profesional", "in"),   // level 2, classic
      reg("Jazz vs Magic", "basquetbol", "NBA", "in"),
      reg("Rangers vs Bruins", "hockey", "NHL", "in"),
  };
  // With no sports chosen, only the watched one is searched, which removes the last two records.
  // The Ekstraklasa match is dropped because level 4 passes only in the watched competition, and
  // that competition also comes before the classic of level 2.
  EXPECT_EQ(eventos(kuvo::candidatos(actual, ms, 18 * 60)),
            (std::vector<std::string>{"Cobresal vs Everton", "Boca Juniors vs River Plate"}));
  // Chosen sports that leave out the watched one; other sports keep their level-4 matches.
  EXPECT_EQ(eventos(kuvo::candidatos(actual, ms, 18 * 60, {"basquetbol", "hockey"})),
            (std::vector<std::string>{"Jazz vs Magic", "Rangers vs Bruins"}));
  // The watched sport first, then the others.
  EXPECT_EQ(eventos(kuvo::candidatos(actual, ms, 18 * 60, {"hockey", "futbol"})),
            (std::vector<std::string>{"Cobresal vs Everton", "Boca Juniors vs River Plate", "Rangers vs Bruins"}));

  // A watched entry without a sport only lets records without one through.
  std::vector<RegistroMarcador> sin{reg("A vs B", ""), reg("C vs D", "futbol")};
  EXPECT_EQ(eventos(kuvo::candidatos(viendo("X vs Y", ""), sin, 0)), std::vector<std::string>{"A vs B"});

  // The user's team comes first among equals of group and competition.
  const std::vector<RegistroMarcador> dos{reg("Palmeiras vs Santos", "futbol", "Brasileirao", "in"),
                                          reg("Everton vs Cobreloa", "futbol", "Brasileirao", "in")};
  // The watched competition differs from that of both records, so neither gains a place by it and
  // only the user's team can swap them.
  const EntradaGuia otro = viendo("Boca vs River", "futbol", "Liga Profesional");
  EXPECT_EQ(eventos(kuvo::candidatos(otro, dos, 12 * 60, {}, {"cobreloa"})),
            (std::vector<std::string>{"Everton vs Cobreloa", "Palmeiras vs Santos"}));
}

// The two records are identical, so only their addresses tell them apart: the sort must be stable
// and must not merge duplicates.
TEST(Candidatos, EmpatesEnOrdenDelMarcador) {
  const EntradaGuia actual = viendo("Uno vs Dos", "futbol", "Liga Rara");
  const std::vector<RegistroMarcador> ms{reg("Tres vs Cuatro", "futbol", "Liga Rara", "in", "18:00"),
                                         reg("Tres vs Cuatro", "futbol", "Liga Rara", "in", "18:00")};
  const auto r = kuvo::candidatos(actual, ms, 18 * 60 + 30);
  // An ASSERT, because the lines below index the result and would read past its end if it were
  // shorter.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], &ms[0]);
  EXPECT_EQ(r[1], &ms[1]);
}

// At most two live matches, in their given order, and at most three upcoming ones by start time,
// equal times in their given order. An upcoming match must start between now and 180 minutes from
// now, and one whose hour cannot be read, such as "9:30", is left out.
TEST(Resumen, VivosYLuego) {
  const std::vector<RegistroMarcador> ms{
      reg("V1 vs X", "futbol", "", "in"),          reg("P1 vs X", "futbol", "", "pre", "21:00"),
      reg("V2 vs X", "futbol", "", "in"),          reg("P2 vs X", "futbol", "", "pre", "20:00"),
      reg("V3 vs X", "futbol", "", "in"),          reg("P3 vs X", "futbol", "", "pre", "23:00"),  // exactly 180
      reg("P4 vs X", "futbol", "", "pre", "23:01"),  // 181
      reg("P5 vs X", "futbol", "", "pre", "19:59"),  // start passed, still "pre"
      reg("P6 vs X", "futbol", "", "pre", "20:00"),
      reg("F vs X", "futbol", "", "post", "20:30"),
      reg("H vs X", "futbol", "", "pre", "9:30"),
  };
  // These pointers go into ms, so ms must not grow after this loop.
  std::vector<const RegistroMarcador*> mismos;
  for (const auto& m : ms) mismos.push_back(&m);
  const auto r = kuvo::resumen_de(mismos, 20 * 60);
  EXPECT_EQ(eventos(r.vivos), (std::vector<std::string>{"V1 vs X", "V2 vs X"}));
  EXPECT_EQ(eventos(r.luego), (std::vector<std::string>{"P2 vs X", "P6 vs X", "P1 vs X"}));

  // P3, at index 5, fell out above only because three earlier matches filled the list. Alone it
  // shows that 1380 − 1200 = 180 is still inside the window.
  const auto solo = kuvo::resumen_de({&ms[5]}, 20 * 60);
  EXPECT_TRUE(solo.vivos.empty());
  EXPECT_EQ(eventos(solo.luego), std::vector<std::string>{"P3 vs X"});

  // A match starting this very minute, 0 minutes away, is still upcoming.
  const auto medianoche = reg("M vs X", "futbol", "", "pre", "00:00");
  EXPECT_EQ(kuvo::resumen_de({&medianoche}, 0).luego.size(), 1u);
  // 00:30 is minute 30 against 1380, a difference of −1350, so it reads as a start already passed.
  const auto madrugada = reg("M vs X", "futbol", "", "pre", "00:30");
  EXPECT_TRUE(kuvo::resumen_de({&madrugada}, 23 * 60).luego.empty());  // no wrap past midnight
}

TEST(Resumen, MientrasTantoEsCandidatosYResumen) {
  const EntradaGuia actual = viendo("Colo Colo vs. Universidad de Chile");
  const std::vector<RegistroMarcador> ms{reg("Palestino vs Everton", "futbol", "Primera División", "in"),
                                         reg("Cobresal vs Audax", "futbol", "Primera División", "pre", "19:00"),
                                         reg("Boca Juniors vs River Plate", "futbol", "Liga Profesional", "in")};
  const auto a = kuvo::mientras_tanto(actual, ms, 18 * 60);
  const auto b = kuvo::resumen_de(kuvo::candidatos(actual, ms, 18 * 60), 18 * 60);
  // Both results point into the same ms, so this compares the records' identity and not just their
  // contents.
  EXPECT_EQ(a.vivos, b.vivos);
  EXPECT_EQ(a.luego, b.luego);
  EXPECT_EQ(eventos(a.vivos), (std::vector<std::string>{"Palestino vs Everton", "Boca Juniors vs River Plate"}));
  EXPECT_EQ(eventos(a.luego), std::vector<std::string>{"Cobresal vs Audax"});
}

}  // namespace
