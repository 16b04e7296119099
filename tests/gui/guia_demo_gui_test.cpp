// The sports guide of the demo in the real main window, as a new user meets it: every row
// whose broadcaster the account carries offers its channels, today and on the coming days; a
// row's per-event channels are those of its own match (its hour and competition); no two
// choices of a row look the same; and the bells follow the profile in use.
#include "con_demo.h"

#include "deportes/cartelera.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_guia.h"
#include "gui/gestos.h"
#include "gui/guia_por_dentro.h"
#include "perfiles/ventana/perfiles.h"
#include "texto/unicode.h"
#include "ui/rail.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using con_demo::etiqueta_bajo;
using con_demo::hijos;
using con_demo::texto_de_etiqueta;
using gestos::clic;
using nucleo::bombear_hasta;

namespace {

class GuiaDemo : public con_demo::ConDemo {
 protected:
  PaginaGuia& g() { return *a->guia(); }
  const std::vector<std::shared_ptr<GuiaPorDentro::Registro>>& filas() { return GuiaPorDentro::registro(g()); }
  std::size_t eventos() {
    std::size_t n = 0;
    for (const auto& r : filas()) n += r->es_ev;
    return n;
  }
  void abrir_guia() {
    const auto* b = a->esqueleto()->rail().boton(Seccion::guia);
    ASSERT_TRUE(b);
    // The end of the lists' first load shows the home: the user clicks again.
    ASSERT_TRUE(bombear_hasta([&] {
      if (a->navegacion()->seccion() != Seccion::guia) clic(b->fila);
      return a->navegacion()->seccion() == Seccion::guia && eventos() > 0 && !g().pidiendo();
    }, 60000))
        << eventos() << " pidiendo=" << g().pidiendo() << " " << palabra(a->navegacion()->seccion()) << " " << estado();
  }
  // The day tab whose label does not start with "Hoy" and comes first.
  void manana() {
    const std::string e = g().buscador();
    std::string tab;
    for (const auto& h : hijos(e.substr(0, e.rfind(".buscar")))) {
      const std::string t = texto_de_etiqueta(h);
      if (!t.empty() && !t.starts_with("Hoy") && tab.empty()) tab = h;
    }
    ASSERT_FALSE(tab.empty());
    const auto antes = std::chrono::sys_days(hora_chile::hoy());
    clic(tab);
    ASSERT_TRUE(bombear_hasta([&] {
      return g().dia() && std::chrono::sys_days(*g().dia()) == antes + std::chrono::days(1) && eventos() > 0 &&
             !g().pidiendo();
    }, 60000));
  }
  // The guide on tomorrow, where every event with an hour has a bell.
  void manana_abierta() {
    ASSERT_NO_FATAL_FAILURE(abrir_guia());
    ASSERT_NO_FATAL_FAILURE(manana());
  }
  // Every row that names a broadcaster has its channels button, and they are most of them.
  void cada_plataforma_con_canales() {
    std::size_t con_plataforma = 0;
    for (const auto& r : filas()) {
      if (!r->es_ev || !tk::existe(r->fila + ".plat")) continue;
      ++con_plataforma;
      EXPECT_TRUE(r->alt && tk::existe(r->fila + ".can"))
          << r->evento << " en " << texto_de_etiqueta(r->fila + ".plat") << ": sin canales";
    }
    EXPECT_GE(con_plataforma, 4u);
  }
};

TEST_F(GuiaDemo, LasFilasOfrecenLosCanalesDeSuEmisoraHoyYLosDiasQueVienen) {
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  cada_plataforma_con_canales();
  ASSERT_NO_FATAL_FAILURE(manana());
  cada_plataforma_con_canales();
}

// The hour in Chile of an event channel's time, which the provider writes at UTC-5.
std::string hora_del_evento_en_chile(const std::string& reloj) {
  int hh = 0, mm = 0;
  if (std::sscanf(reloj.c_str(), "%d:%d", &hh, &mm) != 2) return "?";
  using namespace std::chrono;
  const auto t = sys_days(hora_chile::hoy()) + hours(hh + 5) + minutes(mm);
  return hora_chile::hhmm(duration<double>(t.time_since_epoch()).count());
}

std::vector<std::string> piezas_del_evento(const std::string& nombre) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i <= nombre.size();) {
    const std::size_t fin = std::min(nombre.find("◘", i), nombre.size());
    std::string p(texto::recortar(std::string_view(nombre).substr(i, fin - i)));
    if (!p.empty()) r.push_back(std::move(p));
    i = fin + std::string_view("◘").size();
  }
  return r;
}

// Every text of a card, its name and badges, in order.
std::string textos_de_tarjeta(const std::string& card) {
  std::string r;
  for (const auto& h : hijos(card)) {
    r += texto_de_etiqueta(h) + "|";
    r += textos_de_tarjeta(h);
  }
  return r;
}

TEST_F(GuiaDemo, LasSenalesDeUnPartidoSonLasDeSuHoraYSuCompeticion) {
  ASSERT_NO_FATAL_FAILURE(abrir_guia());
  std::vector<std::string> con_canales;
  for (const auto& r : filas())
    if (r->es_ev && r->alt) con_canales.push_back(r->evento);
  std::size_t senales = 0, dobles = 0;
  for (const auto& ev : con_canales) {
    SCOPED_TRACE(ev);
    const auto fila = [&]() -> const GuiaPorDentro::Registro* {
      for (const auto& r : filas())
        if (r->es_ev && r->evento == ev) return r.get();
      return nullptr;
    };
    ASSERT_TRUE(fila());
    clic(fila()->fila + ".can");
    ASSERT_TRUE(bombear_hasta([&] {
      const auto* f = fila();
      return f && f->pn && *f->pn && tk::llamar({"winfo", "ismapped", (*f->pn)->w}).booleano();
    }));
    const auto& pn = **fila()->pn;
    ASSERT_TRUE(pn.em);
    std::set<std::string> vistas;
    std::size_t propias = 0;
    for (std::size_t i = 0; i < pn.orden.size(); ++i) {
      EXPECT_TRUE(vistas.insert(textos_de_tarjeta(pn.cards[i])).second) << "two choices look the same: " << textos_de_tarjeta(pn.cards[i]);
      const std::string& n = std::string(pn.orden[i]->nombre());
      if (!cartelera::es_evento(n)) continue;
      const auto p = piezas_del_evento(n);
      ASSERT_GE(p.size(), 3u) << n;
      EXPECT_EQ(hora_del_evento_en_chile(p[0]), pn.em->hora) << n;
      EXPECT_EQ(p[2], pn.em->competencia) << n;
      ++propias;
    }
    senales += propias;
    dobles += propias > 1;
  }
  EXPECT_GE(senales, 4u) << "today's matches play on the account's event channels";
  EXPECT_GE(dobles, 1u) << "a match with a second signal";
}

// Marks are the profile's own: a switch while the guide shows repaints its bells at once.
TEST_F(GuiaDemo, LasCampanasSiguenAlPerfilQueSeUsa) {
  a->cfg()->set("perfiles", nlohmann::ordered_json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  ASSERT_NO_FATAL_FAILURE(manana_abierta());
  std::string ev;
  for (const auto& r : filas())
    if (r->es_ev && tk::existe(r->fila + ".rec")) {
      ev = r->evento;
      break;
    }
  ASSERT_FALSE(ev.empty()) << "a row with a bell";
  const auto campana = [&] {
    for (const auto& r : filas())
      if (r->es_ev && r->evento == ev) return texto_de_etiqueta(r->fila + ".rec");
    return std::string("sin fila");
  };
  for (const auto& r : filas())
    if (r->es_ev && r->evento == ev) clic(r->fila + ".rec");
  ASSERT_EQ(campana(), "🔔 Te aviso");
  a->perfiles()->cambiar_perfil("p1");
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  EXPECT_EQ(campana(), "🔔 Recordarme") << "Ana has marked nothing";
  a->perfiles()->cambiar_perfil("");
  EXPECT_EQ(campana(), "🔔 Te aviso");
}

}  // namespace
