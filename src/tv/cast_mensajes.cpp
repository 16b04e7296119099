/*
 * Encodes and decodes Cast messages byte by byte, with no protobuf library. On the way out,
 * mensaje_cast builds fields through cadena_proto, whose lengths come from entero_varint, and puts
 * the frame length in front once the size is known. On the way in, cortar_tramas first cuts the
 * received bytes into whole messages, and leer_mensaje_cast then decodes one at a time.
 */
#include "tv/cast_mensajes.h"

#include "texto/json.h"
#include "texto/unicode.h"

#include <map>
#include <optional>

namespace cast_casa {

namespace {

// Field numbers shared by writer and reader. A text field's tag is number × 8 + 2, so CAMPO_CARGA
// travels as 50 (0x32).
constexpr int CAMPO_ORIGEN = 2;
constexpr int CAMPO_DESTINO = 3;
constexpr int CAMPO_NS = 4;
constexpr int CAMPO_CARGA = 6;

// Reads a varint at `i` and moves `i` past it.
std::uint64_t leer_varint(std::string_view m, std::size_t& i) {
  std::uint64_t v = 0;
  for (int desplazamiento = 0;; desplazamiento += 7) {
    if (i >= m.size()) throw ErrorMensajeCast("varint cortado en un mensaje Cast");
    const auto b = static_cast<std::uint8_t>(m[i++]);
    // The tenth byte may carry only the 64th bit.
    if (desplazamiento == 63 && b > 1) throw ErrorMensajeCast("varint de más de 64 bits en un mensaje Cast");
    v |= std::uint64_t{b & 0x7Fu} << desplazamiento;
    if (!(b & 0x80)) return v;
  }
}

}  // namespace

// Seven bits per byte, lowest group first, with the high bit set while more follow: 300 becomes AC
// 02. The do-while makes zero still produce one byte.
std::string entero_varint(std::uint64_t n) {
  std::string r;
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    r += static_cast<char>(b);
  } while (n);
  return r;
}

std::string cadena_proto(int campo, std::string_view s) {
  std::string r(1, static_cast<char>(campo * 8 + 2));
  r += entero_varint(s.size());
  r += s;
  return r;
}

std::string mensaje_cast(std::string_view origen, std::string_view destino, std::string_view ns,
                         const nlohmann::ordered_json& carga) {
  // The explicit length keeps the zero byte, at which a plain literal would end.
  std::string m("\x08\x00", 2);
  m += cadena_proto(CAMPO_ORIGEN, origen);
  m += cadena_proto(CAMPO_DESTINO, destino);
  m += cadena_proto(CAMPO_NS, ns);
  m += std::string("\x28\x00", 2);
  m += cadena_proto(CAMPO_CARGA, texto::escribir_json(carga));
  const auto n = static_cast<std::uint32_t>(m.size());
  std::string trama = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  return trama + m;
}

MensajeCast leer_mensaje_cast(std::string_view m) {
  std::map<std::uint64_t, std::string_view> campos;
  for (std::size_t i = 0; i < m.size();) {
    const auto etiqueta = static_cast<std::uint8_t>(m[i++]);
    const int tipo = etiqueta & 7;
    if (tipo == 0) {
      leer_varint(m, i);
    } else if (tipo == 2) {
      const std::uint64_t largo = leer_varint(m, i);
      // A length beyond the end is cut to the bytes left, so `i` never passes the size. The
      // comparison is made in 64 bits, before narrowing.
      const std::size_t n = largo < m.size() - i ? static_cast<std::size_t>(largo) : m.size() - i;
      campos[etiqueta >> 3] = m.substr(i, n);
      i += n;
    } else {
      break;
    }
  }
  auto texto_de = [&](int campo) {
    const auto c = campos.find(campo);
    return c == campos.end() ? std::string() : texto::reparar_utf8(c->second);
  };
  MensajeCast r{texto_de(CAMPO_ORIGEN), texto_de(CAMPO_DESTINO), texto_de(CAMPO_NS), nlohmann::ordered_json::object()};
  const auto c = campos.find(CAMPO_CARGA);
  const std::string_view carga = c == campos.end() ? std::string_view("{}") : c->second;
  if (texto::utf8_valido(carga)) {
    auto v = texto::leer_json_o_nada(carga);
    if (!v.is_discarded()) r.carga = std::move(v);
  }
  return r;
}

std::vector<std::string> cortar_tramas(std::string& bufer) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (bufer.size() - i >= 4) {
    const auto b = [&](std::size_t k) { return std::uint32_t{static_cast<std::uint8_t>(bufer[i + k])}; };
    const std::uint32_t n = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    if (n > MAX_MENSAJE_CAST) throw ErrorMensajeCast("trama Cast demasiado larga");
    // Cannot wrap, since the loop condition guarantees the four prefix bytes.
    if (bufer.size() - i - 4 < n) break;
    r.emplace_back(bufer, i + 4, n);
    i += 4 + n;
  }
  // Erasing once at the end means a throw above leaves `bufer` unchanged.
  bufer.erase(0, i);
  return r;
}

}  // namespace cast_casa
