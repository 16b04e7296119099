// Shaped top-level windows on X11: the window's outline and the part that takes the pointer
// cut to a set of rectangles, so that the desktop shows (and is clicked) through the rest;
// the compositor and dots-per-inch questions a per-pixel-alpha window asks first. Through the
// plataforma layer's own X connection; window ids are the server's, so they may come from
// any connection. Any thread.
#pragma once

#include "plataforma/monitores.h"

#include <vector>

namespace plataforma {

// The window's visible and clickable part becomes the union of `partes` (window
// coordinates); empty leaves nothing of it. Throws std::runtime_error when there is no
// display.
void dar_forma(unsigned long ventana, const std::vector<Rect>& partes);
// The X parent of `ventana` (for a toolkit's top-level, the wrapper the window manager sees);
// 0 when there is none or no display.
unsigned long padre_x(unsigned long ventana);
// True while a compositing manager owns _NET_WM_CM_S<screen> of the default screen.
bool hay_compositor();
// Dots per inch: the Xft.dpi resource, else the primary monitor's physical size as RandR
// reports it, else 96.
int dpi_pantalla();
// Asks the window manager for no decorations on the top-level X window `ventana` (Motif
// hints), keeping it movable, minimisable and closable; a `fija` window keeps only closing.
void sin_decorados(unsigned long ventana, bool fija = false);
// Stacks the top-level X window that holds `ventana` just under the one that holds `encima`
// (each the root's child above it: a window manager's frame, or the window itself when it has
// none), where the window manager cannot stack it back: for a window it does not manage.
// Nothing without a display or when either is gone.
void poner_debajo(unsigned long ventana, unsigned long encima);
// Re-parents `hijo` into `destino` at (x, y) with w × h, mapped; a window already there is
// only moved or resized where it differs. A re-parented window lands above its new siblings;
// `debajo` puts it under them instead, as for a window given back to where the toolkit stacked
// its own widgets over it. Throws std::runtime_error when there is no display.
void poner_dentro(unsigned long hijo, unsigned long destino, int x, int y, int w, int h, bool debajo = false);

// What the screen shows now where `ventana` stands, as RGBA rows (ancho × alto × 4 bytes;
// black off the screen); empty when it is not on view or gone, or there is no display.
struct Pixeles {
  int ancho = 0, alto = 0;
  std::vector<unsigned char> rgba;
};
Pixeles leer_pixeles(unsigned long ventana);
// `p` becomes the background of `ventana`, which is shown at (x, y) of its parent in p's size,
// above its siblings: the server itself paints it at every exposure, whatever the toolkit
// knows of the window; the pointer passes through it to what lies under it. Nothing without
// a display.
void mostrar_fondo(unsigned long ventana, const Pixeles& p, int x = 0, int y = 0);

// Whether the server paints `ventana` black where it is exposed (`pintar`), or leaves what the
// screen showed there until its owner draws: for a window that another library draws into,
// whose last picture should stay in view until its next one rather than go black. Nothing
// without a display.
void pintar_al_exponer(unsigned long ventana, bool pintar);

// Paints `ventana` over with its own background and asks its owner to draw its content again:
// what a stopped player drew there is gone. Nothing without a display.
void limpiar(unsigned long ventana);

}  // namespace plataforma
