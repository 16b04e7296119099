// The main window's side of what the program remembers per account and profile: the keys,
// the profile-sync scheduler and corrected clock, favourites, recents, continue-watching of
// series and the history wipe. Owned by App; UI thread only. The rules themselves are the
// pure functions of claves.h, favoritos.h, recientes.h and historial.h.
#pragma once

#include "catalogo/claves.h"
#include "catalogo/recientes.h"
#include "catalogo/sincronizacion.h"
#include "catalogo/sync_programa.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class App;

class Memoria {
 public:
  explicit Memoria(App& app);
  Memoria(const Memoria&) = delete;
  Memoria& operator=(const Memoria&) = delete;

  // --- keys, derived anew at every call
  // The signed-in account's key; an item's progress key under the current profile (the
  // profile in use is Perfiles's).
  std::string clave_cuenta() const;
  static std::string clave_item(const ItemCatalogo& it) { return catalogo::clave(it); }
  static std::string clave_item(const catalogo::Json& it) { return catalogo::clave(it); }
  std::string kp(const ItemCatalogo& it) const;
  std::string kp(const catalogo::Json& it) const;

  // --- profile sync: one exchange for a burst of changes, and the corrected clock
  // Asks profile sync for an exchange `espera` ms from now (a burst of changes makes one).
  void sincronizar_pronto(int espera = catalogo::ProgramaSync::ESPERA_MS);
  // Epoch ms of profile sync's corrected clock.
  std::int64_t ahora_sync_ms() const;
  // Profile sync itself: exchanges, the doorbell, the user's switches.
  catalogo::Sincronizacion& sincronizacion() const { return *sync_; }

  // --- favourites
  // Reads the favourites of the current account key again and repaints the heart.
  void recalc_favs();
  bool es_fav(const ItemCatalogo& it) const { return fav_keys_.count(catalogo::clave(it)) > 0; }
  bool es_fav(const catalogo::Json& it) const { return fav_keys_.count(catalogo::clave(it)) > 0; }
  void toggle_fav(const ItemCatalogo& it) { _alternar(catalogo::datos_item(it)); }
  void toggle_fav(const catalogo::Json& it);
  // The control bar's heart: the item playing in or out of the favourites.
  void fav_actual();
  void actualizar_fav_btn();

  // --- recents and continue-watching
  // Records `it` as watched now among the account's recents, and saves.
  void agregar_reciente(const ItemCatalogo& it) { _agregar(catalogo::datos_item(it)); }
  void agregar_reciente(const catalogo::Json& it);
  // The id of the series' episode watched last, or none.
  std::optional<std::string> ultimo_ep_de_serie(std::string_view sid) const;
  // Where the series card's "Continuar" goes, from the series' episodes.
  std::optional<catalogo::Continuar> serie_continuar(const ItemCatalogo& it, const catalogo::Json& eps_data) const;

  // For the settings window: profile sync's row (its status text, its buttons and what they do).
  std::string estado_sync() const;
  std::vector<catalogo::BotonSync> botones_sync() const;
  void pulsar_sync(catalogo::AccionSync a);

  // --- history
  void borrar_historial() { _borrar_historial(); }

  // What screens built elsewhere do after a change here; each may be empty until its screen
  // connects it. The PIN and the profile switch belong to the profiles window (Perfiles).
  struct Pantallas {
    std::function<void()> pedir_lista;       // one redraw of the item column (row hearts)
    std::function<void()> refrescar_lista;   // rebuild of the item column of the section
    std::function<void()> refrescar_inicio;  // the home rows that need no network
    std::function<void(std::string_view texto, std::string_view color)> pintar_fav;  // the heart
  };
  void conectar_lista(std::function<void()> pedir, std::function<void()> refrescar) {
    pantallas_.pedir_lista = std::move(pedir);
    pantallas_.refrescar_lista = std::move(refrescar);
  }
  void conectar_inicio(std::function<void()> refrescar) { pantallas_.refrescar_inicio = std::move(refrescar); }
  void conectar_corazon(std::function<void(std::string_view texto, std::string_view color)> pintar) {
    pantallas_.pintar_fav = std::move(pintar);
  }
  // Changes that came from elsewhere (profile sync) reach the screen of the current section.
  void mostrar_cambios();
  // Draws the home rows that need no network again; nothing before the home page connects.
  void refrescar_inicio() const {
    if (pantallas_.refrescar_inicio) pantallas_.refrescar_inicio();
  }

 private:
  friend struct MemoriaPorDentro;  // the tests reach its own steps
  void _borrar_historial();
  std::unique_ptr<catalogo::Sincronizacion> sync_;
  std::unordered_set<std::string> fav_keys_;  // item keys of the current account key's favourites
  Pantallas pantallas_;
  void _alternar(const catalogo::DatosItem& it);
  void _agregar(const catalogo::DatosItem& it);
  std::optional<catalogo::DatosItem> _actual() const;
  bool _sync_encendido() const;
  bool _verificar_pin(std::string_view titulo, std::string_view texto);

  App& app_;
};
