// Rules of the watching-on-TV bar and the TV remote window, without the window: what the
// settings remember of the last send, which followed TV the bar shows, which catalogue item a
// TV's snapshot names, whether the account is full, the position the remote shows, and the
// grouping of the remote's ±10 s taps into one jump.
//
// - The last send is stored as {id, t}: a TV id (text) and wall-clock ms (a number that may
//   carry a fraction). A missing or empty id means no send; a missing or unreadable `t` is 0,
//   so the follower takes that send as too old to follow.
// - The bar shows the chosen TV while it is still followed, else the first followed one.
// - A live channel is looked up in "live", a film in "vod", anything else in "series"; an
//   episode names its series.
// - The account is full when its limit is above 0 and the connections in use reach it; a
//   failed or unreadable answer is not full, so bringing playback back never waits on it.
// - The remote shows the target of a seek under way, else the reported position moved on by
//   the local clock while playing, plus the taps not yet sent, within 0..dur.
// - Taps are summed; the sum leaves as one jump when no tap came for 600 ms, and taps that
//   cancel out send nothing.
//
// Everything is pure except `Saltos`, which arms timers through the caller and belongs to one
// thread (the UI thread in the program).
#pragma once

#include "catalogo/seccion.h"
#include "tv/control_tv.h"
#include "tv/enviar_tv.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class ItemCatalogo;

namespace viendo {

inline constexpr std::string_view NO_RESPONDIO = "El TV no respondió.";

struct Envio {
  std::string id;
  double t = 0;  // wall-clock ms
  bool operator==(const Envio&) const = default;
};

// The stored value of the last send, or none when it is not a record or has no id.
std::optional<Envio> ultimo_envio(const nlohmann::ordered_json& valor);
nlohmann::ordered_json registro_envio(const std::string& id, double t);

// Where a snapshot's item is: the section whose list holds it and the id as text.
std::pair<Seccion, std::string> donde(const control_tv::FotoTv& f);
// The first item of `items` with the wanted id, or none.
const ItemCatalogo* item(const control_tv::FotoTv& f, const std::vector<const ItemCatalogo*>& items);

// The view the bar shows and the choice that goes with it (none when nothing is followed).
struct Eleccion {
  std::optional<std::size_t> indice;
  std::optional<std::string> sel;
};
Eleccion actual(const std::vector<control_tv::VistaTv>& vistas, const std::optional<std::string>& sel);

// The account's `user_info` says it has no free connection. Throws nothing.
bool cuenta_llena(const nlohmann::ordered_json& respuesta);

// What the remote shows while the TV has not confirmed the user's last choices.
struct Optimista {
  std::optional<bool> jug;
  std::optional<int64_t> ir;
  std::optional<double> vel;
};
int64_t pos_ahora(const control_tv::VistaTv& v, const Optimista& o, int64_t pendiente, double ahora_ms);

bool ok(const enviar_tv::Respuesta& r);
// The reply's own sentence, else NO_RESPONDIO.
std::string texto_fallo(const enviar_tv::Respuesta& r);
// A track's name, else "Pista " and its index counted from 1.
std::string nombre_pista(const control_tv::Pista& p);
// The subtitle menu: "Sin subtítulos" (i -1) first, then the tracks; and the marked indices.
std::vector<control_tv::Pista> pistas_subs(const control_tv::FotoTv& f);
std::vector<int64_t> marcadas_subs(const control_tv::FotoTv& f);
std::vector<int64_t> marcadas_audio(const control_tv::FotoTv& f);

// Groups jump taps: each tap restarts a 600 ms timer; when it fires, the sum goes to `enviar`
// unless it is 0. `armar` is the caller's one-shot timer (ms, callback) -> cancel.
class Saltos {
 public:
  using Armar = std::function<std::function<void()>(int ms, std::function<void()>)>;
  Saltos(Armar armar, std::function<void(int64_t)> enviar, std::function<double()> ahora_ms);
  ~Saltos();
  Saltos(const Saltos&) = delete;
  Saltos& operator=(const Saltos&) = delete;

  // Adds one tap; returns the pending sum.
  int64_t tocar(int64_t delta_ms);
  // The timer's end: takes the sum and sends it when it is not 0.
  void vencer();
  // Drops the pending taps unsent (the window closed).
  void cancelar();
  int64_t pendiente() const { return acc_.pendiente; }

 private:
  Armar armar_;
  std::function<void(int64_t)> enviar_;
  std::function<double()> ahora_;
  control_tv::AcumuladorSaltos acc_;
  std::function<void()> cancelar_timer_;
};

}  // namespace viendo
