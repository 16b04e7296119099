/*
 * Decides when two differently written events are the same one, and uses that to find an entry's
 * scoreboard record and to merge the guide's sources. An event is reduced to key words per side
 * and to a set of all its words, and coverage of one by the other is tried in both directions.
 * Both reductions that the merge repeats most are kept in memos. Merging also accepts the words'
 * equivalents from the alias tables, whereas the scoreboard match uses the plain words. The clock
 * rules of the sports day are here as well.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "deportes/deportes.h"
#include "deportes/memo.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace deportes {
namespace {

using namespace std::chrono;

std::unordered_set<std::string> palabras_de(std::string_view evento) {
  std::unordered_set<std::string> r;
  const std::string n = cartelera::norm(evento);
  for (const auto w : texto::palabras(n)) r.emplace(w);
  return r;
}

// Whether the teams of `x` are covered by the words of `y`: on each side the last key word
// (tennis) or any key word is found.
template <class Esta>
bool cubre(std::string_view x, bool tenis, Esta esta) {
  // The lists that claves_evento returns are not empty, so back() has an element to read. An event
  // without two sides covers nothing, and its callers then fall back to comparing the whole
  // normalised text.
  const auto k = claves_evento(x);
  if (!k) return false;
  for (const auto& l : *k) {
    if (tenis ? !esta(l.back()) : std::none_of(l.begin(), l.end(), esta)) return false;
  }
  return true;
}

// Equivalents of the signature: the words and what the alias table makes of them.
struct FirmaGuardada {
  std::shared_ptr<const cartelera::TablasAlias> tablas;  // keeps the version the key names alive
  Firma firma;
};

}  // namespace

std::shared_ptr<const Claves> claves_evento(std::string_view evento) {
  static Memo<Claves> memo(4096);
  return memo.obtener(std::string(evento), [&]() -> std::shared_ptr<const Claves> {
    // Remarks in parentheses go before the split: "Chile (F) vs. Perú (F)" leaves "Chile" and
    // "Perú" as its sides.
    static const texto::Regex parentesis(R"(\(.*?\))");
    static const texto::Regex vs(R"(\s+vs\.?\s+)", texto::ignorar_mayusculas);
    const auto lados = vs.dividir(parentesis.sustituir(evento, ""));
    if (lados.size() != 2) return nullptr;
    Claves c;
    for (std::size_t i = 0; i < 2; ++i) {
      auto todas = cartelera::palabras_texto(lados[i]);
      for (const auto& w : todas)
        if (!cartelera::GENERICAS().contains(w)) c[i].push_back(w);
      // A side made up of generic words only keeps them all, since dropping them would leave
      // nothing to compare. A side with no usable word makes the whole event unmatchable.
      if (c[i].empty()) c[i] = std::move(todas);
      if (c[i].empty()) return nullptr;
    }
    return std::make_shared<const Claves>(std::move(c));
  });
}

bool equipos_iguales(const Lado& a, const Lado& b) {
  const bool tenis = a.deporte == "tenis" || b.deporte == "tenis";
  const auto de_b = palabras_de(b.evento);
  // Coverage is not symmetric: a short name can be found in a long one when the reverse fails, so
  // both directions are tried. The last comparison serves titles without two sides.
  if (cubre(a.evento, tenis, [&](const std::string& w) { return de_b.contains(w); })) return true;
  const auto de_a = palabras_de(a.evento);
  if (cubre(b.evento, tenis, [&](const std::string& w) { return de_a.contains(w); })) return true;
  return cartelera::norm(a.evento) == cartelera::norm(b.evento);
}

const RegistroMarcador* marcador_de(const EntradaGuia& entrada, const std::vector<RegistroMarcador>& marcadores,
                                    int tolerancia) {
  const auto ha = min_hora(entrada.hora);
  if (!ha) return nullptr;
  const RegistroMarcador* mejor = nullptr;
  int mejor_dif = 0;
  for (const auto& r : marcadores) {
    const auto hm = min_hora(r.hora);
    if (!hm) continue;
    const int dif = std::abs(*ha - *hm);
    // The cheap time test comes before the word comparison. For an entry at 20:00, records of the
    // same teams at 19:50 and 20:05 differ by 10 and 5 minutes; both are within 15, and the second
    // replaces the first.
    if (dif > tolerancia || !equipos_iguales(lado(entrada), lado(r))) continue;
    if (!mejor || dif < mejor_dif) {
      mejor = &r;
      mejor_dif = dif;
    }
  }
  return mejor;
}

// With the six-hour shift, 05:59 on the 11th still belongs to the 10th, and 06:00 starts the 11th.
Fecha jornada(hora_chile::FechaHora t) { return Fecha{floor<days>(t - hours(6))}; }

hora_chile::FechaHora instante_hora(std::string_view hora, hora_chile::FechaHora ahora) {
  const auto p = hora.find(':');
  if (p == std::string_view::npos || hora.find(':', p + 1) != std::string_view::npos)
    throw std::invalid_argument("hora sin la forma HH:MM");
  const auto entero = [](std::string_view s) {
    s = texto::recortar(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
      neg = s[0] == '-';
      s.remove_prefix(1);
    }
    // The limit of six digits keeps stoi from overflowing; its out_of_range would break the
    // promise to throw invalid_argument.
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw std::invalid_argument("hora sin la forma HH:MM");
    const int n = std::stoi(std::string(s));
    return neg ? -n : n;
  };
  const int h = entero(hora.substr(0, p)), m = entero(hora.substr(p + 1));
  if (h < 0 || h > 23 || m < 0 || m > 59) throw std::invalid_argument("hora fuera de rango");
  auto dia = floor<days>(ahora);
  const auto hora_ahora = duration_cast<hours>(ahora - dia).count();
  // Before six in the morning an hour from noon on means last evening. At 01:30 on the 11th,
  // "22:00" is the 10th at 22:00, while "02:00" stays on the 11th.
  if (hora_ahora < 6 && h >= 12) dia -= days(1);
  return dia + hours(h) + minutes(m);
}

std::shared_ptr<const Firma> palabras_eq(std::string_view evento,
                                          const std::shared_ptr<const cartelera::TablasAlias>& tablas) {
  static Memo<FirmaGuardada> memo(4096);
  // The zero byte keeps the text and the address apart, so an event ending in digits cannot run
  // into the number. The address can stand for the version only because the stored value holds the
  // tables: once freed, it could be reused by newer ones and bring back old words.
  const std::string clave =
      std::string(evento) + '\0' + std::to_string(reinterpret_cast<std::uintptr_t>(tablas.get()));
  const auto g = memo.obtener(clave, [&] {
    FirmaGuardada f{tablas, {}};
    const std::string n = cartelera::norm(evento);
    for (const auto w : texto::palabras(n)) {
      f.firma.emplace_back(w);
      if (tablas) {
        if (const auto eq = tablas->ALIAS_EQ.find(std::string(w)); eq != tablas->ALIAS_EQ.end())
          f.firma.push_back(eq->second);
      }
    }
    // mismo_evento looks words up with binary_search, which needs this order.
    std::sort(f.firma.begin(), f.firma.end());
    f.firma.erase(std::unique(f.firma.begin(), f.firma.end()), f.firma.end());
    return std::make_shared<const FirmaGuardada>(std::move(f));
  });
  // Shares ownership of the whole stored record while pointing at its signature, so the caller's
  // pointer stays valid by itself.
  return std::shared_ptr<const Firma>(g, &g->firma);
}

bool mismo_evento(const EntradaGuia& a, const EntradaGuia& b, const std::shared_ptr<const cartelera::TablasAlias>& tablas) {
  const bool tenis = a.deporte == "tenis" || b.deporte == "tenis";
  const auto cubre_eq = [&](const EntradaGuia& x, const EntradaGuia& y) {
    const auto firma = palabras_eq(y.evento, tablas);
    const auto en = [&](const std::string& w) { return std::binary_search(firma->begin(), firma->end(), w); };
    return cubre(x.evento, tenis, [&](const std::string& w) {
      // A key word counts when it or its equivalent is in the other signature, which already holds
      // that event's equivalents too. Two spellings therefore meet whichever side has the Spanish
      // one.
      if (en(w)) return true;
      if (!tablas) return false;
      const auto eq = tablas->ALIAS_EQ.find(w);
      return eq != tablas->ALIAS_EQ.end() && en(eq->second);
    });
  };
  if (cubre_eq(a, b) || cubre_eq(b, a)) {
    const auto ha = min_hora(a.hora), hb = min_hora(b.hora);
    // Same teams more than 180 minutes apart are two events: 18:00 and 21:00 merge, 18:00 and
    // 21:01 do not. An unreadable hour does not prevent a merge.
    return !ha || !hb || std::abs(*ha - *hb) <= 180;
  }
  return !a.evento.empty() && cartelera::norm(a.evento) == cartelera::norm(b.evento);
}

std::vector<EntradaGuia> unir(const std::vector<std::vector<EntradaGuia>>& listas, std::size_t seguro) {
  // One set of tables serves the whole merge, so all signatures and comparisons agree on the
  // version.
  const auto tablas = cartelera::alias_vigentes();
  std::vector<EntradaGuia> r;
  // From each word to the positions in `r` of the entries whose signature has it, so an event is
  // compared only with those sharing a word. A merged entry keeps its first event text, so its
  // index entries stay right.
  std::unordered_map<std::string, std::vector<std::size_t>> por_palabra;
  for (std::size_t li = 0; li < listas.size(); ++li) {
    for (const EntradaGuia& x : listas[li]) {
      const auto firma = palabras_eq(x.evento, tablas);
      // Ordered and without repeats, so the earliest matching entry of the result wins.
      std::set<std::size_t> candidatos;
      for (const auto& w : *firma)
        if (const auto it = por_palabra.find(w); it != por_palabra.end())
          candidatos.insert(it->second.begin(), it->second.end());
      std::optional<std::size_t> igual;
      for (const std::size_t c : candidatos)
        if (mismo_evento(r[c], x, tablas)) {
          igual = c;
          break;
        }
      // An event without words cannot be reached through the index, so it is compared with every
      // entry.
      if (!igual && firma->empty())
        for (std::size_t c = 0; c < r.size() && !igual; ++c)
          if (mismo_evento(r[c], x, tablas)) igual = c;
      if (!igual) {
        r.push_back(x);
        for (const auto& w : *firma) por_palabra[w].push_back(r.size() - 1);
        continue;
      }
      EntradaGuia& m = r[*igual];
      std::unordered_set<std::string_view> ids;
      for (const ItemCatalogo* e : m.enlaces) ids.insert(e->id());
      for (const ItemCatalogo* e : x.enlaces)
        if (!ids.contains(e->id())) m.enlaces.push_back(e);
      // The first source keeps its hour, title and competition; later ones only fill gaps. The
      // sport is the exception, as list `seguro` overwrites it when it has one.
      if (m.plataforma.empty() && !x.plataforma.empty()) m.plataforma = x.plataforma;
      if (m.torneo.value_or("").empty() && !x.torneo.value_or("").empty()) m.torneo = x.torneo;
      if (m.cancha.value_or("").empty() && !x.cancha.value_or("").empty()) m.cancha = x.cancha;
      if (li == seguro && !x.deporte.empty()) m.deporte = x.deporte;
    }
  }
  // "99:99" puts entries without an hour after "23:59". Comparing text works because the hours are
  // padded to two digits, and the stable sort keeps source order within the same hour.
  std::stable_sort(r.begin(), r.end(), [](const EntradaGuia& a, const EntradaGuia& b) {
    return (a.hora.empty() ? std::string_view("99:99") : std::string_view(a.hora)) <
           (b.hora.empty() ? std::string_view("99:99") : std::string_view(b.hora));
  });
  return r;
}

}  // namespace deportes
