// The account's event channels as guide entries, the channels related to an event, and the
// merge of the guide's sources.
#include "deportes/deportes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ayudas.h"

namespace {

using namespace std::chrono;
using deportes::EntradaGuia;
using hora_chile::FechaHora;

using prueba::canal;
using prueba::chile;

// Stands in for the catalogue's category names. Any id other than "1" and "nba", such as "otra",
// gives "DEPORTES", which is not an events category.
std::string nombre_categoria(std::string_view cid) {
  if (cid == "1") return "EVENTOS PPV";
  if (cid == "nba") return "Eventos NBA";
  return "DEPORTES";
}

// Flattens each entry to one line so that a whole guide is compared at once, including its order
// and the order of its links. An entry without links ends in a blank after the last bar.
std::vector<std::string> filas(const std::vector<EntradaGuia>& es) {
  std::vector<std::string> r;
  for (const auto& e : es) {
    std::string ids;
    for (const auto* c : e.enlaces) ids += (ids.empty() ? "" : ",") + std::string(c->id());
    r.push_back(e.hora + " " + e.evento + " | " + e.competencia + " | " + e.deporte + " | " + ids);
  }
  return r;
}

TEST(EventosCuenta, EjemploDeOctubre) {
  // Item 0 supplies the offset although its category is "otra", while item 11 in the same category
  // yields no event. Items 1 and 3 differ only in the case of "vs" and in the league, so they
  // become one entry with both links and the first league. Item 2 has no time, 5 has one minute
  // digit, 6 has text before the time, and 8 and 9 are out of range. Item 7 shows that "hrs" and a
  // doubled separator are accepted.
  const std::vector<ItemCatalogo> items{
      canal("0", "EVENTOS 28 DE OCTUBRE GMT-5", "otra"), canal("1", "21:00 ◘ A vs. B ◘ Liga ◘"),
      canal("2", "Canal fijo"), canal("3", "21:00 ◘ A VS B ◘ Otra liga ◘"),
      canal("4", "9:05 ◘ X vs. Y", "nba"), canal("5", "21:5 ◘ X vs. Y"), canal("6", "Hoy 21:00 ◘ X vs. Y"),
      canal("7", "21:00hrs ◘◘ Lakers vs. Celtics ◘ NBA ◘ extra"), canal("8", "25:00 ◘ X vs. Y"),
      canal("9", "21:60 ◘ X vs. Y"), canal("10", "22:00 ◘ A vs. B ◘ Liga"), canal("11", "20:00 ◘ P vs. Q ◘ L", "otra"),
      canal("12", "23:30 ◘ Tarde vs. Noche ◘ L")};
  // Chile is at UTC-3 on this date, two hours ahead of the GMT-5 in item 0: 21:00 becomes 23:00
  // and 9:05 becomes 11:05.
  const auto es = deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 10, 28, 15));
  EXPECT_EQ(filas(es), (std::vector<std::string>{
                           "23:00 A vs. B | Liga | futbol | 1,3",
                           "11:05 X vs. Y | Eventos NBA | basquetbol | 4",
                           "23:00 Lakers vs. Celtics | NBA | basquetbol | 7",
                       }));
  // "Liga" is a football word; 22:00 and 23:30 at UTC-5 fall after the coming Chile midnight.

  // In June (Chile at UTC-4) the same 21:00 reads 22:00, and the list day must be 28.
  const auto junio = deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 6, 28, 15));
  // Stops the test here if nothing came back, because the next line indexes the first element.
  ASSERT_FALSE(junio.empty());
  EXPECT_EQ(junio[0].hora, "22:00");
  // The list is for day 28 and today is the 10th, so no entry is produced.
  EXPECT_TRUE(deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 6, 10, 15)).empty());
  EXPECT_TRUE(deportes::eventos_cuenta(std::vector<ItemCatalogo>{}, nombre_categoria, chile(2026, 6, 10, 15)).empty());
}

// The offset is read from a separator name and held between -12 and +14: GMT+15 gives the same as
// GMT+14, and GMT-13 the same as GMT-12. Names whose offset isn't recognized fall back to UTC-5.
// "EVENTOS UTC-3" shows it, since 12:00 at UTC-3 would stay 12:00 in Chile, but 14:00 is expected.
TEST(EventosCuenta, DesfaseAcotadoYPrimeroQueVale) {
  struct Caso {
    std::string separador, hora;
  };
  // 12:00 at the provider's offset, read at 06:00 UTC of 28 October (03:00 Chile).
  const std::vector<Caso> casos{
      {"", "14:00"},                // no offset: UTC-5
      {"EVENTOS GMT+14", "19:00"},  // 12:00 at +14 is 22:00 UTC the day before: left out below
      {"EVENTOS GMT-12", "21:00"},  {"EVENTOS GTM -3", "12:00"},  {"(GMT+1)", "08:00"},
      {"EVENTOS GMT+15", "19:00"},  {"EVENTOS GMT-13", "21:00"},  {"EVENTOS GMT-123", "14:00"},
      {"XGMT-5", "14:00"},          {"EVENTOS UTC-3", "14:00"},
  };
  for (const auto& c : casos) {
    std::vector<ItemCatalogo> items{canal("0", c.separador, "otra"), canal("1", "12:00 ◘ A vs. B ◘ L")};
    const auto es = deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 10, 28, 20));
    const std::string hora = es.empty() ? "(ninguna)" : es[0].hora;
    // The table keeps the converted time, 19:00, for the two rows that fall on the 27th, and here
    // it is swapped for the mark of an empty result.
    EXPECT_EQ(hora, c.hora == "19:00" ? "(ninguna)" : c.hora) << c.separador;
  }
  // Only the first name with an offset counts, its day of the month too: the 27th at UTC-3
  // puts 12:00 on yesterday.
  const std::vector<ItemCatalogo> dos{canal("0", "EVENTOS 27 DE OCTUBRE GMT-3", "otra"), canal("1", "12:00 ◘ A vs. B ◘ L"),
                                      canal("2", "EVENTOS 28 DE OCTUBRE GMT-5", "otra")};
  EXPECT_TRUE(deportes::eventos_cuenta(dos, nombre_categoria, chile(2026, 10, 28, 20)).empty());
}

// No name carries an offset, so UTC-5 applies and each time moves two hours forward: 23:30 reads
// 01:30.
TEST(EventosCuenta, Madrugada) {
  const std::vector<ItemCatalogo> items{canal("1", "21:00 ◘ Noche vs. Tarde ◘ L"), canal("2", "01:00 ◘ Uno vs. Dos ◘ L"),
                                        canal("3", "10:00 ◘ Diez vs. Once ◘ L"), canal("4", "23:30 ◘ Tarde vs. Noche ◘ L")};
  // At 02:00 of the 29th an evening time belongs to the night that is ending.
  const auto dos = deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 10, 29, 2), true);
  // The entries stay in catalogue order, not in time order: 23:00 comes first and 01:30 last.
  EXPECT_EQ(filas(dos), (std::vector<std::string>{"23:00 Noche vs. Tarde | L | otros | 1",
                                                  "03:00 Uno vs. Dos | L | otros | 2",
                                                  "12:00 Diez vs. Once | L | otros | 3",
                                                  "01:30 Tarde vs. Noche | L | otros | 4"}));
  // Without the sports day, or after 06:00, 23:30 at UTC-5 is after the coming midnight.
  EXPECT_EQ(deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 10, 29, 2), false).size(), 3u);
  EXPECT_EQ(deportes::eventos_cuenta(items, nombre_categoria, chile(2026, 10, 29, 7), true).size(), 3u);
  // A list day turns the previous-day shift off.
  auto con_dia = items;
  con_dia.push_back(canal("9", "EVENTOS 29 DE OCTUBRE GMT-5", "otra"));
  // With the list fixed on the 29th, 23:30 at UTC-5 is 01:30 of the 30th, so that entry drops out
  // and three remain.
  EXPECT_EQ(deportes::eventos_cuenta(con_dia, nombre_categoria, chile(2026, 10, 29, 2), true).size(), 3u);
}

// Puts every channel under one events category, so that the names alone decide what is related.
cartelera::IndiceEventos indice(const std::vector<ItemCatalogo>& items) {
  return cartelera::indexar_eventos(items, [](std::string_view) { return std::string("EVENTOS"); });
}

// Writes each result as "name = tag", in the order returned, so the ranking is checked along with
// the tags.
std::vector<std::string> etiquetas(const std::vector<std::pair<const ItemCatalogo*, std::string_view>>& r) {
  std::vector<std::string> v;
  for (const auto& [c, t] : r) v.push_back(std::string(c->nombre()) + " = " + std::string(t));
  return v;
}

// CANCHA and TORNEO come from the entry's court and tournament, EQUIPO from its teams, and POSIBLE
// is the weaker match by sport or league, which is expected only where no stronger tag was found.
TEST(Relacionados, TorneoCanchaEquipoPosible) {
  const std::vector<ItemCatalogo> items{
      canal("1", "11:00 ◘ Costa Verde - Cancha Central ◘ Tenis ◘"), canal("2", "15:00 ◘ Costa Verde - Cancha 2 ◘ Tenis ◘"),
      canal("3", "16:00 ◘ Verde - Centre Court ◘ Tenis ◘"), canal("4", "TENNIS 1"),
      canal("5", "MLS NEW YORK CITY"), canal("6", "MLS NEW YORK RED BULLS"), canal("7", "MLS TORONTO"),
      canal("8", "MLB LOSANGELES DODGERS"), canal("9", "NBA PPV 2"), canal("10", "BASQUET")};
  const auto idx = indice(items);

  auto tenis = deportes::entrada_guia("11:00", "Ana Este vs. Marta Oeste", "ATP", "tenis");
  tenis.torneo = "Open Costa Verde 2025";
  tenis.cancha = "Cancha Central";
  // The tournament has two distinctive words, "costa" and "verde". Channels 1 and 2 share both;
  // channel 3 shares only "verde" and is left out.
  EXPECT_EQ(etiquetas(deportes::relacionados(tenis, idx, true)),
            (std::vector<std::string>{"11:00 ◘ Costa Verde - Cancha Central ◘ Tenis ◘ = CANCHA",
                                      "15:00 ◘ Costa Verde - Cancha 2 ◘ Tenis ◘ = TORNEO"}));
  // With the third argument false, the timed event channels no longer match and the search falls
  // back to POSIBLE. With the fourth argument true, on the next line, that fallback goes as well.
  EXPECT_EQ(etiquetas(deportes::relacionados(tenis, idx, false)), (std::vector<std::string>{"TENNIS 1 = POSIBLE"}));
  EXPECT_TRUE(deportes::relacionados(tenis, idx, false, true).empty());
  // None of these words appears in the timed channels as a tournament, so the result is again the
  // fallback.
  tenis.torneo = "ATP Masters 1000";
  EXPECT_EQ(etiquetas(deportes::relacionados(tenis, idx, true)), (std::vector<std::string>{"TENNIS 1 = POSIBLE"}));
  tenis.torneo = "Verde Open";  // one distinctive word: one in common is enough
  tenis.cancha = "Center Court";
  // "Center Court" finds "Centre Court". CANCHA ranks ahead of TORNEO, which puts channel 3 before
  // 1 and 2; within one tag the catalogue order holds.
  EXPECT_EQ(etiquetas(deportes::relacionados(tenis, idx, true)),
            (std::vector<std::string>{"16:00 ◘ Verde - Centre Court ◘ Tenis ◘ = CANCHA",
                                      "11:00 ◘ Costa Verde - Cancha Central ◘ Tenis ◘ = TORNEO",
                                      "15:00 ◘ Costa Verde - Cancha 2 ◘ Tenis ◘ = TORNEO"}));

  const auto mls = deportes::entrada_guia("20:00", "New York City FC vs. Toronto FC", "MLS", "futbol");
  // The Red Bulls channel shares "New York" with the first team, but that is not enough to tag it.
  EXPECT_EQ(etiquetas(deportes::relacionados(mls, idx, true)),
            (std::vector<std::string>{"MLS NEW YORK CITY = EQUIPO", "MLS TORONTO = EQUIPO"}));
  // "Los Angeles" must match the joined "LOSANGELES", and the bracketed numbers after the teams
  // must not get in the way.
  const auto mlb = deportes::entrada_guia("20:00", "Los Angeles Dodgers (1) vs. Inter (2)", "mlb", "beisbol");
  EXPECT_EQ(etiquetas(deportes::relacionados(mlb, idx, true)), (std::vector<std::string>{"MLB LOSANGELES DODGERS = EQUIPO"}));
  // The league says NBA but the entry's sport is "futbol", so "NBA PPV 2" is not offered.
  EXPECT_TRUE(deportes::relacionados(deportes::entrada_guia("", "A vs. B", "NBA Playoffs", "futbol"), idx, true).empty());

  // The league gives no clue here, so both channels come from the sport alone.
  const auto nba = deportes::entrada_guia("20:00", "Lakers vs. Celtics", "Amistoso", "basquetbol");
  EXPECT_EQ(etiquetas(deportes::relacionados(nba, idx, true)),
            (std::vector<std::string>{"NBA PPV 2 = POSIBLE", "BASQUET = POSIBLE"}));
}

TEST(Unir, NizaEsNiceYVentanaDe180) {
  // The entries hold pointers to these items, so they are named variables that outlive the merged
  // result.
  ItemCatalogo c1 = canal("c1", "16:00 ◘ Nice vs. Marseille"), c2 = canal("c2", "16:00 ◘ Nice vs Marseille HD");
  auto listado = deportes::entrada_guia("16:00", "Niza vs. Marsella", "Ligue 1", "futbol", "ESPN 2");
  auto espn = deportes::entrada_guia("16:00", "Nice vs Marseille", "Ligue 1", "futbol");
  auto cuenta = deportes::entrada_guia("16:00", "Nice vs. Marseille", "Francia", "otros", "", {&c1, &c2});
  // The order of the lists is their priority. The name and platform come from the first list,
  // while the account, in the last one, contributes its two links.
  const auto r = deportes::unir({{listado}, {espn}, {cuenta}});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].evento, "Niza vs. Marsella");
  EXPECT_EQ(r[0].plataforma, "ESPN 2");
  EXPECT_EQ(r[0].enlaces.size(), 2u);

  // Puts one event in each of two lists and returns the size of the merge: 1 means they were
  // joined, 2 that they stayed apart.
  const auto dos = [](std::string h1, std::string h2, std::string e1 = "Equipo Uno vs. Equipo Dos",
                      std::string e2 = "Equipo Uno vs. Equipo Dos") {
    return deportes::unir({{deportes::entrada_guia(h1, e1, "", "futbol")}, {deportes::entrada_guia(h2, e2, "", "futbol")}}).size();
  };
  // The limit is inclusive: 180 minutes apart still joins, and 181 does not. An event without a
  // time is not held to the window.
  EXPECT_EQ(dos("20:00", "23:00"), 1u);
  EXPECT_EQ(dos("20:00", "23:01"), 2u);
  EXPECT_EQ(dos("20:00", ""), 1u);
  EXPECT_EQ(dos("10:00", "14:00"), 2u);  // same text, but the teams rule decides
  // Neither text has two teams, so equal text without accents is enough, even eight hours apart.
  EXPECT_EQ(dos("10:00", "18:00", "Gran Premio de Japón", "Gran Premio de Japon"), 1u);
  EXPECT_EQ(dos("10:00", "10:00", "Colonia vs. Hamburgo", "Koln vs. Hamburg"), 1u);
  // "Koln" and "Hamburg" are known as Colonia and Hamburgo, but "Hamburger SV" does not match
  // Hamburgo, and one matching side is not enough.
  EXPECT_EQ(dos("10:00", "10:00", "Colonia vs. Hamburgo", "FC Koln vs. Hamburger SV"), 2u);
  EXPECT_EQ(dos("10:00", "10:00", "Chile (F) vs. Perú (F)", "Chile vs. Peru"), 1u);
  // Two empty names are equal text, yet they must not be joined.
  EXPECT_EQ(dos("10:00", "10:00", "", ""), 2u);
}

TEST(Unir, PrimeraListaGanaYSeguroDecideDeporte) {
  ItemCatalogo a = canal("a", "x"), b = canal("b", "y");
  auto p1 = deportes::entrada_guia("09:00", "Lara Norte vs. Mia Sur", "Abierto", "tenis", "", {&a});
  auto p2 = deportes::entrada_guia("09:00", "Lara Norte vs. Mia Sur", "Otro", "tenis", "Canal 2", {&a, &b});
  p2.torneo = "Abierto Norte";
  auto e1 = deportes::entrada_guia("09:00", "Lara Este vs. Mia Oeste", "ATP", "tenis");
  auto e2 = deportes::entrada_guia("", "Sin hora vs. Nadie", "X", "combate");
  auto c1 = deportes::entrada_guia("09:00", "Norte vs Sur", "EVENTOS", "otros", "", {&b});
  // p1 and p2 show that repeats inside a single list are joined too. Link "a" appears once, the
  // empty platform and tournament are filled from p2, and the competition stays "Abierto" because
  // p1 already had one. c1 adds no row of its own. e1 shares only first names with p1, so it stays
  // apart, and e2 goes last because it has no time.
  const auto r = deportes::unir({{p1, p2, e2}, {e1}, {c1}});
  EXPECT_EQ(filas(r), (std::vector<std::string>{"09:00 Lara Norte vs. Mia Sur | Abierto | tenis | a,b",
                                                "09:00 Lara Este vs. Mia Oeste | ATP | tenis | ",
                                                " Sin hora vs. Nadie | X | combate | "}));
  EXPECT_EQ(r[0].plataforma, "Canal 2");
  EXPECT_EQ(r[0].torneo, "Abierto Norte");

  auto l = deportes::entrada_guia("20:00", "Lakers vs. Celtics", "", "futbol", "Star+");
  auto s1 = deportes::entrada_guia("20:00", "Los Angeles Lakers vs. Boston Celtics", "NBA", "basquetbol", "Otra");
  auto s2 = deportes::entrada_guia("20:00", "Lakers vs Celtics", "NBA", "otros");
  // Both entries of the second list match l, and the sport of the last one, "otros", is what
  // remains. The platform does not follow that rule: "Star+" was already set and is kept.
  EXPECT_EQ(deportes::unir({{l}, {s1, s2}})[0].deporte, "otros");
  EXPECT_EQ(deportes::unir({{l}, {s1, s2}})[0].plataforma, "Star+");
  // With 5 as the second argument, the list at index 1 no longer changes the sport, so the first
  // entry's "futbol" stands.
  EXPECT_EQ(deportes::unir({{l}, {s1}}, 5)[0].deporte, "futbol");
  EXPECT_TRUE(deportes::unir({}).empty());
}

}  // namespace
