// HTTP header lists: names compare without regard to case, a name may repeat, order is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace red {

// Query or form fields, in the order they are sent.
using Parametros = std::vector<std::pair<std::string, std::string>>;

bool mismo_nombre(std::string_view a, std::string_view b);  // ASCII case-insensitive
// ASCII letters in lower case; every other byte as it is.
inline char minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

class Cabeceras {
 public:
  Cabeceras() = default;
  Cabeceras(std::initializer_list<std::pair<std::string, std::string>> lista);

  void agregar(std::string nombre, std::string valor);
  void poner(std::string nombre, std::string valor);  // replaces every value of the name
  void quitar(std::string_view nombre);

  bool tiene(std::string_view nombre) const;
  std::optional<std::string> valor(std::string_view nombre) const;  // the first one
  std::vector<std::string> todos(std::string_view nombre) const;
  const std::vector<std::pair<std::string, std::string>>& lista() const { return pares_; }
  bool vacia() const { return pares_.empty(); }
  void limpiar() { pares_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> pares_;
};

}  // namespace red
