// UI sounds through libcanberra. Silent without a sound server; never throws and never waits
// for the sound.
#pragma once

#include <filesystem>

namespace plataforma {

// Plays a WAV file; a new sound cuts short the one still playing.
void reproducir_sonido(const std::filesystem::path& wav);

}  // namespace plataforma
