#include "inicio/ficha_extra.h"

#include "app/constantes.h"
#include "red/http.h"
#include "servicio/servicio.h"
#include "texto/cartelera_norm.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <semaphore>
#include <set>

namespace ficha_extra {

namespace {

// The back end's answers are small; a longer one is refused unread.
constexpr std::uint64_t TOPE = 64 * 1024;
// Search texts are the user's: the memory of answers is bounded.
constexpr std::size_t MAX_RECORDADAS = 500;

std::counting_semaphore<2>& permisos() {
  static std::counting_semaphore<2> s(2);
  return s;
}

std::mutex memo_mtx;
std::map<std::string, std::vector<std::string>> memo;  // guarded by memo_mtx

std::string primeros(std::string_view t, std::size_t n) {
  std::size_t i = 0, vistos = 0;
  while (i < t.size()) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
      if (vistos == n) break;
      ++vistos;
    }
    ++i;
  }
  return std::string(t.substr(0, i));
}

}  // namespace

std::string URL_FICHA() { return app::BACKEND + "/functions/v1/ficha"; }

std::optional<std::pair<std::vector<std::string>, bool>> nombres_de_respuesta(std::string_view cuerpo,
                                                                               std::string_view consulta_norm) {
  if (!texto::anidamiento_aceptable(cuerpo)) return std::nullopt;
  const auto d = nlohmann::json::parse(cuerpo, nullptr, false);
  if (!d.is_object()) return std::nullopt;
  auto n = d.find("nombres");
  if (n == d.end() || !n->is_array()) return std::nullopt;
  std::vector<std::string> r;
  std::set<std::string> vistos;
  for (const auto& v : *n) {
    if (r.size() >= MAX_NOMBRES) break;
    if (!v.is_string()) continue;
    std::string t(texto::recortar(v.get_ref<const std::string&>()));
    if (t.empty() || cartelera::norm(t) == consulta_norm || !vistos.insert(t).second) continue;
    r.push_back(std::move(t));
  }
  auto ok = d.find("ok");
  const bool recordar = !(ok != d.end() && ok->is_boolean() && !ok->get<bool>());
  return std::pair{std::move(r), recordar};
}

std::vector<std::string> alias(std::string_view consulta, const std::string& url, const Tiempos& tiempos) {
  try {
    const std::string q = cartelera::norm(consulta);
    std::size_t letras = 0;
    for (unsigned char c : q) letras += (c & 0xC0) != 0x80;
    if (letras < 3 || servicio::sin_back_end(url)) return {};
    {
      std::lock_guard lock(memo_mtx);
      if (auto it = memo.find(q); it != memo.end()) return it->second;
    }
    red::Opciones o;
    o.conexion = tiempos.conexion;
    o.lectura = tiempos.lectura;
    o.tope = TOPE;
    red::Respuesta res;
    {
      permisos().acquire();
      struct Soltar {
        ~Soltar() { permisos().release(); }
      } soltar;
      red::Cliente c;
      res = c.get(url, {{"alias", primeros(texto::recortar(consulta), 80)}}, o);
    }
    if (res.estado != 200) return {};
    auto r = nombres_de_respuesta(res.cuerpo, q);
    if (!r) return {};
    if (r->second) {
      std::lock_guard lock(memo_mtx);
      if (memo.size() >= MAX_RECORDADAS) memo.clear();
      memo[q] = r->first;
    }
    return std::move(r->first);
  } catch (...) {
    return {};
  }
}

void olvidar() {
  std::lock_guard lock(memo_mtx);
  memo.clear();
}

}  // namespace ficha_extra
