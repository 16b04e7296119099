// libVLC for the GUI tests, loaded as the start-up road loads it.
#pragma once

#include "app/ventana/arranque.h"
#include "reproduccion/ventana/reproductor.h"

inline void preparar_vlc_prueba() {
  app::cargar_vlc(app::VLC_LOCAL);
  // No sound device and no graphics card under Xvfb: plain X11 output (Mesa's software GL
  // under the sanitizers is slow and keeps what it allocates past its unloading). A player
  // drawn into a window of ours forgets the instance's choice of video output, so the GL
  // outputs are ruled out by having no GL provider instead.
  Reproductor::opciones_extra() = {"--aout=adummy", "--avcodec-hw=none", "--gl=none", "--gles2=none"};
}
