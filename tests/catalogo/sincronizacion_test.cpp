// Profile sync's window side: two devices of one account against the fake back end and its
// realtime channel, the user's switches, and the merge that applies all or nothing.
#include "catalogo/sincronizacion.h"

#include "catalogo/claves.h"

#include "fakes/sync_falso.h"
#include "fakes/temporizadores_falsos.h"
#include "servicio/identidad.h"
#include "servicio/sincronizar.h"
#include "soporte/esperar.h"
#include "catalogo/sincronizacion_por_dentro.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using catalogo::AccionSync;

// One device: its settings, UI queue, timers and jobs.
class Equipo {
 public:
  Equipo(fakes::BackEndFalso& be, std::string hwid, std::string url_sync = {}) : hwid_(std::move(hwid)) {
    catalogo::Entorno e;
    e.cfg = &cfg;
    e.conectado = [this] { return conectado; };
    e.base = [this] { return base; };
    e.usuario = [this] { return usuario; };
    e.pwd = [] { return std::string("clave"); };
    e.hwid = [this] { return hwid_; };
    e.prueba = [](std::string_view s, std::string_view u, std::string_view p) { return servicio::prueba(s, u, p); };
    e.armar = timers.armar();
    e.reproduccion = [this] { return reproduccion; };
    const std::string url = url_sync.empty() ? be.url_sync() : url_sync;
    e.enviar = [this, url, ca = be.ca_pem()](Json cuerpo, std::function<void(Json)> ok, std::function<void()> err) {
      ++enviados;
      hilos_.emplace_back([this, url, ca, cuerpo, ok, err] {
        try {
          Json r = servicio::sincronizar(url, cuerpo, ca);
          poner([ok, r] { ok(r); });
        } catch (const std::exception&) {
          poner(err);
        }
      });
    };
    e.al_ui = [this](std::function<void()> f) { poner(std::move(f)); };
    e.guardar = [this] { ++guardados; };
    e.estado = [this](std::string_view t) { estados.emplace_back(t); };
    e.reloj_ms = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    e.cerrando = [] { return false; };
    e.perfil_id = [this] { return cfg.get("perfil", "").get<std::string>(); };
    e.items = [this] { return items; };
    e.hora = [] { return std::string("12:34"); };
    e.confirmar_activar = [] { return true; };
    e.confirmar_borrar = [this] {
      ++preguntas_borrar;
      return borrar_si;
    };
    e.canal = [](const Json& rt, vivo::Canal::AlEvento ev, vivo::Canal::AlEstado est) {
      vivo::Opciones o;
      o.permitir_claro = true;
      o.tiempos.espera_inicial = 20ms;
      o.tiempos.espera_max = 100ms;
      return std::make_unique<vivo::Canal>(rt["url"].get<std::string>(), rt["key"].get<std::string>(),
                                           rt["canal"].get<std::string>(), std::move(ev), std::move(est), o);
    };
    s = std::make_unique<catalogo::Sincronizacion>(std::move(e));
  }
  ~Equipo() {
    s.reset();
    for (auto& h : hilos_) h.join();
  }

  // Runs what is queued and the short timers (not the periodic loop); true when anything ran.
  bool paso() {
    std::deque<std::function<void()>> q;
    {
      std::lock_guard l(mtx_);
      q.swap(cola_);
    }
    for (auto& f : q) f();
    bool algo = !q.empty();
    for (auto& t : timers.vivos()) {
      if (t->ms >= 60'000) continue;
      t->disparado = true;
      t->f();
      algo = true;
    }
    return algo;
  }

  app::CfgPerfil cfg;
  fakes::TemporizadoresFalsos timers;
  std::unique_ptr<catalogo::Sincronizacion> s;
  bool conectado = true;
  std::string base = "http://srv:8080";
  std::string usuario = "ana";
  std::vector<Json> items;
  std::optional<catalogo::Reproduccion> reproduccion;  // what the player has now
  std::vector<std::string> estados;
  int guardados = 0;
  int enviados = 0;
  bool borrar_si = true;  // the answer to the question before deleting the cloud copy
  int preguntas_borrar = 0;

 private:
  void poner(std::function<void()> f) {
    std::lock_guard l(mtx_);
    cola_.push_back(std::move(f));
  }
  std::string hwid_;
  std::mutex mtx_;
  std::deque<std::function<void()>> cola_;
  std::vector<std::thread> hilos_;
};

// Runs each team's pending work until cond holds.
testing::AssertionResult hasta(std::initializer_list<Equipo*> equipos, const std::function<bool()>& cond,
                               std::chrono::milliseconds limite = soporte::PLAZO,
                               std::source_location donde = std::source_location::current()) {
  std::vector<Equipo*> todos(equipos);
  return soporte::esperar(cond, limite, {}, [todos] {
    for (auto* e : todos) e->paso();
  }, donde);
}

Json favoritos_de(const Equipo& e) { return e.cfg.get("favoritos", Json::array()); }

TEST(Sincronizacion, DosEquiposSeCuentanUnFavoritoYUnAvancePorElTimbre) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc-a"), b(be, "pc-b");
  const Json canal9 = {{"t", "live"}, {"id", "9"}, {"n", "Nueve"}, {"icon", ""}, {"ext", ""}, {"cid", "1"}};
  b.items = {canal9};

  // A switches sync on for the account; B, signing in afterwards, joins by itself.
  a.s->pulsar(AccionSync::activar);
  ASSERT_TRUE(hasta({&a}, [&] { return a.s->estado().starts_with("sincronizado"); }));
  EXPECT_EQ(a.estados.back(), "Perfiles unidos con tus otros equipos. No se borró nada.");
  EXPECT_TRUE(be.activo("ana"));
  SincronizacionPorDentro(*b.s).sync_conectar();
  ASSERT_TRUE(hasta({&a, &b}, [&] {
    return b.s->estado().starts_with("sincronizado") && a.s->canal() && a.s->canal()->conectado() &&
           b.s->canal() && b.s->canal()->conectado();
  }));
  EXPECT_EQ(b.cfg.get("sync_on"), true);
  EXPECT_EQ(b.estados.front(), "Tus perfiles ahora se sincronizan con tus otros equipos (se activó en otro equipo).");

  // A favourite and a position on A; the doorbell makes B fetch them.
  a.cfg.doc()["favoritos"] = Json::array({{{"t", "live"}, {"id", "9"}, {"n", "Nueve"}, {"acc", "http://srv:8080|ana"}}});
  a.cfg.doc()["progreso"]["vod:12"] = 90'000;
  a.cfg.doc()["progreso_len"]["vod:12"] = 600'000;
  a.cfg.doc()["progreso_ts"]["vod:12"] = a.s->ahora_corregido_ms();
  const int enviados_b = b.enviados;
  a.s->pedir_pronto();
  ASSERT_TRUE(hasta({&a, &b}, [&] { return favoritos_de(b).size() == 1 && b.cfg.get("progreso").contains("vod:12"); }));
  EXPECT_EQ(favoritos_de(b)[0]["n"], "Nueve");
  EXPECT_EQ(b.cfg.get("progreso")["vod:12"], 90'000);
  EXPECT_GT(b.enviados, enviados_b);  // B asked on its own: rung, not polled
  // Each device's shadow is the merged document, under server and user name.
  EXPECT_TRUE(b.cfg.get("sync_sombra").contains("http://srv:8080|ana"));

  // Switched off on A: B hears it and stops; A says so once the back end confirmed.
  a.s->pulsar(AccionSync::apagar);
  ASSERT_TRUE(hasta({&a, &b}, [&] {
    return b.cfg.get("sync_on") == false && !a.estados.empty() &&
           a.estados.back() == "Sincronización apagada en todos tus equipos.";
  }));
  EXPECT_EQ(b.estados.back(), catalogo::APAGADO_FUERA);
  EXPECT_FALSE(b.cfg.get("sync_sombra").contains("http://srv:8080|ana"));
  EXPECT_EQ(b.s->estado(), "");
  EXPECT_EQ(b.s->botones_sync(), (std::vector<catalogo::BotonSync>{{"Activar…", AccionSync::activar}}));
  // And on again from A: B joins again through the channel it kept open.
  a.s->pulsar(AccionSync::activar);
  ASSERT_TRUE(hasta({&a, &b}, [&] { return b.cfg.get("sync_on") == true && b.s->estado().starts_with("sincronizado"); }));
}

// The progress pulse follows a playing film or episode; with nothing to follow it stops
// arming itself, and the start of a title sets it going again.
TEST(Sincronizacion, ElPulsoDelAvanceDuermeSinPeliculaYVuelveConUna) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc-a");
  a.cfg.set("sync_on", true);
  const auto pulsos = [&] {
    int n = 0;
    for (const auto& t : a.timers.armados)
      if (t->vivo() && t->ms == 2'000) ++n;
    return n;
  };
  const auto disparar_pulso = [&] {
    for (auto t : a.timers.armados)
      if (t->vivo() && t->ms == 2'000) {
        t->disparado = true;
        t->f();
        return;
      }
  };
  SincronizacionPorDentro(*a.s).sync_conectar();
  ASSERT_EQ(pulsos(), 1);
  disparar_pulso();
  EXPECT_EQ(pulsos(), 0) << "nada que seguir: el pulso duerme";
  a.reproduccion = catalogo::Reproduccion{Json{{"t", "vod"}, {"id", "12"}}, 60'000, 600'000, false};
  a.s->reproduccion_empezo();
  ASSERT_EQ(pulsos(), 1);
  disparar_pulso();
  EXPECT_EQ(pulsos(), 1) << "una película en curso: el pulso sigue";
  a.s->reproduccion_empezo();
  EXPECT_EQ(pulsos(), 1) << "nunca dos pulsos";
}

TEST(Sincronizacion, ApagarDiceLoQuePaso) {
  fakes::BackEndFalso be;
  // Deleting the cloud copy asks first; a "no" leaves everything as it was.
  Equipo duda(be, "pc");
  duda.cfg.set("sync_on", true);
  duda.borrar_si = false;
  duda.s->pulsar(AccionSync::apagar_borrar);
  EXPECT_EQ(duda.preguntas_borrar, 1);
  EXPECT_EQ(duda.enviados, 0);
  EXPECT_EQ(duda.cfg.get("sync_on"), true);
  EXPECT_TRUE(duda.estados.empty());
  // Switching off alone does not ask.
  duda.conectado = false;
  duda.s->pulsar(AccionSync::apagar);
  EXPECT_EQ(duda.preguntas_borrar, 1);
  EXPECT_EQ(duda.cfg.get("sync_on"), false);
  // Signed out: nothing is sent, and the text says the cloud was not touched.
  Equipo fuera(be, "pc");
  fuera.cfg.set("sync_on", true);
  fuera.conectado = false;
  fuera.s->pulsar(AccionSync::apagar_borrar);
  EXPECT_EQ(fuera.enviados, 0);
  EXPECT_EQ(fuera.cfg.get("sync_on"), false);
  EXPECT_NE(fuera.estados.back().find("solo en este equipo"), std::string::npos);
  // A back end that cannot be reached: switched off here, and said so.
  Equipo sin_red(be, "pc", "https://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/functions/v1/sincronizar");
  sin_red.cfg.set("sync_on", true);
  sin_red.s->pulsar(AccionSync::apagar_borrar);
  EXPECT_EQ(sin_red.cfg.get("sync_on"), false);
  ASSERT_TRUE(hasta({&sin_red}, [&] { return sin_red.estados.size() == 2; }));
  EXPECT_NE(sin_red.estados.back().find("no se pudo llegar a la nube"), std::string::npos);
  EXPECT_EQ(sin_red.s->estado(), "");
}

TEST(Sincronizacion, PosesionYRed) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc");
  a.cfg.set("sync_on", true);
  SincronizacionPorDentro(*a.s).sync_ahora();
  ASSERT_TRUE(hasta({&a}, [&] { return !a.s->corriendo(); }));
  // The same user name on another server makes another proof, which the back end refuses.
  Equipo c(be, "pc3");
  c.cfg.set("sync_on", true);
  c.base = "http://otro";
  SincronizacionPorDentro(*c.s).sync_ahora();
  ASSERT_TRUE(hasta({&c}, [&] { return !c.s->corriendo() && !c.s->estado().empty(); }));
  EXPECT_EQ(c.s->estado(), "no se pudo confirmar la cuenta");
  Equipo d(be, "pc", "https://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/x");
  d.cfg.set("sync_on", true);
  SincronizacionPorDentro(*d.s).sync_ahora();
  ASSERT_TRUE(hasta({&d}, [&] { return !d.s->corriendo() && !d.s->estado().empty(); }));
  EXPECT_EQ(d.s->estado(), "sin conexión: se reintentará");
  // The body never holds the password.
  for (const Json& q : be.peticiones()) {
    EXPECT_EQ(q.dump().find("clave"), std::string::npos);
    EXPECT_EQ(q["prueba"].get<std::string>().size(), 64u);
  }
}

TEST(Sincronizacion, SombraDeLaCuentaQueHizoElIntercambio) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc");
  a.cfg.set("sync_on", true);
  a.cfg.set("sync_sombra", Json{{"ana", {{"perfiles", Json::object()}}}});  // an old entry of the same user elsewhere
  SincronizacionPorDentro(*a.s).sync_ahora(true, true);
  // Another account signs in while the request is out.
  a.base = "http://otro:80";
  ASSERT_TRUE(hasta({&a}, [&] { return a.s->estado().starts_with("sincronizado"); }));
  const Json sombras = a.cfg.get("sync_sombra");
  EXPECT_TRUE(sombras.contains("http://srv:8080|ana"));
  EXPECT_FALSE(sombras.contains("http://otro:80|ana"));
  EXPECT_TRUE(sombras.contains("ana"));
}

TEST(Sincronizacion, CanalNuevoCuandoCambiaLaClave) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc");
  const std::string url = be.canal().url();
  SincronizacionPorDentro(*a.s).sync_canal({{"url", url}, {"key", "k1"}, {"canal", "c"}});
  const vivo::Canal* primero = a.s->canal();
  ASSERT_NE(primero, nullptr);
  SincronizacionPorDentro(*a.s).sync_canal({{"url", url}, {"key", "k1"}, {"canal", "c"}});
  EXPECT_EQ(a.s->canal(), primero);
  SincronizacionPorDentro(*a.s).sync_canal({{"url", url}, {"key", "k2"}, {"canal", "c"}});
  EXPECT_EQ(a.s->canal()->key(), "k2");
  SincronizacionPorDentro(*a.s).sync_canal({{"url", url}, {"canal", "c"}});  // incomplete: kept
  EXPECT_EQ(a.s->canal()->key(), "k2");
  a.s->cerrar_canal();
  EXPECT_EQ(a.s->canal(), nullptr);
}

TEST(Sincronizacion, FusionTodoONada) {
  app::CfgPerfil cfg(Json::parse(R"({"perfiles": [{"id": "p1", "nombre": "Nico"}],
                                     "favoritos": [{"t": "live", "id": "1", "acc": "b|u"}], "recientes": []})"));
  const Json antes = cfg.doc();
  catalogo::Contexto c{"b|u", "", sync_perfiles::locales(cfg.doc(), "b|u", ""), false};
  // The main profile's entry applies, then the second one fails half-way.
  const Json r = Json::parse(R"({"ok": true, "doc": {"perfiles": {
      "": {"uso_ts": 9, "fav": {}, "nombre": "Casa"},
      "nico": {"uso_ts": 1, "rec": {"5": "no es hora"}}}}})");
  EXPECT_THROW(catalogo::fusionar(cfg, r, c, {}), std::invalid_argument);
  EXPECT_EQ(cfg.doc(), antes);

  catalogo::Fusion f = catalogo::fusionar(cfg, Json::parse(R"({"ok": true, "doc": {"perfiles": {"nico": {"borrado": 5}}}})"), c, {});
  EXPECT_EQ(f.n, 0);
  EXPECT_EQ(catalogo::lista_perfiles(f.cfg).size(), 1u);  // deleted elsewhere, removed here
  EXPECT_EQ(f.cfg.get("sync_sombra")["b|u"]["perfiles"]["nico"]["borrado"], 5);
  EXPECT_TRUE(f.perfiles_cambiaron);
}

TEST(SincronizacionTextos, BotonesYEstados) {
  using B = catalogo::BotonSync;
  const double ahora = 10'000'000;
  EXPECT_EQ(catalogo::botones(false, 0, ahora), (std::vector<B>{{"Activar…", AccionSync::activar}}));
  const std::vector<B> cuatro = {{"Sincronizar ahora", AccionSync::ahora},
                                 {"Deshacer la unión", AccionSync::deshacer},
                                 {"Apagar en todos mis equipos", AccionSync::apagar},
                                 {"Apagar y borrar de la nube", AccionSync::apagar_borrar, true}};
  EXPECT_EQ(catalogo::botones(true, ahora - 6 * 86400, ahora), cuatro);
  EXPECT_EQ(catalogo::botones(true, ahora - 8 * 86400, ahora).size(), 3u);
  EXPECT_EQ(catalogo::botones(true, 0, ahora).size(), 3u);
  EXPECT_EQ(catalogo::texto_sincronizado(1, "09:05"), "sincronizado (1 perfil) a las 09:05");
  EXPECT_EQ(catalogo::texto_sincronizado(0, "09:05"), "sincronizado (0 perfiles) a las 09:05");
  EXPECT_EQ(catalogo::texto_sincronizado(3, "23:59"), "sincronizado (3 perfiles) a las 23:59");
  EXPECT_EQ(catalogo::texto_fallo("posesion"), "no se pudo confirmar la cuenta");
  EXPECT_EQ(catalogo::texto_fallo(nullptr), "sin conexión: se reintentará");
}

TEST(SincronizacionTextos, CuerpoRelojYFamilia) {
  fakes::BackEndFalso be;
  Equipo a(be, "pc");
  const Json c = SincronizacionPorDentro(*a.s).sync_cuerpo({{"accion", "estado"}});
  std::vector<std::string> claves;
  for (auto it = c.begin(); it != c.end(); ++it) claves.push_back(it.key());
  EXPECT_EQ(claves, (std::vector<std::string>{"usuario", "hwid", "prueba", "accion"}));
  EXPECT_EQ(c["prueba"], servicio::prueba("http://srv:8080", "ana", "clave"));
  EXPECT_EQ(SincronizacionPorDentro(*a.s).sync_cuerpo({{"usuario", "otro"}})["usuario"], "otro");
  EXPECT_EQ(SincronizacionPorDentro(*a.s).sync_familia(), Json::parse(R"({"pin": "", "parental": true, "ts": 0})"));

  const std::int64_t pc = a.s->ahora_corregido_ms();
  struct Caso {
    std::int64_t guardado, adelanto, esperado;
  };
  for (const Caso& k : {Caso{4000, 5000, 4000}, Caso{2500, 5000, 5000}, Caso{0, -10'000, -10'000}}) {
    a.cfg.set("sync_desfase", k.guardado);
    SincronizacionPorDentro(*a.s).sync_reloj({{"t", pc + k.adelanto}});
    EXPECT_NEAR(static_cast<double>(a.cfg.get("sync_desfase").get<std::int64_t>()), static_cast<double>(k.esperado), 200.0);
  }
  SincronizacionPorDentro(*a.s).sync_reloj({{"t", 0}});
  SincronizacionPorDentro(*a.s).sync_reloj(Json::array());
}

}  // namespace
