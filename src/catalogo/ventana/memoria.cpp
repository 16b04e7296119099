#include "catalogo/ventana/memoria.h"

#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/dibujo.h"
#include "reproduccion/ventana/supervision.h"
#include "reproduccion/ventana/reproductor.h"
#include "catalogo/favoritos.h"
#include "catalogo/historial.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/hora_chile.h"
#include "mascaras/temas.h"
#include "servicio/identidad.h"
#include "servicio/sincronizar.h"
#include "tk/tk.h"
#include "catalogo/ventana/navegacion.h"
#include "perfiles/ventana/perfiles.h"

#include <cstdio>

namespace {

// What profile sync needs of the window.
catalogo::Entorno entorno_sync(App& app, Memoria& m) {
  catalogo::Entorno e;
  e.cfg = app.cfg();
  e.conectado = [&app] { return app.sesion()->conectado(); };
  e.base = [&app] { return app.sesion()->base(); };
  e.usuario = [&app] { return app.cuenta().user(); };
  e.pwd = [&app] { return app.cuenta().pwd(); };
  e.hwid = [] { return servicio::hwid(app::DATOS_DIR); };
  e.prueba = [](std::string_view s, std::string_view u, std::string_view p) { return servicio::prueba(s, u, p); };
  e.armar = app::armar_de(app);
  e.enviar = [&app](catalogo::Json cuerpo, std::function<void(catalogo::Json)> ok, std::function<void()> err) {
    app.ejecutar([cuerpo = std::move(cuerpo), url = servicio::URL_SYNC()] { return servicio::sincronizar(url, cuerpo); },
                 std::move(ok), [err = std::move(err)](const std::string&) { err(); }, true);
  };
  e.al_ui = [d = app.q().debil()](std::function<void()> f) { d.poner(std::move(f)); };
  e.guardar = [&app] { app.guardar_config(); };
  e.estado = [&app](std::string_view t) { app.estado(t); };
  e.estado_cambiado = [&app] { app.eventos().sync_cambiado.avisar(); };
  e.registrar = [](std::string_view t) { app::log_info(t); };
  e.reloj_ms = [] { return catalogo::reloj_ms(); };
  e.cerrando = [&app] { return app.cerrando(); };
  e.perfil_id = [&app] { return app.perfiles()->perfil_id(); };
  e.items = [&app] {
    std::vector<catalogo::Json> r;
    for (const Seccion s : SECCIONES_MEDIA) {
      auto it = app.navegacion()->datos().find(s);
      if (it == app.navegacion()->datos().end()) continue;
      for (const auto* i : it->second.items()) r.push_back(catalogo::Json(catalogo::a_json(*i)));
    }
    return r;
  };
  e.hora = [] {
    const auto t = std::chrono::hh_mm_ss(hora_chile::ahora() - std::chrono::floor<std::chrono::days>(hora_chile::ahora()));
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()));
    return std::string(b);
  };
  e.reloj_chile = [](const catalogo::Json& desfase, double ancla_s) {
    hora_chile::fijar_desfase_sync(desfase);
    hora_chile::anclar(ancla_s);
  };
  e.confirmar_activar = [&app] {
    return app.popup_modal("PERFILES EN TODOS TUS EQUIPOS",
                           "Se activa en todos los equipos de tu cuenta (PC, celular y TV), casi al instante: favoritos, "
                           "Mi lista, recientes, Seguir viendo y el tema de cada perfil. Los perfiles con el mismo nombre "
                           "se juntan y no se borra nada.\n\nPuedes deshacerlo durante 7 días.",
                           TipoDialogo::pregunta, 300, "Activar", "Ahora no");
  };
  e.confirmar_borrar = [&app] {
    return app.popup_modal("APAGAR Y BORRAR DE LA NUBE",
                           "Se apaga la sincronización en todos tus equipos y se borra la copia de tus perfiles "
                           "guardada en la nube. Lo que hay en cada equipo se queda ahí.\n\nNo se puede deshacer.",
                           TipoDialogo::pregunta_sin_vuelta, 280, "Apagar y borrar", "Cancelar");
  };
  e.canal = [](const catalogo::Json& rt, vivo::Canal::AlEvento ev, vivo::Canal::AlEstado est) {
    return std::make_unique<vivo::Canal>(catalogo::texto_de(rt.value("url", catalogo::Json())),
                                         catalogo::texto_de(rt["key"]), catalogo::texto_de(rt["canal"]), std::move(ev),
                                         std::move(est));
  };
  e.reproduccion = [&app]() -> std::optional<catalogo::Reproduccion> {
    const auto& a = app.reproductor()->actual();
    if (!a) return std::nullopt;
    // The media player's pause state arrives with the player; until then it reads as playing.
    const auto [tiempo, largo] = app.supervision()->ultima_posicion();
    return catalogo::Reproduccion{catalogo::Json(catalogo::a_json(*a)), tiempo, largo, false};
  };
  e.recalc_favs = [&m] { m.recalc_favs(); };
  e.refrescar = [&m] { m.mostrar_cambios(); };
  e.recargar = [&app] { app.sesion()->recargar(); };
  e.tema_existe = [](const std::string& tid) { return temas::buscar(tid) != nullptr; };
  e.aplicar_tema = [&app](const std::string& tid) { app.aplicar_tema(tid); };
  e.pintar_perfil = [&app] { app.eventos().sincronizado_con_cambios.avisar(); };
  e.repintar_abiertos = [&app](bool perfiles_cambiaron) {
    if (!perfiles_cambiaron || !app.perfiles() || !app.perfiles()->abierta()) return;
    try {
      app.perfiles()->ventana_perfiles();
    } catch (...) {
      app.log_exc_lim("sync_perfiles_ventana");
    }
  };
  e.perfil_activo_quitado = [&app] {
    if (app.perfiles()) app.perfiles()->tras_perfil_quitado_fuera();
  };
  return e;
}

}  // namespace

Memoria::Memoria(App& app) : sync_(std::make_unique<catalogo::Sincronizacion>(entorno_sync(app, *this))), app_(app) {
  app.eventos().sesion_abierta.escuchar([this](std::string_view) {
    recalc_favs();
    sync_->al_iniciar_sesion();
  });
  app.eventos().sesion_cerrada.escuchar([this] { sync_->cerrar_canal(); });
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { recalc_favs(); });
  app.eventos().eleccion_guardada.escuchar([this] { sincronizar_pronto(); });
  app.eventos().lista_vivo_nueva.escuchar([this] { recalc_favs(); });
  app.eventos().titulo_empezado.escuchar([this] {
    sync_->reproduccion_empezo();
    actualizar_fav_btn();
  });
  app.eventos().info_barra_pintada.escuchar([this] { actualizar_fav_btn(); });
}

std::string Memoria::clave_cuenta() const {
  return catalogo::clave_cuenta(app_.sesion()->base(), app_.cuenta().user(), app_.perfiles()->perfil_id());
}

std::string Memoria::kp(const ItemCatalogo& it) const {
  return catalogo::clave_progreso(catalogo::clave(it), app_.perfiles()->perfil_id());
}

std::string Memoria::kp(const catalogo::Json& it) const {
  return catalogo::clave_progreso(catalogo::clave(it), app_.perfiles()->perfil_id());
}

void Memoria::sincronizar_pronto(int espera) { sync_->pedir_pronto(espera); }

std::int64_t Memoria::ahora_sync_ms() const { return sync_->ahora_corregido_ms(); }

void Memoria::mostrar_cambios() {
  const Seccion s = app_.navegacion()->seccion();
  if (s == Seccion::favoritos || s == Seccion::recientes) {
    if (pantallas_.refrescar_lista) pantallas_.refrescar_lista();
  } else if (s == Seccion::inicio) {
    if (pantallas_.refrescar_inicio) pantallas_.refrescar_inicio();
  } else if (s != Seccion::conexion && pantallas_.pedir_lista) {
    pantallas_.pedir_lista();
  }
}

// The heart follows: a new account or profile changes what the title on screen is.
void Memoria::recalc_favs() {
  fav_keys_ = catalogo::claves_favoritas(app_.cfg()->get("favoritos"), clave_cuenta());
  actualizar_fav_btn();
}

void Memoria::toggle_fav(const catalogo::Json& it) {
  if (!it.is_object() || it.empty()) return;
  _alternar(catalogo::datos_item(it));
}

void Memoria::_alternar(const catalogo::DatosItem& it) {
  // Near the longest settings file that reads back, a new favourite would be lost.
  if (app_.ajustes_llenos() && fav_keys_.count(catalogo::clave(it)) == 0) {
    app_.estado("Mi lista está llena: quita algún favorito para añadir otro.");
    return;
  }
  catalogo::alternar_favorito(app_.cfg()->setdefault("favoritos", catalogo::Json::array()), it, clave_cuenta());
  recalc_favs();
  app_.guardar_config();
  sincronizar_pronto();
  if (pantallas_.pedir_lista) pantallas_.pedir_lista();
  if (app_.navegacion()->seccion() == Seccion::favoritos && pantallas_.refrescar_lista) pantallas_.refrescar_lista();
}

std::optional<catalogo::DatosItem> Memoria::_actual() const {
  const auto& a = app_.reproductor()->actual();
  if (!a) return std::nullopt;
  return catalogo::datos_item(*a);
}

void Memoria::fav_actual() {
  if (auto a = _actual()) _alternar(*a);
}

void Memoria::actualizar_fav_btn() {
  auto a = _actual();
  const bool on = a && fav_keys_.count(catalogo::clave(*a)) > 0;
  if (!pantallas_.pintar_fav) return;
  if (on) {
    pantallas_.pintar_fav("\u2665", app::C["rojo_h"]);
  } else {
    pantallas_.pintar_fav(app::ic("fav"), app::C["blanco"]);
  }
}

void Memoria::agregar_reciente(const catalogo::Json& it) {
  if (!it.is_object() || it.empty()) return;
  _agregar(catalogo::datos_item(it));
}

void Memoria::_agregar(const catalogo::DatosItem& it) {
  app::CfgPerfil& cfg = *app_.cfg();
  cfg.set("recientes", catalogo::agregar_reciente(cfg.get("recientes"), it, clave_cuenta(), ahora_sync_ms()));
  sincronizar_pronto();
  // Saved with the batch like every other change, so a crash does not lose what was watched.
  app_.guardar_config();
}

std::optional<std::string> Memoria::ultimo_ep_de_serie(std::string_view sid) const {
  auto a = _actual();
  return catalogo::ultimo_ep_de_serie(app_.cfg()->get("recientes"), clave_cuenta(), sid, a ? &*a : nullptr);
}

std::optional<catalogo::Continuar> Memoria::serie_continuar(const ItemCatalogo& it,
                                                             const catalogo::Json& eps_data) const {
  return catalogo::serie_continuar(catalogo::datos_item(it), eps_data, ultimo_ep_de_serie(it.id()),
                                   app_.cfg()->get("progreso"), app_.perfiles()->perfil_id());
}

bool Memoria::_verificar_pin(std::string_view titulo, std::string_view texto) {
  return app_.perfiles()->comprobar_pin(titulo, texto);
}

void Memoria::_borrar_historial() {
  const perfiles::RegistroPerfil p = app_.perfiles()->perfil();
  if (p.infantil && app::json_verdadero(app_.cfg()->get("pin_parental")) &&
      !_verificar_pin("Borrar historial", "Escribe el PIN parental para borrar el historial de este perfil.")) {
    return;
  }
  const std::string acc = clave_cuenta();
  if (!app_.popup_modal("BORRAR HISTORIAL", catalogo::pregunta_borrar_historial(p.nombre, _sync_encendido()), TipoDialogo::pregunta_sin_vuelta, 250,
                        "Sí, borrar", "Cancelar")) {
    return;
  }
  // The dialog's event loop keeps the program running: what was confirmed is this profile's
  // history of this account, so a switch or sign-out meanwhile cancels the wipe.
  if (clave_cuenta() != acc || app_.perfiles()->perfil_id() != p.id) return;
  const bool sync_on = _sync_encendido();
  std::optional<std::int64_t> marca;
  if (sync_on) marca = ahora_sync_ms();
  catalogo::borrar_historial(*app_.cfg(), acc, p.id, marca);
  if (sync_on) sincronizar_pronto(500);
  app_.guardar_config();
  if (pantallas_.refrescar_inicio) {
    try {
      pantallas_.refrescar_inicio();
    } catch (...) {
      // The home's refresh failing must not undo the change already saved.
      app_.log_exc();
    }
  }
  const Seccion sec = app_.navegacion()->seccion();
  if ((sec == Seccion::favoritos || sec == Seccion::recientes) && pantallas_.refrescar_lista) pantallas_.refrescar_lista();
  app_.estado(catalogo::estado_historial_borrado(p.nombre, sync_on));
}

bool Memoria::_sync_encendido() const { return app::json_verdadero(app_.cfg()->get("sync_on", false)); }

std::string Memoria::estado_sync() const { return sync_ ? sync_->estado() : std::string(); }

std::vector<catalogo::BotonSync> Memoria::botones_sync() const {
  return sync_ ? sync_->botones_sync() : std::vector<catalogo::BotonSync>{};
}

void Memoria::pulsar_sync(catalogo::AccionSync a) {
  if (sync_) sync_->pulsar(a);
}
