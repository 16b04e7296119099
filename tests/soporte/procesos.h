// Child processes of the tests: the program this build made, started with an environment of
// the test's own, awaited, and xdotool driving the X server as a user would.
#pragma once

#include "soporte/esperar.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace procesos {

// A guard against hanging, not a measure: a sanitized program starting among many tests.
inline constexpr std::chrono::milliseconds PLAZO{60000};

inline testing::AssertionResult esperar(const std::function<bool()>& listo, std::chrono::milliseconds limite = PLAZO,
                                        std::source_location donde = std::source_location::current()) {
  return soporte::esperar(listo, limite, {}, {}, donde);
}

// The kuvotv program of this build, one folder above the test programs.
std::filesystem::path programa();

// Starts `args` (the first looked up in PATH when it has no slash) with this process's
// environment, `extra` replacing variables of the same name; its pid, -1 when it did not start.
// With `salida`, its standard output goes to a pipe whose reading end is left there.
pid_t lanzar(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}, int* salida = nullptr);

// `extra` entries that name `bundle` as the trust bundle in every variable a started program
// may take one from ("": none named), so that no bundle of this machine's environment wins.
std::vector<std::string> confianza(const std::string& bundle);

// The exit status (128 + the signal when one ended it) once the process ends; nullopt when it
// still runs after `limite`.
std::optional<int> estado_al_salir(pid_t pid, std::chrono::milliseconds limite);

// Runs xdotool to its end; what it printed (window ids, geometry) without the trailing newline.
std::string xdotool(const std::vector<std::string>& args);

// The windows on the display, shown or not, whose name matches `patron` (a regular expression).
// The program's windows do not name their process (_NET_WM_PID): a child's window is told by
// being the only one of its name.
std::vector<std::string> ventanas_llamadas(const std::string& patron);

// The threads this process runs now.
int hilos();

}  // namespace procesos
