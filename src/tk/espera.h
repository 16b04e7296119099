// How a thread that runs Tcl's event loop sleeps: one poll of its own descriptors, with the
// time to its next timer, and a bell that other threads ring to wake it. No helper thread
// stands between the loop and the kernel, so an idle loop wakes only when a descriptor is
// ready or a timer is due.
#pragma once

namespace tk::detalle {

// Before Tcl's first call in the process.
void esperar_en_cada_hilo();

}  // namespace tk::detalle
