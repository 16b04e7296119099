// The scene tables: data only, shared with the scene generator of the build.
#include "ui/escenas.h"

namespace ui {

// The first field of a scene, not the theme id, names its files: "river" reads
// estadio_river_fondo.jpg. Keep at least two colours in a row, since the strip under the top bar
// uses the first two and is left out with fewer. The font must be spelled exactly like a `familia`
// of FUENTES_TEMA, otherwise cargar_fuente_tema finds no match and returns nullopt. Ids must be
// unique, because escena() stops at the first match.
const std::vector<std::pair<std::string_view, Escena>> ESCENAS = {
    {"apocalipsis", {"apocalipsis", "goteo", "sangre", {"#9E0E16", "#6B6261"}, "Creepster"}},
    {"laboratorio", {"laboratorio", "vidrio", "burbujas", {"#4CE08A", "#E6C84A"}, "Share Tech Mono"}},
    {"reinos", {"reinos", "escarcha", "nieve", {"#EAF2FF", "#D9B45A"}, "Cinzel Decorative"}},
    {"mafia", {"mafia", "deco", "lluvia", {"#D2BE9A", "#D4A24C"}, "Special Elite"}},
    {"misterio80", {"misterio80", "neon", "esporas", {"#FF3B5C", "#FFD6DE"}, "Righteous"}},
    {"galaxia", {"galaxia", "holo", "estrellas", {"#FFFFFF", "#7FB2FF"}, "Audiowide"}},
    {"udechile", {"estadio_udechile", "led", "papel", {"#2E5AA8", "#D03A4F", "#FFFFFF"}, "Bebas Neue"}},
    {"colocolo", {"estadio_colocolo", "led", "papel", {"#EBEBEB", "#3A3A3A", "#FFFFFF"}, "Bebas Neue"}},
    {"ucatolica", {"estadio_ucatolica", "led", "papel", {"#F2F6FA", "#5BB4EC", "#FFFFFF"}, "Bebas Neue"}},
    {"cobreloa", {"estadio_cobreloa", "led", "papel", {"#FF7A1A", "#F0F0F0", "#FFFFFF"}, "Bebas Neue"}},
    {"unionespanola",
     {"estadio_unionespanola", "led", "papel", {"#C81E2D", "#F2C230", "#FFFFFF"}, "Bebas Neue"}},
    {"audax", {"estadio_audax", "led", "papel", {"#00873E", "#F0F0F0", "#FFFFFF"}, "Bebas Neue"}},
    {"palestino", {"estadio_palestino", "led", "papel", {"#CE1126", "#007A3D", "#FFFFFF"}, "Bebas Neue"}},
    {"realmadrid", {"estadio_realmadrid", "led", "papel", {"#F0F0F0", "#FFD04A", "#FFFFFF"}, "Bebas Neue"}},
    {"barcelona", {"estadio_barcelona", "led", "papel", {"#1F5BB0", "#C4155A", "#FFFFFF"}, "Bebas Neue"}},
    {"river", {"estadio_river", "led", "papel", {"#E61E32", "#F0F0F0", "#FFFFFF"}, "Bebas Neue"}},
    {"boca", {"estadio_boca", "led", "papel", {"#1E4FA6", "#F3B229", "#FFFFFF"}, "Bebas Neue"}},
};

// The ids must match those of ESCENAS letter for letter. The 7 + 4 + 6 ids of the last three
// groups are its 17 rows; "grafito" has no row, so escena() returns null for it and it gets no
// strip, scene picture or title font. A new theme with a scene needs an entry in both tables, and
// a misspelt id here would behave like "grafito" in those lookups.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> GRUPOS_TEMA = {
    {"Neutro", {"grafito"}},
    {"Clubes de Chile",
     {"udechile", "colocolo", "ucatolica", "cobreloa", "unionespanola", "audax", "palestino"}},
    {"Clubes del mundo", {"realmadrid", "barcelona", "river", "boca"}},
    {"Series", {"apocalipsis", "laboratorio", "reinos", "mafia", "misterio80", "galaxia"}},
};

// Debian's free faces; all but Bebas Neue stand in for a face Debian does not carry.
const std::array<FuenteTema, 7> FUENTES_TEMA = {{
    {"Creepster", "Fantasma-Bold.otf", "Fantasma"},
    {"Share Tech Mono", "B612Mono-Regular.otf", "B612 Mono"},
    {"Cinzel Decorative", "Klaudia-Bold.ttf", "Klaudia"},
    {"Special Elite", "CourierPrime-Bold.otf", "Courier Prime"},
    {"Righteous", "Comfortaa-Bold.ttf", "Comfortaa"},
    {"Audiowide", "FerriteCoreDX-Medium.otf", "Ferrite Core DX Medium"},
    {"Bebas Neue", "BebasNeue-Regular.otf", "Bebas Neue"},
}};

}  // namespace ui
