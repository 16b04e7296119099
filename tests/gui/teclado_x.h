// Where the keyboard is, for Tk and for the X server, and keys typed through the X server as a
// user types them: what the keyboard tests of the real window read and do.
#pragma once

#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_x.h"
#include "reproduccion/teclas.h"
#include "soporte/procesos.h"
#include "tk/tk.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace teclado_x {

inline unsigned long id_x(const std::string& id) { return std::stoul(id, nullptr, 0); }

// The keyboard is in the window `top`, for Tk and for the X server alike.
inline bool con_teclado(const std::string& top) {
  if (!tk::existe(top)) return false;
  const std::string f = tk::llamar({"focus"}).str();
  if (f.empty() || tk::llamar({"winfo", "toplevel", f}).str() != top) return false;
  const unsigned long id = id_x(tk::llamar({"winfo", "id", top}).str());
  for (unsigned long w = plataforma::foco_x(), p = 0; w > 1 && w != p; p = w, w = plataforma::padre_x(w))
    if (w == id) return true;
  // Or the window Tk wraps it in.
  return plataforma::foco_x() == plataforma::padre_x(id);
}

// Where the keyboard is now, for a failure's message.
inline std::string donde_teclado() {
  return "Tk: '" + tk::llamar({"focus"}).str() + "', X: " + std::to_string(plataforma::foco_x());
}

// The keys of the main window's rows for `que` in the key table, as xdotool names them.
inline std::vector<std::string> teclas_de(teclas::Que que) {
  std::vector<std::string> r;
  for (const teclas::Tecla& t : teclas::tabla()) {
    if (t.donde != teclas::Donde::ventana || t.que != que) continue;
    const std::string mod = t.mods & teclas::CONTROL ? "ctrl+" : t.mods & teclas::MAYUSCULAS ? "shift+" : "";
    for (const std::string& s : teclas::simbolos(t)) r.push_back(mod + s);
  }
  return r;
}

// Keys typed as a user types them.
inline void teclear(std::initializer_list<const char*> ks) {
  for (const char* k : ks) procesos::xdotool({"key", k});
}

}  // namespace teclado_x
