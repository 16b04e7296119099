// IPv4 UDP sockets of the device searches and the route lookup. Internal to cast_casa.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cast_casa::detalle {

struct Datagrama {
  std::string datos;
  std::string origen;  // the sender's dotted address
};

// One socket, closed with the object. Every failure to set it up or to send throws
// std::system_error.
class Udp {
 public:
  Udp();
  ~Udp();
  Udp(const Udp&) = delete;
  Udp& operator=(const Udp&) = delete;

  void espera_recepcion(double segundos);
  void ttl_multicast(int ttl);
  void reutilizar_direccion();
  void enlazar(std::string_view ip, int puerto);
  void unirse(std::string_view grupo);  // on the default interface
  void conectar(std::string_view ip, int puerto);
  std::string direccion_local() const;

  void enviar(std::string_view datos, std::string_view ip, int puerto);
  // None on time-out or any receive error.
  std::optional<Datagrama> recibir(std::size_t maximo);

 private:
  int fd_ = -1;
};

}  // namespace cast_casa::detalle
