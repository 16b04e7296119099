// Important moments: score and clock texts, snapshots, and timelines of successive reads of
// one match written as tables (read, expected moment).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kuvo/kuvo.h"

namespace {

using deportes::RegistroMarcador;
using kuvo::Marcador;

// Gives every record the same event name, the key its snapshot is kept under, so a test with
// several matches must overwrite evento afterwards. The period is passed as Json because a read
// may hold null, a number or a text such as "4".
RegistroMarcador leido(std::string deporte, std::string estado, std::string marcador, kuvo::Json periodo = nullptr,
                       std::string reloj = "", std::string detalle = "") {
  RegistroMarcador m;
  m.evento = "Local vs. Visita";
  m.deporte = std::move(deporte);
  m.estado = deportes::estado_de(estado);
  m.marcador = std::move(marcador);
  m.periodo = std::move(periodo);
  m.reloj = std::move(reloj);
  m.detalle = std::move(detalle);
  return m;
}

// A match still in play leaves out its last set, which is not decided yet: "6-4 3-2" counts 1–0 in
// play and 2–0 once finished. A level set counts for neither side, and one piece that is not a
// plain pair of games voids the whole text instead of being skipped.
TEST(Momentos, SetsGanados) {
  struct Caso {
    std::string sets;
    bool terminado;
    std::optional<Marcador> r;
  };
  // The last row holds a twenty-digit game count, more than a 64-bit integer can store; it must
  // still win its set rather than wrap or be refused.
  const std::vector<Caso> casos{
      {"6-4 3-2", false, Marcador{1, 0}},   {"6-4 3-2", true, Marcador{2, 0}},
      {"6–4 3–2", true, Marcador{2, 0}},    {"6-4", false, Marcador{0, 0}},
      {"", true, std::nullopt},             {"7-6 (7-5) 2-1", false, std::nullopt},
      {"6-6 6-4", true, Marcador{1, 0}},    {"6-4 -3", true, std::nullopt},
      {"6-4-1", true, std::nullopt},        {"  4-6   6-3  ", true, Marcador{1, 1}},
      {"99999999999999999999-1", true, Marcador{1, 0}}};
  for (const auto& c : casos) EXPECT_EQ(kuvo::sets_ganados(c.sets, c.terminado), c.r) << c.sets;
}

TEST(Momentos, PuntajeRelojYFinDePeriodo) {
  EXPECT_EQ(kuvo::puntaje(leido("futbol", "in", "2 – 1")), (Marcador{2, 1}));
  // A score that cannot be read is -1 on both sides, which keeps it apart from a real 0 – 0.
  EXPECT_EQ(kuvo::puntaje(leido("futbol", "in", "")), (Marcador{-1, -1}));
  EXPECT_EQ(kuvo::puntaje(leido("futbol", "in", "3")), (Marcador{-1, -1}));
  // Tennis scores are sets won, so the same text gives another result in the next line, where the
  // state is "post" and the last set counts.
  EXPECT_EQ(kuvo::puntaje(leido("tenis", "in", "6-4 3-2")), (Marcador{1, 0}));
  EXPECT_EQ(kuvo::puntaje(leido("tenis", "post", "6-4 3-2")), (Marcador{2, 0}));
  // The bracketed tie-break is not a readable set, so the good first set is lost with it.
  EXPECT_EQ(kuvo::puntaje(leido("tenis", "in", "6-4 [10-8]")), (Marcador{-1, -1}));

  // Fractions of a second are cut: "0:5.3" is 0 × 60 + 5. Without a colon the text is a number of
  // seconds, so "1e3" gives 1000, while "nan", which common number parsers accept, must be
  // refused. A second colon makes the clock unreadable.
  const std::vector<std::pair<std::string, std::optional<long long>>> relojes{
      {"1:30", 90},          {"45.2", 45},          {"0:5.3", 5},          {" 2:00 ", 120},
      {"", std::nullopt},    {"1:02:03", std::nullopt}, {"-", std::nullopt}, {"nan", std::nullopt},
      {"1:xx", std::nullopt}, {"1e3", 1000}};
  for (const auto& [r, s] : relojes) EXPECT_EQ(kuvo::reloj_seg(r), s) << r;

  for (const char* d : {"Halftime", "HALFTIME", "End of 3rd Quarter", "end of period"})
    EXPECT_TRUE(kuvo::fin_periodo(leido("basquetbol", "in", "", nullptr, "", d))) << d;
  // "Halftime" has to be the whole detail, whereas the texts above may go on after "End of".
  for (const char* d : {"", "Halftime break", "3rd Quarter"})
    EXPECT_FALSE(kuvo::fin_periodo(leido("basquetbol", "in", "", nullptr, "", d))) << d;
}

TEST(Momentos, FotoGuardaElUltimoLider) {
  const kuvo::FotoPartido primera = kuvo::foto(leido("basquetbol", "in", ""), nullptr);
  // The braces are positional: reordering the members of FotoPartido would change what this line
  // compares.
  EXPECT_EQ(primera, (kuvo::FotoPartido{-1, -1, 0, deportes::EstadoPartido::in, 0, false, false, -1}));

  kuvo::FotoPartido antes = kuvo::foto(leido("basquetbol", "in", "80 – 78", 4), nullptr);
  EXPECT_EQ(antes.lider, 1);
  // These two are set by hand, because a single read would not produce them; the next snapshot
  // must copy them from the earlier one.
  antes.apretado = true;
  antes.entrada = 3;
  const auto empate = kuvo::foto(leido("basquetbol", "in", "80 – 80", 4), &antes);
  // At 80 – 80 nobody leads, so the 1 of the first side is carried over. Without that, a lead
  // change that passes through a tie could not be noticed.
  EXPECT_EQ(empate.lider, 1);
  EXPECT_TRUE(empate.apretado);
  EXPECT_EQ(empate.entrada, 3);
  // The second side ahead is -1, and a period that arrives as text is stored as the number 4.
  EXPECT_EQ(kuvo::foto(leido("basquetbol", "in", "80 – 82", "4"), &empate).lider, -1);
  EXPECT_EQ(kuvo::foto(leido("basquetbol", "in", "80 – 82", "4"), &empate).periodo, 4);
}

// One read of the same match and the moment it should yield ("" for none).
struct Lectura {
  std::string estado, marcador;
  kuvo::Json periodo;
  std::string reloj, detalle, momento;
};

// Plays the reads in order and hands the snapshots returned by one call to the next, which is the
// only memory between reads. Each read holds one record, and a record yields at most one moment.
void recorrer(const std::string& deporte, const std::vector<Lectura>& lecturas) {
  kuvo::Fotos fotos;
  for (std::size_t i = 0; i < lecturas.size(); ++i) {
    const auto& l = lecturas[i];
    const std::vector<RegistroMarcador> leida{leido(deporte, l.estado, l.marcador, l.periodo, l.reloj, l.detalle)};
    const auto r = kuvo::momentos(fotos, leida);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next timeline.
    ASSERT_LE(r.momentos.size(), 1u);
    const std::string titulo = r.momentos.empty() ? "" : r.momentos[0].titulo;
    EXPECT_EQ(titulo, l.momento) << deporte << ", lectura " << i;
    if (!r.momentos.empty()) {
      // The moment points into the vector that was passed in, so that vector must outlive the
      // result.
      EXPECT_EQ(r.momentos[0].m, &leida[0]);
      const bool dorado = titulo == "¡Gol!" || titulo == "Anotación" || titulo == "Final apretado";
      EXPECT_EQ(r.momentos[0].dorado, dorado) << titulo;
    }
    // Only a match in play keeps a snapshot. This is why a second "post" read finds nothing to
    // compare with and does not announce the end again.
    EXPECT_EQ(r.fotos.contains("Local vs. Visita"), l.estado == "in") << deporte << ", lectura " << i;
    fotos = r.fotos;
  }
}

TEST(Momentos, Futbol) {
  recorrer("futbol", {{"post", "0 – 0", nullptr, "", "", ""},  // first seen finished: nothing
                      {"in", "0 – 0", nullptr, "", "", ""},    // first sight in play
                      {"in", "2 – 0", nullptr, "", "", "¡Gol!"},
                      {"in", "2 – 1", nullptr, "", "", "¡Gol!"},
                      {"in", "1 – 1", nullptr, "", "", ""},    // a goal taken back
                      {"in", "", nullptr, "", "", ""},         // score gone
                      {"in", "2 – 1", nullptr, "", "", ""},    // back: no rise against a missing score
                      {"post", "2 – 1", nullptr, "", "", "Terminó"},
                      {"post", "2 – 1", nullptr, "", "", ""}});
  // A read in another state drops the match: the next read in play is a first sight.
  recorrer("futbol", {{"in", "0 – 0", nullptr, "", "", ""},
                      {"pre", "", nullptr, "", "", ""},
                      {"in", "1 – 0", nullptr, "", "", ""},
                      {"in", "2 – 0", nullptr, "", "", "¡Gol!"}});
  // One moment per rise, however large: 0 to 7 is a single one.
  recorrer("americano", {{"in", "0 – 0", 1, "", "", ""}, {"in", "7 – 0", 1, "", "", "Anotación"}});
  // In these sports only the end is announced; the rise to 3 – 0, the new period and the detail in
  // the second read all stay silent.
  for (const char* d : {"hockey", "motor", "combate", "otros"})
    recorrer(d, {{"in", "0 – 0", 1, "", "", ""}, {"in", "3 – 0", 2, "", "End of 1st Period", ""},
                 {"post", "3 – 0", 3, "", "", "Terminó"}});
}

TEST(Momentos, TenisYBeisbol) {
  // Sets won go from 1–0 to 2–0 when "5-3" becomes "6-3 1-0", because the set in progress is left
  // out. The tie-break in the third read makes the score unreadable.
  recorrer("tenis", {{"in", "6-4 5-3", nullptr, "", "", ""},
                     {"in", "6-4 6-3 1-0", nullptr, "", "", "Set"},
                     {"in", "6-4 6-3 7-6 (7-5)", nullptr, "", "", ""},
                     {"in", "6-4 6-3 7-6 0-0", nullptr, "", "", ""}});  // unreadable before: no rise
  // One run is announced per inning: the second run in inning 3 is silent, the next one in inning
  // 4 is announced, and the one after it is silent again.
  recorrer("beisbol", {{"in", "0 – 0", 3, "", "", ""},
                       {"in", "1 – 0", 3, "", "", "Carrera"},
                       {"in", "2 – 0", 3, "", "", ""},
                       {"in", "3 – 0", 4, "", "", "Carrera"},
                       {"in", "3 – 1", 4, "", "", ""}});
}

TEST(Momentos, Basquetbol) {
  // Ends of periods: seen in the detail, or by the period moving on.
  recorrer("basquetbol", {{"in", "50 – 48", 2, "1:00", "", ""},
                          {"in", "52 – 50", 2, "0:00", "Halftime", "Fin del cuarto"},
                          {"in", "52 – 50", 2, "0:00", "Halftime", ""},
                          {"in", "54 – 50", 3, "11:00", "", ""}});
  // With no detail to go by, the step from period 1 to 2 is enough, which covers a break that fell
  // between two reads.
  recorrer("basquetbol", {{"in", "20 – 18", 1, "2:00", "", ""}, {"in", "30 – 28", 2, "9:00", "", "Fin del cuarto"}});
  // A null period is unknown, so going from null to 1 does not count as the end of one.
  recorrer("basquetbol", {{"in", "0 – 0", nullptr, "", "", ""}, {"in", "2 – 0", 1, "11:00", "", ""}});

  // Lead changes count from period 4 on; a first lead after a tie is none.
  recorrer("basquetbol", {{"in", "80 – 78", 4, "6:00", "", ""},
                          {"in", "80 – 80", 4, "5:30", "", ""},
                          {"in", "80 – 82", 4, "5:00", "", "Cambio de líder"}});
  // The same lead change as above, but in period 3, gives nothing.
  recorrer("basquetbol", {{"in", "60 – 58", 3, "6:00", "", ""},
                          {"in", "60 – 60", 3, "5:30", "", ""},
                          {"in", "60 – 62", 3, "5:00", "", ""}});
  recorrer("basquetbol", {{"in", "80 – 80", 4, "6:00", "", ""}, {"in", "82 – 80", 4, "5:30", "", ""}});

  // Close finish: at most two minutes, at most three points; once per match, overtime included.
  recorrer("basquetbol", {{"in", "96 – 95", 4, "3:00", "", ""},
                          {"in", "98 – 95", 4, "2:00", "", "Final apretado"},
                          {"in", "99 – 97", 4, "1:00", "", ""},
                          {"in", "100 – 100", 4, "0:00", "End of 4th Quarter", "Fin del cuarto"},
                          {"in", "102 – 101", 5, "1:00", "", ""}});
  // The margin of three fits, but 2:01 is 121 seconds, one over the limit.
  recorrer("basquetbol", {{"in", "96 – 95", 4, "3:00", "", ""}, {"in", "98 – 95", 4, "2:01", "", ""}});
  // Here the clock fits at 110 seconds and the margin of four does not.
  recorrer("basquetbol", {{"in", "96 – 95", 4, "3:00", "", ""}, {"in", "99 – 95", 4, "1:50", "", ""}});
  // An empty clock gives no seconds, so a close finish cannot be established.
  recorrer("basquetbol", {{"in", "96 – 95", 4, "3:00", "", ""}, {"in", "98 – 95", 4, "", "", ""}});

  // Several rules at one read: the higher priority wins and the others are dropped for good.
  recorrer("basquetbol", {{"in", "90 – 88", 4, "3:00", "", ""},
                          {"in", "90 – 91", 4, "1:30", "", "Final apretado"},
                          {"in", "90 – 91", 4, "1:20", "", ""}});
  // A margin of five rules out the close finish, leaving the lead change to win over the end of
  // the period.
  recorrer("basquetbol", {{"in", "90 – 80", 4, "3:00", "", ""},
                          {"in", "90 – 95", 4, "0:00", "End of 4th Quarter", "Cambio de líder"}});
}

// Snapshots are matched by event name, not by position, and the moments come out in the order of
// the records. The third match is new, so it gets a snapshot but no moment.
TEST(Momentos, VariosPartidosEnUnaLectura) {
  std::vector<RegistroMarcador> antes{leido("futbol", "in", "0 – 0"), leido("futbol", "in", "0 – 0")};
  antes[1].evento = "Otro vs. Rival";
  const auto r0 = kuvo::momentos({}, antes);
  std::vector<RegistroMarcador> ahora{leido("futbol", "post", "0 – 0"), leido("futbol", "in", "1 – 0"),
                                      leido("futbol", "in", "0 – 0")};
  ahora[1].evento = "Otro vs. Rival";
  ahora[2].evento = "Nuevo vs. Rival";
  const auto r1 = kuvo::momentos(r0.fotos, ahora);
  ASSERT_EQ(r1.momentos.size(), 2u);
  EXPECT_EQ(r1.momentos[0].titulo, "Terminó");
  EXPECT_EQ(r1.momentos[0].m, &ahora[0]);
  EXPECT_EQ(r1.momentos[1].titulo, "¡Gol!");
  EXPECT_EQ(r1.momentos[1].m, &ahora[1]);
  // "Otro vs. Rival" and the new match remain; the finished one is gone.
  EXPECT_EQ(r1.fotos.size(), 2u);
  EXPECT_FALSE(r1.fotos.contains("Local vs. Visita"));
  EXPECT_EQ(r0.fotos.size(), 2u);  // the earlier mapping is left as it was
}

// Compares each live score text with the one stored for its event. A live match with nothing
// stored is not a change, so "Sin guardar" is left out.
TEST(Momentos, Cambios) {
  std::vector<RegistroMarcador> vivos{leido("futbol", "in", "1 – 1"), leido("futbol", "in", "1 – 0")};
  vivos[1].evento = "Sin guardar";
  const std::map<std::string, std::string> antes{{"Local vs. Visita", "1 – 0"}};
  EXPECT_EQ(kuvo::cambios(antes, vivos), std::vector<const RegistroMarcador*>{&vivos[0]});
  // Edited in place: the stored and the live text are now equal, so the list must be empty.
  vivos[0].marcador = "1 – 0";
  EXPECT_TRUE(kuvo::cambios(antes, vivos).empty());
}

}  // namespace
