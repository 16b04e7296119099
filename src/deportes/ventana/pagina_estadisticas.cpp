/*
 * Builds the statistics page with Tk and runs it: a search and league column on the left, the
 * table on a canvas in the middle and a team panel on the right. Choosing a league resets the
 * shared state st_, paints the loading page and starts a background job, whose answer is dropped
 * if another league has been chosen since. A league's answer keeps the official table, starts a
 * self-renewing live refresh and may open a team, whose calendar is then requested after a short
 * rest. Keyboard handling works on a list of places rebuilt from the widgets that exist, so it
 * survives redraws. The page must be built before anything is painted, which construida() checks.
 */
#include "deportes/ventana/pagina_estadisticas.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/registro.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "catalogo/seccion.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/estadisticas_pagina.h"
#include "mascaras/temas.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

using app::C;
using app::dp;
using app::dpp;
using app::F;
using tk::Obj;
namespace est = estadisticas;
namespace pag = estadisticas::pagina;

namespace {

using Json = nlohmann::ordered_json;

// Where the statistics come from: KUVO_DEPORTES points both hosts of the sports source at
// one server (the tests' fake); one reader for the process, since running jobs hold it.
std::shared_ptr<est::Estadisticas> datos_del_programa() {
  static std::shared_ptr<est::Estadisticas> d;
  static std::string base_de;
  std::string base;
  if (const char* e = std::getenv("KUVO_DEPORTES"); e && *e) base = e;
  // The reader is replaced only if the variable's value has changed since it was made. Holders of
  // the previous one keep it alive through their own shared_ptr.
  if (!d || base != base_de) {
    est::Estadisticas::Config c;
    if (!base.empty()) {
      c.base = base;
      c.busqueda = base;
    }
    c.registrar = [](const std::string& s) { app::log_error(s); };
    d = std::make_shared<est::Estadisticas>(std::move(c));
    base_de = base;
  }
  return d;
}

}  // namespace

// The timers and owners exist from the start, so other methods can cancel or query them without a
// null check. The league set here is provisional: the first build replaces it with the one from
// the saved favourite.
PaginaEstadisticas::PaginaEstadisticas(App& app)
    : app_(app),
      st_vivo_job_(std::make_unique<tk::Temporizador>()),
      st_cal_job_(std::make_unique<tk::Temporizador>()),
      st_busca_job_(std::make_unique<tk::Temporizador>()),
      d_pagina_(std::make_unique<tk::Dueno>()),
      d_izq_(std::make_unique<tk::Dueno>()),
      d_tabla_(std::make_unique<tk::Dueno>()),
      d_panel_(std::make_unique<tk::Dueno>()),
      d_largo_(std::make_unique<tk::Dueno>()) {
  st_.liga = est::LIGAS().front();
  st_.deporte = st_.liga.deporte;
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { cambio_de_perfil(); });
  app.eventos().seccion_mostrada.escuchar([this](Seccion s) {
    if (s == Seccion::estadisticas) mostrar_stats();
  });
}

// The destructor's body runs before the members are destroyed, so the trace is removed while
// d_pagina_ still owns its command.
PaginaEstadisticas::~PaginaEstadisticas() { _quitar_traza(); }

void PaginaEstadisticas::_quitar_traza() {
  // The trace's command belongs to the build's owner: it must not outlive it.
  if (traza_.empty()) return;
  // Tcl removes a trace only when the operation and command match those it was added with, which
  // is why the command's text is kept in traza_. Clearing it makes a second call do nothing.
  tk::llamar_si_vive({"trace", "remove", "variable", Obj(st_q_), "write", Obj(traza_)});
  traza_.clear();
}

// Fetched on first use and then kept, so later loads of this page share one reader.
std::shared_ptr<est::Estadisticas> PaginaEstadisticas::_datos() const {
  if (!datos_) datos_ = datos_del_programa();
  return datos_;
}

// The result is an object in every case: no configuration, or a stored value of another type,
// gives an empty one, so callers can look up members directly.
Json PaginaEstadisticas::_fav() const {
  Json f = app_.cfg() ? app_.cfg()->get("stats_fav", Json::object()) : Json::object();
  return f.is_object() ? f : Json::object();
}

std::string PaginaEstadisticas::_tema_nombre() const {
  const Json t = app_.cfg() ? app_.cfg()->get("tema", "") : Json("");
  if (!t.is_string()) return {};
  const temas::Tema* e = temas::buscar(t.get<std::string>());
  return e ? std::string(e->nombre) : std::string();
}

// A recorded path is not enough: the frame must have the page path it has now, and the canvas must
// still exist. After a rebuild of the frame this can turn false, and mostrar_stats then builds the
// page again.
bool PaginaEstadisticas::construida() const {
  return app_.esqueleto() && app_.esqueleto()->construido() && pg_stats_ == app_.esqueleto()->arbol().pg_stats() &&
         tk::existe(st_cv_);
}

// Gives the current wait in milliseconds, or 0 when no live refresh is pending.
int PaginaEstadisticas::espera_vivo() const { return st_vivo_job_->pendiente() ? st_vivo_ms_ : 0; }

// ---------------------------------------------------------------------------------------------
// Frame and showing

void PaginaEstadisticas::crear_pagina_stats() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  // An empty path marks the first build. On later builds the typed search, the league and its
  // loaded data are kept, and only the widgets are made anew.
  const bool primera = pg_stats_.empty();
  pg_stats_ = app_.esqueleto()->arbol().pg_stats();
  if (!tk::existe(pg_stats_)) return;
  // The order matters: the trace goes while its command's owner is alive, then the owner is
  // replaced, and then the old widgets are destroyed.
  _quitar_traza();
  d_pagina_ = std::make_unique<tk::Dueno>();
  tk::destruir_hijos(pg_stats_);
  tk::llamar({Obj(pg_stats_), "configure", "-background", C["bg"]});

  const std::string izq = pg_stats_ + ".izq";
  tk::llamar({"frame", Obj(izq), "-background", C["rail"], "-width", dpp(300)});
  // Without this the frame would shrink or grow to fit its children instead of keeping its set
  // width.
  tk::llamar({"pack", "propagate", Obj(izq), 0});
  tk::llamar({"pack", Obj(izq), "-side", "left", "-fill", "y"});
  st_panel_ = pg_stats_ + ".panel";
  tk::llamar({"frame", Obj(st_panel_), "-background", C["bg"], "-width", dpp(330)});
  tk::llamar({"pack", "propagate", Obj(st_panel_), 0});
  tk::llamar({"pack", Obj(st_panel_), "-side", "right", "-fill", "y", "-padx", Obj::lista({0, 18}), "-pady", 18});
  const std::string centro = pg_stats_ + ".centro";
  tk::llamar({"frame", Obj(centro), "-background", C["bg"]});
  tk::llamar({"pack", Obj(centro), "-side", "left", "-fill", "both", "-expand", 1, "-padx", Obj::lista({22, 14}),
              "-pady", Obj::lista({16, 0})});
  st_tit_ = centro + ".tit";
  tk::llamar({"label", Obj(st_tit_), "-text", "", "-font", F["titulo"], "-foreground", C["blanco"], "-background",
              C["bg"], "-anchor", "w"});
  tk::llamar({"pack", Obj(st_tit_), "-fill", "x"});
  st_sub_ = centro + ".sub";
  tk::llamar({"label", Obj(st_sub_), "-text", Obj(st_sub_txt_), "-font", F["small"], "-foreground", C["t3"],
              "-background", C["bg"], "-anchor", "w"});
  tk::llamar({"pack", Obj(st_sub_), "-fill", "x", "-pady", Obj::lista({0, 8})});
  st_cv_ = centro + ".cv";
  // It keeps the room of the keyboard's ring, which it wears while it shows only matches or a line.
  tk::llamar({"canvas", Obj(st_cv_), "-background", C["bg"], "-highlightthickness", 2, "-highlightbackground", C["bg"],
              "-highlightcolor", C["bg"], "-borderwidth", 0, "-yscrollincrement", dp(46)});
  tk::llamar({"pack", Obj(st_cv_), "-fill", "both", "-expand", 1});
  // The canvas gets its real width only once Tk lays it out, so this event refits the subtitle and
  // draws the table at each new size.
  d_pagina_->enlazar(st_cv_, "<Configure>", [this](const tk::Evento& e) { _stats_tabla_resize(e.w); }, false);
  d_pagina_->enlazar_rueda(st_cv_, [this](const tk::Evento& e) {
    const long n = ui::pasos_de(e, "st_cv");
    // Positive units scroll towards the end in Tk, hence the change of sign. One unit is the
    // canvas's -yscrollincrement, dp(46).
    if (n != 0) tk::llamar({Obj(st_cv_), "yview", "scroll", Obj(static_cast<long>(-n)), "units"});
  });

  tk::llamar({"label", Obj(izq + ".t"), "-text", "Estadísticas", "-font", F["titulo"], "-foreground", C["blanco"],
              "-background", C["rail"], "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".t"), "-fill", "x", "-padx", 20, "-pady", Obj::lista({18, 10})});
  tk::llamar({"label", Obj(izq + ".b"), "-text", "Buscar equipo o liga", "-font", F["small"], "-foreground", C["t3"],
              "-background", C["rail"], "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".b"), "-fill", "x", "-padx", 20, "-pady", Obj::lista({0, 3})});
  // The entry's text lives in a Tcl variable of the page; outside text is only ever its value.
  st_q_ = "::kuvo_stats_q";
  // Set on the first build alone, so a rebuild does not wipe what the user has typed.
  if (primera) tk::llamar({"set", Obj(st_q_), ""});
  st_entrada_ = izq + ".e";
  // Its ring is Tk's own, drawn while the keyboard is in it.
  tk::llamar({"entry", Obj(st_entrada_), "-textvariable", Obj(st_q_), "-font", F["ui"], "-background", C["bg3"],
              "-foreground", C["blanco"], "-insertbackground", C["blanco"], "-relief", "flat", "-highlightthickness", 2,
              "-highlightbackground", C["rail"]});
  ui::poner_anillo(st_entrada_);
  tk::llamar({"pack", Obj(st_entrada_), "-fill", "x", "-padx", 20, "-ipady", 7});
  // Above the box: the results open right under it.
  ui::Tip::crear(st_entrada_, "Buscar equipo o liga", true);
  // The entry's own keys, from the key table: Down and Return leave it for the place under it,
  // Tab goes on through the column (it is the column's first stop however the keyboard came).
  if (app_.controles()) {
    using Q = teclas::Que;
    using D = teclas::Donde;
    // The outer call fixes the direction and the inner function is the key's action. It first
    // records the column's first place as the current one, because the entry stands there, and
    // then lets the controls move on from it.
    const auto ciclo = [this](int d) {
      return [this, d] {
        columna_kb_ = true;
        cursor_i_ = 0;
        if (!puestos_.empty()) cursor_clave_ = puestos_.front().clave;
        app_.controles()->ciclo_desde(teclado::Zona::columna, d);
      };
    };
    const auto bajar = [this] { _entrada_a_columna(); };
    app_.controles()->teclas_caja(st_entrada_, *d_pagina_,
                                  {{D::zonas, Q::zona_siguiente, ciclo(1)},
                                   {D::zonas, Q::zona_anterior, ciclo(-1)},
                                   {D::zonas, Q::abajo, bajar},
                                   {D::zonas, Q::aceptar, bajar}});
  }
  // Runs on every write to the variable, whether typed or set by code, and redraws the left column
  // for the new text.
  const Obj traza = d_pagina_->script_args([this](const std::vector<Obj>&) {
    _stats_izq();
    return Obj("");
  });
  // Added after the variable's initial value is set: on the first build that write would otherwise
  // call _stats_izq before st_izq_ has a path.
  tk::llamar({"trace", "add", "variable", Obj(st_q_), "write", traza});
  traza_ = traza.str();
  st_izq_ = izq + ".cuerpo";
  tk::llamar({"frame", Obj(st_izq_), "-background", C["rail"]});
  tk::llamar({"pack", Obj(st_izq_), "-fill", "both", "-expand", 1, "-padx", 20, "-pady", Obj::lista({12, 10})});

  // The first build just chooses the league; with no table and no load running, mostrar_stats then
  // starts the load. A rebuild repaints from the state it already has.
  if (primera) {
    const est::LigaEstadisticas& l = pag::liga_inicial(app::texto_miembro(_fav(), "liga"));
    st_ = Estado{};
    st_.deporte = l.deporte;
    st_.liga = l;
  }
  _poner_sub();
  if (!primera) _stats_pintar();
}

void PaginaEstadisticas::_stats_tabla_resize(int ancho) {
  try {
    // Measured against the full text in st_sub_txt_, not the label's current text, so a subtitle
    // cut in a narrow window grows back when it widens.
    const int w = std::max(dp(120), ancho - dp(8));
    tk::llamar({Obj(st_sub_), "configure", "-text", Obj(app::recortar(st_sub_txt_, F["small"], w))});
  } catch (const tk::Error&) {
    // The subtitle has gone with the page: nothing to fit.
  }
  _stats_tabla();
}

void PaginaEstadisticas::_poner_sub() {
  // A ranking lists players: there is no team to click on it.
  st_sub_txt_ = st_.liga.ranking
                    ? "Datos de ESPN"
                    : "Datos de ESPN · clic en un equipo para ver su detalle · clic derecho: marcarlo como tu equipo ★";
  try {
    if (!tk::existe(st_sub_)) return;
    const int ancho = tk::existe(st_cv_) ? tk::llamar({"winfo", "width", Obj(st_cv_)}).entero() : 0;
    // Tk reports a width of 1 for a canvas not yet laid out. The very large limit then leaves the
    // text whole until the resize event fits it.
    const int w = ancho > 1 ? std::max(dp(120), ancho - dp(8)) : 100000;
    tk::llamar({Obj(st_sub_), "configure", "-text", Obj(app::recortar(st_sub_txt_, F["small"], w))});
  } catch (const tk::Error&) {
    // The subtitle has gone with the page: nothing to write.
  }
}

// Choosing the sport of the current league just redraws the column. Another sport loads its first
// league in LIGAS, and one without leagues changes the column while the current table stays.
void PaginaEstadisticas::_elegir_deporte(const std::string& d) {
  st_.deporte = d;
  if (st_.liga.deporte != d) {
    for (const est::LigaEstadisticas& l : est::LIGAS())
      if (l.deporte == d) {
        stats_liga(l);
        return;
      }
  }
  _stats_izq();
}

void PaginaEstadisticas::mostrar_stats() {
  if (!construida()) crear_pagina_stats();
  // Checked again because the build returns without a page when the frame is not ready.
  if (!construida()) return;
  // No table and no load running also describes a failed load, so showing the page again retries
  // it.
  if (!st_.tabla && !st_.cargando) {
    stats_liga(st_.liga);
    return;
  }
  _stats_pintar();
}

void PaginaEstadisticas::_stats_pintar() {
  if (!construida()) return;
  _stats_izq();
  _stats_tabla();
  _stats_panel();
}

// Drops the data of the previous profile and moves to the new one's league. If the page is hidden
// nothing is loaded now: the empty table makes mostrar_stats load it when next shown.
void PaginaEstadisticas::cambio_de_perfil() {
  const est::LigaEstadisticas& l = pag::liga_inicial(app::texto_miembro(_fav(), "liga"));
  st_.liga = l;
  st_.deporte = l.deporte;
  st_.tabla = nullptr;
  st_.equipo.reset();
  st_.partidos.reset();
  // A load of the previous profile may still run: its answer names another league or is
  // taken as this one's, and the page must not keep waiting for it.
  st_.cargando = false;
  if (app_.navegacion() && app_.navegacion()->seccion() == Seccion::estadisticas) mostrar_stats();
}

// ---------------------------------------------------------------------------------------------
// Loading and the live table

void PaginaEstadisticas::stats_liga(const est::LigaEstadisticas& l) {
  // Set before anything else because the answers of running jobs compare their league id with this
  // one. From here on, an answer for another league is ignored.
  st_.liga = l;
  st_.deporte = l.deporte;
  _poner_sub();
  st_.tabla = nullptr;
  st_.equipo.reset();
  st_.partidos.reset();
  st_.cargando = true;
  st_.error = false;
  st_.copa.reset();
  st_.oficial = nullptr;
  st_.vivos = 0;
  st_.grupos = false;
  if (tk::existe(st_cv_)) tk::llamar_si_vive({Obj(st_cv_), "yview", "moveto", 0});
  // Painted before the job starts, so the old table gives way to the loading state at once.
  _stats_pintar();
  ++cuentas_.cargas;
  // Shared by both kinds of load. A failure of a league no longer chosen must not put an error on
  // the current one.
  const auto fallo = [this, id = l.id](const std::string&) {
    if (st_.liga.id != id) return;
    st_.cargando = false;
    st_.error = true;
    _stats_pintar();
  };
  if (l.copa) {
    using Copa = std::pair<std::vector<est::FaseCopa>, est::Tabla>;
    // A cup needs two answers, its phases and its table, fetched in one job so that they are shown
    // together. Missing phases become an empty list.
    app_.ejecutar(
        [d = _datos(), l] {
          auto r = d->copa(l);
          return Copa{r ? std::move(*r) : std::vector<est::FaseCopa>{}, d->tabla(l)};
        },
        [this, id = l.id](Copa c) {
          if (st_.liga.id != id) return;
          const bool filas = !est::filas(c.second.get()).empty();
          // It is an error only when both are empty: phases without rows, or rows without phases,
          // are enough to show something. st_.oficial stays null here, which keeps the live
          // refresh off for cups.
          st_.error = c.first.empty() && !filas;
          st_.copa = std::move(c.first);
          st_.tabla = filas ? c.second : nullptr;
          st_.cargando = false;
          _stats_pintar();
        },
        fallo, true, app::Vigia(vida_));
    return;
  }
  app_.ejecutar([d = _datos(), l] { return d->tabla(l); },
                [this, l](est::Tabla t) {
                  if (st_.liga.id != l.id) return;
                  // Both fields start as the same table. st_.tabla is the one drawn and may be
                  // replaced by live versions; st_.oficial stays as loaded and is the base for
                  // each of them.
                  st_.tabla = t;
                  st_.oficial = t;
                  st_.cargando = false;
                  st_.error = est::filas(t.get()).empty();
                  if (t) {
                    _stats_vivo(l);
                    const Json f = _fav();
                    // The requested team is taken out as it is read, so a later load does not open
                    // it again.
                    const std::optional<std::string> pedido = std::exchange(st_pedido_, std::nullopt);
                    const est::FilaPosiciones* r =
                        pag::fila_a_abrir(t.get(), l, pedido, app::texto_miembro(f, "liga"), app::texto_miembro(f, "id"), _tema_nombre());
                    if (r) {
                      // Choosing the team draws the table and the panel itself, so the full
                      // repaint below is skipped.
                      _stats_equipo(*r);
                      return;
                    }
                  }
                  _stats_pintar();
                },
                fallo, true, app::Vigia(vida_));
}

// One round of the live refresh, which arms the timer for the next. Cancelling first keeps a
// single chain running. A timer left from an earlier league ends here, since its id no longer
// matches.
void PaginaEstadisticas::_stats_vivo(const est::LigaEstadisticas& l) {
  st_vivo_job_->cancelar();
  st_vivo_ms_ = 0;
  if (st_.liga.id != l.id || !pag::con_vivo(l) || !st_.oficial) return;
  // The wait depends on how the round ended, and the timer calls this same method again.
  const auto armar = [this, l](pag::Vivo v) {
    st_vivo_ms_ = pag::espera_vivo_ms(v);
    // Not the keyboard: the next refresh of the live table.
    *st_vivo_job_ = d_largo_->despues(st_vivo_ms_, [this, l] { _stats_vivo(l); });
  };
  // While another section is on view no request is made, but the timer is still armed so that the
  // refresh resumes later.
  if (!app_.navegacion() || app_.navegacion()->seccion() != Seccion::estadisticas) {
    armar(pag::Vivo::oculto);
    return;
  }
  ++cuentas_.vivos;
  app_.ejecutar([d = _datos(), l] { return d->en_juego(l); },
                [this, l, armar](std::vector<est::PartidoEnJuego> juegos) {
                  if (st_.liga.id != l.id || !st_.oficial) return;
                  // Computed from the official table each time. Starting from the last live table
                  // would add the same running matches again at every round.
                  const est::Tabla t = est::en_vivo(st_.oficial, juegos);
                  // The comparison is by pointer: getting the official table itself back means no
                  // match was applied, so the count is 0 whatever juegos holds.
                  st_.vivos = t == st_.oficial ? 0 : static_cast<int>(juegos.size());
                  st_.tabla = t;
                  // st_.equipo is a copy of a row, so it is replaced by the row with the same id
                  // in the new table.
                  if (st_.equipo) {
                    for (const auto& f : est::filas(t.get()))
                      if (f.id == st_.equipo->id) {
                        st_.equipo = f;
                        break;
                      }
                  }
                  if (app_.navegacion()->seccion() == Seccion::estadisticas) _stats_tabla();
                  // Armed even if the page was hidden while the answer was on its way; without
                  // this the chain would stop.
                  armar(st_.vivos ? pag::Vivo::aplicado : pag::Vivo::sin_juegos);
                },
                [armar](const std::string&) { armar(pag::Vivo::fallo); }, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Teams

void PaginaEstadisticas::_stats_equipo(const est::FilaPosiciones& f) {
  st_.equipo = f;
  // Cleared at once, so the panel does not show the previous team's matches beside the new name.
  st_.partidos.reset();
  _stats_tabla();
  _stats_panel();
  const est::LigaEstadisticas l = st_.liga;
  if (l.ranking || l.ruta.starts_with("racing")) return;
  // Each choice restarts the 300 ms wait. Moving through five rows with quick arrow presses asks
  // for one calendar, that of the row where it stops.
  st_cal_job_->cancelar();
  // Not the keyboard: the team's calendar is asked for once the choice rests.
  *st_cal_job_ = d_largo_->despues(300, [this, l, id = f.id] {
    ++cuentas_.calendarios;
    app_.ejecutar([d = _datos(), l, id] { return d->calendario(l, id); },
                  [this, id](std::vector<est::PartidoEquipo> ps) {
                    // Another team may have been chosen, or none, while the calendar was loading;
                    // its answer is then dropped.
                    if (!st_.equipo || st_.equipo->id != id) return;
                    st_.partidos = est::resumen(ps);
                    _stats_panel();
                  },
                  [](const std::string&) {}, true, app::Vigia(vida_));
  });
}

void PaginaEstadisticas::_stats_ir_equipo(const est::EquipoEncontrado& g) {
  if (!g.liga) return;
  // Stored before the load starts, because the load's answer reads it to decide which row to open.
  st_pedido_ = g.id;
  stats_liga(*g.liga);
}

// Works as a switch: the team already marked is unmarked, and any other takes its place, as a
// single favourite is stored.
void PaginaEstadisticas::_stats_fav(const est::FilaPosiciones& f) {
  const Json actual = _fav();
  if (!app::texto_miembro(actual, "id").empty() && app::texto_miembro(actual, "id") == f.id) {
    app_.cfg()->set("stats_fav", Json::object());
    app_.estado_de(palabra(Seccion::estadisticas), "Quitaste a " + f.nombre + " como tu equipo");
  } else {
    Json n = Json::object();
    n["liga"] = st_.liga.id;
    n["id"] = f.id;
    n["nombre"] = f.nombre;
    n["logo"] = f.logo;
    app_.cfg()->set("stats_fav", std::move(n));
    app_.estado_de(palabra(Seccion::estadisticas), f.nombre + " es tu equipo ★");
  }
  app_.guardar_config();
  // Announced after the new value is stored, so a listener that reads the configuration finds the
  // new team.
  app_.eventos().equipo_propio_cambiado.avisar();
  _stats_pintar();
}

// ---------------------------------------------------------------------------------------------
// Search hand-off and keys

void PaginaEstadisticas::_stats_buscar(const std::string& nombre) {
  // The section changes first and the name is typed afterwards. If the box is gone, the user is
  // still left in the search section.
  app_.navegacion()->ir(Seccion::busqueda);
  try {
    const std::string e = app_.esqueleto()->barra().e_buscar();
    // The name is typed text, not the box's grey hint: a click in the box must keep it.
    app_.navegacion()->ph_in();
    tk::llamar({Obj(e), "delete", 0, "end"});
    tk::llamar({Obj(e), "insert", 0, Obj(nombre)});
    // What the box's key release does, run here: a generated key goes to the widget that holds
    // the keyboard, which need not be the box.
    app_.navegacion()->buscar_cambio();
  } catch (const std::exception&) {
    // The search box went with a rebuild: the name is not typed.
  }
}

// Handles a key for the content and returns whether it was used; false leaves it to the caller,
// for instance to move to the column. Tabs and team buttons are handled first, then the middle.
bool PaginaEstadisticas::stats_tecla(teclas::Que k) {
  using Q = teclas::Que;
  if (!construida()) return false;
  const auto ls = _lugares();
  const int i = _lugar_actual(ls);
  const bool pulsar = k == Q::aceptar || k == Q::pulsar;
  const bool flecha = k == Q::arriba || k == Q::abajo || k == Q::izquierda || k == Q::derecha;
  if (i >= 0 && ls[static_cast<std::size_t>(i)].clave != "centro") {
    // A tab above the middle, or a button of the team.
    const Lugar l = ls[static_cast<std::size_t>(i)];
    const bool pestana = l.clave.starts_with("pestana:");
    // Gives the next place in direction d if it is of the same kind, so a step along the tabs
    // cannot land on a team button, nor the reverse. The middle is never a neighbour.
    const auto vecino = [&](int d) -> const Lugar* {
      const int j = i + d;
      if (j < 0 || j >= static_cast<int>(ls.size())) return nullptr;
      const Lugar& v = ls[static_cast<std::size_t>(j)];
      return v.clave != "centro" && v.clave.starts_with("pestana:") == pestana ? &v : nullptr;
    };
    if (pulsar) {
      // What it runs draws the page again: the ring comes back on it. A button's press is its
      // click, whatever it does now.
      if (!ui::Btn::pulsar(l.w) && l.cmd) l.cmd();
      _pintar_lugares();
      return true;
    }
    const Lugar* v = nullptr;
    // Tabs lie side by side and move with left and right; team buttons are stacked and move with
    // up and down.
    if (pestana && (k == Q::izquierda || k == Q::derecha)) v = vecino(k == Q::izquierda ? -1 : 1);
    if (!pestana && (k == Q::arriba || k == Q::abajo)) v = vecino(k == Q::arriba ? -1 : 1);
    if (v) _lugar_a(v->clave);
    else if ((pestana && k == Q::abajo) || (!pestana && k == Q::izquierda)) _lugar_a("centro");
    else if (pestana && k == Q::izquierda) return false;  // to the column
    // An arrow with nowhere to go still counts as used, so it does not act elsewhere. Other keys
    // are passed on.
    return flecha;
  }
  // The middle.
  if (k == Q::derecha) {
    // Goes to the first button present, which is the star when both exist, as _lugares lists it
    // before the guide. With neither, the key is left to the caller.
    for (const Lugar& l : ls)
      if (l.clave == "estrella" || l.clave == "guia") {
        _lugar_a(l.clave);
        return true;
      }
    return false;
  }
  if (pulsar && reintentar_ && tk::existe(reintentar_->ruta())) {
    // Copied before the call: retrying repaints the page, which can replace the button that holds
    // the command.
    const auto cmd = reintentar_->command;
    if (cmd) cmd();
    return true;
  }
  const bool lista_copa = st_.liga.copa && !st_.grupos;
  const auto fs = est::filas(st_.tabla.get());
  const std::optional<std::string> eq = st_.equipo ? std::optional<std::string>(st_.equipo->id) : std::nullopt;
  const pag::Tecla t = pag::tecla(pulsar ? Q::aceptar : k, lista_copa, fs, eq);
  if (t.accion == pag::Tecla::Accion::ninguna) return false;
  // Set once the key is known to be used, so an ignored key does not move the keyboard mark into
  // the content.
  contenido_kb_ = true;
  lugar_clave_ = "centro";
  switch (t.accion) {
    case pag::Tecla::Accion::ninguna:
      return false;
    case pag::Tecla::Accion::desplazar:
      tk::llamar({Obj(st_cv_), "yview", "scroll", t.unidades, "units"});
      _pintar_lugares();
      return true;
    case pag::Tecla::Accion::panel:
      _stats_panel();
      _pintar_lugares();
      return true;
    case pag::Tecla::Accion::elegir:
      break;
  }
  _stats_equipo(fs[t.pos]);
  // Done after the choice has redrawn the table. Arrows bring the new row into view, while a press
  // leaves the scroll where it is.
  if (!pulsar) tk::llamar({Obj(st_cv_), "yview", "moveto", t.fraccion});
  return true;
}

// ---------------------------------------------------------------------------------------------
// The content by keyboard

std::vector<PaginaEstadisticas::Lugar> PaginaEstadisticas::_lugares() const {
  // Lists the places in cycling order: tabs, middle, star, guide. Buttons that no longer exist are
  // left out, but there is one middle entry in every case, so the list is never empty.
  std::vector<Lugar> r;
  const auto vivo = [](const std::shared_ptr<ui::Btn>& b) { return b && tk::existe(b->ruta()); };
  for (std::size_t n = 0; n < pestanas_.size(); ++n)
    if (vivo(pestanas_[n])) r.push_back({"pestana:" + std::to_string(n), pestanas_[n]->ruta(), pestanas_[n]->command});
  // While the retry button exists it stands for the middle and takes its ring and press.
  if (vivo(reintentar_)) r.push_back({"centro", reintentar_->ruta(), reintentar_->command});
  else r.push_back({"centro", st_cv_, nullptr});
  if (vivo(estrella_)) r.push_back({"estrella", estrella_->ruta(), estrella_->command});
  if (vivo(a_guia_)) r.push_back({"guia", a_guia_->ruta(), a_guia_->command});
  return r;
}

// Returns -1 when the keyboard is not in the content. A remembered place that has gone, such as
// "guia" after a redraw without that button, falls back to the middle.
int PaginaEstadisticas::_lugar_actual(const std::vector<Lugar>& ls) const {
  if (!contenido_kb_) return -1;
  int centro = -1;
  for (std::size_t n = 0; n < ls.size(); ++n) {
    if (ls[n].clave == lugar_clave_) return static_cast<int>(n);
    if (ls[n].clave == "centro") centro = static_cast<int>(n);
  }
  return centro;
}

// The chosen team's row, or the first one drawn when none is chosen. Empty means there is no row
// to mark.
std::optional<std::string> PaginaEstadisticas::_fila_anillo() const {
  if (st_.equipo) return st_.equipo->id;
  if (!filas_dibujadas_.empty()) return filas_dibujadas_.front().first;
  return std::nullopt;
}

void PaginaEstadisticas::_lugar_a(const std::string& clave) {
  contenido_kb_ = true;
  lugar_clave_ = clave;
  _pintar_lugares();
}

void PaginaEstadisticas::contenido_foco() {
  if (!construida()) return;
  _lugar_a("centro");
}

void PaginaEstadisticas::contenido_sin_foco() {
  // Returning early avoids a repaint when the content did not have the keyboard.
  if (!contenido_kb_) return;
  contenido_kb_ = false;
  _pintar_lugares();
}

// Moves d places without wrapping round. With just the middle and the star, a step of 1 from the
// star gives index 2 of 2 and returns false, so the caller can go on to the next zone.
bool PaginaEstadisticas::contenido_ciclo(int d) {
  const auto ls = _lugares();
  const int j = _lugar_actual(ls) + d;
  if (_lugar_actual(ls) < 0 || j < 0 || j >= static_cast<int>(ls.size())) return false;
  _lugar_a(ls[static_cast<std::size_t>(j)].clave);
  return true;
}

void PaginaEstadisticas::contenido_entrar(int d) {
  if (!construida()) return;
  const auto ls = _lugares();
  // Going forward enters at the first place and going back at the last. front() and back() rely on
  // the middle entry that _lugares adds in every case.
  _lugar_a(d > 0 ? ls.front().clave : ls.back().clave);
}
