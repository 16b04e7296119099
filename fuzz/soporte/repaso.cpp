// The replay main of the test build: runs a fuzz target once on every file named, and on
// every file inside the folders named, in name order, so that a regression input replays the
// same way each time. Exit status 0 when all ran; a crash is left to the sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  namespace fs = std::filesystem;
  std::vector<fs::path> archivos;
  for (int i = 1; i < argc; ++i) {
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
    std::fprintf(stderr, "uso: %s <archivo o carpeta>... (ninguna entrada encontrada)\n", argv[0]);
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
    LLVMFuzzerTestOneInput(copia.data(), copia.size());
  }
  std::printf("%zu entradas repasadas\n", archivos.size());
  return 0;
}
