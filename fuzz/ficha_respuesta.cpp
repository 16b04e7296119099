// The vendor back end's card and person answers: whether they carry data, the IMDb code, the
// works, and those works matched to a small catalogue into "Más como esto" rows.
#include "inicio/ficha_extra.h"

#include "catalogo/catalogo.h"
#include "texto/cartelera_norm.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

// Reads the input as a cached card, checks its IMDb code and its works, then hands the same card
// and works to mas_como_esto over a seven-title catalogue and checks the rows that come back.
// Input that leer_cache refuses ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const auto j = ficha_extra::leer_cache(texto);
  if (!j) return 0;
  ficha_extra::vacio(*j);
  const std::string imdb = ficha_extra::imdb_de(&*j);
  if (!imdb.empty() && imdb.rfind("tt", 0) != 0) __builtin_trap();
  auto t = j->find("titulos");
  // A card without "titulos" passes a null pointer here, not an empty value.
  for (const auto& o : ficha_extra::partes(t == j->end() ? nullptr : &*t))
    if (o.t.empty()) __builtin_trap();

  // Built once and never changed afterwards, so the pointers taken into it below stay valid.
  static const std::vector<ItemCatalogo> catalogo = [] {
    std::vector<ItemCatalogo> v;
    const char* nombres[] = {"Noche Eterna (1990)", "Noche Eterna 2 (1993)", "Uno (2010)", "Uno (2011) HD",
                             "Dos", "Tres (2009)", "El Origen"};
    int i = 0;
    for (const char* n : nombres) {
      ItemCatalogo it;
      it.poner_tipo(TipoItem::pelicula);
      it.poner_id(std::to_string(++i));
      it.poner_nombre(n);
      it.poner_categoria(i % 2 ? "1" : "2");
      v.push_back(it);
    }
    return v;
  }();
  std::vector<const ItemCatalogo*> items;
  for (const auto& x : catalogo) items.push_back(&x);
  ficha_extra::Fuentes f;
  // Whatever title is asked for, the answer is a copy of this one card.
  f.datos = [&](std::string_view, bool) { return *j; };
  f.persona = [&](std::string_view, bool, bool) { return ficha_extra::partes(t == j->end() ? nullptr : &*t); };
  // The row's starting title is catalogo[0], whose id is "1" because the counter is raised before
  // it is used; the check below relies on that.
  const auto filas = ficha_extra::mas_como_esto(f, catalogo[0], items, {{"1", "Drama"}});
  for (const auto& fila : filas) {
    std::set<std::string> claves;
    for (const auto& x : fila.items) {
      if (x.id() == "1") __builtin_trap();  // the card's own title
      // The insert runs first, so every key is recorded in any row; a repeated key traps only
      // where motivo begins with "Con ".
      if (!claves.insert(post_play::clave_dup(x)).second && fila.motivo.rfind("Con ", 0) == 0) __builtin_trap();
    }
  }
  return 0;
}
