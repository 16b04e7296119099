// IPv4 UDP sockets of the device searches and the route lookup. Internal to cast_casa.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  void ttl_multicast(int ttl);
  void reutilizar_direccion();
  void enlazar(std::string_view ip, int puerto);
  void unirse(std::string_view grupo);  // on the default interface
  void conectar(std::string_view ip, int puerto);
  std::string direccion_local() const;

  void enviar(std::string_view datos, std::string_view ip, int puerto);
  // None on time-out or any receive error.
  std::optional<Datagrama> recibir(std::size_t maximo);

  // One wait over all of `sockets` (null ones skipped), ending by `limite` at the latest and
  // after at most `tope`: the datagram waiting on each socket that has one, as (index, datagram).
  static std::vector<std::pair<std::size_t, Datagrama>> recibir_de(const std::vector<Udp*>& sockets,
                                                                   std::chrono::steady_clock::time_point limite,
                                                                   std::chrono::milliseconds tope, std::size_t maximo);

 private:
  int fd_ = -1;
};

// The repeated request of a search: sent at the first call of `tocar` and again once more than
// `intervalo` seconds have passed. A send the system refuses (no route for multicast) is
// skipped: answers and announcements may still arrive.
class Reenvio {
 public:
  Reenvio(std::string datos, std::string ip, int puerto, double intervalo)
      : datos_(std::move(datos)), ip_(std::move(ip)), puerto_(puerto), intervalo_(intervalo) {}
  void tocar(Udp& s);

 private:
  std::string datos_;
  std::string ip_;
  int puerto_;
  double intervalo_;
  std::optional<std::chrono::steady_clock::time_point> ultimo_;
};

}  // namespace cast_casa::detalle
