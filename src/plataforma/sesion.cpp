#include "plataforma/sesion.h"

#include "plataforma/biblioteca_diferida.h"
#include "plataforma/conexion_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace plataforma {

bool hay_pantalla() {
  std::lock_guard l(detalle::cerrojo_x());
  return detalle::conexion_x() != nullptr;
}

std::optional<std::uint64_t> inactividad_ms_leida() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  int evento = 0, error = 0;
  if (!d || !XScreenSaverQueryExtension(d, &evento, &error)) return std::nullopt;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return std::nullopt;
  std::optional<std::uint64_t> ms;
  if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) ms = info->idle;
  XFree(info);
  return ms;
}

std::uint64_t inactividad_ms() { return inactividad_ms_leida().value_or(0); }

namespace {
// GIO and GLib, opened by the first question to the system bus; without them no session is
// locked.
BibliotecaDiferida& libgio() {
  static BibliotecaDiferida b("libgio-2.0.so.0");
  return b;
}
}  // namespace

#define KUVO_GIO(nombre) static const auto nombre = libgio().funcion<decltype(::nombre)>(#nombre)

bool sesion_bloqueada() {
  // Only with a system bus to ask: GIO would otherwise wait for one.
  const char* dir = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  std::error_code ec;
  if (!(dir && *dir) && !std::filesystem::exists("/run/dbus/system_bus_socket", ec)) return false;
  KUVO_GIO(g_bus_get_sync);
  KUVO_GIO(g_clear_error);
  KUVO_GIO(g_dbus_connection_call_sync);
  KUVO_GIO(g_variant_new);
  KUVO_GIO(g_variant_type_checked_);
  KUVO_GIO(g_object_unref);
  KUVO_GIO(g_variant_get);
  KUVO_GIO(g_variant_is_of_type);
  KUVO_GIO(g_variant_get_boolean);
  KUVO_GIO(g_variant_unref);
  if (!g_bus_get_sync || !g_clear_error || !g_dbus_connection_call_sync || !g_variant_new ||
      !g_variant_type_checked_ || !g_object_unref || !g_variant_get || !g_variant_is_of_type ||
      !g_variant_get_boolean || !g_variant_unref)
    return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // "auto" is logind's name for the caller's own session.
  GVariant* r = g_dbus_connection_call_sync(
      bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 300, nullptr, &error);
  g_object_unref(bus);
  if (!r) {
    g_clear_error(&error);
    return false;
  }
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  const bool bloqueada = v && g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
  if (v) g_variant_unref(v);
  g_variant_unref(r);
  return bloqueada;
}

namespace {

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the usual socket of the user's
// run-time folder; none without either (GIO would otherwise start a bus of its own).
std::optional<std::string> direccion_sesion() {
  if (const char* d = std::getenv("DBUS_SESSION_BUS_ADDRESS"); d && *d) return std::string(d);
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (run && *run && std::filesystem::is_socket(std::filesystem::path(run) / "bus", ec))
    return "unix:path=" + (std::filesystem::path(run) / "bus").string();
  return std::nullopt;
}

// The desktop's screensaver as the session bus offers it. A connection of our own, kept while
// the hold stands: the service lets a hold go when the connection that asked for it closes.
class SalvapantallasEscritorio {
 public:
  void retener() {
    const auto dir = direccion_sesion();
    if (!dir) return;
    KUVO_GIO(g_dbus_connection_new_for_address_sync);
    KUVO_GIO(g_dbus_connection_call_sync);
    KUVO_GIO(g_variant_new);
    KUVO_GIO(g_variant_type_checked_);
    KUVO_GIO(g_variant_get);
    KUVO_GIO(g_variant_unref);
    KUVO_GIO(g_clear_error);
    if (!g_dbus_connection_new_for_address_sync || !g_dbus_connection_call_sync || !g_variant_new ||
        !g_variant_type_checked_ || !g_variant_get || !g_variant_unref || !g_clear_error)
      return;
    KUVO_GIO(g_dbus_connection_is_closed);
    // A bus that went away or another one named since: a new connection.
    if (bus_ && (*dir != direccion_ || !g_dbus_connection_is_closed || g_dbus_connection_is_closed(bus_))) _soltar_bus();
    GError* error = nullptr;
    if (!bus_) {
      bus_ = g_dbus_connection_new_for_address_sync(
          dir->c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      if (!bus_) {
        g_clear_error(&error);
        return;
      }
      direccion_ = *dir;
    }
    // The service's object has the path of the standard and, in older desktops, a short one.
    for (const char* ruta : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) {
      GVariant* r = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.ScreenSaver", ruta, "org.freedesktop.ScreenSaver", "Inhibit",
          g_variant_new("(ss)", "Kuvo TV", "Reproduciendo video"), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NO_AUTO_START, ESPERA_MS, nullptr, &error);
      if (r) {
        guint32 c = 0;
        g_variant_get(r, "(u)", &c);
        g_variant_unref(r);
        galleta_ = c;
        ruta_ = ruta;
        return;
      }
      g_clear_error(&error);
    }
  }

  void soltar() {
    if (!bus_ || !galleta_) return;
    KUVO_GIO(g_dbus_connection_call_sync);
    KUVO_GIO(g_variant_new);
    KUVO_GIO(g_variant_unref);
    KUVO_GIO(g_clear_error);
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(bus_, "org.freedesktop.ScreenSaver", ruta_, "org.freedesktop.ScreenSaver",
                                              "UnInhibit", g_variant_new("(u)", *galleta_), nullptr,
                                              G_DBUS_CALL_FLAGS_NO_AUTO_START, ESPERA_MS, nullptr, &error);
    if (r) g_variant_unref(r);
    g_clear_error(&error);
    galleta_.reset();
  }

 private:
  static constexpr int ESPERA_MS = 1000;

  void _soltar_bus() {
    KUVO_GIO(g_object_unref);
    galleta_.reset();
    g_object_unref(bus_);
    bus_ = nullptr;
  }

  GDBusConnection* bus_ = nullptr;
  std::string direccion_;
  std::optional<guint32> galleta_;  // of the hold asked for, while it stands
  const char* ruta_ = nullptr;
};

// The X server's own screensaver and power saving, on this layer's connection: suspended
// while that connection lives and asks for it.
void suspender_x(bool si) {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  int evento = 0, error = 0, mayor = 0, menor = 0;
  if (!d || !XScreenSaverQueryExtension(d, &evento, &error) || !XScreenSaverQueryVersion(d, &mayor, &menor) ||
      (mayor == 1 && menor < 1) || mayor < 1)
    return;
  XScreenSaverSuspend(d, si ? True : False);
  XFlush(d);
}

// The holds alive and what was last done for them; one thread does the calls, in order.
struct Retenciones {
  std::mutex m;
  std::condition_variable cv;
  int vivas = 0;          // guarded by m
  bool hecho = false;     // the screensaver is held off; guarded by m
  bool con_hilo = false;  // guarded by m

  static Retenciones& una() {
    static auto* r = new Retenciones();  // never destroyed: its thread runs to the process's end
    return *r;
  }

  void cambiar(int delta) {
    {
      std::lock_guard l(m);
      vivas += delta;
      if (!con_hilo) {
        con_hilo = true;
        std::thread([this] { trabajar(); }).detach();
      }
    }
    cv.notify_all();
  }

  void trabajar() {
    SalvapantallasEscritorio escritorio;
    std::unique_lock l(m);
    for (;;) {
      cv.wait(l, [&] { return (vivas > 0) != hecho; });
      const bool retener = vivas > 0;
      l.unlock();
      suspender_x(retener);
      if (retener)
        escritorio.retener();
      else
        escritorio.soltar();
      l.lock();
      hecho = retener;
      cv.notify_all();
    }
  }
};

}  // namespace

SinSalvapantallas::SinSalvapantallas() { Retenciones::una().cambiar(+1); }
SinSalvapantallas::~SinSalvapantallas() { Retenciones::una().cambiar(-1); }

bool SinSalvapantallas::al_dia(int limite_ms) {
  auto& r = Retenciones::una();
  std::unique_lock l(r.m);
  return r.cv.wait_for(l, std::chrono::milliseconds(limite_ms), [&] { return (r.vivas > 0) == r.hecho; });
}

}  // namespace plataforma
