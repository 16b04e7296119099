// Stand-ins for the feature groups of the main window that are not built yet. Each keeps the
// state its feature will own, with the values the window starts with, and answers the calls
// the core makes into it; most do nothing. A feature replaces its stand-in with its own class
// of the same name in its folder's ventana/, removes it from here and includes its header where the
// core used this one (app.cpp, cierre.cpp, dialogo.cpp, vigilancia.cpp).
#pragma once

#include "app/utilidades.h"
#include "catalogo/item.h"
#include "tk/tk.h"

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

namespace ui {
class Btn;
class Slider;
}  // namespace ui

namespace app {
class HiloSuelto;
}

// Player controls and keyboard navigation.
class Controles {
 public:
  explicit Controles(App&) {}
  void _atajos() {}
  // Another signal of the playing channel to try; none until signal variants exist.
  std::shared_ptr<const ItemCatalogo> _alternativa_variante() { return nullptr; }
  bool _ronda_vars = false;
  void _actividad(const tk::Evento&);
  void _set_zona_lista(const std::string& zona, bool kb = true) { (void)zona, (void)kb; }

  double _ultima_actividad = 0.0;
  // The control bar's widgets, none until the bar is built.
  std::string lbl_logo, lbl_nombre, lbl_badge, lbl_sub, lbl_t1, lbl_t2;
  std::shared_ptr<ui::Slider> seek;
  std::shared_ptr<ui::Btn> btn_play, btn_atras, btn_adel, btn_inicio, btn_calidad, btn_aspecto;
  std::shared_ptr<tk::Foto> logo_foto;  // kept while lbl_logo shows it
  std::size_t vars_actual = 0;          // variants of the item playing
};

// Video surface.
class Superficie {
 public:
  explicit Superficie(App& app) : app_(app) {}
  // Volume and mute to the main player.
  void _aplicar_vol();
  void _on_root_configure(const tk::Evento&) {}
  void _on_window_map(const tk::Evento&) {}
  void _reenganchar_vlc() {}
  void _aplicar_aspecto() {}
  void toggle_fullscreen(std::optional<bool> v = std::nullopt) { (void)v; }
  void _video_resize(const tk::Evento&) {}

  tk::Temporizador _fs_job;
  double _fs_ult = 0.0;
  bool fullscreen = false;
  bool silenciado = false;
  tk::Temporizador _aspecto_job;
  double _fs_t = 0;
  std::pair<int, int> _fs_pos{0, 0};
  bool _fs_custom_override = false;
  std::optional<std::string> _prev_geom;
  int _prev_video_w = 0;
  int _prev_video_h = 0;
  int volumen = 80;
  std::string aspecto = "auto";

 private:
  App& app_;
};

// Sports guide page.
class PaginaGuia {
 public:
  explicit PaginaGuia(App&) {}
  // The queue of the guide's pending lookups and the channels already tried are dropped.
  void olvidar_cola() {
    _cola_guia.clear();
    _guia_probados.clear();
  }
  std::shared_ptr<const ItemCatalogo> _alternativa_guia() { return nullptr; }

  std::vector<std::string> _cola_guia;
  std::set<std::string> _guia_probados;
};

// Detail card of films and series.
class Detalle {
 public:
  explicit Detalle(App& app) : app_(app) {}
  std::map<std::pair<std::string, std::string>, app::Json> _fichas;
  app::Json serie_eps_cola = app::Json::array();
  void _ficha_guardar(const std::pair<std::string, std::string>& clave, const app::Json& data) {
    if (!data.is_object()) return;
    if (_fichas.size() > 300) _fichas.clear();
    _fichas[clave] = data;
  }
  // For now the card only records its item and takes the video column.
  void abrir_detalle_vod(const app::Json& it) { abrir(it); }
  void abrir_detalle_serie(const app::Json& it) { abrir(it); }
  void _ocultar_detalle();
  // A fallback cover address known for the item; none yet.
  std::string _respaldo_celda(const ItemCatalogo&) { return {}; }
  // Removes a title from "Continuar viendo"; for now its saved position only.
  void _quitar_seguir(const ItemCatalogo& it, bool ficha = true);

 private:
  void abrir(const app::Json& it);
  App& app_;
};

// Popup windows.
class Emergentes {
 public:
  explicit Emergentes(App& app);
  void _emergentes(bool) {}
  void _emergentes_delante(bool) {}
  void _foco_perdido() {}
  void _menu_contextual_video(const tk::Evento&) {}
  // The option panel: one row per entry, whose command runs once the panel has closed.
  struct FilaPanel {
    std::string t;
    std::function<void()> cmd;
  };
  void _panel(const std::string& titulo, const std::vector<FilaPanel>& filas,
              std::optional<std::pair<int, int>> xy = std::nullopt) {
    (void)titulo, (void)filas, (void)xy;
  }
  // Sizes `top` to at most the main window's work area and centres it on the main window (on
  // that work area when the main window is not shown), inside the area; returns its corner.
  std::pair<int, int> _centrar_en_app(const std::string& top, int w, int h);
  // When the program went to the background (epoch seconds, 0 when it did not), cleared.
  double tomar_fuera_desde() { return std::exchange(_fuera_desde, 0.0); }

  double _fuera_desde = 0.0;

 private:
  App& app_;
};

// Match reminders: nothing to leave to the system at close yet.
class Recordatorios {
 public:
  explicit Recordatorios(App&) {}
  std::optional<app::HiloSuelto> _dejar_avisos();
  void _recordar_tic() {}
};

// Watching-on-TV bar.
class BarraTv {
 public:
  explicit BarraTv(App&) {}
  void _viendo_parar(bool olvidar = false) { (void)olvidar; }
  void _viendo_alvolver() {}
  void _viendo_iniciar() {}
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

// The home screen's answer to the main window coming back.
inline void al_restaurar(Inicio&) {}
