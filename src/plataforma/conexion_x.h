// The plataforma layer's own X connection (not Tk's), shared by its X queries. Internal.
#pragma once

#include <mutex>

#include <X11/Xlib.h>

namespace plataforma::detalle {

// Opened on first use; nullptr while no display can be opened. Use only under the lock.
_XDisplay* conexion_x();
std::mutex& cerrojo_x();
// An X error handler that ignores the error: a window of ours or of another program may vanish
// between two calls, and Xlib's default handler would end the process.
int ignorar_error_x(Display*, XErrorEvent*);

}  // namespace plataforma::detalle
