// One running copy per user session, and the hand-off of a later start's request (a reminder
// key, or "" to come to the front) to that copy over loopback.
//
// The mark is an flock on a file of the run-time folder, held for the life of the process.
// The running copy listens on 127.0.0.1 and publishes its port, a fresh random key and its
// pid in "instancia.json" (mode 0600) of the same folder; a message is one JSON line
// {"c": key, "abrir": request}, answered "ok\n" only when the key is right. The listener
// serves up to 16 connections at once on its one thread, each given 1 s to send its line.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace instancia {

namespace fs = std::filesystem;

inline constexpr std::string_view NOMBRE_MARCA = "instancia.lock";
inline constexpr std::string_view TITULO_VENTANA = "Kuvo TV";
inline constexpr std::size_t MAX_ABRIR = 600;

// Takes the single-instance mark (the lock file `nombre` in the run-time folder). True when
// this process may run as the only copy; also true when the mark cannot be made at all.
bool tomar(std::string_view nombre = NOMBRE_MARCA);
// Takes the mark once the process holding it lets go, trying for `segundos` at most; false
// when it is still held then. A restart's new copy waits so for the closing copy.
bool esperar_marca(double segundos, std::string_view nombre = NOMBRE_MARCA);
// Set in a restarted copy's environment: wait for the mark before the single-instance rule.
inline constexpr const char* ENTORNO_REINICIO = "KUVO_REINICIO";
// Lets go of the mark this process holds, if any.
void soltar();
// Whether some process holds the mark; never takes it or creates its file.
bool hay_app_abierta(std::string_view nombre = NOMBRE_MARCA);

fs::path carpeta();
fs::path ruta_info();

std::string armar_mensaje(std::string_view clave, std::string_view abrir = "");
// The request of an accepted message; nullopt when rejected (not JSON, wrong key...).
std::optional<std::string> leer_mensaje(std::string_view datos, std::string_view clave);

class Servidor {
 public:
  using AlPedido = std::function<void(const std::string& abrir)>;

  explicit Servidor(AlPedido al_pedido, std::optional<fs::path> ruta = std::nullopt);
  ~Servidor();  // closes and joins the accept loop
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // Listens on a free loopback port, writes the info file and starts the accept loop.
  // Throws std::runtime_error or std::filesystem::filesystem_error when any of it fails.
  void iniciar();
  void cerrar();

  const std::string& clave() const { return clave_; }
  int puerto() const { return puerto_; }
  const fs::path& ruta() const { return ruta_; }

 private:
  void _bucle();
  void _atender(int conexion, const std::string& datos);

  AlPedido al_pedido_;
  fs::path ruta_;
  std::string clave_;
  std::atomic<int> sock_{-1};  // the accept thread reads it; cerrar() takes it
  // Rung by cerrar(): the idle accept loop sleeps until a connection or this, with no timer.
  int timbre_ = -1;
  int puerto_ = 0;
  std::thread hilo_;
};

// Hands `abrir` to the running copy named by the info file; true when it answered "ok".
bool avisar_a_la_abierta(std::string_view abrir = "", std::optional<fs::path> ruta = std::nullopt,
                         double espera = 1.5);
// Finds the top-level window titled exactly `titulo` and asks the window manager to show and
// activate it (EWMH). False when no such window or no display.
bool traer_por_titulo(std::string_view titulo = TITULO_VENTANA);

// True: go on, this is the only copy. False: another copy runs and has been handed `abrir`
// (or brought forward by its title after `espera` seconds); end this process.
bool ser_unica(std::string_view abrir = "", double espera = 3.0, std::string_view nombre = NOMBRE_MARCA,
               std::optional<fs::path> ruta = std::nullopt);

}  // namespace instancia
