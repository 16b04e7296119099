// The notice process ("--aviso" and its data): one reminder notice, then the exit status.
// For now the notice is checked and counted as shown; its window comes later.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aviso {

inline constexpr int SEGUNDOS = 60;

struct DatosAviso {
  std::string ev;  // the match's event text
  std::string h;   // "HH:MM", Chile time
  std::string k;   // the reminder key
  long long f = 0; // minutes left: 10 or 0
};

// The notice carried by the Base64url text after "--aviso"; nullopt when it holds none.
std::optional<DatosAviso> decodificar(std::string_view texto);

// The notice process: 1 when the data is missing or unusable, else 0. Never throws.
int main(const std::vector<std::string>& argv);

}  // namespace aviso
