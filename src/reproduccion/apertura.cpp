/*
 * Computes playback decisions from plain arguments and hands them back as values for the caller to
 * act on. Nothing is remembered between calls except the compiled patterns, so pass counts, retry
 * counts and the busy stamp come in from the caller, and the new stamp goes back in the result. An
 * opening goes through the container list and the address, then the watchdog passes, and on
 * failure the fallback steps. The JSON and sub line readers turn missing or malformed input into 0
 * or none.
 */
#include "reproduccion/apertura.h"

#include "app/json_valor.h"
#include "catalogo/respuestas_xtream.h"
#include "red/http.h"
#include "reproduccion/numeros.h"
#include "texto/regex.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace apertura {

std::optional<std::string_view> segmento(TipoItem tipo) {
  switch (tipo) {
    case TipoItem::vivo: return "live";
    case TipoItem::pelicula: return "movie";
    case TipoItem::episodio: return "series";
    case TipoItem::serie:
    case TipoItem::ninguno: break;
  }
  return std::nullopt;
}

bool reproducible(TipoItem tipo) { return segmento(tipo).has_value(); }

std::string url(std::string_view base, TipoItem tipo, std::string_view user, std::string_view pwd,
                std::string_view id, std::string_view ext) {
  auto seg = segmento(tipo);
  if (!seg) throw std::invalid_argument("tipo sin dirección de flujo");
  std::string r(base);
  r += '/';
  r += *seg;
  r += '/';
  r += red::codificar_segmento(user);
  r += '/';
  r += red::codificar_segmento(pwd);
  r += '/';
  r += id;
  r += '.';
  r += ext;
  return r;
}

std::vector<std::string> intentos(TipoItem tipo, std::string_view ext, const std::vector<std::string>& formatos) {
  if (tipo == TipoItem::vivo) return formatos;
  std::string e(ext);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold. "AVI" gives avi, mp4, mkv; "MKV" gives mkv, mp4.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (e.empty()) e = "mp4";
  std::vector<std::string> r{e};
  for (const char* otro : {"mp4", "mkv"})
    if (e != otro) r.emplace_back(otro);
  return r;
}

Retomar retomar(int64_t prog, bool desde_cero, bool salto_auto, bool sin_pildora) {
  Retomar r;
  if (desde_cero) {
    // Starting over leaves `desde_ms` at 0 and asks for a clearing only when something was saved.
    r.borrar = prog != 0;
  } else if (prog > UMBRAL_RETOMAR_MS) {
    r.desde_ms = prog;
    r.retomado = !salto_auto && !sin_pildora;
  }
  return r;
}

std::optional<int64_t> progreso_a_guardar(bool pelicula_o_episodio, int64_t last_time, int64_t last_length) {
  // The threshold is tested before the end margin, so a 40 s clip left at 14 s writes nothing
  // instead of counting as finished.
  if (!pelicula_o_episodio || last_length <= 0 || last_time <= UMBRAL_RETOMAR_MS) return std::nullopt;
  // At 80 s of 100 s, 20 s remain and the item counts as finished. A time beyond the length gives
  // a negative remainder and ends here too.
  if (last_length - last_time < MARGEN_FIN_MS) return 0;
  return last_time;
}

bool a_la_escalera(bool maq_recuperando, bool vivo) { return maq_recuperando && vivo; }

PasoCadena paso_cadena(bool vivo, bool hay_guia, bool hay_variante, bool recuperando) {
  if (hay_guia) return PasoCadena::guia;
  if (hay_variante) return PasoCadena::variante;
  if (recuperando && vivo) return PasoCadena::reconectar;
  return PasoCadena::fallo;
}

std::string texto_variante(std::string_view calidad) {
  return "Esa señal no responde · probando " + (calidad.empty() ? std::string("otra señal") : std::string(calidad)) +
         " del mismo canal…";
}

std::string texto_guia(std::optional<std::pair<int, int>> s, std::optional<std::pair<int, int>> s2,
                       std::string_view nombre_corto_alternativa) {
  if (s && s2)
    return "Señal " + std::to_string(s->first) + " sin respuesta · probando señal " + std::to_string(s2->first) +
           " de " + std::to_string(s2->second) + "…";
  return "Canal caído. Probando " + std::string(nombre_corto_alternativa) + "…";
}

namespace {

std::string conectando_senal(std::pair<int, int> sn) {
  return "Conectando señal " + std::to_string(sn.first) + " de " + std::to_string(sn.second) + "…";
}

}  // namespace

std::string texto_abriendo(std::string_view rec, std::optional<std::pair<int, int>> sn, std::string_view nombre,
                           std::string_view ext) {
  if (!rec.empty()) return std::string(rec);
  if (sn) return conectando_senal(*sn);
  return "Abriendo: " + std::string(nombre) + " (" + std::string(ext) + ")…";
}

std::string sub_conectando(std::string_view rec, std::optional<std::pair<int, int>> sn) {
  if (!rec.empty()) return std::string(rec);
  if (sn) return conectando_senal(*sn);
  return "Conectando…";
}

// Numbers follow the queue's order, not the guide's: with queue a, b, c, d and guide d, b, item b
// is (1, 2) and d is (2, 2).
std::optional<std::pair<int, int>> senal(std::string_view id, const std::vector<std::string>& ids_cola,
                                         const std::vector<std::string>& cola_guia) {
  auto en_guia = [&](std::string_view x) { return std::find(cola_guia.begin(), cola_guia.end(), x) != cola_guia.end(); };
  if (!en_guia(id)) return std::nullopt;
  // These views point into `ids_cola`, so they must not outlive the call.
  std::vector<std::string_view> ids;
  for (const auto& x : ids_cola)
    if (en_guia(x)) ids.push_back(x);
  auto it = std::find(ids.begin(), ids.end(), id);
  // An id can be in the guide match yet absent from the queue; it then has no number.
  if (it == ids.end()) return std::nullopt;
  return std::pair{static_cast<int>(it - ids.begin()) + 1, static_cast<int>(ids.size())};
}

std::optional<Estado> estado_de(int e) {
  // The range must be checked before the cast, since 0 to 7 are the only values `Estado` names.
  if (e < 0 || e > 7) return std::nullopt;
  return static_cast<Estado>(e);
}

Resultado pasada(const Pasada& p) {
  Resultado r;
  if (p.ocupado) {
    // The first busy pass stamps the present time and later ones keep that stamp. With a start at
    // 100 and a limit of 15, second 115 still waits and 116 gives up. A pass that is not busy
    // returns no stamp, which ends the stretch.
    r.espera_desde = p.espera_desde.value_or(p.ahora_s);
    if (p.ahora_s - *r.espera_desde > p.espera_max_s) {
      r.espera_desde.reset();
      r.d = Decision::abandonar;
    } else {
      r.d = Decision::otra_vez_ocupado;
    }
    return r;
  }
  std::optional<Estado> st = p.estado;
  const int plazo_vivo = p.vivo ? p.plazo_vivo : 0;
  // A live player that claims to play without moving is treated as unreadable until the deadline;
  // from pass `plazo_vivo` on, the claim is accepted. An empty `progreso` does not equal false, so
  // a failed reading leaves the state standing.
  if (st == Estado::reproduciendo && p.vivo && p.n < plazo_vivo && p.progreso == false) st.reset();
  if (st == Estado::reproduciendo) {
    r.d = Decision::primer_cuadro;
    return r;
  }
  const int plazo = p.vivo ? plazo_vivo : PLAZO_PELICULA;
  const bool roto = st == Estado::error || st == Estado::terminado;
  // An error or an early end fails at once, without using up the remaining passes.
  if (roto || p.n >= plazo) {
    r.d = Decision::fallar;
    // Only a live timeout drops the remaining containers; a reported error leaves them to be
    // tried.
    r.vaciar_intentos = p.vivo && !roto;
    return r;
  }
  r.d = Decision::esperar;
  // On pass 3 of a 7-pass deadline the countdown shows 4.
  r.restantes = std::max(1, plazo - p.n);
  return r;
}

std::optional<std::string> resolucion(int ancho, int alto) {
  if (ancho <= 0 || alto <= 0) return std::nullopt;
  // Height alone picks the class, with limits a little under the nominal sizes, so a slightly
  // cropped 1920×1040 is still FHD.
  const char* clase = alto >= 2000 ? "4K" : alto >= 1000 ? "FHD" : alto >= 700 ? "HD" : "SD";
  return std::string(clase) + " " + std::to_string(ancho) + "×" + std::to_string(alto);
}

int paso_cola(int idx, int d, int n) {
  if (n <= 0) return -1;
  if (idx < 0) return 0;
  // C++ remainders keep the dividend's sign, hence the second one: from 0, one step back in a
  // queue of 5 gives -1, then 4.
  return ((idx + d) % n + n) % n;
}

int64_t entero_de(const Json& v) {
  if (v.is_number_integer()) {
    // The library counts unsigned numbers as integers too; those above the int64 maximum are
    // clamped to it instead of turning negative.
    if (v.is_number_unsigned())
      return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // The bound sits just under 2^63, because casting a double outside the int64 range is
    // undefined. NaN and infinities also become 0.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) return reproduccion_detalle::entero(v.get_ref<const std::string&>()).value_or(0);
  return 0;
}

int64_t duracion_de_ficha(const Json& ficha) {
  if (!ficha.is_object()) return 0;
  auto info = ficha.find("info");
  if (info == ficha.end() || !info->is_object()) return 0;
  auto d = info->find("duration_secs");
  if (d == info->end()) return 0;
  const int64_t s = entero_de(*d);
  // The upper limit keeps the conversion to milliseconds from overflowing; 5400 becomes 5400000.
  return s > 0 && s < std::numeric_limits<int64_t>::max() / 1000 ? s * 1000 : 0;
}

double dur_aprox(int64_t dur_ext, double posicion, int64_t tiempo_ms) {
  if (dur_ext > 0) return static_cast<double>(dur_ext);
  // Elapsed time divided by the fraction played: 600000 ms at 0.25 gives 2400000. Very small
  // fractions or times are refused because the division would magnify their error.
  if (posicion > 0.002 && tiempo_ms > 5000) return static_cast<double>(tiempo_ms) / posicion;
  return 0;
}

Salto como_saltar(int64_t longitud, int n, int64_t dur_ext) {
  // A known length wins at any retry count. Without one, `n` from 0 to 5 retries, and from 6 on
  // the external duration decides.
  if (longitud > 0) return Salto::tiempo;
  if (n < REINTENTOS_SALTO) return Salto::reintentar;
  if (dur_ext > 0) return Salto::fraccion;
  return Salto::nada;
}

std::optional<std::string> programa_web(const std::vector<Programa>& lista, int64_t ahora) {
  if (lista.empty()) return std::nullopt;
  for (const auto& p : lista)
    if (p.inicio <= ahora && p.fin > ahora) return p.titulo;
  return lista.front().titulo;
}

std::optional<std::string> epg_de_respuesta(const Json& r) {
  if (!r.is_object()) return std::nullopt;
  auto web = r.find("web");
  // An empty "web" title does not count as an answer, so the lookup goes on to the listings.
  if (web != r.end() && web->is_string() && !web->get_ref<const std::string&>().empty())
    return web->get<std::string>();
  auto l = r.find("epg_listings");
  if (l == r.end() || !l->is_array() || l->empty()) return std::nullopt;
  const auto& primero = (*l)[0];
  std::string titulo;
  if (primero.is_object()) {
    auto t = primero.find("title");
    if (t != primero.end() && t->is_string()) titulo = t->get<std::string>();
  }
  return xtream::decodificar_epg(titulo);
}

std::vector<FilaApagar> filas_apagar(double apagar_t, double ahora) {
  long resta = 0;
  // Rounds down to whole minutes, so 150 s left shows 2; a stop already overdue is held at 0.
  if (apagar_t != 0) resta = std::max(0L, static_cast<long>(std::floor((apagar_t - ahora) / 60.0)));
  std::vector<FilaApagar> r;
  for (int m : {15, 30, 60, 90}) r.push_back({std::to_string(m) + " minutos", false, m});
  if (resta > 0) r.push_back({"Cancelar (quedan " + std::to_string(resta) + " min)", false, 0});
  else r.push_back({"No apagar", true, 0});
  return r;
}

namespace {

const texto::Regex& re_temporada() {
  // Compiled once, on the first call; C++ makes that initialisation thread-safe.
  static const texto::Regex re(R"(\s*T(\d+))");
  return re;
}
const texto::Regex& re_temp_ep() {
  static const texto::Regex re(R"(\s*T(\d+)\s*·\s*E(\d+))");
  return re;
}
const texto::Regex& re_etiqueta() {
  // One group spans the whole label, so its inner spacing is kept as written while leading blanks
  // stay outside.
  static const texto::Regex re(R"(\s*(T\d+\s*·\s*E\d+))");
  return re;
}

// \d is Unicode-aware; digits other than ASCII (rare) read as 0 rather than failing.
int64_t numero(std::string_view s) { return reproduccion_detalle::entero(s).value_or(0); }

}  // namespace

int64_t temporada(std::string_view sub) {
  auto m = re_temporada().coincidir(sub);
  return m ? numero(m->grupo(1)) : 0;
}

std::optional<std::pair<int64_t, int64_t>> temporada_episodio(std::string_view sub) {
  auto m = re_temp_ep().coincidir(sub);
  if (!m) return std::nullopt;
  return std::pair{numero(m->grupo(1)), numero(m->grupo(2))};
}

std::string etiqueta_siguiente(std::string_view sub, std::string_view nombre) {
  std::string r;
  if (auto m = re_etiqueta().coincidir(sub)) r = std::string(m->grupo(1));
  if (!nombre.empty()) {
    // The separator goes in only between two present parts: "T2 · E7" and "Piloto" give "T2 · E7 ·
    // Piloto", while either alone stands bare.
    if (!r.empty()) r += " · ";
    r += nombre;
  }
  return r;
}

}  // namespace apertura
