/*
 * Answers HTTP requests from a table of scripted replies, one entry per path, and can hold replies
 * back to expose how the client overlaps its requests. The setters fill the table under one mutex
 * and register the path with the inner server the first time it is named. Each request to such a
 * path then runs through Impl::atender on the server's side, which picks the reply, waits as told
 * and returns it. The request counts come from the inner server's own record, while the peak of
 * simultaneous requests is kept by atender.
 */
#include "fakes/api_deportes_falsa.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace fakes {

std::string ruta_sitio(std::string_view liga, std::string_view resto) {
  return "/apis/site/v2/sports/" + std::string(liga) + "/" + std::string(resto);
}

std::string ruta_marcador(std::string_view liga) { return ruta_sitio(liga, "scoreboard"); }

std::string ruta_posiciones(std::string_view liga) { return "/apis/v2/sports/" + std::string(liga) + "/standings"; }

Guion json(std::string cuerpo, int estado) {
  Guion g;
  g.estado = estado;
  g.tipo = "application/json";
  g.cuerpo = std::move(cuerpo);
  return g;
}

namespace {

// Returns the first field of that name. An absent field gives nullopt, which differs from an empty
// value, so an answer set for the value "" does not match a request without the field.
std::optional<std::string> campo_de(const Registro& r, const std::string& campo) {
  for (const auto& [k, v] : r.consulta)
    if (k == campo) return v;
  return std::nullopt;
}

}  // namespace

struct ApiDeportesFalsa::Impl {
  // The possible answers of one path, in order of precedence: a pending fault, a matching query
  // field, the fixed answer, then the function.
  struct Ruta {
    std::optional<Guion> siempre;
    std::function<Guion(const Registro&)> hacer;
    std::vector<std::pair<std::pair<std::string, std::string>, Guion>> por_campo;
    std::deque<Guion> fallas;
  };

  mutable std::mutex m;
  std::condition_variable cv;
  bool cerrando = false;                 // guarded by m
  std::map<std::string, Ruta> rutas;     // guarded by m
  std::set<std::string> registradas;     // guarded by m
  std::chrono::milliseconds demora{0};   // guarded by m
  int juntar = 0;                        // guarded by m
  bool retenido = false;                 // guarded by m
  int en_vuelo = 0, en_vuelo_max = 0;    // guarded by m
  ServidorFalso servidor;                // last: stopped first

  explicit Impl(ServidorFalso::Modo modo) : servidor(modo) {}

  // The answer is chosen on arrival, before any waiting: a fijar made while a request is held
  // changes later requests, not that one, and a scripted fault is used up at once.
  Guion atender(const std::string& ruta, const Registro& r) {
    std::unique_lock l(m);
    en_vuelo_max = std::max(en_vuelo_max, ++en_vuelo);
    Guion g = json("{\"error\": \"sin respuesta\"}", 404);
    auto& x = rutas[ruta];
    if (!x.fallas.empty()) {
      g = x.fallas.front();
      x.fallas.pop_front();
    } else {
      bool hallado = false;
      for (const auto& [cv_, guion] : x.por_campo)
        if (campo_de(r, cv_.first) == cv_.second) {
          g = guion;
          hallado = true;
          break;
        }
      // The function runs with m held, so it must not call back into this object's setters or
      // en_vuelo_max, which would lock the same mutex again.
      if (!hallado && x.siempre) g = *x.siempre;
      else if (!hallado && x.hacer) g = x.hacer(r);
    }
    if (juntar > 0) {
      cv.notify_all();
      cv.wait_for(l, std::chrono::seconds(10), [&] { return cerrando || en_vuelo >= juntar; });
    }
    cv.wait(l, [&] { return cerrando || !retenido; });
    // Waiting releases m, so other requests come in and delays overlap: two requests that arrive
    // together under a 200 ms delay both finish after about 200 ms. The predicate keeps a
    // notification meant for something else from cutting the delay short.
    if (demora.count() > 0) cv.wait_for(l, demora, [&] { return cerrando; });
    --en_vuelo;
    return g;
  }

  // Under m.
  Ruta& ruta(const std::string& r) {
    // The handler is registered once per path and looks up the table at each request, so later
    // settings take effect without registering again.
    if (registradas.insert(r).second)
      servidor.responder(r, [this, r](const Registro& reg) { return atender(r, reg); });
    return rutas[r];
  }
};

ApiDeportesFalsa::ApiDeportesFalsa(ServidorFalso::Modo modo) : impl_(std::make_unique<Impl>(modo)) {}

ApiDeportesFalsa::~ApiDeportesFalsa() {
  {
    // The flag is set before the members go, so that requests still waiting return early and do
    // not hold up the stopping of the server. It changes under m, or a thread between its check
    // and its sleep could miss the wake-up.
    std::lock_guard l(impl_->m);
    impl_->cerrando = true;
  }
  impl_->cv.notify_all();
}

std::string ApiDeportesFalsa::url(std::string_view ruta) const { return impl_->servidor.url(ruta); }
std::string ApiDeportesFalsa::ca_pem() const { return impl_->servidor.ca_pem(); }

void ApiDeportesFalsa::fijar(const std::string& ruta, Guion g) {
  std::lock_guard l(impl_->m);
  impl_->ruta(ruta).siempre = std::move(g);
}

void ApiDeportesFalsa::fijar(const std::string& ruta, std::function<Guion(const Registro&)> hacer) {
  std::lock_guard l(impl_->m);
  impl_->ruta(ruta).hacer = std::move(hacer);
}

void ApiDeportesFalsa::fijar(const std::string& ruta, const std::string& campo, const std::string& valor, Guion g) {
  std::lock_guard l(impl_->m);
  auto& lista = impl_->ruta(ruta).por_campo;
  // Setting the same field and value again replaces the old answer. The new one goes to the end,
  // and atender takes the first match, so when a request matches two different fields the one set
  // earlier wins.
  lista.erase(std::remove_if(lista.begin(), lista.end(),
                             [&](const auto& e) { return e.first == std::make_pair(campo, valor); }),
              lista.end());
  lista.emplace_back(std::make_pair(campo, valor), std::move(g));
}

void ApiDeportesFalsa::marcador(std::string_view liga, const std::string& dia, std::string cuerpo) {
  fijar(ruta_marcador(liga), "dates", dia, json(std::move(cuerpo)));
}

void ApiDeportesFalsa::equipos(const std::string& consulta, std::string cuerpo) {
  fijar(std::string(RUTA_BUSQUEDA), "query", consulta, json(std::move(cuerpo)));
}

void ApiDeportesFalsa::ficha(const std::string& equipo, std::string cuerpo) {
  fijar(std::string(RUTA_FICHA), "equipo", equipo, json(std::move(cuerpo)));
}

void ApiDeportesFalsa::fallar(const std::string& ruta, Guion g, int veces) {
  std::lock_guard l(impl_->m);
  auto& r = impl_->ruta(ruta);
  // Faults add up: a call for 2 and then one for 1 leave three queued, served in that order. Zero
  // or less adds nothing.
  for (int i = 0; i < veces; ++i) r.fallas.push_back(g);
}

void ApiDeportesFalsa::demorar(std::chrono::milliseconds d) {
  std::lock_guard l(impl_->m);
  impl_->demora = d;
}

void ApiDeportesFalsa::retener() {
  std::lock_guard l(impl_->m);
  impl_->retenido = true;
}

void ApiDeportesFalsa::soltar() {
  {
    std::lock_guard l(impl_->m);
    impl_->retenido = false;
  }
  impl_->cv.notify_all();
}

void ApiDeportesFalsa::juntar(int n) {
  std::lock_guard l(impl_->m);
  impl_->juntar = n;
}

int ApiDeportesFalsa::pedidos() const { return static_cast<int>(impl_->servidor.peticiones().size()); }

int ApiDeportesFalsa::pedidos(const std::string& ruta) const {
  const auto p = impl_->servidor.peticiones();
  return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const Registro& r) { return r.ruta == ruta; }));
}

int ApiDeportesFalsa::pedidos(const std::string& ruta, const std::string& campo, const std::string& valor) const {
  const auto p = impl_->servidor.peticiones();
  return static_cast<int>(std::count_if(
      p.begin(), p.end(), [&](const Registro& r) { return r.ruta == ruta && campo_de(r, campo) == valor; }));
}

int ApiDeportesFalsa::en_vuelo_max() const {
  std::lock_guard l(impl_->m);
  return impl_->en_vuelo_max;
}

std::vector<Registro> ApiDeportesFalsa::peticiones() const { return impl_->servidor.peticiones(); }

}  // namespace fakes
