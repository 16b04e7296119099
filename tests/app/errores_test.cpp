/*
 * Checks the sentence shown to the user for each kind of failure. Every case wraps an exception in
 * an exception_ptr, as a caught one would be, and app::traducir_error picks the sentence from its
 * type and, for network errors, from its TipoError.
 */
#include "app/errores.h"

#include "red/http.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TraducirError, Frases) {
  using red::ErrorRed;
  using red::TipoError;
  struct Caso {
    std::exception_ptr e;
    const char* frase;
  };
  // An ApiError's own text goes through unchanged, while the short texts given to ErrorRed and the
  // standard exceptions do not appear in the sentence. The three timeouts share one sentence, as
  // do a refused connection and a failed name lookup. Other exceptions are named by their bare
  // type, without std::, and a thrown int, which is no std::exception, comes out as "desconocido".
  const std::vector<Caso> casos = {
      {std::make_exception_ptr(app::ApiError("Usuario o contraseña incorrectos.")), "Usuario o contraseña incorrectos."},
      {std::make_exception_ptr(ErrorRed(TipoError::tls, "cert")), "Error SSL. Prueba usando http:// en vez de https://."},
      {std::make_exception_ptr(ErrorRed(TipoError::tiempo_conexion, "t")), "El servidor tardó demasiado en responder."},
      {std::make_exception_ptr(ErrorRed(TipoError::tiempo_lectura, "t")), "El servidor tardó demasiado en responder."},
      {std::make_exception_ptr(ErrorRed(TipoError::plazo, "t")), "El servidor tardó demasiado en responder."},
      {std::make_exception_ptr(ErrorRed(TipoError::rechazada, "r")), "No se pudo conectar al servidor. Revisa tu internet."},
      {std::make_exception_ptr(ErrorRed(TipoError::nombre, "n")), "No se pudo conectar al servidor. Revisa tu internet."},
      {std::make_exception_ptr(ErrorRed(TipoError::estado_http, "404", 404)), "Error de red al comunicarse con el servidor."},
      {std::make_exception_ptr(ErrorRed(TipoError::tamano, "grande")), "El servidor respondió demasiados datos."},
      {std::make_exception_ptr(ErrorRed(TipoError::redireccion, "r")), "El servidor redirige a una dirección no permitida."},
      {std::make_exception_ptr(ErrorRed(TipoError::redireccion_sin_fin, "r")), "El servidor redirige sin fin."},
      {std::make_exception_ptr(std::out_of_range("x")), "Error inesperado (out_of_range). Revisa errores.log."},
      {std::make_exception_ptr(std::invalid_argument("x")), "Error inesperado (invalid_argument). Revisa errores.log."},
      {std::make_exception_ptr(42), "Error inesperado (desconocido). Revisa errores.log."},
  };
  for (const auto& c : casos) EXPECT_EQ(app::traducir_error(c.e), c.frase);
}

}  // namespace
