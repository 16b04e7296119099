// The sentence a user reads when a background job fails.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

// An error whose text already is a finished Spanish sentence for the user.
class ApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What kind of failure an error is, in the log's words: the server's answer, the network
// (with its kind), the system, memory, or the program itself (with its type's short name).
std::string clase_de_fallo(const std::exception& e);

// Logs, once per run for each `funcion` (a call to the vendor's back end, in words), that it
// failed and why; never the request's data. The first form names the exception being handled:
// call it inside a catch block; the last, an HTTP status that is no answer. Any thread.
void registrar_fallo_servicio(std::string_view funcion);
void registrar_fallo_servicio(std::string_view funcion, std::string_view causa);
void registrar_fallo_servicio(std::string_view funcion, int estado_http);

// The sentence for any error; pure, never throws, any thread.
std::string traducir_error(const std::exception& e);
std::string traducir_error(const std::exception_ptr& e);

}  // namespace app
