#include "tk/tk.h"

#include "app/cola.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>
#include <tk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <source_location>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Tk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tk::preparar_x();
    tk::iniciar("KuvoTV");
  }
  void TearDown() override {
    for (const auto& h : tk::llamar({"winfo", "children", "."}).elementos()) tk::llamar({"destroy", h});
  }
};

// Pumps events until `listo` holds.
testing::AssertionResult bombear_hasta(const std::function<bool()>& listo,
                                       std::source_location donde = std::source_location::current()) {
  return soporte::esperar(listo, soporte::PLAZO, {}, [] { tk::actualizar(); }, donde);
}

// Whether a timer and an idle call set up now have both run: they queue behind everything set
// up before, so anything earlier that was going to run has run too.
testing::AssertionResult pasaron_los_pendientes() {
  tk::Dueno testigo;
  bool temporizador = false, reposo = false;
  testigo.despues(1, [&] { temporizador = true; });
  testigo.en_reposo([&] { reposo = true; });
  return bombear_hasta([&] { return temporizador && reposo; });
}

TEST_F(Tk, TextoDeFueraQuedaInerte) {
  const char* marca = "/tmp/kuvo_inyeccion";
  std::filesystem::remove(marca);
  const std::string malicioso = std::string("[exec touch ") + marca + "]";
  tk::llamar({"label", ".l", "-text", malicioso});
  tk::llamar({"pack", ".l"});
  tk::llamar({"wm", "title", ".", malicioso});
  tk::llamar({"canvas", ".c"});
  tk::llamar({".c", "create", "text", 10, 10, "-text", malicioso, "-tags", malicioso});
  tk::llamar({"pack", ".c"});
  // Drawn: every text has been through Tk's layout and display code.
  ASSERT_TRUE(bombear_hasta([] { return tk::llamar({"winfo", "ismapped", ".c"}).entero() == 1; }));
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(tk::llamar({".l", "cget", "-text"}).str(), malicioso);
  EXPECT_FALSE(std::filesystem::exists(marca));
}

TEST_F(Tk, TextoFueraDelPlanoBasicoVuelveEnUtf8) {
  const std::string texto = "Gol 🏀 ñandú 🔔";
  tk::llamar({"label", ".l", "-text", texto});
  EXPECT_EQ(tk::llamar({".l", "cget", "-text"}).str(), texto);
  tk::llamar({"entry", ".e"});
  tk::llamar({".e", "insert", 0, texto});
  EXPECT_EQ(tk::llamar({".e", "get"}).str(), texto);
}

TEST_F(Tk, ErrorDeTclSeLanzaComoExcepcion) {
  EXPECT_THROW(tk::llamar({"comando_que_no_existe"}), tk::Error);
  EXPECT_THROW(tk::Obj("abc").entero(), tk::Error);
}

// A window's children share its path and a dot; a sibling whose name only starts alike is not one.
TEST(TkRutas, DentroDeUnaVentana) {
  struct Caso {
    const char* w;
    const char* ventana;
    bool dentro;
  } casos[] = {
      {".a", ".a", true},        {".a.b.c", ".a", true}, {".ab", ".a", false}, {".a", ".a.b", false},
      {".x", ".", true},         {".", ".", true},       {".a", "", false},    {"", "", false},
      {".ajustes.der", ".ajustes.d", false},
  };
  for (const auto& c : casos) EXPECT_EQ(tk::dentro_de(c.w, c.ventana), c.dentro) << c.w << " en " << c.ventana;
}

TEST_F(Tk, LlamadaDeDuenoMuertoNoCorre) {
  int llamadas = 0;
  tk::Obj script;
  {
    tk::Dueno d;
    script = d.script([&] { ++llamadas; });
    tk::llamar({"button", ".b", "-command", script});
    d.enlazar(".b", "<<Prueba>>", [&](const tk::Evento&) { ++llamadas; });
    d.despues(1, [&] { ++llamadas; });
    d.en_reposo([&] { ++llamadas; });
    tk::llamar({".b", "invoke"});
    EXPECT_EQ(llamadas, 1);
  }
  // The button, its binding and the timers outlive the owner; none may run or raise.
  tk::llamar({".b", "invoke"});
  tk::llamar({"event", "generate", ".b", "<<Prueba>>"});
  tk::llamar({"uplevel", "#0", script});
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(llamadas, 1);
  EXPECT_EQ(tk::llamar({"bind", ".b", "<<Prueba>>"}).str(), "");
}

TEST_F(Tk, DuenoQueMuereDentroDeSuPropiaLlamada) {
  auto d = std::make_unique<tk::Dueno>();
  int n = 0;
  tk::llamar({"button", ".b", "-command", d->script([&] {
                 d.reset();
                 ++n;
               })});
  tk::llamar({".b", "invoke"});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d, nullptr);
}

TEST_F(Tk, TemporizadoresYCancelacion) {
  // The count of waiting timers follows every way out: fired, cancelled, owner gone.
  const std::size_t base = tk::Temporizador::pendientes();
  {
    tk::Dueno muere;
    muere.despues(60000, [] {});
    muere.en_reposo([] {});
    EXPECT_EQ(tk::Temporizador::pendientes(), base + 2);
  }
  EXPECT_EQ(tk::Temporizador::pendientes(), base);
  tk::Dueno d;
  std::vector<int> orden;
  // Far apart, so that a slow machine between two lines cannot swap their deadlines.
  auto t1 = d.despues(200, [&] { orden.push_back(1); });
  auto t2 = d.despues(5, [&] { orden.push_back(2); });
  auto t3 = d.en_reposo([&] { orden.push_back(3); });
  auto t4 = d.despues(100, [&] { orden.push_back(4); });
  t4.cancelar();
  EXPECT_FALSE(t4.pendiente());
  EXPECT_TRUE(t1.pendiente());
  EXPECT_EQ(tk::Temporizador::pendientes(), base + 3);
  // The 200 ms timer fires after the cancelled 100 ms one would have.
  ASSERT_TRUE(bombear_hasta([&] { return orden.size() >= 3; }));
  // The idle call may run before or after the 5 ms timer on a slow machine; the timers keep
  // their order and the cancelled one never runs.
  EXPECT_EQ(std::erase(orden, 3), 1u);
  EXPECT_EQ(orden, (std::vector<int>{2, 1}));
  EXPECT_FALSE(t3.pendiente());
  EXPECT_FALSE(t1.pendiente());
  EXPECT_EQ(tk::Temporizador::pendientes(), base);
  t1.cancelar();  // already fired: harmless
  t4.cancelar();
  EXPECT_EQ(tk::Temporizador::pendientes(), base);
}

TEST_F(Tk, ExcepcionDeUnaLlamadaVaAlManejador) {
  std::string visto;
  tk::al_error([&](const std::string& m) { visto = m; });
  tk::Dueno d;
  tk::llamar({"button", ".b", "-command", d.script([] { throw std::runtime_error("fallo de prueba"); })});
  EXPECT_NO_THROW(tk::llamar({".b", "invoke"}));
  EXPECT_EQ(visto, "fallo de prueba");
  tk::al_error(nullptr);
}

TEST_F(Tk, EventosEntreganSusCamposYLaRuedaDeX11) {
  tk::llamar({"frame", ".f", "-width", 100, "-height", 100});
  tk::llamar({"pack", ".f"});
  tk::Dueno d;
  std::vector<tk::Evento> vistos;
  d.enlazar(".f", "<<Toque>>", [&](const tk::Evento& e) { vistos.push_back(e); });
  d.enlazar_rueda(".f", [&](const tk::Evento& e) { vistos.push_back(e); });
  d.enlazar(".f", "<Configure>", [&](const tk::Evento& e) { vistos.push_back(e); });
  tk::actualizar();
  vistos.clear();
  tk::llamar({"event", "generate", ".f", "<<Toque>>", "-x", 7, "-y", 9});
  tk::llamar({"event", "generate", ".f", "<Button-4>", "-x", 1, "-y", 1});
  tk::llamar({"event", "generate", ".f", "<Button-5>", "-x", 1, "-y", 1});
  tk::llamar({"event", "generate", ".f", "<MouseWheel>", "-delta", -240});
  tk::llamar({"event", "generate", ".f", "<Configure>", "-width", 321, "-height", 123});
  ASSERT_EQ(vistos.size(), 5u);
  EXPECT_EQ(vistos[0].x, 7);
  EXPECT_EQ(vistos[0].y, 9);
  EXPECT_EQ(vistos[0].W, ".f");
  EXPECT_EQ(vistos[1].delta, 120);
  EXPECT_EQ(vistos[2].delta, -120);
  EXPECT_EQ(vistos[3].delta, -240);
  EXPECT_EQ(vistos[4].w, 321);
  EXPECT_EQ(vistos[4].h, 123);
}

TEST_F(Tk, EnlaceAgregadoSeQuitaSinTocarLosAjenos) {
  tk::llamar({"frame", ".f"});
  tk::llamar({"bind", ".f", "<<X>>", "set ::ajeno 1"});
  {
    tk::Dueno d;
    d.enlazar(".f", "<<X>>", [](const tk::Evento&) {});
    EXPECT_NE(tk::llamar({"bind", ".f", "<<X>>"}).str(), "set ::ajeno 1");
  }
  EXPECT_EQ(tk::llamar({"bind", ".f", "<<X>>"}).str(), "set ::ajeno 1");
}

TEST_F(Tk, CortarDetieneLosEnlacesSiguientes) {
  tk::llamar({"frame", ".f"});
  tk::Dueno d;
  int clase = 0;
  d.enlazar("Frame", "<<Y>>", [&](const tk::Evento&) { ++clase; });
  d.enlazar(".f", "<<Y>>", [](const tk::Evento& e) { e.cortar = true; });
  tk::llamar({"event", "generate", ".f", "<<Y>>"});
  EXPECT_EQ(clase, 0);
}

TEST_F(Tk, FotoDevuelveLosMismosPixeles) {
  const int w = 3, h = 2;
  std::vector<std::uint8_t> rgba = {255, 0,   0, 255, 0,   255, 0,  128, 0,  0,   255, 0,
                                    10,  20,  30, 40, 200, 100, 50, 255, 1,  2,   3,   255};
  auto foto = tk::Foto::desde_rgba(w, h, rgba.data());
  EXPECT_EQ(foto->leer_rgba(), rgba);
  const std::string nombre = foto->nombre();
  EXPECT_NO_THROW(tk::llamar({"image", "width", nombre}));
  foto.reset();
  EXPECT_THROW(tk::llamar({"image", "width", nombre}), tk::Error);
}

TEST_F(Tk, FuentesSeCreanYMiden) {
  tk::fuente_crear("kuvo_prueba", "DejaVu Sans", 12, true);
  int corto = tk::medir("kuvo_prueba", "ab");
  int largo = tk::medir("kuvo_prueba", "abcdefgh");
  EXPECT_GT(corto, 0);
  EXPECT_GT(largo, corto);
  EXPECT_GT(tk::alto_linea("kuvo_prueba"), 0);
  tk::fuente_crear("kuvo_prueba", "DejaVu Sans", 24);  // again: reconfigures
  EXPECT_GT(tk::medir("kuvo_prueba", "ab"), corto);
}

// libVLC's video outputs reach our windows on X connections of their own, from their threads:
// a window closed meanwhile must not end the program, and Tk's own traps still get Tk's errors.
TEST_F(Tk, UnaVentanaCerradaNoTerminaElProgramaDesdeOtraConexion) {
  tk::llamar({"frame", ".v", "-width", 40, "-height", 30});
  tk::llamar({"pack", ".v"});
  tk::actualizar();
  const auto id = static_cast<Window>(std::stoul(tk::llamar({"winfo", "id", ".v"}).str(), nullptr, 0));
  tk::llamar({"destroy", ".v"});
  tk::actualizar();
  int vistos = -1;
  std::thread ajeno([id, &vistos] {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XWindowAttributes at{};
    vistos = XGetWindowAttributes(d, id, &at);
    XFreeGC(d, XCreateGC(d, id, 0, nullptr));
    XSync(d, False);
    XCloseDisplay(d);
  });
  ajeno.join();
  EXPECT_EQ(vistos, 0) << "the closed window was not reported gone";

  Display* propia = Tk_Display(Tk_MainWindow(tk::interp()));
  int atrapados = 0;
  Tk_ErrorHandler trampa = Tk_CreateErrorHandler(
      propia, BadWindow, -1, -1,
      [](ClientData n, XErrorEvent*) {
        ++*static_cast<int*>(n);
        return 0;
      },
      &atrapados);
  XWindowAttributes at{};
  XGetWindowAttributes(propia, id, &at);
  XSync(propia, False);
  Tk_DeleteErrorHandler(trampa);
  EXPECT_EQ(atrapados, 1);
}

// A key sent by the X server to the window `id`, as it reports one typed there.
void tecla_en(Display* d, Window id, int tipo) {
  XKeyEvent k{};
  k.type = tipo;
  k.display = d;
  k.window = id;
  k.root = DefaultRootWindow(d);
  k.time = CurrentTime;
  k.same_screen = True;
  k.keycode = XKeysymToKeycode(d, XK_Escape);
  XSendEvent(d, id, False, tipo == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
}

Window id_de(const std::string& w) { return static_cast<Window>(std::stoul(tk::llamar({"winfo", "id", w}).str(), nullptr, 0)); }

// X reports a key at the window under the pointer when it lies inside the window that has the
// keyboard. A window rebuilt before Tk reads the key is gone by then: the key and its release
// still reach the widget with the keyboard, in either toplevel. The release of a key that
// closed its own window reaches nothing.
TEST_F(Tk, UnaTeclaSobreUnaVentanaQueSeRehaceLlegaAlTeclado) {
  Display* d = Tk_Display(Tk_MainWindow(tk::interp()));
  tk::llamar({"toplevel", ".otra"});
  tk::llamar({"entry", ".otra.e"});
  tk::llamar({"pack", ".otra.e"});
  for (const std::string w : {".", ".otra"}) {
    SCOPED_TRACE(w);
    const std::string bajo = (w == "." ? "" : w) + ".bajo";
    tk::llamar({"frame", bajo, "-width", 60, "-height", 40});
    tk::llamar({"pack", bajo});
    const std::string foco = w == "." ? "." : ".otra.e";
    tk::llamar({"focus", "-force", foco});
    ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == foco; }));
    tk::Dueno dueno;
    std::vector<std::string> vistas;
    dueno.enlazar(foco, "<KeyPress>", [&](const tk::Evento& e) { vistas.push_back("press " + e.W); });
    dueno.enlazar(foco, "<KeyRelease>", [&](const tk::Evento& e) { vistas.push_back("release " + e.W); });
    const Window id = id_de(bajo);
    tecla_en(d, id, KeyPress);
    tecla_en(d, id, KeyRelease);
    // The key is in this program's queue before the window under it goes.
    XSync(d, False);
    tk::llamar({"destroy", bajo});
    EXPECT_TRUE(bombear_hasta([&] { return vistas.size() >= 2; })) << "the key was lost";
    EXPECT_TRUE(pasaron_los_pendientes());
    EXPECT_EQ(vistas, (std::vector<std::string>{"press " + foco, "release " + foco}));
  }

  tk::llamar({"focus", "-force", ".otra.e"});
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == ".otra.e"; }));
  tk::Dueno dueno;
  std::vector<std::string> vistas;
  dueno.enlazar(".otra", "<KeyPress>", [&](const tk::Evento&) {
    vistas.push_back("press");
    tk::llamar({"destroy", ".otra"});
    tk::llamar({"focus", "-force", "."});
  });
  dueno.enlazar(".", "<KeyRelease>", [&](const tk::Evento&) { vistas.push_back("release"); });
  const Window id = id_de(".otra.e");
  tecla_en(d, id, KeyPress);
  tecla_en(d, id, KeyRelease);
  EXPECT_TRUE(bombear_hasta([&] { return !vistas.empty(); }));
  EXPECT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(vistas, std::vector<std::string>{"press"});
}

// Counts clearly coloured pixels (not grey) in a window's on-screen image.
int pixeles_de_color(const std::string& ventana) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return -1;
  auto id = static_cast<Window>(std::stoul(tk::llamar({"winfo", "id", ventana}).str(), nullptr, 0));
  int w = tk::llamar({"winfo", "width", ventana}).entero();
  int h = tk::llamar({"winfo", "height", ventana}).entero();
  XImage* img = XGetImage(dpy, id, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  int n = 0;
  if (img) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned long p = XGetPixel(img, x, y);
        int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
            b = static_cast<int>(p & 0xFF);
        int mx = std::max({r, g, b}), mn = std::min({r, g, b});
        if (mx - mn > 60) ++n;
      }
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return n;
}

// Settles whether Tk draws single-character emoji in colour with the installed fonts.
TEST_F(Tk, EmojiSeDibujaEnColor) {
  for (const char* emoji : {"🏀", "🔔"}) {
    tk::llamar({"label", ".e", "-text", emoji, "-font", "{DejaVu Sans} 28", "-bg", "white", "-fg", "black"});
    tk::llamar({"pack", ".e"});
    tk::llamar({"wm", "deiconify", "."});
    tk::llamar({"raise", "."});
    tk::actualizar();
    EXPECT_TRUE(bombear_hasta([] { return pixeles_de_color(".e") > 40; })) << emoji;
    tk::llamar({"destroy", ".e"});
  }
}

// A result put on the UI queue from a worker wakes an idle loop at once: the loop sleeps on the
// queue's bell, not on a polling timer. Each round lets the loop go idle, then a worker puts
// one task; the median delay must stay far below any polling period.
TEST_F(Tk, UnaTareaDeOtroHiloDespiertaAlBucleOcioso) {
  app::ColaUI q;
  tk::Despertador despertador([&q] {
    while (auto t = q.tomar()) (*t)();
  });
  q.al_poner(despertador.timbre());
  using Reloj = std::chrono::steady_clock;
  std::vector<double> demoras;
  for (int ronda = 0; ronda < 15; ++ronda) {
    tk::llamar({"set", "::kuvo_cola", "0"});
    std::atomic<Reloj::time_point::rep> puesto{0};
    std::thread productor;
    tk::Dueno d;
    // The worker starts from a timer, so the loop has nothing else to do when the task comes.
    d.despues(5, [&] {
      productor = std::thread([&] {
        puesto = Reloj::now().time_since_epoch().count();
        q.poner([&] {
          demoras.push_back(std::chrono::duration<double, std::milli>(
                                Reloj::now() - Reloj::time_point(Reloj::duration(puesto.load())))
                                .count());
          tk::llamar({"set", "::kuvo_cola", "1"});
        });
      });
    });
    d.despues(3000, [] { tk::llamar({"set", "::kuvo_cola", "tarde"}); });
    tk::llamar({"vwait", "::kuvo_cola"});
    if (productor.joinable()) productor.join();
    ASSERT_EQ(tk::llamar({"set", "::kuvo_cola"}).str(), "1") << "la tarea no corrió en 3 s (ronda " << ronda << ")";
  }
  std::sort(demoras.begin(), demoras.end());
  EXPECT_LT(demoras[demoras.size() / 2], 20.0) << "mediana de la demora en ms";
}

// Many producers ring at once: every task runs exactly once, and a bell kept after its loop's
// waker has gone rings into nothing.
TEST_F(Tk, MuchosProductoresDespiertanSinPerderTareas) {
  app::ColaUI q;
  auto despertador = std::make_unique<tk::Despertador>([&q] {
    while (auto t = q.tomar()) (*t)();
  });
  q.al_poner(despertador->timbre());
  // Several bursts: a ring lost between the loop's read and its work shows in one of them.
  constexpr int RONDAS = 20, HILOS = 4, CADA = 500;
  int corridas = 0;
  for (int ronda = 1; ronda <= RONDAS; ++ronda) {
    std::vector<std::thread> hilos;
    for (int h = 0; h < HILOS; ++h)
      hilos.emplace_back([&] {
        for (int i = 0; i < CADA; ++i) q.poner([&corridas] { ++corridas; });
      });
    const bool todas = static_cast<bool>(bombear_hasta([&] { return corridas == ronda * HILOS * CADA; }));
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(todas) << "ronda " << ronda << ": " << corridas;
  }
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(corridas, RONDAS * HILOS * CADA);
  auto timbre = despertador->timbre();
  despertador.reset();
  std::thread([&] { timbre(); }).join();
  q.poner([&corridas] { ++corridas; });
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(corridas, RONDAS * HILOS * CADA) << "sin despertador nadie vacía la cola";
}

// A descriptor with something to read runs its work in the loop, once per arrival when the work
// reads it all; once the watch has gone, nothing runs.
TEST_F(Tk, UnDescriptorConAlgoQueLeerDespiertaAlBucle) {
  int tubo[2];
  ASSERT_EQ(::pipe2(tubo, O_CLOEXEC | O_NONBLOCK), 0);
  int lecturas = 0;
  auto lector = std::make_unique<tk::Lector>(tubo[0], [&] {
    char b[16];
    while (::read(tubo[0], b, sizeof b) > 0) {
    }
    ++lecturas;
  });
  for (int vez = 1; vez <= 3; ++vez) {
    ASSERT_EQ(::write(tubo[1], "x", 1), 1);
    ASSERT_TRUE(bombear_hasta([&] { return lecturas == vez; })) << vez;
  }
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(lecturas, 3);
  lector.reset();
  ASSERT_EQ(::write(tubo[1], "x", 1), 1);
  ASSERT_TRUE(pasaron_los_pendientes());
  EXPECT_EQ(lecturas, 3);
  ::close(tubo[0]);
  ::close(tubo[1]);
}


// Voluntary and forced context switches of each thread of this process but the calling one.
std::map<std::string, long> cambios_de_otros_hilos() {
  std::map<std::string, long> r;
  const std::string propio = std::to_string(::gettid());
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string tid = e.path().filename().string();
    if (tid == propio) continue;
    std::ifstream f(e.path() / "status");
    long n = 0;
    for (std::string l; std::getline(f, l);)
      if (l.starts_with("voluntary_ctxt_switches:") || l.starts_with("nonvoluntary_ctxt_switches:"))
        n += std::atol(l.c_str() + l.find(':') + 1);
    r[tid] = n;
  }
  return r;
}

// The loop sleeps in the kernel itself: waiting for its timers wakes no other thread, and a
// thread that queues Tcl work for the loop and alerts it wakes it.
TEST_F(Tk, ElBucleDuermeSinDespertarAOtroHilo) {
  ASSERT_TRUE(pasaron_los_pendientes());
  const auto antes = cambios_de_otros_hilos();
  constexpr int ESPERAS = 6;
  tk::Dueno d;
  for (int i = 0; i < ESPERAS; ++i) {
    tk::llamar({"set", "::kuvo_espera", "0"});
    d.despues(40, [] { tk::llamar({"set", "::kuvo_espera", "1"}); });
    tk::llamar({"vwait", "::kuvo_espera"});
  }
  const auto despues = cambios_de_otros_hilos();
  long otros = 0;
  for (const auto& [tid, n] : despues) {
    const auto a = antes.find(tid);
    otros += n - (a == antes.end() ? 0 : a->second);
  }
  // A helper thread between the loop and the kernel wakes at least twice per wait.
  EXPECT_LT(otros, ESPERAS) << "despertares de otros hilos en " << ESPERAS << " esperas";
  EXPECT_EQ(despues.size(), antes.size()) << "hilos nuevos mientras el bucle esperaba";

  struct Aviso {
    Tcl_Event cabecera;
  };
  tk::llamar({"set", "::kuvo_espera", "0"});
  d.despues(5000, [] { tk::llamar({"set", "::kuvo_espera", "tarde"}); });
  const Tcl_ThreadId ui = Tcl_GetCurrentThread();
  std::thread otro([ui] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // paces the loop into its sleep
    auto* ev = reinterpret_cast<Aviso*>(ckalloc(sizeof(Aviso)));
    ev->cabecera.proc = [](Tcl_Event*, int) {
      tk::llamar({"set", "::kuvo_espera", "1"});
      return 1;
    };
    Tcl_ThreadQueueEvent(ui, &ev->cabecera, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(ui);
  });
  tk::llamar({"vwait", "::kuvo_espera"});
  otro.join();
  EXPECT_EQ(tk::llamar({"set", "::kuvo_espera"}).str(), "1") << "el aviso de otro hilo no despertó al bucle";
}

}  // namespace
