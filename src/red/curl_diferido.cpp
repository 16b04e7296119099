// libcurl, opened on its first call instead of at the program's start: the functions of it
// that the program calls are defined here and hand over to the library's own. libcurl and the
// two dozen libraries it brings would otherwise be loaded before the first window.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace {

void* biblioteca() {
  static void* h = nullptr;
  static std::once_flag una;
  std::call_once(una, [] {
    h = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      // As when the loader cannot find it at the start: the program cannot go on without it.
      const char* e = ::dlerror();
      std::fprintf(stderr, "kuvotv: no se pudo cargar libcurl: %s\n", e ? e : "sin detalle");
      std::abort();
    }
  });
  return h;
}

template <class F>
F real(const char* nombre) {
  void* f = ::dlsym(biblioteca(), nombre);
  if (!f) {
    std::fprintf(stderr, "kuvotv: a libcurl le falta %s\n", nombre);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

// Each function is looked up once, on its first call.
#define KUVO_CURL(nombre) static const auto f = real<decltype(&::nombre)>(#nombre)

// The options and queries take one more argument: a long, a curl_off_t, an object or function
// pointer, all passed in one integer register, so it goes on as a pointer-sized word.
using Palabra = void*;
static_assert(sizeof(curl_off_t) <= sizeof(Palabra) && sizeof(long) <= sizeof(Palabra));

// The variable part starts after an option's kind, an enum. Its type is an int of full width,
// which a call passes as it is, so starting the list after it is sound; clang warns on any enum.
template <class E>
constexpr bool sin_promocion = std::is_same_v<std::underlying_type_t<E>, int> ||
                               std::is_same_v<std::underlying_type_t<E>, unsigned>;
static_assert(sin_promocion<CURLoption> && sin_promocion<CURLINFO> && sin_promocion<CURLSHoption>);

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  KUVO_CURL(curl_global_init);
  return f(flags);
}

CURL* curl_easy_init(void) {
  KUVO_CURL(curl_easy_init);
  return f();
}

void curl_easy_cleanup(CURL* curl) {
  KUVO_CURL(curl_easy_cleanup);
  f(curl);
}

void curl_easy_reset(CURL* curl) {
  KUVO_CURL(curl_easy_reset);
  f(curl);
}

CURLcode curl_easy_perform(CURL* curl) {
  KUVO_CURL(curl_easy_perform);
  return f(curl);
}

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

CURLcode curl_easy_setopt(CURL* curl, CURLoption opcion, ...) {
  KUVO_CURL(curl_easy_setopt);
  va_list ap;
  va_start(ap, opcion);
  const Palabra v = va_arg(ap, Palabra);
  va_end(ap);
  return f(curl, opcion, v);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO dato, ...) {
  KUVO_CURL(curl_easy_getinfo);
  va_list ap;
  va_start(ap, dato);
  const Palabra v = va_arg(ap, Palabra);
  va_end(ap);
  return f(curl, dato, v);
}

const char* curl_easy_strerror(CURLcode codigo) {
  KUVO_CURL(curl_easy_strerror);
  return f(codigo);
}

CURLSH* curl_share_init(void) {
  KUVO_CURL(curl_share_init);
  return f();
}

CURLSHcode curl_share_setopt(CURLSH* sh, CURLSHoption opcion, ...) {
  KUVO_CURL(curl_share_setopt);
  va_list ap;
  va_start(ap, opcion);
  const Palabra v = va_arg(ap, Palabra);
  va_end(ap);
  return f(sh, opcion, v);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

CURLSHcode curl_share_cleanup(CURLSH* sh) {
  KUVO_CURL(curl_share_cleanup);
  return f(sh);
}

struct curl_slist* curl_slist_append(struct curl_slist* lista, const char* texto) {
  KUVO_CURL(curl_slist_append);
  return f(lista, texto);
}

void curl_slist_free_all(struct curl_slist* lista) {
  KUVO_CURL(curl_slist_free_all);
  f(lista);
}

void curl_free(void* p) {
  KUVO_CURL(curl_free);
  f(p);
}

time_t curl_getdate(const char* fecha, const time_t* ahora) {
  KUVO_CURL(curl_getdate);
  return f(fecha, ahora);
}

CURLU* curl_url(void) {
  KUVO_CURL(curl_url);
  return f();
}

void curl_url_cleanup(CURLU* u) {
  KUVO_CURL(curl_url_cleanup);
  f(u);
}

CURLUcode curl_url_get(CURLU* u, CURLUPart parte, char** valor, unsigned int banderas) {
  KUVO_CURL(curl_url_get);
  return f(u, parte, valor, banderas);
}

CURLUcode curl_url_set(CURLU* u, CURLUPart parte, const char* valor, unsigned int banderas) {
  KUVO_CURL(curl_url_set);
  return f(u, parte, valor, banderas);
}

}  // extern "C"
