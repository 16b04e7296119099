#include "plataforma/sonido.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "soporte/carpeta_temporal.h"

namespace {

void le(std::ofstream& f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>(v >> (8 * i) & 0xFF));
}

// 50 ms of silence, 16-bit mono PCM at 8 kHz.
void escribir_wav(const std::filesystem::path& ruta) {
  const std::uint32_t muestras = 400, datos = muestras * 2;
  std::ofstream f(ruta, std::ios::binary);
  f << "RIFF";
  le(f, 36 + datos, 4);
  f << "WAVEfmt ";
  le(f, 16, 4), le(f, 1, 2), le(f, 1, 2), le(f, 8000, 4), le(f, 16000, 4), le(f, 2, 2), le(f, 16, 2);
  f << "data";
  le(f, datos, 4);
  for (std::uint32_t i = 0; i < datos; ++i) f.put(0);
}

// There is no sound server here: every call must come back quietly, one after another.
TEST(Sonido, SinServidorNadaFalla) {
  CarpetaTemporal t;
  escribir_wav(t / "clic.wav");
  std::ofstream(t / "roto.wav") << "no es audio";
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(plataforma::reproducir_sonido(t / "clic.wav"));
    EXPECT_NO_THROW(plataforma::reproducir_sonido(t / "roto.wav"));
    EXPECT_NO_THROW(plataforma::reproducir_sonido(t / "no-existe.wav"));
  }
}

}  // namespace
