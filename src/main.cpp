#include "tk/tk.h"

#include <cstdio>

int main() {
  tk::preparar_x();
  try {
    tk::iniciar("KuvoTV");
    tk::llamar({"wm", "title", ".", "Kuvo TV"});
    tk::bucle();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuvotv: %s\n", e.what());
    return 1;
  }
  return 0;
}
