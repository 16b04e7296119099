// MPEG-TS into live HLS without decoding: the cutter takes the stream's bytes in pieces of any
// size, finds the 188-byte packets (skipping junk up to the next 0x47), and cuts them into
// segments that each begin with the newest PAT and PMT packets, so that a receiver can start
// with any segment.
//
// - The PAT names the PMT (first programme), the PMT names the video stream (first H.264,
//   HEVC, MPEG-2 or MPEG-4 Part 2 entry). Only packets that start a section count as tables; a
//   table that cannot be read is skipped and the older one stays.
// - A key packet starts a video access unit with the random access flag set, or, in streams
//   that never set that flag, with a key frame (IDR or parameter sets, sequence or GOP header,
//   I-VOP) at the start of its payload. The first segment opens at the first key packet once
//   both tables are known; earlier packets are lost.
// - A segment closes at a key packet once it is `objetivo` seconds long, at any packet once it
//   is `maximo` long, and whatever its PCR says once it holds 16 MiB or has been open for
//   2 × `maximo` seconds of the clock. Its length is stream time (PCR) while the PCR moves
//   forward, else clock time. Stream time is compared in whole 90 kHz ticks, so keys exactly
//   `objetivo` apart cut there whatever the PCR's value. Durations are kept between 0.5 s and
//   2 × `maximo`.
// - The playlist's target duration is `maximo` rounded up, the same for the life of the
//   stream (players may not see it change); a longer forced segment is listed at that length.
// - The newest `guardar` segments are held; the playlist lists up to `ventana` of them,
//   leaving out the newest `retener`, so a player never asks for one still being made.
//
// Threads: one thread feeds (`alimentar`); any number may at the same time call `lista`,
// `segmento`, `terminados` and `segmentos`, which see each cut whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cast_casa {

inline constexpr std::size_t PAQUETE_TS = 188;
inline constexpr std::size_t TOPE_SEGMENTO = 16u << 20;

struct InfoPaquete {
  int pid = 0;
  bool pusi = false;           // payload_unit_start_indicator
  bool ra = false;             // random_access_indicator
  std::optional<double> pcr;   // seconds (base / 90000)
  bool operator==(const InfoPaquete&) const = default;
};

// A PAT or PMT whose adaptation field or pointer field leads past the packet.
class ErrorTabla : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `pkt`: 188 bytes starting with 0x47.
InfoPaquete info_paquete(std::string_view pkt);
// PID of the first programme's PMT; none when only programme 0 is listed. Throws ErrorTabla.
std::optional<int> leer_pat(std::string_view pkt);
// PID of the first video stream of the four types; none without one. Throws ErrorTabla.
std::optional<int> leer_pmt(std::string_view pkt);

struct Segmento {
  std::uint64_t seq = 0;
  double duracion = 0;
  std::shared_ptr<const std::string> datos;  // never changes once made
};

class Cortador {
 public:
  explicit Cortador(double objetivo = 4.0, double maximo = 6.0, std::size_t guardar = 10);

  // EXT-X-TARGETDURATION of every playlist of this cutter.
  long long duracion_objetivo() const;

  // The next bytes of the stream. `ahora` (seconds) is the clock for every packet of this
  // call; without it the steady clock is read once.
  void alimentar(std::string_view datos, std::optional<double> ahora = std::nullopt);

  // The live playlist, or none while no more than `retener` segments are finished.
  std::optional<std::string> lista(std::string_view base = "", std::size_t ventana = 5, std::size_t retener = 2) const;
  // The held segment numbered `seq`, or none.
  std::shared_ptr<const std::string> segmento(std::uint64_t seq) const;
  std::size_t terminados() const;  // finished segments held
  std::vector<Segmento> segmentos() const;

 private:
  double _largo(double ahora) const;
  bool _largo_pcr(double segundos) const;  // the PCR moves forward and spans `segundos`
  void _abrir(double ahora);
  void _cerrar_segmento(double duracion);
  bool _es_clave(std::string_view pkt, const InfoPaquete& info) const;

  const double objetivo_;
  const double maximo_;
  const std::size_t guardar_;

  // Owned by the feeding thread.
  std::optional<std::string> pat_;
  std::optional<std::string> pmt_;
  std::optional<int> pid_pmt_;
  std::optional<int> pid_video_;
  int tipo_video_ = 0;  // stream_type of `pid_video_`
  std::optional<std::string> actual_;
  std::optional<std::int64_t> ini_pcr_;  // 90 kHz ticks
  std::optional<std::int64_t> ult_pcr_;
  std::optional<double> ini_reloj_;
  std::string resto_;

  mutable std::mutex cerrojo_;
  std::vector<Segmento> segs_;  // guarded by cerrojo_, oldest first
  std::uint64_t seq_ = 0;       // guarded by cerrojo_
};

}  // namespace cast_casa
