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

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// The leak check runs at exit: what a library allocated before a plugin loader or a driver
// unloaded it would be reported with no module to name ("<unknown module>"), so no rule above
// could match it and the program would fail after all its cases passed. In the test programs
// nothing is unloaded, and every leak keeps the name of the library it came from.
extern "C" int dlclose(void*) noexcept { return 0; }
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
