// The installer's progress window: a small window of its own, in a Tk root of its own, that
// shows the step the installer is on and how far it has come. The installer writes one line
// a step on the window's standard input, "<percent> <text>"; the window closes a moment after
// that input ends. Nothing else of the program exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace avance_instalacion {

// A line of the installer: the percent (0 to 100) and the text, or nothing for a line of
// another form.
std::optional<std::pair<int, std::string>> leer_linea(std::string_view linea);

// Runs the window until its input ends; 0, or 1 when the window cannot be built.
int main();

}  // namespace avance_instalacion
