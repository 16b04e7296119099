#include "inicio/ventana/inicio.h"

#include "app/ventana/escala.h"

std::string_view Inicio::TITULO(std::string_view fila) {
  for (const auto& f : FILAS) {
    if (f.clave == fila) return f.titulo;
  }
  return {};
}

std::string_view Inicio::TIPO(std::string_view fila) {
  for (const auto& f : FILAS) {
    if (f.clave == fila) return f.tipo;
  }
  return {};
}

Inicio::Tam Inicio::tam_base(std::string_view tipo) {
  for (const auto& [k, t] : TAM) {
    if (k == tipo) return t;
  }
  return {0, 0};
}

Inicio::Inicio(App& app)
    : m(app::dp(M)), hero_h(app::dp(HERO_H)), gap(app::dp(GAP)), hero_base(hero_h), tam(TAM), app_(app) {
  for (auto& [k, t] : tam) t = {app::dp(t.ancho), app::dp(t.alto)};
}
