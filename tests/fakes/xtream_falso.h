// A fake Xtream-Codes panel on 127.0.0.1: the player API ("/player_api.php"), live, film and
// episode streams, HLS, and posters, over a generated catalogue of any size. Answers are shaped
// as real panels write them (PHP's JSON: "\/" and \uXXXX escapes, ids and counts sometimes as
// text, sometimes as numbers). Every answer can be scripted to fail, and every request is logged.
#pragma once

#include "red/cabeceras.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// ---------------------------------------------------------------------------------------------
// Catalogue generator

enum class Seccion { vivo, peliculas, series };

struct OpcionesCatalogo {
  int canales = 60;
  int peliculas = 120;
  int series = 16;
  std::uint32_t semilla = 1;  // the same options always give the same catalogue
};

struct CategoriaXtream {
  std::string id;
  std::string nombre;
};

struct EntradaXtream {
  std::int64_t id = 0;  // stream_id (live, films) or series_id
  std::string nombre;
  std::uint32_t categoria = 0;  // index into the section's categories
  std::int64_t anadido = 0;     // epoch seconds
  std::int16_t nota = -1;       // rating × 10; -1: none
  std::uint8_t forma = 0;       // how the rating and a few other fields are written
  bool mkv = false;             // films and series: container "mkv", else "mp4"
  // How the entry is written in the lists, as real panels vary: the id as a number or a text
  // of digits, the name now and then in Latin-1 bytes, now and then nulls and missing fields.
  std::uint8_t rareza = 0;
};

struct EpisodioXtream {
  std::int64_t id = 0;  // stream id under /series/
  int temporada = 1;
  int numero = 1;
  std::string titulo;
  std::string ext;
};

class CatalogoXtream {
 public:
  explicit CatalogoXtream(const OpcionesCatalogo& opciones = {});

  const std::vector<CategoriaXtream>& categorias(Seccion s) const;
  const std::vector<EntradaXtream>& entradas(Seccion s) const;
  std::vector<EpisodioXtream> episodios(std::size_t serie) const;  // index into entradas(series)

  const EntradaXtream* buscar(Seccion s, std::int64_t id) const;
  std::optional<EpisodioXtream> buscar_episodio(std::int64_t id) const;

  // The JSON text of a list action ("get_live_categories", "get_live_streams",
  // "get_vod_categories", "get_vod_streams", "get_series_categories", "get_series"), streamed
  // straight into text. `base` starts picture addresses; `categoria`, when not empty, keeps
  // the entries of that category id; `con_claves` writes an entry list as a map keyed by
  // index ({"0":{...},"1":{...}}), as some panels do. Empty for any other action.
  std::string lista_json(std::string_view accion, std::string_view base = "http://127.0.0.1",
                         std::string_view categoria = {}, bool con_claves = false) const;
  // "get_vod_info" / "get_series_info" answers; for an unknown id the empty objects panels
  // answer ({"info":[],"movie_data":[]} and {"seasons":[],"info":[],"episodes":[]}).
  std::string info_pelicula_json(std::int64_t id, std::string_view base) const;
  std::string info_serie_json(std::int64_t id, std::string_view base) const;
  // "get_short_epg": the programme on air at `ahora` and the next ones, one an hour, titles
  // and descriptions in Base64; channels without a guide get an empty list.
  std::string epg_corta_json(std::int64_t id, int limite, std::int64_t ahora) const;

 private:
  struct Datos;
  std::shared_ptr<const Datos> d_;
};

// ---------------------------------------------------------------------------------------------
// Scripted answers

// Keys of the script and of the request log: the player API's `action` ("" is the account
// answer), or one of these paths.
inline constexpr std::string_view VIVO = "/live";        // live streams (.ts) and playlists (.m3u8)
inline constexpr std::string_view PELICULA = "/movie";   // film files
inline constexpr std::string_view EPISODIO = "/series";  // episode files
inline constexpr std::string_view SEGMENTO = "/hlsr";    // HLS segments
inline constexpr std::string_view CARTEL = "/img";       // posters and logos

// One scripted answer. A default Falla is the ordinary answer, so a queue can let one answer
// through and change the next.
struct Falla {
  int estado = 200;                       // not 200: that status with the web server's error page
  std::optional<std::string> cuerpo;      // replaces the body (not JSON, an error object, another list...)
  std::string tipo = "application/json";  // of `cuerpo`
  std::chrono::milliseconds demora{0};    // before the status line
  std::size_t trozo = 0;                  // body bytes per write (0: 64 KiB)
  std::chrono::milliseconds pausa{0};     // between writes: with `trozo` it trickles the body
  std::optional<std::size_t> cortar_en;   // body bytes sent before the connection drops
  // Scripted deliveries (`trozo`, `pausa`, `cortar_en`) count bytes from the file's first byte:
  // a request of a range further on gets only its part of them.
  bool silencio = false;                  // reads the request and never answers
  // Only for a request of a byte range that starts past the first byte (a player going on by
  // itself from where its connection stopped): any other request is answered as if this
  // answer were not scripted, and leaves it in place.
  bool solo_a_mitad = false;
  // With `solo_a_mitad`, as an answer for every request: the next request from the first byte
  // (the title opened again) ends it, and is answered as if it were not scripted.
  bool hasta_reabrir = false;
};

enum class Vez {
  siguiente,  // the next request of that key (queued in order)
  siempre,    // every request of that key once its queue is empty
};

struct PeticionXtream {
  std::string ruta;
  std::string clave;   // as in the script: the action, or VIVO, PELICULA...; "?" for any other path
  std::string agente;  // User-Agent
  std::string rango;   // the Range header, "" when none
  red::Parametros consulta;
  int estado = 0;  // of the answer
};

// ---------------------------------------------------------------------------------------------
// The server

struct CuentaXtream {
  std::string usuario = "kuvo";
  std::string clave = "prueba";
  std::string estado = "Active";
  std::optional<std::int64_t> vence;  // exp_date, epoch seconds; none: null (never expires)
  int max_conexiones = 1;
  int conexiones_activas = 0;
  std::vector<std::string> formatos = {"m3u8", "ts", "rtmp"};  // allowed_output_formats
};

struct OpcionesXtream {
  CuentaXtream cuenta;
  OpcionesCatalogo catalogo;
  int puerto = 0;  // 0: any free one
  bool https = false;
  // Wrong credentials on the API: 200 with {"user_info":{"auth":0}} as Xtream-Codes panels
  // answer, or this status (some panels answer 401 or 403).
  int estado_rechazo = 200;
  // Entry lists (get_live_streams, get_vod_streams, get_series) as maps keyed by index.
  bool listas_con_claves = false;
  // Films and episodes (stream ids) served the long test film (medios::pelicula_larga) instead of
  // the short one.
  std::vector<std::int64_t> largas;
  // Films served the film with two audio tracks (medios::pelicula_dos_audios).
  std::vector<std::int64_t> dos_audios;
};

class XtreamFalso {
 public:
  explicit XtreamFalso(OpcionesXtream opciones = {});
  ~XtreamFalso();
  XtreamFalso(const XtreamFalso&) = delete;
  XtreamFalso& operator=(const XtreamFalso&) = delete;

  std::string url() const;  // "http(s)://127.0.0.1:<port>"
  int puerto() const;
  std::string ca_pem() const;  // HTTPS only: the CA file a client must trust
  const CuentaXtream& cuenta() const;
  const CatalogoXtream& catalogo() const;

  // "<url>/<live|movie|series>/<user>/<password>/<id>.<ext>", user and password
  // percent-encoded. Stream routes take any user and password so encoded ("/", "+", "%",
  // "&", blanks...), and HLS playlists write their segment addresses the same way.
  std::string url_flujo(Seccion s, std::int64_t id, std::string_view ext) const;

  void programar(std::string_view clave, Falla falla, Vez vez = Vez::siguiente);
  void limpiar_guion();

  std::vector<PeticionXtream> peticiones() const;
  void borrar_peticiones();

  // Makes the test media now instead of at the first stream request (ffmpeg, once per process).
  static void preparar_medios();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class ServidorFalso;

// The vendor back end's sign-in service, sending every user to the panel at `panel`.
void backend_hacia(ServidorFalso& be, const std::string& panel);

}  // namespace fakes
