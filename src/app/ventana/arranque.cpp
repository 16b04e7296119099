/*
 * Startup support for the program: it answers command-line options, loads libVLC, holds event
 * requests until someone can take them, and reports fatal errors. Loading VLC has two steps that
 * share a pending path: preparar_vlc picks the library and sets the environment, then abrir_vlc
 * opens it and leaves the outcome in VLC_ERROR. CajaPedidos queues requests until publicar
 * installs a receiver.
 */
#include "app/ventana/arranque.h"

#include "app/constantes.h"
#include "tk/tk.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace app {

// Empty also before any load has been tried, so on its own it does not prove that VLC is
// available.
std::optional<std::string> VLC_ERROR;
bool VLC_PEDIDA = false;
bool ACTUALIZADOR = false;

bool tiene_aviso(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--aviso") != args.end();
}

// Help wins over version when both are given; nullopt means neither was asked for.
std::optional<std::string> respuesta_de_terminal(const std::vector<std::string>& args) {
  const auto hay = [&](std::string_view o) { return std::find(args.begin(), args.end(), o) != args.end(); };
  const std::string version = "Kuvo TV " + std::string(VERSION_APP) + "\n";
  if (hay("--help") || hay("-h"))
    return version +
           "Reproductor de cuentas IPTV (servidores compatibles con Xtream Codes).\n\n"
           "Uso: kuvotv [--abrir-evento CLAVE]\n\n"
           "  --abrir-evento CLAVE  abre en la guía deportiva el partido de un recordatorio\n"
           "  --help, -h            muestra esta ayuda\n"
           "  --version             muestra la versión\n\n"
           "Variables de entorno: KUVO_SERVIDOR (el servidor Xtream), KUVO_BACKEND, KUVO_DEPORTES,\n"
           "KUVO_CARTELERA y KUVO_XMLTV (otras direcciones de los servicios).\n";
  if (hay("--version")) return version;
  return std::nullopt;
}

// The word after the first match is returned unchecked: "--abrir-evento --aviso" yields "--aviso",
// and a trailing "--abrir-evento" yields an empty string.
std::string leer_abrir_evento(const std::vector<std::string>& args) {
  auto it = std::find(args.begin(), args.end(), "--abrir-evento");
  if (it == args.end() || std::next(it) == args.end()) return {};
  return *std::next(it);
}

namespace {
// The copy preparar_vlc chose and abrir_vlc has not opened yet.
std::optional<std::string> vlc_por_abrir;
}  // namespace

void preparar_vlc(const std::filesystem::path& local, const std::string& sistema) {
  VLC_PEDIDA = true;
  // The software rasteriser draws one picture a frame in each video window: two threads do
  // it, where one a core would only wait. A setting of the user's own stays.
  ::setenv("LP_NUM_THREADS", "2", 0);
  std::error_code ec;
  std::string archivo = sistema;
  auto propio = local / "libvlc.so.5";
  // With ec, a failed lookup counts as no local copy instead of throwing, and sistema stays
  // chosen.
  if (std::filesystem::is_regular_file(propio, ec)) {
    archivo = propio.string();
    ::setenv("VLC_PLUGIN_PATH", (local / "plugins").c_str(), 1);
  }
  vlc_por_abrir = archivo;
}

void abrir_vlc() {
  if (!vlc_por_abrir) return;
  const std::string archivo = *vlc_por_abrir;
  // Cleared before the attempt, so a second call does nothing even after a failure; trying again
  // needs preparar_vlc first.
  vlc_por_abrir.reset();
  ::dlerror();
  void* h = ::dlopen(archivo.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!h) {
    const char* e = ::dlerror();
    VLC_ERROR = e ? e : ("no se pudo cargar " + archivo);
    return;
  }
  if (!::dlsym(h, "libvlc_new")) {
    VLC_ERROR = archivo + ": falta libvlc_new";
    return;
  }
  VLC_ERROR.reset();  // the handle stays open for the life of the process
}

void cargar_vlc(const std::filesystem::path& local, const std::string& sistema) {
  preparar_vlc(local, sistema);
  abrir_vlc();
}

// Delivery runs with mtx_ held, so retirar, called from another thread, returns only once a
// running delivery has ended.
void CajaPedidos::pedido(const std::string& abrir) {
  std::lock_guard lock(mtx_);
  if (!entregar_) {
    pend_.push_back(abrir);
    return;
  }
  entregar_(abrir);
}

// Installing the receiver and taking the backlog under one lock puts each request in exactly one
// place. The caller must handle the returned ones, oldest first; entregar never gets them.
std::vector<std::string> CajaPedidos::publicar(Entregar entregar) {
  std::lock_guard lock(mtx_);
  entregar_ = std::move(entregar);
  std::vector<std::string> r;
  r.swap(pend_);
  return r;
}

void CajaPedidos::retirar() {
  std::lock_guard lock(mtx_);
  entregar_ = nullptr;
}

std::string texto_error_fatal(std::string_view mensaje) {
  return "El programa se cerró por un error:\n\n" + std::string(mensaje) + "\n\nDetalle en errores.log";
}

void mostrar_error_fatal(std::string_view mensaje) {
  // Built outside the try so the stderr fallback can still print it.
  std::string txt = texto_error_fatal(mensaje);
  try {
    if (!tk::iniciado()) tk::iniciar("KuvoTV");
    tk::llamar({"tk_messageBox", "-icon", "error", "-type", "ok", "-title", "Error fatal", "-message", tk::Obj(txt)});
  } catch (...) {
    std::fprintf(stderr, "kuvotv: Error fatal\n%s\n", txt.c_str());
  }
}

}  // namespace app
