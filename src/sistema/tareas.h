// Reminders that fire while the program is closed: at close the marks of every profile are
// planned (today and tomorrow, Chile time; the 12 nearest notices, each at least 45 s ahead)
// and each planned notice becomes a systemd user timer that starts "<exe> --aviso <data>" at
// its time; the next start stops them again, since the running program gives its own
// notices.
//
// Every command is an argument vector run without a shell through an `Ejecutor`; outside
// text (the event of a match) travels only inside the Base64url notice data, after "--".
// The names made at close are listed in "tareas.json" of the notice folder before any timer
// is made, so the next start finds them all. Creation and removal take the same lock file in
// that folder, so a close and the start-up removal never work on the same timers at once.
// Plain functions; they block on the commands they run, so never call them on the UI thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tareas {

namespace fs = std::filesystem;

inline constexpr std::size_t MAX_TAREAS = 12;
inline constexpr double HOLGURA_S = 45;
inline constexpr std::string_view PREFIJO = "kuvotv-aviso-";
// Test-only: a program run in place of systemd-run and systemctl, given their name first.
inline constexpr const char* SYSTEMD_DE_PRUEBA = "KUVO_PRUEBA_SYSTEMD";

// One planned notice.
struct EntradaPlanTareas {
  int n = 0;            // 1.. in plan order
  double en_seg = 0;    // seconds from now on the corrected clock, at least HOLGURA_S
  std::string ev;       // the key's event text
  std::string hora;     // the key's hour field, first five characters
  int faltan = 0;       // 10: the early notice; 0: the start notice
  std::string k;        // the key as stored
};

// Chile wall time to epoch seconds (the program's clock module in the program).
using ATs = std::function<double(std::chrono::local_seconds)>;

// `listas`: every profile's reminder list (a value that is not a list counts as empty).
// `hoy`: today's Chile date; `ahora_ts`: now in epoch seconds on the same clock as a_ts.
std::vector<EntradaPlanTareas> planificar(const std::vector<nlohmann::ordered_json>& listas,
                                          std::chrono::year_month_day hoy, const ATs& a_ts, double ahora_ts,
                                          std::size_t max_n = MAX_TAREAS);

std::string nombre_tarea(int n);  // "kuvotv-aviso-3"
// Whether `nombre` (blanks, quotes and a ".timer" ending aside) is one of ours.
bool es_tarea_propia(std::string_view nombre);

// One timer to make.
struct RegistroTarea {
  std::string unidad;                              // nombre_tarea(n)
  std::chrono::local_seconds inicio_local;         // the computer's wall clock
  std::vector<std::string> programa;               // exe, "--aviso", data
};

// The systemd-run command of a timer. `entorno` holds "NAME=value" pairs given to the notice
// (the display it must open).
std::vector<std::string> comando_crear(const RegistroTarea& t, const std::vector<std::string>& entorno);
std::vector<std::string> comando_borrar(std::string_view unidad);
std::vector<std::string> comando_gestor();  // answers whether a user manager runs

struct Corrida {
  bool corrio = false;  // the program started and ended within its time
  int codigo = -1;      // its exit status
  std::string salida;   // its standard output (the first 4 KiB)
};

// Runs one command, waiting at most `limite`. The default runs the program itself (or the
// test stand-in named by KUVO_PRUEBA_SYSTEMD) with stdin and stderr on /dev/null.
class Ejecutor {
 public:
  virtual ~Ejecutor() = default;
  virtual Corrida correr(const std::vector<std::string>& argv, std::chrono::milliseconds limite) = 0;
};
Ejecutor& ejecutor_del_sistema();

// Whether a systemd user manager answers ("running", "degraded", "starting"...).
bool hay_gestor(Ejecutor& e);

// The notice folder: "avisos" in the program's local state folder.
fs::path carpeta_datos();

struct ResultadoCrear {
  std::vector<std::string> hechas;    // timers made, in plan order
  std::vector<std::string> fallidas;  // timers that could not be made
};

// Makes the timers of a plan. `codificar` gives each entry's notice data; `exe` is the
// program started; `reloj_pc` is the computer's own clock (epoch seconds), on which the
// starts are laid; nothing is run after `plazo` (the rest counts as failed).
ResultadoCrear crear_tareas(const std::vector<EntradaPlanTareas>& plan,
                            const std::function<std::string(const EntradaPlanTareas&)>& codificar,
                            const std::string& exe, const std::vector<std::string>& entorno, const fs::path& carpeta,
                            Ejecutor& ejecutar, double reloj_pc, std::chrono::steady_clock::time_point plazo);

// Stops the timers listed at the last close; returns how many stop commands ran. Only names
// of our own form reach systemctl.
int borrar_tareas(const fs::path& carpeta, Ejecutor& ejecutar);

// The timer names of a "tareas.json" text: its strings of our own form, in order.
std::vector<std::string> leer_lista(std::string_view texto);

}  // namespace tareas
