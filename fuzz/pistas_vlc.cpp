// libVLC's audio and subtitle track descriptions: names as the media carries them (any bytes),
// one per line, each turned into its row label, which must reach Tk as valid UTF-8.
#include "reproduccion/pistas.h"
#include "texto/unicode.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view todo(reinterpret_cast<const char*>(datos), largo);
  std::vector<pistas::Pista> lista;
  int id = -1;
  for (std::size_t i = 0; i <= todo.size();) {
    std::size_t fin = todo.find('\n', i);
    if (fin == std::string_view::npos) fin = todo.size();
    lista.push_back({id++, std::string(todo.substr(i, fin - i))});
    i = fin + 1;
  }
  for (const auto& f : pistas::filas_pistas(lista, 0, pistas::SIN_SONIDO, pistas::UNA_PISTA))
    if (!texto::utf8_valido(f.t)) std::abort();
  return 0;
}
