// Profiles in the real window, signed in to the fake panel: adding a profile from the profiles
// window, favourites kept per profile, a child profile that hides adult content and asks for
// the PIN to leave, the wait after wrong PINs, who-is-watching at sign-in, the welcome dialog,
// and a profile made on one program reaching a second one through the fake back end.
#include "con_inicio.h"

#include "app/carpetas.h"
#include "catalogo/secciones.h"
#include "catalogo/ventana/memoria.h"
#include "fakes/sync_falso.h"
#include "perfiles/pin.h"
#include "perfiles/ventana/perfiles.h"
#include "plataforma/carpetas.h"
#include "red/http.h"
#include "ui/barra_superior.h"
#include "ui/selector_tema.h"
#include "app/perfiles_por_dentro.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using nucleo::bombear_hasta;

double ahora_s() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Every widget under w, depth first.
void descendientes(const std::string& w, std::vector<std::string>& r) {
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
    r.push_back(h.str());
    descendientes(h.str(), r);
  }
}

class PerfilesGui : public con_inicio::ConInicio {
 protected:
  void TearDown() override {
    paso_ = {};
    t_.cancelar();
    ConInicio::TearDown();
  }

  // Signs in as the fixture does, with `antes` run on the settings before the sign-in.
  void entrar_con(const std::function<void(app::CfgPerfil&)>& antes) {
    a = std::make_unique<App>();
    a->cfg()->set("avatar_elegido", true);
    a->cfg()->set("bienvenida_ok", true);
    if (antes) antes(*a->cfg());
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); }, 60000));
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    a->sesion()->conectar();
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
  }

  // The sync back end, trusted for the test's length, with the account "kuvo" active.
  struct BackEndConfiado {
    fakes::BackEndFalso be;
    BackEndConfiado() {
      const std::string url = be.url_sync();
      app::BACKEND = url.substr(0, url.find("/functions/"));
      red::poner_bundle(be.ca_pem());
      be.poner_activo("kuvo", true);
    }
    ~BackEndConfiado() { red::poner_bundle({}); }
  };

  Perfiles& pf() { return *a->perfiles(); }
  std::string estado() const { return tk::llamar({"set", a->var_estado()}).str(); }

  // The widget under `raiz` that shows `texto`, or "".
  static std::string con_texto(const std::string& raiz, const std::string& texto) {
    std::vector<std::string> ws;
    descendientes(raiz, ws);
    for (const auto& w : ws) {
      try {
        if (tk::llamar({w, "cget", "-text"}).str() == texto) return w;
      } catch (const tk::Error&) {
      }
    }
    return {};
  }
  // A press and release inside a button, as a click.
  static void pulsar(const std::string& w) {
    ASSERT_FALSE(w.empty());
    tk::actualizar(true);
    tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 4, "-y", 4});
    tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 4, "-y", 4});
  }
  void abrir_por_chip() {
    tk::llamar({"event", "generate", a->esqueleto()->barra().av_perfil(), "<Button-1>", "-x", 5, "-y", 5});
    ASSERT_TRUE(bombear_hasta([&] { return pf().abierta(); }));
    tk::actualizar(true);
  }
  std::string titulo() const { return tk::llamar({a->perfiles()->ventana() + ".cab.t", "cget", "-text"}).str(); }
  std::vector<std::string> fichas() {
    std::vector<std::string> r;
    for (const auto& f : tk::llamar({"winfo", "children", pf().ventana() + ".fichas"}).elementos()) r.push_back(f.str() + ".av");
    return r;
  }
  void crear_perfil(const std::string& nombre, bool infantil) {
    pulsar(con_texto(pf().ventana(), "+ Agregar perfil"));
    const std::string e = pf().ventana() + ".pie.e";
    ASSERT_TRUE(tk::existe(e));
    tk::llamar({e, "insert", 0, nombre});
    if (infantil) tk::llamar({pf().ventana() + ".pie.inf", "invoke"});
    ASSERT_TRUE(nucleo::tecla(e, "<Return>"));
  }
  // Runs f on the PIN dialog once it shows, from inside its wait; f gets its entry.
  void con_pin(std::function<void(const std::string&)> f) {
    paso_ = [this, f] {
      const std::string d = pf().dialogo_pin();
      if (d.empty() || !tk::existe(d) || !tk::llamar({"winfo", "viewable", d}).entero()) {
        t_ = a->after(10, paso_);
        return;
      }
      f(pf().entrada_pin());
    };
    t_ = a->after(10, paso_);
  }
  // Types the PIN and accepts it; an error dialog that follows is closed.
  void escribir_pin(const std::string& entrada, const std::string& p) {
    tk::llamar({entrada, "delete", 0, "end"});
    tk::llamar({entrada, "insert", 0, p});
    paso_ = [this] {
      const std::string m = nucleo::modal_abierto();
      if (!m.empty() && tk::llamar({"winfo", "viewable", m}).entero()) {
        ++errores_;
        tk::llamar({"destroy", m});
        return;
      }
      t_ = a->after(10, paso_);
    };
    t_ = a->after(10, paso_);
    EXPECT_TRUE(nucleo::tecla(entrada, "<Return>"));
  }
  bool hay_adultos() {
    auto it = a->navegacion()->datos().find(Seccion::vivo);
    if (it == a->navegacion()->datos().end()) return false;
    for (const auto& c : it->second.cats())
      if (c.n.find("ADULTOS") != std::string::npos) return true;
    return false;
  }
  bool lista_cargada() {
    auto it = a->navegacion()->datos().find(Seccion::vivo);
    return it != a->navegacion()->datos().end() && !it->second.cats().empty();
  }

  std::function<void()> paso_;
  tk::Temporizador t_;
  int errores_ = 0;
};

TEST_F(PerfilesGui, SegundoPerfilDesdeLaVentanaConSusPropiosFavoritos) {
  entrar_con({});
  abrir_por_chip();
  EXPECT_EQ(titulo(), "PERFILES");
  EXPECT_EQ(fichas().size(), 1u);
  EXPECT_TRUE(con_texto(pf().ventana(), "Quitar un perfil").empty()) << "un solo perfil no se quita";
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), pf().ventana());

  crear_perfil("Nico", false);
  ASSERT_EQ(a->perfiles()->lista_perfiles().size(), 2u);
  EXPECT_TRUE(pf().abierta()) << "crear no cambia de perfil";
  EXPECT_EQ(fichas().size(), 2u);
  EXPECT_EQ(a->perfiles()->perfil_id(), "");
  EXPECT_TRUE(a->cfg()->get("sync_creados").contains("nico"));
  EXPECT_FALSE(con_texto(pf().ventana(), "Quitar un perfil").empty());

  // A name already there is refused in the form's error line.
  crear_perfil("NICO", false);
  EXPECT_EQ(tk::llamar({pf().ventana() + ".pie.err", "cget", "-text"}).str(), "Ya hay un perfil con ese nombre.");
  ASSERT_TRUE(nucleo::tecla(pf().ventana() + ".pie.e", "<Escape>"));
  EXPECT_FALSE(pf().abierta());
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "") << "cerrar suelta el grab";

  // A favourite of the main profile is not Nico's.
  const ItemCatalogo* canal = a->navegacion()->datos().at(Seccion::vivo).items().at(0);
  a->memoria()->toggle_fav(*canal);
  ASSERT_TRUE(a->memoria()->es_fav(*canal));
  abrir_por_chip();
  ASSERT_EQ(fichas().size(), 2u);
  tk::llamar({"event", "generate", fichas()[1], "<Button-1>", "-x", 50, "-y", 50});
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id() == "p1"; }));
  EXPECT_FALSE(pf().abierta());
  EXPECT_EQ(estado(), "Hola, Nico. Estás en tu perfil.");
  EXPECT_FALSE(a->memoria()->es_fav(*canal));
  EXPECT_EQ(tk::llamar({a->esqueleto()->barra().lbl_perfil(), "cget", "-text"}).str(), "Nico");

  // Back with the keyboard: the cursor starts on Nico's tile, Left moves it to the main one.
  abrir_por_chip();
  ASSERT_TRUE(nucleo::tecla(pf().ventana(), "<Left>"));
  ASSERT_TRUE(nucleo::tecla(pf().ventana(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id().empty(); }));
  EXPECT_TRUE(a->memoria()->es_fav(*canal));
}

TEST_F(PerfilesGui, InfantilOcultaAdultosYSalirPideElPinQueEsperaTrasTresFallos) {
  x.programar("get_live_categories",
              {.cuerpo = R"([{"category_id": "1", "category_name": "NOTICIAS"},
                            {"category_id": "2", "category_name": "ADULTOS +18"}])"},
              fakes::Vez::siempre);
  x.programar("get_live_streams",
              {.cuerpo = R"([{"num": 1, "name": "Noticias 24", "stream_type": "live", "stream_id": 1, "category_id": "1"},
                            {"num": 2, "name": "Venus", "stream_type": "live", "stream_id": 2, "category_id": "2"}])"},
              fakes::Vez::siempre);
  entrar_con([](app::CfgPerfil& c) {
    c.set("parental", false);
    c.set("pin_parental", PerfilesPorDentro::pin_hash("2468"));
  });
  ASSERT_TRUE(bombear_hasta([&] { return hay_adultos(); })) << "con el control parental apagado se ven";

  abrir_por_chip();
  crear_perfil("Peque", true);
  ASSERT_EQ(fichas().size(), 2u);
  // Entering a child profile asks nothing and reloads without adult content.
  tk::llamar({"event", "generate", fichas()[1], "<Button-1>", "-x", 50, "-y", 50});
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id() == "p1"; }));
  EXPECT_TRUE(pf().dialogo_pin().empty());
  ASSERT_TRUE(bombear_hasta([&] { return lista_cargada() && !hay_adultos(); }));

  // Leaving it asks for the PIN: three wrong ones are refused one by one.
  for (int i = 0; i < 3; ++i) {
    abrir_por_chip();
    bool preguntado = false;
    con_pin([&](const std::string& e) {
      preguntado = true;
      EXPECT_EQ(pf().linea_espera().empty() ? "" : tk::llamar({pf().linea_espera(), "cget", "-text"}).str(), "");
      escribir_pin(e, "1357");
    });
    tk::llamar({"event", "generate", fichas()[0], "<Button-1>", "-x", 50, "-y", 50});
    EXPECT_TRUE(preguntado);
    EXPECT_EQ(a->perfiles()->perfil_id(), "p1");
  }
  EXPECT_EQ(errores_, 3) << "cada PIN errado se dice";

  // The fourth try waits: even the right PIN is refused in the dialog, which stays open.
  abrir_por_chip();
  std::string espera, fondo;
  con_pin([&](const std::string& e) {
    espera = tk::llamar({pf().linea_espera(), "cget", "-text"}).str();
    tk::llamar({e, "insert", 0, "2468"});
    ASSERT_TRUE(nucleo::tecla(e, "<Return>"));
    fondo = tk::llamar({e, "cget", "-background"}).str();
    EXPECT_TRUE(tk::existe(pf().dialogo_pin()));
    ASSERT_TRUE(nucleo::tecla(e, "<Escape>"));
  });
  tk::llamar({"event", "generate", fichas()[0], "<Button-1>", "-x", 50, "-y", 50});
  EXPECT_TRUE(espera.starts_with("Demasiados intentos. Espera ")) << espera;
  EXPECT_EQ(fondo, app::C["error"]);
  EXPECT_EQ(a->perfiles()->perfil_id(), "p1");
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");

  // Once the wait is over the right PIN lets the household back to the main profile.
  a->cfg()->doc().erase("pin_intentos");
  abrir_por_chip();
  con_pin([&](const std::string& e) { escribir_pin(e, "2468"); });
  tk::llamar({"event", "generate", fichas()[0], "<Button-1>", "-x", 50, "-y", 50});
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id().empty(); }));
  ASSERT_TRUE(bombear_hasta([&] { return lista_cargada() && hay_adultos(); }));
}

// The gate in front of a switch: asked only when leaving a child profile for another with a
// PIN set, never when forced.
TEST_F(PerfilesGui, PuertaDelPin) {
  entrar_con([](app::CfgPerfil& c) {
    c.set("perfiles", Json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Peque", "infantil": true},
                                      {"id": "p2", "nombre": "Tomi", "infantil": true}])"));
  });
  struct Caso {
    const char* desde;
    const char* hacia;
    bool pin, forzar, pregunta;
  } casos[] = {
      {"p1", "", true, false, true},   {"p1", "", false, false, false}, {"p1", "", true, true, false},
      {"p1", "p2", true, false, false}, {"", "p1", true, false, false},  {"", "p1", false, true, false},
  };
  for (const auto& c : casos) {
    a->cfg()->set("perfil", c.desde);
    a->cfg()->set("pin_parental", c.pin ? PerfilesPorDentro::pin_hash("1111") : "");
    bool preguntado = false;
    con_pin([&](const std::string& e) {
      preguntado = true;
      ASSERT_TRUE(nucleo::tecla(e, "<Escape>"));
    });
    pf().cambiar_perfil(c.hacia, c.forzar);
    paso_ = {};
    t_.cancelar();
    EXPECT_EQ(preguntado, c.pregunta) << c.desde << " -> " << c.hacia;
    // A cancelled PIN leaves the profile as it was; otherwise the switch happened.
    EXPECT_EQ(a->perfiles()->perfil_id(), c.pregunta ? c.desde : c.hacia) << c.desde << " -> " << c.hacia;
  }
}

// A first PIN chosen from the settings: the dialog's explanation shows whole inside its box,
// and only four digits are taken.
TEST_F(PerfilesGui, ElPinNuevoMuestraSuTextoEnteroYPideCuatroNumeros) {
  ASSERT_NO_FATAL_FAILURE(entrar_con({}));
  std::string texto, fondo_cinco;
  int izquierda = 0, derecha = 0, ancho = 0, pedido = 0, dado = 0;
  bool sigue_abierto = false;
  con_pin([&](const std::string& e) {
    const std::string top = pf().dialogo_pin(), x = top + ".caja.x";
    tk::actualizar(true);
    texto = tk::llamar({x, "cget", "-text"}).str();
    izquierda = tk::llamar({"winfo", "rootx", x}).entero() - tk::llamar({"winfo", "rootx", top}).entero();
    derecha = izquierda + tk::llamar({"winfo", "width", x}).entero();
    ancho = tk::llamar({"winfo", "width", top}).entero();
    pedido = tk::llamar({"winfo", "reqwidth", x}).entero();
    dado = tk::llamar({"winfo", "width", x}).entero();
    for (const char* k : {"1", "2", "3", "4", "5"}) ASSERT_TRUE(nucleo::tecla(e, std::string("<KeyPress-") + k + ">"));
    ASSERT_TRUE(nucleo::tecla(e, "<Return>"));
    fondo_cinco = tk::llamar({e, "cget", "-background"}).str();
    sigue_abierto = tk::existe(top);
    ASSERT_TRUE(nucleo::tecla(e, "<BackSpace>"));
    ASSERT_TRUE(nucleo::tecla(e, "<Return>"));
  });
  pf().cambiar_pin();
  EXPECT_EQ(texto, "4 números. Te lo pediremos para desactivar el control parental.");
  EXPECT_LE(pedido, dado) << "the explanation gets all the width it asks for";
  EXPECT_GE(izquierda, 26);
  EXPECT_LE(derecha, ancho - 26) << "no line runs into the border";
  EXPECT_EQ(fondo_cinco, app::C["error"]) << "five digits are refused";
  EXPECT_TRUE(sigue_abierto);
  EXPECT_EQ(estado(), "PIN parental guardado.");
  EXPECT_TRUE(pin::coincide("1234", a->cfg()->get("pin_parental").get<std::string>()));
}

TEST_F(PerfilesGui, QuitarUnPerfilDesdeLaVentana) {
  entrar_con([](app::CfgPerfil& c) {
    c.set("perfiles", Json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"},
                                      {"id": "p11", "nombre": "Beto"}])"));
    c.set("sync_on", true);
    c.doc()["por_perfil"] = Json::parse(R"({"p1": {"deportes_pref": ["tenis"]}})");
  });
  abrir_por_chip();
  pulsar(con_texto(pf().ventana(), "Quitar un perfil"));
  EXPECT_FALSE(con_texto(pf().ventana(), "Listo").empty());
  EXPECT_TRUE(con_texto(pf().ventana(), "Viendo ahora").empty());
  // The main profile's tile does nothing here.
  tk::llamar({"event", "generate", fichas()[0], "<Button-1>", "-x", 50, "-y", 50});
  EXPECT_TRUE(nucleo::modal_abierto().empty());
  // Ana's asks first, and goes once confirmed, with what was hers.
  paso_ = [this] {
    const std::string m = nucleo::modal_abierto();
    if (m.empty() || !tk::llamar({"winfo", "viewable", m}).entero()) {
      t_ = a->after(10, paso_);
      return;
    }
    pulsar(con_texto(m, "Quitar"));
  };
  t_ = a->after(10, paso_);
  tk::llamar({"event", "generate", fichas()[1], "<Button-1>", "-x", 50, "-y", 50});
  ASSERT_EQ(a->perfiles()->lista_perfiles().size(), 2u);
  EXPECT_EQ(a->perfiles()->lista_perfiles()[1].id, "p11");
  EXPECT_EQ(a->cfg()->get("sync_quitados"), Json::parse(R"(["ana"])"));
  EXPECT_FALSE(a->cfg()->doc()["por_perfil"].contains("p1"));
  EXPECT_TRUE(pf().abierta()) << "quedan dos: sigue en modo quitar";
  EXPECT_FALSE(con_texto(pf().ventana(), "Listo").empty());
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), pf().ventana()) << "el grab vuelve a la ventana";
  // A new profile takes the freed id and finds nothing of Ana's.
  pulsar(con_texto(pf().ventana(), "Listo"));
  crear_perfil("Ana", false);
  EXPECT_EQ(a->perfiles()->lista_perfiles().back().id, "p1");
  EXPECT_EQ(a->cfg()->get("sync_quitados"), Json::array());
  a->cfg()->set("perfil", "p1");
  EXPECT_TRUE(a->cfg()->get("deportes_pref").is_null());
}

TEST_F(PerfilesGui, QuienEstaViendoSoloPasados120s) {
  const Json dos = Json::parse(R"([{"id": "", "nombre": "Principal"}, {"id": "p1", "nombre": "Ana"}])");
  entrar_con([&](app::CfgPerfil& c) {
    c.set("perfiles", dos);
    c.set("perfil_ts", ahora_s() - 30);
  });
  nucleo::bombear_durante(1500);
  EXPECT_FALSE(pf().abierta()) << "elegido hace 30 s";

  a->sesion()->cerrar_sesion();
  a->cfg()->set("perfil_ts", ahora_s() - 200);
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return pf().abierta(); }));
  EXPECT_EQ(titulo(), "¿QUIÉN ESTÁ VIENDO?");
  // A sign-out underneath closes it and lets the grab go.
  a->sesion()->cerrar_sesion();
  EXPECT_FALSE(pf().abierta());
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), "");
}

TEST_F(PerfilesGui, BienvenidaTrasSieteSegundosGuardaLosDeportes) {
  const auto t0 = std::chrono::steady_clock::now();
  entrar_con([](app::CfgPerfil& c) { c.doc().erase("bienvenida_ok"); });
  EXPECT_TRUE(pf().bienvenida().empty());
  ASSERT_TRUE(bombear_hasta([&] { return !pf().bienvenida().empty() && tk::existe(pf().bienvenida()); }));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(Perfiles::BIENVENIDA_MS));
  const std::string b = pf().bienvenida();
  EXPECT_EQ(tk::llamar({b + ".cab.t", "cget", "-text"}).str(), "BIENVENIDO A KUVO TV");
  tk::llamar({"event", "generate", b + ".c.g.ctenis", "<Button-1>"});
  tk::llamar({"event", "generate", b + ".c.g.cfutbol", "<Button-1>"});
  EXPECT_EQ(tk::llamar({b + ".c.g.cfutbol", "cget", "-background"}).str(), app::C["rojo"]);
  pulsar(con_texto(b, "✓  Listo"));
  EXPECT_FALSE(tk::existe(b));
  EXPECT_EQ(a->cfg()->get("deportes_pref"), Json::parse(R"(["futbol", "tenis"])"));
  EXPECT_EQ(a->cfg()->get("bienvenida_ok"), true);
  EXPECT_EQ(estado(), "Listo: tus deportes van primero.");

  // Dealt with: the next sign-in does not bring it back; the editor still opens on demand,
  // showing the stored choice.
  a->sesion()->cerrar_sesion();
  nucleo::escribir_cuenta(*a, "kuvo", "prueba");
  a->sesion()->conectar();
  ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); }));
  nucleo::bombear_durante(Perfiles::BIENVENIDA_MS + 500);
  EXPECT_TRUE(pf().bienvenida().empty());
  PerfilesPorDentro(pf()).bienvenida(true);
  EXPECT_EQ(tk::llamar({pf().bienvenida() + ".cab.t", "cget", "-text"}).str(), "MIS DEPORTES");
  EXPECT_EQ(tk::llamar({pf().bienvenida() + ".c.g.ctenis", "cget", "-background"}).str(), app::C["rojo"]);
}

// A profile made in the window of one program shows in the window of a second program signed
// in to the same account, through the back end.
TEST_F(PerfilesGui, UnPerfilCreadoEnUnProgramaLlegaAlOtro) {
  BackEndConfiado fondo;
  fakes::BackEndFalso& be = fondo.be;

  entrar_con({});
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("sync_on") == true; }, 60000))
      << "se une solo al entrar; pedidos " << be.peticiones().size() << ", estado " << a->memoria()->sincronizacion().estado()
      << "\n" << log();
  abrir_por_chip();
  crear_perfil("Lupe", false);
  ASSERT_TRUE(bombear_hasta([&] { return be.documento("kuvo")["perfiles"].contains("lupe"); }, 60000));
  a.reset();

  // The second program: a data folder of its own.
  app::preparar_carpetas(plataforma::carpeta_programa(), tmp.ruta() / "OtroPC");
  entrar_con({});
  ASSERT_TRUE(bombear_hasta([&] {
    for (const auto& p : a->perfiles()->lista_perfiles())
      if (p.nombre == "Lupe") return true;
    return false;
  }, 60000));
  abrir_por_chip();
  EXPECT_FALSE(con_texto(pf().ventana(), "Lupe").empty());
}

// A theme picked in one program goes out to the back end within seconds, as a new favourite
// does, not at the next minute's exchange; a second program signed in to the same account
// then comes up in it.
TEST_F(PerfilesGui, UnTemaElegidoSaleEnSegundosYLlegaAlOtro) {
  BackEndConfiado fondo;
  fakes::BackEndFalso& be = fondo.be;
  const auto tema_en_la_nube = [&] {
    const auto doc = be.documento("kuvo");
    const auto p = doc.find("perfiles");
    if (p == doc.end() || !p->contains("")) return std::string();
    const auto& t = (*p)[""].value("tema", nlohmann::ordered_json());
    return t.is_string() ? t.get<std::string>() : std::string();
  };

  entrar_con([](app::CfgPerfil& c) { c.set("tema", "grafito"); });
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("sync_on") == true; }, 60000)) << log();
  ASSERT_TRUE(bombear_hasta([&] { return !tema_en_la_nube().empty(); }, 60000)) << "the first exchange";
  ASSERT_EQ(tema_en_la_nube(), "grafito");
  // The chooser's tile clicked, as the user does.
  a->elegir_tema();
  SelectorTema& sel = a->selector_tema();
  ASSERT_TRUE(bombear_hasta([&] { return !sel.ventana().empty() && tk::llamar({"winfo", "ismapped", sel.ventana()}).booleano(); }));
  const std::string nombre = sel.tile("udechile") + ".col.n";
  ASSERT_TRUE(tk::existe(nombre));
  tk::llamar({"event", "generate", nombre, "<Button-1>", "-x", 3, "-y", 3});
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(bombear_hasta([&] { return tema_en_la_nube() == "udechile"; }, 15000))
      << "still " << tema_en_la_nube() << " after the theme was picked";
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
  a.reset();

  app::preparar_carpetas(plataforma::carpeta_programa(), tmp.ruta() / "OtroPC");
  entrar_con({});
  EXPECT_TRUE(bombear_hasta([&] { return a->tema() == "udechile"; }, 60000)) << a->tema();
}

}  // namespace
