/*
 * Checks a typed PIN, hashes it for storage and compares later tries with the stored text. con_sal
 * writes the new form and leer takes it apart again, so the limits in leer must keep accepting
 * what con_sal produces. coincide goes through leer first and then repeats the hash that the
 * stored form calls for. Intentos is separate: the caller reports each result to it and asks
 * espera before the next try.
 */
#include "perfiles/pin.h"

#include "texto/hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace pin {

namespace {

// Every device of a household hashed PINs of the older form with this same prefix.
constexpr std::string_view PREFIJO_ANTIGUO = "kuvo-pin-1|";

bool blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view recortar(std::string_view s) {
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return s;
}

// Takes lower-case digits only; an odd length or any other character gives none. "3f" becomes the
// single byte 3 * 16 + 15 = 63.
std::optional<std::string> de_hex(std::string_view h) {
  if (h.size() % 2 != 0) return std::nullopt;
  std::string r;
  r.reserve(h.size() / 2);
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < h.size(); i += 2) {
    const int a = val(h[i]), b = val(h[i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    r.push_back(static_cast<char>(a * 16 + b));
  }
  return r;
}

std::string derivar(std::string_view p, std::string_view sal, int iteraciones, std::size_t largo) {
  std::string out(largo, '\0');
  if (PKCS5_PBKDF2_HMAC(p.data(), static_cast<int>(p.size()), reinterpret_cast<const unsigned char*>(sal.data()),
                        static_cast<int>(sal.size()), iteraciones, EVP_sha256(), static_cast<int>(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2");
  return out;
}

// The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
bool iguales(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// The result stays text, so leading zeros survive: " 0042 " gives "0042".
std::optional<std::string> aceptar(std::string_view texto) {
  const std::string_view t = recortar(texto);
  if (t.size() != 4 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::string(t);
}

// Does not check its arguments: leer refuses the text when iteraciones is outside 1000 to
// 2,000,000 or the salt is outside 8 to 64 bytes. The 32 bytes asked of derivar are the hash
// length leer requires.
std::string con_sal(std::string_view p, std::string_view sal, int iteraciones) {
  return std::string(ETIQUETA) + "$" + std::to_string(iteraciones) + "$" + texto::hex(sal) + "$" +
         texto::hex(derivar(p, sal, iteraciones, 32));
}

std::string nuevo(std::string_view p) {
  std::string sal(SAL, '\0');
  // A failed random source throws, so no PIN is stored with the all-zero salt the string starts
  // with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), static_cast<int>(sal.size())) != 1)
    throw std::runtime_error("sin azar para el PIN");
  return con_sal(p, sal);
}

std::string antiguo(std::string_view p) {
  const std::string t = std::string(PREFIJO_ANTIGUO) + std::string(p);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(t.data(), t.size(), md, &n, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256");
  return texto::hex(md, n);
}

Guardado leer(std::string_view g) {
  Guardado r;
  if (g.empty()) return r;
  // Set before the checks, so each early return below reports invalida; only an empty text stays
  // ninguna.
  r.forma = Forma::invalida;
  // Length alone tells the forms apart: the shortest valid new form has 13 + 4 + 16 + 64
  // characters and three separators, 100 in all.
  if (g.size() == 64) {
    if (auto h = de_hex(g)) {
      r.forma = Forma::antigua;
      r.hash = *h;
    }
    return r;
  }
  // etiqueta$iteraciones$sal$hash
  std::string_view partes[4];
  std::string_view resto = g;
  for (int i = 0; i < 4; ++i) {
    const auto k = resto.find('$');
    if (i < 3 && k == std::string_view::npos) return r;
    // The last part takes all that remains, so an extra '$' ends up in the hash and de_hex refuses
    // it.
    partes[i] = i < 3 ? resto.substr(0, k) : resto;
    if (i < 3) resto.remove_prefix(k + 1);
  }
  // Seven digits are enough for the upper limit of 2,000,000 and cannot overflow an int.
  if (partes[0] != ETIQUETA || partes[1].empty() || partes[1].size() > 7) return r;
  int it = 0;
  const auto [fin, ec] = std::from_chars(partes[1].data(), partes[1].data() + partes[1].size(), it);
  // A stored count outside this range is no value this program writes: refused rather than
  // spending minutes (or nothing) on a check.
  if (ec != std::errc() || fin != partes[1].data() + partes[1].size() || it < 1000 || it > 2'000'000) return r;
  auto sal = de_hex(partes[2]);
  auto hash = de_hex(partes[3]);
  if (!sal || !hash || sal->size() < 8 || sal->size() > 64 || hash->size() != 32) return r;
  r.forma = Forma::nueva;
  r.iteraciones = it;
  r.sal = std::move(*sal);
  r.hash = std::move(*hash);
  return r;
}

bool coincide(std::string_view p, std::string_view guardado) {
  const Guardado g = leer(guardado);
  switch (g.forma) {
    case Forma::antigua: return iguales(*de_hex(antiguo(p)), g.hash);
    // Uses the stored iteration count, not ITERACIONES, so PINs saved with another count still
    // match.
    case Forma::nueva: return iguales(derivar(p, g.sal, g.iteraciones, g.hash.size()), g.hash);
    default: return false;
  }
}

bool es_antiguo(std::string_view guardado) { return leer(guardado).forma == Forma::antigua; }

double Intentos::espera(double ahora) const { return hasta > ahora ? hasta - ahora : 0; }

// Failures 1 and 2 cost nothing; 3 waits 30 s, 4 waits 60, 7 waits 480, and 8 would be 960 but is
// cut to 900. The count outlives the wait, so a wrong PIN after it waits longer still.
void Intentos::fallo(double ahora) {
  ++fallos;
  if (fallos < LIBRES) return;
  const int extra = std::min(fallos - LIBRES, 10);
  hasta = ahora + std::min(ESPERA_BASE_S * std::pow(2.0, extra), ESPERA_MAX_S);
}

// Each field stands alone: one that is absent or of the wrong type stays 0 while the other is
// still read.
Intentos Intentos::de_json(const nlohmann::ordered_json& v) {
  Intentos r;
  if (!v.is_object()) return r;
  if (auto f = v.find("fallos"); f != v.end() && f->is_number_integer()) r.fallos = std::clamp(f->get<int>(), 0, 1000);
  if (auto h = v.find("hasta"); h != v.end() && h->is_number() && std::isfinite(h->get<double>()))
    r.hasta = h->get<double>();
  return r;
}

nlohmann::ordered_json Intentos::a_json() const { return {{"fallos", fallos}, {"hasta", hasta}}; }

}  // namespace pin
