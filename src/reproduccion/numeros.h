// Numbers written as text, read the lenient way stored settings and outside answers need:
// blanks around the number and a sign are accepted, nothing else.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace reproduccion_detalle {

inline std::string_view sin_blancos(std::string_view s) {
  constexpr std::string_view blancos = " \t\n\r\f\v";
  const auto a = s.find_first_not_of(blancos);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(blancos) - a + 1);
}

template <class T>
std::optional<T> numero(std::string_view s) {
  s = sin_blancos(s);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty() || s.front() == '+') return std::nullopt;
  T v{};
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// A whole decimal number.
inline std::optional<int64_t> entero(std::string_view s) { return numero<int64_t>(s); }
// A decimal number with optional fraction and exponent.
inline std::optional<double> real(std::string_view s) { return numero<double>(s); }

}  // namespace reproduccion_detalle
