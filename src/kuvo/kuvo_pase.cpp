/*
 * Turns scoreboard reads into passes and works out what a pass and the settings dialogs show.
 * Tic::empezar numbers a read and sets the clocks when none are known; completar takes that read
 * back, compares it with the last snapshots, joins the new moments to the waiting ones and lets
 * decidir choose between moments, a summary or nothing. Waiting moments point into the reads they
 * came from, so Tic keeps those reads alive until no moment needs them. The free functions keep no
 * state between calls.
 */
#include "kuvo/kuvo_pase.h"

#include <algorithm>

namespace kuvo {

namespace {

// Byte offsets of the code points of a UTF-8 text (a stray byte counts as one).
std::vector<std::size_t> inicios(std::string_view s) {
  // A byte starts a code point unless its top two bits are 10, the mark of a UTF-8 continuation
  // byte.
  std::vector<std::size_t> r;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) r.push_back(i);
  return r;
}

bool blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string corta(std::string_view s, std::size_t n) {
  const auto p = inicios(s);
  if (p.size() <= n) return std::string(s);
  // p[n - 1] is where the n-th character starts, so n − 1 characters stay and "…" takes the last
  // place: "Deportes" with n = 5 gives "Depo…". Zero is tested apart because n - 1 would wrap
  // around.
  std::string r(s.substr(0, n == 0 ? 0 : p[n - 1]));
  while (!r.empty() && blanco(r.back())) r.pop_back();
  return r + "…";
}

std::string texto_marcador(const deportes::RegistroMarcador& m) {
  if (m.estado == deportes::EstadoPartido::pre) return "vs";
  std::string r;
  for (char c : m.marcador) {
    if (c == '-') r += " – ";
    else r += c;
  }
  return r.empty() ? "vs" : r;
}

std::string texto_extra(std::size_t extra) {
  if (extra == 0) return "";
  return "+" + std::to_string(extra) + " partido" + (extra > 1 ? "s" : "") + " más";
}

std::string chip_de(const deportes::RegistroMarcador& m) {
  const std::string& c = m.estado == deportes::EstadoPartido::pre ? m.hora : (!m.reloj.empty() ? m.reloj : m.detalle);
  return corta(c, 7);
}

bool fila_cara_a_cara(const deportes::RegistroMarcador& m) {
  return m.cara_a_cara && !m.nombre_local.empty() && !m.nombre_visita.empty();
}

// Every row has the same pitch FH, so the height follows from the row count. With dp leaving
// numbers as they are, two rows without league line and nothing left out give FH = 42 and lh = 38
// + 84 + 4 = 126.
MedidasTarjeta medidas(int ancho_video, int gw, int gh, std::size_t partidos, bool liga_fila,
                       const std::function<int(double)>& dp) {
  MedidasTarjeta m;
  m.extra = partidos > MAX_PARTIDOS ? partidos - MAX_PARTIDOS : 0;
  m.filas = std::min(partidos, MAX_PARTIDOS);
  // With dp(300) = 300, dp(500) = 500 and gw = 100, a video 1280 wide gives 576 − 100 = 476, and
  // one 1920 wide gives 764, held at 500.
  m.TW = std::clamp(static_cast<int>(0.45 * ancho_video) - gw, dp(300), dp(500));
  m.FH = dp(42) + (liga_fila ? dp(16) : 0);
  m.lh = dp(38) + m.FH * static_cast<int>(m.filas) + (m.extra > 0 ? dp(22) : dp(4));
  m.cw = gw + 4 + m.TW;
  // The canvas is as high as the taller of sprite and card; y0 then puts the card's bottom 6
  // pixels above the canvas's.
  m.ch = std::max(gh, m.lh + 6);
  m.x0 = gw + 2;
  m.y0 = m.ch - m.lh - 6;
  return m;
}

int fila_y(const MedidasTarjeta& m, std::size_t n) { return m.y0 + 38 + m.FH * static_cast<int>(n); }

// The league line takes the top dp(16) of a row, so the centre is that of the part below it. The 6
// taken off is the gap left between rows.
int fila_centro(const MedidasTarjeta& m, std::size_t n, bool liga_fila, const std::function<int(double)>& dp) {
  return fila_y(m, n) + (liga_fila ? dp(16) : 0) + (dp(42) - 6) / 2;
}

// ---- Settings dialogs ----

std::string texto_deportes(const Json& guardado) {
  std::string r;
  if (guardado.is_array())
    for (const auto& k : guardado) {
      if (!k.is_string()) continue;
      const auto* d = deportes::deporte(k.get_ref<const std::string&>());
      if (!d) continue;
      if (!r.empty()) r += ", ";
      r += d->nombre;
    }
  return r.empty() ? "el del partido que veo" : r;
}

std::set<std::string> deportes_guardados(const Json& guardado) {
  std::set<std::string> r;
  if (guardado.is_array())
    for (const auto& k : guardado)
      if (k.is_string()) r.insert(k.get<std::string>());
  return r;
}

bool chip_encendido(const std::set<std::string>& sel, const std::optional<std::string>& did) {
  return did ? sel.contains(*did) : sel.empty();
}

void alternar_chip(std::set<std::string>& sel, const std::optional<std::string>& did) {
  // In the other branch erase returns how many keys it removed, so 0 means the sport was off and
  // it goes in. Removing the last sport leaves the set empty, which lights the first chip again.
  if (!did) sel.clear();
  else if (!sel.erase(*did)) sel.insert(*did);
}

std::vector<OpcionCuando> opciones_cuando() {
  std::vector<OpcionCuando> r{{std::string(MODO_MOMENTOS), 0, "Solo momentos importantes (goles, finales…)"}};
  for (int n : CADAS)
    r.push_back({std::string(MODO_RESUMEN), n, "Momentos + resumen cada " + std::to_string(n) + " min"});
  r.push_back({std::string(MODO_EQUIPOS), 0, "Solo mis equipos"});
  return r;
}

EleccionCuando eleccion_guardada(const Json& modo, const Json& cada) { return {modo_valido(modo), cada_valida(cada)}; }

bool fila_encendida(const EleccionCuando& sel, const OpcionCuando& o) {
  return sel.modo == o.modo && (o.modo != MODO_RESUMEN || sel.cada == o.cada);
}

void elegir_fila(EleccionCuando& sel, const OpcionCuando& o) {
  sel.modo = o.modo;
  // Any other mode leaves sel.cada as it was, so the interval chosen before is still there when
  // the choice is saved.
  if (o.modo == MODO_RESUMEN) sel.cada = o.cada;
}

// ---- Sprite outline ----

std::vector<Tramo> tramos_alfa(const std::uint8_t* rgba, int ancho, int alto, int umbral) {
  std::vector<Tramo> r;
  for (int y = 0; y < alto; ++y) {
    const std::uint8_t* fila = rgba + static_cast<std::size_t>(y) * ancho * 4;
    int x = 0;
    // Each turn skips a transparent run and then measures an opaque one. Alphas 0, 200, 200, 0
    // with a threshold of 128 give {1, y, 2}; the trailing 0 leaves x equal to x0 and adds
    // nothing.
    while (x < ancho) {
      while (x < ancho && fila[x * 4 + 3] < umbral) ++x;
      const int x0 = x;
      while (x < ancho && fila[x * 4 + 3] >= umbral) ++x;
      if (x > x0) r.push_back({x0, y, x - x0});
    }
  }
  return r;
}

// ---- Tick ----

void Tic::saltar() {
  antes_.clear();
  hay_antes_ = false;
  pend_.clear();
  lecturas_.clear();
  // Makes every number given so far stale: after a skip at 7, the completion of read 7 is dropped
  // and that of read 8 is the first to count.
  aplicado_ = emitido_;
}

std::uint64_t Tic::empezar(double ahora, int cada_min) {
  if (!pase_) {
    // Both clocks are set back so that, PRIMERA_S seconds from now, exactly TOPE_S has gone by
    // since the last pass and cada_min minutes since the last summary.
    pase_ = ahora - TOPE_S + PRIMERA_S;
    res_ = ahora - cada_min * 60.0 + PRIMERA_S;
  }
  return ++emitido_;
}

// Keeps a read while some waiting moment points into its array of records. It must run after pend_
// has its final value, or a read still needed could go.
void Tic::_soltar_lecturas() {
  std::erase_if(lecturas_, [&](const std::shared_ptr<const Lectura>& l) {
    const auto* a = l->candidatos.data();
    const auto* b = a + l->candidatos.size();
    return std::none_of(pend_.begin(), pend_.end(), [&](const RegistroMomento& x) { return x.m >= a && x.m < b; });
  });
}

std::optional<Pase> Tic::completar(std::uint64_t n, std::shared_ptr<const Lectura> l, double ahora, const Valores& v) {
  // A missing or stale read changes nothing: neither snapshots, nor waiting moments, nor clocks.
  if (!l || n <= aplicado_) return std::nullopt;
  aplicado_ = n;
  Momentos mo = momentos(hay_antes_ ? antes_ : Fotos{}, l->candidatos);
  antes_ = std::move(mo.fotos);
  hay_antes_ = true;
  // The new moments point into l->candidatos; without this reference they would dangle once the
  // caller lets the read go.
  lecturas_.push_back(l);
  std::vector<RegistroMomento> nuevos = std::move(mo.momentos);
  for (auto& x : nuevos) x.t = ahora;
  // Only the new moments are filtered; those already waiting stay as they are.
  if (v.modo == MODO_EQUIPOS) nuevos = de_mis_equipos(nuevos, v.nombres, v.es_tu_equipo);
  std::vector<RegistroMomento> todos = pend_;
  todos.insert(todos.end(), nuevos.begin(), nuevos.end());
  if (!pase_ || !res_) {
    // The last pass time was cleared while this read ran: no decision without it; the
    // moments wait for the next working tick, which sets both clocks again.
    pend_ = std::move(todos);
    _soltar_lecturas();
    return std::nullopt;
  }
  // The last argument tells decidir whether a summary would have any match to show.
  Decision d = decidir(todos, ahora, *pase_, *res_, v.modo, v.cada, !l->vivos.empty() || !l->luego.empty());
  pend_ = std::move(d.pendientes);
  std::optional<Pase> p;
  if (!d.mostrar.empty()) {
    Aviso a = aviso_de(d.mostrar);
    p = Pase{a.titulo, {}, a.dorado, false};
    for (const auto* m : a.partidos) p->partidos.push_back(*m);
  } else if (d.resumen) {
    const bool vivos = !l->vivos.empty();
    p = Pase{vivos ? "Mientras tanto" : "Más tarde", {}, false, true};
    for (std::size_t i : vivos ? l->vivos : l->luego) p->partidos.push_back(l->candidatos.at(i));
  }
  // A pass of either kind restarts both clocks, so a pass for a goal also puts off the next
  // summary.
  if (p) pase_ = res_ = ahora;
  // Comes after the matches were copied into the pass, because d.mostrar can point into a read
  // that is let go here.
  _soltar_lecturas();
  return p;
}

}  // namespace kuvo
