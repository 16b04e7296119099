// Test media of the fake Xtream panel, made by ffmpeg the first time they are asked for and kept
// in memory for the rest of the process; the test programs also keep them on disk in the build
// tree, so that each of them makes them once and not once per test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fakes::medios {

inline constexpr int SEGUNDOS_VIVO = 8;       // the live loop
inline constexpr int SEGUNDOS_PELICULA = 30;  // films and episodes: long enough to resume past 15 s
inline constexpr int SEGUNDOS_SEGMENTO = 2;   // HLS
inline constexpr int SEGUNDOS_LARGA = 90;     // the long film: a cut 20 s in is far from its end
inline constexpr std::size_t PAQUETE_TS = 188;

struct Segmento {
  double segundos = 0;
  std::string datos;
};

struct Medios {
  std::string vivo_ts;  // H.264 + AAC in MPEG-TS, a keyframe every second, exactly SEGUNDOS_VIVO long
  std::string mp4;
  std::string mkv;
  std::vector<Segmento> hls;  // the live loop cut into segments
  // Per PID, how far one pass over the loop moves its continuity counter.
  using Contadores = std::array<std::uint8_t, 8192>;
  Contadores cc_vivo{};
  Contadores cc_hls{};
};

// Makes pass number `vuelta` of the live loop follow the previous pass as one stream: timestamps
// (PCR, PTS, DTS) move on by the loop's length and continuity counters go on counting, so
// players neither stall nor drop packets at the wrap. `paquetes` starts on a packet boundary; a
// trailing partial packet is left as it is.
void continuar_ts(std::string& paquetes, const Medios::Contadores& cc, std::uint64_t vuelta);

// How the media of medios() are made; set before its first call, else the defaults hold.
struct Forma {
  int segundos_pelicula = SEGUNDOS_PELICULA;  // films and episodes
  int cuadros = 25;                           // frames per second (a keyframe every second)
  int kbps = 300;                             // video bit rate
  // Not empty: the media are kept there, in a folder named by the form, made once (written
  // whole, then renamed into place) and read back by every later process. Empty: the folder
  // named by $KUVO_MEDIOS_PRUEBA if set, else none.
  std::filesystem::path cache;
};
// False once medios() has made its media: the form can no longer change.
bool formar(const Forma& f);
// The length of the films and episodes that medios() serves.
int segundos_pelicula();

// Throw std::runtime_error when ffmpeg is missing or fails (and again at the next call).
const Medios& medios();
// The long film (MP4, SEGUNDOS_LARGA), made at its first call; throws as medios() does.
const std::string& pelicula_larga();
// The short film with two audio tracks, tagged Spanish then English (MP4 and MKV); made at its
// first call, throws as medios() does.
struct DosAudios {
  std::string mp4, mkv;
};
const DosAudios& pelicula_dos_audios();
// A poster (200 × 300) or a channel logo (200 × 200) in one of a few colours.
const std::string& cartel(bool logo, unsigned color);

}  // namespace fakes::medios
