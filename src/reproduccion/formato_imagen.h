// The rules of the video surface that need neither Tk nor the player: what each picture
// format asks of libVLC, the volume's arithmetic, the full-screen switch's guard and pointer
// poll, window geometry text and snapshot file names.
//
// Picture formats. Every format starts from a reset player (no crop, no forced aspect, picture
// fitted into the window). The four forced ratios give the ratio itself; `stretch` gives the
// frame's own W:H as the aspect (the picture fills the frame, distorted); `zoom` gives W:H as a
// crop (it fills the frame, cut, undistorted); `zoom115` and `zoom133` crop a window of
// 1/1.15 or 1/1.33 of the source, centred, which needs the source size: before it is known
// the caller is told to try again later.
//
// Full screen: an unforced switch within 0.3 s of the last accepted one is ignored (a double
// press); a forced one always passes and leaves the guard's time alone. The guard's clock is
// the caller's (a monotonic one, so that a clock step never locks the switch). While full
// screen is on, a poll every 200 ms shows the control bar when the pointer moves inside the
// window and hides bar and pointer 3 s after the last such movement.
//
// Pure functions; any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace formato_imagen {

// ---- picture formats

bool es_clave(std::string_view clave);
// The format after `clave` in the table's order, from the last back to the first.
std::string_view siguiente(std::string_view clave);
// The formats whose settings depend on the frame's shape.
bool sigue_al_marco(std::string_view clave);

// What the player is given after the reset.
struct Ajuste {
  std::optional<std::string> aspecto;  // forced aspect ratio
  std::optional<std::string> recorte;  // crop geometry
  bool esperar_tamano = false;         // a zoom crop before the source's size is known
  friend bool operator==(const Ajuste&, const Ajuste&) = default;
};
// `w` × `h`: the video frame (each taken as at least 1); `vw` × `vh`: the source picture,
// 0 when unknown. An unknown key gets the reset alone.
Ajuste ajuste(std::string_view clave, int w, int h, unsigned vw, unsigned vh);
// The centred crop "cwxch+x+y" of a vw × vh picture enlarged by `factor`.
std::string recorte_centrado(unsigned vw, unsigned vh, double factor);

// ---- volume (percent)

// The slider's 0..1 as a percentage: rounded to the nearest, an exact half to the even one.
int volumen_de_deslizador(double v);
// A relative change, kept within 0..100.
int volumen_mas(int volumen, int d);
// A stored volume as the player may take it.
int volumen_guardado(int v);

// ---- full screen

// The aim of a switch: `forzar` when given; else the reverse of `actual` when at least 0.3 s
// have passed since `ultimo` (which then becomes `ahora`), or nothing (ignored).
std::optional<bool> objetivo(std::optional<bool> forzar, bool actual, double ahora, double& ultimo);

struct Rect {
  int x = 0, y = 0, ancho = 0, alto = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
// Where the player lays its picture in a w × h frame under the format `clave`, for a source of
// vw × vh square pixels: a picture of the format's shape (the source's own for "auto", the
// forced ratio, the zoom crop's shape) as high as the frame when its width so made fits, else
// as wide, the other side cut toward zero, centred (integer halves, the odd pixel after);
// `stretch` and `zoom` fill the frame. None when the shape needs the source and its size is
// unknown (0), or the frame has no size.
std::optional<Rect> lugar_imagen(std::string_view clave, int w, int h, unsigned vw, unsigned vh);

// "WxH+X+Y", a negative coordinate after its plus ("1920x1080+-1920+0").
std::string texto_geometria(const Rect& r);
// Tk's "wm geometry" answer; a coordinate after "-" counts from the right or bottom edge of
// a screen of `pantalla_w` × `pantalla_h`. Nothing when the text is not a geometry.
std::optional<Rect> leer_geometria(std::string_view t, int pantalla_w, int pantalla_h);

struct Poll {
  std::pair<int, int> pos{0, 0};  // the pointer as last seen
  double movido = 0;              // when it last moved inside the window (or full screen began)
};
enum class Barra { igual, mostrar, ocultar };
// One pass of the poll: the pointer at `puntero`, the window `ventana` (edges inside), `ahora`
// in seconds, whether the control bar shows. Updates `p` and says what to do with bar and
// pointer (shown with the bar, hidden with it).
Barra paso_poll(Poll& p, std::pair<int, int> puntero, const Rect& ventana, double ahora, bool barra_visible);

// ---- snapshots

// The local time as "%Y%m%d_%H%M%S".
std::string sello(const std::tm& t);
// "captura_%Y%m%d_%H%M%S.png" for the first file of that second; "_2", "_3", … before ".png"
// for the next ones (`n` counts from 1).
std::string nombre_captura(std::string_view sello, int n);

}  // namespace formato_imagen
