// Bonuses, the evaluation of one event against the clock, and the home screen's carousel,
// live and later lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"

namespace {

using Json = nlohmann::ordered_json;

// Times in these tests are minutes since midnight, so hm(20, 10) is 1210. Nothing wraps or is
// range-checked here: hm(24, 0) gives 1440.
constexpr int hm(int h, int m) { return h * 60 + m; }

// One row of the bonus table: the inputs of bonos in argument order, then the points and reasons
// it must give back.
struct CasoBono {
  // The sides of the match. The pair bonuses need exactly two: the row with three sides and a big
  // club among them earns nothing.
  std::vector<std::string> ls;
  relevancia::Ronda ronda;
  relevancia::Estado estado;
  // Minutes left until the start. nullopt means the start is unknown, and a negative value means
  // it has already passed.
  std::optional<int> falta;
  int puntos;
  // Compared as a vector, so the order of the reasons is part of the contract: state first, then
  // classic, big clubs and round.
  std::vector<std::string> motivos;
};

TEST(Bonos, TablaDeCasos) {
  // The rows fix the weights: live 30, soon 15, classic 12, one big club 8, two big clubs 12,
  // final 10, semi 7, quarters 4. The first row is 30 + 12 + 12 = 54, the second 15 + 12 = 27. A
  // round of sixteen adds its reason but no points. "Soon" covers 0 to 60 minutes inclusive, and a
  // live event does not earn it as well, so 30 minutes left still gives 30.
  const std::vector<CasoBono> casos{
      {{"Colo-Colo", "Universidad de Chile"}, relevancia::Ronda::ninguna, relevancia::Estado::in, std::nullopt, 54, {"en vivo", "clasico", "clubes grandes"}},
      {{"Everton", "Santiago Wanderers"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, 45, 27, {"pronto", "clasico"}},
      // "inter" is found inside "internacional" for the classic, but is no whole word of it.
      {{"Internacional", "AC Milan"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt, 20, {"clasico", "clubes grandes"}},
      {{"Real Madrid", "Getafe"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt, 8, {"clubes grandes"}},
      {{"A", "B"}, relevancia::Ronda::ninguna, relevancia::Estado::pre, 60, 15, {"pronto"}},
      {{"A", "B"}, relevancia::Ronda::ninguna, relevancia::Estado::pre, 61, 0, {}},
      {{"A", "B"}, relevancia::Ronda::ninguna, relevancia::Estado::pre, 0, 15, {"pronto"}},
      {{"A", "B"}, relevancia::Ronda::ninguna, relevancia::Estado::pre, -5, 0, {}},
      {{"A", "B"}, relevancia::Ronda::ninguna, relevancia::Estado::in, 30, 30, {"en vivo"}},
      {{}, relevancia::Ronda::final, relevancia::Estado::ninguno, std::nullopt, 10, {"final"}},  // a race: no sides, whatever its title
      {{"A", "B"}, relevancia::Ronda::semi, relevancia::Estado::ninguno, std::nullopt, 7, {"semi"}},
      {{"A", "B"}, relevancia::Ronda::cuartos, relevancia::Estado::ninguno, std::nullopt, 4, {"cuartos"}},
      {{"A", "B"}, relevancia::Ronda::octavos, relevancia::Estado::ninguno, std::nullopt, 0, {"octavos"}},
      // Both names of a pair on one side and neither on the other: no classic.
      {{"Colo Colo y Universidad de Chile", "Getafe"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt, 8, {"clubes grandes"}},
      {{"Real Madrid", "Getafe", "Otro"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt, 0, {}},
  };
  for (const auto& c : casos) {
    // The unqualified call is resolved through the namespace of its Tablas argument, as with
    // evaluar and other calls further down.
    const relevancia::Bonos b = bonos(relevancia::base(), c.ls, c.ronda, c.estado, c.falta);
    // The message names the row by its number of sides, its first side and the minutes left, with
    // -999 standing for an unknown start. The empty check matters because the race row has no
    // ls[0].
    EXPECT_EQ(b.puntos, c.puntos) << c.ls.size() << (c.ls.empty() ? "" : c.ls[0]) << " " << c.falta.value_or(-999);
    EXPECT_EQ(b.motivos, c.motivos) << (c.ls.empty() ? "" : c.ls[0]);
  }
}

TEST(Bonos, ParesIgualesSoloPorPalabrasCompletas) {
  // A pair whose two names are equal asks for the name on both sides. The rules are merged into a
  // local table that is passed on explicitly.
  const relevancia::Tablas t = relevancia::combinar(Json::parse(R"({"relevancia": {"clasicos": [["Everton", "Everton"]]}})"));
  // "everton" stands as a whole word in both sides, so the extra "de Viña" does no harm.
  EXPECT_EQ(relevancia::bonos(t, {"Everton", "Everton de Viña"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt).motivos,
            std::vector<std::string>{"clasico"});
  // Without the added pair the same match earns no reason at all, which proves that the classic
  // above comes from the rule.
  EXPECT_TRUE(relevancia::bonos(relevancia::base(), {"Everton", "Everton de Viña"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt).motivos.empty());
  // "Evertonians" merely contains the name. A pair of different names accepts that, as "inter"
  // inside "internacional" shows, but a pair of equal names does not.
  EXPECT_TRUE(relevancia::bonos(t, {"Evertonians", "Everton"}, relevancia::Ronda::ninguna, relevancia::Estado::ninguno, std::nullopt).motivos.empty());
}

// Builds an event with no channel, round or detail; tests set those fields themselves. The state
// passes through estado_de, and the empty default leaves the event without a scoreboard state, so
// the clock decides.
relevancia::EventoDeportivo ev(std::string evento, std::string hora, std::string estado = "", std::string deporte = "futbol") {
  relevancia::EventoDeportivo e;
  e.evento = std::move(evento);
  e.hora = std::move(hora);
  e.estado = relevancia::estado_de(estado);
  e.deporte = std::move(deporte);
  // A competition that lifts no level: "Lech vs Legia" stays at level 4 with it, so a better level
  // in these tests comes from the sides.
  e.competencia = "Liga Rara";
  return e;
}

// Sets the clock and leaves the own team and the preferred sports at their defaults, so neither
// adds to the result unless a test fills them in.
relevancia::ContextoRelevancia a_las(int ahora) {
  relevancia::ContextoRelevancia c;
  c.ahora = ahora;
  return c;
}

// With no scoreboard state an event counts as live from its start to 120 minutes later, both ends
// included: 19:00 and 21:00 are live, 21:01 is finished.
TEST(Evaluar, EstadoPorElRelojSinMarcador) {
  relevancia::EventoDeportivo e = ev("Lech vs Legia", "19:00");
  // With a channel the group is 0 before and during the match. Finishing overrides that and moves
  // the event to group 2.
  e.con_canal = true;
  struct Caso {
    int ahora;
    relevancia::Estado estado;
    int grupo;
  };
  for (const Caso& c : {Caso{hm(21, 0), relevancia::Estado::in, 0}, Caso{hm(21, 1), relevancia::Estado::post, 2},
                        Caso{hm(18, 59), relevancia::Estado::ninguno, 0}, Caso{hm(19, 0), relevancia::Estado::in, 0}}) {
    const auto r = evaluar(relevancia::base(), e, a_las(c.ahora));
    EXPECT_EQ(r.estado, c.estado) << c.ahora;
    EXPECT_EQ(r.clave.grupo, c.grupo) << c.ahora;
  }
  // One minute is left at 18:59, inside the 60 minutes of "soon", and this match has no other
  // bonus.
  EXPECT_EQ(evaluar(relevancia::base(), e, a_las(hm(18, 59))).bonos, std::vector<std::string>{"pronto"});

  // A state of another spelling is no state: the clock decides.
  e.estado = relevancia::estado_de("IN");
  EXPECT_EQ(evaluar(relevancia::base(), e, a_las(hm(21, 1))).estado, relevancia::Estado::post);
  // A scoreboard state is never overridden by the clock.
  e.estado = relevancia::Estado::pre;
  // At 23:00 the start is four hours gone and the clock alone would say finished.
  EXPECT_EQ(evaluar(relevancia::base(), e, a_las(hm(23, 0))).estado, relevancia::Estado::pre);
}

// A match still marked "pre" after its start goes through two phases: about to start for minutes 0
// to 29, delayed from minute 30 on. The last row shows that three hours later it is still delayed.
TEST(Evaluar, FaseDeUnPartidoQueNoArranca) {
  relevancia::EventoDeportivo e = ev("Lech vs Legia", "20:00", "pre");
  struct Caso {
    int ahora;
    relevancia::Fase fase;
  };
  for (const Caso& c : {Caso{hm(19, 59), relevancia::Fase::ninguna}, Caso{hm(20, 0), relevancia::Fase::por_comenzar},
                        Caso{hm(20, 29), relevancia::Fase::por_comenzar}, Caso{hm(20, 30), relevancia::Fase::demorado},
                        Caso{hm(23, 0), relevancia::Fase::demorado}})
    EXPECT_EQ(evaluar(relevancia::base(), e, a_las(c.ahora)).fase, c.fase) << c.ahora;

  // These details switch the phase off. They are compared without regard to case or outer spaces,
  // at 20:45, when the phase would otherwise be delayed.
  for (const char* d : {"Postponed", " Rain Delay ", "CANCELED"}) {
    e.detalle = d;
    EXPECT_EQ(evaluar(relevancia::base(), e, a_las(hm(20, 45))).fase, relevancia::Fase::ninguna) << d;
  }
  // The detail must match as a whole; a longer sentence that begins with a known one leaves the
  // phase as it was.
  e.detalle = "Postponed due to rain";
  EXPECT_EQ(evaluar(relevancia::base(), e, a_las(hm(20, 45))).fase, relevancia::Fase::demorado);

  // The phase reads the scoreboard's own state, not the clock's.
  EXPECT_EQ(relevancia::evaluar(relevancia::base(), ev("Lech vs Legia", "20:00"), a_las(hm(20, 10))).fase, relevancia::Fase::ninguna);
  // Without a start time there is nothing to measure from, so even a "pre" event has no phase.
  EXPECT_EQ(relevancia::fase_sin_arrancar(relevancia::Estado::pre, "", std::nullopt, hm(20, 0)), relevancia::Fase::ninguna);

  // An event with no hour keeps its scoreboard state. Its nearness becomes 9999, more than the
  // 1440 minutes of a day, so among otherwise equal keys it sorts after events with a known start.
  const auto r = relevancia::evaluar(relevancia::base(), ev("Lech vs Legia", "", "in"), a_las(hm(20, 0)));
  EXPECT_EQ(r.estado, relevancia::Estado::in);
  EXPECT_EQ(r.clave.cercania, 9999);
  EXPECT_EQ(r.fase, relevancia::Fase::ninguna);
}

TEST(Evaluar, TuEquipoYBonosCompletos) {
  relevancia::ContextoRelevancia c = a_las(hm(12, 0));
  // Own-team names are given in normalised form, the form that mi_equipo returns.
  c.tu_equipo = {"colo colo"};
  auto r = relevancia::evaluar(relevancia::base(), ev("Colo Colo vs Deportes Linares", "20:00"), c);
  // Level 0 is reserved for the own team and ranks ahead of level 1, the best an ordinary event
  // reaches here.
  EXPECT_EQ(r.nivel, 0);
  EXPECT_EQ(r.motivo, "tu equipo");
  EXPECT_TRUE(r.tu_equipo);

  relevancia::EventoDeportivo final = ev("Colo-Colo vs. Universidad de Chile", "20:00", "in");
  final.ronda = "Final";
  // The own team is cleared so that the reasons and points below rest on the match, its round and
  // the preferred sport.
  c.tu_equipo.clear();
  c.deportes_pref = {"futbol"};
  r = evaluar(relevancia::base(), final, c);
  EXPECT_EQ(r.bonos, (std::vector<std::string>{"en vivo", "clasico", "clubes grandes", "final", "deporte favorito"}));
  // The key holds the points negated, so that an ascending sort puts the higher score first. Here
  // 30 live + 12 classic + 12 big clubs + 10 final + 6 favourite sport = 70.
  EXPECT_EQ(r.clave.menos_puntos, -70);

  final.deporte.clear();  // no sport: never the favourite, whatever is preferred
  // The empty name is in the list on purpose: a plain lookup of the empty sport would find it. The
  // 6 points must be lost all the same, leaving 64.
  c.deportes_pref = {"futbol", ""};
  EXPECT_EQ(evaluar(relevancia::base(), final, c).clave.menos_puntos, -64);
}

// Keys compare in ascending order by group, level, negated points, nearness and title, and a later
// field counts only when the earlier ones tie.
TEST(Evaluar, OrdenDeLaClave) {
  const relevancia::ContextoRelevancia c = a_las(hm(18, 0));
  relevancia::EventoDeportivo menor = ev("Lech vs Legia", "20:00");
  menor.con_canal = true;
  relevancia::EventoDeportivo mayor = ev("Chile vs Peru", "20:00");
  relevancia::EventoDeportivo terminado = ev("Chile vs Bolivia", "15:00", "post");
  terminado.con_canal = true;
  const auto a = relevancia::evaluar(relevancia::base(), menor, c), b = evaluar(relevancia::base(), mayor, c), t = evaluar(relevancia::base(), terminado, c);
  // These levels are the premise of the next check. The level 4 match has to win through its
  // channel although the other has level 1.
  ASSERT_EQ(a.nivel, 4);
  ASSERT_EQ(b.nivel, 1);
  EXPECT_LT(a.clave, b.clave);  // a channel first
  EXPECT_LT(b.clave, t.clave);  // finished last

  // Same group and level: points, then nearness either side of the start, then the title.
  const auto pts = relevancia::evaluar(relevancia::base(), ev("Real Madrid vs Getafe", "23:00"), c);
  // The "pre" state matters: by the clock a 17:30 start would be live at 18:00 and earn 30 points.
  // As it stands, both this match and the next have 0 points, and the distances of 30 and 70
  // minutes decide.
  const auto cerca = relevancia::evaluar(relevancia::base(), ev("Zeta vs Alfa", "17:30", "pre"), c);  // 30 min after its start
  const auto lejos = relevancia::evaluar(relevancia::base(), ev("Alfa vs Zeta", "19:10", "pre"), c);  // 70 min before
  EXPECT_LT(pts.clave, cerca.clave);
  EXPECT_LT(cerca.clave, lejos.clave);
  // Both starts lie 120 minutes from 18:00, one ahead and one behind, so nearness ties and the
  // title is left to decide.
  EXPECT_LT(relevancia::evaluar(relevancia::base(), ev("America vs. Boca", "20:00"), c).clave,
            relevancia::evaluar(relevancia::base(), ev("Boca vs. River", "16:00", "pre"), c).clave);
}

// Any wall clock that reads 2026-07-14 20:10 in Chile (winter time, UTC-4).
double reloj_fijo() { return 1784074200.0; }

TEST(Evaluar, SinAhoraLeeElRelojDeChile) {
  // The clocks are process-wide. They are put back before the first ASSERT, because a failed
  // ASSERT leaves the test at once and later tests would run on the fixed time.
  hora_chile::fijar_relojes(&reloj_fijo, &reloj_fijo);
  const int ahora = hora_chile::minutos();
  // An empty context has no time of its own, so the evaluation reads the Chilean clock: 20:10 is
  // 10 minutes after the start, hence live with nearness 10.
  const auto r = relevancia::evaluar(relevancia::base(), ev("Lech vs Legia", "20:00"), {});
  // Zero is midnight, not a missing time. If it were taken as missing, the fixed 20:10 would be
  // read and the nearness would be 1180 instead of 30.
  const auto medianoche = relevancia::evaluar(relevancia::base(), ev("Lech vs Legia", "00:30"), a_las(0));
  hora_chile::fijar_relojes(nullptr, nullptr);
  ASSERT_EQ(ahora, hm(20, 10));
  EXPECT_EQ(r.estado, relevancia::Estado::in);
  EXPECT_EQ(r.clave.cercania, 10);
  EXPECT_EQ(medianoche.clave.cercania, 30);
  EXPECT_EQ(medianoche.estado, relevancia::Estado::ninguno);
}

TEST(Evaluar, VerAhoraYCampana) {
  // A scoreboard state of finished answers yes on its own; the nine hours to the listed start do
  // not count.
  EXPECT_TRUE(relevancia::puede_ver_ahora(ev("A vs B", "21:00", "post"), hm(12, 0)));
  // With no hour there is no start to wait for, so the answer is yes.
  EXPECT_TRUE(relevancia::puede_ver_ahora(ev("A vs B", ""), hm(12, 0)));
  const auto e = ev("A vs B", "21:00");
  // Without a state the event opens 30 minutes before its start: 20:30 is in time for 21:00, and
  // 20:29 is one minute early.
  EXPECT_TRUE(relevancia::puede_ver_ahora(e, hm(20, 30)));
  EXPECT_TRUE(relevancia::puede_ver_ahora(e, hm(21, 10)));
  EXPECT_FALSE(relevancia::puede_ver_ahora(e, hm(20, 29)));
  // A state passed as the third argument takes effect although the event has none, and lifts the
  // wait for the start.
  EXPECT_TRUE(relevancia::puede_ver_ahora(e, hm(12, 0), relevancia::Estado::in));
  EXPECT_TRUE(relevancia::puede_ver_ahora(ev("A vs B", "21:00", "in"), hm(12, 0), relevancia::Estado::ninguno));  // none: the event's own

  struct Caso {
    relevancia::Estado estado;
    std::optional<int> hora, ahora;
    bool sale;
  };
  using E = relevancia::Estado;
  // A reminder makes sense for an event that has not begun, with both times known and the start
  // strictly ahead. 1260 is 21:00, so 1259 still qualifies and 1260 itself does not. A live or
  // finished state refuses even when the hour is still to come.
  const std::vector<Caso> casos{{E::pre, 1260, 1259, true},   {E::ninguno, 1260, 1200, true},
                                {E::ninguno, 1260, 1260, false}, {E::in, 1260, 1200, false},
                                {E::post, 1260, 1200, false},
                                {E::pre, std::nullopt, 1200, false}, {E::pre, 1260, std::nullopt, false}};
  for (const auto& c : casos)
    EXPECT_EQ(relevancia::recordable(c.estado, c.hora, c.ahora), c.sale) << relevancia::nombre(c.estado);
}

// ---- Lists ----

struct Lista {
  // Runs parallel to pares: the pair at index i belongs to the event at index i.
  std::vector<relevancia::EventoDeportivo> eventos;
  std::vector<relevancia::Par> pares;
  // One pair per event with the given result fields.
  void agregar(std::string nombre, std::string deporte, int nivel, int grupo = 1, relevancia::Estado estado = relevancia::Estado::pre,
               relevancia::Fase fase = relevancia::Fase::ninguna, std::string hora = "") {
    relevancia::EventoDeportivo e;
    e.evento = std::move(nombre);
    e.deporte = std::move(deporte);
    e.hora = std::move(hora);
    // This may reallocate the vector and move the earlier events, which is why the pair below is
    // stored with a null pointer for now.
    eventos.push_back(std::move(e));
    relevancia::ResultadoRelevancia r;
    r.nivel = nivel;
    // Just the group and level of the key are filled in. The list functions are expected to take
    // their input in relevance order, so the order of the agregar calls stands in for that order.
    r.clave.grupo = grupo;
    r.clave.nivel = nivel;
    r.estado = estado;
    r.fase = fase;
    pares.push_back({nullptr, r});
  }
  // Pointers are fixed once the events stop moving.
  const std::vector<relevancia::Par>& listos() {
    // Call this after the last agregar: adding another event can invalidate the pointers, and a
    // further call sets them again.
    for (std::size_t i = 0; i < pares.size(); ++i) pares[i].e = &eventos[i];
    return pares;
  }
};

// Reads the event through each pair, so the pairs must come from listos() and their Lista must
// still be alive.
std::vector<std::string> nombres(const std::vector<const relevancia::Par*>& v) {
  std::vector<std::string> r;
  for (const relevancia::Par* p : v) r.push_back(p->e->evento);
  return r;
}

TEST(Ordenar, VacioYEstable) {
  EXPECT_TRUE(relevancia::ordenar({}).empty());
  // The first two events have equal keys. Pointers tell them apart, and the sort must keep their
  // input order. The list is a named variable because the result points into it.
  const std::vector<relevancia::EventoDeportivo> evs{ev("Lech vs Legia", "20:00"), ev("Lech vs Legia", "20:00"),
                                         ev("Chile vs Peru", "21:00")};
  const auto p = relevancia::ordenar(evs, a_las(hm(12, 0)));
  ASSERT_EQ(p.size(), 3u);
  // "Chile vs Peru" starts later but has the better level, so it moves to the front.
  EXPECT_EQ(p[0].e, &evs[2]);
  EXPECT_EQ(p[1].e, &evs[0]);
  EXPECT_EQ(p[2].e, &evs[1]);
}

TEST(Destacados, ElEjemploDelCarrusel) {
  // F4 is skipped while T1 still waits; F5 is chosen as no other sport remains after it.
  Lista l;
  for (const char* f : {"F1", "F2", "F3", "F4"}) l.agregar(f, "futbol", 1);
  l.agregar("T1", "tenis", 2);
  l.agregar("F5", "futbol", 1);
  // At most five events, with a cap of three per sport. The walk goes forward once: F4, passed
  // over earlier, is not picked up again when the cap is lifted, and F5 takes the last place.
  EXPECT_EQ(nombres(relevancia::destacados(l.listos(), 5, 3)), (std::vector<std::string>{"F1", "F2", "F3", "T1", "F5"}));

  Lista t3;  // a level-3 event of another sport does not count as waiting
  for (const char* f : {"F1", "F2", "F3", "F4"}) t3.agregar(f, "futbol", 1);
  t3.agregar("T1", "tenis", 3);
  t3.agregar("F5", "futbol", 1);
  // With no rival waiting the cap does not hold F4 back. T1 then takes the fifth place in its
  // turn, ahead of F5.
  EXPECT_EQ(nombres(relevancia::destacados(t3.listos())), (std::vector<std::string>{"F1", "F2", "F3", "F4", "T1"}));

  Lista seis;
  for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6"}) seis.agregar(f, "futbol", 1);
  // With a single sport the cap gives way, so the carousel fills to its default of five instead of
  // stopping at three.
  EXPECT_EQ(nombres(relevancia::destacados(seis.listos())), (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5"}));

  Lista vacio;  // an empty sport counts as football in the cap
  for (const char* f : {"F1", "F2"}) vacio.agregar(f, "futbol", 1);
  vacio.agregar("X", "", 1);
  vacio.agregar("Y", "", 1);
  vacio.agregar("T1", "tenis", 2);
  // F1, F2 and X use up the three football places, so Y is passed over for T1. If the empty sport
  // had a count of its own, Y would take the fourth place.
  EXPECT_EQ(nombres(relevancia::destacados(vacio.listos(), 4)), (std::vector<std::string>{"F1", "F2", "X", "T1"}));
}

TEST(Destacados, PoolSenalYPiso) {
  EXPECT_TRUE(relevancia::destacados({}).empty());
  Lista fin;
  fin.agregar("A", "futbol", 3, 2, relevancia::Estado::post);
  fin.agregar("B", "futbol", 4, 2, relevancia::Estado::post);
  // When nothing but finished events is left, they are shown rather than an empty carousel.
  EXPECT_EQ(nombres(relevancia::destacados(fin.listos(), 1)), std::vector<std::string>{"A"});
  EXPECT_TRUE(relevancia::destacados(fin.listos(), 0).empty());

  Lista senal;
  senal.agregar("S1", "futbol", 4, 0);
  senal.agregar("S2", "tenis", 4, 0);
  for (int i = 0; i < 10; ++i) senal.agregar("N" + std::to_string(i), "futbol", 1, 1);
  senal.agregar("Fin", "futbol", 1, 2, relevancia::Estado::post);
  // Events of group 0 form the pool by themselves when there are some. The ten level 1 events
  // without a channel are not used, not even to fill the three places left.
  EXPECT_EQ(nombres(relevancia::destacados(senal.listos())), (std::vector<std::string>{"S1", "S2"}));

  Lista piso;
  piso.agregar("D2", "futbol", 2);
  piso.agregar("C3", "futbol", 3);
  for (int i = 0; i < 4; ++i) piso.agregar("C4" + std::to_string(i), "futbol", 4);
  // A level 2 event in the pool sets a floor: level 3 may follow it, but the level 4 events are
  // dropped although places are free.
  EXPECT_EQ(nombres(relevancia::destacados(piso.listos())), (std::vector<std::string>{"D2", "C3"}));

  Lista tres;
  tres.agregar("C3", "futbol", 3);
  tres.agregar("C4", "futbol", 4);
  // With nothing better than level 3 there is no such floor, and level 4 stays.
  EXPECT_EQ(nombres(relevancia::destacados(tres.listos())), (std::vector<std::string>{"C3", "C4"}));

  Lista propio;
  propio.agregar("C4", "futbol", 4);
  propio.agregar("TU", "futbol", 0);
  // The floor depends on the whole pool, not on what came before: C4 stands first in the list and
  // is still dropped because of the level 0 event behind it.
  EXPECT_EQ(nombres(relevancia::destacados(propio.listos())), std::vector<std::string>{"TU"});
}

TEST(Filas, EnVivoYMasTarde) {
  Lista v;
  v.agregar("pronto", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::por_comenzar);
  v.agregar("vivo", "futbol", 2, 1, relevancia::Estado::in);
  v.agregar("tarde", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::demorado);
  v.agregar("fin", "futbol", 1, 2, relevancia::Estado::post);
  // Live events go first and those about to start follow, even though the input had them the other
  // way round. Delayed and finished ones are left out.
  EXPECT_EQ(nombres(relevancia::en_vivo_rel(v.listos())), (std::vector<std::string>{"vivo", "pronto"}));

  Lista t;
  t.agregar("demorado20", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::demorado, "20:00");
  t.agregar("normal18", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::ninguna, "18:00");
  t.agregar("vivo", "futbol", 1, 1, relevancia::Estado::in, relevancia::Fase::ninguna, "17:00");
  t.agregar("pronto", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::por_comenzar, "17:00");
  t.agregar("fin", "futbol", 1, 2, relevancia::Estado::post, relevancia::Fase::ninguna, "12:00");
  for (int i = 0; i < 14; ++i) t.agregar("R" + std::to_string(i), "futbol", 2, 1, relevancia::Estado::pre, relevancia::Fase::ninguna, "22:00");
  t.agregar("decimoseptimo", "futbol", 3, 1, relevancia::Estado::ninguno, relevancia::Fase::ninguna, "10:00");
  // Live, about-to-start and finished events are removed first and use up no places. The next 16
  // in relevance order are kept, and just those are sorted: delayed first, then by start.
  const auto r = nombres(relevancia::mas_tarde_rel(t.listos()));
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(r[0], "demorado20");
  EXPECT_EQ(r[1], "normal18");
  EXPECT_EQ(r[2], "R0");
  EXPECT_EQ(r[15], "R13");  // equal starts keep the relevance order
  // It starts at 10:00, earlier than the others kept, yet it is the seventeenth candidate. Sorting
  // before the cut would have let it in.
  EXPECT_EQ(std::count(r.begin(), r.end(), "decimoseptimo"), 0);
  EXPECT_EQ(mas_tarde_rel(t.listos(), 1).size(), 1u);

  Lista s;
  s.agregar("sin hora", "futbol", 1, 1, relevancia::Estado::ninguno, relevancia::Fase::ninguna, "");
  s.agregar("a las 21 uno", "futbol", 1, 1, relevancia::Estado::pre, relevancia::Fase::ninguna, "21:00");
  s.agregar("a las 21 dos", "futbol", 2, 1, relevancia::Estado::pre, relevancia::Fase::ninguna, "21:00");
  // An event without an hour goes last although it was first by relevance.
  EXPECT_EQ(nombres(mas_tarde_rel(s.listos())), (std::vector<std::string>{"a las 21 uno", "a las 21 dos", "sin hora"}));
}

// Evaluations keep the snapshot they took while the guide fetch replaces the tables: the level
// and the bonus points of one result always come from the same version.
TEST(ConcurrenciaRelevancia, EvaluarYOrdenarMientrasSeReemplazanLasReglas) {
  // The rules change two things at once, so a result built from two versions can be told apart:
  // the cup moves from level 1 to 3, and a second big club raises 12 + 8 = 20 points to 12 + 12 =
  // 24.
  const Json reglas = Json::parse(
      R"({"relevancia": {"ligas": {"futbol": {"3": ["Copa Chile"]}}, "clubes_grandes": ["Cobreloa"]}})");
  const std::vector<relevancia::EventoDeportivo> evs{
      {.evento = "Colo Colo vs Cobreloa", .competencia = "Copa Chile", .deporte = "futbol", .hora = "20:00"},
      {.evento = "Lech vs Legia", .competencia = "Ekstraklasa", .deporte = "futbol", .hora = "20:00"}};
  const relevancia::ContextoRelevancia ctx = a_las(hm(12, 0));
  // Accepts the two whole versions. A mix, such as level 1 with 24 points, is counted as odd.
  auto coherente = [](const relevancia::ResultadoRelevancia& r) {
    return (r.nivel == 1 && r.clave.menos_puntos == -20) || (r.nivel == 3 && r.clave.menos_puntos == -24);
  };
  std::atomic<bool> fin{false};
  std::atomic<int> raros{0}, vueltas{0};
  std::vector<std::thread> lectores;
  // The index is copied into the thread because the loop goes on changing it. The rest is captured
  // by reference, which holds because the threads are joined before those variables go away.
  for (int i = 0; i < 3; ++i)
    lectores.emplace_back([&, i] {
      // The floor of 30 rounds, shared by the three readers, makes sure some work is done even if
      // the writer finishes before they start.
      while (!fin || vueltas < 30) {
        if (i == 0) {
          const auto p = relevancia::ordenar(evs, ctx);
          // The first event wins under both versions, with level 1 or 3 against 4, so the order
          // must not change while the tables do.
          if (p.size() != 2 || p[0].e != &evs[0] || !coherente(p[0].r)) ++raros;
        } else if (!coherente(relevancia::evaluar(evs[0], ctx))) {
          ++raros;
        }
        ++vueltas;
      }
    });
  // Even rounds apply the rules and odd rounds remove them, so the tables keep switching under the
  // readers.
  for (int i = 0; i < 200; ++i) relevancia::aplicar_reglas(i % 2 ? Json::object() : reglas);
  // Must come before the joins, since the readers loop until they see it.
  fin = true;
  for (auto& h : lectores) h.join();
  relevancia::aplicar_reglas(Json::object());
  EXPECT_EQ(raros.load(), 0);
  EXPECT_EQ(relevancia::evaluar(evs[0], ctx).nivel, 1);  // restored
}

}  // namespace
