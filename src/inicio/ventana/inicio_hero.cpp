// The hero: its state, painting, actions and background, the row masks over a theme scene, and
// the main window's home page (header strip, film and series lists).
#include "inicio/ventana/inicio.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "deportes/ventana/pagina_guia.h"
#include "inicio/ventana/detalle.h"
#include "catalogo/cache.h"
#include "catalogo/catalogo.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "imagen/foto.h"
#include "imagen/lienzo.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "texto/unicode.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/mezcla.h"
#include "ui/vida.h"
#include "ui/emergentes.h"
#include "servicio/ventana/acerca.h"
#include "ui/estilo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

namespace {

// The hero's background: a left-to-right blend of two colours with rounded, soft corners.
imagen::Imagen fondo_degradado(imagen::Color izq, imagen::Color der, int w, int hh) {
  imagen::Imagen img(w, hh);
  std::uint8_t* p = img.datos();
  for (int x = 0; x < w; ++x) {
    // Goes from 0 in the first column to 1 in the last; a picture one pixel wide uses 0 instead of
    // dividing by zero. With w = 5 and x = 2, t is 0.5, and a channel going from 10 to 21 becomes
    // 15.5, rounded to 16.
    const double t = w > 1 ? static_cast<double>(x) / (w - 1) : 0;
    const auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
    // The colour depends on the column alone, so it is worked out once per column and copied down
    // every row, four bytes per pixel.
    const std::uint8_t px[4] = {mix(izq.r, der.r), mix(izq.g, der.g), mix(izq.b, der.b), 255};
    for (int y = 0; y < hh; ++y) std::copy(px, px + 4, p + (static_cast<std::size_t>(y) * w + x) * 4);
  }
  // Has to follow the fill, which writes full alpha everywhere and would undo the rounding.
  imagen::redondear_esquinas(img, 14);
  return img;
}

// Where a picture's alpha is neither full nor none, Tk reads the screen back to blend it each
// time any part of it is drawn again. The hero's background is soft only in its corners: it is
// shown as an opaque body without them and four small corner pieces, so a change inside the
// hero redraws only opaque pixels. k is the corners' side; none when the picture is opaque or
// soft elsewhere too.
struct FondoPartido {
  // The same size as the whole picture, with its four corner squares fully transparent.
  imagen::Imagen cuerpo;
  std::array<imagen::Imagen, 4> esquinas;  // top left, top right, bottom left, bottom right
  int k = 0;
};

// Finds the smallest corner square that holds every pixel that is not opaque. Each one needs a
// side of the larger of its distances to the nearest vertical and horizontal edges, plus one: in a
// 100 by 50 picture, pixel (3, 1) needs 4.
std::optional<FondoPartido> sin_esquinas(const imagen::Imagen& im) {
  const int w = im.ancho(), hh = im.alto();
  const std::uint8_t* p = im.datos();
  int k = 0;
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < w; ++x)
      if (p[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 255)
        k = std::max(k, std::max(std::min(x, w - 1 - x), std::min(y, hh - 1 - y)) + 1);
  // k is 0 for an opaque picture. A soft pixel in the middle of an edge gives a large k: (50, 0)
  // in a 100 by 50 picture needs 50, and squares of that side would overlap, so the picture is not
  // split.
  if (k == 0 || 2 * k > std::min(w, hh)) return std::nullopt;
  FondoPartido r{im, {}, k};
  std::uint8_t* q = r.cuerpo.datos();
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < w; ++x) {
      // Outside the squares the alpha was already 255, so what really changes is the corners. They
      // become empty so that the pieces laid there are not blended over a second copy of
      // themselves.
      const bool esquina = (x < k || x >= w - k) && (y < k || y >= hh - k);
      q[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = esquina ? 0 : 255;
    }
  // Cropped from im and not from the body, whose corners have just been made transparent.
  r.esquinas = {imagen::recortar(im, 0, 0, k, k), imagen::recortar(im, w - k, 0, k, k),
                imagen::recortar(im, 0, hh - k, k, k), imagen::recortar(im, w - k, hh - k, k, k)};
  return r;
}

// A picture laid over what lies under it, as Tk would blend it: each pixel then either shows
// fully or not at all, so it is drawn again without reading the screen back. nullopt when a
// pixel it shows lies where what is under it is not known.
std::optional<imagen::Imagen> sobre_lo_de_abajo(const imagen::Imagen& im,
                                                const std::function<std::optional<imagen::Color>(int, int)>& debajo) {
  imagen::Imagen r = im;
  std::uint8_t* p = r.datos();
  for (int y = 0; y < im.alto(); ++y)
    for (int x = 0; x < im.ancho(); ++x, p += 4) {
      const int a = p[3];
      // Pixels that show fully or not at all need no background, so debajo is not asked about
      // them, and an unknown background there does not spoil the result.
      if (a == 0 || a == 255) continue;
      const auto b = debajo(x, y);
      if (!b) return std::nullopt;
      // Integer blend, rounded down: 200 over 100 with alpha 128 gives (100 * 127 + 200 * 128) /
      // 255 = 150.
      const auto mezcla = [a](int arriba, int abajo) { return static_cast<std::uint8_t>((abajo * (255 - a) + arriba * a) / 255); };
      p[0] = mezcla(p[0], b->r);
      p[1] = mezcla(p[1], b->g);
      p[2] = mezcla(p[2], b->b);
      p[3] = 255;
    }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hero state

void Inicio::hero_estado_datos() {
  // In film mode the hero shows no match even if there are some. The state is forced because the
  // mode may have changed while the state stayed the same, and the texts depend on both.
  if (_inicio_de_peliculas()) return _hero_estado(inicio::EstadoHero::sin_partido, true);
  if (!hero_.empty()) {
    // The new list may be shorter than the last: index 4 with three matches becomes 2. The list is
    // not empty here, so size() - 1 does not wrap around.
    indice_hero_ = std::min(indice_hero_, hero_.size() - 1);
    // The state is set first because _hero_poner reads estado_hero_ to decide which items it may
    // show.
    _hero_estado(inicio::EstadoHero::partido);
    _hero_poner(hero_[indice_hero_]);
    return;
  }
  _hero_estado(inicio::EstadoHero::sin_partido);
}

// The film returned points into the section's list, so that list is held in peli_lista_ and the
// pointer outlives a newer publication. The function passed along tells whether a film's poster is
// known to have failed. Null when the section has no data.
const ItemCatalogo* Inicio::_peli_hero() {
  const auto& d = app_.navegacion()->datos();
  auto it = d.find(Seccion::peliculas);
  if (it == d.end()) return nullptr;
  peli_lista_ = it->second.lista;
  return inicio::peli_hero(peli_lista_->items, [this](const std::string& icon) {
    return app_.imagenes()->estado(icon, app::TamImagen::caja(150, 220)) == app::CacheImagenes::Estado::fallida;
  });
}

// Shows one of the three groups of items by their tags, then sets buttons, dots, poster and texts
// to match. An unchanged state returns at once unless forced, as is done when the mode, the film
// or its poster may have changed.
void Inicio::_hero_estado(inicio::EstadoHero est, bool forzar) {
  if (est == estado_hero_ && !forzar) return;
  estado_hero_ = est;
  _estado_items(Obj("hero_partido"), est == inicio::EstadoHero::partido);
  _estado_items(Obj("hero_esqueleto"), est == inicio::EstadoHero::cargando);
  _estado_items(Obj("hero_sin_partido"), est == inicio::EstadoHero::sin_partido);
  _estado_items(Obj(_etiqueta_boton(inicio::BotonHero::ver)), est == inicio::EstadoHero::partido);
  _estado_items(Obj(_etiqueta_boton(inicio::BotonHero::mas)), est != inicio::EstadoHero::cargando);
  // The button is moved by a relative step, so its present left edge is measured first as the
  // smallest of its x coordinates, which sit at the even positions. With the text at 60 and the
  // edge at 234, the state without a match moves it by -174, to where the first button would be.
  try {
    const auto xy = _lienzo({"coords", items_hero_.boton(inicio::BotonHero::mas).cuerpo}).elementos();
    if (!xy.empty() && x_texto_hero_) {
      double menor = xy[0].real();
      for (std::size_t i = 0; i < xy.size(); i += 2) menor = std::min(menor, xy[i].real());
      _lienzo({"move", Obj(_etiqueta_boton(inicio::BotonHero::mas)), *x_texto_hero_ + (est == inicio::EstadoHero::sin_partido ? 0 : dp(174)) - menor, 0});
    }
  } catch (const tk::Error&) {
    // The hero went with a repaint: nothing to align.
  }
  // Outside the match state the reminder button is hidden here; within it, _hero_rec_pintar sets
  // it for the current match.
  if (est != inicio::EstadoHero::partido) {
    _estado_items(Obj(_etiqueta_boton(inicio::BotonHero::recordar)), false);
  } else if (!hero_.empty()) {
    _hero_rec_pintar();
  }
  // One dot per match, the spare ones hidden. Outside the match state n is 0, which hides them
  // all.
  const std::size_t n = est == inicio::EstadoHero::partido ? hero_.size() : 0;
  for (std::size_t p = 0; p < puntos_hero_.size(); ++p) _lienzo({"itemconfigure", puntos_hero_[p], "-state", p < n ? "normal" : "hidden"});
  const bool peliculas = _inicio_de_peliculas();
  _lienzo({"itemconfigure", items_hero_.boton(inicio::BotonHero::mas).texto, "-text", peliculas ? "Ver películas" : "Más partidos"});
  // Non-null only in film mode with no match shown. _mas_partidos reads it to decide whether to
  // open a film's page.
  peli_ = est == inicio::EstadoHero::sin_partido && peliculas ? _peli_hero() : nullptr;
  // Hidden first, so that an earlier film's poster does not stay up while the new one loads or
  // when there is no film.
  _lienzo({"itemconfigure", items_hero_.poster, "-state", "hidden"});
  std::string t, s;
  if (peli_) {
    // Cleaning can leave nothing of a title, in which case the raw name is shown.
    std::string titulo = catalogo::titulo_limpio(peli_->nombre()).first;
    if (titulo.empty()) titulo = peli_->nombre();
    // A trimmed copy, used to decide whether the star is shown: an empty or "0" rating has none.
    // If the rating is all blanks the first erase empties it, and the second then starts at npos +
    // 1, which is 0 and valid on an empty string.
    std::string r = std::string(peli_->nota());
    r.erase(0, r.find_first_not_of(" \t\n"));
    r.erase(r.find_last_not_of(" \t\n") + 1);
    t = std::string(texto::subcadena(titulo, 0, 48));
    s = "Recién agregada" + (r.empty() || r == "0" ? std::string() : " · ★ " + std::string(peli_->nota())) +
        " · abre la ficha para ver el tráiler o reproducirla";
    _lienzo({"itemconfigure", items_hero_.vacio_titulo, "-text", Obj(t)});
    _lienzo({"itemconfigure", items_hero_.vacio_texto, "-text", Obj(s)});
    _lienzo({"itemconfigure", items_hero_.boton(inicio::BotonHero::mas).texto, "-text", "Ver ficha"});
    const app::TamImagen tam = app::TamImagen::caja(150, 220);
    const std::string icon = std::string(peli_->icono());
    // When the poster arrives the state is applied again, forced because it has not changed. The
    // callback does nothing if the home is gone or the hero has moved to another state.
    poster_foto_ = app_.imagen(icon, tam, [this, v = app::Vigia(vida_)] {
      if (v.vivo() && estado_hero_ == inicio::EstadoHero::sin_partido) _hero_estado(inicio::EstadoHero::sin_partido, true);
    });
    if (poster_foto_) {
      _lienzo({"itemconfigure", items_hero_.poster, "-image", Obj(poster_foto_->nombre()), "-state", "normal"});
    } else if (app_.imagenes()->estado(icon, tam) == app::CacheImagenes::Estado::fallida) {
      // A poster already known to have failed makes the choice start again, with _peli_hero's test
      // now answering true for this film.
      _hero_estado(inicio::EstadoHero::sin_partido, true);
    }
    return;
  }
  if (est != inicio::EstadoHero::sin_partido) return;
  // The film text comes first, then the failure, and the text for a day without matches is what
  // remains. A failed run is announced only when there are no cards, so a failure does not
  // contradict matches already on the page.
  if (peliculas) {
    t = "Tu Inicio de películas y series";
    s = "Sigue donde quedaste o descubre estrenos más abajo. Cámbialo en Ajustes › Apariencia › Mi Inicio.";
  } else if (corridas_.fallo && (!tarjetas_ || tarjetas_->empty())) {
    t = "No se pudo cargar la guía de hoy";
    s = "Revisa tu conexión y vuelve a intentar en un momento.";
  } else {
    t = "Hoy no hay partidos con señal en tu cuenta";
    s = "Mira la Guía para ver toda la cartelera, o entra a TV en vivo.";
  }
  _lienzo({"itemconfigure", items_hero_.vacio_titulo, "-text", Obj(t)});
  _lienzo({"itemconfigure", items_hero_.vacio_texto, "-text", Obj(s)});
}

// Ignored when the match asked for is already shown. Past the end it wraps around: with three
// matches, index 3 goes to 0.
void Inicio::_hero_ir(std::size_t i) {
  if (hero_.empty() || estado_hero_ != inicio::EstadoHero::partido || i == indice_hero_) return;
  indice_hero_ = i % hero_.size();
  _hero_poner(hero_[indice_hero_]);
  _programar(true);
}

// ---------------------------------------------------------------------------------------------
// Hero painting

void Inicio::_hero_poner(const inicio::Partido& t) {
  // Fills the hero's existing canvas items with one match, creating none, so it can run again for
  // the same match when a picture arrives or the background changes.
  const inicio::Vista v = _vista(*t);
  const deportes::EntradaGuia& e = t->e;
  const int y0 = caja_hero_[1];
  const int tx = x_botones_hero_;
  const int ahora = hora_chile::minutos();
  const auto ini = relevancia::minutos(e.hora);
  // Cleared first, so that a match without a reminder does not inherit the key of the one before.
  recordatorio_hero_.reset();
  if (relevancia::recordable(v.estado, ini, ahora)) recordatorio_hero_ = inicio::rec_clave(hora_chile::hoy(), e.hora, e.evento);
  // True when a reminder can be set but the match cannot be watched yet; _ver_hero then handles
  // the reminder instead of playing.
  hero_lejos_ = recordatorio_hero_ && !relevancia::puede_ver_ahora(t->ev, ahora, v.estado);
  // Collects the pictures as they came, before blending. They replace hero_fotos_ at the very end,
  // so the previous set is held while the items are being changed.
  std::vector<std::shared_ptr<tk::Foto>> fotos;
  const auto medir = [](const std::string& f, std::string_view s) { return tk::medir(Obj(F[f]), s); };

  _lienzo({"itemconfigure", items_hero_.insignia_texto, "-text", Obj(v.badge)});
  const int bw = medir("small_b", v.badge) + dp(20);
  _forma(items_hero_.insignia, tx, y0 + dp(30), tx + bw, y0 + dp(54), dp(6));
  _lienzo({"itemconfigure", items_hero_.insignia, "-fill", Obj(C[v.badge_bg])});
  // Puts the badge's shape just beneath its text, which would otherwise be covered if the shape
  // were above it.
  _lienzo({"lower", items_hero_.insignia, items_hero_.insignia_texto});
  _lienzo({"coords", items_hero_.insignia_texto, tx + bw / 2.0, y0 + dp(42)});
  _lienzo({"itemconfigure", items_hero_.insignia_texto, "-fill", Obj(C[v.badge_fg])});
  // Running x of the heading line: each piece shown moves it on by its width plus a gap, so the
  // league logo and the competition name close up when there is no team label.
  int x_sig = tx + bw + dp(10);
  if (v.tu) {
    const int tw = medir("small_b", "★ TU EQUIPO JUEGA") + dp(20);
    _forma(items_hero_.tu_equipo, x_sig, y0 + dp(30), x_sig + tw, y0 + dp(54), dp(6));
    _lienzo({"coords", items_hero_.tu_equipo_texto, x_sig + tw / 2.0, y0 + dp(42)});
    x_sig += tw + dp(10);
  }
  // Visibility depends on the state as well as on the match, so painting a match outside the match
  // state does not uncover its items.
  const bool datos = estado_hero_ == inicio::EstadoHero::partido;
  for (const int id : {items_hero_.tu_equipo, items_hero_.tu_equipo_texto})
    _lienzo({"itemconfigure", id, "-state", v.tu && datos ? "normal" : "hidden"});

  // Runs when a picture asked for below arrives. It keeps the match itself, so _hero_img_llego can
  // tell whether that match is still the one shown.
  const auto llego = [this, t, vida = app::Vigia(vida_)] {
    if (vida.vivo()) _hero_img_llego(t);
  };
  std::shared_ptr<tk::Foto> logo;
  if (!v.liga_logo.empty()) logo = app_.foto_escudo(v.liga_logo, dp(22), llego);
  if (logo) {
    fotos.push_back(logo);
    // Over the background's opaque body, which is known pixel by pixel.
    const int lx = x_sig, ly = y0 + dp(42) - logo->alto() / 2;
    // The position is part of the key because the background changes from left to right: the same
    // logo blended at another x has other colours.
    logo = _mezclado(logo, "lg " + std::to_string(lx) + " " + std::to_string(ly), [&](int x, int y) -> std::optional<imagen::Color> {
      const int bx = lx + x - caja_hero_[0], by = ly + y - caja_hero_[1];
      // Outside the body, or in its transparent corner squares, the colour underneath is not
      // known. A soft pixel there makes _mezclado return the logo unblended.
      if (bx < 0 || by < 0 || bx >= fondo_img_.ancho() || by >= fondo_img_.alto()) return std::nullopt;
      const imagen::Color b = fondo_img_.pixel(bx, by);
      if (b.a != 255) return std::nullopt;
      return b;
    });
  }
  // Without a logo the item takes the empty picture, so it does not go on naming the one of an
  // earlier match.
  _lienzo({"itemconfigure", items_hero_.logo_liga, "-image", Obj(logo ? logo->nombre() : vacio_->nombre()), "-state",
     logo && datos ? "normal" : "hidden"});
  _lienzo({"coords", items_hero_.logo_liga, x_sig, y0 + dp(42)});
  _lienzo({"coords", items_hero_.competicion, logo ? x_sig + dp(28) : x_sig, y0 + dp(42)});
  // The name gets what is left of the text width: with 500 available and x_sig 200 past the start,
  // 500 - 200 - 28 = 272. It does not drop below 60, so a long team label still leaves room for a
  // few letters.
  _lienzo({"itemconfigure", items_hero_.competicion, "-text",
     Obj(app::recortar(v.comp, F["bold"], std::max(60, ancho_texto_hero_ - (x_sig - tx) - 28)))});

  // The title is tried in the "hero" font, then in "hero_s", and is cut only if it does not fit in
  // that one either. A match without crests is measured against a width of its own.
  const int a_tit = v.cara ? ancho_texto_hero_ : ancho_texto_sin_escudos_;
  std::string fuente = "hero", titulo = v.titulo;
  if (medir("hero", titulo) > a_tit) {
    fuente = "hero_s";
    if (medir("hero_s", titulo) > a_tit) titulo = app::recortar(titulo, F["hero_s"], a_tit);
  }
  // A width of 0 tells the canvas not to wrap the text, so the title stays on one line; the
  // fitting was done above.
  _lienzo({"itemconfigure", items_hero_.titulo, "-text", Obj(titulo), "-font", Obj(F[fuente]), "-width", 0});
  _lienzo({"itemconfigure", items_hero_.subtitulo, "-text", Obj(v.sub), "-fill", Obj(C[v.estado == relevancia::Estado::in ? "rojo_h" : "t2"])});
  _lienzo({"itemconfigure", items_hero_.canales, "-text", Obj(app::recortar(v.can_hero, F["small"], ancho_texto_hero_))});

  // Agrees with ver_partido, which plays nothing for a match without channels and goes to the
  // guide instead.
  texto_ver_ = t->canales.empty() ? "Ver en la Guía" : "▶  Ver ahora";
  _hero_rec_pintar();

  const bool cara = v.cara;
  // Any middle text other than "VS" goes to marcador_cabe with the four fonts, their measures and
  // two size limits; it returns the text to show and the index of the font to use.
  if (v.mid != "VS") {
    const std::vector<std::string> fs = {"score", "grande", "titulo", "medio"};
    const auto [txt, i] = inicio::marcador_cabe(
        v.mid, fs.size(), [&](std::size_t f, std::string_view s) { return medir(fs[f], s); },
        [&](std::size_t f) { return tk::alto_linea(Obj(F[fs[f]])); }, dp(132) - dp(14), dp(124));
    _lienzo({"itemconfigure", items_hero_.centro, "-text", Obj(txt), "-font", Obj(F[fs[i]]), "-fill", Obj(C["blanco"]), "-justify", "center"});
  } else {
    _lienzo({"itemconfigure", items_hero_.centro, "-text", "VS", "-font", Obj(F["grande"]), "-fill", Obj(C["t3"]), "-justify", "center"});
  }
  _lienzo({"itemconfigure", items_hero_.centro, "-state", cara && datos ? "normal" : "hidden"});
  const int D = diametro_escudo_;
  // Side 0 is the local team and side 1 the visitor. In each triple, item 1 carries the crest and
  // item 2 the text shown in its place while there is none.
  for (int lado = 0; lado < 2; ++lado) {
    const auto& tri = lado == 0 ? escudo_local_ : escudo_visita_;
    const int nom = lado == 0 ? items_hero_.nombre_local : items_hero_.nombre_visita;
    for (int id : {tri[0], tri[1], tri[2], nom}) _lienzo({"itemconfigure", id, "-state", cara && datos ? "normal" : "hidden"});
    if (!cara) continue;
    _lienzo({"itemconfigure", tri[2], "-text", Obj(app::SIN_ESCUDO), "-font", Obj(F["titulo"])});
    const std::string& url = lado == 0 ? v.logo1 : v.logo2;
    std::shared_ptr<tk::Foto> esc;
    // The crest is asked for at 74% of the circle's diameter: 74 pixels in a circle of 100.
    if (!url.empty()) esc = app_.foto_escudo(url, static_cast<int>(D * 0.74), llego);
    if (esc) {
      fotos.push_back(esc);
      // Over its circle's fill, well inside the circle's edge.
      const auto xy = _lienzo({"coords", tri[1]}).elementos();
      if (xy.size() == 2) {
        const double cx = xy[0].real(), cy = xy[1].real();
        // The crest is centred on its item, so half its size is taken off to get the corner from
        // which its pixels are counted.
        const int ex = static_cast<int>(std::lround(cx)) - esc->ancho() / 2;
        const int ey = static_cast<int>(std::lround(cy)) - esc->alto() / 2;
        const auto fondo = imagen::color_hex(C["bg3"]);
        // Only pixels nearer the centre than the radius less 2 are known to lie over the plain
        // fill: 48 for a diameter of 100. A soft pixel further out leaves the crest unblended.
        const double lim = D / 2.0 - 2;
        // No position in this key: the fill is one flat colour, so the diameter and that colour
        // are enough to tell one blend from another.
        esc = _mezclado(esc, "esc " + std::to_string(D) + " " + C["bg3"], [&](int x, int y) -> std::optional<imagen::Color> {
          if (std::hypot(ex + x + 0.5 - cx, ey + y + 0.5 - cy) >= lim) return std::nullopt;
          return fondo;
        });
      }
    }
    _lienzo({"itemconfigure", tri[1], "-image", Obj(esc ? esc->nombre() : vacio_->nombre())});
    _lienzo({"itemconfigure", tri[2], "-state", esc || !datos ? "hidden" : "normal"});
    int lim = D + dp(80);
    // In the compact hero the local name has to keep clear of the reminder button when that is
    // showing. Its state is read from the canvas, so _hero_rec_pintar must already have run for
    // this match, as it has above.
    const bool cuenta_recordar =
        hero_compacto_ && lado == 0 && _lienzo({"itemcget", items_hero_.boton(inicio::BotonHero::recordar).cuerpo, "-state"}).str() != "hidden";
    const int der = x_texto_hero_.value_or(tx) + (cuenta_recordar ? dp(338) + dp(170) : dp(174) + dp(150));
    // The name is centred, so it may take twice the distance from its centre to the buttons. With
    // unscaled sizes, centre 900, D = 100 and der = 720, that is 2 * (900 - 50 - 66 - 720 - 10) =
    // 108, below the usual 180. At least 44 is kept however little room there is.
    lim = std::min(lim, std::max(dp(44), static_cast<int>(2 * (centro_escudos_x_ - D / 2.0 - dp(66) - der - dp(10)))));
    _lienzo({"itemconfigure", nom, "-text", Obj(app::recortar(lado == 0 ? v.nom1 : v.nom2, F["small"], lim))});
  }
  _lienzo({"itemconfigure", items_hero_.emoji, "-text", Obj(v.emoji), "-state", !cara && datos ? "normal" : "hidden"});
  for (std::size_t n = 0; n < puntos_hero_.size(); ++n) _lienzo({"itemconfigure", puntos_hero_[n], "-fill", Obj(C[n == indice_hero_ ? "blanco" : "t3"])});
  // The buttons go back on top of whatever was painted or restacked above.
  _lienzo({"raise", "hero_botones"});
  hero_fotos_ = std::move(fotos);
}

// Returns a copy of the picture blended over what debajo tells of the background, or the picture
// itself when that cannot be done. donde must name whatever the answers of debajo depend on, apart
// from the background picture, whose name is added to the key here.
std::shared_ptr<tk::Foto> Inicio::_mezclado(const std::shared_ptr<tk::Foto>& f, const std::string& donde,
                                            const std::function<std::optional<imagen::Color>(int, int)>& debajo) {
  const std::string clave = f->nombre() + " " + donde + " " + (foto_fondo_hero_ ? foto_fondo_hero_->nombre() : std::string());
  if (auto it = mezclas_.find(clave); it != mezclas_.end()) return it->second ? it->second : f;
  if (mezclas_.size() >= 32) mezclas_.clear();
  // Stays null when a pixel's background is unknown or the conversion throws. The null is
  // remembered too, so a blend that cannot be made is not tried again on every painting.
  std::shared_ptr<tk::Foto> r;
  try {
    if (auto m = sobre_lo_de_abajo(imagen::desde_foto(*f), debajo)) r = imagen::a_foto(*m);
  } catch (const std::exception&) {
    // Shown as it came: Tk blends it itself.
  }
  mezclas_[clave] = r;
  return r ? r : f;
}

// Compares the match objects by address: a picture that arrives after the hero has moved on, or
// after a new run replaced the matches, repaints nothing.
void Inicio::_hero_img_llego(const inicio::Partido& t) {
  if (estado_hero_ == inicio::EstadoHero::partido && !hero_.empty() && hero_[std::min(indice_hero_, hero_.size() - 1)].get() == t.get()) _hero_poner(t);
}

// ---------------------------------------------------------------------------------------------
// Actions

void Inicio::_ver_hero() {
  if (estado_hero_ != inicio::EstadoHero::partido || hero_.empty()) return;
  // The match is too far off to be watched, so the main button does the reminder's work.
  if (hero_lejos_) return _hero_rec();
  ver_partido(hero_[std::min(indice_hero_, hero_.size() - 1)]);
}

// In film mode it opens the film section and, if the hero shows a film, that film's page on top;
// otherwise it opens the guide.
void Inicio::_mas_partidos() {
  if (_inicio_de_peliculas()) {
    const ItemCatalogo* p = peli_;
    const secciones::Publicado vivo = peli_lista_;  // keeps p alive across the section change
    app_.navegacion()->ir(Seccion::peliculas);
    if (p) app_.detalle()->abrir_detalle_vod(nlohmann::ordered_json(catalogo::a_json(*p)));
    return;
  }
  app_.navegacion()->ir(Seccion::guia);
}

// Plays the match with its channels as a queue, the one to try first in front. A match without
// channels goes where the hero's other button goes.
void Inicio::ver_partido(const inicio::Partido& t) {
  if (t->canales.empty()) return _mas_partidos();
  const auto& caidos = app_.reproductor()->caidos();
  const double ahora = plataforma::segundos_epoca();
  // A channel counts as down for 900 s after the time noted for it: one noted at 1000 is still
  // down at 1900 and no longer at 1901.
  const auto caido = [&](const ItemCatalogo* x) {
    auto it = caidos.find(std::string(x->id()));
    return it != caidos.end() && ahora - it->second <= 900;
  };
  // A copy is sorted, so the match keeps its own order. Working channels go ahead of the ones that
  // are down and the order within each group is kept: A (down), B, C becomes B, C, A. The ones
  // that are down stay in the queue as a last choice.
  std::vector<const ItemCatalogo*> orden = t->canales;
  std::stable_sort(orden.begin(), orden.end(), [&](auto* a, auto* b) { return !caido(a) && caido(b); });
  // The records live in the run's live list, which the queue keeps alive through each item.
  if (!indices_ || !indices_->vivo->base) return;
  const auto& base = indices_->vivo->base;
  ColaItems cola;
  for (const ItemCatalogo* x : orden) {
    // Only records inside the current live list may enter the queue, since each entry shares
    // ownership of that list. A channel pointing elsewhere is left out.
    if (x < base->data() || x >= base->data() + base->size()) continue;
    cola.push_back(ItemPtr(base, x));
  }
  // Returns before the section or the guide's queue is touched, so with nothing to play the page
  // stays as it is.
  if (cola.empty()) return;
  std::vector<std::string> ids;
  for (const auto& x : cola) ids.push_back(std::string(x->id()));
  app_.guia()->poner_cola(std::move(ids));
  app_.navegacion()->ir(Seccion::vivo);
  app_.reproductor()->reproducir(cola.front(), &cola);
}

// ---------------------------------------------------------------------------------------------
// Background and masks

void Inicio::_fondo_hero() {
  job_ancho_.cancelar();
  // The canvas counts as at least 640 wide: at 500 with margins of 30 the picture is made 580
  // wide.
  const int w = std::max(ancho_lienzo_, 640) - 2 * margen_, hh = hero_h_;
  // Keyed by everything the picture depends on: theme, width and height.
  const auto clave = std::make_tuple(app_.tema(), w, hh);
  // Nothing to do when the picture already put has this same key, which makes repeated calls
  // cheap.
  if (w < 100 || fondo_hecho_para_ == clave) return;
  // A theme with its own scene gives the picture at once; the blend below is for when it gives
  // none.
  if (auto f = ui::imagen_escena(app_.tema(), w, hh, "hero", 14)) {
    _fondo_poner(f);
    fondo_hecho_para_ = clave;
    ambiente();
    return;
  }
  // Second pass, once the worker's picture is ready. It is turned into a Tk picture here rather
  // than on the worker. One made for another key is not used, and the right one is asked for
  // below.
  if (fondo_listo_ && fondo_listo_->first == clave) {
    // Taken out before it is put, so a picture that fails to show is not tried again;
    // fondo_hecho_para_ stays as it was and a later call asks for a new one.
    const auto img = std::move(fondo_listo_->second);
    fondo_listo_.reset();
    try {
      _fondo_poner(imagen::a_foto(*img));
      fondo_hecho_para_ = clave;
      // The match shown, if any, is blended again over the new background.
      if (estado_hero_ == inicio::EstadoHero::partido && !hero_.empty()) _hero_poner(hero_[std::min(indice_hero_, hero_.size() - 1)]);
    } catch (...) {
      app_.log_exc();
    }
    return;
  }
  // Made on a worker, so that the page (a sign-in's first choice least of all) does not wait
  // for it; only the last one asked for is put, and while the home is away it waits for it.
  if (fondo_pedido_ == clave) return;
  imagen::Color izq, der;
  // The theme's colours are read here, and the worker gets plain values, so a theme change during
  // its work cannot mix two palettes.
  try {
    izq = imagen::color_hex(ui::mezcla_color(C["bg2"], C["bg"], 0.25)).value_or(imagen::Color{});
    der = imagen::color_hex(ui::mezcla_color(C["bg2"], C["rojo"], 0.26)).value_or(imagen::Color{});
  } catch (...) {
    app_.log_exc();
    return;
  }
  fondo_pedido_ = clave;
  app_.ejecutar(
      [izq, der, w, hh] { return std::make_shared<const imagen::Imagen>(fondo_degradado(izq, der, w, hh)); },
      [this, clave](std::shared_ptr<const imagen::Imagen> img) {
        // Another size or theme was asked for in the meantime: if the width went from 900 to 1000,
        // the picture for 900 is dropped here.
        if (fondo_pedido_ != clave) return;
        fondo_pedido_.reset();
        fondo_listo_ = std::make_pair(clave, std::move(img));
        // Calls back into the function, which finds fondo_listo_ and puts it. With the home
        // inactive the picture stays there until the next call.
        if (activo_) _fondo_hero();
      },
      [this, clave](const std::string&) {
        // Clears the mark only if it is still this request's, so that a late failure does not let
        // a newer request be made twice.
        if (fondo_pedido_ == clave) fondo_pedido_.reset();
      },
      true, app::Vigia(vida_));
}

// Puts a new background, split into body and corners when sin_esquinas allows it. fondo_img_ keeps
// the pixels of what is shown, which _hero_poner reads to blend the league logo.
void Inicio::_fondo_poner(const std::shared_ptr<tk::Foto>& f) {
  foto_fondo_hero_ = f;
  // Corners are emptied first: a picture that is not split must not be left with the previous
  // one's pieces on it.
  fotos_esquinas_ = {};
  lado_esquinas_ = 0;
  fondo_img_ = {};
  try {
    fondo_img_ = imagen::desde_foto(*f);
    if (auto partes = sin_esquinas(fondo_img_)) {
      fondo_img_ = partes->cuerpo;
      foto_fondo_hero_ = imagen::a_foto(partes->cuerpo);
      for (std::size_t i = 0; i < 4; ++i) fotos_esquinas_[i] = imagen::a_foto(partes->esquinas[i]);
      lado_esquinas_ = partes->k;
    }
  } catch (const std::exception&) {
    // Left whole: the picture still shows, blended as before.
  }
  _lienzo({"itemconfigure", items_hero_.fondo, "-image", Obj(foto_fondo_hero_->nombre())});
  for (std::size_t i = 0; i < 4; ++i)
    _lienzo({"itemconfigure", items_hero_.esquinas[i], "-image",
       Obj(fotos_esquinas_[i] ? fotos_esquinas_[i]->nombre() : vacio_->nombre())});
  // The side of the corners may have changed with the picture, and their positions depend on it.
  _esquinas_colocar();
}

// Places the corner pieces inside the picture's edges. With its left at 30, a width of 900 and a
// side of 14, the right-hand ones start at 30 + 900 - 14 = 916. Without a background there is
// nothing to place.
void Inicio::_esquinas_colocar() {
  if (!foto_fondo_hero_) return;
  const int x1 = caja_hero_[0] + foto_fondo_hero_->ancho() - lado_esquinas_, y1 = caja_hero_[1] + foto_fondo_hero_->alto() - lado_esquinas_;
  const std::array<std::pair<int, int>, 4> xy = {{{caja_hero_[0], caja_hero_[1]}, {x1, caja_hero_[1]}, {caja_hero_[0], y1}, {x1, y1}}};
  for (std::size_t i = 0; i < 4; ++i) _lienzo({"coords", items_hero_.esquinas[i], xy[i].first, xy[i].second});
}

// Covers the two ends of a row with strips that look like the page behind them. Over a theme scene
// each strip is a crop of the scene; without one, or when the crop would fall short, it is a plain
// rectangle in the background colour.
void Inicio::_mascaras_escena(FilaInicio& f, int y0, int y1, int Wl, int Ml) {
  std::shared_ptr<const imagen::Imagen> base;
  int ox = 0, oy = 0, TW = 0, TH = 0;
  if (ui::escena(app_.tema())) {
    try {
      const std::string top = tk::llamar({"winfo", "toplevel", Obj(lienzo_)}).str();
      TW = tk::llamar({"winfo", "width", Obj(top)}).entero();
      TH = tk::llamar({"winfo", "height", Obj(top)}).entero();
      ui::imagen_escena(app_.tema(), TW, TH);
      base = ui::fondo_plano(app_.tema(), TW, TH);
      // The scene is made to the size of the whole window, so the canvas's offset within it is
      // needed to find the matching piece: a canvas at 300 on screen in a window at 100 gives 200.
      ox = tk::llamar({"winfo", "rootx", Obj(lienzo_)}).entero() - tk::llamar({"winfo", "rootx", Obj(top)}).entero();
      oy = tk::llamar({"winfo", "rooty", Obj(lienzo_)}).entero() - tk::llamar({"winfo", "rooty", Obj(top)}).entero();
    } catch (...) {
      app_.log_exc_lim("mascaras_escena");
      // The error is logged and both strips fall back to the plain colour.
      base = nullptr;
    }
  }
  for (const bool izq : {true, false}) {
    const int x0 = izq ? 0 : Wl - Ml, x1 = izq ? Ml : Wl;
    int& item = izq ? f.imagen_mascara_izq : f.imagen_mascara_der;
    const int rect = izq ? f.mascara_izq : f.mascara_der;
    // The image item is made on first need, so 0 means there is none yet to hide.
    const auto plano = [&] {
      if (item) _lienzo({"itemconfigure", item, "-state", "hidden"});
      _lienzo({"itemconfigure", rect, "-state", "normal", "-fill", Obj(C["bg"])});
    };
    if (!base) {
      plano();
      continue;
    }
    const int bx0 = ox + x0, by0 = oy + y0;
    const int bx1 = std::min(base->ancho(), ox + x1), by1 = std::min(base->alto(), oy + y1);
    // The crop may be cut by the scene's edge by one pixel but no more: for a strip 40 wide, 39 is
    // accepted and 38 is not. A larger gap would let the cards show through.
    if (bx1 - bx0 < x1 - x0 - 1 || by1 - by0 < y1 - y0 - 1 || bx0 < 0 || by0 < 0) {
      plano();
      continue;
    }
    const auto clave = std::make_tuple(app_.tema(), TW, TH, bx0, by0, bx1, by1);
    auto it = fotos_mascaras_.find(clave);
    if (it == fotos_mascaras_.end()) {
      // Emptying the memo does not take away strips in use: each row keeps its own reference to
      // the two it shows.
      if (fotos_mascaras_.size() > 48) fotos_mascaras_.clear();
      it = fotos_mascaras_.emplace(clave, imagen::a_foto(imagen::recortar(*base, bx0, by0, bx1 - bx0, by1 - by0))).first;
    }
    (izq ? f.foto_mascara_izq : f.foto_mascara_der) = it->second;
    if (!item) {
      item = _lienzo({"create", "image", x0, y0, "-anchor", "nw", "-image", Obj(it->second->nombre()), "-tags",
                Obj::lista({Obj("rotulos_" + std::string(inicio::etiqueta(f.fila))), "mascaras"})})
                 .entero();
    } else {
      _lienzo({"itemconfigure", item, "-image", Obj(it->second->nombre()), "-state", "normal"});
      _lienzo({"coords", item, x0, y0});
    }
    // The rectangle is hidden once the image is in place, so the strip is covered at each step.
    _lienzo({"itemconfigure", rect, "-state", "hidden"});
  }
}

// ---------------------------------------------------------------------------------------------
// The home page of the main window

namespace {

// The account box's click bindings, which go with the box.
class EnlacesCaja : public ui::Atado {
 public:
  tk::Dueno& d() { return dueno_; }
};

}  // namespace

// Builds the account box inside the given frame. The labels whose text changes start empty, and
// their widget names are gathered in vals for the session, which is handed them once the box is
// complete.
void Inicio::_panel_cuenta(const std::string& padre) {
  const std::string caja = padre + ".cuenta";
  const auto marco = [](const std::string& w, const std::string& fondo) {
    tk::llamar({"frame", Obj(w), "-background", Obj(fondo)});
    return w;
  };
  const auto rotulo = [](const std::string& w, const std::string& texto, const std::string& fuente,
                         const std::string& color, const std::string& fondo) {
    tk::llamar({"label", Obj(w), "-text", Obj(texto), "-font", Obj(fuente), "-foreground", Obj(color), "-background",
                Obj(fondo)});
    return w;
  };
  tk::llamar({"frame", Obj(caja), "-background", Obj(C["bg2"]), "-padx", 14, "-pady", 10, "-highlightthickness", 1,
              "-highlightbackground", Obj(C["line"]), "-highlightcolor", Obj(C["line"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(caja), "-side", "right", "-padx", Obj::lista({0, 12})});
  const std::string ibox = marco(caja + ".ibox", C["bg3"]);
  tk::llamar({ibox, "configure", "-width", dp(40), "-height", dp(40)});
  // Keeps the frame at its set size; otherwise pack would shrink it to fit the icon.
  tk::llamar({"pack", "propagate", Obj(ibox), 0});
  tk::llamar({"pack", Obj(ibox), "-side", "left", "-padx", Obj::lista({0, 12})});
  tk::llamar({"pack", Obj(rotulo(ibox + ".ic", app::ic("tv"), F["icon_l"], C["rojo"], C["bg3"])), "-expand", 1});
  const std::string txt = marco(caja + ".txt", C["bg2"]);
  tk::llamar({"pack", Obj(txt), "-side", "left"});
  const std::string cab = marco(txt + ".cab", C["bg2"]);
  tk::llamar({"pack", Obj(cab), "-side", "top", "-anchor", "w", "-fill", "x"});
  tk::llamar({"pack", Obj(rotulo(cab + ".t", "TU CUENTA DE TV", F["small_b"], C["t3"], C["bg2"])), "-side", "left"});
  std::map<std::string, std::string> vals;
  vals["estado"] = app_.sesion()->chip(cab, "", C["rojo"], C["bg"], "small_b");
  tk::llamar({"pack", Obj(vals["estado"]), "-side", "left", "-padx", Obj::lista({10, 0})});
  vals["venc"] = rotulo(txt + ".venc", "", F["bold"], C["blanco"], C["bg2"]);
  tk::llamar({"pack", Obj(vals["venc"]), "-anchor", "w"});
  vals["barra_f"] = marco(txt + ".barra", C["bg2"]);
  tk::llamar({"pack", Obj(vals["barra_f"]), "-anchor", "w", "-pady", Obj::lista({2, 3})});
  const std::string fila = marco(txt + ".fila", C["bg2"]);
  tk::llamar({"pack", Obj(fila), "-anchor", "w"});
  tk::llamar({"pack", Obj(rotulo(fila + ".ic", Emergentes::ico("\uE716", "👥"), F["icon"], C["t3"], C["bg2"])),
              "-side", "left", "-padx", Obj::lista({0, 6})});
  tk::llamar({"pack", Obj(rotulo(fila + ".t", "Conexiones", F["small"], C["t2"], C["bg2"])), "-side", "left", "-padx",
              Obj::lista({0, 6})});
  vals["con"] = rotulo(fila + ".con", "", F["small_b"], C["blanco"], C["bg3"]);
  tk::llamar({vals["con"], "configure", "-padx", 8, "-pady", 1});
  tk::llamar({"pack", Obj(vals["con"]), "-side", "left"});
  app_.sesion()->poner_caja_cuenta(std::move(vals));
  // Every widget of the box, the first days bar included, opens the account popup; a bar drawn
  // later takes its frame's binding (Sesion::home_aplicar_cuenta).
  auto enlaces = std::make_shared<EnlacesCaja>();
  ui::atar(caja, enlaces);
  // Tk gives a click to the widget under the pointer and not to its parent frame, so each
  // descendant needs its own binding. It is a std::function because a lambda cannot call itself by
  // name.
  std::function<void(const std::string&)> ligar = [&](const std::string& w) {
    enlaces->d().enlazar(w, "<Button-1>", [this](const tk::Evento&) { app_.acerca()->info_cuenta(); }, false);
    for (const auto& hijo : tk::llamar({"winfo", "children", Obj(w)}).elementos()) ligar(hijo.str());
  };
  // Runs after the session has been given the box, so that what it has already drawn inside is
  // bound as well.
  ligar(caja);
}

void Inicio::cambio_de_perfil(const CambioPerfil& c) {
  // A failure in the theme layers is logged and does not stop the rest of the profile change.
  try {
    ambiente();
  } catch (...) {
    app_.log_exc();
  }
  if (c.parental_cambia || app_.navegacion()->seccion() != Seccion::inicio) return;
  // Noted before refrescar_home, since drawing the page again can change it.
  const bool tenia = con_teclado_;
  // A profile chosen by keys leaves the keyboard in the page, which shows it.
  const bool por_teclas = c.por_teclas && app_.controles()->zona() == teclado::Zona::contenido;
  refrescar_home();
  // The page drawn again for the new profile keeps the keyboard it had, and shows it.
  if (tenia || por_teclas) foco_encender();
}

// Rebuilds the header strip and then shows the home. The old children are destroyed first because
// the new ones reuse their names, and Tk refuses to create a widget whose path exists.
void Inicio::refrescar_home() {
  const std::string cab = app_.esqueleto()->arbol().h_cab();
  for (const auto& hijo : tk::llamar({"winfo", "children", Obj(cab)}).elementos()) tk::llamar({"destroy", hijo});
  const std::string barra = cab + ".acento", col = cab + ".textos";
  tk::llamar({"frame", Obj(barra), "-background", Obj(C["rojo"]), "-width", dp(4), "-height", dp(36)});
  tk::llamar({"pack", "propagate", Obj(barra), 0});
  tk::llamar({"pack", Obj(barra), "-side", "left", "-fill", "y", "-padx", Obj::lista({0, 14})});
  tk::llamar({"frame", Obj(col), "-background", Obj(C["bg"])});
  tk::llamar({"pack", Obj(col), "-side", "left", "-fill", "x", "-expand", 1});
  tk::llamar({"label", Obj(col + ".hola"), "-text", Obj("Hola, " + app_.cuenta().user()), "-font", Obj(F["grande"]),
              "-foreground", Obj(C["blanco"]), "-background", Obj(C["bg"])});
  tk::llamar({"pack", Obj(col + ".hola"), "-anchor", "w"});
  tk::llamar({"label", Obj(col + ".lema"), "-text", Obj(std::string(app::NOMBRE_APP) + " · " + std::string(app::ESLOGAN)),
              "-font", Obj(F["small"]), "-foreground", Obj(C["t2"]), "-background", Obj(C["bg"])});
  tk::llamar({"pack", Obj(col + ".lema"), "-anchor", "w", "-pady", Obj::lista({2, 0})});
  _panel_cuenta(cab);
  mostrar();
}

// Loads the film and series lists so that the home's rows can be filled, each section in its own
// worker task. It needs a connected session and the home in view.
void Inicio::_home_cargar_vod() {
  if (!app_.sesion()->conectado() || app_.navegacion()->seccion() != Seccion::inicio) return;
  // Noted now and compared when the work ends, so that lists of an earlier session are not
  // published in a later one.
  const int sid = app_.sesion()->id_sesion();
  const std::string user = app_.cuenta().user();
  struct Carga {
    secciones::Json cats;
    ListaItems items;
    bool cache = false;
    std::string huella;
    SeccionPreparada procesado;  // made on the worker too
  };
  for (const Seccion s : {Seccion::peliculas, Seccion::series}) {
    // A section whose load may not begin now is passed over, without holding back the other.
    if (!app_.navegacion()->empezar_carga(s)) continue;
    // The worker reads only what it is given: the account and the noted user, and the
    // account holder's own locked copy of the signed-in user.
    app_.ejecutar(
        [cli = app_.sesion()->cliente(), c = app_.sesion()->cuenta(), s, user, preparar = app_.navegacion()->preparador(s),
         &cuenta = app_.cuenta()] {
          Carga r;
          // A copy on disk is preferred, since it needs no download; the callback then brings it
          // up to date from the network.
          if (auto copia = cache::leer(app::CACHE_DIR, c.base, user, palabra(s))) {
            r = {std::move(copia->cats), std::make_shared<const std::vector<ItemCatalogo>>(std::move(copia->items)),
                 true, std::move(copia->huella), {}};
          } else {
            auto bajado = secciones::bajar(*cli, c, palabra(s));
            // Taken out before validar_descarga consumes the download.
            std::string huella = std::move(bajado.huella);
            auto l = secciones::validar_descarga(std::move(bajado));
            // The user is checked again after the download, which takes time: if another one has
            // signed in, the lists are not written to disk.
            if (cuenta.user() == user) cache::guardar(app::CACHE_DIR, c.base, user, palabra(s), l.cats.dump(), *l.items, huella);
            r = {std::move(l.cats), std::move(l.items), false, std::move(huella), {}};
          }
          r.procesado = preparar(r.cats, r.items);
          return r;
        },
        [this, s, sid](Carga r) {
          if (sid != app_.sesion()->id_sesion()) return;
          // Processed again when the parental filter changed while it was being prepared.
          app_.navegacion()->publicar_preparada(s, r.cats, r.items, std::move(r.procesado));
          if (r.cache) app_.navegacion()->actualizar_desde_red(s, {r.cats, r.items, std::move(r.huella)});
          // If the user has moved to this section while it loaded, its categories and list are
          // drawn again; the home's rows are refreshed below in either case.
          if (app_.navegacion()->seccion() == s) {
            app_.navegacion()->refrescar_cats();
            app_.navegacion()->refrescar_lista();
          }
          refrescar_vod();
        },
        [this, s, sid](const std::string&) {
          // A failure from an earlier session is ignored, so it does not mark the current one's
          // load as failed.
          if (sid == app_.sesion()->id_sesion()) app_.navegacion()->carga_fallida(s);
        },
        true, app::Vigia(vida_));
  }
}
