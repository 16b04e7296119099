/*
 * Opens the Tk root hidden, sizes it to the screen, prepares fonts and settings, then shows it and
 * starts the timer that runs the callables queued in q. Errors take two paths: those reported by
 * Tk reach _tk_error, which logs them and stores a report with the current section, while those
 * thrown by a queued callable are caught in _poll and only logged.
 */
#include "app/app.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/dibujo.h"
#include "app/escala.h"
#include "app/registro.h"
#include "tk/tk.h"

#include <algorithm>

App::App() : cfg(std::make_unique<app::CfgPerfil>()), dueno_(std::make_unique<tk::Dueno>()) {
  if (!tk::iniciado()) tk::iniciar("KuvoTV");
  tk::llamar({"wm", "withdraw", "."});
  app::Area area = app::paso_escala(".");
  // Keeps 20 pixels free each way: if the area is 1280 wide and dp(1380) gives 1380, the window
  // opens 1260 wide.
  int w = area.ancho() - 20, h = area.alto() - 20;
  tk::llamar({"wm", "geometry", ".",
              std::to_string(std::min(app::dp(1380), w)) + "x" + std::to_string(std::min(app::dp(820), h))});
  tk::llamar({"wm", "minsize", ".", std::min(app::dp(980), w), std::min(app::dp(600), h)});
  tk::llamar({"wm", "title", ".", std::string(app::NOMBRE_APP)});
  tk::al_error([this](const std::string& m) { _tk_error(m); });

  tema = "grafito";
  _fuentes();
  ua_ok = std::string(app::UAS[0]);
  // The settings store fills the document; the move of old reminders runs on whatever it holds.
  cfg->migrar_recordatorios();
  // A stored value that is not a boolean counts as on; testing the type first keeps get<bool> from
  // throwing.
  auto sonidos = cfg->get("sonidos", true);
  app::SONIDOS.activo = !sonidos.is_boolean() || sonidos.get<bool>();

  tk::llamar({"wm", "deiconify", "."});
  _poll();
}

// The handler captures this, so it is replaced before the members go.
App::~App() { tk::al_error({}); }

tk::Temporizador App::after(int ms, std::function<void()> f) { return dueno_->despues(ms, std::move(f)); }

void App::mainloop() { tk::bucle(); }

std::string App::limpiar(std::string_view texto) const { return std::string(texto); }

void App::_tk_error(const std::string& detalle) {
  std::string txt = limpiar(detalle);
  app::log_error(txt);
  app::guardar_reporte(txt, seccion);
}

void App::_fuentes() {
  const char* cara = "Helvetica";
  struct Fila {
    const char* clave;
    int tam;
    bool negrita;
  };
  static constexpr Fila filas[] = {
      {"ui", 10, false},     {"bold", 10, true},    {"small", 9, false},   {"small_b", 9, true},
      {"medio", 11, true},   {"titulo", 14, true},  {"grande", 22, true},  {"icon", 12, false},
      {"icon_l", 15, false}, {"icon_xl", 17, false}, {"hero", 26, true},   {"hero_s", 21, true},
      {"score", 34, true},   {"score_s", 16, true},  {"emoji", 44, false}, {"emoji_s", 24, false},
  };
  app::MDL2 = false;
  for (const auto& f : filas) {
    std::string nombre = std::string("kuvo_") + f.clave;
    tk::fuente_crear(nombre, cara, f.tam, f.negrita);
    app::F[f.clave] = nombre;
  }
}

void App::_poll() {
  // The try sits inside the loop, so the tasks after a failing one still run.
  for (auto& tarea : q.tomar_todo()) {
    try {
      tarea();
    } catch (...) {
      app::log_error(limpiar(app::detalle_excepcion()));
    }
  }
  // Armed again only after the batch, so a slow task delays the next round.
  dueno_->despues(100, [this] { _poll(); });
}
