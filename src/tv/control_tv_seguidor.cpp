/*
 * Keeps an ordered list of views of what paired TVs are playing and hands a fresh copy to a
 * listener when it changes. Starting a period launches sondear, which asks the TV picked from the
 * last send for its state and passes it to seguir. That starts a bucle for a TV without a live
 * one, and the replies go through procesar into the list. PlazoBarra deadlines can also hide a
 * view with no reply arriving, through the timers armar sets. Work carries the generation it began
 * in and stops taking effect once vigente says that generation is over.
 */
#include "tv/control_tv.h"

#include "plataforma/reloj.h"
#include "tv/valores.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace control_tv {

namespace {

using enviar_tv::Respuesta;
using enviar_tv::TvEmparejado;
using Json = nlohmann::ordered_json;
using valores::miembro;

// Forwards to the free functions of enviar_tv, so the follower depends on the ApiTv interface
// alone and another implementation can be passed to the constructor.
class ApiRed : public ApiTv {
 public:
  Respuesta estado(const TvEmparejado& tv, const std::string& mi_id, const std::string& cuenta,
                   double espera_s) override {
    return enviar_tv::estado(tv, mi_id, cuenta, espera_s);
  }
  Respuesta esperar(const TvEmparejado& tv, const std::string& mi_id, const std::string& cuenta,
                    int64_t v) override {
    return enviar_tv::esperar(tv, mi_id, cuenta, v);
  }
  Respuesta repro(const TvEmparejado& tv, const std::string& mi_id, const std::string& cuenta,
                  const std::string& que, const Json& datos) override {
    return enviar_tv::repro(tv, mi_id, cuenta, que, datos);
  }
};

// The stop flag of one running period; sleepers wait on it.
struct Parada {
  std::mutex m;
  std::condition_variable cv;
  // Goes from false to true and is never reset. A new period gets a new Parada, so a sleeper of
  // the old one still finds its own flag set.
  bool puesta = false;  // guarded by m

  void poner() {
    {
      std::lock_guard l(m);
      puesta = true;
    }
    // Notified after m is released, so a woken sleeper can take the mutex at once.
    cv.notify_all();
  }
  bool esta() {
    std::lock_guard l(m);
    return puesta;
  }
};

// Stands in for a reply that threw or never came, so callers need a single failure path through
// es_ok.
Respuesta fallida() {
  Respuesta r;
  r["ok"] = false;
  return r;
}

// The contains test must come first: operator[] on a const JSON object requires the key to exist.
bool es_ok(const Respuesta& r) { return r.is_object() && r.contains("ok") && valores::verdad(r["ok"]); }

// A missing, falsy or unreadable "v" counts as version 0, not as a failure. 0 is not negative, so
// bucle goes on with esperar rather than asking for the whole state again.
int64_t version_de(const Respuesta& r) {
  const Json* v = miembro(r, "v");
  if (!v || !valores::verdad(*v)) return 0;
  try {
    return valores::entero(*v);
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

// Reasons for which bucle gives up at once instead of retrying; a failure with another reason goes
// through the growing failure count.
bool rechazo_final(const Respuesta& r) {
  const Json* m = miembro(r, "motivo");
  if (!m || !m->is_string()) return false;
  const auto& s = m->get_ref<const std::string&>();
  return s == "Cuenta" || s == "Firma" || s == "Hora";
}

}  // namespace

std::shared_ptr<ApiTv> api_red() { return std::make_shared<ApiRed>(); }

// Shared by the Seguidor and the jobs it launches. A job may still be inside a network call when
// the Seguidor is destroyed, so each launched job holds its own reference.
struct Seguidor::Nucleo : std::enable_shared_from_this<Nucleo> {
  std::shared_ptr<ApiTv> api;
  std::string mi_id;
  std::string cuenta;
  AlCambiar al_cambiar;
  Lanzar lanzar;
  Entorno e;

  struct Timer {
    // Tells which armar call owns the slot. Tokens start at 1, so 0 can mean that no timer was
    // wanted.
    uint64_t ficha = 0;
    std::function<void()> cancelar;  // empty while it is being made
  };

  // Everything below is guarded by `lock`; a PlazoBarra is only called with it held.
  mutable std::recursive_mutex lock;
  std::vector<std::pair<std::string, VistaTv>> vistas;  // in order of entry
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> hilos;  // loop alive flags
  // 0 until the first iniciar or parar; both increase it, which invalidates work begun under the
  // former number.
  int gen = 0;
  std::vector<TvEmparejado> tvs;
  // TVs that seguir was asked to follow while nothing was running; the next sondear takes them up.
  std::set<std::string> pend;
  std::map<std::string, PlazoBarra> plazos;
  std::map<std::string, Timer> timers;
  uint64_t fichas = 0;
  // Last send seen by this process; it wins over the stored one, which is read only when this is
  // empty.
  std::optional<UltimoEnvio> ultimo_mem;
  std::shared_ptr<Parada> ev = std::make_shared<Parada>();

  // Held while a list is taken and handed over, so lists reach `al_cambiar` in the order
  // they were taken and an older one never lands after a newer one.
  std::recursive_mutex aviso;

  double ahora() { return e.ahora_ms(); }

  void registrar(const std::string& linea) {
    if (!e.registrar) return;
    try {
      e.registrar(linea);
    } catch (...) {
      // The log line is lost; the follower's work goes on.
    }
  }

  std::vector<VistaTv> lista() const {
    std::lock_guard l(lock);
    std::vector<VistaTv> r;
    r.reserve(vistas.size());
    for (const auto& [id, v] : vistas) r.push_back(v);
    return r;
  }

  void avisar() {
    // The lock order is aviso first, then lock (inside lista). Callers must therefore release lock
    // before coming here, as poner and quitar do, or two threads could block each other. Being
    // recursive, aviso lets a listener call back into the follower on the same thread.
    std::lock_guard a(aviso);
    try {
      al_cambiar(lista());
    } catch (...) {
      // A listener's failure must not stop the follower.
    }
  }

  void poner(VistaTv v) {
    {
      std::lock_guard l(lock);
      // Copied because v is moved from below while the id is still needed. A known TV is replaced
      // in place and keeps its position; a new one goes to the end.
      const std::string id = v.tv.id;
      auto i = std::find_if(vistas.begin(), vistas.end(), [&](const auto& p) { return p.first == id; });
      if (i != vistas.end()) {
        i->second = std::move(v);
      } else {
        vistas.emplace_back(id, std::move(v));
      }
    }
    avisar();
  }

  void quitar(const std::string& id) {
    bool habia = false;
    {
      std::lock_guard l(lock);
      auto i = std::find_if(vistas.begin(), vistas.end(), [&](const auto& p) { return p.first == id; });
      if (i != vistas.end()) {
        vistas.erase(i);
        habia = true;
      }
    }
    if (habia) avisar();
  }

  // Both tests count: a newer generation replaces this one, and a set flag means the period was
  // stopped. It is also called with lock already held, which is why that mutex is recursive.
  bool vigente(int g) const {
    std::lock_guard l(lock);
    return g == gen && !ev->esta();
  }

  bool activo() const {
    std::lock_guard l(lock);
    return gen > 0 && !ev->esta();
  }

  void dormir(double ms) {
    if (e.dormir_ms) {
      e.dormir_ms(ms);
      return;
    }
    // The flag is copied under lock because iniciar may replace ev. The wait then runs without
    // lock, and parar can end it early.
    std::shared_ptr<Parada> p;
    {
      std::lock_guard l(lock);
      p = ev;
    }
    std::unique_lock l(p->m);
    p->cv.wait_for(l, std::chrono::duration<double, std::milli>(ms), [&] { return p->puesta; });
  }

  // --- Working half ---

  void sondear(int g) {
    // Works on copies, so no lock is held during the network calls. A later iniciar changes tvs
    // but not this round.
    std::vector<TvEmparejado> copia;
    std::optional<UltimoEnvio> ult;
    {
      std::lock_guard l(lock);
      copia = tvs;
      ult = ultimo_mem;
    }
    if (!ult && e.ultimo_envio) {
      try {
        ult = e.ultimo_envio();
      } catch (...) {
        // No stored last send: the follower starts afresh.
      }
    }
    std::vector<std::string> ids;
    for (const auto& tv : copia) ids.push_back(tv.id);
    const auto objetivo = tv_a_seguir(ult ? std::optional(ult->id) : std::nullopt, ult ? ult->t : 0,
                                      e.reloj_ms(), ids);
    // Stays empty when there is no target, in which case only the pending TVs at the end are
    // handled.
    std::vector<TvEmparejado> sondeados;
    for (const auto& tv : copia) {
      if (objetivo && tv.id == *objetivo) sondeados.push_back(tv);
    }

    struct Resultados {
      std::mutex m;
      std::condition_variable cv;
      std::map<std::string, Respuesta> r;  // guarded by m
      bool leidos = false;                 // guarded by m; later replies are dropped
    };
    // Shared with the workers because one may answer after this function has stopped waiting and
    // returned.
    auto res = std::make_shared<Resultados>();
    for (const auto& tv : sondeados) {
      lanzar([self = shared_from_this(), res, tv] {
        Respuesta r;
        try {
          r = self->api->estado(tv, self->mi_id, self->cuenta, PLAZO_SONDEO_S);
        } catch (...) {
          // An exception is stored as a failed reply, so the waiter wakes at once instead of
          // sitting out its timeout.
          r = fallida();
        }
        {
          std::lock_guard l(res->m);
          if (!res->leidos) res->r[tv.id] = std::move(r);
        }
        res->cv.notify_all();
      });
    }
    std::map<std::string, Respuesta> respuestas;
    {
      std::unique_lock l(res->m);
      for (const auto& tv : sondeados) {
        // Two seconds longer than the request's own limit, so a request that times out normally
        // still gets to report its result.
        res->cv.wait_for(l, std::chrono::duration<double>(PLAZO_SONDEO_S + 2),
                         [&] { return res->r.count(tv.id) > 0; });
      }
      res->leidos = true;
      respuestas = res->r;
    }
    // The wait can last seconds; if parar or iniciar ran meanwhile, these results belong to a
    // finished period and must not touch the views.
    if (!vigente(g)) return;

    for (const auto& tv : sondeados) {
      const auto i = respuestas.find(tv.id);
      const Respuesta r = i != respuestas.end() ? i->second : fallida();
      const Json* repro = es_ok(r) ? miembro(r, "repro") : nullptr;
      if (repro && repro->is_object()) {
        const int64_t v = version_de(r);
        try {
          FotoTv foto = foto_de(*repro);
          {
            std::lock_guard l(lock);
            plazos[tv.id].con_titulo();
          }
          poner(VistaTv{tv, v, std::move(foto), ahora(), false});
        } catch (const std::exception& ex) {
          registrar("estado del TV ilegible: " + std::string(ex.what()));
        }
        // Passes the version just read, so the loop starts by waiting for a change after v. An
        // unreadable photo shows nothing, but the TV is still followed.
        seguir(tv, false, v, std::nullopt);
      } else if (es_ok(r) && miembro(r, "ocupado") && valores::verdad(*miembro(r, "ocupado"))) {
        bool estaba = false;
        bool termina = true;
        {
          std::lock_guard l(lock);
          estaba = pend.erase(tv.id) > 0;
          termina = plazos[tv.id].ocupado_termina(ahora());
        }
        // A busy TV is followed further only if a send was pending for it and its deadline has not
        // run out; otherwise its view goes.
        if (estaba && !termina) {
          seguir(tv, false, -1, std::nullopt);
        } else {
          quitar(tv.id);
        }
      } else {
        bool estaba = false;
        {
          std::lock_guard l(lock);
          estaba = pend.erase(tv.id) > 0;
        }
        // No usable state, but a send was pending: the TV may not have started yet, so it is
        // followed with grace and the loop begins with a full state request (-1).
        if (estaba) {
          seguir(tv, true, -1, std::nullopt);
        } else {
          quitar(tv.id);
        }
      }
    }
    std::set<std::string> quedan;
    {
      std::lock_guard l(lock);
      // Takes the ids not consumed above and empties pend in one step. An id that is not in this
      // period's list is dropped.
      quedan.swap(pend);
    }
    for (const auto& id : quedan) {
      const auto tv = std::find_if(copia.begin(), copia.end(), [&](const auto& t) { return t.id == id; });
      if (tv != copia.end()) seguir(*tv, true, -1, std::nullopt);
    }
  }

  void seguir(const TvEmparejado& tv, bool con_gracia, int64_t v_ini, std::optional<FotoTv> provisional) {
    // Grace marks a fresh send: it becomes the last send, in memory and in storage, and restarts
    // the deadline of this TV. Storage is called without lock, since that callback may be slow.
    if (con_gracia) {
      const int64_t t = e.reloj_ms();
      {
        std::lock_guard l(lock);
        ultimo_mem = UltimoEnvio{tv.id, t};
      }
      if (e.recordar_envio) {
        try {
          e.recordar_envio(tv.id, t);
        } catch (...) {
          // The last send is not stored: only a restart forgets it.
        }
      }
      std::optional<VistaTv> previa;
      std::optional<std::string> vieja;
      const std::optional<std::string> nueva = provisional ? std::optional(clave_foto(*provisional)) : std::nullopt;
      {
        std::lock_guard l(lock);
        for (const auto& [id, v] : vistas) {
          if (id == tv.id) previa = v;
        }
        // The key of the photo shown before the send and that of the expected one go to the
        // deadline, which acepta_foto later consults to judge incoming photos.
        if (provisional && previa) vieja = clave_foto(previa->foto);
        plazos[tv.id].enviado(ahora(), vieja, nueva);
      }
      // Shows the expected title before the TV confirms it. The final true marks the view as
      // provisional, and the previous version number is kept, or 0 if there was none.
      if (provisional) poner(VistaTv{tv, previa ? previa->version : 0, *provisional, ahora(), true});
    }
    int g = 0;
    bool vivo = false;
    std::shared_ptr<std::atomic<bool>> bandera;
    {
      std::lock_guard l(lock);
      // The activity test, the pend entry and the hilos entry share one lock, so two simultaneous
      // calls cannot both start a loop for the same TV.
      if (!activo()) {
        pend.insert(tv.id);
        return;
      }
      g = gen;
      const auto h = hilos.find(tv.id);
      vivo = h != hilos.end() && h->second->load();
      if (!vivo) {
        bandera = std::make_shared<std::atomic<bool>>(true);
        hilos[tv.id] = bandera;
      }
    }
    if (vivo) {
      if (con_gracia) {
        // The live loop may be blocked in a long esperar call, so a separate request fetches the
        // state after the new send.
        lanzar([self = shared_from_this(), tv, g] { self->sonda(tv, g); });
      }
    } else {
      // The job clears its own flag object, not the map entry. After parar has emptied hilos, an
      // old loop that ends late cannot mark a newer loop as dead.
      lanzar([self = shared_from_this(), tv, g, v_ini, bandera] {
        self->bucle(tv, g, v_ini);
        bandera->store(false);
      });
    }
    armar(tv, g);
  }

  void sonda(const TvEmparejado& tv, int g) {
    Respuesta r;
    try {
      r = api->estado(tv, mi_id, cuenta, enviar_tv::ESPERA_S);
    } catch (...) {
      return;
    }
    // A failed probe is ignored: the loop does the counting of failures and the retries.
    if (vigente(g) && es_ok(r)) procesar(tv, r, g);
  }

  // Applies a reply whose `ok` is true; false ends following.
  bool procesar(const TvEmparejado& tv, const Respuesta& r, int g) {
    const Json* repro = miembro(r, "repro");
    if (repro && repro->is_object()) {
      FotoTv foto;
      try {
        foto = foto_de(*repro);
      } catch (const std::exception& ex) {
        // Keep the view we have and the loop going: the next change may read well.
        registrar("estado del TV ilegible: " + std::string(ex.what()));
        // True although nothing was shown: an unreadable photo does not end following.
        return true;
      }
      bool acepta = false;
      {
        std::lock_guard l(lock);
        auto& plazo = plazos[tv.id];
        // A refused photo leaves the current view as it is, and following goes on. Judging and
        // con_titulo share one lock so that no other reply slips in between.
        acepta = plazo.acepta_foto(clave_foto(foto), ahora());
        if (acepta) plazo.con_titulo();
      }
      if (acepta) poner(VistaTv{tv, version_de(r), std::move(foto), ahora(), false});
      armar(tv, g);
      return true;
    }
    if (const Json* o = miembro(r, "ocupado"); o && valores::verdad(*o)) {
      bool termina = false;
      {
        std::lock_guard l(lock);
        termina = plazos[tv.id].ocupado_termina(ahora());
      }
      if (termina) {
        quitar(tv.id);
        return false;
      }
      armar(tv, g);
      return true;
    }
    {
      std::lock_guard l(lock);
      // Neither title nor busy: the deadline is told that the title is gone, and its verdict
      // decides between keeping the view, hiding it and ending.
      plazos[tv.id].sin_titulo(ahora());
    }
    aplicar(tv, g);
    bool fin = false;
    {
      std::lock_guard l(lock);
      fin = plazos[tv.id].veredicto(ahora()) == PlazoBarra::TERMINAR;
    }
    if (fin) return false;
    armar(tv, g);
    return true;
  }

  void aplicar(const TvEmparejado& tv, int g) {
    if (!vigente(g)) return;
    std::string_view v;
    {
      std::lock_guard l(lock);
      v = plazos[tv.id].veredicto(ahora());
    }
    // OCULTA removes the view while following may go on; TERMINAR removes it too, and procesar
    // then ends the loop.
    if (v == PlazoBarra::OCULTA || v == PlazoBarra::TERMINAR) quitar(tv.id);
  }

  void armar(const TvEmparejado& tv, int g) {
    std::optional<double> d;
    uint64_t ficha = 0;
    std::function<void()> viejo;
    {
      std::lock_guard l(lock);
      // Each call replaces the TV's previous timer, so at most one slot per TV exists. With no
      // next deadline the old timer is just cancelled.
      d = plazos[tv.id].proximo_ms(ahora());
      if (const auto i = timers.find(tv.id); i != timers.end()) {
        viejo = std::move(i->second.cancelar);
        timers.erase(i);
      }
      if (d && vigente(g)) {
        ficha = ++fichas;
        timers[tv.id] = Timer{ficha, {}};
      }
    }
    // Called after lock is released, because the cancel function may take locks of its own.
    if (viejo) viejo();
    if (!ficha) return;
    // Made outside the lock; a later armar or parar meanwhile takes the slot, and then this
    // timer is cancelled before it can fire.
    std::weak_ptr<Nucleo> w = weak_from_this();
    // The extra 20 ms make the timer fire just after the deadline: 1500 gives 1520, and an overdue
    // -5 gives 20. The weak pointer keeps a waiting timer from prolonging the life of the core.
    auto cancelar = e.crear_timer(std::max(*d, 0.0) + 20, [w, tv, g] {
      if (auto self = w.lock()) self->vence(tv, g);
    });
    bool mio = false;
    {
      std::lock_guard l(lock);
      const auto i = timers.find(tv.id);
      mio = i != timers.end() && i->second.ficha == ficha;
      if (mio) i->second.cancelar = cancelar;
    }
    if (!mio && cancelar) cancelar();
  }

  void vence(const TvEmparejado& tv, int g) {
    // A timer may already have begun when it is cancelled, so the generation is checked again
    // here. Rearming then covers the next deadline, if there is one.
    if (!vigente(g)) return;
    aplicar(tv, g);
    armar(tv, g);
  }

  void bucle(const TvEmparejado& tv, int g, int64_t v) {
    int fallos = 0;
    while (vigente(g)) {
      const int64_t v_antes = v;
      const double t0 = ahora();
      Respuesta r;
      try {
        // A negative version means that nothing is known yet, so the full state is requested;
        // afterwards esperar is given the last version seen.
        r = v < 0 ? api->estado(tv, mi_id, cuenta, enviar_tv::ESPERA_S) : api->esperar(tv, mi_id, cuenta, v);
      } catch (...) {
        r = fallida();
      }
      if (!vigente(g)) return;
      if (!es_ok(r)) {
        const Json* sop = miembro(r, "soportado");
        if ((sop && sop->is_boolean() && !sop->get<bool>()) || rechazo_final(r)) {
          quitar(tv.id);
          return;
        }
        ++fallos;
        // The view can disappear after some failures while retries go on; when espera_reintento
        // gives no delay, following ends.
        if (!barra_visible(fallos)) quitar(tv.id);
        const auto d = espera_reintento(fallos);
        if (!d) {
          quitar(tv.id);
          return;
        }
        dormir(double(*d));
        continue;
      }
      fallos = 0;
      v = version_de(r);
      if (!procesar(tv, r, g)) return;
      // Keeps the loop from spinning when the TV answers at once with nothing new. With version 7
      // sent and 7 back after 40 ms, it sleeps 2 s; a first request (-1) is never delayed this
      // way.
      if (v_antes >= 0 && v == v_antes && ahora() - t0 < 1000) dormir(2000);
    }
  }
};

Seguidor::Seguidor(std::shared_ptr<ApiTv> api, std::string mi_id, std::string cuenta, AlCambiar al_cambiar,
                   Lanzar lanzar, Entorno entorno)
    : nucleo_(std::make_shared<Nucleo>()) {
  nucleo_->api = std::move(api);
  nucleo_->mi_id = std::move(mi_id);
  nucleo_->cuenta = std::move(cuenta);
  nucleo_->al_cambiar = std::move(al_cambiar);
  nucleo_->lanzar = std::move(lanzar);
  nucleo_->e = std::move(entorno);
  auto& e = nucleo_->e;
  if (!e.ahora_ms) {
    // Deadlines use the steady clock, which clock adjustments do not move. The last send uses
    // reloj_ms, since a stored time must still make sense after a restart.
    e.ahora_ms = [] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
  if (!e.reloj_ms) {
    e.reloj_ms = [] { return plataforma::ms_epoca(); };
  }
  if (!e.crear_timer) {
    // The default timer is a launched job that sleeps on its own Parada; the returned function
    // sets that flag and so ends the wait without running fn.
    e.crear_timer = [lanzar = nucleo_->lanzar](double ms, std::function<void()> fn) {
      auto p = std::make_shared<Parada>();
      lanzar([p, ms, fn = std::move(fn)] {
        std::unique_lock l(p->m);
        if (p->cv.wait_for(l, std::chrono::duration<double, std::milli>(ms), [&] { return p->puesta; })) return;
        p->puesta = true;  // begun: a late cancel changes nothing
        // Must be released before fn: vence calls armar, which cancels the slot's old timer, and
        // that is this one. Its poner would lock p->m again on the same thread and hang.
        l.unlock();
        fn();
      });
      return std::function<void()>([p] { p->poner(); });
    };
  }
}

Seguidor::~Seguidor() { parar(); }

const std::string& Seguidor::mi_id() const { return nucleo_->mi_id; }
const std::string& Seguidor::cuenta() const { return nucleo_->cuenta; }
bool Seguidor::activo() const { return nucleo_->activo(); }
bool Seguidor::vigente(int gen) const { return nucleo_->vigente(gen); }

int Seguidor::generacion() const {
  std::lock_guard l(nucleo_->lock);
  return nucleo_->gen;
}

std::vector<VistaTv> Seguidor::vistas() const { return nucleo_->lista(); }

void Seguidor::quitar(const std::string& id) { nucleo_->quitar(id); }

void Seguidor::iniciar(const std::vector<TvEmparejado>& tvs) {
  int g = 0;
  {
    std::lock_guard l(nucleo_->lock);
    g = ++nucleo_->gen;
    nucleo_->ev = std::make_shared<Parada>();
    nucleo_->tvs.clear();
    for (const auto& tv : tvs) {
      // TVs without an address are left out, so a pending send for one of them is dropped in
      // sondear.
      if (!tv.ip.empty()) nucleo_->tvs.push_back(tv);
    }
  }
  nucleo_->lanzar([n = nucleo_, g] { n->sondear(g); });
}

void Seguidor::parar() {
  std::vector<std::function<void()>> cancelar;
  {
    std::lock_guard l(nucleo_->lock);
    // Views are kept and the listener is not called; stopping ends only the work. The new
    // generation and the set flag make running loops leave at their next check.
    ++nucleo_->gen;
    nucleo_->ev->poner();
    nucleo_->hilos.clear();
    for (auto& [id, t] : nucleo_->timers) {
      // An empty function belongs to a timer still being made. Clearing the slot is enough, since
      // armar then finds it gone and cancels that timer itself.
      if (t.cancelar) cancelar.push_back(std::move(t.cancelar));
    }
    nucleo_->timers.clear();
  }
  for (auto& c : cancelar) c();
}

void Seguidor::seguir(const TvEmparejado& tv, bool con_gracia, int64_t v_ini, std::optional<FotoTv> provisional) {
  nucleo_->seguir(tv, con_gracia, v_ini, std::move(provisional));
}

Respuesta Seguidor::ordenar(const TvEmparejado& tv, const std::string& que, const Json& datos) {
  return nucleo_->api->repro(tv, nucleo_->mi_id, nucleo_->cuenta, que, datos);
}

}  // namespace control_tv
