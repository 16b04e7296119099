// Pictures for the first window, made without the picture engine so that the splash does not
// wait for its module: a PNG read through Cairo, and a Lanczos-3 resampling of our own (close
// to the engine's, not always the same pixels).
#pragma once

#include "imagen/imagen.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace imagen {

// A PNG to RGBA. Error when it is not a PNG, is damaged or truncated, or is larger than
// max_pixeles (read from its header, before any pixel).
Imagen decodificar_png_sin_motor(std::span<const std::uint8_t> bytes, std::uint64_t max_pixeles = MAX_PIXELES);
Imagen leer_png_sin_motor(const std::filesystem::path& archivo, std::uint64_t max_pixeles = MAX_PIXELES);

// To exactly ancho × alto, colours weighted by alpha; the source is sampled at pixel centres
// and its border pixels repeat past the edges.
Imagen escalar_sin_motor(const Imagen& img, int ancho, int alto);

}  // namespace imagen
