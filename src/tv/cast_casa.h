// Casting to home devices: the record of one target and the search for Google Cast devices
// over mDNS. DLNA renderers, the Cast channel, the Cast sender and the HLS bridge live in the
// other cast_*.h headers of this folder, all in the namespace `cast_casa`.
//
// Search: one 40-byte PTR query for "_googlecast._tcp.local" goes to the mDNS group about every
// 0.9 s for the whole listening time, from a socket that is not bound (devices that answer
// directly reach it) and, when port 5353 can be shared, a second socket in the group. Every
// answer datagram is read on its own: PTR targets and SRV owners that contain "_googlecast"
// are instances; each gets its port and host from its SRV record (8009 without one), its name
// and model from its TXT keys "fn" and "md", and its address from the A record of that host,
// else from the datagram's sender. A datagram with any fault gives nothing. An instance seen
// again is replaced whole but keeps its first place. Only devices whose address is a literal
// of the home network (`enviar_tv::ip_local`) are returned: a stream address with the
// account's credentials goes nowhere else.
//
// Every function here blocks its caller only; several may run at once on different threads.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cast_casa {

enum class TipoCasa {
  cast,  // Google Cast: `puerto`, no `control`
  dlna,  // DLNA renderer: `control`, no `puerto`
};

std::string_view texto(TipoCasa tipo);  // "cast", "dlna"

inline constexpr int PUERTO_CAST = 8009;

struct DispositivoCasa {
  TipoCasa tipo = TipoCasa::cast;
  std::string nombre;
  std::string modelo;
  std::string ip;                      // dotted IPv4; never empty in a search's result
  std::optional<int> puerto;           // Google Cast: the TLS channel's port
  std::optional<std::string> control;  // DLNA: absolute URL of the AVTransport control point

  int puerto_o_omision() const { return puerto.value_or(PUERTO_CAST); }
  bool operator==(const DispositivoCasa&) const = default;
};

// Where a search sends its requests and listens. Tests aim it at loopback responders (there is
// no multicast on lo here); `puerto_escucha` 0 opens no group socket.
struct DestinoBusqueda {
  std::string grupo;
  int puerto = 0;
  int puerto_escucha = 0;
};

inline const DestinoBusqueda MDNS{"224.0.0.251", 5353, 5353};

// Google Cast devices that answered within `ms` milliseconds (none and at once for `ms` <= 0),
// in the order they were first seen. Fails (std::system_error) only when the sending socket
// cannot be opened; a send that the system refuses (no route for multicast) leaves the search
// listening for what arrives anyway.
std::vector<DispositivoCasa> descubrir_chromecast(int ms = 2500, const DestinoBusqueda& destino = MDNS);

// Instances of one datagram by name; `ip` empty when the datagram named no address for it.
// Empty when the datagram holds no instance or has any fault.
std::map<std::string, DispositivoCasa> leer_mdns(std::string_view datagrama);

// The 40-byte query: PTR "_googlecast._tcp.local", class IN with the unicast-reply bit.
std::string consulta_mdns();

// The name that starts at `i` (labels joined by ".", UTF-8 with U+FFFD for bad bytes) and the
// index after it where it stands. At most 64 labels and pointers are followed, so a pointer
// loop ends. Throws std::out_of_range when a length byte or a pointer runs past the end.
std::pair<std::string, std::size_t> nombre_dns(std::string_view datos, std::size_t i);

}  // namespace cast_casa
