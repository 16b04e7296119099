// The playback engine of the main window: what the user picks plays in the browse page's video
// frame through libVLC.
//
// One road opens everything: `reproducir` makes the item current with its queue, lists the
// containers to try and calls `_intentar`, which hands one open call per container to the
// media-library worker; its result comes back to `_abierto`, which starts the first-picture
// watchdog `_vigilar` (one pass a second). The watchdog either starts what follows a first
// picture (programme on air, resolution, resume jump) or calls `_intentar` again, which tries
// the next container or walks the fallback chain (reconnection ladder, another channel of a
// guide match, another signal of the same channel, live reconnection, the failure label).
//
// The worker and the players. Every libVLC call that may block runs on the one worker, in
// submission order (`encargar_vlc`). The UI thread reads the player directly (state, time, size) only
// while nothing is pending (`vlc_ocupado`). A call that keeps the worker busy past
// VLC_ESPERA_MAX is abandoned together with its worker and its player: that player becomes
// the stuck call's alone (it is released on that thread, or never, when the call never ends),
// and the next calls go to a new worker and a new player, so no UI read and no later call can
// wait on the stuck one. At close the current player is stopped and released on the worker
// within a bounded wait; a player still held by a running call is never freed under it.
//
// Items are the catalogue's records, held by shared pointers (`ItemPtr`); an item is found in
// its queue by identity, never by equality. Everything here runs on the UI thread unless a
// comment says otherwise.
#pragma once

#include "catalogo/item.h"
#include "plataforma/salida_sonido.h"
#include "reproduccion/apertura.h"
#include "reproduccion/saltos_capitulo.h"
#include "reproduccion/trabajador.h"
#include "tk/tk.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class App;

namespace vlc {
class Instancia;
class Jugador;
}  // namespace vlc

using ItemPtr = std::shared_ptr<const ItemCatalogo>;
using ColaItems = std::vector<ItemPtr>;

class Reproductor {
 public:
  explicit Reproductor(App& app);
  ~Reproductor();
  Reproductor(const Reproductor&) = delete;
  Reproductor& operator=(const Reproductor&) = delete;

  // Entry `i` of a published list, as an item that keeps the list alive; and a whole list as
  // a queue of such items (for the lists' row clicks).
  static ItemPtr item_de(const ListaItems& lista, std::size_t i);

  // --- playing an item
  // Starts `it` ("live", "vod" or "ep"). `cola`: the list it was chosen from, or none.
  // `desde_cero`: a film or episode starts from the beginning and forgets its saved position.
  // Returns once the first open call is queued.
  void reproducir(ItemPtr it, const ColaItems* cola = nullptr, bool desde_cero = false);
  // The stream address; it carries the account's password: never log or show it.
  std::string url(const ItemCatalogo& it, std::string_view ext) const;
  // Where `it` (the current item when null) stands among its channel's signals, as
  // apertura::senal counts them; none without an item.
  std::optional<std::pair<int, int>> posicion_senal(const ItemCatalogo* it = nullptr) const;

  // Opens `it` again on the program's own account (a reconnection, a stalled title, another
  // signal): it is not recorded as a new choice and the reconnection ladder carries on.
  void reabrir(ItemPtr it, const ColaItems* cola = nullptr);
  // Plays `it` as a queue step the program made (the next season): no "from the start" pill.
  void paso_de_cola(ItemPtr it, const ColaItems* cola);
  // The signal being opened is given up: the fallback chain goes on at once.
  void abandonar_senal();
  // The title failed for good (its watches stop); the next `reproducir` clears it.
  void marcar_fallo() { error_reproduccion_ = true; }
  bool error_reproduccion() const { return error_reproduccion_; }
  // A reopened title jumps to `ms` at its first picture and counts as resumed there.
  void retomar_en(int64_t ms) {
    resume_time_ = ms;
    retomado_en_ = ms;
  }
  // The ms to jump to at the first picture (0: none), where this opening resumed (it stays
  // after the jump) and whether it resumed.
  int64_t resume_time() const { return resume_time_; }
  int64_t retomado_en() const { return retomado_en_; }
  bool retomado() const { return retomado_; }
  // The live channel played before the current one, with its queue; none before the second.
  const std::optional<std::pair<ItemPtr, std::optional<ColaItems>>>& canal_prev() const { return canal_prev_; }
  // The containers still to try for the current opening, the next first.
  const std::vector<std::string>& intentos_pendientes() const { return intentos_; }
  // The episode `empezado` started alone; its season `cola` becomes the queue, with `idx` its
  // place (the current item becomes the queue's own record when it is `empezado`).
  void adoptar_cola(ColaItems cola, int idx, const ItemPtr& empezado);
  // After a variant of the same channel was opened, the queue keeps the channel's place.
  void fijar_indice_cola(int idx) { cola_idx_ = idx; }
  // Late results of the opening in progress are dropped.
  void descartar_pendientes() { ++token_play_; }

  // The item playing (or none), its queue (the caller's own records) and its place in it (-1
  // when not in it).
  const ItemPtr& actual() const { return actual_; }
  const ColaItems& cola() const { return cola_; }
  int indice_cola() const { return cola_idx_; }

  // --- open attempts and the fallback chain
  // The opening attempt: a result or a timer carrying an older one is late.
  int token() const { return token_play_; }
  // Live id -> epoch s when all its containers failed.
  const std::map<std::string, double>& caidos() const { return caidos_; }
  // The signals marked as down are tried again.
  void olvidar_caidos() { caidos_.clear(); }
  // Points the player at the video frame's X window `id` when it moved to another window and
  // nothing is pending on the worker; 0 (an unmapped frame) is ignored.
  void reenganchar_salida(unsigned long id);

  // --- the media library and its worker
  void iniciar_vlc();
  // Queues `fn` on the worker with the current player; `listo` gets its value (or FALLO) on
  // the UI thread, unless the worker is abandoned or shut down first. With no player `fn`
  // is not run.
  void encargar_vlc(std::function<trabajador::Resultado(vlc::Jugador&)> fn, std::function<void(trabajador::Resultado)> listo = {});
  // The same worker for another player of the program (the corner box, the multiview's
  // cells): its calls keep their order among the main player's.
  void encolar_vlc(std::shared_ptr<vlc::Jugador> j, std::function<trabajador::Resultado(vlc::Jugador&)> fn,
               std::function<void(trabajador::Resultado)> listo = {});
  // Stops `j` and releases it on the worker after what is queued for it; the caller's
  // reference is the one given up, so it is released once, never on the UI thread. `parado`
  // runs on the UI thread once it has stopped (not when the worker is abandoned first).
  void soltar_jugador(std::shared_ptr<vlc::Jugador> j, std::function<void()> parado = {});
  // Whether a call is pending on the worker (the UI thread must not read the player then).
  bool vlc_ocupado() const;
  // At close, on a thread of its own: stops and releases the player on the worker after what
  // is queued, waiting a bounded time; a player still in a running call is left alone.
  void liberar_vlc(std::chrono::milliseconds limite = std::chrono::milliseconds(1400));
  // The current generation's player; none when unusable.
  const std::shared_ptr<vlc::Jugador>& jugador() const { return mp_; }
  // The media library's instance, for the program's other players.
  const std::shared_ptr<vlc::Instancia>& instancia() const { return instance_; }
  // Instance options; the program's own first, then extra ones (tests add "--aout=adummy").
  // Without an audio output among the extra ones, the one this machine can play through.
  static std::vector<std::string> opciones_vlc();
  // Chosen once per process, and logged.
  static plataforma::SalidaSonido salida_sonido();
  static std::vector<std::string>& opciones_extra();

  // --- first-picture watchdog
  // The picture size as its label; retried `quedan` times a second apart while unknown.
  const std::string& resolucion() const { return res_; }  // "" while unknown

  // --- stop, pause, queue
  void detener(std::string_view msg = "Detenido.");
  // Stops and forgets the title and its queue, as a sign-out does: nothing is left to resume.
  void soltar();
  void play_pausa();
  void siguiente(int d);
  static std::string nombre_ver(const ItemCatalogo& it);
  // Whether the main player plays, opens, buffers or is paused.
  bool reproduciendo();
  // Packs the control bar under the video while an item is current or the live page shows,
  // else takes it away; full screen leaves it alone.
  void barra();
  // The video column's words while no title plays in it and no picture is held there: the
  // stopped title's name and the key that plays it, or the first hint; taken away otherwise.
  // A failure's text stays.
  void mostrar_vacio();

  // --- resume points and durations
  void guardar_progreso_actual();
  void desde_inicio();
  double dur_aprox();

  // --- programme on air
  // The public guides' lookup by channel name (blocking, off the UI thread); tests replace it.
  using GuiaWeb =
      std::function<std::optional<std::pair<std::vector<apertura::Programa>, std::string>>(const std::string& nombre)>;
  void poner_guia_web(GuiaWeb g) { guia_web_ = std::move(g); }
  const std::string& programa() const { return epg_; }  // the programme on air, "" when unknown

  // --- sleep timer
  // The sleep timer: stops playback in `minutos` (0 cancels it); its menu's rows.
  void apagar_en(int minutos);
  std::vector<apertura::FilaApagar> filas_apagar();
  bool temporizador_activo() const { return apagar_t_ > 0; }

  // --- skip offers of episodes: the button over the video
  // A seek made by the user (keys, seek bar).
  void intro_salto(int64_t desde, int64_t hasta);
  void intro_saltar();
  // The user sends the skip offer away; whether the skip button is on view.
  void intro_descartar();
  bool intro_mia() const;
  // The skip button's top-level window ("" before the first offer).
  const std::string& ventana_skip() const { return boton_skip_; }

 private:
  void _intentar();
  void _abierto(int tok, trabajador::Resultado r);
  void _vlc_atascado();
  int _vlc_gen() const;
  void _vigilar(int token, int n);
  void _leer_resolucion(int quedan = 5);
  void _reanudar(int64_t t, int tok, int n = 0);
  void _pildora_desde_inicio(int64_t t);
  void _buscar_dur();
  void _aplicar_dur(const apertura::Json& data, const ItemPtr& it);
  void _cargar_epg(const ItemPtr& it);
  void _intro_abrir(const ItemPtr& it);
  // One pass every 500 ms while an episode is current.
  void _intro_tick();
  friend struct ReproductorPorDentro;  // the window tests make an item current without opening it

  ItemPtr actual_;
  ColaItems cola_;
  int cola_idx_ = -1;
  int token_play_ = 0;
  std::shared_ptr<vlc::Jugador> mp_;
  std::vector<std::string> intentos_;  // containers still to try, the next first
  int64_t resume_time_ = 0;     // ms to jump to at the first picture; 0: none
  // Where this opening resumed ("resumed at"): stays after the first picture spends resume_time_.
  int64_t retomado_en_ = 0;
  bool retomado_ = false;
  std::optional<std::pair<ItemPtr, std::optional<ColaItems>>> canal_prev_;
  bool error_reproduccion_ = false;
  bool en_curso_ = false;  // a title opens or plays in the video frame: from reproducir to a stop
  bool salto_auto_ = false;   // raised around an automatic reopen
  bool sin_pildora_ = false;  // raised around a queue step
  std::shared_ptr<vlc::Instancia> instance_;
  std::optional<double> vlc_espera_desde_;
  // The click action of the "VLC no responde" band (plays the remembered item again).
  std::function<void()> reintento_;
  std::string res_;
  int64_t dur_ext_ = 0;
  ItemPtr dur_pedida_;
  std::string epg_;
  GuiaWeb guia_web_;
  tk::Temporizador apagar_job_;
  double apagar_t_ = 0;
  saltos_capitulo::Estado intro_;
  int64_t intro_ln_ = 0;  // the episode's length as the tick last read it
  std::string boton_skip_;  // the button's top-level window, once made

  std::string _video() const;
  std::string _lbl_vid() const;
  bool _video_visible() const;
  void _nuevo_jugador();
  void _intro_guardar();
  void _intro_mostrar(const saltos_capitulo::Vista& v);
  void _intro_ocultar();
  void _intro_prog(double p);
  tk::Temporizador intro_job_;
  void _jugador_suelto(std::shared_ptr<vlc::Jugador> j);
  std::optional<unsigned long> xid_vlc_;  // the X window the player draws into
  std::map<std::string, double> caidos_;  // live id -> epoch s when all its containers failed

  App& app_;
  std::unique_ptr<trabajador::Trabajador> trabajador_;
  std::unique_ptr<tk::Dueno> dueno_;
  // token_play_ as the worker sees it, for the open call's early exit.
  std::shared_ptr<std::atomic<int>> token_hilo_ = std::make_shared<std::atomic<int>>(0);  // watchdog passes, jumps, timers
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // jobs of a gone player are dropped
};
