// The program's modal dialog: its answers and its look.
#include "entorno_nucleo.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/caja_modal.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/sesion.h"
#include "gui/app_por_dentro.h"
#include "ui/dialogo_act.h"
#include "ui/emergentes.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using nucleo::modal_abierto;

// The button of the open dialog that shows `texto`.
std::string boton(const std::string& texto) {
  const std::string fila = modal_abierto() + ".botones";
  for (const auto& b : tk::llamar({"winfo", "children", fila}).elementos())
    if (tk::llamar({b, "cget", "-text"}).str() == texto) return b.str();
  return {};
}

class Dialogo : public nucleo::ConApp {
 protected:
  // Opens the dialog and, once it is up, does each step in turn; the dialog's answer, or
  // nullopt when it was still open after the steps.
  std::optional<bool> responder(std::string_view tipo, const std::vector<std::function<void()>>& pasos) {
    return responder(tipo_dialogo(tipo), pasos);
  }
  std::optional<bool> responder(TipoDialogo tipo, const std::vector<std::function<void()>>& pasos) {
    std::size_t i = 0;
    std::string visto;  // the dialog of this call, once it is up
    tk::Temporizador t;  // cancelled on return: the steps refer to this call's locals
    std::function<void()> paso = [&] {
      if (visto.empty()) {
        if (modal_abierto().empty() || !tk::llamar({"winfo", "viewable", modal_abierto()}).entero()) {
          t = app_->after(10, paso);
          return;
        }
        visto = modal_abierto();
      }
      if (!tk::existe(visto)) return;
      if (i < pasos.size()) {
        pasos[i++]();
        t = app_->after(10, paso);
      } else {
        tk::llamar({"destroy", visto});  // nobody answered
      }
    };
    t = app_->after(10, paso);
    const bool r = app_->popup_modal("Título", "Mensaje", tipo);
    t.cancelar();
    if (i < pasos.size()) return std::nullopt;
    return r;
  }
};

std::function<void()> tecla(const char* k) {
  return [k] { ASSERT_TRUE(nucleo::tecla(modal_abierto(), std::string("<Key-") + k + ">")) << k; };
}

std::function<void()> pulsar(const char* texto) {
  return [texto] {
    tk::actualizar(true);  // the button's size is laid out at idle time
    const std::string b = boton(texto);
    ASSERT_FALSE(b.empty()) << texto;
    tk::llamar({"event", "generate", b, "<ButtonPress-1>", "-x", 4, "-y", 4});
    tk::llamar({"event", "generate", b, "<ButtonRelease-1>", "-x", 4, "-y", 4});
  };
}

TEST_F(Dialogo, Respuestas) {
  struct Caso {
    const char* nombre;
    TipoDialogo tipo;
    std::vector<std::function<void()>> pasos;
    bool esperado;
  };
  const std::vector<Caso> casos = {
      {"info: Return", tipo_dialogo("info"), {tecla("Return")}, true},
      {"info: Escape", tipo_dialogo("info"), {tecla("Escape")}, false},
      {"info: Aceptar", tipo_dialogo("info"), {pulsar("Aceptar")}, true},
      {"error: Return", tipo_dialogo("error"), {tecla("Return")}, true},
      {"otro tipo: Return", tipo_dialogo("aviso"), {tecla("Return")}, true},
      {"ask: el botón si", tipo_dialogo("ask"), {pulsar("Reanudar")}, true},
      {"ask: el botón no", tipo_dialogo("ask"), {pulsar("Empezar de Cero")}, false},
      {"ask: Return da el botón si", tipo_dialogo("ask"), {tecla("Return")}, true},
      {"ask: Escape da el no", tipo_dialogo("ask"), {tecla("Escape")}, false},
      // A yes that cannot be undone is never the default: Return keeps things.
      {"sin vuelta: Return da el no", TipoDialogo::pregunta_sin_vuelta, {tecla("Return")}, false},
      {"sin vuelta: el botón si", TipoDialogo::pregunta_sin_vuelta, {pulsar("Reanudar")}, true},
      {"sin vuelta: Escape da el no", TipoDialogo::pregunta_sin_vuelta, {tecla("Escape")}, false},
  };
  for (const auto& c : casos) {
    AppPorDentro::respuesta_modal(*app_) = !c.esperado;
    auto r = responder(c.tipo, c.pasos);
    ASSERT_TRUE(r.has_value()) << c.nombre << ": el diálogo se cerró antes de tiempo";
    EXPECT_EQ(*r, c.esperado) << c.nombre;
    EXPECT_EQ(AppPorDentro::respuesta_modal(*app_), c.esperado) << c.nombre;
    EXPECT_TRUE(modal_abierto().empty()) << c.nombre;
  }
  // Destroyed from elsewhere: false.
  EXPECT_FALSE(responder("info", {}).value_or(true));
}

TEST_F(Dialogo, AspectoDeLaPregunta) {
  struct Visto {
    std::string titulo, color_titulo, color_msg;
    int ancho = 0, alto = 0, x_si = 0, x_no = 0;
    std::string bg_si, bg_no;
  } v;
  app_->after(10, [&] {
    std::function<void()> mirar = [&] {
      const std::string m = modal_abierto();
      if (m.empty() || !tk::llamar({"winfo", "viewable", m}).entero()) {
        app_->after(10, mirar);
        return;
      }
      tk::actualizar(true);
      v.titulo = tk::llamar({m + ".cab.t", "cget", "-text"}).str();
      v.color_titulo = tk::llamar({m + ".cab.t", "cget", "-foreground"}).str();
      v.color_msg = tk::llamar({m + ".cuerpo.m", "cget", "-foreground"}).str();
      v.ancho = tk::llamar({"winfo", "width", m}).entero();
      v.alto = tk::llamar({"winfo", "height", m}).entero();
      v.x_si = tk::llamar({"winfo", "x", boton("Sí, borrar")}).entero();
      v.x_no = tk::llamar({"winfo", "x", boton("Cancelar")}).entero();
      v.bg_si = tk::llamar({boton("Sí, borrar"), "cget", "-background"}).str();
      v.bg_no = tk::llamar({boton("Cancelar"), "cget", "-background"}).str();
      tecla("Escape")();
    };
    mirar();
  });
  EXPECT_FALSE(app_->popup_modal("¿Borrar el año de señal?", "Texto", TipoDialogo::pregunta, 220, "Sí, borrar", "Cancelar"));
  EXPECT_EQ(v.titulo, "▶ ¿BORRAR EL AÑO DE SEÑAL?");
  EXPECT_EQ(v.color_titulo, app::C["blanco"]);
  EXPECT_EQ(v.color_msg, app::C["blanco"]);
  EXPECT_EQ(v.ancho, app::dp(480));
  EXPECT_EQ(v.alto, app::dp(220));
  EXPECT_LT(v.x_si, v.x_no) << "si a la izquierda de no";
  EXPECT_EQ(v.bg_si, app::C["rojo"]);
  EXPECT_EQ(v.bg_no, app::C["bg3"]);
}

TEST_F(Dialogo, MostrarErrorLimpiaLaLineaDeEstadoYElDialogo) {
  app_->sesion()->poner_credenciales("usuario1", "secreto");
  std::string titulo, mensaje;
  std::function<void()> mirar = [&] {
    const std::string m = modal_abierto();
    if (m.empty()) {
      app_->after(10, mirar);
      return;
    }
    titulo = tk::llamar({m + ".cab.t", "cget", "-text"}).str();
    mensaje = tk::llamar({m + ".cuerpo.m", "cget", "-text"}).str();
    tk::llamar({"destroy", m});
  };
  app_->after(10, mirar);
  app_->mostrar_error("No se pudo entrar como usuario1");
  EXPECT_EQ(titulo, "⚠ ERROR");
  EXPECT_EQ(mensaje, "No se pudo entrar como ***");
  EXPECT_EQ(tk::llamar({"set", app_->var_estado()}).str(), "No se pudo entrar como ***");
}

}  // namespace

namespace {

int geo(const std::string& w, const char* que) { return tk::llamar({"winfo", que, w}).entero(); }

// A box cannot be written without its keys: a box with no keys given, or two of the three,
// or a key left empty, does not compile.
static_assert(!std::is_invocable_v<decltype(&app::caja_modal), App&, std::string_view, int, int>);
static_assert(!std::is_constructible_v<app::TeclasCaja, app::TeclaCaja, app::TeclaCaja>);
static_assert(!std::is_default_constructible_v<app::TeclaCaja>);
static_assert(!std::is_constructible_v<app::TeclaCaja, std::nullptr_t>);
// Nor a window's contract without its Escape: it names what Escape does, or that it does nothing.
template <class C>
concept SinEscape = requires { C{.primero = std::string()}; };
template <class C>
concept ConEscape = requires(void (&f)()) { C{.cancelar = f, .primero = std::string()}; };
static_assert(!SinEscape<Emergentes::Contrato>);
static_assert(ConEscape<Emergentes::Contrato>);
static_assert(!std::is_default_constructible_v<Emergentes::Contrato>);

void nada() {}

// An action that holds nothing (an empty function, a null pointer) is refused where the key is
// made: a box or window given one would hold the keyboard and the grab and do nothing on its key.
TEST_F(Dialogo, UnaTeclaSinAccionNoHaceCajaNiContrato) {
  const std::function<void()> vacia;
  void (*nula)() = nullptr;
  void (*buena)() = &nada;
  EXPECT_THROW(app::TeclaCaja{vacia}, std::logic_error);
  EXPECT_THROW(app::TeclaCaja{nula}, std::logic_error);
  EXPECT_NO_THROW(app::TeclaCaja{buena});
  const auto escape_vacio = [&] { return Emergentes::Contrato{.cancelar = vacia}; };
  const auto return_nulo = [&] { return Emergentes::Contrato{.aceptar = nula, .cancelar = nada}; };
  EXPECT_THROW(escape_vacio(), std::logic_error);
  EXPECT_THROW(return_nulo(), std::logic_error);
  struct Caso {
    const char* que;
    bool aceptar_vacia;  // else Escape's
  };
  for (const Caso& c : {Caso{"Return's action empty", true}, Caso{"Escape's action empty", false}}) {
    SCOPED_TRACE(c.que);
    EXPECT_THROW(app::caja_modal(*app_, ".prueba_caja", 300, 120,
                                 [&](const std::string& caja) {
                                   const std::string b = caja + ".b";
                                   tk::llamar({"button", b, "-text", "Cerrar"});
                                   tk::llamar({"pack", b});
                                   return c.aceptar_vacia ? app::TeclasCaja(vacia, nada, b) : app::TeclasCaja(nada, vacia, b);
                                 }),
                 std::logic_error);
    for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
      EXPECT_FALSE(w.str().starts_with(".prueba_caja")) << w.str() << " stayed";
    EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");
  }
}

// The box's Return and Escape do what its maker named, from wherever the keyboard is in it;
// a first stop outside the box takes the box down instead of leaving it without a stop.
TEST_F(Dialogo, UnaCajaHaceSusTeclasYNoQuedaSinPrimeraParada) {
  std::string hecho, boton_caja;
  const std::string top = app::caja_modal(*app_, ".prueba_caja", 300, 120, [&](const std::string& caja) {
    boton_caja = caja + ".b";
    tk::llamar({"button", boton_caja, "-text", "Cerrar"});
    tk::llamar({"pack", boton_caja});
    return app::TeclasCaja([&] { hecho = "aceptar"; }, [&] { hecho = "cancelar"; }, boton_caja);
  });
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", top}).booleano(); }));
  for (const auto& [k, esperado] : {std::pair{"Return", "aceptar"}, std::pair{"Escape", "cancelar"}}) {
    SCOPED_TRACE(k);
    hecho.clear();
    ASSERT_TRUE(nucleo::tecla(boton_caja, std::string("<Key-") + k + ">"));
    EXPECT_EQ(hecho, esperado);
  }
  tk::llamar({"destroy", top});
  EXPECT_THROW(app::caja_modal(*app_, ".prueba_caja", 300, 120,
                               [](const std::string&) {
                                 return app::TeclasCaja([] {}, [] {}, ".");
                               }),
               std::logic_error);
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    EXPECT_FALSE(w.str().starts_with(".prueba_caja")) << w.str() << " stayed";
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");
}

TEST_F(Dialogo, VentanaDeActualizacionYAjusteDeSuAlto) {
  const double esc = app::ESC;
  app::ESC = 1.5;
  const app::Area area = app_->emergentes()->area_app();
  const int tope = static_cast<int>(0.85 * (area.y2 - area.y1));
  // 480 x 250 design pixels at 1.5: 720 x 375, borderless, holding every input.
  const std::string top = app::caja_modal(*app_, ".dialogo_act", 480, 250, [](const std::string& caja) {
    return app::TeclasCaja(app::TeclaCaja::ninguna(), app::TeclaCaja::ninguna(), caja);
  });
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", top}).booleano(); }));
  tk::actualizar();
  EXPECT_EQ(geo(top, "width"), 720);
  EXPECT_EQ(geo(top, "height"), 375);
  EXPECT_TRUE(tk::llamar({"wm", "overrideredirect", top}).booleano());
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), top);
  struct Caso {
    const char* que;
    int contenido;  // the height the content asks for
    int esperado;
  };
  const Caso casos[] = {
      {"little content: never lower than it is", 40, 375},
      {"more content: as tall as it asks, its border included", 500, 502},
      {"far too much: 85 % of the work area", 5000, tope},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    tk::destruir_hijos(top);
    tk::llamar({"wm", "geometry", top, "720x375"});
    tk::actualizar();
    tk::llamar({"frame", top + ".f", "-width", 100, "-height", c.contenido});
    tk::llamar({"pack", top + ".f"});
    ui::ajustar_alto(*app_, top);
    tk::actualizar();
    EXPECT_EQ(geo(top, "height"), std::min(c.esperado, tope));
    EXPECT_EQ(geo(top, "width"), 720);
  }
  // A width already in screen pixels stays as given.
  ui::ajustar_alto(*app_, top, 500, false);
  tk::actualizar();
  EXPECT_EQ(geo(top, "width"), 500);
  tk::llamar({"destroy", top});
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");
  app::ESC = esc;
}

}  // namespace
