/*
 * Sends a title from this PC to a TV in the house, either as an order to a paired companion TV or
 * as a stream cast to a Chromecast or DLNA device. The send window searches, lists what answered,
 * pairs with a four-digit code and sends; its body is rebuilt from one shared state object
 * whenever the stage changes. Slow network work goes through `app_.ejecutar`, and the callbacks
 * hold the window weakly, because it may be closed before they run. Local playback is stopped
 * before the send, which yields an undo that a failed send runs and a successful one drops. The
 * cast in progress is shared between threads under `casa_mtx_` and feeds a bar with a stop button.
 */
#include "tv/ventana/envio_tv.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/secretos.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "catalogo/item.h"
#include "catalogo/ventana/memoria.h"
#include "red/http.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/supervision.h"
#include "reproduccion/ventana/vlc.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "tv/cast_chromecast.h"
#include "tv/cast_dlna.h"
#include "tv/cast_puente.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <set>
#include <typeinfo>

using tk::Obj;

namespace {

constexpr std::string_view MSG_FALLO = "No se pudo completar. Intenta de nuevo.";
constexpr std::string_view INTRO =
    "En el mismo Wi-Fi: TV con Kuvo abierto (tu misma cuenta), Chromecast / Google TV y Smart TV (DLNA).";
constexpr std::string_view BUSCANDO = "Buscando TVs en tu casa…";
constexpr std::string_view NADA =
    "No encontramos ningún TV. Abre Kuvo en el TV, enciende el Chromecast o el Smart TV y revisa que estén en el "
    "mismo Wi-Fi.";
constexpr std::string_view NADA_SERIE =
    "Una serie completa solo se envía a un TV con Kuvo abierto, y no encontramos ninguno. Para un Chromecast o un "
    "Smart TV, elige un episodio y envíalo.";


// An empty result from the cipher is turned into an exception, so that a TV's key is not written
// to the settings as an empty value.
std::string proteger(std::string_view s) {
  std::string r = app::cifrar_txt(s);
  if (r.empty()) throw std::runtime_error("no se pudo proteger la clave del TV");
  return r;
}

std::string desproteger(std::string_view s) { return app::descifrar_txt(s); }

// The account serves an HLS playlist at this address: its first bytes say so, whatever the
// status. Only the first bytes are read, since a server may answer with an endless stream.
bool sondear_hls(const std::string& url, const std::string& agente) {
  // Seven bytes are enough because an HLS playlist starts with `#EXTM3U`. A failed or timed-out
  // request counts as "no playlist", which makes the caller fall back to the bridge.
  try {
    red::Peticion p;
    p.url = url;
    p.cabeceras.poner("User-Agent", agente);
    p.opciones.conexion = std::chrono::seconds(6);
    p.opciones.lectura = std::chrono::seconds(6);
    p.opciones.plazo = std::chrono::seconds(6);
    p.opciones.tope = 0;
    std::string inicio;
    red::Cliente c;
    c.flujo(p, [&](std::string_view t) {
      // Takes just the bytes still missing from the first seven. With a first chunk of 3 bytes and
      // a second of 1000, it adds 3, then 4, and then returns false to end the transfer.
      inicio.append(t.substr(0, 7 - std::min<std::size_t>(inicio.size(), 7)));
      return inicio.size() < 7;
    });
    return envio::es_lista_hls(inicio);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// One opening of the window: its widgets and the state its pieces share. UI thread.
struct EnvioTv::Ventana {
  ItemPtr it;
  // Empty when the title has no order for a companion TV; `_armar` then lists no such TVs and
  // `_enviar_a` returns without sending.
  std::optional<enviar_tv::Pedido> pedido;
  std::string etiqueta;
  std::string top, cuerpo, msg, pie, entrada;
  std::string mi_id, mi_nombre, cuenta;
  std::vector<enviar_tv::TvEncontrado> tvs;
  std::vector<cast_casa::DispositivoCasa> casa;
  bool buscando = false;
  // The TV whose code is being asked for. While it is set, `_armar` draws the code page instead of
  // the list, so clearing it and rebuilding is the way back to the rows.
  std::optional<enviar_tv::TvEncontrado> par;
  // A code request or a send is running. Clicks on rows are ignored until its callback clears
  // this, so each path that ends a job has to reset it.
  bool ocupado = false;
  // A code confirmation is running. It is separate from `ocupado` because the code box submits by
  // itself on key releases and would otherwise confirm the same code twice.
  bool emp = false;
  // Undo for the local playback stopped by the send in progress. Whoever handles the outcome moves
  // it out and resets it, so it runs at most once. The optional may also hold an empty function,
  // meaning nothing was stopped, hence the double test before calling it.
  std::optional<std::function<void()>> retomar;
  std::unique_ptr<tk::Dueno> dueno = std::make_unique<tk::Dueno>();        // the window's own bindings
  std::unique_ptr<tk::Dueno> dueno_cuerpo = std::make_unique<tk::Dueno>();  // those of the last build
  std::vector<std::shared_ptr<void>> vivos;  // buttons and the cross of the window
  std::vector<std::shared_ptr<void>> vivos_cuerpo;
};

// The cast in progress. `cc` is null for a DLNA device, which is stopped through `dev` instead;
// `puente` is set just for a live channel relayed by this PC.
struct EnvioTv::Casa {
  cast_casa::DispositivoCasa dev;
  std::string titulo;
  std::shared_ptr<cast_casa::Chromecast> cc;
  std::shared_ptr<cast_casa::PuenteHLS> puente;
};

EnvioTv::EnvioTv(App& app) : app_(app), pool_busqueda_(std::make_unique<app::Pool>(3)) {
  destinos_.tv = enviar_tv::OpcionesDescubrir{};
  // The cast bar is taken away in full screen and put back afterwards, so it has to be redrawn at
  // each change.
  app.eventos().pantalla_completa_cambiada.escuchar([this] { casa_barra_refrescar(); });
}

EnvioTv::~EnvioTv() {
  // Must come before the stop: it expires the weak pointers held by callbacks already queued,
  // which then return without touching this object.
  vida_.reset();
  detener_casa();
}

// ---------------------------------------------------------------------------------------------
// Paired TVs and this PC's id

std::vector<envio::Registro> EnvioTv::tvs() const { return envio::leer_tvs(app_.cfg()->get("tvs"), desproteger); }

void EnvioTv::_guardar_tvs(const std::vector<envio::Registro>& lista) {
  // The new value is built completely before the settings are touched. If `proteger` throws, the
  // stored list stays as it was and the exception reaches the caller.
  auto valor = envio::guardar_tvs(lista, proteger);
  app_.cfg()->set("tvs", std::move(valor));
  app_.guardar_config();
}

std::string EnvioTv::mi_id_remoto() {
  const auto v = app_.cfg()->get("remoto_id");
  // A null, an empty string and `false` all count as having no id. The id made here is saved at
  // once, so that later sends present the same one the TV was paired with.
  if (v.is_null() || (v.is_string() && v.get<std::string>().empty()) || (v.is_boolean() && !v.get<bool>())) {
    app_.cfg()->set("remoto_id", enviar_tv::nuevo_id());
    app_.guardar_config();
  }
  const auto r = app_.cfg()->get("remoto_id");
  // An id stored as something other than a string is given as its JSON text, so the number 42
  // becomes "42".
  return r.is_string() ? r.get<std::string>() : r.dump();
}

std::string EnvioTv::mi_nombre() {
  char nombre[256] = {};
  // One byte less than the buffer is offered, so the last zero stays and a name cut short is still
  // terminated. On failure the name is made empty and `envio::mi_nombre` receives that.
  if (::gethostname(nombre, sizeof nombre - 1) != 0) nombre[0] = 0;
  return envio::mi_nombre(nombre);
}

// ---------------------------------------------------------------------------------------------
// Orders and the release of this PC's stream

int64_t EnvioTv::_posicion(const ItemPtr& it) {
  // Milliseconds, never negative. The player's clock is used if it is playing this title, else the
  // stored progress, else 0.
  int64_t pos = 0;
  auto& r = *app_.reproductor();
  try {
    // The title is matched by object, not by id: another `ItemCatalogo` for the same episode does
    // not match and gets the stored progress. `enviar_serie_al_tv` builds such objects and
    // therefore asks the player itself.
    if (it && r.actual().get() == it.get() && r.jugador() && !r.vlc_ocupado()) pos = std::max<int64_t>(0, r.jugador()->tiempo());
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): the stored progress stands in.
    pos = 0;
  }
  // A reading of 0 is treated as unknown, so a player that has just opened the title does not hide
  // the progress saved earlier.
  if (pos == 0 && it) {
    const auto prog = app_.cfg()->get("progreso");
    if (prog.is_object()) {
      const auto v = prog.find(app_.memoria()->kp(*it));
      if (v != prog.end() && v->is_number()) pos = std::max<int64_t>(0, static_cast<int64_t>(v->get<double>()));
    }
  }
  return pos;
}

std::optional<enviar_tv::Pedido> EnvioTv::_pedido_tv(const ItemPtr& it) {
  if (!it) return std::nullopt;
  // Only films and episodes carry a position; other kinds are sent with 0. A live channel carries
  // its display name instead.
  const bool titulo = it->tipo() == TipoItem::pelicula || it->tipo() == TipoItem::episodio;
  return envio::pedido_tv(*it, titulo ? _posicion(it) : 0, it->tipo() == TipoItem::vivo ? Reproductor::nombre_ver(*it) : "");
}

// Stops local playback before a send and returns the function that brings it back. The result is
// empty when there was nothing to stop or when an error occurred, and the send goes on in both
// cases.
std::function<void()> EnvioTv::_soltar_antes_de_enviar(const ItemPtr& it) {
  try {
    if (app_.pip()) app_.pip()->pip_cerrar();
    auto& r = *app_.reproductor();
    if (!it || !suelta_.antes(it->tipo(), r.actual() != nullptr, r.reproduciendo())) return {};
    ItemPtr recordado = r.actual();
    // Progress is saved before the stop is handed to the player, while the position can still be
    // read. Saving after it could store the position of a player already stopped.
    r.guardar_progreso_actual();
    r.descartar_pendientes();
    r.encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
      j.detener();
      return 0;
    });
    return [this, recordado, w = std::weak_ptr<int>(vida_)] {
      if (w.expired()) return;
      // Playback returns only if the same title is still the current one. If the user opened
      // something else while the send was running, the late failure must not replace it.
      if (suelta_.retomar(app_.reproductor()->actual() == recordado)) app_.reproductor()->reproducir(recordado);
    };
  } catch (...) {
    app_.log_exc_lim("soltar_antes_de_enviar");
    return {};
  }
}

// Second half of the release, run once the TV has accepted. `suelta_` decides from the kind of
// title and the player's state whether playback here ends for good.
void EnvioTv::_soltar_al_enviar(const ItemPtr& it) {
  try {
    auto& r = *app_.reproductor();
    if (suelta_.al_enviar(it ? it->tipo() : TipoItem::ninguno, r.actual() != nullptr, r.reproduciendo())) r.detener("");
  } catch (...) {
    app_.log_exc_lim("soltar_al_enviar");
  }
}

// ---------------------------------------------------------------------------------------------
// Casting

EnvioTv::PreparadoCasa EnvioTv::_preparar_casa(const cast_casa::DispositivoCasa& dv, const ItemPtr& it) {
  // Collects on the UI thread everything the cast needs from the player, the settings and the
  // account. The worker then uses this copy and does not read those objects from its own thread.
  PreparadoCasa p;
  p.dv = dv;
  p.it = it;
  p.vivo = it->tipo() == TipoItem::vivo;
  // The device shows only this title, so an episode carries its series.
  p.titulo = Reproductor::nombre_ver(*it);
  if (it->tipo() == TipoItem::episodio && !it->serie_nombre().empty())
    p.titulo = std::string(it->serie_nombre()) + " · " + p.titulo;
  p.imagen = it->icono();
  p.ext = envio::ext_casa(it->tipo(), it->extension());
  const int64_t pos = p.vivo ? 0 : _posicion(it);
  // The devices take whole seconds: a position of 754321 ms starts at 754 s. Live channels start
  // at 0.
  p.desde_s = static_cast<int>(pos / 1000);
  p.url = app_.reproductor()->url(*it, p.ext);
  if (p.vivo) {
    // A live channel needs both addresses: the playlist is probed first, and the `ts` stream feeds
    // the bridge when the probe finds no playlist.
    p.url_m3u8 = app_.reproductor()->url(*it, "m3u8");
    p.url_ts = app_.reproductor()->url(*it, "ts");
  }
  p.agente = app_.ua_ok().get();
  return p;
}

std::pair<bool, std::string> EnvioTv::_enviar_casa(const PreparadoCasa& p) {
  // Runs off the UI thread, so messages and playback changes go through `q()`. The previous cast
  // is stopped first, even if the new one then fails, which is why the caller refreshes the bar on
  // both outcomes.
  detener_casa();
  const auto& dv = p.dv;
  auto nueva = std::make_shared<Casa>();
  nueva->dev = dv;
  nueva->titulo = p.titulo;
  std::shared_ptr<cast_casa::Chromecast> cc;
  std::shared_ptr<cast_casa::PuenteHLS> puente;
  try {
    if (dv.tipo == cast_casa::TipoCasa::dlna) {
      // A DLNA device gets the address directly, without probe or bridge. A refusal comes back
      // with a code that goes into the text for the viewer.
      const auto r = cast_casa::dlna_reproducir(dv, p.url, envio::mime(p.ext), p.titulo, p.desde_s);
      if (!r) return {false, envio::texto_dlna_rechazo(dv.nombre, r.codigo)};
    } else {
      cc = std::make_shared<cast_casa::Chromecast>(dv.ip, dv.puerto_o_omision());
      cc->conectar();
      // The receiver has to be running on the device before it can load anything. If it does not
      // start, the connection is closed here, because nothing else holds it yet.
      if (!cc->lanzar()) {
        cc->cerrar();
        return {false, envio::texto_sin_respuesta(dv.nombre)};
      }
      std::string url = p.url, tipo = envio::mime(p.ext);
      if (p.vivo) {
        // Both live routes end in an HLS playlist, the account's own or the bridge's, so the type
        // is fixed here and the one derived from the extension is used for films and episodes.
        tipo = "application/x-mpegurl";
        if (sondear_hls(p.url_m3u8, p.agente)) {
          url = p.url_m3u8;
        } else {
          // The bridge needs about ten seconds of the stream before the device can load it.
          app_.q().poner([this, nombre = dv.nombre, w = std::weak_ptr<int>(vida_)] {
            if (w.expired()) return;
            const std::string t = "Iniciando el puente de este PC hacia " + nombre + "… (~10 s)";
            if (_abierta(ventana_) && ventana_->ocupado) _mensaje(ventana_, t, "t2");
            app_.estado(t);
          });
          puente = std::make_shared<cast_casa::PuenteHLS>(cast_casa::ip_hacia(dv.ip), p.agente);
          puente->iniciar(p.url_ts);
          // The bridge's address is handed over only once it has enough stream. If it never gets
          // ready, the bridge and the receiver are both stopped, as `detener_casa` cannot reach
          // them before they are stored in `casa_`.
          if (!puente->esperar_listo()) {
            puente->detener();
            cc->detener();
            return {false, std::string(envio::SENAL_NO_RESPONDE)};
          }
          url = puente->url();
        }
      }
      const auto [ok, motivo] = cc->cargar(url, tipo, p.vivo, p.titulo, p.imagen, p.desde_s);
      if (!ok) {
        if (puente) puente->detener();
        cc->detener();
        return {false, envio::texto_carga_fallida(dv.nombre, p.ext, motivo)};
      }
      nueva->cc = cc;
      nueva->puente = puente;
    }
  } catch (const std::exception& e) {
    // Only the exception's type is logged, since its message may hold the stream's address.
    app::log_info(std::string("enviar a casa: ") + typeid(e).name());
    // What was started for this cast goes now: a bridge left behind holds the account's
    // connection until its inactivity ends it.
    if (puente) puente->detener();
    if (cc) cc->cerrar();
    return {false, envio::texto_sin_conexion(dv.nombre)};
  }
  {
    // Published only after the device accepted, so the bar never names a cast that did not start.
    // From here on `detener_casa` is responsible for stopping it.
    std::lock_guard l(casa_mtx_);
    casa_ = nueva;
  }
  app_.q().poner([this, it = p.it, w = std::weak_ptr<int>(vida_)] {
    if (!w.expired()) _soltar_al_enviar(it);
  });
  return {true, envio::texto_exito(dv.nombre, p.titulo, puente != nullptr)};
}

void EnvioTv::detener_casa() {
  std::shared_ptr<Casa> c;
  {
    // The cast is taken out under the lock and stopped outside it. Two callers cannot stop the
    // same cast twice, and the UI thread does not wait for the network to read the name.
    std::lock_guard l(casa_mtx_);
    c.swap(casa_);
  }
  if (!c) return;
  // Captures just the cast and not `this`, so it can finish on the pool after this object is gone,
  // as when the destructor starts it.
  auto parar = [c] {
    try {
      if (c->puente) c->puente->detener();
      if (c->cc)
        c->cc->detener();
      else if (c->dev.tipo == cast_casa::TipoCasa::dlna)
        cast_casa::dlna_detener(c->dev);
    } catch (...) {
      // Stopping a TV that has gone: nothing left to stop.
    }
  };
  // Without a pool, or if the pool refuses the task, the stop runs right here and the caller waits
  // for it.
  if (!app_.pool() || !app_.pool()->enviar(parar)) parar();
}

void EnvioTv::detener_casa_pedido() {
  // The name is read first because stopping empties `casa_`; with no cast there is no status
  // message.
  const auto n = casa_nombre();
  detener_casa();
  casa_barra_refrescar();
  if (n) app_.estado("Transmisión detenida en " + *n + ".");
}

// Builds the bar without showing it; `casa_barra_refrescar` decides when to pack it.
void EnvioTv::_casa_barra_armar(const std::string& padre) {
  auto& C = app::C;
  barra_casa_ = padre + ".barra_casa";
  tk::llamar({"frame", Obj(barra_casa_), "-background", Obj(C["bg3"]), "-highlightthickness", 1,
              "-highlightbackground", Obj(C["line"]), "-highlightcolor", Obj(C["line"]), "-takefocus", 0});
  barra_casa_l_ = barra_casa_ + ".t";
  tk::llamar({"label", Obj(barra_casa_l_), "-text", "", "-font", Obj(app::F["bold"]), "-foreground", Obj(C["blanco"]),
              "-background", Obj(C["bg3"]), "-anchor", "w"});
  ui::Btn::Opciones o;
  o.command = [this] { detener_casa_pedido(); };
  o.bg = C["rojo"];
  o.hover = C["rojo_h"];
  o.fg = C["sobre"];
  o.font = app::F["small_b"];
  o.padx = 12;
  barra_casa_btn_ = ui::Btn::crear(barra_casa_, "Detener", o);
  // Packed before the label: Tk gives space in packing order, so a long title is squeezed rather
  // than the stop button.
  tk::llamar({"pack", Obj(barra_casa_btn_->ruta()), "-side", "right", "-padx", 10, "-pady", 6});
  tk::llamar({"pack", Obj(barra_casa_l_), "-side", "left", "-fill", "x", "-expand", 1, "-padx", 12});
}

std::string EnvioTv::casa_barra_boton() const { return barra_casa_btn_ ? barra_casa_btn_->ruta() : std::string(); }

// Brings the bar in line with the current cast and full-screen state. It can be called at any time
// on the UI thread: it does nothing before the widget tree is built and builds no bar until there
// is a cast to show.
void EnvioTv::casa_barra_refrescar() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const Arbol& arbol = app_.esqueleto()->arbol();
  const std::string& padre = arbol.raiz();
  if (!tk::existe(padre)) return;
  std::optional<std::string> texto;
  {
    // The text is copied under the lock and the Tk calls come later, so a worker that is storing a
    // cast does not wait for drawing.
    std::lock_guard l(casa_mtx_);
    if (casa_) texto = "📡  Transmitiendo en " + casa_->dev.nombre + (casa_->titulo.empty() ? "" : ": " + casa_->titulo);
  }
  // Made at the first cast shown in this widget tree (a theme change builds a new one).
  if (barra_casa_.empty() || !tk::existe(barra_casa_) || !barra_casa_.starts_with(padre + ".")) {
    if (!texto) return;
    _casa_barra_armar(padre);
  }
  status_casa_ = arbol.status();
  // Tk answers "pack" while the frame is shown and an empty text once it is forgotten. This avoids
  // packing it again, which would change its place in the order.
  const bool empacada = tk::llamar({"winfo", "manager", Obj(barra_casa_)}).str() == "pack";
  if (!texto || app_.superficie()->fullscreen()) {
    if (empacada) tk::llamar({"pack", "forget", Obj(barra_casa_)});
    return;
  }
  tk::llamar({Obj(barra_casa_l_), "configure", "-text", Obj(app::recortar(*texto, app::F["bold"], app::dp(900)))});
  if (empacada) return;
  // With the same side, a widget packed after another lies further inside, so the bar sits just
  // above the status line. Without `-after` it would go to the end of the order and get only the
  // space the other widgets leave.
  if (!status_casa_.empty() && tk::existe(status_casa_))
    tk::llamar({"pack", Obj(barra_casa_), "-side", "bottom", "-fill", "x", "-after", Obj(status_casa_)});
  else
    tk::llamar({"pack", Obj(barra_casa_), "-side", "bottom", "-fill", "x"});
}

std::optional<std::string> EnvioTv::casa_nombre() const {
  std::lock_guard l(casa_mtx_);
  if (!casa_) return std::nullopt;
  return casa_->dev.nombre;
}

bool EnvioTv::casa_con_puente() const {
  std::lock_guard l(casa_mtx_);
  return casa_ && casa_->puente;
}

// ---------------------------------------------------------------------------------------------
// The window

std::string EnvioTv::ventana() const { return ventana_ && tk::existe(ventana_->top) ? ventana_->top : std::string(); }

// Both tests are needed: the state object can outlive its widgets, since `ventana_` keeps it after
// the toplevel is destroyed.
bool EnvioTv::_abierta(const std::shared_ptr<Ventana>& v) { return v && tk::existe(v->top); }

void EnvioTv::_mensaje(const std::shared_ptr<Ventana>& v, const std::string& texto, const char* color) {
  if (!_abierta(v) || !tk::existe(v->msg)) return;
  // A null colour keeps the one set by the last message.
  if (color) tk::llamar({Obj(v->msg), "configure", "-fg", Obj(app::C[color])});
  tk::llamar({Obj(v->msg), "configure", "-text", Obj(texto)});
}

void EnvioTv::ventana_enviar_tv(ItemPtr it) {
  if (!it) return;
  auto v = std::make_shared<Ventana>();
  v->it = it;
  // Made when the window opens to know whether companion TVs can be offered and what to call the
  // title. `_enviar_a` makes it again for the position.
  v->pedido = _pedido_tv(it);
  v->etiqueta = v->pedido ? v->pedido->etiqueta : it->nombre();
  app_.emergentes()->cerrar_emergente("tv");
  ventana_ = v;
  // Each opening gets a new path, so a late callback that kept the path of a closed window cannot
  // act on the widgets of the next one.
  v->top = ".enviar_tv" + std::to_string(++serie_);
  const std::string& top = v->top;
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(app::C["line"]), "-highlightcolor", Obj(app::C["line"])});
  app_.emergentes()->emergente()["tv"] = top;
  // The window manager adds no frame or close button to such a window, so the header and the cross
  // are drawn here.
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});

  const std::string cab = top + ".cab";
  tk::llamar({"frame", Obj(cab), "-bg", Obj(app::C["bg3"]), "-height", app::dp(40)});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  // Keeps the header at its 40 dp; otherwise Tk would shrink the frame to fit the label.
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  tk::llamar({"label", Obj(cab + ".t"), "-text", "ENVIAR A…", "-font", Obj(app::F["bold"]), "-fg",
              Obj(app::C["blanco"]), "-bg", Obj(app::C["bg3"])});
  tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
  auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(app::F["bold"]), "-fg", Obj(app::C["t2"]), "-bg",
                                      Obj(app::C["bg3"]), "-cursor", "hand2"});
  v->vivos.push_back(equis);
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
  auto cerrar = [top] {
    if (tk::existe(top)) tk::llamar({"destroy", Obj(top)});
  };
  v->dueno->enlazar(equis->ruta(), "<Button-1>", [cerrar](const tk::Evento&) { cerrar(); });
  tk::llamar({"label", Obj(top + ".item"), "-text", Obj(app::recortar(v->etiqueta, app::F["medio"], app::dp(480))),
              "-font", Obj(app::F["medio"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(top + ".item"), "-anchor", "w", "-padx", 24, "-pady", Obj::lista({14, 2})});
  tk::llamar({"label", Obj(top + ".intro"), "-text", Obj(INTRO), "-font", Obj(app::F["small"]), "-fg",
              Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(top + ".intro"), "-anchor", "w", "-padx", 24});
  v->cuerpo = top + ".cuerpo";
  tk::llamar({"frame", Obj(v->cuerpo), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(v->cuerpo), "-fill", "x", "-padx", 24, "-pady", Obj::lista({12, 6})});
  v->msg = top + ".msg";
  tk::llamar({"label", Obj(v->msg), "-text", "", "-font", Obj(app::F["small"]), "-fg", Obj(app::C["error"]), "-bg",
              Obj(app::C["bg2"]), "-wraplength", app::dp(480), "-justify", "left"});
  tk::llamar({"pack", Obj(v->msg), "-anchor", "w", "-padx", 24});
  v->pie = top + ".pie";
  tk::llamar({"frame", Obj(v->pie), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(v->pie), "-fill", "x", "-padx", 24, "-pady", Obj::lista({8, 18})});

  // The ids and the account's fingerprint are read once here on the UI thread; the pairing and
  // send jobs copy them from the window.
  v->mi_id = mi_id_remoto();
  v->mi_nombre = mi_nombre();
  v->cuenta = enviar_tv::huella_cuenta(app_.cuenta().user());
  _buscar(v);
  app_.emergentes()->traer(top);
  app_.emergentes()->contrato_teclado(top, {.cancelar = cerrar});
}

void EnvioTv::_colocar(const std::shared_ptr<Ventana>& v) {
  if (!_abierta(v)) return;
  // Tk works out requested sizes when idle, so the pending layout has to be done first or the size
  // would be the one before the rebuild. The width never goes below 520 dp.
  tk::actualizar(true);
  const int w = std::max(tk::llamar({"winfo", "reqwidth", Obj(v->top)}).entero(), app::dp(520));
  const int h = tk::llamar({"winfo", "reqheight", Obj(v->top)}).entero();
  app_.emergentes()->centrar_en_app(v->top, w, h, false, true);
}

// Rebuilds the body and the footer from the window's state: the code page if `par` is set,
// otherwise the list. Callers change the state first and then call this; nothing of the previous
// build is reused.
void EnvioTv::_armar(const std::shared_ptr<Ventana>& v) {
  if (!_abierta(v)) return;
  tk::destruir_hijos(v->cuerpo);
  tk::destruir_hijos(v->pie);
  v->dueno_cuerpo = std::make_unique<tk::Dueno>();
  v->vivos_cuerpo.clear();
  v->entrada.clear();
  auto& d = *v->dueno_cuerpo;
  auto boton = [&](const std::string& padre, const std::string& texto, bool rojo, int padx, std::function<void()> f,
                   const char* fuente = "bold") {
    ui::Btn::Opciones o;
    o.command = std::move(f);
    o.bg = app::C[rojo ? "rojo" : "bg3"];
    o.hover = app::C[rojo ? "rojo_h" : "line"];
    o.fg = app::C[rojo ? "sobre" : "blanco"];
    o.font = app::F[fuente];
    o.padx = padx;
    auto b = ui::Btn::crear(padre, texto, o);
    // Tab reaches it with a ring, Return or Space presses it.
    ui::hacer_accesible(b->ruta(), o.command);
    v->vivos_cuerpo.push_back(b);
    return b;
  };
  // The handlers are stored inside the window's own state. A strong pointer in them would form a
  // cycle and the state would never be freed.
  std::weak_ptr<Ventana> wv = v;

  if (v->par) {
    const std::string lbl = v->cuerpo + ".inst";
    tk::llamar({"label", Obj(lbl), "-text",
                Obj("Escribe el código de 4 números que aparece en " + envio::sin_prefijo(v->par->nombre) + ":"),
                "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(lbl), "-anchor", "w"});
    v->entrada = v->cuerpo + ".codigo";
    const std::string e = v->entrada;
    tk::llamar({"entry", Obj(e), "-font", Obj(app::F["titulo"]), "-width", 6, "-justify", "center", "-bg",
                Obj(app::C["bg3"]), "-fg", Obj(app::C["blanco"]), "-insertbackground", Obj(app::C["blanco"]),
                "-relief", "flat"});
    tk::llamar({"pack", Obj(e), "-anchor", "w", "-pady", Obj::lista({8, 4}), "-ipady", 4});
    // Shared by the button, both Enter keys and the automatic submit. The box is checked first
    // because a rebuild may have removed it.
    auto conf = [this, wv, e] {
      auto x = wv.lock();
      if (x && tk::existe(e)) _confirmar(x, tk::llamar({Obj(e), "get"}).str());
    };
    d.enlazar(e, "<Return>", [conf](const tk::Evento&) { conf(); });
    d.enlazar(e, "<KP_Enter>", [conf](const tk::Evento&) { conf(); });
    d.enlazar(e, "<KeyRelease>", [conf, e](const tk::Evento&) {
      if (!tk::existe(e)) return;
      const std::string t = tk::llamar({Obj(e), "get"}).str();
      // Submits as soon as the text holds exactly four digits, whatever else is typed: "12 34"
      // counts as four. Further key releases during the request are stopped by `emp` in
      // `_confirmar`.
      if (std::count_if(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) == 4) conf();
    });
    // The code box has the keyboard once it is on screen.
    d.enlazar(e, "<Map>", [e](const tk::Evento& ev) {
      if (ev.W == e) tk::llamar_si_vive({"focus", "-force", Obj(e)});
    });
    auto emp = boton(v->pie, "Emparejar", true, 18, conf);
    tk::llamar({"pack", Obj(emp->ruta()), "-side", "left"});
    auto volver = boton(v->pie, "Volver", false, 18, [this, wv] {
      if (auto x = wv.lock()) {
        // Going back keeps the results of the last search, so the list returns without a new one.
        x->par.reset();
        _armar(x);
      }
    });
    tk::llamar({"pack", Obj(volver->ruta()), "-side", "left", "-padx", 8});
    return;
  }

  std::set<std::string> emparejados;
  // A stored TV that rejected this PC's signature is shown as not paired, matching `_elegir`,
  // which will ask it for a new code.
  for (const auto& r : tvs())
    if (auto id = envio::tv_de(r).id; !reemparejar_.contains(id)) emparejados.insert(id);
  if (const auto n = casa_nombre()) {
    const std::string f = v->cuerpo + ".banda";
    tk::llamar({"frame", Obj(f), "-bg", Obj(app::C["bg3"]), "-padx", 12, "-pady", 10});
    tk::llamar({"pack", Obj(f), "-fill", "x", "-pady", Obj::lista({0, 8})});
    tk::llamar({"label", Obj(f + ".t"), "-text", Obj("📡  Transmitiendo en " + *n), "-font", Obj(app::F["bold"]),
                "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg3"])});
    tk::llamar({"pack", Obj(f + ".t"), "-side", "left"});
    auto det = boton(f, "Detener", true, 12, [this, wv] {
      detener_casa_pedido();
      if (auto x = wv.lock()) _armar(x);
    }, "small_b");
    tk::llamar({"pack", Obj(det->ruta()), "-side", "right"});
  }
  // A series goes to companion TVs only, so the line follows the rows this build shows, and a
  // new search says so above the rows of the last one.
  const bool con_casa = v->it->tipo() != TipoItem::serie;
  const bool sin_filas = (!v->pedido || v->tvs.empty()) && (!con_casa || v->casa.empty());
  if (v->buscando || sin_filas) {
    const std::string l = v->cuerpo + ".estado";
    // For a series with one Chromecast found and no companion TV, `casa` has an entry but
    // `con_casa` is false, so the text explains that an episode can be cast. With no device at all
    // it is the general text.
    const std::string_view texto = v->buscando ? BUSCANDO : !v->casa.empty() && !con_casa ? NADA_SERIE : NADA;
    tk::llamar({"label", Obj(l), "-text", Obj(texto), "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["t2"]), "-bg",
                Obj(app::C["bg2"]), "-wraplength", app::dp(480), "-justify", "left"});
    tk::llamar({"pack", Obj(l), "-anchor", "w", "-pady", 6});
  }
  int n = 0;
  auto fila = [&](const std::string& izq, const std::string& der, std::function<void()> f) {
    const std::string w = v->cuerpo + ".f" + std::to_string(n++);
    tk::llamar({"frame", Obj(w), "-bg", Obj(app::C["bg3"]), "-cursor", "hand2", "-padx", 12, "-pady", 10});
    tk::llamar({"pack", Obj(w), "-fill", "x", "-pady", 3});
    tk::llamar({"label", Obj(w + ".i"), "-text", Obj(izq), "-font", Obj(app::F["bold"]), "-fg", Obj(app::C["blanco"]),
                "-bg", Obj(app::C["bg3"]), "-cursor", "hand2"});
    tk::llamar({"pack", Obj(w + ".i"), "-side", "left"});
    tk::llamar({"label", Obj(w + ".d"), "-text", Obj(der), "-font", Obj(app::F["small"]), "-fg", Obj(app::C["t2"]),
                "-bg", Obj(app::C["bg3"]), "-cursor", "hand2"});
    tk::llamar({"pack", Obj(w + ".d"), "-side", "right"});
    // Tk delivers a click to the widget under the pointer, so the frame and both labels need the
    // binding for the whole row to respond.
    for (const std::string& x : {w, w + ".i", w + ".d"})
      d.enlazar(x, "<Button-1>", [f](const tk::Evento&) {
        app::sonido();
        f();
      });
  };
  if (v->pedido)
    for (const auto& t : v->tvs)
      fila("📺  " + envio::sin_prefijo(t.nombre),
           emparejados.contains(t.id) ? "Emparejado · clic para enviar" : "Clic para emparejar (una sola vez)",
           [this, wv, t] {
             if (auto x = wv.lock()) _elegir(x, t);
           });
  if (con_casa)
    for (const auto& dv : v->casa)
      fila((dv.tipo == cast_casa::TipoCasa::cast ? "📡  " : "🖥  ") + dv.nombre,
           std::string(dv.tipo == cast_casa::TipoCasa::cast ? "Chromecast · " : "Smart TV · ") + "clic para enviar",
           [this, wv, dv] {
             if (auto x = wv.lock()) _enviar_casa(x, dv);
           });
  auto otra = boton(v->pie, "Buscar de nuevo", false, 18, [this, wv] {
    if (auto x = wv.lock()) _buscar(x);
  });
  tk::llamar({"pack", Obj(otra->ruta()), "-side", "left"});
  _colocar(v);
}

// Common end for jobs that threw. The undo runs before the check for an open window, so closing
// the window during a send does not leave playback stopped after a failure.
void EnvioTv::_fallo(const std::shared_ptr<Ventana>& v) {
  v->emp = false;
  v->ocupado = false;
  auto retomar = std::move(v->retomar);
  v->retomar.reset();
  if (retomar && *retomar) (*retomar)();
  if (!_abierta(v)) return;
  _mensaje(v, std::string(MSG_FALLO), "error");
  // Only a failed search needs a rebuild, to remove the "searching" line; the other failures keep
  // the page as it was.
  if (v->buscando) {
    v->buscando = false;
    _armar(v);
  }
}

void EnvioTv::_buscar(const std::shared_ptr<Ventana>& v) {
  v->buscando = true;
  _mensaje(v, "");
  _armar(v);
  // The options are copied so the addresses of the paired TVs are added for this search alone.
  // Adding them to `destinos_` would pile them up with each new search.
  auto op = destinos_;
  for (const auto& r : tvs())
    if (auto t = envio::tv_de(r); !t.ip.empty()) op.tv.extras.push_back(t.ip);
  using Lista = std::vector<cast_casa::DispositivoCasa>;
  using Hallazgo = std::pair<std::vector<enviar_tv::TvEncontrado>, Lista>;
  // The deleter does nothing: the pool still belongs to `pool_busqueda_`, and this pointer only
  // lets the task name it.
  std::shared_ptr<app::Pool> pool(pool_busqueda_.get(), [](app::Pool*) {});
  app_.ejecutar(
      [op, pool]() -> Hallazgo {
        auto cast = std::make_shared<std::promise<Lista>>();
        auto dlna = std::make_shared<std::promise<Lista>>();
        auto fc = cast->get_future();
        auto fd = dlna->get_future();
        auto lanzar = [&](std::shared_ptr<std::promise<Lista>> pr, std::function<Lista()> f) {
          // An exception travels through the promise to the `get` below instead of escaping on the
          // pool's thread. If the pool refuses the task, it runs inline, so the promise is still
          // answered.
          auto tarea = [pr, f] {
            try {
              pr->set_value(f());
            } catch (...) {
              pr->set_exception(std::current_exception());
            }
          };
          if (!pool->enviar(tarea)) tarea();
        };
        lanzar(cast, [op] { return cast_casa::descubrir_chromecast(op.mdns_ms, op.mdns); });
        lanzar(dlna, [op] { return cast_casa::descubrir_dlna(op.ssdp_ms, op.ssdp); });
        // With the local references dropped, the tasks alone hold the promises. If a task were
        // discarded without running, its future would end with a broken promise instead of waiting
        // forever.
        cast.reset();
        dlna.reset();
        // The companion TVs are searched on this thread while the other two searches run on the
        // pool, so the waits overlap instead of adding up.
        auto tvs = enviar_tv::descubrir(op.tv);
        // Both are waited for before an error of either ends the search.
        fc.wait();
        fd.wait();
        Lista c = fc.get(), l = fd.get();
        return {tvs, envio::fusionar(tvs, c, l)};
      },
      [this, wv = std::weak_ptr<Ventana>(v)](Hallazgo h) {
        auto v = wv.lock();
        if (!_abierta(v)) return;
        v->casa = std::move(h.second);
        v->buscando = false;
        // Discovery answers are not signed: they steer this window's sends, never the stored TVs.
        v->tvs = std::move(h.first);
        _armar(v);
      },
      [this, wv = std::weak_ptr<Ventana>(v)](const std::string&) {
        if (auto v = wv.lock(); _abierta(v)) _fallo(v);
      },
      true, app::Vigia(vida_));
}

void EnvioTv::_elegir(const std::shared_ptr<Ventana>& v, const enviar_tv::TvEncontrado& t) {
  if (v->ocupado) return;
  for (const auto& r : tvs()) {
    auto tv = envio::tv_de(r);
    // A stored TV is sent to directly with its saved key. One marked for pairing again is passed
    // over, and the click falls through to the code request.
    if (tv.id != t.id || reemparejar_.contains(tv.id)) continue;
    // The address found now replaces the stored one in this copy only. It is saved after the TV
    // accepts an order there, in `_enviar_a`.
    tv.ip = t.ip;
    tv.puerto = t.puerto;
    _enviar_a(v, tv);
    return;
  }
  _mensaje(v, "Pidiendo el código al TV…", "t2");
  v->ocupado = true;
  app_.ejecutar([t, id = v->mi_id, nombre = v->mi_nombre] { return enviar_tv::pedir_codigo(t, id, nombre); },
                [this, wv = std::weak_ptr<Ventana>(v), t](enviar_tv::Respuesta r) {
                  auto v = wv.lock();
                  if (!_abierta(v)) return;
                  v->ocupado = false;
                  const auto ok = r.find("ok");
                  // Only a JSON `true` counts as accepted; a missing field, a number or a text is
                  // a refusal, shown with the TV's own error or a general one.
                  if (ok != r.end() && ok->is_boolean() && ok->get<bool>()) {
                    _mensaje(v, "");
                    v->par = t;
                    _armar(v);
                    return;
                  }
                  const auto e = r.find("error");
                  _mensaje(v, e != r.end() && e->is_string() ? e->get<std::string>() : std::string(enviar_tv::SIN_TV),
                          "error");
                },
                [this, wv = std::weak_ptr<Ventana>(v)](const std::string&) {
                  if (auto v = wv.lock(); _abierta(v)) _fallo(v);
                },
                true, app::Vigia(vida_));
}

void EnvioTv::_confirmar(const std::shared_ptr<Ventana>& v, const std::string& entrada) {
  std::string cod;
  // Keeps the first four digits and ignores the rest: "12-34" gives 1234 and so does "12345" with
  // Enter, while "123" stops with a message and no request.
  for (const char c : entrada)
    if (c >= '0' && c <= '9' && cod.size() < 4) cod += c;
  if (cod.size() != 4) {
    _mensaje(v, "El código tiene 4 números.");
    return;
  }
  if (v->emp || !v->par) return;
  v->emp = true;
  _mensaje(v, "", "t2");
  _mensaje(v, "Emparejando…");
  app_.ejecutar([t = *v->par, id = v->mi_id, cod] { return enviar_tv::confirmar(t, id, cod); },
                [this, wv = std::weak_ptr<Ventana>(v)](enviar_tv::Emparejamiento r) {
                  auto v = wv.lock();
                  if (!_abierta(v)) return;
                  v->emp = false;
                  if (!r.tv) {
                    _mensaje(v, r.error, "error");
                    return;
                  }
                  try {
                    // If storing the pairing fails, the error is logged and the send below still
                    // goes ahead with the key just received. The mark for pairing again is removed
                    // only after the save worked.
                    _guardar_tvs(envio::sin_tv(tvs(), r.tv->id, envio::registro_de(*r.tv)));
                    reemparejar_.erase(r.tv->id);
                  } catch (...) {
                    app_.log_exc_lim("enviar_tv_emparejar");
                  }
                  v->par.reset();
                  _enviar_a(v, *r.tv);
                },
                [this, wv = std::weak_ptr<Ventana>(v)](const std::string&) {
                  if (auto v = wv.lock(); _abierta(v)) _fallo(v);
                },
                true, app::Vigia(vida_));
}

void EnvioTv::_enviar_a(const std::shared_ptr<Ventana>& v, const enviar_tv::TvEmparejado& tv) {
  if (v->ocupado || !v->pedido) return;
  // The position is the one of this moment: pairing a TV may take a while after the window opened.
  if (auto ahora = _pedido_tv(v->it)) v->pedido = std::move(ahora);
  v->ocupado = true;
  _mensaje(v, "Enviando…", "t2");
  auto retomar = _soltar_antes_de_enviar(v->it);
  v->retomar = retomar;
  const auto pedido = *v->pedido;
  app_.ejecutar(
      [tv, id = v->mi_id, cuenta = v->cuenta, pedido] {
        return enviar_tv::enviar(tv, id, cuenta, pedido.accion, pedido.datos);
      },
      // The outcome for this PC's playback is handled even after the window was closed.
      [this, wv = std::weak_ptr<Ventana>(v), tv, pedido, it = v->it](enviar_tv::Respuesta r) {
        auto v = wv.lock();
        std::optional<std::function<void()>> retomar;
        if (v) {
          v->ocupado = false;
          retomar = std::move(v->retomar);
          v->retomar.reset();
        }
        const auto ok = r.find("ok");
        if (ok != r.end() && ok->is_boolean() && ok->get<bool>()) {
          if (_abierta(v)) tk::llamar({"destroy", Obj(v->top)});
          // The TV took an order signed with its key at this address: it is the TV paired.
          try {
            // Updates the stored address when the TV answered at a new one, and writes the
            // settings only if something changed. A failure here does not undo the send, which has
            // already succeeded.
            auto [act, cambio] = envio::actualizar_direcciones(tvs(), {{tv.id, tv.nombre, tv.ip, tv.puerto}});
            if (cambio) _guardar_tvs(act);
          } catch (...) {
            app_.log_exc_lim("enviar_tv_direcciones");
          }
          _soltar_al_enviar(it);
          app_.estado_de(envio::lugar_envio(tv.id), "Enviado a " + envio::sin_prefijo(tv.nombre) + ": " + pedido.etiqueta);
          // Hands the TV to whoever follows it, with a provisional view built from the order
          // itself, so there is something to show before its first report.
          if (viendo_seguir_)
            viendo_seguir_(tv, control_tv::foto_provisional(pedido.accion, pedido.datos, pedido.etiqueta, tv.nombre));
          return;
        }
        if (retomar && *retomar) (*retomar)();
        const auto m = r.find("motivo");
        // An unsigned reply cannot unpair a TV: its next click asks for a new code, and only a
        // pairing the user confirms replaces the stored record.
        if (m != r.end() && m->is_string() && m->get<std::string>() == "Firma") reemparejar_.insert(tv.id);
        if (!_abierta(v)) return;
        const auto e = r.find("error");
        _mensaje(v, e != r.end() && e->is_string() ? e->get<std::string>() : std::string("No se pudo enviar."), "error");
      },
      [this, wv = std::weak_ptr<Ventana>(v)](const std::string&) {
        if (auto v = wv.lock()) _fallo(v);
      },
      true, app::Vigia(vida_));
}

void EnvioTv::_enviar_casa(const std::shared_ptr<Ventana>& v, const cast_casa::DispositivoCasa& dv) {
  if (v->ocupado) return;
  v->ocupado = true;
  std::string t = "Enviando a " + dv.nombre + "…";
  // The longer wait is announced for any live channel sent to a Chromecast, since whether the
  // bridge is needed is known only after the probe.
  if (v->it->tipo() == TipoItem::vivo && dv.tipo == cast_casa::TipoCasa::cast) t += " (preparando la señal, ~10 s)";
  _mensaje(v, t, "t2");
  PreparadoCasa p;
  try {
    // Prepared before playback is released, for the position to be read from the running player.
    // If this throws, nothing has been stopped yet and `_fallo` has no undo to run.
    p = _preparar_casa(dv, v->it);
  } catch (...) {
    // _fallo tells the viewer the send failed; the reason may hold the stream's address.
    _fallo(v);
    return;
  }
  v->retomar = _soltar_antes_de_enviar(v->it);
  app_.ejecutar([this, p] { return _enviar_casa(p); },
                [this, wv = std::weak_ptr<Ventana>(v)](std::pair<bool, std::string> r) {
                  auto v = wv.lock();
                  std::optional<std::function<void()>> retomar;
                  if (v) {
                    v->ocupado = false;
                    retomar = std::move(v->retomar);
                    v->retomar.reset();
                  }
                  // Refreshed on failure too: the worker ended the previous cast before trying
                  // this one, and its bar would otherwise stay.
                  casa_barra_refrescar();
                  if (!r.first) {
                    if (retomar && *retomar) (*retomar)();
                    if (_abierta(v)) _mensaje(v, r.second, "error");
                    return;
                  }
                  if (_abierta(v)) tk::llamar({"destroy", Obj(v->top)});
                  app_.estado(r.second);
                },
                [this, wv = std::weak_ptr<Ventana>(v)](const std::string&) {
                  if (auto v = wv.lock()) _fallo(v);
                },
                true, app::Vigia(vida_));
}

// Chooses the episode to send for a series from its loaded rows, the last one watched and how far
// it got. If no episode can be chosen, or an error occurs, the window opens for the whole series,
// which only companion TVs accept.
void EnvioTv::enviar_serie_al_tv(const ItemCatalogo& serie) {
  auto item_serie = std::make_shared<const ItemCatalogo>(serie);
  ItemPtr ep;
  try {
    const auto& ctx = app_.supervision()->serie();
    if (ctx) {
      std::vector<nlohmann::ordered_json> filas;
      // Joins the seasons' rows into one list in the order they are stored; the index returned by
      // `ep_para_enviar` refers to this list. A season whose rows are not an array adds nothing.
      for (const auto& [clave, eps] : ctx->temporadas) {
        const auto hechas = ctx->filas(clave, eps);
        if (hechas.is_array())
          for (const auto& f : hechas) filas.push_back(f);
      }
      const auto ult = app_.memoria()->ultimo_ep_de_serie(serie.id());
      auto item_de = [&](const nlohmann::ordered_json& f) {
        auto it = std::make_shared<ItemCatalogo>();
        // A missing or null field becomes an empty text, and a number its digits, so ids match
        // whether the row holds 123 or "123".
        auto txt = [&](const char* k) {
          const auto i = f.find(k);
          if (i == f.end() || i->is_null()) return std::string();
          return i->is_string() ? i->get<std::string>() : i->dump();
        };
        it->poner_tipo(TipoItem::episodio);
        it->poner_id(txt("id"));
        it->poner_serie_id(txt("sid"));
        it->poner_nombre(txt("n"));
        it->poner_serie_nombre(txt("sn"));
        it->poner_linea(txt("sub"));
        it->poner_extension(txt("ext"));
        it->poner_icono(txt("icon"));
        return it;
      };
      double pos = 0;
      if (ult) {
        for (const auto& f : filas) {
          auto it = item_de(f);
          if (it->id() != *ult) continue;
          auto& r = *app_.reproductor();
          // Compared by id because `item_de` makes a new object, which the match by object in
          // `_posicion` would never recognise. If the player gives 0, the call below supplies the
          // stored progress.
          if (r.actual() && r.actual()->id() == it->id() && r.jugador() && !r.vlc_ocupado()) {
            try {
              pos = static_cast<double>(std::max<int64_t>(0, r.jugador()->tiempo()));
            } catch (...) {
              // The player's reads answer their own failures (vlc.h): the stored progress stands in.
              pos = 0;
            }
          }
          if (pos == 0) pos = static_cast<double>(_posicion(it));
          break;
        }
      }
      if (const auto i = enviar_tv::ep_para_enviar(filas, ult, pos)) ep = item_de(filas[*i]);
    }
  } catch (...) {
    app_.log_exc_lim("enviar_serie_al_tv");
    ep.reset();
  }
  ventana_enviar_tv(ep ? ep : item_serie);
}
