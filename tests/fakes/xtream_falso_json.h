// JSON text written as PHP's json_encode writes it, which is what Xtream panels send: "/" as
// "\/", everything outside ASCII as \uXXXX (surrogate pairs beyond the BMP).
#pragma once

#include <charconv>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace fakes::json_php {

void texto(std::string& o, std::string_view s);
// The same with every character from U+0080 to U+00FF as its single Latin-1 byte, as panels
// whose database is not UTF-8 send names.
void texto_latin1(std::string& o, std::string_view s);

inline void entero(std::string& o, std::int64_t v) {
  char b[24];
  const auto r = std::to_chars(b, b + sizeof b, v);
  o.append(b, r.ptr);
}

inline void entero_texto(std::string& o, std::int64_t v) {
  o += '"';
  entero(o, v);
  o += '"';
}

// `decimos` / 10 with one decimal, or as a whole number when the decimal is 0.
inline void decimal(std::string& o, std::int64_t decimos, char marca = '.') {
  entero(o, decimos / 10);
  if (decimos % 10 != 0) {
    o += marca;
    o += static_cast<char>('0' + decimos % 10);
  }
}

// "YYYY-MM-DD HH:MM:SS" in UTC, the panel's time zone.
inline std::string fecha_hora(std::int64_t t) {
  const std::time_t s = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
  return b;
}

}  // namespace fakes::json_php
