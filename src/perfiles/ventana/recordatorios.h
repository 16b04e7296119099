// Match reminders in the main window, owned by App as `recordatorios`: the marks of the active
// profile (the settings key "recordatorios"), the tick and its notices (a band over the
// playing video, else a toast), the own-team and daily notices, the toast stack, the
// reminders window, the timers left at close and removed at the next start, and the way a
// reminder key handed over by another start opens its match in the guide.
//
// Neighbours: the guide and the home cards mark with rec_alternar and paint with rec_activo; a
// notice opens the guide on its day or its match's row. UI thread, except the timer work, which
// runs on the core's pool and comes back through `q()`.
#pragma once

#include "tk/tk.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class App;

namespace plataforma {
class HiloSuelto;
}
namespace relevancia {
struct EntradaAviso;
}

class Recordatorios {
 public:
  explicit Recordatorios(App& app);
  ~Recordatorios();
  Recordatorios(const Recordatorios&) = delete;
  Recordatorios& operator=(const Recordatorios&) = delete;

  // --- marks
  static std::string rec_clave(std::chrono::year_month_day dia, const std::string& hora, const std::string& ev);
  bool rec_activo(const std::string& k) const;
  // Marks or unmarks the match and says so in the status line; true when now marked.
  bool rec_alternar(const std::string& k, const std::string& ev);
  // The marks, the team or the profile changed: the next tick is set for what is now due.
  void despertar();

  // --- notices
  // A toast for a neighbour's notice: `boton` only closes it.
  void avisar(const std::string& titulo, const std::string& sub, const std::string& boton, int seg,
              const std::string& etiqueta) {
    _toast(titulo, sub, boton, [] {}, seg, etiqueta);
  }
  const std::vector<std::string>& toasts() const { return toasts_; }
  void ventana_recordatorios();

  // --- closed-program reminders and the hand-off
  // At close: plans every profile's marks and makes their timers on a thread of its own,
  // which the close waits for at most ESPERA_CIERRE; nullopt when there is nothing to do.
  std::optional<plataforma::HiloSuelto> dejar_avisos();
  static constexpr std::chrono::milliseconds ESPERA_CIERRE{4000};
  void borrar_avisos_cerrado();
  // The settings window's switches of the closed-program and daily notices.
  void alternar_aviso_cerrado() { _alternar_aviso_cerrado(); }
  void alternar_aviso_diario() { _alternar_aviso_diario(); }
  // The program restarts itself: this close leaves no timers.
  void sin_tareas(bool si) { sin_tareas_ = si; }
  void abrir_evento_guia(const std::string& clave);

 private:
  friend struct RecordatoriosPorDentro;  // the tests reach its own steps
  void _recordar_tic();
  bool _avisos_de_equipo() const;
  void _armar_tic();
  void _avisar_partido(const std::string& ev, const std::string& hora, int faltan, const std::string& clave);
  void _parpadear_barra();
  void _aviso_equipo();
  std::vector<relevancia::EntradaAviso> _entradas_hoy();
  void _aviso_diario();
  void _alternar_aviso_diario();
  std::string _toast(const std::string& titulo, const std::string& sub, const std::string& boton,
                     std::function<void()> accion, int seg = 45, const std::string& etiqueta = "🔔 RECORDATORIO");
  void _toast_colocar();
  bool _app_activa() const;
  void _alternar_aviso_cerrado();
  void _abrir_guia_hoy(bool traer);
  // The main window brought to the front, its taskbar flag taken away.
  void _traer();
  void _decir_una_vez();
  // No user manager answered: the sentence waits until a match is marked.
  void _sin_gestor();
  std::shared_ptr<tk::Foto> _logo();

  App& app_;
  tk::Dueno dueno_;
  tk::Temporizador tic_;  // none while nothing can be due
  bool tic_hecho_ = false;  // the first tick has come: changes may set the next one
  std::vector<std::string> toasts_;  // oldest first; may list closed windows until pruned
  int n_toast_ = 0;
  std::set<std::string> equipo_avisados_;
  bool sin_tareas_ = false;
  bool fallo_dicho_ = false;  // the sentence about timers was shown in this run
  bool sin_gestor_ = false;   // no user manager answered at start
  std::shared_ptr<tk::Foto> logo_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
