// The keyboard of the windows the program opens, in the real window against the fake panel
// with keys typed through the X server (bare, or under the window manager that
// KUVO_PRUEBAS_GESTOR starts): the windows that open at start, before the main window first
// shows, take the keyboard without a click.
#include "con_inicio.h"

#include "app/json_valor.h"
#include "perfiles/ventana/perfiles_ventana.h"
#include "teclado_x.h"
#include "ui/elegir_kuvo.h"

#include <fstream>
#include <functional>
#include <string>

namespace {

using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

std::string foco() { return tk::llamar({"focus"}).str(); }

bool dentro(const std::string& w, const std::string& top) {
  return w == top || (w.size() > top.size() && w.compare(0, top.size() + 1, top + ".") == 0);
}

class TecladoVentanas : public con_inicio::ConInicio {
 protected:
  static void tecla(const char* k) { teclado_x::teclas({k}); }
  // The program starts with the fake panel's account remembered, so that it signs in by itself
  // behind its splash; `mas` adds to the stored settings.
  void arrancar_recordada(const nlohmann::json& mas) {
    nlohmann::json c = {{"recordar", true},         {"user", x.cuenta().usuario}, {"pwd", x.cuenta().clave},
                        {"bienvenida_ok", true},    {"avatar_elegido", true}};
    c.update(mas);
    std::ofstream(app::CONFIG_FILE) << c.dump();
    a = std::make_unique<App>();
  }
};

// The face chooser of a first sign-in and the "who is watching" window, both opened by a sign-in
// at start while the main window is still behind the splash: each has the keyboard once it shows,
// Tab moves inside it, and Return or Escape acts on it.
TEST_F(TecladoVentanas, LasVentanasDelArranqueTomanElTeclado) {
  struct Caso {
    const char* nombre;
    nlohmann::json cfg;
    bool caras;        // the face chooser, else the profiles window
    const char* tecla;  // the key that acts on it
  };
  const nlohmann::json dos = nlohmann::json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])");
  const Caso casos[] = {
      {"ELIGE TU KUVO, Return", {{"avatar_elegido", false}}, true, "Return"},
      {"ELIGE TU KUVO, Escape", {{"avatar_elegido", false}}, true, "Escape"},
      {"¿QUIÉN ESTÁ VIENDO?, Return", {{"perfiles", dos}, {"perfil_ts", 0}}, false, "Return"},
      {"¿QUIÉN ESTÁ VIENDO?, Escape", {{"perfiles", dos}, {"perfil_ts", 0}}, false, "Escape"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    ASSERT_NO_FATAL_FAILURE(arrancar_recordada(c.cfg));
    const auto ventana = [&]() -> std::string {
      if (c.caras) return a->esqueleto()->elegir().abierto() ? a->esqueleto()->elegir().ventana() : std::string();
      return a->perfiles_ui()->abierta() ? a->perfiles_ui()->ventana() : std::string();
    };
    std::string w;
    ASSERT_TRUE(bombear_hasta([&] { return !(w = ventana()).empty() && tk::mapeado(w); }, 60000));
    ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(".") && a->navegacion()->seccion() == Seccion::inicio; }, 60000));
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); }, 5000)) << "the window takes the keyboard; " << donde_teclado();
    // Still there a moment later: nothing of the main window's own showing takes it back.
    nucleo::bombear_durante(600);
    ASSERT_TRUE(con_teclado(w)) << donde_teclado();
    const std::string antes = foco();
    tecla("Tab");
    EXPECT_TRUE(bombear_hasta([&] { return foco() != antes; }, 3000)) << "Tab moves";
    EXPECT_TRUE(dentro(foco(), w)) << "Tab stays in the window: " << foco();
    tk::llamar({"focus", antes});
    tecla(c.tecla);
    EXPECT_TRUE(bombear_hasta([&] { return !tk::existe(w) || !tk::mapeado(w); }, 5000)) << c.tecla << " closes it";
    if (c.caras) {
      EXPECT_TRUE(app::json_verdadero(a->cfg()->get("avatar_elegido", false))) << "the face chooser has its answer";
    }
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); }, 5000)) << "the keyboard goes back; " << donde_teclado();
  }
}

}  // namespace
