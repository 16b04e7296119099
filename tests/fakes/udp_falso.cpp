/*
 * One thread polls a loopback socket, logs each datagram and sends the script's replies back to
 * its sender. The script runs on that thread, outside the lock, so it may call recibidos().
 */
#include "fakes/udp_falso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fakes {

RespondedorUdp::RespondedorUdp(Guion guion) : guion_(std::move(guion)) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("no se pudo abrir el respondedor UDP");
  puerto_ = ntohs(a.sin_port);
  hilo_ = std::thread([this] {
    while (!fin_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms limit lets the loop notice fin_ when no traffic arrives.
      if (::poll(&p, 1, 20) <= 0) continue;
      std::string b(65536, '\0');
      sockaddr_in de{};
      socklen_t l = sizeof de;
      const ssize_t r = ::recvfrom(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&de), &l);
      if (r < 0) continue;
      b.resize(static_cast<std::size_t>(r));
      {
        std::lock_guard g(m_);
        // Logged before answering, so a test that has the reply also finds the question in
        // recibidos().
        recibidos_.push_back(b);
      }
      for (const auto& d : guion_(b)) ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&de), l);
    }
  });
}

RespondedorUdp::~RespondedorUdp() {
  // The thread must be joined before the socket closes, since it uses fd_ until its last turn.
  fin_ = true;
  hilo_.join();
  ::close(fd_);
}

std::vector<std::string> RespondedorUdp::recibidos() const {
  std::lock_guard g(m_);
  return recibidos_;
}

}  // namespace fakes
