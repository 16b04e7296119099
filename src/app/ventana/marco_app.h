// The class frame of the main window: its class constants (picture-in-picture corners, the
// navigation keys' Tk names, container types) and the addresses of its back-end calls.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace app {

// Placement of the picture-in-picture box in one corner of the video column.
struct EsquinaPip {
  std::string_view esquina;
  double rel_x, rel_y;  // anchor point as fractions of the column
  int dx, dy;           // screen pixels toward the inside, not scaled
  std::string_view ancla;
};

struct MarcoApp {
  static constexpr std::array<std::string_view, 12> NAV_TECLAS = {
      "up", "down", "left", "right", "return", "kp_enter", "prior", "next", "home", "end", "tab", "iso_left_tab"};

  // Vendor back-end functions, under the back end's base address (a setting); the back-end
  // modules own the addresses.
  static std::string URL_SYNC();
  static std::string URL_TRAILER();

  static constexpr std::array<EsquinaPip, 4> PIP_ESQ = {{
      {"se", 1.0, 1.0, -16, -16, "se"},
      {"sw", 0.0, 1.0, 16, -16, "sw"},
      {"ne", 1.0, 0.0, -16, 16, "ne"},
      {"nw", 0.0, 0.0, 16, 16, "nw"},
  }};
  // The row of `pip_pos`; any other value gets the "se" row.
  static const EsquinaPip& esquina_pip(std::string_view pip_pos);

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PIP_FLECHA = {{
      {"left", "izq"}, {"right", "der"}, {"up", "arr"}, {"down", "aba"}}};

  // The content type of a container extension (the cast's table); "video/mp4" for one it lacks.
  static std::string mime_de(std::string_view ext);

  static constexpr std::array<std::string_view, 7> DIAS = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
  static constexpr std::array<std::string_view, 12> MESES = {
      "enero", "febrero", "marzo", "abril", "mayo", "junio",
      "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

  static constexpr std::string_view PIN_OLVIDADO = "olvidado";

  static constexpr std::array<std::string_view, 6> CATS_AJUSTES = {
      "Mi cuenta", "Apariencia", "Deportes y avisos", "Familia", "Reproducción y equipos", "Ayuda y acerca de"};
};

}  // namespace app
