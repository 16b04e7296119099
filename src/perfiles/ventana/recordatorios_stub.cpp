// Stand-in for the reminders group of the main window until the reminders are built: there
// are no closed-app tasks to delete yet.
#include "app/ventana/app.h"

void App::_borrar_avisos_cerrado() {}
