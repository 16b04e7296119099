/*
 * Ties a scratch folder to the lifetime of one object.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A fresh folder under /tmp, removed with its contents at the end.
class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    std::string p = (std::filesystem::temp_directory_path() / "kuvo_plataforma_XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the writable buffer p, and ruta_ is set
    // only after it succeeds.
    if (!::mkdtemp(p.data())) throw std::runtime_error("mkdtemp");
    ruta_ = p;
  }
  ~CarpetaTemporal() {
    std::error_code ec;
    std::filesystem::remove_all(ruta_, ec);
  }
  const std::filesystem::path& ruta() const { return ruta_; }
  std::filesystem::path operator/(const std::string& n) const { return ruta_ / n; }

 private:
  std::filesystem::path ruta_;
};
