/*
 * Turns a theme id into the pictures and the title font the window is drawn with. A picture
 * request first looks in the ESC_CACHE memo; on a miss hacer_imagen reads the scene file, scales,
 * crops and maybe rounds it, and the result is stored even when that failed. Making a "fondo" also
 * stores its unrounded crop under PLANO, and ambiente_en cuts from that crop the piece behind a
 * widget. The current id, the memo and the registered fonts are function-local statics used
 * without a lock, so calls must stay on one thread.
 */
#include "ui/escenas.h"

#include "app/carpetas.h"
#include "app/constantes.h"
#include "mascaras/temas.h"
#include "imagen/foto.h"
#include "imagen/lienzo.h"
#include "plataforma/fuentes.h"
#include "tk/tk.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace ui {

namespace fs = std::filesystem;

namespace {
// Built on the first call. Callers of tema_actual() get a reference to this same string, so a
// later poner_tema changes what they see unless they copy it.
std::string& celda_tema() {
  static std::string t(temas::DEFECTO);
  return t;
}
}  // namespace

const std::string& tema_actual() { return celda_tema(); }

// The palette is filled first: if temas::aplicar throws, the id and the memo keep their former
// state.
void poner_tema(std::string_view id) {
  temas::aplicar(app::C, id);
  celda_tema() = std::string(id);
  // The theme left behind needs none of its pictures (most of them window-sized) until it is
  // chosen again; the widgets still showing one keep it alive until they go.
  std::erase_if(ESC_CACHE(), [&](const auto& kv) { return kv.first.tema != id; });
}

fs::path carpeta_escenas() { return app::recurso("assets/escenas"); }
fs::path carpeta_fuentes() { return app::recurso("assets/fuentes"); }

std::map<ClaveEscena, ValorEscena>& ESC_CACHE() {
  static std::map<ClaveEscena, ValorEscena> m;
  return m;
}

namespace {

bool existe(const fs::path& p) {
  // With an error code, a path that cannot be examined counts as absent and nothing is thrown.
  std::error_code ec;
  return fs::exists(p, ec);
}

// Kinds become part of a file name: lower-case letters only.
bool tipo_valido(std::string_view cual) {
  // The empty check is needed because all_of is true over no characters.
  return !cual.empty() && std::all_of(cual.begin(), cual.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::shared_ptr<tk::Foto> hacer_imagen(const Escena& esc, std::string_view tema, int w, int h,
                                       std::string_view cual, int redondeo) {
  fs::path archivo = carpeta_escenas() / (std::string(esc.img) + "_" + std::string(cual) + ".jpg");
  imagen::Imagen img = imagen::leer(archivo);
  // recorte_escena divides by both measures, so an empty picture must stop here; imagen_escena
  // turns the exception into a remembered failure.
  if (img.ancho() < 1 || img.alto() < 1) throw imagen::Error("imagen vacía");
  Recorte r = recorte_escena(img.ancho(), img.alto(), w, h, cual);
  imagen::Imagen escalada = imagen::escalar(img, r.w1, r.h1);
  auto recorte = std::make_shared<imagen::Imagen>(imagen::recortar(escalada, r.x0, r.y0, w, h));
  // The scene files are opaque; the picture is made so whatever they hold.
  for (std::size_t i = 3; i < recorte->bytes(); i += 4) recorte->datos()[i] = 255;
  if (cual == "fondo")
    ESC_CACHE()[{std::string(tema), std::string(PLANO), {w, h}}] = ValorEscena{nullptr, recorte};
  // Rounds a copy, because `recorte` may already be in the memo and pieces cut from it need square
  // corners.
  if (redondeo != 0) {
    imagen::Imagen redondeada = *recorte;
    imagen::redondear_esquinas(redondeada, redondeo);
    return imagen::a_foto(redondeada);
  }
  return imagen::a_foto(*recorte);
}

}  // namespace

// The larger of the two ratios makes the picture cover both sides. A 1600 × 900 file asked for at
// 1000 × 700 gives f = 0.778 and w1 = 1244, so x0 is 244, or 122 for "hero". The outer max makes
// up for truncation, which could leave a side one pixel short and an offset negative.
Recorte recorte_escena(int w0, int h0, int w, int h, std::string_view cual) {
  double f = std::max(static_cast<double>(w) / w0, static_cast<double>(h) / h0);
  int w1 = std::max(w, static_cast<int>(w0 * f));
  int h1 = std::max(h, static_cast<int>(h0 * f));
  return {w1, h1, cual == "hero" ? (w1 - w) / 2 : w1 - w, h1 - h};
}

// The result points into ESCENAS, so nobody frees it. The "_fondo" file decides for each kind of
// picture, "hero" included.
const Escena* escena(std::string_view tema) {
  for (const auto& [id, e] : ESCENAS) {
    if (id != tema) continue;
    if (!existe(carpeta_escenas() / (std::string(e.img) + "_fondo.jpg"))) return nullptr;
    return &e;
  }
  return nullptr;
}

std::optional<std::string> cargar_fuente_tema(std::string_view tema) {
  const Escena* e = escena(tema);
  if (!e || e->fuente.empty()) return std::nullopt;
  const FuenteTema* f = nullptr;
  for (const auto& x : FUENTES_TEMA)
    if (x.familia == e->fuente) f = &x;
  if (!f) return std::nullopt;
  fs::path archivo = carpeta_fuentes() / f->archivo;
  if (!existe(archivo)) return std::nullopt;
  // Holds successes only: a font that failed to register is tried again at the next call.
  static std::set<fs::path> registrados;
  if (!registrados.contains(archivo)) {
    if (!plataforma::registrar_fuente(archivo)) return std::nullopt;
    registrados.insert(archivo);
  }
  return std::string(f->familia_real);
}

std::shared_ptr<tk::Foto> imagen_escena(std::string_view tema, int ancho, int alto,
                                        std::string_view cual, int redondeo) {
  const Escena* e = escena(tema);
  if (!e || ancho < 2 || alto < 2 || !tipo_valido(cual)) return nullptr;
  auto& memo = ESC_CACHE();
  ClaveEscena clave{std::string(tema), std::string(cual), {ancho, alto, redondeo}};
  // A hit may hold a null photo, which is an earlier failure; the file is not read again for it.
  if (auto it = memo.find(clave); it != memo.end()) return it->second.foto;
  std::size_t imagenes = std::count_if(memo.begin(), memo.end(),
                                       [](const auto& kv) { return kv.first.tipo != TROZO; });
  // Emptied before the new picture is made, so that the PLANO entry hacer_imagen adds survives.
  // PLANO entries count too: one "fondo" adds two.
  if (imagenes > MAX_IMAGENES) memo.clear();
  std::shared_ptr<tk::Foto> foto;
  try {
    foto = hacer_imagen(*e, tema, ancho, alto, cual, redondeo);
  } catch (const std::exception&) {
    foto = nullptr;
  }
  memo[clave] = ValorEscena{foto, nullptr};
  return foto;
}

std::shared_ptr<const imagen::Imagen> fondo_plano(std::string_view tema, int ancho, int alto) {
  auto& memo = ESC_CACHE();
  auto it = memo.find(ClaveEscena{std::string(tema), std::string(PLANO), {ancho, alto}});
  return it == memo.end() ? nullptr : it->second.plano;
}

std::shared_ptr<tk::Foto> ambiente_en(std::string_view widget, std::string_view tema) {
  std::string t(tema.empty() ? std::string_view(tema_actual()) : tema);
  if (!escena(t)) return nullptr;
  int W, H, x, y, w, h;
  try {
    tk::Obj wd(widget);
    tk::Obj arriba = tk::llamar({"winfo", "toplevel", wd});
    auto entero = [](std::initializer_list<tk::Obj> o) { return tk::llamar(o).entero(); };
    W = entero({"winfo", "width", arriba});
    H = entero({"winfo", "height", arriba});
    x = entero({"winfo", "rootx", wd}) - entero({"winfo", "rootx", arriba});
    y = entero({"winfo", "rooty", wd}) - entero({"winfo", "rooty", arriba});
    w = entero({"winfo", "width", wd});
    h = entero({"winfo", "height", wd});
  } catch (const tk::Error&) {
    return nullptr;
  }
  if (w < 2 || h < 2 || W < 2) return nullptr;
  auto& memo = ESC_CACHE();
  ClaveEscena clave{t, std::string(TROZO), {W, H, x, y, w, h}};
  if (auto it = memo.find(clave); it != memo.end()) return it->second.foto;
  // Called for its side effect, the PLANO entry read on the next line; the photo itself is not
  // used here.
  imagen_escena(t, W, H, "fondo", 0);
  auto plano = fondo_plano(t, W, H);
  if (!plano) return nullptr;
  if (memo.size() > MAX_CLAVES) std::erase_if(memo, [](const auto& kv) { return kv.first.tipo == TROZO; });
  // Cuts the piece at the window's edge: with W = 1000, x = 900 and w = 200, x1 is 1000 and the
  // piece is 100 wide.
  int x1 = std::min(W, x + w), y1 = std::min(H, y + h);
  // A widget that starts at or past the window's right or bottom edge has no piece.
  if (x1 <= x || y1 <= y) return nullptr;
  std::shared_ptr<tk::Foto> foto;
  try {
    foto = imagen::a_foto(imagen::recortar(*plano, x, y, x1 - x, y1 - y));
  } catch (const std::exception&) {
    // Unlike in imagen_escena, this failure is not stored, so the next call tries again.
    return nullptr;
  }
  memo[clave] = ValorEscena{foto, nullptr};
  return foto;
}

}  // namespace ui
