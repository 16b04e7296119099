/*
 * Provides the fixed league catalogue, the text, picture and number helpers shared by readers of
 * API answers, the cached fetch and the two searches. A catalogue row ties everything together:
 * its route names the API sport, which picks the columns, and a team hit is accepted only if its
 * route matches a row. Network data comes in through consultar, which turns a failure into a null
 * answer, and goes from there to a parser that reads the shared tree without changing it.
 * buscar_equipos shows the whole path, from checking the query to an empty list when the answer
 * has the wrong shape. The cache is the only state that changes between calls, and its mutex
 * guards it.
 */
#include "deportes/estadisticas.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "deportes/deportes.h"
#include "deportes/estadisticas_lectura.h"
#include "plataforma/reloj.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace estadisticas {

using namespace lectura;

// ---- Catalogue ----

const std::vector<LigaEstadisticas>& LIGAS() {
  // Built once, on the first call, and never altered afterwards, so pointers to its rows stay
  // valid and may be kept by search results. C++ makes this first initialisation thread-safe.
  static const std::vector<LigaEstadisticas> l = [] {
    // Plain literals let the table below be constexpr. The two flags are adjacent bools, so
    // swapping them in a row would still compile.
    struct Fila {
      const char* id;
      const char* nombre;
      const char* deporte;
      const char* api;
      bool ranking, copa;
      const char* grupo;
    };
    static constexpr Fila filas[] = {
        {"chi.1", "Primera División · Chile", "Fútbol", "soccer", false, false, "Chile"},
        {"chi.copa_chi", "Copa Chile", "Fútbol", "soccer", false, true, "Chile"},
        {"chi.super_cup", "Supercopa de Chile", "Fútbol", "soccer", false, true, "Chile"},
        {"conmebol.libertadores", "Copa Libertadores", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"conmebol.sudamericana", "Copa Sudamericana", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"conmebol.recopa", "Recopa Sudamericana", "Fútbol", "soccer", false, true, "Sudamérica"},
        {"arg.1", "Liga Profesional · Argentina", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"arg.2", "Primera Nacional · Argentina", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"arg.copa", "Copa Argentina", "Fútbol", "soccer", false, true, "Sudamérica"},
        {"arg.supercopa", "Supercopa Argentina", "Fútbol", "soccer", false, true, "Sudamérica"},
        {"bra.1", "Brasileirão · Brasil", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"bra.2", "Brasileirão Serie B", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"bra.copa_do_brazil", "Copa do Brasil", "Fútbol", "soccer", false, true, "Sudamérica"},
        {"col.1", "Liga · Colombia", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"per.1", "Liga 1 · Perú", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"uru.1", "Liga AUF · Uruguay", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"par.1", "Primera División · Paraguay", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"ecu.1", "LigaPro · Ecuador", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"bol.1", "Liga · Bolivia", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"ven.1", "Liga FUTVE · Venezuela", "Fútbol", "soccer", false, false, "Sudamérica"},
        {"uefa.champions", "Champions League", "Fútbol", "soccer", false, false, "Europa"},
        {"uefa.europa", "Europa League", "Fútbol", "soccer", false, false, "Europa"},
        {"uefa.europa.conf", "Conference League", "Fútbol", "soccer", false, false, "Europa"},
        {"esp.1", "LaLiga · España", "Fútbol", "soccer", false, false, "Europa"},
        {"esp.2", "LaLiga 2 · España", "Fútbol", "soccer", false, false, "Europa"},
        {"esp.copa_del_rey", "Copa del Rey", "Fútbol", "soccer", false, true, "Europa"},
        {"esp.super_cup", "Supercopa de España", "Fútbol", "soccer", false, true, "Europa"},
        {"eng.1", "Premier League · Inglaterra", "Fútbol", "soccer", false, false, "Europa"},
        {"eng.2", "Championship · Inglaterra", "Fútbol", "soccer", false, false, "Europa"},
        {"eng.3", "League One · Inglaterra", "Fútbol", "soccer", false, false, "Europa"},
        {"eng.fa", "FA Cup", "Fútbol", "soccer", false, true, "Europa"},
        {"eng.league_cup", "Carabao Cup", "Fútbol", "soccer", false, true, "Europa"},
        {"ita.1", "Serie A · Italia", "Fútbol", "soccer", false, false, "Europa"},
        {"ita.2", "Serie B · Italia", "Fútbol", "soccer", false, false, "Europa"},
        {"ita.coppa_italia", "Coppa Italia", "Fútbol", "soccer", false, true, "Europa"},
        {"ger.1", "Bundesliga · Alemania", "Fútbol", "soccer", false, false, "Europa"},
        {"ger.2", "2. Bundesliga · Alemania", "Fútbol", "soccer", false, false, "Europa"},
        {"ger.dfb_pokal", "Copa de Alemania", "Fútbol", "soccer", false, true, "Europa"},
        {"fra.1", "Ligue 1 · Francia", "Fútbol", "soccer", false, false, "Europa"},
        {"fra.2", "Ligue 2 · Francia", "Fútbol", "soccer", false, false, "Europa"},
        {"fra.coupe_de_france", "Copa de Francia", "Fútbol", "soccer", false, true, "Europa"},
        {"por.1", "Primeira Liga · Portugal", "Fútbol", "soccer", false, false, "Europa"},
        {"ned.1", "Eredivisie · Países Bajos", "Fútbol", "soccer", false, false, "Europa"},
        {"mex.1", "Liga MX · México", "Fútbol", "soccer", false, false, "Norte y Centroamérica"},
        {"mex.2", "Liga de Expansión MX", "Fútbol", "soccer", false, false, "Norte y Centroamérica"},
        {"usa.1", "MLS · Estados Unidos", "Fútbol", "soccer", false, false, "Norte y Centroamérica"},
        {"concacaf.champions", "Concacaf Champions Cup", "Fútbol", "soccer", false, true, "Norte y Centroamérica"},
        {"fifa.world", "Mundial", "Fútbol", "soccer", false, false, "Selecciones"},
        {"nba", "NBA", "Básquetbol", "basketball", false, false, ""},
        {"nfl", "NFL", "Fútbol americano", "football", false, false, ""},
        {"atp", "Ranking ATP", "Tenis", "tennis", true, false, ""},
        {"wta", "Ranking WTA", "Tenis", "tennis", true, false, ""},
        {"f1", "Fórmula 1", "Fórmula 1", "racing", false, false, ""},
    };
    std::vector<LigaEstadisticas> r;
    // The route is derived rather than typed twice: "soccer" and "chi.1" give "soccer/chi.1".
    // Changing an id therefore also changes the route that parsear_busqueda compares.
    for (const Fila& f : filas)
      r.push_back({f.id, f.nombre, f.deporte, std::string(f.api) + "/" + f.id, f.ranking, f.copa, f.grupo});
    return r;
  }();
  return l;
}

const std::vector<std::string>& DEPORTES() {
  static const std::vector<std::string> d{"Fútbol", "Básquetbol", "Fútbol americano", "Tenis", "Fórmula 1"};
  return d;
}

// An exact, case-sensitive comparison; the pointer leads into the static catalogue, so the caller
// neither frees it nor loses it.
const LigaEstadisticas* liga(std::string_view id) {
  for (const auto& l : LIGAS())
    if (l.id == id) return &l;
  return nullptr;
}

std::vector<Columna> columnas(const LigaEstadisticas& l) {
  // The view borrows from l.ruta and is used only within this call. For "basketball/nba" it is
  // "basketball".
  const std::string_view api = std::string_view(l.ruta).substr(0, l.ruta.find('/'));
  // The order of the pairs is the order of the columns, and it differs by sport: draws come before
  // losses in soccer but after them in football.
  if (api == "soccer")
    return {{"PJ", "gamesPlayed"}, {"G", "wins"}, {"E", "ties"}, {"P", "losses"}, {"DG", "pointDifferential"},
            {"Pts", "points"}};
  if (api == "basketball") return {{"G", "wins"}, {"P", "losses"}, {"%", "winPercent"}, {"Dif", "gamesBehind"}};
  if (api == "football") return {{"G", "wins"}, {"P", "losses"}, {"E", "ties"}, {"%", "winPercent"}};
  if (api == "racing") return {{"Pts", "championshipPts"}};
  // Whatever sport is left, tennis in this catalogue, has a single points column.
  return {{"Pts", "points"}};
}

// ---- Shared helpers ----

std::string norm(std::string_view s) {
  // The order matters: decomposition splits "ú" into "u" and a mark, and only then can the mark be
  // dropped. Without it "Fútbol" would become "f tbol" instead of "futbol".
  const std::string plano = texto::sin_marcas(texto::nfd(texto::minusculas(s)));
  std::string r;
  bool blanco = true;  // drops leading blanks and collapses runs
  for (std::size_t i = 0; i < plano.size();) {
    // siguiente moves i past the character it decodes, which is why the loop header has no
    // increment.
    const char32_t c = texto::siguiente(plano, i);
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
      r.push_back(static_cast<char>(c));
      blanco = false;
    } else if (!blanco) {
      r.push_back(' ');
      blanco = true;
    }
  }
  // Runs were already collapsed, so at most one blank can trail. "Serie A · Italia" ends as "serie
  // a italia".
  if (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::string temporada(std::string_view s) {
  // The search is not anchored, so the year may stand anywhere in the text; the optional tail is
  // taken when present, giving "2025-26" rather than "2025".
  static const texto::Regex re(R"(\d{4}(-\d{2,4})?)");
  const auto m = re.buscar(s);
  return m ? std::string(m->grupo()) : std::string();
}

std::string logo_de(const Json* o) {
  if (!o || !o->is_object()) return {};
  // A list that is empty, or whose first entry has no href, does not end the search: the single
  // logo and then the flag are still tried.
  if (const Json* logos = miembro(o, "logos"); logos && logos->is_array() && !logos->empty()) {
    const Json& primero = logos->front();
    if (primero.is_object()) {
      const Json* href = miembro(&primero, "href");
      if (!vacio(href)) return texto_de(href);
    }
  }
  const auto http = [](const Json* v) { return v && v->is_string() && v->get_ref<const std::string&>().starts_with("http"); };
  if (const Json* logo = miembro(o, "logo"); http(logo)) return texto_de(logo);
  // The flag may be an object holding an href or a bare text; only the bare text has to begin with
  // "http".
  const Json* flag = miembro(o, "flag");
  if (flag && flag->is_object()) return texto_de(miembro(flag, "href"));
  if (http(flag)) return texto_de(flag);
  return {};
}

// Leaves vivo and sube at their defaults, since they belong to the provisional table only.
FilaPosiciones nueva_fila(std::string pos, std::string id, std::string nombre, std::string logo,
                     std::vector<std::string> valores, std::string zona, std::string color, Entero gf) {
  FilaPosiciones f;
  f.pos = std::move(pos);
  f.id = std::move(id);
  f.nombre = std::move(nombre);
  f.logo = std::move(logo);
  f.valores = std::move(valores);
  f.zona = std::move(zona);
  f.color = std::move(color);
  f.gf = gf;
  return f;
}

std::optional<hora_chile::FechaHora> fecha_chile(std::string_view iso) {
  std::string t(iso);
  // Gives instante_iso a numeric offset: "2026-03-08T23:00Z" is passed on as
  // "2026-03-08T23:00+00:00".
  if (t.ends_with('Z')) t.replace(t.size() - 1, 1, "+00:00");
  const auto ts = deportes::instante_iso(t);
  if (!ts) return std::nullopt;
  return hora_chile::de_ts(*ts);
}

namespace lectura {

std::optional<Entero> digitos(std::string_view s) {
  // Fifteen digits stay below 10^15, so the sum that follows cannot overflow 64 bits. Signs,
  // blanks and decimal points give none, and the empty text needs its own test because all_of
  // accepts it.
  if (s.empty() || s.size() > 15 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  Entero n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// An empty list is handled like a null element, so callers need no separate test for it.
const Json* primero(const Json* lista_json) {
  const auto l = lista(lista_json);
  return l.empty() ? o_vacio(nullptr) : o_vacio(l.front());
}

std::string cita(std::string_view s, std::string_view seguros) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string r;
  // Works byte by byte on the UTF-8 text, so "ñ" becomes "%C3%B1". The byte must be unsigned: a
  // negative char shifted right would index outside hex.
  for (const unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || seguros.find(static_cast<char>(c)) != std::string_view::npos) {
      r.push_back(static_cast<char>(c));
    } else {
      r.push_back('%');
      r.push_back(hex[c >> 4]);
      r.push_back(hex[c & 15]);
    }
  }
  return r;
}

}  // namespace lectura

// ---- Fetching ----

Estadisticas::Estadisticas(Config c) : config_(std::move(c)) {
  // The closure shares ownership of the client, so copies of it use the same one and it lives as
  // long as they do. After construction pedir and hoy can be called without a test, while reloj
  // and registrar may stay empty and are tested at each use.
  if (!config_.pedir) {
    auto cliente = std::make_shared<red::Cliente>();
    config_.pedir = [cliente](const red::Peticion& p) { return cliente->enviar(p); };
  }
  if (!config_.hoy) config_.hoy = [] { return hora_chile::hoy(); };
}

Estadisticas::Estadisticas() : Estadisticas(Config{}) {}

std::string Estadisticas::BASE() const { return config_.base + "/apis/"; }

double Estadisticas::_reloj() const {
  if (config_.reloj) return config_.reloj();
  return plataforma::segundos_epoca();
}

void Estadisticas::_registrar(const std::string& que) const {
  // Calling an empty std::function throws, and here that would happen inside a caller's catch
  // block and escape from it.
  if (config_.registrar) config_.registrar("estadísticas: " + que + " con forma inesperada");
}

std::size_t Estadisticas::direcciones() const {
  // Other threads may be storing at this moment. The count includes expired answers that have not
  // been dropped yet.
  std::lock_guard<std::mutex> l(cerrojo_);
  return cache_.size();
}

Estadisticas::Respuesta Estadisticas::consultar(const std::string& url, double ttl) {
  {
    std::lock_guard<std::mutex> l(cerrojo_);
    // The life belongs to the call, not to the entry: an answer 30 seconds old serves a caller
    // with 600 and is asked again for one with 25. The clock runs under the lock, so a configured
    // reloj must not call back into this object.
    if (const auto it = cache_.find(url); it != cache_.end() && _reloj() - it->second.cuando < ttl) return it->second.j;
  }
  // The lock is released here, so a slow server does not hold up other addresses. Two callers
  // missing the same address together each send a request, and the later store replaces the
  // earlier one.
  red::Peticion p;
  p.url = url;
  p.opciones.conexion = std::chrono::milliseconds(6000);
  p.opciones.lectura = std::chrono::milliseconds(12000);
  p.opciones.tope = TOPE_RESPUESTA;
  p.opciones.bundle = config_.bundle;
  Respuesta j;
  // Covers both the exchange and the decoding. Each failure returns before the store, so it is not
  // remembered and the next call asks again.
  try {
    const red::Respuesta r = config_.pedir(p);
    if (r.estado != 200) return nullptr;
    j = std::make_shared<const Json>(texto::leer_json(r.cuerpo, TOPE_RESPUESTA));
  } catch (const std::exception&) {
    return nullptr;
  }
  std::lock_guard<std::mutex> l(cerrojo_);
  // Read again after the request, so the age counts from the arrival of the answer and not from
  // when it was asked for.
  const double ahora = _reloj();
  cache_[url] = Guardada{ahora, j};
  if (cache_.size() > MAX_DIRECCIONES) {
    // No caller serves an answer older than the longest life, so those go first.
    std::erase_if(cache_, [&](const auto& e) { return ahora - e.second.cuando >= TTL_BUSQUEDA; });
    // If the purge was not enough, the oldest go one by one: 257 answers all younger than an hour
    // lose exactly one. Callers still holding a dropped answer keep it alive through their shared
    // pointer.
    while (cache_.size() > MAX_DIRECCIONES)
      cache_.erase(std::min_element(cache_.begin(), cache_.end(), [](const auto& a, const auto& b) {
        return a.second.cuando < b.second.cuando;
      }));
  }
  return j;
}

// ---- Searches ----

std::pair<std::vector<const LigaEstadisticas*>, std::vector<const FilaPosiciones*>> buscar(
    std::string_view q, const TablaPosiciones* tabla) {
  std::pair<std::vector<const LigaEstadisticas*>, std::vector<const FilaPosiciones*>> r;
  const std::string n = norm(q);
  // An empty text is found in every name, so a query of only punctuation would otherwise match
  // every league and row.
  if (n.empty()) return r;
  // Joining name and sport lets "tenis" find both rankings, and "futbol" also finds the NFL
  // through "Fútbol americano".
  for (const auto& l : LIGAS())
    if (norm(l.nombre + " " + l.deporte).find(n) != std::string::npos) r.first.push_back(&l);
  // Two lists keep the table's own order within each kind of match, with no sort needed.
  std::vector<const FilaPosiciones*> empiezan, contienen;
  if (tabla)
    for (const auto& g : tabla->grupos)
      for (const auto& f : g.filas) {
        const std::string x = norm(f.nombre);
        if (x.starts_with(n))
          empiezan.push_back(&f);
        else if (x.find(n) != std::string::npos)
          contienen.push_back(&f);
      }
  r.second = std::move(empiezan);
  r.second.insert(r.second.end(), contienen.begin(), contienen.end());
  return r;
}

// The loop walks pointers into j, which must outlive the call; the results copy their texts and
// point only into the catalogue.
std::vector<EquipoEncontrado> parsear_busqueda(const Json* j) {
  std::vector<EquipoEncontrado> r;
  std::set<std::string> vistos;
  for (const Json* o : lista(miembro(o_vacio(j), "items"))) {
    if (texto_de(miembro(o, "type")) != "team") continue;
    const Json* slug = miembro(o, "league");
    if (vacio(slug)) slug = miembro(o, "defaultLeagueSlug");
    // Builds the same "sport/slug" form as a catalogue route. Without a slug it ends in "/",
    // matches no row, and the item is skipped.
    const std::string ruta = texto_de(miembro(o, "sport")) + "/" + (vacio(slug) ? std::string() : texto_de(slug));
    const auto l = std::find_if(LIGAS().begin(), LIGAS().end(),
                                [&](const LigaEstadisticas& x) { return x.ruta == ruta && !x.copa; });
    if (l == LIGAS().end()) continue;
    const std::string uid = texto_de(miembro(o, "uid"));
    std::string id;
    // Takes what follows the first "~t:", up to a second one or the end: "s:1~t:42" gives "42".
    // The plain id member is used only when the marker is absent.
    if (const auto p = uid.find("~t:"); p != std::string::npos) {
      const auto fin = uid.find("~t:", p + 3);
      id = uid.substr(p + 3, fin == std::string::npos ? std::string::npos : fin - p - 3);
    } else {
      id = texto_de(miembro(o, "id"));
    }
    // The league is part of the key, so equal team ids in two leagues both stay. The bar keeps the
    // parts apart: "a.1" with "23" and "a.12" with "3" would otherwise collide.
    if (!vistos.insert(l->id + "|" + id).second) continue;
    r.push_back({id, texto_de(miembro(o, "displayName")), &*l});
  }
  return r;
}

std::vector<EquipoEncontrado> Estadisticas::buscar_equipos(std::string_view q) {
  // norm yields only ASCII, so its size in bytes is its number of characters; inner blanks count
  // too.
  if (norm(q).size() < 3) return {};
  // Sends the trimmed text as typed, not its normalised form, so accents reach the service.
  // Encoding stops an "&" from starting another parameter. The address is also the cache key, so
  // "Colo" and "colo" are stored separately.
  const Respuesta j = consultar(config_.busqueda + "/apis/common/v3/search?type=team&limit=12&query=" +
                                 cita(texto::recortar(q), "/"),
                             TTL_BUSQUEDA);
  // A failed fetch ends here without a log line; only an answer that arrived but cannot be read is
  // logged.
  if (vacio(j.get())) return {};
  try {
    return parsear_busqueda(j.get());
  } catch (const std::exception&) {
    _registrar("búsqueda de equipos");
    return {};
  }
}

}  // namespace estadisticas
