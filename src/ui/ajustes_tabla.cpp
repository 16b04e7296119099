/*
 * Builds the settings rows from a snapshot and picks which of them a window lists. `filas` reads
 * stored settings through `cfg` and live facts from `Estado`, and copies the actions of `Acciones`
 * into the buttons without running them. `vista` then works only on the finished table and returns
 * indexes into it, so they hold just for the table they came from. `norm` is applied to both the
 * typed text and the row text, which is what lets the two be compared.
 */
#include "ui/ajustes_tabla.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "deportes/deportes.h"
#include "mascaras/temas.h"
#include "texto/unicode.h"

#include <algorithm>

namespace ajustes {

namespace {

using Json = app::CfgPerfil::Json;

// The stored value goes through `json_verdadero`, so it need not be a JSON boolean. `defecto` must
// agree with the default used wherever else the key is read, or the row would tell a different
// state.
std::string si_no(const app::CfgPerfil& cfg, std::string_view clave, bool defecto) {
  return app::json_verdadero(cfg.get(clave, defecto)) ? "sí" : "no";
}

// Joins the display names in stored order. Entries that are not strings or name no known sport are
// skipped before the comma is added, so they leave no stray separator. If nothing is left, or
// `pref` is not an array, the text is "Sin elegir".
std::string texto_deportes(const Json& pref) {
  std::string r;
  if (pref.is_array()) {
    for (const Json& k : pref) {
      if (!k.is_string()) continue;
      const deportes::Deporte* d = deportes::deporte(k.get<std::string>());
      if (!d) continue;
      if (!r.empty()) r += ", ";
      r += d->nombre;
    }
  }
  return r.empty() ? "Sin elegir" : r;
}

// A value that is not an array counts as 0. Only 1 takes the singular: "1 partido marcado", but "0
// partidos marcados".
std::string texto_recordatorios(const Json& l) {
  const std::size_t n = l.is_array() ? l.size() : 0;
  const char* s = n == 1 ? "" : "s";
  return std::to_string(n) + " partido" + s + " marcado" + s;
}

// The 3 covers a stored value that is not a number; an absent key already gets its default from
// the caller. Fractions are cut, so 2.5 reads as 2 hours and 0.5 becomes 0, shown as "Nunca".
std::string texto_sigues(const Json& v) {
  long long h = 3;
  if (v.is_number_integer() || v.is_number_unsigned()) h = v.get<long long>();
  else if (v.is_number_float()) h = static_cast<long long>(v.get<double>());
  if (h == 0) return "Nunca";
  return "Preguntar tras " + std::to_string(h) + " horas sin tocar el equipo";
}

// An id without a known theme, or whose theme has a blank name, is shown as the id itself, so the
// row always has something to name.
std::string nombre_tema(std::string_view id) {
  const temas::Tema* t = temas::buscar(id);
  return t && !t->nombre.empty() ? std::string(t->nombre) : std::string(id);
}

// An empty `cmd` is stored as it is, and calling an empty `std::function` throws, so whoever
// presses the button has to test it first.
BotonAjuste boton(std::string texto, std::function<void()> cmd, bool peligro = false) {
  return BotonAjuste{std::move(texto), std::move(cmd), peligro};
}

// Exact comparison: case and accents count, unlike in the search.
bool es_categoria(std::string_view c) { return std::find(CATEGORIAS.begin(), CATEGORIAS.end(), c) != CATEGORIAS.end(); }

}  // namespace

// `e.cfg` must point to a live object during the call; the returned rows own their texts and keep
// no reference to it.
std::vector<FilaAjuste> filas(const Estado& e, const Acciones& a) {
  const app::CfgPerfil& cfg = *e.cfg;
  std::vector<FilaAjuste> r;
  r.reserve(N_FILAS);
  // Takes the texts by value and moves them into the row. Each call appends, so the order of the
  // calls below is the order of the table, and a new row needs `N_FILAS` raised with it.
  auto fila = [&r](std::string_view cat, std::string titulo, std::string detalle, std::string palabras,
                   std::vector<BotonAjuste> botones = {}) {
    r.push_back(FilaAjuste{std::string(cat), std::move(titulo), std::move(detalle), std::move(palabras),
                           std::move(botones)});
  };
  // Read once because two rows depend on it: the profile sync row and the scope named by "Borrar
  // historial".
  const bool sync_on = app::json_verdadero(cfg.get("sync_on", false));

  // Mi cuenta
  fila(CATEGORIAS[0], "Mi cuenta", e.conectado ? e.usuario : "Sin conexión", "usuario vencimiento conexiones",
       {boton("Ver", a.info_cuenta)});
  fila(CATEGORIAS[0], "Perfiles", "Viendo: " + e.perfil, "perfil kuvo avatar familia",
       {boton("Abrir", a.perfiles)});
  // With sync on but no state text yet, the detail falls back to "sí · encendido". The buttons
  // come ready-made from the snapshot and may be none.
  fila(CATEGORIAS[0], "Perfiles en todos mis equipos",
       sync_on ? "sí · " + (e.sync_estado.empty() ? std::string("encendido") : e.sync_estado)
               : "no · favoritos, Mi lista, recientes y Seguir viendo iguales en el PC, el celular y la TV",
       "sincronizar perfiles equipos nube celular tv", e.botones_sync);
  fila(CATEGORIAS[0], "Actualizar listas", "Vuelve a pedir canales, películas y series a tu cuenta",
       "recargar refrescar canales nuevos", {boton("Actualizar", a.recargar)});
  fila(CATEGORIAS[0], "Cambiar de cuenta", "Entrar con otro usuario", "salir otra cuenta",
       {boton("Cambiar", a.cambiar_cuenta)});
  // The one button built here with `peligro` set.
  fila(CATEGORIAS[0], "Cerrar sesión", "Se borra la sesión guardada en este PC", "salir desconectar",
       {boton("Cerrar sesión", a.cerrar_sesion, true)});

  // Apariencia
  fila(CATEGORIAS[1], "Tema",
       e.tema_pendiente ? nombre_tema(e.tema) + " · elegido: " + nombre_tema(*e.tema_pendiente) +
                              (e.tema_espera_ventana ? ", se aplica al cerrar la ventana abierta"
                                                     : ", se aplica al detener la reproducción")
                        : nombre_tema(e.tema),
       "colores club equipo serie skin fondo estilo",
       {boton("Elegir…", a.elegir_tema)});
  fila(CATEGORIAS[1], "Animaciones del tema",
       si_no(cfg, "anim_tema", true) + " · partículas en el Inicio (lluvia, nieve, papel picado…)",
       "particulas animacion lento rendimiento", {boton("Cambiar", a.alternar_anim)});
  {
    // The mode in use becomes the detail line and the other modes become buttons. With "Deportes"
    // stored, the detail is "Deportes primero (como siempre)" and the buttons are "Equilibrado"
    // and "Películas". A value that matches no mode leaves the detail blank and offers all three.
    const Json m = cfg.get("modo_inicio", "Deportes");
    const std::string actual = m.is_string() ? m.get<std::string>() : std::string();
    const bool texto = m.is_string();
    std::string detalle;
    std::vector<BotonAjuste> bs;
    for (const ModoInicio& mi : MODOS_INICIO) {
      if (texto && actual == mi.valor) {
        detalle = mi.descripcion;
        continue;
      }
      // The closure owns copies of the action and of the mode, so the button still works after `a`
      // is gone. Wrapping makes `cmd` non-empty even when the action is empty, hence the check
      // inside.
      auto cambiar = a.cambiar_modo_inicio;
      bs.push_back(boton(std::string(mi.boton), [cambiar, v = std::string(mi.valor)] {
        if (cambiar) cambiar(v);
      }));
    }
    fila(CATEGORIAS[1], "Mi Inicio", detalle, "inicio portada deportes peliculas series marcadores", std::move(bs));
  }
  fila(CATEGORIAS[1], "Sonidos de navegación", si_no(cfg, "sonidos", true), "sonido audio clic toque",
       {boton("Cambiar", a.alternar_sonidos)});

  // Deportes y avisos
  fila(CATEGORIAS[2], "Mis deportes", texto_deportes(cfg.get("deportes_pref", Json::array())),
       "futbol tenis basquetbol preferidos orden", {boton("Elegir…", a.mis_deportes)});
  fila(CATEGORIAS[2], "Recordatorios de partidos", texto_recordatorios(cfg.get("recordatorios", Json::array())),
       "campana avisar alarma recordar notificacion", {boton("Ver", a.recordatorios)});
  fila(CATEGORIAS[2], "Avisarme aunque cierre Kuvo",
       si_no(cfg, "aviso_cerrado", true) + " · un aviso del kuvo con la app cerrada (sin dejarla corriendo)",
       "aviso cerrar cerrada tarea programada recordatorio notificacion segundo plano",
       {boton("Cambiar", a.alternar_aviso_cerrado)});
  fila(CATEGORIAS[2], "Aviso diario de tu equipo",
       si_no(cfg, "aviso_diario", false) + " · un aviso al día (8 a 21 h) si juega hoy",
       "aviso diario equipo hoy juega notificacion", {boton("Cambiar", a.alternar_aviso_diario)});
  fila(CATEGORIAS[2], "El kuvo con otros partidos", si_no(cfg, "kuvo", true) + " · mientras ves un partido",
       "kuvo marcadores mientras tanto goles", {boton("Cambiar", a.alternar_kuvo)});
  // This detail and the next one arrive already worded in the snapshot; no setting is read for
  // them here.
  fila(CATEGORIAS[2], "Deportes del kuvo", e.kuvo_deportes, "kuvo deportes futbol basquetbol tenis marcadores elegir",
       {boton("Elegir…", a.elegir_kuvo_deportes)});
  fila(CATEGORIAS[2], "Cuándo aparece el kuvo", e.kuvo_cuando,
       "kuvo cuando aparece momentos importantes resumen minutos mis equipos goles finales",
       {boton("Elegir…", a.elegir_kuvo_cuando)});

  // Familia
  {
    // The first button is offered in every state; the PIN button is added only with the stored
    // switch on and outside a child profile.
    std::vector<BotonAjuste> bs = {boton("Cambiar", a.alternar_parental)};
    // The PIN button follows the stored switch and the profile kind, not what is hidden now.
    if (app::json_verdadero(cfg.get("parental", true)) && !e.infantil)
      bs.push_back(boton(app::json_verdadero(cfg.get("pin_parental", "")) ? "Cambiar PIN…" : "Poner PIN…", a.cambiar_pin));
    // The detail tells the effective state, not the stored switch. A child profile can therefore
    // read "activado" while the switch is off, and has no PIN button either way.
    fila(CATEGORIAS[3], "Control parental", e.parental ? "activado" : "desactivado",
         "ninos niños adultos bloqueo infantil pin clave contraseña", std::move(bs));
  }
  // Shares its title and action with a row of the first category, so a title alone does not
  // identify a row.
  fila(CATEGORIAS[3], "Perfiles", "Cada perfil con sus listas, su tema y su kuvo", "perfil infantil familia",
       {boton("Abrir", a.perfiles)});
  fila(CATEGORIAS[3], "Borrar historial",
       "Lo que vio " + e.perfil + ": Seguir viendo y canales recientes" + (sync_on ? " · en todos tus equipos" : ""),
       "privacidad historial borrar vistos seguir viendo recientes", {boton("Borrar…", a.borrar_historial)});

  // Reproducción y equipos
  {
    // One value picks both the "sí" or "no" and the explanation after it, so they cannot disagree.
    const bool agrupar = app::json_verdadero(cfg.get("agrupar_senales", true));
    fila(CATEGORIAS[4], "Agrupar señales del mismo canal",
         std::string(agrupar ? "sí" : "no") + " · " +
             (agrupar ? "Mega FHD, HD… en una sola fila; abre la que elegiste"
                      : "cada señal suelta, como la manda tu cuenta"),
         "senales calidad agrupar sueltas fhd hd variantes", {boton("Cambiar", a.alternar_agrupar)});
  }
  // The default of 3 hours also appears in `texto_sigues`; change both together.
  fila(CATEGORIAS[4], "¿Sigues ahí?",
       texto_sigues(cfg.get("sigues_horas", 3)) + " · sin respuesta se detiene la reproducción",
       "inactividad dormir detener horas pregunta nadie mirando liberar conexion", {boton("Cambiar", a.alternar_sigues)});
  // Leaves out the button list, so the default empty one applies and the row only informs.
  fila(CATEGORIAS[4], "Enviar al TV", "Clic derecho sobre el video › Enviar al TV (mismo Wi-Fi y misma cuenta)",
       "televisor celular emparejar equipos");

  // Ayuda y acerca de
  {
    std::string detalle(app::VERSION_APP);
    std::vector<BotonAjuste> bs;
    // The order of the branches settles which fact wins when several are set: a known new version
    // beats a check in progress, which beats a failed check. Only the first branch adds a button.
    if (e.version_nueva) {
      detalle += " · hay una nueva: " + *e.version_nueva;
      bs.push_back(boton("Actualizar", a.actualizar));
    } else if (e.revisando) {
      // Nothing has answered yet: the row does not call it "al día" before it is known.
      detalle += " · revisando si hay una nueva…";
    } else if (e.revision_fallida) {
      // A check that never reached the back end finds nothing: the row does not call it "al día".
      detalle += " · no se pudo revisar si hay una nueva";
      // Keeps the last good answer visible beside the failure: with "14:30" the line ends in "(al
      // día a las 14:30)".
      if (e.revisada_a) detalle += " (al día a las " + *e.revisada_a + ")";
    } else if (e.revisada_a) {
      detalle += " · al día (revisado a las " + *e.revisada_a + ")";
    } else {
      detalle += " · al día";
    }
    fila(CATEGORIAS[5], "Versión", detalle, "version actualizar novedades", std::move(bs));
  }
  fila(CATEGORIAS[5], "Reportes de errores", "Enviarlos solos: " + si_no(cfg, "reportes_auto", false),
       "error fallo cierre reporte problema", {boton("Cambiar", a.alternar_reportes)});
  fila(CATEGORIAS[5], "Acerca de " + std::string(app::NOMBRE_APP), std::string(app::ESLOGAN), "acerca informacion",
       {boton("Ver", a.acerca_de)});
  fila(CATEGORIAS[5], "Licencias de terceros", "Bibliotecas y tipografías", "licencias legal creditos tipografias",
       {boton("Ver", a.licencias)});
  fila(CATEGORIAS[5], "Política de privacidad", "Qué datos usa la app", "privacidad datos",
       {boton("Ver", a.privacidad)});
  return r;
}

// The decomposition must come before the marks are dropped: "ñ" first splits into "n" and a tilde,
// and only then can the tilde go, so "niños" becomes "ninos".
std::string norm(std::string_view s) { return texto::sin_marcas(texto::nfd(texto::minusculas(s))); }

Vista vista(const std::vector<FilaAjuste>& tabla, std::string_view categoria, std::string_view texto) {
  Vista v;
  // The trimmed text is kept apart from its normalised form because the heading quotes it with the
  // user's own accents and capitals.
  const std::string tal_cual(texto::recortar(texto));
  const std::string q = norm(tal_cual);
  const auto palabras = texto::palabras(q);
  // Handled apart because `all_of` over no words is true, which would list the whole table as
  // search results.
  if (palabras.empty()) {
    v.encabezado = std::string(categoria);
    // The category must match exactly; an unknown one gives its heading over an empty list.
    for (std::size_t i = 0; i < tabla.size(); ++i)
      if (tabla[i].categoria == categoria) v.filas.push_back(i);
    return v;
  }
  v.busqueda = true;
  for (std::size_t i = 0; i < tabla.size(); ++i) {
    // The blank keeps the last title word from running into the first search word. Word order does
    // not matter: "sesion cerrar" finds "Cerrar sesión", whose text here is "cerrar sesion salir
    // desconectar".
    const std::string donde = norm(tabla[i].titulo + " " + tabla[i].palabras);
    if (std::all_of(palabras.begin(), palabras.end(),
                    [&](std::string_view p) { return donde.find(p) != std::string::npos; }))
      v.filas.push_back(i);
  }
  v.encabezado = v.filas.empty() ? "No encontramos «" + tal_cual + "». Prueba con otra palabra."
                                 : "Resultados para «" + tal_cual + "»";
  return v;
}

// Results mix categories, so the suffix tells where a row belongs. Searching "perfil" finds both
// rows titled "Perfiles", and only this tells "Mi cuenta" from "Familia" in their details.
std::string detalle_mostrado(const FilaAjuste& f, bool busqueda) {
  return busqueda ? f.detalle + "   ·   " + f.categoria : f.detalle;
}

// `cat` is tested before it is read, and the match is exact, so "familia" in lower case falls back
// to "Mi cuenta".
std::string categoria_inicial(std::optional<std::string_view> cat) {
  return std::string(cat && es_categoria(*cat) ? *cat : CATEGORIAS[0]);
}

// An area of 1000 × 700 with a maximum of 900 × 720 gives 900 × 660: the width keeps its maximum
// and the height is cut to 700 − 40. There is no lower bound, so the area has to exceed 40 px on
// both axes.
std::pair<int, int> tamano(int ancho_area, int alto_area, int max_w, int max_h) {
  return {std::min(max_w, ancho_area - 40), std::min(max_h, alto_area - 40)};
}

}  // namespace ajustes
