/*
 * Drives the video frame and what surrounds it: binding libVLC's output to the frame, volume and
 * mute, picture format, full screen and snapshots. Changes follow one pattern: the wish is stored
 * in a member first, then pushed to the player and the control bar by a method that can run again
 * at any time, such as `aplicar_vol` or `aplicar_aspecto`. Window events and full-screen switches
 * lead to `reenganchar_vlc`, often through short timers, because the window manager may settle the
 * size later. In full screen, `_fs_poll` and `_fs_clic` share the pointer state `fs_` to bring the
 * control bar back, and `fs_filas_` holds the rows to restore on leaving.
 */
#include "reproduccion/ventana/superficie.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/monitores.h"
#include "tv/ventana/barra_tv.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "ui/emergentes.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/carpetas.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_x.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/rail.h"
#include "ui/slider.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace fi = formato_imagen;
using tk::Obj;

namespace {

// Seconds from the steady clock, so a change of the system time cannot upset the full-screen
// timings; only differences between two readings mean anything.
double monotono_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int entero(std::initializer_list<Obj> args) { return tk::llamar(args).entero(); }

// Unpacking leaves the widget alive, so it can be packed again later. An empty path or a widget
// already destroyed is passed over.
void olvidar(const std::string& w) {
  if (!w.empty() && tk::existe(w)) tk::llamar({"pack", "forget", Obj(w)});
}

// A key missing from the table comes back unchanged, so the caller has some text to show.
std::string_view etiqueta(std::string_view clave) {
  for (const auto& [k, e] : app::ASPECTOS)
    if (k == clave) return e;
  return clave;
}

// A PNG that libVLC finished: its signature and more than the signature.
bool png_escrito(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  char firma[8] = {};
  if (!f.read(firma, sizeof firma)) return false;
  if (std::memcmp(firma, "\x89PNG\r\n\x1a\n", sizeof firma) != 0) return false;
  // Eight bytes alone are only the signature: a file cut off there has nothing more to peek at and
  // counts as not written.
  return f.peek() != std::char_traits<char>::eof();
}

}  // namespace

// The listeners keep the stored state and the outputs in step: a new profile may bring another
// format, and a change in the corner box's sound runs the volume through `aplicar_vol` again. The
// click binding on the root also receives presses on widgets inside the window, which `_fs_clic`
// relies on.
Superficie::Superficie(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { _aspecto_del_perfil(); });
  app.eventos().pausa_cambiada.escuchar([this](bool reproduciendo) {
    if (auto* m = mascara()) m->poner_pausa(!reproduciendo);
  });
  app.eventos().sonido_recuadro_cambiado.escuchar([this] { aplicar_vol(); });
  app.eventos().marco_video_cambiado.escuchar([this] { video_resize(tk::Evento{}); });
  dueno_->enlazar(".", "<ButtonPress-1>", [this](const tk::Evento& e) { _fs_clic(e); });
}

Superficie::~Superficie() = default;

// Path of the video frame, empty until the widget tree is built. Callers must test for empty
// before handing it to Tk, and for existence where the frame may have been destroyed.
std::string Superficie::_video() const {
  return app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : std::string();
}

void Superficie::limpiar_video() {
  try {
    soltar_imagen();
    const std::string v = _video();
    if (v.empty() || !tk::existe(v)) return;
    // Tk gives the window id as text in hexadecimal with an 0x prefix; base 0 lets `stoul` read
    // that prefix. Text that is no number throws and ends in the log.
    plataforma::limpiar(std::stoul(tk::llamar({"winfo", "id", Obj(v)}).str(), nullptr, 0));
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("limpiar video: ") + e.what()));
  }
}

void Superficie::imagen_en_video(bool hay) {
  const std::string v = _video();
  if (v.empty() || !tk::existe(v)) return;
  try {
    // An output in a window of its own (libVLC's plain X11 one) leaves the frame's black to
    // fill what its picture does not cover.
    if (hay && !_hijos_vlc(std::stoul(tk::llamar({"winfo", "id", Obj(v)}).str(), nullptr, 0)).empty()) hay = false;
    // An empty background tells Tk not to paint the frame, so its redraws do not wipe a picture
    // drawn straight into that window. With no such picture the frame is painted black.
    tk::llamar({Obj(v), "configure", "-background", hay ? std::string() : app::C["negro"]});
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("imagen_en_video: ") + e.what()));
  }
}

// ---------------------------------------------------------------------------------------------
// Output binding

void Superficie::reenganchar_vlc() {
  // Hands the player the X id of the video frame as it stands now. It can be called repeatedly,
  // and does nothing while there is no player or no tree.
  auto& r = *app_.reproductor();
  const std::string v = _video();
  if (!r.jugador() || v.empty()) return;
  try {
    // The update may run pending work that destroys the frame, so its existence is tested
    // afterwards, just before its id is read.
    tk::actualizar(true);
    if (!tk::existe(v)) return;
    r.reenganchar_salida(std::stoul(tk::llamar({"winfo", "id", Obj(v)}).str(), nullptr, 0));
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("reenganchar_vlc: ") + e.what()));
  }
}

void Superficie::video_resize(const tk::Evento&) {
  const std::string v = _video();
  if (v.empty()) return;
  // Lent to the mask, the frame is laid out by the toolkit inside the mask's window all the
  // same (a window manager may resize the hidden main window): it goes back over the hole.
  if (mascara_) mascara_->ajustar_video();
  // These followers come before the size test below: the frame may have moved without changing
  // size, and they still have to be told.
  _ajustar_retenida();
  _puente_seguir();
  const int w = std::max(1, entero({"winfo", "width", Obj(v)})), h = std::max(1, entero({"winfo", "height", Obj(v)}));
  // The comparison is with the last size acted on, not the last one seen, so small steps add up.
  // From 1280 wide, 1283 is ignored, but a further step to 1286 differs by 6 and passes. Both
  // sides must be within 4 pixels for the event to be dropped.
  if (std::abs(w - prev_video_w_) <= 4 && std::abs(h - prev_video_h_) <= 4) return;
  prev_video_w_ = w;
  prev_video_h_ = h;
  app_.senal()->banda_reubicar();
  reenganchar_vlc();
  if (fi::sigue_al_marco(aspecto_)) {
    // While the window is being dragged, each accepted size restarts the wait, so the format is
    // worked out once the size has rested for 150 ms.
    aspecto_job_.cancelar();
    aspecto_job_ = dueno_->despues(150, [this] { aplicar_aspecto(); });
  }
}

void Superficie::on_root_configure(const tk::Evento& e) {
  // The root's binding also sees every widget inside it.
  if (e.W != ".") return;
  const int w = entero({"winfo", "width", "."}), h = entero({"winfo", "height", "."});
  // A window this small is not worth binding to, and a rebind already pending is left as it was.
  // Otherwise the timer restarts, so a burst of events ends in one rebind.
  if (w > 100 && h > 100) {
    reenganchar_job_.cancelar();
    reenganchar_job_ = dueno_->despues(150, [this] { reenganchar_vlc(); });
  }
  app_.senal()->banda_reubicar();
}

// The steps after a map are spread out on purpose: output at 100 ms, view at 200 ms and format at
// 300 ms, so the format is computed from a frame that has had time to be laid out.
void Superficie::on_window_map(const tk::Evento& e) {
  if (e.W != ".") return;
  // The mask's close: its video window goes the moment the main window is on screen; a bridge
  // still up once the close is done may go now.
  if (cerrandose_) cerrandose_->ocultar_video();
  else if (puente_) _puente_vigilar();
  dueno_->despues(100, [this] { reenganchar_vlc(); });
  // The mask's close lays the window out before showing it: laid out again, the video frame
  // would be taken off the screen and put back, black until the player's next picture.
  if (!std::exchange(mapa_del_cierre_, false)) dueno_->despues(200, [this] { app_.navegacion()->mostrar_vista(); });
  dueno_->despues(300, [this] { aplicar_aspecto(); });
}

// Children of an X window that Tk does not own, which here means windows made by libVLC.
// `imagen_en_video` uses a non-empty answer as the sign that the output has a window of its own.
std::vector<unsigned long> Superficie::_hijos_vlc(unsigned long ventana) {
  std::vector<unsigned long> r;
  for (unsigned long h : plataforma::hijos_x(ventana)) {
    // Tk knows its own windows by a path; libVLC's have none.
    if (!tk::llamar_si_vive({"winfo", "pathname", "-displayof", ".", Obj(static_cast<long long>(h))})) r.push_back(h);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Volume

void Superficie::vol_cb(double v, bool final) {
  // Moving the slider also ends the mute. The focus goes to the video only on the call marked
  // final, so it stays put during the intermediate ones.
  volumen_ = fi::volumen_de_deslizador(v);
  silenciado_ = false;
  aplicar_vol();
  if (final) {
    if (const std::string w = _video(); !w.empty() && tk::existe(w)) tk::llamar({"focus", Obj(w)});
  }
}

// Null until the controls exist, and possibly after that, so callers test the bar and then the
// button they need.
BarraCtrl* Superficie::_barra() const { return app_.controles() ? app_.controles()->barra() : nullptr; }

namespace {

// Full screen and the mask mini-player hide the status line and the control bar: the band over
// the video tells the new volume, over the channel's name too (the newest word shows), but
// never over a notice whose buttons the user may still want.
void avisar_volumen(App& app, bool sin_estado, const std::string& texto) {
  if (!sin_estado || !app.senal()) return;
  if (app.senal()->banda_visible() && !app.senal()->botones_banda().empty()) return;
  app.senal()->banda(texto, "", 1.5);
}

}  // namespace

void Superficie::cambiar_vol(int d) {
  volumen_ = fi::volumen_mas(volumen_, d);
  silenciado_ = false;
  // The slider works from 0 to 1 while `volumen_` is a percentage: 45 sets it to 0.45.
  if (auto* b = _barra(); b && b->vol_sl()) b->vol_sl()->set(volumen_ / 100.0);
  aplicar_vol();
  app_.estado("Volumen: " + std::to_string(volumen_) + "%");
  avisar_volumen(app_, fullscreen_ || mascara_, "Volumen: " + std::to_string(volumen_) + "%");
}

// `volumen_` is left alone while muted, so a second press brings back the same level.
void Superficie::toggle_mute() {
  silenciado_ = !silenciado_;
  aplicar_vol();
  avisar_volumen(app_, fullscreen_ || mascara_, silenciado_ ? "Mudo" : "Volumen: " + std::to_string(volumen_) + "%");
}

// The one place where volume and mute reach the player, the listeners and the bar; methods that
// change `volumen_` or `silenciado_` call it afterwards. The corner box mutes the player without
// touching `silenciado_`, so the bar goes on showing the user's own choice.
void Superficie::aplicar_vol() {
  if (auto& mp = app_.reproductor()->jugador()) {
    // While the corner box is heard the main player stays muted.
    mp->volumen(volumen_, silenciado_ || (app_.pip() && app_.pip()->se_oye()));
  }
  // Announced before the bar is looked for, so listeners hear of the change even when there is no
  // bar.
  app_.eventos().volumen_aplicado.avisar();
  auto* pb = _barra();
  if (!pb) return;
  auto& c = *pb;
  // Volume 0 and mute share the icon but not the label: at 0 without mute the label reads "0%",
  // and with mute it reads "Mudo".
  if (c.btn_mute()) c.btn_mute()->set_texto(app::ic(silenciado_ || volumen_ == 0 ? "mute" : "vol"));
  if (!c.lbl_vol().empty() && tk::existe(c.lbl_vol()))
    tk::llamar({Obj(c.lbl_vol()), "configure", "-text", silenciado_ ? std::string("Mudo") : std::to_string(volumen_) + "%"});
}

// ---------------------------------------------------------------------------------------------
// Picture formats

std::vector<FilaPanel> Superficie::filas_aspecto() {
  std::vector<FilaPanel> filas;
  for (const auto& [k, e] : app::ASPECTOS) {
    FilaPanel f;
    // `at` throws for a missing key, so a format added to `ASPECTOS` needs its entry in
    // `ASPECTOS_TXT` too.
    f.t = std::string(app::ASPECTOS_TXT.at(k));
    f.on = k == aspecto_;
    // The key is copied into a string of its own, because the row's action runs long after this
    // loop has ended.
    f.cmd = [this, k = std::string(k)] { set_aspecto(k); };
    filas.push_back(std::move(f));
  }
  return filas;
}

void Superficie::menu_aspecto() {
  auto* b = _barra();
  app_.emergentes()->panel("Formato de pantalla", filas_aspecto(), b && b->btn_aspecto() ? b->btn_aspecto()->ruta() : "");
}

void Superficie::ciclar_aspecto() { set_aspecto(fi::siguiente(aspecto_)); }

// The route for a choice made by the user: it updates the button, reports the format and saves the
// settings. `adoptar_aspecto` is the quiet route, which neither reports nor saves.
void Superficie::set_aspecto(std::string_view clave) {
  aspecto_ = std::string(clave);
  if (auto* b = _barra(); b && b->btn_aspecto()) b->btn_aspecto()->set_texto(etiqueta(clave));
  if (auto t = app::ASPECTOS_TXT.find(clave); t != app::ASPECTOS_TXT.end())
    app_.estado("Pantalla: " + std::string(t->second));
  aplicar_aspecto();
  _ajustar_retenida();
  app_.guardar_config();
}

void Superficie::_aspecto_del_perfil() {
  const auto a = app_.cfg()->get("aspecto", "auto");
  if (!a.is_string()) return;
  const std::string id = a.get<std::string>();
  auto it = app::ASPECTOS_TXT.find(id);
  // An unknown format or the one already in use changes nothing, so the player is not disturbed by
  // a profile change that brings no new format.
  if (it == app::ASPECTOS_TXT.end() || id == aspecto_) return;
  try {
    adoptar_aspecto(id);
    if (auto* b = _barra(); b && b->btn_aspecto()) b->btn_aspecto()->set_texto(it->second);
  } catch (...) {
    app_.log_exc();
  }
}

// Takes a format that comes from settings rather than from the user, so nothing is written back to
// the configuration.
void Superficie::adoptar_aspecto(std::string_view clave) {
  aspecto_ = std::string(clave);
  aplicar_aspecto();
  _ajustar_retenida();
}

// Only fills the members; the player and the bar learn of the values at the next `aplicar_vol` and
// `aplicar_aspecto`. A format not found in `ASPECTOS` leaves "auto" in place.
void Superficie::leer_ajustes(int volumen, std::string_view aspecto) {
  volumen_ = volumen;
  aspecto_ = "auto";
  for (const auto& [clave, txt] : app::ASPECTOS)
    if (aspecto == clave) aspecto_ = std::string(clave);
}

void Superficie::aplicar_aspecto() {
  auto& r = *app_.reproductor();
  if (!r.jugador()) return;
  // The picture settings take the player's input lock, which a pending stop may hold for
  // long: the UI thread does not wait on it, it comes back.
  if (r.vlc_ocupado()) {
    // The old timer is cancelled first, so repeated calls while the player is busy leave one retry
    // waiting. The retry reads `aspecto_` afresh, so a format chosen meanwhile is the one applied.
    aspecto_job_.cancelar();
    aspecto_job_ = dueno_->despues(150, [this] { aplicar_aspecto(); });
    return;
  }
  try {
    // Without a frame the size stays 1 by 1, never zero.
    int w = 1, h = 1;
    if (const std::string v = _video(); !v.empty() && tk::existe(v)) {
      w = entero({"winfo", "width", Obj(v)});
      h = entero({"winfo", "height", Obj(v)});
    }
    unsigned vw = 0, vh = 0;
    // The size of the video itself is asked for only with the two zoom formats; for the others it
    // stays 0 by 0. It may not be known yet, and then `esperar_tamano` brings another try 800 ms
    // later.
    if (aspecto_ == "zoom115" || aspecto_ == "zoom133") std::tie(vw, vh) = r.jugador()->tamano();
    const fi::Ajuste a = fi::ajuste(aspecto_, w, h, vw, vh);
    r.jugador()->formato(a.aspecto, a.recorte);
    // The retry does not cancel what the slot held.
    if (a.esperar_tamano) aspecto_job_ = dueno_->despues(800, [this] { aplicar_aspecto(); });
  } catch (...) {
    app_.log_exc();
  }
}

// ---------------------------------------------------------------------------------------------
// Full screen

void Superficie::toggle_fullscreen(std::optional<bool> forzar) {
  // The target is worked out from the forced value, the present state and the time. No answer
  // means the request is dropped, and asking for the state already in force is dropped as well.
  const auto meta = fi::objetivo(forzar, fullscreen_, monotono_s(), fs_ult_);
  if (!meta || *meta == fullscreen_) return;
  // Sent before the session is checked, so listeners also hear of a request that is then refused.
  // The refusal concerns entering only: leaving works without a connection.
  app_.eventos().pantalla_completa_pedida.avisar();
  if (*meta && !app_.sesion()->conectado()) {
    app_.estado("Conéctate para continuar.");
    return;
  }
  fullscreen_ = *meta;
  const bool arbol = app_.esqueleto() && app_.esqueleto()->construido();
  auto* b = _barra();
  if (fullscreen_) {
    const int sw = entero({"winfo", "screenwidth", "."}), sh = entero({"winfo", "screenheight", "."});
    // The geometry has to be read before the window is changed below, or leaving would restore the
    // full-screen size.
    prev_geom_ = fi::leer_geometria(tk::llamar({"wm", "geometry", "."}).str(), sw, sh);
    if (arbol) {
      const Arbol& a = app_.esqueleto()->arbol();
      // The window's rows as they stand, to be packed back exactly so on leaving.
      fs_filas_.clear();
      std::vector<std::string> quitar{a.top(), a.status(), a.ctrl()};
      quitar.insert(quitar.end(), a.franjas().begin(), a.franjas().end());
      for (const auto& w : tk::llamar({"pack", "slaves", Obj(a.raiz())}).elementos()) {
        const std::string s = w.str();
        const bool nuestra = std::find(quitar.begin(), quitar.end(), s) != quitar.end();
        // Rows left on screen are stored with empty options. `_fs_volver_filas` reads that as "not
        // taken away" and uses such rows as anchors.
        fs_filas_.push_back({s, nuestra ? tk::llamar({"pack", "info", Obj(s)}).elementos() : std::vector<Obj>{}});
      }
      for (const auto& w : quitar) olvidar(w);
      olvidar(app_.esqueleto()->rail().marco());
    }
    app_.eventos().pantalla_completa_cambiada.avisar();
    if (auto g = app::geometria_monitor_actual(".")) {
      fs_custom_override_ = true;
      tk::llamar({"wm", "geometry", ".", fi::texto_geometria({g->x, g->y, g->ancho, g->alto})});
    } else {
      fs_custom_override_ = false;
    }
    tk::llamar({"wm", "attributes", ".", "-fullscreen", 1});
    if (b && b->btn_full()) b->btn_full()->set_texto(app::ic("window"));
    // Entering counts as a movement at the pointer's present place, so the poll measures its idle
    // time from here and not from an earlier stay in full screen.
    fs_.movido = monotono_s();
    const auto p = tk::llamar({"winfo", "pointerxy", "."}).elementos();
    if (p.size() == 2) fs_.pos = {p[0].entero(), p[1].entero()};
    app_.navegacion()->mostrar_vista();
    tk::actualizar(true);
    reenganchar_vlc();
    // The window manager applies the new size in its own time, so the binding is repeated at 60
    // and 160 ms in case the immediate one came too early.
    dueno_->despues(60, [this] { reenganchar_vlc(); });
    dueno_->despues(160, [this] { reenganchar_vlc(); });
    // Leaving does not stop the poll, so after a quick return an old pass may still be waiting.
    // Without this cancel two chains of polls would run side by side.
    fs_job_.cancelar();
    fs_job_ = dueno_->despues(220, [this] { _fs_poll(); });
  } else {
    tk::llamar({"wm", "attributes", ".", "-fullscreen", 0});
    fs_custom_override_ = false;
    if (prev_geom_) tk::llamar({"wm", "geometry", ".", fi::texto_geometria(*prev_geom_)});
    app_.navegacion()->restaurar_paneles();
    // The poll may have hidden the pointer over the video and will not run again to show it, so
    // the cursor is reset here.
    tk::llamar({".", "configure", "-cursor", ""});
    if (const std::string v = _video(); !v.empty() && tk::existe(v)) tk::llamar({Obj(v), "configure", "-cursor", ""});
    if (arbol) {
      const Arbol& a = app_.esqueleto()->arbol();
      _fs_volver_filas(a);
    }
    app_.reproductor()->barra();
    app_.eventos().pantalla_completa_cambiada.avisar();
    if (b && b->btn_full()) b->btn_full()->set_texto(app::ic("full"));
    app_.navegacion()->mostrar_vista();
    if (arbol) app_.esqueleto()->rail().marcar_rail(app_.navegacion()->seccion());
    tk::actualizar(true);
    reenganchar_vlc();
    dueno_->despues(60, [this] { reenganchar_vlc(); });
    dueno_->despues(160, [this] { reenganchar_vlc(); });
    if (arbol) {
      const PaginaBrowse& b = app_.esqueleto()->browse();
      b.lista_cat()->pedir();
      b.lista_items()->pedir();
    }
    // The poll ends by itself at its next run.
  }
  dueno_->despues(300, [this] { aplicar_aspecto(); });
  tk::llamar({"focus", "."});
}

// Packs back the rows taken away on entering. Pack hands out space in list order, so position
// matters as much as the options. With top, strip and body stored, where only the body stayed, top
// goes before the body, the strip after top, and the body becomes the anchor for what follows.
void Superficie::_fs_volver_filas(const Arbol& a) {
  // The list is emptied as it is taken, so rows from this stay cannot be replayed after a later
  // one.
  const auto filas = std::exchange(fs_filas_, {});
  if (filas.empty()) {
    // Entered before the tree was there: the rows in the order the tree is built with.
    tk::llamar({"pack", Obj(a.top()), "-side", "top", "-fill", "x", "-before", Obj(a.body())});
    std::string encima = a.top();
    for (const auto& w : a.franjas()) {
      tk::llamar({"pack", Obj(w), "-side", "top", "-fill", "x", "-after", Obj(encima)});
      encima = w;
    }
    tk::llamar({"pack", Obj(a.status()), "-side", "bottom", "-fill", "x", "-before", Obj(a.body())});
    tk::llamar({"pack", Obj(a.ctrl()), "-side", "bottom", "-fill", "x", "-before", Obj(a.body())});
    return;
  }
  // Each row goes back after the one that stood before it (the first before its successor).
  std::string previo;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const auto& [w, info] = filas[i];
    if (!tk::existe(w)) continue;
    if (!info.empty()) {
      std::vector<Obj> orden{"pack", Obj(w)};
      orden.insert(orden.end(), info.begin(), info.end());
      if (!previo.empty()) {
        orden.insert(orden.end(), {"-after", Obj(previo)});
      } else {
        // Naming an anchor that is not packed is an error in Tk, so the search takes the next
        // stored row that was left in place and is still packed. If there is none, the row is
        // packed at the end.
        for (std::size_t j = i + 1; j < filas.size(); ++j)
          if (filas[j].second.empty() && tk::existe(filas[j].first) &&
              tk::llamar({"winfo", "manager", Obj(filas[j].first)}).str() == "pack") {
            orden.insert(orden.end(), {"-before", Obj(filas[j].first)});
            break;
          }
      }
      tk::llamar(orden);
    }
    // Only a row that is packed now may become the next anchor; one that was destroyed or unpacked
    // in the meantime is skipped.
    if (tk::llamar({"winfo", "manager", Obj(w)}).str() == "pack") previo = w;
  }
}

// Looks at the pointer every 200 ms and schedules its own next pass. The chain ends at the first
// pass that finds full screen left or the application closing.
void Superficie::_fs_poll() {
  if (!fullscreen_ || app_.cerrando()) return;
  try {
    const auto p = tk::llamar({"winfo", "pointerxy", "."}).elementos();
    const fi::Rect ventana{entero({"winfo", "rootx", "."}), entero({"winfo", "rooty", "."}),
                           entero({"winfo", "width", "."}), entero({"winfo", "height", "."})};
    const std::string ctrl = app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->arbol().ctrl() : "";
    if (p.size() == 2) {
      switch (fi::paso_poll(fs_, {p[0].entero(), p[1].entero()}, ventana, monotono_s(), tk::mapeado(ctrl))) {
        case fi::Barra::mostrar: _fs_barra(true); break;
        case fi::Barra::ocultar: _fs_barra(false); break;
        case fi::Barra::igual: break;
      }
    }
  } catch (const std::exception&) {
    // The window went under the poll: the next pass looks again.
  }
  fs_job_ = dueno_->despues(200, [this] { _fs_poll(); });
}

void Superficie::_fs_barra(bool mostrar) {
  const std::string ctrl = app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->arbol().ctrl() : "";
  const std::string v = _video();
  if (ctrl.empty()) return;
  if (mostrar) {
    if (!tk::mapeado(ctrl)) {
      // Packed before the body, so the bar gets its height first and the body takes what remains.
      // Packed after it, an expanding body could leave the bar no room.
      tk::llamar({"pack", Obj(ctrl), "-side", "bottom", "-fill", "x", "-before", Obj(app_.esqueleto()->arbol().body())});
      app_.senal()->banda_reubicar();
    }
  } else {
    olvidar(ctrl);
    app_.senal()->banda_reubicar();
  }
  // The pointer is shown and hidden together with the bar, even when the bar was already on
  // screen.
  if (!v.empty()) tk::llamar({Obj(v), "configure", "-cursor", mostrar ? "" : "none"});
}

// Lets one click both bring the bar back and press the button that appears under the pointer. The
// bar is shown, the widget now at that point is looked up, and if it belongs to the bar the click
// is generated again on it. Elsewhere the click only brings the bar back.
void Superficie::_fs_clic(const tk::Evento& e) {
  if (!fullscreen_ || app_.cerrando() || !app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const std::string ctrl = app_.esqueleto()->arbol().ctrl();
  // The dot keeps out siblings whose name merely begins alike: for a bar ".a.c", ".a.c.b" is
  // inside it and ".a.c2" is not.
  const auto en_barra = [&ctrl](const std::string& w) { return w == ctrl || w.starts_with(ctrl + "."); };
  // This also stops recursion: the press generated below reaches this same binding, finds its
  // widget inside the bar and returns here.
  if (en_barra(e.W)) return;
  try {
    // The bar comes back as with a move of the pointer, which the next poll would see anyway.
    fs_.movido = monotono_s();
    fs_.pos = {e.X, e.Y};
    _fs_barra(true);
    tk::actualizar(true);
    // The button went down before the bar was back under the pointer: the press reached the
    // picture, yet the user aimed at what lies there now.
    const std::string w = tk::llamar({"winfo", "containing", e.X, e.Y}).str();
    if (!en_barra(w)) return;
    e.cortar = true;
    // Screen position turned into one relative to the widget: a click at 500 on a button starting
    // at 480 becomes x = 20.
    const Obj x(e.X - entero({"winfo", "rootx", Obj(w)})), y(e.Y - entero({"winfo", "rooty", Obj(w)}));
    tk::llamar({"event", "generate", Obj(w), "<ButtonPress-1>", "-x", x, "-y", y, "-rootx", e.X, "-rooty", e.Y});
    // The press may have run an action that destroyed the widget, so it is tested again before the
    // release is sent.
    if (tk::existe(w))
      tk::llamar({"event", "generate", Obj(w), "<ButtonRelease-1>", "-x", x, "-y", y, "-rootx", e.X, "-rooty", e.Y});
  } catch (const tk::Error&) {
    // The bar's widget went under the click: nothing to hand it to.
  }
}

// ---------------------------------------------------------------------------------------------
// Snapshot and the extra menu

std::vector<FilaPanel> Superficie::_filas_mas() {
  std::vector<FilaPanel> filas;
  filas.push_back(FilaPanel{"Guardar captura de imagen", [this] { captura(); }, false, {}});
  FilaPanel dormir;
  dormir.t = "Temporizador para dormir";
  // Built when the submenu is asked for, not with the menu, so the mark shows the timer as it is
  // at that moment.
  dormir.sub = [this] {
    std::vector<FilaPanel> sub;
    for (const auto& f : app_.reproductor()->filas_apagar())
      sub.push_back(FilaPanel{f.t, [this, m = f.minutos] { app_.reproductor()->apagar_en(m); }, f.on, {}});
    return std::pair{std::string("Apagar en…"), std::move(sub)};
  };
  filas.push_back(std::move(dormir));
  const auto& r = *app_.reproductor();
  // Speed is offered only for films and episodes with a player present; live channels do not get
  // the row.
  if (r.jugador() && r.actual() && (r.actual()->tipo() == TipoItem::pelicula || r.actual()->tipo() == TipoItem::episodio)) {
    FilaPanel vel;
    vel.t = "Velocidad";
    vel.sub = [this] { return std::pair{std::string("Velocidad"), app_.emergentes()->filas_velocidad()}; };
    filas.push_back(std::move(vel));
  }
  return filas;
}

void Superficie::menu_mas() {
  auto* b = _barra();
  app_.emergentes()->panel("Más opciones", _filas_mas(), b && b->btn_mas() ? b->btn_mas()->ruta() : "");
}

// Saves the current picture and returns its path, or nothing on failure. Failures are logged, and
// nothing is thrown to the caller.
std::optional<std::filesystem::path> Superficie::captura() {
  auto& r = *app_.reproductor();
  if (!r.jugador() || !r.actual()) return std::nullopt;
  std::filesystem::path ruta;
  try {
    const auto carpeta = plataforma::carpeta_imagenes() / std::string(app::NOMBRE_APP);
    if (!plataforma::crear_carpeta(carpeta)) throw std::runtime_error("no se pudo crear la carpeta de capturas");
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const std::string sello = fi::sello(local);
    // The name is taken before libVLC writes, so that two snapshots in one second (or two
    // windows) never share a file.
    for (int n = 1;; ++n) {
      ruta = carpeta / fi::nombre_captura(sello, n);
      // Creating with O_EXCL tests and takes the name in one step. A name already taken moves on
      // to the next number, up to 1000; another error, such as a full disk, gives up at once.
      const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      if (errno != EEXIST || n >= 1000) throw std::runtime_error(std::string("captura: ") + std::strerror(errno));
    }
    // The file exists already, empty, from taking the name, so its presence proves nothing: the
    // content has to be checked. A busy player is not asked at all, which keeps the UI thread from
    // waiting on it.
    const bool hecho = !r.vlc_ocupado() && r.jugador()->captura(ruta.string()) && png_escrito(ruta);
    if (!hecho) {
      // The reserved file is removed so that no empty image stays in the folder. With the error
      // code a failed removal does not throw, and the user still gets the message below.
      std::error_code ec;
      std::filesystem::remove(ruta, ec);
      app::log_error("captura: el reproductor no escribió la imagen");
      app_.estado("No se pudo guardar la captura.");
      return std::nullopt;
    }
    app_.estado("Captura guardada en: " + ruta.string());
    return ruta;
  } catch (...) {
    app_.log_exc();
    return std::nullopt;
  }
}
