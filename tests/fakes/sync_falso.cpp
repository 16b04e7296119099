/*
 * Plays a synchronisation back end in memory: an HTTPS route parses each request, merges its
 * document into the account's and answers with the resulting state. Changes are also announced on
 * the account's channel, so that other devices can react. The merge works key by key on
 * timestamps, and accounts and the request log share one mutex, which is released before anything
 * is announced.
 */
#include "fakes/sync_falso.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace fakes {

using Json = nlohmann::ordered_json;

namespace {

// A missing or non-numeric field counts as 0, so it loses to any positive timestamp.
long long num(const Json& o, const char* k) {
  if (!o.is_object() || !o.contains(k) || !o.at(k).is_number()) return 0;
  return o.at(k).get<long long>();
}

long long ahora_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Union of two objects, `una` deciding a key both hold.
template <class F>
Json unir(const Json& a, const Json& b, F una) {
  // Anything that isn't an object, such as the null passed for a missing key, acts as an empty
  // one.
  Json r = a.is_object() ? a : Json::object();
  if (!b.is_object()) return r;
  for (auto it = b.begin(); it != b.end(); ++it) r[it.key()] = r.contains(it.key()) ? una(r[it.key()], *it) : *it;
  return r;
}

// Merges one profile, `c` stored and `e` incoming. The descriptive fields go together to one side,
// while timestamps and collections are merged one by one.
Json entrada(const Json& c, const Json& e) {
  if (!c.is_object()) return e;
  if (!e.is_object()) return c;
  Json r = c;
  // A tie in `attr_ts` keeps the stored fields. The last case is a profile created again after its
  // deletion: stored `borrado` 100 against incoming `alta` 150 without `borrado` takes the
  // incoming fields.
  const bool nuevos = num(e, "attr_ts") > num(c, "attr_ts") || !c.contains("nombre") ||
                      (c.contains("borrado") && !e.contains("borrado") && num(e, "alta") > num(c, "borrado"));
  if (nuevos) {
    for (const char* k : {"nombre", "avatar", "color", "infantil", "tema", "dep"}) {
      if (e.contains(k)) r[k] = e[k];
    }
  }
  for (const char* k : {"alta", "borrado", "attr_ts", "uso_ts", "hist"}) {
    // The later time wins separately for each key, so a revived profile keeps its old `borrado`
    // beside a larger `alta`.
    if (c.contains(k) || e.contains(k)) r[k] = std::max(num(c, k), num(e, k));
  }
  auto pares = [](const Json& x, const Json& y) {
    // Each position takes its own maximum: [5, 0] and [3, 7] give [5, 7].
    return Json::array({std::max(x[0].get<long long>(), y[0].get<long long>()),
                        std::max(x[1].get<long long>(), y[1].get<long long>())});
  };
  auto mayor = [](const Json& x, const Json& y) { return Json(std::max(x.get<long long>(), y.get<long long>())); };
  for (const char* k : {"fav", "mi"}) {
    if (c.contains(k) || e.contains(k)) r[k] = unir(c.value(k, Json()), e.value(k, Json()), pares);
  }
  for (const char* k : {"rec", "fuera"}) {
    if (c.contains(k) || e.contains(k)) r[k] = unir(c.value(k, Json()), e.value(k, Json()), mayor);
  }
  if (c.contains("avance") || e.contains("avance")) {
    // Each entry is taken whole from the side with the later `ts`; on a tie the incoming one wins.
    r["avance"] = unir(c.value("avance", Json()), e.value("avance", Json()),
                       [](const Json& x, const Json& y) { return num(y, "ts") >= num(x, "ts") ? y : x; });
  }
  return r;
}

}  // namespace

Json BackEndFalso::fusionar(const Json& cuenta, const Json& entrante) {
  Json r = cuenta.is_object() ? cuenta : Json::object();
  r["perfiles"] = unir(r.value("perfiles", Json()), entrante.value("perfiles", Json()), entrada);
  // Replaced as a whole, and only by a strictly later `ts`, unless the account has none yet.
  if (entrante.contains("familia") &&
      (!r.contains("familia") || num(entrante["familia"], "ts") > num(r["familia"], "ts"))) {
    r["familia"] = entrante["familia"];
  }
  return r;
}

struct BackEndFalso::Impl {
  explicit Impl(bool timbre_tls) : canal(timbre_tls) {}
  ServidorFalso https{ServidorFalso::Modo::https};
  CanalFalso canal;
  mutable std::mutex mtx;
  struct Cuenta {
    std::string prueba;
    bool activo = false;
    long long version = 0;
    Json doc = Json::object();
  };
  std::map<std::string, Cuenta> cuentas;  // guarded by mtx
  std::vector<Json> peticiones;           // guarded by mtx

  Json responder(const Json& q) {
    std::unique_lock l(mtx);
    peticiones.push_back(q);
    const std::string usuario = q.value("usuario", "");
    const std::string prueba = q.value("prueba", "");
    if (usuario.empty() || prueba.size() != 64) return {{"ok", false}, {"motivo", "peticion"}};
    // Creates the account on its first well-formed request.
    Cuenta& c = cuentas[usuario];
    // The first proof seen claims the account, and later requests must bring the same one. This
    // also holds for accounts the test created through `poner_activo`.
    if (c.prueba.empty()) c.prueba = prueba;
    if (c.prueba != prueba) return {{"ok", false}, {"motivo", "posesion"}};
    const std::string origen = "dev-" + q.value("hwid", "");
    const std::string accion = q.value("accion", "");
    const std::string sala = nombre_canal(usuario);
    // Events are gathered under the lock and sent after it is released.
    std::vector<std::pair<std::string, Json>> timbres;
    if (accion == "apagar" || accion == "borrar") {
      // Switching off an account that is already off announces nothing.
      if (c.activo) timbres.emplace_back("apagado", Json{{"o", origen}});
      c.activo = false;
      if (accion == "borrar") c.doc = Json::object();
    } else if (accion != "estado") {
      if (accion == "activar" && !c.activo) {
        c.activo = true;
        timbres.emplace_back("activado", Json{{"o", origen}});
      }
      // Activation comes first, so a document sent with "activar" is merged in the same request: a
      // new account then announces "activado" and "cambio" with `v` 1.
      if (c.activo && q.contains("doc")) {
        Json nuevo = fusionar(c.doc, q["doc"]);
        // A document that adds nothing leaves the version alone. The first merge into an empty
        // document does count, since `fusionar` adds "perfiles".
        if (nuevo != c.doc) {
          c.doc = std::move(nuevo);
          ++c.version;
          timbres.emplace_back("cambio", Json{{"v", c.version}, {"o", origen}});
        }
      }
    }
    Json r = {{"ok", true},
              {"origen", origen},
              {"version", c.version},
              {"t", ahora_ms()},
              {"rt", {{"url", canal.url()}, {"key", "clave-publica"}, {"canal", sala}}},
              {"activo", c.activo}};
    // "estado", "apagar" and "borrar" get the state without the document.
    if (accion.empty() || accion == "activar") {
      if (c.activo) r["doc"] = c.doc;
    }
    l.unlock();
    for (const auto& [ev, p] : timbres) canal.difundir(sala, ev, p);
    return r;
  }
};

BackEndFalso::BackEndFalso(bool timbre_tls) : impl_(std::make_unique<Impl>(timbre_tls)) {
  impl_->https.responder("/functions/v1/sincronizar", [this](const Registro& reg) {
    Guion g;
    g.tipo = "application/json";
    Json q;
    // A body that isn't JSON gets a 400 and never reaches the request log of `Impl`.
    try {
      q = Json::parse(reg.cuerpo);
    } catch (...) {
      g.estado = 400;
      g.cuerpo = R"({"ok": false, "motivo": "json"})";
      return g;
    }
    g.cuerpo = impl_->responder(q).dump();
    return g;
  });
}

BackEndFalso::~BackEndFalso() = default;

std::string BackEndFalso::url_sync() const { return impl_->https.url("/functions/v1/sincronizar"); }
std::string BackEndFalso::ca_pem() const { return impl_->https.ca_pem(); }
CanalFalso& BackEndFalso::canal() { return impl_->canal; }
ServidorFalso& BackEndFalso::servidor() { return impl_->https; }

Json BackEndFalso::documento(const std::string& usuario) const {
  std::lock_guard l(impl_->mtx);
  // Looked up with `find`, so asking about an unknown user doesn't create an account.
  auto it = impl_->cuentas.find(usuario);
  return it == impl_->cuentas.end() ? Json::object() : it->second.doc;
}

bool BackEndFalso::activo(const std::string& usuario) const {
  std::lock_guard l(impl_->mtx);
  auto it = impl_->cuentas.find(usuario);
  return it != impl_->cuentas.end() && it->second.activo;
}

long long BackEndFalso::version(const std::string& usuario) const {
  std::lock_guard l(impl_->mtx);
  auto it = impl_->cuentas.find(usuario);
  return it == impl_->cuentas.end() ? 0 : it->second.version;
}

void BackEndFalso::poner_activo(const std::string& usuario, bool activo) {
  std::lock_guard l(impl_->mtx);
  // Sets the flag silently: no event goes out and the version stays.
  impl_->cuentas[usuario].activo = activo;
}

// Merges as a request would, but needs neither proof nor an active account. The event carries the
// other device's name as its origin, so a listener can tell it from its own changes.
void BackEndFalso::desde_otro_equipo(const std::string& usuario, const Json& doc, const std::string& equipo) {
  std::unique_lock l(impl_->mtx);
  Impl::Cuenta& c = impl_->cuentas[usuario];
  Json nuevo = fusionar(c.doc, doc);
  if (nuevo == c.doc) return;
  c.doc = std::move(nuevo);
  // Copied under the lock, because the account may change once it is released.
  const long long v = ++c.version;
  l.unlock();
  impl_->canal.difundir(nombre_canal(usuario), "cambio", Json{{"v", v}, {"o", "dev-" + equipo}});
}

std::vector<Json> BackEndFalso::peticiones() const {
  std::lock_guard l(impl_->mtx);
  return impl_->peticiones;
}

}  // namespace fakes
