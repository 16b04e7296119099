// XMLTV reading: line by line with six expressions, the way EPG Share writes its files (one
// element a line). Only the channels, and the programmes of a window around now, are kept.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <fstream>

#include "deportes/epg_web.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace epg_web {
namespace {

struct Expresiones {
  texto::Regex canal{R"re(<channel\s+id="([^"]*)")re"};
  texto::Regex nombre{R"re(<display-name[^>]*>([^<]*)</display-name>)re"};
  texto::Regex prog{R"re(<programme\s+([^>]*)>)re"};
  texto::Regex attr{R"re((\w+)="([^"]*)")re"};
  texto::Regex titulo{R"re(<title[^>]*>([^<]*)</title>)re"};
  texto::Regex desc{R"re(<desc[^>]*>([^<]*)</desc>)re"};
  texto::Regex numerica{R"re(&#([0-9]+);|&#[xX]([0-9a-fA-F]+);)re"};
};

const Expresiones& re() {
  static const Expresiones e;
  return e;
}

void reemplazar_todo(std::string& s, std::string_view de, std::string_view a) {
  std::size_t i = 0;
  while ((i = s.find(de, i)) != std::string::npos) {
    s.replace(i, de.size(), a);
    i += a.size();
  }
}

// One numeric reference: its character, or nothing when the number is past U+10FFFF.
std::string car(const texto::Coincidencia& m) {
  const bool decimal = !m.grupo(1).empty();
  const std::string_view cifras = decimal ? m.grupo(1) : m.grupo(2);
  std::uint32_t v = 0;
  for (const char c : cifras) {
    const std::uint32_t d = decimal ? std::uint32_t(c - '0')
                                    : std::uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    v = v * (decimal ? 10 : 16) + d;
    if (v > 0x10FFFF) return {};
  }
  std::string r;
  // NUL and surrogates have no place in our text: they read as U+FFFD.
  texto::agregar_utf8(r, v == 0 ? 0xFFFD : char32_t(v));
  return r;
}

bool digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// int() of a short field: an optional sign and decimal digits.
std::optional<int> entero_corto(std::string_view s) {
  int signo = 1;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    signo = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  if (!digitos(s)) return std::nullopt;
  int v = 0;
  for (const char c : s) v = v * 10 + (c - '0');
  return signo * v;
}

// The state of a reading, one line at a time: inside a programme, at the start tag of one, or
// anywhere else (channels).
class Analizador {
 public:
  explicit Analizador(std::int64_t ahora) : desde_(ahora - VENTANA_ANTES_S), hasta_(ahora + VENTANA_DESPUES_S) {}

  void linea(std::string_view l) {
    const Expresiones& e = re();
    if (abierto_) {
      if (!titulo_ && l.find("<title") != std::string_view::npos)
        if (const auto m = e.titulo.buscar(l)) titulo_ = _entidades(m->grupo(1));
      if (desc_.empty() && l.find("<desc") != std::string_view::npos)
        if (const auto m = e.desc.buscar(l)) desc_ = _entidades(m->grupo(1));
      if (l.find("</programme>") != std::string_view::npos) cerrar();
      return;
    }
    if (l.find("<programme") != std::string_view::npos) {
      abrir(l);
      return;
    }
    // The plain-text tests only spare expression searches that could not match.
    if (l.find("<channel") != std::string_view::npos)
      if (const auto m = e.canal.buscar(l)) pendiente_ = _entidades(m->grupo(1));
    if (!pendiente_ || l.find("<display-name") == std::string_view::npos) return;
    if (const auto m = e.nombre.buscar(l)) {
      guia_.canales.emplace_back(std::move(*pendiente_), _entidades(m->grupo(1)));
      pendiente_.reset();
    }
  }

  GuiaWeb terminar() {
    for (auto& [id, lista] : guia_.programas)
      std::stable_sort(lista.begin(), lista.end(), [](const ProgramaEpg& a, const ProgramaEpg& b) { return a.inicio < b.inicio; });
    return std::move(guia_);
  }

 private:
  void abrir(std::string_view l) {
    const Expresiones& e = re();
    const auto m = e.prog.buscar(l);
    if (!m) return;
    std::map<std::string, std::string, std::less<>> attrs;
    e.attr.recorrer(m->grupo(1), [&](const texto::Coincidencia& a) {
      attrs[std::string(a.grupo(1))] = std::string(a.grupo(2));
      return true;
    });
    const auto valor = [&](std::string_view k) {
      const auto it = attrs.find(k);
      return it == attrs.end() ? std::string_view() : std::string_view(it->second);
    };
    const auto inicio = tiempo(valor("start"));
    const auto fin = tiempo(valor("stop"));
    const auto canal = attrs.find("channel");
    if (!inicio || !fin || canal == attrs.end() || !(*fin > desde_) || !(*inicio < hasta_)) return;
    abierto_ = true;
    canal_ = _entidades(canal->second);
    inicio_ = *inicio;
    fin_ = *fin;
    titulo_.reset();
    desc_.clear();
    if (const auto t = e.titulo.buscar(l)) titulo_ = _entidades(t->grupo(1));
    if (l.find("</programme>") != std::string_view::npos) cerrar();
  }

  void cerrar() {
    if (titulo_ && !titulo_->empty())
      guia_.programas[canal_].push_back(ProgramaEpg{std::move(*titulo_), std::move(desc_), inicio_, fin_});
    abierto_ = false;
    titulo_.reset();
    desc_.clear();
  }

  const std::int64_t desde_, hasta_;
  GuiaWeb guia_;
  std::optional<std::string> pendiente_;
  bool abierto_ = false;
  std::string canal_;
  std::int64_t inicio_ = 0, fin_ = 0;
  std::optional<std::string> titulo_;
  std::string desc_;
};

// Code points of valid UTF-8: every byte that is not a continuation byte.
std::size_t puntos(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<std::int64_t> tiempo(std::string_view t) {
  using namespace std::chrono;
  t = texto::recortar(t);
  const std::size_t blanco = t.find(' ');
  const std::string_view primero = t.substr(0, blanco);
  if (primero.size() < 14) return std::nullopt;
  const std::string_view f = primero.substr(0, 14);
  if (!digitos(f)) return std::nullopt;
  const auto num = [&](std::size_t i, std::size_t n) {
    int v = 0;
    for (std::size_t k = i; k < i + n; ++k) v = v * 10 + (f[k] - '0');
    return v;
  };
  const year_month_day ymd{year{num(0, 4)}, month{unsigned(num(4, 2))}, day{unsigned(num(6, 2))}};
  const int h = num(8, 2), mi = num(10, 2), s = num(12, 2);
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  std::int64_t desfase = 0;
  if (blanco != std::string_view::npos) {
    const std::string_view resto = t.substr(blanco + 1);
    const std::string_view segundo = resto.substr(0, resto.find(' '));
    if (segundo.size() == 5) {
      const auto horas = entero_corto(segundo.substr(0, 3));
      const auto mins = entero_corto(std::string(1, segundo[0]) + std::string(segundo.substr(3, 2)));
      if (!horas || !mins) return std::nullopt;
      desfase = std::int64_t(*horas) * 60 + *mins;
      if (desfase >= 1440 || desfase <= -1440) return std::nullopt;
    }
  }
  const sys_seconds instante = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  return instante.time_since_epoch().count() - desfase * 60;
}

std::string _entidades(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return std::string(texto::recortar(s));
  std::string r(s);
  reemplazar_todo(r, "&lt;", "<");
  reemplazar_todo(r, "&gt;", ">");
  reemplazar_todo(r, "&quot;", "\"");
  reemplazar_todo(r, "&apos;", "'");
  r = re().numerica.sustituir(r, [](const texto::Coincidencia& m) { return car(m); });
  reemplazar_todo(r, "&amp;", "&");
  return std::string(texto::recortar(r));
}

GuiaWeb parsear(const std::vector<std::string>& lineas, std::int64_t ahora) {
  Analizador a(ahora);
  for (const auto& l : lineas) a.linea(texto::utf8_valido(l) ? std::string_view(l) : std::string_view(texto::reparar_utf8(l)));
  return a.terminar();
}

struct LectorXmltv::Impl {
  explicit Impl(std::int64_t ahora) : analizador(ahora) {
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw ErrorXmltv("zlib no inicia");
  }
  ~Impl() { inflateEnd(&z); }

  void alimentar(std::string_view gz) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    std::array<char, 65536> salida;
    while (true) {
      if (!en_miembro) {
        // Between members: zero padding is skipped, anything else must start a new member.
        while (z.avail_in > 0 && *z.next_in == 0 && miembros > 0) {
          ++z.next_in;
          --z.avail_in;
        }
        if (z.avail_in == 0) return;
        if (inflateReset(&z) != Z_OK) throw ErrorXmltv("zlib");
        en_miembro = true;
      }
      z.next_out = reinterpret_cast<Bytef*>(salida.data());
      z.avail_out = static_cast<uInt>(salida.size());
      const int r = inflate(&z, Z_NO_FLUSH);
      texto_leido(std::string_view(salida.data(), salida.size() - z.avail_out));
      if (r == Z_STREAM_END) {
        en_miembro = false;
        ++miembros;
        continue;
      }
      if (r == Z_BUF_ERROR || (r == Z_OK && z.avail_in == 0 && z.avail_out != 0)) return;
      if (r != Z_OK) throw ErrorXmltv("no es un archivo gzip válido");
    }
  }

  GuiaWeb terminar() {
    if (en_miembro) throw ErrorXmltv("archivo gzip incompleto");
    if (!pendiente.empty() || larga) linea(false);
    return analizador.terminar();
  }

  void texto_leido(std::string_view t) {
    while (!t.empty()) {
      if (cr_previo) {
        cr_previo = false;
        if (t.front() == '\n') {
          t.remove_prefix(1);
          continue;
        }
      }
      const std::size_t fin = t.find_first_of("\r\n");
      agregar(t.substr(0, fin));
      if (fin == std::string_view::npos) return;
      cr_previo = t[fin] == '\r';
      linea(true);
      t.remove_prefix(fin + 1);
    }
  }

  void agregar(std::string_view trozo) {
    pendiente.append(trozo);
    if (pendiente.size() <= TOPE_LINEA) return;
    // Too long to read: count it as it comes, keeping back only a code point that may go on.
    larga = true;
    std::size_t corte = pendiente.size();
    for (std::size_t k = 1; k <= 4 && k <= pendiente.size(); ++k) {
      if ((static_cast<unsigned char>(pendiente[pendiente.size() - k]) & 0xC0) != 0x80) {
        corte = pendiente.size() - k;
        break;
      }
    }
    sumar(contar(std::string_view(pendiente).substr(0, corte)));
    pendiente.erase(0, corte);
  }

  static std::size_t contar(std::string_view bytes) {
    return texto::utf8_valido(bytes) ? puntos(bytes) : texto::longitud(texto::reparar_utf8(bytes));
  }

  void sumar(std::size_t n) {
    caracteres += n;
    if (caracteres > TOPE_TEXTO) throw ErrorXmltv("archivo demasiado grande");
  }

  void linea(bool con_fin) {
    if (larga) {
      sumar(contar(pendiente));
    } else if (texto::utf8_valido(pendiente)) {
      sumar(puntos(pendiente));
      analizador.linea(pendiente);
    } else {
      const std::string reparada = texto::reparar_utf8(pendiente);
      sumar(texto::longitud(reparada));
      analizador.linea(reparada);
    }
    if (con_fin) sumar(1);
    pendiente.clear();
    larga = false;
  }

  z_stream z;
  bool en_miembro = false;
  int miembros = 0;
  bool cr_previo = false;
  bool larga = false;
  std::string pendiente;  // bytes of the line being read
  std::size_t caracteres = 0;
  Analizador analizador;
};

LectorXmltv::LectorXmltv(std::int64_t ahora) : impl_(std::make_unique<Impl>(ahora)) {}
LectorXmltv::~LectorXmltv() = default;
void LectorXmltv::alimentar(std::string_view gz) { impl_->alimentar(gz); }
GuiaWeb LectorXmltv::terminar() { return impl_->terminar(); }

GuiaWeb _leer(const std::filesystem::path& ruta, std::int64_t ahora) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw ErrorXmltv("no se puede abrir " + ruta.filename().string());
  LectorXmltv lector(ahora);
  std::array<char, 65536> b;
  while (f) {
    f.read(b.data(), b.size());
    if (f.gcount() > 0) lector.alimentar(std::string_view(b.data(), static_cast<std::size_t>(f.gcount())));
  }
  if (f.bad()) throw ErrorXmltv("error al leer " + ruta.filename().string());
  return lector.terminar();
}

GuiaWeb _leer_bytes(std::string_view datos, std::int64_t ahora) {
  LectorXmltv lector(ahora);
  lector.alimentar(datos);
  return lector.terminar();
}

}  // namespace epg_web
