// The main window: the Tk root and the core every feature shares.
//
// The map of the window floor, made from app/ventana/cableado.txt: each feature, in the order
// App makes them, with the state it owns and the neighbours it calls after the arrow (the core
// not counted). The test command fails when a call is not in the table or this map is not the
// table's (scripts/comprobar_cableado.sh --escribir rewrites it).
// <mapa>
//   App: the core: the UI queue, the worker pools and ejecutar, timers, logging (which hides the session's
//     account) and the status line, the modal dialog, the splash and screen watch, fonts, styles and icon,
//     the picture and crest caches, the settings and their saves, the close, the live theme change (the theme
//     held back, its retry, the restart) and the listener lists of the window's events. Also the start-up
//     pieces (command line, optional components, hand-off box), the UI scale, monitors and work areas, the
//     drawing helpers and the broken-cover memory.
//     -> actualizacion, ajustes, emergentes, esqueleto, multivista, pip, recordatorios, reproductor,
//        selector_tema, sesion, superficie
//     <- App hands it: reproductor
//   Composicion: App's constructor, destructor and accessors: they make every feature in order, connect the
//     commands some features hand each other, and take them down.
//     -> every feature
//   Arranque: the program's start: the instance lock, the window, a later start's request.
//     -> sesion
//   Memoria: keys, favourites, recents, continue-watching, the history wipe, the profile sync.
//     -> navegacion, perfiles, reproductor, sesion, supervision
//   Sesion: sign-in, the typed user name and password (the one copy the others ask for), session id,
//     catalogue loads, reload, the catch-up on return, the reminder key waiting for the sign-in, the home
//     account box.
//     -> emergentes, esqueleto, guia, navegacion, perfiles, recordatorios, superficie
//   Reproductor: the current item and queue, libVLC's worker and player, resume points, sleep timer, skips.
//     -> controles, detalle, esqueleto, guia, memoria, navegacion, senal, sesion, superficie, supervision
//   Supervision: the playback tick, last position, end of film, idle and locked-session watch.
//     -> controles, detalle, emergentes, esqueleto, memoria, navegacion, perfiles, reproductor, senal, sesion
//   SenalVivo: live-signal watchdog, reconnection ladder, the on-video band.
//     -> controles, esqueleto, guia, navegacion, reproductor, superficie
//   Superficie: video frame, volume, aspect, full screen, the mask.
//     -> controles, emergentes, esqueleto, navegacion, pip, reproductor, senal, sesion
//   PaginaGuia: the sports guide page, its rows and signal queue, its keyboard cursor.
//     -> controles, esqueleto, navegacion, recordatorios, reproductor
//   PaginaEstadisticas: the statistics page, its league, live table, team panel and searches.
//     -> controles, esqueleto, navegacion
//   Navegacion: sections, lists, search, poster wall.
//     -> controles, detalle, esqueleto, memoria, perfiles, reproductor, sesion, superficie, supervision
//   Detalle: the detail card and the item it shows.
//     -> controles, emergentes, esqueleto, memoria, navegacion, perfiles, reproductor, sesion, trailer
//     <- App hands it: envio_tv
//   Esqueleto: the widget tree (src/ui): top bar, rail, pages, the sign-in page, the avatars and the cat-face
//     chooser.
//     -> acerca, ajustes, controles, emergentes, navegacion, perfiles, sesion, superficie
//   SelectorTema: the theme chooser window and its tiles.
//     -> emergentes, esqueleto
//   Controles: the control bar, the store of channel variants, shortcuts, the keyboard zones (zone, rail
//     cursor, list zone, player zone).
//     -> detalle, emergentes, envio_tv, esqueleto, guia, inicio, memoria, navegacion, perfiles, pip,
//        reproductor, senal, sesion, stats, superficie, supervision
//   Emergentes: popup registry and placement, the video menus, the channel chooser.
//     -> guia, memoria, navegacion, reproductor, senal, superficie
//     <- App hands it: envio_tv, multivista, pip
//   Recordatorios: marks per profile, the 30 s reminder tick, toasts, the reminders window, timers left at
//     close.
//     -> emergentes, esqueleto, guia, inicio, reproductor, senal, sesion
//   BarraTv: following the TV sent to, the "VIENDO EN" bar, orders, bringing playback back, the TV remote.
//     -> emergentes, envio_tv, memoria, navegacion, reproductor, sesion, superficie
//   Trailer: the trailer lookup, page server and browser.
//     -> esqueleto, recordatorios, reproductor, senal
//   Actualizacion: the update check, its notice and download window.
//     -> emergentes
//   Acerca: the account popup, the about dialog, the long-text window of the privacy policy and component
//     notices.
//     -> actualizacion, emergentes, navegacion, sesion
//   EnvioTv: the "ENVIAR A…" window, paired TVs, the running cast and the release of the stream around a
//     send.
//     -> emergentes, esqueleto, memoria, pip, reproductor, superficie, supervision
//     <- App hands it: barra_tv
//   Pip: the corner box with a second live channel, its player, place and keyboard mode.
//     -> envio_tv, esqueleto, reproductor, senal, sesion, superficie
//   Multivista: the 2-4 channel window, its cells and players.
//     -> controles, emergentes, envio_tv, pip, reproductor, senal, sesion, superficie
//   Perfiles: the profile in use (which the others ask of it), the profiles window, the switch, the parental
//     PIN, the welcome.
//     -> emergentes, esqueleto, memoria, sesion
//   Mascota: the mascot's 45 s tick, its passes over the video, its sprites and its two settings dialogs.
//     -> emergentes, esqueleto, guia, perfiles, reproductor, senal
//   Ajustes: the settings window and its five switches (error reports, grouping, home mode, animation,
//     sounds).
//     -> acerca, actualizacion, emergentes, mascota, memoria, navegacion, perfiles, recordatorios, sesion,
//        supervision
//   Inicio: the home page, made by the widget tree for each tree.
//     -> acerca, controles, detalle, esqueleto, guia, memoria, navegacion, recordatorios, reproductor,
//        sesion, supervision
//   Kit: the widget kit every feature builds with: buttons, lists, sliders, scroll bars, the wheel, tooltips,
//     colour mixing, styles, theme scenes, and the lifetimes that tie a kit object to its widget. It calls no
//     feature.
//     -> (none)
//   Aviso: the one window of the notice process a reminder timer starts; nothing else of the program exists
//     there.
//     -> (none)
//   AvanceInstalacion: the one window of the installer's progress process; nothing else of the program exists
//     there.
//     -> (none)
//   Activos: the programs the build runs to draw the assets (logo, icon, click sound, avatars, theme scenes);
//     they are not part of the running window.
//     -> (none)
// </mapa>
// App itself owns the live theme change (the theme held back and its retry, restart): it asks
// reproductor, superficie, pip and actualizacion whether to hold, and esqueleto to rebuild; the
// rebuild announces tema_saliendo before the old tree goes and tema_cambiado once the new one stands.
// Perfiles, the profile sync (memoria) and SelectorTema call it.
// The events many features answer (a sign-in, a sign-out, a profile switch, a theme change) are
// announced by their owner through eventos(); each feature that answers one adds itself in its
// constructor, so that they run in the order App makes the features.
// Reproductor lets neighbours read the current item, its queue and place, the opening's token
// and the player; they change them only through its methods (reproducir, reabrir, adoptar_cola...).
// Navegacion lets neighbours read the section, the view, the sections' lists and what the
// column shows; they change them through ir and a few named steps (mostrar_ficha, pasar_a_video...).
// Controles lets neighbours read the keyboard zones; they move them only through zona_ir and
// poner_zona_lista, and by announcing busqueda_dejada. Detalle's open item and the guide's keyboard cursor are read
// the same way and changed by their owners alone.
// Everything here runs on the UI thread; workers reach it only through `q()`.
#pragma once

#include "app/cola.h"
#include "app/compartido.h"
#include "app/oyentes.h"
#include "app/trabajos.h"
#include "catalogo/seccion.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tk {
class Despertador;
class Lector;
class Senales;
class Dueno;
class Foto;
class Temporizador;
}  // namespace tk

namespace app {
class CfgPerfil;
class CacheEscudos;
class GuardadoPendiente;
class EscritorConfig;
class CacheImagenes;
class Rotas;
struct TamImagen;
}  // namespace app

namespace red {
class Cliente;
}

namespace fin_titulo {
struct Serie;
}

namespace plataforma {
class CambiosPantallas;
}

// The kinds of the program's dialog: a notice, an error, a question (two buttons), a question
// whose yes cannot be undone (it opens on the answer that keeps things, which Return gives) and
// the plain look any other word of tipo_dialogo gets.
enum class TipoDialogo : std::uint8_t { info, error, pregunta, pregunta_sin_vuelta, simple };
// The kind named "info", "error" or "ask"; simple for any other word.
TipoDialogo tipo_dialogo(std::string_view palabra);

class Inicio;
class Memoria;
class Sesion;
class Navegacion;
class Reproductor;
class Controles;
class Supervision;
class SenalVivo;
class Superficie;
class PaginaGuia;
class PaginaEstadisticas;
class Detalle;
class Esqueleto;
class Emergentes;
class Recordatorios;
class BarraTv;
class Trailer;
class Actualizacion;
class Acerca;
class EnvioTv;
class Perfiles;
class Pip;
class Multivista;
class Mascota;
class SelectorTema;
class Ajustes;
class PaginaConexion;

// A profile switch as its listeners see it (the profile now in use is Perfiles's to tell).
struct CambioPerfil {
  bool parental_cambia;  // the adult filter differs from the old profile's: the lists load again
  bool por_teclas = false;  // chosen by keys in the profiles window
};

// What Sesion, Perfiles, the live theme change (Esqueleto), the player, the guide, the sections
// (Navegacion), the statistics page, the settings, the profile sync and the close announce, and
// the choices stored elsewhere (a theme, a face, the kuvo's sports); the listeners are the
// features' own (see each constructor), and App's for the home page of the tree standing now.
// The listeners run in the order App makes the features (each adds itself in its constructor,
// the home page last). The order carries meaning: after a profile switch the favourites are
// recalculated before the lists that mark them are filled again, the guide and the statistics
// before the skeleton shows the new profile, and the home page, which reads what the others
// set, answers last; on a sign-out the player lets go before the TV bar and the profile
// windows close. Two orders carry nothing: at a first picture the signal watch, the guide and
// the channel variants each forget only their own tries, and at a title's start the kuvo only
// sets its own tick again while the memory tells the profile sync and paints the heart.
// ORDEN_OYENTES is that order, by the file that adds each listener: the window test of the
// events fails when the construction moves one, so a change is made here, on purpose.
struct OrdenOyentes {
  std::string_view evento;
  std::array<std::string_view, 10> archivos;  // the first empty one ends the list
};
inline constexpr std::array<OrdenOyentes, 40> ORDEN_OYENTES = {{
    {"entrando", {"reproductor", "detalle", "barra_tv"}},
    {"sesion_abierta", {"memoria", "esqueleto", "barra_tv", "actualizacion"}},
    {"saliendo", {"reproductor", "barra_tv", "perfiles"}},
    {"sesion_cerrada", {"memoria", "reproductor", "pagina_guia", "esqueleto", "actualizacion"}},
    {"perfil_saliendo", {"reproductor"}},
    {"perfil_cambiado", {"memoria", "sesion", "superficie", "pagina_guia", "pagina_estadisticas", "navegacion",
                         "esqueleto", "recordatorios", "ajustes", "app"}},
    {"tema_saliendo", {"supervision", "detalle", "emergentes", "barra_tv"}},
    {"tema_cambiado", {"supervision", "recordatorios", "barra_tv"}},
    {"titulo_empezado", {"memoria", "mascota"}},
    {"guia_llegada", {"app"}},
    {"modo_inicio_cambiado", {"app"}},
    {"animacion_cambiada", {"app"}},
    {"deportes_elegidos", {"app"}},
    {"eleccion_guardada", {"memoria"}},
    {"ajuste_cambiado_fuera", {"ajustes"}},
    {"programa_cerrando", {"trailer"}},
    {"lista_vivo_nueva", {"memoria"}},
    {"pantalla_completa_cambiada", {"controles", "barra_tv", "envio_tv"}},
    {"barra_control_armada", {"reproductor"}},
    {"sincronizado_con_cambios", {"esqueleto"}},
    {"sync_cambiado", {"ajustes"}},
    {"pagina_ingreso", {"barra_tv"}},
    {"arbol_armandose", {"barra_tv"}},
    {"reproduccion_deteniendo", {"pip"}},
    {"busqueda_dejada", {"controles"}},
    {"otro_reproductor_abriendo", {"emergentes"}},
    {"actualizacion_obligatoria", {"reproductor"}},
    {"seccion_dejada", {"pagina_guia", "app"}},
    {"seccion_mostrada", {"pagina_guia", "pagina_estadisticas", "app"}},
    {"equipo_propio_cambiado", {"recordatorios"}},
    {"pausa_cambiada", {"superficie"}},
    {"primera_imagen", {"senal_vivo", "pagina_guia", "controles"}},
    {"info_barra_pintada", {"memoria"}},
    {"perfil_creado", {"esqueleto"}},
    {"pantalla_completa_pedida", {"controles"}},
    {"volumen_aplicado", {"pip"}},
    {"sonido_recuadro_cambiado", {"superficie"}},
    {"agrupacion_cambiada", {"navegacion"}},
    {"marco_video_cambiado", {"superficie"}},
    {"serie_mostrada", {"supervision"}},
}};

struct EventosVentana {
  app::Oyentes<> entrando;                        // a sign-in begins: what it replaces stops
  app::Oyentes<std::string_view> sesion_abierta;  // signed in (the user), the live lists published
  app::Oyentes<> saliendo;                        // a sign-out, while the session is still open
  app::Oyentes<> sesion_cerrada;                  // the session closed, before the sign-in page shows
  app::Oyentes<> perfil_saliendo;                 // a profile switch begins, the old profile still in use
  app::Oyentes<const CambioPerfil&> perfil_cambiado;  // another profile is in use and stored
  app::Oyentes<> tema_saliendo;                   // a live theme change takes the widget tree down
  app::Oyentes<> tema_cambiado;                   // the new tree stands, signed in, its page shown again
  app::Oyentes<> titulo_empezado;                 // a title became the player's current one
  app::Oyentes<> guia_llegada;                    // the guide page's listings came in
  app::Oyentes<> modo_inicio_cambiado;            // the settings changed the home page's mode
  app::Oyentes<> animacion_cambiada;              // the settings switched the theme's animation
  app::Oyentes<> deportes_elegidos;               // the welcome stored the viewer's sports
  app::Oyentes<> eleccion_guardada;               // a choice synced with the profile was stored
  app::Oyentes<> ajuste_cambiado_fuera;           // a setting changed outside the settings window
  app::Oyentes<> programa_cerrando;               // the close begins, the window withdrawn
  app::Oyentes<> lista_vivo_nueva;                // the live list was published again
  app::Oyentes<> pantalla_completa_cambiada;      // full screen came or went, mid-change
  app::Oyentes<> barra_control_armada;            // the widget tree's control bar stands
  app::Oyentes<> sincronizado_con_cambios;        // the profile sync applied another device's changes
  app::Oyentes<> sync_cambiado;                   // profile sync's state, as the settings row says it, changed
  app::Oyentes<bool> pagina_ingreso;              // the sign-in page came (true) or gave way to a session (false)
  // The widget tree is being built: the window's column (its path) and its status line, above
  // which a bar may join.
  app::Oyentes<const std::string&, const std::string&> arbol_armandose;
  app::Oyentes<> reproduccion_deteniendo;         // the main player begins to stop
  app::Oyentes<> busqueda_dejada;                 // the keyboard left a page's search box for its content
  app::Oyentes<> otro_reproductor_abriendo;       // the corner box or the multiview is about to open streams
  app::Oyentes<> actualizacion_obligatoria;       // a required update came, its window about to open
  app::Oyentes<Seccion> seccion_dejada;           // the window leaves this section for another
  app::Oyentes<Seccion> seccion_mostrada;         // this section is on screen: its page's owner fills it
  app::Oyentes<> equipo_propio_cambiado;          // the viewer's own team was stored or cleared
  app::Oyentes<bool> pausa_cambiada;              // the main player went on (true) or paused (false)
  app::Oyentes<bool> primera_imagen;              // the main player's title showed its first picture (true: live)
  app::Oyentes<> info_barra_pintada;              // the control bar tells again what plays, or that nothing does
  app::Oyentes<> perfil_creado;                   // a new profile was stored
  app::Oyentes<> pantalla_completa_pedida;        // full screen was asked to come or go, before anything changes
  app::Oyentes<> volumen_aplicado;                // the main player's volume and mute were set again
  app::Oyentes<> sonido_recuadro_cambiado;        // the corner box opened, closed or had its sound chosen
  app::Oyentes<> agrupacion_cambiada;             // the settings switched the grouping of a channel's signals
  app::Oyentes<> marco_video_cambiado;            // the video frame was laid out again (Tk's Configure)
  app::Oyentes<const fin_titulo::Serie&> serie_mostrada;  // the series card shows these seasons
};

class App {
 public:
  // Builds the whole window; any error reaches the caller (the start-up road's fatal guard).
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- core: queue, timers, background jobs
  // Whether the close has begun: once true it stays true. UI thread.
  bool cerrando() const { return cerrando_; }
  tk::Temporizador after(int ms, std::function<void()> f);
  void mainloop();  // returns when the window has been destroyed

  // Runs `trabajo` on a worker; then, on the UI thread, `ok` with its result, or `err` with
  // the user's sentence for its failure (logged first unless `silencioso`). Exactly one of
  // them runs, once, unless `dueno` has gone by then or the window is closing. Any thread.
  template <class F, class Ok>
  void ejecutar(F trabajo, Ok ok, app::FalloTrabajo err, bool silencioso = false, app::Vigia dueno = {}) {
    _ejecutar(app::detalle::envolver(std::move(trabajo), std::move(ok)), std::move(err), silencioso,
              std::move(dueno));
  }
  // The media-library worker belongs to the playback engine (Reproductor).

  // --- logging, status line, dialogs
  // The user and pwd of the session, which limpiar hides; workers may read them through
  // this reference. The session owns them (Sesion::credenciales); empty before it exists.
  const app::Cuenta& cuenta() const;
  // The text without the signed-in account's user name and password. Any thread.
  std::string limpiar(std::string_view texto) const;
  // Inside a catch block, any thread: logs the error being handled, cleaned.
  void log_exc() const;
  // The same, at most once every `cada` seconds for the place `clave`.
  void log_exc_lim(std::string_view clave, double cada = 60) const;
  // The status line shows the cleaned text. UI thread, once the widget tree exists.
  void estado(std::string_view texto);
  // The same for a sentence that belongs to `lugar` (a page by its section's word, a window,
  // a state): when its owner says `lugar` was left (`lugar_dejado`), the line empties unless
  // something else has been said since. One such sentence is kept, the latest.
  void estado_de(std::string_view lugar, std::string_view texto);
  void lugar_dejado(std::string_view lugar);
  // The Tcl variable of the status line; "" until the widget tree names its own.
  const std::string& var_estado() const { return var_estado_; }
  void usar_var_estado(std::string var) { var_estado_ = std::move(var); }
  // A sign-in has settled (`motivo`: why it failed, "" when it opened): the notices of this
  // start, which the sign-in may have wiped from the status line, show there again, once.
  void avisos_tras_entrar(std::string_view motivo = {});
  // The program's own dialog; returns the answer once it has closed. A question has the
  // buttons si and no.
  bool popup_modal(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo = TipoDialogo::info,
                   int alto = 220, std::string_view si = "Reanudar", std::string_view no = "Empezar de Cero");
  // The same for a message the caller has cleaned itself (its own wording, with the outside
  // values cleaned one by one): shown as given.
  bool popup_modal_limpio(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo = TipoDialogo::info,
                          int alto = 220);
  void mostrar_error(std::string_view msg);

  // --- look
  void estilos();

  // --- pictures, broken covers, crests
  std::shared_ptr<tk::Foto> imagen(const std::string& url, const app::TamImagen& tam, std::function<void()> cb = {});
  bool es_rota(std::string_view url);
  std::shared_ptr<tk::Foto> foto_escudo(const std::string& url, int lado, std::function<void()> cb = {});

  // --- shutdown: saves, hides, releases the media library and ends the process
  [[noreturn]] void cerrar();

  // --- settings
  // The settings file, read once; saves batched (400 ms), made into text on the UI thread and
  // written by a thread of their own (app/almacen_app.cpp); the remembered account of the
  // sign-in page.
  void guardar_config();
  void cargar_campos();
  void guardar_credenciales(std::string_view user, std::string_view pwd);
  // Forgets the remembered account: the settings lose it, the box is cleared, the fields emptied.
  void olvidar_cuenta();
  bool recordar_cuenta() const;  // the "Recordar datos" box; the stored "recordar" before it exists
  // True once the settings come so near the longest file the reader takes that what the user
  // adds (favourites) must be refused, or it would be lost.
  bool ajustes_llenos() const;

  // --- themes (tema_vivo.cpp): the theme in use, the chooser, the live change and restart
  // The theme the window is drawn in; its one cell is ui::tema_actual, which also fills C.
  const std::string& tema() const;
  // The theme chooser window.
  void elegir_tema();
  SelectorTema& selector_tema() { return *selector_tema_; }
  // Shows `tid` at once in a new widget tree, or holds it while something plays, in full
  // screen, with picture-in-picture or the mask open, under the mandatory update window, or
  // while a window waits for the user or for a job the user started (only the last held theme
  // waits). The caller has stored it under "tema" already. A tree that cannot be built ends in
  // a restart in that theme.
  void aplicar_tema(const std::string& tid);
  // The end of something that held a theme: the held theme is tried again 400 ms later.
  void aplicar_tema_pendiente();
  bool act_obligatoria_visible() const;
  // A window of the start is on screen (or waits for its answer), or an update's notice or
  // download window is open: a new widget tree would take it away, so the theme waits for it.
  bool tema_espera_ventana() const;
  const std::optional<std::string>& tema_pendiente() const { return tema_pend_; }
  // Writes the settings and closes the store, starts a new copy of the program with this one's
  // arguments (it waits for this copy's instance lock) and closes this one. When the new copy
  // cannot be started, says so and keeps running.
  void reiniciar();

  // --- reminders (src/perfiles)
  // A later start's request: the window comes forward and a reminder key opens its match
  // (after the sign-in when none is signed in yet).
  void instancia_pedido(const std::string& abrir);
  void borrar_avisos_cerrado();

  // --- the core services and the features. A feature not made yet (the home before the
  // widget tree) reads as null.
  app::ColaUI& q() { return cola_; }  // any thread puts; each put wakes the UI thread
  app::TextoCompartido& ua_ok() { return ua_ok_; }  // the user agent that worked last
  app::Pool* pool() const { return pool_.get(); }  // small pictures and housekeeping
  app::CacheImagenes* imagenes() const { return imagenes_.get(); }
  app::CfgPerfil* cfg() const { return cfg_.get(); }  // the settings; UI thread
  // The HTTP client shared by the Xtream calls (its connections are reused); any thread.
  red::Cliente* cliente_http() const { return cliente_http_.get(); }
  Memoria* memoria() const { return memoria_.get(); }
  Sesion* sesion() const { return sesion_.get(); }
  Reproductor* reproductor() const { return reproductor_.get(); }
  Supervision* supervision() const { return supervision_.get(); }
  SenalVivo* senal() const { return senal_.get(); }
  Superficie* superficie() const { return superficie_.get(); }
  PaginaGuia* guia() const { return guia_.get(); }
  PaginaEstadisticas* stats() const { return stats_.get(); }
  Navegacion* navegacion() const { return navegacion_.get(); }
  Detalle* detalle() const { return detalle_.get(); }
  Esqueleto* esqueleto() const { return esqueleto_.get(); }
  Controles* controles() const { return controles_.get(); }
  Emergentes* emergentes() const { return emergentes_.get(); }
  Recordatorios* recordatorios() const { return recordatorios_.get(); }
  BarraTv* barra_tv() const { return barra_tv_.get(); }
  Trailer* trailer() const { return trailer_.get(); }
  Inicio* inicio() const { return inicio_.get(); }
  Actualizacion* actualizacion() const { return actualizacion_.get(); }
  Acerca* acerca() const { return acerca_.get(); }
  EnvioTv* envio_tv() const { return envio_tv_.get(); }
  Pip* pip() const { return pip_.get(); }
  Multivista* multivista() const { return multivista_.get(); }
  Perfiles* perfiles() const { return perfiles_.get(); }
  Mascota* mascota() const { return mascota_.get(); }
  Ajustes* ajustes() const { return ajustes_.get(); }
  // The events many features answer; UI thread.
  EventosVentana& eventos() { return eventos_; }
  // The widget tree makes the home page of each tree.
  void poner_inicio(std::unique_ptr<Inicio> inicio);
  // The sign-in page of the tree standing now; null before the first build.
  const PaginaConexion* pagina_conexion() const;

 private:
  // Errors escaping a window callback: logged, reported with the current section.
  void _tk_error(const std::string& detalle);
  void _fuentes();
  void _icono_ventana();
  void _mostrar_splash();
  void _fin_splash();
  // `teclado` is the widget that had the keyboard before: a window the program opened over
  // this one keeps it.
  void _al_frente(const std::string& teclado = {});
  void _asegurar_maximizada();
  // One look at where the window and the mask mini-player stand; the watch looks when the X
  // server tells of a change of the screens (every 2 s on a server that cannot tell).
  void _vigilar_pantallas();
  void _seguir_pantallas();
  void _pantallas_cambiaron();
  void _rescatar_a_principal();
  nlohmann::ordered_json _leer_config();
  void _flush_config();
  void _escribir_config();
  void _clave_tardia(int intento);
  // One short notice at start (damaged settings reset, a key file repaired): shown in the
  // status line with the others of this start, and logged.
  void _aviso_inicio(std::string_view texto);
  // `guardando`: the password was being kept rather than read.
  void _aviso_clave(bool guardando = false);
  void _aviso_fijo(const std::string& texto);
  void _guardado_fallido(const std::exception_ptr& e);
  void _guardado_hecho();
  // This process's command line: its executable as started, then its arguments.
  static std::vector<std::string> _cmd_propio();
  friend struct AppPorDentro;  // tests stand in for the close, the media library and the restart

  void _vaciar_cola();
  void _ejecutar(std::function<std::function<void()>()> trabajo, app::FalloTrabajo err, bool silencioso,
                 app::Vigia dueno);
  void _eventos_ventana();
  void _despertar_escena();
  bool _popup_modal(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo, int alto,
                    std::string_view si, std::string_view no, bool limpio);
  // What a close keeps of the window's place, into the settings.
  void _recordar_lugar();
  static int _lanzar_copia_de_verdad(const std::vector<std::string>& cmd);

  // The core services and the features, in the order the constructor makes them (the
  // close takes them down in the opposite order).
  app::ColaUI cola_;  // any thread puts; each put wakes the UI thread, which drains it
  std::unique_ptr<tk::Dueno> dueno_;  // the window's own bindings and timers
  std::unique_ptr<tk::Despertador> despertador_;
  std::unique_ptr<tk::Senales> senales_;
  EventosVentana eventos_;  // before the features, which add their listeners as they are made
  std::unique_ptr<app::CfgPerfil> cfg_;  // UI thread
  // Pools of fixed size, whose threads start with their first task.
  std::unique_ptr<app::Pool> pool_;           // small pictures, housekeeping (4)
  std::unique_ptr<app::Pool> pool_ficha_;     // detail pictures (2)
  std::unique_ptr<app::Pool> pool_muro_;      // poster-wall pictures (4)
  std::unique_ptr<app::Pool> pool_esc_;       // crests and logos (3)
  // The jobs of ejecutar (8). ejecutar reads the pointer from any thread, ~App empties it:
  // both under trabajos_mtx_.
  std::unique_ptr<app::Pool> pool_trabajos_;
  std::unique_ptr<app::Rotas> rotas_;
  std::unique_ptr<app::CacheImagenes> imagenes_;
  std::unique_ptr<app::CacheEscudos> escudos_;
  app::TextoCompartido ua_ok_;  // the user agent that worked last; workers read it
  std::unique_ptr<red::Cliente> cliente_http_;
  std::unique_ptr<Memoria> memoria_;  // keys, favourites, recents, continue-watching, history wipe
  std::unique_ptr<Sesion> sesion_;
  std::unique_ptr<Reproductor> reproductor_;
  std::unique_ptr<Supervision> supervision_;
  std::unique_ptr<SenalVivo> senal_;
  std::unique_ptr<Superficie> superficie_;
  std::unique_ptr<PaginaGuia> guia_;
  std::unique_ptr<PaginaEstadisticas> stats_;
  std::unique_ptr<Navegacion> navegacion_;
  std::unique_ptr<Detalle> detalle_;
  std::unique_ptr<Esqueleto> esqueleto_;
  std::unique_ptr<SelectorTema> selector_tema_;
  std::unique_ptr<Controles> controles_;
  std::unique_ptr<Emergentes> emergentes_;
  std::unique_ptr<Recordatorios> recordatorios_;
  std::unique_ptr<BarraTv> barra_tv_;
  std::unique_ptr<Trailer> trailer_;
  std::unique_ptr<Actualizacion> actualizacion_;
  std::unique_ptr<Acerca> acerca_;
  std::unique_ptr<EnvioTv> envio_tv_;
  std::unique_ptr<Pip> pip_;
  std::unique_ptr<Multivista> multivista_;
  std::unique_ptr<Perfiles> perfiles_;
  std::unique_ptr<Mascota> mascota_;
  std::unique_ptr<Ajustes> ajustes_;
  std::unique_ptr<Inicio> inicio_;  // made by the widget tree, once the features are

  bool cerrando_ = false;  // UI thread; set once by cerrar, never cleared
  std::mutex trabajos_mtx_;
  std::string var_estado_;
  std::string lugar_estado_, dicho_en_lugar_;  // estado_de's place and what the line then said
  bool modal_res_ = false;  // the answer of the dialog closed last
  std::vector<std::shared_ptr<tk::Foto>> icono_;  // the window's icon, largest first
  // The splash: when it came on screen (when the window's build began, without one), its
  // window ("" when none is up) and its logo.
  double splash_t0_ = 0.0;
  std::string splash_;
  std::shared_ptr<tk::Foto> splash_img_;
  bool vigila_pantallas_ = false;  // the screen watch runs
  std::unique_ptr<plataforma::CambiosPantallas> cambios_pantallas_;
  std::unique_ptr<tk::Lector> lector_pantallas_;
  std::unique_ptr<tk::Temporizador> pantallas_job_;  // the look after a change, or the next poll
  bool escena_pedida_ = false;  // the home's particles are to wake once the current event is handled
  // The release of the media library (the playback engine's), run on its own thread at close
  // and waited for 1.5 s at most.
  std::function<void()> liberar_vlc_;
  // Starts the new copy of a restart and returns its process id; throws when it cannot.
  std::function<int(const std::vector<std::string>& cmd)> lanzar_copia_;
  std::unique_ptr<app::GuardadoPendiente> cfg_job_;    // made by the first save request
  std::unique_ptr<app::EscritorConfig> cfg_escritor_;  // the disk writes; made by the first save
  // UI thread: the notices of this start (kept until a sign-in has settled), the length of
  // the settings text last read or written, and why saves fail ("" while they succeed).
  std::string avisos_inicio_;
  bool entrada_asentada_ = false;
  std::uint64_t cfg_largo_ = 0;
  std::string fallo_guardado_;
  bool clave_ajena_dicha_ = false;  // UI thread: the key of another user's folder was told this run

  std::optional<std::string> tema_pend_;  // UI thread: the theme held back, none when none
  // After reiniciar has closed the store: no save of this copy reaches the file any more.
  bool cfg_cerrada_ = false;

  bool cierre_pedido_ = false;  // a close asked for before the window's own close was wired
  bool cola_lista_ = false;  // UI thread: the window is built, queued results may run
};
