#include "red/servidor.h"

#include "red/http.h"

#include "fakes/cliente_tcp.h"
#include "soporte/esperar.h"
#include "soporte/goteo.h"
#include "soporte/sin_leer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using soporte::Goteo;

// Peers that trickle requests hold no place a good request needs, and each is dropped once
// its request is overdue.
TEST(Servidor, PeticionesQueGoteanNoBloquean) {
  red::Servidor srv(8, 1500ms);
  srv.ruta("GET", "/", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = "hola"; });
  const int puerto = srv.iniciar();
  std::vector<std::unique_ptr<Goteo>> lentos;
  for (int i = 0; i < 16; ++i) lentos.push_back(std::make_unique<Goteo>(puerto));
  std::this_thread::sleep_for(300ms);
  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url() + "/";
  p.opciones.plazo = 20s;
  const auto r = cli.enviar(p);
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cuerpo, "hola");
  ASSERT_TRUE(soporte::esperar([&] {
    return std::all_of(lentos.begin(), lentos.end(), [](const auto& g) { return g->cortado(); });
  }, 20s, "que el servidor corte cada petición que gotea"));
  // A good request on a connection of its own still gets its answer after a trickling one is cut.
  EXPECT_EQ(cli.enviar(p).estado, 200);
}

// A peer that connects and then says nothing. Its connect does not wait for the server.
class Mudo {
 public:
  explicit Mudo(int puerto) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Mudo() { ::close(fd_); }
  Mudo(const Mudo&) = delete;
  Mudo& operator=(const Mudo&) = delete;
  bool conectado() const {
    pollfd p{fd_, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
  }
  // The server closed or reset it.
  bool cortado() const {
    char b;
    const ssize_t n = ::recv(fd_, &b, 1, MSG_DONTWAIT);
    return conectado() && (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK));
  }

 private:
  int fd_;
};

// A burst of slow peers accepted before any of their threads has begun to read: the oldest
// make room as the burst comes, so a good request after it is answered well within the 10 s
// the trailer page's poll may miss, and no more than the places stay open.
TEST(Servidor, RafagaLentaAntesDeQueSusHilosLean) {
  constexpr int POR_CLASE = 16;
  constexpr int PLAZAS = 4;  // the trailer page's server
  // Each connection's thread waits, before it reads, until the burst's threads have all begun
  // (at most 1 s).
  std::mutex m;
  std::condition_variable cv;
  int empezadas = 0;
  red::Servidor srv(PLAZAS);
  srv.antes_de_leer([&] {
    std::unique_lock l(m);
    ++empezadas;
    cv.notify_all();
    cv.wait_for(l, 1s, [&] { return empezadas >= 2 * POR_CLASE; });
  });
  srv.ruta("GET", "/", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = "hola"; });
  const int puerto = srv.iniciar();
  std::vector<std::unique_ptr<Mudo>> mudos;
  std::vector<std::unique_ptr<Goteo>> goteos;
  for (int i = 0; i < POR_CLASE; ++i) {
    mudos.push_back(std::make_unique<Mudo>(puerto));
    goteos.push_back(std::make_unique<Goteo>(puerto));
  }
  auto cortados = [&] {
    return std::count_if(mudos.begin(), mudos.end(), [](const auto& c) { return c->cortado(); }) +
           std::count_if(goteos.begin(), goteos.end(), [](const auto& c) { return c->cortado(); });
  };
  // The good request comes once the server has taken the whole burst.
  EXPECT_TRUE(soporte::esperar([&] {
    std::lock_guard l(m);
    return empezadas >= 2 * POR_CLASE;
  }, 10s, "que el servidor acepte la ráfaga entera"));

  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url() + "/";
  p.opciones.plazo = 5s;
  const auto antes = std::chrono::steady_clock::now();
  red::Respuesta r;
  EXPECT_NO_THROW(r = cli.enviar(p));
  const auto tardo = std::chrono::steady_clock::now() - antes;
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cuerpo, "hola");
  EXPECT_LT(tardo, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(tardo).count() << " ms";
  // Long before any slow request is overdue, all but the places' worth have been dropped.
  EXPECT_TRUE(soporte::esperar([&] { return cortados() >= 2 * POR_CLASE - PLAZAS; }, 3s,
                               "que la ráfaga se corte hasta dejar solo las plazas"))
      << cortados() << " cortados";
}

// A connection whose answer is being written is past its request: a burst of silent peers
// into a full server drops them, not the answer a player is reading.
TEST(Servidor, RafagaNoCortaUnaRespuestaEnCurso) {
  constexpr int PLAZAS = 4;
  constexpr int MUDOS = 8;
  std::atomic<int> empezadas{0};
  std::atomic<bool> escribiendo{false};
  red::Servidor srv(PLAZAS);
  srv.antes_de_leer([&] { ++empezadas; });
  srv.ruta("GET", "/segmento", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 6;
    r.flujo = [&](red::Escritor& e) {
      if (!e.escribir("abc")) return false;
      escribiendo = true;
      // The rest goes once the whole burst has been taken.
      (void)soporte::esperar([&] { return empezadas >= 1 + MUDOS; }, 10s);
      (void)e.escribir("def");  // false here says the body is whole
      return true;
    };
  });
  srv.iniciar();
  auto segmento = std::async(std::launch::async, [&] {
    red::Cliente cli;
    red::Peticion p;
    p.url = srv.url() + "/segmento";
    p.opciones.plazo = 20s;
    return cli.enviar(p).cuerpo;
  });
  ASSERT_TRUE(soporte::esperar([&] { return escribiendo.load(); }, 10s, "que empiece la respuesta"));
  std::vector<std::unique_ptr<Mudo>> mudos;
  for (int i = 0; i < MUDOS; ++i) mudos.push_back(std::make_unique<Mudo>(srv.puerto()));
  std::string cuerpo;
  EXPECT_NO_THROW(cuerpo = segmento.get());
  EXPECT_EQ(cuerpo, "abcdef");
  EXPECT_TRUE(soporte::esperar([&] {
    return std::count_if(mudos.begin(), mudos.end(), [](const auto& c) { return c->cortado(); }) >= MUDOS - (PLAZAS - 1);
  }, 3s, "que los mudos hagan sitio entre ellos"));
}

// A raw loopback connection to the server under test.
int conectar(int puerto) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? fd : (::close(fd), -1);
}

// All that comes on `fd` until the server closes it or `plazo` passes.
std::string leer_hasta_cierre(int fd, std::chrono::milliseconds plazo) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  std::string todo;
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (resta.count() <= 0 || ::poll(&p, 1, static_cast<int>(resta.count())) != 1) return todo;
    char b[4096];
    const ssize_t n = ::recv(fd, b, sizeof b, 0);
    if (n <= 0) return todo;
    todo.append(b, static_cast<std::size_t>(n));
  }
}

// Connections the kernel holds for the server's listening socket on `puerto`, not yet accepted.
int sin_aceptar(int puerto) {
  std::FILE* f = std::fopen("/proc/net/tcp", "re");
  if (!f) return -1;
  char linea[512];
  int cola = -1;
  while (std::fgets(linea, sizeof linea, f)) {
    unsigned p = 0, estado = 0;
    unsigned long tx = 0, rx = 0;
    if (std::sscanf(linea, " %*d: %*8s:%X %*s %X %lX:%lX", &p, &estado, &tx, &rx) == 4 && estado == 0x0A &&
        static_cast<int>(p) == puerto)
      cola = static_cast<int>(rx);
  }
  std::fclose(f);
  return cola;
}

// With its one place writing an answer, a newcomer waits: the answer goes out whole, and the
// newcomer takes the place as soon as the answer ends, though the peer at once begins a
// request it never finishes.
TEST(Servidor, RecienLlegadoEsperaAQueTermineLaRespuesta) {
  std::atomic<bool> escribiendo{false}, seguir{false};
  red::Servidor srv(1);
  srv.ruta("GET", "/segmento", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 6;
    r.flujo = [&](red::Escritor& e) {
      if (!e.escribir("abc")) return false;
      escribiendo = true;
      (void)soporte::esperar([&] { return seguir.load(); }, 10s);
      (void)e.escribir("def");  // false here says the body is whole
      return true;
    };
  });
  srv.ruta("GET", "/", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = "hola"; });
  const int puerto = srv.iniciar();
  const int reproductor = conectar(puerto);
  ASSERT_GE(reproductor, 0);
  const std::string pedidos = "GET /segmento HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHo";
  ASSERT_EQ(::send(reproductor, pedidos.data(), pedidos.size(), MSG_NOSIGNAL), static_cast<ssize_t>(pedidos.size()));
  ASSERT_TRUE(soporte::esperar([&] { return escribiendo.load(); }, 10s, "que empiece la respuesta"));

  const int nuevo = conectar(puerto);
  ASSERT_GE(nuevo, 0);
  const std::string pedido = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(nuevo, pedido.data(), pedido.size(), MSG_NOSIGNAL), static_cast<ssize_t>(pedido.size()));
  ASSERT_TRUE(soporte::esperar([&] { return sin_aceptar(puerto) == 0; }, 10s, "que el servidor tome al recién llegado"));
  seguir = true;
  const auto antes = std::chrono::steady_clock::now();
  const std::string respuesta = leer_hasta_cierre(nuevo, 5s);
  const auto tardo = std::chrono::steady_clock::now() - antes;
  EXPECT_TRUE(respuesta.starts_with("HTTP/1.1 200") && respuesta.ends_with("hola")) << respuesta;
  EXPECT_LT(tardo, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(tardo).count() << " ms";
  const std::string segmento = leer_hasta_cierre(reproductor, 5s);
  EXPECT_TRUE(segmento.starts_with("HTTP/1.1 200") && segmento.find("\r\n\r\nabcdef") != std::string::npos) << segmento;
  ::close(nuevo);
  ::close(reproductor);
}

// Peers that ask for answers far larger than a socket holds and never read them hold no place
// a good request needs, whichever way the answer is written: from memory, streamed with its
// length, or streamed in chunks.
TEST(Servidor, RespuestasQueNadieLeeNoRetienenLasPlazas) {
  constexpr int PLAZAS = 4;
  constexpr int SIN_LEER = 40;
  const auto grande = std::make_shared<const std::string>(8u << 20, 'x');
  red::Servidor srv(PLAZAS);
  srv.ruta("GET", "/memoria", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = *grande; });
  srv.ruta("GET", "/longitud", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = grande->size();
    r.flujo = [grande](red::Escritor& e) {
      for (std::size_t i = 0; i < grande->size(); i += 65536)
        if (!e.escribir(std::string_view(*grande).substr(i, 65536))) return false;
      return true;
    };
  });
  srv.ruta("GET", "/trozos", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.flujo = [grande](red::Escritor& e) {
      for (std::size_t i = 0; i < grande->size(); i += 65536)
        if (!e.escribir(std::string_view(*grande).substr(i, 65536))) return false;
      return true;
    };
  });
  srv.ruta("GET", "/", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = "hola"; });
  srv.iniciar();
  for (const std::string camino : {"/memoria", "/longitud", "/trozos"}) {
    SCOPED_TRACE(camino);
    const auto sin_leer =
        soporte::abrir_sin_leer(srv.puerto(), "GET " + camino + " HTTP/1.1\r\nHost: x\r\n\r\n", SIN_LEER);
    ASSERT_TRUE(std::all_of(sin_leer.begin(), sin_leer.end(), [](const auto& c) { return c->enviado(); }));
    // Well inside the time-out of a write that makes no progress.
    red::Cliente cli;
    red::Peticion p;
    p.url = srv.url() + "/";
    p.opciones.plazo = 2s;
    red::Respuesta r;
    EXPECT_NO_THROW(r = cli.enviar(p));
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(r.cuerpo, "hola");
  }
}

// Another local user's process (one that read the page's address off the process list) gets
// nothing from a server kept to this user; this user's own requests are answered.
TEST(Servidor, SoloDelUsuarioCierraAOtrosUsuarios) {
  if (::geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to become nobody";
  red::Servidor srv;
  srv.solo_del_usuario();
  srv.ruta("GET", "/", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) { r.cuerpo = "hola"; });
  const int puerto = srv.iniciar();
  // The child only makes system calls: 0 when it got an answer, 1 when it got none.
  auto pedir_como = [&](uid_t uid) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      if (uid != ::getuid() && (::setgid(65534) != 0 || ::setuid(uid) != 0)) ::_exit(3);
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(puerto));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(2);
      static const char peticion[] = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
      (void)::send(fd, peticion, sizeof peticion - 1, MSG_NOSIGNAL);
      char b[16] = {};
      const ssize_t n = ::recv(fd, b, sizeof b - 1, 0);
      ::_exit(n > 0 && std::strncmp(b, "HTTP/1.1 200", 12) == 0 ? 0 : 1);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  };
  EXPECT_EQ(pedir_como(65534), 1) << "nobody";
  EXPECT_EQ(pedir_como(::getuid()), 0);
}

TEST(Servidor, RutasConGruposConsultaYCuerpo) {
  red::Servidor srv;
  srv.ruta("GET", R"(/canal/(\d+)\.m3u8)", [](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
    r.tipo = "application/vnd.apple.mpegurl";
    r.cabeceras.agregar("X-Canal", p.grupos.at(1));
    r.cuerpo = "canal " + p.grupos.at(1) + " calidad " + p.parametro("q").value_or("-") + " agente " +
               p.cabeceras.valor("user-agent").value_or("");
  });
  srv.ruta("POST", "/entregar", [](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
    r.estado = 201;
    r.cuerpo = p.metodo + ":" + p.cuerpo;
  });
  srv.ruta("*", "/falla", [](const red::PeticionEntrante&, red::RespuestaSaliente&) {
    throw std::runtime_error("secreto interno");
  });
  const int puerto = srv.iniciar();
  ASSERT_GT(puerto, 0);
  EXPECT_EQ(srv.puerto(), puerto);
  EXPECT_EQ(srv.url(), "http://127.0.0.1:" + std::to_string(puerto));

  red::Cliente cli;
  cli.poner_agente("Prueba/1");
  auto r = cli.get(srv.url() + "/canal/42.m3u8", {{"q", "alta definición"}});
  EXPECT_EQ(r.estado, 200);
  EXPECT_EQ(r.cuerpo, "canal 42 calidad alta definición agente Prueba/1");
  EXPECT_EQ(r.cabeceras.valor("Content-Type"), "application/vnd.apple.mpegurl");
  EXPECT_EQ(r.cabeceras.valor("X-Canal"), "42");

  r = cli.post(srv.url() + "/entregar", "{\"abrir\":1}", "application/json");
  EXPECT_EQ(r.estado, 201);
  EXPECT_EQ(r.cuerpo, "POST:{\"abrir\":1}");

  EXPECT_EQ(cli.get(srv.url() + "/canal/x.m3u8").estado, 404);  // the whole path must match
  EXPECT_EQ(cli.get(srv.url() + "/entregar").estado, 404);      // wrong method
  r = cli.get(srv.url() + "/falla");
  EXPECT_EQ(r.estado, 500);
  EXPECT_EQ(r.cuerpo.find("secreto"), std::string::npos);
  EXPECT_EQ(r.cabeceras.valor("EXCEPTION_WHAT"), std::nullopt);
}

TEST(Servidor, SinCuerpoDondeElEstadoNoLoLleva) {
  red::Servidor srv;
  srv.ruta("GET", "/(\\d+)", [](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
    r.estado = std::stoi(p.grupos.at(1));
    r.tipo = "text/html";
    r.cuerpo = "<html>pagina de error</html>";
  });
  const int puerto = srv.iniciar();
  for (const char* estado : {"204", "304"}) {
    const std::string r = fakes::conversar(
        puerto, {"GET /" + std::string(estado) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"});
    ASSERT_TRUE(r.starts_with("HTTP/1.1 " + std::string(estado))) << r;
    EXPECT_TRUE(r.ends_with("\r\n\r\n")) << r;  // nothing after the headers
  }
  // On one kept connection the next answer reads whole.
  red::Cliente cli;
  EXPECT_EQ(cli.get(srv.url() + "/204").estado, 204);
  const auto r = cli.get(srv.url() + "/404");
  EXPECT_EQ(r.estado, 404);
  EXPECT_EQ(r.cuerpo, "<html>pagina de error</html>");
}

TEST(Servidor, CuerpoEnFlujoPorTrozosYConLongitud) {
  red::Servidor srv;
  srv.ruta("GET", "/trozos", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.flujo = [](red::Escritor& e) {
      for (int i = 0; i < 5; ++i)
        if (!e.escribir(std::to_string(i))) return false;
      return true;
    };
  });
  srv.ruta("GET", "/longitud", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 6;
    r.flujo = [](red::Escritor& e) { return e.escribir("abc") && e.escribir("def"); };
  });
  srv.ruta("GET", "/corto", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 10;
    r.flujo = [](red::Escritor& e) { return e.escribir("abc"); };  // less than announced
  });
  srv.iniciar();
  red::Cliente cli;
  auto r = cli.get(srv.url() + "/trozos");
  EXPECT_EQ(r.cuerpo, "01234");
  EXPECT_EQ(r.cabeceras.valor("Transfer-Encoding"), "chunked");
  r = cli.get(srv.url() + "/longitud");
  EXPECT_EQ(r.cuerpo, "abcdef");
  EXPECT_EQ(r.cabeceras.valor("Content-Length"), "6");
  EXPECT_THROW(cli.get(srv.url() + "/corto"), red::ErrorRed);
}

// A stream that writes its whole announced body keeps the connection for the next request,
// whether it ends on its own or stops when told the body is whole (as a segment copier does).
TEST(Servidor, UnFlujoEnteroDejaLaConexionParaLaSiguiente) {
  red::Servidor srv;
  srv.ruta("GET", "/hasta_el_final", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 6;
    r.flujo = [](red::Escritor& e) { return e.escribir("abc") && e.escribir("def"); };
  });
  srv.ruta("GET", "/sin_mirar", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 6;
    r.flujo = [](red::Escritor& e) {
      e.escribir("abcdef");
      return true;
    };
  });
  srv.ruta("GET", "/corto", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.longitud = 10;
    r.flujo = [](red::Escritor& e) { return e.escribir("abc"); };
  });
  const int puerto = srv.iniciar();
  const auto peticion = [](const std::string& camino, const std::string& extra = "") {
    return "GET " + camino + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
  };
  const auto respuestas = [](const std::string& s) {
    std::size_t n = 0;
    for (auto i = s.find("HTTP/1.1 200"); i != std::string::npos; i = s.find("HTTP/1.1 200", i + 1)) ++n;
    return n;
  };
  for (const std::string camino : {"/hasta_el_final", "/sin_mirar"}) {
    SCOPED_TRACE(camino);
    const std::string r = fakes::conversar(puerto, {peticion(camino), peticion(camino, "Connection: close\r\n")});
    EXPECT_EQ(respuestas(r), 2u) << r;
  }
  // A body cut short still drops the connection: the client must not wait for the rest.
  const std::string r = fakes::conversar(puerto, {peticion("/corto"), peticion("/corto", "Connection: close\r\n")});
  EXPECT_LE(respuestas(r), 1u) << r;
}

// Each piece of a stream reaches the client before the next is written, even for text a
// client would take compressed.
TEST(Servidor, FlujoNoSeRetiene) {
  red::Servidor srv;
  std::atomic<bool> llego{false};
  std::atomic<bool> llego_a_tiempo{false};
  srv.ruta("GET", "/eventos", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.tipo = "text/plain; charset=utf-8";
    r.flujo = [&](red::Escritor& e) {
      if (!e.escribir("uno\n")) return false;
      for (int i = 0; i < 1000 && !llego; ++i) e.esperar(10ms);
      llego_a_tiempo = llego.load();
      return e.escribir("dos\n");
    };
  });
  srv.iniciar();
  red::Cliente cli;
  red::Peticion p;
  p.url = srv.url() + "/eventos";
  std::string todo;
  cli.flujo(p, [&](std::string_view t) {
    todo += t;
    if (todo.starts_with("uno\n")) llego = true;
    return true;
  });
  EXPECT_EQ(todo, "uno\ndos\n");
  EXPECT_TRUE(llego_a_tiempo);
}

// Stopping must not wait for a stream that would go on for ever.
TEST(Servidor, DetenerTerminaLosFlujosAbiertos) {
  auto srv = std::make_unique<red::Servidor>();
  std::atomic<bool> empezo{false};
  srv->ruta("GET", "/sin_fin", [&](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.flujo = [&](red::Escritor& e) {
      empezo = true;
      while (e.escribir("x"))
        if (!e.esperar(50ms)) return false;
      return false;
    };
  });
  srv->iniciar();
  std::atomic<std::size_t> recibido{0};
  auto lector = std::async(std::launch::async, [url = srv->url(), &recibido] {
    red::Cliente cli;
    red::Peticion p;
    p.url = url + "/sin_fin";
    try {
      cli.flujo(p, [&](std::string_view t) {
        recibido += t.size();
        return true;
      });
    } catch (const red::ErrorRed&) {
    }
  });
  ASSERT_TRUE(soporte::esperar([&] { return empezo && recibido > 0; }, soporte::PLAZO, "los primeros bytes de la respuesta sin fin"));
  srv->detener();
  srv->detener();
  // The endless answer is cut: the reader comes back.
  EXPECT_EQ(lector.wait_for(10s), std::future_status::ready);
  EXPECT_GT(recibido.load(), 0u);
}

TEST(Servidor, PuertoOcupadoSeInforma) {
  red::Servidor a;
  const int puerto = a.iniciar();
  red::Servidor b;
  EXPECT_THROW(b.iniciar(puerto), std::runtime_error);
}

}  // namespace

namespace {

// A handler that answers 206 gets its body cut to the one byte range asked for, in memory
// or streamed with a known length alike, whatever pieces the stream writes; any other status
// sends the whole body.
TEST(Servidor, RangoDeCuerpoEnMemoriaYEnFlujo) {
  const std::string datos = "0123456789abcdefghij";
  red::Servidor srv;
  auto ruta = [&](const std::string& camino, bool flujo, bool parcial) {
    srv.ruta("GET", camino, [&, flujo, parcial](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
      r.tipo = "application/octet-stream";
      if (parcial && p.cabeceras.tiene("Range")) r.estado = 206;
      if (!flujo) {
        r.cuerpo = datos;
        return;
      }
      r.longitud = datos.size();
      r.flujo = [&](red::Escritor& e) {
        for (std::size_t i = 0; i < datos.size(); i += 3)
          if (!e.escribir(std::string_view(datos).substr(i, 3))) return false;
        return true;
      };
    });
  };
  ruta("/memoria", false, true);
  ruta("/flujo", true, true);
  ruta("/entero", true, false);
  srv.iniciar();
  red::Cliente cli;
  struct Caso {
    std::string camino;
    std::string rango;
    int estado;
    std::string cuerpo;
    std::string content_range;
  };
  std::vector<Caso> casos;
  for (const std::string camino : {"/memoria", "/flujo"}) {
    casos.push_back({camino, "", 200, datos, ""});
    casos.push_back({camino, "bytes=0-", 206, datos, "bytes 0-19/20"});
    casos.push_back({camino, "bytes=4-8", 206, "45678", "bytes 4-8/20"});
    casos.push_back({camino, "bytes=5-", 206, datos.substr(5), "bytes 5-19/20"});
    casos.push_back({camino, "bytes=-4", 206, "ghij", "bytes 16-19/20"});
    casos.push_back({camino, "bytes=19-30", 206, "j", "bytes 19-19/20"});
    casos.push_back({camino, "bytes=20-", 416, "", "bytes */20"});
    casos.push_back({camino, "bytes=0-1,4-5", 200, datos, ""});  // several ranges: the whole body
  }
  casos.push_back({"/entero", "bytes=4-8", 200, datos, ""});
  for (const auto& c : casos) {
    SCOPED_TRACE(c.camino + " " + c.rango);
    red::Peticion p;
    p.url = srv.url() + c.camino;
    if (!c.rango.empty()) p.cabeceras.poner("Range", c.rango);
    const auto r = cli.enviar(p);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.cuerpo, c.cuerpo);
    EXPECT_EQ(r.cabeceras.valor("Content-Range").value_or(""), c.content_range);
    EXPECT_EQ(r.cabeceras.valor("Content-Length"), std::to_string(c.cuerpo.size()));
  }
}

}  // namespace
