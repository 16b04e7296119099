// The account popup, the about dialog and the long-text reader of the privacy policy and the
// component notices.
//
// Each is a borderless modal window over the main window that holds the input grab while it
// shows; every way out (its keys, its buttons, a link that opens another window) destroys the
// window, which ends its grab. The callbacks of a window live as long as the window.
//
// Owns: the logo picture of the about dialog last opened (logo_acerca_).
// Calls: Sesion (session state, the account record, the logo file), Navegacion (the sign-in
// page when no session is open), Actualizacion (the pending update and its download window),
// Emergentes (placement). UI thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class App;

namespace tk {
class Foto;
}

class Acerca {
 public:
  using Secciones = std::vector<std::pair<std::string, std::vector<std::string>>>;

  explicit Acerca(App& app);
  ~Acerca();
  Acerca(const Acerca&) = delete;
  Acerca& operator=(const Acerca&) = delete;

  // "Mi cuenta": the user, status, expiry and connections of the open session in the modal
  // dialog; returns once it is closed. Without a session, the sign-in page instead.
  void info_cuenta();
  // The about dialog; returns at once, its links and buttons act later.
  void acerca_de();
  // The privacy policy and the component notices in the long-text window.
  void politica_privacidad();
  void licencias_terceros();

 private:
  // A modal read-only window of a title line, a meta line and sections of paragraphs; returns
  // at once with the window's path.
  std::string _ventana_texto(const std::string& cabecera, const std::string& titulo, const std::string& meta,
                             const Secciones& secciones);
  App& app_;
  std::shared_ptr<tk::Foto> logo_acerca_;
};
