// Merged sync documents from the back end, and stored settings, through every reader of the
// profile-sync rules: the applying side, the snapshot and the outgoing document.
#include "perfiles/sync_perfiles.h"
#include "texto/json.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sp = sync_perfiles;
using Json = nlohmann::ordered_json;

// Tries one JSON value in three roles: a document applied over fixed settings, the document an
// outgoing one is built against, and the local settings themselves. Each role has its own try, so
// an exception in one does not skip the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const Json entrada = texto::leer_json_o_nada(std::string_view(reinterpret_cast<const char*>(datos), n));
  if (entrada.is_discarded()) return 0;
  const Json base = texto::leer_json(R"({"perfiles": [{"id": "p1", "nombre": "Nico"}],
    "favoritos": [{"t": "live", "id": "1", "acc": "b|u"}], "recientes": [{"t": "vod", "id": "2", "acc": "b|u"}],
    "progreso": {"vod:2": 5}})");
  // Finds ids of up to three bytes: "abc" gives an item, "abcd" nothing.
  auto buscar = [](TipoItem t, std::string_view id) -> std::optional<Json> {
    if (id.size() > 3) return std::nullopt;
    return Json{{"t", std::string(texto_de_tipo(t))}, {"id", std::string(id)}, {"n", "x"}};
  };
  try {
    // A copy, since base is read again below; the later calls see what aplicar left in cfg.
    Json cfg = base;
    sp::muertos(entrada);
    sp::aplicar(entrada, cfg, "b|u", buscar, sp::locales(base, "b|u", ""), {"x"});
    sp::aplicar_familia(entrada, cfg);
    sp::tema_activo(entrada, cfg, "p1");
  } catch (const std::exception&) {
  }
  try {
    // value() throws on a non-object, so an array input ends this pass before saliente runs.
    sp::saliente(sp::locales(base, "b|u", "p1"), &entrada, 1'700'000'000'000, entrada.value("b", Json::object()));
  } catch (const std::exception&) {
  }
  try {
    sp::saliente(sp::locales(entrada, "b|u", "p1"), nullptr, 1'700'000'000'000);
  } catch (const std::exception&) {
  }
  return 0;
}
