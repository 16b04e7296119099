// The theme chooser and the live theme change in the real main window, signed in to the fake
// panel: a tile applies its theme to the whole window at once, leaving no Tcl command or timer
// behind; a theme chosen while a channel plays (or with the second channel open) waits and is
// applied once playback stops; a tree that cannot be built falls back on a restart, and a
// restart that cannot start a new copy says so and keeps the program running.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/imagenes.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "gui/sesion_por_dentro.h"
#include "gui/app_por_dentro.h"
#include "mascaras/temas.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "soporte/pestillo.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/ajustes_tabla.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/selector_tema.h"
#include "ventana_medios.h"
#include "gui/superficie_por_dentro.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using nucleo::bombear_hasta;

namespace {

// What the interpreter holds: its commands (widgets by path, numbers left out, since a new
// tree numbers its widgets anew), and how many callbacks, pictures and waiting timers the
// program has. The scenes' memo keeps the pictures of the last themes drawn, within its
// bounds: those are left out of the pictures.
struct Rastros {
  std::multiset<std::string> comandos;
  std::size_t llamadas = 0, imagenes = 0, temporizadores = 0;

  static Rastros ahora() {
    Rastros r;
    for (const auto& c : tk::llamar({"info", "commands"}).elementos()) {
      std::string n = c.str();
      std::erase_if(n, [](char ch) { return ch >= '0' && ch <= '9'; });
      r.comandos.insert(std::move(n));
    }
    r.llamadas = tk::llamar({"info", "commands", "::kuvo::c*"}).elementos().size();
    std::set<std::string> de_escenas;
    for (const auto& [clave, valor] : ui::ESC_CACHE())
      if (valor.foto) de_escenas.insert(valor.foto->nombre());
    for (const auto& i : tk::llamar({"image", "names"}).elementos()) r.imagenes += !de_escenas.contains(i.str());
    r.temporizadores = tk::Temporizador::pendientes() + tk::llamar({"after", "info"}).elementos().size();
    return r;
  }
  bool operator==(const Rastros&) const = default;
};

// What differs between two counts: the commands in one and not the other, and the numbers.
std::string diferencia(const Rastros& antes, const Rastros& despues) {
  std::vector<std::string> solo_antes, solo_despues;
  const auto& a = antes.comandos;
  const auto& d = despues.comandos;
  std::set_difference(a.begin(), a.end(), d.begin(), d.end(), std::back_inserter(solo_antes));
  std::set_difference(d.begin(), d.end(), a.begin(), a.end(), std::back_inserter(solo_despues));
  std::string r = "commands " + std::to_string(a.size()) + " -> " + std::to_string(d.size()) + "\n  before only:";
  for (const auto& n : solo_antes) r += " " + n;
  r += "\n  after only:";
  for (const auto& n : solo_despues) r += " " + n;
  for (const auto& [que, x, y] : {std::tuple{"callbacks", antes.llamadas, despues.llamadas},
                                  std::tuple{"pictures", antes.imagenes, despues.imagenes},
                                  std::tuple{"timers", antes.temporizadores, despues.temporizadores}})
    r += "\n" + std::string(que) + " " + std::to_string(x) + " -> " + std::to_string(y);
  return r;
}

std::string color(std::string_view tema, std::string_view rol) {
  for (const auto& c : temas::buscar(tema)->c)
    if (c.rol == rol) return std::string(c.valor);
  return {};
}

// The background of every widget under `w` that has one, with its path.
void fondos(const std::string& w, std::vector<std::pair<std::string, std::string>>& r) {
  try {
    r.emplace_back(w, tk::llamar({w, "cget", "-background"}).str());
  } catch (const tk::Error&) {
  }
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) fondos(h.str(), r);
}

class TemaEnCaliente : public VentanaMedios {
 protected:
  TemaEnCaliente() : VentanaMedios(panel_vivo(6, 4)) { con_bienvenida = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir());
    // The account box's refresh waits an hour, so that its timer is the same at every count.
    SesionPorDentro::cuenta_cada_ms(*a->sesion()) = 3'600'000;
    ASSERT_NO_FATAL_FAILURE(conectar());
  }

  SelectorTema& sel() { return a->selector_tema(); }
  // Opens the chooser and clicks the name on the tile of `tid`, as the user does.
  void elegir(const std::string& tid) {
    a->elegir_tema();
    ASSERT_TRUE(bombear_hasta([&] {
      const std::string v = sel().ventana();
      return !v.empty() && tk::llamar({"winfo", "ismapped", v}).booleano();
    }));
    const std::string nombre = sel().tile(tid) + ".col.n";
    ASSERT_TRUE(tk::existe(nombre)) << tid;
    tk::llamar({"event", "generate", nombre, "<Button-1>", "-x", 3, "-y", 3});
    tk::actualizar();
    EXPECT_EQ(sel().ventana(), "") << "the chooser closes at the click";
  }
  // The counts once the window is at rest: every picture asked for has landed, and two counts
  // a tenth of a second apart agree (a resize's re-placement of the live band waits 90 ms).
  Rastros en_reposo() {
    EXPECT_TRUE(bombear_hasta([&] { return a->imagenes()->cargando() == 0; })) << a->imagenes()->cargando();
    Rastros r = Rastros::ahora(), previo;
    EXPECT_TRUE(soporte::esperar([&] {
      previo = std::move(r);
      nucleo::bombear_durante(100);
      r = Rastros::ahora();
      return r == previo;
    }, soporte::PLAZO, "dos cuentas iguales"));
    return r;
  }
  std::string config_en_disco() { return nucleo::leer(app::CONFIG_FILE); }
  // The change asked for has reached the settings file (its save timer has fired).
  void guardado(const std::string& tid) {
    ASSERT_TRUE(bombear_hasta([&] { return config_en_disco().find(R"("tema": ")" + tid + "\"") != std::string::npos; }))
        << config_en_disco();
  }
};

TEST_F(TemaEnCaliente, ElSelectorAplicaElTemaATodaLaVentanaSinDejarRastros) {
  // The welcome that a first sign-in brings seconds later, put away as the user does, so that
  // it cannot come up between the two counts.
  std::string bienvenida;
  ASSERT_TRUE(bombear_hasta([&] {
    bienvenida = a->perfiles()->bienvenida();
    return !bienvenida.empty() && tk::llamar({"winfo", "ismapped", bienvenida}).booleano();
  }, 60000));
  ASSERT_TRUE(nucleo::tecla(bienvenida, "<Escape>"));
  ASSERT_FALSE(tk::existe(bienvenida));
  a->navegacion()->ir(Seccion::vivo);
  const std::string buscar = a->esqueleto()->barra().e_buscar();
  a->navegacion()->ph_in();
  tk::llamar({buscar, "insert", 0, "  Canal "});
  // A first change, so that what one change leaves can be counted from there.
  ASSERT_NO_FATAL_FAILURE(elegir("udechile"));
  ASSERT_EQ(a->tema(), "udechile");
  EXPECT_EQ(a->navegacion()->txt_buscar(), "canal") << tk::llamar({a->esqueleto()->barra().e_buscar(), "get"}).str();
  ASSERT_NO_FATAL_FAILURE(guardado("udechile"));
  const Rastros antes = en_reposo();
  const std::string raiz = a->esqueleto()->arbol().raiz();

  // The chooser: its groups under their headings, a tile per theme, the one in use marked.
  a->elegir_tema();
  const std::string v = sel().ventana();
  ASSERT_FALSE(v.empty());
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", v}).booleano(); }));
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), v);
  EXPECT_EQ(sel().rejilla().celdas.size(), temas::TEMAS.size());
  std::vector<std::string> encabezados;
  for (const auto& e : sel().rejilla().encabezados) encabezados.push_back(e.texto);
  EXPECT_EQ(encabezados, (std::vector<std::string>{"NEUTRO", "CLUBES DE CHILE", "CLUBES DEL MUNDO", "SERIES"}));
  const std::string en_uso = sel().tile("udechile");
  EXPECT_TRUE(tk::existe(en_uso + ".ok"));
  EXPECT_FALSE(tk::existe(sel().tile("boca") + ".ok"));
  // Told by its check alone: an outline in the accent would read as a second keyboard ring.
  EXPECT_EQ(tk::llamar({en_uso, "cget", "-highlightbackground"}).str(),
            tk::llamar({sel().tile("boca"), "cget", "-highlightbackground"}).str());
  EXPECT_EQ(tk::llamar({sel().tile("udechile") + ".col.n", "cget", "-text"}).str(), "U. de Chile");
  EXPECT_EQ(tk::llamar({sel().tile("boca"), "cget", "-background"}).str(), color("boca", "bg2"));
  // Escape leaves without a choice.
  ASSERT_TRUE(nucleo::tecla(v, "<Escape>"));
  EXPECT_EQ(sel().ventana(), "");
  EXPECT_EQ(a->tema(), "udechile");
  // So does a click on the theme in use: nothing is rebuilt.
  ASSERT_NO_FATAL_FAILURE(elegir("udechile"));
  EXPECT_EQ(a->esqueleto()->arbol().raiz(), raiz);

  // A club: the whole window is drawn again in its colours, where the user was.
  ASSERT_NO_FATAL_FAILURE(elegir("boca"));
  EXPECT_EQ(a->tema(), "boca");
  EXPECT_EQ(ui::tema_actual(), "boca");
  EXPECT_FALSE(a->tema_pendiente());
  EXPECT_NE(a->esqueleto()->arbol().raiz(), raiz);
  EXPECT_FALSE(tk::existe(raiz));
  EXPECT_EQ(app::C["bg"], color("boca", "bg"));
  EXPECT_EQ(a->cfg()->get("tema"), "boca");
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::vivo);
  EXPECT_EQ(a->navegacion()->txt_buscar(), "canal") << tk::llamar({a->esqueleto()->barra().e_buscar(), "get"}).str();
  EXPECT_EQ(tk::llamar({".", "cget", "-background"}).str(), color("boca", "bg"));
  // No widget keeps a colour of the old theme that the new one does not have.
  std::set<std::string> viejos;
  for (const char* rol : {"bg", "rail", "bg2", "bg3", "line"}) viejos.insert(color("udechile", rol));
  for (const char* rol : {"bg", "rail", "bg2", "bg3", "line", "azul", "rojo", "blanco", "sobre", "t2", "t3"})
    viejos.erase(color("boca", rol));
  ASSERT_FALSE(viejos.empty());
  std::vector<std::pair<std::string, std::string>> todos;
  fondos(".", todos);
  ASSERT_GT(todos.size(), 50u);
  for (const auto& [w, bg] : todos) EXPECT_FALSE(viejos.contains(bg)) << w << " " << bg;
  // The same widgets and commands as after the first change.
  ASSERT_NO_FATAL_FAILURE(guardado("boca"));
  const Rastros en_boca = en_reposo();
  EXPECT_EQ(en_boca.comandos, antes.comandos) << diferencia(antes, en_boca);

  // Back to the first theme: the same callbacks and pictures as well (two themes may draw a
  // different number of pictures; one theme twice may not), and no more timers. A one-shot
  // timer that either tree set a while ago (the disk copies' pruning) may have fired at one
  // count and not yet at the other, and a clock with nothing to show may have gone to sleep
  // since; what an old tree left would stay.
  ASSERT_NO_FATAL_FAILURE(elegir("udechile"));
  ASSERT_EQ(a->tema(), "udechile");
  ASSERT_NO_FATAL_FAILURE(guardado("udechile"));
  Rastros despues;
  EXPECT_TRUE(soporte::esperar([&] {
    despues = en_reposo();
    return despues.comandos == antes.comandos && despues.llamadas == antes.llamadas &&
           despues.imagenes == antes.imagenes && despues.temporizadores <= antes.temporizadores;
  }, soporte::PLAZO, "las cuentas de antes")) << diferencia(antes, despues);
}

TEST_F(TemaEnCaliente, ElegidoMientrasSuenaEsperaAQueSeDetenga) {
  const auto c0 = canal(0);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  // A favourite: its heart is full before and after the new bar.
  a->memoria()->toggle_fav(*c0);
  const auto corazon = [&] { return a->esqueleto()->arbol().barra_ctrl()->btn_fav()->fg(); };
  ASSERT_EQ(corazon(), app::C["rojo_h"]);
  const std::string raiz = a->esqueleto()->arbol().raiz();
  // Stored at once, shown later; of two choices only the last waits.
  ASSERT_NO_FATAL_FAILURE(elegir("boca"));
  EXPECT_EQ(a->tema(), "grafito");
  EXPECT_EQ(a->tema_pendiente(), "boca");
  EXPECT_EQ(a->cfg()->get("tema"), "boca");
  ASSERT_NO_FATAL_FAILURE(guardado("boca"));
  ASSERT_NO_FATAL_FAILURE(elegir("river"));
  EXPECT_EQ(a->tema_pendiente(), "river");
  EXPECT_EQ(a->esqueleto()->arbol().raiz(), raiz) << "nothing redrawn while it plays";
  EXPECT_EQ(a->tema(), "grafito");
  // The stop: the held theme comes, and the control bar still shows the channel.
  r().detener();
  ASSERT_TRUE(bombear_hasta([&] { return a->tema() == "river"; })) << estado();
  EXPECT_FALSE(a->tema_pendiente());
  EXPECT_NE(a->esqueleto()->arbol().raiz(), raiz);
  ASSERT_TRUE(r().actual());
  EXPECT_EQ(r().actual()->id(), c0->id());
  EXPECT_TRUE(tk::llamar({"winfo", "ismapped", a->esqueleto()->arbol().ctrl()}).booleano());
  EXPECT_EQ(corazon(), app::C["rojo_h"]) << "the favourite's heart, in the new theme's red";
  // Playing again: an unknown id leaves the waiting theme as it is; a request for the theme
  // shown drops it.
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  a->aplicar_tema("boca");
  EXPECT_EQ(a->tema_pendiente(), "boca");
  a->aplicar_tema("no-existe");
  EXPECT_EQ(a->tema_pendiente(), "boca");
  a->aplicar_tema("river");
  EXPECT_FALSE(a->tema_pendiente());
}

// Every label text under `w`.
void textos(const std::string& w, std::vector<std::string>& r) {
  if (tk::llamar({"winfo", "class", w}).str() == "Label") r.push_back(tk::llamar({w, "cget", "-text"}).str());
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) textos(h.str(), r);
}

// The choice made while a channel plays is told at once and shown as waiting in the settings,
// and the mini-player meanwhile wears the theme on screen.
TEST_F(TemaEnCaliente, ElegidoMientrasSuenaLoDiceYLaMascaraLlevaElDeLaPantalla) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  a->ajustes()->ventana_ajustes(std::string(ajustes::CATEGORIAS[1]));
  ASSERT_NO_FATAL_FAILURE(elegir("boca"));
  ASSERT_EQ(a->tema_pendiente(), "boca");
  const std::string boca(temas::buscar("boca")->nombre), neutro(temas::buscar("grafito")->nombre);
  EXPECT_EQ(estado(), "El tema " + boca + " se aplicará cuando detengas la reproducción.");
  std::vector<std::string> t;
  textos(a->ajustes()->ventana(), t);
  EXPECT_NE(std::find(t.begin(), t.end(), neutro + " · elegido: " + boca + ", se aplica al detener la reproducción"), t.end())
      << "the settings row shows the waiting choice";
  a->superficie()->toggle_mascara();
  ASSERT_NE(a->superficie()->mascara(), nullptr) << estado();
  EXPECT_EQ(a->superficie()->mascara()->tema(), "grafito") << "the mask of the theme on screen";
  SuperficiePorDentro(*a->superficie()).mascara_salir();
  r().detener();
  ASSERT_TRUE(bombear_hasta([&] { return a->tema() == "boca"; })) << estado();
  a->ajustes()->ventana_ajustes(std::string(ajustes::CATEGORIAS[1]));
  t.clear();
  textos(a->ajustes()->ventana(), t);
  EXPECT_NE(std::find(t.begin(), t.end(), boca), t.end()) << "the row shows the theme now in use alone";
}

// A theme chosen in the settings opened over the welcome of a first sign-in: the welcome is not
// taken away under the user; the status line and the settings row say that the theme waits
// for the open window, and it comes once the welcome is answered.
TEST_F(TemaEnCaliente, ElegidoSobreLaBienvenidaEsperaASuRespuesta) {
  std::string bienvenida;
  ASSERT_TRUE(bombear_hasta([&] {
    bienvenida = a->perfiles()->bienvenida();
    return !bienvenida.empty() && tk::llamar({"winfo", "ismapped", bienvenida}).booleano();
  }, 60000));
  a->ajustes()->ventana_ajustes(std::string(ajustes::CATEGORIAS[1]));
  ASSERT_NO_FATAL_FAILURE(elegir("boca"));
  EXPECT_EQ(a->tema(), "grafito");
  EXPECT_EQ(a->tema_pendiente(), "boca");
  EXPECT_TRUE(tk::existe(bienvenida)) << "the welcome stays";
  const std::string boca(temas::buscar("boca")->nombre), neutro(temas::buscar("grafito")->nombre);
  EXPECT_EQ(estado(), "El tema " + boca + " se aplicará cuando cierres la ventana abierta.");
  std::vector<std::string> t;
  textos(a->ajustes()->ventana(), t);
  EXPECT_NE(std::find(t.begin(), t.end(), neutro + " · elegido: " + boca + ", se aplica al cerrar la ventana abierta"),
            t.end())
      << "the settings row says what the theme waits for";
  ASSERT_TRUE(nucleo::tecla(bienvenida, "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return a->tema() == "boca"; })) << estado();
  EXPECT_FALSE(a->tema_pendiente());
  EXPECT_EQ(a->cfg()->get("bienvenida_ok"), true) << "its answer is kept";
}

// Full screen in a theme with a decoration strip: the picture alone, from the screen's top edge;
// leaving gives the layout back as it was, the strip under the top bar.
TEST_F(TemaEnCaliente, PantallaCompletaConFranjaMuestraSoloLaImagenYVuelveIgual) {
  ASSERT_NO_FATAL_FAILURE(elegir("apocalipsis"));
  ASSERT_EQ(a->tema(), "apocalipsis");
  const Arbol& arbol = a->esqueleto()->arbol();
  ASSERT_FALSE(arbol.franjas().empty());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  tk::actualizar(true);
  auto orden = [&] { return tk::llamar({"pack", "slaves", arbol.raiz()}).str(); };
  auto y = [](const std::string& w) { return tk::llamar({"winfo", "rooty", w}).entero(); };
  const std::string antes = orden();
  const long top_y = y(arbol.top()), franja_y = y(arbol.franjas().front()), video_y = y(video());
  ASSERT_GT(franja_y, top_y);

  a->superficie()->toggle_fullscreen(true);
  ASSERT_TRUE(bombear_hasta([&] { return y(video()) == y("."); }, 10000)) << y(video()) << " vs " << y(".");
  for (const auto& f : arbol.franjas()) EXPECT_FALSE(tk::llamar({"winfo", "ismapped", f}).booleano()) << f;

  a->superficie()->toggle_fullscreen(false);
  ASSERT_TRUE(bombear_hasta([&] { return !a->superficie()->fullscreen() && y(video()) == video_y; }, 10000))
      << y(video()) << " vs " << video_y;
  EXPECT_EQ(orden(), antes);
  EXPECT_EQ(y(arbol.top()), top_y);
  EXPECT_EQ(y(arbol.franjas().front()), franja_y);
}

// A stop that the media library carries out late, its worker held by an earlier call for
// longer than the held theme's own tries after a stop: the theme comes once the player stops.
TEST_F(TemaEnCaliente, UnaDetencionQueLlegaTardeTraeElTemaCuandoOcurre) {
  const auto c0 = canal(0);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  ASSERT_NO_FATAL_FAILURE(elegir("river"));
  ASSERT_EQ(a->tema_pendiente(), "river");
  auto puerta = std::make_shared<soporte::Pestillo>();
  r().encargar_vlc([puerta](vlc::Jugador&) -> trabajador::Resultado {
    puerta->esperar();
    return 0;
  });
  r().detener();
  // Paces the worker: the stop waits behind that call past the held theme's own tries.
  nucleo::bombear_durante(4000);
  EXPECT_EQ(a->tema(), "grafito") << "the player has not stopped yet";
  puerta->abrir();
  EXPECT_TRUE(bombear_hasta([&] { return a->tema() == "river"; })) << estado();
  EXPECT_FALSE(a->tema_pendiente());
}

TEST_F(TemaEnCaliente, ConElSegundoCanalAbiertoTambienEspera) {
  const auto c0 = canal(0);
  ASSERT_NO_FATAL_FAILURE(reproducir(c0));
  a->pip()->pip_abrir(canal(1));
  ASSERT_TRUE(bombear_hasta([&] { return a->pip()->canal() != nullptr; }, 20000));
  ASSERT_NO_FATAL_FAILURE(elegir("colocolo"));
  EXPECT_EQ(a->tema_pendiente(), "colocolo");
  EXPECT_EQ(a->tema(), "grafito");
  // The stop closes the box too; the theme follows.
  r().detener();
  ASSERT_TRUE(bombear_hasta([&] { return a->tema() == "colocolo"; })) << estado();
  EXPECT_EQ(a->pip()->canal(), nullptr);
}

TEST_F(TemaEnCaliente, UnArbolQueNoSeArmaReiniciaYSiNoPuedeLoDice) {
  std::vector<std::vector<std::string>> lanzadas;
  AppPorDentro::lanzar_copia(*a) = [&](const std::vector<std::string>& cmd) -> int {
    lanzadas.push_back(cmd);
    // What this copy had to write is on disk before the new copy may start.
    EXPECT_NE(config_en_disco().find(R"("tema": "boca")"), std::string::npos) << config_en_disco();
    throw std::runtime_error("no se pudo iniciar");
  };
  // The dialog that says so, answered when it shows.
  std::string texto;
  tk::Temporizador t;
  std::function<void()> mirar = [&] {
    const std::string m = nucleo::modal_abierto();
    if (m.empty()) {
      t = a->after(20, mirar);
      return;
    }
    std::vector<std::pair<std::string, std::string>> w;
    fondos(m, w);
    for (const auto& [ruta, bg] : w)
      if (tk::llamar({"winfo", "class", ruta}).str() == "Label") texto += tk::llamar({ruta, "cget", "-text"}).str() + "\n";
    tk::llamar({"destroy", m});
  };
  t = a->after(20, mirar);
  const std::string raiz = a->esqueleto()->arbol().raiz(), negro = app::C["negro"];
  app::C.erase("negro");  // the content frame cannot be made
  a->cfg()->set("tema", "boca");
  a->aplicar_tema("boca");
  app::C["negro"] = negro;
  t.cancelar();
  ASSERT_EQ(lanzadas.size(), 1u);
  EXPECT_EQ(lanzadas[0], AppPorDentro::cmd_propio());
  EXPECT_NE(texto.find("TEMA DEL EQUIPO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("El tema se aplicará la próxima vez que abras la app."), std::string::npos) << texto;
  // Still running in the old tree and theme; the choice kept for the next start, and saves
  // reach the file again.
  EXPECT_FALSE(a->cerrando());
  EXPECT_EQ(a->esqueleto()->arbol().raiz(), raiz);
  EXPECT_EQ(a->tema(), "grafito");
  EXPECT_EQ(a->cfg()->get("tema"), "boca");
  a->cfg()->set("volumen_prueba", 7);
  a->guardar_config();
  ASSERT_TRUE(bombear_hasta([&] { return config_en_disco().find("volumen_prueba") != std::string::npos; }));
}

}  // namespace
