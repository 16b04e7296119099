/*
 * Covers casting to DLNA renderers, from the search on the network to the commands that start and
 * stop a stream. A search answer gives a LOCATION, the description read there gives a
 * DispositivoCasa with its control address, and dlna_reproducir posts SetAVTransportURI and then
 * Play to that address. The text builders and the parsers are checked with fixed strings, and the
 * whole path runs against Renderizador, which fakes the UDP and HTTP sides on loopback. Addresses
 * outside the home network are refused both when reading a description and when sending a command.
 */
#include "tv/cast_dlna.h"

#include "fakes/servidor_falso.h"
#include "fakes/udp_falso.h"
#include "texto/escapar_xml.h"

#include <gtest/gtest.h>

namespace {

using cast_casa::describir_dlna;
using cast_casa::DispositivoCasa;
using cast_casa::TipoCasa;

// A UPnP description: a root device that wraps a media renderer of the same name, as many TVs
// do.
std::string descripcion(const std::string& nombre, const std::string& fabricante, const std::string& servicio,
                        const std::string& control, const std::string& base = "") {
  // The service named by servicio sits in the inner device while the outer one offers just
  // RenderingControl, so a reader has to go down the device tree. The spaces around URLBase and
  // the control address have to be trimmed.
  return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">" +
         (base.empty() ? "" : "<URLBase> " + base + " </URLBase>") + "<device><friendlyName>" + nombre +
         "</friendlyName><manufacturer>" + fabricante +
         "</manufacturer><serviceList><service><serviceType>urn:schemas-upnp-org:service:RenderingControl:1"
         "</serviceType><controlURL>/rc</controlURL></service></serviceList><deviceList><device>"
         "<friendlyName>" + nombre + "</friendlyName><manufacturer>" + fabricante +
         "</manufacturer><serviceList><service><serviceType>" +
         servicio + "</serviceType><controlURL> " + control +
         " </controlURL></service></serviceList></device></deviceList></device></root>";
}

const std::string AVT = "urn:schemas-upnp-org:service:AVTransport:1";

// The arguments come in another order than the fields: modelo goes in ahead of ip. All are
// strings, so a swap would compile unnoticed.
DispositivoCasa dlna(std::string nombre, std::string control, std::string ip, std::string modelo) {
  return DispositivoCasa{TipoCasa::dlna, std::move(nombre), std::move(modelo), std::move(ip), std::nullopt, std::move(control)};
}

TEST(Dlna, TextosDelCable) {
  const std::string m = cast_casa::busqueda_ssdp();
  EXPECT_EQ(m, "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
               "ST: urn:schemas-upnp-org:service:AVTransport:1\r\n\r\n");
  EXPECT_EQ(m.size(), 128u);
  // The arguments go in as they are, since they are markup; text inside them must be escaped by
  // the caller. InstanceID is added ahead of them.
  EXPECT_EQ(cast_casa::sobre_soap("Play", "<Speed>1</Speed>"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:Play "
            "xmlns:u=\"urn:schemas-upnp-org:service:AVTransport:1\"><InstanceID>0</InstanceID><Speed>1</Speed>"
            "</u:Play></s:Body></s:Envelope>");
  // Unlike sobre_soap, didl escapes the title and the address itself, the apostrophe included.
  EXPECT_EQ(cast_casa::didl("Tom & Jerry <1>", "http://h/a?x=1&y='2'", "video/mp4"),
            "<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\">"
            "<item id=\"0\" parentID=\"-1\" restricted=\"1\"><dc:title>Tom &amp; Jerry &lt;1&gt;</dc:title>"
            "<upnp:class>object.item.videoItem</upnp:class><res protocolInfo=\"http-get:*:video/mp4:*\">"
            "http://h/a?x=1&amp;y=&#x27;2&#x27;</res></item></DIDL-Lite>");
}

TEST(Dlna, LocationDeUnaRespuesta) {
  // The header name matches in any case but must match whole, so X-Location is not taken. The
  // value loses leading blanks and ends at the next one, which drops the word after the address,
  // and lines may end in a bare LF.
  const std::vector<std::pair<std::string, std::optional<std::string>>> casos = {
      {"HTTP/1.1 200 OK\r\nST: x\r\nLOCATION: http://192.168.1.20:49152/d.xml\r\n\r\n", "http://192.168.1.20:49152/d.xml"},
      {"HTTP/1.1 200 OK\r\nLocation:http://10.0.0.2/d.xml extra\r\n", "http://10.0.0.2/d.xml"},
      {"HTTP/1.1 200 OK\nlOcAtIoN: \t http://10.0.0.2/x\n", "http://10.0.0.2/x"},
      {"HTTP/1.1 200 OK\r\nST: x\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nX-Location: http://10.0.0.2/\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.2/\xff\r\n", std::nullopt},  // not UTF-8: skipped, not fatal
  };
  for (const auto& [d, esperado] : casos) EXPECT_EQ(cast_casa::location_ssdp(d), esperado) << d;
}

TEST(Dlna, Descripciones) {
  const std::string loc = "http://192.168.1.20:49152/desc/d.xml";
  // Names are cut to 40 characters and manufacturers to 20, so 60 and 30 are both too long.
  const std::string nombre60(60, 'n');
  struct Caso {
    const char* nombre;
    std::string loc;
    std::string xml;
    std::optional<DispositivoCasa> esperado;
  };
  // A relative control address is resolved against the location, or against URLBase when there is
  // one, which then also supplies the ip. The result must be at home: in an address with an @,
  // what comes before it is user information and the host is what follows. A service counts only
  // inside the UPnP device namespace, and when a prefix is declared twice on one element the first
  // declaration holds. Version 2 of AVTransport is accepted too.
  const std::vector<Caso> casos = {
      {"relativa a la ubicación", loc, descripcion(" Sala ", "LG", AVT, "ctl/avt"),
       dlna("Sala", "http://192.168.1.20:49152/desc/ctl/avt", "192.168.1.20", "LG")},
      {"absoluta sin cambios", loc, descripcion("Sala", "LG", AVT, "http://192.168.1.20:8080/avt"),
       dlna("Sala", "http://192.168.1.20:8080/avt", "192.168.1.20", "LG")},
      {"contra URLBase", loc, descripcion("Sala", "LG", AVT, "/avt", "http://192.168.1.21:7000/"),
       dlna("Sala", "http://192.168.1.21:7000/avt", "192.168.1.21", "LG")},
      {"versión 2", loc, descripcion("Sala", "LG", "urn:schemas-upnp-org:service:AVTransport:2", "/a"),
       dlna("Sala", "http://192.168.1.20:49152/a", "192.168.1.20", "LG")},
      {"sin nombre, nombres largos", loc, descripcion("", std::string(30, 'f'), AVT, "/a"),
       dlna("Smart TV", "http://192.168.1.20:49152/a", "192.168.1.20", std::string(20, 'f'))},
      {"nombre de 60", loc, descripcion(nombre60, "", AVT, "/a"),
       dlna(std::string(40, 'n'), "http://192.168.1.20:49152/a", "192.168.1.20", "")},
      {"sin AVTransport", loc, descripcion("Sala", "LG", "urn:schemas-upnp-org:service:ConnectionManager:1", "/a"),
       std::nullopt},
      {"control fuera de casa", loc, descripcion("Sala", "LG", AVT, "http://203.0.114.7/avt"), std::nullopt},
      {"control con usuario que engaña", loc, descripcion("Sala", "LG", AVT, "http://192.168.1.20:80@evil.example/avt"),
       std::nullopt},
      {"URLBase fuera de casa", loc, descripcion("Sala", "LG", AVT, "avt", "http://8.8.8.8/"), std::nullopt},
      {"ubicación fuera de casa", "http://8.8.4.4/d.xml", descripcion("Sala", "LG", AVT, "http://192.168.1.20/a"),
       std::nullopt},
      {"otro espacio de nombres", loc,
       "<root xmlns=\"urn:otro\"><device><serviceList><service><serviceType>AVTransport</serviceType>"
       "<controlURL>/a</controlURL></service></serviceList></device></root>",
       std::nullopt},
      {"prefijos declarados más arriba, el primero vale", loc,
       "<u:root xmlns:u=\"urn:schemas-upnp-org:device-1-0\" xmlns:u=\"urn:otro\"><u:device><u:friendlyName>Pre"
       "</u:friendlyName><x xmlns:u=\"urn:otro\"><u:service><u:serviceType>AVTransport</u:serviceType></u:service></x>"
       "<u:serviceList><u:service><u:serviceType>AVTransport</u:serviceType><u:controlURL>/p</u:controlURL>"
       "</u:service></u:serviceList></u:device></u:root>",
       dlna("Pre", "http://192.168.1.20:49152/p", "192.168.1.20", "")},
      // The renderer is named by the device that lists it, however deep it sits.
      {"cien dispositivos anidados", loc,
       [] {
         std::string s = "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><friendlyName>Raíz</friendlyName>";
         // With the root this makes 100 devices, and just the innermost has the service, so the
         // name must be Hijo and not Raíz.
         for (int i = 0; i < 99; ++i) s += "<deviceList><device><friendlyName>Hijo</friendlyName>";
         s += "<serviceList><service><serviceType>" + AVT + "</serviceType><controlURL>/hondo</controlURL></service>"
              "</serviceList>";
         for (int i = 0; i < 99; ++i) s += "</device></deviceList>";
         return s + "</device></root>";
       }(),
       dlna("Hijo", "http://192.168.1.20:49152/hondo", "192.168.1.20", "")},
      {"renderizador dentro del equipo de una marca", loc,
       "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><friendlyName>Centro Multimedia</friendlyName>"
       "<manufacturer>Marca</manufacturer><deviceList><device><friendlyName>TV Living</friendlyName>"
       "<manufacturer>Tele</manufacturer><serviceList><service><serviceType>" + AVT + "</serviceType>"
       "<controlURL>/r</controlURL></service></serviceList></device></deviceList></device></root>",
       dlna("TV Living", "http://192.168.1.20:49152/r", "192.168.1.20", "Tele")},
      {"renderizador anidado sin nombre propio", loc,
       "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><friendlyName>Centro</friendlyName>"
       "<deviceList><device><serviceList><service><serviceType>" + AVT + "</serviceType>"
       "<controlURL>/r</controlURL></service></serviceList></device></deviceList></device></root>",
       dlna("Centro", "http://192.168.1.20:49152/r", "192.168.1.20", "")},
      {"dispositivos anidados sin fin", loc,
       "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">" + [] {
         std::string s;
         // No service appears at any depth, so nullopt is the answer, and it has to be reached
         // through 15,000 levels without exhausting the stack.
         for (int i = 0; i < 15000; ++i) s += "<device>";
         for (int i = 0; i < 15000; ++i) s += "</device>";
         return s;
       }() + "</root>",
       std::nullopt},
      {"declaraciones propias", loc,
       "<!DOCTYPE root [<!ENTITY a \"Sala\">]>" + descripcion("&a;", "LG", AVT, "/a").substr(21), std::nullopt},
      {"XML roto", loc, "<root><device>", std::nullopt},
      {"página de error", loc, "<html><body>404</body></html>", std::nullopt},
  };
  // A document that declares its own entities gives nullopt even though the rest is a usable
  // description. In that case substr(21) drops the XML declaration, which is 21 characters long
  // and may stand only at the very start of a document.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(describir_dlna(c.loc, c.xml), c.esperado);
  }
}

// A renderer on loopback: SSDP answers, its description, its AVTransport control point.
struct Renderizador {
  // http is declared before ssdp because the search answers are built from its address, and
  // members are destroyed in reverse order, so the responder goes first. The callback holds this,
  // so a Renderizador must stay where it was built.
  fakes::ServidorFalso http;
  fakes::RespondedorUdp ssdp;
  explicit Renderizador(int estado_uri = 200, std::string cuerpo_uri = "<ok/>")
      : ssdp([this](const std::string&) {
          // Each search gets four answers, and one leads to a device: the others are an address
          // outside the home, one that is not UTF-8 and one whose description is a 404.
          return std::vector<std::string>{
              "HTTP/1.1 200 OK\r\nLOCATION: " + http.url("/desc/d.xml") + "\r\nST: " + AVT + "\r\n\r\n",
              "HTTP/1.1 200 OK\r\nLOCATION: http://93.184.216.34/d.xml\r\n\r\n",
              "HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1/\xff\r\n\r\n",
              "HTTP/1.1 200 OK\r\nLOCATION: " + http.url("/roto.xml") + "\r\n\r\n",
          };
        }) {
    // The control address climbs out of /desc/, so it resolves to /ctl/avt, where the handler
    // below listens.
    http.responder("/desc/d.xml", fakes::Guion{.tipo = "text/xml", .cuerpo = descripcion("Tele & Co", "Sony", AVT, "../ctl/avt")});
    http.responder("/roto.xml", fakes::Guion{.estado = 404, .cuerpo = "no"});
    // Captured by value: the constructor's parameters are gone by the time a request arrives.
    http.responder("/ctl/avt", [estado_uri, cuerpo_uri](const fakes::Registro& r) {
      const bool uri = r.cabeceras.valor("SOAPACTION").value_or("").find("#SetAVTransportURI") != std::string::npos;
      return fakes::Guion{.estado = uri ? estado_uri : 200, .cuerpo = uri ? cuerpo_uri : "<ok/>"};
    });
  }
};

TEST(Dlna, BuscarYReproducirEnUnRenderizador) {
  Renderizador tv;
  // Devices may delay their answers up to the 2 s that MX allows, and 2200 ms covers that. The
  // search goes to the loopback responder in place of the multicast group.
  const auto r = cast_casa::descubrir_dlna(2200, {"127.0.0.1", tv.ssdp.puerto(), 0});
  const std::vector<DispositivoCasa> esperado = {dlna("Tele & Co", tv.http.url("/ctl/avt"), "127.0.0.1", "Sony")};
  EXPECT_EQ(r, esperado);
  const auto busquedas = tv.ssdp.recibidos();
  ASSERT_FALSE(busquedas.empty());
  // The search may be sent more than once, so the count is left open and each copy is compared.
  for (const auto& b : busquedas) EXPECT_EQ(b, cast_casa::busqueda_ssdp());
  std::size_t descripciones = 0;
  for (const auto& p : tv.http.peticiones()) descripciones += p.ruta == "/desc/d.xml";
  EXPECT_EQ(descripciones, 1u);  // one read however many answers named it

  const std::string url = "http://srv.example/movie/u/p/7.mp4?a=1&b=2";
  ASSERT_TRUE(cast_casa::dlna_reproducir(r.at(0), url, "video/mp4", "Tom & Jerry"));
  std::vector<fakes::Registro> soap;
  for (const auto& p : tv.http.peticiones())
    if (p.ruta == "/ctl/avt") soap.push_back(p);
  // The order matters: a renderer needs the address before it can play.
  ASSERT_EQ(soap.size(), 2u);
  EXPECT_EQ(soap[0].metodo, "POST");
  EXPECT_EQ(soap[0].cabeceras.valor("SOAPACTION"), "\"" + AVT + "#SetAVTransportURI\"");
  EXPECT_EQ(soap[0].cabeceras.valor("Content-Type"), "text/xml; charset=\"utf-8\"");
  EXPECT_EQ(soap[0].cuerpo,
            cast_casa::sobre_soap("SetAVTransportURI",
                                   "<CurrentURI>http://srv.example/movie/u/p/7.mp4?a=1&amp;b=2</CurrentURI>"
                                   "<CurrentURIMetaData>" +
                                       texto::escapar_xml(cast_casa::didl("Tom & Jerry", url, "video/mp4")) +
                                       "</CurrentURIMetaData>"));
  // The ampersand is escaped twice, once by didl and again when the DIDL text goes into the
  // envelope. Undoing the envelope's escaping once then gives the renderer valid DIDL.
  EXPECT_NE(soap[0].cuerpo.find("Tom &amp;amp; Jerry"), std::string::npos);
  EXPECT_NE(soap[0].cuerpo.find("a=1&amp;amp;b=2&lt;/res&gt;"), std::string::npos);
  EXPECT_EQ(soap[1].cabeceras.valor("SOAPACTION"), "\"" + AVT + "#Play\"");
  EXPECT_EQ(soap[1].cuerpo, cast_casa::sobre_soap("Play", "<Speed>1</Speed>"));
  EXPECT_TRUE(cast_casa::dlna_detener(r.at(0)));
}

std::string falla_soap(const std::string& codigo) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
         "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" + codigo +
         "</errorCode><errorDescription>Transition not available</errorDescription></UPnPError>"
         "</detail></s:Fault></s:Body></s:Envelope>";
}

TEST(Dlna, CodigoDeErrorUpnp) {
  // Blanks around the number are trimmed; letters, a minus sign or a number too big for int give
  // no code: 99999999999 is past 2147483647 and must not wrap. The last body holds a code, but its
  // unclosed element makes it no XML, where a plain text search would still find 402.
  const std::vector<std::pair<std::string, std::optional<int>>> casos = {
      {falla_soap("701"), 701},
      {falla_soap(" 716 "), 716},
      {falla_soap("abc"), std::nullopt},
      {falla_soap("-5"), std::nullopt},
      {falla_soap("99999999999"), std::nullopt},
      {"<html>500</html>", std::nullopt},
      {"", std::nullopt},
      {"<a><errorCode>402</errorCode>", std::nullopt},  // not XML
  };
  for (const auto& [cuerpo, esperado] : casos) EXPECT_EQ(cast_casa::leer_error_upnp(cuerpo), esperado) << cuerpo;

  // The renderer's refusal reaches the caller with its code.
  Renderizador tv(500, falla_soap("701"));
  const auto dev = dlna("Tele", tv.http.url("/ctl/avt"), "127.0.0.1", "");
  const auto r = cast_casa::dlna_reproducir(dev, "http://x/1.ts", "video/mp2t", "Canal");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.codigo, 701);
}

TEST(Dlna, FallosDelRenderizador) {
  Renderizador tv(500);
  const auto dev = dlna("Tele", tv.http.url("/ctl/avt"), "127.0.0.1", "");
  const auto rechazo = cast_casa::dlna_reproducir(dev, "http://x/1.ts", "video/mp2t", "Canal");
  EXPECT_FALSE(rechazo);
  EXPECT_EQ(rechazo.codigo, std::nullopt);  // "<ok/>" names no code
  std::size_t soap = 0;
  for (const auto& p : tv.http.peticiones()) soap += p.ruta == "/ctl/avt";
  EXPECT_EQ(soap, 1u);  // no Play after a refused SetAVTransportURI

  const auto apagado = dlna("Tele", "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/avt", "127.0.0.1", "");
  // With no renderer listening, dlna_detener returns false but dlna_reproducir throws, so callers
  // that start a stream must be ready to catch.
  EXPECT_FALSE(cast_casa::dlna_detener(apagado));
  EXPECT_THROW(cast_casa::dlna_reproducir(apagado, "http://x/1.ts", "video/mp2t", "C"), std::exception);
  // A record whose control point is not at home never gets the stream address.
  EXPECT_THROW(cast_casa::pedir_soap(dlna("Tele", "http://8.8.8.8/avt", "8.8.8.8", ""), "Play", ""), std::invalid_argument);
  // A device without a control address is refused in the same way.
  EXPECT_THROW(cast_casa::pedir_soap(DispositivoCasa{TipoCasa::dlna}, "Play", ""), std::invalid_argument);
  // A wait of 0 leaves no time for answers, so the result is empty although the responder is
  // running.
  EXPECT_TRUE(cast_casa::descubrir_dlna(0, {"127.0.0.1", tv.ssdp.puerto(), 0}).empty());
}

}  // namespace
