/*
 * Turns stored reminder marks into systemd user timers and stops those timers later. planificar
 * only computes: it filters, orders and numbers the notices. crear_tareas then writes their names
 * to a list and runs a systemd-run command for each entry, and borrar_tareas reads that list back,
 * stops each name and deletes the list. The two halves share the notice folder, with its list and
 * lock file, and the numbered unit names.
 */
#include "sistema/tareas.h"

#include "perfiles/recordatorios.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/procesos.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace tareas {

namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;

constexpr std::string_view LISTA = "tareas.json";
constexpr std::string_view CERROJO = "tareas.lock";

// Gives "2025-03-09 07:05:00" with sep ' ', the form a systemd calendar time takes. The buffer
// leaves room beyond those 19 characters.
std::string fecha_hora(local_seconds t, char sep) {
  const auto dias = floor<days>(t);
  const year_month_day f{dias};
  const hh_mm_ss h{t - dias};
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u%c%02d:%02d:%02d", static_cast<int>(f.year()),
                static_cast<unsigned>(f.month()), static_cast<unsigned>(f.day()), sep, static_cast<int>(h.hours().count()),
                static_cast<int>(h.minutes().count()), static_cast<int>(h.seconds().count()));
  return b;
}

// The computer's wall clock at an epoch second, in its own time zone.
local_seconds local_de(double ts) {
  const std::time_t t = static_cast<std::time_t>(std::floor(ts));
  std::tm tm{};
  localtime_r(&t, &tm);
  const local_days d{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                     day{static_cast<unsigned>(tm.tm_mday)}};
  return d + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

// The lock shared by creation and removal; released when it goes.
class Cerrojo {
 public:
  // Tries at least once even when plazo has passed, then about every 20 ms until it has. Failure
  // leaves fd_ at -1, so callers must ask tomado() before touching the list.
  Cerrojo(const fs::path& carpeta, steady_clock::time_point plazo) {
    // O_CLOEXEC keeps commands run under the lock from inheriting the descriptor; a child still
    // holding it would keep the flock after this object closes its own.
    fd_ = ::open((carpeta / CERROJO).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (steady_clock::now() >= plazo) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  ~Cerrojo() {
    if (fd_ >= 0) ::close(fd_);
  }
  Cerrojo(const Cerrojo&) = delete;
  Cerrojo& operator=(const Cerrojo&) = delete;
  bool tomado() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class EjecutorProcesos : public Ejecutor {
 public:
  Corrida correr(const std::vector<std::string>& argv0, milliseconds limite) override {
    Corrida r;
    if (argv0.empty()) return r;
    std::vector<std::string> argv = argv0;
    if (const char* f = std::getenv(SYSTEMD_DE_PRUEBA); f && *f) argv.insert(argv.begin(), f);
    auto s = plataforma::correr(argv, limite);
    // A command cut off at its limit or without an exit status counts as not run, so codigo has
    // meaning only when corrio is true.
    r.corrio = s.fin == plataforma::Salida::Fin::terminado && s.codigo >= 0;
    r.codigo = s.codigo;
    r.salida = std::move(s.texto);
    return r;
  }
};

// Outer blanks go first, then whole pairs of quotes; blanks inside the quotes stay, and so does an
// unpaired quote.
std::string sin_bordes(std::string_view s) {
  auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  while (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

}  // namespace

std::vector<EntradaPlanTareas> planificar(const std::vector<Json>& listas, year_month_day hoy, const ATs& a_ts,
                                          double ahora_ts, std::size_t max_n) {
  // Going through local_days carries over month ends: 31 January gives 1 February.
  const year_month_day manana{local_days{hoy} + days{1}};
  std::vector<EntradaPlanTareas> plan;
  // Keyed by reminder and lead time, so the same match marked in two profiles gives one notice of
  // each kind.
  std::set<std::pair<std::string, int>> vistos;
  for (const Json& lista : listas) {
    if (!lista.is_array()) continue;
    for (const Json& r : lista) {
      if (!r.is_object()) continue;
      auto kit = r.find("k");
      if (kit == r.end() || !kit->is_string()) continue;
      const std::string& k = kit->get_ref<const std::string&>();
      auto c = recordatorios::partir(k);
      if (!c || (c->dia != hoy && c->dia != manana)) continue;
      auto si = [&](const char* campo) {
        auto it = r.find(campo);
        return it != r.end() && it->is_boolean() && it->get<bool>();
      };
      if (si("avisado")) continue;
      auto ini_local = recordatorios::inicio(k);
      if (!ini_local) continue;
      double ini;
      try {
        ini = a_ts(*ini_local);
      } catch (const std::invalid_argument&) {
        continue;
      }
      for (int faltan : {10, 0}) {
        if (faltan == 10 && si("a10")) continue;
        // With the start 300 s away, the early notice comes out at -300 and is dropped, while the
        // start notice at 300 passes the 45 s margin. The time test runs first, so a notice
        // dropped for time never enters vistos.
        const double en = ini - faltan * 60.0 - ahora_ts;
        if (en < HOLGURA_S || !vistos.emplace(k, faltan).second) continue;
        plan.push_back({0, en, c->ev, c->hora, faltan, k});
      }
    }
  }
  // Of two notices due at the same moment, the start notice (0) goes before the early one (10).
  // Full ties keep the order of the lists, so the cut below gives the same result for the same
  // input.
  std::stable_sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) {
    return a.en_seg != b.en_seg ? a.en_seg < b.en_seg : a.faltan < b.faltan;
  });
  if (plan.size() > max_n) plan.resize(max_n);
  // Numbered after the cut, so the numbers run from 1 without gaps and a later close reuses the
  // same unit names.
  for (std::size_t i = 0; i < plan.size(); ++i) plan[i].n = static_cast<int>(i + 1);
  return plan;
}

std::string nombre_tarea(int n) { return std::string(PREFIJO) + std::to_string(n); }

bool es_tarea_propia(std::string_view nombre) {
  std::string s = sin_bordes(nombre);
  if (s.ends_with(".timer")) s.resize(s.size() - 6);
  // One to nine digits must follow the prefix: "kuvotv-aviso-3" passes, "kuvotv-aviso-" and
  // "kuvotv-aviso-3x" do not.
  if (!s.starts_with(PREFIJO) || s.size() == PREFIJO.size() || s.size() > PREFIJO.size() + 9) return false;
  return std::all_of(s.begin() + static_cast<long>(PREFIJO.size()), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> comando_crear(const RegistroTarea& t, const std::vector<std::string>& entorno) {
  // The start carries no zone, so systemd reads it in the computer's own, as inicio_local is.
  // AccuracySec narrows the default window of a minute, RuntimeMaxSec ends a notice still running
  // after 120 s, and --collect unloads the unit even when it failed, which frees its name.
  std::vector<std::string> c = {"systemd-run",
                                "--user",
                                "--unit=" + t.unidad,
                                "--on-calendar=" + fecha_hora(t.inicio_local, ' '),
                                "--timer-property=AccuracySec=1s",
                                "-p",
                                "RuntimeMaxSec=120",
                                "--collect",
                                "--quiet"};
  for (const auto& e : entorno) c.push_back("--setenv=" + e);
  // After "--" every word is the program's own, whatever it holds.
  c.push_back("--");
  c.insert(c.end(), t.programa.begin(), t.programa.end());
  return c;
}

// Stops the timer only; a notice already started runs in the .service of the same name and stays
// up.
std::vector<std::string> comando_borrar(std::string_view unidad) {
  return {"systemctl", "--user", "stop", "--", std::string(unidad) + ".timer"};
}

std::vector<std::string> comando_gestor() { return {"systemctl", "--user", "is-system-running"}; }

Ejecutor& ejecutor_del_sistema() {
  static EjecutorProcesos e;
  return e;
}

bool hay_gestor(Ejecutor& e) {
  const Corrida r = e.correr(comando_gestor(), 5s);
  if (!r.corrio) return false;
  if (r.codigo == 0) return true;
  // A manager with a failed unit answers "degraded" (exit 1) and still runs timers.
  const std::string s = sin_bordes(r.salida);
  return s == "degraded" || s == "starting" || s == "initializing";
}

fs::path carpeta_datos() { return plataforma::carpeta_local() / "avisos"; }

std::vector<std::string> leer_lista(std::string_view texto) {
  std::vector<std::string> r;
  const Json j = texto::leer_json_o_nada(texto);
  if (!j.is_array()) return r;
  for (const auto& e : j)
    if (e.is_string() && es_tarea_propia(e.get_ref<const std::string&>())) r.push_back(sin_bordes(e.get<std::string>()));
  return r;
}

ResultadoCrear crear_tareas(const std::vector<EntradaPlanTareas>& plan,
                            const std::function<std::string(const EntradaPlanTareas&)>& codificar,
                            const std::string& exe, const std::vector<std::string>& entorno, const fs::path& carpeta,
                            Ejecutor& ejecutar, double reloj_pc, steady_clock::time_point plazo) {
  ResultadoCrear res;
  if (plan.empty()) return res;
  plataforma::crear_carpeta(carpeta, true);
  Cerrojo cerrojo(carpeta, plazo);
  if (!cerrojo.tomado()) {
    for (const auto& e : plan) res.fallidas.push_back(nombre_tarea(e.n));
    return res;
  }
  Json nombres = Json::array();
  for (const auto& e : plan) nombres.push_back(nombre_tarea(e.n));
  plataforma::escribir_atomico(carpeta / LISTA, nombres.dump());
  for (const auto& e : plan) {
    const std::string unidad = nombre_tarea(e.n);
    const auto resto = duration_cast<milliseconds>(plazo - steady_clock::now());
    if (resto <= 0ms) {
      res.fallidas.push_back(unidad);
      continue;
    }
    // en_seg is a span, so adding it to the computer's clock holds even when that clock is off:
    // for a notice 600 s away and a computer clock at 1300, the timer is set for 1900, still 600 s
    // from now.
    RegistroTarea t{unidad, local_de(reloj_pc + e.en_seg), {exe, "--aviso", codificar(e)}};
    Corrida r = ejecutar.correr(comando_crear(t, entorno), resto);
    // Only a command that ran and answered with an error is tried again; one that did not finish
    // is not.
    if (r.corrio && r.codigo != 0 && steady_clock::now() < plazo) {
      // A timer of the same name left by an earlier close: stop it and try once more.
      ejecutar.correr(comando_borrar(unidad), duration_cast<milliseconds>(plazo - steady_clock::now()));
      const auto resto2 = duration_cast<milliseconds>(plazo - steady_clock::now());
      if (resto2 > 0ms) r = ejecutar.correr(comando_crear(t, entorno), resto2);
    }
    (r.corrio && r.codigo == 0 ? res.hechas : res.fallidas).push_back(unidad);
  }
  return res;
}

int borrar_tareas(const fs::path& carpeta, Ejecutor& ejecutar) {
  std::error_code ec;
  if (!fs::exists(carpeta / LISTA, ec)) return 0;
  Cerrojo cerrojo(carpeta, steady_clock::now() + 30s);
  // Giving up here leaves the list in place, so a later call can still find the names.
  if (!cerrojo.tomado()) return 0;
  std::ifstream f(carpeta / LISTA, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const auto nombres = leer_lista(ss.str());
  int n = 0;
  for (const auto& u : nombres) {
    const Corrida r = ejecutar.correr(comando_borrar(u), 20s);
    // Counts commands that ran, whatever they answered: a timer that has already fired may be
    // gone, and its stop then exits with an error.
    if (r.corrio) ++n;
  }
  fs::remove(carpeta / LISTA, ec);
  return n;
}

}  // namespace tareas
