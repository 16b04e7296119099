// How the sign-in grows with the account: the real main window signs in to the demo serving
// 35,000 to 560,000 titles (channels, films and series as 50:200:30), each sign-in in a fresh
// process of its own, as the program signs in when it starts, so that its peak is its own.
// Per size <n> (thousands of titles):
//   retorno_a_muro_frio_ms_<n>k   from Return in the password field to a browsable films wall,
//                                 with a fresh data folder (every list comes from the panel)
//   retorno_a_muro_tibio_ms_<n>k  the same with the lists that sign-in cached
//   rss_pico_mb_<n>k              the window's peak resident memory over the cold sign-in and
//                                 its quiet work (the lists cached, the films' suggestion index)
//   rss_pico_tibio_mb_<n>k        the same over the warm sign-in (its quiet refresh included)
//   bytes_por_titulo_<n>k         the records the window keeps, per title: each record and the
//                                 text it holds apart, and the section's pointer to it, over the
//                                 sections the sign-in loads (live and films)
//   bytes_por_titulo_todo_<n>k    the same over the whole catalogue (series loaded too)
//   busqueda_muro_ms_<n>k         "operacion faro" typed into the films wall's search box at a
//   busqueda_muro_primera_ms_<n>k typist's pace, the first key soon after the click: each key
//   busqueda_muro_max_ms_<n>k     to its narrowed list drawn, less the box's pause (120 ms);
//                                 median, first and slowest key
//   busqueda_muro_primera_teclado_ms_<n>k  the first key, in another warm sign-in, when the
//                                 keyboard took the box (Ctrl+K, no pointer on its way there)
//   busqueda_muro_al_aparecer_ms_<n>k  the first key, in a third warm sign-in, when the box is
//                                 clicked as soon as the wall appears (the pointer waiting on
//                                 it) and the key comes soon after
// The pointer and the keys reach the window through the X server (XTest), as a user's do; a
// key's time runs from the moment the server has it.
// and, over the sizes measured, rss_por_titulo: the resident memory's growth per title between
// the two largest, with every list loaded, viewed and searched. The load average closes.
// Medians of --veces rounds (1 by default). Needs an X display (xvfb-run -a
// bench_escala_cuenta); writes only into temporary folders of its own.
#include "cifras.h"
#include "ventana_demo.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/procesos.h"
#include "ui/barra_superior.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "entrada_x.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0"; }

namespace {

constexpr int TAMANOS_MIL[] = {35, 70, 140, 280, 560};

// The box waits this long after a key before it filters.
constexpr double PAUSA_BUSCAR_MS = 120;

double bytes_por_titulo(const App& a) {
  std::size_t titulos = 0, bytes = 0;
  for (const auto& [sec, estado] : a.navegacion()->datos()) {
    for (const ItemCatalogo* it : estado.items()) {
      ++titulos;
      bytes += sizeof(const ItemCatalogo*) + sizeof *it + it->bytes_aparte();
    }
  }
  return titulos ? static_cast<double>(bytes) / static_cast<double>(titulos) : -1;
}

// A quick hand: the pointer reaches the box and clicks it this long after, and the first key
// comes this long after the click.
constexpr auto HASTA_EL_CLIC = std::chrono::milliseconds(250);
constexpr auto HASTA_LA_TECLA = std::chrono::milliseconds(150);

// How the films wall's search box is taken: the pointer goes there and clicks it, the
// keyboard takes it (Ctrl+K), or the pointer already on it clicks at once.
enum class Toma { puntero, teclado, clic_ya };

// `texto` typed into the films wall's search box, taken as `toma` says: the first key follows
// soon, then each key comes once the list shows the one before. Per key, the time from the
// key until the list holds its narrowing and is drawn, less the box's pause.
std::vector<double> teclear_en_muro(App& a, const std::string& texto, Toma toma) {
  using reloj = std::chrono::steady_clock;
  entrada_x::Manos manos;
  const std::string e = a.esqueleto()->barra().e_buscar();
  const auto pausa = [](std::chrono::milliseconds t) { bombeo::hasta([] { return false; }, t); };
  if (toma == Toma::teclado) {
    manos.tecla("k", true);
  } else {
    manos.apuntar(e);
    if (toma == Toma::puntero) pausa(HASTA_EL_CLIC);
    manos.clic();
  }
  pausa(HASTA_LA_TECLA);
  ventana_demo::exigir(tk::llamar({"focus"}).str() == e, "la caja de búsqueda no tomó el teclado");
  auto& lista = *a.esqueleto()->browse().lista_items();
  // Each filtering writes the list's title again: a mark left there says when it has run.
  const std::string titulo = a.esqueleto()->browse().lbl_items_t();
  const std::string marca = "\x01";
  std::vector<double> ms;
  for (const char c : texto) {
    tk::llamar({titulo, "configure", "-text", marca});
    manos.tecla(c == ' ' ? std::string("space") : std::string(1, c));
    const auto t0 = reloj::now();
    // This key's filtering waits for the box's pause: a title written before then is the
    // previous key's, and the mark goes back until this key's own has run.
    ventana_demo::exigir(ventana_demo::hasta([&] {
                           if (tk::llamar({titulo, "cget", "-text"}).str() == marca) return false;
                           if (cifras::ms_desde(t0) < PAUSA_BUSCAR_MS) {
                             tk::llamar({titulo, "configure", "-text", marca});
                             return false;
                           }
                           return !lista.pendiente();
                         }, 30),
                         ("la lista no se estrechó tras «" + std::string(1, c) + "»").c_str());
    ms.push_back(cifras::ms_desde(t0) - PAUSA_BUSCAR_MS);
    std::fprintf(stderr, "(«%s» %.0f ms)\n", a.navegacion()->txt_buscar().c_str(), ms.back());
    pausa(std::chrono::milliseconds(80));
  }
  ventana_demo::exigir(a.navegacion()->txt_buscar() == texto, "la caja no tiene lo tecleado");
  return ms;
}

// Every list loaded, viewed and searched, as a while of use leaves the window: the resident
// memory then (MB) and the records' bytes per title over the whole catalogue.
std::pair<double, double> todo_cargado(App& a) {
  a.navegacion()->cargar_seccion(Seccion::series);
  ventana_demo::exigir(ventana_demo::hasta([&] { return a.navegacion()->estado(Seccion::series).cargado; }, 120),
                       "las series no llegaron");
  auto& lista = *a.esqueleto()->browse().lista_items();
  for (const Seccion s : {Seccion::series, Seccion::vivo, Seccion::busqueda, Seccion::peliculas}) {
    a.navegacion()->ir(s, false);
    ventana_demo::exigir(ventana_demo::hasta([&] { return !lista.pendiente(); }, 60), "la vista no se dibujó");
  }
  bombeo::hasta([] { return false; }, std::chrono::seconds(2));
  return {cifras::estado_mb("VmRSS:"), bytes_por_titulo(a)};
}

// One sign-in of the window, in this process (the demo's own apart): cold into the empty data
// folder `datos`, or warm with the lists a cold one cached there. Its figures go to `salida`,
// one "name value" a line.
int entrar(const std::string& como, const std::filesystem::path& datos, const std::string& salida) {
  const ventana_demo::DemoAparte d{ventana_demo::DemoAparte::DelEntorno{}};
  const CarpetaTemporal tmp;
  ventana_demo::preparar_programa(d, tmp / "previo");
  std::ofstream out(salida);
  const bool tibio = como != "frio";
  // The welcome belongs to a first sign-in: a user signing in again has met it.
  std::function<void(App&)> al_aparecer;
  if (como == "al_aparecer")
    al_aparecer = [&](App& a) { out << "al_aparecer " << teclear_en_muro(a, "o", Toma::clic_ya).front() << "\n"; };
  const auto e = ventana_demo::entrar_hasta_el_muro(d, datos, tibio, [&](App& a) {
    if (!tibio) {
      out << "bytes " << bytes_por_titulo(a) << "\n";
      return;
    }
    if (como == "al_aparecer") return;
    if (como == "teclado") {
      out << "primera_teclado " << teclear_en_muro(a, "operacion faro", Toma::teclado).front() << "\n";
      return;
    }
    const auto ms = teclear_en_muro(a, "operacion faro", Toma::puntero);
    for (const double m : ms) out << "tecla " << m << "\n";
    out << "primera " << ms.front() << "\n";
    out << "lenta " << *std::max_element(ms.begin(), ms.end()) << "\n";
    const auto [mb, b] = todo_cargado(a);
    out << "rss_todo " << mb << "\n"
        << "bytes_todo " << b << "\n";
  }, al_aparecer);
  out << "ms " << e.ms << "\n"
      << "pico " << e.pico << "\n";
  return out.flush() ? 0 : 1;
}

// One sign-in in a process of its own, as the program signs in when it starts: no memory of an
// earlier window in it. Its figures by name.
std::multimap<std::string, double> entrada_aparte(const ventana_demo::DemoAparte& d, const char* como,
                                                  const std::filesystem::path& datos,
                                                  const std::filesystem::path& salida) {
  const pid_t p = procesos::lanzar(
      {"/proc/self/exe", "--entrada", como, "--datos", datos.string(), "--salida", salida.string()}, d.entorno());
  const auto rc = p < 0 ? std::nullopt : procesos::estado_al_salir(p, std::chrono::minutes(10));
  ventana_demo::exigir(rc && *rc == 0, "una entrada falló");
  std::multimap<std::string, double> r;
  std::ifstream in(salida);
  std::string k;
  for (double cifra; in >> k >> cifra;) r.emplace(k, cifra);
  return r;
}

std::vector<double> cifras_de(const std::multimap<std::string, double>& m, const std::string& k) {
  std::vector<double> v;
  for (auto [a, b] = m.equal_range(k); a != b; ++a) v.push_back(a->second);
  return v;
}

// One size: the demo in a process of its own, then each round's cold sign-in and the warm one
// after it; `rss` receives the resident memory with everything loaded.
int medir(int mil, int veces, const std::string& rss) {
  demo::Opciones o;
  const int n = mil * 1000;
  o.catalogo = {n * 50 / 280, n * 200 / 280, n * 30 / 280, 1};
  // Before any thread: the demo forks off first.
  const ventana_demo::DemoAparte d(o);
  const CarpetaTemporal tmp;
  std::vector<double> frio, tibio, pico, pico_tibio, bytes, bytes_todo, teclas, primeras, primeras_teclado, lentas,
      rss_todo, al_aparecer;
  auto sumar = [](std::vector<double>& a, const std::vector<double>& b) { a.insert(a.end(), b.begin(), b.end()); };
  for (int i = 0; i < veces; ++i) {
    const auto datos = tmp / ("KuvoTV" + std::to_string(i));
    const auto f = entrada_aparte(d, "frio", datos, tmp / ("frio" + std::to_string(i)));
    sumar(frio, cifras_de(f, "ms"));
    sumar(pico, cifras_de(f, "pico"));
    sumar(bytes, cifras_de(f, "bytes"));
    const auto t = entrada_aparte(d, "tibio", datos, tmp / ("tibio" + std::to_string(i)));
    sumar(tibio, cifras_de(t, "ms"));
    sumar(pico_tibio, cifras_de(t, "pico"));
    sumar(teclas, cifras_de(t, "tecla"));
    sumar(primeras, cifras_de(t, "primera"));
    sumar(lentas, cifras_de(t, "lenta"));
    sumar(rss_todo, cifras_de(t, "rss_todo"));
    sumar(bytes_todo, cifras_de(t, "bytes_todo"));
    const auto k = entrada_aparte(d, "teclado", datos, tmp / ("teclado" + std::to_string(i)));
    sumar(primeras_teclado, cifras_de(k, "primera_teclado"));
    const auto y = entrada_aparte(d, "al_aparecer", datos, tmp / ("al_aparecer" + std::to_string(i)));
    sumar(al_aparecer, cifras_de(y, "al_aparecer"));
  }
  std::printf("retorno_a_muro_frio_ms_%dk %.0f ms\n", mil, cifras::mediana(frio));
  std::printf("retorno_a_muro_tibio_ms_%dk %.0f ms\n", mil, cifras::mediana(tibio));
  std::printf("rss_pico_mb_%dk %.0f MB\n", mil, cifras::mediana(pico));
  std::printf("rss_pico_tibio_mb_%dk %.0f MB\n", mil, cifras::mediana(pico_tibio));
  std::printf("bytes_por_titulo_%dk %.0f B\n", mil, cifras::mediana(bytes));
  std::printf("bytes_por_titulo_todo_%dk %.0f B\n", mil, cifras::mediana(bytes_todo));
  std::printf("busqueda_muro_ms_%dk %.0f ms\n", mil, cifras::mediana(teclas));
  std::printf("busqueda_muro_primera_ms_%dk %.0f ms\n", mil, cifras::mediana(primeras));
  std::printf("busqueda_muro_primera_teclado_ms_%dk %.0f ms\n", mil, cifras::mediana(primeras_teclado));
  std::printf("busqueda_muro_max_ms_%dk %.0f ms\n", mil, cifras::mediana(lentas));
  std::printf("busqueda_muro_al_aparecer_ms_%dk %.0f ms\n", mil, cifras::mediana(al_aparecer));
  std::fflush(stdout);
  if (!rss.empty()) std::ofstream(rss) << cifras::mediana(rss_todo) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 1;
  std::vector<int> tamanos(std::begin(TAMANOS_MIL), std::end(TAMANOS_MIL));
  int solo = 0;
  std::string rss, entrada, datos, salida;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tamano") && i + 1 < argc) solo = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--rss") && i + 1 < argc) rss = argv[++i];
    if (!std::strcmp(argv[i], "--entrada") && i + 1 < argc) entrada = argv[++i];
    if (!std::strcmp(argv[i], "--datos") && i + 1 < argc) datos = argv[++i];
    if (!std::strcmp(argv[i], "--salida") && i + 1 < argc) salida = argv[++i];
    if (!std::strcmp(argv[i], "--tamanos") && i + 1 < argc) {
      tamanos.clear();
      std::istringstream in(argv[++i]);
      for (std::string t; std::getline(in, t, ',');) tamanos.push_back(std::atoi(t.c_str()));
    }
  }
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_escala_cuenta [--veces N] [--tamano MIL]\n"
                          "La entrada de la ventana real en cuentas de 35, 70, 140, 280 y 560 mil títulos,\n"
                          "cada entrada en un proceso nuevo (medianas de N vueltas, 1 por omisión):\n"
                          "  retorno_a_muro_frio_ms_<n>k   de Enter al muro de películas, carpeta nueva\n"
                          "  retorno_a_muro_tibio_ms_<n>k  lo mismo con las listas guardadas\n"
                          "  rss_pico_mb_<n>k              memoria residente máxima de la entrada en frío y su trabajo\n"
                          "                                de fondo (listas guardadas, índice de sugerencias)\n"
                          "  rss_pico_tibio_mb_<n>k        lo mismo en la entrada en tibio (con su refresco)\n"
                          "  bytes_por_titulo_<n>k         lo que ocupan los registros, por título (vivo y películas)\n"
                          "  bytes_por_titulo_todo_<n>k    lo mismo en todo el catálogo\n"
                          "  busqueda_muro_ms_<n>k         tecla a lista estrechada en el muro, sin la pausa (mediana)\n"
                          "  busqueda_muro_primera_ms_<n>k lo mismo, la primera tecla, poco después del clic\n"
                          "  busqueda_muro_primera_teclado_ms_<n>k  la primera tecla si la caja se tomó con el teclado\n"
                          "  busqueda_muro_al_aparecer_ms_<n>k  la primera tecla si la caja se pulsa al aparecer el muro\n"
                          "  busqueda_muro_max_ms_<n>k     lo mismo, la tecla más lenta\n"
                          "  rss_por_titulo                crecimiento de la memoria residente por título\n"
                          "                                entre los dos tamaños mayores, todo cargado\n"
                          "--tamanos 280,560 mide solo esos; --tamano MIL mide solo ese en este proceso.\n"
                          "Necesita una pantalla X (xvfb-run -a). Escribe solo en carpetas temporales propias.\n"))
    return 0;
  try {
    if (!entrada.empty()) return entrar(entrada, datos, salida);
    if (solo > 0) return medir(solo, veces, rss);
    int fallos = 0;
    const CarpetaTemporal tmp;
    std::vector<std::pair<int, double>> memorias;
    for (const int mil : tamanos) {
      const std::string f = (tmp / ("rss_" + std::to_string(mil))).string();
      const pid_t p = procesos::lanzar(
          {"/proc/self/exe", "--tamano", std::to_string(mil), "--veces", std::to_string(veces), "--rss", f});
      const auto rc = p < 0 ? std::nullopt : procesos::estado_al_salir(p, std::chrono::minutes(30));
      double mb = -1;
      if (!rc || *rc != 0 || !(std::ifstream(f) >> mb)) {
        std::fprintf(stderr, "bench_escala_cuenta: el tamaño %dk falló\n", mil);
        ++fallos;
      } else {
        memorias.emplace_back(mil, mb);
      }
    }
    if (memorias.size() >= 2) {
      const auto [a, ma] = memorias[memorias.size() - 2];
      const auto [b, mb] = memorias.back();
      std::printf("rss_por_titulo %.0f B\n", (mb - ma) * 1048576.0 / ((b - a) * 1000.0));
    }
    cifras::imprimir_carga();
    return fallos ? 1 : 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_escala_cuenta: %s\n", ex.what());
    return 1;
  }
}
