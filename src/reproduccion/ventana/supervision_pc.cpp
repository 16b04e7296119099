// The idle and locked-session watch of playback, and its are-you-still-watching box.
#include "reproduccion/ventana/supervision.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/caja_modal.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "plataforma/sesion.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/btn.h"
#include "ui/estilo.h"

using tk::Obj;
using E = apertura::Estado;

namespace {


}  // namespace

namespace {

// A stored value that is not a number, a boolean or a string for instance, counts as 3, the same
// as the default passed to get. A fraction is truncated, so 2.5 gives 2.
int horas_sigues(const app::CfgPerfil& cfg) {
  const auto h = cfg.get("sigues_horas", 3);
  return h.is_number() ? h.get<int>() : 3;
}

}  // namespace

// Takes one reading of player, title, timer and settings, lets the watch judge it in pasada, and
// carries out the answer.
void Supervision::_vigilar_pc() {
  if (app_.cerrando()) return;
  auto& r = *app_.reproductor();
  // Stays empty with no player, no current title or VLC busy, so the state is not read in the
  // middle of a VLC job. An empty value never equals E::pausado.
  std::optional<E> e;
  if (r.jugador() && r.actual() && !r.vlc_ocupado()) {
    e = apertura::estado_de(r.jugador()->estado());
  }
  // The hours given here only start the watch. Each pass sends the current setting again in
  // p.horas, so a change made by _alternar_sigues needs no new watch.
  if (!vig_pc_) vig_pc_ = std::make_unique<vigilancia_pc::Vigilancia>(fuentes_pc_, horas_sigues(*app_.cfg()));
  vigilancia_pc::Pasada p;
  p.jugador = apertura::jugando(e) ? vigilancia_pc::Jugador::reproduciendo
                         : e == E::pausado ? vigilancia_pc::Jugador::pausado : vigilancia_pc::Jugador::nada;
  p.pelicula = r.actual() && es_pelicula(*r.actual());
  p.temporizador = r.temporizador_activo();
  p.horas = horas_sigues(*app_.cfg());
  p.caja_abierta = !sig_win_.empty();
  const auto a = vig_pc_->pasada(p);
  // Progress is saved before the stop is queued, because a stopped player no longer reports the
  // play position. This branch does not return, so the answers below are still looked at in the
  // same pass.
  if (a.soltar_pausa) {
    r.guardar_progreso_actual();
    r.encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
      j.detener();
      return 0;
    });
    app_.estado("Pausa larga: se liberó la conexión. Toca play para seguir donde ibas.");
  }
  // Returns so that a stop for a locked session never opens the question box as well.
  if (a.detener_bloqueo) {
    r.detener("Se detuvo la reproducción: la sesión del escritorio estuvo bloqueada.");
    return;
  }
  if (a.preguntar) _sigues_popup();
}

// Builds the box and then runs the first countdown step at once, which fills the empty count
// label. Each step books the next one; any other outcome books nothing, and that ends the chain.
void Supervision::_sigues_popup() {
  // The steps of the countdown start once the box is up with its keys.
  auto paso = std::make_shared<std::function<void()>>();
  app::caja_modal(app_, ".sigues", 480, 230, [&](const std::string& w) {
    // Doubles as the open flag: _vigilar_pc reports it as caja_abierta, and a countdown step goes
    // on only while it still equals w.
    sig_win_ = w;
    const std::string cab = w + ".cab", cuerpo = w + ".cuerpo", pie = w + ".pie";
    tk::llamar({"frame", Obj(cab), "-bg", Obj(app::C["bg3"]), "-height", app::dp(40)});
    tk::llamar({"pack", Obj(cab), "-fill", "x"});
    // Without this the frame would shrink to fit its label and ignore the height set above.
    tk::llamar({"pack", "propagate", Obj(cab), 0});
    tk::llamar({"label", Obj(cab + ".t"), "-text", "▶ ¿SIGUES AHÍ?", "-font", Obj(app::F["bold"]), "-fg",
                Obj(app::C["blanco"]), "-bg", Obj(app::C["bg3"])});
    tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
    tk::llamar({"frame", Obj(cuerpo), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(cuerpo), "-fill", "both", "-expand", 1, "-padx", 25, "-pady", 20});
    tk::llamar({"label", Obj(cuerpo + ".l"), "-text", "Llevas un buen rato sin tocar el equipo.", "-font",
                Obj(app::F["ui"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(app::C["bg2"]), "-justify", "center",
                "-wraplength", app::dp(420)});
    tk::llamar({"pack", Obj(cuerpo + ".l")});
    const std::string cuenta = cuerpo + ".c";
    tk::llamar({"label", Obj(cuenta), "-text", "", "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["t2"]), "-bg",
                Obj(app::C["bg2"]), "-justify", "center", "-wraplength", app::dp(420)});
    tk::llamar({"pack", Obj(cuenta), "-pady", tk::Obj::lista({8, 0})});
    tk::llamar({"frame", Obj(pie), "-bg", Obj(app::C["bg2"])});
    tk::llamar({"pack", Obj(pie), "-fill", "x", "-padx", 20, "-pady", tk::Obj::lista({0, 20})});
    auto vida = app::Vigia(vida_);
    // Clears sig_win_ first, so a step still pending finds a different name and stops. It uses
    // this without a check, so callers must test vida before calling it.
    auto cerrar = [this, w] {
      sig_win_.clear();
      tk::llamar_si_vive({"grab", "release", Obj(w)});
      tk::llamar_si_vive({"destroy", Obj(w)});
    };
    // Shared by the button, the space key and both handlers given to TeclasCaja, so closing the
    // box by any of them counts as an answer.
    auto sigo = [this, cerrar, vida] {
      if (!vida.vivo()) return;
      if (vig_pc_) vig_pc_->sigo();
      cerrar();
    };
    ui::Btn::Opciones o;
    o.command = sigo;
    o.bg = app::C["azul"];
    o.hover = app::C["azul_sel"];
    o.fg = "#FFFFFF";
    o.font = app::F["bold"];
    o.padx = 30;
    auto btn = ui::Btn::crear(pie, "Sigo aquí", o);
    tk::llamar({"pack", Obj(btn->ruta()), "-side", "bottom"});
    dueno_->enlazar(w, "<space>", [sigo](const tk::Evento&) { sigo(); });
    // The function must not own itself: a shared_ptr captured inside it would form a cycle and
    // never be freed.
    std::weak_ptr<std::function<void()>> paso_debil = paso;
    *paso = [this, w, cuenta, cerrar, sigo, vida, btn, paso_debil] {
      // vida is tested first because the other two conditions read members of this object.
      if (!vida.vivo() || sig_win_ != w || app_.cerrando()) return;
      auto& r = *app_.reproductor();
      bool juega = false;
      if (r.jugador() && r.actual()) {
        juega = apertura::jugando(apertura::estado_de(r.jugador()->estado()));
      }
      // Relies on vig_pc_ existing, which holds because _vigilar_pc creates it before it opens the
      // box.
      const auto res = vig_pc_->paso_caja(juega, r.temporizador_activo());
      switch (res.paso) {
        case vigilancia_pc::PasoCaja::responder:
          cerrar();
          return;
        case vigilancia_pc::PasoCaja::detener:
          // The box goes before the stop, so its grab is released and sig_win_ is empty by the
          // time r.detener runs.
          cerrar();
          r.detener("Se detuvo la reproducción porque no había nadie mirando.");
          return;
        case vigilancia_pc::PasoCaja::cerrar:
          cerrar();
          return;
        case vigilancia_pc::PasoCaja::contar:
          if (!cuenta.empty())
            tk::llamar({Obj(cuenta), "configure", "-text",
                        Obj("Se detendrá la reproducción en " + std::to_string(res.restante_s) + " s si no respondes.")});
          // The pending step keeps the box's closures alive; the last step lets them go.
          dueno_->despues(1000, [p = paso_debil.lock()] { (*p)(); });
          return;
      }
    };
    return app::TeclasCaja(sigo, sigo, btn->ruta());
  });
  (*paso)();
}

void Supervision::_alternar_sigues() {
  // The step starts from the value horas_sigues returns, so an unusable stored entry moves on from
  // 3 and is replaced by a number.
  app_.cfg()->set("sigues_horas", vigilancia_pc::Vigilancia::siguientes_horas(horas_sigues(*app_.cfg())));
  app_.guardar_config();
}

