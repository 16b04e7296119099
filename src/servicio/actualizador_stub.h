// Stand-in for the updater until it is built: the start-up finds it absent, so the update
// check and the update windows stay off.
#pragma once

namespace actualizador {

// Whether the updater could be loaded.
inline bool cargar() { return false; }

}  // namespace actualizador
