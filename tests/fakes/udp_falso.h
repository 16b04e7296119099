// A UDP peer on 127.0.0.1 for the device searches (mDNS, SSDP): every datagram it receives is
// logged and answered, to its sender, with what the script returns for it. Multicast does not
// reach lo here, so searches under test send to this peer's address and port instead.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

class RespondedorUdp {
 public:
  using Guion = std::function<std::vector<std::string>(const std::string& recibido)>;
  explicit RespondedorUdp(Guion guion);
  ~RespondedorUdp();
  RespondedorUdp(const RespondedorUdp&) = delete;
  RespondedorUdp& operator=(const RespondedorUdp&) = delete;

  int puerto() const { return puerto_; }
  std::vector<std::string> recibidos() const;

 private:
  Guion guion_;
  int fd_ = -1;
  int puerto_ = 0;
  std::atomic<bool> fin_{false};
  mutable std::mutex m_;
  std::vector<std::string> recibidos_;
  std::thread hilo_;
};

}  // namespace fakes
