// The replay main of the test build: runs the fuzz target named first once on every file
// named after it, and on every file inside the folders named, in name order, so that a
// regression input replays the same way each time. Exit status 0 when all ran; a crash is left
// to the sanitizers.
#include "soporte/repaso.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const ObjetivoFuzz* objetivo = nullptr;
  for (const ObjetivoFuzz& o : objetivos_fuzz())
    if (argc > 1 && std::strcmp(o.nombre, argv[1]) == 0) objetivo = &o;
  if (!objetivo) {
    std::fprintf(stderr, "uso: %s <objetivo> <archivo o carpeta>... (objetivo desconocido)\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<fs::path> archivos;
  for (int i = 2; i < argc; ++i) {
    const fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) archivos.push_back(e.path());
      }
    } else {
      archivos.push_back(p);
    }
  }
  if (archivos.empty()) {
    std::fprintf(stderr, "uso: %s <objetivo> <archivo o carpeta>... (ninguna entrada encontrada)\n", argv[0]);
    return 2;
  }
  std::sort(archivos.begin(), archivos.end());
  for (const fs::path& p : archivos) {
    std::ifstream f(p, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "no se pudo leer %s\n", p.c_str());
      return 2;
    }
    const std::string datos((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that reading past it is caught.
    std::vector<std::uint8_t> copia(datos.begin(), datos.end());
    objetivo->probar(copia.data(), copia.size());
  }
  std::printf("%zu entradas repasadas\n", archivos.size());
  return 0;
}
