// The close: what must survive is written first, then the media library is released and the
// process ends, whatever a hanging network call or media-library call still does.
#include "app/config.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "perfiles/ventana/recordatorios.h"
#include "plataforma/hilo_suelto.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

[[noreturn]] void terminar() {
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace

void App::_recordar_lugar() {
  try {
    if (tk::llamar({"wm", "state", "."}).str() != "withdrawn" && !superficie_->mascara()) {
      const int x = tk::llamar({"winfo", "rootx", "."}).entero(), y = tk::llamar({"winfo", "rooty", "."}).entero();
      const int w = tk::llamar({"winfo", "width", "."}).entero(), h = tk::llamar({"winfo", "height", "."}).entero();
      auto mitad = [](int v) { return static_cast<int>(std::floor(v / 2.0)); };
      cfg_->set("pantalla_app", nlohmann::ordered_json::array({x + mitad(w), y + mitad(h)}));
    }
  } catch (...) {
    // Closing: without the window's place the last saved one stays.
  }
}

void App::cerrar() {
  if (cerrando_) terminar();
  cerrando_ = true;
  _recordar_lugar();
  try {
    reproductor_->guardar_progreso_actual();
    guardar_config();
    _flush_config();
  } catch (...) {
    log_exc();
  }
  tk::llamar_si_vive({"wm", "withdraw", "."});
  eventos_.programa_cerrando.avisar();
  auto avisos = recordatorios_->dejar_avisos();
  if (liberar_vlc_) plataforma::HiloSuelto::lanzar(liberar_vlc_).esperar(std::chrono::milliseconds(1500));
  if (avisos) avisos->esperar(Recordatorios::ESPERA_CIERRE);
  for (auto* p : {pool_.get(), pool_esc_.get()}) {
    try {
      if (p) p->apagar();
    } catch (...) {
      // Closing: a pool that does not stop cleanly goes with the process.
    }
  }
  // Every record of the error log is flushed as it is written; nothing is left to close.
  terminar();
}
