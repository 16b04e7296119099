/*
 * Watches the live signal on screen, drives a reconnection machine when it fails, and tells the
 * viewer through a small band window. The probes read the player's state and counters and pass
 * them to vigilante_vivo, whose verdict becomes a band, a status text, a change of signal or a
 * call to reconectar. That call gets the machine for the current list of signals, and _aplicar_maq
 * turns the machine's action into an opening, a wait or the recovery panel. While it waits, a
 * timer feeds it the time; the first live picture reports success to it. Delayed work carries the
 * player's token, and the machine's steps a generation too, so that what was scheduled for an
 * earlier opening is dropped.
 */
#include "reproduccion/ventana/senal_vivo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "deportes/ventana/pagina_guia.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/cartelera.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/pagina_browse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

using tk::Obj;

namespace {

using reconexion::TipoAccion;

const std::string BANDA = ".kuvo_banda";

std::string num(long long v) { return std::to_string(v); }

}  // namespace

// Any first picture ends the buffer wait, but only a live one counts as a success for the machine.
SenalVivo::SenalVivo(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  app.eventos().primera_imagen.escuchar([this](bool vivo) {
    olvidar_espera_buffer();
    if (vivo) maq_exito();
  });
}

// The timers and bindings made through dueno_ capture this, so they are let go before the members
// they use are destroyed.
SenalVivo::~SenalVivo() { dueno_->soltar(); }

// Tells whether the picture is on screen. An unbuilt skeleton, an empty video path or a failed Tk
// call all answer no.
bool SenalVivo::_video_mapeado() const {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return false;
  // Lent to the mask mini-player, the frame is on screen though Tk counts it unmapped.
  if (app_.superficie() && app_.superficie()->mascara()) return true;
  const std::string v = app_.esqueleto()->browse().video();
  const auto mapeado = v.empty() ? std::nullopt : tk::llamar_si_vive({"winfo", "ismapped", Obj(v)});
  return mapeado && mapeado->entero() != 0;
}

// Only an explicit false turns grouping off; a value of another type counts as yes.
bool SenalVivo::_agrupar() const {
  const app::Json v = app_.cfg()->get("agrupar_senales", true);
  return !v.is_boolean() || v.get<bool>();
}

// =============================================================================================
// The on-video band

void SenalVivo::_banda_construir() {
  // Starts from nothing: a window left under the same path is destroyed first, since Tk refuses to
  // create a path twice.
  const std::string& top = BANDA;
  if (tk::existe(top)) tk::llamar({"destroy", Obj(top)});
  const std::string bg2 = app::C["bg2"];
  // No keyboard contract: the band on the video only shows the signal; it never takes the keyboard.
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["line"])});
  // Hidden at once, so that no empty box shows before banda() has filled and placed it.
  tk::llamar({"wm", "withdraw", Obj(top)});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar_si_vive({"wm", "transient", Obj(top), "."});
  tk::llamar({"frame", Obj(top + ".caja"), "-bg", Obj(bg2), "-padx", 14, "-pady", 10});
  // The one-pixel margin lets the window's own colour show through as a border.
  tk::llamar({"pack", Obj(top + ".caja"), "-padx", 1, "-pady", 1, "-fill", "both", "-expand", 1});
  tk::llamar({"frame", Obj(top + ".caja.tx"), "-bg", Obj(bg2)});
  tk::llamar({"label", Obj(top + ".caja.img"), "-bg", Obj(bg2), "-bd", 0});
  tk::llamar({"pack", Obj(top + ".caja.tx"), "-side", "right", "-fill", "both", "-expand", 1});
  tk::llamar({"label", Obj(top + ".caja.tx.t"), "-bg", Obj(bg2), "-fg", Obj(app::C["blanco"]), "-font",
              Obj(app::F["bold"]), "-anchor", "w", "-justify", "left"});
  tk::llamar({"label", Obj(top + ".caja.tx.s"), "-bg", Obj(bg2), "-fg", Obj(app::C["t2"]), "-font",
              Obj(app::F["small"]), "-anchor", "w", "-justify", "left"});
  tk::llamar({"frame", Obj(top + ".caja.tx.bts"), "-bg", Obj(bg2)});
  // The button row is no click target: without the window's tag it does not get its click.
  tk::llamar({"bindtags", Obj(top + ".caja.tx.bts"), Obj::lista({Obj(top + ".caja.tx.bts"), "Frame", "all"})});
  tk::llamar({"frame", Obj(top + ".caja.tx.pb"), "-bg", Obj(app::C["bg3"]), "-height", 3});
  tk::llamar({"frame", Obj(top + ".caja.tx.pb.f"), "-bg", Obj(app::C["rojo"])});
  tk::llamar({"pack", Obj(top + ".caja.tx.t"), "-side", "top", "-anchor", "w", "-fill", "x"});
  for (const std::string& w : {top, top + ".caja", top + ".caja.tx", top + ".caja.img", top + ".caja.tx.t",
                              top + ".caja.tx.s", top + ".caja.tx.pb", top + ".caja.tx.pb.f"})
    dueno_->enlazar(w, "<Button-1>", [this](const tk::Evento& e) {
      e.cortar = true;
      pulsar_banda();
    }, false);
  banda_top_ = top;
  // The new window has no buttons. With the old key kept, banda() would find equal texts and never
  // create them.
  banda_bt_clave_.clear();
  banda_bt_cmds_.clear();
}

// Shows a message, replacing the one on screen. With seg at 0 or below it stays until something
// hides it; accion runs on a click outside the buttons. The order matters: contents first, then
// the measuring and placing, and only then is the window shown.
void SenalVivo::banda(const std::string& titulo, const std::string& sub, double seg, bool error,
                       std::function<void()> accion, OpcionesBanda mas) {
  if (banda_top_.empty() || !tk::existe(banda_top_)) _banda_construir();
  const std::string& top = banda_top_;
  const std::string tx = top + ".caja.tx";
  banda_accion_ = std::move(accion);
  tk::llamar({Obj(top), "configure", "-cursor", banda_accion_ ? "hand2" : ""});
  banda_titulo_ = titulo;
  banda_sub_ = sub;
  const double ancho = app::dp(520);
  // The label gets the text cut to 520 scaled pixels, while banda_titulo_ keeps it whole.
  tk::llamar({Obj(tx + ".t"), "configure", "-text", Obj(app::recortar(titulo, app::F["bold"], ancho)), "-fg",
              Obj(app::C[error ? "error" : "blanco"])});
  // Rows below the title are laid out again in their fixed order.
  for (const char* w : {".s", ".bts", ".pb"}) tk::llamar({"pack", "forget", Obj(tx + w)});
  if (!sub.empty()) {
    tk::llamar({Obj(tx + ".s"), "configure", "-text", Obj(app::recortar(sub, app::F["small"], ancho))});
    tk::llamar({"pack", Obj(tx + ".s"), "-side", "top", "-anchor", "w", "-fill", "x"});
  }
  std::vector<std::string> textos;
  // The commands are replaced on each call, even when the buttons are reused: a button's binding
  // holds only its index, so an old button runs the new command.
  banda_bt_cmds_.clear();
  for (auto& [t, f] : mas.botones) {
    textos.push_back(t);
    banda_bt_cmds_.push_back(f);
  }
  // Buttons are rebuilt only when their texts change, so the panel's refresh each second leaves
  // them in place under the pointer. Going from three buttons to two destroys b0 to b2 and creates
  // b0 and b1.
  if (textos != banda_bt_clave_) {
    for (size_t k = 0; k < banda_bt_clave_.size(); ++k) {
      const std::string b = tx + ".bts.b" + num(static_cast<long long>(k));
      if (tk::existe(b)) tk::llamar({"destroy", Obj(b)});
    }
    for (size_t k = 0; k < textos.size(); ++k) {
      const std::string b = tx + ".bts.b" + num(static_cast<long long>(k));
      tk::llamar({"label", Obj(b), "-text", Obj(textos[k]), "-font", Obj(app::F["small_b"]), "-fg",
                  Obj(app::C["blanco"]), "-bg", Obj(app::C["bg3"]), "-padx", 10, "-pady", 4, "-cursor", "hand2"});
      tk::llamar({"pack", Obj(b), "-side", "left", "-padx", Obj(std::string("0 8"))});
      dueno_->enlazar(b, "<Button-1>", [this, k](const tk::Evento& e) {
        e.cortar = true;
        _banda_bt(static_cast<int>(k));
      }, false);
    }
    banda_bt_clave_ = textos;
  }
  if (!textos.empty()) tk::llamar({"pack", Obj(tx + ".bts"), "-side", "top", "-anchor", "w", "-pady", Obj("8 0")});
  if (mas.progreso) {
    tk::llamar({Obj(tx + ".pb"), "configure", "-width", app::dp(300)});
    tk::llamar({"pack", Obj(tx + ".pb"), "-side", "top", "-fill", "x", "-pady", Obj("6 0")});
    _banda_prog(*mas.progreso);
  }
  if (mas.img) {
    tk::llamar({Obj(top + ".caja.img"), "configure", "-image", Obj(mas.img->nombre())});
    // Packed before the text, so the image gets its room first and the text takes what is left.
    tk::llamar({"pack", Obj(top + ".caja.img"), "-side", "left", "-padx", Obj("0 12"), "-before", Obj(tx)});
    // The band holds the image for as long as the label names it. The label is changed first and
    // the old reference dropped after, here and in the branch below.
    banda_img_ref_ = std::move(mas.img);
  } else {
    tk::llamar({"pack", "forget", Obj(top + ".caja.img")});
    tk::llamar({Obj(top + ".caja.img"), "configure", "-image", ""});
    banda_img_ref_.reset();
  }
  // The previous message's timer would otherwise hide this one early. A seg of 4 gives 4000 ms.
  banda_job_.cancelar();
  if (seg > 0) banda_job_ = dueno_->despues(static_cast<int>(seg * 1000), [this] { banda_ocultar(); });
  // Brings the requested size up to date with the new contents, which _banda_poner reads.
  tk::llamar({"update", "idletasks"});
  _banda_poner();
  // It follows the window the picture is in: a window whose master is withdrawn stays hidden.
  try {
    const auto* m = app_.superficie()->mascara();
    tk::llamar({"wm", "transient", Obj(top), Obj(m ? m->top() : std::string("."))});
  } catch (const tk::Error&) {
    // The band's window went meanwhile.
  }
  tk::llamar({"wm", "deiconify", Obj(top)});
  tk::llamar({"raise", Obj(top)});
  if (mas.deslizar && _video_mapeado()) {
    const std::string v = app_.esqueleto()->browse().video();
    const int x1 = tk::llamar({"winfo", "rootx", Obj(v)}).entero() + 18;
    const int y = tk::llamar({"winfo", "y", Obj(top)}).entero();
    // Eight steps of 40 px, 25 ms apart: the first, at 25 ms, is 280 px left of the final place,
    // and the last lands on it at 200 ms. Each step checks the window again, as it may have gone
    // by then.
    for (int k = 1; k <= 8; ++k)
      dueno_->despues(k * 25, [this, x = x1 - (8 - k) * 40, y] {
        if (banda_top_.empty() || !tk::existe(banda_top_)) return;
        tk::llamar({"wm", "geometry", Obj(banda_top_), Obj("+" + num(x) + "+" + num(y))});
      });
  }
}

// Sets the fill as a fraction of the bar: 0.4 covers 40 %, and values outside 0 to 1 are clamped.
void SenalVivo::_banda_prog(double p) {
  try {
    if (banda_top_.empty() || !tk::existe(banda_top_)) return;
    tk::llamar({"place", Obj(banda_top_ + ".caja.tx.pb.f"), "-x", 0, "-y", 0, "-relheight", 1, "-relwidth",
                std::clamp(p, 0.0, 1.0)});
  } catch (const tk::Error&) {
    // The band went meanwhile: no progress to show.
  }
}

// Picks one of three places: inside the mask's hole, at the top right of the main window when no
// video is mapped, or at the bottom left of the video. The caller must run "update idletasks"
// first, because the requested size is read here.
void SenalVivo::_banda_poner() {
  if (banda_top_.empty() || !tk::existe(banda_top_)) return;
  const int w = tk::llamar({"winfo", "reqwidth", Obj(banda_top_)}).entero();
  const int h = tk::llamar({"winfo", "reqheight", Obj(banda_top_)}).entero();
  int x = 0, y = 0;
  if (const auto* m = app_.superficie()->mascara()) {
    // Centred in the mask's hole, 10 px above its bottom edge.
    const auto [x0, y0, x1, y1] = m->hueco_v();
    // The width used for centring is limited to the hole less 16 px, but never below 120 unless
    // the band itself is narrower. In a hole 400 wide, a band of 500 is centred as 384 and starts
    // 8 px in.
    const int wc = std::min(w, std::max(120, x1 - x0 - 16));
    // In a very narrow hole the difference is negative, and floor rounds it down where integer
    // division would round towards zero: (101 - 120) / 2 gives -10, not -9.
    x = m->x() + x0 + static_cast<int>(std::floor((x1 - x0 - wc) / 2.0));
    y = m->y() + y1 - h - 10;
  } else if (!_video_mapeado()) {
    x = tk::llamar({"winfo", "rootx", "."}).entero() + tk::llamar({"winfo", "width", "."}).entero() - w - 28;
    y = tk::llamar({"winfo", "rooty", "."}).entero() + 70;
  } else {
    const std::string v = app_.esqueleto()->browse().video();
    x = tk::llamar({"winfo", "rootx", Obj(v)}).entero() + 18;
    y = tk::llamar({"winfo", "rooty", Obj(v)}).entero() + tk::llamar({"winfo", "height", Obj(v)}).entero() - h - 18;
  }
  tk::llamar({"wm", "geometry", Obj(banda_top_), Obj("+" + num(x) + "+" + num(y))});
}

// Each call cancels the one before, so a burst of window moves ends in a single placement 90 ms
// after the last.
void SenalVivo::banda_reubicar() {
  banda_rj_.cancelar();
  banda_rj_ = dueno_->despues(90, [this] {
    if (!banda_visible()) return;
    try {
      tk::llamar({"update", "idletasks"});
      _banda_poner();
    } catch (const tk::Error&) {
      // The band went meanwhile: nothing to place.
    }
  });
}

void SenalVivo::_banda_bt(int k) {
  // Copied because the command may call banda() again, which clears this list while the command is
  // still running. "Reintentar ahora" can do so through _aplicar_maq.
  const auto cmds = banda_bt_cmds_;
  banda_ocultar();
  if (k >= 0 && static_cast<size_t>(k) < cmds.size() && cmds[static_cast<size_t>(k)]) cmds[static_cast<size_t>(k)]();
}

// Only withdraws the window; its contents and action stay until the next banda() replaces them.
void SenalVivo::banda_ocultar() {
  if (!banda_top_.empty() && tk::existe(banda_top_)) tk::llamar_si_vive({"wm", "withdraw", Obj(banda_top_)});
}

// Gives the screen y of the band's top edge, or nothing while the band is hidden.
std::optional<int> SenalVivo::borde_banda() const {
  if (!banda_visible()) return std::nullopt;
  // A band gone meanwhile has no edge.
  const auto y = tk::llamar_si_vive({"winfo", "rooty", Obj(banda_top_)});
  return y ? std::optional<int>(y->entero()) : std::nullopt;
}

// Without an action the click leaves the band up. With one, the band is hidden first, so that a
// new band shown by the action is not hidden after it; the copy keeps the function alive if the
// action replaces banda_accion_.
void SenalVivo::pulsar_banda() {
  if (!banda_accion_) return;
  auto f = banda_accion_;
  banda_ocultar();
  f();
}

bool SenalVivo::banda_visible() const {
  if (banda_top_.empty() || !tk::existe(banda_top_)) return false;
  const auto visible = tk::llamar_si_vive({"winfo", "viewable", Obj(banda_top_)});
  return visible && visible->entero() != 0;
}

// =============================================================================================
// The watch

std::optional<vigilante_vivo::Contadores> SenalVivo::flujo_vlc() {
  auto& mp = app_.reproductor()->jugador();
  if (!mp) return std::nullopt;
  std::array<int64_t, 6> s{};
  bool ok = false;
  try {
    ok = mp->estadisticas(s);
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): this probe goes without a reading.
    return std::nullopt;
  }
  // A refused read also goes to lectura, marked by ok, because its zeros could pass for real
  // counters. Nothing is returned only when there is no player or the read throws.
  return vigilante_vivo::lectura(ok, {s[0], s[1], s[2], s[3], s[4], s[5]});
}

// Gathers one pass of the watch and carries out the verdict. What vigilar remembers between passes
// lives in vig_ and recuperando_, which it receives along with the readings.
void SenalVivo::vigilar_corte(int st) {
  auto& r = *app_.reproductor();
  vigilante_vivo::Pasada p;
  p.ahora_ms = _ms();
  p.ahora = static_cast<double>(p.ahora_ms) / 1000.0;
  p.st = apertura::estado_de(st);
  p.token_play = r.token();
  p.recon_tok = recon_tok_;
  p.error_reproduccion = r.error_reproduccion();
  p.maq = maq_.get();
  // These readings go as functions, so that vigilar takes only those it needs. They refer to r and
  // this and are meant for this call alone. Without a player the time reads 0 and the mute state
  // -1.
  p.tiempo = [&r] { return r.jugador() ? r.jugador()->tiempo() : int64_t{0}; };
  p.mudo = [&r] { return r.jugador() ? r.jugador()->mudo() : -1; };
  p.flujo = [this] { return flujo_vlc(); };
  p.senales = [this] { return static_cast<int>(_senales_lista().size()); };
  const auto s = vigilante_vivo::vigilar(vig_, recuperando_, p);
  if (s.recuperado && r.actual()) app_.estado("Reproduciendo: " + Reproductor::nombre_ver(*r.actual()));
  // Written after the recovery text, so when both are present this is the one that stays.
  if (s.estado) app_.estado(*s.estado);
  if (s.accion == vigilante_vivo::Accion::reconectar) {
    if (!s.registro.empty()) app::log_info(s.registro);
    reconectar();
  }
}

// Looks for a signal that opens but decodes nothing. visto holds the decoded video and audio
// counts of the previous look, or nothing on the first. The token ties the look to one opening:
// after a change of channel it ends here.
void SenalVivo::revisar_sin_nada(int token, std::optional<std::pair<int64_t, int64_t>> visto) {
  auto& r = *app_.reproductor();
  if (token != r.token() || app_.cerrando() || r.vlc_ocupado() || !r.actual() || r.actual()->tipo() != TipoItem::vivo || !r.jugador()) return;
  std::optional<vigilante_vivo::Contadores> c;
  try {
    const auto st = apertura::estado_de(r.jugador()->estado());
    // In any other state, still counters say nothing about the signal.
    if (st != apertura::Estado::reproduciendo && st != apertura::Estado::cargando) return;
    std::array<int64_t, 6> s{};
    // Here a refused read is all zeros, and zeros are what this probe looks for; a refusal
    // is no answer.
    if (!r.jugador()->estadisticas(s)) return;
    c = vigilante_vivo::Contadores{s[0], s[1], s[2], s[3], s[4], s[5]};
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): this probe goes without a reading.
    return;
  }
  const auto vars = _agrupar() ? _vars_de(*r.actual()) : nullptr;
  // With grouping off or no group for the item, the number of variants passed is 0.
  const auto d = vigilante_vivo::sin_nada(visto, c->decoded_video, c->decoded_audio, r.posicion_senal(),
                                          vars ? static_cast<int>(vars->size()) : 0);
  using T = vigilante_vivo::SinNada::Tipo;
  const std::string nombre = Reproductor::nombre_ver(*r.actual());
  switch (d.tipo) {
    case T::nada:
      return;
    case T::otra_mirada:
      // The next look takes the counts seen now, to compare against, and the same token, so the
      // chain ends by itself once something else is opened.
      dueno_->despues(app::SIN_NADA_SEG * 1000, [this, token, v = d.visto] { revisar_sin_nada(token, v); });
      return;
    case T::cambiar:
      app::log_info("señal sin imagen ni audio: se pasa a la siguiente");
      if (_video_mapeado()) banda(nombre, d.texto, 4);
      app_.estado(d.texto);
      r.abandonar_senal();
      return;
    case T::avisar:
      if (_video_mapeado()) banda(nombre, std::string(vigilante_vivo::TXT_SIN_NADA_UNA), 10);
      app_.estado(vigilante_vivo::TXT_SIN_NADA_ESTADO);
      return;
  }
}

// Warns when a live signal plays sound without a picture. A width of 0 while playing is the sign;
// any other width ends the check before the counters are read.
void SenalVivo::revisar_solo_audio(int token) {
  auto& r = *app_.reproductor();
  if (token != r.token() || app_.cerrando() || r.vlc_ocupado() || !r.jugador()) return;
  vigilante_vivo::Contadores c;
  int ancho = 0;
  try {
    if (apertura::estado_de(r.jugador()->estado()) != apertura::Estado::reproduciendo) return;
    ancho = static_cast<int>(r.jugador()->tamano().first);
    if (ancho != 0) return;
    std::array<int64_t, 6> s{};
    if (!r.jugador()->estadisticas(s)) return;
    c = {s[0], s[1], s[2], s[3], s[4], s[5]};
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): this probe goes without a reading.
    return;
  }
  // Stands in when nothing is current, so that the reference below has an object to name for the
  // rest of the method.
  const ItemCatalogo vacio;
  const ItemCatalogo& it = r.actual() ? *r.actual() : vacio;
  std::string categoria;
  if (app_.navegacion()) {
    const auto& cn = app_.navegacion()->nombres_cat();
    if (auto f = cn.find({Seccion::vivo, std::string(it.categoria())}); f != cn.end()) categoria = f->second;
  }
  // One warning per item id: the id is noted only when a verdict is given, so a look without one
  // leaves later looks open.
  const bool ya = solo_audio_avisado_.count(std::string(it.id())) > 0;
  const auto d = vigilante_vivo::solo_audio(ancho, c, it.nombre(), categoria, ya, r.posicion_senal());
  if (!d) return;
  solo_audio_avisado_.insert(std::string(it.id()));
  if (_video_mapeado())
    banda(std::string(vigilante_vivo::TXT_SOLO_AUDIO), d->sub, 12, false,
           d->con_accion ? std::function<void()>([this] { siguiente(); }) : std::function<void()>());
  app_.estado(d->estado);
}

void SenalVivo::siguiente() {
  app_.reproductor()->abandonar_senal();
}

// =============================================================================================
// The reconnection ladder

int64_t SenalVivo::_ms() const { return reloj_ms_ ? reloj_ms_() : reloj_real(); }

// This clock is not shifted by changes of the system time, so the machine's waits keep their
// length. _ms() uses it unless reloj_ms_ is set, and the machine gets its times from there.
int64_t SenalVivo::reloj_real() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The signals the machine may try, in order of preference: the queue entries that are also in the
// guide's queue, then the item's group of variants, then the item alone. Empty only when nothing
// is current.
std::vector<ItemPtr> SenalVivo::_senales_lista() const {
  const auto& r = *app_.reproductor();
  if (!r.actual()) return {};
  const auto& cg = app_.guia()->cola();
  const auto en_guia = [&](const std::string& id) { return std::find(cg.begin(), cg.end(), id) != cg.end(); };
  if (en_guia(std::string(r.actual()->id()))) {
    std::vector<ItemPtr> l;
    for (const auto& e : r.cola())
      if (e && en_guia(std::string(e->id()))) l.push_back(e);
    // A single match offers no alternative, so the variants get their turn.
    if (l.size() > 1) return l;
  }
  if (r.actual()->tipo() == TipoItem::vivo && _agrupar()) {
    if (auto v = _vars_de(*r.actual()); v && v->size() >= 2) return *v;
  }
  return {r.actual()};
}

// Short name of entry k, with k clamped into the list. The quality is added only when there are
// several signals and the short name lacks it: "Canal 1" with quality "HD" becomes "Canal 1 HD".
std::string SenalVivo::_nombre_senal_lista(const std::vector<ItemPtr>& lista, int k) {
  if (lista.empty()) return {};
  const auto& it = lista[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(lista.size()) - 1))];
  const std::string n = it ? std::string(it->nombre()) : std::string();
  const std::string corto = cartelera::nombre_corto(n);
  const std::string cal = cartelera::calidad(n);
  if (lista.size() > 1 && !cal.empty() && corto.find(cal) == std::string::npos) return corto + " " + cal;
  return corto;
}

// Returns the machine for the current list, keeping the existing one while the ids and their order
// are the same. That way what it knows of earlier failures survives its own reopenings; any change
// of list starts a new machine at the current item.
reconexion::Maquina& SenalVivo::_maq_get() {
  const auto lista = _senales_lista();
  std::vector<std::string> ids;
  for (const auto& e : lista) ids.push_back(std::string(e->id()));
  if (!maq_ || maq_ids_ != ids) {
    int inicio = 0;
    const auto& actual = app_.reproductor()->actual();
    for (size_t i = 0; i < lista.size(); ++i)
      if (actual && lista[i]->id() == actual->id()) {
        inicio = static_cast<int>(i);
        break;
      }
    // The list is empty when nothing is current, hence the minimum of one signal.
    maq_ = std::make_unique<reconexion::Maquina>(static_cast<int>(std::max<size_t>(1, lista.size())), inicio);
    maq_ids_ = ids;
    maq_->adoptar(_ms());
  }
  // Refreshed even when the machine is kept, since equal ids may come with new item objects. The
  // name function holds its own copy of the list.
  maq_lista_ = lista;
  maq_->nombres = [lista](int k) { return _nombre_senal_lista(lista, k); };
  return *maq_;
}

// After all signals have failed, the machine counts as active only while an automatic retry is
// due.
bool SenalVivo::maq_activa() const {
  return maq_ && (maq_->en_recuperacion() || maq_->esperando() ||
                  (maq_->fase == reconexion::F_TODAS && maq_->panel_auto));
}

// Whole seconds, rounded down but at least 1: a machine limit of 8500 ms gives 8, and one of 400
// ms gives 1.
int SenalVivo::plazo_senal() const {
  if (maq_ && maq_->en_recuperacion()) return std::max(1, static_cast<int>(maq_->plazo_ms() / 1000));
  return app::SENAL_SEG;
}

std::optional<std::string> SenalVivo::maq_texto() const {
  if (maq_ && maq_->en_recuperacion()) return maq_->texto_conectando();
  return std::nullopt;
}

// Unlike cancelar_reconexion, this also sets the count of cuts back to zero; the running totals
// are left alone in both.
void SenalVivo::reiniciar_escalera() {
  recuperando_ = false;
  recon_n_ = 0;
  _maq_cancelar();
}

void SenalVivo::cancelar_reconexion() {
  recuperando_ = false;
  _maq_cancelar();
}

void SenalVivo::_maq_cancelar() {
  maq_.reset();
  // A step already scheduled carries the old number, and _maq_paso drops it.
  ++maq_gen_;
  maq_job_.cancelar();
  // The band is taken down only if it is showing the recovery panel; another message stays.
  if (maq_panel_) {
    maq_panel_ = false;
    banda_ocultar();
  }
}

// Counts only while the machine is connecting, so the first picture of an ordinary opening changes
// nothing.
void SenalVivo::maq_exito() {
  if (!maq_ || maq_->fase != reconexion::CONECTANDO) return;
  maq_->primer_cuadro(_ms());
  recuperando_ = maq_->recuperando;
  maq_panel_ = false;
  ++exitos_total_;
  // Playing on a substitute: the offer to return comes 4.5 s later, tied to this opening by its
  // token.
  if (maq_->volver_a) {
    const int tok = app_.reproductor()->token();
    dueno_->despues(4500, [this, tok] { _maq_pildora(tok); });
  }
}

// Keeps a single timer. While waiting it is set for the retry, never under 50 ms: a retry at 10000
// seen at 8000 gives 2000, and seen at 9990 gives 50. With the panel counting down it is one
// second; in other phases no timer is set.
void SenalVivo::_maq_programar() {
  maq_job_.cancelar();
  if (!maq_) return;
  const int gen = maq_gen_, tok = app_.reproductor()->token();
  int64_t espera = -1;
  if (maq_->esperando()) espera = std::max<int64_t>(50, maq_->reintento_en() - _ms());
  else if (maq_->fase == reconexion::F_TODAS && maq_->panel_auto) espera = 1000;
  if (espera < 0) return;
  maq_job_ = dueno_->despues(static_cast<int>(espera), [this, gen, tok] { _maq_paso(gen, tok); });
}

void SenalVivo::_maq_paso(int gen, int tok) {
  if (!maq_ || gen != maq_gen_ || app_.cerrando() || tok != app_.reproductor()->token()) return;
  const auto a = maq_->tick(_ms());
  if (a != reconexion::NADA) {
    // _aplicar_maq sets the next timer itself where its action needs one, so this step must not
    // add its own.
    _aplicar_maq(a);
    return;
  }
  // Nothing to do yet: the panel is drawn again to move its countdown.
  if (maq_->fase == reconexion::F_TODAS && maq_->panel_auto) _maq_panel_mostrar();
  _maq_programar();
}

// Carries out what the machine decided, for a live item only. Opening leaves the next move to the
// first picture or the next failure; waiting and giving up stop the player and set the timer.
void SenalVivo::_aplicar_maq(const reconexion::Accion& a) {
  auto& r = *app_.reproductor();
  if (!maq_ || !r.actual() || r.actual()->tipo() != TipoItem::vivo) return;
  recuperando_ = maq_->en_recuperacion();
  switch (a.tipo) {
    case TipoAccion::abrir: {
      maq_panel_ = false;
      if (maq_lista_.empty()) return;
      const ItemPtr senal =
          maq_lista_[static_cast<size_t>(std::clamp(a.indice, 0, static_cast<int>(maq_lista_.size()) - 1))];
      // Queue and index are copied before reabrir, which is handed the queue by pointer; the index
      // is needed again afterwards.
      const ColaItems cola = r.cola();
      const int idx = r.indice_cola();
      const auto& cg = app_.guia()->cola();
      // A variant is a signal from outside the guide's queue, in a list with more than one.
      const bool variante = std::find(cg.begin(), cg.end(), senal->id()) == cg.end() && maq_lista_.size() > 1;
      // The variant joins the group of the signal it replaces, so the same list (and machine)
      // comes back, and the quality menu and the fallback see the group too.
      if (variante && !app_.controles()->seguir_variante(senal, *r.actual())) poner_variantes(senal, maq_lista_);
      r.reabrir(senal, &cola);
      // Puts the place in the queue back to that of the signal replaced, so next and previous
      // still count from there.
      if (variante) r.fijar_indice_cola(idx);
      return;
    }
    case TipoAccion::esperar: {
      // Marks which opening was stopped on purpose; vigilar_corte passes it along with the current
      // token.
      recon_tok_ = r.token();
      r.encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
        j.detener();
        return 0;
      });
      const std::string txt = maq_->texto_conectando();
      app_.estado(txt);
      // No time limit: the text stays until another band replaces it or it is hidden.
      if (_video_mapeado()) banda(Reproductor::nombre_ver(*r.actual()), txt, 0);
      _maq_programar();
      return;
    }
    case TipoAccion::todas:
      recon_tok_ = r.token();
      r.encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
        j.detener();
        return 0;
      });
      _maq_panel_mostrar();
      _maq_programar();
      return;
    default:
      return;
  }
}

// Entry point for a cut. The machine is fetched before the cut is reported, so the decision is
// made on the signals available now.
void SenalVivo::reconectar(double) {
  const auto& r = *app_.reproductor();
  if (!r.actual() || r.actual()->tipo() != TipoItem::vivo) return;
  ++recon_n_;
  ++cortes_total_;
  auto& m = _maq_get();
  _aplicar_maq(m.corte(_ms()));
}

// Reports a failed connection to a machine already at work; without one nothing happens, as no
// machine is created here.
void SenalVivo::fallo_de_conexion() {
  if (!maq_) return;
  _aplicar_maq(maq_->error(_ms(), reconexion::CONEXION));
}

// =============================================================================================
// The recovery panel and the return pill

void SenalVivo::_maq_panel_mostrar() {
  // Draws the panel from the machine's present state. While the countdown runs, _maq_paso calls it
  // again each second to renew the seconds left.
  if (!maq_) return;
  const auto s = maq_->segundos_para_auto(_ms());
  const std::string sub = s ? "Reintento automático en " + num(*s) + " s"
                            : std::string("Puede que el servidor tenga problemas · reintenta en un rato");
  const size_t n = maq_lista_.size();
  const auto& r = *app_.reproductor();
  const auto& cg = app_.guia()->cola();
  const bool guia = r.actual() && std::find(cg.begin(), cg.end(), r.actual()->id()) != cg.end();
  OpcionesBanda o;
  o.botones.emplace_back("Reintentar ahora", [this] {
    _maq_boton([](reconexion::Maquina& m, int64_t t) { return m.reintentar(t); });
  });
  // With a single signal there is no other to try, so the button is left out.
  if (n > 1)
    o.botones.emplace_back("Probar otra señal", [this] {
      _maq_boton([](reconexion::Maquina& m, int64_t t) { return m.probar_otra(t); });
    });
  o.botones.emplace_back(guia ? "Ver la guía" : "Volver", [this, guia] { _maq_salir(guia); });
  // Marks the band as the panel, so that _maq_cancelar knows it may hide it.
  maq_panel_ = true;
  app_.estado("La señal no responde · " + sub);
  // No time limit and no action: only the buttons respond.
  banda("La señal no responde", sub, 0, true, {}, std::move(o));
}

// Works on the machine that exists at the moment of the click, which may not be the one the panel
// was drawn for; the buttons therefore receive it as an argument and don't capture it.
void SenalVivo::_maq_boton(const std::function<reconexion::Accion(reconexion::Maquina&, int64_t)>& fn) {
  if (!maq_) return;
  _aplicar_maq(fn(*maq_, _ms()));
}

void SenalVivo::_maq_salir(bool guia) {
  // Cancelled before stopping, so no pending retry reopens the signal after the viewer has left.
  _maq_cancelar();
  app_.reproductor()->detener("Detenido.");
  app_.navegacion()->ir(guia ? Seccion::guia : Seccion::vivo);
}

// Everything is checked again because 4.5 s have passed: the viewer may have changed channel, or
// the substitute may have failed too.
void SenalVivo::_maq_pildora(int tok) {
  if (!maq_ || tok != app_.reproductor()->token() || app_.cerrando() || !maq_->volver_a ||
      maq_->fase != reconexion::REPRODUCIENDO)
    return;
  if (!_video_mapeado()) return;
  banda("↺ Volver a " + _nombre_senal_lista(maq_lista_, *maq_->volver_a), "La señal original falló · clic para volver",
         12, false, [this] { _maq_volver(); });
}

void SenalVivo::_maq_volver() {
  if (!maq_) return;
  _aplicar_maq(maq_->volver_a_original(_ms()));
}

// =============================================================================================
// The previous live channel

void SenalVivo::canal_anterior() {
  auto& r = *app_.reproductor();
  if (!r.canal_prev() || !r.canal_prev()->first) {
    app_.estado("Todavía no hay un canal anterior.");
    return;
  }
  // A copy, because reproducir may replace the previous channel while it is still using these
  // values. An entry without a queue passes a null pointer.
  const auto [it, cola] = *r.canal_prev();
  r.reproducir(it, cola ? &*cola : nullptr);
}

// =============================================================================================
// Variants

void SenalVivo::poner_variantes(const ItemPtr& it, std::vector<ItemPtr> vars) {
  app_.controles()->poner_senales(it, vars);
}

// Answers null for an empty group, so callers need only test the pointer before using the list.
std::shared_ptr<const std::vector<ItemPtr>> SenalVivo::_vars_de(const ItemCatalogo& it) const {
  auto v = app_.controles()->senales_de(it);
  if (v.empty()) return nullptr;
  return std::make_shared<const std::vector<ItemPtr>>(std::move(v));
}
