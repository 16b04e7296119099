// Live-signal supervision and the on-video band of the main window.
//
// The band is the one notice laid over the video: a borderless top-level window (libVLC's own
// X window covers any widget inside the video frame), built once and shown again; a new notice
// replaces the one on screen. Its buttons are rebuilt only when their texts change, so the
// recovery panel's countdown does not flicker.
//
// The watch: `revisar` (the playback tick's entry, every 500 ms while a live channel is
// current) runs the rule vigilante_vivo::vigilar over the player's state, time, mute state and
// media counters, and hands a stall to `reconectar`. The first-picture watchdog arms the two
// probes, `revisar_sin_nada` and `revisar_solo_audio`.
//
// The ladder: `reconectar` gets (or makes) the reconnection machine of the channel's list of
// signals and carries out its answers: open a signal again through `reabrir` (an automatic
// reopen, so the machine survives), release the connection and wait on one
// timer, or show the recovery panel with its countdown. A grouped channel's variants come
// from the controls' store of variants, beside the catalogue's items, never written into them.
//
// Everything runs on the UI thread. The machine is fed monotonic milliseconds (`_ms`).
#pragma once

#include "reproduccion/reconexion.h"
#include "reproduccion/vigilante_vivo.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class App;

// The rarer options of a notice; titulo, sub, seg, error and accion are `banda`'s own.
struct OpcionesBanda {
  std::shared_ptr<tk::Foto> img;
  bool deslizar = false;
  std::vector<std::pair<std::string, std::function<void()>>> botones;
  std::optional<double> progreso;
};

class SenalVivo {
 public:
  explicit SenalVivo(App& app);
  ~SenalVivo();
  SenalVivo(const SenalVivo&) = delete;
  SenalVivo& operator=(const SenalVivo&) = delete;

  // --- the on-video band
  // Shows a notice. seg: hide after so many seconds (0: stays). accion: a click hides the
  // band, then runs it.
  void banda(const std::string& titulo, const std::string& sub = "", double seg = 4, bool error = false,
              std::function<void()> accion = {}, OpcionesBanda mas = {});
  // Places the band again over the video (the video frame moved or changed size).
  void banda_reubicar();
  // Hides the band; harmless when it is not up.
  void banda_ocultar();
  bool banda_visible() const;
  // What a click on the band does: hides it and runs the notice's action, if it has one.
  void pulsar_banda();
  // For neighbours: a notice on the band, and the band's top edge on the screen while it shows.
  void avisar(const std::string& titulo, const std::string& sub, double seg) { banda(titulo, sub, seg); }
  std::optional<int> borde_banda() const;
  // The notice's texts as last shown, and the band's window ("" before the first notice).
  const std::string& banda_titulo() const { return banda_titulo_; }
  const std::string& banda_sub() const { return banda_sub_; }
  const std::string& ventana_banda() const { return banda_top_; }
  // The texts of the band's buttons, in order.
  const std::vector<std::string>& botones_banda() const { return banda_bt_clave_; }

  // --- the watch
  // One pass; `st` is the player state the tick read (libvlc_state_t).
  void vigilar_corte(int st);
  void revisar(int st) { vigilar_corte(st); }
  // The first-picture probes, armed by the playback engine for the attempt `token`.
  void revisar_sin_nada(int token, std::optional<std::pair<int64_t, int64_t>> visto = std::nullopt);
  void revisar_solo_audio(int token);
  // The click action of the audio-only notice: the next signal.
  void siguiente();
  // The six counters of the stream; none when unreadable, refused or all zero.
  std::optional<vigilante_vivo::Contadores> flujo_vlc();
  // A picture came: no buffering wait is under way.
  void olvidar_espera_buffer() { buf_desde_.reset(); }
  // Whether the audio-only notice was already shown for the channel `id` in this run.
  bool avisado_solo_audio(const std::string& id) const { return solo_audio_avisado_.count(id) > 0; }
  // Cuts seen and pictures back after a cut, over the whole run.
  int cortes_total() const { return cortes_total_; }
  int exitos_total() const { return exitos_total_; }
  // Whether a live reconnection is under way.
  bool recuperando() const { return recuperando_; }
  // The user chose what to play: no reconnection goes on and the ladder starts from its first
  // step (a cancelled machine included).
  void reiniciar_escalera();
  // The user called the reconnection off: ends it without touching the ladder's count.
  void cancelar_reconexion();

  // --- the reconnection ladder
  static int64_t reloj_real();
  void poner_reloj(std::function<int64_t()> reloj) { reloj_ms_ = std::move(reloj); }
  bool en_recuperacion() const { return maq_ && maq_->en_recuperacion(); }
  // Whether a reconnection machine exists for the current list of signals, whether its
  // recovery panel is up, and the playback attempt the ladder stopped itself.
  bool hay_escalera() const { return maq_ != nullptr; }
  // Whether the machine is recovering, waiting, or counting down to its automatic retry.
  bool maq_activa() const;
  bool panel_recuperacion() const { return maq_panel_; }
  std::optional<int> token_reconexion() const { return recon_tok_; }
  // The wait for a first picture of a live signal, in seconds (the ladder's own while it
  // recovers).
  int plazo_senal() const;
  // The ladder's "connecting" line for the band while it recovers; none otherwise.
  std::optional<std::string> maq_texto() const;
  // A picture came back: the machine ends its recovery.
  void maq_exito();
  // A stall of the current live channel: the ladder's next step.
  void reconectar(double ahora = 0);
  // A connection failure of the attempt in progress, from the playback engine.
  void fallo_de_conexion();

  // --- the previous live channel
  void canal_anterior();

  // --- variants of grouped channels, kept in the controls' store
  // `it` and each of `vars` get `vars` as their variants.
  void poner_variantes(const ItemPtr& it, std::vector<ItemPtr> vars);

 private:
  friend struct SenalVivoPorDentro;  // the tests reach its own steps
  // Monotonic milliseconds, from the real clock unless `poner_reloj` replaced it (tests move
  // it forward).
  int64_t _ms() const;
  // Sets the progress bar (0..1) and places the band again; the button k's action.
  void _banda_prog(double p);
  void _banda_poner();
  void _banda_bt(int k);
  // The signals of the current channel, its variants when grouped.
  std::vector<ItemPtr> _senales_lista() const;
  // The channel's variants as the ladder sees them (through `it`'s record, else its id).
  std::shared_ptr<const std::vector<ItemPtr>> _vars_de(const ItemCatalogo& it) const;
  static std::string _nombre_senal_lista(const std::vector<ItemPtr>& lista, int k);
  reconexion::Maquina& _maq_get();
  void _maq_cancelar();
  void _maq_programar();
  void _maq_paso(int gen, int tok);
  void _aplicar_maq(const reconexion::Accion& a);
  void _maq_panel_mostrar();
  void _maq_boton(const std::function<reconexion::Accion(reconexion::Maquina&, int64_t)>& fn);
  void _maq_salir(bool guia);
  void _maq_pildora(int tok);
  void _maq_volver();
  bool _video_mapeado() const;
  bool _agrupar() const;
  void _banda_construir();

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;

  // The band.
  std::string banda_top_;  // the band window; "" before the first notice
  std::function<void()> banda_accion_;
  std::vector<std::function<void()>> banda_bt_cmds_;
  std::vector<std::string> banda_bt_clave_;
  std::string banda_titulo_, banda_sub_;
  tk::Temporizador banda_job_, banda_rj_;
  std::shared_ptr<tk::Foto> banda_img_ref_;

  // The watch.
  vigilante_vivo::Estado vig_;
  std::optional<double>& buf_desde_ = vig_.buf_desde;
  std::set<std::string> solo_audio_avisado_;
  int cortes_total_ = 0;  // for the whole run
  int exitos_total_ = 0;  // pictures back after a cut, for the whole run

  // The ladder.
  std::function<int64_t()> reloj_ms_;
  std::unique_ptr<reconexion::Maquina> maq_;
  std::optional<std::vector<std::string>> maq_ids_;
  std::vector<ItemPtr> maq_lista_;
  int maq_gen_ = 0;
  tk::Temporizador maq_job_;
  bool maq_panel_ = false;
  std::optional<int> recon_tok_;
  bool recuperando_ = false;
  int recon_n_ = 0;  // cuts reported to the ladder since the user's last choice
};
