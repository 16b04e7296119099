// The profile list as stored in the setting "perfiles", made valid for the keys of every
// account and profile: the main profile first, at most MAX profiles, ids "" or "p" and one or
// two digits. The profiles window and profile sync build their own rules on this. Pure, any
// thread.
#pragma once

#include <array>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace perfiles {

inline constexpr std::size_t MAX = 5;
inline constexpr std::size_t LARGO = 14;
inline constexpr int AVATARES = 10;
inline constexpr int N_COLORES = 6;
// The profile colours, by the index `color` (taken modulo N_COLORES).
inline constexpr std::array<std::string_view, N_COLORES> COLORES = {"#2E7DF6", "#E5484D", "#30A46C",
                                                                     "#F5A524", "#8E4EC6", "#12A594"};

struct RegistroPerfil {
  std::string id;  // "" for the main profile
  std::string nombre;
  int color = 0;
  bool infantil = false;
  std::string tema;
  int avatar = 0;

  bool operator==(const RegistroPerfil&) const = default;
};

RegistroPerfil principal();

// Whitespace runs become one blank, the ends are trimmed, at most LARGO characters remain.
std::string limpiar_nombre(const nlohmann::ordered_json& s);

// "" for the main profile, else "~" and the id: the end of account and progress keys.
std::string sufijo(std::string_view pid);

// Any stored value made a valid list; never fails.
std::vector<RegistroPerfil> leer(const nlohmann::ordered_json& lista);

// The profile with that id, else the first, else a new main profile.
RegistroPerfil buscar(const std::vector<RegistroPerfil>& lista, std::string_view pid);

// The list without that profile; the main profile ("") is never removed.
std::vector<RegistroPerfil> quitar(const std::vector<RegistroPerfil>& lista, std::string_view pid);

// The list with the cat face `n` on the profile `pid`; unchanged when n is not a face.
std::vector<RegistroPerfil> fijar_avatar(std::vector<RegistroPerfil> lista, std::string_view pid, int n);

// The stored form, fields in the order id, nombre, color, infantil, tema, avatar.
nlohmann::ordered_json a_json(const RegistroPerfil& p);
nlohmann::ordered_json a_json(const std::vector<RegistroPerfil>& lista);

}  // namespace perfiles
