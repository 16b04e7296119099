/*
 * Gives the notices for the matches a user has marked, for the user's own team and once a day, and
 * keeps them going while the program is closed. Marks live in the "recordatorios" setting; a
 * change to them calls `despertar`, which sets the next tick again. `_recordar_tic` tries the team
 * notices first, then stores the flags of the marks that are due and shows those as a band over
 * the playing video or as a toast in the corner. `dejar_avisos` hands every living profile's marks
 * to system timers at the close, and `borrar_avisos_cerrado` takes those timers away again. Both
 * do the slow part off the calling thread, so they work on copies or on a weak life token.
 */
#include "perfiles/ventana/recordatorios.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/ventana/pagina_guia.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "imagen/imagen.h"
#include "inicio/ventana/inicio.h"
#include "perfiles/perfiles.h"
#include "perfiles/recordatorios.h"
#include "plataforma/archivos.h"
#include "plataforma/hilo_suelto.h"
#include "plataforma/reloj.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_ajenas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "sistema/aviso.h"
#include "sistema/tareas.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using tk::Obj;
using Json = nlohmann::ordered_json;

namespace {

// Milliseconds, while `ESPERA_MAX_S` is in seconds; `_armar_tic` divides this by 1000 before it
// compares the two.
constexpr int TIC_MS = 30000;
constexpr int PRIMER_TIC_MS = 20000;
// The longest sleep between ticks while a mark waits: a server-corrected clock may move meanwhile.
constexpr double ESPERA_MAX_S = 600;
constexpr std::size_t MAX_TOASTS = 3;
// Left in the notice folder by a close whose timers were not all made.
constexpr const char* SIN_PROGRAMAR = "sin_programar";
const std::string SIN_CERRADO = "Los recordatorios solo sonarán con Kuvo abierto: no se pudieron dejar programados.";

// Year first and zero-padded: 7 March 2025 gives "2025-03-07", ten characters, well inside the
// buffer. `_aviso_diario` stores this text as the day of its last notice.
std::string iso(std::chrono::year_month_day d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return b;
}

// Handed to `proximo`, `tic` and `planificar`, so that the live ticks and the timers left at the
// close place a match at the same instant.
double a_ts_chile(std::chrono::local_seconds t) { return hora_chile::a_ts(hora_chile::FechaHora(t)); }

// Any number but 0 counts as on. A stored text, null or list reads as off, even for a setting
// whose default is on, because the default stands in for a missing key and not for a wrong type.
bool verdadero(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return false;
}

// "A - B | canal 5" gives "A - B". Without a bar the whole text is kept, since `find` then returns
// npos and `substr` takes everything; a text with nothing but blanks before the bar gives "".
std::string hasta_barra(const std::string& s) {
  std::string r = s.substr(0, s.find('|'));
  const auto a = r.find_first_not_of(" \t"), b = r.find_last_not_of(" \t");
  return a == std::string::npos ? "" : r.substr(a, b - a + 1);
}

}  // namespace

// This first timer is set whether or not anything is marked. Until it fires `despertar` does
// nothing, so a profile or theme change during the start cannot move or cancel it.
Recordatorios::Recordatorios(App& app) : app_(app) {
  tic_ = dueno_.despues(PRIMER_TIC_MS, [this] { _recordar_tic(); });
  // Another profile's marks, or another theme's team: the next tick is set anew.
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { despertar(); });
  app.eventos().tema_cambiado.escuchar([this] { despertar(); });
  // The own team's notices follow the team.
  app.eventos().equipo_propio_cambiado.escuchar([this] { despertar(); });
}

Recordatorios::~Recordatorios() = default;

// --- marks

std::string Recordatorios::rec_clave(std::chrono::year_month_day dia, const std::string& hora, const std::string& ev) {
  return recordatorios::rec_clave(dia, hora, ev);
}

// Entries that are not objects with a text "k" are passed over; without those checks
// `get<std::string>` would throw on a damaged setting.
bool Recordatorios::rec_activo(const std::string& k) const {
  const Json l = app_.cfg()->get("recordatorios", Json::array());
  if (!l.is_array()) return false;
  return std::any_of(l.begin(), l.end(), [&](const Json& r) {
    return r.is_object() && r.contains("k") && r["k"].is_string() && r["k"].get<std::string>() == k;
  });
}

bool Recordatorios::rec_alternar(const std::string& k, const std::string& ev) {
  Json vieja = app_.cfg()->get("recordatorios", Json::array());
  // A setting that is not a list is taken as empty, and the write below then replaces it with a
  // proper list.
  if (!vieja.is_array()) vieja = Json::array();
  Json nueva = Json::array();
  for (const auto& r : vieja)
    if (!(r.is_object() && r.contains("k") && r["k"].is_string() && r["k"].get<std::string>() == k)) nueva.push_back(r);
  // Whether the mark existed is read from the sizes. With three marks and `k` among them, two are
  // left, so this was a removal; with `k` absent, three are left and the new mark is added as the
  // fourth. Duplicates of `k` go together.
  const bool marcado = nueva.size() == vieja.size();
  // A new entry holds just the key and the name, none of the flags that the tick stores, so a mark
  // taken off and set again starts afresh.
  if (marcado) nueva.push_back(Json{{"k", k}, {"ev", ev}});
  app_.cfg()->set("recordatorios", std::move(nueva));
  app_.guardar_config();
  app_.estado(marcado ? "Te aviso 10 min antes y al empezar · " + ev : std::string("Recordatorio quitado"));
  // `_sin_gestor` may have found no timer manager while nothing was marked and kept quiet; the
  // first mark is when that starts to matter.
  if (marcado && sin_gestor_) _decir_una_vez();
  // Comes after the list is stored, because `_armar_tic` reads the marks back from the settings.
  despertar();
  return marcado;
}

// Before the first tick there is nothing to set anew: that tick is still pending and will read the
// settings as they are by then.
void Recordatorios::despertar() {
  if (tic_hecho_) _armar_tic();
}

// Both parts are needed: the names find the team's matches, the club's name goes into the notice.
// The two notices test the same conditions before they do anything.
bool Recordatorios::_avisos_de_equipo() const {
  const auto eq = relevancia::mi_equipo(app_.tema(), app_.cfg()->get("stats_fav", Json::object()).value("nombre", ""));
  return !eq.nombres.empty() && eq.club && !eq.club->empty();
}

// The own-team and daily notices follow today's matches and the hour: while a team is known
// they keep the 30 s tick. Otherwise the tick sleeps until a mark's next notice or drop, and
// with nothing marked no timer waits at all.
void Recordatorios::_armar_tic() {
  // One timer at most waits at a time; the previous one goes first, also when this call ends
  // without setting another.
  tic_.cancelar();
  double espera = _avisos_de_equipo() ? TIC_MS / 1000.0 : ESPERA_MAX_S;
  const auto proximo = recordatorios::proximo(app_.cfg()->get("recordatorios", Json::array()), a_ts_chile);
  // Equality with the constant means that no team is known, since the other value is 30. The
  // comparison is exact because the same constant was assigned just above.
  if (!proximo && espera == ESPERA_MAX_S) return;
  // An instant already past gives 0 and so a tick at once. With no team, a notice due in 95 s
  // waits 95 s and one due in two hours waits 600 s, to be measured again then; with a team both
  // wait 30 s.
  if (proximo) espera = std::min(espera, std::max(0.0, *proximo - hora_chile::ahora_ts()));
  // Rounded up, so that the tick does not come a moment before its instant.
  tic_ = dueno_.despues(static_cast<int>(std::ceil(espera * 1000)) + 1, [this] { _recordar_tic(); });
}

// --- the tick and its notices

void Recordatorios::_recordar_tic() {
  // From here on `despertar` may set the timer.
  tic_hecho_ = true;
  // Armed first, so that nothing failing later in the tick stops it.
  tic_ = dueno_.despues(TIC_MS, [this] { _recordar_tic(); });
  // Each team notice has its own catch, so a failure in one stops neither the other nor the marked
  // matches below.
  try {
    _aviso_equipo();
  } catch (...) {
    app_.log_exc();
  }
  try {
    _aviso_diario();
  } catch (...) {
    app_.log_exc_lim("aviso_diario");
  }
  const Json lista = app_.cfg()->get("recordatorios", Json::array());
  if (!lista.is_array() || lista.empty()) {
    // Replaces the provisional 30 s timer set above; with no marks and no team this leaves none
    // waiting.
    _armar_tic();
    return;
  }
  // Works on a copy of the marks and returns the new list, whether it changed, and the notices due
  // now.
  auto r = recordatorios::tic(lista, hora_chile::ahora_ts(), a_ts_chile);
  // The flags are stored before the notices, so a notice that fails is not given again.
  if (r.cambio) {
    app_.cfg()->set("recordatorios", std::move(r.lista));
    app_.guardar_config();
  }
  // Must follow the storing: the next instant is worked out from the saved flags, and with the old
  // ones a notice just handled would count as still due.
  _armar_tic();
  for (const auto& a : r.avisos) _avisar_partido(a.ev, a.hora, a.faltan, a.clave);
}

void Recordatorios::_avisar_partido(const std::string& ev, const std::string& hora, int faltan,
                                    const std::string& clave) {
  // `faltan` is in minutes and 0 means the start: 10 gives "En 10 min: A - B", 0 gives "Empieza A
  // - B".
  const std::string titulo = faltan ? "En " + std::to_string(faltan) + " min: " + ev : "Empieza " + ev;
  tk::llamar_si_vive({"bell"});  // A display without a bell: the notice itself still shows.
  const bool activa = _app_activa();
  if (!activa) _parpadear_barra();
  bool video_visible = false;
  try {
    // An interface that is not there or not yet built gives an empty path, which counts as a
    // hidden picture.
    const std::string v = app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : "";
    video_visible = !v.empty() && tk::existe(v) && tk::llamar({"winfo", "ismapped", v}).booleano();
  } catch (const tk::Error&) {
    // The picture went with a rebuild: it counts as hidden.
  }
  // The guide opens on the match, its channels unfolded, as the reminders window opens it.
  auto accion = [this, clave] {
    _traer();
    abrir_evento_guia(clave);
  };
  // The band is drawn over the picture, so it is chosen when the user is in the program, the
  // picture is on screen and something is playing. If one of the three is missing, the notice is a
  // toast, which also shows over other programs.
  if (activa && video_visible && app_.reproductor()->reproduciendo()) {
    OpcionesBanda o;
    o.img = _logo();
    app_.senal()->banda(titulo, hora + " · haz clic aquí para ver los canales", 12, false, accion, std::move(o));
    return;
  }
  _toast(titulo, "Hoy " + hora + (faltan == 0 ? " · ya empieza" : ""), "Ver canales", accion);
}

namespace {

// The taskbar's flag on the main window, set or taken away.
void atencion_principal(bool si) {
  try {
    // `winfo id` answers with a text such as "0x2a00007", and base 0 lets `stoul` read the prefix.
    // On X11 Tk puts a toplevel inside a wrapper window, and the window manager deals with that
    // one, hence the parent's id.
    const unsigned long id = std::stoul(tk::llamar({"winfo", "id", "."}).str(), nullptr, 0);
    plataforma::pedir_atencion(plataforma::padre_x(id), si);
  } catch (const std::exception&) {
    // No X window id to mark: the notice itself still shows.
  }
}

}  // namespace

void Recordatorios::_parpadear_barra() { atencion_principal(true); }

void Recordatorios::_traer() {
  // Taken away outside the `try`, so the flag goes even when the window cannot be raised.
  atencion_principal(false);
  try {
    if (tk::llamar({"wm", "state", "."}).str() == "iconic") tk::llamar({"wm", "deiconify", "."});
    tk::llamar({"raise", "."});
    // `-force` takes the keyboard even when another program holds it; a plain `focus` would wait
    // until this one had it again.
    tk::llamar({"focus", "-force", "."});
  } catch (const tk::Error&) {
    // A window manager that refuses: the notice still shows over the desktop.
  }
}

void Recordatorios::_abrir_guia_hoy(bool traer) {
  if (traer) _traer();
  app_.guia()->abrir_dia(hora_chile::hoy());
}

std::shared_ptr<tk::Foto> Recordatorios::_logo() {
  // Read from disk once and then shared by the notices. A failed read leaves the pointer empty, so
  // the next notice tries again.
  if (logo_) return logo_;
  try {
    auto img = imagen::leer(app::LOGO_ICONO);
    img = imagen::reducir_para_caber(img, 46, 46);
    logo_ = tk::Foto::desde_rgba(img.ancho(), img.alto(), img.datos());
  } catch (const std::exception&) {
    // No logo file: the notices show without it.
  }
  return logo_;
}

// --- own team and the daily notice

namespace {

std::vector<relevancia::EntradaAviso> entradas_aviso(const std::vector<deportes::EntradaGuia>& l) {
  std::vector<relevancia::EntradaAviso> r;
  // The state is fixed at `ninguno`, so the choice of a notice rests on the hour, the names, the
  // sport and the competition, not on whether a match is under way.
  for (const auto& e : l) r.push_back({e.evento, e.hora, relevancia::Estado::ninguno, e.deporte, e.competencia});
  return r;
}

}  // namespace

// Today's matches as the notices read them; none while they are not known.
std::vector<relevancia::EntradaAviso> Recordatorios::_entradas_hoy() {
  // A guide still missing and a failure both end as an empty list. The callers then return before
  // they record anything, so a later tick can try again.
  std::shared_ptr<const std::vector<deportes::EntradaGuia>> guia;
  try {
    guia = app_.inicio()->entradas_guia(hora_chile::hoy());
  } catch (...) {
    app_.log_exc_lim("entradas_hoy");
    return {};
  }
  return guia ? entradas_aviso(*guia) : std::vector<relevancia::EntradaAviso>{};
}

void Recordatorios::_aviso_equipo() {
  const auto eq = relevancia::mi_equipo(app_.tema(), app_.cfg()->get("stats_fav", Json::object()).value("nombre", ""));
  // The order matters: the club is tested before it is dereferenced, and the home page before
  // `_entradas_hoy` uses it.
  if (eq.nombres.empty() || !eq.club || eq.club->empty() || !app_.sesion()->conectado() || !app_.inicio()) return;
  const auto entradas = _entradas_hoy();
  if (entradas.empty()) return;
  const int ahora_min = hora_chile::minutos();
  // A null result means that nothing is due. The list stays in a local variable because `e` is
  // read until the end of the method.
  const auto* e = relevancia::aviso_equipo(entradas, eq.nombres, ahora_min, equipo_avisados_);
  if (!e) return;
  // Recorded before the band is shown, so the next tick 30 s later does not repeat it. The set is
  // in memory and is not written to the settings here.
  equipo_avisados_.insert(relevancia::clave_aviso(*e));
  const int m = recordatorios::min_hora(e->hora);
  // Minutes until the start: a match at 21:30 (1290) seen at 21:00 (1260) gives 30. An hour that
  // yields a negative number is counted as minute 0.
  const int falta = (m < 0 ? 0 : m) - ahora_min;
  OpcionesBanda o;
  o.img = _logo();
  o.deslizar = true;
  app_.senal()->banda(relevancia::titulo_aviso(*eq.club, falta),
                     hasta_barra(e->evento) + " · " + e->hora + " · clic para ver los canales", 20, false,
                     [this] { _abrir_guia_hoy(false); }, std::move(o));
}

void Recordatorios::_aviso_diario() {
  const auto eq = relevancia::mi_equipo(app_.tema(), app_.cfg()->get("stats_fav", Json::object()).value("nombre", ""));
  if (eq.nombres.empty() || !eq.club || eq.club->empty() || !app_.sesion()->conectado() || !app_.inicio()) return;
  const std::string hoy = iso(hora_chile::hoy());
  const Json ult = app_.cfg()->get("aviso_diario_ultimo", "");
  // A last date that is not text is passed as "", the same as no notice yet. The hour given is the
  // hour of the day in Chile.
  if (!relevancia::debe_avisar_diario(hoy, ult.is_string() ? ult.get<std::string>() : "",
                                      verdadero(app_.cfg()->get("aviso_diario", false)), true,
                                      static_cast<int>(hora_chile::hora().hours().count())))
    return;
  const auto entradas = _entradas_hoy();
  // Returning before the date is stored keeps the day open: matches that load later, or a choice
  // that finds nothing yet, are looked at again on the next tick.
  if (entradas.empty()) return;
  const auto* e = relevancia::aviso_diario_elegir(entradas, eq.nombres, hora_chile::minutos());
  if (!e) return;
  // Stored before the toast, so a toast that fails is not tried again every 30 s for the rest of
  // the day.
  app_.cfg()->set("aviso_diario_ultimo", hoy);
  app_.guardar_config();
  _toast(relevancia::texto_aviso_diario(*eq.club, e->hora), hasta_barra(e->evento), "Ver canales",
         [this] { _abrir_guia_hoy(false); }, 25, "🔔 AVISO DIARIO");
}

void Recordatorios::_alternar_aviso_diario() {
  const auto eq = relevancia::mi_equipo(app_.tema(), app_.cfg()->get("stats_fav", Json::object()).value("nombre", ""));
  const bool on = verdadero(app_.cfg()->get("aviso_diario", false));
  // The club is required just to turn the notice on. Turning it off works without one, so a user
  // who dropped the team is not left with a switch that cannot be moved.
  if ((!eq.club || eq.club->empty()) && !on) {
    app_.estado("Primero elige tu equipo (★ en Estadísticas) o un tema de club.");
    return;
  }
  app_.cfg()->set("aviso_diario", !on);
  app_.guardar_config();
  app_.estado(!on ? "Te avisaré una vez al día si juega tu equipo." : "Aviso diario apagado.");
}

// --- toasts

std::string Recordatorios::_toast(const std::string& titulo, const std::string& sub, const std::string& boton,
                                  std::function<void()> accion, int seg, const std::string& etiqueta) {
  std::erase_if(toasts_, [](const std::string& w) { return !tk::existe(w); });
  // Room is made before the new toast is created: with three on screen the oldest goes, and the
  // new one makes three again. The path leaves the list before its window is destroyed, so the
  // loop advances even if that call fails.
  while (toasts_.size() >= MAX_TOASTS) {
    const std::string viejo = toasts_.front();
    toasts_.erase(toasts_.begin());
    tk::llamar_si_vive({"destroy", Obj(viejo)});
  }
  // The counter never gives a path twice. The closing timer and the bindings know a toast by its
  // path, so a late timer cannot close a newer one.
  const std::string w = ".toast" + std::to_string(++n_toast_);
  // No keyboard contract: a notice in the corner asks for no keyboard; it leaves it where the
  // user is and goes by itself, or by a click on its buttons.
  tk::llamar({"toplevel", Obj(w), "-bg", Obj(app::C["rojo"])});
  toasts_.push_back(w);
  // Undone by `volver_a_incluir` when the window is destroyed; the two calls must stay paired.
  app_.emergentes()->dejar_fuera(w);
  // The window manager neither frames nor places such a window, so `_toast_colocar` has to give it
  // a position.
  tk::llamar({"wm", "overrideredirect", Obj(w), 1});
  tk::llamar({"wm", "attributes", Obj(w), "-topmost", 1});
  const std::string caja = w + ".c", fila = caja + ".f", tx = fila + ".tx";
  const std::string bg2 = app::C["bg2"];
  tk::llamar({"frame", Obj(caja), "-bg", Obj(bg2), "-padx", 16, "-pady", 14});
  // The red of the toplevel shows through this padding: a stripe of 5 pixels at the left and a
  // line of 1 on the other sides.
  tk::llamar({"pack", Obj(caja), "-padx", tk::llamar({"list", 5, 1}), "-pady", 1, "-fill", "both", "-expand", 1});
  tk::llamar({"frame", Obj(fila), "-bg", Obj(bg2)});
  tk::llamar({"pack", Obj(fila), "-fill", "x"});
  if (auto logo = _logo()) {
    tk::llamar({"label", Obj(fila + ".logo"), "-image", Obj(logo->nombre()), "-bg", Obj(bg2), "-bd", 0});
    tk::llamar({"pack", Obj(fila + ".logo"), "-side", "left", "-anchor", "n", "-padx", tk::llamar({"list", 0, 12})});
  }
  tk::llamar({"frame", Obj(tx), "-bg", Obj(bg2)});
  tk::llamar({"pack", Obj(tx), "-side", "left", "-fill", "x", "-expand", 1});
  // One width for both texts: the title is cut to it and the line below wraps at it.
  const double ancho = app::dpp(340);
  tk::llamar({"label", Obj(tx + ".e"), "-text", Obj(etiqueta), "-font", Obj(app::F["small_b"]), "-fg",
              Obj(app::C["rojo_h"]), "-bg", Obj(bg2)});
  tk::llamar({"label", Obj(tx + ".t"), "-text", Obj(app::recortar(titulo, app::F["bold"], ancho)), "-font",
              Obj(app::F["bold"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(bg2)});
  // The line under the title is a sentence of its own: it wraps rather than lose its end.
  tk::llamar({"label", Obj(tx + ".s"), "-text", Obj(sub), "-font", Obj(app::F["small"]), "-fg", Obj(app::C["t2"]),
              "-bg", Obj(bg2), "-wraplength", ancho, "-justify", "left"});
  for (const char* s : {".e", ".t", ".s"}) tk::llamar({"pack", Obj(tx + s), "-anchor", "w"});
  // Reached from the cross, the buttons and the timer, in any order, so it checks that the window
  // is still there. It holds the path and no pointer.
  auto cerrar = [w] {
    if (tk::existe(w)) tk::llamar_si_vive({"destroy", Obj(w)});
  };
  auto x = ui::Equis::crear(fila, {"-text", "✕", "-font", Obj(app::F["bold"]), "-fg", Obj(app::C["t2"]), "-bg",
                                   Obj(bg2), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(x->ruta()), "-side", "right", "-anchor", "n", "-padx", tk::llamar({"list", 12, 0})});
  dueno_.enlazar(x->ruta(), "<Button-1>", [cerrar](const tk::Evento&) { cerrar(); });
  const std::string bts = caja + ".b";
  tk::llamar({"frame", Obj(bts), "-bg", Obj(bg2)});
  tk::llamar({"pack", Obj(bts), "-fill", "x", "-pady", tk::llamar({"list", 12, 0})});
  ui::Btn::Opciones o;
  o.bg = app::C["rojo"];
  o.hover = app::C["rojo_h"];
  o.fg = app::C["sobre"];
  o.font = app::F["bold"];
  // The toast closes first, so it is gone before the action opens the guide, and stays gone if the
  // action fails.
  o.command = [cerrar, accion = std::move(accion)] {
    cerrar();
    if (accion) accion();
  };
  auto b = ui::Btn::crear(bts, boton, o);
  tk::llamar({"pack", Obj(b->ruta()), "-side", "right"});
  // The tag's text decides the second button: a toast tagged "🔔 AVISO DIARIO" gets just the main
  // one. Changing the tag's wording means changing it here too.
  if (etiqueta == "🔔 RECORDATORIO") {
    ui::Btn::Opciones o2;
    o2.bg = app::C["bg3"];
    o2.hover = app::C["line"];
    o2.fg = app::C["blanco"];
    o2.font = app::F["bold"];
    o2.command = cerrar;
    auto t = ui::Btn::crear(bts, "Más tarde", o2);
    tk::llamar({"pack", Obj(t->ruta()), "-side", "right", "-padx", tk::llamar({"list", 0, 8})});
  }
  tk::actualizar(true);
  // A binding on a toplevel also receives the events of the widgets inside it, so the test on
  // `e.W` keeps the label and button removals from counting as the toast's end. The others are
  // placed again once Tk is idle, when this window is really gone, and so close the gap.
  dueno_.enlazar(w, "<Destroy>", [this, w](const tk::Evento& e) {
    if (e.W != w) return;
    try {
      app_.emergentes()->volver_a_incluir(w);
      dueno_.en_reposo([this] { _toast_colocar(); });
    } catch (const std::exception&) {
      // The notice went before it could be placed.
    }
  });
  _toast_colocar();
  // Not cancelled when the user closes the toast earlier; `cerrar` then finds no window and does
  // nothing.
  dueno_.despues(seg * 1000, cerrar);
  return w;
}

void Recordatorios::_toast_colocar() {
  std::erase_if(toasts_, [](const std::string& w) { return !tk::existe(w); });
  const app::Area a = app_.emergentes()->area_app();
  // Stacks upwards from the bottom right corner, newest lowest. With the area ending at 1000 and
  // heights of 100 and 90, the newest lands at 1000 - 18 - 100 = 882 and the older one at 882 - 8
  // - 90 = 784.
  int y = a.y2 - 18;
  for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it) {
    try {
      // The requested size is right only after Tk has laid out the contents; before that a new
      // window reports 1 by 1.
      tk::actualizar(true);
      const int w = tk::llamar({"winfo", "reqwidth", Obj(*it)}).entero();
      const int h = tk::llamar({"winfo", "reqheight", Obj(*it)}).entero();
      y -= h;
      // The plus sign is always written, so a negative position gives "+-20", which Tk reads as 20
      // pixels beyond the left or top edge.
      tk::llamar({"wm", "geometry", Obj(*it), "+" + std::to_string(a.x2 - w - 18) + "+" + std::to_string(y)});
      y -= 8;
    } catch (const tk::Error&) {
      // That notice went meanwhile: the others are still stacked.
    }
  }
}

bool Recordatorios::_app_activa() const {
  const auto estado = tk::llamar_si_vive({"wm", "state", "."});
  if (!estado || estado->str() == "iconic") return false;
  // Tk answers with an empty text when no window of this program has the keyboard, so a dialog of
  // its own counts as active just like the main window.
  const auto foco = tk::llamar_si_vive({"focus", "-displayof", "."});
  return foco && !foco->str().empty();
}

// --- the reminders window

void Recordatorios::ventana_recordatorios() {
  auto& em = *app_.emergentes();
  // The path below is fixed and Tk refuses to create a window that already exists, so an earlier
  // opening has to go first.
  em.cerrar_emergente("recordatorios");
  const std::string w = ".recordatorios";
  tk::llamar({"toplevel", Obj(w), "-bg", Obj(app::C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(app::C["line"])});
  em.emergente()["recordatorios"] = w;
  tk::llamar({"wm", "overrideredirect", Obj(w), 1});
  tk::llamar({"wm", "transient", Obj(w), "."});
  tk::llamar({"wm", "attributes", Obj(w), "-topmost", 1});
  auto armar = std::make_shared<std::function<void()>>();
  // The function refers to itself through a weak pointer. A strong one captured inside it would
  // keep it alive for ever.
  std::weak_ptr<std::function<void()>> armar_debil = armar;
  *armar = [this, w, armar_debil] {
    // A rebuild uses the same widget names again, so the old widgets must be gone before the new
    // ones are made.
    tk::destruir_hijos(w);
    const std::string cab = w + ".cab";
    tk::llamar({"frame", Obj(cab), "-bg", Obj(app::C["bg3"]), "-height", app::dp(40)});
    tk::llamar({"pack", Obj(cab), "-fill", "x"});
    // Without this the bar would shrink to its label and ignore the height asked for.
    tk::llamar({"pack", "propagate", Obj(cab), 0});
    tk::llamar({"label", Obj(cab + ".t"), "-text", "RECORDATORIOS DE PARTIDOS", "-font", Obj(app::F["bold"]), "-fg",
                Obj(app::C["blanco"]), "-bg", Obj(app::C["bg3"])});
    tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
    auto x = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(app::F["bold"]), "-fg", Obj(app::C["t2"]), "-bg",
                                    Obj(app::C["bg3"]), "-cursor", "hand2"});
    tk::llamar({"pack", Obj(x->ruta()), "-side", "right", "-padx", 12});
    dueno_.enlazar(x->ruta(), "<Button-1>", [w](const tk::Evento&) {
      if (tk::existe(w)) tk::llamar({"destroy", Obj(w)});
    });
    Json l = app_.cfg()->get("recordatorios", Json::array());
    std::vector<std::string> claves;
    if (l.is_array())
      for (const auto& r : l) claves.push_back(r.is_object() && r.contains("k") && r["k"].is_string() ? r["k"].get<std::string>() : "");
    // Rows follow the text of the keys, so they do not depend on the order in which the matches
    // were marked.
    std::sort(claves.begin(), claves.end());
    if (claves.empty()) {
      tk::llamar({"label", Obj(w + ".vacio"), "-text",
                  "No tienes partidos marcados.\nToca 🔔 Recordarme en el Inicio o en la Guía y te aviso\n10 minutos "
                  "antes y cuando empiece.",
                  "-font", Obj(app::F["ui"]), "-fg", Obj(app::C["t2"]), "-bg", Obj(app::C["bg2"]), "-justify", "center"});
      tk::llamar({"pack", Obj(w + ".vacio"), "-padx", 30, "-pady", 26});
    }
    const auto hoy = hora_chile::hoy();
    // Goes through a count of days so that the month rolls over: 31 January gives 1 February,
    // where adding 1 to the day field would give an invalid date.
    const std::chrono::year_month_day manana{std::chrono::local_days{hoy} + std::chrono::days{1}};
    int i = 0;
    for (const auto& k : claves) {
      const auto c = recordatorios::partir(k);
      // A key that cannot be taken apart gets no row and uses up no row number.
      if (!c) continue;
      char dm[8];
      // Day first: 7 March gives "07-03", five characters and the final zero in a buffer of eight.
      std::snprintf(dm, sizeof dm, "%02u-%02u", static_cast<unsigned>(c->dia.day()), static_cast<unsigned>(c->dia.month()));
      const std::string dia = c->dia == hoy ? "Hoy" : c->dia == manana ? "Mañana" : dm;
      const std::string f = w + ".f" + std::to_string(i++), bg3 = app::C["bg3"];
      tk::llamar({"frame", Obj(f), "-bg", Obj(bg3), "-padx", 14, "-pady", 10});
      tk::llamar({"pack", Obj(f), "-fill", "x", "-padx", 16, "-pady", tk::llamar({"list", 10, 0})});
      tk::llamar({"label", Obj(f + ".i"), "-text", "🔔", "-font", Obj(app::F["bold"]), "-fg", Obj(app::C["rojo_h"]),
                  "-bg", Obj(bg3)});
      tk::llamar({"pack", Obj(f + ".i"), "-side", "left", "-padx", tk::llamar({"list", 0, 10})});
      ui::Btn::Opciones o;
      o.bg = app::C["bg2"];
      o.hover = app::C["line"];
      o.fg = app::C["blanco"];
      o.font = app::F["small_b"];
      // Key and name are copied, since the loop's variables are gone by the time of the click. The
      // row exists because the key is marked, so the toggle removes it, and the rebuild then reads
      // the shortened list.
      o.command = [this, k, ev = c->ev, armar_debil] {
        rec_alternar(k, ev);
        if (auto a = armar_debil.lock()) (*a)();
      };
      auto b = ui::Btn::crear(f, "Quitar", o);
      tk::llamar({"pack", Obj(b->ruta()), "-side", "right"});
      tk::llamar({"frame", Obj(f + ".tx"), "-bg", Obj(bg3)});
      tk::llamar({"pack", Obj(f + ".tx"), "-side", "left", "-fill", "x", "-expand", 1});
      tk::llamar({"label", Obj(f + ".tx.e"), "-text", Obj(app::recortar(c->ev, app::F["bold"], app::dp(380))), "-font",
                  Obj(app::F["bold"]), "-fg", Obj(app::C["blanco"]), "-bg", Obj(bg3), "-anchor", "w"});
      tk::llamar({"label", Obj(f + ".tx.d"), "-text", Obj(dia + " · " + c->hora), "-font", Obj(app::F["small"]), "-fg",
                  Obj(app::C["t2"]), "-bg", Obj(bg3), "-anchor", "w"});
      tk::llamar({"pack", Obj(f + ".tx.e"), "-anchor", "w"});
      tk::llamar({"pack", Obj(f + ".tx.d"), "-anchor", "w"});
    }
    tk::llamar({"frame", Obj(w + ".pie"), "-bg", Obj(app::C["bg2"]), "-height", 16});
    tk::llamar({"pack", Obj(w + ".pie"), "-fill", "x"});
    tk::actualizar(true);
    // Measured after the layout is brought up to date; long rows may widen the window, but it does
    // not get narrower than 520 scaled units.
    const int ancho = std::max(tk::llamar({"winfo", "reqwidth", Obj(w)}).entero(), app::dp(520));
    app_.emergentes()->centrar_en_app(w, ancho, tk::llamar({"winfo", "reqheight", Obj(w)}).entero());
  };
  (*armar)();
  // The window's rebuilds live as long as the window.
  dueno_.enlazar(w, "<Destroy>", [armar, w](const tk::Evento& e) mutable {
    // The binding holds the last strong reference once this method returns. The test is vital:
    // each rebuild destroys children whose events arrive here too, and without it the first
    // "Quitar" would free the function and later ones would redraw nothing.
    if (e.W == w) armar.reset();
  });
  em.traer(w);
  em.contrato_teclado(w, {.cancelar = [w] {
                            if (tk::existe(w)) tk::llamar({"destroy", Obj(w)});
                          }});
}

// --- closed-program reminders

std::optional<plataforma::HiloSuelto> Recordatorios::dejar_avisos() {
  std::vector<Json> listas;
  try {
    // `nullopt` tells the caller that there is no work to wait for. The settings are read here,
    // before the thread starts, and the thread gets its own copy of the lists.
    if (sin_tareas_ || !verdadero(app_.cfg()->get("aviso_cerrado", true))) return std::nullopt;
    const Json& doc = app_.cfg()->doc();
    // Only the boxes of profiles that still exist: a removed profile's marks are dropped.
    std::set<std::string> vivos = {"_"};
    // A profile without an id adds nothing; the box "_" is kept whatever the list of profiles
    // says.
    for (const auto& p : perfiles::leer(app_.cfg()->get("perfiles", Json::array())))
      if (!p.id.empty()) vivos.insert(p.id);
    // Goes over every profile's box and not just the one in use, so marks made under another
    // profile are programmed too.
    if (auto it = doc.find("por_perfil"); it != doc.end() && it->is_object())
      for (const auto& [id, caja] : it->items())
        if (caja.is_object() && vivos.contains(id)) listas.push_back(caja.value("recordatorios", Json::array()));
    // True for no boxes as well as for boxes that are all empty, so a close without marks starts
    // no thread.
    if (std::all_of(listas.begin(), listas.end(), [](const Json& l) { return !l.is_array() || l.empty(); }))
      return std::nullopt;
  } catch (...) {
    app_.log_exc_lim("avisos_cerrado");
    return std::nullopt;
  }
  tareas::Ejecutor* ej = &tareas::ejecutor_del_sistema();
  std::vector<std::string> entorno;
  // A program started by a systemd user timer does not inherit this session's environment, and it
  // needs these two to reach the X display. Unset or empty ones are left out.
  for (const char* v : {"DISPLAY", "XAUTHORITY"})
    if (const char* x = std::getenv(v); x && *x) entorno.push_back(std::string(v) + "=" + x);
  App* app = &app_;
  // Bounded so that the close waits for it whole.
  const auto plazo = std::chrono::steady_clock::now() + ESPERA_CIERRE - std::chrono::milliseconds(300);
  return plataforma::HiloSuelto::lanzar([listas = std::move(listas), ej, entorno, app, plazo] {
    try {
      // Worked out inside the thread from the copied lists; marks with nothing left to announce
      // can still give an empty plan, and then nothing is created.
      const auto plan = tareas::planificar(listas, hora_chile::hoy(), a_ts_chile, hora_chile::ahora_ts());
      if (plan.empty()) return;
      const auto exe = aviso::comando_app({}).front();
      const auto r = tareas::crear_tareas(plan, [](const auto& e) { return aviso::codificar(e); }, exe, entorno,
                                          tareas::carpeta_datos(), *ej, plataforma::segundos_epoca(), plazo);
      // One timer that could not be made is enough to leave the marker file.
      // `borrar_avisos_cerrado` turns it into a message at the next start.
      if (!r.fallidas.empty()) {
        app::log_error("recordatorios: " + std::to_string(r.fallidas.size()) + " de " + std::to_string(plan.size()) +
                       " avisos no quedaron programados");
        // The window is gone by now: the next start says it.
        plataforma::escribir_atomico(tareas::carpeta_datos() / SIN_PROGRAMAR, "1");
      }
    } catch (...) {
      app->log_exc_lim("avisos_cerrado");
    }
  });
}

void Recordatorios::borrar_avisos_cerrado() {
  tareas::Ejecutor* ej = &tareas::ejecutor_del_sistema();
  // The job may end after this object is gone. The weak token lets the queued step see that
  // without touching the object.
  std::weak_ptr<int> vida = vida_;
  App* app = &app_;
  app_.pool()->enviar([ej, vida, app] {
    bool fallo = false, gestor = false;
    try {
      tareas::borrar_tareas(tareas::carpeta_datos(), *ej);
      std::error_code ec;
      // `remove` returns true just when the file was there and is now deleted, so one call both
      // reads the marker and clears it, and the failure is told once. With the error code it does
      // not throw.
      fallo = fs::remove(tareas::carpeta_datos() / SIN_PROGRAMAR, ec);
      gestor = !fallo && tareas::hay_gestor(*ej);
    } catch (...) {
      app->log_exc_lim("avisos_cerrado");
    }
    // Also reached when the work above threw: both flags are then false, which is handled as a
    // missing manager.
    if (!gestor)
      app->q().poner([vida, app, fallo] {
        if (vida.expired()) return;
        // A close that could not leave its timers has something to tell; a manager missing
        // matters only once a match is marked.
        if (fallo) app->recordatorios()->_decir_una_vez();
        else app->recordatorios()->_sin_gestor();
      });
  });
}

void Recordatorios::_sin_gestor() {
  // Remembered even when nothing is marked, so that `rec_alternar` can speak up at the first mark.
  sin_gestor_ = true;
  const Json l = app_.cfg()->get("recordatorios", Json::array());
  if (l.is_array() && !l.empty()) _decir_una_vez();
}

void Recordatorios::_decir_una_vez() {
  // Both causes share this flag, so the user is told once in the life of this object. The log line
  // is written even when closed-program notices are switched off; the status line is not.
  if (fallo_dicho_) return;
  fallo_dicho_ = true;
  app::log_info("recordatorios: no responde el gestor de usuario de systemd; solo habrá avisos con Kuvo abierto");
  if (verdadero(app_.cfg()->get("aviso_cerrado", true))) app_.estado(SIN_CERRADO);
}

void Recordatorios::_alternar_aviso_cerrado() {
  // A missing setting counts as on, so the first press turns it off. The change takes effect at
  // the next close, when `dejar_avisos` reads it.
  const bool on = !verdadero(app_.cfg()->get("aviso_cerrado", true));
  app_.cfg()->set("aviso_cerrado", on);
  app_.guardar_config();
  app_.estado(on ? "Te avisaré los partidos marcados aunque cierres Kuvo (sin dejarlo corriendo)."
                 : "Los avisos de partidos solo llegarán con Kuvo abierto.");
}

void Recordatorios::abrir_evento_guia(const std::string& clave) {
  app_.guia()->abrir_evento_guia(clave);
}

void App::borrar_avisos_cerrado() { recordatorios_->borrar_avisos_cerrado(); }
