// What every request of profile sync says about its sender, in the back-end calls: the
// device id, anonymous and stable, and the account proof, which shows that the sender knows
// the account's password without sending it.
//
// Device id: the first 32 hex digits of SHA-256 over a fixed prefix and the machine id
// (/etc/machine-id), so the machine id itself never leaves the PC. Without a machine id, a
// random id of our own kept in the file "hwid_local" of the data folder takes its place.
//
// Account proof: PBKDF2-HMAC-SHA256 of the password, salted with the server and the user
// name, each field length-prefixed so that no two different (server, user) pairs give the same
// salt. What the back end sees cannot be turned back into the password without the cost of
// the iterations for every guess, and a proof made for one server does not serve another.
//
// Blocking only on a small file; `prueba` costs some tens of milliseconds by design. Any
// thread: the local id is remembered under a lock.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace servicio {

inline constexpr std::string_view PREFIJO_HWID = "kuvotv1:";
inline constexpr std::string_view PREFIJO_PRUEBA = "kuvotv|";
inline constexpr int ITERACIONES_PRUEBA = 210'000;

// Never fails: an unreadable machine id gives the local id, an unwritable data folder a
// random id for this process only.
std::string hwid(const std::filesystem::path& carpeta_datos,
                 const std::filesystem::path& machine_id = "/etc/machine-id");

// The local id of that data folder: read from "hwid_local" (32 lower-case hex digits, blanks
// around allowed), else a new random one written there. Remembered for the process.
std::string id_local(const std::filesystem::path& carpeta_datos);

// 64 lower-case hex digits.
std::string prueba(std::string_view servidor, std::string_view usuario, std::string_view pwd);

// The two steps of the proof, for a known-answer test: the salt of (server, user), and the
// derivation itself.
std::string sal_prueba(std::string_view servidor, std::string_view usuario);
std::string derivar(std::string_view pwd, std::string_view sal, int iteraciones);

}  // namespace servicio
