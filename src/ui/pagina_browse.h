// The browse page: the category column, the item column (rows or a poster wall, with its
// header and sort bar) and the video column that hosts the picture and the detail card. This
// builds the frames and lists only: the browse views fill the lists, paint and click their
// rows through Navegacion (dib_cat, click_cat, dib_item, click_item) and choose which
// columns show. Built once per tree; UI thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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

  // The widgets, to read: the page's frame, then each column's.
  const std::string& pagina() const { return pagina_; }
  const std::string& col_cat() const { return col_cat_; }
  const std::string& lbl_cat_t() const { return lbl_cat_t_; }
  const std::shared_ptr<ui::Lista>& lista_cat() const { return lista_cat_; }
  const std::string& col_items() const { return col_items_; }
  const std::string& lbl_items_t() const { return lbl_items_t_; }
  const std::string& lbl_items_n() const { return lbl_items_n_; }
  const std::string& f_orden() const { return f_orden_; }
  // The sort buttons by their order's key ("recientes", "nota", "az").
  const std::map<std::string, std::shared_ptr<ui::Btn>>& botones_orden() const { return btn_orden_; }
  // The sort bar's buttons as they show, left to right: the sort buttons, then "Sorpréndeme".
  const std::vector<std::shared_ptr<ui::Btn>>& paradas_orden() const { return paradas_orden_; }
  const std::shared_ptr<ui::Lista>& lista_items() const { return lista_items_; }
  const std::string& col_video() const { return col_video_; }
  const std::string& video() const { return video_; }
  const std::string& lbl_vid() const { return lbl_vid_; }
  const std::string& f_detalle() const { return f_detalle_; }

 private:
  App& app_;
  std::string pagina_;
  std::string col_cat_, lbl_cat_t_;
  std::shared_ptr<ui::Lista> lista_cat_;
  std::string col_items_, lbl_items_t_, lbl_items_n_, f_orden_;
  std::map<std::string, std::shared_ptr<ui::Btn>> btn_orden_;
  std::vector<std::shared_ptr<ui::Btn>> paradas_orden_;
  std::shared_ptr<ui::Lista> lista_items_;
  std::string col_video_, video_, lbl_vid_, f_detalle_;
};
