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
struct ItemCatalogo;

namespace ui {
class Btn;
class Lista;
class Slider;
}  // namespace ui

// The widgets of one build of the control bar; they die with the tree that holds them.
struct BarraCtrl {
  std::string ctrl;  // the bar's frame
  std::string lbl_t1, lbl_t2;
  std::shared_ptr<ui::Slider> seek;
  std::string caja, lbl_logo, lbl_nombre, sub, lbl_badge, lbl_sub;
  std::string cen, der;
  std::shared_ptr<ui::Btn> btn_prev, btn_atras, btn_play, btn_adel, btn_inicio, btn_stop, btn_next;
  std::shared_ptr<ui::Btn> btn_full, btn_mini, btn_panel, btn_sub, btn_aud, btn_mas, btn_tv, btn_calidad, btn_aspecto;
  std::string lbl_vol;
  std::shared_ptr<ui::Slider> vol_sl;
  std::shared_ptr<ui::Btn> btn_mute, btn_fav;
  std::shared_ptr<tk::Foto> logo_foto;  // kept while lbl_logo shows it
};

class Controles {
 public:
  explicit Controles(App& app);
  ~Controles();
  Controles(const Controles&) = delete;
  Controles& operator=(const Controles&) = delete;

  // --- the control bar
  // Builds the bar into the frame `ctrl` of a tree being built; its callbacks belong to `d`.
  std::shared_ptr<BarraCtrl> _crear_ctrl(const std::string& ctrl, tk::Dueno& d);
  // The bar of the tree on screen, or null before the first build.
  BarraCtrl* barra() const;

  // --- signal variants and the option menus
  std::map<std::string, std::string> _senales_pref() const;
  void _preferir_senal(const ItemCatalogo& it, bool quitar = false);
  std::shared_ptr<const ItemCatalogo> _alternativa_variante();
  void _menu_calidad();
  void _menu_subtitulos();
  void _menu_audio();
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
  void terminar_ronda() { _ronda_vars.reset(); }

  // --- application-wide bindings
  void _atajos();
  bool _tecla(const tk::Evento& e);  // true: "break"
  void _click_global(const tk::Evento& e);
  void _rueda_global(const tk::Evento& e);
  bool _evento_ajeno(const tk::Evento& e) const;
  void _recuperar_teclado();
  void _foco_buscar();
  void _actividad(const tk::Evento& e);
  void _escape();
  // Epoch seconds of the user's last key, and of the last key, click or pointer move.
  double ultima_tecla() const { return _ultima_tecla; }
  double ultima_actividad() const { return _ultima_actividad; }

  // --- keyboard zones
  bool _nav_activa(bool tab = false) const;
  bool _nav_tecla(const std::string& k, const tk::Evento& e);
  void _hint_flechas();
  void _zona_ciclo(int d);
  void zona_ir(const std::string& z);
  void _bind_zonas(const std::string& entry, tk::Dueno& d);
  void _tab_global(const tk::Evento& e);
  void _zona_clic(const std::string& w);
  void _flash_video();
  void _quitar_flash();

  // --- content focus and list navigation
  void _contenido_foco();
  void _contenido_sin_foco();
  void _foco_lista_inicial();
  void _set_zona_lista(const std::string& z, bool kb = true);
  std::shared_ptr<ui::Lista> _lista_eps_viva() const;
  bool _nav_rail(const std::string& k);
  bool _nav_browse(const std::string& k);

 private:
  friend struct ControlesPorDentro;  // the window tests set the activity clocks
  double _ultima_tecla = 0.0;
  double _ultima_actividad = 0.0;
  std::optional<variantes::Ronda> _ronda_vars;  // the current fallback round
  void poner(std::shared_ptr<const ItemCatalogo> v, const variantes::Grupo& g);
  std::string clave_canal(const ItemCatalogo& it) const;
  bool ejecutar_tecla(int accion);
  std::shared_ptr<ui::Lista> lista_de(const std::string& z) const;
  bool mapeado(const std::string& w) const;
  bool detalle_abierto() const;

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // the application-wide bindings and their timers
  std::vector<std::string> _flash_tiras;
  tk::Temporizador _flash_job;
  variantes::Almacen vars_;
};
