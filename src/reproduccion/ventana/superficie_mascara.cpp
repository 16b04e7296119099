// The video surface's side of the mask mini-player: entering and leaving mask mode, its
// actions, the size setting, the channel logo for its label and the watcher.
#include "reproduccion/ventana/superficie.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/imagenes.h"
#include "catalogo/item.h"
#include "imagen/imagen.h"
#include "mascaras/mascara.h"
#include "mascaras/temas.h"
#include "mascaras/mini_mascara.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "plataforma/monitores.h"
#include "reproduccion/apertura.h"
#include "reproduccion/teclas.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_x.h"
#include "red/http.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

using tk::Obj;

namespace {

// Bodies of a logo stop here.
constexpr std::uint64_t TOPE_LOGO = 3'000'000;

// A stored corner: a list of exactly two numbers.
std::optional<std::array<double, 2>> pos_guardada(const nlohmann::ordered_json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
  return std::array<double, 2>{v[0].get<double>(), v[1].get<double>()};
}

// The main window and every window inside it on screen now, with their X windows.
std::vector<std::pair<std::string, unsigned long>> ventanas_a_la_vista() {
  auto id = [](const std::string& w) { return std::stoul(tk::llamar({"winfo", "id", Obj(w)}).str(), nullptr, 0); };
  std::vector<std::pair<std::string, unsigned long>> r{{".", id(".")}};
  for (std::size_t i = 0; i < r.size(); ++i)
    for (const auto& h : tk::llamar({"winfo", "children", Obj(r[i].first)}).elementos()) {
      const std::string w = h.str();
      // Other top-level windows go their own way.
      if (tk::llamar({"winfo", "toplevel", Obj(w)}).str() == "." && tk::mapeado(w)) r.push_back({w, id(w)});
    }
  return r;
}

}  // namespace

std::string Superficie::_mascara_tema() const {
  // A theme held back while something plays is not on screen yet: the mask wears the one that is.
  if (app_.tema_pendiente()) return app_.tema();
  const auto v = app_.cfg()->get("tema", "");
  if (v.is_string() && !v.get_ref<const std::string&>().empty()) return v.get<std::string>();
  return std::string(temas::DEFECTO);
}

void Superficie::toggle_mascara() {
  if (mascara_) _mascara_salir();
  else _mascara_entrar();
}

void Superficie::_mascara_entrar() {
  if (mascara_) return;
  auto& r = *app_.reproductor();
  const std::string tema = _mascara_tema();
  const std::filesystem::path carpeta = app::recurso("assets/mascaras");
  if (!mascara::tiene_mascara(tema, carpeta)) {
    app_.estado("Este skin todavía no tiene mini reproductor con máscara.");
    return;
  }
  if (!r.jugador() || !r.actual()) {
    app_.estado("Elige un canal y luego abre el mini reproductor (" + teclas::nombre(teclas::Que::mascara) + ").");
    return;
  }
  if (app_.pip()) app_.pip()->pip_cerrar();
  if (fullscreen_) toggle_fullscreen(false);

  const double tam = mascara::tam_normal(app_.cfg()->get("mascara_tam", 0.75).is_number()
                                             ? app_.cfg()->get("mascara_tam", 0.75).get<double>()
                                             : 0.75);
  const int dpi = plataforma::dpi_pantalla();
  const double k = dpi / 96.0 * tam;
  std::optional<plataforma::Rect> ventana;
  try {
    tk::actualizar(true);
    ventana = plataforma::Rect{tk::llamar({"winfo", "rootx", "."}).entero(), tk::llamar({"winfo", "rooty", "."}).entero(),
                               tk::llamar({"winfo", "width", "."}).entero(), tk::llamar({"winfo", "height", "."}).entero()};
  } catch (const tk::Error&) {
    // The window is not mapped yet: the mask opens at its saved place.
  }
  const auto pos = mascara::posicion_inicial(plataforma::monitores(), ventana, pos_guardada(app_.cfg()->get("mascara_pos")),
                                             {static_cast<int>(820 * k), static_cast<int>(760 * k)});

  mascara::Acciones acc;
  acc[mascara::AccionMascara::play] = [this](double) { app_.reproductor()->play_pausa(); };
  acc[mascara::AccionMascara::ant] = [this](double) { app_.reproductor()->siguiente(-1); };
  acc[mascara::AccionMascara::sig] = [this](double) { app_.reproductor()->siguiente(1); };
  acc[mascara::AccionMascara::vol_mas] = [this](double) { cambiar_vol(5); };
  acc[mascara::AccionMascara::vol_menos] = [this](double) { cambiar_vol(-5); };
  acc[mascara::AccionMascara::vol_rueda] = [this](double s) { cambiar_vol(static_cast<int>(5 * s)); };
  acc[mascara::AccionMascara::mute] = [this](double) { toggle_mute(); };
  // Leaving destroys the mask whose handler is running: it waits for the handler to end, on a
  // timer, which the mask's own flushes of idle work never run.
  acc[mascara::AccionMascara::volver] = [this](double) { dueno_->despues(0, [this] { _mascara_salir(); }); };
  acc[mascara::AccionMascara::cerrar] = [this](double) { dueno_->despues(0, [this] { _mascara_salir(true); }); };
  acc[mascara::AccionMascara::doble] = [this](double) { dueno_->despues(0, [this] { _mascara_salir(false, true); }); };
  acc[mascara::AccionMascara::tam] = [this](double t) { _mascara_tam(t); };

  mascara::OpcionesMascara o;
  o.tema = tema;
  o.carpeta = carpeta;
  o.acciones = std::move(acc);
  // The live band sits in the hole: it follows the mask.
  o.al_mover = [this] {
    if (app_.senal()) app_.senal()->banda_reubicar();
  };
  o.titulo = Reproductor::nombre_ver(*r.actual());
  o.tam = tam;
  o.pos = pos;
  o.dpi = dpi;
  std::string familia;
  try {
    if (auto f = ui::cargar_fuente_tema(tema)) familia = *f;
    else if (const auto* e = ui::escena(tema)) familia = std::string(e->fuente);
  } catch (const std::exception&) {
    // A theme font that does not load: the mask uses the default one.
  }
  o.familia = familia;
  try {
    mascara_ = std::make_unique<mascara::Mascara>(std::move(o));
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("mascara: ") + e.what()));
    mascara_.reset();
    app_.estado("No se pudo abrir el mini reproductor.");
    return;
  }
  mascara_titulo_ = Reproductor::nombre_ver(*r.actual());
  _mascara_logo(r.actual(), mascara_titulo_);
  if (!r.vlc_ocupado()) {
    try {
      mascara_->poner_pausa(!apertura::jugando(apertura::estado_de(r.jugador()->estado())));
    } catch (const std::exception&) {
      // The mask went meanwhile: nothing to mark.
    }
  }
  tk::actualizar(true);
  // What the main window shows, for its content to come back with it.
  maximizada_ = tk::llamar({"wm", "attributes", ".", "-zoomed"}).booleano();
  marco_antes_ = _marco_en_ventana();
  vistas_antes_ = ventanas_a_la_vista();
  mascara_->prestar_video(_video());
  _ajustar_retenida();
  tk::llamar({"wm", "withdraw", "."});
  tk::llamar_si_vive({"focus", "-force", Obj(mascara_->top())});
  app_.senal()->banda_reubicar();
  mascara_job_ = dueno_->despues(150, [this] { _mascara_vigia(); });
}

void Superficie::_mascara_salir(bool detener, bool completa) {
  if (!mascara_) return;
  mascara_job_.cancelar();
  try {
    const auto [x, y] = mascara_->posicion();
    app_.cfg()->set("mascara_pos", nlohmann::ordered_json::array({x, y}));
    app_.cfg()->set("mascara_tam", mascara_->tam());
    app_.guardar_config();
  } catch (const std::exception&) {
    // The mask's place is not saved; the settings keep the last one.
  }
  // What the hole shows stands over the frame's place in the main window from its first
  // moment on screen, until the player has laid its picture out there again.
  _puente_poner();
  auto m = std::move(mascara_);
  try {
    mapa_del_cierre_ = true;
    // The toolkit took the window's content off the screen with the window, and puts it back
    // one level at a time once the window is shown again: shown first, the window would come
    // up empty and the picture's place in the window's grey. What it showed and still lays
    // out is put back at once.
    std::vector<unsigned long> contenido;
    for (const auto& [w, id] : std::exchange(vistas_antes_, {}))
      if (w == "." || (tk::existe(w) && !tk::llamar({"winfo", "manager", Obj(w)}).str().empty())) contenido.push_back(id);
    plataforma::mapear_x(contenido);
    // A window manager forgets a withdrawn window's maximised state: told again before the
    // window is shown, it shows it maximised at once rather than at its other size first.
    if (maximizada_) tk::llamar({"wm", "attributes", ".", "-zoomed", 1});
    // The window comes back over the mask: left on top, the mask would lie over the window
    // until it is destroyed; taken away first, the desktop would show until a window manager
    // has shown the window.
    m->bajar();
    cerrandose_ = m.get();
    tk::llamar({"wm", "deiconify", "."});
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("mascara salir: ") + e.what()));
  }
  cerrandose_ = nullptr;
  try {
    tk::actualizar(true);
    m->devolver_video();
    _ajustar_retenida();
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("mascara salir: ") + e.what()));
  }
  m->cerrar();
  m.reset();
  try {
    tk::llamar({"raise", "."});
    tk::llamar({"focus", "-force", "."});
  } catch (const tk::Error&) {
    // A window manager that refuses: the window is shown all the same.
  }
  dueno_->despues(80, [this] { reenganchar_vlc(); });
  dueno_->despues(200, [this] { aplicar_aspecto(); });
  app_.senal()->banda_reubicar();
  _puente_vigilar();
  if (detener) app_.reproductor()->detener("Mini reproductor cerrado.");
  else if (completa) dueno_->despues(120, [this] { toggle_fullscreen(true); });
  else app_.aplicar_tema_pendiente();
}

void Superficie::_mascara_tam(double tam) {
  _ajustar_retenida();
  app_.cfg()->set("mascara_tam", tam);
  app_.guardar_config();
}

void Superficie::_mascara_logo(const std::shared_ptr<const ItemCatalogo>& it, const std::string& titulo) {
  const std::string url = it ? std::string(it->icono()) : std::string();
  if (url.rfind("http", 0) != 0) return;
  const std::filesystem::path copia = app_.imagenes() ? app_.imagenes()->disco_ruta(url) : std::filesystem::path();
  const std::string agente = app_.ua_ok().get();
  app_.ejecutar(
      [url, copia, agente]() -> std::optional<imagen::Imagen> {
        std::string bytes;
        if (!copia.empty()) {
          std::ifstream f(copia, std::ios::binary);
          if (f) bytes.assign(std::istreambuf_iterator<char>(f), {});
        }
        if (bytes.empty()) {
          red::Cliente c;
          if (!agente.empty()) c.poner_agente(agente);
          red::Opciones op;
          op.plazo = std::chrono::seconds(6);
          op.tope = TOPE_LOGO;
          const auto res = c.get(url, {}, op);
          if (res.estado != 200 || res.cuerpo.size() >= TOPE_LOGO) return std::nullopt;
          bytes = res.cuerpo;
        }
        if (bytes.empty()) return std::nullopt;
        const auto im = imagen::decodificar(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        return imagen::reducir_para_caber(im, 256, 256);
      },
      [this, titulo](std::optional<imagen::Imagen> logo) {
        if (logo && mascara_ && mascara_titulo_ == titulo) mascara_->poner_titulo(titulo, std::move(*logo));
      },
      [](const std::string&) {}, true);
}

void Superficie::_mascara_vigia() {
  if (!mascara_) return;
  try {
    const std::string st = tk::llamar({"wm", "state", "."}).str();
    if (st != "iconic" && st != "withdrawn") {
      _mascara_salir();
      return;
    }
    mascara_->seguir_estado();
    if (!mascara_->minimizada()) {
      mascara_->ajustar_video();
      _ajustar_retenida();
      auto& r = *app_.reproductor();
      const std::string t = r.actual() ? Reproductor::nombre_ver(*r.actual()) : std::string();
      if (t != mascara_titulo_) {
        mascara_titulo_ = t;
        mascara_->poner_titulo(t);
        _mascara_logo(r.actual(), t);
      }
    }
  } catch (const std::exception& e) {
    app::log_error(app_.limpiar(std::string("mascara vigia: ") + e.what()));
  }
  mascara_job_ = dueno_->despues(150, [this] { _mascara_vigia(); });
}
