// The eighteen themes and how one of them fills a palette. The tables are constants; every
// operation is a plain function. The palette is any map from role name to "#RRGGBB" text, so
// the main window and the reminder notice process fill maps of their own with it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace temas {

struct Color {
  std::string_view rol;
  std::string_view valor;
};

struct Tema {
  std::string_view id;
  std::string_view nombre;
  std::string_view siglas;
  bool serie = false;
  // bg, rail, bg2, bg3, line, azul, azul_sel, rojo, rojo_h, sobre, blanco, t2, t3
  std::array<Color, 13> c;
};

inline constexpr std::string_view DEFECTO = "grafito";
inline constexpr std::string_view ERROR = "#F26D6D";

// Same in every theme: live badges and the marks of the league tables.
extern const std::array<Color, 6> SEMANTICOS;

// In table order, which is the order wherever the whole table is walked.
extern const std::array<Tema, 18> TEMAS;

// The theme of that id, or nullptr.
const Tema* buscar(std::string_view id);
bool existe(std::string_view id);

// The saved theme of config_file (then of its ".bak"), always a key of TEMAS.
std::string tema_guardado(const std::filesystem::path& config_file);

// What aplicar writes, in its order: the semantic colours, the theme's 13 roles (those of
// DEFECTO for an unknown id), then "error".
std::vector<Color> colores_a_aplicar(std::string_view tema_id);

// Fills the palette C in place; keys it does not name keep their values.
template <class Paleta>
void aplicar(Paleta& C, std::string_view tema_id) {
  for (const Color& c : colores_a_aplicar(tema_id)) C[std::string(c.rol)] = std::string(c.valor);
}

// base_dir/skins/<id>.png when something is there.
std::optional<std::filesystem::path> escudo(const std::filesystem::path& base_dir,
                                            std::string_view tema_id);

}  // namespace temas
