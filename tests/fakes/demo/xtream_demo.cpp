// Serves the fake Xtream panel on 127.0.0.1 until interrupted, so the program can be tried
// without an IPTV account. Prints the address and the account as KEY=value lines.
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"

#include <nlohmann/json.hpp>

#include <signal.h>

#include <charconv>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <string_view>

namespace {

void uso() {
  std::fprintf(stderr,
               "uso: xtream_demo [--puerto N] [--usuario U] [--clave C] [--canales N] [--peliculas N]\n"
               "                 [--series N] [--semilla N]\n"
               "La clave también puede venir en KUVO_DEMO_CLAVE; sin ella se inventa una.\n");
}

bool entero(const char* texto, int& valor) {
  const char* fin = texto + std::strlen(texto);
  const auto r = std::from_chars(texto, fin, valor);
  return r.ec == std::errc() && r.ptr == fin && valor >= 0;
}

std::string clave_al_azar() {
  static constexpr char letras[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::random_device azar;
  std::string c;
  for (int i = 0; i < 10; ++i) c += letras[azar() % (sizeof letras - 1)];
  return c;
}

// A listings page for the guide: four days from today (Chile's date, taken as UTC-4), matches
// whose platform is one of the demo's channels.
std::string cartelera_demo(const fakes::XtreamFalso& servidor) {
  using namespace std::chrono;
  const auto& vivos = servidor.catalogo().entradas(fakes::Seccion::vivo);
  static const char* EQUIPOS[] = {"Colo Colo", "Universidad de Chile", "Cobreloa", "Palestino", "Everton", "Huachipato",
                                  "Lakers", "Celtics", "Arsenal", "Chelsea", "Boca Juniors", "River Plate"};
  static const char* LIGAS[] = {"Liga de Primera", "NBA", "Premier League", "Copa Libertadores"};
  const sys_days hoy = floor<days>(system_clock::now() - hours(4));
  nlohmann::ordered_json dias = nlohmann::ordered_json::array();
  for (int d = 0; d < 4; ++d) {
    const year_month_day f{hoy + days(d)};
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%04d-%02u-%02u", int(f.year()), unsigned(f.month()), unsigned(f.day()));
    nlohmann::ordered_json em = nlohmann::ordered_json::array();
    for (int i = 0; i < 12; ++i) {
      char hora[16];
      std::snprintf(hora, sizeof hora, "%02d:%02d", 9 + i, (i % 2) * 30);
      const int liga = (i / 3) % 4;
      em.push_back({{"hora", hora},
                    {"competencia", LIGAS[liga]},
                    {"evento", std::string(EQUIPOS[(i * 2 + d) % 12]) + " vs. " + EQUIPOS[(i * 2 + d + 1) % 12]},
                    {"plataforma", vivos.empty() ? std::string() : vivos[(i + d) % vivos.size()].nombre}});
    }
    dias.push_back({{"fecha", fecha}, {"emisiones", em}});
  }
  return "<html><body><script>self.__next_f.push([1," + nlohmann::json(dias.dump()).dump() +
         "])</script></body></html>";
}

}  // namespace

int main(int argc, char** argv) {
  fakes::OpcionesXtream op;
  op.cuenta.usuario = "demo";
  op.cuenta.max_conexiones = 2;
  op.catalogo = {500, 2000, 300, 1};
  if (const char* c = std::getenv("KUVO_DEMO_CLAVE"); c && *c)
    op.cuenta.clave = c;
  else
    op.cuenta.clave = clave_al_azar();

  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) {
      uso();
      return 2;
    }
    const char* v = argv[++i];
    int semilla = 0;
    bool ok = true;
    if (a == "--usuario") {
      op.cuenta.usuario = v;
    } else if (a == "--clave") {
      op.cuenta.clave = v;
    } else if (a == "--puerto") {
      ok = entero(v, op.puerto);
    } else if (a == "--canales") {
      ok = entero(v, op.catalogo.canales);
    } else if (a == "--peliculas") {
      ok = entero(v, op.catalogo.peliculas);
    } else if (a == "--series") {
      ok = entero(v, op.catalogo.series);
    } else if (a == "--semilla") {
      ok = entero(v, semilla);
      op.catalogo.semilla = static_cast<std::uint32_t>(semilla);
    } else {
      ok = false;
    }
    if (!ok || op.cuenta.usuario.empty() || op.cuenta.clave.empty()) {
      uso();
      return 2;
    }
  }
  const auto hoy = std::chrono::system_clock::now().time_since_epoch();
  op.cuenta.vence = std::chrono::duration_cast<std::chrono::seconds>(hoy).count() + 90 * 86400;

  // Signals are taken by sigwait below, not by whichever server thread they land on.
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGINT);
  sigaddset(&senales, SIGTERM);
  sigaddset(&senales, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &senales, nullptr);

  try {
    fakes::XtreamFalso servidor(op);
    // The sports API (no scoreboards) and the listings page of the guide.
    fakes::ApiDeportesFalsa deportes;
    fakes::Guion pagina;
    pagina.tipo = "text/html; charset=utf-8";
    pagina.cuerpo = cartelera_demo(servidor);
    deportes.fijar("/cartelera.html", pagina);
    std::printf("KUVO_DEMO_SERVIDOR=%s\nKUVO_DEMO_USUARIO=%s\nKUVO_DEMO_CLAVE=%s\nKUVO_DEMO_DEPORTES=%s\n"
                "KUVO_DEMO_CARTELERA=%s\n",
                servidor.url().c_str(), op.cuenta.usuario.c_str(), op.cuenta.clave.c_str(), deportes.url().c_str(),
                deportes.url("/cartelera.html").c_str());
    std::fflush(stdout);
    try {
      fakes::XtreamFalso::preparar_medios();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Sin videos de prueba (¿falta ffmpeg?): %s\n", e.what());
    }
    std::fprintf(stderr, "Servidor Xtream de demostración en %s (Ctrl+C para detener).\n", servidor.url().c_str());
    int senal = 0;
    sigwait(&senales, &senal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xtream_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
