// Start-up of the main window, in this process, several times over: from the start of the
// window's construction to the first window on screen (the splash, or the main window when
// there is no logo), to the sign-in page ready behind the splash (built and packed), and to
// the sign-in page on screen. Prints the medians as "name value ms". Needs an X display
// (xvfb-run -a bench_ventana); writes only into a temporary folder of its own.
#include "bombeo.h"
#include "cifras.h"
#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/registro.h"
#include "plataforma/carpetas.h"
#include "soporte/carpeta_temporal.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using reloj = std::chrono::steady_clock;

namespace {

using cifras::mediana;
using cifras::ms_desde;

bool mapeado(const std::string& w) { return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano(); }

// Pumps events until cond holds (20 s at most); the time it held, in ms from t0, or -1.
double hasta(reloj::time_point t0, const std::function<bool()>& cond) {
  return bombeo::hasta(cond, std::chrono::seconds(20)) ? ms_desde(t0) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int veces = 5;
  if (!cifras::leer_veces(argc, argv, veces,
                          "uso: bench_ventana [--veces N]\n"
                          "Medianas de N arranques (5 por omisión) de la ventana principal:\n"
                          "  ventana_ms                hasta la primera ventana en pantalla\n"
                          "  pagina_conexion_lista_ms  hasta la página de conexión armada y puesta\n"
                          "  pagina_conexion_ms        hasta la página de conexión en pantalla\n"))
    return 0;
  const CarpetaTemporal carpeta;
  tk::preparar_x();
  tk::iniciar();
  app::preparar_carpetas(plataforma::carpeta_programa(), carpeta / "KuvoTV");
  app::abrir_registro(app::LOG_FILE);
  // The first toplevel mapped notes the time, also while the constructor still runs.
  tk::llamar({"bind", "Toplevel", "<Map>", "if {![info exists ::bench_mapa]} {set ::bench_mapa [clock microseconds]}"});
  std::vector<double> ventana, lista, pagina;
  for (int i = 0; i < veces; ++i) {
    tk::llamar({"unset", "-nocomplain", "::bench_mapa"});
    const long long us0 = tk::llamar({"clock", "microseconds"}).real();
    const auto t0 = reloj::now();
    auto a = std::make_unique<App>();
    hasta(t0, [] { return tk::llamar({"info", "exists", "::bench_mapa"}).booleano(); });
    ventana.push_back((tk::llamar({"set", "::bench_mapa"}).real() - us0) / 1000.0);
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    lista.push_back(hasta(t0, [&] { return tk::llamar({"winfo", "manager", pg}).str() == "pack"; }));
    pagina.push_back(hasta(t0, [&] { return mapeado(pg); }));
    a.reset();
    tk::actualizar();
  }
  std::printf("ventana_ms %.1f ms\n", mediana(ventana));
  std::printf("pagina_conexion_lista_ms %.1f ms\n", mediana(lista));
  std::printf("pagina_conexion_ms %.1f ms\n", mediana(pagina));
  app::abrir_registro("/dev/null");
  cifras::imprimir_carga();
  return 0;
}
