#include "servicio/trailer.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "app/registro.h"
#include "app/trabajos.h"
#include "plataforma/procesos.h"
#include "plataforma/ventanas_ajenas.h"
#include "red/http.h"
#include "red/servidor.h"
#include "servicio/servicio.h"
#include "texto/base64.h"
#include "texto/escapar_xml.h"
#include "texto/json.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace trailer {

// When not empty it replaces the search in navegador_del_sistema, and the program it names gets
// the Chromium-style window options.
std::string NAVEGADOR;
std::string API_REPRODUCTOR = "https://www.youtube.com/iframe_api";

namespace {

// Also the alphabet of URL-style base64, so leer_ruta can measure a token with it. The explicit
// ranges keep the test independent of the locale and of the sign of char.
bool letra_id(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string_view recortar(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return s;
}

// The answers are a few bytes; anything longer is no answer of ours.
constexpr std::uint64_t TOPE_BUSQUEDA = 64 * 1024;

// 18 bytes make exactly 24 base64 characters with no remainder, within the 16 to 64 that leer_ruta
// accepts, and the URL alphabet has no «/» to split the path. Without random bytes it throws: the
// constructor lets that out, abrir turns it into false.
std::string token_nuevo() {
  std::array<unsigned char, 18> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("Sin azar para el tráiler.");
  return texto::codificar_base64(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()),
                                 texto::Alfabeto::url, false);
}

// The differences of all bytes are gathered before the verdict, so the time taken does not tell
// where the first mismatch lies. Only the length is compared openly.
bool iguales_tiempo_constante(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
  return d == 0;
}

// The search goes on after the inserted text, so a value that contains its own marker is not
// replaced again without end. The marker must not be empty, since an empty one matches at every
// position.
void reemplazar(std::string& s, std::string_view de, std::string_view por) {
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + por.size())) s.replace(p, de.size(), por);
}

// The page. Its script talks back only to its own server, under the token.
constexpr std::string_view PAGINA = R"html(<!DOCTYPE html>
<html lang="es" translate="no"><head><meta charset="utf-8"><meta name="google" content="notranslate"><title>Tráiler · Kuvo TV</title>
<style>
html,body{margin:0;padding:0;height:100%;background:#000;overflow:hidden;font-family:"Noto Sans","DejaVu Sans",sans-serif}
#p{position:absolute;left:0;top:0;width:100%;height:100%}
#x{position:fixed;top:12px;right:14px;width:40px;height:40px;border-radius:20px;border:none;background:rgba(0,0,0,.65);color:#fff;font-size:22px;cursor:pointer;z-index:9}
#a{position:fixed;bottom:14px;left:50%;transform:translateX(-50%);color:#fff;font-size:14px;background:rgba(0,0,0,.6);padding:6px 16px;border-radius:16px;z-index:9;white-space:nowrap}
#m{position:absolute;left:10%;right:10%;top:40%;color:#fff;font-size:20px;text-align:center;line-height:1.5}
</style></head><body>
<div id="p"></div>
<div id="m" style="display:none"></div>
<button id="x" title="Cerrar (Esc)">×</button>
<div id="a">__TITULO__ · Espacio: pausa · ← →: 10 s · C: subtítulos · Esc: cerrar</div>
<script>
var TOK = "__TOK__", VID = "__ID__", actual = VID, jugador = null, listo = false, vistas = 0, ocultar = null;
function sinReproductor() {
  if (listo) return;
  var m = document.getElementById("m");
  m.textContent = "No se pudo cargar el reproductor de YouTube: revisa tu conexión a internet. Esc o × para cerrar.";
  m.style.display = "";
}
function pedir(r) { return fetch("/" + TOK + "/" + r, {cache: "no-store"}); }
function cerrar() { pedir("cerrar").catch(function () {}); }
function subs() { try { return localStorage.getItem("subs") || ""; } catch (e) { return ""; } }
function aplicarSubs() {
  if (!jugador) return;
  var s = subs();
  try {
    if (!s) { jugador.setOption("captions", "track", {}); jugador.unloadModule("captions"); }
    else { jugador.loadModule("captions"); jugador.setOption("captions", "track", {languageCode: s}); }
  } catch (e) {}
}
function anunciar(t) {
  var a = document.getElementById("a");
  a.textContent = t; a.style.display = "";
  clearTimeout(ocultar);
  ocultar = setTimeout(function () { a.style.display = "none"; }, 2500);
}
function alternarSubs() {
  if (!jugador) return;
  var n = "";
  try {
    if (!subs()) {
      jugador.loadModule("captions");
      var l = jugador.getOption("captions", "tracklist") || [], e = null;
      for (var i = 0; i < l.length; i++) if ((l[i].languageCode || "").indexOf("es") === 0) { e = l[i]; break; }
      if (!e && l.length) e = l[0];
      n = e ? e.languageCode : "";
    }
  } catch (x) {}
  try { localStorage.setItem("subs", n); } catch (x) {}
  aplicarSubs();
  anunciar("Subtítulos de YouTube: " + (n || "apagados"));
}
function onYouTubeIframeAPIReady() {
  jugador = new YT.Player("p", {width: "100%", height: "100%", videoId: VID,
    playerVars: {autoplay: 1, controls: 1, rel: 0, modestbranding: 1, playsinline: 1, hl: "es",
                 cc_load_policy: 0, iv_load_policy: 3, origin: location.origin},
    events: {
      onReady: function () { listo = true; document.getElementById("m").style.display = "none"; aplicarSubs(); },
      onError: function (e) { pedir("error?c=" + encodeURIComponent(e.data)).catch(function () {}); },
      onStateChange: function (e) {
        if (e.data === 1 && vistas < 2) { vistas++; aplicarSubs(); }
        else if (e.data === 0) cerrar();
      }}});
}
document.getElementById("x").onclick = cerrar;
document.addEventListener("keydown", function (e) {
  if (e.key === "Escape") { cerrar(); return; }
  if (e.key === "c" || e.key === "C") { alternarSubs(); return; }
  if (!jugador) return;
  try {
    if (e.key === " ") {
      e.preventDefault();
      if (jugador.getPlayerState() === 1) jugador.pauseVideo(); else jugador.playVideo();
    } else if (e.key === "ArrowRight") jugador.seekTo(jugador.getCurrentTime() + 10, true);
    else if (e.key === "ArrowLeft") jugador.seekTo(Math.max(0, jugador.getCurrentTime() - 10), true);
  } catch (x) {}
});
setInterval(function () {
  pedir("actual").then(function (r) { return r.text(); }).then(function (t) {
    if (jugador && t && t !== actual) { actual = t; jugador.loadVideoById(t); }
  }).catch(function () {});
}, 700);
ocultar = setTimeout(function () { document.getElementById("a").style.display = "none"; }, 6000);
// Without the outside player the page would stay black: it says so, when its script cannot be
// fetched or does not get ready in time.
setTimeout(sinReproductor, 15000);
var api = document.createElement("script");
api.src = "__API__";
api.onerror = sinReproductor;
document.body.appendChild(api);
</script>
</body></html>
)html";

}  // namespace

// The accepted characters mean the same in a URL path and in a quoted script string, which lets
// abrir and pagina insert a checked id unescaped.
bool es_id(std::string_view t) {
  return t.size() >= 6 && t.size() <= 20 && std::all_of(t.begin(), t.end(), letra_id);
}

// A text that is an id by itself is taken whole; otherwise the id is looked for behind a marker,
// so «watch?v=abc123XYZ_-&t=5» gives «abc123XYZ_-», the run stopping at the «&».
std::optional<std::string> id_valido(std::string_view texto) {
  const std::string_view t = recortar(texto);
  if (es_id(t)) return std::string(t);
  // The earliest marker followed by enough id characters wins.
  std::optional<std::pair<std::size_t, std::string>> mejor;
  for (std::string_view m : {std::string_view("v="), std::string_view("youtu.be/"), std::string_view("embed/")}) {
    // A marker with fewer than 6 id characters behind it does not end the search for that marker:
    // in «v=ab&v=abcdef» the one at 0 has only two, and the one at 5 gives «abcdef». A run is read
    // up to 20 characters, the longest that es_id takes.
    for (std::size_t p = t.find(m); p != std::string_view::npos; p = t.find(m, p + 1)) {
      std::size_t i = p + m.size(), n = 0;
      while (i + n < t.size() && n < 20 && letra_id(t[i + n])) ++n;
      if (n >= 6) {
        // Compared by position, so the order of the marker list does not matter: in
        // «embed/abcdef?v=ghijkl» the «v=» at 13 is found first, then «embed/» at 0 replaces it.
        if (!mejor || p < mejor->first) mejor = {p, std::string(t.substr(i, n))};
        break;
      }
    }
  }
  if (mejor) return mejor->second;
  return std::nullopt;
}

std::string URL_TRAILER() { return app::BACKEND + "/functions/v1/trailer"; }

// Keeps two outcomes apart: an answer without a usable id is nullopt, meaning no trailer, while a
// 200 whose body is not JSON throws, meaning the lookup itself failed. The id goes through
// id_valido, so a link in that field works too.
std::optional<std::string> leer_busqueda(int estado, std::string_view cuerpo) {
  if (estado != 200) return std::nullopt;
  const auto d = texto::leer_json_o_nada(cuerpo);
  if (d.is_discarded()) throw ErrorBusqueda("Respuesta ilegible.");
  if (!d.is_object()) return std::nullopt;
  const auto it = d.find("id");
  if (it == d.end() || !it->is_string()) return std::nullopt;
  return id_valido(it->get<std::string>());
}

std::optional<std::string> buscar(const std::string& titulo, const std::string& anio, const std::string& tipo,
                                  const std::string& url, const Tiempos& tiempos) {
  red::Opciones o;
  o.conexion = tiempos.conexion;
  o.lectura = tiempos.lectura;
  o.tope = TOPE_BUSQUEDA;
  red::Respuesta r;
  try {
    red::Cliente c;
    r = c.get(url, {{"t", titulo}, {"a", anio}, {"tipo", tipo}}, o);
  } catch (const red::ErrorRed& e) {
    app::registrar_fallo_servicio("búsqueda de tráileres");
    // Network errors leave as ErrorBusqueda, the type leer_busqueda also throws, so a caller
    // handles one type for both.
    throw ErrorBusqueda(e.what());
  }
  return leer_busqueda(r.estado, r.cuerpo);
}

// The catalogue's own id goes first, with no lookup, unless it is malformed or has already failed.
Curso::Accion Curso::empezar() const {
  if (es_id(catalogo_) && !fallidos_.contains(catalogo_)) return {Paso::abrir, catalogo_};
  return {Paso::buscar, {}};
}

// The check against fallidos_ is what ends the cycle: if «abcdef» from the catalogue fails,
// tras_error asks for a lookup, and a lookup that answers «abcdef» again gives no_hay instead of
// opening it once more.
Curso::Accion Curso::tras_busqueda(const std::optional<std::string>& id) const {
  if (id && es_id(*id) && !fallidos_.contains(*id)) return {Paso::abrir, *id};
  return {Paso::no_hay, {}};
}

Curso::Accion Curso::tras_error(const std::string& id) {
  fallidos_.insert(id);
  return {Paso::buscar, {}};
}

// Accepts «/token/action» and nothing else; a deviation gives nullopt, which the server answers
// with 404. For instance «/», a 24-character token and «/error?c=150» give Accion::error with
// codigo «150».
std::optional<Ruta> leer_ruta(std::string_view host, std::string_view objetivo, std::string_view token,
                              std::string_view entrada, int puerto) {
  // The Host must be this very address and port, so a request made under another host name is
  // refused even when it reaches the server.
  if (host != "127.0.0.1:" + std::to_string(puerto)) return std::nullopt;
  std::string_view s = objetivo;
  if (s.empty() || s.front() != '/') return std::nullopt;
  s.remove_prefix(1);
  std::size_t n = 0;
  while (n < s.size() && letra_id(s[n])) ++n;
  // The n >= s.size() test comes before s[n], which would otherwise read past the end when the
  // target is only a token.
  if (n < 16 || n > 64 || n >= s.size() || s[n] != '/') return std::nullopt;
  const std::string_view tok = s.substr(0, n);
  s.remove_prefix(n + 1);
  std::string_view consulta;
  bool con_consulta = false;
  if (const auto q = s.find('?'); q != std::string_view::npos) {
    consulta = s.substr(q);
    s = s.substr(0, q);
    // The one query allowed is «?c=» with up to 12 characters and no second parameter. The other
    // actions tolerate it but do not read it.
    if (!consulta.starts_with("?c=")) return std::nullopt;
    consulta.remove_prefix(3);
    if (consulta.size() > 12 || consulta.find('&') != std::string_view::npos) return std::nullopt;
    con_consulta = true;
  }
  Ruta r{};
  if (s == "cerrar") {
    r.accion = Accion::cerrar;
  } else if (s == "actual") {
    r.accion = Accion::actual;
  } else if (s == "error") {
    r.accion = Accion::error;
    // Only digits are kept, four at most, because the code ends up in the reason given to the
    // listener: «a1b2» becomes «12».
    if (con_consulta)
      for (char c : consulta)
        if (c >= '0' && c <= '9' && r.codigo.size() < 4) r.codigo += c;
  } else if (s.starts_with("t/") && es_id(s.substr(2))) {
    r.accion = Accion::pagina;
    r.id = std::string(s.substr(2));
  } else {
    return std::nullopt;
  }
  // The page opens with the entry token, which is visible on the browser's command line, and the
  // other actions with the token written inside the page. Once entrada_ has been emptied no token
  // matches it, so each launch serves its page once.
  const std::string_view esperado = r.accion == Accion::pagina ? entrada : token;
  if (esperado.empty() || !iguales_tiempo_constante(tok, esperado)) return std::nullopt;
  return r;
}

// The title goes in last, so a title that happens to contain «__TOK__» or another marker is shown
// as text and not filled in. It is also the only value escaped: `vid` must have passed es_id, and
// the token has the same alphabet.
std::string pagina(std::string_view vid, std::string_view token, std::string_view titulo) {
  std::string p(PAGINA);
  reemplazar(p, "__API__", API_REPRODUCTOR);
  reemplazar(p, "__ID__", vid);
  reemplazar(p, "__TOK__", token);
  reemplazar(p, "__TITULO__", texto::escapar_xml(titulo.empty() ? std::string_view("Tráiler") : titulo));
  return p;
}

// The flag says how the trailer will be watched: true for a browser that takes our window options
// and whose window can be found, false for xdg-open, which hands the address to another program,
// so that only the page's polling shows it is alive.
std::optional<Navegador> navegador_del_sistema() {
  if (!NAVEGADOR.empty()) return Navegador{NAVEGADOR, true};
  for (const char* n : {"chromium", "chromium-browser"})
    if (auto p = plataforma::en_ruta(n)) return Navegador{*p, true};
  if (auto p = plataforma::en_ruta("xdg-open")) return Navegador{*p, false};
  return std::nullopt;
}

std::string fin_sin_ventana(std::string_view programa, const std::vector<std::string>& salida_error) {
  std::string m = "Tráiler: el navegador " + app::sanear_error(programa) + " terminó antes de mostrar su ventana";
  if (salida_error.empty()) return m + "; no dejó salida de error.";
  m += ". Su salida de error termina así:";
  for (const auto& linea : salida_error) m += "\n  " + app::sanear_error(linea);
  return m;
}

// Learns how far a window manager's frame shifts the window and asks for a place that makes up for
// it. Asked for x = 100 and seen twice at 108, it stores a shift of 8 and asks for 92; once the
// window is seen at 100 it returns nullopt, nothing to do.
std::optional<Rect> Encaje::corregir(const Rect& pedido, const std::optional<plataforma::LugarVentana>& visto) {
  const auto pedir = [&] { return Rect{pedido.x - desvio_x_, pedido.y - desvio_y_, pedido.w, pedido.h}; };
  // A new rectangle is asked for at once, with the shift learned so far. Neither that shift nor
  // the count of corrections starts over.
  if (!ultimo_ || ultimo_->x != pedido.x || ultimo_->y != pedido.y || ultimo_->w != pedido.w || ultimo_->h != pedido.h) {
    ultimo_ = pedido;
    previo_.reset();
    return pedir();
  }
  if (!visto || (visto->x == pedido.x && visto->y == pedido.y)) {
    previo_.reset();
    return std::nullopt;
  }
  // A window manager may still be moving it: only a place seen twice is where it stays.
  const bool quieto = previo_ && *previo_ == *visto;
  previo_ = visto;
  // The limit ends the tug with a window manager that keeps putting the window elsewhere.
  if (!quieto || veces_ >= VECES) return std::nullopt;
  ++veces_;
  desvio_x_ += visto->x - pedido.x;
  desvio_y_ += visto->y - pedido.y;
  // Forgotten so that the next correction needs two fresh, equal sightings after this move.
  previo_.reset();
  return pedir();
}

// The lock's target reads «host-pid». The last hyphen splits it, since host names may contain
// hyphens: «mi-pc-1234» is host «mi-pc», process 1234. A lock of another host is never called
// orphaned, as its process cannot be looked up from here.
bool cerrojo_huerfano(std::string_view destino, std::string_view host, const std::function<bool(int)>& vivo) {
  const auto guion = destino.rfind('-');
  if (guion == std::string_view::npos || destino.substr(0, guion) != host) return false;
  const std::string_view num = destino.substr(guion + 1);
  // Nine digits at most keep the number below the int limit of 2147483647, so stoi cannot overflow
  // and throw.
  if (num.empty() || num.size() > 9 || !std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int pid = std::stoi(std::string(num));
  return pid > 0 && !vivo(pid);
}

// ---------------------------------------------------------------------------------------------
// Reproductor

Reproductor::Reproductor(std::filesystem::path perfil_dir, std::optional<Navegador> navegador, Plazos plazos)
    : perfil_dir_(std::move(perfil_dir)),
      nav_(std::move(navegador)),
      plazos_(plazos),
      token_(token_nuevo()),
      pool_(std::make_unique<app::Pool>(3)) {}

// The flags change under the lock, which is then released because handlers and pool tasks need it
// to finish. The server stops before the pool goes, since its handler puts closes on that pool.
Reproductor::~Reproductor() {
  {
    std::lock_guard l(cerrojo_);
    parar_ = true;
    al_cerrar_ = nullptr;
    ++gen_;
  }
  aviso_.notify_all();
  if (srv_) srv_->detener();
  pool_.reset();
}

// Runs at the first abrir and does nothing later. srv_ is set only after iniciar succeeds, so a
// failed start is tried again at the next trailer; port 0 lets the system pick a free one.
void Reproductor::_servidor() {
  if (srv_) return;
  auto s = std::make_unique<red::Servidor>(4);
  s->solo_del_usuario();  // the page and its token are for this user's browser alone
  s->ruta("GET", ".*", [this](const red::PeticionEntrante& q, red::RespuestaSaliente& r) {
    r.tipo.clear();
    r.estado = 404;
    std::unique_lock l(cerrojo_);
    // A missing or repeated Host header becomes an empty string, which leer_ruta refuses.
    const auto ruta = leer_ruta(q.cabeceras.todos("Host").size() == 1 ? *q.cabeceras.valor("Host") : std::string(),
                                q.objetivo, token_, entrada_, puerto_);
    if (!ruta) return;
    switch (ruta->accion) {
      case Accion::pagina:
        if (ruta->id != pagina_id_) return;
        entrada_.clear();  // whoever reads the command line later gets nothing
        r.estado = 200;
        r.tipo = "text/html; charset=utf-8";
        r.cuerpo = pagina_;
        break;
      case Accion::actual:
        latido_ = std::chrono::steady_clock::now();
        r.estado = 200;
        r.tipo = "text/plain; charset=utf-8";
        r.cuerpo = actual_;
        break;
      case Accion::cerrar:
      case Accion::error:
        r.estado = 204;
        l.unlock();
        // The answer goes out now; closing may wait for the window.
        cerrar_en_fondo(ruta->accion == Accion::cerrar ? "cerrado" : "error:" + ruta->codigo);
        return;
    }
    r.cabeceras.poner("Cache-Control", "no-store");
  });
  puerto_ = s->iniciar(0, "127.0.0.1");
  srv_ = std::move(s);
}

std::string Reproductor::direccion() const {
  std::lock_guard l(cerrojo_);
  return direccion_;
}

// Turns false when a close begins, so the window may still be on screen for a moment.
bool Reproductor::abierto() const {
  std::lock_guard l(cerrojo_);
  return activo_;
}

void Reproductor::_limpiar_cerrojo() const {
  std::error_code ec;
  const auto cerrojo = perfil_dir_ / "SingletonLock";
  const auto destino = std::filesystem::read_symlink(cerrojo, ec);
  if (ec) return;
  std::array<char, 256> host{};
  // The array starts zeroed and its last byte is not offered to gethostname, so the name is
  // terminated even if cut short.
  if (::gethostname(host.data(), host.size() - 1) != 0) return;
  if (cerrojo_huerfano(destino.string(), host.data(), plataforma::proceso_vivo)) std::filesystem::remove(cerrojo, ec);
}

// False means that nothing was started and `al_cerrar` will not be called: no browser, a bad id,
// or a server, token or launch that failed.
bool Reproductor::abrir(const std::string& vid, const std::string& titulo, Rect r, AlCerrar al_cerrar) {
  if (!nav_ || !es_id(vid)) return false;
  try {
    _servidor();
  } catch (const std::exception&) {
    return false;
  }
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  {
    std::unique_lock l(cerrojo_);
    // An open trailer is reused: the page sees the new id at its next poll, up to 700 ms later,
    // and loads it. The previous listener is replaced without being called.
    if (activo_) {
      actual_ = vid;
      al_cerrar_ = std::move(al_cerrar);
      rect_ = r;
      return true;  // the watcher moves the window to the new place
    }
  }
  std::string entrada;
  try {
    entrada = token_nuevo();
  } catch (const std::exception&) {
    return false;
  }
  const std::string direccion = "http://127.0.0.1:" + std::to_string(puerto_) + "/" + entrada + "/t/" + vid;
  std::vector<std::string> args;
  if (nav_->superpuesto) {
    _limpiar_cerrojo();
    std::error_code ec;
    std::filesystem::create_directories(perfil_dir_, ec);
    args = {"--app=" + direccion,
            "--user-data-dir=" + perfil_dir_.string(),
            "--window-position=" + std::to_string(r.x) + "," + std::to_string(r.y),
            "--window-size=" + std::to_string(r.w) + "," + std::to_string(r.h),
            "--no-first-run",
            "--no-default-browser-check",
            "--autoplay-policy=no-user-gesture-required",
            "--disable-sync",
            "--disable-features=Translate"};
  } else {
    args = {direccion};
  }
  std::unique_lock l(cerrojo_);
  // Set before the launch and under the lock, because the browser may ask for the page at once;
  // the handler then waits until the session is complete.
  pagina_id_ = vid;
  pagina_ = pagina(vid, token_, titulo);
  entrada_ = entrada;
  actual_ = vid;
  direccion_ = direccion;
  plataforma::Lanzado lanzado;
  try {
    lanzado = plataforma::lanzar_con_salida_error(nav_->programa, args);
  } catch (const std::exception&) {
    return false;
  }
  hijos_.push_back(lanzado.pid);
  salida_error_ = std::move(lanzado.salida_error);
  al_cerrar_ = std::move(al_cerrar);
  rect_ = r;
  ventana_ = 0;
  // A poll from the previous session must not count as a sign of life of this one.
  latido_.reset();
  activo_ = true;
  const int n = ++gen_;
  l.unlock();
  // Wakes a _recoger still waiting on the last browser, which sees the new session and leaves.
  aviso_.notify_all();
  pool_->enviar([this, n] { _vigilar(n); });
  return true;
}

// The caller must hold cerrojo_. Asking also drops the processes that have ended from hijos_.
bool Reproductor::_alguno_vivo() {
  std::erase_if(hijos_, [](int pid) { return !plataforma::hijo_vivo(pid); });
  return !hijos_.empty();
}

// Takes cerrojo_ itself, so it must be called without it. Title and process must both match, so a
// window of the same title from another program is not taken.
unsigned long Reproductor::_buscar_ventana() {
  std::vector<int> hijos;
  {
    std::lock_guard l(cerrojo_);
    _alguno_vivo();
    hijos = hijos_;
  }
  for (const auto& v : plataforma::ventanas_clientes())
    if (v.titulo == TITULO_VENTANA && std::find(hijos.begin(), hijos.end(), static_cast<int>(v.pid)) != hijos.end())
      return v.id;
  return 0;
}

// `n` is the session this watcher belongs to. If gen_ has moved on, a close or a newer trailer is
// in charge and it leaves without closing anything.
void Reproductor::_vigilar(int n) {
  std::unique_lock l(cerrojo_);
  if (n != gen_ || parar_) return;
  bool sin_ventana = false;
  if (nav_->superpuesto)
    sin_ventana = _vigilar_ventana(n, l);
  else
    _vigilar_latido(n, l);
  if (n != gen_ || parar_) return;
  salida_error_.leer();
  const auto salida = salida_error_.ultimas();
  // cerrar takes the same non-recursive mutex, so holding it here would block this thread for
  // good.
  l.unlock();
  if (sin_ventana) app::log_error(fin_sin_ventana(nav_->programa, salida));
  cerrar(sin_ventana ? std::string(SIN_VENTANA) : "cerrado");
}

// A window that never appears counts as closed after `aparecer`, or as soon as every browser process
// we started has ended: then true.
bool Reproductor::_vigilar_ventana(int n, std::unique_lock<std::mutex>& l) {
  using namespace std::chrono_literals;
  const auto limite = std::chrono::steady_clock::now() + plazos_.aparecer;
  unsigned long w = 0;
  while (n == gen_ && !parar_) {
    l.unlock();
    w = _buscar_ventana();
    l.lock();
    salida_error_.leer();
    // The time limit is tested before the processes: an ended browser is reported as windowless
    // only if that is noticed in time, otherwise the trailer counts as simply closed.
    if (w || n != gen_ || parar_ || std::chrono::steady_clock::now() >= limite) break;
    if (!_alguno_vivo()) return true;
    aviso_.wait_for(l, 100ms);
  }
  if (!w || n != gen_ || parar_) return false;
  ventana_ = w;
  // Its keys (Escape, Space) are the page's: the keyboard goes to it once it is on screen.
  bool con_teclado = false;
  // The browser remembers the profile's last window size: our place is forced after it maps,
  // and again while a window manager's frame shifts it.
  Encaje encaje;
  while (n == gen_ && !parar_) {
    // Read again each round, which is how an abrir on an open trailer moves the window.
    const Rect pedido = rect_;
    l.unlock();
    if (!con_teclado) con_teclado = plataforma::dar_teclado(w);
    if (const auto otra = encaje.corregir(pedido, plataforma::lugar_ventana(w)))
      plataforma::colocar_ventana(w, otra->x, otra->y, otra->w, otra->h);
    const bool sigue = plataforma::ventana_visible(w);
    l.lock();
    salida_error_.leer();
    if (!sigue) break;
    aviso_.wait_for(l, 100ms);
  }
  return false;
}

// With the desktop's browser the page is the only sign of life: it asks for "actual" every
// 700 ms while it is open (a hidden tab may slow that to once a second).
void Reproductor::_vigilar_latido(int n, std::unique_lock<std::mutex>& l) {
  using namespace std::chrono_literals;
  const auto inicio = std::chrono::steady_clock::now();
  while (n == gen_ && !parar_) {
    const auto ahora = std::chrono::steady_clock::now();
    // Until the first poll the page has `aparecer` to load, counted from the start; after it,
    // `silencio` counts from the latest poll. `silencio` has to exceed the slowed rate of a hidden
    // tab, or a trailer still open would count as closed.
    if (!latido_ ? ahora - inicio >= plazos_.aparecer : ahora - *latido_ >= plazos_.silencio) break;
    salida_error_.leer();
    aviso_.wait_for(l, 200ms);
  }
}

// For the server's handler, whose answer must not wait for cerrar, which can take over 3 seconds.
void Reproductor::cerrar_en_fondo(const std::string& motivo) {
  pool_->enviar([this, motivo] { cerrar(motivo); });
}

void Reproductor::cerrar(const std::string& motivo) {
  using namespace std::chrono_literals;
  AlCerrar cb;
  unsigned long w = 0;
  {
    std::lock_guard l(cerrojo_);
    // Taken out under the lock, so of two closes at once only one calls the listener. A moved-from
    // function has no guaranteed state, hence the explicit nullptr.
    cb = std::move(al_cerrar_);
    al_cerrar_ = nullptr;
    ++gen_;
    activo_ = false;
    w = ventana_;
    ventana_ = 0;
  }
  aviso_.notify_all();
  if (nav_ && nav_->superpuesto) {
    // A close can come before the watcher has found the window; it is then looked for here.
    if (!w) w = _buscar_ventana();
    if (w) {
      plataforma::pedir_cierre(w);
      // The listener normally hears of the end once the window is gone, but a window that stays
      // delays it by about 3 seconds at most.
      const auto limite = std::chrono::steady_clock::now() + 3s;
      std::unique_lock l(cerrojo_);
      while (!parar_ && std::chrono::steady_clock::now() < limite) {
        l.unlock();
        const bool sigue = plataforma::ventana_visible(w);
        l.lock();
        if (!sigue) break;
        aviso_.wait_for(l, 100ms);
      }
    }
  }
  // Called without the lock, so the listener may call abrir or abierto on this same player.
  if (cb) {
    try {
      cb(motivo);
    } catch (...) {
      // The player's listener failed at its end: the end itself still happens.
    }
  }
  // A player going away takes its pool with it: a close still running then asks it for nothing.
  std::lock_guard l(cerrojo_);
  if (!parar_) pool_->enviar([this] { _recoger(); });
}

// A browser whose window went ends soon after: it is reaped then, not left a zombie until the
// next trailer. One that outlives its window by RECOGER is left to that next one, and its error
// output, no longer read, is let go so that it never waits on it.
void Reproductor::_recoger() {
  const auto limite = std::chrono::steady_clock::now() + RECOGER;
  std::unique_lock l(cerrojo_);
  // A new trailer or another close changes gen_ and ends this wait; that close queues its own.
  const int n = gen_;
  while (n == gen_ && !parar_ && !activo_) {
    salida_error_.leer();
    if (!_alguno_vivo()) return;
    if (std::chrono::steady_clock::now() >= limite) {
      salida_error_ = plataforma::SalidaDeError();
      return;
    }
    aviso_.wait_for(l, std::chrono::milliseconds(200));
  }
}

// Lets go of the trailer without waiting: the listener is dropped uncalled, the watcher ends
// through gen_, and the window is only asked to close.
void Reproductor::soltar() {
  unsigned long w = 0;
  {
    std::lock_guard l(cerrojo_);
    al_cerrar_ = nullptr;
    ++gen_;
    activo_ = false;
    w = ventana_;
    ventana_ = 0;
  }
  aviso_.notify_all();
  if (!nav_ || !nav_->superpuesto) return;
  if (!w) w = _buscar_ventana();
  if (w) plataforma::pedir_cierre(w);
}

}  // namespace trailer
