// A private folder under the temporary folder for the files a target writes, made once per
// process and reused by every input.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

inline const std::filesystem::path& carpeta_temporal(std::string_view nombre) {
  static const std::filesystem::path c = [nombre] {
    std::string plantilla =
        (std::filesystem::temp_directory_path() / ("kuvo_fuzz_" + std::string(nombre) + "_XXXXXX")).string();
    if (!::mkdtemp(plantilla.data())) std::abort();
    return std::filesystem::path(plantilla);
  }();
  return c;
}
