#include "deportes/ventana/pagina_estadisticas.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/registro.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/estadisticas_pagina.h"
#include "mascaras/temas.h"
#include "perfiles/ventana/recordatorios.h"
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

PaginaEstadisticas::PaginaEstadisticas(App& app)
    : app_(app),
      _st_vivo_job(std::make_unique<tk::Temporizador>()),
      _st_cal_job(std::make_unique<tk::Temporizador>()),
      _st_busca_job(std::make_unique<tk::Temporizador>()),
      d_pagina_(std::make_unique<tk::Dueno>()),
      d_izq_(std::make_unique<tk::Dueno>()),
      d_tabla_(std::make_unique<tk::Dueno>()),
      d_panel_(std::make_unique<tk::Dueno>()),
      d_largo_(std::make_unique<tk::Dueno>()) {
  _st.liga = est::LIGAS().front();
  _st.deporte = _st.liga.deporte;
  app.eventos().perfil_cambiado.escuchar([this] { cambio_de_perfil(); });
}

PaginaEstadisticas::~PaginaEstadisticas() { quitar_traza(); }

void PaginaEstadisticas::quitar_traza() {
  // The trace's command belongs to the build's owner: it must not outlive it.
  if (traza_.empty()) return;
  tk::llamar_si_vive({"trace", "remove", "variable", Obj(st_q), "write", Obj(traza_)});
  traza_.clear();
}

std::shared_ptr<est::Estadisticas> PaginaEstadisticas::datos() const {
  if (!datos_) datos_ = datos_del_programa();
  return datos_;
}

Json PaginaEstadisticas::fav() const {
  Json f = app_.cfg() ? app_.cfg()->get("stats_fav", Json::object()) : Json::object();
  return f.is_object() ? f : Json::object();
}

std::string PaginaEstadisticas::tema_nombre() const {
  const Json t = app_.cfg() ? app_.cfg()->get("tema", "") : Json("");
  if (!t.is_string()) return {};
  const temas::Tema* e = temas::buscar(t.get<std::string>());
  return e ? std::string(e->nombre) : std::string();
}

bool PaginaEstadisticas::construida() const {
  return app_.esqueleto() && app_.esqueleto()->construido() && pg_stats == app_.esqueleto()->arbol().pg_stats() &&
         tk::existe(st_cv);
}

int PaginaEstadisticas::espera_vivo() const { return _st_vivo_job->pendiente() ? _st_vivo_ms : 0; }

// ---------------------------------------------------------------------------------------------
// Frame and showing

void PaginaEstadisticas::crear_pagina_stats() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const bool primera = pg_stats.empty();
  pg_stats = app_.esqueleto()->arbol().pg_stats();
  if (!tk::existe(pg_stats)) return;
  quitar_traza();
  d_pagina_ = std::make_unique<tk::Dueno>();
  tk::destruir_hijos(pg_stats);
  tk::llamar({Obj(pg_stats), "configure", "-background", C["bg"]});

  const std::string izq = pg_stats + ".izq";
  tk::llamar({"frame", Obj(izq), "-background", C["rail"], "-width", dpp(300)});
  tk::llamar({"pack", "propagate", Obj(izq), 0});
  tk::llamar({"pack", Obj(izq), "-side", "left", "-fill", "y"});
  st_panel = pg_stats + ".panel";
  tk::llamar({"frame", Obj(st_panel), "-background", C["bg"], "-width", dpp(330)});
  tk::llamar({"pack", "propagate", Obj(st_panel), 0});
  tk::llamar({"pack", Obj(st_panel), "-side", "right", "-fill", "y", "-padx", Obj::lista({0, 18}), "-pady", 18});
  const std::string centro = pg_stats + ".centro";
  tk::llamar({"frame", Obj(centro), "-background", C["bg"]});
  tk::llamar({"pack", Obj(centro), "-side", "left", "-fill", "both", "-expand", 1, "-padx", Obj::lista({22, 14}),
              "-pady", Obj::lista({16, 0})});
  st_tit = centro + ".tit";
  tk::llamar({"label", Obj(st_tit), "-text", "", "-font", F["titulo"], "-foreground", C["blanco"], "-background",
              C["bg"], "-anchor", "w"});
  tk::llamar({"pack", Obj(st_tit), "-fill", "x"});
  st_sub = centro + ".sub";
  tk::llamar({"label", Obj(st_sub), "-text", Obj(_st_sub_txt), "-font", F["small"], "-foreground", C["t3"],
              "-background", C["bg"], "-anchor", "w"});
  tk::llamar({"pack", Obj(st_sub), "-fill", "x", "-pady", Obj::lista({0, 8})});
  st_cv = centro + ".cv";
  tk::llamar({"canvas", Obj(st_cv), "-background", C["bg"], "-highlightthickness", 0, "-borderwidth", 0,
              "-yscrollincrement", dp(46)});
  tk::llamar({"pack", Obj(st_cv), "-fill", "both", "-expand", 1});
  d_pagina_->enlazar(st_cv, "<Configure>", [this](const tk::Evento& e) { _stats_tabla_resize(e.w); }, false);
  d_pagina_->enlazar_rueda(st_cv, [this](const tk::Evento& e) {
    const long n = ui::pasos_de(e, "st_cv");
    if (n != 0) tk::llamar({Obj(st_cv), "yview", "scroll", Obj(static_cast<long>(-n)), "units"});
  });

  tk::llamar({"label", Obj(izq + ".t"), "-text", "Estadísticas", "-font", F["titulo"], "-foreground", C["blanco"],
              "-background", C["rail"], "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".t"), "-fill", "x", "-padx", 20, "-pady", Obj::lista({18, 10})});
  tk::llamar({"label", Obj(izq + ".b"), "-text", "Buscar equipo o liga", "-font", F["small"], "-foreground", C["t3"],
              "-background", C["rail"], "-anchor", "w"});
  tk::llamar({"pack", Obj(izq + ".b"), "-fill", "x", "-padx", 20, "-pady", Obj::lista({0, 3})});
  // The entry's text lives in a Tcl variable of the page; outside text is only ever its value.
  st_q = "::kuvo_stats_q";
  if (primera) tk::llamar({"set", Obj(st_q), ""});
  st_entrada = izq + ".e";
  tk::llamar({"entry", Obj(st_entrada), "-textvariable", Obj(st_q), "-font", F["ui"], "-background", C["bg3"],
              "-foreground", C["blanco"], "-insertbackground", C["blanco"], "-relief", "flat"});
  tk::llamar({"pack", Obj(st_entrada), "-fill", "x", "-padx", 20, "-ipady", 7});
  // Above the box: the results open right under it.
  ui::Tip::crear(st_entrada, "Buscar equipo o liga", true);
  // Keys leave the entry for the column under it, or by Tab for the zones beside it.
  for (const char* k : {"<Down>", "<Return>", "<KP_Enter>"})
    d_pagina_->enlazar(st_entrada, k, [this](const tk::Evento& e) {
      e.cortar = true;
      entrada_a_columna();
    });
  for (const char* k : {"<Tab>", "<ISO_Left_Tab>", "<Shift-Tab>"}) {
    try {
      d_pagina_->enlazar(st_entrada, k, [this, atras = std::string_view(k) != "<Tab>"](const tk::Evento& e) {
        e.cortar = true;
        if (app_.controles()) app_.controles()->ciclo_desde("columna", atras ? -1 : 1);
      });
    } catch (const tk::Error&) {  // the box went with a rebuild of the page
    }
  }
  const Obj traza = d_pagina_->script_args([this](const std::vector<Obj>&) {
    _stats_izq();
    return Obj("");
  });
  tk::llamar({"trace", "add", "variable", Obj(st_q), "write", traza});
  traza_ = traza.str();
  st_izq = izq + ".cuerpo";
  tk::llamar({"frame", Obj(st_izq), "-background", C["rail"]});
  tk::llamar({"pack", Obj(st_izq), "-fill", "both", "-expand", 1, "-padx", 20, "-pady", Obj::lista({12, 10})});

  if (primera) {
    const est::LigaEstadisticas& l = pag::liga_inicial(app::texto_miembro(fav(), "liga"));
    _st = Estado{};
    _st.deporte = l.deporte;
    _st.liga = l;
  }
  _poner_sub();
  if (!primera) _stats_pintar();
}

void PaginaEstadisticas::_stats_tabla_resize(int ancho) {
  try {
    const int w = std::max(dp(120), ancho - dp(8));
    tk::llamar({Obj(st_sub), "configure", "-text", Obj(app::recortar(_st_sub_txt, F["small"], w))});
  } catch (const tk::Error&) {
    // The subtitle has gone with the page: nothing to fit.
  }
  _stats_tabla();
}

void PaginaEstadisticas::_poner_sub() {
  // A ranking lists players: there is no team to click on it.
  _st_sub_txt = _st.liga.ranking
                    ? "Datos de ESPN"
                    : "Datos de ESPN · clic en un equipo para ver su detalle · clic derecho: marcarlo como tu equipo ★";
  try {
    if (!tk::existe(st_sub)) return;
    const int ancho = tk::existe(st_cv) ? tk::llamar({"winfo", "width", Obj(st_cv)}).entero() : 0;
    const int w = ancho > 1 ? std::max(dp(120), ancho - dp(8)) : 100000;
    tk::llamar({Obj(st_sub), "configure", "-text", Obj(app::recortar(_st_sub_txt, F["small"], w))});
  } catch (const tk::Error&) {
    // The subtitle has gone with the page: nothing to write.
  }
}

void PaginaEstadisticas::_elegir_deporte(const std::string& d) {
  _st.deporte = d;
  if (_st.liga.deporte != d) {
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
  if (!construida()) return;
  if (!_st.tabla && !_st.cargando) {
    stats_liga(_st.liga);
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

void PaginaEstadisticas::cambio_de_perfil() {
  const est::LigaEstadisticas& l = pag::liga_inicial(app::texto_miembro(fav(), "liga"));
  _st.liga = l;
  _st.deporte = l.deporte;
  _st.tabla = nullptr;
  _st.equipo.reset();
  _st.partidos.reset();
  // A load of the previous profile may still run: its answer names another league or is
  // taken as this one's, and the page must not keep waiting for it.
  _st.cargando = false;
  if (app_.navegacion() && app_.navegacion()->seccion() == Seccion::estadisticas) mostrar_stats();
}

// ---------------------------------------------------------------------------------------------
// Loading and the live table

void PaginaEstadisticas::stats_liga(const est::LigaEstadisticas& l) {
  _st.liga = l;
  _st.deporte = l.deporte;
  _poner_sub();
  _st.tabla = nullptr;
  _st.equipo.reset();
  _st.partidos.reset();
  _st.cargando = true;
  _st.error = false;
  _st.copa.reset();
  _st.oficial = nullptr;
  _st.vivos = 0;
  _st.grupos = false;
  if (tk::existe(st_cv)) tk::llamar_si_vive({Obj(st_cv), "yview", "moveto", 0});
  _stats_pintar();
  ++cuentas_.cargas;
  const auto fallo = [this, id = l.id](const std::string&) {
    if (_st.liga.id != id) return;
    _st.cargando = false;
    _st.error = true;
    _stats_pintar();
  };
  if (l.copa) {
    using Copa = std::pair<std::vector<est::FaseCopa>, est::Tabla>;
    app_.ejecutar(
        [d = datos(), l] {
          auto r = d->copa(l);
          return Copa{r ? std::move(*r) : std::vector<est::FaseCopa>{}, d->tabla(l)};
        },
        [this, id = l.id](Copa c) {
          if (_st.liga.id != id) return;
          const bool filas = !est::filas(c.second.get()).empty();
          _st.error = c.first.empty() && !filas;
          _st.copa = std::move(c.first);
          _st.tabla = filas ? c.second : nullptr;
          _st.cargando = false;
          _stats_pintar();
        },
        fallo, true, app::Vigia(vida_));
    return;
  }
  app_.ejecutar([d = datos(), l] { return d->tabla(l); },
                [this, l](est::Tabla t) {
                  if (_st.liga.id != l.id) return;
                  _st.tabla = t;
                  _st.oficial = t;
                  _st.cargando = false;
                  _st.error = est::filas(t.get()).empty();
                  if (t) {
                    _stats_vivo(l);
                    const Json f = fav();
                    const std::optional<std::string> pedido = std::exchange(_st_pedido, std::nullopt);
                    const est::FilaPosiciones* r =
                        pag::fila_a_abrir(t.get(), l, pedido, app::texto_miembro(f, "liga"), app::texto_miembro(f, "id"), tema_nombre());
                    if (r) {
                      _stats_equipo(*r);
                      return;
                    }
                  }
                  _stats_pintar();
                },
                fallo, true, app::Vigia(vida_));
}

void PaginaEstadisticas::_stats_vivo(const est::LigaEstadisticas& l) {
  _st_vivo_job->cancelar();
  _st_vivo_ms = 0;
  if (_st.liga.id != l.id || !pag::con_vivo(l) || !_st.oficial) return;
  const auto armar = [this, l](pag::Vivo v) {
    _st_vivo_ms = pag::espera_vivo_ms(v);
    *_st_vivo_job = d_largo_->despues(_st_vivo_ms, [this, l] { _stats_vivo(l); });
  };
  if (!app_.navegacion() || app_.navegacion()->seccion() != Seccion::estadisticas) {
    armar(pag::Vivo::oculto);
    return;
  }
  ++cuentas_.vivos;
  app_.ejecutar([d = datos(), l] { return d->en_juego(l); },
                [this, l, armar](std::vector<est::PartidoEnJuego> juegos) {
                  if (_st.liga.id != l.id || !_st.oficial) return;
                  const est::Tabla t = est::en_vivo(_st.oficial, juegos);
                  _st.vivos = t == _st.oficial ? 0 : static_cast<int>(juegos.size());
                  _st.tabla = t;
                  if (_st.equipo) {
                    for (const auto& f : est::filas(t.get()))
                      if (f.id == _st.equipo->id) {
                        _st.equipo = f;
                        break;
                      }
                  }
                  if (app_.navegacion()->seccion() == Seccion::estadisticas) _stats_tabla();
                  armar(_st.vivos ? pag::Vivo::aplicado : pag::Vivo::sin_juegos);
                },
                [armar](const std::string&) { armar(pag::Vivo::fallo); }, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Teams

void PaginaEstadisticas::_stats_equipo(const est::FilaPosiciones& f) {
  _st.equipo = f;
  _st.partidos.reset();
  _stats_tabla();
  _stats_panel();
  const est::LigaEstadisticas l = _st.liga;
  if (l.ranking || l.ruta.starts_with("racing")) return;
  _st_cal_job->cancelar();
  *_st_cal_job = d_largo_->despues(300, [this, l, id = f.id] {
    ++cuentas_.calendarios;
    app_.ejecutar([d = datos(), l, id] { return d->calendario(l, id); },
                  [this, id](std::vector<est::PartidoEquipo> ps) {
                    if (!_st.equipo || _st.equipo->id != id) return;
                    _st.partidos = est::resumen(ps);
                    _stats_panel();
                  },
                  [](const std::string&) {}, true, app::Vigia(vida_));
  });
}

void PaginaEstadisticas::_stats_ir_equipo(const est::EquipoEncontrado& g) {
  if (!g.liga) return;
  _st_pedido = g.id;
  stats_liga(*g.liga);
}

void PaginaEstadisticas::_stats_fav(const est::FilaPosiciones& f) {
  const Json actual = fav();
  if (!app::texto_miembro(actual, "id").empty() && app::texto_miembro(actual, "id") == f.id) {
    app_.cfg()->set("stats_fav", Json::object());
    app_.estado("Quitaste a " + f.nombre + " como tu equipo");
  } else {
    Json n = Json::object();
    n["liga"] = _st.liga.id;
    n["id"] = f.id;
    n["nombre"] = f.nombre;
    n["logo"] = f.logo;
    app_.cfg()->set("stats_fav", std::move(n));
    app_.estado(f.nombre + " es tu equipo ★");
  }
  app_.guardar_config();
  if (Recordatorios* r = app_.recordatorios()) r->despertar();  // the own-team notices follow the team
  _stats_pintar();
}

// ---------------------------------------------------------------------------------------------
// Search hand-off and keys

void PaginaEstadisticas::_stats_buscar(const std::string& nombre) {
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

bool PaginaEstadisticas::stats_tecla(const std::string& k) {
  if (!construida()) return false;
  const bool lista_copa = _st.liga.copa && !_st.grupos;
  const auto fs = est::filas(_st.tabla.get());
  const std::optional<std::string> eq = _st.equipo ? std::optional<std::string>(_st.equipo->id) : std::nullopt;
  const pag::Tecla t = pag::tecla(k, lista_copa, fs, eq);
  switch (t.accion) {
    case pag::Tecla::Accion::ninguna:
      return false;
    case pag::Tecla::Accion::desplazar:
      tk::llamar({Obj(st_cv), "yview", "scroll", t.unidades, "units"});
      return true;
    case pag::Tecla::Accion::panel:
      _stats_panel();
      return true;
    case pag::Tecla::Accion::elegir:
      break;
  }
  const bool entrar = k == "return" || k == "kp_enter";
  _stats_equipo(fs[t.pos]);
  if (!entrar) tk::llamar({Obj(st_cv), "yview", "moveto", t.fraccion});
  return true;
}
