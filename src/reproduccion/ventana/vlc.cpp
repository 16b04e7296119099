/*
 * Looks up libVLC's functions by name into one table and wraps them in two shared owners, an
 * instance and its players. The table's pointers may only be called once disponible() has said
 * yes: Instancia::crear checks that, and a Jugador can only be made from an Instancia. Each player
 * attaches two callbacks to libVLC's events, one for the first picture of an opening and one for
 * the screensaver. They run on libVLC's threads and share the player's Eventos block with its
 * callers.
 */
#include "reproduccion/ventana/vlc.h"

#include "plataforma/sesion.h"

#include <vlc/vlc.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

namespace vlc {

namespace {

// The functions used, found once in the loaded library.
struct Tabla {
// The list below is expanded twice: here each name becomes a field with the type of the header's
// declaration, and in tabla() the same name becomes a lookup, so a function added to the list gets
// both. decltype reads only the declaration and creates no link dependency.
#define KUVO_VLC(nombre) decltype(&::nombre) nombre = nullptr;
#define KUVO_VLC_TODAS                                                                                  \
  KUVO_VLC(libvlc_new) KUVO_VLC(libvlc_release) KUVO_VLC(libvlc_log_set) KUVO_VLC(libvlc_media_player_new) \
  KUVO_VLC(libvlc_media_player_release) KUVO_VLC(libvlc_media_player_stop) KUVO_VLC(libvlc_media_player_play) \
  KUVO_VLC(libvlc_media_player_set_rate) KUVO_VLC(libvlc_media_new_location) KUVO_VLC(libvlc_media_add_option) \
  KUVO_VLC(libvlc_media_release) KUVO_VLC(libvlc_media_player_set_xwindow) KUVO_VLC(libvlc_media_player_set_media) \
  KUVO_VLC(libvlc_media_player_get_state) KUVO_VLC(libvlc_media_player_get_time)                          \
  KUVO_VLC(libvlc_media_player_set_time) KUVO_VLC(libvlc_media_player_get_length)                         \
  KUVO_VLC(libvlc_media_player_get_position) KUVO_VLC(libvlc_media_player_set_position)                   \
  KUVO_VLC(libvlc_media_player_set_pause) KUVO_VLC(libvlc_video_get_size) KUVO_VLC(libvlc_video_set_mouse_input) \
  KUVO_VLC(libvlc_video_set_key_input) KUVO_VLC(libvlc_audio_set_volume) KUVO_VLC(libvlc_audio_set_mute)    \
  KUVO_VLC(libvlc_media_player_event_manager) KUVO_VLC(libvlc_event_attach) KUVO_VLC(libvlc_event_detach)        \
  KUVO_VLC(libvlc_media_player_get_media) KUVO_VLC(libvlc_media_get_stats) KUVO_VLC(libvlc_audio_get_mute)   \
  KUVO_VLC(libvlc_video_set_aspect_ratio) KUVO_VLC(libvlc_video_get_aspect_ratio)                          \
  KUVO_VLC(libvlc_video_set_crop_geometry) KUVO_VLC(libvlc_video_get_crop_geometry) KUVO_VLC(libvlc_video_set_scale) \
  KUVO_VLC(libvlc_video_take_snapshot) KUVO_VLC(libvlc_audio_get_volume) KUVO_VLC(libvlc_free)                 \
  KUVO_VLC(libvlc_audio_get_track_description) KUVO_VLC(libvlc_video_get_spu_description)                  \
  KUVO_VLC(libvlc_track_description_list_release) KUVO_VLC(libvlc_audio_get_track)                         \
  KUVO_VLC(libvlc_video_get_spu) KUVO_VLC(libvlc_audio_set_track) KUVO_VLC(libvlc_video_set_spu)            \
  KUVO_VLC(libvlc_media_player_get_rate)
  KUVO_VLC_TODAS
#undef KUVO_VLC
  std::string falta;
};

const Tabla& tabla() {
  // Filled on the first call, once even if threads race, and never again. The library must be
  // loaded before that call, because a failed lookup stays failed for the life of the process.
  static const Tabla t = [] {
    Tabla r;
// RTLD_DEFAULT searches the global scope, so the library's symbols must have been loaded as
// global. Only the first missing name is kept: with libvlc_new and libvlc_free both absent, falta
// is "libvlc_new".
#define KUVO_VLC(nombre)                                                            \
  r.nombre = reinterpret_cast<decltype(&::nombre)>(::dlsym(RTLD_DEFAULT, #nombre)); \
  if (!r.nombre && r.falta.empty()) r.falta = #nombre;
    KUVO_VLC_TODAS
#undef KUVO_VLC
    return r;
  }();
  return t;
}

void sin_registro(void*, int, const libvlc_log_t*, const char*, va_list) {}

}  // namespace

bool disponible(std::string* falta) {
  const auto& t = tabla();
  // Written on success too, so the caller's string comes back empty then and keeps no older text.
  if (falta) *falta = t.falta;
  return t.falta.empty();
}

std::shared_ptr<Instancia> Instancia::crear(const std::vector<std::string>& opciones) {
  if (!disponible()) return nullptr;
  // These pointers borrow the text of opciones and are valid only while that vector stays
  // unchanged.
  std::vector<const char*> argv;
  for (const auto& o : opciones) argv.push_back(o.c_str());
  // libVLC's own screensaver helper runs xdg-screensaver every half minute, whose complaints
  // (a desktop without xset) reach the terminal; each player holds the screensaver off itself
  // while it plays a picture.
  argv.push_back("--no-disable-screensaver");
  libvlc_instance_t* p = tabla().libvlc_new(static_cast<int>(argv.size()), argv.data());
  if (!p) return nullptr;
  tabla().libvlc_log_set(p, sin_registro, nullptr);
  // The constructor is private, so std::make_shared cannot reach it.
  auto r = std::shared_ptr<Instancia>(new Instancia(p));
  constexpr std::string_view HW = "--avcodec-hw=";
  // The last match wins, since each one overwrites the one before: "--avcodec-hw=vaapi" followed
  // by "--avcodec-hw=none" leaves "none". abrir() repeats the value on each media.
  for (const auto& o : opciones)
    if (o.starts_with(HW)) r->decodificadores_ = o.substr(HW.size());
  return r;
}

Instancia::~Instancia() { tabla().libvlc_release(vlc_); }

namespace {
// Raised at the end of the constructor and lowered at the end of the destructor, so a player that
// is still stopping counts as alive.
std::atomic<int> jugadores_vivos{0};
// The events that start or end a picture playing.
constexpr libvlc_event_e ESTADOS[] = {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
                                      libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError,
                                      libvlc_MediaPlayerVout};
}  // namespace

int Jugador::vivos() { return jugadores_vivos.load(); }

// Allocated apart from the player, because its address is handed to libvlc_event_attach and must
// stay fixed while the callbacks are attached. visto is atomic and outside the lock: once the
// first picture has been seen, a time change costs al_evento one exchange and no lock.
struct Jugador::Eventos {
  std::mutex mtx;
  std::function<void()> f;  // guarded by mtx
  std::atomic<bool> visto{false};
  // The screensaver is held off while the player plays with a picture out; guarded by mtx.
  bool reproduciendo = false;
  int salidas = 0;
  std::unique_ptr<plataforma::SinSalvapantallas> sin_salvapantallas;

  // Keeps two facts, playing and the number of video outputs, and works out the hold again after
  // each event, so their order does not matter: Playing then Vout with a count of 1 takes it at
  // the second event, and so does the reverse. Paused, Stopped, EndReached and EncounteredError
  // all count as not playing and drop it.
  static void al_estado(const libvlc_event_t* e, void* datos) {
    auto* ev = static_cast<Eventos*>(datos);
    std::lock_guard lock(ev->mtx);
    if (e->type == libvlc_MediaPlayerVout)
      ev->salidas = e->u.media_player_vout.new_count;
    else
      ev->reproduciendo = e->type == libvlc_MediaPlayerPlaying;
    if (ev->reproduciendo && ev->salidas > 0) {
      if (!ev->sin_salvapantallas) ev->sin_salvapantallas = std::make_unique<plataforma::SinSalvapantallas>();
    } else {
      ev->sin_salvapantallas.reset();
    }
  }
  // Opening rearms the flag, and the first Vout or TimeChanged after it goes through; exchange()
  // stops the later ones, even if two threads arrive together. A stream without video has no Vout
  // and gets its call from TimeChanged.
  static void al_evento(const libvlc_event_t* e, void* datos) {
    auto* ev = static_cast<Eventos*>(datos);
    if (e->type == libvlc_MediaPlayerOpening) {
      ev->visto = false;
      return;
    }
    if (ev->visto.exchange(true)) return;
    std::function<void()> f;
    {
      // Copied under the lock and called outside it, so that f can call al_primer_cuadro() without
      // deadlocking on mtx. With no function set, this opening's one call is spent all the same.
      std::lock_guard lock(ev->mtx);
      f = ev->f;
    }
    if (f) f();
  }
};

Jugador::Jugador(std::shared_ptr<Instancia> inst, libvlc_media_player_t* p)
    : inst_(std::move(inst)), vlc_(p), ev_(std::make_unique<Eventos>()) {
  auto* em = tabla().libvlc_media_player_event_manager(vlc_);
  for (auto tipo : {libvlc_MediaPlayerOpening, libvlc_MediaPlayerVout, libvlc_MediaPlayerTimeChanged})
    tabla().libvlc_event_attach(em, tipo, &Eventos::al_evento, ev_.get());
  // Vout is in both lists, so that event reaches both callbacks. The destructor must detach the
  // same types, functions and pointer as are attached here.
  for (auto tipo : ESTADOS) tabla().libvlc_event_attach(em, tipo, &Eventos::al_estado, ev_.get());
  ++jugadores_vivos;
}

std::shared_ptr<Jugador> Jugador::crear(std::shared_ptr<Instancia> inst) {
  if (!inst) return nullptr;
  libvlc_media_player_t* p = tabla().libvlc_media_player_new(inst->crudo());
  if (!p) return nullptr;
  return std::shared_ptr<Jugador>(new Jugador(std::move(inst), p));
}

// The order matters. The callbacks come off first, so that the stop does not call into ev_; then
// the player is stopped and released. The members go after this body: ev_, which drops any
// screensaver hold still taken, and last inst_, because it is declared first.
Jugador::~Jugador() {
  auto* em = tabla().libvlc_media_player_event_manager(vlc_);
  for (auto tipo : {libvlc_MediaPlayerOpening, libvlc_MediaPlayerVout, libvlc_MediaPlayerTimeChanged})
    tabla().libvlc_event_detach(em, tipo, &Eventos::al_evento, ev_.get());
  for (auto tipo : ESTADOS) tabla().libvlc_event_detach(em, tipo, &Eventos::al_estado, ev_.get());
  tabla().libvlc_media_player_stop(vlc_);
  tabla().libvlc_media_player_release(vlc_);
  --jugadores_vivos;
}

int Jugador::abrir(const std::string& url, const std::vector<std::string>& opciones, unsigned long xid) {
  // If no media can be made, the player is left as it was.
  libvlc_media_t* m = tabla().libvlc_media_new_location(inst_->crudo(), url.c_str());
  if (!m) return -1;
  // A player's own choice of decoders outranks the instance's: the instance's goes with each media.
  if (const auto& hw = inst_->decodificadores(); !hw.empty())
    tabla().libvlc_media_add_option(m, (":avcodec-hw=" + hw).c_str());
  for (const auto& o : opciones) tabla().libvlc_media_add_option(m, o.c_str());
  // X window ids have 32 bits, though Xlib's type for them is unsigned long, so the cast loses
  // nothing.
  tabla().libvlc_media_player_set_xwindow(vlc_, static_cast<uint32_t>(xid));
  tabla().libvlc_media_player_set_media(vlc_, m);
  // The player took its own reference in set_media, so this one is given back whatever play
  // answers.
  tabla().libvlc_media_release(m);
  return tabla().libvlc_media_player_play(vlc_);
}

namespace {

// Takes ownership of the list. The names are copied before the release, because they belong to it;
// a null name becomes "" and its id is kept.
std::optional<Jugador::Pistas> leer_pistas(libvlc_track_description_t* lista) {
  if (!lista) return std::nullopt;
  Jugador::Pistas r;
  for (auto* p = lista; p; p = p->p_next) r.emplace_back(p->i_id, p->psz_name ? std::string(p->psz_name) : std::string());
  tabla().libvlc_track_description_list_release(lista);
  return r;
}

}  // namespace

std::optional<Jugador::Pistas> Jugador::pistas_audio() { return leer_pistas(tabla().libvlc_audio_get_track_description(vlc_)); }
std::optional<Jugador::Pistas> Jugador::pistas_subs() { return leer_pistas(tabla().libvlc_video_get_spu_description(vlc_)); }
int Jugador::pista_audio() { return tabla().libvlc_audio_get_track(vlc_); }
int Jugador::pista_subs() { return tabla().libvlc_video_get_spu(vlc_); }
// The id is one from pistas_audio(), not an index into that list; the same holds for subtitles.
void Jugador::poner_pista_audio(int id) { tabla().libvlc_audio_set_track(vlc_, id); }
void Jugador::poner_pista_subs(int id) { tabla().libvlc_video_set_spu(vlc_, id); }
float Jugador::tasa_actual() { return tabla().libvlc_media_player_get_rate(vlc_); }

void Jugador::detener() { tabla().libvlc_media_player_stop(vlc_); }
void Jugador::tasa(float r) { tabla().libvlc_media_player_set_rate(vlc_, r); }
int Jugador::estado() { return static_cast<int>(tabla().libvlc_media_player_get_state(vlc_)); }
int64_t Jugador::tiempo() { return tabla().libvlc_media_player_get_time(vlc_); }
int64_t Jugador::longitud() { return tabla().libvlc_media_player_get_length(vlc_); }
double Jugador::posicion() { return tabla().libvlc_media_player_get_position(vlc_); }
void Jugador::poner_tiempo(int64_t ms) { tabla().libvlc_media_player_set_time(vlc_, ms); }
// A fraction of the length, not a time: 0.5 is half way.
void Jugador::poner_posicion(double f) { tabla().libvlc_media_player_set_position(vlc_, static_cast<float>(f)); }
// Sets the state and does not toggle it, so asking twice for the same thing changes nothing.
void Jugador::pausa(bool si) { tabla().libvlc_media_player_set_pause(vlc_, si ? 1 : 0); }

std::pair<unsigned, unsigned> Jugador::tamano() {
  unsigned w = 0, h = 0;
  if (tabla().libvlc_video_get_size(vlc_, 0, &w, &h) != 0) return {0, 0};
  return {w, h};
}

void Jugador::volumen(int v, bool mudo) {
  tabla().libvlc_audio_set_volume(vlc_, v);
  tabla().libvlc_audio_set_mute(vlc_, mudo ? 1 : 0);
}

void Jugador::silenciar(bool si) { tabla().libvlc_audio_set_mute(vlc_, si ? 1 : 0); }

void Jugador::salida(unsigned long xid) { tabla().libvlc_media_player_set_xwindow(vlc_, static_cast<uint32_t>(xid)); }

void Jugador::formato(const std::optional<std::string>& aspecto, const std::optional<std::string>& recorte) {
  // Cleared first, so that a crop never stacks on a forced aspect.
  tabla().libvlc_video_set_crop_geometry(vlc_, nullptr);
  tabla().libvlc_video_set_aspect_ratio(vlc_, nullptr);
  tabla().libvlc_video_set_scale(vlc_, 0.0f);
  // An empty optional leaves the reset above standing, so two empty ones are a plain return to the
  // source's own shape.
  if (aspecto) tabla().libvlc_video_set_aspect_ratio(vlc_, aspecto->c_str());
  if (recorte) tabla().libvlc_video_set_crop_geometry(vlc_, recorte->c_str());
}

namespace {

// Takes ownership of a string that libVLC allocated, which has to go back through libvlc_free.
// Null becomes none.
std::optional<std::string> tomar_texto(char* t) {
  if (!t) return std::nullopt;
  std::string r(t);
  tabla().libvlc_free(t);
  return r;
}

}  // namespace

std::optional<std::string> Jugador::aspecto_puesto() { return tomar_texto(tabla().libvlc_video_get_aspect_ratio(vlc_)); }
std::optional<std::string> Jugador::recorte_puesto() { return tomar_texto(tabla().libvlc_video_get_crop_geometry(vlc_)); }

bool Jugador::captura(const std::string& ruta) {
  return tabla().libvlc_video_take_snapshot(vlc_, 0, ruta.c_str(), 0, 0) == 0;
}

void Jugador::entradas_propias(bool si) {
  tabla().libvlc_video_set_mouse_input(vlc_, si ? 1 : 0);
  tabla().libvlc_video_set_key_input(vlc_, si ? 1 : 0);
}

// The array is cleared first, so a false answer for lack of media leaves no older counts in it.
// Its order is that of vigilante_vivo::Contadores, and the two must change together.
bool Jugador::estadisticas(std::array<int64_t, 6>& seis) {
  seis.fill(0);
  libvlc_media_t* m = tabla().libvlc_media_player_get_media(vlc_);
  if (!m) return false;
  libvlc_media_stats_t st{};
  // Nonzero means success here, the opposite of libvlc_video_get_size in tamano(). get_media
  // returned a reference, which is released on either result.
  const bool ok = tabla().libvlc_media_get_stats(m, &st) != 0;
  tabla().libvlc_media_release(m);
  seis = {st.i_read_bytes,        st.i_demux_read_bytes, st.i_decoded_video,
          st.i_decoded_audio,     st.i_displayed_pictures, st.i_played_abuffers};
  return ok;
}

int Jugador::mudo() { return tabla().libvlc_audio_get_mute(vlc_); }

void Jugador::al_primer_cuadro(std::function<void()> f) {
  // The same lock under which al_evento copies f. A call that has already made its copy may still
  // run the old function after this returns; an empty f turns the notice off.
  std::lock_guard lock(ev_->mtx);
  ev_->f = std::move(f);
}

}  // namespace vlc
