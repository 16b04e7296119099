// The one way to the account's Xtream server: a GET of "/player_api.php" with the account and
// the request's parameters. The user agent that worked last goes first; a 401, 403 or 406
// moves on to the next one, unless its body is the panel's account answer refusing the user
// ({"user_info":{"auth":0}}), which ends the request as a refused sign-in at once. Answers are bounded in size before they are read, and every
// answer the client refuses becomes an app::ApiError whose text is the user's sentence.
// Network failures pass through as red::ErrorRed. Any thread, never the UI thread.
#pragma once

#include "app/compartido.h"
#include "app/json_valor.h"
#include "red/cabeceras.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace red {
class Cliente;
struct Peticion;
}

namespace xtream {

inline constexpr std::string_view SIN_DATOS = "El servidor no devolvió datos válidos.";

// The actions that fetch a catalogue section: its categories first, then its items.
struct Acciones {
  std::string_view seccion, categorias, items;
};
inline constexpr std::array<Acciones, 3> ACCIONES = {{
    {"live", "get_live_categories", "get_live_streams"},
    {"vod", "get_vod_categories", "get_vod_streams"},
    {"series", "get_series_categories", "get_series"},
}};
// The actions of `seccion` ("live", "vod" or "series"); null for any other.
constexpr const Acciones* acciones_de(std::string_view seccion) {
  for (const auto& a : ACCIONES)
    if (a.seccion == seccion) return &a;
  return nullptr;
}

// The sentence for an answer that is neither 200 nor a refused agent.
std::string frase_estado(int estado);
// The sentence when every agent was refused; `estado` is the last refusal.
std::string frase_rechazo(int estado);
// 401, 403 and 406: the server may take another agent.
bool rechaza_agente(int estado);

// The agents in the order they are tried: `ultimo` (the one that worked last) first, then the
// rest of UAS in their order. An `ultimo` that is not one of UAS is tried first all the same.
std::vector<std::string> orden_agentes(std::string_view ultimo);

// The account a request speaks for. The password travels only inside requests.
struct Cuenta {
  std::string base;  // "http(s)://host[:port][/path]", without a final "/"
  std::string user;
  std::string pwd;
};

// `base` followed by "/player_api.php".
std::string url_api(std::string_view base);
// A stream address: `base`, the path segment ("live", "movie", "series"), user and password
// percent-encoded from UTF-8 (all but ASCII letters, digits and "-._~", so "/", "+", "%", "&"
// and blanks are encoded), then "<id>.<ext>" as they are.
std::string url_flujo(const Cuenta& cuenta, std::string_view segmento, std::string_view id, std::string_view ext);
// `username`, `password`, then `extra` in its order.
red::Parametros parametros(const Cuenta& cuenta, const red::Parametros& extra);

// The answer without a leading UTF-8 byte-order mark.
std::string_view sin_bom(std::string_view cuerpo);
// The answer read as JSON (a byte-order mark allowed); ApiError(SIN_DATOS) when it is not.
app::Json leer(std::string_view cuerpo);

// Bodies kept for `api`, which builds a whole JSON tree (accounts, cards, guides), and for
// `texto`, which hands the big catalogue lists to a streaming parser.
inline constexpr std::uint64_t TOPE_JSON = 32ull << 20;
inline constexpr std::uint64_t TOPE_TEXTO = 256ull << 20;

// A server that trickles a byte now and then never trips the read limit, so every request
// also has a total deadline: the account answer and the small actions well under a minute,
// the lists (up to about 100 MB from a slow panel) a few minutes, and a list whose body brings
// nothing but blanks for half a minute, or real bytes slower than a kilobyte a second over
// half a minute, is given up. A deadline gives
// red::TipoError::plazo, which the user reads as the time-out sentence.
struct Limites {
  std::chrono::milliseconds conexion{8'000};
  std::chrono::milliseconds lectura{60'000};
  std::chrono::milliseconds plazo_json{30'000};
  std::chrono::milliseconds plazo_texto{300'000};
  std::chrono::milliseconds avance_texto{30'000};  // a list's body without a byte other than blanks
  std::uint64_t ritmo_texto = 1024;                // a list's least pace, bytes a second...
  std::chrono::milliseconds tramo_texto{30'000};   // ...over each stretch of this
  std::uint64_t tope_json = TOPE_JSON;
  std::uint64_t tope_texto = TOPE_TEXTO;
};

// A list as downloaded, with room past its end for a reader that looks a few bytes further
// (the catalogue lists are parsed in place, so the download's own buffer is the parser's).
class TextoDescargado {
 public:
  // Bytes kept free past the text.
  static constexpr std::size_t RELLENO = 64;

  TextoDescargado() = default;
  explicit TextoDescargado(std::string_view texto);
  // Room for `n` bytes of text, when the answer announces them.
  void reservar(std::size_t n);
  // Appends a piece, growing by doubling but never past `tope` bytes of text.
  void agregar(std::string_view trozo, std::size_t tope);
  // Drops the first n bytes (a byte-order mark).
  void quitar_inicio(std::size_t n);
  // Gives the memory of the text's first n bytes back to the system, for a reader that is past
  // them: they read as zeros from then on (whole pages only; the rest stays as it was).
  void soltar_antes(std::size_t n);

  std::string_view texto() const { return {datos_.get(), largo_}; }
  // Bytes readable from the start of texto(): its length plus at least RELLENO.
  std::size_t legibles() const { return capacidad_; }

 private:
  // Its own buffer rather than a std::string, whose growth would double past the cap.
  std::unique_ptr<char[]> datos_;
  std::size_t largo_ = 0, capacidad_ = 0, soltados_ = 0;
};

// Where a big list's answer goes as it arrives: empezar() once the answer 200 comes, with the
// size it announces (none when it does not, or not within the cap), then its chunks in order.
class DestinoLista {
 public:
  virtual ~DestinoLista() = default;
  virtual void empezar(std::optional<std::size_t> anunciado) = 0;
  virtual void agregar(std::string_view trozo) = 0;
};

class Cliente {
 public:
  // `http` is the program's session with the Xtream server; `ua_ok` the agent that worked
  // last, which this client replaces after every answer 200. Both outlive the client.
  Cliente(red::Cliente& http, app::TextoCompartido& ua_ok, Limites limites = {});

  // `App.api`: the decoded answer (any JSON value).
  app::Json api(const Cuenta& cuenta, const red::Parametros& extra = {}) const;
  // The same request, its answer handed back as text (byte-order mark removed) without being
  // read; for the catalogue lists, which the caller parses itself.
  std::string texto(const Cuenta& cuenta, const red::Parametros& extra = {}) const;
  // The same for a big list, read as it arrives into a buffer the list reader parses in place.
  TextoDescargado lista(const Cuenta& cuenta, const red::Parametros& extra = {}) const;
  // The same answer handed to `destino` as it arrives, byte-order mark included, so that it
  // need not be held whole.
  void lista(const Cuenta& cuenta, const red::Parametros& extra, DestinoLista& destino) const;

  const Limites& limites() const { return limites_; }

 private:
  std::string _pedir(const Cuenta& cuenta, const red::Parametros& extra, std::uint64_t tope,
                    std::chrono::milliseconds plazo) const;
  red::Peticion _peticion(const Cuenta& cuenta, const red::Parametros& extra, std::uint64_t tope,
                         std::chrono::milliseconds plazo) const;

  red::Cliente& http_;
  app::TextoCompartido& ua_ok_;
  Limites limites_;
};

}  // namespace xtream
