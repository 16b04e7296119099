/*
 * Turns settings, catalogue items and discovery answers into the values that a send works with,
 * with no input or output of its own. A TV record travels as JSON: `leer_tvs` adds the clear key,
 * `tv_de` makes the struct that the network side takes, and `guardar_tvs` drops the clear key
 * again on the way to the settings. `texto_de` reads the fields in between, so a missing or
 * mistyped one counts as an empty text. A send calls `Suelta::antes` first and then one of
 * `retomar` or `al_enviar`, which share the flag `soltado_`.
 */
#include "tv/envio.h"

#include "catalogo/catalogo.h"
#include "catalogo/item.h"
#include "texto/unicode.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <utility>

namespace envio {

namespace {

// A catalogue id as a whole number; none for anything else (blank, signs, decimals, overflow).
std::optional<int64_t> entero(std::string_view s) {
  int64_t v = 0;
  // The end pointer must reach the end of the text: "12.5" stops at the point and gives none
  // instead of 12.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// `find` on a value that is not an object gives `end()`, so any JSON value may be passed.
std::string texto_de(const Registro& r, const char* clave) {
  const auto i = r.find(clave);
  return i != r.end() && i->is_string() ? i->get<std::string>() : std::string();
}

// Counts code points by skipping continuation bytes (10xxxxxx): "ñ", bytes C3 B1, counts 1. The
// count means something for valid UTF-8 only, hence the check that `leer_tvs` makes first.
std::size_t caracteres(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A live channel, a film or an episode: what this PC plays.
bool se_reproduce(TipoItem t) { return t == TipoItem::vivo || t == TipoItem::pelicula || t == TipoItem::episodio; }

}  // namespace

std::vector<Registro> leer_tvs(const Registro& tvs, const Proteger& descifrar) {
  std::vector<Registro> r;
  if (!tvs.is_array()) return r;
  for (const auto& e : tvs) {
    if (!e.is_object()) continue;  // a hand-edited entry costs only itself
    Registro o = e;
    // A record without "clave_c" hands "" to `descifrar`; whatever comes back must still pass the
    // length test below.
    const std::string clave = descifrar(texto_de(o, "clave_c"));
    const auto id = o.find("id");
    if (id == o.end() || !id->is_string() || id->get<std::string>().empty()) continue;
    // A failed unprotect gives "", which counts 0 characters, so the entry is left out without an
    // error.
    if (!texto::utf8_valido(clave) || caracteres(clave) != 64) continue;
    // "clave_c" stays in the copy, which lets `guardar_tvs` find its place among the fields again.
    o["clave"] = clave;
    r.push_back(std::move(o));
  }
  return r;
}

Registro guardar_tvs(const std::vector<Registro>& lista, const Proteger& cifrar) {
  Registro r = Registro::array();
  for (const auto& t : lista) {
    const auto c = t.find("clave");
    if (c == t.end() || !c->is_string()) throw std::invalid_argument("registro de TV sin clave");
    const std::string protegida = cifrar(c->get<std::string>());
    // An empty result would be stored as a key that can't be read back, so it stops the save.
    if (protegida.empty()) throw std::runtime_error("no se pudo proteger la clave");
    Registro o = Registro::object();
    bool puesta = false;
    for (auto it = t.begin(); it != t.end(); ++it) {
      if (it.key() == "clave") continue;
      // The fresh key goes in where the old one stood, which keeps the field order of the stored
      // object.
      if (it.key() == "clave_c") {
        o["clave_c"] = protegida;
        puesta = true;
      } else {
        o[it.key()] = it.value();
      }
    }
    // Records made by `registro_de` have no "clave_c"; theirs goes last.
    if (!puesta) o["clave_c"] = protegida;
    r.push_back(std::move(o));
  }
  return r;
}

enviar_tv::TvEmparejado tv_de(const Registro& r) {
  enviar_tv::TvEmparejado t;
  t.id = texto_de(r, "id");
  t.nombre = texto_de(r, "nombre");
  t.clave = texto_de(r, "clave");
  t.ip = texto_de(r, "ip");
  const auto p = r.find("puerto");
  // Without a whole number here `t.puerto` keeps the default of its type.
  if (p != r.end() && p->is_number_integer()) t.puerto = p->get<int>();
  return t;
}

// Carries these five fields and no others, so a stored record with extra fields loses them on a
// trip through `tv_de` and back.
Registro registro_de(const enviar_tv::TvEmparejado& tv) {
  return Registro{{"id", tv.id}, {"nombre", tv.nombre}, {"clave", tv.clave}, {"ip", tv.ip}, {"puerto", tv.puerto}};
}

std::vector<Registro> sin_tv(std::vector<Registro> lista, std::string_view id, const std::optional<Registro>& tv) {
  // Duplicates of the id all go, and a replaced TV moves to the end of the list.
  std::erase_if(lista, [&](const Registro& r) { return texto_de(r, "id") == id; });
  if (tv) lista.push_back(*tv);
  return lista;
}

std::pair<std::vector<Registro>, bool> actualizar_direcciones(std::vector<Registro> guardadas,
                                                              const std::vector<enviar_tv::TvEncontrado>& vistas) {
  bool cambio = false;
  for (auto& r : guardadas) {
    const std::string id = texto_de(r, "id");
    const auto v = std::find_if(vistas.begin(), vistas.end(), [&](const auto& t) { return t.id == id; });
    if (v == vistas.end()) continue;
    // The copy taken before writing is what tells a real change: a TV seen again at the same
    // address and port leaves `cambio` as it was.
    const Registro antes = r;
    r["ip"] = v->ip;
    r["puerto"] = v->puerto;
    cambio = cambio || r != antes;
  }
  return {std::move(guardadas), cambio};
}

std::string mi_nombre(std::string_view equipo) {
  const std::string limpio = texto::reparar_utf8(equipo.empty() ? std::string_view("Linux") : equipo);
  // Cut at 20 code points.
  std::size_t i = 0, n = 0;
  // `i` counts bytes and `n` code points. The lead byte gives the step: "ó" starts with C3, below
  // E0, so it moves 2 bytes. This relies on the repair above having left valid UTF-8.
  while (i < limpio.size() && n < 20) {
    const auto c = static_cast<unsigned char>(limpio[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++n;
  }
  return "PC " + texto::titulo(std::string_view(limpio).substr(0, std::min(i, limpio.size())));
}

std::string sin_prefijo(std::string_view nombre) {
  constexpr std::string_view P = "Kuvo · ";
  std::string r(nombre);
  // Searches from the start after each cut, so a doubled prefix goes too; the text shrinks each
  // time, so the loop ends.
  for (std::size_t p; (p = r.find(P)) != std::string::npos;) r.erase(p, P.size());
  return r;
}

std::string lugar_envio(std::string_view id) { return "tv:" + std::string(id); }

std::optional<enviar_tv::Pedido> pedido_tv(const ItemCatalogo& it, int64_t pos, std::string_view etiqueta_vivo) {
  // A negative position becomes 0, the start.
  const int64_t ms = std::max<int64_t>(pos, 0);
  if (it.tipo() == TipoItem::vivo) {
    const auto id = entero(it.id());
    if (!id) return std::nullopt;
    return enviar_tv::Pedido{"canal", Registro{{"id", *id}}, std::string(etiqueta_vivo)};
  }
  if (it.tipo() == TipoItem::pelicula) {
    const auto id = entero(it.id());
    if (!id) return std::nullopt;
    return enviar_tv::Pedido{"vod", Registro{{"tipo", "pelicula"}, {"id", *id}, {"pos", ms}},
                             catalogo::titulo_limpio(it.nombre()).first};
  }
  // Episode and series ids go on as the item holds them; a std::invalid_argument raised while
  // building the order means no order, and any other exception reaches the caller.
  try {
    if (it.tipo() == TipoItem::episodio && !it.serie_id().empty()) {
      const Registro ep{{"id", it.id()}, {"sid", it.serie_id()}, {"sn", it.serie_nombre()}, {"sub", it.linea()}, {"n", it.nombre()}};
      return enviar_tv::pedido_ep(ep, static_cast<double>(ms));
    }
    if (it.tipo() == TipoItem::serie) return enviar_tv::pedido_ficha_serie(Registro{{"id", it.id()}, {"n", it.nombre()}});
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  return std::nullopt;
}

bool Suelta::antes(TipoItem t, bool hay_actual, bool reproduciendo) {
  if (!se_reproduce(t) || !hay_actual || !reproduciendo) return false;
  // Remembered because the player, once stopped, no longer reports that it plays when the outcome
  // arrives.
  soltado_ = true;
  return true;
}

// The flag is cleared without being consulted: whoever needs to know if there was a release reads
// `soltado()` before this call.
bool Suelta::retomar(bool sigue_actual) {
  soltado_ = false;
  return sigue_actual;
}

bool Suelta::al_enviar(TipoItem t, bool hay_actual, bool reproduciendo) {
  // After a release the answer is true whatever the player says now; otherwise the present state
  // decides.
  if (soltado_) {
    soltado_ = false;
    return true;
  }
  return se_reproduce(t) && hay_actual && reproduciendo;
}

std::vector<cast_casa::DispositivoCasa> fusionar(const std::vector<enviar_tv::TvEncontrado>& tvs,
                                                 const std::vector<cast_casa::DispositivoCasa>& cast,
                                                 const std::vector<cast_casa::DispositivoCasa>& dlna) {
  std::vector<cast_casa::DispositivoCasa> r;
  // Kind and address to the index in `r`, so the same address may appear once as each kind.
  std::map<std::pair<cast_casa::TipoCasa, std::string>, std::size_t> lugar;
  const auto poner = [&](const cast_casa::DispositivoCasa& d) {
    if (std::any_of(tvs.begin(), tvs.end(), [&](const auto& t) { return t.ip == d.ip; })) return;
    // `r.size()` is the index that a new entry is about to take; for a repeat, `i` holds the
    // earlier index and that element is overwritten.
    const auto [i, nuevo] = lugar.try_emplace({d.tipo, d.ip}, r.size());
    if (nuevo)
      r.push_back(d);
    else
      r[i->second] = d;
  };
  for (const auto& d : cast) poner(d);
  for (const auto& d : dlna) poner(d);
  // Stable, so equal names keep their order of arrival, cast devices before DLNA ones.
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
    return texto::minusculas(a.nombre) < texto::minusculas(b.nombre);
  });
  return r;
}

std::string ext_casa(TipoItem t, std::string_view ext) {
  if (t == TipoItem::vivo) return "ts";
  return ext.empty() ? "mp4" : texto::minusculas(ext);
}

std::string mime(std::string_view ext) {
  static const std::map<std::string_view, std::string_view> tabla = {
      {"mp4", "video/mp4"},         {"m4v", "video/mp4"}, {"mkv", "video/x-matroska"},
      {"avi", "video/x-msvideo"},   {"mpg", "video/mpeg"}, {"ts", "video/mp2t"}};
  // The lookup is case-sensitive: "MKV" would get the default type, so pass what `ext_casa`
  // returns.
  const auto i = tabla.find(ext);
  return std::string(i == tabla.end() ? "video/mp4" : i->second);
}

// `substr` shortens itself on a body under 7 bytes, so an empty answer is simply not a playlist.
bool es_lista_hls(std::string_view cuerpo) { return cuerpo.substr(0, 7) == "#EXTM3U"; }

std::string texto_dlna_rechazo(std::string_view nombre, std::optional<int> codigo_upnp) {
  if (codigo_upnp) return "El televisor rechazó la orden (" + std::to_string(*codigo_upnp) + ").";
  return std::string(nombre) + " no aceptó el video. Prueba otro canal o el TV con Kuvo.";
}

std::string texto_sin_respuesta(std::string_view nombre) {
  return std::string(nombre) + " no respondió. Revisa que esté encendido.";
}

std::string texto_carga_fallida(std::string_view nombre, std::string_view ext, std::string_view motivo) {
  // Compares with lower case, and here `motivo` is not shown.
  if (ext == "mkv") return std::string(nombre) + " no lee este formato (MKV). Prueba en un Smart TV o en el TV con Kuvo.";
  return std::string(nombre) + " no pudo reproducirlo (" + texto::minusculas(motivo) + ").";
}

std::string texto_sin_conexion(std::string_view nombre) { return "No se pudo conectar con " + std::string(nombre) + "."; }

std::string texto_exito(std::string_view nombre, std::string_view titulo, bool puente) {
  std::string r = "Transmitiendo en " + std::string(nombre) + ": " + std::string(titulo);
  if (puente) r += " · este PC hace de puente: déjalo encendido";
  return r;
}

}  // namespace envio
