// Client of the companion TV app, the home-network protocol that hands what the user watches
// to a TV.
//
// - Discovery: the datagram "KUVO?1" goes to the broadcast address (and to stored TVs) on UDP
//   47816; each TV answers "KUVO!1" followed by a JSON object {id, nombre, puerto}.
// - Pairing: POST "/emparejar" makes the TV show a 4-digit code; POST "/confirmar" with that
//   code returns the pairing key (64 hex digits).
// - Orders: POST "/orden" with a compact JSON body {ts, cuenta, accion, ...data}, the PC id in
//   "X-Disp" and the body's HMAC-SHA256 under the pairing key in "X-Firma". The TV checks the
//   signature over the bytes it received, the account fingerprint and the time stamp.
//
// Only the home network: every reply and every request passes `ip_local` first. `ip_local`
// accepts only literal addresses (no names) in private, loopback or link-local blocks. Relay
// and tunnel prefixes that carry public traffic (6to4 2002::/16, Teredo 2001::/32), "this
// network" 0.0.0.0/8 and the reserved 240.0.0.0/4 are not home: an address there reaches, or
// stands for, hosts outside the house. No account data travels: orders carry catalogue ids,
// the time and a fingerprint of the user name.
//
// Every function blocks and keeps no state between calls, so any number may run at once on
// worker threads (never on the UI thread). Network trouble never throws: it comes back as a
// reply with `ok` false and `error` SIN_TV. Nothing here logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace enviar_tv {

inline constexpr int PUERTO_UDP = 47816;
inline constexpr int PUERTO_TCP = 47817;
inline constexpr std::string_view PREGUNTA = "KUVO?1";
inline constexpr std::string_view RESPUESTA = "KUVO!1";
inline constexpr std::string_view SIN_TV =
    "No se pudo conectar con el TV. ¿Está encendido, con Kuvo abierto y en la misma red?";
inline constexpr std::string_view REEMPAREJAR = "Este TV hay que emparejarlo de nuevo.";
inline constexpr std::string_view NO_EMPAREJADO = "No se pudo emparejar.";
inline constexpr int ESPERA_LECTURA_S = 35;
inline constexpr double ESPERA_S = 6;                 // every other request
inline constexpr std::size_t TOPE_DATAGRAMA = 512;    // a longer discovery reply is refused
inline constexpr std::size_t TOPE_CUERPO = 65536;     // reply bodies are read up to here

// A TV, or the failure reply this client makes itself, as a JSON object in the TV's order.
using Respuesta = nlohmann::ordered_json;

struct TvEncontrado {
  std::string id;      // at most 32 characters
  std::string nombre;  // 1-48 printable characters
  std::string ip;      // the address the reply came from
  int puerto = PUERTO_TCP;
  bool operator==(const TvEncontrado&) const = default;
};

struct TvEmparejado {
  std::string id;
  std::string nombre;
  std::string clave;  // 64 hex digits; held in memory only, stored encrypted by its owner
  std::string ip;
  int puerto = PUERTO_TCP;
  bool operator==(const TvEmparejado&) const = default;
};

// --- Home network -----------------------------------------------------------------------

// True when `ip` (surrounding white space ignored; an IPv6 zone such as "%eth0" allowed) is a
// literal address of the home network.
bool ip_local(std::string_view ip);

// `ip` as the host part of a URL: IPv6 in brackets with its zone escaped as "%25", IPv4 and
// anything else unchanged.
std::string anfitrion_url(std::string_view ip);

// "http://" + host + ":" + puerto + ruta, with the host as `anfitrion_url` writes it.
std::string url_http(std::string_view ip, int puerto, std::string_view ruta);

// --- Discovery --------------------------------------------------------------------------

struct OpcionesDescubrir {
  int ms = 1800;                          // length of the search
  std::vector<std::string> extras;        // stored TVs' addresses, asked by unicast too
  std::string difusion = "255.255.255.255";
  int puerto = PUERTO_UDP;                // of the broadcast and of every extra
};

// The TVs that answered, one per id, in the order of each one's first reply with the values
// of its last. Lasts `ms` plus at most one 0.3 s wait; 0 ms sends nothing.
std::vector<TvEncontrado> descubrir(const OpcionesDescubrir& opciones = {});

// One discovery reply `datagrama` from `origen`: the TV it names, or nothing when it is not a
// usable reply (no prefix, bad JSON, no id, bad port, longer than 512 bytes, not home).
std::optional<TvEncontrado> leer_respuesta_descubrir(std::string_view datagrama, std::string_view origen);

// --- Identity, keys and bodies ----------------------------------------------------------

// 16 lowercase hex digits from the system's secure random source.
std::string nuevo_id();
// First 16 hex digits of SHA-256 of the fixed prefix + the stripped, lower-cased user name.
std::string huella_cuenta(std::string_view usuario);
// 64 characters that decode as hex (either case) into 32 bytes.
bool clave_valida(std::string_view clave);
// `clave` decoded into 32 bytes; nothing when it is not valid.
std::optional<std::string> bytes_clave(std::string_view clave);

// Compact body {ts, cuenta, accion, ...datos}, non-ASCII written as UTF-8. A data member named
// ts, cuenta or accion replaces that member's value in its first place. `ahora_ms` nothing:
// the wall clock now.
std::string cuerpo_orden(std::string_view cuenta, std::string_view accion, const nlohmann::ordered_json& datos = {},
                         std::optional<int64_t> ahora_ms = std::nullopt);
// HMAC-SHA256 of `cuerpo` under the raw key bytes, as 64 lowercase hex digits.
std::string firma(std::string_view clave, std::string_view cuerpo);

// --- Requests ---------------------------------------------------------------------------

// The failure reply of this client: {ok: false, error: texto}.
Respuesta fallo(std::string_view texto = SIN_TV);

// What the body of an HTTP answer with status `estado` gives: a 2xx body that is strict UTF-8
// JSON holding an object (an empty body is the empty object), else the SIN_TV reply.
Respuesta leer_respuesta_http(int estado, std::string_view cuerpo);

// POST `cuerpo` as JSON to `ruta` of the TV; never follows a redirect. `cab` adds headers (a
// "Content-Type" there replaces the JSON one). A TV off the home network gets nothing.
Respuesta post(std::string_view ip, int puerto, std::string_view ruta, std::string_view cuerpo,
               const std::vector<std::pair<std::string, std::string>>& cab = {}, double espera_s = ESPERA_S);

// Pairing bodies, in the standard JSON form with non-ASCII as \u escapes.
std::string cuerpo_emparejar(std::string_view mi_id, std::string_view mi_nombre);
std::string cuerpo_confirmar(std::string_view mi_id, std::string_view codigo);

Respuesta pedir_codigo(const TvEncontrado& tv, std::string_view mi_id, std::string_view mi_nombre);

struct Emparejamiento {
  std::optional<TvEmparejado> tv;
  std::string error;  // when `tv` is empty
};
// `codigo` as typed; surrounding white space is dropped.
Emparejamiento confirmar(const TvEncontrado& tv, std::string_view mi_id, std::string_view codigo);

// One signed order. A record without a valid key gets {ok: false, error: REEMPAREJAR} and
// nothing is sent.
Respuesta enviar(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, std::string_view accion,
                 const nlohmann::ordered_json& datos = {}, double espera_s = ESPERA_S);

// True when the TV does not know the order: `ok` false or missing and `motivo` "Formato" or
// `error` "Orden no reconocida.".
bool sin_soporte(const Respuesta& r);
// `r` with `soportado` false added when sin_soporte(r).
Respuesta marcar(Respuesta r);

Respuesta estado(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, double espera_s = ESPERA_S);
// The long poll: the TV answers when its state version differs from `v`, or after 25 s.
Respuesta esperar(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, int64_t v);
// A remote-control command: data {que, ...params} with `params` (ms, i or v) in their order.
Respuesta repro(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, std::string_view que,
                const nlohmann::ordered_json& params = {});

// --- Orders of series and episodes --------------------------------------------------------

// An order: action, data members, and the label shown for what is sent.
struct Pedido {
  std::string accion;
  nlohmann::ordered_json datos;
  std::string etiqueta;
};

// "Serie · T1 E2" from an episode row's `sn` and the season and episode at the head of `sub`;
// else its `n`; else "".
std::string etiqueta_ep(const nlohmann::ordered_json& ep);
// "vod" {tipo "serie", id: sid, ep: id, pos: whole ms, not below 0}. Throws
// std::invalid_argument when `sid` or `id` is missing or not a whole number.
Pedido pedido_ep(const nlohmann::ordered_json& ep, std::optional<double> pos = 0);
// "vod" {tipo "serie", id, pos 0}, labelled with the series' `n`. Throws like pedido_ep.
Pedido pedido_ficha_serie(const nlohmann::ordered_json& serie);
// Index in `eps` of the episode a series card sends: the last watched one while it has a
// position, else the one after it; nothing to send the card itself.
std::optional<std::size_t> ep_para_enviar(const std::vector<nlohmann::ordered_json>& eps,
                                          const std::optional<std::string>& ult_id, std::optional<double> pos);

}  // namespace enviar_tv
