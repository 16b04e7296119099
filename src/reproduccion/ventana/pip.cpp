/*
 * Plays a second channel in a small box over a corner of the video column, with a player of its
 * own. pip_abrir checks the free connections, makes the player and widgets if they are lacking,
 * queues the stream and starts the watchdog; the first picture, told by the player or found by a
 * pass, ends in _al_primer_cuadro. gen_ changes at each opening and closing, so whatever was armed
 * earlier can be told apart and ignored. Corner and size live in the settings: drag, wheel and
 * keys write them there, and _pip_colocar places the box from them. The box is heard only when it
 * is chosen and the window is not muted.
 */
#include "reproduccion/ventana/pip.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/reloj.h"
#include "reproduccion/apertura.h"
#include "reproduccion/pip_reglas.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "tv/ventana/envio_tv.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/pagina_browse.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>

using tk::Obj;
using trabajador::Resultado;

namespace {

// The move mode's hint belongs to the mode.
constexpr std::string_view MOVIENDO = "recuadro: mover";

// Milliseconds of a steady clock: only differences mean anything, and a change of the system time
// does not disturb them.
double ahora_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Two owners because they last differently: dueno_ holds the widgets' bindings and is replaced
// with each new set of widgets, while the timers in tiempo_ go on through that.
Pip::Pip(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()), tiempo_(std::make_unique<tk::Dueno>()) {
  // The corner box goes when the main player stops.
  app.eventos().reproduccion_deteniendo.escuchar([this] { pip_cerrar(); });
  // The window's sound is one: when the main player's is set, the box's follows.
  app.eventos().volumen_aplicado.escuchar([this] { aplicar_mudo(); });
}

// Timers and bindings go first, so none of them can run while the player is being given up. The
// player is handed over only if the playback engine is still there.
Pip::~Pip() {
  tiempo_->soltar();
  dueno_->soltar();
  if (mp2_) {
    mp2_->al_primer_cuadro({});
    if (app_.reproductor()) app_.reproductor()->soltar_jugador(std::move(mp2_));
  }
}

// The path is empty until the first opening, and the widget may be gone after the column was
// rebuilt.
bool Pip::_existe() const { return !video2_.empty() && tk::existe(video2_); }

// An unknown name gives "". A known one gives its path even when the button is not on screen,
// since closing only takes it out of its place.
std::string Pip::boton(std::string_view cual) const {
  if (cual == "x") return pip_x_;
  if (cual == "aud") return pip_aud_;
  if (cual == "swap") return pip_swap_;
  if (cual == "mover") return pip_mover_;
  return {};
}

std::string Pip::aviso() const {
  if (pip_aviso_.empty() || !tk::existe(pip_aviso_)) return {};
  // Hiding the label leaves its old text in it, so the text counts only while the label is mapped.
  if (tk::llamar({"winfo", "ismapped", Obj(pip_aviso_)}).entero() == 0) return {};
  return tk::llamar({Obj(pip_aviso_), "cget", "-text"}).str();
}

// ---------------------------------------------------------------------------------------------
// Free connections, opening, sound, swap, closing

int64_t Pip::_conexiones_libres() const {
  const bool puente = app_.envio_tv() && app_.envio_tv()->casa_con_puente();
  const int propias = pip_reglas::propias(app_.reproductor()->actual() != nullptr, pip_it_ != nullptr, puente);
  return pip_reglas::conexiones_libres(app_.sesion()->ui_info(), propias);
}

// The buttons and the notice are siblings of the video frame, not its children: they are placed
// relative to it and have to be raised over it by hand.
void Pip::_crear_widgets() {
  const std::string col = app_.esqueleto()->browse().col_video();
  // The former bindings go before new widgets are made; the widgets they belonged to may have gone
  // with the old column.
  dueno_->soltar();
  dueno_ = std::make_unique<tk::Dueno>();
  video2_ = col + ".pip";
  pip_x_ = col + ".pip_x";
  pip_aud_ = col + ".pip_aud";
  pip_swap_ = col + ".pip_swap";
  pip_mover_ = col + ".pip_mover";
  pip_aviso_ = col + ".pip_aviso";
  const auto& C = app::C;
  const auto& F = app::F;
  tk::llamar({"frame", Obj(video2_), "-background", Obj(C.at("negro")), "-highlightthickness", 2,
              "-highlightbackground", Obj(C.at("rojo")), "-highlightcolor", Obj(C.at("rojo"))});
  auto etiqueta = [&](const std::string& w, const char* texto, const char* fuente, const char* fg, const char* bg,
                      const char* cursor, int padx) {
    tk::llamar({"label", Obj(w), "-text", texto, "-font", Obj(F.at(fuente)), "-foreground", Obj(C.at(fg)),
                "-background", Obj(C.at(bg)), "-cursor", cursor, "-padx", padx});
  };
  etiqueta(pip_x_, "✕", "bold", "sobre", "rojo", "hand2", 7);
  etiqueta(pip_aud_, "🔇", "bold", "blanco", "bg2", "hand2", 6);
  dueno_->enlazar(pip_x_, "<Button-1>", [this](const tk::Evento&) { pip_cerrar(); }, false);
  dueno_->enlazar(pip_aud_, "<Button-1>", [this](const tk::Evento&) { _pip_audio(); }, false);
  etiqueta(pip_swap_, "⇄", "bold", "blanco", "bg2", "hand2", 7);
  etiqueta(pip_mover_, "⠿  mover", "small_b", "blanco", "bg2", "fleur", 8);
  dueno_->enlazar(pip_swap_, "<Button-1>", [this](const tk::Evento&) { pip_intercambiar(); }, false);
  ui::Tip::crear(pip_swap_, "Ver este canal en grande");
  ui::Tip::crear(pip_mover_, "Arrastra para mover · rueda del mouse para el tamaño");
  // The three mouse events of one drag feed the same method, told apart by its step.
  dueno_->enlazar(pip_mover_, "<ButtonPress-1>", [this](const tk::Evento& e) { _pip_arrastre(e, Arrastre::inicio); }, false);
  dueno_->enlazar(pip_mover_, "<B1-Motion>", [this](const tk::Evento& e) { _pip_arrastre(e, Arrastre::mover); }, false);
  dueno_->enlazar(pip_mover_, "<ButtonRelease-1>", [this](const tk::Evento& e) { _pip_arrastre(e, Arrastre::soltar); }, false);
  // The wheel anywhere over the box sizes it, its picture and buttons alike.
  for (const std::string* w : {&video2_, &pip_x_, &pip_aud_, &pip_swap_, &pip_mover_})
    dueno_->enlazar_rueda(*w, [this](const tk::Evento& e) { _pip_tamano(e); });
  // The box's own failure line, over its middle.
  tk::llamar({"label", Obj(pip_aviso_), "-text", "", "-font", Obj(F.at("small_b")), "-foreground", Obj(C.at("error")),
              "-background", Obj(C.at("negro")), "-wraplength", 220, "-justify", "center"});
  dueno_->enlazar_rueda(pip_aviso_, [this](const tk::Evento& e) { _pip_tamano(e); });
}

// Opens `it` in the box, or changes the channel of a box already open, which keeps its player and
// widgets. A null item does nothing; forzar skips the check of free connections.
void Pip::pip_abrir(ItemPtr it, bool forzar) {
  if (!it) return;
  auto& r = *app_.reproductor();
  // An open box already holds a connection, which the new channel takes over, so the count matters
  // only when the box is closed.
  if (!forzar && !pip_it_ && _conexiones_libres() < 1) {
    app_.popup_modal(pip_reglas::TITULO_SIN_CONEXION, pip_reglas::texto_sin_conexion(app_.sesion()->ui_info()), TipoDialogo::info, 240);
    return;
  }
  app_.eventos().otro_reproductor_abriendo.avisar();
  if (!mp2_) {
    // Without a media library there is no box: said in the status line, nothing is set.
    mp2_ = vlc::Jugador::crear(r.instancia());
    if (!mp2_) {
      app_.estado("No se pudo abrir el segundo canal: VLC no está disponible.");
      return;
    }
    mp2_->entradas_propias(false);
    // Set once for each player, so the callback cannot carry a fixed number: it loads gen_ when
    // the picture comes. It goes through its own copy of the pointer, and this object is touched
    // only after vida has been checked. If the channel changes before the job runs, the number is
    // behind and the picture is ignored.
    mp2_->al_primer_cuadro([gen = gen_, d = app_.q().debil(), this, vida = app::Vigia(vida_)] {
      const int g = gen->load();
      d.poner([this, g, vida] {
        if (vida.vivo()) _al_primer_cuadro(g);
      });
    });
  }
  // A live theme change rebuilds the column: the widgets are made again for it.
  if (!_existe()) _crear_widgets();
  _pip_colocar();
  // The layout is brought up to date before the frame's id is given to the player below.
  tk::actualizar(true);
  pip_it_ = it;
  // Each channel starts silent, even if the one before it in the box was being heard.
  pip_sonido_ = false;
  aud_oido_ = false;
  tk::llamar({Obj(pip_aud_), "configure", "-text", "🔇", "-background", Obj(app::C["bg2"])});
  app_.eventos().sonido_recuadro_cambiado.avisar();
  tk::llamar({"place", "forget", Obj(pip_aviso_)});
  // The account's first listed format, or "ts" when it lists none.
  const auto& f = app_.sesion()->formatos();
  const std::string url = r.url(*it, f.empty() ? std::string("ts") : f.front());
  // Base 0 lets stoul take the 0x prefix that Tk writes before the id.
  const unsigned long xid = std::stoul(tk::llamar({"winfo", "id", Obj(video2_)}).str(), nullptr, 0);
  const std::string ua = app_.ua_ok().get();
  // Raised before the stream is queued, so that the picture of this opening loads the new number.
  const int g = ++*gen_;
  imagen_ = false;
  primera_ms_.reset();
  espera_desde_.reset();
  t_abrir_ = ahora_ms();
  mudo_pedido_ = true;
  // The stop clears whatever a reused player was showing, and the mute is given before the opening
  // so that the channel does not start aloud.
  r.encolar_vlc(mp2_, [url, xid, ua](vlc::Jugador& j) -> Resultado {
    j.detener();
    j.silenciar(true);
    return j.abrir(url, {":http-user-agent=" + ua, ":network-caching=1500"}, xid);
  });
  // An older opening's watchdog passes end by themselves: they carry their generation.
  tiempo_->despues(apertura::PASADA_MS, [this, g] { _mirar(g, 0); });
  app_.estado("Segundo canal: " + Reproductor::nombre_ver(*it) + " · toca 🔇 para escucharlo");
}

// Both the player's callback and the watchdog can get here. The first sets imagen_; the second, or
// one from an older opening, returns at once.
void Pip::_al_primer_cuadro(int gen) {
  if (gen != gen_->load() || !pip_it_ || imagen_) return;
  imagen_ = true;
  // Time from the opening to the picture: opened at 1000 and seen at 3400 gives 2400 ms.
  primera_ms_ = ahora_ms() - t_abrir_;
  if (!pip_aviso_.empty() && tk::existe(pip_aviso_)) tk::llamar({"place", "forget", Obj(pip_aviso_)});
  // The mute given before the stream had an audio output may have been dropped: again now.
  const bool mudo = mudo_pedido_ = !se_oye() || app_.superficie()->silenciado();
  // The value is copied into the job; mudo_pedido_ keeps the same value as the last one asked for.
  app_.reproductor()->encolar_vlc(mp2_, [mudo](vlc::Jugador& j) -> Resultado {
    j.silenciar(mudo);
    return 0;
  });
}

// The main player's first-picture watchdog, one pass a second, on the box's player.
void Pip::_mirar(int gen, int n) {
  // A pass belongs to one opening: it ends here, without arming another, when the box was closed
  // or changed or the program is closing.
  if (gen != gen_->load() || !pip_it_ || !mp2_ || app_.cerrando()) return;
  if (imagen_) return;
  apertura::Pasada p;
  p.ocupado = app_.reproductor()->vlc_ocupado();
  p.ahora_s = plataforma::segundos_monotonos();
  // The start of a wait for a busy worker is carried from pass to pass: it goes in here and comes
  // back in res. Unlike the multiview's passes, these have a real limit for that wait.
  p.espera_desde = espera_desde_;
  p.espera_max_s = app::VLC_ESPERA_MAX;
  p.vivo = true;
  p.n = n;
  p.plazo_vivo = app_.senal()->plazo_senal();
  // A busy worker leaves the player's state at its default. When free, a player that says it is
  // playing still needs a running clock or a video width to count as showing a picture.
  if (!p.ocupado) {
    p.estado = apertura::estado_de(mp2_->estado());
    if (p.estado == apertura::Estado::reproduciendo) p.progreso = mp2_->tiempo() > 0 || mp2_->tamano().first > 0;
  }
  const auto res = apertura::pasada(p);
  espera_desde_ = res.espera_desde;
  switch (res.d) {
    case apertura::Decision::otra_vez_ocupado:
      // The pass is repeated with the same n, so waiting for the worker does not use up the
      // channel's time.
      tiempo_->despues(apertura::PASADA_OCUPADO_MS, [this, gen, n] { _mirar(gen, n); });
      return;
    case apertura::Decision::primer_cuadro:
      _al_primer_cuadro(gen);
      return;
    case apertura::Decision::esperar:
      tiempo_->despues(apertura::PASADA_MS, [this, gen, n] { _mirar(gen, n + 1); });
      return;
    case apertura::Decision::abandonar:
    case apertura::Decision::fallar:
      break;
  }
  // Nothing else is tried in the box: it says so and the main channel plays on.
  _mostrar_aviso("Sin señal en " + Reproductor::nombre_ver(*pip_it_) + ".\nCierra el recuadro o elige otro canal.");
  app_.estado("El segundo canal no responde.");
}

void Pip::_mostrar_aviso(const std::string& texto) {
  if (pip_aviso_.empty() || !tk::existe(pip_aviso_)) return;
  tk::llamar({Obj(pip_aviso_), "configure", "-text", Obj(texto)});
  tk::llamar({"place", Obj(pip_aviso_), "-in", Obj(video2_), "-relx", 0.5, "-rely", 0.55, "-anchor", "center"});
  // _pip_colocar raises the frame and the buttons each time, so the notice has to be lifted over
  // them again.
  tk::llamar({"raise", Obj(pip_aviso_)});
}

// Exchanges the box's channel with the main one, which must be live; without both channels nothing
// happens. The main player changes at once and the box opens again later.
void Pip::pip_intercambiar() {
  auto& r = *app_.reproductor();
  ItemPtr chico = pip_it_, grande = r.actual();
  if (!chico || !grande || grande->tipo() != TipoItem::vivo) return;
  // The queue is copied before anything is closed or played, so the new main channel keeps the
  // list it was in. If it is empty, the channel becomes a list of one.
  ColaItems cola = r.cola();
  // Closed first, so that the release of the box's player is asked for before the main player
  // opens the same channel.
  pip_cerrar();
  if (cola.empty()) cola = {chico};
  r.reproducir(chico, &cola);
  // After 2.5 s the former main channel goes into the box, but only if the main player is still on
  // the exchanged channel and no box was opened meanwhile. The connection check is skipped with
  // true.
  tiempo_->despues(2500, [this, chico, grande] {
    auto& rr = *app_.reproductor();
    if (rr.actual() && rr.actual()->id() == chico->id() && !pip_it_) pip_abrir(grande, true);
  });
  app_.estado("Ahora en grande: " + Reproductor::nombre_ver(*chico));
}

void Pip::_pip_audio() {
  if (!pip_it_) return;
  // A click asks for the other of what the speaker shows; hearing the box undoes the
  // window's mute: the window has one sound, not two.
  pip_sonido_ = !(se_oye() && !app_.superficie()->silenciado());
  // If the box is chosen but the window is muted, the line above gives !(true && !true) = true:
  // the choice stays and it is the mute that goes.
  if (pip_sonido_ && app_.superficie()->silenciado())
    app_.superficie()->toggle_mute();
  else
    app_.eventos().sonido_recuadro_cambiado.avisar();
  // A click is answered in the status line even when what is heard did not change.
  _pintar_audio(true);
}

// The box's speaker and the status line tell what is heard: the box only while it is chosen
// and the window is not muted. The line is told again only when that changes, or at a click.
void Pip::_pintar_audio(bool decir) {
  if (!pip_it_ || pip_aud_.empty() || !tk::existe(pip_aud_)) return;
  const bool oido = se_oye() && !app_.superficie()->silenciado();
  // aud_oido_ is what the speaker last showed; an unchanged answer is not told again, so it does
  // not write over another message.
  if (!decir && oido == aud_oido_) return;
  aud_oido_ = oido;
  tk::llamar({Obj(pip_aud_), "configure", "-text", oido ? "🔊" : "🔇", "-background", Obj(app::C[oido ? "rojo" : "bg2"])});
  // The hint of the opening no longer holds once the box is heard.
  const std::string cola = oido       ? " · se escucha (toca 🔊 para silenciarlo)"
                           : se_oye() ? " · en silencio (" + teclas::nombre(teclas::Que::mudo) + " para escucharlo)"
                                      : " · toca 🔇 para escucharlo";
  app_.estado("Segundo canal: " + Reproductor::nombre_ver(*pip_it_) + cola);
}

// Clearing pip_it_ first is what marks the box as closed: a second call, such as the one from the
// main player's stop, returns at once, and the count of connections no longer includes the box.
void Pip::pip_cerrar() {
  if (!pip_it_) return;
  pip_it_ = nullptr;
  pip_moviendo_.reset();
  // Passes and pictures still on their way for this opening now carry an old number.
  ++*gen_;
  // If the box is closed in the middle of the keyboard mode, its thick border goes back to normal
  // for the next opening.
  if (_existe()) _borde(2);
  // The box's player is stopped and let go: a closed box holds no player of its own.
  if (mp2_) {
    mp2_->al_primer_cuadro({});
    app_.reproductor()->soltar_jugador(std::exchange(mp2_, nullptr));
  }
  // The widgets are only taken out of their place, not destroyed, so the next opening can use them
  // again.
  for (const auto* w : {&video2_, &pip_x_, &pip_aud_, &pip_swap_, &pip_mover_, &pip_aviso_})
    if (!w->empty() && tk::existe(*w)) tk::llamar({"place", "forget", Obj(*w)});
  app_.eventos().sonido_recuadro_cambiado.avisar();
  app_.estado("Segundo canal cerrado.");
  // Comes last, because a theme change rebuilds the column and these widgets with it.
  app_.aplicar_tema_pendiente();
}

// ---------------------------------------------------------------------------------------------
// Placing, dragging, the wheel and the keyboard mode

void Pip::_borde(int px) {
  // The thickness tells the mode: 2 normally, 4 while the keys move the box.
  tk::llamar({Obj(video2_), "configure", "-highlightthickness", px, "-highlightbackground", Obj(app::C["rojo"]),
              "-highlightcolor", Obj(app::C["rojo"])});
}

// Places the box from the saved corner and size, then the buttons relative to it, so they follow
// wherever it goes.
void Pip::_pip_colocar() {
  if (!_existe()) return;
  const auto& e = pip_reglas::esquina(pip_reglas::esquina_guardada(app_.cfg()->get("pip_pos", "se")));
  // The size is a share of the column in both directions: 0.3 in a column of 1000 by 600 gives a
  // box of 300 by 180.
  const double t = pip_reglas::tam_mostrado(app_.cfg()->get("pip_tam", pip_reglas::TAM_DEFECTO));
  tk::llamar({"place", Obj(video2_), "-relx", e.rel_x, "-rely", e.rel_y, "-x", e.dx, "-y", e.dy, "-anchor",
              Obj(std::string(e.ancla)), "-relwidth", t, "-relheight", t});
  tk::llamar({"place", Obj(pip_x_), "-in", Obj(video2_), "-relx", 1.0, "-rely", 0.0, "-x", 0, "-anchor", "ne"});
  tk::llamar({"place", Obj(pip_aud_), "-in", Obj(video2_), "-relx", 0.0, "-rely", 0.0, "-x", 0, "-anchor", "nw"});
  tk::llamar({"place", Obj(pip_swap_), "-in", Obj(video2_), "-relx", 0.0, "-rely", 0.0, "-x", 34, "-anchor", "nw"});
  tk::llamar({"place", Obj(pip_mover_), "-in", Obj(video2_), "-relx", 0.5, "-rely", 0.0, "-x", 0, "-anchor", "n"});
  // The order counts: the frame is raised first and the buttons after it, or the picture would
  // cover them.
  for (const auto* w : {&video2_, &pip_x_, &pip_aud_, &pip_swap_, &pip_mover_}) tk::llamar({"raise", Obj(*w)});
  if (!aviso().empty()) tk::llamar({"raise", Obj(pip_aviso_)});
}

void Pip::_pip_arrastre(const tk::Evento& e, Arrastre paso) {
  if (!_existe()) return;
  if (paso == Arrastre::inicio) {
    // The pointer is kept in screen coordinates because the handle moves along with the box, so a
    // position within it would shift during the drag.
    drag_xy_ = std::pair{e.X, e.Y};
    drag_caja_ = std::pair{static_cast<int>(tk::llamar({"winfo", "x", Obj(video2_)}).entero()),
                           static_cast<int>(tk::llamar({"winfo", "y", Obj(video2_)}).entero())};
    return;
  }
  // A movement or release without its press has no starting point and does nothing.
  if (!drag_xy_ || !drag_caja_) return;
  // The box moves as far as the pointer did: from 600,400, a pointer going from 1000,700 to
  // 950,680 puts it at 550,380.
  const int x = drag_caja_->first + (e.X - drag_xy_->first);
  const int y = drag_caja_->second + (e.Y - drag_xy_->second);
  if (paso == Arrastre::mover) {
    // place changes only the options it is given, so the relative width and height stay as they
    // were.
    tk::llamar({"place", Obj(video2_), "-relx", 0, "-rely", 0, "-x", x, "-y", y, "-anchor", "nw"});
    for (const auto* w : {&pip_x_, &pip_aud_, &pip_swap_, &pip_mover_}) tk::llamar({"raise", Obj(*w)});
    return;
  }
  drag_xy_.reset();
  drag_caja_.reset();
  const std::string col = app_.esqueleto()->browse().col_video();
  // The centre of the dropped box decides the corner: a box 300 wide left at x = 550 has its
  // centre at 700. The last call then takes it from where it was dropped to that corner.
  const double cx = x + tk::llamar({"winfo", "width", Obj(video2_)}).entero() / 2.0;
  const double cy = y + tk::llamar({"winfo", "height", Obj(video2_)}).entero() / 2.0;
  const double W = static_cast<double>(tk::llamar({"winfo", "width", Obj(col)}).entero());
  const double H = static_cast<double>(tk::llamar({"winfo", "height", Obj(col)}).entero());
  app_.cfg()->set("pip_pos", pip_reglas::esquina_de_centro(cx, cy, W, H));
  app_.guardar_config();
  _pip_colocar();
}

void Pip::aplicar_mudo() {
  if (!mp2_ || !pip_it_) return;
  // Only a chosen box in an unmuted window gives false; the other three combinations mute it.
  mudo_pedido_ = !se_oye() || app_.superficie()->silenciado();
  mp2_->silenciar(mudo_pedido_);
  _pintar_audio(false);
}

void Pip::_pip_tamano(const tk::Evento& e) {
  // The wheel over the box is the box's alone: not the window's volume too.
  e.cortar = true;
  // Noted even when the event adds up to no step, so that rueda_seguida knows the turn is still
  // going on.
  rueda_t_ = plataforma::segundos_monotonos();
  rueda_xy_ = {e.X, e.Y};
  const long n = ui::pasos_de(e, "pip");
  if (n == 0) return;
  // The new size is worked out from the saved one, and written back before the box is placed
  // again.
  app_.cfg()->set("pip_tam", pip_reglas::tam_rueda(app_.cfg()->get("pip_tam", pip_reglas::TAM_DEFECTO), n));
  app_.guardar_config();
  _pip_colocar();
}

bool Pip::rueda_seguida(const tk::Evento& e) {
  // The box shrinks towards its far corner: the next steps of the same turn find the main
  // picture under the pointer. A turn goes on while its steps come quickly, or, slower, while
  // the pointer rests where the box's last step found it.
  constexpr double PAUSA_S = 0.6;
  constexpr double QUIETO_S = 4.0;
  constexpr int QUIETO_PX = 4;
  // Two seconds after the last step, a pointer 3 pixels away counts as resting and the turn goes
  // on, since 4 s are allowed; 10 pixels away it has ended, since only 0.6 s are.
  const bool quieto = std::abs(e.X - rueda_xy_.first) <= QUIETO_PX && std::abs(e.Y - rueda_xy_.second) <= QUIETO_PX;
  if (!pip_it_ || !_existe() || rueda_t_ < 0 || plataforma::segundos_monotonos() - rueda_t_ > (quieto ? QUIETO_S : PAUSA_S))
    return false;
  // This also renews the time and place, so a turn lasts as long as its steps keep coming.
  // Returning true tells the caller that the box took the event.
  _pip_tamano(e);
  return true;
}

void Pip::pip_modo_mover() {
  if (!pip_it_) return;
  const auto pos = app_.cfg()->get("pip_pos", "se");
  const auto tam = app_.cfg()->get("pip_tam", pip_reglas::TAM_DEFECTO);
  // The corner and size of this moment are what Escape brings back. A saved value of the wrong
  // type is replaced here by a usable one.
  pip_moviendo_ = std::pair{pos.is_string() ? pos.get<std::string>() : std::string("se"),
                            tam.is_number() ? tam.get<double>() : pip_reglas::tam_guardado(tam)};
  _borde(4);
  app_.estado_de(MOVIENDO, "Recuadro: flechas para moverlo · + / − tamaño · Enter listo · Esc cancelar");
  app_.senal()->banda("Mover el recuadro", "Flechas: esquina · + / −: tamaño · Enter: listo · Esc: cancelar", 8);
}

// Handles one key of the move mode. Without a box it answers false and ends the mode; with one it
// answers true even for keys it has no use for.
bool Pip::pip_tecla_mover(const std::string& k) {
  if (!pip_it_) {
    pip_moviendo_.reset();
    return false;
  }
  const auto tam = app_.cfg()->get("pip_tam", pip_reglas::TAM_DEFECTO);
  if (const auto d = pip_reglas::direccion(k); !d.empty()) {
    // Arrows and size keys change the settings in memory, and the box follows at once; here it is
    // Enter that writes them to disk.
    app_.cfg()->set("pip_pos", pip_reglas::esquina_flecha(pip_reglas::esquina_guardada(app_.cfg()->get("pip_pos", "se")), d));
  } else if (k == "plus" || k == "kp_add" || k == "equal") {
    app_.cfg()->set("pip_tam", pip_reglas::tam_tecla(tam, +1));
  } else if (k == "minus" || k == "kp_subtract") {
    app_.cfg()->set("pip_tam", pip_reglas::tam_tecla(tam, -1));
  } else if (k == "return" || k == "kp_enter") {
    pip_moviendo_.reset();
    app_.guardar_config();
    app_.estado("Recuadro guardado");
  } else if (k == "escape") {
    if (pip_moviendo_) {
      // Both values go back together, and the placing at the end shows them.
      app_.cfg()->set("pip_pos", pip_moviendo_->first);
      app_.cfg()->set("pip_tam", pip_moviendo_->second);
    }
    pip_moviendo_.reset();
    app_.lugar_dejado(MOVIENDO);
  } else {
    return true;
  }
  // Enter and Escape have just ended the mode, so the border goes back to its normal thickness.
  if (!pip_moviendo_ && _existe()) _borde(2);
  _pip_colocar();
  return true;
}
