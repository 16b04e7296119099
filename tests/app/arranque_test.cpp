/*
 * Exercises what the program does around its start: reading its arguments, holding requests until
 * a window can take them, loading the media library, finding the display's renderer through a
 * helper process, and wording a fatal error. Some of this state belongs to the whole process: the
 * load error is a global that each call rewrites, and a library once mapped is seen by later
 * cases. Order therefore matters inside the library and renderer cases. The helper cases write
 * small shell scripts to a temporary folder and run them under a time limit.
 */
#include "app/ventana/arranque.h"
#include "plataforma/carpetas.h"
#include "reproduccion/ventana/renderizador_gl.h"

#include <gtest/gtest.h>

#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LineaDeOrdenes, AvisoYAbrirEvento) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(app::tiene_aviso({"--aviso", "x"}));
  EXPECT_TRUE(app::tiene_aviso({"--abrir-evento", "k", "--aviso"}));
  // Arguments are compared whole, so one that merely begins with the flag does not count.
  EXPECT_FALSE(app::tiene_aviso({"--avisos"}));
  EXPECT_FALSE(app::tiene_aviso({}));

  struct Caso {
    V args;
    const char* clave;
  };
  // The first pair wins ("a", not "b"). A flag with nothing after it and an absent flag both read
  // as "", so a caller cannot tell the two apart.
  for (const Caso& c : std::vector<Caso>{
           {{"--abrir-evento", "2026-12-18|21:00|A vs. B"}, "2026-12-18|21:00|A vs. B"},
           {{"--abrir-evento"}, ""},
           {{"--abrir-evento", "a", "--abrir-evento", "b"}, "a"},
           {{"x", "--abrir-evento", ""}, ""},
           {{}, ""},
       }) {
    EXPECT_EQ(app::leer_abrir_evento(c.args), c.clave);
  }
}

TEST(CajaPedidos, EsperanYLuegoPasanDirecto) {
  app::CajaPedidos caja;
  caja.pedido("a");
  caja.pedido("");
  std::vector<std::string> entregados;
  // Requests made before this call come back as the result, in order, and are not passed to the
  // function: entregados later holds just "b". The empty request is kept too, since it is a
  // request like the others.
  auto pendientes = caja.publicar([&](const std::string& s) { entregados.push_back(s); });
  EXPECT_EQ(pendientes, (std::vector<std::string>{"a", ""}));
  caja.pedido("b");
  EXPECT_EQ(entregados, std::vector<std::string>{"b"});
  // The function captures a local by reference, so after this call it must not run again; "c"
  // leaves entregados as it was.
  caja.retirar();
  caja.pedido("c");
  EXPECT_EQ(entregados, std::vector<std::string>{"b"});
}

TEST(CajaPedidos, NingunoSePierdeNiSeRepiteAlPublicar) {
  app::CajaPedidos caja;
  std::vector<std::string> entregados;
  std::thread hilo([&] {
    for (int i = 0; i < 2000; ++i) caja.pedido(std::to_string(i));
  });
  // Gives the thread a chance to start, so that publicar may land in the middle of its run. The
  // split differs from run to run: 700 returned and 1300 delivered is as valid as 0 and 2000.
  std::this_thread::yield();
  auto pendientes = caja.publicar([&](const std::string& s) { entregados.push_back(s); });
  // Until the thread ends, its requests may still be appending to entregados, so the vector is
  // read only after the join.
  hilo.join();
  // Returned requests go before delivered ones. Joined this way they must read 0 to 1999 in
  // sequence, which shows a loss, a repeat or a swap at the moment of publishing.
  pendientes.insert(pendientes.end(), entregados.begin(), entregados.end());
  ASSERT_EQ(pendientes.size(), 2000u);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(pendientes[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(CargarVlc, ErrorDeCargaOBibliotecaDelSistema) {
  app::cargar_vlc("/no/existe", "libvlc_que_no_existe.so.5");
  ASSERT_TRUE(app::VLC_ERROR);
  EXPECT_NE(app::VLC_ERROR->find("libvlc_que_no_existe"), std::string::npos) << *app::VLC_ERROR;
  // The folder still does not exist, so success has to come from a library found elsewhere. The
  // call must also clear the error that the first one left in the global.
  app::cargar_vlc("/no/existe");
  EXPECT_FALSE(app::VLC_ERROR) << app::VLC_ERROR.value_or("");
}

// Whether a library whose file name holds `parte` is mapped into this process.
bool cargada(const std::string& parte) {
  // Each line of this Linux file ends with the path of the mapped file, if there is one. Callers
  // start `parte` with a slash so that it matches the beginning of a file name.
  std::ifstream mapas("/proc/self/maps");
  for (std::string linea; std::getline(mapas, linea);)
    if (linea.find(parte) != std::string::npos) return true;
  return false;
}

// The display's renderer is asked of the helper beside the program: the GL library, its
// drivers and their compiler never load into the program.
TEST(RenderizadorGl, SeAveriguaSinDejarNadaCargado) {
  // A library mapped by an earlier case may stay mapped, and the checks at the end would then
  // blame the helper query for it.
  if (cargada("/libGL.so") || cargada("/libLLVM")) GTEST_SKIP() << "otro caso de este proceso ya cargó OpenGL";
  const auto r = renderizador_gl::preguntar(plataforma::ayudante(renderizador_gl::AYUDANTE), renderizador_gl::PLAZO);
  EXPECT_NE(r.como, renderizador_gl::Respuesta::Como::sin_ayudante) << "el ayudante se construye con el programa";
  EXPECT_NE(r.como, renderizador_gl::Respuesta::Como::sin_respuesta);
  if (r.nombre) {
    EXPECT_FALSE(r.nombre->empty());
    EXPECT_EQ(r.nombre->find('\n'), std::string::npos) << *r.nombre;
  }
  // Asked before the mapping checks, so that those cover this way in as well as the direct query.
  EXPECT_EQ(renderizador_gl::nombre(), r.nombre) << "la misma respuesta por la entrada del programa";
  EXPECT_FALSE(cargada("/libGL.so"));
  EXPECT_FALSE(cargada("/libGLX"));
  EXPECT_FALSE(cargada("/libLLVM"));
}

// A helper missing, stuck, failing or answering something that is no renderer: the player is
// never held past the bound, a stuck helper goes with what it started, and only one line that
// ends the output is taken as the renderer's name.
TEST(RenderizadorGl, UnAyudanteQueFaltaSeCuelgaOFallaNoRetieneAlReproductor) {
  using Como = renderizador_gl::Respuesta::Como;
  const CarpetaTemporal dir;
  const auto hijo = dir / "hijo.pid";
  struct Caso {
    const char* que;
    const char* guion;  // nullptr: no helper at all
    Como como;
    const char* nombre;
  } casos[] = {
      {"falta", nullptr, Como::sin_ayudante, nullptr},
      {"colgado", "sleep 60 & echo $! > \"$(dirname \"$0\")/hijo.pid\"; wait", Como::sin_respuesta, nullptr},
      {"responde", "echo 'llvmpipe (LLVM 15.0.6, 256 bits)'", Como::dicho, "llvmpipe (LLVM 15.0.6, 256 bits)"},
      {"responde y sale con error", "echo 'llvmpipe'; exit 1", Como::sin_gl, nullptr},
      {"sin GL", "exit 1", Como::sin_gl, nullptr},
      {"dos lineas", "printf 'uno\\ndos\\n'", Como::sin_gl, nullptr},
      {"linea sin terminar", "printf 'llvmpipe'", Como::sin_gl, nullptr},
      {"demasiado largo", "head -c 100000 /dev/zero | tr '\\0' x; echo", Como::sin_gl, nullptr},
  };
  // The stuck script sleeps for 60 s, so only this limit can end that case in time; the check
  // below allows 1.5 s plus 2 s of slack.
  constexpr auto PLAZO = std::chrono::milliseconds(1500);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The case's label is also the script's file name, so several helper paths contain spaces.
    const auto ayudante = dir / c.que;
    if (c.guion) {
      // The temporary stream closes at the end of this statement. Linux refuses to execute a file
      // that is still open for writing, so the script must be closed before it is run.
      std::ofstream(ayudante) << "#!/bin/sh\n" << c.guion << "\n";
      ASSERT_EQ(::chmod(ayudante.c_str(), 0755), 0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = renderizador_gl::preguntar(ayudante, PLAZO);
    const auto tardo = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(r.como, c.como);
    EXPECT_EQ(r.nombre, c.nombre ? std::optional<std::string>(c.nombre) : std::nullopt);
    EXPECT_LT(tardo, PLAZO + std::chrono::seconds(2));
  }
  // The stuck helper's own child was killed with it.
  int pid = 0;
  // The stuck script wrote the number of its background sleep here before it began to wait.
  ASSERT_TRUE(std::ifstream(hijo) >> pid);
  auto terminado = [pid] {
    // Gone, or ended and waiting for a parent that is not this test to reap it.
    std::ifstream estado("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    if (!std::getline(estado, linea)) return true;
    // The line looks like "1234 (sleep) Z 1". The name in parentheses may itself hold spaces or
    // parentheses, so the search is for the last ')': here at index 11, which puts the state
    // letter at 13.
    const auto parentesis = linea.rfind(')');
    return parentesis != std::string::npos && linea.substr(parentesis + 2, 1) == "Z";
  };
  EXPECT_TRUE(soporte::esperar(terminado, std::chrono::seconds(5))) << pid;
}

TEST(ErrorFatal, Texto) {
  EXPECT_EQ(app::texto_error_fatal("boom"), "El programa se cerró por un error:\n\nboom\n\nDetalle en errores.log");
}

}  // namespace
