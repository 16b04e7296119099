// A reminder while a channel plays in the front window: the band over the video, no toast; its
// click opens the guide.
#include "ventana_medios.h"

#include "catalogo/ventana/navegacion.h"
#include "deportes/hora_chile.h"
#include "perfiles/ventana/recordatorios.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "gui/recordatorios_por_dentro.h"

#include <cstdio>
#include <string>

namespace {

fakes::OpcionesXtream panel_con_video() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts", "m3u8"};
  op.catalogo.canales = 3;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 1;
  return op;
}

class RecordatorioConVideo : public VentanaMedios {
 protected:
  RecordatorioConVideo() : VentanaMedios(panel_con_video()) {}
};

TEST_F(RecordatorioConVideo, LaBandaSobreElVideo) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  // The channel is built from the panel's first live entry, so the fake catalogue must hold at
  // least one channel or at(0) fails.
  const auto& e = x.catalogo().entradas(fakes::Seccion::vivo).at(0);
  auto canal = std::make_shared<ItemCatalogo>();
  canal->poner_tipo(TipoItem::vivo);
  canal->poner_id(std::to_string(e.id));
  canal->poner_nombre(e.nombre);
  r().reproducir(canal);
  ASSERT_TRUE(reproduciendo(canal)) << estado();

  // A match five minutes ahead on the program's clock.
  const double t = hora_chile::ahora_ts() + 330;
  // Date and time both come from the shifted instant, not from now, so a run at 23:57 marks 00:02
  // on the next day. Cutting to the minute drops up to 59 seconds: at 20:00:40 the sum is
  // 20:06:10, the mark says 20:06, and the match is 320 s ahead.
  const auto dt = hora_chile::de_ts(t);
  const auto dia = std::chrono::floor<std::chrono::days>(dt);
  const std::chrono::hh_mm_ss h{std::chrono::floor<std::chrono::seconds>(dt - dia)};
  char hh[8];
  std::snprintf(hh, sizeof hh, "%02d:%02d", static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()));
  auto& rec = *a->recordatorios();
  rec.rec_alternar(Recordatorios::rec_clave(std::chrono::year_month_day{dia}, hh, "A vs. B"), "A vs. B");
  // Focus arrives asynchronously, so it is asked for again on each pass until the program counts
  // itself active; the tick below must find it so, since this case is about the window in front.
  ASSERT_TRUE(nucleo::bombear_hasta([&] {
    tk::llamar({"focus", "-force", "."});
    tk::actualizar();
    return RecordatoriosPorDentro(rec).app_activa();
  })) << "the window in front";
  RecordatoriosPorDentro(rec).recordar_tic();
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return a->senal()->banda_visible(); }));
  // The minute count is left unchecked because it depends on the second at which the test runs.
  EXPECT_TRUE(a->senal()->banda_titulo().starts_with("En ")) << a->senal()->banda_titulo();
  EXPECT_NE(a->senal()->banda_titulo().find(" min: A vs. B"), std::string::npos);
  EXPECT_EQ(a->senal()->banda_sub(), std::string(hh) + " · haz clic aquí para ver los canales");
  EXPECT_TRUE(rec.toasts().empty());
  a->senal()->pulsar_banda();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
}

}  // namespace
