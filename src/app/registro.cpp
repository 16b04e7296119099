#include "app/registro.h"

#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/errores.h"
#include "plataforma/archivos.h"
#include "plataforma/reloj.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

#include <cxxabi.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <typeinfo>

namespace app {

namespace {

std::string demangle(const char* nombre) {
  int estado = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(nombre, nullptr, nullptr, &estado), std::free);
  return (estado == 0 && d) ? std::string(d.get()) : std::string(nombre);
}

// "2024-05-07 21:03:09,512" in local time.
std::string marca_tiempo() {
  using namespace std::chrono;
  auto ahora = system_clock::now();
  std::time_t t = system_clock::to_time_t(ahora);
  auto ms = duration_cast<milliseconds>(ahora.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d,%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

// Every line ends in CR LF, also the inner lines of a multi-line message.
std::string con_crlf(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) r.push_back('\r');
    r.push_back(s[i]);
  }
  r += "\r\n";
  return r;
}

}  // namespace

struct Registro::Impl {
  std::filesystem::path ruta;
  std::uintmax_t limite = LIMITE;
  std::FILE* f = nullptr;
  std::mutex mtx;

  bool abrir() {
    f = std::fopen(ruta.c_str(), "ab");
    return f != nullptr;
  }

  bool es_regular() const {
    struct stat st{};
    return ::stat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  void rotar_si_hace_falta(std::size_t largo_linea) {
    if (!f || !es_regular()) return;
    std::fflush(f);
    struct stat st{};
    if (::fstat(fileno(f), &st) != 0) return;
    auto tam = static_cast<std::uintmax_t>(st.st_size);
    if (tam == 0 || tam + largo_linea < limite) return;
    std::fclose(f);
    f = nullptr;
    std::error_code ec;
    auto respaldo = ruta;
    respaldo += ".1";
    std::filesystem::rename(ruta, respaldo, ec);
    abrir();
  }
};

Registro::Registro(std::filesystem::path archivo, std::uintmax_t limite) : impl_(new Impl) {
  impl_->ruta = std::move(archivo);
  impl_->limite = limite;
  impl_->abrir();
}

Registro::Registro() : impl_(new Impl) {}

Registro::~Registro() {
  if (impl_->f) std::fclose(impl_->f);
  delete impl_;
}

void Registro::escribir(Nivel nivel, std::string_view mensaje) {
  if (nivel < Nivel::error) return;
  try {
    std::string linea = marca_tiempo() + "  " + std::string(mensaje);
    std::lock_guard lock(impl_->mtx);
    // A log that cannot be written keeps nothing: its records, an exception's text among
    // them, never go to the terminal, where the user would meet them beside what the window
    // already told them in its own words.
    if (!impl_->f) return;
    // The line's length as the rotation counts it: its characters and one line end.
    impl_->rotar_si_hace_falta(texto::longitud(linea) + 1);
    if (!impl_->f) return;
    std::string datos = con_crlf(linea);
    // A line the log file cannot take (a full disk) is lost.
    if (std::fwrite(datos.data(), 1, datos.size(), impl_->f) != datos.size() || std::fflush(impl_->f) != 0)
      std::clearerr(impl_->f);
  } catch (...) {
    // A record that cannot be written is lost; the program goes on.
  }
}

namespace {

std::mutex registro_mtx;
std::shared_ptr<Registro> registro_global;
std::mutex dichos_mtx;
std::set<std::string, std::less<>> una_vez_dichos;  // keys already logged; guarded by dichos_mtx
std::map<std::string, double, std::less<>> lim_ultimos;  // each key's last record; guarded by dichos_mtx

std::shared_ptr<Registro> registro_actual() {
  std::lock_guard lock(registro_mtx);
  return registro_global;
}

}  // namespace

void abrir_registro(const std::filesystem::path& archivo) {
  auto nuevo = std::make_shared<Registro>(archivo);
  {
    std::lock_guard lock(dichos_mtx);
    una_vez_dichos.clear();
    lim_ultimos.clear();
  }
  std::lock_guard lock(registro_mtx);
  registro_global = std::move(nuevo);
}

void registrar(Nivel nivel, std::string_view mensaje) {
  if (auto r = registro_actual()) r->escribir(nivel, mensaje);
}

void log_error_lim(std::string_view clave, std::string_view mensaje, double cada) {
  double ahora = plataforma::segundos_epoca();
  {
    std::lock_guard lock(dichos_mtx);
    auto it = lim_ultimos.find(clave);
    if (it != lim_ultimos.end() && ahora - it->second < cada) return;
    lim_ultimos.insert_or_assign(std::string(clave), ahora);
  }
  log_error(mensaje);
}

void log_error_una_vez(std::string_view clave, std::string_view mensaje) {
  {
    std::lock_guard lock(dichos_mtx);
    if (!una_vez_dichos.emplace(clave).second) return;
  }
  log_error(mensaje);
}

std::string nombre_tipo(const std::exception& e) { return demangle(typeid(e).name()); }

std::string detalle_excepcion() {
  std::string r;
  std::exception_ptr ep = std::current_exception();
  int nivel = 0;
  while (ep && nivel < 8) {
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      if (nivel > 0) r += "\nCausado por: ";
      r += clase_de_fallo(e);
      // A message that only repeats the library's name of its type adds nothing.
      if (const std::string_view m = e.what(); !m.starts_with("std::")) r.append(": ").append(m);
      try {
        std::rethrow_if_nested(e);
        ep = nullptr;
      } catch (...) {
        ep = std::current_exception();
      }
    } catch (...) {
      if (nivel > 0) r += "\nCausado por: ";
      auto* t = abi::__cxa_current_exception_type();
      r += "Error del programa (" + (t ? demangle(t->name()) : std::string("desconocido")) + ")";
      ep = nullptr;
    }
    ++nivel;
  }
  return r;
}

namespace {

std::string usuario_local() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* u = std::getenv("USER"); u && *u) return u;
  return {};
}

// A home outside /home (/root, /var/lib/...) names the user just as well.
std::string carpeta_casa() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::string sanear_error(std::string_view texto) {
  static const std::string usuario = usuario_local();
  static const std::string casa = carpeta_casa();
  return sanear_error(texto, usuario, casa);
}

std::string sanear_error(std::string_view entrada, std::string_view usuario, std::string_view casa) {
  // An address runs to the next blank: a control character inside it does not end it.
  static const texto::Regex enlace(R"(https?://[^ \t\n\r\f\v]+)");
  static const texto::Regex ip(R"(\b\d{1,3}(\.\d{1,3}){3}(:\d+)?\b)");
  static const texto::Regex win(R"((?i)([a-z]:\\users\\)[^\\\s]+)");
  static const texto::Regex home(R"((/home/)[^/\s]+)");
  // The patterns read UTF-8: a text with broken bytes (a line cut mid-character) is mended
  // first, or its links would pass untouched.
  const std::string mendado = texto::utf8_valido(entrada) ? std::string() : texto::reparar_utf8(entrada);
  std::string s = enlace.sustituir(mendado.empty() ? entrada : std::string_view(mendado), "[link]");
  while (casa.size() > 1 && casa.back() == '/') casa.remove_suffix(1);
  if (casa.size() > 1) {
    texto::Regex en_casa("(?<![\\w/.-])" + texto::Regex::escapar(casa) + "(?![\\w.-])");
    s = en_casa.sustituir(s, [](const texto::Coincidencia&) { return std::string("~"); });
  }
  s = ip.sustituir(s, "[ip]");
  s = win.sustituir(s, "\\1\u2026");
  s = home.sustituir(s, "\\1\u2026");
  if (!usuario.empty()) {
    texto::Regex solo("(?<!\\w)" + texto::Regex::escapar(usuario) + "(?!\\w)");
    s = solo.sustituir(s, [](const texto::Coincidencia&) { return std::string("\u2026"); });
  }
  std::size_t n = texto::longitud(s);
  if (n > 6000) s = std::string(texto::subcadena(s, n - 6000));
  return s;
}

std::string armar_reporte(std::string_view txt, std::string_view seccion, double ts) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  o["error"] = sanear_error(txt);
  o["seccion"] = std::string(texto::subcadena(seccion, 0, 40));
  o["ts"] = ts;
  o["v"] = std::string(VERSION_APP);
  return texto::escribir_json(o);
}

void guardar_reporte_en(const std::filesystem::path& archivo, std::string_view txt, std::string_view seccion) {
  try {
    plataforma::escribir_atomico(archivo, armar_reporte(txt, seccion, plataforma::segundos_epoca()), {.modo = 0600});
  } catch (...) {
    // The crash report is the last resort: with no disk to write it to, nothing is left to tell.
  }
}

void guardar_reporte(std::string_view txt, std::string_view seccion) {
  guardar_reporte_en(REPORTE_PENDIENTE, txt, seccion);
}

}  // namespace app
