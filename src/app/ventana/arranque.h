// Pieces of the start-up road: the command line, the optional components, the box that
// holds hand-off requests until the main window exists, and the fatal-error box.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Optional components, decided once at start-up.
// The media library's load failure, or nullopt when it loaded.
extern std::optional<std::string> VLC_ERROR;
// Whether the start-up road asked for the media library at all (a window built without it,
// as in tests of other features, simply has no player).
extern bool VLC_PEDIDA;
// Whether the updater is there.
extern bool ACTUALIZADOR;

// Whether "--aviso" stands anywhere among the arguments (after the program name).
bool tiene_aviso(const std::vector<std::string>& args);
// What "--help" (or "-h") and "--version", anywhere among the arguments, print on the terminal:
// answered before any display, data folder or log is touched. nullopt when neither is there.
std::optional<std::string> respuesta_de_terminal(const std::vector<std::string>& args);
// The one line a start without a display prints before it exits.
inline constexpr std::string_view SIN_PANTALLA =
    "Kuvo TV necesita una pantalla gráfica (X11): no se pudo abrir la de DISPLAY.";

// The argument after the first "--abrir-evento"; "" when there is none.
std::string leer_abrir_evento(const std::vector<std::string>& args);

// Loads libVLC: the program's own copy in VLC_LOCAL when there is one (with its plugins
// folder), else the system's `sistema`. Sets VLC_ERROR. The same as preparar_vlc, then abrir_vlc.
void cargar_vlc(const std::filesystem::path& local, const std::string& sistema = "libvlc.so.5");
// What must come before any thread exists: the environment libVLC reads, and which copy to
// open. The start-up road opens it later, with the player, so that the first window does not
// wait for it.
void preparar_vlc(const std::filesystem::path& local, const std::string& sistema = "libvlc.so.5");
// Opens the copy preparar_vlc chose, once; sets VLC_ERROR. Nothing when none was chosen.
void abrir_vlc();

// Hand-off requests that arrive before the main window exists wait here, in arrival order;
// once it is published they are delivered at once. Safe from any thread.
class CajaPedidos {
 public:
  using Entregar = std::function<void(const std::string& abrir)>;

  // The hand-off server's callback.
  void pedido(const std::string& abrir);
  // Publishes the delivery of the main window and takes what waited, under one lock, so that
  // no request is lost or delivered twice.
  std::vector<std::string> publicar(Entregar entregar);
  // The window is going: later requests are kept and never delivered.
  void retirar();

 private:
  std::mutex mtx_;
  Entregar entregar_;             // guarded by mtx_
  std::vector<std::string> pend_;  // guarded by mtx_
};

// The "Error fatal" box's text for an error message.
std::string texto_error_fatal(std::string_view mensaje);
// Shows the "Error fatal" box and waits for it to close; stderr when Tk cannot show it.
void mostrar_error_fatal(std::string_view mensaje);

}  // namespace app
