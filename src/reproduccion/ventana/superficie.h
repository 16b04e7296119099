// The video surface of the main window: where libVLC's picture goes and how it fills the
// video frame, the volume, full screen, snapshots and the "Más opciones" panel.
//
// Output. libVLC draws into the video frame's own X window (the playback engine gives it the
// window id when it opens a title). The frame keeps its id through resizes, maps and full
// screen, so a re-binding finds the same id and calls nothing; only a new frame (a new widget
// tree) is given to the player, and libVLC takes it at the next opening. Frame resizes within
// 4 pixels are ignored; moves and resizes of the main window re-bind 150 ms after the last.
// The re-binding has a timer slot of its own, so that a move never drops a pending format job.
//
// Picture formats are the rules of formato_imagen, given to the player from a reset each
// time; `stretch` and `zoom` follow the frame's shape and are applied again 150 ms after a
// frame resize; the zoom crops wait (800 ms at a time) for the source's size.
//
// Volume: 0-100, kept in the settings ("volumen", common to every profile, written with the
// next save); mute is not kept. A stored value outside the range is clamped when read.
//
// Full screen asks the window manager for its full-screen state on the monitor that holds the
// window (the window is first given that monitor's rectangle, which is all it takes when no
// window manager runs), and gives the old geometry back when it ends. The control bar shows at
// the bottom while the pointer moves inside and hides, with the pointer, 3 s after.
//
// Snapshots are PNG files in the pictures folder's "Kuvo TV", each under a name of its own;
// "Captura guardada en" is shown only once the file is there.
//
// UI thread only. Player calls are made directly, but none that takes the player's input
// lock (formats, snapshot, output) while the media-library worker has a call pending.
#pragma once

#include "reproduccion/formato_imagen.h"
#include "tk/tk.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class App;
class Arbol;
class BarraCtrl;
class ItemCatalogo;

namespace imagen {
class Imagen;
}
namespace mascara {
class Mascara;
}
struct FilaPanel;

class Superficie {
 public:
  explicit Superficie(App& app);
  ~Superficie();
  Superficie(const Superficie&) = delete;
  Superficie& operator=(const Superficie&) = delete;

  // --- output binding
  // Points the player at the video frame again (the window moved, was mapped or changed).
  void reenganchar_vlc();
  // The video frame's <Configure>: a format that follows the frame is applied again.
  void video_resize(const tk::Evento& e);
  void on_root_configure(const tk::Evento& e);
  void on_window_map(const tk::Evento& e);

  // Clears the video frame of the last picture a stopped player left in it.
  void limpiar_video();
  // While a picture is up, the video frame draws no background of its own when libVLC draws
  // into the frame itself (its OpenGL output): the frame's black, drawn again whenever a
  // window over it went (the channel band), covered the picture until the next one. Without a
  // picture the frame is black again.
  void imagen_en_video(bool hay);

  // --- the held picture (superficie_retenida.cpp)
  // A still copy of the picture the video frame shows now, held over the frame where the
  // player lays its own and laid there again whenever the frame changes size (full screen, the
  // mask, a resize) or the picture format changes: a paused channel's last picture, which the
  // player takes away with its stop. Nothing when the frame is not on screen.
  void retener_imagen();
  void soltar_imagen();
  bool imagen_retenida() const { return retenida_.has_value(); }

  // --- volume
  void vol_cb(double v, bool final);
  void cambiar_vol(int d);
  void toggle_mute();
  // Gives the player the current volume and mute state.
  void aplicar_vol();
  int volumen() const { return volumen_; }  // percent; 0-100
  bool silenciado() const { return silenciado_; }
  // The stored volume and picture format at start (an unknown format is "auto").
  void leer_ajustes(int volumen, std::string_view aspecto);

  // --- picture formats
  void menu_aspecto();
  // The rows of the format menu, the current one marked.
  std::vector<FilaPanel> filas_aspecto();
  void ciclar_aspecto();
  // The user's choice: applied, told on the status line and saved.
  void set_aspecto(std::string_view clave);
  // A format that comes from the settings (a profile switch): applied, neither told nor saved.
  void adoptar_aspecto(std::string_view clave);
  // Gives the player the current format (again when the worker was busy).
  void aplicar_aspecto();
  const std::string& aspecto() const { return aspecto_; }  // a key of app::ASPECTOS

  // --- full screen
  void toggle_fullscreen(std::optional<bool> forzar = std::nullopt);
  bool fullscreen() const { return fullscreen_; }
  // Whether full screen gave the window its monitor's rectangle itself.
  bool fs_a_medida() const { return fs_custom_override_; }

  // --- snapshot and the extra menu
  void menu_mas();
  // --- the mask mini-player (superficie_mascara.cpp). Entering withdraws the main window and
  // lends the video frame to the mask; leaving gives both back and saves the mask's place and
  // size ("mascara_pos", "mascara_tam"). A watcher pass every 150 ms keeps the picture fitted,
  // the label current and the main window withdrawn (shown again, it ends mask mode).
  void toggle_mascara();
  // The open mask, or none.
  mascara::Mascara* mascara() const { return mascara_.get(); }
  // The file written, or none (nothing playing, or the snapshot failed: logged).
  std::optional<std::filesystem::path> captura();

 private:
  // The picture format stored with the profile now in use, when it is another.
  void _aspecto_del_perfil();
  // libVLC's own windows directly inside the X window `ventana` (Tk's own left out). Errors
  // reach the caller.
  std::vector<unsigned long> _hijos_vlc(unsigned long ventana);
  void _fs_poll();
  // Full screen's control bar shown or hidden, with the pointer over the picture.
  void _fs_barra(bool mostrar);
  // A press in full screen outside the control bar: the bar comes back, and the press is its
  // widget's when it lies where that widget now is.
  void _fs_clic(const tk::Evento& e);
  void _mascara_entrar();
  void _mascara_salir(bool detener = false, bool completa = false);
  void _mascara_tam(double tam);
  void _mascara_vigia();
  // The theme whose mask opens: the stored one (the default theme when none is stored), or the
  // one on screen while another waits for playback to stop.
  std::string _mascara_tema() const;
  std::vector<FilaPanel> _filas_mas();
  // A held picture: what it shows, by what shape it is laid out and what it was laid out for.
  struct Retenida {
    std::shared_ptr<const imagen::Imagen> imagen;  // the picture alone, as it was held
    unsigned fuente_w = 0, fuente_h = 0;  // the source's size, or the held picture's own
    std::string ventana;                  // the window that shows it, "" before it is shown
    int marco_w = 0, marco_h = 0;         // the frame it was last laid out for
    std::string clave;                    // and the picture format
  };
  // The frame's picture as the screen shows it now; none when the frame is not on screen.
  std::optional<Retenida> _tomar_imagen();
  // The frame's size as it stands now, lent to the mask or not.
  std::pair<int, int> _tamano_marco() const;
  // Lays `r` out for a w × h frame, in the window `ventana` at (x, y) of its parent; `bandas`
  // covers the whole frame, black where the picture does not lie.
  void _mostrar_retenida(Retenida& r, const std::string& ventana, int x, int y, int w, int h, bool bandas);
  // The held picture laid out again when the frame or the format changed since.
  void _ajustar_retenida();
  // While the mask gives the frame back, the picture is held over the frame's place in the main
  // window (as it was laid out when the mask opened, which a window manager may change and give
  // back around the mask), until the window is on screen and the player's own picture lies in
  // its place again (at most a second).
  void _puente_poner();
  // The bridge laid over the frame's place now, when the frame has moved or changed its size.
  void _puente_seguir();
  void _puente_vigilar();
  void _puente_quitar();
  // The video frame's box inside the main window, as the toolkit lays it out.
  formato_imagen::Rect _marco_en_ventana() const;
  friend struct SuperficiePorDentro;  // the window tests' view of the frame's timers and sizes
  int prev_video_w_ = 0, prev_video_h_ = 0;  // the frame's size when last acted on
  tk::Temporizador reenganchar_job_;           // the re-binding after the window's last move
  int volumen_ = 80;  // percent; 0-100
  bool silenciado_ = false;
  std::string aspecto_ = "auto";  // a key of app::ASPECTOS
  tk::Temporizador aspecto_job_;  // the pending re-application of the format
  bool fullscreen_ = false;
  double fs_ult_ = 0.0;  // monotonic s of the last unforced switch that passed the guard
  std::optional<formato_imagen::Rect> prev_geom_;  // the window before the last entry
  bool fs_custom_override_ = false;  // the monitor's rectangle was given to the window
  formato_imagen::Poll fs_;          // pointer position and last movement inside (monotonic s)
  tk::Temporizador fs_job_;
  // The window's rows before full screen, in order, with the pack options of those it hid.
  std::vector<std::pair<std::string, std::vector<tk::Obj>>> fs_filas_;
  void _fs_volver_filas(const Arbol& a);
  BarraCtrl* _barra() const;  // the control bar on screen, if any
  std::string _video() const;  // the video frame, "" before the widget tree
  void _mascara_logo(const std::shared_ptr<const ItemCatalogo>& it, const std::string& titulo);
  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::unique_ptr<mascara::Mascara> mascara_;  // while mask mode lasts
  mascara::Mascara* cerrandose_ = nullptr;      // the mask while its close shows the main window
  tk::Temporizador mascara_job_;                // the watcher's next pass
  std::string mascara_titulo_;                  // the name last put on the mask's label
  bool mapa_del_cierre_ = false;  // the main window's next Map is the mask's close, laid out already
  bool maximizada_ = false;       // the main window was maximised when the mask opened
  formato_imagen::Rect marco_antes_;  // and the video frame's box inside it
  std::vector<std::pair<std::string, unsigned long>> vistas_antes_;  // and what it showed: paths, X windows
  std::optional<Retenida> retenida_;  // a paused channel's picture, inside the frame
  std::optional<Retenida> puente_;    // over the frame's place while the mask gives it back
  formato_imagen::Rect puente_en_;    // where it lies in the main window
  tk::Temporizador puente_job_;
  double puente_desde_ = 0;              // monotonic s when the mask began to close
  std::vector<unsigned long> sin_pintar_;  // the player's windows left unpainted at exposure
  tk::Temporizador pintar_job_;            // gives them their black again
};
