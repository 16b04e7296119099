/*
 * Runs an embedded Tcl/Tk interpreter for a C++ program and turns Tk's scripts, timers, bindings,
 * photos, fonts and readable descriptors into C++ calls. After iniciar has made the interpreter
 * and noted the calling thread, commands go through llamar, which insists on that thread,
 * evaluates a vector of Obj and returns the result or throws Error. In the other direction, Tk
 * runs a generated command that trampolin hands to the stored function, and Dueno owns those
 * functions together with their timers and bindings until soltar. Other threads reach the loop by
 * ringing a Despertador or by releasing a Foto, whose name is queued for the next llamar.
 */
#include "tk/tk.h"

#include "tk/espera.h"

#include <tcl.h>
#include <tk.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace tk {
namespace {

// Null until iniciar starts its work, and null again if that fails. Destructors and soltar test it
// and skip their Tcl calls when there is no interpreter.
Tcl_Interp* interp_ = nullptr;
std::thread::id hilo_ui_;
ManejadorError manejador_error_;
// One counter feeds both command and photo names, so a number is not shared between them:
// ::kuvo::c7 may be followed by ::kuvo::img8.
std::uint64_t siguiente_id_ = 0;
// Goes up in programar and down in either disparar or quitar_timer, in step with the pendiente
// mark of each state, so a timer that fires and is cancelled later is counted down once.
std::size_t temporizadores_pendientes_ = 0;  // UI thread

// Photos released by another thread wait here for the UI thread.
std::mutex pendientes_mtx_;
std::vector<std::string> fotos_pendientes_;
// Lets llamar skip the mutex when nothing waits. It is set while the mutex is held, after the name
// is in the list.
std::atomic<bool> hay_pendientes_{false};

// Called from catch blocks that sit under Tcl's C frames, so an exception from the program's
// handler is swallowed here and the message goes to stderr.
void reportar(const std::string& mensaje) {
  if (manejador_error_) {
    try {
      manejador_error_(mensaje);
      return;
    } catch (...) {
      // The program's handler itself failed: the line below tells on stderr instead.
    }
  }
  std::fprintf(stderr, "kuvotv: error en una llamada de la interfaz: %s\n", mensaje.c_str());
}

// A missing interpreter is an exception the caller can catch; a call from another thread ends the
// process, since Tcl ties an interpreter to the thread that made it.
void exigir_hilo_ui() {
  if (!interp_) throw Error("tk: el intérprete no está iniciado");
  if (std::this_thread::get_id() != hilo_ui_) {
    std::fprintf(stderr, "kuvotv: llamada a Tk fuera del hilo de la interfaz\n");
    std::abort();
  }
}

// The flag goes down before the list is taken. A photo queued between the two is deleted in this
// round and leaves the flag up, which costs the next call a look at an empty list; in the reverse
// order its name could wait with the flag down.
void borrar_fotos_pendientes() {
  if (!hay_pendientes_.exchange(false)) return;
  std::vector<std::string> nombres;
  {
    // The lock covers just the swap, so a thread releasing a photo does not wait while Tk deletes
    // images.
    std::lock_guard lock(pendientes_mtx_);
    nombres.swap(fotos_pendientes_);
  }
  for (const auto& n : nombres) {
    Tcl_Obj* v[3] = {Tcl_NewStringObj("image", -1), Tcl_NewStringObj("delete", -1),
                     Tcl_NewStringObj(n.c_str(), static_cast<int>(n.size()))};
    for (auto* o : v) Tcl_IncrRefCount(o);
    Tcl_EvalObjv(interp_, 3, v, TCL_EVAL_GLOBAL);
    for (auto* o : v) Tcl_DecrRefCount(o);
  }
}

// Tcl stores characters beyond the BMP as surrogate pairs and NUL as C0 80; give back UTF-8.
std::string utf8_de_tcl(const char* s, int n) {
  std::string r;
  r.reserve(static_cast<size_t>(n));
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  for (int i = 0; i < n;) {
    if (u[i] == 0xC0 && i + 1 < n && u[i + 1] == 0x80) {
      r.push_back('\0');
      i += 2;
      continue;
    }
    // Needs all six bytes of a pair, hence i + 5 < n; a lone surrogate falls through and is copied
    // byte by byte. For example ED A0 BD ED B8 80 gives alto D83D and bajo DE00, so cp is 10000 +
    // F400 + 200 = 1F600 in hexadecimal, written as F0 9F 98 80.
    if (u[i] == 0xED && i + 5 < n && (u[i + 1] & 0xF0) == 0xA0 && u[i + 3] == 0xED &&
        (u[i + 4] & 0xF0) == 0xB0) {
      unsigned alto = 0xD000u | ((u[i + 1] & 0x3Fu) << 6) | (u[i + 2] & 0x3Fu);
      unsigned bajo = 0xD000u | ((u[i + 4] & 0x3Fu) << 6) | (u[i + 5] & 0x3Fu);
      unsigned cp = 0x10000u + ((alto - 0xD800u) << 10) + (bajo - 0xDC00u);
      r.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      r.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      i += 6;
      continue;
    }
    r.push_back(s[i]);
    ++i;
  }
  return r;
}

// Runs the command named in objv[1] with the rest as arguments, or nothing when its owner
// has gone. Every script we hand to Tk starts with this, so a late event is inert.
int si_existe(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) return TCL_OK;
  if (!Tcl_GetCommandFromObj(interp, objv[1])) return TCL_OK;
  // The command's return code is passed on unchanged, which is how the TCL_BREAK of an event
  // callback reaches Tk's binding code.
  return Tcl_EvalObjv(interp, objc - 1, objv + 1, TCL_EVAL_GLOBAL);
}

int numero(Tcl_Obj* o) {
  const char* s = Tcl_GetString(o);
  return static_cast<int>(std::strtol(s, nullptr, 10));
}

}  // namespace

// ---------------------------------------------------------------- Obj

Obj::Obj() : obj_(Tcl_NewObj()) { Tcl_IncrRefCount(obj_); }
Obj::Obj(const char* s) : obj_(Tcl_NewStringObj(s, -1)) { Tcl_IncrRefCount(obj_); }
// Takes the length from the view, so the text needs no terminating NUL.
Obj::Obj(std::string_view s) : obj_(Tcl_NewStringObj(s.data(), static_cast<int>(s.size()))) {
  Tcl_IncrRefCount(obj_);
}
Obj::Obj(const std::string& s) : Obj(std::string_view(s)) {}
Obj::Obj(int v) : obj_(Tcl_NewIntObj(v)) { Tcl_IncrRefCount(obj_); }
Obj::Obj(long v) : obj_(Tcl_NewLongObj(v)) { Tcl_IncrRefCount(obj_); }
Obj::Obj(long long v) : obj_(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(v))) { Tcl_IncrRefCount(obj_); }
Obj::Obj(double v) : obj_(Tcl_NewDoubleObj(v)) { Tcl_IncrRefCount(obj_); }
Obj::Obj(const Obj& o) : obj_(o.obj_) { Tcl_IncrRefCount(obj_); }
// The source is left holding null, a state that the destructor and the target side of both
// assignments check for. Other methods pass obj_ straight to Tcl and need an object that has not
// been moved from.
Obj::Obj(Obj&& o) noexcept : obj_(o.obj_) { o.obj_ = nullptr; }
Obj& Obj::operator=(const Obj& o) {
  if (this != &o) {
    Tcl_IncrRefCount(o.obj_);
    if (obj_) Tcl_DecrRefCount(obj_);
    obj_ = o.obj_;
  }
  return *this;
}
Obj& Obj::operator=(Obj&& o) noexcept {
  if (this != &o) {
    if (obj_) Tcl_DecrRefCount(obj_);
    obj_ = o.obj_;
    o.obj_ = nullptr;
  }
  return *this;
}
Obj::~Obj() {
  if (obj_) Tcl_DecrRefCount(obj_);
}

// The vector of raw pointers is borrowed for the call; the new list takes its own reference to
// each element, so the result outlives the elementos passed in.
Obj Obj::lista(const std::vector<Obj>& elementos) {
  std::vector<Tcl_Obj*> v;
  v.reserve(elementos.size());
  for (const auto& e : elementos) v.push_back(e.obj_);
  return Obj::de(Tcl_NewListObj(static_cast<int>(v.size()), v.data()));
}

// Adds a reference of its own, whether the object is brand new with a count of zero or already
// shared. The empty object that the default constructor made is released before its pointer is
// overwritten.
Obj Obj::de(Tcl_Obj* o) {
  Obj r;
  Tcl_IncrRefCount(o);
  Tcl_DecrRefCount(r.obj_);
  r.obj_ = o;
  return r;
}

std::string Obj::str() const {
  int n = 0;
  const char* s = Tcl_GetStringFromObj(obj_, &n);
  // Text without the bytes ED or C0 cannot hold either of Tcl's special forms and is copied whole.
  // ED also begins ordinary characters from U+D000 to U+D7FF; these take the slower path and come
  // out unchanged.
  if (!std::memchr(s, 0xED, static_cast<size_t>(n)) && !std::memchr(s, 0xC0, static_cast<size_t>(n)))
    return std::string(s, static_cast<size_t>(n));
  return utf8_de_tcl(s, n);
}

// The null interpreter keeps Tcl from writing its own message into the interpreter's result; the
// failure travels in the exception, with the offending text. The same holds for real, booleano and
// elementos.
int Obj::entero() const {
  int v = 0;
  if (Tcl_GetIntFromObj(nullptr, obj_, &v) != TCL_OK) throw Error("no es un entero: " + str());
  return v;
}

double Obj::real() const {
  double v = 0;
  if (Tcl_GetDoubleFromObj(nullptr, obj_, &v) != TCL_OK) throw Error("no es un número: " + str());
  return v;
}

bool Obj::booleano() const {
  int v = 0;
  if (Tcl_GetBooleanFromObj(nullptr, obj_, &v) != TCL_OK) throw Error("no es un booleano: " + str());
  return v != 0;
}

std::vector<Obj> Obj::elementos() const {
  int n = 0;
  Tcl_Obj** v = nullptr;
  if (Tcl_ListObjGetElements(nullptr, obj_, &n, &v) != TCL_OK) throw Error("no es una lista: " + str());
  std::vector<Obj> r;
  r.reserve(static_cast<size_t>(n));
  // The array belongs to the list's internal form and may go when that changes, so each element
  // gets its own reference at once.
  for (int i = 0; i < n; ++i) r.push_back(Obj::de(v[i]));
  return r;
}

// ---------------------------------------------------------------- interpreter

void preparar_x() { XInitThreads(); }

namespace {

Display* pantalla_tk_ = nullptr;  // set once, before the handler goes in
XErrorHandler errores_tk_ = nullptr;

// libVLC's video outputs and the GL drivers under them open X connections of their own and
// draw into our windows from their threads; a window the program closed meanwhile gives
// them an error that Tk hands to Xlib's default handler, which ends the process from that
// thread. Errors of Tk's connection still go to Tk; the others are dropped.
int error_x(Display* d, XErrorEvent* e) {
  if (d == pantalla_tk_ && errores_tk_) return errores_tk_(d, e);
  return 0;
}

// Needs the main window, whose display is already open. XSetErrorHandler returns the handler it
// replaces, which is Tk's by then, and error_x passes Tk's errors on to it.
void encauzar_errores_x(Tk_Window principal) {
  Display* d = Tk_Display(principal);
  // Tk puts in its own handler with its first trap; this one goes on top of it.
  Tk_DeleteErrorHandler(Tk_CreateErrorHandler(d, -1, -1, -1, nullptr, nullptr));
  pantalla_tk_ = d;
  errores_tk_ = XSetErrorHandler(error_x);
}

// X reports a key at the window under the pointer when that lies inside the window with the
// keyboard. A window rebuilt in the meantime is gone by the time Tk reads the key, and Tk drops
// what comes for a window it no longer knows: the key goes to the main window instead, from
// where Tk hands it to the widget that has the keyboard, as it does with any key. Its release
// follows it; the release of a key pressed in a window that closed on it stays dropped.
std::bitset<256> teclas_desviadas_;

// Tk calls this before it dispatches an event. Each path returns 0, so Tk carries on with the
// event, whose window field may have been rewritten here.
int tecla_sin_ventana(ClientData, XEvent* e) {
  if ((e->type != KeyPress && e->type != KeyRelease) || e->xany.display != pantalla_tk_ || !interp_) return 0;
  const unsigned codigo = e->xkey.keycode & 0xFF;
  const bool desviada = teclas_desviadas_[codigo];
  // The mark is read first and then cleared on every release, even when the window is known, so a
  // mark left by one press cannot divert the release of a later one.
  if (e->type == KeyRelease) teclas_desviadas_[codigo] = false;
  if (Tk_IdToWindow(e->xany.display, e->xany.window)) return 0;
  if (e->type == KeyRelease && !desviada) return 0;
  Tk_Window principal = Tk_MainWindow(interp_);
  if (!principal || Tk_WindowId(principal) == None) return 0;
  e->xkey.window = Tk_WindowId(principal);
  if (e->type == KeyPress) teclas_desviadas_[codigo] = true;
  return 0;
}

}  // namespace

// A second call after success does nothing, and its class name is ignored. The thread that makes
// the first call becomes the UI thread for all later checks.
void iniciar(std::string_view clase) {
  if (interp_) return;
  hilo_ui_ = std::this_thread::get_id();
  // Comes before the other Tcl calls because Tcl sets up its notifier as it initialises; the
  // replacement has to be in place by then.
  detalle::esperar_en_cada_hilo();
  Tcl_FindExecutable(nullptr);
  interp_ = Tcl_CreateInterp();
  if (Tcl_Init(interp_) != TCL_OK) {
    std::string m = Tcl_GetStringResult(interp_);
    interp_ = nullptr;
    throw Error("Tcl no pudo iniciar: " + m);
  }
  // The root's name gives its X11 class (WM_CLASS).
  Obj argv = Obj::lista({"-name", Obj(clase)});
  // Tk_Init reads argv and argc from the global variables, so both are set before it runs. The
  // count is 2, for the option and its value.
  Tcl_SetVar2Ex(interp_, "argv", nullptr, argv.crudo(), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp_, "argc", nullptr, Tcl_NewIntObj(2), TCL_GLOBAL_ONLY);
  if (Tk_Init(interp_) != TCL_OK) {
    std::string m = Tcl_GetStringResult(interp_);
    Tcl_DeleteInterp(interp_);
    interp_ = nullptr;
    throw Error("Tk no pudo iniciar: " + m);
  }
  if (Tk_Window principal = Tk_MainWindow(interp_)) {
    encauzar_errores_x(principal);
    Tk_CreateGenericHandler(tecla_sin_ventana, nullptr);
    // Each new showing of a photo asks for white and black by name and lets them go: held for
    // the process, they come from Tk's own table instead of a round trip to the X server.
    Tk_GetColor(interp_, principal, "white");
    Tk_GetColor(interp_, principal, "black");
  }
  Tcl_CreateNamespace(interp_, "::kuvo", nullptr, nullptr);
  Tcl_CreateObjCommand(interp_, "::kuvo::si", si_existe, nullptr, nullptr);
}

bool iniciado() { return interp_ != nullptr; }
Tcl_Interp* interp() { return interp_; }

Obj llamar(std::initializer_list<Obj> argumentos) {
  return llamar(std::vector<Obj>(argumentos));
}

// Runs one command with its words already separated, so spaces, brackets or dollar signs in an
// argument are not parsed again by Tcl. The raw pointers in v are borrowed from argumentos, which
// must stay alive through the call. The command may run callbacks that come back into this
// function.
Obj llamar(const std::vector<Obj>& argumentos) {
  exigir_hilo_ui();
  borrar_fotos_pendientes();
  std::vector<Tcl_Obj*> v;
  v.reserve(argumentos.size());
  for (const auto& a : argumentos) v.push_back(a.crudo());
  int rc = Tcl_EvalObjv(interp_, static_cast<int>(v.size()), v.data(), TCL_EVAL_GLOBAL);
  // The result is held by its own reference before the interpreter is reset, so the reset cannot
  // free it. A later command does not change what the caller received.
  Obj r = Obj::de(Tcl_GetObjResult(interp_));
  Tcl_ResetResult(interp_);
  // A TCL_RETURN code counts as success; any other code, including a stray break or continue,
  // becomes an Error with the result as its message.
  if (rc != TCL_OK && rc != TCL_RETURN) throw Error(r.str());
  return r;
}

// Returns when no main window is left. Events, timers and idle work run inside it on the UI
// thread.
void bucle() {
  exigir_hilo_ui();
  Tk_MainLoop();
}

// A full update also handles events, so callbacks may run, and may destroy windows or owners,
// before this returns. With solo_tareas_ociosas just idle work such as redrawing and geometry is
// done.
void actualizar(bool solo_tareas_ociosas) {
  if (solo_tareas_ociosas)
    llamar({"update", "idletasks"});
  else
    llamar({"update"});
}

// Pushes out the requests that Xlib has buffered, without waiting for the X server to answer.
void enviar_a_la_pantalla() {
  exigir_hilo_ui();
  if (Tk_Window principal = Tk_MainWindow(interp_)) XFlush(Tk_Display(principal));
}

// Turns every Error into an empty result, a misspelled command included, so it suits calls whose
// failure does not matter. A call from the wrong thread still aborts.
std::optional<Obj> llamar_si_vive(std::initializer_list<Obj> argumentos) {
  try {
    return llamar(std::vector<Obj>(argumentos));
  } catch (const Error&) {
    return std::nullopt;  // the window has gone or is not shown: nothing left to do
  }
}

// Each prefix counts on its own from 1: asking nombre_nuevo twice for .panel gives .panel1 and
// then .panel2. Numbers are not reused when a window goes.
int numero_nuevo(std::string_view prefijo) {
  exigir_hilo_ui();
  static std::unordered_map<std::string, int> dados;
  return ++dados[std::string(prefijo)];
}

std::string nombre_nuevo(std::string_view prefijo) {
  return std::string(prefijo) + std::to_string(numero_nuevo(prefijo));
}

bool existe(std::string_view ventana) {
  return llamar({"winfo", "exists", Obj(ventana)}).booleano();
}

bool dentro_de(std::string_view w, std::string_view ventana) {
  if (ventana.empty() || !w.starts_with(ventana)) return false;
  // A shared beginning is not enough, since the next character must be a dot: .a.b lies inside .a,
  // while .ab does not. A window counts as inside itself, and the root contains every path that
  // starts with a dot.
  return w.size() == ventana.size() || ventana == "." || w[ventana.size()] == '.';
}

bool mapeado(std::string_view ventana) {
  try {
    return !ventana.empty() && existe(ventana) && llamar({"winfo", "ismapped", Obj(ventana)}).booleano();
  } catch (const Error&) {
    return false;
  }
}

// False when no window of the program has the keyboard, and also when either lookup fails because
// a window has gone.
bool teclado_en_otra(std::string_view ventana) {
  try {
    const std::string f = llamar({"focus"}).str();
    return !f.empty() && llamar({"winfo", "toplevel", Obj(f)}).str() != llamar({"winfo", "toplevel", Obj(ventana)}).str();
  } catch (const Error&) {
    return false;
  }
}

// The children are listed once, but destroying one can run bindings that destroy a sibling, so
// each is checked again just before its turn.
void destruir_hijos(std::string_view ventana) {
  if (ventana.empty() || !existe(ventana)) return;
  for (const auto& h : llamar({"winfo", "children", Obj(ventana)}).elementos())
    if (existe(h.str())) llamar({"destroy", h});
}

void al_error(ManejadorError manejador) { manejador_error_ = std::move(manejador); }

// ---------------------------------------------------------------- timers

struct Temporizador::Estado {
  Dueno::Impl* dueno = nullptr;
  std::function<void()> f;
  Tcl_TimerToken token = nullptr;
  bool ocioso = false;
  bool pendiente = false;
};

// Tcl holds raw pointers to the Llamada and Estado objects, and the two maps keep those alive. An
// entry must therefore leave its map after Tcl has been told to forget it, or after it has fired.
struct Dueno::Impl {
  struct Llamada : std::enable_shared_from_this<Llamada> {
    std::function<void()> simple;
    std::function<Obj(const std::vector<Obj>&)> con_args;
    std::function<void(const Evento&)> evento;
    int rueda = 0;  // fixed delta for Button-4/5
    Tcl_Command token = nullptr;
    std::string nombre;
  };
  struct Enlace {
    std::string lienzo;  // empty for bind
    Obj etiqueta;
    std::string destino, secuencia, script;
  };

  std::unordered_map<Llamada*, std::shared_ptr<Llamada>> llamadas;
  std::unordered_map<Temporizador::Estado*, std::shared_ptr<Temporizador::Estado>> temporizadores;
  std::vector<Enlace> enlaces;

  // Entry point for all generated commands; one of simple, con_args and evento is set and decides
  // how the words are read. No exception may cross Tcl's C code, so failures are reported and the
  // command still returns TCL_OK.
  static int trampolin(ClientData cd, Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) {
    auto* l = static_cast<Llamada*>(cd);
    auto guardia = l->shared_from_this();  // the owner may go while the callback runs
    try {
      if (l->simple) {
        l->simple();
      } else if (l->con_args) {
        std::vector<Obj> args;
        args.reserve(static_cast<size_t>(objc));
        for (int i = 1; i < objc; ++i) args.push_back(Obj::de(objv[i]));
        Obj r = l->con_args(args);
        Tcl_SetObjResult(ip, r.crudo());
      } else if (l->evento) {
        Evento e;
        // The words follow the order of the substitutions written in enlazar: the command's name
        // plus ten fields make eleven. A change to one list needs the same change in the other.
        // With fewer words the event keeps its defaults.
        if (objc >= 11) {
          e.x = numero(objv[1]);
          e.y = numero(objv[2]);
          e.X = numero(objv[3]);
          e.Y = numero(objv[4]);
          e.W = Obj::de(objv[5]).str();
          // Button events carry no wheel delta, so a fixed one replaces it: 120 for Button-4 and
          // -120 for Button-5. With rueda at 0 the %D field is used.
          e.delta = l->rueda ? l->rueda : numero(objv[6]);
          e.K = Obj::de(objv[7]).str();
          e.w = numero(objv[8]);
          e.h = numero(objv[9]);
          e.estado = static_cast<unsigned>(std::strtoul(Tcl_GetString(objv[10]), nullptr, 10));
        }
        l->evento(e);
        // Ends the rest of this binding's script and keeps Tk from going on to the widget's
        // remaining binding tags.
        if (e.cortar) return TCL_BREAK;
      }
    } catch (const std::exception& ex) {
      reportar(ex.what());
    } catch (...) {
      reportar("excepción desconocida");
    }
    return TCL_OK;
  }

  // The returned reference stays valid when the map grows, since the map stores pointers. The
  // caller fills in one of the three functions before the command can run.
  Llamada& nueva() {
    auto l = std::make_shared<Llamada>();
    l->nombre = "::kuvo::c" + std::to_string(++siguiente_id_);
    l->token = Tcl_CreateObjCommand(interp_, l->nombre.c_str(), trampolin, l.get(), nullptr);
    Llamada& ref = *l;
    llamadas.emplace(l.get(), std::move(l));
    return ref;
  }

  Obj script_de(const Llamada& l) { return Obj::lista({"::kuvo::si", Obj(l.nombre)}); }

  // Moves the state out of the owner's map before calling the function, so the function may
  // destroy the owner, or schedule itself again, without pulling the state from under this call.
  static void disparar(ClientData cd) {
    auto* e = static_cast<Temporizador::Estado*>(cd);
    std::shared_ptr<Temporizador::Estado> guardia;
    if (e->dueno) {
      auto it = e->dueno->temporizadores.find(e);
      if (it != e->dueno->temporizadores.end()) {
        guardia = std::move(it->second);
        e->dueno->temporizadores.erase(it);
      }
    }
    if (!guardia) return;
    // Settled before f runs: inside its own callback a timer is no longer pending, and cancelling
    // it there does nothing.
    e->pendiente = false;
    --temporizadores_pendientes_;
    e->dueno = nullptr;
    auto f = std::move(e->f);
    try {
      f();
    } catch (const std::exception& ex) {
      reportar(ex.what());
    } catch (...) {
      reportar("excepción desconocida");
    }
  }

  Temporizador programar(int ms, bool ocioso, std::function<void()> f) {
    exigir_hilo_ui();
    auto e = std::make_shared<Temporizador::Estado>();
    e->dueno = this;
    e->f = std::move(f);
    e->ocioso = ocioso;
    e->pendiente = true;
    // The handler is registered before the map takes its reference; that is in order because
    // handlers run from the event loop, not from the registering call. A negative ms is treated as
    // 0.
    ++temporizadores_pendientes_;
    if (ocioso)
      Tcl_DoWhenIdle(disparar, e.get());
    else
      e->token = Tcl_CreateTimerHandler(ms < 0 ? 0 : ms, disparar, e.get());
    temporizadores.emplace(e.get(), e);
    Temporizador t;
    t.estado_ = std::move(e);
    return t;
  }

  // Leaves the map entry to the caller, so that soltar can go through the map while calling this.
  // Dropping f also releases whatever it captured.
  static void quitar_timer(Temporizador::Estado& e) {
    if (!e.pendiente) return;
    if (e.ocioso)
      Tcl_CancelIdleCall(disparar, &e);
    else
      Tcl_DeleteTimerHandler(e.token);
    e.pendiente = false;
    --temporizadores_pendientes_;
    e.dueno = nullptr;
    e.f = nullptr;
  }

  // An empty lienzo means a plain bind on destino; otherwise the binding goes on the canvas items
  // named by etiqueta. With agregar the script is added to what is there, and without it the
  // earlier binding is replaced. If Tk rejects the sequence, the command already made stays until
  // soltar.
  void enlazar(std::string_view lienzo, const Obj& etiqueta, std::string_view destino,
               std::string_view secuencia, std::function<void(const Evento&)> f, int rueda,
               bool agregar) {
    exigir_hilo_ui();
    Llamada& l = nueva();
    l.evento = std::move(f);
    l.rueda = rueda;
    std::string script = "::kuvo::si " + l.nombre + " %x %y %X %Y %W %D %K %w %h %s";
    Obj texto(agregar ? "+" + script : script);
    if (lienzo.empty())
      llamar({"bind", Obj(destino), Obj(secuencia), texto});
    else
      llamar({Obj(lienzo), "bind", etiqueta, Obj(secuencia), texto});
    // Stored without the leading plus sign, because Tk does not keep it in the binding and
    // desenlazar searches for the exact text.
    enlaces.push_back({std::string(lienzo), etiqueta, std::string(destino), std::string(secuencia),
                       std::move(script)});
  }

  // Takes our line out of a binding that may hold others' lines too.
  void desenlazar(const Enlace& e) {
    try {
      const std::string& ventana = e.lienzo.empty() ? e.destino : e.lienzo;
      // A destino that does not begin with a dot is a class or tag, not a window, so there is no
      // existence to check.
      if (!ventana.empty() && ventana[0] == '.' && !existe(ventana)) return;
      Obj actual = e.lienzo.empty() ? llamar({"bind", Obj(e.destino), Obj(e.secuencia)})
                                     : llamar({Obj(e.lienzo), "bind", e.etiqueta, Obj(e.secuencia)});
      std::string s = actual.str();
      // The command name is followed by a space in the script, so looking for the line of c1
      // cannot match that of c12.
      auto pos = s.find(e.script);
      if (pos == std::string::npos) return;
      // One newline goes with the line, so no blank line stays behind. From A, B and C on three
      // lines, removing B takes the newline after it and removing C takes the one before it. If
      // nothing is left, the empty script makes Tk drop the binding.
      size_t fin = pos + e.script.size();
      if (fin < s.size() && s[fin] == '\n') ++fin;
      else if (pos > 0 && s[pos - 1] == '\n') --pos;
      s.erase(pos, fin - pos);
      if (e.lienzo.empty())
        llamar({"bind", Obj(e.destino), Obj(e.secuencia), Obj(s)});
      else
        llamar({Obj(e.lienzo), "bind", e.etiqueta, Obj(e.secuencia), Obj(s)});
    } catch (const Error&) {
      // The widget went with its bindings: nothing to unbind.
    }
  }

  // Timers go first, then bindings, then the commands that the bindings name, so a binding is not
  // left calling a deleted command while it is being removed. The owner is empty afterwards and
  // can be used again.
  void soltar() {
    if (!interp_) return;
    for (auto& [p, e] : temporizadores) quitar_timer(*e);
    temporizadores.clear();
    for (const auto& e : enlaces) desenlazar(e);
    enlaces.clear();
    for (auto& [p, l] : llamadas) Tcl_DeleteCommandFromToken(interp_, l->token);
    llamadas.clear();
  }
};

void Temporizador::cancelar() {
  if (!estado_ || !estado_->pendiente) return;
  // The owner is read before quitar_timer clears it. The extra reference keeps the state alive
  // while its function is dropped and the owner's map entry is erased.
  Dueno::Impl* d = estado_->dueno;
  auto guardia = estado_;
  Dueno::Impl::quitar_timer(*estado_);
  if (d) d->temporizadores.erase(estado_.get());
}

bool Temporizador::pendiente() const { return estado_ && estado_->pendiente; }

std::size_t Temporizador::pendientes() { return temporizadores_pendientes_; }

// ---------------------------------------------------------------- Dueno

Dueno::Dueno() : impl_(std::make_unique<Impl>()) {}
Dueno::~Dueno() { soltar(); }

void Dueno::soltar() { impl_->soltar(); }

Obj Dueno::script(std::function<void()> f) {
  exigir_hilo_ui();
  auto& l = impl_->nueva();
  l.simple = std::move(f);
  return impl_->script_de(l);
}

Obj Dueno::script_args(std::function<Obj(const std::vector<Obj>&)> f) {
  exigir_hilo_ui();
  auto& l = impl_->nueva();
  l.con_args = std::move(f);
  return impl_->script_de(l);
}

Temporizador Dueno::despues(int ms, std::function<void()> f) {
  return impl_->programar(ms, false, std::move(f));
}

Temporizador Dueno::en_reposo(std::function<void()> f) {
  return impl_->programar(0, true, std::move(f));
}

void Dueno::enlazar(std::string_view destino, std::string_view secuencia,
                    std::function<void(const Evento&)> f, bool agregar) {
  impl_->enlazar({}, Obj(), destino, secuencia, std::move(f), 0, agregar);
}

void Dueno::enlazar_lienzo(std::string_view lienzo, const Obj& etiqueta, std::string_view secuencia,
                           std::function<void(const Evento&)> f) {
  impl_->enlazar(lienzo, etiqueta, {}, secuencia, std::move(f), 0, true);
}

void Dueno::enlazar_rueda(std::string_view destino, std::function<void(const Evento&)> f) {
  impl_->enlazar({}, Obj(), destino, "<MouseWheel>", f, 0, true);
  impl_->enlazar({}, Obj(), destino, "<Button-4>", f, 120, true);
  impl_->enlazar({}, Obj(), destino, "<Button-5>", std::move(f), -120, true);
}

// ---------------------------------------------------------------- photos

namespace {
// Expects four bytes per pixel. A step of zero or less means tightly packed rows, so 100 pixels
// give 400 bytes; a larger step skips padding. An empty size resizes the photo and reads no
// pixels.
void poner_bloque(const std::string& nombre, int ancho, int alto, const std::uint8_t* rgba,
                  int paso_bytes) {
  Tk_PhotoHandle h = Tk_FindPhoto(interp_, nombre.c_str());
  if (!h) throw Error("no existe la imagen " + nombre);
  if (Tk_PhotoSetSize(interp_, h, ancho, alto) != TCL_OK) throw Error("sin memoria para la imagen");
  Tk_PhotoImageBlock b{};
  b.pixelPtr = const_cast<unsigned char*>(rgba);
  b.width = ancho;
  b.height = alto;
  b.pitch = paso_bytes > 0 ? paso_bytes : ancho * 4;
  b.pixelSize = 4;
  b.offset[0] = 0;
  b.offset[1] = 1;
  b.offset[2] = 2;
  b.offset[3] = 3;
  // TK_PHOTO_COMPOSITE_SET replaces the old pixels, alpha included, where the overlay rule would
  // blend the new ones over them.
  if (ancho > 0 && alto > 0 &&
      Tk_PhotoPutBlock(interp_, h, &b, 0, 0, ancho, alto, TK_PHOTO_COMPOSITE_SET) != TCL_OK)
    throw Error("sin memoria para la imagen");
}
}  // namespace

Foto::Foto(std::string nombre, int ancho, int alto)
    : nombre_(std::move(nombre)), ancho_(ancho), alto_(alto) {}

std::shared_ptr<Foto> Foto::desde_rgba(int ancho, int alto, const std::uint8_t* rgba, int paso_bytes) {
  exigir_hilo_ui();
  std::string nombre = "::kuvo::img" + std::to_string(++siguiente_id_);
  llamar({"image", "create", "photo", Obj(nombre)});
  // The object exists before its pixels are written, so if poner_bloque throws, the destructor
  // deletes the image that was just created.
  std::shared_ptr<Foto> f(new Foto(nombre, ancho, alto));
  poner_bloque(nombre, ancho, alto, rgba, paso_bytes);
  return f;
}

void Foto::poner(int ancho, int alto, const std::uint8_t* rgba, int paso_bytes) {
  exigir_hilo_ui();
  poner_bloque(nombre_, ancho, alto, rgba, paso_bytes);
  // The size is recorded after the pixels are in, so a failed change leaves the old numbers here.
  ancho_ = ancho;
  alto_ = alto;
}

std::vector<std::uint8_t> Foto::leer_rgba() const {
  exigir_hilo_ui();
  Tk_PhotoHandle h = Tk_FindPhoto(interp_, nombre_.c_str());
  if (!h) throw Error("no existe la imagen " + nombre_);
  Tk_PhotoImageBlock b{};
  Tk_PhotoGetImage(h, &b);
  std::vector<std::uint8_t> r(static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Tk chooses the layout of its block, so rows are found by pitch and channels by offset. The
      // copy is packed: in a picture 10 wide, the pixel at x 3, y 2 starts at (2 * 10 + 3) * 4 =
      // 92. A channel with a negative offset is filled with 255.
      const unsigned char* p = b.pixelPtr + y * b.pitch + x * b.pixelSize;
      std::uint8_t* d = &r[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4];
      for (int c = 0; c < 4; ++c) d[c] = b.offset[c] >= 0 ? p[b.offset[c]] : 255;
    }
  }
  return r;
}

// On the UI thread the image goes at once. Elsewhere its name is queued, and the image keeps its
// memory until the UI thread next calls llamar.
Foto::~Foto() {
  if (!interp_) return;
  if (std::this_thread::get_id() == hilo_ui_) {
    try {
      llamar({"image", "delete", Obj(nombre_)});
    } catch (const Error&) {
      // The picture went with the interpreter's images already.
    }
    return;
  }
  std::lock_guard lock(pendientes_mtx_);
  fotos_pendientes_.push_back(nombre_);
  hay_pendientes_ = true;
}

// ---------------------------------------------------------------- fonts

std::string familia_texto() {
  bool noto = false, dejavu = false;
  for (const auto& f : llamar({"font", "families"}).elementos()) {
    const std::string n = f.str();
    noto = noto || n == "Noto Sans";
    dejavu = dejavu || n == "DejaVu Sans";
  }
  return noto ? "Noto Sans" : dejavu ? "DejaVu Sans" : "Helvetica";
}

// An existing name is reconfigured, so widgets already using it take the new look. Tk reads a
// positive size as points and a negative one as pixels.
void fuente_crear(std::string_view nombre, std::string_view familia, int tam, bool negrita, bool cursiva) {
  std::vector<Obj> opciones = {"-family", Obj(familia), "-size", Obj(tam), "-weight",
                               negrita ? "bold" : "normal", "-slant", cursiva ? "italic" : "roman"};
  bool ya = false;
  for (const auto& n : llamar({"font", "names"}).elementos())
    if (n.str() == nombre) ya = true;
  std::vector<Obj> args = {"font", ya ? "configure" : "create", Obj(nombre)};
  args.insert(args.end(), opciones.begin(), opciones.end());
  llamar(args);
}

namespace {

// A font measured through a word of its own keeps its faces open: measured through a fresh
// word, a font that no widget shows is opened and closed again on every call, each time with
// a trip to the X server. Held for the process (named fonts change in place).
const Obj& fuente_retenida(const Obj& fuente) {
  // Keyed by the font's text, so separate Obj values with the same words share one Tcl object,
  // where Tk caches the font it looked up. The map is not destroyed at exit, so none of its
  // objects is released then.
  static auto* retenidas = new std::unordered_map<std::string, Obj>();
  std::string nombre = fuente.str();
  auto it = retenidas->find(nombre);
  if (it == retenidas->end()) {
    // A full map is emptied whole, which ends the references returned earlier. The measuring
    // functions copy theirs into an argument list straight away.
    if (retenidas->size() >= 64) retenidas->clear();
    it = retenidas->emplace(nombre, Obj(nombre)).first;
  }
  return it->second;
}

}  // namespace

int medir(const Obj& fuente, std::string_view texto) {
  return llamar({"font", "measure", fuente_retenida(fuente), Obj(texto)}).entero();
}

int alto_linea(const Obj& fuente) {
  return llamar({"font", "metrics", fuente_retenida(fuente), "-linespace"}).entero();
}

// ---------------------------------------------------------------- waking the loop

struct Despertador::Estado {
  int fd = -1;
  std::atomic<bool> sonando{false};  // a ring is on its way and the work has not run yet

  ~Estado() {
    if (fd >= 0) ::close(fd);
  }
  void sonar() {
    // Rings are merged: the first writes to the descriptor, and later ones return here until
    // atender lowers the mark. Three rings before the work runs cause one wake-up.
    if (sonando.exchange(true)) return;
    const std::uint64_t uno = 1;
    // A full counter still wakes the loop; nothing else can go wrong with an eventfd.
    [[maybe_unused]] auto n = ::write(fd, &uno, sizeof uno);
  }
};

namespace {

void al_leer_despertador(ClientData datos, int) {
  auto* d = static_cast<Despertador*>(datos);
  d->atender();
}

}  // namespace

Despertador::Despertador(std::function<void()> al_despertar)
    : estado_(std::make_shared<Estado>()), al_despertar_(std::move(al_despertar)) {
  exigir_hilo_ui();
  estado_->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (estado_->fd < 0) throw Error("tk: no se pudo crear el despertador");
  // Tcl keeps this address, so the object has to stay where it is until its destructor removes the
  // handler.
  Tcl_CreateFileHandler(estado_->fd, TCL_READABLE, al_leer_despertador, this);
}

Despertador::~Despertador() {
  if (interp_) Tcl_DeleteFileHandler(estado_->fd);
}

void Despertador::atender() {
  // The descriptor is emptied first and the mark goes down after, before the work looks: a
  // ring after the mark writes again and wakes us again, and a ring before it put its task
  // where the work will find it. With the mark down first, a ring between the two would be
  // read away while its mark stayed up, and every later ring would be swallowed.
  std::uint64_t n = 0;
  [[maybe_unused]] auto r = ::read(estado_->fd, &n, sizeof n);
  estado_->sonando.store(false);
  try {
    al_despertar_();
  } catch (...) {
    reportar("error en el trabajo despertado");
  }
}

std::function<void()> Despertador::timbre() const {
  // The returned function may outlive the Despertador, since it holds a weak reference and then
  // does nothing. During a ring the locked reference keeps the descriptor open until the write is
  // done.
  return [w = std::weak_ptr<Estado>(estado_)] {
    if (auto e = w.lock()) e->sonar();
  };
}

// ---------------------------------------------------------------- descriptors

namespace {

void al_leer_descriptor(ClientData datos, int) { static_cast<Lector*>(datos)->atender(); }

}  // namespace

// The descriptor stays the caller's: it is neither read nor closed here. al_leer has to consume
// what arrived, or the next poll finds it readable again. Tcl keeps one handler per descriptor, so
// a second Lector on the same one takes the place of the first.
Lector::Lector(int fd, std::function<void()> al_leer) : fd_(fd), al_leer_(std::move(al_leer)) {
  exigir_hilo_ui();
  if (fd_ < 0) throw Error("tk: no hay descriptor que vigilar");
  Tcl_CreateFileHandler(fd_, TCL_READABLE, al_leer_descriptor, this);
}

Lector::~Lector() {
  if (interp_) Tcl_DeleteFileHandler(fd_);
}

void Lector::atender() {
  try {
    al_leer_();
  } catch (...) {
    reportar("error al atender un descriptor");
  }
}

// ---------------------------------------------------------------- signals

struct Senales::Previas {
  std::vector<struct sigaction> acciones;
};

namespace {

// The descriptor that the signal handler writes to, or -1 when there is none. It also serves as
// the claim that lets one Senales exist at a time.
std::atomic<int> fd_senales{-1};

// May interrupt any code, so it does no more than load an atomic and write to the descriptor; the
// real work waits for the event loop. errno is put back for the code that was interrupted.
void al_recibir_senal(int) {
  const int guardado = errno;
  if (const int fd = fd_senales.load(); fd >= 0) {
    const std::uint64_t uno = 1;
    [[maybe_unused]] auto n = ::write(fd, &uno, sizeof uno);
  }
  errno = guardado;
}

void al_leer_senal(ClientData datos, int) { static_cast<Senales*>(datos)->atender(); }

}  // namespace

Senales::Senales(std::initializer_list<int> senales, std::function<void()> al_llegar)
    : senales_(senales), previas_(std::make_unique<Previas>()), al_llegar_(std::move(al_llegar)) {
  exigir_hilo_ui();
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd_ < 0) throw Error("tk: no se pudo crear el aviso de señales");
  int libre = -1;
  // Succeeds just when the slot holds -1. A constructor that throws gets no destructor call, so
  // the descriptor is closed by hand before the throw.
  if (!fd_senales.compare_exchange_strong(libre, fd_)) {
    ::close(fd_);
    throw Error("tk: ya hay quien atiende las señales");
  }
  Tcl_CreateFileHandler(fd_, TCL_READABLE, al_leer_senal, this);
  struct sigaction nueva {};
  nueva.sa_handler = al_recibir_senal;
  sigemptyset(&nueva.sa_mask);
  nueva.sa_flags = SA_RESTART;
  previas_->acciones.resize(senales_.size());
  // Done last, when the descriptor is published and watched, so the first signal already has
  // somewhere to go. The earlier actions are saved by index for the destructor.
  for (std::size_t i = 0; i < senales_.size(); ++i) ::sigaction(senales_[i], &nueva, &previas_->acciones[i]);
}

Senales::~Senales() {
  // The previous actions come back before the descriptor is withdrawn and closed, the reverse of
  // the order in which they were set up.
  for (std::size_t i = 0; i < senales_.size(); ++i) ::sigaction(senales_[i], &previas_->acciones[i], nullptr);
  fd_senales.store(-1);
  if (interp_) Tcl_DeleteFileHandler(fd_);
  ::close(fd_);
}

void Senales::atender() {
  // Reading resets the counter, so signals that came close together are merged: three of them give
  // one call of al_llegar_, which is not told which signals or how many arrived.
  std::uint64_t n = 0;
  [[maybe_unused]] auto r = ::read(fd_, &n, sizeof n);
  try {
    al_llegar_();
  } catch (...) {
    reportar("error al atender una señal");
  }
}

}  // namespace tk
