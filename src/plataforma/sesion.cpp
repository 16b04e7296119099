#include "plataforma/sesion.h"

#include "plataforma/biblioteca_diferida.h"
#include "plataforma/conexion_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

}  // namespace plataforma
