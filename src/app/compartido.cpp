/*
 * Masks an account's password and user name in a text: limpiar derives the written forms of each
 * credential and reemplazar swaps them for "***", asking delimita where a short one stands alone.
 */
#include "app/compartido.h"

#include "red/http.h"
#include "texto/unicode.h"

#include <array>
#include <cstddef>

namespace app {

namespace {

bool delimita(char c) {
  static constexpr std::string_view LIMITES = " \t\r\n/?&=#:@;,\"'<>()[]{}|\\";
  return LIMITES.find(c) != std::string_view::npos;
}

// Non-overlapping, left to right; with `solo`, only occurrences standing alone.
void reemplazar(std::string& s, std::string_view buscado, bool solo) {
  std::string r;
  std::size_t i = 0;
  bool hubo = false;
  while (true) {
    std::size_t p = s.find(buscado, i);
    // In "tabla ab", "ab" is found at 1 after a "t", so the search resumes at 2 and accepts the
    // one at 6.
    while (solo && p != std::string::npos) {
      const std::size_t fin = p + buscado.size();
      if ((p == 0 || delimita(s[p - 1])) && (fin == s.size() || delimita(s[fin]))) break;
      p = s.find(buscado, p + 1);
    }
    if (p == std::string::npos) break;
    r.append(s, i, p - i);
    r += "***";
    i = p + buscado.size();
    hubo = true;
  }
  if (!hubo) return;
  r.append(s, i, std::string::npos);
  s = std::move(r);
}

}  // namespace

std::string limpiar(std::string_view texto, std::string_view user, std::string_view pwd) {
  std::string s(texto);
  for (std::string_view credencial : {pwd, user}) {
    // An empty search text would match without moving i on, and the loop in reemplazar would never
    // end.
    if (credencial.empty()) continue;
    const bool solo = texto::longitud(credencial) < 3;
    const std::string formulario = red::codificar_url(credencial);
    // The form encoding writes a blank as "+" and a "+" as "%2B", so every "+" was a blank.
    std::string porcentual;
    // "a b+c" arrives as "a+b%2Bc" and becomes "a%20b%2Bc".
    for (char c : formulario) {
      if (c == '+')
        porcentual += "%20";
      else
        porcentual += c;
    }
    for (std::string_view forma : std::array<std::string_view, 3>{credencial, porcentual, formulario})
      reemplazar(s, forma, solo);
  }
  return s;
}

}  // namespace app
