/*
 * Reduces raw channel names to a matching key, display names and a quality tag. base_canal and
 * nombre_corto both start from pieza_central, which returns a view into the caller's name, while
 * nombre_visible keeps every "|" piece and has its own prefix pattern. The patterns are function
 * statics, built on first use and shared by later calls.
 */
#include "deportes/cartelera.h"

#include <array>
#include <unordered_set>
#include <vector>

#include "texto/regex.h"
#include "texto/unicode.h"

namespace cartelera {

// ---- Channel-name vocabulary -----------------------------------------------------------------

namespace {

const texto::Regex& prefijo_pais() {
  static const texto::Regex r(R"(^\s*[A-Za-z]{2,5}\s*\*?\s*\|)");
  return r;
}

std::string colapsar(std::string_view s) {
  std::string out;
  for (std::string_view p : texto::palabras(s)) {
    if (!out.empty()) out += ' ';
    out.append(p);
  }
  return out;
}

// Steps shared by base_canal and nombre_corto: country prefix, first "|" piece, last " - "
// piece.
std::string_view pieza_central(std::string_view nombre) {
  // The prefix goes first, or the cut at "|" would keep the country and lose the name. "ES| Liga -
  // Canal 5 | HD" becomes " Liga - Canal 5 | HD", then " Liga - Canal 5 ", then "Canal 5 ".
  if (const auto m = prefijo_pais().coincidir(nombre)) nombre.remove_prefix(m->fin());
  nombre = nombre.substr(0, nombre.find('|'));
  if (const std::size_t guion = nombre.rfind(" - "); guion != std::string_view::npos) {
    nombre.remove_prefix(guion + 3);
  }
  return nombre;
}

// Expects a lower-case word and matches it whole: "1080p" and "8mb" count, "hd2" does not.
bool es_de_calidad(std::string_view palabra) {
  static const std::unordered_set<std::string_view> calidad = {
      "hd",  "fhd",   "uhd",   "sd",     "hq",  "4k",  "hevc", "h265", "fps",
      "50fps", "60fps", "backup", "alt", "enc", "op2", "op3",  "2mb"};
  static const texto::Regex tasa_o_resolucion(R"(\d+mb|\d{3,4}p)");
  return calidad.count(palabra) != 0 || tasa_o_resolucion.completo(palabra);
}

}  // namespace

std::string base_canal(std::string_view nombre) {
  static const texto::Regex nota(R"(\([^)]*\))");
  // A space takes the note's place so that the words on both sides of it do not join.
  const std::string sin_notas = nota.sustituir(pieza_central(nombre), " ");
  const std::string normal = norm(sin_notas);
  // These are views into `normal`, which must stay unchanged until the key is built.
  std::vector<std::string_view> palabras;
  for (std::size_t i = 0; i < normal.size();) {
    std::size_t j = normal.find(' ', i);
    if (j == std::string::npos) j = normal.size();
    palabras.push_back(std::string_view(normal).substr(i, j - i));
    i = j + 1;
  }
  while (!palabras.empty() && es_de_calidad(palabras.back())) palabras.pop_back();
  // Only trailing quality words are gone: "hd canal 5 fhd 60fps" gives "hd canal 5", and "4k hd"
  // gives an empty key.
  std::string out;
  for (std::string_view p : palabras) {
    if (!out.empty()) out += ' ';
    out.append(p);
  }
  return out;
}

bool es_evento(std::string_view nombre) { return nombre.find("\u25D8") != std::string_view::npos; }

std::string nombre_corto(std::string_view nombre) {
  std::string corto = colapsar(pieza_central(nombre));
  if (corto.empty()) return std::string(texto::recortar(nombre));
  return corto;
}

std::string nombre_visible(std::string_view nombre) {
  static const texto::Regex prefijo(R"(^\s*[^\W\d_]{2,5}\s*\*?\s*\|)");
  std::string_view resto = nombre;
  if (const auto m = prefijo.coincidir(resto)) resto.remove_prefix(m->fin());
  std::string out;
  // With `<=`, a text ending in "|" yields one last empty piece, which is skipped like any blank
  // one: " Liga | | HD" gives "Liga · HD".
  for (std::size_t i = 0; i <= resto.size();) {
    std::size_t j = resto.find('|', i);
    if (j == std::string_view::npos) j = resto.size();
    const std::string pieza = colapsar(resto.substr(i, j - i));
    if (!pieza.empty()) {
      if (!out.empty()) out += " \u00B7 ";
      out += pieza;
    }
    i = j + 1;
  }
  if (out.empty()) return std::string(texto::recortar(nombre));
  return out;
}

std::string calidad(std::string_view nombre) {
  // The order decides when a name has several tags: "UHD 4K" gives "4K". "UHD" does not match as
  // "HD", because a letter touches it; a digit may, so "HD2" gives "HD".
  static const std::array<std::pair<const char*, texto::Regex>, 5> etiquetas = {{
      {"4K", texto::Regex("(^|[^A-Z])4K([^A-Z]|$)")},
      {"UHD", texto::Regex("(^|[^A-Z])UHD([^A-Z]|$)")},
      {"FHD", texto::Regex("(^|[^A-Z])FHD([^A-Z]|$)")},
      {"HD", texto::Regex("(^|[^A-Z])HD([^A-Z]|$)")},
      {"SD", texto::Regex("(^|[^A-Z])SD([^A-Z]|$)")},
  }};
  const std::string alto = texto::mayusculas(nombre);
  for (const auto& [etiqueta, patron] : etiquetas) {
    if (patron.encuentra(alto)) return etiqueta;
  }
  return {};
}

}  // namespace cartelera
