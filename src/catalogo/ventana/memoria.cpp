#include "catalogo/ventana/memoria.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/pendientes.h"
#include "catalogo/favoritos.h"
#include "catalogo/historial.h"
#include "catalogo/ventana/sesion.h"
#include "tk/tk.h"

Memoria::Memoria(App& app) : app_(app), sync_job_(app::armar_de(app), [this] { _sync_ahora(); }) {}

std::string Memoria::_acc() const {
  return catalogo::clave_cuenta(app_.sesion->base, app_.cuenta.user(), _perfil_id());
}

std::string Memoria::_kp(const ItemCatalogo& it) const {
  return catalogo::clave_progreso(catalogo::clave(it), _perfil_id());
}

std::string Memoria::_kp(const catalogo::Json& it) const {
  return catalogo::clave_progreso(catalogo::clave(it), _perfil_id());
}

std::vector<perfiles::RegistroPerfil> Memoria::_perfiles() const { return catalogo::lista_perfiles(*app_.cfg); }

std::string Memoria::_perfil_id() const { return catalogo::perfil_id(*app_.cfg); }

perfiles::RegistroPerfil Memoria::_perfil() const { return catalogo::perfil_activo(*app_.cfg); }

bool Memoria::_parental() const { return catalogo::parental(*app_.cfg); }

void Memoria::_sync_pronto(int espera) {
  sync_job_.pronto(catalogo::sync_activo(*app_.cfg, app_.sesion->conectado), espera);
}

std::int64_t Memoria::_ahora_ms() const { return catalogo::ahora_ms(*app_.cfg, catalogo::reloj_ms()); }

void Memoria::_recalc_favs() { fav_keys = catalogo::claves_favoritas(app_.cfg->get("favoritos"), _acc()); }

void Memoria::toggle_fav(const catalogo::Json& it) {
  if (!it.is_object() || it.empty()) return;
  alternar(catalogo::datos_item(it));
}

void Memoria::alternar(const catalogo::DatosItem& it) {
  catalogo::alternar_favorito(app_.cfg->setdefault("favoritos", catalogo::Json::array()), it, _acc());
  _recalc_favs();
  app_._guardar_config();
  _sync_pronto();
  _actualizar_fav_btn();
  if (pantallas.pedir_lista) pantallas.pedir_lista();
  if (app_.navegacion->seccion == "fav" && pantallas.refrescar_lista) pantallas.refrescar_lista();
}

std::optional<catalogo::DatosItem> Memoria::actual() const {
  const catalogo::Json& a = app_.reproductor->actual;
  if (!a.is_object() || a.empty()) return std::nullopt;
  return catalogo::datos_item(a);
}

void Memoria::_fav_actual() {
  if (auto a = actual()) alternar(*a);
}

void Memoria::_actualizar_fav_btn() {
  auto a = actual();
  const bool on = a && fav_keys.count(catalogo::clave(*a)) > 0;
  if (!pantallas.pintar_fav) return;
  if (on) {
    pantallas.pintar_fav("\u2665", app::C["rojo_h"]);
  } else {
    pantallas.pintar_fav(app::ic("fav"), app::C["blanco"]);
  }
}

void Memoria::_agregar_reciente(const catalogo::Json& it) {
  if (!it.is_object() || it.empty()) return;
  agregar(catalogo::datos_item(it));
}

void Memoria::agregar(const catalogo::DatosItem& it) {
  app::CfgPerfil& cfg = *app_.cfg;
  cfg.set("recientes", catalogo::agregar_reciente(cfg.get("recientes"), it, _acc(), _ahora_ms()));
  _sync_pronto();
  // Saved with the batch like every other change, so a crash does not lose what was watched.
  app_._guardar_config();
}

std::optional<std::string> Memoria::_ultimo_ep_de_serie(std::string_view sid) const {
  auto a = actual();
  return catalogo::ultimo_ep_de_serie(app_.cfg->get("recientes"), _acc(), sid, a ? &*a : nullptr);
}

std::optional<catalogo::Continuar> Memoria::_serie_continuar(const ItemCatalogo& it,
                                                             const catalogo::Json& eps_data) const {
  return catalogo::serie_continuar(catalogo::datos_item(it), eps_data, _ultimo_ep_de_serie(it.id),
                                   app_.cfg->get("progreso"), _perfil_id());
}

bool Memoria::_verificar_pin(std::string_view titulo, std::string_view texto) {
  if (pantallas.verificar_pin) return pantallas.verificar_pin(titulo, texto);
  return !app::json_verdadero(app_.cfg->get("pin_parental"));
}

void Memoria::cambiar_perfil(const std::string& pid, bool forzar) {
  if (pantallas.cambiar_perfil) return pantallas.cambiar_perfil(pid, forzar);
  if (pid == _perfil_id()) return;
  app_.cfg->set("perfil", pid);
  app_._guardar_config();
  _recalc_favs();
}

void Memoria::_borrar_historial() {
  const perfiles::RegistroPerfil p = _perfil();
  if (p.infantil && app::json_verdadero(app_.cfg->get("pin_parental")) &&
      !_verificar_pin("Borrar historial", "Escribe el PIN parental para borrar el historial de este perfil.")) {
    return;
  }
  const std::string acc = _acc();
  if (!app_.popup_modal("BORRAR HISTORIAL", catalogo::pregunta_borrar_historial(p.nombre, sync_encendido()), "ask", 250,
                        "Sí, borrar", "Cancelar")) {
    return;
  }
  // The dialog's event loop keeps the program running: what was confirmed is this profile's
  // history of this account, so a switch or sign-out meanwhile cancels the wipe.
  if (_acc() != acc || _perfil_id() != p.id) return;
  const bool sync_on = sync_encendido();
  std::optional<std::int64_t> marca;
  if (sync_on) marca = _ahora_ms();
  catalogo::borrar_historial(*app_.cfg, acc, p.id, marca);
  if (sync_on) _sync_pronto(500);
  app_._guardar_config();
  if (pantallas.refrescar_inicio) {
    try {
      pantallas.refrescar_inicio();
    } catch (...) {
    }
  }
  const std::string sec = app_.navegacion->seccion;
  if ((sec == "fav" || sec == "recent") && pantallas.refrescar_lista) pantallas.refrescar_lista();
  app_.estado(catalogo::estado_historial_borrado(p.nombre, sync_on));
}

bool Memoria::sync_encendido() const { return app::json_verdadero(app_.cfg->get("sync_on", false)); }

void Memoria::_sync_quitar_local(const std::string& pid) {
  if (pid.empty()) return;
  if (pid == _perfil_id()) cambiar_perfil("", true);
  catalogo::quitar_perfil_local(*app_.cfg, pid);
}
