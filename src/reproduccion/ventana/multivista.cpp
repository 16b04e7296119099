/*
 * Shows a grid of live channels over the main window, with one player for each cell that has been
 * opened. A request passes a check of the account's maximum, then a re-read of the account, then
 * the building of the window; after that clicks, keys and menu rows end in poner, quitar, grande
 * or cerrar. vista_ holds the window open now, and a callback waiting on a cell carries a weak
 * reference to its window and the cell's gen, so one that outlives its window or its channel does
 * nothing. Opening, stopping and volume go through the playback engine's queue. A closed window is
 * hidden at once and destroyed later, when its players have reported their stop.
 */
#include "reproduccion/ventana/multivista.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/reloj.h"
#include "plataforma/ventana_forma.h"
#include "reproduccion/apertura.h"
#include "reproduccion/pip_reglas.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "tv/control_tv.h"
#include "tv/ventana/envio_tv.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <thread>
#include <utility>

using tk::Obj;
using trabajador::Resultado;

// State of one window. It is held by shared_ptr so that a late callback can keep a weak reference
// to it and tell it from a window opened afterwards. Bindings and timers of the window are
// registered through d.
struct Multivista::Vista {
  std::string top;
  std::vector<Celda> celdas;
  // An index into celdas. It may point at an empty cell, as in a new window opened without a
  // channel; pintar then marks no cell as heard.
  int audio = 0;  // estado_multi: the cell meant to be heard
  std::unique_ptr<tk::Dueno> d = std::make_unique<tk::Dueno>();
};

namespace {

// In milliseconds: 10 s between hiding a window and destroying it when some player has not
// reported its stop.
constexpr int ESPERA_CIERRE_MS = 10000;

}  // namespace

Multivista::Multivista(App& app) : app_(app) {}

// After cerrar() vista_ is already null and nothing is left to do. Otherwise the players are
// handed over first, so that no cell holds one when the window goes.
Multivista::~Multivista() {
  if (!vista_) return;
  liberar();
  vista_->d->soltar();
  if (tk::existe(vista_->top)) tk::llamar_si_vive({"destroy", Obj(vista_->top)});
}

// Both tests are needed: vista_ stays set when Tk destroys the window without going through
// cerrar().
bool Multivista::_abierta() const { return vista_ && tk::existe(vista_->top); }

// These readers answer "", 0, false or null when no window is open, so a caller need not ask
// first.
std::string Multivista::ventana() const { return _abierta() ? vista_->top : std::string(); }
int Multivista::n() const { return _abierta() ? static_cast<int>(vista_->celdas.size()) : 0; }
// Null means an empty cell or no window. With a window open, an index outside the grid makes at()
// throw.
Multivista::ItemPtr Multivista::canal(int i) const { return _abierta() ? vista_->celdas.at(static_cast<std::size_t>(i)).it : nullptr; }
bool Multivista::con_jugador(int i) const { return _abierta() && vista_->celdas.at(static_cast<std::size_t>(i)).mp != nullptr; }
int Multivista::audio() const { return _abierta() ? vista_->audio : 0; }
std::string Multivista::video(int i) const { return _abierta() ? vista_->celdas.at(static_cast<std::size_t>(i)).video : std::string(); }
std::string Multivista::nom(int i) const { return _abierta() ? vista_->celdas.at(static_cast<std::size_t>(i)).nom : std::string(); }

// ---------------------------------------------------------------------------------------------
// Opening: the stored data, the re-read, the window

void Multivista::multivista(ItemPtr primero) {
  // The stored account data decides first: an account that allows fewer than 2 connections gets
  // the explanation without any request being made.
  const int64_t maximo = pip_reglas::maximo_multivista(app_.sesion()->ui_info());
  if (maximo < 2) {
    app_.popup_modal(pip_reglas::TITULO_MULTI, pip_reglas::texto_una_conexion(), TipoDialogo::info, 230);
    return;
  }
  // The first call goes off to read the account again. Its callback comes back into this method
  // with the flag up, checks the maximum once more against the data stored by then, and falls
  // through to _abrir.
  if (!multi_verificado_) {
    _verificar(std::move(primero));
    return;
  }
  _abrir(std::move(primero));
}

// Reads the account and goes on in one of two callbacks. An answer is stored and must leave at
// least 2 connections free; a failed read does not block the opening, which then relies on the
// data already stored.
void Multivista::_verificar(ItemPtr primero) {
  // The flag is up only during this nested call, so the next opening reads the account again. The
  // catch lowers it when the opening throws; left up, it would make the next request skip the
  // read.
  auto otra_vez = [this, primero] {
    multi_verificado_ = true;
    try {
      multivista(primero);
    } catch (...) {
      multi_verificado_ = false;
      throw;
    }
    multi_verificado_ = false;
  };
  Sesion* s = app_.sesion();
  app_.ejecutar(
      [s] {
        app::Json r = s->api();
        // An answer that is not an object, or has no user_info object, becomes an empty object, so
        // the callback below can treat it like any other.
        if (!r.is_object()) return app::Json::object();
        auto u = r.find("user_info");
        if (u == r.end() || !u->is_object()) return app::Json::object();
        return *u;
      },
      [this, primero, otra_vez](app::Json ui) {
        // Stored before anything is counted, because ui_info() on the next line is what the count
        // is made from.
        app_.sesion()->anotar_conexiones(ui);
        const app::Json& info = app_.sesion()->ui_info();
        const bool puente = app_.envio_tv() && app_.envio_tv()->casa_con_puente();
        // The program's own uses are told to the rule: a current item in the main player, a
        // channel in the corner box, and the answer of casa_con_puente().
        const int propias = pip_reglas::propias(app_.reproductor()->actual() != nullptr,
                                                app_.pip() && app_.pip()->canal() != nullptr, puente);
        const auto l = pip_reglas::libres_multivista(info, pip_reglas::maximo_multivista(info), propias);
        // With 1 free connection the dialog opens and the flag is not touched; with 2 the opening
        // goes on.
        if (l.libres < 2) {
          app_.popup_modal(pip_reglas::TITULO_MULTI, pip_reglas::texto_pocas_libres(l), TipoDialogo::info, 250);
          return;
        }
        otra_vez();
      },
      [otra_vez](const std::string&) { otra_vez(); }, true, app::Vigia(vida_));
}

// The order counts: an earlier window is let go, the first channel is chosen, the other streams
// are stopped, the cells are built, and only then is a stream opened.
void Multivista::_abrir(ItemPtr primero) {
  auto& r = *app_.reproductor();
  const int64_t maximo = pip_reglas::maximo_multivista(app_.sesion()->ui_info());
  // The move leaves vista_ null, so callbacks of the old window no longer match it.
  if (vista_) _soltar_vista(std::move(vista_));
  app_.emergentes()->cerrar_emergente("multi");
  // When no channel was asked for, the live one in the main player takes the first cell. It is
  // picked before detener() below, and the shared pointer keeps the item while its player stops.
  // An item of another type is not carried over.
  if (!primero && r.actual() && r.actual()->tipo() == TipoItem::vivo) primero = r.actual();
  app_.eventos().otro_reproductor_abriendo.avisar();
  // The streams stopped here still hold the account's connections for a moment.
  bool soltadas = false;
  if (app_.pip() && app_.pip()->canal()) {
    app_.pip()->pip_cerrar();
    soltadas = true;
  }
  if (r.reproduciendo()) {
    r.detener("");
    soltadas = true;
  }
  auto v = std::make_shared<Vista>();
  // Set before the building, because the pintar() at the end of _construir works on vista_ and
  // would return without drawing.
  vista_ = v;
  _construir(v, nullptr, maximo);
  if (primero) {
    // The name shows at once, even if the stream has to wait. During that wait, a cell that still
    // holds primero and has no player is the sign that the user has not changed it.
    v->celdas[0].it = primero;
    pintar();
    // Nothing was stopped, so there is no connection to wait for.
    if (!soltadas) {
      poner(0, primero);
    } else {
      // As a bring-back from the TV does: a short wait, longer while the provider still counts
      // the account full; then the first cell opens, unless the user changed it meanwhile.
      Sesion* s = app_.sesion();
      app_.ejecutar(
          [s] {
            // The test given to traer: whether the account still counts as full. An answer without
            // user_info counts as not full.
            auto llena = [s] {
              try {
                app::Json a = s->api();
                return a.is_object() && a.contains("user_info") && pip_reglas::cuenta_llena(a["user_info"]);
              } catch (...) {
                // An account that cannot be read is taken as free: the cell opens without waiting.
                return false;
              }
            };
            // The sleeps take place inside this job, which lasts as long as traer waits. The
            // number it returns is ignored by the callback: the cell opens whatever the wait gave.
            return control_tv::traer(llena, [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
                                     [] {});
          },
          [this, w = std::weak_ptr<Vista>(v), primero](int) {
            auto vv = w.lock();
            // lock() alone is not enough: a closed window stays alive while its players stop, so
            // it must also be the one in vista_.
            if (!vv || vv != vista_ || !_abierta()) return;
            const auto& c = vv->celdas[0];
            if (c.it == primero && !c.mp) poner(0, primero);
          },
          [this, w = std::weak_ptr<Vista>(v), primero](const std::string&) {
            auto vv = w.lock();
            if (vv && vv == vista_ && _abierta() && vv->celdas[0].it == primero && !vv->celdas[0].mp) poner(0, primero);
          },
          true, app::Vigia(vida_));
    }
  }
  app_.emergentes()->traer(v->top);
  app_.emergentes()->contrato_teclado(v->top, {.cancelar = [this] { cerrar(); }});
  app_.estado("Multivista: clic en un cuadro vacío para elegir otro canal");
}

// Creates the widgets and bindings of window v and sizes celdas; it opens no stream. The number of
// cells comes from pip_reglas::celdas, given the account's maximum.
void Multivista::_construir(const std::shared_ptr<Vista>& v, ItemPtr primero, int64_t maximo) {
  const int n = pip_reglas::celdas(maximo);
  const auto& C = app::C;
  const auto& F = app::F;
  // A fresh number for each window: an earlier one may still exist, hidden, until its players
  // stop, and its path cannot be used twice.
  v->top = ".multi" + std::to_string(++serie_);
  const std::string& top = v->top;
  tk::llamar({"toplevel", Obj(top), "-background", "#000000"});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar({"wm", "transient", Obj(top), "."});
  // Registered under the name "multi"; _soltar_vista removes the entry if it still holds this
  // path.
  app_.emergentes()->emergente()["multi"] = top;
  const auto ent = [](const char* que) { return tk::llamar({"winfo", que, "."}).entero(); };
  // The window covers the main window's inner area, in screen coordinates: 1280 by 720 with its
  // corner at 100,50 gives "1280x720+100+50". It is borderless, so no frame is added to that size.
  tk::llamar({"wm", "geometry", Obj(top),
              Obj(std::to_string(ent("width")) + "x" + std::to_string(ent("height")) + "+" +
                  std::to_string(ent("rootx")) + "+" + std::to_string(ent("rooty")))});
  // The footer first, at the bottom; the grid takes the rest.
  const std::string pie = top + ".pie";
  tk::llamar({"frame", Obj(pie), "-background", Obj(C.at("bg2"))});
  tk::llamar({"pack", Obj(pie), "-side", "bottom", "-fill", "x"});
  tk::llamar({"label", Obj(pie + ".ayuda"), "-text",
              "Clic: escuchar ese canal  ·  Doble clic: verlo en grande  ·  Clic derecho: cambiar o quitar  ·  Esc: salir",
              "-font", Obj(F.at("small")), "-foreground", Obj(C.at("t2")), "-background", Obj(C.at("bg2"))});
  tk::llamar({"pack", Obj(pie + ".ayuda"), "-side", "left", "-padx", 14, "-pady", 6});
  ui::Btn::Opciones o;
  o.command = [this] { cerrar(); };
  o.bg = C.at("bg3");
  o.hover = C.at("line");
  o.fg = C.at("blanco");
  o.font = F.at("small_b");
  o.padx = 12;
  auto salir = ui::Btn::crear(pie, "Salir de la multivista", std::move(o));
  tk::llamar({"pack", Obj(salir->ruta()), "-side", "right", "-padx", 8, "-pady", 4});
  ui::hacer_accesible(salir->ruta());
  const std::string rejilla = top + ".rejilla";
  tk::llamar({"frame", Obj(rejilla), "-background", "#000000"});
  tk::llamar({"pack", Obj(rejilla), "-fill", "both", "-expand", 1});
  for (int c = 0; c < 2; ++c) tk::llamar({"grid", "columnconfigure", Obj(rejilla), c, "-weight", 1, "-uniform", "c"});
  // Rounded up, so that an odd cell gets a row: 2 cells give 1 row, 3 give (3 + 1) / 2 = 2, and 4
  // give 2.
  for (int f = 0; f < (n + 1) / 2; ++f) tk::llamar({"grid", "rowconfigure", Obj(rejilla), f, "-weight", 1, "-uniform", "f"});
  // The number of cells is fixed here for the life of the window. Bindings keep the index i rather
  // than a reference to the cell.
  v->celdas.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& c = v->celdas[static_cast<std::size_t>(i)];
    c.it = i == 0 ? primero : nullptr;
    c.marco = rejilla + ".c" + std::to_string(i);
    c.video = c.marco + ".video";
    c.nom = c.marco + ".nom";
    tk::llamar({"frame", Obj(c.marco), "-background", "#000000", "-highlightthickness", 1, "-highlightbackground",
                Obj(C.at("line")), "-highlightcolor", Obj(C.at("line"))});
    // Filled by rows: cell 0 is top left, 1 top right, 2 bottom left (2 / 2 = 1, 2 % 2 = 0) and 3
    // bottom right.
    tk::llamar({"grid", Obj(c.marco), "-row", i / 2, "-column", i % 2, "-sticky", "nsew", "-padx", 4, "-pady", 4});
    // The player draws straight into this frame, whose window id poner hands to VLC, so the name
    // goes in a label beside it and not inside it.
    tk::llamar({"frame", Obj(c.video), "-background", "#0B0D11", "-cursor", "hand2"});
    tk::llamar({"label", Obj(c.nom), "-text", "", "-font", Obj(F.at("bold")), "-foreground", Obj(C.at("blanco")),
                "-background", Obj(C.at("bg2")), "-anchor", "w", "-padx", 10, "-pady", 4, "-cursor", "hand2"});
    tk::llamar({"pack", Obj(c.nom), "-side", "bottom", "-fill", "x"});
    tk::llamar({"pack", Obj(c.video), "-fill", "both", "-expand", 1});
    for (const std::string* w : {&c.video, &c.nom}) {
      v->d->enlazar(*w, "<Button-1>", [this, i](const tk::Evento& e) { clic(i, e); }, false);
      // Tk delivers the first press of a double click as <Button-1>, so clic() has already run. On
      // an empty cell that has opened the channel picker, and the check keeps the second press
      // from closing the multiview.
      v->d->enlazar(*w, "<Double-Button-1>", [this, i](const tk::Evento&) {
        if (canal(i)) grande(i);
      }, false);
      v->d->enlazar(*w, "<Button-3>", [this, i](const tk::Evento& e) { menu(i, e); }, false);
    }
    // By keys: each cell's name line is a stop of Tab; Return or Space does its click, and the
    // key table's keys of the video's options menu open its menu over it.
    ui::hacer_accesible(c.nom, [this, i] { clic(i, tk::Evento{}); });
    for (const std::string& s : teclas::patrones(teclas::Donde::ventana, teclas::Que::opciones))
      v->d->enlazar(c.nom, s, [this, i, nom = c.nom](const tk::Evento& e) {
        e.cortar = true;
        tk::Evento donde;
        // The menu opens where the event says, and a key says nothing useful about that: the place
        // is taken from the name line's left end, a little way in.
        donde.X = tk::llamar({"winfo", "rootx", Obj(nom)}).entero() + app::dp(12);
        donde.Y = tk::llamar({"winfo", "rooty", Obj(nom)}).entero();
        menu(i, donde);
      });
  }
  // Three cells leave row 1, column 1 free. The filler takes that place with a text; it is not in
  // celdas, so it has no player and no click.
  if (n == 3) {
    const std::string relleno = rejilla + ".relleno";
    tk::llamar({"frame", Obj(relleno), "-background", "#101318"});
    tk::llamar({"grid", Obj(relleno), "-row", 1, "-column", 1, "-sticky", "nsew", "-padx", 4, "-pady", 4});
    tk::llamar({"label", Obj(relleno + ".t"), "-text", Obj(pip_reglas::texto_relleno(maximo)), "-font", Obj(F.at("ui")),
                "-foreground", Obj(C.at("t3")), "-background", "#101318"});
    tk::llamar({"place", Obj(relleno + ".t"), "-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
  }
  // A window binding also gets its children's Destroy events: only the window's own counts.
  v->d->enlazar(top, "<Destroy>", [this, w = std::weak_ptr<Vista>(v)](const tk::Evento& e) {
    // The reference is weak because the binding is registered through v->d: a strong one would let
    // the window keep itself alive. After a normal close the cells have already given up their
    // players, so none is released twice here.
    auto vv = w.lock();
    if (!vv || e.W != vv->top) return;
    for (auto& c : vv->celdas)
      if (c.mp) app_.reproductor()->soltar_jugador(std::move(c.mp));
  });
  // Tk settles the layout now, before a cell's frame can be given to a player.
  tk::llamar({"update", "idletasks"});
  pintar();
}

// ---------------------------------------------------------------------------------------------
// The cells

void Multivista::pintar() {
  // Redraws the cells from their state and states each player's volume again. The methods that
  // change a channel, a failure or the heard cell end by calling it instead of touching the labels
  // themselves.
  if (!_abierta()) return;
  auto& v = *vista_;
  const auto& C = app::C;
  for (std::size_t i = 0; i < v.celdas.size(); ++i) {
    auto& c = v.celdas[i];
    // An empty cell is not marked as heard even when audio points at it.
    const bool sel = static_cast<int>(i) == v.audio && c.it != nullptr;
    // The heard cell wears the text colour, so that its outline is never taken for the
    // keyboard's ring, which wears the accent.
    tk::llamar({Obj(c.marco), "configure", "-highlightthickness", sel ? 3 : 1, "-highlightbackground",
                Obj(C.at(sel ? "blanco" : "line")), "-highlightcolor", Obj(C.at(sel ? "blanco" : "line"))});
    if (c.it) {
      std::string t = (sel ? "♪  " : "") + Reproductor::nombre_ver(*c.it) + (sel ? "   · se escucha" : "");
      if (c.fallo) t += "   · sin señal";
      tk::llamar({Obj(c.nom), "configure", "-text", Obj(t), "-foreground", Obj(C.at(c.fallo ? "error" : "blanco"))});
    } else {
      tk::llamar({Obj(c.nom), "configure", "-text", "Clic para elegir un canal", "-foreground", Obj(C.at("t2"))});
    }
    // sel is copied into the queued command, so the command keeps the choice of this painting; a
    // later painting queues its own after it. The heard cell gets 100 and false, the others 0 and
    // true.
    if (c.mp)
      app_.reproductor()->encolar_vlc(c.mp, [sel](vlc::Jugador& j) -> Resultado {
        j.volumen(sel ? 100 : 0, !sel);
        return 0;
      });
  }
}

// Opens `it` in cell i and makes that cell the heard one. A cell that already has a player keeps
// it and only changes stream; an empty one gets a new player first.
void Multivista::poner(int i, ItemPtr it) {
  // A choice that comes after its window went opens nothing (and leaks no player).
  if (!_abierta() || !it || i < 0 || i >= static_cast<int>(vista_->celdas.size())) return;
  auto& r = *app_.reproductor();
  auto& c = vista_->celdas[static_cast<std::size_t>(i)];
  if (!c.mp) {
    auto mp = vlc::Jugador::crear(r.instancia());
    if (!mp) {
      // Without a player the cell stays as it was and says why.
      app_.estado("No se pudo abrir ese canal: VLC no está disponible.");
      return;
    }
    mp->entradas_propias(false);
    c.mp = std::move(mp);
  }
  c.it = it;
  // From here on, what was armed for the former channel is stale: if gen goes from 3 to 4, a
  // watchdog pass still carrying 3 returns without touching the cell.
  const int g = ++c.gen;
  c.imagen = false;
  c.fallo = false;
  std::weak_ptr<Vista> w = vista_;
  // The callback itself touches no cell: it hands over a job that checks, in this order, that this
  // object lives, that the window lives and, in _al_primer_cuadro, that the opening is still the
  // current one.
  c.mp->al_primer_cuadro([this, w, i, g, d = app_.q().debil(), vida = app::Vigia(vida_)] {
    d.poner([this, w, i, g, vida] {
      if (!vida.vivo()) return;
      if (auto v = w.lock()) _al_primer_cuadro(v, i, g);
    });
  });
  // The account's first listed format is used, or "ts" when it lists none.
  const auto& f = app_.sesion()->formatos();
  const std::string url = r.url(*it, f.empty() ? std::string("ts") : f.front());
  // Tk gives the window id as text with a 0x prefix; base 0 makes stoul read it as hexadecimal, so
  // "0x1a" becomes 26.
  const unsigned long xid = std::stoul(tk::llamar({"winfo", "id", Obj(c.video)}).str(), nullptr, 0);
  const std::string ua = app_.ua_ok().get();
  // The values are copied because the job runs later. The stop comes first since a reused player
  // may still be on the former channel; the caching is 1500 ms.
  r.encolar_vlc(c.mp, [url, xid, ua](vlc::Jugador& j) -> Resultado {
    j.detener();
    return j.abrir(url, {":http-user-agent=" + ua, ":network-caching=1500"}, xid);
  });
  vista_->audio = i;
  pintar();
  // One more painting after 2.5 s states the volumes again, whether or not a picture has come.
  vista_->d->despues(2500, [this] { pintar(); });
  vista_->d->despues(apertura::PASADA_MS, [this, w, i, g] { _mirar(w, i, g, 0); });
}

// Reached both from the player's callback and from a watchdog pass. Whichever comes first sets
// imagen, and the other then returns.
void Multivista::_al_primer_cuadro(const std::shared_ptr<Vista>& v, int i, int gen) {
  if (v != vista_ || !_abierta()) return;
  auto& c = v->celdas[static_cast<std::size_t>(i)];
  if (c.gen != gen || !c.mp || c.imagen) return;
  c.imagen = true;
  // A picture that arrives after the watchdog has given up takes the "sin señal" mark away again.
  c.fallo = false;
  // The audio stated before the stream had an output may have been dropped: again now.
  pintar();
}

// The main player's first-picture watchdog on one cell's player.
void Multivista::_mirar(const std::weak_ptr<Vista>& w, int i, int gen, int n) {
  // One pass gathers the player's state, lets apertura::pasada decide, and arms the next pass if
  // there is to be one. A pass that finds its window closed, its channel replaced or its picture
  // shown simply ends, so there is no timer to cancel.
  auto v = w.lock();
  if (!v || v != vista_ || !_abierta()) return;
  auto& c = v->celdas[static_cast<std::size_t>(i)];
  if (c.gen != gen || !c.mp || c.imagen) return;
  apertura::Pasada p;
  p.ocupado = app_.reproductor()->vlc_ocupado();
  p.ahora_s = plataforma::segundos_monotonos();
  p.espera_max_s = 1e9;  // the main player's watchdog deals with a stuck worker
  p.vivo = true;
  p.n = n;
  p.plazo_vivo = app_.senal()->plazo_senal();
  // While the worker is busy the player is not questioned. Playing alone is not taken as a
  // picture: the clock must have passed 0 or the video must have a width.
  if (!p.ocupado) {
    p.estado = apertura::estado_de(c.mp->estado());
    if (p.estado == apertura::Estado::reproduciendo) p.progreso = c.mp->tiempo() > 0 || c.mp->tamano().first > 0;
  }
  switch (apertura::pasada(p).d) {
    // The same n is passed on, so time spent behind a busy worker does not count as passes of this
    // cell. Only a pass that could look at the player adds 1.
    case apertura::Decision::otra_vez_ocupado:
      v->d->despues(apertura::PASADA_OCUPADO_MS, [this, w, i, gen, n] { _mirar(w, i, gen, n); });
      return;
    case apertura::Decision::esperar:
      v->d->despues(apertura::PASADA_MS, [this, w, i, gen, n] { _mirar(w, i, gen, n + 1); });
      return;
    case apertura::Decision::primer_cuadro:
      _al_primer_cuadro(v, i, gen);
      return;
    case apertura::Decision::abandonar:
    case apertura::Decision::fallar:
      break;
  }
  // No further pass is armed, but the player and its first-picture callback stay, so a late stream
  // can still show.
  c.fallo = true;
  pintar();
}

// Empties cell i and leaves the window open, even if it was the last channel. On an empty cell
// only gen and the choice of the heard cell are gone through again.
void Multivista::quitar(int i) {
  if (!_abierta() || i < 0 || i >= static_cast<int>(vista_->celdas.size())) return;
  auto& c = vista_->celdas[static_cast<std::size_t>(i)];
  if (c.mp) {
    // An empty function disarms the callback before the player is handed over.
    c.mp->al_primer_cuadro({});
    // Once the player has stopped, the cell is painted over: its last picture would stay.
    const unsigned long xid = std::stoul(tk::llamar({"winfo", "id", Obj(c.video)}).str(), nullptr, 0);
    app_.reproductor()->encolar_vlc(c.mp, [](vlc::Jugador& j) -> Resultado {
      j.detener();
      return 0;
    }, [xid, w = std::weak_ptr<Vista>(vista_)](Resultado) {
      // Once the window's record is gone its id may no longer be its own, so nothing is painted.
      if (!w.expired()) plataforma::limpiar(xid);
    });
    // The move leaves the cell without a player; the next poner creates a new one.
    app_.reproductor()->soltar_jugador(std::move(c.mp));
  }
  c.it = nullptr;
  ++c.gen;
  c.fallo = false;
  // Built after the cell was emptied, so the rule sees it as free: taking cell 0 from two channels
  // in a grid of four gives false, true, false, false.
  std::vector<bool> con;
  for (const auto& e : vista_->celdas) con.push_back(e.it != nullptr);
  vista_->audio = pip_reglas::audio_tras_quitar(con, vista_->audio, i);
  pintar();
}

void Multivista::elegir_canal(int i) {
  if (!_abierta()) return;
  // The list takes in every channel on show, that of cell i included, so the picker is told to
  // leave out even the one being changed.
  std::vector<std::string> excluir;
  for (const auto& c : vista_->celdas)
    if (c.it) excluir.push_back(std::string(c.it->id()));
  app_.emergentes()->elegir_canal_ventana("Canal para el cuadro " + std::to_string(i + 1), excluir,
                                        [this, w = std::weak_ptr<Vista>(vista_), i](ItemPtr it) {
                                          auto v = w.lock();
                                          // The picker may answer after its window was closed or
                                          // replaced; the choice is then dropped.
                                          if (!v || v != vista_) return;
                                          poner(i, std::move(it));
                                        });
}

// The rows depend on whether this cell has a channel and on how many cells have one.
void Multivista::menu(int i, const tk::Evento& e) {
  if (!_abierta()) return;
  int total = 0;
  for (const auto& c : vista_->celdas) total += c.it ? 1 : 0;
  const bool con = canal(i) != nullptr;
  std::vector<FilaPanel> filas;
  for (auto f : pip_reglas::filas_celda(con, total)) {
    using F = pip_reglas::FilaCelda;
    switch (f) {
      case F::elegir: filas.push_back({"Elegir canal", [this, i] { elegir_canal(i); }}); break;
      // The same action as for an empty cell: poner changes the stream of a cell that is already
      // playing.
      case F::cambiar: filas.push_back({"Cambiar canal", [this, i] { elegir_canal(i); }}); break;
      case F::grande: filas.push_back({"Ver en grande", [this, i] { grande(i); }}); break;
      case F::quitar: filas.push_back({"Quitar de la multivista", [this, i] { quitar(i); }}); break;
      case F::separador: filas.push_back({}); break;
      case F::salir: filas.push_back({"Salir de la multivista", [this] { cerrar(); }}); break;
    }
  }
  Emergentes& em = *app_.emergentes();
  em.panel("Cuadro", std::move(filas), std::optional<Emergentes::Xy>(Emergentes::Xy{e.X, e.Y}));
  // However the menu goes (a row, Escape, a click elsewhere), the keyboard comes back here and
  // never to the main window hidden below.
  const std::string p = em.ultimo_menu();
  if (p.empty() || !tk::existe(p)) return;
  vista_->d->enlazar(p, "<Destroy>", [this, p, w = std::weak_ptr<Vista>(vista_)](const tk::Evento& ev) {
    auto v = w.lock();
    // Destroy events of the menu's own children arrive here too and are passed over.
    if (ev.W != p || !v) return;
    // Put off until the current event is done, so that the chosen row has acted and the focus
    // tells who really has the keyboard.
    v->d->despues(0, [this, w] { _recobrar_teclado(w); });
  });
}

void Multivista::_recobrar_teclado(const std::weak_ptr<Vista>& w) {
  auto v = w.lock();
  if (!v || v != vista_ || !_abierta()) return;
  std::string f;
  try {
    // With the focus in ".multi3.rejilla.c0.nom" the toplevel is ".multi3" and nothing is moved.
    // An empty answer, or a widget of the main window ".", leads to taking the keyboard.
    f = tk::llamar({"focus"}).str();
    // A window the menu's row opened (the channel picker) keeps it.
    if (!f.empty() && tk::llamar({"winfo", "toplevel", Obj(f)}).str() != ".") return;
  } catch (const tk::Error&) {
    // The focused widget went meanwhile: the multiview takes the keyboard.
  }
  app_.emergentes()->dar_teclado(v->top);
}

// On a cell with a channel only the sound moves; no stream is opened or stopped. The event is not
// used, which is why the keyboard can pass an empty one.
void Multivista::clic(int i, const tk::Evento&) {
  if (!_abierta()) return;
  if (canal(i)) {
    vista_->audio = i;
    pintar();
  } else {
    elegir_canal(i);
  }
}

void Multivista::grande(int i) {
  // Taken before cerrar(), after which canal(i) would answer null. The close also asks for the
  // cells' players to be let go before the main player opens its stream.
  ItemPtr it = canal(i);
  cerrar();
  if (!it) return;
  app_.reproductor()->reproducir(it);
  // The ring goes with it, to the row of the channel now playing.
  app_.controles()->a_la_fila_sonando();
}

// Disarms and hands over the players, leaving the channels and the window as they are. A second
// call finds no player.
void Multivista::liberar() {
  if (!vista_) return;
  for (auto& c : vista_->celdas)
    if (c.mp) {
      c.mp->al_primer_cuadro({});
      app_.reproductor()->soltar_jugador(std::move(c.mp));
    }
}

void Multivista::_soltar_vista(std::shared_ptr<Vista> v) {
  // The window leaves the screen and gives the keyboard back at once, but its cells' windows
  // go only once their players have stopped: a player still drawing into a window that is gone
  // meets X errors.
  auto& em = *app_.emergentes();
  // Erased only if the entry is still this window's, so that another one registered under the name
  // is kept.
  if (auto it = em.emergente().find("multi"); it != em.emergente().end() && it->second == v->top) em.emergente().erase(it);
  em.dejar_fuera(v->top);
  em.devolver_teclado(v->top);
  if (tk::existe(v->top)) tk::llamar_si_vive({"wm", "withdraw", Obj(v->top)});
  // Shared by the players' reports and the time limit: quedan counts the players yet to report,
  // and v is taken by whichever gets there first.
  struct Cierre {
    std::shared_ptr<Vista> v;
    int quedan = 0;
  };
  auto c = std::make_shared<Cierre>();
  c->v = std::move(v);
  auto destruir = [this, c, vida = app::Vigia(vida_)] {
    // After the event being handled, never under it; once.
    const auto v = std::exchange(c->v, nullptr);
    if (!v) return;
    if (tk::existe(v->top)) tk::llamar_si_vive({"destroy", Obj(v->top)});
    // Destroying the window needs only Tk; app_ is reached through this object, so its life is
    // checked first.
    if (!vida.vivo()) return;
    app_.emergentes()->volver_a_incluir(v->top);
    // A theme chosen meanwhile waited for the cells to stop.
    app_.aplicar_tema_pendiente();
  };
  for (auto& celda : c->v->celdas)
    if (celda.mp) {
      celda.mp->al_primer_cuadro({});
      // Counted before the release is asked for. With two players quedan reaches 2, the first
      // report leaves 1, and the second leaves 0 and schedules the destruction.
      ++c->quedan;
      app_.reproductor()->soltar_jugador(std::move(celda.mp), [this, c, destruir, vida = app::Vigia(vida_)] {
        if (--c->quedan == 0 && vida.vivo()) app_.after(0, destruir);
      });
    }
  // A worker given up on never says its players stopped: the window goes all the same.
  app_.after(c->quedan ? ESPERA_CIERRE_MS : 0, destruir);
}

// Without a window it does nothing, so it may be called more than once.
void Multivista::cerrar() {
  if (!vista_) return;
  _soltar_vista(std::move(vista_));
  // The keyboard back in the main window shows where it is: on the channel's row.
  app_.controles()->a_la_fila_sonando();
  // The main player was stopped when the multiview opened and stays so: its last picture goes,
  // and the frame names the channel and the key that plays it.
  if (!app_.reproductor()->reproduciendo()) {
    app_.superficie()->limpiar_video();
    app_.reproductor()->mostrar_vacio();
    app_.estado("Multivista cerrada.");
  }
}
