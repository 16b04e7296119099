#include "perfiles/perfiles.h"

#include "app/json_valor.h"
#include "texto/unicode.h"

#include <algorithm>
#include <set>

namespace perfiles {

using Json = nlohmann::ordered_json;

namespace {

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
  return std::string(texto::recortar(texto::subcadena(unido, 0, LARGO)));
}

std::string sufijo(std::string_view pid) { return pid.empty() ? std::string() : "~" + std::string(pid); }

Lista leer(const Json& lista) {
  Lista r;
  std::set<std::string> vistos;
  if (lista.is_array()) {
    for (const Json& e : lista) {
      if (!e.is_object()) continue;
      const Json* id = miembro(e, "id");
      if (id && !id->is_string()) continue;
      std::string pid = id ? id->get<std::string>() : std::string();
      const Json* nom = miembro(e, "nombre");
      std::string nombre = nom ? limpiar_nombre(*nom) : std::string();
      if (nombre.empty() && pid.empty()) nombre = "Principal";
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
      p.avatar = p.color;
      if (const Json* a = miembro(e, "avatar"); a && a->is_number_integer()) {
        long long v = a->get<long long>();
        if (v >= 0 && v < AVATARES) p.avatar = int(v);
      }
      const Json* inf = miembro(e, "infantil");
      p.infantil = !pid.empty() && inf && app::json_verdadero(*inf);
      const Json* tema = miembro(e, "tema");
      p.tema = tema && app::json_verdadero(*tema) ? app::json_texto(*tema) : std::string();
      r.push_back(std::move(p));
    }
  }
  if (!vistos.count("")) r.insert(r.begin(), principal());
  std::stable_partition(r.begin(), r.end(), [](const RegistroPerfil& p) { return p.id.empty(); });
  if (r.size() > MAX) r.resize(MAX);
  return r;
}

std::string inicial(std::string_view nombre) {
  const std::string_view t = texto::recortar(nombre);
  if (t.empty()) return "?";
  return texto::mayusculas(texto::subcadena(t, 0, 1));
}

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
  const std::string plegado = texto::plegar(n);
  for (const auto& p : lista) {
    if (texto::plegar(p.nombre) == plegado) return {lista, "Ya hay un perfil con ese nombre."};
  }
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
  const RegistroPerfil destino = buscar(r, nuevo);
  std::string tema = destino.tema.empty() ? std::string(tema_actual) : destino.tema;
  return {std::move(r), std::move(tema)};
}

bool requiere_pin(const Lista& lista, std::string_view actual, std::string_view nuevo, bool hay_pin) {
  return hay_pin && buscar(lista, actual).infantil && !buscar(lista, nuevo).infantil;
}

bool tema_espera(bool reproduciendo, bool pantalla_completa, bool pip, bool actualizacion_obligada,
                 bool mascara) {
  return reproduciendo || pantalla_completa || pip || actualizacion_obligada || mascara;
}

RegistroPerfil buscar(const Lista& lista, std::string_view pid) {
  for (const auto& p : lista) {
    if (p.id == pid) return p;
  }
  return lista.empty() ? principal() : lista.front();
}

Lista quitar(const Lista& lista, std::string_view pid) {
  if (pid.empty()) return lista;
  Lista r;
  for (const auto& p : lista) {
    if (p.id != pid) r.push_back(p);
  }
  return r;
}

Json a_json(const RegistroPerfil& p) {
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
