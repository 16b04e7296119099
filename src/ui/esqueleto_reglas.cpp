/*
 * Pure rules that the window code can consult: each takes plain values and hands back a decision
 * for the caller to apply, and only decidir_compacto changes its argument.
 */
#include "ui/esqueleto_reglas.h"

#include <algorithm>
#include <string>

namespace esqueleto {

int alto_fila_rail(int alto, int filas, const std::function<int(double)>& dp) {
  const int libre = alto - dp(8) - dp(14) - 4;
  const int n = std::max(1, filas);
  // Floor division, also for a rail shorter than its margins.
  const int cada = libre >= 0 ? libre / n : -((-libre + n - 1) / n);
  // With dp as identity and 10 rows, 500 px leaves 474 and gives 47, while 300 px gives 27, raised
  // to 34.
  return std::max(dp(34), std::min(dp(52), cada));
}

std::optional<bool> decidir_compacto(Compacto& c, int alto, int alto_tarjeta) {
  if (alto < ALTO_MINIMO) return std::nullopt;
  // The height is frozen while compact, so the shrunken card cannot flip the layout back: with h
  // at 400, it turns compact below 410.
  if (!c.v) c.h = alto_tarjeta;
  const bool quiere = c.h > alto - 10;
  if (quiere == c.v) return std::nullopt;
  c.v = quiere;
  return quiere;
}

double rely_tarjeta(int alto_tarjeta, int alto) {
  return std::max(0.46, std::min(0.5, (alto_tarjeta / 2.0 + 6.0) / static_cast<double>(alto)));
}

EstadoCarga siguiente(EstadoCarga e, EventoCarga ev, bool mapeado) {
  switch (ev) {
    case EventoCarga::mostrar:
      return EstadoCarga::sin_boton;
    case EventoCarga::ocultar:
    case EventoCarga::cancelar:
      return EstadoCarga::oculto;
    case EventoCarga::plazo:
      // A timer that fires after hiding leaves the state at oculto.
      return e == EstadoCarga::sin_boton && mapeado ? EstadoCarga::con_boton : e;
  }
  return e;
}

Cancelacion al_cancelar(bool conectado) {
  if (conectado) return {};
  return {true, true, true};
}

const temas::Tema& tema_distintivo(std::string_view tema_id) {
  if (const temas::Tema* t = temas::buscar(tema_id)) return *t;
  return *temas::buscar(temas::DEFECTO);
}

std::string_view fuente_siglas(std::string_view siglas) {
  // Characters, not bytes: a lead byte starts each one.
  int n = 0;
  // Continuation bytes are 10xxxxxx, so a two-byte letter adds one.
  for (unsigned char ch : siglas) n += (ch & 0xC0) != 0x80;
  return n < 2 ? "medio" : "small_b";
}

std::string archivo_cara(int n, bool pestanea) {
  return "kuvo_" + std::to_string(n) + (pestanea ? "_p" : "") + ".png";
}

bool seccion_rearmable(Seccion seccion) { return seccion != Seccion::conexion; }

}  // namespace esqueleto
