// The pure rules of the sports data: classification, status and score texts, abbreviations,
// time rules and the matching of guide events to scoreboards.
#include "deportes/deportes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ayudas.h"

namespace {

using namespace std::chrono;
using hora_chile::FechaHora;

using prueba::chile;

// Gives a missing value a visible text, so it can't be confused with an empty string and reads
// clearly in a failure message.
std::string opc(const std::optional<std::string>& s) { return s ? *s : "(nada)"; }

// When several sports match, the order of the keyword rows decides: "NBA y ATP" is basketball, not
// tennis. Text with no keyword, the empty string included, gets the default "futbol".
TEST(Clasificar, EjemplosPorPalabraCompleta) {
  const std::vector<std::pair<std::string, std::string>> casos{
      {"NBA", "basquetbol"},
      {"WNBA Finals", "basquetbol"},
      {"NBA2K League", "futbol"},  // "nba" glued to a digit
      {"NBA-G League", "basquetbol"},
      {"US Open de Golf", "tenis"},  // the tennis row comes first
      {"Box: velada", "combate"},
      {"box office", "combate"},
      {"Boxing Day", "futbol"},
      {"Fórmula 1", "motor"},
      {"Formula E", "motor"},
      {"ATP 500 Basel", "tenis"},
      {"Tour de France", "otros"},
      {"Mundial de Apolo", "futbol"},  // "polo" glued to the "a"
      {"Premier League", "futbol"},
      {"NBA y ATP", "basquetbol"},
      {"Boxeo: velada", "combate"},
      {"Copa Billie Jean King", "tenis"},
      {"Liga Roberto Clemente", "beisbol"},
      {"Laver Cup", "tenis"},
      {"Torneo ATPü", "tenis"},  // ü is a boundary, not a word letter
      {"", "futbol"},
  };
  for (const auto& [texto, deporte] : casos) EXPECT_EQ(opc(deportes::clasificar(texto)), deporte) << texto;
  // Passing nullopt as the default makes a miss visible, which the football default would hide. A
  // real match, as in the next line, is not affected by it.
  EXPECT_EQ(deportes::clasificar("Premier League", std::nullopt), std::nullopt);
  EXPECT_EQ(opc(deportes::clasificar("NHL", std::nullopt)), "hockey");
}

// A keyword that cannot find itself (a capital letter, a stray blank) would never classify
// anything; a sport's emoji must be one character, as Tk draws no joined sequences.
TEST(Clasificar, CadaClaveSeEncuentraYCadaEmojiEsUnCaracter) {
  for (const auto& f : deportes::filas_claves())
    for (const auto& k : f.claves) {
      EXPECT_TRUE(deportes::calza(k, {k})) << k;
      // Each keyword row must name a sport that exists in the sports table.
      EXPECT_NE(deportes::deporte(f.deporte), nullptr) << f.deporte;
    }
  for (const auto& d : deportes::DEPORTES()) {
    std::size_t caracteres = 0;
    // In UTF-8 every byte of a character after its first has the bits 10xxxxxx, so the bytes that
    // don't match are counted. The four bytes F0 9F 8F 80 count as one; a variation selector after
    // them would make two.
    for (unsigned char c : d.emoji) caracteres += (c & 0xC0) != 0x80;
    EXPECT_EQ(caracteres, 1u) << d.clave;
    // Compares addresses, not contents: the lookup must return the table's own row, and a second
    // row with the same key would fail.
    EXPECT_EQ(deportes::deporte(d.clave), &d) << d.clave;
  }
}

// Crest sports as the crest directory would answer them.
deportes::DeporteDe crestas(std::map<std::string, std::string> t) {
  // The map is moved into the returned function, which owns it and can outlive this call.
  return [t = std::move(t)](std::string_view n) -> std::optional<std::string> {
    // A std::map with the default comparator can't look up a string_view, hence the temporary
    // string.
    const auto it = t.find(std::string(n));
    if (it == t.end()) return std::nullopt;
    return it->second;
  };
}

// The league and the category are read before the teams. "Copa Chile" settles on football although
// the Lakers' crest says basketball; with an empty league, the same kind of title is decided by
// the crests.
TEST(DeporteEvento, PasosEnOrden) {
  const auto dd = crestas({{"Chile", "seleccion"}, {"Lakers", "basquetbol"}, {"Colo Colo", "futbol"}});
  struct Caso {
    std::string liga, cat, titulo, esperado;
  };
  // "seleccion" counts as football, and a single known side is enough. When the two sides disagree
  // and no word helps, the answer is "otros". The last row has no sides at all and is settled by a
  // keyword in the title.
  const std::vector<Caso> casos{
      {"NBA", "EVENTOS", "X vs Y", "basquetbol"},
      {"", "EVENTOS NBA", "X vs Y", "basquetbol"},
      {"Copa Chile", "EVENTOS", "Lakers vs Celtics", "futbol"},  // football word in the league
      {"", "EVENTOS", "Chile vs Desconocido", "futbol"},         // one known side, a national team
      {"", "EVENTOS", "Lakers vs Colo Colo", "otros"},           // sides disagree, nothing else
      {"", "EVENTOS", "Real Madrid vs Barcelona", "futbol"},     // football word "real"
      {"", "EVENTOS", "Gala", "otros"},
      {"", "EVENTOS", "Lakers x Celtics", "basquetbol"},
      {"", "", "Final UFC 300", "combate"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(deportes::deporte_evento(c.liga, c.cat, c.titulo, dd), c.esperado) << c.liga << "|" << c.titulo;
}

TEST(DeporteEvento, PorEquiposCuentaDosLados) {
  const auto dd = crestas({{"A", "basquetbol"}, {"A-B", "hockey"}, {"C", "hockey"}});
  // More than two sides gives no answer.
  EXPECT_EQ(deportes::deporte_por_equipos("A vs B vs C", dd), std::nullopt);
  // "vs." needs a blank after it to separate, so the whole text is taken as one unknown name.
  EXPECT_EQ(deportes::deporte_por_equipos("A vs.B", dd), std::nullopt);
  // A hyphen separates only with blanks around it: "A-B" stays one name, and both sides then say
  // hockey.
  EXPECT_EQ(opc(deportes::deporte_por_equipos("A-B - C", dd)), "hockey");
  EXPECT_EQ(opc(deportes::deporte_por_equipos("A VS. Nadie", dd)), "basquetbol");
}

// The scoreboard's three words and back; any other spelling is no state.
TEST(EstadoPartido, PalabrasDelMarcador) {
  using E = deportes::EstadoPartido;
  for (const E e : {E::pre, E::in, E::post}) EXPECT_EQ(deportes::estado_de(deportes::nombre(e)), e);
  for (const char* w : {"", "PRE", "In", " post", "live", "STATUS_FINAL"})
    EXPECT_EQ(deportes::estado_de(w), E::ninguno) << w;
  // "No state" has an empty name and, as the empty string in the loop above shows, reading that
  // name back gives no state again.
  EXPECT_EQ(deportes::nombre(E::ninguno), "");
}

TEST(EstadoEs, TablaDeEjemplos) {
  struct Caso {
    std::string deporte;
    // These are JSON values because the period may come as a number, as text or as null: "2" reads
    // as 2, while "2.5" and "dos" are not periods and give "En vivo".
    deportes::Json periodo, reloj, detalle;
    std::string esperado;
  };
  // "End of" in the detail counts only once the clock is at zero: "0.0" gives "Fin del 1.er
  // cuarto", but "0:45" still shows the quarter and the clock. Overtime starts after the sport's
  // regular periods, so period 5 is "Prórroga" in basketball and period 4 already is in hockey. In
  // tennis "Set 3" in the detail wins over period 1, and in baseball the half of the inning is
  // read from the detail, not from the period.
  const std::vector<Caso> casos{
      {"futbol", 2, "67'", "67'", "67'"},
      {"futbol", 2, "90\u2019+3\u2019", "90\u2019+3\u2019", "90'+3'"},
      {"futbol", 1, "45:00", "Halftime", "Entretiempo"},
      {"futbol", 4, "0:00", "Penalties", "Penales"},
      {"futbol", 2, "", "Second Half", "En vivo"},
      {"futbol", 2, "45:00", "78'", "78'"},  // no minute mark in the clock: the detail decides
      {"basquetbol", 2, "5:32", "2nd Quarter", "2.º cuarto · 5:32"},
      {"basquetbol", 1, "0.0", "End of 1st Quarter", "Fin del 1.er cuarto"},
      {"basquetbol", 2, "0:45", "End of 2nd Quarter", "2.º cuarto · 0:45"},
      {"basquetbol", 5, "3:10", "OT", "Prórroga · 3:10"},
      {"basquetbol", 0, "", "", "En vivo"},
      {"basquetbol", 4, "", "", "4.º cuarto"},
      {"basquetbol", "2", "00:00", "", "2.º cuarto"},
      {"basquetbol", "2.5", "1:00", "", "En vivo"},
      {"basquetbol", "dos", "1:00", "", "En vivo"},
      {"basquetbol", 2, "3:00", "Halftime", "Entretiempo"},
      {"hockey", 3, "12:00", "3rd Period", "3.er tiempo · 12:00"},
      {"hockey", 4, "", "", "Prórroga"},
      {"americano", 4, "0:00", "End of 4th Quarter", "Fin del 4.º cuarto"},
      {"tenis", 2, "", "2nd Set", "2.º set"},
      {"tenis", 1, "", "Set 3", "3.º set"},
      {"tenis", nullptr, "", "", "En vivo"},
      {"beisbol", 7, "", "Top 7th", "Alta 7.ª"},
      {"beisbol", 9, "", "Bottom of the 9th", "Baja 9.ª"},
      {"beisbol", 5, "", "Rain Delay", "Demorado por lluvia"},
      {"beisbol", 5, "", "5th inning", "En vivo"},
      {"motor", 1, "", "Lap 20", "En vivo"},
      {"", 1, "12'", "", "12'"},  // an unknown key gets the football rules
  };
  for (const auto& c : casos)
    EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::in, c.periodo, c.reloj, c.detalle, c.deporte), c.esperado)
        << c.deporte << " " << c.detalle.dump();

  // Before the start, the text is the time, with "Hoy" only when the last argument says the match
  // is today. A postponement in the detail replaces the time.
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::pre, nullptr, "", "", "futbol", "21:30", true), "Hoy 21:30");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::pre, nullptr, "", "", "futbol", "21:30", false), "21:30");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::pre, nullptr, "", "Postponed", "futbol", "21:30"), "Postergado");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::pre, nullptr, "", "", "futbol", ""), "");
  // After the end, the detail only adds how the match was decided; an unknown or absent detail
  // still gives "Final".
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::post, nullptr, "", "Final/OT"), "Final (prórroga)");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::post, nullptr, "", "FT-Pens"), "Final (penales)");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::post, nullptr, "", "Whatever"), "Final");
  EXPECT_EQ(deportes::estado_es(deportes::EstadoPartido::post), "Final");
}

TEST(Marcador, LineaSetsLogoNombre) {
  // Zero is a score, not a missing value. Numbers and text are both accepted and blanks are
  // trimmed, but a null or empty side leaves the whole line empty.
  EXPECT_EQ(deportes::linea_marcador(0, 0), "0 – 0");
  EXPECT_EQ(deportes::linea_marcador(" 2 ", "1"), "2 – 1");
  EXPECT_EQ(deportes::linea_marcador(nullptr, "1"), "");
  EXPECT_EQ(deportes::linea_marcador("", "1"), "");

  // The null third set is dropped, which leaves two sets against b's two, and 6.0 is written as
  // "6". Against c, which has a single set, the counts differ and the text is empty. A third
  // competitor is ignored, and one alone gives nothing.
  const deportes::Json a = deportes::Json::parse(R"({"linescores": [{"value": 6.0}, {"value": 3}, {"value": null}]})");
  const deportes::Json b = deportes::Json::parse(R"({"linescores": [{"value": 4}, {"value": 2.0}]})");
  const deportes::Json c = deportes::Json::parse(R"({"linescores": [{"value": 4}]})");
  EXPECT_EQ(deportes::sets_partido({&a, &b}), "6-4 3-2");
  EXPECT_EQ(deportes::sets_partido({&a, &b, &c}), "6-4 3-2");
  EXPECT_EQ(deportes::sets_partido({&a, &c}), "");
  EXPECT_EQ(deportes::sets_partido({&a}), "");

  // The three objects fix the order of preference: the team's logo, then the athlete's photo, then
  // the flag. A photo that is plain text instead of an object with "href" is passed over, not
  // treated as an error.
  const deportes::Json logo = deportes::Json::parse(R"({"team": {"logo": "https://l/1.png"}, "athlete": {"flag": {"href": "https://f"}}})");
  const deportes::Json bandera = deportes::Json::parse(R"({"athlete": {"headshot": "texto", "flag": {"href": "https://f"}}})");
  const deportes::Json foto = deportes::Json::parse(R"({"athlete": {"headshot": {"href": "https://h"}, "flag": {"href": "https://f"}}})");
  EXPECT_EQ(deportes::logo_equipo(logo), "https://l/1.png");
  EXPECT_EQ(deportes::logo_equipo(bandera), "https://f");
  EXPECT_EQ(deportes::logo_equipo(foto), "https://h");
  EXPECT_EQ(deportes::logo_equipo(deportes::Json::object()), "");
  // A team object without a name must not hide the athlete's name.
  EXPECT_EQ(deportes::nombre_equipo(deportes::Json::parse(R"({"team": {}, "athlete": {"displayName": "Ana"}})")), "Ana");
}

TEST(Sigla, Ejemplos) {
  struct Caso {
    std::string nombre, oficial, esperado;
  };
  // An official code is trimmed and put in capitals, but "M-C" and "MANCH" are rejected and the
  // initials "MC" are used. Colo-Colo gives "CC" even with the official "COL". Generic words are
  // dropped first: "Deportes Iquique" leaves one word, whose first three letters are taken, and
  // "Club Atlético de San Luis" leaves three initials. "FC" consists of nothing else, so it is
  // kept.
  const std::vector<Caso> casos{
      {"Colo-Colo", "COL", "CC"},
      {"Universidad Católica", "", "UC"},
      {"Manchester City", " mnc ", "MNC"},
      {"Manchester City", "", "MC"},
      {"Manchester City", "M-C", "MC"},
      {"Manchester City", "MANCH", "MC"},
      {"Deportes Iquique", "", "IQU"},
      {"Club Atlético de San Luis", "", "ASL"},
      {"FC", "", "FC"},
      {"", "", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(deportes::sigla(c.nombre, c.oficial), c.esperado) << c.nombre;
  // An athlete's particles "de" and "la" are skipped, leaving three initials; a single name gives
  // its first three letters.
  EXPECT_EQ(deportes::sigla_equipo(deportes::Json::parse(R"({"athlete": {"displayName": "Rafael de la Nadal Parera"}})")), "RNP");
  EXPECT_EQ(deportes::sigla_equipo(deportes::Json::parse(R"({"athlete": {"displayName": "Alcaraz"}})")), "ALC");
}

TEST(ReglasDeHora, MinutosVigenciaYEnJuego) {
  // The digits are read at fixed positions: 07:30 is 7 * 60 + 30 = 450, and "7:30" fails because
  // it is one character short. Neither the separator nor the range is checked, so "12h30" gives
  // 750 and "24:10" gives 1450.
  const std::vector<std::pair<std::string, std::optional<int>>> minutos{
      {"07:30", 450}, {"23:59", 1439}, {"7:30", std::nullopt}, {"", std::nullopt}, {"24:10", 1450}, {"12h30", 750}};
  for (const auto& [h, m] : minutos) EXPECT_EQ(deportes::min_hora(h), m) << h;

  const int ahora = 1200;  // 20:00, football lasts 120 minutes
  struct Caso {
    std::string estado, hora;
    bool es_hoy, vigente, juego;
  };
  // The estimated end is inclusive: 18:00 is minute 1080, and 1080 + 120 = 1200 is exactly now,
  // while 17:59 ends at 1199 and is out. State "in" keeps a match of today current beyond that
  // estimate. On another day an event stays listed but is not being played, and the same holds for
  // one without a time.
  const std::vector<Caso> casos{
      {"", "18:00", true, true, true},   {"", "17:59", true, false, false}, {"", "20:00", true, true, true},
      {"", "20:01", true, true, false},  {"in", "17:00", true, true, true}, {"in", "17:00", false, true, false},
      {"", "10:00", false, true, false}, {"", "", true, true, false},       {"post", "19:30", true, true, true},
  };
  for (const auto& c : casos) {
    const deportes::Horario e{deportes::estado_de(c.estado), c.hora, "futbol", ""};
    EXPECT_EQ(deportes::es_vigente(e, c.es_hoy, ahora), c.vigente) << c.estado << " " << c.hora;
    EXPECT_EQ(deportes::en_juego(e, c.es_hoy, ahora), c.juego) << c.estado << " " << c.hora;
  }
}

TEST(ReglasDeHora, JornadaEInstante) {
  // The sports day changes at 06:00, so 05:59 still belongs to the 9th. The third check takes the
  // step back across the start of a month.
  EXPECT_EQ(deportes::jornada(chile(2026, 10, 10, 5, 59)), year_month_day{year{2026} / 10 / 9});
  EXPECT_EQ(deportes::jornada(chile(2026, 10, 10, 6, 0)), year_month_day{year{2026} / 10 / 10});
  EXPECT_EQ(deportes::jornada(chile(2026, 11, 1, 0, 30)), year_month_day{year{2026} / 10 / 31});

  // Before 06:00 an evening time belongs to the previous date, while 01:00 stays on the current
  // one. From 06:00 on, 21:00 means tonight.
  EXPECT_EQ(deportes::instante_hora("21:00", chile(2026, 10, 29, 2)), chile(2026, 10, 28, 21));
  EXPECT_EQ(deportes::instante_hora("01:00", chile(2026, 10, 29, 2)), chile(2026, 10, 29, 1));
  EXPECT_EQ(deportes::instante_hora("21:00", chile(2026, 10, 29, 7)), chile(2026, 10, 29, 21));
  // Malformed times throw here, so callers need to check the text first or catch the exception;
  // min_hora, in contrast, accepts an "h" as separator.
  EXPECT_THROW(deportes::instante_hora("21h00", chile(2026, 10, 29, 7)), std::invalid_argument);
  EXPECT_THROW(deportes::instante_hora("1:2:3", chile(2026, 10, 29, 7)), std::invalid_argument);
}

// Fills only the three fields used for matching; the others keep their defaults.
deportes::RegistroMarcador registro(std::string hora, std::string evento, std::string deporte = "futbol") {
  deportes::RegistroMarcador r;
  r.hora = std::move(hora);
  r.evento = std::move(evento);
  r.deporte = std::move(deporte);
  return r;
}

// Leaves the competition empty, so a match can rest only on the time, the names and the sport.
deportes::EntradaGuia entrada_sin_competencia(std::string hora, std::string evento, std::string deporte = "futbol") {
  return deportes::entrada_guia(std::move(hora), std::move(evento), "", std::move(deporte));
}

TEST(MarcadorDe, HoraYEquipos) {
  // Both records match the teams, and the closer one is listed second, so taking the first match
  // would give the wrong one: 21:10 is 10 minutes away and 21:15 is 15.
  const std::vector<deportes::RegistroMarcador> rs{registro("21:15", "Colo Colo vs. Universidad de Chile"),
                                                   registro("21:10", "Colo Colo vs. Universidad de Chile")};
  const auto* m = deportes::marcador_de(entrada_sin_competencia("21:00", "Colo-Colo vs. Universidad de Chile"), rs);
  ASSERT_NE(m, nullptr);
  // The result points into the caller's vector, so rs must live as long as m is used.
  EXPECT_EQ(m, &rs[1]);
  // 16 minutes is too far. The temporary vector is gone after the call, which does no harm because
  // the pointer is only compared with null.
  EXPECT_EQ(deportes::marcador_de(entrada_sin_competencia("21:00", "Colo-Colo vs. Universidad de Chile"),
                                  {registro("21:16", "Colo Colo vs. Universidad de Chile")}),
            nullptr);
  // Without a time in the guide entry there is no match, even though the teams agree.
  EXPECT_EQ(deportes::marcador_de(entrada_sin_competencia("", "Colo-Colo vs. Universidad de Chile"), rs), nullptr);

  // Both records are 5 minutes away, and the first one is kept on a tie.
  const std::vector<deportes::RegistroMarcador> empate{registro("20:55", "A Uno vs. B Dos"), registro("21:05", "A Uno vs. B Dos")};
  EXPECT_EQ(deportes::marcador_de(entrada_sin_competencia("21:00", "A Uno vs. B Dos"), empate), &empate[0]);
  // Times are compared within one day and not across midnight: 23:55 and 00:05 count as 1430
  // minutes apart, not 10.
  EXPECT_EQ(deportes::marcador_de(entrada_sin_competencia("23:55", "A Uno vs. B Dos"), {registro("00:05", "A Uno vs. B Dos")}), nullptr);
}

TEST(MarcadorDe, EquiposIguales) {
  struct Caso {
    std::string a, b, dep;
    bool igual;
  };
  // Both sides must match: Bayern agrees, but "PSG" is not recognized as Paris Saint-Germain. In
  // tennis a shared first name is not enough, though an initial with the same surname is; the same
  // pair of names passes as football, where one word in common suffices. Titles without two sides
  // are compared as whole text without accents, and a lead such as "Final:" is ignored.
  const std::vector<Caso> casos{
      {"Colo-Colo vs. Universidad de Chile", "Colo Colo vs. Universidad de Chile", "futbol", true},
      {"Bayern Múnich vs. PSG", "Bayern Munich vs. Paris Saint-Germain", "futbol", false},
      {"L. Norte vs. M. Sur", "Luis Norte vs. Mario Sur", "tenis", true},
      {"Luis Norte vs. Mario Sur", "Luis Este vs. Mario Oeste", "tenis", false},
      {"Luis Norte vs. Mario Sur", "Luis Este vs. Mario Oeste", "futbol", true},
      {"Gran Premio de México", "Gran Premio de Mexico", "motor", true},
      {"Gran Premio de México", "Gran Premio de Japón", "motor", false},
      {"Final: Colo-Colo - Universidad de Chile", "Colo Colo vs. Universidad de Chile", "futbol", true},
  };
  // Only the first event carries a sport, so that one has to choose the tennis or the football
  // rule.
  for (const auto& c : casos)
    EXPECT_EQ(deportes::equipos_iguales({"", c.a, c.dep}, {"", c.b, ""}), c.igual) << c.a << " / " << c.b;
}

TEST(Buscar, TextoYDeporte) {
  const std::vector<deportes::EntradaGuia> es{
      entrada_sin_competencia("10:00", "Colo Colo vs. U. de Chile"), entrada_sin_competencia("11:00", "Lakers vs. Celtics", "basquetbol"),
      entrada_sin_competencia("12:00", "Chiefs vs. Bills", "americano"), entrada_sin_competencia("13:00", "A vs. B", "tenis"),
      entrada_sin_competencia("14:00", "C vs. D", "rara")};
  // The search returns pointers into es, so the names are copied out for the comparison.
  const auto eventos = [](const std::vector<const deportes::EntradaGuia*>& r) {
    std::vector<std::string> v;
    for (const auto* e : r) v.push_back(e->evento);
    return v;
  };
  // "futbol" is taken as a sport and also brings American football, whereas "americano" brings
  // only its own.
  EXPECT_EQ(eventos(deportes::buscar(es, "futbol")),
            (std::vector<std::string>{"Colo Colo vs. U. de Chile", "Chiefs vs. Bills"}));
  EXPECT_EQ(eventos(deportes::buscar(es, "americano")), (std::vector<std::string>{"Chiefs vs. Bills"}));
  // Text matches inside a word: "ch" is found in both "Chile" and "Chiefs".
  EXPECT_EQ(eventos(deportes::buscar(es, "ch")), (std::vector<std::string>{"Colo Colo vs. U. de Chile", "Chiefs vs. Bills"}));
  EXPECT_EQ(eventos(deportes::buscar(es, "a vs b")), (std::vector<std::string>{"A vs. B"}));
  // "..." leaves no letters or digits to search for, so only the sport filter applies.
  EXPECT_EQ(eventos(deportes::buscar(es, "...", "tenis")), (std::vector<std::string>{"A vs. B"}));
  // An entry whose sport key is unknown, like "rara", is found under "otros".
  EXPECT_EQ(eventos(deportes::buscar(es, "otros")), (std::vector<std::string>{"C vs. D"}));
  // With neither text nor sport, nothing is filtered out.
  EXPECT_EQ(deportes::buscar(es, "", "").size(), es.size());
}

}  // namespace
