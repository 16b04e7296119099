// The top bar: the account chip (theme avatar, account name and type, reload, account menu),
// the profile chip (cat face or colour circle, name, hint), the search field with its
// buttons, and the panels, full-screen and settings buttons at the right edge, with the mark of
// unsaved settings beside them while saves fail. Built once per tree inside its 58 dp frame;
// UI thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class App;

namespace tk {
class Dueno;
}
namespace ui {
class Btn;
}

class BarraSuperior {
 public:
  BarraSuperior(App& app, const std::string& top, tk::Dueno& d);

  // "Sin conexión" over "Cuenta de TV" when `user` is empty, else the account name.
  void mostrar_cuenta(std::string_view user);
  // The mark "⚠ Sin guardar" left of the panels button while the settings cannot be saved, with
  // `causa` in its tooltip and said in the status line at a click; gone for an empty `causa`.
  void mostrar_sin_guardar(std::string_view causa);
  // The keyboard's places in the bar, in their order on screen: the account chip, the profile
  // chip, the panels button ☰, the full-screen button ⛶, the settings button.
  static constexpr int PUESTOS = 5;
  static constexpr int PUESTO_AJUSTES = 4;
  // The keyboard's ring on the place `i`; on none for -1.
  void marcar_teclado(int i) const;
  // The place with the keyboard's ring, -1 for none.
  int cursor() const { return cursor_; }
  // What a click on the place `i` does.
  void activar(int i) const;

  // The widgets, to read.
  const std::string& chip_cuenta() const { return chip_cuenta_; }
  const std::string& chip_perfil() const { return chip_perfil_; }
  const std::string& av() const { return av_; }
  const std::string& lbl_user() const { return lbl_user_; }
  const std::string& lbl_tipo() const { return lbl_tipo_; }
  const std::string& av_perfil() const { return av_perfil_; }
  const std::string& lbl_perfil() const { return lbl_perfil_; }
  const std::string& lbl_perfil_sub() const { return lbl_perfil_sub_; }
  const std::string& e_buscar() const { return e_buscar_; }
  // The mark of failing saves; empty while saves succeed.
  const std::string& lbl_sin_guardar() const { return lbl_sin_guardar_; }
  const std::shared_ptr<ui::Btn>& btn_ajustes() const { return btn_ajustes_; }
  const std::shared_ptr<ui::Btn>& btn_full() const { return btn_full_; }
  const std::shared_ptr<ui::Btn>& btn_paneles() const { return btn_paneles_; }
  const std::shared_ptr<ui::Btn>& btn_busq() const { return btn_busq_; }

 private:
  // The account menu, under the account chip; a second call from the chip closes it.
  void _menu_cuenta() const;
  // Draws the ring on the place with the cursor while the main window has the keyboard.
  void _pintar_anillo() const;
  App& app_;
  std::string top_;
  std::string chip_cuenta_, av_, lbl_user_, lbl_tipo_;
  std::string chip_perfil_, av_perfil_, lbl_perfil_, lbl_perfil_sub_;
  std::string e_buscar_;
  std::string lbl_sin_guardar_, causa_sin_guardar_;
  tk::Dueno& dueno_;
  std::shared_ptr<ui::Btn> btn_ajustes_, btn_full_, btn_paneles_, btn_x_, btn_busq_;
  mutable int cursor_ = -1;  // the place with the keyboard's ring
};
