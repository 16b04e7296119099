/*
 * Downloads the listings page and turns it into dated days of broadcasts. obtener fetches the
 * body, decodificar makes it UTF-8, desde_datos reads the embedded JSON, and desde_tabla is tried
 * only when that gives nothing. The table route runs libxml2's push parser, whose callbacks drive
 * a small state machine in Tabla::Impl that fills Tabla::filas. Both routes answer nullopt when
 * they find nothing usable, and obtener raises an error once both have done so.
 */
#include "deportes/cartelera_pagina.h"

#include <libxml/HTMLparser.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "deportes/hora_chile.h"
#include "red/http.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"
#include "texto/xml.h"

namespace cartelera {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

// Whether a JSON value is set: not null, false, 0, "", [] or {}.
bool verdadero(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::number_integer: return v.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return v.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: return v.get<double>() != 0.0;
    case Json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !v.empty();
    default: return false;
  }
}

// `n` ASCII digits at `i`.
std::optional<int> digitos(std::string_view s, std::size_t i, std::size_t n) {
  // Checked before any read, so callers may pass positions near the end. Signs and spaces are
  // refused, which a library conversion would let through.
  if (i + n > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

// An ISO year has 53 weeks when it begins on a Thursday, or on a Wednesday in a leap year: 2020
// was a leap year that began on a Wednesday, so it has week 53.
bool tiene_53_semanas(int anio) {
  const unsigned primero = weekday{sys_days{year{anio} / 1 / 1}}.iso_encoding();  // Monday 1
  return primero == 4 || (primero == 3 && year{anio}.is_leap());
}

std::string minusculas_ascii(std::string_view s) {
  std::string r(s);
  // The unsigned char parameter matters: tolower is undefined for the negative values that
  // non-ASCII bytes have as plain char.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return r;
}

// The Content-Type's media type and its charset parameter (unquoted, lower case).
std::pair<std::string, std::string> tipo_y_juego(std::string_view tipo) {
  std::string medio;
  std::string juego;
  std::size_t i = tipo.find(';');
  medio = minusculas_ascii(texto::recortar(tipo.substr(0, i)));
  // i stands on the semicolon before the next parameter. For `text/html; charset="UTF-8"` the
  // single pass cuts ` charset="UTF-8"`, trims the name, strips the quotes and leaves "utf-8".
  while (i != std::string_view::npos) {
    const std::size_t sig = tipo.find(';', i + 1);
    const std::string_view param = tipo.substr(i + 1, sig == std::string_view::npos ? sig : sig - i - 1);
    if (const std::size_t igual = param.find('='); igual != std::string_view::npos &&
                                                  minusculas_ascii(texto::recortar(param.substr(0, igual))) == "charset") {
      std::string_view v = texto::recortar(param.substr(igual + 1));
      while (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
      // If charset is repeated, the last one stays.
      juego = minusculas_ascii(v);
    }
    i = sig;
  }
  return {medio, juego};
}

std::string detectar(std::string_view cuerpo) {
  UErrorCode e = U_ZERO_ERROR;
  UCharsetDetector* d = ucsdet_open(&e);
  std::string nombre;
  if (U_SUCCESS(e)) {
    // ICU takes the length as a 32-bit signed number, hence the clamp; a longer body is judged by
    // its beginning.
    ucsdet_setText(d, cuerpo.data(), static_cast<int32_t>(std::min<std::size_t>(cuerpo.size(), INT32_MAX)), &e);
    // The match belongs to the detector, so its name is copied into nombre before the detector is
    // closed.
    const UCharsetMatch* m = U_SUCCESS(e) ? ucsdet_detect(d, &e) : nullptr;
    if (m && U_SUCCESS(e))
      if (const char* n = ucsdet_getName(m, &e); n && U_SUCCESS(e)) nombre = n;
  }
  if (d) ucsdet_close(d);
  // Every failure above ends here with an empty name and is treated as UTF-8.
  return nombre.empty() ? "utf-8" : minusculas_ascii(nombre);
}

}  // namespace

// State of the table reader. Whether fila and celda hold a value is itself the state: a row opens
// only inside a tbody, and a cell only inside a row.
struct Tabla::Impl {
  explicit Impl(std::vector<Emision>& f) : filas(f) {}

  std::vector<Emision>& filas;
  std::optional<std::vector<std::string>> fila;  // cells of the row being read
  std::optional<std::string> celda;              // text of the cell being read
  bool en_tbody = false;

  void inicio(std::string_view tag) {
    // Rows outside a tbody, such as those of a thead, are not opened and so never become
    // broadcasts. The parser passes tag names in lower case.
    if (tag == "tbody") en_tbody = true;
    else if (tag == "tr" && en_tbody) fila.emplace();
    else if (tag == "td" && fila) celda.emplace();
  }
  void fin(std::string_view tag) {
    if (tag == "td" && celda && fila) {
      fila->emplace_back(texto::recortar(*celda));
      celda.reset();
    } else if (tag == "tr" && fila) {
      // The first four cells are taken by position as time, competition, match and platform;
      // further cells are ignored and shorter rows dropped.
      if (fila->size() >= 4) filas.push_back(Emision{(*fila)[0], (*fila)[1], (*fila)[2], (*fila)[3]});
      fila.reset();
    } else if (tag == "tbody") {
      en_tbody = false;
    }
  }
  // One cell's text may arrive in several pieces, split by inner tags or by chunk borders, so it
  // is appended and trimmed only when the cell ends.
  void texto(std::string_view t) {
    if (celda) celda->append(t);
  }

  // libxml2's handlers: nothing may unwind through the parser's C frames, so the first failure
  // is kept, the parser stopped, and the failure raised again once it has returned.
  htmlParserCtxtPtr ctx = nullptr;
  std::exception_ptr error;
  // Common wrapper of the callbacks. Once a failure is stored, any later callback returns at once,
  // so the first failure is the one reported.
  template <class F>
  static void guardado(void* yo, F&& f) {
    auto* impl = static_cast<Impl*>(yo);
    if (impl->error) return;
    try {
      f(*impl);
    } catch (...) {
      impl->error = std::current_exception();
      if (impl->ctx) xmlStopParser(impl->ctx);
    }
  }
  static void al_inicio(void* yo, const xmlChar* nombre, const xmlChar**) {
    guardado(yo, [&](Impl& i) { i.inicio(reinterpret_cast<const char*>(nombre)); });
  }
  static void al_fin(void* yo, const xmlChar* nombre) {
    guardado(yo, [&](Impl& i) { i.fin(reinterpret_cast<const char*>(nombre)); });
  }
  // The text is not zero-terminated; n is its only bound.
  static void al_texto(void* yo, const xmlChar* t, int n) {
    guardado(yo, [&](Impl& i) {
      i.texto(std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)));
    });
  }
};

// Impl keeps a reference to filas, which is declared before impl_ and so is built earlier and
// destroyed later. Copying is deleted, so that reference cannot end up pointing at another
// object's rows.
Tabla::Tabla() : impl_(std::make_unique<Impl>(filas)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Tabla::~Tabla() = default;

void Tabla::alimentar(std::string_view html) {
  // The HTML parser takes time quadratic in a tag's attributes and in stray end tags.
  if (!texto::html_acotado(html)) throw ErrorCartelera(std::string(ERROR_PAGINA));
  htmlSAXHandler sax;
  // Zeroed so that events without a handler are ignored; with no default handlers set, no document
  // tree is built.
  std::memset(&sax, 0, sizeof sax);
  sax.startElement = &Impl::al_inicio;
  sax.endElement = &Impl::al_fin;
  sax.characters = &Impl::al_texto;
  // White space is kept as text, so that words separated only by it do not run together in a cell.
  sax.ignorableWhitespace = &Impl::al_texto;
  sax.cdataBlock = &Impl::al_texto;  // script and style contents are text
  htmlParserCtxtPtr ctx = htmlCreatePushParserCtxt(&sax, impl_.get(), nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  if (!ctx) return;
  htmlCtxtUseOptions(ctx, texto::HTML_OPCIONES);
  // The page is fed whole and the parser is not closed: elements left open at the end are not
  // closed for us, as a plain tokenizer would not.
  impl_->ctx = ctx;
  // Feeds pieces of 1 MiB, whose size fits the parser's int; substr shortens the last one. A
  // stored failure ends the loop.
  for (std::size_t i = 0; i < html.size() && !impl_->error; i += 1 << 20) {
    const std::string_view trozo = html.substr(i, 1 << 20);
    htmlParseChunk(ctx, trozo.data(), static_cast<int>(trozo.size()), 0);
  }
  impl_->ctx = nullptr;
  // The context is freed before the stored failure is raised again, otherwise the throw would leak
  // it.
  htmlFreeParserCtxt(ctx);
  if (auto e = std::exchange(impl_->error, nullptr)) std::rethrow_exception(e);
}

std::optional<year_month_day> fecha_iso(std::string_view s) {
  // The accepted forms have these lengths: "2024W05" 7, "20240131" and "2024-W05" 8, "2024-01-31"
  // and "2024-W05-3" 10. The check also makes reading s[4] valid.
  if (s.size() != 7 && s.size() != 8 && s.size() != 10) return std::nullopt;
  const auto anio = digitos(s, 0, 4);
  if (!anio || *anio < 1) return std::nullopt;
  std::size_t p = 4;
  // A hyphen after the year selects the extended form, and the later separators must then be
  // present too.
  const bool guion = s[p] == '-';
  if (guion) ++p;
  if (p < s.size() && s[p] == 'W') {
    ++p;
    const auto semana = digitos(s, p, 2);
    if (!semana) return std::nullopt;
    p += 2;
    // A week without a day means its Monday.
    int dia = 1;
    if (p < s.size()) {
      if (guion && s[p++] != '-') return std::nullopt;
      const auto d = digitos(s, p, 1);
      if (!d) return std::nullopt;
      dia = *d;
    }
    if (*semana < 1 || *semana > 53 || (*semana == 53 && !tiene_53_semanas(*anio)) || dia < 1 || dia > 7)
      return std::nullopt;
    // 4 January is always in ISO week 1, so the Monday of its week starts the count. For
    // "2024-W05-3" that Monday is 1 January 2024, and 4 * 7 + 3 - 1 = 30 days later is 31 January.
    const sys_days cuatro_ene{year{*anio} / 1 / 4};
    const sys_days lunes = cuatro_ene - days{weekday{cuatro_ene}.iso_encoding() - 1};
    const year_month_day r{lunes + days{(*semana - 1) * 7 + dia - 1}};
    // The last week of 9999 runs into the year 10000, which has no four-digit form.
    if (r.year() > year{9999}) return std::nullopt;
    return r;
  }
  const auto mes = digitos(s, p, 2);
  if (!mes) return std::nullopt;
  p += 2;
  if (guion && (p >= s.size() || s[p++] != '-')) return std::nullopt;
  const auto dia = digitos(s, p, 2);
  if (!dia) return std::nullopt;
  const year_month_day r{year{*anio}, month{unsigned(*mes)}, day{unsigned(*dia)}};
  // Catches impossible dates whose digits are fine, such as month 13 or 29 February 2023.
  if (!r.ok()) return std::nullopt;
  return r;
}

Emision limpiar_evento(const Json& e) {
  std::array<std::string, 4> v;
  // CAMPOS and the members of Emision share the same order, which is what ties v[i] to its field;
  // changing one order means changing the other.
  for (std::size_t i = 0; i < CAMPOS.size(); ++i) {
    const auto it = e.find(std::string(CAMPOS[i]));
    if (it == e.end() || !verdadero(*it)) continue;
    if (it->is_string()) v[i] = std::string(texto::recortar(it->get_ref<const std::string&>()));
    else if (it->is_number()) v[i] = texto::escribir_json(*it);
    // true, lists and objects carry no text for these fields: they stay empty.
  }
  return Emision{std::move(v[0]), std::move(v[1]), std::move(v[2]), std::move(v[3])};
}

std::optional<std::vector<DiaCartelera>> desde_datos(std::string_view html) {
  // The literal's pieces cannot overlap, so possessive repeats match exactly what plain ones
  // would, without backtracking over a long string.
  static const texto::Regex push(R"re(self\.__next_f\.push\(\[1,\s*("(?:[^"\\]++|\\.)*+")\]\))re");
  // The day list may be cut anywhere between pushes, so the decoded pieces are joined before
  // anything is searched or parsed.
  std::string junto;
  push.recorrer(html, [&](const texto::Coincidencia& m) {
    try {
      // A piece is a script's string, which the page runs only when it is well formed: one
      // that had to be mended would not have run, so it adds nothing either.
      bool reparado = false;
      // Group 1 includes the quotes, so it is a complete JSON string and parsing it undoes the
      // escapes.
      const Json j = texto::leer_json(m.grupo(1), texto::TOPE_JSON, &reparado);
      if (!reparado && j.is_string()) junto += j.get_ref<const std::string&>();
    } catch (const std::exception&) {
      // A piece that is not a JSON string adds nothing to the page.
    }
    return true;
  });
  // The mark starts at the opening bracket, so parsing can begin right there. It expects "fecha"
  // as the first key of the first day, with no spaces between.
  const std::size_t marca = junto.find(R"([{"fecha":)");
  if (marca == std::string::npos) return std::nullopt;
  // One value; whatever follows it is ignored.
  const std::optional<Json> lista = texto::leer_primer_json(std::string_view(junto).substr(marca), TOPE_PAGINA);
  if (!lista || !lista->is_array()) return std::nullopt;
  std::vector<DiaCartelera> dias;
  for (const auto& d : *lista) {
    if (!d.is_object()) continue;
    std::optional<year_month_day> fecha;
    // The date may also be a whole number: 20240131 becomes the text "20240131" and is read in the
    // compact form.
    if (const auto f = d.find("fecha"); f != d.end()) {
      if (f->is_string()) fecha = fecha_iso(f->get_ref<const std::string&>());
      else if (f->is_number_integer()) fecha = fecha_iso(f->dump());
    }
    // A day without a readable date is dropped, while a dated day without broadcasts is kept with
    // an empty list.
    if (!fecha) continue;
    DiaCartelera dia{*fecha, {}};
    // Only a list holds broadcasts; anything else (null, a number, a text) counts as none.
    if (const auto em = d.find("emisiones"); em != d.end() && em->is_array())
      for (const auto& e : *em)
        if (e.is_object()) dia.emisiones.push_back(limpiar_evento(e));
    // Times are compared as text, which follows the clock as long as hours have two digits.
    // Broadcasts at the same time keep the page's order.
    std::stable_sort(dia.emisiones.begin(), dia.emisiones.end(),
                     [](const Emision& a, const Emision& b) { return a.hora < b.hora; });
    dias.push_back(std::move(dia));
  }
  std::stable_sort(dias.begin(), dias.end(), [](const DiaCartelera& a, const DiaCartelera& b) { return a.fecha < b.fecha; });
  // An empty result is reported as none, so that obtener goes on to the table.
  if (dias.empty()) return std::nullopt;
  return dias;
}

std::optional<std::vector<DiaCartelera>> desde_tabla(std::string_view html) {
  Tabla t;
  t.alimentar(html);
  if (t.filas.empty()) return std::nullopt;
  // The table carries no date of its own, hence today's; its rows keep the page's order and are
  // not sorted.
  return std::vector<DiaCartelera>{DiaCartelera{hora_chile::hoy(), std::move(t.filas)}};
}

std::string decodificar(std::string_view cuerpo, std::string_view tipo_contenido) {
  auto [medio, juego] = tipo_y_juego(tipo_contenido);
  if (juego.empty()) {
    if (medio.find("text") != std::string::npos) juego = "iso-8859-1";
    else if (medio.find("application/json") != std::string::npos) juego = "utf-8";
    else juego = detectar(cuerpo);
  }
  if (juego == "utf-8" || juego == "utf8") return texto::reparar_utf8(cuerpo);
  if (cuerpo.size() > INT32_MAX) return texto::reparar_utf8(cuerpo);
  // The explicit length lets the body contain zero bytes without being cut short.
  const icu::UnicodeString u(cuerpo.data(), static_cast<int32_t>(cuerpo.size()), juego.c_str());
  if (u.isBogus()) return texto::reparar_utf8(cuerpo);  // a charset nobody knows
  std::string r;
  u.toUTF8String(r);
  return r;
}

std::vector<DiaCartelera> obtener(const OrigenCartelera& origen) {
  red::Cliente cliente;
  red::Peticion p;
  p.url = origen.url;
  p.cabeceras.poner("User-Agent", std::string(UA));
  p.opciones.conexion = seconds(5);
  p.opciones.lectura = seconds(12);
  p.opciones.plazo = origen.plazo;
  p.opciones.redirecciones = true;
  p.opciones.tope = TOPE_PAGINA;
  // With this set, an error status raises, so the body of an error page is not read as listings.
  p.opciones.error_si_estado = true;
  p.opciones.bundle = origen.bundle;
  const red::Respuesta r = cliente.enviar(p);
  // Without a Content-Type the empty text leaves both media type and charset empty, and
  // decodificar falls back on detection.
  const std::string texto = decodificar(r.cuerpo, r.cabeceras.valor("Content-Type").value_or(""));
  if (auto d = desde_datos(texto)) return std::move(*d);
  // Reached only without usable JSON. If the table is refused as too tangled, that error leaves
  // from here in place of the format one below.
  if (auto d = desde_tabla(texto)) return std::move(*d);
  throw ErrorCartelera(std::string(ERROR_FORMATO));
}

}  // namespace cartelera
