// DLNA renderers: found by SSDP, described by their UPnP device description, driven through
// their AVTransport service with SOAP. The renderer fetches the stream itself.
//
// Search: the 128-byte M-SEARCH for AVTransport:1 goes to the SSDP group about every second for
// the whole listening time; each answer's LOCATION is collected once. Only locations whose host
// is a literal of the home network (`enviar_tv::ip_local`) are read, one after another, each
// with a 3-second limit, a 256 KiB cap and no redirects, at most 32 of them and all within
// 10 seconds. A device whose description cannot be read, names no AVTransport service or whose
// control point lies outside the home network is left out; the others are returned.
//
// Description: the first service of any `device` (outer devices first) whose serviceType holds
// "AVTransport" gives the control URL, resolved against URLBase or the location; name and
// maker come from that device.
//
// Control: SetAVTransportURI (with DIDL-Lite metadata) and Play, or Stop, each one POST of at
// most 6 seconds to a control point of the home network; only the status 200 counts.
//
// No state between calls: every function may run on several threads at once.
#pragma once

#include "tv/cast_casa.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cast_casa {

inline const DestinoBusqueda SSDP{"239.255.255.250", 1900, 0};

inline constexpr std::string_view ST_AVTRANSPORT = "urn:schemas-upnp-org:service:AVTransport:1";

// Renderers that answered within `ms` milliseconds (none and at once for `ms` <= 0). Fails
// (std::system_error) only when the socket cannot be opened.
std::vector<DispositivoCasa> descubrir_dlna(int ms = 2500, const DestinoBusqueda& destino = SSDP);

// The record of the renderer described at `loc` (fetched unless `xml` is given); none on any
// fault, and none when `loc` or the control point is not a home address. Never throws.
std::optional<DispositivoCasa> describir_dlna(const std::string& loc,
                                              std::optional<std::string_view> xml = std::nullopt);

// What a renderer answered: accepted (status 200), or refused with the UPnP error code of its
// fault answer when it gave one (701 transition not available, 716 resource not found, …).
struct RespuestaDlna {
  bool ok = false;
  std::optional<int> codigo;
  explicit operator bool() const { return ok; }
};

// Throws red::ErrorRed when the renderer cannot be reached in 6 s, std::invalid_argument when
// `dev` has no control point of the home network.
RespuestaDlna pedir_soap(const DispositivoCasa& dev, std::string_view accion, std::string_view cuerpo);

// The errorCode of a SOAP fault's UPnPError detail; none when the body holds no such code.
std::optional<int> leer_error_upnp(std::string_view cuerpo);

// SetAVTransportURI, then Play when it was accepted; with `desde_s` > 0, then a Seek there
// (REL_TIME), asked again a few times a second apart while the renderer is still starting. The
// answer is Play's: a renderer that cannot jump still plays. Throws as `pedir_soap`.
RespuestaDlna dlna_reproducir(const DispositivoCasa& dev, const std::string& url, const std::string& mime,
                              const std::string& titulo, int desde_s = 0);
// The Seek target of `s` seconds: "H:MM:SS", hours unbounded.
std::string tiempo_dlna(int s);
// Stop; false on any fault, never throws.
bool dlna_detener(const DispositivoCasa& dev);

std::string didl(std::string_view titulo, std::string_view url, std::string_view mime);

// Wire texts, for the tests of their exact bytes.
std::string busqueda_ssdp();
std::optional<std::string> location_ssdp(std::string_view respuesta);  // none: no LOCATION or not UTF-8
std::string sobre_soap(std::string_view accion, std::string_view cuerpo);

}  // namespace cast_casa
