// The window core's state that tests stand in for or look at: the close having begun, the
// media library's release and the start of a restart's new copy (replaced by a hang or a
// failure), the answer of the last dialog, the icon, the splash, the screen watch and whether
// a save waits.
#pragma once

#include "app/almacen_config.h"
#include "app/ventana/app.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AppPorDentro {
  static bool& cerrando(App& a) { return a._cerrando; }
  static std::function<void()>& liberar_vlc(App& a) { return a.liberar_vlc; }
  static std::function<int(const std::vector<std::string>&)>& lanzar_copia(App& a) { return a.lanzar_copia; }
  static bool& respuesta_modal(App& a) { return a._modal_res; }
  static const std::vector<std::shared_ptr<tk::Foto>>& icono(const App& a) { return a._icono; }
  static const std::string& splash(const App& a) { return a._splash; }
  static double splash_desde(const App& a) { return a._splash_t0; }
  static bool vigila_pantallas(const App& a) { return a._vigila_pantallas; }
  static bool guardado_pendiente(const App& a) { return a._cfg_job && a._cfg_job->pendiente(); }
};
