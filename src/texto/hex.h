// Bytes written as lower-case hexadecimal, two digits each. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace texto {

std::string hex(const void* bytes, std::size_t n);
inline std::string hex(std::string_view bytes) { return hex(bytes.data(), bytes.size()); }

// The value of one hexadecimal digit of either case, or -1 for any other character.
inline int cifra_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace texto
