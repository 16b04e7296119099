// The mascot in the real main window, against the fake panel and the fake sports API: its tick
// sleeps while nothing plays and wakes when a guide match plays, the timing dialog picks important moments only, and a goal in another match
// between two reads sends Kuvo across the video with its card; the pass window goes after
// about 6.1 s and leaves nothing behind. Then the sports dialog picks basketball only, and a
// second football goal brings no pass. The tick runs on its own timer, faster, with a clock
// that runs faster too; the pass itself runs on the real clock.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "deportes/deportes.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "gui/captura.h"
#include "gui/compositor.h"
#include "gui/gestos.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "kuvo/ventana/mascota.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"
#include "ui/emergentes.h"
#include "ventana_medios.h"
#include "gui/pagina_guia_por_dentro.h"
#include "gui/mascota_por_dentro.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using gestos::clic;
using nucleo::bombear_hasta;
using procesos::xdotool;

namespace {

fakes::OpcionesXtream panel_de_kuvo() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  // The status line hides the account's user name: not the word "kuvo" here.
  op.cuenta.usuario = "hincha";
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 1;
  return op;
}

std::string partido_en_juego(const std::string& id, const std::string& local, const std::string& visita, int desde_min,
                             const std::string& goles_l, const std::string& goles_v) {
  const std::string fecha = fakes::iso_desde_ahora(desde_min);
  return R"({"id": ")" + id + R"(", "name": ")" + visita + " at " + local + R"(", "date": ")" + fecha +
         R"(", "competitions": [{"date": ")" + fecha +
         R"(", "status": {"type": {"state": "in", "detail": "2nd Half"}, "displayClock": "67'"}, "competitors": [{"homeAway": "home", "score": ")" +
         goles_l + R"(", "team": {"displayName": ")" + local + R"("}}, {"homeAway": "away", "score": ")" + goles_v +
         R"(", "team": {"displayName": ")" + visita + R"("}}]}]})";
}

// The watched match and another one in play, whose home side has scored `goles` goals.
std::string liga(int goles) {
  return R"({"leagues": [{"name": "Primera División"}], "events": [)" +
         partido_en_juego("1", "Colo-Colo", "Everton", -30, "0", "0") + ", " +
         partido_en_juego("2", "Cobresal", "Palestino", -40, std::to_string(goles), "0") + "]}";
}

// The "✓  Listo" button: the only child of the dialog's button row.
std::string listo(const std::string& top) {
  const auto hijos = tk::llamar({"winfo", "children", top + ".cuerpo.bf"}).elementos();
  return hijos.empty() ? std::string() : hijos.front().str();
}

std::string fondo(const std::string& w) { return tk::llamar({w, "cget", "-background"}).str(); }

class Kuvo : public VentanaMedios {
 protected:
  Kuvo() : VentanaMedios(panel_de_kuvo()) {}

  void SetUp() override {
    mediodia::fijar();
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    poner_entorno("KUVO_DEPORTES", api.url());
    api.fijar(RUTA, fakes::json(liga(0)));
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    SesionPorDentro::formatos(*a->sesion()) = {"ts"};
  }
  void TearDown() override {
    VentanaMedios::TearDown();
    mediodia::soltar();
  }

  Mascota& m() { return *a->mascota(); }
  std::string dialogo(const std::string& clave) { return a->emergentes()->emergente()[clave]; }

  const std::string RUTA = fakes::ruta_marcador("soccer/chi.1");
  fakes::ApiDeportesFalsa api;
};

TEST_F(Kuvo, UnGolEnOtroPartidoTraeLaPasadaYLosDialogosEligen) {
  // The timing dialog: the 15-minute summary, then important moments only; the interval chosen
  // before is kept, as a whole number.
  MascotaPorDentro(m()).elegir_kuvo_cuando();
  std::string top = dialogo("kuvo_cuando");
  ASSERT_TRUE(tk::existe(top));
  EXPECT_EQ(fondo(top + ".cuerpo.f2"), app::C["rojo"]) << "nothing stored: the 8-minute row";
  clic(top + ".cuerpo.f3");
  EXPECT_EQ(fondo(top + ".cuerpo.f3"), app::C["rojo"]);
  EXPECT_EQ(fondo(top + ".cuerpo.f2"), app::C["bg3"]);
  clic(top + ".cuerpo.f0");
  clic(listo(top));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(top); }));
  EXPECT_EQ(a->cfg()->get("kuvo_modo"), "momentos");
  EXPECT_TRUE(a->cfg()->get("kuvo_cada").is_number_integer());
  EXPECT_EQ(a->cfg()->get("kuvo_cada"), 15);
  EXPECT_EQ(estado(), "El kuvo aparecerá: solo momentos importantes");
  MascotaPorDentro(m()).elegir_kuvo_cuando();
  top = dialogo("kuvo_cuando");
  EXPECT_EQ(fondo(top + ".cuerpo.f0"), app::C["rojo"]) << "reopened on the stored choice";
  ASSERT_TRUE(nucleo::tecla(top, "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(top); }));

  // Ticks every 300 ms, each worth 45 s of the mascot's clock. Nothing plays yet: the tick
  // sleeps, and the guide match's start wakes it.
  const auto t0 = std::chrono::steady_clock::now();
  m().probar([t0] {
    return 2e9 + 150.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }, 300);
  ASSERT_TRUE(bombear_hasta([&] { return m().dormida(); }, 10000)) << "nothing plays";
  nucleo::bombear_durante(1000);
  EXPECT_TRUE(m().dormida());
  EXPECT_EQ(m().completadas(), 0) << "no read while asleep";

  // A guide match plays.
  const auto& vivos = x.catalogo().entradas(fakes::Seccion::vivo);
  auto it = std::make_shared<ItemCatalogo>();
  it->poner_tipo(TipoItem::vivo);
  it->poner_id(std::to_string(vivos.at(0).id));
  it->poner_nombre(vivos.at(0).nombre);
  deportes::EntradaGuia em;
  em.hora = "11:30";
  em.evento = "Colo-Colo vs. Everton";
  em.competencia = "Primera División";
  em.deporte = "futbol";
  PaginaGuiaPorDentro(*a->guia()).ver_desde_guia(it, {it}, em);
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == it->id() && r().reproduciendo(); }, 60000))
      << estado();

  EXPECT_FALSE(m().dormida()) << "the title's start woke the tick";
  ASSERT_TRUE(bombear_hasta([&] { return m().completadas() >= 3; }, 30000)) << "reads applied";
  EXPECT_EQ(m().pases(), 0) << "the same score twice: no moment, and no summary in this mode";

  // The goal: Kuvo trots in with the card, sits, and trots out; the window goes after ~6.1 s.
  api.fijar(RUTA, fakes::json(liga(1)));
  ASSERT_TRUE(bombear_hasta([&] { return m().pase_en_curso(); }, 60000)) << "the read after the cache's 25 s";
  const auto visto = std::chrono::steady_clock::now();
  const std::string w = m().ventana_pase();
  EXPECT_EQ(m().pases(), 1);
  // The card: the gold title, the short names, the score and the clock chip.
  std::set<std::string> textos;
  for (const auto& i : tk::llamar({w + ".cv", "find", "all"}).elementos())
    if (tk::llamar({w + ".cv", "type", i}).str() == "text")
      textos.insert(tk::llamar({w + ".cv", "itemcget", i, "-text"}).str());
  EXPECT_TRUE(textos.contains("¡GOL!")) << nlohmann::json(textos).dump();
  EXPECT_TRUE(textos.contains("1 – 0")) << nlohmann::json(textos).dump();
  EXPECT_TRUE(textos.contains("67'")) << nlohmann::json(textos).dump();
  // The sprite changes frames and the window moves left across the video.
  std::set<int> cuadros;
  std::vector<int> xs;
  ASSERT_TRUE(bombear_hasta([&] {
    if (!tk::existe(w)) return true;
    cuadros.insert(m().cuadro_actual());
    xs.push_back(tk::llamar({"winfo", "rootx", w}).entero());
    return false;
  }, 20000));
  const double dura = std::chrono::duration<double>(std::chrono::steady_clock::now() - visto).count();
  EXPECT_GT(dura, 5.0);
  EXPECT_LT(dura, 9.0);
  int trota = 0, sienta = 0;
  for (int c : cuadros) (c >= 100 ? sienta : trota) += c >= 0;
  EXPECT_GE(trota, 4) << "trotting frames";
  EXPECT_GE(sienta, 2) << "seated frames";
  ASSERT_GE(xs.size(), 10u);
  EXPECT_GT(xs.front(), xs.back() + tk::llamar({"winfo", "width", video()}).entero() / 2);
  EXPECT_FALSE(m().pase_en_curso());
  for (const auto& h : tk::llamar({"winfo", "children", "."}).elementos())
    EXPECT_EQ(h.str().find(".kuvopase"), std::string::npos) << "no window left: " << h.str();

  // The sports dialog: basketball only. A football goal then brings no pass.
  MascotaPorDentro(m()).elegir_kuvo_deportes();
  top = dialogo("kuvo_dep");
  ASSERT_TRUE(tk::existe(top));
  const std::string grilla = top + ".cuerpo.grilla";
  EXPECT_EQ(fondo(grilla + ".c0"), app::C["rojo"]) << "nothing stored: the match's own sport";
  const std::string otros = tk::llamar({"grid", "info", grilla + ".c9"}).str();
  EXPECT_NE(otros.find("-row 3"), std::string::npos) << otros;
  EXPECT_NE(otros.find("-column 0"), std::string::npos) << otros;
  clic(grilla + ".c2");
  EXPECT_EQ(fondo(grilla + ".c2"), app::C["rojo"]);
  EXPECT_EQ(fondo(grilla + ".c0"), app::C["bg3"]);
  clic(listo(top));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(top); }));
  EXPECT_EQ(a->cfg()->get("kuvo_deportes"), nlohmann::json::array({"basquetbol"}));
  EXPECT_EQ(estado(), "El kuvo mostrará: Básquetbol");
  const int pedidos = api.pedidos(RUTA);
  api.fijar(RUTA, fakes::json(liga(2)));
  ASSERT_TRUE(bombear_hasta([&] { return api.pedidos(RUTA) > pedidos; }, 60000)) << "the new score was read";
  const int hechas = m().completadas();
  ASSERT_TRUE(bombear_hasta([&] { return m().completadas() >= hechas + 3; }, 30000));
  EXPECT_EQ(m().pases(), 1) << "football is no longer chosen";
  EXPECT_FALSE(m().pase_en_curso());
}

// A pass over a magenta window. Under a compositor, with or without a window manager, the pass
// window is 32 bits deep: a soft pixel of the card's rounded corner reads the card's colour
// blended over the magenta by its alpha and the window's opacity (0.86 while Kuvo sits), and so
// does an opaque pixel of the sprite laid over the card's picture. On a bare display the window
// is cut to the card's outline, each pixel drawn whole or not. Either way the card takes a click
// on it, and a click just outside its corner reaches the window below. The pass's clock stands
// still while Kuvo sits.
class KuvoTarjeta : public Kuvo, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    Kuvo::TearDown();
    compositor_.parar();
  }
  Compositor compositor_;
  double reloj_ = 1e9;  // the passes' clock
};

TEST_P(KuvoTarjeta, SusBordesSuavesSeMezclanSoloBajoUnCompositor) {
  // 0: a bare display; 1: a compositor; 2: a window manager and a compositor.
  const bool alfa = GetParam() > 0;
  if (alfa) {
    ASSERT_TRUE(compositor_.arrancar(GetParam() == 2));
  }
  xdotool({"mousemove", "0", "0"});
  // The layout has settled (a window manager maps the main window again in its frame): the
  // video frame stays on screen for a second.
  auto desde = std::chrono::steady_clock::now();
  ASSERT_TRUE(bombear_hasta([&] {
    if (!tk::mapeado(video())) desde = std::chrono::steady_clock::now();
    return std::chrono::steady_clock::now() - desde > std::chrono::seconds(1);
  }, 30000));
  deportes::RegistroMarcador pm;
  pm.cara_a_cara = true;
  pm.nombre_local = "Cobresal";
  pm.nombre_visita = "Palestino";
  pm.marcador = "1-0";
  pm.estado = deportes::EstadoPartido::in;
  pm.reloj = "67'";
  m().probar_pase([this] { return reloj_; });
  MascotaPorDentro(m()).kuvo_correr("¡Gol!", {pm}, true);
  ASSERT_TRUE(m().pase_en_curso());
  const std::string w = m().ventana_pase();
  ASSERT_EQ(m().con_alfa(), alfa);
  EXPECT_EQ(captura::profundidad(w) == 32, alfa) << captura::profundidad(w);

  // The card's top-left corner in the window: where its drawing starts.
  int x0 = 0, y0 = 0;
  if (alfa) {
    const imagen::Imagen& t = *m().tarjeta();
    x0 = t.ancho(), y0 = t.alto();
    for (int y = 0; y < t.alto(); ++y)
      for (int x = 0; x < t.ancho(); ++x)
        if (t.pixel(x, y).a) x0 = std::min(x0, x), y0 = std::min(y0, y);
  } else {
    const auto cuerpo = tk::llamar({w + ".cv", "find", "all"}).elementos().at(0);
    const auto puntos = tk::llamar({w + ".cv", "coords", cuerpo}).elementos();
    x0 = y0 = 1 << 20;
    for (std::size_t i = 0; i + 1 < puntos.size(); i += 2) {
      x0 = std::min(x0, static_cast<int>(puntos[i].real()));
      y0 = std::min(y0, static_cast<int>(puntos[i + 1].real()));
    }
  }
  // A soft pixel of the drawn corner (alpha 90-165), or with a canvas the pixel just inside the
  // corner, which the outline leaves out.
  int px = x0 + 1, py = y0 + 1;
  imagen::Color c{255, 0, 255, 0};
  if (alfa) {
    bool hallado = false;
    for (int y = y0; y < y0 + 12 && !hallado; ++y)
      for (int x = x0; x < x0 + 12 && !hallado; ++x) {
        const auto q = m().tarjeta()->pixel(x, y);
        if (q.a >= 90 && q.a <= 165) hallado = true, px = x, py = y, c = q;
      }
    ASSERT_TRUE(hallado) << "no soft pixel on the card's corner";
  }

  // Kuvo sits in the middle: the window stands still at its full opacity.
  reloj_ += 3;
  ASSERT_TRUE(bombear_hasta([&] { return m().cuadro_actual() >= 100; }, 10000)) << "seated; the pass on: " << m().pase_en_curso();
  const int wx = tk::llamar({"winfo", "rootx", w}).entero(), wy = tk::llamar({"winfo", "rooty", w}).entero();
  const int sx = wx + px, sy = wy + py;
  const int ww = tk::llamar({"winfo", "width", w}).entero(), wh = tk::llamar({"winfo", "height", w}).entero();
  tk::llamar({"toplevel", ".fondo", "-background", "#ff00ff"});
  tk::llamar({"wm", "overrideredirect", ".fondo", 1});
  tk::llamar({"wm", "geometry", ".fondo", std::to_string(ww + 20) + "x" + std::to_string(wh + 20) + "+" +
                                              std::to_string(wx - 10) + "+" + std::to_string(wy - 10)});
  std::atomic<int> clics{0};
  tk::Dueno d;
  d.enlazar(".fondo", "<ButtonPress-1>", [&](const tk::Evento&) { ++clics; });
  tk::actualizar();
  tk::llamar({"raise", w});
  // `q` (straight alpha) times the window's opacity over the magenta.
  auto canal_de = [](unsigned long v, int i) { return static_cast<int>((v >> (16 - 8 * i)) & 0xFF); };
  auto es_mezcla = [&](unsigned long v, imagen::Color q) {
    const double cubre = q.a * 0.86;
    const int fondo[3] = {255, 0, 255}, arriba[3] = {q.r, q.g, q.b};
    for (int i = 0; i < 3; ++i)
      if (std::abs(canal_de(v, i) - static_cast<int>((arriba[i] * cubre + fondo[i] * (255 - cubre)) / 255)) > 10) return false;
    return true;
  };
  unsigned long visto = 0;
  const bool ok = bombear_hasta([&] {
    visto = captura::pantalla(sx, sy, 1, 1).at(0);
    return alfa ? es_mezcla(visto, c) : visto == 0xFF00FF;
  }, 10000);
  EXPECT_TRUE(ok) << std::hex << "screen " << visto << " for card " << int(c.r) << "," << int(c.g) << "," << int(c.b)
                  << std::dec << " alpha " << int(c.a) << " at " << px << "," << py;
  if (alfa) {
    // The seated frame shown, laid over the card's picture at the bottom left: an opaque pixel
    // of it in the middle of opaque ones.
    const imagen::Imagen& f = MascotaPorDentro(m()).kuvo_cuadros().second.at(static_cast<std::size_t>(m().cuadro_actual() - 100)).rgba;
    bool hallado = false;
    for (int y = 3; y < f.alto() - 3 && !hallado; y += 2)
      for (int x = 3; x < f.ancho() - 3 && !hallado; x += 2) {
        bool opaco = true;
        for (int dy = -2; dy <= 2 && opaco; ++dy)
          for (int dx = -2; dx <= 2 && opaco; ++dx) opaco = f.pixel(x + dx, y + dy) == f.pixel(x, y) && f.pixel(x, y).a == 255;
        if (!opaco) continue;
        hallado = true;
        const int gx = wx + x, gy = wy + wh - f.alto() + y;
        EXPECT_TRUE(bombear_hasta([&] { return es_mezcla(visto = captura::pantalla(gx, gy, 1, 1).at(0), f.pixel(x, y)); }, 5000))
            << std::hex << "screen " << visto << " for the sprite's " << int(f.pixel(x, y).r) << "," << int(f.pixel(x, y).g)
            << "," << int(f.pixel(x, y).b);
      }
    EXPECT_TRUE(hallado) << "no opaque patch in the sprite";
  }
  if (!alfa) {
    const unsigned long dentro = captura::pantalla(wx + x0 + 8, wy + y0 + 20, 1, 1).at(0);
    EXPECT_NE(dentro, 0xFF00FFu) << "the card itself is drawn whole";
  }
  // The card takes its own clicks; one just outside its corner goes below.
  xdotool({"mousemove", std::to_string(wx + x0 + 8), std::to_string(wy + y0 + 20), "click", "1"});
  nucleo::bombear_durante(300);
  EXPECT_EQ(clics, 0) << "a click on the card stays with it";
  xdotool({"mousemove", std::to_string(wx + x0 + 1), std::to_string(wy + y0 + 1), "click", "1"});
  EXPECT_TRUE(bombear_hasta([&] { return clics > 0; }, 5000)) << "a click outside the card's corner reaches the window below";
  tk::llamar({"destroy", ".fondo"});
  reloj_ += 4;
  EXPECT_TRUE(bombear_hasta([&] { return !m().pase_en_curso(); }, 20000)) << "the pass ends";
}

INSTANTIATE_TEST_SUITE_P(Pantallas, KuvoTarjeta, ::testing::Values(0, 1, 2), [](const auto& i) {
  return std::string(i.param == 0 ? "SinCompositor" : i.param == 1 ? "BajoUnCompositor" : "BajoUnGestorYUnCompositor");
});

}  // namespace
