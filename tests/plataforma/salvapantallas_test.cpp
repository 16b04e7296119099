// The desktop's screensaver held off over the session bus: a bus of this test's own
// (dbus-daemon on a socket of its folder) and a screensaver service on it that keeps the holds
// asked for, as a desktop's does.
#include "plataforma/sesion.h"

#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"
#include "soporte/procesos.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A session bus of its own, on a socket in a folder of its own; it ends with this.
class BusDeSesion {
 public:
  BusDeSesion() {
    const std::string socket = (dir_.ruta() / "bus").string();
    int salida = -1;
    // Its complaints (it may not raise its file limit) stay out of the test's output.
    pid_ = procesos::lanzar({"sh", "-c", "exec dbus-daemon --session --nofork --nopidfile --address=\"$1\" "
                                         "--print-address=1 2>/dev/null",
                             "sh", "unix:path=" + socket},
                            {}, &salida);
    if (pid_ <= 0 || salida < 0) return;
    char b[512];
    for (ssize_t n; direccion_.find('\n') == std::string::npos && (n = ::read(salida, b, sizeof b)) > 0;)
      direccion_.append(b, static_cast<std::size_t>(n));
    ::close(salida);
    if (const auto fin = direccion_.find('\n'); fin != std::string::npos) direccion_.resize(fin);
  }
  ~BusDeSesion() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BusDeSesion(const BusDeSesion&) = delete;
  BusDeSesion& operator=(const BusDeSesion&) = delete;
  const std::string& direccion() const { return direccion_; }

 private:
  CarpetaTemporal dir_;
  pid_t pid_ = -1;
  std::string direccion_;
};

constexpr const char* INTERFAZ = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)";

// The desktop's screensaver service on `direccion`, its object at `ruta`: the holds it keeps,
// by cookie, with the name of the program that asked.
class SalvapantallasFalso {
 public:
  SalvapantallasFalso(const std::string& direccion, const char* ruta) : ctx_(g_main_context_new()) {
    hilo_ = std::thread([this, direccion, ruta] { servir(direccion, ruta); });
    std::unique_lock l(m_);
    cv_.wait_for(l, 10s, [&] { return listo_ || fallo_; });
  }
  ~SalvapantallasFalso() {
    g_main_context_invoke(
        ctx_, [](gpointer d) {
          g_main_loop_quit(static_cast<GMainLoop*>(d));
          return G_SOURCE_REMOVE;
        },
        bucle_);
    hilo_.join();
    g_main_context_unref(ctx_);
  }
  SalvapantallasFalso(const SalvapantallasFalso&) = delete;
  SalvapantallasFalso& operator=(const SalvapantallasFalso&) = delete;

  bool listo() {
    std::lock_guard l(m_);
    return listo_;
  }
  std::map<guint32, std::string> retenciones() {
    std::lock_guard l(m_);
    return retenciones_;
  }
  int pedidas() {
    std::lock_guard l(m_);
    return pedidas_;
  }

 private:
  void servir(const std::string& direccion, const char* ruta) {
    g_main_context_push_thread_default(ctx_);
    bucle_ = g_main_loop_new(ctx_, FALSE);
    GError* e = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        direccion.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(INTERFAZ, &e);
    static const GDBusInterfaceVTable tabla = {&SalvapantallasFalso::llamada, nullptr, nullptr, {}};
    guint nombre = 0;
    if (bus && info && g_dbus_connection_register_object(bus, ruta, info->interfaces[0], &tabla, this, nullptr, &e)) {
      nombre = g_bus_own_name_on_connection(
          bus, "org.freedesktop.ScreenSaver", G_BUS_NAME_OWNER_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, gpointer yo) {
            auto* s = static_cast<SalvapantallasFalso*>(yo);
            std::lock_guard l(s->m_);
            s->listo_ = true;
            s->cv_.notify_all();
          },
          nullptr, this, nullptr);
    } else {
      std::lock_guard l(m_);
      fallo_ = true;
      cv_.notify_all();
    }
    g_clear_error(&e);
    g_main_loop_run(bucle_);
    if (nombre) g_bus_unown_name(nombre);
    if (info) g_dbus_node_info_unref(info);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_loop_unref(bucle_);
    g_main_context_pop_thread_default(ctx_);
  }

  static void llamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo,
                      GVariant* argumentos, GDBusMethodInvocation* invocacion, gpointer yo) {
    auto* s = static_cast<SalvapantallasFalso*>(yo);
    std::lock_guard l(s->m_);
    if (g_str_equal(metodo, "Inhibit")) {
      const gchar* programa = nullptr;
      const gchar* razon = nullptr;
      g_variant_get(argumentos, "(&s&s)", &programa, &razon);
      const guint32 galleta = ++s->pedidas_;
      s->retenciones_[galleta] = programa;
      g_dbus_method_invocation_return_value(invocacion, g_variant_new("(u)", galleta));
    } else {
      guint32 galleta = 0;
      g_variant_get(argumentos, "(u)", &galleta);
      s->retenciones_.erase(galleta);
      g_dbus_method_invocation_return_value(invocacion, nullptr);
    }
  }

  GMainContext* ctx_;
  GMainLoop* bucle_ = nullptr;
  std::thread hilo_;
  std::mutex m_;
  std::condition_variable cv_;
  bool listo_ = false, fallo_ = false;      // guarded by m_
  std::map<guint32, std::string> retenciones_;  // guarded by m_
  int pedidas_ = 0;                          // guarded by m_
};

// DBUS_SESSION_BUS_ADDRESS for this case; the earlier value comes back after it.
class ConBus {
 public:
  explicit ConBus(const std::string& direccion) {
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) antes_ = v;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", direccion.c_str(), 1);
  }
  ~ConBus() {
    if (antes_)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", antes_->c_str(), 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  ConBus(const ConBus&) = delete;
  ConBus& operator=(const ConBus&) = delete;

 private:
  std::optional<std::string> antes_;
};

// Whichever path the desktop serves its object at, the first hold asks once, a second asks
// nothing more, and the hold goes only with the last of them.
TEST(SinSalvapantallas, ElEscritorioLoRetieneHastaQueSeVaLaUltima) {
  for (const char* ruta : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) {
    SCOPED_TRACE(ruta);
    BusDeSesion bus;
    ASSERT_FALSE(bus.direccion().empty()) << "dbus-daemon did not start";
    SalvapantallasFalso escritorio(bus.direccion(), ruta);
    ASSERT_TRUE(escritorio.listo());
    ConBus con(bus.direccion());
    auto primera = std::make_unique<plataforma::SinSalvapantallas>();
    ASSERT_TRUE(soporte::esperar([&] { return escritorio.retenciones().size() == 1; }, 10s, "la retención pedida"));
    EXPECT_EQ(escritorio.retenciones().begin()->second, "Kuvo TV");
    auto segunda = std::make_unique<plataforma::SinSalvapantallas>();
    primera.reset();
    ASSERT_TRUE(plataforma::SinSalvapantallas::al_dia(10000));
    EXPECT_EQ(escritorio.retenciones().size(), 1u) << "a hold still lives";
    EXPECT_EQ(escritorio.pedidas(), 1);
    segunda.reset();
    EXPECT_TRUE(soporte::esperar([&] { return escritorio.retenciones().empty(); }, 10s, "la retención soltada"));
    EXPECT_EQ(escritorio.pedidas(), 1);
  }
}

// A session without a bus, a bus whose address leads nowhere, and a bus with no screensaver
// service: holds come and go without a word, and the next desktop that offers one gets asked.
TEST(SinSalvapantallas, SinServicioDelEscritorioNoPasaNada) {
  CarpetaTemporal dir;
  BusDeSesion vacio;
  ASSERT_FALSE(vacio.direccion().empty()) << "dbus-daemon did not start";
  for (const std::string& direccion : {std::string(), "unix:path=" + (dir.ruta() / "no-hay").string(), vacio.direccion()}) {
    SCOPED_TRACE(direccion);
    ConBus con(direccion);
    {
      plataforma::SinSalvapantallas s;
      EXPECT_TRUE(plataforma::SinSalvapantallas::al_dia(10000));
    }
    EXPECT_TRUE(plataforma::SinSalvapantallas::al_dia(10000));
  }
  BusDeSesion bus;
  SalvapantallasFalso escritorio(bus.direccion(), "/org/freedesktop/ScreenSaver");
  ASSERT_TRUE(escritorio.listo());
  ConBus con(bus.direccion());
  plataforma::SinSalvapantallas s;
  EXPECT_TRUE(soporte::esperar([&] { return escritorio.retenciones().size() == 1; }, 10s, "la retención pedida"));
}

}  // namespace
