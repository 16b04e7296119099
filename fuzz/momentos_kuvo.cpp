// Scoreboard texts from the sports service (scores, clocks, periods, details, event titles) as
// the mascot's rules read them between two reads: moments, team keys and candidates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kuvo/kuvo.h"

namespace {

// Lines of the input fill the fields of the records in turn.
std::vector<std::string> lineas(const std::uint8_t* datos, std::size_t n) {
  std::vector<std::string> r(1);
  for (std::size_t i = 0; i < n; ++i) {
    if (datos[i] == '\n') {
      r.emplace_back();
    } else {
      r.back() += static_cast<char>(datos[i]);
    }
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const auto l = lineas(datos, n);
  std::size_t k = 0;
  auto sig = [&] { return l[k++ % l.size()]; };
  std::vector<deportes::RegistroMarcador> lecturas[2];
  for (auto& lectura : lecturas) {
    for (int i = 0; i < 3; ++i) {
      deportes::RegistroMarcador m;
      m.evento = sig();
      m.deporte = sig();
      m.estado = deportes::estado_de(sig());
      m.marcador = sig();
      m.periodo = sig();
      m.reloj = sig();
      m.detalle = sig();
      m.hora = sig();
      m.competencia = sig();
      lectura.push_back(std::move(m));
    }
  }
  const auto r0 = kuvo::momentos({}, lecturas[0]);
  const auto r1 = kuvo::momentos(r0.fotos, lecturas[1]);
  (void)kuvo::aviso_de(r1.momentos);
  deportes::EntradaGuia actual;
  actual.evento = l.front();
  actual.deporte = lecturas[0][0].deporte;
  const auto c = kuvo::candidatos(actual, lecturas[1], 1200, {}, {lecturas[0][1].evento});
  const auto res = kuvo::resumen_de(c, 1200);
  for (const auto* m : res.vivos) (void)kuvo::linea(*m);
  (void)kuvo::liga_corta(l.back());
  (void)kuvo::sets_ganados(l.back(), true);
  (void)kuvo::reloj_seg(l.back());
  return 0;
}
