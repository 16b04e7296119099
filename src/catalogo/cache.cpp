#include "catalogo/cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>

#include <openssl/evp.h>
#include <simdjson.h>

#include "app/json_valor.h"
#include "catalogo/en_paralelo.h"
#include "catalogo/respuestas_xtream.h"
#include "catalogo/xtream.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "texto/hex.h"
#include "texto/json.h"
#include "texto/json_lista.h"
#include "texto/json_simd.h"
#include "texto/unicode.h"

namespace dom = simdjson::dom;
namespace od = simdjson::ondemand;

static_assert(xtream::TextoDescargado::RELLENO >= texto::RELLENO_LISTA);

namespace {

// ---------------------------------------------------------------------------------------------
// Building many records at once

using catalogo::hilos_lista;
using catalogo::repartir;

// The memory of a large record list, faulted in chunk by chunk by whoever takes the next
// piece (ahead of the thread that constructs the records in it), so that the cost of its first
// touch is shared by the cores. Small pages: with the kernel's usual defrag setting a fault
// asking for a huge page may compact memory first, which costs more than it saves and varies
// with the machine's load. Contents are left as they are; on a kernel without the request
// the constructing thread faults the pages in itself.
class Anticipo {
 public:
  Anticipo(void* p, std::size_t largo) {
    const std::uintptr_t pagina = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    ini_ = (reinterpret_cast<std::uintptr_t>(p) + pagina - 1) & ~(pagina - 1);
    const std::uintptr_t fin = (reinterpret_cast<std::uintptr_t>(p) + largo) & ~(pagina - 1);
    trozos_ = fin > ini_ ? (fin - ini_ + TROZO - 1) / TROZO : 0;
    fin_ = fin;
  }
  // Faults in pieces until none is left.
  void tomar() {
#ifdef MADV_POPULATE_WRITE
    for (std::size_t t; (t = siguiente_.fetch_add(1, std::memory_order_relaxed)) < trozos_;) {
      const std::uintptr_t a = ini_ + t * TROZO;
      ::madvise(reinterpret_cast<void*>(a), std::min<std::uintptr_t>(TROZO, fin_ - a), MADV_POPULATE_WRITE);
    }
#endif
  }

 private:
  static constexpr std::uintptr_t TROZO = 2u << 20;
  std::uintptr_t ini_ = 0, fin_ = 0;
  std::size_t trozos_ = 0;
  std::atomic<std::size_t> siguiente_{0};
};

// Appends n records to `out`, calling llenar(estado, i, record) for i in [0, n) on up to 8
// threads, each with its own `estado` made by crear(). The vector grows block by block on this
// thread while the others fill the blocks already made, so that the (costly) first touch of its
// memory overlaps the work; it stops growing once a record has failed. False when some llenar
// returned false or anything threw (out of memory). Blocks are of BLOQUE records.
template <class Crear, class Llenar>
bool llenar_en_paralelo(std::vector<ItemCatalogo>& out, std::size_t n, Crear&& crear, Llenar&& llenar,
                        std::size_t BLOQUE = 2048) {
  const std::size_t desde = out.size();
  out.reserve(desde + n);
  ItemCatalogo* const base = out.data() + desde;  // stable: the vector never grows past its capacity
  Anticipo anticipo(base, n * sizeof(ItemCatalogo));
  const std::size_t bloques = (n + BLOQUE - 1) / BLOQUE;
  std::atomic<std::size_t> hechos{0};     // records constructed so far
  std::atomic<std::size_t> siguiente{0};  // next block to fill
  std::atomic<bool> bien{true}, roto{false};

  auto trabajar = [&] {
    try {
      anticipo.tomar();
      auto estado = crear();
      for (std::size_t b; (b = siguiente.fetch_add(1)) < bloques;) {
        const std::size_t ini = b * BLOQUE, fin = std::min(n, ini + BLOQUE);
        std::size_t listos = hechos.load(std::memory_order_acquire);
        while (listos < fin && !roto.load(std::memory_order_acquire)) {
          hechos.wait(listos, std::memory_order_acquire);
          listos = hechos.load(std::memory_order_acquire);
        }
        if (roto.load(std::memory_order_acquire)) return;
        for (std::size_t i = ini; i < fin && bien.load(std::memory_order_relaxed); ++i) {
          if (!llenar(estado, i, base[i])) bien.store(false, std::memory_order_relaxed);
        }
      }
    } catch (...) {
      bien.store(false);
    }
  };

  // This thread makes the blocks, then fills what is left with the helpers.
  auto propio = [&] {
    try {
      for (std::size_t k = 0; k < n && bien.load(std::memory_order_relaxed); k += BLOQUE) {
        out.resize(desde + std::min(n, k + BLOQUE));
        hechos.store(out.size() - desde, std::memory_order_release);
        hechos.notify_all();
      }
      if (!bien.load()) throw std::runtime_error("registro malo");
    } catch (...) {
      // Wake the helpers waiting for blocks that will not come.
      bien.store(false);
      roto.store(true, std::memory_order_release);
      hechos.fetch_add(1, std::memory_order_release);
      hechos.notify_all();
    }
    trabajar();
  };
  catalogo::en_paralelo(std::min(hilos_lista(), std::max<std::size_t>(bloques, 1)) - 1, trabajar, propio);
  return bien.load();
}

// ---------------------------------------------------------------------------------------------
// Xtream entries into records

bool es_numero(dom::element v) {
  const auto t = v.type();
  return t == dom::element_type::INT64 || t == dom::element_type::UINT64 || t == dom::element_type::DOUBLE;
}

// One member of an entry as the records need it, read while the parser stands on it (texts
// point into the parser's buffer or the list, so a Valor lives only while its entry is read).
struct Valor {
  enum class Tipo : unsigned char { falta, nulo, texto, entero, natural, real, logico, compuesto };
  Tipo tipo = Tipo::falta;
  std::string_view s;   // texto
  std::string propio;   // compuesto: its text without blanks
  std::int64_t i = 0;   // entero
  std::uint64_t u = 0;  // natural: beyond the signed range
  double d = 0;         // real
  bool b = false;       // logico
};

// A number as the grammar writes one, which the parser could not hold (beyond 64 bits or the
// range of a double): it is read as its text, so that it costs only its field.
bool numero_escrito(std::string_view s) {
  std::size_t i = 0;
  auto digitos = [&] {
    const std::size_t desde = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - desde;
  };
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t ini = i;
  const std::size_t enteros = digitos();
  if (enteros == 0 || (enteros > 1 && s[ini] == '0')) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (digitos() == 0) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digitos() == 0) return false;
  }
  return i == s.size();
}

bool sin_blancos(std::string_view crudo, std::string& out) {
  out.resize(crudo.size());
  std::size_t largo = 0;
  if (simdjson::minify(crudo.data(), crudo.size(), out.data(), largo)) return false;
  out.resize(largo);
  return true;
}

// False when the text there is not JSON.
bool leer_valor(od::value v, Valor& out) {
  od::json_type t;
  if (v.type().get(t)) return false;
  out = Valor{};
  switch (t) {
    case od::json_type::string: out.tipo = Valor::Tipo::texto; return !v.get_string().get(out.s);
    case od::json_type::number: {
      // The parser's slow path for long numbers takes forms the grammar refuses ("01", "1."),
      // so the text is checked first.
      const std::string_view escrito = texto::recortar(v.raw_json_token());
      if (!numero_escrito(escrito)) return false;
      od::number n;
      if (v.get_number().get(n)) {
        out.s = escrito;
        out.tipo = Valor::Tipo::texto;
        return true;
      }
      switch (n.get_number_type()) {
        case od::number_type::signed_integer: out.tipo = Valor::Tipo::entero; out.i = n.get_int64(); break;
        case od::number_type::unsigned_integer: out.tipo = Valor::Tipo::natural; out.u = n.get_uint64(); break;
        case od::number_type::floating_point_number: out.tipo = Valor::Tipo::real; out.d = n.get_double(); break;
      }
      return true;
    }
    case od::json_type::boolean: out.tipo = Valor::Tipo::logico; return !v.get_bool().get(out.b);
    case od::json_type::null: {
      bool nulo = false;
      out.tipo = Valor::Tipo::nulo;
      return !v.is_null().get(nulo) && nulo;
    }
    case od::json_type::array: {
      od::array a;
      std::string_view crudo;
      out.tipo = Valor::Tipo::compuesto;
      return !v.get_array().get(a) && !a.raw_json().get(crudo) && sin_blancos(crudo, out.propio);
    }
    case od::json_type::object: {
      od::object o;
      std::string_view crudo;
      out.tipo = Valor::Tipo::compuesto;
      return !v.get_object().get(o) && !o.raw_json().get(crudo) && sin_blancos(crudo, out.propio);
    }
  }
  return false;
}

// "Empty" as the catalogue rules read it: missing, null, false, 0, "", [] and {}.
bool vacio(const Valor& v) {
  switch (v.tipo) {
    case Valor::Tipo::falta:
    case Valor::Tipo::nulo: return true;
    case Valor::Tipo::texto: return v.s.empty();
    case Valor::Tipo::entero: return v.i == 0;
    case Valor::Tipo::natural: return v.u == 0;
    case Valor::Tipo::real: return v.d == 0;
    case Valor::Tipo::logico: return !v.b;
    case Valor::Tipo::compuesto: return v.propio == "[]" || v.propio == "{}";
  }
  return true;
}

// The text form: a text as it is, a number in its shortest decimal form.
std::string texto_de(const Valor& v) {
  switch (v.tipo) {
    case Valor::Tipo::texto: return std::string(v.s);
    case Valor::Tipo::entero: return std::to_string(v.i);
    case Valor::Tipo::natural: return std::to_string(v.u);
    case Valor::Tipo::real: return texto::escribir_json(nlohmann::json(v.d));
    case Valor::Tipo::logico: return v.b ? "True" : "False";
    case Valor::Tipo::compuesto: return v.propio;
    case Valor::Tipo::falta:
    case Valor::Tipo::nulo: return {};
  }
  return {};
}

bool es_numero(const Valor& v) {
  return v.tipo == Valor::Tipo::entero || v.tipo == Valor::Tipo::natural || v.tipo == Valor::Tipo::real;
}

std::int64_t agregado_de(const Valor& v) {
  switch (v.tipo) {
    case Valor::Tipo::entero: return v.i;
    case Valor::Tipo::natural: return std::numeric_limits<std::int64_t>::max();
    case Valor::Tipo::real: {
      if (!std::isfinite(v.d) || std::fabs(v.d) >= 9.2e18) return 0;
      return static_cast<std::int64_t>(v.d);
    }
    case Valor::Tipo::texto: {
      std::string_view s = texto::recortar(v.s);
      bool negativo = false;
      if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativo = s.front() == '-';
        s.remove_prefix(1);
      }
      if (s.empty() || s.size() > 18) return 0;
      std::int64_t n = 0;
      for (char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
      }
      return negativo ? -n : n;
    }
    default: return 0;
  }
}

std::string_view clave_id(TipoItem tipo) { return tipo == TipoItem::serie ? "series_id" : "stream_id"; }

// The id of an entry in one form (xtream::id_xtream): 12, 12.0, "12" and " 012 " give "12".
std::optional<std::string> id_usable(const Valor& v) {
  switch (v.tipo) {
    case Valor::Tipo::entero:
      if (v.i < 0) return std::nullopt;
      return xtream::id_xtream_entero(static_cast<unsigned long long>(v.i));
    case Valor::Tipo::natural: return xtream::id_xtream_entero(v.u);
    case Valor::Tipo::real: return xtream::id_xtream_real(v.d);
    case Valor::Tipo::texto: return xtream::id_xtream_texto(v.s);
    default: return std::nullopt;
  }
}

enum class Leida { hecha, sin_id, rota };

// One entry (an object) into `it`. Members the records do not use are skipped; the last of
// two members with one name counts, as in a JSON map. `sin_id` leaves `it` untouched.
Leida leer_entrada(od::object obj, TipoItem tipo, ItemCatalogo& it) {
  Valor id, nombre, icono, portada, categoria, extension, nota, agregado, modificado;
  const std::string_view clave_del_id = clave_id(tipo);
  for (auto campo : obj) {
    std::string_view clave;
    if (campo.unescaped_key().get(clave)) return Leida::rota;
    Valor* destino = clave == clave_del_id       ? &id
                     : clave == "name"                ? &nombre
                     : clave == "stream_icon"         ? &icono
                     : clave == "cover"               ? &portada
                     : clave == "category_id"         ? &categoria
                     : clave == "container_extension" ? &extension
                     : clave == "rating"              ? &nota
                     : clave == "added"               ? &agregado
                     : clave == "last_modified"       ? &modificado
                                                      : nullptr;
    if (!destino) {
      if (campo.error()) return Leida::rota;
      continue;
    }
    od::value v;
    if (campo.value().get(v) || !leer_valor(v, *destino)) return Leida::rota;
  }
  auto usable = id_usable(id);
  if (!usable) return Leida::sin_id;
  // Texts the parser holds are taken as they are; only numbers are written out.
  std::string nombre_texto = vacio(nombre) ? std::string(ItemCatalogo::NOMBRE_FALTA) : texto_de(nombre);
  // An escaped NUL would end the name wherever it is drawn: the rest of the name is kept.
  if (std::erase(nombre_texto, '\0') > 0 && nombre_texto.empty()) nombre_texto = ItemCatalogo::NOMBRE_FALTA;
  const std::string clave = texto::plegar(nombre_texto);
  auto texto_o_vista = [](const Valor& v, std::string& escrito) -> std::string_view {
    if (vacio(v)) return {};
    if (v.tipo == Valor::Tipo::texto) return v.s;
    escrito = texto_de(v);
    return escrito;
  };
  std::string escritos[4];
  const Valor& cuando = vacio(agregado) ? modificado : agregado;
  it = ItemCatalogo({.tipo = tipo,
                     .id = *usable,
                     .nombre = nombre_texto,
                     .clave = clave,
                     .icono = texto_o_vista(tipo == TipoItem::serie && !vacio(portada) ? portada : icono, escritos[0]),
                     .categoria = texto_o_vista(categoria, escritos[1]),
                     .extension = texto_o_vista(extension, escritos[2]),
                     .nota = texto_o_vista(nota, escritos[3]),
                     .nota_es_numero = !vacio(nota) && es_numero(nota),
                     .agregado = vacio(cuando) ? 0 : agregado_de(cuando)});
  return Leida::hecha;
}

// A list text with the padding the reader needs after it: the caller's own buffer when it has
// room for it, else a copy (and Latin-1 bytes read as such, which needs one anyway).
class TextoLista {
 public:
  TextoLista(std::string_view json, std::size_t legibles) : json_(json), legibles_(legibles) {
    bool copiar = legibles_ < json.size() + texto::RELLENO_LISTA;
    if (!simdjson::validate_utf8(json.data(), json.size())) {
      propio_ = texto::reparar_utf8_latin1(json);
      copiar = true;
    } else if (copiar) {
      propio_.assign(json);
    }
    if (copiar) {
      propio_.reserve(propio_.size() + texto::RELLENO_LISTA);
      json_ = propio_;
      legibles_ = propio_.capacity();
    }
  }
  std::string_view texto() const { return json_; }
  // Bytes readable from p, a place inside the text.
  std::size_t legibles_desde(const char* p) const { return legibles_ - static_cast<std::size_t>(p - json_.data()); }
  // Raw control characters in names (which simdjson refuses) become blanks; false when
  // there were none.
  bool reparar() {
    auto r = texto::reparar_textos_json(json_);
    if (!r) return false;
    propio_ = std::move(*r);
    propio_.reserve(propio_.size() + texto::RELLENO_LISTA);
    json_ = propio_;
    legibles_ = propio_.capacity();
    return true;
  }

 private:
  std::string propio_;
  std::string_view json_;
  std::size_t legibles_;
};

// The entries of a list's window, each the text of one object: a list's objects, or the
// values of a map keyed by index ({"0": {...}, "1": {...}}, as PHP writes an array with gaps).
// Other elements are skipped (they have no id). False when the text is not such a list.
bool partir_entradas(std::string_view texto, std::size_t legibles, std::vector<std::string_view>& partes) {
  partes.clear();
  texto::LectorLista lector;
  od::document doc;
  if (texto::abrir_lista(lector, texto, legibles, doc)) return false;
  od::json_type t;
  if (doc.type().get(t)) return false;
  auto tomar = [&](od::value v) {
    od::json_type tv;
    if (v.type().get(tv)) return false;
    if (tv != od::json_type::object) return true;  // skipped whole
    od::object o;
    std::string_view crudo;
    if (v.get_object().get(o) || o.raw_json().get(crudo)) return false;
    partes.push_back(crudo);
    return true;
  };
  if (t == od::json_type::array) {
    od::array a;
    if (doc.get_array().get(a)) return false;
    for (auto e : a) {
      od::value v;
      if (e.get(v) || !tomar(v)) return false;
    }
  } else if (t == od::json_type::object) {
    od::object o;
    if (doc.get_object().get(o)) return false;
    for (auto campo : o) {
      std::string_view clave;
      od::value v;
      if (campo.unescaped_key().get(clave) || clave.empty() ||
          clave.find_first_not_of("0123456789") != std::string_view::npos || campo.value().get(v) || !tomar(v))
        return false;
    }
  } else {
    return false;
  }
  // Anything after the list makes it no list.
  const char* resto = nullptr;
  return doc.current_location().get(resto) == simdjson::OUT_OF_BOUNDS;
}

// A list cut into windows of a bounded number of entries, each a list of its own (the list's
// brackets around the entries between two of its commas), so that reading a list holds the
// records it keeps and one window's worth of the rest, whatever the list holds. The cuts are
// found by brackets and quotes alone; each window is then read as JSON, and the list is JSON
// when every window is, with nothing blank between two commas.
class Ventanas {
 public:
  explicit Ventanas(std::string_view t) : texto_(t) {
    std::size_t i = 0;
    while (i < texto_.size() && _es_blanco(texto_[i])) ++i;
    if (i == texto_.size() || (texto_[i] != '[' && texto_[i] != '{')) {
      roto_ = true;
      return;
    }
    abre_ = texto_[i];
    pos_ = i + 1;
  }

  bool rota() const { return roto_; }
  // Bytes of the text read so far.
  std::size_t leidos() const { return pos_; }

  // The next window, padded for the reader, its bytes that are no UTF-8 read as Latin-1;
  // false once the list has ended or is broken. `llana` tells whether no entry of the window
  // nests deeper than `maximo`, as anidamiento_aceptable counts: true when the walk finds no
  // level above it and no backslash outside a text (where the parser may see a text the walk
  // does not).
  bool siguiente(std::string& ventana, std::size_t maximo, bool& llana) {
    if (roto_ || fin_) return false;
    const std::size_t desde = pos_;
    std::size_t hondo = 0;
    bool barra = false;
    // A window's records are made before those without an id are dropped: few entries at
    // first, more as the text read grows, so that their room stays below the text's size.
    const std::size_t entradas_max = std::clamp<std::size_t>(desde / 256, 256, ENTRADAS);
    std::size_t nivel = 0, comas = 0, j = pos_;
    for (; j < texto_.size(); ++j) {
      const char c = texto_[j];
      if (c == '"') {
        j = _cierre_de_texto(j);
        if (j == texto_.size()) break;
      } else if (c == '[' || c == '{') {
        hondo = std::max(hondo, ++nivel);
      } else if (c == ']' || c == '}') {
        if (nivel == 0) break;
        --nivel;
      } else if (c == ',' && nivel == 0 && (++comas >= entradas_max || j - desde >= BYTES)) {
        break;
      } else if (c == '\\') {
        barra = true;
      }
    }
    if (j >= texto_.size()) return _romper();
    const std::string_view trozo = texto_.substr(desde, j - desde);
    const bool ultima = texto_[j] != ',';
    if (ultima) {
      if (texto_[j] != (abre_ == '[' ? ']' : '}')) return _romper();
      for (std::size_t k = j + 1; k < texto_.size(); ++k)
        if (!_es_blanco(texto_[k])) return _romper();
      fin_ = true;
    }
    pos_ = j + 1;
    // Only a list of one window may be empty: otherwise a comma has nothing on one side.
    const bool unica = ultima && primera_;
    primera_ = false;
    if (!unica && std::all_of(trozo.begin(), trozo.end(), _es_blanco)) return _romper();
    ventana.clear();
    ventana.reserve(trozo.size() + 2 + texto::RELLENO_LISTA);
    ventana.append(1, abre_);
    // Cuts fall on commas, so a byte sequence is never split and each window is mended alone.
    if (simdjson::validate_utf8(trozo.data(), trozo.size())) ventana.append(trozo);
    else texto::agregar_utf8_latin1(ventana, trozo);
    ventana.append(1, abre_ == '[' ? ']' : '}');
    ventana.reserve(ventana.size() + texto::RELLENO_LISTA);
    llana = hondo <= maximo && !barra;
    return true;
  }

 public:
  // Records made at once by one thread: a full window keeps every core busy.
  static constexpr std::size_t BLOQUE = 1024;

 private:
  // The parser that finds a window's entries holds about five times the window's bytes, so a
  // window of long names stays a few megabytes.
  static constexpr std::size_t ENTRADAS = 8192, BYTES = 4u << 20;

  static bool _es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // The closing quote of the text opened at i; the end when it never closes.
  std::size_t _cierre_de_texto(std::size_t i) const {
    for (std::size_t k = i + 1;;) {
      const void* q = std::memchr(texto_.data() + k, '"', texto_.size() - k);
      if (!q) return texto_.size();
      k = static_cast<std::size_t>(static_cast<const char*>(q) - texto_.data());
      std::size_t barras = 0;
      while (k - barras > i + 1 && texto_[k - barras - 1] == '\\') ++barras;
      if (barras % 2 == 0) return k;
      ++k;
    }
  }

  bool _romper() {
    roto_ = true;
    return false;
  }

  std::string_view texto_;
  std::size_t pos_ = 0;
  char abre_ = '[';
  bool primera_ = true, fin_ = false, roto_ = false;
};

// Records of an entry answer, window by window, each window's entries split across the
// cores: a window is walked once to find its entries, then each worker opens its entries one
// by one with a parser of its own. An entry that nests too deep, or lacks a usable id, is
// dropped at once; text that is not JSON costs the list. `leido`, when given, hears after each
// window how many bytes of the text are behind the reading.
std::optional<std::vector<ItemCatalogo>> entradas(TipoItem tipo, std::string_view json,
                                                  const std::function<void(std::size_t)>& leido = {}) {
  constexpr std::size_t HONDURA = texto::PROFUNDIDAD_MAX - 1;
  Ventanas ventanas(json);
  std::string ventana;
  std::vector<std::string_view> partes;
  std::vector<ItemCatalogo> out, ronda;
  bool llana = false;
  while (ventanas.siguiente(ventana, HONDURA, llana)) {
    if (leido) leido(ventanas.leidos());
    std::size_t legibles = ventana.capacity();
    // Raw control characters or a bad escape in a name (which simdjson refuses) cost only
    // those characters: the window is mended once and read again.
    bool reparada = false;
    auto reparar = [&] {
      auto r = reparada ? std::optional<std::string>() : texto::reparar_textos_json(ventana);
      reparada = true;
      if (!r) return false;
      ventana = std::move(*r);
      ventana.reserve(ventana.size() + texto::RELLENO_LISTA);
      legibles = ventana.capacity();
      llana = false;
      return true;
    };
  leer_ventana:
    if (!partir_entradas(ventana, legibles, partes) && (!reparar() || !partir_entradas(ventana, legibles, partes)))
      return std::nullopt;
    ronda.clear();
    const bool bien = llenar_en_paralelo(
        ronda, partes.size(), [] { return texto::LectorLista(); },
        [&](texto::LectorLista& lector, std::size_t i, ItemCatalogo& it) {
          const std::string_view parte = partes[i];
          od::document doc;
          const std::size_t resto = legibles - static_cast<std::size_t>(parte.data() - ventana.data());
          const auto e = llana ? texto::abrir_lista(lector, parte, resto, doc)
                               : texto::abrir_entrada(lector, parte, resto, doc, HONDURA);
          if (e == simdjson::DEPTH_ERROR) return true;
          od::object o;
          return !e && !doc.get_object().get(o) && leer_entrada(o, tipo, it) != Leida::rota;
        },
        Ventanas::BLOQUE);
    if (!bien) {
      if (!reparar()) return std::nullopt;
      goto leer_ventana;
    }
    // Dropped entries left records without a section.
    const auto guardados = static_cast<std::size_t>(
        std::count_if(ronda.begin(), ronda.end(), [](const ItemCatalogo& it) { return !it.vacio(); }));
    if (const std::size_t necesarios = out.size() + guardados; out.capacity() < necesarios) {
      // Once a sixteenth of the text is read, room for what the rest promises at the rate
      // kept so far (one move for an even list); before, room grows by half.
      const std::size_t leidos = std::max<std::size_t>(ventanas.leidos(), 1);
      const std::size_t previstos =
          leidos >= json.size() / 16
              ? static_cast<std::size_t>(static_cast<double>(necesarios) * static_cast<double>(json.size()) / static_cast<double>(leidos))
              : 0;
      out.reserve(std::max({necesarios, previstos, out.capacity() + out.capacity() / 2}));
    }
    for (ItemCatalogo& it : ronda)
      if (!it.vacio()) out.push_back(std::move(it));
  }
  if (ventanas.rota()) return std::nullopt;
  return out;
}

// The same records in one On-Demand pass on this thread, each entry read where the walk
// stands, with no entry dropped for its depth.
std::optional<std::vector<ItemCatalogo>> entradas_un_paso(TipoItem tipo, std::string_view json,
                                                          std::size_t legibles, bool reparado = false) {
  TextoLista texto(json, legibles);
  texto::LectorLista lector;
  od::document doc;
  od::array a;
  auto e = texto::abrir_lista(lector, texto.texto(), texto.legibles_desde(texto.texto().data()), doc);
  if (e == simdjson::UNESCAPED_CHARS && texto.reparar())
    e = texto::abrir_lista(lector, texto.texto(), texto.legibles_desde(texto.texto().data()), doc);
  if (e || doc.get_array().get(a)) return std::nullopt;
  std::vector<ItemCatalogo> out;
  for (auto e : a) {
    od::object o;
    if (e.get_object().get(o)) continue;
    ItemCatalogo it;
    const Leida l = leer_entrada(o, tipo, it);
    if (l == Leida::rota) {
      // A bad escape in a name: the text mended once, and read again from the start.
      if (reparado || !texto.reparar()) return std::nullopt;
      return entradas_un_paso(tipo, texto.texto(), texto.legibles_desde(texto.texto().data()), true);
    }
    if (l == Leida::hecha) out.push_back(std::move(it));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The file

std::string sha256_hex(std::string_view datos) {
  unsigned char resumen[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  if (EVP_Digest(datos.data(), datos.size(), resumen, &largo, EVP_sha256(), nullptr) != 1) return {};
  return texto::hex(resumen, largo);
}

double ahora_epoch() { return plataforma::segundos_epoca(); }

// Raised when the records' reading changes what it makes of a text, so that no copy read by an
// older reading passes for a fresh one.
constexpr std::string_view VERSION_LECTURA = "kuvo-lista-1";

constexpr std::string_view FIN = "]}\n";

// Records made into lines and written per round of the cache writer, and the most bytes of
// lines a round holds (a round of records with long names would otherwise hold much of the list).
constexpr std::size_t REGISTROS_RONDA = 16384;
constexpr std::size_t BYTES_RONDA = 8u << 20;

// What huella_lista gives: 64 lowercase hex digits.
bool es_huella(std::string_view h) {
  return h.size() == 64 && h.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A read-only view of a whole file followed by zero bytes, as simdjson wants to read past
// the end. File pages come from the page cache, without a copy.
class Mapa {
 public:
  explicit Mapa(const std::filesystem::path& ruta) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      const std::size_t pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      largo_ = static_cast<std::size_t>(st.st_size);
      total_ = (largo_ + simdjson::SIMDJSON_PADDING + pagina - 1) / pagina * pagina;
      void* zona = ::mmap(nullptr, total_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (zona != MAP_FAILED) {
        if (::mmap(zona, largo_, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) != MAP_FAILED) {
          datos_ = static_cast<const char*>(zona);
        } else {
          ::munmap(zona, total_);
        }
      }
    }
    ::close(fd);
  }
  ~Mapa() {
    if (datos_) ::munmap(const_cast<char*>(datos_), total_);
  }
  Mapa(const Mapa&) = delete;
  Mapa& operator=(const Mapa&) = delete;

  std::string_view texto() const { return datos_ ? std::string_view(datos_, largo_) : std::string_view(); }

 private:
  const char* datos_ = nullptr;
  std::size_t largo_ = 0, total_ = 0;
};

// The record of a line's texts ("id", "n", "k", "icon", "cid", "ext", "r"), flag and time.
ItemCatalogo de_linea(TipoItem tipo, const std::string_view (&t)[7], bool r_num, std::int64_t add) {
  return ItemCatalogo({.tipo = tipo,
                       .id = t[0],
                       .nombre = t[1],
                       .clave = t[2],
                       .icono = t[3],
                       .categoria = t[4],
                       .extension = t[5],
                       .nota = t[6],
                       .nota_es_numero = r_num,
                       .agregado = add});
}

// A record line exactly as the writer makes most of them: no blanks, texts without escapes,
// a whole number of at most 18 digits (so it fits) and not "-0". Such a line is read here
// without a parser, to the same record; false for any other line (nothing is then kept), which
// the parser reads or refuses.
bool leer_linea_escrita(std::string_view linea, TipoItem tipo, ItemCatalogo& it) {
  // No escape and no control character anywhere (one pass the compiler does in wide steps):
  // each text then ends at its next quote.
  unsigned char menor = 0xFF, barra = 0;
  for (const char c : linea) {
    menor = std::min(menor, static_cast<unsigned char>(c));
    barra |= static_cast<unsigned char>(c == '\\');
  }
  if (menor < 0x20 || barra) return false;
  const char* p = linea.data();
  const char* const fin = p + linea.size();
  if (p == fin || *p++ != '[') return false;
  std::string_view textos[7];
  for (std::string_view& t : textos) {
    if (p == fin || *p++ != '"') return false;
    const char* const cierre = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(fin - p)));
    if (!cierre) return false;
    t = std::string_view(p, static_cast<std::size_t>(cierre - p));
    p = cierre + 1;
    if (p == fin || *p++ != ',') return false;
  }
  const std::string_view resto(p, static_cast<std::size_t>(fin - p));
  bool r_num;
  if (resto.starts_with("true,")) {
    r_num = true;
    p += 5;
  } else if (resto.starts_with("false,")) {
    r_num = false;
    p += 6;
  } else {
    return false;
  }
  const bool negativo = p != fin && *p == '-';
  p += negativo;
  const char* const cifras = p;
  std::uint64_t v = 0;
  while (p != fin && *p >= '0' && *p <= '9') v = v * 10 + static_cast<unsigned>(*p++ - '0');
  const std::size_t largo = static_cast<std::size_t>(p - cifras);
  if (largo == 0 || largo > 18 || (*cifras == '0' && (largo > 1 || negativo))) return false;
  if (p == fin || *p++ != ']' || p != fin) return false;
  if (!simdjson::validate_utf8(linea.data(), linea.size())) return false;
  it = de_linea(tipo, textos, r_num, negativo ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
  return true;
}

// One record line: ["id", "n", "k", "icon", "cid", "ext", "r", r_num, add]
bool leer_linea(dom::parser& parser, std::string_view linea, TipoItem tipo, ItemCatalogo& it) {
  if (leer_linea_escrita(linea, tipo, it)) return true;
  dom::element doc;
  dom::array a;
  std::string copia;
  // The line lies inside the mapped file, so the padding after it is readable: no copy.
  if (texto::leer_json_simd(parser, linea, doc, copia, false, true) || doc.get_array().get(a) || a.size() != 9)
    return false;
  std::string_view textos[7];
  bool r_num = false;
  std::int64_t add = 0;
  std::size_t i = 0;
  for (dom::element e : a) {
    if (i < 7) {
      if (e.get_string().get(textos[i])) return false;
    } else if (i == 7) {
      if (e.get_bool().get(r_num)) return false;
    } else if (e.get_int64().get(add)) {
      return false;
    }
    ++i;
  }
  it = de_linea(tipo, textos, r_num, add);
  return true;
}

std::string linea_de(const ItemCatalogo& it) {
  const nlohmann::json fila = {it.id(),        it.nombre(), it.clave(),          it.icono(),   it.categoria(),
                               it.extension(), it.nota(),   it.nota_es_numero(), it.agregado()};
  return fila.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The category answer on one line, when the text is one JSON value.
std::optional<std::string> una_linea(std::string_view json) {
  dom::parser parser;
  dom::element doc;
  std::string reescrito;
  if (texto::leer_json_simd(parser, json, doc, reescrito)) return std::nullopt;
  return simdjson::minify(doc);
}

}  // namespace

namespace catalogo {

std::optional<std::vector<ItemCatalogo>> items_de_xtream(std::string_view tipo, std::string_view json) {
  try {
    return entradas(tipo_de_texto(tipo), json);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::vector<ItemCatalogo>> items_de_xtream(std::string_view tipo, xtream::TextoDescargado&& json) {
  xtream::TextoDescargado texto = std::move(json);
  try {
    // Each window is copied before it is read, so the text behind it is given back at once:
    // the text and the records are not held whole together.
    return entradas(tipo_de_texto(tipo), texto.texto(), [&](std::size_t n) { texto.soltar_antes(n); });
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::vector<ItemCatalogo>> items_de_xtream_un_paso(std::string_view tipo, std::string_view json) {
  try {
    return entradas_un_paso(tipo_de_texto(tipo), json, json.size());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace catalogo

namespace cache {

std::filesystem::path archivo(const std::filesystem::path& carpeta, std::string_view servidor,
                              std::string_view usuario, std::string_view tipo) {
  if (const TipoItem t = tipo_de_texto(tipo); t != TipoItem::vivo && t != TipoItem::pelicula && t != TipoItem::serie)
    return {};
  // The length first, so that no other server and user pair gives the same bytes.
  std::string cuenta = std::to_string(servidor.size());
  cuenta.append(":").append(servidor).append(usuario);
  const std::string resumen = sha256_hex(cuenta);
  if (resumen.empty()) return {};
  return carpeta / std::string("lista_").append(tipo).append("_").append(resumen).append(".json");
}

namespace {

// Fixed chunks, so that the fingerprint does not depend on the number of cores.
constexpr std::size_t PIEZA_HUELLA = 4u << 20;

std::string huella_de_resumenes(std::size_t largo, const std::vector<std::string>& resumenes) {
  std::string todo(VERSION_LECTURA);
  todo.append(":").append(std::to_string(largo));
  for (const std::string& r : resumenes) {
    if (r.empty()) return {};
    todo.append(":").append(r);
  }
  return sha256_hex(todo);
}

}  // namespace

std::string huella_lista(std::string_view texto) {
  const std::size_t piezas = std::max<std::size_t>(1, (texto.size() + PIEZA_HUELLA - 1) / PIEZA_HUELLA);
  std::vector<std::string> resumenes(piezas);
  repartir(piezas, [&](std::size_t i) { resumenes[i] = sha256_hex(texto.substr(i * PIEZA_HUELLA, PIEZA_HUELLA)); });
  return huella_de_resumenes(texto.size(), resumenes);
}

struct HuellaEnCurso::Contexto {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Contexto() { EVP_MD_CTX_free(md); }
};

HuellaEnCurso::HuellaEnCurso() : ctx_(std::make_unique<Contexto>()) {
  fallo_ = !ctx_->md || EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1;
}

HuellaEnCurso::~HuellaEnCurso() = default;

void HuellaEnCurso::_cerrar_pieza() {
  unsigned char resumen[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  if (fallo_ || EVP_DigestFinal_ex(ctx_->md, resumen, &largo) != 1 ||
      EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1) {
    fallo_ = true;
    return;
  }
  resumenes_.push_back(texto::hex(resumen, largo));
  en_pieza_ = 0;
}

void HuellaEnCurso::agregar(std::string_view trozo) {
  total_ += trozo.size();
  while (!trozo.empty() && !fallo_) {
    if (en_pieza_ == PIEZA_HUELLA) _cerrar_pieza();
    const std::size_t n = std::min(trozo.size(), PIEZA_HUELLA - en_pieza_);
    if (EVP_DigestUpdate(ctx_->md, trozo.data(), n) != 1) fallo_ = true;
    en_pieza_ += n;
    trozo.remove_prefix(n);
  }
}

std::string HuellaEnCurso::terminar() {
  // The last chunk, also when the text is empty (one digest of nothing).
  if (en_pieza_ > 0 || resumenes_.empty()) _cerrar_pieza();
  if (fallo_) return {};
  return huella_de_resumenes(total_, resumenes_);
}

namespace {

// The shortest record line the writer can make: ["","","","","","","",true,0]. A file of
// shorter lines is damaged, and refusing them bounds what a file can make the reader
// allocate to a small multiple of its size.
constexpr std::size_t LINEA_MINIMA = 29;
constexpr std::size_t PRIMERA_RONDA = 4096;

// Record lines of the body `texto` from `pos` up to `hasta` (a line end or the end), at most
// `maximo` of them, appended to `lineas` without their commas; `pos` moves past them. False
// for a line too short to be a record, or a comma where the body does not go on (or none
// where it does).
bool partir_lineas(std::string_view texto, std::size_t& pos, std::size_t hasta, std::size_t maximo,
                   std::vector<std::string_view>& lineas) {
  for (std::size_t n = 0; pos < hasta && n < maximo; ++n) {
    std::size_t fin = texto.find('\n', pos);
    if (fin == std::string_view::npos) fin = texto.size();
    if (fin - pos < LINEA_MINIMA) return false;
    std::string_view linea = texto.substr(pos, fin - pos);
    pos = fin + 1;
    const bool coma = linea.ends_with(',');
    if (coma == (pos >= texto.size())) return false;
    if (coma) linea.remove_suffix(1);
    lineas.push_back(linea);
  }
  return true;
}

// Every record line of the body from `pos` on, found in pieces across the cores; they replace
// `lineas`. False as partir_lineas.
bool partir_en_paralelo(std::string_view texto, std::size_t pos, std::vector<std::string_view>& lineas) {
  const std::size_t resto = texto.size() - pos;
  const std::size_t piezas = catalogo::piezas_para(resto, 1u << 20);
  std::vector<std::size_t> cortes(piezas + 1, texto.size());
  cortes[0] = pos;
  for (std::size_t k = 1; k < piezas; ++k) {
    const std::size_t fin = texto.find('\n', std::max(cortes[k - 1], pos + resto / piezas * k));
    cortes[k] = fin == std::string_view::npos ? texto.size() : fin + 1;
  }
  std::vector<std::vector<std::string_view>> trozos(piezas);
  std::atomic<bool> bien{true};
  repartir(piezas, [&](std::size_t k) {
    std::size_t p = cortes[k];
    if (!partir_lineas(texto, p, cortes[k + 1], std::numeric_limits<std::size_t>::max(), trozos[k]))
      bien.store(false, std::memory_order_relaxed);
  });
  if (!bien.load()) return false;
  std::size_t total = 0;
  for (const auto& t : trozos) total += t.size();
  lineas.clear();
  lineas.reserve(total);
  for (const auto& t : trozos) lineas.insert(lineas.end(), t.begin(), t.end());
  return true;
}

std::optional<Copia> leer_copia(const std::filesystem::path& ruta, TipoItem tipo, double ahora) {
  const Mapa mapa(ruta);
  std::string_view texto = mapa.texto();
  if (!texto.ends_with(FIN)) return std::nullopt;  // also a file cut short
  texto.remove_suffix(FIN.size());

  // Head: {"ts": ..., "cats": [...], "items": [  — read as a document of its own.
  const std::size_t fin_cabeza = texto.find('\n');
  if (fin_cabeza == std::string_view::npos) return std::nullopt;
  Copia copia;
  {
    const std::string cabeza = std::string(texto.substr(0, fin_cabeza)).append("]}");
    dom::parser parser;
    dom::element doc, ts, cats, items;
    std::string copia_cabeza;
    if (::texto::leer_json_simd(parser, cabeza, doc, copia_cabeza) || doc["ts"].get(ts) || doc["cats"].get(cats) || doc["items"].get(items)) {
      return std::nullopt;
    }
    if (!es_numero(ts) || cats.type() != dom::element_type::ARRAY) return std::nullopt;
    // Copies written before the fingerprint, or with another, simply have none.
    std::string_view huella;
    if (!doc["fuente"].get(huella) && es_huella(huella)) copia.huella = huella;
    copia.guardado = double(ts);
    if (!std::isfinite(copia.guardado) || !(ahora - copia.guardado < MAX_DIAS * 86400.0)) return std::nullopt;
    copia.cats = ::texto::leer_json_o_nada(simdjson::minify(cats));
    if (!copia.cats.is_array()) return std::nullopt;
  }

  // Body: one record per line, each but the last followed by a comma. A first round of lines
  // is taken and made into records alone, so that a damaged file ends the read before room is
  // made for what follows; then the other lines are found across the cores, room is made for
  // them once, and they are made into records in rounds that grow, so that memory follows the
  // records actually read.
  std::vector<std::string_view> lineas;
  std::size_t pos = fin_cabeza + 1;
  if (!partir_lineas(texto, pos, texto.size(), PRIMERA_RONDA, lineas)) return std::nullopt;
  auto hacer = [&](std::span<const std::string_view> ronda) {
    return llenar_en_paralelo(
        copia.items, ronda.size(), [] { return dom::parser(); },
        [&](dom::parser& parser, std::size_t i, ItemCatalogo& it) { return leer_linea(parser, ronda[i], tipo, it); });
  };
  if (!hacer(lineas)) return std::nullopt;
  if (pos < texto.size()) {
    if (!partir_en_paralelo(texto, pos, lineas)) return std::nullopt;
    copia.items.reserve(copia.items.size() + lineas.size());
    for (std::size_t hechas = 0, ronda = 4 * PRIMERA_RONDA; hechas < lineas.size(); hechas += ronda, ronda *= 4) {
      if (!hacer(std::span<const std::string_view>(lineas).subspan(hechas, std::min(ronda, lineas.size() - hechas))))
        return std::nullopt;
    }
  }
  if (copia.items.empty()) return std::nullopt;
  return copia;
}

}  // namespace

std::optional<Copia> leer(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                          std::string_view tipo, double ahora) {
  const auto ruta = archivo(carpeta, servidor, usuario, tipo);
  if (ruta.empty()) return std::nullopt;
  // Out of memory or any other failure means no usable copy; nothing escapes.
  try {
    return leer_copia(ruta, tipo_de_texto(tipo), ahora);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Copia> leer(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                          std::string_view tipo) {
  return leer(carpeta, servidor, usuario, tipo, ahora_epoch());
}

void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, const std::vector<ItemCatalogo>& items, double ahora,
             std::string_view huella) {
  const auto ruta = archivo(carpeta, servidor, usuario, tipo);
  const auto cats_linea = una_linea(cats);
  if (ruta.empty() || !std::isfinite(ahora) || !cats_linea) return;

  // Lines are made on several threads, a round of blocks at a time, each round written before
  // the next is made: the file's text is never held whole beside the records.
  const std::size_t hilos = hilos_lista();
  std::vector<std::string> partes(hilos);
  auto largo_de = [&](std::size_t i) {
    const ItemCatalogo& it = items[i];
    return it.id().size() + it.nombre().size() + it.vista_clave().texto.size() + it.icono().size() + it.categoria().size() +
           it.extension().size() + it.nota().size() + 64;
  };
  // The end of the round that starts at `desde`: one record at least.
  auto fin_de_ronda = [&](std::size_t desde) {
    std::size_t hasta = desde + 1, bytes = largo_de(desde);
    while (hasta < items.size() && hasta - desde < REGISTROS_RONDA && bytes + largo_de(hasta) <= BYTES_RONDA)
      bytes += largo_de(hasta++);
    return hasta;
  };
  auto hacer_ronda = [&](std::size_t desde, std::size_t hasta) {
    repartir(hilos, [&](std::size_t h) {
      const std::size_t ini = desde + (hasta - desde) * h / hilos, fin = desde + (hasta - desde) * (h + 1) / hilos;
      std::string& parte = partes[h];
      std::size_t largo = 0;
      for (std::size_t i = ini; i < fin; ++i) largo += largo_de(i);
      parte.clear();
      parte.reserve(largo);
      for (std::size_t i = ini; i < fin; ++i) {
        parte += linea_de(items[i]);
        if (i + 1 < items.size()) parte += ',';
        parte += '\n';
      }
    });
  };
  char ts[64];
  std::snprintf(ts, sizeof ts, "%.6f", ahora);
  std::string cabeza = "{\"ts\": ";
  cabeza.append(ts);
  // Only the writer's own hex digits: nothing from outside goes into the head unchecked.
  if (es_huella(huella)) cabeza.append(", \"fuente\": \"").append(huella).append("\"");
  cabeza.append(", \"cats\": ").append(*cats_linea).append(", \"items\": [\n");

  std::error_code ec;
  std::filesystem::create_directories(carpeta, ec);
  try {
    plataforma::escribir_atomico(ruta, [&](int fd) {
      using plataforma::escribir_todo;
      bool bien = escribir_todo(fd, cabeza);
      for (std::size_t desde = 0; bien && desde < items.size();) {
        const std::size_t hasta = fin_de_ronda(desde);
        hacer_ronda(desde, hasta);
        for (const std::string& p : partes) bien = bien && escribir_todo(fd, p);
        desde = hasta;
      }
      return bien && escribir_todo(fd, FIN);
    }, {.modo = 0600});
  } catch (const std::system_error&) {
    // A list that cannot be stored is fetched again next time.
  }
}

void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, const std::vector<ItemCatalogo>& items,
             std::string_view huella) {
  guardar(carpeta, servidor, usuario, tipo, cats, items, ahora_epoch(), huella);
}

void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, std::string_view streams, double ahora) {
  if (const auto items = catalogo::items_de_xtream(tipo, streams))
    guardar(carpeta, servidor, usuario, tipo, cats, *items, ahora, huella_lista(streams));
}

void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, std::string_view streams) {
  guardar(carpeta, servidor, usuario, tipo, cats, streams, ahora_epoch());
}

double guardado_en(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                   std::string_view tipo) {
  const auto ruta = archivo(carpeta, servidor, usuario, tipo);
  struct stat st {};
  if (ruta.empty() || ::stat(ruta.c_str(), &st) != 0) return 0;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

}  // namespace cache
