// Control of a companion TV shared by the PC and the TV: the pure rules behind the
// watching-on-TV bar and the TV remote, the TV's playback snapshot, and the follower that
// long-polls the TVs playing what this PC sent them.
//
// The remote never opens the stream on the PC: it shows catalogue pictures and texts only, so
// the one stream in use is the TV's.
//
// Rules (`posicion` ... `tv_a_seguir`, `FotoTv`, `AcumuladorSaltos`, `PlazoBarra`) keep no
// clock: times come in as arguments in milliseconds of one monotonic clock chosen by the
// caller. They are pure and safe on any thread; a `PlazoBarra` has no lock and is guarded by
// its owner. The follower `Seguidor` is described where it is declared.
#pragma once

#include "catalogo/item.h"
#include "tv/enviar_tv.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace control_tv {

inline constexpr int64_t AGRUPAR_SALTOS_MS = 600;
inline constexpr int64_t SALTO_MS = 10000;
inline constexpr double PLAZO_SONDEO_S = 1.2;
inline constexpr int64_t ESPERA_TRAS_DETENER_MS = 800;
inline constexpr int FALLOS_OCULTAR = 3;
inline constexpr int64_t REINTENTOS_BARRA_MS[] = {2000, 5000, 10000};
inline constexpr int64_t REINTENTOS_TRAER_MS[] = {2000, 4000};
inline constexpr double VELOCIDADES[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
inline constexpr int64_t VIGENCIA_ENVIO_MS = 43'200'000;

// --- Rules ------------------------------------------------------------------------------

// Position to show: the reported `pos` moved on by the elapsed time times the speed while
// playing (not loading), within 0..dur (no upper bound when dur <= 0); 0 for live.
int64_t posicion(int64_t pos, int64_t dur, double vel, bool jugando, bool cargando, bool vivo,
                 double transcurrido_ms);
// pos / dur within 0..1; 0 when dur <= 0.
double fraccion(int64_t pos, int64_t dur);
// Wait before the poll after failure number `fallos` (1-3), else nothing: no more retries.
std::optional<int64_t> espera_reintento(int fallos);
bool barra_visible(int fallos);
bool mostrar_barra(bool hay_repro, bool red_local, int fallos);
// The chosen TV while it still plays, else the first playing one.
std::optional<std::string> elegir_tv(const std::vector<std::string>& reproduciendo,
                                     const std::optional<std::string>& elegido);
std::string etiqueta_salto(int64_t pendiente_ms);  // "+10 s", "−30 s" (U+2212)
std::string reloj(double ms);                      // "1:05", "1:02:03"
std::string etiqueta_vel(double v);                // "1×", "0.75×" (U+00D7)
// Bringing playback back to the PC, blocking: waits 800 ms, then up to two retries (2000, 4000
// ms) while the account is full, then opens in every case. Returns the retries made.
int traer(const std::function<bool()>& cuenta_llena, const std::function<void(int64_t)>& esperar,
          const std::function<void()>& abrir);
// The TV of the last send when that send is less than 12 h old and the TV is still paired.
std::optional<std::string> tv_a_seguir(const std::optional<std::string>& ultimo_id, int64_t ultimo_ms,
                                       int64_t ahora_ms, const std::vector<std::string>& conocidos);

// --- Snapshot ---------------------------------------------------------------------------

struct Pista {
  int64_t i = 0;
  std::string n;
  bool s = false;
  bool operator==(const Pista&) const = default;
};

struct FotoTv {
  TipoItem tipo = TipoItem::pelicula;  // vivo, pelicula or episodio; ninguno for a word we do not know
  int64_t id = 0;                 // channel or film; the series for an episode
  int64_t serie = 0;
  int64_t ep = 0;
  std::string titulo;
  std::string detalle;
  int64_t pos = 0;  // ms when the TV reported
  int64_t dur = 0;  // ms, 0 when none
  bool jugando = false;
  bool cargando = false;
  double vel = 1.0;
  std::vector<Pista> audios;
  std::vector<Pista> subs;
  bool sig = false;
  bool operator==(const FotoTv&) const = default;
};

// The TV's `repro` value with defaults for what is missing; anything but an object gives the
// defaults. Throws std::invalid_argument, with no partial result, when a value cannot be
// converted (a non-numeric text in a number, a list in `id`, a null track `i`, `audios` 7).
// The kind as the TV's messages name it ("vivo", "pelicula", "episodio"; ninguno for any other
// word), and back ("" for the other kinds).
TipoItem tipo_de_tv(std::string_view palabra);
std::string_view texto_tv(TipoItem t);
FotoTv foto_de(const nlohmann::ordered_json& o);
// What the bar shows right after an accepted send, before the TV reports; nothing for orders
// that open no player (a series card, a key). Throws like foto_de for a non-numeric id or ep.
std::optional<FotoTv> foto_provisional(std::string_view accion, const nlohmann::ordered_json& datos,
                                       const std::optional<std::string>& titulo, std::string_view nombre_tv);
// "tipo:id:serie:ep", the same for the provisional and the TV's snapshot of one title.
std::string clave_foto(const FotoTv& f);

// --- Jump accumulator and bar deadline --------------------------------------------------

// Sums the remote's jump taps into one relative jump. UI thread only.
class AcumuladorSaltos {
 public:
  explicit AcumuladorSaltos(int64_t ventana_ms = AGRUPAR_SALTOS_MS) : ventana_ms(ventana_ms) {}
  int64_t sumar(int64_t delta_ms, double ahora_ms);
  int64_t tomar();

  const int64_t ventana_ms;  // quiet time after the last tap before the sum goes out
  int64_t pendiente = 0;
};

// One followed TV as the follower hands it to the window. Made whole, never changed.
struct VistaTv {
  enviar_tv::TvEmparejado tv;
  int64_t version = 0;
  FotoTv foto;
  double llego = 0;  // follower's monotonic ms when the view was made
  bool provisional = false;
};

int64_t pos_vista(const VistaTv& v, double ahora_ms);

// Timing rule of the watching-on-TV bar of one TV: a 20 s grace after a send, 6 s of waiting
// after the TV reports that nothing plays, following ends 60 s after the bar hid. No lock:
// every call on one deadline must be serialised by its owner.
class PlazoBarra {
 public:
  static constexpr double GRACIA_MS = 20000;
  static constexpr double ESCONDE_MS = 6000;
  static constexpr double FIN_MS = 60000;
  static constexpr std::string_view VISIBLE = "visible";
  static constexpr std::string_view PROVISIONAL = "provisional";
  static constexpr std::string_view ESPERANDO = "esperando";
  static constexpr std::string_view OCULTA = "oculta";
  static constexpr std::string_view TERMINAR = "terminar";

  void enviado(double t, std::optional<std::string> vieja = std::nullopt,
               std::optional<std::string> nueva = std::nullopt);
  void con_titulo();
  void sin_titulo(double t);
  bool acepta_foto(const std::string& clave, double t) const;
  bool ocupado_termina(double t) const;
  std::string_view veredicto(double t) const;
  std::optional<double> proximo_ms(double t) const;  // always > 0 when given

  double prov_hasta = 0;
  double sin_desde = -1;
  std::optional<std::string> clave_vieja;
  std::optional<std::string> clave_nueva;
};

// --- Follower ---------------------------------------------------------------------------

// The three blocking orders the follower sends; `enviar_tv` is the real one.
class ApiTv {
 public:
  virtual ~ApiTv() = default;
  virtual enviar_tv::Respuesta estado(const enviar_tv::TvEmparejado& tv, const std::string& mi_id,
                                      const std::string& cuenta, double espera_s) = 0;
  virtual enviar_tv::Respuesta esperar(const enviar_tv::TvEmparejado& tv, const std::string& mi_id,
                                       const std::string& cuenta, int64_t v) = 0;
  virtual enviar_tv::Respuesta repro(const enviar_tv::TvEmparejado& tv, const std::string& mi_id,
                                     const std::string& cuenta, const std::string& que,
                                     const nlohmann::ordered_json& datos) = 0;
};

// The protocol client over the network.
std::shared_ptr<ApiTv> api_red();

struct UltimoEnvio {
  std::string id;
  int64_t t = 0;  // wall-clock ms
};

// Runs a task on a worker of the caller's. Tasks block (long polls of up to 35 s, timers), so
// each must start promptly on a worker of its own; never runs it synchronously.
using Lanzar = std::function<void(std::function<void()>)>;
// One-shot timer: runs `fn` after `ms` unless the returned cancel comes first. Must not run
// `fn` synchronously.
using CrearTimer = std::function<std::function<void()>(double ms, std::function<void()> fn)>;

// What the follower takes from its owner beyond the client; empty members get the defaults.
struct Entorno {
  std::function<double()> ahora_ms;                       // monotonic ms; default steady clock
  std::function<void(double)> dormir_ms;                  // default: waits on the stop event
  std::function<std::optional<UltimoEnvio>()> ultimo_envio;  // default: none
  std::function<void(const std::string&, int64_t)> recordar_envio;  // default: nothing
  std::function<int64_t()> reloj_ms;                      // wall-clock ms; default system clock
  CrearTimer crear_timer;                                 // default: a task of `lanzar` that waits
  std::function<void(const std::string&)> registrar;      // error log lines; default: nothing
};

// Follows the paired TVs that play what this PC sent them with this account, one long poll
// ("espera") in flight per followed TV, and hands the list of views to `al_cambiar` whenever it
// changes.
//
// Threads: `iniciar`, `parar`, `seguir`, `quitar`, `vistas` and `activo` return at once and may
// run on the UI thread; `ordenar` blocks. Work runs on `lanzar`'s workers: a start-up probe per
// `iniciar`, one loop per followed TV, state queries and deadline timers. Every worker carries
// the generation it started in and stops acting once `iniciar` or `parar` moved it on.
//
// `al_cambiar` runs on whichever thread changed a view, never under the follower's lock, and
// calls are serialised so that the last call always carries the newest list.
//
// A follower may be dropped after `parar`; its workers keep what they need alive and end at
// their next check (a long poll in flight ends with the TV's answer or its time-out).
class Seguidor {
 public:
  using AlCambiar = std::function<void(const std::vector<VistaTv>&)>;

  Seguidor(std::shared_ptr<ApiTv> api, std::string mi_id, std::string cuenta, AlCambiar al_cambiar, Lanzar lanzar,
           Entorno entorno = {});
  ~Seguidor();  // parar()
  Seguidor(const Seguidor&) = delete;
  Seguidor& operator=(const Seguidor&) = delete;

  const std::string& mi_id() const;
  const std::string& cuenta() const;
  bool activo() const;
  int generacion() const;
  bool vigente(int gen) const;

  std::vector<VistaTv> vistas() const;
  void quitar(const std::string& id);
  // Starts a running period with the paired TVs (those without an address are left out).
  void iniciar(const std::vector<enviar_tv::TvEmparejado>& tvs);
  void parar();
  // Follows `tv`: after an accepted send with `con_gracia` and the send's provisional snapshot;
  // while stopped the TV waits for the next `iniciar`.
  void seguir(const enviar_tv::TvEmparejado& tv, bool con_gracia, int64_t v_ini = -1,
              std::optional<FotoTv> provisional = std::nullopt);
  // One remote-control command; the client's reply or exception goes to the caller.
  enviar_tv::Respuesta ordenar(const enviar_tv::TvEmparejado& tv, const std::string& que,
                               const nlohmann::ordered_json& datos = {});

 private:
  struct Nucleo;
  std::shared_ptr<Nucleo> nucleo_;
};

}  // namespace control_tv
