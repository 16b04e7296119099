// A realtime broadcast service on 127.0.0.1 for tests, over Boost.Beast: it accepts WebSocket
// connections (plain, or over TLS), answers joins ("phx_join", "ok" unless told to refuse) and heartbeats, and
// broadcasts to the connections joined to a topic. Faults on demand: a ping, a message in
// fragments with a ping between them, a close, a frame that announces an enormous length.
// Every method may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakes {

class CanalFalso {
 public:
  // With `tls`, connections are served over TLS with a CA of its own (ca_pem), as a back end's
  // realtime channel is; the WebSocket inside is the same.
  explicit CanalFalso(bool tls = false);
  ~CanalFalso();
  CanalFalso(const CanalFalso&) = delete;
  CanalFalso& operator=(const CanalFalso&) = delete;

  // "ws://127.0.0.1:<port>" + ruta ("wss://" with TLS).
  std::string url(std::string_view ruta = "/realtime/v1/websocket") const;
  // With TLS: the CA file a client must trust to reach it; else empty.
  std::string ca_pem() const;

  // A "broadcast" on "realtime:" + canal, whose payload is {event, payload}.
  void difundir(const std::string& canal, const std::string& evento, const nlohmann::ordered_json& payload);
  // The same broadcast in three fragments, with a ping between the first two.
  void difundir_en_trozos(const std::string& canal, const std::string& evento, const nlohmann::ordered_json& payload);
  void ping();
  void cerrar_todas();
  // A text frame header announcing 2^62 bytes, followed by a few.
  void marco_enorme();
  void rechazar_uniones(bool si);
  // Silent: nothing is answered any more (joins, heartbeats), the connections left open.
  void callar(bool si);
  // Deaf: each connection stops reading at its next message and answers nothing, so a Close
  // it is sent is never answered (the connections left open). New connections read again
  // once it is turned off.
  void ensordecer(bool si);

  int conexiones() const;                       // accepted so far
  int unidos(const std::string& canal) const;   // open connections joined to it now
  int pongs() const;                            // pongs received
  int cierres_limpios() const;                  // connections the client closed with a Close frame
  std::vector<int> codigos_cierre() const;      // the codes of those Close frames, in order
  std::vector<nlohmann::ordered_json> recibidos() const;
  std::vector<std::string> objetivos() const;   // the upgrade requests' targets

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakes
