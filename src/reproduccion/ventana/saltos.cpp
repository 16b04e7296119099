// The skip offers of episodes: a button over the bottom right of the video ("Saltar intro",
// "Saltar resumen", the next-episode card), chosen every 500 ms by saltos_capitulo.
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/supervision.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/memoria.h"
#include "plataforma/reloj.h"
#include "red/http.h"
#include "reproduccion/marcas_skip.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/estilo.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

using tk::Obj;

constexpr int PASO_MS = 500;
constexpr int ESTADO_REPRODUCIENDO = 3;  // libvlc_Playing

// This clock only runs forward, so differences stay right when the system time is changed. Its
// values mean nothing across runs, which is why the calls that deal with saved marks also receive
// plataforma::ms_epoca().
int64_t ms_mono() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Points intro_ at the item being opened and starts the tick. Opening the same object again keeps
// the offer on screen and the cached length; a different one hides the offer and zeroes the
// length, so a jump can't use the previous episode's. A null item changes nothing.
void Reproductor::_intro_abrir(const ItemPtr& it) {
  if (!it) return;
  if (intro_.item() != it.get()) {
    if (intro_mia()) _intro_ocultar();
    intro_ln_ = 0;
  }
  // A setting that is not a string counts as empty text.
  const auto txt = app_.cfg()->get("intro_marcas", "");
  const bool aprendio = intro_.abrir(it.get(), *it, txt.is_string() ? txt.get<std::string>() : std::string(),
                                     plataforma::ms_epoca());
  if (aprendio) _intro_guardar();
  // A tick already pending is left alone, so reopening doesn't restart the running chain.
  if (intro_.activo() && !intro_job_.pendiente()) intro_job_ = dueno_->despues(PASO_MS, [this] { _intro_tick(); });
}

void Reproductor::_intro_guardar() {
  app_.cfg()->set("intro_marcas", intro::escribir(intro_.marcas()));
  app_.guardar_config();
}

// One pass: reads the player, lets intro_ decide, and applies its answer to the button.
void Reproductor::_intro_tick() {
  // This return does not arm the timer again, so the chain ends here until _intro_abrir starts
  // another.
  if (!intro_.activo() || !actual_ || actual_->tipo() != TipoItem::episodio || app_.cerrando()) {
    // Stopped or moved on: no offer outlives its episode.
    if (intro_mia()) _intro_ocultar();
    return;
  }
  // Armed before the early returns below: a busy worker or a length not yet known costs one pass,
  // not the whole chain.
  intro_job_ = dueno_->despues(PASO_MS, [this] { _intro_tick(); });
  // The player is read only while the worker holds nothing of it.
  if (!mp_ || vlc_ocupado()) return;
  const int st = mp_->estado();
  const int64_t tm = mp_->tiempo();
  const int64_t ln = std::max<int64_t>(0, mp_->longitud());
  // Only a positive length is kept, since intro_saltar falls back on it while the worker is busy.
  if (ln > 0) intro_ln_ = ln;
  // With no length from the player, the pass goes on only if dur_ext_ gives one, so ln can still
  // be 0 below.
  if (tm < 0 || (ln <= 0 && dur_ext_ <= 0)) return;
  if (const auto p = intro_.consulta(ln)) {
    const std::string imdb = marcas_skip::imdb_forzado();
    if (!imdb.empty() && app_.cliente_http()) {
      red::Cliente* http = app_.cliente_http();
      const void* item = intro_.item();
      // The request works on copies and touches no member. The answer comes back later, so it
      // checks that this object is still alive, and it carries the item it was asked for because
      // another may be open by then. A failed request is dropped and the marks stay as they are.
      app_.ejecutar([http, imdb, p = *p] { return marcas_skip::consultar(*http, imdb, p.temporada, p.episodio, p.duracion_ms); },
                    [this, item, vida = app::Vigia(vida_)](std::optional<marcas_skip::Marcas> r) {
                      if (vida.vivo()) intro_.respuesta(item, std::move(r));
                    },
                    [](const std::string&) {}, true);
    }
  }
  saltos_capitulo::Estado::Entrada e;
  e.reproduciendo = st == ESTADO_REPRODUCIENDO;
  e.video_visible = _video_visible();
  e.tm = tm;
  e.ln = ln;
  e.ahora_mono = ms_mono();
  e.ahora_pared = plataforma::ms_epoca();
  // The resume point belongs to the playing item; if intro_ is still on another one, 0 is passed.
  e.inicio = intro_.item() == actual_.get() ? retomado_en_ : 0;
  e.banda_nuestra = intro_mia();
  e.banda_visible = e.banda_nuestra;
  // Gives the line and name of the next queue entry. In a queue of 5, index 3 yields entry 4,
  // while index 4 (5 < 5 fails) and a negative index yield nothing.
  const auto v = intro_.tick(e, [this]() -> std::optional<std::pair<std::string, std::string>> {
    ItemPtr sig;
    if (cola_idx_ >= 0 && cola_idx_ + 1 < static_cast<int>(cola_.size())) sig = cola_[static_cast<size_t>(cola_idx_) + 1];
    if (!sig) return std::nullopt;
    return std::pair{std::string(sig->linea()), std::string(sig->nombre())};
  });
  if (v.guardar) _intro_guardar();
  switch (v.que) {
    case saltos_capitulo::Banda::mostrar:
      _intro_mostrar(v);
      break;
    case saltos_capitulo::Banda::progreso:
      if (v.prog) _intro_prog(*v.prog);
      break;
    case saltos_capitulo::Banda::ocultar:
      _intro_ocultar();
      break;
    case saltos_capitulo::Banda::nada:
      break;
  }
}

// Reports a seek from desde to hasta to intro_, and saves the marks when it answers that they
// changed.
void Reproductor::intro_salto(int64_t desde, int64_t hasta) {
  const int64_t inicio = intro_.item() == actual_.get() ? retomado_en_ : 0;
  if (intro_.salto(desde, hasta, ms_mono(), inicio, plataforma::ms_epoca())) _intro_guardar();
}

// True only while the button is on screen: a withdrawn window still exists but is not viewable.
bool Reproductor::intro_mia() const {
  if (boton_skip_.empty()) return false;
  try {
    return tk::llamar({"winfo", "exists", Obj(boton_skip_)}).entero() != 0 &&
           tk::llamar({"winfo", "viewable", Obj(boton_skip_)}).entero() != 0;
  } catch (const tk::Error&) {
    return false;
  }
}

// Builds the window on first use and reuses it afterwards; later calls change only the texts, the
// bar and the place.
void Reproductor::_intro_mostrar(const saltos_capitulo::Vista& v) {
  const std::string vid = _video();
  if (vid.empty()) return;
  try {
    const std::string top = ".kuvo_skip";
    if (tk::llamar({"winfo", "exists", Obj(top)}).entero() == 0) {
      const std::string fondo = ui::color("bg2");
      // No keyboard contract: the button over the video leaves the keyboard where it is; its
      // Return and Escape are bound below for when the user gives it the keyboard.
      tk::llamar({"toplevel", Obj(top), "-bg", Obj(fondo), "-highlightthickness", "1", "-highlightbackground",
                  Obj(ui::color("rojo"))});
      tk::llamar({"wm", "overrideredirect", Obj(top), "1"});
      tk::llamar({"label", Obj(top + ".t"), "-bg", Obj(fondo), "-fg", Obj(ui::color("blanco")), "-cursor", "hand2",
                  "-font", "Helvetica 12 bold", "-anchor", "w", "-padx", "14", "-pady", "4"});
      tk::llamar({"label", Obj(top + ".s"), "-bg", Obj(fondo), "-fg", Obj(ui::color("t2")), "-cursor", "hand2",
                  "-font", "Helvetica 9", "-anchor", "w", "-padx", "14"});
      tk::llamar({"frame", Obj(top + ".b"), "-bg", Obj(ui::color("bg3")), "-height", "4"});
      tk::llamar({"frame", Obj(top + ".b.f"), "-bg", Obj(ui::color("rojo")), "-height", "4"});
      tk::llamar({"pack", Obj(top + ".t"), "-fill", "x"});
      tk::llamar({"pack", Obj(top + ".s"), "-fill", "x", "-pady", "0 6"});
      for (const auto& w : {top, top + ".t", top + ".s"})
        dueno_->enlazar(w, "<ButtonRelease-1>", [this](const tk::Evento&) {
          _intro_ocultar();
          intro_saltar();
        }, false);
      dueno_->enlazar(top, "<Return>", [this](const tk::Evento&) { intro_saltar(); }, false);
      dueno_->enlazar(top, "<KP_Enter>", [this](const tk::Evento&) { intro_saltar(); }, false);
      dueno_->enlazar(top, "<Escape>", [this](const tk::Evento&) { intro_descartar(); }, false);
      // Set last, so the other methods take the button as absent until it is complete.
      boton_skip_ = top;
    }
    tk::llamar({Obj(top + ".t"), "configure", "-text", Obj(v.titulo)});
    tk::llamar({Obj(top + ".s"), "configure", "-text", Obj(v.sub)});
    tk::llamar({"pack", "forget", Obj(top + ".b")});
    if (v.prog) {
      tk::llamar({"pack", Obj(top + ".b"), "-fill", "x"});
      _intro_prog(*v.prog);
    }
    // Tk works out requested sizes when idle; without this the place would be computed from the
    // previous texts.
    tk::llamar({"update", "idletasks"});
    const int w = static_cast<int>(tk::llamar({"winfo", "reqwidth", Obj(top)}).entero());
    const int h = static_cast<int>(tk::llamar({"winfo", "reqheight", Obj(top)}).entero());
    // Measured back from the video's bottom right corner. With the video at x 100 and 1280 wide, a
    // button 200 wide goes to 100 + 1280 - 200 - 24 = 1156.
    const int x = static_cast<int>(tk::llamar({"winfo", "rootx", Obj(vid)}).entero() +
                                   tk::llamar({"winfo", "width", Obj(vid)}).entero()) - w - 24;
    const int y = static_cast<int>(tk::llamar({"winfo", "rooty", Obj(vid)}).entero() +
                                   tk::llamar({"winfo", "height", Obj(vid)}).entero()) - h - 64;
    tk::llamar({"wm", "geometry", Obj(top), Obj("+" + std::to_string(x) + "+" + std::to_string(y))});
    tk::llamar({"wm", "deiconify", Obj(top)});
    tk::llamar({"raise", Obj(top)});
  } catch (const tk::Error&) {
    // The picture went meanwhile: the button stays hidden.
  }
}

// The fill is a fraction of the bar's width: 0.25 covers a quarter, and values outside 0 to 1 are
// clamped.
void Reproductor::_intro_prog(double p) {
  if (boton_skip_.empty()) return;
  tk::llamar_si_vive({"place", Obj(boton_skip_ + ".b.f"), "-x", "0", "-y", "0", "-relheight", "1", "-relwidth",
                      Obj(std::clamp(p, 0.0, 1.0))});
}

// Withdrawn, not destroyed, so the next offer finds the window and its bindings in place.
void Reproductor::_intro_ocultar() {
  if (boton_skip_.empty()) return;
  tk::llamar_si_vive({"wm", "withdraw", Obj(boton_skip_)});
}

// Asks intro_ what the jump means now, then moves to the next entry or hands the seek to the
// worker. On the last entry of the queue, the next-episode jump does nothing.
void Reproductor::intro_saltar() {
  if (!mp_ || !actual_ || actual_->tipo() != TipoItem::episodio) return;
  // A click while the worker is busy still jumps, by the length the tick last read.
  const int64_t ln = vlc_ocupado() ? intro_ln_ : std::max<int64_t>(0, mp_->longitud());
  const auto a = intro_.saltar(intro_mia(), ln, dur_ext_, plataforma::ms_epoca());
  if (a.ocultar) _intro_ocultar();
  switch (a.como) {
    case saltos_capitulo::Como::nada:
      return;
    case saltos_capitulo::Como::siguiente:
      // Only the queue is known here; the following season's first episode needs the series card.
      if (cola_idx_ >= 0 && cola_idx_ + 1 < static_cast<int>(cola_.size())) siguiente(1);
      return;
    case saltos_capitulo::Como::tiempo:
      // The job may run after this method has returned, so it takes a copy of the target and not a
      // reference to a.
      encargar_vlc([d = a.destino](vlc::Jugador& j) -> trabajador::Resultado {
        j.poner_tiempo(d);
        return 0;
      });
      break;
    case saltos_capitulo::Como::posicion:
      encargar_vlc([f = a.posicion](vlc::Jugador& j) -> trabajador::Resultado {
        j.poner_posicion(f);
        return 0;
      });
      break;
  }
  // Reached only by the two seeks; the other cases have returned. A seek by fraction also reports
  // its target in milliseconds here.
  app_.supervision()->mover_posicion(a.destino);
  if (a.guardar) _intro_guardar();
  if (!a.estado.empty()) app_.estado(a.estado);
}

void Reproductor::intro_descartar() {
  if (intro_.descartar(intro_mia())) _intro_ocultar();
}
