// The X window tree: the children of a window and moving one into another, for windows that
// another library made inside ours; the keyboard's window, for borderless windows that no
// window manager gives it to. Through the plataforma layer's own X connection; any
// thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// The direct children of the X window `ventana`, bottom to top; empty when there is no
// display or no such window.
std::vector<unsigned long> hijos_x(unsigned long ventana);
// The X window that holds the keyboard now: 0 for none, 1 for "the window under the pointer".
unsigned long foco_x();
// Gives the keyboard to the X window `ventana`, which must be on screen; when it goes away the
// keyboard goes to its parent. Nothing without a display or when the window is not shown.
void dar_foco_x(unsigned long ventana);

// Maps the X windows `ventanas` now: for windows inside a hidden top-level that their toolkit
// maps again only after the top-level is back on screen, so that they come with the top-level
// instead of a moment after it. A window that has gone is skipped. Nothing without a display.
void mapear_x(const std::vector<unsigned long>& ventanas);

// The title of the top-level X window `ventana` as window managers and pagers read it:
// _NET_WM_NAME in UTF-8, and WM_NAME in Latin-1 (STRING) when every character has a Latin-1
// form, else as compound text. Nothing without a display.
void nombrar_ventana_x(unsigned long ventana, std::string_view utf8);

}  // namespace plataforma
