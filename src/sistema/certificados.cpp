/*
 * Joins the system bundle and the qualifying certificates of other stores into one PEM file and
 * makes it the bundle in use. preparar drives the work: it stops if a variable already names a
 * bundle, otherwise it reads the base, collects and joins the extra blocks, and publishes the path
 * once the file is in place. When an Entorno map is passed, lookups and the result stay in that
 * map, and the process environment and HTTP client are left alone.
 */
#include "sistema/certificados.h"

#include "plataforma/archivos.h"
#include "red/http.h"
#include "texto/base64.h"

#include <cstdlib>
#include <system_error>

namespace certificados {

namespace {

std::optional<std::string> leer(const fs::path& ruta) { return plataforma::leer_todo(ruta); }

// A given map is the sole source: a name it lacks is not looked up in the process environment.
std::optional<std::string> variable(const Entorno* entorno, std::string_view nombre) {
  if (entorno) {
    auto it = entorno->find(std::string(nombre));
    if (it == entorno->end()) return std::nullopt;
    return it->second;
  }
  const char* v = std::getenv(std::string(nombre).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

std::string pem(std::string_view der) {
  std::string b64 = texto::codificar_base64(der);
  std::string r = "-----BEGIN CERTIFICATE-----\n";
  // append stops at the end of the text, so 100 characters give lines of 64 and 36.
  for (std::size_t i = 0; i < b64.size(); i += 64) {
    r.append(b64, i, 64);
    r.push_back('\n');
  }
  r += "-----END CERTIFICATE-----\n";
  return r;
}

std::vector<std::string> certificados_extra(const Enumerador& enumerar) {
  std::vector<std::string> r;
  if (!enumerar) return r;
  for (std::string_view almacen : {"ROOT", "CA"}) {
    std::vector<Certificado> lista;
    try {
      lista = enumerar(almacen);
    } catch (...) {
      continue;
    }
    for (const auto& c : lista) {
      if (c.codificacion != "x509_asn") continue;
      // No usage set passes, but an empty set is a set without server authentication and is left
      // out.
      if (c.usos && !c.usos->contains(std::string(USO_SERVIDOR))) continue;
      try {
        r.push_back(pem(c.der));
      } catch (const std::exception&) {
        // A certificate that does not encode is left out; the others serve.
      }
    }
  }
  return r;
}

std::string armar(std::string_view base, const std::vector<std::string>& extra) {
  std::size_t fin = base.find_last_not_of(" \t\n\r\v\f");
  // A base of white space alone finds no last character and becomes empty, leaving just the line
  // feed.
  std::string r(base.substr(0, fin == std::string_view::npos ? 0 : fin + 1));
  r.push_back('\n');
  // Holds views into the strings of extra, which must stay unchanged while the loop runs.
  std::set<std::string_view> vistos;
  for (const auto& p : extra) {
    // The comparison is by exact text: a certificate in base with other line lengths does not
    // count as a repeat.
    if (vistos.contains(p) || base.find(p) != std::string_view::npos) continue;
    vistos.insert(p);
    r += p;
  }
  return r;
}

std::optional<fs::path> preparar(const fs::path& carpeta, const Enumerador& enumerar, Entorno* entorno,
                                 const fs::path& base) {
  try {
    for (std::string_view nombre : VARIABLES) {
      auto v = variable(entorno, nombre);
      // A variable set to an empty value counts as unset.
      if (v && !v->empty()) {
        // A bundle chosen by the user or a parent process: respected, and the client, which
        // reads no environment by itself, is told to use it.
        if (!entorno) red::poner_bundle(*v);
        return std::nullopt;
      }
    }
    auto defecto = leer(base);
    if (!defecto) return std::nullopt;
    std::string datos = armar(*defecto, certificados_extra(enumerar));

    std::error_code ec;
    fs::create_directories(carpeta, ec);
    if (ec) return std::nullopt;
    fs::path ruta = carpeta / ARCHIVO;
    // An unreadable or absent file compares as different, so the first run writes it.
    if (leer(ruta) != datos) {
      try {
        plataforma::escribir_atomico(ruta, datos);
      } catch (const std::system_error&) {
        return std::nullopt;
      }
    }
    if (entorno) {
      (*entorno)[std::string(VARIABLES[0])] = ruta.string();
    } else {
      ::setenv(std::string(VARIABLES[0]).c_str(), ruta.c_str(), 1);
      red::poner_bundle(ruta.string());
    }
    return ruta;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace certificados
