// Playback supervision of the main window: the 500 ms playback tick and what it feeds (the
// control bar's times and seek bar, the film stall watch, the end-of-title watch and the end
// of a title), the idle and locked-session watch, the next season of a series, the
// what-to-watch-next card and continue-watching playback. UI thread only, except where a
// comment says otherwise.
#pragma once

#include "catalogo/item.h"
#include "inicio/post_play.h"
#include "kuvo/vigilancia_pc.h"
#include "reproduccion/fin_titulo.h"
#include "reproduccion/vigilante_vod.h"
#include "tk/tk.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class App;

class Supervision {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;
  using Json = nlohmann::ordered_json;

  explicit Supervision(App& app);
  ~Supervision();
  Supervision(const Supervision&) = delete;
  Supervision& operator=(const Supervision&) = delete;

  // --- playback tick
  void _tick();
  int _t1h_n = 0;
  // (play time, length) in ms of the current film or episode at the last tick that read both.
  std::pair<long long, long long> ultima_posicion() const { return {_last_time, _last_length}; }
  // A jump or a fresh start moved the play time; the length stays.
  void mover_posicion(long long ms) { _last_time = ms; }
  // Sets both, as a tick that read them would (the resume tests start near the end this way).
  void fijar_posicion(long long ms, long long largo) {
    _last_time = ms;
    _last_length = largo;
  }
  int _fin_token = -1;         // the token_play whose end was handled
  int _tick_token = -1;        // the token_play of the last tick with a valid length and time

  // --- control bar
  void _actualizar_ctrl_info();
  void _actualizar_sub();
  std::string _sub_ctrl(const ItemCatalogo& it) const;
  void _actualizar_logo();
  void _actualizar_play_icon(bool reproduciendo);
  void saltar(int seg);
  void _seek_cb(double v, bool final);

  // --- idle and locked-session watch
  void _vigilar_pc();
  void _sigues_popup();
  void _alternar_sigues();
  // The settings row's switch: the next value of the idle question's cycle.
  void alternar_pregunta_sigues() { _alternar_sigues(); }
  // The clock, idle time and lock state of the watch; tests replace them before the first pass.
  vigilancia_pc::Fuentes fuentes_pc;
  std::unique_ptr<vigilancia_pc::Vigilancia> _vig_pc;
  std::string _sig_win;  // the open "¿SIGUES AHÍ?" box, "" when none

  // --- next season
  struct SerieCtx {
    fin_titulo::Temporadas temporadas;
    fin_titulo::HacerFilas filas;
  };
  // The series card and continue-watching playback leave the series' seasons here.
  void poner_serie(SerieCtx ctx) { _serie_ctx = std::move(ctx); }
  bool tiene_serie() const { return _serie_ctx.has_value(); }
  const std::optional<SerieCtx>& serie() const { return _serie_ctx; }
  std::optional<std::pair<Json, Json>> _ep_siguiente_temporada(const ItemCatalogo& it) const;
  bool _temporada_siguiente();

  // --- end-of-title watch and the what-to-watch-next card
  void _fin_vigilar(int64_t tm, int64_t ln);
  bool _fin_listas() const;
  void _fin_termino();
  void _fin_cerrar(bool fuera = true);
  void _fin_panel(bool termino);
  std::optional<int> _fin_calc;
  std::optional<std::vector<post_play::Fila>> _fin_sug;
  ItemPtr _fin_it;
  bool _fin_fuera = false;
  std::string _fin_top;

  // --- film stall handling
  void _vod_cortado();
  void _vigilar_vod(std::optional<int> st, std::optional<int64_t> tm);
  std::map<std::string, int> _vod_reint;     // progress key -> automatic retries made after a cut
  std::map<std::string, int64_t> _vod_corte;  // progress key -> position of its last cut
  // The watchdog forgets the title it watched (the user picked another).
  void olvidar_vigilado() { _vig_item.reset(); }
  bool vigilando() const { return _vig_item.has_value(); }
  vigilante_vod::VigilanteVod _vig;

  // --- continue-watching playback
  void _abrir_reciente(const ItemPtr& it);
  void _menu_seguir(const ItemPtr& it, std::pair<int, int> xy);
  void _reproducir_reciente(const ItemPtr& it, bool desde_cero = false);
  void _reproducir_ep_reciente(const ItemPtr& it, bool desde_cero = false);
  void _reproducir_ep_reciente(const Json& ep) { _reproducir_ep_reciente(std::make_shared<const ItemCatalogo>(item_de(ep))); }

 private:
  std::optional<SerieCtx> _serie_ctx;
  long long _last_length = 0;  // ms; last valid length of the current film or episode
  long long _last_time = 0;    // ms; its play time at the same tick
  std::optional<std::pair<std::string, std::string>> _vig_item;  // (t, id) the watchdog watches
  static ItemCatalogo item_de(const Json& j);
  void fin_de_titulo(int st);
  void aplicar_serie(const ItemPtr& empezado, const Json& data);
  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
