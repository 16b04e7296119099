// A profile switch on the demo in the real main window, as a new user meets it: the page on
// view at the switch shows the new profile's own marks at once (favourite hearts and progress
// bars of the lists, the bells of the home's cards, the starred team's league of the
// statistics), and a child profile's guide still offers the channels of the matches the
// account can play.
#include "con_demo.h"

#include "catalogo/historial.h"
#include "catalogo/ventana/memoria.h"
#include "deportes/estadisticas.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "deportes/ventana/pagina_guia.h"
#include "gui/gestos.h"
#include "gui/guia_por_dentro.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "ui/barra_superior.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/rail.h"
#include "gui/navegacion_por_dentro.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

using con_demo::texto_de_etiqueta;
using gestos::clic;
using nucleo::bombear_hasta;

namespace {

class PerfilDemo : public con_demo::ConDemo {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConDemo::SetUp());
    a->cfg()->set("perfiles",
                  nlohmann::ordered_json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  }
  void cambiar(const std::string& pid) {
    a->perfiles()->cambiar_perfil(pid);
    ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id() == pid; }));
    tk::actualizar();
  }
  const ui::Lista& items() { return *a->esqueleto()->browse().lista_items(); }
  // What the list's canvas holds, for a failure's message.
  std::string lo_dibujado() {
    const std::string cv = items().cv();
    std::string r = "width " + tk::llamar({"winfo", "width", cv}).str() + ":";
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      r += " " + tk::llamar({cv, "type", i}).str();
      if (tk::llamar({cv, "type", i}).str() == "text") r += "«" + tk::llamar({cv, "itemcget", i, "-text"}).str() + "»";
    }
    return r.substr(0, 3000);
  }
  // The marks a list shows now: favourite hearts and progress bars.
  std::size_t marcas() {
    tk::actualizar();
    const std::string cv = items().cv();
    std::size_t n = 0;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      const std::string tipo = tk::llamar({cv, "type", i}).str();
      if (tipo == "text" && tk::llamar({cv, "itemcget", i, "-text"}).str() == "♥") ++n;
      if (tipo == "rectangle" && tk::llamar({cv, "itemcget", i, "-fill"}).str() == app::C["rojo"]) {
        const auto c = tk::llamar({cv, "coords", i}).elementos();
        n += c.size() == 4 && std::lround(c[3].real() - c[1].real()) == 4;
      }
    }
    return n;
  }
};

TEST_F(PerfilDemo, LaListaAbiertaPintaLasMarcasDelPerfilQueSeUsa) {
  // The search looks for the first channel by its name.
  std::string buscado;
  for (const std::string s : {"live", "vod", "series", "search"}) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(bombear_hasta([&] {
      if (s == "search") {
        // The search section, and the name typed in its box.
        if (a->navegacion()->seccion() != Seccion::busqueda) a->navegacion()->ir(Seccion::busqueda);
        if (tk::llamar({a->esqueleto()->barra().e_buscar(), "get"}).str() != buscado)
          NavegacionPorDentro::poner_busqueda(*a->navegacion(), buscado);
      } else if (palabra(a->navegacion()->seccion()) != s) {
        a->navegacion()->ir(*seccion_de(s));
      }
      return palabra(a->navegacion()->seccion()) == s && !a->navegacion()->lista_mostrada().entradas.empty();
    }, 60000)) << a->navegacion()->lista_mostrada().vacio;
    // The main profile's favourite and its progress on the first entry, as watching and the
    // heart leave them.
    const ItemCatalogo& it = *a->navegacion()->lista_mostrada().entradas.at(0).it;
    if (s == "live") buscado = it.nombre();
    if (!a->memoria()->es_fav(it)) a->memoria()->toggle_fav(it);
    const std::string kp = a->memoria()->kp(it);
    for (const auto& [clave, valor] : {std::pair{"progreso", 600000}, {"progreso_len", 1200000}}) {
      nlohmann::json m = a->cfg()->get(clave);
      if (!m.is_object()) m = nlohmann::json::object();
      m[kp] = valor;
      a->cfg()->set(clave, m);
    }
    a->esqueleto()->browse().lista_items()->pedir();
    ASSERT_TRUE(bombear_hasta([&] { return marcas() > 0; })) << lo_dibujado();
    ASSERT_NO_FATAL_FAILURE(cambiar("p1"));
    nucleo::bombear_durante(200);
    EXPECT_EQ(marcas(), 0u) << "Ana has no favourite and has watched nothing";
    ASSERT_NO_FATAL_FAILURE(cambiar(""));
    EXPECT_TRUE(bombear_hasta([&] { return marcas() > 0; }));
  }
}

TEST_F(PerfilDemo, LasCampanasDelInicioSonLasDelPerfil) {
  // A match card with a bell, found again at each look: the home's data may lay it out anew.
  std::string clave;
  const auto tarjeta = [&]() -> Inicio::Tarjeta {
    if (!a->inicio()) return nullptr;
    for (const auto& [k, f] : InicioPorDentro(*a->inicio()).filas)
      for (const auto& c : f.cards)
        if (c && c->recordatorio && c->ids.contains(Inicio::RolTarjeta::campana) && (clave.empty() || *c->recordatorio == clave)) return c;
    return nullptr;
  };
  ASSERT_TRUE(bombear_hasta([&] { return tarjeta() != nullptr; }, 60000)) << "a match card with a bell";
  clave = *tarjeta()->recordatorio;
  const std::string cv = InicioPorDentro(*a->inicio()).cv;
  const auto color = [&] {
    const auto t = tarjeta();
    return t ? tk::llamar({cv, "itemcget", t->ids.at(Inicio::RolTarjeta::campana), "-fill"}).str() : std::string("sin campana");
  };
  // A click on the bell, as the pointer gives it.
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->recordatorios()->rec_activo(clave)) return true;
    const auto t = tarjeta();
    if (!t) return false;
    const auto xy = tk::llamar({cv, "coords", t->ids.at(Inicio::RolTarjeta::campana)}).elementos();
    const int x = static_cast<int>(xy.at(0).real() - tk::llamar({cv, "canvasx", 0}).real());
    const int y = static_cast<int>(xy.at(1).real() - tk::llamar({cv, "canvasy", 0}).real());
    for (const char* e : {"<Motion>", "<ButtonPress-1>", "<ButtonRelease-1>"})
      tk::llamar({"event", "generate", cv, e, "-x", x, "-y", y});
    tk::actualizar();
    return a->recordatorios()->rec_activo(clave);
  }));
  // The pointer goes elsewhere: the bell shows its state, not the hover.
  tk::llamar({"event", "generate", cv, "<Motion>", "-x", 1, "-y", 1});
  tk::actualizar();
  ASSERT_EQ(color(), app::C["rojo_h"]);
  ASSERT_NO_FATAL_FAILURE(cambiar("p1"));
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::inicio);
  EXPECT_EQ(color(), app::C["t3"]) << "Ana has marked nothing";
  ASSERT_NO_FATAL_FAILURE(cambiar(""));
  EXPECT_EQ(color(), app::C["rojo_h"]);
}

TEST_F(PerfilDemo, UnPerfilInfantilVeLaGuiaConLosCanalesDeLaCuenta) {
  // The household's switch off: the child profile's lists come again under its filter.
  a->cfg()->set("parental", false);
  auto [lista, error] = perfiles::agregar(a->perfiles()->lista_perfiles(), "Nico", true);
  ASSERT_FALSE(error) << *error;
  a->cfg()->set("perfiles", perfiles::a_json(lista));
  const auto* b = a->esqueleto()->rail().boton(Seccion::guia);
  ASSERT_TRUE(b);
  const auto abrir_guia = [&] {
    ASSERT_TRUE(bombear_hasta([&] {
      if (a->navegacion()->seccion() != Seccion::guia) clic(a->esqueleto()->rail().boton(Seccion::guia)->fila);
      std::size_t n = 0;
      for (const auto& r : GuiaPorDentro::registro(*a->guia())) n += r->es_ev;
      return a->navegacion()->seccion() == Seccion::guia && n > 0 && !a->guia()->pidiendo();
    }, 60000));
  };
  const auto con_canales = [&] {
    std::size_t n = 0;
    for (const auto& r : GuiaPorDentro::registro(*a->guia()))
      n += r->es_ev && r->alt && tk::existe(r->fila + ".can");
    return n;
  };
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  const std::size_t antes = con_canales();
  ASSERT_GT(antes, 0u);
  const std::string nico = lista.back().id;
  ASSERT_NO_FATAL_FAILURE(cambiar(nico));
  // The lists come again; the guide, opened again, matches its rows against them.
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->datos().at(Seccion::vivo).cargado; }, 60000));
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  EXPECT_TRUE(bombear_hasta([&] { return con_canales() == antes; }, 30000)) << con_canales() << " of " << antes;
}

TEST_F(PerfilDemo, LasEstadisticasSiguenAlEquipoDelPerfil) {
  const auto& ligas = estadisticas::LIGAS();
  std::string otra;
  for (const auto& l : ligas)
    if (l.id != ligas.front().id && otra.empty()) otra = l.id;
  const auto en = [&](const std::string& id) {
    const auto& st = a->stats()->estado();
    return a->navegacion()->seccion() == Seccion::estadisticas && st.liga.id == id && !st.cargando;
  };
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::estadisticas) clic(a->esqueleto()->rail().boton(Seccion::estadisticas)->fila);
    return en(ligas.front().id);
  }, 30000)) << a->stats()->estado().liga.id;
  // The main profile has starred a team of another league than the first. It comes back by
  // hand, then because Ana was deleted on another device while in use (as profile sync
  // leaves the settings before it tells the window).
  a->cfg()->set("stats_fav", nlohmann::json{{"liga", otra}, {"nombre", "Equipo"}});
  for (const bool quitado_fuera : {false, true}) {
    SCOPED_TRACE(quitado_fuera ? "Ana deleted elsewhere" : "back by hand");
    ASSERT_NO_FATAL_FAILURE(cambiar("p1"));
    EXPECT_TRUE(bombear_hasta([&] { return en(ligas.front().id); }, 30000)) << "Ana has starred nothing";
    if (quitado_fuera) {
      a->cfg()->set("perfil", "");
      catalogo::quitar_perfil_local(*a->cfg(), "p1");
      a->perfiles()->tras_perfil_quitado_fuera();
    } else {
      ASSERT_NO_FATAL_FAILURE(cambiar(""));
    }
    EXPECT_TRUE(bombear_hasta([&] { return en(otra); }, 30000));
  }
}

}  // namespace
