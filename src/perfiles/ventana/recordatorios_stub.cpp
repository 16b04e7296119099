// Stand-in for the reminders group of the main window until the reminders are built: the
// hand-off brings the window forward and keeps the key until the sign-in, and there are no
// closed-app tasks to delete yet.
#include "app/ventana/app.h"
#include "tk/tk.h"

void App::_instancia_pedido(const std::string& abrir) {
  try {
    tk::llamar({"wm", "deiconify", "."});
    tk::llamar({"raise", "."});
    tk::llamar({"focus", "-force", "."});
  } catch (...) {
  }
  if (!abrir.empty()) _evento_pend = abrir;
}

void App::_borrar_avisos_cerrado() {}
