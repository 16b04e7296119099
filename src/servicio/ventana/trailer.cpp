#include "servicio/ventana/trailer.h"

#include "app/carpetas.h"
#include "app/ventana/app.h"
#include "catalogo/seccion.h"
#include "perfiles/ventana/recordatorios.h"
#include "plataforma/carpetas.h"
#include "plataforma/ventanas_x.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/vlc.h"
#include "servicio/servicio.h"
#include "servicio/trailer.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"

#include <algorithm>

namespace {

const std::string SIN_NAVEGADOR = "Para ver tráilers dentro de la app hace falta Chromium.";
const std::string NO_SE_ABRIO = "No se pudo abrir el tráiler: el navegador se cerró antes de mostrarlo.";
const std::string LUGAR = "tráiler";
const std::string SIN_CONEXION = "No se pudo buscar el tráiler ahora. Revisa tu conexión.";

std::string no_encontrado(const std::string& titulo) {
  return "No encontramos un tráiler oficial de «" + titulo + "» que se pueda ver dentro de la app.";
}

}  // namespace

Trailer::Trailer(App& app) : app_(app) {
  app.eventos().programa_cerrando.escuchar([this] { al_cerrar_programa(); });
}

Trailer::~Trailer() = default;

void Trailer::trailer_ver(const std::string& vid, const std::string& titulo, const std::string& anio,
                           const std::string& tipo) {
  trailer_anio_ = anio;
  trailer_tipo_ = tipo;
  titulo_ = titulo;
  curso_ = std::make_unique<trailer::Curso>(vid);
  ++pulsacion_;
  const auto a = curso_->empezar();
  if (a.paso == trailer::Curso::Paso::abrir) {
    if (!_trailer_abrir(a.id, titulo_)) {
      _trailer_sin(SIN_NAVEGADOR);
      _fin_curso();
    }
  } else {
    _buscar(pulsacion_);
  }
}

void Trailer::_buscar(int n) {
  app_.estado_de(LUGAR_FICHA, "Buscando el tráiler oficial de " + titulo_ + "…");
  const std::string t = titulo_, a = trailer_anio_, tipo = trailer_tipo_, url = trailer::URL_TRAILER();
  app_.ejecutar(
      [t, a, tipo, url]() -> std::optional<std::string> {
        if (servicio::sin_back_end(url)) throw trailer::ErrorBusqueda("Sin back end.");
        return trailer::buscar(t, a, tipo, url);
      },
      [this, n](std::optional<std::string> id) {
        if (n != pulsacion_ || !curso_) return;
        const auto paso = curso_->tras_busqueda(id);
        if (paso.paso == trailer::Curso::Paso::abrir) {
          if (_trailer_abrir(paso.id, titulo_)) return;
          _trailer_sin(SIN_NAVEGADOR);
        } else {
          _trailer_sin(no_encontrado(titulo_));
        }
        _fin_curso();
      },
      [this, n](const std::string&) {
        if (n != pulsacion_) return;
        _trailer_sin(SIN_CONEXION);
        _fin_curso();
      },
      true, app::Vigia(vida_));
}

bool Trailer::_trailer_abrir(const std::string& vid, const std::string& titulo) {
  if (!trailer_)
    trailer_ = std::make_unique<trailer::Reproductor>(plataforma::carpeta_local() / "trailer",
                                                      trailer::navegador_del_sistema());
  tk::actualizar(true);
  trailer::Rect r;
  const std::string c = app_.esqueleto()->arbol().contenido();
  r.x = tk::llamar({"winfo", "rootx", c}).entero();
  r.y = tk::llamar({"winfo", "rooty", c}).entero();
  r.w = std::max(640, static_cast<int>(tk::llamar({"winfo", "width", c}).entero()));
  r.h = std::max(360, static_cast<int>(tk::llamar({"winfo", "height", c}).entero()));
  const int n = pulsacion_;
  std::weak_ptr<int> vida = vida_;
  auto cola = app_.q().debil();
  auto al_cerrar = [this, n, vid, vida, cola](const std::string& motivo) {
    cola.poner([this, n, vid, vida, motivo] {
      if (vida.lock()) _terminado(n, vid, motivo);
    });
  };
  // The trailer window takes the keyboard from here; it comes back when the window goes.
  const std::string antes = tk::llamar({"focus"}).str();
  if (!trailer_->abrir(vid, titulo, r, al_cerrar)) return false;
  if (mostrado_ == 0 && !antes.empty()) volver_ = antes;
  mostrado_ = n;
  _pausar();
  // Its hint holds while the window is there.
  app_.estado_de(LUGAR, "Tráiler: " + titulo + " · Esc o × para cerrar");
  return true;
}

void Trailer::_terminado(int n, const std::string& vid, const std::string& motivo) {
  if (n != mostrado_) return;
  mostrado_ = 0;
  app_.lugar_dejado(LUGAR);
  _devolver_teclado();
  if (motivo == trailer::SIN_VENTANA) _trailer_sin(NO_SE_ABRIO);
  if (motivo.starts_with("error:") && n == pulsacion_ && curso_) {
    curso_->tras_error(vid);
    _buscar(n);
    return;
  }
  _fin_curso();
}

// The keyboard the trailer window took, left to no window when it went, goes back to the
// widget that had it, or to the main window; one another window holds now stays there.
void Trailer::_devolver_teclado() {
  std::string w = std::move(volver_);
  volver_.clear();
  if (plataforma::foco_x() > 1) return;
  if (w.empty() || !tk::existe(w) || !tk::llamar({"winfo", "viewable", w}).booleano()) w = ".";
  tk::llamar_si_vive({"focus", "-force", w});
}

// A course ends without a trailer on screen: the film it paused plays again. While a trailer
// of an earlier press still shows, the film waits for that one.
void Trailer::_fin_curso() {
  if (mostrado_ == 0) _reanudar();
}

void Trailer::_pausar() {
  auto& rp = *app_.reproductor();
  if (!rp.actual() || (rp.actual()->tipo() != TipoItem::pelicula && rp.actual()->tipo() != TipoItem::episodio) || !rp.jugador() || rp.vlc_ocupado()) return;
  using E = apertura::Estado;
  const auto st = apertura::estado_de(rp.jugador()->estado());
  if (st != E::reproduciendo && st != E::cargando && st != E::abriendo) return;
  rp.play_pausa();
  pausado_ = rp.actual();
}

void Trailer::_reanudar() {
  auto p = std::move(pausado_);
  pausado_.reset();
  auto& rp = *app_.reproductor();
  if (!p || rp.actual() != p || !rp.jugador() || rp.vlc_ocupado()) return;
  if (apertura::estado_de(rp.jugador()->estado()) == apertura::Estado::pausado) rp.play_pausa();
}

void Trailer::_trailer_sin(const std::string& texto) {
  // Said of the card the button is on: it goes when the card closes.
  app_.estado_de(LUGAR_FICHA, texto);
  const std::string v = app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().video() : "";
  bool visible = false;
  // The picture went with a rebuild: it counts as hidden.
  if (auto r = v.empty() ? std::nullopt : tk::llamar_si_vive({"winfo", "ismapped", v})) visible = r->entero() != 0;
  // Without the video on screen a toast carries it, so that the click is seen to answer.
  if (visible)
    app_.senal()->banda("Tráiler", texto, 6);
  else if (app_.recordatorios())
    app_.recordatorios()->avisar("Tráiler", texto, "Entendido", 8, "🎬 TRÁILER");
}

void Trailer::al_cerrar_programa() {
  if (trailer_) trailer_->soltar();
}
