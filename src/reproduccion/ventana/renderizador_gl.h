// The OpenGL renderer of the display, asked of the helper program kuvotv-renderizador started
// fresh for the question, so that the GL library, its drivers and the compiler they load (tens
// of MB) never stay in the program. UI thread, before the player's library starts.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace renderizador_gl {

inline constexpr std::string_view AYUDANTE = "kuvotv-renderizador";
// Loading the driver and its compiler takes well under a second; a helper past this is stuck.
inline constexpr std::chrono::milliseconds PLAZO{5000};

// How one question went.
struct Respuesta {
  enum class Como { dicho, sin_gl, sin_ayudante, sin_respuesta };
  Como como = Como::sin_ayudante;
  std::optional<std::string> nombre;  // the renderer, when dicho
};

// Asks `ayudante`, waiting at most `plazo`; a helper still running then is killed.
Respuesta preguntar(const std::filesystem::path& ayudante, std::chrono::milliseconds plazo);

// The renderer as the helper beside the program tells it, asked once a run: nothing when the
// display has no GL, or the helper is missing or does not answer in PLAZO (said once in the
// log; the player then keeps libVLC's own choice of output).
std::optional<std::string> nombre();

}  // namespace renderizador_gl
