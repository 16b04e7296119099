/*
 * Builds the player's control bar and handles the choice between a live channel's signals.
 * `crear_ctrl` makes the widgets and wires each one to the player, the picture surface, the
 * supervision or a menu; later code reaches the bar through `barra()`, which may give null. The
 * signal half keeps the groups in `vars_`, the stored choices in the `senal_pref` setting and the
 * current fallback round in `ronda_vars_`. A signal picked in the quality menu goes through
 * `_poner`, which stores it as the preference, while `alternativa_variante` only proposes the next
 * signal and leaves the preference alone.
 */
#include "reproduccion/ventana/controles.h"

#include "perfiles/ventana/perfiles.h"
#include "tv/ventana/envio_tv.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "ui/emergentes.h"
#include "catalogo/catalogo.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/cartelera.h"
#include "plataforma/reloj.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/supervision.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/slider.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using app::C;
using app::F;
using app::dp;
using tk::Obj;

namespace {

// A key that is not in the table, such as one from a setting edited by hand, reads "Auto" instead
// of leaving the button blank.
std::string etiqueta_aspecto(std::string_view clave) {
  for (const auto& [k, txt] : app::ASPECTOS)
    if (k == clave) return std::string(txt);
  return "Auto";
}

}  // namespace

// Only subscribes to events; no widget exists yet. The handlers may therefore run before there is
// a bar, and whatever they touch has to cope with that.
Controles::Controles(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  app.eventos().busqueda_dejada.escuchar([this] { dejar_buscar(); });
  app.eventos().primera_imagen.escuchar([this](bool) { terminar_ronda(); });
  app.eventos().pantalla_completa_pedida.escuchar([this] { quitar_flash(); });
  app.eventos().pantalla_completa_cambiada.escuchar([this] { _pintar_cuadro(); });
}

Controles::~Controles() = default;

// The bar is looked up in the window's tree each time instead of being kept here, so a rebuilt bar
// is found without further work. Null until the tree is built: callers check it before use.
BarraCtrl* Controles::barra() const {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return nullptr;
  return app_.esqueleto()->arbol().barra_ctrl();
}

// ---------------------------------------------------------------------------------------------
// The control bar

void BarraCtrl::mostrar_logo(std::shared_ptr<tk::Foto> foto, const std::string& letra) {
  // A Tk label with an image does not show its text, so the letter appears only once `-image` is
  // emptied. The member is replaced last: the previous photo stays held until the label has
  // stopped using it.
  if (foto) tk::llamar({Obj(lbl_logo_), "configure", "-image", Obj(foto->nombre()), "-text", ""});
  else tk::llamar({Obj(lbl_logo_), "configure", "-image", "", "-text", Obj(letra)});
  logo_foto_ = std::move(foto);
}

// Creates the bar's widgets under the path `ctrl` and returns the object that holds their paths
// and buttons. The player, the surface and the favourites must exist by now: the surface is asked
// for its volume and picture format before this returns, and the buttons keep the plain pointers
// `r` and `s`, which must outlive the bar. `d` takes the event bindings.
std::shared_ptr<BarraCtrl> Controles::crear_ctrl(const std::string& ctrl, tk::Dueno& d) {
  auto b = std::make_shared<BarraCtrl>();
  b->ctrl_ = ctrl;
  const auto frame = [](const std::string& w, std::vector<Obj> mas = {}) {
    std::vector<Obj> args = {"frame", Obj(w), "-background", C["bg2"]};
    args.insert(args.end(), mas.begin(), mas.end());
    tk::llamar(args);
  };
  // The line along the top.
  const std::string linea = ctrl + ".linea";
  tk::llamar({"frame", Obj(linea), "-height", 1, "-background", C["line"]});
  tk::llamar({"pack", Obj(linea), "-fill", "x"});

  // Row 1: elapsed time, seek bar, length.
  const std::string f1 = ctrl + ".f1";
  frame(f1);
  tk::llamar({"pack", Obj(f1), "-fill", "x", "-padx", 14, "-pady", Obj::lista({6, 0})});
  b->lbl_t1_ = f1 + ".t1";
  b->lbl_t2_ = f1 + ".t2";
  // Both time labels have a fixed width of 8 characters, so the seek bar keeps its length as the
  // digits change. They are packed before it, which leaves the slider the space between them.
  for (const auto& [w, anchor, lado] : {std::tuple{b->lbl_t1_, "w", "left"}, std::tuple{b->lbl_t2_, "e", "right"}}) {
    tk::llamar({"label", Obj(w), "-text", "", "-width", 8, "-anchor", anchor, "-font", F["small"], "-foreground", C["t2"],
                "-background", C["bg2"]});
    tk::llamar({"pack", Obj(w), "-side", lado});
  }
  ui::Slider::Opciones so;
  so.height = dp(16);
  // The supervision is fetched at each move and may be absent; the drag then does nothing.
  so.command = [this](double v, bool final) {
    if (app_.supervision()) app_.supervision()->seek_cb(v, final);
  };
  b->seek_ = ui::Slider::crear(f1, std::move(so));
  tk::llamar({"pack", Obj(b->seek_->ruta()), "-side", "left", "-fill", "x", "-expand", 1});

  // Row 2: three groups, the centre one kept in the middle by two equal outer columns.
  const std::string f2 = ctrl + ".f2";
  frame(f2);
  tk::llamar({"pack", Obj(f2), "-fill", "x", "-padx", 14, "-pady", Obj::lista({0, 10})});
  // The shared `-uniform` group makes columns 0 and 2 equally wide whatever they hold. With 1000
  // px in all and 300 px of centre buttons, each side gets 350.
  tk::llamar({"grid", "columnconfigure", Obj(f2), 0, "-weight", 1, "-uniform", "g"});
  tk::llamar({"grid", "columnconfigure", Obj(f2), 2, "-weight", 1, "-uniform", "g"});
  tk::llamar({"grid", "columnconfigure", Obj(f2), 1, "-weight", 0});

  const std::string izq = f2 + ".izq";
  frame(izq);
  tk::llamar({"grid", Obj(izq), "-row", 0, "-column", 0, "-sticky", "w"});
  b->caja_ = izq + ".caja";
  tk::llamar({"frame", Obj(b->caja_), "-width", dp(52), "-height", dp(52), "-background", C["bg3"]});
  tk::llamar({"pack", Obj(b->caja_), "-side", "left"});
  // Without this the frame would shrink or grow to fit its label, and the box would change size
  // with each logo or letter.
  tk::llamar({"pack", "propagate", Obj(b->caja_), 0});
  b->lbl_logo_ = b->caja_ + ".logo";
  tk::llamar({"label", Obj(b->lbl_logo_), "-text", "", "-font", F["titulo"], "-foreground", C["t3"], "-background",
              C["bg3"]});
  tk::llamar({"pack", Obj(b->lbl_logo_), "-fill", "both", "-expand", 1});
  const std::string tx = izq + ".tx";
  frame(tx);
  tk::llamar({"pack", Obj(tx), "-side", "left", "-padx", Obj::lista({12, 0})});
  b->lbl_nombre_ = tx + ".nombre";
  tk::llamar({"label", Obj(b->lbl_nombre_), "-text", "Nada en reproducción", "-font", F["medio"], "-foreground",
              C["blanco"], "-background", C["bg2"], "-anchor", "w"});
  tk::llamar({"pack", Obj(b->lbl_nombre_), "-anchor", "w"});
  b->sub_ = tx + ".sub";
  frame(b->sub_);
  tk::llamar({"pack", Obj(b->sub_), "-anchor", "w", "-pady", Obj::lista({2, 0})});
  // Created but not packed here, so a new bar shows no live badge. It has its own frame with the
  // subtitle, so packing it later does not disturb the title above.
  b->lbl_badge_ = b->sub_ + ".badge";
  tk::llamar({"label", Obj(b->lbl_badge_), "-text", "● EN VIVO", "-font", F["small_b"], "-foreground", C["sobre"],
              "-background", C["rojo"], "-padx", 6});
  b->lbl_sub_ = b->sub_ + ".txt";
  tk::llamar({"label", Obj(b->lbl_sub_), "-text", "", "-font", F["small"], "-foreground", C["t2"], "-background",
              C["bg2"], "-anchor", "w"});
  tk::llamar({"pack", Obj(b->lbl_sub_), "-side", "left"});

  // A button of the bar; `lado` empty: created, not packed.
  const auto boton = [](const std::string& padre, std::string_view texto, const std::string& font, int padx, int pady,
                        std::string tip, std::function<void()> cmd, bool claro = false) {
    ui::Btn::Opciones o;
    o.command = std::move(cmd);
    o.font = font;
    o.padx = padx;
    o.pady = pady;
    o.tip = std::move(tip);
    if (claro) {
      o.bg = C["bg3"];
      o.hover = C["line"];
      o.fg = C["blanco"];
    }
    // Room for the keyboard's ring, in the bar's colour while the ring is elsewhere.
    o.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg2"]), "-highlightcolor", Obj(C["bg2"])};
    return ui::Btn::crear(padre, texto, std::move(o));
  };
  const auto pack = [](const std::shared_ptr<ui::Btn>& btn, std::string_view lado, std::vector<Obj> mas = {}) {
    std::vector<Obj> args = {"pack", Obj(btn->ruta()), "-side", Obj(lado)};
    args.insert(args.end(), mas.begin(), mas.end());
    tk::llamar(args);
  };

  b->cen_ = f2 + ".cen";
  frame(b->cen_);
  tk::llamar({"grid", Obj(b->cen_), "-row", 0, "-column", 1});
  // Taken once and copied into the button commands below, unlike the supervision, which is fetched
  // at each press.
  Reproductor* r = app_.reproductor();
  b->btn_prev_ = boton(b->cen_, app::ic("prev"), F["icon_l"], 12, 6, "Anterior (" + teclas::nombre(teclas::Que::anterior) + ")", [r] { r->siguiente(-1); });
  pack(b->btn_prev_, "left");
  // Left unpacked, as are "+10s" and "↺" further down: a new bar shows only previous, play, stop
  // and next. Code that packs them later has to give their place among those, since pack would
  // otherwise add them at the end.
  b->btn_atras_ = boton(b->cen_, "-10s", F["small_b"], 6, 6, "Retroceder 10 s", [this] { app_.supervision()->saltar(-10); });
  {
    // Built by hand because `boton` knows only the default colours and the light ones. The ring
    // options must match those in `boton`, or this button would change size or look different when
    // the keyboard reaches it.
    ui::Btn::Opciones o;
    o.command = [r] { r->play_pausa(); };
    o.font = F["icon_xl"];
    o.padx = 16;
    o.pady = 8;
    o.fg = C["sobre"];
    o.bg = C["rojo"];
    o.hover = C["rojo_h"];
    o.tip = "Reproducir / Pausa (" + teclas::nombre(teclas::Que::play_pausa) + ")";
    o.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg2"]), "-highlightcolor", Obj(C["bg2"])};
    b->btn_play_ = ui::Btn::crear(b->cen_, app::ic("play"), std::move(o));
    pack(b->btn_play_, "left", {"-padx", 8});
  }
  b->btn_adel_ = boton(b->cen_, "+10s", F["small_b"], 6, 6, "Adelantar 10 s", [this] { app_.supervision()->saltar(10); });
  b->btn_inicio_ = boton(b->cen_, "↺", F["small_b"], 8, 6, "Ver desde el inicio (" + teclas::nombre(teclas::Que::desde_inicio) + ")", [r] { r->desde_inicio(); });
  b->btn_stop_ = boton(b->cen_, app::ic("stop"), F["icon_l"], 12, 6, "Detener", [r] { r->detener(); });
  pack(b->btn_stop_, "left");
  b->btn_next_ = boton(b->cen_, app::ic("next"), F["icon_l"], 12, 6, "Siguiente (" + teclas::nombre(teclas::Que::siguiente) + ")", [r] { r->siguiente(1); });
  pack(b->btn_next_, "left");

  b->der_ = f2 + ".der";
  frame(b->der_);
  tk::llamar({"grid", Obj(b->der_), "-row", 0, "-column", 2, "-sticky", "e"});
  Superficie* s = app_.superficie();
  b->btn_full_ = boton(b->der_, app::ic("full"), F["icon_l"], 10, 6, "Pantalla completa (" + teclas::nombre(teclas::Que::pantalla_completa) + ")", [s] { s->toggle_fullscreen(); });
  // Packing to the right puts the first button outermost, so the screen order is the reverse of
  // the code: the heart, packed last, ends up leftmost and full screen at the right edge. Moving a
  // `pack` line moves the button.
  pack(b->btn_full_, "right");
  b->btn_mini_ = boton(b->der_, app::ic("mini"), F["icon"], 8, 6, "Mini reproductor con la máscara del skin (" + teclas::nombre(teclas::Que::mascara) + ")",
                      [s] { s->toggle_mascara(); });
  pack(b->btn_mini_, "right");
  b->btn_panel_ = boton(b->der_, app::ic("panel"), F["icon"], 8, 6, "Paneles (" + teclas::nombre(teclas::Que::paneles) + ")", [this] { app_.navegacion()->toggle_paneles(); });
  pack(b->btn_panel_, "right");
  b->btn_sub_ = boton(b->der_, "CC", F["small_b"], 8, 6, "Subtítulos", [this] { _menu_subtitulos(); }, true);
  pack(b->btn_sub_, "right", {"-padx", Obj::lista({2, 4})});
  b->btn_aud_ = boton(b->der_, "♫", F["small_b"], 8, 6, "Pista de Audio", [this] { _menu_audio(); }, true);
  pack(b->btn_aud_, "right", {"-padx", Obj::lista({2, 2})});
  b->btn_mas_ = boton(b->der_, app::ic("more"), F["icon_l"], 8, 6, "Más opciones: velocidad, captura", [s] { s->menu_mas(); });
  pack(b->btn_mas_, "right");
  // Not packed here, so the button is absent from a new bar. It can still serve as the quality
  // menu's anchor, as `_menu_calidad` only asks whether the object exists.
  b->btn_calidad_ = boton(b->der_, "Calidad", F["small_b"], 10, 6, "Elegir otra calidad de este canal",
                         [this] { _menu_calidad(); }, true);
  b->btn_aspecto_ = boton(b->der_, "Auto", F["small_b"], 10, 6, "Tipo de pantalla (" + teclas::nombre(teclas::Que::aspecto) + ")", [s] { s->menu_aspecto(); }, true);
  b->btn_tv_ = boton(b->der_, "📺 Al TV", F["small_b"], 10, 6,
                    "Enviar lo que estás viendo al TV (Kuvo abierto en el TV, mismo Wi-Fi)", [this] {
                      // What is playing is read at the press, not when the bar is built, so one
                      // button serves every title; with nothing loaded it only leaves a message.
                      if (app_.reproductor()->actual())
                        app_.envio_tv()->ventana_enviar_tv(app_.reproductor()->actual());
                      else
                        app_.estado("Elige primero un canal o un título para enviarlo al TV.");
                    }, true);
  pack(b->btn_tv_, "right", {"-padx", Obj::lista({2, 6})});
  pack(b->btn_aspecto_, "right", {"-padx", 6});
  b->lbl_vol_ = b->der_ + ".vol";
  tk::llamar({"label", Obj(b->lbl_vol_), "-text", "80%", "-font", F["small_b"], "-foreground", C["t2"], "-background",
              C["bg2"], "-width", 5});
  tk::llamar({"pack", Obj(b->lbl_vol_), "-side", "right"});
  ui::Slider::Opciones vo;
  vo.height = dp(24);
  vo.mas = {"-width", dp(110)};
  vo.command = [s](double v, bool final) { s->vol_cb(v, final); };
  b->vol_sl_ = ui::Slider::crear(b->der_, std::move(vo));
  tk::llamar({"pack", Obj(b->vol_sl_->ruta()), "-side", "right"});
  b->btn_mute_ = boton(b->der_, app::ic("vol"), F["icon"], 8, 6, "Silenciar (" + teclas::nombre(teclas::Que::mudo) + ")", [s] { s->toggle_mute(); });
  pack(b->btn_mute_, "right");
  b->btn_fav_ = boton(b->der_, app::ic("fav"), F["icon_l"], 8, 6, "Favorito", [this] { app_.memoria()->fav_actual(); });
  pack(b->btn_fav_, "right");
  // The right-hand group never gets less than it asks for: pack would squeeze its last button
  // to a sliver, so the title on the left gives way instead. Its needs change with the title's
  // buttons, and a squeezed group changes the size of its heart, so both report.
  const auto entero_der = [f2, der = b->der_](const tk::Evento&) {
    // The event may be handled when one of the two frames is already gone, and asking Tk about a
    // missing window is an error.
    if (!tk::existe(der) || !tk::existe(f2)) return;
    const int64_t pide = tk::llamar({"winfo", "reqwidth", Obj(der)}).entero();
    // Compared first because setting the minimum lays the grid out again, which can raise another
    // `<Configure>`. With the width unchanged nothing is written, and the chain ends there.
    if (tk::llamar({"grid", "columnconfigure", Obj(f2), 2, "-minsize"}).entero() != pide)
      tk::llamar({"grid", "columnconfigure", Obj(f2), 2, "-minsize", pide});
  };
  d.enlazar(b->der_, "<Configure>", entero_der);
  d.enlazar(b->btn_fav_->ruta(), "<Configure>", entero_der);

  // Initial state.
  const int vol = std::clamp(s->volumen(), 0, 100);
  b->vol_sl()->set(vol / 100.0);
  tk::llamar({Obj(b->lbl_vol()), "configure", "-text", std::to_string(vol) + "%"});
  b->seek()->habilitar(false);
  b->seek()->set(0.0);
  b->btn_aspecto()->set_texto(etiqueta_aspecto(s->aspecto()));

  // The heart is painted by the favourites, into whichever bar is on screen.
  app_.memoria()->conectar_corazon([this](std::string_view texto, std::string_view color) {
    if (BarraCtrl* bb = barra(); bb && bb->btn_fav() && bb->btn_fav()->vivo()) {
      bb->btn_fav()->set_texto(texto);
      bb->btn_fav()->set_colores({}, color);
    }
  });
  return b;
}

// ---------------------------------------------------------------------------------------------
// Signal variants

std::string Controles::_clave_canal(const ItemCatalogo& it) const {
  // Reading and storing a preference both build their key here, from the channel's name and not
  // its id. Changing how the key is made would leave the preferences already stored without a
  // match.
  return catalogo::clave_canal(it.nombre(), [](std::string_view n) { return cartelera::nombre_corto(n); });
}

std::map<std::string, std::string> Controles::_senales_pref() const {
  const auto v = app_.cfg()->get("senal_pref");
  return variantes::preferencias(v, app_.perfiles()->perfil_id());
}

void Controles::_preferir_senal(const ItemCatalogo& it, bool quitar) {
  const std::string k = variantes::clave_pref(app_.perfiles()->perfil_id(), _clave_canal(it));
  auto m = app_.cfg()->get("senal_pref");
  // Erasing by key from a JSON value that is not an object throws, so a missing or damaged setting
  // starts again as an empty object. Erasing a key that is not there does nothing.
  if (!m.is_object()) m = app::Json::object();
  if (quitar) m.erase(k);
  else m[k] = it.id();
  // `m` is a copy: the change counts only once it is set back, and the save comes after that.
  // Other profiles' entries travel along untouched, as `k` carries this profile's prefix.
  app_.cfg()->set("senal_pref", m);
  app_.guardar_config();
}

void Controles::poner_variantes(
    const std::vector<std::pair<std::shared_ptr<const ItemCatalogo>, columna::Variantes>>& vs) {
  vars_.poner_cola(vs);
}

// Looks up by record alone, so another record with the same id gives null here, while `senales_de`
// below would still find the group through the id.
columna::Variantes Controles::variantes_de(const ItemCatalogo* it) const { return vars_.de_registro(it).lista; }

std::vector<std::shared_ptr<const ItemCatalogo>> Controles::senales_de(const ItemCatalogo& it) const {
  return vars_.de_canal(it).items();
}

void Controles::poner_senales(const std::shared_ptr<const ItemCatalogo>& it,
                              const std::vector<std::shared_ptr<const ItemCatalogo>>& vs) {
  vars_.poner_senales(it, vs);
}

bool Controles::seguir_variante(const std::shared_ptr<const ItemCatalogo>& v, const ItemCatalogo& de) {
  return vars_.unir(v, de);
}

// Gives the next signal to try after the current one, or null when nothing is playing, it is not
// live, grouping is off, it has no group or no signal is left. With signals a, b and c, a playing
// and b failed 300 s ago, the answer is c. The caller does the opening.
std::shared_ptr<const ItemCatalogo> Controles::alternativa_variante() {
  const auto& it = app_.reproductor()->actual();
  if (!it || it->tipo() != TipoItem::vivo) return nullptr;
  const auto agrupar = app_.cfg()->get("agrupar_senales", true);
  // Only an explicit false turns the fallback off; a value of another type counts as on.
  if (agrupar.is_boolean() && !agrupar.get<bool>()) return nullptr;
  const variantes::Grupo g = vars_.de_registro(it.get());
  if (!g) return nullptr;
  std::vector<std::string> ids;
  for (const auto* v : *g.lista) ids.push_back(std::string(v->id()));
  // The list's address tells the round whether it is still the same group, which is why
  // `g.lista.get()` is passed and not the ids alone.
  const auto i = variantes::alternativa(ronda_vars_, g.lista.get(), ids, std::string(it->id()), app_.reproductor()->caidos(),
                                        plataforma::segundos_epoca());
  if (!i) return nullptr;
  const auto v = g.item(*i);
  // Stored under the new record with the same list object: once `v` is the current item, the next
  // call finds its group by record and goes on with the same round instead of trying the first
  // signals again.
  vars_.poner(v, g);
  return v;
}

// Switches to a signal chosen by the user without losing the place in the queue. The group is
// stored before playback starts, so whatever looks up `v` while it opens finds it.
void Controles::_poner(std::shared_ptr<const ItemCatalogo> v, const variantes::Grupo& g) {
  Reproductor& r = *app_.reproductor();
  // A copy, because the player is about to be handed this queue while it replaces its own state.
  // The index is saved too and put back at the end, since `v` may be a record that the queue does
  // not contain.
  const ColaItems cola = r.cola();
  const int idx = r.indice_cola();
  vars_.poner(v, g);
  _preferir_senal(*v);
  r.reproducir(v, &cola);
  r.fijar_indice_cola(idx);
}

void Controles::_menu_calidad() {
  // Held by value, like `g`: the row commands copy both, so the records stay alive while the menu
  // is open even if playback moves on or the store is cleared.
  const auto it = app_.reproductor()->actual();
  const variantes::Grupo g = it ? vars_.de_registro(it.get()) : variantes::Grupo{};
  const columna::Variantes& vs = g.lista;
  std::string pref;
  if (it) {
    const auto prefs = _senales_pref();
    if (auto p = prefs.find(_clave_canal(*it)); p != prefs.end()) pref = p->second;
  }
  std::vector<std::string> ids, tags;
  // `ids` and `tags` grow together, so position i means the same signal in both and in `g`.
  // Without a group both stay empty, and a stored preference still gets its separator and its
  // return row.
  if (vs)
    for (const auto* v : *vs) {
      ids.push_back(std::string(v->id()));
      tags.push_back(cartelera::calidad(v->nombre()));
    }
  std::vector<FilaPanel> filas;
  for (const auto& f : variantes::filas_calidad(ids, tags, it ? it->id() : std::string(), pref)) {
    FilaPanel p;
    p.t = f.separador ? std::string() : f.texto;  // an empty row is a separator
    p.on = f.marca;
    if (f.mejor) {
      p.cmd = [this, it, g] {
        // Erased first for the case where the best signal is already playing and nothing else
        // happens. Otherwise `_poner` opens the first signal of the list and stores it as the
        // preference, so the entry is erased again afterwards. From the third signal, for example,
        // the first one opens and no preference remains.
        _preferir_senal(*it, true);
        if (g.size() > 0 && (*g.lista)[0]->id() != it->id()) {
          _poner(g.item(0), g);
          _preferir_senal(*it, true);
        }
        app_.estado("Este canal vuelve a abrir con la mejor calidad.");
      };
    } else if (!f.separador) {
      // The index is copied because `f` refers to a row of a temporary list that is gone when the
      // user clicks.
      p.cmd = [this, g, i = f.indice] { _poner(g.item(i), g); };
    }
    filas.push_back(std::move(p));
  }
  BarraCtrl* b = barra();
  // The panel is placed by the button's path; an empty path is passed when there is no bar, so the
  // menu can be asked for from elsewhere too.
  app_.emergentes()->panel("Calidad", std::move(filas), b && b->btn_calidad() ? b->btn_calidad()->ruta() : std::string());
}

void Controles::_menu_subtitulos() {
  // Without a player there are no tracks to list, so no panel opens at all, not even an empty one.
  if (!app_.reproductor()->jugador()) return;
  BarraCtrl* b = barra();
  app_.emergentes()->panel("Subtítulos", app_.emergentes()->filas_subs(), b && b->btn_sub() ? b->btn_sub()->ruta() : std::string());
}

void Controles::_menu_audio() {
  if (!app_.reproductor()->jugador()) return;
  BarraCtrl* b = barra();
  // The rows are asked for at each opening and not kept, so a change of title needs no update
  // here.
  app_.emergentes()->panel("Audio", app_.emergentes()->filas_audio(), b && b->btn_aud() ? b->btn_aud()->ruta() : std::string());
}
