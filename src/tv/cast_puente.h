// The local HLS bridge: a live channel's endless MPEG-TS, which Google's default receiver cannot
// play, read over the one account connection this PC gave up, cut into HLS by a `Cortador` and
// served from memory by a small HTTP server on this PC's home address, under a random path
// token:
//
//   GET  /<token>/lista.m3u8     200 the playlist, once three segments are finished
//   GET  /<token>/s<digits>.ts   200 a held segment
//   GET  anything else           404 (the whole target, query included, must match)
//   OPTIONS anything             204
//
// Every GET, even one that gets 404, counts as a sign of life; OPTIONS does not. The bridge
// stops for good at the end or failure of the source, after more than `inactivo` seconds
// without a GET (noticed at the next piece of the source), or at `detener`. Nothing is
// logged: neither requests nor the source address, which carries the account's credentials.
//
// Threads: the server's own, one reader per bridge, and the owner's; all public calls are safe
// from any thread but a request thread.
#pragma once

#include "tv/cast_cortador.h"

#include <memory>
#include <string>

namespace cast_casa {

// This PC's IPv4 address on the route to `destino` (nothing is sent). Throws std::system_error.
std::string ip_hacia(const std::string& destino);

class PuenteHLS {
 public:
  // Listens on (`ip_local`, a free port) at once; throws std::runtime_error when it cannot.
  explicit PuenteHLS(const std::string& ip_local, std::string agente = "Mozilla/5.0", double inactivo = 40);
  ~PuenteHLS();  // stops and waits for the reader
  PuenteHLS(const PuenteHLS&) = delete;
  PuenteHLS& operator=(const PuenteHLS&) = delete;

  // "http://<ip>:<port>/<token>/lista.m3u8"
  std::string url() const;
  // Starts reading `url_origen` (once per bridge); returns at once.
  void iniciar(const std::string& url_origen);
  // Waits until `segmentos` segments are finished (true), the reader ends or `espera` seconds
  // pass; then whether they are.
  bool esperar_listo(std::size_t segmentos = 3, double espera = 25);
  // Stops serving and reading; returns once the server has stopped. Never throws.
  void detener();

  bool vivo() const;
  const std::string& ip() const;
  int puerto() const;
  const std::string& token() const;
  const Cortador& cortador() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cast_casa
