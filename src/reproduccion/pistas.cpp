/*
 * Produces the texts and rows of the player's menus: readable track names, speed labels and the
 * video menu for the current state. The row builders return plain data in display order, with an
 * id, rate or action that identifies the choice, so callers need not parse the labels. nom_pista
 * and etiqueta_tasa supply the labels for the track and speed lists. Nothing is stored between
 * calls.
 */
#include "reproduccion/pistas.h"

#include "reproduccion/retomar_logica.h"
#include "reproduccion/teclas.h"
#include "texto/unicode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pistas {

namespace {

// The first character in upper case, the others in lower case.
std::string capitalizar(std::string_view s) {
  if (s.empty()) return {};
  std::size_t i = 0;
  // Advances i past one whole character, so a first letter of several bytes, such as "é", is not
  // cut in the middle.
  texto::siguiente(s, i);
  return texto::mayusculas(s.substr(0, i)) + texto::minusculas(s.substr(i));
}

bool es_blanco_ascii(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string nom_pista(std::string_view nombre, std::string_view nada) {
  const std::string reparado = texto::reparar_utf8(nombre);
  // This is a view into the repaired copy, which must therefore stay alive until the function
  // returns.
  const std::string_view limpio = texto::recortar(reparado);
  const std::string bajo = texto::minusculas(limpio);
  if (bajo == "disable" || bajo == "disabled" || bajo == "desactivar" || bajo == "deshabilitar") return std::string(nada);
  // The first "[...]" holding at least one character.
  for (std::size_t a = limpio.find('['); a != std::string_view::npos; a = limpio.find('[', a + 1)) {
    // Empty brackets are passed over: in "[] [eng]" the first pair holds nothing, so the second
    // gives "Eng". Without a closing bracket after this point no later opening can have one
    // either, hence the break.
    const std::size_t c = limpio.find(']', a + 1);
    if (c == std::string_view::npos) break;
    if (c > a + 1) return capitalizar(texto::recortar(limpio.substr(a + 1, c - a - 1)));
  }
  // A leading word "track" with white space after it.
  std::size_t i = 5;
  // The size check ensures that something follows the word.
  if (limpio.size() > 5 && texto::minusculas(limpio.substr(0, 5)) == "track") {
    std::size_t j = i;
    while (j < limpio.size()) {
      std::size_t k = j;
      const char32_t c = texto::siguiente(limpio, k);
      // ASCII is tested against the explicit list and only other characters against the Unicode
      // one; k becomes the new position only after a blank, so j ends on the first character of
      // the rest.
      if (!(c < 0x80 ? es_blanco_ascii(static_cast<char>(c)) : texto::es_espacio(c))) break;
      j = k;
    }
    // At least one blank is required: "Track 2" becomes "Pista 2", while "Tracking" is left as it
    // is.
    if (j > i) return "Pista " + std::string(limpio.substr(j));
  }
  return std::string(limpio);
}

std::vector<FilaPista> filas_pistas(const std::optional<std::vector<Pista>>& lista, std::optional<int> actual,
                                    std::string_view nada, std::string_view vacio) {
  // A missing or empty list still yields one row, unselected and without an id, so the menu can
  // show the notice but has no track to select.
  if (!lista || lista->empty()) return {FilaPista{std::string(vacio), false, std::nullopt}};
  std::vector<FilaPista> filas;
  filas.reserve(lista->size());
  for (const auto& p : *lista) filas.push_back({nom_pista(p.nombre, nada), actual && *actual == p.id, p.id});
  return filas;
}

std::string etiqueta_tasa(double tasa) {
  if (tasa == 1.0) return "Normal";
  // The shortest of 1 to 6 decimals that reads back as the same number.
  char buf[32];
  for (int d = 1; d <= 6; ++d) {
    // For 1.25 one decimal does not read back as the same number and two do, giving "1,25x"; 2.0
    // stops at once with "2,0x". If no length matches, the six-decimal text stays. Printing and
    // reading use the same C locale, so its decimal sign does not disturb the comparison.
    std::snprintf(buf, sizeof buf, "%.*f", d, tasa);
    if (std::strtod(buf, nullptr) == tasa) break;
  }
  std::string s(buf);
  for (char& c : s)
    if (c == '.') c = ',';
  return s + "x";
}

std::vector<FilaTasa> filas_velocidad(std::optional<double> actual) {
  const double r = actual.value_or(1.0);
  std::vector<FilaTasa> filas;
  // A tolerance instead of equality keeps the row marked when the current rate is slightly off the
  // listed one; no known rate counts as normal speed.
  for (double t : TASAS) filas.push_back({etiqueta_tasa(t), std::fabs(r - t) < 0.01, t});
  return filas;
}

bool esta_reproduciendo(int estado_vlc) { return estado_vlc >= 1 && estado_vlc <= 3; }

// Rows are added in the order shown. Live channels and titles (films and episodes) each add their
// own; an item of another type gets only the common rows, plus the one that stops a transmission
// when one is named.
std::vector<FilaMenu> filas_menu_video(const EstadoMenu& e) {
  const bool vivo = e.tipo == TipoItem::vivo;
  const bool titulo = e.tipo == TipoItem::pelicula || e.tipo == TipoItem::episodio;
  std::vector<FilaMenu> f;
  if (vivo && e.canal_prev) f.push_back({Accion::volver_canal, "Volver a " + *e.canal_prev + "  (" + teclas::nombre(teclas::Que::canal_previo) + ")"});
  f.push_back({Accion::play_pausa, e.reproduciendo ? "Pausar" : "Reproducir"});
  f.push_back({Accion::detener, "Detener"});
  f.push_back({Accion::pantalla_completa, e.pantalla_completa ? "Salir de pantalla completa" : "Pantalla completa"});
  f.push_back({Accion::mascara, "Mini reproductor con máscara (" + teclas::nombre(teclas::Que::mascara) + ")"});
  f.push_back({Accion::separador, ""});
  f.push_back({Accion::audio, "Audio"});
  f.push_back({Accion::subtitulos, "Subtítulos"});
  f.push_back({Accion::formato, "Formato de pantalla"});
  if (titulo) f.push_back({Accion::velocidad, "Velocidad"});
  // Also offered when playback was resumed past the threshold, even if the current position alone
  // would not call for it.
  if (titulo && (retomar_logica::boton_en_controles(e.posicion_ms) || e.retomado_ms > retomar_logica::UMBRAL_MS))
    f.push_back({Accion::desde_inicio, "↺  " + std::string(retomar_logica::TXT_OPCION) + "  (" + teclas::nombre(teclas::Que::desde_inicio) + ")"});
  if (vivo && e.pip_abierto) {
    f.push_back({Accion::pip_intercambiar, "Segundo canal en grande  ⇄"});
    f.push_back({Accion::pip_mover, "Mover o achicar el recuadro (flechas)"});
    f.push_back({Accion::pip_cerrar, "Quitar el segundo canal"});
  }
  // Complements the block above: with the box open its controls appear, otherwise the row that
  // opens a second channel does, never both.
  if (vivo && !e.pip_abierto) f.push_back({Accion::otro_canal, "Ver otro canal a la vez…"});
  if (vivo || titulo) f.push_back({Accion::enviar_tv, "Enviar a TV / Chromecast…"});
  if (e.casa) f.push_back({Accion::detener_casa, "Detener transmisión en " + *e.casa});
  if (vivo) f.push_back({Accion::multivista, "Varios canales a la vez…"});
  f.push_back({Accion::separador, ""});
  f.push_back({Accion::captura, "Guardar captura de imagen"});
  return f;
}

}  // namespace pistas
