// The player's option rows: track labels from libVLC's names, the track and speed rows, and
// which rows the video's right-click menu offers for what is playing.
#include "reproduccion/pistas.h"
#include "reproduccion/teclas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {


TEST(Pistas, NombreDeLaPista) {
  struct Caso {
    std::string nombre, esperado;
  };
  const Caso casos[] = {
      {"Track 1 - [Spanish]", "Spanish"},
      {"[ENGLISH]", "English"},
      {"Track 3 - [es] [Stereo]", "Es"},          // only the first bracketed part
      {"Track 2 - [] [Français]", "Français"},     // an empty pair does not count
      {"[ ñandú ]", "Ñandú"},                      // trimmed, then capitalised past ASCII
      {"Disable", "Sin sonido"},
      {" DISABLED ", "Sin sonido"},
      {"Desactivar", "Sin sonido"},
      {"deshabilitar", "Sin sonido"},
      {"Disabled track", "Disabled track"},
      {"Track 2", "Pista 2"},
      {"track   4 - AC3", "Pista 4 - AC3"},
      {"TRACK\t5", "Pista 5"},
      {"Track4", "Track4"},                        // no white space after the word
      {"Tracker 1", "Tracker 1"},
      {"Stereo", "Stereo"},
      {"  Stereo  ", "Stereo"},
      {"", ""},
      {"Track 1 - [Espa\xC3\xB1ol]", "Español"},   // UTF-8 bytes
      {"Audio \xFF\xFE", "Audio \xEF\xBF\xBD\xEF\xBF\xBD"},  // invalid bytes repaired
      {"[\xC3]", "\xEF\xBF\xBD"},                  // a cut sequence inside the brackets
      {"Track 1 - [Spa", "Pista 1 - [Spa"},        // no closing bracket
  };
  for (const auto& c : casos) EXPECT_EQ(pistas::nom_pista(c.nombre, "Sin sonido"), c.esperado) << c.nombre;
}

TEST(Pistas, FilasDeUnaListaDePistas) {
  using V = std::vector<pistas::FilaPista>;
  const std::vector<pistas::Pista> dos = {{-1, "Disable"}, {1, "Track 1 - [Spanish]"}, {2, "Track 2 - [English]"}};
  EXPECT_EQ(pistas::filas_pistas(dos, 2, pistas::SIN_SONIDO, pistas::UNA_PISTA),
            (V{{"Sin sonido", false, -1}, {"Spanish", false, 1}, {"English", true, 2}}));
  // The entry for no track carries the mark when it is the current one.
  EXPECT_EQ(pistas::filas_pistas(dos, -1, pistas::SIN_SUBTITULOS, pistas::SIN_SUBS)[0], (pistas::FilaPista{"Sin subtítulos", true, -1}));
  // Unknown current track: nothing marked.
  for (const auto& f : pistas::filas_pistas(dos, std::nullopt, pistas::SIN_SONIDO, pistas::UNA_PISTA)) EXPECT_FALSE(f.on);
  // Empty or unreadable lists: one passive row, no command, no mark.
  for (const auto& lista : {std::optional<std::vector<pistas::Pista>>{}, std::optional<std::vector<pistas::Pista>>{std::vector<pistas::Pista>{}}}) {
    EXPECT_EQ(pistas::filas_pistas(lista, 1, pistas::SIN_SONIDO, pistas::UNA_PISTA), (V{{"Este contenido trae una sola pista", false, std::nullopt}}));
    EXPECT_EQ(pistas::filas_pistas(lista, 1, pistas::SIN_SUBTITULOS, pistas::SIN_SUBS), (V{{"Este contenido no trae subtítulos", false, std::nullopt}}));
  }
}

TEST(Pistas, Velocidades) {
  std::vector<std::string> textos;
  for (const auto& f : pistas::filas_velocidad(1.0)) textos.push_back(f.t);
  EXPECT_EQ(textos, (std::vector<std::string>{"0,5x", "0,75x", "Normal", "1,25x", "1,5x", "2,0x"}));
  struct Caso {
    std::optional<double> tasa;
    int marcada;  // -1: none
  };
  const Caso casos[] = {{1.0, 2}, {1.004, 2}, {std::nullopt, 2}, {1.1, -1}, {0.5, 0}, {0.755, 1}, {2.0, 5}, {1.995, 5}, {1.98, -1}};
  for (const auto& c : casos) {
    const auto filas = pistas::filas_velocidad(c.tasa);
    for (int i = 0; i < static_cast<int>(filas.size()); ++i)
      EXPECT_EQ(filas[static_cast<std::size_t>(i)].on, i == c.marcada) << c.tasa.value_or(-1) << " fila " << i;
  }
}

std::vector<std::string> textos(const pistas::EstadoMenu& e) {
  std::vector<std::string> r;
  for (const auto& f : pistas::filas_menu_video(e)) r.push_back(f.a == pistas::Accion::separador ? "—" : f.t);
  return r;
}

TEST(MenuVideo, FilasSegunLoQueSeReproduce) {
  using V = std::vector<std::string>;
  // The row names the mask's key as the key table does.
  const std::string mascara = "Mini reproductor con máscara (" + teclas::nombre(teclas::Que::mascara) + ")";
  const V comunes = {"Detener", "Pantalla completa", mascara, "—", "Audio", "Subtítulos",
                     "Formato de pantalla"};
  auto con = [&](V antes, V despues) {
    antes.insert(antes.end(), comunes.begin(), comunes.end());
    antes.insert(antes.end(), despues.begin(), despues.end());
    return antes;
  };
  pistas::EstadoMenu vivo;
  vivo.tipo = TipoItem::vivo;
  vivo.reproduciendo = true;
  vivo.canal_prev = "Canal 13 HD";
  EXPECT_EQ(textos(vivo), con({"Volver a Canal 13 HD  (" + teclas::nombre(teclas::Que::canal_previo) + ")", "Pausar"},
                              {"Ver otro canal a la vez…", "Enviar a TV / Chromecast…", "Varios canales a la vez…", "—",
                               "Guardar captura de imagen"}));
  // The corner box open: its three rows instead of "another channel"; a cast: its stop row.
  pistas::EstadoMenu pip = vivo;
  pip.canal_prev.reset();
  pip.pip_abierto = true;
  pip.casa = "Sala";
  pip.pantalla_completa = true;
  EXPECT_EQ(textos(pip), (V{"Pausar", "Detener", "Salir de pantalla completa", mascara,
                            "—", "Audio", "Subtítulos", "Formato de pantalla", "Segundo canal en grande  ⇄",
                            "Mover o achicar el recuadro (flechas)", "Quitar el segundo canal",
                            "Enviar a TV / Chromecast…", "Detener transmisión en Sala", "Varios canales a la vez…", "—",
                            "Guardar captura de imagen"}));
  // A film: speed; never the live rows, even with a previous channel or a box remembered.
  pistas::EstadoMenu peli;
  peli.tipo = TipoItem::pelicula;
  peli.canal_prev = "Canal 13";
  peli.pip_abierto = true;
  EXPECT_EQ(textos(peli), con({"Reproducir"}, {"Velocidad", "Enviar a TV / Chromecast…", "—", "Guardar captura de imagen"}));
  // Any other item: neither speed nor sending.
  pistas::EstadoMenu otro;
  otro.tipo = TipoItem::serie;
  EXPECT_EQ(textos(otro), con({"Reproducir"}, {"—", "Guardar captura de imagen"}));
}

TEST(MenuVideo, VerDesdeElInicio) {
  const std::string fila = "↺  Ver desde el inicio  (Inicio)";
  struct Caso {
    TipoItem tipo;
    std::int64_t pos, retomado;
    bool muestra;
  };
  const Caso casos[] = {
      {TipoItem::pelicula, 0, 0, false},
      {TipoItem::pelicula, 45000, 0, false},  // from the start, at 0:45
      {TipoItem::pelicula, 60000, 0, false},
      {TipoItem::pelicula, 61000, 0, true},  // at 1:01
      {TipoItem::episodio, 10000, 300000, true},  // resumed at minute 5, now at 0:10 after a seek
      {TipoItem::episodio, 10000, 60000, false},
      {TipoItem::vivo, 600000, 600000, false},
  };
  for (const auto& c : casos) {
    pistas::EstadoMenu e;
    e.tipo = c.tipo;
    e.posicion_ms = c.pos;
    e.retomado_ms = c.retomado;
    const auto t = textos(e);
    EXPECT_EQ(std::find(t.begin(), t.end(), fila) != t.end(), c.muestra) << texto_de_tipo(c.tipo) << " " << c.pos << " " << c.retomado;
  }
}

TEST(MenuVideo, EstadoDelReproductor) {
  // Opening, Buffering and Playing count as playing; Paused, Stopped, Ended, Error and an
  // unreadable state (-1) do not.
  for (int st = -1; st <= 7; ++st) EXPECT_EQ(pistas::esta_reproduciendo(st), st >= 1 && st <= 3) << st;
}

}  // namespace
