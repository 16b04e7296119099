/*
 * Converts loosely typed JSON into C++ values, testing the kind of the value first and parsing
 * texts by hand. `entero` and `real` share the trimming and sign step and report any refusal
 * through `no_numero`, while `verdad`, `miembro` and `texto` have an answer for every kind.
 */
#include "tv/valores.h"

#include "texto/json.h"
#include "texto/unicode.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace valores {

namespace {

[[noreturn]] void no_numero() { throw std::invalid_argument("valor no numérico"); }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view sin_blancos_ni_signo(std::string_view s, bool& negativo) {
  s = texto::recortar(s);
  negativo = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negativo = s.front() == '-';
    s.remove_prefix(1);
  }
  return s;
}

}  // namespace

int64_t entero(const nlohmann::ordered_json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) no_numero();
    return int64_t(u);
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // 9.2e18 lies just inside the int64_t range (about 9.22e18); converting a double beyond the
    // range would be undefined.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) no_numero();
    return int64_t(d);
  }
  if (v.is_string()) {
    bool negativo = false;
    const std::string_view s = sin_blancos_ni_signo(v.get_ref<const std::string&>(), negativo);
    // One sign has been taken already, so "+-5" fails here.
    if (s.empty() || s.front() < '0' || s.front() > '9') no_numero();
    uint64_t n = 0;
    const auto [fin, err] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The limit applies to the magnitude, so "-9223372036854775808" is refused although int64_t
    // could hold it.
    if (err != std::errc() || fin != s.data() + s.size() || n > uint64_t(INT64_MAX)) no_numero();
    return negativo ? -int64_t(n) : int64_t(n);
  }
  no_numero();
}

double real(const nlohmann::ordered_json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    bool negativo = false;
    const std::string_view s = sin_blancos_ni_signo(v.get_ref<const std::string&>(), negativo);
    // `from_chars` would accept "inf" and "nan"; asking for a digit or a point first keeps them
    // out, while ".5" passes.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) no_numero();
    const auto [fin, err] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (err != std::errc() || fin != s.data() + s.size()) no_numero();
    if (negativo) d = -d;
  } else {
    no_numero();
  }
  // Covers numbers that arrive as JSON floats as well as parsed texts.
  if (!std::isfinite(d)) no_numero();
  return d;
}

bool verdad(const nlohmann::ordered_json& v) {
  if (v.is_null()) return false;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>() != 0;
  if (v.is_number_unsigned()) return v.get<uint64_t>() != 0;
  if (v.is_number_float()) return v.get<double>() != 0.0;
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return !v.empty();  // lists, objects
}

const nlohmann::ordered_json* miembro(const nlohmann::ordered_json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  const auto i = o.find(k);
  // Points into `o`: valid while `o` lives and is not modified.
  return i == o.end() ? nullptr : &*i;
}

std::string texto(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return texto::escribir_json(v, {.ensure_ascii = false});
}

}  // namespace valores
