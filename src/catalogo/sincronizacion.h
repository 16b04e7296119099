// The settings store's side of profile sync: the state query after sign-in, one exchange at a
// time with the back end's function "sincronizar", merging its reply, the realtime doorbell,
// switching on, joining, undoing and switching off, the live progress pulse and the status
// text of the settings row.
//
// One exchange: the snapshot of this PC's profiles (sync_perfiles::locales) and the shadow of
// the account (the last merged document, kept in "sync_sombra" under server and user name)
// make the outgoing document; the reply is merged only when the snapshot taken on its arrival
// equals the one sent, else another exchange follows. The merge is built on a copy of the
// settings and swapped in whole, so a reply that fails half-way leaves nothing applied; the
// shadow goes under the account that made the exchange, whoever is signed in by then.
//
// Everything runs on the UI thread; the window hands in its clock, timers, jobs, dialogs and
// screens through `Entorno`, so two of these can run side by side in one test against the
// fake back end. The realtime channel's callbacks reach this object through `al_ui`.
#pragma once

#include "app/almacen_config.h"
#include "app/config.h"
#include "catalogo/sync_programa.h"
#include "perfiles/sync_perfiles.h"
#include "perfiles/vivo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace catalogo {

using Json = nlohmann::ordered_json;

// What plays now, for the live progress pulse.
struct Reproduccion {
  Json actual;  // the item ("t", "id", ...)
  std::int64_t pos = 0, largo = 0;
  bool pausado = false;
};

struct Entorno {
  app::CfgPerfil* cfg = nullptr;
  std::function<bool()> conectado;
  std::function<std::string()> base, usuario, pwd;  // the signed-in account
  std::function<std::string()> hwid;
  std::function<std::string(std::string_view servidor, std::string_view usuario, std::string_view pwd)> prueba;
  app::Armar armar;
  // POSTs the body to the sync function off the UI thread; then, on it, ok with the reply read
  // as JSON (whatever the HTTP status) or err when there was none.
  std::function<void(Json cuerpo, std::function<void(Json)> ok, std::function<void()> err)> enviar;
  std::function<void(std::function<void()>)> al_ui;  // any thread
  std::function<void()> guardar;
  std::function<void(std::string_view)> estado;    // the status line
  std::function<void()> estado_cambiado;             // `Sincronizacion::estado` says something else
  std::function<void(std::string_view)> registrar;  // an information line of the log
  std::function<std::int64_t()> reloj_ms;           // the PC clock
  std::function<bool()> cerrando;
  std::function<std::string()> perfil_id;
  std::function<std::vector<Json>()> items;  // the loaded live channels, films and series
  std::function<std::string()> hora;          // Chile time now, "HH:MM"
  std::function<void(const Json& desfase, double ancla_s)> reloj_chile;
  std::function<bool()> confirmar_activar;  // the activation's dialog
  // The question before switching off and deleting the cloud copy; without it nothing is done.
  std::function<bool()> confirmar_borrar;
  std::function<std::unique_ptr<vivo::Canal>(const Json& rt, vivo::Canal::AlEvento, vivo::Canal::AlEstado)> canal;
  std::function<std::optional<Reproduccion>()> reproduccion;
  // Screens; each may be empty.
  std::function<void()> recalc_favs, refrescar, pintar_perfil, recargar;
  std::function<void(bool perfiles_cambiaron)> repintar_abiertos;
  std::function<void(const std::string& tid)> aplicar_tema;
  std::function<bool(const std::string& tid)> tema_existe;
  std::function<void()> perfil_activo_quitado;  // the active profile was deleted elsewhere
};

enum class AccionSync { activar, ahora, deshacer, apagar, apagar_borrar };
struct BotonSync {
  std::string texto;
  AccionSync accion;
  bool aviso = false;  // a dangerous action: drawn apart, and it asks first

  bool operator==(const BotonSync&) const = default;
};

// Texts of the settings row and of the status line.
std::string texto_fallo(const Json& motivo);
std::string texto_sincronizado(int n, std::string_view hhmm);
inline constexpr std::string_view APAGADO_FUERA = "La sincronización de perfiles se apagó desde otro equipo.";
inline constexpr int SIETE_DIAS_S = 604'800;
std::vector<BotonSync> botones(bool sync_on, double respaldo_ts, double ahora_s);

// The merge of an accepted reply, on a copy of the settings. Throws when the reply cannot be
// applied; the settings passed in are never touched.
struct Fusion {
  app::CfgPerfil cfg;
  int n = 0;
  std::string nuevo_tema;
  bool cambio = false;
  bool perfiles_cambiaron = false;
  bool parental_cambio = false;
  bool activo_quitado = false;
};
struct Contexto {
  std::string bu;      // server base "|" user name
  std::string activo;  // the active profile when the request was built
  sync_perfiles::Locales locs;
  bool primera = false;
};
Fusion fusionar(const app::CfgPerfil& cfg, const Json& r, const Contexto& c, const std::vector<Json>& items);

class Sincronizacion {
 public:
  explicit Sincronizacion(Entorno e);
  ~Sincronizacion();
  Sincronizacion(const Sincronizacion&) = delete;
  Sincronizacion& operator=(const Sincronizacion&) = delete;

  // --- scheduling, clock, request body
  void pedir_pronto(int espera = ProgramaSync::ESPERA_MS);
  std::int64_t ahora_corregido_ms() const;
  void sync_marcar_familia();
  // A title started playing: the progress pulse runs again if it slept.
  void reproduccion_empezo();

  // --- joining at sign-in and the doorbell
  // A sign-in was verified: the state query goes 3 s later.
  void al_iniciar_sesion();
  // Sign-out: the channel stops.
  void cerrar_canal();

  // --- the user's switches
  std::vector<BotonSync> botones_sync() const;
  void pulsar(AccionSync a);

  // --- state, for the settings row and the tests
  // The settings row's status text, "" before anything was exchanged.
  const std::string& estado() const { return estado_; }
  // An exchange is on its way: a request is out and its reply not merged yet.
  bool corriendo() const { return corriendo_; }
  const vivo::Canal* canal() const { return vivo_canal_.get(); }

 private:
  friend struct SincronizacionPorDentro;  // the tests reach its own steps
  std::string _sync_bu() const;
  void _sync_reloj(const Json& r);
  Json _sync_familia() const;
  // usuario, hwid, prueba, then `campos` (a field of the same name replaces a base one).
  Json _sync_cuerpo(const Json& campos = Json::object());
  // Every 2 s while a film or an episode plays with sync on; otherwise it sleeps until
  // reproduccion_empezo.
  void _sync_avance_vivo();
  void _sync_conectar();
  void _sync_canal(const Json& rt);
  void _sync_reconecto(bool conectado);
  void _sync_evento(const std::optional<std::string>& ev, const Json& p);
  void _sync_unirse();
  void _sync_activar();
  void _sync_respaldar();
  void _sync_deshacer();
  void _sync_apagar(bool borrar, std::string msg = {});
  void _sync_apagar_local(std::string_view msg);
  void _sync_tema(const std::string& tid);
  void _sync_fallo(const Json& motivo);
  void _estado(std::string texto);
  void _sync_ahora(bool primera = false, bool activar = false);
  bool _sync_on() const;
  void _bucle();
  void _ok(const Json& r, const Contexto& c);
  void _fusionar_respuesta(const Json& r, const Contexto& c);
  std::string _prueba_memo();
  // Runs f later on the UI thread unless this object has gone by then.
  std::function<void(std::function<void()>)> _en_ui();

  Entorno entorno_;
  ProgramaSync programa_;
  // State, UI thread.
  std::string estado_;
  std::optional<std::string> origen_;
  std::int64_t version_ = 0;
  bool corriendo_ = false;
  bool bucle_ = false;
  bool bucle_vivo_ = false;
  bool pulso_dormido_ = false;  // the progress pulse found nothing to follow and stopped
  bool vivo_cayo_ = false;
  std::optional<std::pair<std::int64_t, bool>> av_prev_;
  double av_ult_ = 0;
  app::TemporizadorUnico t_bucle_, t_pulso_, t_conectar_;
  std::pair<std::string, std::string> prueba_;  // (server, user and password; proof), memory only
  std::string url_canal_;                        // the address the open channel was made for
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  std::unique_ptr<vivo::Canal> vivo_canal_;  // last: stopped before the rest goes
};

}  // namespace catalogo
