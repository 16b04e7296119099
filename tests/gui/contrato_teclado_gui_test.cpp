// The keyboard contract of every window the program opens, walked as a table in the real window
// with keys typed through the X server (bare, or under the window manager that
// KUVO_PRUEBAS_GESTOR starts): the window takes the keyboard when it shows, however it was
// opened; Tab and Shift+Tab reach each of its buttons and fields with a ring that stands out,
// and Space or Return typed on a button reaches it;
// Return gives its default button, Escape its cancel; the keyboard then goes back to the window
// under it, and the key that closed it never reaches that window.
#include "contrato.h"
#include "inicio_por_dentro.h"
#include "inicio_teclado.h"
#include "navegador_sustituto.h"
#include "tv_emparejada.h"
#include "ventana_medios.h"

#include "actualizacion_por_dentro.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "catalogo/catalogo.h"
#include "catalogo/ventana/memoria.h"
#include "fakes/trailer_falso.h"
#include "inicio/ventana/detalle.h"
#include "kuvo/ventana/mascota.h"
#include "mascaras/temas.h"
#include "perfiles/pin.h"
#include "perfiles/ventana/perfiles.h"
#include "perfiles/ventana/recordatorios.h"
#include "reproduccion/ventana/reproductor.h"
#include "servicio/actualizador.h"
#include "servicio/ventana/actualizacion.h"
#include "tv/ventana/barra_tv.h"
#include "tv/ventana/envio_tv.h"
#include "plataforma/ventanas_ajenas.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/multivista.h"
#include "reproduccion/ventana/superficie.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "servicio/ventana/acerca.h"
#include "soporte/procesos.h"
#include "tecla_tabla.h"
#include "anillos.h"
#include "teclado_x.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/lista.h"
#include "ui/emergentes.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "ui/selector_tema.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;
using inicio_teclado::ventana_que_empieza;

using contrato::anillo_en_barra;
using contrato::anillo_visible;
using contrato::boton_con;
using contrato::botones;
using contrato::dentro;
using contrato::distancia;
using contrato::foco;
using contrato::paradas;
using contrato::pulsa_por_teclado;

// The text of the menu's row the keyboard marks, "" when none.
std::string fila_marcada(const std::string& menu) {
  for (const auto& h : tk::llamar({"winfo", "children", menu}).elementos()) {
    const std::string w = h.str();
    if (tk::existe(w + ".t") && w.find(".f") != std::string::npos &&
        tk::llamar({w, "cget", "-background"}).str() == app::C["bg3"])
      return tk::llamar({w + ".t", "cget", "-text"}).str();
    if (std::string r = fila_marcada(w); !r.empty()) return r;
  }
  return {};
}

// Down through the menu `menu` until the keyboard lights its row `texto`; whether it did.
bool bajar_hasta(const std::string& menu, const std::string& texto) {
  for (int k = 0; k < 8 && fila_marcada(menu) != texto; ++k) {
    const std::string antes = fila_marcada(menu);
    teclado_x::teclear({"Down"});
    bombear_hasta([&] { return fila_marcada(menu) != antes; }, 1000);
  }
  return fila_marcada(menu) == texto;
}

// Every mark of the keyboard the window `top` draws now, each named by where it lies: a widget
// whose outline stands out from its ground (the colour it draws while it holds the keyboard,
// else its resting one), as "path"; a canvas frame that is unfilled or wears the accent, as
// "canvas #item"; the text of a field without the keyboard drawn selected, which reads as a ring
// too, as "path (texto)".
std::vector<std::string> anillos(const std::string& top) {
  std::vector<std::string> r;
  const std::string f = foco();
  // The palette's line colour draws borders, never the keyboard's mark.
  const auto destaca = [](const std::string& c, const std::string& suelo) {
    return !c.empty() && !suelo.empty() && c != app::C["line"] && distancia(c, suelo) >= 60;
  };
  std::function<void(const std::string&)> ver = [&](const std::string& w) {
    const std::string suelo = tk::llamar({w, "cget", "-bg"}).str();
    for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
      const std::string x = h.str();
      if (tk::llamar({"winfo", "toplevel", x}).str() != top || !tk::llamar({"winfo", "viewable", x}).booleano()) continue;
      const std::string clase = tk::llamar({"winfo", "class", x}).str();
      try {
        if (tk::llamar({x, "cget", "-highlightthickness"}).entero() > 0 &&
            destaca(tk::llamar({x, "cget", x == f ? "-highlightcolor" : "-highlightbackground"}).str(), suelo))
          r.push_back(x);
      } catch (const tk::Error&) {
        // A widget without a ring of its own.
      }
      if (clase == "Entry" && x != f && tk::llamar({x, "selection", "present"}).booleano() &&
          destaca(tk::llamar({x, "cget", "-selectbackground"}).str(), tk::llamar({x, "cget", "-bg"}).str()))
        r.push_back(x + " (texto)");
      if (clase == "Canvas") {
        const std::string fondo = tk::llamar({x, "cget", "-bg"}).str();
        for (const auto& i : tk::llamar({x, "find", "all"}).elementos()) {
          const std::string tipo = tk::llamar({x, "type", i}).str();
          if (tipo != "polygon" && tipo != "rectangle") continue;
          if (tk::llamar({x, "itemcget", i, "-state"}).str() == "hidden") continue;
          const std::string borde = tk::llamar({x, "itemcget", i, "-outline"}).str();
          if (borde == app::C["rojo"] || (tk::llamar({x, "itemcget", i, "-fill"}).str().empty() && destaca(borde, fondo)))
            r.push_back(x + " #" + i.str());
        }
      }
      ver(x);
    }
  };
  if (tk::existe(top)) ver(top);
  return r;
}

// The window `top` shows one mark of the keyboard, the one `es_el` names.
testing::AssertionResult un_anillo(const std::string& top, const std::function<bool(const std::string&)>& es_el) {
  const auto r = anillos(top);
  if (r.size() == 1 && es_el && es_el(r.front())) return testing::AssertionSuccess();
  testing::AssertionResult m = testing::AssertionFailure();
  m << r.size() << " marks in " << top << ":";
  for (const auto& x : r) {
    m << " [" << x;
    // What it looks like: a canvas item's outline, a widget's text.
    try {
      if (const auto p = x.find(" #"); p != std::string::npos)
        m << " " << tk::llamar({x.substr(0, p), "itemcget", x.substr(p + 2), "-outline"}).str();
      else if (x.find(' ') == std::string::npos)
        m << " '" << tk::llamar({x, "cget", "-text"}).str() << "'";
    } catch (const tk::Error&) {
      // Nothing more to tell.
    }
    m << "]";
  }
  return m << " (" << donde_teclado() << ")";
}

// Steps run from the event loop's timers, so that they go on inside a dialog that waits for
// its answer before its opener returns; each waits for its condition until its deadline.
class Guion {
 public:
  struct Paso {
    std::string que;
    std::function<bool()> listo;
    int limite_ms = 15000;
  };
  void poner(std::vector<Paso> pasos, std::function<void()> al_fallar) {
    pasos_ = std::move(pasos);
    al_fallar_ = std::move(al_fallar);
    i_ = 0;
    terminado_ = false;
    fallo_.clear();
    d_ = std::make_unique<tk::Dueno>();
    empezar_ = true;
    d_->despues(10, [this] { tic(); });
  }
  bool terminado() const { return terminado_; }
  const std::string& fallo() const { return fallo_; }
  // Runs `f` from a timer of its own: a dialog that waits for its answer there leaves the
  // steps going.
  void aparte(std::function<void()> f) { d_->despues(0, std::move(f)); }

 private:
  void tic() {
    if (terminado_) return;
    if (i_ >= pasos_.size()) {
      terminado_ = true;
      return;
    }
    const Paso& p = pasos_[i_];
    if (empezar_) {
      desde_ = std::chrono::steady_clock::now();
      empezar_ = false;
    }
    bool ok = false;
    try {
      ok = p.listo();
    } catch (const std::exception& e) {
      fallo_ = p.que + ": " + e.what();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - desde_);
    if (fallo_.empty() && !ok && ms.count() > p.limite_ms) fallo_ = p.que + " (" + donde_teclado() + ")";
    if (!fallo_.empty()) {
      terminado_ = true;
      if (al_fallar_) al_fallar_();
      return;
    }
    if (ok) {
      ++i_;
      empezar_ = true;
    }
    d_->despues(ok ? 60 : 20, [this] { tic(); });
  }
  std::vector<Paso> pasos_;
  std::function<void()> al_fallar_;
  std::size_t i_ = 0;
  bool terminado_ = true, empezar_ = true;
  std::string fallo_;
  std::chrono::steady_clock::time_point desde_;
  std::unique_ptr<tk::Dueno> d_;
};

// The contract's walk over one window, on the fixture `Base` (which opens the main window as `a`).
template <class Base>
class ConContrato : public Base {
 protected:
  using Base::Base;
  void TearDown() override {
    guion_.reset();
    Base::TearDown();
  }
  static void tecla(const char* k) { teclado_x::teclear({k}); }
  // Return typed on the button of `raiz` that shows `texto`, as a user who reached it by keys.
  static void return_en(const std::string& raiz, const std::string& texto) {
    const std::string b = boton_con(raiz, texto);
    if (b.empty()) throw std::runtime_error("no \"" + texto + "\" button");
    tk::llamar({"focus", b});
    tecla("Return");
  }
  // The settings window open on `cat`, with the keyboard.
  std::string ajustes_en(const char* cat) {
    this->a->ajustes()->ventana_ajustes(cat);
    std::string aj;
    EXPECT_TRUE(bombear_hasta([&] { return !(aj = this->a->ajustes()->ventana()).empty() && con_teclado(aj); }))
        << donde_teclado();
    return aj;
  }
  // Tab, a few times at most, until the main window's keyboard is in zone `z`.
  void tab_hasta(teclado::Zona z) {
    for (int i = 0; i < 6 && this->a->controles()->zona() != z; ++i) {
      tecla(teclado_x::tab().c_str());
      nucleo::bombear_durante(150);
    }
  }

  // One row of the table: how the window opens (from a timer: it may wait for its answer),
  // where it is once open, the key that closes it, and what must hold after.
  struct Fila {
    std::string nombre;
    std::function<void()> abrir;
    std::function<std::string()> ventana;
    const char* cierra = "Escape";
    std::function<std::string()> debajo;  // the window that has the keyboard after
    std::function<bool()> despues;         // what the closing key did (and nothing else)
    std::string primero;                   // the widget that must have the keyboard first, if any
    std::vector<Guion::Paso> mas = {};     // the window's own keys, before it closes
    bool en_parada = true;                 // it opens with the keyboard on one of its stops
    // A window of another program (the trailer's browser): whether it shows and has the
    // keyboard, as the X server tells; its page has keys of its own, so no stops are walked.
    std::function<bool()> ajena_visible = {}, ajena_con_teclado = {};
    std::string primero_texto = {};  // the text of the widget that must have the keyboard first, if any
  };

  // The whole contract of one row; the steps add their checks as they go.
  void comprobar(const Fila& f) {
    SCOPED_TRACE(f.nombre);
    auto w = std::make_shared<std::string>();
    auto vistos = std::make_shared<std::vector<std::string>>();
    auto tabs = std::make_shared<int>(0);
    auto tecla_antes = std::make_shared<double>(0);
    const auto todas = std::make_shared<std::set<std::string>>();
    std::vector<Guion::Paso> pasos;
    pasos.push_back({"abrir", [this, &f] {
                       guion_->aparte([&f] { f.abrir(); });
                       return true;
                     }});
    pasos.push_back({"la ventana se muestra", [w, &f] {
                       return !(*w = f.ventana()).empty() && (f.ajena_visible ? f.ajena_visible() : tk::mapeado(*w));
                     }});
    auto inicial = std::make_shared<std::string>();
    // On one of its stops, whose ring shows: the window itself holding it shows none (unless it
    // has no stop at all).
    pasos.push_back({"toma el teclado al mostrarse, en una parada", [w, inicial, &f] {
                       if (f.ajena_con_teclado) return f.ajena_con_teclado();
                       if (!con_teclado(*w)) return false;
                       if (f.en_parada && foco() == *w) {
                         std::set<std::string> s;
                         paradas(*w, s);
                         if (!s.empty()) return false;
                       }
                       *inicial = foco();
                       return true;
                     }});
    pasos.push_back({"el primero tiene el teclado", [w, inicial, &f] {
                       if (!f.primero_texto.empty()) {
                         const std::string t = tk::llamar({foco(), "cget", "-text"}).str();
                         if (t != f.primero_texto)
                           throw std::runtime_error("it opened on '" + t + "', not '" + f.primero_texto + "'");
                       }
                       if (f.primero.empty()) return true;
                       *inicial = foco();
                       return *inicial == *w + f.primero;
                     }});
    // Tab goes round every stop of the window, each with a ring that shows.
    pasos.push_back({"Tab recorre la ventana", [w, vistos, tabs, todas, &f] {
                       if (f.ajena_visible) return true;
                       if (*tabs == 0) {
                         paradas(*w, *todas);
                         std::set<std::string> bs;
                         botones(*w, bs);
                         for (const auto& b : bs)
                           if (!todas->count(b))
                             throw std::runtime_error("the button '" + tk::llamar({b, "cget", "-text"}).str() +
                                                      "' (" + b + ") is no stop of Tab");
                       }
                       const std::string x = foco();
                       if (!dentro(x, *w)) throw std::runtime_error("Tab left the window for '" + x + "'");
                       if (todas->count(x)) {
                         auto r = anillo_visible(x);
                         if (!r) throw std::runtime_error(r.message());
                       }
                       if (vistos->empty() || vistos->back() != x) vistos->push_back(x);
                       const bool todo = std::all_of(todas->begin(), todas->end(), [&](const std::string& p) {
                         return std::find(vistos->begin(), vistos->end(), p) != vistos->end();
                       });
                       if (todo) return true;
                       if (++*tabs > static_cast<int>(todas->size()) * 2 + 4) {
                         std::string falta;
                         for (const auto& p : *todas)
                           if (std::find(vistos->begin(), vistos->end(), p) == vistos->end()) falta += " " + p;
                         throw std::runtime_error("Tab never reached" + falta);
                       }
                       // Long enough for a loaded machine: a second Tab sent before the first was
                       // read would skip a stop, and Shift+Tab would then seem to go astray.
                       tecla("Tab");
                       bombear_hasta([&] { return foco() != x; }, 3000);
                       return false;
                     }, 30000});
    pasos.push_back({"Shift+Tab vuelve al anterior", [w, vistos] {
                       if (vistos->size() < 2) return true;
                       const std::string antes = (*vistos)[vistos->size() - 2], ahora = vistos->back();
                       tecla("shift+Tab");
                       bombear_hasta([&] { return foco() != ahora; }, 3000);
                       if (foco() != antes) throw std::runtime_error("Shift+Tab went to '" + foco() + "', not '" + antes + "'");
                       return true;
                     }});
    pasos.push_back({"Space o Return pulsa cada botón", [w, &f] {
                       if (f.ajena_visible) return true;
                       std::set<std::string> bs;
                       botones(*w, bs);
                       for (const auto& b : bs)
                         if (auto r = pulsa_por_teclado(b); !r) throw std::runtime_error(r.message());
                       return true;
                     }, 30000});
    for (const auto& p : f.mas) pasos.push_back(p);
    // Back on the first stop (Return must act on the default button, whichever it is).
    pasos.push_back({"vuelta al primero", [inicial] {
                       const std::string destino = *inicial;
                       if (destino.empty() || !tk::existe(destino) || foco() == destino) return true;
                       tk::llamar({"focus", destino});
                       return false;
                     }});
    pasos.push_back({std::string("la tecla que cierra: ") + f.cierra, [w, tecla_antes, this, &f] {
                       *tecla_antes = this->a->controles()->ultima_tecla();
                       tecla(f.cierra);
                       return true;
                     }});
    pasos.push_back({"se cierra", [w, &f] {
                       return f.ajena_visible ? !f.ajena_visible() : !tk::existe(*w) || !tk::mapeado(*w);
                     }});
    pasos.push_back({"el teclado vuelve a la ventana de debajo", [&f] { return con_teclado(f.debajo()); }});
    pasos.push_back({"la tecla no llega a la ventana de debajo", [tecla_antes, this] {
                       nucleo::bombear_durante(150);
                       if (this->a->controles()->ultima_tecla() != *tecla_antes)
                         throw std::runtime_error("the main window saw the closing key");
                       return true;
                     }});
    pasos.push_back({"lo que hace la tecla", [&f] { return !f.despues || f.despues(); }});
    guion_ = std::make_unique<Guion>();
    guion_->poner(std::move(pasos), [this] { this->a->emergentes()->cerrar_todas(); });
    ASSERT_TRUE(bombear_hasta([&] { return guion_->terminado(); }, 120000));
    EXPECT_EQ(guion_->fallo(), "") << f.nombre;
  }
  std::unique_ptr<Guion> guion_;
};

class ContratoTeclado : public ConContrato<inicio_teclado::InicioConTeclado> {
 protected:
  // The account typed into the sign-in page, from the keyboard in its first field to the
  // password read by the page (the keys are the X server's until the event loop reads them).
  void escribir_la_cuenta() {
    const PaginaConexion& pc = a->esqueleto()->conexion();
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado(".") && foco() == pc.e_user(); })) << donde_teclado();
    procesos::xdotool({"type", "--delay", "20", x.cuenta().usuario});
    tecla("Tab");
    procesos::xdotool({"type", "--delay", "20", x.cuenta().clave});
    ASSERT_TRUE(bombear_hasta([&] {
      return foco() == pc.e_pass() && tk::llamar({pc.e_pass(), "get"}).str() == x.cuenta().clave;
    })) << donde_teclado();
  }
};

// The face chooser of a first sign-in opens with its current face holding the keyboard, so that
// Return chooses it at once; then the welcome dialog, closed by Escape.
TEST_F(ContratoTeclado, LasCarasYLaBienvenida) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("avatar_elegido", false);
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  auto& elegir = a->esqueleto()->elegir();
  Perfiles& pf = *a->perfiles();
  comprobar({"ELIGE TU KUVO",
             [&] {
               nucleo::escribir_cuenta(*a, "kuvo", "prueba");
               a->sesion()->conectar();
             },
             [&] { return elegir.abierto() ? elegir.ventana() : std::string(); }, "Return",
             // The welcome dialog may come right after and take the keyboard in turn.
             [&] { return tk::existe(pf.bienvenida()) ? pf.bienvenida() : std::string("."); }, [] { return true; },
             ".caras.c0"});
  EXPECT_TRUE(a->cfg()->get("avatar_elegido").is_boolean() && a->cfg()->get("avatar_elegido").get<bool>())
      << "Return chose the face";
  comprobar({"BIENVENIDO A KUVO TV", [] {}, [&] { return tk::existe(pf.bienvenida()) ? pf.bienvenida() : std::string(); },
             "Escape", [&] { return a->ajustes()->ventana().empty() ? std::string(".") : a->ajustes()->ventana(); },
             {}, ""});
}

// A child profile's settings: "Cambiar" on the parental row only says why it cannot, and Return
// on that notice's "Aceptar" gives the keyboard back to the settings without playing the item
// the main window has under its own keyboard.
TEST_F(ContratoTeclado, ElAvisoDeUnPerfilInfantil) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  a->cfg()->set("perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"},
                                                      {"id": "p1", "nombre": "Peque", "infantil": true}])"));
  a->perfiles()->cambiar_perfil("p1", true);
  ASSERT_TRUE(bombear_hasta([&] {
    return a->perfiles()->perfil().infantil && a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio;
  }));
  // An item of the home holds the main window's keyboard, so that a Return that leaked would play it.
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  tab_hasta(teclado::Zona::contenido);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  tecla("Down");
  nucleo::bombear_durante(200);
  const std::string aj = ajustes_en("Familia");
  const auto modal = [] { return ventana_que_empieza(".modal"); };
  comprobar({"CONTROL PARENTAL",
             [&] { return_en(aj, "Cambiar"); },
             modal, "Return", [&] { return aj; }, [&] { return !a->reproductor()->actual(); }, ""});
}

// The ring stands out on every theme's palette, also where the widget wears the accent: the
// chosen settings category, "+ Agregar perfil", and a sport chip just picked with Space.
TEST_F(ContratoTeclado, ElAnilloSeVeEnCadaTema) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  Perfiles& pf = *a->perfiles();
  // `w` takes the keyboard by a key's way (Tk's focus, so that it hears FocusIn) and shows its ring.
  const auto con_anillo = [&](const std::string& w) -> testing::AssertionResult {
    if (w.empty()) return testing::AssertionFailure() << "no widget";
    tk::llamar({"focus", w});
    if (!bombear_hasta([&] { return foco() == w; }, 3000)) return testing::AssertionFailure() << "no focus: " << foco();
    nucleo::bombear_durante(50);
    return anillo_visible(w);
  };
  for (const auto& t : temas::TEMAS) {
    const std::string tid(t.id);
    SCOPED_TRACE(tid);
    a->cfg()->set("tema", tid);
    a->aplicar_tema(tid);
    ASSERT_TRUE(bombear_hasta([&] { return a->tema() == tid && a->esqueleto()->construido(); }));
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

    const std::string aj = ajustes_en("Apariencia");
    EXPECT_TRUE(con_anillo(boton_con(aj, "Apariencia"))) << "the chosen category";
    tk::llamar({"destroy", aj});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

    pf.ventana_perfiles();
    ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(pf.ventana()); })) << donde_teclado();
    EXPECT_TRUE(con_anillo(boton_con(pf.ventana(), "+ Agregar perfil")));
    pf.cerrar_todo();
    ASSERT_TRUE(bombear_hasta([&] { return !pf.abierta() && con_teclado("."); })) << donde_teclado();

    pf.elegir_mis_deportes();
    std::string v;
    ASSERT_TRUE(bombear_hasta([&] { return !(v = pf.bienvenida()).empty() && tk::existe(v) && con_teclado(v); }))
        << donde_teclado();
    std::string chip;
    std::function<void(const std::string&)> buscar = [&](const std::string& w) {
      for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
        if (chip.empty() && h.str().find(".g.c") != std::string::npos) chip = h.str();
        buscar(h.str());
      }
    };
    buscar(v);
    ASSERT_FALSE(chip.empty()) << "no sport chip";
    ASSERT_TRUE(con_anillo(chip));
    const std::string antes = tk::llamar({chip, "cget", "-bg"}).str();
    tecla("space");
    ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({chip, "cget", "-bg"}).str() != antes; })) << "Space picked it";
    EXPECT_TRUE(anillo_visible(chip)) << "the picked chip";
    tk::llamar({"destroy", v});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
}

// The sign-in page by keys alone: "Recordar datos" ticked with Space is remembered after Return
// signs in; the account menu's "Cerrar sesión" puts the keyboard in the sign-in fields.
TEST_F(ContratoTeclado, RecordarDatosYCerrarSesionPorTeclado) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("bienvenida_ok", true);
  const PaginaConexion& pc = a->esqueleto()->conexion();
  ASSERT_NO_FATAL_FAILURE(escribir_la_cuenta());
  const std::string recordar = pc.card() + ".recordar";
  for (int i = 0; i < 4 && foco() != recordar; ++i) {
    tecla("Tab");
    nucleo::bombear_durante(80);
  }
  ASSERT_EQ(foco(), recordar) << "Tab reached the box";
  tecla("space");
  ASSERT_TRUE(bombear_hasta([&] { return pc.recordar(); })) << "Space ticked the box";
  tecla("Return");
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); })) << "Return signed in";
  EXPECT_TRUE(pc.recordar()) << "Return left the box ticked";
  EXPECT_TRUE(bombear_hasta([&] { return app::json_verdadero(a->cfg()->get("recordar", false)); }))
      << "the data are remembered";

  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::inicio; }));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  tab_hasta(teclado::Zona::barra);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
  tecla("Return");
  Emergentes& em = *a->emergentes();
  ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); })) << donde_teclado();
  ASSERT_TRUE(bajar_hasta(em.ultimo_menu(), "Cerrar sesión"));
  tecla("Return");
  ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado(); })) << "signed out";
  EXPECT_TRUE(bombear_hasta([&] {
    const std::string f = foco();
    return con_teclado(".") && (f == pc.e_user() || f == pc.e_pass());
  })) << "the keyboard is in the sign-in fields; " << donde_teclado();
}

// The sign-in page by keys: Tab goes from the fields through "Recordar datos", "Conectar" and
// the privacy link, each with a ring that shows; the link opens the privacy text by Return and
// gets the keyboard back when it closes; Return on "Conectar" signs in.
TEST_F(ContratoTeclado, LaPaginaDeIngresoSeRecorrePorTeclado) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("bienvenida_ok", true);
  const PaginaConexion& pc = a->esqueleto()->conexion();
  ASSERT_NO_FATAL_FAILURE(escribir_la_cuenta());
  const std::string recordar = pc.card() + ".recordar";
  const std::string conectar = boton_con(pc.card(), "Conectar");
  const std::string enlace = boton_con(pc.card(), "Al conectarte aceptas la Política de privacidad");
  ASSERT_NE(conectar, "") << "\"Conectar\" is no stop of Tab";
  ASSERT_NE(enlace, "") << "the privacy link is no stop of Tab";
  std::vector<std::string> vistos = {foco()};
  for (int i = 0; i < 6 && vistos.back() != enlace && dentro(vistos.back(), pc.card()); ++i) {
    tecla("Tab");
    bombear_hasta([&] { return foco() != vistos.back(); }, 1000);
    vistos.push_back(foco());
    EXPECT_TRUE(anillo_visible(vistos.back()));
  }
  EXPECT_EQ(vistos, (std::vector<std::string>{pc.e_pass(), recordar, conectar, enlace})) << pc.e_user();
  tecla("shift+Tab");
  ASSERT_TRUE(bombear_hasta([&] { return foco() == conectar; }, 3000)) << "Shift+Tab went back; " << donde_teclado();
  tecla("Tab");
  ASSERT_TRUE(bombear_hasta([&] { return foco() == enlace; }, 3000)) << donde_teclado();

  tecla("Return");
  std::string texto;
  ASSERT_TRUE(bombear_hasta([&] { return !(texto = ventana_que_empieza(".texto")).empty() && con_teclado(texto); }))
      << "Return on the link opened the privacy text; " << donde_teclado();
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(texto) && con_teclado(".") && foco() == enlace; }))
      << "the keyboard went back to the link; " << donde_teclado();
  EXPECT_FALSE(a->sesion()->conectado());

  tecla("shift+Tab");
  ASSERT_TRUE(bombear_hasta([&] { return foco() == conectar; }, 3000)) << donde_teclado();
  tecla("Return");
  EXPECT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); })) << "Return on \"Conectar\" signed in";
}

// Signing out by keys from the top bar, through its ⚙ and the settings or through the account
// menu: the keyboard lands in the sign-in fields and the bar's ring goes with it.
TEST_F(ContratoTeclado, TrasCerrarSesionElAnilloSigueAlTeclado) {
  // The steps run from timers: the confirmation waits for its answer inside the key that opened it.
  struct Caso {
    const char* nombre;
    int puesto;  // the bar's place the keyboard goes to
    std::vector<Guion::Paso> salir;
  };
  Emergentes* em = nullptr;
  std::string aj;
  const auto pulsar = [&](const char* texto) {
    const std::string b = boton_con(aj, texto);
    if (b.empty()) return false;
    tk::llamar({"focus", b});
    tecla("Return");
    return true;
  };
  const std::vector<Caso> casos = {
      {"por ⚙ y los ajustes", BarraSuperior::PUESTO_AJUSTES,
       {{"los ajustes con el teclado", [&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }},
        {"Cerrar sesión", [&] { return pulsar("Cerrar sesión"); }},
        {"la confirmación con el teclado", [&] { return con_teclado(ventana_que_empieza(".modal")); }},
        {"Return la confirma", [&] {
           tecla("Return");
           return true;
         }}}},
      {"por el menú de la cuenta", 0,
       {{"el menú con el teclado", [&] { return em->menu_abierto() && con_teclado(em->ultimo_menu()); }},
        {"Cerrar sesión", [&] {
           if (!bajar_hasta(em->ultimo_menu(), "Cerrar sesión")) throw std::runtime_error("Down never lit it");
           tecla("Return");
           return true;
         }}}},
  };
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  em = a->emergentes();
  const PaginaConexion& pc = a->esqueleto()->conexion();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (!a->sesion()->conectado()) {
      nucleo::escribir_cuenta(*a, "kuvo", "prueba");
      a->sesion()->conectar();
      ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
      tk::llamar({"focus", "-force", "."});
      ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    }
    tab_hasta(teclado::Zona::barra);
    ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
    for (int i = 0; i < c.puesto; ++i) tecla("Right");
    ASSERT_TRUE(bombear_hasta([&] { return a->esqueleto()->barra().cursor() == c.puesto; }));
    tecla("Return");
    guion_ = std::make_unique<Guion>();
    guion_->poner(c.salir, [this] { a->emergentes()->cerrar_todas(); });
    ASSERT_TRUE(bombear_hasta([&] { return guion_->terminado(); }, 60000));
    ASSERT_EQ(guion_->fallo(), "");
    ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado(); })) << "signed out";
    EXPECT_TRUE(bombear_hasta([&] {
      const std::string f = foco();
      return con_teclado(".") && (f == pc.e_user() || f == pc.e_pass());
    })) << "the keyboard is in the sign-in fields; " << donde_teclado();
    // Once the page and the menu have settled.
    nucleo::bombear_durante(1500);
    const BarraSuperior& b = a->esqueleto()->barra();
    EXPECT_EQ(b.cursor(), -1);
    for (const std::string& w : {b.chip_cuenta(), b.chip_perfil(), b.btn_ajustes()->ruta()})
      EXPECT_FALSE(anillo_en_barra(w)) << w << " keeps the ring";
  }
}

// The top bar's ring moves with the keyboard and nothing in the bar moves with it; the ⚙ that
// opened the settings draws no ring while the settings have the keyboard, and draws it again
// once the keyboard is back.
TEST_F(ContratoTeclado, ElAnilloDeLaBarraSoloDondeEstaElTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  const BarraSuperior& b = a->esqueleto()->barra();
  const std::string top = tk::llamar({"winfo", "parent", b.chip_cuenta()}).str();
  // Where each widget of the bar lies.
  const auto lugares = [&] {
    tk::actualizar(true);
    std::vector<std::string> r;
    for (const auto& h : tk::llamar({"winfo", "children", top}).elementos())
      for (const char* q : {"x", "y", "width", "height"})
        r.push_back(h.str() + " " + q + " " + tk::llamar({"winfo", q, h}).str());
    return r;
  };
  const auto antes = lugares();
  const auto quieta = [&](const char* cuando) { EXPECT_EQ(lugares(), antes) << "the bar moved " << cuando; };
  tab_hasta(teclado::Zona::barra);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
  ASSERT_TRUE(bombear_hasta([&] { return anillo_en_barra(b.chip_cuenta()); }));
  quieta("when the ring came");
  for (int i = 0; i < BarraSuperior::PUESTO_AJUSTES; ++i) tecla("Right");
  ASSERT_TRUE(bombear_hasta([&] {
    return b.cursor() == BarraSuperior::PUESTO_AJUSTES && anillo_en_barra(b.btn_ajustes()->ruta());
  }));
  EXPECT_FALSE(anillo_en_barra(b.chip_cuenta()));
  quieta("when the ring went to ⚙");
  tecla("Return");
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
      << donde_teclado();
  EXPECT_TRUE(bombear_hasta([&] { return !anillo_en_barra(b.btn_ajustes()->ruta()); }))
      << "the ring stays on ⚙ while the settings have the keyboard";
  // Past the settings' own later tries at taking the keyboard.
  nucleo::bombear_durante(600);
  EXPECT_FALSE(anillo_en_barra(b.btn_ajustes()->ruta())) << "the ring came back under the settings";
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->ventana().empty() && con_teclado("."); })) << donde_teclado();
  EXPECT_TRUE(bombear_hasta([&] {
    return b.cursor() == BarraSuperior::PUESTO_AJUSTES && anillo_en_barra(b.btn_ajustes()->ruta());
  }))
      << "the ring is back with the keyboard";
  quieta("after the settings");
  tab_hasta(teclado::Zona::contenido);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  EXPECT_TRUE(bombear_hasta([&] { return !anillo_en_barra(b.btn_ajustes()->ruta()); }));
  quieta("when the ring left the bar");
}

// The home's ring, lit by a key, goes while a window opened over it by a click (the settings)
// has the keyboard, and comes back on the same button once the keyboard is back.
TEST_F(ContratoTeclado, ElAnilloDelInicioSoloDondeEstaElTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  tab_hasta(teclado::Zona::contenido);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::contenido);
  InicioPorDentro in(*a->inicio());
  const auto anillo = [&] {
    tk::actualizar(true);
    return in.kb && tk::llamar({in.cv, "itemcget", in._aro, "-state"}).str() == "normal";
  };
  // Down lights the ring once the home has drawn something to ring.
  for (int i = 0; i < 20 && !anillo(); ++i) {
    tecla("Down");
    bombear_hasta(anillo, 500);
  }
  ASSERT_TRUE(anillo()) << "the home's ring; " << donde_teclado();
  const auto donde = in.foco;
  const BarraSuperior& b = a->esqueleto()->barra();
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, b.btn_ajustes()->ruta()}).entero(); };
  procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                     std::to_string(e("rooty") + e("height") / 2), "click", "1"});
  std::string aj;
  ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
      << donde_teclado();
  EXPECT_TRUE(bombear_hasta([&] { return !anillo(); })) << "the home kept its ring while the settings have the keyboard";
  // Past the settings' own later tries at taking the keyboard.
  nucleo::bombear_durante(600);
  EXPECT_FALSE(anillo()) << "the home's ring came back under the settings";
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->ventana().empty() && con_teclado("."); })) << donde_teclado();
  EXPECT_TRUE(bombear_hasta(anillo)) << "the ring is back with the keyboard";
  EXPECT_EQ(in.foco, donde);
}

// A profile switched in the profiles window, opened by keys from the top bar or by a click on
// the profile chip: once the window has gone, the main window shows where its keyboard is,
// without a Tab to find it.
TEST_F(ContratoTeclado, TrasCambiarDePerfilLaPrincipalMuestraSuTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  a->cfg()->set("perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  Perfiles& pf = *a->perfiles();
  const BarraSuperior& b = a->esqueleto()->barra();
  // The ringed place of the bar, or the home's ringed card or button.
  const auto muestra = [&] {
    if (!con_teclado(".")) return false;
    if (a->controles()->zona() == teclado::Zona::barra) {
      const std::string ws[] = {b.chip_cuenta(), b.chip_perfil(), b.btn_paneles()->ruta(), b.btn_full()->ruta(),
                                b.btn_ajustes()->ruta()};
      return b.cursor() >= 0 && b.cursor() < BarraSuperior::PUESTOS && anillo_en_barra(ws[b.cursor()]);
    }
    return a->controles()->zona() == teclado::Zona::contenido && InicioPorDentro(*a->inicio()).kb;
  };
  for (const bool por_teclas : {true, false}) {
    SCOPED_TRACE(por_teclas ? "by keys" : "by a click");
    const std::string antes = pf.perfil_id();
    if (por_teclas) {
      tab_hasta(teclado::Zona::barra);
      ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
      ASSERT_EQ(b.cursor(), 0);
      tecla("Right");
      ASSERT_TRUE(bombear_hasta([&] { return b.cursor() == 1 && anillo_en_barra(b.chip_perfil()); }));
      tecla("Return");
    } else {
      // The home's ring on, then a click on the chip.
      tab_hasta(teclado::Zona::contenido);
      ASSERT_EQ(a->controles()->zona(), teclado::Zona::contenido);
      tecla("Down");
      ASSERT_TRUE(bombear_hasta(muestra)) << "the home's ring";
      tk::actualizar(true);
      const auto e = [&](const char* q) { return tk::llamar({"winfo", q, b.chip_perfil()}).entero(); };
      procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                         std::to_string(e("rooty") + e("height") / 2), "click", "1"});
    }
    ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(pf.ventana()); })) << donde_teclado();
    tecla("Right");
    tecla("Return");
    ASSERT_TRUE(bombear_hasta([&] { return pf.perfil_id() != antes && !pf.abierta(); }, 10000)) << "Return switched";
    EXPECT_TRUE(bombear_hasta(muestra, 5000))
        << "zone " << a->controles()->zona() << ", bar place " << b.cursor() << "; " << donde_teclado();
    // Once the home has been drawn again for the new profile.
    nucleo::bombear_durante(1500);
    EXPECT_TRUE(muestra()) << "zone " << a->controles()->zona() << ", bar place " << b.cursor() << "; " << donde_teclado();
  }
}

// "¿QUIÉN ESTÁ VIENDO?" at sign-in, before the home has shown any ring: a profile chosen there by
// keys leaves the main window showing where its keyboard is.
TEST_F(ContratoTeclado, ElPerfilElegidoPorTeclasAlEntrarDejaElAnilloEnElInicio) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("bienvenida_ok", true);
  a->cfg()->set("perfiles", nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  Perfiles& pf = *a->perfiles();
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(pf.ventana()); }, 20000)) << donde_teclado();
  InicioPorDentro in(*a->inicio());
  tk::actualizar(true);
  ASSERT_NE(tk::llamar({in.cv, "itemcget", in._aro, "-state"}).str(), "normal") << "the home's ring under the window";
  const std::string antes = pf.perfil_id();
  tecla("Right");
  tecla("Return");
  ASSERT_TRUE(bombear_hasta([&] { return pf.perfil_id() != antes && !pf.abierta(); }, 10000)) << "Return switched";
  const auto muestra = [&] {
    tk::actualizar(true);
    return con_teclado(".") && a->controles()->zona() == teclado::Zona::contenido && in.kb &&
           tk::llamar({in.cv, "itemcget", in._aro, "-state"}).str() == "normal";
  };
  EXPECT_TRUE(bombear_hasta(muestra, 5000)) << "zone " << a->controles()->zona() << "; " << donde_teclado();
  // Once the home has been drawn again for the new profile.
  nucleo::bombear_durante(1500);
  EXPECT_TRUE(muestra()) << "zone " << a->controles()->zona() << "; " << donde_teclado();
}

// The theme chooser opened by keys right after the settings window: it comes above the
// settings, whose own later raises once shown do not cover it, and holds the keyboard.
TEST_F(ContratoTeclado, ElSelectorDeTemasQuedaSobreLosAjustes) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  tab_hasta(teclado::Zona::barra);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
  for (int i = 0; i < BarraSuperior::PUESTO_AJUSTES; ++i) tecla("Right");
  ASSERT_TRUE(bombear_hasta([&] { return a->esqueleto()->barra().cursor() == BarraSuperior::PUESTO_AJUSTES; }));
  tecla("Return");
  std::string aj, b;
  ASSERT_TRUE(bombear_hasta([&] {
    return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj) && foco() == a->ajustes()->buscador();
  })) << donde_teclado();
  // From the search box to the categories, and Down to the next one.
  tecla("Tab");
  ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->categoria() == "Mi cuenta" && foco() != a->ajustes()->buscador(); }))
      << donde_teclado();
  tecla("Down");
  ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->categoria() == "Apariencia"; })) << donde_teclado();
  ASSERT_TRUE(bombear_hasta([&] { return !(b = boton_con(aj, "Elegir…")).empty(); }, 5000));
  tk::llamar({"focus", b});
  tecla("Return");
  SelectorTema& st = a->selector_tema();
  ASSERT_TRUE(bombear_hasta([&] { return !st.ventana().empty() && tk::mapeado(st.ventana()) && con_teclado(st.ventana()); }))
      << donde_teclado();
  // Past the settings' own later raises.
  const auto encima = [&] {
    return tk::llamar({"wm", "stackorder", st.ventana(), "isabove", aj}).booleano() && con_teclado(st.ventana());
  };
  for (const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
       std::chrono::steady_clock::now() < fin;) {
    ASSERT_TRUE(encima()) << "the settings came above the theme chooser; " << donde_teclado();
    nucleo::bombear_durante(20);
  }
  tecla("Escape");
  EXPECT_TRUE(bombear_hasta([&] { return st.ventana().empty() || !tk::mapeado(st.ventana()); }));
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado(aj); })) << donde_teclado();
}

// A child profile made by keys alone: the name, Tab to "Perfil infantil", Space ticks it and
// Return creates the profile with the box as ticked, the keyboard staying in the window.
TEST_F(ContratoTeclado, UnPerfilInfantilPorTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  Perfiles& pf = *a->perfiles();
  pf.ventana_perfiles();
  std::string b;
  ASSERT_TRUE(bombear_hasta([&] {
    return pf.abierta() && con_teclado(pf.ventana()) && !(b = boton_con(pf.ventana(), "+ Agregar perfil")).empty();
  })) << donde_teclado();
  // Past the window's own later tries at taking the keyboard, as a user who reads it first.
  nucleo::bombear_durante(1500);
  tk::llamar({"focus", b});
  tecla("Return");
  ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && tk::llamar({"winfo", "class", foco()}).str() == "Entry"; }))
      << donde_teclado();
  procesos::xdotool({"type", "--delay", "20", "Peque"});
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({foco(), "get"}).str() == "Peque"; }));
  tecla("Tab");
  ASSERT_TRUE(bombear_hasta([&] { return foco().ends_with(".inf"); })) << "Tab reached the box; " << donde_teclado();
  const std::string caja = foco();
  const std::string var = tk::llamar({caja, "cget", "-variable"}).str();
  tecla("space");
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"set", var}).entero() == 1; })) << "Space ticked the box";
  tecla("Return");
  const auto creado = [&]() -> std::optional<perfiles::RegistroPerfil> {
    for (const auto& p : a->perfiles()->lista_perfiles())
      if (p.nombre == "Peque") return p;
    return std::nullopt;
  };
  ASSERT_TRUE(bombear_hasta([&] { return creado().has_value(); })) << "Return created the profile";
  EXPECT_TRUE(creado()->infantil) << "as a child profile";
  EXPECT_TRUE(bombear_hasta([&] {
    return pf.abierta() && con_teclado(pf.ventana()) && foco() != pf.ventana() && anillo_visible(foco());
  })) << "the keyboard on one of the window's stops; " << donde_teclado();
}

// The ring shows where the keyboard is before any key looks for it: on the home's first button
// once the sign-in typed by keys has shown it, and once the start's last window has gone; on
// the first row of the account menu as it opens, as the video's menu lights its first row.
TEST_F(ContratoTeclado, ElAnilloEstaDondeEstaElTecladoSinBuscarlo) {
  struct Caso {
    const char* nombre;
    bool ventanas_de_inicio;  // the face chooser and the welcome come first
    std::function<void()> despues;  // keys once the home shows its ring
    std::function<std::string()> ventana;  // the window with the keyboard then
    std::function<testing::AssertionResult(const std::string&)> muestra;
  };
  const auto en_el_inicio = [&](const std::string&) {
    InicioPorDentro in(*a->inicio());
    return un_anillo(".", [&](const std::string& x) { return x == in.cv + " #" + std::to_string(in._aro); });
  };
  const auto principal = [] { return std::string("."); };
  const Caso casos[] = {
      {"el inicio al entrar", false, {}, principal, en_el_inicio},
      {"el inicio tras las ventanas del arranque", true, {}, principal, en_el_inicio},
      {"el menú de la cuenta", false,
       [&] {
         tab_hasta(teclado::Zona::barra);
         tecla("Return");
       },
       [&] { return a->emergentes()->menu_abierto() ? a->emergentes()->ultimo_menu() : std::string(); },
       [&](const std::string& menu) -> testing::AssertionResult {
         if (const std::string f = fila_marcada(menu); f != "Ajustes…")
           return testing::AssertionFailure() << "the lit row is '" << f << "'";
         if (const auto r = anillos("."); !r.empty())
           return testing::AssertionFailure() << "the main window keeps a mark: " << r.front();
         return testing::AssertionSuccess();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    ASSERT_NO_FATAL_FAILURE(abrir());
    a->cfg()->set("bienvenida_ok", !c.ventanas_de_inicio);
    a->cfg()->set("avatar_elegido", !c.ventanas_de_inicio);
    ASSERT_NO_FATAL_FAILURE(escribir_la_cuenta());
    tecla("Return");
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); })) << "Return signed in";
    if (c.ventanas_de_inicio) {
      auto& elegir = a->esqueleto()->elegir();
      ASSERT_TRUE(bombear_hasta([&] { return elegir.abierto() && con_teclado(elegir.ventana()); })) << donde_teclado();
      tecla("Return");
      Perfiles& pf = *a->perfiles();
      ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pf.bienvenida()) && con_teclado(pf.bienvenida()); }))
          << donde_teclado();
      tecla("Escape");
    }
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::inicio && con_teclado("."); }))
        << donde_teclado();
    if (c.despues) {
      ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio("."); }, 15000)) << en_el_inicio(".").message();
      c.despues();
    }
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = c.ventana()).empty() && con_teclado(w); })) << donde_teclado();
    EXPECT_TRUE(bombear_hasta([&] { return c.muestra(w); }, 15000)) << c.muestra(w).message();
    // Still so once the page has settled.
    nucleo::bombear_durante(800);
    EXPECT_TRUE(c.muestra(w)) << c.muestra(w).message();
  }
}

// Every window the program opens, on one panel: live channels that stream from the loopback
// server, films whose card has a trailer, a fake TV paired with this PC and the stand-in browser.
class ContratoTecladoVentanas : public ConContrato<VentanaMedios> {
 protected:
  ContratoTecladoVentanas() : ConContrato<VentanaMedios>([] {
    fakes::OpcionesXtream op = panel_vivo(4, 4);
    op.catalogo.peliculas = 2;
    op.catalogo.series = 1;
    return op;
  }()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    x.programar("get_vod_info",
                {.cuerpo = navegador_sustituto::info_con_trailer("https://www.youtube.com/watch?v=dQw4w9WgXcQ")},
                fakes::Vez::siempre);
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  }
  // The panel's first film, as the lists hand it over.
  ItemPtr pelicula() const {
    return pelicula_que([](const fakes::EntradaXtream&) { return true; });
  }

  // Made before the window, as the stand-in's place and the state folder must be.
  navegador_sustituto::NavegadorSustituto nav;
  fakes::TrailerFalso tf{be};
  tv_emparejada::TvEmparejada par;
};

// The settings window's children and dialogs, the account menu and its dialog, the profiles
// window opened by a click, the theme chooser, the send window and the channel picker, the
// update's windows: one table, one contract. What plays follows in the next case: the
// multiview, its cell's menu ("Cuadro") by the Menu key and that menu's rows by keys, the mask
// mini-player's keys while a channel plays; the TV remote of a film sent to the TV, with its
// slider's keys; the trailer's window over a film's card; signing out last.
TEST_F(ContratoTecladoVentanas, CadaVentanaCumpleElContrato) {
  Emergentes& em = *a->emergentes();
  const auto principal = [] { return std::string("."); };
  const auto modal = [] { return ventana_que_empieza(".modal"); };
  std::string aj;
  const auto ajustes = [&] { return aj; };

  aj = ajustes_en("Cuenta");
  // The confirmation of signing out: Escape keeps the session, and the settings the keyboard.
  // The row's button, by keys: the settings rows are made again after each action.
  const auto salir = [&] { return_en(aj, "Cerrar sesión"); };
  // The confirmation of signing out: Escape keeps the session, and the settings the keyboard.
  comprobar({"CERRAR SESIÓN, Escape", salir, modal, "Escape", ajustes, [&] { return a->sesion()->conectado(); },
             ""});
  // The settings window itself: every category and row reached, the chosen category's ring too.
  comprobar({"AJUSTES", [] {}, ajustes, "Escape", principal, {}, ""});

  aj = ajustes_en("Familia");
  comprobar({"PIN", [&] { a->perfiles()->cambiar_pin(); }, [&] { return a->perfiles()->dialogo_pin(); },
             "Escape", ajustes, {}, ""});
  // A question whose yes cannot be undone opens on the answer that keeps things: Return there
  // leaves what was watched.
  a->cfg()->set("progreso", nlohmann::json{{"1", 60000}});
  Fila borrar{"BORRAR HISTORIAL", [&] { return_en(aj, "Borrar…"); }, modal, "Return", ajustes,
              [&] { return a->cfg()->get("progreso").contains("1"); }, ""};
  borrar.primero_texto = "Cancelar";
  comprobar(borrar);
  comprobar({"CUÁNDO APARECE EL KUVO", [&] { a->mascota()->elegir_cuando(); },
             [&] {
               auto& r = em.emergente();
               return r.count("kuvo_cuando") && tk::existe(r["kuvo_cuando"]) ? r["kuvo_cuando"] : std::string();
             },
             "Escape", ajustes, {}, "",
             {{"Down y Up recorren la lista", [&] {
                 const std::string c = em.emergente()["kuvo_cuando"];
                 std::string f0, f1;
                 std::function<void(const std::string&)> buscar = [&](const std::string& w) {
                   for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
                     if (h.str().ends_with(".f0")) f0 = h.str();
                     if (h.str().ends_with(".f1")) f1 = h.str();
                     buscar(h.str());
                   }
                 };
                 buscar(c);
                 if (f0.empty() || f1.empty()) throw std::runtime_error("no rows in the list");
                 tk::llamar({"focus", f0});
                 tecla("Down");
                 if (!bombear_hasta([&] { return foco() == f1; }, 3000)) throw std::runtime_error("Down: " + foco());
                 tecla("Up");
                 if (!bombear_hasta([&] { return foco() == f0; }, 3000)) throw std::runtime_error("Up: " + foco());
                 return true;
               }}}});
  // It opens on "✓  Listo", as "Mis deportes" does.
  Fila deportes{"DEPORTES DEL KUVO", [&] { a->mascota()->elegir_deportes(); },
                [&] {
                  auto& r = em.emergente();
                  return r.count("kuvo_dep") && tk::existe(r["kuvo_dep"]) ? r["kuvo_dep"] : std::string();
                },
                "Escape", ajustes, {}, ""};
  deportes.primero_texto = "✓  Listo";
  comprobar(deportes);
  comprobar({"LICENCIAS", [&] { a->acerca()->licencias_terceros(); }, [] { return ventana_que_empieza(".texto"); },
             "Return", ajustes, {}, ""});
  comprobar({"ACERCA DE", [&] { a->acerca()->acerca_de(); }, [] { return ventana_que_empieza(".dialogo_act"); },
             "Return", ajustes, {}, ""});
  tk::llamar({"destroy", aj});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  // The reminders of matches, from the settings' "Ver".
  aj = ajustes_en("Deportes y avisos");
  comprobar({"RECORDATORIOS DE PARTIDOS", [&] { a->recordatorios()->ventana_recordatorios(); },
             [] { return ventana_que_empieza(".recordatorios"); }, "Escape", ajustes, {}, ""});
  tk::llamar({"destroy", aj});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();

  // The windows a channel opens: sending it to a TV, and the channel picker.
  comprobar({"ENVIAR A…", [&] { a->envio_tv()->ventana_enviar_tv(canal(0)); }, [&] { return a->envio_tv()->ventana(); },
             "Escape", principal, {}, ""});
  auto elegido = std::make_shared<int>(0);
  comprobar({"ELEGIR CANAL", [&, elegido] { em.elegir_canal_ventana("Segundo canal", {}, [elegido](Emergentes::ItemPtr) { ++*elegido; }); },
             [] { return ventana_que_empieza(".canal"); }, "Escape", principal, [elegido] { return *elegido == 0; },
             ".b.e"});

  // The update's notice ("Más tarde" by Escape) and its window, whose download cannot start.
  actualizador::InfoActualizacion info;
  info.version = "99.0.0";
  info.url = "http://127.0.0.1:9/kuvotv.run";
  info.sha256 = std::string(64, '0');
  info.tamano = 1000;
  comprobar({"NUEVA VERSIÓN DISPONIBLE", [&] { ActualizacionPorDentro(*a->actualizacion()).aviso_actualizacion(info); },
             [] { return ventana_que_empieza(".dialogo_act"); }, "Escape", principal, {}, ""});
  // Its download starts by itself and its one button cancels it: it opens held by the window,
  // so that a second Return cannot cancel.
  comprobar({"ACTUALIZAR KUVO TV", [&] { a->actualizacion()->ventana_actualizacion(info, false); },
             [] { return ventana_que_empieza(".dialogo_act"); }, "Escape", principal, {}, "", {}, false});

  // The account's dialog, by keys from the account menu: Return on "Aceptar" closes it and
  // does not open the menu again.
  tab_hasta(teclado::Zona::barra);
  ASSERT_EQ(a->controles()->zona(), teclado::Zona::barra);
  comprobar({"MI CUENTA",
             [&] {
               tecla("Return");
               if (!bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); }) ||
                   !bajar_hasta(em.ultimo_menu(), "Mi cuenta"))
                 throw std::runtime_error("no \"Mi cuenta\" lit in the account menu");
               tecla("Return");
             },
             modal, "Return", principal, [&] { return !em.menu_abierto(); }, ""});

  // The profiles window opened by a click on the profile chip.
  const std::string chip = a->esqueleto()->barra().chip_perfil();
  comprobar({"PERFILES por clic",
             [&] {
               tk::actualizar();
               const auto e = [&](const char* q) { return tk::llamar({"winfo", q, chip}).entero(); };
               procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                                  std::to_string(e("rooty") + e("height") / 2), "click", "1"});
             },
             [&] { return a->perfiles()->abierta() ? a->perfiles()->ventana() : std::string(); }, "Escape",
             principal, {}, ""});

  // The theme chooser: it opens on the card in use; Tab goes from the cards to "Cancelar".
  comprobar({"TEMAS", [&] { a->selector_tema().abrir(); }, [&] { return a->selector_tema().ventana(); }, "Escape",
             principal, {}, ""});

}

// What plays and the windows it opens: the channel row's ring under the settings, the
// multiview and its cells' menu, the mask, the TV remote, the trailer, then signing out.
TEST_F(ContratoTecladoVentanas, LoQueSeReproduceCumpleElContrato) {
  Emergentes& em = *a->emergentes();
  const auto principal = [] { return std::string("."); };
  const auto modal = [] { return ventana_que_empieza(".modal"); };
  std::string aj;
  const auto salir = [&] { return_en(aj, "Cerrar sesión"); };
  // A channel streams.
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  // The channel row the main window's keyboard is on draws its ring only while the main window
  // has the keyboard, not while the settings hold it, nor CONTROL PARENTAL over them.
  {
    const auto l = a->esqueleto()->browse().lista_items();
    ASSERT_TRUE(l);
    const std::string cv = l->ruta() + ".cv";
    const auto con_anillo = [cv] {
      for (const auto& i : tk::llamar({cv, "find", "all"}).elementos())
        if (tk::llamar({cv, "type", i}).str() == "polygon" &&
            tk::llamar({cv, "itemcget", i, "-outline"}).str() == app::C["rojo"] &&
            tk::llamar({cv, "itemcget", i, "-fill"}).str().empty())
          return true;
      return false;
    };
    l->sel_a(0);
    ASSERT_TRUE(bombear_hasta(con_anillo)) << "the row's ring with the keyboard in the main window";
    aj = ajustes_en("Familia");
    EXPECT_TRUE(bombear_hasta([&] { return !con_anillo(); })) << "the row keeps its ring under the settings";
    // Past the settings' own later tries at taking the keyboard.
    nucleo::bombear_durante(600);
    EXPECT_FALSE(con_anillo()) << "the ring came back under the settings";
    // With a PIN, "Cambiar" on the parental row asks for it; the dialog waits for its answer
    // inside the key that opened it.
    a->cfg()->set("pin_parental", pin::nuevo("1234"));
    tk::llamar({"destroy", aj});
    aj = ajustes_en("Familia");
    comprobar({"CONTROL PARENTAL",
               [&] { return_en(aj, "Cambiar"); },
               [&] { return a->perfiles()->dialogo_pin(); }, "Escape", [&] { return aj; },
               [&] { return a->perfiles()->adultos_ocultos(); }, "",
               {{"la fila del canal no lleva anillo", [&] {
                 nucleo::bombear_durante(600);
                 if (con_anillo()) throw std::runtime_error("the channel row keeps its ring");
                 return true;
               }}}});
    a->cfg()->doc().erase("pin_parental");
    tk::llamar({"destroy", aj});
    ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
    EXPECT_TRUE(bombear_hasta(con_anillo)) << "the ring is back with the keyboard";
  }
  Multivista& mv = *a->multivista();
  const auto multi = [&] { return mv.ventana(); };
  const auto cuadro = [&] { return em.menu_abierto() ? em.ultimo_menu() : std::string(); };
  // The Menu key on the cell `i`'s stop.
  const auto menu_de = [&](int i) {
    return [&, i] {
      const std::string nom = mv.nom(i);
      tk::llamar({"focus", nom});
      tecla(teclado_x::teclas_de(teclas::Que::opciones).front().c_str());
    };
  };
  // Every cell and "Salir de la multivista" are stops, each cell's click is Return.
  // The heard cell's outline and the keyboard's ring can be told apart.
  comprobar({"MULTIVISTA", [&] { mv.multivista(canal(0)); }, multi, "Escape", principal,
             [&] { return mv.ventana().empty(); }, "",
             {{"el cuadro que se escucha no lleva el color del anillo", [&] {
                 const std::string nom = mv.nom(0);
                 tk::llamar({"focus", nom});
                 if (!bombear_hasta([&] { return foco() == nom; }, 3000)) throw std::runtime_error("no focus: " + foco());
                 nucleo::bombear_durante(50);
                 const std::string marco = tk::llamar({"winfo", "parent", nom}).str();
                 const std::string oido = tk::llamar({marco, "cget", "-highlightbackground"}).str();
                 const std::string anillo = tk::llamar({nom, "cget", "-highlightcolor"}).str();
                 if (tk::llamar({marco, "cget", "-highlightthickness"}).entero() < 2 || distancia(oido, anillo) < 60)
                   throw std::runtime_error("the heard cell's " + oido + " beside the ring's " + anillo);
                 return true;
               }}}});
  mv.multivista(canal(0));
  ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && con_teclado(mv.ventana()); }, 20000))
      << donde_teclado();
  mv.poner(1, canal(1));
  comprobar({"CUADRO, Escape", menu_de(0), cuadro, "Escape", multi, [&] { return !mv.ventana().empty(); }, "", {},
             false});
  // "Quitar de la multivista" by Down and Return: the cell empties and the multiview keeps the keyboard.
  comprobar({"CUADRO, Quitar de la multivista", menu_de(1), cuadro, "Return", multi,
             [&] { return !mv.ventana().empty() && !mv.canal(1); }, "",
             {{"hasta Quitar de la multivista", [&] {
                 for (int k = 0; k < 8; ++k) {
                   if (fila_marcada(em.ultimo_menu()) == "Quitar de la multivista") return true;
                   tecla("Down");
                   nucleo::bombear_durante(120);
                 }
                 throw std::runtime_error("Down never reached \"Quitar de la multivista\"");
               }}},
             false});
  // Return on an empty cell's stop opens the channel picker.
  comprobar({"ELEGIR CANAL de un cuadro",
             [&] {
               tk::llamar({"focus", mv.nom(1)});
               tecla("Return");
             },
             [] { return ventana_que_empieza(".canal"); }, "Escape", multi, [&] { return !mv.canal(1); }, ""});
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return mv.ventana().empty() && con_teclado("."); })) << donde_teclado();

  // The mask, by Ctrl+M in the main window: its own keys, then Escape back to the main window.
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  const auto mascara = [&] { return a->superficie()->mascara() ? a->superficie()->mascara()->top() : std::string(); };
  auto vol = std::make_shared<int>(0);
  comprobar({"MÁSCARA", [] { teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mascara); }, mascara, "Escape", principal,
             [&] { return !a->superficie()->mascara() && tk::llamar({"wm", "state", "."}).str() == "normal"; }, "",
             {{"Down baja el volumen", [&, vol] {
                 *vol = a->superficie()->volumen();
                 tecla("Down");
                 if (!bombear_hasta([&] { return a->superficie()->volumen() < *vol; }, 3000))
                   throw std::runtime_error("Down left the volume at " + std::to_string(a->superficie()->volumen()));
                 return true;
               }},
              {"Up lo sube", [&, vol] {
                 tecla("Up");
                 if (!bombear_hasta([&] { return a->superficie()->volumen() == *vol; }, 3000))
                   throw std::runtime_error("Up left the volume at " + std::to_string(a->superficie()->volumen()));
                 return true;
               }}},
             false});

  // The TV remote, from a click on the "VIENDO EN SALA" bar of a film sent to the TV: its
  // slider's Right seeks on the TV.
  const ItemPtr peli = pelicula();
  ASSERT_NO_FATAL_FAILURE(par.emparejar(*a));
  ASSERT_NO_FATAL_FAILURE(par.enviar(*a, peli));
  par.tv().poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))},
                        {"titulo", "Película de prueba"}, {"pos", 8000}, {"dur", 40000}, {"jugando", true}});
  BarraTv& btv = *a->barra_tv();
  ASSERT_TRUE(bombear_hasta([&] {
    return tk::mapeado(btv.barra()) && tk::llamar({btv.linea2(), "cget", "-text"}).str() == "Película de prueba";
  }, 15000)) << [&] {
    std::string r = "bar mapped " + std::to_string(tk::mapeado(btv.barra())) + ", its line \"" +
                    tk::llamar({btv.linea2(), "cget", "-text"}).str() + "\", full screen " +
                    std::to_string(a->superficie()->fullscreen()) + ", views:";
    for (const auto& v : btv.vistas())
      r += " [" + v.tv.id + " v" + std::to_string(v.version) + " \"" + v.foto.titulo + "\"" +
           (v.provisional ? " provisional]" : "]");
    return r;
  }();
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  comprobar({"MANDO DEL TV", [&] { tv_emparejada::presionar(btv.linea2()); }, [&] { return btv.mando(); }, "Escape",
             principal, [&] { return btv.mando().empty(); }, "",
             {{"Right en la barra busca en el TV", [&] {
                 const std::size_t n = par.repro("ir").size();
                 tk::llamar({"focus", btv.mando_slider()});
                 tecla("Right");
                 if (!bombear_hasta([&] { return par.repro("ir").size() == n + 1; }, 5000))
                   throw std::runtime_error("Right sent no seek to the TV");
                 return true;
               }}}});

  // The trailer's window over the film's card: the stand-in's page has the keyboard, its
  // Escape closes it, and the keyboard is back in the main window with the card open.
  a->detalle()->abrir_detalle_vod(nlohmann::ordered_json::parse(catalogo::a_json(*peli).dump()));
  const std::string tarjeta = a->esqueleto()->browse().f_detalle() + ".cv";
  ASSERT_TRUE(bombear_hasta([&] { return nucleo::dibujado(tarjeta, "Sinopsis de prueba."); }, 60000));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  Fila trailer{"TRÁILER",
               [&] {
                 for (const auto& h : tk::llamar({"winfo", "children", tarjeta + ".act"}).elementos())
                   if (tk::llamar({h, "cget", "-text"}).str() == "🎬  Tráiler") {
                     tk::llamar({"event", "generate", h, "<Enter>"});
                     tv_emparejada::presionar(h.str(), 2, 2);
                   }
               },
               [&] { return nav.ventana() != 0 ? std::to_string(nav.ventana()) : std::string(); }, "Escape", principal,
               [&] { return nav.anotado("escape ") && a->detalle()->item_abierto(); }, ""};
  trailer.ajena_visible = [&] { return nav.ventana() != 0 && plataforma::ventana_visible(nav.ventana()); };
  trailer.ajena_con_teclado = [&] { return plataforma::foco_x() == nav.ventana(); };
  comprobar(trailer);

  // Signing out from the settings by keys alone: Return confirms, and the keyboard is in the
  // sign-in fields.
  aj = ajustes_en("Cuenta");
  const PaginaConexion& pc = a->esqueleto()->conexion();
  comprobar({"CERRAR SESIÓN, Return", salir, modal, "Return", principal, [&] {
               const std::string f = foco();
               return !a->sesion()->conectado() && (f == pc.e_user() || f == pc.e_pass());
             }, ""});
}


// One ring, where the keyboard is, in what follows a channel: the channel's row once the
// multiview opened from the video's menu is left, the picture stopped; the search box of the
// channel picker of a multiview's empty cell, its rows lit without a ring of their own; the
// main search box taken by Tab from the rail over an open card, and the card's first button
// taken by Right from the rail, the box's text no longer drawn selected.
TEST_F(ContratoTecladoVentanas, UnSoloAnilloDondeEstaElTeclado) {
  Multivista& mv = *a->multivista();
  const auto lista = a->esqueleto()->browse().lista_items();
  ASSERT_TRUE(lista);
  const std::string caja = a->esqueleto()->barra().e_buscar();
  const std::string marco_caja = tk::llamar({"winfo", "parent", caja}).str();
  const auto picker = [] { return ventana_que_empieza(".canal"); };
  const std::string tarjeta = a->esqueleto()->browse().f_detalle() + ".cv";
  const std::string cuadro = a->esqueleto()->browse().col_video();
  const auto cat = a->esqueleto()->browse().lista_cat();
  const auto zonas = [](teclas::Que q) { teclado_x::pulsar(teclas::Donde::zonas, q); };
  // The section `s` opened from the rail by Tab, Up or Down and Return.
  const auto por_el_rail = [&](Seccion s) {
    tab_hasta(teclado::Zona::rail);
    ASSERT_EQ(a->controles()->zona(), teclado::Zona::rail);
    const auto& bs = a->esqueleto()->rail().botones();
    const auto i = std::find_if(bs.begin(), bs.end(), [&](const auto& b) { return b.first == s; });
    ASSERT_NE(i, bs.end());
    const int destino = static_cast<int>(i - bs.begin());
    for (int k = 0; k < 12 && a->controles()->cursor_rail() != destino; ++k) {
      const int antes = a->controles()->cursor_rail();
      zonas(antes < destino ? teclas::Que::abajo : teclas::Que::arriba);
      bombear_hasta([&] { return a->controles()->cursor_rail() != antes; }, 3000);
    }
    ASSERT_EQ(a->controles()->cursor_rail(), destino);
    zonas(teclas::Que::aceptar);
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == s; }, 5000));
  };
  const auto series_cargadas = [&] {
    const auto& d = a->navegacion()->datos();
    const auto i = d.find(Seccion::series);
    return i != d.end() && i->second.cargado;
  };
  struct Caso {
    const char* nombre;
    std::function<void()> llegar;
    std::function<std::string()> ventana;  // the window with the keyboard then
    std::function<bool(const std::string&)> es_el;  // its one mark
  };
  const Caso casos[] = {
      {"la fila del canal tras la multivista",
       [&] {
         ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
         tk::llamar({"focus", "-force", "."});
         ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
         // The video's menu by a right click on the picture, its row by keys.
         tk::actualizar(true);
         const std::string v = a->esqueleto()->browse().video();
         const auto e = [&](const char* q) { return tk::llamar({"winfo", q, v}).entero(); };
         procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                            std::to_string(e("rooty") + e("height") / 2), "click", "3"});
         ASSERT_TRUE(bombear_hasta([&] { return a->emergentes()->menu_abierto() && con_teclado(a->emergentes()->ultimo_menu()); }))
             << donde_teclado();
         // Up from the first row goes round to the last; the one above it is the multiview's.
         tecla("Up");
         tecla("Up");
         tecla("Return");
         ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && con_teclado(mv.ventana()); }, 20000))
             << donde_teclado();
         tecla("Escape");
         ASSERT_TRUE(bombear_hasta([&] { return mv.ventana().empty(); }));
       },
       [] { return std::string("."); }, [&](const std::string& x) { return x.starts_with(lista->ruta() + ".cv #"); }},
      {"el buscador del selector de canal del cuadro 2",
       [&] {
         mv.multivista(canal(0));
         ASSERT_TRUE(bombear_hasta([&] { return !mv.ventana().empty() && con_teclado(mv.ventana()); }, 20000))
             << donde_teclado();
         tk::llamar({"focus", mv.nom(1)});
         ASSERT_TRUE(bombear_hasta([&] { return foco() == mv.nom(1); }, 3000));
         tecla("Return");
         ASSERT_TRUE(bombear_hasta([&] { return !picker().empty() && con_teclado(picker()); })) << donde_teclado();
         // A channel's name typed: its row comes under the box.
         procesos::xdotool({"type", "--delay", "20", std::string(canal(1)->nombre())});
         ASSERT_TRUE(bombear_hasta([&] {
           return !tk::llamar({picker() + ".cv", "find", "withtag", "f0"}).elementos().empty();
         })) << "a row in the picker";
       },
       picker, [&](const std::string& x) { return x == picker() + ".b"; }},
      {"la caja de búsqueda por Tab desde el rail con una ficha abierta",
       [&] {
         tecla("Escape");
         ASSERT_TRUE(bombear_hasta([&] { return picker().empty() && con_teclado(mv.ventana()); })) << donde_teclado();
         tecla("Escape");
         ASSERT_TRUE(bombear_hasta([&] { return mv.ventana().empty() && con_teclado("."); })) << donde_teclado();
         const ItemPtr peli = pelicula();
         a->navegacion()->ir(Seccion::busqueda);
         a->navegacion()->ph_in();
         tk::llamar({caja, "insert", "end", std::string(peli->nombre())});
         a->navegacion()->buscar_cambio();
         a->detalle()->abrir_detalle_vod(nlohmann::ordered_json::parse(catalogo::a_json(*peli).dump()));
         ASSERT_TRUE(bombear_hasta([&] { return nucleo::dibujado(tarjeta, "Sinopsis de prueba."); }, 60000));
         tk::llamar({"focus", "-force", "."});
         ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
         tab_hasta(teclado::Zona::rail);
         ASSERT_EQ(a->controles()->zona(), teclado::Zona::rail);
         tecla(teclado_x::tab().c_str());
         ASSERT_TRUE(bombear_hasta([&] { return foco() == caja; }, 3000)) << donde_teclado();
       },
       [] { return std::string("."); }, [&](const std::string& x) { return x == marco_caja; }},
      {"el primer botón de la ficha por Right desde el rail",
       [&] {
         tecla(teclado_x::tab_atras().c_str());
         ASSERT_TRUE(bombear_hasta([&] { return a->controles()->zona() == teclado::Zona::rail; }, 3000));
         tecla("Right");
         ASSERT_TRUE(bombear_hasta([&] { return a->controles()->zona() == teclado::Zona::contenido; }, 3000));
       },
       [] { return std::string("."); },
       [&](const std::string& x) {
         return x.starts_with(tarjeta + ".act") && tk::llamar({x, "cget", "-text"}).str() == "▶  REPRODUCIR";
       }},
      {"el cuadro por Up desde la barra de control",
       [&] {
         ASSERT_NO_FATAL_FAILURE(por_el_rail(Seccion::vivo));
         ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
         ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
         tab_hasta(teclado::Zona::controles);
         ASSERT_EQ(a->controles()->zona(), teclado::Zona::controles);
         zonas(teclas::Que::arriba);
         ASSERT_TRUE(bombear_hasta([&] { return a->controles()->zona_player(); }, 3000));
       },
       [] { return std::string("."); }, [&](const std::string& x) { return x == cuadro; }},
      {"las categorías de una sección que llegan tras el Return del rail",
       [&] {
         x.programar("get_series_categories", {.demora = std::chrono::milliseconds(2500)});
         ASSERT_NO_FATAL_FAILURE(por_el_rail(Seccion::series));
         ASSERT_FALSE(series_cargadas()) << "the lists came before the Return";
         ASSERT_TRUE(bombear_hasta(series_cargadas, 30000));
       },
       [] { return std::string("."); }, [&](const std::string& x) { return x.starts_with(cat->cv() + " #"); }},
      {"donde cae el teclado tras ▶ VER EPISODIO de la ficha de una serie",
       [&] {
         zonas(teclas::Que::derecha);
         ASSERT_TRUE(bombear_hasta([&] { return a->controles()->zona_lista() == teclado::ZonaLista::items; }, 3000));
         zonas(teclas::Que::aceptar);
         const auto en_ver = [](const std::string& x) {
           return x.find(' ') == std::string::npos && tk::llamar({x, "cget", "-text"}).str() == "▶  VER EPISODIO";
         };
         ASSERT_TRUE(bombear_hasta([&] { return un_anillo(".", en_ver); }, 30000))
             << "the card rings its first button: " << un_anillo(".", en_ver).message();
         zonas(teclas::Que::aceptar);
         ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->tipo() == TipoItem::episodio; }, 10000))
             << estado();
         ASSERT_TRUE(reproduciendo(r().actual())) << estado();
       },
       [] { return std::string("."); }, [&](const std::string& x) { return x == cuadro; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_NO_FATAL_FAILURE(c.llegar());
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = c.ventana()).empty() && con_teclado(w); })) << donde_teclado();
    EXPECT_TRUE(bombear_hasta([&] { return un_anillo(w, c.es_el); }, 15000)) << un_anillo(w, c.es_el).message();
    // Still so once the window has settled.
    nucleo::bombear_durante(800);
    EXPECT_TRUE(un_anillo(w, c.es_el)) << un_anillo(w, c.es_el).message();
  }
}

}  // namespace
