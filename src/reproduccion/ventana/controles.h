// The player's controls and the keyboard of the main window, owned by App as `controles`.
//
// - The control bar: the two rows at the bottom of the window (times and seek bar; logo, name
//   and sub line, transport buttons, option buttons, volume and heart), built into the tree's
//   `ctrl` frame at every build of the widget tree. The bar keeps no playback state: the
//   playback features write into its widgets (BarraCtrl, read from the tree each time).
// - Signal variants: the preferred variant per profile and channel (setting `senal_pref`), the
//   next variant to try when one does not open, and the quality, subtitle and audio menus.
// - The application-wide bindings: keys (the dispatcher of reproduccion/teclado.h), the left
//   click that sets the keyboard zone, the wheel that scrolls the list under the pointer or
//   changes the volume, Ctrl+K and Ctrl+M, and the keyboard's way back to the main window
//   when a secondary window closes.
// - The keyboard zones (rail, search box, content, and the player zone laid over them) and
//   the moves of the keyboard cursor through the rail and the browse lists.
// Everything runs on the UI thread.
#pragma once

#include "catalogo/columna.h"
#include "reproduccion/teclado.h"
#include "reproduccion/variantes.h"
#include "tk/tk.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class App;
class ItemCatalogo;

namespace ui {
class Btn;
class Lista;
class Slider;
}  // namespace ui

// The widgets of one build of the control bar; they die with the tree that holds them.
// Controles builds it; the playback features read its paths and write into the widgets.
class BarraCtrl {
 public:
  const std::string& ctrl() const { return ctrl_; }  // the bar's frame
  const std::string& lbl_t1() const { return lbl_t1_; }
  const std::string& lbl_t2() const { return lbl_t2_; }
  const std::shared_ptr<ui::Slider>& seek() const { return seek_; }
  const std::string& caja() const { return caja_; }
  const std::string& lbl_logo() const { return lbl_logo_; }
  const std::string& lbl_nombre() const { return lbl_nombre_; }
  const std::string& sub() const { return sub_; }
  const std::string& lbl_badge() const { return lbl_badge_; }
  const std::string& lbl_sub() const { return lbl_sub_; }
  const std::string& cen() const { return cen_; }
  const std::string& der() const { return der_; }
  const std::shared_ptr<ui::Btn>& btn_atras() const { return btn_atras_; }
  const std::shared_ptr<ui::Btn>& btn_play() const { return btn_play_; }
  const std::shared_ptr<ui::Btn>& btn_adel() const { return btn_adel_; }
  const std::shared_ptr<ui::Btn>& btn_inicio() const { return btn_inicio_; }
  const std::shared_ptr<ui::Btn>& btn_stop() const { return btn_stop_; }
  const std::shared_ptr<ui::Btn>& btn_full() const { return btn_full_; }
  const std::shared_ptr<ui::Btn>& btn_sub() const { return btn_sub_; }
  const std::shared_ptr<ui::Btn>& btn_aud() const { return btn_aud_; }
  const std::shared_ptr<ui::Btn>& btn_mas() const { return btn_mas_; }
  const std::shared_ptr<ui::Btn>& btn_calidad() const { return btn_calidad_; }
  const std::shared_ptr<ui::Btn>& btn_aspecto() const { return btn_aspecto_; }
  const std::string& lbl_vol() const { return lbl_vol_; }
  const std::shared_ptr<ui::Slider>& vol_sl() const { return vol_sl_; }
  const std::shared_ptr<ui::Btn>& btn_mute() const { return btn_mute_; }
  const std::shared_ptr<ui::Btn>& btn_fav() const { return btn_fav_; }
  // The channel's logo in the box, kept while shown; without one, `letra` in its place.
  void mostrar_logo(std::shared_ptr<tk::Foto> foto, const std::string& letra);

 private:
  friend class Controles;  // builds the bar
  std::string ctrl_;
  std::string lbl_t1_, lbl_t2_;
  std::shared_ptr<ui::Slider> seek_;
  std::string caja_, lbl_logo_, lbl_nombre_, sub_, lbl_badge_, lbl_sub_;
  std::string cen_, der_;
  std::shared_ptr<ui::Btn> btn_prev_, btn_atras_, btn_play_, btn_adel_, btn_inicio_, btn_stop_, btn_next_;
  std::shared_ptr<ui::Btn> btn_full_, btn_mini_, btn_panel_, btn_sub_, btn_aud_, btn_mas_, btn_tv_, btn_calidad_,
      btn_aspecto_;
  std::string lbl_vol_;
  std::shared_ptr<ui::Slider> vol_sl_;
  std::shared_ptr<ui::Btn> btn_mute_, btn_fav_;
  std::shared_ptr<tk::Foto> logo_foto_;  // kept while lbl_logo shows it
};

class Controles {
 public:
  explicit Controles(App& app);
  ~Controles();
  Controles(const Controles&) = delete;
  Controles& operator=(const Controles&) = delete;

  // --- the control bar
  // Builds the bar into the frame `ctrl` of a tree being built; its callbacks belong to `d`.
  std::shared_ptr<BarraCtrl> crear_ctrl(const std::string& ctrl, tk::Dueno& d);
  // The bar of the tree on screen, or null before the first build.
  BarraCtrl* barra() const;

  // --- signal variants and the option menus
  std::shared_ptr<const ItemCatalogo> alternativa_variante();
  // The one store of the channels' variants. The list views give each row's group here when
  // they make a queue; the quality menu and the fallback read a record's own group
  // (`variantes_de`), the reconnection ladder the group of the channel (`senales_de`: by its
  // record, else by its id) and stores its own switches (`seguir_variante`).
  void poner_variantes(const std::vector<std::pair<std::shared_ptr<const ItemCatalogo>, columna::Variantes>>& vs);
  columna::Variantes variantes_de(const ItemCatalogo* it) const;
  std::vector<std::shared_ptr<const ItemCatalogo>> senales_de(const ItemCatalogo& it) const;
  // A group of items held apart (each of them its variant).
  void poner_senales(const std::shared_ptr<const ItemCatalogo>& it, const std::vector<std::shared_ptr<const ItemCatalogo>>& vs);
  // `v` is opened in place of `de`, a variant of the same channel: it joins `de`'s group
  // (false when `de` has none).
  bool seguir_variante(const std::shared_ptr<const ItemCatalogo>& v, const ItemCatalogo& de);
  // The first picture ends the current fallback round.
  void terminar_ronda() { ronda_vars_.reset(); }

  // --- application-wide bindings
  void atajos();
  // The sign-in page is the one shown.
  bool en_ingreso() const;
  void actividad(const tk::Evento& e);
  // Epoch seconds of the user's last key, and of the last key, click or pointer move.
  double ultima_tecla() const { return ultima_tecla_; }
  double ultima_actividad() const { return ultima_actividad_; }

  // --- keyboard zones
  // The zone that has the keyboard.
  teclado::Zona zona() const { return zona_; }
  // The rail button the keyboard cursor is on, while the zone is the rail.
  int cursor_rail() const { return rail_i_; }
  // The keyboard is in the player zone (a click on the video or the control bar put it there).
  bool zona_player() const { return zona_player_; }
  // The keyboard to the player zone, where the arrows seek and Home starts over.
  void zona_reproductor();
  // A search box gave the keyboard back to the content: nothing else moves.
  void dejar_buscar() { zona_ = teclado::Zona::contenido; }
  // The zone `d` steps (+1, -1) from `desde`, the zone a text box of it holds the keyboard for.
  void ciclo_desde(teclado::Zona desde, int d);
  void zona_ir(teclado::Zona z);
  // A page's own fields take the keyboard (the sign-in page's): no zone keeps its ring.
  void zona_pagina();
  // A window over the list page has gone (the multiview): the keyboard is on the list's row of
  // what plays or played last, with its ring, whatever zone it was in before.
  void a_la_fila_sonando();
  void bind_zonas(const std::string& entry, tk::Dueno& d);
  // A text box's own keys, read from the key table: every row of `que` in `donde` runs `hacer`
  // and goes no further. The top bar's search box and the pages' boxes take theirs this way.
  struct AccionCaja {
    teclas::Donde donde;
    teclas::Que que;
    std::function<void()> hacer;
  };
  void teclas_caja(const std::string& entry, tk::Dueno& d, const std::vector<AccionCaja>& acciones);
  // The keyboard, with its ring, on the channel list's row of what plays (the list's first row
  // when it does not hold it): where a channel started from a page by keys leaves it.
  void teclado_en_lo_que_suena();
  void quitar_flash();
  // The control bar's button ringed by the keyboard, empty when none.
  std::string boton_teclado() const;

  // --- content focus and list navigation
  // The browse list the keyboard cursor is in or goes to.
  teclado::ZonaLista zona_lista() const { return zona_lista_; }
  // Where the cursor goes when the content next takes the keyboard (a new section, a card
  // built); the lists' own cursors are left as they are.
  void poner_zona_lista(teclado::ZonaLista z) { zona_lista_ = z; }
  void set_zona_lista(teclado::ZonaLista z, bool kb = true);

 private:
  bool _tecla(const tk::Evento& e);  // true: "break"
  void _recuperar_teclado();
  std::map<std::string, std::string> _senales_pref() const;
  void _preferir_senal(const ItemCatalogo& it, bool quitar = false);
  void _menu_calidad();
  void _menu_subtitulos();
  void _menu_audio();
  void _click_global(const tk::Evento& e);
  void _rueda_global(const tk::Evento& e);
  bool _evento_ajeno(const tk::Evento& e) const;
  void _foco_buscar();
  void _escape();
  void _menu_video();
  bool _nav_activa(bool tab = false) const;
  bool _nav_tecla(teclas::Que q, const tk::Evento& e);
  void _hint_flechas();
  void _zona_ciclo(int d);
  void _tab_global(const tk::Evento& e, bool atras);
  void _zona_clic(const std::string& w);
  void _flash_video();
  void _contenido_foco();
  void _contenido_sin_foco();
  void _foco_lista_inicial();
  std::shared_ptr<ui::Lista> _lista_eps_viva() const;
  // The open series card's episodes on screen, with a row to ring; else null.
  std::shared_ptr<ui::Lista> _eps_a_la_vista() const;
  bool _nav_rail(teclas::Que q);
  bool _nav_browse(teclas::Que q);
  // The sort bar's buttons on screen, left to right; none when the bar does not show.
  std::vector<std::shared_ptr<ui::Btn>> _paradas_orden() const;
  // The ring on the sort bar's button the keyboard is on, or on none of them.
  void _pintar_orden(bool si);
  // The sort bar takes the keyboard on its first button (d > 0) or its last.
  void _orden_entrar(int d);
  bool _tecla_orden(teclas::Que q);
  std::vector<std::shared_ptr<ui::Btn>> _paradas_barra() const;
  void _pintar_barra();
  // The picture's ring, while the player zone has the keys and they are in use there.
  void _pintar_cuadro();
  void _pedir_cuadro();
  bool _tecla_barra(teclas::Que q);
  friend struct ControlesPorDentro;  // the window tests set the activity clocks and the zones
  // The keyboard zones, with their state before the first keyboard use.
  teclado::Zona zona_ = teclado::Zona::contenido;
  int rail_i_ = 0;
  teclado::ZonaLista zona_lista_ = teclado::ZonaLista::items;
  bool hint_visto_ = false;  // the arrows hint was shown this run
  bool zona_player_ = false;
  int ctrl_i_ = -1;  // the control bar's button ringed, -1 when none
  bool por_teclas_ = false;   // the last key or click was a key: the picture's ring may show
  bool cuadro_pedido_ = false;  // a repaint of the picture's ring waits for idle time
  int orden_i_ = 0;  // the sort bar's button the keyboard is on while the cursor is there
  double ultima_tecla_ = 0.0;
  double ultima_actividad_ = 0.0;
  std::optional<variantes::Ronda> ronda_vars_;  // the current fallback round
  void _poner(std::shared_ptr<const ItemCatalogo> v, const variantes::Grupo& g);
  std::string _clave_canal(const ItemCatalogo& it) const;
  void _hacer(teclado::Accion a);
  bool _con_categorias() const;
  std::shared_ptr<ui::Lista> _lista_de(teclado::ZonaLista z) const;
  bool _mapeado(const std::string& w) const;
  bool _detalle_abierto() const;

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // the application-wide bindings and their timers
  std::vector<std::string> flash_tiras_;
  tk::Temporizador flash_job_;
  variantes::Almacen vars_;
};
