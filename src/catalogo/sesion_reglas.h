// The rules of sign-in and of the account that need no window: the sign-in fields, where the
// password may go, what an account answer must hold, the values of the home account box and
// the crash report sent at start-up. Pure; any thread.
#pragma once

#include "app/json_valor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sesion {

// ---- sign-in fields

inline constexpr std::string_view FALTAN_CAMPOS = "Falta el usuario o la contraseña.";

// Raised by leer_campos; its text is FALTAN_CAMPOS.
class CamposIncompletos : public std::runtime_error {
 public:
  CamposIncompletos() : std::runtime_error(std::string(FALTAN_CAMPOS)) {}
};

struct Campos {
  std::string servidor;
  std::string user;
  std::string pwd;
};

// The server to try with the user name and password, both stripped of
// surrounding blanks; CamposIncompletos when either is empty after that.
Campos leer_campos(std::string_view servidor, std::string_view user, std::string_view pwd);

// ---- where the password goes

// An address the account may be sent to: "http" or "https", a host, an optional port and
// path, and nothing else (no user info, query or fragment; ASCII without blanks or control
// characters; at most 2048 bytes). Returns it as the URL parser writes it (scheme in lower
// case) without a final "/", or nothing.
std::optional<std::string> servidor_valido(std::string_view url);

// The address a setting names ("servidor", "backend"): the environment variable's value when
// set, else the settings file's text; nullopt when neither names one (the built-in default
// stays). A value that servidor_valido refuses throws std::invalid_argument naming it.
std::optional<std::string> direccion_configurada(const app::Json& guardada, const char* entorno,
                                                 std::string_view nombre);

// The sentence for a server address that servidor_valido refuses (no scheme, another
// scheme, user info...), instead of a network error.
inline constexpr std::string_view DIRECCION_INVALIDA = "La dirección del servidor no es válida.";

// The host of an address that servidor_valido accepts, in lower case; nothing otherwise.
std::optional<std::string> host_de(std::string_view url);

// The back end's per-user server lookup: the answer is bounded to TOPE_BUSQUEDA bytes and
// must be a JSON object whose "servidor" is a text that servidor_valido accepts.
inline constexpr std::size_t TOPE_BUSQUEDA = 16 * 1024;
std::optional<std::string> servidor_de_respuesta(std::string_view cuerpo);

// ---- the account answer

inline constexpr std::string_view CUENTA_RECHAZADA = "Usuario o contraseña incorrectos.";

// The `user_info` of the answer without `action`, when the server accepted the account
// ("auth" reads "1"). app::ApiError with CUENTA_RECHAZADA when it did not, with
// xtream::SIN_DATOS when the answer has no `user_info` object.
app::Json verificar_cuenta(const app::Json& respuesta);
// Whether a `user_info` value says the account was accepted.
bool cuenta_aceptada(const app::Json& ui_info);

// The live container order: "m3u8" first when `allowed_output_formats` is a non-empty list
// that holds "m3u8" but not "ts"; "ts" first otherwise.
std::vector<std::string> formatos(const app::Json& ui_info);

// ---- the home account box

// Chile civil time of an epoch instant (hora_chile::de_ts); it may throw for an instant it
// cannot convert.
using Civil = std::chrono::local_time<std::chrono::microseconds>;
using DeTs = std::function<Civil(double ts)>;

// `exp_date` as whole epoch seconds: a number (its fraction dropped) or the text of a whole
// number (sign and surrounding blanks allowed); nothing for absent, null, "", "null",
// instants before 1970 or after the year 9999 (VENCIMIENTO_MAX), and anything else.
inline constexpr std::int64_t VENCIMIENTO_MAX = 253'402'300'799;  // 9999-12-31 23:59:59 UTC
std::optional<std::int64_t> vencimiento(const app::Json& ui_info);

struct EstadoCuenta {
  std::string texto;  // "Activa", "Vencida", "Suspendida", "Deshabilitada" or the status
  std::string color;  // OK_VERDE for "Activa", else `error`
  std::string vence;  // "Vence el dd-mm-aaaa" or "Sin vencimiento"
};

// The program's word for a server's account status: "Activa", "Vencida", "Suspendida",
// "Deshabilitada", else the status with its first letter in upper case.
std::string palabra_estado(std::string_view estado);
// The account's state at the instant `ahora` (epoch seconds of the PC clock).
EstadoCuenta estado_cuenta(const app::Json& ui_info, double ahora, const DeTs& de_ts, std::string_view error);
// Whole days left, rounded down, at least 0; nothing without a usable expiry.
std::optional<long long> dias_cuenta(const app::Json& ui_info, double ahora, const DeTs& de_ts);
// The days bar's colour: `error`'s up to 5 days, amber up to 10, `rojo` beyond.
std::string color_dias(long long dias, std::string_view error, std::string_view rojo);
// The connections pill: `active_cons`, " de ", `max_connections` ("0" and "1" when missing
// or null).
std::string conexiones(const app::Json& ui_info);
// Width of the days bar's fill: max(6, whole part of `ancho` × `frac` limited to 0..1).
int ancho_dias(double frac, int ancho);

// The four lines of the account popup ("CUENTA DE TV", the user, state and expiry,
// connections). The user name is shown whole; the values the server sent (the status in the
// program's word, and counts; "-" when missing) are cleaned of `user` and `pwd` one by one, so the fixed wording is never
// touched. The expiry: "dd-mm-aaaa" of `vencimiento` in Chile civil time, "Sin vencimiento"
// without one or when the conversion fails.
std::string mensaje_cuenta(const app::Json& ui_info, std::string_view user, std::string_view pwd, const DeTs& de_ts);

// ---- the end of a list reload

// The reload notice's line: how many channels, films and series each list that came back now
// shows, in that order and joined by " · " ("12 canales · 1 película"); a list that did not
// come back is left out, and a reload that brought none says that the lists stay as they were.
std::string resumen_recarga(std::optional<std::size_t> canales, std::optional<std::size_t> peliculas,
                            std::optional<std::size_t> series);

// ---- the crash report offered at start-up

// The record to send for the text of reporte_pendiente.json, or nothing when the file does
// not hold a JSON object or was written by another version (`v` set and not `version`). Its
// error text is cleaned once more: the account's `user` and `pwd` as app::limpiar takes them
// out, then app::sanear_error (links, addresses, the home folder, the local user).
std::optional<app::Json> reporte_a_enviar(std::string_view archivo, std::string_view version,
                                          std::string_view sistema, std::string_view user = {},
                                          std::string_view pwd = {});
// This machine's system name and release, at most 60 characters.
std::string sistema();

}  // namespace sesion
