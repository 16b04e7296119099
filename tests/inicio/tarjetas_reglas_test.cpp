// The home cards' rules: what a match shows, channel and cover card texts, ratings, the
// reminder key, what a click does, the hero's buttons and a row's keep-or-rebuild decision.
#include "inicio/tarjetas_reglas.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using inicio::EntradaPartido;
using relevancia::Estado;
using relevancia::Fase;

// `t.canales` points at items that `canales` owns. Each item sits in its own heap allocation, so
// moving a Partido or growing the vector leaves those pointers valid. The unique_ptr members also
// make the struct move-only.
struct Partido {
  EntradaPartido t;
  std::vector<std::unique_ptr<ItemCatalogo>> canales;  // kept alive for t.canales
};

// A match; `marcador` null: no scoreboard event.
Partido partido(std::string evento, std::string hora, Estado estado, Fase fase = Fase::ninguna,
                const char* marcador = nullptr, std::string texto = {}, bool cara_a_cara = true) {
  Partido p;
  p.t.e.evento = std::move(evento);
  p.t.e.hora = std::move(hora);
  p.t.e.deporte = "futbol";
  p.t.e.competencia = "Primera División";
  p.t.info.estado = estado;
  p.t.info.fase = fase;
  // Only a null pointer means that there is no event. In that case `texto` and `cara_a_cara` are
  // ignored, so a case that needs either of them must pass a marcador, even a blank one.
  if (marcador) {
    deportes::RegistroMarcador m;
    m.marcador = marcador;
    m.texto = std::move(texto);
    m.cara_a_cara = cara_a_cara;
    p.t.m = m;
  }
  return p;
}

// The same match with the scoreboard's own start time.
Partido con_hora(Partido p, std::string hora) {
  // Writes through the scoreboard event, so the match must have been built with a non-null
  // marcador.
  p.t.m->hora = std::move(hora);
  return p;
}

void canales(Partido& p, const std::vector<std::string>& nombres) {
  for (const auto& n : nombres) {
    auto c = std::make_unique<ItemCatalogo>();
    c->poner_tipo(TipoItem::vivo);
    c->poner_nombre(n);
    // The raw pointer has to be stored before the move below, since a moved-from unique_ptr holds
    // null.
    p.t.canales.push_back(c.get());
    p.canales.push_back(std::move(c));
  }
}

TEST(VistaPartido, InsigniaSubtituloYCentro) {
  // One match and the card texts expected from it: `sub` is the line under the title, `mid` the
  // text between the two sides, and `cara` tells whether the match is shown as one side against
  // another.
  struct Caso {
    const char* nombre;
    Partido p;
    std::string badge, badge_bg, badge_fg, sub, mid;
    bool cara;
  };
  // The badge is chosen in order: in play or over, then the phase, then the start time, then
  // "--:--". The subtitle puts the score before the phase, and the phase before the scoreboard's
  // text: "in sobre fase" reads "1 - 0 · Por comenzar", not "Entretiempo". With neither phase nor
  // text it falls back to "En juego" or "Finalizado". A score too long for the centre, such as
  // "6-4 3-6 7", is still shown whole in the subtitle.
  Caso casos[] = {
      // A score the scoreboard carries before the start stays hidden.
      {"pre 0-0", partido("Colo-Colo vs. Everton", "21:00", Estado::pre, Fase::ninguna, "0 - 0"), "21:00", "bg3",
       "blanco", "Hoy 21:00", "VS", true},
      {"pre por comenzar", partido("A vs. B", "20:00", Estado::pre, Fase::por_comenzar, "0 - 0", "Hoy 20:00"),
       "POR COMENZAR", "bg3", "blanco", "Por comenzar", "VS", true},
      {"pre demorado", partido("A vs. B", "20:00", Estado::pre, Fase::demorado), "DEMORADO", "bg3", "blanco", "Demorado",
       "VS", true},
      // In play and over win the badge over a phase; the phase still names the state.
      {"in sobre fase", partido("A vs. B", "20:00", Estado::in, Fase::por_comenzar, "1 - 0", "Entretiempo"),
       "●  EN VIVO", "rojo", "sobre", "1 - 0 · Por comenzar", "1 - 0", true},
      {"post sobre fase", partido("A vs. B", "20:00", Estado::post, Fase::demorado, "2 - 2", "Final"), "FINAL", "bg3",
       "t2", "2 - 2 · Demorado", "2 - 2", true},
      {"in sin texto", partido("A vs. B", "20:00", Estado::in, Fase::ninguna, "2 – 1"), "●  EN VIVO", "rojo", "sobre",
       "2 – 1 · En juego", "2 – 1", true},
      {"in sin marcador", partido("A vs. B", "20:00", Estado::in), "●  EN VIVO", "rojo", "sobre", "En juego", "VS", true},
      {"post sin texto", partido("A vs. B", "", Estado::post, Fase::ninguna, ""), "FINAL", "bg3", "t2", "Finalizado",
       "VS", true},
      {"sin nada", partido("A vs. B", "", Estado::pre), "--:--", "bg3", "blanco", "", "VS", true},
      // The scoreboard's start, which its status line tells, is the card's one time.
      {"pre con hora del marcador",
       con_hora(partido("A vs. B", "21:42", Estado::pre, Fase::ninguna, "", "Hoy 21:47"), "21:47"), "21:47", "bg3", "blanco", "Hoy 21:47", "VS", true},
      {"pre sin texto del marcador", con_hora(partido("A vs. B", "21:42", Estado::pre, Fase::ninguna, ""), "21:47"),
       "21:47", "bg3", "blanco", "Hoy 21:47", "VS", true},
      // The centre holds a score of 8 characters at most.
      {"8 caracteres", partido("A vs. B", "", Estado::in, Fase::ninguna, "10 - 100", "x"), "●  EN VIVO", "rojo", "sobre",
       "10 - 100 · x", "10 - 100", true},
      {"9 caracteres", partido("A vs. B", "", Estado::in, Fase::ninguna, "6-4 3-6 7", "x"), "●  EN VIVO", "rojo", "sobre",
       "6-4 3-6 7 · x", "VS", true},
      // No two sides: no crests and no score in the centre.
      {"sin lados", partido("Fórmula 1: GP de Chile", "", Estado::in, Fase::ninguna, "1", "Vuelta 3"), "●  EN VIVO", "rojo",
       "sobre", "1 · Vuelta 3", "VS", false},
      {"no cara a cara", partido("A vs. B", "", Estado::in, Fase::ninguna, "3", "x", false), "●  EN VIVO", "rojo", "sobre",
       "3 · x", "VS", false},
  };
  for (const auto& c : casos) {
    // No crest directory is passed, so these cases depend on the match data alone.
    const auto v = inicio::vista(c.p.t);
    EXPECT_EQ(v.badge, c.badge) << c.nombre;
    EXPECT_EQ(v.badge_bg, c.badge_bg) << c.nombre;
    EXPECT_EQ(v.badge_fg, c.badge_fg) << c.nombre;
    EXPECT_EQ(v.sub, c.sub) << c.nombre;
    EXPECT_EQ(v.mid, c.mid) << c.nombre;
    EXPECT_EQ(v.cara, c.cara) << c.nombre;
  }
}

TEST(VistaPartido, LineasDeCanales) {
  // `can_hero` names channels for the hero and `can` only counts them for the card, so the two
  // texts can differ in what they cover.
  struct Caso {
    std::vector<std::string> nombres;
    std::string can_hero, can;
  };
  // The cut to three comes before repeated names are merged: A, A, B, C, D is first cut to A, A, B
  // and then reads "A / B", so C is not moved up. Channel names lose their prefix up to the bar,
  // and one that spells out the event itself is replaced by "Señal del partido".
  const Caso casos[] = {
      {{}, "Sin señal en tu cuenta · mira la Guía", "Sin señal en tu cuenta"},
      {{"ESPN"}, "Ver en: ESPN", "1 canal"},
      // Only the first three are named, each name once; every channel is counted.
      {{"A", "A", "B", "C", "D"}, "Ver en: A / B", "5 canales"},
      {{"CL| TNT Sports HD", "DEP| ESPN 2 - Chile ESPN 2"}, "Ver en: TNT Sports HD / Chile ESPN 2", "2 canales"},
      {{"20:00 ◘ Colo-Colo vs. Everton ◘ Primera"}, "Ver en: Señal del partido", "1 canal"},
  };
  for (const auto& c : casos) {
    auto p = partido("A vs. B", "21:00", Estado::pre);
    canales(p, c.nombres);
    const auto v = inicio::vista(p.t);
    EXPECT_EQ(v.can_hero, c.can_hero) << c.nombres.size();
    EXPECT_EQ(v.can, c.can) << c.nombres.size();
  }
}

TEST(VistaPartido, LadosEscudosYEmoji) {
  // The directory answers the side and its rival; the scoreboard's own crest comes first.
  std::vector<std::pair<std::string, std::string>> pedidos;
  // Captures `pedidos` by reference and knows one team only. Any other name gets an empty string,
  // which stands for no crest.
  const inicio::BuscarEscudo buscar = [&](std::string_view n, std::string_view r) {
    pedidos.emplace_back(n, r);
    return n == "Everton" ? std::string("https://escudos/everton.png") : std::string();
  };
  auto p = partido("Colo-Colo vs. Everton (Fecha 3)", "21:00", Estado::in, Fase::ninguna, "1 - 0", "45'");
  p.t.m->logo_local = "https://marcador/colo.png";
  // The scoreboard's spelling replaces the title's "Colo-Colo". The visiting side has no
  // scoreboard name here, so it comes from the title, without the "(Fecha 3)" that follows it.
  p.t.m->nombre_local = "Colo Colo";
  auto v = inicio::vista(p.t, buscar);
  EXPECT_EQ(v.nom1, "Colo Colo");
  EXPECT_EQ(v.nom2, "Everton");
  EXPECT_EQ(v.logo1, "https://marcador/colo.png");
  EXPECT_EQ(v.logo2, "https://escudos/everton.png");
  // Exactly one lookup: the home side already has its crest from the scoreboard and is not asked
  // for. The rival is passed as the displayed "Colo Colo", not as the title spells it.
  EXPECT_EQ(pedidos, (std::vector<std::pair<std::string, std::string>>{{"Everton", "Colo Colo"}}));
  EXPECT_EQ(v.liga_logo, "");

  // Without a scoreboard both sides come from the title; without a directory, no crests.
  p = partido("Colo-Colo vs. Everton", "21:00", Estado::pre);
  v = inicio::vista(p.t);
  EXPECT_EQ(v.nom1, "Colo-Colo");
  EXPECT_EQ(v.logo1, "");
  EXPECT_EQ(v.logo2, "");

  struct Caso {
    const char* deporte;
    const char* emoji;
  };
  // A sport without an emoji of its own, such as "curling", falls back to the medal.
  const Caso emojis[] = {{"motor", "🏁"}, {"futbol", "⚽"}, {"tenis", "🎾"}, {"", "🏅"}, {"curling", "🏅"}};
  for (const auto& c : emojis) {
    // Only the sport changes between cases; the match is the one left from the check above.
    p.t.e.deporte = c.deporte;
    EXPECT_EQ(inicio::vista(p.t).emoji, c.emoji) << c.deporte;
  }
}

TEST(TarjetasLocales, NombreInicialYValoracion) {
  struct Nombre {
    const char* t;
    const char* n;
    const char* esperado;
  };
  // Names are tidied for live channels only: the same "CL|" prefix is dropped from a "live" name
  // and kept in a "vod" one. A live name made of parts split by ◘ shows its second part, which
  // here is the match.
  const Nombre nombres[] = {
      {"live", "20:00 ◘ Colo-Colo vs. Everton ◘ Primera", "Colo-Colo vs. Everton"},
      {"live", " ◘ Solo uno ◘ ", "◘ Solo uno ◘"},  // one part left: the short name
      {"live", "CL| TNT Sports HD", "TNT Sports HD"},
      {"vod", "CL| Matrix (1999)", "CL| Matrix (1999)"},
      {"series", "", ""},
  };
  for (const auto& c : nombres) EXPECT_EQ(inicio::nombre_tarjeta(tipo_de_texto(c.t), c.n), c.esperado) << c.n;
  EXPECT_EQ(inicio::inicial_canal(""), "?");
  // The letter takes two bytes in UTF-8, so the initial must be cut and uppercased as a whole
  // character; the first byte alone would be invalid text.
  EXPECT_EQ(inicio::inicial_canal("ñublense"), "Ñ");

  struct Rating {
    const char* texto;
    std::optional<std::string> esperado;
  };
  // Ratings are shown with one decimal. 6.25 is exact in binary, so it is a true tie and goes to
  // the even digit, 6.2, while 8.46 rounds up to 8.5. Zero, negative values and "nan" give no
  // rating, and "8,5" is refused whole rather than read as 8.
  const Rating textos[] = {{"8.46", "★ 8.5"}, {" 7 ", "★ 7.0"}, {"+6.25", "★ 6.2"}, {"0", std::nullopt},
                           {"-3", std::nullopt}, {"", std::nullopt}, {"ocho", std::nullopt}, {"8,5", std::nullopt},
                           {"nan", std::nullopt}};
  for (const auto& c : textos) EXPECT_EQ(inicio::texto_rating(std::string_view(c.texto)), c.esperado) << c.texto;
  // The overload that takes a number follows the same rounding and the same rule that zero means
  // no rating.
  EXPECT_EQ(inicio::texto_rating(8.46), "★ 8.5");
  EXPECT_EQ(inicio::texto_rating(0.0), std::nullopt);
}

TEST(TarjetaPartido, LineaDeEstadoYRecordatorio) {
  // The separator between status and channels has two spaces on each side, unlike the single ones
  // already inside the subtitle. When the last argument is true, the channel text is replaced by
  // the short "sin señal", which stands alone if there is no status.
  EXPECT_EQ(inicio::linea_estado("2 – 1 · Entretiempo", "4 canales", false), "2 – 1 · Entretiempo  ·  4 canales");
  EXPECT_EQ(inicio::linea_estado("En juego", "Sin señal en tu cuenta", true), "En juego  ·  sin señal");
  EXPECT_EQ(inicio::linea_estado("", "Sin señal en tu cuenta", true), "sin señal");
  EXPECT_EQ(inicio::linea_estado("", "", false), "");

  const deportes::Fecha hoy{std::chrono::year{2026} / 12 / 18};
  using E = relevancia::Estado;
  // `clave` is the expected reminder key, or nullopt where no reminder applies.
  struct Caso {
    E estado;
    const char* hora;
    std::optional<std::string> clave;
  };
  // At 20:00 a reminder applies to a match that has not started and starts later.
  const Caso casos[] = {{E::pre, "20:31", "2026-12-18|20:31|A vs. B"},
                        {E::ninguno, "20:01", "2026-12-18|20:01|A vs. B"},
                        {E::pre, "20:00", std::nullopt},
                        {E::pre, "19:50", std::nullopt},
                        {E::pre, "", std::nullopt},
                        {E::pre, "xx:yy", std::nullopt},
                        {E::in, "21:00", std::nullopt},
                        {E::post, "21:00", std::nullopt}};
  // The current time is passed in minutes since midnight, 20 * 60 = 1200. "20:01" is 1201 and gets
  // a key, while "20:00" is equal and does not, so the start must be strictly later. The key joins
  // date, time and title with bars, so the same match on another day has a different one. A time
  // that cannot be read gives no key.
  for (const auto& c : casos)
    EXPECT_EQ(inicio::clave_recordatorio(c.estado, c.hora, "A vs. B", hoy, 20 * 60), c.clave)
        << relevancia::nombre(c.estado) << c.hora;
}

TEST(TarjetaClic, AccionPorTarjetaEstadoYHora) {
  using A = inicio::AccionTarjeta;
  using T = inicio::TipoTarjeta;
  using E = relevancia::Estado;
  // `t` is the content type as text; match cards leave it blank, as their action depends on state
  // and time instead.
  struct Caso {
    T tipo;
    const char* t;
    E estado;
    const char* hora;
    A accion;
  };
  // At 20:00 Chile time.
  const Caso casos[] = {
      {T::partido, "", E::pre, "20:31", A::guia},        {T::partido, "", E::pre, "20:30", A::ver_partido},
      {T::partido, "", E::pre, "19:50", A::ver_partido}, {T::partido, "", E::pre, "", A::ver_partido},
      {T::partido, "", E::in, "23:00", A::ver_partido},  {T::partido, "", E::post, "23:00", A::ver_partido},
      {T::poster, "series", E::ninguno, "", A::serie},   {T::canal, "series", E::ninguno, "", A::serie},
      {T::poster, "vod", E::ninguno, "", A::pelicula},   {T::canal, "live", E::ninguno, "", A::reciente},
      {T::canal, "ep", E::ninguno, "", A::reciente},
  };
  // The limit is 30 minutes: at 1200, a start at "20:31" is 31 away and opens the guide, while
  // "20:30" is exactly 30 and opens the match. Once a match is in play or over its time no longer
  // counts, so "23:00" opens it too. For posters and channels the content type decides, not the
  // card: a series opens as a series from either.
  for (const auto& c : casos) {
    relevancia::EventoDeportivo ev;
    ev.hora = c.hora;
    EXPECT_EQ(inicio::accion_click(c.tipo, tipo_de_texto(c.t), c.estado, ev, 20 * 60), c.accion)
        << static_cast<int>(c.tipo) << c.t << relevancia::nombre(c.estado) << c.hora;
  }
}

TEST(HeroBotones, BotonesVivosYTextosDelRecordatorio) {
  using V = std::vector<inicio::BotonHero>;
  using B = inicio::BotonHero;
  // The flags say whether a start lies ahead and whether it is far away. The reminder button
  // appears only for a start that is near, because for a far one the first button already acts as
  // the reminder.
  EXPECT_EQ(inicio::hero_btns(inicio::EstadoHero::partido, false, false), (V{B::ver, B::mas}));
  EXPECT_EQ(inicio::hero_btns(inicio::EstadoHero::partido, true, false), (V{B::ver, B::mas, B::recordar}));
  EXPECT_EQ(inicio::hero_btns(inicio::EstadoHero::partido, true, true), (V{B::ver, B::mas}));
  // Without a match only the "mas" button is left, and while loading there is none, whatever the
  // flags say.
  EXPECT_EQ(inicio::hero_btns(inicio::EstadoHero::sin_partido, true, false), (V{B::mas}));
  EXPECT_EQ(inicio::hero_btns(inicio::EstadoHero::cargando, true, false), V{});

  // `hay` means that a start lies ahead, `activo` that its reminder is set, and `lejos` that it is
  // more than 30 minutes away. The look lists the first button's text, the third button's text and
  // colour, and whether the third is shown.
  struct Caso {
    bool hay, activo, lejos;
    inicio::EstadoHero estado;
    inicio::LookHero look;
  };
  // An active reminder changes the text to "Te aviso" and the colour to "rojo_h", wherever the
  // reminder sits. The last case has a near start but no match state, so the third button stays
  // hidden, in agreement with hero_btns.
  const Caso casos[] = {
      // In play, or no start ahead: the first button's own text, no third button.
      {false, false, false, inicio::EstadoHero::partido, {"Ver en la Guía", "🔔  Recordarme", "blanco", false}},
      // Within 30 minutes: the third button offers the reminder.
      {true, false, false, inicio::EstadoHero::partido, {"Ver en la Guía", "🔔  Recordarme", "blanco", true}},
      {true, true, false, inicio::EstadoHero::partido, {"Ver en la Guía", "🔔  Te aviso", "rojo_h", true}},
      // Further away: the first button is the reminder.
      {true, false, true, inicio::EstadoHero::partido, {"🔔  Recordarme", "🔔  Recordarme", "blanco", false}},
      {true, true, true, inicio::EstadoHero::partido, {"🔔  Te aviso", "🔔  Te aviso", "rojo_h", false}},
      {true, true, false, inicio::EstadoHero::sin_partido, {"Ver en la Guía", "🔔  Te aviso", "rojo_h", false}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(inicio::look_hero(c.hay, c.activo, c.lejos, "Ver en la Guía", c.estado), c.look)
        << c.hay << c.activo << c.lejos << static_cast<int>(c.estado);
}

TEST(Filas, MantenerOReconstruir) {
  using V = std::vector<std::string>;
  // `n` is the number of new items. `visible_vacio` asks for the row to stay when empty, and
  // `tiene_vacio` says whether it has a notice to show then; an empty row is visible only if both
  // hold.
  struct Caso {
    const char* nombre;
    inicio::TipoTarjeta tipo;
    std::size_t n;
    bool visible_vacio, tiene_vacio;
    bool visible;  // the row's visibility now
    V actuales;    // its cards' keys now
    V claves;      // the new items' keys
    bool mantener;
  };
  // A match row with items ends in an extra "__todos__" card, so keys a and b must find a, b and
  // "__todos__" in place. The same two without it force a rebuild, whereas a poster row has no
  // such card and is kept. Order counts as well: b, a is not a, b.
  const Caso casos[] = {
      {"mismas claves", inicio::TipoTarjeta::partido, 2, false, true, true, {"a", "b", "__todos__"}, {"a", "b"}, true},
      {"otro orden", inicio::TipoTarjeta::partido, 2, false, true, true, {"a", "b", "__todos__"}, {"b", "a"}, false},
      {"una más", inicio::TipoTarjeta::partido, 3, false, true, true, {"a", "b", "__todos__"}, {"a", "b", "c"}, false},
      {"sin ver todos", inicio::TipoTarjeta::partido, 2, false, true, true, {"a", "b"}, {"a", "b"}, false},
      {"póster sin ver todos", inicio::TipoTarjeta::poster, 2, false, false, true, {"a", "b"}, {"a", "b"}, true},
      // Only the visibility changes: an empty live row leaving the sports mode.
      {"solo visibilidad", inicio::TipoTarjeta::partido, 0, false, true, true, {}, {}, false},
      {"vacía visible", inicio::TipoTarjeta::partido, 0, true, true, true, {}, {}, true},
      {"nunca llena", inicio::TipoTarjeta::poster, 0, false, false, false, {}, {}, true},
      // A row without an empty notice never stays visible empty.
      {"vacía sin aviso", inicio::TipoTarjeta::poster, 0, true, false, false, {}, {}, true},
  };
  for (const auto& c : casos) {
    const auto q = inicio::fila_deseada(c.tipo, c.n, c.visible_vacio, c.tiene_vacio);
    EXPECT_EQ(q.extra, c.tipo == inicio::TipoTarjeta::partido && c.n > 0) << c.nombre;
    // Keeping the row needs both the visibility and the keys to agree. In "solo visibilidad" the
    // key lists are equal, but the row is visible and should be hidden, so it is not kept.
    EXPECT_EQ(inicio::mantener_fila(c.visible, q.visible, c.actuales, c.claves, q.extra), c.mantener) << c.nombre;
  }
}

TEST(Filas, DeslizTrasReconstruirYCajaDelPuntero) {
  // A layout 1000 wide with margins 44: 912 pixels of row.
  EXPECT_EQ(inicio::meta_fila(1000, 44, 600), 0.0);
  // The furthest offset is the visible width minus the content: 912 - 1500 = -588. Content of 600
  // fits within 912, so that row does not scroll and its limit is 0.
  EXPECT_EQ(inicio::meta_fila(1000, 44, 1500), -588.0);
  struct Caso {
    double off, meta, esperado;
  };
  // After a rebuild the old offset is kept if it still lies between the limit and 0. With a limit
  // of -588, -300 stays and -700 is pulled back to -588. A limit of 0, or a positive one such as
  // 5, sends the row back to its start.
  const Caso casos[] = {{-300, -588, -300}, {-700, -588, -588}, {-300, 0, 0}, {0, -588, 0}, {-300, 5, 0}};
  for (const auto& c : casos) EXPECT_EQ(inicio::desliz_tras_reconstruir(c.off, c.meta), c.esperado) << c.off;

  struct Punto {
    double x, y;
    bool dentro;
  };
  // The box (100, 50)-(200, 150): a leave counts only 2 pixels inside every edge or more.
  const Punto puntos[] = {{150, 100, true}, {102.5, 100, true}, {102, 100, false}, {198, 100, false},
                          {150, 52, false}, {150, 147.9, true}, {99, 100, false},  {250, 100, false}};
  for (const auto& p : puntos) EXPECT_EQ(inicio::dentro_caja(p.x, p.y, 100, 50, 200, 150), p.dentro) << p.x << "," << p.y;
}

}  // namespace
