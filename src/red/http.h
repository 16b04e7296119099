// HTTP/1.1 client over libcurl. One `Cliente` is a session: its connections are reused, its
// cookies kept in memory and its own headers sent with every request. A `Cliente` may be used
// from several threads at once. Every failure is a `red::ErrorRed`.
#pragma once

#include "red/cabeceras.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace red {

enum class TipoError {
  rechazada,        // nobody listens there, or the host is unreachable
  tiempo_conexion,  // connecting (TCP and the TLS handshake) took longer than `conexion`
  tiempo_lectura,   // no byte moved for `lectura` once connected
  plazo,            // the whole request took longer than `plazo`
  nombre,           // the host name does not resolve
  tls,              // handshake failed or the certificate is not trusted
  estado_http,      // status >= 400 while `error_si_estado` is on
  tamano,           // the body passed `tope`
  redireccion,      // a redirect broke the protocol rules (another scheme, https down to http)
  redireccion_sin_fin,  // more redirects than `max_redirecciones`
  cancelada,        // the cancel flag was raised
  otro,
};

const char* nombre(TipoError tipo);

class ErrorRed : public std::runtime_error {
 public:
  ErrorRed(TipoError tipo_, const std::string& mensaje, int estado_ = 0)
      : std::runtime_error(mensaje), tipo(tipo_), estado(estado_) {}

  TipoError tipo;
  int estado;  // the HTTP status for `estado_http`, else 0
};

// Form encoding, as browsers send query strings: letters, digits and "_.-~" stay, the blank
// becomes "+", every other byte of the UTF-8 text becomes %XX.
std::string codificar_url(std::string_view texto);
// Percent-encoding of one path segment: the same, but the blank becomes %20 ("+" is itself in
// a path), so "/", "+", "%", "&" and blanks never change the path's meaning.
std::string codificar_segmento(std::string_view texto);
// `base` followed by the encoded fields ("?" or "&" as `base` needs).
std::string construir_url(std::string_view base, const Parametros& parametros);

// RFC 3986 resolution of `referencia` (absolute or relative; empty gives `base`) against the
// absolute URL `base`. None when either does not parse.
std::optional<std::string> resolver_url(std::string_view base, std::string_view referencia);
// The host that a request to the absolute URL `url` connects to (an IPv6 literal without its
// brackets); none when the URL does not parse or has no host.
std::optional<std::string> anfitrion_url(std::string_view url);

// Bodies kept in memory stop here unless the request says otherwise.
inline constexpr std::uint64_t TOPE_POR_OMISION = 256ull << 20;

struct Opciones {
  std::chrono::milliseconds conexion{10'000};  // TCP connect and TLS handshake; 0: libcurl's 300 s
  std::chrono::milliseconds lectura{30'000};   // longest time without a byte once connected; 0: none
  std::chrono::milliseconds plazo{0};          // the whole request, redirects included; 0: none
  // Longest time, once the body has begun, without a byte of it other than blanks (a trickle of
  // them keeps every other bound alive); 0: none. Passing it is a deadline (TipoError::plazo).
  std::chrono::milliseconds avance{0};
  // Least pace of the body once it has begun, in bytes a second over each stretch of
  // `tramo_ritmo`, so that a body of real bytes too slow to ever end is given up within two
  // stretches; 0: none. Falling behind it is a deadline (TipoError::plazo).
  std::uint64_t ritmo = 0;
  std::chrono::milliseconds tramo_ritmo{30'000};
  bool redirecciones = true;
  int max_redirecciones = 10;
  std::uint64_t tope = TOPE_POR_OMISION;  // body bytes; 0: no cap (live streams)
  bool error_si_estado = false;           // status >= 400 throws `estado_http`
  bool verificar_tls = true;              // off only for peers that cannot present a valid chain
  std::string bundle;                     // CA file for this request; empty: `bundle()`
  bool descomprimir = true;               // ask for gzip/deflate and hand out the plain body
  const std::atomic<bool>* cancelar = nullptr;
};

struct Peticion {
  std::string metodo = "GET";
  std::string url;
  Parametros parametros;  // added to the query of `url`
  Cabeceras cabeceras;    // on top of the client's own; "User-Agent" here replaces the agent
  std::string cuerpo;
  std::string tipo_contenido;  // Content-Type of `cuerpo`
  Opciones opciones;
};

struct Respuesta {
  int estado = 0;
  Cabeceras cabeceras;  // of the final answer, after redirects
  std::string cuerpo;
  std::string url;  // the final address
};

class Cliente {
 public:
  Cliente();
  ~Cliente();  // no request of this client may still be running
  Cliente(const Cliente&) = delete;
  Cliente& operator=(const Cliente&) = delete;

  // Both throw ErrorRed (`otro`) for a name or value that would break the request apart;
  // so do requests that carry such a header.
  void poner_agente(std::string agente);  // "KuvoTV" unless set
  void poner_cabecera(std::string nombre, std::string valor);

  Respuesta get(const std::string& url, const Parametros& parametros = {}, const Opciones& opciones = {});
  Respuesta post(const std::string& url, std::string cuerpo, std::string tipo_contenido,
                 const Opciones& opciones = {});
  Respuesta enviar(const Peticion& peticion);

  // Reads the body as it arrives: `trozo` gets every piece and returns false to stop reading,
  // which is no error. `al_responder` sees status, headers and address before the body and may
  // stop it the same way. The returned answer has an empty body.
  using Trozo = std::function<bool(std::string_view)>;
  using AlResponder = std::function<bool(const Respuesta&)>;
  Respuesta flujo(const Peticion& peticion, const Trozo& trozo, const AlResponder& al_responder = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The CA file every request trusts unless it names its own; empty: the system trust store.
void poner_bundle(std::string ruta);
std::string bundle();

}  // namespace red
