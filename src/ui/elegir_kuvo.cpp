/*
 * Shows a window with a grid of faces from which the current profile's avatar is chosen.
 * elegir_kuvo builds the window from scratch each time, and dueno_ holds the bindings and timers
 * of that one window. It ends in elegir, which stores the face, or in cerrar, which stores only
 * that the question was dealt with; both save the configuration and then call _quitar.
 */
#include "ui/elegir_kuvo.h"

#include "app/ventana/app.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "perfiles/ventana/perfiles.h"
#include "ui/emergentes.h"
#include "perfiles/perfiles.h"
#include "tk/tk.h"
#include "ui/avatares.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/rejilla.h"
#include "ui/tip.h"

#include <utility>
#include <vector>

using app::C;
using app::F;
using tk::Obj;

namespace {

// Canvas side and picture side. The centred face starts (108 - 92) / 2 = 8 pixels in, while the
// ring, 4 wide on an oval inset by 2, covers pixels 0 to 4, so the two do not touch.
constexpr int LADO = 108;
constexpr int CARA = 92;

}  // namespace

ElegirKuvo::ElegirKuvo(App& app) : app_(app) {}

ElegirKuvo::~ElegirKuvo() = default;

// The path alone is not enough, because the window can be destroyed without passing through
// _quitar.
bool ElegirKuvo::abierto() const { return !ventana_.empty() && tk::existe(ventana_); }

// The bindings and timers go before the widgets, so that none of them fires on a window being torn
// down. Calling it with nothing open is harmless.
void ElegirKuvo::_quitar() {
  dueno_.reset();
  if (abierto()) tk::llamar({"destroy", Obj(ventana_)});
  ventana_.clear();
}

void ElegirKuvo::alternar() {
  if (abierto()) _quitar();
  else elegir_kuvo(false);
}

// Any window already open is replaced. primera changes only the wording of the bottom button.
void ElegirKuvo::elegir_kuvo(bool primera) {
  _quitar();
  ventana_ = tk::nombre_nuevo(".kuvos");
  dueno_ = std::make_unique<tk::Dueno>();
  tk::Dueno& d = *dueno_;
  tk::llamar({"toplevel", Obj(ventana_), "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground",
              C["line"], "-highlightcolor", C["line"]});
  // Kept off the screen until it is placed: no flash at the screen's corner.
  tk::llamar({"wm", "withdraw", Obj(ventana_)});
  tk::llamar({"wm", "overrideredirect", Obj(ventana_), 1});
  tk::llamar({"wm", "transient", Obj(ventana_), "."});
  tk::llamar({"wm", "attributes", Obj(ventana_), "-topmost", 1});
  const perfiles::RegistroPerfil p = app_.perfiles()->perfil();

  const std::string cab = ventana_ + ".cab";
  tk::llamar({"frame", Obj(cab), "-height", app::dp(40), "-background", C["bg3"]});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  // Without this the header would shrink to fit its label and lose the height set above.
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  const std::string titulo = cab + ".t";
  tk::llamar({"label", Obj(titulo), "-text", "ELIGE TU KUVO", "-font", F["bold"], "-foreground", C["blanco"],
              "-background", C["bg3"]});
  tk::llamar({"pack", Obj(titulo), "-side", "left", "-padx", 15});
  auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]),
                                      "-background", Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
  d.enlazar(equis->ruta(), "<Button-1>", [this](const tk::Evento&) { cerrar(); });

  const std::string txt = ventana_ + ".txt";
  tk::llamar({"label", Obj(txt), "-text",
              Obj("Para el perfil " + p.nombre +
                  ". Lo verás arriba, junto a tu cuenta, y al elegir quién está viendo."),
              "-font", F["small"], "-foreground", C["t2"], "-background", C["bg2"], "-wraplength", app::dp(620),
              "-justify", "center"});
  tk::llamar({"pack", Obj(txt), "-padx", 24, "-pady", Obj::lista({16, 8})});

  const std::string grid = ventana_ + ".caras";
  tk::llamar({"frame", Obj(grid), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(grid), "-padx", 24, "-pady", Obj::lista({4, 8})});
  std::vector<ui::Casilla> caras;
  for (int k = 0; k < perfiles::AVATARES; ++k) {
    const bool elegida = k == p.avatar;
    const std::string cv = grid + ".c" + std::to_string(k);
    tk::llamar({"canvas", Obj(cv), "-width", LADO, "-height", LADO, "-background", C["bg2"], "-highlightthickness", 0,
                "-cursor", "hand2"});
    // Five faces to a row: k = 7 goes to row 1, column 2. The Casilla below must carry the same
    // place, since the arrow keys work from it.
    tk::llamar({"grid", Obj(cv), "-row", k / 5, "-column", k % 5, "-padx", 8, "-pady", 8});
    // The resting look, used at creation and again when the pointer leaves: a red ring on the face
    // worn now and none on the rest. It captures by value because the Leave handler keeps it after
    // the loop.
    const auto aro = [cv, elegida] {
      tk::llamar({Obj(cv), "itemconfigure", "aro", "-outline", elegida ? C["rojo"] : "", "-width", elegida ? 4 : 0});
    };
    tk::llamar({Obj(cv), "create", "oval", 2, 2, LADO - 2, LADO - 2, "-tags", "aro"});
    aro();
    // Without a picture the canvas stays empty but can still be chosen.
    if (auto f = app_.esqueleto()->avatares().img_kuvo(k, CARA))
      tk::llamar({Obj(cv), "create", "image", LADO / 2, LADO / 2, "-image", Obj(f->nombre()), "-tags", "cara"});
    d.enlazar(cv, "<Enter>", [this, cv, k](const tk::Evento&) {
      tk::llamar({Obj(cv), "itemconfigure", "aro", "-outline", C["blanco"], "-width", 4});
      _pestaneo(cv, k);
    });
    d.enlazar(cv, "<Leave>", [aro](const tk::Evento&) { aro(); });
    d.enlazar(cv, "<Button-1>", [this, k](const tk::Evento&) { elegir(k); });
    // Tab reaches each face, Return or Space chooses it.
    ui::hacer_accesible(cv, [this, k] { elegir(k); });
    caras.push_back({cv, k / 5, k % 5});
  }
  // The face worn now has the keyboard first: its ring shows, and Return keeps it.
  const int actual = p.avatar >= 0 && p.avatar < perfiles::AVATARES ? p.avatar : 0;
  ui::flechas_de_rejilla(d, std::move(caras), static_cast<std::size_t>(actual));

  const std::string pie = ventana_ + ".pie";
  tk::llamar({"frame", Obj(pie), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(pie), "-pady", Obj::lista({6, 18})});
  ui::Btn::Opciones o;
  o.command = [this] { cerrar(); };
  o.fg = C["blanco"];
  o.bg = C["bg3"];
  o.hover = C["line"];
  o.font = F["bold"];
  o.padx = 18;
  auto b = ui::Btn::crear(pie, primera ? "Ahora no" : "Cancelar", std::move(o));
  tk::llamar({"pack", Obj(b->ruta())});
  ui::hacer_accesible(b->ruta());

  // Pending layout has to run first, or the requested size read below would not yet reflect the
  // content.
  tk::actualizar(true);
  const int w = tk::llamar({"winfo", "reqwidth", Obj(ventana_)}).entero();
  const int h = tk::llamar({"winfo", "reqheight", Obj(ventana_)}).entero();
  app_.emergentes()->centrar_en_app(ventana_, w, h);
  tk::llamar({"wm", "deiconify", Obj(ventana_)});
  const std::string v = ventana_;
  app_.emergentes()->contrato_teclado(
      v, {.cancelar = [this] { cerrar(); }, .primero = grid + ".c" + std::to_string(actual)});
  tk::llamar({"raise", Obj(v)});
}

// Swaps in the alternative picture of face n and puts the usual one back after 160 ms. The pointer
// leaving does not matter, as Leave resets only the ring. Without an alternative picture nothing
// happens.
void ElegirKuvo::_pestaneo(const std::string& cv, int n) {
  auto& av = app_.esqueleto()->avatares();
  auto p = av.img_kuvo(n, CARA, true);
  if (!p) return;
  tk::llamar({Obj(cv), "itemconfigure", "cara", "-image", Obj(p->nombre())});
  dueno_->despues(160, [this, cv, n] {
    if (!tk::existe(cv)) return;
    if (auto f = app_.esqueleto()->avatares().img_kuvo(n, CARA)) tk::llamar({Obj(cv), "itemconfigure", "cara", "-image", Obj(f->nombre())});
  });
}

// Dismissing also sets "avatar_elegido", so that key does not prove a face was picked.
void ElegirKuvo::cerrar() {
  app_.cfg()->set("avatar_elegido", true);
  app_.guardar_config();
  _quitar();
}

// The new list is stored and saved before eleccion_guardada is announced, so listeners that read
// the configuration find the new face there. The profile chip is then repainted and the window
// closed.
void ElegirKuvo::elegir(int n) {
  app::sonido();
  auto lista = perfiles::fijar_avatar(app_.perfiles()->lista_perfiles(), app_.perfiles()->perfil_id(), n);
  app_.cfg()->set("perfiles", perfiles::a_json(lista));
  app_.cfg()->set("avatar_elegido", true);
  app_.guardar_config();
  app_.eventos().eleccion_guardada.avisar();
  app_.esqueleto()->avatares().pintar_perfil();
  _quitar();
  app_.estado("¡Listo! Ese es tu kuvo.");
}
