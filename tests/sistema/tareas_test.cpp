// Planning the timers of a close, the commands that make and stop them, and their list.
#include "sistema/tareas.h"

#include "sistema/aviso.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace std::chrono;
using Json = nlohmann::ordered_json;

namespace {

// Chile wall time as UTC-3 all year, enough for planning.
double a_ts(local_seconds t) { return static_cast<double>((t.time_since_epoch() + 3h).count()); }
const year_month_day HOY = year{2026} / 11 / 26;
// Seconds since the epoch for a time on HOY; the planner's ahora uses the same scale, so en(20,
// 15) lies 900 s before a 20:30 match.
double en(int h, int m, double s = 0) { return a_ts(local_days{HOY} + hours{h} + minutes{m}) + s; }

// The flags are left out when false, not written as false, so the plain cases also cover records
// that lack them.
Json rec(const std::string& k, bool a10 = false, bool avisado = false) {
  Json r{{"k", k}, {"ev", "x"}};
  if (a10) r["a10"] = true;
  if (avisado) r["avisado"] = true;
  return r;
}

struct Esperada {
  double en_seg;
  int faltan;
};

// Keeps only delay and minutes for comparison, and checks on the way that the entries are numbered
// from 1 without gaps.
std::vector<Esperada> resumen(const std::vector<tareas::EntradaPlanTareas>& p) {
  std::vector<Esperada> r;
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].n, static_cast<int>(i + 1));
    r.push_back({p[i].en_seg, p[i].faltan});
  }
  return r;
}

// Exact comparison would fail on the 644.9 s case: doubles near 1.8e9, the size of these
// timestamps, are about 2.4e-7 apart, so the difference carries a small error.
bool operator==(const Esperada& a, const Esperada& b) { return std::abs(a.en_seg - b.en_seg) < 1e-6 && a.faltan == b.faltan; }
// GoogleTest finds this by its name and argument type, and uses it to show the delays when a plan
// differs.
void PrintTo(const Esperada& e, std::ostream* o) { *o << "{" << e.en_seg << ", " << e.faltan << "}"; }

TEST(Planificar, Casos) {
  const std::string k = "2026-11-26|20:30|A vs. B";
  struct Caso {
    const char* nombre;
    std::vector<Json> listas;
    double ahora;
    std::vector<Esperada> plan;
  };
  // A match at 20:30 gives a notice at 20:20 and one at the start, so at 20:15 they are 300 and
  // 900 s away. A notice exactly 45 s ahead is kept and one at 44.9 s is dropped, while the start
  // stays. a10 removes the early notice and avisado removes both. With two profiles holding the
  // same match, the early notice remains because one of them lacks a10, and each notice appears
  // once.
  for (const Caso& c : std::vector<Caso>{
           {"ambos", {Json::array({rec(k)})}, en(20, 15), {{300, 10}, {900, 0}}},
           {"temprano pasado", {Json::array({rec(k)})}, en(20, 19, 30), {{630, 0}}},
           {"45 s justos", {Json::array({rec(k)})}, en(20, 19, 15), {{45, 10}, {645, 0}}},
           {"44.9 s", {Json::array({rec(k)})}, en(20, 19, 15.1), {{644.9, 0}}},
           {"avisado", {Json::array({rec(k, false, true)})}, en(20, 0), {}},
           {"a10", {Json::array({rec(k, true)})}, en(20, 0), {{1800, 0}}},
           {"pasado mañana", {Json::array({rec("2026-11-28|20:30|x")})}, en(20, 0), {}},
           {"ayer", {Json::array({rec("2026-11-25|23:59|x")})}, en(0, 0), {}},
           {"mañana tras medianoche", {Json::array({rec("2026-11-27|00:15|x")})}, en(23, 50), {{900, 10}, {1500, 0}}},
           {"clave rota", {Json::array({rec("2026-13-26|20:30|x"), rec("2026-11-26|20:30"), Json(3)})}, en(20, 0), {}},
           {"dos perfiles", {Json::array({rec(k, true)}), Json::array({rec(k)}), Json(), Json::array()}, en(20, 0),
            {{1200, 10}, {1800, 0}}},
           {"hora de un dígito", {Json::array({rec("2026-11-26|9:30|x")})}, en(9, 0), {{1200, 10}, {1800, 0}}}}) {
    const auto p = tareas::planificar(c.listas, HOY, a_ts, c.ahora);
    EXPECT_EQ(resumen(p), c.plan) << c.nombre;
  }
  // Only the first two bars separate fields; later ones belong to the name.
  const auto p = tareas::planificar({Json::array({rec("2026-11-26|20:30|A vs. B|x")})}, HOY, a_ts, en(20, 0));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].ev, "A vs. B|x");
  EXPECT_EQ(p[0].hora, "20:30");
  EXPECT_EQ(p[0].k, "2026-11-26|20:30|A vs. B|x");
}

TEST(Planificar, LasDoceMasCercanas) {
  Json l = Json::array();
  // Ten matches 10 minutes apart: twenty notices, where a start and the next early one meet.
  for (int i = 0; i < 10; ++i) {
    char k[40];
    // The minutes carry into the hour: i = 5 gives 20:50 and i = 6 gives 21:00.
    std::snprintf(k, sizeof k, "2026-11-26|%02d:%02d|m%d", 20 + (i * 10) / 60, (i * 10) % 60, i);
    l.push_back(rec(k));
  }
  // From 19:00 all twenty notices are still ahead, the nearest being m0's early one at 19:50, so
  // only the limit of twelve can shorten the plan.
  const auto p = tareas::planificar({l}, HOY, a_ts, en(19, 0));
  ASSERT_EQ(p.size(), 12u);
  double antes = 0;
  for (const auto& e : p) {
    EXPECT_GE(e.en_seg, antes);
    antes = e.en_seg;
  }
  EXPECT_EQ(p.back().n, 12);
  // 20:00 holds m0's start and m1's early notice: the start first.
  EXPECT_EQ(p[1].ev, "m0");
  EXPECT_EQ(p[1].faltan, 0);
  EXPECT_EQ(p[2].ev, "m1");
  EXPECT_EQ(p[2].faltan, 10);
}

TEST(Tarea, ComandoAlCruzarMedianoche) {
  // The 750 ms are floored away, because the calendar text is expected in whole seconds; rounding
  // up would give 23:50:01.
  const local_time<microseconds> ini = local_days{HOY} + 23h + 50min + 750ms;
  const tareas::RegistroTarea t{tareas::nombre_tarea(3), floor<seconds>(ini), {"/opt/kuvotv", "--aviso", "eyJldiI6"}};
  // The "--" ends systemd-run's own options, so that --aviso reaches the program instead of being
  // read as one of them.
  EXPECT_EQ(tareas::comando_crear(t, {"DISPLAY=:5"}),
            (std::vector<std::string>{"systemd-run", "--user", "--unit=kuvotv-aviso-3",
                                      "--on-calendar=2026-11-26 23:50:00", "--timer-property=AccuracySec=1s", "-p",
                                      "RuntimeMaxSec=120", "--collect", "--quiet", "--setenv=DISPLAY=:5", "--",
                                      "/opt/kuvotv", "--aviso", "eyJldiI6"}));
  // The .timer suffix matters: systemctl takes a bare name as a service, and the timer would go on
  // waiting.
  EXPECT_EQ(tareas::comando_borrar("kuvotv-aviso-3"),
            (std::vector<std::string>{"systemctl", "--user", "stop", "--", "kuvotv-aviso-3.timer"}));
}

TEST(Tarea, NombresPropios) {
  // Surrounding blanks and quotes and the .timer suffix are tolerated; between the prefix and that
  // suffix only digits may stand.
  for (const char* si : {"kuvotv-aviso-3", " \"kuvotv-aviso-12\" ", "kuvotv-aviso-1.timer"})
    EXPECT_TRUE(tareas::es_tarea_propia(si)) << si;
  // The prefix is matched with its case, and a number of ten digits is refused. Names read from
  // the list end up as systemctl arguments, so something like --now must not pass for a name.
  for (const char* no : {"kuvotv-aviso-", "kuvotv-aviso-3x", "otro-aviso-3", "KUVOTV-aviso-3", "kuvotv-aviso-3;rm",
                         "--now", "kuvotv-aviso-1234567890"})
    EXPECT_FALSE(tareas::es_tarea_propia(no)) << no;
  // Foreign names and values that are not text are dropped one by one, without losing the rest of
  // the list.
  EXPECT_EQ(tareas::leer_lista(R"(["kuvotv-aviso-1", "--all", 3, "kuvotv-aviso-2"])"),
            (std::vector<std::string>{"kuvotv-aviso-1", "kuvotv-aviso-2"}));
  EXPECT_TRUE(tareas::leer_lista(R"({"a": "kuvotv-aviso-1"})").empty());
  EXPECT_TRUE(tareas::leer_lista("no es json").empty());
}

// Records every command and answers with the codes given by program and call.
class Grabadora : public tareas::Ejecutor {
 public:
  // Ignores the time limit and runs nothing. Codes are used up in call order, and once they run
  // out each further command ends with 0.
  tareas::Corrida correr(const std::vector<std::string>& argv, milliseconds) override {
    llamadas.push_back(argv);
    tareas::Corrida r{true, 0, ""};
    if (!codigos.empty()) {
      r.codigo = codigos.front();
      codigos.erase(codigos.begin());
    }
    // Output is given only for the manager's state query, the one command whose text these tests
    // set.
    if (argv.size() > 2 && argv[2] == "is-system-running") r.salida = salida;
    return r;
  }
  std::vector<std::vector<std::string>> llamadas;
  std::vector<int> codigos;
  std::string salida = "running\n";
};

TEST(Tarea, CrearYBorrarComprobandoCadaOrden) {
  const CarpetaTemporal dir;
  std::vector<tareas::EntradaPlanTareas> plan = {{1, 600, "A vs. B", "21:00", 10, "2026-11-26|21:00|A vs. B"},
                                                 {2, 1200, "A vs. B", "21:00", 0, "2026-11-26|21:00|A vs. B"}};
  Grabadora g;
  // The first creation finds a leftover timer: stopped and made again. The second fails twice.
  g.codigos = {1, 0, 0, 1, 0, 1};
  const auto plazo = steady_clock::now() + 10s;
  const auto r = tareas::crear_tareas(plan, [](const auto& e) { return aviso::codificar(e); }, "/opt/kuvotv", {},
                                      dir.ruta(), g, a_ts(local_days{HOY} + 20h), plazo);
  EXPECT_EQ(r.hechas, std::vector<std::string>{"kuvotv-aviso-1"});
  EXPECT_EQ(r.fallidas, std::vector<std::string>{"kuvotv-aviso-2"});
  ASSERT_EQ(g.llamadas.size(), 6u);
  EXPECT_EQ(g.llamadas[1][0], "systemctl");
  const auto& ultima = g.llamadas[2];
  EXPECT_EQ(ultima[2], "--unit=kuvotv-aviso-1");
  auto d = aviso::decodificar(ultima.back());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->k, "2026-11-26|21:00|A vs. B");
  EXPECT_EQ(d->f, 10);
  // The failed name is listed too, so a later clean-up also stops whatever may be left of it;
  // hence the 2 returned by borrar_tareas.
  EXPECT_EQ(soporte::leer(dir / "tareas.json"), R"(["kuvotv-aviso-1","kuvotv-aviso-2"])");

  Grabadora b;
  // One stop command for each listed name, then the list itself is removed, so a second run finds
  // nothing to do.
  EXPECT_EQ(tareas::borrar_tareas(dir.ruta(), b), 2);
  EXPECT_EQ(b.llamadas.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "tareas.json"));
  EXPECT_EQ(tareas::borrar_tareas(dir.ruta(), b), 0) << "nothing listed any more";
}

TEST(Tarea, PlazoAgotadoNoCorreNada) {
  const CarpetaTemporal dir;
  Grabadora g;
  // The deadline is already reached when the call begins: no command is started, and the entry
  // counts as failed instead of vanishing from the result.
  const auto r = tareas::crear_tareas({{1, 600, "x", "21:00", 10, "k"}}, [](const auto&) { return std::string("d"); },
                                      "/opt/kuvotv", {}, dir.ruta(), g, 0, steady_clock::now());
  EXPECT_TRUE(g.llamadas.empty());
  EXPECT_EQ(r.fallidas.size(), 1u);
}

TEST(Tarea, GestorDeUsuario) {
  Grabadora g;
  EXPECT_TRUE(tareas::hay_gestor(g));
  // A degraded manager makes the query end with a non-zero code, yet it can still run timers, so
  // the text decides and not the code. "offline" with the same code is a no.
  g.codigos = {1};
  g.salida = "degraded\n";
  EXPECT_TRUE(tareas::hay_gestor(g));
  g.codigos = {1};
  g.salida = "offline\n";
  EXPECT_FALSE(tareas::hay_gestor(g));
}

}  // namespace

namespace {

// The real systemd-run and systemctl of this session: one timer an hour ahead running /bin/true,
// made and stopped. Run only when asked (KUVO_PRUEBA_SYSTEMD_REAL=1) and a user manager answers:
// the tests leave the user's own systemd alone otherwise.
TEST(TareaReal, UnTemporizadorDeVerdad) {
  if (!std::getenv("KUVO_PRUEBA_SYSTEMD_REAL")) GTEST_SKIP() << "KUVO_PRUEBA_SYSTEMD_REAL no está puesto";
  // Copied into a string before the variable is removed, because the pointer from getenv need not
  // stay valid once the environment changes.
  const std::string falso = std::getenv(tareas::SYSTEMD_DE_PRUEBA) ? std::getenv(tareas::SYSTEMD_DE_PRUEBA) : "";
  ::unsetenv(tareas::SYSTEMD_DE_PRUEBA);
  auto& e = tareas::ejecutor_del_sistema();
  // GTEST_SKIP leaves the test at once, so the variable has to be put back before it.
  if (!tareas::hay_gestor(e)) {
    ::setenv(tareas::SYSTEMD_DE_PRUEBA, falso.c_str(), 1);
    GTEST_SKIP() << "no responde un gestor de usuario de systemd";
  }
  const CarpetaTemporal dir;
  // Number 97 lies beyond the twelve that a plan can hold, so the timer does not take the name of
  // one the user may really have. Here the current time comes from the real clock, since systemd
  // will compare the calendar time with it.
  const auto r = tareas::crear_tareas({{97, 3600, "x", "21:00", 0, "k"}}, [](const auto&) { return std::string("d"); },
                                      "/bin/true", {}, dir.ruta(), e,
                                      duration<double>(system_clock::now().time_since_epoch()).count(),
                                      steady_clock::now() + 20s);
  EXPECT_EQ(r.hechas, std::vector<std::string>{"kuvotv-aviso-97"});
  // Stops the timer well before its hour is up, so /bin/true is not left waiting to run after the
  // test.
  EXPECT_EQ(tareas::borrar_tareas(dir.ruta(), e), 1);
  ::setenv(tareas::SYSTEMD_DE_PRUEBA, falso.c_str(), 1);
}

}  // namespace
