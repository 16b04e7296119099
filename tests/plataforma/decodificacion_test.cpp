// When VDPAU's library would find a back end for the display, as it looks for one.
#include "plataforma/decodificacion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Decodificacion, VdpauSoloDondeEncuentraSuMotor) {
  struct Caso {
    std::string variable;
    bool dri2;
    std::vector<std::string> motores;
    bool con_motor;
  };
  const std::vector<Caso> casos = {
      {"", false, {}, false},                          // Xvfb, nothing installed
      {"", false, {"radeonsi", "r600"}, false},        // no DRI2: it asks for NVIDIA's
      {"", false, {"nvidia"}, true},                   // NVIDIA's own driver
      {"", true, {"radeonsi"}, true},                  // the server names its driver
      {"", true, {}, false},                           // an Intel card with no back end
      {"va_gl", false, {"va_gl", "nvidia"}, true},     // the variable names one that is there
      {"va_gl", true, {"radeonsi"}, false},            // and one that is not
      {"../x", false, {"nvidia"}, true},               // a name with a slash is ignored
  };
  for (const auto& c : casos)
    EXPECT_EQ(plataforma::vdpau_con_motor(c.variable, c.dri2, c.motores), c.con_motor)
        << "'" << c.variable << "' dri2=" << c.dri2 << " motores=" << c.motores.size();
}

}  // namespace
