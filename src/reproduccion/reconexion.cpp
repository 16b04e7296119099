/*
 * Turns the caller's events and times into actions for a live channel's signals. A first opening
 * tries the signals in turn until none is left; once playback breaks, _escalera alternates the
 * origin with other signals under growing waits, and after PANEL_MS it gives way to a panel that
 * makes timed attempts of its own. Time fields use -1 for "not set", so the caller's times must
 * not be negative. The caller has to keep calling tick, because waits and deadlines expire only
 * there. SinProgreso and Tartamudeo are separate detectors that share no state with Maquina.
 */
#include "reproduccion/reconexion.h"

#include <algorithm>
#include <ostream>

namespace reconexion {

Error error_de(std::string_view n) {
  for (Error e : {Error::formato, Error::conexion, Error::cuenta_en_uso, Error::codec})
    if (nombre(e) == n) return e;
  return Error::otro;
}

std::string_view nombre(Error e) {
  switch (e) {
    case Error::formato: return "formato";
    case Error::conexion: return "conexion";
    case Error::cuenta_en_uso: return "cuenta_en_uso";
    case Error::codec: return "codec";
    case Error::otro: break;
  }
  return "otro";
}

std::string_view nombre(Fase f) {
  switch (f) {
    case Fase::conectando: return "conectando";
    case Fase::reproduciendo: return "reproduciendo";
    case Fase::todas: return "todas";
    case Fase::cuenta_en_uso: return "cuenta_en_uso";
    case Fase::codec: break;
  }
  return "codec";
}

std::string_view nombre(TipoAccion t) {
  switch (t) {
    case TipoAccion::abrir: return "abrir";
    case TipoAccion::esperar: return "esperar";
    case TipoAccion::todas: return "todas";
    case TipoAccion::nada: return "nada";
    case TipoAccion::inestable: return "inestable";
    case TipoAccion::codec: return "codec";
    case TipoAccion::cuenta_en_uso: break;
  }
  return "cuenta_en_uso";
}

std::ostream& operator<<(std::ostream& os, Fase f) { return os << nombre(f); }

// Gives for instance "(abrir, 1, false, none)", "(todas, 2)" or "(nada)": a kind prints just the
// fields it carries.
std::ostream& operator<<(std::ostream& os, const Accion& a) {
  os << "(" << nombre(a.tipo);
  if (a.tipo == TipoAccion::abrir) {
    os << ", " << a.indice << ", " << (a.alterno ? "true" : "false");
  }
  if (a.tipo == TipoAccion::abrir || a.tipo == TipoAccion::todas) {
    os << ", ";
    if (a.caido) {
      os << *a.caido;
    } else {
      os << "none";
    }
  }
  return os << ")";
}

Accion abrir(int indice, bool alterno, std::optional<int> caido) {
  return Accion{TipoAccion::abrir, indice, alterno, caido};
}

Accion todas(std::optional<int> caido) { return Accion{TipoAccion::todas, 0, false, caido}; }

// With other signals, steps 0, 1, 3 and 4 reopen the origin after 0, 2, 3 and 6 s; step 2 opens
// another at once, and so does every third step after it, with a wait: step 5 after 12 s, step 8
// after 30 s. With a single signal, step 2 already waits 3 s. std::min keeps later steps on the
// last wait instead of reading past the array.
std::pair<bool, int64_t> plan(int j, bool hay_otra) {
  const auto ultima = static_cast<int>(ESPERAS_ESCALERA.size()) - 1;
  if (j == 0) return {false, 0};
  if (j == 1) return {false, ESPERA_SEGUNDA};
  if (!hay_otra) return {false, ESPERAS_ESCALERA[static_cast<size_t>(std::min(j - 2, ultima))]};
  if (j == 2) return {true, 0};
  return {(j - 3) % 3 == 2, ESPERAS_ESCALERA[static_cast<size_t>(std::min(j - 3, ultima))]};
}

// An `inicio` out of range is pulled to the nearest signal (5 of 3 gives index 2). The test for n_
// < 1 comes first because std::clamp is undefined when its upper bound is below the lower.
Maquina::Maquina(int n_, int inicio, int64_t limite_ms_, int64_t inestable_ms_, int64_t auto_ms_,
                 int64_t recuperar_ms_)
    : n(n_),
      limite_ms(limite_ms_),
      inestable_ms(inestable_ms_),
      auto_ms(auto_ms_),
      recuperar_ms(recuperar_ms_),
      indice(n_ < 1 ? 0 : std::clamp(inicio, 0, n_ - 1)),
      nombres([](int i) { return "la señal " + std::to_string(i + 1); }) {}

// Trying another signal gets the ordinary limit even during a recovery, so that test goes first;
// reopening the origin or returning to it gets recuperar_ms.
int64_t Maquina::plazo_ms() const {
  if (probando_otra && !volviendo_) return limite_ms;
  if (recuperando || volviendo_ || intento_panel_) return recuperar_ms;
  return limite_ms;
}

std::string Maquina::texto_conectando() const {
  if (volviendo_) return "Volviendo a " + nombres(indice) + "…";
  const bool recup = recuperando || intento_panel_;
  if (recup && probando_otra) return "Probando otra señal…";
  if (recup) {
    std::string t = "Reconectando…";
    if (intento >= 2) t += " (intento " + std::to_string(intento) + ")";
    return t;
  }
  return "Conectando señal " + std::to_string(numero()) + " de " + std::to_string(n) + "…";
}

std::optional<int64_t> Maquina::segundos_para_auto(int64_t ahora) const {
  if (fase != F_TODAS || !panel_auto || auto_en_ < 0) return std::nullopt;
  // Adding 999 rounds up: 29001 ms left shows 30, 1 ms left shows 1, and 0 appears only once the
  // attempt is due.
  const int64_t resto = auto_en_ - ahora + 999;
  return resto < 0 ? 0 : resto / 1000;
}

// Common start of an opening: it cancels a pending wait, restarts the deadline through `desde` and
// clears `alterno`, so each signal gets its own alternate-format try. Without `recup`, the mark of
// trying another signal is dropped too.
Accion Maquina::_pedir(int64_t ahora, std::optional<int> caido, bool recup) {
  reintento_en_ = -1;
  if (!recup) probando_otra = false;
  fase = CONECTANDO;
  alterno = false;
  inestable = false;
  buf_desde_ = -1;
  desde = ahora;
  return abrir(indice, false, caido);
}

// Leaves volver_a, probados_ and intento alone; callers that want those cleared do it themselves.
void Maquina::_limpiar_modos() {
  recuperando = false;
  volviendo_ = false;
  intento_panel_ = false;
  panel_auto = false;
  probando_otra = false;
  paso_ = 0;
  auto_en_ = -1;
}

// Searches in a circle from the next signal: with n = 4 and indice 2 the order is 3, 0, 1. The
// current signal is never returned.
std::optional<int> Maquina::_sig_no_probada() const {
  for (int k = 1; k < n; ++k) {
    const int i = (indice + k) % n;
    if (!probados_.contains(i)) return i;
  }
  return std::nullopt;
}

Accion Maquina::_falla_senal(int64_t ahora) {
  const int fallida = indice;
  probados_.insert(fallida);
  const auto sig = _sig_no_probada();
  if (!sig) {
    // panel_auto is not set here, so this panel makes no timed attempts, unlike the one from
    // _a_panel.
    fase = F_TODAS;
    aviso.reset();
    return todas(fallida);
  }
  indice = *sig;
  aviso = "Señal " + std::to_string(fallida + 1) + " sin respuesta · probando señal " +
          std::to_string(*sig + 1) + " de " + std::to_string(n);
  return _pedir(ahora, fallida);
}

// Cycles through the signals other than the origin: with n = 3 and origen_ = 1 it gives 2, 0, 2,
// 0. It needs n > 1, or the remainder would divide by zero; both callers check that.
int Maquina::_otra_de() {
  const int k = 1 + otra_ptr_ % (n - 1);
  ++otra_ptr_;
  return (origen_ + k) % n;
}

// One step of the ladder. The first break opens an episode and fixes its origin; later ones
// continue from paso_, even after a short playback, since `recuperando` stays set until tick sees
// a stable one. A failed step comes back here through _fallo_intento.
Accion Maquina::_escalera(int64_t ahora) {
  volviendo_ = false;
  intento_panel_ = false;
  if (recuperando) {
    if (ahora - episodio_desde_ >= PANEL_MS) return _a_panel(ahora);
  } else {
    recuperando = true;
    episodio_desde_ = ahora;
    paso_ = 0;
    origen_ = indice;
    otra_ptr_ = 0;
  }
  const auto [otra, espera] = plan(paso_, n > 1);
  ++paso_;
  indice = otra ? _otra_de() : origen_;
  probando_otra = otra;
  ++intento;
  aviso.reset();
  inestable = false;
  if (espera <= 0) return _pedir(ahora, std::nullopt, true);
  // A wait is CONECTANDO with reintento_en_ set; error ignores failures meanwhile, and tick opens
  // the signal when the time comes.
  fase = CONECTANDO;
  desde = ahora;
  buf_desde_ = -1;
  reintento_en_ = ahora + espera;
  return ESPERAR;
}

Accion Maquina::_a_panel(int64_t ahora) {
  recuperando = false;
  intento_panel_ = false;
  volviendo_ = false;
  probando_otra = false;
  paso_ = 0;
  fase = F_TODAS;
  aviso.reset();
  reintento_en_ = -1;
  buf_desde_ = -1;
  inestable = false;
  panel_auto = true;
  panel_desde_ = ahora;
  auto_en_ = ahora + AUTO_MS;
  auto_n_ = 0;
  return todas();
}

Accion Maquina::_intento_de_panel(int64_t ahora, std::optional<bool> otra) {
  // Timed attempts alternate: the origin first, then another signal. Attempts asked for by the
  // user pass `otra` but still advance auto_n_, which shifts the turn.
  const bool o = otra.value_or(auto_n_ % 2 == 1) && n > 1;
  ++auto_n_;
  indice = o ? _otra_de() : origen_;
  intento_panel_ = true;
  probando_otra = o;
  ++intento;
  aviso.reset();
  auto_en_ = -1;
  return _pedir(ahora, std::nullopt, true);
}

Accion Maquina::_volver_al_panel(int64_t ahora) {
  intento_panel_ = false;
  probando_otra = false;
  fase = F_TODAS;
  aviso.reset();
  reintento_en_ = -1;
  buf_desde_ = -1;
  // The next attempt is planned only if it falls within AUTO_TOTAL_MS of the panel's start: a
  // failure at 570000 ms still gets one, a later one does not. panel_auto stays on, so manual
  // attempts keep working.
  auto_en_ = (ahora + AUTO_MS - panel_desde_) <= AUTO_TOTAL_MS ? ahora + AUTO_MS : -1;
  return todas();
}

// The return to the original failed: the signal left behind becomes the origin of a new episode.
Accion Maquina::_volver_a_previa(int64_t ahora) {
  volviendo_ = false;
  indice = previa_;
  return _escalera(ahora);
}

Accion Maquina::_fallo_intento(int64_t ahora) {
  if (volviendo_) return _volver_a_previa(ahora);
  if (intento_panel_) return _volver_al_panel(ahora);
  if (recuperando) return _escalera(ahora);
  return _falla_senal(ahora);
}

Accion Maquina::iniciar(int64_t ahora) {
  probados_.clear();
  aviso.reset();
  _limpiar_modos();
  intento = 0;
  volver_a.reset();
  return _pedir(ahora);
}

void Maquina::adoptar(int64_t ahora) {
  fase = REPRODUCIENDO;
  desde = ahora;
  aviso.reset();
}

void Maquina::primer_cuadro(int64_t ahora) {
  if (fase != CONECTANDO && fase != REPRODUCIENDO) return;
  if (fase == CONECTANDO) {
    andando_desde_ = ahora;
    // Reaching the signal in volver_a ends the offer to return. Playing on another one during
    // recovery creates it, and an older offer is kept rather than overwritten.
    if (volver_a && indice == *volver_a) {
      volver_a.reset();
    } else if ((recuperando || intento_panel_) && indice != origen_ && !volver_a) {
      volver_a = origen_;
    }
    // While recovering, the count survives the first picture; tick clears it after RECUPERADO_MS.
    if (!recuperando) intento = 0;
  }
  volviendo_ = false;
  intento_panel_ = false;
  panel_auto = false;
  probando_otra = false;
  auto_en_ = -1;
  fase = REPRODUCIENDO;
  aviso.reset();
  buf_desde_ = -1;
  inestable = false;
}

void Maquina::buffering(int64_t ahora, bool activo) {
  if (fase != REPRODUCIENDO) return;
  if (activo) {
    if (buf_desde_ < 0) buf_desde_ = ahora;
  } else {
    buf_desde_ = -1;
    inestable = false;
  }
}

Accion Maquina::corte(int64_t ahora) { return _escalera(ahora); }

Accion Maquina::error(int64_t ahora, Error f) {
  if (fase == F_TODAS || fase == F_CUENTA || fase == F_CODEC) return NADA;
  // Between attempts no signal is being opened, so an error now must not use up a ladder step.
  if (fase == CONECTANDO && reintento_en_ >= 0) return NADA;
  const bool grave = f == COD || f == CUENTA;
  if (!grave && fase == REPRODUCIENDO) return _escalera(ahora);
  if (!grave && (recuperando || volviendo_ || intento_panel_)) return _fallo_intento(ahora);
  // A codec error ends any recovery, since repeating the same signal would not help, and moves to
  // the next untried one.
  if (f == COD) {
    _limpiar_modos();
    probados_.insert(indice);
    const auto sig = _sig_no_probada();
    if (!sig) {
      fase = F_CODEC;
      return CODEC;
    }
    indice = *sig;
    return _pedir(ahora);
  }
  if (f == CUENTA) {
    _limpiar_modos();
    fase = F_CUENTA;
    return CUENTA_EN_USO;
  }
  // `alterno` allows one alternate try per opening. `desde` is not renewed, so both tries share
  // one deadline.
  if (f == FORMATO && !alterno && fase == CONECTANDO) {
    alterno = true;
    return abrir(indice, true);
  }
  return _falla_senal(ahora);
}

Accion Maquina::tick(int64_t ahora) {
  if (fase == CONECTANDO) {
    if (reintento_en_ >= 0) {
      return ahora >= reintento_en_ ? _pedir(ahora, std::nullopt, true) : NADA;
    }
    return ahora - desde >= plazo_ms() ? _fallo_intento(ahora) : NADA;
  }
  if (fase == REPRODUCIENDO) {
    // Recovery ends after 20 s since the first picture, provided nothing is loading at this
    // moment. Until then a new break continues the old ladder.
    if (recuperando && andando_desde_ >= 0 && ahora - andando_desde_ >= RECUPERADO_MS && buf_desde_ < 0) {
      recuperando = false;
      paso_ = 0;
      intento = 0;
    }
    if (buf_desde_ >= 0) {
      const int64_t t = ahora - buf_desde_;
      // The longer limit is tested first; by default a stay in loading gives one INESTABLE at 8 s
      // and a reconnection at 12 s.
      if (t >= auto_ms) {
        buf_desde_ = -1;
        inestable = false;
        return _escalera(ahora);
      }
      if (t >= inestable_ms && !inestable) {
        inestable = true;
        return INESTABLE;
      }
    }
    return NADA;
  }
  if (fase == F_TODAS && panel_auto && auto_en_ >= 0 && ahora >= auto_en_) return _intento_de_panel(ahora);
  return NADA;
}

Accion Maquina::saltar(int64_t ahora, int delta) {
  if (n <= 1) return NADA;
  // The second remainder handles negative steps: from 0 with delta -1 and n = 3, -1 becomes 2.
  indice = ((indice + delta) % n + n) % n;
  aviso.reset();
  _limpiar_modos();
  volver_a.reset();
  return _pedir(ahora);
}

Accion Maquina::reintentar(int64_t ahora) {
  if (panel_auto && fase == F_TODAS) return _intento_de_panel(ahora, false);
  probados_.clear();
  aviso.reset();
  _limpiar_modos();
  return _pedir(ahora);
}

Accion Maquina::probar_otra(int64_t ahora) {
  if (panel_auto && fase == F_TODAS && n > 1) return _intento_de_panel(ahora, true);
  return saltar(ahora, 1);
}

Accion Maquina::volver_a_original(int64_t ahora) {
  if (!volver_a) return NADA;
  if (volviendo_ && fase == CONECTANDO) return NADA;
  previa_ = indice;
  indice = *volver_a;
  // Must precede setting volviendo_, which it clears.
  _limpiar_modos();
  volviendo_ = true;
  aviso.reset();
  return _pedir(ahora, std::nullopt, true);
}

SinProgreso::SinProgreso(int64_t umbral, int64_t gracia) : umbral_ms(umbral), gracia_ms(gracia) {}

void SinProgreso::reiniciar() {
  ult_v_ = -1;
  ult_a_ = -1;
  progreso_ = 0;
  primer_video_ = -1;
}

// True when neither count has changed for umbral_ms and gracia_ms has passed since the first
// picture. With the defaults, a first picture at 1000 and a last change at 4000 fire at 11000, not
// 9000. Firing resets everything, so the grace period starts over.
bool SinProgreso::ver(int64_t video, int64_t audio, int64_t ahora, bool debe_reproducir, bool habilitado) {
  if (!habilitado) {
    reiniciar();
    return false;
  }
  const int64_t v = std::max<int64_t>(video, 0);
  const int64_t a = std::max<int64_t>(audio, 0);
  // A video count that drops means the counters restarted, so the grace period must too.
  if (v < ult_v_) reiniciar();
  if (v != ult_v_ || a != ult_a_) {
    ult_v_ = v;
    ult_a_ = a;
    progreso_ = ahora;
  }
  if (v > 0 && primer_video_ < 0) primer_video_ = ahora;
  if (!debe_reproducir) {
    // Time spent paused must not count as a stall on resuming.
    progreso_ = ahora;
    return false;
  }
  if (primer_video_ < 0 || ahora - primer_video_ < gracia_ms || ahora - progreso_ < umbral_ms) return false;
  reiniciar();
  return true;
}

Tartamudeo::Tartamudeo(int64_t corte_min, int n_, int64_t ventana1, int64_t calma)
    : corte_min_ms(corte_min), n(n_), ventana1_ms(ventana1), calma_ms(calma) {}

void Tartamudeo::entrar(int64_t ahora, bool quiere_play) {
  if (carga_desde_ >= 0) return;
  carga_desde_ = ahora;
  // The first loading of a connection (base_ still false) and one within 2 s of a seek are not
  // stutters.
  valida_ = quiere_play && base_ && ahora - salto_en_ >= GRACIA_SALTO_MS;
}

void Tartamudeo::pausa() { valida_ = false; }

void Tartamudeo::salto(int64_t ahora) {
  salto_en_ = ahora;
  valida_ = false;
}

void Tartamudeo::conexion_nueva() {
  carga_desde_ = -1;
  valida_ = false;
  base_ = false;
}

void Tartamudeo::nuevo_titulo() {
  conexion_nueva();
  nivel = 0;
  cortes_.clear();
  ultimo_ = -1;
  salto_en_ = -1000000;
}

// Returns 1 only when the level rises. By default that takes three cuts of at least 800 ms within
// 90 s: ends at 10000, 50000 and 95000 raise it, but with the last at 101000 the first has
// expired.
int Tartamudeo::salir(int64_t ahora, bool quiere_play) {
  const bool es_corte = carga_desde_ >= 0 && valida_ && quiere_play && ahora - carga_desde_ >= corte_min_ms;
  carga_desde_ = -1;
  valida_ = false;
  base_ = true;
  if (!es_corte) return 0;
  ultimo_ = ahora;
  cortes_.push_back(ahora);
  // Once raised, a cut only renews ultimo_, which puts off the calm that tick waits for.
  if (nivel > 0) {
    cortes_.clear();
    return 0;
  }
  std::erase_if(cortes_, [&](int64_t t) { return ahora - t > ventana1_ms; });
  if (static_cast<int>(cortes_.size()) < n) return 0;
  nivel = 1;
  cortes_.clear();
  return 1;
}

// Lowers the level after calma_ms without a cut, and returns true only if it had been raised.
bool Tartamudeo::tick(int64_t ahora) {
  if (carga_desde_ >= 0 || ultimo_ < 0 || ahora - ultimo_ < calma_ms) return false;
  const bool subido = nivel > 0;
  nivel = 0;
  cortes_.clear();
  ultimo_ = -1;
  return subido;
}

}  // namespace reconexion
