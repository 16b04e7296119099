// The theme chooser: a modal borderless window over the main window with one tile per theme
// (crest or badge, short name, three colour chips, each in that theme's own colours), grouped
// under headings. A click on a tile closes the window, stores the choice and hands it to the
// live theme change; Escape and "Cancelar" close it without a choice. Each opening builds
// everything anew (layout from the work area, crest pictures); nothing of one opening serves
// the next but the pictures, which stay until the next opening. UI thread.
#pragma once

#include "ui/selector_tema_reglas.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class App;

namespace tk {
class Dueno;
class Foto;
}  // namespace tk

class SelectorTema {
 public:
  explicit SelectorTema(App& app);
  ~SelectorTema();
  SelectorTema(const SelectorTema&) = delete;
  SelectorTema& operator=(const SelectorTema&) = delete;

  void abrir();
  // The choice of one opening: closes the window, then stores and applies `tid` unless it is
  // the theme in use.
  void elegir(const std::string& tid);
  void cerrar();

  // The open window ("" when none), a tile's frame by theme id, and the last layout.
  std::string ventana() const;
  std::string tile(std::string_view tid) const;
  const selector_tema::Rejilla& rejilla() const { return rejilla_; }
  std::size_t escudos() const { return escudos_tema_.size(); }

 private:
  // Builds the card of cell `c` and returns its frame, "" for a theme that is not there.
  std::string _armar_tile(const std::string& grid, const selector_tema::Celda& c, int n);
  static constexpr int ANILLO = 3;  // the card's border, which is its ring under the keyboard

  App& app_;
  std::string top_;
  std::map<std::string, std::string, std::less<>> tiles_;
  selector_tema::Rejilla rejilla_;
  std::vector<std::shared_ptr<tk::Foto>> escudos_tema_;  // held while the tiles show them
  std::unique_ptr<tk::Dueno> dueno_;
};
