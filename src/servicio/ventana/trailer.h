// The card's "Tráiler" button in the main window: which video to show, the trailer window laid
// over the content area, and the notice when there is none.
//
// A press starts a course (trailer::Curso): the catalogue's id, else the back end's lookup on a
// silent job; an id that fails to play starts a new lookup that never shows it again. A film
// or episode playing when the trailer window opens is paused, and resumed when the trailer
// ends, fails for good or is closed; one the user had paused stays paused, and a live channel
// keeps playing. The window reports its end on a thread of the player; that report reaches
// the UI thread through the queue. Nothing here waits on the UI thread.
//
// UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

class App;
class ItemCatalogo;

namespace trailer {
class Curso;
class Reproductor;
}  // namespace trailer

class Trailer {
 public:
  explicit Trailer(App& app);
  ~Trailer();
  Trailer(const Trailer&) = delete;
  Trailer& operator=(const Trailer&) = delete;

  // vid: the catalogue's id or ""; tipo: "movie" or "tv".
  void trailer_ver(const std::string& vid, const std::string& titulo, const std::string& anio,
                    const std::string& tipo);
  // The program is closing: its trailer window goes with it.
  void al_cerrar_programa();
  // True while the trailer window shows the trailer of a press (until its end reaches the UI).
  bool mostrando() const { return mostrado_ != 0; }
  // The player, once the first trailer opened; for tests.
  const trailer::Reproductor* reproductor() const { return trailer_.get(); }

 private:
  // True when the trailer window shows, or was switched to, `vid`.
  bool _trailer_abrir(const std::string& vid, const std::string& titulo);
  // The notice: status line, then the band over the video when the video shows.
  void _trailer_sin(const std::string& texto);
  void _buscar(int n);
  void _terminado(int n, const std::string& vid, const std::string& motivo);
  void _fin_curso();
  void _devolver_teclado();
  void _pausar();
  void _reanudar();

  App& app_;
  std::unique_ptr<trailer::Reproductor> trailer_;
  std::string trailer_anio_, trailer_tipo_ = "movie";
  std::unique_ptr<trailer::Curso> curso_;  // the latest press
  int pulsacion_ = 0;                              // which press curso_ is
  std::string titulo_;                     // its title
  int mostrado_ = 0;                       // the press whose trailer the window shows; 0: none
  std::shared_ptr<const ItemCatalogo> pausado_;  // the film a trailer paused, until it resumes
  std::string volver_;                     // the widget that had the keyboard when it opened
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
