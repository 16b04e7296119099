// The Google Cast sender: one object casts one video to one device through Google's default
// media receiver. `conectar` opens the TLS channel (the device's self-made certificate cannot
// be checked) and connects to the platform; `lanzar` starts the receiver app and polls the
// status until the app shows up; `cargar` hands it the media; `detener` stops the app and
// closes. Calls go in that order, on one worker thread; `detener` may also come from another.
//
// One thread per object runs the channel: it reads frames, answers the device's PINGs with a
// PONG, hands each reply to the request waiting for its `requestId`, writes the queued frames
// one whole frame at a time, and sends a PING of its own every 5 seconds. A device that leaves
// 3 of them in a row without a PONG has frozen or gone: the session ends. A frame that
// announces more than 64 KiB, a message that cannot be read, the end of the stream or any read
// error other than a cancel ends the session: the channel is closed, waiting requests give up
// at once and later writes fail.
//
// The media address may carry the account's credentials: nothing here logs or shows it.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cast_casa {

inline constexpr std::string_view APP_RECEPTOR = "CC1AD845";

// Waits of the sender, in seconds.
struct EsperasCast {
  double conexion = 6;    // TCP connect and TLS handshake
  double escritura = 1;   // one frame written
  double latido = 5;      // between our PINGs
  int sin_pong = 3;       // PINGs left unanswered before the device counts as lost
  double lanzar = 15;     // reply to LAUNCH
  double sondeo = 8;      // reply to each GET_STATUS
  double pausa = 0.6;     // before each GET_STATUS
  int sondeos = 10;
  double cargar = 20;     // reply to LOAD
  double detener = 4;     // reply to STOP
};

class Chromecast {
 public:
  // No network activity. Throws std::invalid_argument when `ip` is not a home address.
  explicit Chromecast(std::string ip, int puerto = 8009, EsperasCast esperas = {});
  ~Chromecast();  // closes and waits for the channel's thread
  Chromecast(const Chromecast&) = delete;
  Chromecast& operator=(const Chromecast&) = delete;

  // Throws std::system_error (refused, unreachable, time-out, TLS failure, failed write).
  void conectar();
  // True when the receiver app runs; then `transporte` and `sesion` are known. A failed write
  // throws.
  bool lanzar();
  // (true, "MEDIA_STATUS") when the app took the media; (false, the reply's type) when it
  // refused; (false, "SIN_RESPUESTA") without a typed reply in time. A failed write throws.
  std::pair<bool, std::string> cargar(const std::string& url, const std::string& tipo_contenido, bool en_vivo,
                                      const std::string& titulo, const std::string& imagen = "", int desde_s = 0);
  // Stops the app when one was launched, then closes; never throws.
  void detener();
  // Closes the channel; never throws. The object is not used again afterwards.
  void cerrar();

  const std::string& ip() const;
  int puerto() const;
  std::optional<std::string> transporte() const;
  std::optional<std::string> sesion() const;

 private:
  friend struct ChromecastPorDentro;  // the tests reach its own steps
  // One request: `carga` plus the next `requestId`; the reply's payload, or none after `espera` s.
  std::optional<nlohmann::ordered_json> _pedir(std::string_view destino, std::string_view ns,
                                               const nlohmann::ordered_json& carga, double espera = 8);
  // One frame from "sender-0"; throws std::system_error when it cannot be written in time.
  void _enviar(std::string_view destino, std::string_view ns, const nlohmann::ordered_json& carga);
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace cast_casa
