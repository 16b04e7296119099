// The settings document in memory. Nineteen personal keys live per viewer profile in boxes
// under "por_perfil" and fall back to the household's top-level value; every other key, and
// every plain map operation, works on the top level. No lock: UI thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class CfgPerfil {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr std::array<std::string_view, 19> PERSONALES = {
      "modo_inicio",  "deportes_pref", "stats_fav",  "anim_tema",       "sonidos",
      "kuvo",         "kuvo_deportes", "kuvo_modo",  "kuvo_cada",       "aspecto",
      "pip_pos",      "pip_tam",       "mascara_pos", "mascara_tam",    "agrupar_senales",
      "recordatorios", "aviso_diario", "aviso_diario_ultimo", "intro_marcas",
  };
  static bool personal(std::string_view clave);

  CfgPerfil() : doc_(Json::object()) {}
  // Takes the stored form as it is; a value that is not an object counts as empty.
  explicit CfgPerfil(Json doc);

  // Profile-aware read: the box's value, else the top level's; std::out_of_range when
  // neither holds the key. The reference is the stored value itself.
  Json& at(std::string_view clave);
  const Json& at(std::string_view clave) const;
  // The read above, or `defecto` when the key is held nowhere.
  Json get(std::string_view clave, Json defecto = nullptr) const;
  // Profile-aware write: a personal key goes to the current box (made when missing).
  void set(std::string_view clave, Json valor);
  bool contains(std::string_view clave) const;
  // Writes `defecto` when the key is held nowhere, then reads.
  Json& setdefault(std::string_view clave, Json defecto = nullptr);
  // Removes from the box when it holds the key, else from the top level; std::out_of_range
  // when neither does and no default is given.
  Json pop(std::string_view clave);
  Json pop(std::string_view clave, Json defecto);
  // Moves an older household-wide "recordatorios" list into the main profile's box.
  bool migrar_recordatorios();

  // The stored form: every plain map operation (erase, iteration, copy, saving).
  Json& doc() { return doc_; }
  const Json& doc() const { return doc_; }

  // The current profile (`app::perfil_actual`): "perfil" when it names a listed profile, else
  // "" (the main profile). The only reader of "perfil": the boxes and the profile rules use it.
  std::string perfil_id() const;
  // The current box key: the current profile's id, "_" for the main profile.
  std::string clave_caja() const;

 private:
  // The current box, or nullptr; with crear, made when missing.
  Json* _caja(bool crear = false);
  const Json* _caja() const;
  Json doc_;
};

}  // namespace app
