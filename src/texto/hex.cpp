/*
 * Turns each byte into two table lookups, high half first.
 */
#include "texto/hex.h"

namespace texto {

std::string hex(const void* bytes, std::size_t n) {
  static constexpr char digitos[] = "0123456789abcdef";
  // Unsigned, so a byte of 0x80 or more cannot give a negative index.
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::string r;
  r.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    r += digitos[p[i] >> 4];
    r += digitos[p[i] & 15];
  }
  return r;
}

}  // namespace texto
