/*
 * Reads loosely typed JSON and TV snapshots and turns them into the small answers a bar and a
 * remote need: which TV, which item, what position, which tracks. The free functions keep no state
 * and work only on their arguments, so their order does not matter. Malformed JSON ends as an
 * empty, false or default result, because the number reader's exceptions are caught where it is
 * used. The tap grouper at the end is the one stateful part: a tap adds to a sum and rearms a
 * timer, and the timer's end sends the sum.
 */
#include "tv/viendo.h"

#include "catalogo/item.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace viendo {

namespace {

using control_tv::FotoTv;
using control_tv::Pista;

// A whole number from an answer's value: numbers and decimal texts; missing, null or an empty
// text is 0. Anything else throws.
int64_t entero(const nlohmann::ordered_json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_number_integer()) return v->get<int64_t>();
  if (v->is_number_float()) {
    // The finite check comes before the cast because converting NaN or infinity to an integer is
    // undefined. A fraction is cut off, so 2.9 gives 2.
    const double d = v->get<double>();
    if (!std::isfinite(d)) throw std::invalid_argument("no es un número");
    return static_cast<int64_t>(d);
  }
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return 0;
    // Blanks are trimmed here because from_chars does not skip them; " 3 " gives 3, while "3a"
    // stops before the end and throws.
    s = s.substr(a, s.find_last_not_of(" \t") - a + 1);
    int64_t r = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
    if (ec != std::errc() || p != s.data() + s.size()) throw std::invalid_argument("no es un número");
    return r;
  }
  throw std::invalid_argument("no es un número");
}

// The pointer aims into `o`, so it is good only while `o` lives unchanged. A member holding JSON
// null still gives a pointer, which is why `entero` tests for both.
const nlohmann::ordered_json* miembro(const nlohmann::ordered_json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  const auto i = o.find(k);
  return i == o.end() ? nullptr : &*i;
}

}  // namespace

std::optional<Envio> ultimo_envio(const nlohmann::ordered_json& valor) {
  if (!valor.is_object()) return std::nullopt;
  const auto i = valor.find("id");
  if (i == valor.end() || i->is_null()) return std::nullopt;
  // An id stored as a number is taken as its JSON text, so 7 becomes "7".
  const std::string id = i->is_string() ? i->get<std::string>() : i->dump();
  if (id.empty()) return std::nullopt;
  Envio e{id, 0};
  // A hand-edited `t` that is not a finite number reads as 0: a send too old to follow.
  if (const auto t = valor.find("t"); t != valor.end() && t->is_number()) {
    const double d = t->get<double>();
    if (std::isfinite(d)) e.t = d;
  }
  return e;
}

nlohmann::ordered_json registro_envio(const std::string& id, double t) {
  nlohmann::ordered_json r = nlohmann::ordered_json::object();
  r["id"] = id;
  r["t"] = t;
  return r;
}

std::pair<Seccion, std::string> donde(const FotoTv& f) {
  const Seccion s = f.tipo == TipoItem::vivo ? Seccion::vivo : f.tipo == TipoItem::pelicula ? Seccion::peliculas : Seccion::series;
  return {s, std::to_string(f.tipo == TipoItem::episodio ? f.serie : f.id)};
}

// Ids are compared as text and null entries are skipped. The result is one of the caller's own
// pointers.
const ItemCatalogo* item(const FotoTv& f, const std::vector<const ItemCatalogo*>& items) {
  const std::string id = donde(f).second;
  for (const auto* it : items)
    if (it && it->id() == id) return it;
  return nullptr;
}

Eleccion actual(const std::vector<control_tv::VistaTv>& vistas, const std::optional<std::string>& sel) {
  std::vector<std::string> ids;
  for (const auto& v : vistas) ids.push_back(v.tv.id);
  Eleccion r;
  r.sel = control_tv::elegir_tv(ids, sel);
  // The index refers to `vistas` as passed in, so it goes stale once that list changes.
  if (r.sel)
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == *r.sel) {
        r.indice = i;
        break;
      }
  return r;
}

bool cuenta_llena(const nlohmann::ordered_json& respuesta) {
  try {
    const nlohmann::ordered_json* ui = miembro(respuesta, "user_info");
    if (!ui || !ui->is_object()) return false;
    const int64_t max = entero(miembro(*ui, "max_connections"));
    const int64_t usadas = entero(miembro(*ui, "active_cons"));
    // With a limit of "2" and 2 in use this is true; a limit of 0 or a missing one is never full.
    return max > 0 && usadas >= max;
  } catch (const std::exception&) {
    return false;
  }
}

int64_t pos_ahora(const control_tv::VistaTv& v, const Optimista& o, int64_t pendiente, double ahora_ms) {
  const FotoTv& f = v.foto;
  int64_t base = f.pos;
  // A seek target is used as it stands, without the clock. If the user has just paused, the
  // reported position is used unmoved even though the snapshot still says playing.
  if (o.ir) {
    base = *o.ir;
  } else if (o.jug.value_or(f.jugando)) {
    // The optimistic flag may say playing while the report says paused: move the clock on
    // as a playing snapshot would.
    control_tv::VistaTv w = v;
    w.foto.jugando = true;
    base = control_tv::pos_vista(w, ahora_ms);
  }
  int64_t x = base + pendiente;
  if (x < 0) x = 0;
  // With dur 100000, base 95000 and a pending 10000, the result is 100000. A dur of 0 sets no
  // upper limit.
  if (f.dur > 0 && x > f.dur) x = f.dur;
  return x;
}

bool ok(const enviar_tv::Respuesta& r) {
  const auto i = r.is_object() ? r.find("ok") : r.end();
  // Only a JSON true counts; 1 or "true" does not.
  return r.is_object() && i != r.end() && i->is_boolean() && i->get<bool>();
}

std::string texto_fallo(const enviar_tv::Respuesta& r) {
  if (r.is_object())
    if (const auto e = r.find("error"); e != r.end() && e->is_string() && !e->get<std::string>().empty())
      return e->get<std::string>();
  return std::string(NO_RESPONDIO);
}

std::string nombre_pista(const Pista& p) { return p.n.empty() ? "Pista " + std::to_string(p.i + 1) : p.n; }

std::vector<Pista> pistas_subs(const FotoTv& f) {
  std::vector<Pista> r{Pista{-1, "Sin subtítulos", false}};
  r.insert(r.end(), f.subs.begin(), f.subs.end());
  return r;
}

std::vector<int64_t> marcadas_subs(const FotoTv& f) {
  std::vector<int64_t> r;
  for (const auto& p : f.subs)
    if (p.s) r.push_back(p.i);
  // The -1 matches the "Sin subtítulos" entry of `pistas_subs`, so the menu has a mark even when
  // no track is selected.
  if (r.empty()) r.push_back(-1);
  return r;
}

std::vector<int64_t> marcadas_audio(const FotoTv& f) {
  for (const auto& p : f.audios)
    if (p.s) return {p.i};
  return {};
}

Saltos::Saltos(Armar armar, std::function<void(int64_t)> enviar, std::function<double()> ahora_ms)
    : armar_(std::move(armar)), enviar_(std::move(enviar)), ahora_(std::move(ahora_ms)) {}

// The timer's callback holds `this`, so it must be cancelled before the object goes.
Saltos::~Saltos() { cancelar(); }

int64_t Saltos::tocar(int64_t delta_ms) {
  const int64_t p = acc_.sumar(delta_ms, ahora_ ? ahora_() : 0.0);
  // The member is emptied before the call, so a cancel function runs at most once.
  if (auto c = std::exchange(cancelar_timer_, {})) c();
  cancelar_timer_ = armar_(static_cast<int>(control_tv::AGRUPAR_SALTOS_MS), [this] { vencer(); });
  return p;
}

void Saltos::vencer() {
  // The timer has already fired, so its cancel function is dropped without being called.
  cancelar_timer_ = {};
  const int64_t total = acc_.tomar();
  if (total != 0) enviar_(total);
}

void Saltos::cancelar() {
  if (auto c = std::exchange(cancelar_timer_, {})) c();
  // The sum is taken and thrown away, so the next tap does not carry it along.
  acc_.tomar();
}

}  // namespace viendo
