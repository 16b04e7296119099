// The updater: which announcements count, the installer's download against a loopback HTTPS
// server, the private copy that is started, and the clean-up of the installer folder.
#include "servicio/actualizador.h"

#include "fakes/anuncio_falso.h"
#include "fakes/servidor_falso.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "texto/base64.h"
#include "texto/hex.h"

#include <openssl/sha.h>

#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using actualizador::ActError;
using actualizador::InfoActualizacion;
using Json = nlohmann::ordered_json;

namespace {

constexpr double AHORA = 1'800'000'000;
const std::string SHA = std::string(64, 'a');

Json carga(const std::string& version = "2.26.0") {
  return {{"t", "act"}, {"version", version}, {"url", "https://descargas.example/k.exe"},
          {"sha256", SHA},  {"tamano", 1000},   {"vence", static_cast<long long>(AHORA) + 3600}};
}

// The payload's text with one member replaced, or taken out when `valor` is discarded.
Json con(Json c, const std::string& clave, const Json& valor) {
  if (valor.is_discarded())
    c.erase(clave);
  else
    c[clave] = valor;
  return c;
}

const Json QUITAR = Json(Json::value_t::discarded);

TEST(Anuncio, QueAnunciosCuentan) {
  fakes::Firmante f, otra;
  const std::string clave = f.clave_publica();
  const auto revisar = [&](const Json& act, std::string_view actual = "") {
    return actualizador::revisar(act, clave, AHORA, actual);
  };
  const auto firmado = [&](const Json& c) { return f.anuncio(c); };

  // A payload byte changed after signing.
  const std::string buena = f.firmar(carga().dump());
  std::string datos = *actualizador::b64d(buena.substr(0, buena.find('.')));
  datos[datos.find("2.26.0")] = '3';
  const std::string alterada = texto::codificar_base64(datos, texto::Alfabeto::url, false) + buena.substr(buena.find('.'));

  struct Caso {
    const char* que;
    Json act;
    std::optional<std::string> version;  // nullopt: refused
    std::string actual = "";
  };
  const std::vector<Caso> casos = {
      {"correcto", firmado(carga()), "2.26.0"},
      {"no es un objeto", Json::array({buena}), std::nullopt},
      {"sin firma", Json::object(), std::nullopt},
      {"firma sin punto", {{"firma", "abc"}}, std::nullopt},
      {"firma con dos puntos", {{"firma", buena + ".x"}}, std::nullopt},
      {"firma que no es texto", {{"firma", 5}}, std::nullopt},
      {"byte cambiado", {{"firma", alterada}}, std::nullopt},
      {"otra clave", otra.anuncio(carga()), std::nullopt},
      {"firma de otra carga", {{"firma", buena.substr(0, buena.find('.')) + f.firmar("x").substr(f.firmar("x").find('.'))}},
       std::nullopt},
      {"t de otra clase", firmado(con(carga(), "t", "otra")), std::nullopt},
      {"sin t", firmado(con(carga(), "t", QUITAR)), std::nullopt},
      {"carga que no es JSON", {{"firma", f.firmar("{no")}}, std::nullopt},
      {"http", firmado(con(carga(), "url", "http://descargas.example/k.exe")), std::nullopt},
      {"HTTPS en mayúsculas", firmado(con(carga(), "url", "HTTPS://descargas.example/k.exe")), std::nullopt},
      {"sha de 63", firmado(con(carga(), "sha256", std::string(63, 'a'))), std::nullopt},
      {"sha de 65", firmado(con(carga(), "sha256", std::string(65, 'a'))), std::nullopt},
      {"tamaño 0", firmado(con(carga(), "tamano", 0)), std::nullopt},
      {"tamaño -5", firmado(con(carga(), "tamano", -5)), std::nullopt},
      {"tamaño 524288001", firmado(con(carga(), "tamano", 524'288'001)), std::nullopt},
      {"tamaño 1.0", firmado(con(carga(), "tamano", 1.0)), std::nullopt},
      {"tamaño en texto", firmado(con(carga(), "tamano", "1000")), std::nullopt},
      {"tamaño enorme", firmado(con(carga(), "tamano", 18'446'744'073'709'551'615ull)), std::nullopt},
      {"tamaño 1", firmado(con(carga(), "tamano", 1)), "2.26.0"},
      {"tamaño 524288000", firmado(con(carga(), "tamano", 524'288'000)), "2.26.0"},
      {"vencido", firmado(con(carga(), "vence", static_cast<long long>(AHORA) - 1)), std::nullopt},
      {"vence ahora", firmado(con(carga(), "vence", static_cast<long long>(AHORA))), std::nullopt},
      {"sin vencimiento", firmado(con(carga(), "vence", QUITAR)), std::nullopt},
      {"2.26", firmado(carga("2.26")), "2.26"},
      {"2.25.3", firmado(carga("2.25.3")), "2.25.3"},
      {"2.25.10", firmado(carga("2.25.10")), "2.25.10"},
      {"2.25.2", firmado(carga("2.25.2")), std::nullopt},
      {"2.25.2.0", firmado(carga("2.25.2.0")), std::nullopt},
      {"2.25.1", firmado(carga("2.25.1")), std::nullopt},
      {"2", firmado(carga("2")), std::nullopt},
      {"2.26-beta", firmado(carga("2.26-beta")), std::nullopt},
      {"2.26b", firmado(carga("2.26b")), std::nullopt},
      {"12345.1", firmado(carga("12345.1")), std::nullopt},
      {"2.25.2.1.1", firmado(carga("2.25.2.1.1")), std::nullopt},
      {"2.26 con salto de línea", firmado(carga("2.26\n")), std::nullopt},
      {"cifras árabes", firmado(carga("2.\u0662\u0666")), std::nullopt},
      {"2.26 sobre 2.30", firmado(carga("2.26")), std::nullopt, "2.30"},
  };
  for (const auto& c : casos) {
    const auto r = revisar(c.act, c.actual);
    ASSERT_EQ(r.has_value(), c.version.has_value()) << c.que;
    if (r) {
      EXPECT_EQ(r->version, *c.version) << c.que;
    }
  }
  EXPECT_FALSE(actualizador::revisar(firmado(carga()), "no es base64!", AHORA)) << "una clave ilegible";
  EXPECT_FALSE(actualizador::revisar(firmado(carga()), texto::codificar_base64(std::string(31, 'k')), AHORA));
}

// Only the signed payload says whether the update is mandatory; the unsigned notes come back
// as text, cut to 2,000 characters.
TEST(Anuncio, ObligatoriaYNotas) {
  fakes::Firmante f;
  const auto revisar = [&](const Json& act) { return actualizador::revisar(act, f.clave_publica(), AHORA); };
  struct Caso {
    const char* que;
    Json carga_obligatoria;  // discarded: absent
    Json extra;
    bool obligatoria;
    std::string notas;
  };
  const std::string largas(5000, 'n');
  const std::vector<Caso> casos = {
      {"nada", QUITAR, Json::object(), false, ""},
      {"sin firmar no cuenta", QUITAR, {{"obligatoria", true}, {"notas", "Arreglos"}}, false, "Arreglos"},
      {"firmada", true, {{"obligatoria", false}}, true, ""},
      {"texto no vacío firmado", "si", Json::object(), true, ""},
      {"cero firmado", 0, Json::object(), false, ""},
      {"notas largas", QUITAR, {{"notas", largas}}, false, largas.substr(0, 2000)},
      {"notas nulas", QUITAR, {{"notas", nullptr}}, false, ""},
      {"notas en lista", QUITAR, {{"notas", Json::array({"a"})}}, false, R"(["a"])"},
  };
  for (const auto& c : casos) {
    const auto r = revisar(f.anuncio(con(carga(), "obligatoria", c.carga_obligatoria), c.extra));
    ASSERT_TRUE(r) << c.que;
    EXPECT_EQ(r->obligatoria, c.obligatoria) << c.que;
    EXPECT_EQ(r->notas, c.notas) << c.que;
  }
  const auto r = revisar(f.anuncio(con(carga(), "sha256", std::string(64, 'F'))));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sha256, std::string(64, 'f'));
  EXPECT_EQ(r->url, "https://descargas.example/k.exe");
  EXPECT_EQ(r->tamano, 1000);
  // Accented notes are cut between characters, never inside one.
  const auto acentos = revisar(f.anuncio(carga(), {{"notas", std::string(3000, 'a') + "é"}}));
  EXPECT_EQ(acentos->notas.size(), 2000u);
  const auto solo = revisar(f.anuncio(carga(), {{"notas", std::string(1999, 'a') + "éé"}}));
  EXPECT_EQ(solo->notas, std::string(1999, 'a') + "é");
}

TEST(Anuncio, VersionesComparables) {
  using V = std::vector<std::int64_t>;
  struct Caso {
    std::string texto;
    V sale;
  };
  for (const auto& c : std::vector<Caso>{{"2.18.7", {2, 18, 7}},
                                         {"2.18", {2, 18}},
                                         {"2.18.0", {2, 18}},
                                         {" 2.18.7-beta ", {2, 18, 7}},
                                         {"x.3", {0, 3}},
                                         {"", {}},
                                         {"0.0", {}},
                                         {"99999999999999999999.1", {1'000'000'000'000'000, 1}}})
    EXPECT_EQ(actualizador::partes_version(c.texto), c.sale) << c.texto;
  EXPECT_GT(actualizador::partes_version("2.25.10"), actualizador::partes_version("2.25.9"));
  EXPECT_GT(actualizador::partes_version("2.26"), actualizador::partes_version("2.25.2"));
  EXPECT_FALSE(actualizador::partes_version("2.25.2.0") > actualizador::partes_version("2.25.2"));
}

TEST(Avance, MegasComoSeMuestran) {
  struct Caso {
    std::int64_t bytes;
    const char* texto;
  };
  for (const Caso& c : {Caso{13'107'200, "12,5"}, Caso{0, "0,0"}, Caso{1'048'575, "1,0"}, Caso{52'428, "0,0"},
                        Caso{157'286'400, "150,0"}})
    EXPECT_EQ(actualizador::megas(c.bytes), c.texto) << c.bytes;
}

TEST(Anuncio, NotasComoSeMuestran) {
  InfoActualizacion i;
  i.notas = "  uno \n\n\t\ndos\r\ntres\n4\n5\n6\n7\n8\n9\n10\n11\n12";
  EXPECT_EQ(actualizador::notas_texto(i), "• uno\n• dos\n• tres\n• 4\n• 5\n• 6\n• 7\n• 8");
  i.notas = "";
  EXPECT_EQ(actualizador::notas_texto(i), "");
  i.notas = std::string(2000, 'x');
  EXPECT_EQ(actualizador::notas_texto(i), "• " + std::string(900 - 2, 'x'));
}

std::string sha256(std::string_view d) {
  unsigned char r[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(d.data()), d.size(), r);
  return texto::hex(r, sizeof r);
}

void escribir(const fs::path& p, std::string_view d) {
  std::ofstream o(p, std::ios::binary);
  o << d;
}

// The folder's names, sorted.
std::vector<std::string> nombres(const fs::path& c) {
  std::vector<std::string> r;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(c, ec)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

class Descarga : public ::testing::Test {
 protected:
  Descarga() : srv(fakes::ServidorFalso::Modo::https) {
    for (int i = 0; i < 300'000; ++i) cuerpo += static_cast<char>('a' + i * 7 % 26);
    info.version = "2.26.0";
    info.url = srv.url("/k.exe");
    info.sha256 = sha256(cuerpo);
    info.tamano = static_cast<std::int64_t>(cuerpo.size());
    op.carpeta = dir / "actualizaciones";
    op.bundle = srv.ca_pem();
    op.libre = [this](const fs::path&) { return libre; };
  }
  fs::path ruta() const { return op.carpeta / "KuvoTV-Setup-2.26.0.sh"; }
  std::size_t pedidos(const std::string& r) const {
    std::size_t n = 0;
    for (const auto& p : srv.peticiones()) n += p.ruta == r;
    return n;
  }

  fakes::ServidorFalso srv;
  CarpetaTemporal dir;
  std::string cuerpo;
  InfoActualizacion info;
  actualizador::Opciones op;
  std::optional<std::uint64_t> libre = 1ull << 40;
};

TEST_F(Descarga, FallosNoDejanArchivoParcial) {
  struct Caso {
    const char* que;
    std::function<void()> preparar;
    std::string mensaje;  // "" when it succeeds
  };
  std::string cambiado = cuerpo;
  cambiado[1234] ^= 1;
  const auto responder = [this](std::string c, fakes::Guion g = {}) {
    g.cuerpo = std::move(c);
    srv.responder("/k.exe", g);
  };
  const std::vector<Caso> casos = {
      {"un byte de más", [&] { responder(cuerpo + "x"); }, "El archivo descargado no coincide (tamaño)."},
      {"un byte de menos", [&] { responder(cuerpo.substr(1)); },
       "El archivo descargado no coincide con la versión publicada. No se instalará."},
      {"un byte cambiado", [&] { responder(cambiado); },
       "El archivo descargado no coincide con la versión publicada. No se instalará."},
      {"404", [&] { responder("no", {.estado = 404}); },
       "No se pudo descargar la actualización.\nRevisa tu internet e intenta de nuevo."},
      {"503", [&] { responder(cuerpo, {.estado = 503}); },
       "No se pudo descargar la actualización.\nRevisa tu internet e intenta de nuevo."},
      {"conexión cortada", [&] { responder(cuerpo, {.cortar_en = 1000}); },
       "No se pudo descargar la actualización.\nRevisa tu internet e intenta de nuevo."},
      {"desvío a http", [&] { srv.redirigir("/k.exe", "http://127.0.0.1:1/k.exe"); },
       "La descarga se desvió a una dirección no segura. No se instalará."},
      {"desvío a https tras otro", [&] {
         srv.redirigir("/k.exe", "/paso");
         srv.redirigir("/paso", "http://127.0.0.1:1/k.exe", 307);
       },
       "La descarga se desvió a una dirección no segura. No se instalará."},
      {"espacio justo", [&] {
         libre = 2 * cuerpo.size() + 52'428'800;
         responder(cuerpo);
       },
       ""},
  };
  for (const auto& c : casos) {
    std::error_code ec;
    fs::remove_all(op.carpeta, ec);
    libre = 1ull << 40;
    c.preparar();
    try {
      const fs::path r = actualizador::descargar(info, {}, {}, op);
      EXPECT_EQ(c.mensaje, "") << c.que;
      EXPECT_EQ(soporte::leer(r), cuerpo) << c.que;
      EXPECT_EQ(nombres(op.carpeta), std::vector<std::string>{"KuvoTV-Setup-2.26.0.sh"}) << c.que;
    } catch (const ActError& e) {
      EXPECT_EQ(e.what(), c.mensaje) << c.que;
      EXPECT_EQ(nombres(op.carpeta), std::vector<std::string>{}) << c.que;
    }
  }
}

TEST_F(Descarga, AntesDePedir) {
  // Plain http: refused before the space check or any request.
  info.url = "http://127.0.0.1:1/k.exe";
  libre = 0;
  try {
    actualizador::descargar(info, {}, {}, op);
    ADD_FAILURE() << "http";
  } catch (const ActError& e) {
    EXPECT_STREQ(e.what(), "La dirección de la actualización no es segura. No se instalará.");
  }
  // One byte short of twice the size plus 50 MiB.
  info.url = srv.url("/k.exe");
  srv.responder("/k.exe", fakes::Guion{.cuerpo = cuerpo});
  libre = 2 * cuerpo.size() + 52'428'800 - 1;
  try {
    actualizador::descargar(info, {}, {}, op);
    ADD_FAILURE() << "espacio";
  } catch (const ActError& e) {
    EXPECT_EQ(e.what(), std::string(actualizador::SIN_ESPACIO));
  }
  EXPECT_EQ(pedidos("/k.exe"), 0u);

  // A complete, matching file is reused without a request and reported once as complete.
  libre = 1ull << 40;
  fs::create_directories(op.carpeta);
  escribir(ruta(), cuerpo);
  std::vector<std::pair<std::int64_t, std::int64_t>> avances;
  const auto r = actualizador::descargar(info, [&](auto b, auto t) { avances.emplace_back(b, t); }, {}, op);
  EXPECT_EQ(r, ruta());
  EXPECT_EQ(avances, (std::vector<std::pair<std::int64_t, std::int64_t>>{{info.tamano, info.tamano}}));
  EXPECT_EQ(pedidos("/k.exe"), 0u);

  // The right size with another digest: downloaded again, the old file replaced.
  std::string otro = cuerpo;
  otro[0] = 'Z';
  escribir(ruta(), otro);
  avances.clear();
  actualizador::descargar(info, [&](auto b, auto t) { avances.emplace_back(b, t); }, {}, op);
  EXPECT_EQ(soporte::leer(ruta()), cuerpo);
  EXPECT_EQ(pedidos("/k.exe"), 1u);
  ASSERT_FALSE(avances.empty());
  EXPECT_EQ(avances.back(), std::make_pair(info.tamano, info.tamano));
}

TEST_F(Descarga, CancelarEnMedio) {
  // The body trickles so that the cancel lands in the middle of it (the pause paces the fake).
  srv.responder("/k.exe", fakes::Guion{.cuerpo = cuerpo, .trozo = 16384, .pausa = std::chrono::milliseconds(20)});
  std::atomic<bool> cancelar{false};
  std::int64_t visto = 0;
  try {
    actualizador::descargar(
        info,
        [&](std::int64_t b, std::int64_t) {
          visto = b;
          if (b > 50'000) cancelar = true;
        },
        [&] { return cancelar.load(); }, op);
    ADD_FAILURE() << "no se canceló";
  } catch (const ActError& e) {
    EXPECT_STREQ(e.what(), "Descarga cancelada.");
  }
  EXPECT_LT(visto, info.tamano);
  EXPECT_EQ(nombres(op.carpeta), std::vector<std::string>{});
}

// What is started is a private copy checked while it was made; a later change to the
// downloaded file cannot reach it.
TEST_F(Descarga, CopiaPrivadaComprobada) {
  fs::create_directories(op.carpeta);
  struct Caso {
    const char* que;
    std::function<void()> antes;
    std::string mensaje;
  };
  std::string cambiado = cuerpo;
  cambiado.back() ^= 1;
  const std::vector<Caso> casos = {
      {"cambiado", [&] { escribir(ruta(), cambiado); }, "El instalador fue modificado. No se instalará."},
      {"más corto", [&] { escribir(ruta(), cuerpo.substr(1)); }, "El instalador fue modificado. No se instalará."},
      {"borrado", [&] { fs::remove(ruta()); }, "No se encuentra el instalador descargado. Vuelve a descargarlo."},
      {"enlace", [&] { fs::create_symlink("/etc/hostname", ruta()); },
       "No se encuentra el instalador descargado. Vuelve a descargarlo."},
  };
  for (const auto& c : casos) {
    std::error_code ec;
    fs::remove(ruta(), ec);
    c.antes();
    try {
      actualizador::preparar(ruta(), info, {}, op);
      ADD_FAILURE() << c.que;
    } catch (const ActError& e) {
      EXPECT_EQ(e.what(), c.mensaje) << c.que;
    }
    for (const auto& n : nombres(op.carpeta)) EXPECT_FALSE(n.starts_with(".instalar-")) << c.que << ": " << n;
  }

  fs::remove(ruta());
  escribir(ruta(), cuerpo);
  std::int64_t ultimo = 0;
  const fs::path copia = actualizador::preparar(ruta(), info, [&](auto b, auto) { ultimo = b; }, op);
  EXPECT_EQ(ultimo, info.tamano);
  escribir(ruta(), cambiado);
  EXPECT_EQ(soporte::leer(copia), cuerpo);
  EXPECT_EQ(copia.parent_path().parent_path(), op.carpeta);
  struct stat st{};
  ASSERT_EQ(::stat(copia.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(copia.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

// The started installer gets its switches and a session of its own.
TEST(Instalar, ArrancaSeparado) {
  CarpetaTemporal dir;
  const fs::path guion = dir / "instalador", salida = dir / "salida";
  escribir(guion, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + salida.string() + ".tmp\"\nps -o sid= -p $$ >> \"" +
                      salida.string() + ".tmp\"\nmv \"" + salida.string() + ".tmp\" \"" + salida.string() + "\"\n");
  fs::permissions(guion, fs::perms::owner_all);
  actualizador::instalar(guion, fs::path("/opt/kuvo tv"));
  ASSERT_TRUE(soporte::esperar([&] { return fs::exists(salida); }, std::chrono::seconds(20), "lo que escribe el instalador"));
  const std::string s = soporte::leer(salida);
  EXPECT_EQ(s.substr(0, s.rfind("--prefix")), "--silent\n--actualizar=1\n");
  EXPECT_NE(s.find("--prefix=/opt/kuvo tv\n"), std::string::npos) << s;
  const long sid = std::stol(s.substr(s.rfind('\n', s.size() - 2) + 1));
  EXPECT_NE(sid, static_cast<long>(getsid(0))) << "en una sesión propia";

  try {
    actualizador::instalar(dir / "no-existe", std::nullopt);
    ADD_FAILURE();
  } catch (const ActError& e) {
    EXPECT_STREQ(e.what(), "No se pudo iniciar la instalación.\nIntenta de nuevo; si sigue igual, reinicia el equipo.");
  }
  EXPECT_EQ(actualizador::argumentos(std::nullopt), (std::vector<std::string>{"--silent", "--actualizar=1"}));
}

TEST(Instalar, PrefijoInstalado) {
  CarpetaTemporal dir;
  fs::create_directories(dir / "bin");
  EXPECT_EQ(actualizador::prefijo_instalado(dir / "bin" / "kuvotv"), std::nullopt) << "sin share/kuvotv/assets";
  fs::create_directories(dir / "share" / "kuvotv" / "assets");
  EXPECT_EQ(actualizador::prefijo_instalado(dir / "bin" / "kuvotv"), dir.ruta());
  EXPECT_EQ(actualizador::prefijo_instalado(dir / "build" / "kuvotv"), std::nullopt);
}

TEST(Limpiar, SoloLoViejoYLoTemporal) {
  CarpetaTemporal dir;
  for (const char* n : {"KuvoTV-Setup-2.24.0.exe", "KuvoTV-Setup-2.25.2.exe", "KuvoTV-Setup-2.26.exe",
                        "KuvoTV-Setup-2.26.exe.0a1b2c3d.part", "KuvoTV-Setup-2.26.exe.part", "notas.txt",
                        "kuvotv-setup-2.20.exe", "KuvoTV-Setup-2.20.exe.bak"})
    escribir(dir / n, "x");
  fs::create_directories(dir / ".instalar-abc123");
  escribir(dir / ".instalar-abc123" / "KuvoTV-Setup-2.26.exe", "x");
  actualizador::limpiar(dir.ruta(), "2.25.2");
  EXPECT_EQ(nombres(dir.ruta()), (std::vector<std::string>{"KuvoTV-Setup-2.20.exe.bak", "KuvoTV-Setup-2.26.exe",
                                                            "kuvotv-setup-2.20.exe", "notas.txt"}));
  const fs::path nada = dir / "no-existe";
  actualizador::limpiar(nada, "2.25.2");
  EXPECT_FALSE(fs::exists(nada));
}

}  // namespace
