// The keyboard and the mouse in the real window against the fake panel, with generated key,
// click and wheel events: Tab through the zones, the arrows and Return through the rail, a
// poster wall and a channel list up to playing, the player keys, Ctrl+K and Escape in the
// search box, and the wheel over a list and over the video.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/gestos.h"
#include "inicio/ventana/detalle.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/xtream_falso.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/perfiles.h"
#include "catalogo/ventana/memoria.h"
#include "fakes/xtream_falso_medios.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "reproduccion/teclas.h"
#include "tk/tk.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/ajustes.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "ui/tip.h"
#include "controles_por_dentro.h"
#include "gui/tecla_tabla.h"
#include "ventana_medios.h"
#include "gui/navegacion_por_dentro.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

using tk::mapeado;
using nucleo::bombear_hasta;
using D = teclas::Donde;
using Q = teclas::Que;

namespace {

std::string mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

fakes::OpcionesXtream panel_de_controles() {
  fakes::OpcionesXtream op;
  op.catalogo.canales = 37;
  op.catalogo.peliculas = 24;
  op.catalogo.series = 3;
  return op;
}

class Controles_ : public VentanaMedios {
 protected:
  Controles_() : VentanaMedios(panel_de_controles()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir());
    // Parental control as the profile sync will find it, so that no list reload follows the
    // sign-in in the middle of a key sequence.
    a->cfg()->set("parental", false);
    ASSERT_NO_FATAL_FAILURE(conectar());
  }

  Navegacion& nav() { return *a->navegacion(); }
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }
  Rail& rail() { return a->esqueleto()->rail(); }
  std::string e_buscar() { return a->esqueleto()->barra().e_buscar(); }
  std::string foco() { return tk::llamar({"focus"}).str(); }
  // The keyboard in the search box, its focus handlers (the placeholder's) run.
  void foco_en_buscar() {
    ASSERT_TRUE(bombear_hasta([&] {
      tk::llamar({"focus", "-force", e_buscar()});
      tk::actualizar();
      return foco() == e_buscar();
    }));
  }

  // A key press as the keyboard delivers it: to the widget holding the focus (the main
  // window when none does), with the modifier bits of X11.
  void tecla(const std::string& keysym, unsigned estado = 0) {
    // Without a window manager the display may let go of the window (the video's own X window
    // coming and going): the window is put in front again first, as a user would, with the
    // focus where the program left it.
    std::string w = foco();
    // These keys are for the main window.
    if (w.empty() || tk::llamar({"winfo", "toplevel", w}).str() != ".") w = ".";
    tk::llamar({"focus", "-force", w});
    tk::actualizar();
    tk::llamar({"event", "generate", w, "<KeyPress>", "-keysym", keysym, "-state", static_cast<int>(estado)});
    tk::actualizar();
  }
  // The first key of the row `que` of `donde` in the key table, with the modifiers it asks
  // for and `mas`.
  void tecla(teclas::Donde donde, teclas::Que que, unsigned mas = 0) {
    tecla(teclado_x::simbolo(donde, que), teclado_x::estado(donde, que) | mas);
  }
  // The same for the keyboard zones' rows.
  void tecla(teclas::Que que) { tecla(teclas::Donde::zonas, que); }
  // A wheel notch (Button-4 up, Button-5 down) with the pointer over the middle of `w`.
  void rueda(const std::string& w, bool arriba) {
    const int x = tk::llamar({"winfo", "width", w}).entero() / 2, y = tk::llamar({"winfo", "height", w}).entero() / 2;
    const int rx = tk::llamar({"winfo", "rootx", w}).entero() + x, ry = tk::llamar({"winfo", "rooty", w}).entero() + y;
    tk::llamar({"event", "generate", w, arriba ? "<Button-4>" : "<Button-5>", "-x", x, "-y", y, "-rootx", rx, "-rooty",
                ry, "-warp", 1});
    tk::actualizar();
  }
  int indice_rail(const std::string& clave) {
    for (std::size_t i = 0; i < rail().botones().size(); ++i)
      if (palabra(rail().botones()[i].first) == clave) return static_cast<int>(i);
    return -1;
  }
  // The rail cursor moved to `clave` by Up and Down.
  void rail_a(const std::string& clave) {
    const int meta = indice_rail(clave);
    while (a->controles()->cursor_rail() < meta) tecla(D::zonas, Q::abajo);
    while (a->controles()->cursor_rail() > meta) tecla(D::zonas, Q::arriba);
  }
  bool pintada() {
    tk::actualizar(true);
    return !b().lista_items()->pendiente() && mapeado(b().lista_items()->ruta());
  }
  // Opens `seccion` and plays its first entry alone; the item once it plays, else null.
  std::shared_ptr<const ItemCatalogo> reproducir_primero(Seccion seccion) {
    nav().ir(seccion);
    if (!bombear_hasta([&] { return nav().datos().at(seccion).cargado && pintada(); })) return nullptr;
    auto it = std::make_shared<const ItemCatalogo>(*nav().lista_mostrada().entradas.at(0).it);
    const ColaItems cola{it};
    a->reproductor()->reproducir(it, &cola);
    return reproduciendo(*it) ? it : nullptr;
  }
  // The window in front, with the keyboard on the content.
  void preparar_teclado() {
    tk::llamar({"focus", "-force", "."});
    tk::actualizar(true);
    ControlesPorDentro::zona(*a->controles()) = teclado::Zona::contenido;
    ControlesPorDentro::zona_player(*a->controles()) = false;
  }

};

}  // namespace

TEST_F(Controles_, TabRecorreLasZonas) {
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  preparar_teclado();
  tecla(teclas::Que::zona_siguiente);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::rail);
  EXPECT_EQ(a->controles()->cursor_rail(), indice_rail("live"));
  EXPECT_EQ(foco(), ".");
  tecla(teclas::Que::zona_siguiente);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::search);
  EXPECT_EQ(foco(), e_buscar());
  // Tab in the box belongs to the zones, not to Tk's traversal: next the top bar's chips.
  tecla(teclas::Que::zona_siguiente);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::barra);
  EXPECT_EQ(a->esqueleto()->barra().cursor(), 0);
  EXPECT_EQ(foco(), ".");
  tecla(teclas::Que::zona_siguiente);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  EXPECT_EQ(a->esqueleto()->barra().cursor(), -1);
  EXPECT_EQ(foco(), ".");
  EXPECT_TRUE(b().lista_cat()->teclado() || b().lista_items()->teclado()) << "the content shows a cursor";
  // Shift+Tab goes the other way.
  tecla(teclas::Que::zona_anterior);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::barra);
  tecla(teclas::Que::zona_anterior);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::search);
  tecla(teclas::Que::zona_anterior);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::rail);
  EXPECT_FALSE(b().lista_cat()->teclado() || b().lista_items()->teclado()) << "the rail takes the cursor away";
  // Without the rail on screen the search box, the top bar and the content take turns. After a late
  // map of the window (a loaded machine) the window packs the rail again 200 ms later, so the
  // key goes only once the rail has stayed off for longer than that.
  const auto tab_sin_rail = [&] {
    ASSERT_TRUE(bombear_hasta([&] {
      tk::llamar({"pack", "forget", rail().marco()});
      nucleo::bombear_durante(300);
      return tk::llamar({"winfo", "manager", rail().marco()}).str().empty();
    })) << "the rail keeps coming back";
    tecla(teclas::Que::zona_siguiente);
  };
  tab_sin_rail();
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::search);
  tab_sin_rail();
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::barra);
  tab_sin_rail();
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  // The categories, then the channel list, are stops of their own.
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::cat);
  tab_sin_rail();
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
  EXPECT_TRUE(b().lista_items()->teclado() && !b().lista_cat()->teclado());
  tab_sin_rail();
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::search);
}

TEST_F(Controles_, FlechasYEnterHastaReproducir) {
  // Both sections loaded first, so that their columns are filled when the keys reach them.
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado && pintada(); }));
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  preparar_teclado();
  // Into the rail, up to the first button and no further, then down to the films.
  tecla(teclas::Que::zona_siguiente);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::rail);
  for (int i = 0; i < 12; ++i) tecla(D::zonas, Q::arriba);
  EXPECT_EQ(a->controles()->cursor_rail(), 0);
  tecla(D::zonas, Q::ultimo);
  EXPECT_EQ(a->controles()->cursor_rail(), static_cast<int>(rail().botones().size()) - 1);
  tecla(D::zonas, Q::abajo);
  EXPECT_EQ(a->controles()->cursor_rail(), static_cast<int>(rail().botones().size()) - 1);
  rail_a("vod");
  tecla(D::zonas, Q::aceptar);
  EXPECT_EQ(nav().seccion(), Seccion::peliculas);
  EXPECT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado && pintada(); }));
  // The films open on the category column, on the category shown.
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::cat);
  EXPECT_TRUE(b().lista_cat()->teclado());
  EXPECT_EQ(b().lista_cat()->seleccion(), 0);
  // Into the poster wall: right and left move one poster, down a whole row.
  tecla(D::zonas, Q::derecha);
  ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
  ASSERT_TRUE(b().lista_items()->en_muro()) << "a poster wall";
  EXPECT_EQ(b().lista_items()->seleccion(), 0);
  tecla(D::zonas, Q::derecha);
  EXPECT_EQ(b().lista_items()->seleccion(), 1);
  tecla(D::zonas, Q::izquierda);
  EXPECT_EQ(b().lista_items()->seleccion(), 0);
  tecla(D::zonas, Q::izquierda);
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::cat) << "from the first column back to the categories";
  tecla(D::zonas, Q::derecha);
  const long cols = b().lista_items()->cols();
  ASSERT_GE(cols, 2);
  tecla(D::zonas, Q::abajo);
  EXPECT_EQ(b().lista_items()->seleccion(), cols);
  tecla(D::zonas, Q::derecha);
  const long elegido = b().lista_items()->seleccion();
  ASSERT_EQ(elegido, cols + 1);
  // Return opens the card of the poster, and Return in the card plays it.
  const ItemCatalogo peli = *nav().lista_mostrada().entradas.at(static_cast<std::size_t>(elegido)).it;
  tecla(D::zonas, Q::aceptar);
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_EQ((*a->detalle()->item_abierto())["id"], peli.id());
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::detalle);
  tecla(D::zonas, Q::aceptar);
  ASSERT_TRUE(a->reproductor()->actual());
  EXPECT_EQ(a->reproductor()->actual()->id(), peli.id());
  EXPECT_TRUE(reproduciendo(peli));

  // Back through the control bar under the picture and the rail to the channels; a row of the
  // list plays with the list as queue.
  tecla(teclas::Que::zona_siguiente);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::controles) << "focus on " << foco();
  tecla(teclas::Que::zona_siguiente);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::rail) << "focus on " << foco();
  rail_a("live");
  tecla(D::zonas, Q::aceptar);
  ASSERT_EQ(nav().seccion(), Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::cat);
  tecla(D::zonas, Q::derecha);
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
  EXPECT_FALSE(b().lista_items()->en_muro()) << "a row list";
  tecla(D::zonas, Q::abajo);
  tecla(D::zonas, Q::abajo);
  ASSERT_EQ(b().lista_items()->seleccion(), 2);
  const ItemCatalogo canal = *nav().lista_mostrada().entradas.at(2).it;
  tecla(D::zonas, Q::aceptar);
  ASSERT_TRUE(a->reproductor()->actual());
  EXPECT_EQ(a->reproductor()->actual()->id(), canal.id());
  EXPECT_EQ(a->reproductor()->cola().size(), nav().lista_mostrada().entradas.size());
  EXPECT_EQ(a->reproductor()->indice_cola(), 2);
  tecla(D::zonas, Q::ultimo);
  EXPECT_EQ(b().lista_items()->seleccion(), static_cast<long>(nav().lista_mostrada().entradas.size()) - 1);
}

// In the channel list, with the list holding the keyboard, Page Down and Page Up change channel
// as they do in the rest of the window; Down still moves the list's cursor.
TEST_F(Controles_, AvPagYRePagCambianDeCanalDesdeLaLista) {
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  preparar_teclado();
  a->controles()->set_zona_lista(teclado::ZonaLista::cat, true);
  tecla(D::zonas, Q::derecha);
  ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
  tecla(D::zonas, Q::abajo);
  tecla(D::zonas, Q::abajo);
  ASSERT_EQ(b().lista_items()->seleccion(), 2);
  tecla(D::zonas, Q::aceptar);
  const auto& entradas = nav().lista_mostrada().entradas;
  ASSERT_TRUE(a->reproductor()->actual());
  ASSERT_EQ(a->reproductor()->actual()->id(), entradas.at(2).it->id());
  ASSERT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
  tecla(D::zonas, Q::pagina_abajo);
  const auto en = [&](std::size_t i) {
    const auto actual = a->reproductor()->actual();
    return actual && actual->id() == entradas.at(i).it->id();
  };
  ASSERT_TRUE(bombear_hasta([&] { return en(3); }))
      << "Av Pág: the next channel";
  tecla(D::zonas, Q::pagina_arriba);
  tecla(D::zonas, Q::pagina_arriba);
  ASSERT_TRUE(bombear_hasta([&] { return en(1); }))
      << "Re Pág: the previous channel";
}

TEST_F(Controles_, TeclasDelReproductor) {
  const auto peli = reproducir_primero(Seccion::peliculas);
  ASSERT_TRUE(peli);
  preparar_teclado();
  // Where the arrows navigate, Ctrl+arrows still change the volume.
  const int vol = a->superficie()->volumen();
  tecla(D::ventana, Q::vol_mas, teclas::CONTROL);
  EXPECT_EQ(a->superficie()->volumen(), vol + 5);
  tecla(D::ventana, Q::vol_menos, teclado::MOD_ALT);
  EXPECT_EQ(a->superficie()->volumen(), vol);
  // A click on the video turns the player zone on: the plain arrows are player keys.
  tk::llamar({"event", "generate", b().video(), "<Button-1>", "-x", 20, "-y", 20});
  tk::actualizar();
  EXPECT_TRUE(a->controles()->zona_player());
  tecla(D::ventana, Q::vol_mas);
  tecla(D::ventana, Q::vol_mas);
  EXPECT_EQ(a->superficie()->volumen(), vol + 10);
  tecla(D::ventana, Q::vol_menos);
  EXPECT_EQ(a->superficie()->volumen(), vol + 5);
  // Right seeks 10 s forward in a film.
  Reproductor& r = *a->reproductor();
  int64_t antes = -1;
  ASSERT_TRUE(bombear_hasta([&] {
    if (r.vlc_ocupado()) return false;
    antes = r.jugador()->tiempo();
    return antes >= 0;
  }));
  tecla(D::ventana, Q::adelantar);
  int64_t t = 0;
  EXPECT_TRUE(bombear_hasta([&] {
    if (r.vlc_ocupado()) return false;
    t = r.jugador()->tiempo();
    return t >= antes + 9000;
  }, 15000)) << antes << " -> " << t;
  // Space pauses and plays again.
  const auto estado_mp = [&] {
    std::optional<apertura::Estado> e;
    if (!r.vlc_ocupado()) e = apertura::estado_de(r.jugador()->estado());
    return e;
  };
  // The key is only taken while no player call is pending.
  ASSERT_TRUE(bombear_hasta([&] { return estado_mp() == apertura::Estado::reproduciendo; }, 15000));
  // Right after a seek libVLC may let a pause request go on a loaded machine; a user would
  // press again, and so does the test, a few times at most.
  const auto pulsar_hasta = [&](apertura::Estado e) {
    for (int i = 0; i < 3; ++i) {
      tecla(D::ventana, Q::play_pausa);
      if (bombear_hasta([&] { return estado_mp() == e; }, 5000)) return true;
    }
    return false;
  };
  const std::string nombre = "La casa sin retorno";
  EXPECT_TRUE(pulsar_hasta(apertura::Estado::pausado));
  EXPECT_EQ(estado(), "En pausa: " + nombre) << "the status line follows the pause";
  EXPECT_TRUE(pulsar_hasta(apertura::Estado::reproduciendo));
  EXPECT_EQ(estado(), "Reproduciendo: " + nombre);
  // With the focus in the search box the same keys only edit the text.
  foco_en_buscar();
  const int v2 = a->superficie()->volumen();
  tecla(D::ventana, Q::vol_mas);
  tecla(D::ventana, Q::play_pausa);
  EXPECT_EQ(a->superficie()->volumen(), v2);
  EXPECT_FALSE(bombear_hasta([&] { return estado_mp() == apertura::Estado::pausado; }, 1500));
}

// In full screen the status line and the control bar are hidden: the volume keys and mute
// show their effect on the band over the video.
TEST_F(Controles_, EnPantallaCompletaElVolumenSeVe) {
  const auto canal = reproducir_primero(Seccion::vivo);
  ASSERT_TRUE(canal);
  a->senal()->banda_ocultar();
  preparar_teclado();
  a->superficie()->toggle_fullscreen(true);
  tk::actualizar(true);
  ASSERT_TRUE(a->superficie()->fullscreen());
  tk::llamar({"event", "generate", b().video(), "<Button-1>", "-x", 20, "-y", 20});
  tk::actualizar();
  const int vol = a->superficie()->volumen();
  tecla(D::ventana, Q::vol_menos);
  ASSERT_EQ(a->superficie()->volumen(), vol - 5);
  EXPECT_TRUE(a->senal()->banda_visible());
  EXPECT_EQ(a->senal()->banda_titulo(), "Volumen: " + std::to_string(vol - 5) + "%");
  tecla(D::ventana, Q::mudo);
  ASSERT_TRUE(a->superficie()->silenciado());
  EXPECT_EQ(a->senal()->banda_titulo(), "Mudo");
  tecla(D::ventana, Q::mudo);
  EXPECT_EQ(a->senal()->banda_titulo(), "Volumen: " + std::to_string(vol - 5) + "%");

  // Over the band of a channel just opened the newest feedback shows too.
  a->senal()->banda_ocultar();
  a->senal()->banda(Reproductor::nombre_ver(*canal), "En vivo");
  ASSERT_TRUE(a->senal()->banda_visible());
  tecla(D::ventana, Q::vol_mas);
  EXPECT_EQ(a->senal()->banda_titulo(), "Volumen: " + std::to_string(vol) + "%");
  a->superficie()->toggle_fullscreen(false);
}

// Signing out from the account menu while a channel plays: the player lets go of the stream,
// the control bar goes, a password typed without "Recordar datos" is gone, and ▶ afterwards
// asks nothing of the server.
TEST_F(Controles_, CerrarSesionSueltaElReproductor) {
  const auto canal = reproducir_primero(Seccion::vivo);
  ASSERT_TRUE(canal);
  const std::string ctrl = a->esqueleto()->arbol().ctrl();
  EXPECT_TRUE(mapeado(ctrl));
  tk::llamar({"set", PaginaConexion::var_recordar(), 0});

  const BarraSuperior& barra = a->esqueleto()->barra();
  tk::llamar({"event", "generate", barra.lbl_user(), "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  ASSERT_TRUE(a->emergentes()->menu_abierto());
  std::string fila;
  for (int i = 0; fila.empty() && tk::existe(a->emergentes()->ultimo_menu() + ".c.f" + std::to_string(i)); ++i) {
    const std::string t = a->emergentes()->ultimo_menu() + ".c.f" + std::to_string(i) + ".t";
    if (tk::existe(t) && tk::llamar({t, "cget", "-text"}).str() == "Cerrar sesión") fila = t;
  }
  ASSERT_FALSE(fila.empty()) << "sin la fila «Cerrar sesión»";
  tk::llamar({"event", "generate", fila, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado() && nav().seccion() == Seccion::conexion; }));

  EXPECT_FALSE(a->reproductor()->actual());
  tk::actualizar(true);
  EXPECT_FALSE(mapeado(ctrl)) << "la barra de control sigue en la página de conexión";
  EXPECT_EQ(tk::llamar({a->esqueleto()->conexion().e_pass(), "get"}).str(), "");
  EXPECT_EQ(tk::llamar({a->esqueleto()->conexion().e_user(), "get"}).str(), x.cuenta().usuario);
  x.borrar_peticiones();
  preparar_teclado();
  tecla(D::ventana, Q::play_pausa);
  a->reproductor()->play_pausa();
  nucleo::bombear_durante(1500);
  for (const auto& p : x.peticiones()) ADD_FAILURE() << "petición tras cerrar sesión: " << p.ruta;
  EXPECT_FALSE(a->reproductor()->reproduciendo());
}

// The status line keeps no stale "Detenido.": a sign-in typed on the page, by Return in the
// password field, stops what played without it, on the sign-in page and then on the home;
// the control bar's stop still says it.
TEST_F(Controles_, ElIngresoNoDejaDetenidoEnLaLineaDeEstado) {
  const auto canal = reproducir_primero(Seccion::vivo);
  ASSERT_TRUE(canal);
  const std::string stop = a->esqueleto()->arbol().barra_ctrl()->btn_stop()->ruta();
  tk::llamar({"event", "generate", stop, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::llamar({"event", "generate", stop, "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  EXPECT_EQ(estado(), "Detenido.") << "the user's own stop";

  ASSERT_TRUE(reproducir_primero(Seccion::vivo));
  a->sesion()->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return nav().seccion() == Seccion::conexion; }));
  EXPECT_NE(estado(), "Detenido.") << "sign-in page after the sign-out";

  tk::llamar({a->esqueleto()->conexion().e_pass(), "delete", 0, "end"});
  tk::llamar({a->esqueleto()->conexion().e_pass(), "insert", 0, x.cuenta().clave});
  ASSERT_TRUE(bombear_hasta([&] {
    tk::llamar({"focus", "-force", a->esqueleto()->conexion().e_pass()});
    tk::actualizar();
    return foco() == a->esqueleto()->conexion().e_pass();
  }));
  std::vector<std::string> vistos;
  tk::llamar({"event", "generate", a->esqueleto()->conexion().e_pass(), "<KeyPress>", "-keysym", "Return"});
  ASSERT_TRUE(bombear_hasta([&] {
    if (vistos.empty() || vistos.back() != estado()) vistos.push_back(estado());
    return a->sesion()->conectado() && nav().seccion() == Seccion::inicio;
  }, 60000));
  for (const auto& v : vistos) EXPECT_NE(v, "Detenido.") << "while signing in and on the home";
  EXPECT_NE(estado(), "Detenido.");
}

// The "Buscar" page takes the keyboard into its box: what the user types next is searched, by
// a click on the rail and by the rail's keys.
TEST_F(Controles_, LaPaginaBuscarRecibeLoQueSeEscribe) {
  for (const bool con_teclas : {false, true}) {
    SCOPED_TRACE(con_teclas ? "Enter en el riel" : "clic en el riel");
    nav().ir(Seccion::inicio);
    preparar_teclado();
    if (con_teclas) {
      ControlesPorDentro::zona(*a->controles()) = teclado::Zona::rail;
      rail_a("search");
      tecla(D::zonas, Q::aceptar);
    } else {
      const std::string fila = rail().boton(Seccion::busqueda)->fila;
      tk::llamar({"event", "generate", fila, "<Button-1>", "-x", 3, "-y", 3});
    }
    tk::actualizar(true);
    ASSERT_EQ(nav().seccion(), Seccion::busqueda);
    for (const char* k : {"n", "o", "t"}) tecla(k);
    EXPECT_EQ(nav().txt_buscar(), "not");
    tk::llamar({e_buscar(), "delete", 0, "end"});
  }
}

// A control whose click cannot change what is on screen says why in the status line: the
// panels button over a poster wall and full screen signed out; the gear opens the settings.
TEST_F(Controles_, LosControlesSinEfectoDicenPorQue) {
  const BarraSuperior& barra = a->esqueleto()->barra();
  // A press and its release, as the pointer gives them.
  auto clic = [](const std::string& w) {
    for (const char* ev : {"<ButtonPress-1>", "<ButtonRelease-1>"}) tk::llamar({"event", "generate", w, ev, "-x", 3, "-y", 3});
    tk::actualizar(true);
  };
  nav().ir(Seccion::busqueda);
  tk::actualizar(true);
  ASSERT_TRUE(NavegacionPorDentro::es_muro(nav()));
  clic(barra.btn_paneles()->ruta());
  EXPECT_EQ(estado(), "Los paneles se ocultarán junto al video.");
  EXPECT_FALSE(mapeado(b().col_video())) << "the wall stays as it was";
  clic(barra.btn_paneles()->ruta());
  EXPECT_EQ(estado(), "Los paneles se mostrarán junto al video.");
  // The gear opens the settings and a second click closes them.
  clic(barra.btn_ajustes()->ruta());
  ASSERT_FALSE(a->ajustes()->ventana().empty());
  EXPECT_TRUE(tk::existe(a->ajustes()->ventana()));
  clic(barra.btn_ajustes()->ruta());
  EXPECT_TRUE(a->ajustes()->ventana().empty());

  a->sesion()->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return nav().seccion() == Seccion::conexion; }));
  a->estado("");
  clic(barra.btn_full()->ruta());
  EXPECT_FALSE(a->superficie()->fullscreen());
  EXPECT_EQ(estado(), "Conéctate para continuar.");
  a->estado("");
  // The privacy link has its window now: it opens with no excuse in the status line.
  clic(a->esqueleto()->arbol().conexion().card() + ".enlace");
  std::string texto;
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    if (w.str().starts_with(".texto")) texto = w.str();
  ASSERT_FALSE(texto.empty());
  EXPECT_EQ(estado(), "");
  tk::llamar({"destroy", texto});
}

// The recent-searches menu lists what was searched, and its button's tooltip does not come up
// over the open menu when the pointer is back on the button.
TEST_F(Controles_, ElMenuDeBusquedasNoQuedaBajoSuAyuda) {
  for (const char* t : {"uno", "dos", "tres", "cuatro"}) NavegacionPorDentro::guardar_busqueda(nav(), t);
  const std::string btn = a->esqueleto()->barra().btn_busq()->ruta();
  tk::llamar({"event", "generate", btn, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::llamar({"event", "generate", btn, "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar(true);
  const std::string m = ".busquedas_menu";
  ASSERT_TRUE(bombear_hasta([&] { return mapeado(m); }));
  EXPECT_EQ(tk::llamar({m, "entrycget", 0, "-label"}).str(), "cuatro");
  EXPECT_EQ(tk::llamar({m, "entrycget", 3, "-label"}).str(), "uno");
  tk::llamar({"event", "generate", btn, "<Enter>", "-x", 3, "-y", 3});
  nucleo::bombear_durante(ui::Tip::RETRASO_MS + 400);
  EXPECT_TRUE(mapeado(m));
  EXPECT_FALSE(ui::Tip::actual()) << "a tooltip over the open menu";
  tk::llamar({m, "unpost"});
  tk::llamar({"set", "::tk::Priv(popup)", ""});
  tk::llamar({"event", "generate", btn, "<Enter>", "-x", 3, "-y", 3});
  EXPECT_TRUE(bombear_hasta([&] { return ui::Tip::actual() != nullptr; })) << "the tooltip works again";
  ui::Tip::ocultar();
}

// The control bar's heart shows whether the title on screen is a favourite: at every change of
// title (one marked from the bar, one that is not, one marked from its list), in a new window
// after a restart, and at a change of profile, whose favourites are its own.
TEST_F(Controles_, ElCorazonSigueAlTituloEnPantalla) {
  struct Canales {
    ItemPtr uno, otro, tercero;
  };
  const auto canales = [&] {
    nav().ir(Seccion::vivo);
    EXPECT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
    const auto copia = [&](std::size_t i) {
      return std::make_shared<const ItemCatalogo>(*nav().lista_mostrada().entradas.at(i).it);
    };
    return Canales{copia(0), copia(1), copia(2)};
  };
  const auto ver = [&](const ItemPtr& it) {
    const ColaItems cola{it};
    a->reproductor()->reproducir(it, &cola);
    ASSERT_TRUE(reproduciendo(*it));
  };
  const auto corazon = [&] { return a->esqueleto()->arbol().barra_ctrl()->btn_fav()->fg(); };
  const std::string lleno = app::C["rojo_h"], vacio = app::C["blanco"];

  Canales c = canales();
  ASSERT_NO_FATAL_FAILURE(ver(c.uno));
  EXPECT_EQ(corazon(), vacio);
  const std::string boton = a->esqueleto()->arbol().barra_ctrl()->btn_fav()->ruta();
  tk::llamar({"event", "generate", boton, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::llamar({"event", "generate", boton, "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  EXPECT_EQ(corazon(), lleno) << "marcado desde la barra";
  a->memoria()->toggle_fav(*nav().lista_mostrada().entradas.at(2).it);
  EXPECT_EQ(corazon(), lleno) << "another channel marked does not change this one's heart";
  ASSERT_NO_FATAL_FAILURE(ver(c.otro));
  EXPECT_EQ(corazon(), vacio) << "otro canal, que no es favorito";
  ASSERT_NO_FATAL_FAILURE(ver(c.tercero));
  EXPECT_EQ(corazon(), lleno) << "marcado desde la lista";
  ASSERT_NO_FATAL_FAILURE(ver(c.uno));
  EXPECT_EQ(corazon(), lleno) << "de vuelta al favorito";

  a.reset();
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("parental", false);
  ASSERT_NO_FATAL_FAILURE(conectar());
  c = canales();
  ASSERT_NO_FATAL_FAILURE(ver(c.uno));
  EXPECT_EQ(corazon(), lleno) << "tras reiniciar";

  auto [lista, error] = perfiles::agregar(a->perfiles()->lista_perfiles(), "Nico");
  ASSERT_FALSE(error) << *error;
  a->cfg()->set("perfiles", perfiles::a_json(lista));
  const std::string nico = lista.back().id;
  a->perfiles()->cambiar_perfil(nico, true);
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id() == nico; }));
  EXPECT_EQ(corazon(), vacio) << "en un perfil sin favoritos";
  a->perfiles()->cambiar_perfil("", true);
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id().empty(); }));
  EXPECT_EQ(corazon(), lleno) << "de vuelta al perfil principal";
}

// A film's bar in windows narrower than the screen: every button of its right-hand group and
// of its middle is whole on screen, none pressed to a sliver (the heart went first); the title on
// the left gives way.
TEST_F(Controles_, LaBarraDeUnTituloNoApretaSusBotones) {
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado && pintada(); }));
  const auto peli = std::make_shared<const ItemCatalogo>(*nav().lista_mostrada().entradas.at(0).it);
  r().reproducir(peli);
  ASSERT_TRUE(reproduciendo(*peli));
  const BarraCtrl& barra = *a->esqueleto()->arbol().barra_ctrl();
  for (int ancho : {1435, 1280, 1920}) {
    SCOPED_TRACE(ancho);
    tk::llamar({"wm", "geometry", ".", std::to_string(ancho) + "x900"});
    ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "width", "."}).entero() == ancho; }, 10000));
    for (int i = 0; i < 5; ++i) tk::actualizar();
    const int64_t borde = tk::llamar({"winfo", "rootx", "."}).entero() + ancho;
    for (const std::string& grupo : {barra.der(), barra.cen()})
      for (const auto& h : tk::llamar({"winfo", "children", grupo}).elementos()) {
        const std::string w = h.str();
        if (!mapeado(w)) continue;
        EXPECT_GE(tk::llamar({"winfo", "width", w}).entero(), tk::llamar({"winfo", "reqwidth", w}).entero()) << w;
        EXPECT_LE(tk::llamar({"winfo", "rootx", w}).entero() + tk::llamar({"winfo", "width", w}).entero(), borde) << w;
      }
    EXPECT_TRUE(mapeado(barra.btn_fav()->ruta()));
  }
}

// The control bar's logo box shows the channel's picture once it has arrived, and the first
// letter of the name, upper-cased, for a channel without a picture; each new title replaces
// what the box showed before.
TEST_F(Controles_, ElLogoDeLaBarraMuestraLaImagenOLaInicial) {
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  // A channel whose picture the panel serves.
  const ItemCatalogo* con_icono = nullptr;
  for (const auto& e : nav().lista_mostrada().entradas)
    if (!con_icono && !e.it->icono().empty() && e.it->icono().find("/rota/") == std::string::npos) con_icono = e.it;
  ASSERT_TRUE(con_icono);
  const ItemCatalogo& primero = *con_icono;
  const auto sin_icono = [&](const std::string& nombre) {
    auto it = std::make_shared<ItemCatalogo>(primero);
    it->poner_icono("");
    it->poner_nombre(nombre);
    return ItemPtr(it);
  };
  const auto logo = [&](const char* opcion) {
    return tk::llamar({a->esqueleto()->arbol().barra_ctrl()->lbl_logo(), "cget", opcion}).str();
  };
  const auto ver = [&](const ItemPtr& it) {
    const ColaItems cola{it};
    a->reproductor()->reproducir(it, &cola);
    ASSERT_TRUE(reproduciendo(*it));
  };

  ASSERT_NO_FATAL_FAILURE(ver(std::make_shared<const ItemCatalogo>(primero)));
  ASSERT_TRUE(bombear_hasta([&] { return !logo("-image").empty(); })) << "the channel's picture never came";
  EXPECT_EQ(logo("-text"), "");
  for (const auto& [nombre, letra] : {std::pair{"ñandú tv", "Ñ"}, std::pair{"canal 13", "C"}, std::pair{"9 news", "9"}}) {
    SCOPED_TRACE(nombre);
    ASSERT_NO_FATAL_FAILURE(ver(sin_icono(nombre)));
    EXPECT_EQ(logo("-image"), "");
    EXPECT_EQ(logo("-text"), letra);
  }
}

TEST_F(Controles_, CtrlKYEscapeEnLaBusqueda) {
  nav().ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::peliculas).cargado && pintada(); }));
  preparar_teclado();
  const long todos = b().lista_items()->cuantos();
  ASSERT_GT(todos, 0);
  // Ctrl+K in the box, with the cursor at the start: the text stays, all of it selected.
  foco_en_buscar();  // the placeholder leaves the box as it takes the focus
  tk::llamar({e_buscar(), "delete", 0, "end"});
  tk::llamar({e_buscar(), "insert", 0, "matrix"});
  tk::llamar({e_buscar(), "icursor", 0});
  tk::actualizar();
  tecla(D::ventana, Q::buscar);
  EXPECT_EQ(tk::llamar({e_buscar(), "get"}).str(), "matrix");
  EXPECT_TRUE(tk::llamar({e_buscar(), "selection", "present"}).booleano());
  // From anywhere in the window Ctrl+K puts the keyboard in the box.
  tk::llamar({"focus", "."});
  tk::actualizar();
  tecla(mayusculas(teclado_x::simbolo(D::ventana, Q::buscar)),
        teclado_x::estado(D::ventana, Q::buscar) | teclado::MOD_SHIFT);
  EXPECT_EQ(foco(), e_buscar());

  // One Escape in the box empties it and leaves an open card alone; the next closes the card.
  // The click waits for the whole wall again: "matrix" may have filtered it, or not yet.
  // The box filters on a key's release.
  tk::llamar({e_buscar(), "delete", 0, "end"});
  tk::llamar({"event", "generate", e_buscar(), "<KeyRelease>", "-keysym", "BackSpace"});
  ASSERT_TRUE(bombear_hasta([&] { return b().lista_items()->cuantos() == todos && pintada(); }));
  tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
  tk::actualizar();
  ASSERT_TRUE(a->detalle()->item_abierto());
  foco_en_buscar();
  tk::llamar({e_buscar(), "delete", 0, "end"});
  tk::llamar({e_buscar(), "insert", 0, "algo"});
  tk::actualizar();
  tecla(D::ventana, Q::escape);
  EXPECT_EQ(nav().txt_buscar(), "");
  EXPECT_TRUE(a->detalle()->item_abierto()) << "the card stays open";
  tecla(D::ventana, Q::escape);
  EXPECT_FALSE(a->detalle()->item_abierto());
  EXPECT_EQ(a->controles()->zona_lista(), teclado::ZonaLista::items);
}

TEST_F(Controles_, LaRuedaMueveLaListaBajoElPuntero) {
  nav().ir(Seccion::vivo);
  ASSERT_TRUE(bombear_hasta([&] { return nav().datos().at(Seccion::vivo).cargado && pintada(); }));
  tk::actualizar(true);
  const auto& l = b().lista_items();
  ASSERT_GT(l->max_top(), 0) << "the list is longer than its window";
  EXPECT_EQ(l->desplazamiento(), 0);
  rueda(l->cv(), false);
  EXPECT_GT(l->desplazamiento(), 0);
  rueda(l->cv(), true);
  EXPECT_EQ(l->desplazamiento(), 0);
  // The category list is not moved by the wheel over the items.
  EXPECT_EQ(b().lista_cat()->desplazamiento(), 0);
  // Over the video the wheel is the volume.
  const int vol = a->superficie()->volumen();
  rueda(b().video(), true);
  EXPECT_EQ(a->superficie()->volumen(), vol + 5);
  rueda(b().video(), false);
  EXPECT_EQ(a->superficie()->volumen(), vol);
}

// The left button is bound on "all" by other features too: its press must still count as
// activity, as the middle and right ones do.
TEST_F(Controles_, CadaPulsacionCuentaComoActividad) {
  const std::string w = e_buscar();
  for (const int boton : {1, 2, 3}) {
    SCOPED_TRACE(boton);
    ControlesPorDentro::ultima_actividad(*a->controles()) = 0.0;
    tk::llamar({"event", "generate", w, "<ButtonPress-" + std::to_string(boton) + ">", "-x", 3, "-y", 3});
    tk::llamar({"event", "generate", w, "<ButtonRelease-" + std::to_string(boton) + ">", "-x", 3, "-y", 3});
    tk::actualizar();
    EXPECT_GT(ControlesPorDentro::ultima_actividad(*a->controles()), 0.0);
  }
}

// Keyboard only, the control bar's buttons: Tab from the content while a film plays rings the
// bar's first button (the bar lies under the picture, after the content), Left and Right move the ring (white, on the bar's colour of
// every palette), Return or Space presses the one ringed, Up gives the arrows back to the
// player.
TEST_F(Controles_, LosBotonesDeLaBarraSeAlcanzanConElTeclado) {
  const auto peli = reproducir_primero(Seccion::peliculas);
  ASSERT_TRUE(peli);
  preparar_teclado();
  BarraCtrl* bar = a->controles()->barra();
  ASSERT_TRUE(bar);
  tecla(teclas::Que::zona_siguiente);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::controles);
  ASSERT_FALSE(a->controles()->boton_teclado().empty()) << "no button ringed";
  // Right or Left until `b` is ringed; false when the ring never reaches it.
  const auto hasta = [&](const std::shared_ptr<ui::Btn>& b) {
    for (const Q k : {Q::derecha, Q::izquierda})
      for (int i = 0; i < 24 && a->controles()->boton_teclado() != b->ruta(); ++i) tecla(D::zonas, k);
    return a->controles()->boton_teclado() == b->ruta();
  };
  const auto anillo = [&](const std::shared_ptr<ui::Btn>& b) {
    return tk::llamar({b->ruta(), "cget", "-highlightcolor"}).str();
  };
  ASSERT_TRUE(hasta(bar->btn_fav()));
  EXPECT_EQ(anillo(bar->btn_fav()), app::C["blanco"]);
  EXPECT_EQ(anillo(bar->btn_full()), app::C["bg2"]) << "one ring at a time";
  EXPECT_EQ(tk::llamar({bar->btn_fav()->ruta(), "cget", "-highlightthickness"}).entero(), 2);
  const int vol = a->superficie()->volumen();
  ASSERT_FALSE(a->memoria()->es_fav(*peli));
  tecla(D::boton, Q::pulsar);
  EXPECT_TRUE(a->memoria()->es_fav(*peli)) << "Space on ♡ keeps the film";
  EXPECT_EQ(a->superficie()->volumen(), vol) << "the arrows in the bar leave the volume alone";

  ASSERT_TRUE(hasta(bar->btn_aud()));
  tecla(D::zonas, Q::aceptar);
  EXPECT_TRUE(a->emergentes()->menu_abierto()) << "Return on ♫ opens the audio panel";
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return !a->emergentes()->menu_abierto(); }));

  preparar_teclado();
  tecla(teclas::Que::zona_siguiente);
  ASSERT_TRUE(hasta(bar->btn_full()));
  tecla(D::zonas, Q::aceptar);
  EXPECT_TRUE(bombear_hasta([&] { return a->superficie()->fullscreen(); })) << "Return on ⛶";
  tecla(D::ventana, Q::escape);
  EXPECT_TRUE(bombear_hasta([&] { return !a->superficie()->fullscreen(); }));

  // Up leaves the bar: the arrows are the player's again, and no ring stays.
  tecla(D::zonas, Q::arriba);
  EXPECT_TRUE(a->controles()->zona_player());
  EXPECT_TRUE(a->controles()->boton_teclado().empty());
  EXPECT_EQ(anillo(bar->btn_full()), app::C["bg2"]);
  tecla(D::ventana, Q::vol_mas);
  EXPECT_EQ(a->superficie()->volumen(), std::min(100, vol + 5));
}
