// The "Estadísticas" page: one league at a time from the statistics data, as a standings
// table, a ranking or a cup's phases with "Partidos"/"Grupos" tabs; while games are in play a
// soccer table becomes the provisional live table; a team panel with figures, the last five
// results and the next match; a left column of sport chips, competitions by region and a
// local plus remote search; the profile's starred team (settings "stats_fav"); the keyboard's
// ring over the column's places and over the content's (a cup's tabs, the table's rows, the
// team's buttons), one at a time.
//
// The widgets are made once in the tree's page frame (again only when the tree was rebuilt);
// the left column, the canvas and the team panel are rebuilt whole on every change. Network
// work runs through App::ejecutar; answers carry the league (and a calendar the team id) they
// were asked for and are dropped when the page has moved on. A crest that arrives after its
// drawing was replaced changes nothing. Everything here runs on the UI thread.
#pragma once

#include "deportes/estadisticas.h"
#include "reproduccion/teclas.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class App;

namespace tk {
class Dueno;
class Foto;
class Temporizador;
struct Evento;
}  // namespace tk

namespace ui {
class Btn;
}

class PaginaEstadisticas {
 public:
  using Resumen = std::pair<std::vector<estadisticas::PartidoEquipo>, std::optional<estadisticas::PartidoEquipo>>;

  // The page state; every answer and handler reads and writes it on the UI thread.
  struct Estado {
    std::string deporte;
    estadisticas::LigaEstadisticas liga;
    estadisticas::Tabla tabla;                    // drawn; the live table while games are in play
    std::optional<estadisticas::FilaPosiciones> equipo;
    std::optional<Resumen> partidos;
    bool cargando = false;
    bool error = false;
    std::optional<std::vector<estadisticas::FaseCopa>> copa;
    estadisticas::Tabla oficial;                  // as fetched: the base of each live refresh
    int vivos = 0;
    bool grupos = false;                          // a cup's "Grupos" tab
  };

  explicit PaginaEstadisticas(App& app);
  ~PaginaEstadisticas();
  PaginaEstadisticas(const PaginaEstadisticas&) = delete;
  PaginaEstadisticas& operator=(const PaginaEstadisticas&) = delete;

  // --- frame and showing
  // Builds the page, hidden, in the widget tree.
  void crear_pagina_stats();
  // Draws the page (building it first), or loads its league while it has no table.
  void mostrar_stats();
  // A profile switch: the new profile's starred league, nothing loading, shown again when
  // the page is on screen.
  void cambio_de_perfil();

  // --- loading and the live table
  void stats_liga(const estadisticas::LigaEstadisticas& l);

  // --- search hand-off and keys
  // A move of the key table's zones, or the ringed button's press, while the content holds the
  // keyboard; true when the page used it. Its places, in screen order: a cup's "Partidos" and
  // "Grupos" tabs, the middle (the table's rows, where Up and Down choose the team, the first
  // key with none chosen the first; a cup's matches, which they scroll; or "Reintentar"), then
  // the chosen team's buttons. Left from the middle or the first tab is not used (the keyboard
  // goes to the column); Right from the table goes to the team's buttons.
  bool stats_tecla(teclas::Que k);
  // The ring shows in the content (till a click, another zone or a new section).
  bool con_teclado() const { return contenido_kb_; }
  // The content takes the keyboard: the ring on its middle (on the table, the chosen team's
  // row, else the first); or leaves it.
  void contenido_foco();
  void contenido_sin_foco();
  // Tab (d 1) or Shift+Tab (-1) with the ring in the content, or in the column: false when it
  // leaves them.
  bool contenido_ciclo(int d);
  bool columna_ciclo(int d);
  // Into the content or the column by Tab: the ring on its first place, by Shift+Tab on its last.
  void contenido_entrar(int d);
  void columna_entrar(int d);

  // --- the left column by keyboard: a cursor over its search entry, the sport chips, the
  // starred team's shortcut and the competitions (or the search results), in that order; Tab
  // stops at the entry, each chip, the shortcut, and once in the competitions (on the open one)
  // or the results
  // A move of the key table's zones (arriba, abajo, primero, ultimo, aceptar, pulsar) while
  // the column holds the keyboard; true when used. Return or Space is the place's click; one that opens
  // a competition or a team gives the keyboard to the table.
  bool columna_tecla(teclas::Que k);
  // The column's cursor shown (on the open competition, else the chosen sport's chip) or
  // hidden.
  void columna_foco(bool si);
  // The widget the column's cursor is on, "" while it is hidden.
  std::string columna_cursor() const;

  // --- read by tests
  // The reader the page asks from now on (tests give one with their own clock).
  void fijar_datos(std::shared_ptr<estadisticas::Estadisticas> d) { datos_ = std::move(d); }
  const Estado& estado() const { return st_; }
  const std::string& lienzo() const { return st_cv_; }
  const std::string& panel() const { return st_panel_; }
  const std::string& izquierda() const { return st_izq_; }
  const std::string& titulo() const { return st_tit_; }
  const std::string& var_busqueda() const { return st_q_; }
  bool construida() const;
  // Requests of each kind started by the page (loads, live fetches, calendars, searches).
  struct Cuentas {
    int cargas = 0, vivos = 0, calendarios = 0, busquedas = 0;
  };
  const Cuentas& cuentas() const { return cuentas_; }
  // The armed live timer's wait, 0 when none is pending.
  int espera_vivo() const;

 private:
  friend struct PaginaEstadisticasPorDentro;  // the tests reach its own steps
  void _stats_pintar();
  void _stats_vivo(const estadisticas::LigaEstadisticas& l);
  void _stats_equipo(const estadisticas::FilaPosiciones& f);
  void _stats_ir_equipo(const estadisticas::EquipoEncontrado& g);
  void _stats_fav(const estadisticas::FilaPosiciones& f);
  void _stats_izq();
  // A sport chip: that sport's competitions, and its first one shown unless one of it is.
  void _elegir_deporte(const std::string& d);
  // The line under the title, for the kind of list the league shows.
  void _poner_sub();
  void _stats_tabla();
  void _stats_tabs(int y);
  void _stats_copa(int W);
  void _stats_panel();
  void _stats_buscar(const std::string& nombre);
  std::shared_ptr<estadisticas::Estadisticas> _datos() const;
  void _stats_tabla_resize(int ancho);
  void _buscar_remota(const std::string& q);
  void _quitar_traza();
  std::string _tema_nombre() const;
  nlohmann::ordered_json _fav() const;
  // Puts the crest of `url` on canvas item `item` (or on a label, item -1) now, or when it
  // arrives while this drawing still stands.
  void _escudo_en(const std::string& w, int item, const std::string& url, int lado, bool de_panel);
  void _llego_escudo(const std::string& url, int lado);

  App& app_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // late job answers check it
  mutable std::shared_ptr<estadisticas::Estadisticas> datos_;  // made at the first request

  Estado st_;

  // Widgets of the current build.
  std::string pg_stats_, st_izq_, st_q_, st_tit_, st_sub_txt_, st_sub_, st_cv_, st_panel_, st_entrada_;
  std::string traza_;  // the command of the entry's write trace, "" when none
  std::string st_ligas_cv_;  // the competitions' scrolled canvas of the current build

  // The column's places for the keyboard, remade by each rebuild, and its cursor: kept by what
  // the place is (a chip, a competition) so that a rebuild finds it again.
  struct Puesto {
    std::string w;
    std::string clave;
    std::function<void()> cmd;
    bool a_tabla = false;  // it opens a competition or a team
    std::string parada;    // the places Tab stops at once: one for the competitions, one for the results
  };
  std::vector<Puesto> puestos_;
  bool columna_kb_ = false;
  std::string cursor_clave_;
  int cursor_i_ = -1;
  void _cursor_a(int i);
  void _pintar_cursor();
  // From the search entry to the place under it (the first chip, or the first result).
  void _entrada_a_columna();
  // Where Tab lands in the column's stop `parada`: the open competition, else its first place.
  int _llegada(const std::string& parada) const;

  // The content's places for the keyboard, in screen order, and its ring, kept by what the
  // place is ("centro" for the middle) so that a redraw finds it again.
  struct Lugar {
    std::string clave;
    std::string w;  // what wears the ring: a button, or the canvas
    std::function<void()> cmd;  // a button's press
  };
  std::vector<Lugar> _lugares() const;
  int _lugar_actual(const std::vector<Lugar>& ls) const;
  void _lugar_a(const std::string& clave);
  void _pintar_lugares();
  // The table's row under the ring: the chosen team's, else the first.
  std::optional<std::string> _fila_anillo() const;
  bool contenido_kb_ = false;
  std::string lugar_clave_ = "centro";
  std::vector<std::shared_ptr<ui::Btn>> pestanas_;  // a cup's tabs, of the table's drawing
  std::shared_ptr<ui::Btn> reintentar_;             // of the table's drawing
  std::shared_ptr<ui::Btn> estrella_, a_guia_;      // of the panel's drawing
  std::vector<std::pair<std::string, int>> filas_dibujadas_;  // each row's team and its rectangle

  // Timers and pending requests.
  std::optional<std::string> st_pedido_;
  std::unique_ptr<tk::Temporizador> st_vivo_job_;
  int st_vivo_ms_ = 0;
  std::unique_ptr<tk::Temporizador> st_cal_job_;
  std::optional<std::string> st_global_q_;
  std::vector<estadisticas::EquipoEncontrado> st_global_;
  std::unique_ptr<tk::Temporizador> st_busca_job_;

  // Callback owners: the page's build, each column's rebuild and the timers.
  std::unique_ptr<tk::Dueno> d_pagina_, d_izq_, d_tabla_, d_panel_, d_largo_;
  // Crests the current drawings still wait for, emptied by each redraw, so that a crest that
  // arrives later only reaches the drawing on screen; and the crests they show.
  struct Espera {
    std::string w;  // canvas, or the panel's crest label
    int item;       // canvas item, -1 for a label
    std::string url;
    int lado;
  };
  std::vector<Espera> esperas_tabla_, esperas_panel_;
  std::vector<std::shared_ptr<tk::Foto>> fotos_tabla_, fotos_panel_;
  Cuentas cuentas_;
};
