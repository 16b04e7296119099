// The detail card of a film or series, in the place of the video pane of the browse page.
//
// Opening a card builds it at once, complete from the card cache or as a placeholder from the
// list item, and asks the Xtream info (get_vod_info / get_series_info) on a silent job. The
// answer is cached and rebuilds the card only while the session is the same, the card still
// shows the very item record of that opening and is on screen; a late answer for a closed card
// is cached and shown nowhere. The card caches are per account (server and user; the extra
// information also per profile), so another account never sees this one's cards.
//
// Each build makes one card object (`Tarjeta`) that owns the card's state and every callback
// of its widgets, pictures and repaints; the next build drops it, and with it whatever was
// still on its way. The extra information ("Más como esto", the back end's poster) arrives in
// stages from a job: local rows first, then the back end's rows, each stored per title and
// repainting the card only while it shows the same record.
//
// UI thread only, except the jobs' work.
#pragma once

#include "app/json_valor.h"
#include "catalogo/item.h"
#include "catalogo/seccion.h"
#include "inicio/post_play.h"
#include "reproduccion/teclas.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class App;

namespace app {
class Pool;
}

namespace ui {
class Lista;
}

class Detalle {
 public:
  explicit Detalle(App& app);
  ~Detalle();
  Detalle(const Detalle&) = delete;
  Detalle& operator=(const Detalle&) = delete;

  // (account, item kind, item id).
  using ClaveFicha = std::tuple<std::string, TipoItem, std::string>;
  // The key under the signed-in account; capture it when a request starts.
  ClaveFicha clave_ficha(TipoItem t, std::string_view id) const;
  // The cached Xtream info answer of the signed-in account's item, or null.
  const app::Json* ficha_de(TipoItem t, std::string_view id) const;
  // Stores an answer that is an object; the cache is emptied whole above 300 entries.
  void ficha_guardar(const ClaveFicha& clave, const app::Json& data);
  // How many answers the cache holds, and forgetting them all.
  std::size_t fichas_guardadas() const { return fichas_.size(); }
  void olvidar_fichas() { fichas_.clear(); }

  void abrir_detalle_vod(const app::Json& it);
  void abrir_detalle_serie(const app::Json& it);
  // Hides the open card and forgets its item; harmless when none is open.
  void ocultar_detalle();
  // The item record whose card is open (the very record of its opening), null when none.
  const std::shared_ptr<const app::Json>& item_abierto() const { return detalle_it_; }
  // The widget tree is being rebuilt, and the card goes with it: its item is forgotten.
  void olvidar_item() { detalle_it_ = nullptr; }
  // Removes a film or episode from "Continuar viendo"; `ficha` rebuilds the open card.
  void quitar_seguir(const ItemCatalogo& it, bool ficha = true);

  // The series card's episode list (none before the first series card) and the rows of the
  // season shown (the play queue).
  const std::shared_ptr<ui::Lista>& episodios() const { return lista_eps_; }
  const app::Json& cola_episodios() const { return serie_eps_cola_; }

  // --- extra information
  struct EntradaExtra {
    std::string poster;
    std::vector<post_play::FilaSugerencia> mas;
    bool parcial = false;
  };
  // The row tab of "Más como esto" clicked last, on any card.
  const std::optional<std::string>& motivo_elegido() const { return mas_motivo_; }
  // The suggestion indexes, shared with the end-of-film suggestions.
  const std::shared_ptr<post_play::Indices>& indices() const { return indices_; }
  // Builds that index for the current list on a worker, so that the first card and the end of
  // a film find it ready. UI thread.
  void preparar_indice(Seccion sec);

  // --- fallback covers
  // The back end's poster of a cell's title from the caches, else "" and (once per title, at
  // most 400 a run) a background request whose poster calls `al_listo` or repaints the list.
  std::string respaldo_celda(const ItemCatalogo& it, std::function<void()> al_listo = {});

  // The info-card cache folder.
  static std::filesystem::path carpeta_ficha();
  // What the series card's "Al TV" opens (the send-to-TV window of a series).
  void al_enviar_serie(std::function<void(const ItemCatalogo&)> f) { enviar_serie_al_tv_ = std::move(f); }

  // The keyboard over the open card's stops, in rows from the top down: the ✕, the buttons,
  // a series' view tabs and seasons, the row tabs and tiles of "Más como esto". Right and Left
  // move a ring through them in the order they show (the ✕ after the last button), Down and Up
  // to the row below or above (on the tab or season shown, "Más como esto" on its first tile),
  // Return or Space presses the one ringed (a tile opens its title's card). True when the key
  // was used; Left from the first button, Return before any ring and Down from the last row of
  // a series over its episodes are left to the caller (they close the card, play its title and
  // go into the episodes).
  bool tecla(teclas::Que k);
  // The ring goes; the next Right starts at the first button.
  void sin_teclado();
  // The keyboard comes to the open card: its first button is ringed, unless one already is.
  void tomar_teclado();
  // Up from the first episode: the ring on the season shown (or the row above the episodes).
  void teclado_desde_episodios();
  // The button or tab ringed, -1 when none.
  int cursor_teclado() const { return kb_i_; }
  // The rows of the card's stops.
  enum class Grupo : std::uint8_t { cerrar, botones, pestanas, temporadas, tira };

  struct Tarjeta;
  // What the body of a series card shows under its tabs.
  enum class VistaSerie : std::uint8_t { episodios, mas_como_esto };

 private:
  friend struct DetallePorDentro;  // the tests reach its own steps
  void _mostrar_detalle();
  // Plays episode row i of the season shown, with that season as the queue.
  void _click_ep(long i);
  void _pedir_ficha_extra(const ItemCatalogo& it, bool es_serie);
  void _dib_mas_como_esto(const std::string& cv, const std::vector<post_play::FilaSugerencia>& filas, int y, int w,
                          std::function<void()> redibujar, int x = 40, bool grande = false, bool solo_tabs = false);
  // The suggestion index of films or series for its current list; built here unless
  // `construir` is false. Any thread.
  std::shared_ptr<const post_play::Indice> _indice_sug(Seccion sec, bool construir = true);
  std::shared_ptr<const app::Json> detalle_it_;  // see item_abierto
  std::map<ClaveFicha, app::Json> fichas_;
  std::shared_ptr<ui::Lista> lista_eps_;
  app::Json serie_eps_cola_ = app::Json::array();
  std::map<ClaveFicha, EntradaExtra> ficha_extra_;
  std::set<ClaveFicha> ficha_pend_;        // items whose job runs
  std::optional<std::string> mas_motivo_;  // the row tab clicked last, on any card
  // The header painter and the series tab-bar refresher of the open card; empty without one.
  std::function<void()> detalle_dib_, serie_nav_;
  std::set<ClaveFicha> respaldo_pedidos_;
  std::function<void(const ItemCatalogo&)> enviar_serie_al_tv_;

  void _abrir_ficha(const app::Json& it, bool serie);
  void _detalle_seguro(const std::shared_ptr<const app::Json>& it, const app::Json& data, const app::Json& eps,
                       bool cargando);
  void _construir_detalle(const std::shared_ptr<const app::Json>& it, const app::Json& info, const app::Json& eps,
                          bool cargando);
  void _dib(Tarjeta& t);
  void _acciones(const std::shared_ptr<Tarjeta>& t);
  // The film's stored progress in ms, 0 when none.
  std::int64_t _visto(const ItemCatalogo& it) const;
  void _serie(const std::shared_ptr<Tarjeta>& t);
  void _sel_temp(Tarjeta& t, std::size_t i);
  void _dib_ep(Tarjeta& t, const std::string& cv, long i, double y, int w, bool hov);
  void _mostrar(Tarjeta& t, VistaSerie v);
  void _nav_refrescar(Tarjeta& t);
  void _dib_mas(Tarjeta& t);
  // A stop of the card's keyboard: a button or tab (`w`), or a tile or row tab of "Más como
  // esto" (the canvas `w` and the tag `etiqueta` of its items), and what pressing it does.
  struct Parada {
    std::string w, etiqueta;
    std::function<void()> accion;
    Grupo grupo = Grupo::botones;
    bool elegida = false;  // where Down or Up into its row lands
  };
  std::vector<Parada> _paradas();
  void _pintar_teclado();
  // The stop of row `g` that Down or Up lands on, -1 when the row has none.
  static int _entrada(const std::vector<Parada>& ps, Grupo g);
  // A series card shows its episodes under its stops.
  bool _episodios_debajo() const;
  // The ring follows its stop when the stops around it come and go ("Más como esto" shows).
  void _seguir_cursor(const std::vector<Parada>& ps);
  void _recordar_cursor(const std::vector<Parada>& ps);
  int kb_i_ = -1;  // see cursor_teclado
  std::string kb_w_, kb_e_;  // the ringed stop's widget and canvas tag
  bool abriendo_ = false;  // a card is opening: its first build takes the keyboard
  const EntradaExtra* _extra_de(const ItemCatalogo& it) const;
  ClaveFicha _clave_extra(const ItemCatalogo& it) const;

  App& app_;
  std::shared_ptr<Tarjeta> tarjeta_;
  std::shared_ptr<post_play::Indices> indices_;
  // What the strip of each canvas shows now, for its click handlers.
  struct Tira {
    std::vector<std::string> motivos;
    std::vector<ItemCatalogo> items;
    std::set<std::string> atadas;
  };
  std::map<std::string, Tira> tiras_;
  std::map<std::string, std::function<void()>> tira_cmd_;  // "<canvas>|<tag>" -> its click
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  std::unique_ptr<app::Pool> pool_fondo_;  // fallback-cover requests, made on first use
};
