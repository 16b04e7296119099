// The settings window "AJUSTES", owned by App as `ajustes`: a frameless popup over the main
// window, without a grab, with a search box in its header, the rail of six categories (one stop
// of Tab, walked by Up and Down) and the rows of the settings table (ui/ajustes_tabla.h). Every rebuild asks the table again, so the
// window keeps no copy of any feature's state; a row's button calls the owning feature, and
// the window rebuilds itself 150 ms later. Typing into the search box rebuilds the rail and the
// rows only, so the box keeps the focus and its caret. The frame is removed through the window
// manager rather than override-redirect, which would leave typing into a window without a grab
// to chance.
//
// It also owns the five switches of settings that belong to no other feature: automatic error
// reports, signal grouping, the home mode, the theme animations and the navigation sounds.
// UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class App;

namespace ajustes {
struct Acciones;
struct Estado;
}

class Ajustes {
 public:
  explicit Ajustes(App& app);
  ~Ajustes();
  Ajustes(const Ajustes&) = delete;
  Ajustes& operator=(const Ajustes&) = delete;

  // Builds and shows the window on `cat` (the first category when it is none or no category),
  // replacing one open, registered as the popup "ajustes"; returns the window.
  std::string ventana_ajustes(std::optional<std::string> cat = std::nullopt);
  // The gear and the account menu's entry: closes the window when it is open, else opens it.
  void alternar();
  // The window open now, "" when none.
  std::string ventana() const;
  // A setting changed by a dialog of its own (the mascot's choices): the open window's rows
  // show it now.
  void repintar();
  // Its search entry and the chosen category ("" when closed).
  std::string buscador() const;
  std::string categoria() const;

  // Builds the open window again from the features' state now; nothing when it is closed or
  // when its page would show the same.
  void refrescar();

  // Where the open window stands: its page, and the control holding the keyboard, named by its
  // row's title and its caption (widgets do not outlive a new palette).
  struct Lugar {
    std::string cat, fila, texto, ruta;
    bool teclado = false;
  };
  Lugar lugar() const;
  // The window built anew at `l`: on its page, with the keyboard on the same control.
  std::string volver_a(const Lugar& l);

 private:
  void _alternar_reportes();
  void _alternar_agrupar();
  void _cambiar_modo_inicio(const std::string& modo);
  void _alternar_anim();
  void _alternar_sonidos();
  struct Abierta;
  void _armar();
  void _elegir(const std::string& cat);
  void _tras_accion();
  bool _cambio_lo_mostrado();
  void _cerrar();
  ajustes::Estado _estado() const;
  ajustes::Acciones _acciones();
  void _cerrar_sesion();
  std::string _control_en(const Lugar& l) const;

  App& app_;
  std::shared_ptr<Abierta> ab_;  // the window open now, or the last one (then gone)
  std::optional<Lugar> lugar_pend_;  // the place the window being built goes back to
  int serie_ = 0;                // names new windows
};
