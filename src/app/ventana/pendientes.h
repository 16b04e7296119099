// Stand-ins for the feature groups of the main window that are not built yet. Each keeps the
// state its feature will own, with the values the window starts with, and answers the calls
// the core makes into it; most do nothing. A feature replaces its stand-in with its own class
// of the same name in its folder's ventana/, removes it from here and includes its header where the
// core used this one (app.cpp, cierre.cpp, dialogo.cpp, vigilancia.cpp).
#pragma once

#include "app/utilidades.h"
#include "catalogo/item.h"
#include "tk/tk.h"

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
struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace app {
class HiloSuelto;
}

// Catalogue state of one browse section.
struct EstadoSeccion {
  app::Json cats = app::Json::array();
  app::Json items = app::Json::array();
  app::Json por_cat = app::Json::object();
  bool cargado = false;
  bool cargando = false;
};

// Catalogue loading and browse views.
class Navegacion {
 public:
  explicit Navegacion(App&);
  static EstadoSeccion _datos_vacios() { return {}; }
  // Every section's lists, chosen category and category names forgotten, as before a sign-in.
  void vaciar_datos();
  // For now the section's page is shown as the skeleton lays it out.
  void ir(const std::string& s);
  // What the browse page's lists and the top bar's search field call; they do nothing yet.
  void _dib_cat(const std::string&, long, double, int, bool) {}
  void _click_cat(long, int, int) {}
  void _dib_item(const std::string&, long, double, int, bool) {}
  void _click_item(long, int, int) {}
  void _set_orden(const std::string&) {}
  void _sorprender() {}
  void toggle_paneles() {}
  void _ph_poner() {}
  void _ph_in() {}
  void _ph_out() {}
  void _buscar_cambio(const tk::Evento&) {}
  void _limpiar_buscar(bool refrescar) { (void)refrescar; }
  void _menu_busquedas() {}
  // For now a section only counts as loaded.
  void _procesar_datos(const std::string& s, const nlohmann::json& cats, const std::vector<ItemCatalogo>& items);
  void _actualizar_desde_red(const std::string&, const nlohmann::json&, const std::vector<ItemCatalogo>&) {}
  void _refrescar_cats() {}
  void _refrescar_lista() {}

  std::string vista = "muro";
  std::string orden_vod = "recientes";
  std::string seccion = "conexion";
  std::string ultima_browse = "live";
  std::map<std::string, EstadoSeccion> datos;
  std::map<std::string, std::optional<std::string>> cat_sel;
  std::map<std::pair<std::string, std::string>, std::string> cat_nombre;
  app::Json shown = app::Json::array();
  bool panels = true;
  bool _ph_on = false;
  tk::Temporizador _buscar_job;

 private:
  App& app_;
};

// Playback engine. The media library comes with it.
class Reproductor {
 public:
  explicit Reproductor(App&) {}
  void _iniciar_vlc() {}
  void _guardar_progreso_actual() {}
  // At close, on a thread of its own: stops and releases `mp`, then releases `instance`.
  void liberar_vlc() {}
  void detener() {}
  // The signals marked as down are tried again.
  void olvidar_caidos() { _caidos.clear(); }

  std::optional<unsigned long> _hwnd_vlc;
  std::map<std::string, double> _caidos;
  int token_play = 0;
  std::vector<std::string> intentos;
  long long _dur_ext = 0;
  app::Json _dur_pedida;
  app::Json actual;
  app::Json cola = app::Json::array();
  int cola_idx = -1;
  std::string epg;
  libvlc_instance_t* instance = nullptr;
  libvlc_media_player_t* mp = nullptr;
  std::string _res;
  bool _error_reproduccion = false;
  long long _resume_time = 0;
};

// Player controls and keyboard navigation.
class Controles {
 public:
  explicit Controles(App&) {}
  void _atajos() {}
  void _actividad(const tk::Evento&);
  void _set_zona_lista(const std::string& zona, bool kb = true) { (void)zona, (void)kb; }

  double _ultima_actividad = 0.0;
};

// Playback supervision.
class Supervision {
 public:
  explicit Supervision(App&) {}
  void _tick() {}

  int _fin_token = -1;
  long long _last_time = 0;
  long long _last_length = 0;
};

// Video surface.
class Superficie {
 public:
  explicit Superficie(App&) {}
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

  std::vector<std::string> _cola_guia;
  std::set<std::string> _guia_probados;
};

// Detail card of films and series.
class Detalle {
 public:
  explicit Detalle(App&) {}
  std::map<std::pair<std::string, std::string>, app::Json> _fichas;
  app::Json serie_eps_cola = app::Json::array();
  void _ocultar_detalle() {}
};

// Popup windows.
class Emergentes {
 public:
  explicit Emergentes(App& app);
  void _emergentes(bool) {}
  void _emergentes_delante(bool) {}
  void _foco_perdido() {}
  void _menu_contextual_video(const tk::Evento&) {}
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
