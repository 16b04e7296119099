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

// Sports guide page.
class PaginaGuia {
 public:
  explicit PaginaGuia(App&) {}
  // The queue of the guide's pending lookups and the channels already tried are dropped.
  void olvidar_cola() {
    _cola_guia.clear();
    _guia_probados.clear();
  }
  // The channel ids of a match's signals, tried in this order; a new queue starts its tries.
  void poner_cola(std::vector<std::string> ids) {
    _cola_guia = std::move(ids);
    _guia_probados.clear();
  }
  const std::vector<std::string>& cola() const { return _cola_guia; }
  // Playback left the queue: it is dropped unless `id` is one of its channels.
  void seguir_cola_si_contiene(const std::string& id) {
    if (std::find(_cola_guia.begin(), _cola_guia.end(), id) == _cola_guia.end()) _cola_guia.clear();
  }
  // A picture came: the channels tried for it count as untried again.
  void olvidar_probados() { _guia_probados.clear(); }
  std::shared_ptr<const ItemCatalogo> _alternativa_guia() { return nullptr; }
  void _guia_esc() {}
  void _guia_quitar_foco() {}
  bool _guia_tecla(const std::string& k) { return (void)k, false; }

 private:
  std::vector<std::string> _cola_guia;
  std::set<std::string> _guia_probados;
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

namespace mascara {

// The mask mini-player window, open while App::_mascara holds it.
class Mascara {
 public:
  std::string top;  // its art window
  int x = 0, y = 0;
  void mover_a(int nx, int ny) {
    x = nx;
    y = ny;
  }
};

}  // namespace mascara

