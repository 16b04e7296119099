/*
 * Drives the live watcher with hand-made timelines instead of a player and a real clock, and
 * checks on which pass it reconnects, what it logs and what status it shows. A timeline is a list
 * of passes in time order; a bench feeds them one by one and carries the watcher's state between
 * them, since a stall is measured against earlier passes. Healthy stretches come from a generator,
 * and a test appends its stall to one or writes the whole timeline itself. The last tests need no
 * timeline: they call the probes for a dead signal, for audio only and for radio names with tables
 * of inputs.
 */
#include "reproduccion/vigilante_vivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using EstadoReproductor = apertura::Estado;
using vigilante_vivo::Contadores;

// One pass of a timeline: time in seconds, player state, the reads of that pass, and what
// must come out.
struct PasoVivo {
  double t;
  std::optional<EstadoReproductor> st;
  int64_t tiempo = 0;                  // player time in ms
  std::optional<Contadores> flujo;     // the reading handed over (refused: none)
  int mudo = 0;
  bool reconecta = false;
  // Compared on passes that expect nothing too, so a stray log line fails the test; the same goes
  // for the status below.
  std::string registro = "";
  std::optional<std::string> estado = std::nullopt;
};

// A reading whose every counter moves with `i`.
Contadores vivo(int64_t i) { return {1000 * i, 1000 * i, 2 * i, 3 * i, i, 2 * i}; }

// Holds what outlives a pass: the watcher's state, the recovery flag and the opening's token.
// Cases that must not affect each other each need a bench of their own.
struct Mesa {
  vigilante_vivo::Estado e;
  bool recuperando = false;
  int token = 1;
  // When it equals `token`, the ladder itself stopped this opening, and the detectors must keep
  // quiet.
  std::optional<int> recon_tok;
  reconexion::Maquina* maq = nullptr;
  int senales = 1;
  int lecturas_mudo = 0;

  vigilante_vivo::Salida pasar(const PasoVivo& p) {
    vigilante_vivo::Pasada x;
    x.ahora = p.t;
    x.ahora_ms = static_cast<int64_t>(p.t * 1000);
    x.st = p.st;
    x.token_play = token;
    x.recon_tok = recon_tok;
    x.maq = maq;
    // The readings are handed over as callables, so the watcher takes only those it needs, and the
    // mute counter shows how often it asked. They refer to `p`, so they are valid only during this
    // call.
    x.tiempo = [&p] { return p.tiempo; };
    x.mudo = [this, &p] {
      ++lecturas_mudo;
      return p.mudo;
    };
    x.flujo = [&p] { return p.flujo; };
    x.senales = [this] { return senales; };
    return vigilante_vivo::vigilar(e, recuperando, x);
  }
  // Runs the timeline; the index of every pass that reconnected.
  std::vector<size_t> recorrer(const std::vector<PasoVivo>& pasos) {
    std::vector<size_t> r;
    for (size_t i = 0; i < pasos.size(); ++i) {
      const auto& p = pasos[i];
      SCOPED_TRACE("pass at " + std::to_string(p.t));
      const auto s = pasar(p);
      // Checked on every pass, so a reconnect that comes early, late or twice fails at its own
      // time.
      EXPECT_EQ(s.accion == vigilante_vivo::Accion::reconectar, p.reconecta);
      EXPECT_EQ(s.registro, p.registro);
      EXPECT_EQ(s.estado, p.estado);
      if (s.accion == vigilante_vivo::Accion::reconectar) r.push_back(i);
    }
    return r;
  }
};

// Playing passes every 0.5 s from `desde` to `hasta`, with a clock and counters that move.
std::vector<PasoVivo> sano(double desde, double hasta) {
  std::vector<PasoVivo> r;
  for (double t = desde; t <= hasta; t += 0.5) {
    // Starts at 1, not 0, so the first reading is not six zeros, which would count as no reading.
    // At t = 20, i is 41: the clock stands at 20500 ms and the counters are those of vivo(41).
    const auto i = static_cast<int64_t>(t * 2) + 1;
    r.push_back({t, EstadoReproductor::reproduciendo, i * 500, vivo(i)});
  }
  return r;
}

// Two minutes is far beyond the 5 to 12 s limits the other tests measure, so a timer that healthy
// passes failed to restart would show here.
TEST(VigilanteVivo, UnCanalSanoNoReconectaNunca) {
  Mesa m;
  EXPECT_TRUE(m.recorrer(sano(0, 120)).empty());
}

TEST(VigilanteVivo, EstadisticasRechazadasOEnCerosNoSonLectura) {
  // libVLC without --stats, or a read refused under load, gives six zeros: neither the
  // unchanged-counters detector nor the picture, audio or no-progress ones may take that for
  // a stall of a channel whose clock moves.
  EXPECT_EQ(vigilante_vivo::lectura(true, {}), std::nullopt);
  EXPECT_EQ(vigilante_vivo::lectura(false, vivo(3)), std::nullopt);
  EXPECT_EQ(vigilante_vivo::lectura(true, vivo(3)), vivo(3));
  // Goes round `lectura` and hands both forms straight to the watcher, which must itself treat six
  // zeros like a missing reading.
  for (const std::optional<Contadores> f : {std::optional<Contadores>(), std::optional<Contadores>(Contadores{})}) {
    Mesa m;
    std::vector<PasoVivo> pasos;
    for (double t = 0; t <= 60; t += 0.5) pasos.push_back({t, EstadoReproductor::reproduciendo, static_cast<int64_t>(t * 1000) + 1, f});
    EXPECT_TRUE(m.recorrer(pasos).empty());
    // Mute is asked about only once the audio detector is due; without a reading it never is.
    EXPECT_EQ(m.lecturas_mudo, 0);
  }
}

TEST(VigilanteVivo, CadaDetectorDeReproduccionYSuTiempo) {
  // From t = 20 on, what each pass reads (step i moves by one every pass); the detector
  // must fire once, on the pass `dispara`, and not before.
  struct Caso {
    const char* nombre;
    std::function<std::pair<int64_t, Contadores>(int64_t i)> leer;
    double dispara;
    std::string registro;
  };
  // Frozen values repeat the healthy pass at 20, so their 8 s run from there and end at 28. The
  // constant reading {5, 5, 0, 0, 0, 0} differs from that pass, so it first counts as unchanged
  // from 20.5 and fires at 28.5. Its standing zeros must not pass for lack of progress, which
  // would fire 5 s in, at 25.5.
  const std::vector<Caso> casos = {
      {"frozen clock, counters moving", [](int64_t i) { return std::pair{int64_t{20500}, vivo(i)}; }, 28, ""},
      {"frozen clock and frozen picture in the same pass: the clock reports, once",
       [](int64_t i) {
         Contadores f = vivo(i);
         f.displayed_pictures = 41;
         return std::pair{int64_t{20500}, f};
       },
       28, ""},
      {"unchanged counters of a stream that decodes nothing",
       [](int64_t i) { return std::pair{i * 500, Contadores{5, 5, 0, 0, 0, 0}}; }, 28.5, ""},
      {"frozen picture",
       [](int64_t i) {
         Contadores f = vivo(i);
         f.displayed_pictures = 41;
         return std::pair{i * 500, f};
       },
       28, "imagen congelada: reconectar"},
      {"stopped audio",
       [](int64_t i) {
         Contadores f = vivo(i);
         f.played_abuffers = 82;
         return std::pair{i * 500, f};
       },
       28, "audio detenido: reconectar"},
      {"both counters stand: no progress, 5 s after they stopped",
       [](int64_t i) {
         Contadores f = vivo(41);
         // The bytes keep changing, which keeps the unchanged-counters detector out; only pictures
         // and sound stand still.
         f.read_bytes = i;
         return std::pair{i * 500, f};
       },
       25, "sin progreso: reconectar"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Mesa m;
    auto pasos = sano(0, 20);
    for (double t = 20.5; t <= c.dispara; t += 0.5) {
      const auto [tiempo, f] = c.leer(static_cast<int64_t>(t * 2) + 1);
      PasoVivo p{t, EstadoReproductor::reproduciendo, tiempo, f};
      // Exact comparison is fine here: multiples of 0.5 have no rounding error in a double.
      if (t == c.dispara) {
        p.reconecta = true;
        p.registro = c.registro;
      }
      pasos.push_back(p);
    }
    EXPECT_EQ(m.recorrer(pasos).size(), 1u);
  }
}

TEST(VigilanteVivo, AudioQuietoSilenciadoDisparaEnElPrimerPasoSinSilencio) {
  Mesa m;
  auto pasos = sano(0, 20);
  // Audio stands from 20: due at 28, muted until 33, fires at 33 and only then.
  for (double t = 20.5; t <= 40; t += 0.5) {
    const auto i = static_cast<int64_t>(t * 2) + 1;
    Contadores f = vivo(i);
    f.played_abuffers = 82;
    // The passes after 33 keep the audio still for 7 s more and must not bring a second reconnect.
    PasoVivo p{t, EstadoReproductor::reproduciendo, i * 500, f, t < 33 ? 1 : 0};
    if (t == 33) {
      p.reconecta = true;
      p.registro = "audio detenido: reconectar";
    }
    pasos.push_back(p);
  }
  EXPECT_EQ(m.recorrer(pasos).size(), 1u);
  // The passes from 28 to 32.5 are ten muted ones, and the one at 33 makes eleven; the bound
  // leaves some slack.
  EXPECT_GE(m.lecturas_mudo, 9) << "asked again on every muted pass";
}

TEST(VigilanteVivo, CaidaTrasReproducir) {
  {
    SCOPED_TRACE("Stopped 1.4 s, then Playing: nothing, and the drop is forgotten");
    Mesa m;
    auto pasos = sano(0, 10);
    pasos.push_back({10.5, EstadoReproductor::detenido});
    pasos.push_back({11.9, EstadoReproductor::detenido});
    auto mas = sano(12, 20);
    pasos.insert(pasos.end(), mas.begin(), mas.end());
    // If the drop at 10.5 were still remembered, this pass would be 10 s into it and reconnect at
    // once. Counted anew, the second drop lasts only 1 s.
    pasos.push_back({20.5, EstadoReproductor::detenido});
    pasos.push_back({21.5, EstadoReproductor::detenido});
    EXPECT_TRUE(m.recorrer(pasos).empty());
  }
  {
    SCOPED_TRACE("Ended held 1.5 s: one reconnect, then silence for that opening");
    Mesa m;
    auto pasos = sano(0, 10);
    pasos.push_back({10.5, EstadoReproductor::terminado});
    pasos.push_back({11.5, EstadoReproductor::terminado});
    // 12.0 - 10.5 is exactly the 1.5 s a drop must hold. The token does not change afterwards, so
    // the remaining passes belong to the same opening and must stay silent.
    pasos.push_back({12.0, EstadoReproductor::terminado, 0, std::nullopt, 0, true});
    for (double t = 12.5; t < 30; t += 0.5) pasos.push_back({t, EstadoReproductor::terminado});
    EXPECT_EQ(m.recorrer(pasos).size(), 1u);
  }
  {
    SCOPED_TRACE("Error of an opening never seen playing: the first-picture watchdog's business");
    Mesa m;
    std::vector<PasoVivo> pasos;
    for (double t = 0; t < 20; t += 0.5) pasos.push_back({t, EstadoReproductor::error});
    EXPECT_TRUE(m.recorrer(pasos).empty());
  }
}

TEST(VigilanteVivo, LaParadaDeLaEscaleraCallaATodos) {
  Mesa m;
  auto pasos = sano(0, 10);
  // The channel has to be seen playing first; otherwise the stops below would be ignored for that
  // reason and not because of the ladder.
  m.recorrer(pasos);
  m.recon_tok = m.token;
  std::vector<PasoVivo> muertos;
  // The body advances t twice and the loop header once, so the three states stay 0.5 s apart and
  // each round takes 1.5 s.
  for (double t = 10.5; t < 60; t += 0.5) {
    muertos.push_back({t, EstadoReproductor::detenido});
    muertos.push_back({t += 0.5, EstadoReproductor::cargando});
    muertos.push_back({t += 0.5, EstadoReproductor::reproduciendo, 1, Contadores{}});
  }
  EXPECT_TRUE(m.recorrer(muertos).empty());
  EXPECT_FALSE(m.e.buf_desde) << "no field of the detectors is touched";
  EXPECT_FALSE(m.e.corte_desde);
}

TEST(VigilanteVivo, EscaleraConectandoSoloReiniciaSinProgreso) {
  Mesa m;
  reconexion::Maquina maq(2);
  m.maq = &maq;
  std::vector<PasoVivo> pasos;
  // Almost 30 s of Buffering with counters that stand still. With no machine in `maq`, Buffering
  // alone reconnects after 12 s, as the next test shows.
  for (double t = 0; t < 30; t += 0.5) pasos.push_back({t, EstadoReproductor::cargando, 0, vivo(1)});
  EXPECT_TRUE(m.recorrer(pasos).empty());
  EXPECT_FALSE(m.e.buf_desde);
}

TEST(VigilanteVivo, CargaSinPausa) {
  // The counters move (no stall for the no-progress detector), the state stays Buffering.
  for (int senales : {1, 3}) {
    SCOPED_TRACE(senales);
    Mesa m;
    m.senales = senales;
    const std::string aviso = senales > 1 ? "Señal inestable · ⏭ para probar otra señal" : "Señal inestable, reconectando…";
    std::vector<PasoVivo> pasos;
    for (double t = 0; t <= 13; t += 0.5) {
      PasoVivo p{t, EstadoReproductor::cargando, 0, vivo(static_cast<int64_t>(t * 2) + 1)};
      // The warning is expected on every pass from 8 to 11.5, not just the first. The pass at 12
      // reconnects and gives no status.
      if (t >= 8 && t < 12) p.estado = aviso;
      if (t == 12) p.reconecta = true;
      pasos.push_back(p);
    }
    // The returned list is not needed: each pass already checks its own reconnect and status.
    m.recorrer(pasos);
  }
}

TEST(VigilanteVivo, SinProgresoTrasLaGracia) {
  Mesa m;
  std::vector<PasoVivo> pasos;
  // Pictures from 0; they stop at 12 with the clock still moving: 5 s later, once the
  // grace of 10 s after the first picture has passed.
  for (double t = 0; t <= 17; t += 0.5) {
    // Capped at 25, the value for t = 12, so all the counters stand from then on. The no-progress
    // limit falls at 12 + 5 = 17, before the 8 s detectors come due at 20.
    const auto i = static_cast<int64_t>(std::min(t, 12.0) * 2) + 1;
    PasoVivo p{t, EstadoReproductor::reproduciendo, static_cast<int64_t>(t * 1000) + 1, vivo(i)};
    if (t == 17) {
      p.reconecta = true;
      p.registro = "sin progreso: reconectar";
    }
    pasos.push_back(p);
  }
  m.recorrer(pasos);
}

TEST(VigilanteVivo, UnaRecuperacionTerminaTras20SDeReproducir) {
  Mesa m;
  m.recuperando = true;
  int vistos = 0;
  // Passes go in directly because `recorrer` does not look at `recuperado`. Playing starts at 0,
  // so the 20 s end on the pass at 20, and the watcher clears the flag through its reference,
  // which is why it reports only once.
  for (const auto& p : sano(0, 30)) {
    const auto s = m.pasar(p);
    if (s.recuperado) {
      ++vistos;
      EXPECT_DOUBLE_EQ(p.t, 20);
    }
  }
  EXPECT_EQ(vistos, 1);
  EXPECT_FALSE(m.recuperando);
}

TEST(SondaSinNada, PrimeraYSegundaMirada) {
  using T = vigilante_vivo::SinNada::Tipo;
  struct Caso {
    // The counts of the previous look, empty on the first one. Nonzero counts need a second look:
    // the same pair again means a dead signal, while a change in either one means something is
    // arriving.
    std::optional<std::pair<int64_t, int64_t>> visto;
    int64_t v, a;
    // Current signal and total, counted from 1. The next one wraps round: from 3 of 3 it is 1 of
    // 3. With a total of 1 there is no signal to move to, and `variantes` decides, needing more
    // than one.
    std::optional<std::pair<int, int>> sn;
    int variantes;
    T tipo;
    std::string texto;
  };
  const std::vector<Caso> casos = {
      {std::nullopt, 0, 0, std::nullopt, 0, T::avisar, ""},
      {std::nullopt, 120, 300, std::nullopt, 0, T::otra_mirada, ""},
      {std::pair{120, 300}, 120, 300, std::nullopt, 0, T::avisar, ""},
      {std::pair{120, 300}, 121, 300, std::nullopt, 0, T::nada, ""},
      {std::pair{120, 300}, 120, 301, std::nullopt, 0, T::nada, ""},
      {std::nullopt, 0, 0, std::pair{3, 3}, 0, T::cambiar, "Señal 3 sin imagen ni sonido · probando la señal 1 de 3"},
      {std::nullopt, 0, 0, std::pair{1, 2}, 0, T::cambiar, "Señal 1 sin imagen ni sonido · probando la señal 2 de 2"},
      {std::nullopt, 0, 0, std::pair{1, 1}, 2, T::cambiar,
       "Esta señal no manda imagen ni sonido · probando otra del mismo canal"},
      {std::nullopt, 0, 0, std::nullopt, 1, T::avisar, ""},
  };
  for (const auto& c : casos) {
    const auto r = vigilante_vivo::sin_nada(c.visto, c.v, c.a, c.sn, c.variantes);
    EXPECT_EQ(r.tipo, c.tipo) << c.v << " " << c.a;
    EXPECT_EQ(r.texto, c.texto);
    if (r.tipo == T::otra_mirada) {
      // The caller passes this pair back as `visto` on the next look, so its order must match.
      EXPECT_EQ(r.visto, (std::pair<int64_t, int64_t>{c.v, c.a}));
    }
  }
}

TEST(SondaSoloAudio, CuandoAvisaYQueDice) {
  Contadores solo_sonido;
  solo_sonido.decoded_audio = 50;
  Contadores con_imagen = solo_sonido;
  con_imagen.decoded_video = 1;
  const auto avisa = [&](int ancho, const Contadores& c, std::string_view n, std::string_view cat, bool ya,
                         std::optional<std::pair<int, int>> sn) {
    return vigilante_vivo::solo_audio(ancho, c, n, cat, ya, sn);
  };
  // Each of these lines breaks one condition: a known width, a decoded picture, no decoded sound,
  // a warning already given.
  EXPECT_FALSE(avisa(320, solo_sonido, "ESPN", "", false, std::nullopt));
  EXPECT_FALSE(avisa(0, con_imagen, "ESPN", "", false, std::nullopt));
  EXPECT_FALSE(avisa(0, Contadores{}, "ESPN", "", false, std::nullopt));
  EXPECT_FALSE(avisa(0, solo_sonido, "ESPN", "", true, std::nullopt)) << "once a run";
  // Stations are expected to have no picture, and either the name or the category is enough to
  // tell one.
  for (auto [n, cat] : {std::pair{"Radio Cooperativa", ""}, std::pair{"Bio Bio 99.7 FM", ""},
                        std::pair{"Cooperativa", "Emisoras de Chile"}})
    EXPECT_FALSE(avisa(0, solo_sonido, n, cat, false, std::nullopt)) << n;
  const auto una = avisa(0, solo_sonido, "ESPN", "Deportes", false, std::nullopt);
  ASSERT_TRUE(una);
  EXPECT_EQ(una->sub, "Puede que el canal aún no transmita imagen");
  EXPECT_EQ(una->estado, "Solo audio en esta señal");
  EXPECT_FALSE(una->con_accion);
  // Signal 2 of 2 wraps round to 1. Only when there is another signal does the notice offer an
  // action.
  const auto dos = avisa(0, solo_sonido, "ESPN", "", false, std::pair{2, 2});
  ASSERT_TRUE(dos);
  EXPECT_EQ(dos->sub, "Clic aquí para probar la señal 1 de 2");
  EXPECT_EQ(dos->estado, "Solo audio en esta señal · ⏭ para probar otra");
  EXPECT_TRUE(dos->con_accion);
}

TEST(PareceRadio, Casos) {
  struct Caso {
    const char* nombre;
    const char* categoria;
    bool radio;
  };
  // Case does not matter. "FM" must stand apart from other letters, though a digit may touch it:
  // "94.1FM" matches and "FMTV" does not. The last row checks that a name ending in "f" and a
  // category starting with "m" do not join into a match.
  for (const Caso& c : std::vector<Caso>{
           {"Radio Sur", "", true},
           {"Cooperativa 94.1FM", "", true},
           {"Canal", "Música Clásica", true},
           {"Emisoras", "", true},
           {"FM 99", "", true},
           {"RADIOS DEL SUR", "", true},
           {"FMTV", "", false},
           {"Amazonas", "", false},
           {"Podcasts", "", false},
           {"Canal fm", "Deportes", true},
           {"Canal f", "m Deportes", false},
       }) {
    EXPECT_EQ(vigilante_vivo::parece_radio(c.nombre, c.categoria), c.radio) << c.nombre << " | " << c.categoria;
  }
}

}  // namespace
