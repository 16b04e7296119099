// Per-episode state of the skip offers: the service lookup of the opened episode, the
// learning of the user's own intro jumps, and which offer the on-video band shows each tick.
// No Tk here: the window feeds in the clocks, the player's state and the band's, and carries
// out what comes back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "reproduccion/intro.h"
#include "reproduccion/marcas_skip.h"

class ItemCatalogo;

namespace saltos_capitulo {

// Season after a leading "T" of an episode's sub line ("T2 · E7 · …"); 0 without one.
int64_t temporada(std::string_view sub);
// Season and episode of a sub line that starts "T<n> · E<m>".
std::optional<std::pair<int64_t, int64_t>> temporada_episodio(std::string_view sub);
// Card label of the next episode: its "T<n> · E<m>" part and its name, the non-empty ones
// joined with " · ".
std::string etiqueta_siguiente(std::string_view sub, std::string_view nombre);

std::string_view titulo(std::string_view tipo);
// Sub line of the band: the next episode's label on the card when there is one.
std::string sub_linea(std::string_view tipo, std::string_view sig_txt);

// What the one service lookup of an episode asks.
struct Pedido {
  int64_t temporada = 0;
  int64_t episodio = 0;
  std::string serie;
  int64_t duracion_ms = 0;
};

// What a tick asks of the band.
enum class Banda { nada, mostrar, progreso, ocultar };
struct Vista {
  Banda que = Banda::nada;
  std::string titulo, sub;
  std::optional<double> prog;
  bool guardar = false;  // the learned marks changed
};

// What carrying out the offer on screen asks of the player.
enum class Como { nada, siguiente, tiempo, posicion };
struct Accion {
  Como como = Como::nada;
  int64_t destino = 0;    // ms, for Como::tiempo
  double posicion = 0.0;  // for Como::posicion
  bool ocultar = false;   // hide the band (it is ours)
  bool guardar = false;
  std::string estado;     // status line
};

class Estado {
 public:
  // Opening `item` (compared by identity). Reopening the very same record keeps everything;
  // another record first learns from the previous item's pending jump group and then starts
  // afresh. Returns whether the learned marks changed (save them).
  bool abrir(const void* item, const ItemCatalogo& it, std::string_view marcas_txt, int64_t ahora_pared);

  // The lookup to start now, once per opening and only with the player's real length.
  std::optional<Pedido> consulta(int64_t ln);
  // The lookup's answer; dropped when another record was opened meanwhile.
  void respuesta(const void* item, std::optional<marcas_skip::Marcas> r);

  // A seek by the user. `inicio`: the resume point pending for this item (0: none). Returns
  // whether the learned marks changed.
  bool salto(int64_t desde, int64_t hasta, int64_t ahora_mono, int64_t inicio, int64_t ahora_pared);
  bool aprender(std::optional<intro::Obs> g, int64_t inicio, int64_t ahora_pared);

  // Next episode: its sub line and name, or none. Asked at most once per opening; an
  // exception counts as none.
  using BuscarSiguiente = std::function<std::optional<std::pair<std::string, std::string>>()>;

  struct Entrada {
    bool reproduciendo = false;  // the player is playing
    bool video_visible = false;  // the video frame is mapped
    int64_t tm = 0;              // position, ms
    int64_t ln = 0;              // the player's own length, 0 when only estimated
    int64_t ahora_mono = 0;
    int64_t ahora_pared = 0;
    int64_t inicio = 0;          // as for `salto`
    bool banda_nuestra = false;  // the band is on screen with the skip action
    bool banda_visible = false;  // the band is on screen, whatever it shows
  };
  Vista tick(const Entrada& e, const BuscarSiguiente& siguiente);

  // Carrying out the offer on screen. `ln`: the player's length; `dur_ext`: the outside
  // estimate (0: none).
  Accion saltar(bool banda_nuestra, int64_t ln, int64_t dur_ext, int64_t ahora_pared);
  // Escape: the offer on screen is not shown again in this opening. Returns whether to hide
  // the band (it is ours).
  bool descartar(bool banda_nuestra);

  bool activo() const { return clave_.has_value(); }
  const std::optional<std::string>& clave() const { return clave_; }
  const intro::Mapa& marcas() const { return marcas_; }
  const std::optional<marcas_skip::Salto>& oferta() const { return act_; }
  const std::array<bool, 3>& banderas() const { return est_; }
  const std::optional<marcas_skip::Marcas>& skip() const { return skip_; }
  const void* item() const { return item_; }
  bool pedido() const { return pedido_; }

 private:
  bool _hay_siguiente(const BuscarSiguiente& siguiente);

  const void* item_ = nullptr;
  std::string sub_, sn_;
  std::optional<std::string> clave_;
  intro::Mapa marcas_;
  std::optional<intro::AgrupaSaltos> agr_;
  std::array<bool, 3> est_{};
  std::set<std::string_view> desc_;
  std::optional<marcas_skip::Salto> act_;
  std::optional<bool> hay_sig_;
  std::string sig_txt_;
  std::optional<marcas_skip::Marcas> skip_;
  bool pedido_ = false;
};

}  // namespace saltos_capitulo
