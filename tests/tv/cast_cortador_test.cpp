/*
 * Builds MPEG transport stream packets by hand and checks how Cortador cuts them into segments and
 * lists them as an HLS playlist. Packets come from paquete, on which pat, pmt and video rest, and
 * flujo strings these into a stream with a PCR on each video packet. The cutter gets time from two
 * sources, the PCR in the data and the clock given to alimentar, and several tests hold one still
 * to see the other at work. With its default limits it cuts at a key packet from 4 s on and at 6 s
 * without one.
 */
#include "tv/cast_cortador.h"

#include "fakes/xtream_falso_medios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace std::string_literals;

namespace {

using cast_casa::Cortador;
using cast_casa::info_paquete;
using cast_casa::InfoPaquete;
using cast_casa::PAQUETE_TS;

constexpr int PID_PMT = 0x100;
constexpr int PID_VIDEO = 0x101;
constexpr int PID_AUDIO = 0x102;

// Byte 1 holds the unit start flag and the top five PID bits, byte 2 the rest: PID 0x101 with pusi
// gives 47 41 01. The 0xFF fill pads whatever the payload leaves, and a longer payload is cut.
std::string paquete(int pid, bool pusi, std::string carga, std::string adaptacion = {}) {
  std::string p(PAQUETE_TS, '\xFF');
  p[0] = 0x47;
  p[1] = static_cast<char>((pusi ? 0x40 : 0) | (pid >> 8));
  p[2] = static_cast<char>(pid & 0xFF);
  p[3] = static_cast<char>(adaptacion.empty() ? 0x10 : 0x30);
  std::size_t i = 4;
  if (!adaptacion.empty()) {
    // The length does not count itself, so the payload starts at 5 plus the size: a key packet
    // with a PCR has 7 bytes here and its payload at 12. Over 183 bytes the packet would outgrow
    // its fixed size.
    p[4] = static_cast<char>(adaptacion.size());
    p.replace(5, adaptacion.size(), adaptacion);
    i = 5 + adaptacion.size();
  }
  p.replace(i, std::min(carga.size(), PAQUETE_TS - i), carga.substr(0, PAQUETE_TS - i));
  return p;
}

std::string u16(int v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

std::string pat(std::vector<std::pair<int, int>> programas = {{1, PID_PMT}}) {
  // The s suffix is needed because a plain literal would end at its first zero byte.
  std::string s = "\x00\x00"s;  // pointer field, table_id
  // The section length counts five header bytes, four per programme and four of checksum: 13 for
  // one programme. CRC! is not a computed checksum, so these tables work just while the readers do
  // not verify it.
  s += u16(0xB000 | static_cast<int>(5 + 4 * programas.size() + 4)) + "\x00\x01\xC1\x00\x00"s;
  for (auto [n, pid] : programas) s += u16(n) + u16(0xE000 | pid);
  return paquete(0, true, s + "CRC!");
}

// Audio is listed before video by default, so the reader must choose by stream type and not by
// position.
std::string pmt(std::vector<std::pair<int, int>> flujos = {{0x0F, PID_AUDIO}, {0x1B, PID_VIDEO}}) {
  std::string e;
  for (auto [tipo, pid] : flujos) e += std::string(1, static_cast<char>(tipo)) + u16(0xE000 | pid) + u16(0xF000);
  std::string s = "\x00\x02"s + u16(0xB000 | static_cast<int>(9 + e.size() + 4)) + "\x00\x01\xC1\x00\x00"s +
                  u16(0xE000 | PID_VIDEO) + u16(0xF000) + e;
  return paquete(PID_PMT, true, s + "CRC!");
}

std::string pcr_bytes(double s) {
  // The 33-bit base counts at 90 kHz, and its lowest bit goes alone into the fifth byte, above six
  // reserved bits. For 1 s the base is 90000 and the bytes are 00 00 AF C8 7E 00; adding 0.5
  // rounds instead of truncating.
  const auto base = static_cast<std::uint64_t>(s * 90000 + 0.5);
  return {static_cast<char>(base >> 25), static_cast<char>(base >> 17), static_cast<char>(base >> 9),
          static_cast<char>(base >> 1), static_cast<char>((base & 1) << 7 | 0x7E), 0};
}

// A video packet; `clave` starts an access unit with the random access flag.
std::string video(bool clave, std::optional<double> pcr = std::nullopt, bool pusi = false) {
  std::string a;
  if (clave || pcr) a = std::string(1, static_cast<char>((clave ? 0x40 : 0) | (pcr ? 0x10 : 0))) + (pcr ? pcr_bytes(*pcr) : "");
  return paquete(PID_VIDEO, clave || pusi, "\x00\x00\x01\xE0"s, a);
}

TEST(MpegTs, CabeceraDePaquete) {
  struct Caso {
    std::string pkt;
    InfoPaquete esperado;
  };
  // The audio case has the PCR flag set but only five of its six bytes, so the PCR is ignored
  // while the random access flag still counts.
  const std::vector<Caso> casos = {
      {video(true, 12.5), {PID_VIDEO, true, true, 12.5}},
      {video(false, 3.0), {PID_VIDEO, false, false, 3.0}},
      {video(false), {PID_VIDEO, false, false, std::nullopt}},
      {paquete(PID_AUDIO, true, "", "\x50" + pcr_bytes(1).substr(0, 5)), {PID_AUDIO, true, true, std::nullopt}},  // length 6
      {paquete(0x1FFF, false, ""), {0x1FFF, false, false, std::nullopt}},
  };
  for (const auto& c : casos) EXPECT_EQ(info_paquete(c.pkt), c.esperado);
  std::string sin_campo = video(true);
  // Byte 5 still holds 0x40, but with a length of zero it is payload and must not be read as
  // flags.
  sin_campo[4] = 0;  // adaptation field of length 0
  EXPECT_FALSE(info_paquete(sin_campo).ra);
}

TEST(MpegTs, TablasPatYPmt) {
  EXPECT_EQ(cast_casa::leer_pat(pat()), PID_PMT);
  // Programme 0 points at the network table and not at a PMT, so it is skipped, even when it is
  // the only entry.
  EXPECT_EQ(cast_casa::leer_pat(pat({{0, 0x10}, {3, 0x200}})), 0x200);
  EXPECT_EQ(cast_casa::leer_pat(pat({{0, 0x10}})), std::nullopt);
  EXPECT_EQ(cast_casa::leer_pmt(pmt()), PID_VIDEO);
  EXPECT_EQ(cast_casa::leer_pmt(pmt({{0x0F, 0x30}, {0x24, 0x31}})), 0x31);
  EXPECT_EQ(cast_casa::leer_pmt(pmt({{0x01, 0x30}, {0x03, 0x31}})), std::nullopt);  // MPEG-1 video does not count
  std::string puntero = pat();
  // The section starts at 5 plus the pointer: 5 + 183 = 188, one past the last byte.
  puntero[4] = static_cast<char>(183);  // the pointer field sends the section past the packet
  EXPECT_THROW(cast_casa::leer_pat(puntero), cast_casa::ErrorTabla);
  std::string adaptacion = pmt();
  adaptacion[3] = 0x30;
  // Here the payload starts at byte 185, and its three bytes cannot hold the pointer and the
  // section's first three bytes.
  adaptacion[4] = static_cast<char>(180);
  EXPECT_THROW(cast_casa::leer_pmt(adaptacion), cast_casa::ErrorTabla);
}

// Video at 10 packets a second of stream time, a PCR on every packet, key packets where asked.
std::string flujo(double segundos, const std::vector<double>& claves, double t0 = 0) {
  std::string r = pat() + pmt();
  for (int i = 0; i <= static_cast<int>(segundos * 10); ++i) {
    const double t = t0 + i / 10.0;
    // The tolerance is needed because the key times and t are computed by different sums. A key
    // that falls between two packets marks none.
    const bool clave = std::any_of(claves.begin(), claves.end(), [&](double k) { return std::abs(k - t) < 1e-6; });
    r += video(clave, t);
    // Tables are repeated once every ten video packets, so they also land inside segments, where
    // the cutter must drop them.
    if (i % 10 == 0) r += pat() + pmt();
  }
  return r;
}

std::vector<double> duraciones(const Cortador& c) {
  std::vector<double> r;
  for (const auto& s : c.segmentos()) r.push_back(std::round(s.duracion * 100) / 100);
  return r;
}

TEST(MpegTs, CortesPorClaveYPorMaximo) {
  struct Caso {
    const char* nombre;
    std::vector<double> claves;
    std::vector<double> esperado;
  };
  // Second case: the key at 3.9 s is under the 4 s minimum, so the cut waits for 4.1; with no keys
  // left the 6 s maximum cuts twice and the last 4.4 s stay open. Third case: the maximum cuts at
  // 6 s, then the key at 10 s ends a segment of 4.
  const std::vector<Caso> casos = {
      {"cada 4.5 s", {0, 4.5, 9, 13.5, 18}, {4.5, 4.5, 4.5, 4.5}},
      {"a los 3.9 s no corta", {0, 3.9, 4.1}, {4.1, 6, 6}},
      {"cada 10 s", {0, 10, 20}, {6, 4, 6, 4}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Cortador cor;
    // The clock stays at 100, so these lengths can come from the PCR alone.
    cor.alimentar(flujo(20.5, c.claves), 100.0);
    EXPECT_EQ(duraciones(cor), c.esperado);
    for (const auto& s : cor.segmentos()) {
      ASSERT_EQ(s.datos->size() % PAQUETE_TS, 0u);
      EXPECT_EQ(s.datos->substr(0, 2 * PAQUETE_TS), pat() + pmt());
      for (std::size_t i = 2 * PAQUETE_TS; i < s.datos->size(); i += PAQUETE_TS) {
        const int pid = info_paquete(std::string_view(*s.datos).substr(i, PAQUETE_TS)).pid;
        EXPECT_TRUE(pid != 0 && pid != PID_PMT);
      }
    }
  }
  Cortador cor;
  cor.alimentar(flujo(20.5, {0, 4.5, 9, 13.5, 18}), 100.0);
  // The first packet after the tables is the key one, so a player can start decoding at the
  // segment's beginning.
  const auto primero = cor.segmentos().at(0);
  EXPECT_TRUE(info_paquete(std::string_view(*primero.datos).substr(2 * PAQUETE_TS, PAQUETE_TS)).ra);
}

// Keys exactly 2.000 s apart at PCR values whose difference in seconds falls just short of 4
// (8.7 - 4.7 < 4 as doubles): every segment is 4 s, and the playlist's target never changes.
TEST(MpegTs, ClavesExactasYDuracionObjetivoFija) {
  struct Caso {
    const char* nombre;
    double t0;
  };
  const std::vector<Caso> casos = {{"desde 0", 0.0}, {"desde 0.7", 0.7}, {"desde 4.7", 4.7}, {"desde 1000.3", 1000.3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<double> claves;
    // Without some tolerance a key at just under 4 s would be passed over and the next one, at 6
    // s, would cut instead.
    for (int i = 0; i <= 20; ++i) claves.push_back(c.t0 + i * 2.0);
    const std::string s = flujo(40.5, claves, c.t0);
    Cortador cor;
    std::set<std::string> objetivos;
    for (std::size_t pos = 0; pos < s.size(); pos += PAQUETE_TS) {
      cor.alimentar(std::string_view(s).substr(pos, PAQUETE_TS), 0.0);
      if (const auto l = cor.lista()) objetivos.insert(l->substr(0, l->find("#EXT-X-MEDIA-SEQUENCE")));
    }
    // This compares all segments because 40.5 s finish ten, as many as the cutter holds. A longer
    // stream would drop the oldest and the sizes would differ.
    EXPECT_EQ(duraciones(cor), std::vector<double>(cor.terminados(), 4.0));
    EXPECT_GE(cor.terminados(), 9u);
    EXPECT_EQ(objetivos, (std::set<std::string>{"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n"}));
  }
  // A segment forced long by a stalled PCR is listed no longer than the target.
  Cortador detenido;
  detenido.alimentar(pat() + pmt() + video(true, 5.0), 0.0);
  for (int i = 1; i <= 800; ++i) detenido.alimentar(video(false, 5.0), i * 0.1);
  const auto l = detenido.lista();
  ASSERT_TRUE(l);
  EXPECT_NE(l->find("#EXT-X-TARGETDURATION:6\n"), std::string::npos);
  EXPECT_EQ(l->find("#EXTINF:12"), std::string::npos);
  EXPECT_NE(l->find("#EXTINF:6.000,"), std::string::npos);
}

TEST(MpegTs, ListaYSegmentosGuardados) {
  Cortador cor;
  EXPECT_EQ(cor.lista(), std::nullopt);
  std::vector<double> claves;
  for (int i = 0; i <= 16; ++i) claves.push_back(i * 4.0);
  const std::string s = flujo(16 * 4.0 + 0.5, claves);
  // Fed packet by packet, the playlist shows up at the third finished segment.
  std::size_t pos = 0;
  for (; pos < s.size() && cor.terminados() < 3; pos += PAQUETE_TS) {
    EXPECT_EQ(cor.lista().has_value(), cor.terminados() >= 3);
    cor.alimentar(std::string_view(s).substr(pos, PAQUETE_TS), 0.0);
  }
  // The two newest finished segments are left out, so with three finished just s0 is listed.
  EXPECT_EQ(cor.lista("http://x/"), "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                    "#EXTINF:4.000,\nhttp://x/s0.ts\n");
  cor.alimentar(std::string_view(s).substr(pos), 0.0);
  // Sixteen segments are finished, ten held and five listed, 9 to 13. Segments 6 to 8 have left
  // the playlist but can still be fetched by a client that read an earlier one.
  ASSERT_EQ(cor.segmentos().back().seq, 15u);  // segments 6 to 15 held
  EXPECT_EQ(cor.lista(), "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:9\n"
                         "#EXTINF:4.000,\ns9.ts\n#EXTINF:4.000,\ns10.ts\n#EXTINF:4.000,\ns11.ts\n"
                         "#EXTINF:4.000,\ns12.ts\n#EXTINF:4.000,\ns13.ts\n");
  EXPECT_EQ(cor.segmento(5), nullptr);
  ASSERT_NE(cor.segmento(6), nullptr);
  EXPECT_EQ(cor.segmento(15), cor.segmentos().back().datos);
}

TEST(MpegTs, BasuraYPaquetesPartidos) {
  const std::string s = flujo(13, {0, 4, 8, 12});
  Cortador entero;
  entero.alimentar(s, 0.0);
  ASSERT_EQ(entero.terminados(), 3u);

  Cortador con_basura;
  con_basura.alimentar("basura sin sincronía\n", 0.0);
  // Two stray bytes before each packet make the cutter find the sync byte again every time.
  for (std::size_t i = 0; i < s.size(); i += PAQUETE_TS) con_basura.alimentar("zz" + s.substr(i, PAQUETE_TS), 0.0);
  Cortador sin_sync;
  sin_sync.alimentar(std::string(500, 'x'), 0.0);
  sin_sync.alimentar(s, 0.0);
  for (const Cortador* c : {&con_basura, &sin_sync}) {
    ASSERT_EQ(c->terminados(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(*c->segmentos()[i].datos, *entero.segmentos()[i].datos);
  }
}

// The real thing: ffmpeg's H.264 + AAC, fed one byte at a time, gives the segments it gives
// whole; with its random access flags wiped, the key frames themselves mark the same cuts.
TEST(MpegTs, FlujoRealByteAByteYSinBanderas) {
  const std::string& ts = fakes::medios::medios().vivo_ts;
  Cortador entero(0.9, 3.0, 100);
  entero.alimentar(ts, 0.0);
  ASSERT_GE(entero.terminados(), 6u);

  Cortador byte_a_byte(0.9, 3.0, 100);
  for (char c : ts) byte_a_byte.alimentar(std::string_view(&c, 1), 0.0);

  std::string sin_banderas = ts;
  int borradas = 0;
  // Byte 5 holds flags only when byte 3 announces an adaptation field and its length is not zero;
  // clearing the bit elsewhere would damage the video data.
  for (std::size_t i = 0; i + PAQUETE_TS <= sin_banderas.size(); i += PAQUETE_TS)
    if ((sin_banderas[i + 3] & 0x20) && sin_banderas[i + 4] != 0 && (sin_banderas[i + 5] & 0x40)) {
      sin_banderas[i + 5] = static_cast<char>(sin_banderas[i + 5] & ~0x40);
      ++borradas;
    }
  ASSERT_GT(borradas, 0);
  Cortador sin_ra(0.9, 3.0, 100);
  sin_ra.alimentar(sin_banderas, 0.0);

  const auto a = entero.segmentos();
  for (const Cortador* c : {&byte_a_byte, &sin_ra}) {
    const auto b = c->segmentos();
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(b[i].seq, a[i].seq);
      EXPECT_DOUBLE_EQ(b[i].duracion, a[i].duracion);
      // Only sizes are compared here, since the segments of sin_ra differ from those of entero in
      // the wiped flag bits.
      EXPECT_EQ(b[i].datos->size(), a[i].datos->size());
    }
  }
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(*byte_a_byte.segmentos()[i].datos, *a[i].datos);
  for (const auto& s : a) EXPECT_NEAR(s.duracion, 1.0, 0.05);
}

TEST(MpegTs, SegmentosAcotadosConPcrDetenidoOSinPcr) {
  // The PCR stops: the clock closes the segment at twice the maximum.
  Cortador detenido;
  detenido.alimentar(pat() + pmt() + video(true, 5.0), 0.0);
  for (int i = 1; i <= 200; ++i) detenido.alimentar(video(false, 5.0), i * 0.1);
  ASSERT_GE(detenido.terminados(), 1u);
  EXPECT_NEAR(detenido.segmentos()[0].duracion, 12.0, 1e-9);

  // Without any clock movement either, the size closes it.
  Cortador grande;
  grande.alimentar(pat() + pmt() + video(true), 0.0);
  std::string mucho;
  for (std::size_t i = 0; i < 1000; ++i) mucho += video(false);
  // The loop feeds at least one block and less than two beyond the cap, so the segment is closed
  // once.
  for (std::size_t n = 0; n * mucho.size() < cast_casa::TOPE_SEGMENTO + mucho.size(); ++n) grande.alimentar(mucho, 0.0);
  ASSERT_EQ(grande.terminados(), 1u);
  EXPECT_LE(grande.segmentos()[0].datos->size(), cast_casa::TOPE_SEGMENTO);

  // No PCR at all: every length comes from the clock given.
  Cortador sin_pcr;
  sin_pcr.alimentar(pat() + pmt() + video(true), 10.0);
  sin_pcr.alimentar(video(false), 13.0);
  sin_pcr.alimentar(video(true), 14.5);
  // This key comes 0.5 s into the new segment, under the minimum, and so closes nothing.
  sin_pcr.alimentar(video(true), 15.0);
  EXPECT_EQ(duraciones(sin_pcr), std::vector<double>{4.5});

  // A PCR that goes back switches that segment to the clock.
  Cortador atras;
  atras.alimentar(pat() + pmt() + video(true, 100.0), 0.0);
  atras.alimentar(video(false, 50.0), 3.0);
  // Neither 50 nor 51 can be measured from 100, so the length is the clock's 4.25 s.
  atras.alimentar(video(true, 51.0), 4.25);
  EXPECT_EQ(duraciones(atras), std::vector<double>{4.25});
}

TEST(MpegTs, TablasMalasOContinuacionesNoSonCabeceras) {
  std::string mala = pat();
  mala[4] = static_cast<char>(183);
  std::string continuacion = paquete(0, false, "\x00\x00\x00\x00"s);  // PAT bytes without a section start
  Cortador c;
  c.alimentar(pat() + pmt() + video(true, 0.0), 0.0);
  c.alimentar(mala + continuacion + paquete(PID_PMT, false, "xx"), 0.0);
  // 25 packets a second for 5 s with a key each second: the key at 4 s makes the one cut.
  for (int i = 1; i <= 25 * 5; ++i) c.alimentar(video(i % 25 == 0, i / 25.0), 0.0);
  ASSERT_EQ(c.terminados(), 1u);
  EXPECT_EQ(c.segmentos()[0].datos->substr(0, 2 * PAQUETE_TS), pat() + pmt());
  EXPECT_EQ(c.segmento(0)->find(mala), std::string::npos);
}

}  // namespace
