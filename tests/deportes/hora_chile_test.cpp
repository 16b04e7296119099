#include "deportes/hora_chile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ayudas.h"
#include "red/http.h"

namespace {

using namespace std::chrono;
using hora_chile::FechaHora;
using JsonOrdenado = nlohmann::ordered_json;
using prueba::utc;

std::atomic<double> g_pc{0};
std::atomic<double> g_mono{0};
double reloj_pc() { return g_pc.load(); }
double reloj_mono() { return g_mono.load(); }

FechaHora chile(int a, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return FechaHora{local_days{year{a} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s}};
}

std::string texto(FechaHora f) {
  const auto dia = floor<days>(f);
  const year_month_day ymd{dia};
  const hh_mm_ss<microseconds> h{f - dia};
  char b[48];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(h.hours().count()), int(h.minutes().count()), int(h.seconds().count()));
  return b;
}

class HoraChile : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pc = utc(2026, 6, 1, 12);
    g_mono = 1000.0;
    hora_chile::fijar_relojes(&reloj_pc, &reloj_mono);
    limpiar();
  }
  void TearDown() override {
    limpiar();
    hora_chile::fijar_relojes(nullptr, nullptr);
  }
  static void limpiar() {
    hora_chile::instalar_persistir({});
    hora_chile::soltar_ancla();
    hora_chile::fijar_desfase_sync(JsonOrdenado());
    hora_chile::fijar_desfase_date(0.0);
    hora_chile::aplicar_reglas(JsonOrdenado::object());
    hora_chile::fijar_hosts_confiables("site.api.espn.com", ".funciones.ejemplo");
  }
};

TEST_F(HoraChile, CortesDeCadaAnio) {
  struct Caso {
    int anio;
    double baja, sube;
  };
  const Caso casos[] = {
      {2025, utc(2025, 4, 6, 3), utc(2025, 9, 7, 4)},
      {2026, utc(2026, 4, 5, 3), utc(2026, 9, 6, 4)},
      {2027, utc(2027, 4, 4, 3), utc(2027, 9, 5, 4)},
      {2028, utc(2028, 4, 2, 3), utc(2028, 9, 3, 4)},  // 2 April is a Sunday: the day itself
      {2029, utc(2029, 4, 8, 3), utc(2029, 9, 2, 4)},  // 2 September is a Sunday
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.anio);
    for (int vez = 0; vez < 2; ++vez) {  // the second read comes from the cache
      const auto k = hora_chile::cambios_de_hora(c.anio);
      EXPECT_EQ(k.baja, c.baja);
      EXPECT_EQ(k.sube, c.sube);
    }
    EXPECT_EQ(hora_chile::offset_min(c.baja - 1), -180);
    EXPECT_EQ(hora_chile::offset_min(c.baja), -240);
    EXPECT_EQ(hora_chile::offset_min(c.sube - 1), -240);
    EXPECT_EQ(hora_chile::offset_min(c.sube), -180);
    EXPECT_EQ(hora_chile::offset_min(c.sube - 0.5), -240);
  }
  EXPECT_EQ(hora_chile::offset_min(utc(2026, 1, 1)), -180);
  EXPECT_EQ(hora_chile::offset_min(utc(2026, 12, 31, 23, 59, 59)), -180);
}

TEST_F(HoraChile, DeTsAlrededorDeLosCambios) {
  const auto k = hora_chile::cambios_de_hora(2026);
  struct Caso {
    double ts;
    const char* esperado;
  };
  const Caso casos[] = {
      {k.sube - 1, "2026-09-05 23:59:59"},
      {k.sube, "2026-09-06 01:00:00"},
      {k.baja - 1, "2026-04-04 23:59:59"},
      {k.baja, "2026-04-04 23:00:00"},
      {utc(2026, 6, 1, 12), "2026-06-01 08:00:00"},
      {utc(2027, 1, 1, 2, 30), "2026-12-31 23:30:00"},
  };
  for (const auto& c : casos) EXPECT_EQ(texto(hora_chile::de_ts(c.ts)), c.esperado) << c.ts;
  EXPECT_EQ(hora_chile::de_ts(utc(2026, 6, 1) + 0.25), chile(2026, 5, 31, 20) + milliseconds{250});
}

TEST_F(HoraChile, HoraRepetidaYHoraSaltada) {
  // 23:00-23:59 of the Saturday repeat in April: the summer reading wins.
  EXPECT_EQ(hora_chile::a_ts(chile(2026, 4, 4, 23, 30)), utc(2026, 4, 5, 2, 30));
  // 00:00-00:59 of the Sunday do not exist in September: read at winter time, after the change.
  const double saltada = hora_chile::a_ts(chile(2026, 9, 6, 0, 30));
  EXPECT_EQ(saltada, utc(2026, 9, 6, 4, 30));
  EXPECT_EQ(texto(hora_chile::de_ts(saltada)), "2026-09-06 01:30:00");
  EXPECT_EQ(hora_chile::TZ.utcoffset(chile(2026, 9, 6, 0, 30)), minutes{-180});
  // Ordinary wall times go round unchanged.
  for (const auto f : {chile(2026, 7, 15, 10, 5), chile(2026, 1, 15, 22, 0), chile(2026, 4, 5, 0, 30)})
    EXPECT_EQ(hora_chile::de_ts(hora_chile::a_ts(f)), f) << texto(f);
}

TEST_F(HoraChile, ZonaChile) {
  const auto& tz = hora_chile::TZ;
  EXPECT_EQ(tz.utcoffset(std::nullopt), std::nullopt);
  EXPECT_EQ(tz.dst(std::nullopt), std::nullopt);
  EXPECT_EQ(tz.tzname(std::nullopt), std::nullopt);
  EXPECT_EQ(tz.utcoffset(chile(2026, 7, 1, 12)), minutes{-240});
  EXPECT_EQ(tz.dst(chile(2026, 7, 1, 12)), minutes{0});
  EXPECT_EQ(tz.tzname(chile(2026, 7, 1, 12)), "-04");
  EXPECT_EQ(tz.dst(chile(2026, 1, 1, 12)), minutes{60});
  EXPECT_EQ(tz.tzname(chile(2026, 1, 1, 12)), "-03");
  // A UTC instant from the sports API, as Chile wall time.
  EXPECT_EQ(tz.fromutc(chile(2026, 9, 6, 4, 0)), chile(2026, 9, 6, 1, 0));
  EXPECT_EQ(tz.fromutc(chile(2026, 9, 6, 3, 59, 59)), chile(2026, 9, 5, 23, 59, 59));
}

TEST_F(HoraChile, ListaRemota) {
  const double desde = utc(2026, 7, 1);
  ASSERT_TRUE(hora_chile::aplicar_reglas(JsonOrdenado::parse(
      R"({"hora_chile": {"offsets": [{"desde": )" + std::to_string(int64_t(desde)) +
      R"(, "min": -150}, {"desde": )" + std::to_string(int64_t(desde) + 86400) + R"(, "min": -300}]}})")));
  EXPECT_EQ(hora_chile::offset_min(desde - 1), -240);  // before the list: built-in rule
  EXPECT_EQ(hora_chile::offset_min(desde), -150);
  EXPECT_EQ(hora_chile::offset_min(desde + 86399), -150);
  EXPECT_EQ(hora_chile::offset_min(desde + 86400), -300);
  EXPECT_EQ(hora_chile::offset_min(utc(2030, 1, 1)), -300);
  // -180 and -240 fit nothing here, so a_ts reaches the remote candidates.
  const FechaHora pared = chile(2026, 7, 1, 10);
  EXPECT_EQ(hora_chile::a_ts(pared), utc(2026, 7, 1, 12, 30));
  EXPECT_EQ(hora_chile::TZ.tzname(pared), "-03");
  EXPECT_EQ(hora_chile::TZ.dst(pared), minutes{0});
  EXPECT_EQ(hora_chile::TZ.tzname(chile(2026, 7, 5, 10)), "-05");
  // A record without "hora_chile" goes back to the built-in rule.
  EXPECT_TRUE(hora_chile::aplicar_reglas(JsonOrdenado::object()));
  EXPECT_FALSE(hora_chile::aplicar_reglas(JsonOrdenado::object()));
  EXPECT_EQ(hora_chile::offset_min(desde), -240);
}

TEST_F(HoraChile, ReglasAceptadasYRechazadas) {
  const auto lista = [](const std::string& entradas) {
    return JsonOrdenado::parse(R"({"hora_chile": {"offsets": [)" + entradas + "]}}");
  };
  const auto entrada = [](const std::string& desde, const std::string& min) {
    return R"({"desde": )" + desde + R"(, "min": )" + min + "}";
  };
  const auto varias = [&](int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += (i ? "," : "") + entrada(std::to_string(2000000000 + i), "-200");
    return r;
  };
  struct Caso {
    const char* nombre;
    JsonOrdenado reglas;
    bool esperado;
  };
  const Caso casos[] = {
      {"arreglo", JsonOrdenado::parse("[]"), false},
      {"objeto vacio", JsonOrdenado::parse(R"({"hora_chile": {}})"), false},
      {"hora_chile texto", JsonOrdenado::parse(R"({"hora_chile": "x"})"), false},
      {"offsets vacio", lista(""), false},
      {"41 entradas", lista(varias(41)), false},
      {"min -180.0", lista(entrada("2000000000", "-180.0")), true},
      {"min -180.5", lista(entrada("2000000000", "-180.5")), false},
      {"min true", lista(entrada("2000000000", "true")), false},
      {"min texto", lista(entrada("2000000000", "\"-180\"")), false},
      {"sin min", lista(R"({"desde": 2000000000})"), false},
      {"entrada no objeto", lista("5"), false},
      {"desde 999999999", lista(entrada("999999999", "-180")), false},
      {"desde 1000000000", lista(entrada("1000000000", "-180")), true},
      {"desde 4100000000", lista(entrada("4100000000", "-180")), true},
      {"desde 4100000001", lista(entrada("4100000001", "-180")), false},
      {"desde 2e9 real", lista(entrada("2000000000.0", "-180")), true},
      {"desde fraccion", lista(entrada("2000000000.5", "-180")), false},
      {"min -301", lista(entrada("2000000000", "-301")), false},
      {"min -300", lista(entrada("2000000000", "-300")), true},
      {"min -120", lista(entrada("2000000000", "-120")), true},
      {"min -119", lista(entrada("2000000000", "-119")), false},
      {"desde repetido", lista(entrada("2000000000", "-180") + "," + entrada("2000000000", "-240")), false},
      {"desde bajando", lista(entrada("2000000001", "-180") + "," + entrada("2000000000", "-240")), false},
      {"40 entradas", lista(varias(40)), true},
  };
  // A valid list first; only a valid record may replace it.
  const std::string primera = entrada("1700000000", "-200");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_TRUE(hora_chile::aplicar_reglas(lista(primera)));
    EXPECT_EQ(hora_chile::aplicar_reglas(c.reglas), c.esperado);
    if (!c.esperado) {
      EXPECT_EQ(hora_chile::offset_min(1700000000), -200);
    }
  }
  // A second valid record replaces the list whole.
  ASSERT_TRUE(hora_chile::aplicar_reglas(lista(primera)));
  ASSERT_TRUE(hora_chile::aplicar_reglas(lista(entrada("1800000000", "-150"))));
  EXPECT_EQ(hora_chile::offset_min(1700000000), -180);  // before the new list: built-in
  EXPECT_EQ(hora_chile::offset_min(1800000000), -150);
  // "hora_chile": null drops it and says one was in force.
  EXPECT_TRUE(hora_chile::aplicar_reglas(JsonOrdenado::parse(R"({"hora_chile": null})")));
  EXPECT_FALSE(hora_chile::aplicar_reglas(JsonOrdenado::parse(R"({"hora_chile": null})")));
}

TEST_F(HoraChile, DesfaseSuelosYTopes) {
  struct Caso {
    const char* nombre;
    JsonOrdenado sync;
    double date;
    double pc;
    double esperado;
  };
  const double marzo26 = utc(2026, 3, 1), junio25 = utc(2025, 6, 1);
  const Caso casos[] = {
      {"sync 60000 es nada", 60000, 0, marzo26, 0.0},
      {"sync 60001", 60001, 0, marzo26, 60.001},
      {"sync -61000", -61000, 0, marzo26, -61.0},
      {"sync gana a date", 90000, 500, marzo26, 90.0},
      {"sync nulo deja date", JsonOrdenado(), 500, marzo26, 500.0},
      {"sync texto", "61500", 0, marzo26, 61.5},
      {"sync real truncado", 61500.9, 0, marzo26, 61.5},
      {"sync texto con decimales", "61500.5", 500, marzo26, 500.0},
      {"sync letras", "abc", 500, marzo26, 500.0},
      {"date 60 es nada", JsonOrdenado(), 60, marzo26, 0.0},
      {"date sobre el tope desde 2026", JsonOrdenado(), 200000, marzo26, 0.0},
      {"date sobre el tope antes de 2026", JsonOrdenado(), 200000, junio25, 200000.0},
      {"date en el tope", JsonOrdenado(), 129600, marzo26, 129600.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    g_pc = c.pc;
    hora_chile::fijar_desfase_sync(c.sync);
    hora_chile::fijar_desfase_date(c.date);
    EXPECT_DOUBLE_EQ(hora_chile::desfase(), c.esperado);
    EXPECT_DOUBLE_EQ(hora_chile::ahora_ts(), c.pc + c.esperado);
  }
}

TEST_F(HoraChile, AnclaSobreElRelojMonotono) {
  g_pc = utc(2026, 3, 1);
  hora_chile::fijar_desfase_sync(90000);
  hora_chile::anclar(g_pc + 200000);  // never capped
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 200000);
  g_pc = g_pc + 5000;  // the wall clock is changed by hand
  g_mono = g_mono + 10;
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 200000 - 5000 + 10);
  for (const auto nada : {std::optional<double>(0.0), std::optional<double>(-5.0), std::optional<double>()}) {
    hora_chile::anclar(nada);
    EXPECT_DOUBLE_EQ(hora_chile::desfase(), 200000 - 5000 + 10);
  }
  hora_chile::soltar_ancla();
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 90.0);
}

TEST_F(HoraChile, AhoraHoyMinutosYHhmm) {
  g_pc = utc(2026, 7, 2, 3, 59, 30);  // Chile 23:59:30 of 1 July
  EXPECT_EQ(hora_chile::minutos(), 1439);
  EXPECT_EQ(hora_chile::hoy(), year{2026} / 7 / 1);
  EXPECT_EQ(hora_chile::hora().seconds(), seconds{30});
  EXPECT_EQ(texto(hora_chile::ahora()), "2026-07-01 23:59:30");
  hora_chile::fijar_desfase_date(120.0);  // the server is two minutes ahead
  EXPECT_EQ(texto(hora_chile::ahora()), "2026-07-02 00:01:30");
  EXPECT_EQ(hora_chile::minutos(), 1);
  EXPECT_EQ(hora_chile::hhmm(utc(2026, 7, 2, 11, 5)), "07:05");
  EXPECT_EQ(hora_chile::hhmm(utc(2026, 1, 2, 10, 5)), "07:05");
}

TEST_F(HoraChile, Corregir) {
  hora_chile::fijar_desfase_date(120.0);
  EXPECT_EQ(hora_chile::corregir(0.0), 0.0);
  EXPECT_EQ(hora_chile::corregir(-5.0), -5.0);
  EXPECT_EQ(hora_chile::corregir(std::optional<double>()), std::nullopt);
  EXPECT_EQ(hora_chile::corregir(1000.0), 1120.0);
  EXPECT_EQ(hora_chile::corregir(std::optional<double>(1000.0)), 1120.0);
}

TEST_F(HoraChile, DuracionDeUnEvento) {
  struct Caso {
    const char* deporte;
    const char* competencia;
    int minutos;
  };
  const Caso casos[] = {
      {"futbol", "PGA Championship", 120}, {"basquetbol", "", 150}, {"tenis", "", 240},
      {"beisbol", "", 210},                {"americano", "", 210},  {"motor", "", 150},
      {"combate", "", 300},                {"hockey", "", 150},     {"otros", "PGA Championship", 480},
      {"otros", "LIV Golf Tour", 480},     {"otros", "Serie LIV", 150}, {"otros", "Tour de France", 300},
      {"otros", "DP World Tour", 480},     {"otros", "", 150},      {"otros", "Vuelta a España", 300},
  };
  for (const auto& c : casos)
    EXPECT_EQ(hora_chile::duracion_min(c.deporte, c.competencia), c.minutos) << c.deporte << " / " << c.competencia;
  EXPECT_EQ(hora_chile::duracion_min("otros"), 150);
}

TEST_F(HoraChile, DesfaseDeDate) {
  struct Caso {
    std::optional<double> date;
    int64_t edad;
    double t0, t1;
    std::optional<double> esperado;
  };
  const Caso casos[] = {
      {1000, 0, 990.0, 992.0, 9.5},
      {1000, 30, 990.0, 992.0, 39.5},
      {1000, 0, 990.0, 1000.0, 5.5},  // an exchange of exactly 10 s
      {1000, 0, 990.0, 1000.001, std::nullopt},
      {1000, 0, 992.0, 990.0, std::nullopt},
      {1000, 3600, 990.0, 992.0, 3609.5},
      {1000, 3601, 990.0, 992.0, std::nullopt},
      {1000, -1, 990.0, 992.0, std::nullopt},
      {0, 0, 990.0, 992.0, std::nullopt},
      {-5, 0, 990.0, 992.0, std::nullopt},
      {std::nullopt, 0, 990.0, 992.0, std::nullopt},
  };
  for (const auto& c : casos) {
    const auto r = hora_chile::desfase_de_date(c.date, c.edad, c.t0, c.t1);
    ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.edad << " " << c.t1;
    if (r) {
      EXPECT_NEAR(*r, *c.esperado, 1e-6);
    }
  }
}

TEST_F(HoraChile, PersistirSoloConMovimientosDeMasDe5Segundos) {
  std::vector<double> guardados;
  hora_chile::fijar_desfase_date(70.0);
  hora_chile::instalar_persistir([&](double v) { guardados.push_back(v); });
  hora_chile::fijar_desfase_date(75.0);  // exactly 5: stays in memory
  EXPECT_TRUE(guardados.empty());
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 75.0);
  hora_chile::fijar_desfase_date(JsonOrdenado("80.5"));
  EXPECT_EQ(guardados, std::vector<double>{80.5});
  EXPECT_THROW(hora_chile::fijar_desfase_date(JsonOrdenado("abc")), std::invalid_argument);
  EXPECT_THROW(hora_chile::fijar_desfase_date(JsonOrdenado()), std::invalid_argument);
  EXPECT_THROW(hora_chile::fijar_desfase_date(JsonOrdenado(true)), std::invalid_argument);
  EXPECT_THROW(hora_chile::fijar_desfase_date(JsonOrdenado("inf")), std::invalid_argument);
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 80.5);
  hora_chile::instalar_persistir([](double) { throw std::runtime_error("disco lleno"); });
  EXPECT_NO_THROW(hora_chile::fijar_desfase_date(200.0));
  EXPECT_DOUBLE_EQ(hora_chile::desfase(), 200.0);
}

red::Respuesta respuesta(std::string url, std::optional<std::string> date, std::optional<std::string> age = {}) {
  red::Respuesta r;
  r.estado = 404;  // the status plays no part
  r.url = std::move(url);
  if (date) r.cabeceras.agregar("date", *date);
  if (age) r.cabeceras.agregar("AGE", *age);
  return r;
}

TEST_F(HoraChile, AprenderDeLasCabeceras) {
  std::vector<double> guardados;
  hora_chile::instalar_persistir([&](double v) { guardados.push_back(v); });
  // The PC clock reads 2026-06-01 12:00:00 UTC (t0 = t1); the server says 12:10:00.
  const double t = g_pc;
  const std::string fecha = "Mon, 01 Jun 2026 12:10:00 GMT";
  struct Caso {
    const char* nombre;
    red::Respuesta r;
    std::optional<double> esperado;
  };
  const Caso casos[] = {
      {"sin Age", respuesta("https://site.api.espn.com/apis/x", fecha), 600.5},
      {"Age con blancos", respuesta("https://site.api.espn.com/apis/x", fecha, " 30 "), 630.5},
      {"Age con letras", respuesta("https://site.api.espn.com/apis/x", fecha, "abc"), 600.5},
      {"Age con decimales", respuesta("https://site.api.espn.com/apis/x", fecha, "12.5"), 600.5},
      {"sufijo del back end", respuesta("https://reglas.funciones.ejemplo/f", fecha), 600.5},
      {"host en mayusculas", respuesta("https://SITE.API.ESPN.COM/x", fecha), 600.5},
      {"otra zona", respuesta("https://site.api.espn.com/x", "Mon, 01 Jun 2026 08:10:00 -0400"), 600.5},
      {"servidor IPTV", respuesta("http://iptv.ejemplo:8080/player_api.php", fecha), std::nullopt},
      {"sufijo sin punto", respuesta("https://xfunciones.ejemplo/f", fecha), std::nullopt},
      {"espn como subdominio", respuesta("https://site.api.espn.com.malo.net/x", fecha), std::nullopt},
      {"sin Date", respuesta("https://site.api.espn.com/x", std::nullopt), std::nullopt},
      {"Date vacio", respuesta("https://site.api.espn.com/x", ""), std::nullopt},
      {"Date ilegible", respuesta("https://site.api.espn.com/x", "ayer"), std::nullopt},
      {"Age de mas de una hora", respuesta("https://site.api.espn.com/x", fecha, "3601"), std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    hora_chile::soltar_ancla();
    hora_chile::fijar_desfase_date(0.0);
    guardados.clear();
    hora_chile::aprender(c.r, t, t);
    if (c.esperado) {
      EXPECT_NEAR(hora_chile::desfase(), *c.esperado, 1e-6);
      EXPECT_EQ(guardados.size(), 1u);
      // The anchor holds the offset even after the stored ones are cleared.
      hora_chile::fijar_desfase_date(0.0);
      EXPECT_NEAR(hora_chile::desfase(), *c.esperado, 1e-6);
    } else {
      EXPECT_EQ(hora_chile::desfase(), 0.0);
      EXPECT_TRUE(guardados.empty());
    }
  }
}

}  // namespace

#include "fakes/servidor_falso.h"

namespace {

TEST_F(HoraChile, AprenderDeUnServidorReal) {
  // A loopback server whose clock is 1000 s ahead of this one, through the real client.
  const auto ahora = std::chrono::system_clock::now();
  g_pc = std::chrono::duration<double>(ahora.time_since_epoch()).count();
  hora_chile::fijar_hosts_confiables("127.0.0.1", "");
  fakes::ServidorFalso servidor;
  fakes::Guion g;
  g.cabeceras.poner("Date", fakes::fecha_http(ahora + std::chrono::seconds(1000)));
  g.cabeceras.poner("Age", "20");
  g.cuerpo = "{}";
  servidor.responder("/apis/site/v2/sports/soccer/chi.1/scoreboard", g);
  red::Cliente cliente;
  const double t0 = g_pc;
  const auto r = cliente.get(servidor.url("/apis/site/v2/sports/soccer/chi.1/scoreboard"));
  hora_chile::aprender(r, t0, t0);
  EXPECT_NEAR(hora_chile::desfase(), 1020.5, 1.5);
  hora_chile::fijar_hosts_confiables("site.api.espn.com", "");
  hora_chile::soltar_ancla();
  hora_chile::fijar_desfase_date(0.0);
  hora_chile::aprender(r, t0, t0);  // no longer a trusted host
  EXPECT_EQ(hora_chile::desfase(), 0.0);
}

}  // namespace
