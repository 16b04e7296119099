// A compositing manager (xcompmgr) on the test display, for the tests that read back what a
// compositor makes of the program's windows: started and awaited until it owns the screen,
// stopped when it goes.
#pragma once

#include "app/entorno_nucleo.h"
#include "plataforma/ventana_forma.h"
#include "soporte/procesos.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

class Compositor {
 public:
  Compositor() = default;
  ~Compositor() { parar(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Starts it and waits until it owns _NET_WM_CM_S<screen>.
  testing::AssertionResult arrancar() {
    pid_ = procesos::lanzar({"xcompmgr"});
    if (pid_ <= 0) return testing::AssertionFailure() << "xcompmgr did not start";
    if (!nucleo::bombear_hasta([] { return plataforma::hay_compositor(); }, 20000))
      return testing::AssertionFailure() << "the compositor did not take the screen";
    return testing::AssertionSuccess();
  }
  void parar() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};
