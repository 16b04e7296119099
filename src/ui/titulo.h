// A top-level window's title, set so that window managers read it right: Tk writes WM_NAME
// with the UTF-8 bytes typed as Latin-1, so a "·" reads "Â·"; the platform layer writes it
// again on Tk's wrapper window in a form that says what it holds, now and whenever the window
// is mapped (Tk writes it afresh at the first map). UI thread.
#pragma once

#include <string>

namespace tk {
class Dueno;
}

namespace ui {

// `wm title` of `top` with `texto`; `d` owns the binding that mends it again at each map.
void titular(tk::Dueno& d, const std::string& top, const std::string& texto);
// A later change of the title of a window `titular` set up.
void retitular(const std::string& top, const std::string& texto);

}  // namespace ui
