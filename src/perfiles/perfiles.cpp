/*
 * Repairs the stored JSON profile list field by field into records, and derives changes, lookups
 * and theme choices from such a list. leer and a_json are the two ends of the trip to storage;
 * agregar, quitar, fijar_avatar and cambiar work between them on copies, so a change lasts only if
 * the caller keeps the returned list. buscar answers an unknown id with the first record, and
 * cambiar and requiere_pin inherit that fallback.
 */
#include "perfiles/perfiles.h"

#include "app/json_valor.h"
#include "app/lista_perfiles.h"
#include "texto/unicode.h"

#include <algorithm>

namespace perfiles {

using Json = nlohmann::ordered_json;

RegistroPerfil principal() { return RegistroPerfil{"", "Principal", 0, false, "", 0}; }

std::string limpiar_nombre(const Json& s) { return app::limpiar_nombre_perfil(s); }

std::string sufijo(std::string_view pid) { return pid.empty() ? std::string() : "~" + std::string(pid); }

Lista leer(const Json& lista) {
  Lista r;
  for (const app::PerfilGuardado& g : app::perfiles_guardados(lista)) {
    if (!g.registro) {
      r.push_back(principal());
      continue;
    }
    const Json& e = *g.registro;
    RegistroPerfil p;
    p.id = g.id;
    p.nombre = g.nombre;
    if (auto c = e.find("color"); c != e.end()) {
      // Stays -1 when the stored value has no usable type, and the range test below then leaves
      // the colour at 0. A boolean counts as 1 or 0; a float such as 2.0 is not taken.
      long long v = -1;
      if (c->is_boolean()) {
        v = c->get<bool>() ? 1 : 0;
      } else if (c->is_number_integer()) {
        v = c->get<long long>();
      }
      if (v >= 0 && v < N_COLORES) p.color = int(v);
    }
    // A record without a valid avatar takes its colour's index: colour 4 gives avatar 4. This fits
    // because the 6 colours are fewer than the 10 avatars.
    p.avatar = p.color;
    if (auto a = e.find("avatar"); a != e.end() && a->is_number_integer()) {
      long long v = a->get<long long>();
      if (v >= 0 && v < AVATARES) p.avatar = int(v);
    }
    auto inf = e.find("infantil");
    // The empty id forces false, so the main profile is not a child profile whatever was stored.
    p.infantil = !p.id.empty() && inf != e.end() && app::json_verdadero(*inf);
    auto tema = e.find("tema");
    p.tema = tema != e.end() && app::json_verdadero(*tema) ? app::json_texto(*tema) : std::string();
    r.push_back(std::move(p));
  }
  return r;
}

std::string inicial(std::string_view nombre) {
  const std::string_view t = texto::recortar(nombre);
  if (t.empty()) return "?";
  return texto::mayusculas(texto::subcadena(t, 0, 1));
}

// Takes the lowest free number, not the one after the highest: with p1 and p3 present it gives p2.
// An id freed by quitar can thus return, and with it the same key suffix.
std::string nuevo_id(const Lista& lista) {
  for (int n = 1;; ++n) {
    std::string id = "p" + std::to_string(n);
    if (std::none_of(lista.begin(), lista.end(), [&](const RegistroPerfil& p) { return p.id == id; })) return id;
  }
}

namespace {

// The smallest index below `tope` that no record uses, else the count of records modulo `tope`.
template <class Campo>
int libre(const Lista& lista, int tope, Campo campo) {
  for (int i = 0; i < tope; ++i) {
    if (std::none_of(lista.begin(), lista.end(), [&](const RegistroPerfil& p) { return campo(p) == i; })) return i;
  }
  // Reached only when each index is taken: 7 records over 6 colours give 7 % 6 = 1.
  return static_cast<int>(lista.size() % static_cast<std::size_t>(tope));
}

}  // namespace

int color_libre(const Lista& lista) {
  return libre(lista, N_COLORES, [](const RegistroPerfil& p) { return p.color; });
}

int avatar_libre(const Lista& lista) {
  return libre(lista, AVATARES, [](const RegistroPerfil& p) { return p.avatar; });
}

std::pair<Lista, std::optional<std::string>> agregar(const Lista& lista, const Json& nombre, bool infantil,
                                                     std::string_view tema) {
  const std::string n = limpiar_nombre(nombre);
  if (n.empty()) return {lista, "Escribe un nombre para el perfil."};
  if (lista.size() >= MAX) return {lista, "Puedes tener hasta " + std::to_string(MAX) + " perfiles."};
  // Both sides are folded, so a name that differs from a stored one only in case is refused.
  const std::string plegado = texto::plegar(n);
  for (const auto& p : lista) {
    if (texto::plegar(p.nombre) == plegado) return {lista, "Ya hay un perfil con ese nombre."};
  }
  // The initialiser is positional and must follow the field order of RegistroPerfil; the id,
  // colour and avatar are chosen from the list before the new record joins it.
  RegistroPerfil nuevo{nuevo_id(lista), n, color_libre(lista), infantil, std::string(tema), avatar_libre(lista)};
  Lista r = lista;
  r.push_back(std::move(nuevo));
  return {std::move(r), std::nullopt};
}

Lista fijar_avatar(const Lista& lista, std::string_view pid, int a) {
  if (a < 0 || a >= AVATARES) return lista;
  Lista r = lista;
  for (auto& p : r) {
    if (p.id == pid) p.avatar = a;
  }
  return r;
}

std::pair<Lista, std::string> cambiar(const Lista& lista, std::string_view actual, std::string_view tema_actual,
                                      std::string_view nuevo) {
  Lista r = lista;
  for (auto& p : r) {
    if (p.id == actual) p.tema = std::string(tema_actual);
  }
  // Looked up after the theme in use was written to the profile left, so when nuevo equals actual
  // the result is that same theme. It is a copy, which keeps it valid once r is moved out.
  const RegistroPerfil destino = buscar(r, nuevo);
  std::string tema = destino.tema.empty() ? std::string(tema_actual) : destino.tema;
  return {std::move(r), std::move(tema)};
}

bool requiere_pin(const Lista& lista, std::string_view actual, std::string_view nuevo, bool hay_pin) {
  return hay_pin && buscar(lista, actual).infantil && !buscar(lista, nuevo).infantil;
}

bool tema_espera(bool reproduciendo, bool pantalla_completa, bool pip, bool actualizacion_obligada,
                 bool mascara, bool ventana_en_espera) {
  return reproduciendo || pantalla_completa || pip || actualizacion_obligada || mascara || ventana_en_espera;
}

RegistroPerfil buscar(const Lista& lista, std::string_view pid) {
  for (const auto& p : lista) {
    if (p.id == pid) return p;
  }
  return lista.empty() ? principal() : lista.front();
}

Lista quitar(const Lista& lista, std::string_view pid) {
  // Without this test the loop would drop the main profile, whose id is empty.
  if (pid.empty()) return lista;
  Lista r;
  for (const auto& p : lista) {
    if (p.id != pid) r.push_back(p);
  }
  return r;
}

Json a_json(const RegistroPerfil& p) {
  // ordered_json keeps insertion order, so the order of these assignments is the stored order.
  Json j = Json::object();
  j["id"] = p.id;
  j["nombre"] = p.nombre;
  j["color"] = p.color;
  j["infantil"] = p.infantil;
  j["tema"] = p.tema;
  j["avatar"] = p.avatar;
  return j;
}

Json a_json(const Lista& lista) {
  Json r = Json::array();
  for (const auto& p : lista) r.push_back(a_json(p));
  return r;
}

}  // namespace perfiles
