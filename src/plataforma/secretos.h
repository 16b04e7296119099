// Protection of stored secrets (remembered passwords, pairing keys): AES-256-GCM under a
// random per-user key. The key lives in the Secret Service when the session has one, else
// in a key file of mode 0600 in the data folder. The key a blob was made with is the key
// kept: a key file, once made, wins over the service; a new key whose store in the service
// was not confirmed within 2 s also goes to the key file; and while a lookup has not
// answered there is no key (proteger throws, desproteger gives nothing) rather than a
// different one.
//
// Blob: version byte (1), 12-byte nonce, ciphertext, 16-byte tag; the version byte is
// authenticated too.
#pragma once

#include "plataforma/error.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// Throws Error when no key can be had (no Secret Service and no usable key file).
std::vector<std::uint8_t> proteger(std::span<const std::uint8_t> datos);
// nullopt for a damaged, foreign or truncated blob, or when no key can be had.
std::optional<std::vector<std::uint8_t>> desproteger(std::span<const std::uint8_t> blob);

std::vector<std::uint8_t> proteger_texto(std::string_view texto);
std::optional<std::string> desproteger_texto(std::span<const std::uint8_t> blob);

// Uses only the key file in this folder from now on (tests; the environment variable
// KUVO_CLAVE_CARPETA does the same). An empty path goes back to the normal choice. Forgets
// the key held in memory.
void usar_archivo_clave(const std::filesystem::path& carpeta);

// Tests: stand-ins for the Secret Service (each may take as long as it likes, like the real
// one), used while `buscar` is set; a default value goes back to the real service. `buscar`
// gives the stored key's text or nothing, and sets `error` for a failed lookup; `guardar`
// stores a key's text. `plazo` replaces the 2 s the program waits for a lookup, and
// `plazo_guardado` the 2 s it waits for a store (zero: the same as `plazo`). Forgets the key
// held in memory.
struct ServicioClaves {
  std::function<std::optional<std::string>(bool& error)> buscar;
  std::function<bool(const std::string& clave)> guardar;
  std::chrono::milliseconds plazo{0};
  std::chrono::milliseconds plazo_guardado{0};
};
void usar_servicio(ServicioClaves servicio);

// True while this run's key waits on a Secret Service lookup that missed its deadline.
bool clave_pendiente();
// Waits up to `plazo` for that lookup; true once the key can be had.
bool esperar_clave(std::chrono::milliseconds plazo);

// What was done to a key file found unfit: a key file that others could read gets its
// mode back to 0600 and is used; a damaged one (wrong length, not a plain file of this user,
// a link, unreadable) is renamed to "<name>.danado" and a new key is made, so that what it
// protected is lost and must be given again. A key file of another user in a folder of
// another user is left as it is (ajena): nothing can be read or written there. The last
// repair since the previous call, once.
enum class ReparacionClave { ninguna, permisos, nueva, ajena };
ReparacionClave tomar_reparacion_clave();

// Name of the key file inside its folder.
inline constexpr const char* ARCHIVO_CLAVE = "clave_secretos";

}  // namespace plataforma
