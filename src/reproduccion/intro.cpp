/*
 * Learns where an intro lies from repeated forward jumps and decides when a button to skip it is
 * due. AgrupaSaltos merges a burst of seeks into one jump, registrar_salto filters jumps by
 * position and length, and aprender turns agreeing ones into an active mark. An active mark is
 * renewed by use and dropped after being ignored repeatedly. Marks travel to and from the settings
 * as text, whose writer and reader must keep the same field order. The only state held between
 * calls is the open group in AgrupaSaltos.
 */
#include "reproduccion/intro.h"

#include <algorithm>
#include <numeric>

#include <nlohmann/json.hpp>

#include "reproduccion/numeros.h"

namespace intro {

namespace {

using reproduccion_detalle::entero;

// Empty pieces are kept, so field numbers stay fixed: "a||b" gives three pieces and an empty text
// gives one. The pieces are views into `s`, which must outlive them.
std::vector<std::string_view> partes(std::string_view s, char sep) {
  std::vector<std::string_view> r;
  size_t a = 0;
  for (;;) {
    const size_t b = s.find(sep, a);
    r.push_back(s.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
    if (b == std::string_view::npos) return r;
    a = b + 1;
  }
}

// Escapes what would break a line of the settings text. `clave` escapes "%" too, so that
// its keys stay distinct; a key from elsewhere only loses its "|" and line breaks.
std::string escapar(std::string_view k, bool porcentaje) {
  std::string r;
  for (const char c : k) {
    switch (c) {
      // Without this, the ids "a|" and "a%7C" would both become "a%7C"; with it the second becomes
      // "a%257C".
      case '%': r += porcentaje ? "%25" : "%"; break;
      case '|': r += "%7C"; break;
      case '\n': r += "%0A"; break;
      case '\r': r += "%0D"; break;
      default: r += c;
    }
  }
  return r;
}

Mapa::iterator buscar_en(Mapa& marcas, std::string_view k) {
  return std::find_if(marcas.begin(), marcas.end(), [&](const auto& e) { return e.first == k; });
}

// A copy of the map with `cambio` applied to the active mark of `k`; candidates and absent
// keys leave the map as it was.
template <class Cambio>
Mapa con_activa(const Mapa& marcas, std::string_view k, Cambio cambio) {
  const Marca* m = buscar(marcas, k);
  if (!m || !m->activa) return marcas;
  Mapa r = marcas;
  // Looked up again in the copy, because `m` points into the caller's map.
  cambio(r, buscar_en(r, k));
  return r;
}

std::optional<std::pair<std::string_view, Marca>> leer_linea(std::string_view linea) {
  const auto f = partes(linea, '|');
  // The fields are key, start, end, count, times unused, time, observations and an optional active
  // flag. One unreadable number rejects the whole line.
  if (f.size() < 7) return std::nullopt;
  Marca m;
  for (const auto pieza : partes(f[6], ';')) {
    // A mark without observations has an empty field, which splits into one empty piece.
    if (pieza.empty()) continue;
    const auto p = partes(pieza, ':');
    if (p.size() < 2) return std::nullopt;
    const auto a = entero(p[0]);
    const auto b = entero(p[1]);
    if (!a || !b) return std::nullopt;
    m.obs.emplace_back(*a, *b);
  }
  const auto n = entero(f[3]);
  const auto inicio = entero(f[1]);
  const auto fin = entero(f[2]);
  const auto su = entero(f[4]);
  const auto t = entero(f[5]);
  if (!n || !inicio || !fin || !su || !t) return std::nullopt;
  m.n = *n;
  m.inicio = *inicio;
  m.fin = *fin;
  m.sin_usar = *su;
  m.t = *t;
  // A line without the eighth field counts as active once it has two jumps.
  m.activa = f.size() >= 8 ? f[7] == "1" : m.n >= 2;
  return std::pair{f[0], std::move(m)};
}

}  // namespace

const Marca* buscar(const Mapa& marcas, std::string_view k) {
  const auto it = std::find_if(marcas.begin(), marcas.end(), [&](const auto& e) { return e.first == k; });
  return it == marcas.end() ? nullptr : &it->second;
}

std::string clave(std::string_view serie_id, int64_t temporada) {
  std::string r = escapar(serie_id, true);
  if (temporada > 0) r += ":" + std::to_string(temporada);
  return r;
}

std::string clave(int64_t serie_id, int64_t temporada) { return clave(std::to_string(serie_id), temporada); }

std::optional<Obs> registrar_salto(int64_t desde, int64_t hasta, int64_t pos_inicio_capitulo) {
  const int64_t d = hasta - desde;
  // A jump from 60000 to 150000 passes; one from 60000 to 90000 is too short. A playback that
  // began past the limit is refused even if the jump itself starts early.
  if (desde < 0 || desde > DESDE_MAX_MS || pos_inicio_capitulo > DESDE_MAX_MS || d < SALTO_MIN_MS ||
      d > SALTO_MAX_MS) {
    return std::nullopt;
  }
  return Obs{desde, hasta};
}

bool coinciden(const Obs& a, const Obs& b) {
  // Unsigned differences: observations read back from the settings may hold any value.
  const auto cerca = [](int64_t x, int64_t y) {
    const uint64_t d = x >= y ? uint64_t(x) - uint64_t(y) : uint64_t(y) - uint64_t(x);
    return d <= uint64_t{COINCIDE_MS};
  };
  // Both ends must agree: (10000, 95000) matches (14000, 99000) but not (16000, 95000).
  return cerca(a.first, b.first) && cerca(a.second, b.second);
}

Mapa aprender(const Mapa& marcas, std::string_view k, const Obs& obs, int64_t ahora) {
  const Marca* previa = buscar(marcas, k);
  std::vector<Obs> lista = previa ? previa->obs : std::vector<Obs>{};
  lista.push_back(obs);
  if (lista.size() > ULTIMAS) lista.erase(lista.begin(), lista.end() - static_cast<std::ptrdiff_t>(ULTIMAS));

  std::vector<Obs> iguales;
  // Stops before the last entry, which is `obs` itself and is added below. Older jumps are
  // compared with the new one, not with each other.
  for (size_t i = 0; i + 1 < lista.size(); ++i) {
    if (coinciden(lista[i], obs)) iguales.push_back(lista[i]);
  }
  iguales.push_back(obs);
  const int64_t n = previa ? previa->n + 1 : 1;

  Marca nueva;
  // Two agreeing jumps activate the mark at their average: (10000, 95000) and (13000, 98000) give
  // 11500 to 96500. `n` still counts every jump learned, agreeing or not.
  if (iguales.size() >= 2) {
    const auto cuenta = static_cast<int64_t>(iguales.size());
    int64_t suma_i = 0;
    int64_t suma_f = 0;
    for (const auto& [a, b] : iguales) {
      suma_i += a;
      suma_f += b;
    }
    // Floor division, as the marks may in principle be negative when read from text.
    const auto piso = [](int64_t x, int64_t d) { return x / d - ((x % d != 0) && ((x < 0) != (d < 0))); };
    nueva = Marca{piso(suma_i, cuenta), piso(suma_f, cuenta), n, lista, 0, ahora, true};
  } else if (previa && previa->activa) {
    // A lone jump that disagrees does not move an active mark; it only joins the history, where a
    // later jump may agree with it and move the mark.
    nueva = *previa;
    nueva.n = n;
    nueva.obs = lista;
    nueva.sin_usar = 0;
    nueva.t = ahora;
  } else {
    // Provisional: it holds the latest jump's ends and stays inactive until another jump agrees.
    nueva = Marca{obs.first, obs.second, n, lista, 0, ahora, false};
  }

  Mapa r;
  r.reserve(marcas.size() + 1);
  // The learned mark moves to the end of the map, so among equal times it is trimmed last.
  for (const auto& e : marcas) {
    if (e.first != k) r.push_back(e);
  }
  r.emplace_back(std::string(k), std::move(nueva));
  return recortar(r);
}

Mapa recortar(const Mapa& marcas) {
  if (marcas.size() <= TOPE) return marcas;
  std::vector<size_t> orden(marcas.size());
  std::iota(orden.begin(), orden.end(), size_t{0});
  // The sort is stable, so equal times drop the earlier entry first. With 203 marks the three
  // oldest go, and the survivors keep their order.
  std::stable_sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return marcas[a].second.t < marcas[b].second.t; });
  std::vector<bool> fuera(marcas.size(), false);
  for (size_t i = 0; i < marcas.size() - TOPE; ++i) fuera[orden[i]] = true;
  Mapa r;
  r.reserve(TOPE);
  for (size_t i = 0; i < marcas.size(); ++i) {
    if (!fuera[i]) r.push_back(marcas[i]);
  }
  return r;
}

Mapa sin_usar(const Mapa& marcas, std::string_view k, int64_t ahora) {
  return con_activa(marcas, k, [&](Mapa& r, Mapa::iterator it) {
    // The third unused time in a row erases the mark with its observations, so learning starts
    // from nothing.
    if (it->second.sin_usar + 1 >= SIN_USAR_MAX) {
      r.erase(it);
    } else {
      it->second.sin_usar += 1;
      it->second.t = ahora;
    }
  });
}

Mapa usada(const Mapa& marcas, std::string_view k, int64_t ahora) {
  return con_activa(marcas, k, [&](Mapa&, Mapa::iterator it) {
    it->second.sin_usar = 0;
    it->second.t = ahora;
  });
}

// For a mark from 60000 to 150000 this holds from 57000 until just before 148000.
bool mostrar_boton(int64_t pos, const Marca* marca) {
  // Written around `pos`, a player position, so that no mark value can overflow.
  return marca && marca->activa && marca->inicio <= pos + ANTES_MS && pos + DESPUES_MS < marca->fin;
}

int64_t mediana(std::vector<int64_t> lista) {
  if (lista.empty()) return 0;
  std::sort(lista.begin(), lista.end());
  const size_t m = lista.size() / 2;
  if (lista.size() % 2 == 1) return lista[m];
  // The mean of the middle two is rounded down, below zero too: -3 and 0 give -2.
  const int64_t s = lista[m - 1] + lista[m];
  return s / 2 - ((s % 2 != 0) && s < 0);
}

std::string escribir(const Mapa& marcas) {
  std::string r;
  bool primera = true;
  for (const auto& [k, m] : marcas) {
    if (!primera) r += '\n';
    primera = false;
    // "%" stays as it is because keys made by `clave` are already escaped, and leer does not
    // unescape; escaping again would change the key on every save.
    r += escapar(k, false);
    // This order must match the field numbers in leer_linea.
    for (const int64_t v : {m.inicio, m.fin, m.n, m.sin_usar, m.t}) r += "|" + std::to_string(v);
    r += '|';
    for (size_t i = 0; i < m.obs.size(); ++i) {
      if (i) r += ';';
      r += std::to_string(m.obs[i].first) + ":" + std::to_string(m.obs[i].second);
    }
    r += m.activa ? "|1" : "|0";
  }
  return r;
}

Mapa leer(std::string_view s) {
  Mapa r;
  if (s.empty()) return r;
  for (const auto linea : partes(s, '\n')) {
    auto leida = leer_linea(linea);
    if (!leida) continue;
    auto& [k, m] = *leida;
    if (const auto it = buscar_en(r, k); it != r.end()) {
      // For a repeated key the last line wins but keeps the first one's place.
      it->second = std::move(m);
    } else {
      r.emplace_back(std::string(k), std::move(m));
    }
  }
  return r;
}

Mapa leer_cfg(const nlohmann::ordered_json& cfg) {
  if (!cfg.is_object()) return {};
  const auto it = cfg.find("intro_marcas");
  if (it == cfg.end() || !it->is_string()) return {};
  return leer(it->get_ref<const std::string&>());
}

void guardar_cfg(nlohmann::ordered_json& cfg, const Mapa& marcas) { cfg["intro_marcas"] = escribir(marcas); }

std::optional<Obs> AgrupaSaltos::salto(int64_t desde, int64_t hasta, int64_t ahora_ms, std::string_view origen) {
  // A remote seek neither joins nor closes the open group.
  if (origen == REMOTO) return std::nullopt;
  // A seek that does not go forward ends the group and returns it, without counting itself.
  if (hasta <= desde) return cerrar();
  if (desde_ >= 0 && ahora_ms - ult_ < JUNTAR_MS) {
    // Only the end moves: 10000 to 40000, then 40000 to 70000 two seconds later, becomes one jump
    // from 10000 to 70000.
    hasta_ = hasta;
    ult_ = ahora_ms;
    return std::nullopt;
  }
  // Closed before the fields are overwritten, or the earlier group would be lost.
  auto previo = cerrar();
  desde_ = desde;
  hasta_ = hasta;
  ult_ = ahora_ms;
  return previo;
}

// Has to be asked regularly, since a last group followed by no further seek comes out only here or
// through cerrar.
std::optional<Obs> AgrupaSaltos::vencido(int64_t ahora_ms) {
  if (desde_ >= 0 && ahora_ms - ult_ >= JUNTAR_MS) return cerrar();
  return std::nullopt;
}

std::optional<Obs> AgrupaSaltos::cerrar() {
  std::optional<Obs> r;
  if (desde_ >= 0) r = Obs{desde_, hasta_};
  // A negative start means no group is open, so the same group is never returned twice.
  desde_ = -1;
  return r;
}

}  // namespace intro
