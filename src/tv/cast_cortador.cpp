/*
 * Cuts a transport stream into self-contained pieces and lists them as a live playlist.
 * `alimentar` drives everything: each packet is parsed, may renew the stored tables or the stream
 * clock, is tested as a key packet, and then either closes the open segment or joins it. The open
 * segment and the parsing state belong to the feeding thread alone. A finished segment moves under
 * the lock into a short list, from which the playlist and the segment lookups take copies or
 * shared pointers.
 */
#include "tv/cast_cortador.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace cast_casa {

namespace {

constexpr char SYNC = 0x47;

// Table parsing reads through this check, so a corrupt length ends in ErrorTabla, which
// `alimentar` catches, instead of a read past the packet.
std::uint8_t b(std::string_view pkt, std::size_t i) {
  if (i >= PAQUETE_TS || i >= pkt.size()) throw ErrorTabla("tabla MPEG-TS fuera del paquete");
  return static_cast<std::uint8_t>(pkt[i]);
}

// Index of a section's table_id: past the adaptation field and the pointer field.
std::size_t inicio_seccion(std::string_view pkt) {
  std::size_t i = 4;
  // With no adaptation field and a pointer of 0 the section starts at byte 5. An adaptation field
  // of length 7 moves the pointer to byte 12 and the section to byte 13.
  if (b(pkt, 3) & 0x20) i += 1 + b(pkt, 4);
  return i + 1 + b(pkt, i);
}

std::size_t fin_entradas(std::string_view pkt, std::size_t i) {
  const std::size_t largo = static_cast<std::size_t>(b(pkt, i + 1) & 0x0F) << 8 | b(pkt, i + 2);
  // The section length counts from the byte after it and includes the four CRC bytes: a start of 5
  // and a length of 13 end the entries at 17. Lengths under 4 cannot underflow, and the end is
  // capped at the packet, so a longer table is read just as far as its first packet goes.
  return std::min(i + 3 + largo - std::min<std::size_t>(largo, 4), PAQUETE_TS);  // without the CRC_32
}

struct Video {
  int pid = 0;
  int tipo = 0;
};

std::optional<Video> leer_video(std::string_view pkt) {
  const std::size_t i = inicio_seccion(pkt);
  const std::size_t fin = fin_entradas(pkt, i);
  const std::size_t info = static_cast<std::size_t>(b(pkt, i + 10) & 0x0F) << 8 | b(pkt, i + 11);
  // Entries begin after the programme descriptors, and each takes 5 bytes plus its own
  // descriptors.
  for (std::size_t j = i + 12 + info; j + 5 <= fin;) {
    const int tipo = b(pkt, j);
    const int pid = (b(pkt, j + 1) & 0x1F) << 8 | b(pkt, j + 2);
    if (tipo == 0x1B || tipo == 0x24 || tipo == 0x02 || tipo == 0x10) return Video{pid, tipo};
    j += 5 + (static_cast<std::size_t>(b(pkt, j + 3) & 0x0F) << 8 | b(pkt, j + 4));
  }
  return std::nullopt;
}

// Whether the PES that starts in this packet opens with a key frame of the given stream type.
bool abre_con_clave(std::string_view pkt, int tipo) {
  const auto u = [&](std::size_t i) { return static_cast<std::uint8_t>(pkt[i]); };
  if (!(u(3) & 0x10)) return false;
  std::size_t i = 4;
  if (u(3) & 0x20) i += 1 + u(4);
  // This lambda does not check bounds, so the 9 fixed bytes of the PES header must fit before its
  // length byte is read.
  if (i + 9 > PAQUETE_TS || u(i) != 0 || u(i + 1) != 0 || u(i + 2) != 1) return false;
  // Searches this one packet for start codes, past the PES header. In H.264 a byte 0x65 gives type
  // 5 and 0x67 type 7; in HEVC 0x26 gives 19. Other units, such as a delimiter, are passed over
  // and the search goes on.
  for (i += 9 + u(i + 8); i + 3 < PAQUETE_TS; ++i) {
    if (u(i) != 0 || u(i + 1) != 0 || u(i + 2) != 1) continue;
    const std::uint8_t c = u(i + 3);
    switch (tipo) {
      case 0x1B:  // H.264: IDR slice or sequence parameter set
        if ((c & 0x1F) == 5 || (c & 0x1F) == 7) return true;
        break;
      case 0x24: {  // HEVC: random access picture or parameter sets
        const int nal = (c >> 1) & 0x3F;
        if ((nal >= 16 && nal <= 21) || nal == 32 || nal == 33) return true;
        break;
      }
      case 0x02:  // MPEG-2: sequence or GOP header
        if (c == 0xB3 || c == 0xB8) return true;
        break;
      case 0x10:  // MPEG-4 Part 2: sequence or group header, or an intra VOP
        if (c == 0xB0 || c == 0xB3 || (c == 0xB6 && i + 4 < PAQUETE_TS && (u(i + 4) >> 6) == 0)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// A steady clock, so changes to the system time do not stretch or shrink segments.
double reloj() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

InfoPaquete info_paquete(std::string_view pkt) {
  const auto u = [&](std::size_t i) { return static_cast<std::uint8_t>(pkt[i]); };
  InfoPaquete r;
  r.pid = (u(1) & 0x1F) << 8 | u(2);
  r.pusi = (u(1) & 0x40) != 0;
  // A zero-length adaptation field has no flags byte. The PCR needs length 7: one byte of flags
  // and six of PCR.
  if ((u(3) & 0x20) && u(4) > 0) {
    r.ra = (u(5) & 0x40) != 0;
    if ((u(5) & 0x10) && u(4) >= 7) {
      // Joins the 33-bit base and leaves out the extension: bytes 00 00 AF C8 00 give 89600 + 400
      // = 90000 ticks, or 1 s.
      const std::uint64_t base = std::uint64_t{u(6)} << 25 | std::uint64_t{u(7)} << 17 | std::uint64_t{u(8)} << 9 |
                                 std::uint64_t{u(9)} << 1 | u(10) >> 7;
      r.pcr = static_cast<double>(base) / 90000.0;
    }
  }
  return r;
}

std::optional<int> leer_pat(std::string_view pkt) {
  const std::size_t i = inicio_seccion(pkt);
  const std::size_t fin = fin_entradas(pkt, i);
  for (std::size_t j = i + 8; j + 4 <= fin; j += 4) {
    const int programa = b(pkt, j) << 8 | b(pkt, j + 1);
    // Programme 0 points to the network table and is skipped. An entry 00 01 E1 00 is programme 1
    // with its PMT on PID 0x100.
    if (programa != 0) return (b(pkt, j + 2) & 0x1F) << 8 | b(pkt, j + 3);
  }
  return std::nullopt;
}

std::optional<int> leer_pmt(std::string_view pkt) {
  const auto v = leer_video(pkt);
  return v ? std::optional(v->pid) : std::nullopt;
}

Cortador::Cortador(double objetivo, double maximo, std::size_t guardar)
    : objetivo_(objetivo), maximo_(maximo), guardar_(guardar) {}

bool Cortador::_es_clave(std::string_view pkt, const InfoPaquete& info) const {
  return info.pusi && pid_video_ && info.pid == *pid_video_ && (info.ra || abre_con_clave(pkt, tipo_video_));
}

namespace {
constexpr std::int64_t TICKS_S = 90000;
// Rounding brings a PCR that passed through seconds as a double back to its whole tick, so 4 s is
// exactly 360000.
std::int64_t a_ticks(double s) { return std::llround(s * TICKS_S); }
}  // namespace

double Cortador::_largo(double ahora) const {
  // When the PCR has jumped back or wrapped below the segment's start, the clock is used instead.
  // Needs an open segment, since `ini_reloj_` is read unchecked.
  if (ini_pcr_ && ult_pcr_ && *ult_pcr_ >= *ini_pcr_) return static_cast<double>(*ult_pcr_ - *ini_pcr_) / TICKS_S;
  return ahora - *ini_reloj_;
}

bool Cortador::_largo_pcr(double segundos) const {
  return ini_pcr_ && ult_pcr_ && *ult_pcr_ >= *ini_pcr_ && *ult_pcr_ - *ini_pcr_ >= a_ticks(segundos);
}

long long Cortador::duracion_objetivo() const {
  // The small subtraction keeps rounding noise just above a whole number from adding a second: 6
  // stays 6, 6.5 gives 7, and 1 is raised to 2.
  return std::max(2LL, static_cast<long long>(std::ceil(maximo_ - 1e-9)));
}

void Cortador::_abrir(double ahora) {
  actual_ = *pat_ + *pmt_;
  // `alimentar` stores a packet's PCR before calling this, so the opening packet's own PCR counts.
  // If none has been seen yet, the whole segment is timed by the clock.
  ini_pcr_ = ult_pcr_;
  ini_reloj_ = ahora;
}

void Cortador::_cerrar_segmento(double duracion) {
  // Takes the bytes out of `actual_` but leaves it set, so `_abrir` must follow to fill it afresh.
  auto datos = std::make_shared<const std::string>(std::move(*actual_));
  std::lock_guard l(cerrojo_);
  segs_.push_back({seq_++, std::clamp(duracion, 0.5, maximo_ * 2), std::move(datos)});
  // Dropping a segment from the list does not free its bytes while a reader still holds the shared
  // pointer.
  if (segs_.size() > guardar_) segs_.erase(segs_.begin(), segs_.end() - static_cast<std::ptrdiff_t>(guardar_));
}

void Cortador::alimentar(std::string_view datos, std::optional<double> ahora) {
  const double t = ahora ? *ahora : reloj();
  std::string buf = std::move(resto_);
  buf.append(datos);
  std::size_t pos = 0;
  while (buf.size() - pos >= PAQUETE_TS) {
    if (buf[pos] != SYNC) {
      // After lost alignment the next 0x47 is taken as a packet start; if none is left, the
      // buffered bytes are discarded.
      const std::size_t s = buf.find(SYNC, pos + 1);
      pos = s == std::string::npos ? buf.size() : s;
      continue;
    }
    const std::string_view pkt(buf.data() + pos, PAQUETE_TS);
    pos += PAQUETE_TS;
    const InfoPaquete info = info_paquete(pkt);

    // Only a packet that starts a section can stand at a segment's head; an unreadable table
    // is skipped and the previous one stays.
    if (info.pid == 0) {
      if (info.pusi) try {
          const auto p = leer_pat(pkt);
          pat_ = std::string(pkt);
          if (p && *p != 0) pid_pmt_ = *p;
        } catch (const ErrorTabla&) {
          // A damaged table: the last good one stays.
        }
    } else if (pid_pmt_ && info.pid == *pid_pmt_) {
      if (info.pusi) try {
          const auto v = leer_video(pkt);
          pmt_ = std::string(pkt);
          if (v && v->pid != 0) {
            pid_video_ = v->pid;
            tipo_video_ = v->tipo;
          }
        } catch (const ErrorTabla&) {
          // A damaged table: the last good one stays.
        }
    }
    if (info.pcr) ult_pcr_ = a_ticks(*info.pcr);
    const bool clave = _es_clave(pkt, info);

    if (!actual_) {
      if (!clave || !pat_ || !pmt_) continue;
      _abrir(t);
    } else {
      const double largo = _largo(t);
      const double abierto = t - *ini_reloj_;
      const auto alcanza = [&](double s) {
        return ini_pcr_ && ult_pcr_ && *ult_pcr_ >= *ini_pcr_ ? _largo_pcr(s) : largo >= s;
      };
      // A PCR that stalls, or a stream of huge packets, must not grow a segment without end.
      const bool forzado = actual_->size() + PAQUETE_TS > TOPE_SEGMENTO || abierto >= maximo_ * 2;
      // The cut comes before the current packet, which then opens the next segment. With the
      // defaults and keys at 0 and 10 s, the first cut falls at 6 s without a key and the next at
      // 10 s on the key, 4 s later.
      if ((clave && alcanza(objetivo_)) || alcanza(maximo_) || forzado) {
        // A forced cut may come from a stalled PCR, so the longer of the two times is used.
        _cerrar_segmento(forzado ? std::max(largo, abierto) : largo);
        _abrir(t);
      }
    }
    // Table packets are left out because `_abrir` already put copies at the head; a table that
    // changes in mid-segment shows up in the next one.
    if (info.pid != 0 && !(pid_pmt_ && info.pid == *pid_pmt_)) actual_->append(pkt);
  }
  // Fewer than 188 bytes remain, kept to be joined with the next piece.
  resto_ = buf.substr(pos);
}

std::optional<std::string> Cortador::lista(std::string_view base, std::size_t ventana, std::size_t retener) const {
  std::vector<Segmento> segs;
  {
    std::lock_guard l(cerrojo_);
    // Copied so that the text is built without holding the lock; the copies share the media bytes.
    segs = segs_;
  }
  if (segs.size() <= retener) return std::nullopt;
  const std::size_t hasta = segs.size() - retener;
  // With 10 held, `retener` 2 and `ventana` 5, positions 3 to 7 are listed. The earlier return
  // keeps the subtraction above from underflowing.
  const std::size_t desde = hasta - std::min(ventana, hasta);
  if (desde == hasta) return std::nullopt;
  const long long objetivo = duracion_objetivo();
  std::string r = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(objetivo) +
                  "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(segs[desde].seq) + "\n";
  for (std::size_t i = desde; i < hasta; ++i) {
    char dur[64];
    // Capped so that no listed duration exceeds the announced target.
    std::snprintf(dur, sizeof dur, "%.3f", std::min(segs[i].duracion, static_cast<double>(objetivo)));
    r += "#EXTINF:" + std::string(dur) + ",\n" + std::string(base) + "s" + std::to_string(segs[i].seq) + ".ts\n";
  }
  return r;
}

// Null for a number already dropped or not yet made.
std::shared_ptr<const std::string> Cortador::segmento(std::uint64_t seq) const {
  std::lock_guard l(cerrojo_);
  for (const auto& s : segs_)
    if (s.seq == seq) return s.datos;
  return nullptr;
}

std::size_t Cortador::terminados() const {
  std::lock_guard l(cerrojo_);
  return segs_.size();
}

std::vector<Segmento> Cortador::segmentos() const {
  std::lock_guard l(cerrojo_);
  return segs_;
}

}  // namespace cast_casa
