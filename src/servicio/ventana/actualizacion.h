// The update windows: the check after each sign-in, the notice of an optional update and the
// download window.
//
// After each sign-in the back end is asked for the announcement ({"accion": "version"}) in a
// silent job; the answer's `actualizacion` is checked by actualizador::revisar with the
// public key of the setting "clave_act". The validated record stays as the pending update
// until the next check or the sign-out. A mandatory one stops playback and opens the
// download window at once (on every check); an optional one opens the notice at most once a
// Chile day per version (the household setting "aviso_act" = "<version>|<yyyy-mm-dd>",
// written when the user answers the notice), and never while an update window is open. The
// notice waits its turn among the windows of the start (Emergentes::en_turno), and a download
// window takes the turn when it is free, so that the start windows still to come wait for it.
//
// The download window runs one attempt at a time on a job worker: download, then the private
// verified copy; its progress comes back through the UI queue. Each attempt has a number
// (gen); a retry, a cancel or a replacement of the window raises the cancel flag or the
// number, which the worker reads before every piece, so the old attempt stops, and whatever
// it still reports is dropped. Once ready, the window shows the installing sentence for
// 1.5 s, starts the installer and closes the program. A mandatory window is never replaced
// and no key closes it; "Salir" closes the program.
//
// Owns: the pending update (act_), the open update window (act_win_) and its attempt state.
// Calls: App::ejecutar, App::q(), App::cerrar, Reproductor::detener, Emergentes (placement, the
// start windows' turn).
// UI thread only, but for the attempt state, which the worker reads.
#pragma once

#include "servicio/actualizador.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

class App;

namespace tk {
class Dueno;
}

class Actualizacion {
 public:
  explicit Actualizacion(App& app);
  ~Actualizacion();
  Actualizacion(const Actualizacion&) = delete;
  Actualizacion& operator=(const Actualizacion&) = delete;

  // Asks the back end for the announcement and checks the answer on the UI thread.
  void pedir_anuncio();
  // Opens the download window (does nothing while a mandatory one is open).
  void ventana_actualizacion(const actualizador::InfoActualizacion& info, bool obligatoria);

  // The update found by the last check, or none.
  const std::optional<actualizador::InfoActualizacion>& pendiente() const { return act_; }
  // The update window open now ("" when none), and whether it is the mandatory one.
  const std::string& ventana() const { return act_win_; }
  bool act_obligatoria_visible() const;
  // An update window (the notice or a download) is open.
  bool ventana_abierta() const;
  // The download window of the pending update, as mandatory as it was announced; nothing
  // without one.
  void abrir_pendiente();
  // The last check: whether it could not be made, and when (Chile epoch seconds) the last one
  // that got its answer was, if any in this run.
  bool revision_fallida() const { return revision_fallida_; }
  // A check has been asked and has not answered yet.
  bool revisando() const { return revisando_; }
  // `f` runs each time a check answers or fails (the settings redraw their row).
  void al_revisar(std::function<void()> f) { al_revisar_ = std::move(f); }
  std::optional<double> revisada() const { return revisada_; }
  // Sign-out: the pending update is forgotten.
  void olvidar() { act_.reset(); }
  // Removes old installers on a worker; once, at start.
  void limpiar_instaladores();
  // The program is closing: a running download stops at its next piece.
  void cancelar_descarga();

 private:
  friend struct ActualizacionPorDentro;  // the tests reach its own steps
  // The check of a back-end answer: an object that may carry `actualizacion` and `sin_conexion`.
  void _revisar_actualizacion(const nlohmann::ordered_json& respuesta);
  struct Intento {
    std::atomic<bool> cancel{false};  // UI thread writes, worker reads
    std::atomic<int> gen{0};          // UI thread writes, worker reads
  };
  struct Resultado;

  void _aviso_actualizacion(const actualizador::InfoActualizacion& info);
  // The notice of `info` is neither seen today nor hidden by an update window open now.
  bool _aviso_debido(const actualizador::InfoActualizacion& info) const;
  void _cerrar_ventana();
  void _iniciar();
  bool _vigente(int g) const;
  void _progreso(int g, std::int64_t b, std::int64_t t);
  void _fallo(int g, const std::string& mensaje);
  void _terminado(int g, const std::string& copia);
  void _lanzar(int g, const std::string& copia);
  void _estado(const std::string& texto, const char* color);

  App& app_;
  std::optional<actualizador::InfoActualizacion> act_;
  bool revision_fallida_ = false;
  bool revisando_ = false;
  std::function<void()> al_revisar_;
  std::optional<double> revisada_;
  std::string act_win_;       // the open notice or download window, "" when none
  bool obligatoria_ = false;  // of the open download window
  // The open download window: its record, attempt state and widgets.
  actualizador::InfoActualizacion info_;
  std::shared_ptr<Intento> est_;
  int intentos_ = 0;
  std::string lbl_est_, barra_, btn_, btn_reint_;
  std::unique_ptr<tk::Dueno> ventana_dueno_;  // the open window's callbacks and timers
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
