// A peer of a local server that sends its requests at once and never reads an answer.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace soporte {

// Connects to 127.0.0.1:`puerto`, sends `peticiones` (any number of requests, one after the
// other) and then holds the connection open, reading nothing, until it is destroyed. Nothing
// waits for the server to take the connection: the kernel queues it and its bytes.
//
// A flood of them that a server sees as one peer after another, each waiting for its answer:
// `abrir_sin_leer`.
class SinLeer {
 public:
  SinLeer(int puerto, const std::string& peticiones) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) return;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 5000) != 1) return;
    std::size_t hecho = 0;
    while (hecho < peticiones.size()) {
      const ssize_t n = ::send(fd_, peticiones.data() + hecho, peticiones.size() - hecho, MSG_NOSIGNAL);
      if (n > 0) {
        hecho += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EAGAIN) {
        pollfd q{fd_, POLLOUT, 0};
        if (::poll(&q, 1, 5000) != 1) return;
      } else if (n < 0 && errno != EINTR) {
        return;
      }
    }
    enviado_ = true;
  }
  ~SinLeer() { ::close(fd_); }
  SinLeer(const SinLeer&) = delete;
  SinLeer& operator=(const SinLeer&) = delete;

  bool enviado() const { return enviado_; }  // every request went out

  // Waits up to `plazo_ms` for the first byte of an answer, without taking it: whether the
  // server has begun to answer.
  bool respondiendo(int plazo_ms) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, plazo_ms) == 1 && (p.revents & POLLIN);
  }

 private:
  int fd_ = -1;
  bool enviado_ = false;
};

// `cuantos` peers opened one after another, each sending `peticiones` and, while the server
// keeps up, waiting for its answer to begin before the next connects; once three in a row
// have waited `plazo_ms` in vain the rest are opened without waiting.
inline std::vector<std::unique_ptr<SinLeer>> abrir_sin_leer(int puerto, const std::string& peticiones, int cuantos,
                                                            int plazo_ms = 500) {
  std::vector<std::unique_ptr<SinLeer>> v;
  int en_vano = 0;
  for (int i = 0; i < cuantos; ++i) {
    v.push_back(std::make_unique<SinLeer>(puerto, peticiones));
    if (en_vano < 3) en_vano = v.back()->respondiendo(plazo_ms) ? 0 : en_vano + 1;
  }
  return v;
}

}  // namespace soporte
