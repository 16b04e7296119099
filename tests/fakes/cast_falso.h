// A fake Google Cast receiver on 127.0.0.1 over TLS: it speaks the Cast channel with its own
// codec, launches the default media receiver (at once or after some status polls), answers
// LOAD, STOP, PING, logs every message it gets, and can be told to split or merge its frames,
// to keep silent, or to break the channel.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fakes {

struct OpcionesCast {
  int app_tras_sondeos = 0;                  // GET_STATUS polls before the app shows up; -1: never
  bool callar = false;                       // no reply to LAUNCH, GET_STATUS, LOAD or STOP
  std::string tipo_carga = "MEDIA_STATUS";   // type of the LOAD reply; empty: none
  bool partir = false;                       // each frame in two writes, a little apart
  bool juntar = false;                       // each reply in one write with a PING and a broadcast
  bool sin_pong = false;                     // PINGs go unanswered (a frozen receiver)
};

struct MensajeFalso {
  std::string origen, destino, ns;
  nlohmann::ordered_json carga;
};

class CastFalso {
 public:
  explicit CastFalso(OpcionesCast opciones = {});
  ~CastFalso();
  CastFalso(const CastFalso&) = delete;
  CastFalso& operator=(const CastFalso&) = delete;

  int puerto() const;
  std::vector<MensajeFalso> recibidos() const;
  // Waits until `cond` holds for the messages received (true) or the time is up (false).
  bool esperar(const std::function<bool(const std::vector<MensajeFalso>&)>& cond,
               std::chrono::milliseconds plazo = std::chrono::seconds(10)) const;
  bool conectado() const;  // a client is on the channel now

  void ping();          // a PING to the client now
  void romper_tls();    // bytes that are no TLS record: a fatal TLS error for the client
  void trama_enorme();  // announces a frame of 1 MiB

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakes
