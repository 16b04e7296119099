// Which of libVLC's video outputs the player asks for, by the OpenGL renderer of the display.
// A software renderer (Mesa's llvmpipe, softpipe, swrast: no graphics driver, as in virtual
// machines, remote desktops and old laptops) draws each picture on the processor, where
// libVLC's plain X11 output costs about half; a graphics card keeps libVLC's own choice.
// Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace salida_video {

// Whether the renderer string (GL_RENDERER) names a software rasteriser.
bool es_software(std::string_view renderizador);

// The libVLC options choosing the output: for a software renderer, no OpenGL provider, so that
// libVLC takes its X11 output (a player drawn into a window of ours forgets the instance's
// output, not its GL providers); none for a hardware renderer or an unknown one.
std::vector<std::string> opciones(const std::optional<std::string>& renderizador);

// Whether the instance made with `o` draws through libVLC's X11 output: no OpenGL provider
// left, or that output named. It draws into a window of its own inside ours, which goes with
// the stop, and the picture with it.
bool por_x11(const std::vector<std::string>& o);

}  // namespace salida_video
