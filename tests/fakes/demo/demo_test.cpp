// What the demo serves, read back by the program's own readers: every page it feeds comes up
// with data rather than an error or an empty state.
#include "fakes/demo/demo.h"

#include "deportes/epg_web.h"
#include "deportes/estadisticas.h"
#include "fakes/xtream_falso.h"
#include "perfiles/vivo.h"
#include "red/http.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace est = estadisticas;

demo::Opciones pequena() {
  demo::Opciones op;
  op.catalogo = {12, 4, 2, 1};
  return op;
}

// Each league the statistics page offers has its table, ranking or cup phases, with the
// columns of its sport filled; the Chilean league has matches in play, which make its live
// table.
TEST(Demo, CadaLigaDeLasEstadisticasTraeSusDatos) {
  demo::Demo d(pequena());
  est::Estadisticas::Config c;
  c.base = d.deportes();
  est::Estadisticas e(c);
  std::set<std::string> deportes;
  for (const auto& l : est::LIGAS()) {
    SCOPED_TRACE(l.id);
    if (l.copa) {
      const auto fases = e.copa(l);
      ASSERT_TRUE(fases) << "sin marcador de la copa";
      ASSERT_FALSE(fases->empty());
      for (const auto& f : *fases) EXPECT_FALSE(f.partidos.empty()) << f.nombre;
      continue;
    }
    const est::Tabla t = e.tabla(l);
    ASSERT_TRUE(t) << "sin tabla";
    const auto filas = est::filas(t.get());
    ASSERT_GE(filas.size(), 2u);
    for (const auto& f : filas) {
      EXPECT_FALSE(f.nombre.empty());
      ASSERT_EQ(f.valores.size(), t->columnas.size());
      for (const auto& v : f.valores) EXPECT_FALSE(v.empty()) << f.nombre;
    }
    deportes.insert(l.deporte);
  }
  EXPECT_EQ(deportes, std::set<std::string>(est::DEPORTES().begin(), est::DEPORTES().end()));

  const est::Tabla chile = e.tabla(*est::liga("chi.1"));
  const auto juegos = e.en_juego(*est::liga("chi.1"));
  ASSERT_EQ(juegos.size(), 2u);
  EXPECT_NE(*est::en_vivo(chile, juegos), *chile) << "the matches in play are teams of the table";
}

// The back end and its realtime doorbell answer over TLS to a client that trusts the demo's
// bundle, as the program does: a change made by another device rings within moments.
TEST(Demo, ElTimbreLlegaPorTlsConLaConfianzaDeLaDemo) {
  using namespace std::chrono_literals;
  demo::Demo d(pequena());
  red::Cliente cliente;
  red::Opciones o;
  o.bundle = d.confianza();
  const auto sincronizar = [&](const std::string& accion, const std::string& hwid) {
    const nlohmann::json q = {{"accion", accion}, {"usuario", "ana"}, {"prueba", std::string(64, 'a')},
                              {"hwid", hwid}};
    return nlohmann::json::parse(
        cliente.post(d.backend() + "/functions/v1/sincronizar", q.dump(), "application/json", o).cuerpo);
  };
  const nlohmann::json rt = sincronizar("estado", "uno").at("rt");
  const std::string url = rt.at("url");
  ASSERT_EQ(url.rfind("wss://", 0), 0u) << url;

  std::atomic<bool> unido{false};
  std::atomic<int> activados{0};
  vivo::Opciones vo;
  vo.bundle = d.confianza();
  vivo::Canal canal(
      url, rt.at("key"), rt.at("canal"),
      [&](const std::optional<std::string>& evento, const vivo::Json&) {
        if (evento == "activado") ++activados;
      },
      [&](bool si) { unido = si; }, vo);
  canal.iniciar();
  ASSERT_TRUE(soporte::esperar([&] { return unido.load(); }, 20s, "la unión al canal por TLS"));
  sincronizar("activar", "dos");
  EXPECT_TRUE(soporte::esperar([&] { return activados.load() == 1; }, 10s, "el timbre del otro equipo"));
}

// The demo's listings file finds each channel of the account by its name, as a real file
// does: for the channels of Chile, Argentina and Mexico (prefixed "CL| ", "AR| ", "MX| ", whose
// sources the demo serves) and those without a prefix, the program's matching gives the
// channel's own entry and no other.
TEST(Demo, ElArchivoDeGuiaNombraLosCanalesComoLaCuenta) {
  fakes::OpcionesCatalogo op;
  op.canales = 120;
  const fakes::CatalogoXtream cat(op);
  const long long ahora = 2'000'000'000;
  std::vector<std::string> lineas;
  {
    std::istringstream x(demo::xmltv_demo(cat, ahora));
    for (std::string l; std::getline(x, l);) lineas.push_back(l);
  }
  const epg_web::GuiaWeb g = epg_web::parsear(lineas, ahora);
  int vistos = 0;
  for (const auto& c : cat.entradas(fakes::Seccion::vivo)) {
    const std::string_view n = c.nombre;
    const std::size_t barra = n.find("| ");
    const std::string_view pais = barra == std::string_view::npos ? "" : n.substr(0, barra);
    if (pais != "" && pais != "CL" && pais != "AR" && pais != "MX") continue;
    const auto a = epg_web::analizar(n);
    if (!a) continue;
    const epg_web::Fuente* fuente = nullptr;
    for (const auto& f : epg_web::FUENTES())
      if (!fuente && epg_web::aplica(f, *a)) fuente = &f;
    ASSERT_NE(fuente, nullptr) << n;
    const auto ids = epg_web::mapear_en(n, g.canales, *fuente);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "c" + std::to_string(c.id)), ids.end()) << n;
    vistos += !pais.empty();
  }
  EXPECT_GT(vistos, 10);
}

}  // namespace
