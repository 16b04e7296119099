// The plataforma layer's own X connection (not Tk's), shared by its X queries. Internal.
#pragma once

#include <mutex>
#include <vector>

#include <X11/Xlib.h>

#include "plataforma/monitores.h"

namespace plataforma::detalle {

// Opened on first use; nullptr while no display can be opened. Use only under the lock.
_XDisplay* conexion_x();
std::mutex& cerrojo_x();
// An X error handler that ignores the error: a window of ours or of another program may vanish
// between two calls, and Xlib's default handler would end the process.
int ignorar_error_x(Display*, XErrorEvent*);
// The rectangles of a window's shape as X takes them, empty ones left out. Throws
// std::runtime_error when the server of `d` cannot shape windows.
std::vector<XRectangle> rectangulos_de_forma(Display* d, const std::vector<Rect>& partes);

}  // namespace plataforma::detalle
