// The program's popup windows, owned by App as `emergentes`: the one open-menu slot shared by
// the option panel (`panel`) and the compact popup menu (`menu_popup`), closed by a press
// anywhere outside them; the registry of single named popups and their placement on the main
// window's monitor; hiding them with the main window and keeping them on top only while the
// program is active; the player's track, speed and right-click rows; and the channel picker
// with its suggestions and search. UI thread.
#pragma once

#include "app/ventana/caja_modal.h"
#include "catalogo/item.h"
#include "catalogo/sugerencias_canal.h"
#include "tk/tk.h"

#include <cstdint>
#include <deque>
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

namespace app {
struct Area;
}

// A row of the option panel: `t` its text; `cmd` what choosing it does; `on` marks the
// current choice; `sub` gives the title and rows of a sub-panel. A row with neither cmd nor
// sub is a passive line, one with an empty `t` as well a separator.
struct FilaPanel {
  std::string t;
  std::function<void()> cmd;
  bool on = false;
  std::function<std::pair<std::string, std::vector<FilaPanel>>()> sub;
};

// A row of the popup menu; an empty optional in the list is a separator.
struct OpcionMenu {
  std::string icono;
  std::string texto;
  std::function<void()> cmd;
  bool peligro = false;  // drawn in the error colour (signing out)
};

class Emergentes {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;
  using Xy = std::pair<int, int>;

  explicit Emergentes(App& app);
  ~Emergentes();
  Emergentes(const Emergentes&) = delete;
  Emergentes& operator=(const Emergentes&) = delete;

  // --- registry of single popups: name -> window path. An entry outlives its window.
  std::map<std::string, std::string>& emergente() { return emergentes_unicas_; }
  void cerrar_emergente(const std::string& nombre);
  // Closes the named window when it is open, else calls `abrir`.
  void alternar_emergente(const std::string& nombre, const std::function<void()>& abrir);
  // The borderless top-level children of the main window (not toasts nor the mask).
  std::vector<std::string> ventanas_emergentes() const;
  // Top-level windows the popup manager leaves alone (toasts, the mask mini-player), from
  // `dejar_fuera` until `volver_a_incluir`.
  void dejar_fuera(const std::string& top) { no_emergentes_.insert(top); }
  void volver_a_incluir(const std::string& top) { no_emergentes_.erase(top); }
  // Asks the window manager to draw no frame around `top` and to let it be neither moved nor
  // resized, for a popup that must take typing without a grab (an override-redirect window
  // would not reliably get the keyboard). Call while `top` is withdrawn, before it first shows;
  // it then counts as a popup like the override-redirect ones.
  void quitar_marco(const std::string& top);
  // Before a new widget tree: the open menu and the registry are forgotten and every popup
  // window (menus, single popups, dialogs, cards) is destroyed; toasts and the mask stay.
  void cerrar_todas();

  // --- following the main window
  // Shows or hides the popups with the main window; puts them in front of it or not.
  void mostrar_emergentes(bool visibles);
  void emergentes_delante(bool si);
  // The focus left the program: the moment is noted, the menu closes and the popups stop
  // staying on top.
  void foco_perdido();
  // When the program went to the background (epoch seconds, 0 when it did not), cleared.
  double tomar_fuera_desde();
  // The same, without clearing it.
  double fuera_desde() const { return fuera_desde_; }

  // --- placement on the main window's monitor
  app::Area area_app() const;
  // Sizes `top` to at most the work area (with `tamano`) and centres it on the main window
  // (on the work area when the main window is not shown), inside the area; returns its corner.
  Xy centrar_en_app(const std::string& top, int w, int h, bool tamano = true, bool tercio = false);
  // In front with the keyboard, `primero` taking it (dar_teclado); a window opened before the
  // main window is on screen comes with it.
  void traer(const std::string& top, const std::string& primero = {});

  // --- the keyboard of the windows the program opens for the user
  // `top` takes the keyboard once it is on screen: no window manager gives it to a borderless
  // window, and without one nothing gives it at all. While it is on screen it is the window
  // that waits for an answer: when the keyboard lands in the main window (a click on it, a
  // window manager that focuses it, a field that takes it), the last such window opened takes
  // it back and comes in front again. When `top` goes while it holds the keyboard, the keyboard
  // goes back to where it was before `top` took it (the main window when that is gone too), or
  // to the window that waits under it. Calling it again for an open window gives it the
  // keyboard again.
  void dar_teclado(const std::string& top, const std::string& primero = {});
  // The same give-back now, for a window that leaves the screen some time before it goes.
  void devolver_teclado(const std::string& top);
  // The widget `antes` was made again as `ahora` while a window opened from it is up: that
  // window gives the keyboard back to `ahora`.
  void vuelta_rehecha(const std::string& antes, const std::string& ahora);
  // The whole keyboard contract of a window the program opens, on top of dar_teclado:
  // `primero` has the keyboard first (the window's first stop of Tab when it is empty), so that
  // its ring shows; Return anywhere in the window does `aceptar` (a focused button or field that
  // takes Return itself keeps it; none unless given), Escape does `cancelar`, which must be
  // given: an action, or TeclaCaja::ninguna() for a window that leaves Escape alone on purpose.
  // The key that acts is used up: the window under it never sees it, even when the action
  // closed this one.
  struct Contrato {
    app::TeclaCaja aceptar = app::TeclaCaja::ninguna();
    app::TeclaCaja cancelar;
    std::string primero;
  };
  void contrato_teclado(const std::string& top, Contrato c);
  // The window given the keyboard that holds the widget `antes`, still on screen, takes the
  // keyboard again (the main window coming forward took it); false when there is none.
  bool retomar_teclado(const std::string& antes);
  // A window the program opened took the keyboard during the event being handled now (a click
  // that opened it): the main window's own handling of that click must leave it there.
  bool teclado_recien_tomado() const;

  // --- the windows a start shows (the error-report offer, an update notice, the face chooser,
  // the welcome, a notice about stored data): one at a time, in the order asked. `abrir` runs
  // once none of the others is on screen and opens its window, returning it; it returns ""
  // when it has nothing to show any more, or when it waited for its answer itself. The next
  // one opens once that window has gone. A notice counts as seen once the user has answered it.
  // When the last has gone, a theme held back for them is tried again.
  void en_turno(std::function<std::string()> abrir);
  // The start window on screen now, "" when none.
  std::string turno_abierto() const;
  // A start window is on screen, or one waits for its answer in a loop of its own.
  bool turno_en_curso() const;
  // `top`, a window that waits for the user or for a job they started (the update's download,
  // opened by the answer to its notice), takes the turn when no start window holds it: the
  // start windows still to come wait until it has gone.
  void ocupar_turno(const std::string& top);

  // --- the open-menu slot
  // The last panel or menu opened ("" before the first and after cerrar_todas).
  const std::string& ultimo_menu() const { return menu_top_; }
  // The panel's row under keyboard focus.
  int fila_panel() const { return panel_i_; }
  bool menu_abierto() const;
  void cerrar_menu();

  // --- the option panel, above its anchor (a widget path) or at a screen point (the
  // pointer's when none); it replaces the menu open, and a call on the anchor of the menu open
  // (or closed less than 0.5 s ago) only closes it.
  void panel(std::string_view titulo, std::vector<FilaPanel> filas, const std::string& ancla);
  void panel(std::string_view titulo, std::vector<FilaPanel> filas, std::optional<Xy> xy);

  // --- the popup menu under an anchor, with an optional header (title, smaller line)
  void menu_popup(const std::string& ancla, std::vector<std::optional<OpcionMenu>> opciones,
                   std::optional<std::pair<std::string, std::string>> cabecera = std::nullopt);
  static std::string ico(std::string_view mdl2, std::string_view unicode_);

  // --- track, subtitle and speed rows of the main player, the current one marked
  std::vector<FilaPanel> filas_audio();
  std::vector<FilaPanel> filas_subs();
  std::vector<FilaPanel> filas_velocidad();

  // --- the video's right-click menu, at the event's screen point
  void menu_contextual_video(const tk::Evento& e);
  // An automatic reconnection still scheduled must not reopen the main channel behind a
  // feature that takes the account's connections.
  void cancelar_reconexion();
  // Commands of features built elsewhere; a row whose command is unset is not offered.
  struct Comandos {
    std::function<void(ItemPtr)> pip_abrir, enviar_tv, multivista;
    std::function<void()> pip_intercambiar, pip_modo_mover, pip_cerrar, detener_casa;
    std::function<ItemPtr()> pip_it;
    std::function<std::optional<std::string>()> casa;  // the device a cast plays on
  };
  void conectar(Comandos c);

  // --- channel suggestions, search and the picker
  std::vector<sugerencias_canal::Sugerencia> sugerencias_canal(const std::set<std::string>& excluir);
  // Opens the picker (replacing one already open) and returns its window; `al_elegir` gets
  // the chosen channel after the window has closed, never without a choice.
  std::string elegir_canal_ventana(std::string_view titulo, const std::vector<std::string>& excluir,
                                   std::function<void(ItemPtr)> al_elegir);
  // The live section's search index, built on a worker for each version of the list; none
  // while it is being built.
  struct IndiceVivo;
  // How long a picker waits after the last keystroke before it searches.
  static constexpr int PAUSA_BUSQUEDA_MS = 70;

 private:
  Xy _dentro_monitor(int x, int y, int w, int h, int margen = 0) const;
  void _clic_fuera_menu(const tk::Evento& e);
  std::string _cat_de(const ItemCatalogo& it) const;
  std::shared_ptr<const IndiceVivo> _indice_vivo();
  friend struct EmergentesPorDentro;  // the window tests move the menu's clocks back and read the picker
  // One open picker: its window, widgets, rows and the ids it leaves out.
  struct Selector {
    std::string top, entrada, info, lienzo, var;
    std::set<std::string> excluir;
    std::function<void(ItemPtr)> al_elegir;
    std::vector<std::pair<const ItemCatalogo*, std::string>> filas;  // (channel, note)
    std::shared_ptr<const void> lista;  // keeps the rows' records alive
    long sel = 0, top_i = 0;
    int fila_px = 46;
    bool esperando_indice = false;
    tk::Temporizador busqueda;  // the pending search after a keystroke
    std::unique_ptr<tk::Dueno> d = std::make_unique<tk::Dueno>();
  };
  std::shared_ptr<Selector> selector_;  // the picker open now, or its last state; none before the first
  std::set<std::string> no_emergentes_;
  std::string menu_top_;                   // the last panel or menu opened; cleared by cerrar_todas
  std::optional<std::string> menu_ancla_;  // its anchor; none for a point
  double menu_abierto_t_ = 0.0;
  double menu_cerrado_t_ = 0.0;
  bool menu_clic_global_ = false;
  int panel_i_ = 0;
  std::function<void(ItemPtr)> pip_abrir_, ventana_enviar_tv_, multivista_;
  std::function<void()> pip_intercambiar_, pip_modo_mover_, pip_cerrar_, detener_casa_;
  std::function<ItemPtr()> pip_it_;
  std::function<std::optional<std::string>()> casa_;
  double fuera_desde_ = 0.0;
  // The windows given the keyboard: where it goes back when they close; whether they are yet
  // to take it (a window asked for later takes the turn).
  struct Teclado {
    std::string volver;  // the widget that had it, "" for the main window
    std::string volver_top;  // its window, for when the widget itself is gone by then
    std::string primero;     // the widget that takes it first, "" for the window itself
    bool parada = false;     // without `primero`, the window's first stop of Tab takes it
    bool pendiente = true;
    int orden = 0;           // when it was first given the keyboard
    std::string primero_enlazado;  // the first stop whose mapping hands it the keyboard
  };
  std::map<std::string, Teclado> teclado_;
  int orden_teclado_ = 0;
  std::map<std::string, std::unique_ptr<tk::Dueno>> contratos_;  // the keys of each window's contract
  bool teclado_enlazado_ = false;
  std::string tomado_;       // the window that took the keyboard last
  double tomado_t_ = 0.0;    // and when
  void _tomar_teclado(const std::string& top, bool insistir = false);
  // A window manager stacks the windows it manages under the borderless ones it does not: an
  // older borderless window that still waits goes under `top`, which has the keyboard now.
  void _encima_de_las_anteriores(const std::string& top);
  void _enlazar_teclado();
  // A window given the keyboard that is on screen and borderless: it stays in front of the main window.
  bool _delante(const std::string& w) const;
  // The last such window opened, but `salvo`.
  std::string _en_espera(const std::string& salvo = {}) const;
  // The keyboard landed in the main window, or the main window came over the others: once
  // idle, the windows that wait go in front of it again, in order, and the last one takes the
  // keyboard back.
  void _foco_en_principal();
  void _delante_de_principal();
  int devueltas_ = 0;  // keyboard returns since the last key or button press
  int primeras_ = 0;   // and first stops given on the bare window's FocusIn
  bool reponer_pendiente_ = false;  // a return of the keyboard or of the windows waits for idle
  std::deque<std::function<std::string()>> turnos_;  // the start windows still to show
  std::string turno_top_;                              // the one on screen
  bool abriendo_turno_ = false;                        // its `abrir` runs now
  void _siguiente_turno();
  void _tomar_turno(const std::string& top);
  struct Panel;
  void _abrir_panel(std::shared_ptr<Panel> p);
  void _instalar_clic_global();
  bool _existe(const std::string& w) const;
  // The picker's inner operations.
  void _filtrar(const std::shared_ptr<Selector>& s);
  void _pintar(const std::shared_ptr<Selector>& s);
  bool _tecla(const std::shared_ptr<Selector>& s, const tk::Evento& e);
  void _elegir(const std::shared_ptr<Selector>& s, long i);

  std::map<std::string, std::string> emergentes_unicas_;
  std::set<std::string> sin_marco_;  // popups framed off through the window manager
  std::set<std::string> escondidas_;
  // Dialogs placed while the main window was not shown yet: centred on it once it shows, and
  // again at each change of its size or place until the user first acts on it.
  void _seguir_principal();
  struct PorCentrar {
    int w, h;
    bool tamano, tercio;
  };
  std::map<std::string, PorCentrar> por_centrar_;
  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;        // the slot's handler and timers
  std::unique_ptr<tk::Dueno> menu_dueno_;   // the bindings of the panel or menu open now
  std::shared_ptr<const IndiceVivo> ix_vivo_;
  std::uint64_t ix_armando_ = 0;  // the live list version being indexed, 0 for none
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  int serie_ = 0;  // names new windows
};
