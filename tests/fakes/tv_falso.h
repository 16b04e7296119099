// A companion TV app on 127.0.0.1: answers discovery on its own UDP port, pairs with a
// 4-digit code, checks every order's signature, account fingerprint and time stamp, holds long
// polls until its state changes, and can be told to refuse or to send scripted replies.
#pragma once

#include "fakes/servidor_falso.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakes {

class TvFalso {
 public:
  struct Opciones {
    std::string id = "tv-sala";
    std::string nombre = "Kuvo · Sala";
    std::string cuenta;  // fingerprint the TV is signed in with; empty: any
    std::chrono::milliseconds espera_larga{25000};  // how long a long poll is held
  };

  // One order that reached the TV, whatever its verdict.
  struct Orden {
    std::string crudo;  // the body bytes as received
    nlohmann::ordered_json cuerpo;
    std::string disp;   // X-Disp
    std::string motivo;  // "" when accepted, else the refusal reason
  };

  explicit TvFalso(Opciones opciones);
  TvFalso();
  ~TvFalso();
  TvFalso(const TvFalso&) = delete;
  TvFalso& operator=(const TvFalso&) = delete;

  int puerto_udp() const;
  int puerto_http() const;
  // Code on the TV's screen after the last "/emparejar"; empty before.
  std::string codigo() const;
  std::vector<Orden> ordenes() const;
  int preguntas() const;  // discovery questions received

  // Replaces the discovery reply (the text after nothing: the whole datagram).
  void responder_descubrir(std::string datagrama);
  // What plays now (null: nothing); raises the state version and answers the long polls.
  void poner_repro(nlohmann::ordered_json repro, bool ocupado = false);
  // Every later order is refused with this `motivo` (empty: accept again).
  void rechazar(std::string motivo);
  // The TV app closes: held long polls end and nothing answers on its HTTP port any more.
  void callar();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakes
