// Match reminders in the real main window: the toast stack, a marked match ten minutes ahead on
// the program's clock, its button opening the guide, the reminders window, and the timers a
// close leaves and the next start stops (through the recording systemd stand-in).
#include "con_inicio.h"

#include "catalogo/ventana/sesion.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/systemd_falso.h"
#include "gui/gestos.h"
#include "gui/otro_programa.h"
#include "perfiles/ventana/recordatorios.h"
#include "plataforma/hilo_suelto.h"
#include "plataforma/ventana_forma.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "sistema/aviso.h"
#include "ui/emergentes.h"
#include "gui/recordatorios_por_dentro.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

using gestos::clic;
using nucleo::bombear_hasta;
using Json = nlohmann::ordered_json;

namespace {

std::string hoy_iso() {
  const auto d = hora_chile::hoy();
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return b;
}

int entero(std::initializer_list<tk::Obj> a) { return tk::llamar(a).entero(); }

// The child of `padre` that shows `texto`.
std::string boton(const std::string& padre, const std::string& texto) {
  std::istringstream in(tk::llamar({"winfo", "children", padre}).str());
  for (std::string h; in >> h;)
    if (tk::llamar({"winfo", "class", h}).str() == "Label" && tk::llamar({h, "cget", "-text"}).str() == texto) return h;
  return padre + ".sin_" + texto;
}

class Recordatorios_ : public nucleo::ConApp {
 protected:
  Recordatorios& r() { return *app_->recordatorios(); }
};

TEST_F(Recordatorios_, PilaDeTresAvisos) {
  std::vector<std::string> t;
  for (int i = 0; i < 4; ++i)
    t.push_back(RecordatoriosPorDentro(r()).toast("Aviso " + std::to_string(i), "sub", "Listo", [] {}, 45, i == 3 ? "🔔 AVISO DIARIO" : "🔔 RECORDATORIO"));
  tk::actualizar();
  EXPECT_FALSE(tk::existe(t[0])) << "a fourth closes the oldest";
  ASSERT_EQ(r().toasts(), (std::vector<std::string>{t[1], t[2], t[3]}));
  const auto y = [](const std::string& w) { return entero({"winfo", "y", w}); };
  const auto derecha = [](const std::string& w) { return entero({"winfo", "x", w}) + entero({"winfo", "reqwidth", w}); };
  ASSERT_TRUE(bombear_hasta([&] { return y(t[3]) > y(t[2]) && y(t[2]) > y(t[1]); })) << "the newest at the bottom";
  EXPECT_EQ(derecha(t[1]), derecha(t[3]));
  EXPECT_EQ(y(t[2]) + entero({"winfo", "reqheight", t[2]}) + 8, y(t[3]));
  // "Más tarde" only on reminders.
  EXPECT_TRUE(tk::existe(boton(t[2] + ".c.b", "Más tarde")));
  EXPECT_FALSE(tk::existe(boton(t[3] + ".c.b", "Más tarde")));

  // Closing the middle one lets the oldest down into the gap; the newest stays.
  const int y_nuevo = y(t[3]), y_medio = y(t[2]);
  tk::llamar({"destroy", t[2]});
  ASSERT_TRUE(bombear_hasta([&] { return y(t[1]) == y_medio; }));
  EXPECT_EQ(y(t[3]), y_nuevo);

  // Its own timer closes a toast; one closed before does nothing later.
  const std::string corto = RecordatoriosPorDentro(r()).toast("Corto", "", "Listo", [] {}, 1);
  EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(corto); }, 5000));
}

TEST_F(Recordatorios_, VentanaDeRecordatorios) {
  const std::string hoy = hoy_iso();
  r().rec_alternar(hoy + "|21:00|Colo-Colo vs. Everton", "Colo-Colo vs. Everton");
  r().rec_alternar(hoy + "|09:30|Audax vs. Ñublense", "Audax vs. Ñublense");
  EXPECT_EQ(estado(), "Te aviso 10 min antes y al empezar · Audax vs. Ñublense");
  r().rec_alternar("2026-01-01|x", "roto");
  // The window is opened from the main window on screen, as a user opens it.
  tk::llamar({"wm", "deiconify", "."});
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "viewable", "."}).entero() == 1; }));
  r().ventana_recordatorios();
  const std::string w = app_->emergentes()->emergente()["recordatorios"];
  ASSERT_TRUE(tk::existe(w));
  EXPECT_EQ(tk::llamar({w + ".f0.tx.d", "cget", "-text"}).str(), "Hoy · 09:30");
  EXPECT_EQ(tk::llamar({w + ".f1.tx.e", "cget", "-text"}).str(), "Colo-Colo vs. Everton");
  EXPECT_FALSE(tk::existe(w + ".f2")) << "an unreadable key has no row";
  EXPECT_GE(entero({"winfo", "reqwidth", w}), 0);
  clic(boton(w + ".f0", "Quitar"));
  EXPECT_EQ(estado(), "Recordatorio quitado");
  EXPECT_FALSE(r().rec_activo(hoy + "|09:30|Audax vs. Ñublense"));
  EXPECT_TRUE(r().rec_activo(hoy + "|21:00|Colo-Colo vs. Everton"));
  EXPECT_TRUE(tk::existe(w)) << "the window stays, rebuilt";
  EXPECT_FALSE(tk::existe(w + ".f1"));
  tk::llamar({"event", "generate", w, "<Escape>"});
  tk::actualizar();
  EXPECT_FALSE(tk::existe(w));
}

// The variables that the tests below change while the window runs exist, empty (as good as
// unset to the program and the stand-in), before it starts, and go only once it has gone: a
// variable added or removed beside another thread's read of the environment can crash that
// read, a value replaced cannot.
class RecordatoriosConCuenta : public con_inicio::ConInicio {
 protected:
  static constexpr const char* VARIABLES[] = {"KUVO_PRUEBA_SYSTEMD_REGISTRO", "XDG_STATE_HOME",
                                              "KUVO_PRUEBA_SYSTEMD_GESTOR", "KUVO_PRUEBA_SYSTEMD_FALLA"};
  void SetUp() override {
    for (const char* v : VARIABLES) ::setenv(v, "", 1);
    ASSERT_NO_FATAL_FAILURE(ConInicio::SetUp());
  }
  void TearDown() override {
    for (const char* v : VARIABLES) ::setenv(v, "", 1);  // the test's folders are gone already
    ConInicio::TearDown();
    for (const char* v : VARIABLES) ::unsetenv(v);
  }
};

// The names in the _NET_WM_STATE list of the X window `w`.
std::vector<std::string> estado_wm(unsigned long w) {
  std::vector<std::string> r;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return r;
  Atom tipo = None;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 1024, False, XA_ATOM, &tipo, &formato, &n,
                         &resto, &datos) == Success &&
      datos && formato == 32) {
    const auto* v = reinterpret_cast<const Atom*>(datos);
    for (unsigned long i = 0; i < n; ++i) {
      char* nombre = XGetAtomName(d, v[i]);
      r.emplace_back(nombre ? nombre : "");
      if (nombre) XFree(nombre);
    }
  }
  if (datos) XFree(datos);
  XCloseDisplay(d);
  return r;
}

// A reminder due while another program has the keyboard flags the main window's taskbar
// button; its toast's "Ver canales" brings the window back and takes the flag away.
TEST_F(RecordatoriosConCuenta, UnAvisoConOtroProgramaDelanteMarcaLaBarra) {
  entrar();
  auto& r = *a->recordatorios();
  mediodia::desplazamiento() -= (hora_chile::minutos() - 12 * 60) * 60.0 +
                                        std::fmod(hora_chile::ahora_ts(), 60.0) - 1;
  ASSERT_EQ(hora_chile::minutos(), 12 * 60);
  ASSERT_TRUE(r.rec_alternar(hoy_iso() + "|12:10|Colo-Colo vs. Everton", "Colo-Colo vs. Everton"));
  const unsigned long principal =
      plataforma::padre_x(std::stoul(tk::llamar({"winfo", "id", "."}).str(), nullptr, 0));
  const auto marcada = [&] {
    const auto e = estado_wm(principal);
    return std::find(e.begin(), e.end(), "_NET_WM_STATE_DEMANDS_ATTENTION") != e.end();
  };
  EXPECT_FALSE(marcada());
  // Another program's window takes the keyboard.
  OtroPrograma otra;
  ASSERT_TRUE(otra.tomar_teclado([&] { return !RecordatoriosPorDentro(r).app_activa(); }, std::chrono::milliseconds(10000)));

  RecordatoriosPorDentro(r).recordar_tic();
  ASSERT_EQ(r.toasts().size(), 1u);
  EXPECT_TRUE(marcada()) << "read back from the main window";
  const std::string t = r.toasts().back();
  clic(boton(t + ".c.b", "Ver canales"));
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  EXPECT_FALSE(marcada());
}

TEST_F(RecordatoriosConCuenta, DiezMinutosAntesYSuBotonAbreLaGuia) {
  entrar();
  auto& r = *a->recordatorios();
  // The program's clock put back to 12:00:01 Chile time: a match at 12:10 is ten minutes ahead.
  mediodia::desplazamiento() -= (hora_chile::minutos() - 12 * 60) * 60.0 +
                                        std::fmod(hora_chile::ahora_ts(), 60.0) - 1;
  ASSERT_EQ(hora_chile::minutos(), 12 * 60);
  const std::string k = hoy_iso() + "|12:10|Colo-Colo vs. Everton";
  ASSERT_TRUE(r.rec_alternar(k, "Colo-Colo vs. Everton"));
  RecordatoriosPorDentro(r).recordar_tic();
  ASSERT_EQ(r.toasts().size(), 1u);
  const std::string t = r.toasts().back();
  EXPECT_EQ(tk::llamar({t + ".c.f.tx.t", "cget", "-text"}).str(), "En 10 min: Colo-Colo vs. Everton");
  EXPECT_EQ(tk::llamar({t + ".c.f.tx.s", "cget", "-text"}).str(), "Hoy 12:10");
  RecordatoriosPorDentro(r).recordar_tic();
  EXPECT_EQ(r.toasts().size(), 1u) << "a second tick shows nothing new";
  const Json l = a->cfg()->get("recordatorios");
  EXPECT_TRUE(l[0].value("a10", false));

  EXPECT_TRUE(tk::existe(boton(t + ".c.b", "Más tarde")));
  clic(boton(t + ".c.b", "Ver canales"));
  EXPECT_FALSE(tk::existe(t));
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  EXPECT_EQ(a->guia()->dia(), hora_chile::hoy());
  // The toast opens its match, channels unfolded, as the reminders window does.
  ASSERT_TRUE(a->guia()->foco());
  EXPECT_EQ(std::get<2>(*a->guia()->foco()), "Colo-Colo vs. Everton");
  EXPECT_EQ(std::get<1>(*a->guia()->foco()), "12:10");

  // A key handed over by another start opens its match's day and row.
  a->instancia_pedido(k);
  ASSERT_TRUE(a->guia()->foco());
  EXPECT_EQ(std::get<2>(*a->guia()->foco()), "Colo-Colo vs. Everton");
  EXPECT_EQ(std::get<1>(*a->guia()->foco()), "12:10");
}

// The tick sleeps until a mark's notice is due: no timer waits while nothing is marked, the
// early notice comes at its instant by the program's own timer, and unmarking leaves none.
TEST_F(RecordatoriosConCuenta, ElTicDuermeHastaQueUnAvisoToca) {
  entrar();
  auto& r = *a->recordatorios();
  RecordatoriosPorDentro por_dentro(r);
  ASSERT_FALSE(por_dentro.avisos_de_equipo()) << "with a team of one's own the 30 s tick stays";
  por_dentro.recordar_tic();
  EXPECT_FALSE(por_dentro.tic_armado()) << "nothing marked";
  // The program's clock put back to 11:59:57 Chile time: the 12:10 match's early notice is 3 s ahead.
  mediodia::desplazamiento() -= (hora_chile::minutos() - 12 * 60) * 60.0 +
                                        std::fmod(hora_chile::ahora_ts(), 60.0) + 3;
  const double marcado = hora_chile::ahora_ts();
  const std::string k = hoy_iso() + "|12:10|Colo-Colo vs. Everton";
  ASSERT_TRUE(r.rec_alternar(k, "Colo-Colo vs. Everton"));
  EXPECT_TRUE(por_dentro.tic_armado());
  ASSERT_TRUE(bombear_hasta([&] { return !r.toasts().empty(); }, 15000)) << "the early notice came by itself";
  EXPECT_GE(hora_chile::ahora_ts() - marcado, 2.9) << "not before its instant";
  EXPECT_EQ(tk::llamar({r.toasts().back() + ".c.f.tx.t", "cget", "-text"}).str(), "En 10 min: Colo-Colo vs. Everton");
  EXPECT_TRUE(por_dentro.tic_armado()) << "the start notice is next";
  EXPECT_FALSE(r.rec_alternar(k, "Colo-Colo vs. Everton"));
  EXPECT_FALSE(por_dentro.tic_armado()) << "nothing marked any more";
}

// A key handed over by another start before the sign-in waits for it, then opens its match once.
TEST_F(RecordatoriosConCuenta, UnaClaveAntesDeEntrarEsperaALaSesion) {
  abrir();
  const std::string k = hoy_iso() + "|21:00|Colo-Colo vs. Everton";
  a->instancia_pedido(k);
  tk::actualizar();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion) << "nothing opens before the sign-in";
  EXPECT_EQ(a->sesion()->evento_pendiente(), k);
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::guia; }))
      << palabra(a->navegacion()->seccion());
  EXPECT_EQ(a->guia()->dia(), hora_chile::hoy());
  EXPECT_EQ(a->sesion()->evento_pendiente(), "") << "the key opens its match once";
}

// With no user manager the sentence that reminders need Kuvo open waits until it matters: a
// start with nothing marked says nothing; the first mark says it, once.
TEST_F(RecordatoriosConCuenta, SinGestorSeDiceAlMarcarElPrimero) {
  entrar();
  const CarpetaTemporal dir;
  const auto registro = dir / "systemd.txt";
  ::setenv("KUVO_PRUEBA_SYSTEMD_REGISTRO", registro.c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir / "estado").c_str(), 1);
  ::setenv("KUVO_PRUEBA_SYSTEMD_GESTOR", "offline", 1);
  const auto estado = [&] { return tk::llamar({"set", a->var_estado()}).str(); };
  const std::string sin_gestor = "Los recordatorios solo sonarán con Kuvo abierto";
  a->cfg()->set("recordatorios", Json::array());
  tk::llamar({"set", a->var_estado(), ""});
  a->borrar_avisos_cerrado();
  ASSERT_TRUE(bombear_hasta([&] {
    const auto o = fakes::ordenes_systemd(registro);
    return std::any_of(o.begin(), o.end(), [](const auto& v) { return v.size() > 2 && v[2] == "is-system-running"; });
  }));
  nucleo::bombear_durante(500);
  EXPECT_EQ(estado(), "") << "nothing marked: nothing to tell";

  auto& r = *a->recordatorios();
  ASSERT_TRUE(r.rec_alternar(hoy_iso() + "|20:00|A vs. B", "A vs. B"));
  EXPECT_TRUE(estado().starts_with(sin_gestor)) << estado();
  ASSERT_TRUE(r.rec_alternar(hoy_iso() + "|21:00|C vs. D", "C vs. D"));
  EXPECT_EQ(estado(), "Te aviso 10 min antes y al empezar · C vs. D") << "said once per run";
}

TEST_F(RecordatoriosConCuenta, AlCerrarQuedanSusTemporizadoresYElInicioLosQuita) {
  entrar();
  const CarpetaTemporal dir;
  const auto registro = dir / "systemd.txt";
  ::setenv("KUVO_PRUEBA_SYSTEMD_REGISTRO", registro.c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir / "estado").c_str(), 1);
  auto& r = *a->recordatorios();
  // Two marks whose early notices are given: one start notice each.
  a->cfg()->set("recordatorios", Json::array({Json{{"k", hoy_iso() + "|12:30|A vs. B"}, {"ev", "A vs. B"}, {"a10", true}},
                                            Json{{"k", hoy_iso() + "|13:00|C vs. D"}, {"ev", "C vs. D"}, {"a10", true}}}));
  auto hilo = r.dejar_avisos();
  ASSERT_TRUE(hilo);
  ASSERT_TRUE(hilo->esperar(Recordatorios::ESPERA_CIERRE));
  auto o = fakes::ordenes_systemd(registro);
  ASSERT_EQ(o.size(), 2u);
  const double ahora_pc = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto hoy = std::chrono::local_days{hora_chile::hoy()};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(o[i][0], "systemd-run");
    EXPECT_EQ(o[i][2], "--unit=kuvotv-aviso-" + std::to_string(i + 1));
    // The starts lie as far ahead on the computer's own clock as on the program's.
    const std::string cal = o[i][3].substr(std::string("--on-calendar=").size());
    std::tm tm{};
    ASSERT_TRUE(strptime(cal.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) << cal;
    tm.tm_isdst = -1;
    const double falta = hora_chile::a_ts(hoy + std::chrono::minutes(12 * 60 + 30 * (i + 1))) - hora_chile::ahora_ts();
    EXPECT_NEAR(static_cast<double>(std::mktime(&tm)) - ahora_pc, falta, 3) << cal;
    auto d = aviso::decodificar(o[i].back());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->f, 0);
    EXPECT_EQ(d->ev, i == 0 ? "A vs. B" : "C vs. D");
    EXPECT_EQ(o[i][o[i].size() - 2], "--aviso");
  }

  a->borrar_avisos_cerrado();
  ASSERT_TRUE(bombear_hasta([&] { return fakes::ordenes_systemd(registro).size() >= 5; }));
  o = fakes::ordenes_systemd(registro);
  EXPECT_EQ(o[2], (std::vector<std::string>{"systemctl", "--user", "stop", "--", "kuvotv-aviso-1.timer"}));
  EXPECT_EQ(o[3], (std::vector<std::string>{"systemctl", "--user", "stop", "--", "kuvotv-aviso-2.timer"}));
  EXPECT_EQ(o[4][2], "is-system-running");

  // With no user manager the program says once that reminders need it open.
  ::setenv("KUVO_PRUEBA_SYSTEMD_GESTOR", "offline", 1);
  a->borrar_avisos_cerrado();
  EXPECT_TRUE(bombear_hasta([&] {
    return tk::llamar({"set", a->var_estado()}).str().starts_with("Los recordatorios solo sonarán con Kuvo abierto");
  }));
  ::setenv("KUVO_PRUEBA_SYSTEMD_GESTOR", "", 1);

  // A close whose timers could not be made: the next start says the same.
  tk::llamar({"set", a->var_estado(), ""});
  ::setenv("KUVO_PRUEBA_SYSTEMD_FALLA", "1", 1);
  hilo = r.dejar_avisos();
  ASSERT_TRUE(hilo);
  ASSERT_TRUE(hilo->esperar(Recordatorios::ESPERA_CIERRE));
  ::setenv("KUVO_PRUEBA_SYSTEMD_FALLA", "", 1);
  const auto marca = dir / "estado" / "KuvoTV" / "avisos" / "sin_programar";
  EXPECT_TRUE(std::filesystem::exists(marca)) << "the close leaves word for the next start";
  a->borrar_avisos_cerrado();
  ASSERT_TRUE(bombear_hasta([&] { return !std::filesystem::exists(marca); }));
  nucleo::bombear_durante(300);
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "") << "said once per run";
}

}  // namespace
