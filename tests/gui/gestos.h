// A user's gestures on the widgets of the real window, and what they read there.
#pragma once

#include "tk/tk.h"

#include <string>

namespace gestos {

// A click of the first button as the pointer gives it: it enters, presses and releases inside
// the widget (a button takes the release only inside its laid-out size, so that comes first).
inline void clic(const std::string& w) {
  tk::actualizar(true);
  tk::llamar({"event", "generate", w, "<Enter>"});
  tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 3, "-y", 3});
  // The press may have closed the widget's window.
  if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
}

// The text a label or a button shows.
inline std::string texto_de(const std::string& w) { return tk::llamar({w, "cget", "-text"}).str(); }

}  // namespace gestos
