// What a first start shows, walked with the keyboard alone in the real window against the demo's
// panel and sports API and a back end that announces a newer version, keys and clicks given
// through the X server (bare, or under the window manager that KUVO_PRUEBAS_GESTOR starts): the
// error-report offer over the sign-in page, the update notice, the face chooser and the welcome
// come one at a time, each with the keyboard, and each goes with its key; a notice counts as
// seen once it has been answered; the next start offers none of them again. A notice that the
// settings cannot be saved waits its turn among them.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/anuncio_falso.h"
#include "fakes/demo/demo.h"
#include "fakes/servidor_falso.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "perfiles/ventana/perfiles.h"
#include "plataforma/reloj.h"
#include "servicio/ventana/actualizacion.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"
#include "ui/tip.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

bool en_pantalla(const std::string& w) {
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "viewable", w}).booleano();
}

// The pointer through the X server to the middle of `w`, and a click there.
void clic_x(const std::string& w) {
  tk::actualizar(true);
  const auto e = [&](const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
  procesos::xdotool({"mousemove", std::to_string(e("rootx") + e("width") / 2),
                     std::to_string(e("rooty") + e("height") / 2), "click", "1"});
}

class VentanasArranque : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    mediodia::fijar();
    ConDatos::SetUp();
    antes_ = app::ACTUALIZADOR;
    app::ACTUALIZADOR = true;
    demo::Opciones op;
    op.catalogo = {200, 4, 2, 1};
    demo_ = std::make_unique<demo::Demo>(op);
    poner_entorno("KUVO_DEPORTES", demo_->deportes());
    poner_entorno("KUVO_CARTELERA", demo_->cartelera());
    fakes::backend_con_version(be, demo_->panel().url(), [this] {
      return firmante.anuncio(fakes::carga_version("99.0.0", "https://127.0.0.1:1/k.exe", fakes::sha256_hex("k"), 1));
    });
    app::BACKEND = be.url();
    app::SERVIDOR = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
    // A fresh settings file, but for the key that signs the back end's announcements.
    std::ofstream(app::CONFIG_FILE) << nlohmann::json({{"clave_act", firmante.clave_publica()}}).dump();
  }
  void TearDown() override {
    a.reset();
    demo_.reset();
    app::ACTUALIZADOR = antes_;
    ConDatos::TearDown();
    mediodia::soltar();
  }
  // A start on the sign-in page, signed in with the demo's account once its page shows.
  void entrar() {
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(bombear_hasta([&] { return SesionPorDentro::inicio_hecho(*a->sesion()) && en_pantalla(pg); }, 60000));
    nucleo::escribir_cuenta(*a, demo_->cuenta().usuario, demo_->cuenta().clave);
    a->sesion()->conectar();
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion()->conectado(); }, 60000));
  }
  // The start windows on screen now, by name.
  std::vector<std::pair<std::string, std::string>> abiertas() {
    std::vector<std::pair<std::string, std::string>> r;
    const auto poner = [&](const char* n, const std::string& w) {
      if (en_pantalla(w)) r.emplace_back(n, w);
    };
    poner("aviso", a->actualizacion()->ventana());
    poner("caras", a->esqueleto()->elegir().abierto() ? a->esqueleto()->elegir().ventana() : std::string());
    poner("bienvenida", a->perfiles()->bienvenida());
    return r;
  }
  std::string aviso_act() {
    const auto v = a->cfg()->get("aviso_act");
    return v.is_string() ? v.get<std::string>() : "";
  }

  fakes::ServidorFalso be;
  fakes::Firmante firmante;
  std::unique_ptr<demo::Demo> demo_;
  std::unique_ptr<App> a;

 private:
  bool antes_ = false;
};

TEST_F(VentanasArranque, CadaUnaLlegaSolaConElTecladoYSeVaConSuTecla) {
  {
    std::ofstream f(app::REPORTE_PENDIENTE);
    f << nlohmann::json({{"error", "Fallo"}, {"seccion", "live"}, {"v", std::string(app::VERSION_APP)}}).dump();
  }
  // The offer waits for its answer inside its own loop: it is answered from a timer there.
  tk::Dueno d;
  bool oferta_con_teclado = false, oferta_vista = false;
  std::function<void()> paso;
  double hasta = 0;
  paso = [&] {
    const std::string m = nucleo::modal_abierto();
    if (!en_pantalla(m)) {
      d.despues(20, paso);
      return;
    }
    oferta_vista = true;
    if (hasta == 0) hasta = plataforma::segundos_epoca() + 5;
    if (oferta_con_teclado) {
      // Its key was typed: it goes.
    } else if (con_teclado(m)) {
      oferta_con_teclado = true;
      teclado_x::teclear({"Escape"});
    } else if (plataforma::segundos_epoca() > hasta) {
      ADD_FAILURE() << "the error-report offer has no keyboard; " << donde_teclado();
      tk::llamar({"destroy", m});
      return;
    }
    if (tk::existe(m)) d.despues(20, paso);
  };
  d.despues(20, paso);
  a = std::make_unique<App>();
  ASSERT_NO_FATAL_FAILURE(entrar());
  EXPECT_TRUE(oferta_vista && oferta_con_teclado) << "the offer over the sign-in page takes the keyboard";
  EXPECT_FALSE(std::filesystem::exists(app::REPORTE_PENDIENTE)) << "Escape turns the report down";

  // The windows of the first sign-in, in the order they come.
  struct Paso {
    const char* ventana;
    std::function<bool()> respondida;  // what its key left stored
  };
  const std::vector<Paso> pasos = {
      {"aviso", [&] { return aviso_act().starts_with("99.0.0|"); }},
      {"caras", [&] { return app::json_verdadero(a->cfg()->get("avatar_elegido", false)); }},
      {"bienvenida", [&] { return app::json_verdadero(a->cfg()->get("bienvenida_ok", false)); }},
  };
  std::vector<std::string> vistas;
  while (vistas.size() < pasos.size()) {
    std::vector<std::pair<std::string, std::string>> ab;
    ASSERT_TRUE(bombear_hasta([&] { return !(ab = abiertas()).empty(); }, 30000)) << "seen: " << vistas.size();
    ASSERT_EQ(ab.size(), 1u) << "one at a time: " << ab.front().first << " and " << ab.back().first;
    const auto [nombre, w] = ab.front();
    SCOPED_TRACE(nombre);
    for (const auto& v : vistas) ASSERT_NE(v, nombre) << "it came back";
    const auto p = std::find_if(pasos.begin(), pasos.end(), [&](const Paso& x) { return nombre == x.ventana; });
    ASSERT_NE(p, pasos.end());
    if (nombre != "aviso") {
      EXPECT_EQ(aviso_act().empty(), std::find(vistas.begin(), vistas.end(), "aviso") == vistas.end())
          << "the update notice counts as seen only once it has been answered";
    }
    EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); }, 5000)) << "it has the keyboard; " << donde_teclado();
    if (nombre == "bienvenida") {
      // A click on the main window behind it, then on ⚙ and Escape on AJUSTES: the keyboard
      // comes back to the welcome each time, and no tooltip stays over the main window.
      clic_x(a->esqueleto()->barra().e_buscar());
      EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); }, 5000)) << "back after a click behind it; " << donde_teclado();
      const std::string engranaje = a->esqueleto()->barra().btn_ajustes()->ruta();
      clic_x(engranaje);
      std::string aj;
      ASSERT_TRUE(bombear_hasta([&] { return !(aj = a->ajustes()->ventana()).empty() && con_teclado(aj); }, 5000))
          << donde_teclado();
      // The window that holds the keyboard is the one on top, with or without a window
      // manager: what is typed goes where the user sees it.
      EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({"wm", "stackorder", aj, "isabove", w}).booleano(); }, 3000))
          << "AJUSTES has the keyboard under the welcome";
      teclado_x::teclear({"Escape"});
      ASSERT_TRUE(bombear_hasta([&] { return !en_pantalla(aj); }, 5000));
      EXPECT_TRUE(bombear_hasta([&] { return con_teclado(w); }, 5000)) << "back after AJUSTES; " << donde_teclado();
      nucleo::bombear_durante(ui::Tip::RETRASO_MS + 400);
      const auto tip = ui::Tip::actual();
      EXPECT_FALSE(tip && !tip->tw().empty()) << "a tooltip drawn over the window: " << tip->texto();
    }
    teclado_x::teclear({"Escape"});
    EXPECT_TRUE(bombear_hasta([&] { return !en_pantalla(w); }, 5000)) << "Escape closes it";
    EXPECT_TRUE(p->respondida()) << "its answer is kept";
    vistas.push_back(nombre);
  }
  EXPECT_TRUE(bombear_hasta([&] { return con_teclado("."); }, 5000)) << "the keyboard goes back; " << donde_teclado();

  // The next start, on another day's check of the same version: none of them again.
  a.reset();
  a = std::make_unique<App>();
  ASSERT_NO_FATAL_FAILURE(entrar());
  nucleo::bombear_durante(2500);
  EXPECT_FALSE(a->esqueleto()->elegir().abierto()) << "the face chooser, once dismissed, is not offered again";
  EXPECT_TRUE(abiertas().empty());

  // The profiles window opened by a click on its chip and closed by Escape, the pointer still
  // on the chip: the chip's tooltip does not come back over the main window.
  clic_x(a->esqueleto()->barra().chip_perfil());
  std::string pf;
  ASSERT_TRUE(bombear_hasta([&] { return en_pantalla(pf = a->perfiles()->ventana()) && con_teclado(pf); }, 5000))
      << donde_teclado();
  teclado_x::teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !en_pantalla(pf) && con_teclado("."); }, 5000)) << donde_teclado();
  nucleo::bombear_durante(ui::Tip::RETRASO_MS + 400);
  const auto tip = ui::Tip::actual();
  EXPECT_FALSE(tip && !tip->tw().empty()) << "a tooltip drawn over the window: " << tip->texto();
}

// A first sign-in with a data folder that cannot be written (the same folder mounted again
// read-only, in a mount namespace of this test alone): the notice that the settings are not
// saved comes in its turn with the update notice and the face chooser, never under or over
// one of them, each with the keyboard and answered by Escape.
TEST_F(VentanasArranque, ElAvisoDeAjustesSinGuardarEsperaSuTurno) {
  const char* que = "VentanasArranque.ElAvisoDeAjustesSinGuardarEsperaSuTurno";
  if (!std::getenv("KUVO_PRUEBA_SOLO_LECTURA")) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting over the data folder needs root";
    const std::string yo = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string orden = "KUVO_PRUEBA_SOLO_LECTURA=1 unshare --mount --propagation private '" + yo +
                              "' --gtest_filter=" + que + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << "run it alone for its output: KUVO_PRUEBA_SOLO_LECTURA=1 unshare "
                                                "--mount --propagation private ... --gtest_filter=" << que;
    return;
  }
  {
    // Only the chooser and the notices: the welcome is answered already.
    auto c = nlohmann::json::parse(std::ifstream(app::CONFIG_FILE));
    c["bienvenida_ok"] = true;
    std::ofstream(app::CONFIG_FILE) << c.dump();
  }
  const std::filesystem::path carpeta = app::CONFIG_FILE.parent_path();
  ASSERT_EQ(::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  ASSERT_EQ(::mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  // The notice waits for its answer in a loop of its own: the windows are watched from a timer.
  // Each is read for a second and a half, as a user would, before its Escape.
  std::vector<std::string> vistas, con_teclado_vistas;
  std::string juntas;
  double leida_desde = 0;
  tk::Dueno d;
  std::function<void()> mirar = [&] {
    if (!a) {
      d.despues(20, mirar);
      return;
    }
    auto ab = abiertas();
    if (const std::string m = nucleo::modal_abierto(); en_pantalla(m)) ab.emplace_back("ajustes sin guardar", m);
    if (ab.size() > 1 && juntas.empty()) juntas = ab.front().first + " and " + ab.back().first;
    for (const auto& [nombre, w] : ab)
      if (std::find(vistas.begin(), vistas.end(), nombre) == vistas.end()) vistas.push_back(nombre);
    // The one with the keyboard is answered, also when another stands beside it wrongly.
    const auto w = std::find_if(ab.begin(), ab.end(), [&](const auto& v) { return con_teclado(v.second); });
    if (w != ab.end() &&
        std::find(con_teclado_vistas.begin(), con_teclado_vistas.end(), w->second) == con_teclado_vistas.end()) {
      const double ahora = plataforma::segundos_epoca();
      if (leida_desde == 0) leida_desde = ahora;
      if (ahora - leida_desde > 1.5) {
        con_teclado_vistas.push_back(w->second);
        leida_desde = 0;
        teclado_x::teclear({"Escape"});
      }
    }
    d.despues(20, mirar);
  };
  d.despues(20, mirar);
  a = std::make_unique<App>();
  ASSERT_NO_FATAL_FAILURE(entrar());
  const auto vista = [&](const char* n) { return std::find(vistas.begin(), vistas.end(), n) != vistas.end(); };
  EXPECT_TRUE(bombear_hasta(
      [&] {
        return vista("ajustes sin guardar") && vista("caras") && vista("aviso") && abiertas().empty() &&
               nucleo::modal_abierto().empty();
      },
      30000))
      << "seen: " << vistas.size() << "; " << donde_teclado();
  EXPECT_EQ(juntas, "") << "two at once";
  EXPECT_EQ(con_teclado_vistas.size(), vistas.size()) << "each one with the keyboard";
  d.soltar();
  a.reset();
  ::umount(carpeta.c_str());
}

}  // namespace
