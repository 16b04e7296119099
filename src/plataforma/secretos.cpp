#include "plataforma/secretos.h"

#include "plataforma/archivos.h"
#include "plataforma/biblioteca_diferida.h"
#include "plataforma/carpetas.h"
#include "plataforma/hilo_suelto.h"
#include "texto/hex.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace plataforma {

namespace {

constexpr std::uint8_t VERSION = 1;
constexpr std::size_t NONCE = 12, ETIQUETA = 16, LARGO_CLAVE = 32;
// The Secret Service may sit behind an unlock prompt; start-up does not wait for it.
constexpr auto PLAZO_SERVICIO = std::chrono::seconds(2);

// Wiped when it goes.
struct Clave {
  std::array<std::uint8_t, LARGO_CLAVE> b{};
  Clave() = default;
  Clave(const Clave& o) : b(o.b) {}
  Clave& operator=(const Clave& o) {
    b = o.b;
    return *this;
  }
  ~Clave() { OPENSSL_cleanse(b.data(), b.size()); }
};

Clave clave_nueva() {
  Clave c;
  if (RAND_priv_bytes(c.b.data(), static_cast<int>(c.b.size())) != 1) throw Error("sin azar para la clave");
  return c;
}

// --- key file ---------------------------------------------------------------------------------

bool leer_todo(int fd, std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r, n -= static_cast<std::size_t>(r);
  }
  return true;
}

std::mutex m_reparacion;
ReparacionClave reparacion = ReparacionClave::ninguna;  // guarded by m_reparacion

void anotar(ReparacionClave r) {
  std::lock_guard l(m_reparacion);
  reparacion = r;
}

// What the key file holds: no file, its key, or a file that cannot be used (not a plain file
// of ours of the key's length, a link, unreadable). A key file that others may read has its
// mode set back to 0600 and is used.
struct ArchivoLeido {
  std::optional<Clave> clave;
  bool danado = false;
};

ArchivoLeido leer_archivo_clave(const fs::path& archivo) {
  const int fd = ::open(archivo.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, errno != ENOENT};
  struct stat st {};
  Clave c;
  bool bien = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              st.st_size == static_cast<off_t>(LARGO_CLAVE);
  if (bien && (st.st_mode & 077) != 0) {
    bien = ::fchmod(fd, 0600) == 0;
    if (bien) anotar(ReparacionClave::permisos);
  }
  bien = bien && leer_todo(fd, c.b.data(), c.b.size());
  ::close(fd);
  if (!bien) return {std::nullopt, true};
  return {c, false};
}

// A key file that cannot be used is kept aside (the link itself when it is one, never what
// it points to), so that a new key can take its place.
void apartar_archivo_clave(const fs::path& archivo) {
  fs::path aparte = archivo;
  aparte += ".danado";
  if (::rename(archivo.c_str(), aparte.c_str()) != 0) throw Error("el archivo de clave está dañado y no se pudo apartar");
  anotar(ReparacionClave::nueva);
}

Clave fijar_archivo_clave(const fs::path& carpeta, const Clave& c);

// The file is there and another user owns it.
bool ajeno(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && st.st_uid != geteuid();
}

// The key file's key; a new one when there is none, or when the one there is damaged.
Clave archivo_clave(const fs::path& carpeta) {
  const fs::path archivo = carpeta / ARCHIVO_CLAVE;
  ArchivoLeido l = leer_archivo_clave(archivo);
  if (l.clave) return *l.clave;
  if (l.danado && ajeno(archivo) && ajeno(carpeta)) {
    anotar(ReparacionClave::ajena);
    throw Error("la carpeta de datos pertenece a otro usuario");
  }
  if (l.danado) apartar_archivo_clave(archivo);
  return fijar_archivo_clave(carpeta, clave_nueva());
}

// --- Secret Service ---------------------------------------------------------------------------

// libsecret and GLib, opened by the first call to the service: without them the service fails
// and the key file is used.
BibliotecaDiferida& libsecret() {
  static BibliotecaDiferida b("libsecret-1.so.0");
  return b;
}

#define KUVO_SECRET(nombre) static const auto nombre = libsecret().funcion<decltype(::nombre)>(#nombre)

const SecretSchema* esquema() {
  static const SecretSchema e = {
      "org.kuvotv.KuvoTV.Clave", SECRET_SCHEMA_NONE, {{"uso", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}}};
  return &e;
}

// Only when a session bus is there to ask: with none, GLib would try to start one.
bool hay_bus_de_sesion() {
  if (const char* d = std::getenv("DBUS_SESSION_BUS_ADDRESS"); d && *d) return true;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
    std::error_code ec;
    return fs::exists(fs::path(r) / "bus", ec);
  }
  return false;
}

std::string hex(const Clave& c) { return texto::hex(c.b.data(), c.b.size()); }

std::optional<Clave> de_hex(const char* s) {
  if (!s || std::strlen(s) != 2 * LARGO_CLAVE) return std::nullopt;
  auto v = [](char ch) {
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
  };
  Clave c;
  for (std::size_t i = 0; i < LARGO_CLAVE; ++i) {
    const int a = v(s[2 * i]), b = v(s[2 * i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    c.b[i] = static_cast<std::uint8_t>(a * 16 + b);
  }
  return c;
}

enum class Respuesta { clave, no_hay, fallo };

struct Resultado {
  Respuesta r = Respuesta::fallo;
  Clave clave;
};

// One call to the service on a thread of its own. Whoever asked waits a while for the answer;
// an answer that comes later stays here for the next look. A call that throws leaves the
// empty answer, which the caller reports.
struct Llamada {
  HiloSuelto hilo;
  Resultado res;  // written by the thread before it ends, read once it has

  // The answer, or nothing when it has not come within `plazo`.
  std::optional<Resultado> esperar(std::chrono::milliseconds plazo) {
    if (!hilo.esperar(plazo)) return std::nullopt;
    return res;
  }
};

template <class F>
std::shared_ptr<Llamada> lanzar(F f) {
  auto e = std::make_shared<Llamada>();
  e->hilo = HiloSuelto::lanzar([e, f] { e->res = f(); });
  return e;
}

std::mutex m_servicio;
ServicioClaves servicio_sustituto;  // guarded by m_servicio

ServicioClaves servicio() {
  std::lock_guard l(m_servicio);
  return servicio_sustituto;
}

std::shared_ptr<Llamada> buscar_en_servicio() {
  return lanzar([sustituto = servicio().buscar] {
    Resultado r;
    std::optional<std::string> hallada;
    if (sustituto) {
      bool error = false;
      hallada = sustituto(error);
      if (error) return r;
    } else {
      KUVO_SECRET(secret_password_lookup_sync);
      KUVO_SECRET(secret_password_free);
      KUVO_SECRET(g_error_free);
      if (!secret_password_lookup_sync || !secret_password_free || !g_error_free) return r;
      GError* error = nullptr;
      gchar* s = secret_password_lookup_sync(esquema(), nullptr, &error, "uso", "secretos", nullptr);
      if (s) {
        hallada = std::string(s);
        secret_password_free(s);
      }
      if (error) {
        g_error_free(error);
        if (hallada) OPENSSL_cleanse(hallada->data(), hallada->size());
        return r;
      }
    }
    if (!hallada) {
      r.r = Respuesta::no_hay;
    } else if (auto c = de_hex(hallada->c_str())) {
      r.r = Respuesta::clave;
      r.clave = *c;
    }
    if (hallada) OPENSSL_cleanse(hallada->data(), hallada->size());
    return r;
  });
}

std::shared_ptr<Llamada> guardar_en_servicio(const Clave& c) {
  return lanzar([c, sustituto = servicio().guardar] {
    std::string h = hex(c);
    Resultado r;
    if (sustituto) {
      if (sustituto(h)) r.r = Respuesta::clave;
    } else {
      KUVO_SECRET(secret_password_store_sync);
      KUVO_SECRET(g_error_free);
      if (!secret_password_store_sync || !g_error_free) return r;
      GError* error = nullptr;
      const gboolean ok = secret_password_store_sync(esquema(), SECRET_COLLECTION_DEFAULT, "Kuvo TV", h.c_str(),
                                                     nullptr, &error, "uso", "secretos", nullptr);
      if (error) g_error_free(error);
      if (ok && !error) r.r = Respuesta::clave;
    }
    OPENSSL_cleanse(h.data(), h.size());
    return r;
  });
}

std::chrono::milliseconds plazo_servicio(bool guardado = false) {
  const ServicioClaves s = servicio();
  const auto p = guardado && s.plazo_guardado.count() > 0 ? s.plazo_guardado : s.plazo;
  return p.count() > 0 ? p : std::chrono::duration_cast<std::chrono::milliseconds>(PLAZO_SERVICIO);
}

// --- the key of this process -----------------------------------------------------------------

std::mutex m_clave;
std::optional<Clave> clave_actual;        // guarded by m_clave
std::optional<fs::path> carpeta_forzada;  // guarded by m_clave
std::shared_ptr<Llamada> busqueda;        // guarded by m_clave: a lookup that did not answer in time

// Writes `c` as the key file unless one is there, whose key then wins. The file appears whole
// or not at all: written under a unique name (mkstemp: O_EXCL, 0600) and linked into place,
// which fails rather than replace a key another process made first.
Clave fijar_archivo_clave(const fs::path& carpeta, const Clave& c) {
  const fs::path archivo = carpeta / ARCHIVO_CLAVE;
  if (!crear_carpeta(carpeta)) throw Error("no se pudo crear la carpeta de la clave");
  std::string plantilla = (carpeta / (std::string(".") + ARCHIVO_CLAVE + ".XXXXXX")).string();
  const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
  if (fd < 0) throw Error("no se pudo crear el archivo de clave");
  const bool escrito = ::fchmod(fd, 0600) == 0 && escribir_todo(fd, c.b.data(), c.b.size()) && ::fsync(fd) == 0;
  ::close(fd);
  bool enlazado = escrito && ::link(plantilla.c_str(), archivo.c_str()) == 0;
  int error_enlace = errno;
  std::optional<Clave> otra;
  if (escrito && !enlazado && error_enlace == EEXIST) {
    ArchivoLeido l = leer_archivo_clave(archivo);
    otra = l.clave;
    if (l.danado) {
      apartar_archivo_clave(archivo);
      enlazado = ::link(plantilla.c_str(), archivo.c_str()) == 0;
      error_enlace = errno;
      if (!enlazado && error_enlace == EEXIST) otra = leer_archivo_clave(archivo).clave;
    }
  }
  ::unlink(plantilla.c_str());
  if (enlazado) return c;
  if (otra) return *otra;
  throw Error("no se pudo guardar el archivo de clave");
}

// Every blob is made with the key chosen here, and the key chosen is the key kept:
// - a key file, when there is one, holds the key of everything protected since it was made;
// - else the Secret Service's key; when it has none, a new key goes there, and when the
//   service does not confirm the store in time the same key also goes to the key file, so
//   that a late store changes nothing;
// - a lookup that does not answer in time gives no key for now (nothing is protected or read
//   with a key that may not be the service's); its late answer is used by the next call;
// - a service that fails, or no service at all, gives a key file.
Clave elegir_clave() {
  std::optional<fs::path> forzada = carpeta_forzada;
  if (!forzada) {
    if (const char* c = std::getenv("KUVO_CLAVE_CARPETA"); c && *c) forzada = fs::path(c);
  }
  if (forzada) return archivo_clave(*forzada);
  const fs::path carpeta = carpeta_datos();
  // A damaged key file: the service may still hold the key; else a new one replaces it.
  if (auto c = leer_archivo_clave(carpeta / ARCHIVO_CLAVE).clave) return *c;
  const bool sustituto = static_cast<bool>(servicio().buscar);
  if (sustituto || hay_bus_de_sesion()) {
    const bool pendiente = static_cast<bool>(busqueda);
    if (!pendiente) busqueda = buscar_en_servicio();
    const auto r = busqueda->esperar(pendiente ? std::chrono::milliseconds(0) : plazo_servicio());
    if (!r) throw Error("el servicio de secretos no respondió a tiempo");
    busqueda.reset();
    if (r->r == Respuesta::clave) return r->clave;
    if (r->r == Respuesta::no_hay) {
      const Clave nueva = clave_nueva();
      const auto guardado = guardar_en_servicio(nueva)->esperar(plazo_servicio(true));
      if (guardado && guardado->r == Respuesta::clave) return nueva;
      return fijar_archivo_clave(carpeta, nueva);
    }
  }
  return archivo_clave(carpeta);
}

Clave clave() {
  std::lock_guard l(m_clave);
  if (!clave_actual) clave_actual = elegir_clave();
  return *clave_actual;
}

struct Ctx {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  ~Ctx() { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

std::vector<std::uint8_t> proteger(std::span<const std::uint8_t> datos) {
  const Clave k = clave();
  std::vector<std::uint8_t> out(1 + NONCE + datos.size() + ETIQUETA);
  out[0] = VERSION;
  std::uint8_t* nonce = out.data() + 1;
  std::uint8_t* cifrado = nonce + NONCE;
  if (RAND_bytes(nonce, NONCE) != 1) throw Error("sin azar para el cifrado");
  Ctx ctx;
  int n = 0, fin = 0;
  const bool ok =
      ctx.c && EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, NONCE, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, k.b.data(), nonce) == 1 &&
      EVP_EncryptUpdate(ctx.c, nullptr, &n, out.data(), 1) == 1 &&  // the version byte as AAD
      EVP_EncryptUpdate(ctx.c, cifrado, &n, datos.data(), static_cast<int>(datos.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.c, cifrado + n, &fin) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, ETIQUETA, cifrado + datos.size()) == 1;
  if (!ok) throw Error("no se pudo cifrar");
  return out;
}

std::optional<std::vector<std::uint8_t>> desproteger(std::span<const std::uint8_t> blob) {
  if (blob.size() < 1 + NONCE + ETIQUETA || blob[0] != VERSION) return std::nullopt;
  std::optional<Clave> k;
  try {
    k = clave();
  } catch (const Error&) {
    return std::nullopt;
  }
  const std::uint8_t* nonce = blob.data() + 1;
  const std::uint8_t* cifrado = nonce + NONCE;
  const std::size_t largo = blob.size() - 1 - NONCE - ETIQUETA;
  std::vector<std::uint8_t> out(largo);
  std::array<std::uint8_t, ETIQUETA> etiqueta;
  std::memcpy(etiqueta.data(), cifrado + largo, ETIQUETA);
  Ctx ctx;
  int n = 0, fin = 0;
  const bool ok =
      ctx.c && EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, NONCE, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, k->b.data(), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.c, nullptr, &n, blob.data(), 1) == 1 &&
      EVP_DecryptUpdate(ctx.c, out.data(), &n, cifrado, static_cast<int>(largo)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, ETIQUETA, etiqueta.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.c, out.data() + n, &fin) == 1;
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  return out;
}

std::vector<std::uint8_t> proteger_texto(std::string_view texto) {
  return proteger(std::span(reinterpret_cast<const std::uint8_t*>(texto.data()), texto.size()));
}

std::optional<std::string> desproteger_texto(std::span<const std::uint8_t> blob) {
  auto b = desproteger(blob);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

bool clave_pendiente() {
  std::lock_guard l(m_clave);
  return !clave_actual && busqueda;
}

bool esperar_clave(std::chrono::milliseconds plazo) {
  std::shared_ptr<Llamada> pendiente;
  {
    std::lock_guard l(m_clave);
    if (clave_actual) return true;
    pendiente = busqueda;
  }
  if (!pendiente || !pendiente->esperar(plazo)) return false;
  try {
    clave();
    return true;
  } catch (const Error&) {
    return false;
  }
}

ReparacionClave tomar_reparacion_clave() {
  std::lock_guard l(m_reparacion);
  return std::exchange(reparacion, ReparacionClave::ninguna);
}

void usar_archivo_clave(const fs::path& carpeta) {
  std::lock_guard l(m_clave);
  carpeta_forzada = carpeta.empty() ? std::nullopt : std::optional(carpeta);
  clave_actual.reset();
}

void usar_servicio(ServicioClaves s) {
  {
    std::lock_guard l(m_servicio);
    servicio_sustituto = std::move(s);
  }
  std::lock_guard l(m_clave);
  clave_actual.reset();
  busqueda.reset();
}

}  // namespace plataforma
