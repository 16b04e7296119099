/*
 * Builds a borderless reminder window in the bottom right corner of the primary screen's work area
 * and blocks until it is answered or times out. mostrar picks colours and scale, lays out the
 * widgets while the window is hidden, then measures, places and shows it. The buttons, the Escape
 * key and the timer all end through one closure, which records the answer and destroys the root
 * window; the small functions above it hold the size arithmetic.
 */
#include "sistema/ventana/aviso_ventana.h"

#include "mascaras/temas.h"
#include "plataforma/carpetas.h"
#include "plataforma/monitores.h"
#include "sistema/aviso.h"
#include "tk/tk.h"
#include "ui/titulo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using tk::Obj;

namespace aviso {

namespace {

int dp_de(double n, double esc) { return static_cast<int>(std::nearbyint(n * esc)); }

}  // namespace

// Whole-number reduction that brings a 256-pixel logo near 46 units: scale 1 gives 5.57, so 6 and
// about 43 pixels; scale 2 gives 2.78, so 3 and about 86. The floor of 1 matters at large scales,
// where rounding could reach 0, which is no usable step.
int paso_logo(double esc) { return std::max(1, static_cast<int>(std::nearbyint(256.0 / (46.0 * esc)))); }

double escala_de(double ppp) {
  if (!std::isfinite(ppp) || ppp <= 0) return 1.0;
  // 96 dots per inch is scale 1, so 144 gives 1.5; 72 is raised to 1 and 400 is held at 3.
  return std::clamp(ppp / 96.0, 1.0, 3.0);
}

std::pair<int, int> esquina(std::tuple<int, int, int, int> area, int w, int h, double esc) {
  const int r = std::get<2>(area), b = std::get<3>(area);
  // The area is left, top, right, bottom, not a width and height. With right 1920, bottom 1040, a
  // 400 by 150 window and scale 1, the corner is 1502, 872.
  return {r - w - dp_de(18, esc), b - h - dp_de(18, esc)};
}

std::string mostrar(const DatosAviso& d, int segundos) {
  // Every colour read below needs its key here: C[...] on an absent key would insert an empty
  // string and pass that to Tk as the colour.
  std::map<std::string, std::string> C = {{"rojo", "#C23B4E"}, {"rojo_h", "#D4505F"}, {"sobre", "#FFFFFF"},
                                          {"bg2", "#1A1D21"},  {"bg3", "#24282E"},    {"line", "#343941"},
                                          {"blanco", "#ECF0F8"}, {"t2", "#9DADC9"}};
  try {
    temas::aplicar(C, temas::tema_guardado(plataforma::carpeta_datos() / "config.json"));
  } catch (const std::exception&) {
    // No stored theme: the notice keeps its default colours.
  }
  if (!tk::iniciado()) tk::iniciar("KuvoTV");
  tk::Dueno dueno;
  std::string res = "tiempo";
  bool terminado = false;
  // The first answer wins: a second call returns at once, so a timer firing after a click cannot
  // change the result. It holds references to locals of this call, so the handlers that use it
  // must not run after mostrar returns.
  auto fin = [&](const std::string& v) {
    if (terminado) return;
    terminado = true;
    res = v;
    tk::llamar_si_vive({"destroy", "."});
  };
  // Hidden until its place is known, so it does not flash elsewhere first; overrideredirect is
  // also set before the window is first shown.
  tk::llamar({"wm", "withdraw", "."});
  tk::llamar({"wm", "overrideredirect", ".", 1});
  tk::llamar({"wm", "attributes", ".", "-topmost", 1});
  ui::titular(dueno, ".", "Kuvo TV · aviso");
  tk::llamar({".", "configure", "-bg", Obj(C["rojo"])});
  // A display that does not say its density gets scale 1.
  const auto pulgada = tk::llamar_si_vive({"winfo", "fpixels", ".", "1i"});
  const double esc = pulgada ? escala_de(pulgada->real()) : 1.0;
  auto dp = [esc](double n) { return dp_de(n, esc); };
  std::string familia = "Helvetica";
  try {
    familia = tk::familia_texto();
  } catch (const tk::Error&) {
    // No font list: the default family stays.
  }
  tk::fuente_crear("aviso_titulo", familia, 10, true);
  tk::fuente_crear("aviso_sub", familia, 9, false);
  tk::fuente_crear("aviso_etq", familia, 9, true);

  const std::string caja = ".caja", fila = ".caja.fila", col = ".caja.fila.tx", bts = ".caja.bts";
  tk::llamar({"frame", caja, "-bg", Obj(C["bg2"]), "-padx", dp(16), "-pady", dp(14)});
  // The padding lets the red root background show as a strip on the left, 5 units wide, and as a
  // one-pixel line on the other sides.
  tk::llamar({"pack", caja, "-padx", tk::llamar({"list", dp(5), 1}), "-pady", 1, "-fill", "both", "-expand", 1});
  tk::llamar({"frame", fila, "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", fila, "-fill", "x"});
  try {
    const auto ruta = plataforma::carpeta_programa() / "assets" / "logo_icono.png";
    tk::llamar({"image", "create", "photo", "aviso_logo0", "-file", ruta.string()});
    tk::llamar({"image", "create", "photo", "aviso_logo"});
    const int paso = paso_logo(esc);
    tk::llamar({"aviso_logo", "copy", "aviso_logo0", "-subsample", paso, paso});
    tk::llamar({"label", Obj(fila + ".logo"), "-image", "aviso_logo", "-bg", Obj(C["bg2"]), "-bd", 0});
    tk::llamar({"pack", Obj(fila + ".logo"), "-side", "left", "-anchor", "n", "-padx", tk::llamar({"list", 0, dp(12)})});
  } catch (const std::exception&) {
    // No logo file: the notice shows without it.
  }
  tk::llamar({"frame", col, "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", col, "-side", "left", "-fill", "x", "-expand", 1});
  const auto [titulo, sub] = textos(d);
  tk::llamar({"label", Obj(col + ".e"), "-text", "🔔 RECORDATORIO", "-font", "aviso_etq", "-fg", Obj(C["rojo_h"]), "-bg",
              Obj(C["bg2"])});
  tk::llamar({"pack", Obj(col + ".e"), "-anchor", "w"});
  tk::llamar({"label", Obj(col + ".t"), "-text", Obj(titulo), "-font", "aviso_titulo", "-fg", Obj(C["blanco"]), "-bg",
              Obj(C["bg2"]), "-wraplength", dp(340), "-justify", "left"});
  tk::llamar({"pack", Obj(col + ".t"), "-anchor", "w"});
  if (!sub.empty()) {
    tk::llamar({"label", Obj(col + ".s"), "-text", Obj(sub), "-font", "aviso_sub", "-fg", Obj(C["t2"]), "-bg",
                Obj(C["bg2"])});
    tk::llamar({"pack", Obj(col + ".s"), "-anchor", "w"});
  }
  tk::llamar({"frame", bts, "-bg", Obj(C["bg2"])});
  tk::llamar({"pack", bts, "-fill", "x", "-pady", tk::llamar({"list", dp(12), 0})});
  auto boton = [&](const std::string& nombre, const std::string& texto, const std::string& v, const std::string& bg,
                   const std::string& hover, const std::string& fg) {
    const std::string b = bts + "." + nombre;
    tk::llamar({"label", Obj(b), "-text", Obj(texto), "-font", "aviso_titulo", "-fg", Obj(fg), "-bg", Obj(bg), "-padx",
                dp(16), "-pady", dp(6), "-cursor", "hand2"});
    dueno.enlazar(b, "<Enter>", [b, hover](const tk::Evento&) { tk::llamar({b, "configure", "-bg", Obj(hover)}); });
    dueno.enlazar(b, "<Leave>", [b, bg](const tk::Evento&) { tk::llamar({b, "configure", "-bg", Obj(bg)}); });
    // Ends on the release inside the button, so a press alone does nothing.
    dueno.enlazar(b, "<ButtonRelease-1>", [&fin, b, v](const tk::Evento& e) {
      const int w = tk::llamar({"winfo", "width", b}).entero(), h = tk::llamar({"winfo", "height", b}).entero();
      // Tk sends the release to the label that was pressed even when the pointer has left it, so
      // the position must be checked. For a width of 100, x from 0 to 99 counts.
      if (e.x >= 0 && e.y >= 0 && e.x < w && e.y < h) fin(v);
    });
    return b;
  };
  const auto ver = boton("ver", "Ver canales", "ver", C["rojo"], C["rojo_h"], C["sobre"]);
  // The first widget packed to the right takes the outer edge, so this button ends up to the right
  // of the closing one.
  tk::llamar({"pack", Obj(ver), "-side", "right"});
  const auto cerrar = boton("cerrar", "Cerrar", "cerrar", C["bg3"], C["line"], C["blanco"]);
  tk::llamar({"pack", Obj(cerrar), "-side", "right", "-padx", tk::llamar({"list", 0, dp(8)})});
  dueno.enlazar(".", "<Escape>", [&fin](const tk::Evento&) { fin("cerrar"); });

  // Lets Tk work out the layout first; the requested width and height read below depend on it.
  tk::actualizar(true);
  std::tuple<int, int, int, int> area{0, 0, tk::llamar({"winfo", "screenwidth", "."}).entero(),
                                      tk::llamar({"winfo", "screenheight", "."}).entero()};
  try {
    for (const auto& m : plataforma::monitores())
      if (m.primario && m.trabajo.w > 0) area = {m.trabajo.x, m.trabajo.y, m.trabajo.x + m.trabajo.w, m.trabajo.y + m.trabajo.h};
  } catch (const std::exception&) {
    // No screen list: the whole screen is the work area.
  }
  const int w = tk::llamar({"winfo", "reqwidth", "."}).entero(), h = tk::llamar({"winfo", "reqheight", "."}).entero();
  const auto [x, y] = esquina(area, w, h, esc);
  tk::llamar({"wm", "geometry", ".", "+" + std::to_string(x) + "+" + std::to_string(y)});
  tk::llamar({"wm", "deiconify", "."});
  tk::llamar({"raise", "."});
  // The window manager does not hand focus to an overrideredirect window, so without this the
  // Escape binding might get no keys.
  tk::llamar({"focus", "-force", "."});
  tk::llamar_si_vive({"bell"});  // A display without a bell: the notice itself still shows.
  // The product is made in 64 bits and capped at 2^30 ms, about 12 days, so a huge segundos cannot
  // overflow the int delay; 30 gives 30000.
  dueno.despues(static_cast<int>(std::min<long long>(segundos * 1000LL, 1 << 30)), [&fin] { fin("tiempo"); });
  tk::bucle();
  // Does nothing after a normal answer. If the loop ended some other way, this marks the notice as
  // finished and res keeps its starting value, "tiempo".
  fin(res);
  return res;
}

}  // namespace aviso
