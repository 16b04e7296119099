// Regular expressions over PCRE2 in UTF + UCP mode, so \d, \w, \s and \b are Unicode-aware
// (the pattern dialect is described at traducir in the .cpp). A compiled Regex is immutable and may be
// used from several threads at once. Offsets are byte offsets into the UTF-8 subject.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace texto {

class ErrorRegex : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum Bandera : unsigned {
  ninguna = 0,
  ignorar_mayusculas = 1u << 0,  // a letter matches its other case too
  multilinea = 1u << 1,          // ^ and $ match at each line's start and end
  punto_todo = 1u << 2,          // . matches a line break too
  extendido = 1u << 3,           // blanks and # comments in the pattern are ignored
};
constexpr Bandera operator|(Bandera a, Bandera b) { return Bandera(unsigned(a) | unsigned(b)); }

namespace detalle {
struct Patron;
}

// One match. It points into the subject text, which must outlive it.
class Coincidencia {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // Group 0 is the whole match. A group that did not take part gives "" from grupo() and
  // false from participa(); grupo_opt() tells the two apart.
  std::string_view grupo(std::size_t i = 0) const;
  std::string_view grupo(std::string_view nombre) const;
  std::optional<std::string_view> grupo_opt(std::size_t i) const;
  std::optional<std::string_view> grupo_opt(std::string_view nombre) const;
  bool participa(std::size_t i) const;
  bool participa(std::string_view nombre) const;
  std::size_t inicio(std::size_t i = 0) const;  // npos when the group did not take part
  std::size_t fin(std::size_t i = 0) const;
  std::size_t cantidad_grupos() const { return ov_.size() / 2 - 1; }  // without group 0
  // Index of a named group; throws std::out_of_range when the pattern has no such name.
  std::size_t indice(std::string_view nombre) const;
  // Groups 1..n; a group that took no part is none.
  std::vector<std::optional<std::string_view>> grupos() const;
  std::string_view sujeto() const { return sujeto_; }

 private:
  friend class Regex;
  Coincidencia(std::shared_ptr<const detalle::Patron> p, std::string_view sujeto, std::vector<std::size_t> ov)
      : patron_(std::move(p)), sujeto_(sujeto), ov_(std::move(ov)) {}
  std::shared_ptr<const detalle::Patron> patron_;
  std::string_view sujeto_;
  std::vector<std::size_t> ov_;  // start/end pairs; npos for groups that did not take part
};

class Regex {
 public:
  // Throws ErrorRegex with PCRE2's message (and the offset) when the pattern is invalid.
  explicit Regex(std::string_view patron, Bandera banderas = ninguna);

  // The first match at or after byte offset `desde` ("^" still means the real start of the text).
  std::optional<Coincidencia> buscar(std::string_view texto, std::size_t desde = 0) const;
  // A match that starts exactly at `desde`.
  std::optional<Coincidencia> coincidir(std::string_view texto, std::size_t desde = 0) const;
  // A match that covers the whole text.
  std::optional<Coincidencia> coincidir_completo(std::string_view texto) const;

  // A match points into its subject, so a temporary std::string is refused here.
  std::optional<Coincidencia> buscar(std::string&&, std::size_t = 0) const = delete;
  std::optional<Coincidencia> coincidir(std::string&&, std::size_t = 0) const = delete;
  std::optional<Coincidencia> coincidir_completo(std::string&&) const = delete;
  std::optional<Coincidencia> buscar(const char* t, std::size_t desde = 0) const {
    return buscar(std::string_view(t), desde);
  }
  std::optional<Coincidencia> coincidir(const char* t, std::size_t desde = 0) const {
    return coincidir(std::string_view(t), desde);
  }
  std::optional<Coincidencia> coincidir_completo(const char* t) const {
    return coincidir_completo(std::string_view(t));
  }

  // Quick yes/no forms of the three above, without building a Coincidencia.
  bool encuentra(std::string_view texto) const;
  bool empieza(std::string_view texto) const;
  bool completo(std::string_view texto) const;

  // Every non-overlapping match, left to right; an empty match may follow a non-empty one at
  // its end, never another empty one at the same place. The callback returns false to stop.
  void recorrer(std::string_view texto, const std::function<bool(const Coincidencia&)>& f) const;
  std::vector<Coincidencia> todas(std::string_view texto) const;
  std::vector<Coincidencia> todas(std::string&&) const = delete;
  std::vector<Coincidencia> todas(const char* t) const { return todas(std::string_view(t)); }
  // The text of every match: the whole match for a pattern with no group, the group for a
  // pattern with one ("" when it did not take part). With more groups use todas().
  std::vector<std::string> hallar_todo(std::string_view texto) const;

  // Replaces the matches. The template understands \1..\99, \g<n>, \g<name>, \\, \n, \t, \r, \f, \v, \a,
  // \b and octal escapes; a group that did not take part inserts nothing. `max` 0 means all.
  // `hechas`, when given, receives the number of replacements.
  std::string sustituir(std::string_view texto, std::string_view plantilla, std::size_t max = 0,
                        std::size_t* hechas = nullptr) const;
  std::string sustituir(std::string_view texto, const std::function<std::string(const Coincidencia&)>& f,
                        std::size_t max = 0, std::size_t* hechas = nullptr) const;

  // Cuts the text at each match; the captured groups go into the result between the pieces; a group that did
  // not take part is nullopt in dividir_grupos() and "" in dividir(). `max` 0 means all.
  std::vector<std::string> dividir(std::string_view texto, std::size_t max = 0) const;
  std::vector<std::optional<std::string>> dividir_grupos(std::string_view texto, std::size_t max = 0) const;

  std::size_t cantidad_grupos() const;
  // Named groups and their numbers.
  std::vector<std::pair<std::string, std::size_t>> nombres() const;
  const std::string& patron() const;

  // The text as a pattern that matches it literally: a backslash before each of ()[]{}?*+-|^$\.&~# and blanks (space, \t\n\r\v\f).
  static std::string escapar(std::string_view texto);

 private:
  std::shared_ptr<const detalle::Patron> compilado_;
};

}  // namespace texto
