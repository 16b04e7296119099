/*
 * Computes a 32-character machine identifier and a password proof bound to a server and a user.
 * hwid hashes the machine-id text and falls back on id_local when that is empty; id_local keeps
 * its value in a file and in a map shared by all threads under g_mtx. prueba is pure computation:
 * sal_prueba builds the salt and derivar runs PBKDF2 over it.
 */
#include "servicio/identidad.h"

#include "texto/hex.h"
#include "texto/unicode.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace servicio {

namespace fs = std::filesystem;

namespace {

std::string sha256_hex(std::string_view datos) {
  unsigned char resumen[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  if (EVP_Digest(datos.data(), datos.size(), resumen, &largo, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256");
  }
  return texto::hex(resumen, largo);
}

// A file that cannot be opened reads as empty, so callers handle missing and blank alike.
std::string leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return {};
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool id_valido(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A random version-4 UUID without dashes.
std::string id_nuevo() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("RAND_bytes");
  // Sets the version and variant bits and leaves the rest random: 0xab becomes 0x4b here, and 0xff
  // becomes 0xbf in the next line.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  return texto::hex(b.data(), b.size());
}

// Writes the length as four big-endian bytes before the text, so field borders count: "ab" with
// "c" gives a different salt from "a" with "bc".
void agregar_campo(std::string& sal, std::string_view campo) {
  const auto n = static_cast<std::uint32_t>(campo.size());
  for (int i = 3; i >= 0; --i) sal += static_cast<char>((n >> (8 * i)) & 0xff);
  sal.append(campo);
}

std::mutex g_mtx;
std::map<fs::path, std::string> g_id_local;  // guarded by g_mtx

}  // namespace

std::string id_local(const fs::path& carpeta_datos) {
  // Held through the file access as well, so two threads cannot each create an id for the same
  // folder.
  std::lock_guard lock(g_mtx);
  if (auto it = g_id_local.find(carpeta_datos); it != g_id_local.end()) return it->second;
  const fs::path ruta = carpeta_datos / "hwid_local";
  std::string id(texto::recortar(leer(ruta)));
  if (!id_valido(id)) {
    id = id_nuevo();
    std::error_code ec;
    fs::create_directories(carpeta_datos, ec);
    // Written in place: a torn write only costs a new id at the next start.
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << id;
  }
  // Stored even if the write failed, so the id stays the same for the life of the process.
  g_id_local[carpeta_datos] = id;
  return id;
}

std::string hwid(const fs::path& carpeta_datos, const fs::path& machine_id) {
  std::string base(texto::recortar(leer(machine_id)));
  if (base.empty()) base = "local-" + id_local(carpeta_datos);
  // 32 hex characters are the first 128 bits of the digest.
  return sha256_hex(std::string(PREFIJO_HWID) + base).substr(0, 32);
}

std::string sal_prueba(std::string_view servidor, std::string_view usuario) {
  std::string sal;
  agregar_campo(sal, PREFIJO_PRUEBA);
  agregar_campo(sal, servidor);
  agregar_campo(sal, usuario);
  return sal;
}

std::string derivar(std::string_view pwd, std::string_view sal, int iteraciones) {
  std::array<unsigned char, 32> out{};
  if (PKCS5_PBKDF2_HMAC(pwd.data(), static_cast<int>(pwd.size()), reinterpret_cast<const unsigned char*>(sal.data()),
                        static_cast<int>(sal.size()), iteraciones, EVP_sha256(), static_cast<int>(out.size()),
                        out.data()) != 1) {
    throw std::runtime_error("PBKDF2");
  }
  return texto::hex(out.data(), out.size());
}

std::string prueba(std::string_view servidor, std::string_view usuario, std::string_view pwd) {
  return derivar(pwd, sal_prueba(servidor, usuario), ITERACIONES_PRUEBA);
}

}  // namespace servicio
