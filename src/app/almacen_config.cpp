#include "app/almacen_config.h"

#include "app/config.h"
#include "plataforma/archivos.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

fs::path con_sufijo(const fs::path& p, std::string_view sufijo) {
  fs::path r = p;
  r += sufijo;
  return r;
}

[[noreturn]] void fallo(int err, const std::string& que, const fs::path& p) {
  throw std::system_error(err, std::generic_category(), que + " " + p.string());
}

// The whole file; nullopt when it does not exist. A file longer than TOPE_CONFIG is damaged
// (no settings come near it): std::length_error, before it is read.
std::optional<std::string> leer_archivo(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fallo(errno, "open", p);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > TOPE_CONFIG) {
    ::close(fd);
    throw std::length_error("config demasiado grande " + p.string());
  }
  std::string r;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      fallo(e, "read", p);
    }
    if (n == 0) break;
    if (r.size() + std::size_t(n) > TOPE_CONFIG) {  // grew while being read
      ::close(fd);
      throw std::length_error("config demasiado grande " + p.string());
    }
    r.append(buf, std::size_t(n));
  }
  ::close(fd);
  return r;
}

// The text of the file when it holds a JSON object, else nullopt.
std::optional<std::string> texto_legible(const fs::path& p) {
  try {
    auto t = leer_archivo(p);
    if (t && texto::leer_json(*t, TOPE_CONFIG).is_object()) return t;
  } catch (const std::exception&) {
    // Unreadable or not a JSON object: this copy is not legible, the caller tries the next.
  }
  return std::nullopt;
}

// The good settings just before the swap become the backup copy, put in place by one atomic
// rename so that a crash leaves either the old or the new copy. A hard link shares the bytes
// without copying them; config.json is never changed in place afterwards, only replaced, so
// the link keeps the old version. Settings of an older version that still hold the password
// in clear ("pwd") are copied without it, so that no file keeps it once the next version has
// been written; the copy is private (0600) like config.json.
void guardar_respaldo(const fs::path& archivo, const std::string& texto_actual, const fs::path& bak) {
  Json actual = texto::leer_json(texto_actual, TOPE_CONFIG);
  if (actual.contains("pwd")) {
    actual.erase("pwd");
    plataforma::escribir_atomico(bak, texto_config(actual), {.modo = 0600});
    return;
  }
  const fs::path tmp = con_sufijo(bak, ".tmp");
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) fallo(errno, "unlink", tmp);
  bool enlazado = ::link(archivo.c_str(), tmp.c_str()) == 0;
  // The link is config.json itself: never write through it.
  if (enlazado && ::chmod(tmp.c_str(), 0600) != 0) enlazado = ::unlink(tmp.c_str()) != 0;
  if (!enlazado) {
    plataforma::escribir_atomico(bak, texto_actual, {.modo = 0600});
    return;
  }
  reemplazar(tmp, bak);
}

std::string texto_de(const Json& v) {
  if (v.is_null()) return {};
  return json_texto(v);
}

}  // namespace

std::string texto_config(const Json& doc) {
  texto::OpcionesJson o;
  o.indent = 2;
  o.separators = std::pair<std::string, std::string>(",", ": ");
  o.ensure_ascii = false;
  std::string lf = texto::escribir_json(doc, o);
  // Line breaks inside texts are escaped, so every raw one is the layout's.
  std::string r;
  r.reserve(lf.size() + lf.size() / 16);
  for (char c : lf) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

void arreglar_config(Json& doc) {
  if (!doc.is_object()) doc = Json::object();
  Json& progreso = doc["progreso"];
  if (!progreso.is_object()) progreso = Json::object();
  for (const char* clave : {"favoritos", "recientes"}) {
    Json& lista = doc[clave];
    Json limpia = Json::array();
    if (lista.is_array()) {
      for (Json& e : lista) {
        if (!e.is_object()) continue;
        auto id = e.find("id");
        auto t = e.find("t");
        if (id == e.end() || t == e.end() || !json_verdadero(*id) || !json_verdadero(*t)) continue;
        auto n = e.find("n");
        e["k"] = texto::plegar(n == e.end() ? std::string() : texto_de(*n));
        limpia.push_back(std::move(e));
      }
    }
    lista = std::move(limpia);
  }
}

Json leer_config(const fs::path& archivo, const AlFallar& al_fallar, InformeConfig* informe) {
  InformeConfig propio;
  InformeConfig& inf = informe ? *informe : propio;
  Json doc = Json::object();
  bool leido = false;
  for (const fs::path& p : {archivo, con_sufijo(archivo, ".bak")}) {
    std::optional<std::string> t;
    try {
      t = leer_archivo(p);
      if (!t) continue;
      bool reparado = false;
      Json v = texto::leer_json(*t, TOPE_CONFIG, &reparado);
      if (v.is_object()) {
        inf.reparado = reparado;
        doc = std::move(v);
        inf.de_respaldo = p != archivo;
        inf.largo = t->size();
        leido = true;
        break;
      }
    } catch (const std::length_error&) {
      inf.demasiado_grande = true;
      if (al_fallar) al_fallar();
    } catch (...) {
      if (al_fallar) al_fallar();
    }
    inf.rechazados.push_back(p);
  }
  if (!leido) inf.de_respaldo = false;
  arreglar_config(doc);
  return doc;
}

std::vector<fs::path> apartar_rechazados(const InformeConfig& informe) {
  std::vector<fs::path> r;
  const std::time_t ahora = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&ahora, &tm);
  char fecha[32];
  std::strftime(fecha, sizeof fecha, "%Y%m%d-%H%M%S", &tm);
  for (const fs::path& p : informe.rechazados) {
    fs::path destino = con_sufijo(p, std::string(".danado-") + fecha);
    // Two refusals within one second keep both copies.
    for (int n = 2; ::access(destino.c_str(), F_OK) == 0; ++n)
      destino = con_sufijo(p, std::string(".danado-") + fecha + "-" + std::to_string(n));
    if (::rename(p.c_str(), destino.c_str()) == 0) r.push_back(destino);
  }
  return r;
}

std::string aviso_config(const InformeConfig& informe) {
  // A refusal means config.json was not read: the copy serves, or nothing does.
  if (informe.rechazados.empty()) return {};
  const std::string que = informe.demasiado_grande ? "Tus ajustes eran demasiado grandes para leerse"
                                                   : "Tus ajustes estaban dañados";
  if (informe.de_respaldo) return que + ": se recuperó la copia anterior.";
  return que + " y se restablecieron. El archivo se guardó aparte.";
}

namespace {

// When this process started, by the wall clock, in nanoseconds (a little early, never late);
// nothing when it cannot be told.
std::optional<long long> inicio_del_proceso() {
  std::string stat;
  try {
    const auto t = leer_archivo("/proc/self/stat");
    if (!t) return std::nullopt;
    stat = *t;
  } catch (...) {
    return std::nullopt;
  }
  // The fields after the name in parentheses: the 20th of them is the start, in clock ticks
  // since boot.
  std::size_t p = stat.rfind(')');
  if (p == std::string::npos) return std::nullopt;
  for (int campo = 0; campo < 20 && p != std::string::npos; ++campo) p = stat.find(' ', p + 1);
  if (p == std::string::npos) return std::nullopt;
  const long long ticks = std::strtoll(stat.c_str() + p + 1, nullptr, 10);
  const long hz = ::sysconf(_SC_CLK_TCK);
  timespec real{}, arranque{};
  if (ticks <= 0 || hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0 ||
      ::clock_gettime(CLOCK_BOOTTIME, &arranque) != 0)
    return std::nullopt;
  auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; };
  return ns(real) - ns(arranque) + ticks / hz * 1'000'000'000LL + ticks % hz * (1'000'000'000LL / hz);
}

}  // namespace

std::size_t limpiar_temporales(const fs::path& archivo) {
  // A file named with this process's PID is an earlier run's when it is older than this run:
  // where every run gets the same PID (a PID namespace), the PID alone cannot tell.
  const std::optional<long long> inicio = inicio_del_proceso();
  std::size_t quitados = 0;
  const fs::path carpeta = archivo.parent_path().empty() ? fs::path(".") : archivo.parent_path();
  std::error_code ec;
  fs::directory_iterator it(carpeta, ec), fin;
  if (ec) return 0;
  const std::string base = archivo.filename().string();
  for (; it != fin; it.increment(ec)) {
    if (ec) break;
    const std::string nombre = it->path().filename().string();
    std::string_view resto;
    for (const std::string& prefijo : {base + ".bak.", base + "."}) {
      if (nombre.starts_with(prefijo) && nombre.ends_with(".tmp")) {
        resto = std::string_view(nombre).substr(prefijo.size(), nombre.size() - prefijo.size() - 4);
        break;
      }
    }
    // "<pid>.<n>": digits, one dot, digits.
    const std::size_t punto = resto.find('.');
    if (punto == std::string_view::npos || punto == 0 || punto + 1 == resto.size()) continue;
    const std::string_view pid_txt = resto.substr(0, punto), serie = resto.substr(punto + 1);
    auto digitos = [](std::string_view d) { return d.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!digitos(pid_txt) || !digitos(serie) || pid_txt.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pid_txt)));
    if (pid <= 0) continue;
    if (pid == ::getpid()) {
      // The margin covers the coarse clock of file times.
      constexpr long long MARGEN = 50'000'000;
      struct stat st {};
      if (!inicio || ::lstat(it->path().c_str(), &st) != 0) continue;
      const long long escrito = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
      if (escrito >= *inicio - MARGEN) continue;  // this run's own
    } else if (::kill(pid, 0) == 0 || errno != ESRCH) {
      continue;  // a live writer still owns its file
    }
    if (::unlink(it->path().c_str()) == 0) ++quitados;
  }
  return quitados;
}

void claves_al_escribir(CfgPerfil& cfg, bool recordar, long long volumen, std::string_view aspecto) {
  Json& d = cfg.doc();
  d.erase("url");
  d.erase("pwd");
  d["recordar"] = recordar;
  d["volumen"] = volumen;
  cfg.set("aspecto", std::string(aspecto));
}

void reemplazar(const fs::path& a, const fs::path& b, const Renombrar& renombrar) {
  for (int intento = 1;; ++intento) {
    int err = 0;
    if (renombrar) {
      err = renombrar(a.c_str(), b.c_str());
    } else if (::rename(a.c_str(), b.c_str()) != 0) {
      err = errno;
    }
    if (err == 0) return;
    if ((err == EACCES || err == EPERM) && intento < 4) {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      continue;
    }
    fallo(err, "rename " + a.string() + " ->", b);
  }
}

void escribir_config(const fs::path& archivo, std::string_view texto) {
  if (texto.size() > TOPE_CONFIG || !texto::arbol_aceptable(texto))
    throw ConfigDemasiadoGrande("config demasiado grande para leerse " + archivo.string());
  plataforma::OpcionesEscritura op{.modo = 0600};
  op.antes_de_colocar = [&archivo] {
    if (auto actual = texto_legible(archivo)) guardar_respaldo(archivo, *actual, con_sufijo(archivo, ".bak"));
  };
  op.renombrar = [](const char* a, const char* b) {
    try {
      reemplazar(a, b);
      return 0;
    } catch (const std::system_error& e) {
      return e.code().value();
    }
  };
  plataforma::escribir_atomico(archivo, texto, op);
}

void TemporizadorUnico::armar(int ms, std::function<void()> f) {
  cancelar();
  cancelar_ = armar_(ms, std::move(f));
}

bool TemporizadorUnico::cancelar() {
  auto c = std::exchange(cancelar_, nullptr);
  if (!c) return false;
  try {
    c();
  } catch (...) {
    // A timer that already fired or is firing: nothing left to cancel.
  }
  return true;
}

std::string aviso_no_se_guarda(int error, const std::filesystem::path& carpeta, bool ajena) {
  const std::string donde = "la carpeta de datos " + carpeta.string();
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "No se pueden guardar los ajustes: el disco está lleno.";
  if (error != EROFS && error != EACCES && error != EPERM) return {};
  if (ajena) return "No se pueden guardar los ajustes: " + donde + " pertenece a otro usuario y no se puede escribir.";
  if (error == EROFS) return "No se pueden guardar los ajustes: " + donde + " es de solo lectura.";
  return "No se pueden guardar los ajustes: no se puede escribir en " + donde + ".";
}

bool carpeta_ajena(const std::filesystem::path& carpeta) {
  struct stat st {};
  return ::stat(carpeta.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

EscritorConfig::EscritorConfig(std::filesystem::path archivo, AlFallarEn al_fallar, std::function<void()> al_guardar)
    : archivo_(std::move(archivo)),
      al_fallar_(std::move(al_fallar)),
      al_guardar_(std::move(al_guardar)),
      hilo_([this] { _trabajar(); }) {}

EscritorConfig::~EscritorConfig() {
  {
    std::lock_guard l(cerrojo_);
    fin_ = true;
  }
  aviso_.notify_all();
  hilo_.join();
}

void EscritorConfig::escribir(std::string texto) {
  {
    std::lock_guard l(cerrojo_);
    pendiente_ = std::move(texto);
  }
  aviso_.notify_all();
}

void EscritorConfig::esperar() {
  std::unique_lock l(cerrojo_);
  aviso_.wait(l, [this] { return !pendiente_ && !escribiendo_; });
}

void EscritorConfig::_trabajar() {
  std::unique_lock l(cerrojo_);
  for (;;) {
    aviso_.wait(l, [this] { return pendiente_ || fin_; });
    if (!pendiente_) return;  // told to end with nothing left
    const std::string texto = std::move(*pendiente_);
    pendiente_.reset();
    escribiendo_ = true;
    l.unlock();
    try {
      escribir_config(archivo_, texto);
      if (al_guardar_) al_guardar_();
    } catch (...) {
      if (al_fallar_) al_fallar_(std::current_exception());
    }
    l.lock();
    escribiendo_ = false;
    aviso_.notify_all();
  }
}

void GuardadoPendiente::pedir() {
  if (job_.armado()) return;
  job_.armar(ESPERA_MS, [this] { volcar(); });
}

void GuardadoPendiente::volcar() {
  if (job_.cancelar()) escribir_();
}

}  // namespace app
