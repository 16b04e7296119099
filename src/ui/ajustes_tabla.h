// The settings table and its search, without a window.
//
// `filas` turns a snapshot of the program's state into the 28 rows of the "AJUSTES" window,
// always all of them and always in the same order: six categories of consecutive rows, a
// title, a detail line that tells the current state, extra search words that are never shown,
// and the row's buttons. The state only changes details and buttons, never which rows exist;
// a setting absent from the settings takes its default here.
//
// `vista` chooses what the window shows. With a search text that is blank after trimming it
// shows the rows of the chosen category, headed by the category. Otherwise it splits the
// normalised text into words and keeps, across all categories in table order, the rows whose
// normalised title plus search words hold every word as a substring; the detail line and the
// category are not searched. `norm` lower-cases, decomposes (NFD) and drops the combining
// marks, so "camara" finds "Cámara"; blanks and punctuation stay.
//
// Plain functions; the buttons' actions are the caller's and run only when the caller calls
// them. Any thread, though the window calls them on the UI thread.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {
class CfgPerfil;
}

namespace ajustes {

inline constexpr std::array<std::string_view, 6> CATEGORIAS = {
    "Mi cuenta", "Apariencia", "Deportes y avisos", "Familia", "Reproducción y equipos", "Ayuda y acerca de"};
inline constexpr std::size_t N_FILAS = 28;

struct BotonAjuste {
  std::string texto;
  std::function<void()> cmd;
  bool peligro = false;  // drawn in the error colour; its action asks before it acts
};

struct FilaAjuste {
  std::string categoria;
  std::string titulo;
  std::string detalle;
  std::string palabras;  // lower case, blank-separated, never shown
  std::vector<BotonAjuste> botones;
};

// What the rows read besides the settings, gathered at each rebuild.
struct Estado {
  const app::CfgPerfil* cfg = nullptr;  // required
  bool conectado = false;
  std::string usuario;
  std::string perfil;  // the current profile's display name
  bool infantil = false;
  bool parental = true;  // adult content hidden now (setting on, or a child profile)
  std::string sync_estado;
  std::vector<BotonAjuste> botones_sync;  // as profile sync offers them now
  std::string tema;                       // the theme in use
  std::optional<std::string> tema_pendiente;  // the one chosen that waits for playback to stop
  bool tema_espera_ventana = false;           // or for a window that waits for the user
  std::optional<std::string> version_nueva;  // a pending update's version
  bool revision_fallida = false;             // the last update check got no answer
  bool revisando = false;                    // an update check is waiting for its answer
  std::optional<std::string> revisada_a;     // "HH:MM" of the last check that got one
  std::string kuvo_deportes, kuvo_cuando;    // the mascot's two settings texts
};

// What the buttons do; each is called with no further argument but the home mode's.
struct Acciones {
  std::function<void()> info_cuenta, perfiles, recargar, cambiar_cuenta, cerrar_sesion;
  std::function<void()> elegir_tema, alternar_anim, alternar_sonidos;
  std::function<void(const std::string& modo)> cambiar_modo_inicio;
  std::function<void()> mis_deportes, recordatorios, alternar_aviso_cerrado, alternar_aviso_diario;
  std::function<void()> alternar_kuvo, elegir_kuvo_deportes, elegir_kuvo_cuando;
  std::function<void()> alternar_parental, cambiar_pin, borrar_historial;
  std::function<void()> alternar_agrupar, alternar_sigues;
  std::function<void()> actualizar, alternar_reportes, acerca_de, licencias, privacidad;
};

// Home modes: the stored value, its button and its description.
struct ModoInicio {
  std::string_view valor, boton, descripcion;
};
inline constexpr std::array<ModoInicio, 3> MODOS_INICIO = {{
    {"Deportes", "Deportes", "Deportes primero (como siempre)"},
    {"Equilibrado", "Equilibrado", "Equilibrado: algunos partidos y más películas"},
    {"Peliculas", "Películas", "Películas y series: sin marcadores"},
}};

std::vector<FilaAjuste> filas(const Estado& e, const Acciones& a);

std::string norm(std::string_view s);

struct Vista {
  bool busqueda = false;
  std::string encabezado;
  std::vector<std::size_t> filas;  // indexes into the table, in table order
};
Vista vista(const std::vector<FilaAjuste>& tabla, std::string_view categoria, std::string_view texto);

// The detail line as drawn: in the search view the row's category follows it.
std::string detalle_mostrado(const FilaAjuste& f, bool busqueda);

// The category a window opens on: `cat` when it is one, else the first.
std::string categoria_inicial(std::optional<std::string_view> cat);

// The window's size on a work area of ancho × alto: at most max_w × max_h (already scaled),
// leaving 40 px of the area free on each axis.
std::pair<int, int> tamano(int ancho_area, int alto_area, int max_w, int max_h);

}  // namespace ajustes
