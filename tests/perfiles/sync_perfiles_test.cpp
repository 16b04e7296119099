// The client's rules of profile sync: keys, change sets, the snapshot, the outgoing document
// and applying a merged one.
#include "perfiles/sync_perfiles.h"

#include "texto/json.h"

#include <gtest/gtest.h>

#include <chrono>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
namespace sp = sync_perfiles;

const std::string BU = "http://srv|ana";

// A profile's sync key is its normalised name: blanks collapsed, case and accents dropped, then a
// cut at 40 characters. The cut is not trimmed again, so 39 letters, a blank and "bbb" give 39
// letters and the blank.
TEST(SyncClaves, Norm) {
  struct Caso {
    Json entrada;
    std::string clave;
  };
  const Caso casos[] = {
      {nullptr, ""},
      {"", ""},
      {"   ", ""},
      {"  Ana   MARÍA ", "ana maria"},
      {"Ana\tMARÍA", "ana maria"},
      {"Ana\u00a0MARÍA", "ana maria"},
      {"Peña", "pena"},
      {"\u0130stanbul", "istanbul"},
      {"\u0301 ana", " ana"},  // the blank beside a dropped mark stays
      {std::string(39, 'a') + " bbb", std::string(39, 'a') + " "},
      {std::string(45, 'x'), std::string(40, 'x')},
  };
  for (const auto& c : casos) EXPECT_EQ(sp::norm(c.entrada), c.clave) << c.entrada.dump();
  // The main profile is keyed by its id, whatever it is called; the others by their name.
  EXPECT_EQ(sp::clave({"", "Principal"}), "");
  EXPECT_EQ(sp::clave({"p2", "Niños"}), "ninos");
  // A lone combining mark normalises to nothing. With an empty key this profile would be merged
  // into the main one, so it must get some other key.
  EXPECT_NE(sp::clave({"p3", "\u0301"}), "");  // never the main profile's key
}

TEST(SyncClaves, MuertoYMuertos) {
  struct Caso {
    const char* k;
    const char* o;
    bool muerto;
  };
  // An entry is dead when borrado is set and not older than alta: 5 against 5 is dead, 5 against 6
  // was created again later. The empty key, the main profile, is never dead, and a value that is
  // no object is not either. Empty text and null count as 0.
  const Caso casos[] = {
      {"", R"({"borrado": 5})", false},       {"a", "[5]", false},
      {"a", R"({"borrado": 0})", false},      {"a", R"({"borrado": 5})", true},
      {"a", R"({"borrado": 5, "alta": 5})", true}, {"a", R"({"borrado": 5, "alta": 6})", false},
      {"a", R"({"borrado": "", "alta": null})", false},
  };
  for (const auto& c : casos) EXPECT_EQ(sp::muerto(c.k, Json::parse(c.o)), c.muerto) << c.k << c.o;
  EXPECT_TRUE(sp::muertos(Json()).empty());
  EXPECT_TRUE(sp::muertos(Json::parse(R"({"familia": {}})")).empty());
  // The main profile's own deletion mark is passed over, so only "a" is reported.
  EXPECT_EQ(sp::muertos(Json::parse(R"({"perfiles": {"": {"borrado": 9}, "a": {"borrado": 9}, "b": {}}})")),
            (std::set<std::string>{"a"}));
  // Text that is no number is an error, not a 0, which would bring a deleted profile back
  // unnoticed.
  EXPECT_THROW(sp::muerto("a", Json::parse(R"({"borrado": "x"})")), std::invalid_argument);
}

// A change set maps each id to [added, removed], and an id is present while added is greater than
// removed. The call compares the ids held now with the shadow, the pairs of the last exchange, and
// stamps only what differs.
TEST(SyncClaves, Conjunto) {
  struct Caso {
    std::vector<std::string> local;
    const char* sombra;
    std::int64_t ahora;
    const char* esperado;
  };
  // In the third case "1" is held and live, so it keeps 50; "2" was live at [40, 10] but is gone
  // here, so it is removed at 100; "3" was removed already and keeps its 30. In the fourth, "1"
  // was removed at 90 and is held again, so it is added at 120 with the old removal kept. Shorter
  // pairs read as if filled with 0, longer ones lose the rest.
  const Caso casos[] = {
      {{}, "null", 100, "{}"},
      {{"1", "1", "2"}, "null", 100, R"({"1": [100, 0], "2": [100, 0]})"},
      {{"1"}, R"({"1": [50, 0], "2": [40, 10], "3": [5, 30]})", 100, R"({"1": [50, 0], "2": [40, 100], "3": [5, 30]})"},
      {{"1"}, R"({"1": [40, 90]})", 120, R"({"1": [120, 90]})"},
      {{"1"}, R"({"1": [40, 90]})", 80, R"({"1": [80, 90]})"},  // a clock behind: still removed
      {{"1"}, R"({"1": [70]})", 100, R"({"1": [70, 0]})"},
      {{}, R"({"1": [70, 10, 5]})", 100, R"({"1": [70, 100]})"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(sp::conjunto(c.local, Json::parse(c.sombra), c.ahora), Json::parse(c.esperado)) << c.sombra;
  }
}

// The change set as it was first written, member by member in the object itself: the oracle
// of its bytes.
Json conjunto_sencillo(const std::vector<std::string>& local, const Json& s, std::int64_t ahora) {
  Json r = Json::object();
  for (const auto& id : local) {
    // A repeated local id is settled by its first appearance. This search runs through the members
    // one after another, since ordered_json keeps them in a vector, which makes the function
    // quadratic.
    if (r.contains(id)) continue;
    // The check comes first because reading a missing key of a const object is undefined.
    const Json v = s.contains(id) ? s[id] : Json();
    const std::int64_t a = v.is_array() && !v.empty() ? v[0].get<std::int64_t>() : 0;
    const std::int64_t b = v.is_array() && v.size() > 1 ? v[1].get<std::int64_t>() : 0;
    // An id live in the shadow keeps its time of addition, so unchanged favourites produce the
    // same pair on each exchange; a new or re-added one gets the present time.
    r[id] = a > b ? Json::array({a, b}) : Json::array({ahora, b});
  }
  // What is left exists only in the shadow: a live pair was removed here since, a removed one goes
  // through untouched. These members come after the local ones, an order the byte comparison
  // depends on. Both numbers are read unchecked, so the shadow must hold full pairs.
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (r.contains(it.key())) continue;
    const std::int64_t a = (*it)[0], b = (*it)[1];
    r[it.key()] = a > b ? Json::array({a, ahora}) : Json::array({a, b});
  }
  return r;
}

TEST(SyncSaliente, ConjuntoGrandeLinealConLosMismosBytes) {
  // A favourite set that only grows (removed ids stay): the shadow holds 40,000 ids, a third
  // removed earlier, and this PC has 40,000, half of them new, some repeated. The document
  // is the same bytes as member-by-member building gives, and is made in a fraction of the
  // time a lookup per member in the object would take.
  const std::int64_t ahora = 9'000'000;
  // The small size is checked byte by byte against the simple version, the large one only for size
  // and time.
  for (const std::size_t n : {std::size_t{300}, std::size_t{40000}}) {
    SCOPED_TRACE(n);
    std::string sombra_texto = "{";
    for (std::size_t i = 0; i < n; ++i) {
      // 7919 is prime and shares no factor with 2n, so the n ids are distinct and scattered over 0
      // to 2n - 1. Every third pair is a removed one: i = 3 gives [3, 8], i = 4 gives [14, 0].
      const std::string t = std::to_string(i);
      sombra_texto += (i ? ", \"" : "\"") + std::to_string(i * 7919 % (2 * n)) + "\": " +
                      (i % 3 ? "[" + std::to_string(i + 10) + ", 0]" : "[" + t + ", " + std::to_string(i + 5) + "]");
    }
    const Json sombra = texto::leer_json(sombra_texto + "}");
    sp::DatosPerfilLocal l;
    l.perfil.id = "";
    // The same trick with another prime: n distinct ids from the same range, so some are in the
    // shadow and others are not.
    for (std::size_t i = 0; i < n; ++i) l.fav.push_back(std::to_string((i * 104729 + n / 2) % (2 * n)));
    for (std::size_t i = 0; i < n / 10; ++i) l.fav.push_back(l.fav[i * 3]);
    // With n = 300 this makes three entries, all for id "0", with the times 500, 0 and 502. The
    // shadow below holds 77 for it, and the last entry has to win, with 502.
    for (std::size_t i = 0; i < n / 100; ++i) l.rec.emplace_back(std::to_string(i % (n / 200)), i % 2 ? 0 : 500 + i);
    Json rec_sombra = Json::object();
    for (std::size_t i = 0; i < n / 200; i += 2) rec_sombra[std::to_string(i)] = 77;
    Json perfil_sombra = {{"fav", sombra}, {"rec", rec_sombra}};
    // The empty key places the shadow under the main profile, matching the empty id set above.
    const Json doc_sombra = {{"perfiles", {{"", perfil_sombra}}}};
    const auto t0 = std::chrono::steady_clock::now();
    // Writing the text is timed too, so a slow step in either half shows.
    const std::string texto = texto::escribir_json(sp::saliente({l}, &doc_sombra, ahora));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Json doc = texto::leer_json(texto);
    // No id may get lost: the set sent has to cover the local ids and those of the shadow, removed
    // ones included, each counted once.
    std::set<std::string> todos(l.fav.begin(), l.fav.end());
    for (auto it = sombra.begin(); it != sombra.end(); ++it) todos.insert(it.key());
    EXPECT_EQ(doc["perfiles"][""]["fav"].size(), todos.size());
    // Generous: a lookup per member takes tens of seconds here.
    if (n > 1000) {
      EXPECT_LT(s, 3.0);
      continue;  // the oracle itself is quadratic
    }
    // Comparing text and not values also pins the order of the members.
    EXPECT_EQ(texto::escribir_json(doc["perfiles"][""]["fav"]), texto::escribir_json(conjunto_sencillo(l.fav, sombra, ahora)));
    Json rec_esperado = Json::object();
    for (std::size_t i = 0; i < l.rec.size(); ++i) {
      const auto& [id, ms] = l.rec[i];
      const std::int64_t previo = rec_sombra.contains(id) ? rec_sombra[id].get<std::int64_t>() : 0;
      // A recent channel's time is its own, else the one in the shadow, else a made-up one a
      // second earlier per position, which keeps the order of the local list.
      rec_esperado[id] = ms != 0 ? ms : previo != 0 ? previo : ahora - 1000 * static_cast<std::int64_t>(i);
    }
    EXPECT_EQ(texto::escribir_json(doc["perfiles"][""]["rec"]), texto::escribir_json(rec_esperado));
  }
}

TEST(SyncClaves, DePerfilYDeportes) {
  using Par = std::optional<std::pair<TipoItem, std::string>>;
  struct Caso {
    const char* clave;
    const char* pid;
    Par par;
  };
  // Progress keys read "type:id" with an optional "~profile". No suffix and a bare "~" both mean
  // the main profile, and a key is returned only to the profile it belongs to. Live channels have
  // no progress, so "live:3" is refused, as are a missing colon, an empty id and the unknown
  // suffix "p1~x".
  const Caso casos[] = {
      {"vod:12~p1", "p1", Par({TipoItem::pelicula, "12"})}, {"vod:12~p1", "", std::nullopt}, {"vod:12", "", Par({TipoItem::pelicula, "12"})},
      {"ep:9~", "", Par({TipoItem::episodio, "9"})},         {"live:3", "", std::nullopt},    {"vod12", "", std::nullopt},
      {"vod:", "", std::nullopt},              {"vod:12~p1~x", "p1", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(sp::de_perfil(c.clave, c.pid), c.par) << c.clave << "/" << c.pid;

  Json cfg = Json::parse(R"({"kuvo_deportes": ["tenis", "futbol", "tenis"],
                             "por_perfil": {"p1": {"kuvo_deportes": []}}})");
  // An empty list of its own is a choice and hides the general one.
  EXPECT_TRUE(sp::dep_de(cfg, "p1").empty());
  // Without an entry of its own the main profile falls back to the general list, sorted and
  // without repeats, so that order alone never looks like a change.
  EXPECT_EQ(sp::dep_de(cfg, ""), (std::vector<std::string>{"futbol", "tenis"}));
  Json sin = Json::object();
  sp::fijar_dep(sin, "", {"b", "a", "b"});
  // The main profile's empty id is stored as "_", and the general list is not touched.
  EXPECT_EQ(sin, Json::parse(R"({"por_perfil": {"_": {"kuvo_deportes": ["a", "b"]}}})"));
}

// Settings of two profiles with a bit of everything.
Json ajustes() {
  // Several entries are there to be left out or handled specially: a favourite of another account,
  // the numeric id 12, a recent channel without a time, progress of a live channel, and an episode
  // at position 0, which stands for one watched to the end.
  return Json::parse(R"({
    "perfiles": [{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Nico", "color": 2, "avatar": 3, "tema": "uc"}],
    "tema": "colo",
    "favoritos": [
      {"t": "live", "id": "5", "acc": "http://srv|ana"},
      {"t": "vod", "id": 12, "acc": "http://srv|ana"},
      {"t": "series", "id": "7", "acc": "http://srv|ana~p1"},
      {"t": "live", "id": "5", "acc": "http://otro|ana"}],
    "recientes": [
      {"t": "live", "id": "8", "ts": 900, "acc": "http://srv|ana"},
      {"t": "vod", "id": "12", "n": "Film", "icon": "i", "ext": "mkv", "ts": 800, "acc": "http://srv|ana"},
      {"t": "ep", "id": "900", "n": "Ep", "sid": "315", "sn": "Serie", "acc": "http://srv|ana"},
      {"t": "live", "id": "9", "acc": "http://srv|ana"}],
    "progreso": {"vod:12": 60000, "ep:900": 0, "vod:12~p1": 5, "live:8": 3},
    "progreso_len": {"vod:12": 7200000},
    "progreso_ts": {"vod:12": 700},
    "sync_fuera": {"http://srv|ana": {"m3": 50}},
    "sync_hist": {"http://srv|ana~p1": 40},
    "sync_pend": {"http://srv|ana": {"fav": ["5", "6"], "mi": ["s1"]}},
    "kuvo_deportes": ["futbol"]
  })");
}

TEST(SyncLocales, Instantanea) {
  const Json cfg = ajustes();
  // The snapshot is taken for one account, with p1 as the profile in use; it has one entry per
  // profile, in the order of the list.
  const sp::Locales l = sp::locales(cfg, BU, "p1");
  ASSERT_EQ(l.size(), 2u);
  const sp::DatosPerfilLocal& m = l[0];
  EXPECT_FALSE(m.activo);
  // The PC's theme belongs to the profile in use. The main one is not in use and has none stored,
  // so it must not report "colo".
  EXPECT_EQ(m.tema, "");
  EXPECT_EQ(m.dep, std::vector<std::string>{"futbol"});
  // "5" appears as a favourite and as pending. The repeat does no harm, since the change set takes
  // each id once.
  EXPECT_EQ(m.fav, (std::vector<std::string>{"5", "5", "6"}));  // pending ones appended as they are
  // Films and series share one list, told apart by the prefixes m and s. Pending ids carry theirs
  // already.
  EXPECT_EQ(m.mi, (std::vector<std::string>{"m12", "s1"}));
  // Only live channels go here; recent films and episodes lend their titles to the progress below.
  // A missing time becomes 0, which is filled in when the document is made.
  EXPECT_EQ(m.rec, (std::vector<std::pair<std::string, std::int64_t>>{{"8", 900}, {"9", 0}}));
  EXPECT_EQ(m.fuera, Json::parse(R"({"m3": 50})"));
  // The film takes its length, time and title from three other places in the settings. The episode
  // has position 0 and is therefore marked as finished; its sid "315" becomes a number. The live
  // channel's progress is left out.
  EXPECT_EQ(texto::escribir_json(m.avance),
            R"({"m12": {"pos": 60000, "dur": 7200000, "ts": 700, "fin": false, "tipo": "m", "titulo": "Film", )"
            R"("img": "i", "serieId": 0, "serieTitulo": "", "ext": "mkv"}, )"
            R"("e900": {"pos": 0, "dur": 0, "ts": 0, "fin": true, "tipo": "s", "titulo": "Ep", "img": "", )"
            R"("serieId": 315, "serieTitulo": "Serie", "ext": ""}})");
  const sp::DatosPerfilLocal& n = l[1];
  EXPECT_TRUE(n.activo);
  EXPECT_EQ(n.tema, "colo");  // the profile in use shows the PC's theme
  EXPECT_EQ(n.mi, std::vector<std::string>{"s7"});
  EXPECT_EQ(n.hist, 40);
  // Only the key ending in "~p1" belongs here, and it enters the snapshot without the suffix.
  EXPECT_EQ(n.avance.size(), 1u);
  EXPECT_TRUE(n.avance.contains("m12"));
}

TEST(SyncLocales, IgualesMientrasNoCambiaNada) {
  Json cfg = ajustes();
  const sp::Locales a = sp::locales(cfg, BU, "");
  // Equality of snapshots shows whether something changed here, so two taken from the same
  // settings must match.
  EXPECT_EQ(a, sp::locales(cfg, BU, ""));
  Json fuera_reordenado = cfg;
  fuera_reordenado["sync_fuera"]["http://srv|ana"] = Json::parse(R"({"m4": 1, "m3": 50})");
  Json con_m4 = cfg;
  con_m4["sync_fuera"]["http://srv|ana"]["m4"] = 1;
  // ordered_json compares its members in order, so the snapshot needs a comparison of its own for
  // this map: the same members written in another order are no change.
  EXPECT_EQ(sp::locales(fuera_reordenado, BU, ""), sp::locales(con_m4, BU, ""));  // members, not order
  // Each of these must make the snapshot differ, or the edit would go unseen: a favourite less,
  // another length, a new name, another theme.
  const std::vector<std::function<void(Json&)>> cambios = {
      [](Json& c) { c["favoritos"].erase(0); },
      [](Json& c) { c["progreso_len"]["vod:12"] = 1; },
      [](Json& c) { c["perfiles"][1]["nombre"] = "Nica"; },
      [](Json& c) { c["tema"] = "uc"; },
  };
  for (const auto& cambio : cambios) {
    // Each change starts from a fresh copy; piled up, an earlier one would hide a later one that
    // goes unnoticed.
    Json otro = cfg;
    cambio(otro);
    EXPECT_FALSE(a == sp::locales(otro, BU, ""));
  }
  // The snapshot shares nothing with the settings.
  cfg["sync_fuera"]["http://srv|ana"]["m3"] = 99;
  // The settings were changed to 99 after the snapshot was taken, so the 50 shows that it holds
  // its own copy.
  EXPECT_EQ(a[0].fuera["m3"], 50);
}

TEST(SyncSaliente, PrimerIntercambioSinSombra) {
  Json cfg = ajustes();
  const sp::Locales l = sp::locales(cfg, BU, "p1");
  const Json familia = {{"pin", ""}, {"parental", true}, {"ts", 0}};
  // A null shadow means that nothing was exchanged before. The removals map a key to a name and a
  // time; "" and "nico" are put in to show that neither yields a mark.
  const Json doc = sp::saliente(l, nullptr, 5'000'000, Json::parse(R"({"old": ["Old", 3], "": ["Main", 4], "nico": ["X", 5]})"),
                                &familia);
  // Without a shadow alta and attr_ts go out as 0, while uso_ts is the present time because p1 is
  // in use. The theme is the one on screen, not the stored "uc". There is no fuera member, as this
  // profile has nothing in it.
  EXPECT_EQ(texto::escribir_json(doc["perfiles"]["nico"]),
            R"({"nombre": "Nico", "avatar": 3, "color": 2, "infantil": false, "tema": "colo", "dep": ["futbol"], )"
            R"("alta": 0, "hist": 40, "attr_ts": 0, "uso_ts": 5000000, "fav": {}, "mi": {"s7": [5000000, 0]}, )"
            R"("rec": {}, "avance": {"m12": {"pos": 5, "dur": 0, "ts": 0, "fin": false, "tipo": "m", "titulo": "", )"
            R"("img": "", "serieId": 0, "serieTitulo": "", "ext": ""}}})");
  const Json& m = doc["perfiles"][""];
  EXPECT_EQ(m["uso_ts"], 0);
  // The repeated "5" of the snapshot has become one member.
  EXPECT_EQ(m["fav"], Json::parse(R"({"5": [5000000, 0], "6": [5000000, 0]})"));
  EXPECT_EQ(m["rec"], Json::parse(R"({"8": 900, "9": 4999000})"));  // no time: ahora - 1000 x position
  EXPECT_EQ(m["fuera"], Json::parse(R"({"m3": 50})"));
  // hist is written only when there is one, unlike the empty sets, which are sent as {}.
  EXPECT_FALSE(m.contains("hist"));
  // Removal marks after the live profiles; none for the main profile or a listed key.
  std::vector<std::string> claves;
  for (auto it = doc["perfiles"].begin(); it != doc["perfiles"].end(); ++it) claves.push_back(it.key());
  EXPECT_EQ(claves, (std::vector<std::string>{"", "nico", "old"}));
  EXPECT_EQ(doc["perfiles"]["old"], Json::parse(R"({"nombre": "Old", "borrado": 3})"));
  EXPECT_EQ(doc["familia"], familia);
  // The family block is sent only when the caller passes one, and a document without profiles
  // still holds an object there, not null.
  EXPECT_FALSE(sp::saliente({}, nullptr, 1).contains("familia"));
  EXPECT_EQ(sp::saliente({}, nullptr, 1)["perfiles"], Json::object());
}

TEST(SyncSaliente, ContraLaSombra) {
  const std::int64_t ahora = 10'000'000;
  Json cfg = ajustes();
  cfg["recientes"] = Json::array();
  cfg["sync_pend"] = Json::object();
  // Sends p1 against a shadow that holds just the given entry, and returns what goes out for it. A
  // creado of 0 means that the profile is not listed as created on this PC.
  auto con_sombra = [&](const char* entrada, const char* activo, std::int64_t creado = 0) {
    Json sombra = Json::parse(std::string(R"({"perfiles": {"nico": )") + entrada + "}}");
    Json creados = Json::object();
    if (creado) creados["nico"] = creado;
    return sp::saliente(sp::locales(cfg, BU, activo), &sombra, ahora, Json::object(), nullptr, creados)["perfiles"]["nico"];
  };
  const std::string attrs = R"("nombre": "Nico", "avatar": 3, "color": 2, "infantil": false, "tema": "uc", "dep": ["futbol"])";
  // Unchanged attributes keep attr_ts; an empty local theme never counts as a change.
  EXPECT_EQ(con_sombra(("{" + attrs + R"(, "attr_ts": 77, "alta": 5, "uso_ts": 1})").c_str(), "")["attr_ts"], 77);
  // One differing attribute, here infantil, is enough to stamp the whole group with the present
  // time.
  EXPECT_EQ(con_sombra(R"({"nombre": "Nico", "avatar": 3, "color": 2, "infantil": true, "tema": "uc", "dep": ["futbol"], "attr_ts": 77})", "")["attr_ts"], ahora);
  // uso_ts renewed only for the active profile and only after more than an hour.
  EXPECT_EQ(con_sombra(R"({"uso_ts": 6400000})", "p1")["uso_ts"], 6'400'000);
  EXPECT_EQ(con_sombra(R"({"uso_ts": 6399999})", "p1")["uso_ts"], ahora);
  EXPECT_EQ(con_sombra(R"({"uso_ts": 6399999})", "")["uso_ts"], 6'399'999);
  // A profile deleted in the shadow revives only when created here after the deletion.
  EXPECT_EQ(con_sombra(R"({"alta": 3, "borrado": 8})", "")["alta"], 3);
  EXPECT_EQ(con_sombra(R"({"alta": 3, "borrado": 8})", "", 8)["alta"], 3);
  EXPECT_EQ(con_sombra(R"({"alta": 3, "borrado": 8})", "", 9)["alta"], 9);
  // A shadow without this profile: created here, or now.
  Json sombra_vacia = Json::object();
  // An empty shadow is not the same as none: there was an exchange and it did not know this
  // profile, so alta is the present time and not 0.
  EXPECT_EQ(sp::saliente(sp::locales(cfg, BU, ""), &sombra_vacia, ahora)["perfiles"]["nico"]["alta"], ahora);
  // Two profiles of one key: one entry, the later one's values.
  Json dos = cfg;
  // "NICO" normalises to "nico", the key that p1 already has.
  dos["perfiles"].push_back({{"id", "p2"}, {"nombre", "NICO"}, {"avatar", 7}});
  const Json d = sp::saliente(sp::locales(dos, BU, ""), nullptr, ahora)["perfiles"];
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d["nico"]["avatar"], 7);
  // Faulty inputs throw, and nothing is sent.
  Json mala = Json::parse(R"({"perfiles": {"nico": 5}})");
  // A profile entry in the shadow that is no object stops the document from being made.
  EXPECT_THROW(sp::saliente(sp::locales(cfg, BU, ""), &mala, ahora), std::invalid_argument);
  // A removal needs both its name and its time.
  EXPECT_THROW(sp::saliente({}, nullptr, ahora, Json::parse(R"({"x": ["solo"]})")), std::invalid_argument);
}

// A catalogue of three items.
std::optional<Json> catalogo(TipoItem t, std::string_view id) {
  // The type is part of the key because ids repeat between types: "5" is a channel here and also a
  // film.
  static const std::map<std::pair<std::string, std::string>, Json> items = {
      {{"live", "5"}, {{"t", "live"}, {"id", "5"}, {"n", "Cinco"}, {"icon", "c5"}, {"ext", ""}, {"cid", "1"}}},
      {{"live", "6"}, {{"t", "live"}, {"id", "6"}, {"n", "Seis"}}},
      {{"vod", "5"}, {{"t", "vod"}, {"id", "5"}, {"n", "Peli Ñ"}, {"ext", "mp4"}}},
  };
  auto it = items.find({std::string(texto_de_tipo(t)), std::string(id)});
  // No value means that the item is unknown, which makes aplicar keep its id as pending instead of
  // dropping it.
  if (it == items.end()) return std::nullopt;
  return it->second;
}

TEST(SyncAplicar, VivosEnOrden) {
  // All the live ids here share the time 5, so the given local order decides between 14 and 12,
  // and 15 follows as unknown to it. 13 was removed later than added, and "x" is skipped for its
  // incomplete pair.
  EXPECT_EQ(sp::vivos_en_orden(Json::parse(R"({"12": [5, 3], "13": [2, 4], "14": [5, 1], "15": [5, 0], "x": [9]})"),
                       {"14", "12"}),
            (std::vector<std::string>{"14", "12", "15"}));
}

TEST(SyncAplicar, PerfilesFavoritosYPendientes) {
  // p1 and p2 both normalise to "pena", so one entry of the document matches two local profiles.
  Json cfg = Json::parse(R"({
    "perfiles": [{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Peña"}, {"id": "p2", "nombre": "PENA"}],
    "favoritos": [{"t": "live", "id": "9", "n": "Viejo", "acc": "http://srv|ana"},
                  {"t": "live", "id": "6", "n": "Guardado", "acc": "http://srv|ana"},
                  {"t": "live", "id": "1", "acc": "http://otro|ana"}]})");
  // Besides ordinary data the entries hold values that must be corrected or skipped: infantil on
  // the main profile, avatar 10, a theme of 50 characters, a number among the sports, and a prefix
  // "x" that names no type.
  const Json doc = Json::parse(R"({"perfiles": {
    "b": {"uso_ts": 5, "nombre": "B"},
    "a": {"uso_ts": 9},
    "": {"nombre": "  Casa   Grande ", "infantil": true, "avatar": 10, "color": 5, "tema": "colo",
         "fav": {"5": [10, 0], "6": [10, 0], "7": [10, 0], "9": [1, 2]}, "mi": {"m5": [3, 0], "x9": [3, 0]},
         "dep": ["futbol", 3, "tenis"]},
    "pena": {"infantil": true, "avatar": 9, "tema": ")" + std::string(50, 't') + R"("},
    "muerto": {"borrado": 5, "alta": 1},
    "quitado": {"uso_ts": 1}}})");
  // The arguments after the account are the catalogue, the snapshot that supplies the local order,
  // and the keys removed on this PC, which must not come back from the document.
  const int n = sp::aplicar(doc, cfg, BU, catalogo, sp::locales(cfg, BU, ""), {"quitado"});
  EXPECT_EQ(n, 4);  // main, pena, a, b; not the dead one nor the one removed here
  const perfiles::Lista l = perfiles::leer(cfg["perfiles"]);
  // The three local profiles stay and "a" and "b" are added behind them.
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0].nombre, "Casa Grande");
  // A document cannot turn the main profile into a child's.
  EXPECT_FALSE(l[0].infantil);
  EXPECT_EQ(l[0].color, 5);
  // Avatar 10 is out of range and the result is 0, not the new colour index 5 as when a stored
  // list is read.
  EXPECT_EQ(l[0].avatar, 0);
  EXPECT_EQ(l[1].nombre, "Peña");  // the name is the key: kept
  EXPECT_TRUE(l[1].infantil);
  // Themes from a document are cut at 40 characters.
  EXPECT_EQ(l[1].tema, std::string(40, 't'));
  EXPECT_EQ(l[2].avatar, 0);  // the second profile of the same key is not touched
  EXPECT_EQ(l[3].nombre, "a");  // named after its key, the newer uso_ts first
  EXPECT_EQ(l[4].nombre, "B");
  // Favourites of other accounts first; reused records whole; the unknown ones pending.
  EXPECT_EQ(cfg["favoritos"][0]["acc"], "http://otro|ana");
  // Equal alta: the local order first (6 was a favourite here), then the others.
  EXPECT_EQ(cfg["favoritos"][1]["n"], "Guardado");
  // This channel was not a favourite here, so its record comes from the catalogue.
  EXPECT_EQ(cfg["favoritos"][2]["n"], "Cinco");
  // The catalogue has no icon or cid for the film; they are filled with empty text, and k is the
  // name in lower case, accents kept.
  EXPECT_EQ(cfg["favoritos"][3], Json::parse(R"({"t": "vod", "id": "5", "n": "Peli Ñ", "icon": "", "ext": "mp4",
                                                 "cid": "", "k": "peli ñ", "acc": "http://srv|ana"})"));
  // One record of the other account, two channels and a film. Channel 9 is gone, since its pair
  // [1, 2] was removed after it was added.
  EXPECT_EQ(cfg["favoritos"].size(), 4u);
  // Items missing from the catalogue wait here as ids, the films and series with their prefix. The
  // next snapshot includes them, so they are not sent as removed.
  EXPECT_EQ(cfg["sync_pend"]["http://srv|ana"], Json::parse(R"({"fav": ["7"], "mi": ["x9"]})"));
  EXPECT_EQ(cfg["por_perfil"]["_"]["kuvo_deportes"], Json::parse(R"(["futbol", "tenis"])"));
  // The same document again changes nothing more.
  const Json antes = cfg;
  // The snapshot is taken anew, because the first run changed the order and the pending ids it
  // reads.
  sp::aplicar(doc, cfg, BU, catalogo, sp::locales(cfg, BU, ""), {"quitado"});
  EXPECT_EQ(cfg["perfiles"], antes["perfiles"]);
  EXPECT_EQ(cfg["favoritos"], antes["favoritos"]);
  EXPECT_EQ(cfg["sync_pend"], antes["sync_pend"]);
}

TEST(SyncAplicar, DocumentoVacioYFallos) {
  Json cfg = Json::parse(R"({"favoritos": [{"t": "live", "id": "1", "acc": "x"}]})");
  // A null document applies to no profile, yet the settings are still put in order: the pending
  // map is there and empty, and the list holds the main profile.
  EXPECT_EQ(sp::aplicar(Json(), cfg, BU, catalogo, {}), 0);
  EXPECT_EQ(cfg["sync_pend"], Json::object());
  EXPECT_EQ(cfg["perfiles"].size(), 1u);
  // A time that is no number throws instead of being taken as 0.
  EXPECT_THROW(sp::aplicar(Json::parse(R"({"perfiles": {"": {}, "b": {"uso_ts": "x"}}})"), cfg, BU, catalogo, {}),
               std::invalid_argument);
}

TEST(SyncAplicar, RecientesDelDocumento) {
  Json cfg = Json::parse(R"({"recientes": [
    {"t": "vod", "id": "A", "ts": 950, "acc": "http://srv|ana"},
    {"t": "live", "id": "6", "n": "Mío", "ts": 1, "acc": "http://srv|ana"},
    {"t": "vod", "id": "B", "acc": "http://srv|ana"},
    {"t": "live", "id": "1", "acc": "http://otro|ana"},
    {"t": "ep", "id": "C", "ts": 0, "acc": "http://srv|ana"}]})");
  // The document decides the live channels: 5 comes from the catalogue, 6 is known here, and 404
  // is found in neither place and left out. Films and episodes of this account are kept from the
  // local list.
  sp::aplicar_recientes(cfg, BU, Json::parse(R"({"rec": {"5": 1000, "6": 900, "404": 2000}})"), catalogo);
  std::vector<std::string> orden;
  for (const Json& r : cfg["recientes"]) orden.push_back(sync_perfiles::texto_de(r["id"]) + "@" + r.value("ts", Json()).dump());
  // B has no time and C has 0, which counts as none. They get 998 and 997, just under the newest
  // time of 1000, and so keep their order and sort ahead of A with 950. The record of the other
  // account stays as it was, at the end.
  EXPECT_EQ(orden, (std::vector<std::string>{"5@1000", "B@998", "C@997", "A@950", "6@900", "1@null"}));
  EXPECT_EQ(cfg["recientes"][4]["n"], "Mío");  // this PC's record kept, with the document's time
}

TEST(SyncAplicar, AvanceDelDocumento) {
  Json cfg = Json::parse(R"({"progreso": {"vod:1~p1": 5}, "progreso_len": {"vod:1~p1": 9}, "progreso_ts": {"vod:1~p1": 100, "vod:2~p1": 100}})");
  const Json o = Json::parse(R"({"avance": {
    "m1": {"ts": 100, "fin": true},
    "m2": {"ts": 99, "pos": 7},
    "e3": {"ts": 50, "pos": 40, "dur": 60, "titulo": "Ep Á", "serieId": 77, "serieTitulo": "S"},
    "s12": {"ts": 500}, "x5": {"ts": 500}, "m": {"ts": 500}}})");
  // An entry is taken when its time is not older than the local one. m1 ties at 100 and is
  // applied, m2 with 99 against 100 is not. s12, x5 and the bare "m" name no film or episode and
  // are skipped.
  sp::aplicar_avance(cfg, "http://srv|ana~p1", "p1", o);
  // Finished is stored as position 0, the same form that the snapshot reads back as fin.
  EXPECT_EQ(cfg["progreso"], Json::parse(R"({"vod:1~p1": 0, "ep:3~p1": 40})"));
  // m1 brings no length, so the known 9 stays.
  EXPECT_EQ(cfg["progreso_len"], Json::parse(R"({"vod:1~p1": 9, "ep:3~p1": 60})"));
  ASSERT_EQ(cfg["recientes"].size(), 2u);
  // Progress from elsewhere also adds a recent entry, built from the document alone: the extension
  // falls back to "mp4" and the numeric serieId becomes text.
  EXPECT_EQ(cfg["recientes"][1], Json::parse(R"({"t": "ep", "id": "3", "n": "Ep Á", "icon": "", "ext": "mp4", "cid": "",
                                                 "k": "ep á", "acc": "http://srv|ana~p1", "ts": 50, "sid": "77", "sn": "S"})"));
  Json mucho = Json::object();
  // The times run from 1 to 100, so m0 is the oldest. Only the newest MAX_AVANCE entries are kept,
  // and "vod:0" must be among those that go.
  for (int i = 0; i < 100; ++i) mucho["avance"]["m" + std::to_string(i)] = {{"ts", i + 1}, {"pos", 1}};
  Json c2 = Json::object();
  sp::aplicar_avance(c2, "a", "", mucho);
  EXPECT_EQ(c2["progreso"].size(), sp::MAX_AVANCE);
  EXPECT_FALSE(c2["progreso"].contains("vod:0"));
}

TEST(SyncAplicar, BorradosDeOtrosEquipos) {
  const Json base = Json::parse(R"({
    "progreso": {"vod:1~p1": 5, "vod:2~p1": 5, "ep:3~p1": 5, "vod:1": 5, "vod:4~p1": 5},
    "progreso_len": {"vod:1~p1": 9},
    "progreso_ts": {"vod:1~p1": 100, "vod:2~p1": 101, "ep:3~p1": 20, "vod:1": 1},
    "recientes": [{"t": "vod", "id": "1", "ts": 100, "acc": "A~p1"}, {"t": "vod", "id": "2", "ts": 101, "acc": "A~p1"},
                  {"t": "live", "id": "9", "ts": 30, "acc": "A~p1"}, {"t": "series", "id": "9", "ts": 1, "acc": "A~p1"},
                  {"t": "vod", "id": "1", "ts": 1, "acc": "B~p1"}]})");
  Json cfg = base;
  // A hist of 0 and an empty fuera mean that nothing was erased, not that all older than 0 goes.
  sp::aplicar_borrados(cfg, "A~p1", "p1", Json::parse(R"({"hist": 0, "fuera": {}})"));
  EXPECT_EQ(cfg, base);
  // hist 25 clears the history saved up to then: ep:3, at 20, goes. The stamps in fuera act on
  // single items and include their own instant: m1 at 100 goes, m2 at 101 was watched again later
  // and stays, and c9 takes the channel at 30. The unknown "z1" does nothing.
  sp::aplicar_borrados(cfg, "A~p1", "p1", Json::parse(R"({"hist": 25, "fuera": {"m1": 100, "m2": 100, "c9": 30, "z1": 999}})"));
  // vod:4~p1 has no save time: it counts as saved at 0 and goes with any stamp.
  EXPECT_EQ(cfg["progreso"], Json::parse(R"({"vod:2~p1": 5, "vod:1": 5})"));
  EXPECT_EQ(cfg["progreso_len"], Json::object());
  std::vector<std::string> quedan;
  for (const Json& r : cfg["recientes"]) quedan.push_back(r["t"].get<std::string>() + r["id"].get<std::string>());
  // The series at time 1 stays although hist lies after it, and film 1 of the other account is not
  // touched.
  EXPECT_EQ(quedan, (std::vector<std::string>{"vod2", "series9", "vod1"}));
}

TEST(SyncAplicar, TemaYFamilia) {
  Json cfg = Json::parse(R"({"perfiles": [{"id": "p1", "nombre": "Nico"}, {"id": "p2", "nombre": "Ido"}],
                             "pin_parental": "abc", "familia_ts": 50})");
  const Json doc = Json::parse(R"({"perfiles": {"": {"tema": "colo"}, "nico": {"tema": "uc"}, "ido": {"borrado": 3}},
                                   "familia": {"pin": "abc", "ts": 40}})");
  // The profile id is turned into its key first: p1 is "nico". An id not in the list falls back to
  // the main profile's theme, and a profile deleted in the document gives none.
  EXPECT_EQ(sp::tema_activo(doc, cfg, "p1"), "uc");
  EXPECT_EQ(sp::tema_activo(doc, cfg, "p9"), "colo");
  EXPECT_EQ(sp::tema_activo(doc, cfg, "p2"), "");
  // The result tells whether the PIN or the parental switch changed, not whether the block was
  // read.
  EXPECT_FALSE(sp::aplicar_familia(doc, cfg));  // same PIN, parental true when missing
  EXPECT_EQ(cfg["familia_ts"], 50);             // the stamp never moves back
  // An empty PIN is a real value and clears the stored one.
  EXPECT_TRUE(sp::aplicar_familia(Json::parse(R"({"familia": {"pin": "", "parental": false, "ts": 60}})"), cfg));
  EXPECT_EQ(cfg["pin_parental"], "");
  EXPECT_EQ(cfg["parental"], false);
  EXPECT_EQ(cfg["familia_ts"], 60);
  // A block that is no object is ignored without an error.
  EXPECT_FALSE(sp::aplicar_familia(Json::parse(R"({"familia": 5})"), cfg));
}

}  // namespace
