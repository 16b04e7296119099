// Other programs' top-level windows on the X display: listed, placed over ours, asked to
// close. Through the plataforma layer's own X connection; any thread. A window that goes away
// between two calls is no error: the calls on it do nothing and read as absent.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plataforma {

struct VentanaAjena {
  unsigned long id = 0;
  std::string titulo;  // _NET_WM_NAME (UTF-8), else WM_NAME
  long pid = 0;        // _NET_WM_PID; 0 when the window does not say
};

// The clients' top-level windows: the window manager's _NET_CLIENT_LIST, or, with no window
// manager keeping one, the viewable children of the root window. Empty without a display.
std::vector<VentanaAjena> ventanas_clientes();

// True while the window exists and is mapped.
bool ventana_visible(unsigned long id);

// Raises the window, asks the window manager to activate it (which also restores an iconified
// one) and to draw no frame around it (a title bar would cover what lies above the place), and
// gives it this place and size in screen pixels.
void colocar_ventana(unsigned long id, int x, int y, int w, int h);

struct LugarVentana {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const LugarVentana&) const = default;
};
// Where the window's own area lies on the screen, a window manager's frame left out; none
// while it does not exist.
std::optional<LugarVentana> lugar_ventana(unsigned long id);

// Gives the window the keyboard, which no window manager may be there to give it; false while
// it is not on screen yet.
bool dar_teclado(unsigned long id);

// Asks the window to close as its own close button would (WM_DELETE_WINDOW).
void pedir_cierre(unsigned long id);

// Flags the window's taskbar button (`si`) or takes the flag away: the window manager is asked
// through the root window while the window is mapped, and the window's own state list
// (_NET_WM_STATE) carries _NET_WM_STATE_DEMANDS_ATTENTION either way, for pagers and for a
// window mapped later. `id` is the client window (the one the window manager manages).
void pedir_atencion(unsigned long id, bool si);

// Asks the window manager to keep the mapped client window `id` under the other windows
// (_NET_WM_STATE_BELOW). A window manager may show a window it maps next under the window that
// holds the keyboard until it gives that one the keyboard; under the others, `id` stays under
// it from the start.
void pedir_debajo(unsigned long id);

}  // namespace plataforma
