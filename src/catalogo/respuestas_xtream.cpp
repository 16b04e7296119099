/*
 * Turns loosely typed panel JSON into fixed forms: ids as decimal text, Base64 guide titles as
 * plain text, and a season's episodes as rows. The id functions all end in id_xtream_entero, which
 * holds the upper limit. The lists in the pairs from temporadas_de are what ep_filas reads; it
 * asks id_xtream for each episode's id and gives defaults to the other members. No state is kept
 * between calls.
 */
#include "catalogo/respuestas_xtream.h"

#include "texto/base64.h"
#include "texto/unicode.h"

#include <algorithm>
#include <cmath>

namespace xtream {

using app::json_texto;
using app::miembro;

namespace {

bool puesto(const Json* v) { return v && app::json_verdadero(*v); }

constexpr unsigned long long MAX_ID = 999'999'999'999'999'999ull;

}  // namespace

std::optional<std::string> id_xtream_entero(unsigned long long n) {
  if (n > MAX_ID) return std::nullopt;
  return std::to_string(n);
}

std::optional<std::string> id_xtream_real(double d) {
  // Written as a negated range so that NaN is refused too, and tested before the cast, which is
  // undefined for values out of range. 1e18 passes here but is one over MAX_ID, so
  // id_xtream_entero refuses it.
  if (!(d >= 0 && d <= 1e18) || d != std::trunc(d)) return std::nullopt;
  return id_xtream_entero(static_cast<unsigned long long>(d));
}

std::optional<std::string> id_xtream_texto(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  unsigned long long n = 0;
  for (char c : s) {
    // The test on n comes before the multiplication: at most 17 nines, times ten plus a digit,
    // gives at most 18 nines, so n cannot overflow. Leading zeros vanish: "012" runs through 0, 1
    // and 12.
    if (c < '0' || c > '9' || n > MAX_ID / 10) return std::nullopt;
    n = n * 10 + static_cast<unsigned long long>(c - '0');
  }
  return id_xtream_entero(n);
}

std::optional<std::string> id_xtream(const Json& v) {
  if (v.is_number_unsigned()) return id_xtream_entero(v.get<unsigned long long>());
  // True for unsigned values as well in nlohmann, hence the unsigned test first. A negative number
  // must be refused before the cast, which would wrap it to a huge id.
  if (v.is_number_integer()) {
    const long long n = v.get<long long>();
    if (n < 0) return std::nullopt;
    return id_xtream_entero(static_cast<unsigned long long>(n));
  }
  if (v.is_number_float()) return id_xtream_real(v.get<double>());
  if (v.is_string()) return id_xtream_texto(v.get_ref<const std::string&>());
  return std::nullopt;
}

std::string decodificar_epg(std::string_view t) {
  std::string crudo(texto::recortar(t));
  if (crudo.empty()) return {};
  // Ten characters get (4 - 2) % 4 = 2 signs; eight get none, because the outer % 4 turns 4 into
  // 0.
  std::string relleno = crudo + std::string((4 - crudo.size() % 4) % 4, '=');
  auto bytes = texto::decodificar_base64(relleno, texto::Alfabeto::estandar, true);
  if (!bytes || !texto::utf8_valido(*bytes)) return crudo;
  std::string_view limpio = texto::recortar(*bytes);
  if (limpio.empty()) return crudo;
  std::size_t i = 0;
  while (i < bytes->size()) {
    char32_t c = texto::siguiente(*bytes, i);
    // A plain title made only of Base64 letters can decode by chance; an unprintable character in
    // the result marks that case, and the received text is kept.
    if (c != U'\n' && c != U'\t' && !texto::es_imprimible(c)) return crudo;
  }
  return std::string(limpio);
}

Json ep_filas(const LimpiaEpisodio& limpio, const Json& num, const Json& lista_api, std::string_view cid,
              std::string_view icono, std::string_view sid, std::string_view sn) {
  Json filas = Json::array();
  if (!lista_api.is_array()) return filas;
  for (const auto& ep : lista_api) {
    const Json* crudo = miembro(ep, "id");
    const auto id = crudo ? id_xtream(*crudo) : std::nullopt;
    if (!id) continue;

    const Json* en = miembro(ep, "episode_num");
    // The number is kept twice: the JSON value for `limpio`, and its text for the badge, the
    // subtitle and the fallback title.
    Json numero = puesto(en) ? *en : Json("");
    std::string numero_txt = puesto(en) ? json_texto(*en) : std::string();
    Json info = Json::object();
    if (const Json* i = miembro(ep, "info"); i && i->is_object()) info = *i;

    const Json* titulo = miembro(ep, "title");
    std::string base = puesto(titulo) ? json_texto(*titulo) : "Episodio " + numero_txt;
    std::string n = limpio(base, numero);

    const Json* ext = miembro(ep, "container_extension");
    const Json* imagen = miembro(info, "movie_image");
    const Json* dur = miembro(info, "duration");
    const Json* plot = miembro(info, "plot");
    const Json* dur_s = miembro(info, "duration_secs");

    // Season 2, episode 5 and duration "45:00" give "T2 · E5 · 45:00".
    std::string sub = "T" + json_texto(num) + " \u00b7 E" + numero_txt;
    if (puesto(dur)) sub += " \u00b7 " + json_texto(*dur);

    Json f = Json::object();
    f["t"] = "ep";
    f["id"] = *id;
    f["n"] = n;
    f["k"] = texto::plegar(n);
    f["ext"] = puesto(ext) ? json_texto(*ext) : std::string("mp4");
    f["icon"] = puesto(imagen) ? *imagen : Json(std::string(icono));
    f["badge"] = numero_txt.empty() ? std::string() : "E" + numero_txt;
    f["cid"] = std::string(cid);
    f["sub"] = sub;
    f["plot"] = plot ? *plot : Json("");
    f["dur_s"] = puesto(dur_s) ? *dur_s : Json(0);
    f["sid"] = std::string(sid);
    f["sn"] = std::string(sn);
    filas.push_back(std::move(f));
  }
  return filas;
}

std::vector<std::pair<std::string, Json>> temporadas_de(const Json& data) {
  std::vector<std::pair<std::string, Json>> r;
  const Json* crudo = miembro(data, "episodes");
  if (!crudo) return r;
  if (crudo->is_array()) {
    // A bare list carries no season keys, so it becomes the single season "1".
    r.emplace_back("1", *crudo);
    return r;
  }
  if (!crudo->is_object()) return r;
  for (auto it = crudo->begin(); it != crudo->end(); ++it) r.emplace_back(it.key(), it.value());
  // The season number of a key made only of 0-9, as a digit string without leading zeros,
  // so that keys of any length compare as numbers.
  auto numero = [](const std::string& k) -> std::string {
    if (k.empty() || !std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
    auto p = k.find_first_not_of('0');
    return p == std::string::npos ? "" : k.substr(p);
  };
  std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) {
    std::string x = numero(a.first), y = numero(b.first);
    // Without leading zeros a shorter string is a smaller number, so "2" precedes "10" and "02"
    // ties with "2". Keys that give "" come first.
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
  });
  return r;
}

}  // namespace xtream
