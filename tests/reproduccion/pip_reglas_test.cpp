#include "reproduccion/pip_reglas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pr = pip_reglas;
using pr::Json;

namespace {

Json cuenta(Json max, Json activas = nullptr) {
  Json ui = Json::object();
  if (!max.is_discarded()) ui["max_connections"] = max;
  if (!activas.is_null()) ui["active_cons"] = activas;
  return ui;
}

}  // namespace

TEST(PipReglas, ConexionesLibresDelRecuadro) {
  struct Caso {
    Json ui;
    int propias;
    int64_t libres;
  } casos[] = {
      {cuenta("1", "1"), 1, 0},
      {cuenta("2", "1"), 1, 1},
      {cuenta("2", "2"), 1, 0},
      {cuenta("3", "1"), 2, 1},  // the current item and a cast through the bridge
      {cuenta("2", "1"), 2, 0},
      {cuenta(0), 1, 0},      // the number 0 counts as 1
      {cuenta(""), 0, 1},     // so does an empty text
      {cuenta(nullptr), 0, 1},
      {Json::object(), 0, 1},  // and a missing one
      {cuenta("0"), 0, 0},    // the text "0" is 0
      {cuenta("1.5"), 0, 0},  // no whole number: none free at once
      {cuenta("cuatro"), 0, 0},
      {cuenta(" 4 ", "x"), 1, 3},  // blanks allowed; an unreadable count is 0
      {cuenta(4.9, 1), 1, 3},     // a number is cut to its whole part
      {cuenta("4", "3"), 1, 1},   // the provider's stale count wins when larger
      {cuenta("4", "0"), 3, 1},   // our own streams win when larger
      {cuenta("1", "3"), 1, -2},  // no lower bound
      {cuenta("-9223372036854775808", "9223372036854775807"), 1, -(int64_t{1} << 41)},  // held, no overflow
  };
  for (const auto& c : casos)
    EXPECT_EQ(pr::conexiones_libres(c.ui, c.propias), c.libres) << c.ui.dump() << " propias " << c.propias;
}

TEST(PipReglas, TextoSinConexionConPlural) {
  const std::string cola = " a la vez y ya está en uso.\n\nCada canal ocupa una conexión: para ver dos necesitas una "
                           "cuenta con 2 o más.";
  struct Caso {
    Json ui;
    std::string principio;
  } casos[] = {
      {cuenta("1"), "Tu cuenta permite 1 conexión"},
      {cuenta(1), "Tu cuenta permite 1 conexión"},
      {Json::object(), "Tu cuenta permite 1 conexión"},
      {cuenta(0), "Tu cuenta permite 1 conexión"},
      {cuenta("2"), "Tu cuenta permite 2 conexiones"},
      {cuenta("0"), "Tu cuenta permite 0 conexiones"},
      {cuenta("1.5"), "Tu cuenta permite 1.5 conexiones"},  // shown as stored
      {cuenta(" 1"), "Tu cuenta permite  1 conexiones"},
  };
  for (const auto& c : casos) EXPECT_EQ(pr::texto_sin_conexion(c.ui), c.principio + cola) << c.ui.dump();
}

TEST(PipReglas, MultivistaMaximoCeldasYLibres) {
  struct Caso {
    Json ui;
    int64_t maximo;
    int n;
  } casos[] = {
      {Json::object(), 1, 2}, {cuenta(nullptr), 1, 2}, {cuenta(""), 1, 2}, {cuenta(0), 1, 2},
      {cuenta("0"), 0, 2},    {cuenta("1"), 1, 2},     {cuenta("x"), 1, 2}, {cuenta("2"), 2, 2},
      {cuenta("3"), 3, 3},    {cuenta(" 4 "), 4, 4},   {cuenta("10"), 10, 4}, {cuenta(3.7), 3, 3},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(pr::maximo_multivista(c.ui), c.maximo) << c.ui.dump();
    EXPECT_EQ(pr::celdas(pr::maximo_multivista(c.ui)), c.n) << c.ui.dump();
  }

  struct Libre {
    Json ui;
    int64_t maximo;
    int propias;
    int64_t mx, uso, libres;
  } libres[] = {
      {cuenta("4", "2"), 4, 1, 4, 2, 3},  // our own stream counts as free
      {cuenta("2", "2"), 2, 1, 2, 2, 1},
      {cuenta("4", "0"), 4, 3, 4, 0, 4},  // other devices' use is never negative
      {cuenta("3"), 3, 1, 3, 0, 3},       // no count: 0 in use
      {cuenta("x", "1"), 2, 1, 2, 0, 2},  // unreadable: the stored maximum, none in use
      {cuenta("4", "x"), 3, 0, 3, 0, 3},
      {Json::object(), 2, 0, 1, 0, 1},
  };
  for (const auto& c : libres) {
    const auto l = pr::libres_multivista(c.ui, c.maximo, c.propias);
    EXPECT_EQ(l.mx, c.mx) << c.ui.dump();
    EXPECT_EQ(l.uso, c.uso) << c.ui.dump();
    EXPECT_EQ(l.libres, c.libres) << c.ui.dump();
  }
  EXPECT_EQ(pr::texto_pocas_libres({2, 2, 1}),
            "Tu cuenta tiene 2 de 2 conexiones en uso (otros equipos).\n\nPara la multivista necesitas 2 libres: "
            "cierra el canal en otro equipo e inténtalo de nuevo.");
  EXPECT_EQ(pr::texto_relleno(3), "Tu cuenta permite 3 canales a la vez");
}

TEST(PipReglas, CuentaLlenaTrasDetener) {
  struct Caso {
    Json ui;
    bool llena;
  } casos[] = {
      {cuenta("2", "2"), true}, {cuenta("2", "3"), true}, {cuenta("2", "1"), false},
      {cuenta("0", "5"), false},  // no limit is never full
      {Json::object(), false},    {cuenta("x", "5"), false}, {cuenta("2", "x"), false},
  };
  for (const auto& c : casos) EXPECT_EQ(pr::cuenta_llena(c.ui), c.llena) << c.ui.dump();
}

TEST(PipReglas, FlechasYEsquinas) {
  const char* tabla[][5] = {
      {"se", "sw", "se", "ne", "se"},
      {"sw", "sw", "se", "nw", "sw"},
      {"ne", "nw", "ne", "ne", "se"},
      {"nw", "nw", "ne", "nw", "sw"},
  };
  const char* flechas[] = {"left", "right", "up", "down"};
  for (const auto& fila : tabla)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(pr::esquina_flecha(fila[0], pr::direccion(flechas[j])), fila[j + 1]) << fila[0] << " " << flechas[j];
  EXPECT_EQ(pr::esquina_flecha("se", "otra"), "se");
  EXPECT_EQ(pr::direccion("space"), "");

  struct Centro {
    double cx, cy;
    const char* esquina;
  } centros[] = {
      {100, 300, "sw"},  // left of the middle and below it
      {400, 300, "se"}, {400, 100, "ne"}, {100, 100, "nw"},
      {320, 240, "nw"},  // exactly on both middle lines: top and left
      {320.5, 240.5, "se"},
  };
  for (const auto& c : centros) EXPECT_EQ(pr::esquina_de_centro(c.cx, c.cy, 640, 480), c.esquina) << c.cx << "," << c.cy;

  for (auto [v, e] : std::vector<std::pair<Json, std::string>>{
           {"nw", "nw"}, {"sw", "sw"}, {"centro", "se"}, {nullptr, "se"}, {3, "se"}})
    EXPECT_EQ(pr::esquina_guardada(v), e) << v.dump();
}

TEST(PipReglas, PasosDeTamanoAcotados) {
  struct Mostrado {
    Json v;
    double t;
  } mostrados[] = {{nullptr, 0.32}, {0.1, 0.2}, {0.9, 0.5}, {"0.4", 0.4}, {"grande", 0.32}, {0.45, 0.45}};
  for (const auto& c : mostrados) EXPECT_DOUBLE_EQ(pr::tam_mostrado(c.v), c.t) << c.v.dump();

  struct Rueda {
    Json v;
    long n;
    double t;
  } ruedas[] = {{0.32, 3, 0.44}, {0.48, 1, 0.5}, {0.5, 1, 0.5}, {0.32, -3, 0.2},
                {0.32, -1, 0.28}, {nullptr, 1, 0.36}, {0.1, 1, 0.2}, {0.32, 0, 0.32}};
  for (const auto& c : ruedas) EXPECT_DOUBLE_EQ(pr::tam_rueda(c.v, c.n), c.t) << c.v.dump() << " n " << c.n;

  // Three plus keys from 0.32, then the floor.
  Json t = 0.32;
  for (double esperado : {0.38, 0.44, 0.5, 0.5}) {
    t = pr::tam_tecla(t, +1);
    EXPECT_DOUBLE_EQ(t.get<double>(), esperado);
  }
  EXPECT_DOUBLE_EQ(pr::tam_tecla(0.24, -1), 0.2);
  EXPECT_DOUBLE_EQ(pr::tam_tecla(0.2, -1), 0.2);
  EXPECT_DOUBLE_EQ(pr::tam_tecla(0.1, +1), 0.16);  // capped on its own side only
}

TEST(PipReglas, CeldaEscuchadaTrasQuitarYFilasDelPanel) {
  struct Caso {
    std::vector<bool> con_canal;  // after the removal
    int audio, quitada, despues;
  } casos[] = {
      {{false, true, false, true}, 0, 0, 1},  // the heard one goes: the lowest with a channel
      {{true, false, true, true}, 0, 1, 0},   // another one goes: the heard stays
      {{false, false, true, false}, 3, 3, 2},
      {{false, false}, 1, 1, 0},  // none left
  };
  for (const auto& c : casos) EXPECT_EQ(pr::audio_tras_quitar(c.con_canal, c.audio, c.quitada), c.despues);

  using F = pr::FilaCelda;
  EXPECT_EQ(pr::filas_celda(false, 2), (std::vector<F>{F::elegir, F::separador, F::salir}));
  EXPECT_EQ(pr::filas_celda(true, 1), (std::vector<F>{F::cambiar, F::grande, F::separador, F::salir}));
  EXPECT_EQ(pr::filas_celda(true, 2), (std::vector<F>{F::cambiar, F::grande, F::quitar, F::separador, F::salir}));
}
