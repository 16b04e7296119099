// A compositing manager (xcompmgr) on the test display, for the tests that read back what a
// compositor makes of the program's windows, with a window manager (openbox) before it when
// asked: started and awaited until they have taken the screen, stopped when they go.
#pragma once

#include "app/entorno_nucleo.h"
#include "plataforma/ventana_forma.h"
#include "soporte/procesos.h"
#include "tk/tk.h"

#include <string>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

class Compositor {
 public:
  Compositor() = default;
  ~Compositor() { parar(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Starts it and waits until it owns _NET_WM_CM_S<screen>. With `gestor`, openbox first, once
  // it has put the program's mapped main window in a frame of its own.
  testing::AssertionResult arrancar(bool gestor = false) {
    if (gestor) {
      // The outermost window around the main window: a frame of the manager's once it has one.
      const std::string antes = tk::llamar({"wm", "frame", "."}).str();
      gestor_ = procesos::lanzar({"openbox", "--sm-disable"});
      if (gestor_ <= 0) return testing::AssertionFailure() << "openbox did not start";
      if (!nucleo::bombear_hasta([&] { return tk::llamar({"wm", "frame", "."}).str() != antes; }, 20000))
        return testing::AssertionFailure() << "openbox did not frame the main window";
    }
    pid_ = procesos::lanzar({"xcompmgr"});
    if (pid_ <= 0) return testing::AssertionFailure() << "xcompmgr did not start";
    if (!nucleo::bombear_hasta([] { return plataforma::hay_compositor(); }, 20000))
      return testing::AssertionFailure() << "the compositor did not take the screen";
    return testing::AssertionSuccess();
  }
  void parar() {
    for (pid_t* p : {&pid_, &gestor_}) {
      if (*p <= 0) continue;
      kill(*p, SIGTERM);
      waitpid(*p, nullptr, 0);
      *p = 0;
    }
  }

 private:
  pid_t pid_ = 0, gestor_ = 0;
};
