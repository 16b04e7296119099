// A private folder under the temporary folder for the files a target writes: made on first
// use, reused by every input and removed when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class CarpetaFuzz {
 public:
  explicit CarpetaFuzz(std::string_view nombre) {
    std::string plantilla =
        (std::filesystem::temp_directory_path() / ("kuvo_fuzz_" + std::string(nombre) + "_XXXXXX")).string();
    if (!::mkdtemp(plantilla.data())) std::abort();
    ruta_ = plantilla;
  }
  ~CarpetaFuzz() {
    std::error_code ec;
    std::filesystem::remove_all(ruta_, ec);
  }
  CarpetaFuzz(const CarpetaFuzz&) = delete;
  CarpetaFuzz& operator=(const CarpetaFuzz&) = delete;

  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};
