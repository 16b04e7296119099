/*
 * Walks a sprite with a card of other matches across the video while a live match plays. A timer
 * runs _kuvo_tic, which has the scoreboards read in a job; _completar gives the result to tic_,
 * and when a pass is due _kuvo_correr builds its window and _paso moves it until its time ends.
 * That window is either painted with its own alpha or a canvas cut to shape, and Trazo lets one
 * drawing routine serve both. Pasada holds the state of one pass. The two dialogs write the
 * settings that the ticks read.
 */
#include "kuvo/ventana/mascota.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "deportes/espn.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "deportes/ventana/pagina_guia.h"
#include "imagen/imagen.h"
#include "imagen/lienzo.h"
#include "mascaras/mini_mascara.h"
#include "perfiles/ventana/perfiles.h"
#include "plataforma/reloj.h"
#include "plataforma/ventana_argb.h"
#include "plataforma/ventana_forma.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

using tk::Obj;

namespace {

// The canvas's colour around card and sprite; the window's shape cuts it away.
constexpr std::string_view FONDO = "#010203";
// One step every 16 ms, about 60 a second.
constexpr int PASO_MS = 16;
constexpr double ALFA_MAX = 0.86;
constexpr int LADO_ESCUDO = 28;
constexpr std::string_view EMOJI_KUVO = "🐱";

int dp_(double n) { return app::dp(n); }

// Base 0 lets stoul read the "0x…" form in which Tk gives window ids.
unsigned long id_x(const std::string& w) { return std::stoul(tk::llamar({"winfo", "id", Obj(w)}).str(), nullptr, 0); }

// On X11 Tk puts each toplevel inside a wrapper window of its own, so a shape has to go on that
// outer window and not on the id Tk reports.
unsigned long marco_x(const std::string& top) { return plataforma::padre_x(id_x(top)); }

// Takes an empty name or a window already gone, so the ways a pass or a dialog can end may each
// call it without checking first.
void destruir(const std::string& w) {
  if (!w.empty() && tk::existe(w)) tk::llamar_si_vive({"destroy", Obj(w)});
}

// The rows of a rounded rectangle (hard edges), for the window's outline.
std::vector<plataforma::Rect> rect_redondeado(int x0, int y0, int x1, int y1, int r) {
  std::vector<plataforma::Rect> v;
  const int h = y1 - y0;
  // Held to half of each side, so that opposite corners never overlap.
  r = std::min({r, (x1 - x0) / 2, h / 2});
  for (int dy = 0; dy < h; ++dy) {
    // Counts the row's distance into a corner: r on the outermost row, 1 on the innermost, 0
    // between the corners.
    const int borde = dy < r ? r - dy : (dy >= h - r ? dy - (h - r) + 1 : 0);
    int dentro = 0;
    // The inset comes from the circle's equation. With r = 15, borde = 9 gives √(225 − 81) = 12
    // and an inset of 3 on both sides; the outermost row gives an inset of 15.
    if (borde > 0) dentro = r - static_cast<int>(std::floor(std::sqrt(std::max(0, r * r - borde * borde))));
    // Rows between the corners have the full width, so a single rectangle takes all that are left.
    // dy then jumps to the last of them, and the loop goes on with the bottom corners.
    if (borde == 0 && dy > r && dy < h - r) {
      v.push_back({x0, y0 + dy, x1 - x0, h - r - dy});
      dy = h - r - 1;
      continue;
    }
    v.push_back({x0 + dentro, y0 + dy, x1 - x0 - 2 * dentro, 1});
  }
  return v;
}

// What the card is drawn on: the pass window's canvas, or a picture with alpha. Coordinates,
// anchors ("w", "nw", "e", "center") and fonts (Tk font names) as on a canvas.
class Trazo {
 public:
  virtual ~Trazo() = default;
  virtual int medir(const std::string& fuente, const std::string& t) = 0;
  // A rounded box; without `borde`, no outline.
  virtual void caja(double x0, double y0, double x1, double y1, double r, const std::string& relleno,
                    const std::string& borde = {}, int grosor = 0) = 0;
  virtual void texto(double x, double y, const std::string& t, std::string_view ancla, const std::string& color,
                     const std::string& fuente) = 0;
};

class TrazoCanvas final : public Trazo {
 public:
  explicit TrazoCanvas(std::string cv) : canvas_(std::move(cv)) {}
  int medir(const std::string& fuente, const std::string& t) override { return tk::medir(Obj(fuente), t); }
  void caja(double x0, double y0, double x1, double y1, double r, const std::string& relleno, const std::string& borde,
            int grosor) override {
    std::vector<Obj> op{"-fill", Obj(relleno), "-outline", Obj(borde)};
    if (!borde.empty()) op.insert(op.end(), {"-width", Obj(grosor)});
    app::rrect(canvas_, x0, y0, x1, y1, r, op);
  }
  void texto(double x, double y, const std::string& t, std::string_view ancla, const std::string& color,
             const std::string& fuente) override {
    tk::llamar({Obj(canvas_), "create", "text", x, y, "-text", Obj(t), "-anchor", Obj(ancla), "-fill", Obj(color), "-font",
                Obj(fuente)});
  }

 private:
  std::string canvas_;
};

// Draws the card on a picture through the same calls as the canvas, with fonts converted from
// Tk's, so that the layout in _kuvo_correr fits both. terminar closes the drawing and is called
// before the picture's pixels are read.
class TrazoLienzo final : public Trazo {
 public:
  explicit TrazoLienzo(imagen::Imagen& im) : lienzo_(im) {}
  int medir(const std::string& fuente, const std::string& t) override {
    return static_cast<int>(std::lround(lienzo_.medir(t, _de_tk(fuente)).ancho));
  }
  void caja(double x0, double y0, double x1, double y1, double r, const std::string& relleno, const std::string& borde,
            int grosor) override {
    imagen::Estilo e;
    e.relleno = _color(relleno);
    if (!borde.empty()) {
      e.borde = _color(borde);
      e.grosor = grosor;
    }
    lienzo_.rect_redondeado(x0, y0, x1, y1, r, e);
  }
  void texto(double x, double y, const std::string& t, std::string_view ancla, const std::string& c,
             const std::string& fuente) override {
    const imagen::Fuente& f = _de_tk(fuente);
    const imagen::Medida m = lienzo_.medir(t, f);
    // Starts from "w": x is the left edge and y the vertical middle. With a text 40 wide at x =
    // 100, "e" starts it at 60 and "center" at 80; only "nw" makes y the top.
    double ax = x, ay = y - m.alto() / 2;
    if (ancla == "nw") ay = y;
    if (ancla == "e") ax = x - m.ancho;
    if (ancla == "center") ax = x - m.ancho / 2;
    lienzo_.texto(ax, ay, t, f, _color(c));
  }
  void terminar() { lienzo_.terminar(); }

 private:
  static imagen::Color _color(const std::string& c) {
    // Hex colours need no call to Tk. Colour names go through winfo rgb, which gives 16 bits per
    // channel, so each is shifted down to a byte: 65535 becomes 255.
    if (auto h = imagen::color_hex(c)) return *h;
    const auto v = tk::llamar({"winfo", "rgb", ".", Obj(c)}).elementos();
    if (v.size() != 3) return {};
    return {static_cast<std::uint8_t>(v[0].entero() >> 8), static_cast<std::uint8_t>(v[1].entero() >> 8),
            static_cast<std::uint8_t>(v[2].entero() >> 8), 255};
  }
  // The face, pixel size and weight Tk draws the font with.
  const imagen::Fuente& _de_tk(const std::string& fuente) {
    // Each font is asked of Tk once, as it takes several calls. The reference returned stays good
    // while the map grows, since std::map does not move its elements.
    auto [it, nueva] = fuentes_.try_emplace(fuente);
    if (nueva) {
      imagen::Fuente& f = it->second;
      f.familia = tk::llamar({"font", "actual", Obj(fuente), "-family"}).str();
      const int tam = tk::llamar({"font", "actual", Obj(fuente), "-size"}).entero();
      // Tk gives a negative size in pixels and a positive one in points; tk scaling is the number
      // of pixels per point. So −16 gives 16 pixels, and 12 points at a scaling of 1.5 give 18.
      f.tam = tam < 0 ? -tam : tam * tk::llamar({"tk", "scaling"}).real();
      f.negrita = tk::llamar({"font", "actual", Obj(fuente), "-weight"}).str() == "bold";
      f.cursiva = tk::llamar({"font", "actual", Obj(fuente), "-slant"}).str() == "italic";
    }
    return it->second;
  }

  imagen::Lienzo lienzo_;
  std::map<std::string, imagen::Fuente> fuentes_;
};

// `arriba` (straight alpha) laid over the premultiplied B, G, R, A picture `abajo` of w × h at
// (x, y); what falls outside is dropped.
void sobre_bgra(std::vector<std::uint8_t>& abajo, int w, int h, const imagen::Imagen& arriba, int x, int y) {
  // Starting at −y or −x when these are positive skips the part above or left of the picture; the
  // other bound stops at its far edge.
  for (int j = std::max(0, -y); j < arriba.alto() && y + j < h; ++j)
    for (int i = std::max(0, -x); i < arriba.ancho() && x + i < w; ++i) {
      const std::uint8_t* s = arriba.datos() + (static_cast<std::size_t>(j) * arriba.ancho() + i) * 4;
      const unsigned a = s[3];
      if (a == 0) continue;
      std::uint8_t* d = abajo.data() + (static_cast<std::size_t>(y + j) * w + (x + i)) * 4;
      const unsigned resto = 255 - a;
      // The source is R, G, B, A with straight colour, hence the swapped channels and the product
      // with a; the picture below is already premultiplied and is only dimmed by 255 − a. Adding
      // 127 rounds to the nearest: 200 at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 =
      // 150.
      d[0] = static_cast<std::uint8_t>((s[2] * a + d[0] * resto + 127) / 255);
      d[1] = static_cast<std::uint8_t>((s[1] * a + d[1] * resto + 127) / 255);
      d[2] = static_cast<std::uint8_t>((s[0] * a + d[2] * resto + 127) / 255);
      d[3] = static_cast<std::uint8_t>(a + (d[3] * resto + 127) / 255);
    }
}

}  // namespace

// All that one pass needs from its first step to its last. pasada_ owns it while it is on screen;
// timers, the exposure handler and late crests hold it weakly and stop when it is gone. camina and
// lava point into the cached frames, which stay put once they are loaded.
struct Mascota::Pasada {
  std::string top, cv, g;
  const std::vector<Cuadro>* camina = nullptr;
  const std::vector<Cuadro>* lava = nullptr;
  int cw = 0, ch = 0, gh = 0;
  // Screen coordinates: the video's left edge, its width and the top of the pass window.
  int vx = 0, vw = 0, y = 0;
  double t0 = 0, dur = kuvo::VISIBLE_S, zancada = 0;
  std::vector<plataforma::Rect> tarjeta;  // the card's outline
  const Cuadro* puesto = nullptr;         // the frame shown now
  // Keeps the photos that the canvas items name for as long as the pass lives.
  std::vector<std::shared_ptr<tk::Foto>> escudos;
  // The per-pixel-alpha window: the card as drawn, the same premultiplied, the picture shown.
  bool argb = false;
  imagen::Imagen capa;
  std::vector<std::uint8_t> base, bgra;
  std::unique_ptr<plataforma::PintorArgb> pintor;
  std::unique_ptr<tk::Dueno> d = std::make_unique<tk::Dueno>();
};

Mascota::Mascota(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  app.eventos().titulo_empezado.escuchar([this] {
    // Only a tick that went to sleep is woken; arming while a timer is waiting would start a
    // second chain of ticks.
    if (!arrancado_ || !dormida_) return;
    dormida_ = false;
    _armar_tic();
  });
}

Mascota::~Mascota() {
  if (pasada_) destruir(pasada_->top);
}

// Empty until the browsing page is built.
std::string Mascota::_video() const {
  return app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : std::string();
}

double Mascota::_ahora() const { return reloj_ ? reloj_() : plataforma::segundos_epoca(); }

// Puts in another clock and period. The timers held so far are let go before arming, so that the
// old chain does not run beside the new one.
void Mascota::probar(std::function<double()> reloj, int periodo_ms) {
  reloj_ = std::move(reloj);
  periodo_ms_ = periodo_ms;
  dueno_->soltar();
  dormida_ = false;
  _armar_tic();
}

void Mascota::arrancar() {
  // A second call would start a second chain of ticks.
  if (arrancado_) return;
  arrancado_ = true;
  _armar_tic();
}

void Mascota::_armar_tic() {
  // One timer gives one tick; _kuvo_tic arms the next itself, except when it goes to sleep.
  dueno_->despues(periodo_ms_, [this] { _kuvo_tic(); });
}

// =============================================================================================
// The tick

void Mascota::_kuvo_tic() {
  // With no title in the player an idle window would wake every 45 s for nothing.
  if (!app_.reproductor()->actual()) {
    // Leaves without arming a timer. The listener set in the constructor starts the ticking again
    // when a title begins, and needs dormida_ to know that it must.
    tic_.saltar();
    dormida_ = true;
    return;
  }
  _armar_tic();  // first, so that a failing tick never stops the ticking
  auto& cfg = *app_.cfg();
  const auto activo = cfg.get("kuvo", true);
  const auto& ev = app_.guia()->evento_elegido();
  const auto& actual = app_.reproductor()->actual();
  const std::string video = _video();
  const auto& cola = app_.guia()->cola();
  // Every condition has to hold: the setting on (a value that is not a boolean counts as on), an
  // event with text chosen in the guide, and a live item that is playing in a visible video and
  // belongs to the guide's queue.
  const bool mira = (!activo.is_boolean() || activo.get<bool>()) && ev && !ev->evento.empty() && actual &&
                    actual->tipo() == TipoItem::vivo && app_.reproductor()->reproduciendo() && tk::mapeado(video) &&
                    std::find(cola.begin(), cola.end(), actual->id()) != cola.end();
  if (!mira) {
    // The snapshots go too, so that after a break the next read is not compared with an old score
    // and told as news.
    tic_.saltar();
    return;
  }
  kuvo::Tic::Valores v;
  v.modo = kuvo::modo_valido(cfg.get("kuvo_modo"));
  v.cada = kuvo::cada_valida(cfg.get("kuvo_cada"));
  std::vector<std::string> deps;
  if (auto g = cfg.get("kuvo_deportes"); g.is_array())
    for (const auto& k : g)
      if (k.is_string()) deps.push_back(k.get<std::string>());
  v.nombres = app_.perfiles()->mi_equipo().first;
  v.es_tu_equipo = [](const deportes::RegistroMarcador& m, const std::vector<std::string>& n) {
    return relevancia::es_tu_equipo(m.evento, n);
  };
  // The number is taken before the job starts, so that completions arriving out of order can be
  // told apart.
  const std::uint64_t n = tic_.empezar(_ahora(), v.cada);
  // A copy, because the event chosen in the guide may change while the job runs; both functions
  // below work with the same one.
  deportes::EntradaGuia em = *ev;
  // The first function is the job and does not use this object; the second receives its result. A
  // failed read is passed over in silence, since the next tick asks again.
  app_.ejecutar(
      [api = deportes::api_del_programa(), em, deps, nombres = v.nombres] {
        auto marcadores = api->espn_marcadores(hora_chile::hoy());
        const auto h = hora_chile::ahora();
        const auto dia = std::chrono::floor<std::chrono::days>(h);
        // Minutes since midnight, the unit candidatos and resumen_de compare with: 21:35 gives
        // 1295.
        const int minuto = static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(h - dia).count());
        auto l = std::make_shared<kuvo::Lectura>();
        const auto cand = kuvo::candidatos(em, marcadores, minuto, deps, nombres);
        // The records are copied because cand points into marcadores, which ends with the job.
        for (const auto* c : cand) l->candidatos.push_back(*c);
        const auto r = kuvo::resumen_de(cand, minuto);
        // Turns a pointer of the summary into its place in cand. The copies were made in the same
        // order, so that place also holds in l->candidatos, where the pointer itself would not.
        auto lugar = [&](const deportes::RegistroMarcador* p) {
          return static_cast<std::size_t>(std::find(cand.begin(), cand.end(), p) - cand.begin());
        };
        for (const auto* p : r.vivos) l->vivos.push_back(lugar(p));
        for (const auto* p : r.luego) l->luego.push_back(lugar(p));
        return std::shared_ptr<const kuvo::Lectura>(std::move(l));
      },
      [this, vida = std::weak_ptr<int>(vida_), n, em, deps, v](std::shared_ptr<const kuvo::Lectura> l) {
        // This object may have gone while the job ran; nothing of it may be touched before this
        // test.
        if (vida.expired()) return;
        _completar(n, std::move(l), em, deps, v);
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

void Mascota::_completar(std::uint64_t n, std::shared_ptr<const kuvo::Lectura> l, const deportes::EntradaGuia& ev,
                         const std::vector<std::string>& deps, const kuvo::Tic::Valores& v) {
  // Counts every completion, also those that are then dropped or bring no pass.
  ++hechas_;
  const auto activo = app_.cfg()->get("kuvo", true);
  // The setting may have been switched off while the read ran; the read is then not applied at
  // all.
  if (activo.is_boolean() && !activo.get<bool>()) return;
  auto p = tic_.completar(n, std::move(l), _ahora(), v);
  if (!p) return;
  std::vector<const deportes::RegistroMarcador*> ptrs;
  // These pointers go into p->partidos, which must stay unchanged until subtitulo has used them.
  for (const auto& m : p->partidos) ptrs.push_back(&m);
  const auto [liga, liga_fila] = kuvo::subtitulo(ev, ptrs, deps);
  _kuvo_correr(p->titulo, p->partidos, p->gol, liga, liga_fila);
}

void Mascota::_alternar_kuvo() {
  const auto v = app_.cfg()->get("kuvo", true);
  // Reads the setting as the tick does: a value that is not a boolean counts as on, so the first
  // switch turns it off.
  const bool nuevo = !(!v.is_boolean() || v.get<bool>());
  app_.cfg()->set("kuvo", nuevo);
  app_.guardar_config();
  app_.estado(nuevo ? "El kuvo mostrará otros partidos mientras ves uno." : "El kuvo no mostrará otros partidos.");
}

// =============================================================================================
// Sprites

const Mascota::Cuadros& Mascota::_kuvo_cuadros() {
  // Loaded once. An empty result is kept as well, so a failed load is not tried again on each
  // pass.
  if (kuvo_imgs_) return *kuvo_imgs_;
  Cuadros r;
  try {
    for (auto [set, n, lista] : {std::tuple{"trota", kuvo::N_TROTE, &r.first}, std::tuple{"sienta", kuvo::N_SIENTA, &r.second}}) {
      for (int i = 0; i < n; ++i) {
        const auto ruta = app::recurso(std::string("assets/kuvo3_") + set + "_" + std::to_string(i) + ".png");
        const imagen::Imagen src = imagen::leer(ruta);
        const imagen::Imagen img = imagen::escalar(src, std::max(1, app::dp(src.ancho() * 0.55)),
                                                   std::max(1, app::dp(src.alto() * 0.55)));
        Cuadro c;
        c.foto = tk::Foto::desde_rgba(img.ancho(), img.alto(), img.datos());
        // Traced on the scaled picture, so that the outline fits the frame as shown.
        c.forma = kuvo::tramos_alfa(img.datos(), img.ancho(), img.alto());
        c.rgba = img;
        lista->push_back(std::move(c));
      }
    }
  } catch (const std::exception&) {
    app_.log_exc_lim("kuvo_cuadros", 3600);
    r = {};
  }
  // Both lists or none: _paso picks from either one, while _kuvo_correr checks only the first.
  if (r.first.empty() || r.second.empty()) r = {};
  kuvo_imgs_ = std::move(r);
  return *kuvo_imgs_;
}

// =============================================================================================
// One pass

bool Mascota::pase_en_curso() const { return pasada_ && tk::existe(pasada_->top); }

bool Mascota::con_alfa() const { return pase_en_curso() && pasada_->argb; }

const imagen::Imagen* Mascota::tarjeta() const { return con_alfa() ? &pasada_->capa : nullptr; }

// Finds the frame by its address, as puesto points into one of the two lists: 0 and up for walking
// frames, 100 and up for the others, −1 when there is no pass or no frame is set yet.
int Mascota::cuadro_actual() const {
  if (!pase_en_curso() || !pasada_->puesto) return -1;
  for (std::size_t i = 0; i < pasada_->camina->size(); ++i)
    if (&(*pasada_->camina)[i] == pasada_->puesto) return static_cast<int>(i);
  for (std::size_t i = 0; i < pasada_->lava->size(); ++i)
    if (&(*pasada_->lava)[i] == pasada_->puesto) return 100 + static_cast<int>(i);
  return -1;
}

void Mascota::_kuvo_correr(const std::string& titulo, const std::vector<deportes::RegistroMarcador>& partidos, bool gol,
                           const std::string& liga, bool liga_fila) {
  const std::string video = _video();
  if (!tk::mapeado(video)) return;
  // One pass at a time: the former window goes before the new one is built, and kuvo_top_ covers a
  // window whose Pasada is already gone.
  if (pasada_) {
    destruir(pasada_->top);
    pasada_.reset();
  }
  destruir(kuvo_top_);
  const Cuadros& cuadros = _kuvo_cuadros();
  // Without sprites the matches still get told, as a text notice with one line each and the same
  // duration.
  if (cuadros.first.empty()) {
    std::string sub;
    for (const auto& m : partidos) sub += (sub.empty() ? "" : "\n") + kuvo::linea(m);
    app_.senal()->avisar(titulo, sub, kuvo::VISIBLE_S);
    return;
  }
  auto& C = app::C;
  auto& F = app::F;
  auto p = std::make_shared<Pasada>();
  // A new name each time, so that a late callback of an older pass cannot reach this window by its
  // name.
  p->top = ".kuvopase" + std::to_string(++serie_);
  kuvo_top_ = p->top;
  try {
    const auto& primero = cuadros.first.front();
    const int gw = primero.foto->ancho(), gh = primero.foto->alto();
    const int vw = tk::llamar({"winfo", "width", Obj(video)}).entero();
    const auto m = kuvo::medidas(vw, gw, gh, partidos.size(), liga_fila, dp_);
    // Where a compositor blends windows, the pass is a 32-bit window painted with the card's
    // and the sprite's own alpha; elsewhere a canvas cut to their outline.
    if (plataforma::argb_posible()) {
      try {
        // No keyboard contract: the pass crosses the picture and goes; it never takes the keyboard.
        tk::llamar({"toplevel", Obj(p->top), "-visual", "truecolor 32", "-colormap", "new", "-background", "",
                    "-borderwidth", 0, "-highlightthickness", 0, "-width", m.cw, "-height", m.ch});
        // Asking for the visual is not enough: only a window that really has 32 bits is painted
        // with alpha. Otherwise it is destroyed and the canvas version is built under the same
        // name.
        p->argb = tk::llamar({"winfo", "depth", Obj(p->top)}).entero() == 32;
        if (!p->argb) destruir(p->top);
      } catch (const tk::Error&) {
        p->argb = false;
        destruir(p->top);
      }
    }
    if (!p->argb) {
      // No keyboard contract: the pass crosses the picture and goes; it never takes the keyboard.
      tk::llamar({"toplevel", Obj(p->top), "-background", Obj(FONDO), "-borderwidth", 0, "-highlightthickness", 0});
    }
    // Hidden until it is complete: removing the window manager's frame has to happen before the
    // window is mapped. The alpha of 0 then keeps it unseen until _paso sets one.
    tk::llamar({"wm", "withdraw", Obj(p->top)});
    tk::llamar({"wm", "overrideredirect", Obj(p->top), 1});
    tk::llamar({"wm", "transient", Obj(p->top), "."});
    tk::llamar({"wm", "attributes", Obj(p->top), "-alpha", 0.0});
    ++pases_;
    const std::string acento = gol ? std::string("#ffc43c") : C["rojo"];
    p->cw = m.cw;
    p->ch = m.ch;
    p->gh = gh;
    p->camina = &cuadros.first;
    p->lava = &cuadros.second;
    std::unique_ptr<Trazo> trazo;
    TrazoLienzo* lienzo = nullptr;
    if (p->argb) {
      // The picture gets its final size before the drawing object is made on it.
      p->capa = imagen::Imagen(m.cw, m.ch);
      auto l = std::make_unique<TrazoLienzo>(p->capa);
      lienzo = l.get();
      trazo = std::move(l);
    } else {
      p->cv = p->top + ".cv";
      tk::llamar({"canvas", Obj(p->cv), "-width", m.cw, "-height", m.ch, "-background", Obj(FONDO),
                  "-highlightthickness", 0, "-borderwidth", 0});
      tk::llamar({"pack", Obj(p->cv)});
      trazo = std::make_unique<TrazoCanvas>(p->cv);
    }
    Trazo& t = *trazo;
    // On a picture the crests go on once the card's drawing is finished.
    std::vector<std::function<void()>> escudos;
    // Crests on a canvas are items of their own and can be placed at once; on a picture the call
    // is stored and run after the drawing is closed.
    auto escudo = [&](std::string url, int x, int y, const std::string& nombre, const std::string& rival) {
      auto poner = [this, p, url = std::move(url), x, y, nombre, rival] { _escudo(p, url, x, y, nombre, rival); };
      if (p->argb) escudos.push_back(std::move(poner));
      else poner();
    };
    const int x0 = m.x0, y0 = m.y0, lh = m.lh, cw = m.cw;
    t.caja(x0, y0, cw - 2, y0 + lh, 14, "#0e1018", acento, 2);
    if (m.extra > 0) t.texto(x0 + 16, y0 + lh - app::dp(12), kuvo::texto_extra(m.extra), "w", C["t2"], F["small"]);
    const std::string tit = texto::mayusculas(titulo);
    t.texto(x0 + 16, y0 + 12, tit, "nw", acento, F["bold"]);
    if (!liga.empty()) t.texto(x0 + 24 + t.medir(F["bold"], tit), y0 + 13, "·  " + liga, "nw", C["t2"], F["small"]);
    for (std::size_t n = 0; n < m.filas; ++n) {
      const auto& pm = partidos[n];
      const int fy = kuvo::fila_y(m, n);
      const int cy = kuvo::fila_centro(m, n, liga_fila, dp_);
      t.caja(x0 + 10, fy, cw - 12, fy + m.FH - 6, 10, "#1c1f2a");
      if (liga_fila && !pm.competencia.empty())
        t.texto(x0 + 24, fy + 2, kuvo::liga_corta(pm.competencia), "nw", C["t2"], F["small"]);
      if (kuvo::fila_cara_a_cara(pm)) {
        // The record's own abbreviation comes first; without one it is derived from the name.
        const std::string sa = !pm.sigla_local.empty() ? pm.sigla_local : deportes::sigla(pm.nombre_local);
        const std::string sb = !pm.sigla_visita.empty() ? pm.sigla_visita : deportes::sigla(pm.nombre_visita);
        const std::string marc = kuvo::texto_marcador(pm);
        // xb is the centre of the right crest, set in from the card's edge to leave room for the
        // clock chip. ia is where the left abbreviation ends and fb where the right one starts;
        // the score goes between them.
        const int xb = x0 + m.TW - app::dp(96);
        const int ia = x0 + 50 + t.medir(F["bold"], sa);
        const int fb = xb - 22 - t.medir(F["bold"], sb);
        // The large font is used only when the score fits with 16 pixels to spare. With ia = 140
        // and fb = 220, a score 60 wide needs 76 of 80 and stays large; one 70 wide needs 86 and
        // takes the smaller font.
        const std::string fm = t.medir(F["titulo"], marc) + 16 <= fb - ia ? F["titulo"] : F["medio"];
        escudo(pm.logo_local, x0 + 30, cy, pm.nombre_local, pm.nombre_visita);
        t.texto(x0 + 50, cy, sa, "w", C["blanco"], F["bold"]);
        t.texto(static_cast<int>(std::floor((ia + fb) / 2.0)), cy, marc, "center", C["blanco"], fm);
        t.texto(xb - 22, cy, sb, "e", C["blanco"], F["bold"]);
        escudo(pm.logo_visita, xb, cy, pm.nombre_visita, pm.nombre_local);
      } else {
        t.texto(x0 + 24, cy, kuvo::corta(pm.evento, 44), "w", C["blanco"], F["bold"]);
      }
      // The chip grows leftwards from a fixed right edge, as wide as its text plus 16. An empty
      // text draws no chip.
      if (const std::string chip = kuvo::chip_de(pm); !chip.empty()) {
        const int w = t.medir(F["small_b"], chip) + 16;
        const bool vivo = pm.estado == deportes::EstadoPartido::in;
        t.caja(cw - 22 - w, cy - 11, cw - 22, cy + 11, 10, vivo ? C["envivo"] : std::string("#3c4252"));
        t.texto(cw - 22 - w / 2.0, cy, chip, "center", vivo ? C["envivo_t"] : std::string("#ffffff"), F["small_b"]);
      }
    }
    // The drawing is closed and its object released before capa is read, because the crests are
    // then pasted straight into those pixels.
    if (lienzo) lienzo->terminar();
    trazo.reset();
    if (p->argb) {
      p->base = mascara::premultiplicar_bgra(p->capa);
      // No frame is set yet, so these calls only update capa and base; the first step does the
      // painting.
      for (const auto& e : escudos) e();
      // A mapped 32-bit window starts with no picture: every exposure gets the last one.
      std::weak_ptr<Pasada> w = p;
      // The handler belongs to p->d, which p owns; a strong pointer in it would keep the pass
      // alive for good.
      p->d->enlazar(p->top, "<Expose>", [w](const tk::Evento&) {
        auto q = w.lock();
        if (q && q->pintor && !q->bgra.empty()) {
          try {
            q->pintor->pintar(q->bgra.data(), q->cw, q->ch);
          } catch (const std::exception&) {  // an exposure of a pass whose window is going
          }
        }
      }, false);
    } else {
      // Hangs from the bottom-left corner, so frames of different height all stand on the same
      // line.
      p->g = tk::llamar({Obj(p->cv), "create", "image", 0, m.ch, "-anchor", "sw", "-image", Obj(primero.foto->nombre())}).str();
    }
    p->vx = tk::llamar({"winfo", "rootx", Obj(video)}).entero();
    const int vy = tk::llamar({"winfo", "rooty", Obj(video)}).entero();
    const int vh = tk::llamar({"winfo", "height", Obj(video)}).entero();
    p->vw = vw;
    // Leaves 22 pixels between the window and the video's bottom.
    p->y = vy + vh - m.ch - 22;
    // Slightly larger than the card's box, so that the cut does not take away part of its 2-pixel
    // border.
    p->tarjeta = rect_redondeado(x0 - 1, y0 - 1, cw - 1, y0 + lh + 2, 15);
    p->t0 = reloj_pase_ ? reloj_pase_() : plataforma::segundos_epoca();
    p->dur = kuvo::VISIBLE_S;
    // Scaled with the sprite: a first frame 120 wide halves ZANCADA_SPRITE, so the length keeps
    // its proportion to the size shown.
    p->zancada = kuvo::ZANCADA_SPRITE * gw / 240.0;
    // Off the screen until the first step places it; shaped once it exists.
    tk::llamar({"wm", "geometry", Obj(p->top), "+" + std::to_string(p->vx + p->vw) + "+" + std::to_string(p->y)});
    tk::llamar({"wm", "deiconify", Obj(p->top)});
    // Pending Tk work is carried out here, because the first step shapes and paints a window that
    // must already exist.
    tk::actualizar(true);
    // Set before the first step, since _paso compares pasada_ with p when it has to end the pass.
    pasada_ = p;
    p->puesto = nullptr;
    _paso(p);
  } catch (...) {
    // No stray window: whatever failed, the half-built pass goes.
    if (pasada_ == p) pasada_.reset();
    destruir(p->top);
    throw;
  }
}

void Mascota::_paso(const std::shared_ptr<Pasada>& p) {
  // The window may have been destroyed since the timer was set, for instance by a newer pass; the
  // chain of steps ends here then.
  if (!tk::existe(p->top)) return;
  try {
    const double t = (reloj_pase_ ? reloj_pase_() : plataforma::segundos_epoca()) - p->t0;
    // The pass ends when its time is over, and at once when the video is no longer visible.
    if (t > p->dur || !tk::mapeado(_video())) {
      destruir(p->top);
      if (pasada_ == p) pasada_.reset();
      return;
    }
    int yy = p->y;
    // Keeps the window 8 pixels above the notice band when there is one. With the band at 650 and
    // a window 126 high the limit is 516, so a pass at 600 moves up, and comes back once the band
    // is gone.
    if (auto b = app_.senal()->borde_banda()) yy = std::min(p->y, *b - p->ch - 8);
    const double x = kuvo::posicion(t, p->vw, p->cw);
    const int X = static_cast<int>(std::trunc(p->vx + x));
    tk::llamar({"wm", "geometry", Obj(p->top), "+" + std::to_string(X) + "+" + std::to_string(yy)});
    tk::llamar({"wm", "attributes", Obj(p->top), "-alpha", ALFA_MAX * kuvo::opacidad(t)});
    // The frame follows from the time and from the distance to the video's right edge, so the
    // walking is tied to the ground covered and not to the number of steps drawn.
    const kuvo::Cuadro c = kuvo::cuadro(t, std::abs(p->vw - x), p->zancada);
    const auto& lista = c.sentado ? *p->lava : *p->camina;
    const Cuadro& cu = lista.at(static_cast<std::size_t>(c.indice) % lista.size());
    // Position and opacity change on every step, but picture and shape only when the frame does,
    // which spares most of the work.
    if (&cu != p->puesto) {
      std::vector<plataforma::Rect> partes = p->tarjeta;
      const int dy = p->ch - cu.foto->alto();
      // The frame's runs are counted from its own top; dy moves them down to where it stands at
      // the window's bottom.
      for (const auto& r : cu.forma) partes.push_back({r.x, r.y + dy, r.ancho, 1});
      if (p->argb) {
        _pintar_argb(*p, cu);
        // Drawn whole with its alpha, it takes the pointer only on the card and the sprite.
        plataforma::dar_forma_entrada(marco_x(p->top), partes);
      } else {
        tk::llamar({Obj(p->cv), "itemconfigure", Obj(p->g), "-image", Obj(cu.foto->nombre())});
        plataforma::dar_forma(marco_x(p->top), partes);
      }
      p->puesto = &cu;
    }
    // A waiting timer must not keep the pass alive, so it holds it weakly.
    std::weak_ptr<Pasada> w = p;
    p->d->despues(PASO_MS, [this, w] {
      if (auto q = w.lock()) _paso(q);
    });
  } catch (...) {
    // A failing step takes its window along before the error goes on, so that no card is left
    // standing over the video.
    destruir(p->top);
    if (pasada_ == p) pasada_.reset();
    throw;
  }
}

void Mascota::_pintar_argb(Pasada& p, const Cuadro& cu) {
  // Every frame starts again from the card alone; painting over the last picture would leave
  // traces of the former frame.
  p.bgra = p.base;
  sobre_bgra(p.bgra, p.cw, p.ch, cu.rgba, 0, p.ch - cu.rgba.alto());
  // Made on the first painting, when the window has its id, and used for the rest of the pass.
  if (!p.pintor) p.pintor = std::make_unique<plataforma::PintorArgb>(id_x(p.top));
  p.pintor->pintar(p.bgra.data(), p.cw, p.ch);
}

void Mascota::_pegar_escudo(const std::shared_ptr<Pasada>& p, const tk::Foto& im, int x, int y) {
  const imagen::Imagen e(im.ancho(), im.alto(), im.leer_rgba());
  // x and y are the crest's centre: at x = 50 a crest 28 wide starts at 36.
  imagen::componer(p->capa, e, x - im.ancho() / 2, y - im.alto() / 2);
  // capa holds straight alpha, so the premultiplied copy has to be made again after each crest.
  p->base = mascara::premultiplicar_bgra(p->capa);
  // For a crest that arrives during the pass, the current frame is painted again at once. Before
  // the first step there is no frame, and _paso will paint.
  if (p->puesto) _pintar_argb(*p, *p->puesto);
}

void Mascota::_escudo(const std::shared_ptr<Pasada>& p, std::string url, int x, int y, const std::string& nombre,
                      const std::string& rival) {
  // A record without a crest address is looked up by the team's name, with the rival's as a second
  // hint.
  if (url.empty() && !nombre.empty()) url = app_.guia()->buscar_escudo(nombre, rival);
  std::weak_ptr<Pasada> w = p;
  if (p->argb) {
    // Handed to foto_escudo for a crest that is not at hand yet. It asks again without a callback,
    // so it cannot keep calling itself, and does nothing if the pass has ended meanwhile.
    auto poner = [this, w, url, x, y] {
      auto q = w.lock();
      if (!q || !tk::existe(q->top)) return;
      if (auto im = app_.foto_escudo(url, LADO_ESCUDO)) _pegar_escudo(q, *im, x, y);
    };
    if (auto im = app_.foto_escudo(url, LADO_ESCUDO, poner)) _pegar_escudo(p, *im, x, y);
    return;
  }
  // The item is created without a picture at its final place, so a crest that comes later only has
  // to set its image.
  const std::string item =
      tk::llamar({Obj(p->cv), "create", "image", x, y, "-anchor", "center"}).str();
  auto poner = [this, w, url, item] {
    auto q = w.lock();
    if (!q || !tk::existe(q->cv)) return;
    if (auto im = app_.foto_escudo(url, LADO_ESCUDO)) {
      // The photo is stored along with the pass before the item takes its name.
      q->escudos.push_back(im);
      tk::llamar({Obj(q->cv), "itemconfigure", Obj(item), "-image", Obj(im->nombre())});
    }
  };
  if (auto im = app_.foto_escudo(url, LADO_ESCUDO, poner)) {
    p->escudos.push_back(im);
    tk::llamar({Obj(p->cv), "itemconfigure", Obj(item), "-image", Obj(im->nombre())});
  }
}

// =============================================================================================
// Settings texts and the two dialogs

std::string Mascota::_texto_kuvo_deportes() const { return kuvo::texto_deportes(app_.cfg()->get("kuvo_deportes")); }

// When nothing is stored, the text is that of a summary every 8 minutes.
std::string Mascota::_texto_kuvo_cuando() const {
  return kuvo::texto_cuando(app_.cfg()->get("kuvo_modo", std::string(kuvo::MODO_RESUMEN)), app_.cfg()->get("kuvo_cada", 8));
}

// One open dialog: its callbacks go with its window.
struct Mascota::Dialogo : ui::Atado {
  tk::Dueno& d() { return dueno_; }
  std::string top;
  std::vector<std::function<void()>> pintores;
  std::set<std::string> deportes;  // the sports dialog's working choice
  kuvo::EleccionCuando cuando;     // the timing dialog's
  std::string primero;             // the body's stop that has the keyboard first, if any
  // Repaints every choice, because picking one can change how the others look.
  void pintar() {
    for (const auto& p : pintores) p();
  }
};

// The frame both dialogs share: window, header with the close cross, question, explanation,
// the dialog's own body, the "✓  Listo" row, Escape, placement and bringing to the front.
std::string Mascota::_marco_dialogo(const std::string& clave, const std::string& titulo, const std::string& pregunta,
                                    const std::string& explica, bool explica_ancha,
                                    const std::function<void(Dialogo&, const std::string&)>& cuerpo_propio,
                                    std::function<void()> guardar) {
  auto& C = app::C;
  auto& F = app::F;
  // One dialog per key: opening it again closes the one already there.
  app_.emergentes()->cerrar_emergente(clave);
  const std::string top = ".kuvo_" + clave + std::to_string(++serie_);
  tk::llamar({"toplevel", Obj(top), "-background", Obj(C["bg2"]), "-highlightthickness", 1, "-highlightbackground",
              Obj(C["line"])});
  app_.emergentes()->emergente()[clave] = top;
  auto dlg = std::make_shared<Dialogo>();
  dlg->top = top;
  ui::atar(top, dlg);
  // Good only while the window exists, since the object is tied to it.
  Dialogo& dl = *dlg;
  // The settings window, when open, shows the saved choice at once.
  auto cerrar = [this, vida = std::weak_ptr<int>(vida_), top, guardar = std::move(guardar)](bool g) {
    if (g) {
      // Saving comes before destroying: guardar reads the working choice from the Dialogo, which
      // goes with the window. The cross and Escape pass false and leave the settings as they were.
      guardar();
      if (!vida.expired()) app_.eventos().ajuste_cambiado_fuera.avisar();
    }
    destruir(top);
  };
  try {
    tk::llamar({"wm", "overrideredirect", Obj(top), 1});
    try {
      tk::llamar({"wm", "transient", Obj(top), "."});
      tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
    } catch (const tk::Error&) {
      // A window manager that refuses either mark: the card still shows.
    }
    const std::string cab = top + ".cab";
    tk::llamar({"frame", Obj(cab), "-background", Obj(C["bg3"]), "-height", app::dp(40)});
    tk::llamar({"pack", Obj(cab), "-fill", "x"});
    // Without this the header would shrink to the height of its label and lose its fixed height.
    tk::llamar({"pack", "propagate", Obj(cab), 0});
    tk::llamar({"label", Obj(cab + ".t"), "-text", Obj(titulo), "-font", Obj(F["bold"]), "-foreground",
                Obj(C["blanco"]), "-background", Obj(C["bg3"])});
    tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
    auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]),
                                        "-background", Obj(C["bg3"]), "-cursor", "hand2"});
    tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
    const std::string cuerpo = top + ".cuerpo";
    tk::llamar({"frame", Obj(cuerpo), "-background", Obj(C["bg2"]), "-padx", 28, "-pady", 18});
    tk::llamar({"pack", Obj(cuerpo), "-fill", "both"});
    tk::llamar({"label", Obj(cuerpo + ".q"), "-text", Obj(pregunta), "-font", Obj(F["titulo"]), "-foreground",
                Obj(C["blanco"]), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(cuerpo + ".q"), "-anchor", "w"});
    tk::llamar({"label", Obj(cuerpo + ".e"), "-text", Obj(explica), "-font", Obj(F["small"]), "-foreground",
                Obj(C["t2"]), "-background", Obj(C["bg2"])});
    if (explica_ancha) tk::llamar({Obj(cuerpo + ".e"), "configure", "-wraplength", app::dp(460), "-justify", "left"});
    tk::llamar({"pack", Obj(cuerpo + ".e"), "-anchor", "w", "-pady", Obj::lista({2, 12})});
    // The body has to be built here: it is packed above the button row, and it may set dl.primero,
    // which is read when the keyboard is set up below.
    cuerpo_propio(dl, cuerpo);
    dl.d().enlazar(equis->ruta(), "<Button-1>", [cerrar](const tk::Evento&) { cerrar(false); }, false);
    const std::string bf = cuerpo + ".bf";
    tk::llamar({"frame", Obj(bf), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(bf), "-fill", "x", "-pady", Obj::lista({18, 0})});
    ui::Btn::Opciones o;
    o.command = [cerrar] { cerrar(true); };
    o.bg = C["rojo"];
    o.hover = C["rojo_h"];
    o.fg = C["sobre"];
    o.font = F["bold"];
    o.padx = 22;
    auto ok = ui::Btn::crear(bf, "✓  Listo", o);
    tk::llamar({"pack", Obj(ok->ruta()), "-side", "right"});
    ui::hacer_accesible(ok->ruta(), [cerrar] { cerrar(true); });
    // The window must be laid out before its requested size is read for centring.
    tk::actualizar(true);
    app_.emergentes()->centrar_en_app(top, tk::llamar({"winfo", "reqwidth", Obj(top)}).entero(),
                                    tk::llamar({"winfo", "reqheight", Obj(top)}).entero(), false);
    app_.emergentes()->traer(top);
    // Without a row of its own to start on, the window opens on "✓  Listo", as the other
    // choosers of its kind do.
    app_.emergentes()->contrato_teclado(
        top, {.cancelar = [cerrar] { cerrar(false); }, .primero = dl.primero.empty() ? ok->ruta() : dl.primero});
  } catch (...) {
    destruir(top);
    throw;
  }
  return top;
}

void Mascota::_elegir_kuvo_deportes() {
  auto cuerpo = [this](Dialogo& dl, const std::string& cuerpo) {
    auto& C = app::C;
    auto& F = app::F;
    // A working copy; the configuration changes only through "✓  Listo".
    dl.deportes = kuvo::deportes_guardados(app_.cfg()->get("kuvo_deportes"));
    const std::string grilla = cuerpo + ".grilla";
    tk::llamar({"frame", Obj(grilla), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(grilla)});
    auto chip = [&](int n, std::optional<std::string> did, std::string_view nombre, std::string_view ico) {
      const std::string w = grilla + ".c" + std::to_string(n);
      tk::llamar({"label", Obj(w), "-text", Obj(std::string(ico) + "  " + std::string(nombre)), "-font", Obj(F["bold"]),
                  "-width", 18, "-pady", 10, "-cursor", "hand2"});
      // A plain pointer is enough: the handlers that use it belong to this dialog and end with it.
      Dialogo* d = &dl;
      auto pintar = [d, w, did] {
        if (!tk::existe(w)) return;
        const bool on = kuvo::chip_encendido(d->deportes, did);
        tk::llamar({Obj(w), "configure", "-background", Obj(on ? app::C["rojo"] : app::C["bg3"]), "-foreground",
                    Obj(on ? app::C["sobre"] : app::C["blanco"])});
      };
      // All chips are repainted, as the first one goes on or off with the number of sports chosen.
      auto alternar = [d, did] {
        kuvo::alternar_chip(d->deportes, did);
        app::sonido();
        d->pintar();
      };
      dl.d().enlazar(w, "<Button-1>", [alternar](const tk::Evento&) { alternar(); }, false);
      // Three chips to a row: chip 4 goes to row 1, column 1.
      tk::llamar({"grid", Obj(w), "-row", n / 3, "-column", n % 3, "-padx", 6, "-pady", 6, "-sticky", "ew"});
      dl.pintores.push_back(pintar);
      pintar();
      ui::hacer_accesible(w, alternar);
    };
    chip(0, std::nullopt, "El del partido", EMOJI_KUVO);
    int n = 1;
    for (const auto& dep : deportes::DEPORTES()) chip(n++, std::string(dep.clave), dep.nombre, dep.emoji);
  };
  std::weak_ptr<int> vida = vida_;
  // A shared slot for the dialog's address: the save function is made before the dialog exists,
  // and the slot is filled when the body is built.
  std::shared_ptr<Dialogo*> yo = std::make_shared<Dialogo*>(nullptr);
  auto guardar_fn = [this, vida, yo] {
    if (vida.expired() || !*yo) return;
    // With no sport chosen an empty list is stored, which candidatos takes as the sport of the
    // match being watched.
    nlohmann::json lista = nlohmann::json::array();
    for (const auto& k : (*yo)->deportes) lista.push_back(k);  // a set: sorted, no duplicates
    app_.cfg()->set("kuvo_deportes", lista);
    app_.guardar_config();
    app_.eventos().eleccion_guardada.avisar();
    app_.estado("El kuvo mostrará: " + _texto_kuvo_deportes());
  };
  _marco_dialogo(
      "kuvo_dep", "DEPORTES DEL KUVO", "¿Qué marcadores te muestra el kuvo?",
      "Mientras ves un partido. Sin elegir ninguno: solo el deporte del partido que ves.", false,
      [&](Dialogo& dl, const std::string& c) {
        *yo = &dl;
        cuerpo(dl, c);
      },
      guardar_fn);
}

void Mascota::_elegir_kuvo_cuando() {
  std::shared_ptr<Dialogo*> yo = std::make_shared<Dialogo*>(nullptr);
  std::weak_ptr<int> vida = vida_;
  auto cuerpo = [this, yo](Dialogo& dl, const std::string& cuerpo) {
    *yo = &dl;
    dl.cuando = kuvo::eleccion_guardada(app_.cfg()->get("kuvo_modo", std::string(kuvo::MODO_RESUMEN)),
                                        app_.cfg()->get("kuvo_cada", 8));
    int n = 0;
    for (const auto& o : kuvo::opciones_cuando()) {
      const std::string w = cuerpo + ".f" + std::to_string(n++);
      tk::llamar({"label", Obj(w), "-text", Obj(o.texto), "-font", Obj(app::F["bold"]), "-anchor", "w", "-padx", 14,
                  "-pady", 9, "-cursor", "hand2"});
      Dialogo* d = &dl;
      auto pintar = [d, w, o] {
        if (!tk::existe(w)) return;
        const bool on = kuvo::fila_encendida(d->cuando, o);
        tk::llamar({Obj(w), "configure", "-background", Obj(on ? app::C["rojo"] : app::C["bg3"]), "-foreground",
                    Obj(on ? app::C["sobre"] : app::C["blanco"])});
      };
      auto elegir = [d, o] {
        kuvo::elegir_fila(d->cuando, o);
        app::sonido();
        d->pintar();
      };
      dl.d().enlazar(w, "<Button-1>", [elegir](const tk::Evento&) { elegir(); }, false);
      tk::llamar({"pack", Obj(w), "-fill", "x", "-pady", 3});
      dl.pintores.push_back(pintar);
      pintar();
      ui::hacer_accesible(w, elegir);
      // The row chosen now has the keyboard first, so that Up and Down move from it at once.
      if (dl.primero.empty() && kuvo::fila_encendida(dl.cuando, o)) dl.primero = w;
    }
    // Up and Down go through the list as Tab does, no further than its ends.
    for (int k = 0; k < n; ++k)
      for (const auto& [tecla, otra] : {std::pair{"<Up>", k - 1}, std::pair{"<Down>", k + 1}}) {
        // Empty past either end: with four rows, Up on row 0 and Down on row 3 lead nowhere.
        const std::string destino = otra >= 0 && otra < n ? cuerpo + ".f" + std::to_string(otra) : std::string();
        dl.d().enlazar(cuerpo + ".f" + std::to_string(k), tecla, [destino](const tk::Evento& e) {
          // The key is taken also at the ends of the list, so that no other handler acts on it
          // there.
          e.cortar = true;
          if (!destino.empty()) tk::llamar_si_vive({"focus", Obj(destino)});
        });
      }
  };
  auto guardar_fn = [this, vida, yo] {
    if (vida.expired() || !*yo) return;
    // Mode and interval are both stored, so the interval survives a change to a mode that does not
    // use it.
    app_.cfg()->set("kuvo_modo", (*yo)->cuando.modo);
    app_.cfg()->set("kuvo_cada", (*yo)->cuando.cada);  // a whole number: never "15.0"
    app_.guardar_config();
    // The next working tick starts quietly with the new choice; a read still running then
    // finds no last-pass time and shows nothing.
    tic_.olvidar_pase();
    app_.estado("El kuvo aparecerá: " + _texto_kuvo_cuando());
  };
  _marco_dialogo("kuvo_cuando", "CUÁNDO APARECE EL KUVO", "¿Cada cuánto te muestra marcadores?",
                 "Para que no moleste: como mucho una pasada cada 3 min. Para apagarlo del todo, usa «El kuvo con otros "
                 "partidos».",
                 true, cuerpo, guardar_fn);
}
