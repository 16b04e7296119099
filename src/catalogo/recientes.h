// Recents: one settings list "recientes" for every account and profile, newest first, at
// most MAX_RECIENTES entries per account key; and the two questions the series card asks of
// it: which episode was watched last, and whether to offer to continue it. Pure.
#pragma once

#include "catalogo/claves.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace catalogo {

inline constexpr long long MAX_RECIENTES = 60;
// A saved position must pass this (ms) for the card to offer continuing.
inline constexpr std::int64_t CONTINUAR_DESDE_MS = 15000;

// The first `tope` entries of each account key ("acc") of a recents list, in order.
Json recortar_por_cuenta(const Json& lista, long long tope);

// The items of the same type ("t") as `it`.
Json mismo_tipo(const Json& items, const Json& it);

// A new entry: "t", "id", "n", "icon", "ext", "cid", "k", "acc", "ts", and for an item with a
// series "sid" and "sn".
Json registro_reciente(const DatosItem& it, std::string_view acc, std::int64_t ts);

// The list with `it` first (its earlier entry under `acc` gone), each account key trimmed to
// its MAX_RECIENTES newest entries.
Json agregar_reciente(const Json& recientes, const DatosItem& it, std::string_view acc, std::int64_t ts);

// The id of the episode of series `sid` playing now (`actual`, may be null), else of the one
// of that series entered last in the recents of `acc`.
std::optional<std::string> ultimo_ep_de_serie(const Json& recientes, std::string_view acc, std::string_view sid,
                                              const DatosItem* actual);

struct Continuar {
  Json fila;   // the episode row
  Json filas;  // the rows of its season, in order
  std::int64_t pos_ms = 0;
  std::string temporada;  // the season key as sent
};

// The last watched episode `ep` of `serie` (its "id", "n", "cid", "icon") when its position in
// `progreso` for profile `pid` is over CONTINUAR_DESDE_MS. `eps_data` is the "episodes"
// mapping of the series answer.
std::optional<Continuar> serie_continuar(const DatosItem& serie, const Json& eps_data,
                                         const std::optional<std::string>& ep, const Json& progreso,
                                         std::string_view pid);

}  // namespace catalogo
