// The viewer profiles of one PC: the rules over the list kept in the setting "perfiles".
//
// A valid list (what `leer` returns) holds 1 to MAX records; the first is the main profile,
// the only one with the empty id; the other ids are "p" and one or two digits, unique; every
// name is clean and not empty; colour and avatar indices are in range. Names may repeat in a
// stored list; only `agregar` refuses a repeated name (compared case-folded).
//
// Every per-profile key ends in the profile's suffix (`sufijo`): empty for the main profile,
// so what was stored before profiles existed stays its own, "~" and the id otherwise.
//
// Functions never change the list passed in: a change comes back as a new list, a refused one
// as the list passed in with a Spanish message. No state, no files: any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lista_perfiles.h"

namespace perfiles {

inline constexpr std::size_t MAX = app::MAX_PERFILES;
inline constexpr std::size_t LARGO = app::LARGO_NOMBRE_PERFIL;  // code points of a name
inline constexpr int AVATARES = 10;
inline constexpr std::array<std::string_view, 6> COLORES = {"#2E7DF6", "#E5484D", "#30A46C",
                                                            "#F5A524", "#8E4EC6", "#12A594"};
inline constexpr int N_COLORES = static_cast<int>(COLORES.size());

// Fields in the order of the stored form.
struct RegistroPerfil {
  std::string id;  // "" for the main profile
  std::string nombre;
  int color = 0;
  bool infantil = false;
  std::string tema;  // the profile's own club theme, "" for none
  int avatar = 0;

  bool operator==(const RegistroPerfil&) const = default;
};

using Lista = std::vector<RegistroPerfil>;

RegistroPerfil principal();

// Whitespace runs become one blank, the ends are trimmed, at most LARGO characters remain
// (trimmed again). Null, false, 0 and "" give "".
std::string limpiar_nombre(const nlohmann::ordered_json& s);

// The initial drawn on the avatar disc: the first character of the trimmed name upper-cased
// (it may become two, as "ß" does), or "?".
std::string inicial(std::string_view nombre);

// "" for the main profile, else "~" and the id: the end of account and progress keys.
std::string sufijo(std::string_view pid);

// Any stored value made a valid list (the records `app::perfiles_guardados` keeps); never fails.
Lista leer(const nlohmann::ordered_json& lista);

// What `agregar` hands a new profile: the first free "pN", the first unused colour and avatar
// (when all are used, the count of records modulo their number).
std::string nuevo_id(const Lista& lista);
int color_libre(const Lista& lista);
int avatar_libre(const Lista& lista);

// (new list, none) with the new profile last; or (the list passed in, the reason).
std::pair<Lista, std::optional<std::string>> agregar(const Lista& lista, const nlohmann::ordered_json& nombre,
                                                     bool infantil = false, std::string_view tema = "");

// The list with that profile's avatar set; the list passed in when `a` is out of range.
Lista fijar_avatar(const Lista& lista, std::string_view pid, int a);

// The list without that profile; the main profile ("") is never removed.
Lista quitar(const Lista& lista, std::string_view pid);

// The profile with that id, else the first, else a new main profile.
RegistroPerfil buscar(const Lista& lista, std::string_view pid);

// Leaving `actual` for `nuevo`: the theme in use is kept on the profile left; the theme to use
// now is the entered profile's own, else the one in use.
std::pair<Lista, std::string> cambiar(const Lista& lista, std::string_view actual, std::string_view tema_actual,
                                      std::string_view nuevo);

// Leaving a child profile for one that is not asks for the PIN, when one is set.
bool requiere_pin(const Lista& lista, std::string_view actual, std::string_view nuevo, bool hay_pin);

// A theme change waits while something really plays, in full screen, with picture-in-picture
// open, while the mandatory-update window shows, while the mask mini-player is up (it holds
// the video frame, which a new widget tree would take from it) or while a window waits for the
// user's answer or for a job the user started (a window of the start, an update's notice or
// download), which a new widget tree would take away.
bool tema_espera(bool reproduciendo, bool pantalla_completa, bool pip, bool actualizacion_obligada,
                 bool mascara, bool ventana_en_espera);

// The stored form, fields in the order id, nombre, color, infantil, tema, avatar.
nlohmann::ordered_json a_json(const RegistroPerfil& p);
nlohmann::ordered_json a_json(const Lista& lista);

}  // namespace perfiles
