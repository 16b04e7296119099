#include "ui/titulo.h"

#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_x.h"
#include "tk/tk.h"

#include <string>

namespace ui {

namespace {

// Tk keeps each top-level window inside a wrapper window of its own, and the wrapper is what
// window managers read: the parent of the window's own X window.
void nombrar(const std::string& top) {
  if (!tk::existe(top)) return;
  const std::string id = tk::llamar({"winfo", "id", tk::Obj(top)}).str();
  const std::string texto = tk::llamar({"wm", "title", tk::Obj(top)}).str();
  try {
    if (const unsigned long envoltura = plataforma::padre_x(std::stoul(id, nullptr, 0)))
      plataforma::nombrar_ventana_x(envoltura, texto);
  } catch (const std::exception&) {
    // An id that is no number: the window has gone.
  }
}

}  // namespace

void titular(tk::Dueno& d, const std::string& top, const std::string& texto) {
  tk::llamar({"wm", "title", tk::Obj(top), tk::Obj(texto)});
  d.enlazar(top, "<Map>", [top](const tk::Evento& e) {
    if (e.W == top) nombrar(top);
  });
  if (tk::llamar({"winfo", "ismapped", tk::Obj(top)}).entero()) nombrar(top);
}

void retitular(const std::string& top, const std::string& texto) {
  if (!tk::existe(top)) return;
  tk::llamar({"wm", "title", tk::Obj(top), tk::Obj(texto)});
  if (tk::llamar({"winfo", "ismapped", tk::Obj(top)}).entero()) nombrar(top);
}

}  // namespace ui
