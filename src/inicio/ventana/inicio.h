// The home screen's class frame: its design sizes, rows and texts. The screen itself comes
// with the home screen's features.
#pragma once

#include <array>
#include <string_view>
#include <utility>

class App;

class Inicio {
 public:
  struct Tam {
    int ancho, alto;
  };
  struct Fila {
    std::string_view clave, titulo, tipo;
  };

  // Design pixels at 100 %; an instance keeps them converted with dp.
  static constexpr int M = 44;
  static constexpr int HERO_H = 300;
  static constexpr int GAP = 14;
  // Card size by card kind: match, channel, poster, see-all.
  static constexpr std::array<std::pair<std::string_view, Tam>, 4> TAM = {{
      {"partido", {292, 172}}, {"canal", {214, 112}}, {"poster", {132, 238}}, {"todos", {150, 172}}}};

  // The rows top to bottom, with their TITULO and TIPO.
  static constexpr std::array<Fila, 9> FILAS = {{
      {"live", "En vivo ahora", "partido"},
      {"luego", "Más tarde hoy", "partido"},
      {"cont", "Continuar viendo", "canal"},
      {"favs", "Tus favoritos", "canal"},
      {"tend", "Lo más visto ahora", "poster"},
      {"estrenos", "Estrenos", "poster"},
      {"cartelera", "En cartelera", "poster"},
      {"vod", "Películas agregadas recientemente", "poster"},
      {"series", "Series agregadas recientemente", "poster"},
  }};
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> VACIO = {{
      {"live", "Ahora no hay partidos en vivo."}, {"luego", "No quedan más partidos por hoy."}}};
  static constexpr int ROTAR_MS = 8000;
  static constexpr int MARCADORES_MS = 30000;

  static std::string_view TITULO(std::string_view fila);
  static std::string_view TIPO(std::string_view fila);
  static Tam tam_base(std::string_view tipo);

  explicit Inicio(App& app);

  // The class sizes in screen pixels (C++ cannot give them the class constants' names).
  int m, hero_h, gap, hero_base;
  std::array<std::pair<std::string_view, Tam>, 4> tam;

 private:
  App& app_;
};
