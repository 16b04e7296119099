// The player's track, subtitle and speed rows and the video's right-click menu.
#include "ui/emergentes.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "reproduccion/pistas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/estilo.h"

namespace {

// Turns the player's audio or subtitle tracks into panel rows. Without a player, or when it
// returns no track list, lista stays unset rather than empty, and pistas::filas_pistas receives
// that difference along with the texts to use.
std::vector<FilaPanel> filas_de(const std::shared_ptr<vlc::Jugador>& mp, bool audio) {
  std::optional<std::vector<pistas::Pista>> lista;
  std::optional<int> actual;
  if (mp) {
    if (auto l = audio ? mp->pistas_audio() : mp->pistas_subs()) {
      lista.emplace();
      for (auto& [id, nombre] : *l) lista->push_back({id, std::move(nombre)});
    }
    actual = audio ? mp->pista_audio() : mp->pista_subs();
  }
  std::vector<FilaPanel> filas;
  for (const auto& f : pistas::filas_pistas(lista, actual, audio ? pistas::SIN_SONIDO : pistas::SIN_SUBTITULOS,
                                            audio ? pistas::UNA_PISTA : pistas::SIN_SUBS)) {
    FilaPanel p{f.t, {}, f.on, {}};
    // A row without an id is only text and gets no command.
    if (f.id) {
      // The player is asked again when the row is chosen: it may have changed since.
      std::weak_ptr<vlc::Jugador> debil = mp;
      // The weak pointer keeps an open panel from prolonging the player's life; if the player has
      // gone, choosing the row does nothing. The id belongs to this player's tracks, so the
      // command stays tied to it instead of looking up the current one.
      p.cmd = [debil, audio, id = *f.id] {
        if (auto j = debil.lock()) audio ? j->poner_pista_audio(id) : j->poner_pista_subs(id);
      };
    }
    filas.push_back(std::move(p));
  }
  return filas;
}

}  // namespace

std::vector<FilaPanel> Emergentes::filas_audio() { return filas_de(app_.reproductor()->jugador(), true); }

std::vector<FilaPanel> Emergentes::filas_subs() { return filas_de(app_.reproductor()->jugador(), false); }

// Marks the current speed from the player if there is one. Unlike the track rows, each command
// looks the player up when chosen, so the speed reaches the player in use at that moment, even if
// it was replaced while the panel was open.
std::vector<FilaPanel> Emergentes::filas_velocidad() {
  auto mp = app_.reproductor()->jugador();
  std::optional<double> tasa;
  if (mp) tasa = mp->tasa_actual();
  std::vector<FilaPanel> filas;
  for (const auto& f : pistas::filas_velocidad(tasa))
    filas.push_back({f.t, [this, r = f.tasa] {
                       if (auto j = app_.reproductor()->jugador()) j->tasa(static_cast<float>(r));
                     }, f.on, {}});
  return filas;
}

// Takes over the callbacks that the video menu uses. A call replaces the whole set, so a callback
// left empty in c clears the earlier one and its row disappears from the menu. pip_it and casa are
// questions asked while the menu is built; the others are actions.
void Emergentes::conectar(Comandos c) {
  pip_abrir_ = std::move(c.pip_abrir);
  ventana_enviar_tv_ = std::move(c.enviar_tv);
  multivista_ = std::move(c.multivista);
  pip_intercambiar_ = std::move(c.pip_intercambiar);
  pip_modo_mover_ = std::move(c.pip_modo_mover);
  pip_cerrar_ = std::move(c.pip_cerrar);
  detener_casa_ = std::move(c.detener_casa);
  pip_it_ = std::move(c.pip_it);
  casa_ = std::move(c.casa);
}

// Does nothing unless a recovery is under way or its machine is active, so pending work of normal
// playback is not discarded. When it acts, the player's pending work goes first and the signal's
// reconnection is cancelled after it.
void Emergentes::cancelar_reconexion() {
  auto& s = *app_.senal();
  if (!s.recuperando() && !s.maq_activa()) return;
  app_.reproductor()->descartar_pendientes();
  s.cancelar_reconexion();
}

// Takes a snapshot of the playback state, lets pistas::filas_menu_video decide which rows it calls
// for, and attaches an action or a submenu to each. No menu opens without both a player and a
// current item.
void Emergentes::menu_contextual_video(const tk::Evento& e) {
  auto& r = *app_.reproductor();
  const auto mp = r.jugador();
  const auto actual = r.actual();
  if (!mp || !actual) return;
  pistas::EstadoMenu est;
  est.tipo = actual->tipo();
  est.reproduciendo = pistas::esta_reproduciendo(mp->estado());
  est.pantalla_completa = app_.superficie()->fullscreen();
  // libVLC reports -1 when it has no time to give, so negative values become 0.
  est.posicion_ms = std::max<int64_t>(0, mp->tiempo());
  est.retomado_ms = r.retomado_en();
  // Both the optional entry and the item inside it may be absent; the name is built only when both
  // exist, and shortened to fit the menu.
  if (r.canal_prev() && r.canal_prev()->first)
    est.canal_prev = app::recortar(Reproductor::nombre_ver(*r.canal_prev()->first), app::F["ui"], app::dp(220));
  est.pip_abierto = pip_it_ && pip_it_();
  if (casa_) est.casa = casa_();

  using pistas::Accion;
  // Wraps a title and a row builder without running the builder, so tracks, formats and speeds are
  // read when the submenu is requested, not when the menu opens.
  auto sub = [](std::string titulo, std::function<std::vector<FilaPanel>()> filas) {
    return [titulo = std::move(titulo), filas = std::move(filas)] { return std::pair{titulo, filas()}; };
  };
  // Reads the item when the row is chosen: playback may have moved on while the menu was open, and
  // a null result makes the command do nothing.
  auto actual_ahora = [this] { return app_.reproductor()->actual(); };
  std::vector<FilaPanel> filas;
  for (const auto& f : pistas::filas_menu_video(est)) {
    FilaPanel p{f.t, {}, false, {}};
    switch (f.a) {
      // A separator has neither command nor submenu, so the filter after the switch has to exempt
      // it by name.
      case Accion::separador: break;
      case Accion::volver_canal: p.cmd = [this] { app_.senal()->canal_anterior(); }; break;
      case Accion::play_pausa: p.cmd = [this] { app_.reproductor()->play_pausa(); }; break;
      case Accion::detener: p.cmd = [this] { app_.reproductor()->detener(); }; break;
      case Accion::pantalla_completa: p.cmd = [this] { app_.superficie()->toggle_fullscreen(); }; break;
      case Accion::mascara: p.cmd = [this] { app_.superficie()->toggle_mascara(); }; break;
      case Accion::audio: p.sub = sub(f.t, [this] { return filas_audio(); }); break;
      case Accion::subtitulos: p.sub = sub(f.t, [this] { return filas_subs(); }); break;
      case Accion::formato: p.sub = sub(f.t, [this] { return app_.superficie()->filas_aspecto(); }); break;
      case Accion::velocidad: p.sub = sub(f.t, [this] { return filas_velocidad(); }); break;
      case Accion::desde_inicio: p.cmd = [this] { app_.reproductor()->desde_inicio(); }; break;
      // These callbacks are copied as they are; an empty one leaves p.cmd empty, and the filter
      // below then drops the row.
      case Accion::pip_intercambiar: p.cmd = pip_intercambiar_; break;
      case Accion::pip_mover: p.cmd = pip_modo_mover_; break;
      case Accion::pip_cerrar: p.cmd = pip_cerrar_; break;
      // The id is copied into the command because the command outlives this call. pip_abrir_ is
      // tested now to decide whether the row exists, and again once a channel is picked, since
      // conectar may have replaced it in between.
      case Accion::otro_canal:
        if (pip_abrir_)
          p.cmd = [this, id = std::string(actual->id())] {
            elegir_canal_ventana("Segundo canal", {id}, [this](ItemPtr it) {
              if (pip_abrir_) pip_abrir_(std::move(it));
            });
          };
        break;
      case Accion::enviar_tv:
        if (ventana_enviar_tv_)
          p.cmd = [this, actual_ahora] {
            if (auto it = actual_ahora(); it && ventana_enviar_tv_) ventana_enviar_tv_(it);
          };
        break;
      case Accion::detener_casa: p.cmd = detener_casa_; break;
      case Accion::multivista:
        if (multivista_)
          p.cmd = [this, actual_ahora] {
            if (auto it = actual_ahora(); it && multivista_) multivista_(it);
          };
        break;
      case Accion::captura: p.cmd = [this] { app_.superficie()->captura(); }; break;
    }
    // Rows of features not built in this program are left out.
    if (f.a != Accion::separador && !p.cmd && !p.sub) continue;
    filas.push_back(std::move(p));
  }
  // X and Y are Tk's screen coordinates, unlike the widget-relative x and y, so the panel opens at
  // the pointer.
  panel("Opciones", std::move(filas), std::optional<Xy>(Xy{e.X, e.Y}));
}
