#include "reproduccion/ventana/renderizador_gl.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace renderizador_gl {

namespace {

// The few GLX calls asked, by their C signatures (no GL header is needed).
using Proc = void* (*)(const unsigned char*);
using QueryRenderer = const char* (*)(Display*, int, int, int);
using QueryExtensions = const char* (*)(Display*, int);
using ChooseVisual = XVisualInfo* (*)(Display*, int, int*);
using CreateContext = void* (*)(Display*, XVisualInfo*, void*, Bool);
using MakeCurrent = Bool (*)(Display*, unsigned long, void*);
using DestroyContext = void (*)(Display*, void*);
using GetString = const unsigned char* (*)(unsigned int);

constexpr int RENDERER_DEVICE_ID_MESA = 0x8184;
constexpr int GLX_RGBA = 4;
constexpr unsigned int GL_RENDERER = 0x1F01;

template <class F>
F simbolo(void* lib, Proc proc, const char* n) {
  void* p = ::dlsym(lib, n);
  if (!p && proc) p = proc(reinterpret_cast<const unsigned char*>(n));
  return reinterpret_cast<F>(p);
}

int callar(Display*, XErrorEvent*) { return 0; }

// Mesa answers without a context; another library through a tiny context on an unmapped window.
std::optional<std::string> preguntar(Display* d, void* lib) {
  const int pantalla = DefaultScreen(d);
  const auto proc = reinterpret_cast<Proc>(::dlsym(lib, "glXGetProcAddressARB"));
  const auto extensiones = simbolo<QueryExtensions>(lib, proc, "glXQueryExtensionsString");
  if (!extensiones) return std::nullopt;
  const char* ext = extensiones(d, pantalla);
  if (!ext) return std::nullopt;
  if (std::strstr(ext, "GLX_MESA_query_renderer")) {
    if (const auto q = simbolo<QueryRenderer>(lib, proc, "glXQueryRendererStringMESA"))
      if (const char* r = q(d, pantalla, 0, RENDERER_DEVICE_ID_MESA); r && *r) return std::string(r);
  }
  const auto elegir = simbolo<ChooseVisual>(lib, proc, "glXChooseVisual");
  const auto crear = simbolo<CreateContext>(lib, proc, "glXCreateContext");
  const auto actual = simbolo<MakeCurrent>(lib, proc, "glXMakeCurrent");
  const auto destruir = simbolo<DestroyContext>(lib, proc, "glXDestroyContext");
  const auto cadena = simbolo<GetString>(lib, proc, "glGetString");
  if (!elegir || !crear || !actual || !destruir || !cadena) return std::nullopt;
  int atributos[] = {GLX_RGBA, 0};
  XVisualInfo* vi = elegir(d, pantalla, atributos);
  if (!vi) return std::nullopt;
  std::optional<std::string> r;
  XSetWindowAttributes a{};
  a.colormap = XCreateColormap(d, RootWindow(d, pantalla), vi->visual, AllocNone);
  const Window w = XCreateWindow(d, RootWindow(d, pantalla), 0, 0, 1, 1, 0, vi->depth, InputOutput, vi->visual,
                                 CWColormap, &a);
  if (void* c = crear(d, vi, nullptr, True)) {
    if (actual(d, w, c)) {
      if (const unsigned char* s = cadena(GL_RENDERER)) r = std::string(reinterpret_cast<const char*>(s));
      actual(d, 0, nullptr);
    }
    destruir(d, c);
  }
  XDestroyWindow(d, w);
  XFreeColormap(d, a.colormap);
  XFree(vi);
  return r;
}

std::optional<std::string> en_este_proceso() {
  void* lib = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return std::nullopt;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  const auto antes = XSetErrorHandler(callar);
  std::optional<std::string> r;
  try {
    r = preguntar(d, lib);
  } catch (...) {
    r.reset();
  }
  XSync(d, False);
  XSetErrorHandler(antes);
  XCloseDisplay(d);
  return r;
}

constexpr std::size_t MAX_NOMBRE = 512;
// Loading the driver and its compiler takes seconds on a busy machine; a child past this is stuck.
constexpr auto ESPERA_MAX = std::chrono::seconds(20);

}  // namespace

std::optional<std::string> nombre() {
  // Asked in a child of this process that ends at once: the GL library, its drivers and the
  // compiler they load (tens of MB) never stay in the program, which then plays without GL.
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t hijo = ::fork();
  if (hijo < 0) {
    ::close(tubo[0]);
    ::close(tubo[1]);
    return std::nullopt;
  }
  if (hijo == 0) {
    ::close(tubo[0]);
    const auto r = en_este_proceso();
    std::size_t escrito = 0;
    while (r && escrito < r->size()) {
      const ssize_t n = ::write(tubo[1], r->data() + escrito, r->size() - escrito);
      if (n <= 0) ::_exit(1);
      escrito += static_cast<std::size_t>(n);
    }
    // No exit handlers: the driver's hooks on the closed connection, and the program's own,
    // are not this child's to run.
    ::_exit(r ? 0 : 1);
  }
  ::close(tubo[1]);
  std::string leido;
  bool completo = false;
  const auto fin = std::chrono::steady_clock::now() + ESPERA_MAX;
  while (leido.size() <= MAX_NOMBRE) {
    const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
    if (queda.count() <= 0) break;
    pollfd p{tubo[0], POLLIN, 0};
    const int listo = ::poll(&p, 1, static_cast<int>(queda.count()));
    if (listo < 0 && errno == EINTR) continue;
    if (listo <= 0) break;
    char trozo[128];
    const ssize_t n = ::read(tubo[0], trozo, sizeof trozo);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      completo = n == 0;
      break;
    }
    leido.append(trozo, static_cast<std::size_t>(n));
  }
  ::close(tubo[0]);
  // A child stuck in its driver is not waited for longer.
  if (!completo) ::kill(hijo, SIGKILL);
  int estado = 0;
  while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  if (!completo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || leido.empty()) return std::nullopt;
  return leido;
}

}  // namespace renderizador_gl
