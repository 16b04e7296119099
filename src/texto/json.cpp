#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "texto/unicode.h"

namespace texto {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void escape_u(std::string& d, unsigned v) {
  d += "\\u";
  d += kHex[(v >> 12) & 15];
  d += kHex[(v >> 8) & 15];
  d += kHex[(v >> 4) & 15];
  d += kHex[v & 15];
}

void escribir_cadena(std::string& d, std::string_view s, bool ensure_ascii) {
  d += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      switch (b) {
        case '"': d += "\\\""; break;
        case '\\': d += "\\\\"; break;
        case '\n': d += "\\n"; break;
        case '\r': d += "\\r"; break;
        case '\t': d += "\\t"; break;
        case '\b': d += "\\b"; break;
        case '\f': d += "\\f"; break;
        default:
          // ensure_ascii escapes everything outside " ".."~", DEL included.
          if (b < 0x20 || (b == 0x7F && ensure_ascii))
            escape_u(d, b);
          else
            d += char(b);
      }
      continue;
    }
    const std::size_t aqui = i;
    const char32_t c = siguiente(s, i);
    if (!ensure_ascii) {
      if (c == 0xFFFD)
        agregar_utf8(d, c);  // an invalid part is written as U+FFFD
      else
        d.append(s.substr(aqui, i - aqui));
    } else if (c < 0x10000) {
      escape_u(d, unsigned(c));
    } else {
      const unsigned v = unsigned(c) - 0x10000;
      escape_u(d, 0xD800 | (v >> 10));
      escape_u(d, 0xDC00 | (v & 0x3FF));
    }
  }
  d += '"';
}

// The shortest text that reads back as the same double, in fixed notation
// for 1e-4 <= |x| < 1e16 and in exponent notation (at least two exponent digits) otherwise.
void escribir_real(std::string& d, double x) {
  if (std::isnan(x)) {
    d += "NaN";
    return;
  }
  if (std::isinf(x)) {
    d += x < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view t(buf, std::size_t(res.ptr - buf));
  if (t.front() == '-') {
    d += '-';
    t.remove_prefix(1);
  }
  const std::size_t e = t.find('e');
  int exp = 0;
  std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), exp);
  std::string digitos;
  for (const char c : t.substr(0, e))
    if (c != '.') digitos += c;
  const int n = int(digitos.size());
  const int punto = exp + 1;  // digits before the decimal point
  if (punto > -4 && punto <= 16) {
    if (punto <= 0) {
      d += "0.";
      d.append(std::size_t(-punto), '0');
      d += digitos;
    } else if (punto >= n) {
      d += digitos;
      d.append(std::size_t(punto - n), '0');
      d += ".0";
    } else {
      d.append(digitos, 0, std::size_t(punto));
      d += '.';
      d.append(digitos, std::size_t(punto));
    }
    return;
  }
  d += digitos[0];
  if (n > 1) {
    d += '.';
    d.append(digitos, 1);
  }
  d += exp < 0 ? "e-" : "e+";
  const int a = std::abs(exp);
  if (a < 10) d += '0';
  d += std::to_string(a);
}

template <typename J>
class Escritor {
 public:
  Escritor(const OpcionesJson& o, std::string& d) : o_(o), d_(d) {
    if (o.separators) {
      item_ = o.separators->first;
      clave_ = o.separators->second;
    } else {
      item_ = o.indent ? "," : ", ";
      clave_ = ": ";
    }
  }

  void valor(const J& v, int nivel) {
    switch (v.type()) {
      case nlohmann::json::value_t::null: d_ += "null"; break;
      case nlohmann::json::value_t::boolean: d_ += v.template get<bool>() ? "true" : "false"; break;
      case nlohmann::json::value_t::number_integer: d_ += std::to_string(v.template get<std::int64_t>()); break;
      case nlohmann::json::value_t::number_unsigned: d_ += std::to_string(v.template get<std::uint64_t>()); break;
      case nlohmann::json::value_t::number_float: escribir_real(d_, v.template get<double>()); break;
      case nlohmann::json::value_t::string:
        escribir_cadena(d_, v.template get_ref<const std::string&>(), o_.ensure_ascii);
        break;
      case nlohmann::json::value_t::array: lista(v, nivel); break;
      case nlohmann::json::value_t::object: objeto(v, nivel); break;
      case nlohmann::json::value_t::binary:
      case nlohmann::json::value_t::discarded:
        throw std::invalid_argument("valor sin forma JSON");
    }
  }

 private:
  void salto(int nivel) {
    if (!o_.indent) return;
    d_ += '\n';
    d_.append(std::size_t(std::max(0, *o_.indent)) * std::size_t(nivel), ' ');
  }

  void lista(const J& v, int nivel) {
    if (v.empty()) {
      d_ += "[]";
      return;
    }
    d_ += '[';
    bool primero = true;
    for (const auto& e : v) {
      if (!primero) d_ += item_;
      primero = false;
      salto(nivel + 1);
      valor(e, nivel + 1);
    }
    salto(nivel);
    d_ += ']';
  }

  void objeto(const J& v, int nivel) {
    if (v.empty()) {
      d_ += "{}";
      return;
    }
    std::vector<std::pair<const std::string*, const J*>> miembros;
    miembros.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) miembros.emplace_back(&it.key(), &it.value());
    if (o_.sort_keys)
      std::stable_sort(miembros.begin(), miembros.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    d_ += '{';
    bool primero = true;
    for (const auto& [clave, val] : miembros) {
      if (!primero) d_ += item_;
      primero = false;
      salto(nivel + 1);
      escribir_cadena(d_, *clave, o_.ensure_ascii);
      d_ += clave_;
      valor(*val, nivel + 1);
    }
    salto(nivel);
    d_ += '}';
  }

  const OpcionesJson& o_;
  std::string& d_;
  std::string item_;
  std::string clave_;
};

template <typename J>
std::string escribir(const J& v, const OpcionesJson& o) {
  std::string d;
  Escritor<J>(o, d).valor(v, 0);
  return d;
}

}  // namespace

std::string escribir_json(const nlohmann::ordered_json& v, const OpcionesJson& o) { return escribir(v, o); }
std::string escribir_json(const nlohmann::json& v, const OpcionesJson& o) { return escribir(v, o); }

bool anidamiento_aceptable(std::string_view texto, std::size_t maximo) {
  std::size_t nivel = 0;
  bool en_texto = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (en_texto) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        en_texto = false;
      }
    } else if (c == '"') {
      en_texto = true;
    } else if (c == '[' || c == '{') {
      if (++nivel > maximo) return false;
    } else if ((c == ']' || c == '}') && nivel > 0) {
      --nivel;
    }
  }
  return true;
}

nlohmann::ordered_json leer_json(std::string_view texto) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  if (!anidamiento_aceptable(texto)) {
    throw nlohmann::ordered_json::parse_error::create(101, 0, "anidamiento demasiado profundo", nullptr);
  }
  return nlohmann::ordered_json::parse(texto.begin(), texto.end());
}

}  // namespace texto
