// The main window's side of the settings file and of the remembered account: reading once at
// construction, batched saves on the UI thread, and the sign-in page's fields.
#include "app/ventana/app.h"

#include "app/almacen_config.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/credenciales.h"
#include "app/ventana/pendientes.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"

nlohmann::ordered_json App::_leer_config() {
  return app::leer_config(app::CONFIG_FILE, [this] { _log_exc(); });
}

void App::_guardar_config() {
  if (!_cfg_job) {
    _cfg_job = std::make_unique<app::GuardadoPendiente>(app::armar_de(*this), [this] { _escribir_config(); });
  }
  _cfg_job->pedir();
}

void App::_flush_config() {
  if (_cfg_job) _cfg_job->volcar();
}

void App::_escribir_config() {
  try {
    app::claves_al_escribir(*cfg, _recordar(), superficie->volumen, superficie->aspecto);
    app::escribir_config(app::CONFIG_FILE, app::texto_config(cfg->doc()));
  } catch (...) {
    _log_exc();
  }
}

bool App::_recordar() const {
  if (var_recordar.empty()) return app::json_verdadero(cfg->get("recordar", false));
  return tk::llamar({"set", var_recordar}).booleano();
}

void App::_cargar_campos() {
  const app::CamposGuardados c = app::campos_guardados(*cfg);
  if (!e_user.empty()) tk::llamar({e_user, "insert", 0, c.user});
  if (!e_pass.empty()) tk::llamar({e_pass, "insert", 0, c.pwd});
  if (!var_recordar.empty()) tk::llamar({"set", var_recordar, tk::Obj::logico(c.recordar)});
  if (app::migrar_credenciales(*cfg, _recordar())) _guardar_config();
}

void App::_guardar_credenciales(std::string_view user, std::string_view pwd) {
  app::guardar_credenciales(*cfg, _recordar(), user, pwd);
}
