// Compiles patterns with PCRE2, after rewriting the escapes that differ, and matches them against
// UTF-8 text by byte offsets. The compiled code sits in a Patron shared between a Regex and the
// matches it makes. Each match runs through ejecutar, which copies the offsets out of per-thread
// storage before returning, so a callback is free to run other patterns. Listing, replacing and
// splitting are callbacks over recorrer, which alone decides where the next match may begin.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "texto/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <cstdint>

#include "texto/unicode.h"

namespace texto {

namespace detalle {

// Owns `codigo`: copying is deleted so that it is freed once, and pcre2_code_free takes the null
// left by a failed compile.
struct Patron {
  std::string fuente;
  pcre2_code* codigo = nullptr;
  std::size_t grupos = 0;
  std::vector<std::pair<std::string, std::size_t>> nombres;

  Patron() = default;
  Patron(const Patron&) = delete;
  Patron& operator=(const Patron&) = delete;
  ~Patron() { pcre2_code_free(codigo); }
};

}  // namespace detalle

namespace {

using detalle::Patron;

std::string mensaje_pcre2(int codigo) {
  PCRE2_UCHAR buf[256];
  const int n = pcre2_get_error_message(codigo, buf, sizeof buf);
  // A negative length means PCRE2 has no text for this code or it did not fit, so the number is
  // given instead.
  return n < 0 ? "error " + std::to_string(codigo) : std::string(reinterpret_cast<const char*>(buf), std::size_t(n));
}

// Setting bit 0x20 folds capitals: 'F' (0x46) becomes 'f' (0x66).
bool es_hex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

bool hex_en(std::string_view p, std::size_t i, std::size_t n) {
  if (i + n > p.size()) return false;
  return std::all_of(p.begin() + std::ptrdiff_t(i), p.begin() + std::ptrdiff_t(i + n), es_hex);
}

// Our patterns differ from PCRE2's in a few escapes: \Z is the very end (PCRE2's \z), \v is
// the vertical tab (not a class), \uXXXX and \UXXXXXXXX name code points, and \s is exactly
// texto::es_espacio, which takes \x1c-\x1f but not U+180E. Inside a class \S
// keeps PCRE2's meaning: a class cannot subtract.
std::string traducir(std::string_view p, bool extendido) {
  // Ranges without brackets, so that they fit inside a class that is already open: `[\s,]` keeps
  // its own brackets, while a bare `\s` gets a pair.
  static constexpr std::string_view kEspacios =
      "\\x{9}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}"
      "\\x{205f}\\x{3000}";
  std::string r;
  r.reserve(p.size() + 16);
  bool en_clase = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    // An escape is consumed as a pair, so `\[` opens no class, `\]` closes none, and the "s" in
    // `\\s` is a plain letter. A lone backslash at the end is copied below, for PCRE2 to reject.
    if (c == '\\' && i + 1 < p.size()) {
      const char d = p[i + 1];
      if (d == 'Z' && !en_clase) {
        r += "\\z";
      } else if (d == 'v') {
        r += "\\x{b}";
      } else if (d == 's') {
        if (en_clase) {
          r += kEspacios;
        } else {
          r += '[';
          r += kEspacios;
          r += ']';
        }
      } else if (d == 'S' && !en_clase) {
        r += "[^";
        r += kEspacios;
        r += ']';
      } else if ((d == 'u' && hex_en(p, i + 2, 4)) || (d == 'U' && hex_en(p, i + 2, 8))) {
        const std::size_t n = d == 'u' ? 4 : 8;
        r += "\\x{";
        r.append(p.substr(i + 2, n));
        r += '}';
        i += n;
      } else {
        r += c;
        r += d;
      }
      i += 2;
      continue;
    }
    if (en_clase) {
      // Forms such as `[:alpha:]` are copied whole, because their inner "]" would otherwise end
      // the class too early in `[[:alpha:]_]`.
      if (c == '[' && i + 1 < p.size() && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
        const std::size_t fin = p.find(std::string{p[i + 1], ']'}, i + 2);
        if (fin != std::string_view::npos) {
          r.append(p.substr(i, fin + 2 - i));
          i = fin + 2;
          continue;
        }
      }
      if (c == ']') en_clase = false;
      r += c;
      ++i;
      continue;
    }
    if (c == '[') {
      en_clase = true;
      r += c;
      ++i;
      if (i < p.size() && p[i] == '^') r += p[i++];
      if (i < p.size() && p[i] == ']') r += p[i++];  // a "]" first in a class is literal
      continue;
    }
    // A "[" in a comment must not set `en_clase`, or a later `\Z` would be left untranslated.
    // Escapes and classes are handled before this point, so `\#` and `[#]` start no comment. An
    // unclosed comment runs to the end.
    if ((extendido && c == '#') || p.substr(i, 3) == "(?#") {  // comments go through untouched
      const std::size_t fin = p.find(c == '#' ? '\n' : ')', i);
      const std::size_t hasta = fin == std::string_view::npos ? p.size() : fin + 1;
      r.append(p.substr(i, hasta - i));
      i = hasta;
      continue;
    }
    r += c;
    ++i;
  }
  return r;
}

// Match data for the calling thread, big enough for `pares` offset pairs. Fetched anew for
// every match, because a callback may run another pattern on the same thread.
pcre2_match_data* datos_hilo(std::uint32_t pares) {
  struct Datos {
    pcre2_match_data* md = nullptr;
    std::uint32_t pares = 0;
    ~Datos() { pcre2_match_data_free(md); }
  };
  thread_local Datos d;
  // The block grows but never shrinks, and is freed when the thread ends.
  if (d.pares < pares) {
    pcre2_match_data_free(d.md);
    d.md = pcre2_match_data_create(pares, nullptr);
    if (!d.md) throw std::bad_alloc();
    d.pares = pares;
  }
  return d.md;
}

// Runs one match; fills `ov` with the offset pairs when asked. False when nothing matches.
bool ejecutar(const Patron& p, std::string_view s, std::size_t desde, std::uint32_t opciones,
              std::vector<std::size_t>* ov) {
  // PCRE2 reports an error for a start beyond the subject; clamped, it becomes a search at the
  // very end, where an empty match is still possible.
  desde = std::min(desde, s.size());
  // One pair for the whole match plus one per group. With that much room PCRE2 never returns 0,
  // its sign for too few pairs, so a successful `rc` is the highest group set plus one.
  const auto pares = std::uint32_t(p.grupos + 1);
  pcre2_match_data* md = datos_hilo(pares);
  const auto* sujeto = reinterpret_cast<PCRE2_SPTR>(s.data());
  int rc = pcre2_match(p.codigo, sujeto, s.size(), desde, opciones, md, nullptr);
  // The interpreter does not use the JIT stack, so a match too deep for it gets a second try
  // there.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
    rc = pcre2_match(p.codigo, sujeto, s.size(), desde, opciones | PCRE2_NO_JIT, md, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw ErrorRegex("regex /" + p.fuente + "/: " + mensaje_pcre2(rc));
  if (ov) {
    // Copied at once, since the next match on this thread overwrites the block. For `(a)|(b)` on
    // "a", rc is 2: pairs 0 and 1 are PCRE2's, and slots 4 and 5 are set to unset below.
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(md);
    ov->assign(v, v + 2 * pares);
    // Groups beyond the highest one that took part are left untouched by PCRE2.
    for (std::size_t k = 2 * std::size_t(rc); k < ov->size(); ++k) (*ov)[k] = PCRE2_UNSET;
  }
  return true;
}

// The replacement template of sustituir(), parsed once per call.
struct Pieza {
  std::string literal;
  // Meaningful only with `es_grupo`; 0 is the whole match.
  std::size_t grupo = 0;
  bool es_grupo = false;
};

bool es_octal(char c) { return c >= '0' && c <= '7'; }
bool es_dec(char c) { return c >= '0' && c <= '9'; }

// Literal characters gather in `lit`, which is flushed before each group reference, so `a\1b`
// gives "a", group 1, "b" and no piece is an empty literal.
std::vector<Pieza> plantilla(std::string_view t, const Patron& p) {
  std::vector<Pieza> r;
  std::string lit;
  auto error = [&](const std::string& m) { return ErrorRegex("plantilla de sustitución: " + m); };
  auto grupo = [&](std::size_t g) {
    // Checked here so that expanding the template later cannot ask for a group the pattern lacks.
    if (g > p.grupos) throw error("grupo inválido " + std::to_string(g));
    if (!lit.empty()) r.push_back({std::move(lit), 0, false});
    // A moved-from string has no guaranteed content, so it is emptied before reuse.
    lit.clear();
    r.push_back({{}, g, true});
  };
  auto octal = [&](std::string_view dig) {
    unsigned v = 0;
    for (const char c : dig) v = v * 8 + unsigned(c - '0');
    // Three octal digits reach 0777, but the limit is 255: `\377` passes and `\400` (256) throws.
    // The value is a code point, not a raw byte, so `\351` stands for U+00E9.
    if (v > 0377) throw error("octal fuera de rango \\" + std::string(dig));
    agregar_utf8(lit, char32_t(v));
  };
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i++];
    if (c != '\\') {
      lit += c;
      continue;
    }
    if (i >= t.size()) throw error("\\ al final");
    const char d = t[i++];
    if (d == 'g') {
      if (i >= t.size() || t[i] != '<') throw error("falta < tras \\g");
      const std::size_t fin = t.find('>', i + 1);
      if (fin == std::string_view::npos) throw error("falta > tras \\g<");
      const std::string_view nombre = t.substr(i + 1, fin - i - 1);
      i = fin + 1;
      // Digits name a group by number, which lets a digit follow it: `\g<1>0` is group 1 and then
      // "0", while `\10` is group 10. The nine-digit cap keeps std::stoul within range.
      if (!nombre.empty() && std::all_of(nombre.begin(), nombre.end(), es_dec)) {
        if (nombre.size() > 9) throw error("grupo inválido " + std::string(nombre));
        grupo(std::stoul(std::string(nombre)));
        continue;
      }
      const auto it = std::find_if(p.nombres.begin(), p.nombres.end(), [&](const auto& n) { return n.first == nombre; });
      if (it == p.nombres.end()) throw error("grupo desconocido " + std::string(nombre));
      grupo(it->second);
    } else if (d == '0') {
      // `n` counts the "0" already read, so at most two more octal digits join it: `\012` is a
      // newline, and `\08` is a NUL followed by "8".
      std::size_t n = 1;
      while (n < 3 && i + n - 1 < t.size() && es_octal(t[i + n - 1])) ++n;
      octal(t.substr(i - 1, n));
      i += n - 1;
    } else if (es_dec(d)) {
      // Three octal digits are a character, otherwise two digits are a group: `\123` is "S" (83),
      // and `\128` is group 12 followed by "8". Without a group 12 that throws; it does not fall
      // back to group 1.
      if (i < t.size() && es_dec(t[i])) {
        if (es_octal(d) && es_octal(t[i]) && i + 1 < t.size() && es_octal(t[i + 1])) {
          octal(t.substr(i - 1, 3));
          i += 2;
          continue;
        }
        grupo(std::size_t(d - '0') * 10 + std::size_t(t[i] - '0'));
        ++i;
      } else {
        grupo(std::size_t(d - '0'));
      }
    } else {
      switch (d) {
        case 'a': lit += '\a'; break;
        case 'b': lit += '\b'; break;
        case 'f': lit += '\f'; break;
        case 'n': lit += '\n'; break;
        case 'r': lit += '\r'; break;
        case 't': lit += '\t'; break;
        case 'v': lit += '\v'; break;
        case '\\': lit += '\\'; break;
        default:
          // Unknown letters are refused, while other characters keep their backslash: `\.` inserts
          // both characters.
          if ((d | 0x20) >= 'a' && (d | 0x20) <= 'z') throw error(std::string("escape inválido \\") + d);
          lit += '\\';
          lit += d;
      }
    }
  }
  if (!lit.empty()) r.push_back({std::move(lit), 0, false});
  return r;
}

}  // namespace

// Coincidencia

std::string_view Coincidencia::grupo(std::size_t i) const { return grupo_opt(i).value_or(std::string_view{}); }

std::string_view Coincidencia::grupo(std::string_view nombre) const { return grupo(indice(nombre)); }

// Tells a group that took no part (nothing) from one that matched empty text, which the plain
// grupo() shows alike: for `(a)?b` on "b", group 1 is nothing here and "" there.
std::optional<std::string_view> Coincidencia::grupo_opt(std::size_t i) const {
  if (!participa(i)) return std::nullopt;
  return sujeto_.substr(ov_[2 * i], ov_[2 * i + 1] - ov_[2 * i]);
}

std::optional<std::string_view> Coincidencia::grupo_opt(std::string_view nombre) const {
  return grupo_opt(indice(nombre));
}

bool Coincidencia::participa(std::size_t i) const {
  if (2 * i + 1 >= ov_.size()) throw std::out_of_range("no existe el grupo " + std::to_string(i));
  // ejecutar marks unset groups with PCRE2_UNSET, so `npos` must stay equal to it.
  return ov_[2 * i] != npos;
}

bool Coincidencia::participa(std::string_view nombre) const { return participa(indice(nombre)); }

// Offsets count bytes from the start of the whole subject, also when the search began further on.
std::size_t Coincidencia::inicio(std::size_t i) const { return participa(i) ? ov_[2 * i] : npos; }
std::size_t Coincidencia::fin(std::size_t i) const { return participa(i) ? ov_[2 * i + 1] : npos; }

std::size_t Coincidencia::indice(std::string_view nombre) const {
  // `nombres` is ordered by group number, so if a pattern repeats a name the lowest group wins,
  // whether or not it took part.
  for (const auto& [n, i] : patron_->nombres)
    if (n == nombre) return i;
  throw std::out_of_range("no existe el grupo " + std::string(nombre));
}

std::vector<std::optional<std::string_view>> Coincidencia::grupos() const {
  std::vector<std::optional<std::string_view>> r;
  // Starts at group 1, so element 0 of the result is group 1, not the whole match.
  for (std::size_t i = 1; i <= cantidad_grupos(); ++i) r.push_back(grupo_opt(i));
  return r;
}

// Regex

Regex::Regex(std::string_view patron, Bandera banderas) {
  // Filled locally and stored in `compilado_` last; a throw on the way releases whatever was
  // compiled.
  auto p = std::make_shared<Patron>();
  p->fuente = std::string(patron);
  // PCRE2_MATCH_INVALID_UTF lets a subject with bad bytes be searched, with no match crossing
  // them, instead of failing. PCRE2_ALT_CIRCUMFLEX makes a multiline `^` match after a final
  // newline too: in "a\n" at 0 and at 2.
  std::uint32_t opciones = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_CIRCUMFLEX;
  if (banderas & ignorar_mayusculas) opciones |= PCRE2_CASELESS;
  if (banderas & multilinea) opciones |= PCRE2_MULTILINE;
  if (banderas & punto_todo) opciones |= PCRE2_DOTALL;
  if (banderas & extendido) opciones |= PCRE2_EXTENDED;
  const std::string traducido = traducir(patron, banderas & extendido);
  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  // Fixes what `.`, `^` and `$` take as a line end, whatever default the library was built with; a
  // "\r" is then an ordinary character.
  pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
  int err = 0;
  PCRE2_SIZE pos = 0;
  p->codigo = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(traducido.data()), traducido.size(), opciones, &err, &pos, ctx);
  pcre2_compile_context_free(ctx);
  if (!p->codigo) {
    // The offset only means something when the pattern went to PCRE2 unchanged.
    const std::string donde = traducido == patron ? " (posición " + std::to_string(pos) + ")" : "";
    throw ErrorRegex("regex /" + p->fuente + "/: " + mensaje_pcre2(err) + donde);
  }
  pcre2_jit_compile(p->codigo, PCRE2_JIT_COMPLETE);  // without JIT support the interpreter runs

  std::uint32_t n = 0;
  pcre2_pattern_info(p->codigo, PCRE2_INFO_CAPTURECOUNT, &n);
  p->grupos = n;
  std::uint32_t cuantos = 0, tam = 0;
  PCRE2_SPTR tabla = nullptr;
  pcre2_pattern_info(p->codigo, PCRE2_INFO_NAMECOUNT, &cuantos);
  pcre2_pattern_info(p->codigo, PCRE2_INFO_NAMEENTRYSIZE, &tam);
  pcre2_pattern_info(p->codigo, PCRE2_INFO_NAMETABLE, &tabla);
  for (std::uint32_t k = 0; k < cuantos; ++k) {
    // An entry is the group number in two bytes, high byte first, then the name ended by a zero:
    // 0, 3, 'i', 'd', 0 is group 3, "id".
    const PCRE2_SPTR e = tabla + std::size_t(k) * tam;
    p->nombres.emplace_back(reinterpret_cast<const char*>(e + 2), std::size_t(e[0] << 8 | e[1]));
  }
  // PCRE2 keeps its table in alphabetical order; callers get the names by group number.
  std::sort(p->nombres.begin(), p->nombres.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  compilado_ = std::move(p);
}

std::optional<Coincidencia> Regex::buscar(std::string_view texto, std::size_t desde) const {
  std::vector<std::size_t> ov;
  // `desde` goes in as an offset rather than by cutting the text, so lookbehinds see what comes
  // before it and `^` does not take it for the start.
  if (!ejecutar(*compilado_, texto, desde, 0, &ov)) return std::nullopt;
  return Coincidencia(compilado_, texto, std::move(ov));
}

std::optional<Coincidencia> Regex::coincidir(std::string_view texto, std::size_t desde) const {
  std::vector<std::size_t> ov;
  if (!ejecutar(*compilado_, texto, desde, PCRE2_ANCHORED, &ov)) return std::nullopt;
  return Coincidencia(compilado_, texto, std::move(ov));
}

std::optional<Coincidencia> Regex::coincidir_completo(std::string_view texto) const {
  std::vector<std::size_t> ov;
  // Both anchors bind the engine itself, so it backtracks until the end is reached: `a|ab` matches
  // all of "ab", where checking the length of an ordinary match would find only "a".
  if (!ejecutar(*compilado_, texto, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, &ov)) return std::nullopt;
  return Coincidencia(compilado_, texto, std::move(ov));
}

bool Regex::encuentra(std::string_view texto) const { return ejecutar(*compilado_, texto, 0, 0, nullptr); }
bool Regex::empieza(std::string_view texto) const { return ejecutar(*compilado_, texto, 0, PCRE2_ANCHORED, nullptr); }
bool Regex::completo(std::string_view texto) const {
  return ejecutar(*compilado_, texto, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, nullptr);
}

// After an empty match the next one may not be empty at the same place; after
// a non-empty one an empty match right at its end is allowed.
void Regex::recorrer(std::string_view texto, const std::function<bool(const Coincidencia&)>& f) const {
  // `a*` on "baac" gives 0-0, 1-3, 3-3 and 4-4. After the empty match at 0 the search starts at 0
  // again, barred from being empty there, and PCRE2 itself moves on to 1, so no step by hand could
  // land inside a character.
  std::size_t pos = 0;
  bool vacia = false;
  while (pos <= texto.size()) {
    std::vector<std::size_t> ov;
    if (!ejecutar(*compilado_, texto, pos, vacia ? PCRE2_NOTEMPTY_ATSTART : 0, &ov)) return;
    // Read before `ov` is moved into the match.
    const std::size_t ini = ov[0], fin = ov[1];
    if (!f(Coincidencia(compilado_, texto, std::move(ov)))) return;
    // `\K` can report a start beyond the end; such a match counts as empty, and max() keeps `pos`
    // from going back.
    vacia = fin <= ini;
    pos = std::max(fin, pos);
  }
}

std::vector<Coincidencia> Regex::todas(std::string_view texto) const {
  std::vector<Coincidencia> r;
  recorrer(texto, [&](const Coincidencia& m) {
    r.push_back(m);
    return true;
  });
  return r;
}

std::vector<std::string> Regex::hallar_todo(std::string_view texto) const {
  // With groups, only the first is returned: `(\d+)x(\d+)` on "12x34" gives "12". If that group
  // took no part the entry is "", so there is still one per match.
  const std::size_t g = compilado_->grupos == 0 ? 0 : 1;
  std::vector<std::string> r;
  recorrer(texto, [&](const Coincidencia& m) {
    r.emplace_back(m.grupo(g));
    return true;
  });
  return r;
}

std::string Regex::sustituir(std::string_view texto, std::string_view plantilla_texto, std::size_t max,
                             std::size_t* hechas) const {
  // Parsed before the search, so a malformed template throws even when nothing matches.
  const std::vector<Pieza> piezas = plantilla(plantilla_texto, *compilado_);
  return sustituir(
      texto,
      [&](const Coincidencia& m) {
        std::string r;
        for (const Pieza& p : piezas)
          if (p.es_grupo)
            r.append(m.grupo(p.grupo));
          else
            r.append(p.literal);
        return r;
      },
      max, hechas);
}

std::string Regex::sustituir(std::string_view texto, const std::function<std::string(const Coincidencia&)>& f,
                             std::size_t max, std::size_t* hechas) const {
  std::string r;
  std::size_t ultimo = 0;
  std::size_t n = 0;
  recorrer(texto, [&](const Coincidencia& m) {
    // A `max` of 0 means no limit. The limit is tested once the next match is found, which then
    // stays in the tail: "a" to "x" in "banana" with max 1 gives "bxnana" and a count of 1.
    if (max != 0 && n >= max) return false;
    r.append(texto.substr(ultimo, m.inicio() - ultimo));
    r.append(f(m));
    ultimo = m.fin();
    ++n;
    return true;
  });
  r.append(texto.substr(ultimo));
  if (hechas) *hechas = n;
  return r;
}

// Each match adds the text before it and then one item per group, and the tail comes last, so n
// matches give n * (1 + groups) + 1 items: `(,)|;` on "a,b;c" gives "a", ",", "b", nothing, "c".
std::vector<std::optional<std::string>> Regex::dividir_grupos(std::string_view texto, std::size_t max) const {
  std::vector<std::optional<std::string>> r;
  std::size_t ultimo = 0;
  std::size_t n = 0;
  recorrer(texto, [&](const Coincidencia& m) {
    if (max != 0 && n >= max) return false;
    r.emplace_back(std::string(texto.substr(ultimo, m.inicio() - ultimo)));
    for (std::size_t g = 1; g <= m.cantidad_grupos(); ++g) {
      const auto t = m.grupo_opt(g);
      r.push_back(t ? std::optional<std::string>(std::string(*t)) : std::nullopt);
    }
    ultimo = m.fin();
    ++n;
    return true;
  });
  r.emplace_back(std::string(texto.substr(ultimo)));
  return r;
}

std::vector<std::string> Regex::dividir(std::string_view texto, std::size_t max) const {
  std::vector<std::string> r;
  // Groups that took no part become "" here, so positions stay the same as in dividir_grupos.
  for (auto& t : dividir_grupos(texto, max)) r.push_back(t ? std::move(*t) : std::string());
  return r;
}

std::size_t Regex::cantidad_grupos() const { return compilado_->grupos; }
std::vector<std::pair<std::string, std::size_t>> Regex::nombres() const { return compilado_->nombres; }
const std::string& Regex::patron() const { return compilado_->fuente; }

std::string Regex::escapar(std::string_view texto) {
  // Blanks and "#" are included so that the result also stays literal under `extendido`. Letters
  // and digits must stay out, since a backslash would give them another meaning.
  static constexpr std::string_view especiales = "()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::string r;
  r.reserve(texto.size() * 2);
  for (const char c : texto) {
    if (especiales.find(c) != std::string_view::npos) r += '\\';
    r += c;
  }
  return r;
}

}  // namespace texto
