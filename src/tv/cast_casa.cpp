/*
 * Finds Cast devices on the local network over multicast DNS and returns their name, model,
 * address and port. descubrir_chromecast sends the query from consulta_mdns until its time is up
 * and hands every datagram to leer_mdns, which joins the PTR, SRV, TXT and A records into devices
 * keyed by service name. The low-level reads check their bounds and throw, and leer_mdns turns
 * that throw into an empty result. Nothing is kept between searches.
 */
#include "tv/cast_casa.h"

#include "texto/unicode.h"
#include "tv/cast_udp.h"
#include "tv/enviar_tv.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <tuple>
#include <stdexcept>

namespace cast_casa {

namespace {

using Reloj = std::chrono::steady_clock;

// Bound on labels and jumps in one name: a compression pointer that leads back to itself would
// otherwise loop forever.
constexpr int PASOS_NOMBRE = 64;
constexpr std::size_t TAMANO_DATAGRAMA = 9000;
constexpr std::chrono::milliseconds ESPERA_PASO{250};  // a wait between resends
constexpr double REENVIO_S = 0.9;

constexpr std::uint16_t TIPO_A = 1;
constexpr std::uint16_t TIPO_PTR = 12;
constexpr std::uint16_t TIPO_TXT = 16;
constexpr std::uint16_t TIPO_SRV = 33;

// The cast to unsigned matters: a plain char of 0x80 or more could turn negative and spoil the
// shifts and masks built on it.
std::uint8_t byte(std::string_view d, std::size_t i) {
  if (i >= d.size()) throw std::out_of_range("datagrama mDNS cortado");
  return static_cast<std::uint8_t>(d[i]);
}

// Big-endian, as DNS sends it: bytes 0x01 0x02 give 258.
std::uint16_t u16(std::string_view d, std::size_t i) {
  return static_cast<std::uint16_t>(byte(d, i) << 8 | byte(d, i + 1));
}

// Each string is a length byte and its text: 4 then "fn=A" stores "A" under "fn". Only the first
// '=' splits, a string without one is skipped, and a repeated key keeps its last value. A length
// past the end is clipped by substr and ends the loop.
std::map<std::string, std::string> leer_txt(std::string_view datos) {
  std::map<std::string, std::string> txt;
  for (std::size_t i = 0; i < datos.size();) {
    const std::size_t n = static_cast<std::uint8_t>(datos[i]);
    const std::string cadena = texto::reparar_utf8(datos.substr(i + 1, n));
    i += 1 + n;
    const auto igual = cadena.find('=');
    if (igual != std::string::npos) txt[cadena.substr(0, igual)] = cadena.substr(igual + 1);
  }
  return txt;
}

// The defaults stand for a service whose SRV record did not come.
struct Srv {
  int puerto = PUERTO_CAST;
  std::string host;
};

}  // namespace

std::string_view texto(TipoCasa tipo) { return tipo == TipoCasa::cast ? "cast" : "dlna"; }

// Returns the dotted name and the index just after it in the record being read. `datos` must be
// the whole datagram, because compression pointers count from its start.
std::pair<std::string, std::size_t> nombre_dns(std::string_view datos, std::size_t i) {
  std::string nombre;
  bool primera = true;
  bool salto = false;
  std::size_t reanudar = i;
  for (int paso = 0; paso < PASOS_NOMBRE; ++paso) {
    const std::uint8_t n = byte(datos, i);
    if (n == 0) {
      ++i;
      break;
    }
    if ((n & 0xC0) == 0xC0) {
      // Two top bits set mean a 14-bit offset: 0xC0 0x0C jumps to byte 12, just past the header.
      // Only the first jump fixes where reading resumes, two bytes on; later ones happen elsewhere
      // in the datagram.
      const std::size_t destino = static_cast<std::size_t>(n & 0x3F) << 8 | byte(datos, i + 1);
      if (!salto) reanudar = i + 2;
      i = destino;
      salto = true;
      continue;
    }
    if (!primera) nombre += '.';
    primera = false;
    nombre += texto::reparar_utf8(datos.substr(std::min(i + 1, datos.size()), n));
    i += 1 + n;
  }
  return {nombre, salto ? reanudar : i};
}

std::string consulta_mdns() {
  // Twelve header bytes, with a question count of 1. A braced list keeps the zeros, which would
  // end a C string.
  std::string q = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  for (std::string_view etiqueta : {"_googlecast", "_tcp", "local"}) {
    q += static_cast<char>(etiqueta.size());
    q += etiqueta;
  }
  // Root label, type PTR, then class IN with its top bit set, which asks for a unicast answer;
  // that one reaches the sending socket even without the multicast listener.
  q += {0, 0, 12, '\x80', 1};
  return q;
}

std::map<std::string, DispositivoCasa> leer_mdns(std::string_view d) {
  try {
    if (d.size() < 12) return {};
    const std::size_t preguntas = u16(d, 4);
    const std::size_t registros = std::size_t{u16(d, 6)} + u16(d, 8) + u16(d, 10);
    std::size_t i = 12;
    // The 4 skips the question's type and class.
    for (std::size_t q = 0; q < preguntas; ++q) i = nombre_dns(d, i).second + 4;

    std::vector<std::string> ptr;
    std::map<std::string, Srv> srv;
    std::map<std::string, std::map<std::string, std::string>> txt;
    std::map<std::string, std::string> a;
    for (std::size_t r = 0; r < registros; ++r) {
      std::string dueno;
      std::tie(dueno, i) = nombre_dns(d, i);
      // Type, class, TTL and data length take 10 bytes, the length being the last two.
      if (i + 10 > d.size()) return {};
      const std::uint16_t tipo = u16(d, i);
      const std::size_t largo = u16(d, i + 8);
      i += 10;
      const std::string_view datos = d.substr(std::min(i, d.size()), largo);
      switch (tipo) {
        case TIPO_PTR: {
          // Names inside record data are read from `d`, not `datos`, since they may point back to
          // earlier bytes.
          std::string destino = nombre_dns(d, i).first;
          if (std::find(ptr.begin(), ptr.end(), destino) == ptr.end()) ptr.push_back(std::move(destino));
          break;
        }
        case TIPO_SRV:
          if (datos.size() < 6) return {};
          srv[dueno] = Srv{u16(d, i + 4), nombre_dns(d, i + 6).first};
          break;
        case TIPO_TXT:
          txt[dueno] = leer_txt(datos);
          break;
        case TIPO_A:
          if (largo != 4) break;
          if (datos.size() < 4) return {};
          a[dueno] = std::to_string(byte(d, i)) + "." + std::to_string(byte(d, i + 1)) + "." +
                     std::to_string(byte(d, i + 2)) + "." + std::to_string(byte(d, i + 3));
          break;
        default:
          break;
      }
      // Advances by the declared length whatever the case read, so unknown types are stepped over.
      i += largo;
    }

    // A service known only by its PTR or only by its SRV still counts; the set joins both without
    // duplicates.
    std::set<std::string> nombres(ptr.begin(), ptr.end());
    for (const auto& [n, s] : srv) nombres.insert(n);
    std::map<std::string, DispositivoCasa> r;
    for (const auto& n : nombres) {
      if (n.find("_googlecast") == std::string::npos) continue;
      const auto s = srv.find(n);
      const Srv sv = s == srv.end() ? Srv{} : s->second;
      const auto t = txt.find(n);
      const std::map<std::string, std::string> claves = t == txt.end() ? std::map<std::string, std::string>{} : t->second;
      DispositivoCasa dev;
      dev.tipo = TipoCasa::cast;
      const auto fn = claves.find("fn");
      dev.nombre = fn != claves.end() && !fn->second.empty() ? fn->second : n.substr(0, n.find('.'));
      const auto md = claves.find("md");
      dev.modelo = md != claves.end() ? md->second : "";
      const auto ip = a.find(sv.host);
      // Left empty when the SRV or the A record of its host is absent; descubrir_chromecast then
      // fills in the sender's address.
      dev.ip = s != srv.end() && ip != a.end() ? ip->second : "";
      dev.puerto = sv.puerto;
      r.emplace(n, std::move(dev));
    }
    return r;
  } catch (const std::out_of_range&) {
    return {};
  }
}

std::vector<DispositivoCasa> descubrir_chromecast(int ms, const DestinoBusqueda& destino) {
  detalle::Udp envio;
  envio.ttl_multicast(2);
  std::optional<detalle::Udp> escucha;
  if (destino.puerto_escucha > 0) {
    try {
      escucha.emplace();
      escucha->reutilizar_direccion();
      escucha->enlazar("0.0.0.0", destino.puerto_escucha);
      escucha->unirse(destino.grupo);
    } catch (const std::system_error&) {
      escucha.reset();  // port 5353 held by another program: direct answers still arrive
    }
  }

  detalle::Reenvio consulta(consulta_mdns(), destino.grupo, destino.puerto, REENVIO_S);
  const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
  std::vector<std::string> orden;
  std::map<std::string, DispositivoCasa> vistos;
  while (Reloj::now() < fin) {
    consulta.tocar(envio);
    // One wait over both sockets, never past the end of the search.
    for ([[maybe_unused]] auto& [i, d] : detalle::Udp::recibir_de({&envio, escucha ? &*escucha : nullptr}, fin, ESPERA_PASO,
                                                  TAMANO_DATAGRAMA)) {
      const auto* dg = &d;
      for (auto& [nombre, dev] : leer_mdns(dg->datos)) {
        if (dev.ip.empty()) dev.ip = dg->origen;
        if (!vistos.contains(nombre)) orden.push_back(nombre);
        // A later answer replaces the earlier device whole, while `orden` keeps the order of first
        // sight.
        vistos[nombre] = std::move(dev);
      }
    }
  }

  std::vector<DispositivoCasa> r;
  for (const auto& n : orden) {
    const DispositivoCasa& dev = vistos.at(n);
    if (!dev.ip.empty() && enviar_tv::ip_local(dev.ip)) r.push_back(dev);
  }
  return r;
}

}  // namespace cast_casa
