#include "texto/base64.h"

#include <array>
#include <cstdint>

namespace texto {

namespace {

constexpr std::string_view kEstandar = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t kFuera = 0xFF;

// Value of each byte, kFuera outside the alphabet. The lenient URL table also takes "+" and
// "/": text written with either alphabet decodes the same.
constexpr std::array<std::uint8_t, 256> tabla(std::string_view alfabeto, bool tambien_estandar) {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kFuera;
  for (std::size_t i = 0; i < alfabeto.size(); ++i) t[static_cast<unsigned char>(alfabeto[i])] = std::uint8_t(i);
  if (tambien_estandar) {
    t['+'] = 62;
    t['/'] = 63;
  }
  return t;
}

constexpr auto kTablaEstandar = tabla(kEstandar, false);
constexpr auto kTablaUrl = tabla(kUrl, false);
constexpr auto kTablaUrlPermisiva = tabla(kUrl, true);

}  // namespace

std::string codificar_base64(std::string_view bytes, Alfabeto alfabeto, bool relleno) {
  const std::string_view a = alfabeto == Alfabeto::url ? kUrl : kEstandar;
  std::string r;
  r.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    r += a[v >> 18];
    r += a[(v >> 12) & 63];
    r += a[(v >> 6) & 63];
    r += a[v & 63];
  }
  const std::size_t resto = bytes.size() - i;
  if (resto > 0) {
    const std::uint32_t v = b(i) << 16 | (resto == 2 ? b(i + 1) << 8 : 0);
    r += a[v >> 18];
    r += a[(v >> 12) & 63];
    if (resto == 2) r += a[(v >> 6) & 63];
    if (relleno) r.append(3 - resto, '=');
  }
  return r;
}

// One pass over the text: a group of four fills three bytes; padding and the characters
// outside the alphabet are judged as the header says for each mode.
std::optional<std::string> decodificar_base64(std::string_view texto, Alfabeto alfabeto, bool estricto,
                                              bool completar) {
  std::string con_relleno;
  if (completar && texto.size() % 4 != 0) {
    con_relleno.assign(texto);
    con_relleno.append(4 - texto.size() % 4, '=');
    texto = con_relleno;
  }
  const auto& t = alfabeto == Alfabeto::estandar ? kTablaEstandar : (estricto ? kTablaUrl : kTablaUrlPermisiva);
  std::string r;
  r.reserve(texto.size() / 4 * 3 + 3);
  int pos = 0;  // data characters seen in the current group of four
  int pads = 0;
  bool relleno_empezado = false;
  std::uint32_t resto = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if (c == '=') {
      relleno_empezado = true;
      if (estricto && pos == 0) return std::nullopt;  // leading or excess padding
      if (pos >= 2 && pos + ++pads >= 4) {
        if (estricto && i + 1 < texto.size()) return std::nullopt;  // data after the padding
        return r;
      }
      continue;
    }
    const std::uint8_t v = t[c];
    if (v == kFuera) {
      if (estricto) return std::nullopt;
      continue;
    }
    if (estricto && relleno_empezado) return std::nullopt;
    pads = 0;
    switch (pos) {
      case 0:
        resto = v;
        pos = 1;
        break;
      case 1:
        r += char((resto << 2) | (v >> 4));
        resto = v & 0x0F;
        pos = 2;
        break;
      case 2:
        r += char((resto << 4) | (v >> 2));
        resto = v & 0x03;
        pos = 3;
        break;
      default:
        r += char((resto << 6) | v);
        pos = 0;
        break;
    }
  }
  if (pos != 0) return std::nullopt;
  return r;
}

}  // namespace texto
