/*
 * Shows a Tk label and progress bar driven by text lines from standard input. main builds the
 * window, then loops on one thread between waiting for input and serving Tk events, passing each
 * complete line through leer_linea and ignoring those it rejects. When input ends it lingers for
 * 1.5 s and destroys the window.
 */
#include "sistema/ventana/avance_instalacion.h"

#include "tk/tk.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

using tk::Obj;

namespace avance_instalacion {

std::optional<std::pair<int, std::string>> leer_linea(std::string_view linea) {
  if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
  std::size_t i = 0;
  int p = 0;
  while (i < linea.size() && i < 3 && linea[i] >= '0' && linea[i] <= '9') p = p * 10 + (linea[i++] - '0');
  // "45 Copiando" gives 45 and "Copiando", and "7 " gives 7 with an empty text. "101 x" is over
  // the range, and "1000 x" fails because the fourth digit stands where the space must be.
  if (i == 0 || i >= linea.size() || linea[i] != ' ' || p > 100) return std::nullopt;
  return std::pair{p, std::string(linea.substr(i + 1))};
}

int main() {
  try {
    if (!tk::iniciado()) tk::iniciar("KuvoTV");
    tk::llamar({"wm", "title", ".", "Instalando Kuvo TV"});
    tk::llamar({"wm", "resizable", ".", 0, 0});
    tk::llamar({"ttk::label", ".t", "-text", "Instalando Kuvo TV…", "-width", 52});
    tk::llamar({"pack", ".t", "-padx", 18, "-pady", Obj("18 8"), "-anchor", "w"});
    tk::llamar({"ttk::progressbar", ".b", "-maximum", 100, "-length", 380, "-value", 0});
    tk::llamar({"pack", ".b", "-padx", 18, "-pady", Obj("0 18"), "-fill", "x"});
    // Closing it does not stop the installation.
    tk::llamar({"wm", "protocol", ".", "WM_DELETE_WINDOW", "wm withdraw ."});
    tk::actualizar();
  } catch (const tk::Error&) {
    return 1;
  }
  std::string resto;
  bool fin = false;
  while (!fin) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // The 50 ms limit lets the loop reach tk::actualizar while the installer is silent; waiting
    // without one would freeze the window.
    const int r = ::poll(&p, 1, 50);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      char b[1024];
      const ssize_t n = ::read(STDIN_FILENO, b, sizeof b);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fin = true;
      else resto.append(b, static_cast<std::size_t>(n));
      // A read can end in the middle of a line or bring several, so whole lines are taken from the
      // front and the remainder waits in resto for the next read.
      for (std::size_t nl; (nl = resto.find('\n')) != std::string::npos; resto.erase(0, nl + 1)) {
        if (const auto l = leer_linea(std::string_view(resto).substr(0, nl))) {
          tk::llamar_si_vive({".b", "configure", "-value", l->first});
          tk::llamar_si_vive({".t", "configure", "-text", Obj(l->second)});
        }
      }
    }
    tk::actualizar();
  }
  // The last step stays in sight a moment.
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < hasta) {
    tk::actualizar();
    ::usleep(20000);
  }
  tk::llamar_si_vive({"destroy", "."});
  return 0;
}

}  // namespace avance_instalacion
