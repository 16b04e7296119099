/*
 * Plays a blocking TCP client for one exchange: it connects, sends the pieces in order and
 * collects the answer until the peer closes or the read fails.
 */
#include "fakes/cliente_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace fakes {

std::string conversar(int puerto, const std::vector<std::string>& piezas, bool cerrar_envio) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<std::uint16_t>(puerto));
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
    if (fd >= 0) close(fd);
    return "sin conexión";
  }
  for (const auto& p : piezas) {
    // MSG_NOSIGNAL keeps a server that has already closed from killing the test with SIGPIPE.
    send(fd, p.data(), p.size(), MSG_NOSIGNAL);
    // Paces the peer: each piece arrives on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The server sees the end of the input while its answer can still be read.
  if (cerrar_envio) shutdown(fd, SHUT_WR);
  std::string r;
  char buf[256];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) r.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return r;
}

}  // namespace fakes
