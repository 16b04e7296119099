// Stand-ins for the feature groups of the main window that are not built yet. Each keeps the
// state its feature will own, with the values the window starts with, and answers the calls
// the core makes into it; most do nothing. A feature replaces its stand-in with its own class
// of the same name in its folder's ventana/, removes it from here and includes its header where the
// core used this one (app.cpp, cierre.cpp, dialogo.cpp, ventana.cpp and the features that call it).
#pragma once

#include "app/utilidades.h"
#include "catalogo/item.h"
#include "tk/tk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class App;
class Inicio;

namespace app {
class HiloSuelto;
}

// Match reminders: nothing to leave to the system at close yet; marks are kept in memory.
class Recordatorios {
 public:
  explicit Recordatorios(App& app) : app_(app) {}
  std::optional<app::HiloSuelto> _dejar_avisos();
  bool rec_activo(const std::string& k) const { return marcados_.contains(k); }
  // Marks or unmarks the match and says so in the status line; true when now marked.
  bool rec_alternar(const std::string& k, const std::string& evento);

 private:
  App& app_;
  std::set<std::string> marcados_;
};

// Watching-on-TV bar.
class BarraTv {
 public:
  explicit BarraTv(App&) {}
  void _viendo_parar(bool olvidar = false) { (void)olvidar; }
  void _viendo_alvolver() {}
  void _viendo_iniciar() {}
  void _viendo_tick_parar() {}
  void _viendo_refrescar() {}
  std::string barra_tv;  // the bar's frame, once it exists
};
