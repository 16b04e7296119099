// The fuzz targets the replay program holds, each under its own name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct ObjetivoFuzz {
  const char* nombre;
  int (*probar)(const std::uint8_t* datos, std::size_t largo);
};

std::span<const ObjetivoFuzz> objetivos_fuzz();
