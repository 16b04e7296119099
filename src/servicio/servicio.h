// The vendor back end's calls that sign-in and start-up make: the per-user server lookup, the
// warm-up and the anonymous error report. Each is one POST of a JSON object with its
// `accion` to the back end's service function, outside the Xtream session, with time-outs of
// 5 s to connect and 10 s of silence. They block: background threads only.
#pragma once

#include "app/json_valor.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace servicio {

// The service function under the back end's address (the setting app::BACKEND).
std::string URL_SERVICIO();

// A back end under the reserved ".invalid" domain is no back end: the built-in default until
// the setting names one. Nothing is sent there, not even a name lookup.
bool sin_back_end(const std::string& url);

struct Tiempos {
  std::chrono::milliseconds conexion{5'000};
  std::chrono::milliseconds lectura{10'000};
};

// The server to sign `usuario` in to: the lookup's answer when it is an address the account
// may go to (sesion::servidor_de_respuesta), else `defecto`. Sends the user name and
// `defecto`, never the password. Never throws.
std::string servidor(std::string_view usuario, std::string_view defecto, const std::string& url = URL_SERVICIO(),
                     const Tiempos& tiempos = {});

// What the user is told, once at start, when the back end's certificate is not trusted: every
// feature that asks it fails from then on.
inline constexpr std::string_view AVISO_SIN_CONFIANZA =
    "No se pudo establecer una conexión segura con el servicio de Kuvo TV: las fichas, los tráileres, "
    "las actualizaciones y la sincronización no funcionarán. Revisa la fecha del equipo y sus certificados.";
// Wakes the back end; its answer is not read. Its only failure that reaches the caller is an
// untrusted connection: then AVISO_SIN_CONFIANZA, with the detail in the log. Never throws.
std::optional<std::string> calentar(const std::string& url = URL_SERVICIO(), const Tiempos& tiempos = {});

// The remote rules record that each guide load hands to the listing's aliases, the relevance
// rules and the Chile clock: the answer's `reglas` object, an empty object on any failure.
// Never throws.
nlohmann::ordered_json reglas(const std::string& url = URL_SERVICIO(), const Tiempos& tiempos = {});
// The record in the body of the rules answer: its `reglas` when the body is a JSON object whose
// `reglas` is an object, else an empty object. Never throws.
nlohmann::ordered_json reglas_de_respuesta(std::string_view cuerpo);

// True when the back end took the report (an object whose "ok" is truthy); false on every
// network or answer failure.
bool enviar_reporte(const app::Json& reporte, const std::string& url = URL_SERVICIO(), const Tiempos& tiempos = {});

// The update announcement: POST {"accion": "version"}; the answer object (which may carry
// `actualizacion`), nullopt on any network or answer failure. Never throws.
std::optional<app::Json> version(const std::string& url = URL_SERVICIO(), const Tiempos& tiempos = {});

}  // namespace servicio
