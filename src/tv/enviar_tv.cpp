/*
 * Finds TVs on the local network, pairs with them and sends them signed orders over HTTP.
 * Discovery broadcasts a question over UDP and turns the replies into TvEncontrado; pedir_codigo
 * and confirmar turn one of those into a TvEmparejado holding the shared key. Later orders go
 * through enviar, which builds the body, signs it with that key and hands it to post. Invalid
 * keys, network errors and bad replies come back as an object with "ok" false, so callers test the
 * reply instead of catching exceptions. The last part builds the order data for series and
 * episodes.
 */
#include "tv/enviar_tv.h"

#include "plataforma/reloj.h"
#include "red/http.h"
#include "texto/hex.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"
#include "tv/valores.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>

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
  // Counts the prefix bits still to compare. For a /23, two bytes are compared whole and the third
  // with 7 bits left, mask 0xfe; bytes after that are ignored.
  int resto = b.prefijo;
  for (size_t i = 0; i < 16 && resto > 0; ++i, resto -= 8) {
    const uint8_t mascara = resto >= 8 ? 0xff : uint8_t(0xff << (8 - resto));
    if ((ip[i] & mascara) != (b.red[i] & mascara)) return false;
  }
  return true;
}

Bloque6 b6(std::string_view texto, int prefijo) {
  Bloque6 b{{}, prefijo};
  // inet_pton needs a null-terminated string, which a string_view does not promise.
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
  // An IPv4-mapped address is judged by its last four bytes under the IPv4 rules, so both
  // spellings of one address get the same answer.
  if (en_bloque(ip, mapeada)) {
    return casa4(v4(ip[12], ip[13], ip[14], ip[15]));
  }
  // Exceptions are tested before the accepted blocks, because they lie inside 2001::/23 and would
  // match there.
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
  // Without '%' the whole text is the address and the zone is empty, which is valid;
  // "fe80::1%eth0" gives "fe80::1" and "eth0", while "fe80::1%" is refused.
  const auto p = s.find('%');
  dir = s.substr(0, p);
  zona = p == std::string_view::npos ? std::string_view{} : s.substr(p + 1);
  return p == std::string_view::npos || !zona.empty();
}

}  // namespace

bool ip_local(std::string_view ip) {
  const std::string_view s = recortar_blancos(ip);
  // A NUL inside the text would end the C string early, and inet_pton would then judge only the
  // part before it.
  if (s.empty() || s.size() > 100 || s.find('\0') != std::string_view::npos) return false;
  const std::string texto(s);
  std::array<uint8_t, 4> a4{};
  if (inet_pton(AF_INET, texto.c_str(), a4.data()) == 1) {
    return casa4(v4(a4[0], a4[1], a4[2], a4[3]));
  }
  std::string_view dir, zona;
  // Only numeric addresses pass. A host name fails both inet_pton calls and is reported as not
  // local, with no name lookup.
  if (!separar_zona(s, dir, zona)) return false;
  Ip6 a6{};
  const std::string solo(dir);
  if (inet_pton(AF_INET6, solo.c_str(), a6.data()) != 1) return false;
  return casa6(a6);
}

std::string anfitrion_url(std::string_view ip) {
  const std::string_view s = recortar_blancos(ip);
  // Without a colon it cannot be IPv6 and goes into the URL as it is. IPv6 needs brackets, so that
  // its colons are not read as the port separator.
  if (s.find(':') == std::string_view::npos) return std::string(s);
  std::string_view dir, zona;
  separar_zona(s, dir, zona);
  std::string r = "[";
  r += dir;
  if (!zona.empty()) {
    // RFC 6874: the zone follows "%25" and is itself percent-encoded.
    r += "%25";
    static constexpr char HEX[] = "0123456789ABCDEF";
    // The bytes are unsigned so that values above 127 give valid table indexes. '/' is 0x2F, so it
    // becomes "%2F"; "fe80::1%eth0" as a whole becomes "[fe80::1%25eth0]".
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


namespace {

// Must match the companion app's prefix.
constexpr std::string_view PREFIJO_CUENTA = "KuvoTV-cuenta:";
// huella_cuenta hashes these bytes, so any edit changes every fingerprint; this catches a changed
// length or a lost colon at compile time.
static_assert(PREFIJO_CUENTA.size() == 14 && PREFIJO_CUENTA.back() == ':');

// Printable characters only, at most 48, "TV" when nothing is left.
std::string nombre_tv(const nlohmann::ordered_json& v) {
  // The limit counts code points, not bytes, so a multi-byte character is never cut in half.
  // Characters that are not printable are skipped without using up the 48.
  if (!valores::verdad(v)) return "TV";
  std::u32string limpio;
  for (const char32_t c : texto::decodificar_utf8(valores::texto(v))) {
    if (limpio.size() == 48) break;
    if (texto::es_imprimible(c)) limpio += c;
  }
  return limpio.empty() ? "TV" : texto::codificar_utf8(limpio);
}

bool ok(const Respuesta& r) { return r.is_object() && r.contains("ok") && valores::verdad(r["ok"]); }

// Orders use the compact form with raw UTF-8; the pairing bodies use the writer's default form.
std::string texto_json(const nlohmann::ordered_json& o, bool compacto) {
  texto::OpcionesJson op;
  if (compacto) {
    op.separators = std::pair<std::string, std::string>{",", ":"};
    op.ensure_ascii = false;
  }
  return texto::escribir_json(o, op);
}

}  // namespace

// --- Discovery --------------------------------------------------------------------------

std::optional<TvEncontrado> leer_respuesta_descubrir(std::string_view datagrama, std::string_view origen) {
  // Reads one datagram from the network and gives nothing unless the size, prefix, JSON, id,
  // sender and port all pass.
  if (datagrama.size() > TOPE_DATAGRAMA) return std::nullopt;
  const std::string txt = texto::reparar_utf8(datagrama);
  if (!std::string_view(txt).starts_with(RESPUESTA)) return std::nullopt;
  const nlohmann::ordered_json d = texto::leer_json_o_nada(std::string_view(txt).substr(RESPUESTA.size()));
  if (!d.is_object() || !d.contains("id") || !valores::verdad(d["id"]) || !ip_local(origen)) return std::nullopt;
  // A missing port means the default, but one that is present and unreadable or out of range
  // rejects the whole reply: 0 and 70000 both give nothing. The range is checked on 64 bits,
  // before narrowing to int.
  int64_t puerto = PUERTO_TCP;
  if (d.contains("puerto")) {
    try {
      puerto = valores::entero(d["puerto"]);
    } catch (const std::invalid_argument&) {
      return std::nullopt;
    }
  }
  if (puerto < 1 || puerto > 65535) return std::nullopt;
  TvEncontrado tv;
  const std::string id = valores::texto(d["id"]);
  tv.id = std::string(texto::subcadena(id, 0, 32));
  tv.nombre = nombre_tv(d.contains("nombre") ? d["nombre"] : nlohmann::ordered_json());
  // The address is the datagram's sender, already checked with ip_local, not something the reply
  // claims.
  tv.ip = std::string(texto::recortar(origen));
  tv.puerto = int(puerto);
  return tv;
}

std::vector<TvEncontrado> descubrir(const OpcionesDescubrir& opciones) {
  namespace asio = boost::asio;
  using asio::ip::udp;
  using reloj = std::chrono::steady_clock;
  std::vector<TvEncontrado> lista;
  std::map<std::string, std::size_t> indice;
  if (opciones.ms <= 0) return lista;

  asio::io_context ctx;
  udp::socket sock(ctx);
  boost::system::error_code ec;
  sock.open(udp::v4(), ec);
  // Sending to a broadcast address requires this option; without it the system refuses the send.
  if (!ec) sock.set_option(asio::socket_base::broadcast(true), ec);
  if (ec) return lista;

  std::vector<udp::endpoint> destinos;
  std::vector<std::string> direcciones{opciones.difusion};
  direcciones.insert(direcciones.end(), opciones.extras.begin(), opciones.extras.end());
  for (const auto& d : direcciones) {
    const auto a = asio::ip::make_address_v4(std::string(texto::recortar(d)), ec);
    // Text that is not an IPv4 address is skipped, and the other destinations are still asked.
    if (!ec) destinos.emplace_back(a, uint16_t(opciones.puerto));
  }

  const auto limite = reloj::now() + std::chrono::milliseconds(opciones.ms);
  std::optional<reloj::time_point> ultima_pasada;
  // One byte larger than the limit, so an oversized datagram arrives with n above TOPE_DATAGRAMA
  // and is refused instead of passing as a truncated one.
  std::array<char, TOPE_DATAGRAMA + 1> buf{};
  while (reloj::now() < limite) {
    // The question is repeated because UDP may lose it. Replies to repeats do no harm, since they
    // are merged by id below.
    if (!ultima_pasada || reloj::now() - *ultima_pasada > std::chrono::milliseconds(600)) {
      for (const auto& d : destinos) {
        boost::system::error_code e;
        // The error is dropped on purpose of the loop: one unreachable destination must not keep
        // the others from being asked.
        sock.send_to(asio::buffer(PREGUNTA.data(), PREGUNTA.size()), d, 0, e);
      }
      ultima_pasada = reloj::now();
    }
    udp::endpoint origen;
    std::optional<boost::system::error_code> fin;
    std::size_t n = 0;
    sock.async_receive_from(asio::buffer(buf), origen, [&](const boost::system::error_code& e, std::size_t k) {
      fin = e;
      n = k;
    });
    // An io_context that has run out of work stays stopped until restarted, so each run needs this
    // first.
    ctx.restart();
    // The deadline is checked between waits, so the search can overrun by up to one wait: with ms
    // at 1000, a wait begun at 990 may last until 1290.
    ctx.run_for(std::chrono::milliseconds(300));
    if (!fin) {
      sock.cancel(ec);
      ctx.restart();
      // The cancelled handler writes to origen, fin and n, which are local to this pass. It has to
      // run here, before they go out of scope.
      ctx.run();
      if (fin && !*fin) fin.reset();  // arrived while cancelling: too late for this wait
      continue;
    }
    if (*fin) break;  // a real receive error ends the search
    const auto tv = leer_respuesta_descubrir(std::string_view(buf.data(), n), origen.address().to_string());
    if (!tv) continue;
    if (const auto i = indice.find(tv->id); i != indice.end()) {
      // A TV that answers again keeps its place in the list and takes the newer data.
      lista[i->second] = *tv;
    } else {
      indice.emplace(tv->id, lista.size());
      lista.push_back(*tv);
    }
  }
  sock.close(ec);
  return lista;
}

// --- Identity, keys and bodies ----------------------------------------------------------

std::string nuevo_id() {
  std::array<unsigned char, 8> b{};
  // Failing to get random bytes throws rather than returning a predictable id. Eight bytes give 16
  // hex digits.
  if (RAND_bytes(b.data(), int(b.size())) != 1) throw std::runtime_error("sin azar del sistema");
  return texto::hex(b.data(), b.size());
}

std::string huella_cuenta(std::string_view usuario) {
  // Trimmed and lowercased first, so " User " and "user" give the same fingerprint.
  const std::string datos = std::string(PREFIJO_CUENTA) + texto::minusculas(texto::recortar(usuario));
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int n = 0;
  EVP_Digest(datos.data(), datos.size(), md.data(), &n, EVP_sha256(), nullptr);
  // Keeps the first 16 of 64 hex digits, that is, 8 of the 32 hash bytes.
  return texto::hex(md.data(), n).substr(0, 16);
}

std::optional<std::string> bytes_clave(std::string_view clave) {
  // The key travels as 64 hex digits and is used as 32 raw bytes. Each pair makes one byte: "41"
  // is 4 * 16 + 1 = 65. One character that is not a hex digit voids the whole key.
  if (clave.size() != 64) return std::nullopt;
  std::string r(32, '\0');
  for (std::size_t i = 0; i < 32; ++i) {
    const int a = texto::cifra_hex(clave[2 * i]);
    const int b = texto::cifra_hex(clave[2 * i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    r[i] = char(a * 16 + b);
  }
  return r;
}

bool clave_valida(std::string_view clave) { return bytes_clave(clave).has_value(); }

std::string cuerpo_orden(std::string_view cuenta, std::string_view accion, const nlohmann::ordered_json& datos,
                         std::optional<int64_t> ahora_ms) {
  const int64_t ts = ahora_ms.value_or(plataforma::ms_epoca());
  nlohmann::ordered_json o;
  o["ts"] = ts;
  o["cuenta"] = std::string(cuenta);
  o["accion"] = std::string(accion);
  // Data is merged after the fixed fields, so a key named "ts", "cuenta" or "accion" would replace
  // that field. A value that is not an object adds nothing.
  if (datos.is_object()) {
    for (const auto& [k, v] : datos.items()) o[k] = v;
  }
  return texto_json(o, true);
}

std::string firma(std::string_view clave, std::string_view cuerpo) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int n = 0;
  // Expects the raw bytes from bytes_clave, not the hex text; signing with the text would give a
  // different result.
  HMAC(EVP_sha256(), clave.data(), int(clave.size()), reinterpret_cast<const unsigned char*>(cuerpo.data()),
       cuerpo.size(), md.data(), &n);
  return texto::hex(md.data(), n);
}

// --- Requests ---------------------------------------------------------------------------

Respuesta fallo(std::string_view texto) {
  Respuesta r;
  r["ok"] = false;
  r["error"] = std::string(texto);
  return r;
}

Respuesta leer_respuesta_http(int estado, std::string_view cuerpo) {
  if (estado < 200 || estado > 299 || cuerpo.size() > TOPE_CUERPO || !texto::utf8_valido(cuerpo)) return fallo();
  // An empty success body becomes an empty object. It has no "ok", so the checks on "ok" do not
  // count it as a success.
  if (cuerpo.empty()) return Respuesta::object();
  auto r = texto::leer_json_o_nada(cuerpo, TOPE_CUERPO);
  // Callers look up keys in the result, so a valid JSON array or number is turned into a failure
  // too.
  if (r.is_object()) return r;
  return fallo();
}

Respuesta post(std::string_view ip, int puerto, std::string_view ruta, std::string_view cuerpo,
               const std::vector<std::pair<std::string, std::string>>& cab, double espera_s) {
  // Checked before anything is sent: an address outside the accepted local blocks gets no request
  // at all.
  if (!ip_local(ip)) return fallo();
  try {
    red::Peticion p;
    p.metodo = "POST";
    p.url = url_http(ip, puerto, ruta);
    p.cuerpo = std::string(cuerpo);
    p.tipo_contenido = "application/json; charset=utf-8";
    for (const auto& [nombre, valor] : cab) {
      // A content type given by the caller replaces the default instead of being added as a second
      // header.
      if (texto::plegar(nombre) == "content-type") {
        p.tipo_contenido = valor;
      } else {
        p.cabeceras.poner(nombre, valor);
      }
    }
    // 2.5 s becomes 2500 ms, and zero or a negative value becomes 1 ms. Connecting and reading
    // each get the full time, so this is not a limit on the whole call.
    const auto espera = std::chrono::milliseconds(int64_t(std::max(espera_s, 0.001) * 1000));
    p.opciones.conexion = espera;
    p.opciones.lectura = espera;
    // With redirects off, a reply cannot move the request to a host that ip_local did not check.
    p.opciones.redirecciones = false;
    p.opciones.tope = TOPE_CUERPO;
    p.opciones.descomprimir = false;
    red::Cliente cliente;
    const auto r = cliente.enviar(p);
    return leer_respuesta_http(r.estado, r.cuerpo);
  } catch (const std::exception&) {
    return fallo();
  }
}

std::string cuerpo_emparejar(std::string_view mi_id, std::string_view mi_nombre) {
  nlohmann::ordered_json o;
  o["id"] = std::string(mi_id);
  o["nombre"] = std::string(mi_nombre);
  return texto_json(o, false);
}

std::string cuerpo_confirmar(std::string_view mi_id, std::string_view codigo) {
  nlohmann::ordered_json o;
  o["id"] = std::string(mi_id);
  // The code is typed by a person, so blanks around it are removed.
  o["codigo"] = std::string(texto::recortar(codigo));
  return texto_json(o, false);
}

Respuesta pedir_codigo(const TvEncontrado& tv, std::string_view mi_id, std::string_view mi_nombre) {
  return post(tv.ip, tv.puerto, "/emparejar", cuerpo_emparejar(mi_id, mi_nombre));
}

Emparejamiento confirmar(const TvEncontrado& tv, std::string_view mi_id, std::string_view codigo) {
  const Respuesta r = post(tv.ip, tv.puerto, "/confirmar", cuerpo_confirmar(mi_id, codigo));
  // The key is validated here, so a pairing is returned only with a key that enviar can use.
  // Otherwise the result has no TV and carries the reply's error text, or NO_EMPAREJADO if there
  // is none.
  if (ok(r) && r.contains("clave") && r["clave"].is_string() && clave_valida(r["clave"].get<std::string>())) {
    TvEmparejado e{tv.id, r.contains("tv") ? nombre_tv(r["tv"]) : tv.nombre, r["clave"].get<std::string>(), tv.ip,
                   tv.puerto};
    return {std::move(e), ""};
  }
  return {std::nullopt, r.is_object() && r.contains("error") ? valores::texto(r["error"]) : std::string(NO_EMPAREJADO)};
}

Respuesta enviar(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, std::string_view accion,
                 const nlohmann::ordered_json& datos, double espera_s) {
  const auto clave = bytes_clave(tv.clave);
  // A stored key that cannot be decoded never reaches the network; the caller gets the REEMPAREJAR
  // text instead.
  if (!clave) return fallo(REEMPAREJAR);
  // Built once and used for both signature and request: the signature covers the exact bytes, and
  // writing the JSON a second time would take a new timestamp.
  const std::string cuerpo = cuerpo_orden(cuenta, accion, datos);
  return post(tv.ip, tv.puerto, "/orden", cuerpo, {{"X-Disp", std::string(mi_id)}, {"X-Firma", firma(*clave, cuerpo)}},
              espera_s);
}

bool sin_soporte(const Respuesta& r) {
  // A reply with a true "ok" is never unsupported, whatever its other fields say.
  if (!r.is_object() || (r.contains("ok") && valores::verdad(r["ok"]))) return false;
  const auto igual = [&](const char* k, std::string_view v) {
    return r.contains(k) && r[k].is_string() && r[k].get_ref<const std::string&>() == v;
  };
  return igual("motivo", "Formato") || igual("error", "Orden no reconocida.");
}

Respuesta marcar(Respuesta r) {
  // Adds a single flag, so callers need not know the texts above; the follower's bucle stops for
  // good when it finds false.
  if (sin_soporte(r)) r["soportado"] = false;
  return r;
}

Respuesta estado(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, double espera_s) {
  // The empty braces make a null value, so cuerpo_orden adds nothing to the fixed fields.
  return marcar(enviar(tv, mi_id, cuenta, "estado", {}, espera_s));
}

Respuesta esperar(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, int64_t v) {
  nlohmann::ordered_json datos;
  // The version the caller last saw; the follower passes the one from the previous reply.
  datos["v"] = v;
  return marcar(enviar(tv, mi_id, cuenta, "espera", datos, ESPERA_LECTURA_S));
}

Respuesta repro(const TvEmparejado& tv, std::string_view mi_id, std::string_view cuenta, std::string_view que,
                const nlohmann::ordered_json& params) {
  nlohmann::ordered_json datos;
  datos["que"] = std::string(que);
  if (params.is_object()) {
    // Merged after "que", so a parameter with that name would replace it.
    for (const auto& [k, v] : params.items()) datos[k] = v;
  }
  return marcar(enviar(tv, mi_id, cuenta, "repro", datos));
}

// --- Orders of series and episodes --------------------------------------------------------

namespace {

int64_t id_de(const nlohmann::ordered_json& o, const char* clave) {
  // Throws std::invalid_argument when the id is missing, so the builders below never produce an
  // order without one.
  if (!o.is_object() || !o.contains(clave)) throw std::invalid_argument(std::string("falta ") + clave);
  return valores::entero(o[clave]);
}

std::string campo_texto(const nlohmann::ordered_json& o, const char* clave) {
  return o.is_object() && o.contains(clave) && valores::verdad(o[clave]) ? valores::texto(o[clave]) : "";
}

}  // namespace

std::string etiqueta_ep(const nlohmann::ordered_json& ep) {
  static const texto::Regex temporada_ep("T(\\d+)\\s*·\\s*E(\\d+)");
  const std::string sub = campo_texto(ep, "sub");
  const std::string sn = campo_texto(ep, "sn");
  // With sub "T2 · E5" and sn "Show" the label is "Show · T2 E5"; if the pattern or the series
  // name is missing, the episode's own "n" is used.
  if (const auto m = temporada_ep.buscar(sub); m && !sn.empty()) {
    return sn + " · T" + std::string(m->grupo(1)) + " E" + std::string(m->grupo(2));
  }
  return campo_texto(ep, "n");
}

Pedido pedido_ep(const nlohmann::ordered_json& ep, std::optional<double> pos) {
  const int64_t sid = id_de(ep, "sid");
  const int64_t id = id_de(ep, "id");
  // An absent, infinite or NaN position counts as 0, and fractions are cut: 125.9 becomes 125.
  const double p = pos && std::isfinite(*pos) ? std::trunc(*pos) : 0.0;
  nlohmann::ordered_json datos;
  datos["tipo"] = "serie";
  datos["id"] = sid;
  datos["ep"] = id;
  // Negative positions become 0. The cap lies just under the int64 maximum of about 9.223e18,
  // because converting a larger double would be undefined.
  datos["pos"] = p > 0 ? int64_t(std::min(p, 9.2e18)) : int64_t(0);
  return {"vod", std::move(datos), etiqueta_ep(ep)};
}

Pedido pedido_ficha_serie(const nlohmann::ordered_json& serie) {
  nlohmann::ordered_json datos;
  datos["tipo"] = "serie";
  // id_de throws if serie is not an object, so the lookup of "n" below can rely on it being one.
  // No "ep" is set, so the order names the series alone.
  datos["id"] = id_de(serie, "id");
  datos["pos"] = 0;
  return {"vod", std::move(datos), serie.contains("n") ? valores::texto(serie["n"]) : ""};
}

std::optional<std::size_t> ep_para_enviar(const std::vector<nlohmann::ordered_json>& eps,
                                          const std::optional<std::string>& ult_id, std::optional<double> pos) {
  if (!ult_id) return std::nullopt;
  for (std::size_t i = 0; i < eps.size(); ++i) {
    // Ids are compared as text because the last one arrives as a string; entries without an id are
    // passed over.
    if (!eps[i].is_object() || !eps[i].contains("id") || valores::texto(eps[i]["id"]) != *ult_id) continue;
    // A started episode is resumed and a position of 0 moves on to the next. With the match at
    // index 3, position 80 gives 3, while 0.4 is cut to 0 and gives 4. After the last episode
    // there is nothing to send.
    if (pos && std::isfinite(*pos) && std::trunc(*pos) > 0) return i;
    if (i + 1 < eps.size()) return i + 1;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace enviar_tv
