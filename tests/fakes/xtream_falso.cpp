/*
 * Runs an in-process panel for tests: an HTTP or HTTPS server whose routes answer the player API,
 * media streams, HLS and pictures from a generated catalogue. Each route hands its request to
 * atender(), which logs it, takes a scripted Falla for the route's key if there is one, and
 * otherwise calls the route's own builder for a Respuesta. atender() then turns that into a plain
 * body or a paced stream. Test threads change the script and read the log while server threads use
 * them, so both sit behind one mutex. The routes are registered before the server starts, and the
 * destructor wakes delayed answers before stopping it.
 */
#include "fakes/xtream_falso.h"

#include "fakes/certificados.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso_json.h"
#include "fakes/xtream_falso_medios.h"
#include "red/http.h"
#include "red/servidor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace fakes {

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

constexpr int HILOS_PANEL = 64;  // live streams hold their thread; a poster wall asks many pictures at once
// Size of one body write when the script sets no `trozo`; live streams use it too, rounded down to
// whole packets.
constexpr std::size_t TROZO = 64 * 1024;

// Words for the error page only. A scripted status missing from the list still gets a page, such
// as "418 Error".
const char* razon(int estado) {
  switch (estado) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 406: return "Not Acceptable";
    case 416: return "Requested Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Temporarily Unavailable";
    case 504: return "Gateway Time-out";
    default: return "Error";
  }
}

// What nginx in front of a panel sends with an error status.
std::string pagina_error(int estado) {
  const std::string t = std::to_string(estado) + " " + razon(estado);
  return "<html>\r\n<head><title>" + t + "</title></head>\r\n<body>\r\n<center><h1>" + t +
         "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
}

// Accepts only a text that is a number from end to end: "12" gives 12, while "", "12a" and a value
// too large for 64 bits give `si_no`. The default of -1 lies below every catalogue id, so a bad id
// simply finds nothing.
std::int64_t numero(const std::optional<std::string>& texto, std::int64_t si_no = -1) {
  if (!texto) return si_no;
  std::int64_t v = 0;
  const auto r = std::from_chars(texto->data(), texto->data() + texto->size(), v);
  return r.ec == std::errc() && r.ptr == texto->data() + texto->size() ? v : si_no;
}

std::int64_t ahora() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The first byte a Range header asks for: 0 for a suffix range, none when it is not a byte range.
std::optional<std::uint64_t> inicio_rango(std::string_view v) {
  if (v.substr(0, 6) != "bytes=") return std::nullopt;
  v.remove_prefix(6);
  // A suffix range such as "bytes=-500" counts as starting at 0, so the script treats it like a
  // request from the beginning.
  if (!v.empty() && v[0] == '-') return 0;
  std::uint64_t n = 0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  // The dash is required: "bytes=100-" gives 100 and "bytes=100" gives none. The end is tested
  // before *r.ptr is read. Of several ranges only the first start counts.
  if (r.ec != std::errc() || r.ptr == v.data() + v.size() || *r.ptr != '-') return std::nullopt;
  return n;
}

// An answer before the script's changes to its delivery.
struct Respuesta {
  int estado = 200;
  std::string tipo = "application/json";
  red::Cabeceras cabeceras;
  // Shared, so a cached list or a running stream can hold the text without copying it. It starts
  // as an empty string, not null, because atender() dereferences it without a check.
  std::shared_ptr<const std::string> datos = std::make_shared<const std::string>();
  bool rangos = false;                                                      // a file: Range requests are honoured
  std::function<bool(red::Escritor&, std::optional<std::size_t>)> sin_fin;  // live: endless body

  static Respuesta texto(std::string cuerpo, std::string tipo = "application/json", int estado = 200) {
    Respuesta r;
    r.estado = estado;
    r.tipo = std::move(tipo);
    r.datos = std::make_shared<const std::string>(std::move(cuerpo));
    return r;
  }
  static Respuesta error(int estado) { return texto(pagina_error(estado), "text/html", estado); }
};

// The live loop, sent at its own pace with one second in hand so that players start at once.
// Whole packets only, so that every pass can be carried on from the previous one.
bool enviar_vivo(red::Escritor& e, const medios::Medios& m, std::optional<std::size_t> cortar) {
  constexpr std::uint64_t PAQUETE = medios::PAQUETE_TS;
  const std::string& datos = m.vivo_ts;
  // The loop's average byte rate, which sets the pace of the whole stream.
  const double por_segundo = static_cast<double>(datos.size()) / medios::SEGUNDOS_VIVO;
  const auto t0 = Reloj::now();
  std::uint64_t enviados = 0;
  std::uint64_t vuelta = 0;
  std::size_t pos = 0;
  std::string trozo;
  for (;;) {
    const double seg = std::chrono::duration<double>(Reloj::now() - t0).count();
    // Bytes that should have left by now, counting one second in advance. At 100,000 bytes a
    // second, 300,000 are due after two seconds, less whatever does not fill a packet.
    std::uint64_t meta = static_cast<std::uint64_t>(por_segundo * (1.0 + seg));
    meta -= meta % PAQUETE;
    // Applied after the rounding, so a scripted cut falls on its exact byte, even inside a packet.
    if (cortar) meta = std::min<std::uint64_t>(meta, *cortar);
    while (enviados < meta) {
      // The smallest of three limits: the whole packets that fit in TROZO, the rest of this pass
      // of the loop, and what is due. A write therefore does not run past the end of the loop.
      const std::size_t n = static_cast<std::size_t>(
          std::min<std::uint64_t>({TROZO - TROZO % PAQUETE, datos.size() - pos, meta - enviados}));
      trozo.assign(datos, pos, n);
      // Works in place on the copy in `trozo`, with the number of the current pass; the shared
      // media stay as they are.
      medios::continuar_ts(trozo, m.cc_vivo, vuelta);
      if (!e.escribir(trozo)) return false;
      enviados += n;
      pos += n;
      if (pos == datos.size()) pos = 0, ++vuelta;
    }
    // Every way out of this function returns false, since a live body has no regular end.
    if (cortar && enviados >= *cortar) return false;
    if (!e.esperar(40ms)) return false;
  }
}

}  // namespace

// State shared by the server's threads and the test. `m` covers the script, the log and the
// closing flag. The cached lists have their own mutex, so building a large one does not hold up
// logging or scripting.
struct XtreamFalso::Impl {
  OpcionesXtream op;
  CatalogoXtream catalogo;
  // Stays null without HTTPS; ca_pem() then returns an empty string.
  std::unique_ptr<ArchivoTemporal> ca;
  std::unique_ptr<red::Servidor> servidor;
  std::string base;
  // Zero point of the HLS clock: playlists number their segments by the time passed since then.
  Reloj::time_point inicio = Reloj::now();

  mutable std::mutex m;
  std::condition_variable cv;
  bool cerrando = false;                                       // guarded by m
  // One queue per key, used up from the front. std::less<> lets find() take a string_view without
  // building a string.
  std::map<std::string, std::deque<Falla>, std::less<>> cola;  // guarded by m
  // One standing answer per key: scripting another one for the same key replaces it.
  std::map<std::string, Falla, std::less<>> siempre;           // guarded by m
  std::vector<PeticionXtream> registro;                        // guarded by m

  std::mutex m_listas;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> listas;  // guarded by m_listas

  // `op` must stay declared before `catalogo`, because members are initialised in that order and
  // the catalogue is built from op.catalogo.
  explicit Impl(OpcionesXtream o) : op(std::move(o)), catalogo(op.catalogo) {}

  // False when the server is closing.
  bool esperar(std::chrono::milliseconds t) {
    std::unique_lock l(m);
    // The predicate is tested before sleeping and after each wake-up, so a shutdown that began
    // earlier is noticed at once and a spurious wake-up does not shorten the delay.
    return !cv.wait_for(l, t, [&] { return cerrando; });
  }

  // Picks the scripted answer for one request; `a_mitad` says that its range starts past the first
  // byte. The queue goes first, then the standing answer. No value means the ordinary answer.
  std::optional<Falla> tomar(std::string_view clave, bool a_mitad) {
    std::lock_guard l(m);
    // Only the front of the queue is looked at. If it is reserved for ranges further on and this
    // request starts at byte 0, it stays there with everything queued behind it, and the standing
    // answer gets its turn.
    if (auto i = cola.find(clave); i != cola.end() && !i->second.empty() && (a_mitad || !i->second.front().solo_a_mitad)) {
      Falla f = std::move(i->second.front());
      i->second.pop_front();
      return f;
    }
    if (auto i = siempre.find(clave); i != siempre.end()) {
      // Returned as a copy, so the standing answer remains for the next request.
      if (a_mitad || !i->second.solo_a_mitad) return i->second;
      // Reached only by a request from the first byte. With both flags set, a range from 5000 gets
      // the fault each time, and the next request from 0 removes it and is answered normally.
      if (i->second.hasta_reabrir) siempre.erase(i);
    }
    return std::nullopt;
  }

  bool credenciales(std::string_view usuario, std::string_view clave) const {
    return usuario == op.cuenta.usuario && clave == op.cuenta.clave;
  }
  // A stream path's "<user>/<password>", decoded: either may hold "/".
  bool credenciales_ruta(std::string_view cuenta) const {
    // The length test comes first: it keeps the index in range and makes user, slash and password
    // cover the text exactly. For user "ab" and password "c/d", "ab/c/d" has 2 + 1 + 3 characters
    // and its separator at index 2.
    return cuenta.size() == op.cuenta.usuario.size() + 1 + op.cuenta.clave.size() &&
           cuenta.starts_with(op.cuenta.usuario) && cuenta[op.cuenta.usuario.size()] == '/' &&
           cuenta.ends_with(op.cuenta.clave);
  }

  // ---- the player API ----

  std::string cuenta_json() const {
    using namespace json_php;
    const CuentaXtream& c = op.cuenta;
    std::string o = "{\"user_info\":{\"username\":";
    texto(o, c.usuario);
    o += ",\"password\":";
    texto(o, c.clave);
    o += ",\"message\":\"\",\"auth\":1,\"status\":";
    texto(o, c.estado);
    o += ",\"exp_date\":";
    if (c.vence)
      entero_texto(o, *c.vence);
    else
      o += "null";
    o += ",\"is_trial\":\"0\",\"active_cons\":";
    entero_texto(o, c.conexiones_activas);
    o += ",\"created_at\":\"1600000000\",\"max_connections\":";
    entero_texto(o, c.max_conexiones);
    o += ",\"allowed_output_formats\":[";
    for (std::size_t i = 0; i < c.formatos.size(); ++i) {
      if (i) o += ',';
      texto(o, c.formatos[i]);
    }
    // Read once, so that timestamp_now and time_now name the same second.
    const std::int64_t t = ahora();
    o += "]},\"server_info\":{\"url\":\"127.0.0.1\",\"port\":";
    // The port the server really has, which matters when the options ask for port 0. Both port
    // fields carry it because there is a single listener.
    entero_texto(o, servidor->puerto());
    o += ",\"https_port\":";
    entero_texto(o, servidor->puerto());
    o += op.https ? ",\"server_protocol\":\"https\"" : ",\"server_protocol\":\"http\"";
    o += ",\"rtmp_port\":\"8880\",\"timezone\":\"UTC\",\"timestamp_now\":";
    entero(o, t);
    o += ",\"time_now\":";
    texto(o, json_php::fecha_hora(t));
    o += ",\"process\":true}}";
    return o;
  }

  std::shared_ptr<const std::string> lista(std::string_view accion) {
    // Held while the list is built, so simultaneous first requests for one action build it once.
    // The catalogue and `base` do not change afterwards, so an entry needs no expiry.
    std::lock_guard l(m_listas);
    auto i = listas.find(accion);
    if (i == listas.end())
      i = listas
              .emplace(std::string(accion), std::make_shared<const std::string>(catalogo.lista_json(
                                                accion, base, {}, op.listas_con_claves)))
              .first;
    return i->second;
  }

  Respuesta api(const red::PeticionEntrante& p, const std::string& accion) {
    // A missing parameter counts as an empty text and is compared like any other.
    if (!credenciales(p.parametro("username").value_or(""), p.parametro("password").value_or("")))
      return Respuesta::texto("{\"user_info\":{\"auth\":0}}", "application/json", op.estado_rechazo);
    if (accion.empty()) return Respuesta::texto(cuenta_json());
    if (accion == "get_vod_info")
      return Respuesta::texto(catalogo.info_pelicula_json(numero(p.parametro("vod_id")), base));
    if (accion == "get_series_info")
      return Respuesta::texto(catalogo.info_serie_json(numero(p.parametro("series_id")), base));
    if (accion == "get_short_epg")
      return Respuesta::texto(catalogo.epg_corta_json(numero(p.parametro("stream_id")),
                                                      static_cast<int>(numero(p.parametro("limit"), 4)), ahora()));
    const std::string categoria = p.parametro("category_id").value_or("");
    Respuesta r;
    // Whole lists come from the cache; a list narrowed to one category is built for each request.
    // Category actions take the cached path even when a category_id is sent.
    if (categoria.empty() || accion.find("categories") != std::string::npos) {
      r.datos = lista(accion);
    } else {
      r.datos = std::make_shared<const std::string>(catalogo.lista_json(accion, base, categoria, op.listas_con_claves));
    }
    // An empty text stands only for an unknown action; a category without entries gives "[]" and
    // does not end up here.
    if (r.datos->empty()) return Respuesta::texto(cuenta_json());  // an unknown action, as panels answer
    return r;
  }

  // ---- streams ----

  Respuesta archivo(const std::string& datos, std::string tipo, const red::PeticionEntrante& p) {
    Respuesta r = Respuesta::texto(datos, std::move(tipo));
    r.rangos = true;
    r.cabeceras.poner("Accept-Ranges", "bytes");
    if (const auto v = p.cabeceras.valor("Range")) {
      const auto ini = inicio_rango(*v);
      if (ini && *ini >= datos.size()) {
        // Replaces the whole answer, so Accept-Ranges and the `rangos` mark set above go away with
        // it.
        r = Respuesta::texto("", "", 416);
        r.cabeceras.poner("Content-Range", "bytes */" + std::to_string(datos.size()));
      } else if (ini) {
        r.estado = 206;  // the slice and its Content-Range come from the HTTP layer
      }
    }
    return r;
  }

  std::string lista_hls(const std::string& usuario, const std::string& clave, std::int64_t id) const {
    const auto& segs = medios::medios().hls;
    const std::size_t n = segs.size();
    const auto transcurrido = std::chrono::duration_cast<std::chrono::seconds>(Reloj::now() - inicio).count();
    // First segment of the sliding window. If segments lasted 4 seconds, a playlist asked for
    // after 10 seconds would start at 2 and list 2, 3 and 4.
    const std::uint64_t primero = static_cast<std::uint64_t>(transcurrido) / medios::SEGUNDOS_SEGMENTO;
    std::string o = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(medios::SEGUNDOS_SEGMENTO) +
                    "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(primero) + "\n";
    // Sequence numbers grow without wrapping; only the choice of the stored segment wraps, through
    // s % n. segmento() undoes the same arithmetic.
    for (std::uint64_t s = primero; s < primero + 3; ++s) {
      char dur[32];
      std::snprintf(dur, sizeof dur, "%.6f", segs[s % n].segundos);
      o += "#EXTINF:" + std::string(dur) + ",\n/hlsr/" + red::codificar_segmento(usuario) + "/" +
           red::codificar_segmento(clave) + "/" + std::to_string(id) + "/" + std::to_string(s) + ".ts\n";
    }
    return o;
  }

  bool formato_permitido(const std::string& ext) const {
    const auto& f = op.cuenta.formatos;
    return std::find(f.begin(), f.end(), ext) != f.end();
  }

  // Groups of the route: 1 the kind, 2 "<user>/<password>", 3 the id, 4 the extension. Credentials
  // are checked before the id, so a wrong account gets 403 even for an id that does not exist.
  Respuesta flujo(const red::PeticionEntrante& p) {
    const std::string& tipo = p.grupos.at(1);
    const std::string& ext = p.grupos.at(4);
    if (!credenciales_ruta(p.grupos.at(2))) return Respuesta::error(403);
    const std::int64_t id = numero(p.grupos.at(3));
    if (tipo == "live") {
      if (!catalogo.buscar(Seccion::vivo, id) || (ext != "ts" && ext != "m3u8")) return Respuesta::error(404);
      // A known channel in a format the account does not allow is 403, unlike the 404 for an
      // unknown channel or extension.
      if (!formato_permitido(ext)) return Respuesta::error(403);
      if (ext == "m3u8")
        return Respuesta::texto(lista_hls(op.cuenta.usuario, op.cuenta.clave, id), "application/vnd.apple.mpegurl");
      const medios::Medios* m = &medios::medios();
      Respuesta r;
      r.tipo = "video/mp2t";
      // The lambda runs after this method has returned, so it takes the media by pointer and holds
      // no reference to a local.
      r.sin_fin = [m](red::Escritor& e, std::optional<std::size_t> cortar) { return enviar_vivo(e, *m, cortar); };
      return r;
    }
    // Extension the catalogue gives this title; it stays empty for an unknown id. Asking for a
    // "mkv" film as "mp4" is a 404 as well.
    std::string esperado;
    if (tipo == "movie") {
      const EntradaXtream* e = catalogo.buscar(Seccion::peliculas, id);
      if (e) esperado = e->mkv ? "mkv" : "mp4";
    } else if (const auto ep = catalogo.buscar_episodio(id)) {
      esperado = ep->ext;
    }
    if (esperado.empty() || ext != esperado) return Respuesta::error(404);
    const auto& m = medios::medios();
    // Applies to films and episodes alike, whose ids do not overlap, but only to mp4 titles. It is
    // tested before `dos_audios`, so an mp4 film in both lists gets the long one.
    if (ext == "mp4" && std::find(op.largas.begin(), op.largas.end(), id) != op.largas.end())
      return archivo(medios::pelicula_larga(), "video/mp4", p);
    if (tipo == "movie" && std::find(op.dos_audios.begin(), op.dos_audios.end(), id) != op.dos_audios.end()) {
      const auto& d = medios::pelicula_dos_audios();
      return ext == "mkv" ? archivo(d.mkv, "video/x-matroska", p) : archivo(d.mp4, "video/mp4", p);
    }
    return ext == "mkv" ? archivo(m.mkv, "video/x-matroska", p) : archivo(m.mp4, "video/mp4", p);
  }

  Respuesta segmento(const red::PeticionEntrante& p) {
    if (!credenciales_ruta(p.grupos.at(1))) return Respuesta::error(403);
    if (!catalogo.buscar(Seccion::vivo, numero(p.grupos.at(2)))) return Respuesta::error(404);
    const auto& segs = medios::medios().hls;
    const std::int64_t s = numero(p.grupos.at(3));
    // The route admits digits only, so a negative value here means that the number did not fit in
    // 64 bits.
    if (s < 0) return Respuesta::error(404);
    const auto n = static_cast<std::uint64_t>(segs.size());
    const auto seq = static_cast<std::uint64_t>(s);
    // A copy, because continuar_ts() changes it. With 5 stored segments, number 12 is segment 2 of
    // pass 2. Numbers outside the playlist's current window are served too.
    std::string datos = segs[seq % n].datos;
    medios::continuar_ts(datos, medios::medios().cc_hls, seq / n);
    return Respuesta::texto(std::move(datos), "video/mp2t");
  }

  Respuesta cartel(const red::PeticionEntrante& p) {
    const bool serie = !p.grupos.at(1).empty();
    const std::int64_t id = numero(p.grupos.at(2));
    // Series ids start at 1 like channel ids, so the "s" in the path is what tells a series poster
    // from a channel logo.
    const bool logo = !serie && catalogo.buscar(Seccion::vivo, id);
    // Limits how many different pictures are asked for: ids 5 and 1014 both ask for variant 5. An
    // id missing from the catalogue still gets a picture.
    Respuesta r = Respuesta::texto(medios::cartel(logo, static_cast<unsigned>(id % 1009)), "image/png");
    r.cabeceras.poner("Cache-Control", "max-age=86400");
    return r;
  }

  // ---- one request: log, script, answer ----

  void atender(const red::PeticionEntrante& p, red::RespuestaSaliente& s, const std::string& clave,
               const std::function<Respuesta()>& normal) {
    std::size_t indice = 0;
    {
      // Logged before any delay, so a test can see a request that is still waiting; its `estado`
      // is 0 until an answer is chosen.
      std::lock_guard l(m);
      registro.push_back({p.ruta, clave, p.cabeceras.valor("User-Agent").value_or(""),
                          p.cabeceras.valor("Range").value_or(""), p.consulta, 0});
      indice = registro.size() - 1;
    }
    const auto rango = p.cabeceras.valor("Range");
    const std::uint64_t desde = rango ? inicio_rango(*rango).value_or(0) : 0;
    const std::optional<Falla> falla = tomar(clave, desde > 0);
    const Falla f = falla.value_or(Falla{});
    // Silence is a very long delay, which ends early when the server closes.
    std::chrono::milliseconds demora = f.silencio ? std::chrono::milliseconds(24h) : f.demora;
    if (demora.count() > 0 && !esperar(demora)) {
      s.estado = 503;
      return;
    }
    Respuesta r;
    // A scripted body wins over the error page and keeps the scripted status. The normal builder
    // runs only when neither is scripted.
    if (f.cuerpo) {
      r = Respuesta::texto(*f.cuerpo, f.tipo, f.estado);
    } else if (f.estado != 200) {
      r = Respuesta::error(f.estado);
    } else {
      try {
        r = normal();
      } catch (const std::exception& e) {
        // Puts the cause in the answer, where the failing test can read it.
        r = Respuesta::texto(std::string("Error del servidor falso: ") + e.what(), "text/plain", 500);
      }
    }
    {
      std::lock_guard l(m);
      registro[indice].estado = r.estado;
    }
    s.estado = r.estado;
    s.tipo = r.tipo;
    s.cabeceras = r.cabeceras;
    // Live streams keep their own pace: of the scripted delivery only `cortar_en` reaches them.
    if (r.sin_fin) {
      s.flujo = [fn = std::move(r.sin_fin), cortar = f.cortar_en](red::Escritor& e) { return fn(e, cortar); };
      return;
    }
    const bool a_mano = f.trozo || f.pausa.count() || f.cortar_en;
    // An untouched file goes out as a plain body, from which the HTTP layer can cut the range.
    // Other non-empty bodies are streamed below even without a script.
    if (r.datos->empty() || (r.rangos && !a_mano)) {
      s.cuerpo = *r.datos;
      return;
    }
    // A scripted delivery of the whole file sends it from the first byte; one of a range that
    // starts further on stays that range (the stream still writes from the first byte and the
    // server keeps the range's part of it), as a server of files answers a player's own seeks.
    if (a_mano && s.estado == 206 && desde == 0) s.estado = 200;
    // The full length is announced even when the script cuts the body: with 1000 bytes and a cut
    // at 300, the client sees 700 missing.
    s.longitud = r.datos->size();
    // The lambda shares ownership of the text, which must outlive this call.
    s.flujo = [datos = r.datos, trozo = f.trozo ? f.trozo : TROZO, pausa = f.pausa,
               cortar = f.cortar_en](red::Escritor& e) {
      const std::size_t total = std::min(cortar.value_or(datos->size()), datos->size());
      for (std::size_t hecho = 0; hecho < total;) {
        // No pause before the first piece; `demora` is what delays the start.
        if (hecho > 0 && pausa.count() > 0 && !e.esperar(pausa)) return false;
        const std::size_t n = std::min(trozo, total - hecho);
        if (!e.escribir(std::string_view(*datos).substr(hecho, n))) return false;
        hecho += n;
      }
      // False tells the server that the body was cut short. A cut at or past the end sends
      // everything and ends normally.
      return total == datos->size();
    };
  }

  void rutas() {
    auto& sv = *servidor;
    sv.ruta("*", R"(/player_api\.php)", [this](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
      const std::string accion = p.parametro("action").value_or("");
      atender(p, s, accion, [&] { return api(p, accion); });
    });
    // Paths arrive decoded, so "<user>/<password>" may hold more "/" than the one between them.
    sv.ruta("GET", R"(/(live|movie|series)/(.+/.+)/([0-9]+)\.([A-Za-z0-9]+))",
            [this](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
              atender(p, s, "/" + p.grupos.at(1), [&] { return flujo(p); });
            });
    sv.ruta("GET", R"(/hlsr/(.+/.+)/([0-9]+)/([0-9]+)\.ts)",
            [this](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
              atender(p, s, std::string(SEGMENTO), [&] { return segmento(p); });
            });
    // Pictures that the catalogue marks as broken live under "/img/rota/". They do not match here
    // and reach the last route's 404.
    sv.ruta("GET", R"(/img/(s?)([0-9]+)\.png)", [this](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
      atender(p, s, std::string(CARTEL), [&] { return cartel(p); });
    });
    // Matches every path, so it has to stay after the others.
    sv.ruta("*", ".*", [this](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
      atender(p, s, "?", [] { return Respuesta::error(404); });
    });
  }
};

XtreamFalso::XtreamFalso(OpcionesXtream opciones) : impl_(std::make_unique<Impl>(std::move(opciones))) {
  auto& i = *impl_;
  if (i.op.https) {
    const Certificados c = crear_certificados();
    i.ca = std::make_unique<ArchivoTemporal>(c.ca_pem);
    i.servidor = std::make_unique<red::Servidor>(red::Tls{c.certificado_pem, c.clave_pem}, HILOS_PANEL);
  } else {
    i.servidor = std::make_unique<red::Servidor>(HILOS_PANEL);
  }
  // Before iniciar(), so that the first request already finds its route.
  i.rutas();
  i.servidor->iniciar(i.op.puerto);
  i.base = i.servidor->url();
}

XtreamFalso::~XtreamFalso() {
  {
    // Setting the flag under the mutex keeps a handler from missing it between its test and its
    // sleep. The notification then releases delayed and silent answers before detener() is called.
    std::lock_guard l(impl_->m);
    impl_->cerrando = true;
  }
  impl_->cv.notify_all();
  impl_->servidor->detener();
}

std::string XtreamFalso::url() const { return impl_->base; }
int XtreamFalso::puerto() const { return impl_->servidor->puerto(); }
// Returns the path of the CA file, not its contents.
std::string XtreamFalso::ca_pem() const { return impl_->ca ? impl_->ca->ruta().string() : std::string(); }
const CuentaXtream& XtreamFalso::cuenta() const { return impl_->op.cuenta; }
const CatalogoXtream& XtreamFalso::catalogo() const { return impl_->catalogo; }

std::string XtreamFalso::url_flujo(Seccion s, std::int64_t id, std::string_view ext) const {
  // In the order of Seccion, whose value is the index.
  static constexpr const char* RUTAS[] = {"/live/", "/movie/", "/series/"};
  return impl_->base + RUTAS[static_cast<int>(s)] + red::codificar_segmento(impl_->op.cuenta.usuario) + "/" +
         red::codificar_segmento(impl_->op.cuenta.clave) + "/" + std::to_string(id) + "." + std::string(ext);
}

void XtreamFalso::programar(std::string_view clave, Falla falla, Vez vez) {
  std::lock_guard l(impl_->m);
  if (vez == Vez::siempre)
    impl_->siempre[std::string(clave)] = std::move(falla);
  else
    impl_->cola[std::string(clave)].push_back(std::move(falla));
}

void XtreamFalso::limpiar_guion() {
  // Requests that already took their answer hold a copy and are not affected.
  std::lock_guard l(impl_->m);
  impl_->cola.clear();
  impl_->siempre.clear();
}

std::vector<PeticionXtream> XtreamFalso::peticiones() const {
  std::lock_guard l(impl_->m);
  return impl_->registro;
}

void XtreamFalso::borrar_peticiones() {
  std::lock_guard l(impl_->m);
  impl_->registro.clear();
}

void XtreamFalso::preparar_medios() {
  medios::medios();
  medios::cartel(false, 0);
}

void backend_hacia(ServidorFalso& be, const std::string& panel) {
  be.responder("/functions/v1/servicio", [panel](const Registro& r) {
    Guion g;
    g.tipo = "application/json";
    // Parsing without exceptions: a malformed body becomes a value that is not an object and is
    // answered with "{}".
    const auto q = nlohmann::json::parse(r.cuerpo, nullptr, false);
    const bool pide = q.is_object() && q.value("accion", "") == "servidor";
    g.cuerpo = pide ? nlohmann::json({{"servidor", panel}}).dump() : "{}";
    return g;
  });
}

}  // namespace fakes
