// The main window: the Tk root and the core every feature shares.
//
// For now a frame: it opens the window, drains the UI queue and offers the services the
// start-up road calls. The feature groups join it as classes owned by App, one per group:
//   reminders (_instancia_pedido, _borrar_avisos_cerrado) -> src/perfiles (stub for now)
#pragma once

#include "app/cola.h"
#include "app/marco_app.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tk {
class Dueno;
class Temporizador;
}  // namespace tk

namespace app {
class CfgPerfil;
}

class App : public app::MarcoApp {
 public:
  // Builds the whole window; any error reaches the caller (the start-up road's fatal guard).
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- core services
  app::ColaUI q;  // any thread puts; the UI thread drains it every 100 ms
  tk::Temporizador after(int ms, std::function<void()> f);
  void mainloop();  // returns when the window has been destroyed
  // The text without the signed-in account's user name and password.
  std::string limpiar(std::string_view texto) const;
  // Errors escaping a window callback: logged, reported with the current section.
  void _tk_error(const std::string& detalle);
  void _fuentes();

  // --- settings and look
  std::unique_ptr<app::CfgPerfil> cfg;  // UI thread
  std::string tema;                     // current theme id
  std::string ua_ok;                    // the user agent that worked last
  std::string seccion;                  // current section key, "" when unset

  // --- reminders (src/perfiles)
  std::string _evento_pend;  // reminder key waiting for the sign-in to open it
  void _instancia_pedido(const std::string& abrir);
  void _borrar_avisos_cerrado();

  // --- keyboard zones: defaults before the first keyboard use
  std::string _zona = "contenido";
  int _rail_i = 0;
  std::string _zona_lista = "items";
  bool _hint_visto = false;
  bool _zona_player = false;

  // --- sports guide keyboard focus
  std::vector<std::string> _guia_reg;  // focusable rows (their keys)
  std::optional<int> _guia_f;
  std::optional<int> _guia_c;
  bool _guia_kb = false;
  std::unique_ptr<tk::Temporizador> _guia_sy_job;
  double _guia_sy_meta = 0.0;

  // --- detail card
  std::shared_ptr<const nlohmann::ordered_json> _detalle_it;  // item whose card is open

 private:
  void _poll();

  std::unique_ptr<tk::Dueno> dueno_;
};
