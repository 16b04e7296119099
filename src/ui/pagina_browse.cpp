/*
 * Builds the widget tree of the browse page in one constructor: two list columns of fixed width
 * and a video column, all children of one page frame. The page frame and its three columns are
 * created but not packed here, and neither are the sort bar and the detail card, so none of them
 * shows until other code lays it out. User actions leave through callbacks: rows go to Navegacion,
 * list touches to the controls, and mouse and resize events on the video to the surface, the menus
 * and the app's events.
 */
#include "ui/pagina_browse.h"

#include "app/ventana/app.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "ui/emergentes.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/lista.h"
#include "ui/tip.h"
#include "catalogo/ventana/navegacion.h"
#include "ui/estilo.h"

#include <array>
#include <utility>

using app::C;
using app::F;
using tk::Obj;

PaginaBrowse::PaginaBrowse(App& app, const std::string& contenido, tk::Dueno& d) : app_(app) {
  // Navegacion must exist before this page. The list callbacks keep this reference, so it must
  // also outlive them, whereas the sort bar's buttons ask app_ for it at each click.
  Navegacion& nav = *app_.navegacion();
  pagina_ = contenido + ".browse";
  tk::llamar({"frame", Obj(pagina_), "-background", C["negro"]});

  col_cat_ = pagina_ + ".cat";
  tk::llamar({"frame", Obj(col_cat_), "-background", C["bg2"], "-width", app::dpp(250)});
  // Without this the frame would shrink or grow to fit its children and ignore the width given
  // above.
  tk::llamar({"pack", "propagate", Obj(col_cat_), 0});
  lbl_cat_t_ = col_cat_ + ".t";
  tk::llamar({"label", Obj(lbl_cat_t_), "-text", "Categorías", "-font", F["medio"], "-foreground", C["blanco"],
              "-background", C["bg2"], "-anchor", "w"});
  tk::llamar({"pack", Obj(lbl_cat_t_), "-fill", "x", "-padx", 16, "-pady", Obj::lista({16, 8})});
  lista_cat_ = ui::Lista::crear(
      col_cat_, app::dp(38),
      [&nav](const std::string& cv, long i, double y, int w, bool r) { nav.dib_cat(cv, i, y, w, r); },
      [&nav](long i, int x, int w) { nav.click_cat(i, x, w); }, C["bg2"]);
  tk::llamar({"pack", Obj(lista_cat_->ruta()), "-fill", "both", "-expand", 1, "-pady", Obj::lista({0, 6})});
  // A touch on this list makes categories the controls' list zone; the item list below does the
  // same with items.
  lista_cat_->al_tocar([this] { app_.controles()->set_zona_lista(teclado::ZonaLista::cat, false); });

  col_items_ = pagina_ + ".items";
  tk::llamar({"frame", Obj(col_items_), "-background", C["bg"], "-width", app::dpp(350)});
  tk::llamar({"pack", "propagate", Obj(col_items_), 0});
  const std::string cab = col_items_ + ".cab";
  tk::llamar({"frame", Obj(cab), "-background", C["bg"]});
  tk::llamar({"pack", Obj(cab), "-fill", "x", "-padx", 16, "-pady", Obj::lista({16, 8})});
  lbl_items_t_ = cab + ".t";
  tk::llamar({"label", Obj(lbl_items_t_), "-text", "", "-font", F["medio"], "-foreground", C["blanco"], "-background",
              C["bg"], "-anchor", "w"});
  // The title expands over the width that the counter, packed at the right, leaves free.
  tk::llamar({"pack", Obj(lbl_items_t_), "-side", "left", "-fill", "x", "-expand", 1});
  lbl_items_n_ = cab + ".n";
  tk::llamar({"label", Obj(lbl_items_n_), "-text", "", "-font", F["small_b"], "-foreground", C["t2"], "-background",
              C["bg3"], "-padx", 8, "-pady", 1});
  tk::llamar({"pack", Obj(lbl_items_n_), "-side", "right"});
  f_orden_ = cab + ".orden";
  tk::llamar({"frame", Obj(f_orden_), "-background", C["bg"]});
  const std::array<std::pair<const char*, const char*>, 3> ORDEN = {
      {{"recientes", "Recientes"}, {"nota", "Mejor nota"}, {"az", "A-Z"}}};
  // Each key serves twice: as the argument of set_orden and as the index in btn_orden_. A click on
  // "A-Z" calls set_orden("az").
  for (const auto& [clave, texto] : ORDEN) {
    ui::Btn::Opciones o;
    // The key is copied into the callback as a string of its own. Capturing this means the page
    // must outlive its buttons.
    o.command = [this, k = std::string(clave)] { app_.navegacion()->set_orden(k); };
    o.font = F["small_b"];
    o.fg = C["t2"];
    o.bg = C["bg3"];
    o.hover = C["line"];
    o.padx = 10;
    o.pady = 3;
    // Room for the keyboard's ring, in the bar's ground until the ring comes.
    o.mas = ui::sitio_anillo(C["bg"]);
    auto b = ui::Btn::crear(f_orden_, texto, std::move(o));
    tk::llamar({"pack", Obj(b->ruta()), "-side", "left", "-padx", Obj::lista({0, 6})});
    // The order of these pushes is the left-to-right order on screen. The pointer is copied here
    // first, because the next line moves it away.
    paradas_orden_.push_back(b);
    btn_orden_[clave] = std::move(b);
  }
  ui::Btn::Opciones o;
  o.command = [this] { app_.navegacion()->sorprender(); };
  o.font = F["small_b"];
  o.fg = C["sobre"];
  o.bg = C["rojo"];
  o.hover = C["rojo_h"];
  o.padx = 10;
  o.pady = 3;
  o.mas = ui::sitio_anillo(C["bg"]);
  auto sorpresa = ui::Btn::crear(f_orden_, "🎲 Sorpréndeme", std::move(o));
  tk::llamar({"pack", Obj(sorpresa->ruta()), "-side", "left", "-padx", 6});
  // This button picks no order and has no key, so it joins paradas_orden_ but not btn_orden_: four
  // stops against three sort buttons.
  paradas_orden_.push_back(std::move(sorpresa));
  lista_items_ = ui::Lista::crear(
      col_items_, app::dp(56),
      [&nav](const std::string& cv, long i, double y, int w, bool r) { nav.dib_item(cv, i, y, w, r); },
      [&nav](long i, int x, int w) { nav.click_item(i, x, w); }, C["bg"]);
  // The hook drops the visible images held by imagenes() before the list goes over to its wall.
  lista_items_->antes_de_muro([this] { app_.imagenes()->limpiar_visibles(); });
  tk::llamar({"pack", Obj(lista_items_->ruta()), "-fill", "both", "-expand", 1, "-pady", Obj::lista({0, 6})});
  lista_items_->al_tocar([this] { app_.controles()->set_zona_lista(teclado::ZonaLista::items, false); });

  col_video_ = pagina_ + ".video";
  tk::llamar({"frame", Obj(col_video_), "-background", C["negro"]});
  video_ = col_video_ + ".v";
  tk::llamar({"frame", Obj(video_), "-background", C["negro"]});
  tk::llamar({"pack", Obj(video_), "-fill", "both", "-expand", 1});
  // Created after video_, its sibling, the hint stacks above it; placed with relative coordinates,
  // it stays centred at any column size.
  lbl_vid_ = col_video_ + ".hint";
  tk::llamar({"label", Obj(lbl_vid_), "-text", "Elige un canal para comenzar", "-font", F["titulo"], "-foreground",
              C["t3"], "-background", C["negro"]});
  tk::llamar({"place", Obj(lbl_vid_), "-in", Obj(col_video_), "-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
  d.enlazar(video_, "<Double-Button-1>", [this](const tk::Evento&) { app_.superficie()->toggle_fullscreen(); });
  // The menu answers on the column's frame as well as on the video frame, while the full-screen
  // double click belongs to the video frame alone.
  for (const auto& w : {video_, col_video_})
    d.enlazar(w, "<Button-3>", [this](const tk::Evento& e) { app_.emergentes()->menu_contextual_video(e); });
  // Listeners of marco_video_cambiado hear of each resize of the video frame here and need no
  // binding of their own.
  d.enlazar(video_, "<Configure>", [this](const tk::Evento&) { app_.eventos().marco_video_cambiado.avisar(); });
  f_detalle_ = col_video_ + ".detalle";
  tk::llamar({"frame", Obj(f_detalle_), "-background", C["bg"]});
}

