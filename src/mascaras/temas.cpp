/*
 * Keeps the colour themes as constant tables and works out which theme is saved, which colours it
 * applies and where its crest picture lies. A saved id is read from the settings file or its
 * backup, checked against the table, and can then be handed to the colour and crest functions.
 * Every id check against the table goes through one lookup. Bad input ends in the default theme or
 * an empty result, and nothing here writes to disk or changes the tables.
 */
#include "mascaras/temas.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

#include "texto/json.h"

namespace temas {

namespace {

// Position is the only link between a role and its colour, so this order must match the columns of
// every row in `TEMAS`. The names are slots, not hues: `rojo` in grafito is #2EC4B6, a teal.
constexpr std::array<std::string_view, 13> ROLES = {"bg",   "rail",   "bg2",   "bg3",  "line",
                                                     "azul", "azul_sel", "rojo", "rojo_h", "sobre",
                                                     "blanco", "t2",   "t3"};

// The colours in role order, as the table is written.
constexpr std::array<Color, 13> roles(std::array<std::string_view, 13> v) {
  // Pairs name i with colour i, so the eighth string of a row becomes `rojo`. A row with too many
  // strings does not compile, but one with too few does, and its last roles are left with empty
  // colours.
  std::array<Color, 13> r{};
  for (std::size_t i = 0; i < 13; ++i) r[i] = Color{ROLES[i], v[i]};
  return r;
}

}  // namespace

// These six do not vary with the theme; `colores_a_aplicar` puts them ahead of the theme's own
// thirteen.
const std::array<Color, 6> SEMANTICOS = {{
    {"envivo", "#D62838"},
    {"envivo_t", "#FFFFFF"},
    {"verde", "#2FBF71"},
    {"baja", "#E65050"},
    {"ambar", "#E8BE46"},
    {"tinta", "#0C0E10"},
}};

// Columns: bg, rail, bg2, bg3, line, azul, azul_sel, rojo, rojo_h, sobre, blanco, t2, t3.
const std::array<Tema, 18> TEMAS = {{
    {"grafito", "Kuvo TV (neutro)", "G", false,
     roles({"#121417", "#0C0E10", "#1A1D21", "#24282E", "#343941", "#3E5568", "#22303B", "#2EC4B6",
            "#4FD6C9", "#0A1F1C", "#ECEFF2", "#A9B1BB", "#7A838E"})},
    {"udechile", "Universidad de Chile", "U", false,
     roles({"#0B1322", "#08101D", "#101C33", "#182A48", "#243658", "#2E5AA8", "#1D3768", "#C23B4E",
            "#D4505F", "#FFFFFF", "#ECF0F8", "#9DADC9", "#6E7E9E"})},
    {"colocolo", "Colo-Colo", "CC", false,
     roles({"#0E0E0F", "#08080A", "#17171A", "#232327", "#34343A", "#4A4A52", "#2C2C32", "#F2F2F2",
            "#FFFFFF", "#111111", "#F5F5F5", "#B4B4BA", "#7C7C84"})},
    {"ucatolica", "Universidad Católica", "UC", false,
     roles({"#0D1520", "#090F18", "#141F2E", "#1D2C40", "#2B3E57", "#2B5C8A", "#1F3654", "#5BB4EC",
            "#7CC5F2", "#06213A", "#EEF3FA", "#A3B4CC", "#70819B"})},
    {"cobreloa", "Cobreloa", "CL", false,
     roles({"#14100C", "#0E0B08", "#1E1712", "#2A2019", "#3B2D23", "#8F4A1C", "#4A2A14", "#F37021",
            "#FF8A3D", "#1A0E05", "#F7EFE9", "#CBB8A8", "#8F7B6C"})},
    {"unionespanola", "Unión Española", "UE", false,
     roles({"#150C0E", "#0F0809", "#201114", "#2E181C", "#442328", "#8C6A0A", "#3D2F07", "#D7182A",
            "#E8394A", "#FFFFFF", "#F8EEEF", "#CDB0B4", "#927478"})},
    {"audax", "Audax Italiano", "AI", false,
     roles({"#0A140F", "#060E0A", "#0F1D16", "#172A20", "#23392D", "#2E6B4C", "#1A3D2B", "#00873E",
            "#0FA352", "#FFFFFF", "#EEF5F0", "#A3BDAE", "#6E8A7A"})},
    {"palestino", "Palestino", "P", false,
     roles({"#0F0B0B", "#0A0707", "#181212", "#241A1A", "#3A2A2A", "#007A3D", "#0F3D22", "#CE1126",
            "#E0303F", "#FFFFFF", "#F2F5F3", "#AEBBB2", "#76857B"})},
    {"realmadrid", "Real Madrid", "RM", false,
     roles({"#0D0F1A", "#080A12", "#141727", "#1E2238", "#2C3150", "#2A4FA0", "#1B2650", "#FEBE10",
            "#FFD04A", "#1A1405", "#F3F4FA", "#AEB3CC", "#777D99"})},
    {"barcelona", "FC Barcelona", "FCB", false,
     roles({"#0E0D18", "#090812", "#161428", "#211D38", "#312B50", "#1F5BB0", "#13284F", "#C4155A",
            "#D42A6B", "#FFFFFF", "#F4F2FA", "#B5AFCF", "#7D7799"})},
    {"river", "River Plate", "CARP", false,
     roles({"#120E0F", "#0B0809", "#1B1517", "#272022", "#3A2F32", "#5B5F6A", "#3A2226", "#D7192F",
            "#E63A4E", "#FFFFFF", "#F6F2F2", "#BCB0B2", "#85797B"})},
    {"boca", "Boca Juniors", "CABJ", false,
     roles({"#0A1020", "#060B17", "#101932", "#18244A", "#25345F", "#1E4FA6", "#152A5C", "#F3B229",
            "#FFC548", "#1A1405", "#F1F4FB", "#A9B4D0", "#737E9C"})},
    {"apocalipsis", "Apocalipsis zombi", "Z", true,
     roles({"#120A0B", "#0B0607", "#1C1012", "#2A171A", "#452428", "#5A2E33", "#3A1C20", "#C0121D",
            "#DB2530", "#FFFFFF", "#F2E9E4", "#C0A9A6", "#8C7471"})},
    {"laboratorio", "Laboratorio", "L", true,
     roles({"#0A1612", "#06100D", "#10201A", "#182E25", "#254236", "#2F6B57", "#1B3A30", "#4CE08A",
            "#6FF0A4", "#06180F", "#E8F6EE", "#A4C2B4", "#6F8C80"})},
    {"reinos", "Reinos y dragones", "R", true,
     roles({"#0C1220", "#080D18", "#121B2E", "#1B2840", "#2A3A58", "#5B7BB0", "#22314F", "#D9B45A",
            "#E8C676", "#1A1405", "#EEF2F8", "#A9B6CC", "#75839B"})},
    {"mafia", "Mafia", "M", true,
     roles({"#14100A", "#0D0A06", "#1E1810", "#2C2418", "#433727", "#7A5A3A", "#3A2C1C", "#D4A24C",
            "#E6B866", "#1A1205", "#F3EADB", "#C4B49A", "#8E7F68"})},
    {"misterio80", "Misterio 80s", "M", true,
     roles({"#0E0A16", "#09060F", "#171024", "#231833", "#3A2850", "#3E4FBF", "#241B3E", "#FF3B5C",
            "#FF5C77", "#FFFFFF", "#F4EEFA", "#BBAACB", "#85769A"})},
    {"galaxia", "Galaxia", "G", true,
     roles({"#0A0A18", "#06060F", "#121228", "#1C1C3A", "#2C2C56", "#9A5BE0", "#26244A", "#7FB2FF",
            "#9CC4FF", "#0A1430", "#EEF0FF", "#AAB0D6", "#767CA0"})},
}};

// Exact, case-sensitive match. The pointer leads into the constant table, so the caller must not
// free it; an unknown id gives nullptr.
const Tema* buscar(std::string_view id) {
  for (const Tema& t : TEMAS)
    if (t.id == id) return &t;
  return nullptr;
}

bool existe(std::string_view id) { return buscar(id) != nullptr; }

namespace {

// The answer one settings file gives, or nullopt when that file cannot tell.
std::optional<std::string> tema_de_archivo(const std::filesystem::path& archivo) {
  // Binary mode keeps the bytes as stored, with no line-end translation on Windows.
  std::ifstream f(archivo, std::ios::binary);
  if (!f) return std::nullopt;
  std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A read error midway leaves a cut text, which must not be taken for the settings.
  if (f.bad()) return std::nullopt;
  // A byte-order mark is no JSON text.
  if (texto.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  nlohmann::json doc = ::texto::leer_json_o_nada(texto);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto it = doc.find("tema");
  // A sound object without the key is an answer, not a failure: it gives the default, and the
  // backup is not asked.
  if (it == doc.end()) return std::string(DEFECTO);
  // A list or object here counts as a damaged file, so the caller goes on to the next copy. Other
  // unusable values do not: `[]` gives nullopt, while 5, null or an unknown id give the default
  // below.
  if (it->is_array() || it->is_object()) return std::nullopt;
  if (it->is_string() && existe(it->get_ref<const std::string&>())) return it->get<std::string>();
  return std::string(DEFECTO);
}

}  // namespace

// The first copy that gives an answer wins, the settings file before its backup. Even a default
// answer from the main file stops the search.
std::string tema_guardado(const std::filesystem::path& config_file) {
  std::filesystem::path bak = config_file;
  // `+=` appends to the name itself, so config.json becomes config.json.bak; `/=` would look for a
  // .bak inside it.
  bak += ".bak";
  for (const auto& archivo : {config_file, bak}) {
    // The try sits inside the loop so that an exception on the main file still leaves the backup
    // its turn.
    try {
      if (auto t = tema_de_archivo(archivo)) return *t;
    } catch (const std::exception&) {
      // This copy does not read: the next one, or the default theme.
    }
  }
  return std::string(DEFECTO);
}

// Returns 20 entries in a fixed order: six shared colours, the theme's thirteen, then `error`.
std::vector<Color> colores_a_aplicar(std::string_view tema_id) {
  const Tema* t = buscar(tema_id);
  // An unknown id takes the default theme's colours. `DEFECTO` must therefore stay an id present
  // in `TEMAS`, since the pointer is used below without another check.
  if (!t) t = buscar(DEFECTO);
  std::vector<Color> r(SEMANTICOS.begin(), SEMANTICOS.end());
  r.insert(r.end(), t->c.begin(), t->c.end());
  r.push_back({"error", ERROR});
  return r;
}

// Gives the path only when the picture exists. The id is not looked up in `TEMAS`: any id of the
// right shape with a matching file will do.
std::optional<std::filesystem::path> escudo(const std::filesystem::path& base_dir,
                                            std::string_view tema_id) {
  // The id becomes a file name: only the shape theme ids have.
  if (tema_id.empty()) return std::nullopt;
  // Letting through only a-z and 0-9 keeps dots, slashes and colons out of the path: "../x" stops
  // at its first character, and "Audax" at its capital. Plain ranges also keep the locale out of
  // the decision.
  for (char ch : tema_id)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) return std::nullopt;
  std::filesystem::path p = base_dir / "skins" / (std::string(tema_id) + ".png");
  std::error_code ec;
  // The overload with an error code reports failures such as a denied folder as false instead of
  // throwing, so they end as no crest.
  if (std::filesystem::exists(p, ec)) return p;
  return std::nullopt;
}

}  // namespace temas
