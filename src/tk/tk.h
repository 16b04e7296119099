// The C++ face of Tcl/Tk. Only the first thread touches the interpreter. Every call passes
// its arguments as separate Tcl objects, so text that comes from outside (a channel name, a
// film title) is always data and never script.
//
// Failures, for the whole program. A failure is dropped without a word only where nothing is
// lost by it, and the code says which case it is:
//  - a Tk call on a window that may have gone or may not be shown yet (a destroy, a focus, a
//    grab, a late redraw), or an ask the display may refuse (a scale, a theme, its density):
//    tk::llamar_si_vive below;
//  - a read of libVLC, whose failure is part of its result (an empty optional, -1 or {0, 0};
//    reproduccion/ventana/vlc.h);
//  - a stored or outside file that does not read, taken as missing where its reader says so.
// A `catch (...)` that swallows everything stands only at the boundaries, each with a line
// saying why: a worker's job, a trampoline that calls code it does not know (tk::al_error
// receives what a Tk callback throws), and the close, which goes on whatever fails. Every other
// failure is logged (app/registro.h) or shown to the viewer (status line, dialog), and every
// empty catch that remains says in one line why nothing is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct Tcl_Obj;
struct Tcl_Interp;

namespace tk {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference-counted Tcl value.
class Obj {
 public:
  Obj();
  Obj(const char* s);
  Obj(std::string_view s);
  Obj(const std::string& s);
  Obj(int v);
  Obj(long v);
  Obj(long long v);
  Obj(double v);
  Obj(const Obj& o);
  Obj(Obj&& o) noexcept;
  Obj& operator=(const Obj& o);
  Obj& operator=(Obj&& o) noexcept;
  ~Obj();

  static Obj lista(const std::vector<Obj>& elementos);
  static Obj logico(bool v) { return Obj(v ? 1 : 0); }
  // Takes a new reference to an object the caller got from Tcl.
  static Obj de(Tcl_Obj* o);

  // Text as real UTF-8 (Tcl keeps characters beyond the BMP as surrogate pairs).
  std::string str() const;
  int entero() const;  // throws Error when the value is not an integer
  double real() const;
  bool booleano() const;
  std::vector<Obj> elementos() const;
  Tcl_Obj* crudo() const { return obj_; }

 private:
  Tcl_Obj* obj_;
};

// XInitThreads(): first thing in main, before any other thread or X call (libVLC draws
// from its own threads).
void preparar_x();

// Creates the interpreter and loads Tk on the calling thread, which becomes the UI thread.
// From then on an X error on any connection but Tk's own (libVLC's, this program's) is
// dropped instead of ending the process; Tk's go to Tk.
void iniciar(std::string_view clase = "KuvoTV");
bool iniciado();
Tcl_Interp* interp();

// Runs one Tcl command; throws Error with Tcl's message when it fails.
Obj llamar(std::initializer_list<Obj> argumentos);
Obj llamar(const std::vector<Obj>& argumentos);
// The same for a call on a window that may have gone or may not be shown yet (or on a variable
// or trace that went with it): when Tcl refuses it, nothing happens and the answer is empty.
std::optional<Obj> llamar_si_vive(std::initializer_list<Obj> argumentos);

void bucle();                          // the Tk event loop, until the last window goes
void actualizar(bool solo_tareas_ociosas = false);
// Sends what Tk has asked of the display so far (its requests wait for the next event
// otherwise), running no event or idle task.
void enviar_a_la_pantalla();
bool existe(std::string_view ventana);  // winfo exists
// The widget path `w` is `ventana` or one of its children; false when `ventana` is "".
bool dentro_de(std::string_view w, std::string_view ventana);
// A window name not given before in this run: `prefijo` and the next number counted for that
// prefix (".modal" gives ".modal1", then ".modal2"). numero_nuevo gives the number alone, for
// several windows that share it.
int numero_nuevo(std::string_view prefijo);
std::string nombre_nuevo(std::string_view prefijo);
// Exists and is shown on screen now; false for "" or a window being destroyed.
bool mapeado(std::string_view ventana);
// The keyboard is in another toplevel than `ventana`'s (a dialog over it); false when no
// window of the program has it or the focused one went meanwhile.
bool teclado_en_otra(std::string_view ventana);
// Destroys every child of `ventana` (none when it is gone); a child that one of the others'
// destroy handlers took with it is passed over.
void destruir_hijos(std::string_view ventana);

// Receives what a callback threw: the callback is ended, the program goes on.
using ManejadorError = std::function<void(const std::string& mensaje)>;
void al_error(ManejadorError manejador);

// The fields of a bound event. Fields Tk does not fill for this kind of event stay 0 or empty.
struct Evento {
  int x = 0, y = 0;    // %x %y
  int X = 0, Y = 0;    // %X %Y (screen)
  std::string W;       // %W
  int delta = 0;       // %D, or ±120 for X11's Button-4/5
  std::string K;       // %K
  int w = 0, h = 0;    // %w %h
  unsigned estado = 0; // %s
  mutable bool cortar = false;  // set by a handler to stop later bindings ("break")
};

// Handle of a pending `after` or `after idle`. Cancelling a fired or dead one is harmless.
class Temporizador {
 public:
  Temporizador() = default;
  void cancelar();
  bool pendiente() const;
  // How many timers of every owner wait to fire now. UI thread.
  static std::size_t pendientes();

 private:
  friend class Dueno;
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

// Owner of callbacks. Every command, timer and binding made through a Dueno is taken away
// when it goes: a late event or timer then does nothing.
class Dueno {
 public:
  Dueno();
  ~Dueno();
  Dueno(const Dueno&) = delete;
  Dueno& operator=(const Dueno&) = delete;

  // A script for options such as -command: runs f when Tcl calls it.
  Obj script(std::function<void()> f);
  // A script whose call passes its words on, as for -yscrollcommand or -validatecommand.
  Obj script_args(std::function<Obj(const std::vector<Obj>&)> f);

  Temporizador despues(int ms, std::function<void()> f);
  Temporizador en_reposo(std::function<void()> f);

  // bind destino secuencia. With agregar, other bindings of the same sequence stay.
  void enlazar(std::string_view destino, std::string_view secuencia,
               std::function<void(const Evento&)> f, bool agregar = true);
  // Canvas item or tag binding.
  void enlazar_lienzo(std::string_view lienzo, const Obj& etiqueta, std::string_view secuencia,
                      std::function<void(const Evento&)> f);
  // The wheel: <MouseWheel> and X11's <Button-4>/<Button-5>, all as Evento::delta.
  void enlazar_rueda(std::string_view destino, std::function<void(const Evento&)> f);

  // Drops every callback now, as the destructor does.
  void soltar();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Wakes the event loop from any thread. Made on the UI thread with the work to do there;
// `timbre()` gives a callable that any thread may keep and ring, also after the Despertador
// has gone (then it does nothing). Rings that come before the work has run are one run: the
// work must take everything that is waiting. The loop sleeps on a descriptor, no timer.
class Despertador {
 public:
  explicit Despertador(std::function<void()> al_despertar);
  ~Despertador();
  Despertador(const Despertador&) = delete;
  Despertador& operator=(const Despertador&) = delete;

  std::function<void()> timbre() const;
  void atender();  // the loop's handler: runs the work once

  struct Estado;

 private:
  std::shared_ptr<Estado> estado_;
  std::function<void()> al_despertar_;
};

// Runs `al_leer` in the event loop each time the descriptor `fd` has something to read: the
// loop sleeps on it with no timer. The descriptor stays the caller's and must outlive this.
// UI thread.
class Lector {
 public:
  Lector(int fd, std::function<void()> al_leer);
  ~Lector();
  Lector(const Lector&) = delete;
  Lector& operator=(const Lector&) = delete;

  void atender();  // the loop's handler

 private:
  int fd_ = -1;
  std::function<void()> al_leer_;
};

// Runs `al_llegar` in the event loop each time one of `senales` reaches the process. The
// handler itself only writes to a descriptor that the loop watches, so the work runs where any
// other UI work runs. One may live at a time; the signals' earlier handlers come back when it goes.
class Senales {
 public:
  Senales(std::initializer_list<int> senales, std::function<void()> al_llegar);
  ~Senales();
  Senales(const Senales&) = delete;
  Senales& operator=(const Senales&) = delete;

  void atender();  // the loop's handler

  struct Previas;

 private:
  std::vector<int> senales_;
  std::unique_ptr<Previas> previas_;
  std::function<void()> al_llegar_;
  int fd_ = -1;
};

// A Tk photo image, deleted when its last holder lets it go. UI thread only.
class Foto {
 public:
  static std::shared_ptr<Foto> desde_rgba(int ancho, int alto, const std::uint8_t* rgba,
                                          int paso_bytes = 0);
  ~Foto();
  Foto(const Foto&) = delete;
  Foto& operator=(const Foto&) = delete;

  const std::string& nombre() const { return nombre_; }
  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  void poner(int ancho, int alto, const std::uint8_t* rgba, int paso_bytes = 0);
  std::vector<std::uint8_t> leer_rgba() const;

 private:
  Foto(std::string nombre, int ancho, int alto);
  std::string nombre_;
  int ancho_, alto_;
};

// Fonts. tam > 0 is points, < 0 pixels, as in Tk.
void fuente_crear(std::string_view nombre, std::string_view familia, int tam, bool negrita = false,
                  bool cursiva = false);
// The program's text face: Noto Sans, else DejaVu Sans, else Tk's Helvetica alias.
std::string familia_texto();
int medir(const Obj& fuente, std::string_view texto);
int alto_linea(const Obj& fuente);

}  // namespace tk
