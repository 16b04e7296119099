// The error log (errores.log), the anonymous crash report (reporte_pendiente.json) and the
// cleaning of error texts that leave the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

enum class Nivel { depuracion = 10, info = 20, aviso = 30, error = 40, critico = 50 };

// Rotating log: records below error level are dropped; each record is one line
// "YYYY-MM-DD HH:MM:SS,mmm  message" ending in CR LF (a multi-line message keeps its lines).
// Before a record that would make the file reach `limite` bytes, the file becomes
// errores.log.1 (one backup). Safe from any thread: one lock, each record lands whole.
class Registro {
 public:
  static constexpr std::uintmax_t LIMITE = 1'000'000;

  // Opens `archivo` for appending (created when missing). Records it cannot take (the file
  // does not open, the disk is full) are lost: none goes to the terminal.
  explicit Registro(std::filesystem::path archivo, std::uintmax_t limite = LIMITE);
  // Keeps no record.
  Registro();
  ~Registro();
  Registro(const Registro&) = delete;
  Registro& operator=(const Registro&) = delete;

  void escribir(Nivel nivel, std::string_view mensaje);

 private:
  struct Impl;
  Impl* impl_;
};

// The process's log, set up once at start-up (records before that are lost).
void abrir_registro(const std::filesystem::path& archivo);
void registrar(Nivel nivel, std::string_view mensaje);
inline void log_error(std::string_view m) { registrar(Nivel::error, m); }
inline void log_info(std::string_view m) { registrar(Nivel::info, m); }
// Writes at most one error record per `clave` every `cada` seconds of a log opened (a run of
// the program); the ones in between are dropped. Safe from any thread.
void log_error_lim(std::string_view clave, std::string_view mensaje, double cada = 60.0);
// Writes one error record per `clave` for each log opened (a run of the program); later ones
// with the same key are dropped. Safe from any thread.
void log_error_una_vez(std::string_view clave, std::string_view mensaje);

// The full detail of the exception being handled: its type and message (the nested ones
// too). Call inside a catch block.
std::string detalle_excepcion();
// The type name of an exception, readable ("std::out_of_range", "red::ErrorRed").
std::string nombre_tipo(const std::exception& e);

// Removes what could identify the user from an error text: links, IPv4 addresses, user folders
// (drive-letter and home paths), the local user name standing alone; keeps the last 6000
// characters.
std::string sanear_error(std::string_view texto);
// The same with the user name given (empty: none scrubbed) and the home folder given, written
// "~" wherever it starts a path (empty or "/": none).
std::string sanear_error(std::string_view texto, std::string_view usuario, std::string_view carpeta_casa = {});

// The pending report's file text for a time `ts` (seconds since the epoch).
std::string armar_reporte(std::string_view texto, std::string_view seccion, double ts);
// Writes REPORTE_PENDIENTE; never fails.
void guardar_reporte(std::string_view texto, std::string_view seccion = "");
void guardar_reporte_en(const std::filesystem::path& archivo, std::string_view texto,
                        std::string_view seccion = "");

}  // namespace app
