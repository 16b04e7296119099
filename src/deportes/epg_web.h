// Now-and-next programme guide from the public XMLTV files of EPG Share, for live channels
// whose account server sends none. Names are matched on this computer: nothing about the user
// or the channel leaves it. Loads block and run on background jobs, never on the UI thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace epg_web {

// ---- Sources and channel mapping ----

inline constexpr std::string_view FUENTE = "KuvoTv (EPG Share)";  // label of the main source
inline constexpr double UMBRAL = 0.8;                             // least confidence that counts
// The EPG Share XMLTV folder. A setting: callers may load the same files from another folder.
inline constexpr std::string_view BASE_POR_OMISION = "https://epgshare01.online/epgshare01/";

struct Fuente {
  Fuente(std::string id, std::string pais, std::string etiqueta, bool principal = false,
         std::set<std::string> marcas_chile = {}, std::string_view base = BASE_POR_OMISION);

  std::string id;                      // as the service names its file, e.g. "CL1"
  std::string pais;                    // two-letter code of the file's channels
  std::string etiqueta;                // label handed back with the programmes
  bool principal;                      // Chile's main file
  std::set<std::string> marcas_chile;  // keys that make this file apply to a Chilean channel
  std::string url;                     // base + "epg_ripper_" + id + ".xml.gz"
  std::string archivo;                 // "epgweb_" + id in lower case + ".xml.gz"
};

// The six sources, in the order they are consulted.
const std::vector<Fuente>& FUENTES();
// The same six, fetched from another XMLTV folder (an HTTPS address ending in "/").
std::vector<Fuente> fuentes_en(std::string_view base);

using Claves = std::set<std::string>;
struct Analisis {
  std::string pais;
  Claves claves;  // never empty
};
// (channel id, display name) of an XMLTV file, in file order.
using CanalXmltv = std::pair<std::string, std::string>;

Claves claves_texto(std::string_view t);
std::optional<std::string> pais_fuente(std::string_view nombre);
// None for an event channel, a time-shifted copy, or a name that leaves no key.
std::optional<Analisis> analizar(std::string_view nombre);
double confianza(const Claves& cuenta, const Claves& fuente);  // 0.0, 0.85 or 1.0
bool aplica(const Fuente& f, const Analisis& c);
// Ids of the file's channels that match the account channel best (ties in file order, each
// once), or none below UMBRAL.
std::vector<std::string> mapear_en(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales,
                                   const Fuente& f);
std::vector<std::string> mapear_en(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales);
std::optional<std::string> mapear(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales);

// ---- XMLTV files ----

struct ProgramaEpg {
  std::string titulo;  // never empty
  std::string desc;
  std::int64_t inicio = 0;  // epoch seconds
  std::int64_t fin = 0;
  bool operator==(const ProgramaEpg&) const = default;
};

struct GuiaWeb {
  std::vector<CanalXmltv> canales;  // channels with a display name, duplicates kept
  // Programmes inside the window by channel id, sorted by start (ties in file order).
  std::unordered_map<std::string, std::vector<ProgramaEpg>> programas;
};

inline constexpr double VIGENCIA_ARCHIVO_S = 10800;      // memory entry and cache file
inline constexpr std::size_t TOPE_DESCARGA = 4194304;    // compressed bytes
inline constexpr std::size_t TOPE_TEXTO = 83886080;      // decompressed characters
inline constexpr double PAUSA_FALLO_S = 600;             // no new try after a failure
inline constexpr double GRACIA_S = 1800;                 // outdated file read after a failure
inline constexpr std::int64_t VENTANA_ANTES_S = 10800;   // programmes that end after now - 3 h
inline constexpr std::int64_t VENTANA_DESPUES_S = 129600;  // ... and start before now + 36 h
// A text or attribute value longer than this many bytes is not read (a damaged or hostile
// file; real titles and descriptions are far shorter).
inline constexpr std::size_t TOPE_VALOR = 1 << 20;

class ErrorXmltv : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An XMLTV time ("20261030134500 -0500") as epoch seconds, or none.
std::optional<std::int64_t> tiempo(std::string_view t);

// The next bytes of a gzip file: fills the buffer, answers how many, 0 at the end.
using FuenteBytes = std::function<std::size_t(char*, std::size_t)>;

// Reads a gzip XMLTV file with libxml2's streaming reader, inflating only as the reader asks
// for more text, so neither the file nor its text is held whole. Undecodable bytes and
// characters XML forbids read as U+FFFD. Throws ErrorXmltv when the bytes are no gzip, end
// inside a member, or their text passes TOPE_TEXTO characters; malformed XML ends the reading
// quietly, with what came before it kept. `ahora` is server-corrected epoch seconds.
GuiaWeb leer_gzip(const FuenteBytes& fuente, std::int64_t ahora);
// The same for XMLTV text given as lines, each taken as ended by a line feed.
GuiaWeb parsear(const std::vector<std::string>& lineas, std::int64_t ahora);

GuiaWeb leer_guia(const std::filesystem::path& ruta, std::int64_t ahora);
GuiaWeb leer_guia_bytes(std::string_view datos, std::int64_t ahora);

// How source files are fetched.
struct Descarga {
  std::string bundle;                        // CA file; empty: the program's trust store
  std::chrono::milliseconds plazo{120'000};  // the whole download, however slowly it trickles
};

// The loads of the module: what is in memory, the failure stamps, and the loads running now.
// The lock guards only those maps; downloads, file reads and parses run outside it, and a
// second request for a source being loaded waits for that load instead of starting another.
class Cargador {
 public:
  explicit Cargador(Descarga descarga = {});
  // The source's guide, or none. `ahora` is the PC clock in epoch seconds (0: read it now).
  std::shared_ptr<const GuiaWeb> cargar(const Fuente& f, const std::filesystem::path& carpeta, double ahora = 0);

 private:
  struct Cargada {
    std::shared_ptr<const GuiaWeb> guia;
    double cuando;
  };
  std::shared_ptr<const GuiaWeb> _cargar_sin_cerrojo(const Fuente& f, const std::filesystem::path& carpeta,
                                                    double ahora, bool& fallo);

  const Descarga descarga_;
  std::mutex cerrojo_;
  std::condition_variable aviso_;
  std::map<std::string, Cargada> cargadas_;  // guarded by cerrojo_
  std::map<std::string, double> fallos_;     // guarded by cerrojo_
  std::set<std::string> en_curso_;           // guarded by cerrojo_
};

Cargador& cargador();  // the program's one

// ---- Programme lookup ----

// The programmes that end after `ahora` (server-corrected), at most the first three.
std::vector<ProgramaEpg> ventana(const std::vector<ProgramaEpg>& programas, std::int64_t ahora);

struct Consulta {
  std::vector<ProgramaEpg> programas;  // one to three, in start order
  std::string etiqueta;                // label of the source
};
// Now and next for an account channel, from the first applicable source that has any.
std::optional<Consulta> consultar(const std::filesystem::path& carpeta, std::string_view nombre_cuenta,
                                  double ahora = 0);
std::optional<Consulta> consultar(const std::filesystem::path& carpeta, std::string_view nombre_cuenta, double ahora,
                                  const std::vector<Fuente>& fuentes, Cargador& cargador);

}  // namespace epg_web
