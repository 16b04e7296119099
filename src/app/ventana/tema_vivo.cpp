// The theme in use and its changes while the program runs: the chooser, the live change with
// its hold while something is watched or a window waits for the user, and the restart that a
// failed change falls back on.
#include "app/ventana/app.h"

#include "app/almacen_config.h"
#include "app/config.h"
#include "app/registro.h"
#include "mascaras/temas.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "plataforma/procesos.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "servicio/ventana/actualizacion.h"
#include "sistema/instancia.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/emergentes.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/selector_tema.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr int REINTENTO_MS = 400;
constexpr int MIRADAS = 5;

// A stop reaches the media library on its worker, which a loaded machine may keep busy past
// the first try: while nothing new has been played (the play token is the same), the held
// theme gets a few more tries, so that a stop that has happened is never left unanswered.
void volver_a_mirar(App& a, int token, int quedan) {
  a.after(REINTENTO_MS, [&a, token, quedan] {
    if (!a.tema_pendiente() || a.reproductor()->token() != token) return;
    a.aplicar_tema(std::string(*a.tema_pendiente()));
    if (a.tema_pendiente() && quedan > 1 && a.reproductor()->reproduciendo()) volver_a_mirar(a, token, quedan - 1);
  });
}

}  // namespace

const std::string& App::tema() const { return ui::tema_actual(); }

void App::elegir_tema() { selector_tema_->abrir(); }

bool App::act_obligatoria_visible() const {
  try {
    return actualizacion_ && actualizacion_->act_obligatoria_visible();
  } catch (...) {
    // An update window that cannot be asked about has gone.
    return false;
  }
}

bool App::tema_espera_ventana() const {
  // Each of them gives the held theme its turn again when it goes.
  return (emergentes_ && emergentes_->turno_en_curso()) || (actualizacion_ && actualizacion_->ventana_abierta());
}

void App::aplicar_tema(const std::string& tid) {
  if (cerrando_ || !temas::existe(tid)) return;
  if (tid == tema()) {
    tema_pend_.reset();
    return;
  }
  // All six are asked, in this order, every time.
  // The multiview plays too: the rebuild would take its cells away.
  const bool reproduciendo = reproductor_->reproduciendo() || (multivista_ && !multivista_->ventana().empty());
  const bool completa = superficie_->fullscreen();
  const bool con_pip = pip_ && pip_->canal() != nullptr;
  const bool obligada = act_obligatoria_visible();
  const bool con_mascara = superficie_->mascara() != nullptr;
  const bool en_espera = tema_espera_ventana();
  if (perfiles::tema_espera(reproduciendo, completa, con_pip, obligada, con_mascara, en_espera)) {
    tema_pend_ = tid;
    return;
  }
  tema_pend_.reset();
  // The settings window goes with the old widgets: it comes back on the same page, in the new
  // colours, with the keyboard on the same control.
  const Ajustes::Lugar lugar = ajustes_ ? ajustes_->lugar() : Ajustes::Lugar{};
  const auto t0 = std::chrono::steady_clock::now();
  if (esqueleto_->rearmar_ui(tid)) {
    if (!lugar.cat.empty()) ajustes_->volver_a(lugar);
    char linea[96];
    std::snprintf(linea, sizeof linea, " en %.0f ms",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    app::log_info("tema en caliente: " + tid + linea);
    return;
  }
  // The rebuild has logged why; the new copy comes up in the chosen theme.
  cfg_->set("tema", tid);
  reiniciar();
}

void App::aplicar_tema_pendiente() {
  if (!tema_pend_) return;
  dueno_->despues(REINTENTO_MS, [this] {
    if (!tema_pend_) return;
    aplicar_tema(std::string(*tema_pend_));
    if (tema_pend_ && reproductor_->reproduciendo()) volver_a_mirar(*this, reproductor_->token(), MIRADAS);
  });
}

std::vector<std::string> App::_cmd_propio() {
  // The words of this process's command line, as the system keeps them: NUL-separated.
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  const std::string todo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> r;
  std::string palabra;
  for (char c : todo) {
    if (c == '\0') {
      r.push_back(std::move(palabra));
      palabra.clear();
    } else {
      palabra += c;
    }
  }
  if (!palabra.empty()) r.push_back(std::move(palabra));
  return r;
}

void App::reiniciar() {
  // Everything the close would write, written now; then the store is closed, so that once the
  // new copy may read config.json no save of this copy reaches it.
  try {
    _recordar_lugar();
    reproductor_->guardar_progreso_actual();
    guardar_config();
    _flush_config();
  } catch (...) {
    log_exc();
  }
  cfg_job_.reset();
  cfg_escritor_.reset();  // writes what still waits, then its thread ends
  cfg_cerrada_ = true;
  recordatorios_->sin_tareas(true);
  // The instance lock stays ours until this process ends: the new copy waits for it rather
  // than hand its start over to this closing one.
  try {
    const auto cmd = _cmd_propio();
    if (cmd.empty()) throw std::runtime_error("sin línea de órdenes propia");
    lanzar_copia_(cmd);
  } catch (...) {
    log_exc();
    cfg_cerrada_ = false;
    recordatorios_->sin_tareas(false);
    instancia::tomar();
    popup_modal("Tema del equipo", "El tema se aplicará la próxima vez que abras la app.", TipoDialogo::info);
    return;
  }
  cerrar();
}

int App::_lanzar_copia_de_verdad(const std::vector<std::string>& cmd) {
  return plataforma::lanzar(cmd.front(), std::vector<std::string>(cmd.begin() + 1, cmd.end()),
                            {std::string(instancia::ENTORNO_REINICIO) + "=" + std::to_string(::getpid())});
}
