#include "app/errores.h"

#include "app/registro.h"
#include "red/http.h"

namespace app {

namespace {

// The type's own name without its namespaces or template arguments.
std::string nombre_corto(const std::exception& e) {
  std::string n = nombre_tipo(e);
  if (auto p = n.find('<'); p != std::string::npos) n.erase(p);
  if (auto p = n.rfind("::"); p != std::string::npos) n.erase(0, p + 2);
  return n;
}

}  // namespace

std::string traducir_error(const std::exception& e) {
  try {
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
    if (ep) std::rethrow_exception(ep);
  } catch (const std::exception& e) {
    return traducir_error(e);
  } catch (...) {
    // Not one of ours: the general message below is given.
  }
  return "Error inesperado (desconocido). Revisa errores.log.";
}

}  // namespace app
