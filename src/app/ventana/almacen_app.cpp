// The main window's side of the settings file and of the remembered account: reading once at
// construction, batched saves on the UI thread, and the sign-in page's fields.
#include "app/ventana/app.h"

#include "app/almacen_config.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/credenciales.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/secretos.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <chrono>

nlohmann::ordered_json App::_leer_config() {
  return app::leer_config(app::CONFIG_FILE, [this] { _log_exc(); });
}

void App::_guardar_config() {
  if (_cfg_cerrada) return;
  if (!_cfg_job) {
    _cfg_job = std::make_unique<app::GuardadoPendiente>(app::armar_de(*this), [this] { _escribir_config(); });
  }
  _cfg_job->pedir();
}

void App::_flush_config() {
  if (_cfg_job) _cfg_job->volcar();
  if (_cfg_escritor) _cfg_escritor->esperar();
}

// The text is made here, where the settings live; the disk work (sync, backup, rename) is
// done by the writer's thread.
void App::_escribir_config() {
  if (_cfg_cerrada) return;
  try {
    app::claves_al_escribir(*cfg_, _recordar(), superficie_->volumen(), superficie_->aspecto());
    std::string texto = app::texto_config(cfg_->doc());
    if (!_cfg_escritor) {
      _cfg_escritor = std::make_unique<app::EscritorConfig>(app::CONFIG_FILE, [d = q_.debil(), this](std::exception_ptr e) {
        d.poner([this, e] {
          try {
            std::rethrow_exception(e);
          } catch (...) {
            _log_exc();
          }
        });
      });
    }
    _cfg_escritor->escribir(std::move(texto));
  } catch (...) {
    _log_exc();
  }
}

bool App::_recordar() const {
  if (const PaginaConexion* p = pagina_conexion()) return p->recordar();
  return app::json_verdadero(cfg_->get("recordar", false));
}

void App::_cargar_campos() {
  const app::CamposGuardados c = app::campos_guardados(*cfg_);
  if (const PaginaConexion* p = pagina_conexion()) {
    p->poner_usuario(c.user);
    p->poner_clave(c.pwd);
    p->poner_recordar(c.recordar);
  }
  if (app::migrar_credenciales(*cfg_, _recordar())) _guardar_config();
  if (c.pwd.empty() && plataforma::clave_pendiente()) _clave_tardia(0);
}

// The Secret Service answered after the start stopped waiting for it: the remembered password
// still reaches its field (unless the user has typed one), and the sign-in follows.
void App::_clave_tardia(int intento) {
  if (!plataforma::esperar_clave(std::chrono::milliseconds(0))) {
    constexpr int INTENTOS = 480;  // two minutes
    if (plataforma::clave_pendiente() && intento < INTENTOS)
      dueno_->despues(250, [this, intento] { _clave_tardia(intento + 1); });
    return;
  }
  const PaginaConexion* p = pagina_conexion();
  if (!p || !p->clave_vacia()) return;
  const app::CamposGuardados c = app::campos_guardados(*cfg_);
  if (c.pwd.empty()) return;
  p->poner_clave(c.pwd);
  sesion_->clave_recordada_lista();
}

void App::_guardar_credenciales(std::string_view user, std::string_view pwd) {
  app::guardar_credenciales(*cfg_, _recordar(), user, pwd);
}

void App::olvidar_cuenta() {
  if (const PaginaConexion* p = pagina_conexion()) {
    p->poner_recordar(false);
    p->poner_usuario("");
    p->borrar_clave();
  }
  app::guardar_credenciales(*cfg_, false, {}, {});
  cfg_->set("recordar", false);
  _guardar_config();
}
