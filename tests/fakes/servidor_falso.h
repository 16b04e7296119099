// A scriptable HTTP(S) peer on 127.0.0.1 for tests: every path answers as its script says
// (status, headers, body, delays, a trickled body, a dropped connection, silence, redirects)
// and every request is logged for the test to read.
#pragma once

#include "red/cabeceras.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

struct Guion {
  int estado = 200;
  red::Cabeceras cabeceras;  // Date, Age, Location, Set-Cookie...
  std::string tipo = "text/plain; charset=utf-8";
  std::string cuerpo;
  std::chrono::milliseconds demora{0};   // wait before answering
  std::size_t trozo = 0;                 // body bytes per write (0: 64 KiB)
  std::chrono::milliseconds pausa{0};    // between writes: with `trozo` it trickles the body
  std::optional<std::size_t> cortar_en;  // send this many body bytes, then drop the connection
  bool silencio = false;                 // read the request, never answer
  bool por_trozos = false;               // chunked instead of Content-Length
};

struct Registro {
  std::string metodo;
  std::string ruta;
  red::Parametros consulta;
  red::Cabeceras cabeceras;
  std::string cuerpo;
  int puerto_cliente = 0;   // the same value twice means a reused connection
  std::size_t enviados = 0; // body bytes of the answer written so far

  // The query field's value, empty when absent.
  std::string parametro(const std::string& nombre) const {
    for (const auto& [k, v] : consulta)
      if (k == nombre) return v;
    return {};
  }
};

class ServidorFalso {
 public:
  enum class Modo { http, https };
  explicit ServidorFalso(Modo modo = Modo::http);
  ~ServidorFalso();
  ServidorFalso(const ServidorFalso&) = delete;
  ServidorFalso& operator=(const ServidorFalso&) = delete;

  // Exact path (no query). Paths without a script answer 404.
  void responder(const std::string& ruta, Guion guion);
  void responder(const std::string& ruta, std::function<Guion(const Registro&)> guion);
  void redirigir(const std::string& ruta, const std::string& destino, int estado = 302);

  int puerto() const;
  std::string url(std::string_view ruta = "") const;  // "http(s)://127.0.0.1:<port>" + ruta
  std::vector<Registro> peticiones() const;
  // HTTPS only: the CA file a client must trust to reach this server.
  std::string ca_pem() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// RFC 7231 date, as in the Date header.
std::string fecha_http(std::chrono::system_clock::time_point t);

// A port that listens but whose accept queue is full: connecting to it hangs.
class PuertoSaturado {
 public:
  PuertoSaturado();
  ~PuertoSaturado();
  PuertoSaturado(const PuertoSaturado&) = delete;
  PuertoSaturado& operator=(const PuertoSaturado&) = delete;
  int puerto() const { return puerto_; }

 private:
  int escucha_ = -1;
  std::vector<int> relleno_;
  int puerto_ = 0;
};

// A local port nobody listens on (connecting is refused).
int puerto_cerrado();

}  // namespace fakes
