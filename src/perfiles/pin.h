// The household's parental PIN: what counts as a PIN, how it is kept and how guessing is slowed.
//
// A PIN is four ASCII digits once blanks at both ends are gone; digits of other scripts are
// refused, so that every device reads the same four keys. It is kept only as a salted, slow
// hash (PBKDF2-HMAC-SHA256, a random 16-byte salt per PIN), written as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". That text travels to the account's
// other devices with profile sync, so it must not give the PIN away to 10^4 quick guesses.
// Older settings hold 64 hex digits, the SHA-256 of a fixed prefix and the PIN: `coincide`
// still reads that form, and the caller replaces it with the new form on the first right PIN.
//
// Guessing at the dialog: three wrong PINs in a row make the next try wait 30 s, and each
// further wrong PIN doubles the wait, up to 15 minutes; a right PIN clears the count.
// Pure functions and a value type: any thread (the hash takes tens of milliseconds).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pin {

inline constexpr int ITERACIONES = 120'000;
inline constexpr std::size_t SAL = 16;
inline constexpr std::string_view ETIQUETA = "pbkdf2-sha256";

// The four digits of a PIN typed as `texto`, or none.
std::optional<std::string> aceptar(std::string_view texto);

// The stored text for `p` with a fresh salt.
std::string nuevo(std::string_view p);
// The stored text for `p` with the given salt and iterations (tests and migration).
std::string con_sal(std::string_view p, std::string_view sal, int iteraciones = ITERACIONES);
// The older form: SHA-256 of the fixed prefix and `p`, lower-case hex.
std::string antiguo(std::string_view p);

enum class Forma { ninguna, antigua, nueva, invalida };
struct Guardado {
  Forma forma = Forma::ninguna;
  int iteraciones = 0;
  std::string sal;   // raw bytes
  std::string hash;  // raw bytes
};
// Reads a stored value; anything that is neither form is `invalida` (no PIN can match it).
Guardado leer(std::string_view guardado);

// Whether `p` is the PIN of `guardado`; compares in constant time.
bool coincide(std::string_view p, std::string_view guardado);
// True when the stored value is the older form, to be replaced after a right PIN.
bool es_antiguo(std::string_view guardado);

// Wrong PINs in a row and until when the next try must wait (epoch seconds).
struct Intentos {
  int fallos = 0;
  double hasta = 0;

  // Seconds still to wait at `ahora`; 0 when a try may go.
  double espera(double ahora) const;
  void fallo(double ahora);
  void acierto() { *this = {}; }

  static Intentos de_json(const nlohmann::ordered_json& v);
  nlohmann::ordered_json a_json() const;
};
inline constexpr int LIBRES = 3;
inline constexpr double ESPERA_BASE_S = 30;
inline constexpr double ESPERA_MAX_S = 900;

}  // namespace pin
