// The main window's side of the settings file and of the remembered account: reading once at
// construction, batched saves on the UI thread, and the sign-in page's fields.
#include "app/ventana/app.h"

#include "app/almacen_config.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/credenciales.h"
#include "app/registro.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/secretos.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

nlohmann::ordered_json App::_leer_config() {
  if (const std::size_t n = app::limpiar_temporales(app::CONFIG_FILE))
    app::log_error("ajustes: " + std::to_string(n) + " archivos temporales de guardados cortados, quitados");
  app::InformeConfig informe;
  nlohmann::ordered_json doc = app::leer_config(app::CONFIG_FILE, [this] { log_exc(); }, &informe);
  cfg_largo_ = informe.largo;
  // The log keeps errors only: a repaired file is told there, as repaired, not as unreadable.
  if (informe.reparado) app::log_error("ajustes: textos dañados, reparados al leerlos");
  for (const auto& p : app::apartar_rechazados(informe)) app::log_error("ajustes ilegibles guardados aparte: " + p.string());
  avisos_inicio_ = app::aviso_config(informe);
  return doc;
}

bool App::ajustes_llenos() const { return cfg_largo_ > app::TOPE_CONFIG - app::RESERVA_CONFIG; }

void App::_aviso_inicio(std::string_view texto) {
  if (texto.empty()) return;
  app::log_error(texto);
  if (entrada_asentada_) {
    if (!var_estado().empty()) estado(texto);
    return;
  }
  if (!avisos_inicio_.empty()) avisos_inicio_ += ' ';
  avisos_inicio_ += texto;
  if (!var_estado().empty()) estado(avisos_inicio_);
}

void App::avisos_tras_entrar(std::string_view motivo) {
  entrada_asentada_ = true;
  if (avisos_inicio_.empty() || var_estado().empty()) return;
  const std::string avisos = std::exchange(avisos_inicio_, std::string());
  estado(motivo.empty() ? avisos : std::string(motivo) + " " + avisos);
}

void App::guardar_config() {
  if (cfg_cerrada_) return;
  if (!cfg_job_) {
    cfg_job_ = std::make_unique<app::GuardadoPendiente>(app::armar_de(*this), [this] { _escribir_config(); });
  }
  cfg_job_->pedir();
}

void App::_flush_config() {
  if (cfg_job_) cfg_job_->volcar();
  if (cfg_escritor_) cfg_escritor_->esperar();
}

// The text is made here, where the settings live; the disk work (sync, backup, rename) is
// done by the writer's thread.
void App::_escribir_config() {
  if (cfg_cerrada_) return;
  try {
    app::claves_al_escribir(*cfg_, recordar_cuenta(), superficie_->volumen(), superficie_->aspecto());
    std::string texto = app::texto_config(cfg_->doc());
    cfg_largo_ = texto.size();
    if (!cfg_escritor_) {
      cfg_escritor_ = std::make_unique<app::EscritorConfig>(
          app::CONFIG_FILE, [d = cola_.debil(), this](std::exception_ptr e) { d.poner([this, e] { _guardado_fallido(e); }); },
          [d = cola_.debil(), this] { d.poner([this] { _guardado_hecho(); }); });
    }
    cfg_escritor_->escribir(std::move(texto));
  } catch (...) {
    log_exc();
  }
}

// Where waiting will not mend it, the user is told why saves fail in a notice that waits for
// them, once for each cause, the status line says it again at each save that fails, and a mark
// in the top bar stays until one succeeds; other failures (a file held for a moment) are only
// logged.
void App::_guardado_fallido(const std::exception_ptr& e) {
  std::string aviso;
  try {
    std::rethrow_exception(e);
  } catch (const app::ConfigDemasiadoGrande&) {
    log_exc();
    aviso = "Los ajustes no caben en su archivo y no se guardaron: quita favoritos para hacer sitio.";
  } catch (const std::system_error& se) {
    log_exc();
    const auto carpeta = app::CONFIG_FILE.parent_path();
    aviso = app::aviso_no_se_guarda(se.code().value(), carpeta, app::carpeta_ajena(carpeta));
  } catch (...) {
    log_exc();
  }
  if (aviso.empty() || var_estado().empty()) return;
  if (esqueleto()) esqueleto()->mostrar_sin_guardar(limpiar(aviso));
  if (aviso == fallo_guardado_) {
    estado(aviso);
    return;
  }
  fallo_guardado_ = aviso;
  _aviso_fijo(aviso);
}

void App::_guardado_hecho() {
  if (std::exchange(fallo_guardado_, std::string()).empty() || var_estado().empty()) return;
  if (esqueleto()) esqueleto()->mostrar_sin_guardar("");
  estado("Los ajustes se guardan de nuevo.");
}

void App::_aviso_fijo(const std::string& texto) {
  _aviso_inicio(texto);
  // From a timer of its own: the dialog waits for its answer, and the caller goes on. It comes
  // in its turn with the other windows of a start, never over or under one of them. Cleaned as
  // the status line is: a folder's name may hold the account's.
  dueno_->despues(0, [this, texto] {
    std::function<std::string()> abrir = [this, texto] {
      popup_modal("Ajustes sin guardar", texto, TipoDialogo::error);
      return std::string();
    };
    emergentes_->en_turno(std::move(abrir));
  });
}

bool App::recordar_cuenta() const {
  if (const PaginaConexion* p = pagina_conexion()) return p->recordar();
  return app::json_verdadero(cfg_->get("recordar", false));
}

void App::cargar_campos() {
  const app::CamposGuardados c = app::campos_guardados(*cfg_);
  _aviso_clave();
  if (const PaginaConexion* p = pagina_conexion()) {
    p->poner_usuario(c.user);
    p->poner_clave(c.pwd);
    p->poner_recordar(c.recordar);
  }
  if (app::migrar_credenciales(*cfg_, recordar_cuenta())) guardar_config();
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

void App::guardar_credenciales(std::string_view user, std::string_view pwd) {
  app::guardar_credenciales(*cfg_, recordar_cuenta(), user, pwd);
  _aviso_clave(true);
}

// The key of the stored secrets was found unfit while it was being read: the user hears it
// once, where the password field would otherwise stay empty for no reason. A folder of another
// user is told once a run, as what failed: reading the password, or keeping it.
void App::_aviso_clave(bool guardando) {
  switch (plataforma::tomar_reparacion_clave()) {
    case plataforma::ReparacionClave::ninguna: break;
    case plataforma::ReparacionClave::permisos:
      _aviso_inicio("El archivo de clave de tus datos no era privado: ya se corrigió.");
      break;
    case plataforma::ReparacionClave::nueva:
      _aviso_inicio("La clave de tus datos guardados estaba dañada y se hizo una nueva: escribe tu contraseña una vez más.");
      break;
    case plataforma::ReparacionClave::ajena:
      if (std::exchange(clave_ajena_dicha_, true)) break;
      _aviso_fijo(std::string(guardando ? "Tu contraseña no se puede recordar" : "Tu contraseña recordada no se puede leer") +
                  ": la carpeta de datos " + app::CONFIG_FILE.parent_path().string() +
                  " pertenece a otro usuario y no se puede escribir.");
      break;
  }
}

void App::olvidar_cuenta() {
  if (const PaginaConexion* p = pagina_conexion()) {
    p->poner_recordar(false);
    p->poner_usuario("");
    p->borrar_clave();
  }
  app::guardar_credenciales(*cfg_, false, {}, {});
  cfg_->set("recordar", false);
  guardar_config();
}
