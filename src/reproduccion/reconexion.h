// Reconnection ladder of a live channel's signals, and the two stall detectors of live
// playback. No clock, timer or window here: every call takes the caller's monotonic time
// in whole milliseconds and answers with an action for the caller to carry out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reconexion {

inline constexpr std::array<int64_t, 6> ESPERAS_ESCALERA{3000, 6000, 12000, 20000, 30000, 30000};
inline constexpr int64_t ESPERA_SEGUNDA = 2000;
inline constexpr int64_t RECUPERADO_MS = 20000;
inline constexpr int64_t PANEL_MS = 180000;
inline constexpr int64_t AUTO_MS = 30000;
inline constexpr int64_t AUTO_TOTAL_MS = 600000;

// Error kinds, the argument of Maquina::error.
enum class Error { formato, conexion, cuenta_en_uso, codec, otro };
inline constexpr Error FORMATO = Error::formato;
inline constexpr Error CONEXION = Error::conexion;
inline constexpr Error CUENTA = Error::cuenta_en_uso;
inline constexpr Error COD = Error::codec;
inline constexpr Error OTRO = Error::otro;
// The kind named by its text ("formato", "conexion", ...); any other text is `otro`.
Error error_de(std::string_view nombre);

// Phases of Maquina::fase: connecting, playing, or stopped on the all-signals panel, on an
// account in use or on a codec none of the signals can play.
enum class Fase { conectando, reproduciendo, todas, cuenta_en_uso, codec };
inline constexpr Fase CONECTANDO = Fase::conectando;
inline constexpr Fase REPRODUCIENDO = Fase::reproduciendo;
inline constexpr Fase F_TODAS = Fase::todas;
inline constexpr Fase F_CUENTA = Fase::cuenta_en_uso;
inline constexpr Fase F_CODEC = Fase::codec;

// What the caller does: open a signal, wait, show the all-signals panel, nothing, show the
// unstable notice, or stop on a codec or on an account in use.
enum class TipoAccion { abrir, esperar, todas, nada, inestable, codec, cuenta_en_uso };

std::string_view nombre(Error e);
std::string_view nombre(Fase f);
std::string_view nombre(TipoAccion t);
std::ostream& operator<<(std::ostream& os, Fase f);

// (abrir, indice, alterno, caido), (todas, caido), and the kinds without fields. Fields a
// kind does not carry stay at their defaults.
struct Accion {
  TipoAccion tipo = TipoAccion::nada;
  int indice = 0;
  bool alterno = false;
  std::optional<int> caido;
  bool operator==(const Accion&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Accion& a);

Accion abrir(int indice, bool alterno = false, std::optional<int> caido = std::nullopt);
Accion todas(std::optional<int> caido = std::nullopt);
inline const Accion NADA{TipoAccion::nada};
inline const Accion ESPERAR{TipoAccion::esperar};
inline const Accion INESTABLE{TipoAccion::inestable};
inline const Accion CODEC{TipoAccion::codec};
inline const Accion CUENTA_EN_USO{TipoAccion::cuenta_en_uso};

// Step j of the ladder: whether it opens another signal than the origin, and the wait in ms
// before it opens.
std::pair<bool, int64_t> plan(int j, bool hay_otra);

// State machine of the signals of one live channel. One owner, one thread.
class Maquina {
 public:
  explicit Maquina(int n, int inicio = 0, int64_t limite_ms = 7000, int64_t inestable_ms = 8000,
                   int64_t auto_ms = 12000, int64_t recuperar_ms = 12000);

  // Events. `ahora` never goes back between calls.
  Accion iniciar(int64_t ahora);
  void adoptar(int64_t ahora);
  void primer_cuadro(int64_t ahora);
  void buffering(int64_t ahora, bool activo);
  Accion corte(int64_t ahora);
  Accion error(int64_t ahora, Error f);
  Accion tick(int64_t ahora);
  Accion saltar(int64_t ahora, int delta);
  Accion reintentar(int64_t ahora);
  Accion probar_otra(int64_t ahora);
  Accion volver_a_original(int64_t ahora);

  // Read-only queries.
  int numero() const { return indice + 1; }
  bool cargando() const { return buf_desde_ >= 0; }
  bool en_recuperacion() const { return recuperando || volviendo_ || intento_panel_; }
  int64_t reintento_en() const { return reintento_en_; }
  bool esperando() const { return fase == CONECTANDO && reintento_en_ >= 0; }
  int64_t plazo_ms() const;
  std::string texto_conectando() const;
  std::optional<int64_t> segundos_para_auto(int64_t ahora) const;

  int n;
  int64_t limite_ms;
  int64_t inestable_ms;
  int64_t auto_ms;
  int64_t recuperar_ms;
  int indice;
  Fase fase = Fase::conectando;
  bool alterno = false;
  bool inestable = false;
  std::optional<std::string> aviso;
  int64_t desde = 0;
  bool recuperando = false;
  int intento = 0;
  bool probando_otra = false;
  std::optional<int> volver_a;
  bool panel_auto = false;
  // Display name of a signal; the caller may replace it.
  std::function<std::string(int)> nombres;

 private:
  Accion _pedir(int64_t ahora, std::optional<int> caido = std::nullopt, bool recup = false);
  void _limpiar_modos();
  std::optional<int> _sig_no_probada() const;
  Accion _falla_senal(int64_t ahora);
  int _otra_de();
  Accion _escalera(int64_t ahora);
  Accion _a_panel(int64_t ahora);
  Accion _intento_de_panel(int64_t ahora, std::optional<bool> otra = std::nullopt);
  Accion _volver_al_panel(int64_t ahora);
  Accion _volver_a_previa(int64_t ahora);
  Accion _fallo_intento(int64_t ahora);

  int64_t buf_desde_ = -1;
  std::set<int> probados_;
  int64_t episodio_desde_ = -1;
  int paso_ = 0;
  int origen_ = 0;
  int otra_ptr_ = 0;
  int64_t reintento_en_ = -1;
  int64_t andando_desde_ = -1;
  bool volviendo_ = false;
  int previa_ = 0;
  bool intento_panel_ = false;
  int64_t panel_desde_ = 0;
  int64_t auto_en_ = -1;
  int auto_n_ = 0;
};

// A channel that shows neither new pictures nor new sound. `ahora` is the caller's monotonic
// clock: a wall-clock step would fire a false reconnect or blind the detector.
class SinProgreso {
 public:
  explicit SinProgreso(int64_t umbral_ms = 5000, int64_t gracia_ms = 10000);
  void reiniciar();
  // Counts of 0 and absent counts are the same: pass 0.
  bool ver(int64_t video, int64_t audio, int64_t ahora, bool debe_reproducir, bool habilitado = true);

  int64_t umbral_ms;
  int64_t gracia_ms;

 private:
  int64_t ult_v_ = -1;
  int64_t ult_a_ = -1;
  int64_t progreso_ = 0;
  int64_t primer_video_ = -1;
};

// Short repeated stays in loading of a live channel raise a stutter level (0 or 1).
class Tartamudeo {
 public:
  static constexpr int64_t GRACIA_SALTO_MS = 2000;

  explicit Tartamudeo(int64_t corte_min_ms = 800, int n = 3, int64_t ventana1_ms = 90000,
                      int64_t calma_ms = 180000);
  void entrar(int64_t ahora, bool quiere_play = true);
  void pausa();
  void salto(int64_t ahora);
  void conexion_nueva();
  void nuevo_titulo();
  int salir(int64_t ahora, bool quiere_play = true);
  bool tick(int64_t ahora);

  int64_t corte_min_ms;
  int n;
  int64_t ventana1_ms;
  int64_t calma_ms;
  int nivel = 0;

 private:
  int64_t carga_desde_ = -1;
  bool valida_ = false;
  bool base_ = false;
  int64_t salto_en_ = -1000000;
  std::vector<int64_t> cortes_;
  int64_t ultimo_ = -1;
};

}  // namespace reconexion
