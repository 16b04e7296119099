// When the welcome dialog shows. An automatic opening (after a sign-in) shows once per settings
// file, only while signed in, and never over another popup or an input grab: then it looks
// again every 3 s, 20 times at most, and gives up quietly. The settings editor ("MIS
// DEPORTES", forzar) always opens at once. Pure; any thread.
#pragma once

namespace bienvenida {

inline constexpr int ESPERA_MS = 3000;
inline constexpr int REINTENTOS = 20;

enum class Paso { nada, mostrar, reintentar };

// `intento`: how many times this opening has already waited.
Paso decidir(bool forzar, bool ya_vista, bool conectado, bool ocupado, int intento);

}  // namespace bienvenida
