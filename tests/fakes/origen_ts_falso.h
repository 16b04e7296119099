// A live MPEG-TS origin on 127.0.0.1 (the account's server as the HLS bridge sees it): the
// ffmpeg-made live loop, carried on pass after pass as one stream, first a burst of whole
// passes at once and then at its own pace, or held silent after the burst.
#pragma once

#include "red/servidor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace fakes {

struct OpcionesOrigen {
  int estado = 200;        // not 200: that status and no stream
  int vueltas_de_golpe = 0;  // passes of the loop (8 s each) sent at once
  bool seguir = true;      // after the burst, the loop at its own pace; else silence, held open
  int relleno = 0;         // null packets after each packet: a channel of that many times the bit rate
};

class OrigenTsFalso {
 public:
  explicit OrigenTsFalso(OpcionesOrigen opciones = {});
  ~OrigenTsFalso();
  std::string url() const;  // of the stream
  int peticiones() const;
  std::string agente() const;  // User-Agent of the last request

 private:
  OpcionesOrigen op_;
  red::Servidor srv_;
  std::atomic<int> peticiones_{0};
  std::shared_ptr<std::string> agente_ = std::make_shared<std::string>();
  mutable std::mutex m_;
};

}  // namespace fakes
