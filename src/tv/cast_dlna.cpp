#include "tv/cast_dlna.h"

#include "red/http.h"
#include "texto/escapar_xml.h"
#include "texto/unicode.h"
#include "texto/xml.h"
#include "tv/cast_udp.h"
#include "tv/enviar_tv.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include <stdexcept>

namespace cast_casa {

namespace {

using Reloj = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t DATAGRAMA_SSDP = 4096;
constexpr std::chrono::milliseconds ESPERA_PASO_SSDP{250};  // a wait between resends
constexpr double REENVIO_SSDP_S = 1.0;
constexpr std::chrono::milliseconds ESPERA_DESCRIPCION = 3s;
constexpr std::chrono::milliseconds PLAZO_DESCRIPCIONES = 10s;
constexpr std::size_t MAX_DESCRIPCIONES = 32;
constexpr std::uint64_t TOPE_DESCRIPCION = 256u << 10;
constexpr std::chrono::milliseconds ESPERA_SOAP = 6s;
constexpr std::size_t TOPE_FALLO = 16u << 10;  // of a refusal's body
constexpr int INTENTOS_SEEK = 4;

constexpr std::string_view NS_DISPOSITIVO = "urn:schemas-upnp-org:device-1-0";

bool es_espacio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view prefijo(std::string_view nombre) {
  const auto dos_puntos = nombre.find(':');
  return dos_puntos == std::string_view::npos ? std::string_view() : nombre.substr(0, dos_puntos);
}

std::string_view nombre_local(pugi::xml_node n) {
  const std::string_view nombre = n.name();
  const auto dos_puntos = nombre.find(':');
  return dos_puntos == std::string_view::npos ? nombre : nombre.substr(dos_puntos + 1);
}

// The prefix an attribute declares ("" for the default namespace), when it is a declaration.
std::optional<std::string_view> declara(pugi::xml_attribute a) {
  const std::string_view nombre = a.name();
  if (nombre == "xmlns") return std::string_view();
  if (nombre.starts_with("xmlns:")) return nombre.substr(6);
  return std::nullopt;
}

// The namespaces in scope during one walk of the tree: for each prefix, the names declared by
// the open elements, innermost last. Entering and leaving an element cost its attributes, and
// a look-up is one hash, so a walk stays linear however deep the tree is.
class Ambito {
 public:
  void entrar(pugi::xml_node n) {
    // Backwards, so that the first of two declarations of one prefix is the one in force.
    for (pugi::xml_attribute a = n.last_attribute(); a; a = a.previous_attribute())
      if (const auto p = declara(a)) mapa_[std::string(*p)].emplace_back(a.value());
  }
  void salir(pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (const auto p = declara(a)) mapa_[std::string(*p)].pop_back();
  }
  // The namespace of the name of `n`, a child of the innermost open element or that element.
  std::string_view de(pugi::xml_node n) const {
    const std::string_view p = prefijo(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (declara(a) == p) return a.value();
    const auto it = mapa_.find(p);
    return it == mapa_.end() || it->second.empty() ? std::string_view() : std::string_view(it->second.back());
  }
  bool es(pugi::xml_node n, std::string_view local) const {
    return n.type() == pugi::node_element && nombre_local(n) == local && de(n) == NS_DISPOSITIVO;
  }
  // The text of a direct child of the innermost open element, empty when it is missing.
  std::string texto_hijo(pugi::xml_node padre, std::string_view local) const {
    for (pugi::xml_node h : padre.children())
      if (es(h, local)) return h.text().get();
    return {};
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> mapa_;
};

std::string recortado(std::string_view s, std::size_t caracteres) {
  return std::string(texto::subcadena(texto::recortar(s), 0, caracteres));
}

// The host of an http(s) control URL, when the URL really connects there and it is at home.
std::optional<std::string> ip_de_control(std::string_view control) {
  std::string_view resto = control;
  if (resto.starts_with("http://"))
    resto.remove_prefix(7);
  else if (resto.starts_with("https://"))
    resto.remove_prefix(8);
  else
    return std::nullopt;
  const std::string ip(resto.substr(0, resto.find_first_of(":/")));
  if (red::anfitrion_url(control) != ip || !enviar_tv::ip_local(ip)) return std::nullopt;
  return ip;
}

bool ubicacion_en_casa(std::string_view loc) {
  const auto host = red::anfitrion_url(loc);
  return host && enviar_tv::ip_local(*host) && (loc.starts_with("http://") || loc.starts_with("https://"));
}

// The renderer of a description: the first AVTransport service (in document order) with a
// usable control address that lies inside a device, named by the device that lists it (a
// renderer nested in a vendor's root device is called by its own name), else by the outermost.
// One walk without recursion.
std::optional<DispositivoCasa> leer_descripcion(const std::string& loc, std::string_view xml) {
  pugi::xml_document doc;
  if (!texto::leer_xml(xml, doc)) return std::nullopt;
  const pugi::xml_node raiz = doc.document_element();
  Ambito ambito;
  ambito.entrar(raiz);
  std::string base(texto::recortar(ambito.texto_hijo(raiz, "URLBase")));
  if (base.empty()) base = std::string(texto::recortar(loc));
  ambito.salir(raiz);

  std::optional<DispositivoCasa> r;
  pugi::xml_node exterior;  // the outermost open device
  std::string nombre, fabricante;
  pugi::xml_node n = raiz;
  while (n && !r) {
    ambito.entrar(n);
    if (!exterior && ambito.es(n, "device")) {
      exterior = n;
      nombre = ambito.texto_hijo(n, "friendlyName");
      fabricante = ambito.texto_hijo(n, "manufacturer");
    } else if (exterior && ambito.es(n, "service") &&
               ambito.texto_hijo(n, "serviceType").find("AVTransport") != std::string::npos) {
      if (const auto control = red::resolver_url(base, texto::recortar(ambito.texto_hijo(n, "controlURL")))) {
        // service -> serviceList -> the device that offers it
        if (const pugi::xml_node dueno = n.parent().parent(); dueno && dueno != exterior && ambito.es(dueno, "device")) {
          if (std::string propio = ambito.texto_hijo(dueno, "friendlyName"); !texto::recortar(propio).empty()) {
            nombre = std::move(propio);
            fabricante = ambito.texto_hijo(dueno, "manufacturer");
          }
        }
        DispositivoCasa d;
        d.tipo = TipoCasa::dlna;
        d.nombre = recortado(nombre.empty() ? "Smart TV" : nombre, 40);
        d.control = *control;
        d.modelo = recortado(fabricante, 20);
        r = std::move(d);
      }
    }
    // Next element in document order: the first child, else the next sibling of the nearest
    // element that has one, leaving the elements passed on the way up.
    pugi::xml_node h = n.first_child();
    while (h && h.type() != pugi::node_element) h = h.next_sibling();
    if (h) {
      n = h;
      continue;
    }
    for (;;) {
      ambito.salir(n);
      if (n == exterior) exterior = pugi::xml_node();
      if (n == raiz) {
        n = pugi::xml_node();
        break;
      }
      pugi::xml_node s = n.next_sibling();
      while (s && s.type() != pugi::node_element) s = s.next_sibling();
      if (s) {
        n = s;
        break;
      }
      n = n.parent();
    }
  }
  if (!r) return std::nullopt;
  const auto ip = ip_de_control(*r->control);
  if (!ip) return std::nullopt;  // a control point outside the home would get the stream address
  r->ip = *ip;
  return r;
}

std::optional<DispositivoCasa> describir(const std::string& loc, std::optional<std::string_view> xml,
                                         std::chrono::milliseconds plazo) {
  try {
    if (!ubicacion_en_casa(loc)) return std::nullopt;
    if (xml) return leer_descripcion(loc, *xml);
    red::Cliente cliente;
    red::Opciones op;
    op.conexion = ESPERA_DESCRIPCION;
    op.lectura = ESPERA_DESCRIPCION;
    op.plazo = plazo;
    op.redirecciones = false;
    op.tope = TOPE_DESCRIPCION;
    return leer_descripcion(loc, cliente.get(loc, {}, op).cuerpo);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string busqueda_ssdp() {
  return "M-SEARCH * HTTP/1.1\r\n"
         "HOST: 239.255.255.250:1900\r\n"
         "MAN: \"ssdp:discover\"\r\n"
         "MX: 2\r\n"
         "ST: " + std::string(ST_AVTRANSPORT) + "\r\n\r\n";
}

std::optional<std::string> location_ssdp(std::string_view respuesta) {
  for (std::size_t ini = 0; ini < respuesta.size();) {
    const std::size_t fin = std::min(respuesta.find('\n', ini), respuesta.size());
    std::string_view linea = respuesta.substr(ini, fin - ini);
    ini = fin + 1;
    constexpr std::string_view CLAVE = "location:";
    if (linea.size() < CLAVE.size() || !std::equal(CLAVE.begin(), CLAVE.end(), linea.begin(), [](char a, char b) {
          return a == static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
        }))
      continue;
    linea.remove_prefix(CLAVE.size());
    while (!linea.empty() && es_espacio(linea.front())) linea.remove_prefix(1);
    const std::size_t n = std::find_if(linea.begin(), linea.end(), es_espacio) - linea.begin();
    const std::string_view valor = linea.substr(0, n);
    if (valor.empty() || !texto::utf8_valido(valor)) return std::nullopt;
    return std::string(valor);
  }
  return std::nullopt;
}

std::vector<DispositivoCasa> descubrir_dlna(int ms, const DestinoBusqueda& destino) {
  std::vector<std::string> ubicaciones;
  {
    detalle::Udp s;
    s.ttl_multicast(2);
    detalle::Reenvio busqueda(busqueda_ssdp(), destino.grupo, destino.puerto, REENVIO_SSDP_S);
    const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
    std::set<std::string> vistas;
    while (Reloj::now() < fin) {
      busqueda.tocar(s);
      // Never waits past the end of the search.
      for ([[maybe_unused]] auto& [i, dg] : detalle::Udp::recibir_de({&s}, fin, ESPERA_PASO_SSDP, DATAGRAMA_SSDP)) {
        auto loc = location_ssdp(dg.datos);
        if (loc && ubicacion_en_casa(*loc) && vistas.insert(*loc).second) ubicaciones.push_back(std::move(*loc));
      }
    }
  }

  std::vector<DispositivoCasa> r;
  const auto limite = Reloj::now() + PLAZO_DESCRIPCIONES;
  for (std::size_t i = 0; i < ubicaciones.size() && i < MAX_DESCRIPCIONES; ++i) {
    const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
    if (queda <= 0ms) break;
    if (auto dev = describir(ubicaciones[i], std::nullopt, queda)) r.push_back(std::move(*dev));
  }
  return r;
}

std::optional<DispositivoCasa> describir_dlna(const std::string& loc, std::optional<std::string_view> xml) {
  return describir(loc, xml, ESPERA_DESCRIPCION * 4);
}

std::string sobre_soap(std::string_view accion, std::string_view cuerpo) {
  std::string r =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:";
  r += accion;
  r += " xmlns:u=\"";
  r += ST_AVTRANSPORT;
  r += "\"><InstanceID>0</InstanceID>";
  r += cuerpo;
  r += "</u:";
  r += accion;
  r += "></s:Body></s:Envelope>";
  return r;
}

std::optional<int> leer_error_upnp(std::string_view cuerpo) {
  pugi::xml_document doc;
  if (!texto::leer_xml(cuerpo, doc)) return std::nullopt;
  for (pugi::xml_node n = doc.first_child(); n;) {
    if (n.type() == pugi::node_element && nombre_local(n) == "errorCode") {
      const std::string_view v = texto::recortar(n.child_value());
      int c = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), c);
      if (ec == std::errc() && p == v.data() + v.size() && !v.empty() && c >= 0) return c;
      return std::nullopt;
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
  return std::nullopt;
}

RespuestaDlna pedir_soap(const DispositivoCasa& dev, std::string_view accion, std::string_view cuerpo) {
  if (!dev.control || !ip_de_control(*dev.control))
    throw std::invalid_argument("el dispositivo no tiene un punto de control en la red de casa");
  red::Peticion p;
  p.metodo = "POST";
  p.url = *dev.control;
  p.cuerpo = sobre_soap(accion, cuerpo);
  p.tipo_contenido = "text/xml; charset=\"utf-8\"";
  p.cabeceras.poner("SOAPACTION", "\"" + std::string(ST_AVTRANSPORT) + "#" + std::string(accion) + "\"");
  p.opciones.conexion = ESPERA_SOAP;
  p.opciones.lectura = ESPERA_SOAP;
  p.opciones.plazo = ESPERA_SOAP;
  p.opciones.redirecciones = false;  // the request carries the stream address
  red::Cliente cliente;
  // Only a refusal's body is read, up to a small cap, for its UPnP error code.
  std::string fallo;
  const auto r = cliente.flujo(
      p,
      [&](std::string_view trozo) {
        fallo.append(trozo.substr(0, TOPE_FALLO - std::min(fallo.size(), TOPE_FALLO)));
        return fallo.size() < TOPE_FALLO;
      },
      [](const red::Respuesta& r) { return r.estado != 200; });
  if (r.estado == 200) return {true, std::nullopt};
  return {false, leer_error_upnp(fallo)};
}

std::string didl(std::string_view titulo, std::string_view url, std::string_view mime) {
  std::string r =
      "<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\">"
      "<item id=\"0\" parentID=\"-1\" restricted=\"1\"><dc:title>";
  r += texto::escapar_xml(titulo);
  r += "</dc:title><upnp:class>object.item.videoItem</upnp:class><res protocolInfo=\"http-get:*:";
  r += mime;
  r += ":*\">";
  r += texto::escapar_xml(url);
  r += "</res></item></DIDL-Lite>";
  return r;
}

std::string tiempo_dlna(int s) {
  s = std::max(0, s);
  char b[32];
  std::snprintf(b, sizeof b, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return b;
}

RespuestaDlna dlna_reproducir(const DispositivoCasa& dev, const std::string& url, const std::string& mime,
                     const std::string& titulo, int desde_s) {
  const std::string argumentos = "<CurrentURI>" + texto::escapar_xml(url) + "</CurrentURI><CurrentURIMetaData>" +
                                 texto::escapar_xml(didl(titulo, url, mime)) + "</CurrentURIMetaData>";
  if (auto r = pedir_soap(dev, "SetAVTransportURI", argumentos); !r) return r;
  auto r = pedir_soap(dev, "Play", "<Speed>1</Speed>");
  if (!r || desde_s <= 0) return r;
  // A renderer still opening the stream refuses a jump; the cast plays from the start rather
  // than fail when it never takes one.
  const std::string ir = "<Unit>REL_TIME</Unit><Target>" + tiempo_dlna(desde_s) + "</Target>";
  for (int i = 0; i < INTENTOS_SEEK; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::seconds(1));
    try {
      if (pedir_soap(dev, "Seek", ir)) break;
    } catch (const std::exception&) {
      break;
    }
  }
  return r;
}

bool dlna_detener(const DispositivoCasa& dev) {
  try {
    return pedir_soap(dev, "Stop", "").ok;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace cast_casa
