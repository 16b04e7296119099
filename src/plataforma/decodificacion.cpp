/*
 * Chooses the decoder list from three readings: an environment variable, whether the X server has
 * DRI2, and the back-end files on disk. decodificadores_hw() gathers them and passes them to
 * vdpau_con_motor(), which looks at nothing but its arguments. The answer is kept for the life of
 * the process, so later changes to the environment or the folders are not noticed.
 */
#include "plataforma/decodificacion.h"

#include "plataforma/conexion_x.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plataforma {

bool vdpau_con_motor(std::string_view variable, bool dri2, const std::vector<std::string>& motores) {
  const auto hay = [&](std::string_view n) { return std::find(motores.begin(), motores.end(), n) != motores.end(); };
  // A name with a slash is refused by VDPAU's library, which then goes on as if it were unset.
  if (!variable.empty() && variable.find('/') == std::string_view::npos) return hay(variable);
  if (!dri2) return hay("nvidia");
  return !motores.empty();
}

namespace {

std::vector<std::string> motores_vdpau() {
  std::vector<std::string> carpetas;
  if (const char* p = std::getenv("VDPAU_DRIVER_PATH"); p && *p) carpetas.emplace_back(p);
  carpetas.emplace_back("/usr/lib/" KUVO_MULTIARCH "/vdpau");
  carpetas.emplace_back("/usr/lib64/vdpau");
  carpetas.emplace_back("/usr/lib/vdpau");
  std::vector<std::string> r;
  // A folder that is missing or cannot be read sets ec and adds nothing. Names may repeat between
  // folders; the rule only asks whether one is present.
  for (const auto& c : carpetas) {
    std::error_code ec;
    for (std::filesystem::directory_iterator i(c, ec), fin; !ec && i != fin; i.increment(ec)) {
      const std::string f = i->path().filename().string();
      constexpr std::string_view ANTES = "libvdpau_", DESPUES = ".so";
      const auto so = f.find(DESPUES);
      // In "libvdpau_nvidia.so.1" the suffix starts at 15 and the prefix takes 9, leaving the six
      // letters "nvidia"; "libvdpau_.so" has no name and is skipped.
      if (!f.starts_with(ANTES) || so == std::string::npos || so <= ANTES.size()) continue;
      // The tracer only wraps another back end.
      if (std::string n = f.substr(ANTES.size(), so - ANTES.size()); n != "trace") r.push_back(std::move(n));
    }
  }
  return r;
}

bool servidor_con_dri2() {
  std::lock_guard l(detalle::cerrojo_x());
  Display* d = detalle::conexion_x();
  int op = 0, ev = 0, err = 0;
  return d && XQueryExtension(d, "DRI2", &op, &ev, &err);
}

}  // namespace

const std::string& decodificadores_hw() {
  static const std::string lista = [] {
    const char* v = std::getenv("VDPAU_DRIVER");
    return vdpau_con_motor(v ? v : "", servidor_con_dri2(), motores_vdpau()) ? std::string("any")
                                                                             : std::string("vaapi_drm,vaapi");
  }();
  return lista;
}

}  // namespace plataforma
