// The settings window in the real window, signed in to the fake panel: opened from the account
// menu and the gear, searched by typing, each switch changing its setting for good, the home
// mode changing the home, profile sync switched on and off against the fake back end, signing
// out only after a yes, and Escape giving the keyboard back to the main window.
#include "con_inicio.h"

#include "app/carpetas.h"
#include "app/ventana/arranque.h"
#include "app/ventana/dibujo.h"
#include "catalogo/sesion_reglas.h"
#include "catalogo/ventana/memoria.h"
#include "deportes/hora_chile.h"
#include "fakes/servidor_falso.h"
#include "gui/gestos.h"
#include "gui/teclado_x.h"
#include "plataforma/reloj.h"
#include "servicio/ventana/actualizacion.h"
#include "ui/rail.h"
#include "ui/selector_tema.h"
#include "fakes/sync_falso.h"
#include "gui/sesion_por_dentro.h"
#include "perfiles/ventana/recordatorios.h"
#include "plataforma/ventana_forma.h"
#include "red/http.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "gui/app_por_dentro.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using gestos::texto_de;
using nucleo::bombear_hasta;

class AjustesGui : public con_inicio::ConInicio {
 protected:
  void TearDown() override {
    respuesta_ = {};
    t_.cancelar();
    ConInicio::TearDown();
    app::SONIDOS.activar(true);
  }

  Ajustes& aj() { return *a->ajustes(); }
  std::string estado() const { return tk::llamar({"set", a->var_estado()}).str(); }
  std::string der() { return aj().ventana() + ".cuerpo.marco.cv.der"; }
  std::string izq() { return aj().ventana() + ".cuerpo.izq"; }
  std::string encabezado() { return tk::llamar({der() + ".titulo", "cget", "-text"}).str(); }
  // The titles of the rows shown, in order.
  std::vector<std::string> titulos() {
    std::vector<std::string> r;
    for (const auto& f : tk::llamar({"winfo", "children", der()}).elementos())
      if (tk::existe(f.str() + ".tx.t")) r.push_back(tk::llamar({f.str() + ".tx.t", "cget", "-text"}).str());
    return r;
  }
  std::string fila(const std::string& titulo) {
    for (const auto& f : tk::llamar({"winfo", "children", der()}).elementos())
      if (tk::existe(f.str() + ".tx.t") && tk::llamar({f.str() + ".tx.t", "cget", "-text"}).str() == titulo)
        return f.str();
    return {};
  }
  std::string detalle(const std::string& titulo) {
    const std::string f = fila(titulo);
    return f.empty() ? std::string("(sin fila)") : tk::llamar({f + ".tx.d", "cget", "-text"}).str();
  }
  // The row's button captioned `texto`, or "".
  std::string boton(const std::string& titulo, const std::string& texto) {
    const std::string f = fila(titulo);
    if (f.empty()) return {};
    for (const auto& h : tk::llamar({"winfo", "children", f}).elementos())
      if (tk::llamar({"winfo", "class", h}).str() == "Label" && tk::llamar({h, "cget", "-text"}).str() == texto)
        return h.str();
    return {};
  }
  // The buttons of a row, in the order they stand on screen (left to right, line by line).
  std::vector<std::string> botones(const std::string& titulo) {
    const std::string f = fila(titulo);
    std::vector<std::pair<std::pair<int, int>, std::string>> r;
    if (f.empty()) return {};
    for (const auto& h : tk::llamar({"winfo", "children", f}).elementos())
      if (tk::llamar({"winfo", "class", h}).str() == "Label")
        r.push_back({{tk::llamar({"winfo", "rooty", h}).entero(), tk::llamar({"winfo", "rootx", h}).entero()}, h.str()});
    std::sort(r.begin(), r.end());
    std::vector<std::string> w;
    for (const auto& [pos, b] : r) w.push_back(b);
    return w;
  }
  static void clic(const std::string& w) {
    ASSERT_FALSE(w.empty());
    tk::actualizar(true);
    tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 4, "-y", 4});
    if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 4, "-y", 4});
    tk::actualizar();
  }
  // The rows after the rebuild that follows an action, once `cond` holds in them.
  testing::AssertionResult tras_rearmar(const std::function<bool()>& cond) {
    return bombear_hasta([&] { return !aj().ventana().empty() && cond(); }, 5000);
  }
  void abrir_en(const std::string& cat) {
    if (!aj().ventana().empty()) tk::llamar({"destroy", aj().ventana()});
    aj().ventana_ajustes(cat);
    tk::actualizar();
    ASSERT_EQ(encabezado(), cat);
  }
  // Types into the search box as a user, key by key, with the keyboard on it.
  void escribir(const std::string& texto) {
    const std::string e = aj().buscador();
    for (char c : texto) {
      ASSERT_TRUE(nucleo::tecla(e, "<KeyPress-" + std::string(1, c) + ">"));
      tk::actualizar();
      EXPECT_EQ(tk::llamar({"focus"}).str(), e) << "the search box keeps the keyboard";
    }
  }
  // The next modal dialog is answered by its button `texto` (or Escape for "") once it shows.
  void responder(const std::string& texto) {
    respuesta_ = [this, texto] {
      const std::string m = nucleo::modal_abierto();
      if (m.empty() || !tk::llamar({"winfo", "viewable", m}).booleano()) {
        t_ = a->after(10, respuesta_);
        return;
      }
      const std::string pregunta = tk::llamar({m + ".cab.t", "cget", "-text"}).str();
      if (texto.empty()) {
        preguntas_.push_back(pregunta);
        tk::llamar({"event", "generate", m, "<KeyPress-Escape>"});
        return;
      }
      // A button takes a release only inside its laid-out size: until the dialog has its
      // geometry, the answer waits.
      tk::actualizar(true);
      for (const auto& h : tk::llamar({"winfo", "children", m + ".botones"}).elementos())
        if (tk::llamar({h, "cget", "-text"}).str() == texto) {
          if (tk::llamar({"winfo", "width", h}).entero() <= 4 || tk::llamar({"winfo", "height", h}).entero() <= 4) {
            t_ = a->after(10, respuesta_);
            return;
          }
          preguntas_.push_back(pregunta);
          tk::llamar({"event", "generate", h, "<ButtonPress-1>", "-x", 4, "-y", 4});
          tk::llamar({"event", "generate", h, "<ButtonRelease-1>", "-x", 4, "-y", 4});
          return;
        }
      ADD_FAILURE() << "no button " << texto << " in " << m;
      tk::llamar({"destroy", m});
    };
    t_ = a->after(10, respuesta_);
  }

  std::function<void()> respuesta_;
  tk::Temporizador t_;
  std::vector<std::string> preguntas_;  // the titles of the dialogs answered
};

// The _MOTIF_WM_HINTS property of an X window: its five numbers, none when it has none.
std::vector<long> pistas_motif(unsigned long ventana) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  std::vector<long> r;
  const Atom a = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  Atom tipo = 0;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  if (XGetWindowProperty(d, ventana, a, 0, 5, False, AnyPropertyType, &tipo, &formato, &n, &resto, &datos) == Success &&
      datos) {
    const long* v = reinterpret_cast<const long*>(datos);
    r.assign(v, v + n);
    XFree(datos);
  }
  XCloseDisplay(d);
  return r;
}

// A text property of an X window: its type's name and its bytes; ("", "") when it has none.
std::pair<std::string, std::string> propiedad_texto(unsigned long ventana, const char* nombre) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  std::pair<std::string, std::string> r;
  Atom tipo = 0;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  if (XGetWindowProperty(d, ventana, XInternAtom(d, nombre, False), 0, 1024, False, AnyPropertyType, &tipo, &formato, &n,
                         &resto, &datos) == Success && datos) {
    if (char* t = tipo ? XGetAtomName(d, tipo) : nullptr) {
      r.first = t;
      XFree(t);
    }
    r.second.assign(reinterpret_cast<const char*>(datos), n);
    XFree(datos);
  }
  XCloseDisplay(d);
  return r;
}

// Moves the pointer to the screen's corner, away from every window of the test.
void aparcar_puntero() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 0, 0);
  XSync(d, False);
  XCloseDisplay(d);
}

TEST_F(AjustesGui, ElMenuDeLaCuentaLosAbreLaBusquedaFiltraYEscapeDevuelveElTeclado) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  // Left where an earlier test put it, the pointer would light a rail entry as the window maps.
  aparcar_puntero();
  auto& b = a->esqueleto()->barra();
  auto& em = *a->emergentes();
  tk::llamar({"focus", "-force", b.e_buscar()});
  tk::actualizar();
  // The account menu's "Ajustes…" row opens the window on the first category.
  tk::llamar({"event", "generate", b.lbl_user(), "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  ASSERT_TRUE(em.menu_abierto());
  std::string fila_ajustes;
  for (const auto& h : tk::llamar({"winfo", "children", em.ultimo_menu() + ".c"}).elementos())
    if (tk::existe(h.str() + ".t") && tk::llamar({h.str() + ".t", "cget", "-text"}).str() == "Ajustes…")
      fila_ajustes = h.str() + ".t";
  ASSERT_NO_FATAL_FAILURE(clic(fila_ajustes));
  ASSERT_TRUE(bombear_hasta([&] {
    return !aj().ventana().empty() && tk::llamar({"winfo", "viewable", aj().ventana()}).booleano();
  }));
  const std::string top = aj().ventana();
  EXPECT_EQ(em.emergente()["ajustes"], top);
  EXPECT_EQ(encabezado(), "Mi cuenta");
  EXPECT_EQ(titulos(), (std::vector<std::string>{"Mi cuenta", "Perfiles", "Perfiles en todos mis equipos",
                                                 "Actualizar listas", "Cambiar de cuenta", "Cerrar sesión"}));
  EXPECT_EQ(detalle("Mi cuenta"), "kuvo");
  // Frameless through the window manager's hints, not override-redirect, and no grab.
  EXPECT_FALSE(tk::llamar({"wm", "overrideredirect", top}).booleano());
  EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());
  const unsigned long id = std::stoul(tk::llamar({"winfo", "id", top}).str(), nullptr, 0);
  const auto pistas = pistas_motif(plataforma::padre_x(id));
  ASSERT_EQ(pistas.size(), 5u);
  EXPECT_EQ(pistas[2], 0) << "no decorations";
  // It counts as a popup: it hides with the main window.
  const auto popups = em.ventanas_emergentes();
  EXPECT_NE(std::find(popups.begin(), popups.end(), top), popups.end());

  // The gear closes it, and opens it again.
  clic(b.btn_ajustes()->ruta());
  EXPECT_TRUE(aj().ventana().empty());
  clic(b.btn_ajustes()->ruta());
  ASSERT_FALSE(aj().ventana().empty());
  EXPECT_NE(aj().ventana(), top);

  // Typing narrows the rows at each key; the box keeps the keyboard throughout.
  ASSERT_NO_FATAL_FAILURE(escribir("tema"));
  EXPECT_EQ(tk::llamar({aj().buscador(), "get"}).str(), "tema");
  EXPECT_EQ(encabezado(), "Resultados para «tema»");
  EXPECT_EQ(titulos(), (std::vector<std::string>{"Tema", "Animaciones del tema"}));
  EXPECT_EQ(detalle("Tema"), "Kuvo TV (neutro)   ·   Apariencia");
  // No rail entry is highlighted while searching; a click on one empties the search.
  for (const auto& l : tk::llamar({"winfo", "children", izq()}).elementos())
    EXPECT_EQ(tk::llamar({l, "cget", "-background"}).str(), app::C["rail"]);
  clic(izq() + ".c3");
  EXPECT_EQ(tk::llamar({aj().buscador(), "get"}).str(), "");
  EXPECT_EQ(encabezado(), "Familia");
  EXPECT_EQ(tk::llamar({izq() + ".c3", "cget", "-background"}).str(), app::C["rojo"]);

  // Escape in the box closes the window and gives the keyboard back to the main window (its
  // last focus there, or the window itself).
  ASSERT_NO_FATAL_FAILURE(escribir("x"));
  ASSERT_TRUE(nucleo::tecla(aj().buscador(), "<KeyPress-Escape>"));
  tk::actualizar();
  EXPECT_TRUE(aj().ventana().empty());
  ASSERT_TRUE(bombear_hasta([&] {
    const std::string f = tk::llamar({"focus"}).str();
    return !f.empty() && tk::llamar({"winfo", "toplevel", f}).str() == ".";
  }, 5000)) << "focus: " << tk::llamar({"focus"}).str();
}

TEST_F(AjustesGui, CadaInterruptorCambiaSuAjusteYSobreviveAlReinicio) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro().tarjetas && por_dentro().filas.at(inicio::Fila::en_vivo).visible; }, 60000));
  struct Caso {
    const char* cat;
    const char* titulo;
    const char* boton;
    const char* clave;
    Json nuevo;
    const char* detalle;
  };
  const Caso casos[] = {
      {"Apariencia", "Animaciones del tema", "Cambiar", "anim_tema", false,
       "no · partículas en el Inicio (lluvia, nieve, papel picado…)"},
      {"Apariencia", "Sonidos de navegación", "Cambiar", "sonidos", false, "no"},
      {"Apariencia", "Mi Inicio", "Películas", "modo_inicio", "Peliculas", "Películas y series: sin marcadores"},
      {"Reproducción y equipos", "Agrupar señales del mismo canal", "Cambiar", "agrupar_senales", false,
       "no · cada señal suelta, como la manda tu cuenta"},
      {"Ayuda y acerca de", "Reportes de errores", "Cambiar", "reportes_auto", true, "Enviarlos solos: sí"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo);
    ASSERT_NO_FATAL_FAILURE(abrir_en(c.cat));
    ASSERT_NO_FATAL_FAILURE(clic(boton(c.titulo, c.boton)));
    EXPECT_EQ(a->cfg()->get(c.clave), c.nuevo);
    EXPECT_TRUE(tras_rearmar([&] { return detalle(c.titulo) == c.detalle; })) << detalle(c.titulo);
  }
  EXPECT_FALSE(app::SONIDOS.activos());
  // The home follows its mode at once: no match rows for films and series.
  EXPECT_FALSE(por_dentro().filas.at(inicio::Fila::en_vivo).visible);
  EXPECT_EQ(boton("Mi Inicio", "Películas"), "");
  ASSERT_NO_FATAL_FAILURE(abrir_en("Apariencia"));
  ASSERT_NO_FATAL_FAILURE(clic(boton("Mi Inicio", "Deportes")));
  EXPECT_TRUE(por_dentro().filas.at(inicio::Fila::en_vivo).visible);
  ASSERT_TRUE(tras_rearmar([&] { return !boton("Mi Inicio", "Películas").empty(); }));
  ASSERT_NO_FATAL_FAILURE(clic(boton("Mi Inicio", "Películas")));
  EXPECT_FALSE(por_dentro().filas.at(inicio::Fila::en_vivo).visible);
  // The switches that report do so.
  ASSERT_NO_FATAL_FAILURE(abrir_en("Ayuda y acerca de"));
  ASSERT_NO_FATAL_FAILURE(clic(boton("Reportes de errores", "Cambiar")));
  EXPECT_EQ(estado(), "Te preguntaremos antes de enviar un reporte de error.");
  ASSERT_NO_FATAL_FAILURE(clic(boton("Reportes de errores", "Cambiar")));
  EXPECT_EQ(estado(), "Los reportes de errores se enviarán solos (anónimos).");

  // After a restart every value is still there, in the settings and in the rows.
  AppPorDentro::flush_config(*a);
  a.reset();
  ASSERT_NO_FATAL_FAILURE(entrar());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo);
    EXPECT_EQ(a->cfg()->get(c.clave), c.nuevo);
    ASSERT_NO_FATAL_FAILURE(abrir_en(c.cat));
    EXPECT_EQ(detalle(c.titulo), c.detalle);
  }
  EXPECT_FALSE(app::SONIDOS.activos());
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro().tarjetas.has_value(); }, 60000));
  EXPECT_FALSE(por_dentro().filas.at(inicio::Fila::en_vivo).visible);
}

// The back end of profile sync, the program pointed at it and its certificate trusted while
// the case runs.
struct ConSync {
  fakes::BackEndFalso be;
  std::string base;
  ConSync() {
    const std::string url = be.url_sync();
    base = url.substr(0, url.find("/functions/"));
    app::BACKEND = base;
    red::poner_bundle(be.ca_pem());
  }
  ~ConSync() { red::poner_bundle({}); }
  ConSync(const ConSync&) = delete;
  ConSync& operator=(const ConSync&) = delete;
};

TEST_F(AjustesGui, LaSincronizacionSeEnciendeYSeApagaConSuPregunta) {
  ConSync sync;
  fakes::BackEndFalso& be = sync.be;
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  const std::string fila_sync = "Perfiles en todos mis equipos";
  EXPECT_EQ(detalle(fila_sync), "no · favoritos, Mi lista, recientes y Seguir viendo iguales en el PC, el celular y la TV");

  // On: after its own question, against the back end.
  responder("Activar");
  ASSERT_NO_FATAL_FAILURE(clic(boton(fila_sync, "Activar…")));
  ASSERT_TRUE(bombear_hasta([&] { return be.activo("kuvo") && a->cfg()->get("sync_on") == true; }, 30000));
  EXPECT_EQ(preguntas_.back(), "▶ PERFILES EN TODOS TUS EQUIPOS");
  ASSERT_TRUE(tras_rearmar([&] { return detalle(fila_sync).starts_with("sí · "); })) << detalle(fila_sync);
  // Once the first exchange is done, the row says so at the next rebuild.
  ASSERT_TRUE(bombear_hasta([&] { return a->memoria()->estado_sync().starts_with("sincronizado"); }, 30000));
  clic(izq() + ".c0");
  EXPECT_TRUE(detalle(fila_sync).starts_with("sí · sincronizado")) << detalle(fila_sync);
  const std::string borrar = boton(fila_sync, "Apagar y borrar de la nube");
  ASSERT_FALSE(borrar.empty());
  EXPECT_EQ(tk::llamar({borrar, "cget", "-background"}).str(), app::C["error"]);
  EXPECT_EQ(detalle("Borrar historial"), "(sin fila)");  // another category

  // Deleting the cloud copy asks; "Cancelar" leaves sync on everywhere.
  responder("Cancelar");
  ASSERT_NO_FATAL_FAILURE(clic(borrar));
  EXPECT_EQ(preguntas_.back(), "▶ APAGAR Y BORRAR DE LA NUBE");
  EXPECT_EQ(a->cfg()->get("sync_on"), true);
  EXPECT_TRUE(be.activo("kuvo"));
  // A yes switches it off here and at the back end.
  ASSERT_TRUE(tras_rearmar([&] { return !boton(fila_sync, "Apagar y borrar de la nube").empty(); }));
  responder("Apagar y borrar");
  ASSERT_NO_FATAL_FAILURE(clic(boton(fila_sync, "Apagar y borrar de la nube")));
  EXPECT_EQ(a->cfg()->get("sync_on"), false);
  ASSERT_TRUE(bombear_hasta([&] {
    return !be.activo("kuvo") && estado() == "Sincronización apagada en todos tus equipos y datos de la nube borrados.";
  }, 30000)) << estado();
  EXPECT_TRUE(tras_rearmar([&] { return !boton(fila_sync, "Activar…").empty(); }));
}

// The sync row of the open window follows the exchanges as they happen: the first one done,
// one that finds no back end, and the next one that reaches it again.
TEST_F(AjustesGui, LaFilaDeLaSincronizacionSigueLosIntercambiosConLaVentanaAbierta) {
  ConSync sync;
  const std::string con_servicio = sync.base;
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  const std::string fila_sync = "Perfiles en todos mis equipos";
  responder("Activar");
  ASSERT_NO_FATAL_FAILURE(clic(boton(fila_sync, "Activar…")));
  ASSERT_TRUE(bombear_hasta([&] { return a->memoria()->estado_sync().starts_with("sincronizado"); }, 30000));
  EXPECT_TRUE(bombear_hasta([&] { return detalle(fila_sync).starts_with("sí · sincronizado"); }, 5000)) << detalle(fila_sync);
  struct Paso {
    std::string backend;
    std::string estado;  // how the engine's state begins
  };
  for (const Paso& p : {Paso{"https://127.0.0.1:1", "sin conexión: se reintentará"}, Paso{con_servicio, "sincronizado"}}) {
    SCOPED_TRACE(p.estado);
    app::BACKEND = p.backend;
    // The engine's own next exchange, as its retry makes it: no click in the window.
    a->memoria()->pulsar_sync(catalogo::AccionSync::ahora);
    ASSERT_TRUE(bombear_hasta([&] { return a->memoria()->estado_sync().starts_with(p.estado); }, 30000))
        << a->memoria()->estado_sync();
    EXPECT_TRUE(bombear_hasta([&] { return detalle(fila_sync).starts_with("sí · " + p.estado); }, 5000))
        << detalle(fila_sync);
  }
}

// Every part of a row is on screen whole: its title, its state and each of its buttons, inside
// the window and drawn at the width it asks for.
testing::AssertionResult entero_en(const std::string& w, const std::string& top) {
  const auto n = [](std::initializer_list<tk::Obj> a) { return tk::llamar(a).entero(); };
  const int x = n({"winfo", "rootx", w}), ancho = n({"winfo", "width", w});
  const int x0 = n({"winfo", "rootx", top}), x1 = x0 + n({"winfo", "width", top});
  if (!tk::llamar({"winfo", "viewable", w}).booleano()) return testing::AssertionFailure() << w << " not shown";
  if (ancho < n({"winfo", "reqwidth", w}))
    return testing::AssertionFailure() << w << " cut: " << ancho << " of " << n({"winfo", "reqwidth", w});
  if (x < x0 || x + ancho > x1) return testing::AssertionFailure() << w << " at " << x << "+" << ancho << " out of " << x0 << ".." << x1;
  return testing::AssertionSuccess();
}

TEST_F(AjustesGui, LaFilaDeSincronizacionSeLeeEntera) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  // Sync on, joined an hour ago: the row offers its four buttons.
  a->cfg()->set("sync_on", true);
  a->cfg()->set("sync_respaldo", Json{{"ts", plataforma::segundos_epoca() - 3600}});
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  const std::string fila_sync = "Perfiles en todos mis equipos";
  const auto bs = botones(fila_sync);
  ASSERT_EQ(bs.size(), 4u);
  tk::actualizar(true);
  const std::string top = aj().ventana();
  EXPECT_TRUE(detalle(fila_sync).starts_with("sí · ")) << detalle(fila_sync);
  for (const std::string& w : {fila(fila_sync) + ".tx.t", fila(fila_sync) + ".tx.d"}) EXPECT_TRUE(entero_en(w, top));
  std::vector<std::string> textos;
  for (const auto& b : bs) {
    EXPECT_TRUE(entero_en(b, top));
    textos.push_back(tk::llamar({b, "cget", "-text"}).str());
  }
  EXPECT_EQ(textos, (std::vector<std::string>{"Sincronizar ahora", "Deshacer la unión", "Apagar en todos mis equipos",
                                              "Apagar y borrar de la nube"}));
  // A row of one button keeps it beside its text.
  const std::string una = fila("Actualizar listas");
  ASSERT_EQ(botones("Actualizar listas").size(), 1u);
  EXPECT_EQ(tk::llamar({"winfo", "rooty", botones("Actualizar listas")[0]}).entero() < tk::llamar({"winfo", "rooty", una + ".tx.d"}).entero() + tk::llamar({"winfo", "height", una + ".tx.d"}).entero(), true);
  EXPECT_TRUE(entero_en(una + ".tx.t", top));
}

// The version row tells a check still waiting from one that could not be made and from one
// that found nothing, redrawn as each answer comes while the window stays open.
TEST_F(AjustesGui, LaVersionDiceSiNoSePudoRevisar) {
  struct Quitar {
    bool antes = app::ACTUALIZADOR;
    ~Quitar() { app::ACTUALIZADOR = antes; }
  } quitar;
  app::ACTUALIZADOR = true;
  fakes::ServidorFalso be;
  std::atomic<bool> responde{false}, retener{true};
  be.responder("/functions/v1/servicio", [&](const fakes::Registro& r) {
    fakes::Guion g;
    g.tipo = "application/json";
    const auto q = Json::parse(r.cuerpo, nullptr, false);
    const bool version = q.is_object() && q.value("accion", "") == "version";
    // The first check waits until the test lets it go (at most 20 s).
    for (int i = 0; version && retener && i < 400; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!responde && version) g.estado = 503;
    g.cuerpo = "{}";
    return g;
  });
  app::BACKEND = be.url();
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_TRUE(bombear_hasta([&] { return a->actualizacion()->revisando(); }, 30000));
  ASSERT_NO_FATAL_FAILURE(abrir_en("Ayuda y acerca de"));
  EXPECT_EQ(detalle("Versión"), std::string(app::VERSION_APP) + " · revisando si hay una nueva…");
  retener = false;
  ASSERT_TRUE(bombear_hasta([&] { return a->actualizacion()->revision_fallida(); }, 30000));
  EXPECT_TRUE(bombear_hasta([&] {
    return detalle("Versión") == std::string(app::VERSION_APP) + " · no se pudo revisar si hay una nueva";
  })) << detalle("Versión");
  // The back end answers the next check: the open window's row says when.
  responde = true;
  a->actualizacion()->pedir_anuncio();
  ASSERT_TRUE(bombear_hasta([&] { return a->actualizacion()->revisada().has_value(); }, 30000));
  EXPECT_TRUE(bombear_hasta([&] {
    return detalle("Versión") == std::string(app::VERSION_APP) + " · al día (revisado a las " +
                                     hora_chile::hhmm(*a->actualizacion()->revisada()) + ")";
  })) << detalle("Versión");
  EXPECT_FALSE(a->actualizacion()->revision_fallida());
}

// A wrong account typed on the sign-in page reached from "Cambiar de cuenta" is refused and
// leaves the open session as it was: the same account in the top bar, the home a click away.
// The settings step aside for that page, which has the keyboard; the refusal leaves the status
// line once the user has left the page.
TEST_F(AjustesGui, UnIngresoFallidoDejaLaSesionAbierta) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  ASSERT_NO_FATAL_FAILURE(clic(boton("Cambiar de cuenta", "Cambiar")));
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }));
  const PaginaConexion& pc = a->esqueleto()->conexion();
  EXPECT_TRUE(bombear_hasta([&] { return aj().ventana().empty(); })) << "the settings stayed over the sign-in page";
  if (!aj().ventana().empty()) tk::llamar({"event", "generate", aj().ventana(), "<KeyPress-Escape>"});
  EXPECT_TRUE(bombear_hasta([&] {
    const std::string f = tk::llamar({"focus"}).str();
    return f == pc.e_user() || f == pc.e_pass();
  })) << "the keyboard is in the sign-in fields: " << tk::llamar({"focus"}).str();
  const auto estado = [&] { return tk::llamar({"set", a->var_estado()}).str(); };
  nucleo::escribir_cuenta(*a, "otro", "mala");
  ASSERT_TRUE(nucleo::tecla(pc.e_pass(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return texto_de(pc.lbl_conn_msg()) == sesion::CUENTA_RECHAZADA; }, 30000))
      << texto_de(pc.lbl_conn_msg());
  EXPECT_TRUE(a->sesion()->conectado());
  EXPECT_EQ(a->cuenta().user(), "kuvo");
  EXPECT_EQ(texto_de(a->esqueleto()->barra().lbl_user()), "kuvo");
  EXPECT_EQ(estado(), sesion::CUENTA_RECHAZADA);
  gestos::clic(a->esqueleto()->rail().boton(Seccion::inicio)->fila);
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::inicio; }))
      << palabra(a->navegacion()->seccion());
  EXPECT_NE(estado(), sesion::CUENTA_RECHAZADA) << "the refusal stays in the status line";
}

// A theme that lands while the window is open (chosen elsewhere, or arriving from another
// computer) leaves the user where they were: the window, on its page, in the new colours.
TEST_F(AjustesGui, UnTemaQueLlegaDejaLosAjustesDondeEstaban) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Apariencia"));
  const std::string nuevo = a->tema() == "boca" ? "river" : "boca";
  a->aplicar_tema(nuevo);
  ASSERT_EQ(a->tema(), nuevo);
  tk::actualizar();
  ASSERT_FALSE(aj().ventana().empty()) << "the settings window was closed";
  EXPECT_EQ(aj().categoria(), "Apariencia");
  EXPECT_EQ(encabezado(), "Apariencia");
  EXPECT_EQ(tk::llamar({aj().ventana(), "cget", "-background"}).str(), app::C["bg2"]);
}

// A theme arriving from the user's other computer with the keyboard on a row's button: the
// window comes back on its page with the keyboard on that same button, its ring drawn in the
// new palette and standing out from the row.
TEST_F(AjustesGui, UnTemaQueLlegaDejaElTecladoDondeEstaba) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Apariencia"));
  const std::string elegir = boton("Tema", "Elegir…");
  ASSERT_FALSE(elegir.empty());
  tk::llamar({"focus", "-force", elegir});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado(aj().ventana()); })) << teclado_x::donde_teclado();
  const std::string antes = aj().ventana();
  const std::string nuevo = a->tema() == "boca" ? "river" : "boca";
  a->aplicar_tema(nuevo);
  ASSERT_EQ(a->tema(), nuevo);
  ASSERT_FALSE(aj().ventana().empty()) << "the settings window was closed";
  ASSERT_NE(aj().ventana(), antes) << "rebuilt in the new colours";
  EXPECT_EQ(encabezado(), "Apariencia");
  std::string ahora;
  EXPECT_TRUE(bombear_hasta([&] {
    ahora = boton("Tema", "Elegir…");
    return !ahora.empty() && tk::llamar({"focus"}).str() == ahora && teclado_x::con_teclado(aj().ventana());
  }, 5000)) << "the keyboard is on " << teclado_x::donde_teclado();
  if (ahora.empty()) return;
  EXPECT_GT(tk::llamar({ahora, "cget", "-highlightthickness"}).entero(), 0);
  const std::string anillo = tk::llamar({ahora, "cget", "-highlightcolor"}).str();
  EXPECT_NE(anillo, tk::llamar({ahora, "cget", "-background"}).str());
  EXPECT_NE(anillo, tk::llamar({tk::llamar({"winfo", "parent", ahora}).str(), "cget", "-background"}).str());
}

// A change that the page on show does not show (profile sync's state, seen on "Mi cuenta")
// leaves the page's rows as they are: a click pressed on "Elegir…" before it and released after
// still opens the theme chooser.
TEST_F(AjustesGui, UnCambioQueLaPaginaNoMuestraNoPierdeElClic) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Apariencia"));
  const std::string elegir = boton("Tema", "Elegir…");
  ASSERT_FALSE(elegir.empty());
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", elegir}).booleano(); }));
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, elegir}).entero(); };
  procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                     std::to_string(e("rooty") + e("height") / 2), "mousedown", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({elegir, "cget", "-background"}).str() == app::C["line"]; }, 5000))
      << "the pointer is on the button";
  a->eventos().sync_cambiado.avisar();
  tk::actualizar();
  EXPECT_TRUE(tk::existe(elegir)) << "the row was made again";
  procesos::xdotool({"mouseup", "1"});
  EXPECT_TRUE(bombear_hasta([&] { return !a->selector_tema().ventana().empty(); }, 5000)) << "the click opened the chooser";
  a->selector_tema().cerrar();
}

TEST_F(AjustesGui, CerrarSesionPreguntaAntes) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  const std::string b = boton("Cerrar sesión", "Cerrar sesión");
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(tk::llamar({b, "cget", "-background"}).str(), app::C["error"]);
  responder("");
  ASSERT_NO_FATAL_FAILURE(clic(b));
  EXPECT_EQ(preguntas_.back(), "▶ CERRAR SESIÓN");
  EXPECT_TRUE(a->sesion()->conectado());
  ASSERT_TRUE(tras_rearmar([&] { return !boton("Cerrar sesión", "Cerrar sesión").empty(); }));
  responder("Cerrar sesión");
  ASSERT_NO_FATAL_FAILURE(clic(boton("Cerrar sesión", "Cerrar sesión")));
  ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::conexion; }));
  // The window of the closed session goes: the sign-in page is what shows.
  EXPECT_TRUE(aj().ventana().empty());
}

// The sign-out of this window forgets the remembered account on disk, as its row and its
// question say: the next start shows the sign-in page with empty fields.
TEST_F(AjustesGui, CerrarSesionBorraLaSesionGuardada) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  const PaginaConexion& pc = a->esqueleto()->conexion();
  pc.poner_recordar(true);
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
  const auto guardado = [] {
    try {
      return Json::parse(nucleo::leer(app::CONFIG_FILE));
    } catch (...) {
      return Json::object();
    }
  };
  ASSERT_TRUE(bombear_hasta([&] { return guardado().contains("pwd_cif"); })) << nucleo::leer(app::CONFIG_FILE);
  EXPECT_EQ(guardado().value("recordar", false), true);

  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  responder("Cerrar sesión");
  ASSERT_NO_FATAL_FAILURE(clic(boton("Cerrar sesión", "Cerrar sesión")));
  ASSERT_TRUE(bombear_hasta([&] { return !a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::conexion; }));
  ASSERT_TRUE(bombear_hasta([&] {
    const Json c = guardado();
    return !c.contains("pwd_cif") && !c.contains("user") && c.value("recordar", true) == false;
  })) << nucleo::leer(app::CONFIG_FILE);
  EXPECT_EQ(pc.usuario(), "");
  EXPECT_EQ(pc.clave(), "");
  EXPECT_FALSE(pc.recordar());

  // A new start over the same data folder signs in by nothing: the sign-in page, empty.
  a.reset();
  a = std::make_unique<App>();
  ASSERT_TRUE(bombear_hasta([&] { return SesionPorDentro::inicio_hecho(*a->sesion()); }));
  tk::actualizar();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  EXPECT_EQ(a->sesion()->id_sesion(), 0) << "no sign-in started";
  EXPECT_EQ(a->esqueleto()->conexion().usuario(), "");
  EXPECT_EQ(a->esqueleto()->conexion().clave(), "");
  EXPECT_FALSE(a->esqueleto()->conexion().recordar());
}

// The mascot's timing, chosen from its row: the row tells the new choice as soon as the dialog
// saves it, and the dialog names the on/off row by the title it has in this window.
TEST_F(AjustesGui, CuandoApareceElKuvoSeVeAlGuardar) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Deportes y avisos"));
  const std::string fila_cuando = "Cuándo aparece el kuvo";
  EXPECT_EQ(detalle(fila_cuando), "momentos + resumen cada 8 min");
  const auto filas = titulos();
  ASSERT_NE(std::find(filas.begin(), filas.end(), "El kuvo con otros partidos"), filas.end());
  // The rebuild that follows the button's own click is over before the choice: it replaces
  // this mark, whether it comes before the dialog shows or after.
  tk::llamar({fila(fila_cuando) + ".tx.d", "configure", "-text", "(antes)"});
  ASSERT_NO_FATAL_FAILURE(clic(boton(fila_cuando, "Elegir…")));
  std::string top;
  ASSERT_TRUE(bombear_hasta([&] {
    top = a->emergentes()->emergente()["kuvo_cuando"];
    return !top.empty() && tk::existe(top);
  }));
  EXPECT_NE(tk::llamar({top + ".cuerpo.e", "cget", "-text"}).str().find("«El kuvo con otros partidos»"),
            std::string::npos);
  ASSERT_TRUE(tras_rearmar([&] { return detalle(fila_cuando) != "(antes)"; }));

  std::string cinco;
  for (const auto& h : tk::llamar({"winfo", "children", top + ".cuerpo"}).elementos())
    if (tk::llamar({"winfo", "class", h}).str() == "Label" &&
        tk::llamar({h, "cget", "-text"}).str() == "Momentos + resumen cada 5 min")
      cinco = h.str();
  ASSERT_NO_FATAL_FAILURE(clic(cinco));
  std::string listo;
  for (const auto& h : tk::llamar({"winfo", "children", top + ".cuerpo.bf"}).elementos()) listo = h.str();
  ASSERT_NO_FATAL_FAILURE(clic(listo));
  EXPECT_FALSE(tk::existe(top));
  EXPECT_EQ(a->cfg()->get("kuvo_cada"), 5);
  EXPECT_EQ(detalle(fila_cuando), "momentos + resumen cada 5 min") << "repainted at once";
}

// "Actualizar listas" ends with its notice on screen: what came back, and a button that
// closes it.
TEST_F(AjustesGui, ActualizarListasTerminaConSuAviso) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
  Recordatorios& rec = *a->recordatorios();
  ASSERT_TRUE(rec.toasts().empty());
  ASSERT_NO_FATAL_FAILURE(clic(boton("Actualizar listas", "Actualizar")));
  ASSERT_TRUE(bombear_hasta([&] {
    return !rec.toasts().empty() && tk::llamar({"winfo", "viewable", rec.toasts().back()}).booleano();
  })) << estado();
  EXPECT_EQ(estado(), "Listas actualizadas.");
  const std::string t = rec.toasts().back(), tx = t + ".c.f.tx";
  EXPECT_EQ(tk::llamar({tx + ".e", "cget", "-text"}).str(), "⟳ ACTUALIZADO");
  EXPECT_EQ(tk::llamar({tx + ".t", "cget", "-text"}).str(), "Listas al día");
  const std::string sub = tk::llamar({tx + ".s", "cget", "-text"}).str();
  // The panel's 12 signals are 10 channels: one comes in three qualities, counted once as the list shows it.
  EXPECT_TRUE(sub.starts_with("10 canales · ") && sub.ends_with(" · 3 series")) << sub;
  const auto botones = tk::llamar({"winfo", "children", t + ".c.b"}).elementos();
  ASSERT_EQ(botones.size(), 1u) << "no \"Más tarde\"";
  EXPECT_EQ(tk::llamar({botones[0], "cget", "-text"}).str(), "Listo");
  ASSERT_NO_FATAL_FAILURE(clic(botones[0].str()));
  EXPECT_FALSE(tk::existe(t));
}

// The settings window's title as window managers and pagers read it: WM_NAME in Latin-1, typed
// as such, and _NET_WM_NAME in UTF-8; after a second opening too (Tk writes it at each first map).
TEST_F(AjustesGui, ElTituloDeLaVentanaSeLeeBienEnX) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_NO_FATAL_FAILURE(abrir_en("Mi cuenta"));
    ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", aj().ventana()}).booleano(); }, 5000));
    tk::actualizar();
    // The window that window managers read: Tk's wrapper, the parent of the window's own.
    unsigned long marco = 0;
    if (Display* d = XOpenDisplay(nullptr)) {
      Window raiz = 0, padre = 0;
      Window* hijos = nullptr;
      unsigned n = 0;
      if (XQueryTree(d, std::stoul(tk::llamar({"winfo", "id", aj().ventana()}).str(), nullptr, 0), &raiz, &padre, &hijos,
                     &n))
        marco = padre;
      if (hijos) XFree(hijos);
      XCloseDisplay(d);
    }
    ASSERT_NE(marco, 0u);
    EXPECT_EQ(propiedad_texto(marco, "WM_NAME"), (std::pair<std::string, std::string>{"STRING", "Ajustes \xB7 Kuvo TV"}));
    EXPECT_EQ(propiedad_texto(marco, "_NET_WM_NAME"),
              (std::pair<std::string, std::string>{"UTF8_STRING", "Ajustes · Kuvo TV"}));
  }
}

}  // namespace
