#include "ui/pagina_conexion.h"

#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/sesion.h"
#include "servicio/ventana/acerca.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/estilo.h"

using app::C;
using app::F;
using tk::Obj;

PaginaConexion::PaginaConexion(App& app, const std::string& contenido, tk::Dueno& d) : app_(app) {
  pg_conexion = contenido + ".conexion";
  tk::llamar({"frame", Obj(pg_conexion), "-background", C["bg"]});
  card = pg_conexion + ".card";
  tk::llamar({"frame", Obj(card), "-background", C["bg2"], "-padx", 38, "-pady", 30, "-highlightthickness", 1,
              "-highlightbackground", C["line"], "-highlightcolor", C["line"]});
  tk::llamar({"place", Obj(card), "-relx", 0.5, "-rely", 0.46, "-anchor", "center"});
  const std::string cab = card + ".cab";
  tk::llamar({"frame", Obj(cab), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(cab), "-anchor", "w"});
  _logo_conexion = app_.sesion->_img_archivo(app::LOGO, 96);
  if (_logo_conexion) {
    const std::string logo = cab + ".logo";
    tk::llamar({"label", Obj(logo), "-image", Obj(_logo_conexion->nombre()), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(logo), "-side", "left", "-padx", Obj::lista({0, 16})});
  }
  const std::string tcab = cab + ".t";
  tk::llamar({"frame", Obj(tcab), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(tcab), "-side", "left"});
  const std::string nombre = tcab + ".nombre";
  tk::llamar({"label", Obj(nombre), "-text", Obj(app::NOMBRE_APP), "-font", F["grande"], "-foreground", C["blanco"],
              "-background", C["bg2"]});
  tk::llamar({"pack", Obj(nombre), "-anchor", "w"});
  const std::string eslogan = tcab + ".eslogan";
  tk::llamar({"label", Obj(eslogan), "-text", Obj(texto::mayusculas(app::ESLOGAN)), "-font", F["small_b"],
              "-foreground", C["rojo"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(eslogan), "-anchor", "w"});
  const std::string acento = card + ".acento";
  tk::llamar({"frame", Obj(acento), "-background", C["rojo"], "-height", 3, "-width", app::dp(70)});
  tk::llamar({"pack", Obj(acento), "-anchor", "w", "-pady", Obj::lista({6, 4})});
  lbl_ing = card + ".ing";
  tk::llamar({"label", Obj(lbl_ing), "-text", "Ingresa tu usuario y contraseña", "-font", F["ui"], "-foreground",
              C["t2"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(lbl_ing), "-anchor", "w", "-pady", Obj::lista({0, 16})});
  e_user = _campo(card, "Usuario", false);
  e_pass = _campo(card, "Contraseña", true);
  const std::string recordar = card + ".recordar";
  tk::llamar({"checkbutton", Obj(recordar), "-text", "Recordar datos", "-variable", Obj(VAR_RECORDAR), "-background",
              C["bg2"], "-foreground", C["t2"], "-selectcolor", C["bg3"], "-activebackground", C["bg2"],
              "-activeforeground", C["blanco"], "-font", F["small"], "-borderwidth", 0, "-highlightthickness", 0});
  tk::llamar({"pack", Obj(recordar), "-anchor", "w", "-pady", Obj::lista({10, 14})});
  ui::Btn::Opciones o;
  o.command = [this] { app_.sesion->conectar(); };
  o.font = F["bold"];
  o.bg = C["rojo"];
  o.hover = C["rojo_h"];
  o.fg = C["sobre"];
  o.pady = 10;
  btn_conectar = ui::Btn::crear(card, "Conectar", std::move(o));
  tk::llamar({"pack", Obj(btn_conectar->ruta()), "-fill", "x"});
  const std::string enlace = card + ".enlace";
  tk::llamar({"label", Obj(enlace), "-text", "Al conectarte aceptas la Política de privacidad", "-font", F["small"],
              "-foreground", C["t2"], "-background", C["bg2"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(enlace), "-anchor", "center", "-pady", Obj::lista({8, 0})});
  d.enlazar(enlace, "<Button-1>", [this](const tk::Evento&) { app_.acerca->politica_privacidad(); });
  d.enlazar(enlace, "<Enter>", [enlace](const tk::Evento&) {
    tk::llamar({Obj(enlace), "configure", "-foreground", C["rojo"]});
  });
  d.enlazar(enlace, "<Leave>", [enlace](const tk::Evento&) {
    tk::llamar({Obj(enlace), "configure", "-foreground", C["t2"]});
  });
  lbl_conn_msg = card + ".msg";
  tk::llamar({"label", Obj(lbl_conn_msg), "-text", "", "-font", F["small"], "-foreground", C["t2"], "-background",
              C["bg2"], "-wraplength", app::dp(340), "-justify", "left"});
  tk::llamar({"pack", Obj(lbl_conn_msg), "-anchor", "w", "-pady", Obj::lista({12, 0})});

  for (const auto& e : {e_user, e_pass})
    d.enlazar(e, "<Return>", [this](const tk::Evento&) { app_.sesion->conectar(); });
  d.enlazar(pg_conexion, "<Configure>", [this](const tk::Evento&) { ajustar(); }, false);
  d.enlazar(pg_conexion, "<Map>", [this](const tk::Evento&) { foco_inicial(); }, false);
}

std::string PaginaConexion::_campo(const std::string& padre, const char* texto, bool clave) {
  static int n = 0;
  const std::string sufijo = std::to_string(++n);
  const std::string rotulo = padre + ".rotulo" + sufijo;
  tk::llamar({"label", Obj(rotulo), "-text", texto, "-font", F["small"], "-foreground", C["t2"], "-background",
              C["bg2"]});
  tk::llamar({"pack", Obj(rotulo), "-anchor", "w", "-pady", Obj::lista({8, 3})});
  const std::string e = padre + ".campo" + sufijo;
  std::vector<Obj> orden = {"entry", Obj(e), "-background", C["bg3"], "-foreground", C["blanco"], "-insertbackground",
                            C["blanco"], "-relief", "flat", "-font", F["ui"], "-width", 40, "-borderwidth", 0,
                            "-highlightthickness", 1, "-highlightbackground", C["line"], "-highlightcolor", C["azul"]};
  if (clave) orden.insert(orden.end(), {"-show", "*"});
  tk::llamar(orden);
  tk::llamar({"pack", Obj(e), "-fill", "x", "-ipady", 7});
  return e;
}

void PaginaConexion::ajustar() {
  try {
    const int alto = tk::llamar({"winfo", "height", Obj(pg_conexion)}).entero();
    if (alto < esqueleto::ALTO_MINIMO) return;
    const int pedido = tk::llamar({"winfo", "reqheight", Obj(card)}).entero();
    if (auto compacto = esqueleto::decidir_compacto(comp, alto, pedido)) {
      const auto hijos = tk::llamar({"pack", "slaves", Obj(card)}).elementos();
      if (hijos.size() < 2) return;
      tk::llamar({Obj(card), "configure", "-pady", *compacto ? 8 : 30});
      if (*compacto) tk::llamar({"pack", "forget", Obj(lbl_ing)});
      else
        tk::llamar({"pack", Obj(lbl_ing), "-anchor", "w", "-pady", Obj::lista({0, 16}), "-after", hijos[1]});
      for (const auto& e : {e_user, e_pass}) tk::llamar({"pack", "configure", Obj(e), "-ipady", *compacto ? 3 : 7});
      tk::llamar({"update", "idletasks"});
    }
    const int ahora = tk::llamar({"winfo", "reqheight", Obj(card)}).entero();
    tk::llamar({"place", "configure", Obj(card), "-rely", esqueleto::rely_tarjeta(ahora, alto)});
  } catch (const tk::Error&) {
  }
}

void PaginaConexion::foco_inicial() const {
  try {
    // The page counts as shown once packed: Tk maps it only when next idle.
    if (tk::llamar({"winfo", "manager", Obj(pg_conexion)}).str().empty()) return;
    if (!tk::llamar({"grab", "current"}).str().empty()) return;
    if (!tk::llamar({Obj(e_user), "get"}).str().empty()) return;
    tk::llamar({"focus", Obj(e_user)});
  } catch (const tk::Error&) {
  }
}
