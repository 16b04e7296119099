// libVLC 3 as the program uses it, resolved at run time from the library that the start-up
// road loaded (nothing here links against it). An Instancia and its Jugadores are shared
// owners: a player keeps its instance alive, so the instance is released only after the last
// player, whichever thread lets that one go. libVLC's own log is switched off at the source:
// nothing of it reaches a file, the terminal or the status line. Its screensaver helper is off
// too: a player holds the screensaver off itself (plataforma::SinSalvapantallas) while it
// plays with a picture out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace vlc {

// Whether every function below was found; the text of what is missing otherwise.
bool disponible(std::string* falta = nullptr);

class Instancia {
 public:
  // None when the library is missing or libvlc_new refuses the options.
  static std::shared_ptr<Instancia> crear(const std::vector<std::string>& opciones);
  ~Instancia();
  Instancia(const Instancia&) = delete;
  Instancia& operator=(const Instancia&) = delete;
  libvlc_instance_t* crudo() const { return vlc_; }
  // Its "--avcodec-hw" list, "" when none was given.
  const std::string& decodificadores() const { return decodificadores_; }

 private:
  explicit Instancia(libvlc_instance_t* p) : vlc_(p) {}
  libvlc_instance_t* vlc_;
  std::string decodificadores_;
};

// One media player. Calls that may block (abrir, detener, saltos) belong on the media-library
// worker; the reads are cheap but take the player's lock, so the UI thread makes them only
// while no worker call is pending on this player. None of the calls throws: a read that fails
// answers with its own mark (-1 or {0, 0}), and apertura::estado_de turns an unreadable state
// into an empty optional.
class Jugador {
 public:
  static std::shared_ptr<Jugador> crear(std::shared_ptr<Instancia> inst);
  ~Jugador();
  Jugador(const Jugador&) = delete;
  Jugador& operator=(const Jugador&) = delete;

  // Stops, sets a new media for `url` with `opciones` (":opt=value" each), binds the output to
  // the X window `xid` and starts it. libvlc_media_player_play's result (0 or -1).
  int abrir(const std::string& url, const std::vector<std::string>& opciones, unsigned long xid);
  void detener();
  void tasa(float r);
  int estado();  // libvlc_state_t, -1 when unreadable
  int64_t tiempo();
  int64_t longitud();
  double posicion();
  void poner_tiempo(int64_t ms);
  void poner_posicion(double f);
  void pausa(bool si);
  // Size of video output 0 (the source's picture); {0, 0} when none.
  std::pair<unsigned, unsigned> tamano();
  void volumen(int v, bool mudo);
  // The mute alone; libVLC drops it while the player has no audio output yet.
  void silenciar(bool si);
  void entradas_propias(bool si);  // the player's own mouse and key handling
  // The current media's six counters (read bytes, demuxed bytes, decoded video, decoded
  // audio, displayed pictures, played audio buffers); false when there is no media or libVLC
  // refused the read. They count only with the instance option --stats.
  bool estadisticas(std::array<int64_t, 6>& seis);
  int mudo();  // 1 muted, 0 not, -1 unknown
  // Draws into the X window `xid` from the next opening on; while playing it changes nothing.
  void salida(unsigned long xid);
  // Picture settings from a reset: no crop, no forced aspect, fitted to the window; then the
  // given aspect ratio and crop geometry.
  void formato(const std::optional<std::string>& aspecto, const std::optional<std::string>& recorte);
  std::optional<std::string> aspecto_puesto();
  std::optional<std::string> recorte_puesto();
  // A PNG of the picture on screen at its own size, written before the call returns; false
  // when libVLC refused (no video).
  bool captura(const std::string& ruta);
  // Calls `f` on a libVLC thread at the first picture shown (vout or first time change) of
  // each media opened from now on; `f` must only set a flag or post.
  void al_primer_cuadro(std::function<void()> f);
  // Audio and subtitle tracks as libVLC describes them (id, name bytes as given); none when
  // libVLC gives no list. The current id, -1 when none or unknown.
  using Pistas = std::vector<std::pair<int, std::string>>;
  std::optional<Pistas> pistas_audio();
  std::optional<Pistas> pistas_subs();
  int pista_audio();
  int pista_subs();
  void poner_pista_audio(int id);
  void poner_pista_subs(int id);
  float tasa_actual();
  libvlc_media_player_t* crudo() const { return vlc_; }
  // Players made and not yet released, in the whole process. Any thread.
  static int vivos();

 private:
  Jugador(std::shared_ptr<Instancia> inst, libvlc_media_player_t* p);
  struct Eventos;
  std::shared_ptr<Instancia> inst_;
  libvlc_media_player_t* vlc_;
  std::unique_ptr<Eventos> ev_;
};

}  // namespace vlc
