// Showing the main window: the splash while it is built, then maximised on the screen where
// it was last closed; afterwards the watch that brings it (and the mask mini-player) back to
// the primary screen when their screen is unplugged, and the hand-off of a later start.
#include "app/ventana/app.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/sesion.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "plataforma/monitores.h"
#include "plataforma/reloj.h"
#include "perfiles/ventana/recordatorios.h"
#include "reproduccion/ventana/superficie.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "imagen/sin_motor.h"
#include "mascaras/temas.h"
#include "tk/tk.h"
#include "ui/estilo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <future>
#include <string>

namespace {

using tk::Obj;

int div_piso(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

std::string posicion(int x, int y) {
  std::string r = "+";
  r += std::to_string(x);
  r += '+';
  r += std::to_string(y);
  return r;
}

// X11 has no "zoomed" window state: maximising is the -zoomed attribute.
void maximizar(bool si) { tk::llamar({"wm", "attributes", ".", "-zoomed", si ? 1 : 0}); }
bool maximizada() { return tk::llamar({"wm", "attributes", ".", "-zoomed"}).booleano(); }

std::string color_defecto(std::string_view rol) {
  for (const auto& c : temas::buscar(temas::DEFECTO)->c)
    if (c.rol == rol) return std::string(c.valor);
  return "#000000";
}

// A label in the family that the text font's face of that weight resolves to: the splash comes
// before the font table is made. The label's own font answers, so no other font is opened.
void etiqueta_splash(const std::string& w, std::string_view texto, const std::string& familia, int tam,
                     const char* peso, const std::string& color, const std::string& fondo) {
  tk::llamar({"label", w, "-text", std::string(texto), "-font", Obj::lista({familia, tam, peso}), "-foreground", color,
              "-background", fondo});
  const std::string real = tk::llamar({"font", "actual", Obj::lista({familia, tam, peso}), "-family"}).str();
  if (real != familia) tk::llamar({w, "configure", "-font", Obj::lista({real, tam, peso})});
}

}  // namespace

void App::_mostrar_splash() {
  splash_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(app::LOGO, ec)) return;
  const std::string bg = color_defecto("bg"), blanco = color_defecto("blanco"), rojo = color_defecto("rojo");
  const std::string top = ".splash";
  try {
    // Without the picture engine, whose module would keep the splash waiting; on this thread
    // when no other can be had.
    auto logo = std::async(std::launch::async | std::launch::deferred, [lado = app::dp(260)] {
      return imagen::escalar_sin_motor(imagen::leer_png_sin_motor(app::LOGO), lado, lado);
    });
    // No keyboard contract: the splash never takes the keyboard.
    tk::llamar({"toplevel", top, "-background", bg});
    tk::llamar({"wm", "overrideredirect", top, 1});
    tk::llamar({"wm", "attributes", top, "-topmost", 1});
    const int w = app::dp(420), h = app::dp(440);
    auto puntero = tk::llamar({"winfo", "pointerxy", top}).elementos();
    app::Punto p{static_cast<double>(puntero.at(0).entero()), static_cast<double>(puntero.at(1).entero())};
    app::Area a = app::area_de_trabajo(top, p);
    auto [x, y] = app::clamp_area(a, div_piso(a.x1 + a.x2 - w, 2), div_piso(a.y1 + a.y2 - h, 2), w, h, 0);
    tk::llamar({"wm", "geometry", top, std::to_string(w) + "x" + std::to_string(h) + posicion(x, y)});
    // The texts' fonts are opened while the logo is read and scaled on a thread of its own.
    const std::string familia = tk::familia_texto();
    etiqueta_splash(top + ".nombre", app::NOMBRE_APP, familia, 24, "bold", blanco, bg);
    etiqueta_splash(top + ".eslogan", app::ESLOGAN, familia, 13, "normal", rojo, bg);
    splash_img_ = imagen::a_foto(logo.get());
    tk::llamar({"label", top + ".logo", "-image", splash_img_->nombre(), "-background", bg, "-borderwidth", 0});
    tk::llamar({"pack", top + ".logo", "-pady", Obj::lista({34, 14})});
    tk::llamar({"pack", top + ".nombre"});
    tk::llamar({"pack", top + ".eslogan"});
    tk::llamar({"frame", top + ".barra", "-height", 4, "-background", rojo});
    tk::llamar({"pack", top + ".barra", "-side", "bottom", "-fill", "x"});
    // The constructor goes on for a while before the event loop runs: draw now.
    tk::actualizar();
    // Its time on screen counts from here, not from before its logo was read and drawn.
    if (tk::llamar({"winfo", "ismapped", top}).booleano()) splash_t0_ = plataforma::segundos_epoca();
    splash_ = top;
  } catch (...) {
    log_exc();
    if (tk::existe(top)) tk::llamar_si_vive({"destroy", top});
    splash_.clear();
  }
}

void App::_fin_splash() {
  // A window opened behind the splash (who is watching, the cat faces) had the keyboard.
  const std::string teclado = tk::llamar_si_vive({"focus"}).value_or(Obj()).str();
  if (!splash_.empty()) {
    try {
      // Without a window manager the splash may hold the focus implicitly (the pointer is
      // over it). Tk 8.6 then keeps a pointer to it after it is destroyed, and the next
      // "focus -force" reads freed memory; an explicit focus first is released cleanly.
      if (tk::llamar({"winfo", "ismapped", splash_}).entero()) tk::llamar({"focus", "-force", splash_});
      tk::llamar({"destroy", splash_});
    } catch (const tk::Error&) {
      // The splash has gone by itself: nothing to take down.
    }
    splash_.clear();
  }
  const auto p = cfg_->get("pantalla_app");
  if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
    app::Punto punto{p[0].get<double>(), p[1].get<double>()};
    if (app::pantalla_existe(punto)) {
      app::Area a = app::area_de_trabajo(".", punto);
      tk::llamar_si_vive({"wm", "geometry", ".", posicion(a.x1 + 40, a.y1 + 30)});
    }
  }
  // Marked maximised before it is mapped, the window appears maximised at once (and a
  // window manager reads the mark from the window itself).
  try {
    maximizar(true);
  } catch (const tk::Error&) {
    // A window manager that refuses the mark: the check 80 ms later maximises it again.
  }
  after(80, [this] { _asegurar_maximizada(); });
  _al_frente(teclado);
  if (!vigila_pantallas_) {
    vigila_pantallas_ = true;
    _seguir_pantallas();
  }
}

void App::_seguir_pantallas() {
  pantallas_job_ = std::make_unique<tk::Temporizador>();
  try {
    auto cambios = std::make_unique<plataforma::CambiosPantallas>();
    if (cambios->activo()) {
      lector_pantallas_ = std::make_unique<tk::Lector>(cambios->descriptor(), [this] { _pantallas_cambiaron(); });
      cambios_pantallas_ = std::move(cambios);
      return;
    }
  } catch (...) {
    log_exc();
  }
  // A server that cannot tell of changes is asked again and again.
  app::log_info("el servidor X no avisa de cambios de pantalla: se miran cada 2 s");
  *pantallas_job_ = after(2000, [this] { _pantallas_cambiaron(); });
}

void App::_pantallas_cambiaron() {
  if (cambios_pantallas_) {
    // Read in any case: word left unread would keep the descriptor readable.
    if (!cambios_pantallas_->atender() || cerrando_) return;
    // A change comes as a burst of events: one look once it has settled.
    pantallas_job_->cancelar();
    *pantallas_job_ = after(300, [this] { _vigilar_pantallas(); });
    return;
  }
  if (cerrando_) return;
  _vigilar_pantallas();
  *pantallas_job_ = after(2000, [this] { _pantallas_cambiaron(); });
}

void App::_asegurar_maximizada() {
  try {
    if (!superficie_->fullscreen() && !maximizada()) maximizar(true);
  } catch (const std::exception&) {
    // The window is closing or unmapped: the next check tries again.
  }
}

void App::_vigilar_pantallas() {
  if (cerrando_) return;
  try {
    if (tk::llamar({"wm", "state", "."}).str() != "iconic" && tk::llamar({"winfo", "ismapped", "."}).entero()) {
      const int x = tk::llamar({"winfo", "rootx", "."}).entero(), y = tk::llamar({"winfo", "rooty", "."}).entero();
      const int w = tk::llamar({"winfo", "width", "."}).entero(), h = tk::llamar({"winfo", "height", "."}).entero();
      app::Punto centro{static_cast<double>(x + div_piso(w, 2)), static_cast<double>(y + div_piso(h, 2))};
      if (!app::pantalla_existe(centro)) _rescatar_a_principal();
    }
    if (auto* m = superficie_->mascara(); m && tk::existe(m->top()) && tk::llamar({"winfo", "ismapped", m->top()}).entero()) {
      const int w = tk::llamar({"winfo", "width", m->top()}).entero();
      const int h = tk::llamar({"winfo", "height", m->top()}).entero();
      app::Punto centro{static_cast<double>(m->x() + div_piso(w, 2)), static_cast<double>(m->y() + div_piso(h, 2))};
      if (!app::pantalla_existe(centro)) {
        app::Area a = app::area_de_trabajo(".", app::Punto{1, 1});
        app::log_info("la pantalla de la máscara se desconectó: pasa a la principal");
        m->mover_a(a.x2 - w - 24, a.y2 - h - 24);
      }
    }
  } catch (const std::exception& e) {
    app::log_error(limpiar(std::string("_vigilar_pantallas: ") + e.what()));
  } catch (...) {
    app::log_error("_vigilar_pantallas: error desconocido");
  }
}

void App::_rescatar_a_principal() {
  app::log_info("la pantalla de la app se desconectó: pasa a la principal");
  app::Area a = app::area_de_trabajo(".", app::Punto{1, 1});
  const int px = a.x1 + 40, py = a.y1 + 30;
  auto mover = [&] { tk::llamar({"wm", "geometry", ".", posicion(px, py)}); };
  if (superficie_->fullscreen() && superficie_->fs_a_medida()) {
    mover();
    tk::actualizar(true);
    if (auto g = app::geometria_monitor_actual("."))
      tk::llamar({"wm", "geometry", ".", std::to_string(g->ancho) + "x" + std::to_string(g->alto) + posicion(g->x, g->y)});
  } else if (superficie_->fullscreen()) {
    tk::llamar({"wm", "attributes", ".", "-fullscreen", 0});
    mover();
    tk::actualizar(true);
    tk::llamar({"wm", "attributes", ".", "-fullscreen", 1});
  } else {
    tk::llamar({"wm", "state", ".", "normal"});
    maximizar(false);
    mover();
    tk::actualizar(true);
    maximizar(true);
  }
  cfg_->set("pantalla_app", nlohmann::ordered_json::array({px, py}));
  after(100, [this] { superficie_->reenganchar_vlc(); });
  after(300, [this] { superficie_->aplicar_aspecto(); });
}

// A later start handed over its request: the window comes forward (unless the mask
// mini-player stands in for it), and a reminder key opens its match in the guide, or waits
// for the sign-in.
void App::instancia_pedido(const std::string& abrir) {
  try {
    _al_frente(tk::llamar({"focus"}).str());
  } catch (const std::exception&) {
    // The window cannot come forward now (closing, or the mask stands in): the request is still served.
  }
  if (abrir.empty()) return;
  if (sesion_->conectado()) recordatorios_->abrir_evento_guia(abrir);
  else sesion_->abrir_al_entrar(abrir);
}

// The window comes forward with the keyboard; a modal box already open (an update notice that
// beat the splash, say) stays above it and keeps the keyboard.
void App::_al_frente(const std::string& teclado) {
  // While the mask mini-player is open the window stays away.
  const std::string st = tk::llamar({"wm", "state", "."}).str();
  if (st == "iconic" || (st == "withdrawn" && !superficie_->mascara())) tk::llamar({"wm", "deiconify", "."});
  tk::llamar({"raise", "."});
  const auto modal = tk::llamar({"grab", "current"}).elementos();
  // Without a modal box the keyboard goes back to the window's last field, not to the bare
  // toplevel.
  const Obj dueno = modal.empty() ? tk::llamar({"focus", "-lastfor", "."}) : Obj(modal.front());
  if (!modal.empty()) tk::llamar({"raise", dueno});
  tk::llamar({"focus", "-force", dueno});
  if (modal.empty() && emergentes_->retomar_teclado(teclado)) return;
  // A field given the keyboard while the window was still withdrawn (the sign-in page shown
  // under the splash) only waited for the window to map, and the force above dropped that.
  if (modal.empty() && esqueleto_ && esqueleto_->construido()) esqueleto_->conexion().foco_inicial();
}
