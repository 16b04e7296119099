// Watching on TV: following the TV this PC sent something to, the "VIENDO EN {TV}" bar above
// the status line, the orders to the TV, bringing playback back to this PC, and the remote
// window.
//
// Following runs while the user is signed in, the window is shown and the sign-in page is
// not: the follower (control_tv::Seguidor) asks the TVs on a pool of its own and every report
// comes to the UI thread through `q()`, where a report of a replaced or stopped follower is
// dropped. The bar redraws on real changes only; its progress line moves every 2 s from the
// last report and the local clock. A click on the bar opens the remote, which rebuilds its
// body from the current view at every report and groups ±10 s taps into one jump.
//
// Orders run on a pool of their own and never block the UI thread; a failed one undoes what
// the caller showed at once and says why in the status line. Bringing playback back stops the
// TV first and opens here only once the TV confirmed the stop, waiting while the account is
// still full; its results are dropped when the session changed meanwhile.
//
// Owns: the follower, its views and the chosen TV, the last send (a copy the follower's threads
// may read under a lock; the settings are written on the UI thread), the bar's widgets and
// timer, the remote window and its state. Calls: EnvioTv (paired TVs, this PC's id), Sesion
// (signed in, the account), Navegacion (section, catalogue), Reproductor (open a title),
// Memoria (resume keys), Superficie (full screen), Emergentes (registry, placement, menus).
// UI thread, except what the follower's threads call (the last send's reader and writer and
// the change callback), which touch only the lock-guarded copy and `q()`.
#pragma once

#include "tv/control_tv.h"
#include "tv/enviar_tv.h"
#include "tv/viendo.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class App;

namespace app {
class Pool;
}
namespace tk {
class Dueno;
class Foto;
}  // namespace tk
namespace ui {
class Btn;
}

class BarraTv {
 public:
  explicit BarraTv(App& app);
  ~BarraTv();
  BarraTv(const BarraTv&) = delete;
  BarraTv& operator=(const BarraTv&) = delete;

  // --- following (UI thread)
  // Starts following the paired TVs (signed in, off the sign-in page, window not iconified).
  void viendo_iniciar();
  // Stops following; `olvidar` also forgets the TVs' views and hides the bar.
  void viendo_parar(bool olvidar = false);
  // The window came back from the icon: following and the progress line start again.
  void viendo_alvolver();
  // After an accepted send to `tv`; `provisional` is what the bar shows until the TV reports.
  void viendo_seguir(const enviar_tv::TvEmparejado& tv, std::optional<control_tv::FotoTv> provisional);
  // The view the bar shows, or none; keeps the choice up to date.
  const std::vector<control_tv::VistaTv>& vistas() const { return viendo_vistas_; }
  // The follower, or none while nothing is followed.
  std::shared_ptr<control_tv::Seguidor> seguidor() const { return viendo_seg_; }

  // --- the bar (UI thread)
  // Builds the bar, hidden, in the widget tree's frame `padre` next to the status line.
  void viendo_crear(const std::string& padre, const std::string& status);
  // Shows or hides the bar for the current view and draws its texts.
  void viendo_refrescar();
  // Draws the progress line and plans its next pass.
  void viendo_tick_parar();
  // The bar's frame ("" before it exists), for full screen to take it away.
  const std::string& barra() const { return barra_tv_; }
  // The play/pause button of the bar and the two text lines, for the window tests.
  std::string boton_play() const;
  std::string linea1() const { return bt_l1_; }
  std::string linea2() const { return bt_l2_; }
  std::string lienzo() const { return bt_cv_; }

  // --- the remote window (UI thread)
  void ventana_mando_tv();
  // The open remote window ("" when none).
  std::string mando() const;
  std::string mando_slider() const;

 private:
  std::optional<control_tv::VistaTv> _viendo_actual();
  void _viendo_tick();
  // A click on the bar opens the remote window.
  void _viendo_clic();
  void _viendo_orden(const std::string& que, const nlohmann::ordered_json& datos = {},
                     std::function<void()> falla = {});
  void _viendo_play_barra();
  void _viendo_tecla(const std::string& k);
  void _viendo_traer(const control_tv::VistaTv& v);
  void _abrir_de_foto(const control_tv::FotoTv& f);
  struct Mando;

  void _viendo_cambio(const std::vector<control_tv::VistaTv>& lista, uint64_t seg);
  const ItemCatalogo* _viendo_item(const control_tv::FotoTv& f) const;
  void _viendo_caratula(const control_tv::FotoTv& f, bool forzar = false);
  bool _mapeado(const std::string& w) const;
  bool _iconica() const;
  void _lanzar(std::function<void()> f);

  // remote window
  std::optional<control_tv::VistaTv> _m_actual();
  void _armar();
  void _tick();
  void _al_barra(double val, bool soltado);
  void _salto(int64_t d);
  void _play_pausa();
  void _menu_pistas(const std::string& ancla, const std::string& que, const std::vector<control_tv::Pista>& pistas,
                   const std::vector<int64_t>& marcadas);
  void _menu_vel(const std::string& ancla, double vel);
  void _detener_tv();
  bool _m_abierta() const;

  App& app_;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  std::shared_ptr<app::Pool> pool_seg_;     // the follower's long polls and timers
  std::shared_ptr<app::Pool> pool_ordenes_;  // orders and bringing playback back

  // following; UI thread
  std::shared_ptr<control_tv::Seguidor> viendo_seg_;
  uint64_t seg_n_ = 0;  // number of the current follower; its reports carry it
  std::vector<control_tv::VistaTv> viendo_vistas_;
  std::optional<std::string> viendo_sel_;
  // The last send, shared with the follower's threads, which read and write it under its
  // lock; the settings follow on the UI thread.
  struct UltimoEnvio {
    std::mutex m;
    std::optional<viendo::Envio> e;  // guarded by m
  };
  std::shared_ptr<UltimoEnvio> envio_ = std::make_shared<UltimoEnvio>();

  // the bar; UI thread
  std::unique_ptr<tk::Dueno> dueno_;      // timers of following
  std::unique_ptr<tk::Dueno> dueno_bar_;  // the bar's bindings
  std::string barra_tv_, bt_cv_, fila_, bt_img_, bt_col_, bt_l1_, bt_l2_, status_;
  std::shared_ptr<ui::Btn> bt_play_;
  std::unique_ptr<tk::Dueno> dueno_job_;  // the progress line's timer
  std::optional<std::tuple<TipoItem, int64_t, int64_t, std::string>> viendo_clave_;
  std::shared_ptr<tk::Foto> viendo_img_;

  std::shared_ptr<Mando> mando_;  // the remote window open now, or the last one
  int serie_ = 0;             // names new remote windows
};
