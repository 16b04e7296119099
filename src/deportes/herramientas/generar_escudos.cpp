// Draws the program's own crests: a plain shield per club in the club's colours (stripes,
// halves, a sash or a band), never the club's real crest, and writes the crest directory
// "escudos.json" and the namesakes file "escudos_amb.json" that point at them. Run by the
// CMake target "activos_escudos" with the assets folder as its argument; the results are
// kept in the repository.
#include "imagen/imagen.h"
#include "imagen/lienzo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// How the second colour lies on the first: three upright stripes, the right half, a diagonal sash,
// a level band, or a single ellipse on a plain field. A new value needs its own case in escudo(),
// or the shield comes out without a pattern.
enum class Dibujo { franjas, mitades, banda, cinta, liso };

// The rows of CLUBES fill these fields by position, so changing their order here means changing
// every row.
struct Club {
  // May be empty: such a club has a shared name and gets its directory entry from POR_OMISION or
  // its place in AMBIGUOS. Several names point at the same picture.
  std::vector<std::string> nombres;  // normalised names of the directory
  std::string familia;               // "soccer", "countries", "nba"...
  // Must be unique across all families, not just within one, because main() looks clubs up by id
  // alone. That is why Chile is "chi" and the basketball team "chi-bulls".
  std::string id;                    // file name, also the logo id
  // Empty for the league teams, which then get no entry in the "pais" table.
  std::string pais;                  // country, for namesakes
  Dibujo dibujo;
  // c1 fills the shield and c2 draws the pattern.
  std::string c1, c2;
};

// Clubs that share a name with a club of another country are listed under `amb` instead of
// (or besides) the plain directory entry.
struct Ambiguo {
  std::string nombre;
  // Each id has to exist in CLUBES; main() resolves it with at(), which throws otherwise.
  std::map<std::string, std::string> por_pais;  // country -> club id
};

// Built once and never changed, so main() can keep pointers to its elements for the whole run. A
// club whose name is shared leaves the name list empty and has to be listed in AMBIGUOS to be
// found by name.
const std::vector<Club>& CLUBES() {
  static const std::vector<Club> c{
      // Chile
      {{"colo colo"}, "soccer", "colo-colo", "chile", Dibujo::mitades, "#ffffff", "#111111"},
      {{"universidad de chile", "u de chile"}, "soccer", "u-de-chile", "chile", Dibujo::cinta, "#1b3f8f", "#d32f2f"},
      {{}, "soccer", "uc-chile", "chile", Dibujo::banda, "#ffffff", "#1565c0"},
      {{"cobreloa"}, "soccer", "cobreloa", "chile", Dibujo::liso, "#ef6c00", "#ffffff"},
      {{"palestino"}, "soccer", "palestino", "chile", Dibujo::franjas, "#2e7d32", "#d32f2f"},
      {{"union espanola"}, "soccer", "union-espanola", "chile", Dibujo::cinta, "#c62828", "#fbc02d"},
      {{"audax italiano"}, "soccer", "audax", "chile", Dibujo::mitades, "#1b5e20", "#ffffff"},
      {{"o higgins"}, "soccer", "ohiggins", "chile", Dibujo::liso, "#4fc3f7", "#ffffff"},
      {{"huachipato"}, "soccer", "huachipato", "chile", Dibujo::franjas, "#1565c0", "#111111"},
      {{"deportes iquique"}, "soccer", "iquique", "chile", Dibujo::liso, "#29b6f6", "#ffffff"},
      {{"cobresal"}, "soccer", "cobresal", "chile", Dibujo::banda, "#ef6c00", "#2e7d32"},
      {{"nublense"}, "soccer", "nublense", "chile", Dibujo::franjas, "#c62828", "#111111"},
      {{"union la calera"}, "soccer", "calera", "chile", Dibujo::liso, "#d32f2f", "#ffffff"},
      {{"coquimbo unido"}, "soccer", "coquimbo", "chile", Dibujo::franjas, "#fdd835", "#111111"},
      {{"deportes la serena"}, "soccer", "la-serena", "chile", Dibujo::cinta, "#b71c1c", "#ffffff"},
      {{}, "soccer", "everton-chile", "chile", Dibujo::mitades, "#1a237e", "#fbc02d"},
      // Argentina, Uruguay, Paraguay, Brazil, Ecuador, Colombia
      {{"boca juniors"}, "soccer", "boca", "argentina", Dibujo::cinta, "#0d47a1", "#fdd835"},
      {{}, "soccer", "river-argentina", "argentina", Dibujo::banda, "#ffffff", "#d32f2f"},
      {{}, "soccer", "racing-argentina", "argentina", Dibujo::franjas, "#81d4fa", "#ffffff"},
      {{"independiente"}, "soccer", "independiente", "argentina", Dibujo::liso, "#c62828", "#ffffff"},
      {{"san lorenzo"}, "soccer", "san-lorenzo", "argentina", Dibujo::franjas, "#1a237e", "#c62828"},
      {{"penarol"}, "soccer", "penarol", "uruguay", Dibujo::franjas, "#fdd835", "#111111"},
      {{}, "soccer", "nacional-uruguay", "uruguay", Dibujo::cinta, "#ffffff", "#1a237e"},
      {{}, "soccer", "river-uruguay", "uruguay", Dibujo::franjas, "#c62828", "#ffffff"},
      {{}, "soccer", "racing-uruguay", "uruguay", Dibujo::franjas, "#2e7d32", "#ffffff"},
      {{}, "soccer", "nacional-paraguay", "paraguay", Dibujo::franjas, "#1a237e", "#ffffff"},
      {{"flamengo"}, "soccer", "flamengo", "brasil", Dibujo::franjas, "#c62828", "#111111"},
      {{"palmeiras"}, "soccer", "palmeiras", "brasil", Dibujo::liso, "#1b5e20", "#ffffff"},
      {{}, "soccer", "uc-ecuador", "ecuador", Dibujo::banda, "#e3f2fd", "#0d47a1"},
      {{}, "soccer", "barcelona-ecuador", "ecuador", Dibujo::liso, "#fdd835", "#111111"},
      {{}, "soccer", "nacional-colombia", "colombia", Dibujo::franjas, "#2e7d32", "#ffffff"},
      // Europe
      {{"real madrid"}, "soccer", "real-madrid", "espana", Dibujo::liso, "#ffffff", "#5e35b1"},
      {{}, "soccer", "barcelona-espana", "espana", Dibujo::franjas, "#1a237e", "#a50044"},
      {{"atletico madrid", "atletico de madrid"}, "soccer", "atletico-madrid", "espana", Dibujo::franjas, "#d32f2f", "#ffffff"},
      {{"manchester city"}, "soccer", "manchester-city", "inglaterra", Dibujo::liso, "#6cabdd", "#ffffff"},
      {{"liverpool"}, "soccer", "liverpool", "inglaterra", Dibujo::liso, "#c8102e", "#f6eb61"},
      {{"arsenal"}, "soccer", "arsenal", "inglaterra", Dibujo::mitades, "#ef0107", "#ffffff"},
      {{}, "soccer", "everton-inglaterra", "inglaterra", Dibujo::liso, "#003399", "#ffffff"},
      {{"juventus"}, "soccer", "juventus", "italia", Dibujo::franjas, "#111111", "#ffffff"},
      {{"inter", "internazionale"}, "soccer", "inter", "italia", Dibujo::franjas, "#0d47a1", "#111111"},
      {{"bayern munich", "bayern munchen", "bayern"}, "soccer", "bayern", "alemania", Dibujo::cinta, "#dc052d", "#ffffff"},
      {{"paris saint germain", "psg"}, "soccer", "psg", "francia", Dibujo::cinta, "#004170", "#da291c"},
      // National teams
      {{"chile"}, "countries", "chi", "chile", Dibujo::mitades, "#d52b1e", "#0039a6"},
      {{"argentina"}, "countries", "arg", "argentina", Dibujo::cinta, "#74acdf", "#ffffff"},
      {{"brasil", "brazil"}, "countries", "bra", "brasil", Dibujo::banda, "#009c3b", "#ffdf00"},
      {{"uruguay"}, "countries", "uru", "uruguay", Dibujo::franjas, "#7bafd4", "#ffffff"},
      {{"peru"}, "countries", "per", "peru", Dibujo::cinta, "#d91023", "#ffffff"},
      // Other sports
      {{"los angeles lakers", "lakers"}, "nba", "lal", "", Dibujo::mitades, "#552583", "#fdb927"},
      {{"boston celtics", "celtics"}, "nba", "bos", "", Dibujo::liso, "#007a33", "#ffffff"},
      {{"golden state warriors"}, "nba", "gs", "", Dibujo::banda, "#1d428a", "#ffc72c"},
      {{"chicago bulls"}, "nba", "chi-bulls", "", Dibujo::liso, "#ce1141", "#111111"},
      {{"kansas city chiefs"}, "nfl", "kc", "", Dibujo::cinta, "#e31837", "#ffb81c"},
      {{"new york yankees"}, "mlb", "nyy", "", Dibujo::franjas, "#0c2340", "#ffffff"},
      {{"toronto maple leafs"}, "nhl", "tor", "", Dibujo::liso, "#00205b", "#ffffff"},
  };
  return c;
}

// A shared name maps to one club per country, and the country words match the `pais` of those
// clubs. Adding a namesake takes a row in CLUBES and an entry here.
const std::vector<Ambiguo>& AMBIGUOS() {
  static const std::vector<Ambiguo> a{
      {"universidad catolica", {{"chile", "uc-chile"}, {"ecuador", "uc-ecuador"}}},
      {"everton", {{"chile", "everton-chile"}, {"inglaterra", "everton-inglaterra"}}},
      {"river plate", {{"argentina", "river-argentina"}, {"uruguay", "river-uruguay"}}},
      {"racing", {{"argentina", "racing-argentina"}, {"uruguay", "racing-uruguay"}}},
      {"nacional", {{"uruguay", "nacional-uruguay"}, {"colombia", "nacional-colombia"}, {"paraguay", "nacional-paraguay"}}},
      {"barcelona", {{"espana", "barcelona-espana"}, {"ecuador", "barcelona-ecuador"}}},
  };
  return a;
}

// The plain directory answer of a shared name: the best-known club of it.
const std::map<std::string, std::string>& POR_OMISION() {
  // Has the same six names as AMBIGUOS. A name added there but not here would be missing from the
  // plain directory, unless some club lists it itself.
  static const std::map<std::string, std::string> p{
      {"universidad catolica", "uc-chile"}, {"everton", "everton-chile"}, {"river plate", "river-argentina"},
      {"racing", "racing-argentina"},       {"nacional", "nacional-uruguay"}, {"barcelona", "barcelona-espana"},
  };
  return p;
}

// The result is dereferenced directly, so every colour in CLUBES has to be a string that color_hex
// accepts.
imagen::Color color(const std::string& hex) { return *imagen::color_hex(hex); }

// A shield on a 64-unit grid: a flat top, straight sides and a pointed bottom.
imagen::Imagen escudo(const Club& c, int lado) {
  imagen::Imagen img(lado, lado);
  // Pixels per grid unit: at the 160 used by main() it is 2.5, so the shield's left side at 8
  // units falls on pixel 20. All shapes are given in units, so the drawing scales with `lado`.
  const double u = lado / 64.0;
  // Corners in order round the outline, starting at the top left. The same points serve for the
  // fill and for the final border, which keeps the two aligned.
  const std::vector<imagen::Punto> forma{{8 * u, 6 * u},  {56 * u, 6 * u},  {56 * u, 34 * u},
                                         {48 * u, 48 * u}, {32 * u, 60 * u}, {16 * u, 48 * u}, {8 * u, 34 * u}};
  const auto c1 = color(c.c1), c2 = color(c.c2);
  const imagen::Color borde{0x1e, 0x1e, 0x24, 255};
  {
    imagen::Lienzo l(img);
    l.poligono(forma, imagen::relleno(c1));
    l.terminar();
  }
  // The pattern is drawn on its own picture and kept only inside the shield.
  imagen::Imagen motivo(lado, lado);
  {
    imagen::Lienzo l(motivo);
    switch (c.dibujo) {
      case Dibujo::franjas:
        // Stripes at 14-22, 30-38 and 46-54 units; at 160 pixels that is 35-55, 75-95 and 115-135.
        // They run the full height because the mask below trims them.
        for (int i = 0; i < 3; ++i) l.rectangulo((14 + 16 * i) * u, 0, (22 + 16 * i) * u, lado, imagen::relleno(c2));
        break;
      // Starts at the shield's middle, 32, and runs on to the picture's edge.
      case Dibujo::mitades: l.rectangulo(32 * u, 0, lado, lado, imagen::relleno(c2)); break;
      case Dibujo::banda:
        // Falls from the upper left to the lower right. Its corner at 48, 54 lies beyond the
        // slanted lower side of the shield and is cut off by the mask.
        l.poligono({{8 * u, 14 * u}, {16 * u, 6 * u}, {56 * u, 46 * u}, {48 * u, 54 * u}}, imagen::relleno(c2));
        break;
      case Dibujo::cinta: l.rectangulo(0, 24 * u, lado, 36 * u, imagen::relleno(c2)); break;
      case Dibujo::liso: l.elipse(22 * u, 18 * u, 42 * u, 38 * u, imagen::relleno(c2)); break;
    }
    l.terminar();
  }
  // Pixels where either picture is fully transparent are skipped, so the pattern cannot appear
  // outside the shield and c1 stays wherever there is no pattern.
  for (int y = 0; y < lado; ++y)
    for (int x = 0; x < lado; ++x)
      if (img.pixel(x, y).a > 0 && motivo.pixel(x, y).a > 0) {
        imagen::Color m = motivo.pixel(x, y);
        // Keeps the soft edge of the shield: where its alpha is 90 and the pattern's is 255, the
        // pattern pixel is written with 90. Without this the pattern would leave hard, jagged
        // steps along the outline.
        m.a = std::min(m.a, img.pixel(x, y).a);
        img.poner(x, y, m);
      }
  {
    imagen::Lienzo l(img);
    // Drawn last so that it covers the ends of the pattern; at 160 pixels the line is 6.25 wide.
    l.poligono(forma, imagen::borde(borde, 2.5 * u));
    l.terminar();
  }
  return img;
}

// Relative to the assets folder. main() uses it both to save the picture and as the JSON value, so
// the two cannot drift apart; for the first club it gives
// "escudos/teamlogos/soccer/500/colo-colo.png".
std::string ruta(const Club& c) { return "escudos/teamlogos/" + c.familia + "/500/" + c.id + ".png"; }

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted; otherwise nothing is written and the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <carpeta assets>\n", argv[0]);
    return 2;
  }
  const fs::path assets = argv[1];
  // ordered_json keeps keys in insertion order, so the output follows the tables and a small
  // change to them gives a small change in the files.
  nlohmann::ordered_json dir = nlohmann::ordered_json::object();
  nlohmann::ordered_json amb = nlohmann::ordered_json::object();
  nlohmann::ordered_json pais = nlohmann::ordered_json::object();
  // Points into the static table of CLUBES and owns nothing. It is filled by the loop below, and
  // both later loops depend on it being complete.
  std::map<std::string, const Club*> por_id;
  for (const auto& c : CLUBES()) {
    const fs::path archivo = assets / ruta(c);
    fs::create_directories(archivo.parent_path());
    imagen::guardar_png(escudo(c, 160), archivo);
    // Adds nothing for a club without names. If two clubs listed the same name, the later row
    // would win.
    for (const auto& n : c.nombres) dir[n] = ruta(c);
    // The key is the middle of the path, without the leading folders or the extension:
    // "soccer/500/colo-colo" gives "chile". National teams are included as well.
    if (!c.pais.empty()) pais[c.familia + "/500/" + c.id] = c.pais;
    por_id[c.id] = &c;
  }
  // Runs after the clubs, so a shared name gets the answer chosen here even if a club also listed
  // it. An unknown id throws, which ends the run before either JSON file is written.
  for (const auto& [nombre, id] : POR_OMISION()) dir[nombre] = ruta(*por_id.at(id));
  for (const auto& a : AMBIGUOS()) {
    nlohmann::ordered_json por = nlohmann::ordered_json::object();
    // The countries come out in alphabetical order because por_pais is a std::map: "nacional"
    // lists colombia, paraguay, uruguay, whatever the order in the table.
    for (const auto& [p, id] : a.por_pais) por[p] = ruta(*por_id.at(id));
    amb[a.nombre] = por;
  }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement. Both
  // files are written after all the pictures they refer to.
  std::ofstream(assets / "escudos.json") << dir.dump(1) << '\n';
  // The braces hold two pairs that start with a string, which the library reads as an object with
  // the keys "amb" and "pais".
  std::ofstream(assets / "escudos_amb.json") << nlohmann::ordered_json{{"amb", amb}, {"pais", pais}}.dump(1) << '\n';
  return 0;
}
