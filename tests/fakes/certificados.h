// Throwaway TLS material made at test time: a CA and a server certificate it signed, valid
// for 127.0.0.1 and localhost.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fakes {

struct Certificados {
  std::string ca_pem;
  std::string certificado_pem;  // the server's
  std::string clave_pem;        // the server's private key
};

Certificados crear_certificados();

// A file in the temporary folder with the given text, removed with the object.
class ArchivoTemporal {
 public:
  explicit ArchivoTemporal(std::string_view contenido, std::string_view sufijo = ".pem");
  ~ArchivoTemporal();
  ArchivoTemporal(const ArchivoTemporal&) = delete;
  ArchivoTemporal& operator=(const ArchivoTemporal&) = delete;
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};

}  // namespace fakes
