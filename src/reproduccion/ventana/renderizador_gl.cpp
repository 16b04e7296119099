#include "reproduccion/ventana/renderizador_gl.h"

#include "app/registro.h"
#include "plataforma/carpetas.h"
#include "plataforma/procesos.h"

#include <unistd.h>

#include <mutex>

namespace renderizador_gl {

namespace {

// The longest renderer string taken; a longer answer is no renderer's.
constexpr std::size_t MAX_NOMBRE = 512;

}  // namespace

Respuesta preguntar(const std::filesystem::path& ayudante, std::chrono::milliseconds plazo) {
  Respuesta r;
  if (::access(ayudante.c_str(), X_OK) != 0) return r;
  auto s = plataforma::correr({ayudante.string()}, plazo, MAX_NOMBRE + 1);
  if (s.fin != plataforma::Salida::Fin::terminado) {
    r.como = s.fin == plataforma::Salida::Fin::plazo ? Respuesta::Como::sin_respuesta : Respuesta::Como::sin_ayudante;
    return r;
  }
  r.como = Respuesta::Como::sin_gl;
  if (s.codigo != 0 || s.texto.size() > MAX_NOMBRE || !s.texto.ends_with('\n')) return r;
  s.texto.pop_back();
  if (s.texto.empty() || s.texto.find('\n') != std::string::npos) return r;
  r.como = Respuesta::Como::dicho;
  r.nombre = std::move(s.texto);
  return r;
}

std::optional<std::string> nombre() {
  static std::once_flag una;
  static std::optional<std::string> dicho;
  std::call_once(una, [] {
    const auto ayudante = plataforma::ayudante(AYUDANTE);
    const Respuesta r = preguntar(ayudante, PLAZO);
    if (r.como == Respuesta::Como::sin_ayudante)
      app::log_error("Video: falta el programa " + ayudante.string() +
                     "; el renderizador OpenGL no se averigua y libVLC elige su salida");
    else if (r.como == Respuesta::Como::sin_respuesta)
      app::log_error("Video: " + std::string(AYUDANTE) + " no respondió en " + std::to_string(PLAZO.count() / 1000) +
                     " s; libVLC elige su salida");
    dicho = r.nombre;
  });
  return dicho;
}

}  // namespace renderizador_gl
