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

// Playback engine. The media library comes with it.
class Reproductor {
 public:
  explicit Reproductor(App&) {}
  void _iniciar_vlc() {}
  void _guardar_progreso_actual() {}
  // At close, on a thread of its own: stops and releases `mp`, then releases `instance`.
  void liberar_vlc() {}
  void detener() { actual = nullptr; }
  // Plays `item` (a record with "t", "id", "n", ... and a grouped channel's "vars") with the
  // queue `cola`; for now it only remembers them.
  void reproducir(const app::Json& item, const app::Json& cola_nueva) {
    actual = item;
    cola = cola_nueva;
  }
  // Playing, buffering, opening or paused.
  bool _reproduciendo() const { return actual.is_object(); }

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
  explicit Supervision(App& app) : app_(app) {}
  void _tick() {}
  // Plays the episode at once; its season becomes the queue once the series card exists.
  void _reproducir_ep_reciente(const app::Json& ep);

  int _fin_token = -1;
  long long _last_time = 0;
  long long _last_length = 0;

 private:
  App& app_;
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
  std::vector<std::string> _cola_guia;
  std::set<std::string> _guia_probados;
};

// Detail card of films and series.
class Detalle {
 public:
  explicit Detalle(App& app) : app_(app) {}
  std::map<std::pair<std::string, std::string>, app::Json> _fichas;
  app::Json serie_eps_cola = app::Json::array();
  // For now the card only records its item and takes the video column.
  void abrir_detalle_vod(const app::Json& it) { abrir(it); }
  void abrir_detalle_serie(const app::Json& it) { abrir(it); }
  void _ocultar_detalle();
  // A fallback cover address known for the item; none yet.
  std::string _respaldo_celda(const ItemCatalogo&) { return {}; }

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
  // Sizes `top` to at most the main window's work area and centres it on the main window (on
  // that work area when the main window is not shown), inside the area; returns its corner.
  std::pair<int, int> _centrar_en_app(const std::string& top, int w, int h);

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
