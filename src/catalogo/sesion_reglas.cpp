/*
 * Holds the session's decisions on plain text and JSON: which server address is usable, whether an
 * account is accepted, and what is shown or reported about it. Every address goes through
 * analizar, so a configured one and one read from an answer meet the same test. Every expiry goes
 * through vencimiento, and the functions that show it turn its seconds into civil time with the
 * caller's `de_ts`. The present time and the credentials are passed in; only sistema asks the
 * machine.
 */
#include "catalogo/sesion_reglas.h"

#include "app/compartido.h"
#include "app/constantes.h"
#include "app/errores.h"
#include "app/registro.h"
#include "catalogo/xtream.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <curl/curl.h>
#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace sesion {

namespace {

// Gives null for a value that is not an object too, so callers can pass any JSON. The pointer
// leads into `m` and is valid only while `m` lives unchanged.
const app::Json* miembro(const app::Json& m, std::string_view k) {
  if (!m.is_object()) return nullptr;
  auto it = m.find(k);
  return it == m.end() ? nullptr : &*it;
}

// Null counts as missing.
const app::Json* dado(const app::Json& m, std::string_view k) {
  const app::Json* v = miembro(m, k);
  return v && !v->is_null() ? v : nullptr;
}

std::optional<std::int64_t> entero_de_texto(std::string_view s) {
  s = texto::recortar(s);
  // std::from_chars takes a minus sign but no plus, so one plus is removed by hand; a second one
  // is refused below.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int64_t n = 0;
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The number must use up the whole text: "12a" and "1.5" stop before the end, and a value beyond
  // 64 bits sets ec.
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return n;
}

// texto::siguiente moves `i` past the first whole character, so an accented letter of several
// bytes is not split. "tRIAL" gives "Trial".
std::string primera_mayuscula(std::string_view s) {
  if (s.empty()) return {};
  std::size_t i = 0;
  texto::siguiente(s, i);
  return texto::mayusculas(s.substr(0, i)) + texto::minusculas(s.substr(i));
}

// Owns one libcurl URL handle. Copying is deleted because two owners would free the same handle.
// curl_url can return null, so analizar tests `u` before using it.
struct UrlCurl {
  CURLU* u = curl_url();
  UrlCurl() = default;
  UrlCurl(const UrlCurl&) = delete;
  UrlCurl& operator=(const UrlCurl&) = delete;
  ~UrlCurl() { curl_url_cleanup(u); }
  // libcurl answers with an error code for a part the address does not have, so anything but
  // CURLUE_OK counts as absent.
  bool falta(CURLUPart parte) const {
    char* v = nullptr;
    const CURLUcode rc = curl_url_get(u, parte, &v, 0);
    curl_free(v);
    return rc != CURLUE_OK;
  }
  // The text belongs to libcurl's allocator: it is copied first, then released with curl_free.
  std::optional<std::string> parte(CURLUPart p) const {
    char* v = nullptr;
    if (curl_url_get(u, p, &v, 0) != CURLUE_OK || !v) return std::nullopt;
    std::string r(v);
    curl_free(v);
    return r;
  }
};

// The parsed address when servidor_valido would accept it.
std::unique_ptr<UrlCurl> analizar(std::string_view url) {
  if (url.empty() || url.size() > 2048) return nullptr;
  // The marks that open a query or a fragment are refused as well, so an accepted address has
  // nothing after its path.
  for (unsigned char c : url) {
    // Blanks, control characters, anything outside ASCII, and the backslash, which parsers
    // read apart.
    if (c <= 0x20 || c >= 0x7F || c == '\\' || c == '?' || c == '#') return nullptr;
  }
  auto u = std::make_unique<UrlCurl>();
  if (!u->u || curl_url_set(u->u, CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return nullptr;
  const auto esquema = u->parte(CURLUPART_SCHEME);
  if (!esquema || (*esquema != "http" && *esquema != "https")) return nullptr;
  if (!u->falta(CURLUPART_USER) || !u->falta(CURLUPART_PASSWORD) || !u->falta(CURLUPART_OPTIONS)) return nullptr;
  const auto host = u->parte(CURLUPART_HOST);
  if (!host || host->empty()) return nullptr;
  return u;
}

}  // namespace

// User and password are trimmed before the test, so blanks alone count as empty and throw. The
// server is kept as given and is not checked here.
Campos leer_campos(std::string_view servidor, std::string_view user, std::string_view pwd) {
  Campos c{std::string(servidor), std::string(texto::recortar(user)), std::string(texto::recortar(pwd))};
  if (c.user.empty() || c.pwd.empty()) throw CamposIncompletos();
  return c;
}

std::optional<std::string> servidor_valido(std::string_view url) {
  const auto u = analizar(url);
  auto r = u ? u->parte(CURLUPART_URL) : std::nullopt;
  if (!r) return std::nullopt;
  while (!r->empty() && r->back() == '/') r->pop_back();
  return r;
}

// A non-empty `entorno` wins over the saved value, and an invalid one throws instead of falling
// back to it. Nothing is returned only when neither is set.
std::optional<std::string> direccion_configurada(const app::Json& guardada, const char* entorno,
                                                 std::string_view nombre) {
  std::string valor;
  if (entorno && *entorno) valor = entorno;
  else if (guardada.is_string() && !guardada.get_ref<const std::string&>().empty()) valor = guardada.get<std::string>();
  else return std::nullopt;
  if (auto v = servidor_valido(valor)) return v;
  // The message names the setting but leaves out the value.
  throw std::invalid_argument("Dirección no válida en " + std::string(nombre));
}

std::optional<std::string> host_de(std::string_view url) {
  const auto u = analizar(url);
  auto h = u ? u->parte(CURLUPART_HOST) : std::nullopt;
  if (h) h = texto::minusculas(*h);
  return h;
}

std::optional<std::string> servidor_de_respuesta(std::string_view cuerpo) {
  // The size is tested before parsing, so an oversized body costs no parsing.
  if (cuerpo.size() > TOPE_BUSQUEDA) return std::nullopt;
  app::Json d;
  try {
    d = texto::leer_json(cuerpo);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const app::Json* s = miembro(d, "servidor");
  if (!s || !s->is_string()) return std::nullopt;
  return servidor_valido(s->get_ref<const std::string&>());
}

bool cuenta_aceptada(const app::Json& ui_info) {
  const app::Json* a = miembro(ui_info, "auth");
  // Compared as text, so that both the number 1 and the text "1" are accepted. A missing "auth" is
  // a refusal.
  return a && app::json_texto(*a) == "1";
}

// Keeps two failures apart by their message: an answer without account data, and an account the
// server turned down.
app::Json verificar_cuenta(const app::Json& respuesta) {
  const app::Json* ui = miembro(respuesta, "user_info");
  if (!ui || !ui->is_object()) throw app::ApiError(std::string(xtream::SIN_DATOS));
  if (!cuenta_aceptada(*ui)) throw app::ApiError(std::string(CUENTA_RECHAZADA));
  return *ui;
}

std::vector<std::string> formatos(const app::Json& ui_info) {
  const app::Json* f = miembro(ui_info, "allowed_output_formats");
  if (f && f->is_array() && !f->empty()) {
    const bool m3u8 = std::find(f->begin(), f->end(), "m3u8") != f->end();
    const bool ts = std::find(f->begin(), f->end(), "ts") != f->end();
    // Both formats are always returned and only their order changes: ["m3u8"] puts m3u8 first,
    // while a list with both, a missing list or an empty one leaves ts first.
    if (m3u8 && !ts) return {"m3u8", "ts"};
  }
  return {"ts", "m3u8"};
}

namespace {

std::optional<std::int64_t> vencimiento_leido(const app::Json& ui_info) {
  const app::Json* e = dado(ui_info, "exp_date");
  if (!e) return std::nullopt;
  if (e->is_number_integer()) return e->get<std::int64_t>();
  if (e->is_number_unsigned()) {
    const auto n = e->get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (e->is_number_float()) {
    const double d = std::trunc(e->get<double>());
    // The 64-bit limit is about 9.22e18; staying under 9.2e18 keeps the cast defined. NaN and the
    // infinities are refused as well.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (e->is_string()) {
    const auto& s = e->get_ref<const std::string&>();
    if (texto::recortar(s) == "null") return std::nullopt;
    return entero_de_texto(s);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> vencimiento(const app::Json& ui_info) {
  const auto ts = vencimiento_leido(ui_info);
  // Beyond these the clock conversions overflow; no real account expires there.
  if (!ts || *ts < 0 || *ts > VENCIMIENTO_MAX) return std::nullopt;
  return ts;
}

namespace {

// Expiry and present in Chile civil time, or nothing when there is no usable expiry.
std::optional<std::pair<Civil, Civil>> vence_y_ahora(const app::Json& ui_info, double ahora, const DeTs& de_ts) {
  const auto ts = vencimiento(ui_info);
  if (!ts) return std::nullopt;
  // Whatever `de_ts` throws is treated as a missing expiry, so callers have a single empty case to
  // handle. Both times go through the same conversion, which makes them comparable.
  try {
    return std::pair{de_ts(static_cast<double>(*ts)), de_ts(ahora)};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// A past expiry outranks the server's status: an account still sent as "Active" reads "Vencida"
// and keeps the `error` colour. Only "Activa" turns green.
EstadoCuenta estado_cuenta(const app::Json& ui_info, double ahora, const DeTs& de_ts, std::string_view error) {
  const app::Json* st = miembro(ui_info, "status");
  const std::string estado = texto::minusculas(st ? app::json_texto(*st) : "Active");
  EstadoCuenta r{"", std::string(error), "Sin vencimiento"};
  bool vencida = false;
  if (auto t = vence_y_ahora(ui_info, ahora, de_ts)) {
    const std::chrono::year_month_day f{std::chrono::floor<std::chrono::days>(t->first)};
    char buf[48];
    std::snprintf(buf, sizeof buf, "Vence el %02u-%02u-%04d", static_cast<unsigned>(f.day()),
                  static_cast<unsigned>(f.month()), static_cast<int>(f.year()));
    r.vence = buf;
    // Compares the time as well as the day, so an account that ended an hour ago is already
    // expired although its date is today's.
    vencida = t->first < t->second;
  }
  r.texto = vencida ? std::string("Vencida") : palabra_estado(estado);
  if (r.texto == "Activa") r.color = std::string(app::OK_VERDE);
  return r;
}

// Case does not matter, and an unknown state is shown in its own word: "TRIAL" gives "Trial".
std::string palabra_estado(std::string_view estado) {
  const std::string e = texto::minusculas(estado);
  if (e == "active") return "Activa";
  if (e == "expired") return "Vencida";
  if (e == "banned") return "Suspendida";
  if (e == "disabled") return "Deshabilitada";
  return primera_mayuscula(e);
}

std::optional<long long> dias_cuenta(const app::Json& ui_info, double ahora, const DeTs& de_ts) {
  const auto t = vence_y_ahora(ui_info, ahora, de_ts);
  if (!t) return std::nullopt;
  // Rounds down to whole days: 36 hours left give 1 and 5 hours give 0. An hour past the expiry
  // gives -1, raised to 0 below, so 0 covers both the last day and an expired account.
  const long long d = std::chrono::floor<std::chrono::days>(t->first - t->second).count();
  return std::max(0LL, d);
}

// Up to 5 days gives `error`, 6 to 10 the fixed colour, and 11 or more `rojo`.
std::string color_dias(long long dias, std::string_view error, std::string_view rojo) {
  if (dias <= 5) return std::string(error);
  if (dias <= 10) return "#F2B84B";
  return std::string(rojo);
}

std::string conexiones(const app::Json& ui_info) {
  const app::Json* a = dado(ui_info, "active_cons");
  const app::Json* m = dado(ui_info, "max_connections");
  // Missing or null counts read as "0 de 1".
  return (a ? app::json_texto(*a) : "0") + " de " + (m ? app::json_texto(*m) : "1");
}

std::string mensaje_cuenta(const app::Json& ui_info, std::string_view user, std::string_view pwd, const DeTs& de_ts) {
  // Server values pass through app::limpiar with the credentials before they enter the message.
  // The password has no other use here.
  const auto valor = [&](std::string_view k) {
    const app::Json* v = dado(ui_info, k);
    return v ? app::limpiar(app::json_texto(*v), user, pwd) : std::string("-");
  };
  std::string vence = "Sin vencimiento";
  if (const auto ts = vencimiento(ui_info)) {
    try {
      const std::chrono::year_month_day f{std::chrono::floor<std::chrono::days>(de_ts(static_cast<double>(*ts)))};
      char buf[24];
      std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(f.day()), static_cast<unsigned>(f.month()),
                    static_cast<int>(f.year()));
      vence = buf;
    } catch (const std::exception&) {
      // A date out of range: the expiry stays unknown.
    }
  }
  // The state in the program's own word, as the home's account box says it.
  const app::Json* st = dado(ui_info, "status");
  // A missing status reads "-" here, where estado_cuenta takes it as active. No present time is
  // passed in, so a past expiry does not change the word.
  const std::string estado = st ? app::limpiar(palabra_estado(app::json_texto(*st)), user, pwd) : std::string("-");
  return "CUENTA DE TV\nUsuario: " + std::string(user) + "\nEstado: " + estado + "  ·  Vence: " + vence +
         "\nConexiones activas: " + valor("active_cons") + " de " + valor("max_connections");
}

int ancho_dias(double frac, int ancho) {
  // Written as a negation so that NaN becomes 0 too; converting NaN to int is undefined.
  if (!(frac > 0)) frac = 0;
  frac = std::min(frac, 1.0);
  // The bar is never narrower than 6: with `ancho` 200, 0.5 gives 100, but 0.01 gives 2 and is
  // raised to 6.
  return std::max(6, static_cast<int>(ancho * frac));
}

std::optional<app::Json> reporte_a_enviar(std::string_view archivo, std::string_view version,
                                          std::string_view sistema, std::string_view user, std::string_view pwd) {
  app::Json d;
  try {
    d = texto::leer_json(archivo);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!d.is_object()) return std::nullopt;
  // A report written by another version is dropped. One without a version is accepted and sent
  // under the running `version`.
  if (const app::Json* v = miembro(d, "v"); v && app::json_verdadero(*v) && app::json_texto(*v) != version) {
    return std::nullopt;
  }
  const app::Json* e = dado(d, "error");
  const app::Json* s = dado(d, "seccion");
  app::Json r = app::Json::object();
  r["plataforma"] = "linux";
  r["version"] = std::string(version);
  r["sistema"] = std::string(texto::subcadena(sistema, 0, 60));
  r["modelo"] = "PC";
  r["seccion"] = s ? std::string(texto::subcadena(app::json_texto(*s), 0, 40)) : std::string();
  // app::limpiar works on the error text as stored, with the credentials at hand;
  // app::sanear_error then takes its result.
  r["error"] = {{"detalle", app::sanear_error(app::limpiar(e ? app::json_texto(*e) : std::string(), user, pwd))}};
  return r;
}

std::string resumen_recarga(std::optional<std::size_t> canales, std::optional<std::size_t> peliculas,
                            std::optional<std::size_t> series) {
  std::string r;
  const auto poner = [&r](std::optional<std::size_t> n, std::string_view uno, std::string_view varios) {
    // No value means that list did not arrive and is skipped, while 0 is still told. 1, nothing
    // and 30 give "1 canal · 30 series".
    if (!n) return;
    if (!r.empty()) r += " · ";
    r += std::to_string(*n) + " " + std::string(*n == 1 ? uno : varios);
  };
  poner(canales, "canal", "canales");
  poner(peliculas, "película", "películas");
  poner(series, "serie", "series");
  return r.empty() ? std::string("No llegaron listas nuevas: siguen las de antes.") : r;
}

std::string sistema() {
  utsname u{};
  // When uname fails the plain name stands in, so the result is never empty.
  if (uname(&u) != 0) return "Linux";
  return std::string(texto::subcadena(std::string(u.sysname) + " " + u.release, 0, 60));
}

}  // namespace sesion
