// Shared by the tests of the main window's core: a data folder of its own for each test, the
// error log in it, and helpers that pump Tk events until something holds.
#pragma once

#include "app/carpetas.h"
#include "app/cola.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "fakes/servidor_falso.h"
#include "imagen/imagen.h"
#include "plataforma/entorno.h"
#include "plataforma/carpetas.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <source_location>
#include <thread>
#include <utility>
#include <vector>

namespace nucleo {

namespace fs = std::filesystem;

using Temporal = CarpetaTemporal;

inline std::string leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Pumps Tk events (timers included) until cond holds or `limite_ms` pass.
inline testing::AssertionResult bombear_hasta(const std::function<bool()>& cond, int limite_ms = 30000,
                                              std::source_location donde = std::source_location::current()) {
  return soporte::esperar(cond, std::chrono::milliseconds(limite_ms), {}, [] { tk::actualizar(); }, donde);
}

// Pumps until a mark put in the UI queue now has run: whatever was queued before it has run too.
inline testing::AssertionResult tras_la_cola(app::ColaUI& q, std::source_location donde = std::source_location::current()) {
  auto hecho = std::make_shared<bool>(false);
  q.poner([hecho] { *hecho = true; });
  return soporte::esperar([hecho] { return *hecho; }, soporte::PLAZO, "la marca puesta en la cola",
                          [] { tk::actualizar(); }, donde);
}

// Pumps until a Tk timer of `ms` set now has fired: every timer due by then has run too. The
// pause is told by Tk's own timers, which a loaded machine delays alike, not by the wall clock.
inline void bombear_durante(int ms, std::source_location donde = std::source_location::current()) {
  tk::Dueno d;
  bool paso = false;
  d.despues(ms, [&paso] { paso = true; });
  const auto r = soporte::esperar([&paso] { return paso; }, std::chrono::milliseconds(ms) + soporte::PLAZO,
                                  "el temporizador de la pausa", [] { tk::actualizar(); }, donde);
  if (!r) ADD_FAILURE_AT(donde.file_name(), static_cast<int>(donde.line())) << r.message();
}

// The program folder of the source tree and a data folder of the test's own, with the error
// log in it. Tk is started on this thread. A test may point the server and back-end addresses
// at its fakes: they are put back after it.
class ConDatos : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::preparar_x();
    tk::iniciar();
    // What the program keeps beside its settings (the key file of stored secrets) too.
    entorno_.poner("XDG_DATA_HOME", (tmp.ruta() / "datos").string());
    app::preparar_carpetas(plataforma::carpeta_programa(), tmp.ruta() / "KuvoTV");
    app::abrir_registro(app::LOG_FILE);
  }
  void TearDown() override { app::abrir_registro("/dev/null"); }

  std::string log() const { return leer(app::LOG_FILE); }
  // An environment variable for this test; the earlier value comes back after it.
  void poner_entorno(const std::string& nombre, const std::string& valor) { entorno_.poner(nombre, valor); }

  Temporal tmp;

 private:
  struct Direcciones {
    std::string servidor = app::SERVIDOR, backend = app::BACKEND;
    Direcciones() = default;
    Direcciones(const Direcciones&) = delete;
    Direcciones& operator=(const Direcciones&) = delete;
    ~Direcciones() {
      app::SERVIDOR = servidor;
      app::BACKEND = backend;
    }
  } direcciones_;
  EntornoTemporal entorno_;
};

// Types an account into the sign-in form's two fields, as a user who cleared them first.
inline void escribir_cuenta(const App& a, const std::string& usuario, const std::string& clave) {
  const PaginaConexion& pc = a.esqueleto()->conexion();
  for (const auto& [e, t] : {std::pair{pc.e_user(), usuario}, std::pair{pc.e_pass(), clave}}) {
    tk::llamar({e, "delete", 0, "end"});
    tk::llamar({e, "insert", 0, t});
  }
}

// The same with the main window built.
class ConApp : public ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    app_ = std::make_unique<App>();
  }
  void TearDown() override {
    app_.reset();
    ConDatos::TearDown();
  }
  std::string estado() const { return tk::llamar({"set", app_->var_estado()}).str(); }

  std::unique_ptr<App> app_;
};

// Gives w the keyboard focus and sends it a key. Other programs on the same display may take
// the focus meanwhile, so the focus is checked right before the key.
inline bool tecla(const std::string& w, const std::string& evento) {
  for (int intento = 0; intento < 50; ++intento) {
    tk::llamar({"focus", "-force", w});
    tk::actualizar();
    if (tk::llamar({"focus"}).str() != w) continue;
    tk::llamar({"event", "generate", w, evento});
    return true;
  }
  return false;
}

// The texts of a canvas's text items that are not hidden, bottom to top; none when it is gone.
inline std::vector<std::string> textos(const std::string& cv) {
  std::vector<std::string> r;
  if (!tk::existe(cv)) return r;
  for (const auto& id : tk::llamar({cv, "find", "all"}).elementos())
    if (tk::llamar({cv, "type", id}).str() == "text" && tk::llamar({cv, "itemcget", id, "-state"}).str() != "hidden")
      r.push_back(tk::llamar({cv, "itemcget", id, "-text"}).str());
  return r;
}

// Whether the canvas shows the text `t` as one of its items.
inline bool dibujado(const std::string& cv, const std::string& t) {
  for (const auto& x : textos(cv))
    if (x == t) return true;
  return false;
}

// The modal dialog open now, or "".
inline std::string modal_abierto() {
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    if (w.str().starts_with(".modal")) return w.str();
  return {};
}

// A loopback picture host and the queue through which workers hand back their results.
class ConHost : public ::testing::Test {
 protected:
  void SetUp() override { tk::iniciar(); }
  // Workers stop (and are waited for) before what they use goes.
  void TearDown() override { pools.clear(); }
  app::Pool* pool_de(int hilos) { return pools.emplace_back(std::make_unique<app::Pool>(hilos)).get(); }

  // Runs what the workers handed back until cond holds.
  testing::AssertionResult drenar_hasta(const std::function<bool()>& cond, int limite_ms = 30000,
                                        std::source_location donde = std::source_location::current()) {
    return soporte::esperar(cond, std::chrono::milliseconds(limite_ms), {}, [this] {
      while (auto t = q.tomar()) (*t)();
    }, donde);
  }
  std::size_t pedidas(std::string_view ruta) const {
    std::size_t n = 0;
    for (const auto& r : srv.peticiones()) n += r.ruta == ruta;
    return n;
  }
  // A PNG answer; bytes after the end of a PNG are ignored by its readers.
  static fakes::Guion png(const imagen::Imagen& im, std::size_t relleno_hasta = 0) {
    auto b = imagen::codificar_png(im);
    fakes::Guion g;
    g.tipo = "image/png";
    g.cuerpo.assign(b.begin(), b.end());
    if (g.cuerpo.size() < relleno_hasta) g.cuerpo.resize(relleno_hasta, '\0');
    return g;
  }
  std::function<void(std::function<void()>)> al_ui() {
    return [this](std::function<void()> f) { q.poner(std::move(f)); };
  }

  Temporal tmp;
  fakes::ServidorFalso srv;
  app::ColaUI q;
  std::vector<std::unique_ptr<app::Pool>> pools;
};

}  // namespace nucleo
