// The main window: the Tk root and the core every feature shares.
//
// The core lives here: the UI queue and the worker pools, logging and the status line, the
// modal dialog, the splash, the screen watch, fonts and styles, the picture and crest caches
// and the close. Each feature group is a class of its own, owned by App and made by the
// constructor in this order (stand-ins in app/pendientes.h until the feature is built; the
// widget tree's classes live in src/ui):
//   keys, favourites, recents, history (_acc, toggle_fav, ...)       -> Memoria       memoria
//   session and sign-in (_inicio, _tic_regreso, _al_volver)        -> Sesion        sesion
//   playback engine and the media library (reproducir, detener)     -> Reproductor   reproductor
//   live-signal supervision and on-video band (_banda)             -> SenalVivo     senal
//   playback supervision (_tick)                                    -> Supervision   supervision
//   video surface (_on_root_configure, _reenganchar_vlc, ...)      -> Superficie    superficie
//   sports guide page                                               -> PaginaGuia    guia
//   browse views (_datos_vacios, seccion, datos, ...)               -> Navegacion    navegacion
//   detail card                                                     -> Detalle       detalle
//   widget tree, overlay, rail, top bar, pages, faces (_crear_ui)   -> Esqueleto     esqueleto
//   controls and keyboard (_atajos, _actividad)                     -> Controles     controles
//   popup windows (_emergentes, _foco_perdido, _centrar_en_app)    -> Emergentes    emergentes
//   reminders (_dejar_avisos)                                       -> Recordatorios recordatorios
//   watching-on-TV bar (_viendo_parar, _viendo_alvolver)           -> BarraTv       barra_tv
//   update check, notice and download window (_act, _act_win)      -> Actualizacion actualizacion
//   the mask mini-player while open                                 -> mascara::Mascara _mascara
//   reminders of the start-up road (_instancia_pedido, _borrar_avisos_cerrado): src/perfiles
#pragma once

#include "app/cola.h"
#include "app/compartido.h"
#include "app/marco_app.h"
#include "app/trabajos.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tk {
class Dueno;
class Foto;
class Temporizador;
}  // namespace tk

namespace app {
class CfgPerfil;
class CacheEscudos;
class GuardadoPendiente;
class CacheImagenes;
class Rotas;
struct TamImagen;
}  // namespace app

namespace red {
class Cliente;
}

namespace mascara {
class Mascara;
}

namespace ui {
class Btn;
}

class Inicio;
class Memoria;
class Sesion;
class Navegacion;
class Reproductor;
class Controles;
class Supervision;
class SenalVivo;
class Superficie;
class PaginaGuia;
class Detalle;
class Esqueleto;
class Emergentes;
class Recordatorios;
class BarraTv;
class Actualizacion;

class App : public app::MarcoApp {
 public:
  // Builds the whole window; any error reaches the caller (the start-up road's fatal guard).
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- core: queue, timers, background jobs
  app::ColaUI q;  // any thread puts; the UI thread drains it every 100 ms
  bool _cerrando = false;  // UI thread; set once by cerrar, never cleared
  tk::Temporizador after(int ms, std::function<void()> f);
  void mainloop();  // returns when the window has been destroyed

  // Runs `trabajo` on a worker; then, on the UI thread, `ok` with its result, or `err` with
  // the user's sentence for its failure (logged first unless `silencioso`). Exactly one of
  // them runs, once, unless `dueno` has gone by then or the window is closing. Any thread.
  template <class F, class Ok>
  void ejecutar(F trabajo, Ok ok, app::FalloTrabajo err, bool silencioso = false, app::Vigia dueno = {}) {
    _ejecutar(app::detalle::envolver(std::move(trabajo), std::move(ok)), std::move(err), silencioso,
              std::move(dueno));
  }
  // Pools of fixed size, whose threads start with their first task.
  std::unique_ptr<app::Pool> pool;           // small pictures, housekeeping (4)
  std::unique_ptr<app::Pool> pool_ficha;     // detail pictures (2)
  std::unique_ptr<app::Pool> pool_muro;      // poster-wall pictures (4)
  std::unique_ptr<app::Pool> pool_esc;       // crests and logos (3)
  // The jobs of ejecutar (8). ejecutar reads the pointer from any thread, ~App empties it:
  // both under _trabajos_mtx.
  std::unique_ptr<app::Pool> pool_trabajos;
  std::mutex _trabajos_mtx;
  // The media-library worker belongs to the playback engine (Reproductor).

  // --- logging, status line, dialogs
  app::Cuenta cuenta;  // user and pwd of the session; the sign-in code sets them
  // The text without the signed-in account's user name and password. Any thread.
  std::string limpiar(std::string_view texto) const;
  // Inside a catch block, any thread: logs the error being handled, cleaned.
  void _log_exc() const;
  // The same, at most once every `cada` seconds for the place `clave`.
  void _log_exc_lim(std::string_view clave, double cada = 60) const;
  // Errors escaping a window callback: logged, reported with the current section.
  void _tk_error(const std::string& detalle);
  // The status line shows the cleaned text. UI thread, once the widget tree exists.
  void estado(std::string_view texto);
  std::string var_estado;  // the Tcl variable of the status line, set by the widget tree
  // The program's own dialog; returns the answer once it has closed. tipo: "info", "error"
  // or "ask" (buttons si and no).
  bool popup_modal(std::string_view titulo, std::string_view mensaje, std::string_view tipo = "info",
                   int alto = 220, std::string_view si = "Reanudar", std::string_view no = "Empezar de Cero");
  void mostrar_error(std::string_view msg);
  bool _modal_res = false;

  // --- look
  void _fuentes();
  void _icono_ventana();
  void _estilos();
  std::vector<std::shared_ptr<tk::Foto>> _icono;

  // --- splash and screen watch
  void _mostrar_splash();
  void _fin_splash();
  void _asegurar_maximizada();
  void _vigilar_pantallas();
  void _rescatar_a_principal();
  double _splash_t0 = 0.0;
  std::string _splash;  // the splash window, "" when none is up
  std::shared_ptr<tk::Foto> _splash_img;
  bool _vigila_pantallas = false;

  // --- pictures, broken covers, crests
  std::shared_ptr<tk::Foto> imagen(const std::string& url, const app::TamImagen& tam, std::function<void()> cb = {});
  bool _es_rota(std::string_view url);
  std::shared_ptr<tk::Foto> _escudo(const std::string& url, int lado, std::function<void()> cb = {});
  std::unique_ptr<app::Rotas> rotas;
  std::unique_ptr<app::CacheImagenes> imagenes;
  std::unique_ptr<app::CacheEscudos> escudos;

  // --- shutdown: saves, hides, releases the media library and ends the process
  [[noreturn]] void cerrar();
  // The release of the media library (the playback engine's), run on its own thread at close
  // and waited for 1.5 s at most.
  std::function<void()> liberar_vlc;

  // --- settings and look
  std::unique_ptr<app::CfgPerfil> cfg;  // UI thread
  std::string tema;                     // current theme id
  app::TextoCompartido ua_ok;           // the user agent that worked last; workers read it
  // The HTTP client shared by the Xtream calls (its connections are reused); any thread.
  std::unique_ptr<red::Cliente> cliente_http;
  // The settings file, read once; saves batched (400 ms) and written on the UI thread
  // (app/almacen_app.cpp), and the remembered account of the sign-in page.
  nlohmann::ordered_json _leer_config();
  void _guardar_config();
  void _flush_config();
  void _escribir_config();
  std::unique_ptr<app::GuardadoPendiente> _cfg_job;  // made by the first save request
  void _cargar_campos();
  void _guardar_credenciales(std::string_view user, std::string_view pwd);
  bool _recordar() const;  // the "Recordar datos" box; the stored "recordar" before it exists
  // The sign-in page's entries and its "Recordar datos" variable; "" until the widget tree
  // sets them.
  std::string e_user, e_pass, var_recordar;
  // Its message line and its button, which the sign-in writes on.
  std::string lbl_conn_msg;
  std::shared_ptr<ui::Btn> btn_conectar;
  // Keys, favourites, recents, continue-watching and history wipe.
  std::unique_ptr<Memoria> memoria;

  // --- feature groups, in the order the constructor makes them
  std::unique_ptr<Sesion> sesion;
  std::unique_ptr<Reproductor> reproductor;
  std::unique_ptr<Supervision> supervision;
  std::unique_ptr<SenalVivo> senal;
  std::unique_ptr<Superficie> superficie;
  std::unique_ptr<PaginaGuia> guia;
  std::unique_ptr<Navegacion> navegacion;
  std::unique_ptr<Detalle> detalle;
  std::unique_ptr<Esqueleto> esqueleto;
  std::unique_ptr<Controles> controles;
  std::unique_ptr<Emergentes> emergentes;
  std::unique_ptr<Recordatorios> recordatorios;
  std::unique_ptr<BarraTv> barra_tv;
  std::unique_ptr<Inicio> inicio;                      // made by the widget tree
  std::unique_ptr<mascara::Mascara> _mascara;         // while the mask mini-player is open
  std::unique_ptr<Actualizacion> actualizacion;

  // --- reminders (src/perfiles)
  std::string _evento_pend;  // reminder key waiting for the sign-in to open it
  void _instancia_pedido(const std::string& abrir);
  void _borrar_avisos_cerrado();

  // --- keyboard zones: defaults before the first keyboard use
  std::string _zona = "contenido";
  int _rail_i = 0;
  std::string _zona_lista = "items";
  bool _hint_visto = false;
  bool _zona_player = false;

  // --- sports guide keyboard focus
  std::vector<std::string> _guia_reg;  // focusable rows (their keys)
  std::optional<int> _guia_f;
  std::optional<int> _guia_c;
  bool _guia_kb = false;
  std::unique_ptr<tk::Temporizador> _guia_sy_job;
  double _guia_sy_meta = 0.0;

  // --- detail card
  std::shared_ptr<const nlohmann::ordered_json> _detalle_it;  // item whose card is open

 private:
  void _poll();
  void _ejecutar(std::function<std::function<void()>()> trabajo, app::FalloTrabajo err, bool silencioso,
                 app::Vigia dueno);
  void _eventos_ventana();

  std::unique_ptr<tk::Dueno> dueno_;
};
