// What a new user meets with the keyboard and the wheel alone, in the real window against the
// fake panel, keys and wheel steps given through the X server (bare, or under the window
// manager that KUVO_PRUEBAS_GESTOR starts): the settings' own windows give the keyboard back to
// the row's button that opened them, the profiles window switches profiles by keys, the video's
// menu opened by a key ignores a resting pointer, and a slow turn of the wheel over the corner
// box never reaches the main volume.
#include "inicio_teclado.h"
#include "con_inicio.h"
#include "ventana_medios.h"

#include "gestos.h"
#include "kuvo/ventana/mascota.h"
#include "perfiles/ventana/perfiles.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/superficie.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"

#include <fstream>
#include <string>

namespace {

using gestos::con_texto;
using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

std::string foco() { return tk::llamar({"focus"}).str(); }

bool dentro(const std::string& w, const std::string& top) {
  return w == top || (w.size() > top.size() && w.compare(0, top.size() + 1, top + ".") == 0);
}

void tecla(const char* k) { teclado_x::teclear({k}); }

// The pointer through the X server at (dx, dy) inside `w` (its middle when negative).
std::string punto_de(const std::string& w, int dx = -1, int dy = -1) {
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
  return std::to_string(e("rootx") + (dx < 0 ? e("width") / 2 : dx)) + " " +
         std::to_string(e("rooty") + (dy < 0 ? e("height") / 2 : dy));
}

void clic_x(const std::string& w) {
  const std::string p = punto_de(w);
  const auto sp = p.find(' ');
  procesos::xdotool({"mousemove", p.substr(0, sp), p.substr(sp + 1), "click", "1"});
}

// The settings row titled `titulo` under `raiz`; "" while none shows.
std::string fila_de(const std::string& raiz, const std::string& titulo) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    const std::string w = h.str();
    if (w.ends_with(".tx.t") && gestos::texto_de(w) == titulo) return w.substr(0, w.size() - 5);
    if (std::string r = fila_de(w, titulo); !r.empty()) return r;
  }
  return {};
}

std::string boton_de(const std::string& aj, const std::string& titulo, const std::string& texto) {
  const std::string f = fila_de(aj, titulo);
  return f.empty() ? std::string() : con_texto(f, texto);
}

class UsuarioNuevo : public inicio_teclado::InicioConTeclado {
 protected:
  // The settings window open on `cat`, with the keyboard.
  std::string ajustes_en(const std::string& cat) {
    a->ajustes()->ventana_ajustes(cat);
    std::string aj;
    EXPECT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }))
        << donde_teclado();
    return aj;
  }
};

// A settings row's button that opens a window of its own: Return opens it with the keyboard,
// and once it closes (Escape, Return on its default, or "✓  Listo") the keyboard is back on the
// same button of the same row, made again meanwhile, for Tk and for the X server; the next
// Return opens the window again.
TEST_F(UsuarioNuevo, LasVentanasDeUnaFilaDeAjustesLeDevuelvenElTeclado) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  struct Caso {
    const char* cat;
    const char* fila;
    const char* boton;
    const char* cierra;  // a key, or "✓  Listo" pressed by Return on it
  };
  const Caso casos[] = {
      {"Deportes y avisos", "Mis deportes", "Elegir…", "Escape"},
      {"Deportes y avisos", "Deportes del kuvo", "Elegir…", "Escape"},
      {"Deportes y avisos", "Cuándo aparece el kuvo", "Elegir…", "✓  Listo"},
      {"Ayuda y acerca de", "Acerca de Kuvo TV", "Ver", "Return"},
      {"Ayuda y acerca de", "Licencias de terceros", "Ver", "Escape"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fila) + ", " + c.cierra);
    const std::string aj = ajustes_en(c.cat);
    ASSERT_FALSE(aj.empty());
    const std::string b = boton_de(aj, c.fila, c.boton);
    ASSERT_FALSE(b.empty()) << "no button " << c.boton;
    tk::llamar({"focus", b});
    ASSERT_TRUE(bombear_hasta([&] { return foco() == b; }, 3000)) << donde_teclado();
    for (int vez = 0; vez < 2; ++vez) {
      SCOPED_TRACE(vez == 0 ? "first opening" : "second opening");
      tecla("Return");
      std::string hijo;
      ASSERT_TRUE(bombear_hasta([&] {
        const std::string f = foco();
        if (f.empty() || dentro(f, aj)) return false;
        hijo = tk::llamar({"winfo", "toplevel", f}).str();
        return hijo != "." && con_teclado(hijo);
      })) << "Return opened a window with the keyboard; " << donde_teclado();
      // Past the settings' rebuild after the button's action, as a user who reads the window.
      nucleo::bombear_durante(500);
      if (std::string(c.cierra) == "✓  Listo") {
        const std::string listo = con_texto(hijo, c.cierra);
        ASSERT_FALSE(listo.empty());
        tk::llamar({"focus", listo});
        ASSERT_TRUE(bombear_hasta([&] { return foco() == listo; }, 3000));
        tecla("Return");
      } else {
        tecla(c.cierra);
      }
      ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(hijo) || !tk::mapeado(hijo); })) << "the window closed";
      std::string otra;
      EXPECT_TRUE(bombear_hasta([&] {
        otra = boton_de(aj, c.fila, c.boton);
        return !otra.empty() && foco() == otra && con_teclado(aj);
      })) << "the keyboard is not on the row's button " << otra << "; " << donde_teclado();
      if (foco() != otra) break;
    }
    tecla("Escape");
    ASSERT_TRUE(bombear_hasta([&] { return a->ajustes()->ventana().empty() && con_teclado("."); }))
        << "Escape closed the settings; " << donde_teclado();
  }
}

// "Cuándo aparece el kuvo" opens with the keyboard on the choice made, its ring showing, so that
// Up and Down move through the list at once.
TEST_F(UsuarioNuevo, CuandoApareceElKuvoSeRecorreConLasFlechasDesdeLoElegido) {
  ASSERT_NO_FATAL_FAILURE(en_el_inicio_con_teclado());
  const std::string aj = ajustes_en("Deportes y avisos");
  const std::string b = boton_de(aj, "Cuándo aparece el kuvo", "Elegir…");
  ASSERT_FALSE(b.empty());
  tk::llamar({"focus", b});
  ASSERT_TRUE(bombear_hasta([&] { return foco() == b; }, 3000));
  tecla("Return");
  std::string hijo;
  ASSERT_TRUE(bombear_hasta([&] {
    const std::string f = foco();
    return !f.empty() && !dentro(f, aj) && (hijo = tk::llamar({"winfo", "toplevel", f}).str()) != "." &&
           con_teclado(hijo);
  })) << donde_teclado();
  const auto texto_foco = [] { return gestos::texto_o_nada(foco()); };
  EXPECT_TRUE(bombear_hasta([&] { return texto_foco() == "Momentos + resumen cada 8 min"; }, 3000))
      << "the keyboard on " << foco();
  tecla("Down");
  EXPECT_TRUE(bombear_hasta([&] { return texto_foco() == "Momentos + resumen cada 15 min"; }, 3000))
      << "Down moved to " << foco();
  tecla("Up");
  tecla("Up");
  EXPECT_TRUE(bombear_hasta([&] { return texto_foco() == "Momentos + resumen cada 5 min"; }, 3000))
      << "Up moved to " << foco();
  tecla("Escape");
  EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(hijo) || !tk::mapeado(hijo); }));
}

// The profiles window, as "¿QUIÉN ESTÁ VIENDO?" after the sign-in, then opened by keys and by a
// click on the profile chip, has the keyboard on the card of the profile in use; Right moves it
// to the next card and Return switches to that profile, as a click on the card does.
TEST_F(UsuarioNuevo, LaVentanaDePerfilesCambiaDePerfilPorTeclado) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  a->cfg()->set("bienvenida_ok", true);
  a->cfg()->set("perfiles",
                nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])"));
  a->cfg()->set("perfil_ts", 0);
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); }));
  Perfiles& pf = *a->perfiles();
  enum class Como { al_entrar, teclas, clic };
  struct Vez {
    Como como;
    const char* desde;
    const char* hasta;
  };
  for (const Vez& v : {Vez{Como::al_entrar, "", "p1"}, Vez{Como::teclas, "p1", ""}, Vez{Como::clic, "", "p1"}}) {
    SCOPED_TRACE(v.como == Como::al_entrar ? "who is watching" : v.como == Como::teclas ? "by keys" : "by a click");
    if (v.como != Como::al_entrar) {
      ASSERT_TRUE(bombear_hasta([&] { return pf.perfil_id() == v.desde && !pf.abierta(); }));
      tk::llamar({"focus", "-force", "."});
      ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
      if (v.como == Como::clic) clic_x(a->esqueleto()->barra().chip_perfil());
      else pf.ventana_perfiles();
    }
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return pf.abierta() && con_teclado(w = pf.ventana()); }, 60000)) << donde_teclado();
    const std::string nombre_actual = v.desde == std::string() ? "Principal" : "Ana";
    const auto en_ficha = [&](const std::string& nombre) {
      const std::string f = foco();
      // A card: its picture, above the label with the profile's name.
      const std::string ficha = f.empty() ? std::string() : tk::llamar({"winfo", "parent", f}).str();
      return f.ends_with(".av") && tk::existe(ficha + ".n") && gestos::texto_de(ficha + ".n") == nombre;
    };
    ASSERT_TRUE(bombear_hasta([&] { return en_ficha(nombre_actual); }, 3000))
        << "the keyboard on the card in use; " << donde_teclado();
    tecla("Right");
    ASSERT_TRUE(bombear_hasta([&] { return en_ficha(nombre_actual == "Principal" ? "Ana" : "Principal"); }, 3000))
        << "Right moved the keyboard to the next card; " << donde_teclado();
    tecla("Return");
    EXPECT_TRUE(bombear_hasta([&] { return pf.perfil_id() == v.hasta; }, 10000))
        << "Return switched the profile; now '" << pf.perfil_id() << "', window open: " << pf.abierta();
    ASSERT_TRUE(bombear_hasta([&] { return !pf.abierta(); }));
  }
}

// The corner box sized by a slow turn of the wheel over its handle: each step shrinks the box
// about its far corner, so the handle leaves the pointer; the next steps, a second apart with
// the pointer resting, size the box again and leave the window's volume alone.
class UsuarioNuevoMedios : public VentanaMedios {
 protected:
  UsuarioNuevoMedios() : VentanaMedios(panel_vivo(4, 4)) {}
};

TEST_F(UsuarioNuevoMedios, UnaVueltaLentaDeLaRuedaSobreElRecuadroNoTocaElVolumen) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Pip& pip = *a->pip();
  pip.pip_abrir(canal(1), true);
  ASSERT_TRUE(bombear_hasta([&] { return pip.primera_imagen_ms().has_value(); }, 45000)) << pip.aviso();
  const int vol = a->superficie()->volumen();
  const auto tam = [&] { return a->cfg()->get("pip_tam", 0.32).get<double>(); };
  // The handle's top edge: the first step takes the box from under the pointer.
  const std::string p = punto_de(pip.boton("mover"), -1, 2);
  const auto sp = p.find(' ');
  procesos::xdotool({"mousemove", p.substr(0, sp), p.substr(sp + 1)});
  for (int paso = 0; paso < 3; ++paso) {
    SCOPED_TRACE("step " + std::to_string(paso + 1));
    const double antes = tam();
    procesos::xdotool({"click", "5"});
    ASSERT_TRUE(bombear_hasta([&] { return tam() != antes || a->superficie()->volumen() != vol; }, 5000));
    EXPECT_LT(tam(), antes) << "the step shrank the box";
    EXPECT_EQ(a->superficie()->volumen(), vol) << "the step changed the window's volume";
    // A slow hand: longer than the quick steps of one turn.
    nucleo::bombear_durante(1000);
  }
}

// The video's options menu opened by the Menu key while the pointer rests over the picture
// where the menu comes: the row that lands under the resting pointer does not take the
// keyboard's row, so Down goes from the first row to the second.
TEST_F(UsuarioNuevoMedios, ElMenuDelVideoPorTeclaNoSigueAlPunteroQuieto) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  Emergentes& em = *a->emergentes();
  procesos::xdotool({"mousemove", "0", "0"});
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  // Where the menu's third row comes, found once with the pointer away.
  tecla(teclado_x::teclas_de(teclas::Que::opciones).front().c_str());
  ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); })) << donde_teclado();
  const std::string tercera = con_texto(em.ultimo_menu(), "Pantalla completa");
  ASSERT_FALSE(tercera.empty());
  const std::string p = punto_de(tercera);
  tecla("Escape");
  ASSERT_TRUE(bombear_hasta([&] { return !em.menu_abierto() && con_teclado("."); })) << donde_teclado();
  const auto sp = p.find(' ');
  procesos::xdotool({"mousemove", p.substr(0, sp), p.substr(sp + 1)});
  nucleo::bombear_durante(200);
  tecla(teclado_x::teclas_de(teclas::Que::opciones).front().c_str());
  ASSERT_TRUE(bombear_hasta([&] { return em.menu_abierto() && con_teclado(em.ultimo_menu()); })) << donde_teclado();
  ASSERT_EQ(punto_de(con_texto(em.ultimo_menu(), "Pantalla completa")), p) << "the menu opened where it did before";
  nucleo::bombear_durante(300);
  EXPECT_EQ(em.fila_panel(), 0) << "the resting pointer took the keyboard's row";
  tecla("Down");
  EXPECT_TRUE(bombear_hasta([&] { return em.fila_panel() == 1; }, 3000)) << "Down went to row " << em.fila_panel();
  tecla("Escape");
  EXPECT_TRUE(bombear_hasta([&] { return !em.menu_abierto(); }));
}

}  // namespace
