/*
 * Decides whether a signed announcement offers a newer version, then brings that installer to disk
 * and starts it. Control runs through revisar, descargar, preparar and instalar in that order: the
 * InfoActualizacion filled by revisar carries the size and digest that the next two check the
 * bytes against, and instalar takes the path returned by preparar. The functions share no mutable
 * state; what links them is the folder and its file names, which limpiar must recognise in order
 * to clear them. Write failures in the download and the copy go through error_de_archivo, which
 * turns an errno into a text for the user.
 */
#include "servicio/actualizador.h"

#include "app/constantes.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "red/http.h"
#include "texto/base64.h"
#include "texto/hex.h"
#include "texto/json.h"
#include "texto/regex.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <system_error>

extern char** environ;

namespace actualizador {

namespace {

using Json = nlohmann::ordered_json;

// 50 MiB wanted on top of twice the installer's size, since the download and the copy made by
// preparar can sit in op.carpeta together. A 100 MiB installer asks for 250 MiB free.
constexpr std::int64_t MARGEN = 52'428'800;
constexpr std::size_t BLOQUE = 1 << 20;
// Bounds the requests of one download: a redirect in the tenth answer ends in M_RED, so nine
// redirects can be followed.
constexpr int MAX_SALTOS = 10;
// preparar creates its folders with this prefix and limpiar deletes folders by it, so changing the
// value strands copies made under the old one.
constexpr std::string_view PREFIJO_COPIA = ".instalar-";

const std::string M_DIR_INSEGURA = "La dirección de la actualización no es segura. No se instalará.";
const std::string M_DESVIO = "La descarga se desvió a una dirección no segura. No se instalará.";
const std::string M_CANCELADA = "Descarga cancelada.";
const std::string M_TAMANO = "El archivo descargado no coincide (tamaño).";
const std::string M_NO_COINCIDE = "El archivo descargado no coincide con la versión publicada. No se instalará.";
const std::string M_RED = "No se pudo descargar la actualización.\nRevisa tu internet e intenta de nuevo.";
const std::string M_GUARDAR =
    "No se pudo guardar la actualización en el equipo.\nRevisa el espacio del disco e intenta de nuevo.";
const std::string M_MODIFICADO = "El instalador fue modificado. No se instalará.";
const std::string M_NO_ESTA = "No se encuentra el instalador descargado. Vuelve a descargarlo.";
const std::string M_INICIAR =
    "No se pudo iniciar la instalación.\nIntenta de nuevo; si sigue igual, reinicia el equipo.";

struct Evp {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Ed25519 hashes the message itself, so no digest is named and the whole text goes in one call.
// EVP_DigestVerify may return 0 or a negative value on failure, which is why the result is
// compared with 1 and not used as a truth value.
bool verificar(std::string_view clave, std::string_view firma, std::string_view datos) {
  if (clave.size() != 32 || firma.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, Evp> k(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(clave.data()), clave.size()));
  std::unique_ptr<EVP_MD_CTX, Evp> c(EVP_MD_CTX_new());
  if (!k || !c || EVP_DigestVerifyInit(c.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
  return EVP_DigestVerify(c.get(), reinterpret_cast<const unsigned char*>(firma.data()), firma.size(),
                          reinterpret_cast<const unsigned char*>(datos.data()), datos.size()) == 1;
}

// JSON truth: false, null, 0, "" and empty containers are false.
bool verdadero(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string() || v.is_array() || v.is_object()) return !v.empty();
  return false;
}

// The first `n` code points of UTF-8 text.
std::string primeros(std::string_view s, std::size_t n) {
  // Each round takes one byte and then the continuation bytes (10xxxxxx) behind it, so the cut
  // falls between characters. With "añb" and n = 2 the index goes 0, 1, 3 and the result is "añ".
  std::size_t i = 0, cuenta = 0;
  while (i < s.size() && cuenta < n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++cuenta;
  }
  return std::string(s.substr(0, i));
}

std::string minusculas(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A running digest: sumar may be called many times, but hex finalises the context, so an object
// gives one result and takes no data after it.
class Sha256 {
 public:
  Sha256() : contexto_(EVP_MD_CTX_new()) {
    if (!contexto_ || EVP_DigestInit_ex(contexto_.get(), EVP_sha256(), nullptr) != 1) throw std::runtime_error("sha256");
  }
  void sumar(std::string_view d) { EVP_DigestUpdate(contexto_.get(), d.data(), d.size()); }
  std::string hex() {
    std::array<unsigned char, 32> r{};
    unsigned n = 0;
    EVP_DigestFinal_ex(contexto_.get(), r.data(), &n);
    return texto::hex(r.data(), n);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, Evp> contexto_;
};

std::string hex_aleatorio(std::size_t bytes) {
  std::string b(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), static_cast<int>(b.size())) != 1)
    throw std::runtime_error("RAND_bytes");
  return texto::hex(b);
}

std::optional<std::uint64_t> libre_statvfs(const fs::path& p) {
  struct statvfs s{};
  if (statvfs(p.c_str(), &s) != 0) return std::nullopt;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize. The cast
  // comes first so that the product is computed in 64 bits.
  return static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
}

bool es_https(std::string_view url) { return url.starts_with("https://"); }

// A descriptor closed with its owner.
struct Fd {
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Copying is deleted because two owners would close the same number twice, and the second close
  // could hit a descriptor opened in between.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Takes the error code as an argument, so callers must read errno before any other call can change
// it. A full disk or an exhausted quota gets the space message, other codes the general one.
[[noreturn]] void error_de_archivo(int e) {
  throw ActError(e == ENOSPC || e == EDQUOT ? std::string(SIN_ESPACIO) : M_GUARDAR);
}

}  // namespace

bool cargar() {
  std::unique_ptr<EVP_MD_CTX, Evp> c(EVP_MD_CTX_new());
  return c != nullptr;
}

std::vector<std::int64_t> partes_version(std::string_view v) {
  while (!v.empty() && std::string_view(" \t\r\n\f\v").find(v.front()) != std::string_view::npos) v.remove_prefix(1);
  while (!v.empty() && std::string_view(" \t\r\n\f\v").find(v.back()) != std::string_view::npos) v.remove_suffix(1);
  std::vector<std::int64_t> r;
  std::size_t i = 0;
  while (true) {
    // Without a further dot, find gives npos and min turns it into the end of the text. "1.10.0"
    // becomes {1, 10} after the trailing zero is dropped, "2.x.3b" becomes {2, 0, 3}, and empty
    // text gives an empty vector, which is lower than any other.
    const std::size_t fin = std::min(v.find('.', i), v.size());
    std::int64_t n = 0;
    for (std::size_t k = i; k < fin && v[k] >= '0' && v[k] <= '9'; ++k)
      n = std::min<std::int64_t>(n * 10 + (v[k] - '0'), 1'000'000'000'000'000);  // saturates
    r.push_back(n);
    if (fin >= v.size()) break;
    i = fin + 1;
  }
  while (!r.empty() && r.back() == 0) r.pop_back();
  return r;
}

std::optional<std::string> b64d(std::string_view x) {
  return texto::decodificar_base64(x, texto::Alfabeto::url, false, true);
}

std::optional<InfoActualizacion> revisar(const Json& act, std::string_view clave, double ahora,
                                         std::string_view version_actual) {
  try {
    if (!act.is_object()) return std::nullopt;
    const auto f = act.find("firma");
    if (f == act.end() || !f->is_string()) return std::nullopt;
    const std::string firma = f->get<std::string>();
    const auto punto = firma.find('.');
    // Exactly one dot is accepted: payload before it, signature after it.
    if (punto == std::string::npos || firma.find('.', punto + 1) != std::string::npos) return std::nullopt;
    const auto k = texto::decodificar_base64(clave, texto::Alfabeto::estandar, true);
    const auto sig = b64d(std::string_view(firma).substr(punto + 1));
    const auto datos = b64d(std::string_view(firma).substr(0, punto));
    // The signature covers the decoded bytes, and those same bytes are parsed below, so what is
    // read cannot differ from what was signed.
    if (!k || !sig || !datos || !verificar(*k, *sig, *datos)) return std::nullopt;

    // Signed from here on.
    const Json p = texto::leer_json_o_nada(*datos);
    if (!p.is_object()) return std::nullopt;
    // An absent key reads as JSON null, which fails the type checks below, so a missing field
    // needs no separate test.
    const auto leer = [&p](const char* c) { return p.contains(c) ? p.at(c) : Json(); };
    if (leer("t") != Json("act")) return std::nullopt;
    const Json version = leer("version"), url = leer("url"), sha = leer("sha256"), tamano = leer("tamano"),
               vence = leer("vence");
    if (!version.is_string() || !url.is_string() || !es_https(url.get<std::string>())) return std::nullopt;
    if (!sha.is_string() || sha.get<std::string>().size() != 64) return std::nullopt;
    if (!tamano.is_number_integer()) return std::nullopt;
    // A number too large for int64_t is replaced by TAM_MAX + 1 instead of being converted, so the
    // range check below refuses it.
    const std::int64_t t = tamano.is_number_unsigned() && tamano.get<std::uint64_t>() > 1ull << 62
                               ? TAM_MAX + 1
                               : tamano.get<std::int64_t>();
    if (t <= 0 || t > TAM_MAX) return std::nullopt;
    // An announcement whose vence equals ahora has already expired. The isfinite test matters
    // because a comparison with NaN is false, and the expiry would then never apply.
    if (!vence.is_number_integer() || !std::isfinite(ahora) || vence.get<double>() <= ahora) return std::nullopt;
    static const texto::Regex RE_VER(R"([0-9]{1,4}(\.[0-9]{1,4}){1,3})");
    const std::string v = version.get<std::string>();
    // The version becomes part of a file name in ruta_descarga. Matching the whole text against
    // digits and dots keeps slashes out, so the name cannot lead outside the folder.
    if (!RE_VER.completo(v)) return std::nullopt;
    const std::string_view actual = version_actual.empty() ? app::VERSION_APP : version_actual;
    // Pieces compare as numbers from left to right: 1.10 is newer than 1.9, while 1.2.0 equals 1.2
    // and is therefore not offered.
    if (!(partes_version(v) > partes_version(actual))) return std::nullopt;

    InfoActualizacion r;
    r.version = v;
    r.url = url.get<std::string>();
    // descargar and preparar compare digests as plain text, so the letter case has to be settled
    // here.
    r.sha256 = minusculas(sha.get<std::string>());
    r.tamano = t;
    r.obligatoria = verdadero(leer("obligatoria"));
    // Read from act, outside the signed payload, so these notes may serve as display text only. A
    // value that is not a string is kept as its JSON text.
    if (const auto n = act.find("notas"); n != act.end() && verdadero(*n))
      r.notas = primeros(n->is_string() ? n->get<std::string>() : n->dump(), 2000);
    return r;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string megas(std::int64_t n) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(n) / 1'048'576.0);
  std::string s = b;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string notas_texto(const InfoActualizacion& info) {
  std::string r;
  int lineas = 0;
  std::size_t i = 0;
  const std::string& n = info.notas;
  // Blank lines are skipped without counting towards the eight. That also covers "\r\n", which
  // splits into a line and an empty one: "a\r\n\r\nb" gives "• a" and "• b".
  while (i <= n.size() && lineas < 8) {
    std::size_t fin = n.find_first_of("\r\n", i);
    if (fin == std::string::npos) fin = n.size();
    std::string_view l(n.data() + i, fin - i);
    while (!l.empty() && std::string_view(" \t\f\v").find(l.front()) != std::string_view::npos) l.remove_prefix(1);
    while (!l.empty() && std::string_view(" \t\f\v").find(l.back()) != std::string_view::npos) l.remove_suffix(1);
    if (!l.empty()) {
      if (lineas++) r += '\n';
      r += "• ";
      r += l;
    }
    if (fin >= n.size()) break;
    i = fin + 1;
  }
  return primeros(r, 900);
}

fs::path CARPETA() { return plataforma::carpeta_local() / "actualizaciones"; }

// The name has to keep matching the expression in limpiar, or old installers would stay on disk.
fs::path ruta_descarga(const InfoActualizacion& info, const fs::path& carpeta) {
  return carpeta / ("KuvoTV-Setup-" + info.version + ".sh");
}

std::string sha_archivo(const fs::path& ruta) {
  Fd f(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) throw std::system_error(errno, std::generic_category(), ruta.string());
  Sha256 h;
  std::string b(BLOQUE, '\0');
  while (true) {
    const ssize_t n = ::read(f.fd, b.data(), b.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), ruta.string());
    if (n == 0) break;
    h.sumar(std::string_view(b.data(), static_cast<std::size_t>(n)));
  }
  return h.hex();
}

fs::path descargar(const InfoActualizacion& info, const Progreso& progreso, const Cancelado& cancelado,
                   const Opciones& op) {
  fs::create_directories(op.carpeta);
  const fs::path ruta = ruta_descarga(info, op.carpeta);
  std::error_code ec;
  // The cheap size comparison comes first, so a file of another size is not hashed. On a match the
  // caller still gets one progress call, at 100 %.
  if (fs::is_regular_file(ruta, ec) && fs::file_size(ruta, ec) == static_cast<std::uintmax_t>(info.tamano) && !ec &&
      sha_archivo(ruta) == info.sha256) {
    if (progreso) progreso(info.tamano, info.tamano);
    return ruta;
  }
  if (!es_https(info.url)) throw ActError(M_DIR_INSEGURA);
  // When the free space cannot be told, the download goes ahead and a full disk shows up as a
  // write error.
  const auto libre = op.libre ? op.libre(op.carpeta) : libre_statvfs(op.carpeta);
  if (libre && *libre < static_cast<std::uint64_t>(2 * info.tamano + MARGEN)) throw ActError(std::string(SIN_ESPACIO));

  // The random part gives each download its own file, and the ".part" ending lets limpiar remove
  // one left by a process that died.
  const fs::path tmp = ruta.string() + "." + hex_aleatorio(4) + ".part";
  // Runs on every way out of the function. After a successful rename the temporary name no longer
  // exists and the removal does nothing. archivo is declared later, so it is closed before this
  // runs.
  struct Borrar {
    const fs::path& p;
    ~Borrar() {
      std::error_code e;
      fs::remove(p, e);
    }
  } borrar{tmp};

  Sha256 sha;
  std::int64_t cuenta = 0;
  std::exception_ptr fallo;
  Fd archivo;
  try {
    red::Cliente cliente;
    red::Peticion pet;
    pet.url = info.url;
    pet.opciones.conexion = std::chrono::milliseconds(op.conexion_ms);
    pet.opciones.lectura = std::chrono::milliseconds(op.lectura_ms);
    pet.opciones.redirecciones = false;  // followed here, each hop checked before it is asked
    pet.opciones.tope = 0;
    pet.opciones.bundle = op.bundle;
    for (int salto = 0;; ++salto) {
      // Unset means no redirect to follow. An empty string marks a Location that could not be
      // resolved; it fails es_https below and ends in M_DESVIO. A 3xx answer without Location
      // leaves this unset and ends in M_RED.
      std::optional<std::string> siguiente;
      int estado = 0;
      const auto al_responder = [&](const red::Respuesta& r) {
        estado = r.estado;
        if (r.estado >= 300 && r.estado < 400) {
          if (const auto l = r.cabeceras.valor("Location"); l && !l->empty())
            siguiente = red::resolver_url(pet.url, *l).value_or(std::string());
          return false;
        }
        if (r.estado >= 400) return false;
        // Reached only for a status below 300, so the body of a redirect or an error page gets no
        // file. O_EXCL and O_NOFOLLOW refuse a name that already exists, links included.
        archivo.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (archivo.fd < 0) error_de_archivo(errno);
        return true;
      };
      const auto trozo = [&](std::string_view d) {
        try {
          if (cancelado && cancelado()) throw ActError(M_CANCELADA);
          cuenta += static_cast<std::int64_t>(d.size());
          // Checked before the write, so no more than info.tamano bytes reach the disk however
          // much the server sends.
          if (cuenta > info.tamano) throw ActError(M_TAMANO);
          sha.sumar(d);
          if (!plataforma::escribir_todo(archivo.fd, d)) error_de_archivo(errno);
          if (progreso) progreso(cuenta, info.tamano);
          return true;
        } catch (...) {
          // Kept here and rethrown after flujo returns, so a cancellation or a full disk reaches
          // the user with its own message.
          fallo = std::current_exception();
          return false;
        }
      };
      cliente.flujo(pet, trozo, al_responder);
      // Comes before the redirect and status checks, because a failure in trozo is the real cause
      // of the stop.
      if (fallo) std::rethrow_exception(fallo);
      if (siguiente) {
        if (!es_https(*siguiente)) throw ActError(M_DESVIO);
        if (salto + 1 >= MAX_SALTOS) throw ActError(M_RED);
        // The next Location is resolved against this URL, so relative redirects follow the hop
        // that sent them.
        pet.url = *siguiente;
        continue;
      }
      if (estado >= 300) throw ActError(M_RED);
      break;
    }
    if (archivo.fd < 0) throw ActError(M_RED);
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file. EINVAL is let through because it means the file does not support syncing.
    if (::fsync(archivo.fd) != 0 && errno != EINVAL) error_de_archivo(errno);
    const int fd = archivo.fd;
    // Ownership is dropped before the explicit close, so the destructor does not close the number
    // again. Closing by hand is what makes a late write error visible.
    archivo.fd = -1;
    if (::close(fd) != 0) error_de_archivo(errno);
    // Too many bytes were stopped in trozo; this catches a download that ended early or has other
    // content. Until it passes, the final name is not touched.
    if (cuenta != info.tamano || sha.hex() != info.sha256) throw ActError(M_NO_COINCIDE);
    if (::rename(tmp.c_str(), ruta.c_str()) != 0) error_de_archivo(errno);
    plataforma::sincronizar_carpeta(op.carpeta);
  } catch (const ActError&) {
    throw;
  } catch (const red::ErrorRed&) {
    throw ActError(M_RED);
  } catch (const std::system_error& e) {
    error_de_archivo(e.code().value());
  }
  return ruta;
}

fs::path preparar(const fs::path& ruta, const InfoActualizacion& info, const Progreso& progreso, const Opciones& op) {
  Fd origen(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (origen.fd < 0) {
    // Saved first, since the existence check below may overwrite errno.
    const int e = errno;
    std::error_code ec;
    const bool existe = fs::exists(fs::symlink_status(ruta, ec));
    // A refused open counts as a scanner holding the file only if the entry is still there; other
    // failures, such as a symbolic link refused by O_NOFOLLOW, read as a missing installer.
    throw ActError((e == EACCES || e == EPERM) && existe ? std::string(ANTIVIRUS) : M_NO_ESTA);
  }
  struct stat st{};
  if (::fstat(origen.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != info.tamano) throw ActError(M_MODIFICADO);

  std::string plantilla = (op.carpeta / (std::string(PREFIJO_COPIA) + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the XXXXXX, so plantilla holds the real path afterwards.
  // op.carpeta must already exist.
  if (!::mkdtemp(plantilla.data())) error_de_archivo(errno);  // mode 0700
  const fs::path carpeta = plantilla;
  const fs::path copia = carpeta / ruta.filename();
  // Quitar holds a reference to this flag, so any throw before it turns true deletes the folder
  // with the partial copy. On success the folder stays for instalar, and a later limpiar clears
  // it.
  bool bien = false;
  struct Quitar {
    const fs::path& c;
    const bool& bien;
    ~Quitar() {
      std::error_code e;
      if (!bien) fs::remove_all(c, e);
    }
  } quitar{carpeta, bien};
  // The execute bit is needed because instalar starts the file directly. The descriptor closes
  // when preparar returns, and it must: Linux refuses to execute a file still open for writing.
  Fd destino(::open(copia.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700));
  if (destino.fd < 0) error_de_archivo(errno);
  Sha256 sha;
  std::string b(BLOQUE, '\0');
  std::int64_t hechos = 0;
  while (true) {
    const ssize_t n = ::read(origen.fd, b.data(), b.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ActError((errno == EACCES || errno == EPERM) ? std::string(ANTIVIRUS) : M_NO_ESTA);
    if (n == 0) break;
    const std::string_view d(b.data(), static_cast<std::size_t>(n));
    hechos += n;
    // The file can grow after the fstat above, so the size is enforced again while copying.
    if (hechos > info.tamano) throw ActError(M_MODIFICADO);
    sha.sumar(d);
    if (!plataforma::escribir_todo(destino.fd, d)) error_de_archivo(errno);
    if (progreso) progreso(hechos, info.tamano);
  }
  if (hechos != info.tamano || sha.hex() != info.sha256) throw ActError(M_MODIFICADO);
  if (::fsync(destino.fd) != 0 && errno != EINVAL) error_de_archivo(errno);
  bien = true;
  return copia;
}

// Looks at the folder layout, not at the program's name: /opt/tv/bin/x gives /opt/tv if
// /opt/tv/share/kuvotv/assets is a directory.
std::optional<fs::path> prefijo_instalado(const fs::path& ejecutable) {
  std::error_code ec;
  const fs::path bin = ejecutable.parent_path();
  if (bin.filename() != "bin") return std::nullopt;
  const fs::path prefijo = bin.parent_path();
  if (!fs::is_directory(prefijo / "share" / "kuvotv" / "assets", ec)) return std::nullopt;
  return prefijo;
}

std::vector<std::string> argumentos(const std::optional<fs::path>& prefijo) {
  std::vector<std::string> a = {"--silent", "--actualizar=1"};
  // Passed as one argument without a shell, so a prefix with spaces needs no quoting.
  if (prefijo) a.push_back("--prefix=" + prefijo->string());
  return a;
}

void instalar(const fs::path& copia, const std::optional<fs::path>& prefijo) {
  std::vector<std::string> textos = {copia.string()};
  for (auto& a : argumentos(prefijo)) textos.push_back(std::move(a));
  std::vector<char*> argv;
  // Pointers are taken only once textos is complete, because a later push_back could move the
  // strings. textos must also outlive the posix_spawn call.
  for (auto& s : textos) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawnattr_t at;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&at);
  // File actions run in the order they were added: 0 to 2 are opened on /dev/null, then everything
  // from 3 up is closed, so the installer keeps none of this program's files or sockets.
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  // A session of its own detaches the installer from this program's terminal. Blocked and ignored
  // signals are inherited across exec, so the mask is emptied and the dispositions are reset.
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t vacio, todas;
  sigemptyset(&vacio);
  sigfillset(&todas);
  posix_spawnattr_setsigmask(&at, &vacio);
  posix_spawnattr_setsigdefault(&at, &todas);
  pid_t pid = -1;
  // The error comes back as the return value, not in errno. Success says that the process was
  // created, not that the installation worked.
  const int r = posix_spawn(&pid, argv[0], &fa, &at, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  if (r != 0) throw ActError(r == EACCES || r == EPERM ? std::string(ANTIVIRUS) : M_INICIAR);
}

void limpiar(const fs::path& carpeta, std::string_view version_actual) {
  try {
    static const texto::Regex RE(R"(KuvoTV-Setup-([0-9]+(?:\.[0-9]+)*)\.(?:sh|exe)(\..*\.part|\.part)?)");
    const auto actual = partes_version(version_actual.empty() ? app::VERSION_APP : version_actual);
    std::error_code ec;
    // If the folder does not exist, ec is set and the loop body never runs.
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
      const std::string nombre = it->path().filename().string();
      std::error_code e;
      // A symbolic link with this prefix is not treated as a folder; it does not match the
      // expression below either, so it stays.
      if (nombre.starts_with(PREFIJO_COPIA) && it->is_directory(e) && !it->is_symlink(e)) {
        fs::remove_all(it->path(), e);
        continue;
      }
      const auto m = RE.coincidir_completo(nombre);
      if (!m) continue;
      // Group 2 marks a temporary file, which goes whatever its version. With 1.4 running,
      // "KuvoTV-Setup-1.5.sh" stays, while "KuvoTV-Setup-1.4.sh" and
      // "KuvoTV-Setup-1.5.sh.0a1b2c3d.part" are removed.
      if (m->participa(2) || !(partes_version(m->grupo(1)) > actual)) fs::remove(it->path(), e);
    }
  } catch (const std::exception&) {
    // The folder went meanwhile: old installers are cleared next run.
  }
}

}  // namespace actualizador
