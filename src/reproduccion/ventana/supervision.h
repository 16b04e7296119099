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
  // One pass every 500 ms while a title is current: the control bar's times, the watches of
  // live and film playback, the end of the title. With none, the tick sleeps until vigilar.
  void tick();
  // A title became current: the tick runs again if it slept.
  void vigilar();
  // (play time, length) in ms of the current film or episode at the last tick that read both.
  std::pair<long long, long long> ultima_posicion() const { return {last_time_, last_length_}; }
  // A jump or a fresh start moved the play time; the length stays.
  void mover_posicion(long long ms) { last_time_ = ms; }
  // Sets both, as a tick that read them would (the resume tests start near the end this way).
  void fijar_posicion(long long ms, long long largo) {
    last_time_ = ms;
    last_length_ = largo;
  }
  // The playback attempt (token_play) whose end was handled; -1 before the first.
  int fin_atendido() const { return fin_token_; }

  // --- control bar
  // The control bar for the current item: shown or hidden, its name, subtitle, times, badge,
  // logo and seek bar.
  void actualizar_ctrl_info();
  // The bar's subtitle line alone (the programme on air or the episode changed).
  void actualizar_sub();
  // The play/pause button's icon for the player's state.
  void actualizar_play_icon(bool reproduciendo);
  void saltar(int seg);
  // The seek bar moved to `v` (a fraction of the length); `final` when the drag ended.
  void seek_cb(double v, bool final);

  // --- idle and locked-session watch
  // The settings row's switch: the next value of the idle question's cycle.
  void alternar_pregunta_sigues() { _alternar_sigues(); }

  // --- next season
  // The series card (its event) and continue-watching playback leave the series' seasons here.
  using SerieCtx = fin_titulo::Serie;
  bool tiene_serie() const { return serie_ctx_.has_value(); }
  const std::optional<SerieCtx>& serie() const { return serie_ctx_; }

  // --- end-of-title watch and the what-to-watch-next card
  // Closes the what-to-watch-next card; `fuera`: the user sent it away for this title.
  void fin_cerrar(bool fuera = true);
  // The attempt whose suggestions were asked for, the suggestions once they came, whether the
  // user sent the card away, and the card's window ("" when none is up).
  std::optional<int> fin_calculado() const { return fin_calc_; }
  const std::optional<std::vector<post_play::Fila>>& sugerencias_fin() const { return fin_sug_; }
  bool fin_fuera() const { return fin_fuera_; }
  const std::string& ventana_fin() const { return fin_top_; }

  // --- film stall handling
  // The automatic retries made after cuts of the title with progress key `k`; none before
  // its first cut.
  std::optional<int> reintentos_vod(const std::string& k) const {
    auto n = vod_reint_.find(k);
    return n == vod_reint_.end() ? std::nullopt : std::optional<int>(n->second);
  }
  // The watchdog forgets the title it watched (the user picked another).
  void olvidar_vigilado() { vig_item_.reset(); }
  bool vigilando() const { return vig_item_.has_value(); }

  // --- continue-watching playback
  // A click on a recents or continue-watching entry: a film or series opens its card, an
  // episode plays, a channel plays in its section.
  void abrir_reciente(const ItemPtr& it);
  // The entry's menu (play or resume, from the start, remove) at the screen point `xy`.
  void menu_seguir(const ItemPtr& it, std::pair<int, int> xy);
  // Plays an episode from continue-watching at once; its series (cached or fetched) then gives
  // the queue and the next season.
  void reproducir_ep_reciente(const ItemPtr& it, bool desde_cero = false);
  void reproducir_ep_reciente(const Json& ep) { reproducir_ep_reciente(std::make_shared<const ItemCatalogo>(_item_de(ep))); }

 private:
  friend struct SupervisionPorDentro;  // the tests reach its own steps
  std::string _sub_ctrl(const ItemCatalogo& it) const;
  void _actualizar_logo();
  void _vigilar_pc();
  void _sigues_popup();
  void _alternar_sigues();
  std::optional<std::pair<Json, Json>> _ep_siguiente_temporada(const ItemCatalogo& it) const;
  bool _temporada_siguiente();
  void _fin_vigilar(int64_t tm, int64_t ln);
  bool _fin_listas() const;
  void _fin_termino();
  void _fin_panel(bool termino);
  void _vod_cortado();
  void _vigilar_vod(std::optional<int> st, std::optional<int64_t> tm);
  void _reproducir_reciente(const ItemPtr& it, bool desde_cero = false);
  int t1h_n_ = 0;
  tk::Temporizador tic_;  // the next tick; none while it sleeps
  int fin_token_ = -1;   // the token_play whose end was handled
  int tick_token_ = -1;  // the token_play of the last tick with a valid length and time
  // The clock, idle time and lock state of the watch.
  vigilancia_pc::Fuentes fuentes_pc_;
  std::unique_ptr<vigilancia_pc::Vigilancia> vig_pc_;
  std::string sig_win_;  // the open "¿SIGUES AHÍ?" box, "" when none
  std::optional<int> fin_calc_;
  std::optional<std::vector<post_play::Fila>> fin_sug_;
  ItemPtr fin_it_;
  bool fin_fuera_ = false;
  std::string fin_top_;
  std::map<std::string, int> vod_reint_;     // progress key -> automatic retries made after a cut
  std::map<std::string, int64_t> vod_corte_;  // progress key -> position of its last cut
  vigilante_vod::VigilanteVod vig_;
  std::optional<SerieCtx> serie_ctx_;
  long long last_length_ = 0;  // ms; last valid length of the current film or episode
  long long last_time_ = 0;    // ms; its play time at the same tick
  std::optional<std::pair<TipoItem, std::string>> vig_item_;  // (kind, id) the watchdog watches
  static ItemCatalogo _item_de(const Json& j);
  void _fin_de_titulo(int st);
  void _aplicar_serie(const ItemPtr& empezado, const Json& data);
  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
