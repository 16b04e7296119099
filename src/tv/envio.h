// The rules of sending what the user watches to a TV or a home device, apart from the window
// that applies them:
//
// - Paired TVs live in the settings as a JSON array under "tvs", each object with its pairing
//   key protected in "clave_c" (never "clave"). Reading keeps, in stored order, the objects
//   with a non-empty text "id" whose "clave_c" unprotects to exactly 64 characters; anything
//   else in the array (other values, broken entries) is skipped. Saving protects every key
//   afresh and writes every other field in its own order.
// - The order of an item: a live channel opens by id, a film or an episode at a position, a
//   series opens its card; an id that is not a whole number makes no order.
// - The release of this PC's own stream around a send: a small state machine (`Suelta`).
// - The merge of a discovery: home devices at the address of a companion TV are dropped, one
//   per kind and address (the last seen in its first place), sorted by lower-cased name.
// - Container, MIME type and the user's sentences of a cast.
//
// Pure functions and a plain value type; any thread.
#pragma once

#include "app/tipo_item.h"
#include "tv/cast_casa.h"
#include "tv/enviar_tv.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class ItemCatalogo;

namespace envio {

using Registro = nlohmann::ordered_json;
// Protects a text for storage (throws on failure), or gives it back in clear ("" on failure).
using Proteger = std::function<std::string(std::string_view)>;

// --- Paired TVs ----------------------------------------------------------------------------

// The records of the stored value `tvs`, each a copy of its object with "clave" in clear.
std::vector<Registro> leer_tvs(const Registro& tvs, const Proteger& descifrar);
// The value to store for `lista`. Throws std::invalid_argument when a record has no text
// "clave", and whatever `cifrar` throws; nothing is returned half made.
Registro guardar_tvs(const std::vector<Registro>& lista, const Proteger& cifrar);
enviar_tv::TvEmparejado tv_de(const Registro& r);
Registro registro_de(const enviar_tv::TvEmparejado& tv);
// `lista` without the records of `id`, followed by `tv` when given.
std::vector<Registro> sin_tv(std::vector<Registro> lista, std::string_view id,
                             const std::optional<Registro>& tv = std::nullopt);
// `guardadas` with "ip" and "puerto" of the first answering TV of the same id; the second
// member says whether anything changed.
std::pair<std::vector<Registro>, bool> actualizar_direcciones(std::vector<Registro> guardadas,
                                                              const std::vector<enviar_tv::TvEncontrado>& vistas);

// --- Naming ---------------------------------------------------------------------------------

// "PC " + the computer's name (or "Linux", the system this program runs on, when it has none) cut to 20 characters, with the
// first letter of each run of letters upper case and the rest lower case.
std::string mi_nombre(std::string_view equipo);
// `nombre` with every "Kuvo · " taken out.
std::string sin_prefijo(std::string_view nombre);
// The status line's place of what was said of a send to the TV `id`: the sentence goes once
// that TV no longer plays it.
std::string lugar_envio(std::string_view id);

// --- Orders ----------------------------------------------------------------------------------

// The order of `it` for the companion TV app; `pos` is the film's or episode's position in ms
// and `etiqueta_vivo` the label of a live channel. None when the item cannot be sent (another
// kind, an episode without series, an id that is not a whole number).
std::optional<enviar_tv::Pedido> pedido_tv(const ItemCatalogo& it, int64_t pos, std::string_view etiqueta_vivo);

// --- Releasing this PC's stream -------------------------------------------------------------

// Whether the player must stop, around one send. `soltado` is true from a release that stopped
// the player until the send's outcome is handled.
class Suelta {
 public:
  // Before a send of kind `t`: true (release) when a live channel, film or episode goes out
  // while something plays.
  bool antes(TipoItem t, bool hay_actual, bool reproduciendo);
  // A failed send: true when the released item must be opened again (still the current one).
  bool retomar(bool sigue_actual);
  // A successful send: true when the player must stop.
  bool al_enviar(TipoItem t, bool hay_actual, bool reproduciendo);
  bool soltado() const { return soltado_; }

 private:
  bool soltado_ = false;
};

// --- Merging a discovery -------------------------------------------------------------------

std::vector<cast_casa::DispositivoCasa> fusionar(const std::vector<enviar_tv::TvEncontrado>& tvs,
                                                 const std::vector<cast_casa::DispositivoCasa>& cast,
                                                 const std::vector<cast_casa::DispositivoCasa>& dlna);

// --- Casting ---------------------------------------------------------------------------------

// The container a cast asks for: "ts" live, else `ext` lower-cased, "mp4" when empty.
std::string ext_casa(TipoItem t, std::string_view ext);
// MIME type of a container; "video/mp4" for any unknown one.
std::string mime(std::string_view ext);
// The answer of an HLS probe is a playlist.
bool es_lista_hls(std::string_view cuerpo);

std::string texto_dlna_rechazo(std::string_view nombre, std::optional<int> codigo_upnp);
std::string texto_sin_respuesta(std::string_view nombre);
std::string texto_carga_fallida(std::string_view nombre, std::string_view ext, std::string_view motivo);
std::string texto_sin_conexion(std::string_view nombre);
std::string texto_exito(std::string_view nombre, std::string_view titulo, bool puente);
inline constexpr std::string_view SENAL_NO_RESPONDE = "La señal no respondió. Prueba otro canal.";

}  // namespace envio
