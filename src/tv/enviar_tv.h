// Client of the companion TV app: the home-network rule that every exchange with a TV or a
// home device passes first.
//
// `ip_local` accepts only literal addresses (no names) in private, loopback or link-local
// blocks. Relay and tunnel prefixes that carry public traffic (6to4 2002::/16, Teredo
// 2001::/32), "this network" 0.0.0.0/8 and the reserved 240.0.0.0/4 are not home: an
// address there reaches, or stands for, hosts outside the house. Every function here is pure
// and safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace enviar_tv {

// True when `ip` (surrounding white space ignored; an IPv6 zone such as "%eth0" allowed) is a
// literal address of the home network.
bool ip_local(std::string_view ip);

// `ip` as the host part of a URL: IPv6 in brackets with its zone escaped as "%25", IPv4 and
// anything else unchanged.
std::string anfitrion_url(std::string_view ip);

// "http://" + host + ":" + puerto + ruta, with the host as `anfitrion_url` writes it.
std::string url_http(std::string_view ip, int puerto, std::string_view ruta);

}  // namespace enviar_tv
