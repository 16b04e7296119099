// The "Guía Deportiva" page: the day's matches from the listings page, the sports API and
// (today) the account's event channels; day tabs, a debounced search, sport chips and paging;
// one row per event with crests, the reminder bell and a lazily built panel of channel cards;
// playing a card with the event's other channels as the fallback queue; and a keyboard mark
// that walks rows, list buttons and cards with an animated scroll.
//
// The page is built whole at every draw and its list at every fill: no widget path, binding
// or registry entry survives the next one (each build and fill has its own callback owner).
// Downloads run through App::ejecutar; their answers come back on the UI thread and are
// dropped when they belong to another session, day or build. Everything here runs on the UI
// thread.
#pragma once

#include "deportes/guia.h"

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
  const std::vector<std::string>& cola() const { return _cola_guia; }
  // Playback moved to `id`: the queue ends unless `id` is one of its channels.
  void seguir_cola_si_contiene(const std::string& id);
  void olvidar_probados() { _guia_probados.clear(); }  // a picture came
  // The next channel of the queue to try after the current one failed, or none.
  ItemPtr alternativa_guia();
  // The guide event last chosen, whatever plays now (none before the first choice).
  const std::optional<deportes::EntradaGuia>& evento_elegido() const { return _ev_actual; }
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
  bool guia_tecla(const std::string& k);
  void guia_esc();
  void guia_quitar_foco();
  void contenido_foco() { _guia_enfocar(_guia_primero()); }
  // The keyboard cursor is on the guide's list (till a click, another zone or a new section).
  bool con_teclado() const { return _guia_kb; }
  // The wheel over the list scrolls it; false when the pointer is elsewhere.
  bool rueda(const tk::Evento& e);

  // --- read by tests
  const std::string& lista() const { return _guia_lista; }
  const std::string& buscador() const { return _guia_buscar; }
  const std::string& chips() const { return _guia_chips; }
  const std::string& info() const { return _guia_info; }
  std::optional<guia::Fecha> dia() const { return _guia_dia; }
  // The row a reminder asked to open: day, hour, event and when it was asked.
  const std::optional<std::tuple<guia::Fecha, std::string, std::string, double>>& foco() const { return _guia_foco; }
  // The listings or a day of the sports API are on their way: the list is drawn again then.
  bool pidiendo() const { return _guia_pidiendo || _espn_pidiendo > 0; }
  // The keyboard cursor's row and, inside an open panel, its channel card.
  std::optional<int> fila_teclado() const { return _guia_f; }
  std::optional<int> tarjeta_teclado() const { return _guia_c; }

 private:
  friend struct PaginaGuiaPorDentro;  // the tests reach its own steps
  void _ver_desde_guia(ItemPtr it, const ColaItems& canales, std::optional<deportes::EntradaGuia> em);
  void _dibujar_guia(const std::string& estado = "");
  void _llenar_guia();
  void _guia_enfocar(std::size_t f, std::optional<std::size_t> c = std::nullopt);
  std::size_t _guia_primero() const;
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
  };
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
  std::shared_ptr<deportes::ApiEspn> api_espn() const;

  App& app_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // late job answers check it

  // Listings, the day cache and the merge memo.
  std::shared_ptr<const std::vector<cartelera::DiaCartelera>> _guia_datos;
  std::uint64_t _guia_datos_v = 0;  // bumped by each download
  double _guia_ts = 0;
  bool _guia_pidiendo = false;
  std::string _guia_motivo;  // why the last download gave no listings, when the page says so
  guia::MemoGuia memo_;
  std::uint64_t gen_espn_ = 0;  // a forced refresh or sign-out drops answers asked before it
  int _espn_pidiendo = 0;        // days of the sports API on their way

  // Channel indexes of the account's live list they were made from.
  std::shared_ptr<const secciones::Contenido> _guia_idx_de;
  cartelera::IndicePlataforma _guia_idx;
  cartelera::IndiceEventos _guia_idx_ev;

  // Fallback.
  std::vector<std::string> _cola_guia;
  std::set<std::string> _guia_probados;
  std::optional<deportes::EntradaGuia> _ev_actual;

  // The keyboard cursor: its row, its card in the row's panel, and whether it shows.
  std::optional<int> _guia_f;
  std::optional<int> _guia_c;
  bool _guia_kb = false;

  // Page state that outlives a build.
  std::optional<guia::Fecha> _guia_dia;
  std::string _guia_q;
  std::optional<std::string> _guia_dep;
  bool _guia_ver_ant = false;
  std::size_t _guia_limite = guia::LIMITE;
  std::unique_ptr<tk::Temporizador> _guia_job;
  std::optional<std::tuple<guia::Fecha, std::string, std::string, double>> _guia_foco;

  // One build of the page and one fill of its list.
  std::unique_ptr<tk::Dueno> d_pagina_;
  std::unique_ptr<tk::Dueno> d_lista_;
  std::unique_ptr<tk::Dueno> d_largo_;  // timers of the page object (debounce, animation)
  std::string _guia_buscar, _guia_chips, _guia_info, _guia_cv, _guia_lista;
  std::vector<std::shared_ptr<Registro>> _guia_reg;
  std::shared_ptr<Registro> _guia_foco_ent;
  std::function<void()> _guia_foco_alt;
  std::string _guia_foco_bloque;
  std::size_t n_widget_ = 0;
  std::pair<int, std::size_t> fluido_{-1, 0};

  // Scroll animation.
  std::unique_ptr<tk::Temporizador> _guia_sy_job;
  double _guia_sy_meta = 0;
  int pasos_ = 0;

  // Crests.
  std::unique_ptr<escudos::Escudos> escudos_;
  std::vector<std::shared_ptr<std::function<void()>>> rellenos_;  // crest fillers of this fill
  std::vector<std::function<void()>> campanas_;                  // bell painters of this fill
};
