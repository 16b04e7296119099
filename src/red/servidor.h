// Small threaded HTTP server over cpp-httplib, bound to one IPv4 address (127.0.0.1 unless
// told). Routes are added before `iniciar`; handlers run on the server's worker threads.
#pragma once

#include "red/cabeceras.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace red {

struct PeticionEntrante {
  std::string metodo;
  std::string ruta;      // decoded path, without the query
  std::string objetivo;  // the request target as sent: path and query, not decoded
  Cabeceras cabeceras;
  Parametros consulta;              // decoded query fields, sorted by name
  std::vector<std::string> grupos;  // captures of the route's pattern; [0] is the whole path
  std::string cuerpo;
  int puerto_cliente = 0;

  std::optional<std::string> parametro(std::string_view nombre) const;
};

// Where a streamed body goes.
class Escritor {
 public:
  virtual ~Escritor() = default;
  // False when the client went away or the server is stopping: stop writing then.
  virtual bool escribir(std::string_view datos) = 0;
  // Sleeps up to `tiempo`; false at once when the server is stopping.
  virtual bool esperar(std::chrono::milliseconds tiempo) = 0;
};

struct RespuestaSaliente {
  int estado = 200;
  Cabeceras cabeceras;
  std::string tipo = "text/plain; charset=utf-8";
  std::string cuerpo;
  // When set, the body is written by this function instead of `cuerpo`, chunked unless
  // `longitud` is given. Writing less than `longitud`, or a chunked stream returning false,
  // drops the connection.
  // An `estado` of 206 answers the request's one byte range: the server cuts the body (in
  // memory, or a stream with `longitud`, which still writes from its first byte) and adds
  // Content-Range; a range past the end becomes 416, anything else the whole body with 200.
  std::function<bool(Escritor&)> flujo;
  std::optional<std::uint64_t> longitud;
};

using Manejador = std::function<void(const PeticionEntrante&, RespuestaSaliente&)>;

struct Tls {
  std::string certificado_pem;  // the server's certificate, then its chain
  std::string clave_pem;
};

class Servidor {
 public:
  // Plain HTTP. `hilos`: connections served at once, each on a thread of its own; when all
  // are taken, the one whose peer has kept it longest without doing its part (sending the
  // rest of a request, or taking any of an answer once its socket is full) is dropped for a
  // newcomer. One whose answer is being made or going out is not; while every one is, the
  // newcomer waits. Each request must arrive whole within `plazo_peticion` of its first byte
  // (the first one of a connection also waits that long for its first byte).
  explicit Servidor(int hilos = 8, std::chrono::milliseconds plazo_peticion = std::chrono::seconds(10));
  // HTTPS, for the test fakes; `hilos`: requests served at once, more wait their turn.
  // Throws std::runtime_error on bad PEM.
  explicit Servidor(const Tls& tls, int hilos = 8);
  ~Servidor();                        // stops
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // `metodo` "GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS" or "*" for all of them (GET
  // also answers HEAD); `patron` is a regular expression the whole path must match.
  void ruta(const std::string& metodo, const std::string& patron, Manejador manejador);

  // Plain HTTP on the loopback: connections from other users' processes (the owner of the
  // peer's socket, as the system lists it) are closed unread. Before `iniciar`.
  void solo_del_usuario();

  // Plain HTTP: runs on each connection's own thread before the connection reads anything,
  // so a caller can hold threads that start late. Before `iniciar`.
  void antes_de_leer(std::function<void()> antes);

  // Binds `direccion` (port 0: any free one), starts serving and returns the port.
  // Throws std::runtime_error when the port cannot be bound.
  int iniciar(int puerto = 0, const std::string& direccion = "127.0.0.1");
  void detener();  // waits for the running handlers; repeatable; a stopped server stays stopped
  int puerto() const;
  std::string url() const;  // "http://<address>:<port>" (https for TLS)

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace red
