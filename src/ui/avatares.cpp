/*
 * Paints the profile chip and the account avatar by clearing their Tk canvases and drawing either
 * a picture or a plain shape in its place. The picture lookups return null when there is nothing
 * to show, and that null is what selects the fallback. Both painters need a built skeleton and
 * return quietly without one. Photos must stay owned while a canvas shows them: faces by the
 * cache, the avatar's crest by `avatar_img_`.
 */
#include "ui/avatares.h"

#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "app/registro.h"
#include "catalogo/ventana/memoria.h"
#include "perfiles/perfiles.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "mascaras/temas.h"
#include "perfiles/ventana/perfiles.h"
#include "tk/tk.h"
#include "ui/barra_superior.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"

using app::C;
using app::F;
using tk::Obj;

// The loader for a face not yet in the cache. With `ec`, `exists` reports an error as false
// instead of throwing, so an unreachable file gives null just as a missing one does.
Avatares::Avatares(App& app)
    : app_(app), kuvos_img_([](const esqueleto::ClaveCara& k) -> std::shared_ptr<tk::Foto> {
        const auto ruta = app::recurso("assets/avatares") / esqueleto::archivo_cara(k.n, k.pestanea);
        std::error_code ec;
        if (!std::filesystem::exists(ruta, ec)) return nullptr;
        return imagen::a_foto(imagen::escalar(imagen::leer(ruta), k.lado, k.lado));
      }) {}

// The side is part of the key, so the same face at two sizes is two photos.
std::shared_ptr<tk::Foto> Avatares::img_kuvo(int n, int lado, bool pestanea) { return kuvos_img_({n, lado, pestanea}); }

void Avatares::pintar_perfil() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const BarraSuperior& b = app_.esqueleto()->barra();
  if (!tk::existe(b.av_perfil())) return;
  const perfiles::RegistroPerfil p = app_.perfiles()->perfil();
  // Cleared first, or each repaint would stack new items over the old ones.
  tk::llamar({Obj(b.av_perfil()), "delete", "all"});
  const int s = app::dp(36);
  // `f` may go out of scope after the paint because the cache still holds the photo.
  if (auto f = img_kuvo(p.avatar, s)) {
    tk::llamar({Obj(b.av_perfil()), "create", "image", s / 2, s / 2, "-image", Obj(f->nombre())});
  } else {
    // Wraps any stored colour into the palette, negatives included, since `%` keeps the sign in
    // C++. If there were 8 colours, -1 would give 7 and 9 would give 1.
    const auto n = static_cast<std::size_t>(((p.color % perfiles::N_COLORES) + perfiles::N_COLORES) % perfiles::N_COLORES);
    tk::llamar({Obj(b.av_perfil()), "create", "oval", 2, 2, s - 2, s - 2, "-fill", Obj(perfiles::COLORES[n]), "-outline", ""});
  }
  tk::llamar({Obj(b.lbl_perfil()), "configure", "-text", Obj(p.nombre)});
  tk::llamar({Obj(b.lbl_perfil_sub()), "configure", "-text",
              app_.perfiles()->lista_perfiles().size() > 1 ? "Cambiar perfil" : "Perfiles y tu kuvo"});
}

void Avatares::dibujar_avatar(std::string_view) {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const std::string& av = app_.esqueleto()->barra().av();
  tk::llamar({Obj(av), "delete", "all"});
  // Asks for the configured size rather than the size on screen, so it also works before the
  // window is laid out.
  const int w = tk::llamar({Obj(av), "cget", "-width"}).entero();
  const int h = tk::llamar({Obj(av), "cget", "-height"}).entero();
  if (auto f = img_escudo(app_.tema(), w, h)) {
    // The old photo is released here, after the canvas item that used it was deleted above.
    avatar_img_ = f;
    tk::llamar({Obj(av), "create", "image", w / 2, h / 2, "-image", Obj(f->nombre())});
  } else {
    distintivo(av, app_.tema(), w, h);
  }
}

// Null means either that the theme has no crest or that its file could not be read; the caller
// draws the badge in both cases.
std::shared_ptr<tk::Foto> Avatares::img_escudo(std::string_view tema_id, int w, int h) {
  const auto ruta = temas::escudo(app::recurso("skins").parent_path(), tema_id);
  if (!ruta) return nullptr;
  try {
    return imagen::a_foto(imagen::reducir_para_caber(imagen::leer(*ruta), w, h));
  } catch (const std::exception& e) {
    // A broken file stays broken until someone replaces it: once per file is enough.
    if (escudos_malos_.insert(ruta->string()).second)
      app::log_error(app_.limpiar("Error escudo " + std::string(tema_id) + ": " + e.what()));
    return nullptr;
  }
}

void Avatares::distintivo(const std::string& cv, std::string_view tema_id, int w, int h) {
  const temas::Tema& t = esqueleto::tema_distintivo(tema_id);
  // Returns the first colour with that role, or an empty string when the theme has none.
  const auto rol = [&t](std::string_view r) {
    for (const auto& c : t.c)
      if (c.rol == r) return std::string(c.valor);
    return std::string();
  };
  // The 3 px inset leaves room for the 2 px outline inside the canvas.
  tk::llamar({Obj(cv), "create", "oval", 3, 3, w - 3, h - 3, "-fill", Obj(rol("rojo")), "-outline", Obj(rol("blanco")),
              "-width", 2});
  tk::llamar({Obj(cv), "create", "text", w / 2, h / 2, "-text", Obj(t.siglas), "-fill", Obj(rol("sobre")), "-font",
              Obj(F[std::string(esqueleto::fuente_siglas(t.siglas))])});
}
