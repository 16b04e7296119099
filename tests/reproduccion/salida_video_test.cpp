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

}  // namespace
