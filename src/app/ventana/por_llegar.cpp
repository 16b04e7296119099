/*
 * Every function here just hands a fixed sentence to App::estado, so the status variable must
 * exist first: until then its std::logic_error passes straight through to the caller.
 */
#include "app/ventana/por_llegar.h"

#include "app/ventana/app.h"

namespace por_llegar {

void info_cuenta(App& app) { app.estado("La información de la cuenta aún no está disponible en esta versión."); }
void elegir_tema(App& app) { app.estado("El selector de temas aún no está disponible en esta versión."); }
void acerca_de(App& app) { app.estado("«Acerca de» aún no está disponible en esta versión."); }
void licencias_terceros(App& app) { app.estado("Las licencias de terceros aún no están disponibles en esta versión."); }
void politica_privacidad(App& app) { app.estado("La política de privacidad aún no está disponible en esta versión."); }

}  // namespace por_llegar
