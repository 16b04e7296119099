// libVLC's plugins, loaded at run time, bring two faults that are not ours:
// - its HLS module (libadaptive_plugin) frees with free() what it got from operator new, which
//   would end every HLS test;
// - GCC 12's runtime takes a dynamic TLS block of theirs that happens to start 16 bytes into a
//   page for a pre-2.25 glibc header and reads garbage as its range, so the leak check's tracer
//   crashed at exit now and then. Its TLS interceptor is off.
// Freed memory stays poisoned through the next 32 MB of frees rather than 256: a window test
// frees far more than that, and memory used again sooner saves it a sixth of its CPU time.
extern "C" const char* __asan_default_options() {
  return "alloc_dealloc_mismatch=0:intercept_tls_get_addr=0:quarantine_size_mb=32";
}

// Allocations that outside libraries keep for the life of the process are not our leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtcl\n"
         "leak:libtk\n"
         "leak:libfontconfig\n"
         "leak:libX11\n"
         "leak:libXft\n"
         "leak:libxcb\n"
         "leak:libvips\n"
         "leak:libglib\n"
         "leak:libgobject\n"
         "leak:libgio\n"
         "leak:libcurl\n"
         "leak:libcrypto\n"
         "leak:libssl\n"
         "leak:libicu\n"
         "leak:libvlc\n"
         "leak:libvlccore\n"
         "leak:/vlc/plugins/\n"
         "leak:libavcodec\n"
         "leak:libavformat\n"
         "leak:libavutil\n"
         "leak:libGL\n"
         "leak:libGLX\n"
         "leak:libEGL\n"
         "leak:swrast\n"
         "leak:libLLVM\n"
         "leak:libgallium\n"
         "leak:libplacebo\n"
         "leak:libcairo\n"
         "leak:libfreetype\n"
         "leak:libsecret\n"
         "leak:libcanberra\n"
         "leak:libdbus\n";
}

// The build says so for clang, which has no macro of its own for it.
#if defined(__SANITIZE_ADDRESS__) || defined(KUVO_ENLAZA_ASAN)
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Modules are unloaded as in the program, so that a fault in unloading them shows here too.
// But the leak check runs at exit: what a library allocated before it was unloaded would be
// reported with no module to name ("<unknown module>"), and what it kept in its own data would
// become a leak once that data is gone; no rule above could match either, and the program
// would fail after all its cases passed. So every library that a rule above names, once seen
// loaded, stays loaded for the rest of the run, and so does the OpenMP runtime that libVLC's
// filters bring; libVLC's plugins themselves are unloaded.
namespace {

bool se_retiene(std::string_view ruta) {
  if (ruta.find("/vlc/plugins/") != std::string_view::npos) return false;
  if (ruta.find("/libgomp.") != std::string_view::npos) return true;
  // Read from the rules themselves, once. Never destroyed: a module may be unloaded at exit.
  static const auto* nombres = [] {
    auto* r = new std::vector<std::string>;
    std::string_view reglas = __lsan_default_suppressions();
    while (!reglas.empty()) {
      const auto fin = std::min(reglas.find('\n'), reglas.size());
      if (const auto regla = reglas.substr(0, fin); regla.starts_with("leak:")) r->emplace_back(regla.substr(5));
      reglas.remove_prefix(std::min(fin + 1, reglas.size()));
    }
    return r;
  }();
  return std::any_of(nombres->begin(), nombres->end(),
                     [&](const std::string& n) { return ruta.find(n) != std::string_view::npos; });
}

// Set once the program exits: the leak check has been made by then, and the loader is running
// the libraries' destructors, whose own closes must not open anything again (a library opened
// after its destructor ran is started afresh over its old state).
std::atomic<bool> saliendo{false};
[[maybe_unused]] const int al_salir = std::atexit([] { saliendo = true; });

int anotar_retenidas(dl_phdr_info* info, std::size_t, void* datos) {
  if (info->dlpi_name && se_retiene(info->dlpi_name))
    static_cast<std::vector<std::string>*>(datos)->emplace_back(info->dlpi_name);
  return 0;
}

}  // namespace

extern "C" int dlclose(void* modulo) noexcept {
  static const auto siguiente = reinterpret_cast<int (*)(void*)>(::dlsym(RTLD_NEXT, "dlclose"));
  static auto* m = new std::mutex;
  static auto* retenidas = new std::vector<std::string>;
  // A close made by a destructor that another close runs: that one kept what it had to.
  static thread_local int dentro = 0;
  if (!saliendo && dentro == 0) {
    std::lock_guard l(*m);
    // Listed first and reopened after: the loader's list is not to change while it is read.
    std::vector<std::string> vistas;
    ::dl_iterate_phdr(anotar_retenidas, &vistas);
    for (const auto& v : vistas) {
      if (std::find(retenidas->begin(), retenidas->end(), v) != retenidas->end()) continue;
      // Never closed again: the library stays loaded for the rest of the run.
      if (::dlopen(v.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) retenidas->push_back(v);
    }
  }
  ++dentro;
  const int r = siguiente ? siguiente(modulo) : 0;
  --dentro;
  return r;
}
#endif

#ifdef KUVO_DATOS_PRUEBA
#include <cstdlib>
#include <initializer_list>

// Every test program, and every program it starts, runs the systemd commands of the reminders
// through the recording stand-in, never the user's own systemd; the sports hosts are a closed
// port on this machine unless a test serves them.
namespace {
[[maybe_unused]] const bool entorno_de_prueba = [] {
  ::setenv("KUVO_PRUEBA_SYSTEMD", KUVO_DATOS_PRUEBA "/../fakes/systemd_falso.sh", 0);
  for (const char* v : {"KUVO_DEPORTES", "KUVO_CARTELERA"}) ::setenv(v, "http://127.0.0.1:9", 0);
#ifdef KUVO_BINARIOS
  // The fake panel's videos, made once per build tree instead of once per test.
  ::setenv("KUVO_MEDIOS_PRUEBA", KUVO_BINARIOS "/medios_prueba", 0);
#endif
  return true;
}();
}  // namespace
#endif
