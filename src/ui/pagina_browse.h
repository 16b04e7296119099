// The browse page: the category column, the item column (rows or a poster wall, with its
// header and sort bar) and the video column that hosts the picture and the detail card. This
// builds the frames and lists only: the browse views fill the lists, paint and click their
// rows through Navegacion (_dib_cat, _click_cat, _dib_item, _click_item) and choose which
// columns show. Built once per tree; UI thread.
#pragma once

#include <map>
#include <memory>
#include <string>

class App;

namespace tk {
class Dueno;
}
namespace ui {
class Btn;
class Lista;
}  // namespace ui

class PaginaBrowse {
 public:
  PaginaBrowse(App& app, const std::string& contenido, tk::Dueno& d);

  // The three columns side by side, for a page shown before the browse views lay it out.
  void mostrar_columnas();

  std::string browse;
  std::string col_cat, lbl_cat_t;
  std::shared_ptr<ui::Lista> lista_cat;
  std::string col_items, lbl_items_t, lbl_items_n, f_orden;
  std::map<std::string, std::shared_ptr<ui::Btn>> _btn_orden;
  std::shared_ptr<ui::Lista> lista_items;
  std::string col_video, video, lbl_vid, f_detalle;

 private:
  App& app_;
};
