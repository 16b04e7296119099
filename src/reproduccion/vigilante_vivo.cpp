/*
 * Judges one pass over a live channel's player and answers whether to reconnect, show a notice or
 * do nothing. vigilar() takes its readings from Pasada and keeps its clocks in the caller's
 * Estado, so passes must come in time order with the same Estado. sin_nada() and solo_audio() keep
 * nothing between calls: what an earlier look saw, or whether a notice was given, comes in as an
 * argument.
 */
#include "reproduccion/vigilante_vivo.h"

#include "texto/regex.h"
#include "texto/unicode.h"

namespace vigilante_vivo {

namespace {

using E = apertura::Estado;

// The shape the four playing detectors share: a changed value (or one that never counts)
// restarts the clock; one that has stood `tiempo` seconds fires, once.
template <class T>
bool quieto(std::optional<T>& ult, double& desde, const std::optional<T>& v, double ahora, double tiempo) {
  // A missing value on either side counts as a change, so a first reading or a gap only starts the
  // clock. With a limit of 8, a value first seen at second 10 gives false at 17 and true at 18.
  // The caller must then empty ult, or it would fire again on the next pass.
  if (!v || !ult || *ult != *v) {
    ult = v;
    desde = ahora;
    return false;
  }
  return ahora - desde >= tiempo;
}

}  // namespace

bool parece_radio(std::string_view nombre, std::string_view categoria) {
  // The word boundaries keep "am" from matching inside "camara"; the two digit forms catch
  // "98.5fm" and "fm98", where digit and letters touch without a boundary.
  static const texto::Regex patron(R"(\b(radios?|fm|am|emisoras?|m[uú]sica|podcast)\b|\d\s*fm\b|\bfm\s*\d)");
  std::string s = texto::plegar(" " + std::string(nombre) + " | " + std::string(categoria) + " ");
  return patron.encuentra(s);
}

std::optional<Contadores> lectura(bool aceptada, const Contadores& c) {
  if (!aceptada || c.ceros()) return std::nullopt;
  return c;
}

Salida vigilar(Estado& e, bool& recuperando, const Pasada& p) {
  Salida s;
  // Works on the s of the whole pass, so a recuperado set earlier survives a reconnect decided
  // later.
  const auto reconectar = [&](std::string registro = {}) {
    s.accion = Accion::reconectar;
    s.registro = std::move(registro);
    return s;
  };
  reconexion::Maquina* m = p.maq;
  if (m && m->fase == reconexion::CONECTANDO) {
    e.sinprog.reiniciar();
    return s;
  }
  const bool jugando = p.st == E::reproduciendo && !p.error_reproduccion;
  if (jugando) {
    // If the tick ends the ladder's recovery, the window's flag follows, and the notice below is
    // not sent, since it needs recuperando still set.
    if (m && m->recuperando) {
      (void)m->tick(p.ahora_ms);
      if (!m->recuperando) recuperando = false;
    }
    // The start is noted once per opening, so a later pause or buffering does not restart the
    // count: first seen playing at second 100, it can be declared recovered from 120.
    if (e.anduvo_tok != p.token_play) {
      e.anduvo_tok = p.token_play;
      e.anduvo_desde = p.ahora;
    } else if (recuperando && p.ahora - e.anduvo_desde >= RECUPERADO_SEG && p.recon_tok != p.token_play) {
      recuperando = false;
      s.recuperado = true;
    }
  }
  if (p.recon_tok == p.token_play) return s;

  // An opening that never played is not a drop and goes on to the later steps. A drop first seen
  // at second 30 reconnects from 31.5; any other state in between clears the clock.
  if ((p.st == E::terminado || p.st == E::error || p.st == E::detenido) && e.anduvo_tok == p.token_play) {
    if (!e.corte_desde) {
      e.corte_desde = p.ahora;
      return s;
    }
    if (p.ahora - *e.corte_desde >= CORTE_SEG) {
      e.corte_desde.reset();
      // Forgotten as well, so the same opening cannot count as a second drop unless it is seen
      // playing again.
      e.anduvo_tok.reset();
      return reconectar();
    }
    return s;
  }
  e.corte_desde.reset();

  std::optional<Contadores> flujo;
  if ((p.st == E::reproduciendo || p.st == E::cargando) && p.flujo) {
    flujo = p.flujo();
    if (flujo && flujo->ceros()) flujo.reset();
  }
  // 0 stands for no reading; cuenta below turns it into none, which never counts as standing
  // still.
  const int64_t img = flujo ? flujo->imagen() : 0;
  const int64_t aud = flujo ? flujo->audio() : 0;

  if (e.sp_tok != p.token_play) {
    e.sp_tok = p.token_play;
    e.sinprog.reiniciar();
  }
  if (!flujo || p.error_reproduccion) {
    e.sinprog.reiniciar();
  } else if (e.sinprog.ver(img, aud, static_cast<int64_t>(p.ahora * 1000), true)) {
    return reconectar("sin progreso: reconectar");
  }

  if (!jugando) {
    // With the stored values emptied, each clock starts afresh when play resumes, and time spent
    // paused or buffering is not taken for a freeze.
    e.cong_t.reset();
    e.flujo_ult.reset();
    e.img_ult.reset();
    e.aud_ult.reset();
  } else {
    std::optional<int64_t> t;
    if (p.tiempo) {
      // A time of 0 or less is none, so a stream that gives no time never fires this detector.
      if (const int64_t v = p.tiempo(); v > 0) t = v;
    }
    if (quieto(e.cong_t, e.cong_desde, t, p.ahora, CONGELADO_SEG)) {
      e.cong_t.reset();
      return reconectar();
    }
    // Compares all six counters at once: a single one moving restarts this clock, while the next
    // two checks follow picture and sound apart.
    if (quieto(e.flujo_ult, e.flujo_desde, flujo, p.ahora, SIN_DATOS_SEG)) {
      e.flujo_ult.reset();
      return reconectar();
    }
    const auto cuenta = [](int64_t v) { return v != 0 ? std::optional<int64_t>(v) : std::nullopt; };
    if (quieto(e.img_ult, e.img_desde, cuenta(img), p.ahora, IMAGEN_QUIETA_SEG)) {
      e.img_ult.reset();
      return reconectar("imagen congelada: reconectar");
    }
    if (quieto(e.aud_ult, e.aud_desde, cuenta(aud), p.ahora, IMAGEN_QUIETA_SEG)) {
      // Muted, or the library cannot tell: ask again next pass, with the clock kept.
      if (p.mudo && p.mudo() == 0) {
        e.aud_ult.reset();
        return reconectar("audio detenido: reconectar");
      }
    }
  }

  if (p.st != E::cargando || p.error_reproduccion) {
    e.buf_desde.reset();
    return s;
  }
  if (!e.buf_desde) e.buf_desde = p.ahora;
  const double seg = p.ahora - *e.buf_desde;
  const bool alt = p.senales && p.senales() > 1;
  // Tested before the notice, whose limit has passed by then too: buffering since second 40 shows
  // the text from 48 and reconnects at 52.
  if (seg >= BUF_CORTE_SEG) {
    e.buf_desde.reset();
    return reconectar();
  }
  if (seg >= BUF_AVISO_SEG)
    s.estado = alt ? "Señal inestable · ⏭ para probar otra señal" : "Señal inestable, reconectando…";
  return s;
}

// An empty visto means the first look: anything decoded asks for a second one, and nothing decoded
// is judged at once. The second look is content if either count grew; {10, 0} seen twice goes on
// to a change or a notice.
SinNada sin_nada(std::optional<std::pair<int64_t, int64_t>> visto, int64_t video, int64_t audio,
                 std::optional<std::pair<int, int>> sn, int variantes) {
  SinNada r;
  if (!visto) {
    if (video > 0 || audio > 0) {
      r.tipo = SinNada::Tipo::otra_mirada;
      r.visto = {video, audio};
      return r;
    }
  } else if (video > visto->first || audio > visto->second) {
    return r;
  }
  const bool guia = sn && sn->second > 1;
  if (!guia && variantes < 2) {
    r.tipo = SinNada::Tipo::avisar;
    return r;
  }
  r.tipo = SinNada::Tipo::cambiar;
  if (guia) {
    const auto [k, n] = *sn;
    // Signals count from 1 and wrap around: after 2 of 3 comes 3, after 3 of 3 comes 1.
    r.texto = "Señal " + std::to_string(k) + " sin imagen ni sonido · probando la señal " + std::to_string(k % n + 1) +
              " de " + std::to_string(n);
  } else {
    r.texto = "Esta señal no manda imagen ni sonido · probando otra del mismo canal";
  }
  return r;
}

std::optional<SoloAudio> solo_audio(int ancho, const Contadores& c, std::string_view nombre,
                                    std::string_view categoria, bool ya_avisado, std::optional<std::pair<int, int>> sn) {
  // Some sound must have been decoded; a signal with neither picture nor sound is sin_nada()'s
  // case.
  if (ancho != 0 || c.decoded_video > 0 || c.decoded_audio <= 0) return std::nullopt;
  if (parece_radio(nombre, categoria) || ya_avisado) return std::nullopt;
  SoloAudio r;
  r.con_accion = sn && sn->second > 1;
  if (r.con_accion) {
    const auto [k, n] = *sn;
    r.sub = "Clic aquí para probar la señal " + std::to_string(k % n + 1) + " de " + std::to_string(n);
    r.estado = "Solo audio en esta señal · ⏭ para probar otra";
  } else {
    r.sub = "Puede que el canal aún no transmita imagen";
    r.estado = "Solo audio en esta señal";
  }
  return r;
}

}  // namespace vigilante_vivo
