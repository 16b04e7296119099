#include "catalogo/busqueda.h"

#include "texto/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <exception>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "catalogo/catalogo.h"
#include "texto/cartelera_norm.h"
#include "texto/unicode.h"

namespace busqueda {

namespace {

constexpr std::uint8_t EXACTO = 6, PREFIJO = 4, DENTRO = 2, APROX = 1;

// Runs fn(ini, fin) over [0, n) in a few blocks, on threads that live only for the call: the
// index is built once per set of lists, off the UI thread. Searches run on their caller's
// thread alone, so a loaded machine never leaves one waiting for a preempted helper.
// Each block holds at least `por_bloque` of the n.
template <class Fn>
void en_bloques(std::size_t n, Fn&& fn, std::size_t por_bloque = 4096) {
  const std::size_t hilos =
      std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                              std::max<std::size_t>(1, n / por_bloque));
  if (hilos == 1) {
    fn(std::size_t{0}, n);
    return;
  }
  const std::size_t paso = (n + hilos - 1) / hilos;
  std::vector<std::exception_ptr> errores(hilos);
  auto bloque = [&](std::size_t b) {
    try {
      fn(std::min(n, b * paso), std::min(n, (b + 1) * paso));
    } catch (...) {
      errores[b] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> ayudantes;
    for (std::size_t b = 1; b < hilos; ++b) ayudantes.emplace_back(bloque, b);
    bloque(0);
  }
  for (const auto& e : errores) {
    if (e) std::rethrow_exception(e);
  }
}

// Calls fn for each blank-separated word of a normalised text.
template <class Fn>
void por_palabra(std::string_view normal, Fn&& fn) {
  std::size_t i = 0;
  while (i < normal.size()) {
    std::size_t j = normal.find(' ', i);
    if (j == std::string_view::npos) j = normal.size();
    fn(normal.substr(i, j - i));
    i = j + 1;
  }
}

template <class C>
bool cerca_de(std::basic_string_view<C> a, std::basic_string_view<C> b, int maximo) {
  const long la = static_cast<long>(a.size()), lb = static_cast<long>(b.size());
  if (maximo < 0 || std::labs(la - lb) > maximo) return false;
  std::array<int, 3 * 65> fijo;
  std::vector<int> grande;
  int* mem = fijo.data();
  if (lb >= 65) {
    grande.resize(3 * static_cast<std::size_t>(lb + 1));
    mem = grande.data();
  }
  int* ante = mem;             // row i-2
  int* prev = mem + lb + 1;    // row i-1
  int* cur = mem + 2 * (lb + 1);
  for (long j = 0; j <= lb; ++j) prev[j] = static_cast<int>(j);
  for (long i = 1; i <= la; ++i) {
    cur[0] = static_cast<int>(i);
    int minimo = cur[0];
    for (long j = 1; j <= lb; ++j) {
      const int coste = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + coste});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, ante[j - 2] + 1);
      cur[j] = v;
      minimo = std::min(minimo, v);
    }
    if (minimo > maximo) return false;
    std::swap(ante, prev);
    std::swap(prev, cur);
  }
  return prev[lb] <= maximo;
}

std::uint64_t letras_de(std::string_view palabra) {
  std::uint64_t m = 0;
  for (char c : palabra) {
    if (c >= 'a' && c <= 'z') m |= 1ull << (c - 'a');
    if (c >= '0' && c <= '9') m |= 1ull << (26 + c - '0');
  }
  return m;
}

// The points of one word of the text against one word of a search text.
std::uint8_t peso(std::string_view w, std::string_view v, bool aprox) {
  if (v == w) return EXACTO;
  if (v.starts_with(w)) return PREFIJO;
  if (w.size() >= 2 && v.find(w) != std::string_view::npos) return DENTRO;
  if (aprox && w.size() >= 4) {
    const int d = w.size() >= 8 ? 2 : 1;
    if (cerca_de(w, v, d)) return APROX;
    if (v.size() > w.size() && cerca_de(w, v.substr(0, w.size()), d)) return APROX;
  }
  return 0;
}

// The points of w read across neighbouring words of a search text, palabra(p) first, up to
// palabra(n - 1): EXACTO when some of them joined give w, PREFIJO when w is some of them
// joined followed by the start of the next. 0 when w does not go past palabra(p), which
// `peso` has already scored.
template <class Palabra>
std::uint8_t peso_unido(std::string_view w, std::size_t p, std::size_t n, Palabra&& palabra) {
  std::string_view v = palabra(p);
  if (v.size() >= w.size() || !w.starts_with(v)) return 0;
  std::string_view resto = w.substr(v.size());
  for (std::size_t q = p + 1; q < n; ++q) {
    v = palabra(q);
    if (v == resto) return EXACTO;
    if (v.starts_with(resto)) return PREFIJO;
    if (v.empty() || !resto.starts_with(v)) return 0;
    resto.remove_prefix(v.size());
  }
  return 0;
}

struct Consulta {
  explicit Consulta(std::string normal) : texto(std::move(normal)), con_blanco(std::string(" ").append(texto)) {
    por_palabra(texto, [&](std::string_view p) {
      palabras.push_back(p);
      letras.push_back(letras_de(p));
    });
  }
  Consulta(const Consulta&) = delete;
  Consulta& operator=(const Consulta&) = delete;

  std::string texto;
  std::string con_blanco;
  std::vector<std::string_view> palabras;
  std::vector<std::uint64_t> letras;
};

constexpr std::uint32_t NINGUNO = UINT32_MAX;

struct Hallado {
  std::uint64_t puntos;
  std::uint32_t pos;
};

bool mejor(const Hallado& a, const Hallado& b) {
  return a.puntos != b.puntos ? a.puntos > b.puntos : a.pos < b.pos;
}

// Word points first, then where the whole text sits (3 all of it, 2 its start, 1 the start of
// a later word), then shorter search texts.
std::uint64_t combinar(std::uint32_t base, std::uint64_t lugar, std::size_t largo) {
  constexpr std::uint64_t tope = 0xFFFFF;
  const std::uint64_t corto = tope - std::min<std::uint64_t>(largo, tope);
  return (std::min<std::uint64_t>(base, tope) << 24) | (lugar << 20) | corto;
}

std::uint64_t combinar(std::uint32_t base, std::string_view clave, const Consulta& q) {
  std::uint64_t lugar = 0;
  if (clave == q.texto) {
    lugar = 3;
  } else if (clave.starts_with(q.texto)) {
    lugar = 2;
  } else if (clave.find(q.con_blanco) != std::string_view::npos) {
    lugar = 1;
  }
  return combinar(base, lugar, clave.size());
}

// Where the searched records come from: the search texts of a plain list, or an index.
class Fuente {
 public:
  virtual ~Fuente() = default;
  virtual std::size_t tamano() const = 0;
  virtual std::string_view clave(std::size_t i) const = 0;
  // Every matching record, in list order. With `cupo` the caller keeps only the best `cupo`
  // and at least 5: records that rank below that many others may be left out.
  virtual std::vector<Hallado> puntuar(const Consulta& q, bool aprox, std::size_t cupo) const = 0;
};

class FuenteLista final : public Fuente {
 public:
  FuenteLista(std::size_t n, const detalle::ClavePos& clave) : claves_(n) {
    for (std::size_t i = 0; i < n; ++i) claves_[i] = cartelera::norm(clave(i));
  }
  std::size_t tamano() const override { return claves_.size(); }
  std::string_view clave(std::size_t i) const override { return claves_[i]; }
  std::vector<Hallado> puntuar(const Consulta& q, bool aprox, std::size_t) const override {
    std::vector<Hallado> out;
    std::vector<std::uint8_t> mejores(q.palabras.size());
    std::vector<std::string_view> vs;
    for (std::size_t i = 0; i < claves_.size(); ++i) {
      std::fill(mejores.begin(), mejores.end(), 0);
      vs.clear();
      por_palabra(claves_[i], [&](std::string_view v) { vs.push_back(v); });
      for (std::size_t p = 0; p < vs.size(); ++p) {
        for (std::size_t j = 0; j < q.palabras.size(); ++j) {
          const std::uint8_t unido = peso_unido(q.palabras[j], p, vs.size(), [&](std::size_t k) { return vs[k]; });
          mejores[j] = std::max({mejores[j], peso(q.palabras[j], vs[p], aprox), unido});
        }
      }
      std::uint32_t base = 0;
      bool todas = true;
      for (std::uint8_t m : mejores) {
        todas = todas && m != 0;
        base += m;
      }
      if (todas) out.push_back({combinar(base, claves_[i], q), static_cast<std::uint32_t>(i)});
    }
    return out;
  }

 private:
  std::vector<std::string> claves_;
};

std::vector<Hallado> coincidencias(const Fuente& f, const Consulta& q, std::optional<std::size_t> cupo = {}) {
  auto h = f.puntuar(q, false, cupo.value_or(0));
  if (h.size() < 5) h = f.puntuar(q, true, 0);
  return h;
}

// Whether a search text carries the number n (1-99, so never its year) as a word.
bool lleva_numero(std::string_view clave, int n) {
  bool lleva = false;
  por_palabra(clave, [&](std::string_view p) {
    if (p.size() > 4 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
    lleva = lleva || std::stoi(std::string(p)) == n;
  });
  return lleva;
}

// The saga title to put first, when the text ends in a number that no match carries.
std::optional<std::uint32_t> titulo_de_saga(const Fuente& f, const Consulta& q, const std::vector<Hallado>& hallados,
                                            const detalle::AnioPos& anio) {
  const auto& ps = q.palabras;
  if (ps.size() < 2 || ps.back().size() > 2) return std::nullopt;
  if (!std::all_of(ps.back().begin(), ps.back().end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int n = std::stoi(std::string(ps.back()));
  if (n < 1) return std::nullopt;
  for (const Hallado& h : hallados) {
    if (lleva_numero(f.clave(h.pos), n)) return std::nullopt;
  }

  const Consulta base(q.texto.substr(0, q.texto.size() - ps.back().size() - 1));
  const std::string inicio = base.texto + " ";
  std::vector<std::pair<int, std::uint32_t>> saga;
  for (const Hallado& h : coincidencias(f, base)) {
    const std::string_view c = f.clave(h.pos);
    if (c != base.texto && !c.starts_with(inicio)) continue;
    const int a = anio(h.pos);
    if (a > 0) saga.emplace_back(a, h.pos);
  }
  std::stable_sort(saga.begin(), saga.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::unordered_set<std::string_view> vistos;
  int puesto = 0;
  for (const auto& [a, pos] : saga) {
    if (!vistos.insert(f.clave(pos)).second) continue;  // another copy of the same title
    if (++puesto == n) return pos;
  }
  return std::nullopt;
}

// With `cada_uno`, also every record of the uncut list, in no order, each once.
std::vector<std::size_t> rankear(const Fuente& f, std::string_view texto, std::optional<std::size_t> limite,
                                 bool ordenar, const detalle::AnioPos& anio,
                                 const std::function<void(std::size_t)>& cada_uno = {}) {
  const Consulta q(cartelera::norm(texto));
  std::vector<std::size_t> out;
  if (q.palabras.empty()) {
    out.resize(f.tamano());
    std::iota(out.begin(), out.end(), std::size_t{0});
    if (cada_uno) std::for_each(out.begin(), out.end(), cada_uno);
    return out;
  }
  std::vector<Hallado> h =
      coincidencias(f, q, ordenar && limite && !cada_uno ? std::optional(*limite + 1) : std::nullopt);
  const std::uint32_t primero = anio ? titulo_de_saga(f, q, h, anio).value_or(NINGUNO) : NINGUNO;
  if (cada_uno) {
    bool entre = false;
    for (const Hallado& x : h) {
      cada_uno(x.pos);
      entre = entre || x.pos == primero;
    }
    if (primero != NINGUNO && !entre) cada_uno(primero);
  }
  if (ordenar) {
    // One more than the limit: the saga title may come out of the middle.
    const std::size_t tope = limite ? std::min(h.size(), *limite + 1) : h.size();
    if (tope < h.size()) {
      std::nth_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(tope), h.end(), mejor);
      h.resize(tope);
    }
    std::sort(h.begin(), h.end(), mejor);
  }
  const std::size_t cupo = limite.value_or(h.size() + 1);
  if (primero != NINGUNO && cupo > 0) out.push_back(primero);
  for (const Hallado& x : h) {
    if (out.size() >= cupo) break;
    if (x.pos == primero) continue;
    out.push_back(x.pos);
  }
  return out;
}

}  // namespace

std::vector<std::size_t> detalle::filtrar_posiciones(std::size_t n, const ClavePos& clave, std::string_view texto,
                                                     std::optional<std::size_t> limite, bool ordenar,
                                                     const AnioPos& anio) {
  if (cartelera::norm(texto).empty()) {
    std::vector<std::size_t> todo(n);
    std::iota(todo.begin(), todo.end(), std::size_t{0});
    return todo;
  }
  return rankear(FuenteLista(n, clave), texto, limite, ordenar, anio);
}

// ---------------------------------------------------------------------------------------------
// Index

// Characters of a normalised text numbered 0-36 (a-z, 0-9, anything else), and their pairs.
constexpr std::size_t SIGNOS = 37, PARES = SIGNOS * SIGNOS;
constexpr std::size_t signo(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::size_t>(c - 'a');
  if (c >= '0' && c <= '9') return 26 + static_cast<std::size_t>(c - '0');
  return 36;
}
constexpr std::size_t par_de(char a, char b) { return signo(a) * SIGNOS + signo(b); }
constexpr std::size_t byte_de(char c) { return static_cast<unsigned char>(c); }

struct Indice::Tabla final : Fuente {
  std::string claves;                   // every normalised search text, one after another
  std::vector<std::uint32_t> ini;       // n + 1 offsets into claves
  std::vector<std::uint32_t> pal;       // word ids of every record, one record after another
  std::vector<std::uint32_t> pal_ini;   // n + 1 offsets into pal
  std::string vocab;                    // the distinct words in byte order, each followed by '\n'
  std::vector<std::uint32_t> vocab_ini; // word id to its start in vocab; one more at the end
  std::vector<std::uint64_t> con_signo; // per block of 64 words, per a-z, 0-9: which words hold it
  std::vector<std::uint64_t> con_tercero; // the same by the third character alone (36: any other)
  std::vector<std::uint32_t> pares;     // per pair of characters, the words holding it, ascending
  std::vector<std::uint32_t> pares_ini; // PARES + 1 offsets into pares
  std::vector<std::uint32_t> post;      // per word, the records holding it, ascending
  std::vector<std::uint32_t> post_ini;  // one more than the words: offsets into post
  std::vector<std::uint32_t> dos_ini;   // per first two bytes (one alone: then 0), the first word id at
                                        // or past them; one more at the end

  // Points of one query word against every distinct word, the words that score, the words
  // that are a proper start of it (where a joined match may begin), and how many records hold
  // a word of either kind. The last few are kept: typing repeats the earlier words of a text.
  struct Pesos {
    std::vector<std::uint8_t> por_palabra;
    std::vector<std::uint32_t> con_puntos;
    std::vector<std::uint32_t> primeras;
    std::size_t registros = 0;
  };
  // The records a recent text found without approximate words, in list order. A text that
  // only lengthens its words finds some of them, so typing looks only at the last hits.
  struct Hallazgos {
    std::vector<std::string> palabras;
    std::vector<std::uint32_t> pos;
    std::shared_ptr<const Indice::Parte> parte;  // where they were looked for; null: everywhere
  };
  mutable std::mutex cerrojo;  // guards recientes and previos
  mutable std::deque<std::tuple<std::string, bool, std::shared_ptr<const Pesos>>> recientes;
  mutable std::deque<std::shared_ptr<const Hallazgos>> previos;

  std::size_t tamano() const override { return ini.size() - 1; }
  std::string_view clave(std::size_t i) const override {
    return std::string_view(claves).substr(ini[i], ini[i + 1] - ini[i]);
  }
  std::uint32_t palabras() const { return static_cast<std::uint32_t>(vocab_ini.size() - 1); }
  std::string_view palabra(std::uint32_t v) const {
    return {vocab.data() + vocab_ini[v], vocab_ini[v + 1] - vocab_ini[v] - 1};
  }
  // The first word id whose word is not below w, and whether that word is w.
  std::pair<std::uint32_t, bool> buscar_palabra(std::string_view w) const {
    std::uint32_t a = 0, b = palabras();
    while (a < b) {
      const std::uint32_t m = a + (b - a) / 2;
      if (palabra(m) < w) {
        a = m + 1;
      } else {
        b = m;
      }
    }
    return {a, a < palabras() && palabra(a) == w};
  }
  std::size_t registros_de(std::uint32_t v) const { return post_ini[v + 1] - post_ini[v]; }

  std::shared_ptr<const Pesos> pesos_de(std::string_view w, std::uint64_t letras_w, bool aprox) const {
    {
      const std::lock_guard bloqueo(cerrojo);
      for (const auto& [palabra_w, a, p] : recientes) {
        if (a == aprox && palabra_w == w) return p;
      }
    }
    auto p = std::make_shared<Pesos>();
    auto& pp = p->por_palabra;
    pp.assign(palabras(), 0);
    // Words starting with w are one run of the sorted words, w itself first when it is one.
    const auto [desde, es_w] = buscar_palabra(w);
    std::uint32_t hasta = desde;
    for (std::uint32_t b = palabras(); hasta < b;) {
      const std::uint32_t m = hasta + (b - hasta) / 2;
      if (palabra(m).starts_with(w)) {
        hasta = m + 1;
      } else {
        b = m;
      }
    }
    if (w.size() >= 2) {
      // Words holding w further in: among those holding its rarest pair of characters.
      std::size_t par = PARES;
      for (std::size_t k = 0; k + 1 < w.size(); ++k) {
        const std::size_t c = par_de(w[k], w[k + 1]);
        if (par == PARES || pares_ini[c + 1] - pares_ini[c] < pares_ini[par + 1] - pares_ini[par]) par = c;
      }
      for (std::uint32_t k = pares_ini[par]; k < pares_ini[par + 1]; ++k) {
        const std::uint32_t v = pares[k];
        if ((v < desde || v >= hasta) && palabra(v).find(w) != std::string_view::npos) {
          pp[v] = DENTRO;
          p->con_puntos.push_back(v);
        }
      }
    }
    for (std::uint32_t v = desde; v < hasta; ++v) {
      pp[v] = PREFIJO;
      p->con_puntos.push_back(v);
    }
    if (es_w) pp[desde] = EXACTO;
    if (aprox && w.size() >= 4) {
      const std::size_t lw = w.size();
      const int d = lw >= 8 ? 2 : 1;
      // A letter of w missing from a word costs an edit of its own: the words missing more
      // than d of them are turned down 64 at a time, counting misses up to three.
      const std::size_t bloques = (palabras() + 63) / 64;
      // One edit between texts of w's length is a change or a swap: at most two places differ.
      auto pocas_diferencias = [&](std::string_view y) {
        int distintas = 0;
        for (std::size_t k = 0; k < lw; ++k) {
          if (w[k] != y[k] && ++distintas > 2) return false;
        }
        return true;
      };
      // Within d edits one of w's first d + 1 characters stays among the first d + 1 of the
      // word: only the runs of the sorted words starting so (and, with d 2, the words holding
      // one of them third) are looked at.
      std::vector<std::uint64_t> en_tramo(bloques, 0);
      {
        auto tramo = [&](std::uint32_t a, std::uint32_t z) {
          while (a < z) {
            const std::uint32_t fin = std::min<std::uint32_t>(z, (a / 64 + 1) * 64), n_bits = fin - a;
            en_tramo[a / 64] |= (n_bits == 64 ? ~0ull : (1ull << n_bits) - 1) << (a % 64);
            a = fin;
          }
        };
        for (std::size_t k = 0; k <= static_cast<std::size_t>(d); ++k) {
          const std::size_t c = byte_de(w[k]);
          tramo(dos_ini[c << 8], dos_ini[(c + 1) << 8]);
          for (std::size_t primero = 0; primero < 256; ++primero) {
            tramo(dos_ini[(primero << 8) | c], dos_ini[((primero << 8) | c) + 1]);
          }
          if (d == 2) {
            for (std::size_t b = 0; b < bloques; ++b) en_tramo[b] |= con_tercero[b * SIGNOS + signo(w[k])];
          }
        }
      }
      for (std::size_t b = 0; b < bloques; ++b) {
        if (!en_tramo[b]) continue;
        std::uint64_t una = 0, dos = 0, tres = 0;
        for (std::uint64_t m = letras_w; m; m &= m - 1) {
          const std::uint64_t falta = ~con_signo[b * SIGNOS + static_cast<std::size_t>(std::countr_zero(m))];
          tres |= dos & falta;
          dos |= una & falta;
          una |= falta;
        }
        std::uint64_t posibles = (d == 1 ? ~dos : ~tres) & en_tramo[b];
        if (b + 1 == bloques && palabras() % 64) posibles &= (1ull << (palabras() % 64)) - 1;
        for (; posibles; posibles &= posibles - 1) {
          const auto v = static_cast<std::uint32_t>(b * 64 + static_cast<std::size_t>(std::countr_zero(posibles)));
          if (pp[v]) continue;
          const std::string_view x = palabra(v);
          bool cerca = x.size() + static_cast<std::size_t>(d) >= lw &&
                       x.size() <= lw + static_cast<std::size_t>(d) &&
                       (d > 1 || x.size() != lw || pocas_diferencias(x)) && cerca_de(w, x, d);
          if (!cerca && x.size() > lw) {
            const std::string_view inicio = x.substr(0, lw);
            cerca = (d > 1 || pocas_diferencias(inicio)) && std::popcount(letras_w & ~letras_de(inicio)) <= d &&
                    cerca_de(w, inicio, d);
          }
          if (cerca) {
            pp[v] = APROX;
            p->con_puntos.push_back(v);
          }
        }
      }
    }
    for (std::size_t k = 1; k < w.size(); ++k) {
      if (const auto [v, es] = buscar_palabra(w.substr(0, k)); es) p->primeras.push_back(v);
    }
    for (std::uint32_t v : p->con_puntos) p->registros += registros_de(v);
    for (std::uint32_t v : p->primeras) {
      if (!pp[v]) p->registros += registros_de(v);
    }
    const std::lock_guard bloqueo(cerrojo);
    recientes.emplace_front(std::string(w), aprox, p);
    if (recientes.size() > 32) recientes.pop_back();
    return p;
  }

  // The smallest kept set of hits that holds every record q finds without approximate words:
  // that of a text with as many words or fewer, each a start of q's word in its place (one
  // letter alone only unchanged, since one letter is not looked for inside words).
  std::shared_ptr<const Hallazgos> previo_de(const Consulta& q, const Indice::Parte* parte) const {
    auto cabe = [&](const Hallazgos& h) {
      if (h.palabras.empty() || h.palabras.size() > q.palabras.size()) return false;
      for (std::size_t j = 0; j < h.palabras.size(); ++j) {
        const std::string& antes = h.palabras[j];
        const std::string_view ahora = q.palabras[j];
        if (!ahora.starts_with(antes) || (antes.size() < 2 && ahora.size() != antes.size())) return false;
      }
      return true;
    };
    const std::lock_guard bloqueo(cerrojo);
    std::shared_ptr<const Hallazgos> mejor_previo;
    for (const auto& h : previos) {
      const bool suyo = !h->parte || h->parte.get() == parte;
      if (suyo && cabe(*h) && (!mejor_previo || h->pos.size() < mejor_previo->pos.size())) mejor_previo = h;
    }
    return mejor_previo;
  }

  void guardar_previo(const Consulta& q, const std::vector<Hallado>& hallados,
                      const std::shared_ptr<const Indice::Parte>& parte) const {
    auto h = std::make_shared<Hallazgos>();
    h->palabras.assign(q.palabras.begin(), q.palabras.end());
    h->parte = parte;
    h->pos.reserve(hallados.size());
    for (const Hallado& x : hallados) h->pos.push_back(x.pos);
    const std::lock_guard bloqueo(cerrojo);
    std::erase_if(previos, [&](const auto& p) { return p->palabras == h->palabras && p->parte == h->parte; });
    previos.push_front(std::move(h));
    if (previos.size() > 8) previos.pop_back();
  }

  std::vector<Hallado> puntuar(const Consulta& q, bool aprox, std::size_t cupo) const override {
    if (!aprox && cupo && q.palabras.size() == 1 && q.texto.size() == 1 &&
        un_signo_listo.load(std::memory_order_acquire)) {
      const auto& [mejores, todos] = de_un_signo[signo(q.texto[0])];
      const std::size_t hace_falta = std::max<std::size_t>(cupo, 5);
      if (todos >= hace_falta && mejores.size() >= hace_falta) {
        return {mejores.begin(), mejores.begin() + static_cast<std::ptrdiff_t>(hace_falta)};
      }
    }
    return hallar(q, aprox, cupo, true);
  }

  // puntuar, keeping the hits of a text without approximate words for the texts typed after
  // it when `guardar`; with `parte`, over its records alone (the places stay the index's).
  std::vector<Hallado> hallar(const Consulta& q, bool aprox, std::size_t cupo, bool guardar,
                              const std::shared_ptr<const Indice::Parte>& parte = nullptr) const {
    const Indice::Parte* en = parte.get();
    const std::size_t nq = q.palabras.size(), n = tamano();
    std::vector<std::shared_ptr<const Pesos>> pesos;
    for (std::size_t j = 0; j < nq; ++j) pesos.push_back(pesos_de(q.palabras[j], q.letras[j], aprox));
    // The rarest word first, so most records are turned down at once.
    std::vector<std::size_t> orden(nq);
    std::iota(orden.begin(), orden.end(), std::size_t{0});
    std::stable_sort(orden.begin(), orden.end(),
                     [&](std::size_t a, std::size_t b) { return pesos[a]->registros < pesos[b]->registros; });

    std::vector<Hallado> todo;
    auto evaluar = [&](std::uint32_t i) {
      std::uint32_t base = 0;
      const std::uint32_t desde = pal_ini[i], hasta = pal_ini[i + 1];
      for (std::size_t j : orden) {
        const Pesos& pj = *pesos[j];
        std::uint8_t m = 0;
        for (std::uint32_t k = desde; k < hasta; ++k) m = std::max(m, pj.por_palabra[pal[k]]);
        if (m < EXACTO && !pj.primeras.empty()) {
          for (std::uint32_t k = desde; k < hasta; ++k) {
            if (std::find(pj.primeras.begin(), pj.primeras.end(), pal[k]) == pj.primeras.end()) continue;
            m = std::max(m, peso_unido(q.palabras[j], k, hasta, [&](std::size_t x) { return palabra(pal[x]); }));
          }
        }
        if (m == 0) return;
        base += m;
      }
      if (nq > 1) {
        todo.push_back({combinar(base, clave(i), q), i});
        return;
      }
      // One word: where it sits follows from the points of the record's words, since only
      // the words it starts score PREFIJO or more.
      const auto& pp = pesos[0]->por_palabra;
      std::uint64_t lugar = 0;
      if (pp[pal[desde]] >= PREFIJO) {
        lugar = hasta - desde == 1 && pp[pal[desde]] == EXACTO ? 3 : 2;
      } else {
        for (std::uint32_t k = desde + 1; k < hasta && !lugar; ++k) lugar = pp[pal[k]] >= PREFIJO ? 1 : 0;
      }
      todo.push_back({combinar(base, lugar, ini[i + 1] - ini[i]), i});
    };

    auto marcar = [&](std::vector<std::uint64_t>& marcas, std::uint32_t v) {
      for (std::uint32_t k = post_ini[v]; k < post_ini[v + 1]; ++k) marcas[post[k] / 64] |= 1ull << (post[k] % 64);
    };
    // The records' words lie far apart in memory: those of the records a few places ahead
    // are asked for while the current one is scored.
    auto evaluar_lista = [&](const std::vector<std::uint32_t>& lista) {
      constexpr std::size_t LEJOS = 16, CERCA = 8;
      const std::size_t m = lista.size();
      // A first letter finds most of a long list: grown as it goes, it would be copied over.
      todo.reserve(todo.size() + m);
      for (std::size_t k = 0; k < m; ++k) {
        if (en && !en->tiene(lista[k])) continue;
        if (k + LEJOS < m) {
          __builtin_prefetch(&pal_ini[lista[k + LEJOS]]);
          __builtin_prefetch(&ini[lista[k + LEJOS]]);
        }
        if (k + CERCA < m) {
          __builtin_prefetch(&pal[pal_ini[lista[k + CERCA]]]);
          if (nq > 1) __builtin_prefetch(&claves[ini[lista[k + CERCA]]]);
        }
        evaluar(lista[k]);
      }
    };
    auto evaluar_marcados = [&](const std::vector<std::uint64_t>& marcas) {
      std::vector<std::uint32_t> lista;
      std::size_t cuantos = 0;
      for (std::size_t b = 0; b < marcas.size(); ++b)
        cuantos += static_cast<std::size_t>(std::popcount(en ? marcas[b] & en->marcas[b] : marcas[b]));
      lista.reserve(cuantos);
      for (std::size_t b = 0; b < marcas.size(); ++b) {
        for (std::uint64_t m = en ? marcas[b] & en->marcas[b] : marcas[b]; m; m &= m - 1) {
          lista.push_back(static_cast<std::uint32_t>(b * 64 + static_cast<std::size_t>(std::countr_zero(m))));
        }
      }
      evaluar_lista(lista);
    };
    if (!aprox && cupo && nq == 1) {
      // One word: the records holding it whole or joined come first, then those where it
      // starts a word; when the first ones are enough, all the others rank below them.
      const Pesos& p0 = *pesos[0];
      std::vector<std::uint64_t> vistos((n + 63) / 64, 0);
      for (const std::uint8_t piso : {EXACTO, PREFIJO}) {
        std::vector<std::uint64_t> marcas(vistos.size(), 0);
        for (std::uint32_t v : p0.con_puntos) {
          if (p0.por_palabra[v] >= piso) marcar(marcas, v);
        }
        for (std::uint32_t v : p0.primeras) marcar(marcas, v);
        for (std::size_t b = 0; b < marcas.size(); ++b) {
          marcas[b] &= ~vistos[b];
          vistos[b] |= marcas[b];
        }
        evaluar_marcados(marcas);
        const auto altos = std::count_if(todo.begin(), todo.end(), [&](const Hallado& x) {
          return (x.puntos >> 24) >= piso;
        });
        if (static_cast<std::size_t>(altos) >= std::max<std::size_t>(cupo, 5)) return todo;
      }
      todo.clear();
    }

    const Pesos& rara = *pesos[orden[0]];
    const auto previo = aprox ? nullptr : previo_de(q, en);
    if (previo && previo->pos.size() <= rara.registros) {
      evaluar_lista(previo->pos);
    } else if (rara.registros < n) {
      // Only the records holding the rarest word, marked once each and read in list order.
      std::vector<std::uint64_t> marcas((n + 63) / 64, 0);
      auto marcar_de = [&](const Pesos& pj, std::vector<std::uint64_t>& m) {
        for (std::uint32_t v : pj.con_puntos) marcar(m, v);
        for (std::uint32_t v : pj.primeras) {
          if (!pj.por_palabra[v]) marcar(m, v);
        }
      };
      marcar_de(rara, marcas);
      // And those holding the next rarest word too.
      if (nq > 1 && pesos[orden[1]]->registros < n) {
        std::vector<std::uint64_t> otras(marcas.size(), 0);
        marcar_de(*pesos[orden[1]], otras);
        for (std::size_t b = 0; b < marcas.size(); ++b) marcas[b] &= otras[b];
      }
      evaluar_marcados(marcas);
    } else if (en) {
      for (std::uint32_t i : en->pos) evaluar(i);
    } else {
      for (std::size_t i = 0; i < n; ++i) evaluar(static_cast<std::uint32_t>(i));
    }
    if (!aprox && guardar) guardar_previo(q, todo, parte);
    return todo;
  }

  // The first keystroke: for each one-character text, its best hits in order (up to
  // UN_SIGNO) and how many records it finds, worked out with the index once it is made; read
  // only once `un_signo_listo` says they are whole.
  static constexpr std::size_t UN_SIGNO = 512;
  mutable std::array<std::pair<std::vector<Hallado>, std::size_t>, SIGNOS> de_un_signo;
  mutable std::atomic<bool> un_signo_listo{false};
  mutable std::once_flag un_signo_una_vez;

  // Each character is a pass over every record of its own: they share the caller's helpers.
  void preparar_un_signo() const {
    std::call_once(un_signo_una_vez, [this] {
      _preparar_un_signo();
      un_signo_listo.store(true, std::memory_order_release);
    });
  }

 private:
  void _preparar_un_signo() const {
    static constexpr std::string_view UNO = "abcdefghijklmnopqrstuvwxyz0123456789";
    en_bloques(
        UNO.size(),
        [&](std::size_t a, std::size_t b) {
          for (std::size_t k = a; k < b; ++k) {
            const char c = UNO[k];
            const Consulta q(std::string(1, c));
            std::vector<Hallado> h = hallar(q, false, 0, false);
            const std::size_t todos = h.size(), tope = std::min(todos, UN_SIGNO);
            std::nth_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(tope), h.end(), mejor);
            h.resize(tope);
            std::sort(h.begin(), h.end(), mejor);
            h.shrink_to_fit();
            de_un_signo[signo(c)] = {std::move(h), todos};
          }
        },
        1);
  }
};

namespace {

// The records of a part as a list of their own, numbered by their place in it.
class FuenteParte final : public Fuente {
 public:
  FuenteParte(const Indice::Tabla& t, std::shared_ptr<const Indice::Parte> p) : tabla_indice_(t), parte_(std::move(p)) {}
  std::size_t tamano() const override { return parte_->pos.size(); }
  std::string_view clave(std::size_t i) const override { return tabla_indice_.clave(parte_->pos[i]); }
  std::vector<Hallado> puntuar(const Consulta& q, bool aprox, std::size_t cupo) const override {
    auto h = tabla_indice_.hallar(q, aprox, cupo, true, parte_);
    for (Hallado& x : h) x.pos = parte_->lugar(x.pos);
    return h;
  }

 private:
  const Indice::Tabla& tabla_indice_;
  std::shared_ptr<const Indice::Parte> parte_;
};

// A record's search text, normalised: what the index holds of each record.
std::string clave_plegada(const ItemCatalogo& it, const ClaveItem& clave) { return cartelera::norm(clave(it)); }

std::unique_ptr<const Indice::Tabla> construir(const std::vector<const ItemCatalogo*>& items, const ClaveItem& clave) {
  auto t = std::make_unique<Indice::Tabla>();
  const std::size_t n = items.size();
  // Each block's texts go one after another into a buffer of its own: a string per record
  // would hold tens of megabytes more at the peak of the build.
  struct Tramo {
    std::size_t desde = 0;
    std::string texto;
    std::vector<std::uint32_t> fines;
  };
  std::vector<Tramo> tramos;
  std::mutex cerrojo;
  en_bloques(n, [&](std::size_t a, std::size_t b) {
    Tramo tr{a, {}, {}};
    tr.fines.reserve(b - a);
    for (std::size_t i = a; i < b; ++i) {
      tr.texto += clave_plegada(*items[i], clave);
      tr.fines.push_back(static_cast<std::uint32_t>(tr.texto.size()));
    }
    const std::lock_guard l(cerrojo);
    tramos.push_back(std::move(tr));
  });
  std::sort(tramos.begin(), tramos.end(), [](const Tramo& x, const Tramo& y) { return x.desde < y.desde; });

  std::size_t total = 0;
  for (const auto& tr : tramos) total += tr.texto.size();
  t->claves.reserve(total);
  t->ini.reserve(n + 1);
  t->ini.push_back(0);
  for (auto& tr : tramos) {
    const auto base = static_cast<std::uint32_t>(t->claves.size());
    t->claves += tr.texto;
    for (const std::uint32_t f : tr.fines) t->ini.push_back(base + f);
    tr = {};
  }

  // Words numbered as met, each block of records numbering its own on a helper, then the
  // blocks' numbers made one, then renumbered in byte order (which no order of meeting changes).
  std::vector<std::string_view> vistas;
  {
    struct Palabras {
      std::size_t desde = 0;
      std::vector<std::string_view> vistas;  // the block's words, by its own number
      std::vector<std::uint32_t> pal, fines;
    };
    std::vector<Palabras> bloques;
    en_bloques(n, [&](std::size_t a, std::size_t b) {
      Palabras pb{a, {}, {}, {}};
      std::unordered_map<std::string_view, std::uint32_t> ids;
      ids.reserve(b - a);
      pb.fines.reserve(b - a);
      for (std::size_t i = a; i < b; ++i) {
        por_palabra(t->clave(i), [&](std::string_view p) {
          const auto [it, nueva] = ids.try_emplace(p, static_cast<std::uint32_t>(pb.vistas.size()));
          if (nueva) pb.vistas.push_back(p);
          pb.pal.push_back(it->second);
        });
        pb.fines.push_back(static_cast<std::uint32_t>(pb.pal.size()));
      }
      const std::lock_guard l(cerrojo);
      bloques.push_back(std::move(pb));
    });
    std::sort(bloques.begin(), bloques.end(), [](const Palabras& x, const Palabras& y) { return x.desde < y.desde; });
    std::size_t palabras = 0;
    for (const auto& pb : bloques) palabras += pb.pal.size();
    std::unordered_map<std::string_view, std::uint32_t> ids;
    ids.reserve(n);
    t->pal.reserve(palabras);
    t->pal_ini.reserve(n + 1);
    t->pal_ini.push_back(0);
    std::vector<std::uint32_t> comun;
    for (auto& pb : bloques) {
      comun.resize(pb.vistas.size());
      for (std::size_t k = 0; k < pb.vistas.size(); ++k) {
        const auto [it, nueva] = ids.try_emplace(pb.vistas[k], static_cast<std::uint32_t>(vistas.size()));
        if (nueva) vistas.push_back(pb.vistas[k]);
        comun[k] = it->second;
      }
      const auto base = static_cast<std::uint32_t>(t->pal.size());
      for (const std::uint32_t v : pb.pal) t->pal.push_back(comun[v]);
      for (const std::uint32_t f : pb.fines) t->pal_ini.push_back(base + f);
      pb = {};
    }
  }
  const std::size_t nv = vistas.size();
  std::vector<std::uint32_t> por_orden(nv), id_nuevo(nv);
  std::iota(por_orden.begin(), por_orden.end(), 0u);
  std::sort(por_orden.begin(), por_orden.end(), [&](std::uint32_t a, std::uint32_t b) { return vistas[a] < vistas[b]; });
  std::size_t largo = 0;
  for (std::string_view v : vistas) largo += v.size() + 1;
  t->vocab.reserve(largo);
  t->vocab_ini.reserve(nv + 1);
  for (std::uint32_t k = 0; k < nv; ++k) {
    id_nuevo[por_orden[k]] = k;
    t->vocab_ini.push_back(static_cast<std::uint32_t>(t->vocab.size()));
    t->vocab.append(vistas[por_orden[k]]).push_back('\n');
  }
  t->vocab_ini.push_back(static_cast<std::uint32_t>(t->vocab.size()));
  for (std::uint32_t& v : t->pal) v = id_nuevo[v];
  t->dos_ini.resize(65537);
  for (std::uint32_t k = 0, v = 0; k <= 65536; ++k) {
    for (; v < nv; ++v) {
      const std::string_view x = t->palabra(v);
      const std::size_t dos = x.empty() ? 0 : (byte_de(x[0]) << 8) | (x.size() > 1 ? byte_de(x[1]) : 0);
      if (dos >= k) break;
    }
    t->dos_ini[k] = v;
  }
  t->con_signo.assign((nv + 63) / 64 * SIGNOS, 0);
  t->con_tercero.assign(t->con_signo.size(), 0);
  for (std::uint32_t v = 0; v < nv; ++v) {
    const std::string_view x = t->palabra(v);
    if (x.size() > 2) t->con_tercero[v / 64 * SIGNOS + signo(x[2])] |= 1ull << (v % 64);
  }
  for (std::uint32_t v = 0; v < nv; ++v) {
    for (std::uint64_t m = letras_de(t->palabra(v)); m; m &= m - 1) {
      t->con_signo[v / 64 * SIGNOS + static_cast<std::size_t>(std::countr_zero(m))] |= 1ull << (v % 64);
    }
  }

  // Pairs: counted, then filled in word order, each word once per pair.
  {
    std::vector<std::uint32_t> cuenta(PARES + 1, 0), ultimo(PARES, UINT32_MAX);
    auto por_par = [&](auto&& fn) {
      for (std::uint32_t v = 0; v < nv; ++v) {
        const std::string_view x = t->palabra(v);
        for (std::size_t k = 0; k + 1 < x.size(); ++k) {
          const std::size_t c = par_de(x[k], x[k + 1]);
          if (ultimo[c] == v) continue;
          ultimo[c] = v;
          fn(c, v);
        }
      }
    };
    por_par([&](std::size_t c, std::uint32_t) { ++cuenta[c + 1]; });
    std::partial_sum(cuenta.begin(), cuenta.end(), cuenta.begin());
    t->pares_ini = cuenta;
    t->pares.resize(cuenta.back());
    std::fill(ultimo.begin(), ultimo.end(), UINT32_MAX);
    por_par([&](std::size_t c, std::uint32_t v) { t->pares[cuenta[c]++] = v; });
  }

  // Postings: counted, then filled in record order, each record once per word.
  std::vector<std::uint32_t> cuenta(nv + 1, 0), ultimo(nv, UINT32_MAX);
  for (std::uint32_t i = 0; i < n; ++i) {
    for (std::uint32_t k = t->pal_ini[i]; k < t->pal_ini[i + 1]; ++k) {
      const std::uint32_t v = t->pal[k];
      if (ultimo[v] != i) {
        ultimo[v] = i;
        ++cuenta[v + 1];
      }
    }
  }
  std::partial_sum(cuenta.begin(), cuenta.end(), cuenta.begin());
  t->post_ini = cuenta;
  t->post.resize(cuenta.back());
  std::fill(ultimo.begin(), ultimo.end(), UINT32_MAX);
  for (std::uint32_t i = 0; i < n; ++i) {
    for (std::uint32_t k = t->pal_ini[i]; k < t->pal_ini[i + 1]; ++k) {
      const std::uint32_t v = t->pal[k];
      if (ultimo[v] != i) {
        ultimo[v] = i;
        t->post[cuenta[v]++] = i;
      }
    }
  }
  return t;
}

}  // namespace

Indice::Indice(std::vector<const ItemCatalogo*> items, const ClaveItem& clave, bool primeras_teclas)
    : items_(std::move(items)), tabla_(construir(items_, clave)) {
  _marcar_tramos();
  if (primeras_teclas) preparar_primeras_teclas();
}

Indice::Indice(std::vector<ListaItems> listas, const ClaveItem& clave, bool primeras_teclas)
    : listas_(std::move(listas)) {
  for (const auto& l : listas_) {
    if (!l) continue;
    for (const ItemCatalogo& it : *l) items_.push_back(&it);
  }
  tabla_ = construir(items_, clave);
  _marcar_tramos();
  if (primeras_teclas) preparar_primeras_teclas();
}

void Indice::preparar_primeras_teclas() const { tabla_->preparar_un_signo(); }

void Indice::_marcar_tramos() {
  for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(items_.size()); i < n; ++i)
    if (items_[i]->vacio()) sin_tipo_.push_back(i);
  const std::less<const ItemCatalogo*> antes;
  for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(items_.size()); i < n;) {
    std::uint32_t j = i + 1;
    while (j < n && antes(items_[j - 1], items_[j])) ++j;
    tramos_.emplace_back(i, j);
    i = j;
  }
}

std::shared_ptr<const Indice::Parte> Indice::parte(const std::vector<const ItemCatalogo*>& items) const {
  const std::size_t n = items_.size();
  auto p = std::make_shared<Parte>();
  p->pos.reserve(items.size());
  p->marcas.assign((n + 63) / 64, 0);
  const std::less<const ItemCatalogo*> antes;
  std::size_t siguiente = 0;
  for (const ItemCatalogo* it : items) {
    // A view's records mostly follow one another in the index.
    std::size_t i = siguiente;
    if (i >= n || items_[i] != it) {
      i = n;
      for (const auto& [a, z] : tramos_) {
        const auto b = items_.begin();
        const auto k = std::lower_bound(b + a, b + z, it, antes);
        if (k != b + z && *k == it) {
          i = static_cast<std::size_t>(k - b);
          break;
        }
      }
    }
    if (i >= n || (!p->pos.empty() && i <= p->pos.back())) return nullptr;
    p->pos.push_back(static_cast<std::uint32_t>(i));
    p->marcas[i / 64] |= 1ull << (i % 64);
    siguiente = i + 1;
  }
  p->antes.resize(p->marcas.size());
  std::uint32_t cuenta = 0;
  for (std::size_t b = 0; b < p->marcas.size(); ++b) {
    p->antes[b] = cuenta;
    cuenta += static_cast<std::uint32_t>(std::popcount(p->marcas[b]));
  }
  return p;
}

Indice::~Indice() = default;
Indice::Indice(Indice&&) noexcept = default;
Indice& Indice::operator=(Indice&&) noexcept = default;

std::vector<const ItemCatalogo*> filtrar_indice(const Indice& ix, std::string_view texto,
                                                std::optional<std::size_t> limite, bool ordenar,
                                                const AnioItem& anio) {
  detalle::AnioPos anio_pos;
  if (anio) anio_pos = [&](std::size_t i) { return anio(*ix.items_[i]); };
  const auto pos = rankear(*ix.tabla_, texto, limite, ordenar, anio_pos);
  std::vector<const ItemCatalogo*> out;
  out.reserve(pos.size());
  for (std::size_t i : pos) out.push_back(ix.items_[i]);
  return out;
}

std::vector<const ItemCatalogo*> filtrar_indice(const Indice& ix, const std::shared_ptr<const Indice::Parte>& parte,
                                                std::string_view texto, std::optional<std::size_t> limite,
                                                bool ordenar, const AnioItem& anio) {
  detalle::AnioPos anio_pos;
  if (anio) anio_pos = [&](std::size_t i) { return anio(*ix.items_[parte->pos[i]]); };
  const auto pos = rankear(FuenteParte(*ix.tabla_, parte), texto, limite, ordenar, anio_pos);
  std::vector<const ItemCatalogo*> out;
  out.reserve(pos.size());
  for (std::size_t i : pos) out.push_back(ix.items_[parte->pos[i]]);
  return out;
}

Primeros primeros_indice(const Indice& ix, const std::shared_ptr<const Indice::Parte>& parte, std::string_view texto,
                         std::size_t cuantos, const AnioItem& anio) {
  detalle::AnioPos anio_pos;
  if (anio) anio_pos = [&](std::size_t i) { return anio(*ix.items_[parte->pos[i]]); };
  Primeros r;
  const auto& sin_tipo = ix.sin_tipo_;
  const auto pos = rankear(FuenteParte(*ix.tabla_, parte), texto, cuantos, true, anio_pos, [&](std::size_t i) {
    ++r.total;
    r.con_tipo += sin_tipo.empty() || !std::binary_search(sin_tipo.begin(), sin_tipo.end(), parte->pos[i]);
  });
  r.items.reserve(std::min(pos.size(), cuantos));
  for (std::size_t k = 0; k < pos.size() && k < cuantos; ++k) r.items.push_back(ix.items_[parte->pos[pos[k]]]);
  return r;
}

// ---------------------------------------------------------------------------------------------

std::string clave_item(const ItemCatalogo& it) {
  if (it.vacio() || it.tipo() == TipoItem::vivo) return std::string(it.nombre());
  auto [titulo, anio] = catalogo::titulo_limpio(it.nombre());
  if (!anio.empty()) titulo.append(" ").append(anio);
  return titulo;
}

int anio_item(const ItemCatalogo& it) {
  const std::string c = clave_item(it);
  if (c.size() < 4) return 0;
  const std::string_view cola = std::string_view(c).substr(c.size() - 4);
  if (!std::all_of(cola.begin(), cola.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return 0;
  if (c.size() > 4 && c[c.size() - 5] >= '0' && c[c.size() - 5] <= '9') return 0;
  const int a = std::stoi(std::string(cola));
  return a >= 1900 && a <= 2099 ? a : 0;
}

bool cerca_en_letras(std::string_view a, std::string_view b, int maximo) {
  if (texto::es_ascii(a) && texto::es_ascii(b)) return cerca_de(a, b, maximo);
  const std::u32string ua = texto::decodificar_utf8(a), ub = texto::decodificar_utf8(b);
  return cerca_de(std::u32string_view(ua), std::u32string_view(ub), maximo);
}

bool pide_alias(std::string_view texto, std::size_t n_titulos) {
  const std::string n = cartelera::norm(texto);
  const auto letras = std::count_if(n.begin(), n.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return letras >= 4 && n_titulos <= 2;
}

std::vector<const ItemCatalogo*> unir_alias(const std::vector<const ItemCatalogo*>& locales,
                                            const std::vector<std::vector<const ItemCatalogo*>>& extras) {
  std::vector<const ItemCatalogo*> out;
  std::unordered_set<const ItemCatalogo*> tomados;
  auto tomar = [&](const ItemCatalogo* it) {
    if (tomados.insert(it).second) out.push_back(it);
  };
  for (const ItemCatalogo* it : locales) tomar(it);
  for (const auto& lista : extras) {
    for (const ItemCatalogo* it : lista) tomar(it);
  }
  return out;
}

}  // namespace busqueda
