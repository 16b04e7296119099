/*
 * Runs HTTP requests through libcurl and turns every failure it detects into an ErrorRed with a
 * kind and a message. The client's public calls build or pass on a request and meet in
 * Impl::ejecutar, which borrows a libcurl handle, sets it up and blocks until the transfer ends.
 * Meanwhile the callbacks fill a Transferencia with the answer and with the reason for stopping,
 * which ejecutar reads afterwards. Idle handles, default headers and the agent are shared between
 * threads under one mutex, while cookies and DNS results live in a libcurl share with locks of its
 * own.
 */
#include "red/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace red {

namespace {

using Reloj = std::chrono::steady_clock;

void iniciar_curl() {
  // Global set-up must happen once and before other libcurl use; call_once makes clients built at
  // the same time wait for it.
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex m_bundle;
std::string g_bundle;  // guarded by m_bundle

bool es_letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool es_digito(char c) { return c >= '0' && c <= '9'; }

// The scheme of an absolute address, in lower case; nothing for a relative one.
std::optional<std::string> esquema(std::string_view url) {
  if (url.empty() || !es_letra(url[0])) return std::nullopt;
  std::string r;
  for (char c : url) {
    if (c == ':') return r;
    if (!es_letra(c) && !es_digito(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    r += minuscula(c);
  }
  return std::nullopt;
}

// An address without a scheme compares unequal, so it gives false.
bool es_https(std::string_view url) { return esquema(url) == "https"; }

// Returns a view into the caller's text, valid as long as that text is. Line ends are cut at the
// back only.
std::string_view recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// A header that would split the request or smuggle another one is refused.
void validar_cabecera(std::string_view nombre, std::string_view valor) {
  // Names may hold no blank, control character or colon; values may hold blanks but no CR, LF or
  // NUL. A NUL would also cut the C string given to curl_slist_append.
  bool ok = !nombre.empty();
  for (char c : nombre)
    if (c <= ' ' || c == ':' || c == 0x7f) ok = false;
  for (char c : valor)
    if (c == '\r' || c == '\n' || c == '\0') ok = false;
  if (!ok) throw ErrorRed(TipoError::otro, "Cabecera HTTP no válida.");
}

std::string mensaje(TipoError tipo, int estado) {
  switch (tipo) {
    case TipoError::rechazada: return "No se pudo conectar con el servidor.";
    case TipoError::tiempo_conexion: return "El servidor no respondió a tiempo al conectar.";
    case TipoError::tiempo_lectura: return "El servidor dejó de responder.";
    case TipoError::plazo: return "La petición tardó demasiado.";
    case TipoError::nombre: return "No se encontró el servidor.";
    case TipoError::tls: return "No se pudo establecer una conexión segura con el servidor.";
    case TipoError::estado_http: return "El servidor respondió con el código " + std::to_string(estado) + ".";
    case TipoError::tamano: return "La respuesta es demasiado grande.";
    case TipoError::redireccion: return "El servidor redirigió a una dirección no permitida.";
    case TipoError::redireccion_sin_fin: return "El servidor redirige sin fin.";
    case TipoError::cancelada: return "Petición cancelada.";
    case TipoError::otro: break;
  }
  return "Error de red.";
}

[[noreturn]] void lanzar(TipoError tipo, int estado = 0, std::string_view detalle = {}) {
  std::string m = mensaje(tipo, estado);
  // With `otro` and the detail "dirección no HTTP" the text is "Error de red. (dirección no
  // HTTP)".
  if (!detalle.empty()) m += " (" + std::string(detalle) + ")";
  throw ErrorRed(tipo, m, estado);
}

// Owns a libcurl string list, which would be freed twice if copied. libcurl keeps only the pointer
// given as CURLOPT_HTTPHEADER, so the object must outlive the transfer.
class ListaCurl {
 public:
  ListaCurl() = default;
  ListaCurl(const ListaCurl&) = delete;
  ListaCurl& operator=(const ListaCurl&) = delete;
  ~ListaCurl() { curl_slist_free_all(lista_); }
  void agregar(const std::string& s) {
    curl_slist* n = curl_slist_append(lista_, s.c_str());
    // A failed append leaves the old list intact, and since lista_ is not overwritten the
    // destructor still frees it.
    if (!n) throw std::bad_alloc();
    lista_ = n;
  }
  curl_slist* get() const { return lista_; }

 private:
  curl_slist* lista_ = nullptr;
};

// State of one transfer, shared with the libcurl callbacks (all on the calling thread).
struct Transferencia {
  const Opciones& op;
  CURL* h;
  Respuesta& resp;
  // Null when the body is to be gathered in resp.cuerpo.
  const Cliente::Trozo* trozo;
  const Cliente::AlResponder* al_responder;

  // Body bytes of the current answer as handed to al_cuerpo; each status line sets it back to
  // zero.
  std::uint64_t recibidos = 0;
  // Until this is true the read time-out does not run.
  bool conectado = false;
  Reloj::time_point ultima = Reloj::now();  // last byte moved
  std::optional<Reloj::time_point> avance;  // the body's last byte other than a blank
  std::optional<Reloj::time_point> tramo;   // start of the body's stretch whose pace is measured
  std::uint64_t recibidos_tramo = 0;        // `recibidos` when that stretch began
  // No real count is -1, so the first progress call counts as movement.
  curl_off_t bajados = -1;
  curl_off_t subidos = -1;
  bool descartar = false;  // the body of a redirect being followed
  // Why a callback stopped the transfer; ejecutar prefers it to libcurl's own code, which would
  // just say that a callback failed.
  std::optional<TipoError> motivo;
  bool parado = false;  // the caller asked to stop reading
  // Thrown inside a callback, rethrown by ejecutar once libcurl has returned.
  std::exception_ptr excepcion;

  // Nothing of the answer was seen and nothing stopped the transfer.
  bool intacta() const { return resp.estado == 0 && recibidos == 0 && !motivo && !parado && !excepcion; }
  // Prepares a second attempt. It is called only when intacta() holds, so the received count and
  // the stop reasons are already clear and are not reset here.
  void de_nuevo() {
    resp = Respuesta{};
    conectado = false;
    ultima = Reloj::now();
    bajados = subidos = -1;
    descartar = false;
    avance.reset();
    tramo.reset();
  }
};

// No new connection was opened for the transfer just made.
bool conexion_reusada(CURL* h) {
  // Starting at 1 makes an unanswered query read as a new connection, which prevents a resend.
  long nuevas = 1;
  return curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &nuevas) == CURLE_OK && nuevas == 0;
}

// Room for the body as the answer announces it, when the figure is within the cap (or, with
// no cap, small): a false figure then costs at most what the cap allows.
void reservar_segun_largo(Transferencia& t) {
  // 16 MiB, the largest announced size for which room is made when the request has no cap.
  constexpr std::uint64_t SIN_TOPE = 16u << 20;
  // A streamed body is not stored, so it needs no room.
  if (t.trozo) return;
  const auto largo = t.resp.cabeceras.valor("Content-Length");
  if (!largo) return;
  const std::string_view l = recortar(*largo);
  std::uint64_t n = 0;
  const auto [fin, ec] = std::from_chars(l.data(), l.data() + l.size(), n);
  // The whole value must be one number: "1200" reserves 1200 bytes, "12, 12" stops at the comma
  // and reserves none. The figure is just a hint, since a decompressed body may be longer;
  // cuerpo() does the enforcing.
  if (ec != std::errc() || fin != l.data() + l.size() || n > (t.op.tope ? t.op.tope : SIN_TOPE)) return;
  t.resp.cuerpo.reserve(static_cast<std::size_t>(n));
}

// False ends the transfer.
bool fin_de_cabeceras(Transferencia& t) {
  // Runs at the blank line that closes each header block, so once per interim answer, redirect hop
  // and final answer.
  const int e = t.resp.estado;
  if (e >= 100 && e < 200) return true;  // the real answer follows
  const auto destino = t.resp.cabeceras.valor("Location");
  const bool redirige = e == 301 || e == 302 || e == 303 || e == 307 || e == 308;
  // A redirect status without a usable Location, or with following turned off, is treated as the
  // final answer.
  if (t.op.redirecciones && redirige && destino && !destino->empty()) {
    // libcurl checks the scheme list; going from https down to http is refused at every hop.
    char* actual = nullptr;
    curl_easy_getinfo(t.h, CURLINFO_EFFECTIVE_URL, &actual);
    const auto esq = esquema(recortar(*destino));
    if (esq && ((*esq != "http" && *esq != "https") || (*esq == "http" && actual && es_https(actual)))) {
      t.motivo = TipoError::redireccion;
      return false;
    }
    // Keeps cuerpo() from storing or handing on this hop's body; its bytes still count towards the
    // cap.
    t.descartar = true;
    return true;
  }
  t.descartar = false;
  reservar_segun_largo(t);
  char* url = nullptr;
  if (curl_easy_getinfo(t.h, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) t.resp.url = url;
  // Checked before al_responder, so with this option on the caller is not told of an answer of 400
  // or more.
  if (t.op.error_si_estado && e >= 400) {
    t.motivo = TipoError::estado_http;
    return false;
  }
  if (t.al_responder && *t.al_responder) {
    try {
      if (!(*t.al_responder)(t.resp)) {
        // A refusal by the caller is not an error: ejecutar returns the response as it stands.
        t.parado = true;
        return false;
      }
    } catch (...) {
      t.excepcion = std::current_exception();
      return false;
    }
  }
  return true;
}

// libcurl's callbacks: nothing may unwind through libcurl's C frames, so a failure is kept
// in the transfer and the transfer stopped.
size_t cabecera(Transferencia& t, char* datos, size_t n) {
  t.ultima = Reloj::now();
  std::string_view linea(datos, n);
  while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r')) linea.remove_suffix(1);
  // A status line opens a new answer, so what an interim answer or an earlier hop left behind is
  // dropped. Otherwise its headers would mix with those of the final answer.
  if (linea.starts_with("HTTP/")) {
    t.resp.cabeceras.limpiar();
    t.resp.estado = 0;
    t.recibidos = 0;
    const auto esp = linea.find(' ');
    // For "HTTP/1.1 404 Not Found" the three characters after the space build 4, 40, 404. Without
    // a space the status stays 0.
    if (esp != std::string_view::npos)
      for (char c : linea.substr(esp + 1, 3)) {
        if (!es_digito(c)) break;
        t.resp.estado = t.resp.estado * 10 + (c - '0');
      }
    return n;
  }
  // Returning a count other than `n` is how a callback tells libcurl to abort.
  if (linea.empty()) return fin_de_cabeceras(t) ? n : 0;
  if ((linea.front() == ' ' || linea.front() == '\t')) return n;  // obsolete line folding
  const auto dos = linea.find(':');
  if (dos != std::string_view::npos)
    t.resp.cabeceras.agregar(std::string(recortar(linea.substr(0, dos))), std::string(recortar(linea.substr(dos + 1))));
  return n;
}

// libcurl passes 1 as the element size, so `n` alone is the number of bytes. The same holds for
// al_cuerpo.
size_t al_cabecera(char* datos, size_t, size_t n, void* u) {
  auto& t = *static_cast<Transferencia*>(u);
  try {
    return cabecera(t, datos, n);
  } catch (...) {
    t.excepcion = std::current_exception();
    return 0;
  }
}

size_t cuerpo(Transferencia& t, char* datos, size_t n) {
  t.ultima = Reloj::now();
  t.recibidos += n;  // counted per answer, so an endless redirect body is cut too
  // A tope of 0 means no cap; a body of exactly tope bytes still passes.
  if (t.op.tope && t.recibidos > t.op.tope) {
    t.motivo = TipoError::tamano;
    return 0;
  }
  if (t.descartar || n == 0) return n;
  // The pace clock starts at the first stored or streamed chunk, whose own bytes are left out of
  // the measure.
  if (!t.tramo) {
    t.tramo = t.ultima;
    t.recibidos_tramo = t.recibidos;
  }
  // The first chunk starts this clock even if blank; after that only a chunk with something other
  // than blanks moves it. A server that sends just padding therefore runs out of time.
  if (t.op.avance.count() > 0 &&
      (!t.avance || std::any_of(datos, datos + n, [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; })))
    t.avance = t.ultima;
  if (!t.trozo) {
    // Never past the cap, which the body cannot pass: doubling while small, then the cap at
    // once, so that growing never holds two large buffers. Pages of the room not written are
    // never touched.
    std::string& c = t.resp.cuerpo;
    // With a cap of 64 MiB the threshold is 4 MiB: a full 1 MiB buffer grows to 2 MiB, and the
    // first need above 4 MiB reserves the 64 MiB at once.
    if (t.op.tope && c.size() + n > c.capacity()) {
      const std::uint64_t falta = c.size() + n;
      const std::uint64_t nueva = falta > t.op.tope / 16 ? t.op.tope : std::max<std::uint64_t>(falta, c.capacity() * 2);
      c.reserve(static_cast<std::size_t>(std::min(nueva, t.op.tope)));
    }
    c.append(datos, n);
    return n;
  }
  // The view points into libcurl's buffer and is valid only during this call.
  if ((*t.trozo)(std::string_view(datos, n))) return n;
  t.parado = true;
  return 0;
}

size_t al_cuerpo(char* datos, size_t, size_t n, void* u) {
  auto& t = *static_cast<Transferencia*>(u);
  try {
    return cuerpo(t, datos, n);
  } catch (...) {
    t.excepcion = std::current_exception();
    return 0;
  }
}

// libcurl calls this regularly, also while no data moves, about once a second when idle.
// Cancelling and the limits below thus take effect with that delay. Returning nonzero aborts the
// transfer.
int al_progreso(void* u, curl_off_t, curl_off_t bajados, curl_off_t, curl_off_t subidos) {
  auto& t = *static_cast<Transferencia*>(u);
  const auto ahora = Reloj::now();
  if (t.op.cancelar && t.op.cancelar->load()) {
    t.motivo = TipoError::cancelada;
    return 1;
  }
  // Sent bytes count as movement too, so a long upload does not trip the read time-out.
  if (bajados != t.bajados || subidos != t.subidos) {
    t.bajados = bajados;
    t.subidos = subidos;
    t.ultima = ahora;
  }
  // While still connecting, the connect time-out set in ejecutar applies instead.
  if (t.conectado && t.op.lectura.count() > 0 && ahora - t.ultima >= t.op.lectura) {
    t.motivo = TipoError::tiempo_lectura;
    return 1;
  }
  // t.avance is set only when op.avance is above zero, so a disabled limit does not get here.
  if (t.avance && ahora - *t.avance >= t.op.avance) {
    t.motivo = TipoError::plazo;
    return 1;
  }
  // With ritmo 1000 and a stretch of 10 s, a check at 10.5 s asks for 10500 bytes: 9000 end the
  // transfer, 12000 start a new stretch from zero. A fast beginning therefore does not make up for
  // a later stall.
  if (t.op.ritmo > 0 && t.tramo && ahora - *t.tramo >= t.op.tramo_ritmo) {
    const double segundos = std::chrono::duration<double>(ahora - *t.tramo).count();
    if (static_cast<double>(t.recibidos - t.recibidos_tramo) < static_cast<double>(t.op.ritmo) * segundos) {
      t.motivo = TipoError::plazo;
      return 1;
    }
    t.tramo = ahora;
    t.recibidos_tramo = t.recibidos;
  }
  return 0;
}

// Called once the connection (TLS included) is up or reused: the read time-out starts here.
int al_conectar(void* u, char*, char*, int, int) {
  auto& t = *static_cast<Transferencia*>(u);
  t.conectado = true;
  // Time spent connecting must not count as the server's silence.
  t.ultima = Reloj::now();
  return CURL_PREREQFUNC_OK;
}

// Separates failures of the secure connection from the rest; a code not listed here is reported as
// `otro` by ejecutar's default case.
bool es_error_tls(CURLcode c) {
  switch (c) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
  }
}

std::string sin_proxy_local() {
  const char* e = std::getenv("no_proxy");
  if (!e || !*e) e = std::getenv("NO_PROXY");
  std::string r = e ? e : "";
  // "*" turns proxies off for every host only when it stands alone, so nothing may be added to it.
  if (r == "*") return r;
  if (!r.empty()) r += ",";
  return r + "localhost,127.0.0.1,::1";
}

}  // namespace

// Short fixed identifiers for the error kinds, unlike mensaje(), which gives sentences to show. A
// value outside the enum also reads as "otro".
const char* nombre(TipoError tipo) {
  switch (tipo) {
    case TipoError::rechazada: return "rechazada";
    case TipoError::tiempo_conexion: return "tiempo_conexion";
    case TipoError::tiempo_lectura: return "tiempo_lectura";
    case TipoError::plazo: return "plazo";
    case TipoError::nombre: return "nombre";
    case TipoError::tls: return "tls";
    case TipoError::estado_http: return "estado_http";
    case TipoError::tamano: return "tamano";
    case TipoError::redireccion: return "redireccion";
    case TipoError::redireccion_sin_fin: return "redireccion_sin_fin";
    case TipoError::cancelada: return "cancelada";
    case TipoError::otro: break;
  }
  return "otro";
}

namespace {

std::string codificar(std::string_view texto, bool blanco_mas) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string r;
  // Three characters per byte is the longest result, so the string does not grow again.
  r.reserve(texto.size() * 3);
  for (char c : texto) {
    // Without the unsigned cast a byte above 0x7F could be negative and index outside `hex`. "ñ"
    // is the bytes C3 B1 and gives "%C3%B1".
    const auto b = static_cast<unsigned char>(c);
    if (es_letra(c) || es_digito(c) || c == '_' || c == '.' || c == '-' || c == '~') {
      r += c;
    } else if (c == ' ' && blanco_mas) {
      r += '+';
    } else {
      r += '%';
      r += hex[b >> 4];
      r += hex[b & 15];
    }
  }
  return r;
}

}  // namespace

// For query strings and forms, where "+" stands for a blank; "a b" gives "a+b".
std::string codificar_url(std::string_view texto) { return codificar(texto, true); }

// For one path segment, where "+" is a plain plus: "a b/c" gives "a%20b%2Fc", so a slash in the
// text does not split the path.
std::string codificar_segmento(std::string_view texto) { return codificar(texto, false); }

std::string construir_url(std::string_view base, const Parametros& parametros) {
  const auto ancla = base.find('#');
  const std::string_view fragmento = ancla == std::string_view::npos ? std::string_view{} : base.substr(ancla);
  std::string r(base.substr(0, ancla));
  if (parametros.empty()) return r + std::string(fragmento);
  const auto q = r.find('?');
  // No separator is added when the base already ends in "?" or "&".
  if (q == std::string::npos)
    r += '?';
  else if (q + 1 < r.size() && r.back() != '&')
    r += '&';
  bool primero = true;
  for (const auto& [n, v] : parametros) {
    if (!primero) r += '&';
    primero = false;
    r += codificar_url(n);
    r += '=';
    r += codificar_url(v);
  }
  return r + std::string(fragmento);
}

void poner_bundle(std::string ruta) {
  std::lock_guard l(m_bundle);
  g_bundle = std::move(ruta);
}

std::string bundle() {
  // The path is copied out under the lock. ejecutar asks for it at each request, so a change
  // applies to requests that start later.
  std::lock_guard l(m_bundle);
  return g_bundle;
}

// Connections are not in the share: they stay with their handle, and reusing handles is what keeps
// them alive. The object's address is given to libcurl, so it must not move.
struct Cliente::Impl {
  CURLSH* compartido = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> cerrojos;  // one per kind of shared data
  // Read from the environment once, when the client is built; being const, it needs no lock.
  const std::string sin_proxy = sin_proxy_local();

  std::mutex m;
  std::string agente = "KuvoTV";  // guarded by m
  Cabeceras cabeceras;            // guarded by m
  std::vector<CURL*> libres;      // idle handles, each with its live connections; guarded by m

  // Limits the idle handles kept, not the requests that may run at once.
  static constexpr size_t MAX_LIBRES = 16;

  Impl() {
    iniciar_curl();
    compartido = curl_share_init();
    if (!compartido) throw std::bad_alloc();
    // The lock functions and their argument are set before any data is shared, so the share is
    // ready for several threads before a handle uses it.
    curl_share_setopt(compartido, CURLSHOPT_LOCKFUNC, &Impl::bloquear);
    curl_share_setopt(compartido, CURLSHOPT_UNLOCKFUNC, &Impl::desbloquear);
    curl_share_setopt(compartido, CURLSHOPT_USERDATA, this);
    curl_share_setopt(compartido, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(compartido, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }

  ~Impl() {
    // Handles go first: libcurl refuses to free a share that a handle still uses. No request may
    // be running when the client is destroyed.
    for (CURL* h : libres) curl_easy_cleanup(h);
    curl_share_cleanup(compartido);
  }

  // The kind of access is ignored, so two readers of the same data also wait for each other.
  static void bloquear(CURL*, curl_lock_data d, curl_lock_access, void* u) {
    static_cast<Impl*>(u)->cerrojos.at(static_cast<size_t>(d)).lock();
  }
  static void desbloquear(CURL*, curl_lock_data d, void* u) {
    static_cast<Impl*>(u)->cerrojos.at(static_cast<size_t>(d)).unlock();
  }

  CURL* tomar() {
    {
      std::lock_guard l(m);
      if (!libres.empty()) {
        CURL* h = libres.back();
        libres.pop_back();
        // Also drops the option pointers to the previous request's local objects, which no longer
        // exist.
        curl_easy_reset(h);  // keeps its live connections
        return h;
      }
    }
    CURL* h = curl_easy_init();
    if (!h) throw std::bad_alloc();
    return h;
  }

  void devolver(CURL* h) {
    {
      std::lock_guard l(m);
      if (libres.size() < MAX_LIBRES) {
        libres.push_back(h);
        return;
      }
    }
    // Outside the lock, because closing a handle closes its connections and would hold up other
    // requests.
    curl_easy_cleanup(h);
  }

  Respuesta ejecutar(const Peticion& p, const Trozo* trozo, const AlResponder* al_responder);
};

Respuesta Cliente::Impl::ejecutar(const Peticion& p, const Trozo* trozo, const AlResponder* al_responder) {
  const Opciones& op = p.opciones;
  // An already cancelled request ends before it takes a handle or touches the network.
  if (op.cancelar && op.cancelar->load()) lanzar(TipoError::cancelada);

  const std::string url = construir_url(p.url, p.parametros);
  const auto esq = esquema(url);
  // A relative address has no scheme and is refused here as well.
  if (esq != "http" && esq != "https") lanzar(TipoError::otro, 0, "dirección no HTTP");

  ListaCurl lista;
  std::string ua;
  {
    std::lock_guard l(m);
    ua = agente;
    // A header of the request replaces the client's default of the same name. "Name;" is libcurl's
    // way to send a header with an empty value; "Name:" would remove it instead.
    for (const auto& [n, v] : cabeceras.lista())
      if (!p.cabeceras.tiene(n)) lista.agregar(v.empty() ? n + ";" : n + ": " + v);
  }
  for (const auto& [n, v] : p.cabeceras.lista()) {
    validar_cabecera(n, v);
    lista.agregar(v.empty() ? n + ";" : n + ": " + v);
  }
  // An explicit Content-Type header wins over tipo_contenido.
  if (!p.tipo_contenido.empty() && !p.cabeceras.tiene("Content-Type")) {
    validar_cabecera("Content-Type", p.tipo_contenido);
    lista.agregar("Content-Type: " + p.tipo_contenido);
  }
  lista.agregar("Expect:");  // no 100-continue round trip for large bodies

  CURL* h = tomar();
  // Gives the handle back on every way out from here on, exceptions included.
  struct Devolver {
    Impl* i;
    CURL* h;
    ~Devolver() { i->devolver(h); }
  } devolver_{this, h};

  Respuesta resp;
  Transferencia t{op, h, resp, trozo, al_responder};
  std::array<char, CURL_ERROR_SIZE> error{};

  // Attaches the cookies and DNS results that the client's handles have in common.
  curl_easy_setopt(h, CURLOPT_SHARE, compartido);
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for time-outs, which does not work in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // From an https start libcurl itself refuses http. From an http start it must allow both, and
  // fin_de_cabeceras catches a later step from https back to http.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, esq == "https" ? "https" : "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, op.redirecciones ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(op.max_redirecciones));
  curl_easy_setopt(h, CURLOPT_NOPROXY, sin_proxy.c_str());
  // Zero leaves libcurl's own default in place, here and for plazo.
  if (op.conexion.count() > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(op.conexion.count()));
  if (op.plazo.count() > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(op.plazo.count()));
  if (op.descomprimir) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  if (!ua.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, ua.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista.get());

  if (!op.verificar_tls) {
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
  } else {
    // The request's own bundle comes before the process-wide one; with neither, libcurl's default
    // certificates are used.
    const std::string ca = op.bundle.empty() ? bundle() : op.bundle;
    if (!ca.empty()) {
      curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
      // Clears the default certificate directory, so that the chosen file is the one source.
      curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
  }

  if (p.metodo == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (p.metodo == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // CUSTOMREQUEST changes just the method's name. The body options below are what make libcurl
    // send a body, so a DELETE with an empty cuerpo goes without one.
    if (p.metodo == "POST")
      curl_easy_setopt(h, CURLOPT_POST, 1L);
    else
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, p.metodo.c_str());
    // An empty POST sets them too; otherwise libcurl would try to read the body from its read
    // callback.
    if (p.metodo == "POST" || !p.cuerpo.empty()) {
      // The explicit size lets the body hold NUL bytes. libcurl does not copy POSTFIELDS, so
      // p.cuerpo must stay unchanged until the transfer ends.
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.cuerpo.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, p.cuerpo.data());
    }
  }

  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &al_cabecera);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &al_cuerpo);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this, cancelling and the limits in al_progreso
  // would not work.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &al_progreso);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &al_conectar);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);

  const auto inicio = Reloj::now();
  CURLcode c = curl_easy_perform(h);
  // A kept-alive connection that the server closed just as it was reused breaks while the
  // request is still going out. The server cannot have acted on a request it never got whole,
  // so it is sent once more on a new connection.
  if (c == CURLE_SEND_ERROR && t.intacta() && conexion_reusada(h)) {
    t.de_nuevo();
    // The first attempt's text must not end up in an error of the second.
    error[0] = '\0';
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    c = curl_easy_perform(h);
  }

  // Comes before the other outcomes, so the caller gets its own exception and not a network error
  // caused by it.
  if (t.excepcion) std::rethrow_exception(t.excepcion);
  // Room kept for a body that came out much shorter is given back.
  if (resp.cuerpo.capacity() > 2 * resp.cuerpo.size() + (1u << 20)) resp.cuerpo.shrink_to_fit();
  long estado = 0;
  if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &estado) == CURLE_OK && estado > 0)
    resp.estado = static_cast<int>(estado);
  // Still empty when no final answer's headers were completed.
  if (resp.url.empty()) {
    char* final_ = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &final_) == CURLE_OK && final_) resp.url = final_;
  }
  // Must precede the checks below: stopping makes libcurl report a failure, though the caller
  // asked for it.
  if (t.parado) return resp;
  if (t.motivo) lanzar(*t.motivo, resp.estado);
  // lanzar does not return, so no case falls into the next.
  switch (c) {
    case CURLE_OK: break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: lanzar(TipoError::nombre);
    case CURLE_COULDNT_CONNECT: lanzar(TipoError::rechazada);
    case CURLE_OPERATION_TIMEDOUT: {
      // libcurl's connect limit is the smaller of the connect time-out and the time left.
      const bool plazo = op.plazo.count() > 0 && Reloj::now() - inicio >= op.plazo - std::chrono::milliseconds(5);
      // With a plazo of 10 s, a time-out at 9.996 s counts as plazo and one at 3 s as
      // tiempo_conexion; the 5 ms absorb a timer that fires slightly early.
      lanzar(plazo ? TipoError::plazo : TipoError::tiempo_conexion);
    }
    case CURLE_TOO_MANY_REDIRECTS: lanzar(TipoError::redireccion_sin_fin);
    // The starting scheme was checked above, so this is taken as a redirect to a refused one.
    case CURLE_UNSUPPORTED_PROTOCOL: lanzar(TipoError::redireccion, 0, error.data());
    case CURLE_FILESIZE_EXCEEDED: lanzar(TipoError::tamano);
    default:
      // libcurl's detailed text is preferred; its general text for the code fills in when there is
      // none.
      lanzar(es_error_tls(c) ? TipoError::tls : TipoError::otro, 0, error[0] ? error.data() : curl_easy_strerror(c));
  }
  if (op.error_si_estado && resp.estado >= 400) lanzar(TipoError::estado_http, resp.estado);
  return resp;
}

Cliente::Cliente() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying Impl needs its full definition.
Cliente::~Cliente() = default;

void Cliente::poner_agente(std::string agente) {
  // Checked before the lock, so a refused agent leaves the old one in use. An empty one passes,
  // and ejecutar then sets no User-Agent.
  validar_cabecera("User-Agent", agente);
  std::lock_guard l(impl_->m);
  impl_->agente = std::move(agente);
}

void Cliente::poner_cabecera(std::string nombre, std::string valor) {
  // ejecutar does not check the client's default headers again, so this is where a bad one is
  // stopped.
  validar_cabecera(nombre, valor);
  std::lock_guard l(impl_->m);
  impl_->cabeceras.poner(std::move(nombre), std::move(valor));
}

Respuesta Cliente::get(const std::string& url, const Parametros& parametros, const Opciones& opciones) {
  Peticion p;
  p.url = url;
  p.parametros = parametros;
  p.opciones = opciones;
  return impl_->ejecutar(p, nullptr, nullptr);
}

Respuesta Cliente::post(const std::string& url, std::string cuerpo, std::string tipo_contenido,
                        const Opciones& opciones) {
  Peticion p;
  p.metodo = "POST";
  p.url = url;
  p.cuerpo = std::move(cuerpo);
  p.tipo_contenido = std::move(tipo_contenido);
  p.opciones = opciones;
  return impl_->ejecutar(p, nullptr, nullptr);
}

// With a null trozo, as in get and post, the body is gathered in the response.
Respuesta Cliente::enviar(const Peticion& peticion) { return impl_->ejecutar(peticion, nullptr, nullptr); }

// Both functions run on the calling thread during the transfer, so pointers to them suffice. The
// returned response has an empty cuerpo, as the chunks went to `trozo`.
Respuesta Cliente::flujo(const Peticion& peticion, const Trozo& trozo, const AlResponder& al_responder) {
  return impl_->ejecutar(peticion, &trozo, &al_responder);
}

}  // namespace red
