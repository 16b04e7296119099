// The core services of the main window that every feature calls: background jobs, the error
// log, the status line and the picture caches.
#include "app/ventana/app.h"

#include "app/errores.h"
#include "app/registro.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/imagenes.h"
#include "app/ventana/rotas.h"
#include "tk/tk.h"

#include <stdexcept>

// The job returns the closure that delivers its result; that closure, or err with a translated
// message, goes through cola_. The owner is checked at delivery, not before the work: if it has
// gone by then, the work is still done but neither callback runs.
void App::_ejecutar(std::function<std::function<void()>()> trabajo, app::FalloTrabajo err, bool silencioso,
                    app::Vigia dueno) {
  std::lock_guard lock(trabajos_mtx_);
  // Without a pool the job is dropped, and err is not called either.
  if (!pool_trabajos_) return;
  pool_trabajos_->enviar([this, d = cola_.debil(), trabajo = std::move(trabajo), err = std::move(err), silencioso,
                         dueno = std::move(dueno)]() mutable {
    std::function<void()> entrega;
    try {
      // trabajo() runs here, while the capture is built, so its exceptions reach the catch below;
      // ok() runs later, outside this try.
      entrega = [ok = trabajo(), dueno]() mutable {
        if (dueno.vivo()) ok();
      };
    } catch (...) {
      if (!silencioso) log_exc();
      entrega = [err = std::move(err), msg = app::traducir_error(std::current_exception()), dueno] {
        if (dueno.vivo()) err(msg);
      };
    }
    d.poner(std::move(entrega));
  });
}

void App::log_exc() const {
  try {
    app::log_error(limpiar(app::detalle_excepcion()));
  } catch (...) {
    // The log itself failed: there is nowhere left to report it.
  }
}

void App::log_exc_lim(std::string_view clave, double cada) const {
  try {
    app::log_error_lim(clave, limpiar(app::detalle_excepcion()), cada);
  } catch (...) {
    // The log itself failed: there is nowhere left to report it.
  }
}

void App::estado(std::string_view texto) {
  if (var_estado_.empty()) throw std::logic_error("la línea de estado todavía no existe");
  tk::llamar({"set", var_estado_, limpiar(texto)});
}

void App::estado_de(std::string_view lugar, std::string_view texto) {
  estado(texto);
  lugar_estado_ = lugar;
  // Read back rather than copied from texto, because estado() stores the text after limpiar and
  // lugar_dejado compares with what the variable really holds.
  dicho_en_lugar_ = tk::llamar({"set", var_estado_}).str();
}

void App::lugar_dejado(std::string_view lugar) {
  if (lugar_estado_.empty() || lugar != lugar_estado_) return;
  lugar_estado_.clear();
  const std::string dicho = std::exchange(dicho_en_lugar_, std::string());
  if (var_estado_.empty()) return;
  // The line is cleared only if it still shows what this place wrote; a later message from
  // elsewhere stays.
  if (auto r = tk::llamar_si_vive({"set", tk::Obj(var_estado_)}); r && r->str() == dicho) estado("");
}

std::shared_ptr<tk::Foto> App::imagen(const std::string& url, const app::TamImagen& tam, std::function<void()> cb) {
  return imagenes_->imagen(url, tam, std::move(cb));
}

// An empty address answers false.
bool App::es_rota(std::string_view url) { return rotas_->es_rota(url); }

std::shared_ptr<tk::Foto> App::foto_escudo(const std::string& url, int lado, std::function<void()> cb) {
  return escudos_->foto(url, lado, std::move(cb));
}
