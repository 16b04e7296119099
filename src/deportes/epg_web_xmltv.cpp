// XMLTV reading with libxml2's streaming reader. The gzip file is inflated only as the reader
// asks for text; only the channels, and the programmes of a window around now, are kept.
#include <libxml/xmlreader.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>

#include "deportes/epg_web.h"
#include "texto/unicode.h"
#include "texto/xml.h"

namespace epg_web {
namespace {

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

// Raw bytes of text: fills the buffer, answers how many, 0 at the end.
using Crudo = std::function<std::size_t(char*, std::size_t)>;

// The text of a gzip file, one member after another; zero padding after the last is skipped.
class Inflador {
 public:
  explicit Inflador(const FuenteBytes& fuente) : fuente_(fuente) {
    std::memset(&flujo_, 0, sizeof flujo_);
    if (inflateInit2(&flujo_, 16 + MAX_WBITS) != Z_OK) throw ErrorXmltv("zlib no inicia");
  }
  ~Inflador() { inflateEnd(&flujo_); }
  Inflador(const Inflador&) = delete;
  Inflador& operator=(const Inflador&) = delete;

  std::size_t leer(char* destino, std::size_t n) {
    flujo_.next_out = reinterpret_cast<Bytef*>(destino);
    flujo_.avail_out = static_cast<uInt>(n);
    while (flujo_.avail_out == n) {
      if (flujo_.avail_in == 0 && !fin_) {
        const std::size_t k = fuente_(entrada_.data(), entrada_.size());
        fin_ = k == 0;
        flujo_.next_in = reinterpret_cast<Bytef*>(entrada_.data());
        flujo_.avail_in = static_cast<uInt>(k);
      }
      if (!en_miembro_) {
        while (flujo_.avail_in > 0 && *flujo_.next_in == 0 && miembros_ > 0) {
          ++flujo_.next_in;
          --flujo_.avail_in;
        }
        if (flujo_.avail_in == 0) {
          if (fin_) return 0;
          continue;
        }
        if (inflateReset(&flujo_) != Z_OK) throw ErrorXmltv("zlib");
        en_miembro_ = true;
      }
      const int r = inflate(&flujo_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        en_miembro_ = false;
        ++miembros_;
      } else if (r == Z_BUF_ERROR) {
        if (fin_) throw ErrorXmltv("archivo gzip incompleto");
      } else if (r != Z_OK) {
        throw ErrorXmltv("no es un archivo gzip válido");
      }
    }
    return n - flujo_.avail_out;
  }

 private:
  const FuenteBytes& fuente_;
  z_stream flujo_;
  std::array<char, 65536> entrada_;
  bool fin_ = false;
  bool en_miembro_ = false;
  int miembros_ = 0;
};

// The text as the XML reader gets it: undecodable bytes and the characters XML forbids (C0
// controls but tab and line ends, U+FFFE, U+FFFF) as U+FFFD, so that a stray byte costs one
// character and not the rest of the file. Counts the characters, a CR LF as one, against
// TOPE_TEXTO.
class Texto {
 public:
  explicit Texto(Crudo crudo) : crudo_(std::move(crudo)) {}

  std::size_t leer(char* destino, std::size_t n) {
    while (pos_ == listo_.size()) {
      listo_.clear();
      pos_ = 0;
      if (fin_) return 0;
      _llenar();
    }
    const std::size_t k = std::min(n, listo_.size() - pos_);
    std::memcpy(destino, listo_.data() + pos_, k);
    pos_ += k;
    return k;
  }

  // The rest, read only to check the file and its size.
  void agotar() {
    while (!fin_) {
      listo_.clear();
      pos_ = 0;
      _llenar();
    }
  }

 private:
  void _llenar() {
    std::array<char, 65536> b;
    const std::size_t k = crudo_(b.data(), b.size());
    if (k == 0) {
      fin_ = true;
      _limpiar(resto_);
      resto_.clear();
      return;
    }
    resto_.append(b.data(), k);
    // A code point cut at the end waits for the bytes that complete it.
    std::size_t corte = resto_.size();
    for (std::size_t i = 1; i <= 3 && i <= resto_.size(); ++i) {
      const auto c = static_cast<unsigned char>(resto_[resto_.size() - i]);
      if ((c & 0xC0) == 0x80) continue;
      const std::size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (c < 0xF8 && largo > i) corte = resto_.size() - i;
      break;
    }
    _limpiar(std::string_view(resto_).substr(0, corte));
    resto_.erase(0, corte);
  }

  void _limpiar(std::string_view bytes) {
    std::string reparado;
    if (!texto::utf8_valido(bytes)) {
      reparado = texto::reparar_utf8(bytes);
      bytes = reparado;
    }
    std::size_t desde = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if ((c & 0xC0) != 0x80) ++caracteres_;
      if (c == '\n' && previo_ == '\r') --caracteres_;
      previo_ = c;
      const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
      const bool no_caracter = c == 0xEF && i + 2 < bytes.size() && bytes[i + 1] == '\xBF' &&
                               (bytes[i + 2] == '\xBE' || bytes[i + 2] == '\xBF');
      if (!control && !no_caracter) continue;
      listo_.append(bytes.substr(desde, i - desde));
      listo_.append("\xEF\xBF\xBD");
      if (no_caracter) {
        i += 2;
        previo_ = 0xBF;
      }
      desde = i + 1;
    }
    listo_.append(bytes.substr(desde));
    if (caracteres_ > TOPE_TEXTO) throw ErrorXmltv("archivo demasiado grande");
  }

  Crudo crudo_;
  std::string resto_;  // bytes of a code point still incomplete
  std::string listo_;  // clean text not yet read
  std::size_t pos_ = 0;
  bool fin_ = false;
  std::size_t caracteres_ = 0;
  unsigned char previo_ = 0;
};

std::string_view vista(const xmlChar* t) { return t ? std::string_view(reinterpret_cast<const char*>(t)) : std::string_view(); }

// An attribute of the current element, white space trimmed; none when absent or too long.
std::optional<std::string> atributo(xmlTextReaderPtr r, const char* nombre) {
  xmlChar* v = xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar*>(nombre));
  if (!v) return std::nullopt;
  const std::string_view t(reinterpret_cast<const char*>(v));
  std::optional<std::string> valor;
  if (t.size() <= TOPE_VALOR) valor = std::string(texto::recortar(t));
  xmlFree(v);
  return valor;
}

// The channels, and the programmes inside the window, from the reader's nodes in file order.
// A channel is listed with its first display name; a programme with its first title (an empty
// one drops it) and its first non-empty description.
class Analizador {
 public:
  explicit Analizador(std::int64_t ahora) : desde_(ahora - VENTANA_ANTES_S), hasta_(ahora + VENTANA_DESPUES_S) {}

  void nodo(xmlTextReaderPtr r) {
    const int prof = xmlTextReaderDepth(r);
    switch (xmlTextReaderNodeType(r)) {
      case XML_READER_TYPE_ELEMENT:
        _elemento(r, prof);
        break;
      case XML_READER_TYPE_END_ELEMENT:
        _fin_elemento(prof);
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        _agregar(vista(xmlTextReaderConstValue(r)));
        break;
      case XML_READER_TYPE_ENTITY_REFERENCE:
        // A reference the file does not define is kept as written.
        _agregar("&" + std::string(vista(xmlTextReaderConstName(r))) + ";");
        break;
      default:
        break;
    }
  }

  GuiaWeb terminar() {
    for (auto& [id, lista] : guia_.programas)
      std::stable_sort(lista.begin(), lista.end(), [](const ProgramaEpg& a, const ProgramaEpg& b) { return a.inicio < b.inicio; });
    return std::move(guia_);
  }

 private:
  enum class Campo { nada, nombre, titulo, desc };

  void _elemento(xmlTextReaderPtr r, int prof) {
    if (campo_ != Campo::nada) return;
    const std::string_view nombre = vista(xmlTextReaderConstName(r));
    const bool vacio = xmlTextReaderIsEmptyElement(r) == 1;
    if (prog_prof_ >= 0) {
      if (nombre == "title" && !titulo_) _empezar(Campo::titulo, prof, vacio);
      else if (nombre == "desc" && desc_.empty()) _empezar(Campo::desc, prof, vacio);
      return;
    }
    if (nombre == "programme") {
      _abrir(r, prof);
      if (vacio) _cerrar();
    } else if (nombre == "channel") {
      canal_id_ = vacio ? std::nullopt : atributo(r, "id");
      canal_prof_ = prof;
    } else if (nombre == "display-name" && canal_id_) {
      _empezar(Campo::nombre, prof, vacio);
    }
  }

  void _fin_elemento(int prof) {
    if (campo_ != Campo::nada) {
      if (prof == campo_prof_) _terminar_campo();
    } else if (prog_prof_ >= 0) {
      if (prof == prog_prof_) _cerrar();
    } else if (canal_id_ && prof == canal_prof_) {
      canal_id_.reset();
    }
  }

  void _empezar(Campo c, int prof, bool vacio) {
    campo_ = c;
    campo_prof_ = prof;
    valor_.clear();
    largo_ = false;
    if (vacio) _terminar_campo();
  }

  void _agregar(std::string_view t) {
    if (campo_ == Campo::nada || largo_) return;
    if (valor_.size() + t.size() > TOPE_VALOR) {
      largo_ = true;
      valor_.clear();
      return;
    }
    valor_.append(t);
  }

  // A value too long to read counts as absent.
  void _terminar_campo() {
    const Campo c = std::exchange(campo_, Campo::nada);
    if (largo_) return;
    std::string v(texto::recortar(valor_));
    if (c == Campo::nombre) {
      guia_.canales.emplace_back(std::move(*canal_id_), std::move(v));
      canal_id_.reset();
    } else if (c == Campo::titulo) {
      titulo_ = std::move(v);
    } else if (c == Campo::desc) {
      desc_ = std::move(v);
    }
  }

  void _abrir(xmlTextReaderPtr r, int prof) {
    const auto hora = [&](const char* nombre) {
      const auto v = atributo(r, nombre);
      return v ? tiempo(*v) : std::nullopt;
    };
    const auto inicio = hora("start");
    const auto fin = hora("stop");
    auto canal = atributo(r, "channel");
    if (!inicio || !fin || !canal || !(*fin > desde_) || !(*inicio < hasta_)) return;
    prog_prof_ = prof;
    canal_ = std::move(*canal);
    inicio_ = *inicio;
    fin_ = *fin;
    titulo_.reset();
    desc_.clear();
  }

  void _cerrar() {
    if (prog_prof_ >= 0 && titulo_ && !titulo_->empty())
      guia_.programas[canal_].push_back(ProgramaEpg{std::move(*titulo_), std::move(desc_), inicio_, fin_});
    prog_prof_ = -1;
    titulo_.reset();
    desc_.clear();
  }

  const std::int64_t desde_, hasta_;
  GuiaWeb guia_;
  std::optional<std::string> canal_id_;  // the channel being read, until its first display name
  int canal_prof_ = -1;
  int prog_prof_ = -1;  // depth of the programme taken, -1 when none is
  std::string canal_;
  std::int64_t inicio_ = 0, fin_ = 0;
  std::optional<std::string> titulo_;
  std::string desc_;
  Campo campo_ = Campo::nada;  // the element whose text is being gathered
  int campo_prof_ = -1;
  std::string valor_;
  bool largo_ = false;
};

GuiaWeb leer_texto(Texto& t, std::int64_t ahora) {
  Analizador a(ahora);
  {
    // The text is UTF-8 by now, whatever encoding the document names.
    const texto::LectorXml lector([&t](char* b, std::size_t n) { return t.leer(b, n); }, "UTF-8");
    if (lector.lector()) {
      while (xmlTextReaderRead(lector.lector()) == 1) a.nodo(lector.lector());
    }
    lector.relanzar();
  }
  t.agotar();
  return a.terminar();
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


namespace {

// Bytes handed out from memory, as many as asked at a time.
std::size_t de_memoria(std::string_view& resto, char* b, std::size_t n) {
  const std::size_t k = std::min(n, resto.size());
  std::memcpy(b, resto.data(), k);
  resto.remove_prefix(k);
  return k;
}

}  // namespace

GuiaWeb leer_gzip(const FuenteBytes& fuente, std::int64_t ahora) {
  Inflador inflador(fuente);
  Texto t([&inflador](char* b, std::size_t n) { return inflador.leer(b, n); });
  return leer_texto(t, ahora);
}

GuiaWeb parsear(const std::vector<std::string>& lineas, std::int64_t ahora) {
  std::string todo;
  for (const auto& l : lineas) (todo += l) += '\n';
  std::string_view resto = todo;
  Texto t([&resto](char* b, std::size_t n) { return de_memoria(resto, b, n); });
  return leer_texto(t, ahora);
}

GuiaWeb leer_guia(const std::filesystem::path& ruta, std::int64_t ahora) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw ErrorXmltv("no se puede abrir " + ruta.filename().string());
  return leer_gzip(
      [&f, &ruta](char* b, std::size_t n) {
        f.read(b, static_cast<std::streamsize>(n));
        if (f.bad()) throw ErrorXmltv("error al leer " + ruta.filename().string());
        return static_cast<std::size_t>(f.gcount());
      },
      ahora);
}

GuiaWeb leer_guia_bytes(std::string_view datos, std::int64_t ahora) {
  return leer_gzip([&datos](char* b, std::size_t n) { return de_memoria(datos, b, n); }, ahora);
}

}  // namespace epg_web
