// A peer of a local server that trickles a request that never ends.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace soporte {

// A peer that trickles a request that never ends, one byte every 100 ms, until the server
// drops it or it is told to stop. It connects on its own thread, so a server that has stopped
// accepting does not hold up the test that makes a burst of them.
class Goteo {
 public:
  explicit Goteo(int puerto) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    hilo_ = std::thread([this, puerto] {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(puerto));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        cortado_ = true;
        return;
      }
      const std::string peticion = "GET / HTTP/1.1\r\nHost: x\r\nX-Lento: ";
      for (std::size_t i = 0; !cortado_ && !parar_; ++i) {
        const char c = i < peticion.size() ? peticion[i] : 'a';
        if (::send(fd_, &c, 1, MSG_NOSIGNAL) != 1) cortado_ = true;
        char b;
        if (::recv(fd_, &b, 1, MSG_DONTWAIT) == 0) cortado_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~Goteo() {
    parar_ = true;
    ::shutdown(fd_, SHUT_RDWR);  // ends a connect still waiting
    hilo_.join();
    ::close(fd_);
  }
  bool cortado() const { return cortado_; }

 private:
  int fd_ = -1;
  std::atomic<bool> cortado_{false}, parar_{false};
  std::thread hilo_;
};

}  // namespace soporte
