// The rules of the second live channel in a corner box and of the multiview: the account's
// free connections for each (counted differently on purpose: the box keeps the program's own
// streams running, the multiview stops them first), the refusal texts, the box's corner and
// size, and the multiview's cells. No window here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pip_reglas {

using Json = nlohmann::ordered_json;

// A whole number as the account answer gives it: an integer, a real cut to its whole part, a
// text of a whole decimal number (blanks around and a sign allowed), true as 1; none else.
// Values past 2^40 either way are held there.
std::optional<int64_t> entero(const Json& v);
// A value the account answer leaves out or gives as null, false, "", 0 or an empty list.
bool vacio(const Json& v);

// The program's own open streams: the current item, the box, a cast through the local bridge.
int propias(bool actual, bool recuadro, bool puente);

// Free connections for the box: max_connections (absent or empty: 1; unreadable: 0 at once)
// minus the larger of the program's own streams and active_cons (unreadable: 0). May be
// negative.
int64_t conexiones_libres(const Json& ui_info, int propias);
// The box's refusal: the stored max_connections written as it is, then "conexión" for "1"
// and "conexiones" for anything else.
inline constexpr std::string_view TITULO_SIN_CONEXION = "Dos canales a la vez";
std::string texto_sin_conexion(const Json& ui_info);

// The multiview's maximum from the stored data: absent, empty or unreadable counts 1.
int64_t maximo_multivista(const Json& ui_info);
// The cells: 2 to 4, following the maximum, not the free count.
int celdas(int64_t maximo);
struct Libres {
  int64_t mx = 0, uso = 0, libres = 0;
};
// After the re-read: the program's own streams count as free (they are stopped before the
// cells open), and a server count below them counts as no use by other devices.
Libres libres_multivista(const Json& ui_info, int64_t maximo, int propias);
inline constexpr std::string_view TITULO_MULTI = "Varios canales a la vez";
std::string texto_una_conexion();
std::string texto_pocas_libres(const Libres& l);
std::string texto_relleno(int64_t maximo);

// The provider still counts the account as full: a maximum above 0 reached by the count in
// use. Unreadable values count as not full, so a wait goes straight on.
bool cuenta_llena(const Json& ui_info);

// The box's corner after an arrow ("izq", "der", "arr", "aba"); any other word changes nothing.
std::string esquina_flecha(std::string_view pos, std::string_view t);
// The arrow keysym's direction word; "" for a key that is no arrow.
std::string_view direccion(std::string_view k);
// The corner of the quarter where a dropped box's centre lies; a centre on a middle line goes
// to the top or to the left.
std::string esquina_de_centro(double cx, double cy, double ancho, double alto);
// A stored corner, "se" when it is none of the four.
std::string esquina_guardada(const Json& v);
// Where the box of a corner stands in the video column.
struct Esquina {
  std::string_view esquina;
  double rel_x, rel_y;  // anchor point as fractions of the column
  int dx, dy;           // screen pixels toward the inside, not scaled
  std::string_view ancla;
};
// The place of `pos`; any other word gets the "se" corner's.
const Esquina& esquina(std::string_view pos);

inline constexpr double TAM_DEFECTO = 0.32, TAM_MIN = 0.2, TAM_MAX = 0.5;
inline constexpr double PASO_RUEDA = 0.04, PASO_TECLA = 0.06;
// The stored size as a number (a text holding a number too); the default when it is none.
double tam_guardado(const Json& v);
// The size the box is shown at: the stored one clamped.
double tam_mostrado(const Json& v);
// After n wheel steps: clamped, then rounded to 2 decimals.
double tam_rueda(const Json& v, long n);
// After a size key (+1 or -1): capped on its own side only, rounded to 2 decimals.
double tam_tecla(const Json& v, int signo);

// The cell heard after cell i lost its channel: the same one unless it was i, then the lowest
// cell that still has a channel, else 0.
int audio_tras_quitar(const std::vector<bool>& con_canal, int audio, int i);
// The rows of a cell's option panel.
enum class FilaCelda { elegir, cambiar, grande, quitar, separador, salir };
std::vector<FilaCelda> filas_celda(bool con_canal, int con_canal_total);

}  // namespace pip_reglas
