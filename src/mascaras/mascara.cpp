/*
 * Chooses, stores and reloads mask art. For a theme id, generar tries the stored masters through
 * cargar_pre and falls back to dibujar_mascara; without an id it draws the owl or the badge. On
 * the building side, pregenerar draws at ESCALA_MAESTRA and guardar_maestra writes the three files
 * that cargar_pre later rescales. zonas_json and zonas_de_json are the two ends of one text format
 * and share the word tables ACCIONES and ICONOS, so a change at one end must be matched at the
 * other.
 */
#include "mascaras/mascara.h"

#include "mascaras/disenos.h"
#include "mascaras/mascara_chuncho.h"
#include "mascaras/mascara_primitivas.h"
#include "plataforma/archivos.h"

#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace mascara {

namespace fs = std::filesystem;
using imagen::Imagen;

// A namespace-level const would be private to this file; the extern declaration in the header,
// seen first, gives it external linkage.
const Insignia INSIGNIA{};

namespace {

bool es_archivo(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

fs::path ruta(const fs::path& carpeta, std::string_view tema, std::string_view sufijo) {
  return carpeta / (std::string(tema) + std::string(sufijo));
}

// To the nearest integer, an exact half going to the even one.
int cercano(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string a_texto(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string webp_maestra(const Imagen& im) { return a_texto(imagen::codificar_webp_maestra(im)); }

std::string png_1bit(const Gris& g) {
  return a_texto(imagen::codificar_png_1bit(
      {g.datos(), static_cast<std::size_t>(g.ancho()) * static_cast<std::size_t>(g.alto())}, g.ancho(), g.alto()));
}

std::string cadena_json(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', true); }

std::string leer_texto(const fs::path& p) {
  auto t = plataforma::leer_todo(p);
  if (!t) throw std::runtime_error("no se pudo leer " + p.string());
  return std::move(*t);
}

// Takes the first of each pixel's four bytes, which is enough for a grey picture, where the colour
// channels are equal: pixel 5 comes from byte 20.
Gris a_gris(const Imagen& im) {
  Gris g(im.ancho(), im.alto());
  for (std::size_t i = 0; i < static_cast<std::size_t>(im.ancho()) * im.alto(); ++i) g.datos()[i] = im.datos()[i * 4];
  return g;
}

}  // namespace

namespace {

// These words are stored in the masters, so renaming one makes zonas_de_json refuse files already
// written. The array size must match the rows: a surplus slot would hold an empty word, and
// accion_boton would then accept "".
constexpr std::array<std::pair<AccionBoton, std::string_view>, 10> ACCIONES = {{
    {AccionBoton::play, "play"},
    {AccionBoton::ant, "ant"},
    {AccionBoton::sig, "sig"},
    {AccionBoton::vol_mas, "vol_mas"},
    {AccionBoton::vol_menos, "vol_menos"},
    {AccionBoton::vol, "vol"},
    {AccionBoton::mute, "mute"},
    {AccionBoton::volver, "volver"},
    {AccionBoton::cerrar, "cerrar"},
    {AccionBoton::doble, "doble"},
}};
constexpr std::array<std::pair<Icono, std::string_view>, 9> ICONOS = {{
    {Icono::play, "play"},
    {Icono::pausa, "pausa"},
    {Icono::ant, "ant"},
    {Icono::sig, "sig"},
    {Icono::cerrar, "cerrar"},
    {Icono::volver, "volver"},
    {Icono::vmas, "vmas"},
    {Icono::vmenos, "vmenos"},
    {Icono::vol, "vol"},
}};

// A value with no row gives an empty view, which zonas_json would write as "" and zonas_de_json
// would refuse, so a new enum value needs its row first.
template <class T, std::size_t N>
std::string_view palabra_de(const std::array<std::pair<T, std::string_view>, N>& tabla, T v) {
  for (const auto& [k, w] : tabla)
    if (k == v) return w;
  return {};
}

template <class T, std::size_t N>
std::optional<T> valor_de(const std::array<std::pair<T, std::string_view>, N>& tabla, std::string_view w) {
  for (const auto& [k, p] : tabla)
    if (p == w) return k;
  return std::nullopt;
}

}  // namespace

std::string_view nombre(AccionBoton a) { return palabra_de(ACCIONES, a); }
std::string_view nombre(Icono i) { return palabra_de(ICONOS, i); }
std::optional<AccionBoton> accion_boton(std::string_view palabra) { return valor_de(ACCIONES, palabra); }
std::optional<Icono> icono_de(std::string_view palabra) { return valor_de(ICONOS, palabra); }

// Checks presence, not contents, so cargar_pre can still throw after a true. An empty id would
// look for files named by their suffix alone.
bool tiene_mascara(std::string_view tema, const fs::path& carpeta) {
  if (tema.empty()) return false;
  return es_archivo(ruta(carpeta, tema, ".webp")) && es_archivo(ruta(carpeta, tema, "_hueco.png")) &&
         es_archivo(ruta(carpeta, tema, ".json"));
}

Zonas zonas_de_json(std::string_view texto, double k) {
  const nlohmann::json z = texto::leer_json(texto);
  if (!z.is_object() || !z.contains("rotulo") || !z.contains("botones")) throw std::runtime_error("zonas sin rótulo o sin botones");
  // A stored number times k, to the nearest integer; numbers no art could hold are refused.
  auto entero = [k](const nlohmann::json& v) {
    const double x = v.get<double>() * k;
    // The negated test also catches NaN, for which the comparison is false, and the bound keeps
    // the later conversions to int in range.
    if (!(std::abs(x) < 1e8)) throw std::runtime_error("número de zonas fuera de escala");
    // Not rounded yet: positions and radii go through cercano, while radio_hueco is cut, so 27.5
    // becomes 28 for the former and 27 for the latter.
    return x;
  };
  Zonas r;
  if (z.contains("radio_hueco")) r.radio_hueco = static_cast<int>(entero(z.at("radio_hueco")));
  const auto& ro = z.at("rotulo");
  if (!ro.is_array() || ro.size() != 2) throw std::runtime_error("rótulo de zonas sin sus dos datos");
  r.rotulo = {cercano(entero(ro[0])), cercano(entero(ro[1]))};
  // A master saved without a label colour, as the owl's is, comes back with white rather than with
  // none.
  r.rotulo_color = z.value("rotulo_color", std::string("#FFFFFF"));
  const auto& bs = z.at("botones");
  if (!bs.is_array()) throw std::runtime_error("botones de zonas que no son una lista");
  for (const auto& b : bs) {
    if (!b.is_array() || b.size() != 5) throw std::runtime_error("botón de zonas sin sus cinco datos");
    const std::string accion = b[3].get<std::string>(), icono = b[4].get<std::string>();
    const auto a = accion_boton(accion);
    if (!a) throw std::runtime_error("botón de zonas con una acción desconocida: " + accion);
    const auto i = icono_de(icono);
    if (!i) throw std::runtime_error("botón de zonas con un icono desconocido: " + icono);
    // A radius of 20 at k = 0.3 gives 6 and is raised to 8.
    r.botones.push_back({cercano(entero(b[0])), cercano(entero(b[1])), std::max(8, cercano(entero(b[2]))), *a, *i});
  }
  return r;
}

std::optional<ArteZonas> cargar_pre(std::string_view tema, double escala, const fs::path& carpeta) {
  const fs::path webp = ruta(carpeta, tema, ".webp"), json = ruta(carpeta, tema, ".json");
  if (!es_archivo(webp) || !es_archivo(json)) return std::nullopt;
  const std::string texto = leer_texto(json);
  Imagen arte = imagen::leer(webp);
  Gris hueco = a_gris(imagen::leer(ruta(carpeta, tema, "_hueco.png")));
  for (std::size_t i = 0; i < static_cast<std::size_t>(hueco.ancho()) * hueco.alto(); ++i)
    hueco.datos()[i] = hueco.datos()[i] >= 128 ? 255 : 0;
  // Compared before scaling, because afterwards both would be W by H and a mismatch could no
  // longer be seen.
  if (hueco.ancho() != arte.ancho() || hueco.alto() != arte.alto())
    throw std::runtime_error("el hueco no tiene el tamaño del arte: " + std::string(tema));
  // At escala 1.0 k is 0.8, so art 1025 wide becomes 820; at 1.25 k is 1 and the scaling below is
  // skipped.
  const double k = escala / ESCALA_MAESTRA;
  Zonas r = zonas_de_json(texto, k);
  const int W = std::max(1, cercano(arte.ancho() * k)), H = std::max(1, cercano(arte.alto() * k));
  if (W != arte.ancho() || H != arte.alto()) {
    arte = imagen::escalar(arte, W, H);
    hueco = mascaras_arte::escalar_hueco(hueco, W, H);
  }
  // The hole is cut after scaling, since resampling blends neighbouring pixels and can put alpha
  // back along its edge.
  Gris a = mascaras_arte::alfa(arte);
  mascaras_arte::restar(a, hueco);
  mascaras_arte::poner_alfa(arte, a);
  // The box comes from the scaled mask, not from the text's hueco, and has to be taken before the
  // mask is moved away.
  r.hueco = mascaras_arte::caja(hueco);
  r.hueco_mascara = std::move(hueco);
  return ArteZonas{std::move(arte), std::move(r)};
}

ArteZonas dibujar_mascara(std::string_view tema, double escala, std::optional<std::uint64_t> semilla) {
  if (tema == "udechile") return mascara_chuncho::generar(escala, {}, semilla);
  return mascaras_skins::generar(tema, escala, {}, semilla);
}

// Joining by hand keeps the member order; an nlohmann::json object would sort its members by name.
// A button comes out as [55, 270, 22, "ant", "ant"], the order in which zonas_de_json reads its
// five fields by index.
std::string zonas_json(const Zonas& z, int ancho, int alto) {
  std::string s = "{\"hueco\": ";
  if (z.hueco) {
    const auto& h = *z.hueco;
    s += "[" + std::to_string(h[0]) + ", " + std::to_string(h[1]) + ", " + std::to_string(h[2]) + ", " +
         std::to_string(h[3]) + "]";
  } else {
    s += "null";
  }
  s += ", \"radio_hueco\": " + std::to_string(z.radio_hueco);
  s += ", \"rotulo\": [" + std::to_string(z.rotulo[0]) + ", " + std::to_string(z.rotulo[1]) + "]";
  if (z.rotulo_color) s += ", \"rotulo_color\": " + cadena_json(*z.rotulo_color);
  s += ", \"botones\": [";
  for (std::size_t i = 0; i < z.botones.size(); ++i) {
    const Boton& b = z.botones[i];
    if (i) s += ", ";
    s += "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.r) + ", " +
         cadena_json(std::string(nombre(b.accion))) + ", " + cadena_json(std::string(nombre(b.icono))) + "]";
  }
  s += "], \"tam\": [" + std::to_string(ancho) + ", " + std::to_string(alto) + "]}";
  return s;
}

std::pair<int, int> guardar_maestra(const ArteZonas& az, std::string_view tema, const fs::path& carpeta) {
  // Tested before anything touches the disk, so a design without its mask leaves no partial
  // master.
  if (!az.zonas.hueco_mascara) throw std::invalid_argument("el diseño no dio la máscara del hueco: " + std::string(tema));
  fs::create_directories(carpeta);
  plataforma::escribir_atomico(ruta(carpeta, tema, ".webp"), webp_maestra(az.arte));
  plataforma::escribir_atomico(ruta(carpeta, tema, "_hueco.png"), png_1bit(*az.zonas.hueco_mascara));
  // Written last: until it exists tiene_mascara is false, so a first save that stops midway is not
  // taken for a master.
  plataforma::escribir_atomico(ruta(carpeta, tema, ".json"), zonas_json(az.zonas, az.arte.ancho(), az.arte.alto()));
  return {az.arte.ancho(), az.arte.alto()};
}

std::pair<int, int> pregenerar(std::string_view tema, const fs::path& carpeta, std::optional<std::uint64_t> semilla) {
  fs::create_directories(carpeta);
  // Must draw at the same constant that cargar_pre divides by, or the stored zones would come back
  // at the wrong scale.
  return guardar_maestra(dibujar_mascara(tema, ESCALA_MAESTRA, semilla), tema, carpeta);
}

ArteZonas generar(const Skin& skin, double escala, const fs::path& carpeta, mascara::Encima encima) {
  if (!skin.id.empty()) {
    // A theme without a whole master shows the neutral one; drawing happens only when even
    // that is missing.
    for (const std::string_view tema : {std::string_view(skin.id), std::string_view("grafito")})
      if (tiene_mascara(tema, carpeta))
        if (auto m = cargar_pre(tema, escala, carpeta)) return std::move(*m);
    // Reached when neither the theme nor "grafito" gives a master. A damaged master throws out of
    // the loop instead of ending up here.
    return dibujar_mascara(skin.id, escala);
  }
  if (skin.forma == "chuncho") return mascara_chuncho::generar(escala, encima);
  if (!skin.c1 || !skin.c2) throw std::invalid_argument("una insignia necesita sus dos colores");
  return generar_insignia(*skin.c1, *skin.c2, skin.escudo.value_or(fs::path()), escala, encima);
}

// Paints in design units times e, in an order that matters: metal body, accent border, dark screen
// frame, crest, buttons, and the hole last so that nothing painted earlier remains inside it.
ArteZonas generar_insignia(std::string_view c1_txt, std::string_view c2_txt, const fs::path& escudo_png, double e,
                           mascara::Encima encima, bool con_hueco) {
  using mascaras_arte::Trazo;
  const Insignia& I = INSIGNIA;
  const int W = static_cast<int>(I.tam[0] * e), H = static_cast<int>(I.tam[1] * e);
  const Rgb c1 = color_hexa(c1_txt), c2 = color_hexa(c2_txt);
  auto ps = [e](Puntos p) {
    for (auto& q : p) q = {q.x * e, q.y * e};
    return p;
  };
  Gris sil(W, H);
  {
    // The side tabs carry the small buttons at x = 55 and 705, and the circle centred at (380,
    // 100) carries the crest, so moving those means reshaping the silhouette.
    Trazo t(sil);
    t.rect_redondeado(90 * e, 120 * e, 670 * e, 470 * e, static_cast<int>(70 * e));
    t.poligono(ps({{90, 200}, {20, 250}, {20, 360}, {90, 410}}));
    t.poligono(ps({{670, 200}, {740, 250}, {740, 360}, {670, 410}}));
    t.elipse(300 * e, 20 * e, 460 * e, 180 * e);
    t.poligono(ps({{250, 470}, {510, 470}, {380, 545}}));
  }
  Imagen cuerpo = brillo_metal(sil, mezcla_rgb(c1, {255, 255, 255}, 0.25), mezcla_rgb(c1, {0, 0, 0}, 0.55), e);
  const auto opaco = [](const Rgb& c) {
    return imagen::Color{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]), 255};
  };
  // A window of 5 widens the edge by 2 canvas pixels and one of 3 by 1, so the border does not
  // grow in step with e.
  mascaras_arte::pegar(cuerpo, opaco(c2), mascaras_arte::maximo(mascaras_arte::bordes(sil), e >= 1 ? 5 : 3));
  const auto& h = I.hueco;
  Gris marco(W, H);
  // Reaches 12 units past the hole on each side, which leaves a dark rim of that width after the
  // cut.
  Trazo(marco).rect_redondeado((h[0] - 12) * e, (h[1] - 12) * e, (h[2] + 12) * e, (h[3] + 12) * e, static_cast<int>(34 * e));
  mascaras_arte::pegar(cuerpo, {12, 14, 20, 255}, marco);
  if (!escudo_png.empty() && es_archivo(escudo_png)) {
    const Imagen esc = imagen::reducir_para_caber(imagen::leer(escudo_png), static_cast<int>(120 * e), static_cast<int>(140 * e));
    mascaras_arte::componer(cuerpo, esc, static_cast<int>(380 * e) - esc.ancho() / 2, static_cast<int>(100 * e) - esc.alto() / 2);
  }
  Pincel d(cuerpo);
  for (const Boton& b : I.botones) {
    const Rgb color = b.accion == AccionBoton::cerrar ? Rgb{180, 30, 40} : c2;
    pintar_boton(d, b.x * e, b.y * e, b.r * e, color, b.icono, e, encima == b.accion);
  }
  Gris hueco(W, H);
  Trazo(hueco).rect_redondeado(h[0] * e, h[1] * e, h[2] * e, h[3] * e, static_cast<int>(I.radio_hueco * e));
  Gris a = mascaras_arte::alfa(cuerpo);
  mascaras_arte::restar(a, hueco);
  mascaras_arte::poner_alfa(cuerpo, a);
  Zonas z;
  // Truncated, not rounded: at e = 1.25 the hole is 187, 212, 762, 537.
  z.hueco = std::array<int, 4>{static_cast<int>(h[0] * e), static_cast<int>(h[1] * e), static_cast<int>(h[2] * e),
                               static_cast<int>(h[3] * e)};
  z.radio_hueco = static_cast<int>(I.radio_hueco * e);
  z.rotulo = {static_cast<int>(I.rotulo[0] * e), static_cast<int>(I.rotulo[1] * e)};
  for (const Boton& b : I.botones)
    z.botones.push_back({static_cast<int>(b.x * e), static_cast<int>(b.y * e), static_cast<int>(b.r * e), b.accion, b.icono});
  // Moved only after restar has used it. Without con_hueco, guardar_maestra refuses the result.
  if (con_hueco) z.hueco_mascara = std::move(hueco);
  return {std::move(cuerpo), std::move(z)};
}

}  // namespace mascara
