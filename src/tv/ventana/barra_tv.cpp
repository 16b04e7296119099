/*
 * Shows what a paired TV is playing in a bar under the main window and, on a click, in a
 * remote-control window. A `Seguidor` works on its own pool and posts lists of views to the UI
 * thread, where `_viendo_cambio` stores them and redraws both the bar and the window from
 * `_viendo_actual`. Orders go the other way: a worker of `pool_ordenes_` talks to the TV and posts
 * the outcome back. Posted work holds a weak reference to `vida_`, and follower results also carry
 * the number `seg_n_`, so late ones are dropped. Widgets and settings belong to the UI thread.
 */
#include "tv/ventana/barra_tv.h"

#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/registro.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "catalogo/catalogo.h"
#include "catalogo/item.h"
#include "catalogo/respuestas_xtream.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "tv/envio.h"
#include "tv/ventana/envio_tv.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/slider.h"
#include "ui/tip.h"
#include "catalogo/xtream.h"
#include "ui/estilo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using tk::Obj;

namespace {

using control_tv::FotoTv;
using control_tv::VistaTv;

// The stops of Tab inside the window `top`, in their order.
std::vector<std::string> paradas(const std::string& top) {
  // Asks Tk for the next stop again and again, starting at the window itself. `_armar` uses the
  // index in this list to put the keyboard back after a rebuild.
  std::vector<std::string> r;
  std::string n = top;
  for (int i = 0; i < 200; ++i) {
    n = tk::llamar({"tk_focusNext", Obj(n)}).str();
    // Ends on coming round to the window, on leaving it, or on a stop already listed; the 200
    // turns above are the last bound.
    if (n == top || !n.starts_with(top + ".") || std::find(r.begin(), r.end(), n) != r.end()) break;
    r.push_back(n);
  }
  return r;
}
using Json = nlohmann::ordered_json;

double ahora_mono() {
  // The steady clock, so setting the system's clock doesn't make the shown position jump.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string nombre_tv(const enviar_tv::TvEmparejado& tv) { return envio::sin_prefijo(tv.nombre); }

std::string mayusculas(const std::string& s) {
  // Tcl's own conversion knows letters beyond ASCII: "salón" gives "SALÓN".
  tk::Obj r = tk::llamar({"string", "toupper", Obj(s)});
  return r.str();
}


constexpr std::string_view MARCA_MDL2 = "\xEE\x9C\xBE";  // the check-mark glyph U+E73E

}  // namespace

// One opening of the remote window: its widgets and its state record. UI thread.
struct BarraTv::Mando {
  std::string top, titulo, cuerpo;
  // What the user has just asked for (play state, speed, position), shown before the TV confirms
  // it. A refused order takes its value back, and a new report version clears them all.
  viendo::Optimista o;
  // The report version that `o` belongs to; -1 before the first build.
  int64_t ver = -1;
  std::unique_ptr<tk::Dueno> dueno = std::make_unique<tk::Dueno>();         // the window's own
  std::unique_ptr<tk::Dueno> dueno_cuerpo = std::make_unique<tk::Dueno>();  // the last build's
  std::unique_ptr<tk::Dueno> dueno_tick = std::make_unique<tk::Dueno>();    // the refresh timer
  std::unique_ptr<tk::Dueno> dueno_salto = std::make_unique<tk::Dueno>();   // the grouping timer
  // Its callback holds a raw pointer to `dueno_salto`. Members are destroyed in reverse order, so
  // it must stay declared after that one.
  std::unique_ptr<viendo::Saltos> saltos;
  // Null while a live channel is shown: there is nothing to seek.
  std::shared_ptr<ui::Slider> sl;
  std::string l_pos, l_res, l_salto;
  std::shared_ptr<ui::Btn> btn_play;
  // Set after the first placement, so that later rebuilds leave the window where it is.
  bool centrado = false;
  std::optional<VistaTv> ultima;  // the view of the last build
  // Owners of buttons and images that Tk knows by name only: `vivos` lasts as long as the window,
  // `vivos_cuerpo` until the next build.
  std::vector<std::shared_ptr<void>> vivos, vivos_cuerpo;
};

// Two pools, because the follower's long polls may occupy their workers for many seconds; an order
// such as pause has its own 4 and doesn't queue behind them.
BarraTv::BarraTv(App& app)
    : app_(app),
      pool_seg_(std::make_shared<app::Pool>(16)),
      pool_ordenes_(std::make_shared<app::Pool>(4)),
      dueno_(std::make_unique<tk::Dueno>()),
      dueno_bar_(std::make_unique<tk::Dueno>()),
      dueno_job_(std::make_unique<tk::Dueno>()) {
  // A sign-in or sign-out forgets the TV followed; a new session looks for it a little later.
  app.eventos().entrando.escuchar([this] { viendo_parar(true); });
  // A live theme change: the bar's tick stops with the old widgets and starts again on the new.
  app.eventos().tema_saliendo.escuchar([this] {
    try {
      viendo_tick_parar();
    } catch (...) {
      // Taking down the old tree: a part that fails to stop goes with its widgets.
    }
  });
  app.eventos().tema_cambiado.escuchar([this] {
    try {
      viendo_refrescar();
      viendo_iniciar();
    } catch (...) {
      app_.log_exc_lim("rearmar_viendo");
    }
  });
  app.eventos().sesion_abierta.escuchar([this](std::string_view) {
    dueno_->despues(1500, [this] {
      // Asked again when the timer fires, since the session may have closed in the meantime.
      if (app_.sesion()->conectado()) viendo_iniciar();
    });
  });
  app.eventos().saliendo.escuchar([this] { viendo_parar(true); });
  // The sign-in page shown forgets the TV followed; a session's page looks for it a little later.
  app.eventos().pagina_ingreso.escuchar([this](bool a_la_vista) {
    if (a_la_vista) viendo_parar(true);
    else dueno_->despues(1000, [this] { viendo_iniciar(); });
  });
  app.eventos().arbol_armandose.escuchar(
      [this](const std::string& padre, const std::string& status) { viendo_crear(padre, status); });
  // Full screen hides the bar and its tick; leaving it shows the bar again if a TV is followed.
  app.eventos().pantalla_completa_cambiada.escuchar([this] {
    if (app_.superficie()->fullscreen()) {
      if (!barra_tv_.empty() && tk::existe(barra_tv_)) tk::llamar({"pack", "forget", Obj(barra_tv_)});
      viendo_tick_parar();
    } else {
      viendo_refrescar();
    }
  });
}

BarraTv::~BarraTv() {
  // First of all, so that work already queued for the UI thread finds its weak reference expired
  // and doesn't touch this object.
  vida_.reset();
  if (viendo_seg_) viendo_seg_->parar();
  // Long polls may hold a worker for up to 35 s: nothing waits for them.
  pool_seg_->abandonar();
  pool_ordenes_->abandonar();
}

// `f` runs on a worker: it must not touch widgets or settings, and brings its results back by
// posting to the UI queue.
void BarraTv::_lanzar(std::function<void()> f) { pool_ordenes_->enviar(std::move(f)); }

bool BarraTv::_mapeado(const std::string& w) const {
  // The existence test goes first: `winfo ismapped` raises an error for a window that is gone.
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "ismapped", Obj(w)}).entero() == 1;
}

bool BarraTv::_iconica() const { return tk::llamar({"wm", "state", "."}).str() == "iconic"; }

// ---------------------------------------------------------------------------------------------
// Following

void BarraTv::viendo_iniciar() {
  // Does nothing until there is a session, a visible main window and a built bar. It may be called
  // again at any time: a follower for the same account and id is kept, and started again only if
  // it had stopped.
  if (!app_.sesion()->conectado() || app_.cerrando() || _iconica() || barra_tv_.empty() ||
      app_.navegacion()->seccion() == Seccion::conexion)
    return;
  try {
    std::vector<enviar_tv::TvEmparejado> tvs;
    for (const auto& r : app_.envio_tv()->tvs()) {
      auto tv = envio::tv_de(r);
      if (!tv.id.empty() && tv.clave.size() == 64) tvs.push_back(std::move(tv));
    }
    const std::string mi = app_.envio_tv()->mi_id_remoto();
    const std::string cuenta = enviar_tv::huella_cuenta(app_.cuenta().user());
    if (tvs.empty()) return;
    // A follower is tied to one account fingerprint and one id of this PC; a change in either
    // needs a new one.
    if (!viendo_seg_ || viendo_seg_->cuenta() != cuenta || viendo_seg_->mi_id() != mi) {
      if (viendo_seg_) viendo_seg_->parar();
      {
        // The last send is copied out of the settings here because the follower's threads read it
        // later and must not reach into the settings themselves.
        std::lock_guard l(envio_->m);
        envio_->e = viendo::ultimo_envio(app_.cfg()->get("ultimo_envio_tv"));
      }
      // Numbers this follower. `_viendo_cambio` compares the number, so a list queued by the
      // previous one is ignored.
      const uint64_t n = ++seg_n_;
      auto al_cambiar = [d = app_.q().debil(), this, w = std::weak_ptr<int>(vida_), n](const std::vector<VistaTv>& l) {
        // The list is copied into the posted task, as the reference is good only during this call.
        d.poner([this, w, n, l] {
          if (!w.expired()) _viendo_cambio(l, n);
        });
      };
      control_tv::Entorno e;
      // The follower's `ultimo_envio` and `recordar_envio` run on its threads as well: they
      // touch the shared copy and `q()` only.
      e.ultimo_envio = [c = envio_]() -> std::optional<control_tv::UltimoEnvio> {
        std::lock_guard l(c->m);
        if (!c->e) return std::nullopt;
        return control_tv::UltimoEnvio{c->e->id, static_cast<int64_t>(c->e->t)};
      };
      e.recordar_envio = [c = envio_, d = app_.q().debil(), this, w = std::weak_ptr<int>(vida_)](const std::string& id,
                                                                                            int64_t t) {
        {
          std::lock_guard l(c->m);
          // The shared copy changes at once, so the follower's next question sees it; the settings
          // follow when the UI thread gets to it.
          c->e = viendo::Envio{id, static_cast<double>(t)};
        }
        d.poner([this, w, id, t] {
          if (w.expired()) return;
          app_.cfg()->set("ultimo_envio_tv", viendo::registro_envio(id, static_cast<double>(t)));
          app_.guardar_config();
        });
      };
      e.registrar = [](const std::string& linea) { app::log_error(linea); };
      // A weak reference, so the follower doesn't keep the pool alive; a task launched once the
      // pool has gone is dropped.
      std::weak_ptr<app::Pool> pw = pool_seg_;
      auto lz = [pw](std::function<void()> f) {
        if (auto p = pw.lock()) p->enviar(std::move(f));
      };
      viendo_seg_ = std::make_shared<control_tv::Seguidor>(control_tv::api_red(), mi, cuenta, al_cambiar, lz, e);
    }
    // Serves a new follower and one stopped by `viendo_parar(false)` alike, with the TVs as they
    // are stored now.
    if (!viendo_seg_->activo()) viendo_seg_->iniciar(tvs);
  } catch (...) {
    app_.log_exc_lim("viendo_iniciar");
  }
}

// Without `olvidar` this is a pause: the follower and the last views stay for `viendo_iniciar` to
// take up. With it the follower and its views go, and the refresh hides the bar.
void BarraTv::viendo_parar(bool olvidar) {
  if (viendo_seg_) viendo_seg_->parar();
  if (olvidar) {
    viendo_seg_.reset();
    // Lists already queued carry the old number and no longer match.
    ++seg_n_;
    viendo_vistas_.clear();
    viendo_refrescar();
  } else {
    viendo_tick_parar();
  }
}

void BarraTv::viendo_alvolver() {
  // The tick is called separately because a follower that starts again may take a while to report,
  // and the progress line should move before that.
  viendo_iniciar();
  _viendo_tick();
}

void BarraTv::_viendo_cambio(const std::vector<VistaTv>& lista, uint64_t seg) {
  // A list can arrive after its follower was stopped or replaced; showing it would bring back a
  // bar already taken down.
  if (seg != seg_n_ || !viendo_seg_ || !viendo_seg_->activo()) return;
  // A TV that stopped on its own takes with it the line that told the send.
  for (const auto& antes : viendo_vistas_)
    if (std::none_of(lista.begin(), lista.end(), [&](const VistaTv& v) { return v.tv.id == antes.tv.id; }))
      app_.lugar_dejado(envio::lugar_envio(antes.tv.id));
  viendo_vistas_ = lista;
  viendo_refrescar();
  const auto& reg = app_.emergentes()->emergente();
  // The window is rebuilt only if it is still the one registered as "mando"; another opening or a
  // close leaves the old path behind.
  if (const auto i = reg.find("mando"); i != reg.end() && mando_ && mando_->top == i->second && tk::existe(mando_->top)) {
    // A rebuild destroys the slider, so it is skipped while the user drags it; the stored views
    // are already up to date for the next build.
    if (!(mando_->sl && mando_->sl->arrastrando())) _armar();
  }
}

std::optional<VistaTv> BarraTv::_viendo_actual() {
  // `viendo::actual` may settle on another TV than the one selected, so its choice is written
  // back. The result is a copy, and stays good when the next report replaces the list.
  const auto e = viendo::actual(viendo_vistas_, viendo_sel_);
  viendo_sel_ = e.sel;
  if (!e.indice) return std::nullopt;
  return viendo_vistas_[*e.indice];
}

// Finds the catalogue entry of what the TV plays among the loaded sections; null when its section
// isn't loaded or doesn't hold it. The pointer leads into the navigation's data, so copy the item
// before any work that outlasts the call.
const ItemCatalogo* BarraTv::_viendo_item(const FotoTv& f) const {
  const auto& datos = app_.navegacion()->datos();
  const auto i = datos.find(viendo::donde(f).first);
  if (i == datos.end()) return nullptr;
  return viendo::item(f, i->second.items());
}

void BarraTv::viendo_seguir(const enviar_tv::TvEmparejado& tv, std::optional<FotoTv> provisional) {
  try {
    if (!viendo_seg_ || !viendo_seg_->activo()) viendo_iniciar();
    // Tested again because `viendo_iniciar` may decline to create a follower.
    if (viendo_seg_) viendo_seg_->seguir(tv, true, -1, std::move(provisional));
  } catch (...) {
    app_.log_exc_lim("viendo_seguir");
  }
}

// ---------------------------------------------------------------------------------------------
// The bar

void BarraTv::viendo_crear(const std::string& padre, const std::string& status) {
  // Builds the widgets without packing the bar itself: `viendo_refrescar` puts it on screen once
  // there is a TV to show. It runs again whenever the window tree is rebuilt.
  status_ = status;
  dueno_bar_ = std::make_unique<tk::Dueno>();
  viendo_tick_parar();
  auto& C = app::C;
  auto& F = app::F;
  barra_tv_ = padre + ".barra_tv";
  tk::llamar({"frame", Obj(barra_tv_), "-background", Obj(C["bg3"]), "-height", app::dp(50), "-highlightthickness", 1,
              "-highlightbackground", Obj(C["line"]), "-highlightcolor", Obj(C["line"]), "-cursor", "hand2",
              "-takefocus", 0});
  // Keeps the height asked for above, whatever the labels inside would need.
  tk::llamar({"pack", "propagate", Obj(barra_tv_), 0});
  bt_cv_ = barra_tv_ + ".cv";
  tk::llamar({"canvas", Obj(bt_cv_), "-height", 3, "-background", Obj(C["line"]), "-borderwidth", 0,
              "-highlightthickness", 0});
  // Packed before the row, so the row that expands leaves the 3-pixel progress line its space.
  tk::llamar({"pack", Obj(bt_cv_), "-side", "bottom", "-fill", "x"});
  fila_ = barra_tv_ + ".fila";
  tk::llamar({"frame", Obj(fila_), "-background", Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(fila_), "-fill", "both", "-expand", 1});
  bt_img_ = fila_ + ".img";
  tk::llamar({"label", Obj(bt_img_), "-background", Obj(C["bg3"]), "-foreground", Obj(C["t3"]), "-font",
              Obj(F["icon_l"]), "-text", Obj(app::ic("tv")), "-width", 3, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(bt_img_), "-side", "left", "-padx", Obj::lista({10, 4})});
  ui::Btn::Opciones o;
  o.command = [this] { _viendo_play_barra(); };
  o.font = F["icon_l"];
  o.bg = C["bg3"];
  o.hover = C["line"];
  o.padx = 12;
  o.tip = "Pausa / Reproducir en el TV";
  bt_play_ = ui::Btn::crear(fila_, app::ic("pause"), o);
  // Packed before the text column, which takes all the space that is left.
  tk::llamar({"pack", Obj(bt_play_->ruta()), "-side", "right", "-padx", 6});
  bt_col_ = fila_ + ".col";
  tk::llamar({"frame", Obj(bt_col_), "-background", Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(bt_col_), "-side", "left", "-fill", "both", "-expand", 1, "-padx", 6});
  bt_l1_ = bt_col_ + ".l1";
  tk::llamar({"label", Obj(bt_l1_), "-text", "", "-font", Obj(F["small_b"]), "-foreground", Obj(C["rojo_h"]),
              "-background", Obj(C["bg3"]), "-anchor", "w", "-cursor", "hand2"});
  tk::llamar({"pack", Obj(bt_l1_), "-fill", "x", "-pady", Obj::lista({5, 0})});
  bt_l2_ = bt_col_ + ".l2";
  tk::llamar({"label", Obj(bt_l2_), "-text", "", "-font", Obj(F["ui"]), "-foreground", Obj(C["blanco"]),
              "-background", Obj(C["bg3"]), "-anchor", "w", "-cursor", "hand2"});
  tk::llamar({"pack", Obj(bt_l2_), "-fill", "x"});
  // A click in Tk goes to the widget under the pointer and not to its parent frame, so each one is
  // bound. The play button is absent from the list: it has its own command.
  for (const std::string& w : {barra_tv_, fila_, bt_col_, bt_img_, bt_l1_, bt_l2_})
    dueno_bar_->enlazar(w, "<Button-1>", [this](const tk::Evento&) { _viendo_clic(); });
  // The new image label is empty; forgetting the key makes the next refresh fill it even if the TV
  // still plays the same thing.
  viendo_clave_.reset();
}

std::string BarraTv::boton_play() const { return bt_play_ ? bt_play_->ruta() : std::string(); }

void BarraTv::viendo_refrescar() {
  // Brings the bar in line with the current view: hides it when nothing is to be shown, otherwise
  // updates the texts, the button and the cover and packs it if needed. Calling it repeatedly is
  // harmless.
  if (barra_tv_.empty() || !tk::existe(barra_tv_)) return;
  std::optional<VistaTv> v;
  if (app_.sesion()->conectado() && !app_.superficie()->fullscreen() && app_.navegacion()->seccion() != Seccion::conexion)
    v = _viendo_actual();
  if (!control_tv::mostrar_barra(v.has_value(), true, 0)) {
    // Packed and mapped are asked separately: a bar inside a minimised window is packed but not
    // mapped, and must be taken out all the same.
    if (_mapeado(barra_tv_) || tk::llamar({"winfo", "manager", Obj(barra_tv_)}).str() == "pack")
      tk::llamar({"pack", "forget", Obj(barra_tv_)});
    viendo_tick_parar();
    return;
  }
  const FotoTv& f = v->foto;
  tk::llamar({Obj(bt_l1_), "configure", "-text", Obj("VIENDO EN " + mayusculas(nombre_tv(v->tv)))});
  const bool empacado = tk::llamar({"winfo", "manager", Obj(bt_play_->ruta())}).str() == "pack";
  // A provisional view is not yet a report from the TV, so there is no play state to switch and
  // the button goes.
  if (v->provisional) {
    if (empacado) tk::llamar({"pack", "forget", Obj(bt_play_->ruta())});
  } else if (!empacado) {
    // `-before` restores the packing order of the first build; after the expanding column the
    // button would get only what that leaves.
    tk::llamar({"pack", Obj(bt_play_->ruta()), "-side", "right", "-padx", 6, "-before", Obj(bt_col_)});
  }
  std::string det = f.detalle;
  if (det.empty() && f.tipo == TipoItem::vivo) det = "En vivo";
  std::string linea = f.titulo.empty() ? "Reproduciendo" : f.titulo;
  if (!det.empty()) linea += "  ·  " + det;
  tk::llamar({Obj(bt_l2_), "configure", "-text", Obj(app::recortar(linea, app::F["ui"], app::dp(700)))});
  bt_play_->set_texto(app::ic(f.jugando ? "pause" : "play"));
  _viendo_caratula(f);
  // Packing takes place only on the change from hidden to shown.
  if (tk::llamar({"winfo", "manager", Obj(barra_tv_)}).str() != "pack") {
    if (!status_.empty() && tk::existe(status_))
      tk::llamar({"pack", Obj(barra_tv_), "-side", "bottom", "-fill", "x", "-after", Obj(status_)});
    else
      tk::llamar({"pack", Obj(barra_tv_), "-side", "bottom", "-fill", "x"});
    // The first tick waits for the bar to be on screen, so the line starts at once.
    tk::actualizar(true);
  }
  _viendo_tick();
}

void BarraTv::_viendo_caratula(const FotoTv& f, bool forzar) {
  const ItemCatalogo* it = _viendo_item(f);
  const std::string url = it ? std::string(it->icono()) : std::string();
  // Identifies the cover in place. Reports come often while the title stays the same, and an equal
  // key ends the work here.
  auto clave = std::tuple{f.tipo, f.id, f.serie, url};
  if (viendo_clave_ && *viendo_clave_ == clave && !forzar) return;
  viendo_clave_ = clave;
  std::shared_ptr<tk::Foto> img;
  if (!url.empty()) {
    // If the image isn't at hand the call gives null and the callback comes later. By then another
    // title may be on: the key in the capture is compared with the current one before drawing.
    img = app_.imagen(url, app::TamImagen::lado(36), [this, w = std::weak_ptr<int>(vida_), f, clave] {
      if (w.expired() || !viendo_clave_ || *viendo_clave_ != clave || !tk::existe(bt_img_)) return;
      _viendo_caratula(f, true);
    });
  }
  if (img) {
    // Kept in a member because the label refers to the image by name and doesn't own it.
    viendo_img_ = img;
    // Tk reads `-width` in pixels when a label shows an image and in characters when it shows
    // text, hence the return to 3 below.
    tk::llamar({Obj(bt_img_), "configure", "-image", Obj(img->nombre()), "-text", "", "-width", img->ancho()});
  } else {
    tk::llamar({Obj(bt_img_), "configure", "-image", "", "-text", Obj(app::ic("tv")), "-width", 3});
  }
}

void BarraTv::_viendo_tick() {
  // Callers besides the timer come here too; dropping the pending one first keeps a single chain
  // of ticks.
  viendo_tick_parar();
  const auto v = _viendo_actual();
  // Returning here doesn't arm the timer, so a hidden bar costs nothing. `viendo_refrescar` and
  // `viendo_alvolver` start it again.
  if (!v || !_mapeado(barra_tv_) || _iconica()) return;
  const FotoTv& f = v->foto;
  const int w = tk::llamar({"winfo", "width", Obj(bt_cv_)}).entero();
  tk::llamar({Obj(bt_cv_), "delete", "all"});
  if (f.tipo != TipoItem::vivo && f.dur > 0 && !v->provisional) {
    const double frac = control_tv::fraccion(control_tv::pos_vista(*v, ahora_mono()), f.dur);
    // The filled part of the line: with a canvas 800 pixels wide and a fraction of 0.25 it ends at
    // pixel 200.
    tk::llamar({Obj(bt_cv_), "create", "rectangle", 0, 0, static_cast<int>(w * frac), 3, "-fill",
                Obj(app::C["rojo"]), "-outline", ""});
  }
  dueno_job_->despues(2000, [this] { _viendo_tick(); });
}

// The timer belongs to its owner object, so a new owner ends the old timer.
void BarraTv::viendo_tick_parar() { dueno_job_ = std::make_unique<tk::Dueno>(); }

void BarraTv::_viendo_clic() {
  const auto v = _viendo_actual();
  if (v && !v->provisional) ventana_mando_tv();
}

// ---------------------------------------------------------------------------------------------
// Orders

void BarraTv::_viendo_orden(const std::string& que, const Json& datos, std::function<void()> falla) {
  // Sends one order to the TV shown at this moment and returns at once. Success says nothing; a
  // refusal or an exception runs `falla` on the UI thread, to undo what was shown ahead of the
  // answer, and then puts the reason in the status line.
  const auto v = _viendo_actual();
  if (!v || !viendo_seg_) return;
  // A copy of the shared pointer keeps the follower alive for this order even if
  // `viendo_parar(true)` lets go of it meanwhile.
  auto seg = viendo_seg_;
  const auto tv = v->tv;
  _lanzar([this, d = app_.q().debil(), w = std::weak_ptr<int>(vida_), seg, tv, que, datos, falla] {
    enviar_tv::Respuesta r;
    try {
      r = seg->ordenar(tv, que, datos);
    } catch (...) {
      // A TV that does not answer is told below as a refusal.
      r = Json{{"ok", false}};
    }
    if (viendo::ok(r)) return;
    d.poner([this, w, falla, texto = viendo::texto_fallo(r)] {
      if (w.expired()) return;
      if (falla) falla();
      app_.estado(texto);
    });
  });
}

void BarraTv::_viendo_play_barra() {
  const auto v = _viendo_actual();
  if (!v) return;
  const bool jug = v->foto.jugando;
  // The icon turns before the TV answers; on failure the refresh draws it again from the stored
  // view.
  bt_play_->set_texto(app::ic(jug ? "play" : "pause"));
  _viendo_orden(jug ? "pausa" : "play", {}, [this] { viendo_refrescar(); });
}

void BarraTv::_viendo_tecla(const std::string& k) {
  const auto v = _viendo_actual();
  if (!v) return;
  // This PC's id and the account are read here, on the UI thread that owns the settings.
  const std::string mi = app_.envio_tv()->mi_id_remoto();
  const std::string cuenta = enviar_tv::huella_cuenta(app_.cuenta().user());
  // Keys go straight to the TV and not through the follower, and a failure is not shown.
  _lanzar([tv = v->tv, mi, cuenta, k] {
    try {
      enviar_tv::enviar(tv, mi, cuenta, "tecla", Json{{"k", k}});
    } catch (...) {
      // A key to a TV that has gone: the next key or the follower tells.
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Bringing playback back

void BarraTv::_viendo_traer(const VistaTv& v) {
  // Moves playback from the TV to this PC: ask the TV where it is, stop it there, then open the
  // same item here. The network steps and the wait for the account run on a worker; the steps on
  // windows and the player go through `en_ui`.
  const auto tv = v.tv;
  const auto seg = viendo_seg_;
  // The position to fall back on if the TV doesn't answer the question below.
  const FotoTv ultima = v.foto;
  // The session at the press: results that arrive after a sign-in or sign-out are dropped,
  // and the account is asked with the credentials of this session only.
  const int sesion = app_.sesion()->id_sesion();
  const auto cli = app_.sesion()->cliente();
  const auto cuenta = app_.sesion()->cuenta();
  app_.emergentes()->cerrar_emergente("mando");
  app_.estado("Trayendo al PC…");
  _lanzar([this, d = app_.q().debil(), w = std::weak_ptr<int>(vida_), tv, seg, ultima, sesion, cli, cuenta] {
    auto en_ui = [d, w, this, sesion](std::function<void()> f) {
      d.poner([w, this, sesion, f = std::move(f)] {
        // `id_sesion` changes with the session, so a result for the previous account is dropped in
        // silence.
        if (w.expired() || sesion != app_.sesion()->id_sesion()) return;
        f();
      });
    };
    try {
      if (!seg) throw std::runtime_error("sin seguidor");
      enviar_tv::Respuesta r;
      try {
        // Asked before the stop, to get a fresher position than the last report gave.
        r = enviar_tv::estado(tv, seg->mi_id(), seg->cuenta());
      } catch (...) {
        // A TV that does not answer is a refusal: the last picture of it stands.
        r = Json{{"ok", false}};
      }
      FotoTv f = ultima;
      if (viendo::ok(r)) {
        const auto rp = r.find("repro");
        if (rp != r.end() && rp->is_object()) f = control_tv::foto_de(*rp);
      }
      // A refused stop ends the whole move, so the same title isn't opened here while the TV goes
      // on with it.
      enviar_tv::Respuesta st = seg->ordenar(tv, "detener");
      if (!viendo::ok(st)) {
        en_ui([this, t = viendo::texto_fallo(st)] { app_.estado(t); });
        return;
      }
      en_ui([seg, id = tv.id] { seg->quitar(id); });
      // Given three callbacks: whether the account is full, how to wait, and how to open. The
      // waiting blocks this worker, never the UI.
      control_tv::traer(
          [cli, cuenta] {
            try {
              // With no client the answer is "not full", the same as for an account that can't be
              // read.
              return cli && viendo::cuenta_llena(cli->api(cuenta));
            } catch (...) {
              // An account that cannot be read is taken as free: playback opens without waiting.
              return false;
            }
          },
          [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
          [en_ui, this, f] { en_ui([this, f] { _abrir_de_foto(f); }); });
    } catch (const std::exception& ex) {
      // Logged on the UI thread, cleaned of the account like every log line.
      d.poner([w, this, m = std::string(ex.what())] {
        if (!w.expired()) app::log_error_lim("viendo_traer", app_.limpiar(m));
      });
      // The sentence is tied to the session of the press, while the log entry above is written
      // even if that has changed.
      en_ui([this] { app_.estado("No se pudo traer al PC."); });
    } catch (...) {
      en_ui([this] { app_.estado("No se pudo traer al PC."); });
    }
  });
}

void BarraTv::_abrir_de_foto(const FotoTv& f) {
  const int64_t pos = f.pos;
  // Looked up again on the UI thread, so it reflects the catalogue loaded now and not the one at
  // the press.
  const ItemCatalogo* hallado = _viendo_item(f);
  if (!hallado) {
    app_.estado("Eso no está en tu catálogo.");
    return;
  }
  // A copy of its own, because the pointer leads into data that may be replaced while the player
  // or the series request still needs the item.
  auto it = std::make_shared<const ItemCatalogo>(*hallado);
  if (f.tipo == TipoItem::vivo) {
    app_.reproductor()->reproducir(it);
    return;
  }
  if (f.tipo == TipoItem::pelicula) {
    // The TV's position is stored as this film's progress before the player opens it, so it is
    // there when playback starts.
    app_.cfg()->setdefault("progreso", app::Json::object())[app_.memoria()->kp(*it)] = pos;
    app_.reproductor()->reproducir(it);
    return;
  }
  const std::string sid = std::to_string(f.serie);
  const std::string ep = std::to_string(f.ep);
  Sesion* s = app_.sesion();
  const int sesion = s->id_sesion();
  // For an episode the catalogue gives the series entry, so its seasons must be fetched to find
  // the episode. The request runs off the UI thread and both callbacks are tied to `vida_`.
  app_.ejecutar([s, sid] { return s->api({{"action", "get_series_info"}, {"series_id", sid}}); },
                [this, it, sid, ep, pos, sesion](app::Json data) {
                  if (sesion != app_.sesion()->id_sesion()) return;
                  for (const auto& [clave, eps] : xtream::temporadas_de(data)) {
                    const app::Json filas = xtream::ep_filas(
                        [](std::string_view titulo, const app::Json& numero) {
                          return catalogo::episodio_limpio(titulo, app::json_texto(numero));
                        },
                        app::Json(clave), eps, it->categoria(), it->icono(), sid, it->nombre());
                    if (!filas.is_array()) continue;
                    for (const auto& fila : filas) {
                      // Ids are compared as text, because JSON may hold them as a number or as a
                      // string: 512 and "512" are the same episode.
                      if (!fila.is_object() || app::json_texto(fila.value("id", app::Json())) != ep) continue;
                      // The whole season goes along as the queue, in its order, and not just the
                      // chosen episode.
                      ColaItems cola;
                      ItemPtr elegido;
                      for (const auto& e : filas) {
                        auto x = std::make_shared<const ItemCatalogo>(catalogo::item_de_json(nlohmann::json(e)));
                        // With a repeated id the first row is the one played.
                        if (app::json_texto(e.value("id", app::Json())) == ep && !elegido) elegido = x;
                        cola.push_back(x);
                      }
                      app_.cfg()->setdefault("progreso", app::Json::object())[app_.memoria()->kp(*elegido)] = pos;
                      app_.reproductor()->reproducir(elegido, &cola);
                      // Stops at the first season that has the episode; the sentence below is
                      // reached only when none does.
                      return;
                    }
                  }
                  app_.estado("No se encontró ese episodio.");
                },
                [this](const std::string&) { app_.estado("No se pudo abrir el episodio."); }, true,
                app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// The remote window

std::string BarraTv::mando() const { return _m_abierta() ? mando_->top : std::string(); }
std::string BarraTv::mando_slider() const { return _m_abierta() && mando_->sl ? mando_->sl->ruta() : std::string(); }
// `mando_` stays set after its window is destroyed, so the question is whether the window exists
// in Tk and not whether the pointer is null.
bool BarraTv::_m_abierta() const { return mando_ && !mando_->top.empty() && tk::existe(mando_->top); }

std::optional<VistaTv> BarraTv::_m_actual() { return _viendo_actual(); }

void BarraTv::ventana_mando_tv() {
  // Opens the remote for the current TV, closing an earlier one first. `_armar` fills the body;
  // here only the frame, the header and the timers' rules are set up, which last for the whole
  // life of the window.
  if (!_viendo_actual()) return;
  app_.emergentes()->cerrar_emergente("mando");
  auto m = std::make_shared<Mando>();
  mando_ = m;
  // A fresh number gives each opening its own path, so a late callback that checks an old path
  // can't hit the new window.
  m->top = ".mando_tv" + std::to_string(++serie_);
  const std::string& top = m->top;
  auto& C = app::C;
  auto& F = app::F;
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["line"]), "-highlightcolor", Obj(C["line"])});
  app_.emergentes()->emergente()["mando"] = top;
  // Without the window manager's frame the window has no title bar, hence the header and closing
  // mark made below.
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  // The callbacks below are stored inside the `Mando` itself; a strong reference in them would
  // keep it alive for ever.
  std::weak_ptr<Mando> wm = m;
  // The grouping timer clears the jump label as the jump leaves; with the label gone the
  // window is going, and the taps are dropped unsent.
  m->saltos = std::make_unique<viendo::Saltos>(
      [d = m->dueno_salto.get(), wm](int ms, std::function<void()> f) {
        auto t = d->despues(ms, [wm, f = std::move(f)] {
          auto x = wm.lock();
          if (!x) return;
          if (!tk::existe(x->l_salto)) {
            // Clears the taps gathered so far, so that nothing is sent for a window on its way
            // out.
            x->saltos->cancelar();
            return;
          }
          tk::llamar({Obj(x->l_salto), "configure", "-text", ""});
          f();
        });
        // Hands back the way to cancel this timer, which `Saltos` keeps for itself.
        return std::function<void()>([t]() mutable { t.cancelar(); });
      },
      [this](int64_t total) { _viendo_orden("rel", Json{{"ms", total}}); }, ahora_mono);

  const std::string cab = top + ".cab";
  tk::llamar({"frame", Obj(cab), "-bg", Obj(C["bg3"]), "-height", app::dp(40)});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  m->titulo = cab + ".t";
  tk::llamar({"label", Obj(m->titulo), "-text", "", "-font", Obj(F["bold"]), "-fg", Obj(C["blanco"]), "-bg",
              Obj(C["bg3"])});
  tk::llamar({"pack", Obj(m->titulo), "-side", "left", "-padx", 15});
  auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-fg", Obj(C["t2"]), "-bg",
                                      Obj(C["bg3"]), "-cursor", "hand2"});
  m->vivos.push_back(equis);
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
  // Captures the path and not the state record, and may be called twice: the second time the
  // window no longer exists.
  auto cerrar = [top] {
    if (tk::existe(top)) tk::llamar({"destroy", Obj(top)});
  };
  m->dueno->enlazar(equis->ruta(), "<Button-1>", [cerrar](const tk::Evento&) { cerrar(); });
  m->cuerpo = top + ".cuerpo";
  tk::llamar({"frame", Obj(m->cuerpo), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(m->cuerpo), "-fill", "x", "-padx", 24, "-pady", Obj::lista({14, 18})});
  // Only the window's own destruction ends its timers; the body's children go at every build.
  m->dueno->enlazar(top, "<Destroy>", [wm, top](const tk::Evento& e) {
    // A binding on a toplevel also receives the events of its descendants, so the event's own
    // window tells them apart.
    if (e.W != top) return;
    if (auto x = wm.lock()) {
      x->dueno_tick = std::make_unique<tk::Dueno>();
      if (x->saltos) x->saltos->cancelar();
    }
  });
  // The body is built and the window centred before it is brought to the front.
  _armar();
  app_.emergentes()->traer(top);
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});
}

void BarraTv::_armar() {
  // Rebuilds the whole body from the current view instead of changing widgets one by one. It runs
  // at opening, at a new report, on choosing a TV or a speed, and after a refused play or pause;
  // the header and the window itself stay.
  auto m = mando_;
  if (!m || !tk::existe(m->top)) return;
  const auto v = _m_actual();
  // Nothing followed any more: the remote has nothing to control and closes itself.
  if (!v) {
    tk::llamar({"destroy", Obj(m->top)});
    return;
  }
  m->ultima = v;
  const FotoTv& f = v->foto;
  // A newer report outranks the values shown ahead of it. A rebuild at the same version, such as
  // the one after choosing a speed, keeps them.
  if (v->version != m->ver) {
    m->o = {};
    m->ver = v->version;
  }
  const bool vivo = f.tipo == TipoItem::vivo;
  auto& C = app::C;
  auto& F = app::F;
  // The body is made again at every report: the keyboard on one of its buttons keeps its
  // place among the window's stops.
  int parada = -1;
  // Noted before the children are destroyed, because the focused widget goes with them. Only focus
  // inside the body counts; elsewhere the window keeps it by itself.
  if (const std::string f = tk::llamar({"focus"}).str(); f.starts_with(m->cuerpo + ".")) {
    const auto ps = paradas(m->top);
    if (auto i = std::find(ps.begin(), ps.end(), f); i != ps.end()) parada = static_cast<int>(i - ps.begin());
  }
  // The widgets go first, then the objects that own their images and commands.
  tk::destruir_hijos(m->cuerpo);
  m->dueno_cuerpo = std::make_unique<tk::Dueno>();
  m->vivos_cuerpo.clear();
  const std::string nombre = nombre_tv(v->tv);
  tk::llamar({Obj(m->titulo), "configure", "-text", Obj("VIENDO EN " + mayusculas(nombre))});
  const std::string& c = m->cuerpo;
  auto boton = [&](const std::string& padre, const std::string& texto, std::function<void()> cmd,
                   ui::Btn::Opciones o) {
    o.command = std::move(cmd);
    auto b = ui::Btn::crear(padre, texto, std::move(o));
    m->vivos_cuerpo.push_back(b);
    ui::hacer_accesible(b->ruta());
    return b;
  };
  auto opciones = [&](const char* bg, const char* hover, const char* fg, const char* fuente, int padx, int pady = 6) {
    ui::Btn::Opciones o;
    if (bg) o.bg = C[bg];
    if (hover) o.hover = C[hover];
    if (fg) o.fg = C[fg];
    o.font = F[fuente];
    o.padx = padx;
    o.pady = pady;
    return o;
  };

  // A choice of TV appears only when there are two or more to choose from.
  if (viendo_vistas_.size() >= 2) {
    const std::string fs = c + ".fs";
    tk::llamar({"frame", Obj(fs), "-bg", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(fs), "-anchor", "w", "-pady", Obj::lista({0, 8})});
    for (const auto& o : viendo_vistas_) {
      const bool sel = o.tv.id == v->tv.id;
      auto b = boton(fs, nombre_tv(o.tv),
                     [this, id = o.tv.id, wm = std::weak_ptr<Mando>(m)] {
                       // The selection is kept in the object and not in the window, so the bar
                       // changes to that TV too.
                       viendo_sel_ = id;
                       viendo_refrescar();
                       // Rebuilt once this button's own press is over.
                       if (auto x = wm.lock()) x->dueno->en_reposo([this] { _armar(); });
                     },
                     opciones(sel ? "rojo" : "bg3", sel ? "rojo_h" : "line", sel ? "sobre" : "blanco", "small_b", 12, 4));
      tk::llamar({"pack", Obj(b->ruta()), "-side", "left", "-padx", Obj::lista({0, 6})});
    }
  }

  const std::string sup = c + ".sup";
  tk::llamar({"frame", Obj(sup), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(sup), "-fill", "x"});
  const std::string lc = sup + ".lc";
  // Sizes in characters and lines while the label shows its glyph; the cover, once loaded, sets
  // them again in pixels.
  tk::llamar({"label", Obj(lc), "-bg", Obj(C["bg3"]), "-fg", Obj(C["t3"]), "-text", Obj(app::ic("tv")), "-font",
              Obj(F["icon_xl"]), "-width", vivo ? 8 : 10, "-height", vivo ? 3 : 7});
  tk::llamar({"pack", Obj(lc), "-side", "left", "-padx", Obj::lista({0, 16})});
  if (const ItemCatalogo* it = _viendo_item(f); it && !it->icono().empty()) {
    const app::TamImagen tam = vivo ? app::TamImagen::lado(110) : app::TamImagen::caja(160, 240);
    auto poner = std::make_shared<std::function<void()>>();
    // The function refers to itself weakly, since a strong reference would be a cycle that is
    // never freed. The body's list and a pending image request are what keep it alive.
    std::weak_ptr<std::function<void()>> wp = poner;
    *poner = [this, lc, tam, url = std::string(it->icono()), wp, wm = std::weak_ptr<Mando>(m)] {
      auto self = wp.lock();
      auto im = app_.imagen(url, tam, [self] {
        if (self && *self) (*self)();
      });
      // On the first call the image may not be there yet; the callback runs the function again
      // when it arrives.
      if (!im || !tk::existe(lc)) return;
      if (auto x = wm.lock()) x->vivos_cuerpo.push_back(im);
      tk::llamar({Obj(lc), "configure", "-image", Obj(im->nombre()), "-text", "", "-width", im->ancho(), "-height",
                  im->alto()});
    };
    m->vivos_cuerpo.push_back(poner);
    (*poner)();
  }
  const std::string col = sup + ".col";
  tk::llamar({"frame", Obj(col), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(col), "-side", "left", "-fill", "both", "-expand", 1});
  tk::llamar({"label", Obj(col + ".t"), "-text", Obj(f.titulo.empty() ? std::string("Reproduciendo") : f.titulo),
              "-font", Obj(F["medio"]), "-fg", Obj(C["blanco"]), "-bg", Obj(C["bg2"]), "-wraplength", app::dp(380),
              "-justify", "left"});
  tk::llamar({"pack", Obj(col + ".t"), "-anchor", "w"});
  std::string det = f.detalle;
  if (det.empty() && vivo) det = "En vivo";
  if (!det.empty()) {
    tk::llamar({"label", Obj(col + ".d"), "-text", Obj(det), "-font", Obj(F["small"]), "-fg", Obj(C["t2"]), "-bg",
                Obj(C["bg2"]), "-wraplength", app::dp(380), "-justify", "left"});
    tk::llamar({"pack", Obj(col + ".d"), "-anchor", "w", "-pady", Obj::lista({2, 0})});
  }
  if (vivo) {
    tk::llamar({"label", Obj(col + ".b"), "-text", "● EN VIVO", "-font", Obj(F["small_b"]), "-fg", Obj(C["sobre"]),
                "-bg", Obj(C["rojo"]), "-padx", 6});
    tk::llamar({"pack", Obj(col + ".b"), "-anchor", "w", "-pady", Obj::lista({10, 0})});
  }

  // Cleared before deciding, so `_tick` and `_viendo_cambio` don't use the slider of the previous
  // build on a live channel.
  m->sl.reset();
  if (!vivo) {
    ui::Slider::Opciones so;
    so.height = 22;
    so.bg = C["bg2"];
    so.command = [this](double val, bool soltado) { _al_barra(val, soltado); };
    m->sl = ui::Slider::crear(c, so);
    // Left and Right seek by a twentieth of the length; the keys' burst leaves as one "ir".
    m->sl->por_teclado(0.05);
    m->vivos_cuerpo.push_back(m->sl);
    tk::llamar({"pack", Obj(m->sl->ruta()), "-fill", "x", "-pady", Obj::lista({14, 0})});
    const std::string tiempos = c + ".tiempos";
    tk::llamar({"frame", Obj(tiempos), "-bg", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(tiempos), "-fill", "x"});
    m->l_pos = tiempos + ".pos";
    m->l_res = tiempos + ".res";
    tk::llamar({"label", Obj(m->l_pos), "-text", "0:00", "-font", Obj(F["small"]), "-fg", Obj(C["t2"]), "-bg",
                Obj(C["bg2"])});
    tk::llamar({"pack", Obj(m->l_pos), "-side", "left"});
    tk::llamar({"label", Obj(m->l_res), "-text", "", "-font", Obj(F["small"]), "-fg", Obj(C["t2"]), "-bg",
                Obj(C["bg2"])});
    tk::llamar({"pack", Obj(m->l_res), "-side", "right"});
  }

  const std::string cen = c + ".cen";
  tk::llamar({"frame", Obj(cen), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(cen), "-pady", Obj::lista({10, 4})});
  // The pending request wins over the report: right after pressing pause the button already offers
  // play, even if the body is rebuilt.
  const bool jug = m->o.jug.value_or(f.jugando);
  auto izq = opciones(nullptr, nullptr, nullptr, "small_b", vivo ? 10 : 8);
  // The same two buttons have two jobs: on a live channel they send the TV's channel keys, on a
  // film or an episode they jump in time.
  izq.tip = vivo ? "Canal anterior" : "Retroceder 10 s";
  auto bi = boton(cen, vivo ? "CH −" : "-10s",
                  vivo ? std::function<void()>([this] { _viendo_tecla("canal-"); })
                       : std::function<void()>([this] { _salto(-control_tv::SALTO_MS); }),
                  izq);
  tk::llamar({"pack", Obj(bi->ruta()), "-side", "left"});
  m->btn_play = boton(cen, app::ic(jug ? "pause" : "play"), [this] { _play_pausa(); },
                      opciones("rojo", "rojo_h", "sobre", "icon_xl", 16, 8));
  tk::llamar({"pack", Obj(m->btn_play->ruta()), "-side", "left", "-padx", 10});
  auto der = opciones(nullptr, nullptr, nullptr, "small_b", vivo ? 10 : 8);
  der.tip = vivo ? "Canal siguiente" : "Adelantar 10 s";
  auto bd = boton(cen, vivo ? "CH +" : "+10s",
                  vivo ? std::function<void()>([this] { _viendo_tecla("canal+"); })
                       : std::function<void()>([this] { _salto(control_tv::SALTO_MS); }),
                  der);
  tk::llamar({"pack", Obj(bd->ruta()), "-side", "left"});
  m->l_salto = c + ".salto";
  tk::llamar({"label", Obj(m->l_salto), "-text", "", "-font", Obj(F["small_b"]), "-fg", Obj(C["rojo_h"]), "-bg",
              Obj(C["bg2"])});
  tk::llamar({"pack", Obj(m->l_salto)});

  const std::string ch = c + ".ch";
  tk::llamar({"frame", Obj(ch), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(ch), "-pady", Obj::lista({6, 0})});
  auto chip = [&](const std::string& texto, std::function<void(const std::string&)> cmd) {
    auto b = boton(ch, texto, {}, opciones("bg3", "line", nullptr, "small_b", 12, 4));
    // The command is set after creation because it needs the button's own path, under which the
    // menu opens.
    b->command = [cmd, r = b->ruta()] { cmd(r); };
    tk::llamar({"pack", Obj(b->ruta()), "-side", "left", "-padx", 4});
  };
  // One audio track leaves nothing to choose, so that button needs at least two; a single subtitle
  // track is enough for the other.
  if (f.audios.size() > 1)
    chip("Audio ▾", [this, f](const std::string& a) { _menu_pistas(a, "audio", f.audios, viendo::marcadas_audio(f)); });
  if (!f.subs.empty())
    chip("Subtítulos ▾",
         [this, f](const std::string& a) { _menu_pistas(a, "sub", viendo::pistas_subs(f), viendo::marcadas_subs(f)); });
  if (!vivo) {
    const double vel = m->o.vel.value_or(f.vel);
    chip("Velocidad " + control_tv::etiqueta_vel(vel) + " ▾", [this, vel](const std::string& a) { _menu_vel(a, vel); });
  }
  if (f.sig) chip("Siguiente ⏭", [this](const std::string&) { _viendo_orden("sig"); });

  const std::string pie = c + ".pie";
  tk::llamar({"frame", Obj(pie), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(pie), "-fill", "x", "-pady", Obj::lista({18, 0})});
  auto traer = boton(pie, "Traer al PC",
                     [this, wm = std::weak_ptr<Mando>(m)] {
                       auto a = _viendo_actual();
                       auto x = wm.lock();
                       // The TV may drop out of the list between the last build and the press; the
                       // view the window was showing is used then.
                       if (!a && x) a = x->ultima;
                       if (a) _viendo_traer(*a);
                     },
                     opciones("rojo", "rojo_h", "sobre", "bold", 18));
  tk::llamar({"pack", Obj(traer->ruta()), "-side", "left"});
  auto det_b = boton(pie, "Detener en " + nombre, [this] { _detener_tv(); },
                     opciones("bg3", "line", "blanco", "bold", 18));
  tk::llamar({"pack", Obj(det_b->ruta()), "-side", "left", "-padx", 8});
  tk::llamar({"label", Obj(c + ".nota"), "-text", "Este mando no usa señal: solo la usa el TV.", "-font",
              Obj(F["small"]), "-fg", Obj(C["t3"]), "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(c + ".nota"), "-anchor", "w", "-pady", Obj::lista({10, 0})});

  // Lets Tk work out the layout, since the requested sizes and the Tab stops are read next.
  tk::actualizar(true);
  if (!m->centrado) {
    // At least `dp(560)` wide, so short titles don't make a narrow window.
    const int w = std::max(tk::llamar({"winfo", "reqwidth", Obj(m->top)}).entero(), app::dp(560));
    const int h = tk::llamar({"winfo", "reqheight", Obj(m->top)}).entero();
    app_.emergentes()->centrar_en_app(m->top, w, h, false, true);
    m->centrado = true;
  }
  // The new body may have fewer stops: if the keyboard was at index 6 and 5 stops remain, it goes
  // to index 4, the last.
  if (parada >= 0)
    if (const auto ps = paradas(m->top); !ps.empty())
      tk::llamar({"focus", Obj(ps[static_cast<std::size_t>(std::min<int>(parada, static_cast<int>(ps.size()) - 1))])});
  _tick();
}

void BarraTv::_tick() {
  auto m = mando_;
  if (!m) return;
  // Drops the timer of the previous chain: `_armar` also calls this, and without it each rebuild
  // would add one more tick per second.
  m->dueno_tick = std::make_unique<tk::Dueno>();
  const auto v = _m_actual();
  if (!v || !tk::existe(m->top)) return;
  const FotoTv& f = v->foto;
  // While the user drags, the knob and the times belong to the hand; the timer goes on and takes
  // over again after the release.
  if (m->sl && !m->sl->arrastrando() && f.dur > 0 && tk::existe(m->sl->ruta())) {
    // Combines the report, the request not yet confirmed and the jumps not yet sent, so the knob
    // moves to the target straight away.
    const int64_t p = viendo::pos_ahora(*v, m->o, m->saltos->pendiente(), ahora_mono());
    m->sl->set(control_tv::fraccion(p, f.dur));
    tk::llamar({Obj(m->l_pos), "configure", "-text", Obj(control_tv::reloj(static_cast<double>(p)))});
    tk::llamar({Obj(m->l_res), "configure", "-text",
                Obj("−" + control_tv::reloj(static_cast<double>(std::max<int64_t>(f.dur - p, 0))))});
  }
  // Armed even without a slider.
  m->dueno_tick->despues(1000, [this] { _tick(); });
}

void BarraTv::_al_barra(double val, bool soltado) {
  auto m = mando_;
  const auto v = _m_actual();
  if (!m || !v || v->foto.dur <= 0) return;
  const int64_t dur = v->foto.dur;
  // `val` is the fraction of the length: 0.25 of 5,400,000 ms is 1,350,000 ms, with 4,050,000 left
  // for the right-hand label.
  const auto ms = static_cast<int64_t>(val * static_cast<double>(dur));
  if (tk::existe(m->l_pos)) {
    tk::llamar({Obj(m->l_pos), "configure", "-text", Obj(control_tv::reloj(static_cast<double>(ms)))});
    tk::llamar({Obj(m->l_res), "configure", "-text",
                Obj("−" + control_tv::reloj(static_cast<double>(std::max<int64_t>(dur - ms, 0))))});
  }
  // While dragging only the labels move; the TV gets one order, on release.
  if (!soltado) return;
  // Set before the order goes, so the next tick doesn't pull the knob back to the old position. A
  // refusal clears it.
  m->o.ir = ms;
  _viendo_orden("ir", Json{{"ms", ms}}, [wm = std::weak_ptr<Mando>(m)] {
    if (auto x = wm.lock()) x->o.ir.reset();
  });
}

void BarraTv::_salto(int64_t d) {
  auto m = mando_;
  if (!m || !m->saltos) return;
  // Adds to the jumps waiting in the group and gives back the total for the label; the order
  // itself leaves later, when the grouping timer fires.
  const int64_t p = m->saltos->tocar(d);
  if (tk::existe(m->l_salto)) tk::llamar({Obj(m->l_salto), "configure", "-text", Obj(control_tv::etiqueta_salto(p))});
}

void BarraTv::_play_pausa() {
  auto m = mando_;
  const auto v = _m_actual();
  if (!m || !v) return;
  // Starts from the pending request if there is one, so two quick presses on a playing title send
  // "pausa" and then "play" without waiting for a report.
  const bool jugando = m->o.jug.value_or(v->foto.jugando);
  m->o.jug = !jugando;
  if (m->btn_play) m->btn_play->set_texto(app::ic(*m->o.jug ? "pause" : "play"));
  _viendo_orden(jugando ? "pausa" : "play", {}, [this, wm = std::weak_ptr<Mando>(m)] {
    auto x = wm.lock();
    if (!x) return;
    x->o.jug.reset();
    // The user may have closed this window and opened another before the refusal arrived; the
    // rebuild is for the window of the press.
    if (x == mando_ && tk::existe(x->top)) _armar();
  });
}

void BarraTv::_menu_pistas(const std::string& ancla, const std::string& que,
                          const std::vector<control_tv::Pista>& pistas, const std::vector<int64_t>& marcadas) {
  std::vector<std::optional<OpcionMenu>> filas;
  for (const auto& p : pistas) {
    const bool marca = std::find(marcadas.begin(), marcadas.end(), p.i) != marcadas.end();
    // The order carries the track's own number `p.i` and not its row in the menu.
    filas.push_back(OpcionMenu{marca ? Emergentes::ico(MARCA_MDL2, "✓") : std::string(), viendo::nombre_pista(p),
                               [this, que, i = p.i] { _viendo_orden(que, Json{{"i", i}}); }});
  }
  app_.emergentes()->menu_popup(ancla, std::move(filas));
}

void BarraTv::_menu_vel(const std::string& ancla, double vel) {
  std::vector<std::optional<OpcionMenu>> filas;
  for (const double s : control_tv::VELOCIDADES) {
    // An exact comparison: a speed reported by the TV that isn't in the list leaves all rows
    // without a mark.
    filas.push_back(OpcionMenu{s == vel ? Emergentes::ico(MARCA_MDL2, "✓") : std::string(),
                               control_tv::etiqueta_vel(s), [this, s, wm = std::weak_ptr<Mando>(mando_)] {
                                 auto x = wm.lock();
                                 if (!x) return;
                                 // Written before the order so that the rebuild below shows the
                                 // new speed; a refusal takes the value back but doesn't rebuild.
                                 x->o.vel = s;
                                 _viendo_orden("vel", Json{{"v", s}}, [wm] {
                                   if (auto y = wm.lock()) y->o.vel.reset();
                                 });
                                 if (x == mando_) _armar();
                               }});
  }
  app_.emergentes()->menu_popup(ancla, std::move(filas));
}

void BarraTv::_detener_tv() {
  auto m = mando_;
  const auto v = _m_actual();
  if (!m || !v || !viendo_seg_) return;
  // Doesn't go through `_viendo_orden`, which does nothing on success: here success has work to
  // do, taking the TV out of the follower and closing the window.
  auto seg = viendo_seg_;
  const auto tv = v->tv;
  _lanzar([this, d = app_.q().debil(), w = std::weak_ptr<int>(vida_), wm = std::weak_ptr<Mando>(m), seg, tv] {
    enviar_tv::Respuesta r;
    try {
      r = seg->ordenar(tv, "detener");
    } catch (...) {
      // A TV that does not answer is told below as a refusal.
      r = Json{{"ok", false}};
    }
    d.poner([this, w, wm, seg, tv, r] {
      if (w.expired()) return;
      if (viendo::ok(r)) {
        seg->quitar(tv.id);
        // Closes the window the order came from, if it still exists; another one opened since then
        // is left alone.
        if (auto x = wm.lock(); x && tk::existe(x->top)) tk::llamar({"destroy", Obj(x->top)});
        // The line told the send, which no longer plays.
        app_.estado("Detenido en " + envio::sin_prefijo(tv.nombre) + ".");
        return;
      }
      app_.estado(viendo::texto_fallo(r));
    });
  });
}
