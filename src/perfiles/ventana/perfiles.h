// The household's side of the profiles in the main window: the profiles window ("¿QUIÉN ESTÁ
// VIENDO?" after sign-in, "PERFILES" otherwise) with its tiles, keyboard cursor, new-profile
// form and removal; the profile switch; the parental PIN (its dialog, the one gate every
// guarded action goes through, the reset with the account password) and the parental switch;
// and the welcome / "MIS DEPORTES" dialog. Owned by App as `perfiles`; UI thread only.
//
// Its windows and grabs: the profiles window holds a local grab while open. The PIN and password
// dialogs are modal: each waits in a nested event loop and returns its answer once its window
// is gone; when one closes, the grab goes back to the profiles window if that is still open.
// Every way out (Escape, the cross, a window-manager close, a sign-out, a new opening) destroys
// the window, which releases its grab; `cerrar_todo` ends every open one at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class App;
struct OpcionMenu;

namespace tk {
class Dueno;
}

namespace perfiles {
struct RegistroPerfil;
}

class Perfiles {
 public:
  explicit Perfiles(App& app);
  ~Perfiles();
  Perfiles(const Perfiles&) = delete;
  Perfiles& operator=(const Perfiles&) = delete;

  // --- the profile in use, read anew from the settings at every call
  // The profiles, the current one and its id ("" for the main one); whether parental filtering
  // applies.
  std::vector<perfiles::RegistroPerfil> lista_perfiles() const;
  std::string perfil_id() const;
  perfiles::RegistroPerfil perfil() const;
  bool adultos_ocultos() const;

  // --- the profiles window
  void ventana_perfiles(bool inicio = false);
  bool abierta() const;
  const std::string& ventana() const { return top_; }
  // Closes the profiles window, the welcome dialog and any PIN dialog (sign-out, rebuilds).
  void cerrar_todo();

  // --- switching and removing
  // A switch announces perfil_saliendo while the old profile is still in use, then
  // perfil_cambiado once the new one is stored; each feature answers it itself.
  void cambiar_perfil(const std::string& pid, bool forzar = false);
  // The active profile was deleted on another device; the settings already name the main one.
  void tras_perfil_quitado_fuera();
  // The user's team for the current profile: names that recognise it in event texts, and the
  // name notices call the club by.
  std::pair<std::vector<std::string>, std::optional<std::string>> mi_equipo() const;

  // --- parental PIN
  static constexpr std::string_view PIN_OLVIDADO = "olvidado";
  bool comprobar_pin(std::string_view titulo, std::string_view texto, std::string_view titulo_error = {});
  // The PIN or password dialog open now, "" when none; its entry and its wait line.
  const std::string& dialogo_pin() const { return pin_top_; }
  std::string entrada_pin() const;
  std::string linea_espera() const;

  // --- the parental switch and the PIN row of a menu
  // For the settings window's family rows.
  void alternar_control_parental() { _alternar_parental(); }
  void cambiar_pin() { _cambiar_pin(); }

  // --- welcome dialog
  // "MIS DEPORTES" at once, whatever the welcome's own schedule says.
  void elegir_mis_deportes() { _bienvenida(true); }
  const std::string& bienvenida() const { return bien_top_; }

  // --- sign-in: the profiles window when someone else may be watching, the welcome later.
  // True when the profiles window was opened.
  bool al_conectar();
  static constexpr double QUIEN_CADA_S = 120;
  static constexpr int BIENVENIDA_MS = 7000;

 private:
  friend struct PerfilesPorDentro;  // the tests reach its own steps
  void _quitar_perfil(const std::string& pid);
  std::optional<std::string> _pedir_pin(std::string_view titulo, std::string_view texto, bool olvido = false,
                                        bool clave = false);
  // The stored form of a new PIN.
  static std::string _pin_hash(std::string_view p);
  void _alternar_parental();
  void _cambiar_pin();
  void _bienvenida(bool forzar = false, int intento = 0);
  // The automatic welcome waits its turn among the windows of the start.
  void _bienvenida_en_turno(int intento);
  void _armar();
  void _centrar();
  void _cerrar_ventana();
  // A card pressed; `por_teclas` when by Return or Space.
  void _clic(const std::string& pid, const std::string& nombre, bool por_teclas = false);
  void _pintar_cursor();
  void _mover(int d);
  void _crear();
  void _aro(std::size_t k, bool puntero);
  void _recuperar_grab();
  void _aplicar_sonidos();

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // timers of this object (the welcome's retries)

  // One opening of the profiles window: its mode and what its last build made.
  std::string top_;
  bool inicio_ = false;
  bool quitar_ = false;
  bool por_teclas_ = false;  // the switch under way was chosen by keys
  bool agregar_ = false;
  struct Ficha {
    std::string lienzo;
    bool marca = false;
    std::string pid, nombre;
  };
  std::vector<Ficha> elegibles_;
  std::optional<std::size_t> cur_;
  std::string entrada_, var_inf_, lbl_err_;
  std::unique_ptr<tk::Dueno> d_top_;    // the window's own bindings (Escape)
  std::unique_ptr<tk::Dueno> d_armar_;  // the bindings of the current build

  // The PIN dialog open now.
  std::string pin_top_, pin_entrada_, pin_espera_;

  // The welcome dialog.
  std::string bien_top_;
  std::unique_ptr<tk::Dueno> d_bien_;
};
