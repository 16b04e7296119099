// The scrolling collection of the program: a frame holding a canvas and an overlay scrollbar,
// painting only the visible rows (list mode) or poster cells (wall mode) of a sequence of
// items. The list knows only how many items there are; its owner keeps them and paints and
// acts on them by index. Repaint requests merge into one idle-time paint, so a paint costs
// the visible rows whatever the count. Pixels are plain canvas pixels, already scaled.
#pragma once

#include "ui/vida.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk {
class Foto;
}

namespace ui {

class BarraScroll;

class Lista : public Atado {
 public:
  // Paints row i with its top at canvas y (fractional, negative for a half-hidden first row)
  // across the canvas width; resaltado: under the pointer or holding the keyboard focus.
  using Dibujar = std::function<void(const std::string& cv, long i, double y, int ancho, bool resaltado)>;
  // Paints cell i in the slot whose top-left corner is (x, y), `slot` pixels wide.
  using DibujarCelda =
      std::function<void(const std::string& cv, long i, int x, int y, int slot, bool resaltado)>;
  // Acts on item i; x is the pointer's canvas x for a click in list mode, else 0.
  using AlClick = std::function<void(long i, int x, int ancho)>;

  static std::shared_ptr<Lista> crear(std::string_view parent, int row_h, Dibujar dibujar,
                                      AlClick al_click, std::string_view bg);
  // The list whose canvas is `cv`, or null: how a window-wide wheel handler finds it.
  static std::shared_ptr<Lista> de_lienzo(std::string_view cv);

  const std::string& ruta() const { return ruta_; }
  const std::string& cv() const { return lienzo_; }
  const std::shared_ptr<BarraScroll>& sb() const { return barra_; }

  // Modes.
  void modo_muro(int ancho, int alto, DibujarCelda dibujar);
  void modo_lista();

  // A new sequence of `cuantos` items. conservar keeps the scroll position and the selection
  // (moved to the last item when it lay beyond).
  void set_items(long cuantos, bool conservar = false);
  long cuantos() const { return cuantos_; }

  // Selection and keyboard moves.
  void sel_a(long i);
  void mover(long d);
  void lado(long d);
  void pagina(long d);
  void activar();

  // Scrolling.
  void scroll_a(double y);
  void rueda(const tk::Evento& e);
  void rueda(long delta);
  double max_top() const;

  // Geometry and hit test.
  long cols() const;
  // On the wall: the screen x of the middle of column `c`.
  int x_de_col(long c) const;

  // Painting: pedir queues one idle paint; _dib paints now.
  void pedir();
  bool pendiente() const { return pend_; }
  // Paints made so far.
  long pintadas() const { return pintadas_; }

  // What the owner reads and sets.
  int alto_fila() const { return row_h_; }
  double desplazamiento() const { return top_; }
  long bajo_puntero() const { return hover_; }
  long seleccion() const { return sel_; }
  bool en_muro() const { return celda_.has_value(); }
  // Whether the selection shows the keyboard's focus ring; a change repaints.
  bool teclado() const { return con_teclado_; }
  void marcar_teclado(bool si);
  // The text an empty list shows.
  void set_vacio(std::string texto);
  void set_dibujar(Dibujar d) { dibujar_ = std::move(d); }
  // Called on every click on the canvas, before the item's action: the owner moves the
  // keyboard's zone here.
  void al_tocar(std::function<void()> f) { zona_cb_ = std::move(f); }
  // Called before each wall paint.
  void antes_de_muro(std::function<void()> f) { antes_muro_ = std::move(f); }
  // Whether the window's background shows behind the rows.
  void set_ambiente(bool si);

 private:
  void _sb_cmd(const std::vector<tk::Obj>& palabras);
  long _filas() const;
  long _idx(double y, double x = 0) const;
  // Pointer handlers.
  void _mov(int x, int y);
  void _salir();
  void _click(int x, int y);
  void _dib();
  // Another window of the program holds the keyboard: the selection shows no ring meanwhile.
  bool _teclado_en_otra() const;
  friend struct ListaPorDentro;  // the tests put the pointer over a row without moving it
  Lista() = default;
  int _ancho() const;
  int _alto() const;

  // Wall mode: the cell width and how a cell is painted.
  struct Celda {
    int ancho;
    DibujarCelda dibujar;
  };

  int row_h_ = 0;
  int row_h_lista_ = 0;  // the row height of list mode, back after a wall
  Dibujar dibujar_;
  AlClick al_click_;
  double top_ = 0;
  long hover_ = -1;
  std::string vacio_;
  long sel_ = -1;
  bool con_teclado_ = false;
  std::function<void()> zona_cb_;
  std::optional<Celda> celda_;
  std::function<void()> antes_muro_;
  bool ambiente_ = true;
  std::string ruta_, lienzo_;
  std::shared_ptr<BarraScroll> barra_;
  long cuantos_ = 0;
  bool pend_ = false;
  long pintadas_ = 0;
  std::shared_ptr<tk::Foto> fondo_;  // the background piece on the canvas now
};

}  // namespace ui
