#include "catalogo/busqueda.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "app/trabajos.h"
#include "catalogo/catalogo.h"
#include "texto/cartelera_norm.h"
#include "texto/unicode.h"

namespace busqueda {

namespace {

constexpr std::uint8_t EXACTO = 6, PREFIJO = 4, DENTRO = 2, APROX = 1;

constexpr std::size_t MAX_BLOQUES = 8;

std::size_t nucleos() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_BLOQUES); }

// Splits [0, n) into contiguous blocks (at least `minimo` items each, at most one per core, up
// to MAX_BLOQUES) and runs fn(bloque, ini, fin) for each: small work on the calling thread
// alone, larger work also on the threads of a pool that lives as long as its owner, so that
// a search starts no thread. Results are put by index or by block, so the outcome never
// depends on the split. An exception of any block reaches the caller once all blocks have ended.
class Reparto {
 public:
  Reparto() {
    if (nucleos() > 1) pool_ = std::make_unique<app::Pool>(static_cast<int>(nucleos() - 1));
  }

  template <class Fn>
  void en_bloques(std::size_t n, std::size_t minimo, Fn&& fn) const {
    const std::size_t bloques = pool_ ? std::clamp<std::size_t>(n / minimo, 1, nucleos()) : 1;
    if (bloques == 1) {
      fn(std::size_t{0}, std::size_t{0}, n);
      return;
    }
    const std::function<void(std::size_t, std::size_t, std::size_t)> trabajo = std::forward<Fn>(fn);
    auto t = std::make_shared<Turnos>(bloques, (n + bloques - 1) / bloques, n, &trabajo);
    // A helper that starts late (the pool busy with another search) finds no block left and
    // touches nothing of this call.
    for (std::size_t h = 1; h < bloques; ++h) pool_->enviar([t] { t->correr(); });
    t->correr();
    std::unique_lock espera(t->cerrojo);
    t->fin.wait(espera, [&] { return t->hechos == t->bloques; });
    for (const auto& e : t->errores) {
      if (e) std::rethrow_exception(e);
    }
  }

 private:
  struct Turnos {
    Turnos(std::size_t b, std::size_t p, std::size_t total,
           const std::function<void(std::size_t, std::size_t, std::size_t)>* f)
        : bloques(b), paso(p), n(total), fn(f), errores(b) {}

    void correr() {
      for (std::size_t b; (b = siguiente.fetch_add(1)) < bloques;) {
        const std::size_t ini = std::min(n, b * paso), fin_b = std::min(n, ini + paso);
        try {
          (*fn)(b, ini, fin_b);
        } catch (...) {
          errores[b] = std::current_exception();
        }
        {
          const std::lock_guard bloqueo(cerrojo);
          ++hechos;
        }
        fin.notify_all();
      }
    }

    const std::size_t bloques, paso, n;
    const std::function<void(std::size_t, std::size_t, std::size_t)>* fn;  // valid while a block is left
    std::atomic<std::size_t> siguiente{0};
    std::vector<std::exception_ptr> errores;  // one per block, read once all have ended
    std::mutex cerrojo;                       // guards hechos
    std::condition_variable fin;
    std::size_t hechos = 0;
  };

  std::unique_ptr<app::Pool> pool_;  // absent on a single core
};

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

bool es_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

// Word points first, then where the whole text sits, then shorter search texts.
std::uint64_t combinar(std::uint32_t base, std::string_view clave, const Consulta& q) {
  std::uint64_t lugar = 0;
  if (clave == q.texto) {
    lugar = 3;
  } else if (clave.starts_with(q.texto)) {
    lugar = 2;
  } else if (clave.find(q.con_blanco) != std::string_view::npos) {
    lugar = 1;
  }
  constexpr std::uint64_t tope = 0xFFFFF;
  const std::uint64_t corto = tope - std::min<std::uint64_t>(clave.size(), tope);
  return (std::min<std::uint64_t>(base, tope) << 24) | (lugar << 20) | corto;
}

// Where the searched records come from: the search texts of a plain list, or an index.
class Fuente {
 public:
  virtual ~Fuente() = default;
  virtual std::size_t tamano() const = 0;
  virtual std::string_view clave(std::size_t i) const = 0;
  // Every matching record, in list order.
  virtual std::vector<Hallado> puntuar(const Consulta& q, bool aprox) const = 0;
};

class FuenteLista final : public Fuente {
 public:
  FuenteLista(std::size_t n, const detalle::ClavePos& clave) : claves_(n) {
    for (std::size_t i = 0; i < n; ++i) claves_[i] = cartelera::norm(clave(i));
  }
  std::size_t tamano() const override { return claves_.size(); }
  std::string_view clave(std::size_t i) const override { return claves_[i]; }
  std::vector<Hallado> puntuar(const Consulta& q, bool aprox) const override {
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

std::vector<Hallado> coincidencias(const Fuente& f, const Consulta& q) {
  auto h = f.puntuar(q, false);
  if (h.size() < 5) h = f.puntuar(q, true);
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

std::vector<std::size_t> rankear(const Fuente& f, std::string_view texto, std::optional<std::size_t> limite,
                                 bool ordenar, const detalle::AnioPos& anio) {
  const Consulta q(cartelera::norm(texto));
  std::vector<std::size_t> out;
  if (q.palabras.empty()) {
    out.resize(f.tamano());
    std::iota(out.begin(), out.end(), std::size_t{0});
    return out;
  }
  std::vector<Hallado> h = coincidencias(f, q);
  const std::uint32_t primero = anio ? titulo_de_saga(f, q, h, anio).value_or(NINGUNO) : NINGUNO;
  if (ordenar) {
    // One more than the limit: the saga title may come out of the middle.
    const std::size_t tope = limite ? std::min(h.size(), *limite + 1) : h.size();
    std::partial_sort(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(tope), h.end(), mejor);
    h.resize(tope);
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

struct Indice::Tabla final : Fuente {
  std::string claves;                   // every normalised search text, one after another
  std::vector<std::uint32_t> ini;       // n + 1 offsets into claves
  std::vector<std::uint32_t> pal;       // word ids of every record, one record after another
  std::vector<std::uint32_t> pal_ini;   // n + 1 offsets into pal
  std::vector<std::string_view> vocab;  // distinct words (views into claves)
  std::vector<std::uint64_t> letras;    // per word: which of a-z, 0-9 it holds
  std::vector<std::uint32_t> post;      // per word, the records holding it, ascending
  std::vector<std::uint32_t> post_ini;  // vocab.size() + 1 offsets into post
  std::unordered_map<std::string_view, std::uint32_t> ids;  // word to its id
  Reparto reparto;

  // Points of one query word against every distinct word, the words that are a proper start
  // of it (where a joined match may begin), and how many records hold a word of either kind.
  // The last few are kept: typing repeats the earlier words of a text.
  struct Pesos {
    std::vector<std::uint8_t> por_palabra;
    std::vector<std::uint32_t> primeras;
    std::size_t registros = 0;
  };
  mutable std::mutex cerrojo;  // guards recientes
  mutable std::deque<std::tuple<std::string, bool, std::shared_ptr<const Pesos>>> recientes;

  std::size_t tamano() const override { return ini.size() - 1; }
  std::string_view clave(std::size_t i) const override {
    return std::string_view(claves).substr(ini[i], ini[i + 1] - ini[i]);
  }

  std::shared_ptr<const Pesos> pesos_de(std::string_view w, std::uint64_t letras_w, bool aprox) const {
    {
      const std::lock_guard bloqueo(cerrojo);
      for (const auto& [palabra, a, p] : recientes) {
        if (a == aprox && palabra == w) return p;
      }
    }
    auto p = std::make_shared<Pesos>();
    p->por_palabra.resize(vocab.size());
    const int d = w.size() >= 8 ? 2 : 1;
    reparto.en_bloques(vocab.size(), 8192, [&](std::size_t, std::size_t a, std::size_t b) {
      for (std::size_t v = a; v < b; ++v) {
        // A letter of w missing from the word costs an edit of its own: a quick way out.
        const bool posible = aprox && std::popcount(letras_w & ~letras[v]) <= d;
        p->por_palabra[v] = peso(w, vocab[v], posible);
      }
    });
    for (std::size_t k = 1; k < w.size(); ++k) {
      if (const auto v = ids.find(w.substr(0, k)); v != ids.end()) p->primeras.push_back(v->second);
    }
    for (std::size_t v = 0; v < vocab.size(); ++v) {
      if (p->por_palabra[v]) p->registros += post_ini[v + 1] - post_ini[v];
    }
    for (std::uint32_t v : p->primeras) {
      if (!p->por_palabra[v]) p->registros += post_ini[v + 1] - post_ini[v];
    }
    const std::lock_guard bloqueo(cerrojo);
    recientes.emplace_front(std::string(w), aprox, p);
    if (recientes.size() > 32) recientes.pop_back();
    return p;
  }

  std::vector<Hallado> puntuar(const Consulta& q, bool aprox) const override {
    const std::size_t nq = q.palabras.size(), n = tamano();
    std::vector<std::shared_ptr<const Pesos>> pesos;
    for (std::size_t j = 0; j < nq; ++j) pesos.push_back(pesos_de(q.palabras[j], q.letras[j], aprox));
    // The rarest word first, so most records are turned down at once.
    std::vector<std::size_t> orden(nq);
    std::iota(orden.begin(), orden.end(), std::size_t{0});
    std::stable_sort(orden.begin(), orden.end(),
                     [&](std::size_t a, std::size_t b) { return pesos[a]->registros < pesos[b]->registros; });

    auto evaluar = [&](std::uint32_t i, std::vector<Hallado>& out) {
      std::uint32_t base = 0;
      const std::uint32_t desde = pal_ini[i], hasta = pal_ini[i + 1];
      for (std::size_t j : orden) {
        const Pesos& pj = *pesos[j];
        std::uint8_t m = 0;
        for (std::uint32_t k = desde; k < hasta; ++k) m = std::max(m, pj.por_palabra[pal[k]]);
        if (m < EXACTO && !pj.primeras.empty()) {
          for (std::uint32_t k = desde; k < hasta; ++k) {
            if (std::find(pj.primeras.begin(), pj.primeras.end(), pal[k]) == pj.primeras.end()) continue;
            m = std::max(m, peso_unido(q.palabras[j], k, hasta, [&](std::size_t x) { return vocab[pal[x]]; }));
          }
        }
        if (m == 0) return;
        base += m;
      }
      out.push_back({combinar(base, clave(i), q), i});
    };

    std::vector<Hallado> todo;
    const Pesos& rara = *pesos[orden[0]];
    if (rara.registros < n / 8) {
      // Few records hold the rarest word: look only at those.
      std::vector<std::uint32_t> candidatos;
      candidatos.reserve(rara.registros);
      auto tomar = [&](std::size_t v) {
        candidatos.insert(candidatos.end(), post.begin() + post_ini[v], post.begin() + post_ini[v + 1]);
      };
      for (std::size_t v = 0; v < vocab.size(); ++v) {
        if (rara.por_palabra[v]) tomar(v);
      }
      for (std::uint32_t v : rara.primeras) {
        if (!rara.por_palabra[v]) tomar(v);
      }
      std::sort(candidatos.begin(), candidatos.end());
      candidatos.erase(std::unique(candidatos.begin(), candidatos.end()), candidatos.end());
      for (std::uint32_t i : candidatos) evaluar(i, todo);
      return todo;
    }
    std::vector<std::vector<Hallado>> partes(MAX_BLOQUES);
    reparto.en_bloques(n, 16384, [&](std::size_t parte, std::size_t a, std::size_t b) {
      for (std::size_t i = a; i < b; ++i) evaluar(static_cast<std::uint32_t>(i), partes[parte]);
    });
    std::size_t total = 0;
    for (const auto& p : partes) total += p.size();
    todo.reserve(total);
    for (const auto& p : partes) todo.insert(todo.end(), p.begin(), p.end());
    return todo;
  }
};

namespace {

std::unique_ptr<const Indice::Tabla> construir(const std::vector<const ItemCatalogo*>& items, const ClaveItem& clave) {
  auto t = std::make_unique<Indice::Tabla>();
  const std::size_t n = items.size();
  std::vector<std::string> normales(n);
  t->reparto.en_bloques(n, 4096, [&](std::size_t, std::size_t a, std::size_t b) {
    for (std::size_t i = a; i < b; ++i) normales[i] = cartelera::norm(clave(*items[i]));
  });

  std::size_t total = 0;
  for (const auto& s : normales) total += s.size();
  t->claves.reserve(total);
  t->ini.reserve(n + 1);
  t->ini.push_back(0);
  for (auto& s : normales) {
    t->claves += s;
    t->ini.push_back(static_cast<std::uint32_t>(t->claves.size()));
    std::string().swap(s);
  }

  auto& ids = t->ids;
  ids.reserve(n);
  t->pal_ini.reserve(n + 1);
  t->pal_ini.push_back(0);
  for (std::size_t i = 0; i < n; ++i) {
    por_palabra(t->clave(i), [&](std::string_view p) {
      const auto [it, nueva] = ids.try_emplace(p, static_cast<std::uint32_t>(t->vocab.size()));
      if (nueva) t->vocab.push_back(p);
      t->pal.push_back(it->second);
    });
    t->pal_ini.push_back(static_cast<std::uint32_t>(t->pal.size()));
  }
  t->letras.reserve(t->vocab.size());
  for (std::string_view v : t->vocab) t->letras.push_back(letras_de(v));

  // Postings: counted, then filled in record order, each record once per word.
  const std::size_t nv = t->vocab.size();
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

Indice::Indice(std::vector<const ItemCatalogo*> items, const ClaveItem& clave)
    : items_(std::move(items)), tabla_(construir(items_, clave)) {}

Indice::Indice(std::vector<ListaItems> listas, const ClaveItem& clave) : listas_(std::move(listas)) {
  for (const auto& l : listas_) {
    if (!l) continue;
    for (const ItemCatalogo& it : *l) items_.push_back(&it);
  }
  tabla_ = construir(items_, clave);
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

bool _cerca(std::string_view a, std::string_view b, int maximo) {
  if (es_ascii(a) && es_ascii(b)) return cerca_de(a, b, maximo);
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
