#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "texto/hex.h"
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
  Escritor(const OpcionesJson& o, std::string& d) : opciones_(o), salida_(d) {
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
      case nlohmann::json::value_t::null: salida_ += "null"; break;
      case nlohmann::json::value_t::boolean: salida_ += v.template get<bool>() ? "true" : "false"; break;
      case nlohmann::json::value_t::number_integer: salida_ += std::to_string(v.template get<std::int64_t>()); break;
      case nlohmann::json::value_t::number_unsigned: salida_ += std::to_string(v.template get<std::uint64_t>()); break;
      case nlohmann::json::value_t::number_float: escribir_real(salida_, v.template get<double>()); break;
      case nlohmann::json::value_t::string:
        escribir_cadena(salida_, v.template get_ref<const std::string&>(), opciones_.ensure_ascii);
        break;
      case nlohmann::json::value_t::array: _lista(v, nivel); break;
      case nlohmann::json::value_t::object: _objeto(v, nivel); break;
      case nlohmann::json::value_t::binary:
      case nlohmann::json::value_t::discarded:
        throw std::invalid_argument("valor sin forma JSON");
    }
  }

 private:
  void _salto(int nivel) {
    if (!opciones_.indent) return;
    salida_ += '\n';
    salida_.append(std::size_t(std::max(0, *opciones_.indent)) * std::size_t(nivel), ' ');
  }

  void _lista(const J& v, int nivel) {
    if (v.empty()) {
      salida_ += "[]";
      return;
    }
    salida_ += '[';
    bool primero = true;
    for (const auto& e : v) {
      if (!primero) salida_ += item_;
      primero = false;
      _salto(nivel + 1);
      valor(e, nivel + 1);
    }
    _salto(nivel);
    salida_ += ']';
  }

  void _objeto(const J& v, int nivel) {
    if (v.empty()) {
      salida_ += "{}";
      return;
    }
    std::vector<std::pair<const std::string*, const J*>> miembros;
    miembros.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) miembros.emplace_back(&it.key(), &it.value());
    if (opciones_.sort_keys)
      std::stable_sort(miembros.begin(), miembros.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    salida_ += '{';
    bool primero = true;
    for (const auto& [clave, val] : miembros) {
      if (!primero) salida_ += item_;
      primero = false;
      _salto(nivel + 1);
      escribir_cadena(salida_, *clave, opciones_.ensure_ascii);
      salida_ += clave_;
      valor(*val, nivel + 1);
    }
    _salto(nivel);
    salida_ += '}';
  }

  const OpcionesJson& opciones_;
  std::string& salida_;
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

namespace {

// Whether a JSON number (as the grammar writes one) is too large to read as a number: an
// integer beyond 64 bits or a value beyond the range of a double.
bool numero_desbordado(std::string_view n) {
  std::size_t i = n.starts_with('-') ? 1 : 0;
  auto digitos = [&] {
    const std::size_t desde = i;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i > desde;
  };
  const std::size_t ini_entero = i;
  if (!digitos() || (n[ini_entero] == '0' && i - ini_entero > 1)) return false;
  bool entero = true;
  if (i < n.size() && n[i] == '.') {
    ++i;
    entero = false;
    if (!digitos()) return false;
  }
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    entero = false;
    if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
    if (!digitos()) return false;
  }
  if (i != n.size()) return false;
  if (entero) {
    if (n.starts_with('-')) {
      std::int64_t v = 0;
      return std::from_chars(n.data(), n.data() + n.size(), v).ec == std::errc::result_out_of_range;
    }
    std::uint64_t v = 0;
    return std::from_chars(n.data(), n.data() + n.size(), v).ec == std::errc::result_out_of_range;
  }
  return std::isinf(std::strtod(std::string(n).c_str(), nullptr));
}

// The end of the text that starts at json[i] (on its opening quote), past its closing quote.
std::size_t fin_de_texto(std::string_view json, std::size_t i) {
  std::size_t j = i + 1;
  while (j < json.size() && json[j] != '"') j += json[j] == '\\' ? 2 : 1;
  return std::min(json.size(), j + 1);
}

bool es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

[[noreturn]] void demasiado_hondo() {
  throw nlohmann::ordered_json::parse_error::create(101, 0, "anidamiento demasiado profundo", nullptr);
}

[[noreturn]] void demasiado_largo() {
  throw nlohmann::ordered_json::parse_error::create(101, 0, "documento demasiado largo", nullptr);
}

[[noreturn]] void demasiado_denso() {
  throw nlohmann::ordered_json::parse_error::create(101, 0, "documento de valores demasiado pequeños", nullptr);
}

// What a tree of the text will hold, found in one pass over it before the parser runs: the
// members of each array and object in the order they open (so that each is made at its size
// and never grows, which at the moment of growing holds the old room and the new one), and
// about the bytes the whole tree takes. Brackets inside texts do not count; the text need not
// be valid JSON, and for one that is not the figures are only what its brackets promise.
struct Plano {
  std::vector<std::uint32_t> miembros;  // per array and object, in opening order
  std::size_t bytes = 0;                // of the tree, the index of long objects, and this plan
  bool hondo = false;                   // nests deeper than PROFUNDIDAD_MAX
};

// The room one value or member takes in the tree (libstdc++'s sizes: a value is 16 bytes, a
// member 48, a text or a list held apart 32 and 24), and the index slot of a long object.
constexpr std::size_t BYTES_VALOR = 16, BYTES_MIEMBRO = 48, BYTES_TEXTO = 32, BYTES_LISTA = 24, BYTES_INDICE = 8;
constexpr std::size_t CORTO = 15;  // characters a text keeps inside itself
// Members from which an open object keeps an index of its keys.
constexpr std::size_t INDICE_DESDE = 16;

// The walk of the text; with `cuentas`, each container's members are also written there.
std::size_t recorrer(std::string_view t, std::uint32_t* cuentas, std::size_t& contenedores, bool& hondo) {
  struct Nivel {
    std::uint32_t orden;  // its place in opening order
    std::uint32_t n = 0;  // members seen
    bool objeto;
    bool espera = true;  // a value (array) or a key (object) may start here
  };
  Nivel pila[PROFUNDIDAD_MAX + 1];
  std::size_t nivel = 0, bytes = 0;
  contenedores = 0;
  hondo = false;
  auto cerrar = [&] {
    const Nivel& n = pila[--nivel];
    if (cuentas) cuentas[n.orden] = n.n;
    if (n.objeto && n.n > INDICE_DESDE) bytes += BYTES_INDICE * 2 * n.n;
  };
  auto valor = [&] {
    // A value starts in an array (its slot) or after a key (the member was counted there).
    if (nivel == 0) return;
    Nivel& n = pila[nivel - 1];
    if (!n.objeto && n.espera) {
      ++n.n;
      bytes += BYTES_VALOR;
    }
    n.espera = false;
  };
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == '"') {
      const std::size_t j = fin_de_texto(t, i);
      const std::size_t largo = j - i >= 2 ? j - i - 2 : 0;
      const std::size_t fuera = largo > CORTO ? largo + 1 : 0;  // escapes only shorten it
      if (nivel > 0 && pila[nivel - 1].objeto && pila[nivel - 1].espera) {
        ++pila[nivel - 1].n;
        pila[nivel - 1].espera = false;
        bytes += BYTES_MIEMBRO + fuera;
      } else {
        valor();
        bytes += BYTES_TEXTO + fuera;
      }
      i = j;
      continue;
    }
    if (c == '[' || c == '{') {
      valor();
      if (nivel == PROFUNDIDAD_MAX) {
        hondo = true;
        return bytes;
      }
      pila[nivel++] = Nivel{static_cast<std::uint32_t>(contenedores++), 0, c == '{'};
      bytes += BYTES_LISTA + sizeof(std::uint32_t);
    } else if (c == ']' || c == '}') {
      if (nivel > 0) cerrar();
    } else if (c == ',') {
      if (nivel > 0) pila[nivel - 1].espera = true;
    } else if (c == ':') {
      if (nivel > 0) pila[nivel - 1].espera = false;
    } else if (!es_blanco(c)) {
      valor();
    }
    ++i;
  }
  while (nivel > 0) cerrar();  // cut short: what it promised so far
  return bytes;
}

// Most bytes a tree may take: ten times its text, and at least a mebibyte, so that only a
// long text of tiny values (empty lists, one-letter texts) is refused.
bool cabe_el_arbol(std::size_t bytes, std::size_t largo) { return bytes <= std::max<std::size_t>(10 * largo, 1u << 20); }

// The plan of the text; its members only when `con_miembros` and the tree is to be built (the
// bytes and the depth come from a walk that keeps nothing, so a refused text costs nothing).
Plano planear(std::string_view t, bool con_miembros) {
  Plano p;
  std::size_t contenedores = 0;
  p.bytes = recorrer(t, nullptr, contenedores, p.hondo);
  if (con_miembros && !p.hondo && cabe_el_arbol(p.bytes, t.size())) {
    p.miembros.resize(contenedores);
    recorrer(t, p.miembros.data(), contenedores, p.hondo);
  }
  return p;
}

// Builds the tree from the parser's events, each array and object made at the size the plan
// found. The library's own builder finds each key by walking the members read so far, so an
// object of n members costs n² comparisons; here an object past a few members keeps an index
// of its keys while it is open (positions in an open-addressed table sized once), and reading
// stays linear. A repeated key keeps its first place and takes the last value, as the library
// does.
class Constructor {
 public:
  using J = nlohmann::ordered_json;

  explicit Constructor(const std::vector<std::uint32_t>& miembros) : miembros_(miembros) {}

  J raiz;

  bool null() { return _poner(J(nullptr)); }
  bool boolean(bool v) { return _poner(J(v)); }
  bool number_integer(J::number_integer_t v) { return _poner(J(v)); }
  bool number_unsigned(J::number_unsigned_t v) { return _poner(J(v)); }
  bool number_float(J::number_float_t v, const J::string_t&) { return _poner(J(v)); }
  bool string(J::string_t& v) { return _poner(J(std::move(v))); }
  bool binary(J::binary_t& v) { return _poner(J(std::move(v))); }
  bool start_object(std::size_t) {
    J* o = _poner_y_dar(J(J::value_t::object));
    o->get_ref<J::object_t&>().reserve(_siguiente());
    abiertos_.push_back({o, {}});
    return true;
  }
  bool key(J::string_t& k) {
    Abierto& a = abiertos_.back();
    // The members as the list they are kept in, reached by position.
    J::object_t::Container& miembros = a.valor->get_ref<J::object_t&>();
    std::size_t i = miembros.size();
    if (miembros.size() < INDICE_DESDE) {
      for (std::size_t j = 0; j < miembros.size(); ++j)
        if (miembros[j].first == k) i = j;
    } else {
      if (a.indice.empty()) {
        // Room for twice what the plan promised (or what came), so that probes stay short.
        std::size_t n = 64;
        while (n < 2 * std::max(miembros.capacity(), miembros.size() + 1)) n *= 2;
        a.indice.assign(n, 0);
        for (std::size_t j = 0; j < miembros.size(); ++j) *_hueco(a, miembros, miembros[j].first) = static_cast<std::uint32_t>(j + 1);
      }
      std::uint32_t* h = _hueco(a, miembros, k);
      if (*h != 0) {
        i = *h - 1;
      } else if (2 * (miembros.size() + 1) > a.indice.size()) {
        // More members than the plan promised: a table twice the size.
        a.indice.assign(a.indice.size() * 2, 0);
        for (std::size_t j = 0; j < miembros.size(); ++j) *_hueco(a, miembros, miembros[j].first) = static_cast<std::uint32_t>(j + 1);
        *_hueco(a, miembros, k) = static_cast<std::uint32_t>(i + 1);
      } else {
        *h = static_cast<std::uint32_t>(i + 1);
      }
    }
    if (i == miembros.size()) miembros.emplace_back(std::move(k), J());
    destino_ = &miembros[i].second;
    return true;
  }
  bool end_object() {
    abiertos_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    J* a = _poner_y_dar(J(J::value_t::array));
    a->get_ref<J::array_t&>().reserve(_siguiente());
    abiertos_.push_back({a, {}});
    return true;
  }
  bool end_array() {
    abiertos_.pop_back();
    return true;
  }
  template <class Excepcion>
  bool parse_error(std::size_t, const std::string&, const Excepcion& e) {
    throw e;
  }

 private:
  struct Abierto {
    J* valor;
    std::vector<std::uint32_t> indice;  // member position + 1 by key hash, 0 free; once the object is long
  };

  // The slot of key k in the index: the one holding it, or the free one where it would go.
  static std::uint32_t* _hueco(Abierto& a, const J::object_t::Container& miembros, const std::string& k) {
    const std::size_t mascara = a.indice.size() - 1;
    for (std::size_t h = std::hash<std::string>{}(k) & mascara;; h = (h + 1) & mascara) {
      std::uint32_t& s = a.indice[h];
      if (s == 0 || miembros[s - 1].first == k) return &s;
    }
  }

  // The size the plan found for the next array or object (0 past its end: a text the parser
  // is about to refuse).
  std::size_t _siguiente() { return abiertos_cuenta_ < miembros_.size() ? miembros_[abiertos_cuenta_++] : 0; }

  J* _poner_y_dar(J&& v) {
    if (abiertos_.empty()) {
      raiz = std::move(v);
      return &raiz;
    }
    J& padre = *abiertos_.back().valor;
    if (padre.is_array()) {
      auto& a = padre.get_ref<J::array_t&>();
      a.push_back(std::move(v));
      return &a.back();
    }
    *destino_ = std::move(v);
    return destino_;
  }
  bool _poner(J&& v) {
    _poner_y_dar(std::move(v));
    return true;
  }

  const std::vector<std::uint32_t>& miembros_;
  std::size_t abiertos_cuenta_ = 0;  // arrays and objects opened so far
  std::vector<Abierto> abiertos_;
  J* destino_ = nullptr;  // the member slot of the last key read
};

// The tree of a text whose nesting is bounded; throws parse_error when its tree would cost
// more than cabe_el_arbol allows for a text of `largo` bytes (the text as it came, when this
// one is its mended form).
nlohmann::ordered_json construir(std::string_view texto, std::size_t largo) {
  const Plano plano = planear(texto, true);
  if (plano.hondo) demasiado_hondo();
  if (!cabe_el_arbol(plano.bytes, largo)) demasiado_denso();
  Constructor c(plano.miembros);
  nlohmann::ordered_json::sax_parse(texto.begin(), texto.end(), &c);
  return std::move(c.raiz);
}

}  // namespace

std::optional<std::string> numeros_grandes_como_texto(std::string_view json) {
  std::string out;
  bool cambiado = false;
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    if (c == '"') {
      const std::size_t j = fin_de_texto(json, i);
      out.append(json, i, j - i);
      i = j;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t j = i;
      while (j < json.size() && json[j] != '\0' && std::strchr("0123456789+-.eE", json[j]) != nullptr) ++j;
      const std::string_view numero = json.substr(i, j - i);
      if (numero_desbordado(numero)) {
        out.append("\"").append(numero).append("\"");
        cambiado = true;
      } else {
        out.append(numero);
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  if (!cambiado) return std::nullopt;
  return out;
}

std::optional<std::string> podar_entradas_hondas(std::string_view json, std::size_t maximo) {
  if (anidamiento_aceptable(json, maximo)) return std::nullopt;
  std::string out;
  out.reserve(json.size());
  std::size_t nivel = 0;
  std::size_t inicio = 0;  // where the entry being read starts (level 2 opened there)
  bool honda = false;
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    if (c == '"') {
      const std::size_t j = fin_de_texto(json, i);
      if (nivel < 2) out.append(json, i, j - i);
      i = j;
      continue;
    }
    if (c == '[' || c == '{') {
      if (++nivel == 2) {
        inicio = i;
        honda = false;
      }
      if (nivel > maximo) honda = true;
    } else if ((c == ']' || c == '}') && nivel > 0) {
      if (nivel-- == 2) {
        if (honda) out += "null";
        else out.append(json, inicio, i + 1 - inicio);
        ++i;
        continue;
      }
    }
    if (nivel < 2) out += c;
    ++i;
  }
  if (nivel >= 2) out.append(json, inicio, std::string_view::npos);  // cut short: left as it came
  return out;
}

bool arbol_aceptable(std::string_view texto) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  const Plano p = planear(texto, false);
  return !p.hondo && cabe_el_arbol(p.bytes, texto.size());
}

namespace {

nlohmann::ordered_json construir_con_numeros(std::string_view texto, std::size_t largo) {
  try {
    return construir(texto, largo);
  } catch (const nlohmann::ordered_json::out_of_range&) {
    // A number beyond a double: read again with such numbers as texts.
    const auto reescrito = numeros_grandes_como_texto(texto);
    if (!reescrito) throw;
    return construir(*reescrito, largo);
  }
}

}  // namespace

nlohmann::ordered_json leer_json(std::string_view texto, std::size_t tope, bool* reparado) {
  if (reparado) *reparado = false;
  if (texto.size() > tope) demasiado_largo();
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  try {
    return construir_con_numeros(texto, texto.size());
  } catch (const nlohmann::ordered_json::parse_error&) {
    // A bad byte, a bad escape or a raw control character inside a text costs that text's
    // characters, not the document.
    const auto arreglado = arbol_aceptable(texto) ? reparar_textos_json(texto) : std::nullopt;
    if (!arreglado) throw;
    auto v = construir_con_numeros(*arreglado, texto.size());
    if (reparado) *reparado = true;
    return v;
  }
}

nlohmann::ordered_json leer_json_o_nada(std::string_view texto, std::size_t tope) {
  try {
    return leer_json(texto, tope);
  } catch (const nlohmann::ordered_json::exception&) {
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  }
}

std::size_t largo_primer_valor(std::string_view texto) {
  std::size_t i = 0;
  while (i < texto.size() && es_blanco(texto[i])) ++i;
  if (i == texto.size()) return 0;
  if (texto[i] == '"') {
    const std::size_t j = fin_de_texto(texto, i);
    return texto[j - 1] == '"' && j - 1 > i ? j : 0;
  }
  if (texto[i] != '[' && texto[i] != '{') {
    while (i < texto.size() && !es_blanco(texto[i]) && std::strchr(",]}[{\"", texto[i]) == nullptr) ++i;
    return i;
  }
  std::size_t nivel = 0;
  while (i < texto.size()) {
    const char c = texto[i];
    if (c == '"') {
      i = fin_de_texto(texto, i);
      continue;
    }
    if (c == '[' || c == '{') {
      ++nivel;
    } else if (c == ']' || c == '}') {
      if (--nivel == 0) return i + 1;
    }
    ++i;
  }
  return 0;
}

std::optional<nlohmann::ordered_json> leer_primer_json(std::string_view texto, std::size_t tope) {
  const std::size_t largo = largo_primer_valor(texto);
  if (largo == 0) return std::nullopt;
  auto v = leer_json_o_nada(texto.substr(0, largo), tope);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

namespace {

// The value of the four hex digits at t[i], or -1.
long hex4(std::string_view t, std::size_t i) {
  if (i + 4 > t.size()) return -1;
  long v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = texto::cifra_hex(t[i + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Bytes of the UTF-8 character that starts with b (the text is valid UTF-8 here).
std::size_t largo_utf8(unsigned char b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

}  // namespace

std::optional<std::string> reparar_textos_json(std::string_view json) {
  static constexpr std::string_view FFFD = "\xEF\xBF\xBD";
  const bool utf8_roto = !utf8_valido(json);
  const std::string arreglado = utf8_roto ? reparar_utf8(json) : std::string();
  const std::string_view t = utf8_roto ? std::string_view(arreglado) : json;
  std::string out;
  out.reserve(t.size());
  bool cambiado = utf8_roto;
  bool en_texto = false;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (en_texto && c < 0x20) {
      out += ' ';
      cambiado = true;
      ++i;
    } else if (en_texto && c == '\\') {
      // A backslash before a raw control character (or at the end) is no escape: a blank. A
      // bad escape, a cut \u or a lone surrogate half becomes U+FFFD, as a bad byte does.
      const char e = i + 1 < t.size() ? t[i + 1] : '\0';
      if (static_cast<unsigned char>(e) < 0x20) {
        out += ' ';
        cambiado = true;
        ++i;
      } else if (std::strchr("\"\\/bfnrt", e) != nullptr) {
        out.append(t, i, 2);
        i += 2;
      } else if (e == 'u') {
        const long v = hex4(t, i + 2);
        std::size_t largo = 6;
        bool bueno = v >= 0 && (v < 0xD800 || v > 0xDFFF);
        if (v >= 0xD800 && v <= 0xDBFF && t.substr(i + 6, 2) == "\\u") {
          const long baja = hex4(t, i + 8);
          if (baja >= 0xDC00 && baja <= 0xDFFF) {
            bueno = true;
            largo = 12;
          }
        }
        if (v < 0) {
          largo = 2;
          while (largo < 6 && i + largo < t.size() && texto::cifra_hex(t[i + largo]) >= 0) ++largo;
        }
        if (bueno) {
          out.append(t, i, largo);
        } else {
          out += FFFD;
          cambiado = true;
        }
        i += largo;
      } else {
        out += FFFD;
        cambiado = true;
        i += 1 + largo_utf8(static_cast<unsigned char>(e));
      }
    } else {
      if (c == '"') en_texto = !en_texto;
      out += static_cast<char>(c);
      ++i;
    }
  }
  if (!cambiado) return std::nullopt;
  return out;
}

}  // namespace texto
