// The updater: the check of a signed update announcement, the installer's download, its
// start and the clean-up of old installers. No window; the update windows call it.
//
// The announcement. The back end hands over an object whose `firma` is
//   base64url(payload) "." base64url(Ed25519 signature over the payload bytes)
// signed by the publisher's own tool; the program holds only the public key (the setting
// "clave_act", CLAVE_ACT_DEFECTO unless set). The payload is a JSON object:
//   t "act", version (2 to 4 groups of 1-4 ASCII digits), url ("https://..."), sha256 (64
//   characters), tamano (integer, 1..TAM_MAX bytes), vence (integer epoch seconds after
//   which it is refused) and optionally obligatoria (truthy: the update is mandatory).
// Nothing of the payload is read before its signature checks out, and only the signed
// payload says whether an update is mandatory: whoever can answer in the back end's place
// can add or change the unsigned `notas` (release notes shown as text), nothing else.
// An announcement counts when its version is newer than the running one.
//
// The installer. `descargar` streams it over HTTPS (every redirect hop must stay on https)
// into "<carpeta>/KuvoTV-Setup-<version>.sh", through a temporary ".part" file of its own
// that is gone whatever the outcome, checking the size as it arrives and the SHA-256 at the
// end; a complete, matching file already there is reused without a request. `preparar`
// copies the file through one open descriptor into a fresh private folder (mode 0700, the
// copy made with O_EXCL) while hashing what it copies, so what runs is exactly what was
// checked, however the user-writable folder changes meanwhile. `instalar` starts that copy
// detached with "--silent --actualizar=1" and the running program's prefix.
//
// Threads: `revisar`, `partes_version`, `b64d` and `notas_texto` are pure, any thread. `descargar`
// and `preparar` block on the network and the disk: workers only; their callbacks run on
// the calling thread. `instalar` only creates the process. Failures the user should read
// are ActError, whose text is shown word for word.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace actualizador {

namespace fs = std::filesystem;

inline constexpr std::int64_t TAM_MAX = 524'288'000;
// The publisher's Ed25519 public key, standard Base64 of its 32 bytes.
inline constexpr std::string_view CLAVE_ACT_DEFECTO = "004NHuErnKu4G7ePOluMkkraGs8wdctfU8C71c+fWKA=";

struct InfoActualizacion {
  std::string version;  // as announced
  std::string url;
  std::string sha256;   // lower case
  std::int64_t tamano = 0;
  bool obligatoria = false;
  std::string notas;    // at most 2,000 characters
  bool operator==(const InfoActualizacion&) const = default;
};

class ActError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view SIN_ESPACIO =
    "No hay espacio suficiente en el equipo para la actualización.\nLibera espacio en el disco e intenta de nuevo.";
inline constexpr std::string_view ANTIVIRUS =
    "Tu antivirus está revisando la actualización. Suele tardar unos minutos: vuelve a intentar en un rato.";

// Whether the updater can run here (the signature check is available).
bool cargar();

// --- the announcement

// The comparable version: the leading digits of each dot-separated piece (0 for none),
// trailing zeros dropped; compare the vectors lexicographically.
std::vector<std::int64_t> partes_version(std::string_view v);
// Base64url with the padding put back; nullopt when it does not decode.
std::optional<std::string> b64d(std::string_view x);

// The validated record, or nullopt for anything missing, malformed, unsigned, tampered,
// expired, over-large or not newer than `version_actual` (VERSION_APP when empty).
// `clave` is the public key in standard Base64; `ahora` epoch seconds. Never throws.
std::optional<InfoActualizacion> revisar(const nlohmann::ordered_json& act, std::string_view clave, double ahora,
                                         std::string_view version_actual = "");

// The release notes as shown: at most 8 non-blank lines, trimmed, each after "• ", joined by
// line breaks, cut to 900 characters (never inside a UTF-8 character).
std::string notas_texto(const InfoActualizacion& info);

// A byte count as the download window writes it: MiB with one decimal and a decimal comma
// (13,107,200 -> "12,5"). Any thread.
std::string megas(std::int64_t bytes);

// --- the installer

// $XDG_STATE_HOME/KuvoTV/actualizaciones.
fs::path CARPETA();
fs::path ruta_descarga(const InfoActualizacion& info, const fs::path& carpeta);

using Progreso = std::function<void(std::int64_t hechos, std::int64_t total)>;
using Cancelado = std::function<bool()>;

struct Opciones {
  fs::path carpeta = CARPETA();
  // Free bytes of the volume holding the folder; nullopt when it cannot be told.
  std::function<std::optional<std::uint64_t>(const fs::path&)> libre;  // statvfs unless set
  std::string bundle;  // CA file; empty: the process's trust bundle
  int conexion_ms = 10'000;
  int lectura_ms = 30'000;
};

// The path of the verified installer. ActError for what the user should hear; errors before
// the request (making the folder, reading a file already there) reach the caller as they are.
fs::path descargar(const InfoActualizacion& info, const Progreso& progreso = {}, const Cancelado& cancelado = {},
                   const Opciones& op = {});

// A private copy of `ruta` checked against `info`, in a new 0700 folder under op.carpeta;
// `progreso` follows the hashing. ActError when the file changed, is missing or is held.
fs::path preparar(const fs::path& ruta, const InfoActualizacion& info, const Progreso& progreso = {},
                  const Opciones& op = {});

// The installed tree this program runs from (<prefix>/bin/kuvotv with <prefix>/share/kuvotv/assets),
// nullopt when it runs from elsewhere (a build tree).
std::optional<fs::path> prefijo_instalado(const fs::path& ejecutable);

// The installer's arguments after its path.
std::vector<std::string> argumentos(const std::optional<fs::path>& prefijo);

// Starts `copia` (from preparar) detached, in a session of its own, with no descriptor but
// /dev/null on 0-2; does not wait. ActError when it cannot start.
void instalar(const fs::path& copia, const std::optional<fs::path>& prefijo);

// Removes temporary files, installers not newer than `version_actual` and leftover private
// copies; leaves everything else. Never throws.
void limpiar(const fs::path& carpeta = CARPETA(), std::string_view version_actual = "");

std::string sha_archivo(const fs::path& ruta);

}  // namespace actualizador
