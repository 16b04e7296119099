// The second live channel in a corner box over the main picture: the account's free
// connections, opening the box (or putting another channel in it), the sound switch, the swap
// with the main channel, closing, and where the box stands (dragging, the wheel over it,
// the keyboard mode). The box's player is made at the first opening and kept for the
// window's life; every call on it that may block goes to the playback engine's worker, in
// order with the main player's. Its first picture is watched as the main player's is: a box
// that cannot play says so inside itself. UI thread.
#pragma once

#include "catalogo/item.h"
#include "tk/tk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class App;

namespace vlc {
class Jugador;
}

class Pip {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;

  explicit Pip(App& app);
  ~Pip();
  Pip(const Pip&) = delete;
  Pip& operator=(const Pip&) = delete;

  // The channel in the box; none while no box is open.
  ItemPtr canal() const { return pip_it_; }
  // The box is the player that is heard (the main player then stays muted).
  bool se_oye() const { return pip_it_ && pip_sonido_; }
  bool modo_mover() const { return pip_moviendo_.has_value(); }

  // Opens `it` in the box (`forzar`: past the connection check).
  void pip_abrir(ItemPtr it, bool forzar = false);
  // The box's channel goes to the main player and the main channel to the box.
  void pip_intercambiar();
  // The box's player muted unless it is the one heard and the window is not muted.
  void aplicar_mudo();
  // The mute last given to the box's player.
  bool caja_muda() const { return mudo_pedido_; }
  // Stops the box's player and hides the box; harmless when none is open.
  void pip_cerrar();

  // A wheel step of the window's: while a turn of the wheel that began over the box goes on,
  // it sizes the box (true), though the box has meanwhile moved from under the pointer.
  bool rueda_seguida(const tk::Evento& e);

  void pip_modo_mover();
  // A key while the box is being moved with the keyboard; true when it was used.
  bool pip_tecla_mover(const std::string& k);

  // The widgets, for the window's tests: the box, its four buttons, its failure line.
  std::string video2() const { return video2_; }
  std::string boton(std::string_view cual) const;
  // Milliseconds from the last opening to its first picture; none before it.
  std::optional<double> primera_imagen_ms() const { return primera_ms_; }
  // The box's own failure text on view, "" when none.
  std::string aviso() const;

 private:
  friend struct PipPorDentro;  // the tests reach its own steps
  // Connections the account has left for a second stream.
  int64_t _conexiones_libres() const;
  // Switches which player is heard.
  void _pip_audio();
  void _pintar_audio(bool decir);
  void _pip_colocar();
  // A drag of the box by its handle: the press, each move, the release (which stores the corner).
  enum class Arrastre : std::uint8_t { inicio, mover, soltar };
  void _pip_arrastre(const tk::Evento& e, Arrastre paso);
  void _pip_tamano(const tk::Evento& e);
  bool _existe() const;
  void _crear_widgets();
  void _mirar(int gen, int n);
  void _al_primer_cuadro(int gen);
  void _mostrar_aviso(const std::string& texto);
  void _borde(int px);

  App& app_;
  ItemPtr pip_it_;
  bool pip_sonido_ = false;
  bool mudo_pedido_ = true;
  bool aud_oido_ = false;  // what the box's speaker shows: the box is heard
  std::shared_ptr<vlc::Jugador> mp2_;  // made at each opening, let go at the close
  std::string video2_, pip_x_, pip_aud_, pip_swap_, pip_mover_, pip_aviso_;
  double rueda_t_ = -1.0;  // monotonic seconds of the box's last wheel step
  std::pair<int, int> rueda_xy_{};  // the pointer on the screen at that step
  std::optional<std::pair<int, int>> drag_xy_, drag_caja_;  // a drag: pointer and box at the press
  std::optional<std::pair<std::string, double>> pip_moviendo_;  // the corner and size Escape puts back
  // The opening whose first picture is awaited; the libVLC thread reads it to post its
  // sighting, the UI thread drops a sighting of an older opening.
  std::shared_ptr<std::atomic<int>> gen_ = std::make_shared<std::atomic<int>>(0);
  double t_abrir_ = 0;
  bool imagen_ = false;
  std::optional<double> primera_ms_;
  std::optional<double> espera_desde_;
  std::unique_ptr<tk::Dueno> dueno_;        // bindings of the widgets
  std::unique_ptr<tk::Dueno> tiempo_;   // the watchdog and the swap's return
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
