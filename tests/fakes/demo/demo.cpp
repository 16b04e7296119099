#include "fakes/demo/demo.h"

#include "fakes/api_deportes_falsa.h"
#include "fakes/certificados.h"
#include "fakes/ficha_falsa.h"
#include "fakes/servidor_falso.h"
#include "fakes/sync_falso.h"
#include "fakes/trailer_falso.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace demo {

namespace {

constexpr const char* TIENDA_SISTEMA = "/etc/ssl/certs/ca-certificates.crt";
// The six files of the now-and-next guide, by the names the program asks for.
constexpr const char* ARCHIVOS_XMLTV[] = {"CL1", "CO1", "AR1", "DIRECTVSPORTS1", "PE1", "MX1"};

std::string clave_al_azar() {
  static constexpr char letras[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::random_device azar;
  std::string c;
  for (int i = 0; i < 10; ++i) c += letras[azar() % (sizeof letras - 1)];
  return c;
}

std::string leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string gzip(const std::string& texto) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib");
  std::string r(deflateBound(&z, static_cast<uLong>(texto.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  const int fin = deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  if (fin != Z_STREAM_END) throw std::runtime_error("zlib");
  return r;
}

std::string escapar_xml(std::string_view t) {
  std::string r;
  for (const char c : t) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

std::string hora_xmltv(long long t) {
  const auto s = static_cast<std::time_t>(t);
  std::tm u{};
  gmtime_r(&s, &u);
  char b[32];
  std::strftime(b, sizeof b, "%Y%m%d%H%M%S +0000", &u);
  return b;
}

fakes::Guion respuesta_json(const nlohmann::json& j) {
  fakes::Guion g;
  g.tipo = "application/json";
  g.cuerpo = j.dump();
  return g;
}

}  // namespace

std::string cartelera_demo(const fakes::CatalogoXtream& catalogo) {
  using namespace std::chrono;
  const auto& vivos = catalogo.entradas(fakes::Seccion::vivo);
  static const char* EQUIPOS[] = {"Colo Colo", "Universidad de Chile", "Cobreloa", "Palestino", "Everton", "Huachipato",
                                  "Lakers", "Celtics", "Arsenal", "Chelsea", "Boca Juniors", "River Plate"};
  static const char* LIGAS[] = {"Liga de Primera", "NBA", "Premier League", "Copa Libertadores"};
  // Chile's date, taken as UTC-4.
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

std::string xmltv_demo(const fakes::CatalogoXtream& catalogo, long long ahora) {
  static const char* PROGRAMAS[] = {"Noticiero central", "Matinal", "Fútbol en vivo", "Documental", "Cine de la tarde",
                                    "Resumen deportivo", "Teleserie", "Música en la noche"};
  const long long hora0 = ahora - ahora % 3600 - 3 * 3600;
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
  const auto& vivos = catalogo.entradas(fakes::Seccion::vivo);
  for (const auto& c : vivos)
    x += "<channel id=\"c" + std::to_string(c.id) + "\"><display-name>" + escapar_xml(c.nombre) +
         "</display-name></channel>\n";
  for (const auto& c : vivos) {
    for (int h = 0; h < 40; ++h) {
      const long long t = hora0 + h * 3600LL;
      x += "<programme start=\"" + hora_xmltv(t) + "\" stop=\"" + hora_xmltv(t + 3600) + "\" channel=\"c" +
           std::to_string(c.id) + "\"><title>" + PROGRAMAS[(c.id + h) % 8] + "</title><desc>" +
           escapar_xml(c.nombre) + "</desc></programme>\n";
    }
  }
  return x + "</tv>\n";
}

struct Demo::Impl {
  explicit Impl(Opciones op) : panel([&] {
    fakes::OpcionesXtream x;
    x.puerto = op.puerto;
    x.cuenta.usuario = op.usuario;
    x.cuenta.clave = op.clave.empty() ? clave_al_azar() : op.clave;
    x.cuenta.max_conexiones = 2;
    const auto hoy = std::chrono::system_clock::now().time_since_epoch();
    x.cuenta.vence = std::chrono::duration_cast<std::chrono::seconds>(hoy).count() + 90 * 86400;
    x.catalogo = op.catalogo;
    return x;
  }()) {}

  fakes::XtreamFalso panel;
  fakes::BackEndFalso backend;
  fakes::FichaFalsa fichas{backend.servidor()};
  fakes::TrailerFalso trailers{backend.servidor()};
  fakes::ApiDeportesFalsa deportes;
  std::unique_ptr<fakes::ArchivoTemporal> confianza;
  std::atomic<int> reportes{0};
};

Demo::Demo(Opciones opciones) : impl_(std::make_unique<Impl>(std::move(opciones))) {
  auto& i = *impl_;
  fakes::ServidorFalso& be = i.backend.servidor();
  // The service function: the account's server is the panel, the guide rules are the
  // program's own (none from afar), a report is taken, and this is the newest version.
  be.responder("/functions/v1/servicio", [this, panel = i.panel.url()](const fakes::Registro& r) {
    const auto q = nlohmann::json::parse(r.cuerpo, nullptr, false);
    const std::string accion = q.is_object() ? q.value("accion", "") : "";
    if (accion == "servidor") return respuesta_json({{"servidor", panel}});
    if (accion == "reglas") return respuesta_json({{"reglas", nlohmann::json::object()}});
    if (accion == "reporte") {
      ++impl_->reportes;
      std::fprintf(stderr, "Demo: reporte de error recibido.\n");
      return respuesta_json({{"ok", true}});
    }
    return respuesta_json(nlohmann::json::object());
  });
  // The XMLTV folder, made once for today.
  const long long ahora = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  fakes::Guion archivo;
  archivo.tipo = "application/gzip";
  archivo.cuerpo = gzip(xmltv_demo(i.panel.catalogo(), ahora));
  for (const char* id : ARCHIVOS_XMLTV) be.responder(std::string("/xmltv/epg_ripper_") + id + ".xml.gz", archivo);
  // The sports API has no scoreboards; the listings page is the guide's.
  fakes::Guion pagina;
  pagina.tipo = "text/html; charset=utf-8";
  pagina.cuerpo = cartelera_demo(i.panel.catalogo());
  i.deportes.fijar("/cartelera.html", pagina);
  // The program trusts the system's store and the demo's CA, in one bundle.
  std::string tienda = leer(TIENDA_SISTEMA);
  if (!tienda.empty() && tienda.back() != '\n') tienda += '\n';
  i.confianza = std::make_unique<fakes::ArchivoTemporal>(tienda + leer(i.backend.ca_pem()));
}

Demo::~Demo() = default;

fakes::XtreamFalso& Demo::panel() { return impl_->panel; }
const fakes::CuentaXtream& Demo::cuenta() const { return impl_->panel.cuenta(); }
std::string Demo::backend() const { return impl_->backend.servidor().url(); }
std::string Demo::deportes() const { return impl_->deportes.url(); }
std::string Demo::cartelera() const { return impl_->deportes.url("/cartelera.html"); }
std::string Demo::xmltv() const { return impl_->backend.servidor().url("/xmltv/"); }
std::string Demo::confianza() const { return impl_->confianza->ruta().string(); }
int Demo::reportes() const { return impl_->reportes; }

std::vector<std::pair<std::string, std::string>> Demo::variables() const {
  return {{"KUVO_DEMO_SERVIDOR", impl_->panel.url()},
          {"KUVO_DEMO_USUARIO", cuenta().usuario},
          {"KUVO_DEMO_CLAVE", cuenta().clave},
          {"KUVO_DEMO_BACKEND", backend()},
          {"KUVO_DEMO_DEPORTES", deportes()},
          {"KUVO_DEMO_CARTELERA", cartelera()},
          {"KUVO_DEMO_XMLTV", xmltv()},
          {"KUVO_DEMO_CONFIANZA", confianza()}};
}

}  // namespace demo
