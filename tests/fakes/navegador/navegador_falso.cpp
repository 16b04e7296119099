// Chromium's stand-in for the window tests. Started as the program starts Chromium
// ("--app=<page>", "--user-data-dir=<folder>", "--window-position=x,y", "--window-size=w,h"),
// it loads the page with libcurl, opens a window titled as the page's <title> with our process
// id in _NET_WM_PID, asks the page's server for "actual" every 700 ms under the page's token as
// the page does, asks it for "cerrar" on Escape typed in its window as the page does, and ends
// when the window is asked to close (WM_DELETE_WINDOW) or destroyed. When its folder holds
// "navegador_falso.falla" with a number n, it writes n numbered lines, then one with the page's
// address and a last one to its standard error, and ends before any window, as a browser that
// cannot start does. What it did goes to
// "<folder>/navegador_falso.log", one line each: "inicio <pid> <args...>", "pagina <status>
// <page address>", "ventana <id>", "actual <id>" (on each change), "escape <status>", "fin".
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <curl/curl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::ofstream registro;

void anotar(const std::string& linea) {
  registro << linea << std::endl;
}

size_t juntar(char* p, size_t t, size_t n, void* s) {
  static_cast<std::string*>(s)->append(p, t * n);
  return t * n;
}

long traer(const std::string& url, std::string& cuerpo) {
  CURL* c = curl_easy_init();
  if (!c) return 0;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, juntar);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 2000L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  long estado = 0;
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
  curl_easy_cleanup(c);
  return estado;
}

std::string tras(const std::string& a, const char* prefijo) {
  return a.rfind(prefijo, 0) == 0 ? a.substr(std::strlen(prefijo)) : std::string();
}

bool dos_numeros(const std::string& s, int& a, int& b) { return std::sscanf(s.c_str(), "%d,%d", &a, &b) == 2; }

}  // namespace

int main(int argc, char** argv) {
  std::string url, carpeta = ".";
  int x = 0, y = 0, w = 640, h = 360;
  std::string todos;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    todos += " " + a;
    if (!tras(a, "--app=").empty()) url = tras(a, "--app=");
    else if (!tras(a, "--user-data-dir=").empty()) carpeta = tras(a, "--user-data-dir=");
    else if (!tras(a, "--window-position=").empty()) dos_numeros(tras(a, "--window-position="), x, y);
    else if (!tras(a, "--window-size=").empty()) dos_numeros(tras(a, "--window-size="), w, h);
  }
  registro.open(carpeta + "/navegador_falso.log", std::ios::app);
  anotar("inicio " + std::to_string(getpid()) + todos);
  if (int lineas = -1; std::ifstream(carpeta + "/navegador_falso.falla") >> lineas) {
    for (int i = 1; i <= lineas; ++i) std::fprintf(stderr, "linea %d de la salida de error\n", i);
    std::fprintf(stderr, "[ERROR] no se pudo abrir %s\n", url.c_str());
    std::fprintf(stderr, "Running as root without --no-sandbox is not supported.");
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::string pagina;
  const long estado = traer(url, pagina);
  anotar("pagina " + std::to_string(estado) + " " + url);
  std::string titulo = "(sin título)";
  if (const auto a = pagina.find("<title>"), b = pagina.find("</title>"); a != std::string::npos && b > a)
    titulo = pagina.substr(a + 7, b - a - 7);
  // The "actual" address: the page's server, under the token the page's script carries.
  std::string token;
  if (const auto a = pagina.find("var TOK = \""); a != std::string::npos)
    token = pagina.substr(a + 11, pagina.find('"', a + 11) - (a + 11));
  const std::string base = url.substr(0, url.find('/', std::string("http://").size())) + "/" + token;
  const std::string actual_url = base + "/actual";

  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window v = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w),
                                       static_cast<unsigned>(h), 0, 0, 0);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, v, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(titulo.data()), static_cast<int>(titulo.size()));
  XStoreName(d, v, titulo.c_str());
  const long pid = getpid();
  XChangeProperty(d, v, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom borrar = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, v, &borrar, 1);
  XSelectInput(d, v, StructureNotifyMask | KeyPressMask);
  XMapWindow(d, v);
  XFlush(d);
  anotar("ventana " + std::to_string(v));

  std::string visto;
  auto proxima = std::chrono::steady_clock::now();
  bool fin = false;
  while (!fin) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == borrar) fin = true;
      if (e.type == DestroyNotify) fin = true;
      if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) {
        std::string r;
        anotar("escape " + std::to_string(traer(base + "/cerrar", r)));
      }
    }
    if (fin) break;
    if (std::chrono::steady_clock::now() >= proxima) {
      proxima += std::chrono::milliseconds(700);
      std::string a;
      if (traer(actual_url, a) == 200 && a != visto) {
        visto = a;
        anotar("actual " + a);
      }
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  anotar("fin");
  XDestroyWindow(d, v);
  XCloseDisplay(d);
  return 0;
}
