#include "catalogo/ventana/sesion.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/tipo_item.h"
#include "app/ventana/app.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/dibujo.h"
#include "deportes/ventana/pagina_guia.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "ui/emergentes.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/reproductor.h"
#include "catalogo/seccion.h"
#include "imagen/foto.h"
#include "imagen/imagen.h"
#include "plataforma/reloj.h"
#include "servicio/servicio.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/elegir_kuvo.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"
#include "ui/btn.h"
#include "catalogo/columna.h"
#include "catalogo/ventana/navegacion.h"
#include "ui/estilo.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <optional>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

double reloj() { return plataforma::segundos_epoca(); }

// The PC's local time, until the window hands over the program's clock.
sesion::Civil hora_local(double ts) {
  using namespace std::chrono;
  // Microseconds of int64 reach about 2.9e5 years: refuse well before.
  if (!std::isfinite(ts) || std::fabs(ts) > 1e12) throw std::out_of_range("instante");
  const std::time_t t = static_cast<std::time_t>(std::floor(ts));
  std::tm tm{};
  if (!localtime_r(&t, &tm)) throw std::out_of_range("instante");
  return sesion::Civil(duration_cast<microseconds>(duration<double>(ts)) + seconds(tm.tm_gmtoff));
}



// The sign-in waits this long for the back end's server lookup, then goes on without it.
constexpr std::chrono::milliseconds BUSQUEDA_PLAZO{1000};

// A PC that slept, or a program left in the background, longer than this catches up.
constexpr double AUSENCIA_S = 600;

}  // namespace

Sesion::Sesion(App& app)
    : de_ts_(hora_local),
      buscar_servidor_(sesion::buscar_con_plazo(
          [](std::string_view u, std::string_view d) { return servicio::servidor(u, d); },
          [&app](std::function<void()> tarea) { app.ejecutar(std::move(tarea), [] {}, [](const std::string&) {}, true); },
          BUSQUEDA_PLAZO)),
      app_(app),
      dueno_(std::make_unique<tk::Dueno>()),
      cli_(std::make_shared<const xtream::Cliente>(*app.cliente_http(), app.ua_ok())) {
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil& c) {
    if (c.parental_cambia) recargar();
  });
}

Sesion::~Sesion() = default;

double Sesion::_ahora() const { return reloj(); }

// ---------------------------------------------------------------------------------------------
// The Xtream server

xtream::Cuenta Sesion::cuenta() const {
  std::lock_guard lock(mtx_);
  if (abierta_) return *abierta_;
  return {};
}

app::Json Sesion::api(const red::Parametros& extra) const { return cli_->api(cuenta(), extra); }

// ---------------------------------------------------------------------------------------------
// Sign-in

sesion::Campos Sesion::_leer_campos() const {
  const PaginaConexion* p = app_.pagina_conexion();
  return sesion::leer_campos(app::SERVIDOR, p ? p->usuario() : std::string(), p ? p->clave() : std::string());
}

void Sesion::_mensaje(std::string_view texto, std::string_view color) {
  if (const PaginaConexion* p = app_.pagina_conexion()) p->mensaje(texto, color);
}

void Sesion::_boton(std::string_view texto) {
  if (const PaginaConexion* p = app_.pagina_conexion()) p->texto_boton(texto);
}

void Sesion::conectar() {
  sesion::Campos c;
  try {
    c = _leer_campos();
  } catch (const sesion::CamposIncompletos& e) {
    _mensaje(e.what(), "error");
    app_.navegacion()->ir(Seccion::conexion);
    return;
  }
  if (const PaginaConexion* p = app_.pagina_conexion()) {
    p->poner_usuario(c.user);
    p->poner_clave(c.pwd);
  }
  app_.eventos().entrando.avisar();
  const int sid = ++id_sesion_;
  poner_credenciales(c.user, c.pwd);
  _boton("Conectando…");
  _mensaje("", "t2");
  app_.esqueleto()->mostrar_cargando("Conectando con el servidor…");

  // The worker tells the window when the live lists must be downloaded.
  sesion::Aviso aviso = [d = app_.q().debil(), vida = app::Vigia(vida_), this, sid](std::string_view t) {
    d.poner([vida, this, sid, t = std::string(t)] {
      if (vida.vivo() && sid == id_sesion_) app_.esqueleto()->mostrar_cargando(t);
    });
  };
  // The live section is processed on the same worker, away from the UI thread.
  app_.ejecutar(
      [cli = cli_, c, buscar = buscar_servidor_, dir = app::CACHE_DIR, aviso = std::move(aviso),
       preparar = app_.navegacion()->preparador(Seccion::vivo, false)] {
        // A downloaded copy is written once the first view is drawn.
        auto r = std::make_shared<const sesion::Conexion>(
            sesion::conectar(*cli, c, buscar, dir, aviso, [] { return false; }));
        return std::make_pair(r, std::make_shared<SeccionPreparada>(preparar(r->vivo.cats, r->vivo.items)));
      },
      [this, sid](std::pair<std::shared_ptr<const sesion::Conexion>, std::shared_ptr<SeccionPreparada>> r) {
        _conectado(r.first, sid, r.second.get());
      },
      [this, sid](const std::string& msg) { _conexion_fallida(msg, sid); }, false, app::Vigia(vida_));
}

void Sesion::_procesar(Seccion seccion, const sesion::Listas& l) {
  app_.navegacion()->procesar_datos(seccion, l.cats, l.items);
}

void Sesion::_conectado(const std::shared_ptr<const sesion::Conexion>& res, int sid, SeccionPreparada* vivo_listo) {
  if (!res) return;
  const bool vigente = sid == id_sesion_;
  if (vigente) app_.navegacion()->esperar_primera_vista();
  if (!res->de_cache)
    app_.navegacion()->guardar_copia(Seccion::vivo, res->cuenta.base, res->cuenta.user,
                                     {res->vivo.cats, res->vivo.items, res->vivo.huella});
  if (!vigente) return;
  app_.esqueleto()->ocultar_cargando();
  _boton("Conectar");
  {
    std::lock_guard lock(mtx_);
    abierta_ = std::make_shared<const xtream::Cuenta>(res->cuenta);
  }
  base_ = res->cuenta.base;
  ui_info_ = res->ui_info;
  formatos_ = res->formatos;
  conectado_ = true;
  app_.navegacion()->vaciar_datos();
  // One copy of the live records serves the section and the quiet refresh's comparison.
  const ListaItems& vivo = res->vivo.items;
  if (vivo_listo) {
    app_.navegacion()->publicar_preparada(Seccion::vivo, res->vivo.cats, vivo, std::move(*vivo_listo));
  } else {
    app_.navegacion()->procesar_datos(Seccion::vivo, res->vivo.cats, vivo);
  }
  if (res->de_cache) app_.navegacion()->actualizar_desde_red(Seccion::vivo, {res->vivo.cats, vivo, res->vivo.huella});
  // Before the home is shown: it shows the favourites counted again from the new lists.
  app_.eventos().sesion_abierta.avisar(res->cuenta.user);
  app_.guardar_credenciales(res->cuenta.user, res->cuenta.pwd);
  app_.guardar_config();
  app_.navegacion()->ir(Seccion::inicio);
  // Who is watching, when someone else may be; else the first sign-in of the run offers the
  // cat faces once, until one is chosen or dismissed.
  const bool quien = app_.perfiles()->al_conectar();
  if (!quien && !primera_hecha_ && !app::json_verdadero(app_.cfg()->get("avatar_elegido", false))) {
    dueno_->despues(900, [this] {
      app_.emergentes()->en_turno([this]() -> std::string {
        if (!conectado_ || app::json_verdadero(app_.cfg()->get("avatar_elegido", false))) return {};
        ElegirKuvo& e = app_.esqueleto()->elegir();
        e.elegir_kuvo(true);
        return e.ventana();
      });
    });
  }
  primera_hecha_ = true;
  app_.avisos_tras_entrar();
  // A reminder key handed over before the sign-in opens its match now.
  if (!evento_pend_.empty()) {
    dueno_->despues(900, [this] {
      if (!conectado_ || evento_pend_.empty()) return;
      const std::string k = std::exchange(evento_pend_, std::string());
      app_.recordatorios()->abrir_evento_guia(k);
    });
  }
}

void Sesion::_conexion_fallida(const std::string& msg, int sid) {
  if (sid != id_sesion_) return;
  app_.superficie()->toggle_fullscreen(false);
  // A failed attempt leaves the open session as it was: its account stays the one in use.
  if (conectado_) {
    const xtream::Cuenta abierta = cuenta();
    poner_credenciales(abierta.user, abierta.pwd);
  }
  app_.esqueleto()->ocultar_cargando();
  _boton("Conectar");
  _mensaje(msg, "error");
  // The failure belongs to the sign-in page, which it is told on.
  app_.estado_de(palabra(Seccion::conexion), msg);
  app_.avisos_tras_entrar(msg);
  app_.navegacion()->ir(Seccion::conexion);
}

void Sesion::cerrar_sesion() {
  // Full screen is left while the player still holds the picture, as a stop leaves it.
  app_.superficie()->toggle_fullscreen(false);
  app_.eventos().saliendo.avisar();
  // A password typed without "Recordar datos" does not outlive its session.
  if (const PaginaConexion* p = app_.pagina_conexion(); p && !app_.recordar_cuenta()) p->borrar_clave();
  conectado_ = false;
  ++id_sesion_;
  ++cuenta_gen_;
  app_.eventos().sesion_cerrada.avisar();
  app_.navegacion()->vaciar_datos();
  app_.navegacion()->ir(Seccion::conexion);
}

void Sesion::recargar() {
  if (!conectado_) {
    app_.navegacion()->ir(Seccion::conexion);
    return;
  }
  if (recargando_) return;
  recargando_ = true;
  app_.estado("Actualizando listas…");
  const int sid = id_sesion_;
  const xtream::Cuenta c = cuenta();
  using Resultado = std::map<Seccion, sesion::Listas>;
  app_.ejecutar(
      [cli = cli_, c, dir = app::CACHE_DIR, &cuenta = app_.cuenta()] {
        // The cache is written only while the user name is still the one that asked.
        return std::make_shared<const Resultado>(
            sesion::recargar(*cli, c, dir, [&cuenta, user = c.user] { return cuenta.user() == user; }));
      },
      [this, sid](std::shared_ptr<const Resultado> r) {
        recargando_ = false;
        if (sid != id_sesion_) return;
        for (const auto& [s, l] : *r) _procesar(s, l);
        if (r->contains(Seccion::vivo)) app_.eventos().lista_vivo_nueva.avisar();
        auto& nav = *app_.navegacion();
        if (nav.seccion() == Seccion::vivo || nav.seccion() == Seccion::peliculas || nav.seccion() == Seccion::series) {
          nav.refrescar_cats();
          nav.refrescar_lista();
        }
        app_.estado("Listas actualizadas.");
        const auto cuantos = [&](TipoItem t) -> std::optional<std::size_t> {
          const Seccion s = columna::seccion_del_tipo(t).value_or(Seccion::vivo);
          if (!r->contains(s)) return std::nullopt;
          // The channels as the live lists count them.
          if (t == TipoItem::vivo) return nav.cuenta_canales();
          return nav.estado(s).items().size();
        };
        app_.recordatorios()->avisar("Listas al día",
                                     sesion::resumen_recarga(cuantos(TipoItem::vivo), cuantos(TipoItem::pelicula),
                                                             cuantos(TipoItem::serie)),
                                     "Listo", 6, "⟳ ACTUALIZADO");
      },
      [this](const std::string&) { recargando_ = false; }, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Start-up and coming back

void Sesion::inicio() {
  // Its answer is not read; a back end that cannot be trusted is told once, here.
  app_.ejecutar([url = servicio::URL_SERVICIO()] { return servicio::calentar(url); },
                [this](const std::optional<std::string>& aviso) {
                  if (aviso) app_.estado(*aviso);
                },
                [](const std::string&) {}, true, app::Vigia(vida_));
  if (app_.pool()) app_.pool()->enviar([carpeta = app::IMG_DIR, t = _ahora()] { app::CacheEscudos::podar_imagenes(carpeta, t); });
  // The offer waits for its answer itself: the windows of the sign-in come after it.
  app_.emergentes()->en_turno([this] {
    _ofrecer_reporte();
    return std::string();
  });
  inicio_hecho_ = true;
  if (_entrada_recordada()) {
    conectar();
  } else {
    app_.navegacion()->ir(Seccion::conexion);
  }
}

bool Sesion::_entrada_recordada() const {
  const PaginaConexion* p = app_.pagina_conexion();
  return app::json_verdadero(app_.cfg()->get("recordar", false)) && p && !texto::recortar(p->usuario()).empty() &&
         !texto::recortar(p->clave()).empty();
}

void Sesion::clave_recordada_lista() {
  if (inicio_hecho_ && !conectado_ && _entrada_recordada()) conectar();
}

void Sesion::tic_regreso() {
  const double t = _ahora();
  if (t - tic_t_ > AUSENCIA_S) _poner_al_dia(t - tic_t_);
  else if (conectado_ && app_.guia()->listados_viejos()) app_.guia()->pedir_guia();
  tic_t_ = t;
  if (!app_.cerrando()) dueno_->despues(60000, [this] { tic_regreso(); });
}

void Sesion::al_volver() {
  const double fuera = app_.emergentes()->tomar_fuera_desde();
  if (fuera != 0.0) _poner_al_dia(_ahora() - fuera);
}

void Sesion::_poner_al_dia(double fuera) {
  if (fuera <= AUSENCIA_S || !conectado_) return;
  actualizar_cuenta();
  if (app_.guia()->listados_viejos()) app_.guia()->pedir_guia();
}

void Sesion::_ofrecer_reporte() {
  std::string texto;
  {
    std::ifstream f(app::REPORTE_PENDIENTE, std::ios::binary);
    if (!f) return;
    texto.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) return;
  }
  // The file stays until the back end has taken the report, or the user has turned it down.
  const auto borrar = [] {
    std::error_code ec;
    std::filesystem::remove(app::REPORTE_PENDIENTE, ec);
  };
  // Before the first sign-in the account is the one remembered in the sign-in fields.
  auto [user, pwd] = app_.cuenta().par();
  if (user.empty() && pwd.empty()) {
    if (const PaginaConexion* p = app_.pagina_conexion()) {
      user = p->usuario();
      pwd = p->clave();
    }
  }
  auto rep = sesion::reporte_a_enviar(texto, app::VERSION_APP, sesion::sistema(), user, pwd);
  if (!rep) {
    borrar();
    return;
  }
  if (!app::json_verdadero(app_.cfg()->get("reportes_auto", false)) &&
      !app_.popup_modal("Reporte de error",
                        "La última vez el programa se cerró por un error. ¿Enviamos un reporte anónimo para "
                        "corregirlo? No lleva tu usuario ni tu contraseña.",
                        TipoDialogo::pregunta, 240, "Enviar", "No enviar")) {
    borrar();
    return;
  }
  app_.ejecutar([r = std::move(*rep)] { return servicio::enviar_reporte(r); },
                [this, borrar](bool ok) {
                  if (ok) borrar();
                  app_.estado(ok ? "Reporte enviado. ¡Gracias!" : "No se pudo enviar el reporte.");
                },
                [](const std::string&) {}, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// The home account box

std::tuple<std::string, std::string, std::string> Sesion::_estado_cuenta() const {
  auto e = sesion::estado_cuenta(ui_info_, _ahora(), de_ts_, app::C["error"]);
  return {std::move(e.texto), std::move(e.color), std::move(e.vence)};
}

std::optional<long long> Sesion::_dias_cuenta() const { return sesion::dias_cuenta(ui_info_, _ahora(), de_ts_); }

std::string Sesion::_color_dias(long long dias) const { return sesion::color_dias(dias, app::C["error"], app::C["rojo"]); }

std::string Sesion::chip(const std::string& padre, std::string_view texto, std::string_view bg, std::string_view fg,
                          std::string_view font) {
  const std::string w = tk::nombre_nuevo((padre == "." ? "" : padre) + ".chip");
  tk::llamar({"label", w, "-text", texto, "-background", bg, "-foreground", fg, "-font", app::F[std::string(font)],
              "-padx", 8, "-pady", 1});
  return w;
}

std::string Sesion::_barra_dias(const std::string& padre, double frac, std::string_view color, int ancho,
                                std::string_view fondo) {
  const std::string w = tk::nombre_nuevo((padre == "." ? "" : padre) + ".dias");
  tk::llamar({"canvas", w, "-width", ancho, "-height", 6, "-background", fondo.empty() ? app::C["bg2"] : fondo,
              "-borderwidth", 0, "-highlightthickness", 0});
  app::rrect(w, 0, 0, ancho, 6, 3, {"-fill", app::C["bg3"], "-outline", ""});
  app::rrect(w, 0, 0, sesion::ancho_dias(frac, ancho), 6, 3, {"-fill", color, "-outline", ""});
  return w;
}

void Sesion::home_aplicar_cuenta() {
  if (home_vals_.empty()) return;
  const auto w = [&](const char* k) {
    auto it = home_vals_.find(k);
    return it != home_vals_.end() && tk::existe(it->second) ? it->second : std::string();
  };
  const auto [txt, color, vence] = _estado_cuenta();
  const auto dias = _dias_cuenta();
  // A round that brings what the box already shows draws nothing.
  std::string clave = txt + '\n' + color + '\n' + vence + '\n' + sesion::conexiones(ui_info_) + '\n' +
                      (dias ? std::to_string(*dias) : "-") + '\n' + app::C["bg"] + app::C["bg2"] + app::C["error"] + app::C["rojo"];
  if (clave == cuenta_dibujada_) return;
  cuenta_dibujada_ = std::move(clave);
  if (auto e = w("estado"); !e.empty()) {
    tk::llamar({e, "configure", "-text", "●  " + texto::mayusculas(txt), "-background", color, "-foreground",
                app::C["bg"]});
  }
  if (auto v = w("venc"); !v.empty()) tk::llamar({v, "configure", "-text", vence});
  if (auto c = w("con"); !c.empty()) tk::llamar({c, "configure", "-text", sesion::conexiones(ui_info_)});
  const auto f = w("barra_f");
  if (f.empty()) return;
  for (const auto& hijo : tk::llamar({"winfo", "children", f}).elementos()) tk::llamar({"destroy", hijo});
  if (dias) {
    const std::string col = txt == "Activa" ? _color_dias(*dias) : app::C["error"];
    const std::string barra = _barra_dias(f, static_cast<double>(*dias) / 30.0, col);
    tk::llamar({"pack", barra, "-side", "left", "-anchor", "w"});
    // A bar drawn anew answers a click as the frame that holds it does.
    tk::llamar({"bind", barra, "<Button-1>", tk::llamar({"bind", f, "<Button-1>"})});
  }
}

void Sesion::actualizar_cuenta() {
  const int gen = ++cuenta_gen_;
  if (!conectado_ || app_.navegacion()->seccion() != Seccion::inicio) return;
  const int sid = id_sesion_;
  const auto otra_vez = [this, gen] {
    dueno_->despues(cuenta_cada_ms_, [this, gen] {
      if (gen == cuenta_gen_) actualizar_cuenta();
    });
  };
  app_.ejecutar(
      [cli = cli_, c = cuenta()] { return cli->api(c); },
      [this, sid, gen, otra_vez](app::Json r) {
        if (sid != id_sesion_ || gen != cuenta_gen_) return;
        auto it = r.is_object() ? r.find("user_info") : r.end();
        if (it != r.end() && it->is_object() && sesion::cuenta_aceptada(*it)) {
          ui_info_ = std::move(*it);
          home_aplicar_cuenta();
        }
        otra_vez();
      },
      [otra_vez](const std::string&) { otra_vez(); }, true, app::Vigia(vida_));
}

std::shared_ptr<tk::Foto> Sesion::img_archivo(const std::filesystem::path& ruta, int lado) {
  std::error_code ec;
  if (ruta.empty() || !std::filesystem::exists(ruta, ec)) return nullptr;
  try {
    return imagen::a_foto(imagen::reducir_para_caber(imagen::leer(ruta), lado, lado));
  } catch (...) {
    app_.log_exc();
    return nullptr;
  }
}

void Sesion::anotar_conexiones(const app::Json& ui) {
  if (!ui.is_object()) return;
  for (const char* k : {"max_connections", "active_cons"})
    if (ui.contains(k)) ui_info_[k] = ui[k];
}
