// The update windows in the real main window: the notice once a day per version, the
// mandatory window that nothing replaces, the download with its progress against a loopback
// HTTPS server, its failure and retry, and a replaced window's download that stops.
#include "app/config.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "deportes/hora_chile.h"
#include "fakes/anuncio_falso.h"
#include "fakes/servidor_falso.h"
#include "plataforma/reloj.h"
#include "red/http.h"
#include "servicio/actualizador.h"
#include "servicio/ventana/acerca.h"
#include "servicio/ventana/actualizacion.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include "app/entorno_nucleo.h"
#include "gui/app_por_dentro.h"
#include "gui/actualizacion_por_dentro.h"
#include "gui/teclado_x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using nucleo::bombear_hasta;

std::string hoy() {
  const auto d = hora_chile::hoy();
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return b;
}

// The texts of the labels under `w` that are on screen.
std::string texto_del_arbol(const std::string& w) {
  std::string r;
  if (!tk::existe(w) || !tk::llamar({"winfo", "ismapped", w}).booleano()) return r;
  if (tk::llamar({"winfo", "class", w}).str() == "Label") r += tk::llamar({w, "cget", "-text"}).str() + "\n";
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) r += texto_del_arbol(h.str());
  return r;
}

class VentanasActualizacion : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    ::setenv("XDG_STATE_HOME", (tmp.ruta() / "estado").c_str(), 1);
    antes_ = app::ACTUALIZADOR;
    app::ACTUALIZADOR = true;
    red::poner_bundle(srv.ca_pem());
    for (int i = 0; i < 3'000'000; ++i) cuerpo += static_cast<char>('a' + i * 13 % 26);
    a = std::make_unique<App>();
    a->cfg()->set("clave_act", f.clave_publica());
    a->cfg()->set("avatar_elegido", true);
    // The splash gone and the sign-in page up, as a user first meets the window.
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); }, 60000));
  }
  void TearDown() override {
    a.reset();
    red::poner_bundle("");
    app::ACTUALIZADOR = antes_;
    ::unsetenv("XDG_STATE_HOME");
    ConDatos::TearDown();
  }
  Actualizacion& act() { return *a->actualizacion(); }
  // A back-end answer announcing `version` of the body served at `ruta`.
  Json respuesta(const std::string& version, bool obligatoria = false, const std::string& ruta = "/k.exe") {
    return {{"actualizacion", f.anuncio(fakes::carga_version(version, srv.url(ruta), fakes::sha256_hex(cuerpo),
                                                              static_cast<long long>(cuerpo.size()), obligatoria),
                                        {{"notas", "Arreglos\n\nMás canales"}})}};
  }
  std::string ventana() { return act().ventana(); }
  bool abierta() { return !ventana().empty() && tk::existe(ventana()); }
  std::string aviso_act() {
    const auto v = a->cfg()->get("aviso_act");
    return v.is_string() ? v.get<std::string>() : "";
  }
  fs::path carpeta() const { return tmp.ruta() / "estado" / "KuvoTV" / "actualizaciones"; }
  bool hay_parciales() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(carpeta(), ec))
      if (e.path().extension() == ".part") return true;
    return false;
  }

  fakes::ServidorFalso srv{fakes::ServidorFalso::Modo::https};
  fakes::Firmante f;
  std::string cuerpo;
  std::unique_ptr<App> a;

 private:
  bool antes_ = false;
};

TEST_F(VentanasActualizacion, AvisoUnaVezAlDiaPorVersion) {
  struct Paso {
    const char* que;
    Json respuesta;
    bool ventana;             // a notice is open afterwards
    std::string pendiente;    // the pending version, "" for none
    std::string marca;        // aviso_act afterwards
  };
  const std::string d = hoy();
  const std::vector<Paso> pasos = {
      // Seen only once the user has answered it.
      {"nueva", respuesta("2.26.0"), true, "2.26.0", ""},
      {"otra con el aviso abierto", respuesta("2.27.0"), true, "2.27.0", ""},
      {"sin conexión no cambia nada", Json{{"sin_conexion", true}}, true, "2.27.0", ""},
      {"no es un objeto", Json::array(), true, "2.27.0", ""},
  };
  for (const auto& p : pasos) {
    ActualizacionPorDentro(act()).revisar_actualizacion(p.respuesta);
    EXPECT_EQ(abierta(), p.ventana) << p.que;
    EXPECT_EQ(act().pendiente() ? act().pendiente()->version : "", p.pendiente) << p.que;
    EXPECT_EQ(aviso_act(), p.marca) << p.que;
  }
  const std::string aviso = ventana();
  ASSERT_TRUE(bombear_hasta([&] { return !texto_del_arbol(aviso).empty(); }));
  const std::string t = texto_del_arbol(aviso);
  EXPECT_NE(t.find("↓ NUEVA VERSIÓN DISPONIBLE"), std::string::npos) << t;
  EXPECT_NE(t.find("Kuvo TV 2.26.0 está lista.\n\n• Arreglos\n• Más canales"), std::string::npos) << t;
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), aviso) << "el aviso toma la entrada";

  // Escape is "Más tarde", which marks the version it showed; the same version the same day
  // stays silent but refreshes the record.
  ASSERT_TRUE(nucleo::tecla(aviso, "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(aviso); }));
  EXPECT_EQ(ventana(), "");
  EXPECT_EQ(aviso_act(), "2.26.0|" + d);
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0"));
  EXPECT_FALSE(abierta());
  EXPECT_EQ(act().pendiente()->version, "2.26.0");
  // Yesterday's mark: announced again.
  a->cfg()->set("aviso_act", "2.26.0|2000-01-01");
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0"));
  EXPECT_TRUE(abierta());
  EXPECT_EQ(aviso_act(), "2.26.0|2000-01-01");
  // An answer without an announcement, or with a stale one, clears the pending update.
  ASSERT_TRUE(nucleo::tecla(ventana(), "<Escape>"));
  EXPECT_EQ(aviso_act(), "2.26.0|" + d);
  ActualizacionPorDentro(act()).revisar_actualizacion(Json::object());
  EXPECT_FALSE(act().pendiente());
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.25.2"));
  EXPECT_FALSE(act().pendiente());
  EXPECT_FALSE(abierta());
  // A forged "mandatory" outside the signed part is an ordinary notice.
  auto falsa = respuesta("2.28.0");
  falsa["actualizacion"]["obligatoria"] = true;
  ActualizacionPorDentro(act()).revisar_actualizacion(falsa);
  ASSERT_TRUE(abierta());
  EXPECT_FALSE(act().act_obligatoria_visible());
  EXPECT_NE(texto_del_arbol(ventana()).find("NUEVA VERSIÓN DISPONIBLE"), std::string::npos);
}

// Under load the sign-in and its announcement can beat the splash: the window that comes
// forward when the splash ends leaves the notice above it, with the keyboard.
TEST_F(VentanasActualizacion, AvisoPrevioAlFinDeLaPresentacionSigueAlFrente) {
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0"));
  const std::string aviso = ventana();
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", aviso}).booleano(); }));
  tk::llamar({"focus", "-force", "."});
  AppPorDentro::fin_splash(*a);
  // The notice or its first stop: the keyboard is in the notice.
  const auto en_el_aviso = [&] {
    const std::string f = tk::llamar({"focus"}).str();
    return f == aviso || f.rfind(aviso + ".", 0) == 0;
  };
  ASSERT_TRUE(bombear_hasta(en_el_aviso)) << tk::llamar({"focus"}).str();
  EXPECT_TRUE(tk::llamar({"wm", "stackorder", aviso, "isabove", "."}).booleano());
  ASSERT_TRUE(nucleo::tecla(aviso, "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(aviso); }));
  // With no box left the keyboard goes back to the sign-in page's "Usuario".
  AppPorDentro::fin_splash(*a);
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == a->esqueleto()->conexion().e_user(); })) << tk::llamar({"focus"}).str();
}

// Return in the notice opens the optional download window: progress in MB, then the
// installing sentence with no button; Escape then closes it before the launch.
TEST_F(VentanasActualizacion, DescargaConAvanceYCancelar) {
  // The body trickles so that the window shows amounts on the way (the pause paces the fake).
  srv.responder("/k.exe", {.cuerpo = cuerpo, .trozo = 256 * 1024, .pausa = std::chrono::milliseconds(60)});
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0"));
  ASSERT_TRUE(abierta());
  ASSERT_TRUE(nucleo::tecla(ventana(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return texto_del_arbol(ventana()).find("ACTUALIZAR KUVO TV") != std::string::npos; }));
  const std::string w = ventana();
  EXPECT_EQ(texto_del_arbol(w).find("Salir"), std::string::npos);
  ASSERT_TRUE(bombear_hasta([&] { return texto_del_arbol(w).find(" MB\n") != std::string::npos; }))
      << "ningún avance: " << texto_del_arbol(w);
  EXPECT_NE(texto_del_arbol(w).find(" de 2,9 MB"), std::string::npos) << texto_del_arbol(w);
  EXPECT_TRUE(tk::llamar({"winfo", "viewable", w}).booleano()) << "la ventana del avance no se ve";
  EXPECT_TRUE(tk::llamar({"wm", "stackorder", w, "isabove", "."}).booleano());
  ASSERT_TRUE(bombear_hasta([&] { return texto_del_arbol(w).find("Instalando…") != std::string::npos; }, 60000))
      << texto_del_arbol(w);
  EXPECT_EQ(texto_del_arbol(w).find("Cancelar"), std::string::npos) << "sin botón mientras arranca el instalador";
  // Named as the shell installer it is, with no other platform's ending.
  EXPECT_TRUE(fs::exists(carpeta() / "KuvoTV-Setup-2.26.0.sh"));
  for (const auto& e : fs::directory_iterator(carpeta()))
    EXPECT_EQ(e.path().string().find(".exe"), std::string::npos) << e.path();
  ASSERT_TRUE(nucleo::tecla(w, "<Escape>"));
  ASSERT_TRUE(bombear_hasta([&] { return !tk::existe(w); }));
  EXPECT_EQ(ventana(), "");
}

TEST_F(VentanasActualizacion, ObligatoriaNoSeReemplazaYFalloConReintento) {
  srv.responder("/k.exe", {.estado = 503, .cuerpo = "no"});
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0", true));
  ASSERT_TRUE(abierta());
  const std::string w = ventana();
  EXPECT_TRUE(act().act_obligatoria_visible());
  ASSERT_TRUE(bombear_hasta([&] { return texto_del_arbol(w).find("Revisa tu internet") != std::string::npos; })) << texto_del_arbol(w);
  const std::string t = texto_del_arbol(w);
  EXPECT_NE(t.find("⚠ ACTUALIZACIÓN IMPORTANTE"), std::string::npos) << t;
  EXPECT_NE(t.find("Esta actualización es necesaria para seguir usando Kuvo TV."), std::string::npos) << t;
  EXPECT_NE(t.find("Reintentar"), std::string::npos) << t;
  EXPECT_NE(t.find("Salir"), std::string::npos) << t;
  // No key closes it, and no other update window takes its place.
  ASSERT_TRUE(nucleo::tecla(w, "<Escape>"));
  tk::actualizar();
  act().ventana_actualizacion(*act().pendiente(), false);
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.27.0"));
  EXPECT_EQ(ventana(), w);
  EXPECT_TRUE(tk::existe(w));

  // The retry downloads again and reaches the installing state.
  srv.responder("/k.exe", fakes::Guion{.cuerpo = cuerpo});
  std::string reint;
  for (const auto& h : tk::llamar({"winfo", "children", w + ".pie"}).elementos())
    if (tk::llamar({h, "cget", "-text"}).str() == "Reintentar") reint = h.str();
  ASSERT_FALSE(reint.empty());
  tk::llamar({"event", "generate", reint, "<Enter>"});
  tk::llamar({"event", "generate", reint, "<ButtonPress-1>", "-x", 3, "-y", 3});
  tk::llamar({"event", "generate", reint, "<ButtonRelease-1>", "-x", 3, "-y", 3});
  ASSERT_TRUE(bombear_hasta([&] { return texto_del_arbol(w).find("Instalando…") != std::string::npos; }, 60000))
      << texto_del_arbol(w);
  EXPECT_EQ(texto_del_arbol(w).find("Reintentar"), std::string::npos);
}

// A mandatory check while an optional window downloads: the old download stops at once and
// leaves no partial file.
TEST_F(VentanasActualizacion, VentanaReemplazadaDejaDeDescargar) {
  // Three megabytes at 16 KiB every 100 ms would take about 20 s (the pause paces the fake).
  srv.responder("/k.exe", {.cuerpo = cuerpo, .trozo = 16 * 1024, .pausa = std::chrono::milliseconds(100)});
  srv.responder("/obligatoria.exe", {.estado = 404, .cuerpo = "no"});
  act().ventana_actualizacion(*actualizador::revisar(respuesta("2.26.0")["actualizacion"], f.clave_publica(),
                                                      plataforma::segundos_epoca()),
                               false);
  ASSERT_TRUE(bombear_hasta([&] { return hay_parciales(); })) << "la descarga no empezó";
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0", true, "/obligatoria.exe"));
  EXPECT_TRUE(act().act_obligatoria_visible());
  ASSERT_TRUE(bombear_hasta([&] { return !hay_parciales(); }, 8000)) << "la descarga reemplazada siguió";
  std::size_t enviados = 0;
  for (const auto& p : srv.peticiones())
    if (p.ruta == "/k.exe") enviados = p.enviados;
  EXPECT_LT(enviados, cuerpo.size());
}

// "Acerca de" offering an update goes round by Tab as it reads on screen: its line "Actualizar
// ahora" first, then the text links side by side under it, then "Cerrar" under them.
TEST_F(VentanasActualizacion, AcercaDeSeRecorrePorTabComoSeLee) {
  // Seen today already: no notice comes first.
  a->cfg()->set("aviso_act", "2.26.0|" + hoy());
  ActualizacionPorDentro(act()).revisar_actualizacion(respuesta("2.26.0"));
  ASSERT_TRUE(act().pendiente());
  ASSERT_FALSE(abierta());
  a->acerca()->acerca_de();
  const auto foco = [] { return tk::llamar({"focus"}).str(); };
  std::string w;
  ASSERT_TRUE(bombear_hasta([&] {
    for (const auto& h : tk::llamar({"winfo", "children", "."}).elementos())
      if (h.str().starts_with(".dialogo_act") && tk::llamar({"winfo", "viewable", h}).booleano()) w = h.str();
    return !w.empty() && teclado_x::con_teclado(w) && foco() != w;
  })) << teclado_x::donde_teclado();
  // The stops, by Tab from where the window opens until it comes round.
  std::vector<std::string> vuelta = {foco()};
  for (int i = 0; i < 10; ++i) {
    teclado_x::teclear({"Tab"});
    ASSERT_TRUE(bombear_hasta([&] { return foco() != vuelta.back(); }, 3000)) << teclado_x::donde_teclado();
    if (foco() == vuelta.front()) break;
    vuelta.push_back(foco());
  }
  ASSERT_GE(vuelta.size(), 4u) << "the update's line, the two links and \"Cerrar\"";
  // The same stops as they read: down the window, and left to right along a row.
  tk::actualizar(true);
  const auto lugar = [](const std::string& x) {
    const auto n = [&](const char* q) { return tk::llamar({"winfo", q, x}).entero(); };
    return std::pair{n("rooty") + n("height") / 2, n("rootx")};
  };
  std::vector<std::string> leidas = vuelta;
  std::sort(leidas.begin(), leidas.end(), [&](const std::string& x, const std::string& y) {
    const auto [yx, xx] = lugar(x);
    const auto [yy, xy] = lugar(y);
    return std::abs(yx - yy) > 8 ? yx < yy : xx < xy;
  });
  std::rotate(vuelta.begin(), std::find(vuelta.begin(), vuelta.end(), leidas.front()), vuelta.end());
  const auto textos = [](const std::vector<std::string>& v) {
    std::vector<std::string> r;
    for (const auto& x : v) r.push_back(tk::llamar({x, "cget", "-text"}).str());
    return r;
  };
  EXPECT_EQ(textos(vuelta), textos(leidas));
}

}  // namespace
