// The live channel's stall watch, without a window or a media library: what one pass of the
// 500 ms playback tick decides for a live channel, and what the two probes armed at the first
// picture decide (nothing decoded at all, sound without picture).
//
// One pass (`vigilar`) runs these steps in order and stops at the first that acts, so at most
// one reconnect comes out of a pass:
//   1. the ladder is connecting: only the no-progress detector is reset;
//   2. while playing: the ladder's recovery is ticked, the opening's first playing instant is
//      kept, and a recovery that has played RECUPERADO_SEG ends with "Reproduciendo: ";
//   3. the ladder stopped this very opening itself (`recon_tok`): nothing else runs;
//   4. a drop (Ended, Error, Stopped) of an opening that has played, held CORTE_SEG;
//   5. no progress of either counter (reconexion::SinProgreso);
//   6. while Playing: frozen clock, unchanged counters, frozen picture, stopped audio (the
//      last only when the player is not muted), each after its time without change;
//   7. buffering without a break: a notice from BUF_AVISO_SEG, a reconnect at BUF_CORTE_SEG.
//
// Time is the caller's monotonic clock in seconds: a wall-clock step would fire a false
// reconnect or blind a detector. A statistics reading that libVLC refuses, or one whose six
// counters are all zero (libVLC without --stats, or a read refused under load), is no reading
// at all: it never counts as "counters unchanged". Plain functions; one owner per Estado.
#pragma once

#include "reproduccion/apertura.h"
#include "reproduccion/reconexion.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vigilante_vivo {

inline constexpr double CONGELADO_SEG = 8;
inline constexpr double SIN_DATOS_SEG = 8;
inline constexpr double IMAGEN_QUIETA_SEG = 8;
inline constexpr double RECUPERADO_SEG = 20;
inline constexpr double CORTE_SEG = 1.5;
inline constexpr double BUF_AVISO_SEG = 8;
inline constexpr double BUF_CORTE_SEG = 12;

// The six media counters of the stream being played, in libVLC's order.
struct Contadores {
  int64_t read_bytes = 0;
  int64_t demux_read_bytes = 0;
  int64_t decoded_video = 0;
  int64_t decoded_audio = 0;
  int64_t displayed_pictures = 0;
  int64_t played_abuffers = 0;
  bool operator==(const Contadores&) const = default;
  bool ceros() const { return *this == Contadores{}; }
  // displayed_pictures is the reliable one; decoded_video stands in while it is 0.
  int64_t imagen() const { return displayed_pictures ? displayed_pictures : decoded_video; }
  int64_t audio() const { return played_abuffers ? played_abuffers : decoded_audio; }
};

// Whether a channel looks like a radio station by its name and category.
bool parece_radio(std::string_view nombre, std::string_view categoria = "");

// A statistics call's answer as a reading: none when refused or all zero.
std::optional<Contadores> lectura(bool aceptada, const Contadores& c);

// What the detector keeps between passes. `buf_desde` is also cleared by the first-picture
// watchdog when a picture arrives.
struct Estado {
  reconexion::SinProgreso sinprog;
  std::optional<int> sp_tok;
  std::optional<int> anduvo_tok;
  double anduvo_desde = 0;
  std::optional<double> corte_desde;
  std::optional<int64_t> cong_t;
  double cong_desde = 0;
  std::optional<Contadores> flujo_ult;
  double flujo_desde = 0;
  std::optional<int64_t> img_ult;
  double img_desde = 0;
  std::optional<int64_t> aud_ult;
  double aud_desde = 0;
  std::optional<double> buf_desde;
};

// One pass's view of the player. The reads that cost are asked only when a step needs them.
struct Pasada {
  double ahora = 0;                     // monotonic seconds
  int64_t ahora_ms = 0;                 // the same instant for the ladder
  std::optional<apertura::Estado> st;   // none: unreadable
  int token_play = 0;
  std::optional<int> recon_tok;         // the opening the ladder stopped itself
  bool error_reproduccion = false;
  reconexion::Maquina* maq = nullptr;   // the ladder of the channel, if any
  std::function<int64_t()> tiempo;      // player time in ms
  std::function<int()> mudo;            // libvlc_audio_get_mute: 0, 1, or -1 unknown
  std::function<std::optional<Contadores>()> flujo;
  std::function<int()> senales;         // how many signals the channel has
};

enum class Accion { nada, reconectar };

struct Salida {
  Accion accion = Accion::nada;
  std::string registro;                 // information line for the log, or ""
  std::optional<std::string> estado;    // status line text
  bool recuperado = false;              // show "Reproduciendo: " and the channel's name
};

// One pass for a live channel. `recuperando` is the window's recovery flag, cleared here when
// the recovery ends.
Salida vigilar(Estado& e, bool& recuperando, const Pasada& p);

// ---- the probes armed at the first picture

inline constexpr std::string_view TXT_SIN_NADA_UNA =
    "Esta señal no está mandando imagen ni sonido · prueba en un rato u otro canal";
inline constexpr std::string_view TXT_SIN_NADA_ESTADO = "La señal no manda imagen ni sonido";
inline constexpr std::string_view TXT_SOLO_AUDIO = "Esta señal llega solo con audio, sin imagen";

// The nothing-decoded probe, from the decoded counters of its look.
struct SinNada {
  enum class Tipo { nada, otra_mirada, cambiar, avisar } tipo = Tipo::nada;
  std::pair<int64_t, int64_t> visto{0, 0};  // otra_mirada: what this look saw
  std::string texto;                        // cambiar: band sub line and status line
};
// `sn`: (k, n) of a guide event's signal; `variantes`: the grouped channel's variants when
// grouping is on (0 otherwise).
SinNada sin_nada(std::optional<std::pair<int64_t, int64_t>> visto, int64_t video, int64_t audio,
                 std::optional<std::pair<int, int>> sn, int variantes);

// The audio-only probe: none when nothing is to be said.
struct SoloAudio {
  std::string sub;
  std::string estado;
  bool con_accion = false;  // a click tries the next signal
};
// `ancho`: the video width of track 0. `ya_avisado`: the channel got the notice this run.
std::optional<SoloAudio> solo_audio(int ancho, const Contadores& c, std::string_view nombre,
                                    std::string_view categoria, bool ya_avisado, std::optional<std::pair<int, int>> sn);

}  // namespace vigilante_vivo
