// The settings file config.json: its text form, the reader with its fix-ups, the durable
// writer and the batching of save requests. The file is only ever replaced whole, so a crash
// at any moment leaves a complete config.json, or the previous settings in config.json.bak.
#pragma once

#include "app/json_valor.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

class CfgPerfil;

// Arms a one-shot timer of `ms` milliseconds on the UI thread; the result cancels it, and
// cancelling a timer that fired or is firing is harmless.
using Armar = std::function<std::function<void()>(int ms, std::function<void()> f)>;

// The timers of an owner whose after(ms, f) returns a timer with cancelar() (the window).
template <class Dueno>
Armar armar_de(Dueno& dueno) {
  return [&dueno](int ms, std::function<void()> f) {
    auto t = dueno.after(ms, std::move(f));
    return std::function<void()>([t]() mutable { t.cancelar(); });
  };
}

// Called inside the catch block of a failure, so that the handler can log the exception.
using AlFallar = std::function<void()>;

// The file's text: 2 blanks per level, "," and ": ", non-ASCII as is, CR LF line ends, no
// final line end, keys in stored order.
std::string texto_config(const Json& doc);

// The reader's guarantees: "progreso" an object; "favoritos" and "recientes" lists of objects
// with a non-empty "id" and "t", each with "k" set anew from "n".
void arreglar_config(Json& doc);

// Longest settings file read, and written: the writer refuses a longer text, so that every
// file it writes reads back.
inline constexpr std::uint64_t TOPE_CONFIG = 4u << 20;
// Room kept free below TOPE_CONFIG: once the settings pass TOPE_CONFIG - RESERVA_CONFIG,
// what the user adds (favourites) is refused with a word, rather than written and lost.
inline constexpr std::uint64_t RESERVA_CONFIG = TOPE_CONFIG / 16;

// What the reader found, for the notice at start.
struct InformeConfig {
  // Files that were there but not read (unreadable, longer than TOPE_CONFIG, not a JSON
  // object), in the order tried: kept aside by apartar_rechazados, never overwritten.
  std::vector<std::filesystem::path> rechazados;
  bool demasiado_grande = false;  // one of them was longer than TOPE_CONFIG
  bool de_respaldo = false;       // the settings came from config.json.bak
  bool reparado = false;          // bad bytes or escapes in texts were replaced (reparar_textos_json)
  std::uint64_t largo = 0;        // length of the file read
};

// config.json, else config.json.bak (a file that is missing or holds no JSON object is passed
// over; an unreadable one, or one longer than TOPE_CONFIG, is reported through `al_fallar`
// first), fixed up. A file that is no JSON only for bad bytes, bad escapes or raw control
// characters inside its texts is read with those repaired: no failure, the report says so.
Json leer_config(const std::filesystem::path& archivo, const AlFallar& al_fallar, InformeConfig* informe = nullptr);

// Renames each refused file to "<name>.danado-<YYYYMMDD-HHMMSS>" beside it, so that the next
// save neither overwrites it nor takes it for the backup copy. The names given to them.
std::vector<std::filesystem::path> apartar_rechazados(const InformeConfig& informe);

// The one short notice for the user at start, or "" when nothing they had is gone.
std::string aviso_config(const InformeConfig& informe);

// Why saves into `carpeta` fail, told to the user, for a save that failed with `error`; ""
// when waiting may mend it. `ajena`: the folder belongs to another user.
std::string aviso_no_se_guarda(int error, const std::filesystem::path& carpeta, bool ajena);
// Whether `carpeta` exists and its owner is not the user this program runs as.
bool carpeta_ajena(const std::filesystem::path& carpeta);

// Removes the temporary files of saves that were cut short ("<archivo>.<pid>.<n>.tmp" and the
// same for the backup copy) whose writer process is gone. Returns how many went.
std::size_t limpiar_temporales(const std::filesystem::path& archivo);

// The keys every write refreshes: drops "url" and "pwd", stores "recordar", "volumen" and
// the current profile's "aspecto".
void claves_al_escribir(CfgPerfil& cfg, bool recordar, long long volumen, std::string_view aspecto);

// Replaces `archivo` with `texto` through plataforma::escribir_atomico (mode 0600); just
// before the swap, a config.json that holds a JSON object is kept as config.json.bak (a
// damaged one never replaces a good copy). Throws std::system_error, or ConfigDemasiadoGrande
// for a text the reader would refuse (longer than TOPE_CONFIG, or refused by
// texto::arbol_aceptable); on failure `archivo` is as it was.
struct ConfigDemasiadoGrande : std::length_error {
  using std::length_error::length_error;
};
void escribir_config(const std::filesystem::path& archivo, std::string_view texto);

// Renames a onto b. A refusal for lack of access (another program holding the file) is
// tried again after 80 ms, four attempts in all; other failures throw at once.
using Renombrar = std::function<int(const char* a, const char* b)>;  // 0 or an errno value
void reemplazar(const std::filesystem::path& a, const std::filesystem::path& b, const Renombrar& renombrar = {});

// One timer slot: arming it again cancels the timer it held. Kept after the timer fires, until
// cancelled or armed again.
class TemporizadorUnico {
 public:
  explicit TemporizadorUnico(Armar armar) : armar_(std::move(armar)) {}
  ~TemporizadorUnico() { cancelar(); }
  TemporizadorUnico(const TemporizadorUnico&) = delete;
  TemporizadorUnico& operator=(const TemporizadorUnico&) = delete;

  void armar(int ms, std::function<void()> f);
  // Empties the slot; true when it held a timer.
  bool cancelar();
  bool armado() const { return static_cast<bool>(cancelar_); }

 private:
  Armar armar_;
  std::function<void()> cancelar_;
};

// The pending save: the first request of a burst arms one timer of ESPERA_MS and
// later ones ride along, so a burst costs one write, ESPERA_MS after its first request.
class GuardadoPendiente {
 public:
  static constexpr int ESPERA_MS = 400;

  GuardadoPendiente(Armar armar, std::function<void()> escribir)
      : job_(std::move(armar)), escribir_(std::move(escribir)) {}

  // Asks for a save, which joins the burst's pending one.
  void pedir();
  // Writes now when a save is pending, else nothing.
  void volcar();
  bool pendiente() const { return job_.armado(); }

 private:
  TemporizadorUnico job_;
  std::function<void()> escribir_;
};

// Writes config.json away from the UI thread: one thread of its own writes the texts handed in,
// in order; a text handed in while another is being written waits, and only the newest one
// waiting is written (the older would be replaced at once). A failed write is handed to
// `al_fallar` on that thread. esperar() returns once all that was handed in is on disk; the
// destructor writes what waits, then stops.
class EscritorConfig {
 public:
  using AlFallarEn = std::function<void(std::exception_ptr)>;
  // `al_guardar`: called on the writer's thread after each write that reached the disk.
  EscritorConfig(std::filesystem::path archivo, AlFallarEn al_fallar, std::function<void()> al_guardar = {});
  ~EscritorConfig();
  EscritorConfig(const EscritorConfig&) = delete;
  EscritorConfig& operator=(const EscritorConfig&) = delete;

  void escribir(std::string texto);
  void esperar();

 private:
  void _trabajar();

  const std::filesystem::path archivo_;
  const AlFallarEn al_fallar_;
  const std::function<void()> al_guardar_;
  std::mutex cerrojo_;
  std::condition_variable aviso_;
  std::optional<std::string> pendiente_;  // guarded by cerrojo_
  bool escribiendo_ = false;              // guarded by cerrojo_
  bool fin_ = false;                      // guarded by cerrojo_
  std::thread hilo_;                      // last: starts once the rest is ready
};

}  // namespace app
