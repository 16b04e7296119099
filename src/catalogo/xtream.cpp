/*
 * Sends the account's requests to the server and turns the answers into JSON, text or a streamed
 * list. A request is tried with one agent after another until an answer 200 comes, and that agent
 * is stored in the shared `ua_ok_` to go first next time. _pedir holds the body whole for `api`
 * and `texto`, while the streaming `lista` passes pieces to a DestinoLista; the other `lista` is
 * built on it, with a TextoDescargado as destination.
 */
#include "catalogo/xtream.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "catalogo/sesion_reglas.h"
#include "red/http.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <sys/mman.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace xtream {

std::string frase_estado(int estado) {
  const std::string n = std::to_string(estado);
  if (estado == 404) return "El servidor no tiene la API en esa dirección (404).";
  if (estado >= 500) return "El servidor tiene problemas (error " + n + ").";
  return "El servidor respondió con error " + n + ".";
}

std::string frase_rechazo(int estado) { return "El servidor rechazó el acceso (error " + std::to_string(estado) + ")."; }

bool rechaza_agente(int estado) { return estado == 401 || estado == 403 || estado == 406; }

std::vector<std::string> orden_agentes(std::string_view ultimo) {
  std::vector<std::string> v;
  if (!ultimo.empty()) v.emplace_back(ultimo);
  for (auto ua : app::UAS) {
    // Skips the agent already put first, so that it is not tried twice: with UAS of A, B, C and
    // `ultimo` B the order is B, A, C.
    if (ua != ultimo) v.emplace_back(ua);
  }
  return v;
}

std::string url_api(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + "/player_api.php";
}

// `base` is used as it stands, unlike in url_api, so it must not end in "/". User "a/b", password
// "p", id "7" and "ts" give "/live/a%2Fb/p/7.ts" after the base.
std::string url_flujo(const Cuenta& cuenta, std::string_view segmento, std::string_view id, std::string_view ext) {
  std::string u = cuenta.base;
  u.append("/").append(segmento).append("/").append(red::codificar_segmento(cuenta.user));
  u.append("/").append(red::codificar_segmento(cuenta.pwd)).append("/").append(id).append(".").append(ext);
  return u;
}

red::Parametros parametros(const Cuenta& cuenta, const red::Parametros& extra) {
  red::Parametros p = {{"username", cuenta.user}, {"password", cuenta.pwd}};
  p.insert(p.end(), extra.begin(), extra.end());
  return p;
}

std::string_view sin_bom(std::string_view cuerpo) {
  if (cuerpo.starts_with("\xEF\xBB\xBF")) cuerpo.remove_prefix(3);
  return cuerpo;
}

app::Json leer(std::string_view cuerpo) {
  try {
    // Names in Latin-1 are common on real panels: each such byte is read as Latin-1.
    if (!texto::utf8_valido(cuerpo)) return texto::leer_json(texto::reparar_utf8_latin1(cuerpo));
    return texto::leer_json(cuerpo);
  } catch (const nlohmann::json::exception&) {
    throw app::ApiError(std::string(SIN_DATOS));
  }
}

namespace {

// A refusal status whose body is the panel's account answer saying no to the user: trying
// other agents cannot help, and the user must read why.
bool cuenta_rechazada(std::string_view cuerpo) {
  try {
    const app::Json d = leer(cuerpo);
    const auto ui = d.is_object() ? d.find("user_info") : d.end();
    // Only a `user_info` object that cuenta_aceptada turns down counts as a refusal; with a
    // missing one, or a value of another type, the next agent is tried.
    return ui != d.end() && ui->is_object() && !sesion::cuenta_aceptada(*ui);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Cliente::Cliente(red::Cliente& http, app::TextoCompartido& ua_ok, Limites limites)
    : http_(http), ua_ok_(ua_ok), limites_(limites) {}

// With the text's own size as the cap, agregar reserves exactly that much plus RELLENO; an empty
// text still gets its RELLENO bytes.
TextoDescargado::TextoDescargado(std::string_view texto) { agregar(texto, texto.size()); }

void TextoDescargado::reservar(std::size_t n) {
  if (n + RELLENO <= capacidad_) return;
  auto nuevos = std::make_unique_for_overwrite<char[]>(n + RELLENO);
  // Room not written yet is left untouched, so its pages cost nothing until the text comes.
  if (largo_) std::memcpy(nuevos.get(), datos_.get(), largo_);
  datos_ = std::move(nuevos);
  capacidad_ = n + RELLENO;
  soltados_ = 0;
}

void TextoDescargado::agregar(std::string_view trozo, std::size_t tope) {
  const std::size_t falta = largo_ + trozo.size();
  if (falta + RELLENO > capacidad_) {
    // Doubling while small, then the cap at once, so that growing never holds two large buffers.
    const std::size_t sitio = capacidad_ > RELLENO ? capacidad_ - RELLENO : 0;
    // With a cap of 256 MiB, doubling goes on up to a text of 16 MiB: a full room of 10,000 bytes
    // becomes 20,000 for the next byte. The first piece past 16 MiB takes room for the whole cap,
    // so no later piece within it copies the text again.
    const std::size_t nueva = falta > tope / 16 ? tope : std::max(falta, sitio * 2);
    // The outer max wins if the text itself passes `tope`, so the copy below has room even then.
    reservar(std::max(falta, std::min(nueva, tope)));
  }
  if (!trozo.empty()) std::memcpy(datos_.get() + largo_, trozo.data(), trozo.size());
  largo_ = falta;
}

void TextoDescargado::quitar_inicio(std::size_t n) {
  n = std::min(n, largo_);
  std::memmove(datos_.get(), datos_.get() + n, largo_ - n);
  largo_ -= n;
  soltados_ = 0;
}

void TextoDescargado::soltar_antes(std::size_t n) {
  static const auto PAGINA = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto inicio = reinterpret_cast<std::uintptr_t>(datos_.get());
  // Starts at the first whole page not yet given back and ends at the last page boundary within
  // the first n bytes. With 4096-byte pages, a buffer at address 10000 and n = 10000, the range is
  // 12288 to 16384 and `soltados_` becomes 6384; a later n = 12000 then covers only 16384 to
  // 20480.
  const std::uintptr_t desde = std::max((inicio + PAGINA - 1) / PAGINA * PAGINA, inicio + soltados_);
  const std::uintptr_t hasta = (inicio + std::min(n, largo_)) / PAGINA * PAGINA;
  if (!datos_ || hasta <= desde) return;
  // The pages lie wholly inside this buffer, so nothing else of the heap shares them.
  if (::madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_DONTNEED) == 0) soltados_ = hasta - inicio;
}

red::Peticion Cliente::_peticion(const Cuenta& cuenta, const red::Parametros& extra, std::uint64_t tope,
                                std::chrono::milliseconds plazo) const {
  red::Peticion p;
  p.url = url_api(cuenta.base);
  p.parametros = parametros(cuenta, extra);
  p.opciones.conexion = limites_.conexion;
  p.opciones.lectura = limites_.lectura;
  p.opciones.tope = tope;
  p.opciones.plazo = plazo;
  return p;
}

std::string Cliente::_pedir(const Cuenta& cuenta, const red::Parametros& extra, std::uint64_t tope,
                           std::chrono::milliseconds plazo) const {
  red::Peticion p = _peticion(cuenta, extra, tope, plazo);
  int rechazo = 0;
  for (const std::string& ua : orden_agentes(ua_ok_.get())) {
    p.cabeceras.poner("User-Agent", ua);
    red::Respuesta r = http_.enviar(p);
    if (rechaza_agente(r.estado)) {
      if (cuenta_rechazada(r.cuerpo)) throw app::ApiError(std::string(sesion::CUENTA_RECHAZADA));
      rechazo = r.estado;
      continue;
    }
    if (r.estado != 200) throw app::ApiError(frase_estado(r.estado));
    ua_ok_ = ua;
    if (sin_bom(r.cuerpo).size() != r.cuerpo.size()) r.cuerpo.erase(0, 3);
    // A member of a local is copied on return unless moved, and this body can be a whole catalogue
    // list.
    return std::move(r.cuerpo);
  }
  throw app::ApiError(frase_rechazo(rechazo));
}

app::Json Cliente::api(const Cuenta& cuenta, const red::Parametros& extra) const {
  return leer(_pedir(cuenta, extra, limites_.tope_json, limites_.plazo_json));
}

std::string Cliente::texto(const Cuenta& cuenta, const red::Parametros& extra) const {
  return _pedir(cuenta, extra, limites_.tope_texto, limites_.plazo_texto);
}

void Cliente::lista(const Cuenta& cuenta, const red::Parametros& extra, DestinoLista& destino) const {
  red::Peticion p = _peticion(cuenta, extra, limites_.tope_texto, limites_.plazo_texto);
  p.opciones.avance = limites_.avance_texto;
  p.opciones.ritmo = limites_.ritmo_texto;
  p.opciones.tramo_ritmo = limites_.tramo_texto;
  const auto tope = static_cast<std::size_t>(limites_.tope_texto);
  int rechazo = 0;
  for (const std::string& ua : orden_agentes(ua_ok_.get())) {
    p.cabeceras.poner("User-Agent", ua);
    std::string otro;  // the body of any other answer, kept only as far as the account answer's cap
    int estado = 0;
    http_.flujo(
        p,
        [&](std::string_view trozo) {
          // Only the body of an answer 200 reaches `destino`, so a refused attempt leaves nothing
          // in it. If flujo throws halfway, `destino` keeps the pieces it already has and no other
          // agent is tried.
          if (estado == 200) {
            destino.agregar(trozo);
          } else if (otro.size() + trozo.size() <= limites_.tope_json) {
            otro.append(trozo);
          }
          return true;
        },
        [&](const red::Respuesta& r) {
          estado = r.estado;
          if (estado != 200) return true;
          // The size as announced, when the figure is within the cap and is the body's own size.
          const auto largo = r.cabeceras.valor("Content-Length");
          std::optional<std::size_t> anunciado;
          // With a Content-Encoding the length counts the encoded bytes, not the text.
          if (std::size_t n = 0; largo && !r.cabeceras.tiene("Content-Encoding")) {
            const std::string_view l = *largo;
            const auto [fin, ec] = std::from_chars(l.data(), l.data() + l.size(), n);
            // The whole value must be a number: "12a" stops short of the end, and one too big for
            // size_t sets `ec`. The cap check keeps a huge announced figure from becoming a
            // reservation.
            if (ec == std::errc() && fin == l.data() + l.size() && n <= tope) anunciado = n;
          }
          destino.empezar(anunciado);
          return true;
        });
    if (rechaza_agente(estado)) {
      if (cuenta_rechazada(otro)) throw app::ApiError(std::string(sesion::CUENTA_RECHAZADA));
      rechazo = estado;
      continue;
    }
    if (estado != 200) throw app::ApiError(frase_estado(estado));
    ua_ok_ = ua;
    return;
  }
  throw app::ApiError(frase_rechazo(rechazo));
}

TextoDescargado Cliente::lista(const Cuenta& cuenta, const red::Parametros& extra) const {
  struct EnMemoria : DestinoLista {
    TextoDescargado cuerpo;
    std::size_t tope = 0;
    void empezar(std::optional<std::size_t> anunciado) override {
      if (anunciado) cuerpo.reservar(*anunciado);
    }
    void agregar(std::string_view trozo) override { cuerpo.agregar(trozo, tope); }
  } d;
  // Must be set before the download: with a cap of 0 agregar would grow to the exact size and copy
  // the text again for every piece.
  d.tope = static_cast<std::size_t>(limites_.tope_texto);
  lista(cuenta, extra, d);
  // The mark is removed once the text is whole, because it may arrive split between two pieces.
  if (sin_bom(d.cuerpo.texto()).size() != d.cuerpo.texto().size()) d.cuerpo.quitar_inicio(3);
  return std::move(d.cuerpo);
}

}  // namespace xtream
