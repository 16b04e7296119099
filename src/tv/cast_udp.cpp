/*
 * Wraps IPv4 datagram sockets for sending requests, joining multicast groups and gathering
 * answers. A Udp owns one descriptor from constructor to destructor; its set-up and send methods
 * turn a failed system call into std::system_error, while the receiving ones give an absent result
 * instead. Addresses arrive as dotted text and pass through direccion, which rejects bad ones
 * before the socket is touched. Reenvio borrows a Udp on each call and remembers its last attempt,
 * so a loop alternating tocar with recibir_de repeats a request while it collects replies.
 */
#include "tv/cast_udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

namespace cast_casa::detalle {

namespace {

// Reads errno, so it must directly follow the failed system call; anything run in between could
// overwrite the cause.
[[noreturn]] void fallar(const char* que) { throw std::system_error(errno, std::generic_category(), que); }

sockaddr_in direccion(std::string_view ip, int puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(puerto));
  // inet_pton takes only dotted decimal, so host names are refused. The range test discards a port
  // that the cast above wrapped, such as 65537 becoming 1. The std::string copy supplies the
  // terminator a string_view lacks.
  if (puerto < 0 || puerto > 65535 || ::inet_pton(AF_INET, std::string(ip).c_str(), &a.sin_addr) != 1)
    throw std::system_error(EINVAL, std::generic_category(), "dirección IPv4 no válida");
  return a;
}

}  // namespace

Udp::Udp() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)) {
  if (fd_ < 0) fallar("socket UDP");
}

Udp::~Udp() { ::close(fd_); }

void Udp::ttl_multicast(int ttl) {
  const unsigned char v = static_cast<unsigned char>(ttl);
  if (::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, &v, sizeof v) != 0) fallar("IP_MULTICAST_TTL");
}

void Udp::reutilizar_direccion() {
  const int si = 1;
  if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si) != 0) fallar("SO_REUSEADDR");
}

void Udp::enlazar(std::string_view ip, int puerto) {
  const sockaddr_in a = direccion(ip, puerto);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) fallar("bind");
}

void Udp::unirse(std::string_view grupo) {
  ip_mreq m{};
  m.imr_multiaddr = direccion(grupo, 0).sin_addr;
  m.imr_interface.s_addr = htonl(INADDR_ANY);
  if (::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) != 0) fallar("IP_ADD_MEMBERSHIP");
}

void Udp::conectar(std::string_view ip, int puerto) {
  const sockaddr_in a = direccion(ip, puerto);
  // Connecting a UDP socket sends nothing; it makes the kernel choose a route and a source
  // address, which direccion_local can then read.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) fallar("connect");
}

std::string Udp::direccion_local() const {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0) fallar("getsockname");
  char texto[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, texto, sizeof texto);
  return texto;
}

void Udp::enviar(std::string_view datos, std::string_view ip, int puerto) {
  const sockaddr_in a = direccion(ip, puerto);
  if (::sendto(fd_, datos.data(), datos.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0)
    fallar("sendto");
}

std::optional<Datagrama> Udp::recibir(std::size_t maximo) {
  std::string b(maximo, '\0');
  sockaddr_in a{};
  socklen_t n = sizeof a;
  const ssize_t r = ::recvfrom(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), &n);
  if (r < 0 || a.sin_family != AF_INET) return std::nullopt;
  // Zero bytes is a valid empty datagram, not a failure. Anything longer than maximo was cut by
  // recvfrom.
  b.resize(static_cast<std::size_t>(r));
  char texto[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, texto, sizeof texto);
  return Datagrama{std::move(b), texto};
}

std::vector<std::pair<std::size_t, Datagrama>> Udp::recibir_de(const std::vector<Udp*>& sockets,
                                                                 std::chrono::steady_clock::time_point limite,
                                                                 std::chrono::milliseconds tope, std::size_t maximo) {
  std::vector<pollfd> fds;
  // Maps a place in fds back to the caller's index, since null sockets shift the two: with {null,
  // A}, fds[0] stands for index 1.
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < sockets.size(); ++i)
    if (sockets[i]) {
      fds.push_back({sockets[i]->fd_, POLLIN, 0});
      indices.push_back(i);
    }
  // Rounded up so that 0.4 ms left waits 1 ms rather than polling with zero in a tight loop. Once
  // limite has passed the wait clamps to 0, which still collects datagrams already queued.
  const auto queda = std::chrono::ceil<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
  const auto espera = std::clamp(queda, std::chrono::milliseconds(0), tope);
  std::vector<std::pair<std::size_t, Datagrama>> r;
  // An empty list does not prove that limite was reached: no sockets, the tope cap or an
  // interrupted poll end here too.
  if (fds.empty() || ::poll(fds.data(), fds.size(), static_cast<int>(espera.count())) <= 0) return r;
  for (std::size_t k = 0; k < fds.size(); ++k) {
    if (!(fds[k].revents & POLLIN)) continue;
    std::string b(maximo, '\0');
    sockaddr_in a{};
    socklen_t n = sizeof a;
    // Linux may report a socket readable and then drop the datagram on a bad checksum; without
    // MSG_DONTWAIT this read could block past limite.
    const ssize_t got = ::recvfrom(fds[k].fd, b.data(), b.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &n);
    if (got < 0 || a.sin_family != AF_INET) continue;
    b.resize(static_cast<std::size_t>(got));
    char texto[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, texto, sizeof texto);
    r.push_back({indices[k], Datagrama{std::move(b), texto}});
  }
  return r;
}

void Reenvio::tocar(Udp& s) {
  const auto ahora = std::chrono::steady_clock::now();
  if (ultimo_ && std::chrono::duration<double>(ahora - *ultimo_).count() <= intervalo_) return;
  // Set before sending, so a refused send also waits out the interval instead of being retried at
  // the next call.
  ultimo_ = ahora;
  try {
    s.enviar(datos_, ip_, puerto_);
  } catch (const std::system_error&) {
    // A lost announcement: the next one follows within the interval.
  }
}

}  // namespace cast_casa::detalle
