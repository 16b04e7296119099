#include "tv/control_tv.h"

#include "tv/valores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace control_tv {

// --- Rules ------------------------------------------------------------------------------

int64_t posicion(int64_t pos, int64_t dur, double vel, bool jugando, bool cargando, bool vivo,
                 double transcurrido_ms) {
  if (vivo) return 0;
  int64_t p = pos;
  if (jugando && !cargando) {
    // A negative elapsed time counts as zero. From pos 1000 at speed 1.5, 2000 ms adds 3000 and
    // gives 4000; with dur 3500 the cap below returns 3500.
    const double avance = std::trunc(std::max(transcurrido_ms, 0.0) * vel);
    // A non-finite speed or time moves nothing rather than overflowing.
    if (std::isfinite(avance) && std::abs(avance) < 1e15) p += int64_t(avance);
  }
  if (dur > 0 && p > dur) p = dur;
  return std::max<int64_t>(p, 0);
}

double fraccion(int64_t pos, int64_t dur) {
  if (dur <= 0) return 0.0;
  return std::clamp(double(pos) / double(dur), 0.0, 1.0);
}

std::optional<int64_t> espera_reintento(int fallos) {
  // Keeps the index within the three waits: failure 1 gives 2000 ms, failure 3 gives 10000,
  // failure 4 nothing. The bar is already hidden at failure 3, while that last retry is still
  // granted.
  if (fallos < 1 || fallos > 3) return std::nullopt;
  return REINTENTOS_BARRA_MS[fallos - 1];
}

bool barra_visible(int fallos) { return fallos < FALLOS_OCULTAR; }

bool mostrar_barra(bool hay_repro, bool red_local, int fallos) {
  return hay_repro && red_local && barra_visible(fallos);
}

std::optional<std::string> elegir_tv(const std::vector<std::string>& reproduciendo,
                                     const std::optional<std::string>& elegido) {
  if (elegido && std::find(reproduciendo.begin(), reproduciendo.end(), *elegido) != reproduciendo.end()) {
    return elegido;
  }
  if (reproduciendo.empty()) return std::nullopt;
  return reproduciendo.front();
}

std::string etiqueta_salto(int64_t pendiente_ms) {
  // Negates in unsigned arithmetic because the lowest int64_t has no positive counterpart. Part
  // seconds are dropped: -30500 shows 30 with a minus sign.
  const uint64_t s = (pendiente_ms < 0 ? uint64_t(0) - uint64_t(pendiente_ms) : uint64_t(pendiente_ms)) / 1000;
  return (pendiente_ms < 0 ? "\u2212" : "+") + std::to_string(s) + " s";
}

std::string reloj(double ms) {
  const double t = std::isfinite(ms) ? std::trunc(ms) : 0.0;
  // Capped before the cast, since converting a double beyond int64_t's range is undefined. 3723000
  // ms becomes 3723 s, shown as 1:02:03.
  const int64_t s = t > 0 ? int64_t(std::min(t, 9e15)) / 1000 : 0;
  char buf[48];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60),
                  (long long)(s % 60));
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
  }
  return buf;
}

std::string etiqueta_vel(double v) {
  char buf[48];
  if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", (long long)v);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return std::string(buf) + "\u00d7";
}

int traer(const std::function<bool()>& cuenta_llena, const std::function<void(int64_t)>& esperar,
          const std::function<void()>& abrir) {
  // The first wait comes before the account is asked at all. If it stays full the waits add up to
  // 800 + 2000 + 4000 = 6800 ms, then abrir runs anyway and the result is 2. The n < 2 test also
  // bounds the index into the waits.
  esperar(ESPERA_TRAS_DETENER_MS);
  int n = 0;
  while (n < 2 && cuenta_llena()) {
    esperar(REINTENTOS_TRAER_MS[n]);
    ++n;
  }
  abrir();
  return n;
}

std::optional<std::string> tv_a_seguir(const std::optional<std::string>& ultimo_id, int64_t ultimo_ms,
                                       int64_t ahora_ms, const std::vector<std::string>& conocidos) {
  if (!ultimo_id || ultimo_id->empty() || ultimo_ms == 0) return std::nullopt;
  if (std::find(conocidos.begin(), conocidos.end(), *ultimo_id) == conocidos.end()) return std::nullopt;
  const int64_t edad = ahora_ms - ultimo_ms;
  // A negative age means the wall clock was set back since the send; such a send is treated as
  // expired.
  if (edad < 0 || edad >= VIGENCIA_ENVIO_MS) return std::nullopt;
  return ultimo_id;
}

// --- Snapshot ---------------------------------------------------------------------------

namespace {

using Json = nlohmann::ordered_json;
using valores::miembro;

int64_t entero_o_cero(const Json& o, const char* k) {
  const Json* v = miembro(o, k);
  return v && valores::verdad(*v) ? valores::entero(*v) : 0;
}

std::vector<Pista> pistas(const Json& o, const char* k) {
  std::vector<Pista> r;
  const Json* v = miembro(o, k);
  if (!v || !valores::verdad(*v)) return r;
  // Values that verdad counts as false have already returned an empty list, so only the remaining
  // numbers and booleans throw.
  if (v->is_number() || v->is_boolean()) throw std::invalid_argument("pistas no iterables");
  if (!v->is_array()) return r;  // a text or an object holds no track objects
  for (const auto& e : *v) {
    if (!e.is_object()) continue;
    Pista p;
    if (const Json* i = miembro(e, "i")) p.i = valores::entero(*i);
    if (const Json* n = miembro(e, "n")) p.n = valores::texto(*n);
    if (const Json* s = miembro(e, "s")) p.s = valores::verdad(*s);
    r.push_back(std::move(p));
  }
  return r;
}

}  // namespace

TipoItem tipo_de_tv(std::string_view palabra) {
  if (palabra == "vivo") return TipoItem::vivo;
  if (palabra == "pelicula") return TipoItem::pelicula;
  if (palabra == "episodio") return TipoItem::episodio;
  return TipoItem::ninguno;
}

std::string_view texto_tv(TipoItem t) {
  switch (t) {
    case TipoItem::vivo: return "vivo";
    case TipoItem::pelicula: return "pelicula";
    case TipoItem::episodio: return "episodio";
    default: return "";
  }
}

FotoTv foto_de(const Json& o) {
  FotoTv f;
  if (!o.is_object()) return f;
  if (const Json* v = miembro(o, "tipo")) f.tipo = tipo_de_tv(valores::texto(*v));
  f.id = entero_o_cero(o, "id");
  f.serie = entero_o_cero(o, "serie");
  f.ep = entero_o_cero(o, "ep");
  if (const Json* v = miembro(o, "titulo")) f.titulo = valores::texto(*v);
  if (const Json* v = miembro(o, "detalle")) f.detalle = valores::texto(*v);
  f.pos = entero_o_cero(o, "pos");
  f.dur = entero_o_cero(o, "dur");
  const auto bandera = [&](const char* k) {
    const Json* v = miembro(o, k);
    return v && valores::verdad(*v);
  };
  f.jugando = bandera("jugando");
  f.cargando = bandera("cargando");
  // A missing or false speed keeps the default 1.0, so the position still advances.
  if (const Json* v = miembro(o, "vel"); v && valores::verdad(*v)) f.vel = valores::real(*v);
  f.audios = pistas(o, "audios");
  f.subs = pistas(o, "subs");
  f.sig = bandera("sig");
  return f;
}

std::optional<FotoTv> foto_provisional(std::string_view accion, const Json& datos,
                                       const std::optional<std::string>& titulo, std::string_view nombre_tv) {
  const Json vacio = Json::object();
  const Json& d = datos.is_object() ? datos : vacio;
  FotoTv f;
  f.id = entero_o_cero(d, "id");
  const Json* tipo = miembro(d, "tipo");
  // The order's name in the TV's messages: "canal" opens a channel, "vod" a film or an episode.
  const bool titulo_vod = accion == "vod";
  if (accion == "canal") {
    // The film test precedes the episode test, so an order marked as a film stays one even if it
    // carries an ep. The is_string check is needed because get_ref throws on another type.
    f.tipo = TipoItem::vivo;
  } else if (titulo_vod && tipo && tipo->is_string() && tipo_de_tv(tipo->get_ref<const std::string&>()) == TipoItem::pelicula) {
    f.tipo = TipoItem::pelicula;
  } else if (titulo_vod && miembro(d, "ep")) {
    f.tipo = TipoItem::episodio;
    // An episode order carries the series in id, and both fields receive it: id 40 with ep 7
    // yields the key episodio:40:40:7.
    f.serie = f.id;
    f.ep = entero_o_cero(d, "ep");
  } else {
    return std::nullopt;
  }
  f.titulo = titulo.value_or("");
  std::string nombre(nombre_tv);
  constexpr std::string_view MARCA = "Kuvo · ";
  // Searches again from p because erasing moves the following text there; the loop removes
  // repeated marks too.
  for (auto p = nombre.find(MARCA); p != std::string::npos; p = nombre.find(MARCA, p)) nombre.erase(p, MARCA.size());
  f.detalle = "Abriendo en " + nombre + "\u2026";
  f.cargando = true;
  return f;
}

std::string clave_foto(const FotoTv& f) {
  // Position, flags and tracks stay out of the key, so it holds steady while one title plays.
  return std::string(texto_tv(f.tipo)) + ":" + std::to_string(f.id) + ":" + std::to_string(f.serie) + ":" + std::to_string(f.ep);
}

// --- Jump accumulator and bar deadline --------------------------------------------------

int64_t AcumuladorSaltos::sumar(int64_t delta_ms, double) { return pendiente += delta_ms; }

// Reads and clears in one step, so later taps start a new sum and no jump is sent twice.
int64_t AcumuladorSaltos::tomar() { return std::exchange(pendiente, 0); }

int64_t pos_vista(const VistaTv& v, double ahora_ms) {
  const FotoTv& f = v.foto;
  // Both times must come from the same clock, as their difference is the elapsed time.
  return posicion(f.pos, f.dur, f.vel, f.jugando, f.cargando, f.tipo == TipoItem::vivo, ahora_ms - v.llego);
}

void PlazoBarra::enviado(double t, std::optional<std::string> vieja, std::optional<std::string> nueva) {
  prov_hasta = t + GRACIA_MS;
  sin_desde = -1;
  clave_vieja = std::move(vieja);
  clave_nueva = std::move(nueva);
}

void PlazoBarra::con_titulo() { *this = PlazoBarra(); }

void PlazoBarra::sin_titulo(double t) {
  // Ignored after a send until con_titulo clears prov_hasta, even once the grace has run out.
  // Repeated reports keep the first time, so they cannot postpone hiding.
  if (prov_hasta == 0 && sin_desde < 0) sin_desde = t;
}

bool PlazoBarra::acepta_foto(const std::string& clave, double t) const {
  // During the grace the TV may still report the title it was playing before; that snapshot is
  // refused. Sending the same title again makes both keys equal, and then it is accepted.
  return !(t < prov_hasta && clave_vieja && clave == *clave_vieja && clave_vieja != clave_nueva);
}

bool PlazoBarra::ocupado_termina(double t) const { return veredicto(t) != PROVISIONAL; }

// After enviado(1000) the state is PROVISIONAL until 21000, OCULTA until 81000, then TERMINAR.
// After sin_titulo(5000) with no send it is ESPERANDO until 11000, OCULTA until 65000, then
// TERMINAR: both limits count from the same start, not from the hiding.
std::string_view PlazoBarra::veredicto(double t) const {
  if (t < prov_hasta) return PROVISIONAL;
  double d = 0;
  if (sin_desde >= 0) {
    d = sin_desde;
  } else if (prov_hasta > 0) {
    d = prov_hasta;
  } else {
    return VISIBLE;
  }
  const double dt = t - d;
  if (dt >= FIN_MS) return TERMINAR;
  if (sin_desde >= 0 && dt < ESCONDE_MS) return ESPERANDO;
  return OCULTA;
}

std::optional<double> PlazoBarra::proximo_ms(double t) const {
  // Mirrors the limits in veredicto, so change both together. A state holds only strictly before
  // its limit, which keeps the result above zero; VISIBLE and TERMINAR have no next change by
  // time.
  const auto v = veredicto(t);
  if (v == PROVISIONAL) return prov_hasta - t;
  if (v == ESPERANDO) return sin_desde + ESCONDE_MS - t;
  if (v == OCULTA) return (sin_desde >= 0 ? sin_desde : prov_hasta) + FIN_MS - t;
  return std::nullopt;
}

}  // namespace control_tv
