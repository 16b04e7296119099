// Trailers: which video to show for a title, and the window that shows it.
//
// The lookup. The catalogue's own video id comes first; without one (or once it failed to
// play) the back end's `trailer` function is asked by title, year and type. One press of the
// card's button is a `Curso`: every id that failed to play during it is remembered, so a
// back end that answers a failed id again ends the course with the not-found notice instead
// of going round in circles.
//
// The window. `Reproductor` shows the video service's embedded player in a browser window of
// its own. A small page server on 127.0.0.1 (port chosen by the system) serves the page and
// hears back from it; every route carries a random token made for the player, and only
// requests whose Host is exactly "127.0.0.1:<port>" are answered, so no other page or program
// can drive it. With a Chromium-family browser the window is an app-mode window of a profile
// of our own; the player finds it among the display's windows by its title and by the process
// id we started, lays it over the rectangle it was given and closes it with WM_DELETE_WINDOW.
// With only the desktop's default browser (xdg-open) the page opens wherever that browser
// puts it, and the page's own polling tells whether it is still open.
//
// How a trailer ends is reported once through the caller's callback: "cerrado" (closed by the
// user, by the page at the video's end, or the window never appeared) or "error:" and at most
// four digits (the embedded player's error number). The callback runs on one of the player's
// own threads.
//
// Threads: `abrir`, `soltar` and `abierto` from one thread (the UI thread); requests are
// served on the page server's threads; watching and closing run on the player's own pool.
// Every field they share is guarded by one lock.
#pragma once

#include "plataforma/procesos.h"
#include "plataforma/ventanas_ajenas.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {
class Pool;
}
namespace red {
class Servidor;
}

namespace trailer {

// The page's title, and so the browser window's.
inline constexpr std::string_view TITULO_VENTANA = "Tráiler · Kuvo TV";

// A bare video id: 6 to 20 letters, digits, "_" or "-".
bool es_id(std::string_view texto);
// The video id of a text: the trimmed text when it is a bare id, else the id characters (6 to
// 20, as many as follow) after the first "v=", "youtu.be/" or "embed/" that has them.
std::optional<std::string> id_valido(std::string_view texto);

// --- the lookup

// The program's setting: the back end's trailer function (the back end's address +
// "/functions/v1/trailer").
std::string URL_TRAILER();

struct Tiempos {
  std::chrono::milliseconds conexion{5'000};
  std::chrono::milliseconds lectura{15'000};
};

// Raised by a lookup that could not ask: no connection, a time-out, an answer that is not JSON.
struct ErrorBusqueda : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the back end's answer: with status 200, a JSON object whose `id` `id_valido` accepts
// gives that id; any other status, object or `id` gives none. A 200 body that is not JSON
// throws ErrorBusqueda.
std::optional<std::string> leer_busqueda(int estado, std::string_view cuerpo);
// GET `url` with `t`, `a` and `tipo`. Blocks: background threads only. Throws ErrorBusqueda.
std::optional<std::string> buscar(const std::string& titulo, const std::string& anio, const std::string& tipo,
                                  const std::string& url = URL_TRAILER(), const Tiempos& tiempos = {});

// One press of the card's button, from the catalogue's id to a trailer shown or a notice.
class Curso {
 public:
  enum class Paso { abrir, buscar, no_hay };
  struct Accion {
    Paso paso;
    std::string id;  // for abrir
    bool operator==(const Accion&) const = default;
  };
  explicit Curso(std::string vid_catalogo) : catalogo_(std::move(vid_catalogo)) {}
  // The catalogue's id when it is a bare id, else the lookup.
  Accion empezar() const;
  // The lookup answered `id` (none: nothing usable): open it unless it already failed.
  Accion tras_busqueda(const std::optional<std::string>& id) const;
  // The embedded player failed on `id`: it is never shown again in this course; ask again.
  Accion tras_error(const std::string& id);

 private:
  std::string catalogo_;
  std::set<std::string> fallidos_;
};

// --- the page server's routes

enum class Accion { pagina, actual, cerrar, error };
struct Ruta {
  Accion accion;
  std::string id;      // pagina: the page's video id
  std::string codigo;  // error: the digits of "?c=", at most four
  bool operator==(const Ruta&) const = default;
};
// The route of a request, or none (answered 404): `host` must be exactly "127.0.0.1:<puerto>";
// `objetivo` (path and query as sent) must be "/" token "/" then "cerrar", "actual", "error"
// or "t/" and a bare id, optionally followed by "?c=" and up to 12 characters other than "&";
// the token (16 to 64 id characters) must equal `entrada` for the page ("t/") and `token` for
// the rest (compared in constant time). An empty `entrada` opens no page.
std::optional<Ruta> leer_ruta(std::string_view host, std::string_view objetivo, std::string_view token,
                              std::string_view entrada, int puerto);

// The embedded player's script, which the page fetches; a setting, so a test can point it away.
extern std::string API_REPRODUCTOR;
// The page that shows `vid`: the embedded player, the close button and the key hints, and
// words in its place when the player's script cannot be fetched or does not get ready.
std::string pagina(std::string_view vid, std::string_view token, std::string_view titulo);

// --- the browser

struct Navegador {
  std::string programa;
  bool superpuesto = true;  // a Chromium-family browser in app mode, laid over the program
};
// The setting: a Chromium-compatible program to use; empty: look for one.
extern std::string NAVEGADOR;
// NAVEGADOR when set; else "chromium" or "chromium-browser" on PATH; else "xdg-open"
// (not laid over); else none.
std::optional<Navegador> navegador_del_sistema();

// Whether Chromium's profile lock, a link to "<host>-<pid>", may be removed: only when it
// names this host and a process that no longer exists.
bool cerrojo_huerfano(std::string_view destino, std::string_view host, const std::function<bool(int)>& vivo);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// How long a started trailer may take to show up, and, with the desktop's browser, how long
// its page may stay silent before the trailer counts as closed.
struct Plazos {
  std::chrono::milliseconds aparecer{20'000};
  std::chrono::milliseconds silencio{10'000};
};

// The end reported when the browser ended before its window appeared (its reason is logged).
inline constexpr std::string_view SIN_VENTANA = "sin_ventana";

// The log's line for a browser `programa` that ended before its window appeared, with the
// last lines of its standard error, each cleaned of links, addresses and the user's folders.
std::string fin_sin_ventana(std::string_view programa, const std::vector<std::string>& salida_error);

// Keeps a window's own area on the place asked, whatever frame a window manager puts around
// it: the first ask of a place, then, while the window is seen elsewhere twice in a row, the
// place shifted by the offset seen, at most VECES times.
class Encaje {
 public:
  static constexpr int VECES = 4;
  // What to ask for now, given the place wanted and where the window is seen; none: nothing.
  std::optional<Rect> corregir(const Rect& pedido, const std::optional<plataforma::LugarVentana>& visto);

 private:
  std::optional<Rect> ultimo_;
  std::optional<plataforma::LugarVentana> previo_;
  int desvio_x_ = 0, desvio_y_ = 0, veces_ = 0;
};

class Reproductor {
 public:
  using AlCerrar = std::function<void(const std::string& motivo)>;
  Reproductor(std::filesystem::path perfil_dir, std::optional<Navegador> navegador, Plazos plazos = {});
  // Stops the page server and the player's threads; the window is left (see `soltar`).
  ~Reproductor();
  Reproductor(const Reproductor&) = delete;
  Reproductor& operator=(const Reproductor&) = delete;

  // Shows `vid` titled `titulo` over `r` and reports its end to `al_cerrar`. False, and
  // nothing changes, without a browser, for an id that is not bare, or when the page server
  // or the browser cannot be started. While a trailer is shown its window is switched to the
  // new video (the page asks every 700 ms) and the earlier callback is dropped uncalled.
  // Never waits.
  bool abrir(const std::string& vid, const std::string& titulo, Rect r, AlCerrar al_cerrar);
  // Closes the window (waiting up to 3 s for it to go) and reports `motivo`, once. Blocks:
  // the player's threads call it; others should use `cerrar_en_fondo`.
  void cerrar(const std::string& motivo = "cerrado");
  void cerrar_en_fondo(const std::string& motivo = "cerrado");
  // At the program's end: drops the callback and asks our window to close, without waiting.
  void soltar();
  // True from a start until its end is reported.
  bool abierto() const;
  bool superpuesto() const { return nav_ && nav_->superpuesto; }
  // The page address of the trailer shown; empty before the first.
  std::string direccion() const;

 private:
  void _servidor();
  void _vigilar(int n);
  bool _vigilar_ventana(int n, std::unique_lock<std::mutex>& l);
  void _vigilar_latido(int n, std::unique_lock<std::mutex>& l);
  unsigned long _buscar_ventana();
  void _limpiar_cerrojo() const;
  bool _alguno_vivo();  // under cerrojo_
  void _recoger();

  const std::filesystem::path perfil_dir_;
  const std::optional<Navegador> nav_;
  const Plazos plazos_;
  const std::string token_;  // made once; read by request threads without the lock; only the page knows it

  mutable std::mutex cerrojo_;
  std::condition_variable aviso_;  // a raised `gen_` or `parar_`
  std::unique_ptr<red::Servidor> srv_;  // made by the first abrir (its thread), then read-only
  int puerto_ = 0;                      // the same
  std::string pagina_id_, pagina_;      // guarded by cerrojo_: the page of the last browser start
  // guarded by cerrojo_: the token of that page's address, which is on the browser's command line
  // and so opens the page once; empty once used
  std::string entrada_;
  std::string actual_;                  // guarded by cerrojo_: the video the page must show
  AlCerrar al_cerrar_;                  // guarded by cerrojo_
  int gen_ = 0;                         // guarded by cerrojo_: raised at every start and close
  bool activo_ = false;                 // guarded by cerrojo_
  bool parar_ = false;                  // guarded by cerrojo_
  Rect rect_;                           // guarded by cerrojo_
  unsigned long ventana_ = 0;           // guarded by cerrojo_: the window found for gen_
  std::vector<int> hijos_;              // guarded by cerrojo_: browser processes we started, alive
  std::optional<std::chrono::steady_clock::time_point> latido_;  // guarded by cerrojo_: last "actual"
  std::string direccion_;               // guarded by cerrojo_
  plataforma::SalidaDeError salida_error_;  // guarded by cerrojo_: of the last browser started
  static constexpr std::chrono::seconds RECOGER{30};
  std::unique_ptr<app::Pool> pool_;     // watching and closing
};

}  // namespace trailer
