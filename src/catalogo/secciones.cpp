#include "catalogo/secciones.h"

#include "app/errores.h"
#include "catalogo/cache.h"
#include "catalogo/catalogo.h"
#include "catalogo/en_paralelo.h"
#include "plataforma/archivos.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace secciones {

namespace {

// The text form of a value: a text as it is, a number in decimal; "" for anything else.
std::string texto_de(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return {};
}

bool vacio_json(const Json& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_number() && v.get<double>() == 0) ||
         (v.is_string() && v.get_ref<const std::string&>().empty()) || (v.is_array() && v.empty()) ||
         (v.is_object() && v.empty());
}

const Json* miembro(const Json& o, const char* k) {
  auto it = o.find(k);
  return it == o.end() ? nullptr : &*it;
}

// The records shown and their groups by category, in server order. Lists are cut into
// pieces read on several threads (the name test of the parental filter is the costly part),
// then joined chunk by chunk, which keeps the order. `ocultas` null: no filter.
void repartir_visibles(Contenido& c, const std::unordered_set<std::string>* ocultas) {
  struct Pieza {
    std::vector<const ItemCatalogo*> items;
    std::vector<std::pair<std::string_view, std::vector<const ItemCatalogo*>>> grupos;  // first-seen order
  };
  const std::vector<ItemCatalogo>& base = *c.base;
  const std::size_t piezas = catalogo::piezas_para(base.size(), 4096);
  std::vector<Pieza> hechas(piezas);
  catalogo::repartir(piezas, [&](std::size_t p) {
    Pieza& pz = hechas[p];
    const std::size_t ini = catalogo::pieza_desde(base.size(), piezas, p);
    const std::size_t fin = catalogo::pieza_desde(base.size(), piezas, p + 1);
    pz.items.reserve(fin - ini);
    std::unordered_map<std::string_view, std::size_t> donde;
    std::vector<const ItemCatalogo*>* ultimo = nullptr;  // records of one category often come together
    std::string_view ultima;
    for (std::size_t i = ini; i < fin; ++i) {
      const ItemCatalogo& it = base[i];
      if (ocultas && (ocultas->count(std::string(it.categoria())) || catalogo::es_adulto(std::string(it.nombre())))) continue;
      pz.items.push_back(&it);
      if (!ultimo || it.categoria() != ultima) {
        const auto [d, nueva] = donde.try_emplace(it.categoria(), pz.grupos.size());
        if (nueva) pz.grupos.emplace_back(it.categoria(), std::vector<const ItemCatalogo*>{});
        ultimo = &pz.grupos[d->second].second;
        ultima = it.categoria();
      }
      ultimo->push_back(&it);
    }
  });
  std::size_t total = 0;
  for (const Pieza& pz : hechas) total += pz.items.size();
  c.items.reserve(total);
  for (Pieza& pz : hechas) {
    c.items.insert(c.items.end(), pz.items.begin(), pz.items.end());
    for (auto& [cid, lista] : pz.grupos) {
      auto& g = c.por_cat[std::string(cid)];
      if (g.empty()) g = std::move(lista);
      else g.insert(g.end(), lista.begin(), lista.end());
    }
  }
}

}  // namespace

const Publicado& vacio() {
  static const Publicado v = [] {
    auto c = std::make_shared<Contenido>();
    c->base = std::make_shared<const std::vector<ItemCatalogo>>();
    return Publicado(std::move(c));
  }();
  return v;
}

std::uint64_t nueva_version() {
  static std::atomic<std::uint64_t> n{0};
  return ++n;
}

Procesado procesar(const Json& cats, ListaItems items, bool parental) {
  Procesado r;
  auto c = std::make_shared<Contenido>();
  c->base = items ? std::move(items) : vacio()->base;
  c->version = nueva_version();
  std::unordered_set<std::string> ocultas;
  if (parental) {
    if (!cats.is_array()) {
      r.filtro_ciego = true;
    } else {
      for (const auto& e : cats) {
        if (!e.is_object()) continue;
        const Json* nombre = miembro(e, "category_name");
        if (nombre && catalogo::es_adulto(texto_de(*nombre))) {
          if (const Json* id = miembro(e, "category_id")) ocultas.insert(texto_de(*id));
        }
      }
    }
  }
  if (!r.filtro_ciego) repartir_visibles(*c, parental ? &ocultas : nullptr);
  if (cats.is_array()) {
    for (const auto& e : cats) {
      if (!e.is_object()) continue;
      const Json* idj = miembro(e, "category_id");
      if (!idj) continue;
      std::string id = texto_de(*idj);
      if (ocultas.count(id)) continue;
      const Json* nj = miembro(e, "category_name");
      std::string n = nj && !vacio_json(*nj) ? texto_de(*nj) : std::string("Sin nombre");
      if (n.empty()) n = "Sin nombre";
      r.nombres.emplace_back(id, n);
      auto g = c->por_cat.find(id);
      if (g != c->por_cat.end() && !g->second.empty()) c->cats.push_back({id, n, g->second.size()});
    }
  }
  r.contenido = std::move(c);
  return r;
}

Carga decidir_carga(const EstadoSeccion& e, bool hay_copia) {
  if (e.cargado || e.cargando) return Carga::nada;
  return hay_copia ? Carga::desde_cache : Carga::descargar;
}

Json leer_categorias(std::string& cats_txt) {
  // Names in Latin-1 are common on real panels: read each such byte as Latin-1.
  if (!texto::utf8_valido(cats_txt)) cats_txt = texto::reparar_utf8_latin1(cats_txt);
  // A bad escape or a raw control character in one name costs that name's characters, not the
  // categories; the text kept for the copy is the mended one.
  Json cats = texto::leer_json_o_nada(cats_txt);
  if (!cats.is_discarded()) {
    if (auto reparado = texto::reparar_textos_json(cats_txt)) cats_txt = std::move(*reparado);
  }
  return cats;
}

namespace {

// An entry answer set aside in an unnamed file as it arrives, fingerprinted on the way as the
// list is read (without its byte-order mark): an answer like the one before is never held.
class Aparte : public xtream::DestinoLista {
 public:
  explicit Aparte(const std::filesystem::path& carpeta)
      : fd_(::open(carpeta.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)) {}
  ~Aparte() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Aparte(const Aparte&) = delete;
  Aparte& operator=(const Aparte&) = delete;

  bool abierto() const { return fd_ >= 0; }

  void empezar(std::optional<std::size_t>) override {}
  void agregar(std::string_view trozo) override {
    if (cabeza_.size() < BOM.size()) {
      const std::size_t n = std::min(trozo.size(), BOM.size() - cabeza_.size());
      cabeza_.append(trozo.substr(0, n));
      trozo.remove_prefix(n);
      if (cabeza_.size() < BOM.size()) return;
      if (cabeza_ != BOM) _poner(cabeza_);
    }
    _poner(trozo);
  }

  std::string huella() {
    // An answer shorter than the mark is all in its first bytes.
    if (cabeza_.size() < BOM.size()) _poner(cabeza_);
    return huella_.terminar();
  }

  // The answer read back from the file; nothing when it could not be written or read whole.
  std::optional<xtream::TextoDescargado> texto() const {
    if (!bien_) return std::nullopt;
    xtream::TextoDescargado t;
    t.reservar(largo_);
    std::string trozo(std::min<std::size_t>(largo_, 1u << 20), '\0');
    for (std::size_t hecho = 0; hecho < largo_;) {
      const ssize_t n = ::pread(fd_, trozo.data(), std::min(trozo.size(), largo_ - hecho), static_cast<off_t>(hecho));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      t.agregar(std::string_view(trozo.data(), static_cast<std::size_t>(n)), largo_);
      hecho += static_cast<std::size_t>(n);
    }
    return t;
  }

 private:
  static constexpr std::string_view BOM = "\xEF\xBB\xBF";
  void _poner(std::string_view t) {
    if (t.empty()) return;
    huella_.agregar(t);
    bien_ = bien_ && plataforma::escribir_todo(fd_, t);
    largo_ += t.size();
  }
  int fd_;
  std::string cabeza_;  // the answer's first bytes, until they show whether a mark opens it
  cache::HuellaEnCurso huella_;
  std::size_t largo_ = 0;
  bool bien_ = true;
};

}  // namespace

Respuestas bajar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta, std::string_view seccion,
                 std::string_view huella_previa, const std::filesystem::path& aparte) {
  const xtream::Acciones* a = xtream::acciones_de(seccion);
  if (!a) throw std::invalid_argument("sección desconocida");
  Respuestas r;
  r.cats_txt = cli.texto(cuenta, {{"action", std::string(a->categorias)}});
  if (std::optional<Aparte> fuera; !huella_previa.empty() && !aparte.empty() && fuera.emplace(aparte).abierto()) {
    cli.lista(cuenta, {{"action", std::string(a->items)}}, *fuera);
    r.cats = leer_categorias(r.cats_txt);
    r.huella = fuera->huella();
    r.como_previo = !r.huella.empty() && r.huella == huella_previa;
    if (!r.como_previo) {
      if (auto texto = fuera->texto()) r.items = catalogo::items_de_xtream(seccion, std::move(*texto));
    }
    return r;
  }
  xtream::TextoDescargado streams = cli.lista(cuenta, {{"action", std::string(a->items)}});
  r.cats = leer_categorias(r.cats_txt);
  r.huella = cache::huella_lista(streams.texto());
  // The usual quiet refresh: the same list as the copy shown, whose records need no twin.
  r.como_previo = !huella_previa.empty() && r.huella == huella_previa;
  if (!r.como_previo) r.items = catalogo::items_de_xtream(seccion, std::move(streams));
  return r;
}

Listas validar_descarga(Respuestas r) {
  if (r.cats.is_discarded() || !r.items) throw app::ApiError(std::string(xtream::SIN_DATOS));
  return {std::move(r.cats), std::make_shared<const std::vector<ItemCatalogo>>(std::move(*r.items))};
}

Refresco decidir_refresco(const Respuestas& r, bool mismo_usuario, const Previo& previo) {
  Refresco f;
  if (r.como_previo && previo.items && !previo.items->empty()) {
    f.guardar = mismo_usuario && !r.cats.is_discarded();
    f.procesar = f.guardar && r.cats != previo.cats;
    return f;
  }
  if (r.cats.is_discarded() || !r.items || r.items->empty() || !mismo_usuario) return f;
  f.guardar = true;
  f.procesar = !(r.cats == previo.cats && previo.items && *r.items == *previo.items);
  return f;
}

std::vector<const ItemCatalogo*> sugerencias(const PorSeccion& datos, std::string_view palabra,
                                             const std::vector<Seccion>& secs, std::size_t por_categoria) {
  std::vector<const ItemCatalogo*> r;
  for (const Seccion s : secs) {
    auto d = datos.find(s);
    if (d == datos.end()) continue;
    const Contenido& c = *d->second.lista;
    for (const FilaCategoria& f : c.cats) {
      if (texto::mayusculas(f.n).find(palabra) == std::string::npos) continue;
      auto g = c.por_cat.find(f.id);
      if (g == c.por_cat.end()) continue;
      for (std::size_t i = 0; i < g->second.size() && i < por_categoria; ++i) r.push_back(g->second[i]);
    }
  }
  return r;
}

}  // namespace secciones
