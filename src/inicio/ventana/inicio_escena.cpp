// The home's theme layers: the scene piece behind the page, the particles and their clock,
// and the adornment of the hovered card.
#include "inicio/ventana/inicio.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "inicio/adornos.h"
#include "inicio/particulas.h"
#include "kuvo/reposo.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"

#include <algorithm>
#include <random>

using tk::Obj;

namespace {

// The twinkles' draws: any unseeded uniform source serves.
double azar_general() {
  static std::mt19937 g{std::random_device{}()};
  return static_cast<double>(g()) / 4294967296.0;
}

std::vector<Obj> opciones(const inicio::Figura& f, const std::string& tag) {
  std::vector<Obj> o;
  if (f.fill) o.insert(o.end(), {"-fill", Obj(*f.fill)});
  if (f.outline) o.insert(o.end(), {"-outline", Obj(*f.outline)});
  if (f.width) o.insert(o.end(), {"-width", Obj(*f.width)});
  if (!f.dash.empty()) {
    std::vector<Obj> d;
    for (int x : f.dash) d.emplace_back(x);
    o.insert(o.end(), {"-dash", Obj::lista(d)});
  }
  o.insert(o.end(), {"-tags", Obj(tag), "-state", "disabled"});
  return o;
}

const char* tipo_tk(inicio::Figura::Tipo t) {
  switch (t) {
    case inicio::Figura::Tipo::rectangulo: return "rectangle";
    case inicio::Figura::Tipo::ovalo: return "oval";
    case inicio::Figura::Tipo::poligono: return "polygon";
    case inicio::Figura::Tipo::linea: return "line";
  }
  return "rectangle";
}

bool anim_tema(const App& a) {
  const auto v = a.cfg()->get("anim_tema", true);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene and particles

void Inicio::cambio_animacion() { ambiente(); }

void Inicio::ambiente() {
  const ui::Escena* esc = ui::escena(app_.tema());
  if (!esc) return;
  const particulas::Extension ext = particulas::extension(tk::llamar({"winfo", "width", Obj(lienzo_)}).entero(),
                                                          tk::llamar({"winfo", "height", Obj(lienzo_)}).entero());
  auto foto = ui::ambiente_en(lienzo_, app_.tema());
  _lienzo({"delete", "ambiente"});
  // Held here too: the scene memo drops its pieces when it fills up.
  foto_ambiente_ = foto;
  if (foto)
    _lienzo({"create", "image", 0, 0, "-anchor", "nw", "-image", Obj(foto->nombre()), "-state", "disabled", "-tags", "ambiente"});
  if (!anim_tema(app_)) {
    _lienzo({"delete", "particulas"});
    particulas_.clear();
  } else if (_lienzo({"find", "withtag", "particulas"}).elementos().empty()) {
    particulas_.clear();
    for (const auto& p : particulas::generar(esc->part, esc->colores, ext)) {
      std::vector<Obj> a = {"create", tipo_tk(p.f.tipo)};
      for (double x : p.f.xy) a.emplace_back(x);
      for (auto& o : opciones(p.f, "particulas")) a.push_back(std::move(o));
      particulas_.push_back({_lienzo(std::move(a)).entero(), p.v});
    }
  }
  _lienzo({"lower", "particulas"});
  _lienzo({"lower", "ambiente"});
  if (!particulas_arrancadas_) {
    particulas_arrancadas_ = true;
    _tic_particulas();
  } else {
    despertar_escena();
  }
}

void Inicio::_tic_particulas() {
  // Each tick owns the chain: whoever runs it re-arms it, so there is one chain per home.
  job_particulas_.cancelar();
  try {
    if (!tk::existe(lienzo_)) return;
  } catch (const tk::Error&) {
    return;
  }
  bool mover = false;
  // Still only for a key pressed a moment ago: they move again by themselves once it is old.
  bool tras_tecla = false;
  try {
    const bool minimizada = tk::llamar({"wm", "state", "."}).str() == "iconic";
    bool video = false;
    if (app_.reproductor() && app_.esqueleto() && app_.esqueleto()->construido()) {
      const std::string v = app_.esqueleto()->browse().video();
      video = tk::existe(v) && tk::llamar({"winfo", "ismapped", Obj(v)}).booleano() &&
              app_.reproductor()->reproduciendo();
    }
    bool activa = false;
    if (const auto foco = tk::llamar_si_vive({"focus"})) activa = !foco->str().empty();
    const double ahora = plataforma::segundos_epoca();
    const double tecla = app_.controles() ? app_.controles()->ultima_tecla() : 0.0;
    const double actividad = app_.controles() ? app_.controles()->ultima_actividad() : ahora;
    mover = reposo::particulas_mueven(activo_, minimizada, video, activa, ahora - tecla, ahora - actividad);
    tras_tecla = !mover && reposo::particulas_mueven(activo_, minimizada, video, activa, reposo::TRAS_TECLA_S + 1,
                                                     ahora - actividad);
  } catch (...) {
    app_.log_exc_lim("inicio_reposo");
    mover = false;
  }
  if (mover) {
    // One bad tick must not freeze the scene for the rest of the session: log and go on.
    try {
      const double h = std::max(tk::llamar({"winfo", "height", Obj(lienzo_)}).entero(), 600);
      const double y0 = _lienzo({"canvasy", 0}).real();
      for (const ParticulaInicio& p : particulas_) {
        if (p.v == 0.0) {
          if (particulas::parpadea(azar_general())) {
            // Shown again as it was made, disabled, so a star never takes the pointer.
            const bool oculto = _lienzo({"itemcget", p.item, "-state"}).str() == "hidden";
            _lienzo({"itemconfigure", p.item, "-state", oculto ? "disabled" : "hidden"});
          }
          continue;
        }
        _lienzo({"move", p.item, particulas::deriva(p.item), p.v});
        const auto xy = _lienzo({"coords", p.item}).elementos();
        if (xy.size() < 2) continue;
        const double dy = particulas::envolver(p.v, xy[1].real(), y0, h);
        if (dy != 0.0) _lienzo({"move", p.item, 0, dy});
      }
    } catch (...) {
      app_.log_exc_lim("inicio_particulas");
    }
  }
  // Otherwise still, the clock sleeps: what can set them moving again (the pointer, a key, the
  // window coming back or taking the focus, the home shown) wakes it.
  if (!mover && !tras_tecla) return;
  try {
    job_particulas_ = dueno_->despues(particulas::espera_ms(mover), [this] { _tic_particulas(); });
  } catch (const tk::Error&) {
    // The scene went with the home: its clock has nothing to move.
  }
}

void Inicio::despertar_escena() {
  if (particulas_arrancadas_ && !job_particulas_.pendiente()) _tic_particulas();
}

// ---------------------------------------------------------------------------------------------
// The hovered card's adornment

void Inicio::_adorno(int bg, bool activo_) {
  _lienzo({"delete", "adorno"});
  const ui::Escena* esc = ui::escena(app_.tema());
  if (!esc || !activo_) return;
  const auto caja = _lienzo({"bbox", bg}).elementos();
  if (caja.size() < 4) return;
  const adornos::Caja k{caja[0].real(), caja[1].real(), caja[2].real(), caja[3].real()};
  for (const auto& f : adornos::adorno(esc->estilo, esc->colores, k)) {
    std::vector<Obj> a = {"create", tipo_tk(f.tipo)};
    for (double x : f.xy) a.emplace_back(x);
    for (auto& o : opciones(f, "adorno")) a.push_back(std::move(o));
    _lienzo(std::move(a));
  }
}
