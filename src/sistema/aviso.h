// The notice process ("--aviso" and its data): one reminder notice, then the exit status.
//
// The data is the compact JSON {"ev","h","k","f"} (event text cut to 120 characters, hour to
// 5, key to 300) in Base64url without padding, so it is one plain command-line word. The
// process shows nothing when the main program runs (it gives its own notice), nor when it
// starts more than 20 minutes after the notice's time (a timer fired late, after a sleep);
// else one notice window. "Ver canales" starts the program with "--abrir-evento" and the
// key, which a running copy receives through the single-instance hand-off.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tareas {
struct EntradaPlanTareas;
}

namespace aviso {

inline constexpr int SEGUNDOS = 60;
inline constexpr double TARDE_MAX_S = 20 * 60;
// Test-only: the seconds a notice stays up, in place of SEGUNDOS.
inline constexpr const char* SEGUNDOS_DE_PRUEBA = "KUVO_PRUEBA_AVISO_SEG";

struct DatosAviso {
  std::string ev;  // the match's event text
  std::string h;   // "HH:MM", Chile time
  std::string k;   // the reminder key
  long long f = 0; // minutes left: 10 or 0
};

std::string codificar(const DatosAviso& d);
std::string codificar(const tareas::EntradaPlanTareas& e);

// The notice carried by the Base64url text after "--aviso"; nullopt when it holds none.
std::optional<DatosAviso> decodificar(std::string_view texto);

// Title and subtitle of the notice.
std::pair<std::string, std::string> textos(const DatosAviso& d);

// Whether the notice comes more than 20 minutes after its time (the key's start less "f"
// minutes), on the program's Chile clock. A key that does not read is never late.
bool tarde(const DatosAviso& d, double ahora_ts);

// This program's executable followed by `argumentos`.
std::vector<std::string> comando_app(const std::vector<std::string>& argumentos);
// Starts the program for the match (alone when `clave` is empty); never throws.
void lanzar_app(const std::string& clave);

// The window: returns "ver", "cerrar" or "tiempo" once it has closed.
using Mostrar = std::function<std::string(const DatosAviso&, int segundos)>;

// The notice process: 1 when the data is missing or unusable (or the window fails), else 0.
// Without `mostrar` the notice counts as shown and closed. Never throws.
int main(const std::vector<std::string>& argv, const Mostrar& mostrar = {});

}  // namespace aviso
