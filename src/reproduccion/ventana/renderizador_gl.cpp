/*
 * Finds the name of the display's OpenGL renderer through a GL library loaded at run time. nombre
 * loads the library, opens an X connection of its own and passes both to preguntar, which first
 * tries a query that needs no context and otherwise makes one to read the string. A step that
 * fails ends in no value instead of an error. X errors are swallowed meanwhile by a handler that
 * holds for the whole process, so the previous one is put back before the connection closes.
 */
#include "reproduccion/ventana/renderizador_gl.h"

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Exported symbols come first, then the library's own lookup when there is one; null when neither
// knows the name. F must match the C signature, since nothing checks the cast.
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
  // The extension is tested first because glXGetProcAddressARB may give a non-null pointer even
  // for a function the driver lacks.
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
  // A window whose visual differs from its parent's cannot inherit the parent's colormap, so one
  // is made for the chosen visual.
  a.colormap = XCreateColormap(d, RootWindow(d, pantalla), vi->visual, AllocNone);
  const Window w = XCreateWindow(d, RootWindow(d, pantalla), 0, 0, 1, 1, 0, vi->depth, InputOutput, vi->visual,
                                 CWColormap, &a);
  if (void* c = crear(d, vi, nullptr, True)) {
    if (actual(d, w, c)) {
      // Copied while the context is current: the string belongs to GL.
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

}  // namespace

std::optional<std::string> nombre() {
  void* lib = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return std::nullopt;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  const auto antes = XSetErrorHandler(callar);
  std::optional<std::string> r;
  try {
    r = preguntar(d, lib);
  } catch (...) {
    // A probe that fails is no answer: the video goes by X, as without GL.
    r.reset();
  }
  // Brings in errors still on their way while callar is in place; Xlib's default handler would end
  // the process.
  XSync(d, False);
  XSetErrorHandler(antes);
  XCloseDisplay(d);
  // The library stays loaded: its drivers may keep hooks on the closed connection's exit.
  return r;
}

}  // namespace renderizador_gl
