#include "tv/enviar_tv.h"

#include <arpa/inet.h>

#include <array>

namespace enviar_tv {

namespace {

std::string_view recortar_blancos(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return s;
}

struct Bloque4 {
  uint32_t red;
  int prefijo;
};

constexpr uint32_t v4(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

bool en_bloque(uint32_t ip, Bloque4 b) {
  const uint32_t mascara = b.prefijo == 0 ? 0 : ~uint32_t(0) << (32 - b.prefijo);
  return (ip & mascara) == (b.red & mascara);
}

constexpr std::array<Bloque4, 11> CASA4{{
    {v4(10, 0, 0, 0), 8},
    {v4(127, 0, 0, 0), 8},
    {v4(169, 254, 0, 0), 16},
    {v4(172, 16, 0, 0), 12},
    {v4(192, 0, 0, 0), 24},
    {v4(192, 0, 0, 170), 31},
    {v4(192, 0, 2, 0), 24},
    {v4(192, 168, 0, 0), 16},
    {v4(198, 18, 0, 0), 15},
    {v4(198, 51, 100, 0), 24},
    {v4(203, 0, 113, 0), 24},
}};

bool casa4(uint32_t ip) {
  // Globally reachable anycast relays inside 192.0.0.0/24.
  if (ip == v4(192, 0, 0, 9) || ip == v4(192, 0, 0, 10)) return false;
  for (const auto& b : CASA4) {
    if (en_bloque(ip, b)) return true;
  }
  return false;
}

using Ip6 = std::array<uint8_t, 16>;

struct Bloque6 {
  Ip6 red;
  int prefijo;
};

bool en_bloque(const Ip6& ip, const Bloque6& b) {
  int resto = b.prefijo;
  for (size_t i = 0; i < 16 && resto > 0; ++i, resto -= 8) {
    const uint8_t mascara = resto >= 8 ? 0xff : uint8_t(0xff << (8 - resto));
    if ((ip[i] & mascara) != (b.red[i] & mascara)) return false;
  }
  return true;
}

Bloque6 b6(std::string_view texto, int prefijo) {
  Bloque6 b{{}, prefijo};
  const std::string s(texto);
  inet_pton(AF_INET6, s.c_str(), b.red.data());
  return b;
}

bool casa6(const Ip6& ip) {
  static const std::array<Bloque6, 9> casa{
      b6("::1", 128),         b6("::", 128),        b6("fc00::", 7),
      b6("fe80::", 10),       b6("64:ff9b:1::", 48), b6("100::", 64),
      b6("2001:db8::", 32),   b6("3fff::", 20),     b6("2001::", 23),
  };
  // Inside 2001::/23: Teredo (2001::/32) tunnels to public hosts, and the rest are
  // globally reachable service blocks.
  static const std::array<Bloque6, 7> fuera{
      b6("2001::", 32),     b6("2001:1::1", 128),  b6("2001:1::2", 128), b6("2001:3::", 32),
      b6("2001:4:112::", 48), b6("2001:20::", 28), b6("2001:30::", 28),
  };
  static const Bloque6 mapeada = b6("::ffff:0:0", 96);
  if (en_bloque(ip, mapeada)) {
    return casa4(v4(ip[12], ip[13], ip[14], ip[15]));
  }
  for (const auto& b : fuera) {
    if (en_bloque(ip, b)) return false;
  }
  for (const auto& b : casa) {
    if (en_bloque(ip, b)) return true;
  }
  return false;
}

// Splits "addr%zone"; false when the zone is present but empty.
bool separar_zona(std::string_view s, std::string_view& dir, std::string_view& zona) {
  const auto p = s.find('%');
  dir = s.substr(0, p);
  zona = p == std::string_view::npos ? std::string_view{} : s.substr(p + 1);
  return p == std::string_view::npos || !zona.empty();
}

}  // namespace

bool ip_local(std::string_view ip) {
  const std::string_view s = recortar_blancos(ip);
  if (s.empty() || s.size() > 100 || s.find('\0') != std::string_view::npos) return false;
  const std::string texto(s);
  std::array<uint8_t, 4> a4{};
  if (inet_pton(AF_INET, texto.c_str(), a4.data()) == 1) {
    return casa4(v4(a4[0], a4[1], a4[2], a4[3]));
  }
  std::string_view dir, zona;
  if (!separar_zona(s, dir, zona)) return false;
  Ip6 a6{};
  const std::string solo(dir);
  if (inet_pton(AF_INET6, solo.c_str(), a6.data()) != 1) return false;
  return casa6(a6);
}

std::string anfitrion_url(std::string_view ip) {
  const std::string_view s = recortar_blancos(ip);
  if (s.find(':') == std::string_view::npos) return std::string(s);
  std::string_view dir, zona;
  separar_zona(s, dir, zona);
  std::string r = "[";
  r += dir;
  if (!zona.empty()) {
    // RFC 6874: the zone follows "%25" and is itself percent-encoded.
    r += "%25";
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (const unsigned char c : zona) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~') {
        r += char(c);
      } else {
        r += '%';
        r += HEX[c >> 4];
        r += HEX[c & 15];
      }
    }
  }
  r += "]";
  return r;
}

std::string url_http(std::string_view ip, int puerto, std::string_view ruta) {
  return "http://" + anfitrion_url(ip) + ":" + std::to_string(puerto) + std::string(ruta);
}

}  // namespace enviar_tv
