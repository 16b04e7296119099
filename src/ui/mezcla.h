// Colour mixing, poster fitting and the initials badge of a team without a crest.
#pragma once

#include "imagen/imagen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

// Size of a poster picture (portrait, 2:3).
inline constexpr std::pair<int, int> POSTER = {150, 225};
// Sections that may be shown as a poster wall.
inline constexpr std::array<std::string_view, 5> MURO = {"vod", "series", "search", "fav", "recent"};

// The colour at t (0 gives a, 1 gives b) between two "#RRGGBB" colours, in upper case; channels
// round to the nearest integer, halves to even. std::invalid_argument for any other form.
std::string mezcla_color(std::string_view a, std::string_view b, double t);

// im cover-fitted to exactly ancho × alto. With a colour, the picture also fades into that
// colour towards its left and bottom edges, for text laid over it. Any thread.
imagen::Imagen afiche(const imagen::Imagen& im, int ancho, int alto,
                       std::optional<std::string_view> color = std::nullopt);

// Short initials of a name: "Le Havre" gives "LH", "Boca" gives "BOC".
std::string siglas_de(std::string_view nombre);

}  // namespace ui
