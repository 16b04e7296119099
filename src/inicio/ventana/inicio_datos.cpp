// The home's data: the match worker and today's sports-API entries, the local rows, the
// skeleton rows, the match rows by home mode, and the simple cards of every row.
#include "inicio/ventana/inicio.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "catalogo/claves.h"
#include "inicio/ventana/detalle.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/espn.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "inicio/tarjetas_reglas.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/reproductor.h"
#include "ui/estilo.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

// The worker lambdas below copy this shared pointer, so the API object stays alive for as long as
// a run still uses it.
std::shared_ptr<deportes::ApiEspn> Inicio::_api_espn() const { return deportes::api_del_programa(); }

// Answers at once with what is held and never waits for the network. A list older than 1800 s is
// asked for again on a worker while the old one is still returned: one stored at second 10000 is
// renewed by a call after 11800. For a day other than the stored one the answer is null until its
// list arrives.
std::shared_ptr<const std::vector<deportes::EntradaGuia>> Inicio::entradas_guia(deportes::Fecha dia) {
  const double ahora = plataforma::segundos_epoca();
  const bool vieja = !espn_.lista || espn_.dia != dia || ahora - espn_.ts > 1800;
  // One request runs at a time, whatever its day. A failure clears the mark and leaves the stored
  // list as it was, so the next call tries again.
  if (vieja && !espn_.pidiendo) {
    espn_.pidiendo = true;
    app_.ejecutar(
        [api = _api_espn(), dia] { return std::make_shared<const std::vector<deportes::EntradaGuia>>(api->espn_dia(dia)); },
        [this, dia](std::shared_ptr<const std::vector<deportes::EntradaGuia>> l) {
          // Replaces the whole record, the false at the end being the cleared request mark. An
          // empty list still counts as loaded, since it is the pointer that is tested.
          espn_ = {dia, plataforma::segundos_epoca(), std::move(l), false};
          if (activo_ && app_.navegacion()->seccion() == Seccion::inicio && dia == hora_chile::hoy()) datos_nuevos();
        },
        [this](const std::string&) { espn_.pidiendo = false; }, true, app::Vigia(vida_));
  }
  return espn_.dia == dia ? espn_.lista : nullptr;
}

// Runs the match calculation on a worker and stores its result here. It may instead be put off
// until the first view, or be refused by corridas_, which also says at the end whether another run
// is due.
void Inicio::recalcular() {
  // At a sign-in the matches wait until the first view is drawn.
  if (app_.navegacion()->primera_vista_pendiente()) {
    // However many calls come in before the first view, one callback is registered. The flag drops
    // before the call is repeated, so a later wait can register again.
    if (!recalculo_esperando_) {
      recalculo_esperando_ = true;
      app_.navegacion()->tras_primera_vista([this, v = app::Vigia(vida_)] {
        if (!v.vivo()) return;
        recalculo_esperando_ = false;
        recalcular();
      });
    }
    return;
  }
  if (!corridas_.pedir(app_.sesion()->conectado())) return;
  // The snapshot: every value the run reads, taken here and never changed afterwards.
  inicio::Instantanea in;
  in.dia = hora_chile::hoy();
  // A failure here leaves in.espn null and the run goes on with the other sources.
  try {
    in.espn = entradas_guia(in.dia);
  } catch (...) {
    app_.log_exc();
  }
  in.vivo = app_.navegacion()->estado(Seccion::vivo).lista;
  // The indices of the last run are handed on only if they were built from this same live list; a
  // newly published list starts without them.
  in.idx = indices_ && indices_->vivo == in.vivo ? indices_ : nullptr;
  const auto equipo = relevancia::mi_equipo(app_.tema());
  in.ctx.tu_equipo = equipo.nombres;
  const auto pref = app_.cfg()->get("deportes_pref", nlohmann::ordered_json::array());
  if (pref.is_array())
    for (const auto& p : pref)
      if (p.is_string()) in.ctx.deportes_pref.insert(p.get<std::string>());
  in.sesion = app_.sesion()->id_sesion();
  // The channel cache is moved out of the member, so while the run lasts the worker is the one
  // using it. Both the success and the failure callbacks put it back.
  std::shared_ptr<inicio::CacheCanales> cache = std::exchange(canales_cache_, nullptr);
  if (!cache) cache = std::make_shared<inicio::CacheCanales>();
  app_.ejecutar(
      [in = std::move(in), cache, api = _api_espn()] {
        inicio::Fuentes f;
        f.marcadores = [api](deportes::Fecha d) { return api->espn_marcadores(d); };
        f.eventos_cuenta = [](const secciones::Publicado& v) {
          // emplace keeps the first name when a category id is repeated; an id that is not in the
          // map yields an empty name.
          std::map<std::string, std::string, std::less<>> nombres;
          for (const auto& c : v->cats) nombres.emplace(c.id, c.n);
          return deportes::eventos_cuenta(v->items, [&nombres](std::string_view cid) {
            auto it = nombres.find(cid);
            return it == nombres.end() ? std::string() : it->second;
          });
        };
        return std::make_shared<const inicio::Resultado>(inicio::calcular(in, *cache, f));
      },
      [this, sid = in.sesion, cache](std::shared_ptr<const inicio::Resultado> r) {
        // Returned before the result is judged, because an outdated result still leaves a usable
        // cache, and recalcular() below takes it from the member.
        canales_cache_ = cache;
        // A result is outdated if the session changed during the run or another home has taken
        // this one's place.
        const bool vigente = sid == app_.sesion()->id_sesion() && app_.inicio() == this;
        const auto fin = corridas_.ok(vigente, activo_);
        if (fin.guardar) {
          tarjetas_ = r->tarjetas;
          hero_ = r->hero;
          indices_ = r->idx;
          // _sin_cambios compares with dibujado_, which _pintar_datos overwrites, so the test has
          // to come before the painting.
          if (activo_ && app_.navegacion()->seccion() == Seccion::inicio && !_sin_cambios()) _pintar_datos();
        }
        if (fin.otra) recalcular();
      },
      [this, cache](const std::string&) {
        canales_cache_ = cache;
        if (!corridas_.err()) return;
        // An empty list is stored rather than none: it counts as a finished run, so the skeletons
        // give way to the text for no matches or for a failed load.
        tarjetas_.emplace();
        hero_.clear();
        if (activo_ && app_.navegacion()->seccion() == Seccion::inicio) _pintar_datos();
      },
      true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Rows

std::string Inicio::_sub_reciente(const ItemCatalogo& it, bool progreso) const {
  // Stays 0 when progress is not wanted, or when the saved value is missing or not a number.
  double p = 0;
  if (progreso) {
    const auto prog = app_.cfg()->get("progreso", nlohmann::ordered_json::object());
    const auto k = app_.memoria()->kp(it);
    if (prog.is_object()) {
      auto v = prog.find(k);
      if (v != prog.end() && v->is_number()) p = v->get<double>();
    }
  }
  return inicio::sub_reciente(it.tipo(), p, progreso, app::fmt_t);
}

void Inicio::_reconstruir_locales() {
  const std::string a = app_.memoria()->clave_cuenta();
  // Each tuple holds the settings key, the row it fills, the most cards it takes and whether the
  // subtitle uses the saved progress.
  for (const auto& [clave, fila, tope, progreso] :
       {std::tuple{"recientes", inicio::Fila::continuar, 20u, true}, std::tuple{"favoritos", inicio::Fila::favoritos, 30u, false}}) {
    std::vector<ItemFila> l;
    const auto lista = app_.cfg()->get(clave, nlohmann::ordered_json::array());
    if (lista.is_array()) {
      for (const auto& r : lista) {
        // The limit counts accepted cards, so malformed records and those of other accounts
        // skipped below take up no place.
        if (l.size() >= tope) break;
        if (!r.is_object()) continue;
        if (catalogo::texto_de(r, "acc") != a) continue;
        const std::string t = catalogo::texto_de(r, "t"), id = catalogo::texto_de(r, "id");
        if (t.empty() || id.empty()) continue;
        ItemFila it;
        // Type and id together, as in de_items below: type "x" with id "15" gives "x:15", so equal
        // ids of two types stay apart.
        it.key = t + ":" + id;
        it.registro = catalogo::item_de_json(r);
        it.sub = _sub_reciente(it.registro, progreso);
        l.push_back(std::move(it));
      }
    }
    _poner_fila(fila, std::move(l));
  }
  const auto de_items = [](const std::vector<const ItemCatalogo*>& v) {
    std::vector<ItemFila> l;
    for (const ItemCatalogo* x : v) {
      ItemFila it;
      it.key = std::string(x->tipo_texto()) + ":" + std::string(x->id());
      it.registro = *x;
      l.push_back(std::move(it));
    }
    return l;
  };
  const auto& datos = app_.navegacion()->datos();
  _poner_fila(inicio::Fila::tendencias, de_items(secciones::sugerencias(datos, "TENDENCIA")));
  _poner_fila(inicio::Fila::estrenos, de_items(secciones::sugerencias(datos, "ESTRENO")));
  _poner_fila(inicio::Fila::cartelera, de_items(secciones::sugerencias(datos, "CARTELERA", {Seccion::peliculas})));
  // The rows of the newest films and series, by their section.
  for (const auto& [s, fila] : {std::pair{Seccion::peliculas, inicio::Fila::peliculas}, std::pair{Seccion::series, inicio::Fila::series}}) {
    std::vector<const ItemCatalogo*> v;
    auto it = datos.find(s);
    // A section that is absent or not loaded yet leaves v empty, and its row is then set with no
    // cards.
    if (it != datos.end() && it->second.cargado) {
      for (const ItemCatalogo* x : it->second.items())
        if (x->agregado() > 0) v.push_back(x);
      // Only the 24 newest are kept: a partial sort keeps a 200,000-film list cheap.
      const std::size_t n = std::min<std::size_t>(24, v.size());
      // partial_sort does not keep the order of equals, so each item carries its position to break
      // ties: added dates 5, 9, 5 come out as positions 1, 0, 2.
      std::vector<std::pair<std::size_t, const ItemCatalogo*>> orden;
      orden.reserve(v.size());
      for (std::size_t i = 0; i < v.size(); ++i) orden.emplace_back(i, v[i]);
      std::partial_sort(orden.begin(), orden.begin() + static_cast<std::ptrdiff_t>(n), orden.end(),
                        [](const auto& a, const auto& b) {
                          return a.second->agregado() != b.second->agregado() ? a.second->agregado() > b.second->agregado() : a.first < b.first;
                        });
      v.clear();
      for (std::size_t i = 0; i < n; ++i) v.push_back(orden[i].second);
    }
    _poner_fila(fila, de_items(v));
  }
}

// While the home is inactive nothing is rebuilt. The layout follows the rows because it has to
// place the cards they now hold.
void Inicio::refrescar_vod() {
  if (!activo_) return;
  _reconstruir_locales();
  _layout();
}

void Inicio::_pintar_esqueletos() {
  _hero_estado(inicio::EstadoHero::cargando);
  _esqueleto_fila(inicio::Fila::en_vivo);
  _esqueleto_fila(inicio::Fila::mas_tarde);
  _pulso_armar();
}

// Draws five placeholder cards where the row's matches will go. A row that already has cards or a
// skeleton is left alone, so repeated calls do not stack shapes.
void Inicio::_esqueleto_fila(inicio::Fila k) {
  FilaInicio& f = filas_.at(k);
  if (!f.cards.empty() || f.esqueleto) return;
  const Tam s = tam_de(inicio::TipoTarjeta::partido);
  const double w = s.ancho, hh = s.alto;
  // The inner shapes carry the pulse's tag; all of them the row's placeholder tag.
  const std::string propia = "esqueleto_" + std::string(inicio::etiqueta(k));
  const Obj cuerpo = Obj::lista({Obj(f.tag), "esqueleto_cuerpo", Obj(propia)});
  const Obj dentro = Obj::lista({Obj(f.tag), "esqueleto", Obj(propia)});
  for (int i = 0; i < 5; ++i) {
    // With a margin of 20, cards 300 wide and a gap of 10, the third card (i = 2) starts at 20 + 2
    // * 310 = 640.
    const double x = margen_ + i * (w + gap_), y = f.y;
    app::rrect(lienzo_, x, y, x + w, y + hh, dp(12), {"-fill", Obj(C["bg2"]), "-outline", Obj(C["line"]), "-tags", cuerpo});
    app::rrect(lienzo_, x + dp(14), y + dp(14), x + dp(84), y + dp(32), dp(6), {"-fill", Obj(C["bg3"]), "-outline", "", "-tags", dentro});
    for (const int dx : {-dp(70), dp(70)})
      _lienzo({"create", "oval", x + w / 2 + dx - dp(28), y + dp(50), x + w / 2 + dx + dp(28), y + dp(106), "-fill", Obj(C["bg3"]),
         "-outline", "", "-tags", dentro});
    app::rrect(lienzo_, x + dp(14), y + dp(128), x + dp(190), y + dp(142), dp(5), {"-fill", Obj(C["bg3"]), "-outline", "", "-tags", dentro});
  }
  f.esqueleto = true;
  _pulso_armar();
  f.visible = true;
  f.h = s.alto;
  _lienzo({"itemconfigure", f.item_vacio, "-state", "hidden"});
}

std::vector<Inicio::ItemFila> Inicio::_filas_partido(const std::vector<inicio::Partido>& l) const {
  std::vector<ItemFila> r;
  for (const auto& p : l) {
    ItemFila it;
    it.key = p->key.first + "|" + p->key.second;
    it.partido = p;
    r.push_back(std::move(it));
  }
  return r;
}

// Repaints from the stored result without a new run, since the mode changes which matches are
// shown and not how they are calculated. Before the first result there is nothing to repaint.
void Inicio::cambio_modo_inicio() {
  if (tarjetas_) _pintar_datos();
}

std::string Inicio::_modo_inicio() const {
  const auto modo_j = app_.cfg()->get("modo_inicio", "Deportes");
  return modo_j.is_string() ? modo_j.get<std::string>() : "Deportes";
}

bool Inicio::_inicio_de_peliculas() const { return inicio::limites_modo(_modo_inicio()).peliculas; }

// Of what a match shows, only its bell (the reminder key, which carries the day) and whether it
// can be watched now follow the clock; a minute that changes neither changes nothing drawn.
std::string Inicio::_lo_que_decide_el_reloj() const {
  // Day and minute are read once, so all the matches are judged at the same moment. Each adds one
  // line, the row cards first and then the hero's: no reminder key but watchable now gives "-|1".
  const auto hoy = hora_chile::hoy();
  const int ahora = hora_chile::minutos();
  std::string r;
  for (const auto* l : {tarjetas_ ? &*tarjetas_ : nullptr, &hero_}) {
    if (!l) continue;
    for (const auto& t : *l) {
      const inicio::Vista v = _vista(*t);
      const auto k = inicio::clave_recordatorio(v.estado, t->e.hora, t->e.evento, hoy, ahora);
      r += k ? *k : std::string("-");
      r += relevancia::puede_ver_ahora(t->ev, ahora, v.estado) ? "|1\n" : "|0\n";
    }
  }
  return r;
}

Inicio::Dibujado Inicio::_lo_que_se_dibuja() const {
  return {tarjetas_ ? *tarjetas_ : std::vector<inicio::Partido>{}, hero_, _lo_que_decide_el_reloj(), _modo_inicio(),
          app_.tema(), app_.cfg()->get("recordatorios", nlohmann::ordered_json::array()).dump()};
}

// Before the first painting, or without a result, the answer is false, so that the caller paints.
bool Inicio::_sin_cambios() const {
  if (!dibujado_ || !tarjetas_) return false;
  const Dibujado d = _lo_que_se_dibuja();
  return inicio::mismos_partidos(d.tarjetas, dibujado_->tarjetas) && inicio::mismos_partidos(d.hero, dibujado_->hero) &&
         d.reloj == dibujado_->reloj && d.modo == dibujado_->modo && d.tema == dibujado_->tema &&
         d.recordatorios == dibujado_->recordatorios;
}

void Inicio::_pintar_datos() {
  const std::vector<inicio::Partido> entradas = tarjetas_ ? *tarjetas_ : std::vector<inicio::Partido>{};
  ++repintados_;
  std::vector<relevancia::Par> pares;
  // The relevance functions return pointers into pares, so it must not grow or move once they are
  // in use. entrada_de turns such a pointer into an index: one to pares[3] gives entradas[3].
  pares.reserve(entradas.size());
  for (const auto& t : entradas) pares.push_back({&t->ev, t->info});
  const auto entrada_de = [&](const relevancia::Par* p) { return entradas[static_cast<std::size_t>(p - pares.data())]; };
  std::vector<inicio::Partido> vivo, luego;
  for (const auto* p : relevancia::en_vivo_rel(pares)) vivo.push_back(entrada_de(p));
  for (const auto* p : relevancia::mas_tarde_rel(pares)) luego.push_back(entrada_de(p));
  dibujado_ = _lo_que_se_dibuja();
  const std::string modo = dibujado_->modo;
  const inicio::LimitesModo lim = inicio::limites_modo(modo);
  // Cut after the relevance function has chosen and ordered the matches, so the ones at the front
  // of its list stay.
  if (vivo.size() > lim.vivo) vivo.resize(lim.vivo);
  if (!lim.luego) luego.clear();
  for (const auto& [k, l] : {std::pair<inicio::Fila, const std::vector<inicio::Partido>*>{inicio::Fila::en_vivo, &vivo},
                             {inicio::Fila::mas_tarde, &luego}}) {
    FilaInicio& f = filas_.at(k);
    // The placeholders go before the real cards are put, found by the tag _esqueleto_fila gave
    // them.
    if (f.esqueleto) {
      _lienzo({"delete", Obj("esqueleto_" + std::string(inicio::etiqueta(k)))});
      f.esqueleto = false;
    }
    _poner_fila(k, _filas_partido(*l), lim.visible_vacio);
  }
  hero_estado_datos();
  _layout();
}
