/*
 * Turns exceptions into Spanish text: traducir_error gives a full message, clase_de_fallo a short
 * class of failure, and registrar_fallo_servicio a log entry about a service function. Each tests
 * the specific types before the general ones, and errors of no listed type are described by the
 * name that nombre_corto extracts. The registrar_fallo_servicio overloads all end in the one
 * taking a cause, which passes it through sanear_error.
 */
#include "app/errores.h"

#include "app/registro.h"
#include "red/http.h"

#include <new>
#include <system_error>

namespace app {

namespace {

// The type's own name without its namespaces or template arguments.
std::string nombre_corto(const std::exception& e) {
  std::string n = nombre_tipo(e);
  // An error thrown with its cause inside is of a wrapper type around its own: the name is
  // the wrapped one's.
  constexpr std::string_view ENVOLTURA = "_Nested_exception<";
  // "std::_Nested_exception<std::runtime_error>" is cut to "std::runtime_error" here and to
  // "runtime_error" below.
  if (auto p = n.find(ENVOLTURA); p != std::string::npos) {
    n.erase(0, p + ENVOLTURA.size());
    if (!n.empty() && n.back() == '>') n.pop_back();
  }
  // Arguments go before the namespaces, because they may contain "::" themselves: "a::B<c::D>"
  // must give "B", not "D>".
  if (auto p = n.find('<'); p != std::string::npos) n.erase(p);
  if (auto p = n.rfind("::"); p != std::string::npos) n.erase(0, p + 2);
  return n;
}

}  // namespace

// Built from the kind of error or its type name alone; the text of what() is never included.
std::string clase_de_fallo(const std::exception& e) {
  if (dynamic_cast<const ApiError*>(&e)) return "Respuesta del servidor";
  if (auto* r = dynamic_cast<const red::ErrorRed*>(&e)) return std::string("Error de red (") + red::nombre(r->tipo) + ")";
  // Files and folders too: their errors are the system's.
  if (dynamic_cast<const std::system_error*>(&e)) return "Error del sistema";
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Memoria agotada";
  return "Error del programa (" + nombre_corto(e) + ")";
}

void registrar_fallo_servicio(std::string_view funcion, std::string_view causa) {
  // The key holds only the function name, so different causes in one function share it.
  log_error_una_vez("servicio: " + std::string(funcion),
                    "Servicio de Kuvo TV, " + std::string(funcion) + ": " + sanear_error(causa));
}

void registrar_fallo_servicio(std::string_view funcion) {
  std::string causa;
  try {
    // Rethrows the exception being handled to learn its type, so this overload must be called from
    // inside a catch block; with no exception in flight, the bare throw ends the program.
    throw;
  } catch (const red::ErrorRed& e) {
    causa = std::string(e.what()) + " [" + red::nombre(e.tipo) + "]";
  } catch (const std::exception& e) {
    causa = std::string("respuesta no válida (") + e.what() + ")";
  } catch (...) {
    causa = "fallo desconocido";
  }
  registrar_fallo_servicio(funcion, causa);
}

void registrar_fallo_servicio(std::string_view funcion, int estado_http) {
  // For 503 the cause reads "El servicio respondió con el código 503. [estado_http]".
  registrar_fallo_servicio(funcion, "El servicio respondió con el código " + std::to_string(estado_http) + ". [estado_http]");
}

std::string traducir_error(const std::exception& e) {
  // Building the message can itself throw, for example when memory runs out; the handler then
  // gives a fixed text without the type name.
  try {
    // The text of an ApiError is passed on unchanged, so whoever throws one decides what is shown.
    if (auto* a = dynamic_cast<const ApiError*>(&e)) return a->what();
    if (auto* r = dynamic_cast<const red::ErrorRed*>(&e); r) {
      switch (r->tipo) {
        case red::TipoError::tls:
          return "Error SSL. Prueba usando http:// en vez de https://.";
        case red::TipoError::tiempo_conexion:
        case red::TipoError::tiempo_lectura:
        case red::TipoError::plazo:
          return "El servidor tardó demasiado en responder.";
        case red::TipoError::rechazada:
        case red::TipoError::nombre:
          return "No se pudo conectar al servidor. Revisa tu internet.";
        case red::TipoError::redireccion_sin_fin:
          return "El servidor redirige sin fin.";
        case red::TipoError::redireccion:
          return "El servidor redirige a una dirección no permitida.";
        case red::TipoError::tamano:
          return "El servidor respondió demasiados datos.";
        default:
          return "Error de red al comunicarse con el servidor.";
      }
    }
    return "Error inesperado (" + nombre_corto(e) + "). Revisa errores.log.";
  } catch (...) {
    return "Error inesperado. Revisa errores.log.";
  }
}

std::string traducir_error(const std::exception_ptr& ep) {
  try {
    // Rethrowing a null pointer is undefined, so an empty ep skips to the general message at the
    // end.
    if (ep) std::rethrow_exception(ep);
  } catch (const std::exception& e) {
    return traducir_error(e);
  } catch (...) {
    // Not one of ours: the general message below is given.
  }
  return "Error inesperado (desconocido). Revisa errores.log.";
}

}  // namespace app
