/*
 * Keeps this device's profiles, favourites, recents and playback progress in step with the
 * account's copy in the back end. _sync_ahora builds a document from the settings and the last one
 * received, and sends it; _ok checks the reply, and _fusionar_respuesta merges it into a copy of
 * the settings that then replaces the live ones. The timer loop, the user's buttons, pedir_pronto
 * and the live channel's events all lead to that same exchange. The setting sync_on must be true
 * for it to run, and corriendo_ keeps a second one from starting before the first is answered.
 */
#include "catalogo/sincronizacion.h"

#include "app/json_valor.h"
#include "app/registro.h"
#include "app/trabajos.h"
#include "catalogo/claves.h"
#include "catalogo/historial.h"
#include "texto/json.h"

#include <cmath>
#include <map>
#include <set>

namespace catalogo {

namespace sp = sync_perfiles;

namespace {

// Pause between exchanges while the live channel is not connected; with the channel up,
// BUCLE_VIVO_MS stretches it to ten minutes, since events then announce the changes.
constexpr int BUCLE_MS = 60'000;
constexpr int BUCLE_VIVO_MS = 600'000;
// Both the period of the playback pulse and the advance in position expected between two pulses,
// so _sync_avance_vivo depends on the two staying equal.
constexpr int PULSO_MS = 2'000;

// The settings _sync_respaldar copies and _sync_deshacer puts back; sharing one list keeps the two
// in agreement.
const char* const RESPALDADAS[] = {"perfiles", "favoritos", "recientes", "progreso", "progreso_len", "progreso_ts"};

bool verdadero(const Json& v) { return app::json_verdadero(v); }

// Returns a reference into `o`, or to a shared null when `o` is not an object or lacks the key.
// The object passed in must therefore outlive the result.
const Json& miembro(const Json& o, std::string_view k) {
  static const Json nada;
  if (!o.is_object()) return nada;
  auto it = o.find(k);
  return it == o.end() ? nada : *it;
}

// One deterministic rendering of what the merge may change that the user sees.
std::string foto(const app::CfgPerfil& cfg) {
  // Rendered as text so that fusionar can compare before and after with one string comparison; a
  // key left out here would change without the screens being refreshed.
  Json f = Json::array();
  for (const char* k : {"perfiles", "favoritos", "recientes", "progreso"}) f.push_back(cfg.get(k));
  f.push_back(miembro(cfg.doc(), "por_perfil"));
  f.push_back(miembro(cfg.doc(), "kuvo_deportes"));
  return f.dump();
}

}  // namespace

// Any reason other than "posesion", null included, reads as a lost connection.
std::string texto_fallo(const Json& motivo) {
  return motivo == "posesion" ? "no se pudo confirmar la cuenta" : "sin conexión: se reintentará";
}

// Only 1 takes the singular: 1 gives "1 perfil", while 0 and 2 give "0 perfiles" and "2 perfiles".
std::string texto_sincronizado(int n, std::string_view hhmm) {
  return "sincronizado (" + std::to_string(n) + " perfil" + (n == 1 ? "" : "es") + ") a las " + std::string(hhmm);
}

// A `respaldo_ts` of 0 means there is no backup to return to. Otherwise the undo button stays
// until the backup's age reaches SIETE_DIAS_S, both times being in seconds.
std::vector<BotonSync> botones(bool sync_on, double respaldo_ts, double ahora_s) {
  if (!sync_on) return {{"Activar…", AccionSync::activar}};
  std::vector<BotonSync> r = {{"Sincronizar ahora", AccionSync::ahora}};
  if (respaldo_ts != 0 && ahora_s - respaldo_ts < SIETE_DIAS_S) r.push_back({"Deshacer la unión", AccionSync::deshacer});
  r.push_back({"Apagar en todos mis equipos", AccionSync::apagar});
  r.push_back({"Apagar y borrar de la nube", AccionSync::apagar_borrar, true});
  return r;
}

// Works on its own copy of the settings and throws when the reply holds no document, so a failure
// at any step leaves `vivo_cfg` untouched. The flags in the result tell _fusionar_respuesta which
// parts of the program to refresh.
Fusion fusionar(const app::CfgPerfil& vivo_cfg, const Json& r, const Contexto& c, const std::vector<Json>& items) {
  Fusion f{app::CfgPerfil(vivo_cfg.doc())};
  app::CfgPerfil& cfg = f.cfg;
  const Json& doc = miembro(r, "doc");
  if (!doc.is_object()) throw std::invalid_argument("respuesta sin documento");
  const std::string antes = foto(cfg);
  const std::string perfiles_antes = cfg.get("perfiles").dump();
  // Read before the removals, which may clear the active profile.
  const std::string activo_antes = perfil_id(cfg);

  // Profiles deleted elsewhere; the main profile never is.
  const std::set<std::string> muertos = sp::muertos(doc);
  // The ids are gathered first and removed afterwards, so the list is not altered while it is
  // being walked.
  std::vector<std::string> quitar;
  for (const auto& p : lista_perfiles(cfg)) {
    if (!p.id.empty() && muertos.count(sp::clave(p))) quitar.push_back(p.id);
  }
  for (const auto& pid : quitar) {
    // An empty "perfil" selects the main profile, so the settings never point at a profile that
    // has just been removed.
    if (pid == activo_antes) {
      cfg.set("perfil", "");
      f.activo_quitado = true;
    }
    quitar_perfil_local(cfg, pid);
  }
  // The snapshot taken at sending time may still name profiles removed above; only those that
  // remain take part in the merge.
  sp::Locales locs2;
  for (const auto& l : c.locs) {
    for (const auto& p : lista_perfiles(cfg)) {
      if (p.id == l.perfil.id) locs2.push_back(l);
    }
  }
  // Read after the removals and before the document is applied, so the comparison at the end shows
  // what applying it changed.
  const bool parental_antes = parental(cfg);

  // Keyed by type and id together, so a film and a series with the same id stay apart; for a
  // repeated pair the last item wins. The pointers refer to `items`, which outlives the map.
  std::map<std::pair<TipoItem, std::string>, const Json*> idx;
  for (const Json& it : items) idx[{tipo_de(it), sp::texto_de(miembro(it, "id"))}] = &it;
  auto buscar = [&idx](TipoItem t, std::string_view id) -> std::optional<Json> {
    auto i = idx.find({t, std::string(id)});
    if (i == idx.end()) return std::nullopt;
    return *i->second;
  };
  // Passed to sp::aplicar as a set of texts, so a repeated entry counts once.
  std::set<std::string> quitados;
  for (const Json& k : cfg.get("sync_quitados", Json::array())) quitados.insert(sp::texto_de(k));
  f.n = sp::aplicar(doc, cfg.doc(), c.bu, buscar, locs2, quitados);

  // The shadow belongs to the account that made the exchange.
  Json& sombras = cfg.doc()["sync_sombra"];
  if (!sombras.is_object()) sombras = Json::object();
  // Filed under the account in the context, not the one signed in now. The next _sync_ahora for
  // that account hands this document to sp::saliente.
  sombras[c.bu] = doc;
  sp::aplicar_familia(doc, cfg.doc());

  // Stamps the back end now holds are dropped; one renewed meanwhile stays for next time.
  for (const auto& l : c.locs) {
    const std::string a = sp::clave_de_cuenta(c.bu, l.perfil.id);
    Json& fuera = cfg.doc()["sync_fuera"];
    if (fuera.is_object() && fuera.contains(a) && fuera[a].is_object()) {
      // The walk goes over the copy that was sent, so erasing from the live object does not
      // disturb the iterator. A stamp sent as 100 and still 100 is erased; one that has become 150
      // meanwhile is kept.
      for (auto it = l.fuera.begin(); it != l.fuera.end(); ++it) {
        if (fuera[a].contains(it.key()) && fuera[a][it.key()] == *it) fuera[a].erase(it.key());
      }
    }
    Json& hist = cfg.doc()["sync_hist"];
    // A zero means nothing was sent for this profile; otherwise the same rule as for the stamps
    // applies, and a changed value stays.
    if (l.hist != 0 && hist.is_object() && hist.contains(a) && sp::entero(hist[a]) == l.hist) hist.erase(a);
  }
  // Reading through operator[] above creates a null member when the key is absent; these are taken
  // out again so they are not saved.
  for (const char* k : {"sync_fuera", "sync_hist"}) {
    if (cfg.doc()[k].is_null()) cfg.doc().erase(k);
  }
  const Json& dp = miembro(doc, "perfiles");
  // A local deletion mark is kept until the returned document has an entry for that profile, and
  // so goes out again with the next exchange. If "perfiles" is not an object, all the marks stay.
  Json borrados = Json::object();
  const Json viejos = cfg.get("sync_borrados", Json::object());
  if (viejos.is_object()) {
    for (auto it = viejos.begin(); it != viejos.end(); ++it) {
      if (!dp.is_object() || !dp.contains(it.key())) borrados[it.key()] = *it;
    }
  }
  cfg.set("sync_borrados", borrados);
  const Json creados = cfg.get("sync_creados", Json::object());
  if (creados.is_object()) {
    bool alguno = false;
    for (const auto& k : muertos) alguno = alguno || creados.contains(k);
    // The setting is rewritten only when a deleted profile is among the created ones.
    if (alguno) {
      Json nuevos = Json::object();
      for (auto it = creados.begin(); it != creados.end(); ++it) {
        if (!muertos.count(it.key())) nuevos[it.key()] = *it;
      }
      cfg.set("sync_creados", nuevos);
    }
  }
  f.parental_cambio = parental(cfg) != parental_antes;
  // Looked up for the profile active now, which is the main one if the former was removed above.
  f.nuevo_tema = sp::tema_activo(doc, cfg.doc(), perfil_id(cfg));
  f.cambio = foto(cfg) != antes;
  f.perfiles_cambiaron = cfg.get("perfiles").dump() != perfiles_antes;
  return f;
}

// ---------------------------------------------------------------------------------------------

Sincronizacion::Sincronizacion(Entorno e)
    : entorno_(std::move(e)),
      programa_(entorno_.armar, [this] { _sync_ahora(); }),
      t_bucle_(entorno_.armar),
      t_pulso_(entorno_.armar),
      t_conectar_(entorno_.armar) {
  // A reply that comes back after this object has gone is dropped.
  entorno_.enviar = [enviar = std::move(entorno_.enviar), vida = app::Vigia(vida_)](
                  Json cuerpo, std::function<void(Json)> ok, std::function<void()> err) {
    // Later calls to entorno_.enviar go through this wrapper, which is why the reply handlers in
    // this class can capture `this` without a check of their own.
    enviar(
        std::move(cuerpo),
        [vida, ok = std::move(ok)](Json r) {
          if (vida.vivo()) ok(std::move(r));
        },
        [vida, err = std::move(err)] {
          if (vida.vivo()) err();
        });
  };
}

// The channel goes first, while the members its callbacks refer to still exist.
Sincronizacion::~Sincronizacion() { vivo_canal_.reset(); }

// The life check runs when the posted function does, not when it is posted, so work still queued
// at destruction is dropped.
std::function<void(std::function<void()>)> Sincronizacion::_en_ui() {
  return [al_ui = entorno_.al_ui, vida = app::Vigia(vida_)](std::function<void()> f) {
    al_ui([vida, f = std::move(f)] {
      if (vida.vivo()) f();
    });
  };
}

bool Sincronizacion::_sync_on() const { return verdadero(entorno_.cfg->get("sync_on", false)); }

void Sincronizacion::pedir_pronto(int espera) { programa_.pronto(sync_activo(*entorno_.cfg, entorno_.conectado()), espera); }

std::int64_t Sincronizacion::ahora_corregido_ms() const { return ahora_ms(*entorno_.cfg, entorno_.reloj_ms()); }

// The key of this account's entry in sync_sombra. It joins server and user name, so the same user
// on two servers has two entries.
std::string Sincronizacion::_sync_bu() const { return entorno_.base() + "|" + entorno_.usuario(); }

// Stores how far the server's clock is ahead of this one, but only when it moves by more than 2000
// ms from the stored value, so small network delays do not rewrite the setting. With 0 stored, a
// difference of 500 changes nothing and one of 3000 is saved. A reply without a time is ignored.
void Sincronizacion::_sync_reloj(const Json& r) {
  const Json& t = miembro(r, "t");
  if (!verdadero(t)) return;
  const std::int64_t reloj = entorno_.reloj_ms();
  const std::int64_t d = sp::entero(t) - reloj;
  if (std::llabs(d - entero_de(entorno_.cfg->get("sync_desfase"), 0)) > 2000) entorno_.cfg->set("sync_desfase", d);
  if (entorno_.reloj_chile) entorno_.reloj_chile(entorno_.cfg->get("sync_desfase"), static_cast<double>(reloj + d) / 1000.0);
}

// A missing PIN goes out as an empty text, and a missing parental switch counts as on.
Json Sincronizacion::_sync_familia() const {
  const Json pin = entorno_.cfg->get("pin_parental");
  return Json{{"pin", verdadero(pin) ? sp::texto_de(pin) : std::string()},
              {"parental", verdadero(entorno_.cfg->get("parental", true))},
              {"ts", entero_de(entorno_.cfg->get("familia_ts"), 0)}};
}

// To be called after the family settings change: the stamp, on the corrected clock, travels with
// them in the next document.
void Sincronizacion::sync_marcar_familia() {
  entorno_.cfg->set("familia_ts", ahora_corregido_ms());
  pedir_pronto();
}

std::string Sincronizacion::_prueba_memo() {
  // The derivation is slow on purpose: once per account and password, kept in memory only.
  std::string clave = entorno_.base() + "\n" + entorno_.usuario() + "\n" + entorno_.pwd();
  // Changing the server, user or password changes the key and forces a new derivation; only the
  // latest one is held.
  if (prueba_.first != clave) prueba_ = {clave, entorno_.prueba(entorno_.base(), entorno_.usuario(), entorno_.pwd())};
  return prueba_.second;
}

// The given fields are written last, so one with the same name as an identity field would replace
// it.
Json Sincronizacion::_sync_cuerpo(const Json& campos) {
  Json c = {{"usuario", entorno_.usuario()}, {"hwid", entorno_.hwid()}, {"prueba", _prueba_memo()}};
  for (auto it = campos.begin(); it != campos.end(); ++it) c[it.key()] = *it;
  return c;
}

// A pulse that re-arms itself during playback and records the position in the settings. When
// nothing suitable is playing, or sync is off, it stops and sets pulso_dormido_, which lets
// reproduccion_empezo start it again.
void Sincronizacion::_sync_avance_vivo() {
  if (entorno_.cerrando()) return;
  const auto rep = entorno_.reproduccion ? entorno_.reproduccion() : std::nullopt;
  const TipoItem t = rep ? tipo_de(rep->actual) : TipoItem::ninguno;
  if (!_sync_on() || !entorno_.conectado() || !rep || !(t == TipoItem::pelicula || t == TipoItem::episodio)) {
    av_prev_.reset();
    pulso_dormido_ = true;
    return;
  }
  // Armed before the work, so neither an early return nor an exception below ends the pulse.
  t_pulso_.armar(PULSO_MS, [this] { _sync_avance_vivo(); });
  try {
    const auto prev = av_prev_;
    const double ahora = static_cast<double>(entorno_.reloj_ms()) / 1000.0;
    av_prev_ = {rep->pos, rep->pausado};
    const std::int64_t esperado = rep->pausado ? 0 : PULSO_MS;
    // A pause, a resume or a jump of over ten seconds is sent at once. From 60,000 ms, reaching
    // 62,000 while playing is the expected step; reaching 90,000 is 28,000 too far and counts as a
    // jump. While paused the expected step is 0.
    const bool urgente = prev && (prev->second != rep->pausado || std::llabs(rep->pos - prev->first - esperado) > 10'000);
    // Without such a change, nothing is written while paused, and at least 30 seconds pass between
    // writes while playing.
    if (!urgente && (rep->pausado || ahora - av_ult_ < 30)) return;
    // The start, the end and items of unknown length are not recorded. For a length of 3,600,000
    // ms, positions from 15,001 to 3,570,000 are.
    if (rep->largo <= 0 || rep->pos <= 15'000 || rep->largo - rep->pos < 30'000) return;
    const std::string k = clave_progreso(clave(rep->actual), perfil_id(*entorno_.cfg));
    Json& d = entorno_.cfg->doc();
    d["progreso"][k] = rep->pos;
    if (!d["progreso_len"].is_object()) d["progreso_len"] = Json::object();
    if (!d["progreso_ts"].is_object()) d["progreso_ts"] = Json::object();
    d["progreso_len"][k] = rep->largo;
    d["progreso_ts"][k] = ahora_corregido_ms();
    // Set only after a write, so skipped pulses do not delay the next one. It uses the local clock
    // because it only measures spacing; the saved stamp uses the corrected one.
    av_ult_ = ahora;
    pedir_pronto(urgente ? 500 : 1000);
  } catch (const std::exception& ex) {
    if (entorno_.registrar) entorno_.registrar(std::string("avance en vivo: ") + ex.what());
  }
}

// ---------------------------------------------------------------------------------------------
// Joining at sign-in and the doorbell

void Sincronizacion::al_iniciar_sesion() {
  // The session may end during these three seconds, so _sync_conectar checks the connection again.
  t_conectar_.armar(3000, [this] { _sync_conectar(); });
}

void Sincronizacion::reproduccion_empezo() {
  // Does nothing before the first _sync_conectar has started the pulse, or while the pulse is
  // already running.
  if (!bucle_vivo_ || !pulso_dormido_ || entorno_.cerrando()) return;
  pulso_dormido_ = false;
  t_pulso_.armar(PULSO_MS, [this] { _sync_avance_vivo(); });
}

// Asks the back end for the account's state and brings this device into line: on there and off
// here joins, off there and on here switches off locally, on in both runs an exchange, and off in
// both does nothing.
void Sincronizacion::_sync_conectar() {
  if (!entorno_.conectado()) return;
  if (!bucle_vivo_) {
    bucle_vivo_ = true;
    t_pulso_.armar(PULSO_MS, [this] { _sync_avance_vivo(); });
  } else {
    reproduccion_empezo();
  }
  entorno_.enviar(
      _sync_cuerpo({{"accion", "estado"}}),
      [this](Json r) {
        if (!r.is_object() || !verdadero(miembro(r, "ok"))) return _sync_fallo(miembro(r, "motivo"));
        origen_ = r.contains("origen") && r["origen"].is_string() ? std::optional(r["origen"].get<std::string>())
                                                                       : std::nullopt;
        version_ = sp::entero(miembro(r, "version"));
        // The clock is corrected before any exchange starts, because the outgoing document is
        // stamped with it.
        _sync_reloj(r);
        _sync_canal(miembro(r, "rt"));
        const bool activo = verdadero(miembro(r, "activo"));
        if (activo && !_sync_on()) {
          _sync_unirse();
        } else if (!activo && _sync_on()) {
          _sync_apagar_local(APAGADO_FUERA);
        } else if (activo) {
          _sync_ahora();
        }
      },
      [this] { _sync_fallo(nullptr); });
}

void Sincronizacion::_sync_canal(const Json& rt) {
  // A reply without channel details leaves the current channel as it is.
  if (!rt.is_object() || !verdadero(miembro(rt, "key")) || !verdadero(miembro(rt, "canal"))) return;
  const std::string url = sp::texto_de(miembro(rt, "url"));
  const std::string key = sp::texto_de(rt["key"]);
  const std::string nombre = sp::texto_de(rt["canal"]);
  // A new key or address under the same name is a new channel: the old key may be revoked.
  if (vivo_canal_ && vivo_canal_->canal() == nombre && vivo_canal_->key() == key && url_canal_ == url) return;
  if (vivo_canal_) vivo_canal_->detener();
  // The channel's callbacks only pass copies of their arguments on, so the handlers run through
  // al_ui and only while this object lives.
  auto ui = _en_ui();
  vivo_canal_ = entorno_.canal(
      rt,
      [this, ui](const std::optional<std::string>& ev, const Json& p) { ui([this, ev, p] { _sync_evento(ev, p); }); },
      [this, ui](bool c) { ui([this, c] { _sync_reconecto(c); }); });
  // Kept here for the comparison above, which asks the channel itself only for its name and key.
  url_canal_ = url;
  if (vivo_canal_) vivo_canal_->iniciar();
}

void Sincronizacion::cerrar_canal() {
  if (vivo_canal_) vivo_canal_->detener();
  // With no channel held, the next reply that brings channel details opens a new one, even if they
  // are the same.
  vivo_canal_.reset();
  url_canal_.clear();
}

void Sincronizacion::_sync_reconecto(bool conectado) {
  if (!conectado) {
    vivo_cayo_ = true;
    return;
  }
  // Events may have been missed during a drop, so the return of the connection asks for an
  // exchange. The mark stays set if sync is off at that moment.
  if (vivo_cayo_ && _sync_on() && !entorno_.cerrando()) {
    vivo_cayo_ = false;
    pedir_pronto(300);
  }
}

void Sincronizacion::_sync_evento(const std::optional<std::string>& ev, const Json& p) {
  if (entorno_.cerrando() || !entorno_.conectado()) return;
  const std::string o = sp::texto_de(miembro(p, "o"));
  // An event carrying this device's own origin is the echo of its own change; answering it would
  // start a needless exchange.
  if (!o.empty() && origen_ && o == *origen_) return;
  if (ev == "apagado") {
    if (_sync_on()) _sync_apagar_local(APAGADO_FUERA);
    return;
  }
  if (ev == "activado" && !_sync_on()) return _sync_unirse();
  if (ev == "cambio" || ev == "activado") {
    // With version_ at 7, an event for 7 is already covered and one for 8 asks for an exchange.
    if (_sync_on() && sp::entero(miembro(p, "v")) > version_) pedir_pronto(300);
  }
}

void Sincronizacion::_sync_unirse() {
  // The backup must precede the merge so that it can be undone, and sync_on must be true before
  // _sync_ahora, which otherwise returns without sending.
  _sync_respaldar();
  entorno_.cfg->set("sync_on", true);
  _estado("juntando…");
  entorno_.guardar();
  entorno_.estado("Tus perfiles ahora se sincronizan con tus otros equipos (se activó en otro equipo).");
  _sync_ahora(true);
}

// ---------------------------------------------------------------------------------------------
// The user's switches

std::vector<BotonSync> Sincronizacion::botones_sync() const {
  // A named copy, because miembro returns a reference into it.
  const Json r = entorno_.cfg->get("sync_respaldo");
  const Json& ts = miembro(r, "ts");
  return botones(_sync_on(), ts.is_number() ? ts.get<double>() : 0.0, static_cast<double>(entorno_.reloj_ms()) / 1000.0);
}

void Sincronizacion::pulsar(AccionSync a) {
  switch (a) {
    case AccionSync::activar:
      return _sync_activar();
    case AccionSync::ahora:
      return _sync_ahora();
    case AccionSync::deshacer:
      return _sync_deshacer();
    case AccionSync::apagar:
      return _sync_apagar(false);
    case AccionSync::apagar_borrar:
      // Deleting the cloud copy cannot be undone from any device.
      if (!entorno_.confirmar_borrar || !entorno_.confirmar_borrar()) return;
      return _sync_apagar(true);
  }
}

void Sincronizacion::_sync_activar() {
  // Without a confirmation callback the answer counts as no.
  if (!entorno_.confirmar_activar || !entorno_.confirmar_activar()) return;
  _sync_respaldar();
  entorno_.cfg->set("sync_on", true);
  _estado("juntando…");
  entorno_.guardar();
  _sync_ahora(true, true);
}

void Sincronizacion::_sync_respaldar() {
  Json r = {{"ts", static_cast<double>(entorno_.reloj_ms()) / 1000.0}};
  for (const char* k : RESPALDADAS) {
    // A key absent from the settings is not stored, so undoing later leaves whatever is there. A
    // new backup replaces the previous one.
    if (entorno_.cfg->contains(k)) r[k] = entorno_.cfg->get(k);
  }
  entorno_.cfg->set("sync_respaldo", r);
}

void Sincronizacion::_sync_deshacer() {
  const Json r = entorno_.cfg->get("sync_respaldo", Json::object());
  // The values go back before _sync_apagar, which saves the settings and so writes them to disk.
  for (const char* k : RESPALDADAS) {
    if (r.is_object() && r.contains(k) && !r[k].is_null()) entorno_.cfg->set(k, r[k]);
  }
  // Dropping the backup also removes the undo button.
  entorno_.cfg->pop("sync_respaldo", nullptr);
  _sync_apagar(false, "Listo: este equipo volvió a como estaba y la sincronización quedó apagada en todos tus equipos.");
  if (entorno_.recalc_favs) entorno_.recalc_favs();
}

void Sincronizacion::_sync_apagar(bool borrar, std::string msg) {
  if (msg.empty()) {
    msg = borrar ? "Sincronización apagada en todos tus equipos y datos de la nube borrados."
                 : "Sincronización apagada en todos tus equipos.";
  }
  // Said only once the back end has confirmed it: a switch-off that did not reach it, or that
  // could not be sent at all, leaves the other devices syncing and the cloud data in place.
  const std::string fallo = borrar ? "La sincronización se apagó solo en este equipo: no se pudo llegar a la nube, "
                                     "así que tus otros equipos siguen sincronizando y sus datos no se borraron."
                                   : "La sincronización se apagó solo en este equipo: no se pudo llegar a la nube, "
                                     "así que tus otros equipos siguen sincronizando.";
  if (!entorno_.conectado()) {
    _sync_apagar_local(borrar ? "La sincronización se apagó solo en este equipo. Conéctate para apagarla en todos "
                                "tus equipos y borrar los datos de la nube."
                              : "La sincronización se apagó solo en este equipo. Conéctate para apagarla en todos "
                                "tus equipos.");
    return;
  }
  const Json cuerpo = _sync_cuerpo({{"accion", borrar ? "borrar" : "apagar"}});
  // This device is switched off before the request goes out, so it stops syncing whatever the
  // reply. The provisional text shown here is then replaced by `msg` or `fallo`.
  _sync_apagar_local(borrar ? "Apagando la sincronización y borrando los datos de la nube…"
                            : "Apagando la sincronización en todos tus equipos…");
  entorno_.enviar(
      cuerpo,
      [this, msg, fallo](Json r) { entorno_.estado(r.is_object() && verdadero(miembro(r, "ok")) ? msg : fallo); },
      [this, fallo] { entorno_.estado(fallo); });
}

// Forgets this account's last document, so switching on again starts without it; the entries of
// other accounts stay.
void Sincronizacion::_sync_apagar_local(std::string_view msg) {
  entorno_.cfg->set("sync_on", false);
  Json& sombras = entorno_.cfg->doc()["sync_sombra"];
  if (sombras.is_object()) {
    sombras.erase(_sync_bu());
  } else if (sombras.is_null()) {
    entorno_.cfg->doc().erase("sync_sombra");
  }
  _estado({});
  entorno_.guardar();
  entorno_.estado(msg);
}

void Sincronizacion::_sync_tema(const std::string& tid) {
  entorno_.cfg->set("tema", tid);
  entorno_.guardar();
  if (entorno_.aplicar_tema) entorno_.aplicar_tema(tid);
}

void Sincronizacion::_estado(std::string texto) {
  // An unchanged text raises no notice, so repeated failures do not repaint the status.
  if (texto == estado_) return;
  estado_ = std::move(texto);
  if (entorno_.estado_cambiado) entorno_.estado_cambiado();
}

// A null reason stands for a request that got no reply and is logged as "sin red".
void Sincronizacion::_sync_fallo(const Json& motivo) {
  _estado(texto_fallo(motivo));
  if (entorno_.registrar) entorno_.registrar("sincronizar: " + (verdadero(motivo) ? sp::texto_de(motivo) : std::string("sin red")));
}

// ---------------------------------------------------------------------------------------------
// One exchange

void Sincronizacion::_sync_ahora(bool primera, bool activar) {
  // The first call starts the timer loop even when sync is off or there is no connection; later
  // turns then pick up the change.
  if (!bucle_) {
    bucle_ = true;
    t_bucle_.armar(BUCLE_MS, [this] { _bucle(); });
  }
  // A call made during an exchange is dropped, not queued.
  if (!_sync_on() || !entorno_.conectado() || corriendo_) return;
  Contexto c;
  // Account, active profile and local state are fixed here, so that the reply is judged against
  // what was sent rather than what is current when it arrives.
  c.bu = _sync_bu();
  c.activo = entorno_.perfil_id();
  c.primera = primera;
  Json doc;
  try {
    c.locs = sp::locales(entorno_.cfg->doc(), c.bu, c.activo);
    const Json sombras = entorno_.cfg->get("sync_sombra", Json::object());
    const Json& sombra = miembro(sombras, c.bu);
    const Json familia = _sync_familia();
    doc = sp::saliente(c.locs, sombra.is_object() ? &sombra : nullptr, ahora_corregido_ms(),
                       entorno_.cfg->get("sync_borrados", Json::object()), &familia, entorno_.cfg->get("sync_creados", Json::object()));
  } catch (const std::exception& ex) {
    if (entorno_.registrar) entorno_.registrar(std::string("sincronizar: ") + ex.what());
    return;
  }
  Json campos = {{"doc", std::move(doc)}, {"primera", primera}};
  if (activar) campos["accion"] = "activar";
  const Json cuerpo = _sync_cuerpo(campos);
  // Set after the body is built, so an exception above cannot leave it on, and before sending;
  // both reply handlers clear it.
  corriendo_ = true;
  entorno_.enviar(
      cuerpo, [this, c](Json r) { _ok(r, c); },
      [this] {
        corriendo_ = false;
        _sync_fallo(nullptr);
      });
}

void Sincronizacion::_bucle() {
  if (entorno_.cerrando()) return;
  const bool unido = vivo_canal_ && vivo_canal_->conectado();
  _sync_ahora();
  // The pause is chosen anew each turn. A channel that drops during a ten-minute wait does not
  // shorten it, but its reconnection asks for an exchange.
  t_bucle_.armar(unido ? BUCLE_VIVO_MS : BUCLE_MS, [this] { _bucle(); });
}

void Sincronizacion::_ok(const Json& r, const Contexto& c) {
  // Cleared before any check, so no way out of here blocks the next exchange.
  corriendo_ = false;
  if (!r.is_object() || !verdadero(miembro(r, "ok"))) return _sync_fallo(miembro(r, "motivo"));
  if (const Json& o = miembro(r, "origen"); o.is_string() && !o.get_ref<const std::string&>().empty()) {
    origen_ = o.get<std::string>();
  }
  _sync_reloj(r);
  _sync_canal(miembro(r, "rt"));
  // Only an explicit false switches sync off; a reply without the field goes on to the merge.
  if (const Json& a = miembro(r, "activo"); a.is_boolean() && !a.get<bool>()) return _sync_apagar_local(APAGADO_FUERA);
  version_ = sp::entero(miembro(r, "version"));
  // If the user changed something while the request was out, merging this reply could overwrite
  // it. The reply is discarded and a fresh exchange, carrying the change, is asked for.
  if (!(sp::locales(entorno_.cfg->doc(), c.bu, c.activo) == c.locs)) return pedir_pronto();
  _fusionar_respuesta(r, c);
}

void Sincronizacion::_fusionar_respuesta(const Json& r, const Contexto& c) {
  Fusion f;
  try {
    f = fusionar(*entorno_.cfg, r, c, entorno_.items ? entorno_.items() : std::vector<Json>{});
  } catch (const std::exception& ex) {
    // Nothing was applied: the settings are as they were, and the next exchange tries again.
    _sync_fallo("respuesta");
    if (entorno_.registrar) entorno_.registrar(std::string("sincronizar: respuesta no aplicable: ") + ex.what());
    return;
  }
  // The single point where the merge reaches the live settings; the callbacks below already read
  // the merged values.
  entorno_.cfg->doc() = std::move(f.cfg.doc());
  if (f.activo_quitado && entorno_.perfil_activo_quitado) entorno_.perfil_activo_quitado();
  if (f.parental_cambio && entorno_.recargar) entorno_.recargar();
  _estado(texto_sincronizado(f.n, entorno_.hora ? entorno_.hora() : std::string()));
  entorno_.guardar();
  if (f.cambio) {
    if (entorno_.recalc_favs) entorno_.recalc_favs();
    try {
      if (entorno_.refrescar) entorno_.refrescar();
    } catch (...) {
      // A screen's refresh failing must not stop the profile's repaint below.
      if (entorno_.registrar) entorno_.registrar("refresco tras sincronizar: " + app::detalle_excepcion());
    }
    try {
      if (entorno_.pintar_perfil) entorno_.pintar_perfil();
    } catch (...) {
      // The profile chip's repaint failed: the next change paints it again.
      if (entorno_.registrar) entorno_.registrar("perfil tras sincronizar: " + app::detalle_excepcion());
    }
    if (entorno_.repintar_abiertos) entorno_.repintar_abiertos(f.perfiles_cambiaron);
  }
  // The theme comes after the repaints and is skipped if already in use or unknown to tema_existe;
  // without that callback any name is accepted.
  if (!f.nuevo_tema.empty() && f.nuevo_tema != sp::texto_de(entorno_.cfg->get("tema")) &&
      (!entorno_.tema_existe || entorno_.tema_existe(f.nuevo_tema))) {
    _sync_tema(f.nuevo_tema);
  }
  if (c.primera) entorno_.estado("Perfiles unidos con tus otros equipos. No se borró nada.");
}

}  // namespace catalogo
