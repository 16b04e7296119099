// Channel suggestions, the search over the live channels and the channel picker window.
#include "ui/emergentes.h"

#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "deportes/ventana/pagina_guia.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/cartelera.h"
#include "reproduccion/ventana/reproductor.h"
#include "texto/unicode.h"
#include "ui/emergentes_reglas.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using tk::Obj;

// The live section's index, with the list it was built from, which it keeps alive.
struct Emergentes::IndiceVivo {
  secciones::Publicado lista;
  std::unique_ptr<busqueda::Indice> ix;
};

namespace {

const secciones::Publicado& lista_viva(App& app) {
  auto& datos = app.navegacion()->datos();
  auto p = datos.find(Seccion::vivo);
  return p == datos.end() ? secciones::vacio() : p->second.lista;
}

}  // namespace

std::string Emergentes::_cat_de(const ItemCatalogo& it) const {
  auto p = app_.navegacion()->nombres_cat().find({Seccion::vivo, std::string(it.categoria())});
  return p == app_.navegacion()->nombres_cat().end() ? std::string() : p->second;
}

std::vector<sugerencias_canal::Sugerencia> Emergentes::sugerencias_canal(const std::set<std::string>& excluir) {
  const auto& lista = lista_viva(app_);
  sugerencias_canal::Fuentes f;
  f.vivos = &lista->items;
  f.cola_guia = app_.guia()->cola();
  const app::Json fav = app_.cfg()->get("favoritos", app::Json::array());
  const app::Json rec = app_.cfg()->get("recientes", app::Json::array());
  f.favoritos = &fav;
  f.recientes = &rec;
  f.acc = app_.memoria()->clave_cuenta();
  f.actual = app_.reproductor()->actual().get();
  f.excluir = excluir;
  return sugerencias_canal::sugerir(f);
}

std::shared_ptr<const Emergentes::IndiceVivo> Emergentes::_indice_vivo() {
  const secciones::Publicado lista = lista_viva(app_);
  if (ix_vivo_ && ix_vivo_->lista == lista) return ix_vivo_;
  auto armar = [](const secciones::Publicado& l) {
    auto r = std::make_shared<IndiceVivo>();
    r->lista = l;
    r->ix = std::make_unique<busqueda::Indice>(l->items, sugerencias_canal::clave);
    return std::shared_ptr<const IndiceVivo>(std::move(r));
  };
  // A small list is indexed at once; a large one on a worker, once per version.
  if (lista->items.size() < 2000) {
    ix_vivo_ = armar(lista);
    return ix_vivo_;
  }
  if (ix_armando_ != lista->version) {
    ix_armando_ = lista->version;
    app_.ejecutar([lista, armar] { return armar(lista); },
                  [this](std::shared_ptr<const IndiceVivo> r) {
                    if (r && ix_armando_ == r->lista->version) ix_armando_ = 0;
                    if (!r || r->lista != lista_viva(app_)) return;
                    ix_vivo_ = std::move(r);
                    // A picker that waited for the index searches now.
                    if (selector_ && selector_->esperando_indice && _existe(selector_->top)) _filtrar(selector_);
                  },
                  [this, v = lista->version](const std::string&) {
                    if (ix_armando_ == v) ix_armando_ = 0;
                  },
                  true, app::Vigia(vida_));
  }
  return nullptr;
}

std::string Emergentes::elegir_canal_ventana(std::string_view titulo, const std::vector<std::string>& excluir,
                                             std::function<void(ItemPtr)> al_elegir) {
  auto s = std::make_shared<Selector>();
  for (const auto& id : excluir)
    if (!id.empty()) s->excluir.insert(id);
  s->al_elegir = std::move(al_elegir);
  cerrar_emergente("canal");
  auto& C = app::C;
  auto& F = app::F;
  const std::string top = ".canal" + std::to_string(++serie_);
  s->top = top;
  // No keyboard contract: its search box keeps the keyboard, and its own keys (_tecla) move
  // through the rows, choose on Return and close on Escape.
  tk::llamar({"toplevel", Obj(top), "-background", Obj(C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["line"]), "-highlightcolor", Obj(C["line"])});
  emergentes_unicas_["canal"] = top;
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  try {
    tk::llamar({"wm", "transient", Obj(top), "."});
    tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  } catch (const tk::Error&) {
    // A window manager that refuses either mark: the picker still shows.
  }
  const app::Area area = area_app();
  centrar_en_app(top, app::dp(560), std::min(app::dp(560), area.alto() - 40));

  const std::string h = top + ".h";
  tk::llamar({"frame", Obj(h), "-background", Obj(C["bg3"]), "-height", app::dp(40)});
  tk::llamar({"pack", Obj(h), "-fill", "x"});
  tk::llamar({"pack", "propagate", Obj(h), 0});
  tk::llamar({"label", Obj(h + ".t"), "-text", Obj(texto::mayusculas(titulo)), "-font", Obj(F["bold"]),
              "-foreground", Obj(C["blanco"]), "-background", Obj(C["bg3"])});
  tk::llamar({"pack", Obj(h + ".t"), "-side", "left", "-padx", 15});
  auto equis = ui::Equis::crear(h, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]), "-background",
                                    Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});

  const std::string b = top + ".b";
  tk::llamar({"frame", Obj(b), "-background", Obj(C["bg"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["rojo"]), "-highlightcolor", Obj(C["rojo"])});
  tk::llamar({"pack", Obj(b), "-fill", "x", "-padx", 16, "-pady", Obj::lista({14, 6})});
  tk::llamar({"label", Obj(b + ".i"), "-text", Obj(app::ic("search")), "-font", Obj(F["icon"]), "-foreground",
              Obj(C["t2"]), "-background", Obj(C["bg"])});
  tk::llamar({"pack", Obj(b + ".i"), "-side", "left", "-padx", Obj::lista({10, 6})});
  s->var = "::kuvo_canal" + std::to_string(serie_);
  tk::llamar({"set", Obj(s->var), ""});
  s->entrada = b + ".e";
  tk::llamar({"entry", Obj(s->entrada), "-textvariable", Obj(s->var), "-font", Obj(F["ui"]), "-foreground",
              Obj(C["blanco"]), "-insertbackground", Obj(C["blanco"]), "-background", Obj(C["bg"]), "-relief", "flat",
              "-borderwidth", 0, "-highlightthickness", 0});
  tk::llamar({"pack", Obj(s->entrada), "-side", "left", "-fill", "x", "-expand", 1, "-ipady", 8});
  s->info = top + ".info";
  tk::llamar({"label", Obj(s->info), "-text", "Sugeridos · escribe para buscar en todos tus canales", "-font",
              Obj(F["small"]), "-foreground", Obj(C["t3"]), "-background", Obj(C["bg2"]), "-anchor", "w"});
  tk::llamar({"pack", Obj(s->info), "-fill", "x", "-padx", 18});
  s->lienzo = top + ".cv";
  tk::llamar({"canvas", Obj(s->lienzo), "-background", Obj(C["bg2"]), "-highlightthickness", 0, "-borderwidth", 0});
  tk::llamar({"pack", Obj(s->lienzo), "-fill", "both", "-expand", 1, "-padx", 12, "-pady", Obj::lista({6, 12})});
  s->fila_px = app::dp(46);

  auto& d = *s->d;
  std::weak_ptr<Selector> debil = s;
  // The variable goes with the window.
  d.enlazar(top, "<Destroy>", [debil](const tk::Evento& e) {
    auto s = debil.lock();
    if (!s || e.W != s->top) return;
    s->busqueda.cancelar();
    tk::llamar_si_vive({"unset", "-nocomplain", Obj(s->var)});
  });
  // Each keystroke waits a moment for the next before searching.
  tk::llamar({"trace", "add", "variable", Obj(s->var), "write", d.script_args([this, debil](const std::vector<Obj>&) {
                auto s = debil.lock();
                if (!s) return Obj();
                s->busqueda.cancelar();
                s->busqueda = s->d->despues(PAUSA_BUSQUEDA_MS, [this, debil] {
                  if (auto s = debil.lock(); s && _existe(s->top)) _filtrar(s);
                });
                return Obj();
              })});
  d.enlazar(s->entrada, "<KeyPress>", [this, debil](const tk::Evento& e) {
    if (auto s = debil.lock(); s && _tecla(s, e)) e.cortar = true;
  });
  d.enlazar(top, "<KeyPress>", [this, debil](const tk::Evento& e) {
    auto s = debil.lock();
    if (!s || e.W == s->entrada) return;
    if (_tecla(s, e)) e.cortar = true;
  });
  d.enlazar(s->lienzo, "<Configure>", [this, debil](const tk::Evento&) {
    if (auto s = debil.lock()) _pintar(s);
  });
  d.enlazar_rueda(s->lienzo, [this, debil](const tk::Evento& e) {
    auto s = debil.lock();
    if (!s) return;
    const long n = static_cast<long>(s->filas.size());
    s->sel = std::max(0L, std::min(n - 1, s->sel - ui::pasos_de(e, "buscar")));
    _pintar(s);
  });
  d.enlazar(equis->ruta(), "<Button-1>", [top](const tk::Evento&) {
    if (tk::existe(top)) tk::llamar_si_vive({"destroy", Obj(top)});
  });
  selector_ = s;
  _filtrar(s);
  // In front, the search box with the keyboard once the window is on screen, and again when
  // it is shown or given the keyboard anew.
  traer(top, s->entrada);
  return top;
}

void Emergentes::_filtrar(const std::shared_ptr<Selector>& s) {
  s->busqueda.cancelar();
  std::string txt;
  // The variable went with the picker: an empty search.
  if (auto r = tk::llamar_si_vive({"set", Obj(s->var)})) txt = std::string(texto::recortar(r->str()));
  s->filas.clear();
  s->lista = lista_viva(app_);
  s->esperando_indice = false;
  std::string info;
  if (!txt.empty()) {
    auto ix = _indice_vivo();
    if (!ix) {
      // The index of this list is on its way; the search runs when it arrives.
      s->esperando_indice = true;
      info = "Buscando…";
    } else {
      s->lista = ix->lista;
      for (const ItemCatalogo* it : sugerencias_canal::buscar(*ix->ix, txt, s->excluir))
        s->filas.emplace_back(it, _cat_de(*it));
      info = emergentes_reglas::texto_resultados(s->filas.size());
    }
  } else {
    for (auto& sg : sugerencias_canal(s->excluir)) s->filas.emplace_back(sg.it, std::move(sg.motivo));
    info = "Sugeridos · escribe para buscar en todos tus canales";
    // Typing comes next: the index is built meanwhile.
    _indice_vivo();
  }
  tk::llamar_si_vive({Obj(s->info), "configure", "-text", Obj(info)});
  s->sel = 0;
  s->top_i = 0;
  _pintar(s);
}

void Emergentes::_pintar(const std::shared_ptr<Selector>& s) {
  if (!_existe(s->lienzo)) return;
  auto& C = app::C;
  auto& F = app::F;
  const std::string& cv = s->lienzo;
  tk::llamar({Obj(cv), "delete", "all"});
  const int cw = std::max(100, tk::llamar({"winfo", "width", Obj(cv)}).entero());
  const int alto = tk::llamar({"winfo", "height", Obj(cv)}).entero();
  const long vis = std::max(1, alto / s->fila_px);
  if (s->sel < s->top_i) {
    s->top_i = s->sel;
  } else if (s->sel >= s->top_i + vis) {
    s->top_i = s->sel - vis + 1;
  }
  if (s->filas.empty()) {
    std::string txt;
    // The variable went with the picker: an empty search.
    if (auto r = tk::llamar_si_vive({"set", Obj(s->var)})) txt = std::string(texto::recortar(r->str()));
    const char* vacio = txt.empty() ? "Escribe el nombre del canal que quieres." : "No hay canales que calcen.";
    if (s->esperando_indice) vacio = "";
    tk::llamar({Obj(cv), "create", "text", cw / 2, 40, "-text", vacio, "-font", Obj(F["ui"]), "-fill", Obj(C["t3"])});
    return;
  }
  std::weak_ptr<Selector> debil = s;
  const long n = static_cast<long>(s->filas.size());
  for (long k = s->top_i, fila = 0; k < n && fila < vis; ++k, ++fila) {
    const auto& [it, nota] = s->filas[static_cast<std::size_t>(k)];
    const int y = static_cast<int>(fila) * s->fila_px;
    const std::string tag = "f" + std::to_string(k);
    const bool elegida = k == s->sel;
    // The row Return chooses is lit, as a menu's row is: the ring is the search box's, which
    // holds the keyboard.
    app::rrect(cv, 2, y + 2, cw - 2, y + s->fila_px - 4, 8,
               {"-fill", Obj(C[elegida ? "bg3" : "bg2"]), "-outline", Obj(C["line"]), "-tags", Obj(tag)});
    const std::string nombre = it ? std::string(it->nombre()) : std::string();
    std::string visible;
    if (cartelera::es_evento(nombre)) {
      visible = nombre;
      for (std::size_t p = visible.find("◘"); p != std::string::npos; p = visible.find("◘", p + 3))
        visible.replace(p, std::string("◘").size(), "•");
    } else {
      visible = cartelera::nombre_visible(nombre);
    }
    std::string segunda = cartelera::calidad(nombre);
    if (!nota.empty()) segunda = segunda.empty() ? nota : segunda + "  ·  " + nota;
    const int y_nombre = segunda.empty() ? y + s->fila_px / 2 - 1 : y + app::dp(14);
    tk::llamar({Obj(cv), "create", "text", app::dp(16), y_nombre, "-anchor", "w", "-text",
                Obj(app::recortar(visible, F["bold"], cw - 40)), "-font", Obj(F["bold"]), "-fill", Obj(C["blanco"]),
                "-tags", Obj(tag)});
    if (!segunda.empty())
      tk::llamar({Obj(cv), "create", "text", app::dp(16), y + app::dp(31), "-anchor", "w", "-text", Obj(segunda),
                  "-font", Obj(F["small"]), "-fill", Obj(C["t3"]), "-tags", Obj(tag)});
    s->d->enlazar_lienzo(cv, Obj(tag), "<Button-1>", [this, debil, k](const tk::Evento&) {
      if (auto s = debil.lock()) _elegir(s, k);
    });
    // A pointer that moves over a row selects it. Not on entering: each redraw puts new rows
    // under a still pointer, which would take the selection back from the arrow keys.
    s->d->enlazar_lienzo(cv, Obj(tag), "<Motion>", [this, debil, k](const tk::Evento&) {
      auto s = debil.lock();
      if (!s || s->sel == k) return;
      s->sel = k;
      _pintar(s);
    });
  }
}

bool Emergentes::_tecla(const std::shared_ptr<Selector>& s, const tk::Evento& e) {
  const long n = static_cast<long>(s->filas.size());
  if (e.K == "Down") {
    s->sel = std::max(0L, std::min(s->sel + 1, n - 1));
    _pintar(s);
  } else if (e.K == "Up") {
    s->sel = std::max(s->sel - 1, 0L);
    _pintar(s);
  } else if (e.K == "Return" || e.K == "KP_Enter") {
    // A search still waiting for the pause after the last keystroke runs first.
    if (s->busqueda.pendiente()) _filtrar(s);
    _elegir(s, s->sel);
  } else if (e.K == "Escape") {
    if (tk::existe(s->top)) tk::llamar_si_vive({"destroy", Obj(s->top)});
  } else {
    return false;
  }
  return true;
}

void Emergentes::_elegir(const std::shared_ptr<Selector>& s, long i) {
  if (i < 0 || i >= static_cast<long>(s->filas.size())) return;
  ItemPtr it(s->lista, s->filas[static_cast<std::size_t>(i)].first);
  auto al_elegir = s->al_elegir;
  if (tk::existe(s->top)) tk::llamar_si_vive({"destroy", Obj(s->top)});
  if (al_elegir) al_elegir(std::move(it));
}
