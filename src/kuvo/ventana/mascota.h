// The mascot on screen. While a live match opened from the sports guide plays, a tick every
// 45 s (asleep while the player has no current title) reads the day's scoreboards on a worker and, back on the UI thread, the mascot's rules
// decide whether Kuvo crosses the bottom of the video with a card of other matches (important
// moments, or a summary every few minutes). One pass is a borderless window moved every 16 ms
// for 6.1 s and destroyed at its end: where a compositor runs, a 32-bit window painted with the
// card and the sprite's own alpha (soft edges blend over the video), taking the pointer only on
// the card and the sprite's outline; elsewhere a canvas cut to that outline. Without sprites
// the on-video band shows the matches. Two small dialogs choose the sports and the timing, and
// a switch turns it all off. Everything here runs on the UI thread.
#pragma once

#include "imagen/imagen.h"
#include "kuvo/kuvo_pase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class App;

namespace tk {
class Dueno;
class Foto;
}  // namespace tk

class Mascota {
 public:
  static constexpr int PERIODO_MS = 45000;

  explicit Mascota(App& app);
  ~Mascota();
  Mascota(const Mascota&) = delete;
  Mascota& operator=(const Mascota&) = delete;

  // Arms the first tick; once, when the browse page first stands.
  void arrancar();

  // One frame of the mascot: its picture (as a photo and as RGBA) and its outline as runs.
  struct Cuadro {
    std::shared_ptr<tk::Foto> foto;
    imagen::Imagen rgba;
    std::vector<kuvo::Tramo> forma;
  };
  using Cuadros = std::pair<std::vector<Cuadro>, std::vector<Cuadro>>;

  // For the settings window: the switch, the two settings texts and their dialogs.
  void alternar_otros_partidos() { _alternar_kuvo(); }
  std::string texto_deportes() const { return _texto_kuvo_deportes(); }
  void elegir_deportes() { _elegir_kuvo_deportes(); }
  std::string texto_cuando() const { return _texto_kuvo_cuando(); }
  void elegir_cuando() { _elegir_kuvo_cuando(); }

  // --- read by tests
  // The tick's clock and period (the clock gives wall-clock seconds).
  void probar(std::function<double()> reloj, int periodo_ms);
  // The passes' clock (wall-clock seconds); the real one when empty.
  void probar_pase(std::function<double()> reloj) { reloj_pase_ = std::move(reloj); }
  const std::string& ventana_pase() const { return kuvo_top_; }
  bool pase_en_curso() const;
  int pases() const { return pases_; }          // pass windows made
  int completadas() const { return hechas_; }   // reads applied or dropped
  int cuadro_actual() const;                    // the sprite frame shown, -1 without a pass
  // Whether the pass on screen is drawn with per-pixel alpha, and then its card as drawn
  // (RGBA, straight alpha, window coordinates, without the sprite); null otherwise.
  bool con_alfa() const;
  const imagen::Imagen* tarjeta() const;
  const kuvo::Tic& tic() const { return tic_; }
  bool dormida() const { return dormida_; }  // the tick waits for a title to play

 private:
  friend struct MascotaPorDentro;  // the tests reach its own steps
  void _kuvo_tic();
  void _alternar_kuvo();
  // One pass across the video.
  void _kuvo_correr(const std::string& titulo, const std::vector<deportes::RegistroMarcador>& partidos, bool gol = false,
                    const std::string& liga = "", bool liga_fila = false);
  // Loaded once: (trotting, seated); two empty lists when a file is missing or unreadable.
  const Cuadros& _kuvo_cuadros();
  std::string _texto_kuvo_deportes() const;
  void _elegir_kuvo_deportes();
  std::string _texto_kuvo_cuando() const;
  void _elegir_kuvo_cuando();
  struct Pasada;
  void _paso(const std::shared_ptr<Pasada>& p);
  // The per-pixel-alpha pass: the card with the frame `cu` over it, to the window.
  void _pintar_argb(Pasada& p, const Cuadro& cu);
  void _pegar_escudo(const std::shared_ptr<Pasada>& p, const tk::Foto& im, int x, int y);
  void _escudo(const std::shared_ptr<Pasada>& p, std::string url, int x, int y, const std::string& nombre,
               const std::string& rival);
  void _completar(std::uint64_t n, std::shared_ptr<const kuvo::Lectura> l, const deportes::EntradaGuia& ev,
                  const std::vector<std::string>& deps, const kuvo::Tic::Valores& v);
  void _armar_tic();
  double _ahora() const;
  std::string _video() const;  // the browse page's video frame, "" before the tree
  struct Dialogo;
  // The frame both dialogs share; `cuerpo` fills its body, `guardar` runs on "✓  Listo".
  std::string _marco_dialogo(const std::string& clave, const std::string& titulo, const std::string& pregunta,
                             const std::string& explica, bool explica_ancha,
                             const std::function<void(Dialogo&, const std::string&)>& cuerpo,
                             std::function<void()> guardar);

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;  // the tick's timer
  kuvo::Tic tic_;
  std::function<double()> reloj_, reloj_pase_;
  int periodo_ms_ = PERIODO_MS;
  bool arrancado_ = false;
  bool dormida_ = false;  // no tick armed: nothing was current at the last one
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);  // late reads check it

  std::string kuvo_top_;  // the latest pass window; never cleared
  std::shared_ptr<Pasada> pasada_;
  std::optional<Cuadros> kuvo_imgs_;
  int pases_ = 0, hechas_ = 0;
  int serie_ = 0;
};
