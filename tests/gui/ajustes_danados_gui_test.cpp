// Stored settings found damaged at start, as the user meets them in the real window against the
// fake panel: one short notice in the status line says what was reset, it stays there through
// the sign-in, what could be kept is kept, and the next start has nothing to say.
#include "con_inicio.h"

#include "app/almacen_config.h"
#include "app/carpetas.h"
#include "app/secretos.h"
#include "plataforma/secretos.h"
#include "ui/barra_superior.h"
#include "ui/esqueleto.h"
#include "gui/app_por_dentro.h"
#include "gui/gestos.h"
#include "gui/inicio_teclado.h"
#include "gui/teclado_x.h"
#include "gui/vlc_prueba.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using nucleo::bombear_hasta;

class AjustesDanados : public con_inicio::ConInicio {
 protected:
  void SetUp() override {
    ConInicio::SetUp();
    plataforma::usar_archivo_clave(tmp.ruta());
  }
  void TearDown() override {
    ConInicio::TearDown();
    plataforma::usar_archivo_clave({});
  }

  // The settings of an account remembered with its password, as this program saves them.
  Json recordada() const {
    return {{"user", x.cuenta().usuario},        {"pwd_cif", app::cifrar_txt(x.cuenta().clave)},
            {"recordar", true},                  {"avatar_elegido", true},
            {"bienvenida_ok", true},             {"favoritos", Json::array()}};
  }
  static void escribir(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }
  // The program starts again, with no key held in memory.
  void arrancar() {
    a.reset();
    plataforma::usar_archivo_clave(tmp.ruta());
    a = std::make_unique<App>();
  }
  // What the status line at the foot of the window shows.
  std::string linea_de_estado() const {
    const std::string w = a->esqueleto()->arbol().status();
    return tk::llamar({"set", tk::llamar({w, "cget", "-textvariable"})}).str();
  }
  bool en_el_inicio() const { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }
  bool en_la_pagina_de_ingreso() const {
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano();
  }
  // The id of a process that has ended.
  static pid_t pid_terminado() {
    const pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    ::waitpid(p, nullptr, 0);
    return p;
  }
  // What the user saw of the notice that a new start showed: its words, whether it had the
  // keyboard from its start to the user's answer, whether it stayed through the next status
  // message, and whether the key `cierre` closed it. A notice without the keyboard is given it
  // by hand, so that the case says so instead of waiting in the notice's loop for ever.
  struct AvisoVisto {
    std::string top, texto;
    bool con_teclado = false, sigue = false, cerrado = false;
  };
  AvisoVisto aviso_al_arrancar(const char* cierre) {
    // The notice waits for its answer in an event loop of its own: what is looked at while it
    // stands runs from a timer.
    AvisoVisto v;
    int fase = 0;
    std::chrono::steady_clock::time_point desde;
    const auto inicio = std::chrono::steady_clock::now();
    tk::Dueno d;
    std::function<void()> tic = [&] {
      if (fase == 0) {
        v.top = inicio_teclado::ventana_que_empieza(".modal");
        if (!v.top.empty() && teclado_x::con_teclado(v.top)) {
          v.con_teclado = true;
          v.texto = tk::llamar({v.top + ".cuerpo.m", "cget", "-text"}).str();
          a->estado("Listo.");
          desde = std::chrono::steady_clock::now();
          fase = 1;
        } else if (!v.top.empty() && std::chrono::steady_clock::now() - inicio > std::chrono::seconds(30)) {
          // Given the keyboard by hand, it can be answered as the case goes on.
          tk::llamar_si_vive({"focus", "-force", v.top});
          v.texto = tk::llamar({v.top + ".cuerpo.m", "cget", "-text"}).str();
          desde = std::chrono::steady_clock::now();
          fase = 1;
        }
      } else if (fase == 1) {
        if (std::chrono::steady_clock::now() - desde > std::chrono::milliseconds(1500)) {
          v.sigue = tk::existe(v.top) && tk::mapeado(v.top);
          // The keyboard must still be the notice's when the user answers; one a window
          // manager took away is given back by hand, so that the key closes it all the same.
          if (!teclado_x::con_teclado(v.top)) {
            v.con_teclado = false;
            tk::llamar_si_vive({"focus", "-force", v.top});
          }
          teclado_x::teclear({cierre});
          fase = 2;
        }
      } else if (!tk::existe(v.top)) {
        v.cerrado = true;
        return;
      }
      d.despues(50, tic);
    };
    d.despues(50, tic);
    arrancar();
    bombear_hasta([&] { return v.cerrado; }, 60000);
    return v;
  }
  std::size_t apartados(const std::string& prefijo) const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(app::CONFIG_FILE.parent_path()))
      n += e.path().filename().string().starts_with(prefijo);
    return n;
  }
};

TEST_F(AjustesDanados, CadaDanoConSuAvisoQueDuraHastaTrasEntrar) {
  const fs::path bak = app::CONFIG_FILE.string() + ".bak";
  const std::string grande = R"({"user": "x", "relleno": ")" + std::string(app::TOPE_CONFIG, 'x') + R"("})";
  // The copy one save older, with the account remembered.
  const std::string buena = recordada().dump();
  struct Caso {
    const char* nombre;
    std::string principal;
    std::optional<std::string> copia;
    std::string aviso;
    bool entra_solo;  // the remembered account signs in by itself
    const char* apartado;
  };
  const Caso casos[] = {
      {"cortado, con copia", R"({"user": "ana", "favoritos": [{"t": "vo)", buena,
       "Tus ajustes estaban dañados: se recuperó la copia anterior.", true, "config.json.danado-"},
      {"basura, con copia", std::string("\x89PNG\r\n\x1a\n\0\0", 10), buena,
       "Tus ajustes estaban dañados: se recuperó la copia anterior.", true, "config.json.danado-"},
      {"de más del tope, con copia", grande, buena,
       "Tus ajustes eran demasiado grandes para leerse: se recuperó la copia anterior.", true, "config.json.danado-"},
      {"de más del tope, sin copia", grande, std::nullopt,
       "Tus ajustes eran demasiado grandes para leerse y se restablecieron. El archivo se guardó aparte.", false,
       "config.json.danado-"},
      {"los dos dañados", "{roto", "tambien roto",
       "Tus ajustes estaban dañados y se restablecieron. El archivo se guardó aparte.", false, "config.json.bak.danado-"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    std::vector<fs::path> antes;
    for (const auto& e : fs::directory_iterator(app::CONFIG_FILE.parent_path()))
      if (e.path().filename().string().starts_with("config.json")) antes.push_back(e.path());
    for (const auto& p : antes) fs::remove(p);
    escribir(app::CONFIG_FILE, c.principal);
    if (c.copia) escribir(bak, *c.copia);
    // What a save cut short by a kill left behind: a full copy of the settings.
    const fs::path dejado = app::CONFIG_FILE.string() + "." + std::to_string(pid_terminado()) + ".3.tmp";
    escribir(dejado, buena);

    arrancar();
    ASSERT_TRUE(bombear_hasta([&] { return c.entra_solo ? en_el_inicio() : en_la_pagina_de_ingreso(); }, 60000));
    EXPECT_EQ(linea_de_estado(), c.aviso);
    EXPECT_GE(apartados(c.apartado), 1u) << "el archivo rechazado se guarda aparte";
    EXPECT_FALSE(fs::exists(dejado));
    if (!c.entra_solo) {
      // The user signs in by hand; the notice is still there once the home shows.
      EXPECT_EQ(a->pagina_conexion()->usuario(), "");
      nucleo::escribir_cuenta(*a, x.cuenta().usuario, x.cuenta().clave);
      ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
      ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
    }
    EXPECT_EQ(linea_de_estado(), c.aviso) << "el aviso sigue tras entrar";

    // Once: the next start has nothing to say, and what was read is still there.
    a->guardar_config();
    AppPorDentro::flush_config(*a);
    arrancar();
    ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio() || en_la_pagina_de_ingreso(); }, 60000));
    EXPECT_EQ(linea_de_estado(), "Listo.");
    if (c.entra_solo) {
      EXPECT_EQ(a->pagina_conexion()->usuario(), x.cuenta().usuario);
    }
  }
}

TEST_F(AjustesDanados, UnaClaveDanadaPideLaContrasenaUnaVezYLaVuelveARecordar) {
  const fs::path clave = tmp.ruta() / plataforma::ARCHIVO_CLAVE;
  escribir(app::CONFIG_FILE, recordada().dump());
  // Cut short: the key that opened the stored password is gone.
  fs::resize_file(clave, 20);
  arrancar();
  ASSERT_TRUE(bombear_hasta([&] { return en_la_pagina_de_ingreso(); }, 60000));
  EXPECT_EQ(linea_de_estado(),
            "La clave de tus datos guardados estaba dañada y se hizo una nueva: escribe tu contraseña una vez más.");
  EXPECT_EQ(a->pagina_conexion()->usuario(), x.cuenta().usuario);
  EXPECT_TRUE(a->pagina_conexion()->clave_vacia());
  EXPECT_NE(log().find("La clave de tus datos guardados estaba dañada"), std::string::npos);

  // The user types the password once and presses Enter.
  tk::llamar({a->esqueleto()->conexion().e_pass(), "insert", 0, x.cuenta().clave});
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
  AppPorDentro::flush_config(*a);

  // From then on it is remembered again: the next start signs in by itself and says nothing.
  arrancar();
  ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
  EXPECT_EQ(a->pagina_conexion()->clave(), x.cuenta().clave);
  EXPECT_EQ(linea_de_estado(), "Listo.");
}

TEST_F(AjustesDanados, UnaClaveQueOtrosLeianSeCorrigeYSeSigueEntrando) {
  const fs::path clave = tmp.ruta() / plataforma::ARCHIVO_CLAVE;
  escribir(app::CONFIG_FILE, recordada().dump());
  ASSERT_EQ(::chmod(clave.c_str(), 0644), 0);
  arrancar();
  ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000)) << "the remembered password still opens";
  EXPECT_EQ(linea_de_estado(), "El archivo de clave de tus datos no era privado: ya se corrigió.");
  struct stat st {};
  ASSERT_EQ(::stat(clave.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  arrancar();
  ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
  EXPECT_EQ(linea_de_estado(), "Listo.");
}

// A data folder of another user, its key file 0644 and theirs: the remembered password cannot
// be read, and instead of a silent stop on the sign-in page a notice says whose the folder is.
TEST_F(AjustesDanados, UnaCarpetaDeOtroUsuarioSeDiceEnUnAviso) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path clave = tmp.ruta() / plataforma::ARCHIVO_CLAVE;
  escribir(app::CONFIG_FILE, recordada().dump());
  a.reset();
  ASSERT_EQ(::chmod(clave.c_str(), 0644), 0);
  ASSERT_EQ(::chown(clave.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(tmp.ruta().c_str(), 65534, 65534), 0);
  const AvisoVisto v = aviso_al_arrancar("Return");
  EXPECT_TRUE(v.con_teclado) << "the notice did not keep the keyboard until the answer; " << teclado_x::donde_teclado();
  ASSERT_TRUE(v.cerrado) << teclado_x::donde_teclado();
  EXPECT_TRUE(v.sigue);
  EXPECT_TRUE(v.texto.starts_with("Tu contraseña recordada no se puede leer: la carpeta de datos ")) << v.texto;
  EXPECT_TRUE(v.texto.ends_with(" pertenece a otro usuario y no se puede escribir.")) << v.texto;
  ASSERT_TRUE(bombear_hasta([&] { return en_la_pagina_de_ingreso(); }, 60000));
  EXPECT_TRUE(a->pagina_conexion()->clave_vacia());

  // The user types the password and signs in: keeping it fails for the cause already told,
  // and no second notice comes.
  int otros = 0;
  tk::Dueno d;
  std::function<void()> mirar = [&] {
    if (const std::string m = nucleo::modal_abierto(); !m.empty()) {
      ++otros;
      tk::llamar({"destroy", m});
    }
    d.despues(50, mirar);
  };
  d.despues(50, mirar);
  tk::llamar({a->esqueleto()->conexion().e_pass(), "insert", 0, x.cuenta().clave});
  ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
  ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
  nucleo::bombear_durante(1500);
  ASSERT_EQ(::chown(tmp.ruta().c_str(), 0, 0), 0);
  EXPECT_EQ(otros, 0) << "a second notice after the password was typed";
}

// With libVLC loaded, as the start-up road loads it, a sign-in's quiet stop of the player
// blanks the status line: the start's notice is shown again once the sign-in has settled.
class AjustesDanadosConVlc : public AjustesDanados {
 protected:
  void SetUp() override {
    AjustesDanados::SetUp();
    preparar_vlc_prueba();
    ASSERT_FALSE(app::VLC_ERROR) << *app::VLC_ERROR;
  }
  void TearDown() override {
    AjustesDanados::TearDown();
    Reproductor::opciones_extra().clear();
  }
};

TEST_F(AjustesDanadosConVlc, ElAvisoDelInicioSeVeTrasLaEntradaAutomatica) {
  const fs::path bak = app::CONFIG_FILE.string() + ".bak";
  const fs::path clave = tmp.ruta() / plataforma::ARCHIVO_CLAVE;
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    std::string aviso;
  };
  const Caso casos[] = {
      {"la copia anterior", [&] {
         escribir(app::CONFIG_FILE, "{roto");
         escribir(bak, recordada().dump());
       }, "Tus ajustes estaban dañados: se recuperó la copia anterior."},
      {"una clave que otros leían", [&] {
         fs::remove(bak);
         escribir(app::CONFIG_FILE, recordada().dump());
         ASSERT_EQ(::chmod(clave.c_str(), 0644), 0);
       }, "El archivo de clave de tus datos no era privado: ya se corrigió."},
      // Nothing to say: the sign-in, which stops a player with nothing loaded, leaves the line.
      {"nada que decir", [&] { escribir(app::CONFIG_FILE, recordada().dump()); }, "Listo."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    a.reset();
    c.preparar();
    arrancar();
    ASSERT_NE(a->reproductor()->jugador(), nullptr) << "el reproductor de VLC está listo";
    ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000));
    EXPECT_TRUE(bombear_hasta([&] { return linea_de_estado() == c.aviso; }, 10000)) << linea_de_estado();
  }
}

// A data folder that turned read-only (the same folder mounted again read-only, in a mount
// namespace of this test alone) under a remembered account: the start signs in by itself, and
// a notice says that the folder, named, cannot be written. It takes the keyboard, stays through
// the next status message until a key closes it (Escape, then Return at the next start), the
// status line says it again at each save that fails, and a mark in the top bar stays, through
// other status messages and a new theme, until the folder can be written again and a save
// succeeds.
TEST_F(AjustesDanadosConVlc, UnaCarpetaDeSoloLecturaSeDiceEnUnAvisoQueEsperaAlUsuario) {
  const char* que = "AjustesDanadosConVlc.UnaCarpetaDeSoloLecturaSeDiceEnUnAvisoQueEsperaAlUsuario";
  if (!std::getenv("KUVO_PRUEBA_SOLO_LECTURA")) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting over the data folder needs root";
    const std::string yo = fs::read_symlink("/proc/self/exe").string();
    const std::string orden = "KUVO_PRUEBA_SOLO_LECTURA=1 unshare --mount --propagation private '" + yo +
                              "' --gtest_filter=" + que + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << "run it alone for its output: KUVO_PRUEBA_SOLO_LECTURA=1 unshare "
                                                "--mount --propagation private ... --gtest_filter=" << que;
    return;
  }
  a.reset();
  escribir(app::CONFIG_FILE, recordada().dump());
  const fs::path carpeta = app::CONFIG_FILE.parent_path();
  ASSERT_EQ(::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  ASSERT_EQ(::mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  for (const char* cierre : {"Escape", "Return"}) {
    SCOPED_TRACE(cierre);
    const AvisoVisto v = aviso_al_arrancar(cierre);
    EXPECT_TRUE(v.con_teclado) << "the notice did not keep the keyboard until the answer; " << teclado_x::donde_teclado();
    ASSERT_NE(a->reproductor()->jugador(), nullptr) << "el reproductor de VLC está listo";
    ASSERT_TRUE(v.cerrado) << teclado_x::donde_teclado();
    ASSERT_TRUE(bombear_hasta([&] { return en_el_inicio(); }, 60000)) << linea_de_estado();
    // The folder's name as the window shows it, cleaned of the account's name that the test's
    // folder holds.
    const std::string aviso =
        "No se pueden guardar los ajustes: la carpeta de datos " + a->limpiar(carpeta.string()) + " es de solo lectura.";
    EXPECT_EQ(v.texto, aviso);
    EXPECT_TRUE(v.sigue) << "the notice stays through the next status message";
    EXPECT_NE(log().find(" es de solo lectura."), std::string::npos);
    // Each later save that fails says it again in the status line.
    a->estado("Listo.");
    a->guardar_config();
    AppPorDentro::flush_config(*a);
    EXPECT_TRUE(bombear_hasta([&] { return linea_de_estado() == aviso; }, 10000)) << linea_de_estado();
    const std::string marca = a->esqueleto()->barra().lbl_sin_guardar();
    ASSERT_FALSE(marca.empty()) << "no mark in the top bar while saves fail";
    a->estado("Listo.");
    tk::actualizar(true);
    EXPECT_TRUE(tk::mapeado(marca) && tk::llamar({"winfo", "viewable", marca}).booleano());
    EXPECT_GE(tk::llamar({"winfo", "width", marca}).entero(), tk::llamar({"winfo", "reqwidth", marca}).entero())
        << "the mark is squeezed out of the bar";
    EXPECT_EQ(tk::llamar({marca, "cget", "-text"}).str(), "⚠ Sin guardar");
    gestos::clic(marca);
    EXPECT_EQ(linea_de_estado(), aviso) << "a click on the mark says why";
  }
  // A new theme builds the bar anew, and the mark with it.
  a->aplicar_tema("udechile");
  ASSERT_EQ(a->tema(), "udechile");
  const std::string marca = a->esqueleto()->barra().lbl_sin_guardar();
  ASSERT_FALSE(marca.empty()) << "the mark went with the old bar";
  tk::actualizar(true);
  EXPECT_TRUE(tk::mapeado(marca));
  // Written again (the read-only mount goes, open files aside), the next save takes the mark away.
  ASSERT_EQ(::umount2(carpeta.c_str(), MNT_DETACH), 0) << std::strerror(errno);
  a->guardar_config();
  AppPorDentro::flush_config(*a);
  EXPECT_TRUE(bombear_hasta([&] { return linea_de_estado() == "Los ajustes se guardan de nuevo."; }, 10000))
      << linea_de_estado();
  EXPECT_TRUE(a->esqueleto()->barra().lbl_sin_guardar().empty());
  EXPECT_FALSE(tk::existe(marca));
  a.reset();
}

}  // namespace
