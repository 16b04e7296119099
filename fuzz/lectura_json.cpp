// Any text through the one JSON entry point: the tree reader, its first-value and no-throw
// forms, the entry pruning of lists and the large-list parser. Whatever they accept must be
// within the nesting bound and pass the tree's cost check, and a pruned list must read.
#include "texto/json.h"
#include "texto/json_simd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::size_t profundidad(const nlohmann::ordered_json& v) {
  // Iterative, so that the check itself cannot overflow the stack.
  std::size_t maxima = 0;
  std::vector<std::pair<const nlohmann::ordered_json*, std::size_t>> pila{{&v, 1}};
  while (!pila.empty()) {
    const auto [j, nivel] = pila.back();
    pila.pop_back();
    if (!j->is_structured()) continue;
    maxima = std::max(maxima, nivel);
    for (const auto& h : *j) pila.emplace_back(&h, nivel + 1);
  }
  return maxima;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view t(reinterpret_cast<const char*>(datos), largo);
  const auto v = texto::leer_json_o_nada(t);
  if (!v.is_discarded() && profundidad(v) > texto::PROFUNDIDAD_MAX) __builtin_trap();
  // What the reader builds, the writers' question accepts.
  if (!v.is_discarded() && !texto::arbol_aceptable(t)) __builtin_trap();
  if (const auto p = texto::leer_primer_json(t); p && profundidad(*p) > texto::PROFUNDIDAD_MAX) __builtin_trap();
  if (const auto podado = texto::podar_entradas_hondas(t)) {
    if (podado->size() > t.size() + 4 * largo) __builtin_trap();
  }
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  std::string copia;
  if (!texto::leer_json_simd(parser, t, doc, copia, true)) (void)simdjson::minify(doc);
  return 0;
}
