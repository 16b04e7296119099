// The plataforma layer's own X connection (not Tk's), shared by its X queries. Internal.
#pragma once

#include <mutex>

struct _XDisplay;

namespace plataforma::detalle {

// Opened on first use; nullptr while no display can be opened. Use only under the lock.
_XDisplay* conexion_x();
std::mutex& cerrojo_x();

}  // namespace plataforma::detalle
