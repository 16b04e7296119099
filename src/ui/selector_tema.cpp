#include "ui/selector_tema.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "mascaras/temas.h"
#include "tk/tk.h"
#include "ui/avatares.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/rejilla.h"
#include "ui/tip.h"

#include <utility>
#include <vector>

using app::C;
using app::F;
using tk::Obj;

namespace {

std::string color_de(const temas::Tema& t, std::string_view rol) {
  for (const auto& c : t.c) {
    if (c.rol == rol) return std::string(c.valor);
  }
  return std::string(temas::ERROR);
}

}  // namespace

SelectorTema::SelectorTema(App& app) : app_(app) {}

SelectorTema::~SelectorTema() = default;

std::string SelectorTema::ventana() const { return !top_.empty() && tk::existe(top_) ? top_ : std::string(); }

std::string SelectorTema::tile(std::string_view tid) const {
  auto it = tiles_.find(tid);
  return it == tiles_.end() ? std::string() : it->second;
}

void SelectorTema::cerrar() {
  if (!ventana().empty()) tk::llamar({"destroy", Obj(top_)});
  top_.clear();
  tiles_.clear();
  // Our callbacks go with the window, even the one that is running now (it is kept alive
  // until it returns).
  dueno_.reset();
}

void SelectorTema::abrir() {
  cerrar();
  escudos_tema_.clear();
  dueno_ = std::make_unique<tk::Dueno>();
  top_ = tk::nombre_nuevo(".tema");
  tk::llamar({"toplevel", Obj(top_), "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground",
              C["line"], "-highlightcolor", C["line"]});
  tk::llamar({"wm", "withdraw", Obj(top_)});
  tk::llamar({"wm", "overrideredirect", Obj(top_), 1});

  std::vector<std::string_view> tabla;
  for (const auto& t : temas::TEMAS) tabla.push_back(t.id);
  const app::Area a = app_.emergentes()->area_app();
  rejilla_ = selector_tema::rejilla(selector_tema::agrupar(ui::GRUPOS_TEMA, tabla), a.x2 - a.x1, a.y2 - a.y1,
                                    [](double v) { return app::dp(v); });
  const selector_tema::Rejilla& r = rejilla_;

  const std::string cab = top_ + ".cab";
  tk::llamar({"frame", Obj(cab), "-height", app::dp(40), "-background", C["bg3"]});
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  tk::llamar({"pack", Obj(cab), "-side", "top", "-fill", "x"});
  tk::llamar({"label", Obj(cab + ".t"), "-text", "TEMA", "-font", F["bold"], "-foreground", C["blanco"], "-background",
              C["bg3"]});
  tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
  tk::llamar({"label", Obj(top_ + ".sub"), "-text", "Elige tu club o una serie. Se aplica al tiro.", "-font", F["small"],
              "-foreground", C["t2"], "-background", C["bg2"], "-anchor", "w"});
  tk::llamar({"pack", Obj(top_ + ".sub"), "-side", "top", "-fill", "x", "-padx", 18, "-pady", Obj::lista({12, 6})});
  // The grid is made before the button, so that Tab goes from the tiles to the way out; the
  // button is packed first, from the bottom, so that a grid taller than the window cuts the
  // tiles and never the way out.
  const std::string grid = top_ + ".grid";
  tk::llamar({"frame", Obj(grid), "-background", C["bg2"]});
  ui::Btn::Opciones o;
  o.command = [this] { cerrar(); };
  o.bg = C["bg3"];
  o.hover = C["line"];
  o.fg = C["blanco"];
  o.font = F["bold"];
  o.padx = 20;
  auto cancelar = ui::Btn::crear(top_, "Cancelar", std::move(o));
  tk::llamar({"pack", Obj(cancelar->ruta()), "-side", "bottom", "-pady", Obj::lista({0, 16})});
  ui::hacer_accesible(cancelar->ruta());
  tk::llamar({"pack", Obj(grid), "-side", "top", "-fill", "both", "-expand", 1, "-padx", 12});
  for (const auto& e : r.encabezados) {
    const std::string l = grid + ".h" + std::to_string(e.fila);
    tk::llamar({"label", Obj(l), "-text", Obj(e.texto), "-font", F["small_b"], "-foreground", C["rojo"], "-background",
                C["bg2"], "-anchor", "w"});
    tk::llamar({"grid", Obj(l), "-row", e.fila, "-column", 0, "-columnspan", r.cols, "-sticky", "w", "-padx", 8, "-pady",
                Obj::lista({8, 0})});
  }
  int k = 0;
  std::vector<ui::Casilla> casillas;
  std::size_t en_uso = 0;
  for (const auto& c : r.celdas) {
    const std::string f = _armar_tile(grid, c, k++);
    if (f.empty()) continue;
    if (c.id == app_.tema()) en_uso = casillas.size();
    casillas.push_back({f, c.fila, c.col});
  }
  // The tile in use has the keyboard first, its ring showing; the arrows go from tile to tile.
  const std::string primero = casillas.empty() ? top_ : casillas[en_uso].w;
  ui::flechas_de_rejilla(*dueno_, std::move(casillas), en_uso);

  app_.emergentes()->centrar_en_app(top_, r.ancho, r.alto);
  tk::llamar({"wm", "transient", Obj(top_), "."});
  tk::llamar({"wm", "attributes", Obj(top_), "-topmost", 1});
  tk::llamar({"wm", "deiconify", Obj(top_)});
  tk::llamar({"raise", Obj(top_)});
  tk::actualizar(true);  // mapped, so that it can take the grab
  // Escape is stopped here: the window's own Escape (clearing the search box) is not for this one.
  app_.emergentes()->contrato_teclado(top_, {.cancelar = [this] { cerrar(); }, .primero = primero});
  try {
    tk::llamar({"focus", "-force", Obj(primero)});
    tk::llamar({"grab", "set", Obj(top_)});
  } catch (const tk::Error&) {
    // Not viewable yet on a slow display: the focus and grab follow once it is mapped.
    dueno_->en_reposo([this, top = top_, primero] {
      if (ventana() != top) return;
      try {
        tk::llamar({"focus", "-force", Obj(tk::existe(primero) ? primero : top)});
        tk::llamar({"grab", "set", Obj(top)});
      } catch (const tk::Error&) {
        // The chooser is not shown yet or has gone.
      }
    });
  }
}

std::string SelectorTema::_armar_tile(const std::string& grid, const selector_tema::Celda& c, int n) {
  const temas::Tema* t = temas::buscar(c.id);
  if (!t) return {};
  const selector_tema::Rejilla& r = rejilla_;
  const bool en_uso = c.id == app_.tema();
  const std::string bg = color_de(*t, "bg2"), rojo = color_de(*t, "rojo");
  const std::string f = grid + ".t" + std::to_string(n);
  tk::llamar({"frame", Obj(f), "-background", bg, "-width", r.cw, "-height", r.ch, "-highlightthickness", 2,
              "-highlightbackground", C["line"], "-highlightcolor", C["line"], "-cursor", "hand2"});
  tk::llamar({"pack", "propagate", Obj(f), 0});
  tk::llamar({"grid", Obj(f), "-row", c.fila, "-column", c.col, "-padx", 6, "-pady", 5});
  tiles_[c.id] = f;
  std::vector<std::string> partes{f};

  const int lado = app::dp(46);
  const std::string cv = f + ".esc";
  tk::llamar({"canvas", Obj(cv), "-width", lado, "-height", lado, "-background", bg, "-highlightthickness", 0,
              "-borderwidth", 0, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(cv), "-side", "left", "-padx", Obj::lista({12, 10})});
  partes.push_back(cv);
  if (auto foto = app_.esqueleto()->avatares().img_escudo(c.id, lado, lado)) {
    escudos_tema_.push_back(foto);
    tk::llamar({Obj(cv), "create", "image", app::dp(23), app::dp(23), "-image", Obj(foto->nombre())});
  } else {
    Avatares::distintivo(cv, c.id, lado, lado);
  }
  if (en_uso) {
    const std::string ok = f + ".ok";
    tk::llamar({"label", Obj(ok), "-text", "✓", "-font", F["bold"], "-foreground", rojo, "-background", bg, "-cursor",
                "hand2"});
    tk::llamar({"pack", Obj(ok), "-side", "right", "-padx", 12});
    partes.push_back(ok);
  }
  const std::string col = f + ".col";
  tk::llamar({"frame", Obj(col), "-background", bg, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(col), "-side", "left", "-fill", "y", "-pady", 10});
  partes.push_back(col);
  const std::string nom = col + ".n";
  tk::llamar({"label", Obj(nom), "-text",
              Obj(app::recortar(selector_tema::nombre_corto(t->nombre), F["bold"], r.cw - app::dp(92))), "-font",
              F["bold"], "-foreground", color_de(*t, "blanco"), "-background", bg, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(nom), "-anchor", "w"});
  partes.push_back(nom);
  const std::string franja = col + ".franja";
  tk::llamar({"frame", Obj(franja), "-background", bg, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(franja), "-anchor", "w", "-pady", Obj::lista({6, 0})});
  partes.push_back(franja);
  int i = 0;
  for (std::string_view rol : {"rojo", "azul", "blanco"}) {
    const std::string chip = franja + ".c" + std::to_string(i++);
    tk::llamar({"frame", Obj(chip), "-background", color_de(*t, rol), "-width", app::dp(26), "-height", app::dp(6),
                "-cursor", "hand2"});
    tk::llamar({"pack", Obj(chip), "-side", "left", "-padx", Obj::lista({0, 4})});
    partes.push_back(chip);
  }
  for (const auto& p : partes) {
    dueno_->enlazar(p, "<Button-1>", [this, id = c.id](const tk::Evento&) { elegir(id); });
  }
  // The whole card is the stop, its border the ring; Return or Space chooses it. The card in use
  // is told by its check alone: a border of its own would read as a second ring.
  ui::hacer_accesible(f, [this, id = c.id] { elegir(id); });
  tk::llamar({Obj(f), "configure", "-highlightthickness", ANILLO, "-highlightbackground", C["line"]});
  return f;
}

void SelectorTema::elegir(const std::string& tid) {
  cerrar();
  // The theme on screen may be the default one with nothing stored yet: the choice is stored
  // all the same, and it drops a theme that was waiting.
  const auto guardado = app_.cfg()->get("tema", "");
  if (!guardado.is_string() || guardado.get_ref<const std::string&>() != tid) {
    app_.cfg()->set("tema", tid);
    app_.guardar_config();
    // The theme is synced with the profile: it goes out as soon as a favourite does.
    app_.eventos().eleccion_guardada.avisar();
  }
  app_.aplicar_tema(tid);
  if (app_.tema_pendiente() == tid) {
    const temas::Tema* t = temas::buscar(tid);
    app_.estado("El tema " + (t ? std::string(t->nombre) : tid) +
                (app_.tema_espera_ventana() ? " se aplicará cuando cierres la ventana abierta."
                                            : " se aplicará cuando detengas la reproducción."));
  }
  app_.eventos().ajuste_cambiado_fuera.avisar();
}
