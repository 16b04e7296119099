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

std::pair<bool, int64_t> plan(int j, bool hay_otra) {
  const auto ultima = static_cast<int>(ESPERAS_ESCALERA.size()) - 1;
  if (j == 0) return {false, 0};
  if (j == 1) return {false, ESPERA_SEGUNDA};
  if (!hay_otra) return {false, ESPERAS_ESCALERA[static_cast<size_t>(std::min(j - 2, ultima))]};
  if (j == 2) return {true, 0};
  return {(j - 3) % 3 == 2, ESPERAS_ESCALERA[static_cast<size_t>(std::min(j - 3, ultima))]};
}

Maquina::Maquina(int n_, int inicio, int64_t limite_ms_, int64_t inestable_ms_, int64_t auto_ms_,
                 int64_t recuperar_ms_)
    : n(n_),
      limite_ms(limite_ms_),
      inestable_ms(inestable_ms_),
      auto_ms(auto_ms_),
      recuperar_ms(recuperar_ms_),
      indice(n_ < 1 ? 0 : std::clamp(inicio, 0, n_ - 1)),
      nombres([](int i) { return "la señal " + std::to_string(i + 1); }) {}

int64_t Maquina::plazo_ms() const {
  if (probando_otra && !_volviendo) return limite_ms;
  if (recuperando || _volviendo || _intento_panel) return recuperar_ms;
  return limite_ms;
}

std::string Maquina::texto_conectando() const {
  if (_volviendo) return "Volviendo a " + nombres(indice) + "…";
  const bool recup = recuperando || _intento_panel;
  if (recup && probando_otra) return "Probando otra señal…";
  if (recup) {
    std::string t = "Reconectando…";
    if (intento >= 2) t += " (intento " + std::to_string(intento) + ")";
    return t;
  }
  return "Conectando señal " + std::to_string(numero()) + " de " + std::to_string(n) + "…";
}

std::optional<int64_t> Maquina::segundos_para_auto(int64_t ahora) const {
  if (fase != F_TODAS || !panel_auto || _auto_en < 0) return std::nullopt;
  const int64_t resto = _auto_en - ahora + 999;
  return resto < 0 ? 0 : resto / 1000;
}

Accion Maquina::_pedir(int64_t ahora, std::optional<int> caido, bool recup) {
  _reintento_en = -1;
  if (!recup) probando_otra = false;
  fase = CONECTANDO;
  alterno = false;
  inestable = false;
  _buf_desde = -1;
  desde = ahora;
  return abrir(indice, false, caido);
}

void Maquina::_limpiar_modos() {
  recuperando = false;
  _volviendo = false;
  _intento_panel = false;
  panel_auto = false;
  probando_otra = false;
  _paso = 0;
  _auto_en = -1;
}

std::optional<int> Maquina::_sig_no_probada() const {
  for (int k = 1; k < n; ++k) {
    const int i = (indice + k) % n;
    if (!_probados.contains(i)) return i;
  }
  return std::nullopt;
}

Accion Maquina::_falla_senal(int64_t ahora) {
  const int fallida = indice;
  _probados.insert(fallida);
  const auto sig = _sig_no_probada();
  if (!sig) {
    fase = F_TODAS;
    aviso.reset();
    return todas(fallida);
  }
  indice = *sig;
  aviso = "Señal " + std::to_string(fallida + 1) + " sin respuesta · probando señal " +
          std::to_string(*sig + 1) + " de " + std::to_string(n);
  return _pedir(ahora, fallida);
}

int Maquina::_otra_de() {
  const int k = 1 + _otra_ptr % (n - 1);
  ++_otra_ptr;
  return (_origen + k) % n;
}

Accion Maquina::_escalera(int64_t ahora) {
  _volviendo = false;
  _intento_panel = false;
  if (recuperando) {
    if (ahora - _episodio_desde >= PANEL_MS) return _a_panel(ahora);
  } else {
    recuperando = true;
    _episodio_desde = ahora;
    _paso = 0;
    _origen = indice;
    _otra_ptr = 0;
  }
  const auto [otra, espera] = plan(_paso, n > 1);
  ++_paso;
  indice = otra ? _otra_de() : _origen;
  probando_otra = otra;
  ++intento;
  aviso.reset();
  inestable = false;
  if (espera <= 0) return _pedir(ahora, std::nullopt, true);
  fase = CONECTANDO;
  desde = ahora;
  _buf_desde = -1;
  _reintento_en = ahora + espera;
  return ESPERAR;
}

Accion Maquina::_a_panel(int64_t ahora) {
  recuperando = false;
  _intento_panel = false;
  _volviendo = false;
  probando_otra = false;
  _paso = 0;
  fase = F_TODAS;
  aviso.reset();
  _reintento_en = -1;
  _buf_desde = -1;
  inestable = false;
  panel_auto = true;
  _panel_desde = ahora;
  _auto_en = ahora + AUTO_MS;
  _auto_n = 0;
  return todas();
}

Accion Maquina::_intento_de_panel(int64_t ahora, std::optional<bool> otra) {
  const bool o = otra.value_or(_auto_n % 2 == 1) && n > 1;
  ++_auto_n;
  indice = o ? _otra_de() : _origen;
  _intento_panel = true;
  probando_otra = o;
  ++intento;
  aviso.reset();
  _auto_en = -1;
  return _pedir(ahora, std::nullopt, true);
}

Accion Maquina::_volver_al_panel(int64_t ahora) {
  _intento_panel = false;
  probando_otra = false;
  fase = F_TODAS;
  aviso.reset();
  _reintento_en = -1;
  _buf_desde = -1;
  _auto_en = (ahora + AUTO_MS - _panel_desde) <= AUTO_TOTAL_MS ? ahora + AUTO_MS : -1;
  return todas();
}

Accion Maquina::_volver_a_previa(int64_t ahora) {
  _volviendo = false;
  indice = _previa;
  return _escalera(ahora);
}

Accion Maquina::_fallo_intento(int64_t ahora) {
  if (_volviendo) return _volver_a_previa(ahora);
  if (_intento_panel) return _volver_al_panel(ahora);
  if (recuperando) return _escalera(ahora);
  return _falla_senal(ahora);
}

Accion Maquina::iniciar(int64_t ahora) {
  _probados.clear();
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
    _andando_desde = ahora;
    if (volver_a && indice == *volver_a) {
      volver_a.reset();
    } else if ((recuperando || _intento_panel) && indice != _origen && !volver_a) {
      volver_a = _origen;
    }
    if (!recuperando) intento = 0;
  }
  _volviendo = false;
  _intento_panel = false;
  panel_auto = false;
  probando_otra = false;
  _auto_en = -1;
  fase = REPRODUCIENDO;
  aviso.reset();
  _buf_desde = -1;
  inestable = false;
}

void Maquina::buffering(int64_t ahora, bool activo) {
  if (fase != REPRODUCIENDO) return;
  if (activo) {
    if (_buf_desde < 0) _buf_desde = ahora;
  } else {
    _buf_desde = -1;
    inestable = false;
  }
}

Accion Maquina::corte(int64_t ahora) { return _escalera(ahora); }

Accion Maquina::error(int64_t ahora, Error f) {
  if (fase == F_TODAS || fase == F_CUENTA || fase == F_CODEC) return NADA;
  if (fase == CONECTANDO && _reintento_en >= 0) return NADA;
  const bool grave = f == COD || f == CUENTA;
  if (!grave && fase == REPRODUCIENDO) return _escalera(ahora);
  if (!grave && (recuperando || _volviendo || _intento_panel)) return _fallo_intento(ahora);
  if (f == COD) {
    _limpiar_modos();
    _probados.insert(indice);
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
  if (f == FORMATO && !alterno && fase == CONECTANDO) {
    alterno = true;
    return abrir(indice, true);
  }
  return _falla_senal(ahora);
}

Accion Maquina::tick(int64_t ahora) {
  if (fase == CONECTANDO) {
    if (_reintento_en >= 0) {
      return ahora >= _reintento_en ? _pedir(ahora, std::nullopt, true) : NADA;
    }
    return ahora - desde >= plazo_ms() ? _fallo_intento(ahora) : NADA;
  }
  if (fase == REPRODUCIENDO) {
    if (recuperando && _andando_desde >= 0 && ahora - _andando_desde >= RECUPERADO_MS && _buf_desde < 0) {
      recuperando = false;
      _paso = 0;
      intento = 0;
    }
    if (_buf_desde >= 0) {
      const int64_t t = ahora - _buf_desde;
      if (t >= auto_ms) {
        _buf_desde = -1;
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
  if (fase == F_TODAS && panel_auto && _auto_en >= 0 && ahora >= _auto_en) return _intento_de_panel(ahora);
  return NADA;
}

Accion Maquina::saltar(int64_t ahora, int delta) {
  if (n <= 1) return NADA;
  indice = ((indice + delta) % n + n) % n;
  aviso.reset();
  _limpiar_modos();
  volver_a.reset();
  return _pedir(ahora);
}

Accion Maquina::reintentar(int64_t ahora) {
  if (panel_auto && fase == F_TODAS) return _intento_de_panel(ahora, false);
  _probados.clear();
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
  if (_volviendo && fase == CONECTANDO) return NADA;
  _previa = indice;
  indice = *volver_a;
  _limpiar_modos();
  _volviendo = true;
  aviso.reset();
  return _pedir(ahora, std::nullopt, true);
}

SinProgreso::SinProgreso(int64_t umbral, int64_t gracia) : umbral_ms(umbral), gracia_ms(gracia) {}

void SinProgreso::reiniciar() {
  _ult_v = -1;
  _ult_a = -1;
  _progreso = 0;
  _primer_video = -1;
}

bool SinProgreso::ver(int64_t video, int64_t audio, int64_t ahora, bool debe_reproducir, bool habilitado) {
  if (!habilitado) {
    reiniciar();
    return false;
  }
  const int64_t v = std::max<int64_t>(video, 0);
  const int64_t a = std::max<int64_t>(audio, 0);
  if (v < _ult_v) reiniciar();
  if (v != _ult_v || a != _ult_a) {
    _ult_v = v;
    _ult_a = a;
    _progreso = ahora;
  }
  if (v > 0 && _primer_video < 0) _primer_video = ahora;
  if (!debe_reproducir) {
    _progreso = ahora;
    return false;
  }
  if (_primer_video < 0 || ahora - _primer_video < gracia_ms || ahora - _progreso < umbral_ms) return false;
  reiniciar();
  return true;
}

Tartamudeo::Tartamudeo(int64_t corte_min, int n_, int64_t ventana1, int64_t calma)
    : corte_min_ms(corte_min), n(n_), ventana1_ms(ventana1), calma_ms(calma) {}

void Tartamudeo::entrar(int64_t ahora, bool quiere_play) {
  if (_carga_desde >= 0) return;
  _carga_desde = ahora;
  _valida = quiere_play && _base && ahora - _salto_en >= GRACIA_SALTO_MS;
}

void Tartamudeo::pausa() { _valida = false; }

void Tartamudeo::salto(int64_t ahora) {
  _salto_en = ahora;
  _valida = false;
}

void Tartamudeo::conexion_nueva() {
  _carga_desde = -1;
  _valida = false;
  _base = false;
}

void Tartamudeo::nuevo_titulo() {
  conexion_nueva();
  nivel = 0;
  _cortes.clear();
  _ultimo = -1;
  _salto_en = -1000000;
}

int Tartamudeo::salir(int64_t ahora, bool quiere_play) {
  const bool es_corte = _carga_desde >= 0 && _valida && quiere_play && ahora - _carga_desde >= corte_min_ms;
  _carga_desde = -1;
  _valida = false;
  _base = true;
  if (!es_corte) return 0;
  _ultimo = ahora;
  _cortes.push_back(ahora);
  if (nivel > 0) {
    _cortes.clear();
    return 0;
  }
  std::erase_if(_cortes, [&](int64_t t) { return ahora - t > ventana1_ms; });
  if (static_cast<int>(_cortes.size()) < n) return 0;
  nivel = 1;
  _cortes.clear();
  return 1;
}

bool Tartamudeo::tick(int64_t ahora) {
  if (_carga_desde >= 0 || _ultimo < 0 || ahora - _ultimo < calma_ms) return false;
  const bool subido = nivel > 0;
  nivel = 0;
  _cortes.clear();
  _ultimo = -1;
  return subido;
}

}  // namespace reconexion
