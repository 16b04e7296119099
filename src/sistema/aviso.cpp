/*
 * Carries one reminder as a single command-line word and decides, in the process that receives it,
 * whether a notice is still due. codificar makes the word and decodificar reads it back, refusing
 * the whole word when a needed part is unusable. main ties the steps together: decode, stop if the
 * program is already open or the time has passed, then call the window callback. The answer "ver"
 * leads on to lanzar_app with the reminder key; other answers just end the process.
 */
#include "sistema/aviso.h"

#include "texto/base64.h"
#include "texto/json.h"
#include "texto/unicode.h"
#include "deportes/hora_chile.h"
#include "perfiles/recordatorios.h"
#include "plataforma/procesos.h"
#include "sistema/instancia.h"
#include "sistema/tareas.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace aviso {

namespace {

using Json = nlohmann::ordered_json;

// Numbers, booleans and nested values become their JSON text, so a key sent as 12 reads as "12";
// null gives the same empty text as an absent field.
std::string como_texto(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// "f" as the notice counts it; nullopt when it is no whole number.
std::optional<long long> minutos(const Json* v) {
  // Absent or null means 0, the "starts now" notice, while nullopt makes decodificar refuse the
  // whole word.
  if (!v || v->is_null()) return 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_unsigned()) return static_cast<long long>(std::min<unsigned long long>(v->get<unsigned long long>(), 1ull << 62));
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // The clamp comes before the cast because converting a double outside the range of long long
    // is undefined. 9.7 gives 9 and 1e300 gives 10^15.
    return static_cast<long long>(std::trunc(std::max(-1e15, std::min(1e15, d))));
  }
  if (v->is_string()) {
    std::string s(texto::recortar(v->get<std::string>()));
    if (s.empty()) return 0;
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // A lone sign is refused, and so are more than 15 digits; what passes fits in a long long, so
    // the stoll below cannot overflow.
    if (i == s.size() || s.size() - i > 15) return std::nullopt;
    for (std::size_t j = i; j < s.size(); ++j) {
      if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    return std::stoll(s);
  }
  return std::nullopt;
}

}  // namespace

std::optional<DatosAviso> decodificar(std::string_view entrada) {
  try {
    std::string s(texto::recortar(entrada));
    // Puts back the padding that codificar leaves out. Length 10 gets two '='; for length 12 the
    // outer % 4 turns 4 into 0, so none is added.
    s.append((4 - s.size() % 4) % 4, '=');
    auto bytes = texto::decodificar_base64(s, texto::Alfabeto::url);
    if (!bytes || !texto::utf8_valido(*bytes)) return std::nullopt;
    Json o = texto::leer_json(*bytes);
    if (!o.is_object()) return std::nullopt;
    DatosAviso d;
    if (auto it = o.find("ev"); it != o.end()) d.ev = como_texto(*it);
    // White space alone counts as no event, but an accepted text keeps its own spaces.
    if (texto::recortar(d.ev).empty()) return std::nullopt;
    if (auto it = o.find("h"); it != o.end()) d.h = std::string(texto::subcadena(como_texto(*it), 0, 5));
    if (auto it = o.find("k"); it != o.end()) d.k = como_texto(*it);
    auto it = o.find("f");
    auto f = minutos(it == o.end() ? nullptr : &*it);
    if (!f) return std::nullopt;
    // A negative count means the start has passed and is shown as 0.
    d.f = std::max(0LL, *f);
    return d;
  } catch (...) {
    return std::nullopt;
  }
}

std::string codificar(const DatosAviso& d) {
  Json o = Json::object();
  o["ev"] = std::string(texto::subcadena(d.ev, 0, 120));
  o["h"] = std::string(texto::subcadena(d.h, 0, 5));
  o["k"] = std::string(texto::subcadena(d.k, 0, 300));
  o["f"] = d.f;
  // Invalid UTF-8 is replaced rather than refused: a notice is better than none.
  const std::string json = o.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string b = texto::codificar_base64(json, texto::Alfabeto::url, false);
  while (!b.empty() && b.back() == '=') b.pop_back();
  return b;
}

std::string codificar(const tareas::EntradaPlanTareas& e) { return codificar(DatosAviso{e.ev, e.hora, e.k, e.faltan}); }

std::pair<std::string, std::string> textos(const DatosAviso& d) {
  // With f = 10 and h = "21:30" the title begins "En 10 min: " and the subtitle is "Hoy 21:30";
  // with f = 0 the hour moves into the title.
  if (d.f != 0) return {"En " + std::to_string(d.f) + " min: " + d.ev, d.h.empty() ? "" : "Hoy " + d.h};
  return {"Empieza " + d.ev + (d.h.empty() ? "" : " · " + d.h), "Ya empieza"};
}

bool tarde(const DatosAviso& d, double ahora_ts) {
  const auto ini = recordatorios::inicio(d.k);
  if (!ini) return false;
  // A 21:30 start with f = 10 is due at 21:20 and becomes late just after 21:40; exactly 20
  // minutes is still on time.
  const double cuando = hora_chile::a_ts(*ini) - static_cast<double>(std::min<long long>(d.f, 100000)) * 60.0;
  return ahora_ts - cuando > TARDE_MAX_S;
}

std::vector<std::string> comando_app(const std::vector<std::string>& argumentos) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::string> c = {ec ? std::string("kuvotv") : exe.string()};
  c.insert(c.end(), argumentos.begin(), argumentos.end());
  return c;
}

void lanzar_app(const std::string& clave) {
  try {
    auto c = comando_app(clave.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--abrir-evento", clave});
    plataforma::lanzar(c[0], std::vector<std::string>(c.begin() + 1, c.end()));
  } catch (const std::exception&) {
    // The program does not start: the notice has done its part.
  }
}

int main(const std::vector<std::string>& argv, const Mostrar& mostrar) {
  try {
    // Stops at the first "--aviso". The test after the loop covers both an absent flag and a flag
    // with no word behind it.
    std::size_t i = 0;
    while (i < argv.size() && argv[i] != "--aviso") ++i;
    if (i + 1 >= argv.size()) return 1;
    auto datos = decodificar(argv[i + 1]);
    if (!datos) return 1;
    if (instancia::hay_app_abierta()) return 0;
    if (tarde(*datos, hora_chile::ahora_ts())) return 0;
    if (!mostrar) return 0;
    int seg = SEGUNDOS;
    // An empty variable is ignored, and text that is not a number reads as 0 and is raised to 1
    // second.
    if (const char* e = std::getenv(SEGUNDOS_DE_PRUEBA); e && *e) seg = std::max(1, std::atoi(e));
    if (mostrar(*datos, seg) == "ver") lanzar_app(datos->k);
    return 0;
  } catch (...) {
    return 1;
  }
}

}  // namespace aviso
