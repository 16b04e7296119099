// What the player's option rows show: the labels of libVLC's audio and subtitle tracks, the
// playback speeds, and which rows the video's right-click menu offers for what is playing.
// Plain rules; the window reads the player and runs the commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogo/item.h"

namespace pistas {

// The label of a track name as libVLC gives it (bytes, possibly invalid UTF-8, which is
// repaired): `nada` for the entry that stands for no track ("Disable" and its Spanish forms),
// else the first bracketed part capitalised ("Track 1 - [Spanish]" -> "Spanish"), else the name
// trimmed with a leading word "track" and blanks made "Pista " ("Track 2" -> "Pista 2").
std::string nom_pista(std::string_view nombre, std::string_view nada);

// One entry of a track description: libVLC's id and its name bytes.
struct Pista {
  int id = 0;
  std::string nombre;
};

// One option row: its text, whether it is the current choice, and the track id its command
// sets (none on the passive row of an empty list).
struct FilaPista {
  std::string t;
  bool on = false;
  std::optional<int> id;
  friend bool operator==(const FilaPista&, const FilaPista&) = default;
};

// The rows of a track list: one per track in the player's order, the current one marked; an
// empty or unreadable list (none) gives the single passive row `vacio`.
std::vector<FilaPista> filas_pistas(const std::optional<std::vector<Pista>>& lista, std::optional<int> actual,
                                    std::string_view nada, std::string_view vacio);

inline constexpr std::string_view SIN_SONIDO = "Sin sonido";
inline constexpr std::string_view SIN_SUBTITULOS = "Sin subtítulos";
inline constexpr std::string_view UNA_PISTA = "Este contenido trae una sola pista";
inline constexpr std::string_view SIN_SUBS = "Este contenido no trae subtítulos";

// The playback speeds, in the rows' order.
inline constexpr std::array<double, 6> TASAS = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
// "Normal" for 1.0, else the shortest decimal form with at least one digit after a comma and
// "x" ("0,5x", "0,75x", "2,0x").
std::string etiqueta_tasa(double tasa);

struct FilaTasa {
  std::string t;
  bool on = false;
  double tasa = 1.0;
};
// The six speed rows; `actual` none (unreadable) counts as 1.0. A row is marked when the rate
// is within 0.01 of it.
std::vector<FilaTasa> filas_velocidad(std::optional<double> actual);

// ---- the video's right-click menu

enum class Accion {
  volver_canal,
  play_pausa,
  detener,
  pantalla_completa,
  mascara,
  separador,
  audio,
  subtitulos,
  formato,
  velocidad,
  desde_inicio,
  pip_intercambiar,
  pip_mover,
  pip_cerrar,
  otro_canal,
  enviar_tv,
  detener_casa,
  multivista,
  captura,
};

// What the menu is built from, read from the window at the right click.
struct EstadoMenu {
  TipoItem tipo = TipoItem::ninguno;       // the current item's kind
  bool reproduciendo = false;              // Opening, Buffering or Playing
  bool pantalla_completa = false;
  std::int64_t posicion_ms = 0;            // the player's time, 0 when unreadable
  std::int64_t retomado_ms = 0;            // where the title resumed when opened
  std::optional<std::string> canal_prev;   // the previous live channel's name (already cut)
  bool pip_abierto = false;                // the corner box shows a channel
  std::optional<std::string> casa;         // the name of the device a cast runs on
};

struct FilaMenu {
  Accion a = Accion::separador;
  std::string t;  // empty on a separator
  friend bool operator==(const FilaMenu&, const FilaMenu&) = default;
};

std::vector<FilaMenu> filas_menu_video(const EstadoMenu& e);

// libVLC's Opening (1), Buffering (2) and Playing (3) count as playing.
bool esta_reproduciendo(int estado_vlc);

}  // namespace pistas
