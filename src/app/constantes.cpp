/*
 * Holds the starting palette, the long labels of the picture aspects and the two server addresses,
 * which begin at their defaults.
 */
#include "app/constantes.h"


namespace app {

const Tabla& paleta_inicial() {
  // A function-local static is built at the first call, so the table is ready whenever C is
  // initialised from it.
  static const Tabla p = {
      {"bg", "#0B1322"},     {"rail", "#08101D"},   {"bg2", "#101C33"},    {"bg3", "#182A48"},
      {"line", "#243658"},   {"azul", "#2E5AA8"},   {"azul_sel", "#1D3768"}, {"rojo", "#C23B4E"},
      {"rojo_h", "#D4505F"}, {"blanco", "#ECF0F8"}, {"t2", "#9DADC9"},     {"t3", "#6E7E9E"},
      {"negro", "#000000"},  {"sobre", "#FFFFFF"},  {"error", "#F26D6D"},  {"envivo", "#D62838"},
      {"envivo_t", "#FFFFFF"}, {"verde", "#2FBF71"}, {"baja", "#E65050"},  {"ambar", "#E8BE46"},
      {"tinta", "#0C0E10"},
  };
  return p;
}

// A copy, so what a theme writes here leaves the initial palette intact.
Tabla C = paleta_inicial();

// Has the same nine keys as ASPECTOS, but iterates in key order, "16:9" first.
const std::map<std::string_view, std::string_view> ASPECTOS_TXT = {
    {"auto", "Original (automático)"},
    {"16:9", "Forzar 16:9"},
    {"4:3", "Forzar 4:3"},
    {"21:9", "Forzar 21:9"},
    {"1:1", "Forzar 1:1"},
    {"stretch", "Estirar (llena toda la pantalla)"},
    {"zoom", "Zoom (llena sin deformar)"},
    {"zoom115", "Zoom + (agranda 115 %: saca franjas grabadas en la imagen)"},
    {"zoom133", "Zoom ++ (agranda 133 %: saca franjas de 4:3)"},
};

std::string SERVIDOR(SERVIDOR_DEFECTO);
std::string BACKEND(BACKEND_DEFECTO);

}  // namespace app
