// A fresh folder under the system's temporary folder, removed with its contents at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class CarpetaTemporal {
 public:
  // `base`: a folder to make it in instead (for example /dev/shm, where a sync costs nothing).
  explicit CarpetaTemporal(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string p = (base / "kuvo_prueba_XXXXXX").string();
    if (!::mkdtemp(p.data())) throw std::runtime_error("mkdtemp " + p);
    ruta_ = p;
  }
  ~CarpetaTemporal() {
    std::error_code ec;
    // A test may have left it read-only.
    std::filesystem::permissions(ruta_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(ruta_, ec);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

  const std::filesystem::path& ruta() const { return ruta_; }
  std::filesystem::path operator/(std::string_view n) const { return ruta_ / n; }

 private:
  std::filesystem::path ruta_;
};
