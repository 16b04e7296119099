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
         "leak:libcairo\n"
         "leak:libfreetype\n"
         "leak:libsecret\n"
         "leak:libcanberra\n"
         "leak:libdbus\n";
}
