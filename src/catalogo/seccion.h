// The window's sections and the browse page's views. A section's word ("live", "vod", "search"…)
// is what the list cache's file names, the server's actions and the pure column and keyboard
// rules take; the window compares the enum. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

enum class Seccion : std::uint8_t {
  conexion,
  inicio,
  vivo,
  peliculas,
  series,
  busqueda,
  favoritos,
  recientes,
  guia,
  estadisticas,
};

namespace seccion_detalle {
inline constexpr std::array<std::pair<Seccion, std::string_view>, 10> PALABRAS = {{
    {Seccion::conexion, "conexion"},
    {Seccion::inicio, "home"},
    {Seccion::vivo, "live"},
    {Seccion::peliculas, "vod"},
    {Seccion::series, "series"},
    {Seccion::busqueda, "search"},
    {Seccion::favoritos, "fav"},
    {Seccion::recientes, "recent"},
    {Seccion::guia, "guia"},
    {Seccion::estadisticas, "stats"},
}};
}  // namespace seccion_detalle

// The section's word; and back (nullopt for a word that names no section).
constexpr std::string_view palabra(Seccion s) {
  for (const auto& [k, p] : seccion_detalle::PALABRAS)
    if (k == s) return p;
  return {};
}
constexpr std::optional<Seccion> seccion_de(std::string_view p) {
  for (const auto& [k, w] : seccion_detalle::PALABRAS)
    if (w == p) return k;
  return std::nullopt;
}

// The open detail card, as a place of the status line: its sentences go when it closes.
inline constexpr std::string_view LUGAR_FICHA = "ficha";

// The three sections whose lists come from the server, in the order they are loaded.
inline constexpr std::array<Seccion, 3> SECCIONES_MEDIA = {Seccion::vivo, Seccion::peliculas, Seccion::series};
constexpr bool es_media(Seccion s) {
  for (const Seccion m : SECCIONES_MEDIA)
    if (m == s) return true;
  return false;
}
// The sections that are pages of their own rather than the browse page.
constexpr bool es_pagina(Seccion s) {
  return s == Seccion::inicio || s == Seccion::conexion || s == Seccion::guia || s == Seccion::estadisticas;
}

// The browse page's view: the poster wall, the video frame beside the lists, the detail card.
enum class Vista : std::uint8_t { muro, video, ficha };
