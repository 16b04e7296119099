/*
 * Keeps a table from widget path to the objects tied to it. The first atar for a path creates the
 * entry and its <Destroy> binding, and later calls only append. When that event arrives,
 * al_destruir removes the entry and passes each object to irse, so atados then finds nothing
 * there.
 */
#include "ui/vida.h"

#include <unordered_map>

namespace ui {

namespace {

struct Entrada {
  std::unique_ptr<tk::Dueno> dueno;  // holds the <Destroy> binding
  std::vector<std::shared_ptr<Atado>> objetos;
};

// Never freed: objects still tied at exit must not run their destructors against Tk then.
std::unordered_map<std::string, Entrada>& tabla() {
  static auto* t = new std::unordered_map<std::string, Entrada>();
  return *t;
}

// Shared by all parents and bases, so a number is not reused: ".f.btn3" may be followed by
// ".g.lbl4".
std::uint64_t contador_ = 0;

void al_destruir(const std::string& ruta, const tk::Evento& e) {
  // A toplevel's own tag also sees its children go.
  if (e.W != ruta) return;
  auto& t = tabla();
  auto it = t.find(ruta);
  if (it == t.end()) return;
  // Moved out and erased before the drops, so that anything they run finds no entry for ruta and
  // cannot invalidate an iterator still in use.
  Entrada fuera = std::move(it->second);
  t.erase(it);
  for (auto& o : fuera.objetos) irse(*o);
  fuera.objetos.clear();
}

}  // namespace

void irse(Atado& a) {
  a.vivo_ = false;
  a.dueno_.soltar();
}

void atar(const std::string& ruta, std::shared_ptr<Atado> obj) {
  auto& t = tabla();
  auto it = t.find(ruta);
  if (it == t.end()) {
    if (!tk::existe(ruta)) return;
    Entrada e;
    e.dueno = std::make_unique<tk::Dueno>();
    e.dueno->enlazar(ruta, "<Destroy>", [ruta](const tk::Evento& ev) { al_destruir(ruta, ev); });
    it = t.emplace(ruta, std::move(e)).first;
  }
  it->second.objetos.push_back(std::move(obj));
}

// The result refers to the live list: a later atar on the same path may reallocate it, and
// destroying the widget ends it.
const std::vector<std::shared_ptr<Atado>>& atados(std::string_view ruta) {
  static const std::vector<std::shared_ptr<Atado>> vacio;
  auto& t = tabla();
  auto it = t.find(std::string(ruta));
  return it == t.end() ? vacio : it->second.objetos;
}

std::string nuevo_hijo(std::string_view padre, std::string_view base) {
  std::string r(padre);
  // The root already ends in the separator; a second dot would give "..btn3".
  if (r != ".") r += '.';
  r += base;
  r += std::to_string(++contador_);
  return r;
}

}  // namespace ui
