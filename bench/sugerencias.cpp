// What the detail card and the end of a film cost on a catalogue of 14,000 films from the fake
// panel's generator: building the suggestion index once, then the local rows of one title
// (post_play::sugerir) and the staged rows with the back end's answers already in hand
// (ficha_extra::mas_como_esto with a table for the back end), as medians over 300 titles.
#include "cifras.h"
#include "catalogo/item.h"
#include "fakes/xtream_falso.h"
#include "inicio/ficha_extra.h"
#include "inicio/post_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using cifras::mediana;
using cifras::ms_desde;

using Reloj = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::printf("uso: %s\n  Cifras de las sugerencias de la ficha sobre 14.000 películas (una por línea: nombre "
                "valor unidad). No escribe nada.\n",
                argv[0]);
    return std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ? 0 : 2;
  }
  fakes::OpcionesCatalogo op;
  op.canales = 1;
  op.peliculas = 14000;
  op.series = 1;
  const fakes::CatalogoXtream cat(op);
  const auto lista = catalogo::items_de_xtream("vod", cat.lista_json("get_vod_streams"));
  if (!lista) return 1;
  std::vector<const ItemCatalogo*> items;
  for (const auto& x : *lista) items.push_back(&x);
  std::map<std::string, std::string> cats;
  for (const auto& c : cat.categorias(fakes::Seccion::peliculas)) cats[c.id] = c.nombre;

  auto t0 = Reloj::now();
  const post_play::Indice ix(items, cats);
  const double indice = ms_desde(t0);

  // The back end knows a saga of five parts and a cast member with twenty works, some of them
  // the account's.
  ficha_extra::Fuentes f;
  f.datos = [&](std::string_view, bool) {
    ficha_extra::Json d = {{"reparto", {"Ana"}}, {"saga", {{"partes", ficha_extra::Json::array()}}}};
    for (std::size_t i = 0; i < 5; ++i) d["saga"]["partes"].push_back({{"t", (*lista)[i * 7].nombre()}, {"a", "2001"}});
    return d;
  };
  f.persona = [&](std::string_view, bool, bool) {
    std::vector<ficha_extra::ObraFicha> v;
    for (std::size_t i = 0; i < 20; ++i) v.push_back({std::string((*lista)[i * 13].nombre()), "", ""});
    return v;
  };
  std::vector<double> locales, etapas;
  for (std::size_t i = 0; i < 300; ++i) {
    const ItemCatalogo& it = (*lista)[(i * 46) % lista->size()];
    t0 = Reloj::now();
    post_play::sugerir(it, items, cats, {}, true, 8, &ix);
    locales.push_back(ms_desde(t0));
    t0 = Reloj::now();
    ficha_extra::mas_como_esto(f, it, items, cats, true, {}, {}, &ix);
    etapas.push_back(ms_desde(t0));
  }
  std::printf("indice_sugerencias_14000 %.2f ms\n", indice);
  std::printf("sugerir_mediana %.3f ms\n", mediana(locales));
  std::printf("mas_como_esto_mediana %.3f ms\n", mediana(etapas));
  cifras::imprimir_carga();
  return 0;
}
