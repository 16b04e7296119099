// Channel names of the account's live list (one a line), as the event-channel reader, the
// merge of guide sources and the related-channel search read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "deportes/deportes.h"

// Turns the text into catalogue items, reads events from them, merges those with guide entries
// made from the same names, then searches the result for related channels and by text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  std::vector<ItemCatalogo> items;
  std::size_t p = 0;
  // With <= an empty input still gives one item with an empty name, and "a\n" gives two, "a" and
  // "". The cap of 200 bounds the work per input.
  while (p <= texto.size() && items.size() < 200) {
    std::size_t q = texto.find('\n', p);
    if (q == std::string::npos) q = texto.size();
    ItemCatalogo it;
    // Ids repeat on purpose of the modulus: item 7 gets "0" again, like item 0, so different names
    // share an id.
    it.poner_id(std::to_string(items.size() % 7));
    it.poner_nombre(texto.substr(p, q - p));
    it.poner_categoria(items.size() % 3 ? "1" : "2");
    items.push_back(std::move(it));
    p = q + 1;
  }
  const auto cat = [](std::string_view cid) { return std::string(cid == "1" ? "EVENTOS" : "DEPORTES"); };
  const hora_chile::FechaHora ahora{std::chrono::local_days{std::chrono::year{2026} / 10 / 29} + std::chrono::hours{2}};
  const auto es = deportes::eventos_cuenta(items, cat, ahora, true);
  std::vector<deportes::EntradaGuia> otras;
  // The cut counts bytes, so it can split a UTF-8 character.
  for (const auto& it : items) otras.push_back(deportes::entrada_guia(std::string(it.nombre().substr(0, 5)), std::string(it.nombre()), std::string(it.nombre()), "tenis"));
  const auto unidas = deportes::unir({otras, es});
  const auto idx = cartelera::indexar_eventos(items, cat);
  for (std::size_t i = 0; i < unidas.size() && i < 20; ++i) {
    // A copy, since the fields changed below must not alter the list that buscar reads.
    auto e = unidas[i];
    e.torneo = e.evento;
    e.cancha = e.competencia;
    (void)deportes::relacionados(e, idx, true);
    (void)deportes::buscar(unidas, e.evento.substr(0, 3));
  }
  return 0;
}
