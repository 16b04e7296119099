// Windows that other features will own and that this build does not have yet: the account
// information, the theme chooser, the about dialog and the two long texts. Each says in the
// status line that it is not available yet. UI thread.
#pragma once

class App;

namespace por_llegar {

void info_cuenta(App& app);
void elegir_tema(App& app);
void acerca_de(App& app);
void licencias_terceros(App& app);
void politica_privacidad(App& app);

}  // namespace por_llegar
