/*
 * Defines the version text the program shares, taken from KUVO_VERSION_APP.
 */
#include "app/constantes.h"

namespace app {

// Constant initialisation lets other static initialisers read it in any order.
constinit const std::string_view VERSION_APP = KUVO_VERSION_APP;

}  // namespace app
