// The sign-in and reload work against the fake panel, without a window.
#include "catalogo/conexion.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "red/http.h"
#include "soporte/carpeta_temporal.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <filesystem>
#include <string>
#include <vector>

using fakes::Vez;
using namespace std::chrono_literals;

namespace {

struct Banco {
  explicit Banco(fakes::OpcionesXtream op = {}, xtream::Limites lim = {})
      : x(std::move(op)), ua(app::UAS[0]), cli(http, ua, lim) {}
  fakes::XtreamFalso x;
  red::Cliente http;
  app::TextoCompartido ua;
  xtream::Cliente cli;
  CarpetaTemporal cache;
  std::vector<std::string> avisos;

  // `base`: what the back end's lookup answers; the fake's address when empty.
  sesion::Conexion conectar(std::string pwd, const std::string& base = "") {
    const std::string servidor = "http://defecto.invalid:8080";
    const auto campos = sesion::leer_campos(servidor, " kuvo ", pwd);
    // The back end sends this user to the fake.
    const sesion::BuscarServidor buscar = [&](std::string_view u, std::string_view d) {
      EXPECT_EQ(u, "kuvo");
      EXPECT_EQ(d, servidor);
      return base.empty() ? x.url() : base;
    };
    return sesion::conectar(cli, campos, buscar, cache.ruta(), [&](std::string_view t) { avisos.emplace_back(t); });
  }
  // The user's sentence for a failed sign-in; "" when it succeeds.
  std::string frase(const std::string& pwd, const std::string& base = "") {
    try {
      conectar(pwd, base);
      return "";
    } catch (const std::exception& e) {
      return app::traducir_error(e);
    }
  }
  std::vector<std::string> nombres(const std::vector<ItemCatalogo>& items) const {
    std::vector<std::string> v;
    for (const auto& it : items) v.push_back(std::string(it.nombre()));
    return v;
  }
  std::vector<std::string> nombres_del_panel(fakes::Seccion s) const {
    std::vector<std::string> v;
    for (const auto& e : x.catalogo().entradas(s)) v.push_back(e.nombre);
    return v;
  }
};

TEST(Conexion, EntraYLuegoUsaLaCopia) {
  Banco b;
  const auto c = b.conectar("prueba");
  EXPECT_EQ(c.cuenta.base, b.x.url());
  EXPECT_EQ(c.cuenta.user, "kuvo");
  EXPECT_EQ(c.ui_info.at("auth"), 1);
  EXPECT_FALSE(c.de_cache);
  EXPECT_EQ(c.vivo.items->size(), b.x.catalogo().entradas(fakes::Seccion::vivo).size());
  EXPECT_EQ(c.vivo.cats.size(), b.x.catalogo().categorias(fakes::Seccion::vivo).size());
  EXPECT_EQ(b.avisos, std::vector<std::string>{"Descargando canales…"});

  // The next sign-in of the same account shows the copy at once.
  b.avisos.clear();
  b.x.borrar_peticiones();
  const auto d = b.conectar("prueba");
  EXPECT_TRUE(d.de_cache);
  EXPECT_EQ(*d.vivo.items, *c.vivo.items);
  EXPECT_TRUE(b.avisos.empty());
  ASSERT_EQ(b.x.peticiones().size(), 1u);  // the account answer only
  EXPECT_EQ(b.x.peticiones()[0].clave, "");
}

TEST(Conexion, Rechazos) {
  Banco b;
  const auto frase = [&](const std::string& pwd) {
    try {
      b.conectar(pwd);
      return std::string();
    } catch (const std::exception& e) {
      return app::traducir_error(e);
    }
  };
  EXPECT_EQ(frase("mala"), "Usuario o contraseña incorrectos.");
  // Nothing was downloaded for a refused account.
  for (const auto& p : b.x.peticiones()) EXPECT_EQ(p.clave, "");

  b.x.programar("get_live_streams", {.cuerpo = "<html>mantención</html>", .tipo = "text/html"});
  EXPECT_EQ(frase("prueba"), "El servidor no devolvió datos válidos.");
  b.x.programar("get_live_categories", {.estado = 502});
  EXPECT_EQ(frase("prueba"), "El servidor tiene problemas (error 502).");
  // An error object or any other shape instead of a list is a failure, never an empty section.
  for (const char* otra : {R"({"error": "sin permiso"})", R"({"user_info": {"auth": 0}})", "7", "null", "\"[]\""}) {
    b.x.programar("get_live_streams", {.cuerpo = otra});
    EXPECT_EQ(frase("prueba"), "El servidor no devolvió datos válidos.") << otra;
  }
  b.x.programar("get_live_streams", {.cuerpo = "[]"});
  EXPECT_TRUE(b.conectar("prueba").vivo.items->empty());
}

TEST(Conexion, UnNombreCortadoNoCuestaLaRespuesta) {
  // Half an emoji, a lone low half or a bad escape in one category name, or in the account
  // answer: the sign-in goes on with every channel, that escape read as U+FFFD.
  fakes::OpcionesXtream op;
  op.catalogo.canales = 100;
  Banco b(op);
  for (const char* malo : {R"(\ud83d)", R"(\udc00)", R"(\x41)"}) {
    SCOPED_TRACE(malo);
    for (const auto& e : std::filesystem::directory_iterator(b.cache.ruta())) std::filesystem::remove_all(e.path());
    b.x.programar("get_live_categories", {.cuerpo = std::string(R"([{"category_id": "1", "category_name": "Deportes )") + malo +
                                                    R"( cortado"}, {"category_id": "2", "category_name": "Cine"}])"});
    const auto c = b.conectar("prueba");
    EXPECT_FALSE(c.de_cache);
    ASSERT_TRUE(c.vivo.cats.is_array());
    EXPECT_TRUE(c.vivo.cats[0].value("category_name", "").starts_with("Deportes \uFFFD")) << c.vivo.cats.dump();
    EXPECT_EQ(c.vivo.cats[1].value("category_name", ""), "Cine");
    EXPECT_EQ(c.vivo.items->size(), 100u);
  }
}

TEST(Conexion, DireccionesDelServidor) {
  Banco b;
  for (const std::string& mala : std::vector<std::string>{"127.0.0.1:" + std::to_string(b.x.puerto()), "ftp://127.0.0.1/",
                                 "http://kuvo:clave@127.0.0.1/", "javascript:alert(1)"}) {
    EXPECT_EQ(b.frase("prueba", mala), "La dirección del servidor no es válida.") << mala;
  }
  EXPECT_TRUE(b.x.peticiones().empty()) << "nada sale hacia una dirección inválida";
  // A final "/" is dropped once, so that addresses continue the base with one "/".
  const auto c = b.conectar("prueba", b.x.url() + "/");
  EXPECT_EQ(c.cuenta.base, b.x.url());
  EXPECT_EQ(b.x.peticiones().front().ruta, "/player_api.php");
}

TEST(Conexion, ServidorQueGoteaTerminaEnSuPlazo) {
  // Headers, then a byte every 200 ms: the read limit never fires, the deadline does.
  xtream::Limites lim;
  lim.plazo_json = 1500ms;
  Banco b({}, lim);
  b.x.programar("", {.cuerpo = std::string(100, ' ') + "{}", .trozo = 1, .pausa = 200ms});
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(b.frase("prueba"), "El servidor tardó demasiado en responder.");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  // The lists have their own, longer deadline.
  lim = {};
  lim.plazo_texto = 1500ms;
  Banco c({}, lim);
  c.x.programar("get_live_streams", {.cuerpo = std::string(100, ' ') + "[]", .trozo = 1, .pausa = 200ms});
  EXPECT_EQ(c.frase("prueba"), "El servidor tardó demasiado en responder.");
  EXPECT_GE(xtream::Limites{}.plazo_texto, 4 * xtream::Limites{}.plazo_json);
  // A list that brings nothing but blanks is given up well before its deadline, in the same words.
  lim = {};
  lim.avance_texto = 1s;
  Banco d({}, lim);
  d.x.programar("get_live_streams", {.cuerpo = "[" + std::string(600, ' ') + "]", .trozo = 1, .pausa = 100ms});
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_EQ(d.frase("prueba"), "El servidor tardó demasiado en responder.");
  EXPECT_LT(std::chrono::steady_clock::now() - t1, 20s) << "sixty seconds of blanks";
  EXPECT_EQ(xtream::Limites{}.avance_texto, 30s);
  // Real bytes, ten a second: slower than the least pace, given up after a stretch or two
  // rather than at the list's deadline.
  lim = {};
  lim.tramo_texto = 1s;
  Banco e({}, lim);
  std::string lenta = "[";
  for (int i = 0; i < 400; ++i) lenta += "1,";
  e.x.programar("get_live_streams", {.cuerpo = lenta + "1]", .trozo = 1, .pausa = 100ms});
  const auto t2 = std::chrono::steady_clock::now();
  EXPECT_EQ(e.frase("prueba"), "El servidor tardó demasiado en responder.");
  EXPECT_LT(std::chrono::steady_clock::now() - t2, 20s) << "eighty seconds of a byte each tenth";
  EXPECT_EQ(xtream::Limites{}.tramo_texto, 30s);
  EXPECT_GE(xtream::Limites{}.ritmo_texto, 1024u);
}

TEST(Conexion, ListasComoLasMandanLosPanelesReales) {
  // The generated catalogue mixes ids as numbers and texts, nulls, missing fields and names in
  // Latin-1: every entry arrives, under its name and its id in one form.
  fakes::OpcionesXtream op;
  op.catalogo = {400, 10, 10, 5};
  Banco b(op);
  const auto c = b.conectar("prueba");
  EXPECT_EQ(b.nombres(*c.vivo.items), b.nombres_del_panel(fakes::Seccion::vivo));
  int latin1 = 0;
  for (std::size_t i = 0; i < c.vivo.items->size(); ++i) {
    const auto& e = b.x.catalogo().entradas(fakes::Seccion::vivo)[i];
    EXPECT_EQ((*c.vivo.items)[i].id(), std::to_string(e.id));
    const bool ascii = std::all_of(e.nombre.begin(), e.nombre.end(), [](char ch) { return ch >= 0; });
    latin1 += (e.rareza & 2) && !ascii;
  }
  EXPECT_GT(latin1, 0) << "el catálogo trae nombres en Latin-1";

  // One Latin-1 byte in a list costs nothing: the name reads as it was meant.
  b.x.programar("get_vod_streams", {.cuerpo = "[{\"stream_id\":1,\"name\":\"Espa\xf1" "a TV\"},{\"stream_id\":2,"
                                              "\"name\":\"Cine\"}]"});
  b.x.programar("get_vod_categories", {.cuerpo = "[{\"category_id\":\"1\",\"category_name\":\"Espa\xf1" "a\"}]"});
  const auto vod = sesion::descargar(b.cli, c.cuenta, "vod", b.cache.ruta(), {});
  EXPECT_EQ(b.nombres(*vod.items), (std::vector<std::string>{"España TV", "Cine"}));
  EXPECT_EQ(vod.cats.at(0).at("category_name"), "España");

  // Ids: numbers and digit texts in one form; unusable ids drop their entry only.
  b.x.programar("get_live_streams", {.cuerpo = R"([{"stream_id": 12.0, "name": "a"}, {"stream_id": " 13 ", "name": "b"},
      {"stream_id": true, "name": "c"}, {"stream_id": {"id": 1}, "name": "d"}, {"stream_id": [1], "name": "e"},
      {"stream_id": "abc", "name": "f"}, {"stream_id": 1.5, "name": "g"}, {"stream_id": -4, "name": "h"},
      {"stream_id": "007", "name": "i"}, {"stream_id": null, "name": "j"}, {"name": "k"}, 5,
      {"stream_id": "99999999999999999999", "name": "l"}])"});
  const auto vivo = sesion::descargar(b.cli, c.cuenta, "live", b.cache.ruta(), {});
  std::vector<std::string> ids;
  for (const auto& it : *vivo.items) ids.push_back(std::string(it.id()) + ":" + std::string(it.nombre()));
  EXPECT_EQ(ids, (std::vector<std::string>{"12:a", "13:b", "7:i"}));
}

TEST(Conexion, ListaComoMapaPorIndice) {
  fakes::OpcionesXtream op;
  op.listas_con_claves = true;
  Banco b(op);
  const auto c = b.conectar("prueba");
  EXPECT_EQ(b.nombres(*c.vivo.items), b.nombres_del_panel(fakes::Seccion::vivo));
  const auto r = sesion::recargar(b.cli, c.cuenta, b.cache.ruta(), {});
  ASSERT_TRUE(r.contains(::Seccion::series));
  EXPECT_EQ(b.nombres(*r.at(::Seccion::series).items), b.nombres_del_panel(fakes::Seccion::series));
}

TEST(Conexion, ClaveIncorrectaConEstado401) {
  // The panel's own refusal in the body of a 401: said once, without trying other agents.
  fakes::OpcionesXtream op;
  op.estado_rechazo = 401;
  Banco b(op);
  EXPECT_EQ(b.frase("mala"), "Usuario o contraseña incorrectos.");
  EXPECT_EQ(b.x.peticiones().size(), 1u);
}

TEST(Conexion, ContrasenaConSignosEntraYReproduce) {
  fakes::OpcionesXtream op;
  op.cuenta.clave = "a+b/c%d&e f";
  op.catalogo = {6, 6, 3, 1};
  Banco b(op);
  const auto c = b.conectar(op.cuenta.clave);
  EXPECT_EQ(c.vivo.items->size(), 6u);
  const auto r = sesion::recargar(b.cli, c.cuenta, b.cache.ruta(), {});
  ASSERT_TRUE(r.contains(::Seccion::peliculas));
  ASSERT_EQ(r.at(::Seccion::peliculas).items->size(), 6u);

  // Opening: the stream addresses the program builds answer 200 with media.
  const auto abrir = [&](const std::string& url, std::size_t cuantos) {
    red::Peticion p;
    p.url = url;
    p.opciones.tope = 0;
    std::string datos;
    const auto resp = b.http.flujo(p, [&](std::string_view t) {
      datos.append(t);
      return datos.size() < cuantos;
    });
    EXPECT_EQ(resp.estado, 200) << url;
    return datos;
  };
  const std::string vivo = abrir(xtream::url_flujo(c.cuenta, "live", (*c.vivo.items)[0].id(), "ts"), 188 * 10);
  ASSERT_GE(vivo.size(), 188u * 10);
  EXPECT_EQ(vivo[0], 0x47) << "paquetes MPEG-TS";
  const auto& peli = (*r.at(::Seccion::peliculas).items)[0];
  const std::string film = abrir(xtream::url_flujo(c.cuenta, "movie", peli.id(), peli.extension()), 1 << 30);
  EXPECT_TRUE(film.find(peli.extension() == "mkv" ? "\x1A\x45\xDF\xA3" : "ftyp") < 16) << peli.extension();
  // HLS: the playlist's segment addresses carry the account encoded, and answer too.
  const std::string lista = abrir(xtream::url_flujo(c.cuenta, "live", (*c.vivo.items)[0].id(), "m3u8"), 1 << 20);
  const auto seg = lista.find("/hlsr/");
  ASSERT_NE(seg, std::string::npos) << lista;
  EXPECT_NE(lista.find("a%2Bb%2Fc%25d%26e%20f"), std::string::npos) << lista;
  const std::string primero = lista.substr(seg, lista.find('\n', seg) - seg);
  EXPECT_EQ(abrir(b.x.url() + primero, 188)[0], 0x47);
}

TEST(Conexion, RecargaConFallos) {
  Banco b;
  const xtream::Cuenta cuenta{b.x.url(), "kuvo", "prueba"};
  b.x.programar("get_vod_streams", {.estado = 500}, Vez::siempre);
  auto r = sesion::recargar(b.cli, cuenta, b.cache.ruta(), [] { return true; });
  EXPECT_TRUE(r.contains(::Seccion::vivo));
  EXPECT_FALSE(r.contains(::Seccion::peliculas));
  ASSERT_TRUE(r.contains(::Seccion::series));
  EXPECT_EQ(r[::Seccion::series].items->size(), b.x.catalogo().entradas(fakes::Seccion::series).size());

  // Another user name by the time the lists arrive: nothing is written to the cache.
  CarpetaTemporal otra;
  sesion::recargar(b.cli, cuenta, otra.ruta(), [] { return false; });
  EXPECT_TRUE(std::filesystem::is_empty(otra.ruta()));
}

}  // namespace

// A lookup that the sign-in stopped waiting for answers the configured server; by the time that
// server fails, a later lookup may name the account's real one, which is then tried once.
TEST(Conexion, UnServidorQueFallaCedeAlQueLaBusquedaNombroDespues) {
  Banco b;
  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
  struct Caso {
    const char* nombre;
    bool despues_el_panel;  // the second lookup names the fake panel
    std::string pwd;
    std::string frase;      // "" when it enters
    int busquedas;
  };
  const Caso casos[] = {
      {"entra en el que se nombró después", true, "prueba", "", 2},
      {"la cuenta rechazada allí se dice", true, "mala", "Usuario o contraseña incorrectos.", 2},
      {"sin otro servidor, el fallo queda", false, "prueba", "*", 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    int busquedas = 0;
    const sesion::BuscarServidor buscar = [&](std::string_view, std::string_view) {
      ++busquedas;
      return busquedas > 1 && c.despues_el_panel ? b.x.url() : cerrado;
    };
    const auto campos = sesion::leer_campos(cerrado, "kuvo", c.pwd);
    std::string frase;
    try {
      const auto cx = sesion::conectar(b.cli, campos, buscar, b.cache.ruta(), {});
      EXPECT_EQ(cx.cuenta.base, b.x.url());
    } catch (const std::exception& e) {
      frase = app::traducir_error(e);
    }
    if (std::string(c.frase) == "*") EXPECT_FALSE(frase.empty());
    else EXPECT_EQ(frase, c.frase);
    EXPECT_EQ(busquedas, c.busquedas);
  }
}
