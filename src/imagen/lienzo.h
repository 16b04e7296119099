// Drawing on a picture with Cairo: shapes filled and outlined, anti-aliased or hard-edged,
// and text in a fontconfig family. Coordinates are real numbers on pixel edges: the pixel
// (0, 0) covers the square from (0, 0) to (1, 1). Angles are degrees, clockwise from 3 o'clock.
#pragma once

#include "imagen/imagen.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imagen {

struct Punto {
  double x = 0, y = 0;
};

// What a shape is painted with: fill, outline or both. The outline is centred on the shape's
// edge.
struct Estilo {
  std::optional<Color> relleno;
  std::optional<Color> borde;
  double grosor = 1.0;
};

inline Estilo relleno(Color c) { return Estilo{c, std::nullopt, 1.0}; }
inline Estilo borde(Color c, double grosor = 1.0) { return Estilo{std::nullopt, c, grosor}; }

// tam in pixels (the em size).
struct Fuente {
  std::string familia = "DejaVu Sans";
  double tam = 12;
  bool negrita = false;
  bool cursiva = false;
};

struct Medida {
  double ancho = 0;     // advance of the whole text
  double ascenso = 0;   // of the font, above the baseline
  double descenso = 0;  // below it
  double alto() const { return ascenso + descenso; }
};

// Draws into the picture it was made for; the picture holds the result after terminar() or
// when the Lienzo goes. The picture must outlive it and is not touched otherwise meanwhile.
class Lienzo {
 public:
  explicit Lienzo(Imagen& destino);
  ~Lienzo();
  Lienzo(const Lienzo&) = delete;
  Lienzo& operator=(const Lienzo&) = delete;

  // On by default; off gives hard edges (a pixel is painted fully or not at all).
  void suavizado(bool si);
  // Replaces every pixel, alpha included.
  void limpiar(Color c);

  void rectangulo(double x0, double y0, double x1, double y1, const Estilo& e);
  void rect_redondeado(double x0, double y0, double x1, double y1, double radio, const Estilo& e);
  // The ellipse inscribed in the box.
  void elipse(double x0, double y0, double x1, double y1, const Estilo& e);
  void poligono(const std::vector<Punto>& puntos, const Estilo& e);
  // Arc, pie slice and chord of the ellipse inscribed in the box.
  void arco(double x0, double y0, double x1, double y1, double inicio, double fin, Color c,
            double grosor = 1.0);
  void sector(double x0, double y0, double x1, double y1, double inicio, double fin, const Estilo& e);
  void cuerda(double x0, double y0, double x1, double y1, double inicio, double fin, const Estilo& e);
  // Open polyline through the points.
  void linea(const std::vector<Punto>& puntos, Color c, double grosor = 1.0);

  // (x, y) is the left end of the font's ascender line: the text's line box starts there.
  void texto(double x, double y, std::string_view utf8, const Fuente& f, Color c);
  Medida medir(std::string_view utf8, const Fuente& f);

  // Copies the drawing into the picture now.
  void terminar();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Sets the alpha of every pixel to how much of it a rectangle as big as the picture with
// corners of radius `radio` covers: drawn at three times the size and reduced, for soft edges.
void redondear_esquinas(Imagen& img, double radio);

}  // namespace imagen
