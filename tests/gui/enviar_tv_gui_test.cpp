// Sending to a TV from the real window against the fake panel, a fake companion TV and a fake
// DLNA renderer, all on 127.0.0.1: the video's right-click menu opens "ENVIAR A…", the TV is
// found and paired with the code it shows, a live channel is sent (the TV checks the signed
// order, this PC lets its stream go), a refused send brings the channel back, a refused
// signature leads to a new pairing without losing the stored TV, and a DLNA renderer is told to
// play; a film cast resumes on the device and is stopped from the bar that stays on every page.
#include "ventana_medios.h"

#include "app/carpetas.h"
#include "catalogo/catalogo.h"
#include "fakes/cast_falso.h"
#include "fakes/servidor_falso.h"
#include "fakes/tv_falso.h"
#include "fakes/udp_falso.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/supervision.h"
#include "tv/ventana/envio_tv.h"
#include "red/http.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/leer_archivo.h"
#include "gui/teclado_x.h"
#include "gui/tv_emparejada.h"
#include "ui/emergentes.h"
#include "ui/lista.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

using nucleo::bombear_hasta;

namespace {

const std::string AVT = "urn:schemas-upnp-org:service:AVTransport:1";

// A DLNA renderer on loopback: SSDP answers, its description, its control point.
struct RenderizadorFalso {
  fakes::ServidorFalso http;
  fakes::RespondedorUdp ssdp{[this](const std::string&) {
    return std::vector<std::string>{"HTTP/1.1 200 OK\r\nLOCATION: " + http.url("/d.xml") + "\r\nST: " + AVT + "\r\n\r\n"};
  }};
  RenderizadorFalso() {
    http.responder("/d.xml", fakes::Guion{.tipo = "text/xml", .cuerpo =
                                          "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
                                                    "<device><friendlyName>Tele DLNA</friendlyName><serviceList><service>"
                                                    "<serviceType>" + AVT + "</serviceType><controlURL>/avt</controlURL>"
                                                    "</service></serviceList></device></root>"});
    http.responder("/avt", fakes::Guion{.cuerpo = "<ok/>"});
  }
  std::vector<std::string> acciones() const {
    std::vector<std::string> r;
    for (const auto& p : http.peticiones())
      if (p.ruta == "/avt") {
        const std::string a = p.cabeceras.valor("SOAPACTION").value_or("");
        r.push_back(a.substr(a.find('#') + 1, a.size() - a.find('#') - 2));
      }
    return r;
  }
};

using soporte::leer;

// One mDNS answer naming a Cast device "Sala Cast" on 127.0.0.1 at `puerto`.
std::string mdns_cast(int puerto) {
  auto u16 = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
  auto nombre = [](std::string n) {
    std::string r;
    for (std::size_t p; (p = n.find('.')) != std::string::npos; n.erase(0, p + 1)) r += static_cast<char>(p) + n.substr(0, p);
    return r + static_cast<char>(n.size()) + n + '\0';
  };
  auto registro = [&](const std::string& dueno, int tipo, const std::string& datos) {
    return dueno + u16(tipo) + u16(0x8001) + std::string("\0\0\x11\x94", 4) + u16(static_cast<int>(datos.size())) + datos;
  };
  const std::string inst = "SalaCast-1._googlecast._tcp.local";
  const std::string fn = "fn=Sala Cast";
  const std::string txt = static_cast<char>(fn.size()) + fn;
  return u16(0) + u16(0x8400) + u16(0) + u16(4) + u16(0) + u16(0) +
         registro(nombre("_googlecast._tcp.local"), 12, nombre(inst)) +
         registro(nombre(inst), 33, u16(0) + u16(0) + u16(puerto) + nombre("salacast.local")) +
         registro(nombre(inst), 16, txt) + registro(nombre("salacast.local"), 1, std::string("\x7F\0\0\x01", 4));
}

class EnviarTv : public VentanaMedios {
 protected:
  // The panel serves live channels as endless MPEG-TS only, so a Cast device needs the bridge.
  static fakes::OpcionesXtream panel(std::vector<std::int64_t> largas = {}) {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 6;
    op.catalogo.peliculas = 1;
    op.catalogo.series = 1;
    op.cuenta.formatos = {"ts"};
    op.largas = std::move(largas);
    return op;
  }
  explicit EnviarTv(fakes::OpcionesXtream op = panel()) : VentanaMedios(std::move(op)) {}

  EnvioTv& e() { return *a->envio_tv(); }
  std::string top() { return e().ventana(); }

  // Searches aimed at the fakes; a kind left out asks a responder that never answers.
  void apuntar(const fakes::TvFalso* tv, const RenderizadorFalso* dlna, const fakes::RespondedorUdp* mdns = nullptr) {
    auto d = e().destinos();
    d.tv.difusion = "127.0.0.1";
    d.tv.puerto = tv ? tv->puerto_udp() : mudo.puerto();
    d.tv.ms = 700;
    d.mdns = {"127.0.0.1", mdns ? mdns->puerto() : mudo.puerto(), 0};
    d.mdns_ms = 700;
    d.ssdp = {"127.0.0.1", dlna ? dlna->ssdp.puerto() : mudo.puerto(), 0};
    d.ssdp_ms = 700;
    e().poner_destinos(d);
  }

  // The video's right-click menu, then its "Enviar a TV / Chromecast…" row.
  void abrir_desde_menu() {
    const std::string v = video();
    const int rx = tk::llamar({"winfo", "rootx", v}).entero() + 40, ry = tk::llamar({"winfo", "rooty", v}).entero() + 30;
    tk::llamar({"event", "generate", v, "<Button-3>", "-x", 40, "-y", 30, "-rootx", rx, "-rooty", ry, "-warp", 1});
    tk::actualizar();
    ASSERT_TRUE(a->emergentes()->menu_abierto());
    std::string fila;
    for (const auto& h : tk::llamar({"winfo", "children", a->emergentes()->ultimo_menu() + ".c"}).elementos())
      if (tk::existe(h.str() + ".t") && tk::llamar({h.str() + ".t", "cget", "-text"}).str() == "Enviar a TV / Chromecast…")
        fila = h.str() + ".t";
    ASSERT_FALSE(fila.empty()) << "the menu offers the send";
    presionar(fila);
    ASSERT_TRUE(bombear_hasta([&] { return !top().empty(); }, 5000));
  }

  void presionar(const std::string& w) {
    tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 3, "-y", 3});
    if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 3, "-y", 3});
    tk::actualizar();
  }

  // The row of the body whose left label reads `texto`, once it is there.
  std::string fila(const std::string& texto, int limite_ms = 15000) {
    std::string r;
    bombear_hasta([&] {
      const std::string c = top() + ".cuerpo";
      if (top().empty() || !tk::existe(c)) return false;
      for (const auto& h : tk::llamar({"winfo", "children", c}).elementos())
        if (tk::existe(h.str() + ".i") && tk::llamar({h.str() + ".i", "cget", "-text"}).str() == texto) {
          r = h.str();
          return true;
        }
      return false;
    }, limite_ms);
    return r;
  }
  std::string derecha(const std::string& f) { return tk::llamar({f + ".d", "cget", "-text"}).str(); }
  std::string mensaje() { return top().empty() ? "" : tk::llamar({top() + ".msg", "cget", "-text"}).str(); }

  // The orders that send a channel, without the watching-on-TV bar's questions that follow a send.
  static std::vector<fakes::TvFalso::Orden> envios(const fakes::TvFalso& tv) {
    std::vector<fakes::TvFalso::Orden> r;
    for (const auto& o : tv.ordenes())
      if (o.cuerpo.is_object() && o.cuerpo.value("accion", "") == "canal") r.push_back(o);
    return r;
  }

  // The widget on screen under `raiz` whose text reads `texto`; "" when none.
  static std::string a_la_vista(const std::string& raiz, const std::string& texto) {
    for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
      const std::string w = h.str();
      if (!tk::llamar({"winfo", "ismapped", w}).entero()) continue;
      try {
        if (tk::llamar({w, "cget", "-text"}).str() == texto) return w;
      } catch (const tk::Error&) {
        // A widget without text.
      }
      if (std::string r = a_la_vista(w, texto); !r.empty()) return r;
    }
    return "";
  }

  fakes::RespondedorUdp mudo{[](const std::string&) { return std::vector<std::string>{}; }};
};

TEST_F(EnviarTv, EmparejaEnviaRetomaYMandaAUnRenderizador) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  fakes::TvFalso tv;
  RenderizadorFalso dlna;
  apuntar(&tv, nullptr);
  const auto it = canal(0);
  r().reproducir(it);
  ASSERT_TRUE(reproduciendo(it)) << estado();

  // The menu opens the window, which finds the TV; it is not paired yet.
  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  EXPECT_EQ(tk::llamar({top() + ".item", "cget", "-text"}).str(), "TVN SD") << "«" << it->nombre() << "» without the panel's prefix";
  std::string f = fila("📺  Sala");
  ASSERT_FALSE(f.empty()) << "the fake TV is listed under its name without the prefix";
  EXPECT_EQ(derecha(f), "Clic para emparejar (una sola vez)");

  // A click asks for the code; the TV shows it and the window asks for it, its box holding the
  // keyboard: the code is typed there as the user reads it, and its fourth digit sends it.
  presionar(f + ".i");
  const std::string entrada = top() + ".cuerpo.codigo";
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(entrada) && !tv.codigo().empty(); }, 15000)) << mensaje();
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"focus"}).str() == entrada && teclado_x::con_teclado(top()); }))
      << "the code box has the keyboard; " << teclado_x::donde_teclado();
  procesos::xdotool({"type", "--delay", "30", tv.codigo().substr(0, 2) + "-" + tv.codigo().substr(2)});

  // Pairing stores the TV, then the order goes out signed and this PC lets its stream go.
  ASSERT_TRUE(bombear_hasta([&] { return !tv.ordenes().empty(); }, 15000)) << mensaje();
  const auto orden = tv.ordenes().at(0);
  EXPECT_EQ(orden.motivo, "");
  EXPECT_EQ(orden.cuerpo.value("accion", ""), "canal");
  EXPECT_EQ(orden.cuerpo.value("id", 0LL), std::stoll(std::string(it->id())));
  ASSERT_TRUE(bombear_hasta([&] { return top().empty(); }, 10000));
  EXPECT_EQ(estado(), "Enviado a Sala: TVN SD");
  EXPECT_TRUE(bombear_hasta([&] { return !r().vlc_ocupado() && !r().reproduciendo(); }, 10000));

  // The key is stored protected: neither the settings nor any other file holds it in clear.
  const auto tvs = e().tvs();
  ASSERT_EQ(tvs.size(), 1u);
  const std::string clave = tvs[0]["clave"];
  ASSERT_EQ(clave.size(), 64u);
  ASSERT_TRUE(bombear_hasta([&] { return leer(app::CONFIG_FILE).find("clave_c") != std::string::npos; }, 10000));
  for (const auto& p : std::filesystem::recursive_directory_iterator(app::DATOS_DIR))
    if (p.is_regular_file()) {
      EXPECT_EQ(leer(p.path()).find(clave), std::string::npos) << p.path();
    }
  EXPECT_EQ(leer(app::CONFIG_FILE).find("\"clave\""), std::string::npos);

  // A refused send brings the channel back and says why; the TV stays paired.
  r().reproducir(it);
  ASSERT_TRUE(reproduciendo(it)) << estado();
  tv.rechazar("Cuenta");
  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  f = fila("📺  Sala");
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(derecha(f), "Emparejado · clic para enviar");
  presionar(f + ".i");
  ASSERT_TRUE(bombear_hasta([&] { return envios(tv).size() == 2; }, 15000)) << mensaje();
  EXPECT_EQ(envios(tv).back().motivo, "Cuenta");
  ASSERT_TRUE(bombear_hasta([&] { return !mensaje().empty() && mensaje() != "Enviando…"; }, 10000));
  EXPECT_EQ(tk::llamar({top() + ".msg", "cget", "-fg"}).str(), app::C["error"]);
  EXPECT_TRUE(reproduciendo(it)) << estado();
  EXPECT_EQ(e().tvs().size(), 1u);

  // A refused signature is no proof of anything: the stored TV stays, and the next search
  // offers to pair it again.
  tv.rechazar("Firma");
  presionar(f + ".i");
  ASSERT_TRUE(bombear_hasta([&] { return envios(tv).size() == 3; }, 15000)) << mensaje();
  ASSERT_TRUE(bombear_hasta([&] { return !mensaje().empty() && mensaje() != "Enviando…"; }, 10000));
  EXPECT_TRUE(reproduciendo(it)) << estado();
  EXPECT_EQ(e().tvs().size(), 1u);
  presionar(tk::llamar({"winfo", "children", top() + ".pie"}).elementos().at(0).str());  // "Buscar de nuevo"
  ASSERT_TRUE(bombear_hasta([&] {
    const std::string g = fila("📺  Sala", 1000);
    return !g.empty() && derecha(g) == "Clic para emparejar (una sola vez)";
  }, 15000));
  tv.rechazar("");

  // A DLNA renderer found by a new search is told to play the channel.
  apuntar(nullptr, &dlna);
  presionar(tk::llamar({"winfo", "children", top() + ".pie"}).elementos().at(0).str());  // "Buscar de nuevo"
  f = fila("🖥  Tele DLNA");
  ASSERT_FALSE(f.empty()) << mensaje();
  EXPECT_EQ(derecha(f), "Smart TV · clic para enviar");
  presionar(f);
  ASSERT_TRUE(bombear_hasta([&] { return dlna.acciones().size() == 2; }, 15000)) << mensaje();
  EXPECT_EQ(dlna.acciones(), (std::vector<std::string>{"SetAVTransportURI", "Play"}));
  ASSERT_TRUE(bombear_hasta([&] { return top().empty(); }, 10000));
  EXPECT_EQ(estado(), "Transmitiendo en Tele DLNA: TVN SD");
  EXPECT_EQ(e().casa_nombre(), "Tele DLNA");
  EXPECT_TRUE(bombear_hasta([&] { return !r().vlc_ocupado() && !r().reproduciendo(); }, 10000));

  // The banner's "Detener" ends it, and the status line no longer tells a cast that runs.
  e().ventana_enviar_tv(it);
  const auto banda = [&] { return top().empty() ? std::string() : top() + ".cuerpo.banda"; };
  ASSERT_TRUE(bombear_hasta([&] { return !banda().empty() && tk::existe(banda()); }, 5000));
  EXPECT_EQ(tk::llamar({banda() + ".t", "cget", "-text"}).str(), "📡  Transmitiendo en Tele DLNA");
  std::string detener;
  for (const auto& h : tk::llamar({"winfo", "children", banda()}).elementos())
    if (h.str() != banda() + ".t") detener = h.str();
  ASSERT_FALSE(detener.empty());
  presionar(detener);
  EXPECT_EQ(estado(), "Transmisión detenida en Tele DLNA.");
  EXPECT_FALSE(tk::existe(banda())) << "gone at once";
  EXPECT_TRUE(bombear_hasta([&] { return dlna.acciones().size() == 3; }, 10000));
  EXPECT_EQ(e().casa_nombre(), std::nullopt);
}

// A live channel cast to a Cast device goes through this PC's HLS bridge, whose playlist the
// receiver is given; that playlist plays in libVLC.
TEST_F(EnviarTv, UnCanalEnVivoAUnCastPasaPorElPuente) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  fakes::CastFalso cast;
  fakes::RespondedorUdp mdns([&](const std::string&) { return std::vector<std::string>{mdns_cast(cast.puerto())}; });
  apuntar(nullptr, nullptr, &mdns);
  const auto it = canal(1);
  r().reproducir(it);
  ASSERT_TRUE(reproduciendo(it)) << estado();
  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  const std::string f = fila("📡  Sala Cast");
  ASSERT_FALSE(f.empty()) << mensaje();
  EXPECT_EQ(derecha(f), "Chromecast · clic para enviar");
  presionar(f);
  EXPECT_EQ(mensaje(), "Enviando a Sala Cast… (preparando la señal, ~10 s)");
  // Once the panel is found to have no HLS, the window says that the bridge is starting.
  EXPECT_TRUE(bombear_hasta([&] { return mensaje() == "Iniciando el puente de este PC hacia Sala Cast… (~10 s)"; }, 10000))
      << mensaje();
  const auto antes_de_cargar = cast.recibidos();
  EXPECT_TRUE(std::none_of(antes_de_cargar.begin(), antes_de_cargar.end(),
                           [](const auto& m) { return m.carga.value("type", "") == "LOAD"; }))
      << "said before the device loads";
  // The bridge needs three finished segments of the live stream before the receiver loads.
  ASSERT_TRUE(bombear_hasta([&] { return top().empty(); }, 60000)) << mensaje();
  EXPECT_EQ(estado(), "Transmitiendo en Sala Cast: Telefe HD · este PC hace de puente: déjalo encendido");
  std::string url;
  for (const auto& m : cast.recibidos())
    if (m.carga.value("type", "") == "LOAD") url = m.carga["media"].value("contentId", "");
  ASSERT_TRUE(url.starts_with("http://127.0.0.1:")) << url;
  EXPECT_TRUE(url.ends_with("/lista.m3u8"));
  red::Cliente c;
  const auto lista = c.get(url);
  EXPECT_EQ(lista.estado, 200);
  EXPECT_TRUE(lista.cuerpo.starts_with("#EXTM3U")) << lista.cuerpo;
  EXPECT_NE(lista.cuerpo.find("#EXT-X-TARGETDURATION:6\n"), std::string::npos) << lista.cuerpo;
  EXPECT_TRUE(bombear_hasta([&] { return !r().vlc_ocupado() && !r().reproduciendo(); }, 10000));

  // The receiver's playlist plays: libVLC shows pictures from it.
  tk::llamar({"toplevel", ".receptor", "-width", 320, "-height", 180, "-bg", "black"});
  tk::actualizar();
  const auto xid = static_cast<unsigned long>(std::stoul(tk::llamar({"winfo", "id", ".receptor"}).str(), nullptr, 0));
  auto jugador = vlc::Jugador::crear(r().instancia());
  ASSERT_EQ(jugador->abrir(url, {}, xid), 0);
  EXPECT_TRUE(bombear_hasta([&] {
    std::array<int64_t, 6> seis{};
    return jugador->estadisticas(seis) && seis[4] > 0;
  }, 30000));
  jugador->detener();
  jugador.reset();
  e().detener_casa();
  EXPECT_EQ(e().casa_nombre(), std::nullopt);
  EXPECT_TRUE(cast.esperar([](const auto& v) {
    return std::any_of(v.begin(), v.end(), [](const auto& m) { return m.carga.value("type", "") == "STOP"; });
  }));
}


// A film cast to a home device resumes there where the user was, and once the local player has
// closed and the films wall is back, the bar above the status line stops the cast: for a DLNA
// renderer (which is told to jump) and for a Cast device (whose LOAD carries the position).
class PeliculaEnviada : public EnviarTv, public ::testing::WithParamInterface<bool> {};

TEST_P(PeliculaEnviada, RetomaDondeIbaYSeDetieneDesdeElMuro) {
  const bool dlna_sino_cast = GetParam();
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  RenderizadorFalso dlna;
  fakes::CastFalso cast;
  fakes::RespondedorUdp mdns([&](const std::string&) { return std::vector<std::string>{mdns_cast(cast.puerto())}; });
  if (dlna_sino_cast)
    apuntar(nullptr, &dlna);
  else
    apuntar(nullptr, nullptr, &mdns);
  auto& nav = *a->navegacion();
  nav.ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto i = nav.datos().find(Seccion::peliculas);
    return i != nav.datos().end() && i->second.cargado && !i->second.items().empty();
  }, 30000));
  const auto peli = std::make_shared<const ItemCatalogo>(*nav.datos().at(Seccion::peliculas).items().at(0));
  r().reproducir(peli);
  ASSERT_TRUE(reproduciendo(peli)) << estado();
  ASSERT_TRUE(bombear_hasta([&] { return nav.vista() == Vista::video && !r().vlc_ocupado() && r().jugador()->tiempo() >= 4000; },
                            30000));

  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  const std::string tele = dlna_sino_cast ? "Tele DLNA" : "Sala Cast";
  const std::string f = fila((dlna_sino_cast ? "🖥  " : "📡  ") + tele);
  ASSERT_FALSE(f.empty()) << mensaje();
  presionar(f);
  ASSERT_TRUE(bombear_hasta([&] { return top().empty(); }, 30000)) << mensaje();
  EXPECT_EQ(estado(), "Transmitiendo en " + tele + ": El espejo prohibido bajo la lluvia") << "«" << peli->nombre() << "» without its year";

  // Where the user was, not 0.
  if (dlna_sino_cast) {
    ASSERT_TRUE(bombear_hasta([&] { return dlna.acciones().size() >= 3; }, 10000));
    EXPECT_EQ(dlna.acciones(), (std::vector<std::string>{"SetAVTransportURI", "Play", "Seek"}));
    std::string objetivo;
    for (const auto& p : dlna.http.peticiones())
      if (p.ruta == "/avt" && p.cuerpo.find("<u:Seek ") != std::string::npos) objetivo = p.cuerpo;
    EXPECT_NE(objetivo.find("<Unit>REL_TIME</Unit>"), std::string::npos) << objetivo;
    const auto t = objetivo.find("<Target>0:00:");
    ASSERT_NE(t, std::string::npos) << objetivo;
    EXPECT_GE(std::stoi(objetivo.substr(t + 13, 2)), 4) << objetivo;
  } else {
    double desde = -1;
    for (const auto& m : cast.recibidos())
      if (m.carga.value("type", "") == "LOAD") desde = m.carga.value("currentTime", -1.0);
    EXPECT_GE(desde, 4) << "the LOAD resumes";
  }

  // The local player has closed and the wall is back; a bar of the main window is the way to
  // stop the TV, found as the user finds it: by what it says.
  ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && nav.vista() != Vista::video; }, 10000));
  const std::string dice = "📡  Transmitiendo en " + tele + ": El espejo prohibido bajo la lluvia";
  std::string etiqueta;
  ASSERT_TRUE(bombear_hasta([&] { return !(etiqueta = a_la_vista(".", dice)).empty(); }, 5000)) << "nothing on screen says it";
  const std::string barra = tk::llamar({"winfo", "parent", etiqueta}).str();
  const std::string boton = a_la_vista(barra, "Detener");
  ASSERT_FALSE(boton.empty()) << "the bar has its stop button";
  // It stays on other pages too.
  nav.ir(Seccion::vivo);
  tk::actualizar();
  EXPECT_EQ(a_la_vista(".", dice), etiqueta);
  nav.ir(Seccion::peliculas);
  tk::actualizar();
  ASSERT_EQ(a_la_vista(barra, "Detener"), boton);
  EXPECT_GT(tk::llamar({"winfo", "width", boton}).entero(), 20) << "the button shows whole";
  presionar(boton);
  EXPECT_EQ(estado(), "Transmisión detenida en " + tele + ".");
  EXPECT_EQ(e().casa_nombre(), std::nullopt);
  tk::actualizar();
  EXPECT_EQ(a_la_vista(".", dice), "") << "gone with the cast";
  if (dlna_sino_cast) {
    EXPECT_TRUE(bombear_hasta([&] { return !dlna.acciones().empty() && dlna.acciones().back() == "Stop"; }, 10000));
  } else {
    EXPECT_TRUE(cast.esperar([](const auto& v) {
      return std::any_of(v.begin(), v.end(), [](const auto& m) { return m.carga.value("type", "") == "STOP"; });
    }));
  }
}

INSTANTIATE_TEST_SUITE_P(Destinos, PeliculaEnviada, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? std::string("Dlna") : std::string("Cast"); });

}  // namespace

namespace {

// The series wall's first card, opened as a click opens it, with its episodes listed.
class SerieEnviada : public EnviarTv {
 protected:
  // Every title is the long film: an episode is resumed past its first 15 s and 30 s before its end.
  SerieEnviada() : EnviarTv(panel([] {
    std::vector<std::int64_t> ids(100);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
  }())) {}
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }
  void abrir_ficha() {
    auto& nav = *a->navegacion();
    nav.ir(Seccion::series);
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      return nav.datos().at(Seccion::series).cargado && !nav.lista_mostrada().entradas.empty() && !b().lista_items()->pendiente();
    }, 30000));
    tk::llamar({"event", "generate", b().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
    tk::actualizar();
    ASSERT_TRUE(a->detalle()->item_abierto());
    ASSERT_TRUE(bombear_hasta([&] { return a->detalle()->episodios() && a->detalle()->episodios()->cuantos() > 0; }, 60000));
  }
  // The card's button on view whose text begins with `inicio`; "" when none.
  std::string boton_que_empieza(const std::string& raiz, const std::string& inicio) {
    for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
      const std::string w = h.str();
      if (!tk::llamar({"winfo", "ismapped", w}).entero()) continue;
      try {
        if (tk::llamar({w, "cget", "-text"}).str().starts_with(inicio)) return w;
      } catch (const tk::Error&) {
        // A widget without text.
      }
      if (std::string r = boton_que_empieza(w, inicio); !r.empty()) return r;
    }
    return "";
  }
  ItemPtr serie() {
    return std::make_shared<const ItemCatalogo>(*a->navegacion()->datos().at(Seccion::series).items().at(0));
  }
};

// With only a Cast device and a DLNA renderer on the network, a series has nowhere to go (it is
// sent to companion TVs only): the window says so instead of showing an empty body.
TEST_F(SerieEnviada, SoloCastYDlnaDicenPorQueNoSeEnvia) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  RenderizadorFalso dlna;
  fakes::CastFalso cast;
  fakes::RespondedorUdp mdns([&](const std::string&) { return std::vector<std::string>{mdns_cast(cast.puerto())}; });
  apuntar(nullptr, &dlna, &mdns);
  a->navegacion()->ir(Seccion::series);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto& d = a->navegacion()->datos();
    const auto i = d.find(Seccion::series);
    return i != d.end() && i->second.cargado && !i->second.items().empty();
  }, 30000));
  e().ventana_enviar_tv(serie());
  // The body's line over the rows, "" when none.
  auto linea = [&] {
    const std::string l = top() + ".cuerpo.estado";
    return !top().empty() && tk::existe(l) ? tk::llamar({l, "cget", "-text"}).str() : std::string();
  };
  ASSERT_TRUE(bombear_hasta([&] { return !linea().empty() && linea() != "Buscando TVs en tu casa…"; }, 15000))
      << "the search ends with a line";
  EXPECT_TRUE(linea().starts_with("Una serie completa solo se envía a un TV con Kuvo")) << linea();
  EXPECT_EQ(fila("📡  Sala Cast", 500), "");
  EXPECT_EQ(fila("🖥  Tele DLNA", 500), "");
  // A film finds both devices in the same network: the search did see them.
  e().ventana_enviar_tv(pelicula_que([](const fakes::EntradaXtream&) { return true; }));
  EXPECT_FALSE(fila("📡  Sala Cast").empty());
  ASSERT_FALSE(fila("🖥  Tele DLNA").empty());
  // A new search says so while the rows of the last one stay.
  presionar(tk::llamar({"winfo", "children", top() + ".pie"}).elementos().at(0).str());  // "Buscar de nuevo"
  EXPECT_EQ(linea(), "Buscando TVs en tu casa…");
  EXPECT_FALSE(fila("🖥  Tele DLNA", 500).empty());
}

// An episode played from the series card is remembered with its series: the card offers to
// continue it once the user leaves, and its "Al TV" sends that episode, not the card.
TEST_F(SerieEnviada, UnEpisodioVistoDesdeLaFichaSeRetomaYSeEnvia) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  apuntar(nullptr, nullptr);
  ASSERT_NO_FATAL_FAILURE(abrir_ficha());
  const auto& eps = a->detalle()->episodios();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return !eps->pendiente() && tk::llamar({"winfo", "width", eps->cv()}).entero() > 1;
  }));
  EXPECT_FALSE(boton_que_empieza(".", "▶  VER EPISODIO").empty()) << "nothing watched yet";
  tk::llamar({"event", "generate", eps->cv(), "<Button-1>", "-x", 100, "-y", eps->alto_fila() / 2});
  tk::actualizar();
  const ItemPtr ep = r().actual();
  ASSERT_TRUE(ep && ep->tipo() == TipoItem::episodio);
  ASSERT_TRUE(reproduciendo(ep)) << estado();
  ASSERT_TRUE(bombear_hasta([&] { return !r().vlc_ocupado() && r().jugador()->tiempo() > 0; }, 30000));
  r().encargar_vlc([](vlc::Jugador& j) -> trabajador::Resultado {
    j.poner_tiempo(20000);
    return 0;
  });
  // Leaving keeps the place the window last read.
  ASSERT_TRUE(bombear_hasta([&] { return a->supervision()->ultima_posicion().first >= 18000; }, 30000))
      << a->supervision()->ultima_posicion().first << " of " << a->supervision()->ultima_posicion().second;
  r().detener("");

  ASSERT_NO_FATAL_FAILURE(abrir_ficha());
  EXPECT_TRUE(bombear_hasta([&] { return !boton_que_empieza(".", "▶  CONTINUAR T").empty(); }, 5000))
      << "the card offers to continue the episode; " << a->cfg()->get("recientes").dump() << " "
      << a->cfg()->get("progreso").dump();
  EXPECT_EQ(boton_que_empieza(".", "▶  VER EPISODIO"), "");
  const std::string al_tv = boton_que_empieza(".", "📺  Al TV");
  ASSERT_FALSE(al_tv.empty());
  presionar(al_tv);
  ASSERT_TRUE(bombear_hasta([&] { return !top().empty(); }, 5000));
  const std::string dice = tk::llamar({top() + ".item", "cget", "-text"}).str();
  EXPECT_NE(dice, std::string(serie()->nombre())) << "the episode, not the card";
  EXPECT_TRUE(dice.find(std::string(ep->serie_nombre())) != std::string::npos || dice == ep->nombre()) << dice;
}


// A Cast device shows only the title it is given: an episode sent from the series card names
// its series, not only "Episodio 3".
TEST_F(SerieEnviada, UnEpisodioAUnCastLlevaElNombreDeSuSerie) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  fakes::CastFalso cast;
  fakes::RespondedorUdp mdns([&](const std::string&) { return std::vector<std::string>{mdns_cast(cast.puerto())}; });
  apuntar(nullptr, nullptr, &mdns);
  ASSERT_NO_FATAL_FAILURE(abrir_ficha());
  const auto& eps = a->detalle()->episodios();
  ASSERT_TRUE(bombear_hasta([&] {
    tk::actualizar(true);
    return !eps->pendiente() && tk::llamar({"winfo", "width", eps->cv()}).entero() > 1;
  }));
  tk::llamar({"event", "generate", eps->cv(), "<Button-1>", "-x", 100, "-y", eps->alto_fila() / 2});
  tk::actualizar();
  const ItemPtr ep = r().actual();
  ASSERT_TRUE(ep && ep->tipo() == TipoItem::episodio);
  ASSERT_TRUE(reproduciendo(ep)) << estado();
  const std::string serie_vista = "Leyenda entre dos mundos";
  ASSERT_FALSE(serie_vista.empty());
  ASSERT_EQ(Reproductor::nombre_ver(*ep).find(serie_vista), std::string::npos) << "the episode's own title names no series";
  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  const std::string f = fila("📡  Sala Cast");
  ASSERT_FALSE(f.empty()) << mensaje();
  presionar(f);
  std::string titulo;
  ASSERT_TRUE(cast.esperar([&](const auto& v) {
    for (const auto& m : v)
      if (m.carga.value("type", "") == "LOAD") titulo = m.carga["media"]["metadata"].value("title", "");
    return !titulo.empty();
  }, std::chrono::seconds(30))) << mensaje();
  EXPECT_EQ(titulo, "Leyenda entre dos mundos · Episodio 1");
  e().detener_casa();
}

}  // namespace

namespace {

// A TV paired a while after "ENVIAR A…" opened starts where the film is at the click, and the
// window shows the title as the lists do.
TEST_F(EnviarTv, LaPosicionEnviadaEsLaDelClic) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  tv_emparejada::TvEmparejada par;
  ASSERT_NO_FATAL_FAILURE(par.emparejar(*a));
  apuntar(&par.tv(), nullptr);
  const auto peli = pelicula_que([](const fakes::EntradaXtream&) { return true; });
  r().reproducir(peli);
  ASSERT_TRUE(reproduciendo(peli)) << estado();
  auto tiempo = [&] { return r().vlc_ocupado() || !r().jugador() ? int64_t(-1) : r().jugador()->tiempo(); };
  ASSERT_TRUE(bombear_hasta([&] { return tiempo() >= 1000; }, 30000));
  ASSERT_NO_FATAL_FAILURE(abrir_desde_menu());
  const int64_t al_abrir = tiempo();
  EXPECT_EQ(tk::llamar({top() + ".item", "cget", "-text"}).str(), "El espejo prohibido bajo la lluvia");
  const std::string f = fila("📺  Sala");
  ASSERT_FALSE(f.empty()) << mensaje();
  ASSERT_TRUE(bombear_hasta([&] { return tiempo() >= al_abrir + 5000; }, 30000));
  presionar(f + ".i");
  std::optional<fakes::TvFalso::Orden> orden;
  ASSERT_TRUE(bombear_hasta([&] {
    for (const auto& o : par.tv().ordenes())
      if (o.motivo.empty() && o.cuerpo.value("accion", "") == "vod") orden = o;
    return orden.has_value();
  }, 15000)) << mensaje();
  EXPECT_GE(orden->cuerpo.value("pos", int64_t(0)), al_abrir + 4000) << orden->cuerpo.dump();
  ASSERT_TRUE(bombear_hasta([&] { return top().empty(); }, 10000));
  EXPECT_EQ(estado(), "Enviado a Sala: El espejo prohibido bajo la lluvia");
}

}  // namespace
