/*
 * Turns the stored profile list into one that keeps the rules the rest relies on, and offers small
 * operations on the result. leer does the checking, entry by entry, then repairs the list as a
 * whole; the other list functions take such a list and return a new value, leaving the caller's
 * untouched. No state is kept between calls.
 */
#include "catalogo/perfiles_lista.h"

#include "app/utilidades.h"
#include "texto/unicode.h"

#include <algorithm>
#include <set>

namespace perfiles {

using Json = nlohmann::ordered_json;

namespace {

// Accepts "p1" and "p42", refuses "p" and "p123". The main profile's "" fails too, so leer tests
// for it first.
bool id_valido(std::string_view pid) {
  if (pid.size() < 2 || pid.size() > 3 || pid[0] != 'p') return false;
  return std::all_of(pid.begin() + 1, pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const Json* miembro(const Json& o, std::string_view k) {
  auto it = o.find(k);
  return it == o.end() ? nullptr : &*it;
}

}  // namespace

RegistroPerfil principal() { return RegistroPerfil{"", "Principal", 0, false, "", 0}; }

std::string limpiar_nombre(const Json& s) {
  if (!app::json_verdadero(s)) return {};
  std::string txt = app::json_texto(s);
  std::string unido;
  for (std::string_view p : texto::palabras(txt)) {
    if (!unido.empty()) unido += ' ';
    unido.append(p);
  }
  // The cut can fall just after a blank, hence the second trim: "Los peques de casa" is cut to
  // "Los peques de " and ends as "Los peques de".
  return std::string(texto::recortar(texto::subcadena(unido, 0, LARGO)));
}

std::string sufijo(std::string_view pid) { return pid.empty() ? std::string() : "~" + std::string(pid); }

std::vector<RegistroPerfil> leer(const Json& lista) {
  std::vector<RegistroPerfil> r;
  std::set<std::string> vistos;
  if (lista.is_array()) {
    for (const Json& e : lista) {
      if (!e.is_object()) continue;
      const Json* id = miembro(e, "id");
      if (id && !id->is_string()) continue;
      // An entry without an id counts as the main profile, while one whose id is not a string has
      // been dropped.
      std::string pid = id ? id->get<std::string>() : std::string();
      const Json* nom = miembro(e, "nombre");
      std::string nombre = nom ? limpiar_nombre(*nom) : std::string();
      if (nombre.empty() && pid.empty()) nombre = "Principal";
      // The first usable entry of an id wins. A nameless one is dropped before its id is noted, so
      // a later "p2" with a name still gets in.
      if (nombre.empty() || vistos.count(pid)) continue;
      if (!pid.empty() && !id_valido(pid)) continue;
      vistos.insert(pid);

      RegistroPerfil p;
      p.id = pid;
      p.nombre = nombre;
      if (const Json* c = miembro(e, "color")) {
        long long v = -1;
        if (c->is_boolean()) {
          v = c->get<bool>() ? 1 : 0;
        } else if (c->is_number_integer()) {
          v = c->get<long long>();
        }
        if (v >= 0 && v < N_COLORES) p.color = int(v);
      }
      // The colour is the default face; it fits because there are fewer colours than faces (6 and
      // 10).
      p.avatar = p.color;
      if (const Json* a = miembro(e, "avatar"); a && a->is_number_integer()) {
        long long v = a->get<long long>();
        if (v >= 0 && v < AVATARES) p.avatar = int(v);
      }
      const Json* inf = miembro(e, "infantil");
      // The main profile is never a children's one, whatever is stored.
      p.infantil = !pid.empty() && inf && app::json_verdadero(*inf);
      const Json* tema = miembro(e, "tema");
      p.tema = tema && app::json_verdadero(*tema) ? app::json_texto(*tema) : std::string();
      r.push_back(std::move(p));
    }
  }
  // The main profile is added and moved to the front before the cut, so the cut cannot remove it:
  // p1 to p5 without a main one become the main one and p1 to p4.
  if (!vistos.count("")) r.insert(r.begin(), principal());
  std::stable_partition(r.begin(), r.end(), [](const RegistroPerfil& p) { return p.id.empty(); });
  if (r.size() > MAX) r.resize(MAX);
  return r;
}

RegistroPerfil buscar(const std::vector<RegistroPerfil>& lista, std::string_view pid) {
  for (const auto& p : lista) {
    if (p.id == pid) return p;
  }
  // An unknown id falls back to the first profile, which is the main one in a list from leer.
  return lista.empty() ? principal() : lista.front();
}

std::vector<RegistroPerfil> quitar(const std::vector<RegistroPerfil>& lista, std::string_view pid) {
  if (pid.empty()) return lista;
  std::vector<RegistroPerfil> r;
  for (const auto& p : lista) {
    if (p.id != pid) r.push_back(p);
  }
  return r;
}

Json a_json(const RegistroPerfil& p) {
  // Assignment order is the stored order, since ordered_json keeps insertion order.
  Json j = Json::object();
  j["id"] = p.id;
  j["nombre"] = p.nombre;
  j["color"] = p.color;
  j["infantil"] = p.infantil;
  j["tema"] = p.tema;
  j["avatar"] = p.avatar;
  return j;
}

Json a_json(const std::vector<RegistroPerfil>& lista) {
  Json r = Json::array();
  for (const auto& p : lista) r.push_back(a_json(p));
  return r;
}

std::vector<RegistroPerfil> fijar_avatar(std::vector<RegistroPerfil> lista, std::string_view pid, int n) {
  if (n < 0 || n >= AVATARES) return lista;
  for (auto& p : lista)
    if (p.id == pid) p.avatar = n;
  return lista;
}

}  // namespace perfiles
