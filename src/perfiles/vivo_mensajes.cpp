/*
 * Turns a channel address into a place to connect to, writes the channel's outgoing JSON messages
 * and sorts each incoming text into one of the outcomes of Despacho. The functions work on their
 * arguments alone and keep nothing between calls, so the caller holds the growing reference number
 * and the current wait. Unreadable input is answered with a value, nullopt or a Despacho, and the
 * caller decides what to do with the connection.
 */
#include "perfiles/vivo.h"

#include "red/http.h"
#include "texto/json.h"

#include <algorithm>
#include <cctype>

namespace vivo {

std::optional<Destino> destino(std::string_view url, std::string_view key, bool permitir_claro) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  std::string esquema(url.substr(0, sep));
  std::transform(esquema.begin(), esquema.end(), esquema.begin(), [](unsigned char c) { return std::tolower(c); });
  Destino d;
  if (esquema == "wss") {
    d.tls = true;
  } else if (esquema == "ws" && permitir_claro) {
    d.tls = false;
  } else {
    return std::nullopt;
  }
  std::string_view resto = url.substr(sep + 3);
  // The fragment goes first, so that a "/" or "?" inside it cannot be taken for the end of the
  // authority. When there is no "#", find gives npos and the whole text stays.
  resto = resto.substr(0, resto.find('#'));
  const std::size_t fin_autoridad = resto.find_first_of("/?");
  std::string_view autoridad = resto.substr(0, fin_autoridad);
  std::string_view ruta = fin_autoridad == std::string_view::npos ? std::string_view() : resto.substr(fin_autoridad);
  ruta = ruta.substr(0, ruta.find('?'));
  // User information is refused; otherwise "user@name" would end up as the host.
  if (autoridad.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view puerto;
  // A bracketed host may hold colons of its own: "[::1]:8080" gives host "::1" and port "8080".
  // After the bracket only a colon or the end is accepted.
  if (!autoridad.empty() && autoridad[0] == '[') {
    const std::size_t cierre = autoridad.find(']');
    if (cierre == std::string_view::npos) return std::nullopt;
    d.host = std::string(autoridad.substr(1, cierre - 1));
    std::string_view tras = autoridad.substr(cierre + 1);
    if (!tras.empty()) {
      if (tras[0] != ':') return std::nullopt;
      puerto = tras.substr(1);
    }
  } else {
    const std::size_t dos = autoridad.rfind(':');
    d.host = std::string(autoridad.substr(0, dos));
    if (dos != std::string_view::npos) puerto = autoridad.substr(dos + 1);
  }
  std::transform(d.host.begin(), d.host.end(), d.host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (d.host.empty() || d.host.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  if (puerto.empty()) {
    d.puerto = d.tls ? "443" : "80";
  } else {
    // The order matters: five digits at most, and digits only, keep std::stoi from throwing.
    // "65536" passes both and falls to the range test.
    if (puerto.size() > 5 || !std::all_of(puerto.begin(), puerto.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(puerto)) > 65535) {
      return std::nullopt;
    }
    d.puerto = std::string(puerto);
  }
  if (ruta.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  d.objetivo = (ruta.empty() ? std::string("/") : std::string(ruta)) + "?apikey=" + red::codificar_url(key) +
               "&vsn=" + std::string(VSN);
  return d;
}

std::chrono::milliseconds siguiente_espera(std::chrono::milliseconds espera, const Tiempos& t) {
  // With the default times the waits run 2, 4, 8, 16, 32 and then 60 s, since 64 is cut to the
  // maximum.
  return std::min(espera * 2, t.espera_max);
}

namespace {

// Json is an ordered type, so the order of these assignments is the order on the wire. The
// reference travels as text: 7 is written as "7".
std::string mensaje(std::string_view topic, std::string_view evento, Json payload, long long ref) {
  Json m = Json::object();
  m["topic"] = std::string(topic);
  m["event"] = std::string(evento);
  m["payload"] = std::move(payload);
  m["ref"] = std::to_string(ref);
  return texto::escribir_json(m);
}

// True for null, false, 0, "", [] and {}. despachar treats these alike, as a payload that is not
// there.
bool vacio(const Json& v) {
  if (v.is_null()) return true;
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number()) return v == 0;
  if (v.is_string()) return v.get_ref<const std::string&>().empty();
  return (v.is_array() || v.is_object()) && v.empty();
}

}  // namespace

std::string mensaje_union(std::string_view canal, long long ref) {
  Json config = {{"broadcast", {{"self", false}}}, {"presence", {{"key", ""}}}};
  return mensaje("realtime:" + std::string(canal), "phx_join", Json{{"config", std::move(config)}}, ref);
}

// This uses the protocol's own topic, not the channel's, so a reply to it fails the topic test in
// despachar and leaves the joined state alone.
std::string mensaje_latido(long long ref) { return mensaje("phoenix", "heartbeat", Json::object(), ref); }

std::string mensaje_salida(std::string_view canal, long long ref) {
  return mensaje("realtime:" + std::string(canal), "phx_leave", Json::object(), ref);
}

Despacho despachar(std::string_view texto, std::string_view canal) {
  Despacho d;
  Json m;
  try {
    m = texto::leer_json(texto);
  } catch (const std::exception&) {
    return d;
  }
  if (!m.is_object()) {
    d.tipo = Despacho::Tipo::romper;
    return d;
  }
  // The default is a Json, so a member of any type comes back without a type error, and a missing
  // one is null. Comparing a number or null with a string is then just false.
  const Json evento = m.value("event", Json());
  if (evento == "phx_reply" && m.value("topic", Json()) == "realtime:" + std::string(canal)) {
    const Json p = m.value("payload", Json());
    if (vacio(p)) return d;
    if (!p.is_object()) {
      d.tipo = Despacho::Tipo::romper;
      return d;
    }
    // Any other status, such as "error", stays `nada`: the channel is not joined, and the
    // connection is not broken either.
    if (p.value("status", Json()) == "ok") d.tipo = Despacho::Tipo::unido;
    return d;
  }
  if (evento == "broadcast") {
    const Json p = m.value("payload", Json());
    // An empty broadcast still counts as an event, with no name and {} as payload.
    if (vacio(p)) {
      d.tipo = Despacho::Tipo::evento;
      return d;
    }
    if (!p.is_object()) return d;
    const Json ev = p.value("event", Json());
    const Json interno = p.value("payload", Json());
    // The type is set only after both checks, so a payload like [1] or an event name like 5 leaves
    // `nada`.
    if (!vacio(interno) && !interno.is_object()) return d;
    if (!ev.is_null() && !ev.is_string()) return d;
    d.tipo = Despacho::Tipo::evento;
    if (ev.is_string()) d.evento = ev.get<std::string>();
    if (!vacio(interno)) d.payload = interno;
  }
  return d;
}

}  // namespace vivo
