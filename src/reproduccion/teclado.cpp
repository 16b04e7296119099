#include "reproduccion/teclado.h"

#include "reproduccion/teclas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <vector>

namespace teclado {

namespace {

constexpr std::array<std::string_view, 12> NAV_TECLAS = {"up",     "down",     "left", "right", "return", "kp_enter",
                                                         "prior",  "next",     "home", "end",   "tab",    "iso_left_tab"};

}  // namespace

std::string_view nombre(Zona z) {
  switch (z) {
    case Zona::rail: return "rail";
    case Zona::search: return "search";
    case Zona::barra: return "barra";
    case Zona::columna: return "columna";
    case Zona::controles: return "controles";
    case Zona::contenido: return "contenido";
  }
  return "?";
}

std::string_view nombre(ZonaLista z) {
  switch (z) {
    case ZonaLista::cat: return "cat";
    case ZonaLista::items: return "items";
    case ZonaLista::eps: return "eps";
    case ZonaLista::detalle: return "detalle";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& o, Zona z) { return o << nombre(z); }

std::ostream& operator<<(std::ostream& o, ZonaLista z) { return o << nombre(z); }

bool es_nav(std::string_view k) { return std::find(NAV_TECLAS.begin(), NAV_TECLAS.end(), k) != NAV_TECLAS.end(); }

std::string minusculas(std::string_view k) {
  std::string r(k);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

Accion decidir(const Tecla& t, const Preguntas& p) {
  if (t.grab || t.ajena || t.en_entrada) return Accion::ninguna;
  const std::string k = minusculas(t.k);
  if ((k == "return" || k == "kp_enter") && t.banda_skip) return Accion::saltar_intro;
  if (t.pip_modo && p.pip && p.pip(k)) return Accion::usada;
  if (es_nav(k) && (t.estado & (MOD_CONTROL | MOD_ALT)) == 0 && p.nav_activa &&
      p.nav_activa(k == "tab" || k == "iso_left_tab") && p.nav && p.nav(k))
    return Accion::usada;
  const bool vod = t.tipo == Tipo::pelicula;
  const teclas::Tecla* f = teclas::buscar(teclas::Donde::ventana, k, t.estado);
  if (!f) return Accion::ninguna;
  using Q = teclas::Que;
  switch (f->que) {
    case Q::play_pausa: return Accion::play_pausa;
    case Q::pantalla_completa: return Accion::pantalla_completa;
    case Q::escape: return Accion::escape;
    case Q::mudo: return Accion::mudo;
    case Q::vol_mas: return Accion::vol_mas;
    case Q::vol_menos: return Accion::vol_menos;
    case Q::adelante: return vod ? Accion::adelantar : Accion::siguiente;
    case Q::atras: return vod ? Accion::atrasar : Accion::anterior;
    case Q::siguiente: return Accion::siguiente;
    case Q::anterior: return Accion::anterior;
    case Q::canal_previo: return t.tipo == Tipo::vivo ? Accion::canal_previo : Accion::ninguna;
    case Q::aspecto: return Accion::aspecto;
    case Q::desde_inicio: return vod ? Accion::desde_inicio : Accion::ninguna;
    case Q::paneles: return Accion::paneles;
    case Q::opciones: return t.tipo == Tipo::nada ? Accion::ninguna : Accion::opciones;
    // Bound on their own, before any key reaches here; the mask's never come.
    case Q::zonas:
    case Q::buscar:
    case Q::mascara:
    case Q::volver: return Accion::ninguna;
  }
  return Accion::ninguna;
}

bool corta(Accion a) { return a == Accion::saltar_intro || a == Accion::usada; }

PasoEscape paso_escape(const EstadoEscape& e) {
  if (e.tooltip) return PasoEscape::tooltip;
  // A popup lies above everything else, full screen included.
  if (e.menu) return PasoEscape::menu;
  if (e.banda_skip) return PasoEscape::banda_skip;
  if (e.pantalla_completa) return PasoEscape::pantalla;
  if (e.zona == Zona::rail || e.zona == Zona::barra || e.zona == Zona::columna) return PasoEscape::rail;
  if (e.seccion == Seccion::guia && e.guia_kb) return PasoEscape::guia;
  if (e.detalle) return PasoEscape::detalle;
  if (e.seccion != Seccion::inicio && e.seccion != Seccion::conexion && e.seccion != Seccion::guia && e.hay_busqueda)
    return PasoEscape::buscar;
  return PasoEscape::nada;
}

bool nav_activa(const EstadoNav& e, bool tab) {
  if (e.pantalla_completa || e.seccion == Seccion::conexion) return false;
  if (e.zona_player && !tab) return false;
  if (e.seccion == Seccion::inicio || e.seccion == Seccion::guia) return true;
  return e.panels;
}

Zona zona_ciclo(Zona zona, int d, bool con_rail, bool con_columna, bool con_controles) {
  std::vector<Zona> orden;
  if (con_rail) orden.push_back(Zona::rail);
  orden.push_back(Zona::search);
  orden.push_back(Zona::barra);
  if (con_columna) orden.push_back(Zona::columna);
  if (con_controles) orden.push_back(Zona::controles);
  orden.push_back(Zona::contenido);
  const int n = static_cast<int>(orden.size());
  int pos = n - 1;
  for (int i = 0; i < n; ++i)
    if (orden[static_cast<std::size_t>(i)] == zona) pos = i;
  const int destino = ((pos + d) % n + n) % n;
  return orden[static_cast<std::size_t>(destino)];
}

int rail_mover(int i, int n, std::string_view k) {
  if (n <= 0) return 0;
  if (k == "up") return std::max(0, i - 1);
  if (k == "down") return std::min(n - 1, i + 1);
  if (k == "home") return 0;
  if (k == "end") return n - 1;
  return i;
}

}  // namespace teclado
