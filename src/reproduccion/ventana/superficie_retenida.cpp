// The video surface's held picture: a still copy of what the video frame shows, laid over the
// frame in a window of its own where the player would lay its picture, and laid out again at
// every change of the frame's size or of the picture format. A paused channel keeps its last
// picture so; and the mask's close holds the picture over the frame's place in the main window
// until the player draws its own there again.
#include "reproduccion/ventana/superficie.h"

#include "app/registro.h"
#include "app/ventana/app.h"
#include "imagen/imagen.h"
#include "mascaras/mini_mascara.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "plataforma/reloj.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_ajenas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fi = formato_imagen;
using tk::Obj;

namespace {

// How long the bridge waits for the player's picture, and how often it looks.
constexpr double PUENTE_MAX_S = 1.0;
constexpr int PUENTE_PASO_MS = 20;
// The player's windows are painted black at exposure again once it has drawn in them.
constexpr int PINTAR_MS = 500;

unsigned long id_de(const std::string& w) { return std::stoul(tk::llamar({"winfo", "id", Obj(w)}).str(), nullptr, 0); }

bool cerca(const fi::Rect& a, const fi::Rect& b) {
  auto uno = [](int p, int q) { return std::abs(p - q) <= 1; };
  return uno(a.x, b.x) && uno(a.y, b.y) && uno(a.x + a.ancho, b.x + b.ancho) && uno(a.y + a.alto, b.y + b.alto);
}

// The held picture's pixels that the mask's art covered (around its hole's rounded corners)
// take the nearest one of their row that the hole showed, and rows it did not show at all the
// nearest row that it did: the art's corners do not travel with the picture. `forma` is the
// hole's shape in the frame, the picture at (dx, dy) in it.
void sin_esquinas(imagen::Imagen& im, const mascara::Gris& forma, int dx, int dy) {
  auto dentro = [&](int x, int y) {
    const int fx = x + dx, fy = y + dy;
    return fx >= 0 && fy >= 0 && fx < forma.ancho() && fy < forma.alto() && forma.at(fx, fy) == 255;
  };
  std::vector<int> con;  // the rows that have a pixel of the hole
  for (int y = 0; y < im.alto(); ++y) {
    int a = 0, b = im.ancho() - 1;
    while (a <= b && !dentro(a, y)) ++a;
    while (b >= a && !dentro(b, y)) --b;
    if (a > b) continue;
    con.push_back(y);
    for (int x = 0; x < a; ++x) im.poner(x, y, im.pixel(a, y));
    for (int x = b + 1; x < im.ancho(); ++x) im.poner(x, y, im.pixel(b, y));
  }
  if (con.empty()) return;
  for (int y = 0; y < im.alto(); ++y) {
    int desde = con.front();
    for (int c : con)
      if (std::abs(c - y) < std::abs(desde - y)) desde = c;
    if (desde != y)
      std::memcpy(im.datos() + static_cast<std::size_t>(y) * im.paso(), im.datos() + static_cast<std::size_t>(desde) * im.paso(),
                  static_cast<std::size_t>(im.paso()));
  }
}

plataforma::Pixeles pixeles(const imagen::Imagen& im) {
  plataforma::Pixeles p;
  p.ancho = im.ancho();
  p.alto = im.alto();
  p.rgba.assign(im.datos(), im.datos() + im.bytes());
  return p;
}

}  // namespace

std::pair<int, int> Superficie::_tamano_marco() const {
  // Lent to the mask, the frame is sized behind the toolkit's back to the mask's video window.
  const std::string w = mascara_ ? mascara_->video() : _video();
  if (w.empty() || !tk::existe(w)) return {0, 0};
  return {tk::llamar({"winfo", "width", Obj(w)}).entero(), tk::llamar({"winfo", "height", Obj(w)}).entero()};
}

std::optional<Superficie::Retenida> Superficie::_tomar_imagen() {
  const std::string v = _video();
  if (v.empty() || !tk::existe(v)) return std::nullopt;
  const unsigned long id = id_de(v);
  const plataforma::Pixeles p = plataforma::leer_pixeles(id);
  if (p.rgba.empty()) return std::nullopt;
  // Where the picture lies: the window the player draws in, when it has one of its own.
  std::optional<fi::Rect> lugar;
  const auto marco = plataforma::lugar_ventana(id);
  if (const auto hijos = _hijos_vlc(id); marco && hijos.size() == 1)
    if (const auto h = plataforma::lugar_ventana(hijos.front())) lugar = fi::Rect{h->x - marco->x, h->y - marco->y, h->w, h->h};
  unsigned vw = 0, vh = 0;
  auto& r = *app_.reproductor();
  if (r.jugador() && !r.vlc_ocupado()) std::tie(vw, vh) = r.jugador()->tamano();
  const auto por_fuente = fi::lugar_imagen(aspecto_, p.ancho, p.alto, vw, vh);
  if (!lugar) lugar = por_fuente;
  if (!lugar) lugar = fi::Rect{0, 0, p.ancho, p.alto};
  const int x0 = std::clamp(lugar->x, 0, p.ancho), y0 = std::clamp(lugar->y, 0, p.alto);
  const int x1 = std::clamp(lugar->x + lugar->ancho, x0, p.ancho), y1 = std::clamp(lugar->y + lugar->alto, y0, p.alto);
  if (x1 - x0 < 2 || y1 - y0 < 2) return std::nullopt;
  Retenida ret;
  // The source's size lays the picture out exactly where it gives the place the picture had;
  // else (an unknown size, pixels that are not square) the held picture's own shape does.
  if (por_fuente && cerca(*por_fuente, *lugar)) {
    ret.fuente_w = vw;
    ret.fuente_h = vh;
  } else {
    ret.fuente_w = static_cast<unsigned>(x1 - x0);
    ret.fuente_h = static_cast<unsigned>(y1 - y0);
  }
  imagen::Imagen im(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    std::memcpy(im.datos() + static_cast<std::size_t>(y - y0) * im.paso(),
                p.rgba.data() + (static_cast<std::size_t>(y) * p.ancho + x0) * 4, static_cast<std::size_t>(im.paso()));
  // Lent to the mask, the frame is seen through the hole's shape.
  if (mascara_)
    sin_esquinas(im, mascara::hueco_video(mascara_->arte().zonas, mascara_->arte().arte.ancho(), mascara_->arte().arte.alto()).forma,
                 x0, y0);
  ret.imagen = std::make_shared<const imagen::Imagen>(std::move(im));
  return ret;
}

void Superficie::_mostrar_retenida(Retenida& r, const std::string& ventana, int x, int y, int w, int h, bool bandas) {
  if (w < 2 || h < 2) return;
  // Where the player would lay it: by the source's shape under the format now chosen.
  const fi::Rect l = fi::lugar_imagen(aspecto_, w, h, r.fuente_w, r.fuente_h).value_or(fi::Rect{0, 0, w, h});
  if (l.ancho < 1 || l.alto < 1) return;
  const imagen::Imagen& fuente = *r.imagen;
  imagen::Imagen im = fuente.ancho() == l.ancho && fuente.alto() == l.alto ? fuente
                      // A zoom fills the frame by cutting the picture, never by stretching it.
                      : aspecto_ == "zoom" ? imagen::cubrir(fuente, l.ancho, l.alto)
                                           : imagen::escalar(fuente, l.ancho, l.alto);
  int px = x + l.x, py = y + l.y;
  if (bandas) {
    imagen::Imagen todo(w, h, imagen::Color{0, 0, 0, 255});
    imagen::componer(todo, im, l.x, l.y);
    im = std::move(todo);
    px = x;
    py = y;
  }
  if (r.ventana != ventana || !tk::existe(ventana)) {
    if (!r.ventana.empty() && tk::existe(r.ventana)) tk::llamar_si_vive({"destroy", Obj(r.ventana)});
    r.ventana = ventana;
    // No background of its own for the toolkit to paint, and no geometry manager: lent to the
    // mask the video frame is sized and shown behind the toolkit's back, and so is this.
    tk::llamar({"frame", Obj(ventana), "-background", "", "-borderwidth", 0, "-highlightthickness", 0});
    const unsigned long id = id_de(ventana);
    tk::actualizar(true);  // the window is made on the display before another connection shows it
    plataforma::mostrar_fondo(id, pixeles(im), px, py);
  } else {
    plataforma::mostrar_fondo(id_de(ventana), pixeles(im), px, py);
  }
  r.marco_w = w;
  r.marco_h = h;
  r.clave = aspecto_;
}

void Superficie::retener_imagen() {
  try {
    auto r = _tomar_imagen();
    soltar_imagen();
    if (!r) return;
    const auto [w, h] = _tamano_marco();
    retenida_ = std::move(r);
    _mostrar_retenida(*retenida_, _video() + ".quieto", 0, 0, w, h, false);
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("cuadro quieto: ") + e.what()));
  }
}

void Superficie::soltar_imagen() {
  // Destroyed, not forgotten: the window may have been shown behind the toolkit's back.
  if (retenida_ && tk::existe(retenida_->ventana)) tk::llamar_si_vive({"destroy", Obj(retenida_->ventana)});
  retenida_.reset();
}

void Superficie::_ajustar_retenida() {
  if (!retenida_) return;
  // A new widget tree took the frame and its picture away.
  if (!tk::existe(retenida_->ventana)) {
    retenida_.reset();
    return;
  }
  const auto [w, h] = _tamano_marco();
  if (w == retenida_->marco_w && h == retenida_->marco_h && aspecto_ == retenida_->clave) return;
  try {
    _mostrar_retenida(*retenida_, retenida_->ventana, 0, 0, w, h, false);
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("cuadro quieto: ") + e.what()));
  }
}

// ---------------------------------------------------------------------------------------------
// The bridge of the mask's close

formato_imagen::Rect Superficie::_marco_en_ventana() const {
  const std::string v = _video();
  if (v.empty() || !tk::existe(v)) return {};
  auto entero = [&](const char* que, const std::string& w) { return tk::llamar({"winfo", que, Obj(w)}).entero(); };
  return {entero("rootx", v) - entero("rootx", "."), entero("rooty", v) - entero("rooty", "."), entero("width", v),
          entero("height", v)};
}

void Superficie::_puente_poner() {
  _puente_quitar();
  puente_desde_ = plataforma::segundos_monotonos();
  try {
    std::optional<Retenida> p = retenida_ ? std::optional<Retenida>(Retenida{retenida_->imagen, retenida_->fuente_w,
                                                                               retenida_->fuente_h, "", 0, 0, ""})
                                          : _tomar_imagen();
    if (!p) return;
    // Where the frame lay when the mask opened: while the window is hidden a window manager may
    // give it another size, and the window comes back to the first.
    const fi::Rect l = marco_antes_.ancho > 0 ? marco_antes_ : _marco_en_ventana();
    // Over the whole window's content, which the toolkit may still be laying out again.
    _mostrar_retenida(*p, ".puente_video", l.x, l.y, l.ancho, l.alto, true);
    // Inside the wrapper that the window manager sizes, not inside the content: a maximised
    // window comes back at full size while its content keeps, for a moment, the size it was
    // given while hidden. There the picture would be cut at the content's edge, and the rest
    // of the wrapper would show what the screen had before rather than black.
    if (const unsigned long envoltura = plataforma::padre_x(id_de("."))) {
      plataforma::pintar_al_exponer(envoltura, true);
      plataforma::poner_dentro(id_de(".puente_video"), envoltura, l.x, l.y, l.ancho, l.alto);
    }
    puente_ = std::move(p);
    puente_en_ = l;
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("puente de la mascara: ") + e.what()));
  }
}

void Superficie::_puente_seguir() {
  if (!puente_ || mascara_) return;
  const fi::Rect l = _marco_en_ventana();
  if (l.ancho < 2 || l.alto < 2 || l == puente_en_) return;
  try {
    _mostrar_retenida(*puente_, puente_->ventana, l.x, l.y, l.ancho, l.alto, true);
    puente_en_ = l;
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("puente de la mascara: ") + e.what()));
  }
}

void Superficie::_puente_vigilar() {
  puente_job_.cancelar();
  const bool tarde = plataforma::segundos_monotonos() - puente_desde_ > PUENTE_MAX_S;
  const bool en_pantalla = tk::llamar({"winfo", "viewable", "."}).entero() == 1;
  if (!puente_) return;
  bool listo = tarde;
  std::vector<unsigned long> suyas;
  try {
    const std::string v = _video();
    if (!v.empty() && tk::existe(v)) {
      const unsigned long id = id_de(v);
      suyas = _hijos_vlc(id);
      // Taken away before the window is on screen, it would leave there what the screen showed;
      // before the frame is laid out where it lies, the window's old layout. A paused picture
      // is laid out with the frame; the player's own window must be back where it lays the
      // picture in this frame: drawn at its new size, or about to be.
      if (!listo && en_pantalla && _marco_en_ventana() == puente_en_) {
        const auto marco = plataforma::lugar_ventana(id);
        const auto hijo = suyas.size() == 1 ? plataforma::lugar_ventana(suyas.front()) : std::nullopt;
        const auto l = fi::lugar_imagen(aspecto_, puente_en_.ancho, puente_en_.alto, puente_->fuente_w, puente_->fuente_h);
        listo = retenida_ || suyas.empty() ||
                (marco && hijo && l && cerca(*l, fi::Rect{hijo->x - marco->x, hijo->y - marco->y, hijo->w, hijo->h}));
      }
    }
  } catch (const std::exception&) {
    // The frame went with a new widget tree: nothing left to wait for.
    listo = true;
  }
  if (!listo) {
    puente_job_ = dueno_->despues(PUENTE_PASO_MS, [this] { _puente_vigilar(); });
    return;
  }
  // Uncovered, the player's window keeps the bridge's picture on screen until it draws its next
  // one, instead of going black.
  for (unsigned long h : suyas) plataforma::pintar_al_exponer(h, false);
  sin_pintar_.insert(sin_pintar_.end(), suyas.begin(), suyas.end());
  _puente_quitar();
  if (!sin_pintar_.empty()) {
    pintar_job_.cancelar();
    pintar_job_ = dueno_->despues(PINTAR_MS, [this] {
      for (unsigned long h : std::exchange(sin_pintar_, {})) plataforma::pintar_al_exponer(h, true);
    });
  }
}

void Superficie::_puente_quitar() {
  puente_job_.cancelar();
  if (puente_ && tk::existe(puente_->ventana)) tk::llamar_si_vive({"destroy", Obj(puente_->ventana)});
  puente_.reset();
}
