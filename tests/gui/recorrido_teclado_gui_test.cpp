// A new user's walk through the real window with the keyboard alone, keys typed through the X
// server: from the sign-in to a playing film, the guide, the statistics page, the settings
// window, the account menu, the profiles window (a profile added there) and back to the home.
// At every step the keyboard is checked to be where the next key must land, for Tk and for the
// X server.
#include "app/entorno_nucleo.h"

#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/controles.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tecla_tabla.h"
#include "gestos.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "ui/lista.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "ventana_medios.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

namespace {

using Q = teclas::Que;

fakes::OpcionesXtream panel_del_recorrido() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 2;
  op.catalogo.series = 0;
  return op;
}

nlohmann::json fila_tabla(const std::string& id, const std::string& nombre, int rank) {
  return {{"team", {{"id", id}, {"displayName", nombre}}},
          {"stats", nlohmann::json::array({{{"name", "rank"}, {"displayValue", std::to_string(rank)}},
                                 {{"name", "points"}, {"displayValue", std::to_string(30 - rank)}}})}};
}


class RecorridoTeclado : public VentanaMedios {
 protected:
  RecorridoTeclado() : VentanaMedios(panel_del_recorrido()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    poner_entorno("KUVO_DEPORTES", api.url());
    poner_entorno("KUVO_CARTELERA", api.url("/cartelera.html"));
    const nlohmann::json chi = {{"standings", {{"entries", nlohmann::json::array({fila_tabla("1", "Colo-Colo", 1),
                                                              fila_tabla("2", "Cobreloa", 2)})}}}};
    api.fijar(fakes::ruta_posiciones("soccer/chi.1"), fakes::json(chi.dump()));
    // The listings page: one match today, on a broadcaster the panel does not carry.
    const guia::Fecha hoy = hora_chile::hoy();
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%04d-%02u-%02u", int(hoy.year()), unsigned(hoy.month()), unsigned(hoy.day()));
    const nlohmann::ordered_json dias = nlohmann::ordered_json::array(
        {{{"fecha", fecha},
          {"emisiones", {{{"hora", "23:00"}, {"competencia", "Liga de Primera"},
                          {"evento", "Colo Colo vs. Audax Italiano"}, {"plataforma", "Canal Lejano"}}}}}});
    fakes::Guion g;
    g.tipo = "text/html; charset=utf-8";
    g.cuerpo = "<html><body><script>self.__next_f.push([1," + nlohmann::json(dias.dump()).dump() + "])</script></body></html>";
    api.fijar("/cartelera.html", g);
  }

  // Each key as a user presses it, with a moment between.
  static void pulsar(std::initializer_list<const char*> ks) {
    for (const char* k : ks) {
      teclado_x::teclear({k});
      nucleo::bombear_durante(120);
    }
  }
  // The same for the keys of the keyboard zones' rows of the key table.
  static void pulsar(std::initializer_list<teclas::Que> qs) {
    for (const teclas::Que q : qs) pulsar({teclado_x::nombre_x(teclas::Donde::zonas, q).c_str()});
  }
  const Controles& c() { return *a->controles(); }
  // Tab until the keyboard zone is `zona`.
  bool tab_hasta(teclado::Zona zona) {
    for (int i = 0; i < 6 && c().zona() != zona; ++i) pulsar({teclado_x::tab().c_str()});
    return c().zona() == zona;
  }
  // The section `clave` opened from the rail, by Tab, Up or Down and Return.
  void por_el_rail(const std::string& clave) {
    ASSERT_TRUE(tab_hasta(teclado::Zona::rail)) << c().zona();
    const auto& botones = a->esqueleto()->rail().botones();
    int destino = -1;
    for (std::size_t i = 0; i < botones.size(); ++i)
      if (palabra(botones[i].first) == clave) destino = static_cast<int>(i);
    ASSERT_GE(destino, 0) << clave;
    for (int i = 0; i < 12 && c().cursor_rail() != destino; ++i) pulsar({c().cursor_rail() < destino ? Q::abajo : Q::arriba});
    ASSERT_EQ(c().cursor_rail(), destino) << clave;
    pulsar({Q::aceptar});
    ASSERT_TRUE(bombear_hasta([&] { return palabra(a->navegacion()->seccion()) == clave; })) << clave;
  }
  // The window `w` holds the keyboard; Escape closes it and the main window has it again.
  void escape_cierra(const std::string& w) {
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado(w); })) << w << ": " << donde_teclado();
    pulsar({"Escape"});
    ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(w) || !tk::mapeado(w); })) << "Escape closed " << w;
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << "after " << w << ": " << donde_teclado();
  }

  fakes::ApiDeportesFalsa api;
};

TEST_F(RecorridoTeclado, DelIngresoAUnaPeliculaLaGuiaLasEstadisticasLosAjustesLaCuentaYLosPerfiles) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  // The face chooser and the welcome of a first sign-in have their own keyboard test.
  a->cfg()->set("avatar_elegido", true);
  a->cfg()->set("bienvenida_ok", true);
  a->reproductor()->poner_guia_web(
      [](const std::string&) { return std::optional<std::pair<std::vector<apertura::Programa>, std::string>>(); });
  const PaginaConexion& pc = a->esqueleto()->conexion();
  ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(pc.pg_conexion()) && con_teclado("."); })) << donde_teclado();

  // The sign-in: the user's name, Tab, the password, Return.
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == pc.e_user(); })) << donde_teclado();
  procesos::xdotool({"type", "--delay", "30", x.cuenta().usuario});
  pulsar({"Tab"});
  ASSERT_EQ(tk::llamar({"focus"}).str(), pc.e_pass());
  procesos::xdotool({"type", "--delay", "30", x.cuenta().clave});
  pulsar({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }, 60000))
      << estado();
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  // A film: the rail to "Películas", Right to its list, Return opens the card, Return plays.
  ASSERT_NO_FATAL_FAILURE(por_el_rail("vod"));
  Navegacion& nav = *a->navegacion();
  const auto& lista = *a->esqueleto()->browse().lista_items();
  ASSERT_TRUE(bombear_hasta([&] {
    return nav.datos().at(Seccion::peliculas).cargado && !nav.lista_mostrada().entradas.empty() && !lista.pendiente();
  }, 30000));
  pulsar({Q::derecha});
  ASSERT_TRUE(bombear_hasta([&] { return lista.seleccion() == 0; })) << "the first film is under the cursor";
  const ItemCatalogo peli = *nav.lista_mostrada().entradas.at(0).it;
  pulsar({Q::aceptar});
  const std::string card = a->esqueleto()->browse().f_detalle();
  ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(card) && c().zona_lista() == teclado::ZonaLista::detalle; }, 20000))
      << "Return opened the card; zone " << c().zona_lista();
  pulsar({Q::aceptar});
  ASSERT_TRUE(reproduciendo(peli)) << estado();
  ASSERT_TRUE(con_teclado(".")) << donde_teclado();

  // The guide: a row holds the keyboard cursor after Down.
  ASSERT_NO_FATAL_FAILURE(por_el_rail("guia"));
  PaginaGuia& guia = *a->guia();
  ASSERT_TRUE(bombear_hasta([&] { return !guia.pidiendo() && tk::mapeado(guia.lista()); }, 30000));
  pulsar({Q::abajo});
  ASSERT_TRUE(bombear_hasta([&] { return guia.con_teclado() && guia.fila_teclado().has_value(); })) << donde_teclado();
  EXPECT_TRUE(con_teclado(".")) << donde_teclado();

  // The statistics: Down chooses the first team, Left goes to the column, Down and Return pick
  // another competition, whose table comes with the keyboard.
  ASSERT_NO_FATAL_FAILURE(por_el_rail("stats"));
  PaginaEstadisticas& st = *a->stats();
  ASSERT_TRUE(bombear_hasta([&] { return st.estado().liga.id == "chi.1" && st.estado().tabla; }, 30000));
  pulsar({Q::abajo});
  ASSERT_TRUE(bombear_hasta([&] { return st.estado().equipo && st.estado().equipo->id == "1"; }));
  pulsar({Q::izquierda, Q::abajo});
  ASSERT_EQ(c().zona(), teclado::Zona::columna);
  pulsar({Q::aceptar});
  ASSERT_TRUE(bombear_hasta([&] { return st.estado().liga.id == "chi.copa_chi"; })) << "the next competition";
  EXPECT_EQ(c().zona(), teclado::Zona::contenido);

  // The settings window through the gear of the top bar, closed by Escape.
  ASSERT_TRUE(tab_hasta(teclado::Zona::barra)) << c().zona();
  const BarraSuperior& barra = a->esqueleto()->barra();
  pulsar({Q::derecha, Q::derecha, Q::derecha, Q::derecha});
  ASSERT_EQ(barra.cursor(), BarraSuperior::PUESTO_AJUSTES);
  pulsar({Q::aceptar});
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty(); }));
  ASSERT_NO_FATAL_FAILURE(escape_cierra(aj));

  // The account menu on the account chip, and the profiles window on the profile chip.
  pulsar({Q::izquierda, Q::izquierda, Q::izquierda, Q::izquierda});
  ASSERT_EQ(barra.cursor(), 0);
  pulsar({Q::aceptar});
  Emergentes& em = *a->emergentes();
  ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto(); }));
  ASSERT_NO_FATAL_FAILURE(escape_cierra(em.ultimo_menu()));
  EXPECT_EQ(c().zona(), teclado::Zona::barra);
  // In the profiles window Tab reaches "+ Agregar perfil"; a name typed and Return add one.
  pulsar({Q::derecha, Q::aceptar});
  Perfiles& pf = *a->perfiles();
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(pf.ventana()); })) << donde_teclado();
  const std::string agregar = gestos::con_texto(pf.ventana(), "+ Agregar perfil");
  ASSERT_FALSE(agregar.empty());
  for (int i = 0; i < 8 && tk::llamar({"focus"}).str() != agregar; ++i) pulsar({"Tab"});
  ASSERT_EQ(tk::llamar({"focus"}).str(), agregar) << "Tab reached the button";
  pulsar({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "class", tk::llamar({"focus"}).str()}).str() == "Entry"; }))
      << "the name entry has the keyboard; " << donde_teclado();
  procesos::xdotool({"type", "--delay", "30", "Invitado"});
  pulsar({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("perfiles").size() == 2; })) << "the profile was added";
  ASSERT_NO_FATAL_FAILURE(escape_cierra(pf.ventana()));

  // Back to the home: Escape leaves the bar, then the rail's first button.
  pulsar({teclado_x::nombre_x(teclas::Donde::ventana, teclas::Que::escape).c_str()});
  EXPECT_EQ(c().zona(), teclado::Zona::contenido);
  ASSERT_NO_FATAL_FAILURE(por_el_rail("home"));
  EXPECT_TRUE(con_teclado(".")) << donde_teclado();
}

}  // namespace
