#include "reproduccion/salida_video.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Software rasterisers get the X11 output; a graphics card's renderer, or none known, keeps
// libVLC's own choice.
TEST(SalidaVideo, X11SoloConRenderizadorDeSoftware) {
  const struct {
    std::optional<std::string> renderizador;
    bool x11;
  } casos[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"LLVMPIPE (LLVM 12)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false},
      {"", false},
      {std::nullopt, false},
  };
  for (const auto& c : casos) {
    const auto o = salida_video::opciones(c.renderizador);
    const std::vector<std::string> x11 = {"--gl=none", "--gles2=none"};
    EXPECT_EQ(o, c.x11 ? x11 : std::vector<std::string>{}) << c.renderizador.value_or("(ninguno)");
  }
}

// The stop's last picture is held only where libVLC draws through X11; the last of each
// option counts.
TEST(SalidaVideo, PorX11SegunLasOpciones) {
  using V = std::vector<std::string>;
  const struct {
    V o;
    bool x11;
  } casos[] = {
      {{"--gl=none", "--gles2=none"}, true},
      {{"--quiet", "--gl=none", "--aout=adummy", "--gles2=none"}, true},
      {{"--gl=none"}, false},
      {{}, false},
      {{"--vout=xcb_x11"}, true},
      {{"--vout=x11"}, true},
      {{"--gl=none", "--gles2=none", "--vout=gl"}, false},
      {{"--vout=xcb_x11", "--vout=any", "--gl=none", "--gles2=none"}, true},
      {{"--gl=none", "--gles2=none", "--gl=glx"}, false},
  };
  for (const auto& c : casos) {
    std::string t;
    for (const auto& e : c.o) t += e + " ";
    EXPECT_EQ(salida_video::por_x11(c.o), c.x11) << t;
  }
}

}  // namespace
