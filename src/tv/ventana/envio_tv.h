// Sending what the user watches to a TV: the "ENVIAR A…" window, the paired TVs and this PC's
// link id, the release of this PC's own stream around a send, and casting to home devices.
//
// The window is opened for one item. It searches the three kinds of target at once (companion
// TVs by UDP, Google Cast by mDNS, DLNA by SSDP) on a pool of its own, merges what answered,
// and rebuilds its body from its state at every change. A click on a paired TV sends the order;
// on an unpaired one it asks the TV for its code and shows the pairing view; a click on a home
// device casts. Before any send or cast this PC saves its position and stops its own stream
// (the account allows few connections), keeping its view; success stops playback for good,
// failure opens the same item again. That outcome is handled even when the user closed the
// window meanwhile; only the window's own widgets are then left alone.
//
// Owns: the open window and its state, the search pool, the running cast (`casa_`, shared with
// the casting worker under a lock), the release flag. Calls: Reproductor (position, stop, open
// again), Memoria (progress keys, last episode), Supervision (the series card's seasons),
// Emergentes (registry, placement, picture-in-picture), App (settings, queue, jobs, status).
// UI thread, except `_enviar_casa`, which runs on a worker, and `detener_casa`, any thread.
#pragma once

#include "tv/cast_casa.h"
#include "tv/control_tv.h"
#include "tv/enviar_tv.h"
#include "tv/envio.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class App;
class ItemCatalogo;

namespace app {
class Pool;
}

namespace ui {
class Btn;
}

namespace cast_casa {
class Chromecast;
class PuenteHLS;
}  // namespace cast_casa

class EnvioTv {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;

  explicit EnvioTv(App& app);
  ~EnvioTv();
  EnvioTv(const EnvioTv&) = delete;
  EnvioTv& operator=(const EnvioTv&) = delete;

  // --- paired TVs and this PC's link id (also for the watching-on-TV bar)
  // The paired TVs of the settings, in their stored order.
  std::vector<envio::Registro> tvs() const;
  // This PC's link id with the TVs, made and stored at the first call.
  std::string mi_id_remoto();
  // "PC " + this computer's name, as the TV shows it while pairing.
  static std::string mi_nombre();

  // --- casting
  struct Casa;
  // What a cast needs from the UI thread, gathered before the worker starts.
  struct PreparadoCasa {
    cast_casa::DispositivoCasa dv;
    ItemPtr it;
    std::string titulo, imagen, ext, url, url_m3u8, url_ts, agente;
    bool vivo = false;
    int desde_s = 0;
  };
  // Ends the running cast in the background; any thread.
  void detener_casa();
  // The user's "Detener" (UI thread): ends the cast and says so on the status line, which still
  // told the cast that ran.
  void detener_casa_pedido();
  // The name of the device a cast plays on, or none.
  std::optional<std::string> casa_nombre() const;
  // A cast runs through the local bridge, which holds one of the account's connections.
  bool casa_con_puente() const;

  // --- the running cast's bar: above the status line on every page, so the cast can be
  // stopped once the player that started it is gone; hidden in full screen.
  void casa_barra_refrescar();
  const std::string& casa_barra() const { return barra_casa_; }
  // Its "Detener" button ("" before the bar is made).
  std::string casa_barra_boton() const;

  // --- the window
  void ventana_enviar_tv(ItemPtr it);
  // The series card's "Al TV": the episode in progress, the next one, or the card itself.
  void enviar_serie_al_tv(const ItemCatalogo& serie);
  // The window open now ("" when none).
  std::string ventana() const;

  // Where the searches ask; tests aim them at loopback fakes.
  struct Destinos {
    enviar_tv::OpcionesDescubrir tv;
    cast_casa::DestinoBusqueda mdns = cast_casa::MDNS;
    int mdns_ms = 2500;
    cast_casa::DestinoBusqueda ssdp{"239.255.255.250", 1900, 0};
    int ssdp_ms = 2500;
  };
  const Destinos& destinos() const { return destinos_; }
  void poner_destinos(Destinos d) { destinos_ = std::move(d); }
  // What follows `tv` after an accepted send, showing `provisional` (the watching-on-TV bar).
  using AlSeguir = std::function<void(const enviar_tv::TvEmparejado&, std::optional<control_tv::FotoTv>)>;
  void al_enviar(AlSeguir f) { viendo_seguir_ = std::move(f); }

 private:
  friend struct EnvioTvPorDentro;  // the tests reach its own steps
  // Releases the stream for a send of `it`; what takes it back after a failure, or nothing.
  std::function<void()> _soltar_antes_de_enviar(const ItemPtr& it);
  // Throws before touching the settings when a record has no key or protection fails.
  void _guardar_tvs(const std::vector<envio::Registro>& lista);
  std::optional<enviar_tv::Pedido> _pedido_tv(const ItemPtr& it);
  // The position a film or episode is sent at: the player's time when `it` is the very record
  // playing, else its stored resume point.
  int64_t _posicion(const ItemPtr& it);
  void _soltar_al_enviar(const ItemPtr& it);
  PreparadoCasa _preparar_casa(const cast_casa::DispositivoCasa& dv, const ItemPtr& it);
  // Blocks (worker thread): (the cast runs, the sentence for the user).
  std::pair<bool, std::string> _enviar_casa(const PreparadoCasa& p);
  Destinos destinos_;
  AlSeguir viendo_seguir_;
  struct Ventana;
  void _armar(const std::shared_ptr<Ventana>& v);
  void _buscar(const std::shared_ptr<Ventana>& v);
  void _fallo(const std::shared_ptr<Ventana>& v);
  void _elegir(const std::shared_ptr<Ventana>& v, const enviar_tv::TvEncontrado& t);
  void _confirmar(const std::shared_ptr<Ventana>& v, const std::string& entrada);
  void _enviar_a(const std::shared_ptr<Ventana>& v, const enviar_tv::TvEmparejado& tv);
  void _enviar_casa(const std::shared_ptr<Ventana>& v, const cast_casa::DispositivoCasa& dv);
  void _mensaje(const std::shared_ptr<Ventana>& v, const std::string& texto, const char* color = nullptr);
  void _colocar(const std::shared_ptr<Ventana>& v);
  static bool _abierta(const std::shared_ptr<Ventana>& v);

  App& app_;
  std::shared_ptr<Ventana> ventana_;  // the window open now, or the last one
  envio::Suelta suelta_;        // UI thread
  std::set<std::string> reemparejar_;  // UI thread: TVs that refused this PC's signature
  std::unique_ptr<app::Pool> pool_busqueda_;
  mutable std::mutex casa_mtx_;
  std::shared_ptr<Casa> casa_;  // guarded by casa_mtx_: written by the casting worker
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  int serie_ = 0;  // names new windows
  void _casa_barra_armar(const std::string& padre);
  // The cast bar (UI thread), made in the window's widget tree at its first cast: its frame and
  // label, the status line it sits on, its button.
  std::string barra_casa_, barra_casa_l_, status_casa_;
  std::shared_ptr<ui::Btn> barra_casa_btn_;
};
