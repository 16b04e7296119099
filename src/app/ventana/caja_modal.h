// A modal borderless box over the main window: on top, centred on it, holding the focus and
// the input grab. UI thread.
#pragma once

#include <string>
#include <string_view>

class App;

namespace app {

// Makes the box (a new toplevel named `prefijo` and a number) of `ancho` x `alto` unscaled
// pixels and returns its path; the caller fills it and destroys it.
std::string caja_modal(App& app, std::string_view prefijo, int ancho, int alto);

}  // namespace app
