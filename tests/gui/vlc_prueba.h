// libVLC for the GUI tests, loaded as the start-up road loads it.
#pragma once

#include "app/ventana/arranque.h"
#include "reproduccion/ventana/reproductor.h"

#include <dlfcn.h>

inline void preparar_vlc_prueba() {
  // Mesa's software driver, which libVLC's modules load and unload again, stays loaded, so
  // that what it keeps is seen under its own name (and not as an unknown leak).
  ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  app::cargar_vlc(app::VLC_LOCAL);
  // No sound device and no graphics card under Xvfb: plain X11 output (Mesa's software GL
  // under the sanitizers is slow and keeps what it allocates past its unloading). A player
  // drawn into a window of ours forgets the instance's choice of video output, so the GL
  // outputs are ruled out by having no GL provider instead.
  Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none", "--gl=none", "--gles2=none"};
}
