/*
 * Asks the service for an announced update after each sign-in, shows it in a notice or a download
 * window, and hands the downloaded file to the installer. The answer passes through
 * _revisar_actualizacion, which fills act_ and picks the window; the download window then runs
 * _iniciar, whose job ends in _terminado and _lanzar, or in _fallo, which offers a retry. Both
 * windows share act_win_ and ventana_dueno_, so _cerrar_ventana has to run before either is built.
 * The worker shares only the Intento flags with the UI, and each late step asks _vigente before it
 * touches a widget.
 */
#include "servicio/ventana/actualizacion.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "app/ventana/caja_modal.h"
#include "app/ventana/escala.h"
#include "deportes/hora_chile.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/reproductor.h"
#include "servicio/servicio.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/dialogo_act.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

using tk::Obj;
using actualizador::InfoActualizacion;

namespace {

// Shown when the download or the copy fails with something other than an ActError; an ActError
// brings its own text to the window.
const std::string M_DESCARGA = "No se pudo descargar la actualización.\nRevisa tu internet e intenta de nuevo.";
const std::string M_INICIO = "No se pudo iniciar la instalación.";
const std::string M_INSTALANDO =
    "Instalando… verás el avance en una ventana y Kuvo TV se abrirá sola al terminar.";
// Progress reports sent to the UI at most this often, in bytes, besides the last one.
constexpr std::int64_t PASO_AVANCE = 256 * 1024;


// Builds the value kept in "aviso_act". Version 2.1 on day 5 of month 3 ends in "-03-05" after
// "2.1|" and the year; the zero padding gives a day one single spelling, which matters because
// _aviso_debido compares whole strings.
std::string marca(const std::string& version) {
  const auto d = hora_chile::hoy();
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return version + "|" + b;
}

// Derives the install prefix from the path of the running executable. An unreadable link gives no
// prefix, and _lanzar passes that on to instalar as it is.
std::optional<actualizador::fs::path> prefijo() {
  std::error_code ec;
  const auto exe = actualizador::fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return actualizador::prefijo_instalado(exe);
}

std::string cabecera(const std::string& top, const std::string& titulo, const std::string& color) {
  const std::string cab = top + ".cab";
  tk::llamar({"frame", Obj(cab), "-bg", Obj(app::C["bg3"]), "-height", app::dp(40)});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  // Without this the frame would shrink to fit its label and lose the fixed height set above.
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  tk::llamar({"label", Obj(cab + ".t"), "-text", Obj(titulo), "-font", Obj(app::F["bold"]), "-fg", Obj(color), "-bg",
              Obj(app::C["bg3"])});
  tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
  return cab;
}

std::shared_ptr<ui::Btn> boton(const std::string& padre, const std::string& texto, bool rojo, int padx,
                               std::function<void()> accion) {
  ui::Btn::Opciones o;
  // accion is empty after this move, so the keyboard binding below has to take the action from
  // o.command.
  o.command = std::move(accion);
  o.bg = app::C[rojo ? "rojo" : "bg3"];
  o.hover = app::C[rojo ? "rojo_h" : "line"];
  o.fg = app::C[rojo ? "sobre" : "blanco"];
  o.font = app::F["bold"];
  o.padx = padx;
  auto b = ui::Btn::crear(padre, texto, o);
  // Tab reaches it, Return or Space presses it.
  ui::hacer_accesible(b->ruta(), o.command);
  return b;
}

}  // namespace

// What the worker hands back to the UI thread. The callback in _iniciar tells success from failure
// by copia alone, so a failure must leave it empty.
struct Actualizacion::Resultado {
  std::string copia;  // the verified private copy; empty on failure
  std::string error;
};

// Sign-out only drops act_: a download window already open goes on with its own copy in info_,
// while a notice still waiting its turn finds no record and does not open.
Actualizacion::Actualizacion(App& app) : app_(app) {
  app.eventos().sesion_abierta.escuchar([this](std::string_view) { pedir_anuncio(); });
  app.eventos().sesion_cerrada.escuchar([this] { olvidar(); });
}

Actualizacion::~Actualizacion() { cancelar_descarga(); }

// est_ exists only while a download window is open, so with the notice or with no window there is
// nothing to stop.
void Actualizacion::cancelar_descarga() {
  if (est_) est_->cancel = true;
}

void Actualizacion::limpiar_instaladores() {
  if (!app::ACTUALIZADOR || !app_.pool()) return;
  app_.pool()->enviar([] { actualizador::limpiar(); });
}

void Actualizacion::pedir_anuncio() {
  if (!app::ACTUALIZADOR) return;
  revisando_ = true;
  // The settings' update row tells the check's state as it goes.
  const auto contestada = [this] {
    // Cleared before the listener runs, so that a listener reading revisando() sees the check as
    // finished. The outcome fields are set earlier still, before contestada is called.
    revisando_ = false;
    if (al_revisar_) al_revisar_();
  };
  // The address is read here, on the calling thread, and travels inside the job, which therefore
  // touches no member. An empty answer counts as a failed check, just like an error.
  app_.ejecutar([url = servicio::URL_SERVICIO()] { return servicio::version(url); },
                [this, contestada](std::optional<app::Json> r) {
                  if (r) _revisar_actualizacion(*r);
                  else revision_fallida_ = true;
                  contestada();
                },
                [this, contestada](const std::string&) {
                  revision_fallida_ = true;
                  contestada();
                },
                true, app::Vigia(vida_));
}

// The two failure exits leave act_ and revisada_ untouched, so an update found earlier stays
// pending when a later check cannot be made. Past them the check counts as answered, even if its
// announcement is missing or rejected, and act_ is replaced, possibly by nothing.
void Actualizacion::_revisar_actualizacion(const nlohmann::ordered_json& respuesta) {
  if (!app::ACTUALIZADOR) return;
  if (!respuesta.is_object()) {
    revision_fallida_ = true;
    return;
  }
  if (const auto s = respuesta.find("sin_conexion"); s != respuesta.end() && app::json_verdadero(*s)) {
    revision_fallida_ = true;
    return;
  }
  revision_fallida_ = false;
  revisada_ = hora_chile::ahora_ts();
  std::optional<InfoActualizacion> info;
  try {
    const auto act = respuesta.find("actualizacion");
    const auto clave = app_.cfg()->get("clave_act");
    // A missing announcement goes in as a null value. The key comes from the setting when that is
    // a non-empty string, otherwise from the built-in default. An exception here is logged and
    // treated as no update.
    info = actualizador::revisar(act == respuesta.end() ? nlohmann::ordered_json() : *act,
                                 clave.is_string() && !clave.get<std::string>().empty()
                                     ? clave.get<std::string>()
                                     : std::string(actualizador::CLAVE_ACT_DEFECTO),
                                 plataforma::segundos_epoca());
  } catch (...) {
    app_.log_exc();
    info.reset();
  }
  // Stored before any window is chosen, because the queued notice below reads act_ and not this
  // local.
  act_ = info;
  if (!info) return;
  // Listeners are told before the window opens. An optional download in progress is replaced and
  // cancelled by this call; a mandatory window already open stays as it is.
  if (info->obligatoria) {
    app_.eventos().actualizacion_obligatoria.avisar();
    ventana_actualizacion(*info, true);
    return;
  }
  if (!_aviso_debido(*info)) return;
  // It waits its turn among the windows of the start, and counts as seen once it is answered.
  app_.emergentes()->en_turno([this, v = std::weak_ptr<int>(vida_), version = info->version]() -> std::string {
    // The turn may come much later, so everything is checked again: the object may be gone, the
    // user signed out, or a newer check may have changed the version or made it mandatory. The
    // lifetime test must come first, since the others read members. An empty path means that no
    // window was opened.
    if (v.expired() || !act_ || act_->version != version || act_->obligatoria || !_aviso_debido(*act_)) return {};
    _aviso_actualizacion(InfoActualizacion(*act_));
    return act_win_;
  });
}

// With "2.1|" and today's date stored, 2.1 is not due again today, but is due tomorrow, and 2.2 is
// due at once. A setting that is not a string counts as never seen.
bool Actualizacion::_aviso_debido(const InfoActualizacion& info) const {
  const auto visto = app_.cfg()->get("aviso_act");
  return !(visto.is_string() && visto.get<std::string>() == marca(info.version)) && (act_win_.empty() || !tk::existe(act_win_));
}

bool Actualizacion::act_obligatoria_visible() const { return obligatoria_ && ventana_abierta(); }

// The stored name alone is not enough, since the window can be destroyed without passing through
// _cerrar_ventana; Tk is asked as well.
bool Actualizacion::ventana_abierta() const { return !act_win_.empty() && tk::existe(act_win_); }

// Also called with nothing open, as the first step of building a window. The flag is raised before
// est_ is released because the worker holds its own reference to the same Intento and would
// otherwise never learn of the close.
void Actualizacion::_cerrar_ventana() {
  if (est_) est_->cancel = true;
  est_.reset();
  const std::string w = act_win_;
  // Cleared before the window is destroyed, so that callbacks comparing act_win_ with their own
  // window already find it closed.
  act_win_.clear();
  obligatoria_ = false;
  // Its callbacks go once the running one has returned: this may be one of them.
  if (ventana_dueno_) app_.after(0, [viejo = std::shared_ptr<tk::Dueno>(std::move(ventana_dueno_))] {});
  if (!w.empty() && tk::existe(w)) {
    tk::llamar_si_vive({"destroy", Obj(w)});
  }
  // A theme held back while it was open comes now, unless another window waits.
  app_.aplicar_tema_pendiente();
}

void Actualizacion::_aviso_actualizacion(const InfoActualizacion& info) {
  // Both update windows use the same Tk name, so the previous one must be gone before this one is
  // created.
  _cerrar_ventana();
  const std::string caja = app::caja_modal(app_, ".dialogo_act", 480, 250, [&](const std::string& w) {
    act_win_ = w;
    ventana_dueno_ = std::make_unique<tk::Dueno>();
    // Holds copies of the path and the record, since it runs after the builder has returned.
    // Closing, postponing and accepting all come through here, so each of them counts as an
    // answer.
    auto cerrar_aviso = [this, w, info](bool abrir) {
      // After the first answer act_win_ is empty, and a second one does nothing.
      if (act_win_ != w) return;
      // Answered: not announced again today.
      app_.cfg()->set("aviso_act", marca(info.version));
      app_.guardar_config();
      _cerrar_ventana();
      if (abrir) ventana_actualizacion(info, false);
    };
    tk::llamar({"wm", "protocol", Obj(w), "WM_DELETE_WINDOW", ventana_dueno_->script([cerrar_aviso] { cerrar_aviso(false); })});
    cabecera(w, "↓ NUEVA VERSIÓN DISPONIBLE", app::C["blanco"]);
    std::string texto = std::string(app::NOMBRE_APP) + " " + info.version + " está lista.";
    if (const std::string n = ui::notas_act(info); !n.empty()) texto += "\n\n" + n;
    tk::llamar({"label", Obj(w + ".msg"), "-text", Obj(texto), "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["t2"]),
                "-bg", Obj(app::C["bg2"]), "-justify", "left", "-anchor", "w", "-wraplength", app::dp(420)});
    const std::string pie = w + ".pie";
    tk::llamar({"frame", Obj(pie), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(pie), "-side", "bottom", "-fill", "x", "-padx", 20, "-pady", Obj::lista({0, 18})});
    tk::llamar({"pack", Obj(w + ".msg"), "-fill", "both", "-expand", 1, "-padx", 25, "-pady", 15});
    // Widgets packed to the right fill from the edge inwards, so this button ends up rightmost and
    // the next one to its left.
    auto luego = boton(pie, "Más tarde", false, 18, [cerrar_aviso] { cerrar_aviso(false); });
    tk::llamar({"pack", Obj(luego->ruta()), "-side", "right", "-padx", Obj::lista({10, 0})});
    auto ahora = boton(pie, "Actualizar ahora", true, 18, [cerrar_aviso] { cerrar_aviso(true); });
    tk::llamar({"pack", Obj(ahora->ruta()), "-side", "right"});
    // The keyboard starts on the default button, so that Return updates.
    return app::TeclasCaja([cerrar_aviso] { cerrar_aviso(true); }, [cerrar_aviso] { cerrar_aviso(false); }, ahora->ruta());
  });
  ui::ajustar_alto(app_, caja);
}

void Actualizacion::abrir_pendiente() {
  // A copy: the window may outlive a later check that replaces the record.
  if (act_) ventana_actualizacion(InfoActualizacion(*act_), act_->obligatoria);
}

void Actualizacion::ventana_actualizacion(const InfoActualizacion& info, bool obligatoria) {
  if (!act_win_.empty() && tk::existe(act_win_)) {
    // Holds for another mandatory update too: the running download is not restarted by a repeated
    // check.
    if (obligatoria_) return;
  }
  // The window it replaces stops its download too.
  _cerrar_ventana();
  const std::string caja = app::caja_modal(app_, ".dialogo_act", 480, 330, [&](const std::string& w) {
    act_win_ = w;
    obligatoria_ = obligatoria;
    // Retries read this copy, so they fetch the update the window announces even if act_ has
    // changed since.
    info_ = info;
    // A fresh Intento has gen 0, while attempt numbers start at 1, so no report can match before
    // _iniciar runs.
    est_ = std::make_shared<Intento>();
    ventana_dueno_ = std::make_unique<tk::Dueno>();
    auto salir = [this] {
      if (est_) est_->cancel = true;
      app_.cerrar();
    };
    auto cancelar = [this, w] {
      if (act_win_ == w) _cerrar_ventana();
    };
    if (obligatoria) {
      tk::llamar({"wm", "protocol", Obj(w), "WM_DELETE_WINDOW", ventana_dueno_->script(salir)});
    } else {
      tk::llamar({"wm", "protocol", Obj(w), "WM_DELETE_WINDOW", ventana_dueno_->script(cancelar)});
    }
    if (obligatoria)
      cabecera(w, "⚠ ACTUALIZACIÓN IMPORTANTE", app::C["error"]);
    else
      cabecera(w, "↓ ACTUALIZAR KUVO TV", app::C["blanco"]);

    // Bottom first, so that long notes cannot push the buttons out.
    const std::string pie = w + ".pie", cuerpo = w + ".cuerpo";
    tk::llamar({"frame", Obj(pie), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(pie), "-side", "bottom", "-fill", "x", "-padx", 20, "-pady", Obj::lista({8, 16})});
    tk::llamar({"frame", Obj(cuerpo), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(cuerpo), "-fill", "both", "-expand", 1, "-padx", 25, "-pady", Obj::lista({14, 0})});
    tk::llamar({"label", Obj(cuerpo + ".v"), "-text", Obj(std::string(app::NOMBRE_APP) + " " + info.version), "-font",
                Obj(app::F["bold"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(cuerpo + ".v")});
    if (obligatoria) {
      tk::llamar({"label", Obj(cuerpo + ".o"), "-text", "Esta actualización es necesaria para seguir usando Kuvo TV.",
                  "-font", Obj(app::F["small"]), "-fg", Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"]), "-wraplength",
                  app::dp(430)});
      tk::llamar({"pack", Obj(cuerpo + ".o"), "-pady", Obj::lista({4, 0})});
    }
    if (const std::string n = ui::notas_act(info); !n.empty()) {
      tk::llamar({"label", Obj(cuerpo + ".n"), "-text", Obj(n), "-font", Obj(app::F["small"]), "-fg",
                  Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"]), "-justify", "left", "-anchor", "w", "-wraplength",
                  app::dp(430)});
      tk::llamar({"pack", Obj(cuerpo + ".n"), "-fill", "x", "-pady", Obj::lista({10, 0})});
    }
    lbl_est_ = cuerpo + ".est";
    tk::llamar({"label", Obj(lbl_est_), "-text", "", "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["blanco"]), "-bg",
                Obj(app::C["bg2"]), "-justify", "center", "-wraplength", app::dp(430)});
    // Packed to the bottom before the bar, which places the text under it.
    tk::llamar({"pack", Obj(lbl_est_), "-side", "bottom", "-pady", Obj::lista({0, 8})});
    barra_ = cuerpo + ".barra";
    tk::llamar({"canvas", Obj(barra_), "-height", 10, "-bg", Obj(app::C["bg3"]), "-highlightthickness", 0, "-bd", 0});
    tk::llamar({"pack", Obj(barra_), "-side", "bottom", "-fill", "x", "-pady", Obj::lista({0, 8})});
    tk::llamar({barra_, "create", "rectangle", 0, 0, 0, 10, "-fill", Obj(app::C["azul"]), "-outline", "", "-tags",
                "relleno"});

    // The two lambdas have different types, so the conditional needs both converted to
    // std::function.
    auto principal = boton(pie, obligatoria ? "Salir" : "Cancelar", false, 20, obligatoria ? std::function<void()>(salir)
                                                                                            : std::function<void()>(cancelar));
    btn_ = principal->ruta();
    tk::llamar({"pack", Obj(btn_), "-side", "right"});
    // Created but not packed: _fallo shows it and _iniciar hides it again.
    auto reintentar = boton(pie, "Reintentar", true, 20, [this, w] {
      if (act_win_ == w) _iniciar();
    });
    btn_reint_ = reintentar->ruta();
    // The download starts by itself and its only button cancels it: the keyboard stays on the
    // window, so that a second Return does not stop what the first one started. A required
    // update has no Escape: the user updates or leaves.
    return app::TeclasCaja(app::TeclaCaja::ninguna(), obligatoria ? app::TeclaCaja::ninguna() : app::TeclaCaja(cancelar), w);
  });

  // The height is measured with the installing sentence in place and the label is then emptied, so
  // the window already has room for that text when _terminado shows it.
  tk::llamar({lbl_est_, "configure", "-text", Obj(M_INSTALANDO)});
  ui::ajustar_alto(app_, caja);
  tk::llamar({lbl_est_, "configure", "-text", ""});
  // The windows of the start still to come wait for it (the face chooser after "Actualizar
  // ahora"), as they wait for each other.
  app_.emergentes()->ocupar_turno(caja);
  // The timer belongs to the window's owner object and goes with it, so a window closed at once
  // starts no download.
  ventana_dueno_->despues(100, [this, caja] {
    if (act_win_ == caja) _iniciar();
  });
}

// Decides whether a report of attempt g may still act. If attempt 3 fails and a retry starts
// attempt 4, anything late from 3 is dropped. est_ is tested first because it is null when no
// download window is open.
bool Actualizacion::_vigente(int g) const {
  return est_ && !act_win_.empty() && tk::existe(act_win_) && !est_->cancel && est_->gen == g;
}

// color is a key of the palette app::C, such as "blanco" or "error", not a colour value.
void Actualizacion::_estado(const std::string& texto, const char* color) {
  if (tk::existe(lbl_est_)) tk::llamar({lbl_est_, "configure", "-text", Obj(texto), "-fg", Obj(app::C[color])});
}

void Actualizacion::_iniciar() {
  if (!est_) return;
  // Numbers never repeat across windows, so a replaced window's late reports never match.
  const int g = ++intentos_;
  // Must be set before the job is sent: a worker that found another number would take itself for
  // cancelled.
  est_->gen = g;
  // On the first attempt the button is not packed, and Tk ignores the request.
  tk::llamar({"pack", "forget", Obj(btn_reint_)});
  _estado("Descargando…", "blanco");
  tk::llamar({barra_, "coords", "relleno", 0, 0, 0, 10});
  // The worker's own reference keeps the flags alive after _cerrar_ventana resets est_.
  auto est = est_;
  // Called on the worker: it only posts to the UI queue, through a weak handle, and the lifetime
  // is tested when the posted call runs on the UI thread.
  const auto avisar = [d = app_.q().debil(), this, g, vida = std::weak_ptr<int>(vida_)](std::int64_t b, std::int64_t t) {
    d.poner([this, g, b, t, vida] {
      if (!vida.expired()) _progreso(g, b, t);
    });
  };
  app_.ejecutar(
      [this, info = info_, est, g, avisar] {
        Resultado r;
        std::int64_t ultimo = -1;
        const auto progreso = [&](std::int64_t b, std::int64_t t) {
          // The first report passes because ultimo is negative, and the last because b equals t.
          // With pieces of 100000 bytes and a step of 262144, reports go out at 100000 and 400000;
          // 200000 and 300000 are skipped.
          if (b == t || ultimo < 0 || b - ultimo >= PASO_AVANCE) {
            ultimo = b;
            avisar(b, t);
          }
        };
        const auto cancelado = [&] { return est->cancel.load() || est->gen.load() != g; };
        try {
          const auto ruta = actualizador::descargar(info, progreso, cancelado);
          // Catches a cancel that arrives after the last piece, before the copy is prepared. The
          // text does not reach the window, since the same flags make _vigente false in _fallo.
          if (cancelado()) throw actualizador::ActError("Descarga cancelada.");
          r.copia = actualizador::preparar(ruta, info).string();
        } catch (const actualizador::ActError& e) {
          r.error = e.what();
        } catch (...) {
          app_.log_exc();
          r.error = M_DESCARGA;
        }
        // Failures of the download and the copy travel as a normal result, so that _fallo gets
        // their text along with the attempt number.
        return std::make_shared<const Resultado>(std::move(r));
      },
      [this, g](std::shared_ptr<const Resultado> r) {
        if (r->copia.empty())
          _fallo(g, r->error);
        else
          _terminado(g, r->copia);
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

void Actualizacion::_progreso(int g, std::int64_t b, std::int64_t t) {
  if (!_vigente(g)) return;
  const int ancho = tk::llamar({"winfo", "width", Obj(barra_)}).entero();
  // A bar 400 pixels wide with 50 of 200 bytes received is filled to 100. The lower bound of 1
  // avoids a division by zero when the total is 0.
  const double x = ancho * (static_cast<double>(b) / static_cast<double>(std::max<std::int64_t>(t, 1)));
  tk::llamar({barra_, "coords", "relleno", 0, 0, x, 10});
  _estado(actualizador::megas(b) + " de " + actualizador::megas(t) + " MB", "blanco");
}

void Actualizacion::_fallo(int g, const std::string& mensaje) {
  if (!_vigente(g)) return;
  _estado(mensaje, "error");
  // The attempt stays current, so the retry button works. Tk accepts -after only with a packed
  // widget, so btn_ must be showing at this point.
  tk::llamar({"pack", Obj(btn_reint_), "-side", "right", "-padx", Obj::lista({0, 10}), "-after", Obj(btn_)});
}

void Actualizacion::_terminado(int g, const std::string& copia) {
  if (!_vigente(g)) return;
  // The button goes away for the pause before the install, but closing the window still works: it
  // drops the timer below, and _lanzar checks the attempt once more.
  tk::llamar({"pack", "forget", Obj(btn_)});
  const int ancho = tk::llamar({"winfo", "width", Obj(barra_)}).entero();
  tk::llamar({barra_, "coords", "relleno", 0, 0, ancho, 10});
  _estado(M_INSTALANDO, "blanco");
  ventana_dueno_->despues(1500, [this, g, copia] { _lanzar(g, copia); });
}

void Actualizacion::_lanzar(int g, const std::string& copia) {
  if (!_vigente(g)) return;
  try {
    actualizador::instalar(copia, prefijo());
  } catch (const actualizador::ActError& e) {
    // _terminado hid this button; it has to be back before _fallo places the retry button next to
    // it.
    tk::llamar({"pack", Obj(btn_), "-side", "right"});
    _fallo(g, e.what());
    return;
  } catch (...) {
    app_.log_exc();
    tk::llamar({"pack", Obj(btn_), "-side", "right"});
    _fallo(g, M_INICIO);
    return;
  }
  // Reached only when instalar returned without throwing; after a failure the program stays open
  // for a retry.
  app_.cerrar();
}
