// A contact sheet of the mask masters for reviewing the art by eye: every whole master of a
// folder, in name order, shrunk into a cell over a checkerboard (so that transparency shows),
// with its id and size under it, six to a row, in one PNG.
//
//   hoja_mascaras <masters folder> <sheet.png> [cell width]
#include "imagen/imagen.h"
#include "imagen/lienzo.h"
#include "mascaras/mascara.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s <carpeta de maestras> <hoja.png> [ancho de celda]\n", argv[0]);
    return 2;
  }
  try {
    const fs::path carpeta = argv[1];
    const int celda = argc > 3 ? std::max(64, std::atoi(argv[3])) : 400;
    const int alto_celda = celda * 95 / 100, pie = 28, margen = 12, por_fila = 6;
    std::vector<std::string> ids;
    for (const auto& e : fs::directory_iterator(carpeta))
      if (e.path().extension() == ".webp" && mascara::tiene_mascara(e.path().stem().string(), carpeta))
        ids.push_back(e.path().stem().string());
    std::sort(ids.begin(), ids.end());
    if (ids.empty()) throw std::runtime_error("no hay maestras en " + carpeta.string());
    const int columnas = std::min<int>(por_fila, static_cast<int>(ids.size()));
    const int filas = (static_cast<int>(ids.size()) + por_fila - 1) / por_fila;
    imagen::Imagen hoja(margen + columnas * (celda + margen), margen + filas * (alto_celda + pie + margen),
                        imagen::Color{32, 34, 40, 255});
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int x0 = margen + static_cast<int>(i % por_fila) * (celda + margen);
      const int y0 = margen + static_cast<int>(i / por_fila) * (alto_celda + pie + margen);
      for (int y = 0; y < alto_celda; ++y)
        for (int x = 0; x < celda; ++x)
          hoja.poner(x0 + x, y0 + y, ((x / 16 + y / 16) % 2) ? imagen::Color{200, 200, 200, 255} : imagen::Color{150, 150, 150, 255});
      const imagen::Imagen arte = imagen::leer(carpeta / (ids[i] + ".webp"));
      const imagen::Imagen chica = imagen::reducir_para_caber(arte, celda, alto_celda);
      imagen::componer(hoja, chica, x0 + (celda - chica.ancho()) / 2, y0 + (alto_celda - chica.alto()) / 2);
      imagen::Lienzo l(hoja);
      const std::string rotulo = ids[i] + "  " + std::to_string(arte.ancho()) + "×" + std::to_string(arte.alto());
      l.texto(x0, y0 + alto_celda + 4, rotulo, imagen::Fuente{"DejaVu Sans", 16, true}, {235, 235, 240, 255});
      l.terminar();
    }
    imagen::guardar_png(hoja, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hoja_mascaras: %s\n", e.what());
    return 1;
  }
  return 0;
}
