// The HTTPS trust bundle: the system trust store, plus the certificates of extra stores that
// are trusted for server authentication, written once to "certificados.pem" in the data
// folder and handed to the HTTP client for the whole process.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace certificados {

namespace fs = std::filesystem;

inline constexpr std::string_view USO_SERVIDOR = "1.3.6.1.5.5.7.3.1";
inline constexpr std::string_view ALMACEN_SISTEMA = "/etc/ssl/certs/ca-certificates.crt";
inline constexpr std::string_view ARCHIVO = "certificados.pem";
// Environment variables that already name a trust bundle; the first is the one we set.
inline constexpr std::string_view VARIABLES[] = {"REQUESTS_CA_BUNDLE", "CURL_CA_BUNDLE", "SSL_CERT_FILE"};

// One certificate as a store enumerator yields it.
struct Certificado {
  std::string der;                             // X.509 in DER
  std::string codificacion = "x509_asn";       // anything else is not an X.509 certificate
  std::optional<std::set<std::string>> usos;   // nullopt: trusted for every purpose
};
// The certificates of one store ("ROOT", then "CA"); may throw, which skips that store.
using Enumerador = std::function<std::vector<Certificado>(std::string_view almacen)>;

// The environment to read and write; nullptr means the process's own.
using Entorno = std::map<std::string, std::string>;

// A DER certificate as a PEM block (64-character lines, each ending in "\n").
std::string pem(std::string_view der);
// The PEM blocks of the qualifying certificates of the extra stores. Linux has none of its
// own, so without `enumerar` the list is empty.
std::vector<std::string> certificados_extra(const Enumerador& enumerar = {});
// `base` without its trailing white space, one line feed, then each block of `extra` that is
// neither a repeat nor already in `base`.
std::string armar(std::string_view base, const std::vector<std::string>& extra);

// Writes the bundle in `carpeta` (only when its contents changed), sets REQUESTS_CA_BUNDLE
// and, for the process environment, points the HTTP client at it. When the environment
// already names a bundle, nothing is written and the client uses that one. Returns the
// bundle's path, or nullopt when none was put in place. Never throws.
std::optional<fs::path> preparar(const fs::path& carpeta, const Enumerador& enumerar = {},
                                 Entorno* entorno = nullptr, const fs::path& base = ALMACEN_SISTEMA);

}  // namespace certificados
