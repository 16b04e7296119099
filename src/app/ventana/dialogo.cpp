// The program's own modal dialog, drawn in the palette of the current theme.
#include "app/ventana/app.h"

#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "ui/emergentes.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/btn.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <memory>
#include <string>

namespace {

struct Tipo {
  std::string_view prefijo, titulo, mensaje;
};

Tipo tipo_de(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::info: return {"ℹ ", "blanco", "t2"};
    case TipoDialogo::error: return {"⚠ ", "error", "blanco"};
    case TipoDialogo::pregunta:
    case TipoDialogo::pregunta_sin_vuelta: return {"▶ ", "blanco", "blanco"};
    case TipoDialogo::simple: break;
  }
  return {"ℹ ", "blanco", "blanco"};
}

}  // namespace

TipoDialogo tipo_dialogo(std::string_view palabra) {
  if (palabra == "info") return TipoDialogo::info;
  if (palabra == "error") return TipoDialogo::error;
  if (palabra == "ask") return TipoDialogo::pregunta;
  return TipoDialogo::simple;
}

bool App::popup_modal(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo, int alto,
                      std::string_view si, std::string_view no) {
  return _popup_modal(titulo, mensaje, tipo, alto, si, no, false);
}

bool App::popup_modal_limpio(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo, int alto) {
  return _popup_modal(titulo, mensaje, tipo, alto, "Reanudar", "Empezar de Cero", true);
}

bool App::_popup_modal(std::string_view titulo, std::string_view mensaje, TipoDialogo tipo, int alto,
                       std::string_view si, std::string_view no, bool limpio) {
  using tk::Obj;
  auto& C = app::C;
  modal_res_ = false;
  if (esqueleto_ && esqueleto_->construido()) esqueleto_->ocultar_cargando();
  const std::string top = tk::nombre_nuevo(".modal");
  const Tipo k = tipo_de(tipo);
  tk::llamar({"toplevel", top, "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground", C["line"]});
  // The answer of this dialog: a nested dialog keeps its own.
  auto respuesta = std::make_shared<bool>(false);
  tk::Dueno d;
  // The grab comes last, once the dialog stands; a failure before it takes the dialog down
  // rather than leave a window, or a grab, that nothing answers.
  try {
    tk::llamar({"wm", "overrideredirect", top, 1});
    tk::llamar({"update", "idletasks"});
    emergentes_->centrar_en_app(top, app::dp(480), app::dp(alto));
    // On X11 a transient window follows its master into the withdrawn state: a dialog over a
    // hidden main window stays a plain top-level window.
    const std::string principal = tk::llamar({"wm", "state", "."}).str();
    if (principal != "withdrawn" && principal != "iconic") tk::llamar({"wm", "transient", top, "."});
    tk::llamar({"wm", "attributes", top, "-topmost", 1});
    tk::llamar({"raise", top});

    const std::string cab = top + ".cab";
    tk::llamar({"frame", cab, "-background", C["bg3"], "-height", app::dp(40)});
    tk::llamar({"pack", cab, "-side", "top", "-fill", "x"});
    tk::llamar({"pack", "propagate", cab, 0});
    tk::llamar({"label", cab + ".t", "-text", std::string(k.prefijo) + texto::mayusculas(titulo), "-font",
                app::F["bold"], "-foreground", C[std::string(k.titulo)], "-background", C["bg3"]});
    tk::llamar({"pack", cab + ".t", "-side", "left", "-padx", 15});

    // The button row is packed before the message so that a long message never pushes it out.
    const std::string fila = top + ".botones";
    tk::llamar({"frame", fila, "-background", C["bg2"]});
    tk::llamar({"pack", fila, "-side", "bottom", "-fill", "x", "-padx", 20, "-pady", Obj::lista({0, 20})});
    const std::string cuerpo = top + ".cuerpo";
    tk::llamar({"frame", cuerpo, "-background", C["bg2"]});
    tk::llamar({"pack", cuerpo, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 25, "-pady", 25});
    tk::llamar({"label", cuerpo + ".m", "-text", limpio ? std::string(mensaje) : limpiar(mensaje), "-font",
                app::F["ui"], "-foreground", C[std::string(k.mensaje)], "-background", C["bg2"], "-wraplength",
                app::dp(420), "-justify", "center"});
    tk::llamar({"pack", cuerpo + ".m", "-expand", 1});

    auto responder = [this, top, respuesta](bool v) {
      *respuesta = v;
      modal_res_ = v;
      if (tk::existe(top)) tk::llamar({"destroy", top});
    };
    auto boton = [&](std::string_view texto, bool v, const char* bg, const char* hover, std::string fg, int padx) {
      ui::Btn::Opciones o;
      o.command = [responder, v] { responder(v); };
      o.font = app::F["bold"];
      o.bg = C[bg];
      o.hover = C[hover];
      o.fg = std::move(fg);
      o.padx = padx;
      const std::string b = ui::Btn::crear(fila, texto, std::move(o))->ruta();
      return ui::hacer_accesible(b, [responder, v] { responder(v); });
    };
    // The default button has the keyboard first, and Return gives it from anywhere in the
    // dialog: the answer "yes", or "no" when yes cannot be undone.
    std::string defecto;
    bool por_defecto = true;
    if (tipo == TipoDialogo::pregunta || tipo == TipoDialogo::pregunta_sin_vuelta) {
      const std::string b_no = boton(no, false, "bg3", "line", C["blanco"], 15);
      tk::llamar({"pack", b_no, "-side", "right", "-padx", Obj::lista({10, 0})});
      const std::string b_si = boton(si, true, "rojo", "rojo_h", C["sobre"], 20);
      tk::llamar({"pack", b_si, "-side", "right"});
      por_defecto = tipo == TipoDialogo::pregunta;
      defecto = por_defecto ? b_si : b_no;
    } else {
      defecto = boton("Aceptar", true, "azul", "azul_sel", "#FFFFFF", 30);
      tk::llamar({"pack", defecto});
    }
    emergentes_->contrato_teclado(top, {.aceptar = [responder, por_defecto] { responder(por_defecto); },
                                        .cancelar = [responder] { responder(false); },
                                        .primero = defecto});
    if (!tk::llamar_si_vive({"grab", "set", top})) {
      // Not mapped yet: the grab waits until it is.
      tk::llamar({"tkwait", "visibility", top});
      tk::llamar({"grab", "set", top});
    }
  } catch (...) {
    if (tk::existe(top)) tk::llamar_si_vive({"destroy", top});
    throw;
  }
  tk::llamar({"tkwait", "window", top});
  return *respuesta;
}

void App::mostrar_error(std::string_view msg) {
  estado(msg);
  popup_modal("Error", msg, TipoDialogo::error);
}
