#include "sistema/instancia.h"

#include "fakes/cliente_tcp.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string CLAVE = "0123456789abcdef0123456789abcdef";

struct CasoMensaje {
  const char* nombre;
  std::string datos;
  std::optional<std::string> esperado;
};

TEST(LeerMensaje, Casos) {
  const std::string largo600(600, 'a');
  const std::string ene600 = [] {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "ñ";
    return s;
  }();
  const std::vector<CasoMensaje> casos = {
      {"clave y pedido", R"({"c": ")" + CLAVE + R"(", "abrir": "2026-12-18|21:00|A vs. B"})" "\n",
       "2026-12-18|21:00|A vs. B"},
      {"sin pedido", R"({"c": ")" + CLAVE + R"("})", ""},
      {"blancos alrededor", "  \r\n{\"c\": \"" + CLAVE + "\", \"abrir\": \"x\"}\n \n", "x"},
      {"600 caracteres pasan", R"({"c": ")" + CLAVE + R"(", "abrir": ")" + largo600 + R"("})", largo600},
      {"600 eñes pasan", R"({"c": ")" + CLAVE + R"(", "abrir": ")" + ene600 + R"("})", ene600},
      {"601 caracteres: vacío", R"({"c": ")" + CLAVE + R"(", "abrir": ")" + largo600 + R"(b"})", ""},
      {"abrir número: vacío", R"({"c": ")" + CLAVE + R"(", "abrir": 5})", ""},
      {"abrir nulo: vacío", R"({"c": ")" + CLAVE + R"(", "abrir": null})", ""},
      {"clave equivocada", R"({"c": "0123456789abcdef0123456789abcdee", "abrir": "x"})", std::nullopt},
      {"clave corta", R"({"c": "0123", "abrir": "x"})", std::nullopt},
      {"sin clave", R"({"abrir": "x"})", std::nullopt},
      {"clave no ASCII", R"({"c": "ñ123456789abcdef0123456789abcde", "abrir": "x"})", std::nullopt},
      {"no es objeto", R"(["x"])", std::nullopt},
      {"no es JSON", "hola\n", std::nullopt},
      {"dos mensajes", R"({"c": ")" + CLAVE + R"("}{"c": ")" + CLAVE + R"("})", std::nullopt},
      {"resto tras el salto", R"({"c": ")" + CLAVE + R"("})" "\nbasura", std::nullopt},
      {"UTF-8 inválido", "{\"c\": \"" + CLAVE + "\", \"abrir\": \"\xff\"}", std::nullopt},
      {"vacío", "", std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(instancia::leer_mensaje(c.datos, CLAVE), c.esperado) << c.nombre;
  }
}

TEST(ArmarMensaje, FormaExactaConTextoSinEscapar) {
  EXPECT_EQ(instancia::armar_mensaje("k1", "2026-12-18|21:00|Colo-Colo vs. Unión"),
            "{\"c\": \"k1\", \"abrir\": \"2026-12-18|21:00|Colo-Colo vs. Unión\"}\n");
  EXPECT_EQ(instancia::armar_mensaje("k1"), "{\"c\": \"k1\", \"abrir\": \"\"}\n");
  EXPECT_EQ(instancia::leer_mensaje(instancia::armar_mensaje(CLAVE, "ñandú \"x\""), CLAVE), "ñandú \"x\"");
}

// Each test gets its own run-time folder, and no display: a copy that gives up waiting brings
// forward any window with the program's title, and on the test command's shared display those
// are other tests' windows.
class Instancia : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    instancia::soltar();
    if (ajeno_ >= 0) close(ajeno_);
  }

  // Holds the mark as another process would: its own open file with the lock.
  void marcar_como_otra() {
    fs::create_directories(instancia::carpeta());
    ajeno_ = open((instancia::carpeta() / "instancia.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(ajeno_, 0);
    ASSERT_EQ(flock(ajeno_, LOCK_EX | LOCK_NB), 0);
  }
  void soltar_ajena() {
    close(ajeno_);
    ajeno_ = -1;
  }

  CarpetaTemporal carpeta_;
  const fs::path dir_ = carpeta_.ruta();
  int ajeno_ = -1;
};

using fakes::conversar;
using fakes::Recibidos;

TEST_F(Instancia, MarcaUnicaYSondeo) {
  EXPECT_FALSE(instancia::hay_app_abierta());
  EXPECT_FALSE(fs::exists(instancia::carpeta() / "instancia.lock")) << "el sondeo no crea la marca";
  EXPECT_TRUE(instancia::tomar());
  EXPECT_TRUE(instancia::hay_app_abierta()) << "también dentro de la copia que la tiene";
  EXPECT_EQ(fs::status(instancia::carpeta()).permissions() & fs::perms::all, fs::perms::owner_all);
  instancia::soltar();
  instancia::soltar();
  EXPECT_FALSE(instancia::hay_app_abierta());

  marcar_como_otra();
  EXPECT_FALSE(instancia::tomar());
  EXPECT_TRUE(instancia::hay_app_abierta());
}

TEST_F(Instancia, ServidorEntregaConLaClaveYNadaSinElla) {
  Recibidos recibidos;
  instancia::Servidor srv(std::ref(recibidos));
  srv.iniciar();

  fs::path info = instancia::ruta_info();
  ASSERT_TRUE(fs::exists(info));
  EXPECT_EQ(fs::status(info).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream f(info);
  std::string contenido((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(contenido, "{\"puerto\": " + std::to_string(srv.puerto()) + ", \"clave\": \"" + srv.clave() +
                           "\", \"pid\": " + std::to_string(getpid()) + "}");
  EXPECT_EQ(srv.clave().size(), 32u);

  // A wrong key gets nothing at all, and the callback is not called.
  EXPECT_EQ(conversar(srv.puerto(), {instancia::armar_mensaje(std::string(32, '0'), "x")}), "");
  // A message in two pieces is joined up to its line feed.
  std::string m = instancia::armar_mensaje(srv.clave(), "2026-12-18|21:00|A vs. B");
  EXPECT_EQ(conversar(srv.puerto(), {m.substr(0, 10), m.substr(10)}), "ok\n");
  // Without a line feed it is judged when the sender closes its side.
  EXPECT_EQ(conversar(srv.puerto(), {m.substr(0, m.size() - 1)}, true), "ok\n");
  // Through the client side, as a later start does it.
  EXPECT_TRUE(instancia::avisar_a_la_abierta(""));
  EXPECT_EQ(recibidos.copia(),
            (std::vector<std::string>{"2026-12-18|21:00|A vs. B", "2026-12-18|21:00|A vs. B", ""}));
}

TEST_F(Instancia, ClientesMudosNoDetienenAlServidor) {
  Recibidos recibidos;
  instancia::Servidor srv(std::ref(recibidos));
  srv.iniciar();
  // Local processes that connect and say nothing, still connected during the hand-off.
  std::vector<int> mudos;
  for (int i = 0; i < 8; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<std::uint16_t>(srv.puerto()));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    mudos.push_back(fd);
  }
  EXPECT_TRUE(instancia::avisar_a_la_abierta("tras los mudos", std::nullopt, 5.0));
  EXPECT_EQ(recibidos.copia(), std::vector<std::string>{"tras los mudos"});
  // Each silent one is dropped after its short deadline, without a reply.
  for (const int fd : mudos) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    char c;
    EXPECT_EQ(recv(fd, &c, 1, 0), 0);
    close(fd);
  }
}

TEST_F(Instancia, ErrorDelLlamadoIgualResponde) {
  instancia::Servidor srv([](const std::string&) { throw std::runtime_error("falla"); });
  srv.iniciar();
  EXPECT_TRUE(instancia::avisar_a_la_abierta("x"));
}

TEST_F(Instancia, SerUnica) {
  // Nobody runs: this copy goes on.
  EXPECT_TRUE(instancia::ser_unica("k"));
  instancia::soltar();

  // Another copy runs with its server: it receives the request, this one ends.
  marcar_como_otra();
  Recibidos recibidos;
  instancia::Servidor srv(std::ref(recibidos));
  srv.iniciar();
  EXPECT_FALSE(instancia::ser_unica("2026-12-18|21:00|A vs. B"));
  EXPECT_EQ(recibidos.copia(), std::vector<std::string>{"2026-12-18|21:00|A vs. B"});
  srv.cerrar();

  // The mark is held but nobody answers: false once the wait is over.
  fs::remove(instancia::ruta_info());
  EXPECT_FALSE(instancia::ser_unica("k", 0.3));

  // The other copy ends during the retries: this one takes the mark and goes on.
  std::thread fin([this] {
    // Paces the other copy: it ends while this one is retrying.
    std::this_thread::sleep_for(300ms);
    soltar_ajena();
  });
  EXPECT_TRUE(instancia::ser_unica("k", 10.0));
  fin.join();
  EXPECT_TRUE(instancia::hay_app_abierta());
}

TEST_F(Instancia, UnaCopiaReiniciadaEsperaLaMarca) {
  // Free: taken at once.
  EXPECT_TRUE(instancia::esperar_marca(5.0));
  instancia::soltar();

  // Held by a copy that never lets go: false once the wait is over, and never taken.
  marcar_como_otra();
  EXPECT_FALSE(instancia::esperar_marca(0.3));
  EXPECT_FALSE(instancia::tomar());

  // Held by a copy that is closing: taken as soon as it has gone, whoever else is listening.
  Recibidos recibidos;
  instancia::Servidor srv(std::ref(recibidos));
  srv.iniciar();
  std::thread fin([this] {
    // Paces the closing copy.
    std::this_thread::sleep_for(300ms);
    soltar_ajena();
  });
  EXPECT_TRUE(instancia::esperar_marca(20.0));
  fin.join();
  EXPECT_TRUE(instancia::hay_app_abierta());
  EXPECT_TRUE(recibidos.copia().empty()) << "nothing is handed to the closing copy";
}

TEST_F(Instancia, AvisarSinArchivoOConArchivoRoto) {
  EXPECT_FALSE(instancia::avisar_a_la_abierta("x"));
  fs::create_directories(instancia::carpeta());
  for (const char* roto : {"", "[]", "{\"puerto\": 70000, \"clave\": \"a\"}", "{\"clave\": \"a\"}",
                           "{\"puerto\": \"x\", \"clave\": \"a\"}", "{\"puerto\": 1, \"clave\": \"a\"}"}) {
    std::ofstream(instancia::ruta_info()) << roto;
    EXPECT_FALSE(instancia::avisar_a_la_abierta("x", std::nullopt, 0.5)) << roto;
  }
}

}  // namespace
