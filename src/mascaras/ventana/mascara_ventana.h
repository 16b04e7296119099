// The mask mini-player: a small floating player in the shape of the theme's mask.
//
// Two top-level windows move together. The art window shows the mask's frame (art, channel
// label, hover rings). Where a compositing manager runs it is a 32-bit window painted with the
// frame's own alpha, so soft edges, shadows and glass blend over what lies behind, and only its
// wholly transparent pixels let clicks through; elsewhere its outline is cut to the art's
// opaque pixels (alpha 128 and up), so the desktop shows and takes clicks through the rest. It has a taskbar entry and can be
// minimised; closing it from the window manager goes back to the main window. The video window
// sits over the art's hole, cut to the hole grown by two pixels; the owner lends it the main
// window's video frame (`prestar_video`), whose X window moves inside, so the player keeps
// drawing into the window it was given and playback never stops.
//
// Input: keys, the wheel, double clicks and button clicks leave as named actions through the
// map the owner hands over (`AccionMascara`: vol_rueda with ±1, tam with the new size). A press on a button fires it
// on release unless the pointer travelled 4 pixels first, which makes it a drag of the whole
// mask. The right button cycles the size 1.0 → 0.75 → 0.55; Control+wheel moves one size.
//
// A new layout (opening, size change) is built aside and put in place only when whole: a
// failure leaves the mask as it was, and a failed opening leaves no window behind.
//
// UI thread only.
#pragma once

#include "imagen/imagen.h"
#include "mascaras/mini_mascara.h"
#include "tk/tk.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plataforma {
class PintorArgb;
}

namespace rueda {
struct EstadoRueda;
}

namespace teclas {
enum class Que : unsigned char;
}

namespace mascara {

// What the mask asks of its owner.
enum class AccionMascara { play, ant, sig, vol_mas, vol_menos, vol_rueda, mute, volver, cerrar, doble, tam };
// What an art button asks of the owner, or none for a button that asks nothing.
std::optional<AccionMascara> accion_de(AccionBoton boton);
// What a key of the mask's rows of the key table asks of the owner; none for the keys of the
// main window, which the mask has no use for (a row of the mask's that gets none is a fault).
std::optional<AccionMascara> accion_de(teclas::Que que);

// Action to callback; the argument is the wheel step or the new size where one is sent, else 0.
using Acciones = std::map<AccionMascara, std::function<void(double)>>;

struct OpcionesMascara {
  std::string parent = ".";
  std::string tema;                    // the theme whose art is shown
  std::filesystem::path carpeta;       // the masters
  Acciones acciones;
  std::function<void()> al_mover;      // after every move or new layout of the windows
  std::string titulo;                  // channel name on the label
  double tam = 1.0;                    // size factor
  std::optional<std::pair<int, int>> pos;  // the art window's corner
  std::string familia;                 // label font family, "" for the program's own
  int dpi = 96;
};

class Mascara {
 public:
  // Opens the mask laid out and painted; throws when it cannot, leaving no window.
  explicit Mascara(OpcionesMascara o);
  ~Mascara();
  Mascara(const Mascara&) = delete;
  Mascara& operator=(const Mascara&) = delete;

  const std::string& top() const { return top_; }
  const std::string& video() const { return video_; }
  int x() const { return pos_x_; }
  int y() const { return pos_y_; }
  double tam() const { return tam_; }
  double esc() const { return esc_; }
  // The video window's box inside the art (x0, y0, x1, y1; x1 and y1 exclusive).
  const std::array<int, 4>& hueco_v() const { return hueco_v_; }
  std::pair<int, int> posicion() const { return {pos_x_, pos_y_}; }
  // The art and zones now shown (tests and the owner's band placement read them).
  const ArteZonas& arte() const { return az_; }
  // Whether the art window is drawn with per-pixel alpha (a 32-bit window).
  bool con_alfa() const { return argb_; }

  bool minimizada() const;
  // Keeps the video window with the art window: hidden while it is minimised.
  void seguir_estado();
  void poner_titulo(const std::string& t, std::optional<imagen::Imagen> logo = std::nullopt);
  // The play button shows play while nothing plays, pause while it does; repaints on a change.
  void poner_pausa(bool pausa);
  bool en_pausa() const { return pausa_; }
  const std::string& tema() const { return opciones_.tema; }
  void mover_a(double x, double y);
  void cambiar_tam(std::optional<double> tam = std::nullopt);

  // The owner's video frame `marco` (a Tk frame elsewhere) moves into the video window, its
  // pointer input answered as the mask's own; `devolver` gives it back to where it was.
  void prestar_video(const std::string& marco);
  void devolver_video();
  // Fits the lent frame to the video window.
  void ajustar_video();

  // Puts both windows under every other, off the top layer (a close's first step): the window
  // shown next covers them from its first moment on screen, and nothing shows between the two.
  void bajar();
  // Takes the video window off the screen, the lent frame with it, once the window shown over
  // the mask is on screen (showing it may bring the video window back on top).
  void ocultar_video();
  // Gives the frame back and destroys both windows; harmless twice. Raises nothing.
  void cerrar();

 private:
  void _armar(std::optional<std::pair<int, int>> pos);
  void _pintar(const Encima& encima, bool forzar = false);
  void _pintar_argb();
  void _accion(AccionMascara que, double arg = 0);
  void _tecla(const tk::Evento& e);
  void _mover(const tk::Evento& e);
  void _doble(const tk::Evento& e);
  void _rueda(const tk::Evento& e);
  void _presionar(const tk::Evento& e);
  void _arrastrar(const tk::Evento& e);
  void _soltar(const tk::Evento& e);
  void _enlazar(const std::string& destino, bool arte);
  bool _es_arte(const std::string& w) const;

  OpcionesMascara opciones_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::string top_, lbl_, vtop_, video_;
  std::shared_ptr<tk::Foto> foto_;
  double tam_ = 1.0, esc_ = 1.0;
  ArteZonas az_;
  std::array<int, 4> hueco_v_{};
  int pos_x_ = 0, pos_y_ = 0;
  std::optional<std::pair<int, int>> centro_;
  Encima encima_;
  std::optional<Arrastre> arrastre_;
  std::optional<imagen::Imagen> logo_;
  std::string titulo_;
  // The lent frame: its path, its X window and where it stood.
  std::string marco_;
  unsigned long marco_id_ = 0, marco_padre_ = 0;
  std::string etiquetas_;  // its bindtags before the loan
  bool cerrada_ = false;
  bool pausa_ = false;
  // The per-pixel-alpha art window: its painter and the frame's premultiplied bytes.
  bool argb_ = false;
  std::unique_ptr<plataforma::PintorArgb> pintor_;
  std::vector<std::uint8_t> bgra_;
  int ancho_bgra_ = 0, alto_bgra_ = 0;
};

}  // namespace mascara
