// The start-up road: the notice process, the set-up, the single-instance rule with its
// hand-off, the main window and the fatal-error path.
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/proceso.h"
#include "plataforma/sesion.h"
#include "servicio/actualizador.h"
#include "tk/tk.h"
#include "sistema/aviso.h"
#include "sistema/certificados.h"
#include "sistema/instancia.h"
#include "sistema/ventana/aviso_ventana.h"
#include "sistema/ventana/avance_instalacion.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Test-only: makes building the window fail, to exercise the fatal path end to end.
constexpr const char* FALLO_DE_PRUEBA = "KUVO_PRUEBA_FALLO_VENTANA";
// Test-only: the window restarts the program once it has signed in (not in the new copy).
constexpr const char* REINICIO_DE_PRUEBA = "KUVO_PRUEBA_REINICIO";

void reiniciar_al_conectar(App* v) {
  if (v->sesion()->conectado()) v->reiniciar();
  else v->after(200, [v] { reiniciar_al_conectar(v); });
}

// How long a restarted copy waits for the closing one; then the usual single-instance rule
// decides (a copy that hangs on its way out gets the request handed to it).
constexpr double ESPERA_REINICIO_S = 20.0;

int principal(const std::vector<std::string>& args, bool reiniciada) {
  auto t0 = std::chrono::steady_clock::now();
  certificados::preparar(app::DATOS_DIR);
  char linea[96];
  std::snprintf(linea, sizeof linea, "certificados de confianza: %.0f ms",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  app::log_info(linea);

  std::string abrir = app::leer_abrir_evento(args);
  // The copy that restarted us keeps the mark until it has written its last and exited.
  if (reiniciada) instancia::esperar_marca(ESPERA_REINICIO_S);
  if (!instancia::ser_unica(abrir)) return 0;

  // Tk starts before the first thread does: Xlib reads the keyboard's compose tables a
  // character at a time, and the C library locks each of those reads once a process has a
  // second thread. A failure here is the window's to report, as it builds.
  try {
    if (!tk::iniciado()) tk::iniciar("KuvoTV");
  } catch (const tk::Error&) {
    // The window tries again and reports it through the fatal path.
  }

  app::CajaPedidos caja;
  instancia::Servidor servidor([&caja](const std::string& a) { caja.pedido(a); });
  try {
    servidor.iniciar();
  } catch (...) {
    app::log_error(app::detalle_excepcion());
  }

  std::unique_ptr<App> ventana;
  try {
    ventana = std::make_unique<App>();
    if (std::getenv(FALLO_DE_PRUEBA)) throw std::runtime_error("fallo de prueba al armar la ventana");
    App* v = ventana.get();
    auto pendientes = caja.publicar([v](const std::string& a) { v->q().poner([v, a] { v->instancia_pedido(a); }); });
    if (!abrir.empty()) v->sesion()->abrir_al_entrar(abrir);
    for (const auto& a : pendientes) v->q().poner([v, a] { v->instancia_pedido(a); });
    v->after(3000, [v] { v->borrar_avisos_cerrado(); });
    if (std::getenv(REINICIO_DE_PRUEBA) && !reiniciada) reiniciar_al_conectar(v);
    v->mainloop();
  } catch (...) {
    caja.retirar();
    std::string detalle = app::detalle_excepcion();
    std::string mensaje = detalle;
    try {
      throw;
    } catch (const std::exception& e) {
      mensaje = e.what();
    } catch (...) {
      // Not a standard exception: its detail stands as the message.
    }
    if (ventana) {
      detalle = ventana->limpiar(detalle);
      mensaje = ventana->limpiar(mensaje);
      // The failed window goes first: its timers would otherwise keep running under the
      // fatal box and open dialogs of their own (the report just written, among them).
      try {
        ventana.reset();
      } catch (...) {
        // A window that fails to go is left to the process's end, a moment away.
        ventana.release();
      }
    }
    app::log_error(detalle);
    app::guardar_reporte(detalle, "cierre");
    app::mostrar_error_fatal(mensaje);
    // A crash is not a success: unlike the other ends, this one exits non-zero.
    return 1;
  }
  caja.retirar();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Read and dropped before any thread exists, so that a later restart sets it afresh.
  const bool reiniciada = std::getenv(instancia::ENTORNO_REINICIO) != nullptr;
  ::unsetenv(instancia::ENTORNO_REINICIO);
  std::vector<std::string> args(argv + 1, argv + argc);
  // The installer's one-step swap of the installed tree and the new one; nothing else runs.
  if (args.size() == 3 && args[0] == "--intercambiar") return plataforma::intercambiar(args[1], args[2]) == 0 ? 0 : 3;
  // The installer's progress window, fed by the installer on standard input; nothing else runs.
  if (args.size() == 1 && args[0] == "--avance-instalacion") {
    tk::preparar_x();
    return plataforma::hay_pantalla() ? avance_instalacion::main() : 1;
  }
  tk::preparar_x();
  plataforma::acotar_arenas();
  if (app::tiene_aviso(args)) return aviso::main(args, aviso::mostrar);
  // Answered on the terminal; like a start without a display, leaves nothing behind.
  if (const auto r = app::respuesta_de_terminal(args)) {
    std::fputs(r->c_str(), stdout);
    return 0;
  }
  if (!plataforma::hay_pantalla()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(app::SIN_PANTALLA.size()), app::SIN_PANTALLA.data());
    return 1;
  }

  app::ACTUALIZADOR = actualizador::cargar();
  app::preparar_carpetas(plataforma::carpeta_programa(), plataforma::carpeta_datos());
  app::abrir_registro(app::LOG_FILE);
  app::preparar_vlc(app::VLC_LOCAL);
  return principal(args, reiniciada);
}
