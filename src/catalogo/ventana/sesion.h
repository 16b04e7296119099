// Sign-in and the session, the main window's feature group of the Xtream account: the one
// Xtream entry point (`api`), signing in and out, the session counter, the list reload, the
// catch-up after sleep, the crash-report offer and the values of the home account box.
// Owned by App as `sesion`; UI thread unless a method says otherwise.
#pragma once

#include "app/compartido.h"
#include "app/json_valor.h"
#include "catalogo/conexion.h"
#include "catalogo/sesion_reglas.h"
#include "catalogo/xtream.h"
#include "red/cabeceras.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class App;
struct SeccionPreparada;

namespace tk {
class Dueno;
class Foto;
}  // namespace tk

class Sesion {
 public:
  explicit Sesion(App& app);
  ~Sesion();
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;

  // --- state of the session; UI thread
  // Server base address of the signed-in account, "" before the first.
  const std::string& base() const { return base_; }
  bool conectado() const { return conectado_; }
  // `user_info` of the last accepted answer.
  const app::Json& ui_info() const { return ui_info_; }
  // A later answer's connection counts ("max_connections", "active_cons") over the stored ones.
  void anotar_conexiones(const app::Json& ui);
  const std::vector<std::string>& formatos() const { return formatos_; }
  // Raised on sign-in, sign-out and a cancelled sign-in; every job of the sign-in and of the
  // catalogue keeps the value it started with and drops its result when it has changed.
  int id_sesion() const { return id_sesion_; }
  // The time of the last wake-up tick, set when the window starts watching.
  void marcar_despierto(double t) { tic_t_ = t; }
  // The account box's changing widgets ("estado", "venc", "barra_f", "con"), handed over by
  // the box that shows them; they are filled at once.
  void poner_caja_cuenta(std::map<std::string, std::string> widgets) {
    home_vals_ = std::move(widgets);
    cuenta_dibujada_.clear();
    home_aplicar_cuenta();
  }
  const std::map<std::string, std::string>& caja_cuenta() const { return home_vals_; }
  // Chile civil time of an epoch instant; the window sets the program's clock here.
  void usar_hora(sesion::DeTs de_ts) { de_ts_ = std::move(de_ts); }
  const sesion::DeTs& de_ts() const { return de_ts_; }

  // The user name and password typed for the sign-in under way or last made: the one copy
  // the window, the logs' cleaning and the workers read (App::cuenta hands it on). Set by
  // conectar; tests set it without a server.
  const app::Cuenta& credenciales() const { return credenciales_; }
  void poner_credenciales(std::string user, std::string pwd) { credenciales_.poner(std::move(user), std::move(pwd)); }

  // --- the Xtream server; any thread but the UI's, which it would block
  // The account of the open session (or of the last one), as one whole value.
  xtream::Cuenta cuenta() const;
  app::Json api(const red::Parametros& extra = {}) const;
  // The Xtream client itself, for work that asks several things of the server.
  std::shared_ptr<const xtream::Cliente> cliente() const { return cli_; }

  // --- sign-in and sign-out; UI thread
  void conectar();
  // A cancelled sign-in: its late result is dropped.
  void cancelar_intento() { ++id_sesion_; }
  void cerrar_sesion();
  void recargar();

  // --- start-up and coming back; UI thread
  void inicio();
  // The remembered password reached its field after the start: signs in as the start would have.
  void clave_recordada_lista();
  void tic_regreso();
  void al_volver();
  // A reminder key handed over before the sign-in: the next sign-in opens its match in the
  // guide (a later key replaces it).
  void abrir_al_entrar(std::string clave) { evento_pend_ = std::move(clave); }
  const std::string& evento_pendiente() const { return evento_pend_; }

  // --- the home account box; UI thread
  // A new label in `padre`, not placed; its path.
  std::string chip(const std::string& padre, std::string_view texto, std::string_view bg, std::string_view fg,
                    std::string_view font = "small_b");
  // A new days bar (canvas ancho × 6) in `padre`, not placed; its path.
  void home_aplicar_cuenta();
  void actualizar_cuenta();

  // The PNG at `ruta` shrunk to fit a square of `lado` pixels, proportions kept and never
  // enlarged; nothing when there is no such file, and nothing after logging when it cannot be
  // read.
  std::shared_ptr<tk::Foto> img_archivo(const std::filesystem::path& ruta, int lado);

 private:
  sesion::Campos _leer_campos() const;
  // A sign-in's answer opens the session. `vivo_listo`: the live section already processed on
  // the sign-in's worker.
  void _conectado(const std::shared_ptr<const sesion::Conexion>& res, int sid,
                  SeccionPreparada* vivo_listo = nullptr);
  void _conexion_fallida(const std::string& msg, int sid);
  void _poner_al_dia(double fuera);
  void _ofrecer_reporte();
  // State text, state colour and expiry text of `ui_info`.
  std::tuple<std::string, std::string, std::string> _estado_cuenta() const;
  std::optional<long long> _dias_cuenta() const;
  std::string _color_dias(long long dias) const;
  std::string _barra_dias(const std::string& padre, double frac, std::string_view color, int ancho = 170,
                          std::string_view fondo = {});
  friend struct SesionPorDentro;  // tests point the session at a fake server without signing in

  std::string base_;
  bool conectado_ = false;
  app::Json ui_info_ = app::Json::object();
  std::vector<std::string> formatos_ = {"ts", "m3u8"};
  int id_sesion_ = 0;
  double tic_t_ = 0.0;         // time of the last wake-up tick
  int cuenta_gen_ = 0;         // generation of the account box's refresh loop
  int cuenta_cada_ms_ = 30000;  // period of that loop; tests shorten it
  bool recargando_ = false;    // a reload is under way
  std::string evento_pend_;    // see abrir_al_entrar; "" when none waits
  sesion::DeTs de_ts_;
  // The back end's per-user server lookup (servicio::servidor).
  sesion::BuscarServidor buscar_servidor_;
  std::map<std::string, std::string> home_vals_;  // see poner_caja_cuenta
  std::string cuenta_dibujada_;                   // what the box shows, as home_aplicar_cuenta last drew it
  void _mensaje(std::string_view texto, std::string_view color);
  // The start signs in by itself: the account is remembered and both fields are filled.
  bool _entrada_recordada() const;
  void _boton(std::string_view texto);
  void _procesar(Seccion seccion, const sesion::Listas& l);
  double _ahora() const;

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // this group's timers
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // jobs of a group that has gone are dropped
  std::shared_ptr<const xtream::Cliente> cli_;
  app::Cuenta credenciales_;
  bool primera_hecha_ = false;  // a sign-in of this run has succeeded
  bool inicio_hecho_ = false;   // inicio has run
  // The accepted account that `api` speaks for, replaced whole at each sign-in.
  mutable std::mutex mtx_;
  std::shared_ptr<const xtream::Cuenta> abierta_;  // guarded by mtx_
};
