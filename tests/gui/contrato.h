// What the keyboard tests of the real window read of a window's stops and rings, and how they
// press a button by a key without running its action.
#pragma once

#include "anillos.h"
#include "teclado_x.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "app/entorno_nucleo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace contrato {

using nucleo::bombear_hasta;

inline std::string foco() { return tk::llamar({"focus"}).str(); }

inline bool dentro(const std::string& w, const std::string& top) {
  return w == top || (w.size() > top.size() && w.compare(0, top.size() + 1, top + ".") == 0);
}

// The widgets under `w` that Tab stops at, in no order.
inline void paradas(const std::string& w, std::set<std::string>& r) {
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
    if (tk::llamar({"winfo", "toplevel", h}).str() != tk::llamar({"winfo", "toplevel", w}).str()) continue;
    if (!tk::llamar({"winfo", "viewable", h}).booleano()) continue;
    try {
      if (tk::llamar({h, "cget", "-takefocus"}).str() == "1") r.insert(h.str());
    } catch (const tk::Error&) {
    }
    paradas(h.str(), r);
  }
}

// The kit's push buttons under `w` that are on screen, in no order.
inline void botones(const std::string& w, std::set<std::string>& r) {
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
    if (tk::llamar({"winfo", "toplevel", h}).str() != tk::llamar({"winfo", "toplevel", w}).str()) continue;
    if (!tk::llamar({"winfo", "viewable", h}).booleano()) continue;
    if (ui::buscar<ui::Btn>(h.str())) r.insert(h.str());
    botones(h.str(), r);
  }
}

// A key typed while the button `b` holds the keyboard reaches the button's own binding of it
// (Space, or Return for a button that takes only Return). The binding is lent to a mark for that
// one key, so that the button's action does not run: it may close the window or open another.
inline testing::AssertionResult pulsa_por_teclado(const std::string& b) {
  const char* secuencia = "<Key-space>";
  const char* k = "space";
  std::string suya = tk::llamar({"bind", b, secuencia}).str();
  if (suya.empty()) {
    secuencia = "<Key-Return>";
    k = "Return";
    suya = tk::llamar({"bind", b, secuencia}).str();
  }
  if (suya.empty()) return testing::AssertionFailure() << b << ": neither Space nor Return presses it";
  tk::llamar({"focus", b});
  if (!bombear_hasta([&] { return foco() == b; }, 3000))
    return testing::AssertionFailure() << b << ": it never held the keyboard (" << foco() << ")";
  tk::llamar({"set", "::kuvo_pulsado", ""});
  tk::llamar({"bind", b, secuencia, "set ::kuvo_pulsado %W; break"});
  teclado_x::teclear({k});
  const bool llego = bombear_hasta([&] { return tk::llamar({"set", "::kuvo_pulsado"}).str() == b; }, 3000);
  tk::llamar({"bind", b, secuencia, suya});
  if (!llego) return testing::AssertionFailure() << b << ": " << k << " never reached it (" << foco() << ")";
  return testing::AssertionSuccess();
}

// The widget under `raiz` that shows `texto` and takes the focus, "" when none.
inline std::string boton_con(const std::string& raiz, const std::string& texto) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    try {
      if (tk::llamar({h, "cget", "-text"}).str() == texto && tk::llamar({h, "cget", "-takefocus"}).str() == "1")
        return h.str();
    } catch (const tk::Error&) {
    }
    if (std::string r = boton_con(h.str(), texto); !r.empty()) return r;
  }
  return {};
}

using anillos::distancia;

// The focused widget `w` shows a ring that can be told from the widget and from its ground.
inline testing::AssertionResult anillo_visible(const std::string& w) {
  if (tk::llamar({w, "cget", "-highlightthickness"}).entero() <= 0) return testing::AssertionFailure() << w << ": no ring";
  const std::string anillo = tk::llamar({w, "cget", "-highlightcolor"}).str();
  const std::string propio = tk::llamar({w, "cget", "-bg"}).str();
  const std::string fuera = tk::llamar({tk::llamar({"winfo", "parent", w}), "cget", "-bg"}).str();
  if (distancia(anillo, propio) < 60 || distancia(anillo, fuera) < 60)
    return testing::AssertionFailure() << w << ": ring " << anillo << " on " << propio << " / " << fuera;
  return testing::AssertionSuccess();
}

// The top bar's place `w` draws its ring: the ring's room is there whether it is drawn or not.
inline bool anillo_en_barra(const std::string& w) {
  const std::string suelo = tk::llamar({tk::llamar({"winfo", "parent", w}), "cget", "-bg"}).str();
  return tk::llamar({w, "cget", "-highlightthickness"}).entero() > 0 &&
         distancia(tk::llamar({w, "cget", "-highlightbackground"}).str(), suelo) >= 60;
}

// Steps run from the event loop's timers, so that they go on inside a dialog that waits for

}  // namespace contrato
