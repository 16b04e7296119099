#include "app/ventana/app.h"

#include "app/almacen_config.h"
#include "catalogo/ventana/memoria.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "imagen/imagen.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "tv/ventana/barra_tv.h"
#include "deportes/ventana/pagina_guia.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "servicio/ventana/trailer.h"
#include "inicio/ventana/detalle.h"
#include "kuvo/ventana/mascota.h"
#include "ui/ajustes.h"
#include "ui/emergentes.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/supervision.h"
#include "servicio/ventana/actualizacion.h"
#include "servicio/ventana/acerca.h"
#include "tv/ventana/envio_tv.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/formato_imagen.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "app/ventana/rotas.h"
#include "catalogo/ventana/sesion.h"
#include "catalogo/sesion_reglas.h"
#include "deportes/hora_chile.h"
#include "inicio/ventana/inicio.h"
#include "mascaras/temas.h"
#include "plataforma/monitores.h"
#include "plataforma/reloj.h"
#include "red/http.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/escenas.h"
#include "ui/selector_tema.h"
#include "catalogo/ventana/navegacion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <tuple>

namespace {

// The setting "volumen" as a whole number: a decimal is cut toward zero, a text must hold a
// whole number (blanks around it allowed); anything else gives the default.
int volumen_de(const nlohmann::ordered_json& v) {
  if (v.is_number_integer()) return static_cast<int>(std::clamp<long long>(v.get<long long>(), INT_MIN, INT_MAX));
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    if (std::isfinite(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  if (v.is_string()) {
    std::string_view t = texto::recortar(v.get_ref<const std::string&>());
    if (t.starts_with('+')) t.remove_prefix(1);
    int n = 0;
    auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec == std::errc() && fin == t.data() + t.size() && !t.empty()) return n;
  }
  return 80;
}

}  // namespace

App::App() : dueno_(std::make_unique<tk::Dueno>()) {
  // Nothing to declare to the system on Linux; the root comes up hidden.
  if (!tk::iniciado()) tk::iniciar("KuvoTV");
  // Results queued while the window is built wait for its end (cola_lista_).
  despertador_ = std::make_unique<tk::Despertador>([this] { _vaciar_cola(); });
  cola_.al_poner(despertador_->timbre());
  tk::llamar({"wm", "withdraw", "."});
  // Scale, work area, panel factor.
  app::Area area = app::paso_escala(".");
  cerrando_ = false;
  tk::llamar({"wm", "title", ".", std::string(app::NOMBRE_APP)});
  // A close asked for while the window is being built waits for the end of the build: until
  // then the default answer would destroy the root under the code still building it.
  tk::llamar({"wm", "protocol", ".", "WM_DELETE_WINDOW", dueno_->script([this] { cierre_pedido_ = true; })});
  // A polite termination (the desktop logging out, Ctrl+C in a terminal) closes as the window's
  // close button does at that moment.
  senales_ = std::make_unique<tk::Senales>(std::initializer_list<int>{SIGTERM, SIGINT}, [] {
    const tk::Obj cierre = tk::llamar({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
    if (!cierre.str().empty()) tk::llamar({"uplevel", "#0", cierre});
  });
  int w = area.ancho() - 20, h = area.alto() - 20;
  tk::llamar({"wm", "geometry", ".",
              std::to_string(std::min(app::dp(1380), w)) + "x" + std::to_string(std::min(app::dp(820), h))});
  tk::llamar({"wm", "minsize", ".", std::min(app::dp(980), w), std::min(app::dp(600), h)});
  // The saved theme before anything is drawn (cfg does not exist yet).
  ui::poner_tema(temas::tema_guardado(app::CONFIG_FILE));
  tk::llamar({".", "configure", "-background", app::C["bg"]});
  splash_t0_ = plataforma::segundos_epoca();
  _mostrar_splash();
  // The font table and the main window's icon while it is still withdrawn: the splash needs
  // neither.
  _fuentes();
  _icono_ventana();
  estilos();
  // The settings, read once: the features read them from their first use on.
  cfg_ = std::make_unique<app::CfgPerfil>(_leer_config());
  // The Xtream server and the back end, before a feature keeps a copy: the environment, then
  // the settings file, then the built-in hosts that never resolve.
  for (auto [clave, entorno, destino] : {std::tuple{"servidor", "KUVO_SERVIDOR", &app::SERVIDOR},
                                         std::tuple{"backend", "KUVO_BACKEND", &app::BACKEND}}) {
    try {
      if (auto d = sesion::direccion_configurada(cfg_->get(clave), std::getenv(entorno), clave)) *destino = *d;
    } catch (const std::invalid_argument& e) {
      app::log_error(e.what());
    }
  }
  // The picture engine's module loads now that the splash is up, here and before any worker
  // can ask for a picture: a worker still opening it when a short run ends would hold the
  // loader's lock through the exit.
  imagen::preparar_motor();
  pool_ = std::make_unique<app::Pool>(4);
  pool_ficha_ = std::make_unique<app::Pool>(2);
  pool_muro_ = std::make_unique<app::Pool>(4);
  pool_esc_ = std::make_unique<app::Pool>(3);
  pool_trabajos_ = std::make_unique<app::Pool>(8);
  auto al_ui = [d = cola_.debil()](std::function<void()> f) { d.poner(std::move(f)); };
  auto agente = [this] { return ua_ok_.get(); };
  // The broken-cover saver waits on the window's timer, then writes on a pool.
  auto programar = [d = cola_.debil(), this](std::chrono::milliseconds ms, std::function<void()> f) {
    d.poner([this, ms, f = std::move(f)]() mutable {
      after(static_cast<int>(ms.count()), [this, f = std::move(f)] {
        if (pool_) pool_->enviar(f);
      });
    });
  };
  rotas_ = std::make_unique<app::Rotas>(app::DATOS_DIR, programar);
  imagenes_ = std::make_unique<app::CacheImagenes>(app::CacheImagenes::Config{
      app::DATOS_DIR / "caratulas", pool_.get(), pool_ficha_.get(), pool_muro_.get(), rotas_.get(), al_ui, agente, {}});
  escudos_ = std::make_unique<app::CacheEscudos>(app::CacheEscudos::Config{app::IMG_DIR, pool_esc_.get(), al_ui, agente, {}});
  ua_ok_ = app::UAS[0];
  cliente_http_ = std::make_unique<red::Cliente>();
  // The features, each in the order of its field.
  memoria_ = std::make_unique<Memoria>(*this);
  sesion_ = std::make_unique<Sesion>(*this);
  sesion_->usar_hora(hora_chile::de_ts);
  reproductor_ = std::make_unique<Reproductor>(*this);
  liberar_vlc_ = [r = reproductor_.get()] { r->liberar_vlc(); };
  supervision_ = std::make_unique<Supervision>(*this);
  senal_ = std::make_unique<SenalVivo>(*this);
  superficie_ = std::make_unique<Superficie>(*this);
  guia_ = std::make_unique<PaginaGuia>(*this);
  stats_ = std::make_unique<PaginaEstadisticas>(*this);
  navegacion_ = std::make_unique<Navegacion>(*this);
  detalle_ = std::make_unique<Detalle>(*this);
  esqueleto_ = std::make_unique<Esqueleto>(*this);
  selector_tema_ = std::make_unique<SelectorTema>(*this);
  lanzar_copia_ = &App::_lanzar_copia_de_verdad;
  controles_ = std::make_unique<Controles>(*this);
  emergentes_ = std::make_unique<Emergentes>(*this);
  recordatorios_ = std::make_unique<Recordatorios>(*this);
  barra_tv_ = std::make_unique<BarraTv>(*this);
  trailer_ = std::make_unique<Trailer>(*this);
  actualizacion_ = std::make_unique<Actualizacion>(*this);
  acerca_ = std::make_unique<Acerca>(*this);
  envio_tv_ = std::make_unique<EnvioTv>(*this);
  envio_tv_->al_enviar([b = barra_tv_.get()](const enviar_tv::TvEmparejado& tv, std::optional<control_tv::FotoTv> p) {
    b->viendo_seguir(tv, std::move(p));
  });
  detalle_->al_enviar_serie([e = envio_tv_.get()](const ItemCatalogo& it) { e->enviar_serie_al_tv(it); });
  pip_ = std::make_unique<Pip>(*this);
  multivista_ = std::make_unique<Multivista>(*this);
  emergentes_->conectar({
      .pip_abrir = [p = pip_.get()](Emergentes::ItemPtr it) { p->pip_abrir(std::move(it)); },
      .enviar_tv = [e = envio_tv_.get()](Emergentes::ItemPtr it) { e->ventana_enviar_tv(std::move(it)); },
      .multivista = [m = multivista_.get()](Emergentes::ItemPtr it) { m->multivista(std::move(it)); },
      .pip_intercambiar = [p = pip_.get()] { p->pip_intercambiar(); },
      .pip_modo_mover = [p = pip_.get()] { p->pip_modo_mover(); },
      .pip_cerrar = [p = pip_.get()] { p->pip_cerrar(); },
      .detener_casa = [e = envio_tv_.get()] { e->detener_casa_pedido(); },
      .pip_it = [p = pip_.get()] { return p->canal(); },
      .casa = [e = envio_tv_.get()] { return e->casa_nombre(); },
  });
  perfiles_ = std::make_unique<Perfiles>(*this);
  mascota_ = std::make_unique<Mascota>(*this);
  ajustes_ = std::make_unique<Ajustes>(*this);
  // The home page of the tree standing now answers a switch last, as the last feature made.
  eventos_.perfil_cambiado.escuchar([this](const CambioPerfil& c) {
    if (inicio_) inicio_->cambio_de_perfil(c);
  });
  // What the guide, the settings, the welcome and the sections tell the home page.
  eventos_.guia_llegada.escuchar([this] {
    if (inicio_ && navegacion_->seccion() == Seccion::inicio) inicio_->datos_nuevos();
  });
  eventos_.modo_inicio_cambiado.escuchar([this] {
    if (inicio_) inicio_->cambio_modo_inicio();
  });
  eventos_.animacion_cambiada.escuchar([this] {
    if (inicio_) inicio_->cambio_animacion();
  });
  eventos_.deportes_elegidos.escuchar([this] {
    if (inicio_) inicio_->refrescar_home();
  });
  eventos_.seccion_dejada.escuchar([this](Seccion dejada) {
    if (dejada == Seccion::inicio && inicio_) inicio_->ocultar();
  });
  eventos_.seccion_mostrada.escuchar([this](Seccion s) {
    if (s == Seccion::inicio && inicio_) inicio_->refrescar_home();
  });
  navegacion_->enganchar();
  cfg_->migrar_recordatorios();
  hora_chile::fijar_desfase_sync(cfg_->get("sync_desfase"));
  try {
    auto d = cfg_->get("hora_desfase_date");
    if (d.is_null() || (d.is_string() && d.get<std::string>().empty())) d = 0;
    hora_chile::fijar_desfase_date(d);
  } catch (...) {
    // A stored offset that does not read counts as none, as before it was first measured.
    hora_chile::fijar_desfase_date(0.0);
  }
  // Global hooks point at this window: a failure further on takes them out again, so that the
  // fatal-error path never runs one on a half-built window.
  struct Ganchos {
    bool quitar = true;
    ~Ganchos() {
      if (!quitar) return;
      hora_chile::instalar_persistir({});
      tk::al_error({});
    }
  } ganchos;
  // The clock learns on workers; the settings are touched on the UI thread only.
  hora_chile::instalar_persistir([d = cola_.debil(), this](double v) {
    d.poner([this, v] { cfg_->set("hora_desfase_date", v); });
  });
  auto sonidos = cfg_->get("sonidos", true);
  app::SONIDOS.activar(!sonidos.is_boolean() || sonidos.get<bool>());
  const auto aspecto = cfg_->get("aspecto", "auto");
  superficie_->leer_ajustes(formato_imagen::volumen_guardado(volumen_de(cfg_->get("volumen", 80))),
                           aspecto.is_string() ? aspecto.get<std::string>() : std::string("auto"));
  // The error hook, then the features' own set-up.
  tk::al_error([this](const std::string& m) { _tk_error(m); });
  esqueleto_->crear_ui();
  stats_->crear_pagina_stats();
  mascota_->arrancar();
  reproductor_->iniciar_vlc();
  controles_->atajos();
  cargar_campos();
  if (!avisos_inicio_.empty()) estado(avisos_inicio_);
  // Window events and activity times.
  _eventos_ventana();
  // Timers.
  dueno_->despues(60000, [this] { sesion_->tic_regreso(); });
  actualizacion_->limpiar_instaladores();
  cola_lista_ = true;
  despertador_->timbre()();
  dueno_->despues(500, [this] { supervision_->tick(); });
  dueno_->despues(250, [this] { sesion_->inicio(); });
  const double pasado = (plataforma::segundos_epoca() - splash_t0_) * 1000.0;
  dueno_->despues(std::max(0, static_cast<int>(app::SPLASH_MS - pasado)), [this] { _fin_splash(); });
  ganchos.quitar = false;
}

void App::_eventos_ventana() {
  auto propio = [](const tk::Evento& e) { return e.W == "."; };
  dueno_->enlazar(".", "<Configure>", [this](const tk::Evento& e) { superficie_->on_root_configure(e); }, false);
  dueno_->enlazar(".", "<Map>", [this](const tk::Evento& e) { superficie_->on_window_map(e); }, false);
  tk::llamar({"wm", "protocol", ".", "WM_DELETE_WINDOW", dueno_->script([this] { cerrar(); })});
  if (cierre_pedido_) after(0, [this] { cerrar(); });
  dueno_->enlazar(".", "<Unmap>", [this, propio](const tk::Evento& e) {
    if (propio(e)) emergentes_->mostrar_emergentes(false);
  });
  dueno_->enlazar(".", "<Map>", [this, propio](const tk::Evento& e) {
    if (propio(e)) emergentes_->mostrar_emergentes(true);
  });
  dueno_->enlazar(".", "<Map>", [this, propio](const tk::Evento& e) {
    if (propio(e) && inicio_) after(300, [this] {
        if (inicio_) inicio_->al_restaurar();
      });
  });
  dueno_->enlazar(".", "<Unmap>", [this, propio](const tk::Evento& e) {
    if (propio(e)) barra_tv_->viendo_parar();
  });
  dueno_->enlazar(".", "<Map>", [this, propio](const tk::Evento& e) {
    if (propio(e)) after(400, [this] { barra_tv_->viendo_alvolver(); });
  });
  // The keyboard leaving the main window for another of the program's windows comes with that
  // window's FocusIn: once both are handled, only a program without the keyboard has lost it.
  dueno_->enlazar(".", "<FocusOut>", [this](const tk::Evento&) { dueno_->en_reposo([this] { emergentes_->foco_perdido(); }); });
  dueno_->enlazar(".", "<FocusIn>", [this](const tk::Evento&) {
    emergentes_->emergentes_delante(true);
    sesion_->al_volver();
    _despertar_escena();
  });
  sesion_->marcar_despierto(plataforma::segundos_epoca());
  controles_->actividad(tk::Evento{});
  const auto actividad = [this](const tk::Evento& e) {
    controles_->actividad(e);
    _despertar_escena();
  };
  dueno_->enlazar("all", "<Motion>", actividad);
  // Tk runs only the most specific binding of a tag, and the popups and the controls bind
  // buttons 1 to 3 on "all" themselves: each button gets its own line so every press counts.
  for (const char* s : {"<ButtonPress>", "<Button-1>", "<Button-2>", "<Button-3>"}) dueno_->enlazar("all", s, actividad);
  // A key reaches the window's own tag before the controls stamp it.
  dueno_->enlazar(".", "<KeyPress>", [this](const tk::Evento&) { _despertar_escena(); });
  dueno_->enlazar(".", "<Map>", [this, propio](const tk::Evento& e) {
    if (propio(e)) _despertar_escena();
  });
}

void App::_despertar_escena() {
  // Once the event's own handlers have run, so that the home reads the state they left.
  if (escena_pedida_) return;
  escena_pedida_ = true;
  dueno_->en_reposo([this] {
    escena_pedida_ = false;
    if (inicio_) inicio_->despertar_escena();
  });
}

void App::poner_inicio(std::unique_ptr<Inicio> inicio) { inicio_ = std::move(inicio); }

const PaginaConexion* App::pagina_conexion() const {
  return esqueleto_ && esqueleto_->construido() ? &esqueleto_->conexion() : nullptr;
}

App::~App() {
  // No event reaches a feature that is going.
  eventos_ = {};
  if (trailer_) trailer_->al_cerrar_programa();
  // The player stops before the window it draws into goes (the program itself ends through
  // cerrar; this is a window of the tests going).
  // The box's and the cells' players are handed to the worker first, so that they end there.
  multivista_.reset();
  pip_.reset();
  if (reproductor_) reproductor_->liberar_vlc(std::chrono::seconds(20));
  if (actualizacion_) actualizacion_->cancelar_descarga();
  // Workers first, so that none is left holding the caches or the queue. A job that asks
  // for another while its pool winds down finds none and drops it.
  for (auto* p : {&pool_, &pool_ficha_, &pool_muro_, &pool_esc_}) p->reset();
  std::unique_ptr<app::Pool> trabajos;
  {
    std::lock_guard lock(trabajos_mtx_);
    trabajos = std::move(pool_trabajos_);
  }
  trabajos.reset();
  hora_chile::instalar_persistir({});
  tk::al_error({});
  // A later window of the same process (tests) starts from the palette the first one found.
  ui::poner_tema(temas::DEFECTO);
  app::C = app::paleta_inicial();
  selector_tema_.reset();
  dueno_->soltar();
  try {
    for (const auto& hijo : tk::llamar({"winfo", "children", "."}).elementos()) tk::llamar({"destroy", hijo});
    tk::llamar({"wm", "protocol", ".", "WM_DELETE_WINDOW", ""});
    tk::llamar({"wm", "withdraw", "."});
    // A withdrawn window is still on the display: under the program's title, a later copy's
    // window would be taken for it. Both reach the display now, not at the next event.
    tk::llamar({"wm", "title", ".", tk::llamar({"winfo", "name", "."})});
    tk::enviar_a_la_pantalla();
  } catch (...) {
    // Closing: whatever is left of the window goes with the process.
  }
}

tk::Temporizador App::after(int ms, std::function<void()> f) { return dueno_->despues(ms, std::move(f)); }

void App::mainloop() { tk::bucle(); }

const app::Cuenta& App::cuenta() const {
  static const app::Cuenta ninguna;
  return sesion_ ? sesion_->credenciales() : ninguna;
}

std::string App::limpiar(std::string_view texto) const {
  auto [user, pwd] = cuenta().par();
  return app::limpiar(texto, user, pwd);
}

void App::_tk_error(const std::string& detalle_) {
  try {
    // Inside the binding's handler the failed callback's exception is still being handled.
    std::string txt = limpiar(std::current_exception() ? app::detalle_excepcion() : detalle_);
    app::log_error(txt);
    app::guardar_reporte(txt, navegacion_ ? palabra(navegacion_->seccion()) : std::string_view());
  } catch (...) {
    // The error handler itself failed (no log, no disk): the status line below still tells.
  }
  try {
    estado("Ocurrió un error inesperado. Detalle en errores.log");
  } catch (...) {
    // The window is going: there is no status line to tell anymore.
  }
}

void App::_vaciar_cola() {
  if (!cola_lista_ || cerrando_) return;
  while (auto tarea = cola_.tomar()) {
    try {
      (*tarea)();
    } catch (...) {
      log_exc();
    }
  }
}
