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

// The same, "" for a widget that shows none (a frame, a canvas) or that is gone: what a check
// that polls the keyboard reads, since on its way a rebuilt window may hand it to a frame.
inline std::string texto_o_nada(const std::string& w) {
  try {
    return texto_de(w);
  } catch (const tk::Error&) {
    return {};
  }
}

// The first widget under `raiz`, depth first, that shows `texto`; "" when none.
inline std::string con_texto(const std::string& raiz, const std::string& texto) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    if (texto_o_nada(h.str()) == texto) return h.str();
    if (std::string r = con_texto(h.str(), texto); !r.empty()) return r;
  }
  return {};
}

}  // namespace gestos
