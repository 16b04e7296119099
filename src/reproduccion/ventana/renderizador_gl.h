// The OpenGL renderer of the display, asked once on an X connection of its own through a GL
// library loaded only for the question (the program links none): nothing when the display
// has no GL. UI thread, before the player's library starts.
#pragma once

#include <optional>
#include <string>

namespace renderizador_gl {

std::optional<std::string> nombre();

}  // namespace renderizador_gl
