// The main window's tree in the real window: built at start, rebuilt by theme changes without
// leaving anything behind, the loading overlay, the rail, the pictures of the top bar, and a
// sign-in typed key by key against the fake panel.
#include "entorno_nucleo.h"

#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "catalogo/cache.h"
#include "catalogo/ventana/memoria.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/perfiles.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/xtream_falso.h"
#include "tk/tk.h"
#include "ui/avatares.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/controles_por_dentro.h"
#include "gui/navegacion_por_dentro.h"
#include "gui/sesion_por_dentro.h"
#include "ui/estilo.h"
#include "gui/app_por_dentro.h"
#include "app/rail_por_dentro.h"

#include <fstream>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

bool mapeado(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano(); }
std::string texto(const std::string& w) { return tk::llamar({w, "cget", "-text"}).str(); }
std::string gestor(const std::string& w) { return tk::llamar({"winfo", "manager", w}).str(); }
int comandos() { return static_cast<int>(tk::llamar({"info", "commands"}).elementos().size()); }
int temporizadores() { return static_cast<int>(tk::llamar({"after", "info"}).elementos().size()); }

class EsqueletoApp : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    app::SERVIDOR = x.url();
  }
  void TearDown() override {
    a.reset();
    ConDatos::TearDown();
  }
  void abrir() {
    a = std::make_unique<App>();
    Esqueleto& e = esq();
    // Past the splash, with the sign-in page up and marked on the rail by the start's first
    // navigation (on a loaded machine the page can show before it); the limit only guards
    // against a hang.
    ASSERT_TRUE(bombear_hasta(
        [&] {
          const auto* con = e.rail().boton(Seccion::conexion);
          return mapeado(e.conexion().pg_conexion()) && con &&
                 tk::llamar({con->fila, "cget", "-background"}).str() == app::C["bg2"];
        },
        60000));
  }
  Esqueleto& esq() { return *a->esqueleto(); }

  fakes::XtreamFalso x{[] {
    fakes::OpcionesXtream op;
    op.cuenta.usuario = "kuvo";
    op.cuenta.clave = "a+b/c%d&e f";
    op.catalogo.canales = 37;
    return op;
  }()};
  std::unique_ptr<App> a;
};

// Types `t` into `w` with generated key presses, the keyboard focus held by `w`.
bool teclear(const std::string& w, const std::string& t) {
  static const std::map<char, std::string> NOMBRES = {{'+', "plus"},    {'/', "slash"}, {'%', "percent"},
                                                      {'&', "ampersand"}, {' ', "space"}, {'-', "minus"},
                                                      {'@', "at"},      {'.', "period"}};
  for (char c : t) {
    auto it = NOMBRES.find(c);
    const std::string ks = it != NOMBRES.end() ? it->second : std::string(1, c);
    if (!nucleo::tecla(w, "<KeyPress-" + ks + ">")) return false;
  }
  return true;
}

TEST_F(EsqueletoApp, ArbolAlArrancar) {
  abrir();
  Esqueleto& e = esq();
  const Arbol& t = e.arbol();
  // Status line, top bar and the hidden overlay.
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "Listo.");
  EXPECT_EQ(tk::llamar({"winfo", "height", t.top()}).entero(), app::dp(58));
  EXPECT_FALSE(mapeado(t.f_loading()));
  EXPECT_EQ(gestor(t.btn_loading()->ruta()), "");
  EXPECT_EQ(e.estado_carga(), esqueleto::EstadoCarga::oculto);
  // The sign-in page shows alone, with the keyboard in "Usuario" once the window is on
  // screen; the rail marks it.
  EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({"focus", "-lastfor", "."}).str() == a->esqueleto()->conexion().e_user(); }));
  for (const auto& p : {t.pg_home(), t.pg_guia(), t.pg_stats(), e.browse().pagina()}) EXPECT_EQ(gestor(p), "") << p;
  // The rail: ten buttons in keyboard order, the last at the foot.
  const Rail& r = e.rail();
  std::vector<std::string> claves;
  for (const auto& [k, b] : r.botones()) claves.emplace_back(palabra(k));
  EXPECT_EQ(claves, (std::vector<std::string>{"home", "guia", "search", "fav", "recent", "live", "vod", "series",
                                              "stats", "conexion"}));
  EXPECT_EQ(tk::llamar({r.boton(Seccion::conexion)->barra, "cget", "-background"}).str(), app::C["rojo"]);
  EXPECT_EQ(tk::llamar({r.boton(Seccion::inicio)->barra, "cget", "-background"}).str(), app::C["rail"]);
  // Account chip signed out; the avatar shows the default theme's badge.
  EXPECT_EQ(texto(e.barra().lbl_user()), "Sin conexión");
  EXPECT_EQ(texto(e.barra().lbl_tipo()), "Cuenta de TV");
  EXPECT_EQ(tk::llamar({e.barra().av(), "type", "all"}).str(), "oval");
  EXPECT_EQ(texto(e.barra().lbl_perfil_sub()), "Perfiles y tu kuvo");
}

TEST_F(EsqueletoApp, RailSeAjustaYSeIlumina) {
  abrir();
  Rail& r = esq().rail();
  const int antes = r.ajustadas();
  r.ajustar_rail();
  EXPECT_EQ(r.ajustadas(), antes);  // same height: no row touched
  // The pointer lights another button but not the marked one.
  const auto* vivo = r.boton(Seccion::vivo);
  RailPorDentro(r).rail_hover(Seccion::vivo, true);
  EXPECT_EQ(tk::llamar({vivo->fila, "cget", "-background"}).str(), app::C["bg2"]);
  EXPECT_EQ(tk::llamar({vivo->icono, "cget", "-foreground"}).str(), app::C["blanco"]);
  EXPECT_EQ(tk::llamar({vivo->barra, "cget", "-background"}).str(), app::C["rail"]);
  RailPorDentro(r).rail_hover(Seccion::vivo, false);
  EXPECT_EQ(tk::llamar({vivo->fila, "cget", "-background"}).str(), app::C["rail"]);
  const auto* con = r.boton(Seccion::conexion);
  RailPorDentro(r).rail_hover(Seccion::conexion, false);
  EXPECT_EQ(tk::llamar({con->fila, "cget", "-background"}).str(), app::C["bg2"]);
  // The keyboard ring on the fourth button only.
  ControlesPorDentro::zona(*a->controles()) = teclado::Zona::rail;
  ControlesPorDentro::cursor_rail(*a->controles()) = 3;
  r.rail_bordes();
  for (std::size_t i = 0; i < r.botones().size(); ++i) {
    const auto& b = r.botones()[i].second;
    const std::string anillo = tk::llamar({b.fila, "cget", "-highlightbackground"}).str();
    EXPECT_EQ(anillo == app::C["rojo"], i == 3) << palabra(r.botones()[i].first);
  }
  // Signed out, a click lands on the sign-in page.
  nucleo::tecla(vivo->icono, "<Enter>");
  tk::llamar({"event", "generate", vivo->icono, "<Button-1>"});
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "Conéctate para continuar.");
  // Signed in (its lists already there), a click goes to the section and shows its page.
  SesionPorDentro::conectado(*a->sesion()) = true;
  NavegacionPorDentro::estado(*a->navegacion(), Seccion::vivo).cargado = true;
  nucleo::tecla(vivo->icono, "<Enter>");
  tk::llamar({"event", "generate", vivo->icono, "<Button-1>"});
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(esq().browse().col_video()); }));
  EXPECT_TRUE(mapeado(esq().browse().lbl_vid()));
  EXPECT_EQ(texto(esq().browse().lbl_vid()), "Elige un canal para comenzar");
}

TEST_F(EsqueletoApp, VeloDeCargaYCancelacion) {
  abrir();
  Esqueleto& e = esq();
  const std::string velo = e.arbol().f_loading();
  e.mostrar_cargando("Descargando canales…");
  EXPECT_TRUE(mapeado(velo));
  EXPECT_EQ(texto(e.arbol().lbl_loading()), "Descargando canales…");
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), velo);
  EXPECT_EQ(e.estado_carga(), esqueleto::EstadoCarga::sin_boton);
  EXPECT_TRUE(e.arbol().boton_carga_pendiente());
  e.ocultar_cargando();
  EXPECT_FALSE(mapeado(velo));
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");
  EXPECT_FALSE(e.arbol().boton_carga_pendiente());
  e.ocultar_cargando();  // twice: harmless

  // Escape during a sign-in: the attempt is dropped and the page comes back.
  tk::llamar({a->esqueleto()->conexion().e_user(), "insert", 0, "kuvo"});
  tk::llamar({a->esqueleto()->conexion().e_pass(), "insert", 0, "a+b/c%d&e f"});
  x.programar("", {.demora = std::chrono::milliseconds(3000)}, fakes::Vez::siempre);
  a->sesion()->conectar();
  const int sid = a->sesion()->id_sesion();
  ASSERT_TRUE(mapeado(velo));
  EXPECT_EQ(texto(a->esqueleto()->conexion().btn_conectar()->ruta()), "Conectando…");
  ASSERT_TRUE(nucleo::tecla(velo, "<KeyPress-Escape>"));
  EXPECT_FALSE(mapeado(velo));
  EXPECT_EQ(a->sesion()->id_sesion(), sid + 1);
  EXPECT_EQ(texto(a->esqueleto()->conexion().btn_conectar()->ruta()), "Conectar");
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "Carga cancelada.");
  bombear_durante(3500);  // the late answer changes nothing
  EXPECT_FALSE(a->sesion()->conectado());
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
}

TEST_F(EsqueletoApp, DiezCambiosDeTemaNoDejanRastros) {
  abrir();
  Esqueleto& e = esq();
  tk::llamar({"set", PaginaConexion::var_recordar(), 1});
  ASSERT_TRUE(e.rearmar_ui("udechile"));
  bombear_durante(50);
  const int cmd1 = comandos(), tim1 = temporizadores();
  const std::string raiz1 = e.arbol().raiz(), user1 = a->esqueleto()->conexion().e_user();
  const int fotos1 = static_cast<int>(tk::llamar({"image", "names"}).elementos().size());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(e.rearmar_ui(i % 2 ? "udechile" : "apocalipsis"));
  ASSERT_TRUE(e.rearmar_ui("udechile"));
  bombear_durante(50);
  EXPECT_EQ(comandos(), cmd1);
  EXPECT_EQ(temporizadores(), tim1);
  EXPECT_EQ(static_cast<int>(tk::llamar({"image", "names"}).elementos().size()), fotos1);
  // A new tree, nothing of the old one left; the fields name the new widgets.
  EXPECT_FALSE(tk::existe(raiz1));
  EXPECT_FALSE(tk::existe(user1));
  EXPECT_TRUE(tk::existe(a->esqueleto()->conexion().e_user()));
  EXPECT_TRUE(a->esqueleto()->conexion().e_user().starts_with(e.arbol().raiz() + "."));
  EXPECT_EQ(tk::llamar({".", "configure", "-background"}).elementos().back().str(), app::C["bg"]);
  EXPECT_EQ(e.construcciones(), 13);
  // Carried over and shown again: "Recordar datos" and the sign-in page.
  EXPECT_TRUE(tk::llamar({"set", PaginaConexion::var_recordar()}).booleano());
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(e.conexion().pg_conexion()); }));
  // The crest of the club theme on the avatar.
  EXPECT_EQ(tk::llamar({e.barra().av(), "type", "all"}).str(), "image");
  // The "goteo" strip of the series theme: a band and its drips.
  ASSERT_TRUE(e.rearmar_ui("apocalipsis"));
  const std::string franja = e.arbol().raiz() + ".franja";
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(franja); }));
  EXPECT_EQ(tk::llamar({"winfo", "height", franja}).entero(), 16);
  const int items = static_cast<int>(tk::llamar({franja, "find", "all"}).elementos().size());
  gotear(franja, "#FF0000");
  EXPECT_EQ(static_cast<int>(tk::llamar({franja, "find", "all"}).elementos().size()), items);
  EXPECT_GT(items, 10);
}

TEST_F(EsqueletoApp, TemaQueFallaDejaElArbolQueHabia) {
  abrir();
  Esqueleto& e = esq();
  const std::string raiz = e.arbol().raiz(), tema = a->tema(), bg = app::C["bg"];
  const std::string negro = app::C["negro"];
  app::C.erase("negro");  // the content frame cannot be made
  EXPECT_FALSE(e.rearmar_ui("boca"));
  app::C["negro"] = negro;
  EXPECT_EQ(e.arbol().raiz(), raiz);
  EXPECT_TRUE(mapeado(e.conexion().pg_conexion()));
  EXPECT_EQ(a->tema(), tema);
  EXPECT_EQ(app::C["bg"], bg);
  for (const auto& hijo : tk::llamar({"winfo", "children", "."}).elementos())
    EXPECT_FALSE(hijo.str().starts_with(".u") && hijo.str() != raiz) << hijo.str();
  EXPECT_NE(log().find("unknown color name"), std::string::npos);
  EXPECT_TRUE(e.rearmar_ui("boca"));
}

TEST_F(EsqueletoApp, EscudoIlegibleUnaLineaPorArchivo) {
  abrir();
  Esqueleto& e = esq();
  const auto base = app::BASE_DIR, generados = app::GENERADOS_DIR;
  app::BASE_DIR = app::GENERADOS_DIR = tmp.ruta() / "programa";
  std::filesystem::create_directories(app::BASE_DIR / "skins");
  std::ofstream(app::BASE_DIR / "skins" / "river.png") << "no es un png";
  ui::poner_tema("river");
  for (int i = 0; i < 3; ++i) e.avatares().dibujar_avatar("kuvo");
  // The badge instead: the circle and the four initials in small_b.
  const std::string av = e.barra().av();
  EXPECT_EQ(tk::llamar({av, "type", "all"}).str(), "oval");
  const auto ids = tk::llamar({av, "find", "all"}).elementos();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(tk::llamar({av, "itemcget", ids[1], "-text"}).str(), "CARP");
  EXPECT_EQ(tk::llamar({av, "itemcget", ids[1], "-font"}).str(), app::F["small_b"]);
  std::size_t lineas = 0;
  for (std::size_t p = log().find("Error escudo river"); p != std::string::npos; p = log().find("Error escudo river", p + 1))
    ++lineas;
  EXPECT_EQ(lineas, 1u);
  // A face that cannot be found: the circle in the profile's colour; it stays missing.
  perfiles::RegistroPerfil p = perfiles::principal();
  p.avatar = 5;
  p.color = 1;
  a->cfg()->set("perfiles", perfiles::a_json(std::vector{p}));
  e.avatares().pintar_perfil();
  EXPECT_EQ(tk::llamar({e.barra().av_perfil(), "type", "all"}).str(), "oval");
  EXPECT_EQ(tk::llamar({e.barra().av_perfil(), "itemcget", "all", "-fill"}).str(), perfiles::COLORES[1]);
  EXPECT_EQ(e.avatares().img_kuvo(5, 50), nullptr);
  app::BASE_DIR = base;
  app::GENERADOS_DIR = generados;
  EXPECT_EQ(e.avatares().img_kuvo(5, 50), nullptr);  // remembered failure
  EXPECT_NE(e.avatares().img_kuvo(5, 51), nullptr);
}

// On a loaded machine the sign-in page can take the keyboard while the window is still
// withdrawn under the splash; the window coming forward afterwards leaves it in "Usuario".
TEST_F(EsqueletoApp, AlFrenteElTecladoSigueEnSuCampo) {
  abrir();
  tk::llamar({"wm", "withdraw", "."});
  ASSERT_TRUE(bombear_hasta([] { return !tk::llamar({"winfo", "ismapped", "."}).booleano(); }));
  tk::llamar({"focus", a->esqueleto()->conexion().e_user()});
  AppPorDentro::al_frente(*a);
  EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({"focus", "-lastfor", "."}).str() == a->esqueleto()->conexion().e_user(); }));
  ASSERT_TRUE(teclear(a->esqueleto()->conexion().e_user(), "kuvo"));
  EXPECT_EQ(tk::llamar({a->esqueleto()->conexion().e_user(), "get"}).str(), "kuvo");
}

// The face chooser shows at its place from its first appearance: every position the window
// takes on screen is the centred one.
TEST_F(EsqueletoApp, ElegirKuvoApareceYaCentrado) {
  abrir();
  std::vector<std::pair<int, int>> lugares;
  tk::Dueno d;
  d.enlazar("Toplevel", "<Configure>", [&](const tk::Evento& ev) {
    if (ev.W.starts_with(".kuvos"))
      lugares.emplace_back(tk::llamar({"winfo", "rootx", ev.W}).entero(), tk::llamar({"winfo", "rooty", ev.W}).entero());
  });
  esq().elegir().elegir_kuvo(false);
  const std::string v = esq().elegir().ventana();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar();
    return mapeado(v) && !lugares.empty();
  }));
  nucleo::bombear_durante(300);
  const std::pair<int, int> fin{tk::llamar({"winfo", "rootx", v}).entero(), tk::llamar({"winfo", "rooty", v}).entero()};
  EXPECT_NE(fin, (std::pair<int, int>{0, 0}));
  for (const auto& l : lugares) EXPECT_EQ(l, fin) << "the chooser showed at " << l.first << "," << l.second;
  esq().elegir().cerrar();
}

TEST_F(EsqueletoApp, EntraTecleandoComoUnUsuario) {
  abrir();
  Esqueleto& e = esq();
  // The keyboard starts in "Usuario" once the window is on screen; Tab goes on to "Contraseña".
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus", "-lastfor", "."}).str() == a->esqueleto()->conexion().e_user(); }));
  ASSERT_TRUE(teclear(a->esqueleto()->conexion().e_user(), "kuvo"));
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_user(), "<KeyPress-Tab>"));
  EXPECT_EQ(tk::llamar({"focus"}).str(), a->esqueleto()->conexion().e_pass());
  // A wrong password first: the error on the page.
  ASSERT_TRUE(teclear(a->esqueleto()->conexion().e_pass(), "otra"));
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<KeyPress-Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return texto(a->esqueleto()->conexion().lbl_conn_msg()) == "Usuario o contraseña incorrectos."; }));
  EXPECT_EQ(tk::llamar({a->esqueleto()->conexion().lbl_conn_msg(), "cget", "-foreground"}).str(), app::C["error"]);
  EXPECT_TRUE(mapeado(e.conexion().pg_conexion()));
  EXPECT_FALSE(mapeado(e.arbol().f_loading()));

  tk::llamar({a->esqueleto()->conexion().e_pass(), "delete", 0, "end"});
  ASSERT_TRUE(teclear(a->esqueleto()->conexion().e_pass(), "a+b/c%d&e f"));
  EXPECT_EQ(tk::llamar({a->esqueleto()->conexion().e_pass(), "get"}).str(), "a+b/c%d&e f");
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<KeyPress-Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(e.arbol().pg_home()); }));
  EXPECT_TRUE(a->sesion()->conectado());
  EXPECT_TRUE(mapeado(e.rail().marco()));
  EXPECT_EQ(tk::llamar({e.rail().boton(Seccion::inicio)->barra, "cget", "-background"}).str(), app::C["rojo"]);
  EXPECT_EQ(texto(e.barra().lbl_user()), "kuvo");
  // The live lists reach the list cache once the home has been drawn; the browse page shows
  // for them.
  std::optional<cache::Copia> copia;
  ASSERT_TRUE(bombear_hasta([&] { return (copia = cache::leer(app::CACHE_DIR, x.url(), "kuvo", "live")).has_value(); }));
  EXPECT_EQ(copia->items.size(), 37u);
  EXPECT_TRUE(a->navegacion()->datos().at(Seccion::vivo).cargado);
  // Ungrouped, the live list holds every channel of the panel but those of its adult category.
  std::set<std::string> adultas;
  for (const auto& c : copia->cats)
    if (c.value("category_name", "").starts_with("ADULTOS")) adultas.insert(c.value("category_id", ""));
  ASSERT_FALSE(adultas.empty());
  const auto visibles = std::count_if(copia->items.begin(), copia->items.end(),
                                      [&](const ItemCatalogo& it) { return !adultas.contains(std::string(it.categoria())); });
  a->cfg()->set("agrupar_senales", false);
  e.rail().rail_click(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(e.browse().lista_items()->ruta()); }));
  EXPECT_EQ(texto(e.browse().lbl_items_n()), std::to_string(visibles));
  // The first sign-in offers the cat faces.
  ASSERT_TRUE(bombear_hasta([&] { return e.elegir().abierto(); }));
  e.elegir().elegir(4);
  EXPECT_FALSE(e.elegir().abierto());
  EXPECT_EQ(a->perfiles()->perfil().avatar, 4);
  EXPECT_EQ(a->cfg()->get("avatar_elegido"), true);
  EXPECT_EQ(tk::llamar({e.barra().av_perfil(), "type", "all"}).str(), "image");
  // Nothing written holds the password.
  AppPorDentro::flush_config(*a);
  EXPECT_EQ(nucleo::leer(app::CONFIG_FILE).find("a+b/c%d&e f"), std::string::npos);
  EXPECT_EQ(log().find("a+b/c%d&e f"), std::string::npos);
}

}  // namespace

// The window's listeners run in the order written beside their lists (ORDEN_OYENTES, app.h):
// moving a feature's construction moves it, and this fails until the table says so on purpose.
TEST_F(EsqueletoApp, OyentesEnElOrdenEscrito) {
  a = std::make_unique<App>();
  EventosVentana& ev = a->eventos();
  const std::map<std::string_view, std::vector<std::string_view>> reales = {
      {"entrando", ev.entrando.quienes()},
      {"sesion_abierta", ev.sesion_abierta.quienes()},
      {"saliendo", ev.saliendo.quienes()},
      {"sesion_cerrada", ev.sesion_cerrada.quienes()},
      {"perfil_saliendo", ev.perfil_saliendo.quienes()},
      {"perfil_cambiado", ev.perfil_cambiado.quienes()},
      {"tema_saliendo", ev.tema_saliendo.quienes()},
      {"tema_cambiado", ev.tema_cambiado.quienes()},
      {"titulo_empezado", ev.titulo_empezado.quienes()},
      {"guia_llegada", ev.guia_llegada.quienes()},
      {"modo_inicio_cambiado", ev.modo_inicio_cambiado.quienes()},
      {"animacion_cambiada", ev.animacion_cambiada.quienes()},
      {"deportes_elegidos", ev.deportes_elegidos.quienes()},
      {"eleccion_guardada", ev.eleccion_guardada.quienes()},
      {"ajuste_cambiado_fuera", ev.ajuste_cambiado_fuera.quienes()},
      {"programa_cerrando", ev.programa_cerrando.quienes()},
      {"lista_vivo_nueva", ev.lista_vivo_nueva.quienes()},
      {"pantalla_completa_cambiada", ev.pantalla_completa_cambiada.quienes()},
      {"barra_control_armada", ev.barra_control_armada.quienes()},
      {"sincronizado_con_cambios", ev.sincronizado_con_cambios.quienes()},
      {"sync_cambiado", ev.sync_cambiado.quienes()},
      {"pagina_ingreso", ev.pagina_ingreso.quienes()},
      {"arbol_armandose", ev.arbol_armandose.quienes()},
      {"reproduccion_deteniendo", ev.reproduccion_deteniendo.quienes()},
      {"busqueda_dejada", ev.busqueda_dejada.quienes()},
      {"otro_reproductor_abriendo", ev.otro_reproductor_abriendo.quienes()},
      {"actualizacion_obligatoria", ev.actualizacion_obligatoria.quienes()},
      {"seccion_dejada", ev.seccion_dejada.quienes()},
      {"seccion_mostrada", ev.seccion_mostrada.quienes()},
      {"equipo_propio_cambiado", ev.equipo_propio_cambiado.quienes()},
      {"pausa_cambiada", ev.pausa_cambiada.quienes()},
      {"primera_imagen", ev.primera_imagen.quienes()},
      {"info_barra_pintada", ev.info_barra_pintada.quienes()},
      {"perfil_creado", ev.perfil_creado.quienes()},
      {"pantalla_completa_pedida", ev.pantalla_completa_pedida.quienes()},
      {"volumen_aplicado", ev.volumen_aplicado.quienes()},
      {"sonido_recuadro_cambiado", ev.sonido_recuadro_cambiado.quienes()},
      {"agrupacion_cambiada", ev.agrupacion_cambiada.quienes()},
      {"marco_video_cambiado", ev.marco_video_cambiado.quienes()},
      {"serie_mostrada", ev.serie_mostrada.quienes()},
  };
  ASSERT_EQ(reales.size(), ORDEN_OYENTES.size());
  for (const OrdenOyentes& o : ORDEN_OYENTES) {
    std::vector<std::string> escrito, real;
    for (std::string_view f : o.archivos)
      if (!f.empty()) escrito.emplace_back(f);
    ASSERT_TRUE(reales.count(o.evento)) << o.evento;
    for (std::string_view ruta : reales.at(o.evento)) real.push_back(std::filesystem::path(ruta).stem().string());
    EXPECT_EQ(real, escrito) << o.evento;
  }
}
