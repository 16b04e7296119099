/*
 * Pure rules for the corner box and the multiview: connection counts, refusal texts, box geometry,
 * audio choice and option rows. Account data arrives as loosely typed JSON; campo fetches a
 * member, vacio settles whether it counts as given, and entero reads it, so the connection
 * functions differ mainly in what they assume for an absent or unreadable value. Those assumptions
 * are deliberate per function and should not be merged. Nothing here keeps state between calls.
 */
#include "reproduccion/pip_reglas.h"

#include "reproduccion/numeros.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pip_reglas {

namespace {

// Absent members and non-object parents both yield one static null, so callers can pass the result
// straight to vacio. A found member is returned by reference and lives only as long as the object
// it came from.
const Json& campo(const Json& o, const char* clave) {
  static const Json nulo;
  if (!o.is_object()) return nulo;
  auto it = o.find(clave);
  return it == o.end() ? nulo : *it;
}

double dos_decimales(double x) { return std::round(x * 100.0) / 100.0; }

}  // namespace

// Numbers are compared as double, so 0 and 0.0 are both empty; the text "0" is not, and goes on to
// entero.
bool vacio(const Json& v) {
  if (v.is_null()) return true;
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number()) return v.get<double>() == 0.0;
  if (v.is_string()) return v.get_ref<const std::string&>().empty();
  return v.empty();
}

namespace {

// Counts far past any account are held at a bound, so that no difference overflows.
constexpr int64_t TOPE = int64_t{1} << 40;

// None stays none. With both operands within 2^40, a difference of two counts stays far inside
// int64_t.
std::optional<int64_t> acotado(std::optional<int64_t> v) {
  if (!v) return v;
  return std::clamp(*v, -TOPE, TOPE);
}

std::optional<int64_t> entero_crudo(const Json& v);

}  // namespace

std::optional<int64_t> entero(const Json& v) { return acotado(entero_crudo(v)); }

namespace {

std::optional<int64_t> entero_crudo(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer()) {
    // A huge unsigned value is capped before the cast, which would otherwise make it negative;
    // acotado then lowers it to 2^40.
    if (v.is_number_unsigned())
      return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // Infinities, NaN and values near or past 2^63 cannot be cast to int64_t, so they count as
    // unreadable.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) return reproduccion_detalle::entero(v.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

int propias(bool actual, bool recuadro, bool puente) {
  return (actual ? 1 : 0) + (recuadro ? 1 : 0) + (puente ? 1 : 0);
}

int64_t conexiones_libres(const Json& ui_info, int propias) {
  const Json& m = campo(ui_info, "max_connections");
  int64_t maximo = 1;
  if (!vacio(m)) {
    const auto e = entero(m);
    if (!e) return 0;
    maximo = *e;
  }
  const Json& a = campo(ui_info, "active_cons");
  const int64_t proveedor = vacio(a) ? 0 : entero(a).value_or(0);
  // The larger count is taken, not the sum, so a stream that the provider already counts is not
  // subtracted twice: a maximum of 3 with 1 own stream and 2 in use leaves 1.
  return maximo - std::max<int64_t>(propias, proveedor);
}

std::string texto_sin_conexion(const Json& ui_info) {
  const Json& m = campo(ui_info, "max_connections");
  // Text is taken directly because dump would put quotes around it; a number such as 2 is dumped
  // as "2".
  const std::string valor = vacio(m) ? "1" : m.is_string() ? m.get<std::string>() : m.dump();
  return "Tu cuenta permite " + valor + (valor == "1" ? " conexión" : " conexiones") +
         " a la vez y ya está en uso.\n\nCada canal ocupa una conexión: para ver dos necesitas una cuenta con 2 o más.";
}

int64_t maximo_multivista(const Json& ui_info) {
  const Json& m = campo(ui_info, "max_connections");
  if (vacio(m)) return 1;
  return entero(m).value_or(1);
}

// Clamped before the narrowing cast, so any maximum fits an int: 1 gives 2 cells, 3 gives 3, 9
// gives 4.
int celdas(int64_t maximo) { return static_cast<int>(std::max<int64_t>(2, std::min<int64_t>(4, maximo))); }

Libres libres_multivista(const Json& ui_info, int64_t maximo, int propias) {
  const Json& m = campo(ui_info, "max_connections");
  const Json& a = campo(ui_info, "active_cons");
  const auto mx = vacio(m) ? std::optional<int64_t>(1) : entero(m);
  const auto uso = vacio(a) ? std::optional<int64_t>(0) : entero(a);
  Libres l;
  // Both values must be readable; if either is not, both are replaced, so a fresh count is never
  // mixed with an old maximum.
  if (mx && uso) {
    l.mx = *mx;
    l.uso = *uso;
  } else {
    l.mx = maximo;
    l.uso = 0;
  }
  // Only use beyond the program's own streams is subtracted: a maximum of 4 with 3 in use, 2 of
  // them own, leaves 3. With 1 in use and 2 own the difference is held at 0 and all 4 are free.
  l.libres = l.mx - std::max<int64_t>(l.uso - propias, 0);
  return l;
}

std::string texto_una_conexion() {
  return "Tu cuenta permite una conexión a la vez.\n\nCada canal ocupa una conexión: para ver varios necesitas una "
         "cuenta con 2 o más.";
}

std::string texto_pocas_libres(const Libres& l) {
  return "Tu cuenta tiene " + std::to_string(l.uso) + " de " + std::to_string(l.mx) +
         " conexiones en uso (otros equipos).\n\nPara la multivista necesitas 2 libres: cierra el canal en otro "
         "equipo e inténtalo de nuevo.";
}

std::string texto_relleno(int64_t maximo) { return "Tu cuenta permite " + std::to_string(maximo) + " canales a la vez"; }

// Unlike the functions above, an absent maximum counts as 0 here, not 1, so an account without a
// stated limit is never reported full.
bool cuenta_llena(const Json& ui_info) {
  const Json& m = campo(ui_info, "max_connections");
  const Json& a = campo(ui_info, "active_cons");
  const auto mx = vacio(m) ? std::optional<int64_t>(0) : entero(m);
  const auto uso = vacio(a) ? std::optional<int64_t>(0) : entero(a);
  if (!mx || !uso) return false;
  return *mx > 0 && *uso >= *mx;
}

// The first letter is the vertical side, the second the horizontal; an arrow replaces only the
// letter on its own axis, so "se" with "arr" becomes "ne" and with "der" stays "se".
std::string esquina_flecha(std::string_view pos, std::string_view t) {
  std::string v(pos.size() > 0 ? pos.substr(0, 1) : ""), h(pos.size() > 1 ? pos.substr(1, 1) : "");
  if (t == "izq") h = "w";
  else if (t == "der") h = "e";
  else if (t == "arr") v = "n";
  else if (t == "aba") v = "s";
  return v + h;
}

std::string_view direccion(std::string_view k) {
  if (k == "left") return "izq";
  if (k == "right") return "der";
  if (k == "up") return "arr";
  if (k == "down") return "aba";
  return {};
}

std::string esquina_de_centro(double cx, double cy, double ancho, double alto) {
  return std::string(cy > alto / 2 ? "s" : "n") + (cx > ancho / 2 ? "e" : "w");
}

std::string esquina_guardada(const Json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "se" || s == "sw" || s == "ne" || s == "nw") return s;
  }
  return "se";
}

// The table is static, so the returned reference stays valid after the call. The fallback is the
// first entry, which is why "se" must remain at the front.
const Esquina& esquina(std::string_view pos) {
  static constexpr std::array<Esquina, 4> ESQUINAS = {{
      {"se", 1.0, 1.0, -16, -16, "se"},
      {"sw", 0.0, 1.0, 16, -16, "sw"},
      {"ne", 1.0, 0.0, -16, 16, "ne"},
      {"nw", 0.0, 0.0, 16, 16, "nw"},
  }};
  for (const auto& e : ESQUINAS) {
    if (e.esquina == pos) return e;
  }
  return ESQUINAS[0];
}

double tam_guardado(const Json& v) {
  if (v.is_number() && !v.is_boolean()) {
    const double d = v.get<double>();
    // NaN would pass through std::clamp unchanged, so values that are not finite are refused here,
    // before the size functions use them.
    if (std::isfinite(d)) return d;
  }
  if (v.is_string())
    if (auto d = reproduccion_detalle::real(v.get_ref<const std::string&>()); d && std::isfinite(*d)) return *d;
  // A size that is no number at all shows the default.
  return TAM_DEFECTO;
}

double tam_mostrado(const Json& v) { return std::clamp(tam_guardado(v), TAM_MIN, TAM_MAX); }

double tam_rueda(const Json& v, long n) {
  // Steps start from the stored size, not the shown one: 0.32 with two steps gives 0.4, and with
  // minus five the 0.12 is raised to 0.2.
  return dos_decimales(std::clamp(tam_guardado(v) + PASO_RUEDA * static_cast<double>(n), TAM_MIN, TAM_MAX));
}

double tam_tecla(const Json& v, int signo) {
  const double s = tam_guardado(v);
  return dos_decimales(signo > 0 ? std::min(TAM_MAX, s + PASO_TECLA) : std::max(TAM_MIN, s - PASO_TECLA));
}

// Expects con_canal to have cell i cleared already, or i itself could be chosen again: with cells
// false, true, true and the sound on 0, removing 0 moves it to 1.
int audio_tras_quitar(const std::vector<bool>& con_canal, int audio, int i) {
  if (audio != i) return audio;
  for (std::size_t j = 0; j < con_canal.size(); ++j)
    if (con_canal[j]) return static_cast<int>(j);
  return 0;
}

std::vector<FilaCelda> filas_celda(bool con_canal, int con_canal_total) {
  std::vector<FilaCelda> f;
  f.push_back(con_canal ? FilaCelda::cambiar : FilaCelda::elegir);
  if (con_canal) f.push_back(FilaCelda::grande);
  // Removal is offered only while another cell still has a channel, so the last one cannot be
  // taken away from this panel.
  if (con_canal && con_canal_total > 1) f.push_back(FilaCelda::quitar);
  f.push_back(FilaCelda::separador);
  f.push_back(FilaCelda::salir);
  return f;
}

}  // namespace pip_reglas
