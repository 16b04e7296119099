/*
 * Plays one catalogue item at a time through a libVLC player and carries it from the request to
 * its first picture, or to the next thing to try. reproducir sets up the item, its queue and the
 * containers to attempt; _intentar opens one of them on the worker, and _abierto and _vigilar
 * judge the outcome and return to _intentar when it fails. token_play_ goes up with each attempt
 * and each stop, so that late callbacks can tell they belong to an older title. State lives on the
 * UI thread, and worker jobs get copies plus token_hilo_. Resume points, programme data and the
 * sleep timer hang from the same current item.
 */
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/supervision.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/carpetas.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/monitores.h"
#include "deportes/ventana/pagina_guia.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/superficie.h"
#include "catalogo/catalogo.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/cartelera.h"
#include "deportes/epg_web.h"
#include "deportes/hora_chile.h"
#include "plataforma/decodificacion.h"
#include "plataforma/proceso.h"
#include "plataforma/reloj.h"
#include "plataforma/salida_sonido.h"
#include "app/registro.h"
#include "reproduccion/retomar_logica.h"
#include "reproduccion/salida_video.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/renderizador_gl.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/mezcla.h"
#include "ui/pagina_browse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

using tk::Obj;
using trabajador::Resultado;

namespace {

// The XMLTV folder of the now-and-next guide; KUVO_XMLTV names another one (an HTTPS address
// ending in "/"), as the demo does.
const std::vector<epg_web::Fuente>& fuentes_xmltv() {
  // The environment is read once, at the first call; a later change of KUVO_XMLTV has no effect in
  // this run.
  static const std::vector<epg_web::Fuente> f = [] {
    const char* e = std::getenv("KUVO_XMLTV");
    const std::string_view b = e ? e : "";
    return b.starts_with("https://") && b.ends_with("/") ? epg_web::fuentes_en(b) : epg_web::FUENTES();
  }();
  return f;
}

}  // namespace

Reproductor::Reproductor(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  trabajador_ = std::make_unique<trabajador::Trabajador>([d = app_.q().debil()](std::function<void()> f) { return d.poner(std::move(f)); },
                                                         [&app] { app.log_exc(); });
  // _cargar_epg copies this function into its job, so it captures nothing of the window. No answer
  // from the source gives no value; otherwise the programmes are cut down to title, start and end.
  guia_web_ = [](const std::string& nombre)
      -> std::optional<std::pair<std::vector<apertura::Programa>, std::string>> {
    auto c = epg_web::consultar(app::CACHE_DIR, nombre, 0, fuentes_xmltv(), epg_web::cargador());
    if (!c) return std::nullopt;
    std::vector<apertura::Programa> l;
    for (const auto& p : c->programas) l.push_back({p.titulo, p.inicio, p.fin});
    return std::pair{std::move(l), c->etiqueta};
  };
  // A quiet stop: "Detenido." would stay on the sign-in page and then on the home.
  app.eventos().entrando.escuchar([this] { detener(""); });
  // Leaving drops the item and the queue as well, where entering just stops what plays.
  app.eventos().saliendo.escuchar([this] { soltar(); });
  app.eventos().sesion_cerrada.escuchar([this] { olvidar_caidos(); });
  app.eventos().barra_control_armada.escuchar([this] { barra(); });
  // A required update is about to take the window: what plays stops first.
  app.eventos().actualizacion_obligatoria.escuchar([this] { detener(); });
  // What plays belongs to the profile being left: its resume point is that profile's.
  app.eventos().perfil_saliendo.escuchar([this] {
    // detener saves the resume point through guardar_progreso_actual, so it has to run while the
    // old profile is still in use. With no item there is nothing to save.
    if (!actual()) return;
    try {
      detener();
    } catch (...) {
      // Logged and held here, so that a failed stop does not reach the code that announces the
      // change of profile.
      app_.log_exc();
    }
  });
}

Reproductor::~Reproductor() {
  // The timers go first: many of their callbacks hold a bare this and do not ask whether the
  // window lives.
  dueno_->soltar();
  // The program ends through cerrar; this is a window of the tests going: what is queued
  // ends first (bounded), and a call still running keeps its own player.
  trabajador_->ultimo([] {}, std::chrono::seconds(3));
  trabajador_.reset();
}

// Uses shared_ptr's aliasing form: the result points at one element but owns a share of the whole
// list, so nothing is copied and the list lives as long as the item is held. The same list and
// index give the same address again, which matters because items are compared by get() throughout.
// A null list or an index past the end gives null.
ItemPtr Reproductor::item_de(const ListaItems& lista, std::size_t i) {
  if (!lista || i >= lista->size()) return nullptr;
  return ItemPtr(lista, &(*lista)[i]);
}

// Empty until the skeleton is built; callers test for that before they talk to Tk.
std::string Reproductor::_video() const {
  return app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : std::string();
}

std::string Reproductor::_lbl_vid() const {
  return app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().lbl_vid() : std::string();
}

bool Reproductor::_video_visible() const {
  // Lent to the mask mini-player, the frame is on screen though Tk counts it unmapped.
  if (app_.superficie() && app_.superficie()->mascara()) return true;
  const std::string v = _video();
  // An empty name or a widget already gone gives no value, which counts as not visible.
  const auto mapeado = v.empty() ? std::nullopt : tk::llamar_si_vive({"winfo", "ismapped", Obj(v)});
  return mapeado && mapeado->entero() != 0;
}

// ---------------------------------------------------------------------------------------------
// Playing an item

void Reproductor::reproducir(ItemPtr it, const ColaItems* cola_dada, bool desde_cero) {
  if (!it) return;
  app_.supervision()->fin_cerrar(false);
  // salto_auto_ is true while reabrir runs. A fallback to another signal must keep the recovery
  // ladder and the watched item as they are; another start begins both afresh.
  if (!salto_auto_) {
    app_.senal()->reiniciar_escalera();
    app_.supervision()->olvidar_vigilado();
  }
  // Time spent waiting on a busy player for the previous title must not count against this one.
  vlc_espera_desde_.reset();
  if (!mp_) {
    app_.popup_modal("VLC NO DISPONIBLE",
                     "La biblioteca de VLC no está cargada, así que no se puede reproducir.\n\nRevisa que VLC y su "
                     "biblioteca (libvlc) estén instalados.",
                     TipoDialogo::error);
    return;
  }
  auto& nav = *app_.navegacion();
  nav.pasar_a_video();
  app_.superficie()->imagen_en_video(false);
  app_.detalle()->ocultar_detalle();
  // Has to run while actual_ is still the previous item, whose key it saves under, and before the
  // saved point is read below: starting the same film again then resumes from where it just was.
  guardar_progreso_actual();
  dur_ext_ = 0;
  // Lets _buscar_dur ask again; it asks once for an item until this is cleared.
  dur_pedida_ = nullptr;
  app_.guia()->seguir_cola_si_contiene(std::string(it->id()));
  if (const std::string v = _video(); !v.empty()) {
    tk::llamar_si_vive({"focus", Obj(v)});
  }
  resume_time_ = 0;
  retomado_en_ = 0;
  retomado_ = false;
  if (es_pelicula(*it)) {
    auto& prog = app_.cfg()->setdefault("progreso", app::Json::object());
    const std::string k = app_.memoria()->kp(*it);
    int64_t p = 0;
    // A film with no saved entry counts as 0.
    if (prog.is_object() && prog.contains(k)) p = apertura::entero_de(prog[k]);
    const auto r = apertura::retomar(p, desde_cero, salto_auto_, sin_pildora_);
    // A point to be wiped is written as 0 and its entry stays. resume_time_ is used up by _vigilar
    // at the first picture, and retomado_ by the pill that offers the start.
    if (r.borrar && prog.is_object()) prog[k] = 0;
    resume_time_ = r.desde_ms;
    retomado_en_ = r.desde_ms;
    retomado_ = r.retomado;
  }
  // The channel being left is remembered with its queue when another channel replaces it, so this
  // must come before actual_ changes. Reopening the same id leaves the memory alone, and so does a
  // film between two channels, since then actual_ is not live.
  if (actual_ && actual_->tipo() == TipoItem::vivo && it->tipo() == TipoItem::vivo && actual_->id() != it->id())
    canal_prev_ = std::pair{actual_, cola_.empty() ? std::nullopt : std::optional<ColaItems>(cola_)};
  actual_ = it;
  en_curso_ = true;
  app_.supervision()->vigilar();
  app_.eventos().titulo_empezado.avisar();
  _intro_abrir(it);
  epg_.clear();
  res_.clear();
  nav.mostrar_vista();
  // A film started by the mouse takes the keys a keyboard start gives it (seek, from the start).
  if (es_pelicula(*it) && !salto_auto_) app_.controles()->zona_reproductor();
  if (cola_dada) {
    ColaItems nueva;
    nueva.reserve(cola_dada->size());
    // Empty pointers and kinds that cannot be played are left out, so positions in cola_ may
    // differ from those in the list given.
    for (const auto& e : *cola_dada)
      if (e && apertura::reproducible(e->tipo())) nueva.push_back(e);
    cola_ = std::move(nueva);
    // Looked up by address and not by id: an equal item from another copy of the list is not found
    // and leaves the index at -1. Callers that know the right index put it back afterwards.
    auto pos = std::find_if(cola_.begin(), cola_.end(), [&](const ItemPtr& e) { return e.get() == it.get(); });
    cola_idx_ = pos == cola_.end() ? -1 : static_cast<int>(pos - cola_.begin());
  } else {
    // Without a queue the item becomes a queue of one.
    cola_ = {it};
    cola_idx_ = 0;
  }
  error_reproduccion_ = false;
  // The containers to try, in order; _intentar takes them from the front and starts the fallback
  // chain when none is left.
  intentos_ = apertura::intentos(it->tipo(), it->extension(), app_.sesion()->formatos());
  if (!salto_auto_) app_.memoria()->agregar_reciente(*it);
  app_.supervision()->actualizar_ctrl_info();
  if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
  _intentar();
}

// Built anew for each attempt from the account's pair and the session's base, so a change of
// either takes effect at the next open.
std::string Reproductor::url(const ItemCatalogo& it, std::string_view ext) const {
  auto [user, pwd] = app_.cuenta().par();
  return apertura::url(app_.sesion()->base(), it.tipo(), user, pwd, it.id(), ext);
}

// Null stands for the current item, and no item gives no value. The pair is shown as "first of
// second", so {2, 3} reads as signal 2 of 3.
std::optional<std::pair<int, int>> Reproductor::posicion_senal(const ItemCatalogo* it) const {
  if (!it) it = actual_.get();
  if (!it) return std::nullopt;
  std::vector<std::string> ids;
  ids.reserve(cola_.size());
  for (const auto& e : cola_) ids.push_back(std::string(e->id()));
  return apertura::senal(it->id(), ids, app_.guia()->cola());
}

// ---------------------------------------------------------------------------------------------
// Open attempts and the fallback chain

void Reproductor::_intentar() {
  // One container a call. It is taken off the list before the open, so a failure that returns here
  // goes on to the next: with two containers, the first call opens one, the failure opens the
  // other, and a third call finds the list empty and goes to the fallback chain.
  if (!intentos_.empty()) {
    if (!actual_ || !mp_) return;
    const std::string ext = intentos_.front();
    intentos_.erase(intentos_.begin());
    std::string dir = url(*actual_, ext);
    tk::actualizar(true);
    const std::string v = _video();
    if (v.empty()) return;
    // Tk gives the id in hexadecimal with its prefix, and base 0 makes stoul accept it:
    // "0x3a00007" becomes 60817415. It is kept in xid_vlc_ so that reenganchar_salida can tell
    // whether the frame's window has changed.
    const unsigned long xid = std::stoul(tk::llamar({"winfo", "id", Obj(v)}).str(), nullptr, 0);
    xid_vlc_ = xid;
    const std::string ua = app_.ua_ok().get();
    // From here on, callbacks of earlier attempts see another token and do nothing.
    const int tok = ++token_play_;
    // Taken by value, like the address and the window id: the job runs on the worker and must not
    // read actual_.
    const bool en_vivo = actual_->tipo() == TipoItem::vivo;
    tk::llamar_si_vive({"place", "forget", Obj(_lbl_vid())});
    app_.superficie()->soltar_imagen();
    const auto sn = posicion_senal();
    const std::string rec = en_vivo ? app_.senal()->maq_texto().value_or("") : "";
    app_.estado(apertura::texto_abriendo(rec, sn, actual_->nombre(), ext));
    if (_video_visible()) app_.senal()->banda(nombre_ver(*actual_), apertura::sub_conectando(rec, sn), 0);
    app_.supervision()->actualizar_play_icon(true);
    // The job reads the play token without the lock as a cheap early exit: only the UI
    // thread writes it, and _abierto checks it again.
    token_hilo_->store(tok);
    auto token = token_hilo_;
    // The answer may come after the window is gone, so the callback asks this guard before it
    // touches a member.
    app::Vigia vida(vida_);
    encargar_vlc(
        [dir = std::move(dir), xid, ua, tok, en_vivo, token, cola = app_.q().debil(), v](vlc::Jugador& j) -> Resultado {
          // A newer title or a stop came while the job was queued. The empty result tells _abierto
          // that there is nothing to do, unlike FALLO, which moves on to the next container.
          if (token->load() != tok) return std::nullopt;
          // The player is stopped before the new address is given, and here because a stop may
          // block.
          j.detener();
          // The stopped player leaves its last picture in the frame: the frame paints itself
          // again, so the new title does not connect over the old one.
          cola.poner([v, tok, token] {
            if (token->load() != tok || !tk::existe(v)) return;
            tk::llamar_si_vive({"event", "generate", Obj(v), "<Expose>"});
          });
          if (en_vivo) j.tasa(1.0f);
          // These options go with this one media. The caching value is in milliseconds, so libVLC
          // is asked for a second and a half of network buffer.
          return j.abrir(dir, {":http-user-agent=" + ua, ":network-caching=1500", ":http-reconnect=true"}, xid);
        },
        [this, tok, vida](Resultado r) {
          if (!vida.vivo()) return;
          _abierto(tok, r);
        });
    return;
  }
  // No container left: the fallback chain.
  const bool vivo = actual_ && actual_->tipo() == TipoItem::vivo;
  // A channel already in recovery reports the failure to the ladder, which decides the next step;
  // the alternatives below are for failures outside it.
  if (apertura::a_la_escalera(app_.senal()->en_recuperacion(), vivo)) {
    app_.senal()->fallo_de_conexion();
    return;
  }
  // The channel is noted as down, with the time, before the alternatives are asked for.
  if (vivo) caidos_[std::string(actual_->id())] = plataforma::segundos_epoca();
  // The guide's alternative takes precedence; a variant is looked for when the guide has none.
  ItemPtr guia = app_.guia()->alternativa_guia();
  ItemPtr variante = guia ? nullptr : app_.controles()->alternativa_variante();
  switch (apertura::paso_cadena(vivo, guia != nullptr, variante != nullptr, app_.senal()->recuperando())) {
    case apertura::PasoCadena::variante: {
      app_.estado(apertura::texto_variante(cartelera::calidad(variante->nombre())));
      // reproducir rebuilds cola_ and searches it by address, so a variant from outside the queue
      // would leave the index at -1. With the old index put back, say 4, the next step still
      // starts from the failed channel's place.
      ColaItems c = cola_;
      const int idx = cola_idx_;
      reabrir(variante, &c);
      cola_idx_ = idx;
      return;
    }
    case apertura::PasoCadena::guia: {
      app_.estado(apertura::texto_guia(posicion_senal(), posicion_senal(guia.get()), cartelera::nombre_corto(guia->nombre())));
      // Here the index stays as reproducir finds it in the copied queue.
      ColaItems c = cola_;
      reabrir(guia, &c);
      return;
    }
    case apertura::PasoCadena::reconectar:
      // The reconnection is left to the signal's own logic, so the failure text below is not
      // shown.
      app_.senal()->reconectar(plataforma::segundos_epoca());
      return;
    case apertura::PasoCadena::escalera:
    case apertura::PasoCadena::fallo:
      break;
  }
  encargar_vlc([](vlc::Jugador& j) -> Resultado {
    j.detener();
    return 0;
  });
  // Makes mostrar_vacio keep its hands off the label, so that the failure text set below is not
  // replaced by the idle one. reproducir clears it.
  error_reproduccion_ = true;
  en_curso_ = false;
  app_.estado(apertura::TXT_FALLO_ESTADO);
  app_.superficie()->imagen_en_video(false);
  app_.senal()->banda_ocultar();
  if (const std::string l = _lbl_vid(); !l.empty()) {
    tk::llamar({l, "configure", "-text", Obj(apertura::TXT_FALLO_VIDEO), "-foreground", app::C["error"], "-justify",
                "center"});
    tk::llamar({"place", Obj(l), "-in", Obj(app_.esqueleto()->browse().col_video()), "-relx", 0.5, "-rely", 0.5,
                "-anchor", "center"});
  }
  app_.supervision()->actualizar_play_icon(false);
}

// Runs when the open job ends. An older token, a closing window or an empty result is dropped.
// Success here means that the address was accepted and not that a picture has come, so the watch
// for the first picture starts at pass 0.
void Reproductor::_abierto(int tok, Resultado r) {
  if (tok != token_play_ || app_.cerrando() || !r) return;
  if (*r == trabajador::FALLO) {
    _intentar();
    return;
  }
  _vigilar(tok, 0);
}

// ---------------------------------------------------------------------------------------------
// The media library and its worker

namespace {

// Whether the process's instance draws through libVLC's X11 output.
bool& por_x11() {
  // Set when the process's instance is made and shared by later windows, since they reuse that
  // instance. play_pausa reads it to decide whether the last picture must be held.
  static bool x11 = false;
  return x11;
}

}  // namespace

// A list the caller can change. iniciar_vlc reads it when it creates the process's instance, so
// additions made after that do not reach it.
std::vector<std::string>& Reproductor::opciones_extra() {
  static std::vector<std::string> extra;
  return extra;
}

std::vector<std::string> Reproductor::opciones_vlc() {
  std::vector<std::string> o = {"--no-video-title-show", "--quiet", "--no-sub-autodetect-file",
                                "--freetype-rel-fontsize=18", "--sub-margin=15", "--deinterlace=-1",
                                "--deinterlace-mode=yadif", "--stats"};
  const auto& extra = opciones_extra();
  // Here and below, a default is left out when the extra options already start with the same name:
  // an extra "--aout=dummy" means that no sound module is chosen here.
  if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.starts_with("--avcodec-hw"); })) {
    o.push_back("--avcodec-hw=" + plataforma::decodificadores_hw());
    if (o.back() != "--avcodec-hw=any")
      app::log_info("Video: VDPAU no tiene controlador para esta pantalla; se prueba solo VA-API");
  }
  if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.starts_with("--aout"); }))
    o.push_back("--aout=" + std::string(plataforma::modulo_vlc(salida_sonido())));
  // A decoder's threads by the pictures it decodes: left to itself it takes one a core.
  if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.starts_with("--avcodec-threads"); }))
    o.push_back("--avcodec-threads=4");
  // An extra option that starts with "--gl" also saves starting the helper program that is asked
  // for the renderer.
  if (std::none_of(extra.begin(), extra.end(), [](const std::string& e) { return e.starts_with("--gl"); })) {
    const auto gl = renderizador_gl::nombre();
    const auto v = salida_video::opciones(gl);
    if (!v.empty()) app::log_info("Video por X11: el renderizador OpenGL es de software (" + *gl + ")");
    o.insert(o.end(), v.begin(), v.end());
  }
  // The extras go in last, in the order they were added.
  for (const auto& e : extra) o.push_back(e);
  return o;
}

// Chosen at the first call and kept for the run, so a sound server that starts later is not taken
// up. ALSA is silenced once, after the choice is made.
plataforma::SalidaSonido Reproductor::salida_sonido() {
  static const plataforma::SalidaSonido s = [] {
    const auto elegida = plataforma::elegir_salida_sonido(plataforma::lugares_sonido());
    plataforma::callar_alsa();
    return elegida;
  }();
  return s;
}

// Throws when no player can be made; iniciar_vlc and _vlc_atascado catch it and leave mp_ null.
// The volume is applied at once because a new player knows nothing of the window's setting.
void Reproductor::_nuevo_jugador() {
  mp_ = vlc::Jugador::crear(instance_);
  if (!mp_) throw std::runtime_error("No se pudo crear el reproductor de VLC");
  mp_->entradas_propias(false);
  app_.superficie()->aplicar_vol();
}

void Reproductor::iniciar_vlc() {
  // With VLC not asked for, mp_ stays null and no dialog is shown here; the rest of the class
  // tests mp_ before using it.
  if (!app::VLC_PEDIDA) return;
  app::abrir_vlc();
  try {
    if (app::VLC_ERROR) throw std::runtime_error(*app::VLC_ERROR);
    std::string falta;
    if (!vlc::disponible(&falta)) throw std::runtime_error("VLC no está disponible (falta " + falta + ")");
    // One instance for the process, kept to its end: a later window (tests) reuses it, and
    // libVLC's modules are never unloaded under a thread that may still run their code.
    static auto* del_proceso = new std::shared_ptr<vlc::Instancia>();  // never destroyed
    if (!*del_proceso) {
      const auto o = opciones_vlc();
      // Worked out from the very options the instance is created with, so the two agree.
      por_x11() = salida_video::por_x11(o);
      *del_proceso = vlc::Instancia::crear(o);
    }
    instance_ = *del_proceso;
    if (!instance_) throw std::runtime_error("No se pudo iniciar VLC");
    _nuevo_jugador();
  } catch (...) {
    app_.log_exc();
    // Both are cleared, so a null mp_ is the one sign of no playback that the other methods need.
    // The window goes on without it.
    mp_.reset();
    instance_.reset();
    // On a timer, so that the dialog does not open inside the start-up call.
    dueno_->despues(400, [this] {
      app_.popup_modal("VLC NO DISPONIBLE",
                       "No se pudo cargar VLC.\n\n• Instala VLC desde videolan.org o con el gestor de paquetes de tu "
                       "sistema.\n• Debe ser de 64 bits, como este programa.\n• Instala también la biblioteca libvlc "
                       "(paquete libvlc5 o vlc).\n\nPodrás conectar y ver listas, pero no reproducir.",
                       TipoDialogo::error, 320);
    });
  }
}

// The job holds its own share of the player, so a call still running keeps it alive after mp_ is
// replaced. With no player neither fn nor listo runs, so nothing essential may depend on listo.
void Reproductor::encargar_vlc(std::function<Resultado(vlc::Jugador&)> fn, std::function<void(Resultado)> listo) {
  if (!mp_) return;
  trabajador_->enviar([j = mp_, fn = std::move(fn)]() -> Resultado { return fn(*j); }, std::move(listo));
}

// The same for a player given by the caller, on the same worker, so its calls keep their order
// with the main player's.
void Reproductor::encolar_vlc(std::shared_ptr<vlc::Jugador> j, std::function<Resultado(vlc::Jugador&)> fn,
                          std::function<void(Resultado)> listo) {
  if (!j) return;
  trabajador_->enviar([j = std::move(j), fn = std::move(fn)]() -> Resultado { return fn(*j); }, std::move(listo));
}

void Reproductor::soltar_jugador(std::shared_ptr<vlc::Jugador> j, std::function<void()> parado) {
  if (!j) return;
  // The player sits in a shared box so that the job can empty it at a known moment: if this was
  // the last reference, the release happens on the worker, right after the stop, and not wherever
  // the job object is destroyed. parado is told once that is done.
  auto caja = std::make_shared<std::shared_ptr<vlc::Jugador>>(std::move(j));
  std::function<void(Resultado)> listo;
  if (parado) listo = [parado = std::move(parado)](Resultado) { parado(); };
  trabajador_->enviar([caja]() -> Resultado {
    if (*caja) {
      (*caja)->detener();
      caja->reset();
      plataforma::devolver_memoria();
    }
    return 0;
  }, std::move(listo));
}

bool Reproductor::vlc_ocupado() const { return trabajador_->ocupado(); }

void Reproductor::reenganchar_salida(unsigned long id) {
  // This call goes straight to the player from the caller's thread, so it is skipped while the
  // worker is busy. xid_vlc_ is then left unchanged, and a later call with the same id can still
  // do it.
  if (id == 0 || !mp_ || xid_vlc_ == id || vlc_ocupado()) return;
  xid_vlc_ = id;
  mp_->salida(id);
}

int Reproductor::_vlc_gen() const { return trabajador_->generacion(); }

void Reproductor::_jugador_suelto(std::shared_ptr<vlc::Jugador> j) {
  // Whoever holds the last reference releases the player: the stuck call when it returns,
  // or the worker's releasing thread; never the UI thread, which must not wait on it.
  trabajador_->soltar(std::move(j));
}

void Reproductor::_vlc_atascado() {
  ItemPtr it = actual_;
  std::optional<ColaItems> c;
  if (!cola_.empty()) c = cola_;
  // The stuck call cannot be interrupted. Its worker is given up first and the old player moved
  // out of mp_, so that the new player's calls do not queue behind it.
  trabajador_->abandonar();
  auto viejo = std::move(mp_);
  try {
    _nuevo_jugador();
  } catch (...) {
    app_.log_exc();
    // Without a new player the retry still works as a button: reproducir finds mp_ null and shows
    // the dialog.
    mp_.reset();
  }
  _jugador_suelto(std::move(viejo));
  vlc_espera_desde_.reset();
  app_.estado("VLC no responde · Clic para reintentar");
  // The item and the queue are copied into the closure, so the retry opens what was playing now
  // even if the members change. The pointer given to reproducir is to the closure's own copy.
  reintento_ = [this, it, c, vida = app::Vigia(vida_)] {
    if (!vida.vivo() || !it || app_.cerrando()) return;
    reproducir(it, c ? &*c : nullptr);
  };
  app_.senal()->banda("VLC no responde", "Clic para reintentar", 0, true, reintento_);
}

void Reproductor::liberar_vlc(std::chrono::milliseconds limite) {
  // Runs on a thread of its own at close while the UI thread waits.
  std::shared_ptr<vlc::Jugador> j = std::move(mp_);
  if (!j) return;
  // The job owns this reference and drops it on the worker, so waiting for the job also waits for
  // the release. limite bounds that wait.
  const bool hecho = trabajador_->ultimo([j = std::move(j)]() mutable { j.reset(); }, limite);
  (void)hecho;  // a player still in a running call is left to the process's end
  trabajador_->apagar();
  instance_.reset();  // the instance itself goes with its last player
}

// ---------------------------------------------------------------------------------------------
// First-picture watchdog

void Reproductor::_vigilar(int token, int n) {
  // One pass of the watch: the facts go into a Pasada, apertura::pasada decides, and the switch
  // acts. Passes that wait for the picture schedule the next one themselves; the chain ends when
  // another case returns or the token is old.
  if (token != token_play_ || app_.cerrando()) return;
  apertura::Pasada p;
  p.ocupado = vlc_ocupado();
  p.ahora_s = plataforma::segundos_epoca();
  p.espera_desde = vlc_espera_desde_;
  p.espera_max_s = app::VLC_ESPERA_MAX;
  p.vivo = actual_ && actual_->tipo() == TipoItem::vivo;
  p.n = n;
  p.plazo_vivo = p.vivo ? app_.senal()->plazo_senal() : 0;
  // The player is read directly here, so it is left alone while the worker is inside a call that
  // could make the read wait.
  if (!p.ocupado && mp_) {
    p.estado = apertura::estado_de(mp_->estado());
    if (p.vivo && p.estado == apertura::Estado::reproduciendo) {
      // A channel may claim to be playing before anything arrives. Time 0 with size 0x0 is no
      // progress; time 0 with a known width is.
      p.progreso = mp_->tiempo() > 0 || mp_->tamano().first > 0;
    }
  }
  const auto r = apertura::pasada(p);
  // The decision hands back the start of the busy wait, and the next pass measures from it.
  vlc_espera_desde_ = r.espera_desde;
  switch (r.d) {
    case apertura::Decision::otra_vez_ocupado:
      // The same n goes on: passes spent on a busy worker do not use up the time allowed for the
      // picture.
      dueno_->despues(apertura::PASADA_OCUPADO_MS, [this, token, n] { _vigilar(token, n); });
      return;
    case apertura::Decision::abandonar:
      _vlc_atascado();
      return;
    case apertura::Decision::primer_cuadro: {
      app_.eventos().primera_imagen.avisar(p.vivo);
      const std::string nombre = nombre_ver(*actual_);
      app_.estado("Reproduciendo: " + nombre);
      if (_video_visible()) {
        if (p.vivo) app_.senal()->banda(nombre, epg_.empty() ? std::string("En vivo") : epg_, 4);
        else app_.senal()->banda_ocultar();
      }
      app_.superficie()->imagen_en_video(true);
      app_.superficie()->aplicar_aspecto();
      app_.superficie()->aplicar_vol();
      _cargar_epg(actual_);
      // The picture's size may not be known at the first frame, so it is read a little later.
      dueno_->despues(1500, [this] { _leer_resolucion(); });
      if (app_.navegacion()->seccion() == Seccion::inicio) dueno_->despues(3000, [this] { app_.sesion()->actualizar_cuenta(); });
      if (p.vivo) {
        // Both later checks carry the token of this opening, so they can tell when another title
        // has taken its place. SIN_NADA_SEG is in seconds and the timer in milliseconds.
        dueno_->despues(7000, [this, token] { app_.senal()->revisar_solo_audio(token); });
        dueno_->despues(app::SIN_NADA_SEG * 1000, [this, token] { app_.senal()->revisar_sin_nada(token); });
      }
      if (resume_time_ > 0) {
        const int64_t t = resume_time_;
        // Cleared before the jump, so that it is made once for this opening.
        resume_time_ = 0;
        _reanudar(t, token);
        _pildora_desde_inicio(t);
      }
      return;
    }
    case apertura::Decision::fallar:
      // Some failures make the other containers pointless; with the list emptied, _intentar goes
      // straight to the fallback chain.
      if (r.vaciar_intentos) intentos_.clear();
      _intentar();
      return;
    case apertura::Decision::esperar:
      if (p.vivo) {
        const std::string seg = " " + std::to_string(r.restantes) + " s";
        // The recovery's text wins over the signal count. With signal 2 of 3 and 8 seconds left,
        // the line reads "Conectando señal 2 de 3… 8 s". With neither at hand, the line already on
        // view stays.
        std::string txt;
        if (auto rec = app_.senal()->maq_texto()) txt = *rec + seg;
        else if (auto sn = posicion_senal())
          txt = "Conectando señal " + std::to_string(sn->first) + " de " + std::to_string(sn->second) + "…" + seg;
        if (!txt.empty()) {
          app_.estado(txt);
          if (_video_visible()) app_.senal()->banda(nombre_ver(*actual_), txt, 0);
        }
      }
      dueno_->despues(apertura::PASADA_MS, [this, token, n] { _vigilar(token, n + 1); });
      return;
  }
}

// quedan is the number of further tries, a second apart: started with 2, it reads at most three
// times. The worker writes the size into a shared pair and the callback reads it after the job has
// ended, so no lock is needed. An old token ends the tries.
void Reproductor::_leer_resolucion(int quedan) {
  if (!mp_ || !actual_) return;
  // Read on the worker, after whatever it is doing: the UI thread never touches the player.
  auto tam = std::make_shared<std::pair<unsigned, unsigned>>();
  encargar_vlc(
      [tam](vlc::Jugador& j) -> Resultado {
        *tam = j.tamano();
        return 0;
      },
      [this, tam, tok = token_play_, quedan](Resultado r) {
        if (tok != token_play_ || r != 0) return;
        if (auto res = apertura::resolucion(static_cast<int>(tam->first), static_cast<int>(tam->second))) {
          res_ = *res;
          app_.supervision()->actualizar_sub();
          return;
        }
        // The size is not known yet: a few more tries for the same item.
        if (quedan > 0)
          dueno_->despues(1000, [this, tok, quedan] {
            if (tok == token_play_) _leer_resolucion(quedan - 1);
          });
      });
}

// ---------------------------------------------------------------------------------------------
// Stop, pause and queue stepping

void Reproductor::detener(std::string_view msg) {
  app_.eventos().reproduccion_deteniendo.avisar();
  app_.supervision()->fin_cerrar(false);
  app_.aplicar_tema_pendiente();
  app_.senal()->banda_ocultar();
  app_.superficie()->imagen_en_video(false);
  // Saved while actual_ is still the item that played; further down a film may be cleared.
  guardar_progreso_actual();
  // No open follows, yet the token goes up: the watch's next pass and late answers become void.
  // The copy in token_hilo_ makes an open job that is still queued give up before it touches the
  // player.
  ++token_play_;
  en_curso_ = false;
  token_hilo_->store(token_play_);
  if (mp_) {
    // A busy worker may carry the stop out long after this call: a held theme waits for it.
    encargar_vlc(
        [](vlc::Jugador& j) -> Resultado {
          j.detener();
          plataforma::devolver_memoria();
          return 0;
        },
        [this](Resultado) { app_.aplicar_tema_pendiente(); });
    // A quiet stop clears what the playback said; with nothing loaded the line is not its own.
    if (!msg.empty() || actual_) app_.estado(msg);
  }
  app_.supervision()->actualizar_play_icon(false);
  auto& nav = *app_.navegacion();
  const bool muro = std::find(ui::MURO.begin(), ui::MURO.end(), palabra(nav.seccion())) != ui::MURO.end();
  // A film stopped in the video view, outside full screen, sends the window back to its wall and
  // is no longer the current item. In other cases actual_ stays, so that play can start it again.
  if (actual_ && es_pelicula(*actual_) && nav.vista() == Vista::video && !app_.superficie()->fullscreen() && muro) {
    actual_ = nullptr;
    nav.volver_al_muro();
    app_.supervision()->actualizar_ctrl_info();
    nav.mostrar_vista();
    if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
  }
  mostrar_vacio();
}

void Reproductor::mostrar_vacio() {
  const std::string l = _lbl_vid();
  // The failure text has precedence over the idle one, and outside the video view the label is not
  // touched.
  if (l.empty() || !tk::existe(l) || error_reproduccion_ || app_.navegacion()->vista() != Vista::video) return;
  // While something plays, or a held picture is on view, the label must not cover it.
  if (en_curso_ || app_.superficie()->imagen_retenida()) {
    tk::llamar_si_vive({"place", "forget", Obj(l)});
    return;
  }
  const std::string texto =
      actual_ ? nombre_ver(*actual_) + "\nPulsa " + teclas::nombre(teclas::Que::play_pausa) + " para verlo"
              : std::string("Elige un canal para comenzar");
  tk::llamar({l, "configure", "-text", Obj(texto), "-foreground", app::C["t3"], "-justify", "center"});
  tk::llamar({"place", Obj(l), "-in", Obj(app_.esqueleto()->browse().col_video()), "-relx", 0.5, "-rely", 0.5, "-anchor",
              "center"});
  // Placed widgets keep their stacking order, so the label is lifted above what already fills the
  // column.
  tk::llamar({"raise", Obj(l)});
}

void Reproductor::soltar() {
  // Stops first: the resume point is saved under actual_, which is cleared next. The empty text
  // leaves no message behind.
  detener("");
  app_.superficie()->soltar_imagen();
  actual_ = nullptr;
  cola_.clear();
  cola_idx_ = -1;
  app_.memoria()->actualizar_fav_btn();
  app_.supervision()->actualizar_ctrl_info();
  barra();
  mostrar_vacio();
}

void Reproductor::play_pausa() {
  // The state is read and the pause given directly, so nothing is done while the worker is busy.
  if (!mp_ || !actual_ || vlc_ocupado()) return;
  const std::optional<apertura::Estado> st = apertura::estado_de(mp_->estado());
  using E = apertura::Estado;
  if (st == E::reproduciendo || st == E::cargando || st == E::abriendo) {
    if (actual_->tipo() == TipoItem::vivo) {
      // A paused channel is stopped; its last picture stays on view. libVLC's X11 output takes
      // its window away with the stop, and the picture with it.
      if (por_x11()) app_.superficie()->retener_imagen();
      detener("Pausado (toca play para volver al directo).");
    } else {
      // A film is truly paused and keeps its place, where a channel is stopped and opened again.
      mp_->pausa(true);
      // The line would go on saying it plays.
      app_.estado("En pausa: " + nombre_ver(*actual_));
    }
  } else if (st == E::pausado) {
    mp_->pausa(false);
    app_.estado("Reproduciendo: " + nombre_ver(*actual_));
  } else {
    // Stopped, ended or failed: the item is opened again with a copy of its queue, and the index
    // is put back because reproducir recomputes it.
    ColaItems c = cola_;
    const int idx = cola_idx_;
    reproducir(actual_, &c);
    cola_idx_ = idx;
  }
}

void Reproductor::siguiente(int d) {
  if (cola_.empty()) return;
  const int i = apertura::paso_cola(cola_idx_, d, static_cast<int>(cola_.size()));
  cola_idx_ = i;
  ItemPtr it = cola_[static_cast<std::size_t>(i)];
  ColaItems c = cola_;
  paso_de_cola(it, &c);
  // Set again after the call: reproducir searches by address and finds the first match, so an item
  // held at places 1 and 5 would turn a step to 5 into 1.
  cola_idx_ = i;
}

// A start made by the program and not by the user. The flag must be down again even when
// reproducir throws, or the next start of the user's would be taken as automatic: no new ladder
// and no entry among the recent items.
void Reproductor::reabrir(ItemPtr it, const ColaItems* c) {
  salto_auto_ = true;
  try {
    reproducir(std::move(it), c);
  } catch (...) {
    salto_auto_ = false;
    throw;
  }
  salto_auto_ = false;
}

// Marks a step along the queue for apertura::retomar while reproducir runs; cleared on an
// exception too, so that it does not affect a later start.
void Reproductor::paso_de_cola(ItemPtr it, const ColaItems* c) {
  sin_pildora_ = true;
  try {
    reproducir(std::move(it), c);
  } catch (...) {
    sin_pildora_ = false;
    throw;
  }
  sin_pildora_ = false;
}

// With no containers left, _intentar goes on to the fallback chain at once.
void Reproductor::abandonar_senal() {
  intentos_.clear();
  _intentar();
}

// Changes the queue under the running item without opening it again. actual_ moves to the queue's
// own pointer if empezado is still what plays, so that later comparisons by address match; if the
// user has moved on, or idx is out of range, actual_ stays.
void Reproductor::adoptar_cola(ColaItems c, int idx, const ItemPtr& empezado) {
  cola_ = std::move(c);
  cola_idx_ = idx;
  if (actual_.get() == empezado.get() && idx >= 0 && static_cast<std::size_t>(idx) < cola_.size())
    actual_ = cola_[static_cast<std::size_t>(idx)];
}

// Events keep their full name, other channels get the short one, and the rest show the cleaned
// title without its second part.
std::string Reproductor::nombre_ver(const ItemCatalogo& it) {
  if (it.tipo() == TipoItem::vivo) return cartelera::es_evento(it.nombre()) ? std::string(it.nombre()) : cartelera::nombre_corto(std::string(it.nombre()));
  return catalogo::titulo_limpio(it.nombre()).first;
}

bool Reproductor::reproduciendo() {
  if (!mp_) return false;
  try {
    auto st = apertura::estado_de(mp_->estado());
    using E = apertura::Estado;
    // Paused, opening and loading count as playing; stopped, ended and failed do not.
    return st == E::reproduciendo || st == E::cargando || st == E::abriendo || st == E::pausado;
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): nothing else here can, bar memory.
    return false;
  }
}

void Reproductor::barra() {
  if (app_.superficie()->fullscreen() || !app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const Arbol& a = app_.esqueleto()->arbol();
  const std::string& ctrl = a.ctrl();
  // The live page keeps its bar with nothing loaded: its volume and its columns' button.
  const bool pagina_vivo = app_.navegacion()->seccion() == Seccion::vivo;
  if (actual_ || pagina_vivo) {
    // Packed when it is not there yet. It goes before the body in the packing order, because Tk
    // gives out space in that order and the body could otherwise leave the bar none.
    if (tk::llamar({"winfo", "manager", Obj(ctrl)}).str() != "pack")
      tk::llamar({"pack", Obj(ctrl), "-side", "bottom", "-fill", "x", "-before", Obj(a.body())});
  } else {
    tk::llamar({"pack", "forget", Obj(ctrl)});
  }
}

// ---------------------------------------------------------------------------------------------
// Resume points and durations

void Reproductor::guardar_progreso_actual() {
  auto& sup = *app_.supervision();
  // The position comes from the supervision's last reading, so saving does not have to ask the
  // player.
  const auto [tiempo, largo] = sup.ultima_posicion();
  const auto g = apertura::progreso_a_guardar(actual_ && es_pelicula(*actual_), tiempo, largo);
  if (g) {
    const std::string k = app_.memoria()->kp(*actual_);
    auto& cfg = *app_.cfg();
    cfg.setdefault("progreso", app::Json::object())[k] = *g;
    // A point of 0 is stored without a length; a real one needs the length beside it. The time
    // stamp goes with both.
    if (*g != 0) cfg.setdefault("progreso_len", app::Json::object())[k] = largo;
    cfg.setdefault("progreso_ts", app::Json::object())[k] = app_.memoria()->ahora_sync_ms();
    app_.guardar_config();
    app_.memoria()->sincronizar_pronto();
  }
  // Cleared even when nothing was saved, so that this position cannot end up under the next item's
  // key.
  sup.fijar_posicion(0, 0);
}

void Reproductor::_reanudar(int64_t t, int tok, int n) {
  if (tok != token_play_ || !mp_) return;
  const int64_t ln = mp_->longitud();
  // With the player's own length the jump is by time. Without it the length is sought elsewhere
  // and the question repeated every half second with n one higher, until the choice is a jump by
  // fraction or none.
  switch (apertura::como_saltar(ln, n, dur_ext_)) {
    case apertura::Salto::tiempo:
      encargar_vlc([t](vlc::Jugador& j) -> Resultado {
        j.poner_tiempo(t);
        return 0;
      });
      break;
    case apertura::Salto::reintentar:
      _buscar_dur();
      dueno_->despues(500, [this, t, tok, n] { _reanudar(t, tok, n + 1); });
      return;
    case apertura::Salto::fraccion: {
      // The borrowed length may not match the stream, so the jump stops short of the end: 3000000
      // of 6000000 ms gives 0.5, and 5990000 would give 0.998 but is held at 0.99.
      const double f = std::min(0.99, static_cast<double>(t) / static_cast<double>(dur_ext_));
      encargar_vlc([f](vlc::Jugador& j) -> Resultado {
        j.poner_posicion(f);
        return 0;
      });
      break;
    }
    case apertura::Salto::nada:
      return;
  }
  app_.estado("Continuando desde " + app::fmt_t(static_cast<double>(t)));
}

void Reproductor::_pildora_desde_inicio(int64_t t) {
  const bool retomado = retomado_;
  // Taken and cleared, so the pill is offered once for a resumed start.
  retomado_ = false;
  if (!retomar_logica::mostrar_desde_inicio(t, retomado, 0)) return;
  ItemPtr it = actual_;
  app_.senal()->banda(std::string(retomar_logica::TXT_PILDORA), "", retomar_logica::PILDORA_MS / 1000, false,
                     [this, it, vida = app::Vigia(vida_)] {
                       // A click on a pill left over from another item does nothing.
                       if (vida.vivo() && actual_.get() == it.get() && !app_.cerrando()) desde_inicio();
                     });
}

void Reproductor::desde_inicio() {
  ItemPtr it = actual_;
  if (!mp_ || !it || !es_pelicula(*it)) return;
  // Also cancels a jump still waiting for the first picture, which would undo the return to the
  // start.
  resume_time_ = 0;
  retomado_en_ = 0;
  retomado_ = false;
  app_.senal()->banda_ocultar();
  try {
    // A jump by time needs a stream of known length; without one, the position as a fraction is
    // used.
    if (mp_->longitud() > 0)
      encargar_vlc([](vlc::Jugador& j) -> Resultado {
        j.poner_tiempo(0);
        return 0;
      });
    else
      encargar_vlc([](vlc::Jugador& j) -> Resultado {
        j.poner_posicion(0.0);
        return 0;
      });
  } catch (...) {
    app_.log_exc_lim("desde_inicio");
  }
  app_.supervision()->mover_posicion(0);
  // Written as 0 now, without waiting for the next stop to save it.
  app_.cfg()->setdefault("progreso", app::Json::object())[app_.memoria()->kp(*it)] = 0;
  app_.guardar_config();
  app_.memoria()->sincronizar_pronto();
  app_.estado(retomar_logica::TXT_AVISO);
  app_.senal()->banda("↺ " + std::string(retomar_logica::TXT_AVISO), "", 2);
}

void Reproductor::_buscar_dur() {
  ItemPtr it = actual_;
  // dur_aprox and _reanudar call this again and again; an item is asked about once, until
  // reproducir clears the mark. A request that fails is therefore not repeated during the same
  // playback.
  if (!it || dur_pedida_.get() == it.get()) return;
  dur_pedida_ = it;
  if (it->duracion_s() > 0) {
    // The catalogue gives seconds and dur_ext_ is in milliseconds: 5400 becomes 5400000.
    dur_ext_ = it->duracion_s() * 1000;
    return;
  }
  if (it->tipo() != TipoItem::pelicula) return;
  if (const app::Json* f = app_.detalle()->ficha_de(TipoItem::pelicula, it->id())) {
    _aplicar_dur(*f, it);
    return;
  }
  // The key is taken before the request goes out, and the answer is filed under it even if another
  // item plays by then.
  const auto clave = app_.detalle()->clave_ficha(TipoItem::pelicula, it->id());
  Sesion* s = app_.sesion();
  app_.ejecutar([s, id = std::string(it->id())] { return s->api({{"action", "get_vod_info"}, {"vod_id", id}}); },
                [this, it, clave, vida = app::Vigia(vida_)](apertura::Json data) {
                  if (!vida.vivo()) return;
                  app_.detalle()->ficha_guardar(clave, data);
                  _aplicar_dur(data, it);
                },
                [](const std::string&) {}, true);
}

void Reproductor::_aplicar_dur(const apertura::Json& data, const ItemPtr& it) {
  const int64_t ms = apertura::duracion_de_ficha(data);
  // A late answer for another item is dropped, and a card without a duration leaves the earlier
  // value in place.
  if (actual_.get() == it.get() && ms > 0) dur_ext_ = ms;
}

// In milliseconds, 0 when unknown. A length from the catalogue wins; failing that, it is estimated
// from the player's position and time.
double Reproductor::dur_aprox() {
  _buscar_dur();
  if (dur_ext_ > 0) return static_cast<double>(dur_ext_);
  if (!mp_) return 0;
  try {
    return apertura::dur_aprox(0, mp_->posicion(), mp_->tiempo());
  } catch (...) {
    // The player's reads answer their own failures (vlc.h): nothing else here can, bar memory.
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Programme on air

void Reproductor::_cargar_epg(const ItemPtr& it) {
  if (!it || it->tipo() != TipoItem::vivo) return;
  Sesion* s = app_.sesion();
  // Copied for the job, which must not reach into this object.
  auto web = guia_web_;
  app_.ejecutar(
      [s, web, id = std::string(it->id()), nombre = std::string(it->nombre())]() -> apertura::Json {
        apertura::Json r;
        try {
          r = s->api({{"action", "get_short_epg"}, {"stream_id", id}, {"limit", "2"}});
        } catch (...) {
          // The panel did not answer: the listings page below is asked instead, as for an empty answer.
          r = apertura::Json::object();
        }
        // The order of the tests matters: the key is looked up once r is known to be an object
        // that holds it.
        const bool sin = !r.is_object() || !r.contains("epg_listings") || !r["epg_listings"].is_array() ||
                         r["epg_listings"].empty();
        if (sin && web) {
          try {
            if (auto c = web(nombre)) {
              if (auto t = apertura::programa_web(c->first, static_cast<int64_t>(hora_chile::ahora_ts())))
                r = apertura::Json{{"web", *t}};
            }
          } catch (const std::exception&) {
            // The listings page did not answer: the panel's own (empty) answer stands.
          }
        }
        // The callback gets an object whatever the panel sent.
        return r.is_object() ? r : apertura::Json::object();
      },
      [this, it, vida = app::Vigia(vida_)](apertura::Json r) {
        // An answer for a channel already left is dropped, so its programme does not appear under
        // the new one.
        if (!vida.vivo() || actual_.get() != it.get()) return;
        try {
          if (auto e = apertura::epg_de_respuesta(r)) {
            epg_ = *e;
            app_.supervision()->actualizar_sub();
          }
        } catch (...) {
          app_.log_exc_lim("epg");
        }
      },
      [](const std::string&) {}, true);
}

// ---------------------------------------------------------------------------------------------
// Sleep timer

void Reproductor::apagar_en(int minutos) {
  // The earlier timer is cancelled first, so one at most is pending; 0 minutes just cancels.
  apagar_job_.cancelar();
  apagar_t_ = 0;
  if (minutos != 0) {
    // The end is kept in epoch seconds for the menu, while the timer takes milliseconds: 30
    // minutes are 1800 s here and 1800000 ms below.
    apagar_t_ = plataforma::segundos_epoca() + minutos * 60.0;
    apagar_job_ = dueno_->despues(minutos * 60000, [this] {
      detener("Temporizador: la reproducción se detuvo.");
      apagar_t_ = 0;
    });
    app_.estado("Se apagará en " + std::to_string(minutos) + " minutos.");
  } else {
    app_.estado("Temporizador cancelado.");
  }
}

// Rebuilt at each call from the end time and the clock; an end of 0 means that no timer is set.
std::vector<apertura::FilaApagar> Reproductor::filas_apagar() { return apertura::filas_apagar(apagar_t_, plataforma::segundos_epoca()); }
