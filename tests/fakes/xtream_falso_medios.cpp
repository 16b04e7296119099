#include "fakes/xtream_falso_medios.h"
#include "soporte/carpeta_temporal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fakes::medios {

namespace {

namespace fs = std::filesystem;


std::string leer(const fs::path& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw std::runtime_error("ffmpeg no dejó " + archivo.filename().string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// ffmpeg with fixed arguments, no shell; its messages go to a log file read back on failure.
void ffmpeg(const fs::path& carpeta, const std::vector<std::string>& argumentos) {
  std::vector<std::string> todos = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  todos.insert(todos.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (auto& a : todos) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string log = (carpeta / "ffmpeg.log").string();
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, "ffmpeg", &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) throw std::runtime_error("no se pudo ejecutar ffmpeg");
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid falló");
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
    std::string mensaje;
    try {
      mensaje = leer(log);
    } catch (const std::exception&) {
    }
    throw std::runtime_error("ffmpeg falló: " + mensaje);
  }
}

// Shared by the live loop and the films: small H.264 + AAC, a keyframe every second, so HLS
// segments and seeks land on whole seconds.
std::vector<std::string> fuentes(const char* patron, int segundos, int cuadros = 25, int kbps = 300) {
  const std::string s = std::to_string(segundos), g = std::to_string(cuadros);
  return {"-f",
          "lavfi",
          "-i",
          std::string(patron) + "=size=320x180:rate=" + g + ":duration=" + s,
          "-f",
          "lavfi",
          "-i",
          "sine=frequency=440:sample_rate=48000:duration=" + s,
          "-c:v",
          "libx264",
          "-preset",
          "ultrafast",
          "-pix_fmt",
          "yuv420p",
          "-g",
          g,
          "-keyint_min",
          g,
          "-sc_threshold",
          "0",
          "-b:v",
          std::to_string(kbps) + "k",
          "-c:a",
          "aac",
          "-b:a",
          "64k"};
}

std::vector<Segmento> leer_hls(const fs::path& carpeta) {
  std::istringstream lista(leer(carpeta / "lista.m3u8"));
  std::vector<Segmento> segmentos;
  double duracion = 0;
  for (std::string linea; std::getline(lista, linea);) {
    if (linea.rfind("#EXTINF:", 0) == 0) {
      duracion = std::strtod(linea.c_str() + 8, nullptr);
    } else if (!linea.empty() && linea[0] != '#') {
      // Named as we asked ffmpeg to name them, in playlist order.
      segmentos.push_back({duracion, leer(carpeta / ("seg" + std::to_string(segmentos.size()) + ".ts"))});
    }
  }
  if (segmentos.empty()) throw std::runtime_error("ffmpeg no cortó segmentos HLS");
  return segmentos;
}

int pid_de(const unsigned char* p) { return ((p[1] & 0x1F) << 8) | p[2]; }

Medios::Contadores contar_cc(const std::string& ts) {
  std::array<int, 8192> primero, ultimo;
  primero.fill(-1);
  ultimo.fill(-1);
  const auto* d = reinterpret_cast<const unsigned char*>(ts.data());
  for (std::size_t i = 0; i + PAQUETE_TS <= ts.size(); i += PAQUETE_TS) {
    const unsigned char* p = d + i;
    if (p[0] != 0x47 || !(p[3] & 0x10)) continue;  // no payload: the counter does not move
    const int pid = pid_de(p);
    if (primero[pid] < 0) primero[pid] = p[3] & 0x0F;
    ultimo[pid] = p[3] & 0x0F;
  }
  Medios::Contadores v{};
  for (int pid = 0; pid < 8192; ++pid)
    if (primero[pid] >= 0) v[pid] = static_cast<std::uint8_t>((ultimo[pid] - primero[pid] + 1) & 0x0F);
  return v;
}

constexpr std::uint64_t MASCARA_33 = (1ull << 33) - 1;

std::uint64_t leer_marca(const unsigned char* b) {
  return (static_cast<std::uint64_t>((b[0] >> 1) & 7) << 30) | (std::uint64_t{b[1]} << 22) |
         (static_cast<std::uint64_t>(b[2] >> 1) << 15) | (std::uint64_t{b[3]} << 7) | (b[4] >> 1);
}

void escribir_marca(unsigned char* b, std::uint64_t t) {
  b[0] = static_cast<unsigned char>((b[0] & 0xF1) | ((t >> 29) & 0x0E));
  b[1] = static_cast<unsigned char>(t >> 22);
  b[2] = static_cast<unsigned char>(((t >> 14) & 0xFE) | 1);
  b[3] = static_cast<unsigned char>(t >> 7);
  b[4] = static_cast<unsigned char>(((t << 1) & 0xFE) | 1);
}

std::mutex forma_m;
Forma forma_actual;     // guarded by forma_m
bool forma_fija = false;  // guarded by forma_m: set once the media exist

// Makes the live loop, the film in both containers and the HLS cut inside `carpeta`.
void hacer(const fs::path& carpeta, const Forma& f) {
  const std::string ts = (carpeta / "vivo.ts").string();
  const std::string mp4 = (carpeta / "pelicula.mp4").string();
  const std::string mkv = (carpeta / "pelicula.mkv").string();

  auto args = fuentes("testsrc", SEGUNDOS_VIVO);
  args.insert(args.end(), {"-f", "mpegts", ts});
  ffmpeg(carpeta, args);

  args = fuentes("testsrc2", f.segundos_pelicula, f.cuadros, f.kbps);
  args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", mp4});
  ffmpeg(carpeta, args);
  ffmpeg(carpeta, {"-i", mp4, "-c", "copy", "-f", "matroska", mkv});

  ffmpeg(carpeta,
         {"-i", ts, "-c", "copy", "-f", "hls", "-hls_time", std::to_string(SEGUNDOS_SEGMENTO), "-hls_list_size", "0",
          "-hls_segment_filename", (carpeta / "seg%d.ts").string(), (carpeta / "lista.m3u8").string()});
}

std::unique_ptr<const Medios> leer_medios(const fs::path& carpeta) {
  auto m = std::make_unique<Medios>();
  m->vivo_ts = leer(carpeta / "vivo.ts");
  if (m->vivo_ts.empty() || m->vivo_ts.size() % PAQUETE_TS != 0)
    throw std::runtime_error("ffmpeg no dejó un MPEG-TS entero");
  m->cc_vivo = contar_cc(m->vivo_ts);
  m->mp4 = leer(carpeta / "pelicula.mp4");
  m->mkv = leer(carpeta / "pelicula.mkv");
  m->hls = leer_hls(carpeta);
  std::string todos;
  for (const auto& s : m->hls) todos += s.datos;
  m->cc_hls = contar_cc(todos);
  return m;
}

// Where made media are kept between processes: the folder the test programs name in
// KUVO_MEDIOS_PRUEBA, else none (each process makes its own).
fs::path cache_de_pruebas() {
  const char* e = std::getenv("KUVO_MEDIOS_PRUEBA");
  return e ? fs::path(e) : fs::path();
}

// The videos: the form's folder first (the demo's), so that it holds its one set of videos and
// the rest goes to the test programs' folder.
fs::path carpeta_guardada(const Forma& f) { return f.cache.empty() ? cache_de_pruebas() : f.cache; }

// Makes media with `hacer` into a folder and reads them back with `leer`. Kept: in a folder
// under `cache` named `nombre`, made once (whole, then renamed into place) and read by every
// later process; a name says everything that decides what is made, so a stale folder is never
// read (its "vN" goes up when the making changes).
template <class Hacer, class Leer>
auto guardado(const fs::path& cache, const std::string& nombre, Hacer hacer, Leer leer_de) {
  if (cache.empty()) {
    CarpetaTemporal carpeta;
    hacer(carpeta.ruta());
    return leer_de(carpeta.ruta());
  }
  const fs::path listo = cache / nombre;
  if (!fs::is_directory(listo)) {
    fs::create_directories(cache);
    CarpetaTemporal obra(cache);
    hacer(obra.ruta());
    std::error_code ec;
    // Another process may have finished first: its folder is as good as this one.
    fs::rename(obra.ruta(), listo, ec);
    if (ec && !fs::is_directory(listo)) throw std::runtime_error("no se pudo guardar " + listo.string());
  }
  return leer_de(listo);
}

std::unique_ptr<const Medios> generar() {
  Forma f;
  {
    std::lock_guard l(forma_m);
    f = forma_actual;
  }
  return guardado(
      carpeta_guardada(f),
      "medios-v1-" + std::to_string(f.segundos_pelicula) + "s-" + std::to_string(f.cuadros) + "fps-" +
          std::to_string(f.kbps) + "k",
      [&](const fs::path& carpeta) { hacer(carpeta, f); }, leer_medios);
}

constexpr unsigned N_COLORES = 12;

// Every poster and logo in one ffmpeg run: one frame per colour, the hue turned 30° each frame.
void hacer_carteles(const fs::path& carpeta) {
  auto fuente = [](const char* tam) {
    return std::string("color=c=0x1E88E5:size=") + tam + ":rate=25:duration=" + std::to_string(N_COLORES * 0.04) +
           ",hue=h=n*30,drawbox=x=12:y=12:w=iw-24:h=ih-24:color=white@0.5:t=6";
  };
  ffmpeg(carpeta, {"-f",
                   "lavfi",
                   "-i",
                   fuente("200x300"),
                   "-f",
                   "lavfi",
                   "-i",
                   fuente("200x200"),
                   "-map",
                   "0:v",
                   "-frames:v",
                   std::to_string(N_COLORES),
                   "-f",
                   "image2",
                   (carpeta / "cartel%d.png").string(),
                   "-map",
                   "1:v",
                   "-frames:v",
                   std::to_string(N_COLORES),
                   "-f",
                   "image2",
                   (carpeta / "logo%d.png").string()});
}

std::unique_ptr<const std::vector<std::string>> leer_carteles(const fs::path& carpeta) {
  auto v = std::make_unique<std::vector<std::string>>();
  for (const char* tipo : {"cartel", "logo"})
    for (unsigned i = 1; i <= N_COLORES; ++i) v->push_back(leer(carpeta / (tipo + std::to_string(i) + ".png")));
  return v;
}

}  // namespace

void continuar_ts(std::string& paquetes, const Medios::Contadores& cc, std::uint64_t vuelta) {
  if (vuelta == 0) return;
  const std::uint64_t avance = vuelta * SEGUNDOS_VIVO * 90'000ull;  // 90 kHz clock
  auto* d = reinterpret_cast<unsigned char*>(paquetes.data());
  for (std::size_t i = 0; i + PAQUETE_TS <= paquetes.size(); i += PAQUETE_TS) {
    unsigned char* p = d + i;
    if (p[0] != 0x47) continue;
    const int control = (p[3] >> 4) & 3;
    if (control & 1) p[3] = static_cast<unsigned char>((p[3] & 0xF0) | ((p[3] + vuelta * cc[pid_de(p)]) & 0x0F));
    std::size_t carga = 4;
    if (control & 2) {
      const std::size_t largo = p[4];
      if (largo >= 7 && (p[5] & 0x10)) {  // PCR: 33-bit base, then 6 reserved bits and a 9-bit extension
        std::uint64_t base = (std::uint64_t{p[6]} << 25) | (std::uint64_t{p[7]} << 17) | (std::uint64_t{p[8]} << 9) |
                             (std::uint64_t{p[9]} << 1) | (p[10] >> 7);
        base = (base + avance) & MASCARA_33;
        p[6] = static_cast<unsigned char>(base >> 25);
        p[7] = static_cast<unsigned char>(base >> 17);
        p[8] = static_cast<unsigned char>(base >> 9);
        p[9] = static_cast<unsigned char>(base >> 1);
        p[10] = static_cast<unsigned char>((p[10] & 0x7F) | ((base & 1) << 7));
      }
      carga += 1 + largo;
    }
    // A PES header of an audio or video stream at the start of the payload.
    if (!(p[1] & 0x40) || !(control & 1) || carga + 19 > PAQUETE_TS) continue;
    unsigned char* pes = p + carga;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || pes[3] < 0xC0 || pes[3] > 0xEF) continue;
    const int marcas = pes[7] >> 6;
    if (marcas & 2) escribir_marca(pes + 9, (leer_marca(pes + 9) + avance) & MASCARA_33);
    if (marcas == 3) escribir_marca(pes + 14, (leer_marca(pes + 14) + avance) & MASCARA_33);
  }
}

bool formar(const Forma& f) {
  std::lock_guard l(forma_m);
  if (forma_fija) return false;
  forma_actual = f;
  return true;
}

int segundos_pelicula() {
  std::lock_guard l(forma_m);
  return forma_actual.segundos_pelicula;
}

const Medios& medios() {
  static std::mutex m;
  static std::unique_ptr<const Medios> hechos;  // guarded by m
  std::lock_guard l(m);
  if (!hechos) {
    {
      std::lock_guard lf(forma_m);
      forma_fija = true;
    }
    hechos = generar();
  }
  return *hechos;
}

const std::string& pelicula_larga() {
  static std::mutex m;
  static std::unique_ptr<const std::string> hecha;  // guarded by m
  std::lock_guard l(m);
  if (!hecha) {
    hecha = guardado(
        cache_de_pruebas(), "larga-v1",
        [](const fs::path& carpeta) {
          auto args = fuentes("testsrc2", SEGUNDOS_LARGA);
          args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", (carpeta / "larga.mp4").string()});
          ffmpeg(carpeta, args);
        },
        [](const fs::path& carpeta) { return std::make_unique<const std::string>(leer(carpeta / "larga.mp4")); });
  }
  return *hecha;
}

const DosAudios& pelicula_dos_audios() {
  static std::mutex m;
  static std::unique_ptr<const DosAudios> hecha;  // guarded by m
  std::lock_guard l(m);
  if (!hecha) {
    hecha = guardado(
        cache_de_pruebas(), "dos-audios-v1",
        [](const fs::path& carpeta) {
          const std::string mp4 = (carpeta / "dos.mp4").string(), mkv = (carpeta / "dos.mkv").string();
          auto args = fuentes("testsrc2", SEGUNDOS_PELICULA);
          // A second tone an octave up, its own audio track.
          args.insert(args.begin() + 8, {"-f", "lavfi", "-i",
                                         "sine=frequency=880:sample_rate=48000:duration=" +
                                             std::to_string(SEGUNDOS_PELICULA)});
          args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-metadata:s:a:0", "language=spa",
                                   "-metadata:s:a:1", "language=eng", "-movflags", "+faststart", "-f", "mp4", mp4});
          ffmpeg(carpeta, args);
          ffmpeg(carpeta, {"-i", mp4, "-map", "0", "-c", "copy", "-f", "matroska", mkv});
        },
        [](const fs::path& carpeta) {
          return std::make_unique<const DosAudios>(DosAudios{leer(carpeta / "dos.mp4"), leer(carpeta / "dos.mkv")});
        });
  }
  return *hecha;
}

const std::string& cartel(bool logo, unsigned color) {
  static std::mutex m;
  static std::unique_ptr<const std::vector<std::string>> hechos;  // guarded by m
  std::lock_guard l(m);
  if (!hechos) hechos = guardado(cache_de_pruebas(), "carteles-v1", hacer_carteles, leer_carteles);
  return (*hechos)[(logo ? N_COLORES : 0) + color % N_COLORES];
}

}  // namespace fakes::medios
