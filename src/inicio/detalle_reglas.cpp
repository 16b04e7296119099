/*
 * Turns a provider's info answer and a catalogue item into the texts, season choice and pixel
 * columns of a detail card. Answers go through info_normalizada and eps_de first; valores and
 * anio_trailer then pick members with primero, while the episode object goes through temporadas
 * and its result is searched by temporada_inicial. The functions take their inputs as arguments
 * and keep nothing between calls except one compiled pattern.
 */
#include "inicio/detalle_reglas.h"

#include "catalogo/catalogo.h"
#include "catalogo/respuestas_xtream.h"
#include "texto/regex.h"
#include "texto/unicode.h"

#include <algorithm>

namespace detalle_reglas {

namespace {

// The pointer aims into `o`, so it holds while `o` lives unchanged. Null covers both a missing key
// and a value that is no object.
const Json* miembro(const Json& o, const char* k) {
  if (!o.is_object()) return nullptr;
  auto f = o.find(k);
  return f == o.end() ? nullptr : &*f;
}

// The first of the members that is set (present and not null, false, 0, "", [] or {}), as text.
std::string primero(const Json& o, std::initializer_list<const char*> ks) {
  for (const char* k : ks)
    if (const Json* v = miembro(o, k); v && app::json_verdadero(*v)) return app::json_texto(*v);
  return {};
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "año" is 4 bytes and gives 3.
std::size_t letras(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Byte offset of the n-th character.
std::size_t desplazamiento(std::string_view s, std::size_t n) {
  // Stops on the lead byte of character n, so a cut here never splits one: "año" with n = 2 gives
  // 3. A text with n characters or fewer gives its full size.
  std::size_t i = 0, vistos = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (vistos == n) break;
      ++vistos;
    }
    ++i;
  }
  return i;
}

void reemplazar(std::string& s, std::string_view de, std::string_view a) {
  // The search resumes after the inserted text, so a replacement is not scanned again. `de` must
  // not be empty, as it would match everywhere.
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + a.size())) s.replace(p, de.size(), a);
}

}  // namespace

Json info_normalizada(const Json& data) {
  const Json* info = miembro(data, "info");
  Json r = Json::object();
  if (!info || !info->is_object()) return r;
  for (auto it = info->begin(); it != info->end(); ++it) r[it.key()] = it.value().is_null() ? Json("") : it.value();
  return r;
}

Json eps_de(const Json& data) {
  const Json* crudo = miembro(data, "episodes");
  if (!crudo) return Json::object();
  if (crudo->is_array()) return Json{{"1", *crudo}};
  if (crudo->is_object()) return *crudo;
  return Json::object();
}

std::string cortar_sinopsis(std::string_view plot, std::size_t tope) {
  if (letras(plot) <= tope) return std::string(plot);
  // "uno dos tres" with tope 9 is first cut to "uno dos t", then to "uno dos…". Without a blank
  // the cut stays at tope.
  std::string_view cab = plot.substr(0, desplazamiento(plot, tope));
  if (auto p = cab.rfind(' '); p != std::string_view::npos) cab = cab.substr(0, p);
  return std::string(cab) + "…";
}

Valores valores(const ItemCatalogo& it, const Json& info, bool cargando) {
  Valores v;
  const std::string nombre = primero(info, {"name"});
  const auto limpio = catalogo::titulo_limpio(nombre.empty() ? it.nombre() : nombre);
  v.titulo = limpio.first;
  v.anio = limpio.second;
  // The year falls back from the chosen name to the item's own name, then to the start of
  // releasedate.
  if (v.anio.empty()) v.anio = catalogo::titulo_limpio(it.nombre()).second;
  if (v.anio.empty()) v.anio = std::string(primero(info, {"releasedate"}).substr(0, 4));
  v.nota = catalogo::nota_txt(primero(info, {"rating"}));
  if (v.nota.empty()) v.nota = catalogo::nota_txt(it.nota());
  v.dur = primero(info, {"duration", "episode_run_time"});
  if (v.dur == "0" || v.dur == "00:00:00") v.dur.clear();
  // A bare number is taken as minutes ("95" becomes "95 min"), while "01:35:00" stays. all_of is
  // true for an empty text, hence the first test.
  if (!v.dur.empty() && std::all_of(v.dur.begin(), v.dur.end(), [](char c) { return c >= '0' && c <= '9'; }))
    v.dur += " min";
  v.genero = primero(info, {"genre"});
  std::string plot = primero(info, {"plot", "description"});
  reemplazar(plot, "<br />", "\n");
  plot.erase(std::remove(plot.begin(), plot.end(), '\r'), plot.end());
  // Trimming comes before the empty test so that a plot of nothing but breaks gets the
  // placeholder.
  plot = std::string(texto::recortar(plot));
  if (plot.empty()) plot = cargando ? "Cargando detalles…" : "Sin sinopsis disponible.";
  v.plot = cortar_sinopsis(plot, it.tipo() == TipoItem::serie ? TOPE_SERIE : TOPE_PELICULA);
  v.director = primero(info, {"director"});
  v.elenco = primero(info, {"cast", "actors"});
  v.cover = primero(info, {"movie_image", "cover", "cover_big"});
  if (v.cover.empty()) v.cover = it.icono();
  if (const Json* b = miembro(info, "backdrop_path")) {
    // The backdrop may be a list, whose first entry counts, or a bare text.
    const Json* f = b->is_array() ? (b->empty() ? nullptr : &(*b)[0]) : b;
    if (f && f->is_string() && f->get_ref<const std::string&>().rfind("http", 0) == 0) v.fondo = f->get<std::string>();
  }
  return v;
}

std::string id_trailer(std::string_view video) {
  // The match is tied to the end of the text, which is why it is trimmed first:
  // "watch?v=abcdef12345" gives "abcdef12345".
  static const texto::Regex r(R"((?:v=|embed/|youtu\.be/)?([\p{L}\p{N}_-]{6,20})$)");
  const std::string s(texto::recortar(video));
  const auto m = r.buscar(s);
  return m ? std::string(m->grupo(1)) : std::string();
}

std::string anio_trailer(const Json& info) {
  const std::string a = primero(info, {"releasedate", "releaseDate", "year"});
  return a.substr(0, desplazamiento(a, 4));
}

Temporadas temporadas(const Json& eps) { return xtream::temporadas_de(Json{{"episodes", eps}}); }

std::size_t temporada_inicial(const Temporadas& t, const std::optional<std::string>& ult) {
  if (!ult || ult->empty()) return 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].second.is_array()) continue;
    // Ids are compared as texts, so a numeric 123 matches "123".
    for (const auto& e : t[i].second)
      if (const Json* id = miembro(e, "id"); id && !id->is_null() && app::json_texto(*id) == *ult) return i;
  }
  return 0;
}

std::string plot_ep(std::string plot) {
  reemplazar(plot, "<br />", "\n");
  std::replace(plot.begin(), plot.end(), '\n', ' ');
  plot.erase(std::remove(plot.begin(), plot.end(), '\r'), plot.end());
  return std::string(texto::recortar(plot));
}

Columnas columnas_ep(int w, bool hay_plot) {
  Columnas c;
  // With w = 1000 the plot starts at 550 and is 430 wide, and the title ends at 520. At w = 600
  // the title ends at 560 and the plot columns stay 0.
  if (w > 650 && hay_plot) {
    c.x_plot = static_cast<int>(w * 0.55);
    c.cw_plot = w - c.x_plot - 20;
    c.xmax_title = c.x_plot - 30;
  } else {
    c.xmax_title = w - 40;
  }
  return c;
}

std::size_t conteo(const std::vector<post_play::FilaSugerencia>& filas) {
  std::size_t n = 0;
  for (const auto& f : filas) n += f.items.size();
  return n;
}

}  // namespace detalle_reglas
