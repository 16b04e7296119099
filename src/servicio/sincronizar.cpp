/*
 * Posts one JSON body to the sync function and returns the parsed answer, letting failures reach
 * the caller as exceptions.
 */
#include "servicio/sincronizar.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "red/http.h"
#include "servicio/servicio.h"
#include "texto/json.h"

namespace servicio {

std::string URL_SYNC() { return app::BACKEND + "/functions/v1/sincronizar"; }

nlohmann::ordered_json sincronizar(const std::string& url, const nlohmann::ordered_json& cuerpo,
                                   const std::string& bundle) {
  // Thrown before the try, so running without a back end puts no service failure in the log.
  if (sin_back_end(url)) throw red::ErrorRed(red::TipoError::nombre, "Sin back end.");
  red::Opciones o;
  o.conexion = std::chrono::seconds(5);
  o.lectura = std::chrono::seconds(15);
  o.tope = TOPE_SYNC;
  o.bundle = bundle;
  red::Cliente c;
  try {
    return texto::leer_json(c.post(url, texto::escribir_json(cuerpo), "application/json", o).cuerpo);
  } catch (const std::exception&) {
    app::registrar_fallo_servicio("sincronización");
    throw;
  }
}

}  // namespace servicio
