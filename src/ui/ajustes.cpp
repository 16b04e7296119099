#include "ui/ajustes.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "servicio/ventana/acerca.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/hora_chile.h"
#include "kuvo/ventana/mascota.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "reproduccion/ventana/supervision.h"
#include "servicio/ventana/actualizacion.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/ajustes_tabla.h"
#include "ui/barra_scroll.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"
#include "ui/titulo.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using tk::Obj;

namespace {

constexpr int ESPERA_REARMAR_MS = 150;

bool existe(const std::string& w) {
  try {
    return !w.empty() && tk::existe(w);
  } catch (const tk::Error&) {
    return false;
  }
}

// What a page of the window shows: its heading, each row's title, detail and buttons.
std::string lo_que_muestra(const std::vector<ajustes::FilaAjuste>& tabla, const ajustes::Vista& v) {
  std::string r = v.encabezado;
  for (std::size_t n : v.filas) {
    const ajustes::FilaAjuste& f = tabla[n];
    r += '\0' + f.titulo + '\0' + ajustes::detalle_mostrado(f, v.busqueda);
    for (const ajustes::BotonAjuste& b : f.botones) r += '\0' + b.texto + (b.peligro ? "!" : "");
  }
  return r;
}

}  // namespace

// One opening: its widgets, its choice and its callbacks, gone with the window.
struct Ajustes::Abierta {
  std::string top, izq, marco, cv, der, entrada, var;
  std::string cat;
  int ancho = 0;                   // the window's width
  std::optional<std::string> kb;   // the rail entry that takes the focus at the next rebuild
  std::string volver;              // where the keyboard goes back when the window is closed
  std::string abridor;             // the row button a window above gives the keyboard back to
  std::string mostrado;            // what the last rebuild put on the page (lo_que_muestra)
  tk::Dueno d;                     // the window's bindings, the trace and the rebuild timer
  std::unique_ptr<tk::Dueno> d_armar = std::make_unique<tk::Dueno>();  // the last rebuild's
  tk::Temporizador rearmar;
};

Ajustes::Ajustes(App& app) : app_(app) {
  // The profile row names the profile in use: a switch made from the open window shows in it.
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { refrescar(); });
  app.eventos().ajuste_cambiado_fuera.escuchar([this] { repintar(); });
  // The sync row follows the exchanges while the window is open.
  app.eventos().sync_cambiado.escuchar([this] { refrescar(); });
}

Ajustes::~Ajustes() {
  if (ab_) {
    ab_->rearmar.cancelar();
    tk::llamar_si_vive({"unset", "-nocomplain", Obj(ab_->var)});
  }
}

std::string Ajustes::ventana() const { return ab_ && existe(ab_->top) ? ab_->top : std::string(); }
std::string Ajustes::buscador() const { return ventana().empty() ? std::string() : ab_->entrada; }
std::string Ajustes::categoria() const { return ventana().empty() ? std::string() : ab_->cat; }

void Ajustes::alternar() {
  app_.emergentes()->alternar_emergente("ajustes", [this] { ventana_ajustes(); });
}

std::string Ajustes::ventana_ajustes(std::optional<std::string> cat) {
  auto& C = app::C;
  auto& F = app::F;
  auto& em = *app_.emergentes();
  em.cerrar_emergente("ajustes");
  auto ab = std::make_shared<Abierta>();
  ab_ = ab;
  // The main window's last focus, even when a menu holds the keyboard now.
  // No focus history: the window gives the keyboard back to the main window.
  if (auto r = tk::llamar_si_vive({"focus", "-lastfor", "."})) ab->volver = r->str();
  const std::string top = ".ajustes" + std::to_string(++serie_);
  ab->top = top;
  tk::llamar({"toplevel", Obj(top), "-background", Obj(C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["line"]), "-highlightcolor", Obj(C["line"])});
  tk::llamar({"wm", "withdraw", Obj(top)});
  em.emergente()["ajustes"] = top;
  ui::titular(ab->d, top, "Ajustes · Kuvo TV");
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "resizable", Obj(top), 0, 0});
  em.quitar_marco(top);
  tk::llamar_si_vive({"wm", "attributes", Obj(top), "-topmost", 1});
  const app::Area area = em.area_app();
  const auto [w, h] = ajustes::tamano(area.ancho(), area.alto(), app::dp(900), app::dp(620));
  ab->ancho = w;
  ab->cat = ajustes::categoria_inicial(cat ? std::optional<std::string_view>(*cat) : std::nullopt);

  // Header: title, close mark, search box.
  const std::string cab = top + ".cab";
  tk::llamar({"frame", Obj(cab), "-background", Obj(C["bg3"]), "-height", app::dp(44)});
  tk::llamar({"pack", Obj(cab), "-side", "top", "-fill", "x"});
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  tk::llamar({"label", Obj(cab + ".t"), "-text", "AJUSTES", "-font", Obj(F["bold"]), "-foreground", Obj(C["blanco"]),
              "-background", Obj(C["bg3"])});
  tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
  auto x = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]), "-background",
                                  Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(x->ruta()), "-side", "right", "-padx", 12});
  ab->d.enlazar(x->ruta(), "<Button-1>", [this](const tk::Evento&) { _cerrar(); });
  const std::string caja = cab + ".b";
  tk::llamar({"frame", Obj(caja), "-background", Obj(C["bg"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["line"]), "-highlightcolor", Obj(C["line"])});
  tk::llamar({"pack", Obj(caja), "-side", "right", "-padx", 8, "-pady", 7});
  tk::llamar({"label", Obj(caja + ".i"), "-text", Obj(app::ic("search")), "-font", Obj(F["icon"]), "-foreground",
              Obj(C["t2"]), "-background", Obj(C["bg"])});
  tk::llamar({"pack", Obj(caja + ".i"), "-side", "left", "-padx", Obj::lista({8, 4})});
  ab->var = "::kuvo_ajustes_q" + std::to_string(serie_);
  tk::llamar({"set", Obj(ab->var), ""});
  ab->entrada = caja + ".e";
  tk::llamar({"entry", Obj(ab->entrada), "-textvariable", Obj(ab->var), "-font", Obj(F["ui"]), "-foreground",
              Obj(C["blanco"]), "-insertbackground", Obj(C["blanco"]), "-background", Obj(C["bg"]), "-relief", "flat",
              "-borderwidth", 0, "-highlightthickness", 0, "-width", 26});
  tk::llamar({"pack", Obj(ab->entrada), "-side", "left", "-ipady", 3, "-padx", Obj::lista({0, 8})});

  // Body: the rail and the scrolling rows.
  const std::string cuerpo = top + ".cuerpo";
  tk::llamar({"frame", Obj(cuerpo), "-background", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(cuerpo), "-fill", "both", "-expand", 1});
  ab->izq = cuerpo + ".izq";
  tk::llamar({"frame", Obj(ab->izq), "-background", Obj(C["rail"]), "-width", app::dp(230)});
  tk::llamar({"pack", Obj(ab->izq), "-side", "left", "-fill", "y"});
  tk::llamar({"pack", "propagate", Obj(ab->izq), 0});
  ab->marco = cuerpo + ".marco";
  tk::llamar({"frame", Obj(ab->marco), "-background", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(ab->marco), "-side", "left", "-fill", "both", "-expand", 1, "-padx", Obj::lista({18, 4}),
              "-pady", 14});
  ab->cv = ab->marco + ".cv";
  tk::llamar({"canvas", Obj(ab->cv), "-background", Obj(C["bg2"]), "-highlightthickness", 0, "-borderwidth", 0,
              "-yscrollincrement", app::dp(40)});
  tk::llamar({"pack", Obj(ab->cv), "-fill", "both", "-expand", 1});
  auto sb = ui::BarraScroll::crear(ab->marco, ui::BarraScroll::yview_de(ab->cv), C["bg2"]);
  tk::llamar({Obj(ab->cv), "configure", "-yscrollcommand", sb->script_set()});
  sb->vincular(ab->cv);
  ab->der = ab->cv + ".der";
  tk::llamar({"frame", Obj(ab->der), "-background", Obj(C["bg2"])});
  tk::llamar({Obj(ab->cv), "create", "window", 0, 0, "-window", Obj(ab->der), "-anchor", "nw", "-tags", "der"});
  ab->d.enlazar(ab->der, "<Configure>", [cv = ab->cv](const tk::Evento&) {
    tk::llamar({Obj(cv), "configure", "-scrollregion", tk::llamar({Obj(cv), "bbox", "all"})});
  });
  ab->d.enlazar(ab->cv, "<Configure>", [cv = ab->cv](const tk::Evento& e) {
    tk::llamar({Obj(cv), "itemconfigure", "der", "-width", std::max(1, e.w - 16)});
  });

  // The wheel reaches the window's own binding after each widget's; only the rows scroll.
  std::weak_ptr<Abierta> debil = ab;
  ab->d.enlazar_rueda(top, [debil](const tk::Evento& e) {
    e.cortar = true;
    auto ab = debil.lock();
    if (!ab) return;
    const auto debajo = tk::llamar_si_vive({"winfo", "containing", e.X, e.Y});
    const std::string w = debajo ? debajo->str() : std::string();
    if (w.empty() || !tk::dentro_de(w, ab->marco)) return;
    const long n = ui::pasos_de(e, "ajustes");
    if (n != 0) tk::llamar({Obj(ab->cv), "yview", "scroll", static_cast<int>(-n), "units"});
  });
  // The variable and the pending rebuild go with the window.
  ab->d.enlazar(top, "<Destroy>", [debil](const tk::Evento& e) {
    auto ab = debil.lock();
    if (!ab || e.W != ab->top) return;
    ab->rearmar.cancelar();
    tk::llamar_si_vive({"unset", "-nocomplain", Obj(ab->var)});
  });
  tk::llamar({"trace", "add", "variable", Obj(ab->var), "write", ab->d.script_args([this, debil](const std::vector<Obj>&) {
                if (auto ab = debil.lock(); ab && ab == ab_ && existe(ab->top)) _armar();
                return Obj();
              })});
  _armar();
  tk::llamar({"wm", "geometry", Obj(top), Obj(std::to_string(w) + "x" + std::to_string(h))});
  em.centrar_en_app(top, w, h);
  tk::llamar({"wm", "deiconify", Obj(top)});
  // In front with the keyboard once on screen, and again whenever the main window comes over
  // it. Opened afresh, the keyboard is in the search box: typing finds a setting at once.
  try {
    tk::llamar({"raise", Obj(top)});
    tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  } catch (const tk::Error&) {
    // A window manager that refuses: the window stays where it is.
  }
  em.contrato_teclado(top, {.cancelar = [this] { _cerrar(); }, .primero = lugar_pend_ ? _control_en(*lugar_pend_) : ab->entrada});
  return top;
}

void Ajustes::_armar() {
  // The update row follows the check while the window is open.
  app_.actualizacion()->al_revisar([this] { refrescar(); });
  if (!ab_ || !existe(ab_->top)) return;
  auto ab = ab_;
  auto& C = app::C;
  auto& F = app::F;
  // A focus on a rail entry or a row button is lost with its widget: a row button's comes back
  // to the same button of the same row, anything else goes to the search box.
  bool foco_perdido = false;
  // A row button: its row, caption and place among the row's buttons.
  struct EnFila {
    std::string fila, texto;
    int puesto = -1;
  };
  const auto botones_de = [](const std::string& fila) {
    std::vector<std::string> r;
    for (const auto& h : tk::llamar({"winfo", "children", Obj(fila)}).elementos())
      if (tk::llamar({h, "cget", "-takefocus"}).str() == "1") r.push_back(h.str());
    return r;
  };
  const auto en_fila = [&botones_de](const std::string& b) {
    EnFila r;
    r.fila = tk::llamar({"winfo", "parent", Obj(b)}).str();
    r.texto = tk::llamar({Obj(b), "cget", "-text"}).str();
    const auto bs = botones_de(r.fila);
    if (const auto i = std::find(bs.begin(), bs.end(), b); i != bs.end()) r.puesto = static_cast<int>(i - bs.begin());
    return r;
  };
  EnFila foco;
  // The row button that opened the window holding the keyboard now: that window gives the
  // keyboard back to the same button made again.
  std::string abridor;
  EnFila vuelta;
  // While another program holds the desktop's keyboard, the widget this window gives it back to
  // when it returns.
  bool sin_teclado = false;
  try {
    const std::string f = tk::llamar({"focus"}).str();
    std::string g = f;
    if (f.empty()) {
      const std::string l = tk::llamar({"focus", "-lastfor", Obj(ab->top)}).str();
      sin_teclado = tk::dentro_de(l, ab->izq) || tk::dentro_de(l, ab->der);
      if (sin_teclado) g = l;
    }
    foco_perdido =
        !g.empty() && (tk::dentro_de(g, ab->izq) || tk::dentro_de(g, ab->der)) && g != ab->izq && g != ab->der;
    if (foco_perdido && tk::dentro_de(g, ab->der)) foco = en_fila(g);
    if (tk::dentro_de(f, ab->top)) ab->abridor.clear();
    if (!f.empty() && !tk::dentro_de(f, ab->top)) {
      std::string l = tk::llamar({"focus", "-lastfor", Obj(ab->top)}).str();
      // Made again once already while that window is up: the button made for it then.
      if (!(tk::dentro_de(l, ab->der) && l != ab->der) && existe(ab->abridor)) l = ab->abridor;
      if (tk::dentro_de(l, ab->der) && l != ab->der) {
        abridor = l;
        vuelta = en_fila(l);
      }
    }
  } catch (const tk::Error&) {
    // The focused widget went with the rebuild: nothing to bring back.
  }
  ab->d_armar = std::make_unique<tk::Dueno>();
  tk::Dueno& d = *ab->d_armar;
  tk::destruir_hijos(ab->izq);
  tk::destruir_hijos(ab->der);
  tk::llamar({Obj(ab->cv), "yview", "moveto", 0});
  const std::string texto = tk::llamar({"set", Obj(ab->var)}).str();
  const bool hay_busqueda = !ajustes::norm(std::string(texto::recortar(texto))).empty();

  // The rail.
  std::string foco_rail;
  std::vector<std::string> entradas;
  std::size_t mostrada = 0;
  int i = 0;
  for (std::string_view c : ajustes::CATEGORIAS) {
    const std::string cat(c);
    const bool marcada = cat == ab->cat && !hay_busqueda;
    const std::string l = ab->izq + ".c" + std::to_string(i);
    tk::llamar({"label", Obj(l), "-text", Obj(cat), "-font", Obj(F["bold"]), "-foreground",
                Obj(marcada ? C["sobre"] : C["blanco"]), "-background", Obj(marcada ? C["rojo"] : C["rail"]),
                "-anchor", "w", "-padx", 16, "-pady", 11, "-cursor", "hand2"});
    tk::llamar({"pack", Obj(l), "-fill", "x", "-padx", 8, "-pady", Obj::lista({i == 0 ? 8 : 2, 0})});
    d.enlazar(l, "<Button-1>", [this, cat](const tk::Evento&) {
      if (ab_) ab_->kb.reset();
      _elegir(cat);
    });
    if (!marcada) {
      d.enlazar(l, "<Enter>", [l](const tk::Evento&) { tk::llamar({Obj(l), "configure", "-background", Obj(app::C["bg2"])}); });
      d.enlazar(l, "<Leave>", [l](const tk::Evento&) { tk::llamar({Obj(l), "configure", "-background", Obj(app::C["rail"])}); });
    }
    ui::hacer_accesible(l, [this, cat] {
      if (ab_) ab_->kb = cat;
      _elegir(cat);
    });
    if (ab->kb && *ab->kb == cat) {
      ab->kb.reset();
      foco_rail = l;
    }
    if (cat == ab->cat) mostrada = entradas.size();
    entradas.push_back(l);
    ++i;
  }
  // The rail is one stop of Tab, as a list is: Tab comes in on the category shown and leaves
  // for the rows, and Up and Down go from category to category.
  for (std::size_t n = 0; n < entradas.size(); ++n) {
    tk::llamar({Obj(entradas[n]), "configure", "-takefocus", n == mostrada ? 1 : 0});
    for (const bool arriba : {true, false}) {
      // Past the first or the last, the key stays on the rail.
      std::optional<std::string> otra;
      if (arriba ? n > 0 : n + 1 < entradas.size()) otra = std::string(ajustes::CATEGORIAS[arriba ? n - 1 : n + 1]);
      d.enlazar(entradas[n], arriba ? "<Up>" : "<Down>", [this, otra](const tk::Evento& e) {
        e.cortar = true;
        if (!otra) return;
        if (ab_) ab_->kb = *otra;
        _elegir(*otra);
      });
    }
  }

  // The rows.
  const auto tabla = ajustes::filas(_estado(), _acciones());
  const auto v = ajustes::vista(tabla, ab->cat, texto);
  ab->mostrado = lo_que_muestra(tabla, v);
  tk::llamar({"label", Obj(ab->der + ".titulo"), "-text", Obj(v.encabezado), "-font", Obj(F["titulo"]), "-foreground",
              Obj(C["blanco"]), "-background", Obj(C["bg2"]), "-anchor", "w", "-justify", "left"});
  tk::llamar({"pack", Obj(ab->der + ".titulo"), "-fill", "x", "-pady", Obj::lista({0, 8})});
  // The width inside a row: the rows' own once laid out, else what the window's size leaves them.
  int ancho = 0;
  try {
    const int cv_w = tk::llamar({"winfo", "width", Obj(ab->cv)}).entero();
    ancho = cv_w > 1 ? cv_w - 16 - 28 : ab->ancho - app::dp(230) - 22 - app::dp(14) - 16 - 28;
  } catch (const tk::Error&) {
    ancho = ab->ancho - app::dp(230) - 22 - app::dp(14) - 16 - 28;
  }
  int k = 0;
  for (std::size_t n : v.filas) {
    const ajustes::FilaAjuste& fila = tabla[n];
    const std::string f = ab->der + ".f" + std::to_string(k++);
    const std::string bg3 = C["bg3"];
    tk::llamar({"frame", Obj(f), "-background", Obj(bg3), "-padx", 14, "-pady", 9});
    tk::llamar({"pack", Obj(f), "-fill", "x", "-pady", 4});
    // The buttons are made right to left, as they stand when they share the text's line.
    std::vector<std::string> botones;
    int ancho_botones = 0;
    for (auto b = fila.botones.rbegin(); b != fila.botones.rend(); ++b) {
      ui::Btn::Opciones o;
      o.font = F["small_b"];
      o.padx = 12;
      o.pady = 5;
      o.hover = C["line"];
      o.bg = b->peligro ? C["error"] : C["bg2"];
      o.fg = b->peligro ? C["sobre"] : C["blanco"];
      auto cmd = b->cmd;
      o.command = [this, cmd] {
        if (cmd) cmd();
        _tras_accion();
      };
      auto btn = ui::Btn::crear(f, b->texto, o);
      botones.push_back(btn->ruta());
      ancho_botones += tk::llamar({"winfo", "reqwidth", Obj(btn->ruta())}).entero() + 8;
      std::weak_ptr<ui::Btn> bd = btn;
      ui::hacer_accesible(btn->ruta(), [bd] {
        if (auto b = bd.lock(); b && b->command) b->command();
      });
    }
    const std::string tx = f + ".tx";
    tk::llamar({"frame", Obj(tx), "-background", Obj(bg3)});
    tk::llamar({"label", Obj(tx + ".t"), "-text", Obj(fila.titulo), "-font", Obj(F["bold"]), "-foreground",
                Obj(C["blanco"]), "-background", Obj(bg3), "-anchor", "w"});
    tk::llamar({"label", Obj(tx + ".d"), "-text", Obj(ajustes::detalle_mostrado(fila, v.busqueda)), "-font",
                Obj(F["small"]), "-foreground", Obj(C["t2"]), "-background", Obj(bg3), "-anchor", "w", "-justify",
                "left", "-wraplength", app::dp(460)});
    tk::llamar({"pack", Obj(tx + ".t"), "-anchor", "w"});
    tk::llamar({"pack", Obj(tx + ".d"), "-anchor", "w"});
    const int ancho_texto = std::max(tk::llamar({"winfo", "reqwidth", Obj(tx + ".t")}).entero(),
                                     tk::llamar({"winfo", "reqwidth", Obj(tx + ".d")}).entero());
    if (ancho_botones + ancho_texto <= ancho) {
      // One line: the buttons first, so that the text column takes what they leave.
      for (const auto& b : botones) tk::llamar({"pack", Obj(b), "-side", "right", "-padx", Obj::lista({8, 0})});
      tk::llamar({"pack", Obj(tx), "-side", "left", "-fill", "x", "-expand", 1});
      // Tab follows the stacking order: left to right, as they read.
      for (auto b = botones.rbegin(); b != botones.rend(); ++b) tk::llamar({"raise", Obj(*b)});
      continue;
    }
    // Too many for one line beside the text: the text whole on top, the buttons on lines of
    // their own under it, to the right, as many a line as fit.
    tk::llamar({"pack", Obj(tx), "-side", "top", "-fill", "x"});
    std::vector<std::vector<std::string>> lineas(1);
    int ocupado = 0;
    for (auto b = botones.rbegin(); b != botones.rend(); ++b) {
      const int bw = tk::llamar({"winfo", "reqwidth", Obj(*b)}).entero() + 8;
      if (!lineas.back().empty() && ocupado + bw > ancho) {
        lineas.emplace_back();
        ocupado = 0;
      }
      lineas.back().push_back(*b);
      ocupado += bw;
    }
    for (std::size_t l = 0; l < lineas.size(); ++l) {
      const std::string ln = f + ".l" + std::to_string(l);
      tk::llamar({"frame", Obj(ln), "-background", Obj(bg3)});
      tk::llamar({"pack", Obj(ln), "-side", "top", "-anchor", "e", "-pady", Obj::lista({6, 0})});
      for (const auto& b : lineas[l]) {
        tk::llamar({"pack", Obj(b), "-in", Obj(ln), "-side", "left", "-padx", Obj::lista({8, 0})});
      }
    }
    // Made before their lines, the buttons would lie under them; raised left to right, Tab
    // reaches them as they read.
    for (auto b = botones.rbegin(); b != botones.rend(); ++b) tk::llamar({"raise", Obj(*b)});
  }
  // The row's button showing the same text; when its text changed ("Poner PIN…" once a PIN is
  // set), the one in the same place; else its first one.
  const auto mismo_boton = [&botones_de](const EnFila& l) {
    std::string boton;
    if (l.fila.empty() || !existe(l.fila)) return boton;
    const auto bs = botones_de(l.fila);
    for (const std::string& h : bs)
      if (tk::llamar({Obj(h), "cget", "-text"}).str() == l.texto) boton = h;
    if (boton.empty() && l.puesto >= 0 && l.puesto < static_cast<int>(bs.size())) boton = bs[l.puesto];
    if (boton.empty() && !bs.empty()) boton = bs.front();
    return boton;
  };
  try {
    const std::string boton = mismo_boton(foco);
    const std::string destino = !foco_rail.empty() ? foco_rail : boton;
    if (!destino.empty()) {
      // A widget not yet mapped would take the focus only once it shows, and a rebuild before
      // then would find the keyboard on the bare window: laid out first.
      if (!tk::llamar({"winfo", "ismapped", Obj(destino)}).booleano()) tk::actualizar(true);
      // Without the desktop's keyboard, Tk keeps it as the window's widget for when it returns.
      tk::llamar({"focus", Obj(destino)});
      // The widget made again is the window's place for the keyboard: the bare window's own
      // focus, which Tk gives it when the old widget dies, comes back here, not to the search box.
      // Handed over only while the program has the keyboard: it would take it from the other one.
      if (foco_perdido && !sin_teclado) app_.emergentes()->dar_teclado(ab->top, destino);
    } else if (foco_perdido) {
      tk::llamar({"focus", Obj(ab->entrada)});
    }
    if (!abridor.empty())
      if (const std::string nuevo = mismo_boton(vuelta); !nuevo.empty()) {
        // Laid out now: the window above may close before the next idle moment.
        tk::actualizar(true);
        app_.emergentes()->vuelta_rehecha(abridor, nuevo);
        ab->abridor = nuevo;
      }
  } catch (const tk::Error&) {
    // The widget went with the rebuild: the window keeps the keyboard.
  }
}

Ajustes::Lugar Ajustes::lugar() const {
  Lugar l;
  if (ventana().empty()) return l;
  l.cat = ab_->cat;
  try {
    const std::string f = tk::llamar({"focus"}).str();
    if (f.empty() || !tk::dentro_de(f, ab_->top)) return l;
    l.teclado = true;
    l.ruta = f.substr(ab_->top.size());
    if (tk::llamar({"winfo", "class", Obj(f)}).str() == "Label") l.texto = tk::llamar({Obj(f), "cget", "-text"}).str();
    const std::string fila = tk::llamar({"winfo", "parent", Obj(f)}).str();
    if (tk::dentro_de(f, ab_->der) && existe(fila + ".tx.t"))
      l.fila = tk::llamar({Obj(fila + ".tx.t"), "cget", "-text"}).str();
  } catch (const tk::Error&) {
    // The focused widget went meanwhile: the window takes the keyboard as when opened.
  }
  return l;
}

std::string Ajustes::volver_a(const Lugar& l) {
  lugar_pend_ = l;
  std::string top;
  try {
    top = ventana_ajustes(l.cat);
  } catch (...) {
    lugar_pend_.reset();
    throw;
  }
  lugar_pend_.reset();
  return top;
}

std::string Ajustes::_control_en(const Lugar& l) const {
  if (!l.teclado || !ab_) return {};
  try {
    // A row's button: the same caption in the row of the same title.
    if (!l.fila.empty())
      for (const auto& f : tk::llamar({"winfo", "children", Obj(ab_->der)}).elementos()) {
        if (!existe(f.str() + ".tx.t") || tk::llamar({f.str() + ".tx.t", "cget", "-text"}).str() != l.fila) continue;
        for (const auto& h : tk::llamar({"winfo", "children", f}).elementos())
          if (tk::llamar({h, "cget", "-takefocus"}).str() == "1" && tk::llamar({h, "cget", "-text"}).str() == l.texto)
            return h.str();
      }
    // Anything else built the same way each time: the same place in the new window.
    const std::string w = ab_->top + l.ruta;
    if (existe(w) && (l.texto.empty() || (tk::llamar({"winfo", "class", Obj(w)}).str() == "Label" &&
                                          tk::llamar({Obj(w), "cget", "-text"}).str() == l.texto)))
      return w;
  } catch (const tk::Error&) {
    // A row went while it was read: the window's first stop takes the keyboard.
  }
  return ab_->entrada;
}

void Ajustes::_elegir(const std::string& cat) {
  if (!ab_ || !existe(ab_->top)) return;
  ab_->cat = cat;
  if (!tk::llamar({"set", Obj(ab_->var)}).str().empty())
    tk::llamar({"set", Obj(ab_->var), ""});  // the trace rebuilds
  else
    _armar();
}

void Ajustes::refrescar() {
  if (ab_ && existe(ab_->top) && _cambio_lo_mostrado()) _armar();
}

// A rebuild destroys every row under the pointer: a click pressed meanwhile is lost, and one
// that changes nothing on the page is not worth it.
bool Ajustes::_cambio_lo_mostrado() {
  const std::string texto = tk::llamar({"set", Obj(ab_->var)}).str();
  const auto tabla = ajustes::filas(_estado(), _acciones());
  return lo_que_muestra(tabla, ajustes::vista(tabla, ab_->cat, texto)) != ab_->mostrado;
}

void Ajustes::_tras_accion() {
  auto ab = ab_;
  if (!ab || !existe(ab->top)) return;
  std::weak_ptr<Abierta> debil = ab;
  ab->rearmar.cancelar();
  // Waits for: what the row's action started (a window it opened, a switch it turned) before
  // the rows are read and made again, the keyboard back on the row's button.
  ab->rearmar = ab->d.despues(ESPERA_REARMAR_MS, [this, debil] {
    if (auto ab = debil.lock(); ab && ab == ab_ && existe(ab->top)) _armar();
  });
}

void Ajustes::repintar() {
  if (ab_ && existe(ab_->top) && _cambio_lo_mostrado()) _armar();
}

void Ajustes::_cerrar() {
  if (!ab_) return;
  const std::string top = ab_->top, volver = ab_->volver;
  if (existe(top)) tk::llamar({"destroy", Obj(top)});
  tk::llamar_si_vive({"focus", "-force", Obj(existe(volver) ? volver : std::string("."))});
}

ajustes::Estado Ajustes::_estado() const {
  ajustes::Estado e;
  e.cfg = app_.cfg();
  e.conectado = app_.sesion()->conectado();
  e.usuario = app_.cuenta().user();
  const perfiles::RegistroPerfil p = app_.perfiles()->perfil();
  e.perfil = p.nombre;
  e.infantil = p.infantil;
  e.parental = app_.perfiles()->adultos_ocultos();
  e.sync_estado = app_.memoria()->estado_sync();
  Memoria* m = app_.memoria();
  for (const auto& b : m->botones_sync()) {
    const catalogo::AccionSync accion = b.accion;
    e.botones_sync.push_back({b.texto, [m, accion] { m->pulsar_sync(accion); }, b.aviso});
  }
  e.tema = app_.tema();
  e.tema_pendiente = app_.tema_pendiente();
  e.tema_espera_ventana = app_.tema_espera_ventana();
  if (const auto& act = app_.actualizacion()->pendiente()) e.version_nueva = act->version;
  e.revision_fallida = app_.actualizacion()->revision_fallida();
  e.revisando = app_.actualizacion()->revisando();
  if (const auto t = app_.actualizacion()->revisada()) e.revisada_a = hora_chile::hhmm(*t);
  e.kuvo_deportes = app_.mascota()->texto_deportes();
  e.kuvo_cuando = app_.mascota()->texto_cuando();
  return e;
}

ajustes::Acciones Ajustes::_acciones() {
  App& a = app_;
  ajustes::Acciones r;
  r.info_cuenta = [&a] { a.acerca()->info_cuenta(); };
  r.perfiles = [&a] { a.perfiles()->ventana_perfiles(); };
  r.recargar = [&a] { a.sesion()->recargar(); };
  // The settings step aside: the sign-in page they send the user to takes the keyboard.
  r.cambiar_cuenta = [this] {
    _cerrar();
    app_.navegacion()->ir(Seccion::conexion);
  };
  r.cerrar_sesion = [this] { _cerrar_sesion(); };
  r.elegir_tema = [&a] { a.elegir_tema(); };
  r.alternar_anim = [this] { _alternar_anim(); };
  r.alternar_sonidos = [this] { _alternar_sonidos(); };
  r.cambiar_modo_inicio = [this](const std::string& m) { _cambiar_modo_inicio(m); };
  r.mis_deportes = [&a] { a.perfiles()->elegir_mis_deportes(); };
  r.recordatorios = [&a] { a.recordatorios()->ventana_recordatorios(); };
  r.alternar_aviso_cerrado = [&a] { a.recordatorios()->alternar_aviso_cerrado(); };
  r.alternar_aviso_diario = [&a] { a.recordatorios()->alternar_aviso_diario(); };
  r.alternar_kuvo = [&a] { a.mascota()->alternar_otros_partidos(); };
  r.elegir_kuvo_deportes = [&a] { a.mascota()->elegir_deportes(); };
  r.elegir_kuvo_cuando = [&a] { a.mascota()->elegir_cuando(); };
  r.alternar_parental = [&a] { a.perfiles()->alternar_control_parental(); };
  r.cambiar_pin = [&a] { a.perfiles()->cambiar_pin(); };
  r.borrar_historial = [&a] { a.memoria()->borrar_historial(); };
  r.alternar_agrupar = [this] { _alternar_agrupar(); };
  r.alternar_sigues = [&a] { a.supervision()->alternar_pregunta_sigues(); };
  r.actualizar = [&a] { a.actualizacion()->abrir_pendiente(); };
  r.alternar_reportes = [this] { _alternar_reportes(); };
  r.acerca_de = [&a] { a.acerca()->acerca_de(); };
  r.licencias = [&a] { a.acerca()->licencias_terceros(); };
  r.privacidad = [&a] { a.acerca()->politica_privacidad(); };
  return r;
}

// Signing out here forgets the saved session on this PC, as the row says: it asks first, and
// the next start shows the sign-in page.
void Ajustes::_cerrar_sesion() {
  if (!app_.popup_modal("CERRAR SESIÓN",
                        "Se cierra tu sesión y se borra la sesión guardada en este PC. Para volver tendrás que "
                        "escribir tu usuario y contraseña.",
                        TipoDialogo::pregunta, 240, "Cerrar sesión", "Cancelar"))
    return;
  app_.olvidar_cuenta();
  app_.sesion()->cerrar_sesion();
  // Its rows are those of the closed session: the sign-in page is what the user sees next.
  _cerrar();
}

// ---------------------------------------------------------------------------------------------
// The switches

void Ajustes::_alternar_reportes() {
  const bool nuevo = !app::json_verdadero(app_.cfg()->get("reportes_auto", false));
  app_.cfg()->set("reportes_auto", nuevo);
  app_.guardar_config();
  app_.estado(nuevo ? "Los reportes de errores se enviarán solos (anónimos)."
                    : "Te preguntaremos antes de enviar un reporte de error.");
}

void Ajustes::_alternar_agrupar() {
  app_.cfg()->set("agrupar_senales", !app::json_verdadero(app_.cfg()->get("agrupar_senales", true)));
  app_.guardar_config();
  app_.eventos().agrupacion_cambiada.avisar();
}

void Ajustes::_cambiar_modo_inicio(const std::string& modo) {
  app_.cfg()->set("modo_inicio", modo);
  app_.guardar_config();
  // The stored mode stays even when the repaint fails.
  try {
    app_.eventos().modo_inicio_cambiado.avisar();
  } catch (...) {
    app_.log_exc();
  }
}

void Ajustes::_alternar_anim() {
  app_.cfg()->set("anim_tema", !app::json_verdadero(app_.cfg()->get("anim_tema", true)));
  app_.guardar_config();
  try {
    app_.eventos().animacion_cambiada.avisar();
  } catch (...) {
    app_.log_exc();
  }
}

void Ajustes::_alternar_sonidos() {
  const bool nuevo = !app::json_verdadero(app_.cfg()->get("sonidos", true));
  app_.cfg()->set("sonidos", nuevo);
  app::SONIDOS.activar(nuevo);
  app_.guardar_config();
  app::sonido();
  app_.estado(nuevo ? "Sonidos de navegación activados." : "Sonidos de navegación apagados.");
}
