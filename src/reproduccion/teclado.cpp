/*
 * Turns a key press and the facts about the window into a single answer for the caller to carry
 * out. leer finds the rows the key presses in three places, decidir tries the possible takers in a
 * fixed order, and que_hace settles the main window's row by what is playing. The only effects
 * come from the callbacks in Preguntas, which is why the order of the tests matters. The Escape
 * chain, the zone and list cycles and the rail's cursor are separate functions that work on their
 * arguments alone.
 */
#include "reproduccion/teclado.h"

#include "reproduccion/teclas.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

namespace teclado {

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
    case ZonaLista::orden: return "orden";
    case ZonaLista::items: return "items";
    case ZonaLista::eps: return "eps";
    case ZonaLista::detalle: return "detalle";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& o, Zona z) { return o << nombre(z); }

std::ostream& operator<<(std::ostream& o, ZonaLista z) { return o << nombre(z); }

Pulsada leer(std::string_view k, unsigned estado) {
  using teclas::Donde;
  return {teclas::buscar(Donde::ventana, k, estado), teclas::buscar(Donde::zonas, k, estado),
          teclas::buscar(Donde::boton, k, estado)};
}

std::string minusculas(std::string_view k) {
  std::string r(k);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::optional<teclas::Que> que_hace(const teclas::Tecla& t, Tipo tipo) {
  using C = teclas::Cuando;
  const bool vale = t.cuando == C::siempre || (t.cuando == C::algo && tipo != Tipo::nada) ||
                    (t.cuando == C::vivo && tipo == Tipo::vivo) || (t.cuando == C::vod && tipo == Tipo::pelicula);
  // When the condition fails the row's alternative applies: Left is atrasar in a film, but
  // anterior on a live channel or with nothing playing.
  return vale ? std::optional(t.que) : t.si_no;
}

std::ostream& operator<<(std::ostream& o, const Accion& a) {
  switch (a.paso) {
    case Paso::ninguna: return o << "ninguna";
    case Paso::saltar_intro: return o << "saltar_intro";
    case Paso::usada: return o << "usada";
    case Paso::tecla: return o << "tecla " << static_cast<int>(a.que);
  }
  return o;
}

Accion decidir(const Tecla& t, const Preguntas& p) {
  using Q = teclas::Que;
  // The empty answer is Paso::ninguna, for which corta is false, so a text entry still receives
  // its key.
  if (t.grab || t.ajena || t.en_entrada) return {};
  const teclas::Tecla* z = t.p.zonas;
  if (es(z, Q::aceptar) && t.banda_skip) return {Paso::saltar_intro};
  if (t.pip_modo && p.pip && p.pip()) return {Paso::usada};
  // nav may move the cursor, so it is called last, once nav_activa agrees. If the zone does not
  // use the key, the main window's row still applies. Control+Down skips this step entirely and
  // reaches the volume row.
  if (z && (t.estado & (MOD_CONTROL | MOD_ALT)) == 0 && p.nav_activa &&
      p.nav_activa(es(z, Q::zona_siguiente) || es(z, Q::zona_anterior)) && p.nav && p.nav(z->que))
    return {Paso::usada};
  if (!t.p.ventana) return {};
  const auto q = que_hace(*t.p.ventana, t.tipo);
  return q ? Accion::hacer(*q) : Accion{};
}

bool corta(Accion a) { return a.paso == Paso::saltar_intro || a.paso == Paso::usada; }

PasoEscape paso_escape(const EstadoEscape& e) {
  if (e.tooltip) return PasoEscape::tooltip;
  // A popup lies above everything else, full screen included.
  if (e.menu) return PasoEscape::menu;
  if (e.banda_skip) return PasoEscape::banda_skip;
  if (e.pantalla_completa) return PasoEscape::pantalla;
  // The other zones, search, controles and contenido, do not stop the chain here and fall through
  // to the steps below.
  if (e.zona == Zona::rail || e.zona == Zona::barra || e.zona == Zona::columna) return PasoEscape::rail;
  if (e.seccion == Seccion::guia && e.guia_kb) return PasoEscape::guia;
  if (e.detalle) return PasoEscape::detalle;
  if (e.seccion != Seccion::inicio && e.seccion != Seccion::conexion && e.seccion != Seccion::guia && e.hay_busqueda)
    return PasoEscape::buscar;
  return PasoEscape::nada;
}

bool nav_activa(const EstadoNav& e, bool tab) {
  if (e.pantalla_completa || e.seccion == Seccion::conexion) return false;
  // In the player's zone only Tab navigates, so the arrows stay free for volume and jumps.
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
  orden.push_back(Zona::contenido);
  // The control bar lies under the picture, below the content.
  if (con_controles) orden.push_back(Zona::controles);
  const int n = static_cast<int>(orden.size());
  // orden always holds at least search, barra and contenido, so n is never zero in the modulo
  // below.
  int pos = n - 1;
  for (int i = 0; i < n; ++i)
    if (orden[static_cast<std::size_t>(i)] == zona) pos = i;
  // In C++ the remainder keeps the sign, hence the second + n: from position 0 with d = -1 and n =
  // 4, it goes -1, 3, 3, the last zone.
  const int destino = ((pos + d) % n + n) % n;
  return orden[static_cast<std::size_t>(destino)];
}

std::optional<ZonaLista> lista_ciclo(ZonaLista desde, int d, bool con_cat, bool con_orden) {
  std::vector<ZonaLista> listas;
  if (con_cat) listas.push_back(ZonaLista::cat);
  if (con_orden) listas.push_back(ZonaLista::orden);
  listas.push_back(ZonaLista::items);
  const auto i = std::find(listas.begin(), listas.end(), desde);
  // The episodes and the detail card are not stops of this cycle, so starting from them gives
  // none.
  if (i == listas.end()) return std::nullopt;
  // Only the sign of d counts: the step is one list at a time and does not wrap.
  if (d > 0 && i + 1 != listas.end()) return *(i + 1);
  if (d < 0 && i != listas.begin()) return *(i - 1);
  return std::nullopt;
}

int rail_mover(int i, int n, teclas::Que k) {
  using Q = teclas::Que;
  // Without buttons, n - 1 would be a negative cursor, so 0 is returned first.
  if (n <= 0) return 0;
  if (k == Q::arriba) return std::max(0, i - 1);
  if (k == Q::abajo) return std::min(n - 1, i + 1);
  if (k == Q::primero) return 0;
  if (k == Q::ultimo) return n - 1;
  return i;
}

}  // namespace teclado
