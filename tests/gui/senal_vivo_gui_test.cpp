// Live channels in the real main window, from a loopback live server that freezes, closes,
// refuses or sends audio only on demand: the stall watch hands the cut to the reconnection
// ladder, which opens the signal again, tries the second signal, or shows the recovery panel.
// The playback tick is played here by a 500 ms timer of the test's own.
#include "app/entorno_nucleo.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/vivo_falso.h"
#include "fakes/xtream_falso.h"
#include "gui/sesion_por_dentro.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "ventana_medios.h"
#include "gui/senal_vivo_por_dentro.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

fakes::OpcionesXtream panel_de_senal() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 1;
  return op;
}

class SenalEnVivo : public VentanaMedios {
 protected:
  SenalEnVivo() : SenalEnVivo(panel_de_senal()) {}
  explicit SenalEnVivo(fakes::OpcionesXtream op) : VentanaMedios(std::move(op)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    // Streams come from the live server; the panel only signed us in.
    SesionPorDentro::base(*a->sesion()) = vivo.url();
    SesionPorDentro::formatos(*a->sesion()) = {"ts"};
    a->senal()->poner_reloj([this] { return SenalVivo::reloj_real() + salto_ms.load(); });
    tic();
  }
  void TearDown() override {
    dueno_.reset();
    VentanaMedios::TearDown();
  }

  // The playback tick's share of live supervision: the state, when the worker is idle.
  void tic() {
    dueno_->despues(500, [this] {
      auto& r = *a->reproductor();
      if (r.jugador() && r.actual() && r.actual()->tipo() == TipoItem::vivo && !r.vlc_ocupado()) a->senal()->revisar(r.jugador()->estado());
      tic();
    });
  }

  SenalVivo& s() { return *a->senal(); }

  fakes::VivoFalso vivo;
  std::atomic<int64_t> salto_ms{0};

 private:
  std::unique_ptr<tk::Dueno> dueno_ = std::make_unique<tk::Dueno>();
};

TEST_F(SenalEnVivo, UnFlujoCongeladoSeReabrePorLaEscalera) {
  const auto uno = canal("101", "Canal Uno HD");
  a->reproductor()->reproducir(uno);
  ASSERT_TRUE(reproduciendo(uno)) << estado();
  ASSERT_EQ(vivo.peticiones("101"), 1);
  // The counters the watch reads are live (libVLC runs with --stats).
  EXPECT_TRUE(bombear_hasta([&] {
    const auto f = s().flujo_vlc();
    return f && f->displayed_pictures > 0 && f->read_bytes > 0;
  }, 10000));
  vivo.congelar();
  ASSERT_TRUE(bombear_hasta([&] { return s().cortes_total() > 0; }, 40000)) << estado();
  EXPECT_TRUE(s().hay_escalera()) << "the cut went to the ladder";
  ASSERT_TRUE(bombear_hasta([&] { return vivo.peticiones("101") >= 2; }, 20000)) << "the same signal, a fresh connection";
  ASSERT_TRUE(bombear_hasta([&] { return s().exitos_total() > 0; }, 30000)) << estado();
  EXPECT_TRUE(reproduciendo(uno));
  EXPECT_EQ(a->reproductor()->actual()->id(), "101");
  EXPECT_FALSE(s().panel_recuperacion());
}

TEST_F(SenalEnVivo, LasNegativasTraenElPanelDeRecuperacion) {
  const auto uno = canal("101", "Canal Uno HD");
  a->reproductor()->reproducir(uno);
  ASSERT_TRUE(reproduciendo(uno)) << estado();
  vivo.modo("", fakes::VivoFalso::Modo::error, 503);
  vivo.cerrar();
  ASSERT_TRUE(bombear_hasta([&] { return s().cortes_total() > 0; }, 40000)) << estado();
  // Three minutes of ladder later (the ladder's clock is moved, not waited for).
  salto_ms += 200000;
  ASSERT_TRUE(bombear_hasta([&] { return s().panel_recuperacion() && s().banda_visible(); }, 40000)) << estado();
  EXPECT_EQ(s().banda_titulo(), "La señal no responde");
  EXPECT_EQ(s().botones_banda(), (std::vector<std::string>{"Reintentar ahora", "Volver"}));
  EXPECT_TRUE(estado().starts_with("La señal no responde · Reintento automático en ")) << estado();
  EXPECT_EQ(s().token_reconexion(), a->reproductor()->token()) << "the ladder stopped the player itself";
  const int antes = vivo.peticiones("101");
  // The countdown refreshes the panel without rebuilding its buttons.
  const std::string boton = s().ventana_banda() + ".caja.tx.bts.b0";
  const std::string id_boton = tk::llamar({"winfo", "id", boton}).str();
  bombear_durante(2500);
  EXPECT_EQ(tk::llamar({"winfo", "id", boton}).str(), id_boton);
  EXPECT_EQ(vivo.peticiones("101"), antes) << "nothing is asked while the panel waits";
  // "Reintentar ahora" opens the signal again; the server has come back.
  vivo.modo("", fakes::VivoFalso::Modo::normal);
  SenalVivoPorDentro(s()).banda_bt(0);
  EXPECT_FALSE(s().panel_recuperacion());
  EXPECT_NE(s().banda_titulo(), "La señal no responde") << "the opening's own notice replaces the panel";
  ASSERT_TRUE(bombear_hasta([&] { return vivo.peticiones("101") > antes; }, 20000));
  EXPECT_TRUE(reproduciendo(uno)) << estado();
}

TEST_F(SenalEnVivo, ConDosSenalesSePruebaLaSegunda) {
  const auto uno = canal("101", "Canal Uno HD");
  const auto dos = canal("102", "Canal Uno SD");
  s().poner_variantes(uno, {uno, dos});
  a->reproductor()->reproducir(uno);
  ASSERT_TRUE(reproduciendo(uno)) << estado();
  vivo.modo("101", fakes::VivoFalso::Modo::error, 503);
  vivo.cerrar();
  ASSERT_TRUE(bombear_hasta([&] { return vivo.peticiones("102") > 0; }, 60000)) << estado();
  ASSERT_TRUE(reproduciendo(dos)) << estado();
  // The variant knows its list from beside it; the catalogue's record is untouched.
  ASSERT_TRUE(SenalVivoPorDentro(s()).vars_de(*dos));
  EXPECT_EQ(SenalVivoPorDentro(s()).vars_de(*dos)->size(), 2u);
  EXPECT_EQ(SenalVivoPorDentro(s()).senales_lista().size(), 2u);
  // 4.5 s after the picture the pill offers the chosen signal back.
  ASSERT_TRUE(bombear_hasta([&] { return s().banda_visible() && s().banda_titulo().starts_with("↺ Volver a "); },
                            15000))
      << s().banda_titulo();
  EXPECT_EQ(s().banda_sub(), "La señal original falló · clic para volver");
  // Back to the first channel chosen by hand, then Backspace's action returns to the second.
  a->reproductor()->reproducir(uno);
  EXPECT_FALSE(s().hay_escalera()) << "a choice of the user resets the ladder";
}

TEST_F(SenalEnVivo, SoloAudioDaSuAviso) {
  vivo.modo("", fakes::VivoFalso::Modo::solo_audio);
  const auto uno = canal("101", "Canal Uno HD");
  a->reproductor()->reproducir(uno);
  ASSERT_TRUE(bombear_hasta([&] { return s().banda_titulo() == "Esta señal llega solo con audio, sin imagen"; }, 40000))
      << estado();
  EXPECT_EQ(s().banda_sub(), "Puede que el canal aún no transmita imagen");
  EXPECT_EQ(estado(), "Solo audio en esta señal");
  EXPECT_TRUE(s().avisado_solo_audio("101"));
  EXPECT_EQ(s().cortes_total(), 0) << "a picture counter of 0 never counts as frozen";
}

TEST_F(SenalEnVivo, CanalAnterior) {
  const auto uno = canal("101", "Canal Uno HD");
  const auto dos = canal("102", "Canal Dos HD");
  a->reproductor()->reproducir(uno);
  a->reproductor()->reproducir(dos);
  s().canal_anterior();
  EXPECT_EQ(a->reproductor()->actual()->id(), "101");
  s().canal_anterior();
  EXPECT_EQ(a->reproductor()->actual()->id(), "102");
  EXPECT_TRUE(reproduciendo(dos)) << estado();
}

// A panel with enough channels that the live list groups some of them by quality.
class SenalEnVivoAgrupada : public SenalEnVivo {
 protected:
  static fakes::OpcionesXtream con_grupos() {
    auto op = panel_de_senal();
    op.catalogo.canales = 60;
    return op;
  }
  SenalEnVivoAgrupada() : SenalEnVivo(con_grupos()) {}
};

// A grouped channel clicked in the live list: the click gives the row's group to the one
// store of variants, so when the chosen signal is refused the ladder opens another of the
// group, and after that switch the quality menu and the fallback still see the whole group
// (the same list object).
TEST_F(SenalEnVivoAgrupada, LaOtraSenalDeUnCanalAgrupadoSigueEnSuGrupo) {
  auto& nav = *a->navegacion();
  std::optional<std::size_t> fila;
  ASSERT_TRUE(bombear_hasta([&] {
    const auto& es = nav.lista_mostrada().entradas;
    for (std::size_t i = 0; i < es.size() && !fila; ++i)
      if (es[i].it->tipo() == TipoItem::vivo && es[i].vars && es[i].vars->size() > 1) fila = i;
    return fila.has_value();
  }, 30000)) << "a grouped channel in the live list";
  const columna::Variantes grupo = nav.lista_mostrada().entradas[*fila].vars;
  std::vector<std::string> ids;
  for (const auto* v : *grupo) ids.push_back(std::string(v->id()));
  nav.click_item(static_cast<long>(*fila), 10, 400);
  ASSERT_TRUE(reproduciendo(*(*grupo)[0])) << estado();
  vivo.modo(ids[0], fakes::VivoFalso::Modo::error, 503);
  vivo.cerrar();
  ASSERT_TRUE(bombear_hasta([&] {
    return r().actual() && r().actual()->id() != ids[0] &&
           std::find(ids.begin(), ids.end(), r().actual()->id()) != ids.end() &&
           estado() == "Reproduciendo: " + Reproductor::nombre_ver(*r().actual());
  }, 60000)) << estado();
  EXPECT_EQ(a->controles()->variantes_de(r().actual().get()), grupo);
  EXPECT_EQ(SenalVivoPorDentro(s()).senales_lista().size(), ids.size());
  BarraCtrl* b = a->controles()->barra();
  ASSERT_TRUE(b && b->btn_calidad());
  EXPECT_EQ(tk::llamar({"winfo", "manager", b->btn_calidad()->ruta()}).str(), "pack") << "the quality button stays";
}

// Long (60 s of playback): its own ctest entry, label "largo".
TEST_F(SenalEnVivo, DISABLED_UnCanalSanoUnMinutoNoReconecta) {
  const auto uno = canal("101", "Canal Uno HD");
  a->reproductor()->reproducir(uno);
  ASSERT_TRUE(reproduciendo(uno)) << estado();
  bombear_durante(60000);
  EXPECT_EQ(s().cortes_total(), 0);
  EXPECT_FALSE(s().hay_escalera());
  EXPECT_EQ(vivo.peticiones("101"), 1);
  EXPECT_EQ(estado(), "Reproduciendo: Canal Uno HD");
}

}  // namespace
