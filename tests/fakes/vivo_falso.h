// A live-channel server on 127.0.0.1 whose streams fail on demand. It answers any
// "/live/<user>/<password>/<id>.<ext>" with the ffmpeg-made live loop at its own pace (a first
// pass at once, so the player's cache fills quickly), pass after pass as one stream. Per
// channel id (or for all), what new connections get: the stream, audio only (the video PID's
// packets left out, the programme still announcing it), or an error status such as 503. The
// connections already open can be frozen (held open, nothing more sent), closed, or stalled
// (only null packets: bytes flow, nothing decodes). Every method may be called from any thread.
#pragma once

#include <memory>
#include <string>

namespace fakes {

class VivoFalso {
 public:
  enum class Modo { normal, solo_audio, error };

  VivoFalso();
  ~VivoFalso();
  VivoFalso(const VivoFalso&) = delete;
  VivoFalso& operator=(const VivoFalso&) = delete;

  std::string url() const;  // "http://127.0.0.1:<port>", the account's server base

  // What new connections to channel `id` get; `id` "" sets the default of every channel.
  void modo(const std::string& id, Modo m, int estado = 503);
  // What happens to the connections open now (new ones are not affected).
  void congelar();
  void cerrar();
  void estancar();

  int peticiones(const std::string& id = "") const;  // requests so far, for one id or all
  int abiertas() const;                              // connections streaming now
  int cerradas() const;                              // connections dropped by cerrar()

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace fakes
