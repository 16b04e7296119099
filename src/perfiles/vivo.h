// The realtime doorbell of profile sync: a WebSocket to the back end's broadcast service,
// speaking its channel protocol (Phoenix). The doorbell only says that the account's sync
// document changed, or that sync was switched on or off elsewhere; the owner then fetches the
// data itself. `Canal` passes event names and payloads through without reading them.
//
// What one channel does, on a thread of its own ("sync-vivo", one io context):
// - connects to `url` (wss; plain ws only when the options allow it, for loopback tests) with
//   the query `apikey` and `vsn`; the TLS peer must chain to a trusted root and name the host,
//   and the upgrade answer must carry the right Sec-WebSocket-Accept;
// - sends the join of "realtime:" + `canal` right after the handshake, then a heartbeat every
//   25 s on that connection; references ("ref") grow across reconnections;
// - answers pings and reassembles fragmented messages (Boost.Beast does both); a message or
//   frame above the size cap, 35 s of silence, a close frame or any read or write failure ends
//   the connection;
// - marks itself joined when the join's "ok" reply arrives, and not joined when a connection
//   ends; reconnects after 2, 4, 8 ... up to 60 s, back to 2 s after every connection that got
//   through its set-up.
// Callbacks run on the channel's thread, one at a time; their failures are swallowed. Nothing
// is logged: the API key lives in memory only.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vivo {

using Json = nlohmann::ordered_json;

inline constexpr std::string_view VSN = "1.0.0";
inline constexpr std::size_t TOPE_MENSAJE = 64 * 1024;

struct Tiempos {
  std::chrono::milliseconds espera_inicial{2'000};
  std::chrono::milliseconds espera_max{60'000};
  std::chrono::milliseconds latido{25'000};
  std::chrono::milliseconds conexion{15'000};  // TCP, TLS and the upgrade
  std::chrono::milliseconds silencio{35'000};  // without a byte from the server
};

struct Opciones {
  Tiempos tiempos;
  std::size_t tope = TOPE_MENSAJE;  // bytes of one message, fragments together
  bool permitir_claro = false;      // "ws://" accepted; the API key then travels in clear
  std::string bundle;               // CA file for wss; empty: the program's trust bundle
};

// Where a channel address leads. None for an address that cannot be read, or a plain one not
// allowed. The address's own query is dropped.
struct Destino {
  bool tls = true;
  std::string host;  // lower case, without brackets
  std::string puerto;
  std::string objetivo;  // path "?apikey=...&vsn=..."
};
std::optional<Destino> destino(std::string_view url, std::string_view key, bool permitir_claro);

// The wait after `espera`: doubled, at most espera_max.
std::chrono::milliseconds siguiente_espera(std::chrono::milliseconds espera, const Tiempos& t);

// The two messages the channel sends, members in the order topic, event, payload, ref.
std::string mensaje_union(std::string_view canal, long long ref);
std::string mensaje_latido(long long ref);
// Leaving the topic, before a clean close.
std::string mensaje_salida(std::string_view canal, long long ref);

// What one received text message means for the channel.
struct Despacho {
  enum class Tipo { nada, unido, evento, romper };
  Tipo tipo = Tipo::nada;
  std::optional<std::string> evento;  // for `evento`: the inner event name, none when missing
  Json payload = Json::object();      // for `evento`: the inner payload, {} when missing or empty
};
// Not JSON: nothing. JSON that is not an object, or a reply on our topic whose payload is
// neither an object nor empty: the connection breaks. A broadcast whose payloads are not
// objects: nothing.
Despacho despachar(std::string_view texto, std::string_view canal);

class Canal {
 public:
  using AlEvento = std::function<void(const std::optional<std::string>& evento, const Json& payload)>;
  using AlEstado = std::function<void(bool conectado)>;

  Canal(std::string url, std::string key, std::string canal, AlEvento al_evento, AlEstado al_estado = {},
        Opciones opciones = {});
  // Stops the channel and waits for its thread, which ends within moments.
  ~Canal();
  Canal(const Canal&) = delete;
  Canal& operator=(const Canal&) = delete;

  // Starts the thread unless it runs. Any thread but the channel's own.
  void iniciar();
  // Stops: no more attempts, the connection closed; a joined channel reports false. Returns at
  // once.
  void detener();
  // Joined on the current connection. Any thread.
  bool conectado() const;
  const std::string& canal() const;
  const std::string& key() const;

  struct Impl;  // the connection machinery, in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vivo
