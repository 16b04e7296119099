#include "ui/titulo.h"

#include "plataforma/ventanas_x.h"
#include "tk/tk.h"

#include <string>

namespace ui {

namespace {

void nombrar(const std::string& top) {
  if (!tk::existe(top)) return;
  const std::string marco = tk::llamar({"wm", "frame", tk::Obj(top)}).str();
  const std::string texto = tk::llamar({"wm", "title", tk::Obj(top)}).str();
  try {
    plataforma::nombrar_ventana_x(std::stoul(marco, nullptr, 0), texto);
  } catch (const std::exception&) {
    // A frame id that is no number: the window has gone.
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
