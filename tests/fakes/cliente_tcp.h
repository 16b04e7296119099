// The client side of a raw TCP exchange with a loopback server under test, and a list that
// a server thread fills for the test to read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// Connects to 127.0.0.1:puerto, sends the pieces a little apart (optionally closing the
// sending side after them) and returns all that came back until the server closed.
// "sin conexión" when nobody listens.
std::string conversar(int puerto, const std::vector<std::string>& piezas, bool cerrar_envio = false);

// Texts received on another thread, in order.
class Recibidos {
 public:
  void operator()(const std::string& texto) {
    std::lock_guard l(mtx_);
    v_.push_back(texto);
  }
  std::vector<std::string> copia() {
    std::lock_guard l(mtx_);
    return v_;
  }

 private:
  std::mutex mtx_;
  std::vector<std::string> v_;
};

}  // namespace fakes
