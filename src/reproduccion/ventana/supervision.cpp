/*
 * Follows what is playing from a half-second timer and keeps the control bar in step with it. Each
 * tick reads the player's state once and, for films and episodes, records the last good time,
 * length and play token. Those records decide what happens at the end of a title, after a cut
 * connection or after a stall, since by then the player's own figures may be of no use. The play
 * token ties records and suggestions to one playback, so that nothing left by an earlier title is
 * used for the next. The tick sleeps when nothing is current, and vigilar() has to wake it. The
 * lower part resumes recent titles and widens a resumed episode's queue to its whole season.
 */
#include "reproduccion/ventana/supervision.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "inicio/ventana/detalle.h"
#include "inicio/ficha_extra.h"
#include "app/registro.h"
#include "perfiles/ventana/perfiles.h"
#include "ui/emergentes.h"
#include "catalogo/catalogo.h"
#include "catalogo/respuestas_xtream.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/columna.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/cartelera.h"
#include "plataforma/sesion.h"
#include "reproduccion/apertura.h"
#include "reproduccion/retomar_logica.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/mezcla.h"
#include "ui/pagina_browse.h"
#include "ui/slider.h"

#include <algorithm>
#include <chrono>

using tk::Obj;
using E = apertura::Estado;

namespace {

// Milliseconds on the steady clock, which a change of the system's time does not move. Its zero
// point means nothing, so the values serve only to measure the time between two readings.
int64_t monotono_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// An empty path is skipped, so callers may pass any label of the bar without asking first whether
// it was built.
void texto(const std::string& w, const std::string& t) {
  if (!w.empty()) tk::llamar({Obj(w), "configure", "-text", Obj(t)});
}

}  // namespace

Supervision::Supervision(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  fuentes_pc_.ahora_ms = monotono_ms;
  // A reading that fails gives no value rather than 0, because 0 would say that the user has
  // touched the computer just now.
  fuentes_pc_.inactividad = []() -> std::optional<std::int64_t> {
    if (auto ms = plataforma::inactividad_ms_leida()) return static_cast<std::int64_t>(*ms);
    return std::nullopt;
  };
  fuentes_pc_.bloqueada = [] { return plataforma::sesion_bloqueada(); };
  // The series card's seasons: the end of an episode looks for the next season in them.
  app.eventos().serie_mostrada.escuchar([this](const fin_titulo::Serie& s) { serie_ctx_ = s; });
  // A live theme change: the end-of-film card goes with the old widgets; the new control bar
  // shows what plays.
  app.eventos().tema_saliendo.escuchar([this] {
    try {
      // Closed with false, the card does not count as dismissed: if the film is still in its
      // credits, a later tick opens it again in the new theme.
      fin_cerrar(false);
    } catch (...) {
      // Taking down the old tree: a part that fails to stop goes with its widgets.
    }
  });
  app.eventos().tema_cambiado.escuchar([this] {
    if (!app_.reproductor()->actual()) return;
    try {
      actualizar_ctrl_info();
      // The rebuilt bar starts with the play icon, and listeners are told the same; the next tick
      // that can read the player puts in the true state.
      actualizar_play_icon(false);
    } catch (...) {
      app_.log_exc_lim("rearmar_ctrl");
    }
  });
}

// The timers go first, while the members that their callbacks use still exist.
Supervision::~Supervision() { dueno_->soltar(); }

ItemCatalogo Supervision::_item_de(const Json& j) { return catalogo::item_de_json(nlohmann::json(j)); }

// ---------------------------------------------------------------------------------------------
// Playback tick

void Supervision::tick() {
  // Each tick owns the chain, so that a wake-up never starts a second one.
  tic_.cancelar();
  // Declared outside the try and false at first: a tick that fails before it knows whether
  // something is current must go on ticking, not fall asleep.
  bool dormir = false;
  try {
    ++t1h_n_;
    auto& r = *app_.reproductor();
    // With nothing current the tick sleeps, after one watch pass that sees no player.
    dormir = !r.actual();
    // Ten ticks of 500 ms make this pass run about every 5 seconds while something is current.
    if (t1h_n_ % 10 == 0 || dormir) _vigilar_pc();
    if (r.jugador() && r.actual() && !r.vlc_ocupado()) {
      const ItemPtr it = r.actual();
      const int st = r.jugador()->estado();
      const auto e = apertura::estado_de(st);
      actualizar_play_icon(apertura::jugando(e));
      if (e == E::cargando) app_.estado("Cargando: " + std::string(it->nombre()) + "…");
      if (it->tipo() == TipoItem::vivo) {
        app_.senal()->vigilar_corte(st);
      } else if (es_pelicula(*it)) {
        double ln = static_cast<double>(r.jugador()->longitud());
        const int64_t tm = r.jugador()->tiempo();
        // The token is taken before the stall watch because that call may reopen the title. The
        // time and length read above would then belong to the playback just left, so the check
        // after it skips the rest of this work when the token or the item has changed.
        const int tok = r.token();
        _vigilar_vod(st, tm);
        if (tok == r.token() && r.actual() == it) {
          const bool nativa = ln > 0;
          // Without a length from the player, an approximate one stands in, but only while playing
          // or paused. The slider then takes the player's own fraction, because dividing the time
          // by an approximate length would put it in the wrong place.
          if (!nativa && (e == E::reproduciendo || e == E::pausado)) ln = r.dur_aprox();
          // Only a known length and a time of zero or more are recorded. When the title ends and
          // the player stops giving them, the last good pair is still there for _fin_de_titulo and
          // _vod_cortado.
          if (ln > 0 && tm >= 0) {
            last_length_ = static_cast<long long>(ln);
            last_time_ = tm;
            tick_token_ = tok;
            if (e == E::reproduciendo) {
              const std::string k = app_.memoria()->kp(*it);
              // Once the title plays again past the point of its last cut, as juega_otra_vez
              // judges it, both the mark and the count of retries go. A later cut of the same
              // title then has its automatic retry again.
              if (auto c = vod_corte_.find(k); c != vod_corte_.end() && fin_titulo::juega_otra_vez(c->second, tm)) {
                vod_corte_.erase(c);
                vod_reint_.erase(k);
              }
            }
            if (auto* c = app_.controles()->barra()) {
              // While the user drags the slider, neither it nor the elapsed time is touched:
              // seek_cb is writing the time under the pointer into that same label, and the two
              // would fight.
              if (!(c->seek() && c->seek()->arrastrando())) {
                if (c->seek()) c->seek()->set(nativa ? tm / ln : r.jugador()->posicion());
                texto(c->lbl_t1(), app::fmt_t(static_cast<double>(tm)));
              }
              texto(c->lbl_t2(), app::fmt_t(ln));
            }
            // Suggestions are for films alone, and only with the player's own length: an
            // approximate one could place the credits in the middle of the film.
            if (it->tipo() == TipoItem::pelicula && nativa) _fin_vigilar(tm, static_cast<int64_t>(ln));
          }
          // The player stays in the ended state tick after tick. fin_token_ holds the playback
          // whose end was already dealt with, so each end is acted on once.
          if (e == E::terminado && fin_token_ != r.token()) _fin_de_titulo(st);
        }
      }
    }
  } catch (...) {
    app_.log_exc_lim("tick");
  }
  // Outside the try, so that a failed tick is logged and the next one still comes. Only closing
  // the application or having nothing current breaks the chain.
  if (!app_.cerrando() && !dormir) tic_ = dueno_->despues(500, [this] { tick(); });
}

// Wakes the tick after it has gone to sleep. With a tick already pending it does nothing, so it
// can be called at any time without delaying the chain or doubling it.
void Supervision::vigilar() {
  if (!app_.cerrando() && !tic_.pendiente()) tic_ = dueno_->despues(500, [this] { tick(); });
}

// Gathers what is known about the playback that ended and lets fin_titulo::decidir choose: treat
// it as a cut, go to the next in the queue, go to the next season, show the card, stop, or do
// nothing. It needs a current item, which tick() has checked.
void Supervision::_fin_de_titulo(int) {
  auto& r = *app_.reproductor();
  const ItemPtr it = r.actual();
  const std::string k = app_.memoria()->kp(*it);
  fin_titulo::Entrada en;
  en.terminado = true;
  en.token_play = r.token();
  en.fin_token = fin_token_;
  en.last_length = static_cast<double>(last_length_);
  en.last_time = static_cast<double>(last_time_);
  if (const auto& j = r.jugador()) en.posicion = j->posicion();
  en.error = r.error_reproduccion();
  // The recorded time and length count only if a tick of this same playback wrote them. A title
  // that ends before its first good tick would otherwise be judged by the figures of the one
  // before it.
  en.tick_bueno = tick_token_ == r.token();
  en.tipo = it->tipo();
  // In a queue of 3, index 1 has a next title (2 < 3) and index 2 has none (3 < 3 fails). A
  // negative index, no place in the queue, has none either.
  en.hay_siguiente = r.indice_cola() >= 0 && r.indice_cola() + 1 < static_cast<int>(r.cola().size());
  // The next season is looked up only when the queue has run out. A lookup that fails is logged
  // and counts as no season, so the end is still decided.
  if (!en.hay_siguiente && it->tipo() == TipoItem::episodio) {
    try {
      en.hay_temporada = _ep_siguiente_temporada(*it).has_value();
    } catch (...) {
      app_.log_exc_lim("temporada");
    }
  }
  en.listas = _fin_listas();
  if (auto n = vod_reint_.find(k); n != vod_reint_.end()) en.cortes = n->second;
  const fin_titulo::Decision d = fin_titulo::decidir(en);
  // Without the mark nothing is remembered, and the next tick that finds the title ended asks
  // again with fresher figures.
  if (!d.marcar) return;
  // Marked before acting, so that an action that throws is not repeated at every following tick.
  fin_token_ = r.token();
  if (d.borrar_progreso) {
    // The position is set to 0 rather than removed; menu_seguir then offers the title as one to
    // play, not to continue.
    app_.cfg()->setdefault("progreso", app::Json::object())[k] = 0;
    app_.guardar_config();
  }
  app::Vigia vida(vida_);
  switch (d.fin) {
    case fin_titulo::Fin::corte:
      _vod_cortado();
      break;
    case fin_titulo::Fin::siguiente:
      r.siguiente(1);
      break;
    case fin_titulo::Fin::temporada:
      _temporada_siguiente();
      break;
    case fin_titulo::Fin::tarjeta:
      // The card and the stop wait for the event loop, so that the player is not stopped while the
      // tick that called this is still at work on it.
      dueno_->despues(0, [this] { _fin_termino(); });
      break;
    case fin_titulo::Fin::detener:
      dueno_->despues(0, [this] { app_.reproductor()->detener(); });
      break;
    case fin_titulo::Fin::ninguno:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Control bar

void Supervision::actualizar_ctrl_info() {
  auto& r = *app_.reproductor();
  r.barra();
  auto* pb = app_.controles()->barra();
  if (!pb) return;
  auto& c = *pb;
  const ItemPtr it = r.actual();
  // Takes a part off the bar without destroying it, so that it can be packed again for the next
  // title.
  auto ocultar = [](const std::string& w) {
    if (!w.empty()) tk::llamar({"pack", "forget", Obj(w)});
  };
  auto ruta = [](const std::shared_ptr<ui::Btn>& b) { return b ? b->ruta() : std::string(); };
  // With nothing playing, each text is emptied and the film's controls are hidden, or the bar
  // would go on showing the title that has just stopped.
  if (!it) {
    texto(c.lbl_nombre(), "Nada en reproducción");
    texto(c.lbl_sub(), "");
    texto(c.lbl_t1(), "");
    texto(c.lbl_t2(), "");
    ocultar(c.lbl_badge());
    // Back to the bar as built: the film's buttons and the quality choice have nothing to act on.
    for (const auto& b : {c.btn_atras(), c.btn_adel(), c.btn_inicio(), c.btn_calidad()}) ocultar(ruta(b));
    if (!c.lbl_logo().empty()) tk::llamar({Obj(c.lbl_logo()), "configure", "-image", "", "-text", ""});
    if (c.seek()) {
      c.seek()->habilitar(false);
      c.seek()->set(0.0);
    }
    app_.eventos().info_barra_pintada.avisar();
    return;
  }
  if (const std::string q = ruta(c.btn_calidad()); !q.empty()) {
    // The quality button appears only when there is a choice, that is, two variants or more. It is
    // packed relative to the aspect button, so without that one it stays hidden.
    const auto vars = app_.controles()->variantes_de(it.get());
    if (vars && vars->size() > 1 && c.btn_aspecto())
      tk::llamar({"pack", Obj(q), "-side", "right", "-padx", tk::Obj::lista({0, 6}), "-before", Obj(ruta(c.btn_aspecto()))});
    else
      ocultar(q);
  }
  // A live event keeps its full name, any other channel takes its short one, and films and
  // episodes show their cleaned title.
  const std::string nombre = it->tipo() == TipoItem::vivo ? (cartelera::es_evento(std::string(it->nombre())) ? std::string(it->nombre()) : cartelera::nombre_corto(std::string(it->nombre())))
                                             : catalogo::titulo_limpio(it->nombre()).first;
  texto(c.lbl_nombre(), app::recortar(nombre, app::F["medio"], app::dp(300)));
  _actualizar_logo();
  if (it->tipo() == TipoItem::vivo) {
    // Both labels must exist, since Tk raises an error when told to pack something before an empty
    // path.
    if (!c.lbl_badge().empty() && !c.lbl_sub().empty())
      tk::llamar({"pack", Obj(c.lbl_badge()), "-side", "left", "-padx", tk::Obj::lista({0, 8}), "-before", Obj(c.lbl_sub())});
    ocultar(ruta(c.btn_atras()));
    ocultar(ruta(c.btn_adel()));
    ocultar(ruta(c.btn_inicio()));
    if (c.seek()) {
      c.seek()->habilitar(false);
      // A live channel has no point to seek to: the slider is disabled and drawn full.
      c.seek()->set(1.0);
    }
    texto(c.lbl_t1(), "EN VIVO");
  } else {
    ocultar(c.lbl_badge());
    const std::string play = ruta(c.btn_play());
    // The order of these calls matters, because Tk can only pack next to a widget that is already
    // packed: the back button is placed against play first, and the start button then goes before
    // the back button. From left to right that gives start, back, play, forward.
    if (!play.empty() && c.btn_atras() && c.btn_adel() && c.btn_inicio()) {
      tk::llamar({"pack", Obj(ruta(c.btn_atras())), "-side", "left", "-before", Obj(play)});
      tk::llamar({"pack", Obj(ruta(c.btn_adel())), "-side", "left", "-after", Obj(play)});
      tk::llamar({"pack", Obj(ruta(c.btn_inicio())), "-side", "left", "-before", Obj(ruta(c.btn_atras()))});
    }
    if (c.seek()) {
      c.seek()->habilitar(true);
      // Zero and 00:00 hold the place until the first tick with a good time and length writes the
      // real ones.
      c.seek()->set(0.0);
    }
    texto(c.lbl_t1(), "00:00");
  }
  texto(c.lbl_t2(), "");
  actualizar_sub();
  // A rebuilt bar starts with an empty heart: the item's mark is painted again on this.
  app_.eventos().info_barra_pintada.avisar();
}

// Joins what is known into one line: the current programme of a live channel or, failing that, the
// item's own line or category, and then the resolution. A programme "Noticias" at "1080p" reads
// "Ahora: Noticias  ·  1080p". Missing parts leave no separator behind.
void Supervision::actualizar_sub() {
  auto& r = *app_.reproductor();
  auto* c = app_.controles()->barra();
  if (!r.actual() || !c) return;
  std::vector<std::string> partes;
  if (r.actual()->tipo() == TipoItem::vivo && !r.programa().empty()) partes.push_back("Ahora: " + r.programa());
  else if (std::string s = _sub_ctrl(*r.actual()); !s.empty()) partes.push_back(std::move(s));
  if (!r.resolucion().empty()) partes.push_back(r.resolucion());
  std::string linea;
  for (const auto& p : partes) linea += (linea.empty() ? "" : "  ·  ") + p;
  texto(c->lbl_sub(), linea.empty() ? linea : app::recortar(linea, app::F["small"], app::dp(420)));
}

// The item's own line wins over its category. A type without a section, or a category whose name
// is not known, gives an empty text, which actualizar_sub leaves out.
std::string Supervision::_sub_ctrl(const ItemCatalogo& it) const {
  if (!it.linea().empty()) return std::string(it.linea());
  const auto sec = columna::seccion_del_tipo(it.tipo());
  const auto& n = app_.navegacion()->nombres_cat();
  if (!sec) return {};
  // Named as the categories column names it.
  if (auto f = n.find({*sec, std::string(it.categoria())}); f != n.end()) return columna::nombre_mostrado(*sec, f->second);
  return {};
}

// Paints the logo, or the name's first letter while there is no picture, and runs again when the
// picture arrives. It reads the current item anew each time, so a picture that comes late for an
// earlier title only repaints the present one.
void Supervision::_actualizar_logo() {
  auto* pb = app_.controles()->barra();
  const ItemPtr it = app_.reproductor()->actual();
  if (!it || !pb || pb->lbl_logo().empty()) return;
  std::shared_ptr<tk::Foto> foto;
  if (!it->icono().empty())
    foto = app_.imagen(std::string(it->icono()), app::TamImagen::lado(46), [this, vida = app::Vigia(vida_)] {
      if (vida.vivo()) _actualizar_logo();
    });
  std::string pri;
  // Tk takes and capitalises the first letter because it counts characters, not bytes: a name that
  // begins with "ñ" gives a whole "Ñ". An item with neither picture nor name shows "?".
  if (!foto && !it->nombre().empty())
    pri = tk::llamar({"string", "toupper", tk::llamar({"string", "index", Obj(it->nombre()), 0})}).str();
  pb->mostrar_logo(std::move(foto), pri.empty() ? std::string("?") : pri);
}

void Supervision::actualizar_play_icon(bool reproduciendo) {
  // Listeners are told before the bar is looked at, so they learn of the state even when there is
  // no bar to paint.
  app_.eventos().pausa_cambiada.avisar(reproduciendo);
  try {
    auto* c = app_.controles()->barra();
    if (!c || !c->btn_play()) return;
    const std::string g = app::ic(reproduciendo ? "pause" : "play");
    // The tick calls this twice a second, so the button is repainted only when its icon really
    // changes.
    if (tk::llamar({Obj(c->btn_play()->ruta()), "cget", "-text"}).str() != g) c->btn_play()->set_texto(g);
  } catch (const std::exception&) {
    // The bar went with a rebuild: the next tick paints the new one.
  }
}

// Moves a film or episode by `seg` seconds, back when negative. With a length from the player the
// jump is made in time; without one, as a fraction of the approximate length. Live channels are
// left alone.
void Supervision::saltar(int seg) {
  auto& r = *app_.reproductor();
  if (!r.jugador() || !r.actual() || !es_pelicula(*r.actual())) return;
  try {
    if (r.jugador()->longitud() > 0) {
      const int64_t t = r.jugador()->tiempo();
      if (t < 0) return;
      // Ten seconds back from 4000 ms gives -6000, which goes to the player as 0. A negative
      // current time means that the player has no position yet, and then there is nothing to jump
      // from.
      const int64_t destino = t + seg * 1000LL;
      r.intro_salto(t, destino);
      r.encargar_vlc([d = std::max<int64_t>(0, destino)](vlc::Jugador& j) -> trabajador::Resultado {
        j.poner_tiempo(d);
        return 0;
      });
      return;
    }
    const double d = r.dur_aprox();
    if (d > 0) {
      // Thirty seconds of an approximate 6,000,000 ms add 0.005 to the position. The ceiling of
      // 0.99 keeps a jump near the end from landing on the end itself, which would finish the
      // title.
      const double p = std::clamp(r.jugador()->posicion() + seg * 1000.0 / d, 0.0, 0.99);
      r.encargar_vlc([p](vlc::Jugador& j) -> trabajador::Resultado {
        j.poner_posicion(p);
        return 0;
      });
    }
  } catch (const std::exception&) {
    // No player to seek: the title plays from where it is.
  }
}

// `v` is a fraction of the title, from 0 to 1. While the slider is dragged only the elapsed time
// follows it: 0.25 of 7,200,000 ms shows the time for 1,800,000 ms. The player moves at the final
// call alone, so a drag does not cause a string of seeks.
void Supervision::seek_cb(double v, bool final) {
  auto& r = *app_.reproductor();
  if (!r.jugador() || !r.actual() || r.actual()->tipo() == TipoItem::vivo) return;
  try {
    double L = static_cast<double>(r.jugador()->longitud());
    if (L <= 0) L = r.dur_aprox();
    if (auto* c = app_.controles()->barra(); c && L > 0) texto(c->lbl_t1(), app::fmt_t(v * L));
    if (final) {
      // Without any length there is no time to report, but the seek below still works, since it
      // goes by fraction.
      if (L > 0) r.intro_salto(last_time_, static_cast<int64_t>(v * L));
      r.encargar_vlc([v](vlc::Jugador& j) -> trabajador::Resultado {
        j.poner_posicion(v);
        return 0;
      });
      // Gives the keyboard back to the video after the slider has been used.
      if (app_.esqueleto() && app_.esqueleto()->construido()) tk::llamar({"focus", Obj(app_.esqueleto()->browse().video())});
    }
  } catch (const std::exception&) {
    // No player to seek: the title plays from where it is.
  }
}

// ---------------------------------------------------------------------------------------------
// Next season

std::optional<std::pair<Supervision::Json, Supervision::Json>> Supervision::_ep_siguiente_temporada(
    const ItemCatalogo& it) const {
  // The seasons come from the last series card shown or from _aplicar_serie, whichever wrote last.
  // Without them no next season can be named.
  if (!serie_ctx_ || serie_ctx_->temporadas.empty()) return std::nullopt;
  return fin_titulo::siguiente_temporada(serie_ctx_->temporadas, serie_ctx_->filas, std::string(it.id()));
}

// Queues the season after the current episode's and starts it at its first row. It returns false,
// and changes nothing, when the current item is not an episode or no further season is found.
bool Supervision::_temporada_siguiente() {
  const ItemPtr it = app_.reproductor()->actual();
  if (!it || it->tipo() != TipoItem::episodio) return false;
  std::optional<std::pair<Json, Json>> sig;
  try {
    sig = _ep_siguiente_temporada(*it);
  } catch (...) {
    app_.log_exc_lim("temporada");
    return false;
  }
  if (!sig) return false;
  ColaItems cola;
  for (const auto& f : sig->first) cola.push_back(std::make_shared<const ItemCatalogo>(_item_de(f)));
  // The queue travels inside the closure, because this function has long returned when the event
  // loop runs it.
  dueno_->despues(0, [this, cola] {
    app_.reproductor()->paso_de_cola(cola.front(), &cola);
  });
  return true;
}

// ---------------------------------------------------------------------------------------------
// End-of-title watch and the what-to-watch-next card

void Supervision::_fin_vigilar(int64_t tm, int64_t ln) {
  auto& r = *app_.reproductor();
  const int tok = r.token();
  // A film whose length gives no credits threshold gets no suggestions at all.
  if (!post_play::umbral_ms(ln)) return;
  // The first tick of a playback with a usable length starts the computation, and later ones only
  // look at its result. The token is stored before any work, so a failure below is not tried again
  // every half second.
  if (fin_calc_ != tok) {
    fin_calc_ = tok;
    fin_sug_.reset();
    // Kept because the card shown at the end is built after the player has been stopped, when its
    // current item can no longer be relied on for the title.
    fin_it_ = r.actual();
    fin_fuera_ = false;
    // Published lists are immutable: the job reads the same one the window shows.
    const auto& datos = app_.navegacion()->datos();
    const auto sec = datos.find(Seccion::peliculas);
    // Without the film list nothing is computed for this playback.
    if (sec == datos.end() || !sec->second.lista) throw std::runtime_error("sin lista de películas");
    const secciones::Publicado lista = sec->second.lista;
    // The job gets its own copy of the film categories' names, as the map they come from may
    // change while it runs.
    std::map<std::string, std::string> cats;
    for (const auto& [clave, nombre] : app_.navegacion()->nombres_cat())
      if (clave.first == Seccion::peliculas) cats[clave.second] = nombre;
    const bool parental = app_.perfiles()->adultos_ocultos();
    auto peli = r.actual();
    auto indices = app_.detalle()->indices();
    red::Cliente* cli = app_.cliente_http();
    app_.ejecutar(
        [lista, cats, parental, peli, indices, cli, carpeta = Detalle::carpeta_ficha()] {
          const auto ix = indices->de(Seccion::peliculas, lista, cats);
          // The back end's rows when it can give them; the account's own rules otherwise.
          try {
            auto filas = ficha_extra::mas_como_esto(ficha_extra::fuentes(carpeta, *cli), *peli, lista->items, cats,
                                                    parental, {}, {}, ix.get());
            // An empty answer falls through to the account's own rules, just as a failure does.
            if (!filas.empty()) return filas;
          } catch (const std::exception&) {
            app::log_error("post_play");
          }
          return post_play::sugerir(*peli, lista->items, cats, {}, parental, 8, ix.get());
        },
        [this, tok, vida = app::Vigia(vida_)](std::vector<post_play::Fila> filas) {
          // A result that arrives once another film has begun its own computation is dropped:
          // fin_calc_ then holds that film's token.
          if (vida.vivo() && fin_calc_ == tok) fin_sug_ = std::move(filas);
        },
        [this, tok, vida = app::Vigia(vida_)](const std::string&) {
          // A failure leaves an empty list, which keeps the card closed and makes _fin_listas
          // answer no.
          if (vida.vivo() && fin_calc_ == tok) fin_sug_ = std::vector<post_play::Fila>{};
        },
        false, app::Vigia(vida_));
    return;
  }
  const auto* barra = app_.controles()->barra();
  const auto seek = barra ? barra->seek() : nullptr;
  // The path alone does not prove that the card is open, since its window can go without
  // fin_cerrar being called.
  const bool abierta = !fin_top_.empty() && tk::llamar({"winfo", "exists", Obj(fin_top_)}).entero();
  // The card opens by itself only in the credits, with suggestions ready, and not once the user
  // has closed it in this playback. Nor does it open in the middle of a drag, when the position
  // may pass through the credits on its way elsewhere.
  if (post_play::en_creditos(tm, ln) && fin_sug_ && !fin_sug_->empty() && !fin_fuera_ && !(seek && seek->arrastrando()) &&
      !abierta)
    _fin_panel(false);
}

// The token check matters when an episode follows a film: episodes compute no suggestions, so
// fin_sug_ still holds the film's, and without it the episode's end would offer them.
bool Supervision::_fin_listas() const {
  return fin_sug_ && !fin_sug_->empty() && fin_calc_ == app_.reproductor()->token() && !fin_fuera_;
}

// The player stops first, so that with nothing current the card takes its size and place from the
// main window rather than from the video. The suggestions are this class's own and are read
// afterwards.
void Supervision::_fin_termino() {
  app_.reproductor()->detener();
  _fin_panel(true);
}

// `fuera` tells who closed the card. True means that the user did, and it stays away for the rest
// of this playback; false only takes the window down, and the watch may open it again. Calling it
// with no card open is harmless.
void Supervision::fin_cerrar(bool fuera) {
  fin_fuera_ = fuera;
  if (!fin_top_.empty()) {
    tk::llamar_si_vive({"destroy", Obj(fin_top_)});  // The window went by itself.
  }
  fin_top_.clear();
}

// Builds the suggestions card: a heading, two buttons, one tab for each reason and a row of
// posters for the chosen tab. `termino` tells whether the film is over or still in its credits,
// which changes the texts. The lists are copied, so a later playback can replace fin_sug_ while
// this card is open.
void Supervision::_fin_panel(bool termino) {
  const std::vector<post_play::Fila> filas = fin_sug_.value_or(std::vector<post_play::Fila>{});
  if (filas.empty()) return;
  const ItemCatalogo peli = fin_it_ ? *fin_it_ : ItemCatalogo{};
  fin_cerrar(false);
  const std::string top = tk::nombre_nuevo(".fin");
  fin_top_ = top;
  // No keyboard contract: the suggestions at a film's end leave the keyboard with the player,
  // whose keys go on working; its Escape is bound below for a click that gave it the keyboard.
  tk::llamar({"toplevel", Obj(top), "-bg", Obj(app::C["line"])});
  // Without the window manager's frame nothing else places or closes this window, hence the
  // placing timer and the closing button below.
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  const std::string caja = top + ".caja", cab = caja + ".cab", izq = cab + ".izq", tabs = caja + ".tabs",
                    fila = caja + ".fila";
  tk::llamar({"frame", Obj(caja), "-bg", Obj(app::C["bg2"]), "-padx", app::dp(18), "-pady", app::dp(14)});
  // The one-pixel margin lets the window's own colour show around the box as a thin border.
  tk::llamar({"pack", Obj(caja), "-fill", "both", "-expand", 1, "-padx", 1, "-pady", 1});
  tk::llamar({"frame", Obj(cab), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  tk::llamar({"frame", Obj(izq), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(izq), "-side", "left", "-fill", "x", "-expand", 1});
  tk::llamar({"label", Obj(izq + ".a"), "-text", termino ? "Terminó" : "¿Qué ves después?", "-font",
              Obj(app::F["small_b"]), "-fg", Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"]), "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".a"), "-anchor", "w"});
  tk::llamar({"label", Obj(izq + ".b"), "-text",
              Obj(app::recortar(catalogo::titulo_limpio(peli.nombre()).first, app::F["medio"], app::dp(420))), "-font",
              Obj(app::F["medio"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg2"]), "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".b"), "-anchor", "w"});
  auto vida = app::Vigia(vida_);
  auto boton = [&](const std::string& t, std::function<void()> f) {
    ui::Btn::Opciones o;
    o.command = std::move(f);
    o.font = app::F["small_b"];
    o.bg = app::C["bg3"];
    o.fg = app::C["blanco"];
    o.padx = 14;
    return ui::Btn::crear(cab, t, o);
  };
  auto volver = boton("Volver al catálogo", [this, vida] {
    if (!vida.vivo()) return;
    fin_cerrar(true);
    app_.reproductor()->detener();
  });
  // Closing the card is all this does: during the credits the film plays on.
  auto otro = boton(termino ? "Cerrar" : "Ver créditos", [this, vida] {
    if (vida.vivo()) fin_cerrar(true);
  });
  tk::llamar({"pack", Obj(volver->ruta()), "-side", "right"});
  tk::llamar({"pack", Obj(otro->ruta()), "-side", "right", "-padx", tk::Obj::lista({0, 8})});
  tk::llamar({"frame", Obj(tabs), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(tabs), "-fill", "x", "-pady", tk::Obj::lista({10, 6})});
  tk::llamar({"frame", Obj(fila), "-bg", Obj(app::C["bg2"])});
  tk::llamar({"pack", Obj(fila), "-fill", "x"});
  // The chosen tab's index is shared between the click handlers and the painter, and so outlives
  // each repaint.
  auto estado = std::make_shared<int>(0);
  // The card's own callbacks die with it: the next card or the window's close drops them.
  auto d = std::make_shared<tk::Dueno>();
  auto botones = std::make_shared<std::vector<std::shared_ptr<ui::Btn>>>(std::vector{volver, otro});
  auto elegir = [this, vida](const ItemCatalogo& x) {
    if (!vida.vivo()) return;
    fin_cerrar(true);
    // After the film's end the player is already stopped, and a second stop is skipped.
    if (app_.reproductor()->actual()) app_.reproductor()->detener();
    app_.detalle()->abrir_detalle_vod(catalogo::a_json(x));
  };
  auto pintar = std::make_shared<std::function<void()>>();
  // The painter holds `d`, and `d` holds the click handlers. If those held the painter strongly,
  // the three would keep each other alive after the card had gone.
  std::weak_ptr<std::function<void()>> pintar_debil = pintar;
  *pintar = [this, top, tabs, fila, filas, estado, d, elegir, pintar_debil] {
    // A picture may arrive after the card was closed, and there is then nothing to paint on.
    if (!tk::llamar({"winfo", "exists", Obj(top)}).entero()) return;
    // Every repaint starts from empty frames, because the names of the tabs and posters are used
    // again and Tk refuses to create a widget whose path exists.
    for (const auto& w : {tabs, fila})
      for (const auto& h : tk::llamar({"winfo", "children", Obj(w)}).elementos()) tk::llamar({"destroy", h});
    for (std::size_t i = 0; i < filas.size(); ++i) {
      const bool sel = static_cast<int>(i) == *estado;
      const std::string t = tabs + ".t" + std::to_string(i);
      tk::llamar({"label", Obj(t), "-text", Obj(filas[i].motivo), "-font", Obj(app::F["small_b"]), "-padx", 12, "-pady",
                  4, "-cursor", "hand2", "-fg", Obj(app::C[sel ? "rojo" : "t2"]), "-bg",
                  Obj(app::C[sel ? "bg3" : "bg2"])});
      tk::llamar({"pack", Obj(t), "-side", "left", "-padx", tk::Obj::lista({0, 6})});
      d->enlazar(t, "<Button-1>", [estado, i, pintar_debil](const tk::Evento&) {
        *estado = static_cast<int>(i);
        if (auto p = pintar_debil.lock()) (*p)();
      });
    }
    const auto [pw, ph] = ui::POSTER;
    int cuantos = 5;
    try {
      const std::string ref =
          app_.reproductor()->actual() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : std::string(".");
      const int W = tk::llamar({"winfo", "width", Obj(ref)}).entero();
      // As many posters as fit, between 3 and 7. With scaled sizes of 60 and 10, posters 150 wide
      // and a video of 1280, that is 1220 / 160, so 7; a video of 400 gives 340 / 160 = 2, raised
      // to 3.
      cuantos = std::max(3, std::min(7, (W - app::dp(60)) / (pw + app::dp(10))));
    } catch (...) {
      // A window gone while the end card opens: it shows five, its usual count.
      cuantos = 5;
    }
    const auto& items = filas[static_cast<std::size_t>(*estado)].items;
    for (std::size_t j = 0; j < items.size() && static_cast<int>(j) < cuantos; ++j) {
      const ItemCatalogo x = items[j];
      const std::string card = fila + ".p" + std::to_string(j);
      tk::llamar({"frame", Obj(card), "-bg", Obj(app::C["bg2"]), "-cursor", "hand2"});
      tk::llamar({"pack", Obj(card), "-side", "left", "-padx", tk::Obj::lista({0, app::dp(10)})});
      std::shared_ptr<tk::Foto> foto;
      if (!x.icono().empty()) {
        app_.imagenes()->visible(std::string(x.icono()));
        // The arriving picture asks for a repaint from the event loop instead of painting inside
        // its own callback, where the row might still be half built.
        foto = app_.imagen(std::string(x.icono()), app::TamImagen::poster(), [d, top, pintar_debil] {
          d->despues(0, [pintar_debil] {
            if (auto p = pintar_debil.lock()) (*p)();
          });
        });
      }
      const std::string img = card + ".img";
      const std::string titulo = catalogo::titulo_limpio(x.nombre()).first;
      // A label that shows text measures its width in characters and its height in lines, so the
      // poster's pixels are divided to come near the same size: 150 by 220 would give 15
      // characters by 10 lines.
      if (foto)
        tk::llamar({"label", Obj(img), "-image", Obj(foto->nombre()), "-bg", Obj(app::C["bg2"]), "-bd", 0});
      else
        tk::llamar({"label", Obj(img), "-text", Obj(ui::siglas_de(titulo)), "-font", Obj(app::F["titulo"]), "-fg",
                    Obj(app::C["t3"]), "-bg", Obj(app::C["bg3"]), "-width", pw / 10, "-height", ph / 22});
      tk::llamar({"pack", Obj(img)});
      const std::string lbl = card + ".t";
      tk::llamar({"label", Obj(lbl), "-text", Obj(app::recortar(titulo, app::F["small"], pw)), "-font",
                  Obj(app::F["small"]), "-fg", Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"]), "-anchor", "w"});
      tk::llamar({"pack", Obj(lbl), "-anchor", "w", "-pady", tk::Obj::lista({4, 0})});
      // Tk does not pass a click on a label up to the frame around it, so the frame, the picture
      // and the title each need the binding.
      for (const auto& w : {card, img, lbl}) d->enlazar(w, "<Button-1>", [elegir, x](const tk::Evento&) { elegir(x); });
    }
  };
  (*pintar)();
  // Bound on the window itself, this also catches the key when one of the widgets inside has the
  // keyboard.
  d->enlazar(top, "<Escape>", [this, vida](const tk::Evento&) {
    if (vida.vivo()) fin_cerrar(true);
  });
  auto ubicar = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> ubicar_debil = ubicar;
  // The card's closures live as long as its window: kept by the placing timer's chain.
  *ubicar = [this, top, d, pintar, botones, ubicar_debil] {
    // With the window gone no new timer is set, and the chain ends here.
    if (!tk::llamar({"winfo", "exists", Obj(top)}).entero()) return;
    try {
      std::string v = ".";
      if (app_.reproductor()->actual() && app_.esqueleto()->construido()) {
        const std::string vid = app_.esqueleto()->browse().video();
        // A video frame that is not on screen has no useful place, so the main window serves
        // instead.
        if (tk::llamar({"winfo", "ismapped", Obj(vid)}).entero()) v = vid;
      }
      // The sizes asked for below are right only after the pending layout has been done.
      tk::actualizar(true);
      const int vw = tk::llamar({"winfo", "width", Obj(v)}).entero();
      const int vh = tk::llamar({"winfo", "height", Obj(v)}).entero();
      const int vx = tk::llamar({"winfo", "rootx", Obj(v)}).entero();
      const int vy = tk::llamar({"winfo", "rooty", Obj(v)}).entero();
      const int rw = tk::llamar({"winfo", "reqwidth", Obj(top)}).entero();
      const int rh = tk::llamar({"winfo", "reqheight", Obj(top)}).entero();
      // At least 640 scaled units wide, but no wider than the video. With no scaling, a video of
      // 1280 and a card that asks for 500 give 640, centred 320 from the left edge.
      const int w = std::min(vw, std::max(rw, app::dp(640)));
      const int x = vx + (vw - w) / 2;
      const int y = vy + vh - rh - app::dp(24);
      tk::llamar({"wm", "geometry", Obj(top),
                  std::to_string(w) + "x" + std::to_string(rh) + "+" + std::to_string(x) + "+" +
                      std::to_string(std::max(0, y))});
    } catch (const tk::Error&) {
      // The picture went meanwhile: the panel stays where it was.
    }
    // The next timer takes a strong pointer to this closure, and through it to the painter, the
    // buttons and `d`. The repeated run also makes the card follow the video when it is moved or
    // resized.
    auto propio = ubicar_debil.lock();
    d->despues(500, [propio] { (*propio)(); });
  };
  (*ubicar)();
}

// ---------------------------------------------------------------------------------------------
// Film stall handling

void Supervision::_vod_cortado() {
  // Handles a title that ended too early. The last good position and length are saved first, so
  // the point is kept even if no retry succeeds. The first cut is retried by itself after 1.5
  // seconds; another one, with no good playback between them, waits for a click.
  auto& r = *app_.reproductor();
  const ItemPtr it = r.actual();
  if (!it) return;
  const std::string k = app_.memoria()->kp(*it);
  app_.cfg()->setdefault("progreso", app::Json::object())[k] = last_time_;
  app_.cfg()->setdefault("progreso_len", app::Json::object())[k] = last_length_;
  app_.guardar_config();
  const int n = vod_reint_.count(k) ? vod_reint_[k] : 0;
  // The tick compares later positions with this mark to tell when the title has got past its cut.
  vod_corte_[k] = last_time_;
  std::optional<ColaItems> cola;
  if (!r.cola().empty()) cola = r.cola();
  auto reintentar = [this, it, cola, vida = app::Vigia(vida_)](bool autom) {
    if (!vida.vivo()) return;
    auto& r = *app_.reproductor();
    // The user may have changed title while the retry was waiting, and the old one must not take
    // the player back.
    if (r.actual().get() != it.get() || app_.cerrando()) return;
    // A click starts afresh: all counts and marks are cleared, so the next cut is again retried by
    // itself.
    if (!autom) {
      vod_reint_.clear();
      vod_corte_.clear();
    }
    app_.senal()->banda_ocultar();
    if (autom) r.reabrir(it, cola ? &*cola : nullptr);
    else r.reproducir(it, cola ? &*cola : nullptr);
  };
  // At the first cut n is 0, and 1 is stored. If the title is cut again before the tick clears
  // that count, n is 1 and the band with the click is shown.
  if (n < 1) {
    vod_reint_[k] = n + 1;
    app_.estado("Se cortó la conexión · reintentando…");
    dueno_->despues(1500, [reintentar] { reintentar(true); });
  } else {
    app_.estado("Se cortó la conexión · Clic para reintentar");
    app_.senal()->banda("Se cortó la conexión", "Clic para reintentar", 0, true, [reintentar] { reintentar(false); });
  }
}

// Feeds the stall watcher with the position and the bytes read, and carries out its verdict:
// nothing, reopen from a point, or give up. A reopening changes the play token, which is why
// tick() compares tokens after this call.
void Supervision::_vigilar_vod(std::optional<int> st, std::optional<int64_t> tm) {
  auto& r = *app_.reproductor();
  if (!r.actual()) return;
  const std::pair<TipoItem, std::string> k{r.actual()->tipo(), std::string(r.actual()->id())};
  // The watcher is tied to the title, not to the playback: a title reopened below keeps the same
  // watcher and what it has counted, while another title gets a new one.
  if (vig_item_ != k) {
    vig_item_ = k;
    vig_ = vigilante_vod::VigilanteVod();
  }
  const auto e = st ? apertura::estado_de(*st) : std::nullopt;
  // Progress is expected only while the title plays without error and the player is free, so a
  // pause is not taken for a stall.
  const bool quiere = apertura::jugando(e) && !r.error_reproduccion() && !r.vlc_ocupado();
  int64_t bytes = 0;
  if (quiere)
    if (auto f = app_.senal()->flujo_vlc()) bytes = f->read_bytes;
  // The player's time can be missing or negative before playback has begun; both count as position
  // 0.
  const int64_t pos = std::max<int64_t>(0, tm.value_or(0));
  const auto a = vig_.ver(pos, bytes, quiere, true, false, e == E::terminado, monotono_ms());
  if (a == vigilante_vod::Accion(vigilante_vod::NADA)) return;
  const ItemPtr it = r.actual();
  std::optional<ColaItems> cola;
  if (!r.cola().empty()) cola = r.cola();
  if (a == vigilante_vod::Accion(vigilante_vod::RENDIRSE)) {
    r.encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
      j.detener();
      return 0;
    });
    r.marcar_fallo();
    // Forgetting the title gives it a new watcher when it is started again, instead of the one
    // that has just given up on it.
    vig_item_.reset();
    app_.estado("El servidor dejó de enviar este título · Clic para reintentar");
    app_.senal()->banda("El servidor dejó de enviar este título.", "Clic para reintentar", 0, true,
                       [this, it, cola, vida = app::Vigia(vida_)] {
                         if (!vida.vivo()) return;
                         auto& r = *app_.reproductor();
                         if (r.actual().get() != it.get() || app_.cerrando()) return;
                         app_.senal()->banda_ocultar();
                         r.reproducir(it, cola ? &*cola : nullptr);
                       });
    return;
  }
  // Only some of the watcher's actions carry a point to resume from; any other gives 0.
  const int64_t desde = std::visit(
      [](const auto& x) -> int64_t {
        if constexpr (requires { x.desde_ms; }) return x.desde_ms;
        else return 0;
      },
      a);
  app_.estado("Reconectando…");
  // Until the next good tick, a cut or a seek takes this as the title's last position.
  last_time_ = desde;
  // A title stalled before its first position is reopened as it was asked for: starting it
  // "from zero" would wipe the point a resumed title was to start from.
  r.reabrir(it, cola ? &*cola : nullptr);
  // The point is asked for after the reopening, so that it applies to the new playback.
  if (desde > 0) r.retomar_en(desde);
}

// ---------------------------------------------------------------------------------------------
// Continue-watching playback

void Supervision::abrir_reciente(const ItemPtr& it) {
  // Series and films open their detail card, while episodes and live channels start playing at
  // once.
  if (!it) return;
  if (it->tipo() == TipoItem::serie) {
    app_.detalle()->abrir_detalle_serie(app::Json(catalogo::a_json(*it)));
  } else if (it->tipo() == TipoItem::pelicula) {
    app_.detalle()->abrir_detalle_vod(app::Json(catalogo::a_json(*it)));
  } else if (it->tipo() == TipoItem::episodio) {
    reproducir_ep_reciente(it);
  } else {
    // A live channel plays in the live section, as from its own list, whatever was browsed last.
    app_.navegacion()->ir(Seccion::vivo);
    const ColaItems cola{it};
    app_.reproductor()->reproducir(it, &cola);
  }
}

void Supervision::menu_seguir(const ItemPtr& it, std::pair<int, int> xy) {
  if (!it || !es_pelicula(*it)) return;
  const auto prog = app_.cfg()->get("progreso", app::Json::object());
  const std::string k = app_.memoria()->kp(*it);
  int64_t pos = 0;
  if (prog.is_object() && prog.contains(k)) pos = apertura::entero_de(prog[k]);
  auto vida = app::Vigia(vida_);
  std::vector<FilaPanel> filas;
  // Up to 15000 ms watched, the entry only says that it plays; from 15001 it offers to continue at
  // the saved point. Only the text differs, as both run the same call. The next entry is the one
  // that asks for the beginning.
  filas.push_back({.t = pos > 15000 ? retomar_logica::texto_seguir(pos) : std::string("Reproducir"),
                   .cmd = [this, it, vida] {
                     if (vida.vivo()) _reproducir_reciente(it);
                   }});
  filas.push_back({.t = std::string(retomar_logica::TXT_OPCION), .cmd = [this, it, vida] {
                     if (vida.vivo()) _reproducir_reciente(it, true);
                   }});
  filas.push_back({.t = std::string(retomar_logica::TXT_QUITAR), .cmd = [this, it, vida] {
                     if (vida.vivo()) app_.detalle()->quitar_seguir(*it, false);
                   }});
  const std::string titulo = app::recortar(catalogo::titulo_limpio(it->nombre()).first, app::F["bold"], app::dp(260));
  app_.emergentes()->panel(titulo, std::move(filas), xy);
}

// Plays a film as a queue of one and hands episodes to reproducir_ep_reciente, which also looks
// for the rest of their season.
void Supervision::_reproducir_reciente(const ItemPtr& it, bool desde_cero) {
  if (!it) return;
  if (it->tipo() == TipoItem::episodio) {
    reproducir_ep_reciente(it, desde_cero);
    return;
  }
  auto& nav = *app_.navegacion();
  // From home, the guide or the connection page it first goes to the last browsed section if that
  // holds media, and to films if not. Any other section is kept.
  if (nav.seccion() == Seccion::inicio || nav.seccion() == Seccion::guia || nav.seccion() == Seccion::conexion)
    nav.ir(es_media(nav.ultima_browse()) ? nav.ultima_browse() : Seccion::peliculas);
  app_.detalle()->ocultar_detalle();
  const ColaItems cola{it};
  app_.reproductor()->reproducir(it, &cola, desde_cero);
}

// Starts the episode at once in a queue of one, and only then looks for its series, so playback
// does not wait for the server. _aplicar_serie later widens the queue without starting the episode
// again.
void Supervision::reproducir_ep_reciente(const ItemPtr& it, bool desde_cero) {
  if (!it) return;
  auto& nav = *app_.navegacion();
  if (nav.seccion() == Seccion::inicio || nav.seccion() == Seccion::guia || nav.seccion() == Seccion::conexion)
    nav.ir(es_media(nav.ultima_browse()) ? nav.ultima_browse() : Seccion::series);
  app_.detalle()->ocultar_detalle();
  const ColaItems cola{it};
  app_.reproductor()->reproducir(it, &cola, desde_cero);
  const std::string sid = std::string(it->serie_id());
  if (sid.empty()) return;
  // A series card already in memory, if not empty, saves the request.
  if (const app::Json* f = app_.detalle()->ficha_de(TipoItem::serie, sid); f && app::json_verdadero(*f)) {
    _aplicar_serie(it, *f);
    return;
  }
  const auto clave = app_.detalle()->clave_ficha(TipoItem::serie, sid);
  Sesion* s = app_.sesion();
  app_.ejecutar([s, sid] { return s->api({{"action", "get_series_info"}, {"series_id", sid}}); },
                [this, it, clave, vida = app::Vigia(vida_)](app::Json data) {
                  if (!vida.vivo()) return;
                  // The answer is stored even if the user has moved on, since it serves the series
                  // card too; _aplicar_serie checks for itself whether the episode still plays.
                  app_.detalle()->ficha_guardar(clave, data);
                  _aplicar_serie(it, data);
                },
                [](const std::string&) {}, true, app::Vigia(vida_));
}

// Finds the season that contains the playing episode and makes it the queue, with the episode in
// its place: the third of ten gives index 2 in a queue of 10. If no season has its id, the queue
// of one and the earlier series context stay as they were.
void Supervision::_aplicar_serie(const ItemPtr& empezado, const Json& data) {
  auto& r = *app_.reproductor();
  // The user has moved on: another title, or another kind of item with the same id.
  if (!r.actual() || r.actual()->id() != empezado->id() || r.actual()->tipo() != empezado->tipo()) return;
  auto temporadas = xtream::temporadas_de(data);
  const std::string cid = std::string(empezado->categoria()), icon = std::string(empezado->icono()), sid = std::string(empezado->serie_id()), sn = std::string(empezado->serie_nombre());
  // The texts are copied into the closure because it is stored in serie_ctx_ and called again at
  // the end of the season, long after this call.
  fin_titulo::HacerFilas filas = [cid, icon, sid, sn](const std::string& clave, const Json& eps) {
    return xtream::ep_filas(
        [](std::string_view titulo, const Json& numero) { return catalogo::episodio_limpio(titulo, app::json_texto(numero)); }, Json(clave), eps,
        cid, icon, sid, sn);
  };
  for (const auto& [clave, eps] : temporadas) {
    const Json f = filas(clave, eps);
    for (std::size_t i = 0; i < f.size(); ++i) {
      // Ids are compared as text, so it does not matter whether a row holds its id as a number or
      // as a string.
      if (!f[i].is_object() || app::json_texto(f[i].value("id", Json())) != empezado->id()) continue;
      ColaItems cola;
      // Every row goes into the queue, none skipped, so that index i means the same episode in
      // both lists.
      for (const auto& e : f) cola.push_back(std::make_shared<const ItemCatalogo>(_item_de(e)));
      // From here _ep_siguiente_temporada can find the season that follows when this queue runs
      // out.
      serie_ctx_ = SerieCtx{temporadas, filas};
      r.adoptar_cola(cola, static_cast<int>(i), empezado);
      return;
    }
  }
}
