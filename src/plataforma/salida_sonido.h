// Which audio output the media library plays through. Left to itself, libVLC falls back to
// ALSA's default device where there is no sound server, and on a machine without a free sound
// card (a server, a container, a card held by another program) ALSA then writes its errors to
// stderr for as long as something plays. The choice is made once, before the media library
// starts: the desktop's sound server when one answers, else ALSA when a playback device opens,
// else a silent output.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plataforma {

enum class SalidaSonido { servidor, alsa, muda };

// Where the choice looks. `servidor` is the sound server's address as the environment names it
// (empty when it names none), `socket_servidor` the server's usual socket in the run-time
// folder, `dispositivos` the folder of the sound card's device nodes.
struct LugaresSonido {
  std::string servidor;
  std::filesystem::path socket_servidor;
  std::filesystem::path dispositivos = "/dev/snd";
};

// This session's places.
LugaresSonido lugares_sonido();

// A named server is trusted as named; the socket must accept a connection; a playback device
// (pcmC<card>D<device>p) must open without waiting (a card in use by another program does not).
SalidaSonido elegir_salida_sonido(const LugaresSonido& l);

// The media library's name of the output ("pulse", "alsa", "adummy").
std::string_view modulo_vlc(SalidaSonido s);

// ALSA's library writes its own errors straight to stderr; from here on they are dropped.
// Harmless where the library is absent.
void callar_alsa();

}  // namespace plataforma
