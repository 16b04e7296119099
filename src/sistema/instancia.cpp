/*
 * Decides which start of the program is the running copy and hands a later start's request to it.
 * Ownership is an flock on a file: tomar keeps the descriptor open while this process is the
 * running copy, and soltar gives it up. The owner's Servidor listens on a loopback port and
 * publishes the port and a random key in a JSON file. avisar_a_la_abierta reads that file, sends
 * one JSON line carrying the key and waits for "ok". ser_unica combines both, retrying until its
 * time is up, and then falls back to raising the window by its title.
 */
#include "sistema/instancia.h"

#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "texto/hex.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace instancia {

namespace {

using Json = nlohmann::ordered_json;

std::mutex marca_mtx;
int marca_fd = -1;  // the held lock file; guarded by marca_mtx

// Splits the time into whole seconds and microseconds: 1.5 becomes 1 and 500000. Zero would mean
// no limit at all to the socket, not an immediate return.
void fijar_espera(int fd, double segundos) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(segundos);
  tv.tv_usec = static_cast<suseconds_t>((segundos - static_cast<double>(tv.tv_sec)) * 1e6);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// send may take just part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// closed peer into an error return; without it SIGPIPE could end the process.
bool enviar_todo(int fd, std::string_view datos) {
  while (!datos.empty()) {
    ssize_t n = ::send(fd, datos.data(), datos.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    datos.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Equal texts, in a time that does not depend on where they first differ.
bool iguales_tiempo_constante(std::string_view a, std::string_view b) {
  unsigned char d = a.size() == b.size() ? 0 : 1;
  // With unequal lengths b is compared with itself, which keeps x[i] in range while d already
  // holds the mismatch. The loop length depends on b alone, and leer_mensaje passes the expected
  // key there.
  std::string_view x = a.size() == b.size() ? a : b;
  for (std::size_t i = 0; i < b.size(); ++i) d |= static_cast<unsigned char>(x[i] ^ b[i]);
  return d == 0;
}

bool solo_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// Sixteen random bytes become 32 hex digits. getrandom may return fewer bytes than asked, hence
// the loop; with no random source it throws, so no predictable key is handed out.
std::string clave_nueva() {
  unsigned char b[16];
  std::size_t hecho = 0;
  while (hecho < sizeof b) {
    ssize_t n = ::getrandom(b + hecho, sizeof b - hecho, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("sin fuente de azar para la clave de la instancia");
    hecho += static_cast<std::size_t>(n);
  }
  return texto::hex(b, sizeof b);
}

// Private to the user: mode 0600.
void escribir_privado(const fs::path& ruta, const std::string& datos) {
  plataforma::escribir_atomico(ruta, datos, {.modo = 0600});
}

// Connects to 127.0.0.1:puerto within `espera` seconds; -1 on failure.
int conectar(int puerto, double espera) {
  // Opened non-blocking so that poll can limit the wait for the connection; a blocking connect
  // would follow the kernel's own, much longer limit.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<std::uint16_t>(puerto));
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
    if (errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    // Rounded up so that a wait under a millisecond does not become 0, which would make poll
    // return at once.
    int r = ::poll(&p, 1, static_cast<int>(std::ceil(espera * 1000)));
    int err = 0;
    socklen_t len = sizeof err;
    // A writable socket says just that the attempt is over; SO_ERROR tells whether it succeeded.
    if (r <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      ::close(fd);
      return -1;
    }
  }
  // Back to blocking mode, since the timeouts set next have no effect on a non-blocking socket and
  // the wait for the reply would fail at once.
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here the limit applies to each send and receive separately, not to the exchange as a
  // whole.
  fijar_espera(fd, espera);
  return fd;
}

}  // namespace

fs::path carpeta() { return plataforma::carpeta_ejecucion(); }

fs::path ruta_info() { return carpeta() / "instancia.json"; }

// Returns false just when another holder is proven by EWOULDBLOCK. A folder or file that cannot be
// opened counts as free, so that such a failure does not keep the program from starting. Once this
// process holds a lock, further calls return true whatever the name.
bool tomar(std::string_view nombre) {
  std::lock_guard lock(marca_mtx);
  if (marca_fd >= 0) return true;
  try {
    fs::path dir = carpeta();
    if (!plataforma::crear_carpeta(dir, true)) return true;
    fs::path ruta = dir / std::string(nombre);
    // The lock belongs to the open file description, so a child program that inherited it would
    // keep the lock after this process ended; O_CLOEXEC prevents that. O_NOFOLLOW refuses a
    // symbolic link in the file's place.
    int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Read before close, which may change errno.
      bool otra = errno == EWOULDBLOCK;
      ::close(fd);
      return !otra;
    }
    // The descriptor must stay open, because closing it releases the lock.
    marca_fd = fd;
    return true;
  } catch (...) {
    return true;
  }
}

bool esperar_marca(double segundos, std::string_view nombre) {
  using reloj = std::chrono::steady_clock;
  const auto limite = reloj::now() + std::chrono::duration_cast<reloj::duration>(std::chrono::duration<double>(segundos));
  while (true) {
    // Tried before the clock is looked at, so a wait of 0 seconds still makes one attempt.
    if (tomar(nombre)) return true;
    if (reloj::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void soltar() {
  int fd;
  {
    // The descriptor is taken out under the mutex, so a second call finds -1 and does nothing. The
    // file stays on disk; the lock, not the file's existence, marks a running copy.
    std::lock_guard lock(marca_mtx);
    fd = marca_fd;
    marca_fd = -1;
  }
  if (fd >= 0) ::close(fd);
}

bool hay_app_abierta(std::string_view nombre) {
  try {
    fs::path ruta = carpeta() / std::string(nombre);
    // Opened without O_CREAT: the probe leaves no file behind, and an absent file means no copy is
    // open.
    int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool abierta = false;
    // A shared request conflicts with the exclusive lock of tomar but not with other probes, so
    // two notice processes do not take each other for the program.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
      abierta = errno == EWOULDBLOCK;
    } else {
      ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return abierta;
  } catch (...) {
    return false;
  }
}

std::string armar_mensaje(std::string_view clave, std::string_view abrir) {
  Json m = Json::object();
  m["c"] = std::string(clave);
  m["abrir"] = std::string(abrir);
  texto::OpcionesJson op;
  op.ensure_ascii = false;
  // The line feed marks the end of the request for _bucle. JSON escapes line feeds inside strings,
  // so the first one found is this one.
  return texto::escribir_json(m, op) + "\n";
}

// The two empty results differ: nullopt refuses the request and gets no reply, while an empty
// string is an accepted request with nothing to open.
std::optional<std::string> leer_mensaje(std::string_view datos, std::string_view clave) {
  try {
    if (!texto::utf8_valido(datos)) return std::nullopt;
    std::string_view limpio = texto::recortar(datos);
    Json m = texto::leer_json(limpio);
    if (!m.is_object()) return std::nullopt;
    std::string c;
    if (auto it = m.find("c"); it == m.end()) {
      c = "";
    } else if (it->is_string()) {
      c = it->get<std::string>();
    } else if (it->is_number_integer() || it->is_number_unsigned()) {
      // An integer key is compared through its text, so 12 matches "12".
      c = it->dump();
    } else {
      return std::nullopt;
    }
    if (!solo_ascii(c) || !solo_ascii(clave) || !iguales_tiempo_constante(c, clave)) return std::nullopt;
    auto a = m.find("abrir");
    if (a == m.end() || !a->is_string()) return std::string();
    const auto& s = a->get_ref<const std::string&>();
    // A text that is too long is dropped but the request still counts, so the caller gets its "ok"
    // as for a plain start.
    if (texto::longitud(s) > MAX_ABRIR) return std::string();
    return s;
  } catch (...) {
    return std::nullopt;
  }
}

Servidor::Servidor(AlPedido al_pedido, std::optional<fs::path> ruta)
    : al_pedido_(std::move(al_pedido)), ruta_(ruta ? *ruta : ruta_info()), clave_(clave_nueva()) {}

// The order matters: cerrar wakes the loop, join waits for its end, and timbre_ is closed last
// because the loop polls it until then.
Servidor::~Servidor() {
  cerrar();
  if (hilo_.joinable()) hilo_.join();
  if (timbre_ >= 0) ::close(timbre_);
}

void Servidor::iniciar() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one into dir, from
  // where it reaches the info file.
  dir.sin_port = 0;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof dir;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&dir), &len) != 0) {
    int e = errno;
    ::close(fd);
    throw std::runtime_error(std::string("no se pudo escuchar en 127.0.0.1: ") + std::strerror(e));
  }
  timbre_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (timbre_ < 0) {
    int e = errno;
    ::close(fd);
    throw std::runtime_error(std::string("eventfd: ") + std::strerror(e));
  }
  // Set before the thread starts, because _bucle ends as soon as it sees a negative value. If a
  // later step here throws, cerrar can still find and close the socket.
  sock_ = fd;
  puerto_ = ntohs(dir.sin_port);

  if (ruta_ == ruta_info()) {
    if (!plataforma::crear_carpeta(ruta_.parent_path(), true)) {
      throw std::runtime_error("no se pudo crear " + ruta_.parent_path().string());
    }
  } else {
    fs::create_directories(ruta_.parent_path());
  }
  Json info = Json::object();
  info["puerto"] = puerto_;
  info["clave"] = clave_;
  info["pid"] = static_cast<long>(::getpid());
  // Written after listen has succeeded, so a start that reads this port can connect at once; its
  // connection waits in the backlog until the thread below accepts it.
  escribir_privado(ruta_, texto::escribir_json(info));

  hilo_ = std::thread([this] { _bucle(); });
}

void Servidor::cerrar() {
  // The exchange gives the descriptor to one caller, so calling twice closes it once. It also
  // comes before the write to timbre_, so the awakened loop already sees -1 and ends.
  int fd = sock_.exchange(-1);
  if (fd >= 0) {
    if (timbre_ >= 0) {
      const std::uint64_t uno = 1;
      (void)!::write(timbre_, &uno, sizeof uno);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
}

namespace {

// Connections served at once, and how long each may take to send its line: a local process
// that connects and stays silent holds one slot for a moment, never the hand-off.
constexpr std::size_t CONEXIONES_MAX = 16;
constexpr auto PLAZO_CONEXION = std::chrono::milliseconds(1000);
// Checked after each read of up to 1024 bytes, so a connection holds at most 2047 + 1024 = 3071
// bytes before it is dealt with.
constexpr std::size_t LINEA_MAX = 2048;

struct Conexion {
  int fd;
  std::chrono::steady_clock::time_point limite;
  std::string datos;
};

}  // namespace

// One thread serves every connection through poll. In each round fds[0] is the listener, fds[i +
// 1] belongs to abiertas[i], and timbre_ comes last; the code below relies on that order.
void Servidor::_bucle() {
  using Reloj = std::chrono::steady_clock;
  std::vector<Conexion> abiertas;
  const auto cerrar_todas = [&] {
    for (const Conexion& c : abiertas) ::close(c.fd);
  };
  while (true) {
    const int s = sock_.load();
    if (s < 0) break;
    std::vector<pollfd> fds;
    // With 16 connections open the listener asks for no events, so newcomers wait in the kernel's
    // backlog until a slot is free.
    fds.push_back({s, static_cast<short>(abiertas.size() < CONEXIONES_MAX ? POLLIN : 0), 0});
    // Without open connections the loop sleeps until one comes or cerrar() rings; with them,
    // until the first one's time is up.
    std::optional<std::chrono::milliseconds> espera;
    const auto ahora = Reloj::now();
    for (const Conexion& c : abiertas) {
      fds.push_back({c.fd, POLLIN, 0});
      // duration_cast drops the fraction: with 0.6 ms left it gives 0, and poll would return again
      // and again until the limit. The extra millisecond makes it wake after the limit.
      const auto resto =
          std::chrono::duration_cast<std::chrono::milliseconds>(c.limite - ahora) + std::chrono::milliseconds(1);
      espera = espera ? std::min(*espera, resto) : resto;
    }
    fds.push_back({timbre_, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(),
                         espera ? static_cast<int>(std::max<std::int64_t>(0, espera->count())) : -1);
    // An interrupted poll goes on with n below 0: no events are read in that round, but expired
    // connections are still closed.
    if (n < 0 && errno != EINTR) break;
    // cerrar may have closed the listener during the wait, so s must not be used before this
    // second look.
    if (sock_.load() < 0) break;

    std::vector<Conexion> siguen;
    const auto despues = Reloj::now();
    for (std::size_t i = 0; i < abiertas.size(); ++i) {
      Conexion& c = abiertas[i];
      bool terminada = false;
      if (n > 0 && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buf[1024];
        const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (r > 0) c.datos.append(buf, static_cast<std::size_t>(r));
        const bool linea = c.datos.find('\n') != std::string::npos || c.datos.size() >= LINEA_MAX;
        // A peer that ends its side without a line feed has what it sent tried as a whole request.
        // At the size limit the text is also tried as it stands, and is refused if the cut left it
        // unreadable.
        if (linea || r == 0) {
          _atender(c.fd, c.datos);
          terminada = true;
        } else if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
          terminada = true;
        }
      }
      if (!terminada && despues >= c.limite) terminada = true;  // silent or slow: no callback, no reply
      if (terminada) {
        ::close(c.fd);
      } else {
        siguen.push_back(std::move(c));
      }
    }
    abiertas = std::move(siguen);

    if (n > 0 && (fds[0].revents & POLLIN)) {
      // Accepted after the sweep, so that a new entry does not shift the pairing of abiertas with
      // fds.
      const int c = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (c >= 0) {
        abiertas.push_back({c, Reloj::now() + PLAZO_CONEXION, {}});
      } else if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN && errno != EWOULDBLOCK) {
        break;
      }
    }
  }
  cerrar_todas();
}

// Runs on the listener's thread, so other connections wait while the callback works, and the
// callback must hand over anything tied to another thread. A refused request gets no reply: the
// caller sees the connection close and counts it as a failure.
void Servidor::_atender(int c, const std::string& datos) {
  auto abrir = leer_mensaje(datos, clave_);
  if (!abrir) return;
  try {
    if (al_pedido_) al_pedido_(*abrir);
  } catch (...) {
    // The handler's failure must not stop the listener answering the next start.
  }
  // The peer waits for these three bytes; a full socket buffer cannot happen this early.
  enviar_todo(c, "ok\n");
}

bool avisar_a_la_abierta(std::string_view abrir, std::optional<fs::path> ruta, double espera) {
  try {
    fs::path r = ruta ? *ruta : ruta_info();
    std::ifstream f(r, std::ios::binary);
    if (!f) return false;
    std::string contenido((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Json info = texto::leer_json(contenido);
    if (!info.is_object() || !info.contains("puerto") || !info.contains("clave")) return false;

    // Nothing to grant on X11: the running copy raises itself through the window manager.

    const Json& jp = info["puerto"];
    // The port may be a number or numeric text. Text that does not parse throws and ends in the
    // false below, and the range check precedes the narrowing to 16 bits in conectar.
    long puerto;
    if (jp.is_number_integer() || jp.is_number_unsigned()) {
      puerto = jp.get<long>();
    } else if (jp.is_number_float()) {
      puerto = static_cast<long>(jp.get<double>());
    } else if (jp.is_string()) {
      puerto = std::stol(jp.get<std::string>());
    } else {
      return false;
    }
    if (puerto <= 0 || puerto > 65535) return false;
    const Json& jc = info["clave"];
    // A key that is not a string is sent as its JSON text, the form leer_mensaje gives an integer
    // key.
    std::string clave = jc.is_string() ? jc.get<std::string>() : jc.dump();

    int fd = conectar(static_cast<int>(puerto), espera);
    if (fd < 0) return false;
    bool ok = false;
    if (enviar_todo(fd, armar_mensaje(clave, abrir))) {
      char buf[16];
      ssize_t n;
      do {
        n = ::recv(fd, buf, sizeof buf, 0);
      } while (n < 0 && errno == EINTR);
      // A timeout, a closed connection or any other answer leaves this false, and ser_unica then
      // tries again.
      ok = n >= 2 && buf[0] == 'o' && buf[1] == 'k';
    }
    ::close(fd);
    return ok;
  } catch (...) {
    return false;
  }
}

namespace {

std::string titulo_de(Display* d, Window w, Atom net_wm_name, Atom utf8) {
  Atom tipo;
  int formato;
  unsigned long n, resto;
  unsigned char* datos = nullptr;
  std::string r;
  // The UTF-8 title is preferred and the older WM_NAME is the fallback. The length counts 32-bit
  // units, so 1024 allows up to 4096 bytes.
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &tipo, &formato, &n, &resto, &datos) == Success &&
      datos && tipo == utf8 && formato == 8) {
    r.assign(reinterpret_cast<char*>(datos), n);
    XFree(datos);
    return r;
  }
  if (datos) XFree(datos);
  XTextProperty tp{};
  if (XGetWMName(d, w, &tp) && tp.value) {
    r.assign(reinterpret_cast<char*>(tp.value), tp.nitems);
    XFree(tp.value);
  }
  return r;
}

std::vector<Window> ventanas_principales(Display* d, Window raiz) {
  std::vector<Window> r;
  // True asks for the atom just if it exists; None means that no client of this display has
  // created it, and the window tree is used instead.
  Atom lista = XInternAtom(d, "_NET_CLIENT_LIST", True);
  if (lista != None) {
    Atom tipo;
    int formato;
    unsigned long n, resto;
    unsigned char* datos = nullptr;
    if (XGetWindowProperty(d, raiz, lista, 0, 65536, False, XA_WINDOW, &tipo, &formato, &n, &resto, &datos) ==
            Success &&
        datos && formato == 32) {
      // Xlib delivers format 32 items as unsigned long, 8 bytes each on 64-bit Linux, so reading
      // them as 32-bit integers would give wrong window ids.
      auto* v = reinterpret_cast<unsigned long*>(datos);
      r.assign(v, v + n);
    }
    if (datos) XFree(datos);
  }
  if (r.empty()) {
    // No window manager list: the root's own children are the top-level windows.
    Window r1, padre, *hijos = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, raiz, &r1, &padre, &hijos, &n) && hijos) {
      r.assign(hijos, hijos + n);
      XFree(hijos);
    }
  }
  return r;
}

}  // namespace

bool traer_por_titulo(std::string_view titulo) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // Other programs' windows can go away during the scan: Xlib's default handler would end
  // this process on the BadWindow that follows.
  auto previo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  bool hallada = false;
  try {
    Window raiz = DefaultRootWindow(d);
    Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (Window w : ventanas_principales(d, raiz)) {
      // The whole title must match byte for byte, and the first match ends the search.
      if (titulo_de(d, w, net_wm_name, utf8) != titulo) continue;
      hallada = true;
      XMapRaised(d, w);  // restores an iconified window
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = 2;  // from a pager-like tool: window managers honour it
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, raiz, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
      XFlush(d);
      break;
    }
  } catch (const std::exception&) {
    // A window that went while it was read: the error handler is put back below.
  }
  // Waits until the server has handled every request, so that late errors still reach the ignoring
  // handler and not the one restored next.
  XSync(d, False);
  XSetErrorHandler(previo);
  XCloseDisplay(d);
  return hallada;
}

// True means this process now holds the lock and goes on as the running copy; false means another
// copy has it and this start should end.
bool ser_unica(std::string_view abrir, double espera, std::string_view nombre, std::optional<fs::path> ruta) {
  if (tomar(nombre)) return true;
  using reloj = std::chrono::steady_clock;
  auto limite = reloj::now() + std::chrono::duration_cast<reloj::duration>(std::chrono::duration<double>(espera));
  while (true) {
    // The message comes first in each round because the other copy may still be starting and not
    // yet listening. The lock is tried again after the pause in case that copy was closing. With a
    // wait of 0 one message is still sent.
    if (avisar_a_la_abierta(abrir, ruta)) return false;
    if (reloj::now() >= limite) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (tomar(nombre)) return true;
  }
  // The result does not matter: the lock is still held elsewhere, so this start ends whether or
  // not a window was found.
  traer_por_titulo();
  return false;
}

}  // namespace instancia
