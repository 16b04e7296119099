// The keyboard alone in the real window playing from the loopback live server, on a bare display:
// keys typed through the X server reach the multiview after its channel picker has filled a
// cell, and the ENVIAR A… window after a click inside it.
#include "ventana_medios.h"

#include "fakes/udp_falso.h"
#include "gui/emergentes_por_dentro.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/superficie.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tv/ventana/envio_tv.h"
#include "ui/emergentes.h"

#include <string>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using procesos::xdotool;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;
using teclado_x::teclas;

class TecladoMedios : public VentanaMedios {
 protected:
  TecladoMedios() : VentanaMedios(panel_vivo(4, 4)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }
  Emergentes& em() { return *a->emergentes(); }
  // A click of the pointer in the middle of `w`, through the X server.
  static void clic_x(const std::string& w) {
    tk::actualizar();
    const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
    xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2), std::to_string(e("rooty") + e("height") / 2),
             "click", "1"});
  }
  fakes::RespondedorUdp mudo{[](const std::string&) { return std::vector<std::string>{}; }};
};

}  // namespace

// The picker of an empty cell takes the keyboard and gives it back to the multiview when a
// channel is chosen: Escape typed then leaves the multiview, and M does not reach the main player.
TEST_F(TecladoMedios, LaMultivistaSigueConElTecladoTrasElSelector) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Multivista& mv = *a->multivista();
  mv.multivista(canal(0));
  ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && tk::mapeado(mv.ventana()); }, 20000));
  const std::string multi = mv.ventana();
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();

  clic_x(mv.video(1));
  ASSERT_TRUE(bombear_hasta([&] {
    auto s = EmergentesPorDentro::selector(em());
    return s && tk::mapeado(s->top) && con_teclado(s->top);
  }, 20000)) << donde_teclado();
  auto s = EmergentesPorDentro::selector(em());
  const auto c = canal(1);
  tk::llamar({"set", s->var, c->n});
  ASSERT_TRUE(bombear_hasta([&] { return !s->filas.empty() && s->filas.front().first->id == c->id; }, 20000));
  teclas({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(s->top); })) << "Return chose the channel";
  ASSERT_TRUE(bombear_hasta([&] { return mv.canal(1) && mv.canal(1)->id == c->id; }));
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(multi); })) << donde_teclado();

  const bool mudo_antes = a->superficie()->silenciado();
  teclas({"m"});
  nucleo::bombear_durante(300);
  EXPECT_EQ(a->superficie()->silenciado(), mudo_antes) << "M reached the hidden main player";
  teclas({"Escape"});
  EXPECT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); })) << "Escape left the multiview; " << donde_teclado();
}

// Each click on "Buscar de nuevo" rebuilds the window's rows under the pointer; Escape typed
// afterwards still closes it.
TEST_F(TecladoMedios, EnviarACierraConEscapeTrasUnClicDentro) {
  EnvioTv& e = *a->envio_tv();
  auto d = e.destinos();
  d.tv.difusion = "127.0.0.1";
  d.tv.puerto = mudo.puerto();
  d.tv.ms = 300;
  d.mdns = {"127.0.0.1", mudo.puerto(), 0};
  d.mdns_ms = 300;
  d.ssdp = {"127.0.0.1", mudo.puerto(), 0};
  d.ssdp_ms = 300;
  e.poner_destinos(d);
  for (int vez = 0; vez < 5; ++vez) {
    SCOPED_TRACE("vez " + std::to_string(vez));
    e.ventana_enviar_tv(canal(0));
    ASSERT_TRUE(bombear_hasta([&] { return !e.ventana().empty() && tk::mapeado(e.ventana()); }, 10000));
    const std::string top = e.ventana();
    std::string otra;
    ASSERT_TRUE(bombear_hasta([&] {
      const std::string pie = top + ".pie";
      if (!tk::existe(pie)) return false;
      const auto hijos = tk::llamar({"winfo", "children", pie}).elementos();
      if (hijos.empty() || !tk::mapeado(hijos.at(0).str())) return false;
      otra = hijos.at(0).str();
      return true;
    }, 15000)) << "the search ended with its button";
    clic_x(otra);
    nucleo::bombear_durante(100);
    teclas({"Escape"});
    EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(top); }, 10000)) << donde_teclado();
    if (tk::existe(top)) tk::llamar({"destroy", top});
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
}
