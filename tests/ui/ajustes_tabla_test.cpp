// The settings table: its rows for each state, its buttons and its search.
#include "ui/ajustes_tabla.h"

#include "app/config.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Json = app::CfgPerfil::Json;
using ajustes::FilaAjuste;

// A table over these settings, with every action recording its name.
struct Mesa {
  // e.cfg points at this member and the actions capture this, so a Mesa has to stay where it was
  // built: a copy would still read the settings of the first one and record into its list.
  app::CfgPerfil cfg;
  ajustes::Estado e;
  ajustes::Acciones a;
  std::vector<std::string> hechas;

  // The starting point of each case is a connected session with nothing stored in cfg, so a case
  // sets only what it is about and the rest shows the defaults.
  Mesa() {
    e.cfg = &cfg;
    e.conectado = true;
    e.usuario = "ana";
    e.perfil = "Ana";
    e.tema = "grafito";
    // The inner lambda keeps only the pointer n, not the text. That holds because each name passed
    // in is a string literal, which lives as long as the program.
    auto anotar = [this](const char* n) { return [this, n] { hechas.emplace_back(n); }; };
    a.info_cuenta = anotar("info_cuenta");
    a.perfiles = anotar("perfiles");
    a.recargar = anotar("recargar");
    a.cambiar_cuenta = anotar("cambiar_cuenta");
    a.cerrar_sesion = anotar("cerrar_sesion");
    a.elegir_tema = anotar("elegir_tema");
    a.alternar_anim = anotar("alternar_anim");
    a.alternar_sonidos = anotar("alternar_sonidos");
    // This action takes an argument, so the argument goes into the record too: choosing Deportes
    // leaves "modo:Deportes", which tells the mode buttons apart.
    a.cambiar_modo_inicio = [this](const std::string& m) { hechas.push_back("modo:" + m); };
    a.mis_deportes = anotar("mis_deportes");
    a.recordatorios = anotar("recordatorios");
    a.alternar_aviso_cerrado = anotar("alternar_aviso_cerrado");
    a.alternar_aviso_diario = anotar("alternar_aviso_diario");
    a.alternar_kuvo = anotar("alternar_kuvo");
    a.elegir_kuvo_deportes = anotar("elegir_kuvo_deportes");
    a.elegir_kuvo_cuando = anotar("elegir_kuvo_cuando");
    a.alternar_parental = anotar("alternar_parental");
    a.cambiar_pin = anotar("cambiar_pin");
    a.borrar_historial = anotar("borrar_historial");
    a.alternar_agrupar = anotar("alternar_agrupar");
    a.alternar_sigues = anotar("alternar_sigues");
    a.actualizar = anotar("actualizar");
    a.alternar_reportes = anotar("alternar_reportes");
    a.acerca_de = anotar("acerca_de");
    a.licencias = anotar("licencias");
    a.privacidad = anotar("privacidad");
  }
  // Rows are built again on each call from the present e and a, so a change to cfg or e shows only
  // in tables asked for afterwards.
  std::vector<FilaAjuste> tabla() const { return ajustes::filas(e, a); }
  // Returns a copy of the first row with this title, since the table it comes from is a temporary.
  // An empty cat accepts any category; give one when a title could occur in two.
  FilaAjuste fila(std::string_view titulo, std::string_view cat = {}) const {
    for (auto& f : tabla())
      if (f.titulo == titulo && (cat.empty() || f.categoria == cat)) return f;
    // A function that returns a value cannot use the ASSERT macros, so the miss is recorded as a
    // failure and an empty row goes back. The caller's comparison then runs on that empty row.
    ADD_FAILURE() << "no row " << titulo;
    return {};
  }
};

// Keeps the labels in row order, so one comparison checks which buttons there are, how many and in
// what order.
std::vector<std::string> textos(const FilaAjuste& f) {
  std::vector<std::string> r;
  for (const auto& b : f.botones) r.push_back(b.texto);
  return r;
}

// The state may change what a row says but not which rows exist: each case must give the same
// count, the same category blocks and the same first and last titles.
TEST(TablaAjustes, SiempreVeintiochoFilasEnElOrdenDeLasCategorias) {
  struct Caso {
    const char* nombre;
    std::function<void(Mesa&)> preparar;
  };
  const Caso casos[] = {
      {"vacía", [](Mesa&) {}},
      {"sin conexión", [](Mesa& m) { m.e.conectado = false; }},
      {"perfil infantil", [](Mesa& m) { m.e.infantil = true; }},
      {"actualización pendiente", [](Mesa& m) { m.e.version_nueva = "2.26.0"; }},
      {"valores raros", [](Mesa& m) {
         // Each of these keys gets an object, a type none of them holds elsewhere in these tests,
         // where they are a string, a list, a number or a boolean. Building the table must survive
         // that and still give every row.
         for (const char* k : {"modo_inicio", "deportes_pref", "recordatorios", "sigues_horas", "parental",
                               "anim_tema", "sync_on"})
           m.cfg.set(k, Json::object({{"x", 1}}));
         m.e.tema = "no-existe";
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new Mesa for each case keeps the settings of one case from leaking into the next.
    Mesa m;
    c.preparar(m);
    const auto t = m.tabla();
    // This must stop the test on a mismatch, because the checks below index up to t[27] and would
    // read past the end of a shorter table.
    ASSERT_EQ(t.size(), ajustes::N_FILAS);
    // Consecutive categories, in rail order: 6, 4, 7, 3, 3, 5 rows.
    const std::size_t cuantas[] = {6, 4, 7, 3, 3, 5};
    // i is not reset between categories. It walks the whole table, so the blocks are 0–5, 6–9,
    // 10–16, 17–19, 20–22 and 23–27. A new row needs its count raised in cuantas and the last
    // index moved.
    std::size_t i = 0;
    // The bound comes from CATEGORIAS while cuantas has six entries, so a category added there
    // needs a count here as well.
    for (std::size_t c2 = 0; c2 < ajustes::CATEGORIAS.size(); ++c2)
      for (std::size_t k = 0; k < cuantas[c2]; ++k, ++i) EXPECT_EQ(t[i].categoria, ajustes::CATEGORIAS[c2]) << i;
    EXPECT_EQ(t[0].titulo, "Mi cuenta");
    EXPECT_EQ(t[27].titulo, "Política de privacidad");
  }
}

// Compares the whole detail text, separators included. Mesa sets no current version, so the
// "2.25.2" in the expected texts comes from the code under test and has to change along with it.
TEST(TablaAjustes, DetallesSegunElEstado) {
  struct Caso {
    const char* titulo;
    std::function<void(Mesa&)> preparar;
    std::string detalle;
  };
  // The pairs show where the wording turns. One reminder gives the singular and 0 or 2 the plural.
  // Sports that are not recognised are dropped and the others keep their saved order, so tenis,
  // curling, futbol reads "Tenis, Fútbol"; when nothing is left, as with curling and 7, the text
  // is the same as for no choice. An unknown theme shows its raw key.
  const Caso casos[] = {
      {"Mi cuenta", [](Mesa&) {}, "ana"},
      {"Mi cuenta", [](Mesa& m) { m.e.conectado = false; }, "Sin conexión"},
      {"Recordatorios de partidos", [](Mesa&) {}, "0 partidos marcados"},
      {"Recordatorios de partidos", [](Mesa& m) { m.cfg.set("recordatorios", Json::array({{{"k", "a"}}})); },
       "1 partido marcado"},
      {"Recordatorios de partidos",
       [](Mesa& m) { m.cfg.set("recordatorios", Json::array({{{"k", "a"}}, {{"k", "b"}}})); }, "2 partidos marcados"},
      {"Mis deportes", [](Mesa&) {}, "Sin elegir"},
      {"Mis deportes", [](Mesa& m) { m.cfg.set("deportes_pref", Json::array({"tenis", "curling", "futbol"})); },
       "Tenis, Fútbol"},
      {"Mis deportes", [](Mesa& m) { m.cfg.set("deportes_pref", Json::array({"curling", 7})); }, "Sin elegir"},
      {"¿Sigues ahí?", [](Mesa&) {},
       "Preguntar tras 3 horas sin tocar el equipo · sin respuesta se detiene la reproducción"},
      {"¿Sigues ahí?", [](Mesa& m) { m.cfg.set("sigues_horas", 0); }, "Nunca · sin respuesta se detiene la reproducción"},
      {"Perfiles en todos mis equipos", [](Mesa& m) { m.cfg.set("sync_on", true); }, "sí · encendido"},
      {"Perfiles en todos mis equipos",
       [](Mesa& m) {
         // With sync_on alone the text ends in "encendido", as in the case above; a filled
         // sync_estado takes the place of that word.
         m.cfg.set("sync_on", true);
         m.e.sync_estado = "sincronizado (2 perfiles) a las 09:05";
       },
       "sí · sincronizado (2 perfiles) a las 09:05"},
      {"Borrar historial", [](Mesa&) {}, "Lo que vio Ana: Seguir viendo y canales recientes"},
      {"Borrar historial", [](Mesa& m) { m.cfg.set("sync_on", true); },
       "Lo que vio Ana: Seguir viendo y canales recientes · en todos tus equipos"},
      {"Versión", [](Mesa&) {}, "2.25.2 · al día"},
      {"Versión", [](Mesa& m) { m.e.version_nueva = "2.26.0"; }, "2.25.2 · hay una nueva: 2.26.0"},
      {"Versión", [](Mesa& m) { m.e.revisada_a = "09:05"; }, "2.25.2 · al día (revisado a las 09:05)"},
      {"Versión", [](Mesa& m) { m.e.revision_fallida = true; }, "2.25.2 · no se pudo revisar si hay una nueva"},
      {"Versión",
       [](Mesa& m) {
         // With both set, the failed check leads and the earlier time moves into the parentheses.
         // With the time alone the text would be "al día (revisado a las 09:05)".
         m.e.revision_fallida = true;
         m.e.revisada_a = "09:05";
       },
       "2.25.2 · no se pudo revisar si hay una nueva (al día a las 09:05)"},
      {"Reportes de errores", [](Mesa&) {}, "Enviarlos solos: no"},
      {"Reportes de errores", [](Mesa& m) { m.cfg.set("reportes_auto", true); }, "Enviarlos solos: sí"},
      {"Tema", [](Mesa&) {}, "Kuvo TV (neutro)"},
      {"Tema", [](Mesa& m) { m.e.tema = "no-existe"; }, "no-existe"},
      {"Animaciones del tema", [](Mesa& m) { m.cfg.set("anim_tema", false); },
       "no · partículas en el Inicio (lluvia, nieve, papel picado…)"},
      {"Sonidos de navegación", [](Mesa&) {}, "sí"},
      {"Agrupar señales del mismo canal", [](Mesa&) {}, "sí · Mega FHD, HD… en una sola fila; abre la que elegiste"},
      {"Agrupar señales del mismo canal", [](Mesa& m) { m.cfg.set("agrupar_senales", false); },
       "no · cada señal suelta, como la manda tu cuenta"},
      {"Avisarme aunque cierre Kuvo", [](Mesa&) {},
       "sí · un aviso del kuvo con la app cerrada (sin dejarla corriendo)"},
      {"Control parental", [](Mesa& m) { m.e.parental = false; }, "desactivado"},
  };
  for (const auto& c : casos) {
    Mesa m;
    c.preparar(m);
    // Several cases share a title, so on a failure the expected text, not the title, tells which
    // case it was.
    EXPECT_EQ(m.fila(c.titulo).detalle, c.detalle) << c.titulo;
  }
}

// Compares the exact list of labels, so an extra button fails a case just as a lacking one does.
TEST(TablaAjustes, BotonesSegunElEstado) {
  using V = std::vector<std::string>;
  struct Caso {
    const char* nombre;
    const char* titulo;
    std::function<void(Mesa&)> preparar;
    V botones;
  };
  // "Mi Inicio" offers the modes that are not in use: Equilibrado leaves two, nothing stored gives
  // the same two as if Deportes were chosen, and an unknown mode rules none out, so all three
  // appear. For the parental row, a stored PIN only changes the label of the second button, while
  // a control saved as off removes that button.
  const Caso casos[] = {
      {"sin conexión, la cuenta se sigue viendo", "Mi cuenta", [](Mesa& m) { m.e.conectado = false; }, {"Ver"}},
      {"parental, sin PIN", "Control parental", [](Mesa&) {}, {"Cambiar", "Poner PIN…"}},
      {"parental, con PIN", "Control parental", [](Mesa& m) { m.cfg.set("pin_parental", "x1"); },
       {"Cambiar", "Cambiar PIN…"}},
      {"parental guardado apagado", "Control parental", [](Mesa& m) { m.cfg.set("parental", false); }, {"Cambiar"}},
      {"perfil infantil", "Control parental",
       [](Mesa& m) {
         // The child profile is combined with a control saved as off, and the outcome matches the
         // case above: the PIN button is gone and "Cambiar" stays.
         m.e.infantil = true;
         m.cfg.set("parental", false);
       },
       {"Cambiar"}},
      {"modo Equilibrado", "Mi Inicio", [](Mesa& m) { m.cfg.set("modo_inicio", "Equilibrado"); },
       {"Deportes", "Películas"}},
      {"modo por defecto", "Mi Inicio", [](Mesa&) {}, {"Equilibrado", "Películas"}},
      {"modo desconocido", "Mi Inicio", [](Mesa& m) { m.cfg.set("modo_inicio", "Otro"); },
       {"Deportes", "Equilibrado", "Películas"}},
      {"sin actualización", "Versión", [](Mesa&) {}, {}},
      {"con actualización", "Versión", [](Mesa& m) { m.e.version_nueva = "2.26.0"; }, {"Actualizar"}},
      {"enviar al TV no tiene botones", "Enviar al TV", [](Mesa&) {}, {}},
      {"sincronización: los botones que da", "Perfiles en todos mis equipos",
       [](Mesa& m) { m.e.botones_sync = {{"Sincronizar ahora", [] {}, false}, {"Apagar y borrar de la nube", [] {}, true}}; },
       {"Sincronizar ahora", "Apagar y borrar de la nube"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Mesa m;
    c.preparar(m);
    EXPECT_EQ(textos(m.fila(c.titulo)), c.botones);
  }
  // In a child profile the detail still says "activado": adult content is hidden there.
  Mesa nino;
  // Detail and buttons of this row can be driven apart: e.parental set to false turns the detail
  // to "desactivado" in the test before, while the stored "parental" key decides here about the
  // PIN button.
  nino.e.infantil = true;
  EXPECT_EQ(nino.fila("Control parental").detalle, "activado");
  // Unknown home mode: an empty detail.
  Mesa otro;
  otro.cfg.set("modo_inicio", "Otro");
  EXPECT_EQ(otro.fila("Mi Inicio").detalle, "");
}

// Presses every button of one table in row order, so the list of recorded names checks both the
// wiring and the order of the rows.
TEST(TablaAjustes, CadaBotonLlamaASuAccionYSoloCerrarSesionEsPeligroso) {
  Mesa m;
  // The stored value has no accent although the button reads "Películas". With this mode in use
  // the row offers the other two, which is why "modo:Deportes" and "modo:Equilibrado" are expected
  // below.
  m.cfg.set("modo_inicio", "Peliculas");
  // Without a newer version the "Versión" row has no button, and "actualizar" would never be
  // recorded.
  m.e.version_nueva = "2.26.0";
  std::vector<std::string> peligrosos;
  // The table is built once and lives until the loop ends, so the actions run on rows that do not
  // change under them.
  for (const auto& f : m.tabla())
    for (const auto& b : f.botones) {
      // Calling an empty std::function throws. Stopping here first names the row and the button
      // that lack an action.
      ASSERT_TRUE(b.cmd) << f.titulo << " / " << b.texto;
      b.cmd();
      if (b.peligro) peligrosos.push_back(b.texto);
    }
  EXPECT_EQ(peligrosos, std::vector<std::string>{"Cerrar sesión"});
  // "perfiles" is expected twice because two buttons run that action. Mesa leaves botones_sync
  // empty, so the synchronisation row adds nothing to the list.
  const std::vector<std::string> esperadas = {
      "info_cuenta", "perfiles", "recargar", "cambiar_cuenta", "cerrar_sesion", "elegir_tema", "alternar_anim",
      "modo:Deportes", "modo:Equilibrado", "alternar_sonidos", "mis_deportes", "recordatorios",
      "alternar_aviso_cerrado", "alternar_aviso_diario", "alternar_kuvo", "elegir_kuvo_deportes", "elegir_kuvo_cuando",
      "alternar_parental", "cambiar_pin", "perfiles", "borrar_historial", "alternar_agrupar", "alternar_sigues",
      "actualizar", "alternar_reportes", "acerca_de", "licencias", "privacidad"};
  EXPECT_EQ(m.hechas, esperadas);
}

// Only letters are folded: ñ becomes n and ü becomes u, while the opening question mark and the
// double space in "a  b" stay as they are.
TEST(TablaAjustes, NormalizaQuitandoAcentosYMayusculas) {
  const std::pair<const char*, const char*> casos[] = {
      {"Cámara", "camara"}, {"NIÑOS", "ninos"}, {"Pingüino", "pinguino"}, {"¿Sigues ahí?", "¿sigues ahi?"},
      {"a  b", "a  b"},     {"", ""},
  };
  for (const auto& [de, a] : casos) EXPECT_EQ(ajustes::norm(de), a) << de;
}

TEST(TablaAjustes, BuscarYElegirCategoria) {
  // A small table where each field can be told apart.
  auto f = [](std::string cat, std::string t, std::string d, std::string p) {
    // The arguments are category, title, detail and search words, in that order; the empty braces
    // leave the row without buttons, which the search does not need.
    return FilaAjuste{std::move(cat), std::move(t), std::move(d), std::move(p), {}};
  };
  // Rows 0 and 2 share a category with another row between them, so choosing it must give {0, 2}
  // and not a run of neighbours. "zorro" stands only in a detail, to show that details are left
  // out.
  const std::vector<FilaAjuste> tabla = {
      f("Mi cuenta", "Cámara lenta", "detalle zorro", "grabar video"),
      f("Apariencia", "Tema", "Grafito", "colores fondo"),
      f("Mi cuenta", "Otra", "", "tema oscuro"),
      f("Familia", "Niños", "", "infantil"),
  };
  using V = std::vector<std::size_t>;
  struct Caso {
    const char* texto;
    const char* cat;
    bool busqueda;
    V filas;
    const char* encabezado;
  };
  // A text of blanks counts as no search. Otherwise the chosen category is ignored: "camara" finds
  // row 0 from "Apariencia". The heading keeps the typed case and accents but loses the outer
  // blanks. Every word must match: "vid lent" hits row 0 through "video" and "lenta", while "tema
  // zorro" finds nothing although "tema" alone finds two rows.
  const Caso casos[] = {
      {"", "Mi cuenta", false, {0, 2}, "Mi cuenta"},
      {"   ", "Apariencia", false, {1}, "Apariencia"},
      {"camara", "Apariencia", true, {0}, "Resultados para «camara»"},
      {"  CÁMARA ", "Apariencia", true, {0}, "Resultados para «CÁMARA»"},
      // Words in any order, each possibly inside a longer word; title and words joined.
      {"vid lent", "Apariencia", true, {0}, "Resultados para «vid lent»"},
      // Table order across categories.
      {"tema", "Familia", true, {1, 2}, "Resultados para «tema»"},
      {"ninos", "Mi cuenta", true, {3}, "Resultados para «ninos»"},
      // The detail and the category are not searched.
      {"zorro", "Mi cuenta", true, {}, "No encontramos «zorro». Prueba con otra palabra."},
      {"familia", "Mi cuenta", true, {}, "No encontramos «familia». Prueba con otra palabra."},
      {"tema zorro", "Mi cuenta", true, {}, "No encontramos «tema zorro». Prueba con otra palabra."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // vista gives positions in the table it was handed, not rows, so they mean something only
    // together with that same table.
    const auto v = ajustes::vista(tabla, c.cat, c.texto);
    EXPECT_EQ(v.busqueda, c.busqueda);
    EXPECT_EQ(v.filas, c.filas);
    EXPECT_EQ(v.encabezado, c.encabezado);
  }
  // Within a category the detail stands alone. In search results, which mix categories, the second
  // form adds where the row belongs.
  EXPECT_EQ(ajustes::detalle_mostrado(tabla[1], false), "Grafito");
  EXPECT_EQ(ajustes::detalle_mostrado(tabla[1], true), "Grafito   ·   Apariencia");
}

TEST(TablaAjustes, BuscarEnLaTablaReal) {
  Mesa m;
  const auto t = m.tabla();
  auto titulos = [&](std::string_view q) {
    std::vector<std::string> r;
    // The positions are looked up in the same t that was searched; another call to tabla() would
    // build a separate table.
    for (auto i : ajustes::vista(t, "Mi cuenta", q).filas) r.push_back(t[i].titulo);
    return r;
  };
  // "tema" is found in two titles. The other two queries are not in the titles they find, and
  // details are not searched, so those rows match through their search words.
  EXPECT_EQ(titulos("tema"), (std::vector<std::string>{"Tema", "Animaciones del tema"}));
  EXPECT_EQ(titulos("niños"), std::vector<std::string>{"Control parental"});
  EXPECT_EQ(titulos("sincronizar"), std::vector<std::string>{"Perfiles en todos mis equipos"});
}

// A saved category counts only when it matches exactly: "familia" in lower case falls back to the
// first one, as does no value at all.
TEST(TablaAjustes, CategoriaInicialYTamano) {
  EXPECT_EQ(ajustes::categoria_inicial(std::nullopt), "Mi cuenta");
  EXPECT_EQ(ajustes::categoria_inicial("Familia"), "Familia");
  EXPECT_EQ(ajustes::categoria_inicial("familia"), "Mi cuenta");
  // Each side is the wanted size, cut to the available size less 40. Here 900 fits in 920, but 620
  // is cut to 560.
  EXPECT_EQ(ajustes::tamano(960, 600, 900, 620), (std::pair{900, 560}));
  EXPECT_EQ(ajustes::tamano(1920, 1040, 900, 620), (std::pair{900, 620}));
  EXPECT_EQ(ajustes::tamano(1920, 1040, 1350, 930), (std::pair{1350, 930}));
  // Both sides are cut: 800 − 40 = 760 and 500 − 40 = 460. No lower limit steps in at this size.
  EXPECT_EQ(ajustes::tamano(800, 500, 900, 620), (std::pair{760, 460}));
}

}  // namespace
