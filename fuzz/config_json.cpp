// config.json as found on disk: read with its fall-back to the copy and its fix-ups; what is
// read, written back by the settings writer, must read back equal.
#include "app/almacen_config.h"
#include "app/config.h"
#include "app/credenciales.h"
#include "app/lista_perfiles.h"

#include "soporte/carpeta_temporal.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& carpeta() {
  static const CarpetaTemporal c;
  return c.ruta();
}

void escribir(const std::filesystem::path& p, std::string_view t) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(t.data(), static_cast<std::streamsize>(t.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::filesystem::path archivo = carpeta() / "config.json";
  std::filesystem::remove(carpeta() / "config.json.bak");
  escribir(archivo, std::string_view(reinterpret_cast<const char*>(datos), largo));
  app::Json doc = app::leer_config(archivo, {});

  app::CfgPerfil cfg(doc);
  {
    // One current profile: a listed one or the main one, and its box is the one read.
    const std::string pid = cfg.perfil_id();
    bool listado = pid.empty();
    if (auto l = cfg.doc().find("perfiles"); l != cfg.doc().end())
      for (const app::PerfilGuardado& p : app::perfiles_guardados(*l)) listado = listado || p.id == pid;
    if (!listado || cfg.clave_caja() != (pid.empty() ? "_" : pid)) __builtin_trap();
  }
  cfg.migrar_recordatorios();
  cfg.get("aspecto");
  cfg.set("volumen", 50);
  {
    // A stored value of another type never reaches the sign-in fields.
    const auto campos = app::campos_guardados(cfg, [](std::string_view) { return std::string(); });
    const app::Json user = cfg.get("user"), pwd = cfg.get("pwd"), recordar = cfg.get("recordar", false);
    if (!user.is_string() && !campos.user.empty()) __builtin_trap();
    if (!pwd.is_string() && !campos.pwd.empty()) __builtin_trap();
    if (!recordar.is_boolean() && campos.recordar) __builtin_trap();
  }
  app::migrar_credenciales(cfg, true, [](std::string_view t) { return std::string(t.size(), 'x'); });

  // The writer's text reads back as the same settings.
  const std::string texto = app::texto_config(cfg.doc());
  // A text the writer refuses is never on disk.
  if (texto.size() > app::TOPE_CONFIG) return 0;
  escribir(archivo, texto);
  app::Json vuelta = app::leer_config(archivo, {});
  app::Json esperado = cfg.doc();
  app::arreglar_config(esperado);
  if (vuelta != esperado) __builtin_trap();
  return 0;
}
