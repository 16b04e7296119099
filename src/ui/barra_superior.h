// The top bar: the account chip (theme avatar, account name and type, reload, account menu),
// the profile chip (cat face or colour circle, name, hint), the search field with its
// buttons, and the panels, full-screen and settings buttons at the right edge. Built once per
// tree inside its 58 dp frame; UI thread.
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
  // The account menu, under the account chip; a second call from the chip closes it.
  void _menu_cuenta();

  std::string chip_cuenta, av, lbl_user, lbl_tipo;
  std::string chip_perfil, av_perfil, lbl_perfil, lbl_perfil_sub;
  std::string e_buscar;
  std::shared_ptr<ui::Btn> btn_ajustes, btn_full, btn_paneles, btn_x, btn_busq;

 private:
  App& app_;
};
