#include "servicio/servicio.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "app/registro.h"
#include "catalogo/sesion_reglas.h"
#include "red/http.h"
#include "texto/json.h"

namespace servicio {

namespace {

// The back end's answers are small; a longer one is refused unread.
constexpr std::uint64_t TOPE = 64 * 1024;
// A rules record at every reader's limits (hundreds of aliases and league names of up to 60
// characters each) reaches about a megabyte; room for that and no more.
constexpr std::uint64_t TOPE_REGLAS = 4 * 1024 * 1024;

red::Respuesta pedir(const std::string& url, const app::Json& cuerpo, const Tiempos& t, std::uint64_t tope) {
  if (sin_back_end(url)) throw red::ErrorRed(red::TipoError::nombre, "Sin back end.");
  red::Opciones o;
  o.conexion = t.conexion;
  o.lectura = t.lectura;
  o.tope = tope;
  red::Cliente c;
  return c.post(url, texto::escribir_json(cuerpo), "application/json", o);
}

}  // namespace

bool sin_back_end(const std::string& url) {
  const auto host = sesion::host_de(url);
  return host && (*host == "invalid" || host->ends_with(".invalid"));
}

std::string URL_SERVICIO() { return app::BACKEND + "/functions/v1/servicio"; }

std::string servidor(std::string_view usuario, std::string_view defecto, const std::string& url,
                     const Tiempos& tiempos) {
  try {
    app::Json q = {{"accion", "servidor"}, {"usuario", std::string(usuario)}, {"servidor", std::string(defecto)}};
    const red::Respuesta r = pedir(url, q, tiempos, sesion::TOPE_BUSQUEDA);
    if (r.estado == 200) {
      if (auto s = sesion::servidor_de_respuesta(r.cuerpo)) return *s;
    } else {
      app::registrar_fallo_servicio("búsqueda del servidor", r.estado);
    }
  } catch (const std::exception&) {
    // No answer from the service: the default server stands.
    app::registrar_fallo_servicio("búsqueda del servidor");
  }
  return std::string(defecto);
}

std::optional<std::string> calentar(const std::string& url, const Tiempos& tiempos) {
  try {
    pedir(url, {{"accion", "reglas"}}, tiempos, TOPE);
  } catch (const red::ErrorRed& e) {
    app::registrar_fallo_servicio("arranque");
    if (e.tipo == red::TipoError::tls) return std::string(AVISO_SIN_CONFIANZA);
  } catch (const std::exception&) {
    app::registrar_fallo_servicio("arranque");
  }
  return std::nullopt;
}

nlohmann::ordered_json reglas(const std::string& url, const Tiempos& tiempos) {
  try {
    // The status is not looked at: an error status with the record in its body still counts.
    return reglas_de_respuesta(pedir(url, {{"accion", "reglas"}}, tiempos, TOPE_REGLAS).cuerpo);
  } catch (const std::exception&) {
    // No answer from the service: the rules stay as they were.
    app::registrar_fallo_servicio("reglas de la guía");
  }
  return nlohmann::ordered_json::object();
}

nlohmann::ordered_json reglas_de_respuesta(std::string_view cuerpo) {
  try {
    auto d = texto::leer_json_o_nada(cuerpo);
    if (d.is_object())
      if (auto it = d.find("reglas"); it != d.end() && it->is_object()) return std::move(*it);
  } catch (const std::exception&) {
    // Not a record of rules: none.
  }
  return nlohmann::ordered_json::object();
}

bool enviar_reporte(const app::Json& reporte, const std::string& url, const Tiempos& tiempos) {
  try {
    const red::Respuesta r = pedir(url, {{"accion", "reporte"}, {"reporte", reporte}}, tiempos, TOPE);
    const app::Json d = texto::leer_json(r.cuerpo);
    return d.is_object() && d.contains("ok") && app::json_verdadero(d.at("ok"));
  } catch (const std::exception&) {
    app::registrar_fallo_servicio("reporte de error");
    return false;
  }
}

std::optional<app::Json> version(const std::string& url, const Tiempos& tiempos) {
  try {
    const red::Respuesta r = pedir(url, {{"accion", "version"}}, tiempos, TOPE);
    if (r.estado == 200) {
      app::Json d = texto::leer_json(r.cuerpo);
      if (d.is_object()) return d;
    } else {
      app::registrar_fallo_servicio("aviso de versión", r.estado);
    }
  } catch (const std::exception&) {
    // No answer from the service: no update is offered.
    app::registrar_fallo_servicio("aviso de versión");
  }
  return std::nullopt;
}

}  // namespace servicio
