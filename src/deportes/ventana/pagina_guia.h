// The "Guía Deportiva" page: the day's matches from the listings page, the sports API and
// (today) the account's event channels; day tabs, a debounced search, sport chips and paging;
// one row per event with crests, the reminder bell and a lazily built panel of channel cards;
// playing a card with the event's other channels as the fallback queue; and a keyboard ring
// that walks every control of the page in screen order (the rules are guia::tecla's), the list
// scrolling to it with an animation.
//
// The page is built whole at every draw and its list at every fill: no widget path, binding
// or registry entry survives the next one (each build and fill has its own callback owner).
// Downloads run through App::ejecutar; their answers come back on the UI thread and are
// dropped when they belong to another session, day or build. Everything here runs on the UI
// thread.
#pragma once

#include "deportes/guia.h"
#include "reproduccion/teclas.h"

#include <cstdint>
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
class ItemCatalogo;

namespace tk {
struct Evento;
class Dueno;
class Foto;
class Temporizador;
}  // namespace tk

namespace ui {
class Btn;
}

namespace escudos {
class Escudos;
}

namespace deportes {
class ApiEspn;
}

namespace secciones {
struct Contenido;
}

class PaginaGuia {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;
  using ColaItems = std::vector<ItemPtr>;

  explicit PaginaGuia(App& app);
  ~PaginaGuia();
  PaginaGuia(const PaginaGuia&) = delete;
  PaginaGuia& operator=(const PaginaGuia&) = delete;

  // --- playing from the guide and the fallback queue
  // Sign-out: the queue, the tried channels, the day cache, the merge memo and the indexes.
  void olvidar_cola();
  void poner_cola(std::vector<std::string> ids);  // a match played from elsewhere (the home)
  const std::vector<std::string>& cola() const { return cola_guia_; }
  // Playback moved to `id`: the queue ends unless `id` is one of its channels.
  void seguir_cola_si_contiene(const std::string& id);
  void olvidar_probados() { guia_probados_.clear(); }  // a picture came
  // The next channel of the queue to try after the current one failed, or none.
  ItemPtr alternativa_guia();
  // The guide event last chosen, whatever plays now (none before the first choice).
  const std::optional<deportes::EntradaGuia>& evento_elegido() const { return ev_actual_; }
  // The crest address known for a team name, else "" (an online lookup may start).
  std::string buscar_escudo(std::string_view nombre, std::string_view rival);

  // --- data
  void mostrar_guia(bool forzar = false);
  void pedir_guia();
  // The listings are over 30 minutes old (or were never fetched).
  bool listados_viejos() const;
  guia::EntradasPtr entradas_guia(guia::Fecha f);

  // --- page
  // A reminder opens the guide on its match ("AAAA-MM-DD|HH:MM|evento"); a key that does not
  // split does nothing.
  void abrir_evento_guia(const std::string& clave);
  // The guide on a day, with no row to open.
  void abrir_dia(guia::Fecha dia);
  // Another profile is in use: the bells of the list show its marks.
  void cambio_de_perfil();

  // --- keyboard
  // A move of the key table's zones, or the ringed button's press; true when used (always,
  // but for Tab leaving the page).
  bool guia_tecla(teclas::Que k);
  void guia_esc();
  void guia_quitar_foco();
  // The ring on the first event row, as the content takes the keyboard.
  void contenido_foco();
  // Tab (d 1) or Shift+Tab (-1) with the ring on the page: false when it leaves the page.
  bool ciclo(int d);
  // Into the page by Tab: the ring on its first stop; by Shift+Tab on its last.
  void entrar(int d);
  // The keyboard's ring is on the page (till a click, another zone or a new section).
  bool con_teclado() const { return guia_kb_; }
  // The wheel over the list scrolls it; false when the pointer is elsewhere.
  bool rueda(const tk::Evento& e);

  // --- read by tests
  const std::string& lista() const { return guia_lista_; }
  const std::string& buscador() const { return guia_buscar_; }
  const std::string& chips() const { return guia_chips_; }
  const std::string& info() const { return guia_info_; }
  std::optional<guia::Fecha> dia() const { return guia_dia_; }
  // The row a reminder asked to open: day, hour, event and when it was asked.
  const std::optional<std::tuple<guia::Fecha, std::string, std::string, double>>& foco() const { return guia_foco_; }
  // The listings or a day of the sports API are on their way: the list is drawn again then.
  bool pidiendo() const { return guia_pidiendo_ || espn_pidiendo_ > 0; }
  // The keyboard cursor's list entry (its row, for a row's part or card) and, inside an open
  // panel, its channel card; none while the ring is above the list.
  std::optional<int> fila_teclado() const { return guia_f_; }
  std::optional<int> tarjeta_teclado() const { return guia_c_; }

 private:
  friend struct PaginaGuiaPorDentro;  // the tests reach its own steps
  // por_teclado: the keyboard chose it, and its ring goes with it to the live list.
  void _ver_desde_guia(ItemPtr it, const ColaItems& canales, std::optional<deportes::EntradaGuia> em,
                       bool por_teclado = false);
  void _dibujar_guia(const std::string& estado = "");
  void _llenar_guia();
  void _guia_enfocar(std::size_t f, std::optional<std::size_t> c = std::nullopt);
  friend struct GuiaPorDentro;  // the window tests read the rows and their channel panels
  // The channel cards of an unfolded row, in the order they play.
  struct Panel {
    std::string w;
    std::vector<std::string> cards;
    ColaItems orden;
    std::optional<deportes::EntradaGuia> em;
    std::vector<bool> foco;
  };
  // One row of the list: an event row or a list button.
  struct Registro {
    bool es_ev = true;
    std::string fila;                       // event rows
    std::function<void()> alt;              // unfolds or folds the panel; empty without channels
    std::shared_ptr<std::optional<Panel>> pn;  // empty without channels
    std::shared_ptr<ui::Btn> w;             // list buttons
    std::string evento;
    std::string clave;                      // what it is, found again by it after a fill
    std::string canales, campana;           // event rows: the channels label and the bell, "" when none
    std::function<void()> marcar;           // the bell's press
  };
  // A stop of the keyboard's ring, as _paradas lists them in screen order.
  struct Parada {
    guia::Puesto p;
    std::string w;      // the widget that wears the ring
    std::string clave;  // what it is, found again by it after a rebuild
    std::function<void()> pulsar;
    Registro* reg = nullptr;  // the list entry of a list stop
  };
  // A control above the list: the refresh button, a day tab, the search box, a sport chip.
  struct Control {
    guia::Parada que;
    std::string w, clave;
    std::size_t linea;
    bool elegido;
    std::function<void()> pulsar;
  };
  std::vector<Parada> _paradas() const;
  std::optional<std::size_t> _con_anillo(const std::vector<Parada>& ps) const;
  void _anillo_en(const std::vector<Parada>& ps, std::size_t i);
  void _pintar_parada(const Parada& s, bool si);
  void _restaurar_anillo();
  void _desde_caja(teclas::Que k);
  void _indice_guia();
  bool _panel_abierto(const Registro& r) const;
  void _guia_pintar(Registro& r, std::optional<bool> foco = std::nullopt);
  void _guia_ver(const std::string& w);
  void _guia_sy_paso();
  void _fila_guia(const std::string& bloque, const deportes::EntradaGuia& em, const ColaItems& canales,
                  const std::map<std::string, std::string, std::less<>>& etq, bool vigente, bool en_juego);
  std::string _panel_canales(const std::string& padre, const deportes::EntradaGuia& em, const ColaItems& canales,
                             const std::map<std::string, std::string, std::less<>>& etq, Panel& p);
  std::shared_ptr<tk::Foto> _escudo(const std::string& url, int lado, std::function<void()> cb);
  std::optional<int> _caido_hace(const std::string& id) const;
  ItemPtr _item(const ItemCatalogo* c) const;
  void _guia_abrir_foco();
  std::shared_ptr<deportes::ApiEspn> _api_espn() const;

  App& app_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // late job answers check it

  // Listings, the day cache and the merge memo.
  std::shared_ptr<const std::vector<cartelera::DiaCartelera>> guia_datos_;
  std::uint64_t guia_datos_v_ = 0;  // bumped by each download
  double guia_ts_ = 0;
  bool guia_pidiendo_ = false;
  std::string guia_motivo_;  // why the last download gave no listings, when the page says so
  guia::MemoGuia memo_;
  std::uint64_t gen_espn_ = 0;  // a forced refresh or sign-out drops answers asked before it
  int espn_pidiendo_ = 0;        // days of the sports API on their way

  // Channel indexes of the account's live list they were made from.
  std::shared_ptr<const secciones::Contenido> guia_idx_de_;
  cartelera::IndicePlataforma guia_idx_;
  cartelera::IndiceEventos guia_idx_ev_;

  // Fallback.
  std::vector<std::string> cola_guia_;
  std::set<std::string> guia_probados_;
  std::optional<deportes::EntradaGuia> ev_actual_;

  // The keyboard's ring: whether it shows, the stop it is on (by what it is, and by its place
  // when that has gone), and that stop's list entry and card.
  bool guia_kb_ = false;
  std::string anillo_clave_;
  std::size_t anillo_i_ = 0;
  bool restaurar_ = false;  // a rebuild of the page took the ring away: its fill puts it back
  std::optional<int> guia_f_;
  std::optional<int> guia_c_;

  // Page state that outlives a build.
  std::optional<guia::Fecha> guia_dia_;
  std::string guia_q_;
  std::optional<std::string> guia_dep_;
  bool guia_ver_ant_ = false;
  std::size_t guia_limite_ = guia::LIMITE;
  std::unique_ptr<tk::Temporizador> guia_job_;
  std::optional<std::tuple<guia::Fecha, std::string, std::string, double>> guia_foco_;

  // One build of the page and one fill of its list.
  std::unique_ptr<tk::Dueno> d_pagina_;
  std::unique_ptr<tk::Dueno> d_lista_;
  std::unique_ptr<tk::Dueno> d_largo_;  // timers of the page object (debounce, animation)
  std::string guia_buscar_, guia_chips_, guia_info_, guia_cv_, guia_lista_;
  std::vector<Control> cabecera_, chips_;  // the controls above the list, of the build and of the fill
  std::vector<std::shared_ptr<Registro>> guia_reg_;
  std::shared_ptr<Registro> guia_foco_ent_;
  std::function<void()> guia_foco_alt_;
  std::string guia_foco_bloque_;
  std::size_t n_widget_ = 0;
  std::pair<int, std::size_t> fluido_{-1, 0};

  // Scroll animation.
  std::unique_ptr<tk::Temporizador> guia_sy_job_;
  double guia_sy_meta_ = 0;
  int pasos_ = 0;

  // Crests.
  std::unique_ptr<escudos::Escudos> escudos_;
  std::vector<std::shared_ptr<std::function<void()>>> rellenos_;  // crest fillers of this fill
  std::vector<std::function<void()>> campanas_;                  // bell painters of this fill
};
